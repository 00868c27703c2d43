// TSelectFolderDlg: the table picker of the import.
#include "app/import/SelectFolderDlg.h"

#include "app/main/MainForm.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/List.h"
#include "users/AccessRights.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/ListBox.h"

// Lists the tables of a folder tree and returns the one picked. Each list item carries its
// folder's pointer as user data, written by SetRuleFolder and read back by GetRuleFolder and
// SelectRuleFolder; the dialog does not own the folders, so they must outlive the list's use. The
// create button stays hidden until SetOnMkTable supplies an action, and its click leaves the
// dialog open so that the action can refill the list.
TSelectFolderDlg::TSelectFolderDlg(QWidget* owner) : TForm(owner) {
    SetCaption("表の選択");
    setMinimumSize(250, 200);
    resize(300, 320);
    FolderListBox = new TListBox(this);
    FolderListBox->SetBounds(0, 0, 300, 280);
    FolderListBox->SetAnchors({akLeft, akTop, akRight, akBottom});
    FolderListBox->OnDblClick = [this](TObject* s) { FolderListBoxDblClick(s); };
    TButton** buttons[] = {&Button1, &Button2, &Button3};
    const char* captions[] = {"OK", "キャンセル", "表作成"};
    const int results[] = {mrOk, mrCancel, mrNone};
    for (int i = 0; i < 3; ++i) {
        TButton* b = *buttons[i] = new TButton(this);
        b->SetCaption(captions[i]);
        b->SetBounds(8 + 90 * i, 287, 80, 25);
        b->ModalResult = results[i];
        b->SetAnchors({akLeft, akBottom});
    }
    Button1->SetDefault(true);
    Button2->SetCancel(true);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button3->setVisible(false);
    if (owner) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TSelectFolderDlg::SetRuleFolder(CRuleFolder* folder) {
    TList tables;
    // This return comes before ClearItems, which is why a tree without tables leaves the old list
    // standing. If tables exist but access hides them all, the list does end up empty.
    if (!folder || folder->GetTableFolderList(&tables) <= 0 || tables.Count() == 0) return;
    FolderListBox->ClearItems();
    for (int i = 0; i < tables.Count(); ++i) {
        auto* table = static_cast<CRuleFolder*>(tables.Items(i));
        // The list offers the tables the user may see, as the tree does (the user database and the log
        // stay hidden from ordinary users).
        if (!FolderCheckAccess(table, AccSeeFolder)) continue;
        // Constructing the item with the list box as parent also appends it and gives the list box
        // ownership.
        auto* item = new QListWidgetItem(ToQString(table->Name), FolderListBox);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(table)));
        if (TImageList* images = Images()) {
            const int index = table->GetImageIndex(false);
            // A negative image index falls back to the first icon.
            item->setIcon(images->Icon(index < 0 ? 0 : index));
        }
    }
    FolderListBox->SetItemIndex(0);
}

TImageList* TSelectFolderDlg::Images() const {
    // A list given by SetImages wins; with neither that nor a main window the result is null and
    // the items get no icon.
    if (images_) return images_;
    return FormMain ? FormMain->ImageList1.get() : nullptr;
}

void TSelectFolderDlg::SetOnMkTable(std::function<void(TObject*)> action) {
    mkTable_ = std::move(action);
    Button3->setVisible(static_cast<bool>(mkTable_));
}

CRuleFolder* TSelectFolderDlg::GetRuleFolder() {
    QListWidgetItem* item = FolderListBox->currentItem();
    // Qt can keep a current item that is not selected, so both are tested before a folder is
    // returned.
    if (!item || !item->isSelected()) return nullptr;
    return static_cast<CRuleFolder*>(item->data(Qt::UserRole).value<void*>());
}

void TSelectFolderDlg::SelectRuleFolder(CRuleFolder* table) {
    // Folders are matched by pointer, not by name, so tables with equal names stay distinct.
    for (int i = 0; i < FolderListBox->count(); ++i)
        if (FolderListBox->item(i)->data(Qt::UserRole).value<void*>() == table) {
            FolderListBox->SetItemIndex(i);
            return;
        }
}

void TSelectFolderDlg::FolderListBoxDblClick(TObject*) { SetModalResult(mrOk); }

void TSelectFolderDlg::Button3Click(TObject*) {
    // The dialog passes itself as sender; TReadCsvDlg::MkTable recognises it by its type and
    // refills this list.
    if (mkTable_) mkTable_(this);
}
