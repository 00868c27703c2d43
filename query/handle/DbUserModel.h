// CDbUserModel: what the database handle asks of the user model, which lives in a layer above it (the
// user object of users/ implements it and installs itself): whether a user is logged in, the per-record
// fetch filter, the insert that stamps new records with their owners, the rights on a table and the rights
// on records named by id. Without an installed model nobody is logged in: the handle installs no fetch
// filter, inserts go straight to the tables, every table right is granted and records named by id are
// changed unchecked.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRecFileList;
class CRecSelect;
class CTableInfoList;

class CDbHandle;

class CDbUserModel {
public:
    virtual ~CDbUserModel() = default;

    // True while a user is logged in.
    virtual bool GetValid() const = 0;
    // The fetch filter: whether the current records of query may be used for the access kind (1 read,
    // 2 update, 4 delete).
    virtual bool RecSelFetch(CRecSelect* query, int kind) = 0;
    // Inserts one row into the named tables (CRecFileList::Insert_c over infos), filling the owner columns
    // of the tables that have them; the insert's result. values keeps its length.
    virtual bool Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables,
                        TStringList* values) = 0;
    // Whether the current user holds the rights of mode (0x01 add, 0x08 update, 0x10 delete records) on the
    // named table of handle; no message.
    virtual bool CheckAccess(CDbHandle* handle, const AnsiString& table, int mode) = 0;
    // Appends to allowed the ids of ids whose records of table the user may change with mode (0x08 update,
    // 0x10 delete); the number appended.
    virtual int CheckRecIds(CRecFileList* files, const AnsiString& table, const TStringList& ids, int mode,
                            TStringList& allowed) = 0;
};

// Installs the process's user model (null removes it); the caller keeps it alive while installed. Set at
// start-up, before any handle works.
void SetDbUserModel(CDbUserModel* model);
// The installed user model, or null.
CDbUserModel* GetDbUserModel();
