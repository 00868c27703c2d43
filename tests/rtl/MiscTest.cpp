// Dates, ticks, the ini file, events and the collator.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "rtl/Collator.h"
#include "rtl/DateTime.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "rtl/Thread.h"
#include "rtl/Tick.h"

// A date is a count of days with 1899-12-30 as day 0 and the time of day is the fraction, so the
// two can be added and split apart again.
TEST(DateTime, DaySerials) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(2019, 5, 1), 43586);
    // Zero is also the serial of 1899-12-30, so the result alone does not tell an invalid date
    // from that day.
    EXPECT_EQ(EncodeDate(2019, 2, 29), 0);  // invalid
    int y, m, d;
    // The fraction .75, six in the evening, must not disturb the day.
    DecodeDate(43586.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20190501);
    DecodeDate(-1, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    // Days count from Sunday as 1, which makes Monday 2.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2);  // a Monday
    int h, n, s, ms;
    DecodeTime(EncodeTime(13, 45, 7, 250), h, n, s, ms);
    EXPECT_EQ(h * 10000 + n * 100 + s, 134507);
    EXPECT_EQ(ms, 250);
    EXPECT_EQ(DateTimeToStr(EncodeDate(2018, 4, 1) + EncodeTime(12, 0, 0, 0)), "2018/04/01 12:00:00");
}

TEST(Tick, AdvancesInMilliseconds) {
    uint32_t t0 = TickCount32();
    SleepMs(20);
    // With t0 at 0xFFFFFFF6 and a later reading of 10, the subtraction gives 20.
    uint32_t dt = TickCount32() - t0;  // unsigned difference stays right across a wrap
    // Only a lower bound holds, since a sleep can last longer than asked; one millisecond less
    // allows for readings in whole milliseconds.
    EXPECT_GE(dt, 19u);
}

TEST(IniFile, ReadsWritesAndKeepsCase) {
    AnsiString name = ExpandFileName(AnsiString("rtl_ini_") + IntToStr(getpid()) + ".ini");
    WriteWholeFile(name, "[DB]\r\nOxKeySize=2048\r\n; note\r\n[表]\r\n名前 = 値\r\n");
    {
        // The inner scope ends the object, which writes the pending change, before a second object
        // reads the file.
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadInteger("db", "oxkeysize", 1024), 2048);
        EXPECT_EQ(ini.ReadInteger("DB", "OxDatSize", 2048), 2048);
        EXPECT_EQ(ini.ReadString("表", "名前", ""), "値");
        ini.WriteInteger("FUTURE", "OxrRecUniv", 7);
    }
    TIniFile again(name);
    EXPECT_EQ(again.ReadInteger("FUTURE", "OxrRecUniv", 0), 7);
    EXPECT_TRUE(again.SectionExists("表"));
    DeleteFile(name);
}

TEST(IniFile, WritesChangeOnlyTheLinesOfTheirKeys) {
    AnsiString name = ExpandFileName(AnsiString("rtl_ini_keep_") + IntToStr(getpid()) + ".ini");
    // The odd spacing and the repeated key are there to be preserved; the missing last line end
    // has to be supplied once a key is added after x=1.
    const std::string user =
        "; the user's notes\r\n[DB]\r\n  OxKeySize = 2048 ; big\r\nOxKeySize=1\r\n\r\n"
        "[TreeView1]\r\nwidth =  120\r\nColor=5\r\n; colours\r\n\r\n[Other]\r\nx=1";
    WriteWholeFile(name, user);
    std::string text;
    {
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("DB", "OxKeySize", ""), "2048 ; big");  // the first of repeated keys
        ini.WriteInteger("TreeView1", "Color", 5);                        // unchanged: the file stays
        ReadWholeFile(name, text);
        EXPECT_EQ(text, user);
        // Width finds width whatever the case. Only 120 is replaced, so the key's spelling and the
        // two blanks before the value stay.
        ini.WriteInteger("TreeView1", "Width", 300);
        // A new key goes after the section's last key, Color=5, and so ahead of the comment and
        // blank line that close the section.
        ini.WriteInteger("TreeView1", "Height", 40);
        ini.WriteInteger("New", "A", 1);
        ini.WriteInteger("Other", "y", 2);
    }
    ReadWholeFile(name, text);
    EXPECT_EQ(text,
              "; the user's notes\r\n[DB]\r\n  OxKeySize = 2048 ; big\r\nOxKeySize=1\r\n\r\n"
              "[TreeView1]\r\nwidth =  300\r\nColor=5\r\nHeight=40\r\n; colours\r\n\r\n[Other]\r\nx=1\r\n"
              "y=2\r\n\r\n[New]\r\nA=1\r\n");
    {
        TIniFile ini(name);
        ini.DeleteKey("DB", "OxKeySize");  // both lines, so that the second does not take its place
        EXPECT_FALSE(ini.ValueExists("DB", "OxKeySize"));
        // Takes the heading, the keys, the comment and the blank line up to [Other]. DB is still
        // listed below though it has no keys left.
        ini.EraseSection("treeview1");
        TStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections.CommaText(), "DB,Other,New");
    }
    ReadWholeFile(name, text);
    EXPECT_EQ(text, "; the user's notes\r\n[DB]\r\n\r\n[Other]\r\nx=1\r\ny=2\r\n\r\n[New]\r\nA=1\r\n");
    DeleteFile(name);
}

