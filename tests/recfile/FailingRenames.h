// Test helper: while it lives, the default file system fails every rename of a file whose name ends in a
// given suffix and passes everything else to the OS.
#pragma once
#include <string>

#include "rtl/FileSystem.h"

class FailingRenames : public FileSystem {
public:
    explicit FailingRenames(std::string suffix) : suffix_(std::move(suffix)) { SetDefault(this); }
    ~FailingRenames() override { SetDefault(nullptr); }
    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override {
        return Os().Open(name, mode);
    }
    bool Remove(const AnsiString& name) override { return Os().Remove(name); }
    bool Rename(const AnsiString& from, const AnsiString& to) override {
        const std::string f = from.str();
        const bool fails = f.size() >= suffix_.size() && f.compare(f.size() - suffix_.size(), suffix_.size(), suffix_) == 0;
        return !fails && Os().Rename(from, to);
    }
    bool Exists(const AnsiString& name) override { return Os().Exists(name); }
    bool SyncDirectory(const AnsiString& name) override { return Os().SyncDirectory(name); }

private:
    std::string suffix_;
};
