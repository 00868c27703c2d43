// The CSV output file written chunk by chunk into a scratch file that takes the target's name at the end.
#include "app/output/CsvFileWriter.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/output/CsvOutput.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"

namespace CsvOutput {

TCsvFileWriter::TCsvFileWriter(int encoding, size_t chunk) : encoding_(encoding), chunk_(chunk) {
    buffer_.reserve(chunk_ + 4096);
}

TCsvFileWriter::~TCsvFileWriter() { Discard(); }

bool TCsvFileWriter::Open(const AnsiString& name) {
    Discard();
    const std::filesystem::path path(Cp932ToUtf8(ExpandFileName(name)));
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec || std::filesystem::is_directory(path, ec)) return false;
    target_ = path.string();
    scratch_ = target_ + ".part" + std::to_string(::getpid());
    file_ = std::fopen(scratch_.c_str(), "wb");
    failed_ = file_ == nullptr;
    first_ = true;
    return file_ != nullptr;
}

void TCsvFileWriter::Flush() {
    if (!file_ || failed_) {
        buffer_.clear();
        return;
    }
    // The buffer holds whole lines, so a chunk never splits a double-byte character.
    if (encoding_ == EncShiftJis) {
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size();
    } else {
        std::string bytes = Encode(AnsiString(std::move(buffer_)), encoding_);
        // The UTF-16 mark belongs at the start of the file only.
        const size_t skip = encoding_ == EncUtf16 && !first_ ? 2 : 0;
        failed_ = std::fwrite(bytes.data() + skip, 1, bytes.size() - skip, file_) != bytes.size() - skip;
    }
    first_ = false;
    buffer_.clear();
}

bool TCsvFileWriter::Commit() {
    if (!file_) return false;
    Flush();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || std::rename(scratch_.c_str(), target_.c_str()) != 0) {
        std::remove(scratch_.c_str());
        scratch_.clear();
        return false;
    }
    scratch_.clear();
    return true;
}

void TCsvFileWriter::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!scratch_.empty()) std::remove(scratch_.c_str());
    scratch_.clear();
    buffer_.clear();
}

}  // namespace CsvOutput