// The file's inode and change time: a replacement of the file gives it a new inode.
static std::pair<ino_t, long long> IniStamp(const AnsiString& name) {
    struct stat st {};
    // A file that stat cannot find gives {0, 0}; otherwise the second part is the modification
    // time in nanoseconds.
    if (::stat(name.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

TEST(IniFile, WritesReachTheFileTogetherAndOnlyWhenSomethingChanged) {
    const AnsiString name = ExpandFileName(AnsiString("rtl_ini_once_") + IntToStr(getpid()) + ".ini");
    const std::string user = "[A]\r\nx=1\r\ny=2\r\n";
    ASSERT_TRUE(WriteWholeFile(name, user));
    const auto before = IniStamp(name);
    std::string text;
    {
        TIniFile ini(name);
        // Writes of the values the file holds change nothing, and the file stays as it is.
        ini.WriteInteger("A", "x", 1);
        // Section and key match without regard to case, so this is the value already held and not
        // a new key.
        ini.WriteString("a", "Y", "2");
        ini.DeleteKey("A", "z");
        ini.EraseSection("B");
        EXPECT_FALSE(ini.Modified());
        EXPECT_TRUE(ini.UpdateFile());
        EXPECT_EQ(IniStamp(name), before);
        // Changes wait in memory until UpdateFile, which replaces the file once.
        ini.WriteInteger("A", "x", 5);
        ini.WriteInteger("B", "w", 3);
        ini.DeleteKey("A", "y");
        EXPECT_TRUE(ini.Modified());
        ASSERT_TRUE(ReadWholeFile(name, text));
        EXPECT_EQ(text, user);
        EXPECT_EQ(IniStamp(name), before);
        EXPECT_TRUE(ini.UpdateFile());
        EXPECT_FALSE(ini.Modified());
        ASSERT_TRUE(ReadWholeFile(name, text));
        EXPECT_EQ(text, "[A]\r\nx=5\r\n\r\n[B]\r\nw=3\r\n");
        const auto written = IniStamp(name);
        // A new inode shows that another file took the old one's place, instead of the old one
        // being rewritten.
        EXPECT_NE(written.first, before.first);
        // Nothing changed since: neither UpdateFile nor the end of the object touches the file.
        EXPECT_TRUE(ini.UpdateFile());
        EXPECT_EQ(IniStamp(name), written);
    }
    const auto kept = IniStamp(name);
    {
        TIniFile ini(name);
        ini.WriteInteger("B", "w", 3);
    }
    EXPECT_EQ(IniStamp(name), kept);
    // A change not yet written reaches the file when the object ends.
    {
        TIniFile ini(name);
        ini.WriteInteger("B", "w", 4);
    }
    EXPECT_EQ(TIniFile(name).ReadInteger("B", "w", 0), 4);
    DeleteFile(name);
}

TEST(IniFile, AFailedWriteKeepsTheChangesForTheNextUpdate) {
    const AnsiString folder = ExpandFileName(AnsiString("rtl_ini_dir_") + IntToStr(getpid()));
    const AnsiString name = folder + "/settings.ini";
    // The object can be made and changed before its folder exists; UpdateFile is what reports the
    // failure.
    TIniFile ini(name);
    ini.WriteInteger("A", "x", 1);
    EXPECT_FALSE(ini.UpdateFile());  // the folder is not there
    EXPECT_TRUE(ini.Modified());
    ASSERT_TRUE(CreateDir(folder));
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(TIniFile(name).ReadInteger("A", "x", 0), 1);
    // The file goes first because rmdir takes only empty folders. The object is unmodified by now,
    // so its end writes nothing back.
    DeleteFile(name);
    ::rmdir(folder.c_str());
}

TEST(Thread, EventsAndTermination) {
    struct Worker : TThread {
        TEvent started;
        void Execute() override {
            started.SetEvent();
            while (!Terminated()) SleepMs(1);
            ReturnValue = 5;
        }
        // Waits here because started is destroyed right after this body, while Execute could still
        // be using it. The loop ends only on Terminate, which must therefore come first. In this
        // test it is the second wait on a finished thread.
        ~Worker() override { WaitFor(); }
    } w;
    w.Start();
    EXPECT_EQ(w.started.WaitFor(5000), wrSignaled);
    w.Terminate();
    EXPECT_EQ(w.WaitFor(), 5);
    // Starts unsignaled and resets itself: the one SetEvent lets a single wait through, and the
    // next times out.
    TEvent e(false, false);
    EXPECT_EQ(e.WaitFor(10), wrTimeout);
    e.SetEvent();
    EXPECT_EQ(e.WaitFor(10), wrSignaled);
    EXPECT_EQ(e.WaitFor(10), wrTimeout);  // auto reset
}

TEST(Collator, KeysOrderAsTheComparison) {
    const char* words[] = {"あ", "ア", "ｱ", "a", "A", "表", "漢字", "10", "9", "", "b"};
    for (const char* a : words)
        for (const char* b : words) {
            int c = CompareLocale(a, b);
            // Keys compared byte by byte must order each pair as CompareLocale does, in both
            // directions, so that sorting by key and sorting by comparison agree.
            int k = CollationKey(a).compare(CollationKey(b));
            EXPECT_EQ(c < 0, k < 0) << a << " " << b;
            EXPECT_EQ(c == 0, k == 0) << a << " " << b;
            EXPECT_EQ(c == 0, std::string(a) == b);  // distinct texts never collate equal
        }
    EXPECT_EQ(CompareLocaleNoCase("abc", "ABC"), 0);
}
