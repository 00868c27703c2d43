// Bits of a caption's flags word that only the summary engine's views read: the cross viewpoint mark and
// the split marks of the mixed-method view (the show-all-values bit is CCapInfo::FlagAlignViewpoints).
#pragma once
#include <cstdint>

#include "folders/columns/CapInfo.h"

namespace SumFlags {
// A viewpoint whose values become cross-table columns.
constexpr uint32_t CrossViewpoint = 0x4000000;
// Empty value groups of a cross viewpoint are kept ("合わせる").
constexpr uint32_t ShowAllValues = CCapInfo::FlagAlignViewpoints;
// Mixed view: split by target column ("集計カラム") and by method ("集計方法"); the method bit also marks
// every column of the view.
constexpr uint32_t MixByTarget = 0x10000000;
constexpr uint32_t MixByMethod = CCapInfo::FlagMixColumn;
constexpr uint32_t MixBoth = MixByTarget | MixByMethod;
// The bit of Flags2 that marks a cell blanked by the ratio display.
constexpr uint32_t RatioBlank = CCapInfo::Flag2NoDecimals;
}  // namespace SumFlags
