// The text a menu shows for a key: the user's language's form of the key sequence, except where that form
// is a misspelling of the English key name.
#pragma once
#include <QString>

class QKeySequence;

// The shown text of keys, chord by chord: Qt's native (translated) text ("←", "Ctrl+S"), or the portable
// English text where the translation only drops letters of it: such a text is a misspelt name, not a
// translation (Qt's Japanese catalogue spells Backspace "Backspae").
QString ShortCutText(const QKeySequence& keys);
// Whether shorter is longer with one or more characters left out: a misspelt key name rather than a
// translation of it.
bool LettersDropped(const QString& shorter, const QString& longer);
