// PrintErr and PrintLog through their hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/ErrorReport.h"

namespace {
// Records what the reporting functions hand to their hooks, so the tests can check texts,
// categories and return values without a real window. Each hook appends to a global vector, and a
// test installs it, prints, then compares. Hooks and SilentPrintErr are process-wide, so every
// test puts them back to null and false before it ends. The vectors are not emptied between tests,
// so a new test that shares one must allow for entries already there.
std::vector<std::string> g_boxes, g_rows, g_lines;
bool g_windowShown = true;
void Box(const AnsiString& text) { g_boxes.push_back(text.str()); }
void Row(const char* category, const AnsiString& text) { g_rows.push_back(std::string(category) + "|" + text.str()); }
bool Window(const AnsiString& line) {
    if (g_windowShown) g_lines.push_back(line.str());
    return g_windowShown;
}
}  // namespace

TEST(ErrorReport, PrintErrKeepsLogsAndShowsUnlessSilent) {
    SetPrintErrBoxHook(Box);
    SetOperationLogHook(Row);
    SilentPrintErr = true;
    int n = PrintErr("フォルダ %s が見つかりません。", "A");
    std::string expect = "フォルダ A が見つかりません。";
    EXPECT_EQ(n, static_cast<int>(expect.size()));  // bytes of the Shift_JIS text
    EXPECT_EQ(PrintErrStr().str(), expect);
    // Silence holds back only the box; the log row is still written and the text still kept.
    EXPECT_TRUE(g_boxes.empty());
    ASSERT_EQ(g_rows.size(), 1u);
    EXPECT_EQ(g_rows[0], std::string("エラー") + "|" + expect);
    SilentPrintErr = false;
    PrintErr("%d.%d", 1, 5);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "1.5");
    SetPrintErrBoxHook(nullptr);
    SetOperationLogHook(nullptr);
    SilentPrintErr = true;
    EXPECT_EQ(PrintErr("x"), 1);  // no hooks: nothing shown, still kept
    EXPECT_EQ(PrintErrStr().str(), "x");
    SilentPrintErr = false;
}

TEST(ErrorReport, PrintLogWritesOnlyToAShownWindow) {
    EXPECT_EQ(PrintLog("no window %d", 1), -1);
    SetLogWindowHook(Window);
    // The result counts the message alone, the 8 bytes of "trace 42", although the line given to
    // the window also carries a prefix in angle brackets.
    EXPECT_EQ(PrintLog("trace %d", 42), 8);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].front(), '<');
    EXPECT_EQ(g_lines[0].substr(g_lines[0].size() - 9), ">trace 42");
    // With a hook installed but reporting no shown window, the result is -1, the same as with no
    // hook.
    g_windowShown = false;
    EXPECT_EQ(PrintLog("hidden"), -1);
    SetLogWindowHook(nullptr);
}

namespace {
std::vector<std::string> g_msgBoxes;
int MsgBox(const AnsiString& text, const AnsiString& caption, int buttons) {
    g_msgBoxes.push_back(caption.str() + "|" + text.str() + "|" + std::to_string(buttons));
    // The answer depends on the buttons, so getting IDYES back shows that both the button code and
    // the hook's result pass through.
    return buttons == MB_YESNO ? IDYES : IDOK;
}
}  // namespace

TEST(ErrorReport, MessageBoxGoesThroughItsHook) {
    SilentPrintErr = true;
    EXPECT_EQ(QvMessageBox("text", "title", MB_OK), 0);  // nobody shows it
    SilentPrintErr = false;
    SetMessageBoxHook(MsgBox);
    EXPECT_EQ(QvMessageBox("続けますか？", "確認", MB_YESNO), IDYES);
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(g_msgBoxes.size(), 1u);
    EXPECT_EQ(g_msgBoxes[0], std::string("確認|続けますか？|4"));
}

TEST(ErrorReport, ClearEmptiesTheKeptTextWhateverCameBefore) {
    SilentPrintErr = true;
    // Each step: what is printed first (null: nothing), how often it is cleared, then a text printed after.
    struct Case {
        const char* printed;
        int clears;
    };
    // Covers clearing once, clearing again when already empty, and clearing after an empty text or
    // after no print at all.
    for (const Case& c : {Case{"held", 1}, Case{"held", 2}, Case{"", 1}, Case{nullptr, 1}, Case{nullptr, 3}}) {
        if (c.printed) PrintErr("%s", c.printed);
        for (int i = 0; i < c.clears; ++i) ClearPrintErrStr();
        EXPECT_EQ(PrintErrStr().str(), "");
        PrintErr("after");
        EXPECT_EQ(PrintErrStr().str(), "after");  // a clear leaves later texts kept
        // Empties the text again so that a following case with a null text really starts with
        // nothing kept.
        ClearPrintErrStr();
    }
    SilentPrintErr = false;
}
