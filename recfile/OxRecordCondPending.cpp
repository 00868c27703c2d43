// Placeholder of the fetch steps that need the condition module; replaced when it lands.
#include "recfile/OxRecord.h"

bool COxRecord::GetRecSub(COxrValueList&) { return false; }
int COxRecord::GetRecSubNB(COxrValueList&) { return -1; }
void COxRecord::AddEnumCol(const AnsiString&) {}
bool COxRecord::SetEnumCol(const AnsiString&, int) { return false; }
bool COxRecord::GetEnum(const AnsiString&, TStringList&) { return false; }
int COxRecord::GetEnumNB(TStringList&) { return -1; }
int COxRecord::GetEnumNB_th(TOxRecordTh*, COxrValueList&, TStringList&) { return -1; }
bool COxRecord::GetColumn(const AnsiString&, AnsiString&) { return false; }
