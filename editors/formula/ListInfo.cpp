// The bulk formula editor's entries: reading the texts from the definitions, collecting a subtree and
// writing changes back.
#include "editors/formula/ListInfo.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderList.h"
#include "io/ReadCsvParam.h"
#include "recfile/values/CardEscape.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"

namespace {

// Copies the formulas and scripts of a folder subtree into editable entries and writes changed
// ones back. Collect walks the folders depth first and makes the entries; each keeps its text with
// the place it came from: the folder, a column pointer or a layout line index. TakeChange and
// Discard touch only the copy, and AcceptChange stores it in the definitions. Folders and columns
// are borrowed, so they must outlive the entries.
constexpr int kSeeFolder = 0x20;
constexpr int kEditFolder = 0x40;
// Counted from zero, so six '|' stand before the text field.
constexpr int kLayoutTextField = 6;

// Both tables are indexed by Kind and must keep the order of CListInfo::Kinds; a new kind needs a
// tag in each and a wider ValidKind.
const char* const ListTags[] = {"", "<処>", "<集>", "<ボ>", "<拡>", "<取>", "<集拡>", "<集ボ>"};
const char* const StatusTags[] = {"", "<処理>", "<集計>", "<ボタン>", "<拡張>", "<CSV取込>", "<集計拡張>", "<集計ボタン>"};

bool ValidKind(int kind) { return kind >= CListInfo::KindHeading && kind <= CListInfo::KindSumButton; }

// The lines of text (CR LF, CR or LF ends a line; a last empty line is none).
void SplitLines(const AnsiString& text, TStringList& lines) {
    const std::string& s = text.str();
    size_t start = 0;
    // Empty lines in the middle are kept: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives
    // just "a".
    while (start < s.size()) {
        size_t br = s.find_first_of("\r\n", start);
        if (br == std::string::npos) br = s.size();
        lines.Add(AnsiString(s.substr(start, br - start)));
        // CR LF counts as one break; without this step the LF would add an empty line.
        if (br < s.size() && s[br] == '\r' && br + 1 < s.size() && s[br + 1] == '\n') ++br;
        start = br + 1;
    }
}

// line with its text field replaced by the escaped text, when it is a button text frame; false otherwise.
bool ReplaceButtonText(const AnsiString& line, const AnsiString& text, AnsiString& out) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read) || read.ShowMode() != cmButton) return false;
    // The field's bytes are found as the reader splits them: at '|' outside double-byte characters.
    const char* begin = line.c_str();
    const char* end = begin + line.Length();
    const char* p = begin;
    const char* fieldStart = nullptr;
    int field = 0;
    while (p < end) {
        // Noted before the '|' test, so an empty field between two bars is found as well, with its
        // start equal to its end.
        if (field == kLayoutTextField && !fieldStart) fieldStart = p;
        if (*p == '|') {
            if (field == kLayoutTextField) break;
            ++field;
            ++p;
            continue;
        }
        // Steps by whole characters, because the second byte of a Shift_JIS character can have the
        // same value as '|'.
        p += MbcsCharLen(p, end);
    }
    if (!fieldStart) return false;
    // The head runs through the sixth '|' and the tail starts at the bar that ends the field, so
    // the other fields stay byte for byte. The new text is escaped to keep it within its field.
    out = AnsiString(begin, static_cast<int>(fieldStart - begin)) + CardEscapeStr(text) +
          AnsiString(p, static_cast<int>(end - p));
    return true;
}

// Adds the button entries of a layout list (from its second line on).
void AddButtons(CRuleFolder* folder, int level, TStringList* layout, int kind,
                std::vector<std::unique_ptr<CListInfo>>& items) {
    // The index i is stored as LineIndex, by which AcceptChange finds the line again. A null
    // layout adds nothing.
    for (int i = 1; layout && i < layout->Count(); ++i) {
        TCardLayoutLine read;
        if (!ReadCardLayoutLine(layout->Strings(i), read) || read.ShowMode() != cmButton) continue;
        auto entry = std::make_unique<CListInfo>(folder, level, i, read.Text);
        if (entry->ButtonCaption.IsEmpty() && entry->Text.IsEmpty()) continue;  // one line: no script
        // The constructor sets KindButton; for summary buttons this replaces it, and AcceptChange
        // picks the layout list by it.
        entry->Kind = kind;
        items.push_back(std::move(entry));
    }
}

}  // namespace

