// Every road by which the program replaces a file, with a link planted at the target and at the names its
// temporary files once had, both pointing at another file: after the save that file is unchanged, the
// target is a file of its own holding the new content, and no temporary file is left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/output/CsvFileWriter.h"
#include "app/output/CsvOutput.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/FileContents.h"
#include "rtl/FileReplacement.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "tests/recfile/OxTestUtil.h"

namespace {
struct SaveRoad {
    const char* name;
    const char* file;
    const char* content;  // a part of what the save writes
    std::function<bool(const AnsiString& target)> save;
};

std::string Contents(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(AnsiString(path), bytes) ? bytes : std::string("<missing>");
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

const std::vector<SaveRoad>& Roads() {
    static const std::vector<SaveRoad> roads = {
        {"whole-file replacement (pages, pictures, tree backups)", "page.html", "new page",
         [](const AnsiString& t) { return ReplaceFileContents(FileSystem::Default(), t, "new page"); }},
        {"whole-file write (settings, chart pictures)", "chart.png", "new picture",
         [](const AnsiString& t) { return WriteWholeFile(t, "new picture"); }},
        {"settings file", "books.ini", "MaxCount=5",
         [](const AnsiString& t) {
             TIniFile ini(t);
             ini.WriteString("Search", "MaxCount", "5");
             return ini.UpdateFile();
         }},
        {"folder tree file", "tree.fld", "",
         [](const AnsiString& t) {
             CTopRuleFolder root;
             root.Name = "root";
             root.WriteFileName = root.ReadFileName = t;
             return root.WriteToFile();
         }},
        {"CSV output", "out.csv", "a,b",
         [](const AnsiString& t) {
             CsvOutput::TCsvFileWriter writer(CsvOutput::EncShiftJis);
             if (!writer.Open(t)) return false;
             writer.Buffer() += "a,b\r\n";
             writer.LineDone();
             return writer.Commit();
         }},
        {"HTML page", "out.html", "Talvenor",
         [](const AnsiString& t) {
             HtmlPage::TPageSettings settings;
             settings.FileName = t;
             return HtmlPage::THtmlPageWriter(settings).Write({});
         }},
    };
    return roads;
}
}  // namespace

TEST(SaveThroughLinks, NoSaveWritesThroughALinkAtTheTargetOrItsTemporaryName) {
    for (const SaveRoad& road : Roads()) {
        SCOPED_TRACE(road.name);
        oxtest::TempDir dir;
        const std::string victim = dir.File("victim.txt");
        ASSERT_TRUE(WriteWholeFile(AnsiString(victim), "victim"));
        const std::string target = dir.File(road.file);
        // The target, and the names temporaries were once given, all lead to the victim.
        for (const std::string& link : {target, target + ".tmp", target + ".part" + std::to_string(::getpid())})
            ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0) << link;

        EXPECT_TRUE(road.save(AnsiString(target)));
        EXPECT_EQ(Contents(victim), "victim");
        EXPECT_FALSE(IsLink(target));
        EXPECT_NE(Contents(target).find(road.content), std::string::npos) << Contents(target);
        for (const AnsiString& name : FindEntries(AnsiString(dir.Path()), "*", false))
            EXPECT_FALSE(FileReplacement::IsTempNameFor(AnsiString(target), AnsiString(dir.File(name.str()))))
                << name.str();
        // A second save replaces the file the first one made.
        EXPECT_TRUE(road.save(AnsiString(target)));
        EXPECT_EQ(Contents(victim), "victim");
    }
}
