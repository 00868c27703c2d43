// A CSV output file written as it is made: lines gather in Shift_JIS in a buffer that goes to the file's
// replacement (a temporary of its own beside the target), converted to the chosen encoding, whenever it
// grows past a chunk; the temporary takes the target's name only when everything was written, so a
// failure leaves neither a partial file nor a damaged earlier one, and a link is never written through.
#pragma once
#include <memory>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/FileReplacement.h"

namespace CsvOutput {
class TCsvFileWriter {
public:
    // encoding: one of CsvOutput::Encoding; chunk: the buffered bytes that make a write (a buffer that
    // stays in the processor's cache, and few pages touched for the first time).
    explicit TCsvFileWriter(int encoding, size_t chunk = 256 << 10);
    ~TCsvFileWriter();  // a file not committed is removed
    TCsvFileWriter(const TCsvFileWriter&) = delete;
    TCsvFileWriter& operator=(const TCsvFileWriter&) = delete;

    // Makes the target's folder and creates the temporary file; false when either fails.
    bool Open(const AnsiString& name);
    // Where whole lines are appended (Shift_JIS); call LineDone after each so that the buffer drains.
    std::string& Buffer() { return buffer_; }
    void LineDone() {
        if (buffer_.size() >= chunk_) Flush();
    }
    // Writes what is left and gives the temporary file the target's name; false on any failure.
    bool Commit();
    // Why the first failing step failed: the system's reason; empty while nothing failed.
    const AnsiString& Error() const { return error_; }

private:
    void Flush();
    void Discard();
    // Keeps the system's reason of the failure that errno tells (the first failure only).
    void Failed();

    int encoding_;
    size_t chunk_;
    std::string buffer_;
    std::unique_ptr<FileReplacement> file_;
    bool failed_ = false;
    bool first_ = true;  // nothing written yet: UTF-16 starts with its mark
    AnsiString error_;
};
}  // namespace CsvOutput
