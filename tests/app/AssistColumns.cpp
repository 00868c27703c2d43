// Column descriptors for the assistant's window tests.
#include "AssistColumns.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

// Fills column descriptors and reads single fields back, so callers can work with the list through
// its forward declaration alone.
void AddTableColumn(CCapInfoList* caps, const char* table, const char* caption, int srcType) {
    auto* c = new CCapInfo();
    c->Name = caption;
    // The caption doubles as the field name: 売上 and 金額 give 売上.金額.
    c->DbName = AnsiString(table) + "." + caption;
    c->SrcType = srcType;
    c->Visible = true;
    caps->Add(c);
}

// The result of Get is dereferenced at once, so i must name an existing column.
AnsiString ColumnHeading(const CCapInfoList* caps, int i) { return caps->Get(i)->Name; }
int ColumnSortKey(const CCapInfoList* caps, int i) { return caps->Get(i)->SortOrder; }
bool ColumnIsViewpoint(const CCapInfoList* caps, int i) { return caps->Get(i)->Viewpoint; }
