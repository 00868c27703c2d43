// The card window's macros: arming the free text frames that hold $(...) macros, their evaluation order
// and evaluation for the shown record, the source text while a frame is edited, button scripts with the
// card commands they queue, and the card script functions that the folder scripts call back into the card.
#include <algorithm>

#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/core/CardMacroOrder.h"
#include "cards/core/QvStrMacroG.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfoList.h"
#include "folders/runtime/DbFolder.h"
#include "script/QvStrMacro.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/QvCheckBox.h"
#include "vcl/controls/ToolBar.h"

namespace {
// Whether frame is still one of host's frames (entries may outlive frames the card box destroyed).
bool OnHost(const TQvCardBox* host, const void* frame) {
    if (!host || !frame) return false;
    // Only addresses are compared, so an entry whose frame is already destroyed can be tested
    // without being dereferenced.
    for (TQvCardMemo* m : host->Frames())
        if (m == frame) return true;
    return false;
}

// A missing argument and a null list both read as an empty string; functions that must tell
// missing from empty look at ArgCount first.
AnsiString Arg(TStringList* args, int i) { return args && i < args->Count() ? args->Strings(i) : AnsiString(); }
int ArgCount(TStringList* args) { return args ? args->Count() : 0; }
}  // namespace

// ---- Arming.

void TCardDlg::HookFrameEvents(TQvCardMemo* frame) {
    frame->OnEnter = [this, frame](TObject*) { MemoEnter(frame); };
    frame->OnExit = [this, frame](TObject*) { MemoExit(frame); };
    frame->OnEditing = [this, frame](TObject*) { MemoEditing(frame); };
    frame->OnEdited = [this, frame](TObject*) { MemoEdited(frame); };
    frame->OnClick = [this, frame](TObject*) { MemoClick(frame); };
}

// Clearing comes first because it puts the macro sources back into the frames. The scan would
// otherwise read evaluated values, find no macro in them and lose the entry.
void TCardDlg::InitCardMacro() {
    ClearCardMacro();
    const std::vector<TQvCardMemo*> frames = FrameHost->Frames();
    // The last frame becomes entry 0. This is only a starting order, since SetCardMacro sorts the
    // entries before it evaluates them.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TQvCardMemo* frame = *it;
        if (frame->Tag >= 0) continue;
        HookFrameEvents(frame);
        // A button has its handlers by now, which MemoClick needs, but gets no entry: its text is
        // a script and must not be replaced by an evaluated value.
        if (frame->GetShowMode() == cmButton) continue;
        TQvStrMacro_g collector;
        const AnsiString text = frame->GetText();
        // GetCount also fills Names, which is kept as the entry's dependencies. A frame without a
        // macro gets no entry but stays hooked, so MemoExit can add one once the user types a
        // macro into it.
        if (collector.GetCount(text) > 0) AddCardMacro(text, frame, collector.Names);
    }
}

void TCardDlg::ClearCardMacro() {
    // Must run before the lists are emptied, as MacroTexts holds the sources that the frames get
    // back.
    RestoreCardMacro();
    for (int i = 0; i < MacroTexts.Count(); ++i) {
        // This test has to come before the cast pointer is used, because the entry may point to a
        // destroyed frame.
        if (!OnHost(FrameHost, MacroTexts.Objects(i))) continue;
        auto* frame = static_cast<TQvCardMemo*>(MacroTexts.Objects(i));
        frame->OnClick = nullptr;
        frame->OnEnter = nullptr;
        frame->OnExit = nullptr;
    }
    MacroTexts.Clear();
    MacroDeps.Clear();
    FocusedEvaluated = nullptr;
}

// The entries stay in place, so a later SetCardMacro can evaluate the same sources again.
void TCardDlg::RestoreCardMacro() {
    for (int i = 0; i < MacroTexts.Count(); ++i)
        if (OnHost(FrameHost, MacroTexts.Objects(i)))
            static_cast<TQvCardMemo*>(MacroTexts.Objects(i))->SetText(MacroTexts.Strings(i));
}

