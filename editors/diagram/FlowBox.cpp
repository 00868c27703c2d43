// The condition diagram control.
#include "editors/diagram/FlowBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "editors/conditions/CondDlg.h"
#include "editors/diagram/CanvasFlowCanvas.h"
#include "editors/conditions/CondCaps.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/Keys.h"
#include "vcl/Menus.h"
#include "vcl/controls/PaintBox.h"

const char* const TFlowBox::UnreadableNotice = "この条件は図に表せません（条件はそのまま保たれます）";

TFlowBox::TFlowBox(QWidget* owner) : TScrollBox(owner), FDragObject(std::make_unique<TQvDragObject>()) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    FPaintBox = new TPaintBox;
    SetContent(FPaintBox);
    FPaintBox->Font().Assign(Font());
    FValueEdit = new TEdit(FPaintBox);
    FValueEdit->setFrame(false);
    FValueEdit->hide();
    // The figure and its value editor are drawn in the box's font: a font given to the box (the looks
    // dialog, the settings file) reaches them and the figure is measured anew.
    Font().OnChange = [this, own = Font().OnChange](TObject* sender) {
        if (own) own(sender);
        FPaintBox->Font().Assign(Font());
        FValueEdit->Font().Assign(Font());
        SetCanvasSize();
    };

    FDiagram.Layout.IsSelected = [this](const CLgNode* n) { return FDiagram.IsSelected(n); };
    FPaintBox->OnPaint = [this](TObject*) { PaintNodes(); };
    FPaintBox->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PaintBoxMouseDown(s, b, sh, x, y);
        // The figure takes the keyboard from a press (so that Shift+F10 reaches its pop-up menu), unless
        // the press opened the value editor, which keeps it.
        if (!FValueEdit->isVisible()) FPaintBox->setFocus(Qt::MouseFocusReason);
    };
    FPaintBox->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PaintBoxMouseMove(s, sh, x, y); };
    FPaintBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PaintBoxMouseUp(s, b, sh, x, y);
    };
    FPaintBox->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
        PaintBoxDragOver(s, src, x, y, st, accept);
    };
    FPaintBox->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { PaintBoxDragDrop(s, src, x, y); };
    FPaintBox->OnStartDrag = [this](TObject* s, TDragObject*& object) { PaintBoxStartDrag(s, object); };
    FPaintBox->OnEndDrag = [this](TObject* s, TObject* t, int x, int y) { PaintBoxEndDrag(s, t, x, y); };
    FPaintBox->OnClick = [this](TObject* s) { PaintBoxClick(s); };
    FPaintBox->OnDblClick = [this](TObject* s) { PaintBoxDblClick(s); };
    FPaintBox->OnContextPopup = [this](TObject*, const TPoint& at, bool& handled) { handled = ShowPopup(at); };
    FPaintBox->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key != VK_F10 || !shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
        // Under the first selected comparison, else at the figure's top left.
        TPoint at{4, 4};
        if (CLgNode* node = GetSelCount() > 0 ? GetSelNode(0) : nullptr) at = TPoint{node->Box.Left + 4, node->Box.Bottom};
        key = 0;
        ShowPopup(at);
    };
    FValueEdit->OnExit = [this](TObject* s) { ValueEditExit(s); };
    FValueEdit->OnKeyPress = [this](TObject* s, char16_t& k) { ValueEditKeyPress(s, k); };
    OnResize = [this](TObject*) { SetCanvasSize(); };
    SetCanvasSize();
}

TFlowBox::~TFlowBox() {
    // The children outlive this part of the control: their events must not reach it any more.
    FValueEdit->OnExit = nullptr;
    FValueEdit->OnKeyPress = nullptr;
    FPaintBox->OnPaint = nullptr;
    FPaintBox->OnEndDrag = nullptr;
}

