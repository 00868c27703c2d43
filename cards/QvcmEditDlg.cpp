// The text frame settings dialog; see QvcmEditDlg.h.
#include "cards/QvcmEditDlg.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "cards/QvCardBox.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

// Edits one card text frame in place. SetItem takes the frame's looks into the Saved fields and
// the controls, the handlers wired in the constructor then write each choice straight to Frame,
// and FormClose either restores what was saved or commits the text. Arrow steps and label drags
// both end in MoveBy and SizeBy, which also refresh the coordinates shown. SetRuleFolder belongs
// before SetItem, because the memo's menu is attached there according to the folder. Until SetItem
// has run Frame is null, so the handlers that touch it test it first.
TQvcmEditDlg::TFormulaEditors TQvcmEditDlg::FormulaEditors;

// Runs parallel to ModeCaptions: row i of ListBox4 shows ModeCaptions[i] and chooses ShowModes[i],
// so the two must be reordered together. A mode absent here, such as cmGrid, is shown by SetItem
// as row 0.
const TCMShowMode TQvcmEditDlg::ShowModes[12] = {cmText,     cmTransparent, cmBalloon,  cmBarcode,
                                                 cmImage,    cmButton,      cmCheckBox, cmDropList,
                                                 cmListBox,  cmSumFrame,    cmExpandFrame, cmGraphFrame};

namespace {

const char* const ModeCaptions[12] = {"文字列",   "透過文字列",   "吹き出し",   "バーコード", "イメージ", "ボタン",
                                      "チェックボックス", "ドロップリスト", "リストボックス", "集計表", "伸縮集計表", "グラフ"};
// Indexed by ColorTarget; TargetColor and ApplyColor branch on the same three numbers, so the
// order here must match theirs.
const char* const ColorTargets[3] = {"背景色", "文字色", "見出し色"};

// The scroll positions of a frame's parent when it is a scroll box's surface.
TPoint ScrollOf(QWidget* parent) {
    if (TScrollBox* box = TScrollBox::Holding(parent)) return TPoint{box->HorzPosition(), box->VertPosition()};
    return TPoint{};
}

}  // namespace

