// Helpers of the window tests: showing a widget, taking its picture and looking at pixels.
#pragma once
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

#include "rtl/AnsiString.h"

#include "rtl/Color.h"
#include "vcl/QtText.h"

// Shows a top-level widget and waits until it can take input.
inline void ShowAndWait(QWidget* w) {
    w->show();
    (void)QTest::qWaitForWindowExposed(w);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// The widget as painted now.
inline QImage Picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline TColor PixelAt(const QImage& img, int x, int y) {
    QColor c = img.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Pixels of a rectangle that satisfy a test.
inline int CountPixels(const QImage& img, const QRect& r, const std::function<bool(const QColor&)>& test) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.valid(x, y) && test(img.pixelColor(x, y))) ++n;
    return n;
}

inline bool IsDark(const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
// Clearly red: a text drawn in red, anti-aliased edges included.
inline bool IsReddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }

inline void PrintTo(const AnsiString& s, std::ostream* os) { *os << '"' << s.str() << '"'; }

// Types text into whatever widget has the keyboard focus (the grid, or its editor once that opens), one
// character at a time, as key presses carrying the character.
inline void TypeText(const QString& text) {
    for (QChar ch : text) {
        QWidget* w = QApplication::focusWidget();
        if (!w) return;
        Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}
inline void TypeKey(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, key, m);
}

// The text of every page of a PDF file as poppler's pdftotext reads it back, in CP932, without blanks (the
// writer leaves spaces as gaps), the characters as the PDF's text gives them; empty when the file cannot be
// read.
inline std::vector<AnsiString> PdfPageTexts(const AnsiString& file) {
    QProcess run;
    run.start("pdftotext", {"-enc", "UTF-8", ToQString(file), "-"});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
    std::vector<AnsiString> pages;
    // Each page ends with a form feed.
    const QStringList parts = QString::fromUtf8(run.readAllStandardOutput()).split(QChar('\f'));
    for (int i = 0; i + 1 < parts.size(); ++i) {
        QString page;
        for (QChar ch : parts[i])
            if (!ch.isSpace() || ch == QLatin1Char('\n')) page += ch;
        pages.push_back(ToAnsi(page));
    }
    return pages;
}
