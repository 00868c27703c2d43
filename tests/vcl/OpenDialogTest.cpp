// The open chooser's filter: the class library's "name|patterns|..." pairs in the chooser's form; and the
// chooser's own buttons in Japanese once Qt's translations are installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "vcl/OpenDialog.h"
#include "vcl/QtText.h"
#include "vcl/QtTranslations.h"

TEST(OpenDialog, FilterPairsBecomeTheChoosersFilterLines) {
    struct Case {
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {
        {"CSV|*.csv|すべて|*.*", "CSV (*.csv);;すべて (*)"},
        {"表|*.csv;*.txt", "表 (*.csv *.txt)"},
        {"", ""},
        {"名前だけ", ""},  // a name without patterns is no line
    };
    for (const Case& c : cases) EXPECT_EQ(TOpenDialog::QtFilter(c.filter), c.expected) << c.filter;
}

TEST(OpenDialog, QtsOwnButtonsSpeakJapanese) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_TRUE(InstallQtTranslations());  // once only
    QString open, cancel;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        open = buttons->button(QDialogButtonBox::Open)->text();
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        dialog->reject();
    });
    TOpenDialog chooser;
    EXPECT_FALSE(chooser.Execute());
    EXPECT_TRUE(open.contains(ToQString(AnsiString("開く")))) << open.toStdString();
    EXPECT_TRUE(cancel.contains(ToQString(AnsiString("キャンセル")))) << cancel.toStdString();
}
