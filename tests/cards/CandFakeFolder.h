// A candidate source for the candidate window's tests, over a sorted list of (name, code) rows, and the
// edited record's columns 名前, コード (text) and 数 (integer). Kept apart from the window tests because
// the folder headers bring the model's font type.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCapInfoList;
class CDbFolder;

struct CandFake {
    CandFake();
    ~CandFake();
    CDbFolder* Folder() const;
    CCapInfoList* Columns() const;
    // ">=" and ">" deliver ascending, "<" descending (nearest first); each row is "not ready" once first.
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> queries;  // "op text" of every start
    bool offerCode = true;             // コード is offered beside the key column
    void SetFlags(int column, uint32_t flags);
    static const uint32_t NoInputAssist, Document;

private:
    struct Impl;
    Impl* impl_;
};
