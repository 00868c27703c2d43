// The card window's commands on its pop-up menu and around it: the frame under the pointer (its settings,
// a new frame, file names, the calendar), the background colour, the column chooser, files dropped onto
// document columns, opening the documents a document column names, and the wheel. Pop-up requests and
// file drops anywhere inside the card reach the window through one watcher, so that the frames and their
// companions (painted texts, pictures, bar codes) need no handlers of their own.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include "cards/CalendarDlg.h"
#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/OpenDialog.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"

std::function<void(TCardDlg&, TPoint&)> TCardDlg::ColumnChooser;
TPoint TCardDlg::ColumnChooserPlace{0, -321};
std::function<bool(QWidget*, const AnsiString&)> TCardDlg::OpenDocument;

namespace {
// The local files a drag carries (CP932 names); empty when it carries none.
TStringList DroppedFiles(const QMimeData* data) {
    TStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.Add(ToAnsi(url.toLocalFile()));
    return files;
}

// Appends line to the frame's text as a line of its own.
void AppendLine(TQvCardMemo* frame, const AnsiString& line) {
    AnsiString text = frame->GetText();
    if (!text.IsEmpty() && text[text.Length()] != '\n') text += "\r\n";
    frame->SetText(text + line);
}

// Whether w, or a widget between it and the card's surface, has a pop-up menu of its own (a result view's
// grid, a control with a menu set).
bool HasOwnMenu(QWidget* w, const QWidget* surface) {
    for (QWidget* p = w; p && p != surface; p = p->parentWidget()) {
        if (p->contextMenuPolicy() == Qt::CustomContextMenu || p->contextMenuPolicy() == Qt::ActionsContextMenu)
            return true;
        if (auto* c = dynamic_cast<TControl*>(p); c && (c->PopupMenu || c->OnContextPopup)) return true;
    }
    return false;
}

bool Contains(const QWidget* w, const TPoint& p) {
    return p.X >= w->x() && p.X < w->x() + w->width() && p.Y >= w->y() && p.Y < w->y() + w->height();
}
}  // namespace

// Watches the application's events for the ones aimed inside one card window: pop-up requests over the card
// box and drags of files.
class TCardInputWatch : public QObject {
public:
    explicit TCardInputWatch(TCardDlg* card) : QObject(card), card_(card) {
        if (qApp) qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::ContextMenu && t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != card_ || !card_->isVisible()) return false;
        QWidget* content = card_->CardBox1->Content();
        if (t == QEvent::ContextMenu) {
            if (w != content && !content->isAncestorOf(w)) return false;
            if (HasOwnMenu(w, content)) return false;
            // In design mode the designer has its own menu.
            if (!card_->CardBox1->PopupMenu) return false;
            const QPoint at = content->mapFromGlobal(static_cast<QContextMenuEvent*>(e)->globalPos());
            bool handled = false;
            card_->CardBox1ContextPopup(TPoint{at.x(), at.y()}, handled);
            card_->FormContextPopup(TPoint{at.x(), at.y()}, handled);
            return true;
        }
        auto* drop = static_cast<QDropEvent*>(e);
        const TStringList files = DroppedFiles(drop->mimeData());
        if (files.Count() == 0 || !card_->AcceptsFiles()) return false;
        if (t != QEvent::Drop) {
            drop->acceptProposedAction();
            return true;
        }
        const QPoint at = content->mapFromGlobal(w->mapToGlobal(drop->position().toPoint()));
        const TPoint point{at.x(), at.y()};
        card_->WMDropFiles(files, content->rect().contains(at) ? &point : nullptr);
        drop->acceptProposedAction();
        return true;
    }

private:
    TCardDlg* card_;
};

void TCardDlg::WatchInput() {
    if (!inputWatch_) inputWatch_ = new TCardInputWatch(this);
}

// ---- The frame under the pointer.

