// TQvBoardForm: the board window, its refresh chain and its layout list.
#include "app/frame/QvBoardForm.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QMetaObject>
#include <QVBoxLayout>
#include <algorithm>

#include "app/frame/FrameUpdates.h"
#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "cards/CardDlg.h"
#include "app/tree/TreeGuards.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/Stream.h"
#include "script/crypto/QvCipher.h"
#include "vcl/Application.h"
#include "vcl/DockTree.h"
#include "vcl/QtText.h"
#include "vcl/Timer.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ToolBar.h"

// Runs a board of docked view windows holding result frames, and refreshes the frames one at a
// time. FormShow copies the folder tree, rebuilds the windows from the layout list, restores their
// docking and queues the first refresh; SaveColumns writes the same list in the order FormShow
// reads it. GcfUpdateDone is the hub of the refresh: it prunes UpdateList, passes a finished
// frame's data to the waiting ones and starts the next. The enabled state of OpeAbort is the
// running flag, and once the list is empty the timer is set again if automatic refresh is ticked.
TQvBoardForm::TQvBoardForm(QWidget* Owner) : TForm(Owner) {
    Name = "QvBoardForm";
    setWindowFlag(Qt::Window);
    SetCaption("ボード表示");
    OrgCaption = "ボード表示";
    resize(767, 606);
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-11);
    Font().Assign(font);
    CloseOnEscape = false;
    ActionList1 = std::make_unique<TActionList>();
    OpeClose = ActionList1->Add("OpeClose", "閉じる");
    OpeUpdate = ActionList1->Add("OpeUpdate", "更新");
    OpeAbort = ActionList1->Add("OpeAbort", "中止");
    OpeSave = ActionList1->Add("OpeSave", "設定保存");
    OpeClose->OnExecute = [this](TObject*) { OpeCloseExecute(); };
    OpeUpdate->OnExecute = [this](TObject*) { OpeUpdateExecute(); };
    OpeAbort->OnExecute = [this](TObject*) { OpeAbortExecute(); };
    OpeSave->OnExecute = [this](TObject*) { OpeSaveExecute(); };
    OpeAbort->SetEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetButtonWidth(55);
    ToolBar1->AddButton(OpeClose);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeUpdate);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeAbort);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeSave);
    ToolBar1->AddSeparator();
    AutoCheck = new TCheckBox;
    AutoCheck->SetCaption("自動更新 間隔(秒) ");
    AutoCheck->setFixedWidth(116);
    ToolBar1->addWidget(AutoCheck);
    AutoEdit = new TEdit;
    AutoEdit->setFixedWidth(32);
    AutoEdit->setAlignment(Qt::AlignRight);
    AutoEdit->setValidator(new QIntValidator(0, 999999, AutoEdit));
    AutoEdit->SetText("60");
    ToolBar1->addWidget(AutoEdit);
    QObject::connect(AutoCheck, &QCheckBox::clicked, [this] { AutoCheckClick(); });
    layout->addWidget(ToolBar1);
    DockPanel = new TPanel(this);
    DockPanel->SetBevelOuter(bvNone);
    DockPanel->SetColor(clMedGray);
    layout->addWidget(DockPanel, 1);
    DockTree = new TDockTree(DockPanel);
    // A window docked or undocked by the user names its folder shortly or at length.
    DockTree->OnDockChanged = [](QWidget* client, bool) {
        if (auto* w = dynamic_cast<TQvFloatForm*>(client)) w->FormEndDock(w, nullptr, 0, 0);
    };
    MsgLabel = new TLabel(this);
    MsgLabel->setStyleSheet("background: white");
    TFont msgFont;
    msgFont.SetName("Meiryo UI");
    msgFont.SetHeight(-13);
    MsgLabel->Font().Assign(msgFont);
    MsgLabel->Hide();
    Timer1 = std::make_unique<TTimer>();
    Timer1->SetEnabled(false);
    Timer1->SetInterval(60000);
    Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
    FolderNames = std::make_unique<TStringList>();
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& can) { FormCloseQuery(can); };
    OnClose = [this](TObject*, TCloseAction& action) {
        TellClosed();
        action = caFree;
    };
}

void TQvBoardForm::TellClosed() {
    // Both OnClose and the hidden branch of GcfUpdateDone come here, so the flag keeps OnClose2 to
    // one call. It is set before that call in case the handler leads back here.
    if (ClosedTold) return;
    ClosedTold = true;
    if (OnClose2) OnClose2(this);
}

