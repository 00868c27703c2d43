// Storage of the engine's statistics arrays.
#include "recfile/engine/OxStatistics.h"

extern "C" {
// Defines the arrays the engine counts into; having static storage, they start out as all zeros.
int st_AddRec_OX_ar[st_AddRec_OX_ar_n];
int st_OX_add_i_rec_ar[st_OX_add_i_rec_ar_n];
int st_OX_read_blk_ar[st_OX_read_blk_ar_n];
int st_OX_upd_xxx_ar[st_OX_upd_xxx_ar_n];
int st_OX_f_io_ar[st_OX_f_io_ar_n];
int st_OX_err_check_ar[st_OX_err_check_ar_n];
}
