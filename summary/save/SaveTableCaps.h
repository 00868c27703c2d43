// The columns of a new table fitted to a summary, for saving the summary's rows in it: viewpoints first,
// then the aggregates (a duplicate aggregate left out, headings made unique), count columns as integers,
// the timestamp column "登録日時" at the end; and, once the table exists, its display looks and a summary
// definition equal to the summary's (counts summed). No windows: the caller shows the messages.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CRuleFolder;

namespace SaveTableCaps {

// Aggregate kinds met here.
constexpr int KindCount = 0;
constexpr int KindRange = 3;
constexpr int KindSum = 4;
constexpr int KindAverage = 5;
constexpr int KindFormula = 6;
// The timestamp column: its heading and value rule (the date and time, filled on insertion when empty).
constexpr const char* TimestampName = "登録日時";
constexpr uint32_t TimestampRule = 38;
constexpr const char* MessageTitle = "集計保存表の作成";

// Fills out (an owning list, emptied first) with the new table's columns from the summary's caps, the
// stored names under table. Each column keeps in SrcIndex the index in caps it came from (the timestamp:
// caps' count). messages receives the texts to show, in order (left-out duplicates, aggregates moved behind
// the viewpoints, renamed headings), none when nothing of the kind happened.
void Make(const CCapInfoList& caps, const AnsiString& table, CCapInfoList& out, std::vector<AnsiString>& messages);

// After the table was created as made (the user may have renamed it): the columns of list renamed under
// made's table, made's display columns taking their widths, alignments and thousands separators, and
// made's summary definition made equal to caps over the saved columns.
void Apply(const CCapInfoList& caps, CCapInfoList& list, CRuleFolder* made, const AnsiString& table);

}  // namespace SaveTableCaps
