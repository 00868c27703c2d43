// TQvStrMacro_g: the interpreter a card uses to find which frames a macro text reads. Every function the
// interpreter does not know itself (the folder script functions among them) yields the empty text here,
// and the first argument of each getchecked and getdroplist call is collected, one per line. It evaluates
// nothing for display; a card makes one for each counting run.
#pragma once
#include "script/QvStrMacro.h"

class TQvStrMacro_g : public TQvStrMacro {
public:
    TQvStrMacro_g();
    AnsiString Names;  // the collected names, each followed by "\n"
};
