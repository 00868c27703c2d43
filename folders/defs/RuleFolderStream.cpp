// Rule folder: the definition stream. A folder's entry is one string-list record of 50 positional values
// (below), then as many display and summary column descriptor records as values 9 and 14 say, the lines of
// the card, summary card, chart card, HTML, board and CSV definition lists (values 18, 19, 38, 40, 44, 49),
// the data handle's part when value 10 is 1, and for every child its class tag and its own entry.
//
// Readers are tolerant: a short record gives every missing value its read default (which is not always
// the constructor's), and a part that cannot be read is skipped and counted in ReadFaults. A count that
// reaches beyond the end of the stream stops there instead of creating what it announces.
#include <memory>

#include "query/util/StreamUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/CondNames.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/values/CardEscape.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace {

// Positions of the values in the folder record.
enum FolderValue {
    FvName = 0,
    FvType = 1,
    FvCond = 2,
    FvEnumCol = 3,
    FvCharLen = 4,
    FvMaxEnum = 5,
    FvGroupKey = 6,
    FvChildren = 7,  // the child count when AcTableId is empty, else 0
    FvColumns = 8,
    FvOwnHandle = 9,
    FvMaxSearch = 10,
    FvEditMask = 11,
    FvActionFlags = 12,
    FvSumColumns = 13,
    FvCloseImage = 14,
    FvOpenImage = 15,
    FvPrInfo = 16,  // only for a folder with its own display columns
    FvCardLines = 17,
    FvSumCardLines = 18,
    FvSumPrInfo = 19,  // only for a folder with its own summary columns
    FvCsvFilter = 20,  // only for a folder with its own display columns
    FvCsvDir = 21,     // likewise
    FvSearchCmdName = 22,
    FvSearchCmdNote = 23,
    FvSearchCmd = 24,
    FvSearchCmdTarget = 25,
    FvSumCmdName = 26,
    FvSumCmdNote = 27,
    FvSumCmd = 28,
    FvSumCmdTarget = 29,
    FvOwnerId = 30,
    FvGroupId = 31,
    FvAccMode = 32,
    FvAcTableId = 33,
    FvChildrenWithId = 34,  // the child count when AcTableId is not empty, else 0
    FvChartStyle = 35,
    FvCsvParam = 36,
    FvGraCardLines = 37,
    FvGraPrInfo = 38,  // only for a folder with its own chart card lines
    FvHtmlLines = 39,
    FvDateDivInfo = 40,
    FvChartOutParam = 41,
    FvLinkPath = 42,
    FvMultiLines = 43,
    FvSimuId = 44,  // "%u"
    FvCrossNum = 45,
    FvFontColor = 46,
    FvBackColor = 47,
    FvCsvDefLines = 48,
    FvNote = 49,  // card-escaped, so that line breaks and "|" survive
    FolderValueCount = 50
};

// A folder nested deeper than this in a stream is taken as damage: its children are not read, so a forged
// stream cannot exhaust the stack.
constexpr int MaxStreamDepth = 256;

AnsiString StreamIntText(long long v) { return CFormat("%i", static_cast<int>(v)); }

bool AtEnd(TStream* stream) { return stream->Position() >= stream->Size(); }

int LineCount(const std::unique_ptr<TStringList>& list) { return list ? list->Count() : 0; }

int ColumnCount(const std::unique_ptr<CCapInfoList>& list) {
    int n = 0;
    if (list)
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)) ++n;
    return n;
}

void WriteColumns(const std::unique_ptr<CCapInfoList>& list, TStream* stream) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i)
        if (CCapInfo* cap = list->Get(i)) cap->WriteStream(stream);
}

void WriteLines(const std::unique_ptr<TStringList>& list, CStreamUtil& util) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) util.Write(list->Strings(i));
}

// Reads count descriptor records into list. An existing list is emptied; a missing one is created when
// count is above 0, or when ownList says the folder had its own (empty) list. A record that cannot be
// read is skipped. Returns the number of faults.
int ReadColumns(TStream* stream, int count, bool ownList, std::unique_ptr<CCapInfoList>& list) {
    if (list) list->ClearItems();
    if (count <= 0) {
        if (ownList && !list) list = std::make_unique<CCapInfoList>();
        return 0;
    }
    if (!list) list = std::make_unique<CCapInfoList>();
    int faults = 0;
    for (int i = 0; i < count; ++i) {
        if (AtEnd(stream)) return faults + 1;
        auto cap = std::make_unique<CCapInfo>();
        if (cap->ReadStream(stream))
            list->Add(cap.release());
        else
            ++faults;
    }
    return faults;
}

