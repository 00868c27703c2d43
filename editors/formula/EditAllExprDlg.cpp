// The bulk formula editor's window: the entry list drawn with levels and changed entries in bold, the text
// of the shown entry, the update and discard actions, finding and replacing across the entries and the
// formula editors on the shown text.
#include "editors/formula/EditAllExprDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "editors/formula/MenuBuild.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "vcl/FindDialog.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"

namespace {

// Edits the formulas below one table folder in a single window. SetItems picks the folder before
// the window is shown, FormShow collects its entries, and the list chooses which one the edit box
// holds. List row i and Entries[i] belong together, and CurrentIndex names the entry whose text is
// in the box. Typed text lives only in the box until TakeChange moves it into that entry, so
// switching, updating, discarding and closing all start with it. The entry then counts as changed
// until the change is accepted or discarded.
constexpr int kLevelIndent = 16;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr const char* kNoRightTitle = "アクセス権なし";

// Draws an item indented by its level.
class TLevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves: level 2 starts 32 pixels further right and the right edge
        // stays. An item without the level data counts as level 0.
        indented.rect.adjust(index.data(kLevelRole).toInt() * kLevelIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// text with every line break as CR LF.
AnsiString WithCrLf(const AnsiString& text) {
    std::string out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        // Existing CRs are dropped and each LF gets a new one, so "a\r\nb\n" becomes "a\r\nb\r\n"
        // and no CR is doubled. A CR without LF disappears.
        if (s[i] == '\r') continue;
        if (s[i] == '\n') out += '\r';
        out += s[i];
    }
    return AnsiString(out);
}

}  // namespace

TEditAllExprDlg::TEditAllExprDlg(QWidget* owner) : TForm(owner) {
    SetCaption("式まとめて編集");
    resize(684, 461);
    setMinimumSize(300, 200);
    Build();
}

TEditAllExprDlg::~TEditAllExprDlg() {
    // Child widgets are deleted later, by the base destructor, so the edit box still exists here.
    // With its menu policy off it no longer offers a menu of the actions deleted next.
    FormulaRich->setContextMenuPolicy(Qt::NoContextMenu);
    delete Actions;
}

