// CDbHandle: the data handle of a table folder: the tables a folder definition names, registered with
// their files over one record-file list. Deleted through its virtual destructor by its owner (the root
// folder and every table folder own one).
//
// Only what the folder definitions call so far is declared here, as the contract the handle fills: table
// settings, registration, column lists, the listing and the stream part. Its construction with a
// table-to-file resolver, enumerations and record changes come with it.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

class CDbHandle {
public:
    virtual ~CDbHandle() = default;

    // The table's access mode text ("%x:%x:%x", optionally followed by ":" and a group list and ":") read
    // from its header: into masks (owner, group, others) when it starts with three hexadecimal masks.
    // True only then; masks the text does not reach keep their values.
    virtual bool GetAccMode(const AnsiString& table, int masks[3]) = 0;
    // The same text itself into text (whenever it could be read); true only when it starts with three
    // hexadecimal masks.
    virtual bool GetAccMode(const AnsiString& table, AnsiString& text) = 0;
    // Stores "%x:%x:%x" of the masks, or a mode text unchanged, in the table's header.
    virtual bool SetAccMode(const AnsiString& table, const int masks[3]) = 0;
    virtual bool SetAccMode(const AnsiString& table, const AnsiString& text) = 0;
    // Store the access table id, and the owner user and group ids, in the table's header.
    virtual bool SetAcTableId(const AnsiString& table, const AnsiString& id) = 0;
    virtual bool SetUserId(const AnsiString& table, const AnsiString& ownerId, const AnsiString& groupId) = 0;

    // Registers a table name with its file text (several files separated by line breaks); false when the
    // name is registered already or its files are refused.
    virtual bool AddFile(const AnsiString& file, const AnsiString& table) = 0;
    // Forgets a registered table (no file is touched); false when it was not registered.
    virtual bool DeleteTable(const AnsiString& table) = 0;
    // Forgets every registered table.
    virtual void ClearTable() = 0;
    // A new handle (owned by the caller) over the same registered tables, with the same resolver.
    virtual CDbHandle* Clone() = 0;
    // When the table exists, appends for every column in table order its name, its type keyword ("int",
    // "real", "keyword" or "string") and its column-info text; any list may be null.
    virtual void GetCols3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos) = 0;
    // Whether the column (table.column) may be edited: not the record id, and not without tables.
    virtual bool CanEditCol(const AnsiString& column) = 0;
    // Starts a listing under the conditions joined by OR, each in parentheses, with the comma-separated
    // fields; returns the joined condition.
    virtual AnsiString ListStart(TStringList* conds, const AnsiString& cols) = 0;
    // Next row without blocking: 1 a row, 0 none ready yet, -1 the end or an error.
    virtual int ListNextNB(TStringList* row) = 0;
    virtual void ListEnd() = 0;
    // The type keyword of a column named table.column ("int", "real", "keyword" or "string"); empty when
    // the table or the column is unknown.
    virtual AnsiString GetColType(const AnsiString& column) = 0;
    // Starts an enumeration of the distinct values of column (table.column; a bare column belongs to the
    // first registered table) among the records satisfying cond. With length 1 or more every value is cut
    // to that many bytes (a double-byte character starting at the last byte kept whole) and a cut value is
    // marked as a prefix.
    virtual void EnumStart(const AnsiString& cond, const AnsiString& column, int length) = 0;
    // Without blocking: appends the next distinct value to values (its object non-null for a prefix) and
    // answers 1; 0 when none is ready yet; negative at the end.
    virtual int EnumNextNB(TStringList* values) = 0;
    virtual void EnumEnd() = 0;
    // Declares a folder's computed column on the current query and enumeration, so that conditions and
    // fields may name it: the column part of its reference, the value type of its descriptor's source
    // type (1 int, 2 real, 3 keyword, else string) and its formula.
    virtual void SetFreeCol(const AnsiString& reference, int descriptorType, const AnsiString& formula) = 0;

    // The handle's part of a folder entry in the definition stream: two string lists, written empty.
    // ReadStream resets the handle to no registered table and reads the two lists; false when either
    // cannot be read (or written).
    virtual bool WriteStream(TStream* stream) = 0;
    virtual bool ReadStream(TStream* stream) = 0;
};
