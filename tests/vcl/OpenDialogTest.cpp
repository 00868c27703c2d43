// The open chooser's filter: the class library's "name|patterns|..." pairs in the chooser's form.
#include <gtest/gtest.h>

#include "vcl/OpenDialog.h"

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
