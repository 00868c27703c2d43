// COrvex: the engine's flat functions as methods of one open file.
#include "recfile/engine/Orvex.h"

#include <exception>

#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxMaint.h"

namespace {

// Runs one engine call, turning an exception that escapes it (memory exhausted) into a failure.
template <class F>
int Guarded(F call) {
    try {
        return call();
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

COrvex::~COrvex() {
    if (!handle_) return;
    if (locked_) Ulock_OX(handle_);
    Close_OX(handle_);
}

bool COrvex::Open(const char* name) {
    if (handle_) return false;
    OxHandle* h = nullptr;
    Guarded([&] {
        h = Open_OX(name);
        return 0;
    });
    handle_ = h;
    return handle_ != nullptr;
}

bool COrvex::Close() {
    if (!handle_) return false;
    if (locked_) {
        Guarded([&] { return Ulock_OX(handle_); });
        locked_ = false;
    }
    result_ = Guarded([&] { return Close_OX(handle_); });
    handle_ = nullptr;
    index_ = -1;  // a reopened file starts without a current index
    return result_ >= 0;
}

bool COrvex::Lock() {
    if (!handle_) return false;
    if (locked_) return true;
    result_ = Guarded([&] { return Lock_OX(handle_); });
    locked_ = result_ >= 0;
    return locked_;
}

bool COrvex::Ulock() {
    if (!handle_) return false;
    if (!locked_) return true;
    result_ = Guarded([&] { return Ulock_OX(handle_); });
    locked_ = false;
    return result_ >= 0;
}

bool COrvex::SetIdx(int n) {
    if (!handle_) return false;
    if (n == index_) return true;
    result_ = Guarded([&] { return SetIdx_OX(handle_, n); });
    index_ = result_ >= 0 ? n : -1;
    return result_ >= 0;
}

int COrvex::GetKeyLen(int n) {
    if (!handle_) return 0;
    int len = GetKeyLen_OX(handle_, n);
    return len <= 0 ? -1 : static_cast<unsigned short>(len);
}


bool COrvex::AddRec(const void* rec, int len) { return Run([&] { return AddRec_OX(handle_, rec, len); }); }
bool COrvex::AppendRec(const void* rec, int len) { return Run([&] { return AppendRec_OX(handle_, rec, len); }); }
bool COrvex::UpdRec(const void* rec, int len) { return Run([&] { return UpdRec_OX(handle_, rec, len); }); }
bool COrvex::DelRec(const void* key) { return Run([&] { return DelRec_OX(handle_, key); }); }
bool COrvex::DelCurRec() { return Run([&] { return DelCurRec_OX(handle_); }); }

bool COrvex::GetEqlRec(const void* key, void* out) { return Run([&] { return GetEqlRec_OX(handle_, key, out); }); }
bool COrvex::GetGrtRec(const void* key, void* out) { return Run([&] { return GetGrtRec_OX(handle_, key, out); }); }
bool COrvex::GetGteRec(const void* key, void* out) { return Run([&] { return GetGteRec_OX(handle_, key, out); }); }
bool COrvex::GetLssRec(const void* key, void* out) { return Run([&] { return GetLssRec_OX(handle_, key, out); }); }
bool COrvex::GetLteRec(const void* key, void* out) { return Run([&] { return GetLteRec_OX(handle_, key, out); }); }
bool COrvex::GetLstRec(void* out) { return Run([&] { return GetLstRec_OX(handle_, out); }); }
bool COrvex::GetHstRec(void* out) { return Run([&] { return GetHstRec_OX(handle_, out); }); }
bool COrvex::GetNxtRec(void* out) { return Run([&] { return GetNxtRec_OX(handle_, out); }); }
bool COrvex::GetPreRec(void* out) { return Run([&] { return GetPreRec_OX(handle_, out); }); }

bool COrvex::GetCurKey(void* out) { return Run([&] { return GetCurKey_OX(handle_, out); }); }
bool COrvex::GetLstKey(void* out) { return Run([&] { return GetLstKey_OX(handle_, out); }); }
bool COrvex::GetHstKey(void* out) { return Run([&] { return GetHstKey_OX(handle_, out); }); }
bool COrvex::GetNxtKey(void* out) { return Run([&] { return GetNxtKey_OX(handle_, out); }); }
bool COrvex::GetPreKey(void* out) { return Run([&] { return GetPreKey_OX(handle_, out); }); }
bool COrvex::GetGrtKey(const void* key, void* out) { return Run([&] { return GetGrtKey_OX(handle_, key, out); }); }
bool COrvex::GetGteKey(const void* key, void* out) { return Run([&] { return GetGteKey_OX(handle_, key, out); }); }
bool COrvex::GetLssKey(const void* key, void* out) { return Run([&] { return GetLssKey_OX(handle_, key, out); }); }
bool COrvex::GetLteKey(const void* key, void* out) { return Run([&] { return GetLteKey_OX(handle_, key, out); }); }

// The Gain family: as Get, with the length handed back.
bool COrvex::GainEqlRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetEqlRec_OX(handle_, key, out); }); }
bool COrvex::GainGrtRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetGrtRec_OX(handle_, key, out); }); }
bool COrvex::GainGteRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetGteRec_OX(handle_, key, out); }); }
bool COrvex::GainLssRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetLssRec_OX(handle_, key, out); }); }
bool COrvex::GainLteRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetLteRec_OX(handle_, key, out); }); }
bool COrvex::GainLstRec(int& len, void* out) { return Gain(len, [&] { return GetLstRec_OX(handle_, out); }); }
bool COrvex::GainHstRec(int& len, void* out) { return Gain(len, [&] { return GetHstRec_OX(handle_, out); }); }
bool COrvex::GainNxtRec(int& len, void* out) { return Gain(len, [&] { return GetNxtRec_OX(handle_, out); }); }
bool COrvex::GainPreRec(int& len, void* out) { return Gain(len, [&] { return GetPreRec_OX(handle_, out); }); }


