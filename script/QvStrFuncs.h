// The built-in function library of the formula language. The interpreter TQvStrMacro derives from it, so
// every handler and calendar utility is also a static operation of the interpreter (TQvStrMacro::FuncDate,
// TQvStrMacro::Days_a, TQvStrMacro::StrCleanse ...). The library holds no state of its own.
#pragma once
#include "script/functions/FuncContext.h"
#include "script/functions/FuncDate.h"
#include "script/functions/FuncDateTime.h"
#include "script/functions/FuncHost.h"
#include "script/functions/FuncNumber.h"
#include "script/functions/FuncString.h"

class TQvStrFuncs : public TQvFuncDate,
                    public TQvFuncDateTime,
                    public TQvFuncString,
                    public TQvFuncNumber,
                    public TQvFuncContext,
                    public TQvFuncHost {};
