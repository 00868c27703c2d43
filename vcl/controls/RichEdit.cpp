// TRichEdit over QPlainTextEdit.
#include "vcl/controls/RichEdit.h"

#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>

#include "vcl/QtText.h"

// Keeps the text solely in Qt's document, and converts between AnsiString and QString at each call
// that passes text in or out. Added text goes to the document's end wherever the caret stands;
// MoveCaretToEnd is the separate step that brings it into view.
TRichEdit::TRichEdit(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {
    RouteInput(this, viewport(), false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TRichEdit::AddLine(const AnsiString& line) { appendPlainText(ToQString(line)); }

void TRichEdit::AppendText(const AnsiString& text) {
    // A cursor of its own leaves a caret or selection elsewhere in the text alone.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(ToQString(text));
}

AnsiString TRichEdit::Text() const { return ToAnsi(toPlainText()); }
// An empty document still holds one block, so the block count alone would give 1.
int TRichEdit::LineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }
// An index outside the document finds an invalid block, which gives an empty text.
AnsiString TRichEdit::Line(int i) const { return ToAnsi(document()->findBlockByNumber(i).text()); }

void TRichEdit::MoveCaretToEnd() {
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
    ensureCursorVisible();
}

void TRichEdit::SetHideSelection(bool v) {
    // Qt greys the selection of an unfocused box out; keeping the active colours keeps it shown.
    QPalette p = palette();
    if (!v) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(p);
}

void TRichEdit::SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
