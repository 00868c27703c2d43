// CRecFileList: inserts of rows whose columns are spread over several tables.
#include <algorithm>
#include <memory>
#include <vector>

#include "query/conditions/Lexer.h"
#include "query/containers/ListFunc.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "rtl/CoarseTick.h"
#include "rtl/ErrorReport.h"

int st_Insert_bb[st_Insert_bb_n] = {};

namespace {
// The part of one insert row that goes to one table: its column names and values, and for the multi-row
// insert the position of each value in a row.
struct TablePart {
    TStringList names;
    TStringList values;
    std::vector<int> from;
    // Per table column, the position of its value in a row (-1: not given), and the cells a row needs
    // for its values to be read in place.
    std::vector<int> rowMap;
    int rowCells = 0;
    std::vector<int> colMap;  // the table information's ColMap for this part
};
// The mapping of one call's columns onto its tables' parts, with what it was made from: the column names
// and each table's name and columns. A call over the same names maps its columns the same.
struct PartsMapping {
    std::vector<std::string> cols;
    std::vector<std::vector<std::string>> tables;  // per table: its name, then its columns
    std::vector<TablePart> parts;
    bool Matches(const TStringList* colList, const CTableInfoList* infos) const {
        if (parts.empty() || !colList || static_cast<int>(cols.size()) != colList->Count() ||
            static_cast<int>(tables.size()) != infos->Count())
            return false;
        for (int i = 0; i < colList->Count(); ++i)
            if (cols[static_cast<size_t>(i)] != (*colList)[i].str()) return false;
        for (int t = 0; t < infos->Count(); ++t) {
            const CTableInfo* info = infos->Get(t);
            const std::vector<std::string>& noted = tables[static_cast<size_t>(t)];
            if (static_cast<int>(noted.size()) != info->ColNames.Count() + 1 || noted[0] != info->TableName.str())
                return false;
            for (int c = 0; c < info->ColNames.Count(); ++c)
                if (noted[static_cast<size_t>(c) + 1] != info->ColNames[c].str()) return false;
        }
        return true;
    }
    void Note(const TStringList* colList, const CTableInfoList* infos) {
        cols.clear();
        tables.clear();
        for (int i = 0; colList && i < colList->Count(); ++i) cols.push_back((*colList)[i].str());
        for (int t = 0; t < infos->Count(); ++t) {
            const CTableInfo* info = infos->Get(t);
            tables.emplace_back(1, info->TableName.str());
            for (int c = 0; c < info->ColNames.Count(); ++c) tables.back().push_back(info->ColNames[c].str());
        }
    }
};

// A text of names and the list NewStrToList made of it.
struct NamesText {
    AnsiString text;
    std::unique_ptr<TStringList> list;
    // The list of text: the kept one when it is of the same text, else a new one.
    std::unique_ptr<TStringList> Take(const AnsiString& of) {
        if (list && text == of) return std::move(list);
        return std::unique_ptr<TStringList>(CRecFileList::NewStrToList(of));
    }
    void Keep(const AnsiString& of, std::unique_ptr<TStringList> made) {
        text = of;
        list = std::move(made);
    }
};
}  // namespace

TStringList* CRecFileList::NewStrToList(const AnsiString& text) {
    auto* list = new TStringList;
    CLexer lexer(text.c_str());
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next())
        if (lexer.Kind() == TK_STR || lexer.Kind() == TK_NUM || lexer.Kind() == TK_NAME) list->Add(lexer.Text());
    return list;
}

bool CRecFileList::FindIndex(CTableInfoList* infos, const AnsiString& name, int& t, int& c) {
    const AnsiString table = CRecSelect::TableName(name);
    if (table.IsEmpty()) return infos->FindColm(name, t, c);
    t = infos->GetIndex(table);
    if (t < 0) return false;
    c = StrListIndexOf(&infos->Get(t)->ColNames, CRecSelect::ColumnName(name), false);
    return c >= 0;
}

bool CRecFileList::OpenInfos(CTableInfoList* infos, TStringList* tables) {
    if (infos->Count() == 0 && tables) {
        for (int i = 0; i < tables->Count(); ++i) {
            COxRecord* rec = Open((*tables)[i]);
            if (!rec) continue;
            auto* info = new CTableInfo((*tables)[i]);
            info->Rec = rec;
            rec->ListCol(&info->ColNames);
            infos->Add(info);
        }
    }
    return infos->Count() > 0;
}

CTableInfoList* CRecFileList::NewTableInfoList(const AnsiString& tables) {
    std::unique_ptr<TStringList> names(NewStrToList(tables));
    auto* infos = new CTableInfoList;
    OpenInfos(infos, names.get());
    return infos;
}

bool CRecFileList::Insert_b(CTableInfoList* infos, TStringList* cols, TStringList* tables, TStringList* values) {
    if (!OpenInfos(infos, tables)) return false;
    std::vector<TablePart> parts(static_cast<size_t>(infos->Count()));
    for (int i = 0; cols && values && i < cols->Count() && i < values->Count(); ++i) {
        int t, c;
        if (!FindIndex(infos, (*cols)[i], t, c)) continue;
        parts[static_cast<size_t>(t)].names.Add(infos->Get(t)->ColNames[c]);
        parts[static_cast<size_t>(t)].values.Add((*values)[i]);
    }
    for (int t = 0; t < infos->Count(); ++t)
        if (!infos->Get(t)->Rec->Insert(parts[static_cast<size_t>(t)].names, parts[static_cast<size_t>(t)].values)) return false;
    return true;
}

