// Descriptor fields for the column grid tests.
#include "CapFields.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

// Copies a descriptor's fields out by value, so later changes to the list do not alter the result.
CapFields FieldsOf(CCapInfoList* caps, int index) {
    const CCapInfo* cap = caps->Get(index);
    return {cap->Width, cap->SumType, cap->Format, cap->Flags};
}

void SetSumType(CCapInfoList* caps, int index, int code) {
    // With Viewpoint set, SumType would hold a bucket code instead.
    caps->Get(index)->Viewpoint = false;
    caps->Get(index)->SumType = code;
}
