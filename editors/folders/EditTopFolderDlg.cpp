// The top folder dialog: the root's name, icons and child order.
#include "editors/folders/EditTopFolderDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"

namespace {
// Edits the root folder's name, icons and child order in a form. SetItems copies them into the
// controls, each list row carrying the pointer of its child folder, and GetItems writes them back.
// SetIconList should run before SetItems, because an image without an entry in the icon box is
// shown as the default. Reordering starts in eventFilter, which turns mouse events of the list's
// viewport into StartDrag, DragOver and DropOn; DragIndex, Dragging and ScrollMemory carry the
// drag from one event to the next.
constexpr int kScrollStep = 3;  // pixels the pointer moves further out per scrolled item
// Rows are tied to folders by pointer and not by text, so children with equal names stay distinct.
constexpr int kFolderRole = Qt::UserRole + 1;
}  // namespace

TEditTopFolderDlg::TEditTopFolderDlg(QWidget* owner) : TForm(owner) {
    SetCaption("トップフォルダの編集");
    SetBorderStyle(bsDialog);
    setFixedSize(239, 373);
    auto* nameLabel = new TLabel(this);
    nameLabel->SetCaption("フォルダ名");
    nameLabel->move(8, 12);
    NameEdit = new TEdit(this);
    NameEdit->SetBounds(80, 8, 150, 22);
    auto* iconLabel = new TLabel(this);
    iconLabel->SetCaption("アイコン");
    iconLabel->move(8, 42);
    auto* closedLabel = new TLabel(this);
    closedLabel->SetCaption("閉");
    closedLabel->move(62, 42);
    Image0CB = new TComboBox(this);
    Image0CB->SetBounds(80, 38, 60, 22);
    Image0CB->setMaxVisibleItems(12);
    auto* openLabel = new TLabel(this);
    openLabel->SetCaption("開");
    openLabel->move(148, 42);
    Image1CB = new TComboBox(this);
    Image1CB->SetBounds(166, 38, 64, 22);
    Image1CB->setMaxVisibleItems(12);
    // The default entry is always item 0, which puts image n at item n + 1.
    for (TComboBox* box : {Image0CB, Image1CB}) box->AddItem("省略値");
    auto* orderLabel = new TLabel(this);
    orderLabel->SetCaption("下位フォルダの順序");
    orderLabel->move(8, 70);
    ListBox1 = new TListBox(this);
    ListBox1->SetBounds(8, 88, 222, 242);
    // Qt delivers a scrolling list's mouse events to its viewport, so a filter on the list itself
    // would miss them.
    ListBox1->viewport()->installEventFilter(this);
    OKBtn = new TButton(this);
    OKBtn->SetCaption("OK");
    OKBtn->SetBounds(74, 340, 75, 25);
    OKBtn->SetDefault(true);
    OKBtn->ModalResult = mrOk;
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetBounds(156, 340, 75, 25);
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;
}

void TEditTopFolderDlg::SetIconList(TImageList* icons) {
    Icons = icons;
    if (!icons) return;
    for (TComboBox* box : {Image0CB, Image1CB}) {
        // Clear drops the selection, so the index is saved first and then clamped to the new
        // count: -1 becomes 0, and 9 in a box of 5 items becomes 4.
        const int index = box->ItemIndex();
        box->Clear();
        box->AddItem("省略値");
        for (int i = 0; i < icons->Count(); ++i) {
            box->AddItem("");
            box->setItemIcon(i + 1, icons->Icon(i));
        }
        box->SetItemIndex(std::min(std::max(index, 0), box->ItemCount() - 1));
    }
}

void TEditTopFolderDlg::SetItems(CTopRuleFolder* root) {
    NameEdit->SetText(root->Name);
    const auto pick = [](TComboBox* box, int image) {
        // Image 2 selects item 3. A negative image, or one past the last entry, selects item 0.
        box->SetItemIndex(image < 0 || image + 1 >= box->ItemCount() ? 0 : image + 1);
    };
    pick(Image0CB, root->CloseImage);
    pick(Image1CB, root->OpenImage);
    ListBox1->ClearItems();
    for (int i = 0; i < root->Children.Count(); ++i) {
        CRuleFolder* child = root->Children.Get(i);
        ListBox1->AddItem(child->Name);
        ListBox1->item(i)->setData(kFolderRole, QVariant::fromValue(static_cast<void*>(child)));
    }
}

