// Fuzzes the record-file engine with whole files: any bytes opened as a record file must give records
// or clean error codes. No crash, no read outside a buffer, no endless walk, no hang. Each input's files
// are removed after it, and the process's folder when it ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxEngine.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// The folder and whatever the engine left in it go when the process ends.
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// The record file of each input, in a folder of this process's own.
std::string FileName() {
    static std::string name = [] {
        char tmpl[] = "/tmp/oxfuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        Folder() = tmpl;
        std::atexit(RemoveFolder);
        return Folder() + "/f.oxr";
    }();
    return name;
}

void Walk(OxHandle* h, bool forward) {
    static char out[70000];
    int steps = 0;
    for (int n = forward ? GetLstRec_OX(h, out) : GetHstRec_OX(h, out); n >= 0;
         n = forward ? GetNxtRec_OX(h, out) : GetPreRec_OX(h, out))
        if (++steps > 100000) std::abort();  // keys strictly rise (fall): a file this small cannot hold more
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ox::IoRetries = 1;  // a block cut short at the end of the file: no waiting for a writer
    ox::IoRetryMs = 0;
    const std::string name = FileName();
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Remove_OX((name.substr(0, name.size() - 4) + "#1.oxr").c_str());
    OxHandle* h = Open_OX(name.c_str());
    if (!h) {
        Remove_OX(name.c_str());
        return 0;
    }
    static char key[256], rec[70000];
    for (int index = 1; index <= 3; ++index) {
        if (index > 1 && SetIdx_OX(h, index) != 0) break;
        Walk(h, true);
        Walk(h, false);
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 256; ++j) key[j] = static_cast<char>(i * 37 + j);
            GetEqlRec_OX(h, key, rec);
            GetGteRec_OX(h, key, rec);
            GetLssKey_OX(h, key, rec);
            for (int j = 0; j < 600; ++j) rec[j] = static_cast<char>(i * 37 + j);
            if (i % 3 == 0) AddRec_OX(h, rec, 40 + i * 30);
            if (i % 3 == 1) DelRec_OX(h, key);
            if (i % 3 == 2) UpdRec_OX(h, rec, 100);
        }
    }
    Close_OX(h);
    Remove_OX(name.c_str());
    return 0;
}