void TFlowBox::Assign(TObject* source) {
    auto* box = dynamic_cast<TScrollBox*>(source);
    if (!box) return;
    Name = box->Name + "FB";
    setParent(box->parentWidget());
    SetAlign(box->Align());
    SetAnchors(box->Anchors());
    setFrameShape(box->frameShape());
    SetColor(box->Color());
    SetCursor(box->Cursor());
    SetEnabled(box->Enabled());
    Font().Assign(box->Font());
    FPaintBox->Font().Assign(box->Font());
    FValueEdit->Font().Assign(box->Font());
    setHorizontalScrollBarPolicy(box->horizontalScrollBarPolicy());
    setVerticalScrollBarPolicy(box->verticalScrollBarPolicy());
    PopupMenu = box->PopupMenu;
    SetHint(box->Hint());
    SetShowHint(box->ShowHint());
    SetBounds(box->Left(), box->Top(), box->Width(), box->Height());
    SetTracking(box->Tracking());
    OnClick = box->OnClick;
    OnDblClick = box->OnDblClick;
    OnDragDrop = box->OnDragDrop;
    OnDragOver = box->OnDragOver;
    OnMouseDown = box->OnMouseDown;
    OnMouseMove = box->OnMouseMove;
    OnMouseUp = box->OnMouseUp;
    OnMouseWheelDown = OnMouseWheelUp = [](TObject*, TShiftState, const TPoint&, bool&) {};
    if (box->isVisibleTo(box->parentWidget())) show();
    else hide();
    SetCanvasSize();
}

bool TFlowBox::ShowPopup(const TPoint& at) {
    if (!PopupMenu) return false;
    // The menu acts on the selection: a value editor that the right press opened closes (its focus would
    // go to the menu anyway), and the figure holds the keyboard, so that it has it again when the menu is
    // gone and Shift+F10 reopens the menu.
    if (FValueEdit->isVisible()) {
        HideEditor();
        DoExit();
    }
    FPaintBox->setFocus(Qt::PopupFocusReason);
    PopupMenu->PopupComponent = this;
    const QPoint global = FPaintBox->mapToGlobal(QPoint(at.X, at.Y));
    QPointer<QWidget> figure = FPaintBox;
    PopupMenu->Popup(global.x(), global.y());
    // A platform that makes the closed menu its active window (offscreen, for one) leaves no window with
    // the keyboard: the figure's window takes it back. A command of the menu that activated a window of its
    // own, or another program holding the activation, is left alone.
    const QWidget* active = QApplication::activeWindow();
    if (figure && figure->isVisible() && active && active->windowType() == Qt::Popup && active->isHidden()) {
        figure->activateWindow();
        if (!FValueEdit->isVisible()) figure->setFocus(Qt::PopupFocusReason);
    }
    return true;
}

void TFlowBox::SetOrigin(int x, int y) {
    FDiagram.Layout.OriginX = x;
    FDiagram.Layout.OriginY = y;
    SetCanvasSize();
}

// The diagram is not scrolled by the wheel, nor is the wheel passed on.
void TFlowBox::wheelEvent(QWheelEvent* e) { e->accept(); }

bool TFlowBox::SetExpression(const AnsiString& text) { return SetExpression_a(text, AnsiString()); }

bool TFlowBox::SetExpression_a(const AnsiString& text, const AnsiString& text2) {
    HideEditor();
    FEditNode = nullptr;
    const bool ok = FDiagram.SetExpression_a(text, text2);
    SetCanvasSize();
    return ok;
}

void TFlowBox::SetDefTableName(const AnsiString& name) {
    FDiagram.Layout.DefTableName = name;
    SetCanvasSize();
}

void TFlowBox::SetOnGetShowText(std::function<void(TObject*, CLgNode*, AnsiString&)> handler) {
    if (handler) {
        FDiagram.Layout.OnGetShowText = [this, handler](CLgNode* node, const AnsiString& text) {
            AnsiString shown = text;
            handler(this, node, shown);
            return shown;
        };
    } else {
        FDiagram.Layout.OnGetShowText = nullptr;
    }
    SetCanvasSize();
}

// After a change of the trees (comparison nodes outlive every change but their own removal).
void TFlowBox::Changed() { SetCanvasSize(); }

bool TFlowBox::SetNodeText(CLgNode* node, const AnsiString& text) {
    if (!FDiagram.SetNodeText(node, text)) return false;
    SetCanvasSize();
    return true;
}

