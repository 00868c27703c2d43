// The index of a zip package's parts by name, and the reading of a part found through it.
#include "io/PackageIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// minizip's file functions over the package file: the opaque value is the open file, each stream a cursor
// with blocks of the file in hand. minizip goes back and forth between the directory at the end of the
// file and the parts before it, so a few blocks are kept, the one used longest ago read anew. Reads
// within a block cost no system call; one larger than a block goes straight into the caller's buffer.
constexpr size_t kBlock = 16 << 10;
constexpr int kBlocks = 4;
struct Block {
    unsigned long long at = 0;
    size_t length = 0;
    unsigned long long used = 0;  // when it was last read from
    unsigned char bytes[kBlock];
};
struct Cursor {
    const CPackageFile::Source* source;
    unsigned long long pos = 0;
    unsigned long long clock = 0;
    bool failed = false;
    Block blocks[kBlocks];
};

voidpf ZCALLBACK OpenSource(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    auto* c = new Cursor;
    c->source = static_cast<const CPackageFile::Source*>(opaque);
    return c;
}
// Reads up to n bytes at the file's offset at into out; the count read, -1 on a failure.
long long ReadAt(int fd, unsigned long long at, void* out, size_t n) {
    size_t have = 0;
    while (have < n) {
        const ssize_t got = ::pread(fd, static_cast<unsigned char*>(out) + have, n - have, static_cast<off_t>(at + have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    return static_cast<long long>(have);
}
uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* buf, uLong size) {
    auto* c = static_cast<Cursor*>(stream);
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < size) {
        Block* hit = nullptr;
        Block* oldest = &c->blocks[0];
        for (Block& b : c->blocks) {
            if (c->pos >= b.at && c->pos < b.at + b.length) hit = &b;
            if (b.used < oldest->used) oldest = &b;
        }
        if (hit) {
            const size_t off = static_cast<size_t>(c->pos - hit->at);
            const size_t n = std::min<size_t>(size - done, hit->length - off);
            std::memcpy(out + done, hit->bytes + off, n);
            hit->used = ++c->clock;
            done += n;
            c->pos += n;
            continue;
        }
        ++c->source->reads;
        if (size - done >= kBlock) {
            const long long got = ReadAt(c->source->fd, c->pos, out + done, size - done);
            if (got < 0) c->failed = true;
            if (got > 0) done += static_cast<size_t>(got), c->pos += static_cast<unsigned long long>(got);
            break;
        }
        const long long got = ReadAt(c->source->fd, c->pos, oldest->bytes, kBlock);
        if (got < 0) c->failed = true;
        if (got <= 0) break;
        oldest->at = c->pos;
        oldest->length = static_cast<size_t>(got);
    }
    return static_cast<uLong>(done);
}
uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream) { return static_cast<Cursor*>(stream)->pos; }
long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* c = static_cast<Cursor*>(stream);
    const unsigned long long size = c->source->size;
    unsigned long long base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = c->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    if (base > size || offset > size - base) return -1;
    c->pos = base + offset;
    return 0;
}
int ZCALLBACK CloseSource(voidpf, voidpf stream) {
    delete static_cast<Cursor*>(stream);
    return 0;
}
int ZCALLBACK ErrorSource(voidpf, voidpf stream) { return static_cast<Cursor*>(stream)->failed ? -1 : 0; }
}  // namespace

CPackageFile::CPackageFile(const std::string& path) {
    // Without waiting on a FIFO (its open would block until a writer came); only a regular file is read.
    source_.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source_.fd < 0) return;
    struct stat st;
    if (::fstat(source_.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int status = ::fcntl(source_.fd, F_GETFL);
    if (status >= 0) ::fcntl(source_.fd, F_SETFL, status & ~O_NONBLOCK);
    source_.size = static_cast<unsigned long long>(st.st_size);
    zlib_filefunc64_def functions = {OpenSource, ReadSource, WriteSource, TellSource,
                                     SeekSource, CloseSource, ErrorSource, &source_};
    zip_ = unzOpen2_64(path.c_str(), &functions);
}

CPackageFile::~CPackageFile() {
    if (zip_) unzClose(zip_);
    if (source_.fd >= 0) ::close(source_.fd);
}

bool CurrentPartInfo(void* zip, unz_file_info64& info, std::string& name) {
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // Room for the terminator that minizip writes only when the name is shorter than the buffer.
    std::string buffer(static_cast<size_t>(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    buffer.resize(static_cast<size_t>(info.size_filename));
    name.swap(buffer);
    return true;
}

bool CPackageIndex::Build(void* zip) {
    names_.clear();
    positions_.clear();
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        std::string name;
        unz64_file_pos position;
        if (rc != UNZ_OK || !CurrentPartInfo(zip, info, name) || unzGetFilePos64(zip, &position) != UNZ_OK) return false;
        positions_.emplace(name, position);
        names_.push_back(std::move(name));
    }
    return true;
}

bool CPackageIndex::Locate(void* zip, const std::string& name) const {
    const auto found = positions_.find(name);
    if (found == positions_.end()) return false;
    unz64_file_pos position = found->second;
    return unzGoToFilePos64(zip, &position) == UNZ_OK;
}

bool ReadPackagePart(void* zip, const CPackageIndex& index, const std::string& name, std::string& out) {
    out.clear();
    if (!index.Locate(zip, name)) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(static_cast<size_t>(info.uncompressed_size));
    size_t have = 0;
    bool ok = true;
    while (have < out.size()) {
        const int got =
            unzReadCurrentFile(zip, out.data() + have, static_cast<unsigned>(std::min<size_t>(out.size() - have, 1u << 20)));
        if (got <= 0) {
            ok = false;
            break;
        }
        have += static_cast<size_t>(got);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // a CRC that does not match
    return ok;
}
