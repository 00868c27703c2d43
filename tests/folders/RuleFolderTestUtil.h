// Test helpers for rule folders: a stand-in table folder (class tag "table", its own table name) and a
// data handle that keeps the table header settings in memory.
#pragma once
#include <map>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "query/AccModeText.h"

class FakeTableFolder : public CRuleFolder {
public:
    FakeTableFolder(CRuleFolder* parent, const char* table) : CRuleFolder(parent), Table(table) { Type = TypeHeading; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return Table; }
    AnsiString Table;
};

class FakeHandle : public CDbHandle {
public:
    bool GetAccMode(const AnsiString& table, int masks[3]) override {
        auto it = Modes.find(table.str());
        return it != Modes.end() && ReadAccMasks(it->second, masks);
    }
    bool GetAccMode(const AnsiString& table, AnsiString& text) override {
        auto it = Modes.find(table.str());
        if (it == Modes.end()) return false;
        text = it->second;
        int masks[3];
        return ReadAccMasks(text, masks);
    }
    bool SetAccMode(const AnsiString& table, const int masks[3]) override {
        Modes[table.str()] = AccMasksText(masks);
        return true;
    }
    bool SetAccMode(const AnsiString& table, const AnsiString& text) override {
        Modes[table.str()] = text;
        return true;
    }
    bool SetAcTableId(const AnsiString& table, const AnsiString& id) override {
        AcTableIds[table.str()] = id;
        return true;
    }
    bool SetUserId(const AnsiString& table, const AnsiString& owner, const AnsiString& group) override {
        Owners[table.str()] = owner + "/" + group;
        return true;
    }
    std::map<std::string, AnsiString> Modes, AcTableIds, Owners;
};

// A display column with a stored name.
inline CCapInfo* Column(const char* dbName, bool visible = true, const char* formula = "") {
    CCapInfo* c = new CCapInfo;
    c->Name = CCapInfo::ColumnName(dbName);
    c->DbName = dbName;
    c->Visible = visible;
    c->Formula = formula;
    if (CCapInfo::TableName(dbName) == CCapInfo::ExtTable) c->Flags |= CCapInfo::FlagExtension;
    return c;
}
