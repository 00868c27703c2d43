// CDbFolder's CSV import: forwards to the definition with this node's name and full search condition.
#include "folders/defs/CsvListSource.h"
#include "folders/runtime/DbFolder.h"

// count is zeroed before the definition is checked, so a false return for want of one leaves 0.
// The condition passed covers this node and its inherited ancestors.
bool CDbFolder::ReadCsv(int& count, const AnsiString& file, std::unique_ptr<CCsvListSource>* reader) {
    count = 0;
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->ReadCsv(count, file, GetAndCond(), reader, nullptr);
}

bool CDbFolder::ReadCsv(int& count, const TStringList& files, std::unique_ptr<CCsvListSource>* reader) {
    count = 0;
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->ReadCsv(count, files, GetAndCond(), reader, nullptr);
}

// Also hands errors and failure to the definition; without a definition they are left untouched,
// so callers must initialise them.
bool CDbFolder::ReadCsv_a(int& count, const AnsiString& file, std::unique_ptr<CCsvListSource>* reader, int* errors,
                          AnsiString* failure) {
    count = 0;
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->ReadCsv_a(count, file, GetAndCond(), reader, nullptr, errors, failure);
}