// MacroTexts and MacroDeps run in parallel: index i means the same frame in both. Adding, sorting
// and deleting must therefore touch both lists.
void TCardDlg::AddCardMacro(const AnsiString& text, TQvCardMemo* frame, const AnsiString& names) {
    MacroTexts.AddObject(text, frame);
    MacroDeps.AddObject(names, frame);
}

int TCardDlg::MacroIndexOf(TQvCardMemo* frame) const {
    for (int i = MacroTexts.Count() - 1; i >= 0; --i)
        if (MacroTexts.Objects(i) == frame) return i;
    return -1;
}

// ---- Evaluation.

TQvStrMacro* TCardDlg::GetStrMacro(TQvCardMemo* frame) {
    if (!Evaluator) return nullptr;
    // The record index counts from 0 and Count from 1, so index 4 gives Count 5. An index outside
    // Rows leaves the row null, but the evaluator is still returned.
    const int index = RecordIndex(CurrentRow);
    TStringList* row = index >= 0 && index < Rows->Count() ? Rows->Get(index) : nullptr;
    // The evaluator is shared, so the frame set here stays in force until the caller changes it;
    // SetCardMacro and MemoExit set it back to null when they finish.
    Evaluator->CardMemo = frame;
    Evaluator->CurRow = row;
    Evaluator->SetRow = row;
    Evaluator->Count = index + 1;
    return Evaluator->GetQvStrMacro();
}

int TCardDlg::MacroCmp(int i, int j) const {
    auto entry = [this](int k) {
        TCardMacroEntry e;
        auto* frame = static_cast<TQvCardMemo*>(MacroTexts.Objects(k));
        e.HasFrame = frame != nullptr;
        // The name is read only from a frame still on the host. An entry whose frame is gone still
        // counts as having one, but with an empty name.
        if (frame && OnHost(FrameHost, frame)) e.ControlName = frame->ControlName;
        e.Deps = k < MacroDeps.Count() ? MacroDeps.Strings(k) : AnsiString();
        return e;
    };
    return CardMacroCmp(entry(i), entry(j));
}

void TCardDlg::SortMacroList() {
    // The sort works on indexes only, and the exchange callback moves the text and its
    // dependencies together so that the pairs survive.
    SortCardMacros(MacroTexts.Count(), [this](int i, int j) { return MacroCmp(i, j); },
                   [this](int i, int j) {
                       MacroTexts.Exchange(i, j);
                       if (i < MacroDeps.Count() && j < MacroDeps.Count()) MacroDeps.Exchange(i, j);
                   });
}

void TCardDlg::SetCardMacro() {
    // Called without a frame just to set the record; the loop then names each frame before
    // evaluating it.
    TQvStrMacro* macro = GetStrMacro(nullptr);
    if (!macro) return;
    SortMacroList();
    for (int i = 0; i < MacroTexts.Count(); ++i) {
        if (!OnHost(FrameHost, MacroTexts.Objects(i))) continue;
        auto* frame = static_cast<TQvCardMemo*>(MacroTexts.Objects(i));
        // A frame with the focus keeps what the user is typing, unless it still shows its evaluated macro.
        const bool showsMacro = frame == FocusedEvaluated && frame->GetText() == FocusedEvaluatedText;
        if (frame->hasFocus() && !showsMacro) continue;
        Evaluator->CardMemo = frame;
        // GetMacroStr expands this copy in place. The stored source stays as it is, so the next
        // record is evaluated from the macro and not from the last result.
        AnsiString text = MacroTexts.Strings(i);
        macro->GetMacroStr(text);
        if (text != frame->GetText()) frame->SetText(text);
        // The remembered text has to follow the new value. If the frame went from 5 to 6 and 5
        // were kept, MemoExit would take the 6 for user input and drop the macro.
        if (showsMacro) FocusedEvaluatedText = text;
    }
    Evaluator->CardMemo = nullptr;
}

// ---- Editing a macro frame.

void TCardDlg::MemoEnter(TQvCardMemo* frame) {
    // The frame is about to show its source again, so the remembered evaluated text no longer
    // describes it.
    if (frame == FocusedEvaluated) FocusedEvaluated = nullptr;
    const int i = MacroIndexOf(frame);
    if (i >= 0) frame->SetText(MacroTexts.Strings(i));
}

