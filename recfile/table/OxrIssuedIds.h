// COxrIssuedIds: the record ids that the inserts of one thread issue into one table file while the
// collector is attached to that thread. A run that must later take back the rows it added, and only
// those (an import), attaches one: rows that other writers add to the same file meanwhile, in another
// process or on another thread of this one, are not collected. An insert inside an update batch is
// collected at once, and withdrawn again when its batch is taken back (its id may then be issued anew).
// Ids are kept as ascending ranges: a run's inserts take consecutive ids while nobody else writes.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"

class COxrIssuedIds {
public:
    // A collector for the table file fileName (as the table object names it: COxRecord::GetFileName).
    explicit COxrIssuedIds(const AnsiString& fileName);
    // Detaches when attached.
    ~COxrIssuedIds();
    COxrIssuedIds(const COxrIssuedIds&) = delete;
    COxrIssuedIds& operator=(const COxrIssuedIds&) = delete;

    // Collects the ids the current thread's inserts issue into the file from now on. One collector per
    // thread: attaching another puts this one aside until that one detaches.
    void Attach();
    // Stops collecting (on the thread that attached); the ids collected stay.
    void Detach();
    // Whether id was collected.
    bool Contains(uint32_t id) const;
    // The ranges of ids collected, ascending and apart: first and last id of each.
    const std::vector<std::pair<uint32_t, uint32_t>>& Ranges() const;
    // The number of ids collected.
    uint64_t Count() const;

    // Called by the table object on the thread of the insert: id was issued into fileName and stored.
    static void Issued(const AnsiString& fileName, uint32_t id);
    // Called when a batch holding ids is taken back: they were never stored.
    static void Withdrawn(const AnsiString& fileName, const std::vector<uint32_t>& ids);
    // Whether a collector is attached to the current thread (a quick test before the calls above).
    static bool Collecting();

private:
    void Add(uint32_t id);
    void Remove(uint32_t id);
    void Normalise() const;

    AnsiString fileName_;
    mutable std::vector<std::pair<uint32_t, uint32_t>> ranges_;
    mutable bool sorted_ = true;
    bool attached_ = false;
    COxrIssuedIds* previous_ = nullptr;  // the collector this one put aside on its thread
};
