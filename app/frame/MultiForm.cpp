// The board on the HTML page layout: its form, the update chain of its result frames, drops and its
// layout lines; see MultiForm.h.
#include "app/frame/MultiForm.h"

#include <QBoxLayout>
#include <QMetaObject>
#include <algorithm>

#include "app/frame/FrameUpdates.h"
#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "cards/QvDesignBox.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "vcl/Dialogs.h"
#include "vcl/DragDrop.h"
#include "vcl/Menus.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ToolBar.h"

// Shows result frames laid freely over an HTML page panel and refreshes them one at a time.
// FormShow takes a private copy of the folder tree before anything else, since the frames look up
// their folders in it, and then queues the first update. UpdateAllGCFrames fills UpdateList, and
// from there each finished frame calls GcfUpdateDone, which removes it, offers its data to the
// waiting frames and starts the next. OpeAbort's enabled state doubles as the running flag, so
// SetRunning has to follow the start and end of the chain.
TMultiForm::TMultiForm(QWidget* owner) : THtmlOutDlg(owner, false) {
    setWindowFlag(Qt::Window);
    SetCaption("ボード表示");
    OrgCaption = "ボード表示";
    setMinimumSize(400, 300);
    resize(784, 601);
    FilePanel->hide();
    for (int i = 0; i < PopupMenu2->Items()->Count(); ++i) PopupMenu2->Items()->Items(i)->SetVisible(false);
    SetBoardColour(clMedGray);

    OpeUpdate = Actions->Add("OpeUpdate", "更新");
    OpeAbort = Actions->Add("OpeAbort", "中止");
    OpeClose = Actions->Add("OpeClose", "閉じる");
    OpeUpdate->OnExecute = [this](TObject*) { OpeUpdateExecute(); };
    OpeAbort->OnExecute = [this](TObject*) { OpeAbortExecute(); };
    OpeBgColor->OnExecute = [this](TObject*) { OpeBgColorExecute(); };
    OpeClose->OnExecute = [this](TObject*) { Close(); };
    OpeAbort->SetEnabled(false);
    ToolBar1 = new TToolBar(this);
    for (TAction* a : {OpeClose, OpeUpdate, OpeAbort, OpeBgColor}) {
        ToolBar1->AddButton(a);
        ToolBar1->AddSeparator();
    }
    // The cast is unchecked: the base constructor must already have installed a box layout.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, ToolBar1);

    // Frames dragged over the page are taken; the board comes to the front.
    auto over = [this](TObject*, TObject*, int, int, TDragState, bool& accept) {
        accept = true;
        raise();
        activateWindow();
    };
    auto drop = [this](TObject*, TObject* source, int x, int y) { PanelDragDrop(source, x, y); };
    FDesignBox->OnDragOver = over;
    FDesignBox->OnDragDrop = drop;
    HtmlPanel->OnDragOver = over;
    HtmlPanel->OnDragDrop = drop;

    MsgLabel = new TLabel(this);
    MsgLabel->setStyleSheet("background: white");
    TFont msgFont;
    msgFont.SetName("Meiryo UI");
    msgFont.SetHeight(-13);
    MsgLabel->Font().Assign(msgFont);
    MsgLabel->move(0, ToolBar1->sizeHint().height() + 1);
    MsgLabel->raise();
    MsgLabel->Hide();
    OnClose = [this](TObject*, TCloseAction& action) {
        action = caFree;
        if (CloseCount == 1 && OnClose2) OnClose2(this);
    };
}

TMultiForm::~TMultiForm() {
    // The frames stop and go before the private tree they search in.
    UpdateList.clear();
    for (TGridChartFrame* f : Frames()) f->Terminate();
    // A second pass, so that each frame has been told to stop before the first one is deleted.
    // Frames() returns its own vector, which deleting the children doesn't disturb.
    for (TGridChartFrame* f : Frames()) delete f;
    TopRuleFolder.reset();
}

TStringList* TMultiForm::SearchLayoutList() {
    CRuleFolder* def = GetRuleFolder();
    return def ? def->SearchMultiInfoList() : nullptr;
}

CDbFolder* TMultiForm::GetTopFolder(TObject*) { return TopRuleFolder ? TopRuleFolder->GetDbFolder() : nullptr; }

