// TChartEditDlg's 色, フォント, 線分 and コピペ pages: the colour lists drawn row by row with the dark
// test, edited in the colour and gradient windows and by dragging colours between lists (scrolling a list
// while a colour is held at its edge), the fonts and lines of the current chart copied to the other charts,
// and copying and pasting groups of the style text.
#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include "charts/CedDragObject.h"
#include "charts/ChartAppearance.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartLooksApply.h"
#include "charts/EditGradDlg.h"
#include "charts/QvChart.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "vcl/Application.h"
#include "vcl/Clipboard.h"
#include "vcl/Dialogs.h"
#include "vcl/QtText.h"
#include "vcl/Timer.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/UpDown.h"

// Fills the dialog's colour, font, line and copy-paste pages and carries their edits to the
// charts. An edit lands either in Looks, the settings the charts share, or in a font, pen or
// gradient of CurChart; the first reaches the charts through ChartLooksApply's functions, the
// second is copied from CurChart by ChartSync. Controls are filled with Busy set, which makes the
// font and line handlers ignore the changes this causes. BuildColorPages has to run first, since
// it creates the controls the other methods use.
std::function<bool(QWidget*, TColor&)> TChartEditDlg::PickColor = [](QWidget* owner, TColor& color) {
    TColorDialog dialog(owner);
    dialog.Color = color;
    dialog.FullOpen = true;
    // On Cancel color keeps the caller's value, and false tells the caller to store nothing.
    if (!dialog.Execute()) return false;
    color = dialog.Color;
    return true;
};

namespace {

// Draws a colour list's rows: the row's colour, its text 2 pixels in, cream on dark colours; a selected
// row in the highlight colours.
class TColorRowDelegate : public QStyledItemDelegate {
public:
    // Colours and texts are asked for at each paint instead of being kept in the items, so
    // repainting the viewport is enough to show a changed colour.
    TColorRowDelegate(QObject* parent, std::function<TColor(int)> color, std::function<AnsiString(int)> text)
        : QStyledItemDelegate(parent), color_(std::move(color)), text_(std::move(text)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const int row = index.row();
        const TColor c = color_(row);
        QColor fill = ToQColor(c), ink = o.palette.color(QPalette::Text);
        // Selection goes before the dark test: a selected row shows neither its own colour nor
        // cream text.
        if (o.state & QStyle::State_Selected) {
            fill = o.palette.color(QPalette::Highlight);
            ink = o.palette.color(QPalette::HighlightedText);
        } else if (ChartAppearance::IsDark(c)) {
            ink = ToQColor(clCream);
        }
        p->fillRect(o.rect, fill);
        p->setPen(ink);
        p->setFont(o.font);
        p->drawText(o.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQString(text_(row)));
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Rows are 18 pixels high whatever the font, and Timer1Timer relies on equal heights when
        // it works out the visible rows from row 0.
        return QSize(QStyledItemDelegate::sizeHint(o, i).width(), 18);
    }

private:
    std::function<TColor(int)> color_;
    std::function<AnsiString(int)> text_;
};

TListBox* List(QWidget* parent, const char* caption, int x, int y, int w, int h) {
    TLabel* l = new TLabel(parent);
    l->SetCaption(caption);
    l->move(x, y);
    TListBox* b = new TListBox(parent);
    b->setGeometry(x, y + 18, w, h);
    return b;
}

// A list under a caption that breaks into lines within the list's width; the lists of one row share the
// caption height (head) and end where a list under a one-line caption would.
TListBox* WrappedList(QWidget* parent, const char* caption, int x, int y, int w, int h, int head) {
    TLabel* l = new TLabel(parent);
    l->SetAutoSize(false);
    l->SetCaption(caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    l->setGeometry(x, y, w, head);
    TListBox* b = new TListBox(parent);
    // The bottom edge stays at y + h + 18 for any head. With y 4, h 260 and head 32 the list
    // starts at 38 and is 244 high, ending at 282, just as List's would (22 + 260).
    b->setGeometry(x, y + head + 2, w, h + 16 - head);
    return b;
}

// The height a caption takes broken into lines of at most width.
int CaptionHeight(const QWidget* parent, const char* caption, int width) {
    const QFontMetrics fm(parent->font());
    // The 1000 is only room to grow into; the result is the height the wrapped text really takes.
    return fm.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, ToQString(AnsiString(caption))).height();
}

void Redraw(TChart* chart) {
    // A chart that is not a widget is passed over, as there is nothing on screen to repaint.
    if (auto* w = dynamic_cast<QWidget*>(chart)) w->update();
}

}  // namespace

