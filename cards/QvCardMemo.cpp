// The card text frame: show modes, companions, text, focus and check-box groups; see QvCardMemo.h.
#include "cards/QvCardMemo.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTextDocument>
#include <QImage>
#include <QWidget>
#include <QPointer>
#include <algorithm>
#include <cstring>

#include "cards/CardResultFrame.h"
#include "cards/FrameText.h"
#include "cards/QvBcLabel.h"
#include "cards/QvCardBox.h"
#include "cards/QvStrGridCm.h"
#include "charts/QvChart.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/QvCheckBox.h"
#include "views/GridFont.h"

namespace {

template <class T>
void Destroy(T*& companion) {
    // Clearing the pointer matters as much as the delete, because the other methods test these
    // pointers to learn which companions exist.
    delete companion;
    companion = nullptr;
}

// Line n (0-based) of text; empty when it has fewer lines.
AnsiString LineOf(const AnsiString& text, int n) {
    TStringList lines;
    lines.SetText(text);
    return n < lines.Count() ? lines[n] : AnsiString();
}

// The text up to the first of the stop characters.
AnsiString UpTo(const AnsiString& text, const char* stops) {
    // AnsiString counts from 1. A stop character in first place gives an empty string, and
    // "a.png\tnote" with a tab among the stops gives "a.png". std::strchr also finds the
    // terminator, so a zero character ends the text too.
    for (int i = 1; i <= text.Length(); ++i)
        if (std::strchr(stops, text[i])) return text.SubString(1, i - 1);
    return text;
}

}  // namespace

TQvCardMemo::TQvCardMemo() : TMemo(nullptr) {
    // The raw text is edited in the frame's own area, where the painted text stands: no scroll bars (on a
    // one-line frame they show as arrows and take the width the value needs), no margin beyond the
    // painted text's, and a border only when the frame has one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    // Tab goes on to the next frame, as in any form; it never becomes part of a value.
    setTabChangesFocus(true);
    ApplyEditBorder();
    BaseColor = Color();
    BaseFontColor = BaseLabelColor = Font().Color();
    // The edit starts hidden; in most modes a companion shows the text until the frame gets the
    // focus. There is no parent yet, so the next call records the mode and the companions come
    // with SetParent.
    TControl::SetVisible(false);
    SetShowMode(cmText);
}

bool TQvCardMemo::focusNextPrevChild(bool next) {
    // Qt's focus chain is a ring, so the walk ends when it comes back to this frame. Qt's own
    // search passes over hidden widgets, and a frame's edit is hidden while its text is painted,
    // which is why frames are judged by WantVisible instead.
    for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() != window() || !w->isEnabled()) continue;
        if (auto* frame = dynamic_cast<TQvCardMemo*>(w)) {
            if (!frame->WantVisible || frame->Designing() || !frame->parentWidget() || !frame->parentWidget()->isVisible())
                continue;
            frame->SetFocus();
            // SetFocus may leave the frame without the focus, for instance when it declines, so
            // the result is tested and the search goes on.
            if (frame->hasFocus()) return true;
            continue;
        }
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

TQvCardMemo::~TQvCardMemo() {
    // Companions live in the frame's parent, which may have destroyed some of them already.
    for (QPointer<QWidget>& w : tracked_) delete w.data();
    delete picture_;
}

template <class T>
T* TQvCardMemo::Track(T* companion) {
    // Entries whose widget has been destroyed are dropped first; otherwise the list would grow
    // with each change of mode.
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                   tracked_.end());
    tracked_.emplace_back(companion);
    return companion;
}

// Shows or hides the raw edit alone. The frame's own SetVisible would change WantVisible and run
// SetShowMode, which itself calls this.
void TQvCardMemo::ShowEdit(bool on) { TControl::SetVisible(on); }

// ---- Modes.

