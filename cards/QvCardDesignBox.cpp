// The card designer: its context menu and commands, and columns that move as one; see QvCardDesignBox.h.
#include "cards/QvCardDesignBox.h"

#include "cards/QvBcLabel.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/QvCheckBox.h"

namespace {

// An entry without run gets no OnClick, as for the separators and for the parents of submenus. The
// new item is returned so that BuildMenu can set its Tag or hang further items under it.
TMenuItem* AddItem(TMenuItem* parent, const char* caption, std::function<void()> run = nullptr) {
    auto* item = new TMenuItem;
    item->SetCaption(caption);
    if (run) item->OnClick = [run](TObject*) { run(); };
    parent->Add(item);
    return item;
}

}  // namespace

TQvCardDesignBox::TQvCardDesignBox(QWidget* owner) : TQvDesignBox(owner), PopupMenu(new TPopupMenu) { BuildMenu(); }

// A copy sits on the surface as a child widget, so it may be destroyed before the designer. The
// QPointer is null by then and the delete does nothing.
TQvCardDesignBox::~TQvCardDesignBox() {
    for (QPointer<TQvCardMemo>& m : CopyBuffer) delete m.data();
}

// The handlers capture this, which holds because the designer owns PopupMenu and the menu goes
// with it.
void TQvCardDesignBox::BuildMenu() {
    TMenuItem* top = PopupMenu->Items();
    AddItem(top, "文字枠を追加(&A)", [this] { MenuCmdAddItem(); });
    AddItem(top, "文字枠をコピー(&C)", [this] { MenuCmdCopyItem(); });
    AddItem(top, "文字枠を貼り付け(&P)", [this] { MenuCmdPasteItem(); });
    AddItem(top, "文字枠を削除(&D)", [this] { MenuCmdDelItem(); });
    AddItem(top, "-");
    AddItem(top, "フォント(&F)", [this] { MenuCmdFont(); });
    TMenuItem* colour = AddItem(top, "色(&I)");
    // The number reaches MenuCmdColor through the lambda; Tag carries the same number on the item,
    // so the two have to be changed together.
    AddItem(colour, "背景色(&1)", [this] { MenuCmdColor(1); })->Tag = 1;
    AddItem(colour, "文字色(&2)", [this] { MenuCmdColor(2); })->Tag = 2;
    AddItem(colour, "見出し文字色(&3)", [this] { MenuCmdColor(3); })->Tag = 3;
    AddItem(top, "-");
    TMenuItem* caps = AddItem(top, "見出しと外枠(&M)");
    AddItem(caps, "見出しを表示(&1)", [this] { MenuCmdShowCap(); });
    AddItem(caps, "見出しを隠す(&2)", [this] { MenuCmdHideCap(); });
    AddItem(caps, "外枠を表示(&3)", [this] { MenuCmdShowFrame(); });
    AddItem(caps, "外枠を隠す(&4)", [this] { MenuCmdHideFrame(); });
    AddItem(top, "-");
    TMenuItem* align = AddItem(top, "文字を揃える(&L)");
    AddItem(align, "左揃え(&L)", [this] { MenuCmdAlign(taLeftJustify); })->Tag = taLeftJustify;
    AddItem(align, "中央揃え(&C)", [this] { MenuCmdAlign(taCenter); })->Tag = taCenter;
    AddItem(align, "右揃え(&R)", [this] { MenuCmdAlign(taRightJustify); })->Tag = taRightJustify;
    TMenuItem* horz = AddItem(top, "左右を揃える(&H)");
    AddItem(horz, "左端(&L)", [this] { MenuCmdArrangeLeft(); });
    AddItem(horz, "中央(&C)", [this] { MenuCmdArrangeMiddle(); });
    AddItem(horz, "右端(&R)", [this] { MenuCmdArrangeRight(); });
    TMenuItem* vert = AddItem(top, "上下を揃える(&V)");
    AddItem(vert, "上端(&U)", [this] { MenuCmdArrangeUp(); });
    AddItem(vert, "中央(&C)", [this] { MenuCmdArrangeMiddle2(); });
    AddItem(vert, "下端(&B)", [this] { MenuCmdArrangeDown(); });
    TMenuItem* size = AddItem(top, "大きさを揃える(&S)");
    AddItem(size, "幅(&W)", [this] { MenuCmdArrangeWidth(); });
    AddItem(size, "高さ(&H)", [this] { MenuCmdArrangeHeight(); });
    AddItem(top, "上下の間隔を揃える(&G)", [this] { MenuCmdArrangeGap(); });
    TMenuItem* order = AddItem(top, "重なりの変更(&O)");
    AddItem(order, "最前面に表示(&F)", [this] { MenuCmdToFront(); });
    AddItem(order, "最背面に表示(&B)", [this] { MenuCmdToBack(); });
}

void TQvCardDesignBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TQvDesignBox::MouseUp(Button, Shift, X, Y);
    if (Button != mbRight) return;
    // The point is kept in the designer's own coordinates, because MenuCmdAddItem places the new
    // frame there after the menu has closed. Popup needs the screen position, hence the separate
    // conversion.
    MenuPoint = TPoint{X, Y};
    const TPoint p = ClientToScreen(MenuPoint);
    PopupMenu->Popup(p.X, p.Y);
}

// ---- Frames and partners.

TQvCardMemo* TQvCardDesignBox::FrameOf(TControl* control) const {
    // A text frame stands for itself. Another control is looked up by comparing its widget with
    // the companion pointers of the frames on the surface, so a caption, which is no companion,
    // gives null.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(control)) return frame;
    QWidget* w = control ? control->Widget() : nullptr;
    if (!w || !Surface()) return nullptr;
    for (QObject* child : Surface()->children()) {
        auto* m = dynamic_cast<TQvCardMemo*>(child);
        if (!m) continue;
        for (QWidget* c : std::initializer_list<QWidget*>{m->BcLabel, m->Image, m->Button, m->CheckBox, m->DropListBox,
                                                           m->ListBox, m->Grid, m->PaintBox, m->QvShape})
            if (c && c == w) return m;
    }
    return nullptr;
}

std::vector<TQvCardMemo*> TQvCardDesignBox::SelectedFrames(bool companionsCount) const {
    std::vector<TQvCardMemo*> frames;
    // Going from the last item to the first puts the frame of the last selected item at the front
    // of the result, where MenuCmdColor takes its starting colour from.
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        TQvCardMemo* frame = companionsCount ? FrameOf(item->Control) : dynamic_cast<TQvCardMemo*>(item->Control);
        // With companionsCount a frame and its companion can both be selected and lead to the same
        // frame. The search keeps it from being listed twice, which would make MenuCmdDelItem
        // delete it twice.
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    return frames;
}

TControl* TQvCardDesignBox::PartnerOf(TControl* control) const {
    // A free frame has no Column and therefore no partner, so moving it leaves everything else in
    // place.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(control)) return frame->Column ? frame->CaptionLabel : nullptr;
    if (auto* label = dynamic_cast<TQvCardLabel*>(control)) return label->Column ? label->Memo : nullptr;
    return nullptr;
}

void TQvCardDesignBox::MovePartner(TControl* partner, int dx, int dy) {
    // A selected partner gets its own move from the designer. Shifting it here as well would carry
    // it 16 pixels for a drag of 8.
    if (!partner || IsSelected(partner) || (dx == 0 && dy == 0)) return;
    // Calling through the frame type reaches the SetBounds that takes the frame's companions
    // along; a caption has none and needs just the plain bounds.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(partner))
        frame->SetBounds(frame->Left() + dx, frame->Top() + dy, frame->Width(), frame->Height());
    else
        partner->SetBounds(partner->Left() + dx, partner->Top() + dy, partner->Width(), partner->Height());
    if (TQvDesignItem* item = GetItem(partner)) SetBRect(item);
}

void TQvCardDesignBox::MoveControl(TControl* control, const TRect& rect) {
    // The distance has to be taken before the base class moves the control. With the control at
    // Left 40 and rect.Left 48 the partner moves by 8; afterwards both would be 48 and the partner
    // would stay behind.
    MovePartner(PartnerOf(control), rect.Left - control->Left(), rect.Top - control->Top());
    TQvDesignBox::MoveControl(control, rect);
}