void TMultiForm::ResetTopRuleFolder() {
    TopRuleFolder.reset();
    TopRuleFolder = CopyTopRuleFolder(MainTopFolder);
}

std::vector<TGridChartFrame*> TMultiForm::Frames() const {
    std::vector<TGridChartFrame*> out;
    // Direct children only. Qt's raise() moves a widget to the end of its parent's child list, so
    // the frames come bottom to top; saved in that order and raised one by one in ReadOwnLine,
    // they regain their stacking.
    for (QObject* child : HtmlPanel->children())
        if (auto* f = dynamic_cast<TGridChartFrame*>(child)) out.push_back(f);
    return out;
}

void TMultiForm::SetBoardColour(TColor colour) {
    ScrollBox1->SetColor(colour);
    HtmlPanel->SetColor(colour);
}

void TMultiForm::Hook(TGridChartFrame* frame) {
    frame->OnRemakeView = [this](TObject* f) { GcfRemakeView(f); };
    frame->SetOnGetTopFolder([this](TObject* s) { return GetTopFolder(s); });
}

// ---- Showing and the layout.

void TMultiForm::FormShow() {
    ResetTopRuleFolder();
    if (CRuleFolder* def = GetRuleFolder()) {
        ScrollBox1->SetHorzPosition(0);
        ScrollBox1->SetVertPosition(0);
        SetCaption(OrgCaption + " - " + def->GetFullName());
    }
    THtmlOutDlg::FormShow();
    if (!Folder) return;
    QPointer<TMultiForm> self(this);
    // The update waits for the event loop, after showing is over; the QPointer turns the call into
    // nothing if the form has gone by then.
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->WMShowed();
    }, Qt::QueuedConnection);
}

void TMultiForm::ApplyFormLine(const HtmlPage::THtmlLayoutItem& form) {
    resize(form.Width, form.Height);
    SetBoardColour(static_cast<TColor>(form.Flags));
}

bool TMultiForm::ReadOwnLine(int, const AnsiString& line) {
    TGridChartFrame* frame = TGridChartFrame::FromString(HtmlPanel, line);
    if (!frame) return false;
    Hook(frame);
    frame->show();
    frame->raise();
    return true;
}

int TMultiForm::SaveColumns() {
    RestoreCardMacro();
    // The panel colour travels as the window line's flags; ApplyFormLine casts it back on loading.
    Tag = static_cast<int>(HtmlPanel->Color());
    std::vector<AnsiString> lines;
    for (TGridChartFrame* f : Frames())
        if (!f->isHidden()) lines.push_back(f->ToString());
    for (const AnsiString& line : ElementLines()) lines.push_back(line);
    const int changes = StoreLayout(static_cast<int>(Tag), lines);
    SetCardMacro();
    return changes;
}

void TMultiForm::FormCloseQuery(bool& CanClose) {
    // The first query makes this 1 and goes on; a second makes it 2 and is refused. OnClose calls
    // OnClose2 only at 1.
    if (++CloseCount > 1) {
        CanClose = false;
        return;
    }
    if (OpeAbort->Enabled()) OpeAbortExecute();
    THtmlOutDlg::FormCloseQuery(CanClose);
}

// ---- The update chain.

bool TMultiForm::Updating() const { return OpeAbort->Enabled(); }

void TMultiForm::UpdateAllGCFrames() {
    for (TGridChartFrame* f : Frames()) {
        if (f->isHidden()) continue;
        if (std::find(UpdateList.begin(), UpdateList.end(), f) != UpdateList.end()) continue;
        f->SetSummaryMod(nullptr);
        f->SetListViewData(nullptr);
        UpdateList.emplace_back(f);
    }
    // Null means no frame has finished: the call starts the chain or, if a frame is already
    // updating, returns and leaves the new ones waiting.
    GcfUpdateDone(nullptr);
}

