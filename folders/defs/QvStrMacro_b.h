// TQvStrMacro_b: the computed-column scanner of searches. Read over a condition or formula with ScanOnly
// set, it registers every computed column ("__拡張項目__.name") the text names with a data handle, so that
// the search can evaluate it; the name's value is the column's formula text. Nothing is evaluated.
#pragma once
#include "folders/defs/QvStrMacro_a.h"

class CDbHandle;

class TQvStrMacro_b : public TQvStrMacro_a {
public:
    // A scanner for folder's computed columns that registers them with handle (neither owned; handle may
    // be null).
    TQvStrMacro_b(CRuleFolder* folder, CDbHandle* handle);
    // With a folder and a computed column that it finds: registers it with the handle (when bound) and
    // yields its formula. Anything else yields the empty text.
    AnsiString GetColmValue(const AnsiString& name) override;
};