// Reads count lines into list (emptied or created). A count below 1 deletes the list, unless ownList
// says the folder had its own empty one. A line that cannot be read adds an empty line when keepFailed,
// nothing otherwise. Returns the number of faults.
int ReadLines(CStreamUtil& util, int count, bool ownList, bool keepFailed, std::unique_ptr<TStringList>& list) {
    if (count < 1) {
        if (ownList) {
            if (list)
                list->Clear();
            else
                list = std::make_unique<TStringList>();
        } else {
            list.reset();
        }
        return 0;
    }
    if (list)
        list->Clear();
    else
        list = std::make_unique<TStringList>();
    int faults = 0;
    for (int i = 0; i < count; ++i) {
        if (AtEnd(util.Stream)) return faults + 1;
        AnsiString line;
        if (util.Read(line)) {
            list->Add(line);
        } else {
            ++faults;
            if (keepFailed) list->Add(AnsiString());
        }
    }
    return faults;
}

// Fields of the CSV import parameters that name columns: the update condition and the import command.
constexpr int CsvParamCondField = 5;
constexpr int CsvParamCommandField = 6;

// The CSV import parameters with their column-naming fields renamed. The fields are "|"-terminated and
// card-escaped, so a "|" outside a double-byte character always ends one; only the two fields change,
// every other byte stays.
AnsiString RenameCsvParam(const AnsiString& param, const TCondNameRename& rename) {
    AnsiString out;
    const char* p = param.c_str();
    const char* end = p + param.Length();
    const char* fieldStart = p;
    int field = 0;
    while (p < end) {
        const int n = MbcsCharLen(p, end);
        if (n == 1 && *p == '|') {
            AnsiString text(fieldStart, static_cast<int>(p - fieldStart));
            if ((field == CsvParamCondField || field == CsvParamCommandField) && !text.IsEmpty())
                text = CardEscapeStr(RenameCondNames(CardUnescapeStr(text), rename));
            out += text + "|";
            fieldStart = p + 1;
            ++field;
        }
        p += n;
    }
    out += AnsiString(fieldStart, static_cast<int>(end - fieldStart));
    return out;
}

void RenameTable(CCapInfoList* list, const AnsiString& oldName, const AnsiString& newName,
                 const TCondNameRename& rename) {
    if (!list) return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        CCapInfo* cap = list->Get(i);
        if (!cap) continue;
        if (CCapInfo::TableName(cap->DbName) == oldName) cap->DbName = newName + "." + CCapInfo::ColumnName(cap->DbName);
        if (!cap->Formula.IsEmpty()) cap->Formula = RenameCondNames(cap->Formula, rename);
    }
}

int Depth(const CRuleFolder* folder) {
    int depth = 0;
    for (const CRuleFolder* f = folder->Parent; f; f = f->Parent) ++depth;
    return depth;
}

}  // namespace

bool CRuleFolder::WriteStream(TStream* stream) {
    const bool ownColumns = CapInfoList != nullptr;
    const int children = Children.Count();
    const bool withId = !AcTableId.IsEmpty();

    TStringList values;
    values.Add(Name);
    values.Add(StreamIntText(Type));
    values.Add(Cond);
    values.Add(EnumCol);
    values.Add(StreamIntText(CharLen));
    values.Add(StreamIntText(MaxEnum));
    values.Add(GroupKey);
    values.Add(StreamIntText(withId ? 0 : children));
    values.Add(StreamIntText(ColumnCount(CapInfoList)));
    values.Add(StreamIntText(DbHandle ? 1 : 0));
    values.Add(StreamIntText(MaxSearch));
    values.Add(StreamIntText(static_cast<int>(EditMask)));
    values.Add(StreamIntText(static_cast<int>(ActionFlags)));
    values.Add(StreamIntText(ColumnCount(SumCapInfoList)));
    values.Add(StreamIntText(CloseImage));
    values.Add(StreamIntText(OpenImage));
    values.Add(ownColumns ? PrInfo : AnsiString());
    values.Add(StreamIntText(LineCount(CardInfoList)));
    values.Add(StreamIntText(LineCount(SumCardInfoList)));
    // Stored where SearchSumPrInfo and SetSumPrInfo keep it: on the folder with its own summary columns.
    values.Add(SumCapInfoList ? SumPrInfo : AnsiString());
    values.Add(StreamIntText(ownColumns ? CsvFilter : 0));
    values.Add(ownColumns ? CsvDir : AnsiString());
    values.Add(SearchCmdName);
    values.Add(SearchCmdNote);
    values.Add(SearchCmd);
    values.Add(StreamIntText(SearchCmdTarget));
    values.Add(SumCmdName);
    values.Add(SumCmdNote);
    values.Add(SumCmd);
    values.Add(StreamIntText(SumCmdTarget));
    values.Add(OwnerId);
    values.Add(GroupId);
    values.Add(AccMode);
    values.Add(AcTableId);
    values.Add(StreamIntText(withId ? children : 0));
    values.Add(ChartStyle);
    values.Add(CsvParam);
    values.Add(StreamIntText(LineCount(GraCardInfoList)));
    values.Add(GraCardInfoList ? GraPrInfo : AnsiString());
    values.Add(StreamIntText(LineCount(HtmlInfoList)));
    values.Add(DateDivInfo);
    values.Add(ChartOutParam);
    values.Add(LinkPath);
    values.Add(StreamIntText(LineCount(MultiInfoList)));
    values.Add(CFormat("%u", SimuId));
    values.Add(StreamIntText(CrossNum));
    values.Add(StreamIntText(FontColor));
    values.Add(StreamIntText(BackColor));
    values.Add(StreamIntText(LineCount(CsvDefList)));
    values.Add(CardEscapeStr(Note));

    CStreamUtil util(stream);
    if (!util.Write(&values)) return false;
    WriteColumns(CapInfoList, stream);
    WriteColumns(SumCapInfoList, stream);
    WriteLines(CardInfoList, util);
    WriteLines(SumCardInfoList, util);
    WriteLines(GraCardInfoList, util);
    WriteLines(HtmlInfoList, util);
    WriteLines(MultiInfoList, util);
    WriteLines(CsvDefList, util);
    if (DbHandle) DbHandle->WriteStream(stream);
    for (int i = 0; i < children; ++i) {
        CRuleFolder* child = Children.Get(i);
        util.Write(child->GetClassNameW());
        child->WriteStream(stream);
    }
    return true;
}