// The actions come first because the toolbar and the context menu are filled from them. Their
// handlers capture only this and read the members when they run, so they may name widgets created
// further down. The signals are connected last, when everything their handlers touch exists.
void TEditAllExprDlg::Build() {
    Actions = new TActionList;
    auto add = [this](const char* name, const char* caption, const char* key, std::function<void()> run) {
        return AddEditAction(Actions, name, caption, key, std::move(run));
    };
    ActCut = add("ActCut", "切り取り", "Ctrl+X", [this] { FormulaRich->cut(); });
    ActCopy = add("ActCopy", "コピー", "Ctrl+C", [this] { FormulaRich->copy(); });
    ActPaste = add("ActPaste", "貼り付け", "Ctrl+V", [this] { FormulaRich->paste(); });
    ActUndo = add("ActUndo", "元に戻す", "Ctrl+Z", [this] { FormulaRich->undo(); });
    ActDel = add("ActDel", "削除", nullptr, [this] { FormulaRich->textCursor().removeSelectedText(); });
    ActSelAll = add("ActSelAll", "全て選択", "Ctrl+A", [this] { FormulaRich->selectAll(); });
    ActFunc = add("ActFunc", "組込関数", "Ctrl+B", [this] {
        TEditFuncDlg picker(this);
        picker.ShowCommands = AllowCommands;
        picker.ShowSumFuncs = AllowSumFuncs;
        picker.SetRuleFolder(TableFolder);
        picker.SetEditMemo(FormulaRich);
        picker.ShowModal();
    });
    ActSelFunc = add("ActSelFunc", "関数を選択", "Ctrl+W", [this] {
        TEditFuncDlg picker(this);
        picker.SetRuleFolder(TableFolder);
        picker.SetEditMemo(FormulaRich);
    });
    ActCond = add("ActCond", "条件編集", "Ctrl+G", [this] {
        TEditCondDlg cond(this);
        cond.AllowCommands = AllowCommands;
        cond.AllowSumFuncs = AllowSumFuncs;
        cond.SetRuleFolder(TableFolder);
        cond.SetEditMemo(FormulaRich);
        cond.ShowModal();
    });
    ActFormula = add("ActFormula", "式の編集", "Ctrl+E", [this] {
        TEditFormulaDlg* editor = New_TEditFormulaDlg(this);
        editor->AllowCommands = AllowCommands;
        editor->AllowSumFuncs = AllowSumFuncs;
        editor->SetRuleFolder(TableFolder);
        editor->SetEditMemo(FormulaRich);
        editor->DesignedPosition = true;
        editor->ShowModal();
        Delete_TEditFormulaDlg(editor);
    });
    ActFind = add("ActFind", "検索", "Ctrl+F", [this] {
        const QString selected = FormulaRich->textCursor().selectedText();
        // With nothing selected, the dialog keeps the text of the last search.
        if (!selected.isEmpty()) FindDialog1->SetFindText(ToUnicode(selected));
        FindDialog1->Execute();
    });
    ActFind->SetHint("検索|指定された文字列を検索する");
    ActFindNext = add("ActFindNext", "次を検索", "F3", [this] { FindNext(true); });
    ActFindNext->SetHint("次を検索|直前の検索を繰り返す");
    ActReplace = add("ActReplace", "置換", "Ctrl+R", [this] {
        const QString selected = FormulaRich->textCursor().selectedText();
        if (!selected.isEmpty()) ReplaceDialog1->SetFindText(ToUnicode(selected));
        ReplaceDialog1->Execute();
    });
    ActReplace->SetHint("置換|指定した文字列を他の文字列で置き換える");
    ActUpdate = add("ActUpdate", "更新", nullptr, [this] { ActUpdateExecute(); });
    ActAllUpdate = add("ActAllUpdate", "全て更新", nullptr, [this] { ActAllUpdateExecute(); });
    ActDiscard = add("ActDiscard", "変更放棄", nullptr, [this] { ActDiscardExecute(); });
    ActClose = add("ActClose", "閉じる", nullptr, [this] { Close(); });
    Actions->BindShortCuts(this);

    ToolBar1 = new TToolBar(this);
    for (TAction* a : {ActClose, ActUpdate, ActAllUpdate, ActDiscard, ActFind, ActFindNext, ActReplace, ActFormula,
                       ActFunc, ActCond})
        ToolBar1->AddButton(a);
    FormulaList = new QListWidget(this);
    // setItemDelegate does not take ownership; the list owns the delegate as its parent.
    FormulaList->setItemDelegate(new TLevelDelegate(FormulaList));
    FormulaList->setMinimumWidth(80);
    FormulaRich = new TRichEdit(this);
    FormulaRich->SetWordWrap(false);
    // The found text must stay visible while a find dialog has the focus.
    FormulaRich->SetHideSelection(false);
    FormulaRich->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A null entry stands for a separator. It needs the cast because a braced list in a range-for
    // must deduce one element type.
    for (TAction* a : {ActFormula, ActFunc, ActSelFunc, ActCond, static_cast<TAction*>(nullptr), ActFind, ActReplace,
                       ActFindNext, static_cast<TAction*>(nullptr), ActUndo, static_cast<TAction*>(nullptr), ActCut,
                       ActCopy, ActPaste, ActDel, ActSelAll}) {
        if (a) {
            FormulaRich->addAction(a->QtAction());
        } else {
            auto* separator = new QAction(FormulaRich);
            separator->setSeparator(true);
            FormulaRich->addAction(separator);
        }
    }
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(FormulaList);
    splitter->addWidget(FormulaRich);
    // The two widths add up to 684, the window width set in the constructor.
    splitter->setSizes({220, 464});
    splitter->setChildrenCollapsible(false);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->AddPanel(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar1);

    FindDialog1 = new TFindDialog(this);
    FindDialog1->OnFind = [this](TObject*) { FindNext(true); };
    ReplaceDialog1 = new TReplaceDialog(this);
    ReplaceDialog1->OnFind = [this](TObject*) { FindNext(true); };
    ReplaceDialog1->OnReplace = [this](TObject*) { Replace(); };
    ReplaceDialog1->OnReplaceAll = [this](TObject*) { ReplaceAll(); };

    // Covers keyboard moves as well as clicks. A click on another row also emits itemClicked; that
    // second call finds the row already shown and does not reload it.
    QObject::connect(FormulaList, &QListWidget::currentRowChanged, this, [this](int) { FormulaListClick(); });
    // A click on the entry shown takes its typed change as well, so that 更新 can write it.
    QObject::connect(FormulaList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { FormulaListClick(); });
    QObject::connect(FormulaRich, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
    QObject::connect(FormulaRich, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = CanClose(); };
}

// A null node ends as a null folder and returns false.
bool TEditAllExprDlg::SetItems(CDbFolder* node) { return SetItems(node ? node->RuleFolder : nullptr); }

// Climbs from folder to the nearest table folder, folder itself included. Without one, TableFolder
// becomes null, the result is false and FormShow closes the window at once.
bool TEditAllExprDlg::SetItems(CRuleFolder* folder) {
    while (folder && folder->GetClassNameW() != "table") folder = folder->Parent;
    TableFolder = folder;
    return folder != nullptr;
}

void TEditAllExprDlg::FormShow() {
    if (!TableFolder) {
        Close();
        return;
    }
    CentreOverOwner();
    SetCaption("式まとめて編集 - " + TableFolder->Name);
    StatusBar1->SetPanelText(0, AnsiString());
    // Clearing and filling the list would emit currentRowChanged and run FormulaListClick while
    // CurrentIndex still belongs to the old entries. The block lasts to the end of the method,
    // hence the direct call there.
    const QSignalBlocker block(FormulaList);
    FormulaList->clear();
    Entries.clear();
    CListInfo::Collect(TableFolder, 0, Entries);
    // A heading for the folder itself keeps the list from being empty, so that row 0 exists.
    if (Entries.empty()) Entries.push_back(std::make_unique<CListInfo>(TableFolder, 0, CListInfo::KindHeading));
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon formulaIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const auto& entry : Entries) {
        auto* item = new QListWidgetItem(entry->Kind == CListInfo::KindHeading ? folderIcon : formulaIcon,
                                         ToQString(entry->ListText()));
        item->setData(kLevelRole, entry->Level);
        FormulaList->addItem(item);
    }
    // No entry is shown yet: TakeChange then returns early instead of writing the text left in the
    // box into the new entry 0, and row 0 counts as a new selection and is loaded.
    CurrentIndex = -1;
    FormulaList->setCurrentRow(0);
    FormulaListClick();
}

