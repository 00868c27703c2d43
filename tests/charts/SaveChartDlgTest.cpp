// The chart output window: its parameter text, the file a name stands for, pictures written at the size
// asked for, the rights asked where the export happens, the log row, and names that cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <vector>

#include "ChartBoxHook.h"
#include "FakeChartData.h"
#include "charts/ChartShaper.h"
#include "charts/QvChart.h"
#include "charts/SaveChartDlg.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "users/AccessRights.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

namespace {

// The tests set a parameter text and a file name on a TSaveChartDlg, call DoSave directly and then
// look at the files, the messages and the log. Logged puts its own functions into the shared
// FolderHooks while it lives, recording log rows and the rights asked for, and refusing those
// whose bits are in refused. Those functions hold its address, so its destructor takes them out
// again. Fixture supplies a named folder and a shaped chart of 400 by 300. The last parameter text
// outlives a window, so a test that depends on the parameters sets them itself.
struct Logged {
    std::vector<std::string> rows;
    std::vector<int> asked;
    int refused = 0;  // right bits refused
    Logged() {
        FolderHooks().OperationLog = [this](const AnsiString& c, const AnsiString& t, const AnsiString& o,
                                            const AnsiString& text) {
            rows.push_back(std::string(c.c_str()) + "|" + t.c_str() + "|" + o.c_str() + "|" + text.c_str());
        };
        FolderHooks().CheckAccess = [this](CRuleFolder*, int mode) {
            asked.push_back(mode);
            return (mode & refused) == 0;
        };
    }
    ~Logged() {
        FolderHooks().OperationLog = nullptr;
        FolderHooks().CheckAccess = nullptr;
    }
};

struct Fixture {
    CRuleFolder top{nullptr};
    // Made by top and not deleted here. It must be declared after top, which its initializer uses.
    CRuleFolder* folder = top.CreateChild();
    TQvChart chart;
    Fixture() {
        top.Name = "全社";
        folder->Name = "売上";
        TShapeSettings set;
        TChartShaper(set, TShapeHooks{}).Shape(chart, FakeChartData::OneSeries({30, 10, 60}));
        // This is the picture size the tests expect when the parameter text asks for no size of
        // its own.
        chart.resize(400, 300);
    }
};

AnsiString Path(const QTemporaryDir& dir, const char* name) {
    return AnsiString(QDir(dir.path()).filePath(name).toLocal8Bit().constData());
}

}  // namespace

TEST(SaveChartParam, TextRoundTripsAndKeepsValuesOfFieldsThatDoNotRead) {
    TSaveChartParam p;
    // A bar ends each field, so inside the directory a bar is stored as %b and a percent sign as
    // %p: "C:%pdata%bx" reads as "C:%data|x".
    p.SetText("1|2|1|640|480|C:%pdata%bx|");
    EXPECT_EQ(p.Output, 1);
    EXPECT_EQ(p.Format, 2);
    EXPECT_EQ(p.Size, 1);
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 480);
    EXPECT_EQ(p.InitialDir, "C:%data|x");
    EXPECT_EQ(p.GetText(), "1|2|1|640|480|C:%pdata%bx|");
    TSaveChartParam q;
    // Traced by field: the first three stay 0, width 0 is refused and 440 stays, and 123 is taken
    // as the height. The directory remains empty.
    q.SetText("|x|7|0|123|");  // empty, not a number, no such item, out of range; an unended field
    EXPECT_EQ(q.GetText(), "0|0|0|440|123||");
    TSaveChartParam r;
    r.SetText("0|1|0|10|20|ポ|");  // a trail byte 0x7C is no separator
    EXPECT_EQ(r.InitialDir, "ポ");
}

TEST(SaveChartParam, TheNameDecidesWhatIsWritten) {
    // A known extension beats the chosen format, in upper case too. Without an extension the
    // format picks one: 0 gives .svg, 1 .pdf and 2 .bmp, and this does not count as renaming. An
    // .emf or .wmf ending is replaced by .svg, and an unknown one such as .txt is kept with the
    // format's ending added; both set Renamed.
    struct Case {
        const char* name;
        int format;
        const char* written;
        TChartFileKind kind;
        bool renamed;
    } cases[] = {
        {"a.png", 0, "a.png", cfPng, false},   {"a.PNG", 2, "a.PNG", cfPng, false},
        {"a.jpg", 1, "a.jpg", cfJpg, false},   {"a.pdf", 2, "a.pdf", cfPdf, false},
        {"a.bmp", 0, "a.bmp", cfBmp, false},   {"a.svg", 2, "a.svg", cfSvg, false},
        {"c.emf", 1, "c.svg", cfSvg, true},    {"c.wmf", 2, "c.svg", cfSvg, true},
        {"out/c", 2, "out/c.bmp", cfBmp, false}, {"c", 1, "c.pdf", cfPdf, false},
        {"c", 0, "c.svg", cfSvg, false},       {"c.txt", 2, "c.txt.bmp", cfBmp, true},
    };
    for (const Case& c : cases) {
        const TChartFileTarget t = ChartFileTarget(c.name, c.format);
        EXPECT_EQ(t.FileName, c.written) << c.name;
        EXPECT_EQ(t.Kind, c.kind) << c.name;
        EXPECT_EQ(t.Renamed, c.renamed) << c.name;
    }
}

