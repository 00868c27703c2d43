// Finding and opening the workbook filter module.
#include "io/WorkbookModule.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include "rtl/SystemLibrary.h"

namespace {

constexpr const char* kModuleFile = "talvenor-workbooks.so";

// The folder of the running program, with a slash; empty when it cannot be told.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    const std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace

ReadWorkbookFunc WorkbookModule::Load(const char* path, std::string& error) {
    void* handle = OpenSystemLibrary(path, error);
    ReadWorkbookFunc read = nullptr;
    if (handle && !ResolveSystemFunction(handle, kReadWorkbookName, read))
        error = std::string(path) + " lacks the function " + kReadWorkbookName;
    return read;
}

ReadWorkbookFunc WorkbookModule::Get(AnsiString& error) {
    static std::once_flag once;
    static ReadWorkbookFunc read = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        // Beside the program (as the build places it next to talvenor); else at the build's own path,
        // for the test and benchmark programs of the build tree.
        std::string path = ProgramFolder() + kModuleFile;
        if (::access(path.c_str(), F_OK) != 0) path = TALVENOR_WORKBOOK_MODULE;
        read = Load(path.c_str(), failure);
    });
    if (!read) error = AnsiString(failure.c_str());
    return read;
}