void TQvCardMemo::DestroyUnused(TCMShowMode mode) {
    // A companion survives only in the modes that use it. The later code relies on this: of
    // DropListBox and ListBox, for example, at most one exists after a change of mode.
    if (mode != cmBarcode) Destroy(BcLabel);
    if (mode != cmBalloon) Destroy(QvShape);
    if (mode != cmImage) Destroy(Image);
    if (mode != cmButton) Destroy(Button);
    if (mode != cmCheckBox) Destroy(CheckBox);
    if (mode != cmDropList) Destroy(DropListBox);
    if (mode != cmListBox) Destroy(ListBox);
    if (mode != cmGrid) Destroy(Grid);
    if (mode != cmChart) Destroy(Chart);
    // The range test needs cmSumFrame, cmExpandFrame and cmGraphFrame to stay next to each other
    // in the enumeration; MakeResultFrame derives its kind from the same order.
    if (mode < cmSumFrame || mode > cmGraphFrame) Destroy(ResultFrame);
    // Modes 10 to 12 draw their text on the paint box while no result view can be made.
    if (mode != cmText && mode != cmGrid && mode != cmTransparent && mode != cmChart && mode != cmSumFrame &&
        mode != cmExpandFrame && mode != cmGraphFrame)
        Destroy(PaintBox);
}

void TQvCardMemo::SetShowMode(TCMShowMode mode) {
    // A frame in fixed mode may have its present mode applied again but not another one. Many
    // methods use that call with the unchanged mode to refresh the companions, and it does nothing
    // in design mode or while the frame is disabled.
    if ((ModeFlags & ModeDesigning) || (GetFixedMode() && mode != ShowMode) || !Enabled()) return;
    DestroyUnused(mode);
    if (mode == cmBalloon) {
        // Saved only on entering the mode. When the balloon is applied again Alignment is already
        // centred, and saving that would lose the alignment to go back to.
        if (ShowMode != cmBalloon) SavedAlignment = Alignment;
        Alignment = taCenter;
        ApplyEditAlignment();
        ShowEdit(false);
        ShowMode = mode;
        // Without a parent the mode is just recorded; SetParent applies it again and makes the
        // shape then.
        if (!parentWidget()) return;
        if (!QvShape) {
            QvShape = Track(new TQvShape(parentWidget()));
            QvShape->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
                if (b == mbLeft) ShapeMouseUp(x, y);
            };
        }
        QvShape->Hide();
        QvShape->SetShapeType(BalloonType);
        QvShape->SetBodyBounds(Left(), Top(), Width(), Height());
        // With no stored point the shape's own is taken over; otherwise the stored one is given to
        // the shape, so the pointer survives the shape being destroyed and made anew.
        if (BalloonPt.X == BalloonUnset)
            BalloonPt = QvShape->GetAPoint();
        else
            QvShape->SetAPoint(BalloonPt);
        QvShape->Brush.Color = Color();
        QvShape->TextFont.Assign(Font());
        QvShape->Pen.Width = BorderStyle == bsSingle ? 1 : 0;
        QvShape->SetText(Text());
        QvShape->raise();
        QvShape->SetVisible(WantVisible);
        return;
    }
    if (ShowMode == cmBalloon) {
        Alignment = SavedAlignment;
        ApplyEditAlignment();
    }
    // The edit is hidden before the companion is made, because MakeCompanion may show it again, as
    // for a picture that can't be loaded.
    ShowEdit(false);
    ShowMode = mode;
    MakeCompanion();
}

void TQvCardMemo::Place(QWidget* companion) {
    // Brings an existing companion along when the frame has changed its parent. It stays hidden
    // here; the caller fills it and then shows it by WantVisible, so no half-filled control
    // appears.
    if (companion->parentWidget() != parentWidget()) companion->setParent(parentWidget());
    companion->raise();
    companion->hide();
    companion->setGeometry(Left(), Top(), Width(), Height());
}