TEST(SaveChartDlg, AGivenSizeWritesABitmapInANewFolderAndOneLogRow) {
    QTemporaryDir dir;
    Logged log;
    Fixture f;
    ChartBoxHook boxes([](const AnsiString&, const AnsiString&, bool) { return true; });
    TSaveChartDlg dlg;
    dlg.SetRuleFolder(f.folder);
    dlg.SetChart(&f.chart);
    EXPECT_TRUE(dlg.OkBtn->isEnabled());
    // Output 0 writes a file, format 2 is the bitmap, and size 1 makes the 320 by 200 count.
    dlg.SetStrParam("0|2|1|320|200|x|");
    // Neither the folder "out" nor an ending exists yet: DoSave has to make the folder and add
    // ".bmp".
    dlg.FileNameEdit->SetText(Path(dir, "out/c"));
    ASSERT_TRUE(dlg.DoSave());
    QImage image(QDir(dir.path()).filePath("out/c.bmp"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 200));
    EXPECT_EQ(f.chart.width(), 400);  // the window keeps its size
    // Comparing the whole vector also proves that there is no second row. The empty part between
    // the first two bars is the hook's second argument.
    EXPECT_EQ(log.rows, (std::vector<std::string>{"ログ||ファイル出力|フォルダー /全社/売上 のグラフをファイル出力。"}));
    EXPECT_EQ(log.asked, std::vector<int>{AccPrintOutput});
}

TEST(SaveChartDlg, MetafileNamesBecomeSvgAndOtherNamesGetTheirOwnContent) {
    QTemporaryDir dir;
    Logged log;
    Fixture f;
    std::vector<std::string> said;
    ChartBoxHook boxes([&](const AnsiString& text, const AnsiString&, bool) {
        said.push_back(text.c_str());
        return true;
    });
    TSaveChartDlg dlg;
    dlg.SetRuleFolder(f.folder);
    dlg.SetChart(&f.chart);
    // Size 0 means the chart's present size, so the 1 by 1 that follows must have no effect.
    dlg.SetStrParam("0|0|0|1|1||");
    dlg.FileNameEdit->SetText(Path(dir, "c.emf"));
    ASSERT_TRUE(dlg.DoSave());
    EXPECT_FALSE(FileExists(Path(dir, "c.emf")));
    QSvgRenderer svg(QDir(dir.path()).filePath("c.svg"));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));  // the present size
    // The one message comes from the changed ending, and it has to name the file really written.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("c.svg"), std::string::npos);
    // A ".png" name gets a PNG whatever format is chosen; ".pdf" a PDF.
    dlg.FileNameEdit->SetText(Path(dir, "p.png"));
    ASSERT_TRUE(dlg.DoSave());
    EXPECT_EQ(QImage(QDir(dir.path()).filePath("p.png"), "PNG").size(), QSize(400, 300));
    dlg.FileNameEdit->SetText(Path(dir, "d.pdf"));
    ASSERT_TRUE(dlg.DoSave());
    std::string pdf;
    ASSERT_TRUE(ReadWholeFile(Path(dir, "d.pdf"), pdf));
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // One row for each of the three saves that succeeded.
    EXPECT_EQ(log.rows.size(), 3u);
}

