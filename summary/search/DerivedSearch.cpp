// DerivedSearch: finding the chain of a derived search, running it in the searching worker, and the
// outcome reported to the user.
#include "summary/search/DerivedSearch.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/DoingUnit.h"
#include "folders/workers/WorkerFlags.h"
#include "query/conditions/Lexer.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "summary/search/RowLayout.h"
#include "summary/search/SumColSearch.h"
#include "summary/search/SumColumns.h"

const char* const InconsistentFormatsMessage = "集計表カラムを参照する表示書式間に不整合があります。";

namespace {

const char* const NoticeCaption = "注意";

AnsiString TableOf(CDbFolder* node) { return node && node->RuleFolder ? node->RuleFolder->GetTableName(0) : AnsiString(); }

CCapInfoList* OwnCaps(CDbFolder* node) { return node->RuleFolder ? node->RuleFolder->CapInfoList.get() : nullptr; }

// A node that neither selects nor shows anything of its own stands for its parent's rows: the nearest
// ancestor with an own condition or own captions (or the root) is the one a result can be matched with.
CDbFolder* Raise(CDbFolder* node) {
    while (node && node->Parent && !OwnCaps(node) && node->Cond.IsEmpty()) node = node->Parent;
    return node;
}

// True when every name of cond (a bare name taken as a column of table) is a stored name of caps.
bool NamesOnlyColumns(const AnsiString& cond, const AnsiString& table, const CCapInfoList* caps) {
    CLexer lexer(cond.c_str());
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next()) {
        if (lexer.Kind() != TK_NAME) continue;
        AnsiString name = lexer.Text();
        if (CCapInfo::TableName(name).IsEmpty()) name = table + "." + name;
        if (!caps || caps->GetByDbName(name) < 0) return false;
    }
    return true;
}

}  // namespace

int UpSub(CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps, TList* chain) {
    if (!target || !chain) return 0;
    CCapInfoList* caps = target->GetCapInfoList();
    const AnsiString table = TableOf(target);

    // The base candidate: the source when its rows hold the target's record columns.
    CDbFolder* base = source;
    if (source && sourceCaps && !Convertible(sourceCaps, source->GetCapInfoList())) base = nullptr;
    if (base && !Convertible(base->GetCapInfoList(), caps)) base = nullptr;
    base = Raise(base);

    int mark = -1;  // the chain's top so far; -1: nothing needs a summary yet
    bool finished = false;
    for (CDbFolder* node = target; node && !finished; node = node->Parent) {
        if (TableOf(node) != table) break;
        if (node == base) {
            mark = chain->Count();
            chain->Add(node);
            finished = true;
            break;
        }
        if (node->RuleFolder && node->RuleFolder->IsCsvBound()) {
            // A folder bound to an import delivers rows of its own: the chain starts there.
            if (node == target) break;
            mark = chain->Count();
            chain->Add(node);
            finished = true;
            break;
        }
        CCapInfoList* own = OwnCaps(node);
        if (node->Cond.IsEmpty() && !own) continue;
        // A condition on something that the node's rows do not show cannot be judged on an earlier result.
        if (!node->Cond.IsEmpty() && !NamesOnlyColumns(node->Cond, table, node->GetCapInfoList())) base = nullptr;
        if (HasSumColumn(own)) {
            if (!Convertible(own, caps)) return 2;
            mark = chain->Count();
            chain->Add(node);
            continue;
        }
        if (!node->Cond.IsEmpty() || node == target || own == caps) {
            if (CDbFolder::CountTable(node->Cond, CCapInfo::SumTable) > 0) mark = chain->Count();
            chain->Add(node);
        }
    }
    if (!finished && mark < 0 && HasRetuFunc(caps)) mark = 0;
    if (mark < 0) return 0;
    while (chain->Count() > mark + 1) chain->Delete(chain->Count() - 1);
    return base == source ? 1 : 3;
}