bool TFlowBox::DeleteNode(CLgNode* node) {
    if (node == FEditNode) {
        HideEditor();
        FEditNode = nullptr;
    }
    if (!FDiagram.DeleteNode(node)) return false;
    Changed();
    return true;
}

int TFlowBox::DeleteTableNode(const AnsiString& table) {
    HideEditor();
    FEditNode = nullptr;
    const int removed = FDiagram.DeleteTableNode(table);
    if (removed > 0) SetCanvasSize();
    return removed;
}

bool TFlowBox::AddAndNode(const AnsiString& text) {
    if (!FDiagram.AddAndNode(text)) return false;
    Changed();
    return true;
}

bool TFlowBox::AddOrNode(const AnsiString& text) {
    if (!FDiagram.AddOrNode(text)) return false;
    Changed();
    return true;
}

void TFlowBox::ReverseExpression() {
    FDiagram.ReverseExpression();
    Changed();
}

void TFlowBox::PasteExpression() {
    if (CFlowDiagram::CopyBuffer().IsEmpty()) return;
    SetExpression(CFlowDiagram::CopyBuffer());
}

void TFlowBox::SetCanvasSize() {
    TCanvas& canvas = FPaintBox->Canvas();
    canvas.Font().Assign(FPaintBox->Font());
    canvas.SetPainter(nullptr);
    if (FWidthsFont != FPaintBox->Font()) {
        FWidths.clear();
        FWidthsFont.Assign(FPaintBox->Font());
    }
    TCanvasFlowCanvas surface(canvas, &FWidths);
    CLgNode* root = FDiagram.GetTopNode();
    int w = ClientWidth(), h = ClientHeight();
    FDiagram.Layout.Measure(nullptr, surface);  // the font's line offsets
    if (root) {
        // One pass without painter measures the figure and places every box now, so hit tests need not
        // wait for the screen.
        const TLgRect r = FDiagram.Layout.Paint(root, surface);
        if (r.Right + 20 >= w) w = r.Right + 20;
        if (r.Bottom + 10 >= h) h = r.Bottom + 10;
    }
    FPaintBox->resize(w, h);
    PlaceEditor();
    FPaintBox->update();
}

void TFlowBox::PaintNodes() {
    TCanvas& canvas = FPaintBox->Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = Color();
    canvas.FillRect(TRect{0, 0, FPaintBox->width(), FPaintBox->height()});
    if (FWidthsFont != FPaintBox->Font()) {
        FWidths.clear();
        FWidthsFont.Assign(FPaintBox->Font());
    }
    TCanvasFlowCanvas surface(canvas, &FWidths);
    if (FDiagram.Unreadable()) {
        surface.Text(FDiagram.Layout.OriginX, FDiagram.Layout.OriginY, UnreadableNotice, clWindowText, Color());
    }
    CLgNode* root = FDiagram.GetTopNode();
    if (root) FDiagram.Layout.Paint(root, surface);
    if (FMouseMode == 1 && FMoved) DrawDragRect(FDownPoint.X, FDownPoint.Y, FCurPoint.X, FCurPoint.Y);
}

// The selection frame: window-frame colour mixed not-xor with the picture beneath, so that it shows on
// every fill.
void TFlowBox::DrawDragRect(int x1, int y1, int x2, int y2) { DrawDragOutline(FPaintBox->Canvas(), x1, y1, x2, y2); }

void TFlowBox::PaintBoxClick(TObject*) {
    if (OnClick) OnClick(FPaintBox);
}

void TFlowBox::PaintBoxDblClick(TObject*) {
    if (OnDblClick) OnDblClick(FPaintBox);
}