// The box's Tag, set in BuildColorPages, is the index of its colour list; the clamp keeps the
// index within 0 to 4.
CColorList* TChartEditDlg::ListOf(TListBox* box) { return &Looks.ColorLists[std::clamp(int(box->Tag), 0, 4)]; }

// Creates the sheets on PageControl1 and connects their controls. The local helpers such as
// fontChanged and penChanged decide, by the address of the edited object, whether Looks or
// CurChart was changed, and so which way the edit travels to the other charts.
void TChartEditDlg::BuildColorPages() {
    // 色.
    ColorSheet = new TTabSheet(PageControl1, "色");
    const char* names[] = {"基本", "グラフ", "折線・平均線", "折線点・回帰線"};
    TListBox** boxes[] = {&ListBox1, &ListBox2, &ListBox3, &ListBox4};
    // The captions longer than their narrow lists break into lines rather than run into the next one.
    int head = 16;
    // The tallest wrapped caption, but at least 16 pixels, sets the height for the whole row, so
    // the lists start at the same level.
    for (const char* name : names) head = std::max(head, CaptionHeight(ColorSheet, name, 58));
    for (int k = 0; k < 4; ++k) {
        TListBox* b = *boxes[k] = WrappedList(ColorSheet, names[k], 8 + k * 64, 4, 58, 260, head);
        b->Tag = k;
        // The 40 rows are fixed and do not depend on how many colours the list holds; code that
        // writes a colour therefore folds the row number into the list's count.
        for (int i = 0; i < 40; ++i) b->AddItem("");
        b->setItemDelegate(new TColorRowDelegate(
            b, [this, b](int row) { return ListOf(b)->At(row); }, [](int row) { return CFormat("%i", row + 1); }));
    }
    ListBox5 = WrappedList(ColorSheet, "外観", 268, 4, 160, 260, head);
    ListBox5->Tag = 4;
    for (const char* c : ChartAppearance::ItemCaptions) ListBox5->AddItem(c);
    ListBox5->setItemDelegate(new TColorRowDelegate(
        ListBox5,
        [this](int item) {
            // Painting has a side effect: the colour read from the current chart is stored in
            // Looks.ColorLists[4]. Dragging out of ListBox5 and opening the colour window take the
            // colour from there, so dropping this write would hand them an outdated one.
            const TColor c = CurChart ? ChartAppearance::ItemColor(*CurChart, Looks, item) : 0;
            if (item < Looks.ColorLists[4].Count()) Looks.ColorLists[4].Items[item] = c;
            return c;
        },
        [](int item) { return AnsiString(ChartAppearance::ItemCaptions[item]); }));
    Timer1 = new TTimer();
    // The timer runs only while a colour is held at a list's edge: OnDragOver starts it and
    // Timer1Timer starts it again after each scrolled row.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
    for (TListBox* b : {ListBox1, ListBox2, ListBox3, ListBox4, ListBox5}) {
        b->OnDblClick = [this, b](TObject*) {
            if (b == ListBox5) ListBox5DblClick();
            else ListBox1DblClick(b);
        };
        // The right button: "詳細設定" on the row under the pointer ("基本" has no menu).
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, [this, b](const QPoint& at) {
            if (b == ListBox1) return;
            const int row = b->indexAt(at).row();
            // A click below the last row leaves the selection alone, so the menu then acts on the
            // row selected before; with no selection there is no menu.
            if (row >= 0) b->SetItemIndex(row);
            if (b->ItemIndex() < 0) return;
            QMenu menu(b);
            QAction* detail = menu.addAction(ToQString(AnsiString("詳細設定")));
            // A menu closed without a choice returns null, which differs from detail and ends here
            // too.
            if (menu.exec(b->viewport()->mapToGlobal(at)) != detail) return;
            if (b == ListBox5) ListBox5DblClick();
            else ListBox1DblClick(b);
        });
        b->DragMode = dmAutomatic;
        // The press point is kept because OnStartDrag gets no position, while the drag object
        // needs the point where the colour was picked up.
        b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { dragPress_ = QPoint(x, y); };
        b->OnStartDrag = [this, b](TObject*, TDragObject*& object) {
            auto* drag = new TCedDragObject();
            drag->SetListBox(b, dragPress_.x(), dragPress_.y());
            // Once the drag has ended, the timer must not reach the drag object any more, so the
            // pointer to it is cleared along with stopping the timer.
            drag->OnEnd = [this] {
                Timer1->SetEnabled(false);
                DragScrollObject = nullptr;
            };
            object = drag;
        };
        b->OnDragOver = [this, b](TObject*, TObject* source, int, int y, TDragState, bool& accept) {
            // Each move stops the timer, so scrolling begins only after the pointer has rested at
            // the edge for the full interval.
            Timer1->SetEnabled(false);
            auto* drag = dynamic_cast<TCedDragObject*>(source);
            // The basic colours can be dragged out of ListBox1, but nothing can be dropped on it.
            accept = drag && b != ListBox1;
            // The edge zones are y up to 7 at the top and the last pixels at the bottom: in a
            // viewport 240 high, y from 231 on.
            if (accept && (y <= 7 || y > b->viewport()->height() - 10)) {
                // Timer1Timer compares this position with the pointer's and scrolls only if they
                // are equal.
                DragScrollCursor = QCursor::pos();
                DragScrollList = b;
                DragScrollY = y;
                DragScrollObject = drag;
                // The first wait is half a second; it is set anew here because Timer1Timer
                // shortens the interval while it scrolls.
                Timer1->SetInterval(500);
                Timer1->SetEnabled(true);
            }
        };
        b->OnDragDrop = [this, b](TObject*, TObject* source, int x, int y) {
            auto* drag = dynamic_cast<TCedDragObject*>(source);
            // DropColor itself refuses a negative index or row, so the position needs no check
            // here.
            if (drag) DropColor(drag->SourceList, drag->DragIndex, b, b->ItemAtPos(x, y));
        };
        b->OnEndDrag = [this](TObject*, TObject*, int, int) { Timer1->SetEnabled(false); };
    }

    // フォント.
    FontSheet = new TTabSheet(PageControl1, "フォント");
    ListBox6 = List(FontSheet, "", 8, 4, 140, 220);
    for (const char* c : ChartAppearance::FontCaptions) ListBox6->AddItem(c);
    ColorBox1 = new TColorBox(FontSheet);
    ColorBox1->setGeometry(160, 22, 200, 24);
    ComboBox1 = new TComboBox(FontSheet);
    ComboBox1->setGeometry(160, 52, 200, 24);
    ComboBox1->setEditable(false);
    for (const AnsiString& name : Screen->Fonts()) ComboBox1->AddItem(name);
    Edit13 = new TUpDown(FontSheet);
    Edit13->setGeometry(160, 82, 70, 22);
    Edit13->SetRange(1, 99);
    Button2 = new TButton(FontSheet);
    Button2->setGeometry(160, 112, 80, 26);
    Button2->SetCaption("詳細");
    QObject::connect(ListBox6, &QListWidget::currentRowChanged, [this] { ListBox6Click(); });
    // LabelFont belongs to Looks and is applied to each chart as marks; any other font is part of
    // CurChart, and ChartSync copies it from there.
    auto fontChanged = [this](TFontTextValues* f) {
        if (f == &Looks.LabelFont) {
            for (TChart* c : Charts) {
                // With nothing selected in KindBox the index is -1, which counts as kind 0.
                ChartLooksApply::Marks(Looks, std::max(0, KindBox->ItemIndex()), *c);
                Redraw(c);
            }
        } else {
            ChartSync(f);
        }
        if (CurChart) Redraw(CurChart);
        if (OnChanged) OnChanged(this);
    };
    // Gives null while Busy is set, so ShowFontItem can fill the controls without their handlers
    // writing the values back and reporting a change.
    auto selectedFont = [this]() -> TFontTextValues* {
        return CurChart && !Busy ? ChartAppearance::FontItem(*CurChart, Looks, ListBox6->ItemIndex()) : nullptr;
    };
    // The handlers capture by copy because they run long after selectedFont and fontChanged have
    // gone out of scope.
    ColorBox1->OnChange = [=](TObject*) {
        if (TFontTextValues* f = selectedFont()) {
            f->Color = ColorBox1->Selected();
            fontChanged(f);
        }
    };
    ComboBox1->OnChange = [=](TObject*) {
        if (TFontTextValues* f = selectedFont()) {
            f->Name = ComboBox1->Text();
            // A face chosen by name brings no charset with it, so the old face's is replaced by 1,
            // the value the font window's handler also stores for a charset of 0.
            f->Charset = 1;
            fontChanged(f);
        }
    };
    QObject::connect(Edit13, &QSpinBox::valueChanged, [=] {
        if (TFontTextValues* f = selectedFont()) {
            f->Size = Edit13->Position();
            fontChanged(f);
        }
    });
    Button2->OnClick = [=](TObject*) {
        TFontTextValues* f = selectedFont();
        if (!f) return;
        TFontDialog dialog(this);
        TFont& font = dialog.Font();
        font.SetName(f->Name);
        font.SetSize(f->Size);
        font.SetColor(f->Color);
        TFontStyles st;
        // Style packs the four styles into bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Bold
        // and underlined is 5; the same bits are put together again after the window closes.
        if (f->Style & 1) st << fsBold;
        if (f->Style & 2) st << fsItalic;
        if (f->Style & 4) st << fsUnderline;
        if (f->Style & 8) st << fsStrikeOut;
        font.SetStyle(st);
        // Up to here only the window's own font was changed, so Cancel leaves the chart's font as
        // it was.
        if (!dialog.Execute()) return;
        f->Name = font.Name();
        f->Size = font.Size();
        f->Charset = font.Charset() == 0 ? 1 : font.Charset();
        const TFontStyles s = font.Style();
        f->Style = (s.Contains(fsBold) ? 1 : 0) | (s.Contains(fsItalic) ? 2 : 0) | (s.Contains(fsUnderline) ? 4 : 0) |
                   (s.Contains(fsStrikeOut) ? 8 : 0);
        // This must come before fontChanged: ListBox6Click may replace a face the system lacks,
        // and the other charts have to receive the final one. It works under Busy, so the refilled
        // controls cause no further edits.
        ListBox6Click();
        fontChanged(f);
    };

    // 線分.
    PenSheet = new TTabSheet(PageControl1, "線分");
    ListBox8 = List(PenSheet, "", 8, 4, 140, 220);
    for (const char* c : ChartAppearance::PenCaptions) ListBox8->AddItem(c);
    ColorBox2 = new TColorBox(PenSheet);
    ColorBox2->setGeometry(160, 22, 200, 24);
    ComboBox2 = new TComboBox(PenSheet);
    ComboBox2->setGeometry(160, 52, 200, 24);
    ComboBox2->setEditable(false);
    for (const char* c : {"実線", "破線", "点線", "一点鎖線", "二点鎖線"}) ComboBox2->AddItem(c);
    Edit26 = new TUpDown(PenSheet);
    Edit26->setGeometry(160, 82, 70, 22);
    Edit26->SetRange(1, 99);
    CheckBox26 = new TCheckBox(PenSheet);
    CheckBox26->setGeometry(160, 112, 150, 20);
    CheckBox26->SetCaption("線分を表示");
    QObject::connect(ListBox8, &QListWidget::currentRowChanged, [this] { ListBox8Click(); });
    // Null while Busy is set, for the same reason as selectedFont: ListBox8Click fills these
    // controls from the pen.
    auto selectedPen = [this]() -> TChartPen* {
        return CurChart && !Busy ? ChartAppearance::PenItem(*CurChart, Looks, ListBox8->ItemIndex()) : nullptr;
    };
    // OutlinePen lives in Looks and is applied to each chart as outlines; any other pen is a part
    // of CurChart and goes through ChartSync.
    auto penChanged = [this](TChartPen* p) {
        if (p == &Looks.OutlinePen) {
            for (TChart* c : Charts) {
                ChartLooksApply::Outlines(Looks, *c);
                Redraw(c);
            }
        } else {
            ChartSync(p);
        }
        if (CurChart) Redraw(CurChart);
        if (OnChanged) OnChanged(this);
    };
    ColorBox2->OnChange = [=](TObject*) {
        if (TChartPen* p = selectedPen()) {
            p->Color = ColorBox2->Selected();
            penChanged(p);
        }
    };
    ComboBox2->OnChange = [=](TObject*) {
        if (TChartPen* p = selectedPen()) {
            // The position in the box is the style number, from 0 for 実線 to 4 for 二点鎖線; no
            // selection counts as 0.
            p->Style = std::max(0, ComboBox2->ItemIndex());
            penChanged(p);
        }
    };
    QObject::connect(Edit26, &QSpinBox::valueChanged, [=] {
        if (TChartPen* p = selectedPen()) {
            p->Width = Edit26->Position();
            penChanged(p);
        }
    });
    // Qt emits clicked for the user's action and not for setChecked, so showing another pen's
    // visibility does not count as an edit.
    QObject::connect(CheckBox26, &QCheckBox::clicked, [=] {
        if (TChartPen* p = selectedPen()) {
            p->Visible = CheckBox26->Checked();
            penChanged(p);
        }
    });

    // コピペ.
    CopySheet = new TTabSheet(PageControl1, "コピペ");
    Button3 = new TButton(CopySheet);
    Button3->setGeometry(8, 8, 110, 26);
    Button3->SetCaption("設定のコピー");
    Button3->OnClick = [this](TObject*) { Button3Click(); };
    Button4 = new TButton(CopySheet);
    Button4->setGeometry(126, 8, 110, 26);
    Button4->SetCaption("設定の貼り付け");
    Button4->OnClick = [this](TObject*) { Button4Click(); };
    TLabel* l = new TLabel(CopySheet);
    l->SetCaption("設定パラメータ");
    l->move(8, 42);
    Memo2 = new TMemo(CopySheet);
    Memo2->setGeometry(8, 60, 250, 200);
    // Read-only because CheckBox24aClick reads the pasted settings from this memo each time a
    // group is ticked.
    Memo2->setReadOnly(true);
    TLabel* g = new TLabel(CopySheet);
    g->SetCaption("変更箇所");
    g->move(270, 42);
    const char* groups[] = {"グラフの色", "折線の色", "折線点の色", "外観の色", "フォント", "線分", "その他"};
    TCheckBox** checks[] = {&CheckBox24a, &CheckBox24b, &CheckBox24c, &CheckBox24d, &CheckBox24e, &CheckBox24f, &CheckBox24g};
    for (int k = 0; k < 7; ++k) {
        TCheckBox* c = *checks[k] = new TCheckBox(CopySheet);
        c->setGeometry(270, 60 + k * 24, 160, 20);
        c->SetCaption(groups[k]);
        QObject::connect(c, &QCheckBox::clicked, [this, c] { CheckBox24aClick(c); });
    }
}

