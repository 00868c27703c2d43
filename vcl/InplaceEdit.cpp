// The in-place editor over a QPlainTextEdit.
#include "vcl/InplaceEdit.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "vcl/CustomGrid.h"
#include "vcl/QtText.h"
#include "rtl/ErrorReport.h"

namespace {

// Qt's text keeps LF; the cell keeps CR LF.
QString ToEditorText(const AnsiString& s) {
    QString t = ToQString(s);
    // Pairs go first: were lone CRs replaced before them, "a\r\nb" would become "a\n\nb", one line
    // break too many.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Position in the editor's text (LF) from a position that counts CR LF, and back.
int ToQtPos(const QString& t, int pos) {
    int q = 0;
    // With "a\nb", position 3 (after CR LF) gives 2, and so does 2, which falls inside the pair. A
    // negative position gives 0, one past the end the text's size.
    for (int p = 0; q < t.size() && p < pos; ++q) p += t.at(q) == QLatin1Char('\n') ? 2 : 1;
    return q;
}
int FromQtPos(const QString& t, int q) {
    int p = 0;
    for (int i = 0; i < q && i < t.size(); ++i) p += t.at(i) == QLatin1Char('\n') ? 2 : 1;
    return p;
}

// Lists just the keys DefaultKey can replay; 0 makes it do nothing.
int QtKeyOf(Word vk) {
    switch (vk) {
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_HOME: return Qt::Key_Home;
        case VK_END: return Qt::Key_End;
        case VK_DELETE: return Qt::Key_Delete;
        case VK_BACK: return Qt::Key_Backspace;
        case VK_RETURN: return Qt::Key_Return;
        default: return 0;
    }
}

}  // namespace

// As a child of the grid's viewport the editor is clipped to it and destroyed with it. It starts
// hidden.
TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : QPlainTextEdit(grid->viewport()), grid_(grid) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Without this, the base focusNextPrevChild would refuse to move the focus and Tab would be
    // typed into the text.
    setTabChangesFocus(true);
    document()->setDocumentMargin(2);
    hide();
    QObject::connect(this, &QPlainTextEdit::textChanged, [this] { TextChanged(); });
}

// Every line break comes back as CR LF, so a cell text holding a lone CR or LF differs from
// OriginalText even when nobody edited it.
AnsiString TInplaceEdit::Text() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToAnsi(t);
}

// settingText_ stays false here, so during an edit TextChanged checks the new text and reports it
// to the grid.
void TInplaceEdit::SetText(const AnsiString& text) { setPlainText(ToEditorText(text)); }

int TInplaceEdit::SelStart() const {
    QTextCursor c = textCursor();
    return FromQtPos(toPlainText(), c.selectionStart());
}

void TInplaceEdit::SetSelStart(int pos) {
    QTextCursor c = textCursor();
    // Setting the position without keeping the anchor also drops any selection.
    c.setPosition(std::clamp(ToQtPos(toPlainText(), pos), 0, static_cast<int>(toPlainText().size())));
    setTextCursor(c);
}

int TInplaceEdit::SelLength() const {
    QTextCursor c = textCursor();
    QString t = toPlainText();
    return FromQtPos(t, c.selectionEnd()) - FromQtPos(t, c.selectionStart());
}

bool TInplaceEdit::AllSelected() const {
    const QTextCursor c = textCursor();
    // An empty text counts as wholly selected, since both ends and the size are 0.
    return c.selectionStart() == 0 && c.selectionEnd() == static_cast<int>(toPlainText().size());
}

void TInplaceEdit::SelectAll() { selectAll(); }

void TInplaceEdit::Deselect() {
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
}

void TInplaceEdit::SetEditFont(const TFont& font) {
    setFont(font.ToQFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(font.Color()));
    setPalette(pal);
}

void TInplaceEdit::SetEditColor(TColor c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(c));
    setPalette(pal);
}

// setPlainText emits textChanged before it returns, so settingText_ must be set around it to keep
// the grid from hearing its own text as an edit. accepted_ starts as the cell's text, which gives
// a refused first change something to go back to.
void TInplaceEdit::BeginEdit(int col, int row, const AnsiString& text) {
    col_ = col;
    row_ = row;
    original_ = text;
    accepted_ = text;
    settingText_ = true;
    setPlainText(ToEditorText(text));
    settingText_ = false;
}

void TInplaceEdit::TextChanged() {
    // col_ is negative before the first BeginEdit and after EndEdit, when there is no cell to
    // report to.
    if (settingText_ || col_ < 0) return;
    // Text is kept in CP932: a character it cannot hold is refused, naming it, and the text goes back to
    // what it was before.
    if (const char32_t bad = FirstCharWithoutCp932(toPlainText())) {
        // Read before setPlainText, which resets the caret. A refused character typed between "a"
        // and "b" leaves the caret at 2, and it goes back to 1.
        const int caret = SelStart();
        settingText_ = true;
        setPlainText(ToEditorText(accepted_));
        settingText_ = false;
        SetSelStart(std::max(0, caret - 1));
        PrintErr("文字 U+%04X はシフトJISで表せないため使えません。", static_cast<unsigned>(bad));
        return;
    }
    accepted_ = Text();
    grid_->SetEditText(col_, row_, accepted_);
}

// Takes 8 as Backspace, 10 as a line break and codes from 32 up as text; other control codes, 13
// among them, do nothing. Each edit goes through textChanged, so TextChanged checks and reports
// it.
void TInplaceEdit::InsertChar(char16_t ch) {
    if (ch == 8) {
        QTextCursor c = textCursor();
        // Without a selection, the character to the left is selected for removal. At the start of
        // the text the move fails and nothing is removed.
        if (!c.hasSelection()) c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        setTextCursor(c);
    } else if (ch == 10) {
        insertPlainText(QStringLiteral("\n"));
    } else if (ch >= 32) {
        insertPlainText(QString(QChar(ch)));
    }
}

