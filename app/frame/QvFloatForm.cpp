// TQvFloatForm: the window of one result view frame, floating or docked.
#include "app/frame/QvFloatForm.h"

#include <QEvent>

#include "app/frame/GridChartFrame.h"
#include "app/tree/TreeGuards.h"
#include "vcl/Application.h"
#include "vcl/Menus.h"
#include "vcl/controls/Bevel.h"

TQvFloatForm::TQvFloatForm(QWidget* Owner) : TForm(Owner) {
    Name = "QvFloatForm";
    SetCaption("QvFloatForm");
    resize(448, 391);
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-11);
    Font().Assign(font);
    SetShowHint(true);
    CloseOnEscape = false;
    OnClose = [this](TObject*, TCloseAction& Action) {
        // The frame goes with the window.
        delete GetGcf();
        Action = caFree;
    };
}

AnsiString TQvFloatForm::KindWord(int Type) {
    static const char* const words[] = {"検索", "集計", "伸縮", "グラフ"};
    return Type >= 0 && Type < 4 ? AnsiString(words[Type]) : AnsiString();
}

void TQvFloatForm::SetControl(TControl* Frame) {
    QWidget* w = Frame->Widget();
    const QSize size = w->size();
    w->setParent(this);
    resize(size);
    Frame->SetAlign(alClient);
    w->setGeometry(0, 0, width(), height());
    w->show();
    if (auto* f = dynamic_cast<TGridChartFrame*>(Frame)) {
        // The panels serve frames lying freely on a surface; here the window is moved and sized.
        f->DragKind = dkDock;
        f->TopPanel->Hide();
        f->BottomPanel->Hide();
        // The window itself is dragged: neither pop-up offers to drag the frame.
        if (f->DragMI) f->DragMI->SetVisible(false);
        if (f->DragMI2) f->DragMI2->SetVisible(false);
        if (f->GetType() == gcfTotal) {
            f->FixColMI->SetVisible(false);
            f->FixRowMI->SetVisible(false);
        }
        SetCaption(KindWord(f->GetType()) + " - " + f->GetTitle());
        SetHint(KindWord(f->GetType()) + " - " + f->GetLongTitle());
    }
}

void TQvFloatForm::FormEndDock(TObject*, TObject*, int, int) {
    if (TGridChartFrame* f = GetGcf())
        SetCaption(KindWord(f->GetType()) + " - " + (Docked() ? f->GetTitle() : f->GetLongTitle()));
}

void TQvFloatForm::UpdateGcfr() {
    CHourGlass hourglass;
    const QObjectList kids = children();
    for (int i = kids.size() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TGridChartFrame*>(kids[i])) f->Update();
}

TGridChartFrame* TQvFloatForm::GetGcf() const {
    for (QObject* o : children())
        if (auto* f = dynamic_cast<TGridChartFrame*>(o)) return f;
    return nullptr;
}

AnsiString TQvFloatForm::ToString() const {
    TGridChartFrame* f = GetGcf();
    return f ? f->ToString() : AnsiString();
}

bool TQvFloatForm::event(QEvent* e) {
    // Hints are off while the window is active.
    if (e->type() == QEvent::ParentChange) FormEndDock(this, nullptr, 0, 0);
    else if (e->type() == QEvent::WindowActivate) SetShowHint(false);
    else if (e->type() == QEvent::WindowDeactivate) SetShowHint(true);
    return TForm::event(e);
}