TQvCardMemo* TCardDlg::FrameAt(const TPoint& point) const {
    TQvCardMemo* last = nullptr;
    for (TQvCardMemo* frame : FrameHost->Frames()) {
        if (!frame->WantVisible || !Contains(frame, point)) continue;
        if (frame->hasFocus()) return frame;
        last = frame;
    }
    return last;
}

void TCardDlg::CardBox1ContextPopup(const TPoint& point, bool&) {
    if (!CardBox1->PopupMenu) return;
    const std::vector<TQvCardMemo*> frames = CardBox1->Frames();
    TQvCardMemo* smallest = nullptr;
    long long area = 0;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TQvCardMemo* frame = *it;
        if (!frame->WantVisible || !Contains(frame, point)) continue;
        const long long a = static_cast<long long>(frame->Width()) * frame->Height();
        if (!smallest || a < area) {
            smallest = frame;
            area = a;
        }
    }
    if (smallest && !smallest->hasFocus()) smallest->SetFocus();
}

void TCardDlg::FormContextPopup(const TPoint& point, bool& handled) {
    ContextFrame = nullptr;
    EditOpenFile->SetEnabled(false);
    if (!CardBox1->PopupMenu) return;
    ContextFrame = FrameAt(point);
    if (ContextFrame) {
        TQvCardColumn* column = ContextFrame->Tag >= 0 ? ColumnOf(ContextFrame) : nullptr;
        EditOpenFile->SetEnabled(column && (CardCap::Read(ColumnCap(column->Index())).Flags & CardCap::Document));
        OpeSetLooks->SetEnabled(ContextFrame->GetShowMode() != cmGrid);
    } else {
        OpeSetLooks->SetEnabled(false);
    }
    const QPoint screen = CardBox1->Content()->mapToGlobal(QPoint(point.X, point.Y));
    PopupPoint = TPoint{screen.x(), screen.y()};
    PopupMenu1->Popup(PopupPoint.X, PopupPoint.Y);
    handled = true;
}

// ---- Frame commands.

void TCardDlg::OpeSetLooksExecute() {
    TQvCardMemo* frame = ContextFrame;
    if (!frame) return;
    const bool snap = CardBox1->SnapToGrid;
    CardBox1->SnapToGrid = false;
    if (!frame->hasFocus()) frame->SetFocus();
    const int result = frame->EditLooks();
    CardBox1->SnapToGrid = snap;
    if (result == mrCancel) return;
    ++ChangeCount;
    if (TQvCardColumn* column = frame->Tag >= 0 ? ColumnOf(frame) : nullptr)
        if (CCapInfo* cap = ColumnCap(column->Index())) SaveColFromCap(column, cap);
    MemoExit(frame);
}

void TCardDlg::OpeAddMemoExecute() {
    auto* frame = new TQvCardMemo;
    frame->SetParent(CardBox1->Content());
    const QPoint at = CardBox1->Content()->mapFromGlobal(QPoint(PopupPoint.X, PopupPoint.Y));
    frame->SetBounds(at.x(), at.y(), 128, 20);
    frame->SetText("文字枠");
    frame->Tag = -1;
    HookFrameEvents(frame);
    frame->SetVisible(true);
    frame->SetFocus();
}

void TCardDlg::EditOpenFileExecute() {
    if (!ContextFrame) return;
    TOpenDialog dialog(this);
    dialog.MultiSelect = true;
    if (!dialog.Execute()) return;
    for (int i = 0; i < dialog.Files.Count(); ++i) AppendLine(ContextFrame, dialog.Files.Strings(i));
}

void TCardDlg::EditCalendarExecute() {
    TQvCardMemo* frame = ContextFrame;
    if (!frame) return;
    TCalendarDlg dialog(this);
    try {
        dialog.SetDate(frame->GetText());
    } catch (const Exception& e) {
        // A date that does not exist: the text stays as it is.
        QvMessageBox(e.Message, "エラー", MB_OK);
        return;
    }
    if (dialog.ShowModal() == mrOk) frame->SetText(dialog.GetDate());
}

// ---- Background and columns.