CListInfo::CListInfo(CRuleFolder* folder, int level, CCapInfo* capInfo)
    : Folder(folder), Level(level), Kind(KindExtension), CapInfo(capInfo) {
    if (capInfo) {
        Name = CCapInfo::ColumnName(capInfo->DbName);
        Text = capInfo->Formula;
    }
    // The right is read once, here. Without a folder the entry is not marked read-only, but
    // AcceptChange refuses it all the same.
    ReadOnly = folder && !FolderCheckAccess(folder, kEditFolder);
}

CListInfo::CListInfo(CRuleFolder* folder, int level, int lineIndex, const AnsiString& text)
    : Folder(folder), Level(level), Kind(KindButton), LineIndex(lineIndex) {
    TStringList lines;
    SplitLines(text, lines);
    // "OK\r\nA\r\nB" gives the caption "OK" and the text "A\r\nB\r\n".
    if (lines.Count() > 1) {
        ButtonCaption = Name = lines[0];
        for (int i = 1; i < lines.Count(); ++i) Text += lines[i] + "\r\n";
    }
    ReadOnly = folder && !FolderCheckAccess(folder, kEditFolder);
}

CListInfo::CListInfo(CRuleFolder* folder, int level, int kind) : Folder(folder), Level(level), Kind(kind) {
    if (folder) {
        switch (kind) {
            case KindHeading: Name = folder->Name; break;
            case KindSearchCmd: Name = folder->SearchCmdName; Text = folder->SearchCmd; break;
            case KindSumCmd: Name = folder->SumCmdName; Text = folder->SumCmd; break;
            case KindCsvCmd: Name = "CSV取込時処理"; Text = CsvCommand(folder->CsvParam); break;
            default: break;
        }
    }
    ReadOnly = folder && !FolderCheckAccess(folder, kEditFolder);
}

AnsiString CListInfo::FullName() const {
    AnsiString path;
    CRuleFolder* folder = Folder;
    // Climbs from Folder through Level parents, putting each name in front: at level 2, folder C
    // below B below A gives "A/B/C". A missing parent ends the climb early.
    for (int i = 0; folder && i <= Level; ++i, folder = folder->Parent)
        path = folder->Name + (path.IsEmpty() ? AnsiString() : "/" + path);
    if (Kind == KindHeading || !ValidKind(Kind)) return path;
    return path + StatusTags[Kind] + Name;
}

AnsiString CListInfo::ListText() const {
    if (Kind == KindHeading || !ValidKind(Kind)) return Name;
    return AnsiString(ListTags[Kind]) + Name;
}

void CListInfo::TakeChange(const AnsiString& text) {
    if (Kind == KindHeading || text == Text) return;
    // The test sees the count before it is raised, so OrgText is saved once: after A, B, C it
    // still holds A, with a count of 2.
    if (ChangeCount++ == 0) OrgText = Text;
    Text = text;
}

void CListInfo::Discard() {
    if (!Changed()) return;
    Text = OrgText;
    ChangeCount = 0;
}

bool CListInfo::AcceptChange() {
    if (ReadOnly || !Folder || Kind < KindSearchCmd || Kind > KindSumButton) return false;
    switch (Kind) {
        case KindSearchCmd: Folder->SearchCmd = Text; break;
        case KindSumCmd: Folder->SumCmd = Text; break;
        case KindButton:
        case KindSumButton: {
            TStringList* layout = (Kind == KindButton ? Folder->CardInfoList : Folder->SumCardInfoList).get();
            // The layout may have changed since the entry was made, so the index is checked again
            // here and ReplaceButtonText checks that the line is still a button.
            if (!layout || LineIndex < 0 || LineIndex >= layout->Count()) return false;
            TStringList lines;
            SplitLines(Text, lines);
            // The caption is not part of Text and has to go back in front as the first line. Line
            // ends become CR LF: caption "OK" with "A\nB" is stored as "OK\r\nA\r\nB\r\n".
            AnsiString text = ButtonCaption + "\r\n";
            for (int i = 0; i < lines.Count(); ++i) text += lines[i] + "\r\n";
            AnsiString line;
            if (!ReplaceButtonText(layout->Strings(LineIndex), text, line)) return false;
            layout->Put(LineIndex, line);
            break;
        }
        case KindExtension:
            if (!CapInfo) return false;
            CapInfo->Formula = Text;
            Folder->UpdateFreeCols();
            break;
        case KindSumExt:
            if (!CapInfo) return false;
            CapInfo->Formula = Text;
            break;
        case KindCsvCmd: Folder->CsvParam = WithCsvCommand(Folder->CsvParam, Text); break;
        default: return false;
    }
    // Reached only after a write; the failing paths return earlier and leave both counts as they
    // were.
    Folder->ModCountPlus(1);
    // The written text is the new starting point: Discard does nothing until TakeChange saves
    // OrgText again.
    ChangeCount = 0;
    return true;
}