void TEditAllExprDlg::TakeChange() {
    if (CurrentIndex < 0 || CurrentIndex >= EntryCount()) return;
    CListInfo* entry = Entry(CurrentIndex);
    if (entry->Kind == CListInfo::KindHeading) return;
    // The rich edit ends lines with LF; entries keep CR LF where they were read with it.
    const AnsiString shown = FormulaRich->Text();
    // Compares with the stored text as the box would show it, line breaks as LF, so that merely
    // looking at an entry with CR LF does not mark it as changed.
    if (shown == ToAnsi(ToQString(entry->Text).replace("\r\n", "\n"))) return;
    // Button texts get CR LF in any case, other texts only if they already had one. "a\r\nb" with
    // a line c added is stored as "a\r\nb\r\nc"; a formula without any CR LF that gets a second
    // line keeps a plain LF.
    const bool crlf = entry->Text.str().find("\r\n") != std::string::npos || entry->Kind == CListInfo::KindButton ||
                      entry->Kind == CListInfo::KindSumButton;
    entry->TakeChange(crlf ? WithCrLf(shown) : shown);
}

void TEditAllExprDlg::ShowEntryText(CListInfo* entry) {
    // CurrentIndex still names the previous entry when FormulaListClick calls this, so a
    // textChanged signal here would set the actions by the wrong entry.
    const QSignalBlocker block(FormulaRich);
    FormulaRich->setPlainText(ToQString(entry->Text).replace("\r\n", "\n"));
    // Undo must not bring the previous entry's text into this one.
    FormulaRich->document()->clearUndoRedoStacks();
    FormulaRich->setReadOnly(entry->Kind == CListInfo::KindHeading);
}

void TEditAllExprDlg::FormulaListClick() {
    // Has to run before the box is refilled and while CurrentIndex is still the old entry;
    // otherwise the typed text would be lost or land in the wrong entry.
    TakeChange();
    const int selected = FormulaList->currentRow();
    // The row already shown is not reloaded, which keeps its caret and undo history.
    if (selected != CurrentIndex && selected >= 0 && selected < EntryCount()) {
        StatusBar1->SetPanelText(0, AnsiString());
        ShowEntryText(Entry(selected));
        StatusBar1->SetPanelText(0, Entry(selected)->FullName());
        CurrentIndex = selected;
    }
    UpdateActions();
}

