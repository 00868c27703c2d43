// Shortcut texts for menus: the native text, chord by chord, with misspelt translations replaced.
#include "vcl/ShortCutText.h"

#include <QKeySequence>

// Builds the shown text chord by chord, so that a misspelt chord falls back to its portable text
// while the others stay translated. The test is a greedy in-order match of the shorter text's
// letters.
bool LettersDropped(const QString& shorter, const QString& longer) {
    if (shorter.size() >= longer.size()) return false;
    qsizetype k = 0;
    for (QChar c : longer)
        if (k < shorter.size() && shorter[k] == c) ++k;
    // For "Backspae" in "Backspace", k waits at 7 past the second c, then takes the e and reaches
    // 8.
    return k == shorter.size();
}

QString ShortCutText(const QKeySequence& keys) {
    QString text;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeySequence chord(keys[i]);
        const QString native = chord.toString(QKeySequence::NativeText);
        const QString portable = chord.toString(QKeySequence::PortableText);
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += LettersDropped(native, portable) ? portable : native;
    }
    return text;
}
