// The card window's column chooser and document opener.
#include "app/main/CardCommandHooks.h"

#include "app/main/DocumentOpener.h"
#include "cards/CardDlg.h"
#include "editors/columns/SelectSumCapDlg.h"
#include "vcl/controls/CheckListBox.h"

// Sets or clears two static callbacks of TCardDlg, which therefore serve every card window at
// once.
void InstallCardCommandHooks(bool on) {
    if (!on) {
        TCardDlg::ColumnChooser = nullptr;
        TCardDlg::OpenDocument = nullptr;
        return;
    }
    TCardDlg::ColumnChooser = [](TCardDlg& card, TPoint& place) {
        TSelectSumCapDlg dialog(&card);
        // A Y of -321 means no place is given, and the dialog opens where it likes.
        if (place.Y != -321) dialog.move(place.X, place.Y);
        dialog.SetCardCaps(card.Grid);
        dialog.SetOnChangeCaps([&card, &dialog](TObject*) {
            card.CardCapsChanged(dialog.CardCapAt(dialog.CheckListBox1->ItemIndex()));
        });
        dialog.ShowModal();
        // Written back after closing, so a caller that keeps the point finds the dialog where the
        // user left it.
        place = TPoint{dialog.x(), dialog.y()};
    };
    TCardDlg::OpenDocument = [](QWidget* owner, const AnsiString& path) { return OpenDocumentAsked(path, owner); };
}