TQvBoardForm::~TQvBoardForm() {
    // No tick may start a new refresh while the frames are being taken apart.
    Timer1->SetEnabled(false);
    // The frames stop before the definitions they search in go.
    for (TQvFloatForm* w : ViewWindows())
        if (TGridChartFrame* f = w->GetGcf()) f->Terminate();
    UpdateList.clear();
    // ViewWindows returns its own vector, so windows leaving the dock tree as they are deleted
    // don't upset the loop.
    for (TQvFloatForm* w : ViewWindows()) delete w;
    TopRuleFolder.reset();
}

void TQvBoardForm::SetItems(CDbFolder* folder, TStringGridEx*, CCapInfoList*, CStringsList*) {
    Folder = folder;
    if (Folder) Folder->GetNameList(FolderNames.get());
}

CDbFolder* TQvBoardForm::GetTopFolder(TObject*) { return TopRuleFolder ? TopRuleFolder->GetDbFolder() : nullptr; }

std::vector<TQvFloatForm*> TQvBoardForm::ViewWindows() const {
    std::vector<TQvFloatForm*> out;
    for (QWidget* c : DockTree->Clients())
        if (auto* w = dynamic_cast<TQvFloatForm*>(c)) out.push_back(w);
    return out;
}

TGridChartFrame* TQvBoardForm::FrameOf(QWidget* Window) const {
    auto* w = dynamic_cast<TQvFloatForm*>(Window);
    return w ? w->GetGcf() : nullptr;
}

bool TQvBoardForm::Refreshing() const { return OpeAbort->Enabled(); }

void TQvBoardForm::ResetTopRuleFolder() {
    TopRuleFolder.reset();
    TopRuleFolder = CopyTopRuleFolder(MainTopFolder);
}

TQvFloatForm* TQvBoardForm::AddView(TGridChartFrame* Frame) {
    Frame->OnRemakeView = [this](TObject* f) { GcfRemakeView(f); };
    Frame->SetOnGetTopFolder([this](TObject* s) { return GetTopFolder(s); });
    auto* window = new TQvFloatForm(DockPanel);
    // Counted before the window is docked: the first becomes qv0, the second qv1. DockSave
    // renumbers in the same way before it writes the docking, so both sides must keep one scheme.
    window->setObjectName(QString("qv%1").arg(DockTree->Clients().size()));
    window->SetControl(Frame);
    DockTree->InsertControl(window);
    window->FormEndDock(window, nullptr, 0, 0);
    return window;
}

void TQvBoardForm::FormShow() {
    // 1.
    ResetTopRuleFolder();
    SaveCount = 0;
    if (!Folder || !Folder->RuleFolder) return;
    // 2.
    SetCaption(OrgCaption + " - " + Folder->GetFullName());
    LayoutList = Folder->RuleFolder->SearchMultiInfoList();
    // 3. Frame lines make docked views; the window line gives the board its saved size; any other line is
    // skipped.
    CHourGlass hourglass;
    for (int i = 0; i < LayoutList->Count(); ++i) {
        if (TGridChartFrame* frame = TGridChartFrame::FromString(DockPanel, LayoutList->Strings(i))) {
            AddView(frame);
            continue;
        }
        std::unique_ptr<QWidget> read(TCardDlg::ControlFromStr(nullptr, LayoutList->Strings(i)));
        if (read && i == 0) resize(read->width(), read->height());
    }
    // 4.
    if (!DockTree->Clients().empty() && LayoutList->Count() > 0) DockRestore(LayoutList->Strings(LayoutList->Count() - 1));
    // 5. The frames refresh once the board is on screen.
    QPointer<TQvBoardForm> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->WMShowed();
    }, Qt::QueuedConnection);
}

void TQvBoardForm::UpdateAllGCFrames() {
    for (TQvFloatForm* w : ViewWindows()) {
        TGridChartFrame* f = w->GetGcf();
        if (!w->isVisible() || !f || !f->isVisible()) continue;
        if (std::find(UpdateList.begin(), UpdateList.end(), f) != UpdateList.end()) continue;
        // Handed-in data is forgotten: the frame searches.
        f->SetSummaryMod(nullptr);
        f->SetListViewData(nullptr);
        UpdateList.emplace_back(f);
    }
    GcfUpdateDone(nullptr);
}