void TQvCardMemo::MakeCompanion() {
    if (!parentWidget()) return;
    const bool fixed = GetFixedMode();
    switch (ShowMode) {
        case cmSumFrame:
        case cmExpandFrame:
        case cmGraphFrame:
            // If a result view can be made, the paint box from an earlier failure is removed. If
            // not, the mode is treated as text and the paint box draws it.
            if (MakeResultFrame()) {
                Destroy(PaintBox);
                return;
            }
            [[fallthrough]];  // no result view: the text
        case cmText:
        case cmTransparent:
        case cmChart:
        case cmGrid: {
            if (ShowMode == cmChart) {
                if (!Chart) {
                    Chart = Track(new TQvChart(parentWidget()));
                    Chart->setFocusPolicy(Qt::StrongFocus);
                    Chart->OnEnter = [this](TObject*) { DoEnter(); };
                    Chart->OnExit = [this](TObject*) { DoExit(); };
                }
                // Place leaves the chart hidden: the paint box draws its picture, and the live
                // chart is shown by SetFocus. The grid below works the same way.
                Place(Chart);
            }
            if (ShowMode == cmGrid) {
                if (!Grid) {
                    Grid = Track(new TQvStrGridCm(parentWidget()));
                    Grid->OnClick = [this](TObject*) {
                        PrintLog("StrGridClick()");
                        TControl::SetFocus();
                    };
                    Grid->OnExit = [this](TObject*) { DoExit(); };
                    // The reference grid is null until start-up has set it; a grid made earlier
                    // keeps its own colours.
                    if (TStringGridEx* reference = TQvCardBox::ReferenceGrid) {
                        Grid->SetColor(reference->Color());
                        Grid->SetFixedColor(reference->FixedColor());
                        Grid->SetStripeColor(reference->StripeColor());
                    }
                }
                Place(Grid);
                if (!fixed) {
                    Grid->SetText(Text());
                    // The text is read back in the form the grid gives it, so frame and grid
                    // agree. TMemo::SetText is called directly because the frame's SetText would
                    // fill the grid again.
                    TMemo::SetText(Grid->GetText());
                }
                SetGridFont(Grid, Font());
                for (int c = 0; c < Grid->ColCount(); ++c) Grid->GridColumns()->Items(c)->SetAlignment(Alignment);
            }
            // One paint box serves text, transparent, grid and chart modes and the fallback for
            // result views; PaintFrame decides by ShowMode what to draw.
            if (!PaintBox) {
                PaintBox = Track(new TPaintBox(parentWidget()));
                PaintBox->OnPaint = [this](TObject*) { PaintFrame(); };
                PaintBox->OnClick = [this](TObject*) { CompanionClick(); };
            }
            Place(PaintBox);
            PaintBox->Font().Assign(Font());
            PaintBox->SetVisible(WantVisible);
            if (PaintBox->Visible()) PaintBox->Invalidate();
            return;
        }
        case cmBarcode:
            if (!BcLabel) {
                BcLabel = Track(new TQvBcLabel(parentWidget()));
                BcLabel->AutoFit = true;
                BcLabel->OnClick = [this](TObject*) { CompanionClick(); };
            }
            Place(BcLabel);
            BcLabel->SetText(Text());
            // With AutoFit the label's size is its own affair, so the frame gives it just the
            // position; SetBounds does likewise.
            BcLabel->move(Left(), Top());
            BcLabel->SetVisible(WantVisible);
            return;
        case cmImage:
            if (!Image) {
                Image = Track(new TImage(parentWidget()));
                Image->OnClick = [this](TObject*) { CompanionClick(); };
            }
            Place(Image);
            // The file name ends at the first carriage return or tab, and blanks around it are cut
            // off.
            FillImage(UpTo(Text(), "\r\t").Trim());
            return;
        case cmButton:
            if (!Button) {
                Button = Track(new TButton(parentWidget()));
                Button->OnClick = [this](TObject*) { CompanionClick(); };
            }
            Place(Button);
            if (!fixed) Button->SetCaption(LineOf(Text(), 0));
            Button->Font().Assign(Font());
            Button->SetVisible(WantVisible);
            return;
        case cmCheckBox:
            if (!CheckBox) {
                CheckBox = Track(new TQvCheckBox(parentWidget()));
                CheckBox->OnClick = [this](TObject*) { CompanionClick(); };
            }
            Place(CheckBox);
            if (!fixed) FillCheckBox();
            CheckBox->Font().Assign(Font());
            CheckBox->SetColor(Color());
            CheckBox->SetChecked(ItemState != 0);
            CheckBox->SetVisible(WantVisible);
            return;
        case cmDropList:
        case cmListBox: {
            if (ShowMode == cmDropList && !DropListBox) {
                DropListBox = Track(new TComboBox(parentWidget()));
                DropListBox->setEditable(false);
                DropListBox->setMaxVisibleItems(20);
                // QComboBox sends activated for a choice by the user and not for SetItemIndex, so
                // filling the list raises no click.
                QObject::connect(DropListBox, QOverload<int>::of(&QComboBox::activated), [this](int) { CompanionClick(); });
            }
            if (ShowMode == cmListBox && !ListBox) {
                ListBox = Track(new TListBox(parentWidget()));
                QObject::connect(ListBox, &QListWidget::itemClicked, [this](QListWidgetItem*) { CompanionClick(); });
            }
            QWidget* list = ShowMode == cmDropList ? static_cast<QWidget*>(DropListBox) : static_cast<QWidget*>(ListBox);
            Place(list);
            if (!fixed) FillLists();
            TControl* control = TControl::FromWidget(list);
            control->Font().Assign(Font());
            control->SetColor(Color());
            const int count = DropListBox ? DropListBox->ItemCount() : ListBox->Count();
            // A remembered index beyond the list selects nothing here: with ItemState 5 and three
            // entries the index is -1. SetText chooses the first entry in the same case.
            const int index = ItemState >= 0 && ItemState < count ? ItemState : -1;
            if (DropListBox) DropListBox->SetItemIndex(index);
            else ListBox->SetItemIndex(index);
            list->setVisible(WantVisible);
            return;
        }
        case cmBalloon: return;
    }
    ShowEdit(WantVisible);  // a mode beyond the known ones shows the edit itself
}

