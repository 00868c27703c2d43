// COrvex: one open record file of the engine as an object. Each method wraps one engine call, reports
// success as a bool and keeps the engine's result; the file operations that need no open file (create,
// extend, check, compact, rebuild, rename, delete) are here too. The table layer owns one per table file.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "recfile/engine/OrvexRun.h"

struct OxHandle;

class COrvex {
public:
    COrvex() = default;
    // Releases the file lock when this object holds it, then closes the file.
    ~COrvex();
    COrvex(const COrvex&) = delete;
    COrvex& operator=(const COrvex&) = delete;

    // ---- The open file. Every method does nothing and returns false (0 for the int results) when no
    // file is open; "stores" means the engine result goes into GetError().

    // Opens name; false when a file is already open (that file stays open) or the engine fails.
    bool Open(const char* name);
    // Releases the lock when held, closes the file (stores); the handle is gone whatever the result.
    bool Close();
    bool IsOpen() const { return handle_ != nullptr; }
    // Takes the file lock unless this object already holds it (stores); the runs kept are dropped then.
    bool Lock();
    // As Lock, but gives up after about waitMs milliseconds while another open file holds the lock.
    bool TryLock(int waitMs);
    // Releases the file lock when this object holds it (stores); true at once when not held.
    bool Ulock();
    // Makes index n current (stores). A request for the index set last returns true without an engine
    // call; a failure forgets the remembered index, so the next request always reaches the engine.
    bool SetIdx(int n);
    // Key length of index n; -1 when the engine reports 0 or fails.
    int GetKeyLen(int n);

    // Record changes (store). The record begins with its key.
    bool AddRec(const void* rec, int len);
    bool AppendRec(const void* rec, int len);
    bool UpdRec(const void* rec, int len);
    bool DelRec(const void* key);
    bool DelCurRec();
    // Deletes the records of n keys of the current index in one engine call (DelRecs_OX): gone receives a
    // flag per key, 1 for each deleted. The number deleted, or -1 on a failure (stores).
    int DelRecs(const void* keys, int n, unsigned char* gone);

    // Record reads (store). out must hold GetMaxLen() bytes.
    bool GetEqlRec(const void* key, void* out);
    bool GetGrtRec(const void* key, void* out);
    bool GetGteRec(const void* key, void* out);
    bool GetLssRec(const void* key, void* out);
    bool GetLteRec(const void* key, void* out);
    bool GetLstRec(void* out);
    bool GetHstRec(void* out);
    bool GetNxtRec(void* out);
    bool GetPreRec(void* out);
    // As the Get family, with the record's length stored through len.
    bool GainEqlRec(int& len, const void* key, void* out);
    bool GainGrtRec(int& len, const void* key, void* out);
    bool GainGteRec(int& len, const void* key, void* out);
    bool GainLssRec(int& len, const void* key, void* out);
    bool GainLteRec(int& len, const void* key, void* out);
    bool GainLstRec(int& len, void* out);
    bool GainHstRec(int& len, void* out);
    bool GainNxtRec(int& len, void* out);
    bool GainPreRec(int& len, void* out);

    // Key reads (store): the key of the record found goes into out (the key length of the index).
    bool GetCurKey(void* out);
    bool GetLstKey(void* out);
    bool GetHstKey(void* out);
    bool GetNxtKey(void* out);
    bool GetPreKey(void* out);
    bool GetGrtKey(const void* key, void* out);
    bool GetGteKey(const void* key, void* out);
    bool GetLssKey(const void* key, void* out);
    bool GetLteKey(const void* key, void* out);

    // Length of the record of key, or -1 (stores).
    int GetRecSize(const void* key);
    int GetRecPos(const void* key);
    int GetFileHandle();
    // The longest record the file accepts.
    int GetMaxLen();
    // The change counter; with stored != 0 the counter of the stored header, read afresh.
    int GetModCount(int stored);
    // The handle's copies of the engine's error code and flag.
    int GetOXerr();
    int GetERflg();
    // The engine result of the last storing call.
    int GetError() const { return result_; }

    // ---- Block-at-a-time reads. The records of the data block read last for each index are kept, so
    // that look-ups and walks in key order cost one engine call per data block. What is kept is dropped by
    // every change made through this object and whenever an engine call of this object notices a change of
    // the file (its change counter moved); inside an open batch, where the lock keeps every other writer
    // out, a record added, replaced or deleted through this object is made in what is kept instead (a
    // change through DelCurRec, whose key is not known here, still drops it). Each answers 1 with the record in rec and len (valid until the
    // next call on this object), 0 when there is none, -1 on a failure (GetERflg, GetOXerr tell it).
    // The first record of index idx with a key above key (orEqual: at or above).
    int RunGrt(int idx, const void* key, bool orEqual, const unsigned char*& rec, int& len);
    // The record of index idx whose key is key.
    int RunEql(int idx, const void* key, const unsigned char*& rec, int& len);
    // For each of n keys of index idx (one after the other in keys, ascending), the key of the first record
    // at or above it into out (GetGteKeys_OX): the number answered (fewer than n when the index ends), or
    // -1 on a failure.
    int SeekKeys(int idx, const void* keys, int n, void* out);
    // A number that changes whenever records read earlier (in runs or kept by a caller) may no longer be
    // the file's; kNoStamp when the stored header cannot be read (nothing read earlier is trusted then).
    uint64_t RunStamp();
    static constexpr uint64_t kNoStamp = ~uint64_t{0};
    // While a StampHold lives, RunStamp reads the stored change counter once and answers that reading
    // again (with this object's own changes counted as ever): for a run of look-ups made at one moment on
    // the way to one answer (a batch of ids taken from an index), whose records are stamped as read
    // before the first of them. The caller keeps the object alive while the hold lives; holds do not nest.
    class StampHold {
    public:
        explicit StampHold(COrvex& file) : file_(file) { file_.held_ = Held::Unread; }
        ~StampHold() { file_.held_ = Held::No; }
        StampHold(const StampHold&) = delete;
        StampHold& operator=(const StampHold&) = delete;

