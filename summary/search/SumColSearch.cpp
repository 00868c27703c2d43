// SumColSearch: the full search over summary, computed and column-function columns, and one step of a
// derived search.
#include "summary/search/SumColSearch.h"

#include <utility>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/DoingUnit.h"
#include "folders/workers/ListPorts.h"
#include "query/conditions/Lexer.h"
#include "query/conditions/Parser.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "script/StringMacro.h"
#include "script/diagram/LgParser.h"
#include "summary/SummaryMod.h"
#include "summary/search/RowLayout.h"
#include "summary/search/SumColumns.h"

TRecidsMaker NewSearchRecids;

const char* const UnknownColumnMessage = "検索条件中に不明のカラムがあります。";

namespace {

const char* const FailedMessage = "エラーが発生しました。";

// Besides answering, this turns the abort request into Interrupted, which later steps and the
// dialog's caller read; a call that ignores the answer still has that effect.
bool Aborted(TSearchingDlg* dialog) {
    if (!dialog || dialog->AbortCount <= 0) return false;
    dialog->Interrupted = true;
    return true;
}

// A failed search: the rows go, the dialog keeps the message for its caller.
void Fail(TSearchingDlg* dialog, CStringsList* rows, const AnsiString& message) {
    if (rows) rows->ClearItems();
    if (!dialog) return;
    dialog->ErrorState = 1;
    dialog->ErrorText = Cp932ToUtf16(message);
    dialog->Interrupted = true;
}

// cond parsed with the literal hook and resolved; null for an empty or unreadable text.
CCondTreeNode* ParseResolved(const AnsiString& cond, const AnsiString& table, CCapInfoList* caps,
                             CCapInfoList* sumCaps) {
    // Callers pass the null on as "no condition": ProcessCond without a tree judges no record and
    // removes no row. A tree that is returned belongs to the caller, who frees it with
    // DeleteCondTree.
    if (cond.IsEmpty()) return nullptr;
    CParser parser;
    parser.LiteralHook = [](AnsiString& text) { CDbFolder::PreString(text); };
    CCondTreeNode* tree = nullptr;
    if (!parser.Exec(cond.c_str(), &tree) || !tree) {
        DeleteCondTree(tree);
        return nullptr;
    }
    return CDbFolder::ReplaceNode(tree, table, caps, sumCaps);
}

// A tree comparing a summary column that neither sumCaps nor (when given) caps carries fails the search.
bool CheckSumColumns(TSearchingDlg* dialog, CCondTreeNode* tree, CCapInfoList* sumCaps, CCapInfoList* caps,
                     CStringsList* rows) {
    // Ownership depends on the answer: on true the tree stays with the caller, on false it is
    // already freed and the rows are emptied, so the caller may only return.
    if (!FindUnknownSumColumn(tree, sumCaps, caps)) return true;
    DeleteCondTree(tree);
    Fail(dialog, rows, UnknownColumnMessage);
    return false;
}

// Evaluates cap's formula on the binding's current row into the cell at cap's column index; an integer
// column's value is cut at its decimal point.
void EvalInto(CRuleMacro& binding, const CCapInfo* cap, TStringList* row) {
    const AnsiString formula = cap->Formula;
    int length = 0;
    AnsiString value;
    binding.CurRow = row;
    // When the formula gives no value, the cell keeps what it held.
    if (!binding.GetMacroExpr(formula.c_str(), length, value)) return;
    if (cap->Type == CCapInfo::TypeInteger) {
        // Cut, not rounded: for "12.75" the point is at position 3, so SubString(1, 2) leaves
        // "12"; ".5" leaves an empty text.
        const int dot = value.Pos(".");
        if (dot > 0) value = value.SubString(1, dot - 1);
    }
    const int i = cap->CellIndex;
    if (i < 0) return;
    while (row->Count() <= i) row->Add(AnsiString());
    row->Put(i, value);
}

// Removes and frees, from the last to the first, every row that is missing or was emptied.
void DropEmptied(CStringsList* rows) {
    // Survivors move forward in one pass and keep their order. kept never exceeds i, so no unread
    // row is overwritten: (A, emptied, B) becomes (A, B, B) with kept 2, and SetCount cuts the
    // leftover second pointer to B.
    int kept = 0;
    const int count = rows->Count();
    for (int i = 0; i < count; ++i) {
        TStringList* row = rows->Get(i);
        if (row && row->Count() > 0)
            rows->SetItem(kept++, row);
        else
            delete row;
    }
    rows->SetCount(kept);
}

// A private summary over rows: the node's definition and name, captions sumCaps over the source captions
// caps, its source records kept per row.
struct PrivateSummary {
    // Declared before summary so that it is destroyed after it: the summary is given the address
    // of this list in Reset.
    CStringsList rows;
    CSummaryMod summary;
    PrivateSummary(CDbFolder* node, CCapInfoList* sumCaps, CCapInfoList* caps) {
        CRuleFolder* definition = node->RuleFolder;
        summary.SetRuleFolder(definition, Cp932ToUtf16(definition->SearchNendoMD()));
        summary.Reset(&rows, sumCaps, caps);
        summary.SetName(node->Name);
        // ProcessCond reaches the records of a group through GetSrcList, so the source lists have
        // to stay valid here, unlike in a summary that is only displayed.
        summary.SetSrcListValid(true);
    }
    // To be called once every source record is added and before the summary rows are read.
    void Finish() {
        summary.Sort();
        summary.PostSort();
    }
};

}  // namespace

