// TQvCardMemo: the text frame of a card. A multi-line edit holding the frame's text; what the user sees is
// chosen by its show mode: for every mode but plain editing the frame makes a companion control in its
// parent at its own place and size (a painted text, bar code, picture, button, grid, balloon, check box,
// drop list or list box), feeds it from the text, shows it and hides itself. While the frame has the focus
// the raw text is shown for editing; when it loses the focus the companion is made again from the text.
// The chart mode paints a chart control (charts/) into the frame and shows the control itself while
// focused; modes 10 to 12 show a result view made by the factory the program installs
// (CardResultFrame.h), and the text while there is none.
#pragma once

#include <QPointer>
#include <vector>

#include "cards/QvShape.h"
#include "recfile/values/CardLayoutLine.h"  // TCMShowMode
#include "vcl/controls/Memo.h"

class TButton;
class TComboBox;
class TImage;
class TListBox;
class TPaintBox;
class ICardResultFrame;
class TQvBcLabel;
class TQvChart;
class TQvCheckBox;
class TQvStrGridCm;
class TQvCardColumn;
class TCanvas;


enum TCMBorderStyle { bsNone, bsSingle };

class TQvCardMemo : public TMemo {
public:
    static constexpr int ModeDesigning = 1;
    static constexpr int ModeFixed = 2;
    static constexpr int ModeIgnoreLeftClick = 4;
    static constexpr int BalloonUnset = -9876;

    // A frame without a parent: no companion is made until it gets one.
    TQvCardMemo();
    ~TQvCardMemo() override;

    // Refused while designing, for another mode while the mode is fixed, and while the frame is disabled.
    void SetShowMode(TCMShowMode mode);
    TCMShowMode GetShowMode() const { return ShowMode; }
    AnsiString GetText() const { return Text(); }
    // The text; the companion follows it.
    void SetText(const AnsiString& text);
    // Whether the frame is meant to be seen; the edit's own visibility only says whether the raw text is.
    void SetVisible(bool value);
    void SetParent(QWidget* parent);
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetAlignment(TAlignment a);
    // Centred while the frame shows a balloon.
    TAlignment GetAlignment() const;
    void SetBorderStyle(TCMBorderStyle s);
    TCMBorderStyle GetBorderStyle() const { return BorderStyle; }
    // The frame and its companions take font; character set 0 is read as 1, the default set.
    void AssignFont(const TFont& font);
    // Takes everything of another frame: its parent, text, word wrap, font, colour, alignment, border,
    // bounds, tag, remembered colours, balloon and finally its mode.
    void Assign(TQvCardMemo& source);
    // The caption label's font colour; without a label reading gives the frame's font colour and setting
    // does nothing.
    void SetLabelColor(TColor c);
    TColor GetLabelColor() const;
    void SetBalloonPt(const TPoint& p);
    TPoint GetBalloonPt();
    void SetBalloonType(TQvShape::TShapeType t);
    void SetFixedMode(bool on);
    bool GetFixedMode() const { return (ModeFlags & ModeFixed) != 0; }
    void SetIgnoreLeftClick(bool on);
    bool GetIgnoreLeftClick() const { return (ModeFlags & ModeIgnoreLeftClick) != 0; }
    void SetHtmlEscape(bool on) { HtmlEscape = on; }
    // Checks or unchecks the check box without raising its click; returns the state.
    bool SetChecked(bool value);
    // After a click on a checked box: the other check-box frames of the parent in the same group are
    // unchecked, also without clicks.
    void CheckBoxClicked();
    TQvStrGridCm* GetGrid() const { return Grid; }
    TQvChart* GetChart() const { return Chart; }
    // Focus goes to the grid in grid mode, else to the raw edit; nothing while disabled or not meant to be
    // seen.
    void SetFocus();
    // In grid mode the frame counts as focused while its grid shows, except the summary card's detail grid.
    bool Focused() const;
    // Whether the frame's edit area is less than two lines of its font high: a one-line value box.
    bool HoldsOneLine() const;

