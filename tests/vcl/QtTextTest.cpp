// The CP932 and colour conversions at the Qt edge.
#include <gtest/gtest.h>

#include "vcl/QtText.h"

TEST(QtText, JapaneseTextCrossesTheEdgeBothWays) {
    const AnsiString sjis = "日本語ｶﾅ表示";  // CP932 bytes; 表 and 示 carry 0x5C-range trail bytes
    QString q = ToQString(sjis);
    EXPECT_EQ(q, QString::fromUtf16(u"日本語ｶﾅ表示"));
    EXPECT_EQ(ToAnsi(q), sjis);
    // A character CP932 lacks becomes '?'.
    EXPECT_EQ(ToAnsi(QString::fromUtf16(u"a\uD55C")), AnsiString("a?"));
}

TEST(QtText, SystemColoursResolveToFixedValues) {
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clHighlight), QColor(0, 120, 215));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}
