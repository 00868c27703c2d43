// Normalisation and flattening of a parsed condition. Every walk keeps its own stack, so that long AND or
// OR chains (trees as deep as they are long) cannot exhaust the thread's stack.
#include "query/conditions/CondTree.h"

#include <memory>
#include <utility>

#include "recfile/conditions/OxrCondCodes.h"

namespace {
int LogiCode(const CCondTreeNode* node) { return static_cast<const CCondTreeNodeLogi*>(node)->Code; }
bool IsLogi(const CCondTreeNode* node, int code) { return node->TypeIs("Logi") && LogiCode(node) == code; }
}  // namespace

void CCondTree::ClearOrList() {
    for (TList* list : orList_) delete list;
    orList_.clear();
}

void CCondTree::Clear() {
    DeleteCondTree(root_);
    root_ = nullptr;
    nodes_.clear();
    ClearOrList();
}

bool CCondTree::Create(const AnsiString& text, const TCondLiteralHook& hook) {
    Clear();
    CParser parser;
    parser.LiteralHook = hook;
    bool ok = parser.Exec(text.c_str(), &root_);
    if (ok && root_) {
        StripNot();
        ok = ConvToCondList();
    }
    if (root_) BuildNodeList();
    return ok;
}

void CCondTree::BuildNodeList() {
    nodes_.clear();
    std::vector<CCondTreeNode*> pending{root_};
    while (!pending.empty()) {
        CCondTreeNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        nodes_.push_back(node);
        pending.push_back(node->Right);
        pending.push_back(node->Left);
    }
}

void CCondTree::Replace(CCondTreeNode* old, CCondTreeNode* replacement) {
    CCondTreeNode* parent = old->Parent;
    replacement->Parent = parent;
    if (!parent)
        root_ = replacement;
    else if (parent->Left == old)
        parent->Left = replacement;
    else
        parent->Right = replacement;
}

CCondTreeNode* CCondTree::StripNotStrip(CCondTreeNodeLogi* node) {
    CCondTreeNode* operand = node->Left;
    if (operand->TypeIs("Comp")) {
        auto* leaf = static_cast<CCondTreeNodeComp*>(operand);
        leaf->Code = CondOpNegate(leaf->Code);
        Replace(node, leaf);
        delete node;
        return leaf;
    }
    const int code = LogiCode(operand);
    if (code == oxr::OpAnd || code == oxr::OpOr) {
        // De Morgan: NOT (x AND y) is NOT x OR NOT y, and the other way round.
        node->Code = code == oxr::OpAnd ? oxr::OpOr : oxr::OpAnd;
        auto* notLeft = new CCondTreeNodeLogi(oxr::OpNot);
        auto* notRight = new CCondTreeNodeLogi(oxr::OpNot);
        CParser::AddNode(notLeft, operand->Left);
        CParser::AddNode(notRight, operand->Right);
        node->Left = node->Right = nullptr;
        CParser::AddNode(node, notLeft);
        CParser::AddNode(node, notRight);
        operand->Left = operand->Right = nullptr;
        delete operand;
        return node;
    }
    if (code == oxr::OpNot) {
        // A double negation cancels: both nodes become neutral.
        node->Code = oxr::OpNull;
        static_cast<CCondTreeNodeLogi*>(operand)->Code = oxr::OpNull;
    }
    return node;
}

void CCondTree::StripNot() {
    std::vector<CCondTreeNode*> pending{root_};
    while (!pending.empty()) {
        CCondTreeNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (IsLogi(node, oxr::OpNot) && node->Left) node = StripNotStrip(static_cast<CCondTreeNodeLogi*>(node));
        pending.push_back(node->Right);
        pending.push_back(node->Left);
    }
}

bool CCondTree::ConvToCondList() {
    ClearOrList();
    if (!root_) return true;
    struct Pending {
        CCondTreeNode* orNode;
        std::unique_ptr<TList> list;
    };
    std::vector<Pending> alternatives;
    long long leaves = 0;
    bool overflow = false;

    // Walks node into list in the order of a left-first depth-first walk: AND both children, NOT and NULL
    // their operand, a leaf is appended, an OR is remembered with a copy of the list and only its left
    // child is walked.
    auto walk = [&](CCondTreeNode* start, TList& list) {
        std::vector<CCondTreeNode*> pending{start};
        while (!pending.empty() && !overflow) {
            CCondTreeNode* node = pending.back();
            pending.pop_back();
            if (!node) continue;
            if (node->TypeIs("Comp")) {
                list.Add(node);
                if (++leaves > MaxLeaves) overflow = true;
                continue;
            }
            switch (LogiCode(node)) {
            case oxr::OpAnd:
                pending.push_back(node->Right);
                pending.push_back(node->Left);
                break;
            case oxr::OpOr: {
                auto copy = std::make_unique<TList>();
                for (int i = 0; i < list.Count(); ++i) copy->Add(list.Items(i));
                alternatives.push_back({node, std::move(copy)});
                pending.push_back(node->Left);
                break;
            }
            default:
                pending.push_back(node->Left);
                break;
            }
        }
    };
    auto keep = [&](std::unique_ptr<TList> list) {
        if (list->Count() == 0) return;
        orList_.push_back(list.release());
        if (static_cast<int>(orList_.size()) > MaxAndLists) overflow = true;
    };

    auto first = std::make_unique<TList>();
    walk(root_, *first);
    keep(std::move(first));
    while (!alternatives.empty() && !overflow) {
        Pending entry = std::move(alternatives.back());
        alternatives.pop_back();
        walk(entry.orNode->Right, *entry.list);
        // The rest of every AND whose left side held this OR.
        for (CCondTreeNode* child = entry.orNode; child->Parent && !overflow; child = child->Parent) {
            CCondTreeNode* parent = child->Parent;
            if (IsLogi(parent, oxr::OpAnd) && parent->Left == child) walk(parent->Right, *entry.list);
        }
        keep(std::move(entry.list));
    }
    if (overflow) {
        ClearOrList();
        return false;
    }
    return true;
}