void TQvCardDesignBox::ResizeControl(TControl* control, const TRect& rect) {
    // Only a shift of the upper left corner reaches the partner. Dragging the right or bottom edge
    // gives 0, 0 and MovePartner returns.
    MovePartner(PartnerOf(control), rect.Left - control->Left(), rect.Top - control->Top());
    if (dynamic_cast<TQvCardLabel*>(control)) {
        control->SetBounds(rect.Left, rect.Top, control->Width(), control->Height());
        return;
    }
    TQvDesignBox::ResizeControl(control, rect);
}

// ---- Adding, copying, pasting and deleting.

void TQvCardDesignBox::TakeNewFrame(TQvCardMemo* frame, int left, int top) {
    // A negative tag marks a free frame, which MenuCmdDelItem may delete. It is set here because
    // Assign copies the source's Tag, so a pasted copy of a column's value box would otherwise
    // count as belonging to a column.
    frame->Tag = -1;
    frame->BeginDesign();
    auto* item = new TQvDesignItem(frame);
    Items.Add(item);
    frame->SetBounds(left, top, frame->Width(), frame->Height());
    SetBRect(item);
    CheckSize();
    item->Visible = true;
    item->Selected = true;
    // SetShowMode returns at once for a frame that is not enabled, so the caller has to settle
    // mode, text and border before handing the frame over.
    frame->SetEnabled(false);
    if (auto* box = dynamic_cast<TQvCardBox*>(ParentControl); box && box->OnNewFrame) box->OnNewFrame(frame);
}

void TQvCardDesignBox::MenuCmdAddItem() {
    if (!ParentControl) return;
    auto* frame = new TQvCardMemo;
    frame->SetParent(Surface());
    // The size counts here; the position is provisional and is replaced in TakeNewFrame by the one
    // converted to container coordinates.
    frame->SetBounds(MenuPoint.X, MenuPoint.Y, 128, 20);
    frame->SetText("文字枠");
    frame->SetBorderStyle(bsNone);
    const TCMShowMode mode = frame->GetShowMode();
    if (mode == cmText || mode == cmTransparent || mode == cmBalloon) frame->SetShowMode(mode);
    // MenuPoint is in the designer's coordinates while TakeNewFrame expects the container's. An
    // empty rectangle at the point carries it through ToContainer.
    const TRect at = ToContainer(TRect{MenuPoint.X, MenuPoint.Y, MenuPoint.X, MenuPoint.Y});
    TakeNewFrame(frame, at.Left, at.Top);
    update();
}

void TQvCardDesignBox::MenuCmdCopyItem() {
    bool first = true;
    for (TQvCardMemo* source : SelectedFrames(true)) {
        // The old copies go when the first selected frame turns up, so the command leaves the
        // buffer as it was if nothing is selected.
        if (first) {
            for (QPointer<TQvCardMemo>& m : CopyBuffer) delete m.data();
            CopyBuffer.clear();
            first = false;
        }
        auto* copy = new TQvCardMemo;
        // This has to come before Assign, which gives the copy a parent and so makes its
        // companions; they are shown or hidden by WantVisible and would otherwise appear on the
        // card.
        copy->WantVisible = false;
        copy->SetShowMode(copy->GetShowMode());
        copy->Assign(*source);
        copy->TControl::SetVisible(false);
        CopyBuffer.emplace_back(copy);
    }
}

void TQvCardDesignBox::MenuCmdPasteItem() {
    if (!ParentControl) return;
    bool any = false;
    for (QPointer<TQvCardMemo>& buffered : CopyBuffer) {
        if (!buffered) continue;
        auto* frame = new TQvCardMemo;
        frame->SetParent(Surface());
        // Assign leaves WantVisible alone, so the pasted frame does not inherit the hidden state
        // of the buffered copy.
        frame->Assign(*buffered);
        // Clearing the selection once, at the first frame made, leaves all pasted frames selected
        // together. With an empty buffer the old selection stays.
        if (!any) SetSelectAll(false);
        any = true;
        // The buffered copy itself is not moved: a copy at 40, 60 is pasted at 48, 68, and a
        // second paste lands on the same place.
        TakeNewFrame(frame, buffered->Left() + 8, buffered->Top() + 8);
    }
    if (any) update();
}

