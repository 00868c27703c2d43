// The looks routines: colours and fonts handed to bars and panels, and a grid's font.
#include "app/looks/SetLooksDlg.h"

#include <QWidget>
#include <functional>

#include "vcl/controls/Bevel.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {
// The controls whose own widget is a direct child of widget.
std::vector<TControl*> DirectControls(QWidget* widget) {
    std::vector<TControl*> out;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        TControl* c = TControl::FromWidget(w);
        if (c && c->Widget() == w) out.push_back(c);
    }
    return out;
}

// Walks the bars and panels directly inside container (and inside its tab controls and cool bars).
void WalkBars(QWidget* container, const std::function<void(TControl*)>& apply) {
    for (TControl* c : DirectControls(container)) {
        if (auto* tabs = dynamic_cast<TTabControl*>(c)) {
            WalkBars(tabs->Page(), apply);
        } else if (dynamic_cast<TCoolBar*>(c)) {
            apply(c);
            WalkBars(c->Widget(), apply);
        } else if (dynamic_cast<TPanel*>(c) || dynamic_cast<TToolBar*>(c) || dynamic_cast<TStatusBar*>(c)) {
            apply(c);
        }
    }
}
}  // namespace

void TSetLooksDlg::SetColorHir(TControl* container, TColor color) {
    WalkBars(container->Widget(), [color](TControl* c) { c->SetColor(color); });
}

void TSetLooksDlg::SetFontHir(TControl* container, const TFont& font) {
    WalkBars(container->Widget(), [&font](TControl* c) { c->Font().Assign(font); });
}

void TSetLooksDlg::SetGridFont(TStringGridEx* grid, const TFont& font) {
    grid->Font().Assign(font);
    TGridColumns* columns = grid->GridColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        columns->Items(i)->Font().Assign(font);
        columns->Items(i)->FixCellFont().Assign(font);
    }
    grid->Canvas().Font().Assign(font);
    int h = grid->Canvas().TextHeight("A");
    grid->SetDefaultRowHeight(h < 14 ? h + 4 : h + 6);
}