// ---- Colours

void TChartEditDlg::ChangeChartColor_a(TChart* chart) {
    if (!chart) return;
    ChartLooksApply::ChangeChartColor(Looks, std::max(0, KindBox->ItemIndex()), *chart);
    Redraw(chart);
}

// Applies the colour lists in Looks to the charts again after any of them has changed; OnChanged
// is called once at the end, not per chart.
void TChartEditDlg::ChangeChartColor() {
    for (TChart* chart : Charts) ChangeChartColor_a(chart);
    if (OnChanged) OnChanged(this);
}

// Copies one part of CurChart, named by its address, to the other charts. Callers keep
// Looks.LabelFont and Looks.OutlinePen away from here, as those are not parts of a chart.
void TChartEditDlg::ChartSync(const void* object) {
    if (!CurChart) return;
    for (int i = int(Charts.size()) - 1; i >= 0; --i) {
        // CurChart is the source of the copy and is left out; callers redraw it themselves.
        if (Charts[i] == CurChart) continue;
        ChartLooksApply::ChartSync(*CurChart, *Charts[i], object);
        Redraw(Charts[i]);
    }
}

// Called by the gradient window through the callback given in ListBox5DblClick, so the charts
// follow the edit. OnChanged is left to the SetListBox5ItemColor call that comes after.
void TChartEditDlg::GradientChange(TChartGradient* gradient) {
    ChartSync(gradient);
    if (CurChart) Redraw(CurChart);
}