AnsiString CListInfo::CsvCommand(const AnsiString& csvParam) {
    CReadCsvParam param;
    param.FromStr(csvParam);
    return param.Command;
}

AnsiString CListInfo::WithCsvCommand(const AnsiString& csvParam, const AnsiString& command) {
    CReadCsvParam param;
    // The whole parameter text is read and written out again, so the other fields the reader holds
    // are carried along with the new command.
    param.FromStr(csvParam);
    param.Command = command;
    return param.ToStr();
}

void CListInfo::Collect(CRuleFolder* folder, int level, std::vector<std::unique_ptr<CListInfo>>& items) {
    if (!folder) return;
    // The place for this folder's heading, which is known to be needed only after the subtree has
    // been walked.
    const size_t count = items.size();
    // Returning before the recursion leaves out the folders below as well.
    if (!FolderCheckAccess(folder, kSeeFolder)) return;
    if (!folder->SearchCmd.IsEmpty()) items.push_back(std::make_unique<CListInfo>(folder, level, KindSearchCmd));
    if (!folder->SumCmd.IsEmpty()) items.push_back(std::make_unique<CListInfo>(folder, level, KindSumCmd));
    AddButtons(folder, level, folder->CardInfoList.get(), KindButton, items);
    AddButtons(folder, level, folder->SumCardInfoList.get(), KindSumButton, items);
    if (CCapInfoList* caps = folder->CapInfoList.get()) {
        for (int i = 0; i < caps->Count(); ++i) {
            CCapInfo* cap = caps->Get(i);
            if (!cap || !(cap->Flags & CCapInfo::FlagExtension) || cap->Formula.IsEmpty()) continue;
            const AnsiString name = CCapInfo::ColumnName(cap->DbName);
            bool listed = false;
            // The search covers all entries so far, not just this folder's, so a column name met
            // again in a later folder keeps its first entry.
            for (const auto& item : items) listed = listed || (item->Kind == KindExtension && item->Name == name);
            if (!listed) items.push_back(std::make_unique<CListInfo>(folder, level, cap));
        }
    }
    if (CCapInfoList* caps = folder->SumCapInfoList.get()) {
        for (int i = 0; i < caps->Count(); ++i) {
            CCapInfo* cap = caps->Get(i);
            if (!cap || !(cap->Flags & CCapInfo::FlagSumExtension) || cap->Formula.IsEmpty()) continue;
            auto entry = std::make_unique<CListInfo>(folder, level, KindSumExt);
            entry->Name = cap->Name;
            entry->Text = cap->Formula;
            // AcceptChange writes the formula through this pointer and refuses the entry without
            // it.
            entry->CapInfo = cap;
            items.push_back(std::move(entry));
        }
    }
    if (!CsvCommand(folder->CsvParam).IsEmpty()) items.push_back(std::make_unique<CListInfo>(folder, level, KindCsvCmd));
    // Raising the level with each step down keeps FullName's climb ending at the folder where the
    // walk began.
    for (int i = 0; i < folder->Children.Count(); ++i) Collect(folder->Children.Get(i), level + 1, items);
    // A folder with no entries of its own still gets a heading when a folder below it has some.
    // With 3 items on entry and 2 added, the heading goes in at index 3 and the two move to 4 and
    // 5.
    if (items.size() > count)
        items.insert(items.begin() + static_cast<long>(count), std::make_unique<CListInfo>(folder, level, KindHeading));
}