int COrvex::GetRecSize(const void* key) {
    if (!handle_) return 0;
    result_ = Guarded([&] { return GetRecSize_OX(handle_, key); });
    return result_;
}

int COrvex::GetRecPos(const void* key) { return handle_ ? static_cast<int>(GetRecPos_OX(handle_, key)) : 0; }
int COrvex::GetFileHandle() { return handle_ ? GetFileHandle_OX(handle_) : 0; }
int COrvex::GetMaxLen() { return handle_ ? GetMaxLen_OX(handle_) : 0; }
int COrvex::GetModCount(int stored) { return handle_ ? GetModCnt_OX(handle_, stored) : 0; }
int COrvex::GetOXerr() { return handle_ ? GetOXerr_OX(handle_) : 0; }
int COrvex::GetERflg() { return handle_ ? GetERflg_OX(handle_) : 0; }

void COrvex::UpdBgn() {
    if (handle_) Guarded([&] { return UpdBgn_OX(handle_); });
}

bool COrvex::UpdEnd() {
    if (!handle_) return false;
    result_ = Guarded([&] { return UpdEnd_OX(handle_); });
    return result_ >= 0;
}

bool COrvex::Create(const char* name, int keyPos, int keyLen, int keyBlockSize, int dataBlockSize) {
    result_ = Guarded([&] { return Create_OX(name, keyPos, keyLen, keyBlockSize, dataBlockSize); });
    return result_ >= 0;
}

bool COrvex::CreateMI(const char* name, int keyBlockSize, int dataBlockSize, const int16_t* idx) {
    result_ = Guarded([&] { return Create_MI(name, keyBlockSize, dataBlockSize, idx); });
    return result_ >= 0;
}

bool COrvex::AddIdx(const char* name, const int16_t* idx) {
    result_ = Guarded([&] { return SPcreate(name, idx); });
    return result_ >= 0;
}

bool COrvex::Remove(const char* name) {
    result_ = Guarded([&] { return Remove_OX(name); });
    return result_ >= 0;
}

// The static file operations report an escaping exception as a failure (-1), never as a sound file.

int COrvex::Check(const char* name) { return Guarded([&] { return Check_OX(name); }); }

int COrvex::Comp(const char* source, const char* target, int keyBlockSize, int dataBlockSize) {
    return Guarded([&] {
        return Comp_OX(source, target, static_cast<uint16_t>(keyBlockSize), static_cast<uint16_t>(dataBlockSize));
    });
}

int COrvex::Rebld(const char* damaged, const char* target, int keyBlockSize, int dataBlockSize) {
    return Guarded([&] {
        return Rebld_OX(damaged, target, static_cast<uint16_t>(keyBlockSize), static_cast<uint16_t>(dataBlockSize));
    });
}

int COrvex::Rename(const char* oldName, const char* newName) {
    return Guarded([&] { return Rename_OX(oldName, newName); });
}

int COrvex::Unlink(const char* name) { return Guarded([&] { return Unlink_OX(name); }); }
