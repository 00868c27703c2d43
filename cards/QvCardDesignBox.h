// TQvCardDesignBox: the design overlay of a card box. The layout designer with a context menu of commands
// on text frames and captions (add, copy, paste, delete free frames, font, colours, captions and borders,
// text alignment, the nine arrangements, front and back), and the rule that a card column's caption and
// value box travel together. The card box makes one for each design period.
#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "cards/QvDesignBox.h"

class TPopupMenu;
class TMenuItem;
class TQvCardMemo;

class TQvCardDesignBox : public TQvDesignBox {
public:
    explicit TQvCardDesignBox(QWidget* owner = nullptr);
    ~TQvCardDesignBox() override;

    // The base release, then for the right button the context menu at that point.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // A column's other member follows the moved or resized control unless it is selected itself; a caption
    // is only moved, keeping its size.
    void MoveControl(TControl* control, const TRect& rect) override;
    void ResizeControl(TControl* control, const TRect& rect) override;

    // A new free frame "文字枠" of 128 x 20 at MenuPoint, selected with what was selected.
    void MenuCmdAddItem();
    // Copies of the selected frames into CopyBuffer (kept when none is selected).
    void MenuCmdCopyItem();
    // New frames from CopyBuffer, 8 pixels right and down of the copied ones, the only ones selected.
    void MenuCmdPasteItem();
    // Frees the selected free frames (negative tags); column value boxes stay.
    void MenuCmdDelItem();
    // The font dialog on the last selected memo's font, then ApplyFont.
    void MenuCmdFont();
    // Gives the font to the selected frames, captions and memos; a caption keeps its right edge. False when
    // nothing was selected to take it.
    bool ApplyFont(const TFont& font);
    // The colour dialog (tag 1 background, 2 text, 3 caption), then ApplyColor.
    void MenuCmdColor(int tag);
    void ApplyColor(int tag, TColor colour);
    void MenuCmdShowCap() { SetLabelVisible(true); }
    void MenuCmdHideCap() { SetLabelVisible(false); }
    void MenuCmdShowFrame() { SetFrameHide(false); }
    void MenuCmdHideFrame() { SetFrameHide(true); }
    void MenuCmdAlign(TAlignment alignment);
    void MenuCmdToFront();
    void MenuCmdToBack();
    void MenuCmdRestart() { Start(); }
    int SetLabelVisible(bool show);
    int SetFrameHide(bool hide);
    // 1 width, 2 height, 3 gap, 4 left, 5 horizontal centre, 6 right, 7 top, 8 vertical centre, 9 bottom;
    // returns the number of frames taken.
    int ArrangeFrame(int kind);
    void MenuCmdArrangeWidth() { ArrangeFrame(arWidth); }
    void MenuCmdArrangeHeight() { ArrangeFrame(arHeight); }
    void MenuCmdArrangeGap() { ArrangeFrame(arGap); }
    void MenuCmdArrangeLeft() { ArrangeFrame(arLeft); }
    void MenuCmdArrangeMiddle() { ArrangeFrame(arHCenter); }
    void MenuCmdArrangeRight() { ArrangeFrame(arRight); }
    void MenuCmdArrangeUp() { ArrangeFrame(arTop); }
    void MenuCmdArrangeMiddle2() { ArrangeFrame(arVCenter); }
    void MenuCmdArrangeDown() { ArrangeFrame(arBottom); }

    // The text frame an item's control is or belongs to (a companion stands for its frame); null for none.
    TQvCardMemo* FrameOf(TControl* control) const;

    std::unique_ptr<TPopupMenu> PopupMenu;
    TPoint MenuPoint;
    // Hidden copies on the surface, freed with the designer.
    std::vector<QPointer<TQvCardMemo>> CopyBuffer;

private:
    // The selected items' text frames, from the last item to the first.
    std::vector<TQvCardMemo*> SelectedFrames(bool companionsCount) const;
    // Appends a visible, selected item for a frame just made on the surface, placed at left, top in the
    // container's coordinates, and tells the card box (OnNewFrame).
    void TakeNewFrame(TQvCardMemo* frame, int left, int top);
    // Moves a column member's partner by (dx, dy) unless it is selected, and reloads its item.
    void MovePartner(TControl* partner, int dx, int dy);
    TControl* PartnerOf(TControl* control) const;
    void BuildMenu();
};
