// Rule folder: the enumeration folder. Its nodes stand for the distinct values of a column, read through the
// data handle from the records under the node or taken from rows already in memory; values become node names
// and equality (or prefix) conditions, fiscal units turn date values into fiscal periods, and long lists are
// regrouped.
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Parser.h"
#include "query/containers/ListFunc.h"
#include "folders/workers/WorkerFlags.h"
#include "recfile/values/CommaText.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

// The fiscal-unit group of ActionFlags: 0 none, 1 year, 2 half, 3 quarter, 4 month, 5 week, 6 day; 7 to 15
// behave as the fiscal year.
constexpr int FiscalNone = 0;
constexpr int FiscalYear = 1;
constexpr int FiscalHalf = 2;
constexpr int FiscalQuarter = 3;
constexpr int FiscalMonth = 4;
constexpr int FiscalWeek = 5;
constexpr int FiscalDay = 6;

int FiscalUnit(uint32_t actionFlags) {
    return static_cast<int>((actionFlags & CRuleFolder::ActFiscalUnitMask) >> 24);
}

bool IsStringType(const AnsiString& type) { return type == "string" || type == "keyword"; }

// The first length bytes of value, one more when byte length is the lead byte of a double-byte character.
AnsiString CutValue(const AnsiString& value, int length) {
    const char* p = value.c_str();
    const char* end = p + value.Length();
    const char* q = p;
    while (q < end && q - p < length) q += MbcsCharLen(q, end);
    return AnsiString(p, static_cast<int>(q - p));
}

// A value written into a condition: a number of a number column as it is, anything else quoted, so that a
// text in rows taken from elsewhere never reads as condition text.
AnsiString CondValue(const AnsiString& value, bool isString) {
    return isString || !TQvStrMacro::IsNumber(value) ? TQvStrMacro::CondStr(value) : value;
}

}  // namespace

void CRuleFolder::ExpandType1(CDbFolder* node, CDbFolderList* out) {
    TStringList values;
    ExpandType1_sub(node, &values);
    if (values.Count() == 0) {
        ExpandType0(node, out);
        return;
    }
    CDbHandle* handle = GetDbHandle();
    ExpandByStrings(node, out, &values, handle && IsStringType(handle->GetColType(EnumColumn())));
}

void CRuleFolder::ExpandType1_sub(CDbFolder* node, TStringList* values) {
    CDbHandle* handle = GetDbHandle();
    if (!handle) return;
    PrepareTableSet(handle);
    const AnsiString column = EnumColumn();
    const int length = FiscalUnit(ActionFlags) != FiscalNone ? 0 : CharLen;

    AnsiString cond = node ? node->GetAndCond() : AnsiString();
    if (UseConditionInExpanding && !Cond.IsEmpty()) cond = cond.IsEmpty() ? Cond : cond + " AND (" + Cond + ")";
    if (CCapInfoList* caps = SearchCapInfoList()) {
        const AnsiString relation = GetRelation(cond, caps);
        if (!relation.IsEmpty()) cond = cond.IsEmpty() ? relation : "(" + cond + ") AND " + relation;
    }
    values->Clear();
    values->Add(cond);
    CheckTable(values, column);
    values->Clear();

    handle->EnumStart(cond, column, length);
    if (CCapInfoList* caps = SearchCapInfoList())
        for (int i = 0; i < caps->Count(); ++i) {
            const CCapInfo* cap = caps->Get(i);
            if (CCapInfo::TableName(cap->DbName) == CCapInfo::ExtTable) SetFreeCol(cap);
        }
    RegisterCondFreeCols(cond, handle);

    // Values arrive in the handle's order; one delivered again (same text, same mark) is not counted twice.
    std::unordered_set<std::string> seen;
    int count = 0;
    while (AbortExpand.load() == 0 && count < MaxEnumValues) {
        const int got = handle->EnumNextNB(values);
        if (got < 0) break;
        if (got != 1) {
            std::this_thread::yield();
            continue;
        }
        const int last = values->Count() - 1;
        if (last < 0) continue;
        std::string key = values->Strings(last).str();
        key += values->Objects(last) ? '\1' : '\0';
        if (seen.insert(std::move(key)).second)
            ++count;
        else
            values->Delete(last);
    }
    handle->EnumEnd();
    if (count >= MaxEnumValues && AbortExpand.load() == 0) ExpandNotice = EnumLimitMessage;
}

void CRuleFolder::ExpandByStrings(CDbFolder* node, CDbFolderList* out, TStringList* values, bool isString) {
    if (values->Count() == 0) {
        ExpandType0(node, out);
        return;
    }
    QkSort(values);
    const bool fiscal = FiscalUnit(ActionFlags) != FiscalNone;
    CDbFolderList made;
    std::vector<AnsiString> raw;  // the value of each node, for the fiscal periods
    raw.reserve(static_cast<size_t>(values->Count()));
    for (int i = 0; i < values->Count(); ++i) {
        const AnsiString& value = values->Strings(i);
        const bool prefix = values->Objects(i) != nullptr;
        auto* sub = new CDbFolder(node);
        made.Add(sub);
        sub->RuleFolder = this;
        raw.push_back(value);
        if (fiscal) {
            sub->Name = value;
        } else if (!isString) {
            sub->Name = value;
            sub->Cond = EnumCol + " = " + CondValue(value, false);
        } else if (prefix && !value.IsEmpty()) {
            sub->Name = value + "＊";
            sub->Cond.sprintf("%s LIKE '%s%%'", EnumCol.c_str(), escape(like_escape(value)).c_str());
        } else if (prefix) {
            sub->Cond.sprintf("%s = ''", EnumCol.c_str());
            sub->Name = AnsiString();
        } else {
            sub->Name = AnsiString(value.c_str(), MbcsCutLength(value.c_str(), value.Length(), MaxEnumNameBytes));
            sub->Cond = EnumCol + " = " + CondValue(value, true);
        }
    }
    const bool leaf = NodeIsLeaf(made.Get(0));
    for (int i = 0; i < made.Count(); ++i) made.Get(i)->Leaf = leaf;
    if (fiscal) NameFiscalPeriods(&made, raw, isString);
    CheckMax(node, &made);
    for (int i = 0; i < made.Count(); ++i) out->Add(made.Get(i));
    made.Clear();
}