bool CRuleFolder::ReadStream(TStream* stream) {
    CStreamUtil util(stream);
    TStringList values;
    if (!util.Read(&values)) return false;
    auto text = [&](int i) { return i < values.Count() ? values.Strings(i) : AnsiString(); };
    auto num = [&](int i, int def) { return CStreamUtil::ReadInt(text(i), def); };

    Name = text(FvName);
    Type = num(FvType, 0);
    Cond = text(FvCond);
    EnumCol = text(FvEnumCol);
    CharLen = num(FvCharLen, 0);
    MaxEnum = num(FvMaxEnum, 0);
    GroupKey = text(FvGroupKey);
    const int children = num(FvChildren, 0);
    const int columns = num(FvColumns, 0);
    const bool ownHandle = num(FvOwnHandle, 0) != 0;
    MaxSearch = num(FvMaxSearch, -1);
    EditMask = static_cast<uint32_t>(num(FvEditMask, 0));
    ActionFlags = static_cast<uint32_t>(num(FvActionFlags, 0));
    const int sumColumns = num(FvSumColumns, 0);
    CloseImage = num(FvCloseImage, -1);
    OpenImage = num(FvOpenImage, -1);
    PrInfo = text(FvPrInfo);
    const int cardLines = num(FvCardLines, 0);
    const int sumCardLines = num(FvSumCardLines, 0);
    SumPrInfo = text(FvSumPrInfo);
    CsvFilter = num(FvCsvFilter, 0);
    CsvDir = text(FvCsvDir);
    SearchCmdName = text(FvSearchCmdName);
    SearchCmdNote = text(FvSearchCmdNote);
    SearchCmd = text(FvSearchCmd);
    SearchCmdTarget = num(FvSearchCmdTarget, 0);
    SumCmdName = text(FvSumCmdName);
    SumCmdNote = text(FvSumCmdNote);
    SumCmd = text(FvSumCmd);
    SumCmdTarget = num(FvSumCmdTarget, 0);
    OwnerId = text(FvOwnerId);
    GroupId = text(FvGroupId);
    AccMode = text(FvAccMode);
    AcTableId = text(FvAcTableId);
    const int childrenWithId = num(FvChildrenWithId, 0);
    ChartStyle = text(FvChartStyle);
    CsvParam = text(FvCsvParam);
    const int graCardLines = num(FvGraCardLines, 0);
    GraPrInfo = text(FvGraPrInfo);
    const int htmlLines = num(FvHtmlLines, 0);
    DateDivInfo = text(FvDateDivInfo);
    ChartOutParam = text(FvChartOutParam);
    LinkPath = text(FvLinkPath);
    const int multiLines = num(FvMultiLines, 0);
    SimuId = static_cast<uint32_t>(num(FvSimuId, 0));
    CrossNum = num(FvCrossNum, 1);
    FontColor = num(FvFontColor, clNone);
    BackColor = num(FvBackColor, clNone);
    const int csvDefLines = num(FvCsvDefLines, 0);
    Note = CardUnescapeStr(text(FvNote));

    // Print and CSV settings are written only for a folder that has the list they belong to, so a
    // setting in the record tells that the folder had that list of its own, even an empty one; keeping
    // the empty list keeps the setting on the next save.
    const bool ownColumns = !PrInfo.IsEmpty() || CsvFilter != 0 || !CsvDir.IsEmpty();
    ReadFaults = 0;
    ReadFaults += ReadColumns(stream, columns, ownColumns, CapInfoList);
    ReadFaults += ReadColumns(stream, sumColumns, !SumPrInfo.IsEmpty(), SumCapInfoList);
    ReadFaults += ReadLines(util, cardLines, false, false, CardInfoList);
    ReadFaults += ReadLines(util, sumCardLines, false, false, SumCardInfoList);
    ReadFaults += ReadLines(util, graCardLines, !GraPrInfo.IsEmpty(), false, GraCardInfoList);
    ReadFaults += ReadLines(util, htmlLines, false, true, HtmlInfoList);
    ReadFaults += ReadLines(util, multiLines, false, true, MultiInfoList);
    ReadFaults += ReadLines(util, csvDefLines, false, true, CsvDefList);

    if (ownHandle) {
        if (!DbHandle) DbHandle = std::make_unique<CDbHandle>();
        if (!DbHandle->ReadStream(stream)) ++ReadFaults;
    } else {
        DbHandle.reset();
    }

    Children.ClearItems();
    const int count = children == 0 && !AcTableId.IsEmpty() ? childrenWithId : children;
    if (count > 0 && Depth(this) >= MaxStreamDepth) {
        ++ReadFaults;
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (AtEnd(stream)) {
            ++ReadFaults;
            break;
        }
        CRuleFolder* child = CreateFromStream(this, stream);
        if (!child) {
            ++ReadFaults;
            continue;
        }
        Children.Add(child);
        if (!child->ReadStream(stream)) ++ReadFaults;
        ReadFaults += child->ReadFaults;
    }
    return true;
}

