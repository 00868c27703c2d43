// The sentence of one simple condition for each comparison the condition language writes.
#include <gtest/gtest.h>

#include "app/flow/CondText.h"

TEST(CondText, EachComparisonReadsAsItsSentenceWithTheColumnPartOnly) {
    struct Case { const char* condition; const char* sentence; };
    // The place of % picks the wording: '文%' reads as "starts with", '%文%' as "contains", and
    // UNLIKE negates either. Quotes are dropped even around a number, so '5' prints as 5, and a
    // doubled quote inside a text becomes one: 'a''b' prints as a'b.
    for (const Case c : {Case{"得意先.地域 = '東京'", "地域 が 東京 と等しい"},
                         Case{"商品.分類 LIKE '文%'", "分類 が 文 で始まる"},
                         Case{"商品.分類 LIKE '%文%'", "分類 が 文 を含む"},
                         Case{"売上.金額 >= 100000", "金額 >= 100000"},
                         Case{"売上.金額 > '5'", "金額 > 5"},
                         Case{"売上.金額 <= 10", "金額 <= 10"},
                         Case{"売上.金額 < 10", "金額 < 10"},
                         Case{"商品.分類 UNLIKE '文%'", "分類 が 文 で始まらない"},
                         Case{"得意先.地域 <> '大阪'", "地域 が 大阪 と等しくない"},
                         Case{"商品.分類 UNLIKE '%文%'", "分類 が 文 を含まない"},
                         Case{"地域 = 'a''b'", "地域 が a'b と等しい"}})
        EXPECT_EQ(CondPrintStr(c.condition), c.sentence) << c.condition;
}
