// DerivedSearch: the search of a folder whose path uses summary columns ("__集計表__" comparisons, or
// summary columns among a definition's own captions) or whose captions use column functions. One listing
// cannot select its records: each folder of the chain that needs a summary sees the records of the folder
// above it, summarises them and keeps the records whose groups pass its condition. An earlier result
// offered by the caller (the folder shown before and its rows) may serve as the rows the chain starts from.
//
// The chain is found and the outcome reported on the GUI thread; the chain runs in the searching dialog's
// worker (UpSearch_th), which alone touches the nodes of the path and the rows meanwhile. Source rows are
// copied, never taken over; each chain node's row limit is the target's only while its rows are derived;
// the condition diagram's conditions replace the own conditions only while the worker runs.
#pragma once
#include "folders/runtime/DbFolder.h"
#include "rtl/List.h"

class CCapInfoList;
class CStringsList;
class TDoingDlg;

// The message of display formats on a path that do not fit together.
extern const char* const InconsistentFormatsMessage;  // "集計表カラムを参照する表示書式間に不整合があります。"

// Fills chain with the nodes from target upward that the derived search runs through (its last entry is
// the top). 0 not derived; 1 derived and source (or no source) is the chain's base; 3 derived, but the
// source given is not usable; 2 the display formats on the path do not fit together.
int UpSub(CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps, TList* chain);
// The derived search of target: -1 failed (reported, unless in batch mode), 0 not derived (nothing done),
// 1 or 3 derived and the rows in destRows (converted to destCaps when given), 2 stopped by the user (the
// rows so far kept). Without destRows only the check: 1 when UpSub answers 1, else 0 (-1 for formats that
// do not fit). With diagram the diagram's conditions stand for the own ones while the search runs.
int UpSearch(CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps, CStringsList* sourceRows,
             CCapInfoList* destCaps, CStringsList* destRows, const CDbFolder::TFolderCondFunc* diagram = nullptr);
// The worker procedure: runs the chain of target with the searching dialog's slots (SrcFolder, SrcCaps,
// SrcRows, DstCaps, DstRows) and sets its ResultCode: 0 nothing derived, 1 derived, -1 formats that do not
// fit (shown through the dialog).
void UpSearch_th(CDbFolder* target, TDoingDlg* sender);
// The chain's top when target's search is derived (UpSub without source answers 1), else null.
CDbFolder* UpSearchBase(CDbFolder* target);
// True when UpSub of target with source and no source captions answers 1.
bool UpCheck(CDbFolder* target, CDbFolder* source);
// Installs UpSearch as the folder layer's derived search (CDbFolder::DerivedSearch).
void InstallDerivedSearch();