void TMultiForm::GcfUpdateDone(TObject* item) {
    MsgLabel->Hide();
    setCursor(Qt::ArrowCursor);
    UpdateList.erase(std::remove_if(UpdateList.begin(), UpdateList.end(),
                                    [&](const QPointer<TGridChartFrame>& f) {
                                        // An entry goes if its frame was deleted, has finished or
                                        // moved to another parent, so a frame dragged away while
                                        // waiting isn't started here.
                                        return !f || f.data() == item || f->parentWidget() != HtmlPanel;
                                    }),
                     UpdateList.end());
    if (auto* done = dynamic_cast<TGridChartFrame*>(item))
        for (size_t i = UpdateList.size(); i-- > 0;) UpdateList[i]->SyncData(done);
    for (const auto& f : UpdateList)
        if (f->IsUpdating()) return;
    if (!isVisible()) {
        // Closed during an update: released now that nothing runs.
        SetRunning(false);
        deleteLater();
        return;
    }
    if (UpdateList.empty()) {
        SetRunning(false);
        return;
    }
    // Sorted again each round, as the list has changed. With A, B and C waiting, A runs first and
    // stays listed; its callback removes it, offers its data to the other two, and this sort picks
    // which of them goes next.
    SortFrameUpdates(UpdateList);
    TGridChartFrame* first = UpdateList.front();
    MsgLabel->SetCaption(CFormat("「%s」を更新しています・・・", first->GetTitle().c_str()));
    MsgLabel->adjustSize();
    MsgLabel->Show();
    MsgLabel->raise();
    // Set before the start: if the frame should call back at once, the nested call's
    // SetRunning(false) must have the last word.
    SetRunning(true);
    first->UpdateAsync([this](TObject* s) { GcfUpdateDone(s); }, HtmlPanel);
}

void TMultiForm::SetRunning(bool running) {
    OpeUpdate->SetEnabled(!running);
    OpeAbort->SetEnabled(running);
    OpeBgColor->SetEnabled(!running);
    OpeClose->SetEnabled(!running);
}

void TMultiForm::GcfRemakeView(TObject* item) {
    auto* source = dynamic_cast<TGridChartFrame*>(item);
    if (!source) return;
    for (TGridChartFrame* f : Frames()) {
        if (f == source || f->isHidden()) continue;
        // Frames already waiting are skipped because GcfUpdateDone(source) below offers them the
        // source's data anyway; of the others, those for which SyncData returns true are added.
        if (std::find(UpdateList.begin(), UpdateList.end(), f) != UpdateList.end()) continue;
        if (f->SyncData(source)) UpdateList.emplace_back(f);
    }
    GcfUpdateDone(source);
}

// ---- Commands.

void TMultiForm::OpeUpdateExecute() {
    // The copy is renewed before the new searches start. OpeUpdate is disabled during a run, so
    // the button can't swap the tree under a searching frame.
    ResetTopRuleFolder();
    UpdateAllGCFrames();
}

void TMultiForm::OpeAbortExecute() {
    AbortFrameUpdates(UpdateList);
    SetRunning(false);
}

void TMultiForm::OpeBgColorExecute() {
    TColor colour = HtmlPanel->Color();
    bool chosen;
    if (ChooseColour) {
        chosen = ChooseColour(colour);
    } else {
        TColorDialog dialog(this);
        dialog.Color = colour;
        chosen = dialog.Execute();
        colour = dialog.Color;
    }
    if (chosen) SetBoardColour(colour);
}

void TMultiForm::AddFrame(TGridChartFrame* frame, int x, int y) {
    if (!frame || frame->parentWidget() == HtmlPanel) return;
    frame->SetAlign(alNone);
    // setParent() hides a widget, hence the show() below. The alignment is cleared first so that
    // it doesn't override the position given by move().
    frame->setParent(HtmlPanel);
    frame->move(x, y);
    Hook(frame);
    frame->SetPanelVisible(true);
    frame->show();
    frame->raise();
}

void TMultiForm::PanelDragDrop(TObject* source, int x, int y) {
    auto* frame = dynamic_cast<TGridChartFrame*>(source);
    if (!frame)
        if (auto* drag = dynamic_cast<TDragControlObject*>(source)) frame = dynamic_cast<TGridChartFrame*>(drag->Control);
    if (!frame || frame->parentWidget() == HtmlPanel) return;
    // Read before AddFrame, which replaces the parent and would lose the origin.
    QWidget* from = frame->parentWidget();
    auto* floating = dynamic_cast<TQvFloatForm*>(from);
    auto* board = from ? dynamic_cast<TMultiForm*>(from->window()) : nullptr;
    if (!floating && !board) return;
    AddFrame(frame, x, y);
    // A float window left without its frame is released, but only from the event loop, after the
    // current drop has been handled.
    if (floating && !floating->GetGcf()) floating->deleteLater();
}
