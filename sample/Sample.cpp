// The whole bundled sample, made in the order the tree needs: the tables first, then the tree over them.
#include "sample/Sample.h"

#include <cstdio>
#include <vector>

#include "rtl/Files.h"
#include "sample/SampleTables.h"
#include "sample/SampleTree.h"

bool MakeSample(const AnsiString& tablesDir, const AnsiString& outDir) {
    const std::vector<AnsiString> files = FindEntries(tablesDir, "*.csv", false);
    if (files.empty()) {
        std::fprintf(stderr, "make_sample: no table files\n");
        return false;
    }
    for (const AnsiString& f : files)
        if (!MakeSampleTable(tablesDir + "/" + f, outDir)) return false;
    return MakeSampleTree(outDir, "talvenor-sample");
}
