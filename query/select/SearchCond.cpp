// Compiling one AND-list into terms.
#include "query/select/SearchCond.h"

#include <algorithm>
#include <vector>

#include "query/conditions/CondTreeNode.h"
#include "query/conditions/Lexer.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "query/terms/CompSimpleCmp3.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "rtl/ErrorReport.h"

namespace {
// How good an index candidate a leaf is: a column against a constant by its operation, anything else 0.
int LeafScore(const CCondTreeNode* node) {
    if (!node->TypeIs("Comp")) return 0;
    const auto* leaf = static_cast<const CCondTreeNodeComp*>(node);
    // Columns of the extension table hold computed values, not stored records, so a leaf that
    // touches one on either side is no index candidate.
    for (const CCondTreeNodeVar* var : {&leaf->LeftVar, &leaf->RightVar})
        if (var->IsColm() && IsExtTable(var->TableName())) return 0;
    const bool columnConstant = (leaf->LeftVar.IsColm() && leaf->RightVar.IsConst()) ||
                                (leaf->LeftVar.IsConst() && leaf->RightVar.IsColm());
    if (!columnConstant) return 0;
    switch (leaf->Code) {
    // SetCond only compares the scores, so their order matters and not their size: equality goes
    // before LIKE, and LIKE before ranges and inequality.
    case oxr::OpEql: return 1000;
    case oxr::OpLike: return 100;
    case oxr::OpLes:
    case oxr::OpLesEql:
    case oxr::OpGrtEql:
    case oxr::OpGrt:
    case oxr::OpNotEql: return 10;
    default: return 0;
    }
}
}  // namespace

// The term list keeps a pointer back to this object, which therefore must stay at its address;
// copying is deleted in the header.
CSearchCond::CSearchCond(CRecSelect* query) : query_(query), list_(std::make_unique<CCompSimpleList>(this)) {}

// Defined here because the unique_ptr needs the complete CCompSimpleList to delete it, and the
// header only declares that class.
CSearchCond::~CSearchCond() = default;

void CSearchCond::SetCond(TList* leaves) {
    std::vector<CCondTreeNode*> order;
    for (int i = 0; i < leaves->Count(); ++i) order.push_back(static_cast<CCondTreeNode*>(leaves->Items(i)));
    // The stable sort keeps leaves of equal score in written order: A > 1, B = 2, C > 3 score 10,
    // 1000, 10 and become B, A, C.
    std::stable_sort(order.begin(), order.end(),
                     [](const CCondTreeNode* a, const CCondTreeNode* b) { return LeafScore(a) > LeafScore(b); });
    int position = 0;
    for (CCondTreeNode* node : order) {
        if (!node->TypeIs("Comp")) continue;
        auto* leaf = static_cast<CCondTreeNodeComp*>(node);
        PrintLog("SetCond():[%d] nd=%s %s %s", ++position, leaf->LeftVar.Text.c_str(), CondOpName(leaf->Code),
                 leaf->RightVar.Text.c_str());
        // With the column brought to the left, the tests below need to handle just one order of
        // column and constant.
        if (leaf->LeftVar.IsConst() && leaf->RightVar.IsColm()) leaf->SwapLeftRight();
        if (leaf->LeftVar.IsColm() && leaf->RightVar.IsConst()) {
            // The name is checked before AddRtv runs, because the term takes its table and column
            // from this same variable.
            if (query_) query_->CheckName(leaf->LeftVar.Text);
            AddRtv(leaf);
        } else if (leaf->LeftVar.IsColm() && leaf->RightVar.IsColm()) {
            if (query_) {
                query_->CheckName(leaf->LeftVar.Text);
                query_->CheckName(leaf->RightVar.Text);
            }
            AddRtvRef(leaf);
        } else {
            // Two constants: the comparison is settled now.
            list_->Add(new CCompSimpleCmp3(this, CCompSimpleCmp3::Evaluate(leaf->LeftVar.Text, leaf->Code,
                                                                          leaf->RightVar.Text,
                                                                          leaf->RightVar.Kind == TK_LIST)));
        }
    }
}

int CSearchCond::AddRtv(CCondTreeNodeComp* leaf) {
    auto* term = new CCompSimpleRtv(this);
    term->SetTableName(leaf->LeftVar.TableName());
    term->SetColName(leaf->LeftVar.ColmName());
    term->SetCode(leaf->Code);
    term->SetConstText(leaf->RightVar.Text);
    // Only equality against a list makes the term match a set of values; under any other operation
    // the list stays plain constant text.
    if (leaf->Code == oxr::OpEql && leaf->RightVar.Kind == TK_LIST) term->SetValueList();
    return list_->Add(term);
}

// The left column fills the first pair of names and the right column the second; CheckCondTable
// later counts both tables as reached.
int CSearchCond::AddRtvRef(CCondTreeNodeComp* leaf) {
    auto* term = new CCompSimpleRtv2(this);
    term->SetTableName(leaf->LeftVar.TableName());
    term->SetColName(leaf->LeftVar.ColmName());
    term->SetCode(leaf->Code);
    term->SetTableName2(leaf->RightVar.TableName());
    term->SetColName2(leaf->RightVar.ColmName());
    return list_->Add(term);
}

// The leaf's operation and constant are ignored, so callers need to fill in only its left column.
int CSearchCond::AddRtvAll(CCondTreeNodeComp* leaf) {
    auto* term = new CCompSimpleRtv(this);
    term->SetTableName(leaf->LeftVar.TableName());
    term->SetColName(leaf->LeftVar.ColmName());
    term->SetCode(oxr::OpAll);
    return list_->Add(term);
}

// Used when the condition gave no AND-list. Without a query the list stays empty.
void CSearchCond::SetNullCond() {
    if (!query_) return;
    CTableInfoList* infos = query_->GetTableInfoList();
    for (int i = 0; i < infos->Count(); ++i) {
        CTableInfo* info = infos->Get(i);
        // The scan is built on the first column, so a table without columns cannot have one.
        if (info->ColNames.Count() == 0) continue;
        CCondTreeNodeComp leaf;
        leaf.LeftVar = CCondTreeNodeVar(TK_NAME, info->TableName + "." + info->ColNames[0]);
        leaf.Code = oxr::OpAll;
        AddRtvAll(&leaf);
    }
}

int CSearchCond::FetchNB() { return list_->FetchNB(); }

void CSearchCond::Reset() { list_->Reset(); }

// The first failing term settles the answer. Null entries are skipped, and a list without terms
// passes.
bool CSearchCond::Compare() {
    for (int i = list_->Count() - 1; i >= 0; --i)
        if (list_->Get(i) && !list_->Get(i)->Compare()) return false;
    return true;
}