void TQvBoardForm::GcfUpdateDone(TObject* Item) {
    // 1.
    MsgLabel->Hide();
    // 2. Frames whose windows left the board, and the one that finished.
    const std::vector<TQvFloatForm*> windows = ViewWindows();
    UpdateList.erase(std::remove_if(UpdateList.begin(), UpdateList.end(),
                                    [&](const QPointer<TGridChartFrame>& f) {
                                        if (!f || f.data() == Item) return true;
                                        // A frame taken out of its view window has another parent;
                                        // the cast then gives null, or a window not docked here,
                                        // and neither is in the list, so the frame is dropped.
                                        auto* w = dynamic_cast<TQvFloatForm*>(f->parentWidget());
                                        return std::find(windows.begin(), windows.end(), w) == windows.end();
                                    }),
                     UpdateList.end());
    // 3. The finished frame is offered to the waiting ones.
    if (auto* done = dynamic_cast<TGridChartFrame*>(Item))
        for (size_t i = UpdateList.size(); i-- > 0;) UpdateList[i]->SyncData(done);
    // 4.
    for (const auto& f : UpdateList)
        if (f->IsUpdating()) return;
    // 5.
    if (!isVisible()) {
        // Hidden during a refresh: released, and its owner's list lets go of it.
        SetRunning(false);
        // The owner is told while the board still exists; deleteLater then frees it from the event
        // loop, and a later OnClose stays silent through ClosedTold.
        TellClosed();
        deleteLater();
        return;
    }
    if (UpdateList.empty()) {
        // 6.
        SetRunning(false);
        // Sets Timer1 again, which OpeUpdateExecute stopped. It has to follow SetRunning(false),
        // because AutoCheckClick returns at once while OpeUpdate is disabled.
        AutoCheckClick();
        return;
    }
    // 7. Partners first, then the shallowest folder.
    SortFrameUpdates(UpdateList);
    // The running frame stays in the list and is removed when it comes back as Item. With two
    // frames waiting and none added, the chain makes two starts and a last call that finds the
    // list empty.
    TGridChartFrame* first = UpdateList.front();
    MsgLabel->SetCaption(CFormat("「%s」を更新しています・・・", first->GetTitle().c_str()));
    MsgLabel->adjustSize();
    MsgLabel->move(0, ToolBar1->height() + 1);
    MsgLabel->Show();
    MsgLabel->raise();
    SetRunning(true);
    first->UpdateAsync([this](TObject* s) { GcfUpdateDone(s); }, DockPanel);
}

void TQvBoardForm::SetRunning(bool Running) {
    // 8.
    OpeUpdate->SetEnabled(!Running);
    OpeAbort->SetEnabled(Running);
    OpeClose->SetEnabled(!Running);
}

void TQvBoardForm::GcfRemakeView(TObject* Item) {
    auto* source = dynamic_cast<TGridChartFrame*>(Item);
    if (!source) return;
    for (TQvFloatForm* w : ViewWindows()) {
        TGridChartFrame* f = w->GetGcf();
        if (!f || f == source || !w->isVisible()) continue;
        // Frames already waiting get the source's data from GcfUpdateDone below. Of the others,
        // only those for which SyncData returns true join the chain.
        if (std::find(UpdateList.begin(), UpdateList.end(), f) != UpdateList.end()) continue;
        if (f->SyncData(source)) UpdateList.emplace_back(f);
    }
    GcfUpdateDone(source);
}

void TQvBoardForm::Timer1Timer() { OpeUpdateExecute(); }

void TQvBoardForm::OpeUpdateExecute() {
    // The timer rests during the refresh and is set again at its end, so a refresh longer than the
    // interval isn't overtaken by the next tick.
    Timer1->SetEnabled(false);
    ResetTopRuleFolder();
    UpdateAllGCFrames();
}

void TQvBoardForm::AutoCheckClick() {
    // A click during a refresh changes nothing yet: the end of the chain calls this again and
    // reads the box and the interval then.
    if (!OpeUpdate->Enabled()) return;
    bool ok = false;
    int seconds = ToQString(AutoEdit->Text()).toInt(&ok);
    if (!ok) seconds = 60;
    // Milliseconds: 60 gives 60000. The validator's upper limit, 999999, gives 999999000, which
    // still fits a 32-bit int.
    Timer1->SetInterval(seconds * 1000);
    AutoEdit->SetText(CFormat("%u", static_cast<unsigned>(seconds)));
    Timer1->SetEnabled(AutoCheck->Checked());
}

