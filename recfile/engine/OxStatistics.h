// Process-wide statistics of the record-file engine: counters and millisecond sums that only grow and
// are only read for display. Unlocked, like the rest of the engine's process-wide state.
#pragma once

constexpr int st_AddRec_OX_ar_n = 10;     // AddRec_OX: 0 whole call, 1 lock, 2 descent, 3 insert, 4 write-back, 5 unlock
constexpr int st_OX_add_i_rec_ar_n = 10;  // phases of the record insert
constexpr int st_OX_read_blk_ar_n = 12;   // phases of the path load; 5: runs read by a step, not a descent
constexpr int st_OX_upd_xxx_ar_n = 10;    // update batches and cache flushes
constexpr int st_OX_f_io_ar_n = 15;       // block reads, writes and cache traffic
constexpr int st_OX_err_check_ar_n = 10;  // damage met and mended while reading

extern "C" {
extern int st_AddRec_OX_ar[st_AddRec_OX_ar_n];
extern int st_OX_add_i_rec_ar[st_OX_add_i_rec_ar_n];
extern int st_OX_read_blk_ar[st_OX_read_blk_ar_n];
extern int st_OX_upd_xxx_ar[st_OX_upd_xxx_ar_n];
extern int st_OX_f_io_ar[st_OX_f_io_ar_n];
extern int st_OX_err_check_ar[st_OX_err_check_ar_n];
}
