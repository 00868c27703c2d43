// TKeyNameTranslator: key names as the menus spell them wherever Qt itself names a key (the » menu of a
// tool bar shows each command's key through Qt). Qt's Japanese translations misspell some key names by
// dropping letters ("Backspae"); over them this translator gives those names back in full.
#pragma once
#include <QTranslator>

class TKeyNameTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The installed translator's object name.
    static constexpr const char* Name = "KeyNames";
    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the translator on the running application over the translations installed before it (once).
void InstallKeyNameTranslator();
