// Key names given back in full over misspelt translations.
#include "app/main/KeyNameTranslator.h"

#include <QCoreApplication>

#include "vcl/ShortCutText.h"

// Looks up a shortcut key name in the application's other translators and answers with the source
// name when LettersDropped accepts the pair.
QString TKeyNameTranslator::translate(const char* context, const char* source, const char* disambiguation,
                                      int n) const {
    if (qstrcmp(context, "QShortcut") != 0 || !source) return QString();
    // What the translators installed before this one make of the name.
    QString translated;
    for (const QTranslator* other : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        // This translator is itself a child of the application, so asking it here would recurse
        // without end.
        if (other == this) continue;
        translated = other->translate(context, source, disambiguation, n);
        if (!translated.isEmpty()) break;
    }
    const QString name = QString::fromLatin1(source);
    // A null string sends Qt on to the translators installed earlier.
    return LettersDropped(translated, name) ? name : QString();
}

void InstallKeyNameTranslator() {
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<QTranslator*>(TKeyNameTranslator::Name)) return;
    auto* translator = new TKeyNameTranslator(app);
    translator->setObjectName(TKeyNameTranslator::Name);
    // Qt asks the translator installed last first, so this one answers ahead of those already
    // installed.
    QCoreApplication::installTranslator(translator);
}
