// Process-wide statistics of the table layer: arrays that only grow (mostly by elapsed milliseconds) and
// are only read for display. Unlocked, like the engine's own.
#pragma once

constexpr int st_InsertSp_ar_n = 10;  // inserts: 0 whole call, 1 id, 2-3 unused, 4 the columns (parsing, defaults, index
                                      // writes), 5 pair index, 6 body, 7 calls, 8 failures
constexpr int st_WriteStringIndex_ar_n = 10;  // string index writes: 0 milliseconds in all, 1 calls, 2 texts new to
                                              // the dictionary, 3 texts found there, 4 failures, 5-9 unused

extern "C" {
extern int st_InsertSp_ar[st_InsertSp_ar_n];
extern int st_WriteStringIndex_ar[st_WriteStringIndex_ar_n];
}