AnsiString SumListingCond(CDbFolder* node, bool* special) {
    CCapInfoList* caps = node->GetCapInfoList();
    AnsiString cond = node->GetAndCond();
    std::vector<AnsiString> names;
    for (int i = caps ? caps->Count() - 1 : -1; i >= 0; --i)
        if (IsSpecialCap(caps->Get(i))) names.push_back(caps->Get(i)->DbName);
    // Tested on the condition text as well as the captions, because a condition may compare a
    // summary column that no caption shows. special is set even for an empty condition, since
    // special captions still have to be computed after the listing.
    const bool sumCond = CDbFolder::CountTable(cond, CCapInfo::SumTable) > 0;
    if (special) *special = !names.empty() || sumCond;
    if (cond.IsEmpty() || (names.empty() && !sumCond)) return cond;
    CLgParser parser;
    if (!parser.Exec(cond)) return cond;
    // Comparisons on any summary column go, whether shown or not: the record layer has no such table.
    parser.DeleteTableNode(CCapInfo::SumTable);
    for (const AnsiString& name : names) parser.DeleteColNode(name);
    return parser.GetExpression();
}

// With nothing to search the answer is true and rows is left untouched; otherwise the old rows go
// first. The path condition is used twice: reduced by SumListingCond for the listing, then whole,
// in memory, once the missing columns can be computed.
bool GetRecs(CDbFolder* node, TSearchingDlg* dialog, CStringsList* rows) {
    CRuleFolder* definition = node ? node->RuleFolder : nullptr;
    CCapInfoList* caps = node ? node->GetCapInfoList() : nullptr;
    const AnsiString table = definition ? definition->GetTableName(0) : AnsiString();
    if (!rows || !caps || table.IsEmpty()) return true;
    rows->ClearItems();
    if (dialog) {
        dialog->ShowCount(0);
        dialog->ShowLabel("検索中・・・");
    }
    bool special = false;
    const AnsiString listingCond = SumListingCond(node, &special);
    CCapInfoList* sumCaps = node->GetSumCapInfoList();
    std::unique_ptr<PrivateSummary> sum;
    if (special && sumCaps) sum = std::make_unique<PrivateSummary>(node, sumCaps, caps);
    std::unique_ptr<CRecidRegistry> recids = NewSearchRecids ? NewSearchRecids(caps) : nullptr;

    bool failed = false;
    AnsiString message;
    try {
        node->ListStart2(listingCond);
        auto row = std::make_unique<TStringList>();
        for (;;) {
            // Negative ends the listing, positive means row was filled, and zero brings no record
            // but lets the loop go on, so the abort request is still looked at on such turns.
            const int got = node->ListNextNB(row.get());
            if (got < 0) break;
            if (got > 0) {
                // AddRec answers 0 for a record not seen before. For a duplicate the buffer is
                // cleared and used again for the next fetch instead of being allocated anew.
                if (!recids || recids->AddRec(row.get()) == 0) {
                    TStringList* taken = row.release();
                    rows->Add(taken);
                    // The summary gets the same object that rows holds, not a copy: what
                    // ProcessCond later writes or clears through the summary's source lists shows
                    // up directly in rows.
                    if (sum) sum->summary.AddSource(taken);
                    row = std::make_unique<TStringList>();
                    if (dialog) dialog->ShowCount(rows->Count());
                } else {
                    row->Clear();
                }
            }
            if (Aborted(dialog)) break;
        }
        node->ListEnd();
    } catch (const Exception& e) {
        failed = true;
        message = e.Message;
    } catch (...) {
        failed = true;
        message = FailedMessage;
    }
    if (failed) {
        // The listing is closed after a failure too; an exception from closing is swallowed so
        // that the message of the first failure survives.
        try {
            node->ListEnd();
        } catch (...) {
        }
        if (message.IsEmpty()) message = FailedMessage;
    }
    if (dialog) dialog->ErrorState = failed ? 1 : 0;
    if (failed) {
        // The summary goes before Fail clears the rows, because its source lists refer to them.
        sum.reset();
        Fail(dialog, rows, message);
        return false;
    }
    // Without special columns SumListingCond returned the path condition unchanged, so the listing
    // has already applied all of it.
    if (!special) return true;
    const AnsiString cond = node->GetAndCond();
    if (sum) {
        sum->Finish();
        return ResolveSumCond(node, dialog, cond, table, caps, rows, sum->summary.GetDispCaps(), &sum->rows,
                              &sum->summary);
    }
    // Column functions without a summary caption list: a comparison on a summary column cannot be judged.
    CCondTreeNode* tree = ParseResolved(cond, table, caps, nullptr);
    // With neither caption list given, no summary column counts as known.
    if (!CheckSumColumns(dialog, tree, nullptr, nullptr, rows)) return false;
    ProcessCond(node, dialog, tree, caps, rows, nullptr, nullptr, nullptr);
    DeleteCondTree(tree);
    return true;
}

