// The statistics table over the counter arrays of the script interpreter and the record files.
#include "app/log/StatisticsTable.h"

#include "folders/binding/RuleMacro.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/terms/CashData.h"
#include "query/terms/CompSimple.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/table/OxrStatistics.h"
#include "rtl/CFormat.h"
#include "script/core/MacroGlobals.h"

void TStatEntry::Clear() const {
    for (int i = 0; i < count_; ++i) {
        if (ints_) ints_[i] = 0;
        else atomics_[i].store(0, std::memory_order_relaxed);
    }
}

AnsiString TStatEntry::Dump() const {
    AnsiString line = AnsiString(name_) + " => ";
    int a = 0;
    while (a < count_) {
        int32_t v = Value(a);
        int b = a;
        while (b + 1 < count_ && Value(b + 1) == v) ++b;
        line += b > a ? CFormat("[%d-%d] %d; ", a, b, static_cast<int>(v)) : CFormat("[%d] %d; ", a, static_cast<int>(v));
        a = b + 1;
    }
    return line;
}

const std::vector<TStatEntry>& StatisticsTable() {
    static const std::vector<TStatEntry> table = {
        {"st_QvStrMacro_ar", st_QvStrMacro_ar, st_QvStrMacro_ar_n},
        {"st_RunCmdsHir_ar", st_RunCmdsHir_ar, st_RunCmdsHir_ar_n},
        {"st_RuleFolder_ar", st_RuleFolder_ar, st_RuleFolder_ar_n},
        {"st_RuleMacro_ar", st_RuleMacro_ar, st_RuleMacro_ar_n},
        {"st_cash_data_ar", st_cash_data_ar, st_cash_data_ar_n},
        {"st_RecSelect_ar", st_RecSelect_ar, st_RecSelect_ar_n},
        {"st_Insert_bb", st_Insert_bb, st_Insert_bb_n},
        {"st_CompSimple_ar", st_CompSimple_ar, st_CompSimple_ar_n},
        {"st_AddRec_OX_ar", st_AddRec_OX_ar, st_AddRec_OX_ar_n},
        {"st_OX_add_i_rec_ar", st_OX_add_i_rec_ar, st_OX_add_i_rec_ar_n},
        {"st_OX_read_blk_ar", st_OX_read_blk_ar, st_OX_read_blk_ar_n},
        {"st_OX_upd_xxx_ar", st_OX_upd_xxx_ar, st_OX_upd_xxx_ar_n},
        {"st_OX_f_io_ar", st_OX_f_io_ar, st_OX_f_io_ar_n},
        {"st_OX_err_check_ar", st_OX_err_check_ar, st_OX_err_check_ar_n},
        {"st_WriteStringIndex_ar", st_WriteStringIndex_ar, st_WriteStringIndex_ar_n},
        {"st_InsertSp_ar", st_InsertSp_ar, st_InsertSp_ar_n},
    };
    return table;
}
