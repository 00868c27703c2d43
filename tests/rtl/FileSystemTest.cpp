// The file interface: range locks per open file and the fault-injecting test file system.
#include "rtl/FileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/FileContents.h"
#include "rtl/Files.h"

namespace {
AnsiString TempName(const char* base) { return ExpandFileName(AnsiString("rtl_fs_") + base + IntToStr(getpid())); }

// True when another process can take the lock on byte 0 of name right now.
bool OtherProcessCanLock(const AnsiString& name) {
    pid_t pid = fork();
    if (pid == 0) {
        auto f = FileSystem::Os().Open(name, FileOpenMode::ReadWrite);
        _exit(f && f->LockRange(0, 1, false) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

TEST(FileSystem, LockSurvivesClosingAnotherDescriptorOfTheSameFile) {
    AnsiString name = TempName("lock");
    auto a = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(a);
    auto b = FileSystem::Os().Open(name, FileOpenMode::ReadWrite);
    ASSERT_TRUE(b);
    ASSERT_TRUE(a->LockRange(0, 1, false));
    EXPECT_FALSE(b->LockRange(0, 1, false));  // two opens in one process exclude each other
    EXPECT_EQ(errno, EAGAIN);
    b.reset();
    EXPECT_FALSE(OtherProcessCanLock(name));
    ASSERT_TRUE(a->UnlockRange(0, 1));
    EXPECT_TRUE(OtherProcessCanLock(name));
    a.reset();
    FileSystem::Os().Remove(name);
}

TEST(FileSystem, WaitingLockGivesUpWithDeadlock) {
    AnsiString name = TempName("dead");
    auto a = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    auto b = FileSystem::Os().Open(name, FileOpenMode::ReadWrite);
    ASSERT_TRUE(a && b);
    int retries = LockRetries;
    unsigned interval = LockIntervalMs;
    LockRetries = 3;
    LockIntervalMs = 10;
    ASSERT_TRUE(a->LockRange(0, 1, true));
    EXPECT_FALSE(b->LockRange(0, 1, true));
    EXPECT_EQ(errno, EDEADLK);
    LockRetries = retries;
    LockIntervalMs = interval;
    FileSystem::Os().Remove(name);
}

TEST(FileSystem, ReadWriteAtAndNames) {
    AnsiString name = TempName("表データ.oxr");
    auto f = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->WriteAt(100, "hello", 5), 5);
    EXPECT_EQ(f->Size(), 105);
    char buf[16] = {};
    EXPECT_EQ(f->ReadAt(100, buf, 16), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(f->ReadAt(200, buf, 4), 0);
    f.reset();
    EXPECT_TRUE(FileExists(name));
    AnsiString moved = TempName("moved");
    EXPECT_TRUE(FileSystem::Os().Rename(name, moved));
    EXPECT_FALSE(FileSystem::Os().Exists(name));
    EXPECT_TRUE(FileSystem::Os().Remove(moved));
    EXPECT_FALSE(FileSystem::Os().Open(name, FileOpenMode::ReadOnly));
    EXPECT_EQ(errno, ENOENT);
}

// Names that are no regular file, for settings, trees, tables and text read whole: a FIFO (whose open
// would wait for a writer), a link to a device that gives bytes without end, a folder. Every way of opening
// a file refuses them at once with the reason; a regular file beyond the bound of a whole read is refused
// too, without reading it.
TEST(FileSystem, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
    char pattern[] = "/tmp/rtl_fs_special_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(::mkfifo((dir + "/fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero.ini").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/folder.ini").c_str(), 0700), 0);
    const struct {
        const char* name;
        int err;
    } cases[] = {{"/fifo.ini", ENODEV}, {"/zero.ini", ENODEV}, {"/folder.ini", EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnsiString name(dir + c.name);
        std::string out;
        errno = 0;
        EXPECT_FALSE(ReadWholeFile(name, out));
        EXPECT_EQ(errno, c.err);
        for (FileOpenMode mode : {FileOpenMode::ReadOnly, FileOpenMode::ReadWrite, FileOpenMode::ReadWriteCreate}) {
            errno = 0;
            EXPECT_FALSE(FileSystem::Os().Open(name, mode));
            EXPECT_EQ(errno, c.err);
        }
        EXPECT_FALSE(ReadFileContents(FileSystem::Os(), name, out));
    }
    EXPECT_EQ(Cp932ToUtf8(FileErrorText(ENODEV)), u8"通常のファイルではありません (FIFO や装置など)");
    // A sparse file one byte over the bound.
    const AnsiString big(dir + "/big.ini");
    {
        auto f = FileSystem::Os().Open(big, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->Truncate(kMaxWholeFile + 1));
    }
    std::string out;
    errno = 0;
    EXPECT_FALSE(ReadFileContents(FileSystem::Os(), big, out));
    EXPECT_EQ(errno, EFBIG);
    errno = 0;
    EXPECT_FALSE(ReadWholeFile(big, out, 1024));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_LE(out.size(), 1024u);
    std::string command = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A batch of blocks at scattered offsets, out of order, reads each block as ReadAt does, and sees what
// another open file wrote just before, in this process and in a child made by fork; a block cut by the
// end of the file ends the count. A file that reads no batches (the kernel offers none, the fault test
// file system) says so.
TEST(FileSystem, ABatchOfBlocksReadsEachAsAReadWould) {
    AnsiString name = TempName("batch");
    auto f = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(f);
    constexpr int kLen = 512, kBlocks = 40;
    std::vector<char> image(kLen * kBlocks);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + i / kLen);
    ASSERT_EQ(f->WriteAt(0, image.data(), image.size()), static_cast<long long>(image.size()));
    auto other = FileSystem::Os().Open(name, FileOpenMode::ReadWrite);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->WriteAt(9 * kLen + 3, "changed", 7), 7);
    std::memcpy(image.data() + 9 * kLen + 3, "changed", 7);
    const std::vector<long long> offs = {9 * kLen, 2 * kLen, 39 * kLen, 0, 17 * kLen + 100};
    std::vector<char> out(offs.size() * kLen);
    const int got = f->ReadBlocksAt(offs.data(), static_cast<int>(offs.size()), out.data(), kLen);
    if (got < 0) GTEST_SKIP() << "this kernel reads no batches";
    ASSERT_EQ(got, static_cast<int>(offs.size()));
    for (size_t k = 0; k < offs.size(); ++k)
        EXPECT_EQ(std::memcmp(out.data() + k * kLen, image.data() + offs[k], kLen), 0) << "block " << k;
    // A child made by fork reads its batches by a ring of its own, not by its parent's.
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char> mine(kLen);
        const long long at = 5 * kLen;
        _exit(f->ReadBlocksAt(&at, 1, mine.data(), kLen) == 1 && std::memcmp(mine.data(), image.data() + at, kLen) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(f->ReadBlocksAt(offs.data(), 1, out.data(), kLen), 1);
    const std::vector<long long> pastEnd = {kLen, (kBlocks - 1) * kLen + 10, 3 * kLen};
    EXPECT_EQ(f->ReadBlocksAt(pastEnd.data(), 3, out.data(), kLen), 1);
    EXPECT_EQ(std::memcmp(out.data(), image.data() + kLen, kLen), 0);
    FaultFileSystem faults;
    auto faulty = faults.Open(name, FileOpenMode::ReadOnly);
    ASSERT_TRUE(faulty);
    EXPECT_EQ(faulty->ReadBlocksAt(offs.data(), 1, out.data(), kLen), -1);
    f.reset();
    other.reset();
    faulty.reset();
    EXPECT_TRUE(FileSystem::Os().Remove(name));
}

// Reads through the file's mapping see what another open file wrote at once, stop at the end of the file
// as a read does, follow the file as it grows, and fall back to reading when the file shrank under the
// mapping (where touching the mapping would raise SIGBUS).
TEST(FileSystem, MappedReadsFollowTheFile) {
    AnsiString name = TempName("map");
    auto writer = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
    ASSERT_TRUE(writer && reader);
    std::string page(8192, 'a');
    ASSERT_EQ(writer->WriteAt(0, page.data(), page.size()), 8192);
    char buf[16] = {};
    ASSERT_EQ(reader->PeekAt(100, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "aaaa");
    ASSERT_EQ(writer->WriteAt(100, "bcde", 4), 4);
    ASSERT_EQ(reader->PeekAt(100, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "bcde");
    // Past the end: short, like ReadAt.
    EXPECT_EQ(reader->PeekAt(8190, buf, 8), 2);
    EXPECT_EQ(reader->PeekAt(9000, buf, 8), 0);
    ASSERT_EQ(writer->WriteAt(20000, "grown", 5), 5);
    ASSERT_EQ(reader->PeekAt(20000, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "grown");
    // Cut to nothing under the mapping: the read reports the end instead of faulting.
    ASSERT_TRUE(writer->Truncate(0));
    EXPECT_EQ(reader->PeekAt(100, buf, 4), 0);
    ASSERT_EQ(writer->WriteAt(0, "again", 5), 5);
    EXPECT_EQ(reader->PeekAt(0, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "again");
    reader.reset();
    writer.reset();
    FileSystem::Os().Remove(name);
}

// The mapping of a file closed is kept for its next open: the reader that opens it again sees what was
// written since, in place, past the old end and below a new one, and a file put in the place of the name
// (another file) is read as itself, not through the kept mapping of the file it replaced.
TEST(FileSystem, AKeptMappingServesItsOwnFileAsItIsNow) {
    const AnsiString name = TempName("kept"), other = TempName("kept-new");
    auto writer = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(writer);
    ASSERT_EQ(writer->WriteAt(0, std::string(8192, 'a').data(), 8192), 8192);
    char buf[16] = {};
    auto peek = [&](long long off, int n) {
        auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
        const long long got = reader ? reader->PeekAt(off, buf, static_cast<size_t>(n)) : -1;
        return got < 0 ? std::string("failed") : std::string(buf, static_cast<size_t>(got));
    };
    EXPECT_EQ(peek(100, 4), "aaaa");
    ASSERT_EQ(writer->WriteAt(100, "bcde", 4), 4);
    EXPECT_EQ(peek(100, 4), "bcde");
    ASSERT_EQ(writer->WriteAt(20000, "grown", 5), 5);
    EXPECT_EQ(peek(20000, 5), "grown");
    ASSERT_TRUE(writer->Truncate(50));
    EXPECT_EQ(peek(100, 4), "");
    EXPECT_EQ(peek(40, 12), std::string(10, 'a'));
    writer.reset();
    {
        auto replacement = FileSystem::Os().Open(other, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(replacement);
        ASSERT_EQ(replacement->WriteAt(0, std::string(8192, 'c').data(), 8192), 8192);
    }
    ASSERT_TRUE(FileSystem::Os().Rename(other, name));
    EXPECT_EQ(peek(100, 4), "cccc");
    FileSystem::Os().Remove(name);
}

namespace {
// How many pages of [off, off + len) of this process's mapping of the file path are mapped in (present in
// the page table), read from /proc/self/maps and /proc/self/pagemap; -1 when the file is not mapped.
int PagesMappedIn(const std::string& path, size_t off, size_t len) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    unsigned long start = 0;
    while (std::getline(maps, line))
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) {
            start = std::stoul(line.substr(0, line.find('-')), nullptr, 16);
            break;
        }
    if (start == 0) return -1;
    std::vector<uint64_t> entries((len + 4095) / 4096);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    const ssize_t want = static_cast<ssize_t>(entries.size() * sizeof(uint64_t));
    const bool read = pread(fd, entries.data(), static_cast<size_t>(want), static_cast<off_t>((start + off) / 4096 * sizeof(uint64_t))) == want;
    close(fd);
    if (!read) return -1;
    int present = 0;
    for (uint64_t e : entries) present += static_cast<int>(e >> 63);
    return present;
}
bool PageMappedIn(const std::string& path, size_t off) { return PagesMappedIn(path, off, 1) == 1; }
}  // namespace

// A long walk through the mapping releases the pages it read, but not those of the open's first reads (the
// table's description and index descent, which the next listing reads first again); they stay for the
// next open of the file, which takes over the kept mapping.
TEST(FileSystem, AWalkReleasesItsPagesButThoseOfTheFirstReads) {
    const AnsiString name = TempName("walk");
    const std::string path = Cp932ToUtf8(name);
    constexpr size_t kMb = size_t{1} << 20;
    // Each page of the file holds one letter, the page's number in its megabyte, mod 26.
    auto letter = [](size_t off) { return static_cast<char>('a' + off % kMb / 4096 % 26); };
    {
        auto writer = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(writer);
        std::string block(kMb, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = letter(i);
        for (int m = 0; m < 16; ++m) ASSERT_EQ(writer->WriteAt(static_cast<long long>(m * kMb), block.data(), kMb), static_cast<long long>(kMb));
    }
    const size_t firstReads[] = {12 * kMb + 100, 10 * kMb + 5000};
    const size_t walked = 128 << 10;
    {
        auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
        ASSERT_TRUE(reader);
        char buf[4096];
        for (size_t off : firstReads) {
            ASSERT_EQ(reader->PeekAt(static_cast<long long>(off), buf, 4), 4);
            EXPECT_EQ(buf[0], letter(off));
        }
        for (size_t off = 64 << 10; off < 8 * kMb; off += sizeof buf) {
            ASSERT_EQ(reader->PeekAt(static_cast<long long>(off), buf, sizeof buf), static_cast<long long>(sizeof buf));
            ASSERT_EQ(buf[4095], letter(off)) << off;
        }
        EXPECT_FALSE(PageMappedIn(path, walked));
        for (size_t off : firstReads) EXPECT_TRUE(PageMappedIn(path, off)) << off;
        // What stays mapped is the last stretch of the walk and the first reads, not the 8 MB read.
        EXPECT_LT(PagesMappedIn(path, 0, 16 * kMb), 1024);
    }
    // Closed, the mapping is kept with those pages in; the next open reads them through it.
    for (size_t off : firstReads) EXPECT_TRUE(PageMappedIn(path, off)) << off;
    {
        auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
        ASSERT_TRUE(reader);
        char buf[4];
        ASSERT_EQ(reader->PeekAt(static_cast<long long>(firstReads[0]), buf, 4), 4);
        EXPECT_EQ(buf[0], letter(firstReads[0]));
    }
    FileSystem::Os().Remove(name);
}

// Past the open's first reads, a scattered read of a stretch not read before is read plainly, leaving the
// mapping's pages out; read again, its stretch is mapped; a walk goes through the mapping from its start.
TEST(FileSystem, AScatteredReadIsMappedOnlyWhenItsStretchIsReadAgain) {
    const AnsiString name = TempName("scatter");
    const std::string path = Cp932ToUtf8(name);
    constexpr size_t kMb = size_t{1} << 20;
    auto letter = [](size_t off) { return static_cast<char>('a' + off / 4096 % 26); };
    {
        auto writer = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(writer);
        std::string block(kMb, '\0');
        for (int m = 0; m < 8; ++m) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = letter(m * kMb + i);
            ASSERT_EQ(writer->WriteAt(static_cast<long long>(m * kMb), block.data(), kMb), static_cast<long long>(kMb));
        }
    }
    auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
    ASSERT_TRUE(reader);
    char buf[4096];
    auto peek = [&](size_t off, size_t n) {
        ASSERT_EQ(reader->PeekAt(static_cast<long long>(off), buf, n), static_cast<long long>(n));
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(buf[i], letter(off + i)) << off + i;
    };
    // The open's first reads (a table's description and index descent) are mapped wherever they fall.
    for (size_t i = 0; i < 16; ++i) peek(7 * kMb + i * 8192 + 10, 100);
    EXPECT_TRUE(PageMappedIn(path, 7 * kMb));
    const size_t scattered[] = {kMb + 300, 3 * kMb + 5000, 5 * kMb + 70000};
    for (size_t off : scattered) {
        peek(off, 2048);
        EXPECT_FALSE(PageMappedIn(path, off)) << off;
    }
    for (size_t off : scattered) {
        peek(off + 4096, 2048);  // another block of the same stretch
        EXPECT_TRUE(PageMappedIn(path, off + 4096)) << off;
    }
    // A read across the end of a stretch not read before, and the walk that goes on from it.
    peek(6 * kMb - 100, 2048);
    EXPECT_FALSE(PageMappedIn(path, 6 * kMb));
    for (size_t off = 6 * kMb - 100 + 2048; off < 6 * kMb + 65536; off += 2048) peek(off, 2048);
    EXPECT_TRUE(PageMappedIn(path, 6 * kMb + 32768));
    reader.reset();
    FileSystem::Os().Remove(name);
}

// While the mapping is kept (an update batch reading scattered blocks again and again), the stretches it
// mapped stay mapped past the usual bound; turned off, they are released, and so are they when the file
// is closed while still kept (its mapping goes to the next open without them).
TEST(FileSystem, AKeptMappingHoldsItsStretchesUntilTurnedOff) {
    const AnsiString name = TempName("keep");
    const std::string path = Cp932ToUtf8(name);
    constexpr size_t kMb = size_t{1} << 20, kFile = 16 * kMb, kStretch = 64 << 10;
    auto letter = [](size_t off) { return static_cast<char>('a' + off / 4096 % 26); };
    {
        auto writer = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(writer);
        std::string block(kMb, '\0');
        for (size_t m = 0; m < kFile / kMb; ++m) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = letter(m * kMb + i);
            ASSERT_EQ(writer->WriteAt(static_cast<long long>(m * kMb), block.data(), kMb), static_cast<long long>(kMb));
        }
    }
    char buf[2048];
    // Two blocks of every stretch, the stretches in a scattered order: the second read of each maps it.
    auto readScattered = [&](RandomAccessFile& reader) {
        constexpr size_t kStretches = kFile / kStretch;
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t k = 0; k < kStretches; ++k) {
                const size_t off = (k * 97 % kStretches) * kStretch + pass * 8192 + 100;
                ASSERT_EQ(reader.PeekAt(static_cast<long long>(off), buf, sizeof buf), static_cast<long long>(sizeof buf));
                ASSERT_EQ(buf[0], letter(off)) << off;
                ASSERT_EQ(buf[sizeof buf - 1], letter(off + sizeof buf - 1)) << off;
            }
    };
    // The usual bound: 4 MB of stretches since the last release, besides the stretches of the first reads.
    const int kUsualPages = 1024 + 16 * 16 + 64;
    {
        auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
        ASSERT_TRUE(reader);
        readScattered(*reader);
        EXPECT_LT(PagesMappedIn(path, 0, kFile), kUsualPages);
    }
    for (const bool closeKept : {false, true}) {
        SCOPED_TRACE(closeKept ? "closed while kept" : "turned off");
        auto reader = FileSystem::Os().Open(name, FileOpenMode::ReadOnly);
        ASSERT_TRUE(reader);
        reader->KeepMapped(true);
        readScattered(*reader);
        EXPECT_GT(PagesMappedIn(path, 0, kFile), 3 * 1024);
        if (closeKept) reader.reset();
        else reader->KeepMapped(false);
        EXPECT_LT(PagesMappedIn(path, 0, kFile), kUsualPages);
    }
    FileSystem::Os().Remove(name);
}

TEST(FileSystem, LockedElsewhereSeesOtherOpenFilesOnly) {
    AnsiString name = TempName("held");
    auto a = FileSystem::Os().Open(name, FileOpenMode::ReadWriteCreate);
    auto b = FileSystem::Os().Open(name, FileOpenMode::ReadWrite);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->LockedElsewhere(0, 1), 0);
    ASSERT_TRUE(a->LockRange(0, 1, false));
    EXPECT_EQ(a->LockedElsewhere(0, 1), 0);  // its own lock
    EXPECT_EQ(b->LockedElsewhere(0, 1), 1);
    EXPECT_EQ(b->LockedElsewhere(1, 1), 0);  // another byte
    ASSERT_TRUE(a->UnlockRange(0, 1));
    EXPECT_EQ(b->LockedElsewhere(0, 1), 0);
    a.reset();
    b.reset();
    FileSystem::Os().Remove(name);
}

TEST(FaultFileSystem, FailsShortensAndDropsAsAsked) {
    FaultFileSystem fs;
    AnsiString name = TempName("fault");
    auto f = fs.Open(name, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(f);
    fs.FailNthWrite(2);
    EXPECT_EQ(f->WriteAt(0, "aaaa", 4), 4);
    EXPECT_EQ(f->WriteAt(4, "bbbb", 4), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(f->WriteAt(4, "cccc", 4), 4);

    char buf[8];
    fs.FailNthRead(1);
    EXPECT_EQ(f->ReadAt(0, buf, 8), -1);
    fs.ShortReads(true);
    EXPECT_EQ(f->ReadAt(0, buf, 8), 4);
    fs.ShortReads(false);
    // Reads through the mapping are reads too: counted, failed and shortened alike.
    const long reads = fs.Reads();
    fs.FailNthRead(2);
    EXPECT_EQ(f->PeekAt(0, buf, 8), 8);
    EXPECT_EQ(f->PeekAt(0, buf, 8), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(fs.Reads(), reads + 2);
    fs.ShortReads(true);
    EXPECT_EQ(f->PeekAt(0, buf, 8), 4);
    fs.ShortReads(false);

    fs.CrashAfterWrites(1);
    EXPECT_EQ(f->WriteAt(0, "1111", 4), 4);
    EXPECT_EQ(f->WriteAt(4, "2222", 4), 4);  // reported, but lost
    EXPECT_EQ(f->ReadAt(0, buf, 8), 8);
    EXPECT_EQ(std::string(buf, 8), "1111cccc");
    fs.Reset();
    f.reset();
    fs.Remove(name);
}

TEST(FaultFileSystem, AMachineStopLosesWhatWasNotFlushed) {
    AnsiString kept = TempName("kept"), fresh = TempName("fresh"), gone = TempName("gone");
    {
        auto f = FileSystem::Os().Open(kept, FileOpenMode::ReadWriteCreate);
        ASSERT_EQ(f->WriteAt(0, "old!", 4), 4);
        auto g = FileSystem::Os().Open(gone, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(g);
    }
    FaultFileSystem fs;
    fs.CrashAfterWrites(2, FaultFileSystem::CrashKind::PowerLoss);
    auto f = fs.Open(kept, FileOpenMode::ReadWriteCreate);
    ASSERT_EQ(f->WriteAt(0, "new!", 4), 4);
    ASSERT_TRUE(f->Sync());  // flushed: survives
    ASSERT_EQ(f->WriteAt(4, "tail", 4), 4);
    char buf[8];
    EXPECT_EQ(f->ReadAt(0, buf, 8), 8);  // seen before the crash, not yet on the disk
    EXPECT_EQ(std::string(buf, 8), "new!tail");
    EXPECT_EQ(f->Size(), 8);
    auto n = fs.Open(fresh, FileOpenMode::ReadWriteCreate);  // created, its folder never flushed
    ASSERT_TRUE(fs.Remove(gone));                           // removed, its folder never flushed
    EXPECT_FALSE(fs.Exists(gone));
    EXPECT_EQ(f->WriteAt(0, "lost", 4), 4);  // the crash
    EXPECT_TRUE(fs.Crashed());
    EXPECT_TRUE(fs.Remove(kept));  // a dead process removes nothing
    f.reset();
    n.reset();
    fs.Reset();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kept, bytes));
    EXPECT_EQ(bytes, "new!");
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_TRUE(FileExists(gone));
    // With the folder flushed, a creation and a removal stay.
    fs.CrashAfterWrites(0, FaultFileSystem::CrashKind::PowerLoss);
    n = fs.Open(fresh, FileOpenMode::ReadWriteCreate);
    ASSERT_TRUE(fs.Remove(gone));
    ASSERT_TRUE(fs.SyncDirectory(fresh));
    n->WriteAt(0, "x", 1);
    n.reset();
    fs.Reset();
    EXPECT_TRUE(FileExists(fresh));
    EXPECT_FALSE(FileExists(gone));
    FileSystem::Os().Remove(kept);
    FileSystem::Os().Remove(fresh);
}

TEST(FaultFileSystem, ReorderedWriteBackKeepsAnyPartOfWhatWasNotFlushed) {
    AnsiString name = TempName("reorder");
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        FileSystem::Os().Remove(name);
        FaultFileSystem fs;
        auto f = fs.Open(name, FileOpenMode::ReadWriteCreate);
        ASSERT_TRUE(f->WriteAt(0, "....", 4) == 4 && f->Sync());
        fs.CrashAfterWrites(4, FaultFileSystem::CrashKind::Reorder, seed);
        for (int i = 0; i < 4; ++i) f->WriteAt(i, "abcd" + i, 1);
        f->WriteAt(0, "!", 1);  // the crash
        f.reset();
        fs.Reset();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(name, bytes));
        ASSERT_EQ(bytes.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(bytes[i] == '.' || bytes[i] == "abcd"[i]) << bytes;
        seen.insert(bytes);
    }
    EXPECT_GT(seen.size(), 5u);  // different parts reached the disk
    FileSystem::Os().Remove(name);
}

TEST(Files, PathParts) {
    EXPECT_EQ(ExtractFileName("/a/b/c.oxr"), "c.oxr");
    EXPECT_EQ(ExtractFilePath("/a/b/c.oxr"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/a/b/c.oxr"), "/a/b");
    EXPECT_EQ(ExtractFileExt("/a.v2/b"), "");
    EXPECT_EQ(ExtractFileExt("表.oxr"), ".oxr");
    EXPECT_EQ(ChangeFileExt("/x/data.fld", ".ini"), "/x/data.ini");
    EXPECT_EQ(ChangeFileExt("/x.y/data", ".ini"), "/x.y/data.ini");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("x").SubString(1, 1), "/");
}
