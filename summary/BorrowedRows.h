// CBorrowedRows: a row list that lends its rows: it frees none of them (the rows stay their owner's).
#pragma once
#include "folders/base/StringsList.h"

class CBorrowedRows : public CStringsList {
public:
    ~CBorrowedRows() override { Clear(); }
};