void TCardDlg::MemoEditing(TQvCardMemo* frame) { MemoEnter(frame); }

// Takes the frame's text as the new source and evaluates only this frame. Text with a macro is
// stored and replaced on screen by its value; plain text such as "abc" stays as typed and loses
// any entry the frame had.
void TCardDlg::MemoExit(TQvCardMemo* frame) {
    if (!frame || frame->Tag >= 0 || frame->GetShowMode() == cmButton) return;
    TQvStrMacro* macro = GetStrMacro(frame);
    if (!macro) return;
    int i = MacroIndexOf(frame);
    AnsiString source = frame->GetText();
    // The evaluated text a focused frame was left with is its macro still, unless the user changed it.
    if (frame == FocusedEvaluated) {
        if (i >= 0 && source == FocusedEvaluatedText) source = MacroTexts.Strings(i);
        FocusedEvaluated = nullptr;
    }
    AnsiString shown = source;
    // A result of 0 is taken as no macro in the text, so the entry goes from both lists at the
    // same index.
    if (macro->GetMacroStr(shown) == 0) {
        if (i >= 0) {
            MacroTexts.Delete(i);
            if (i < MacroDeps.Count()) MacroDeps.Delete(i);
        }
        Evaluator->CardMemo = nullptr;
        return;
    }
    // A new entry goes to the end of the list; SetCardMacro puts it in its evaluation order the
    // next time it runs.
    if (i >= 0) MacroTexts.Put(i, source);
    else i = MacroTexts.AddObject(source, frame);
    TQvStrMacro_g collector;
    // The names are collected from the source, since the evaluated text no longer contains them.
    collector.GetCount(source);
    while (MacroDeps.Count() <= i) MacroDeps.Add(AnsiString());
    MacroDeps.Put(i, collector.Names);
    // Needed when the entry was only just padded in, because padding adds no frame.
    MacroDeps.SetObject(i, frame);
    frame->SetText(shown);
    // Still focused (its settings were changed): its next exit must not take the evaluated text for a
    // text of its own.
    if (frame->hasFocus() || focusWidget() == frame) {
        FocusedEvaluated = frame;
        FocusedEvaluatedText = shown;
    }
    Evaluator->CardMemo = nullptr;
}

void TCardDlg::MemoEdited(TQvCardMemo* frame) { MemoExit(frame); }

// ---- Clicks and button scripts.

void TCardDlg::MemoClick(TQvCardMemo* frame) {
    if (!Folder || !frame || frame->Tag >= 0) return;
    const TCMShowMode mode = frame->GetShowMode();
    if (mode == cmCheckBox || mode == cmDropList || mode == cmListBox) {
        // Macros can read these controls through getchecked and getdroplist, so a changed state
        // calls for a new evaluation.
        SetCardMacro();
        return;
    }
    if (mode != cmButton) return;
    const int index = RecordIndex(CurrentRow);
    if (!IsDataRow(CurrentRow) || index < 0 || index >= Rows->Count()) return;
    // Runs the script first and leaves its command letters in PendingCommands; they are carried
    // out below, after the script has ended.
    MemoClick_a(frame, index);
    ScriptRunning = true;
    // The loop reads a copy, so commands that change PendingCommands cannot disturb it. With "ab"
    // the card is saved and then a record is added.
    const AnsiString commands = PendingCommands;
    for (int i = 1; i <= commands.Length(); ++i) {
        const char c = commands[i];
        if (c == 'a') {
            OpeSaveExecute();
        } else if (c == 'b') {
            // An add refused (the right, or the question) ends the commands.
            if (!AddRecord()) break;
        } else if (c == 'c') {
            OpeSave->SetEnabled(false);
        } else if (c == 'd' || c == 'e') {
            // Both letters close the card and end the loop, so letters after them are ignored.
            // Only d clears ScriptRunning before the close.
            if (c == 'd') ScriptRunning = false;
            CloseAfterClick();
            break;
        }
    }
    PendingCommands = AnsiString();
}

