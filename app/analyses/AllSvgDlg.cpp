// TAllSvgDlg: the class tables of every kind and comparison at once.
#include "app/analyses/AllSvgDlg.h"

#include "app/analyses/SvgFrame.h"
#include "rtl/CFormat.h"
#include "summary/SummaryMod.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "views/StringGridEx.h"

// Shows up to twelve class tables of one summary in two columns inside a scroll box. The
// constructor makes just the table of slot 0, which serves both as the first table and as the
// pattern for the others. SetGrids copies its layout into the further slots, fills each table from
// the summary's outline and then stacks them by their heights. Clear has to run before SetGrids
// can build tables for other arguments.
TAllSvgDlg::TAllSvgDlg(QWidget* owner) : TForm(owner) {
    SetCaption("変化の集計表一覧");
    SetClientWidth(620);
    SetClientHeight(560);
    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetBounds(0, 0, 620, 520);
    ScrollBox1->SetAnchors({akLeft, akTop, akRight, akBottom});
    const char* captions[] = {"前回値に対する増減", "平均値に対する増減", "先頭の値に対する増減", "増減の開始値との比率"};
    for (int i = 0; i < 4; ++i) {
        Captions[i] = new TLabel(ScrollBox1->Content());
        Captions[i]->SetCaption(captions[i]);
        Captions[i]->SetBounds(i % 2 ? 310 : 8, 4, 200, 18);
        Captions[i]->SetVisible(i < 2);
    }
    Slots[0] = new TSvgFrame(ScrollBox1->Content());
    Slots[0]->Name = "SvgFrame";
    Slots[0]->SetBounds(4, 24, 300, 300);
    Button1 = new TButton(this);
    Button1->SetCaption("閉じる");
    Button1->SetDefault(true);
    Button1->SetCancel(true);
    Button1->ModalResult = mrOk;
    Button1->SetBounds(272, 528, 75, 25);
    Button1->SetAnchors({akBottom});
    OnResize = [this](TObject*) { Button1->SetLeft((width() - Button1->Width()) / 2); };
}

bool TAllSvgDlg::SetGrids(CSummaryMod* sum, int upper, int lower, int step, int threshold, int view, int column,
                          int mode, int rule) {
    // Slot 1 marks a finished build: a second call keeps the present tables, whatever its
    // arguments are.
    if (Slots[1]) return true;
    TSvgFrame* model = Slots[0];
    for (int h = 1; h < 12; ++h) {
        // Mode 1 has two comparisons instead of four, so slots 6 to 11 stay null and the later
        // loops must test for that.
        if (mode == 1 && h >= 6) continue;
        auto* frame = new TSvgFrame(model->parentWidget());
        frame->Name = model->Name + CFormat("%i", h);
        frame->Grid->SetColCount(model->Grid->ColCount());
        for (int c = 0; c < model->Grid->ColCount(); ++c) frame->Grid->SetColWidths(c, model->Grid->ColWidths(c));
        frame->Grid->SetDefaultRowHeight(model->Grid->DefaultRowHeight());
        frame->SetBounds(model->Left() + (h % 2 ? model->Width() + 2 : 0), model->Top() + (h / 2) * model->Height(),
                         model->Width(), model->Height());
        frame->IncColor = model->IncColor;
        frame->DecColor = model->DecColor;
        frame->SetGridProp(model->Grid);
        // Qt keeps a child hidden when it is added to a parent already on screen, hence the
        // explicit show.
        frame->show();
        Slots[h] = frame;
    }
    int lowerCaptionTop = 0;
    for (int h = 0; h < 12; ++h) {
        TSvgFrame* frame = Slots[h];
        if (!frame) continue;
        int kind = h / 2, comparison = h % 2;
        // In mode 0 the lower six slots repeat kinds 0 to 2 for comparisons 2 and 3: slot 9 gives
        // kind 9 / 2 - 3 = 1 and comparison 1 + 2 = 3.
        if (mode == 0 && h >= 6) {
            kind = h / 2 - 3;
            comparison = h % 2 + 2;
        }
        if (mode == 0 && h == 6) {
            lowerCaptionTop = Slots[4] ? Slots[4]->Top() + Slots[4]->Height() + 16 : frame->Top() + 16;
            Captions[2]->SetTop(lowerCaptionTop);
            Captions[3]->SetTop(lowerCaptionTop);
        }
        // Zeroed anew for each table, so no figures carry over from the one before.
        double classes[100] = {};
        double status[3] = {};
        if (sum->GetOutline(upper, lower, step, threshold, view, column, kind, mode, rule, comparison, classes, status,
                            nullptr) >= 0) {
            frame->SetGridCells(upper, lower, step, threshold, kind, mode, classes, status);
            frame->AdjustGridSize();
        }
        // Slots run upwards, so the table above (h - 2, same column) already has its final place
        // and height. Slots 6 and 7 start below the lower captions, which the step for slot 6 has
        // just moved.
        if (mode == 0 && (h == 6 || h == 7))
            frame->SetTop(Captions[2]->Top() + Captions[2]->Height() + 4);
        else if (h >= 2 && Slots[h - 2])
            frame->SetTop(Slots[h - 2]->Top() + Slots[h - 2]->Height() + 2);
    }
    Captions[0]->SetLeft(model->Left() + (model->Width() - Captions[0]->Width()) / 2);
    Captions[1]->SetLeft(model->Left() + model->Width() + 2 + (model->Width() - Captions[1]->Width()) / 2);
    Captions[2]->SetVisible(mode == 0);
    Captions[3]->SetVisible(mode == 0);
    Captions[2]->SetLeft(Captions[0]->Left());
    Captions[3]->SetLeft(Captions[1]->Left());
    int bottom = 0;
    for (TSvgFrame* f : Slots)
        if (f) bottom = std::max(bottom, f->Top() + f->Height());
    ScrollBox1->Content()->setMinimumHeight(bottom + 8);
    return true;
}

void TAllSvgDlg::Clear() {
    for (int h = 1; h < 12; ++h) {
        // Slot 0 survives as the pattern. The null pointers let SetGrids build again.
        delete Slots[h];
        Slots[h] = nullptr;
    }
}