// The controls are created with the dialog as owner, while the two popup menus and the action list
// have none and are deleted in the destructor.
TQvcmEditDlg::TQvcmEditDlg(QWidget* owner) : TForm(owner) {
    SetCaption("文字枠の設定");
    resize(440, 430);
    Memo1 = new TMemo(this);
    Memo1->SetBounds(8, 8, 424, 96);

    PosiLabel = new TLabel(this);
    PosiLabel->SetCaption("位置");
    PosiLabel->SetBounds(8, 114, 40, 20);
    PosiLabel->SetCursor(crSizeNWSE);
    UpDown1 = new TUpDown(this);
    UpDown1->SetBounds(52, 110, 64, 24);
    UpDown2 = new TUpDown(this);
    UpDown2->SetBounds(120, 110, 64, 24);
    SizeLabel = new TLabel(this);
    SizeLabel->SetCaption("大きさ");
    SizeLabel->SetBounds(196, 114, 48, 20);
    SizeLabel->SetCursor(crSizeNWSE);
    UpDown3 = new TUpDown(this);
    UpDown3->SetBounds(248, 110, 64, 24);
    UpDown4 = new TUpDown(this);
    UpDown4->SetBounds(316, 110, 64, 24);
    TUpDown* upDowns[4] = {UpDown1, UpDown2, UpDown3, UpDown4};
    for (int i = 0; i < 4; ++i) {
        // The position is only a counter: UpDownChanged uses the difference from the last
        // position, never the value itself, so it bears no relation to the frame's coordinates.
        upDowns[i]->SetRange(-999, 999);
        // The array is captured by value, so the handler keeps its own copy of the four pointers
        // after the constructor's local array is gone. LastPos[i] is passed by reference for
        // UpDownChanged to update.
        upDowns[i]->OnChange = [this, i, upDowns](TObject*) { UpDownChanged(upDowns[i], LastPos[i]); };
    }
    Label3 = new TLabel(this);
    Label3->SetBounds(8, 140, 300, 20);

    Button1 = new TButton(this);
    Button1->SetCaption("フォント");
    Button1->SetBounds(8, 166, 80, 26);
    Button1->OnClick = [this](TObject*) {
        if (!Frame) return;
        TFontDialog dialog(this);
        // The dialog works on a copy of the font, so cancelling it leaves the frame untouched.
        dialog.Font().Assign(Frame->Font());
        if (!dialog.Execute()) return;
        TFont font;
        font.Assign(dialog.Font());
        if (font.Charset() == 0) font.SetCharset(1);
        Frame->AssignFont(font);
    };
    Button2 = new TButton(this);
    Button2->SetCaption(ColorTargets[0]);
    Button2->SetBounds(96, 166, 80, 26);
    Button2->OnClick = [this](TObject*) {
        TColorDialog dialog(this);
        dialog.Color = ColorBox2->Selected();
        if (!dialog.Execute()) return;
        ColorBox2->SetSelected(dialog.Color);
        // Called directly with the chosen colour, so the frame gets it whether or not setting the
        // colour box raises its OnChange.
        ApplyColor(dialog.Color);
    };
    ColorMenu = new TPopupMenu;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem;
        item->SetCaption(ColorTargets[i]);
        item->OnClick = [this, i](TObject*) { ColorMenuClick(i); };
        ColorMenu->Items()->Add(item);
    }
    Button2Drop = new TButton(this);
    Button2Drop->SetCaption("▼");
    Button2Drop->SetBounds(176, 166, 20, 26);
    Button2Drop->OnClick = [this](TObject*) {
        // The menu opens at the lower left corner of Button2, not under the narrow arrow button
        // that was pressed.
        const TPoint p = Button2->ClientToScreen(TPoint{0, Button2->Height()});
        ColorMenu->Popup(p.X, p.Y);
    };
    ColorBox2 = new TColorBox(this);
    ColorBox2->SetBounds(204, 166, 140, 26);
    ColorBox2->OnChange = [this](TObject*) { ColorBox2Change(); };

    // The height follows the number of items: two give 24 + 44 = 68 and three give 90. The tops
    // below count on it, as a group at 200 with two items ends at 268, four pixels above the next
    // one at 272. An added item means moving the groups beneath.
    auto group = [this](const char* caption, std::vector<AnsiString> items, int left, int top, int width) {
        auto* g = new TRadioGroup(this);
        g->SetCaption(caption);
        g->SetItems(items, 1);
        g->SetBounds(left, top, width, 24 + 22 * static_cast<int>(items.size()));
        return g;
    };
    RadioGroup1 = group("見出し", {"表示", "隠す"}, 8, 200, 100);
    RadioGroup1->OnClick = [this](TObject*) {
        // The qualified call runs TControl's own SetVisible and bypasses any override; FormClose
        // restores the caption's visibility the same way.
        if (Frame && Frame->CaptionLabel) Frame->CaptionLabel->TControl::SetVisible(RadioGroup1->ItemIndex() == 0);
    };
    RadioGroup2 = group("外枠", {"表示", "隠す"}, 8, 272, 100);
    RadioGroup2->OnClick = [this](TObject*) {
        if (Frame) Frame->SetBorderStyle(RadioGroup2->ItemIndex() == 0 ? bsSingle : bsNone);
    };
    RadioGroup3 = group("位置揃え", {"左揃え", "中央揃え", "右揃え"}, 116, 200, 110);
    RadioGroup3->OnClick = [this](TObject*) {
        const TAlignment a[3] = {taLeftJustify, taCenter, taRightJustify};
        // With no button chosen the index is negative and must not reach the array.
        if (Frame && RadioGroup3->ItemIndex() >= 0) Frame->SetAlignment(a[RadioGroup3->ItemIndex()]);
    };
    RadioGroup6 = group("吹き出し", {"角丸四角", "四角", "楕円"}, 116, 294, 110);
    RadioGroup6->OnClick = [this](TObject*) {
        const TQvShape::TShapeType t[3] = {TQvShape::stRoundRect, TQvShape::stRectangle, TQvShape::stEllipse};
        if (Frame && RadioGroup6->ItemIndex() >= 0) Frame->SetBalloonType(t[RadioGroup6->ItemIndex()]);
    };
    RadioGroup5 = group("HTMLタグ処理", {"する", "しない"}, 8, 344, 100);
    // The group stays hidden, but SetItem still sets it from the frame's HtmlEscape.
    RadioGroup5->hide();
    RadioGroup5->OnClick = [this](TObject*) {
        if (Frame) Frame->SetHtmlEscape(RadioGroup5->ItemIndex() == 0);
    };
    Label4 = new TLabel(this);
    Label4->SetCaption("表示モード");
    Label4->SetBounds(234, 200, 198, 18);
    ListBox4 = new TListBox(this);
    ListBox4->SetBounds(234, 220, 198, 166);
    for (const char* caption : ModeCaptions) ListBox4->AddItem(caption);
    // Needed besides currentRowChanged, which stays silent when the row clicked is already
    // current. A frame whose mode is not in the list shows row 0, and a click on that row still
    // turns it into cmText.
    QObject::connect(ListBox4, &QListWidget::itemClicked, [this](QListWidgetItem*) { ListBox4Click(); });
    // An item made current with the keys is chosen as a click chooses it, so that OK keeps what the list
    // shows.
    QObject::connect(ListBox4, &QListWidget::currentRowChanged, [this](int row) {
        // Comparing with the frame's present mode keeps a row that already matches it from setting
        // the mode again.
        if (Frame && row >= 0 && row < 12 && ShowModes[row] != Frame->GetShowMode()) ListBox4Click();
    });

    OKBtn = new TButton(this);
    OKBtn->SetCaption("OK");
    OKBtn->SetBounds(264, 396, 80, 26);
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetBounds(352, 396, 80, 26);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);

    // One handler serves both labels and sender tells which was pressed. The start is kept in
    // screen coordinates because the dialog, and the label with it, moves during the drag.
    PosiLabel->OnMouseDown = SizeLabel->OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState, int x, int y) {
        if (b != mbLeft) return;
        Dragging = true;
        DragStart = static_cast<TLabel*>(sender)->ClientToScreen(TPoint{x, y});
    };
    auto dragMove = [this](TObject* sender, bool size, int x, int y) {
        if (!Dragging || !Frame) return;
        const TPoint p = static_cast<TLabel*>(sender)->ClientToScreen(TPoint{x, y});
        const int dx = p.X - DragStart.X, dy = p.Y - DragStart.Y;
        // Each move counts from the previous one, not from the press. A pointer going from 500 to
        // 507 gives dx = 7, and the next step starts at 507; without this line the whole distance
        // would be added again at every move.
        DragStart = p;
        // The dialog travels with the pointer, also while sizing, so that the label stays under
        // it.
        move(this->x() + dx, this->y() + dy);
        if (size) SizeBy(dx, dy);
        else MoveBy(dx, dy);
    };
    // dragMove is a local of the constructor, so each handler holds its own copy.
    PosiLabel->OnMouseMove = [dragMove](TObject* s, TShiftState, int x, int y) { dragMove(s, false, x, y); };
    SizeLabel->OnMouseMove = [dragMove](TObject* s, TShiftState, int x, int y) { dragMove(s, true, x, y); };
    PosiLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        // A release without a drag, as after a right click on the label, must not run the
        // end-of-drag corrections. The size label does the same.
        if (!Dragging) return;
        Dragging = false;
        EndPositionDrag();
    };
    SizeLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        if (!Dragging) return;
        Dragging = false;
        EndSizeDrag();
    };

    Actions = new TActionList;
    auto add = [this](const char* name, const char* caption, const char* key, std::function<void()> run) {
        TAction* a = Actions->Add(name, caption);
        if (key) a->SetShortCut(key);
        a->OnExecute = [run](TObject*) { run(); };
        return a;
    };
    ActCut = add("ActCut", "切り取り(&T)", nullptr, [this] { Memo1->cut(); });
    ActCopy = add("ActCopy", "コピー(&C)", nullptr, [this] { Memo1->copy(); });
    ActPaste = add("ActPaste", "貼り付け(&P)", nullptr, [this] { Memo1->paste(); });
    ActUndo = add("ActUndo", "元に戻す(&U)", nullptr, [this] { Memo1->undo(); });
    ActDel = add("ActDel", "削除(&D)", nullptr, [this] { Memo1->textCursor().removeSelectedText(); });
    ActSelAll = add("ActSelAll", "すべて選択(&A)", nullptr, [this] { Memo1->selectAll(); });
    ActFunc = add("ActFunc", "組込関数(&B)", "Ctrl+B", [this] {
        // The editor and RuleFolder are both read when the action runs, so a folder set after
        // construction is the one passed on.
        if (FormulaEditors.Func) FormulaEditors.Func(this, RuleFolder, Memo1);
    });
    ActFormula = add("ActFormula", "式の編集(&E)", "Ctrl+E", [this] {
        if (FormulaEditors.Formula) FormulaEditors.Formula(this, RuleFolder, Memo1);
    });
    ActCond = add("ActCond", "条件の編集(&O)", "Ctrl+O", [this] {
        if (FormulaEditors.Cond) FormulaEditors.Cond(this, RuleFolder, Memo1);
    });
    // The enabled states are settled here once, so FormulaEditors has to be filled before a dialog
    // is constructed; filling it later leaves the entries of an existing dialog disabled.
    ActFunc->SetEnabled(bool(FormulaEditors.Func));
    ActFormula->SetEnabled(bool(FormulaEditors.Formula));
    ActCond->SetEnabled(bool(FormulaEditors.Cond));
    FormulaMenu = new TPopupMenu;
    // A null entry stands for a separator line.
    TAction* order[] = {ActFormula, ActFunc, ActCond, nullptr, ActUndo, nullptr, ActCut, ActCopy, ActPaste, ActDel, ActSelAll};
    for (TAction* a : order) {
        auto* item = new TMenuItem;
        if (a) item->SetAction(a);
        else item->SetCaption("-");
        FormulaMenu->Items()->Add(item);
    }
    // The text field's built-in menu is replaced by this handler, so while PopupMenu is null a
    // right click shows no menu at all.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Memo1, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        if (!Memo1->PopupMenu) return;
        // For a scrolling text widget Qt reports this point in viewport coordinates, so it is
        // mapped from the viewport and not from Memo1.
        const QPoint g = Memo1->viewport()->mapToGlobal(p);
        Memo1->PopupMenu->Popup(g.x(), g.y());
    });

    // Takes the counters' positions as the baseline, so that the first arrow press yields one step
    // and not the whole distance from 0.
    OnShow = [this](TObject*) {
        TUpDown* all[4] = {UpDown1, UpDown2, UpDown3, UpDown4};
        for (int i = 0; i < 4; ++i) LastPos[i] = all[i]->Position();
    };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

