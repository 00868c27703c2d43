// Raw block reads for the maintenance functions.
#include "recfile/engine/OxRawBlock.h"

#include <cerrno>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxScramble.h"

namespace ox {

// Fetches a block by its position and takes off the scramble only once every byte has arrived,
// since the loop accepts short reads: after 300 of 1024 bytes, the next read asks for 724 at off +
// 300. The range test beside it reads nothing and judges a position from numbers alone.
int ReadRawBlock(OxHandle* h, uint32_t pos, int len, std::vector<uint8_t>& buf) {
    buf.assign(static_cast<size_t>(len), 0);
    long long off = 0;
    RandomAccessFile* f = get_blk_fd(*h->io, pos, off);
    if (!f) return -1;
    int got = 0;
    while (got < len) {
        errno = 0;
        long long r = f->ReadAt(off + got, buf.data() + got, static_cast<size_t>(len - got));
        if (r <= 0) {
            if (r == 0) errno = EIO;  // the file ends inside the block
            return FailErrno(h);
        }
        got += static_cast<int>(r);
    }
    if (Scrambled(*h->io, pos, buf.data(), len)) ScrambleBlock(buf.data(), len, pos, h->hd.salt);
    return 0;
}

bool BlockInFile(uint32_t pos, int len, int hsize, uint32_t end) {
    // With hsize 512 and end 4096, position 511 fails and 512 passes; end itself is already
    // outside.
    if (pos < static_cast<uint32_t>(hsize) || pos >= end || pos >= kEndLimit) return false;
    FilePlace place = SplitPosition(pos);
    if (place.file > kMaxExtFiles) return false;
    return AdvanceEndPosition(pos, static_cast<uint32_t>(len)) <= end;
}

}  // namespace ox
