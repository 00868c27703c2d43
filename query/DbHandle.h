// CDbHandle: the data handle of a table folder: the tables a folder definition names, registered with
// their files over one record-file list. Deleted through its virtual destructor by its owner (the root
// folder and every table folder own one).
//
// Only the table settings that the folder definitions read and write so far are declared here, as the
// contract the handle fills; its registration, listing, record and column operations come with it.
#pragma once
#include "rtl/AnsiString.h"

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
};