void TCardDlg::MemoClick_a(TQvCardMemo* frame, int recordIndex) {
    // 1. Letters queued outside a button script are dropped.
    PendingCommands = AnsiString();
    if (!Folder || recordIndex < 0 || recordIndex >= Rows->Count()) return;
    // 2.
    TStringList lines;
    lines.SetText(frame->GetText());
    // The first line is not part of the script, so a button text of a single line runs nothing.
    if (lines.Count() < 2) return;
    lines.Delete(0);
    const AnsiString script = lines.Text();
    // 3.
    TStringList* row = Rows->Get(recordIndex);
    // When the rows are not the card's own, the record belongs to another list. Its copy must be
    // taken before step 4 overwrites the cells.
    const bool keep = Rows != OwnRows.get() && row;
    TStringList saved;
    if (keep) saved.Assign(*row);
    // 4. The card's values, in stored form, become the record's for the script.
    for (int i = 0; row && i < CardBox1->Columns.Count(); ++i) {
        CCapInfo* cap = ColumnCap(i);
        const int at = CardCap::Read(cap).CellIndex;
        // Columns without a cell in this record are passed over, here and when the values are read
        // back in step 6.
        if (at >= 0 && at < row->Count())
            row->Put(at, CardCap::UnCooked(cap, conv_to_lf(CardBox1->Columns.GetItem(i)->GetText())));
    }
    // 5. Only the script's own card commands run afterwards: those that the display macros queue again
    // when they are re-evaluated below are dropped, as any queued outside a script.
    Folder->DoCommand_b(RfCmdMenu, script, Columns, Rows, recordIndex, this);
    const AnsiString commands = PendingCommands;
    // 6. The script's values show as edits of the card.
    for (int i = 0; row && i < CardBox1->Columns.Count(); ++i) {
        CCapInfo* cap = ColumnCap(i);
        const int at = CardCap::Read(cap).CellIndex;
        if (at >= 0 && at < row->Count()) SetColText(CardBox1->Columns.GetItem(i), cap, row->Strings(at));
    }
    // 7.
    setFocus();
    SetCardMacro();
    PendingCommands = commands;
    // 8. The result list keeps the stored record until the card is saved.
    if (keep) row->Assign(saved);
}

AnsiString TCardDlg::CardFunc(int n) {
    // Turns 1 to 4 into the letters a to d (96 + 1 is 'a') and queues them in call order; other
    // numbers queue nothing. MemoClick carries them out once the script is done.
    if (n >= 1 && n <= 4) PendingCommands += static_cast<char>(96 + n);
    return AnsiString();
}

AnsiString TCardDlg::GetColmValue(const AnsiString& name) {
    if (!Columns) return name;
    CCapInfo* cap = CardCap::Find(Columns, name);
    if (!cap) return name;
    // A column shown on the card answers with its current text, so edits not yet saved count.
    // Other columns are read from the record, and a name that cannot be resolved is returned
    // unchanged.
    for (int i = 0; i < CardBox1->Columns.Count(); ++i)
        if (ColumnCap(i) == cap) return CardBox1->Columns.GetItem(i)->GetText();
    const int index = RecordIndex(CurrentRow);
    TStringList* row = index >= 0 && index < Rows->Count() ? Rows->Get(index) : nullptr;
    const int at = CardCap::Read(cap).CellIndex;
    if (!row || at < 0 || at >= row->Count()) return name;
    return CardCap::Cooked(cap, row->Strings(at));
}

// ---- Card script functions.

TQvCardMemo* TCardDlg::NamedFrame(const AnsiString& name) const {
    // With duplicate names the first frame wins, unlike the checkbox functions, which go through
    // all frames of that name.
    for (TQvCardMemo* m : CardBox1->Frames())
        if (m->ControlName == name) return m;
    return nullptr;
}