void TFlowBox::PaintBoxMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    const int previous = FMouseMode;
    FMoved = false;
    FMouseMode = 0;
    if (previous != 0) {
        FPaintBox->Invalidate();
        return;
    }
    const bool editing = FValueEdit->isVisible();
    if (Button == mbRight && GetSelCount() > 0) {
        if (editing) {
            HideEditor();
            DoExit();
        }
        return;
    }
    bool onValue = false;
    CLgNode* hit = FDiagram.Press(X, Y, Shift.Contains(ssCtrl), onValue);
    const bool sameValue = editing && onValue && hit == FEditNode;
    if (editing && !sameValue) {
        // A pending edit is committed before the editor closes or moves to another value.
        ApplyEdit();
        HideEditor();
        DoExit();
    }
    if (onValue && !sameValue && FDiagram.IsSelected(hit)) BeginEdit();
    SetCanvasSize();
    if (Button != mbLeft) return;
    if (GetSelCount() == 0) {
        FMouseMode = 1;
        FDownPoint = FCurPoint = TPoint{X, Y};
    } else if (hit && !FValueEdit->isVisible()) {
        FMouseMode = 2;
        FDownPoint = FCurPoint = TPoint{X, Y};
        FDragObject->SetMouseDownXY(FPaintBox, X, Y);
    }
}

void TFlowBox::PaintBoxMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    if (!FMoved && std::abs(X - FDownPoint.X) <= 1 && std::abs(Y - FDownPoint.Y) <= 1) return;
    if (!Shift.Contains(ssLeft)) return;
    if (FMouseMode == 2 && FDragObject->CheckBegin(FPaintBox, X, Y)) FPaintBox->BeginDrag(true);
    if (FMouseMode == 1) {
        FCurPoint = TPoint{X, Y};
        FPaintBox->Invalidate();
    }
    FMoved = true;
}

void TFlowBox::PaintBoxMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
    if (FMoved) {
        if (FMouseMode == 1) {
            FCurPoint = TPoint{X, Y};
            FDiagram.SelectFrame(FDownPoint.X, FDownPoint.Y, X, Y);
        }
        FMoved = false;
        FMouseMode = 0;
        FPaintBox->Invalidate();
    }
    FMoved = false;
    FMouseMode = 0;
    FPaintBox->SetCursor(crDefault);
}

void TFlowBox::PaintBoxStartDrag(TObject*, TDragObject*& DragObject) {
    CLgNode* node = FindNodeAt(FDragObject->MouseDownX, FDragObject->MouseDownY);
    FDragObject->DragImageList->Clear();
    if (node) {
        // The drag image: the comparison's box as drawn.
        const TLgRect& b = node->Box;
        const QImage shot = FPaintBox->grab(QRect(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top)).toImage();
        TBitmap picture;
        picture.SetImage(shot);
        FDragObject->DragImageList->SetDragImage(picture, FDragObject->MouseDownX - b.Left,
                                                 FDragObject->MouseDownY - b.Top);
    }
    DragObject = FDragObject.get();
}

void TFlowBox::PaintBoxEndDrag(TObject*, TObject*, int, int) {
    FMouseMode = 0;
    FMoved = false;
}

void TFlowBox::PaintBoxDragOver(TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    auto* object = dynamic_cast<TQvDragObject*>(Source);
    Accept = object && State != dsDragLeave && FlowBoxDragFunc(Source, X, Y, false);
    if (object && !Accept) object->ClearOverRect();
}

void TFlowBox::PaintBoxDragDrop(TObject*, TObject* Source, int X, int Y) { FlowBoxDragFunc(Source, X, Y, true); }

AnsiString TFlowBox::DroppedText(TObject* source) {
    auto* object = dynamic_cast<TQvDragObject*>(source);
    if (!object) return AnsiString();
    if (auto* grid = dynamic_cast<TStringGridEx*>(object->SourceControl)) {
        const int col = object->DragCol, row = object->DragRow;
        auto* caps = reinterpret_cast<CCapInfoList*>(grid->Tag);
        if (col < grid->FixedCols() || col >= grid->ColCount() || grid->RowCount() <= 0 || !caps) return AnsiString();
        if (row < grid->FixedRows() || row >= grid->RowCount()) return AnsiString();
        return CondCaps::CellCondition(caps, static_cast<CCapInfo*>(grid->Objects(col, 0)), grid->Cells(col, row));
    }
    auto* paintBox = dynamic_cast<TPaintBox*>(object->SourceControl);
    auto* flow = paintBox ? dynamic_cast<TFlowBox*>(paintBox->parentWidget() ? paintBox->parentWidget()->parentWidget()
                                                                               : nullptr)
                          : nullptr;
    if (!flow) return AnsiString();
    const CLgNode* node = flow->FindNodeAt(object->MouseDownX, object->MouseDownY);
    return node ? node->Text : AnsiString();
}

