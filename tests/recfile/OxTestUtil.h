// Helpers of the engine tests: a scratch folder per test, key and record makers, and a guard that puts
// the engine's process-wide tunables back.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/Tunables.h"
#include "rtl/FileSystem.h"

namespace oxtest {

// A fresh folder under TMPDIR (else /tmp), removed with everything in it at the end. A folder that cannot
// be made throws, which fails the test before it writes anywhere.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/oxtest-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder " + tmpl);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (ec) ADD_FAILURE() << "cannot remove " << path_ << ": " << ec.message();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Saves the engine's tunables and restores them when the test ends.
class TunablesGuard {
public:
    TunablesGuard()
        : bufMax_(UpdBufMax_OX), method_(UpdSearchMethod_OX), cashRead_(UpdCashRead_OX), rec_(AskRecMethod_OX),
          key_(AskKeyAMethod_OX), l1_(LimitVal_01_OX), l2_(LimitVal_02_OX), magic_(DelRecMagic_OX),
          flat_(BlockFlat_OX), retries_(LockRetries), interval_(LockIntervalMs), ioRetries_(ox::IoRetries),
          ioRetryMs_(ox::IoRetryMs), sync_(SyncMode_OX), byIdle_(OxrReadersByIdle) {}
    ~TunablesGuard() {
        UpdBufMax_OX = bufMax_;
        UpdSearchMethod_OX = method_;
        UpdCashRead_OX = cashRead_;
        AskRecMethod_OX = rec_;
        AskKeyAMethod_OX = key_;
        LimitVal_01_OX = l1_;
        LimitVal_02_OX = l2_;
        DelRecMagic_OX = magic_;
        BlockFlat_OX = flat_;
        LockRetries = retries_;
        LockIntervalMs = interval_;
        ox::IoRetries = ioRetries_;
        ox::IoRetryMs = ioRetryMs_;
        SyncMode_OX = sync_;
        OxrReadersByIdle = byIdle_;
        FileSystem::SetDefault(nullptr);
    }

    // One attempt at the file lock and a short wait between I/O retries: a test that meets a held lock or
    // a file being written hears of it at once.
    void FailFast(int ioRetries = 1) {
        LockRetries = 1;
        LockIntervalMs = 1;
        ox::IoRetries = ioRetries;
        ox::IoRetryMs = 1;
    }

private:
    int bufMax_, method_, cashRead_, rec_, key_, l1_, l2_, magic_, flat_, retries_;
    unsigned interval_;
    int ioRetries_;
    uint32_t ioRetryMs_;
    int sync_;
    int byIdle_;
};

inline std::vector<int16_t> Idx(std::initializer_list<int16_t> lengths) {
    std::vector<int16_t> v{static_cast<int16_t>(lengths.size())};
    v.insert(v.end(), lengths);
    return v;
}

// An 8-byte big-endian key of v.
inline std::string Key8(uint64_t v) {
    std::string k(8, '\0');
    for (int i = 7; i >= 0; --i, v >>= 8) k[i] = static_cast<char>(v & 0xFF);
    return k;
}

// A record of len bytes starting with key, the rest filled from seed.
inline std::string Record(const std::string& key, int len, uint32_t seed) {
    std::string r = key;
    r.resize(len);
    for (int i = static_cast<int>(key.size()); i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        r[i] = static_cast<char>(seed >> 16);
    }
    return r;
}

inline std::string ReadFileBytes(const std::string& name) {
    std::string out;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

}  // namespace oxtest