// The menus go before Actions because the items of FormulaMenu refer to its actions.
TQvcmEditDlg::~TQvcmEditDlg() {
    delete ColorMenu;
    delete FormulaMenu;
    delete Actions;
}

void TQvcmEditDlg::AttachFormulaMenu() { Memo1->PopupMenu = RuleFolder ? FormulaMenu : nullptr; }

// The frame must not be null, and the dialog keeps only the pointer, so the frame has to outlive
// the dialog's use of it.
void TQvcmEditDlg::SetItem(TQvCardMemo* frame) {
    Frame = frame;
    Memo1->SetText(frame->GetText());
    if (QWidget* parent = frame->parentWidget()) parent->setFocus();
    const TPoint scroll = ScrollOf(frame->parentWidget());
    SavedFont.Assign(frame->Font());
    SavedColor = frame->Color();
    // Saved with the scroll offset added, so the place holds even if the card is scrolled before
    // closing. Left 40 at scroll 100 is kept as 140; closed at scroll 130, FormClose gets 140 -
    // 130 = 10.
    SavedBounds = TRect{frame->Left() + scroll.X, frame->Top() + scroll.Y, frame->Left() + scroll.X + frame->Width(),
                        frame->Top() + scroll.Y + frame->Height()};
    SavedAlignment = frame->GetAlignment();
    // isHidden tells whether the caption itself was hidden; a caption whose parent is not on
    // screen yet still counts as shown.
    SavedLabelVisible = frame->CaptionLabel && !frame->CaptionLabel->Widget()->isHidden();
    SavedBorder = frame->GetBorderStyle();
    SavedMode = frame->GetShowMode();
    RadioGroup1->SetEnabled(frame->CaptionLabel != nullptr);
    if (frame->CaptionLabel) RadioGroup1->SetItemIndex(SavedLabelVisible ? 0 : 1);
    RadioGroup2->SetItemIndex(SavedBorder == bsSingle ? 0 : 1);
    RadioGroup3->SetItemIndex(SavedAlignment == taCenter ? 1 : SavedAlignment == taRightJustify ? 2 : 0);
    RadioGroup3->SetEnabled(SavedMode != cmBalloon);
    RadioGroup6->SetEnabled(SavedMode == cmBalloon && frame->QvShape);
    int index = 0;
    for (int i = 0; i < 12; ++i)
        if (ShowModes[i] == SavedMode) index = i;
    {
        const QSignalBlocker loading(ListBox4);  // showing the frame's mode chooses nothing
        ListBox4->SetItemIndex(index);
    }
    AttachFormulaMenu();
    RadioGroup5->SetItemIndex(frame->HtmlEscape ? 0 : 1);
    RadioGroup6->SetItemIndex(frame->BalloonType == TQvShape::stRectangle ? 1 : frame->BalloonType == TQvShape::stEllipse ? 2 : 0);
    // Each frame starts with the background as colour target, whatever was chosen for the one
    // before.
    ColorMenuClick(0);
    ShowPosSiz();

    // Beside the frame, inside the work area.
    if (QWidget* parent = frame->parentWidget()) {
        // At most 64 pixels below the frame's top and at least 20 above the parent's bottom edge.
        // Top 30 and height 200 give 94, but 80 in a parent 100 high.
        const int y = std::min(frame->Top() + std::min(frame->Height(), 64), parent->height() - 20);
        QPoint p = parent->mapToGlobal(QPoint(frame->Left() + 16, y));
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The dialog may overrun the right and bottom edges by about 10 pixels. With an area
            // ending at 1919 and a width of 440, x is at most 1489.
            p.setX(std::min(p.x(), area.right() + 10 - width()));
            p.setY(std::min(p.y(), area.bottom() + 10 - height()));
        }
        // The limit of 0 comes last, so it wins when the work area is smaller than the dialog and
        // the upper left corner stays in view.
        move(std::max(p.x(), 0), std::max(p.y(), 0));
    }
}

