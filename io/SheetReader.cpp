// The registry of workbook readers, with the installed answer kept per product.
#include "io/SheetReader.h"

#include <mutex>

namespace {
// Keeps one slot per product under one mutex; registering a factory resets the slot's answer, and
// creation asks for that answer first.
enum Known { Unknown, Yes, No };

struct Entry {
    const CSheetReader::Factory* factory = nullptr;
    Known installed = Unknown;
};

std::mutex g_mutex;  // guards g_entries: imports run on worker threads
Entry g_entries[2];

Entry& EntryOf(CSheetReader::Product product) { return g_entries[product == CSheetReader::ProductCalc ? 1 : 0]; }
}  // namespace

void CSheetReader::SetFactory(Product product, const Factory* factory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Entry& e = EntryOf(product);
    e.factory = factory;
    e.installed = Unknown;
}

bool CSheetReader::IsInstalled(Product product) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Entry& e = EntryOf(product);
    if (e.installed == Unknown) e.installed = (e.factory && e.factory->IsInstalled()) ? Yes : No;
    return e.installed == Yes;
}

CSheetReader* CSheetReader::Create(Product product) {
    // Must come before the lock below: IsInstalled takes the same non-recursive mutex and would
    // deadlock under it.
    if (!IsInstalled(product)) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    const Factory* f = EntryOf(product).factory;
    // The factory may have been removed between the two locks, so it is tested again.
    return f ? f->Create() : nullptr;
}
