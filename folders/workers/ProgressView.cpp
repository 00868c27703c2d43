// The progress dialog's model base: the window made by the GUI's factory, or the windowless wait.
#include "folders/workers/ProgressView.h"

#include "folders/workers/WorkerFlags.h"
#include "rtl/Thread.h"

namespace {
std::atomic<ProgressViewFactory> g_factory{nullptr};
}  // namespace

// Affects only dialogs constructed afterwards, since the constructor alone reads the factory.
void SetProgressViewFactory(ProgressViewFactory factory) { g_factory = factory; }

CProgressDialog::CProgressDialog(TProgressKind kind) {
    ProgressViewFactory factory = g_factory;
    if (factory && !CommandMode) view_.reset(factory(kind, this));
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::ShowModal() {
    if (view_) {
        view_->ShowModal();
        return;
    }
    // Both flags are set before FormShow, so that a Close called from within it takes effect and
    // the loop below ends at once.
    quietShown_ = true;
    quietClosed_ = false;
    FormShow();
    while (!quietClosed_) CheckSynchronize(50);
    quietShown_ = false;
}

void CProgressDialog::Close() {
    if (view_) {
        // A window asks FormCloseQuery in its own loop; without one the question is put here, and
        // a refusal leaves ShowModal running.
        view_->Close();
    } else if (quietShown_ && FormCloseQuery()) {
        quietClosed_ = true;
    }
}

bool CProgressDialog::Visible() const { return view_ ? view_->Visible() : quietShown_; }

void CProgressDialog::ProcessMessages() {
    if (view_)
        view_->ProcessMessages();
    else
        CheckSynchronize();
}

void CProgressDialog::SetText(TProgressItem item, const UnicodeString& text) {
    // Without a window the text is dropped.
    if (view_) view_->SetText(item, text);
}