AnsiString TCardDlg::CardScriptFunc(CRuleMacro* binding, const AnsiString& name, TStringList* args, bool& found) {
    // Reported separately from the result, because an empty string is also a valid answer of a
    // known function.
    found = true;
    if (name == "getchecked") return QvFuncGetChecked(binding, args);
    if (name == "setchecked") return QvFuncSetChecked(binding, args);
    if (name == "getdroplist") return QvFuncGetDropList(binding, args);
    if (name == "setdroplist") return QvFuncSetDropList(binding, args);
    if (name == "setnoleftclick") return QvFuncSetNoLeftClick(binding, args);
    if (name == "cardbutton") return QvFuncCardButton(binding, args);
    found = false;
    return AnsiString();
}

AnsiString TCardDlg::QvFuncGetChecked(CRuleMacro*, TStringList* args) {
    if (ArgCount(args) < 1) return "0";
    const AnsiString name = Arg(args, 0);
    // One checked frame of this name is enough for "1"; an unknown name gives "0".
    for (TQvCardMemo* m : CardBox1->Frames())
        if (m->ControlName == name && m->CheckBox && m->CheckBox->Checked()) return "1";
    return "0";
}

AnsiString TCardDlg::QvFuncSetChecked(CRuleMacro*, TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    const AnsiString name = Arg(args, 0);
    // Anything but exactly "0" checks the box, even an empty string.
    const bool on = Arg(args, 1) != "0";
    for (TQvCardMemo* m : CardBox1->Frames())
        if (m->ControlName == name && m->CheckBox) m->SetChecked(on);
    return AnsiString();
}

AnsiString TCardDlg::QvFuncGetDropList(CRuleMacro*, TStringList* args) {
    TQvCardMemo* m = NamedFrame(Arg(args, 0));
    if (ArgCount(args) < 1 || !m) return AnsiString();
    if (m->DropListBox) return m->DropListBox->Text();
    // Without a selection the index is negative and the function falls through to the empty
    // string.
    if (m->ListBox && m->ListBox->ItemIndex() >= 0) return m->ListBox->Items(m->ListBox->ItemIndex());
    return AnsiString();
}

AnsiString TCardDlg::QvFuncSetDropList(CRuleMacro*, TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    TQvCardMemo* m = NamedFrame(Arg(args, 0));
    if (!m) return AnsiString();
    const AnsiString value = Arg(args, 1);
    if (m->DropListBox) {
        // The first equal item is taken. If none matches, -1 is passed on, which leaves nothing
        // selected.
        int found = -1;
        for (int i = 0; i < m->DropListBox->ItemCount() && found < 0; ++i)
            if (m->DropListBox->Items(i) == value) found = i;
        m->DropListBox->SetItemIndex(found);
    } else if (m->ListBox) {
        int found = -1;
        for (int i = 0; i < m->ListBox->Count() && found < 0; ++i)
            if (m->ListBox->Items(i) == value) found = i;
        m->ListBox->SetItemIndex(found);
    }
    return AnsiString();
}

AnsiString TCardDlg::QvFuncSetNoLeftClick(CRuleMacro* binding, TStringList* args) {
    TQvCardMemo* frame = binding ? binding->CardMemo : nullptr;
    // No argument means ignore left clicks, as does any number but 0. Text that is no number reads
    // as 0 and turns it off.
    if (frame) frame->SetIgnoreLeftClick(ArgCount(args) < 1 || StrToIntDef(Arg(args, 0), 0) != 0);
    return AnsiString();
}

AnsiString TCardDlg::QvFuncCardButton(CRuleMacro*, TStringList* args) {
    bool anyOn = false;
    for (int i = 7; i >= 0; --i) {
        // Missing flags count as on: the arguments 1, 0 switch off only button 1. Flags 0 to 6
        // belong to the buttons and flag 7 to the checkbox.
        const bool on = i >= ArgCount(args) || StrToIntDef(Arg(args, i), 0) != 0;
        anyOn = anyOn || on;
        if (i == 7) {
            if (!on) CheckBox1->SetEnabled(false);
            continue;
        }
        if (!on) Buttons[i]->SetEnabled(false);
        // A flag that is on resets the tag but does not enable the button.
        ButtonTags[i] = on ? 0 : 1;
    }
    // The toolbar disappears only if all eight flags are given and off, since a missing one counts
    // as on.
    ToolBar1->SetVisible(anyOn);
    return AnsiString();
}