void TChartEditDlg::SetListBox5ItemColor(int item, TColor color) {
    if (!CurChart) return;
    // SetItemColor answers in two ways: refresh asks for the marks or outlines to be applied from
    // Looks, and the returned object, if not null, is a part of CurChart to copy to the others.
    // Starting from rfNone keeps the loop below idle unless something is asked for.
    ChartAppearance::TRefresh refresh = ChartAppearance::rfNone;
    const void* object = ChartAppearance::SetItemColor(*CurChart, Looks, item, color, refresh);
    for (TChart* chart : Charts) {
        if (refresh == ChartAppearance::rfMarks) ChartLooksApply::Marks(Looks, std::max(0, KindBox->ItemIndex()), *chart);
        if (refresh == ChartAppearance::rfOutlines) ChartLooksApply::Outlines(Looks, *chart);
    }
    if (object) ChartSync(object);
    Redraw(CurChart);
    ListBox5->viewport()->update();
    if (OnChanged) OnChanged(this);
}

// Serves the first four lists, from a double click as well as from the menu; ListBox1 answers with
// a message only.
void TChartEditDlg::ListBox1DblClick(TListBox* box) {
    if (box == ListBox1) {
        QvMessageBox("基本の色は変えられません。", "色の編集", MB_OK);
        return;
    }
    const int row = box->ItemIndex();
    CColorList* list = ListOf(box);
    // An empty list has to stop here, since the row is divided by the count below.
    if (row < 0 || list->Count() == 0) return;
    TColor color = list->At(row);
    if (!PickColor || !PickColor(this, color)) return;
    // The rows can outnumber the colours: with 10 colours, row 23 changes colour 3.
    list->Items[row % list->Count()] = color;
    box->viewport()->update();
    ChangeChartColor();
}

