// Reference cards: read-only copies of the shown card in windows of their own, at most ten at once, each
// placed down and to the right of the card window by its number (centred when that would leave the
// screen's work area). A copy shows the values and the evaluated frames as they were and reacts to
// nothing; closing it frees it. The copies are child windows of the card window, so that they stay usable
// while the card window runs modally.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include "cards/CardDlg.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"

std::vector<TCardDlg*>& TCardDlg::RefCards() {
    static std::vector<TCardDlg*> cards;
    return cards;
}

namespace {
// Makes window a child window of parent, keeping its place and visibility.
void Adopt(QWidget* window, QWidget* parent) {
    const QRect place = window->geometry();
    const bool shown = window->isVisible();
    window->setParent(parent, window->windowFlags() | Qt::Window);
    window->setGeometry(place);
    if (shown) window->show();
}
}  // namespace

void TCardDlg::OpeNewCardExecute() {
    std::vector<TCardDlg*>& cards = RefCards();
    if (static_cast<int>(cards.size()) >= MaxRefCards) {
        QvMessageBox("参照用カードが多すぎます。", "注意", MB_OK);
        return;
    }
    auto* card = new TCardDlg(this);
    card->IsRefCard = true;
    cards.push_back(card);
    card->OnCloseQuery = nullptr;
    card->OnShow = nullptr;
    card->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // A copy left open never keeps the program from ending.
    card->setAttribute(Qt::WA_QuitOnClose, false);
    SetRefCard(card, this);
    card->Show();
}

void TCardDlg::TakeRefCards() {
    for (TCardDlg* card : RefCards())
        if (card != this && card->parentWidget() != this) Adopt(card, this);
}

void TCardDlg::SetRefCard(TCardDlg* card, TCardDlg* source) {
    // 1.
    card->SetCaption(source->Folder ? "参照用カード - " + source->Folder->Name : AnsiString("参照用カード"));
    // 2.
    card->CardBox1->ParentColor = false;
    card->CardBox1->SetColor(source->CardBox1->Color());
    card->PopupMenu = nullptr;
    card->CardBox1->PopupMenu = nullptr;
    card->CheckBox1Item->setVisible(false);
    for (TAction* action : {card->OpeBack, card->OpeNext, card->OpeSave, card->OpeAdd, card->OpeDesign, card->OpePrint,
                            card->OpeClipboard, card->OpeSetLooks, card->OpeHideCol, card->OpeAddMemo,
                            card->EditOpenFile, card->OpeSetBgColor, card->OpeResetBgColor, card->EditCalendar,
                            card->OpeNewCard})
        action->SetEnabled(false);
    // 3.
    const int n = static_cast<int>(RefCards().size());
    card->resize(source->size());
    const int left = source->x() + 80 * n, top = source->y() + 64 * n;
    QScreen* screen = source->screen() ? source->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (left + 64 < area.x() + area.width() && top + 32 < area.y() + area.height()) {
        card->move(left, top);
    } else {
        const QRect frame(QPoint(0, 0), card->frameGeometry().size());
        card->move(area.center() - frame.center());
    }
    // 4.
    for (int i = 0; i < source->CardBox1->Columns.Count(); ++i) {
        TQvCardColumn* from = source->CardBox1->Columns.GetItem(i);
        TQvCardColumn* to = card->CardBox1->Columns.Add();
        TQvCardMemo* fromMemo = from->Memo();
        TQvCardMemo* memo = to->Memo();
        memo->Tag = fromMemo->Tag;
        memo->AssignFont(fromMemo->Font());
        if (from->Label() && to->Label()) to->Label()->Font().Assign(from->Label()->Font());
        to->SetAutoSize(from->GetAutoSize());
        to->SetCaption(from->GetCaption());
        to->SetCanEdit(from->GetCanEdit());
        memo->SetAlignment(fromMemo->GetAlignment());
        to->NewLine = from->NewLine;
        to->SetWordWrap(from->GetWordWrap());
        memo->SetBounds(memo->Left(), memo->Top(), fromMemo->Width(), fromMemo->Height());
        memo->SetBorderStyle(fromMemo->GetBorderStyle());
        memo->SetColor(fromMemo->Color());
        memo->SetLabelColor(fromMemo->GetLabelColor());
        memo->SetVisible(fromMemo->WantVisible);
        if (from->Label() && to->Label()) to->Label()->SetVisible(!from->Label()->isHidden());
        to->SetText(from->GetText());
        memo->SetShowMode(fromMemo->GetShowMode());
        memo->setReadOnly(true);
        to->SetPos(from->GetLeft(), from->GetTop());
    }
    // 5. The free frames as they show now: their evaluated texts, without handlers.
    for (TQvCardMemo* frame : source->CardBox1->Frames()) {
        if (frame->Tag >= 0 || !frame->WantVisible) continue;
        QWidget* made = ControlFromStr(card, StrFromControl(source, frame));
        auto* copy = dynamic_cast<TQvCardMemo*>(made);
        if (!copy) {
            delete made;
            continue;
        }
        const QRect r = copy->geometry();
        copy->SetParent(card->CardBox1->Content());
        copy->Tag = frame->Tag;
        copy->SetBounds(r.x(), r.y(), r.width(), r.height());
        copy->OnEnter = copy->OnExit = copy->OnEditing = copy->OnEdited = copy->OnClick = nullptr;
        copy->setReadOnly(true);
        copy->SetVisible(true);
        copy->SetShowMode(copy->GetShowMode());
    }
    card->CardBox1->show();
}