bool TQvCardMemo::MakeResultFrame() {
    // Counts the three result modes from 1: cmSumFrame gives 1, cmExpandFrame 2 and cmGraphFrame
    // 3.
    const int kind = ShowMode - cmSumFrame + 1;
    bool rebind = false;
    if (!ResultFrame) {
        const TCardResultFrameFactory& factory = CardResultFrameFactory();
        // Both a missing factory and a factory that returns null end here, and MakeCompanion then
        // falls back to painted text.
        if (!factory || !(ResultFrame = factory(parentWidget()))) return false;
        Track(ResultFrame->Widget());
        // The view's settings are the frame's: its settings dialog opens instead of the view's own.
        ResultFrame->SetOnSettings([this] { EditLooks(); });
        rebind = true;
    }
    QWidget* w = ResultFrame->Widget();
    // This is tested before Place, which changes the parent. The view is filled again when it is
    // new, has moved to another parent or has changed its kind; applying the same mode again keeps
    // its contents.
    if (w->parentWidget() != parentWidget()) rebind = true;
    if (ResultFrame->Kind() != kind) {
        ResultFrame->SetKind(kind);
        rebind = true;
    }
    Place(w);
    ResultFrame->SetLooks(Font(), Color());
    if (rebind) BindResultFrame();
    w->setVisible(WantVisible);
    return true;
}

void TQvCardMemo::BindResultFrame() {
    // The binder is optional, and SetText calls this in every mode, so without a view or a binder
    // nothing happens.
    if (ResultFrame && CardResultFrameBinder()) CardResultFrameBinder()(*this);
}

void TQvCardMemo::FillImage(const AnsiString& fileName) {
    QImage loaded;
    const QString path = ToQString(fileName);
    if (!fileName.IsEmpty() && QFileInfo(path).isFile()) loaded.load(path);
    if (loaded.isNull()) {
        Image->Hide();
        ShowEdit(WantVisible);  // a missing or unreadable picture: the user sees the file name
        return;
    }
    delete picture_;
    // The picture is kept at full size, so each later change of the frame's bounds scales from the
    // original and not from an already reduced copy.
    picture_ = new QImage(loaded);
    AdjustImage();
    ShowEdit(false);
    Image->SetVisible(WantVisible);
}

void TQvCardMemo::AdjustImage() {
    // The size test also guards the divisions below.
    if (!Image || !picture_ || picture_->width() <= 0 || picture_->height() <= 0) return;
    // The smaller ratio makes the whole picture fit, and it is only ever reduced. A picture of 400
    // x 200 in a frame of 100 x 100 gives s = 0.25 and 100 x 50; one smaller than the frame keeps
    // its size.
    const double s = std::min(double(Width()) / picture_->width(), double(Height()) / picture_->height());
    int w = picture_->width(), h = picture_->height();
    if (s < 1.0) {
        w = int(w * s);
        h = int(h * s);
    }
    // A very flat picture can round to nothing: 1000 x 2 in 100 x 100 gives a height of 0. The
    // minimum of 1 keeps the scaled image valid.
    Image->SetPicture(s < 1.0 ? picture_->scaled(std::max(w, 1), std::max(h, 1), Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation)
                              : *picture_);
    const int dx = std::max(0, Width() - w), dy = std::max(0, Height() - h);
    int x = Left(), y = Top();
    // The alignment works in both directions: left means the upper left corner, right the lower
    // right one. The 100 x 50 picture in the 100 x 100 frame stands 50 down for right and 25 down
    // for centre.
    if (Alignment == taRightJustify) x += dx, y += dy;
    else if (Alignment == taCenter) x += dx / 2, y += dy / 2;
    Image->setGeometry(x, y, w, h);
}

