// The record rights that the folder operations check before they write, asked of the user model that the
// data handles use: to add records to a table, and to update or delete one record named by its id. While
// nobody is logged in (or no model is installed) every right is granted.
#pragma once
#include "rtl/AnsiString.h"

class CDbHandle;

constexpr int kRightAddRecord = 0x01;
constexpr int kRightUpdateRecord = 0x08;
constexpr int kRightDeleteRecord = 0x10;
// "更新可" under "表定義": the right to change a table's definition.
constexpr int kRightEditDefinition = 0x40;

// Whether the user may add records to table of handle.
bool MayAddRecord(CDbHandle* handle, const AnsiString& table);
// Whether the user may change (kRightUpdateRecord or kRightDeleteRecord) the record id of table.
bool MayChangeRecord(CDbHandle* handle, const AnsiString& table, const AnsiString& id, int mode);
