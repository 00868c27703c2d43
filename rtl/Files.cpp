// File and path functions; CP932 names become UTF-8 at each OS call.
#include "rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/FileContents.h"
#include "rtl/Masks.h"

namespace {
// Returns a temporary, so a c_str() taken from it lives only to the end of the full expression.
// Keep the string in a variable, as FindEntries does, when it is needed longer.
std::string Os(const AnsiString& name) { return Cp932ToUtf8(name); }

// Index of the last '/' in s, -1 when none ('/' is never a trail byte, so no stepping is needed).
int LastSlash(const std::string& s) {
    size_t p = s.rfind('/');
    return p == std::string::npos ? -1 : static_cast<int>(p);
}
}  // namespace

// stat follows links, so a link to a file counts and a dangling one does not. Whatever is not a
// folder passes, a FIFO or a device too; FindEntries is stricter.
bool FileExists(const AnsiString& name) {
    struct stat st;
    return ::stat(Os(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& name) {
    struct stat st;
    return ::stat(Os(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// unlink takes away a link itself, not its target.
bool DeleteFile(const AnsiString& name) { return ::unlink(Os(name).c_str()) == 0; }
// A file already at to is replaced in one step; a move to another file system fails.
bool RenameFile(const AnsiString& from, const AnsiString& to) { return std::rename(Os(from).c_str(), Os(to).c_str()) == 0; }
// The process umask takes its bits off 0777. Missing parent folders are not made, and a name that
// exists gives false.
bool CreateDir(const AnsiString& name) { return ::mkdir(Os(name).c_str(), 0777) == 0; }
int FileAccess(const AnsiString& name, int mode) { return ::access(Os(name).c_str(), mode) == 0 ? 0 : -1; }

AnsiString GetCurrentDir() {
    std::vector<char> buf(4096);
    // getcwd fails when the path and its ending null do not fit the buffer.
    if (!::getcwd(buf.data(), buf.size())) return AnsiString();
    return Utf8ToCp932(buf.data());
}

AnsiString ExeFileName() {
    std::vector<char> buf(4096);
    // readlink writes no ending null, so the string is built from the returned count.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return AnsiString();
    return Utf8ToCp932(std::string(buf.data(), static_cast<size_t>(n)));
}

bool SetCurrentDir(const AnsiString& dir) { return ::chdir(Cp932ToUtf8(dir).c_str()) == 0; }

// Folds the text only: links are not resolved and the name need not exist. In working directory
// "/a/b", "../c/./d/" becomes "/a/c/d/".
AnsiString ExpandFileName(const AnsiString& name) {
    std::string path = name.str();
    if (path.empty() || path[0] != '/') path = GetCurrentDir().str() + "/" + path;
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root ".." has nothing to take off, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    if (path.size() > 1 && path.back() == '/' && out != "/") out += "/";
    return AnsiString(out);
}

AnsiString ExtractFilePath(const AnsiString& name) {
    int p = LastSlash(name.str());
    return p < 0 ? AnsiString() : AnsiString(name.str().substr(0, static_cast<size_t>(p) + 1));
}

AnsiString ExtractFileDir(const AnsiString& name) {
    int p = LastSlash(name.str());
    if (p < 0) return AnsiString();
    // A slash at index 0 is the root itself and must stay: "/a" gives "/", while "/a/b" gives
    // "/a".
    return AnsiString(name.str().substr(0, static_cast<size_t>(p == 0 ? 1 : p)));
}

AnsiString ExtractFileName(const AnsiString& name) {
    int p = LastSlash(name.str());
    // Without a slash p is -1 and the whole name is returned; "a/" gives an empty one.
    return AnsiString(name.str().substr(static_cast<size_t>(p + 1)));
}

AnsiString ExtractFileExt(const AnsiString& name) {
    const std::string& s = name.str();
    size_t dot = s.rfind('.');
    int slash = LastSlash(s);
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string::npos || static_cast<int>(dot) < slash) return AnsiString();
    return AnsiString(s.substr(dot));
}

// ext brings its own dot: "a.txt" with ".bak" gives "a.bak". A name without an extension gets ext
// appended, and an empty ext strips the old one.
AnsiString ChangeFileExt(const AnsiString& name, const AnsiString& ext) {
    const std::string& s = name.str();
    AnsiString cur = ExtractFileExt(name);
    return AnsiString(s.substr(0, s.size() - static_cast<size_t>(cur.Length())) + ext.str());
}

bool ReadWholeFile(const AnsiString& name, std::string& out, long long maxBytes) {
    out.clear();
    const int fd = OpenRegularFile(name);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Tested before the append, so out never grows past maxBytes. After a failure out may hold
        // the part read so far; callers must go by the result.
        if (static_cast<long long>(out.size()) + n > maxBytes) {
            errno = EFBIG;
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    // close may change errno, and the caller needs the reason of the failed read.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool WriteWholeFile(const AnsiString& name, const std::string& data) {
    return ReplaceFileContents(FileSystem::Os(), name, data);
}

std::vector<AnsiString> FindEntries(const AnsiString& dir, const AnsiString& mask, bool folders) {
    std::vector<AnsiString> names;
    std::string osDir = Os(dir.IsEmpty() ? AnsiString(".") : dir);
    DIR* d = ::opendir(osDir.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        AnsiString name = Utf8ToCp932(e->d_name);
        if (!MatchesMask(name, mask)) continue;
        struct stat st;
        // The path uses the name as readdir gave it, not its CP932 form. A link is judged by its
        // target, and an entry that has vanished meanwhile is skipped.
        if (::stat((osDir + "/" + e->d_name).c_str(), &st) != 0) continue;
        if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
