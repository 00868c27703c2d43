// The built-in name tables. The built-in functions join here: each handler in FuncNameTable, each
// interpreter-bound name in FuncCodeTable with its code (the code's function goes in
// TQvStrMacro::FuncCodeExec). Until then every name reaches the function hook.
#include "script/MacroFuncTable.h"

const TQvFuncName FuncNameTable[] = {
    {nullptr, nullptr},
};
const int FuncNameTableCount = 0;

const TQvFuncCode FuncCodeTable[] = {
    {nullptr, -1},
};
