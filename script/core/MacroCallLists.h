// CCallLists: lends a call of the interpreter, direct or compiled, the argument list and source positions
// of its depth of nested calls, kept by the interpreter from call to call, so that a call makes no list.
#pragma once
#include <memory>

#include "script/QvStrMacro.h"

// The lists are lent for the call's lifetime and emptied after it. A list a function left sorted or with
// another comparison is replaced, so the next call starts from a plain list.
class CCallLists {
public:
    explicit CCallLists(TQvStrMacro& m) : m_(m) {
        auto& pool = m_.callLists_;
        if (m_.callDepth_ >= static_cast<int>(pool.size())) {
            pool.push_back(std::make_unique<TQvStrMacro::CallLists>());
            // The name's two ends, the start of each argument and the closing bracket; a few arguments.
            pool.back()->positions.SetCapacity(8);
            pool.back()->args.Reserve(4);
        }
        lists_ = pool[static_cast<size_t>(m_.callDepth_++)].get();
    }
    ~CCallLists() {
        --m_.callDepth_;
        TStringList& args = lists_->args;
        args.Clear();
        lists_->positions.Clear();
        if (args.Sorted() || args.CaseSensitive() || args.Duplicates() != dupIgnore)
            m_.callLists_[static_cast<size_t>(m_.callDepth_)] = std::make_unique<TQvStrMacro::CallLists>();
    }
    CCallLists(const CCallLists&) = delete;
    CCallLists& operator=(const CCallLists&) = delete;
    TStringList& Args() { return lists_->args; }
    TList& Positions() { return lists_->positions; }

private:
    TQvStrMacro& m_;
    TQvStrMacro::CallLists* lists_;
};