void TEditAllExprDlg::SelectItem(int i) {
    {
        // With the signal blocked, FormulaListClick runs exactly once, through the call below,
        // even when row i is already current and Qt would emit nothing.
        const QSignalBlocker block(FormulaList);
        FormulaList->setCurrentRow(i);
    }
    FormulaListClick();
}

// Runs on each text or selection change in the box, and goes through all entries every time to
// find changes and set the bold rows.
void TEditAllExprDlg::UpdateActions() {
    CListInfo* shown = CurrentIndex >= 0 && CurrentIndex < EntryCount() ? Entry(CurrentIndex) : nullptr;
    const bool formula = shown && shown->Kind != CListInfo::KindHeading;
    ActFormula->SetEnabled(formula);
    ActFunc->SetEnabled(formula);
    ActCond->SetEnabled(formula);
    ActSelFunc->SetEnabled(formula);
    // Changed() tells of text already taken into the entry; typing alone does not alter it before
    // the next TakeChange.
    ActUpdate->SetEnabled(shown && shown->Changed());
    ActDiscard->SetEnabled(ActUpdate->Enabled());
    bool any = false;
    for (const auto& entry : Entries) any = any || entry->Changed();
    ActAllUpdate->SetEnabled(any);
    ActFind->SetEnabled(true);
    // F3 needs a search text, and either dialog may supply it.
    ActFindNext->SetEnabled(!FindDialog1->FindText().empty() || !ReplaceDialog1->FindText().empty());
    const bool selection = FormulaRich->textCursor().hasSelection();
    ActCut->SetEnabled(selection);
    ActCopy->SetEnabled(selection);
    ActDel->SetEnabled(selection);
    ActPaste->SetEnabled(!QApplication::clipboard()->text().isEmpty());
    ActUndo->SetEnabled(FormulaRich->document()->isUndoAvailable());
    ActSelAll->SetEnabled(true);
    // The double bound holds even if the list and the entries differ in length.
    for (int i = 0; i < FormulaList->count() && i < EntryCount(); ++i) {
        QFont font = FormulaList->font();
        font.setBold(Entry(i)->Changed());
        FormulaList->item(i)->setFont(font);
    }
}

void TEditAllExprDlg::ActUpdateExecute() {
    TakeChange();
    const int selected = FormulaList->currentRow();
    if (selected >= 0 && selected < EntryCount() && Entry(selected)->Changed()) {
        CListInfo* entry = Entry(selected);
        // AcceptChange is not called for a read-only entry, so its change stays pending and the
        // row stays bold.
        if (entry->ReadOnly)
            EditorMessage(this, AnsiString("変更するアクセス権がありません。"), kNoRightTitle, TEditorBoxKind::Ok);
        else if (!entry->AcceptChange())
            EditorMessage(this, AnsiString("ボタンが見つからないため、更新できませんでした。"), "更新の失敗",
                          TEditorBoxKind::Error);
    }
    UpdateActions();
}

void TEditAllExprDlg::ActAllUpdateExecute() {
    TakeChange();
    // Refusals are counted and reported after the loop, so many entries give at most two messages.
    // One refused entry does not stop the others from being written.
    int refused = 0, failed = 0;
    for (int i = EntryCount() - 1; i >= 0; --i) {
        CListInfo* entry = Entry(i);
        if (!entry->Changed()) continue;
        if (entry->ReadOnly)
            ++refused;
        else if (!entry->AcceptChange())
            ++failed;
    }
    if (refused > 0)
        EditorMessage(this, CFormat("%d 個のフォルダには、変更するアクセス権がありません。", refused), kNoRightTitle,
                      TEditorBoxKind::Ok);
    if (failed > 0)
        EditorMessage(this, CFormat("%d 個のボタンが見つからないため、更新できませんでした。", failed), "更新の失敗",
                      TEditorBoxKind::Error);
    UpdateActions();
}