bool GetRecs(CDbFolder* node, CStringsList* rows) {
    CRuleFolder* definition = node ? node->RuleFolder : nullptr;
    if (!definition || definition->GetTableName(0).IsEmpty() || !node->GetCapInfoList()) return false;
    TSearchingDlg dialog;
    dialog.FollowCursor = true;
    // GetRecs_th receives only the node and the dialog, so the destination travels in DstRows.
    dialog.DstRows = rows;
    dialog.ResultCode = 0;
    dialog.StartTh([node](TDoingDlg* sender) { GetRecs_th(node, sender); });
    return true;
}

void GetRecs_th(CDbFolder* node, TDoingDlg* sender) {
    auto* dialog = dynamic_cast<TSearchingDlg*>(sender);
    if (dialog) GetRecs(node, dialog, dialog->DstRows);
}

bool ResolveSumCond(CDbFolder* node, TSearchingDlg* dialog, const AnsiString& cond, const AnsiString& table,
                    CCapInfoList* caps, CStringsList* rows, CCapInfoList* sumCaps, CStringsList* sumRows,
                    CSummaryMod* summary) {
    if (!caps || !sumCaps || !rows || !sumRows) return true;
    // Resolved against the same caption list that ProcessCond gets, since EvalNode judges the tree
    // with it.
    CCondTreeNode* tree = ParseResolved(cond, table, caps, sumCaps);
    if (!CheckSumColumns(dialog, tree, sumCaps, nullptr, rows)) return false;
    ProcessCond(node, dialog, tree, caps, rows, sumCaps, sumRows, summary);
    DeleteCondTree(tree);
    return true;
}