TEST(SaveChartDlg, NothingIsWrittenOrLoggedForAnEmptyNameARefusalOrAFolderThatCannotBeMade) {
    QTemporaryDir dir;
    Logged log;
    Fixture f;
    std::vector<std::string> said;
    ChartBoxHook boxes([&](const AnsiString& text, const AnsiString& caption, bool) {
        said.push_back(std::string(caption.c_str()) + ":" + text.c_str());
        return true;
    });
    TSaveChartDlg dlg;
    dlg.SetRuleFolder(f.folder);
    dlg.SetChart(&f.chart);
    dlg.SetStrParam("0|2|0|1|1||");
    // Blanks alone count as no name.
    dlg.FileNameEdit->SetText("  ");
    EXPECT_FALSE(dlg.DoSave());
    // A plain file stands where the folder would be made.
    ASSERT_TRUE(WriteWholeFile(Path(dir, "block"), "x"));
    dlg.FileNameEdit->SetText(Path(dir, "block/sub/c.bmp"));
    EXPECT_FALSE(dlg.DoSave());
    EXPECT_FALSE(FileExists(Path(dir, "block/sub/c.bmp")));
    // The file right refused.
    log.refused = AccPrintOutput;
    dlg.FileNameEdit->SetText(Path(dir, "c.bmp"));
    EXPECT_FALSE(dlg.DoSave());
    EXPECT_FALSE(FileExists(Path(dir, "c.bmp")));
    // The clipboard asks its own right: refused, then granted.
    dlg.OutputRg->SetItemIndex(1);
    // This replaces the earlier refusal instead of adding to it. The file right is granted again,
    // so only the clipboard's right can make the call fail.
    log.refused = AccClipOutput;
    EXPECT_FALSE(dlg.DoSave());
    // Checked before the successful save below, so it covers all four failures, each of which left
    // one message in said.
    EXPECT_TRUE(log.rows.empty());
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[0], "注意:ファイル名が指定されていません。");
    // Only the start of this message is fixed. The 7 counts bytes: two for each of the three
    // Japanese characters and one for the colon, so it must change along with the literal.
    EXPECT_EQ(said[1].compare(0, 7, "注意:フ"), 0);
    EXPECT_EQ(said[2], "アクセス権なし:外部出力のアクセス権がありません。");
    EXPECT_EQ(said[3], said[2]);
    log.refused = AccPrintOutput;  // the clipboard does not need the file right
    ASSERT_TRUE(dlg.DoSave());
    // Format 2 is still chosen, yet the clipboard has to offer the SVG text as well as an image.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
    EXPECT_TRUE(mime->hasImage());
    EXPECT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.asked.back(), AccClipOutput);
}

TEST(SaveChartDlg, AQuietWindowTellsItsFailuresToTheErrorLogAndShowsNoBox) {
    QTemporaryDir dir;
    Logged log;
    Fixture f;
    int shown = 0;
    ChartBoxHook boxes([&](const AnsiString&, const AnsiString&, bool) {
        ++shown;
        return true;
    });
    // With Quiet set as well, messages are expected in PrintErrStr, and the box hook only counts
    // calls that should not come.
    QuietErrorsScope quiet;
    TSaveChartDlg dlg;
    dlg.Quiet = true;
    dlg.SetRuleFolder(f.folder);
    dlg.SetChart(&f.chart);
    dlg.SetStrParam("0|0|0|440|400||");
    dlg.FileNameEdit->SetText("");
    // Earlier text would spoil the comparison below, which takes the whole content.
    ClearPrintErrStr();
    EXPECT_FALSE(dlg.DoSave());
    EXPECT_EQ(PrintErrStr().str(), "ファイル名が指定されていません。");
    log.refused = AccPrintOutput;
    dlg.FileNameEdit->SetText(Path(dir, "c.png"));
    EXPECT_FALSE(dlg.DoSave());
    // Nothing is cleared between the two failures, so the second message must have replaced the
    // first.
    EXPECT_EQ(PrintErrStr().str(), "外部出力のアクセス権がありません。");
    log.refused = 0;
    // The same window works once the right is back: a refused save leaves nothing behind that
    // blocks the next one.
    EXPECT_TRUE(dlg.DoSave());
    EXPECT_TRUE(FileExists(Path(dir, "c.png")));
    EXPECT_EQ(shown, 0);
}

TEST(SaveChartDlg, TheRunKeepsTheLastParametersAndPlaceAndTheFolderKeepsItsOwn) {
    CRuleFolder top{nullptr};
    CRuleFolder* folder = top.CreateChild();
    {
        // The block ends the first window. The one built after it can have its text and position
        // only from what outlived the first.
        TSaveChartDlg dlg;
        dlg.SetStrParam("1|1|1|640|480|d|");
        dlg.move(123, 77);
        dlg.SetRuleFolder(folder);
        // Stores the parameters in the folder itself, apart from the values kept for the next
        // window.
        dlg.SaveParmBtnClick();
        EXPECT_EQ(folder->ChartOutParam, "1|1|1|640|480|d|");
    }
    TSaveChartDlg again;
    EXPECT_EQ(again.GetStrParam(), "1|1|1|640|480|d|");
    EXPECT_EQ(again.pos(), QPoint(123, 77));
    EXPECT_FALSE(again.OkBtn->isEnabled());  // no folder, no chart
    // Output, format and size are set to 0, while the three empty fields leave 640, 480 and "d" as
    // they were.
    again.SetStrParam("0|0|0|||");
    EXPECT_EQ(again.GetStrParam(), "0|0|0|640|480|d|");  // missing fields keep their values
}