void TChartEditDlg::ListBox5DblClick() {
    const int item = ListBox5->ItemIndex();
    if (!CurChart || item < 0) return;
    // An item drawn with a gradient opens the gradient window in place of the colour window.
    if (TChartGradient* gradient = ChartAppearance::ItemGradient(*CurChart, item)) {
        TEditGradDlg::Exec(this, CurChart, gradient, [this](TChartGradient* g) { GradientChange(g); });
        // The start colour then stands for the gradient as the item's colour and takes the same
        // way as a picked one, which also repaints the list and calls OnChanged.
        SetListBox5ItemColor(item, gradient->StartColor);
        return;
    }
    // The colour the row's painter last stored for this item.
    TColor color = Looks.ColorLists[4].At(item);
    if (PickColor && PickColor(this, color)) SetListBox5ItemColor(item, color);
    ListBox5->viewport()->update();
}

// Puts a dragged colour into the target's row. A missing list, a point on no row and ListBox1 as
// target are ignored.
void TChartEditDlg::DropColor(TListBox* source, int index, TListBox* target, int row) {
    if (!source || !target || target == ListBox1 || index < 0 || row < 0) return;
    // Copied before anything is written, so a drop within the same list works as well.
    const TColor color = ListOf(source)->At(index);
    if (target == ListBox5) {
        SetListBox5ItemColor(row, color);
        return;
    }
    CColorList* list = ListOf(target);
    if (list->Count() == 0) return;
    // Folded like in ListBox1DblClick: row 10 of a list with 8 colours changes colour 2.
    list->Items[row % list->Count()] = color;
    target->viewport()->update();
    ChangeChartColor();
}

