// TFlowBox: the condition diagram control. It shows a search condition (and, greyed beside it, a second
// one) as a flow chart on a paint box it scrolls, and lets the user select comparisons by click, Ctrl-click
// and frame, edit a comparison's value in place, drag a comparison out as a copy, and drop grid cells or
// comparisons onto the figure. The trees, selection and edits live in CFlowDiagram, the picture in its
// CFlowLayout; this class wires them to the mouse, the keyboard and the paint box.
//
// Programmatic operations fire no event; OnChange follows a committed in-place edit and a successful drop,
// OnEnter each opening of the in-place editor, OnExit its closing by focus loss, right click or a press
// elsewhere. The box's PopupMenu opens on a right click on the figure and on Shift+F10 (or the menu key)
// while the figure has the keyboard, which a press on it gives it; opening it closes the value editor and
// leaves the keyboard with the figure.
#pragma once
#include <memory>

#include "editors/diagram/CanvasFlowCanvas.h"
#include "editors/diagram/FlowDiagram.h"
#include "rtl/UnicodeString.h"
#include "vcl/ScrollBox.h"

class TEdit;
class TPaintBox;
class TQvDragObject;

class TFlowBox : public TScrollBox {
public:
    explicit TFlowBox(QWidget* owner = nullptr);
    ~TFlowBox() override;

    // Takes the place, looks and handlers of a scroll box laid out at design time; other sources are
    // ignored. The host frees the source afterwards.
    void Assign(TObject* source);
    void SetOrigin(int x, int y);

    bool SetExpression(const AnsiString& text);
    bool SetExpression_a(const AnsiString& text, const AnsiString& text2);
    AnsiString GetExpression() const { return FDiagram.GetExpression(); }
    AnsiString GetFolderCond(const AnsiString& tag) const { return FDiagram.GetFolderCond(tag); }
    void SetDefTableName(const AnsiString& name);

    int GetSelCount() const { return FDiagram.GetSelCount(); }
    CLgNode* GetSelNode(int index) const { return FDiagram.GetSelNode(index); }
    CLgNode* FindNodeAt(int x, int y) const { return FDiagram.FindNodeAt(x, y); }
    AnsiString GetNodeText(const CLgNode* node) const { return FDiagram.GetNodeText(node); }
    bool SetNodeText(CLgNode* node, const AnsiString& text);
    bool DeleteNode(CLgNode* node);
    int DeleteTableNode(const AnsiString& table);
    CLgNode* GetTopNode() { return FDiagram.GetTopNode(); }
    bool AddAndNode(const AnsiString& text);
    bool AddOrNode(const AnsiString& text);
    void ReverseExpression();
    void CopyExpression() const { FDiagram.CopyExpression(); }
    void PasteExpression();
    static void ClearCopyBuffer() { CFlowDiagram::ClearCopyBuffer(); }

    TNotifyEvent OnChange;
    // When set, each comparison is shown as the text this returns (in one colour).
    void SetOnGetShowText(std::function<void(TObject* Sender, CLgNode* node, AnsiString& text)> handler);

    // The notice drawn in place of a condition that could not be read.
    static const char* const UnreadableNotice;

    TPaintBox* PaintBox() const { return FPaintBox; }
    TEdit* ValueEdit() const { return FValueEdit; }
    CFlowDiagram& Diagram() { return FDiagram; }
    // Measures the figure, places every box and sizes the paint box; after every change of the trees.
    void SetCanvasSize();
    void PaintNodes();

    // Mouse, drag and key handlers of the paint box and the in-place editor.
    void PaintBoxClick(TObject* Sender);
    void PaintBoxDblClick(TObject* Sender);
    void PaintBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PaintBoxMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBoxDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void PaintBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void PaintBoxStartDrag(TObject* Sender, TDragObject*& DragObject);
    void PaintBoxEndDrag(TObject* Sender, TObject* Target, int X, int Y);
    void ValueEditExit(TObject* Sender);
    void ValueEditKeyPress(TObject* Sender, char16_t& Key);
    // Accepts (and with drop, performs) a drop of the dragged object at (x, y) of the paint box.
    bool FlowBoxDragFunc(TObject* source, int x, int y, bool drop);
    // The condition text a drag carries: a result grid's cell as a comparison, or a diagram's comparison.
    static AnsiString DroppedText(TObject* source);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    // Opens PopupMenu at a point of the paint box; false without a menu.
    bool ShowPopup(const TPoint& at);
    void DrawDragRect(int x1, int y1, int x2, int y2);
    void BeginEdit();
    void ApplyEdit();
    void HideEditor();
    void PlaceEditor();
    void Changed();

    CFlowDiagram FDiagram;
    TPaintBox* FPaintBox;
    TEdit* FValueEdit;
    CLgNode* FEditNode = nullptr;
    UnicodeString FEditOrgText;
    int FMouseMode = 0;  // 0 idle, 1 drawing a selection frame, 2 pressed on a comparison
    bool FMoved = false;
    bool FHiding = false;  // while the editor is being hidden by the control itself
    TPoint FDownPoint, FCurPoint;
    std::unique_ptr<TQvDragObject> FDragObject;
    TCanvasFlowCanvas::TWidths FWidths;  // text widths in FWidthsFont, kept across layouts
    TFont FWidthsFont;
};
