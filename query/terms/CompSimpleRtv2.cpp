// The join retrieval: binding to the second table, the join comparison, turning round, priorities and the
// stand-in row of a lookup that finds nothing.
#include "query/terms/CompSimpleRtv2.h"

#include "query/containers/ListFunc.h"
#include "query/conditions/CondTreeNode.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CoarseTick.h"
#include "rtl/ErrorReport.h"

namespace {
bool IsBoundTable(TStringList* bound, const AnsiString& table) {
    return bound && StrListIndexOf(bound, table, false) >= 0;
}
}  // namespace

CCompSimpleRtv2::CCompSimpleRtv2(CSearchCond* owner) : CCompSimpleRtv(owner) {}

void CCompSimpleRtv2::CopyFrom2(const CCompSimpleRtv2& other) {
    CopyFrom(other);
    table2_ = other.table2_;
    info2_ = other.info2_;
    colName2_ = other.colName2_;
    colIndex2_ = other.colIndex2_;
    bound_ = other.bound_;
    defaultMode_ = other.defaultMode_;
    defaultText_ = other.defaultText_;
    patternFirst_ = other.patternFirst_;
}

void CCompSimpleRtv2::SetColName2(const AnsiString& name) {
    colName2_ = name;
    colIndex2_ = -1;
}

void CCompSimpleRtv2::SetDefault(int mode, const AnsiString& text) {
    defaultMode_ = mode;
    defaultText_ = text;
}

void CCompSimpleRtv2::Reset() { CCompSimpleRtv::Reset(); }

const COxrValue* CCompSimpleRtv2::SecondValue() {
    if (!info2_) info2_ = FindTableInfo(table2_);
    if (!info2_) return nullptr;
    if (colIndex2_ < 0) colIndex2_ = StrListIndexOf(&info2_->ColNames, colName2_, false);
    return colIndex2_ >= 0 ? info2_->Values.Get(colIndex2_) : nullptr;
}

void CCompSimpleRtv2::InformFetch(CCompSimple* who, int result) {
    if (!who || who == this || result == 0 || who->TypeIs("base") || who->GetTableName() != table2_) return;
    CTableInfo* info = static_cast<CCompSimpleRtv*>(who)->Info();
    if (!info) return;
    if (result < 0) {
        bound_ = false;
        return;
    }
    if (!info2_) info2_ = info;
    const COxrValue* value = SecondValue();
    if (colIndex2_ < 0) return;
    bound_ = true;
    constText_ = value ? value->ToDisp() : AnsiString();
}

bool CCompSimpleRtv2::CompareOne() {
    if (IsSumTable(table_) || IsSumTable(table2_)) return true;
    const COxrValue* second = SecondValue();
    if (!second || !BindColumn()) return false;
    const COxrValue* first = info_->Values.Get(colIndex_);
    COxrValue bound;
    if (patternFirst_) {
        if (!first) return false;
        const int type2 = info2_->Rec && info2_->Rec->GetColInfoList() && colIndex2_ < info2_->Rec->GetColInfoList()->Count()
                              ? info2_->Rec->GetColInfoList()->Get(colIndex2_)->Type
                              : second->GetType();
        bound.FromDisp(type2, first->ToDisp());
        return CheckValue(second, code_, bound, type2);
    }
    bound.FromDisp(ColumnType(), second->ToDisp());
    if (code_ == oxr::OpNotEql && OxrIsNumericType(ColumnType()) && bound.IsNaN()) return false;
    return CheckValue(first, code_, bound, ColumnType());
}

int CCompSimpleRtv2::IndexCode() {
    if (patternFirst_) return oxr::OpAll;
    if (code_ == oxr::OpNotEql && BindColumn() && OxrIsNumericType(ColumnType()) && TypedConst().IsNaN())
        return oxr::OpRej;
    return code_;
}

bool CCompSimpleRtv2::AcceptRow() { return !patternFirst_ || CompareOne(); }

bool CCompSimpleRtv2::MakeDefaultRow() {
    if (!Info() || IsPseudoTable(table_)) return false;
    info_->Values.ClearObj();
    for (int i = 0; i < info_->ColNames.Count(); ++i)
        info_->Values.Add(info_->ColNames[i] == oxr::kRecIdColumn ? new COxrValue(OxrTypeString)
                                                                   : new COxrValue(defaultText_.c_str()));
    info_->DefaultRow = true;
    return true;
}

int CCompSimpleRtv2::FetchNB() {
    const uint32_t start = TickCount32Coarse();
    int r = -1;
    if (bound_ || started_) {
        const int before = rowCount_;
        r = Step(nullptr);
        // The outer join: no related row for the current row of the second table.
        if (r < 0 && before == 0 && defaultMode_ == 1 && MakeDefaultRow()) r = 1;
    }
    st_CompSimple_ar[3] += static_cast<int>(TickCount32Coarse() - start);
    return r;
}

bool CCompSimpleRtv2::SetPlainCond() {
    if (!Info() || !info_->Rec) return false;
    AnsiString value;
    CRecSelect* query = Query();
    const int code = query && query->GetTableValue(table2_, colName2_, value) ? IndexCode() : oxr::OpAll;
    info_->Rec->ClearCond();
    info_->Rec->AddCond(colName_, code, value);
    info_->Rec->AddCondEnd();
    condSet_ = true;
    return true;
}

bool CCompSimpleRtv2::SetEnumCol(const AnsiString& name, int length) {
    if (!name.IsEmpty() && CRecSelect::TableName(name) == table2_ && table2_ != table_) SwapLR();
    return CCompSimpleRtv::SetEnumCol(name, length);
}

int CCompSimpleRtv2::FetchEnumNB_a(TStringList* list) {
    if (enumCol_.IsEmpty() || !list) return FetchNB();
    if (!bound_ && !started_) return -1;
    return CCompSimpleRtv::FetchEnumNB_a(list);
}

void CCompSimpleRtv2::SwapLR() {
    std::swap(table_, table2_);
    std::swap(info_, info2_);
    std::swap(colName_, colName2_);
    std::swap(colIndex_, colIndex2_);
    enumCol_ = AnsiString();
    enumLen_ = -1;
    code_ = CondOpMirror(code_);
    if (code_ == oxr::OpLike || code_ == oxr::OpNotLike) patternFirst_ = !patternFirst_;
    bound_ = false;
    typedReady_ = false;
}

int CCompSimpleRtv2::GetPri(bool bound) {
    if (IsPseudoTable(table_)) return 0;
    if (!bound || patternFirst_) return 1;
    switch (code_) {
    case oxr::OpEql: return 1001;
    case oxr::OpLike: return constText_.Length() > 0 && constText_[1] == '%' ? 6 : 101;
    case oxr::OpLes:
    case oxr::OpLesEql:
    case oxr::OpGrtEql:
    case oxr::OpGrt:
    case oxr::OpNotEql: return 11;
    default: return 1;
    }
}

int CCompSimpleRtv2::GetPri_b(TStringList* bound) {
    if (!bound || IsPseudoTable(table_) || IsPseudoTable(table2_)) return GetPri(false);
    const bool first = IsBoundTable(bound, table_), second = IsBoundTable(bound, table2_);
    if (first && second) return 7654321;
    return GetPri(first || second);
}

void CCompSimpleRtv2::Dump(const AnsiString& prefix) {
    PrintLog("(%s) %s %s.%s %s %s.%s", prefix.c_str(), GetType(), table_.c_str(), colName_.c_str(), CondOpName(code_),
             table2_.c_str(), colName2_.c_str());
    if (!enumCol_.IsEmpty()) PrintLog("        EnumCol=%s", enumCol_.c_str());
}