void TQvCardMemo::FillCheckBox() {
    // The first line of the text is the caption, the second ControlName, the third GroupName.
    // Missing lines leave empty names, and an empty GroupName keeps the box out of any group in
    // CheckBoxClicked.
    ControlName = GroupName = AnsiString();
    CheckBox->SetCaption(LineOf(Text(), 0));
    ControlName = LineOf(Text(), 1);
    GroupName = LineOf(Text(), 2);
}

void TQvCardMemo::FillLists() {
    ControlName = AnsiString();
    TStringList lines;
    lines.SetText(Text());
    if (lines.Count() > 0) ControlName = lines[lines.Count() - 1];
    // The last line names the control and is no entry, except when it is the only line: "A", "B",
    // "cmb" gives the entries A and B with the name cmb, while "A" alone is both entry and name.
    const int items = lines.Count() >= 2 ? lines.Count() - 1 : lines.Count();
    if (DropListBox) {
        DropListBox->Clear();
        for (int i = 0; i < items; ++i) DropListBox->AddItem(lines[i]);
    } else {
        ListBox->ClearItems();
        for (int i = 0; i < items; ++i) ListBox->AddItem(lines[i]);
    }
}

// ---- Text, visibility, place and looks.

void TQvCardMemo::SetText(const AnsiString& text) {
    // An unchanged text leaves the companions alone, so a user's choice in a list is not reset.
    if (text == Text()) return;
    TMemo::SetText(text);
    if (QvShape) {
        QvShape->SetText(text);
        QvShape->update();
    }
    if (BcLabel) BcLabel->SetText(text);
    if (Image) FillImage(UpTo(text, "\r\n"));
    if (Button) Button->SetCaption(LineOf(text, 0));
    if (CheckBox) FillCheckBox();
    if (DropListBox || ListBox) {
        FillLists();
        const int count = DropListBox ? DropListBox->ItemCount() : ListBox->Count();
        // The chosen entry is kept if the new list still has that index; otherwise the first entry
        // is taken, or none when the list is empty.
        const int index = ItemState >= 0 && ItemState < count ? ItemState : (count > 0 ? 0 : -1);
        if (DropListBox) DropListBox->SetItemIndex(index);
        else ListBox->SetItemIndex(index);
    }
    if (Grid) Grid->SetText(text);
    BindResultFrame();
    if (PaintBox && PaintBox->Visible()) PaintBox->Repaint();
}

void TQvCardMemo::SetVisible(bool value) {
    // WantVisible is the wish; what really shows, edit or companion, depends on the mode and the
    // focus. In design mode or while disabled SetShowMode returns, and the wish takes effect at
    // its next run.
    WantVisible = value;
    const TCMShowMode mode = ShowMode;
    SetShowMode(mode);
}

void TQvCardMemo::SetParent(QWidget* parent) {
    setParent(parent);
    ShowEdit(false);
    // The shape does not go through Place, which moves the other companions to the new parent, so
    // it is moved here.
    if (QvShape && QvShape->parentWidget() != parent) QvShape->setParent(parent);
    SetShowMode(ShowMode);  // the companions move to the new parent
}

void TQvCardMemo::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    // Picture, barcode label and balloon are left out because they don't fill the frame's
    // rectangle; they are placed separately below.
    for (QWidget* w : std::initializer_list<QWidget*>{Button, CheckBox, DropListBox, ListBox, Grid, Chart, PaintBox,
                                                      ResultFrame ? ResultFrame->Widget() : nullptr})
        if (w) w->setGeometry(left, top, width, height);
    if (BcLabel) BcLabel->move(left, top);
    if (Image) AdjustImage();
    if (QvShape) {
        QvShape->SetBodyBounds(left, top, width, height);
        // Read back after the move, so that BalloonPt holds the point the shape now has and not
        // the one from before.
        BalloonPt = QvShape->GetAPoint();
    }
}