// Scrolls the list under the held colour by one row and starts the timer again. Any return before
// that ends the scrolling until the next OnDragOver at an edge.
void TChartEditDlg::Timer1Timer() {
    Timer1->SetEnabled(false);
    TListBox* box = DragScrollList;
    if (!DragScrollObject || !box || !DragManager::IsDragging(DragScrollObject->SourceList)) return;
    if (QCursor::pos() != DragScrollCursor) return;
    const int top = std::max(0, box->indexAt(QPoint(1, 1)).row());
    // The limit of 8 matches OnDragOver's top zone of y up to 7; any other stored y comes from the
    // bottom zone.
    const int newTop = DragScrollY < 8 ? top - 1 : top + 1;
    const int rowHeight = std::max(1, box->sizeHintForRow(0));
    // Stops when the last row is in view. With 40 rows of 18 pixels in a viewport 252 high, 14
    // fit: a new top of 26 passes (40 against 40), 27 does not (40 against 41).
    if (newTop < 0 || box->Count() < box->viewport()->height() / rowHeight + newTop) return;
    // Hidden only after the last early return, so that every hide is matched by the show at the
    // end.
    DragScrollObject->HideDragImage();
    box->scrollToItem(box->item(newTop), QAbstractItemView::PositionAtTop);
    const int interval = Timer1->Interval();
    // Scrolling speeds up while the colour is held: the interval goes from 500 to 250, 200 and 150
    // milliseconds and stays there.
    Timer1->SetInterval(interval > 250 ? 250 : interval > 150 ? interval - 50 : interval);
    Timer1->SetEnabled(true);
    DragScrollObject->ShowDragImage();
}

