// Fuzzes the search condition language: the lexer walks any text to its end with a rising position, the
// parser and the normalisation never fault, a parsed condition leaves only comparisons in its AND-lists and
// no NOT above a comparison, and its AND-lists compile into terms that the optimisers can order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "query/conditions/CondTree.h"
#include "query/conditions/Lexer.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/terms/CompSimpleList.h"
#include "recfile/conditions/OxrCondCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // read up to the first NUL
    const char* start = text.c_str();

    CLexer lexer(start);
    const char* last = start;
    for (;;) {
        lexer.Next();
        if (lexer.GetCP() < last || lexer.GetCP() > start + text.size()) std::abort();
        last = lexer.GetCP();
        if (lexer.Kind() == TK_END) break;
        if (lexer.Text().IsEmpty() && lexer.Kind() != TK_STR) std::abort();
    }

    CCondTree tree;
    const bool ok = tree.Create(AnsiString(text.c_str()), [](AnsiString& literal) { literal += "x"; });
    if (!ok) return 0;
    for (CCondTreeNode* node : tree.Nodes()) {
        if (node->TypeIs("Logi") && static_cast<CCondTreeNodeLogi*>(node)->Code == oxr::OpNot && node->Left &&
            node->Left->TypeIs("Comp"))
            std::abort();
    }
    CRecSelect query(nullptr);
    CSearchCondList* lists = query.GetSearchList();
    for (int i = 0; i < tree.AndListCount(); ++i) {
        TList* list = tree.AndList(i);
        for (int k = 0; k < list->Count(); ++k) {
            auto* leaf = static_cast<CCondTreeNode*>(list->Items(k));
            if (!leaf->TypeIs("Comp")) std::abort();
            const int code = static_cast<CCondTreeNodeComp*>(leaf)->Code;
            if (code < oxr::OpLes || code > oxr::OpRej) std::abort();
        }
        auto* cond = new CSearchCond(&query);
        cond->SetCond(list);
        lists->Add(cond);
    }
    // The OR-list optimisation: duplicates, merge, factoring, flattening, each AND-list's ordering.
    lists->Optimize();
    return 0;
}