void TQvCardDesignBox::MenuCmdDelItem() {
    bool any = false;
    for (TQvCardMemo* frame : SelectedFrames(true)) {
        if (frame->Tag >= 0) continue;
        // The items go before the frame, since FrameOf reads the frame's companion pointers and
        // those are gone once it is deleted. Counting down keeps the indexes still to be visited
        // valid after a removal.
        for (int i = Items.Count() - 1; i >= 0; --i)
            if (FrameOf(Items.Items(i)->Control) == frame) Items.Delete(i);
        delete frame;
        any = true;
    }
    if (any) update();
}

// ---- Looks.

void TQvCardDesignBox::MenuCmdFont() {
    TCustomMemo* memo = nullptr;
    // The search passes over selected captions and other controls until it meets a memo, so the
    // dialog starts with the font of the last selected memo.
    for (int i = Items.Count() - 1; i >= 0 && !memo; --i)
        if (Items.Items(i)->Selected) memo = dynamic_cast<TCustomMemo*>(Items.Items(i)->Control);
    if (!memo) return;
    TFontDialog dialog(window());
    dialog.Font().Assign(memo->Font());
    if (!dialog.Execute()) return;
    TFont font;
    font.Assign(dialog.Font());
    // AssignFont makes the same replacement for frames. Doing it here too gives the captions and
    // plain memos, which ApplyFont writes directly, the same charset.
    if (font.Charset() == 0) font.SetCharset(1);
    ApplyFont(font);
}

bool TQvCardDesignBox::ApplyFont(const TFont& font) {
    bool changed = false;
    // Gives the font to one control and returns its partner, or null if it has none. The loop
    // below then treats an unselected partner too, so choosing either the caption or the value box
    // changes both.
    auto apply = [&](TControl* control) -> TControl* {
        if (auto* frame = dynamic_cast<TQvCardMemo*>(control)) {
            frame->AssignFont(font);
            if (frame->CaptionLabel)
                if (TQvDesignItem* item = GetItem(frame->CaptionLabel)) SetBRect(item);
            return frame->CaptionLabel;
        }
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            // The right edge is read before the font changes the width. A caption at 20 with width
            // 60 ends at 80; if the new font makes it 72 wide, it moves to 8 and still ends beside
            // its value box.
            const int right = label->Left() + label->Width();
            label->Font().Assign(font);
            label->SetLeft(right - label->Width());
            if (TQvDesignItem* item = GetItem(label)) SetBRect(item);
            auto* caption = dynamic_cast<TQvCardLabel*>(label);
            return caption ? caption->Memo : nullptr;
        }
        if (auto* memo = dynamic_cast<TCustomMemo*>(control)) memo->Font().Assign(font);
        return nullptr;
    };
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        TControl* c = item->Control;
        if (!dynamic_cast<TCustomMemo*>(c) && !dynamic_cast<TLabel*>(c)) continue;
        changed = true;
        TControl* partner = apply(c);
        TQvDesignItem* partnerItem = partner ? GetItem(partner) : nullptr;
        if (partnerItem && !partnerItem->Selected) apply(partner);
    }
    if (changed) update();
    return changed;
}

void TQvCardDesignBox::MenuCmdColor(int tag) {
    std::vector<TQvCardMemo*> frames = SelectedFrames(false);
    if (frames.empty()) return;
    // SelectedFrames runs backwards, so the first entry belongs to the last selected item.
    TQvCardMemo* last = frames.front();
    TColorDialog dialog(window());
    dialog.FullOpen = true;
    dialog.Color = tag == 2 ? last->Font().Color() : tag == 3 && last->CaptionLabel ? last->GetLabelColor() : last->Color();
    if (!dialog.Execute()) return;
    ApplyColor(tag, dialog.Color);
}

void TQvCardDesignBox::ApplyColor(int tag, TColor colour) {
    std::vector<TQvCardMemo*> frames = SelectedFrames(false);
    if (frames.empty()) return;
    for (TQvCardMemo* frame : frames) {
        if (tag == 2) {
            frame->Font().SetColor(colour);
            // The Base colour is set along with the shown one so that the two agree; Assign copies
            // both.
            frame->BaseFontColor = colour;
        } else if (tag == 3 && frame->CaptionLabel) {
            frame->SetLabelColor(colour);
            frame->BaseLabelColor = colour;
        } else {
            frame->SetColor(colour);
            frame->BaseColor = colour;
        }
    }
    update();
}

