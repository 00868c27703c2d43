// Rename_OX and Unlink_OX: a record file together with its extension files.
#include <cerrno>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxJournal.h"
#include "recfile/engine/OxMaint.h"
#include "rtl/FileSystem.h"

using namespace ox;

extern "C" int Rename_OX(const char* oldName, const char* newName) {
    OxCall call(nullptr);
    FileSystem& fs = FileSystem::Default();
    AnsiString from(oldName ? oldName : ""), to(newName ? newName : "");
    errno = 0;
    if (!fs.Rename(from, to)) return FailErrno(nullptr);
    // A change left half done travels with its file.
    errno = 0;
    if (!OxJournal::Rename(fs, from, to)) return FailErrno(nullptr);
    for (int n = 1; n <= kMaxExtFiles; ++n) {
        AnsiString ext = ExtFileName(from, n);
        if (!fs.Exists(ext)) continue;
        errno = 0;
        if (!fs.Rename(ext, ExtFileName(to, n))) return FailErrno(nullptr);
    }
    return 0;
}

extern "C" int Unlink_OX(const char* name) {
    OxCall call(nullptr);
    FileSystem& fs = FileSystem::Default();
    AnsiString main(name ? name : "");
    errno = 0;
    if (!fs.Remove(main)) return FailErrno(nullptr);
    int r = 0;
    errno = 0;
    if (!OxJournal::Remove(fs, main)) r = FailErrno(nullptr);
    for (int n = 1; n <= kMaxExtFiles; ++n) {
        AnsiString ext = ExtFileName(main, n);
        errno = 0;
        if (fs.Exists(ext) && !fs.Remove(ext)) r = FailErrno(nullptr);
    }
    return r;
}
