// Reading a large .xlsx workbook (TALVENOR_BENCH_ROWS rows, default 200,000, of 10 columns: five numbers
// and five shared texts, half of them Japanese) into records with CCsvFile, beside Debian's xlsx2csv
// converting the same file to CSV. Each side runs in a child process of its own, so its peak resident
// memory is measured alone; the two run in turn in every repetition. The workbook is made once under /tmp
// with minizip.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/CsvFile.h"
#include "io/SheetReaders.h"

namespace {

// Sets the size that the whole benchmark hangs on: the count names the workbook file, drives the
// row loop that fills the sheet, and is what a child's read is checked against. The benchmark
// builds or finds the workbook, installs the sheet readers, then forks one child per side, which
// hands back only an exit status and its resource usage. The workbook and the readers must be in
// place before the first fork, since the children inherit them.
int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 200000;
}

// Writes one whole archive member, deflated. The final 1 turns on Zip64 for the member. Each
// member is closed before the next is opened, as minizip writes one at a time.
void AddPart(zipFile zf, const char* name, const std::string& bytes) {
    zipOpenNewFileInZip64(zf, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1);
    zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zf);
}

// Works for single-letter columns only: 0 gives A and 9, the last one used here, gives J.
std::string ColumnName(int c) { return std::string(1, static_cast<char>('A' + c)); }

const std::string& Workbook() {
    static const std::string path = [] {
        std::string p = "/tmp/talvenor_sheetbench_" + std::to_string(Rows()) + ".xlsx";
        // An existing file is taken as it is, matched by row count alone, so after a change to the
        // generator below the old file must be deleted by hand.
        if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
            std::fclose(f);
            return p;
        }
        const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        const int kTexts = 1000;
        std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + ns + ">";
        for (int i = 0; i < kTexts; ++i) {
            // The index at the end keeps all the texts distinct, such as "customer 0" and
            // "東京都千代田区丸の内1".
            sst += (i % 2 ? u8"<si><t>東京都千代田区丸の内" : "<si><t>customer ") + std::to_string(i) + "</t></si>";
        }
        sst += "</sst>";
        std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>";
        // A fixed start value gives the same cells for the same row count on every machine.
        unsigned seed = 7;
        for (int r = 1; r <= Rows(); ++r) {
            sheet += "<row r=\"" + std::to_string(r) + "\">";
            for (int c = 0; c < 10; ++c) {
                // Unsigned arithmetic wraps at 32 bits. From 7 the first step gives 3429651764, so
                // cell A1 is 397077.64: the value shifted right by 8, modulo 1000000, then the
                // value modulo 100.
                seed = seed * 1103515245u + 12345u;
                std::string ref = ColumnName(c) + std::to_string(r);
                if (c % 2 == 0) {
                    sheet += "<c r=\"" + ref + "\"><v>" + std::to_string((seed >> 8) % 1000000) + "." +
                             std::to_string(seed % 100) + "</v></c>";
                } else {
                    // With t="s" the cell value is a zero-based index into the shared strings, so
                    // the modulo keeps it inside the table.
                    sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((seed >> 8) % kTexts) + "</v></c>";
                }
            }
            sheet += "</row>";
        }
        sheet += "</sheetData></worksheet>";
        zipFile zf = zipOpen64(p.c_str(), APPEND_STATUS_CREATE);
        AddPart(zf, "[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/sharedStrings.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                "</Types>");
        AddPart(zf, "_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                "Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        AddPart(zf, "xl/workbook.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns +
                    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                    "<sheet name=\"data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        // The rId1 here must match the r:id of the sheet in the workbook part. Targets are
        // relative to xl/.
        AddPart(zf, "xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "</Relationships>");
        AddPart(zf, "xl/sharedStrings.xml", sst);
        AddPart(zf, "xl/worksheets/sheet1.xml", sheet);
        zipClose(zf, nullptr);
        return p;
    }();
    return path;
}

// Runs work in a child process; its wall time in ms and its peak resident memory in MB (-1 when it failed).
template <class Work>
double InChild(Work work, double& ms) {
    // The clock starts before the fork, so process creation counts for both sides, as does loading
    // the converter.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    // _exit ends the child without running the parent's exit handlers or flushing its copied stdio
    // buffers, and keeps it from returning into the benchmark loop.
    if (pid == 0) _exit(work() ? 0 : 1);
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would give the largest peak
    // of all children so far.
    wait4(pid, &status, 0, &usage);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // Linux gives ru_maxrss in kilobytes, so 51200 becomes 50 MB.
    return usage.ru_maxrss / 1024.0;
}

bool ReadAllRecords(const std::string& path) {
    CCsvFile csv;
    if (!csv.Open(AnsiString(path), "rb")) return false;
    TStringList list;
    long fields = 0;
    int records = 0;
    while (csv.ReadLine(list)) {
        fields += list.Count();
        ++records;
        list.Clear();
    }
    // Guards against timing a partial read: 200,000 rows must yield exactly 2,000,000 fields.
    return records == Rows() && fields == 10L * Rows();
}

// Both sides in turn within each iteration, so that a change of the machine's load meets both alike.
void BM_XlsxReadBesideXlsx2csv(benchmark::State& state) {
    const std::string& path = Workbook();
    const std::string out = path + ".csv";
    InstallSheetReaders();
    for (auto _ : state) {
        double oursMs = 0, theirsMs = 0;
        double oursPeak = InChild([&] { return ReadAllRecords(path); }, oursMs);
        double theirsPeak = InChild(
            [&] {
                std::freopen("/dev/null", "w", stderr);
                // On success the converter replaces the child, and its exit status becomes the
                // result. Control reaches the next line only if it could not be started, which
                // InChild reports as -1.
                execlp("xlsx2csv", "xlsx2csv", path.c_str(), out.c_str(), static_cast<char*>(nullptr));
                return false;
            },
            theirsMs);
        if (oursPeak < 0 || theirsPeak < 0) state.SkipWithError("a side failed (is xlsx2csv installed?)");
        state.counters["ours_ms"] = oursMs;
        state.counters["xlsx2csv_ms"] = theirsMs;
        // Below 1 means CCsvFile was faster: 500 ms against 2000 ms gives 0.25.
        state.counters["time_ratio"] = oursMs / theirsMs;
        state.counters["ours_peak_MB"] = oursPeak;
        state.counters["xlsx2csv_peak_MB"] = theirsPeak;
    }
    state.counters["rows"] = Rows();
}

}  // namespace

// Real time is used because the work happens in the children, outside the parent's own processor
// time. One iteration per repetition keeps each run's counters, which a further iteration would
// overwrite.
BENCHMARK(BM_XlsxReadBesideXlsx2csv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
