// Helpers of the enumeration tests: the items an enumeration delivered (text and cut mark), the drive of
// its non-blocking requests until the end (a test fails rather than hangs when it never ends), and a
// fixture with a table of the standard columns made from texts of its string and keyword columns.
#pragma once
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OxRecordTestUtil.h"
#include "recfile/table/OxrEnumAbort.h"
#include "rtl/ErrorReport.h"

namespace oxrtest {

using Items = std::vector<std::pair<std::string, int>>;

inline void Append(Items& items, const TStringList& out) {
    for (int i = 0; i < out.Count(); ++i) items.emplace_back(out[i].str(), static_cast<int>(out.Tag(i)));
}

// Calls request(out) until it answers -1, handing each answer and its texts to seen; out is emptied between
// requests. Fails the test when the enumeration has not ended after two minutes.
template <class Request, class Seen>
void DrainEnum(Request request, Seen seen) {
    TStringList out;
    const auto start = std::chrono::steady_clock::now();
    for (int r; (r = request(out)) >= 0;) {
        seen(r, out);
        out.Clear();
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
            ADD_FAILURE() << "the enumeration did not end";
            return;
        }
    }
}

// GetEnumNB until -1; zeros counts the requests that found nothing yet.
inline Items EnumNB(COxRecord& t, int* zeros = nullptr) {
    Items items;
    DrainEnum([&](TStringList& out) { return t.GetEnumNB(out); },
              [&](int r, const TStringList& out) {
                  EXPECT_TRUE(r == 0 || out.Count() > 0);
                  if (r == 0 && zeros) ++*zeros;
                  Append(items, out);
              });
    return items;
}

// Steps GetEnumNB_a past the requests that found nothing yet to the first result, which must be the one
// text expected, and accepts it; values and out keep what it left.
inline void TakeFirstText(COxRecord& t, COxrValueList& values, TStringList& out, const std::string& expected) {
    int r = 0;
    while ((r = t.GetEnumNB_a(values, out)) == 0) {
    }
    ASSERT_EQ(r, 1);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].str(), expected);
    t.AcceptEnum_a(out);
}

class EnumTableTest : public ::testing::Test {
protected:
    EnumTableTest() { SilentPrintErr = true; }
    ~EnumTableTest() override {
        SilentPrintErr = false;
        OxrEnumAbort = 0;
    }
    // A table of the standard columns with the string texts and keyword texts given, row by row.
    std::string MakeFile(const std::string& name, const Texts& strings, const Texts& keywords = {}) {
        const std::string file = dir_.File(name);
        auto t = MakeTable(file);
        t->UpdBgn();
        for (size_t k = 0; k < std::max(strings.size(), keywords.size()); ++k)
            Insert(*t, {std::to_string(k), "1", k < strings.size() ? strings[k] : "", "1",
                        k < keywords.size() ? keywords[k] : ""});
        t->UpdEnd();
        return file;
    }
    std::unique_ptr<COxRecord> Open(const std::string& names, bool multi = false) {
        auto t = std::make_unique<COxRecord>();
        t->SetFileName(AnsiString(names));
        EXPECT_EQ(t->Open(), 0);
        if (multi) t->SetFlagMultiFile(true);
        return t;
    }
    oxtest::TempDir dir_;
};

}  // namespace oxrtest