bool TFlowBox::FlowBoxDragFunc(TObject* source, int x, int y, bool drop) {
    auto* object = dynamic_cast<TQvDragObject*>(source);
    CLgNode* node = nullptr;
    int zone = 0;
    TLgRect mark;
    const bool allowed = FDiagram.DropAt(x, y, node, zone, mark);
    const AnsiString text = allowed ? DroppedText(source) : AnsiString();
    if (text.IsEmpty()) {
        if (object) object->ClearOverRect();
        return false;
    }
    if (!drop) {
        if (object) {
            object->SetPlusCursor(node && zone != 5);
            if (node) object->MarkOverRect(FPaintBox, TRect{mark.Left, mark.Top, mark.Right, mark.Bottom});
            else object->ClearOverRect();
        }
        return true;
    }
    if (object) object->ClearOverRect();
    if (!FDiagram.Drop(x, y, text)) return false;
    Changed();
    if (OnChange) OnChange(this);
    return true;
}

void TFlowBox::BeginEdit() {
    if (GetSelCount() == 0) {
        FEditNode = nullptr;
        HideEditor();
        return;
    }
    FEditNode = GetSelNode(0);
    UnicodeString value;
    {
        TCondDlg dialog;  // never shown: it takes the comparison apart
        dialog.SetCondStr(FEditNode->Text);
        if (dialog.PageControl1->ActivePage() != dialog.TabSheet1) {
            HideEditor();
            return;
        }
        value = dialog.Edit2->WideText();
    }
    FEditOrgText = value;
    FValueEdit->SetWideText(value);
    FValueEdit->resize(1, FValueEdit->height());  // as wide as the value, then wider as it grows
    FValueEdit->show();
    PlaceEditor();
    FValueEdit->SetFocus();
    FValueEdit->end(false);
    DoEnter();
}

// The editor over the value of the node being edited, at least as wide as that value.
void TFlowBox::PlaceEditor() {
    if (!FEditNode || FValueEdit->isHidden()) return;
    const TLgPoint& from = FEditNode->PartPos[3];
    const int width = std::max(FEditNode->PartPos[4].X - from.X, FValueEdit->width());
    FValueEdit->setGeometry(from.X, from.Y - 1, std::max(width, 8), FEditNode->Box.Bottom - from.Y - 1);
}

void TFlowBox::HideEditor() {
    if (FValueEdit->isHidden()) return;
    FHiding = true;  // the focus it loses is no exit of the user's
    FValueEdit->hide();
    FHiding = false;
}

void TFlowBox::ApplyEdit() {
    if (!FValueEdit->isVisible() || !FEditNode) return;
    const UnicodeString text = FValueEdit->WideText();
    if (text == FEditOrgText) return;
    AnsiString condition;
    {
        TCondDlg dialog;  // never shown: it builds the comparison again with the new value
        dialog.SetCondStr(FEditNode->Text);
        if (dialog.PageControl1->ActivePage() != dialog.TabSheet1) {
            HideEditor();
            return;
        }
        dialog.Edit2->SetWideText(text);
        condition = dialog.GetCondStr();
    }
    if (condition.IsEmpty()) return;
    FDiagram.SetNodeText(FEditNode, condition);
    FEditOrgText = text;
    SetCanvasSize();
    if (OnChange) OnChange(this);
}

void TFlowBox::ValueEditExit(TObject*) {
    if (FHiding || FValueEdit->isHidden()) return;
    HideEditor();
    DoExit();
}

void TFlowBox::ValueEditKeyPress(TObject*, char16_t& Key) {
    if (!FEditNode || Key == 27) {
        Key = 0;
        HideEditor();
        FEditNode = nullptr;
        FPaintBox->Invalidate();
        return;
    }
    if (Key == 13) {
        Key = 0;
        ApplyEdit();
        return;
    }
    // The editor widens as the text grows.
    const int needed = QFontMetrics(FValueEdit->font()).horizontalAdvance(FValueEdit->text() + QChar(Key) + QStringLiteral("A"));
    if (needed > FValueEdit->width()) FValueEdit->resize(needed, FValueEdit->height());
}