void TEditAllExprDlg::ActDiscardExecute() {
    // Text typed but not yet taken must count as a change first, or the test below would skip the
    // entry and leave that text in the box.
    TakeChange();
    const int selected = FormulaList->currentRow();
    if (selected >= 0 && selected < EntryCount() && Entry(selected)->Changed()) {
        Entry(selected)->Discard();
        // Called directly because FormulaListClick does not reload the row it already shows.
        ShowEntryText(Entry(selected));
    }
    UpdateActions();
}

bool TEditAllExprDlg::CanClose() {
    // Takes the last typing into account, so that it cannot be dropped without the question.
    TakeChange();
    UpdateActions();
    // The first changed entry decides: the question is asked once for all of them, and only yes
    // lets the window close.
    for (const auto& entry : Entries)
        if (entry->Changed())
            return EditorMessage(this, AnsiString("保存していない更新があります。変更を破棄しますか？"), "破棄の確認",
                                 TEditorBoxKind::YesNo) == mrYes;
    return true;
}

bool TEditAllExprDlg::FindNext(bool wrap) {
    // The replace dialog's text and case setting win while it is open; otherwise the find dialog's
    // count, even if it is closed, so F3 works without a dialog.
    const bool replacing = ReplaceDialog1->isVisible();
    TFindDialog* box = replacing ? static_cast<TFindDialog*>(ReplaceDialog1) : FindDialog1;
    const QString what = ToQString(box->FindText());
    if (what.isEmpty() || EntryCount() == 0) return false;
    const QTextDocument::FindFlags flags = box->MatchCase() ? QTextDocument::FindCaseSensitively
                                                            : QTextDocument::FindFlags();
    QTextCursor caret = FormulaRich->textCursor();
    // Starts at the beginning of the selection, not its end, so that a match starting there is
    // still found when the selection differs from it: with "a" of "ab" selected, a search for "ab"
    // finds that very place.
    int from = std::max(0, caret.selectionStart());
    QTextCursor found = FormulaRich->document()->find(what, from, flags);
    // The match already selected is passed over.
    if (!found.isNull() && found.selectionStart() == from && caret.hasSelection() &&
        caret.selectionEnd() - caret.selectionStart() == what.size())
        found = FormulaRich->document()->find(what, caret.selectionEnd(), flags);
    for (int visited = 0; found.isNull(); ++visited) {
        // Allows one move more than there are entries, so the entry the search began in is
        // searched again from its top, including the part before the caret. With 3 entries the
        // search gives up after 4 moves.
        if (visited > EntryCount()) return false;  // nowhere in any entry
        int next = CurrentIndex + 1;
        if (next >= EntryCount()) {
            // Without wrap the end of the list stops the search with no question, which ReplaceAll
            // relies on.
            if (!wrap || EditorMessage(this, AnsiString("リストの最後です。先頭に戻りますか？"), "先頭に戻るかの確認",
                                       TEditorBoxKind::YesNo) != mrYes)
                return false;
            next = 0;
        }
        // Also takes typed text into the entry being left and loads the next one, which the search
        // below then reads from the box.
        SelectItem(next);
        found = FormulaRich->document()->find(what, 0, flags);
    }
    FormulaRich->setFocus();
    FormulaRich->setTextCursor(found);
    return true;
}

void TEditAllExprDlg::Replace() {
    const QString what = ToQString(ReplaceDialog1->FindText());
    const QString selected = FormulaRich->textCursor().selectedText();
    const Qt::CaseSensitivity cs = ReplaceDialog1->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replaces only when the selection is the search text under the dialog's case setting.
    // Otherwise the first press just finds a match and the next one replaces it.
    if (!what.isEmpty() && selected.compare(what, cs) == 0)
        FormulaRich->textCursor().insertText(ToQString(ReplaceDialog1->ReplaceText()));
    FindNext(true);
}

void TEditAllExprDlg::ReplaceAll() {
    if (EntryCount() == 0) return;
    SelectItem(0);
    QTextCursor start = FormulaRich->textCursor();
    // SelectItem leaves the caret alone when entry 0 was already shown, so it is moved to the top
    // here.
    start.setPosition(0);
    FormulaRich->setTextCursor(start);
    // Read once for the whole run. Each insertion leaves the caret behind the new text, so
    // replacing "a" with "aa" does not find its own result again and the loop ends after the last
    // entry.
    const QString with = ToQString(ReplaceDialog1->ReplaceText());
    while (FindNext(false)) FormulaRich->textCursor().insertText(with);
    UpdateActions();
}
