// Index key lengths of the two table layouts.
#include "recfile/table/OxrLayout.h"

#include <algorithm>

namespace oxr {

std::vector<int> IndexKeyLengths(int version) {
    if (IsV110(version)) return {4, 4, 10, 10, 12, 8, kDictKeyLen110, kContKeyLen, kPairKeyLen};
    // Older layout: the dictionaries of width class 20 + 16k for indexes 7 + k, then the continuation index.
    std::vector<int> lengths = {4, 4, 12, 12, 14, 8};
    for (int k = 0; k <= 13; ++k) lengths.push_back(20 + 16 * k);
    lengths.push_back(kContKeyLen);
    return lengths;
}

int LayoutOfIndexes(const std::vector<int>& keyLengths) {
    for (int version : {kVersion, 0}) {
        std::vector<int> expected = IndexKeyLengths(version);
        // The last index of each layout is added when first needed.
        const size_t required = expected.size() - 1;
        if (keyLengths.size() < required || keyLengths.size() > expected.size()) continue;
        if (std::equal(keyLengths.begin(), keyLengths.end(), expected.begin())) return version;
    }
    return -1;
}

std::vector<int16_t> EngineIndexList(int version) {
    std::vector<int> lengths = IndexKeyLengths(version);
    std::vector<int16_t> idx{static_cast<int16_t>(lengths.size())};
    for (int len : lengths) idx.push_back(static_cast<int16_t>(len));
    return idx;
}

}  // namespace oxr