void UpSearch_th(CDbFolder* target, TDoingDlg* sender) {
    auto* dialog = dynamic_cast<TSearchingDlg*>(sender);
    if (!dialog || !target) return;
    CDbFolder* source = dialog->SrcFolder;
    CCapInfoList* sourceCaps = dialog->SrcCaps;
    CStringsList* sourceRows = dialog->SrcRows;
    CCapInfoList* destCaps = dialog->DstCaps;
    CStringsList* rows = dialog->DstRows;
    dialog->ResultCode = 0;
    CCapInfoList* caps = target->GetCapInfoList();
    if (!rows || !caps || TableOf(target).IsEmpty()) return;
    if (destCaps && !Convertible(destCaps, caps)) return;

    CDbFolder* base = Raise(source);
    TList chain;
    if (UpSub(target, base, sourceCaps, &chain) == 2) {
        dialog->ResultCode = -1;
        dialog->MsgBox(InconsistentFormatsMessage, NoticeCaption, MB_OK);
        return;
    }
    if (chain.Count() == 0) return;
    dialog->ResultCode = 1;
    CDbFolder* previous = nullptr;
    for (int i = chain.Count() - 1; i >= 0; --i) {
        auto* node = static_cast<CDbFolder*>(chain.Items(i));
        // A node that only passes its rows on to the next below, in the same layout, adds nothing.
        CCapInfoList* nodeCaps = node->GetCapInfoList();
        if (node->Cond.IsEmpty() && i > 0 && nodeCaps == static_cast<CDbFolder*>(chain.Items(i - 1))->GetCapInfoList() &&
            !HasSumColumn(nodeCaps))
            continue;
        if (node == base) {
            if (sourceRows && sourceRows != rows)
                for (int r = 0; r < sourceRows->Count(); ++r)
                    if (TStringList* row = sourceRows->Get(r)) {
                        auto* copy = new TStringList;
                        copy->Assign(*row);
                        rows->Add(copy);
                    }
            if (sourceCaps) ConvertRecs(dialog, sourceCaps, rows, nodeCaps);
        } else {
            CRuleFolder* definition = node->RuleFolder;
            const int savedLimit = definition->MaxSearch;
            definition->MaxSearch = target->RuleFolder->MaxSearch;
            GetFromRecs(node, dialog, previous == nullptr, previous, rows);
            definition->MaxSearch = savedLimit;
        }
        previous = node;
        if (dialog->ErrorState > 0 || dialog->AbortCount > 0) break;
    }
    if (destCaps && destCaps != caps && dialog->ErrorState == 0) ConvertRecs(dialog, caps, rows, destCaps);
}

int UpSearch(CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps, CStringsList* sourceRows,
             CCapInfoList* destCaps, CStringsList* destRows, const CDbFolder::TFolderCondFunc* diagram) {
    int answer;
    {
        TList chain;
        answer = UpSub(target, source, sourceCaps, &chain);
    }
    if (answer == 2) {
        if (!CommandMode) QvMessageBox(InconsistentFormatsMessage, NoticeCaption, MB_OK);
        return -1;
    }
    if (answer == 0) return 0;
    if (!destRows) return answer == 1 ? 1 : 0;

    TSearchingDlg dialog;
    dialog.FollowCursor = true;
    if (answer == 1) {
        dialog.SrcFolder = source;
        dialog.SrcCaps = sourceCaps;
        dialog.SrcRows = sourceRows;
    }
    dialog.DstCaps = destCaps;
    dialog.DstRows = destRows;
    dialog.ResultCode = 0;
    if (diagram) target->SetCondFromFlowBox(diagram);
    dialog.StartTh([target](TDoingDlg* sender) { UpSearch_th(target, sender); });
    if (diagram) target->SetCondFromFlowBox(nullptr);

    if (dialog.ErrorState > 0) {
        const AnsiString text = dialog.ErrorText.empty() ? AnsiString("エラーが発生しました。") : Utf16ToCp932(dialog.ErrorText);
        if (!CommandMode) QvMessageBox(text, "エラー", MB_OK);
        return -1;
    }
    // The worker found formats that do not fit and said so.
    if (dialog.ResultCode < 0) return -1;
    if (dialog.Interrupted) {
        if (!CommandMode) QvMessageBox("処理中に中断されました。", NoticeCaption, MB_OK);
        return 2;
    }
    if (dialog.AbortCount > 0) return 2;
    return answer;
}

CDbFolder* UpSearchBase(CDbFolder* target) {
    TList chain;
    if (UpSub(target, nullptr, nullptr, &chain) != 1 || chain.Count() == 0) return nullptr;
    return static_cast<CDbFolder*>(chain.Last());
}

bool UpCheck(CDbFolder* target, CDbFolder* source) {
    TList chain;
    return UpSub(target, source, nullptr, &chain) == 1;
}

void InstallDerivedSearch() {
    CDbFolder::DerivedSearch = [](CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps,
                                  CStringsList* sourceRows, CCapInfoList* destCaps, CStringsList* destRows,
                                  const CDbFolder::TFolderCondFunc* diagram) {
        return UpSearch(target, source, sourceCaps, sourceRows, destCaps, destRows, diagram);
    };
}