// The order matters: column functions first, then the group values, then the formulas that depend
// on them, then the condition, which may compare any of these. Failing rows are only emptied on
// the way; the list is compacted once at the end.
void ProcessCond(CDbFolder* node, TSearchingDlg* dialog, CCondTreeNode* tree, CCapInfoList* caps, CStringsList* rows,
                 CCapInfoList* sumCaps, CStringsList* sumRows, CSummaryMod* summary) {
    if (!node || !node->RuleFolder || !caps || !rows) return;
    CRuleFolder* definition = node->RuleFolder;
    definition->SetDbFolName(node->Name);
    CRuleMacro binding(definition);
    binding.Stage = RfCmdMenu;
    binding.SetCaps(caps);
    binding.Rows = rows;
    binding.MaxCount = rows->Count();

    // Column functions see the whole row list.
    bool retuDone = false;
    for (int c = caps->Count() - 1; c >= 0; --c) {
        const CCapInfo* cap = caps->Get(c);
        if (!IsRetuFunc(cap)) continue;
        if (!retuDone && dialog) {
            dialog->ShowCount(0);
            dialog->ShowLabel("列関数を処理中・・・");
        }
        retuDone = true;
        for (int r = 0; r < rows->Count(); ++r) {
            // This leaves only the row loop, but the abort request stays set, so each remaining
            // column stops at its first row as well.
            if (Aborted(dialog)) break;
            if (dialog) dialog->ShowCount(r);
            // Count is one-based for the formulas: the row at index 0 is evaluated with 1, the
            // last one with MaxCount.
            binding.Count = r + 1;
            if (TStringList* row = rows->Get(r)) EvalInto(binding, cap, row);
        }
    }
    // From here on the formulas are evaluated for single records through CurRow, without the row
    // list.
    binding.Rows = nullptr;

    // The summary columns that a shown summary caption serves, with that caption.
    std::vector<std::pair<CCapInfo*, CCapInfo*>> served;
    if (summary && sumCaps) {
        for (int c = caps->Count() - 1; c >= 0; --c) {
            CCapInfo* cap = caps->Get(c);
            if (!IsSumColumn(cap)) continue;
            const AnsiString heading = CCapInfo::ColumnName(cap->DbName);
            for (int s = 0; s < sumCaps->Count(); ++s) {
                CCapInfo* sumCap = sumCaps->Get(s);
                // The column part of the stored name is matched with the summary caption's Name.
                // The first namesake decides: if it is hidden the column is not served, even when
                // a later one of the same name is visible.
                if (sumCap && sumCap->Name == heading) {
                    if (sumCap->Visible) served.emplace_back(cap, sumCap);
                    break;
                }
            }
        }
    }

    // A condition on summary columns is judged against the summary rows even when no caption shows them.
    if (served.empty() && !(summary && sumRows && NamesSumCaps(tree, sumCaps))) {
        // No summary row takes part here, so the tree is judged on the record alone, and only when
        // column functions have just filled cells it may compare.
        if (retuDone && tree)
            for (int r = rows->Count() - 1; r >= 0; --r) {
                TStringList* row = rows->Get(r);
                if (row && !CDbFolder::EvalNode(tree, caps, row, sumCaps, nullptr)) row->Clear();
            }
    } else {
        if (dialog) {
            dialog->ShowCount(0);
            dialog->ShowLabel("集計表と付合せ中・・・");
        }
        // Indexes into caps, evaluated in the order CountSumCols lists them. They are computed
        // after the served values are in the record, because their formulas may read those cells.
        std::vector<int> dependent;
        CountSumCols(dependent, caps);
        std::vector<AnsiString> values(served.size());
        for (int i = 0; i < sumRows->Count(); ++i) {
            if (Aborted(dialog)) break;
            if (dialog) dialog->ShowCount(i);
            TStringList* sumRow = sumRows->Get(i);
            TList* sources = summary->GetSrcList(sumRow);
            // Fetched per group, not per record: two groups of 3 and 2 records take two rounds of
            // GetStrVal for five records filled.
            if (!sources) continue;
            // The group's values are the same for each of its records: written once, copied to each.
            for (size_t v = 0; v < served.size(); ++v) values[v] = CSummaryMod::GetStrVal(sumRow, served[v].second);
            for (int k = 0; k < sources->Count(); ++k) {
                auto* record = static_cast<TStringList*>(sources->Items(k));
                if (!record) continue;
                // The index is unsigned, so the test comes before the decrement: two entries run
                // as 1, 0, and an empty list never enters the loop.
                for (size_t v = served.size(); v-- > 0;) {
                    const int cell = served[v].first->CellIndex;
                    if (cell < 0) continue;
                    while (record->Count() <= cell) record->Add(AnsiString());
                    record->Put(cell, values[v]);
                }
                for (int p : dependent) EvalInto(binding, caps->Get(p), record);
                // The summary row goes along so that comparisons on summary columns without a cell
                // in the record can be judged. The record is cleared, not deleted, because rows
                // and the source list still point to it.
                if (tree && !CDbFolder::EvalNode(tree, caps, record, sumCaps, sumRow)) record->Clear();
            }
        }
    }
    // Last step, because it frees records that the summary's source lists still name; the
    // summary's sources must not be read after this. Without a tree nothing is removed.
    if (tree) DropEmptied(rows);
}

