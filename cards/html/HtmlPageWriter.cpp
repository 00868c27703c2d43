// Composing and writing an HTML page.
#include "cards/html/HtmlPageWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "rtl/CodePage.h"
#include "rtl/FileContents.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"

namespace HtmlPage {
namespace {
// The system's reason of the failure errno tells, in brackets ("" when it tells none).
AnsiString SystemReason(int error) {
    return error ? AnsiString("（") + std::strerror(error) + "）" : AnsiString();
}
// Takes the lines from "from" up to but not including "to", and stops at the end of the list. Each
// line goes out with CR LF, whatever line end it was read with.
void PutLines(std::string& out, const TLines& lines, size_t from, size_t to) {
    for (size_t i = from; i < to && i < lines.size(); ++i) {
        out += lines[i].str();
        out += "\r\n";
    }
}
void PutLines(std::string& out, const TLines& lines) { PutLines(out, lines, 0, lines.size()); }
}  // namespace

// Any extension counts: "page" becomes "page.html" while "page.htm" stays. An empty name stays
// empty, so it can still be told as missing.
AnsiString THtmlPageWriter::PageName(const AnsiString& name) {
    if (name.IsEmpty() || !ExtractFileExt(name).IsEmpty()) return name;
    return name + ".html";
}

// Sets OutFile, Region and Pictures as well as the page text, and Write relies on all of them.
// Error and Pictures are emptied first so that nothing of an earlier run remains.
bool THtmlPageWriter::Compose(const std::vector<THtmlElement>& elements, std::string& page) {
    Error = AnsiString();
    Pictures.clear();
    OutFile = settings_.UseSeparate ? settings_.SeparateFile : settings_.FileName;
    if (OutFile.IsEmpty()) {
        Error = "HTML出力の出力ファイル名がありません。";
        return false;
    }
    if (!settings_.NameAsGiven) OutFile = PageName(OutFile);
    // The existing page: always the one named in the file name field, also when writing elsewhere.
    AnsiString source = settings_.FileName;
    // The extension is added only when no file has the name as given, so an existing page without
    // an extension can still be read.
    if (!settings_.NameAsGiven && !source.IsEmpty() && !FileExists(source)) source = PageName(source);
    TPageScan scan;
    if (!source.IsEmpty() && FileExists(source)) {
        std::string bytes;
        if (!ReadFileContents(FileSystem::Default(), source, bytes)) {
            Error = "HTMLファイル " + source + " を読めません。";
            return false;
        }
        scan = ScanPage(SplitPageLines(bytes));
    }
    const int mode = settings_.MakeMode;
    Region = 1;
    // With regions 1 and 4 the new one is 5. Without any region, and in the other modes, it stays
    // 1.
    if (mode == mmAdd && scan.LargestRegion() >= 1) Region = scan.LargestRegion() + 1;
    const TLines style = StyleLines(settings_.Grid, clCream);
    // The region first: a picture that cannot be made stops the run before anything is written.
    std::string region;
    THtmlDataPart part({Region, ChangeFileExt(OutFile, ""), settings_.Embed, clCream});
    if (!part.Write(elements, region)) {
        Error = part.Error;
        return false;
    }
    // Taken over only after the part has succeeded, so Pictures is empty after a failure.
    Pictures = std::move(part.Pictures);
    page.clear();
    // A missing file and an existing file without both markers are treated alike: the page is made
    // from the templates and no old line is kept.
    if (!scan.Marked()) {
        TLines head = HeadLines();
        ChangeTitle(head, settings_.Title);
        PutLines(page, head);
        PutLines(page, style);
        PutLines(page, ScriptLines());
    } else {
        ChangeTitle(scan.Lines, settings_.Title);
        const size_t start = static_cast<size_t>(scan.StartLine);
        const size_t end = static_cast<size_t>(scan.EndLine);
        if (mode == mmWhole) {
            // The +1 keeps the start marker itself. Everything after it up to the end marker is
            // replaced.
            PutLines(page, scan.Lines, 0, start + 1);
            PutLines(page, style);
            PutLines(page, ScriptLines());
        } else if (mode == mmContent) {
            const size_t first = scan.Regions.empty() ? end : static_cast<size_t>(scan.Regions.front().Start);
            PutLines(page, scan.Lines, 0, first);
        } else {
            PutLines(page, scan.Lines, 0, end);
        }
    }
    PutLines(page, {RegionStart(Region)});
    page += region;
    PutLines(page, {RegionEnd(Region), ""});
    if (!scan.Marked()) PutLines(page, FootLines());
    else PutLines(page, scan.Lines, static_cast<size_t>(scan.EndLine), scan.Lines.size());
    return true;
}

bool THtmlPageWriter::Write(const std::vector<THtmlElement>& elements) {
    std::string page;
    if (!Compose(elements, page)) return false;
    // The folder is made when missing; pictures first, the page last, so the page never names a picture
    // that is not there.
    const AnsiString dir = ExtractFileDir(ExpandFileName(OutFile));
    std::error_code ec;
    // The path is converted to UTF-8 for std::filesystem, while the AnsiString functions take it
    // in code page 932.
    if (!dir.IsEmpty() && !DirectoryExists(dir)) std::filesystem::create_directories(Cp932ToUtf8(dir), ec);
    if (ec || (!dir.IsEmpty() && !DirectoryExists(dir))) {
        Error = "フォルダ " + dir + " を作れません" + (ec ? "（" + AnsiString(ec.message()) + "）" : AnsiString()) + "。";
        return false;
    }
    // Tested before the pictures, so that none is written for a page that cannot be.
    if (DirectoryExists(OutFile)) {
        Error = "HTMLファイル " + OutFile + " はフォルダです。";
        return false;
    }
    for (const TPictureFile& picture : Pictures) {
        // Cleared before each write so that SystemReason does not report an error left by an
        // earlier call. When one picture fails, those before it are already written but the page
        // is not touched.
        errno = 0;
        if (!ReplaceFileContents(FileSystem::Default(), picture.Path, picture.Bytes)) {
            Error = "画像ファイル " + picture.Path + " を書けません" + SystemReason(errno) + "。";
            return false;
        }
    }
    errno = 0;
    if (!ReplaceFileContents(FileSystem::Default(), OutFile, page)) {
        Error = "HTMLファイル " + OutFile + " を書けません" + SystemReason(errno) + "。";
        return false;
    }
    return true;
}
}  // namespace HtmlPage