void TQvcmEditDlg::ShowPosSiz() {
    if (!Frame) return;
    // These are the frame's present coordinates on its parent, without the scroll offset that
    // SavedBounds includes.
    Label3->SetCaption(AnsiString().sprintf("X=%d Y=%d W=%d H=%d", Frame->Left(), Frame->Top(), Frame->Width(), Frame->Height()));
}

void TQvcmEditDlg::SelectShowMode(int index) {
    // The index is -1 when the list has no current row; such a call leaves the frame and the menu
    // alone.
    if (!Frame || index < 0 || index >= 12) return;
    // The memo has no menu while the mode changes; AttachFormulaMenu gives it back below if there
    // is a folder.
    Memo1->PopupMenu = nullptr;
    const TCMShowMode mode = ShowModes[index];
    Frame->SetShowMode(mode);
    RadioGroup3->SetEnabled(mode != cmBalloon);
    RadioGroup6->SetEnabled(mode == cmBalloon);
    AttachFormulaMenu();
}

TColor TQvcmEditDlg::TargetColor() const {
    if (!Frame) return clWindow;
    return ColorTarget == 0 ? Frame->Color() : ColorTarget == 1 ? Frame->Font().Color() : Frame->GetLabelColor();
}

// Only switches the target and loads its colour into the box. The index is used unchecked and must
// be 0 to 2.
void TQvcmEditDlg::ColorMenuClick(int index) {
    ColorTarget = index;
    Button2->SetCaption(ColorTargets[index]);
    ColorBox2->SetSelected(TargetColor());
}