void TCardDlg::OpeSetBgColorExecute() {
    TColorDialog dialog(this);
    dialog.Color = CardBox1->Color();
    if (!dialog.Execute()) return;
    CardBox1->ParentColor = false;
    CardBox1->SetColor(dialog.Color);
}

void TCardDlg::OpeResetBgColorExecute() {
    CardBox1->ParentColor = true;
    CardBox1->SetColor(Color());
}

void TCardDlg::OpeHideColExecute() {
    if (ColumnChooser) ColumnChooser(*this, ColumnChooserPlace);
}

void TCardDlg::CardCapsChanged(CCapInfo* cap) {
    for (int i = 0; cap && i < CardBox1->Columns.Count(); ++i) {
        if (ColumnCap(i) != cap) continue;
        TQvCardColumn* column = CardBox1->Columns.GetItem(i);
        const TCardCapFields f = CardCap::Read(cap);
        const bool hidden = (f.Flags & CardCap::Hidden) != 0;
        column->Memo()->SetVisible(!hidden);
        if (column->Label()) column->Label()->SetVisible(!hidden && f.CardLabel);
        ++ChangeCount;
        return;
    }
}

// ---- Documents.

std::vector<TQvCardMemo*> TCardDlg::DocumentFrames() const {
    std::vector<TQvCardMemo*> frames;
    for (int i = 0; i < CardBox1->Columns.Count(); ++i)
        if (CardCap::Read(ColumnCap(i)).Flags & CardCap::Document) frames.push_back(CardBox1->Columns.GetItem(i)->Memo());
    return frames;
}

bool TCardDlg::AcceptsFiles() const { return !IsRefCard && !DocumentFrames().empty(); }

void TCardDlg::WMDropFiles(const TStringList& files, const TPoint* point) {
    const std::vector<TQvCardMemo*> frames = DocumentFrames();
    if (frames.empty() || files.Count() == 0) return;
    TQvCardMemo* target = nullptr;
    for (TQvCardMemo* frame : frames)
        if (point && frame->WantVisible && Contains(frame, *point)) target = frame;
    for (TQvCardMemo* frame : frames)
        if (!target && (frame->hasFocus() || focusWidget() == frame)) target = frame;
    if (!target) target = frames.front();
    if (!target->hasFocus() && target->GetShowMode() == cmImage) {
        // The picture shows the first file.
        target->SetText(files.Strings(0));
        target->SetShowMode(cmImage);
    } else {
        target->SetFocus();
        // Whole names: a name cut short would name another file.
        for (int i = 0; i < files.Count(); ++i) AppendLine(target, files.Strings(i));
    }
    target->ensureCursorVisible();
}

void TCardDlg::ShellOpenLabelClick(TQvCardColumn* column) {
    if (!column || !OpenDocument) return;
    TStringList lines;
    lines.SetText(column->GetText());
    for (int i = 0; i < lines.Count(); ++i)
        if (!lines.Strings(i).IsEmpty()) OpenDocument(this, lines.Strings(i));
}

// ---- Wheel and clicks.

void TCardDlg::FormMouseWheelDown(const TPoint& screenPoint, bool& handled) {
    const QRect box(CardBox1->mapToGlobal(QPoint(0, 0)), CardBox1->size());
    QScrollBar* bar = CardBox1->verticalScrollBar();
    if (!box.contains(QPoint(screenPoint.X, screenPoint.Y)) || !bar->isVisible()) return;
    CardBox1->SetVertPosition(CardBox1->VertPosition() + 2 * bar->singleStep());
    handled = true;
}

void TCardDlg::FormMouseWheelUp(const TPoint& screenPoint, bool& handled) {
    const QRect box(CardBox1->mapToGlobal(QPoint(0, 0)), CardBox1->size());
    QScrollBar* bar = CardBox1->verticalScrollBar();
    if (!box.contains(QPoint(screenPoint.X, screenPoint.Y)) || !bar->isVisible()) return;
    CardBox1->SetVertPosition(CardBox1->VertPosition() - 2 * bar->singleStep());
    handled = true;
}

void TCardDlg::ScrollBox1Click() { CloseCand(); }