int TQvCardDesignBox::SetLabelVisible(bool show) {
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        // The visibility belongs to the designer's item, not to the control. A selected frame
        // leads to its caption's item, a selected caption to its own.
        TQvDesignItem* target = nullptr;
        if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control))
            target = frame->CaptionLabel ? GetItem(frame->CaptionLabel) : nullptr;
        else if (dynamic_cast<TQvCardLabel*>(item->Control))
            target = item;
        // Skipping an item already in the wanted state also counts a caption once when it is
        // selected together with its frame.
        if (!target || target->Visible == show) continue;
        target->Visible = show;
        ++n;
    }
    if (n) update();
    return n;
}

int TQvCardDesignBox::SetFrameHide(bool hide) {
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        // The frame type is tested first because a text frame is a memo as well. Its own
        // SetBorderStyle also renews the painted border, while a plain memo just needs its Qt
        // frame shape.
        if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) {
            frame->SetBorderStyle(hide ? bsNone : bsSingle);
            ++n;
        } else if (auto* memo = dynamic_cast<TCustomMemo*>(item->Control)) {
            memo->setFrameShape(hide ? QFrame::NoFrame : QFrame::StyledPanel);
            ++n;
        }
    }
    if (n) update();
    return n;
}

void TQvCardDesignBox::MenuCmdAlign(TAlignment alignment) {
    std::vector<TQvCardMemo*> frames = SelectedFrames(false);
    if (frames.empty()) return;
    for (TQvCardMemo* frame : frames) frame->SetAlignment(alignment);
    update();
}

int TQvCardDesignBox::ArrangeFrame(int kind) {
    std::vector<TQvDesignItem*> taken;
    std::vector<TRect> bounds;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected || !dynamic_cast<TQvCardMemo*>(item->Control)) continue;
        taken.push_back(item);
        bounds.push_back(BoundsOf(item->Control));
    }
    // ArrangeRects changes the rectangles in place. The order must stay as collected, since
    // bounds[i] belongs to taken[i].
    const int n = ArrangeRects(kind, bounds);
    if (n == 0) return 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        auto* frame = static_cast<TQvCardMemo*>(taken[i]->Control);
        const TRect& b = bounds[i];
        if (b == BoundsOf(frame)) continue;
        // The item's rectangle is remembered before SetBRect reloads it; the difference moves the
        // caption. If the frame goes from 100 to 60, the caption goes 40 to the left as well,
        // selected or not, because the list taken holds frames alone.
        const TRect before = taken[i]->Rect;
        frame->SetBounds(b.Left, b.Top, b.Width(), b.Height());
        SetBRect(taken[i]);
        if (TControl* label = frame->CaptionLabel) {
            label->SetBounds(label->Left() + taken[i]->Rect.Left - before.Left, label->Top() + taken[i]->Rect.Top - before.Top,
                             label->Width(), label->Height());
            if (TQvDesignItem* item = GetItem(label)) SetBRect(item);
        }
    }
    update();
    return n;
}

void TQvCardDesignBox::MenuCmdToFront() {
    // The last item is already in front, so the walk starts one before it. Moving an item to the
    // end leaves the lower indexes unchanged, and none of those still to come is skipped or met
    // twice.
    for (int i = Items.Count() - 2; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected || !dynamic_cast<TQvCardMemo*>(item->Control)) continue;
        item->Control->Widget()->raise();
        raise();  // the designer stays over the controls it paints
        Items.Move(i, Items.Count() - 1);
        update();
    }
}

void TQvCardDesignBox::MenuCmdToBack() {
    // The mirror of MenuCmdToFront: item 0 is already at the back, and a move to 0 shifts just the
    // items before i, which have been visited.
    for (int i = 1; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected || !dynamic_cast<TQvCardMemo*>(item->Control)) continue;
        item->Control->Widget()->lower();
        Items.Move(i, 0);
        update();
    }
}