CRuleFolder* TEditTopFolderDlg::ItemFolder(int i) const {
    return static_cast<CRuleFolder*>(ListBox1->item(i)->data(kFolderRole).value<void*>());
}

void TEditTopFolderDlg::GetItems(CTopRuleFolder* root) {
    root->Name = NameEdit->Text();
    // Undoes the shift made in SetItems: item 3 gives image 2, and the default entry gives -1.
    root->CloseImage = Image0CB->ItemIndex() - 1;
    root->OpenImage = Image1CB->ItemIndex() - 1;
    // Reorder only when the list still holds exactly the root's children, so no folder is lost or doubled.
    if (ListBox1->Count() != root->Children.Count()) return;
    // All pointers are checked before the first child is moved. The name and icons are already
    // stored by then, so an early return gives up only the new order.
    for (int i = 0; i < ListBox1->Count(); ++i)
        if (root->Children.IndexOf(ItemFolder(i)) < 0) return;
    // The order is read from the list rows and not from Children, so overwriting one slot cannot
    // disturb the folders still to be placed.
    for (int i = 0; i < ListBox1->Count(); ++i) root->Children.SetItem(i, ItemFolder(i));
}

// The first height outside the list is only a reference. With a list 200 high, 205 is remembered,
// 207 does nothing, and 208 scrolls one item and becomes the new reference. A single call scrolls
// at most one item, however far the pointer jumped.
void TEditTopFolderDlg::DragOver(int y) {
    const int height = ListBox1->viewport()->height();
    if (y >= 0 && y < height) {
        ScrollMemory = 0;
        return;
    }
    // Zero can mean "none" because a height of 0 lies inside the list and has already returned
    // above.
    if (ScrollMemory == 0) {
        ScrollMemory = y;
        return;
    }
    QScrollBar* bar = ListBox1->verticalScrollBar();
    if (ScrollMemory < 0) {
        // Moving back towards the list pulls the reference along. After -5 and then -2, reaching
        // -5 again scrolls up one item.
        if (y > ScrollMemory) {
            ScrollMemory = y;
        } else if (ScrollMemory - y >= kScrollStep) {
            ScrollMemory = y;
            if (bar->value() > bar->minimum()) bar->setValue(bar->value() - 1);
        }
    } else {
        if (y < ScrollMemory) {
            ScrollMemory = y;
        } else if (y - ScrollMemory >= kScrollStep) {
            ScrollMemory = y;
            if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
        }
    }
}

void TEditTopFolderDlg::DropOn(int index) {
    // Dropping an item on itself or outside the rows leaves the order alone.
    if (DragIndex < 0 || index < 0 || index >= ListBox1->Count() || index == DragIndex) return;
    QListWidgetItem* item = ListBox1->takeItem(DragIndex);
    // The index is not adjusted for the row just taken out, so the item ends exactly at index. In
    // A B C D, dropping A on C gives B C A D, and dropping D on B gives A D B C.
    ListBox1->insertItem(index, item);
    ListBox1->SetItemIndex(index);
}

bool TEditTopFolderDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ListBox1->viewport()) return TForm::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                QListWidgetItem* item = ListBox1->itemAt(at);
                // A press on empty space stores -1, which makes the following moves do nothing
                // here.
                StartDrag(item ? ListBox1->row(item) : -1);
                Dragging = false;
                PressAt = at;
                ScrollMemory = 0;
            }
            // The press is passed on, so the list still selects the row as usual.
            return false;
        case QEvent::MouseMove:
            if (DragIndex < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
            // Until the pointer has gone Qt's drag distance from the press, the gesture counts as
            // a click.
            if (!Dragging && (at - PressAt).manhattanLength() >= QApplication::startDragDistance()) Dragging = true;
            if (Dragging) DragOver(at.y());
            // Once dragging, moves are kept from the list, which would otherwise react to them
            // itself.
            return Dragging;
        case QEvent::MouseButtonRelease:
            if (Dragging && mouse->button() == Qt::LeftButton) {
                QListWidgetItem* item = ListBox1->itemAt(at);
                // A release outside the list or below its last row ends the drag without moving
                // anything.
                if (item && at.y() >= 0 && at.y() < ListBox1->viewport()->height()) DropOn(ListBox1->row(item));
                Dragging = false;
                DragIndex = -1;
                return true;
            }
            DragIndex = -1;
            return false;
        default:
            return false;
    }
}
