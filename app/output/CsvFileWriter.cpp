// The CSV output file written chunk by chunk into a replacement that takes the target's name at the end.
#include "app/output/CsvFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/output/CsvOutput.h"
#include "rtl/CodePage.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"

namespace CsvOutput {

TCsvFileWriter::TCsvFileWriter(int encoding, size_t chunk) : encoding_(encoding), chunk_(chunk) {
    buffer_.reserve(chunk_ + 4096);
}

TCsvFileWriter::~TCsvFileWriter() { Discard(); }

bool TCsvFileWriter::Open(const AnsiString& name) {
    Discard();
    error_ = AnsiString();
    const AnsiString target = ExpandFileName(name);
    const std::filesystem::path path(Cp932ToUtf8(target));
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error_ = AnsiString(ec.message());
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error_ = AnsiString(std::strerror(EISDIR));
        return false;
    }
    file_ = std::make_unique<FileReplacement>(FileSystem::Default(), target);
    failed_ = !file_->Create();
    first_ = true;
    if (failed_) {
        Failed();
        file_.reset();
    }
    return !failed_;
}

void TCsvFileWriter::Failed() {
    if (error_.IsEmpty()) error_ = FileErrorText(errno ? errno : EIO);
}

void TCsvFileWriter::Flush() {
    if (!file_ || failed_) {
        buffer_.clear();
        return;
    }
    // The buffer holds whole lines, so a chunk never splits a double-byte character.
    if (encoding_ == EncShiftJis) {
        failed_ = !file_->Write(buffer_);
    } else {
        std::string bytes = Encode(AnsiString(std::move(buffer_)), encoding_);
        // The UTF-16 mark belongs at the start of the file only.
        const size_t skip = encoding_ == EncUtf16 && !first_ ? 2 : 0;
        failed_ = !file_->Write(bytes.data() + skip, bytes.size() - skip);
    }
    if (failed_) Failed();
    first_ = false;
    buffer_.clear();
}

bool TCsvFileWriter::Commit() {
    if (!file_) return false;
    Flush();
    const bool committed = !failed_ && file_->Commit();
    if (!committed) Failed();
    file_.reset();
    return committed;
}

void TCsvFileWriter::Discard() {
    file_.reset();  // removes the temporary file when it was not committed
    buffer_.clear();
}

}  // namespace CsvOutput