void TQvCardMemo::SetAlignment(TAlignment a) {
    // A balloon stays centred, and a new alignment is ignored in that mode, so the one saved on
    // entering it comes back afterwards.
    if (ShowMode != cmBalloon) {
        Alignment = a;
        SavedAlignment = a;
        ApplyEditAlignment();
    }
    if (ShowMode == cmImage) AdjustImage();
    if (PaintBox) PaintBox->Invalidate();
}

TAlignment TQvCardMemo::GetAlignment() const { return ShowMode == cmBalloon ? taCenter : Alignment; }

void TQvCardMemo::SetBorderStyle(TCMBorderStyle s) {
    BorderStyle = s;
    ApplyEditBorder();
    // In these modes the border is part of what the companion draws, so the mode is applied again.
    // In the others just the edit's border changes.
    if (ShowMode == cmText || ShowMode == cmTransparent || ShowMode == cmBalloon) SetShowMode(ShowMode);
}

void TQvCardMemo::AssignFont(const TFont& font) {
    Font().Assign(font);
    if (Font().Charset() == 0) Font().SetCharset(1);
    for (TControl* c : std::initializer_list<TControl*>{PaintBox, BcLabel, Button, CheckBox, DropListBox, ListBox})
        if (c) c->Font().Assign(Font());
    if (Grid) SetGridFont(Grid, Font());
    if (ResultFrame) ResultFrame->SetLooks(Font(), Color());
    if (QvShape) QvShape->TextFont.Assign(Font());
    if (CaptionLabel) {
        // As in the card designer's ApplyFont, the right edge is noted before the font changes the
        // width, so the caption stays against its value box.
        const int right = CaptionLabel->Left() + CaptionLabel->Width(), top = CaptionLabel->Top();
        CaptionLabel->Font().Assign(Font());
        CaptionLabel->SetLeft(right - CaptionLabel->Width());
        CaptionLabel->SetTop(top);
    }
}

void TQvCardMemo::Assign(TQvCardMemo& source) {
    // The parent comes first, since companions are made only in a parent. WantVisible, ItemState,
    // Column and CaptionLabel are not taken over, so the copy belongs to no column.
    if (source.parentWidget() != parentWidget()) SetParent(source.parentWidget());
    const bool wrap = source.WordWrap;
    // The source's word wrap is switched off while its text is read and put back right after,
    // which is why source is not const.
    source.SetWordWrap(false);
    SetText(source.GetText());
    source.SetWordWrap(wrap);
    WordWrap = wrap;
    SetWordWrap(wrap);
    AssignFont(source.Font());
    SetColor(source.Color());
    SetAlignment(source.GetAlignment());
    SetBorderStyle(source.GetBorderStyle());
    SetLeft(source.Left());
    SetTop(source.Top());
    SetWidth(source.Width());
    SetHeight(source.Height());
    Tag = source.Tag;
    BaseColor = source.BaseColor;
    BaseFontColor = source.BaseFontColor;
    BaseLabelColor = source.BaseLabelColor;
    BalloonPt = source.BalloonPt;
    BalloonType = source.BalloonType;
    // The mode comes last, so that the companions are built from the text, font, colours, size and
    // balloon point copied above.
    SetShowMode(source.GetShowMode());
}

void TQvCardMemo::SetLabelColor(TColor c) {
    if (auto* label = dynamic_cast<TLabel*>(CaptionLabel)) label->Font().SetColor(c);
}

TColor TQvCardMemo::GetLabelColor() const {
    // A frame without a caption answers with its own text colour.
    if (auto* label = dynamic_cast<TLabel*>(CaptionLabel)) return label->Font().Color();
    return Font().Color();
}

void TQvCardMemo::SetBalloonPt(const TPoint& p) {
    BalloonPt = p;
    if (QvShape) QvShape->SetAPoint(p);
}

TPoint TQvCardMemo::GetBalloonPt() {
    // While the shape exists it holds the valid point, so the stored copy is renewed on reading;
    // hence the method is not const.
    if (QvShape) BalloonPt = QvShape->GetAPoint();
    return BalloonPt;
}

void TQvCardMemo::SetBalloonType(TQvShape::TShapeType t) {
    BalloonType = t;
    if (QvShape) QvShape->SetShapeType(t);
}

void TQvCardMemo::SetFixedMode(bool on) { ModeFlags = on ? ModeFlags | ModeFixed : ModeFlags & ~ModeFixed; }

