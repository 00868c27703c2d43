// Access right bits. One mask says what a class of users (the owner, the owner group, the others) may do:
// the bits 0x01 to 0x80 grant when set; the external-output bits 0xf00 refuse when set. The record and
// output bits are decided on a table, the folder bits on a folder.
#pragma once

constexpr int AccAddRecord = 0x01;     // add records
constexpr int AccAddFolder = 0x02;     // add folders below the folder
constexpr int AccReadRecord = 0x04;    // read records
constexpr int AccUpdateRecord = 0x08;  // update records
constexpr int AccDeleteRecord = 0x10;  // delete records
constexpr int AccSeeFolder = 0x20;     // see the folder and open it in the tree
constexpr int AccEditFolder = 0x40;    // change the folder's definition
constexpr int AccDeleteFolder = 0x80;  // delete the folder
constexpr int AccCsvOutput = 0x100;    // write CSV output (set: refused)
constexpr int AccClipOutput = 0x200;   // copy to the clipboard or drag data out (set: refused)
constexpr int AccPrintOutput = 0x400;  // print, preview, HTML output, chart pictures (set: refused)

// The output bits, which refuse when set.
constexpr int AccOutputBits = 0xf00;
// The bits decided on a folder's table: the record bits and the output bits.
constexpr int AccTableBits = 0xf1d;

// Whether mask grants mode: for an output mode when the two share no bit, for any other when they share one.
inline bool AccGrants(int mask, int mode) {
    return (mode & AccOutputBits) ? (mask & mode) == 0 : (mask & mode) != 0;
}
