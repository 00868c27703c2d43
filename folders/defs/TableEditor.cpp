// The table editor's hooks with their quiet defaults.
#include "folders/defs/TableEditor.h"

TTableEditHooks& TableEditHooks() {
    static TTableEditHooks hooks;
    return hooks;
}

std::unique_ptr<CTableEditor> NewTableEditor() {
    auto& make = TableEditHooks().NewEditor;
    return std::unique_ptr<CTableEditor>(make ? make() : nullptr);
}
