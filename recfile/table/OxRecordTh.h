// TOxRecordTh: the reader thread of one file of a table spread over several files. A row reader fetches the
// file's matching records, each whole (with the further file's id text, in the main table's column order),
// and hands them to the main table in batches of up to 32 rows as images of their values; an enumeration
// reader finds the file's distinct values of the enumeration column and hands them over likewise, in
// batches of up to 32 values in its file's order. A batch goes over when it is full, or at once when the main table is waiting for this
// reader. Each reader runs only while its own event is set (the main table pauses and resumes it by
// resetting and setting the event) and touches the main table only through the hand-over callbacks, which
// work under the main table's mutex.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "recfile/table/OxRecord.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"

class TOxRecordTh : public TThread {
public:
    // Hand-over callbacks: data is the main table.
    typedef void (*Callback)(void* data, TOxRecordTh* thread);
    // Rows (or values) handed over at once.
    static constexpr int BatchCapacity = 32;
    // Values an enumeration reader may have waiting beyond which it pauses until the consumer takes them.
    static constexpr int EnumAhead = 2 * BatchCapacity;

    // A reader of table (the main table or a further file's table) for the main table base. index is its
    // place in the main table's thread list, fileNo -1 for the main file, else the further file's position.
    // Not started: Start() runs it.
    TOxRecordTh(COxRecord* table, COxRecord* base, int index, int fileNo, bool enumeration);
    // Stops the reader (terminate, wake, wait) and frees what it holds.
    ~TOxRecordTh() override;

    // Sets the base, the table whose consumer takes the rows.
    void SetOxrBase(COxRecord* base);
    // Asks the reader to end and wakes it when paused; WaitFor() then waits for the end.
    void Stop();

    int Index() const { return index_; }
    int FileNo() const { return fileNo_; }
    COxRecord* Table() const { return table_; }
    COxRecord* Base() const { return base_; }
    bool IsEnumeration() const { return enumeration_; }
    // The reader's event: set = run, reset = pause.
    TEvent& Event() { return event_; }

    // Row readers: takes the batch filled so far (the main table's hand-over callback owns it then).
    std::unique_ptr<COxrBatch> TakeBatch() { return std::move(batch_); }
    // Row readers: an emptied batch to fill next (called in the hand-over callback).
    void GiveSpareBatch(std::unique_ptr<COxrBatch> batch) { spareBatch_ = std::move(batch); }
    bool WantsSpareBatch() const { return !spareBatch_; }
    // Enumeration readers: takes the batch of values found so far (called in the hand-over callback).
    std::unique_ptr<COxrEnumBatch> TakeEnumBatch() { return std::move(enumBatch_); }
    // Enumeration readers: the main table waits for this reader's next value, so the next one found goes
    // over at once.
    void Want() { wanted_ = true; }

    // True when the reader ended because its file could not be read.
    bool Failed() const { return failed_; }

    Callback OnGetRec = nullptr;     // a batch is ready (row readers)
    Callback OnGetEnum = nullptr;    // a batch of values is ready (enumeration readers)
    Callback OnExit = nullptr;       // enumeration readers: the reader has ended
    // Run when the reader ends, on the reader's own thread (after OnExit): it lowers the running count of
    // row readers and wakes the consumer, so the end needs no event loop on the consumer's thread.
    Callback OnTerminate = nullptr;
    void* CallbackData = nullptr;

protected:
    void Execute() override;

private:
    // The row loop and the enumeration loop.
    void RowExecute();
    void EnumExecute();
    // Adds the image of the row just fetched (mapped to the main table's columns) to the batch and hands
    // the batch over when full or when the consumer waits.
    void DoGetRecord();
    // Hands the batch over (when it holds rows).
    void HandOver();
    // Moves the texts and the row just found into the batch of values and hands it over when full or
    // wanted.
    void DoGetEnum();
    void HandOverEnum();

    int index_;
    int fileNo_;
    TEvent event_{true, true};
    COxRecord* table_;
    COxRecord* base_;
    std::unique_ptr<COxrValueList> row_;
    std::unique_ptr<COxrBatch> batch_;
    std::unique_ptr<COxrBatch> spareBatch_;  // an emptied batch to fill next
    bool enumeration_;
    TStringList texts_;
    std::unique_ptr<COxrEnumBatch> enumBatch_;
    std::atomic<bool> wanted_{false};
    bool failed_ = false;
};
