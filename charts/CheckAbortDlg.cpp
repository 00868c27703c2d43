// TCheckAbortDlg: starting, aborting and waiting for the shaping worker.
#include "charts/CheckAbortDlg.h"

#include <QTimer>

#include "rtl/ErrorReport.h"
#include "vcl/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"

// Starts a shaping worker, keeps error reports quiet while it runs and holds the window open until
// it ends. StartTh sets the shared state and starts the thread; ThreadDone clears Running and ends
// the modal run. The abort button only sets the worker's stop flag, so the window waits until the
// closure has noticed it. Both closing and destruction call RestoreQuiet, and quietSet_ makes the
// second call do nothing.
TCheckAbortDlg::TCheckAbortDlg(QWidget* owner) : TForm(owner) {
    SetCaption("処理中・・・");
    SetClientWidth(220);
    SetClientHeight(90);
    Label1 = new TLabel(this);
    Label1->SetCaption("処理中・・・");
    Label1->move(20, 16);
    AbortBtn = new TButton(this);
    AbortBtn->SetCaption("中止");
    AbortBtn->SetCancel(true);
    AbortBtn->move(72, 52);
    AbortBtn->OnClick = [this](TObject*) { AbortBtnClick(); };
    OnShow = [this](TObject*) {
        // A window shown after the worker ended goes away at once.
        if (!Running) SetModalResult(mrCancel);
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (Running) {
            canClose = false;
            AbortBtnClick();
            return;
        }
        RestoreQuiet();
    };
    serve_ = new QTimer(this);
    serve_->setInterval(10);
    QObject::connect(serve_, &QTimer::timeout, [] { CheckSynchronize(); });
    CentreOverOwner();
}

TCheckAbortDlg::~TCheckAbortDlg() {
    if (th_) {
        // The worker's closures point at this window, so the thread must have ended before the
        // members go.
        th_->Terminate();
        th_->WaitFor();
        th_.reset();
    }
    RestoreQuiet();
}

void TCheckAbortDlg::RestoreQuiet() {
    if (!quietSet_) return;
    SilentPrintErr = SavedQuiet;
    quietSet_ = false;
}

void TCheckAbortDlg::StartTh(std::function<void(TCheckAbortTh*)> proc) {
    th_ = std::make_unique<TCheckAbortTh>();
    th_->Dialog = this;
    th_->OnTerminate = [this](TThread*) { ThreadDone(); };
    th_->Proc = std::move(proc);
    // The old value is fetched and true stored in one step. This and Running come before Start, so
    // a worker that ends at once finds them set.
    SavedQuiet = SilentPrintErr.exchange(true);
    quietSet_ = true;
    Running = true;
    serve_->start();
    th_->Start();
}

void TCheckAbortDlg::ThreadDone() {
    Running = false;
    serve_->stop();
    if (IsModal()) SetModalResult(mrOk);
}

void TCheckAbortDlg::AbortBtnClick() {
    if (!Running) return;
    Label1->SetCaption("中止中・・・");
    th_->Terminate();
    Application->ProcessMessages();
}

void TCheckAbortDlg::AbortTh() {
    if (!Running || !th_) return;
    th_->Terminate();
    th_->WaitFor();
}

void TCheckAbortDlg::RunShaping(QWidget* owner, std::function<void(TCheckAbortTh*)> proc, bool pump,
                                TCheckAbortDlg** current) {
    auto dlg = std::make_unique<TCheckAbortDlg>(owner);
    if (current) *current = dlg.get();
    dlg->StartTh(std::move(proc));
    if (pump) {
        for (int i = 0; i < 40 && dlg->IsThRunning(); ++i) {
            Application->ProcessMessages();
            CheckSynchronize(10);
        }
        // If the worker's end is served between this test and the showing, OnShow closes the
        // window; if it is served later, ThreadDone does.
        if (dlg->IsThRunning()) dlg->ShowModal();
    }
    dlg->Worker()->WaitFor();
    // The worker's end was announced through a synchronised call; serve it before the window goes.
    CheckSynchronize();
    if (current) *current = nullptr;
}
