// CListInfo: one entry of the bulk formula editor, a formula or script of one folder of a table folder's
// subtree (or the heading of such a folder), with where its text lives in the definitions. Changes are held
// in the entry until AcceptChange writes them back; entries of folders the user may not change (right
// 0x40) can be edited but not written. Collect gathers the entries of a subtree. Free of the window layer.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CRuleFolder;

class CListInfo {
public:
    // What the text is.
    enum Kinds {
        KindHeading = 0,     // the folder itself
        KindSearchCmd = 1,   // the search-time script
        KindSumCmd = 2,      // the summary-time script
        KindButton = 3,      // a card button's script
        KindExtension = 4,   // an extension column's formula
        KindCsvCmd = 5,      // the CSV import processing script
        KindSumExt = 6,      // a summary extension column's formula
        KindSumButton = 7,   // a summary card button's script
    };

    // A kind 4 entry for an extension column of folder.
    CListInfo(CRuleFolder* folder, int level, CCapInfo* capInfo);
    // A kind 3 entry for the button frame at line lineIndex of the card layout list, whose text is text:
    // its first line is the caption (and Name), the others the script, each followed by CR LF. A text of
    // one line leaves all three empty.
    CListInfo(CRuleFolder* folder, int level, int lineIndex, const AnsiString& text);
    // The entries of kinds 0, 1, 2 and 5 (6 is filled field by field).
    CListInfo(CRuleFolder* folder, int level, int kind);

    // The status bar's text: the folder names from the table folder down to Folder joined by "/", then the
    // kind's tag and Name (a heading shows the path alone).
    AnsiString FullName() const;
    // The list's text: the kind's short tag and Name (a heading: its name alone).
    AnsiString ListText() const;
    bool Changed() const { return ChangeCount > 0; }
    // Takes text as the entry's current text when it differs (the first change keeps the text before it).
    void TakeChange(const AnsiString& text);
    // Back to the text before the first change.
    void Discard();
    // Writes Text back into the definitions and raises the folder's change count; false when nothing was
    // written: read-only, no folder, a heading, or a button whose layout line is no longer a button text
    // frame (the entry then stays changed).
    bool AcceptChange();

    // Appends the entries of folder's subtree, depth first (see the editor): nothing below a folder the
    // user may not see; every listed folder's entries follow its heading; an extension column listed once.
    static void Collect(CRuleFolder* folder, int level, std::vector<std::unique_ptr<CListInfo>>& items);
    // The command field of a CSV import parameter text, and the text with its command replaced.
    static AnsiString CsvCommand(const AnsiString& csvParam);
    static AnsiString WithCsvCommand(const AnsiString& csvParam, const AnsiString& command);

    CRuleFolder* Folder = nullptr;  // not owned
    AnsiString Name;
    AnsiString Text;
    AnsiString OrgText;
    AnsiString ButtonCaption;
    int Level = 0;
    int Kind = KindHeading;
    int LineIndex = -1;
    int ChangeCount = 0;
    bool ReadOnly = false;
    CCapInfo* CapInfo = nullptr;  // not owned
};