void ProcessFreeCols(CDbFolder* node, TSearchingDlg* dialog, CCapInfoList* caps, CStringsList* rows) {
    if (!node || !node->RuleFolder) return;
    if (dialog) {
        dialog->ShowCount(0);
        dialog->ShowLabel("拡張項目を処理中・・・");
    }
    node->RuleFolder->SetDbFolName(node->Name);
    node->RuleFolder->EvalFreeCols(dialog, caps, rows);
    // Called for its effect on Interrupted, which GetFromRecs tests next.
    Aborted(dialog);
}

bool GetFromRecs(CDbFolder* node, TSearchingDlg* dialog, bool first, CDbFolder* previous, CStringsList* rows) {
    if (first) return GetRecs(node, dialog, rows);
    CRuleFolder* definition = node ? node->RuleFolder : nullptr;
    if (!definition || !rows) return true;
    CCapInfoList* caps = node->GetCapInfoList();
    CCapInfoList* sumCaps = node->GetSumCapInfoList();
    // The same list object means the rows already have this layout and their computed cells, so
    // neither conversion nor recomputation is needed.
    if (previous && previous->GetCapInfoList() == caps) {
        sumCaps = nullptr;
    } else {
        // Converted before the computed columns are evaluated, since those work on rows laid out
        // by caps.
        if (previous) ConvertRecs(dialog, previous->GetCapInfoList(), rows, caps);
        ProcessFreeCols(node, dialog, caps, rows);
    }
    // Stays null when the definition has no summary captions of its own or the caption list is
    // shared with the node above; the condition test below may still fetch the node's list.
    CCapInfoList* refCaps = definition->SumCapInfoList ? sumCaps : nullptr;

    bool needed = false;
    if (!(dialog && dialog->Interrupted) && definition->SumCapInfoList && definition->CapInfoList)
        needed = HasSumColumn(caps);
    // Only the node's own Cond is looked at and applied in this step, not GetAndCond as in the
    // full search: the rows come from the node above, which has dealt with its own condition.
    if (!needed && definition->CapInfoList && CDbFolder::CountTable(node->Cond, CCapInfo::SumTable) > 0) {
        if (!refCaps) refCaps = node->GetSumCapInfoList();
        needed = refCaps != nullptr;
    }

    if (!needed) {
        // Comparisons on summary columns that refCaps carries count as true; one that nothing carries fails.
        CCondTreeNode* check = node->ResolveCond(node->Cond, caps, refCaps);
        // caps is passed too, so a summary column whose value already sits in the rows' cells is
        // accepted; the summary branch below accepts only what the displayed summary captions
        // carry.
        if (!CheckSumColumns(dialog, check, refCaps, caps, rows)) return false;
        DeleteCondTree(check);
        // ApplyCond filters the rows and hands back a tree of its own, separate from check, which
        // is freed here as well.
        DeleteCondTree(node->ApplyCond(node->Cond, caps, rows, refCaps));
        return true;
    }
    PrivateSummary sum(node, refCaps, caps);
    // Every row is added before Finish, so groups are formed over all records of the node above;
    // the node's own condition removes records only afterwards, in ProcessCond.
    for (int r = 0; r < rows->Count(); ++r)
        if (TStringList* row = rows->Get(r)) sum.summary.AddSource(row);
    sum.Finish();
    CCapInfoList* shown = sum.summary.GetDispCaps();
    CCondTreeNode* tree = definition->ParseCond(node->Cond, caps, shown);
    if (!CheckSumColumns(dialog, tree, shown, nullptr, rows)) return false;
    ProcessCond(node, dialog, tree, caps, rows, shown, &sum.rows, &sum.summary);
    DeleteCondTree(tree);
    return true;
}
