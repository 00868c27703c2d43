// TSaveChartParam: the parameter text; ChartFileTarget: the written name and kind of a chart picture.
#include "charts/SaveChartParam.h"

#include <climits>

#include "folders/defs/RuleFolder.h"
#include "recfile/values/CardEscape.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"

// Turns the picture settings into a line of fields and back, and works out which file a typed name
// stands for. Default settings give a text starting "0|0|0|440|400|". The folder is escaped when
// written and unescaped when read, and must stay the sixth field, as SetText goes by position.
AnsiString TSaveChartParam::GetText() const {
    AnsiString text;
    text.sprintf("%d|%d|%d|%d|%d|%s|", Output, Format, Size, Width, Height, CardEscapeStr(InitialDir).c_str());
    return text;
}

void TSaveChartParam::SetText(const AnsiString& text) {
    TStringList fields;
    CRuleFolder::DivInfoFields(text, fields);
    auto number = [&](int i, int& field, int least, int greatest) {
        if (i >= fields.Count()) return;
        // INT_MIN stands for "not a number". It cannot clash with a real value, since the lower
        // limits below are 0 or 1.
        const int v = fields[i].Trim().ToIntDef(INT_MIN);
        if (v != INT_MIN && v >= least && v <= greatest) field = v;
    };
    number(0, Output, 0, 1);
    number(1, Format, 0, 2);
    number(2, Size, 0, 1);
    number(3, Width, 1, 10000);
    number(4, Height, 1, 10000);
    if (fields.Count() > 5) InitialDir = CardUnescapeStr(fields[5]);
}

AnsiString ChartFormatExt(int format) {
    switch (format) {
    case 1: return ".pdf";
    case 2: return ".bmp";
    default: return ".svg";
    }
}

TChartFileTarget ChartFileTarget(const AnsiString& name, int format) {
    struct Known {
        const char* ext;
        TChartFileKind kind;
    };
    static const Known known[] = {{".svg", cfSvg}, {".pdf", cfPdf}, {".bmp", cfBmp},
                                  {".png", cfPng}, {".jpg", cfJpg}, {".jpeg", cfJpg}};
    TChartFileTarget t;
    // Lower case serves the comparison; a name like "A.SVG" is written as typed.
    const AnsiString ext = ExtractFileExt(name).LowerCase();
    for (const Known& k : known)
        if (ext == k.ext) {
            t.FileName = name;
            t.Kind = k.kind;
            return t;
        }
    if (ext == ".wmf" || ext == ".emf") {
        // No metafile writer here: the same drawing as vectors, under the name that says so.
        t.FileName = ChangeFileExt(name, ".svg");
        t.Kind = cfSvg;
        t.Renamed = true;
        return t;
    }
    const AnsiString add = ChartFormatExt(format);
    t.FileName = name + add;
    t.Kind = format == 1 ? cfPdf : format == 2 ? cfBmp : cfSvg;
    // With PDF chosen, "sales" becomes "sales.pdf" and does not count as renamed, while "sales.v2"
    // becomes "sales.v2.pdf" and does.
    t.Renamed = !ext.IsEmpty();
    return t;
}
