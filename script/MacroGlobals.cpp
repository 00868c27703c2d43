// Process-wide interpreter state: global variables, fiscal-year start, login user name, counters. Each is
// guarded by its own mutex so a worker thread may evaluate while the GUI thread does.
#include "script/MacroGlobals.h"

#include <memory>
#include <mutex>

#include "script/MacroVars.h"
#include "script/QvStrMacro.h"

std::atomic<int32_t> st_QvStrMacro_ar[st_QvStrMacro_ar_n];
std::atomic<int32_t> st_RunCmdsHir_ar[st_RunCmdsHir_ar_n];

void QvStatReset() {
    for (auto& c : st_QvStrMacro_ar) c.store(0, std::memory_order_relaxed);
    for (auto& c : st_RunCmdsHir_ar) c.store(0, std::memory_order_relaxed);
}

namespace {
std::mutex g_globalMutex;
std::unique_ptr<CMacroVars> g_globalList;

std::mutex g_nendoMutex;
int g_nendoMonth = 1;
int g_nendoDay = 1;

std::mutex g_userMutex;
AnsiString g_userName;

inline bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads an integer at p as "%d" does (blanks, sign, digits); advances p past it. Values beyond 32 bits
// are clamped rather than overflowing.
bool ScanInt(const char*& p, int& out) {
    const char* q = p;
    while (IsScanBlank(*q)) ++q;
    bool neg = false;
    if (*q == '+' || *q == '-') neg = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    long long v = 0;
    while (*q >= '0' && *q <= '9') {
        if (v < 0x80000000LL) v = v * 10 + (*q - '0');
        ++q;
    }
    if (neg) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    out = static_cast<int>(v);
    p = q;
    return true;
}

// Reads "%d<sep>%d" at the start of text, sep being a byte sequence.
bool ScanPair(const char* text, const char* sep, int& a, int& b) {
    const char* p = text;
    if (!ScanInt(p, a)) return false;
    for (const char* s = sep; *s; ++s, ++p)
        if (*p != *s) return false;
    return ScanInt(p, b);
}
}  // namespace

void TQvStrMacro::MakeGlobalList() {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    if (!g_globalList) g_globalList.reset(new CMacroVars);
}

void TQvStrMacro::DeleteGlobalList() {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    g_globalList.reset();
}

bool TQvStrMacro::HasGlobalList() {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    return g_globalList != nullptr;
}

bool TQvStrMacro::GlobalGet(const AnsiString& name, AnsiString& value) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    return g_globalList && g_globalList->Find(name, value);
}

bool TQvStrMacro::GlobalSet(const AnsiString& name, const AnsiString& value) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    if (!g_globalList) return false;
    g_globalList->Set(name, value);
    return true;
}

void TQvStrMacro::SetNendoMD(const AnsiString& text) {
    if (text.IsEmpty()) return;
    std::lock_guard<std::mutex> lock(g_nendoMutex);
    int m, d;
    const char* s = text.c_str();
    if (ScanPair(s, "/", m, d) || ScanPair(s, "-", m, d) || ScanPair(s, ".", m, d) || ScanPair(s, "月", m, d)) {
        g_nendoMonth = m;
        g_nendoDay = d;
        return;
    }
    int v = text.ToIntDef(g_nendoMonth);
    if (v > 100) {
        g_nendoMonth = v / 100;
        g_nendoDay = v % 100;
    } else {
        g_nendoMonth = v;
    }
}

void TQvStrMacro::GetNendoMD(int& month, int& day) {
    std::lock_guard<std::mutex> lock(g_nendoMutex);
    month = g_nendoMonth;
    day = g_nendoDay;
}

void TQvStrMacro::SetUserName(const AnsiString& name) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    g_userName = name;
}

AnsiString TQvStrMacro::GetUserName() {
    std::lock_guard<std::mutex> lock(g_userMutex);
    return g_userName;
}
