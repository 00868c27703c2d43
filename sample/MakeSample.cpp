// make_sample: builds the bundled sample from its text files: the record files of the tables in the tables
// folder and the folder tree file "talvenor-sample.fld" over them, anew each time, so the sample always
// follows the text files and the definitions' own format.
//
//   make_sample <tables folder> <output folder>
#include <cstdio>

#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "sample/Sample.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample <tables folder> <output folder>\n");
        return 2;
    }
    const AnsiString tables = Utf8ToCp932(argv[1]);
    const AnsiString out = Utf8ToCp932(argv[2]);
    if (!DirectoryExists(out) && !CreateDir(out)) {
        std::fprintf(stderr, "make_sample: the output folder cannot be made\n");
        return 1;
    }
    return MakeSample(tables, out) ? 0 : 1;
}