    private:
        COrvex& file_;
    };

    // Update batch: the engine holds the file lock and defers block writes until UpdEnd, which answers
    // whether they reached the file (a batch that failed is taken back whole). Batches nest: a batch begun
    // inside another joins it, and only the outermost UpdEnd writes (the inner ones answer true), so a
    // caller can make many self-contained changes one write to the file.
    void UpdBgn();
    bool UpdEnd();
    // True while a batch begun through this object holds the file lock and defers the writes.
    bool InBatch() const { return batchDepth_ > 0 && batchOpen_; }
    // Record locks are not supported by the engine; both report success.
    bool LockRec(const void* key, int wait) { return true; }
    bool ULockRec(const void* key) { return true; }

    // ---- Files (no open file needed).
    // Single-index file with one key at keyPos of keyLen bytes (stores).
    bool Create(const char* name, int keyPos, int keyLen, int keyBlockSize, int dataBlockSize);
    // Multi-index file with one index per key length; idx holds the count n, then n key lengths (stores).
    bool CreateMI(const char* name, int keyBlockSize, int dataBlockSize, const int16_t* idx);
    // Appends the indexes listed in idx (count, then key lengths) to a multi-index file (stores).
    bool AddIdx(const char* name, const int16_t* idx);
    // Deletes the file and its extension files (stores).
    bool Remove(const char* name);
    // Structural check: 0 for a sound file, OX_CHECK_BUSY for one whose lock another writer holds (not
    // checked, not damaged), -1 for a damaged or unreadable one.
    static int Check(const char* name);
    // Copies every record into a new file (block sizes 0 keep the source's); the record count or -1.
    static int Comp(const char* source, const char* target, int keyBlockSize, int dataBlockSize);
    // Copies the records found in the data blocks of a damaged file into a new one; their count or -1.
    static int Rebld(const char* damaged, const char* target, int keyBlockSize, int dataBlockSize);
    // Renames or deletes a file together with its extension files; 0 or -1.
    static int Rename(const char* oldName, const char* newName);
    static int Unlink(const char* name);

private:
    // Runs one storing engine call on the open file: false without a file; the result is kept and its
    // sign decides. An exception escaping the engine (memory exhausted) counts as a failure.
    template <class F>
    bool Run(F call) {
        if (!handle_) return false;
        try {
            result_ = call();
        } catch (const std::exception&) {
            result_ = -1;
        }
        return result_ >= 0;
    }
    // As Run, handing the record length back through len (no exception guard).
    template <class F>
    bool Gain(int& len, F call) {
        if (!handle_) return false;
        result_ = call();
        if (result_ < 0) return false;
        len = result_;
        return true;
    }

    // The run of index idx that answers a question about key, reading one from the engine when the kept
    // one cannot; the position of the answer in it, -2 when there is none, -1 on a failure.
    int RunFind(int idx, const void* key, bool orEqual, COrvexRun*& run);
    // The stamp of the runs before a change through this object that they may follow (an open batch and
    // a known current index), else kNoStamp.
    uint64_t KeepableStamp();
    // After the change: when it was made (done) and before is a stamp, the runs of the current index that
    // held at before are brought up to date by patch (dropped where it answers false) and every run that
    // held at before is stamped with the file's state now.
    template <class Patch>
    void FollowChange(uint64_t before, bool done, Patch patch);

    OxHandle* handle_ = nullptr;
    int result_ = 0;
    bool locked_ = false;
    int index_ = -1;
    uint64_t changes_ = 0;  // changes, batches, locks, opens and closes through this object
    // The stored change counter under a StampHold: none, not read yet, or read into heldStored_.
    enum class Held { No, Unread, Read };
    Held held_ = Held::No;
    uint16_t heldStored_ = 0;
    int batchDepth_ = 0;    // UpdBgn calls not yet ended; the engine's batch belongs to the outermost
    bool batchOpen_ = false;  // the outermost UpdBgn opened an engine batch
    std::vector<std::unique_ptr<COrvexRun>> runs_;  // the runs kept, of any indexes, most recently used first
    std::vector<unsigned char> runBuf_;             // a data block's records as the engine hands them over
    std::vector<int> runOffs_;                      // and where each of them lies in runBuf_
};
