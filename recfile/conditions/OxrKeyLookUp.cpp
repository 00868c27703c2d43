// The look-up of one number's records straight through its column's index.
#include "recfile/conditions/OxrKeyLookUp.h"

#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrIntKey.h"
#include "recfile/values/OxrValue.h"

bool COxrKeyLookUp::Set(int colPos, const COxrColInfo* column, int version, const AnsiString& text) {
    ended_ = true;
    if (!column || !oxr::IsV110(version) || (column->Flags & oxr::kFlagNoIndex) != 0 ||
        column->IdxNo == oxr::kIdxBody || column->Name == oxr::kRecIdColumn ||
        (column->Type != OxrTypeInt && column->Type != OxrTypeUnsigned))
        return false;
    const int width = column->KeyLen - oxr::kRecIdLen;
    // The number is read as the column's value reads it, straight into its key form: no value with its
    // display text is made per look-up (the body check makes one from the text when it needs it). An
    // empty or unreadable number is filed under the error marker and compared apart: the condition
    // takes it.
    uint32_t key = 0;
    if (!oxr::IntKeyFromText(column->Type == OxrTypeInt, text.c_str(), key)) return false;
    unsigned char form[COxrValue::IntSize];
    oxrbe::Put32(form, key);
    // The value's index entry with record id 0, which no record has; its prefix (column number and key
    // form) filled to the key width as the condition's range border is.
    unsigned char entry[oxr::kNumKeyMax];
    const int prefix = oxr::NumericIndexKey(entry, true, colPos, form, COxrValue::IntSize, 0) - oxr::kRecIdLen;
    if (width < prefix) return false;
    colPos_ = colPos;
    type_ = column->Type;
    idxNo_ = column->IdxNo;
    width_ = width;
    bound_ = key;
    text_ = text;
    key_.Clear();
    key_.Add(entry, prefix);
    key_.Fill(0x00, width - prefix + oxr::kRecIdLen);
    fault_.Clear();
    ended_ = false;
    return true;
}

int COxrKeyLookUp::NextId(COrvex& file, unsigned char* id) {
    if (ended_) return 0;
    const int keyLen = width_ + oxr::kRecIdLen;
    const unsigned char* rec = nullptr;
    int len = 0;
    const int r = file.RunGrt(idxNo_, key_.Data(), false, rec, len);
    if (r < 0 && fault_.Note(file)) {
        ended_ = true;
        return -1;
    }
    if (r <= 0 || len < keyLen || oxrbe::KeyCmp(rec, key_.Data(), width_) != 0) {
        ended_ = true;
        return 0;
    }
    oxrbe::CopyKey(key_.Data(), rec, keyLen);
    oxrbe::CopyKey(id, rec + width_, oxr::kRecIdLen);
    return 1;
}

bool COxrKeyLookUp::BodyCheck(const COxrValueList& values) const {
    const COxrValue* v = values.Get(colPos_);
    if (!v) return false;
    // A readable 4-byte number of the column's type compares by its key form; anything else as the
    // equality compares values.
    if (v->GetType() == type_ && v->GetSize() == COxrValue::IntSize) {
        const uint32_t a = oxrbe::Get32(v->GetData());
        if (a != 0xFFFFFFFFu) return a == bound_;
    }
    COxrValue value;
    value.FromDisp(type_, text_);
    return COxRecord::CompColmSt(v, oxr::OpEql, &value, false);
}