int TQvcmEditDlg::ListBox4Index() const { return ListBox4->ItemIndex(); }

void TQvcmEditDlg::ColorBox2Change() { ApplyColor(ColorBox2->Selected()); }

void TQvcmEditDlg::ApplyColor(TColor colour) {
    if (!Frame) return;
    if (ColorTarget == 0) Frame->SetColor(colour);
    else if (ColorTarget == 1) Frame->Font().SetColor(colour);
    else Frame->SetLabelColor(colour);
    Frame->SetShowMode(Frame->GetShowMode());  // the companion takes the colour
}

void TQvcmEditDlg::MoveBy(int dx, int dy) {
    if (!Frame) return;
    Frame->SetBounds(Frame->Left() + dx, Frame->Top() + dy, Frame->Width(), Frame->Height());
    // The caption is a separate control, so it is shifted by the same distance to keep its place
    // beside the frame.
    if (TControl* label = Frame->CaptionLabel) label->SetBounds(label->Left() + dx, label->Top() + dy, label->Width(), label->Height());
    ShowPosSiz();
}

// Sets no lower limit while a drag is running; EndSizeDrag applies it on release.
void TQvcmEditDlg::SizeBy(int dw, int dh) {
    if (!Frame) return;
    Frame->SetBounds(Frame->Left(), Frame->Top(), Frame->Width() + dw, Frame->Height() + dh);
    ShowPosSiz();
}