int CRecFileList::Insert_bb(CTableInfoList* infos, TStringList* cols, TStringList* tables, TList* rows) {
    const uint32_t start = TickCount32Coarse();
    if (!OpenInfos(infos, tables)) return 0;
    for (int t = 0; t < infos->Count(); ++t) infos->Get(t)->Rec->UpdBgn();
    // The columns are mapped once, for every row; a caller inserting row by row over the same columns and
    // tables finds the mapping of its call before kept per thread (taken out while in use, so that an
    // insert reached from inside this one maps its own).
    thread_local PartsMapping lastMapping;
    PartsMapping mapping;
    if (lastMapping.Matches(cols, infos)) mapping = std::move(lastMapping);
    std::vector<TablePart>& parts = mapping.parts;
    if (parts.empty()) {
        parts.resize(static_cast<size_t>(infos->Count()));
        for (int i = 0; cols && i < cols->Count(); ++i) {
            int t, c;
            if (!FindIndex(infos, (*cols)[i], t, c)) continue;
            TablePart& part = parts[static_cast<size_t>(t)];
            part.names.Add(infos->Get(t)->ColNames[c]);
            part.values.Add(AnsiString());
            part.from.push_back(i);
        }
        for (int t = 0; t < infos->Count(); ++t) {
            const CTableInfo* info = infos->Get(t);
            TablePart& part = parts[static_cast<size_t>(t)];
            part.colMap.assign(static_cast<size_t>(info->ColNames.Count()), -1);
            part.rowMap.assign(part.colMap.size(), -1);
            for (int c = 0; c < info->ColNames.Count(); ++c) {
                const int v = StrListIndexOf(&part.names, info->ColNames[c], false);
                part.colMap[static_cast<size_t>(c)] = v;
                if (v >= 0) part.rowMap[static_cast<size_t>(c)] = part.from[static_cast<size_t>(v)];
            }
            for (int from : part.from) part.rowCells = std::max(part.rowCells, from + 1);
        }
        mapping.Note(cols, infos);
    }
    for (int t = 0; t < infos->Count(); ++t) infos->Get(t)->ColMap = parts[static_cast<size_t>(t)].colMap;
    const uint32_t insertStart = TickCount32Coarse();
    // Inserts per table: a batch that cannot be written is taken back whole, and so are its inserts.
    std::vector<int> inserted(static_cast<size_t>(infos->Count()), 0);
    bool failed = false;
    for (int r = 0; rows && r < rows->Count() && !failed; ++r) {
        auto* row = static_cast<TStringList*>(rows->Items(r));
        for (int t = 0; t < infos->Count() && !failed; ++t) {
            TablePart& part = parts[static_cast<size_t>(t)];
            // A row holding every cell the table takes is read where it is; a shorter one is copied out,
            // its missing cells empty.
            bool ok;
            if (row && row->Count() >= part.rowCells) {
                ok = infos->Get(t)->Rec->InsertSp_a(part.rowMap, *row, nullptr, 0);
            } else {
                for (size_t v = 0; v < part.from.size(); ++v)
                    part.values.Put(static_cast<int>(v), row && part.from[v] < row->Count() ? (*row)[part.from[v]] : AnsiString());
                ok = infos->Get(t)->Rec->InsertSp_a(infos->Get(t)->ColMap, part.values, nullptr, 0);
            }
            if (ok)
                ++inserted[static_cast<size_t>(t)];
            else
                failed = true;
        }
    }
    const uint32_t endStart = TickCount32Coarse();
    int count = 0;
    for (int t = 0; t < infos->Count(); ++t) {
        if (infos->Get(t)->Rec->UpdEnd()) {
            count += inserted[static_cast<size_t>(t)];
        } else if (inserted[static_cast<size_t>(t)] > 0) {
            PrintErr("表 %s に追加した %d 件を書き込めません%s。", infos->Get(t)->TableName.c_str(), inserted[static_cast<size_t>(t)],
                     infos->Get(t)->Rec->WriteFailureText().c_str());
        }
    }
    const uint32_t end = TickCount32Coarse();
    st_Insert_bb[0] += static_cast<int>(end - start);
    st_Insert_bb[1] += static_cast<int>(endStart - insertStart);
    st_Insert_bb[2] += static_cast<int>(end - endStart);
    st_Insert_bb[3] += static_cast<int>(end - insertStart);
    lastMapping = std::move(mapping);
    return count;
}

bool CRecFileList::Insert_c(CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables, TStringList* values) {
    TList rows;
    rows.Add(values);
    return Insert_d(infos, cols, tables, &rows) > 0;
}

int CRecFileList::Insert_d(CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables, TList* rows) {
    // A caller inserting row by row names the same columns and tables each time: their last lists are
    // kept per thread and taken out while in use, so an insert reached from inside this one lexes its own.
    thread_local NamesText lastCols, lastTables;
    std::unique_ptr<TStringList> colList = lastCols.Take(cols), tableList = lastTables.Take(tables);
    const int count = Insert_bb(infos, colList.get(), tableList.get(), rows);
    lastCols.Keep(cols, std::move(colList));
    lastTables.Keep(tables, std::move(tableList));
    return count;
}

bool CRecFileList::Insert(TStringList* cols, TStringList* tables, TStringList* values) {
    CTableInfoList infos;
    return Insert_b(&infos, cols, tables, values);
}

bool CRecFileList::Insert(const AnsiString& cols, const AnsiString& tables, TStringList* values) {
    std::unique_ptr<TStringList> colList(NewStrToList(cols)), tableList(NewStrToList(tables));
    return Insert(colList.get(), tableList.get(), values);
}
