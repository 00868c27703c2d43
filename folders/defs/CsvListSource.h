// CCsvListSource: what a running CSV import offers the folder bound to it, so that the folder lists the
// records being read instead of its table. The import's reading thread (in the import layer above the
// folders) implements it; a folder keeps it without owning it.
#pragma once
#include "rtl/StringList.h"

class CCapInfoList;
class CCondTreeNode;

class CCsvListSource {
public:
    virtual ~CCsvListSource() = default;
    // Ends a delivery in progress and starts it again from the first record; false when the reading
    // cannot be prepared.
    virtual bool ListStart() = 0;
    // Moves to the next record: 1 a record is current, 0 none ready yet, -1 no more files.
    virtual int ListNext() = 0;
    // The current record's cell texts, in the order of Caps; owned by the source.
    virtual TStringList* CurrentRow() = 0;
    // The captions of the records' cells; owned by the source.
    virtual CCapInfoList* Caps() = 0;
    // The condition the delivered records must satisfy (null: every record); owned by the source.
    virtual CCondTreeNode* CondTree() = 0;
    // Replaces that condition; the source owns tree from now on and frees the one it held.
    virtual void SetCondTree(CCondTreeNode* tree) = 0;
};