void TChartEditDlg::RefreshColorLists() {
    for (TListBox* b : {ListBox1, ListBox2, ListBox3, ListBox4, ListBox5}) b->viewport()->update();
}

// Takes the shared label font and outline pen from the current chart, then shows them. Looks has
// to be filled before FillUnsetFonts, which completes LabelFont too, and the controls come last so
// that they show the completed values.
void TChartEditDlg::SetupChartColors() {
    if (CurChart) {
        // The first series stands for the whole chart; without a series the label font in Looks
        // stays as it is.
        if (CurChart->SeriesCount() > 0) Looks.LabelFont = CurChart->Series(0)->MarksFont;
        if (const TChartPen* pen = ChartLooksApply::GetOutlinePen(*CurChart)) Looks.OutlinePen = *pen;
        FillUnsetFonts(CurChart);
    }
    RefreshColorLists();
    // False, because merely showing a chart must not replace a font the system lacks; that is left
    // to a selection by the user.
    ShowFontItem(false);
    ListBox8Click();
}

// ---- Fonts and lines

void TChartEditDlg::FillUnsetFonts(TChart* chart) {
    if (!chart) return;
    // The painter draws a font without face or size in the canvas font it starts with: a chart control's
    // own font, the platform's default font for any other chart.
    TFont base;
    if (auto* qv = dynamic_cast<TQvChart*>(chart)) base.Assign(qv->Font());
    // LabelFont is passed along for the current chart alone, since it was read from that chart.
    ChartAppearance::FillUnsetFonts(*chart, chart == CurChart ? &Looks.LabelFont : nullptr, base.Name(), base.Size());
}

void TChartEditDlg::ListBox6Click() { ShowFontItem(true); }

// Shows the selected font in the controls. With select set it may also change the font's face, so
// it is not a pure display step.
void TChartEditDlg::ShowFontItem(bool select) {
    TFontTextValues* f = CurChart ? ChartAppearance::FontItem(*CurChart, Looks, ListBox6->ItemIndex()) : nullptr;
    Button2->setEnabled(f != nullptr);
    if (!f) return;
    // The former value is put back at the end instead of false, so a caller that has already set
    // Busy keeps it set.
    const bool busy = Busy;
    Busy = true;
    // Selected by the user, a font the system lacks takes the data label font's face.
    if (select && ComboBox1->findText(ToQString(f->Name)) < 0) f->Name = Looks.LabelFont.Name;
    ColorBox1->SetSelected(f->Color);
    // A face the box does not list gives -1, which leaves the box without a selection.
    ComboBox1->SetItemIndex(ComboBox1->findText(ToQString(f->Name)));
    Edit13->SetPosition(f->Size);
    Busy = busy;
}