void TQvBoardForm::OpeAbortExecute() {
    AbortFrameUpdates(UpdateList);
    SetRunning(false);
}

void TQvBoardForm::OpeCloseExecute() { Close(); }

void TQvBoardForm::FormCloseQuery(bool& CanClose) {
    // A refresh running is aborted, and the board stays open.
    if (Refreshing()) {
        // This also clears Refreshing(), so closing again afterwards goes through.
        OpeAbortExecute();
        CanClose = false;
        return;
    }
    CanClose = true;
}

bool TQvBoardForm::SaveWindowSize() {
    if (LayoutList->Count() == 0) LayoutList->Add(AnsiString());
    // The window line stays while it holds the board's size and tag.
    std::unique_ptr<QWidget> read(TCardDlg::ControlFromStr(nullptr, LayoutList->Strings(0)));
    auto* control = dynamic_cast<TControl*>(read.get());
    if (control && read->width() == width() && read->height() == height() && control->Tag == Tag) return false;
    LayoutList->Put(0, TCardDlg::StrFromControl(this, this));
    return true;
}

int TQvBoardForm::SaveColumns() {
    if (!LayoutList) return 0;
    // 1.
    Tag = static_cast<intptr_t>(DockPanel->Color());
    // Tag must be set by now: SaveWindowSize compares it with the saved one and writes it, so that
    // a new panel colour counts as a change.
    int changes = SaveWindowSize() ? 1 : 0;
    // 2.
    int line = 1;
    for (TQvFloatForm* w : ViewWindows()) {
        if (!w->isVisible()) continue;
        while (LayoutList->Count() <= line) LayoutList->Add(AnsiString());
        const AnsiString text = w->ToString();
        if (LayoutList->Strings(line) != text) {
            LayoutList->Put(line, text);
            ++changes;
        }
        ++line;
    }
    // 3.
    const AnsiString dock = DockSave();
    // The dock line follows the views because FormShow restores the docking from the last line.
    // Empty text means nothing is docked, and no line is written.
    if (!dock.IsEmpty()) {
        while (LayoutList->Count() <= line) LayoutList->Add(AnsiString());
        if (LayoutList->Strings(line) != dock) {
            LayoutList->Put(line, dock);
            ++changes;
        }
        ++line;
    }
    // With two visible views and a dock line, line is now 4; a list of 6 loses entries 5 and 4,
    // each counted as a change. Left in place, they would keep the dock line from being last.
    while (LayoutList->Count() > line) {
        LayoutList->Delete(LayoutList->Count() - 1);
        ++changes;
    }
    return changes;
}

AnsiString TQvBoardForm::DockSave() {
    const std::vector<QWidget*> clients = DockTree->Clients();
    if (clients.empty()) return AnsiString();
    // Each window is named after its place among the docked ones, as the reading names them.
    for (size_t k = 0; k < clients.size(); ++k) clients[k]->setObjectName(QString("qv%1").arg(k));
    const std::string stream = DockTree->SaveToStream();
    CQvCipher cipher;
    // The high limit is there to keep the text in one piece: it has to fit one layout line, and
    // DockRestore turns down any character outside the Base64 alphabet, line breaks included.
    cipher.SetLineMax(1000000);
    return "dock|" + cipher.encode_bs64(stream.data(), static_cast<int>(stream.size()));
}

void TQvBoardForm::DockRestore(const AnsiString& Text) {
    const std::string text = Text.str();
    const size_t bar = text.find('|');
    // The last layout line may be something else, such as a view line; the docking made by AddView
    // then stays. For "dock|QUJD" bar is 4 and "QUJD" is decoded, while a bare "dock|" has nothing
    // after the bar and returns.
    if (bar == std::string::npos || text.substr(0, bar) != "dock" || bar + 1 >= text.size()) return;
    const std::string base64 = text.substr(bar + 1);
    // Only Base64 decodes: anything else leaves the default docking.
    if (base64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") != std::string::npos)
        return;
    CQvCipher cipher;
    // The windows must already be docked and named, which is why FormShow calls this after its
    // loop over the lines.
    DockTree->LoadFromStream(cipher.decode_bs64(AnsiString(base64.c_str(), static_cast<int>(base64.size()))).str());
}
