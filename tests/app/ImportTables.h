// A real table under a table folder in a scratch folder, for the import dialog's tests, behind an
// interface that does not show the column descriptor's class (the window headers and the model's font do
// not meet in one unit).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"

class CRuleFolder;

class ImportTables {
public:
    ImportTables();
    ~ImportTables();
    // The table 得意先 of the sample's customers (six columns), empty, under Folder().
    void MakeCustomers();
    CRuleFolder* Folder();
    // The table's rows, each "c1|c2|...", in record-id order.
    std::vector<std::string> Rows();
    // The scratch folder, and a file written in it (folders made as needed).
    std::string Dir();
    AnsiString Write(const std::string& name, const std::string& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
