// RowLayout: conversion of result rows between caption layouts.
#include "summary/search/RowLayout.h"

#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/workers/DoingUnit.h"

namespace {

// A missing caption counts as no record column, so Covers passes over it.
bool IsRecordColumn(const CCapInfo* cap) {
    if (!cap) return false;
    const AnsiString table = CCapInfo::TableName(cap->DbName);
    return table != CCapInfo::ExtTable && table != CCapInfo::SumTable;
}

// Every record column of a has a namesake in b.
bool Covers(const CCapInfoList* a, const CCapInfoList* b) {
    for (int i = 0; i < a->Count(); ++i) {
        const CCapInfo* cap = a->Get(i);
        if (IsRecordColumn(cap) && b->GetByDbName(cap->DbName) < 0) return false;
    }
    return true;
}

}  // namespace

bool Convertible(const CCapInfoList* a, const CCapInfoList* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    // Both directions are needed: with a holding X and Y and b holding only X, Covers(b, a) is
    // true but Covers(a, b) is false. The order of the captions plays no part.
    return Covers(b, a) && Covers(a, b);
}

void ConvertRecs(TSearchingDlg* dialog, const CCapInfoList* from, CStringsList* rows, const CCapInfoList* to) {
    if (!from || !rows || !to || from == to) return;
    std::vector<int> source(static_cast<size_t>(to->Count()));
    bool inPlace = true;
    for (int i = 0; i < to->Count(); ++i) {
        // source[i] is the place in from of to's caption i, negative when from lacks it: from (A,
        // B, C) and to (C, A, D) give 2, 0 and a negative number, so the third cell comes out
        // empty.
        source[static_cast<size_t>(i)] = from->GetByDbName(to->Get(i)->DbName);
        if (source[static_cast<size_t>(i)] != i) inPlace = false;
    }
    if (!inPlace) {
        if (dialog) {
            dialog->ShowCount(0);
            dialog->ShowLabel("書式を変換中・・・");
        }
        for (int r = 0; r < rows->Count(); ++r) {
            TStringList* old = rows->Get(r);
            auto* row = new TStringList;
            for (int s : source) row->Add(old && s >= 0 && s < old->Count() ? old->Strings(s) : AnsiString());
            rows->SetItem(r, row);
            // The replaced row is freed only after its cells were copied; row pointers taken
            // before the conversion are dead afterwards.
            delete old;
            if (dialog) {
                if (dialog->AbortCount > 0) break;
                dialog->ShowCount(r + 1);
            }
        }
    }
    if (dialog && dialog->AbortCount > 0) dialog->Interrupted = true;
}
