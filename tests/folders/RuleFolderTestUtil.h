// Test helpers for rule folders: a stand-in table folder (class tag "table", its own table name) and a
// data handle that keeps registrations, columns and table header settings in memory and answers listings
// from a function of the test.
#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "query/util/StreamUtil.h"

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "query/AccModeText.h"

// Answers folder code from memory through the same polling calls as a real data handle. A listing
// or enumeration begins with its Start call, which runs the test's function at once and stores the
// result. The Next calls then hand it out, returning 0 for not ready, 1 with data and -1 at the
// end. Start must come first because it resets that stored state. Setters and getters share public
// maps and vectors, so a test can seed or inspect them directly.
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
    // The text is handed out before it is parsed, so a stored text that ReadAccMasks rejects still
    // reaches the caller although the result is false. A table without an entry leaves the
    // argument untouched.
    bool GetAccMode(const AnsiString& table, AnsiString& text) override {
        auto it = Modes.find(table.str());
        if (it == Modes.end()) return false;
        text = it->second;
        int masks[3];
        return ReadAccMasks(text, masks);
    }
    bool SetAccMode(const AnsiString& table, const int masks[3]) override {
        // Masks are stored as text, so both GetAccMode overloads read the same entry whichever
        // setter wrote it.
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
    bool AddFile(const AnsiString& file, const AnsiString& table) override {
        // A table registers once; a second AddFile is refused even with another file. DeleteTable
        // relies on this when it stops at the first match.
        for (auto& t : Tables)
            if (t.first == table) return false;
        Tables.emplace_back(table, file);
        return true;
    }
    bool DeleteTable(const AnsiString& table) override {
        for (size_t i = 0; i < Tables.size(); ++i)
            if (Tables[i].first == table) {
                Tables.erase(Tables.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    void ClearTable() override { Tables.clear(); }
    // Copies registrations and columns only. The copy has no access modes, callbacks or recorded
    // calls, and no listing in progress. It comes from new and this handle keeps no pointer to it.
    CDbHandle* Clone() override {
        auto* copy = new FakeHandle;
        copy->Tables = Tables;
        copy->Columns = Columns;
        return copy;
    }
    // Appends to the lists without clearing them. A null list is skipped, and an unknown table
    // adds nothing.
    void GetCols3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos) override {
        auto it = Columns.find(table.str());
        if (it == Columns.end()) return;
        for (const Col& c : it->second) {
            if (names) names->Add(c.name);
            if (types) types->Add(c.type);
            if (infos) infos->Add(c.info);
        }
    }
    bool CanEditCol(const AnsiString& column) override {
        return !Tables.empty() && CCapInfo::ColumnName(column) != "__REC__ID__";
    }
    AnsiString ListStart(TStringList* conds, const AnsiString& cols) override {
        AnsiString joined;
        // Conditions a and b become "(a) OR (b)"; the brackets keep an AND or OR inside one
        // condition from mixing with the joining OR. No conditions give an empty text.
        for (int i = 0; i < conds->Count(); ++i) joined += (i ? " OR (" : "(") + conds->Strings(i) + ")";
        Listings.push_back(joined);
        pending_.Clear();
        found_ = Rows && Rows(joined, cols, &pending_);
        waited_ = false;
        return joined;
    }
    // A listing yields one row at most: with a match the calls return 0, 1, -1, without one 0, -1.
    // The row is written only when 1 is returned.
    int ListNextNB(TStringList* row) override {
        if (!waited_) {  // one "not ready yet" before every answer
            waited_ = true;
            return 0;
        }
        if (!found_) return -1;
        found_ = false;
        *row = pending_;
        return 1;
    }
    void ListEnd() override { ++Ended; }
    void SetFreeCol(const AnsiString& reference, int, const AnsiString&) override { FreeCols.push_back(reference); }
    // Expects the table and column in one name, splits it and takes the first column that matches.
    // An unknown table or column gives an empty type.
    AnsiString GetColType(const AnsiString& column) override {
        auto it = Columns.find(CCapInfo::TableName(column).str());
        if (it == Columns.end()) return AnsiString();
        for (const Col& c : it->second)
            if (c.name == CCapInfo::ColumnName(column)) return c.type;
        return AnsiString();
    }
    void EnumStart(const AnsiString& cond, const AnsiString& column, int length) override {
        EnumStarts.push_back({cond, column, length});
        enumValues_.clear();
        enumNext_ = 0;
        if (Enum) Enum(cond, column, length, enumValues_);
        enumWaited_ = false;
    }
    // The wait is armed again after each answer, so two values arrive as 0, 1, 0, 1, 0, -1.
    int EnumNextNB(TStringList* values) override {
        if (!enumWaited_) {  // one "not ready yet" before every value
            enumWaited_ = true;
            return 0;
        }
        enumWaited_ = false;
        if (enumNext_ >= enumValues_.size()) return -1;
        const auto& v = enumValues_[enumNext_++];
        // The prefix flag travels as the object pointer: non-null for a prefix, null for a
        // complete value. The handle's address serves only as a marker here.
        values->AddObject(v.first, v.second ? this : nullptr);
        // Runs after the value is in the list but before the caller sees it, so a test can act in
        // mid-enumeration. The count starts at 1.
        if (OnEnumValue) OnEnumValue(static_cast<int>(enumNext_));
        return 1;
    }
    void EnumEnd() override { ++EnumEnds; }
    bool WriteStream(TStream* stream) override {
        CStreamUtil util(stream);
        return util.Write(static_cast<const TStringList*>(nullptr)) && util.Write(static_cast<const TStringList*>(nullptr));
    }
    bool ReadStream(TStream* stream) override {
        // Registrations are not in the stream, so they are gone after a read, even a failed one.
        // The two reads below match the two lists WriteStream writes.
        Tables.clear();
        ++StreamReads;
        CStreamUtil util(stream);
        TStringList a, b;
        return util.Read(&a) && util.Read(&b);
    }

    struct Col {
        AnsiString name, type, info;
    };
    std::map<std::string, AnsiString> Modes, AcTableIds, Owners;
    std::vector<std::pair<AnsiString, AnsiString>> Tables;  // registered (table, file), in order
    std::map<std::string, std::vector<Col>> Columns;          // per table, in column order
    // Answers a listing: fills the row and returns true when a record satisfies the joined condition.
    std::function<bool(const AnsiString& cond, const AnsiString& cols, TStringList* row)> Rows;
    std::vector<AnsiString> Listings;  // joined conditions of every ListStart
    std::vector<AnsiString> FreeCols;  // stored names of the computed columns declared
    // Answers an enumeration: the values (and whether each is a prefix) in delivery order.
    std::function<void(const AnsiString& cond, const AnsiString& column, int length,
                       std::vector<std::pair<AnsiString, bool>>& values)>
        Enum;
    std::function<void(int delivered)> OnEnumValue;  // after each value delivered
    struct EnumCall {
        AnsiString cond, column;
        int length;
    };
    std::vector<EnumCall> EnumStarts;
    int EnumEnds = 0;
    int Ended = 0;
    int StreamReads = 0;

private:
    std::vector<std::pair<AnsiString, bool>> enumValues_;
    size_t enumNext_ = 0;
    bool enumWaited_ = false;
    TStringList pending_;
    bool found_ = false;
    bool waited_ = false;
};

// A display column with a stored name.
inline CCapInfo* Column(const char* dbName, bool visible = true, const char* formula = "") {
    CCapInfo* c = new CCapInfo;
    c->Name = CCapInfo::ColumnName(dbName);
    c->DbName = dbName;
    c->Visible = visible;
    c->Formula = formula;
    // The table part alone decides the flag, so an extension column with an empty formula is still
    // marked as one.
    if (CCapInfo::TableName(dbName) == CCapInfo::ExtTable) c->Flags |= CCapInfo::FlagExtension;
    return c;
}
