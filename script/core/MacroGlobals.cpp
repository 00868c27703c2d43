// Process-wide interpreter state: global variables, fiscal-year start, login user name, counters. Each is
// guarded by its own mutex so a worker thread may evaluate while the GUI thread does.
#include "script/core/MacroGlobals.h"

#include <memory>
#include <mutex>

#include "script/functions/FuncDate.h"
#include "script/MacroVars.h"
#include "script/QvStrMacro.h"

std::atomic<int32_t> st_QvStrMacro_ar[st_QvStrMacro_ar_n];
std::atomic<int32_t> st_RunCmdsHir_ar[st_RunCmdsHir_ar_n];

// Each cell is cleared on its own, so adds running meanwhile may land before or after. A
// CQvStatTimer alive across the reset still adds its whole lifetime, since its start tick is kept
// in the timer.
void QvStatReset() {
    for (auto& c : st_QvStrMacro_ar) c.store(0, std::memory_order_relaxed);
    for (auto& c : st_RunCmdsHir_ar) c.store(0, std::memory_order_relaxed);
}

namespace {
std::mutex g_globalMutex;
// Null until MakeGlobalList and again after DeleteGlobalList; GlobalGet and GlobalSet then return
// false.
std::unique_ptr<CMacroVars> g_globalList;

std::mutex g_nendoMutex;
int g_nendoMonth = 1;
int g_nendoDay = 1;

std::mutex g_userMutex;
AnsiString g_userName;
}  // namespace

void TQvStrMacro::MakeGlobalList() {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    // A repeated call keeps the existing list and its variables.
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
    // The search stays under the lock, so DeleteGlobalList cannot free the list during it.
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
    int m, d;
    // Parsed before locking: g_nendoMutex is not recursive, so a parser reading the current start
    // through GetNendoMD would deadlock under it.
    TQvFuncDate::GetStartMMDD(text, m, d);  // an unreadable text gives back the current start
    std::lock_guard<std::mutex> lock(g_nendoMutex);
    g_nendoMonth = m;
    g_nendoDay = d;
}

void TQvStrMacro::GetNendoMD(int& month, int& day) {
    // One lock covers both fields, so a change from 1/1 to 4/15 is never read as 4/1.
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
    // The returned copy is made before the lock is released.
    return g_userName;
}
