// Rule folder: period division and past-year search folders, their settings texts, the fiscal start of a
// folder and the completion of partial dates.
#include <cstdlib>

#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "recfile/values/CardEscape.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

// Field i of fields as a number, def when it is missing or is no number.
int NumberField(const TStringList& fields, int i, int def) {
    return i < fields.Count() ? fields.Strings(i).Trim().ToIntDef(def) : def;
}

// FuncDate of a date moved by days, months and years.
AnsiString MoveDate(const AnsiString& date, int days, int months = 0, int years = 0) {
    TStringList args;
    args.Add(date);
    args.Add(AnsiString(days));
    if (months != 0 || years != 0) args.Add(AnsiString(months));
    if (years != 0) args.Add(AnsiString(years));
    return TQvStrMacro::FuncDate(&args);
}

// A fiscal function of date under the process-wide fiscal start.
AnsiString Fiscal(AnsiString (*function)(TStringList*), const AnsiString& date) {
    TStringList args;
    args.Add(AnsiString());
    args.Add(date);
    return function(&args);
}

// "column >= 'from' AND column <= 'to'".
AnsiString RangeCond(const AnsiString& column, const AnsiString& from, const AnsiString& to) {
    AnsiString out;
    out.sprintf("%s >= '%s' AND %s <= '%s'", column.c_str(), CRuleFolder::escape(from).c_str(), column.c_str(),
                CRuleFolder::escape(to).c_str());
    return out;
}

}  // namespace

void CRuleFolder::SetDateDivInfo(const AnsiString& base, int days, int count) {
    DateDivInfo.sprintf("%d|%s|%d|%d|", -1, CardEscapeStr(base).c_str(), days, count);
}

void CRuleFolder::SetDateDivInfo2(const AnsiString& start, const AnsiString& base, int kind, int unit, int count) {
    DateDivInfo.sprintf("%s|%s|%d|%d|%d|", CardEscapeStr(start).c_str(), CardEscapeStr(base).c_str(), kind, unit,
                        count);
}

void CRuleFolder::GetDateDivInfo(AnsiString& base, int& days, int& count) const {
    days = 7;
    count = 5;
    TStringList fields;
    DivInfoFields(DateDivInfo, fields);
    if (fields.Count() > 1) base = CardUnescapeStr(fields.Strings(1));
    if (fields.Count() > 2) days = NumberField(fields, 2, 7);
    if (fields.Count() > 3) count = NumberField(fields, 3, 5);
}

void CRuleFolder::GetDateDivInfo2(AnsiString& start, AnsiString& base, int& kind, int& unit, int& count) const {
    kind = 0;
    unit = 0;
    count = 5;
    TStringList fields;
    DivInfoFields(DateDivInfo, fields);
    if (fields.Count() > 0) start = CardUnescapeStr(fields.Strings(0));
    if (fields.Count() > 1) base = CardUnescapeStr(fields.Strings(1));
    if (fields.Count() > 2) kind = NumberField(fields, 2, 0);
    if (fields.Count() > 3) unit = NumberField(fields, 3, 0);
    if (fields.Count() > 4) count = NumberField(fields, 4, 5);
}

int CRuleFolder::GetEnumInfoType() const {
    const char* p = DateDivInfo.c_str();
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (end == p || (*p != '-' && *p != '+' && (*p < '0' || *p > '9'))) return 0;
    return static_cast<int>(value);
}

AnsiString CRuleFolder::SearchNendoMD() const {
    for (const CRuleFolder* f = this; f; f = f->Parent)
        if (f->Type != TypePeriod && !f->DateDivInfo.IsEmpty()) return f->DateDivInfo;
    return "1/1";
}

AnsiString CRuleFolder::PastYearFiscalStart(const AnsiString& own) const {
    if (!own.IsEmpty()) return own;
    // A past-year folder above keeps its start in the first field of its text; an empty one says nothing.
    for (const CRuleFolder* f = Parent; f; f = f->Parent) {
        if (f->Type == TypePeriod || f->DateDivInfo.IsEmpty()) continue;
        if (f->Type != TypePastYear) return f->DateDivInfo;
        AnsiString start, base;
        int kind, unit, count;
        f->GetDateDivInfo2(start, base, kind, unit, count);
        if (!start.IsEmpty()) return start;
    }
    return DefaultFiscalStart;
}

