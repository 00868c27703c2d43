// The login dialog: Enter tries the typed name and password, Escape gives up, the password stays hidden.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/login/PasswordDlg.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"

namespace {
// Shows the dialog modally, types into the focused edits and ends with key; the answer.
int Answer(TPasswordDlg& dlg, const char* name, const char* password, Qt::Key key) {
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(&dlg);
        if (name) QTest::keyClicks(QApplication::focusWidget(), name);
        if (password) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), password);
        }
        QTest::keyClick(QApplication::focusWidget(), key);
    });
    return dlg.ShowModal();
}
}  // namespace

TEST(PasswordDlg, EnterTriesTheTypedPairAndEscapeGivesUp) {
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.Caption(), AnsiString("ユーザ名の入力"));
    EXPECT_EQ(dlg.CancelButton->Caption(), AnsiString("終了"));
    EXPECT_EQ(dlg.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Answer(dlg, "usradm", "s3cret", Qt::Key_Return), mrOk);
    EXPECT_EQ(dlg.Username->Text(), AnsiString("usradm"));
    EXPECT_EQ(dlg.Password->Text(), AnsiString("s3cret"));
    // Shown again with the texts it had, the focus goes to the password.
    EXPECT_EQ(Answer(dlg, nullptr, nullptr, Qt::Key_Escape), mrCancel);
    EXPECT_EQ(dlg.Username->Text(), AnsiString("usradm"));
}