// Shows the selected pen in the controls, under Busy so that selectedPen gives null and nothing is
// written back.
void TChartEditDlg::ListBox8Click() {
    TChartPen* p = CurChart ? ChartAppearance::PenItem(*CurChart, Looks, ListBox8->ItemIndex()) : nullptr;
    if (!p) return;
    const bool busy = Busy;
    Busy = true;
    ColorBox2->SetSelected(p->Color);
    // A style outside 1 to 4 is shown as 実線; the pen itself keeps its number.
    ComboBox2->SetItemIndex(p->Style >= 1 && p->Style <= 4 ? p->Style : 0);
    Edit26->SetPosition(p->Width);
    CheckBox26->SetChecked(p->Visible);
    Busy = busy;
}

// ---- コピペ

void TChartEditDlg::Button3Click() { Clipboard()->SetAsText(GetStyleStr()); }

// Only loads the clipboard text into the memo. Nothing reaches the charts until a group is ticked.
void TChartEditDlg::Button4Click() {
    // The style as it is now, kept so that unticking a group can bring back its earlier values.
    StyleBeforePaste = Cp932ToUtf16(GetStyleStr());
    Memo2->SetText(AnsiString());
    Memo2->SetText(Clipboard()->AsText());
    for (TCheckBox* c : {CheckBox24a, CheckBox24b, CheckBox24c, CheckBox24d, CheckBox24e, CheckBox24f, CheckBox24g}) {
        // The boxes start unticked for each paste, as none of its groups has been taken over yet.
        QSignalBlocker block(c);
        c->SetChecked(false);
    }
}

// Takes one group of fields from the pasted text when its box is ticked, and the same fields from
// the style before the paste when it is unticked. Groups can thus be tried and taken back one by
// one; unticking also drops edits made to that group since the paste.
void TChartEditDlg::CheckBox24aClick(TCheckBox* box) {
    std::vector<int> fields;
    auto range = [&](int from, int to) {
        for (int i = from; i <= to; ++i) fields.push_back(i);
    };
    if (box == CheckBox24a) range(51, 51);
    else if (box == CheckBox24b) range(52, 52);
    else if (box == CheckBox24c) range(53, 53);
    else if (box == CheckBox24d) range(76, 82);
    else if (box == CheckBox24e) range(83, 91);
    else if (box == CheckBox24f) range(92, 98);
    else {
        // The remaining group is made of several ranges; fields in none of the groups, such as 9
        // to 12 and 66 to 75, are not passed on by any box.
        range(1, 8);
        range(13, 35);
        range(37, 45);
        range(48, 50);
        range(58, 65);
        range(99, 105);
    }
    const AnsiString text = box->Checked() ? Memo2->Text() : Utf16ToCp932(StyleBeforePaste);
    SetStyleFromStr(text, fields);
    // The series colours have to be applied to the charts from Looks, while the appearance, font
    // and line groups refresh the controls that show them.
    if (box == CheckBox24a || box == CheckBox24b || box == CheckBox24c) ChangeChartColor();
    else if (box == CheckBox24d) RefreshColorLists();
    else if (box == CheckBox24e) ShowFontItem(false);
    else if (box == CheckBox24f) ListBox8Click();
    if (box == CheckBox24g) {
        // The other settings reach the charts as the controls now show them. A transposition read with
        // them is the summary's: the charts are drawn again from it.
        for (TChart* chart : Charts) ApplyToChart(chart);
        if (SummaryMod && CheckBox7->isEnabled()) {
            // The summary is rebuilt only if the transposition really differs, which spares a run
            // when other settings of the group changed.
            if (SummaryMod->GetExchRowCol() != CheckBox7->Checked()) {
                SummaryMod->SetExchRowCol(CheckBox7->Checked());
                RequestRebuild();
            }
            CheckBox33->setEnabled(!CheckBox7->Checked());
        }
        if (OnChanged) OnChanged(this);
    }
    for (TChart* chart : Charts) Redraw(chart);
}