AnsiString CRuleFolder::DateStr(const AnsiString& text) {
    std::string copy;
    int slashes = 0;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    for (int component = 0; component < 3 && p < end; ++component) {
        if (*p == '/') break;  // an empty component
        const char* q = p;
        while (q < end && *q != '/' && !IsLeadByte(static_cast<unsigned char>(*q))) ++q;
        copy.append(p, q);
        if (q >= end || *q != '/') break;  // cut short by the end or a double-byte character
        if (component < 2) {
            copy += '/';
            ++slashes;
        }
        p = q + 1;
    }
    if (copy.empty()) return AnsiString();
    const bool endsInSlash = copy.back() == '/';
    if (slashes == 2) {
        if (endsInSlash) copy += "01";
    } else if (slashes == 1) {
        copy += endsInSlash ? "01/01" : "/01";
    } else if (copy.size() <= 4) {
        copy += "/01/01";
    } else if (copy.size() < 8) {
        // Five to seven digits read as a year with a month (and a day) of one digit missing its zero:
        // yyyymm gets the first day, yyyym and yyyymmd a zero before their last digit.
        if (copy.size() != 6) copy.insert(copy.size() - 1, "0");
        if (copy.size() == 6) copy += "01";
    }
    return AnsiString(std::move(copy));
}

void CRuleFolder::ExpandType2(CDbFolder* node, CDbFolderList* out) {
    if (GetEnumInfoType() != -1) return;
    TQvStrMacro macro;
    macro.SetTabName(GetTableName(0));
    macro.SetFolName(Name);
    TQvStrMacro::SetNendoMD(SearchNendoMD());
    AnsiString base;
    int days, count;
    GetDateDivInfo(base, days, count);
    TStringList args;
    args.Add(base);
    const AnsiString last = TQvStrMacro::FuncDate(&args);
    AnsiString from = MoveDate(last, 1 - days * count);
    for (int i = 0; i < count; ++i) {
        const AnsiString to = MoveDate(from, days - 1);
        auto* sub = new CDbFolder(node);
        out->Add(sub);
        sub->Name = from + "～";
        sub->Cond = RangeCond(EnumCol, from, to);
        sub->RuleFolder = this;
        sub->Leaf = NodeIsLeaf(sub);
        from = MoveDate(to, 1);
    }
}

void CRuleFolder::ExpandType5(CDbFolder* node, CDbFolderList* out) {
    AnsiString start, base;
    int kind, unit, count;
    GetDateDivInfo2(start, base, kind, unit, count);
    TQvStrMacro macro;
    macro.SetTabName(GetTableName(0));
    macro.SetFolName(Name);
    // An empty start takes the one above (never what an earlier expansion left in the process).
    TQvStrMacro::SetNendoMD(PastYearFiscalStart(start));
    macro.GetMacroStr(base);

    std::string cond;
    for (int y = 0; y > -count; --y) {
        const AnsiString last = MoveDate(base, 0, 0, y);
        const AnsiString first = Fiscal(TQvStrMacro::FuncNendoFirstDate, last);
        int months = 0;
        if (unit == PastUnitHalf) {
            months = Fiscal(TQvStrMacro::FuncSihanki, last).ToIntDef(1) < 3 ? 0 : 6;
        } else if (unit == PastUnitQuarter) {
            months = 3 * Fiscal(TQvStrMacro::FuncSihanki, last).ToIntDef(1) - 3;
        } else if (unit == PastUnitMonth) {
            months = Fiscal(TQvStrMacro::FuncNendoTuki, last).ToIntDef(1) - 1;
        }
        if (!cond.empty()) cond += " OR ";
        cond += RangeCond(EnumCol, MoveDate(first, 0, months), last).str();
    }

    auto* sub = new CDbFolder(node);
    sub->Cond = AnsiString(std::move(cond));
    sub->RuleFolder = this;
    sub->Leaf = NodeIsLeaf(sub);
    AnsiString name = Name;
    auto taken = [out](const AnsiString& text) {
        for (int i = 0; i < out->Count(); ++i)
            if (out->Get(i)->Name == text) return true;
        return false;
    };
    for (int n = 1; taken(name) && n < 1000; ++n) name = Name + "#" + AnsiString(n);
    sub->Name = name;
    out->Add(sub);
}