void TQvCardMemo::SetIgnoreLeftClick(bool on) {
    ModeFlags = on ? ModeFlags | ModeIgnoreLeftClick : ModeFlags & ~ModeIgnoreLeftClick;
}

// ---- Painting and clicks.

void TQvCardMemo::PaintFrame() {
    TCanvas& canvas = PaintBox->Canvas();
    TRect r{0, 0, PaintBox->Width(), PaintBox->Height()};
    if (ShowMode == cmGrid) {
        if (Grid && Grid->RowCount() > 0) Grid->Print(canvas, r, 1.0, 1.0, 0, Grid->RowCount());
        return;
    }
    if (ShowMode == cmChart) {
        if (Chart) Chart->Draw(canvas, r);
        return;
    }
    canvas.Font().Assign(Font());
    const bool transparent = ShowMode == cmTransparent;
    if (!transparent) {
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = Color();
        canvas.FillRect(r);
        if (BorderStyle == bsSingle) {
            DrawEdge(canvas, r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT);
            // The edge takes two pixels on each side: a frame of 128 x 20 leaves 124 x 16 for the
            // text, the same inset ApplyEditBorder gives the edit, so the text does not jump when
            // editing starts.
            r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
        }
    } else {
        // A transparent frame gets neither background nor edge, whatever its border style, just a
        // margin of one pixel.
        r = TRect{1, 1, r.Right - 1, r.Bottom - 1};
        canvas.Brush().Style = bsClear;
    }
    DrawShownFrameText(canvas, Text(), r, GetAlignment(), WordWrap);
}

void TQvCardMemo::FocusAsText() {
    const TCMShowMode mode = ShowMode;
    // SetFocus sends the focus to the companion in grid and chart modes. Posing as text for the
    // length of the call makes it show and focus the raw edit.
    ShowMode = cmText;
    SetFocus();
    ShowMode = mode;
}

void TQvCardMemo::CompanionClick() {
    if (CheckBox || DropListBox || ListBox || Button) {
        // The other boxes of the group are cleared before OnClick, so the handler finds the group
        // settled. ItemState is updated after it and still holds the old state during the call.
        if (CheckBox) CheckBoxClicked();
        if (OnClick) OnClick(this);
        // The pointers are tested again because the handler may have changed the mode and with it
        // destroyed the companion.
        if (CheckBox) ItemState = CheckBox->Checked() ? 1 : 0;
        if (DropListBox) ItemState = DropListBox->ItemIndex();
        if (ListBox) ItemState = ListBox->ItemIndex();
        return;
    }
    if (GetIgnoreLeftClick()) return;
    if (ShowMode == cmGrid || ShowMode == cmChart) {
        if (ShowMode == cmGrid) PrintLog("StrGridClick()");
        TControl::SetFocus();
        return;
    }
    FocusAsText();
}

void TQvCardMemo::ShapeMouseUp(int x, int y) {
    if (GetIgnoreLeftClick() || !QvShape) return;
    // The mouse position is relative to the shape's widget while the region test takes the
    // parent's coordinates. With the shape at 50, 30 a click at 5, 5 is tested as 55, 35.
    const int px = QvShape->Left() + x, py = QvShape->Top() + y;
    if (QvShape->PtInRegion(px, py))
        FocusAsText();
    else if (parentWidget())
        parentWidget()->setFocus();
}

bool TQvCardMemo::SetChecked(bool value) {
    // The result is false without a check box but also after clearing one, so it does not tell
    // whether there was a box.
    if (!CheckBox) return false;
    CheckBox->SetChecked(value);  // a change made here raises no click
    ItemState = value ? 1 : 0;
    return value;
}

void TQvCardMemo::CheckBoxClicked() {
    // Works like radio buttons: checking one box clears the others with the same GroupName on the
    // same parent, while clearing a box leaves the others alone. SetChecked raises no click, so
    // this does not call itself again.
    if (!CheckBox || !CheckBox->Checked() || !parentWidget() || GroupName.IsEmpty()) return;
    for (QObject* child : parentWidget()->children()) {
        auto* other = dynamic_cast<TQvCardMemo*>(child);
        if (!other || other == this || !other->CheckBox || other->GroupName != GroupName) continue;
        other->SetChecked(false);
    }
}

// ---- Focus.

