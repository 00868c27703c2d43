// COxRecord: automatic numbering of the default rule "ID number": the increment rules that turn the highest
// value of a column (OxRecordHighest.cpp) into the next number.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"

void COxRecord::StrIncrement(AnsiString& text) {
    if (text.IsEmpty()) {
        text = "000";
        return;
    }
    AnsiString result = text;
    const char* bytes = text.c_str();
    for (int i = text.Length() - 1; i >= 0; --i) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])) || IsTrailByteAt(bytes, text.Length(), i))
            continue;  // double-byte characters stay as they are
        char& c = result[i + 1];
        if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y')) {
            ++c;
            text = result;
            return;
        }
        if (c == '9')
            c = '0';
        else if (c == 'Z')
            c = 'A';
        else if (c == 'z')
            c = 'a';
    }
    // The carry ran past the first byte: the text as it was, with a new numbering part.
    text += "-000";
}

void COxRecord::NumIncrement(AnsiString& text) {
    double v = 0;
    if (std::sscanf(text.c_str(), "%lf", &v) == 1)
        text = FloatToStr(v + 1.0);
    else
        text = "ERROR";
}

AnsiString COxRecord::NextIdNumber(int position) {
    COxrColInfo* column = columns_->Get(position);
    AnsiString text;
    if (OxrIsTextType(column->Type)) {
        if (!GetHighestStr(position, *column, text)) text = AnsiString();
        StrIncrement(text);
    } else if (GetHighestNum(position, *column, text)) {
        NumIncrement(text);
    } else {
        text = "1";
    }
    return text;
}