// KeyPress takes the character by reference: it may replace it, or set it to 0 to drop it.
void TInplaceEdit::TypeChar(char16_t ch) {
    KeyPress(ch);
    if (ch) InsertChar(ch);
}

// Key set to 0 means the key is used up, and keyPressEvent then stops. Keys that would leave the
// text go to the grid only with goAlwaysShowEditor, no selection and the caret at that end: in
// "abc", Left at 0 goes to the grid, while at 1 it moves the caret.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    const bool forward = grid_->Options().Contains(goAlwaysShowEditor);
    const bool noSel = SelLength() == 0;
    const bool leftSide = noSel && SelStart() == 0;
    const bool rightSide = noSel && SelStart() == Text().Length();
    // Clearing Key also skips the OnKeyDown call at the end of this method.
    auto sendToGrid = [&] {
        grid_->KeyDown(Key, Shift);
        Key = 0;
    };
    switch (Key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_ESCAPE: sendToGrid(); break;
        case VK_TAB:
            // A grid that moves with Tab takes it from its editor too: the key never leaves the grid.
            if (grid_->Options().Contains(goTabs) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) sendToGrid();
            break;
        case VK_INSERT:
            if (Shift.Empty())
                sendToGrid();
            else if (Shift == TShiftState{ssShift} && !grid_->CanEditModify())
                Key = 0;
            break;
        case VK_LEFT:
        case VK_HOME:
            if (forward && leftSide) sendToGrid();
            break;
        case VK_RIGHT:
        case VK_END:
            if (forward && rightSide) sendToGrid();
            break;
        case VK_F2:
            // The handler runs before the default action and can cancel it by changing Key. The
            // return below keeps it from being called a second time.
            if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, Key, Shift);
            if (Key == VK_F2) {
                Deselect();
                Key = 0;
            }
            return;
        case VK_DELETE:
            if (Shift.Contains(ssCtrl))
                sendToGrid();
            else if (!grid_->CanEditModify())
                Key = 0;
            break;
        default: break;
    }
    // The handler may rewrite Key; keyPressEvent compares it with the original and replays the new
    // key.
    if (Key != 0 && grid_->OnKeyDown) grid_->OnKeyDown(grid_, Key, Shift);
}

// The grid sees the character first, so the tests below judge what it made of it.
void TInplaceEdit::KeyPress(char16_t& Key) {
    grid_->KeyPress(Key);
    if (Key >= 32 && !grid_->CanEditAcceptKey(Key)) Key = 0;
    switch (Key) {
        case 9:
        case 27: Key = 0; break;
        // Enter selects the text instead of breaking the line; a line break has to arrive as 10.
        case 13:
            SelectAll();
            Key = 0;
            break;
        case 8:
        // 22 and 24 are the control characters of Ctrl+V and Ctrl+X, which change the text as
        // Backspace does.
        case 22:
        case 24:
            if (!grid_->CanEditModify()) Key = 0;
            break;
        default:
            if (Key >= 32 && !grid_->CanEditModify()) Key = 0;
    }
}

void TInplaceEdit::DefaultKey(Word key, TShiftState shift, const QString& text) {
    int qk = QtKeyOf(key);
    if (!qk) return;
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
    QKeyEvent e(QEvent::KeyPress, qk, m, text);
    // Calls the base handler directly, so a replayed key does not pass through KeyDown again.
    QPlainTextEdit::keyPressEvent(&e);
}

// A key passes two stages: KeyDown gets its virtual-key code, then KeyPress each character of its
// text. Either can stop it by setting 0.
void TInplaceEdit::keyPressEvent(QKeyEvent* e) {
    Word vk = VirtualKeyOf(*e);
    const Word original = vk;
    TShiftState shift = ShiftStateOf(*e);
    if (vk != 0) {
        KeyDown(vk, shift);
        if (vk == 0) return;
    }
    // The grid may have closed the editor while handling the key.
    if (!isVisible()) return;
    QString text = e->text();
    const bool keyChanged = vk != original;
    if (keyChanged) DefaultKey(vk, shift, QString());
    // Keys without text, and Delete, which may carry 0x7F, skip KeyPress. Qt gets the event itself
    // unless DefaultKey has already replayed another key.
    if (text.isEmpty() || text.at(0) == QChar(0x7F)) {
        if (!keyChanged) QPlainTextEdit::keyPressEvent(e);
        return;
    }
    for (QChar q : text) {
        char16_t ch = q.unicode();
        const char16_t typed = ch;
        KeyPress(ch);
        if (!isVisible()) return;
        if (ch == 0) continue;
        // Only a single, unchanged character may go on as the original event, which keeps Qt's own
        // handling such as paste on Ctrl+V. 13 is held back because Qt would break the line,
        // whereas InsertChar ignores it.
        if (ch == typed && !keyChanged && text.size() == 1 && ch != 13) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        InsertChar(ch);
    }
}

bool TInplaceEdit::focusNextPrevChild(bool next) {
    // False makes Qt deliver Tab as a key press, which KeyDown hands to the grid.
    if (grid_->Options().Contains(goTabs)) return false;
    return QPlainTextEdit::focusNextPrevChild(next);
}

void TInplaceEdit::inputMethodEvent(QInputMethodEvent* e) {
    // Committed input-method text does not pass through KeyPress, so the check is made here. Only
    // the commit string is emptied; the event still reaches Qt, which can finish the composition.
    if (!grid_->CanEditModify() && !e->commitString().isEmpty()) {
        e->setCommitString(QString());
    }
    QPlainTextEdit::inputMethodEvent(e);
}