    // ---- Design mode (QvCardMemoDesign.cpp).
    static constexpr int HandleSize = 6;
    // Design mode: the raw text is shown to be moved, sized and edited, and mode changes are refused;
    // leaving it puts the companion back at the frame's bounds.
    void BeginDesign();
    void EndDesign();
    bool Designing() const { return (ModeFlags & ModeDesigning) != 0; }
    // Restacks the text frames of the parent in child order, each frame's companions above it.
    void AdjustZOrder();
    // Paints the frame's look into rect of any canvas (designers, printers, pictures).
    void Draw(TCanvas& canvas, const TRect& rect);
    // Whether a point of the parent's client area hits the frame (its area, with withHandles its handles,
    // a balloon's region).
    bool CheckIn(int x, int y, bool withHandles);
    // The handle under a point of the parent's client area: 0 to 7, 8 for a balloon's pointer tip, or -1.
    int GetControlPos(int x, int y);
    // Handle index of rect (8: the balloon's pointer tip moved into rect's coordinates).
    TRect GetCtrlRect(const TRect& rect, int index, int size = HandleSize);
    // The selection marks of the frame drawn at rect's top-left corner.
    void DrawSelectedRect(TCanvas& canvas, const TRect& rect);
    // A balloon's rubber-band line from the body's centre to the tip moved by (dx, dy), in not-xor mode, so
    // drawing it twice leaves the canvas as it was; nothing for other modes.
    void DrawDragModify(TCanvas& canvas, const TRect& rect, int dx, int dy, int handle);
    // Moves the balloon's pointer tip by (dx, dy).
    void Modify(int dx, int dy, int handle);
    // The settings dialog "文字枠の設定"; returns its modal result. While the raw edit is not on screen the
    // card window's OnEditing and OnEdited run around it.
    int EditLooks() { return EditLooksCom(1); }
    void EditLooksExecute(TObject*) { EditLooksCom(1); }
    int EditLooksCom(int kind);

    // Focus that leaves for another window (another program, or a tool window the platform activates) or
    // for a pop-up menu is no exit: the frame keeps its edit on screen, and the focus coming back with the
    // window or when the menu closes is no entry.
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    TQvBcLabel* BcLabel = nullptr;
    TImage* Image = nullptr;
    TButton* Button = nullptr;
    TQvCheckBox* CheckBox = nullptr;
    TComboBox* DropListBox = nullptr;
    TListBox* ListBox = nullptr;
    ICardResultFrame* ResultFrame = nullptr;
    TQvStrGridCm* Grid = nullptr;
    TQvChart* Chart = nullptr;
    TPaintBox* PaintBox = nullptr;
    TQvShape* QvShape = nullptr;
    TCMShowMode ShowMode = cmText;
    bool WantVisible = true;
    bool HtmlEscape = true;
    int ModeFlags = 0;
    TPoint BalloonPt{BalloonUnset, 0};
    TQvShape::TShapeType BalloonType = TQvShape::stRoundRect;
    TAlignment SavedAlignment = taLeftJustify;
    AnsiString ControlName;
    AnsiString GroupName;
    TNotifyEvent OnEditing;
    TNotifyEvent OnEdited;
    TControl* CaptionLabel = nullptr;
    TQvCardColumn* Column = nullptr;
    TColor BaseColor;
    TColor BaseFontColor;
    TColor BaseLabelColor;
    int ItemState = 0;
    bool WordWrap = true;

protected:
    // Tab and Shift+Tab go on to the next frame in tab order, though frames not being edited keep their
    // edit off the screen (a frame shows its value through a companion); other controls that take the
    // focus by Tab are reached as usual.
    bool focusNextPrevChild(bool next) override;

private:
    bool away_ = false;  // the focus went to another window from the frame
    void DestroyUnused(TCMShowMode mode);
    // Puts a companion into the frame's parent, hidden, at the frame's bounds.
    void Place(QWidget* companion);
    void MakeCompanion();
    // Modes 10 to 12: the result view of the mode's kind; false when no factory makes one.
    bool MakeResultFrame();
    void BindResultFrame();
    void FillImage(const AnsiString& fileName);
    void AdjustImage();
    void FillCheckBox();
    void FillLists();
    void PaintFrame();
    void CompanionClick();
    void FocusAsText();
    void ShapeMouseUp(int x, int y);
    void ShowEdit(bool on);
    // The edit's border follows the frame's border style.
    void ApplyEditBorder();
    // The raw text being edited is aligned as the frame shows it.
    void ApplyEditAlignment();

    template <class T>
    T* Track(T* companion);

    std::vector<QPointer<QWidget>> tracked_;
    TAlignment Alignment = taLeftJustify;
    TCMBorderStyle BorderStyle = bsNone;
    QImage* picture_ = nullptr;
};
