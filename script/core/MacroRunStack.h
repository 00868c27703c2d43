// CRunStack: lends a compiled run of the interpreter the value stack of its depth of nested runs, kept by
// the interpreter from run to run, so that a run makes no stack. The stack is emptied when the run ends.
#pragma once
#include <memory>
#include <vector>

#include "script/QvStrMacro.h"
#include "script/SmCmdInfo.h"

class CRunStack {
public:
    explicit CRunStack(TQvStrMacro& m) : m_(m) {
        auto& pool = m_.runStacks_;
        if (m_.runDepth_ >= static_cast<int>(pool.size())) pool.push_back(std::make_unique<std::vector<TSmCell>>());
        cells_ = pool[static_cast<size_t>(m_.runDepth_++)].get();
    }
    ~CRunStack() {
        --m_.runDepth_;
        cells_->clear();
    }
    CRunStack(const CRunStack&) = delete;
    CRunStack& operator=(const CRunStack&) = delete;
    std::vector<TSmCell>& Cells() { return *cells_; }

private:
    TQvStrMacro& m_;
    std::vector<TSmCell>* cells_;
};