void TQvCardMemo::SetFocus() {
    if (!Enabled() || !WantVisible) return;
    if (ShowMode == cmGrid || ShowMode == cmChart) {
        TControl* companion = ShowMode == cmGrid ? static_cast<TControl*>(Grid) : static_cast<TControl*>(Chart);
        if (companion && companion->Enabled()) {
            // The live grid or chart has been hidden behind the painted picture since Place and
            // must be visible to take the focus.
            companion->Show();
            companion->SetFocus();
        }
        return;
    }
    // The edit is hidden while a companion stands for it, and Qt does not give the focus to a
    // hidden widget, so it is shown first.
    ShowEdit(true);
    TControl::SetFocus();
}

void TQvCardMemo::ApplyEditBorder() {
    // The painted border is a sunken edge two pixels wide, inside which the text is drawn.
    if (BorderStyle == bsSingle) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void TQvCardMemo::ApplyEditAlignment() {
    QTextOption option = document()->defaultTextOption();
    const Qt::Alignment to = Alignment == taRightJustify ? Qt::AlignRight
                             : Alignment == taCenter     ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    if (option.alignment() == to) return;
    option.setAlignment(to);
    document()->setDefaultTextOption(option);
}

bool TQvCardMemo::HoldsOneLine() const {
    // True while fewer than two lines fit: with a line spacing of 15 a height of 29 holds one
    // line, 30 holds two.
    return viewport()->height() < 2 * QFontMetrics(font()).lineSpacing();
}

bool TQvCardMemo::Focused() const {
    // In grid mode the live grid takes the focus in place of the edit, so its being visible counts
    // as focus. The text "__DetailGrid__" is excepted and gives false.
    if (ShowMode == cmGrid && Grid) return Text() != AnsiString("__DetailGrid__") && Grid->Visible();
    return TControl::Focused();
}

void TQvCardMemo::DoEnter() {
    PrintLog("DoEnter()");
    // The counterpart of the early return in DoExit: the focus comes back from another window or a
    // pop-up, the frame still shows what it showed, and no second enter is reported.
    if (away_) {
        away_ = false;
        return;
    }
    if (!WantVisible) return;
    // The painted picture makes way for the edit below it. In fixed mode the barcode, picture or
    // button stays visible, otherwise it is hidden as well.
    if (PaintBox) PaintBox->Hide();
    const bool fixed = GetFixedMode();
    if (BcLabel) BcLabel->SetVisible(fixed);
    if (Image) Image->SetVisible(fixed);
    if (Button) Button->SetVisible(fixed);
    TMemo::DoEnter();
}

void TQvCardMemo::DoExit() {
    PrintLog("DoExit()");
    // Qt makes the other window active before it takes the focus from here. A pop-up menu (the card's own,
    // opened over this frame) takes the focus only while it shows and gives it back when it closes, so it
    // is no exit either: the frame keeps showing what it showed.
    if (!isActiveWindow() || QApplication::activePopupWidget()) {
        away_ = true;
        return;
    }
    if (!WantVisible) return;
    TMemo::DoExit();
    if (!GetFixedMode()) {
        // Applying the mode again hides the edit and refills the companion from the text just
        // typed.
        SetShowMode(ShowMode);
        if (QvShape) QvShape->SetText(Text());
        return;
    }
    // A fixed frame is not rebuilt, so visibility is switched by hand: with a paint box the
    // painted view returns, without one the companions themselves show.
    if (PaintBox) {
        PaintBox->Show();
        ShowEdit(false);
        if (BcLabel) BcLabel->Hide();
        if (Chart) Chart->Hide();
        if (Image) Image->Hide();
    } else {
        if (BcLabel) BcLabel->Show();
        if (Chart) Chart->Show();
        if (Image) Image->Show();
    }
    if (Button && !Button->TControl::Focused()) Button->Hide();
    // The grid stays if it is the grid that now has the focus. TControl::Focused is named
    // explicitly to ask about the widget's real focus.
    if (Grid && !Grid->TControl::Focused()) Grid->Hide();
}

void TQvCardMemo::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == 'A' && Shift.Contains(ssCtrl)) {
        selectAll();
        // Clearing the key marks it as used, and returning here keeps Ctrl+A from the inherited
        // handling.
        Key = 0;
        return;
    }
    TMemo::KeyDown(Key, Shift);
}
