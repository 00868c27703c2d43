// Texts of a summary's views for comparing in tests: rows as their cells joined by "|", headings as their
// header rows joined by "/", the bold prefix of totals shown as "*".
#pragma once
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "summary/SumStyle.h"

namespace sumtest {

inline std::string Starred(std::string text) {
    const std::string bold = SumBoldPrefix().str();
    if (text.compare(0, bold.size(), bold) == 0) text = "*" + text.substr(bold.size());
    return text;
}

// Each row's first n cells.
inline std::vector<std::string> Lines(const CStringsList* rows, int n) {
    std::vector<std::string> lines;
    for (int r = 0; r < rows->Count(); ++r) {
        std::string line;
        for (int c = 0; c < n; ++c)
            line += (c ? "|" : "") + (c < rows->Get(r)->Count() ? Starred(rows->Get(r)->Strings(c).str()) : "?");
        lines.push_back(line);
    }
    return lines;
}

// A caption's header rows (its heading without rows).
inline std::string Head(const CCapInfo* cap) {
    if (!cap->RowNames || cap->RowNames->Count() == 0) return Starred(cap->Name.str());
    std::string text;
    for (int k = 0; k < cap->RowNames->Count(); ++k) text += (k ? "/" : "") + cap->RowNames->Strings(k).str();
    return text;
}

inline std::vector<std::string> Heads(const CCapInfoList* caps) {
    std::vector<std::string> heads;
    for (int i = 0; i < caps->Count(); ++i) heads.push_back(Head(caps->Get(i)));
    return heads;
}

}  // namespace sumtest