void TQvcmEditDlg::EndPositionDrag() {
    if (!Frame) return;
    // Tests the frame's right edge: Left -50 and width 52 end at 2, so dx is 50 and Left becomes
    // 0. The bottom edge is handled alike, and going through MoveBy brings the caption along.
    const int dx = Frame->Left() + Frame->Width() <= 3 ? -Frame->Left() : 0;
    const int dy = Frame->Top() + Frame->Height() <= 3 ? -Frame->Top() : 0;
    if (dx || dy) MoveBy(dx, dy);
}

void TQvcmEditDlg::EndSizeDrag() {
    if (!Frame) return;
    Frame->SetBounds(Frame->Left(), Frame->Top(), Frame->Width() <= 3 ? 4 : Frame->Width(),
                     Frame->Height() <= 3 ? 4 : Frame->Height());
    ShowPosSiz();
}

void TQvcmEditDlg::UpDownChanged(TUpDown* upDown, int& last) {
    const int delta = upDown->Position() - last;
    // Updated before the early return, so that the baseline stays in step even when no frame is
    // loaded.
    last = upDown->Position();
    if (!Frame || delta == 0) return;
    if (upDown == UpDown1 || upDown == UpDown2) UpDown1ChangingEx(upDown, delta);
    else UpDown3ChangingEx(upDown, delta);
}

void TQvcmEditDlg::UpDown1ChangingEx(TUpDown* upDown, int delta) {
    // Coordinates grow downwards, so a step up of the counter, delta 1, becomes dy = -1.
    if (upDown == UpDown1) MoveBy(0, -delta);
    else MoveBy(delta, 0);
}

void TQvcmEditDlg::UpDown3ChangingEx(TUpDown* upDown, int delta) {
    // The sign is turned here too: a counter going up by 1 takes one pixel off the height.
    if (upDown == UpDown3) SizeBy(0, -delta);
    else SizeBy(delta, 0);
}

void TQvcmEditDlg::FormClose() {
    if (!Frame) return;
    const TPoint scroll = ScrollOf(Frame->parentWidget());
    // Turns the saved place back into parent coordinates at the present scroll position; both the
    // restoring and the column's move below use it.
    const int left = SavedBounds.Left - scroll.X, top = SavedBounds.Top - scroll.Y;
    // Any way of closing other than OK, the window's close button included, counts as Cancel.
    if (ModalResult() != mrOk) {
        if (TControl* label = Frame->CaptionLabel) {
            label->TControl::SetVisible(SavedLabelVisible);
            label->Font().Assign(SavedFont);
            label->Font().SetColor(Frame->BaseLabelColor);
            // Shifts the caption by the distance the frame has yet to go back, so it must run
            // before the frame's SetBounds. With the frame moved from 20 to 35 and the caption now
            // at 37, it returns to 37 + 20 - 35 = 22.
            label->SetBounds(label->Left() + left - Frame->Left(), label->Top() + top - Frame->Top(), label->Width(),
                             label->Height());
        }
        TControl* label = Frame->CaptionLabel;
        Frame->CaptionLabel = nullptr;  // the caption keeps the place and colour just restored
        Frame->AssignFont(SavedFont);
        Frame->CaptionLabel = label;
        Frame->SetColor(SavedColor);
        Frame->SetBounds(left, top, SavedBounds.Width(), SavedBounds.Height());
        Frame->SetShowMode(SavedMode);  // first, so that a balloon's centring gives way to the alignment
        Frame->SetAlignment(SavedAlignment);
        Frame->SetBorderStyle(SavedBorder);
        return;
    }
    Frame->SetText(Memo1->Text());
    // The column moves by the distance the frame was moved, not to the frame's place: from 20 to
    // 35, a column at 120 goes to 135.
    if (TQvCardColumn* column = Frame->Column)
        column->SetPos(column->Left + Frame->Left() - left, column->Top + Frame->Top() - top);
}
