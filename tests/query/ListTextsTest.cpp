// CListTexts against a scan of the list, while the list grows, shrinks, changes its last item, is another
// list or a sorted one.
#include <gtest/gtest.h>

#include "query/containers/ListTexts.h"

namespace {

bool Scan(const TStringList& list, const AnsiString& text) { return list.IndexOf(text) >= 0; }

TEST(ListTexts, AnswersAsAScanOfTheListWhateverHappenedToItsEnd) {
    CListTexts texts;
    TStringList a, b;
    const char* probes[] = {"x", "y", "z", "w", ""};
    auto check = [&](const TStringList& list, const char* step) {
        for (const char* p : probes) EXPECT_EQ(texts.Holds(list, p), Scan(list, p)) << step << " " << p;
    };
    check(a, "empty");
    a.Add("x");
    a.Add("y");
    check(a, "grown");
    a.Delete(1);
    check(a, "shrunk");
    a.Add("z");  // as long as before, another last item
    check(a, "last replaced");
    b.Add("w");
    check(b, "another list");
    a.Clear();
    a.Add("");
    check(a, "emptied and refilled");
    a.SetSorted(true);
    a.Add("y");
    a.Add("w");  // inserted before the end
    check(a, "sorted");
}

}  // namespace