CRuleFolder* CRuleFolder::CreateFromStream(CRuleFolder* parent, TStream* stream) {
    if (Parent) return Parent->CreateFromStream(parent, stream);
    AnsiString tag;
    CStreamUtil util(stream);
    if (!util.Read(tag)) return nullptr;
    return new CRuleFolder(parent);
}

void CRuleFolder::ExchangeTableName(const AnsiString& oldName, const AnsiString& newName) {
    const TCondNameRename rename = [&](const AnsiString& name, AnsiString& out) {
        if (CCapInfo::TableName(name) != oldName) return false;
        out = newName + "." + CCapInfo::ColumnName(name);
        return true;
    };
    RenameTable(CapInfoList.get(), oldName, newName, rename);
    RenameTable(SumCapInfoList.get(), oldName, newName, rename);
    if (CCapInfo::TableName(EnumCol) == oldName) EnumCol = newName + "." + CCapInfo::ColumnName(EnumCol);
    for (AnsiString* text : {&Cond, &SearchCmd, &SumCmd})
        if (!text->IsEmpty()) *text = RenameCondNames(*text, rename);
    if (!CsvParam.IsEmpty()) CsvParam = RenameCsvParam(CsvParam, rename);
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->ExchangeTableName(oldName, newName);
}

void CRuleFolder::RemoveOtherCaps(TStringList* tables) {
    if (CapInfoList)
        for (int i = CapInfoList->Count() - 1; i >= 0; --i) {
            const CCapInfo* cap = CapInfoList->Get(i);
            if (!cap) continue;
            const AnsiString table = CCapInfo::TableName(cap->DbName);
            const bool keep = (cap->Flags & CCapInfo::FlagExtension) || table == CCapInfo::SumTable ||
                              tables->IndexOf(table) >= 0;
            if (!keep) CapInfoList->Delete(i);
        }
    if (SumCapInfoList)
        for (int i = SumCapInfoList->Count() - 1; i >= 0; --i) {
            const CCapInfo* cap = SumCapInfoList->Get(i);
            if (!cap) continue;
            const AnsiString table = CCapInfo::TableName(cap->DbName);
            if (table != CCapInfo::ExtTable && tables->IndexOf(table) < 0) SumCapInfoList->Delete(i);
        }
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->RemoveOtherCaps(tables);
}

void CRuleFolder::RemoveOtherCaps(const AnsiString& table) {
    TStringList tables;
    tables.Add(table);
    RemoveOtherCaps(&tables);
}
