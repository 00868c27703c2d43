// CSheetReader: what the delimited-text reader needs of a workbook reader, so that the rows of a worksheet
// enter the import like the records of a text file. Each spreadsheet product (Excel, Calc) provides one
// through a factory that it registers here; whether a product is installed is asked once per process and
// the answer kept. Without a registered factory a product counts as not installed and its workbooks do not
// open.
#pragma once
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"

class CSheetReader {
public:
    enum Product { ProductExcel = 0, ProductCalc = 1 };

    // A product's entry points: whether it is installed on this machine, and a new reader (the caller owns
    // it). Both are plain functions so that a product registers without static construction order issues.
    struct Factory {
        bool (*IsInstalled)();
        CSheetReader* (*Create)();
    };

    CSheetReader() = default;
    virtual ~CSheetReader() = default;
    CSheetReader(const CSheetReader&) = delete;
    CSheetReader& operator=(const CSheetReader&) = delete;

    // Opens a workbook; the first sheet becomes the active one. False when it cannot be opened.
    virtual bool Open(const UnicodeString& path) = 0;
    // Rows of the used area of the active sheet.
    virtual int GetRowCount() = 0;
    // Appends the cell texts of row index (0-based) of the active sheet to row; false when there is none.
    virtual bool GetRow(int index, TStringList& row) = 0;
    virtual int GetSheetCount() = 0;
    virtual UnicodeString GetSheetName(int index) = 0;
    // Makes a sheet the active one; false when there is no such sheet.
    virtual bool SetActiveSheet(const UnicodeString& name) = 0;
    virtual bool SetActiveSheet(int index) = 0;
    // The message of the last failure (empty when none is known), for the user.
    virtual UnicodeString GetLastError() { return UnicodeString(); }

    // Registers (or, with null, removes) a product's factory and forgets what was asked of it before. The
    // factory must stay valid while it is registered.
    static void SetFactory(Product product, const Factory* factory);
    // Whether the product is installed, asked of its factory the first time only.
    static bool IsInstalled(Product product);
    // A new reader of an installed product (the caller owns it), null otherwise.
    static CSheetReader* Create(Product product);
};