void CRuleFolder::NameFiscalPeriods(CDbFolderList* list, const std::vector<AnsiString>& raw, bool isString) {
    const AnsiString start = SearchNendoMD();
    TQvStrMacro::SetNendoMD(start);
    TStringList args;
    args.Add(start);
    args.Add(AnsiString());
    const int unit = FiscalUnit(ActionFlags);
    for (int i = 0; i < list->Count(); ++i) {
        CDbFolder* sub = list->Get(i);
        const AnsiString date = DateStr(sub->Name);
        if (date.IsEmpty()) continue;
        args.Put(1, date);
        const AnsiString year = TQvStrMacro::FuncNendo(&args);
        if (year.IsEmpty()) continue;  // no date: the name stays the value
        AnsiString name = year + "年度";
        switch (unit) {
        case FiscalHalf: name += TQvStrMacro::FuncHanki(&args); break;
        case FiscalQuarter: name += "Q" + TQvStrMacro::FuncSihanki(&args); break;
        case FiscalMonth: name += "M" + TQvStrMacro::FuncNendoTuki(&args); break;
        case FiscalWeek: name += "W" + TQvStrMacro::FuncNendoShuu(&args); break;
        case FiscalDay: name += "D" + TQvStrMacro::FuncNendoNiti(&args); break;
        default: break;
        }
        sub->Name = name;
    }

    // Nodes of one name merge into the first, whose condition covers the smallest to the largest value.
    std::vector<AnsiString> values(raw);
    for (int i = 0; i < list->Count(); ++i) {
        CDbFolder* kept = list->Get(i);
        AnsiString low = values[static_cast<size_t>(i)];
        AnsiString high = low;
        for (int j = i + 1; j < list->Count();) {
            CDbFolder* other = list->Get(j);
            if (other->Name != kept->Name) {
                ++j;
                continue;
            }
            const AnsiString& v = values[static_cast<size_t>(j)];
            if (v < low)
                low = v;
            else if (v > high)
                high = v;
            list->Extract(j);
            values.erase(values.begin() + j);
            delete other;
        }
        if (low == high)
            kept->Cond = EnumCol + " = " + CondValue(low, isString);
        else
            kept->Cond = EnumCol + " >= " + CondValue(low, isString) + " AND " + EnumCol + " <= " +
                         CondValue(high, isString);
    }
}

void CRuleFolder::Expand_a(CDbFolder* node, CDbFolderList* out, CCapInfoList* caps, CStringsList* rows) {
    CDbHandle* handle = GetDbHandle();
    if (!handle || !caps || !rows) return;
    const AnsiString column = EnumColumn();
    const int position = caps->GetByDbName(column);
    if (position < 0) return;

    int length = CharLen;
    const int unit = FiscalUnit(ActionFlags);
    if (unit == FiscalDay || unit == FiscalWeek)
        length = -1;
    else if (unit >= FiscalYear && unit <= FiscalMonth && CharLen == -1)
        length = 8;

    // The folder's own condition narrows the rows it enumerates. The caller's rows stay as they are, so
    // that the next child folder enumerates all of them too.
    CCondTreeNode* tree = nullptr;
    if (UseConditionInExpanding && !Cond.IsEmpty()) {
        AnsiString cond = node ? node->GetAndCond() : AnsiString();
        cond = cond.IsEmpty() ? Cond : cond + " AND (" + Cond + ")";
        tree = node ? node->ResolveCond(cond, caps, nullptr) : ParseCond(cond, caps, nullptr);
    }

    const AnsiString type = handle->GetColType(column);
    const bool isString = IsStringType(type);
    const bool keyword = type == "keyword";
    TStringList values;
    std::unordered_set<std::string> seen;  // the values' lower-case forms: the list's own case-blind look-up
    TStringList items;
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!row) continue;
        if (tree && !CDbFolder::EvalNode(tree, caps, row, nullptr, nullptr)) continue;
        const AnsiString cell = position < row->Count() ? row->Strings(position) : AnsiString();
        items.Clear();
        if (keyword)
            KeywordToList(cell, &items);
        else
            items.Add(cell);
        for (int k = items.Count() - 1; k >= 0; --k) {
            AnsiString item = items.Strings(k);
            bool prefix = false;
            if (length >= 1 && item.Length() > length) {
                item = CutValue(item, length);
                prefix = true;
            }
            if (seen.insert(item.LowerCase().str()).second)
                values.AddObject(item, prefix ? static_cast<void*>(this) : nullptr);
        }
    }
    DeleteCondTree(tree);
    ExpandByStrings(node, out, &values, isString);
}

void CRuleFolder::SetFreeCol(const CCapInfo* column) {
    if (CDbHandle* handle = GetDbHandle()) handle->SetFreeCol(column->DbName, column->SrcType, column->Formula);
}

AnsiString CRuleFolder::GetCond(CDbFolder* node) {
    TStringList values;
    ExpandType1_sub(node, &values);
    AnsiString out;
    out.sprintf("%s = __list(%s)", EnumCol.c_str(), List2CommaText_a(values, true).c_str());
    return out;
}
