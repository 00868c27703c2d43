// The escapes of the page writer's attributes and the HTML layout text: CSS names and URLs, layout
// lines read and written back, lines that make no element, and the change count of a save.
#include <gtest/gtest.h>

#include "cards/html/HtmlEscape.h"
#include "cards/html/HtmlLayoutText.h"
#include "rtl/StringList.h"

using namespace HtmlPage;

TEST(HtmlEscape, CssAndUrlForms) {
    EXPECT_EQ(CssName("Arial'; color:red; x{"), "Arial color:red x");
    EXPECT_EQ(CssName("\x82'ＭＳ\x82\\"), "ＭＳ");  // lead bytes that form no character hide nothing
    EXPECT_EQ(UrlName("売上 #1?'.gif"), "売上%20%231%3F&#39;.gif");
    EXPECT_EQ(UrlName("javascript:x.gif"), "javascript%3Ax.gif");
    EXPECT_EQ(UrlName("\x82'x.gif"), "&#39;x.gif");
}

TEST(HtmlLayoutText, TablesAndChartsReadAndWriteBack) {
    THtmlLayoutItem item;
    // A folder path holding a "|" and a double-byte character whose trail byte is "|" (ポ).
    const AnsiString table = "QvStrGrid|10|20|300|200|||2|-16777211|-16777211|-16777201|売上%nポ%b|";
    ASSERT_TRUE(ReadHtmlLayoutLine(table, item));
    EXPECT_EQ(item.Kind, hiTable);
    EXPECT_EQ(item.Left, 10);
    EXPECT_EQ(item.Height, 200);
    EXPECT_EQ(item.FolderPath, "売上\nポ|");
    EXPECT_EQ(HtmlLayoutLineText(item), table);
    EXPECT_EQ(FolderPathDisplay(item.FolderPath), "/売上/ポ|");
    EXPECT_EQ(FolderPathDisplay("\n売上"), "/売上");

    const AnsiString grid = "QvStrGrid|10|20|300|200||x|1409|-16777211|255|-16777201|売上%n大口|";
    ASSERT_TRUE(ReadHtmlLayoutLine(grid, item));
    EXPECT_EQ(item.TableKind(), tkExpandable);
    EXPECT_EQ(item.Flags, 1409 & ~tfFitWidth);
    EXPECT_EQ(item.StripeColor, static_cast<TColor>(255));
    EXPECT_EQ(item.FolderPath, "売上\n大口");
    item.Flags = 1281;
    EXPECT_EQ(HtmlLayoutLineText(item), "QvStrGrid|10|20|300|200|||1281|-16777211|255|-16777201|売上%n大口|");

    // Eleven fields: no folder path (the window's own summary); defaults for unreadable colours.
    ASSERT_TRUE(ReadHtmlLayoutLine("QvStrGrid|0|0|64|24|||2|x||y|", item));
    EXPECT_EQ(item.TableKind(), tkSummary);
    EXPECT_EQ(item.Color, clWindow);
    EXPECT_EQ(item.FixedColor, clBtnFace);
    EXPECT_TRUE(item.FolderPath.IsEmpty());

    const AnsiString chart = "QvChart|5|6|320|240||a%pb%bc|0|-16777211|-16777211|-16777211||";
    ASSERT_TRUE(ReadHtmlLayoutLine(chart, item));
    EXPECT_EQ(item.Kind, hiChart);
    EXPECT_EQ(item.Text, "a%b|c");
    EXPECT_EQ(HtmlLayoutLineText(item), chart);
}

TEST(HtmlLayoutText, LinesThatMakeNoElementOrAnotherKind) {
    THtmlLayoutItem item;
    // Kinds other than 1 and 2 make no table; six fields make nothing at all.
    EXPECT_FALSE(ReadHtmlLayoutLine("QvStrGrid|0|0|64|24|||3|0|0|0||", item));
    EXPECT_FALSE(ReadHtmlLayoutLine("QvChart|0|0|64|24|", item));
    // Ten fields: handed to the card layout reader.
    ASSERT_TRUE(ReadHtmlLayoutLine("QvStrGrid|0|0|64|24|||2|0|0|", item));
    EXPECT_EQ(item.Kind, hiOther);
    ASSERT_TRUE(ReadHtmlLayoutLine("Memo|1|2|128|20||$(売上)%n<b>|513|-16777211|0|0", item));
    EXPECT_EQ(item.Kind, hiMemo);
    EXPECT_EQ(item.Text, "$(売上)\n<b>");
    EXPECT_EQ(item.Flags, 513);
}

TEST(HtmlLayoutText, SavingCountsChangedLinesAndAnUnchangedLayoutNone) {
    TStringList list;
    list.Add("Form|0|0|640|480|||2|-16777201|-16777211|-16777211");
    list.Add("Memo|1|2|128|20||文字枠|4608|-16777211|0|0");
    list.Add("QvStrGrid|0|40|300|200|||2|-16777211|-16777211|-16777201||");
    list.Add("QvStrGrid|0|0|64|24|||7|0|0|0||");  // an unknown kind: dropped at the save
    THtmlLayoutItem form;
    std::vector<THtmlLayoutItem> items = ReadHtmlLayout(list, form);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(form.Flags, 2);
    EXPECT_EQ(StoreHtmlLayout(list, form, items), 1);  // the unknown line removed
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(StoreHtmlLayout(list, form, items), 0);
    items[1].Top = 50;
    form.Flags = 3;
    EXPECT_EQ(StoreHtmlLayout(list, form, items), 2);
    EXPECT_EQ(list[2], "QvStrGrid|0|50|300|200|||2|-16777211|-16777211|-16777201||");
    items.pop_back();
    EXPECT_EQ(StoreHtmlLayout(list, form, items), 1);
    EXPECT_EQ(list.Count(), 2);
}
