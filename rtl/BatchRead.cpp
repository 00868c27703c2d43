// The batch read of blocks at several offsets through a thread's own submission ring.
#include "rtl/BatchRead.h"

#include <cerrno>
#include <cstring>

#if defined(__linux__) && __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>

namespace {

// Forks so far: a child made by fork shares its parent's rings, which it must not use. Each thread's
// ring notes the count it was made under and is made anew in a child.
std::atomic<unsigned> g_forks{0};
void NoteFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }
const bool g_forksNoted = pthread_atfork(nullptr, nullptr, &NoteFork) == 0;

// One thread's ring: the submission queue, its entries and the completion queue, mapped from the kernel.
class Ring {
public:
    Ring() { Make(); }
    ~Ring() { Close(); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    // In a child made by fork since the ring was made: the parent's ring is let go and a new one made.
    void FollowFork() {
        if (forks_ == g_forks.load(std::memory_order_relaxed)) return;
        Close();
        Make();
    }

    bool Usable() const { return fd_ >= 0; }

    int Read(int fd, const long long* offs, int n, char* out, size_t len);

private:
    void Make() {
        forks_ = g_forks.load(std::memory_order_relaxed);
        io_uring_params p{};
        const long fd = ::syscall(__NR_io_uring_setup, static_cast<unsigned>(BatchReadMost), &p);
        if (fd < 0) return;
        fd_ = static_cast<int>(fd);
        sqLen_ = p.sq_off.array + p.sq_entries * sizeof(unsigned);
        cqLen_ = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
        sqesLen_ = p.sq_entries * sizeof(io_uring_sqe);
        const bool single = (p.features & IORING_FEAT_SINGLE_MMAP) != 0;
        if (single) sqLen_ = cqLen_ = sqLen_ > cqLen_ ? sqLen_ : cqLen_;
        sq_ = Map(sqLen_, IORING_OFF_SQ_RING);
        cq_ = single ? sq_ : Map(cqLen_, IORING_OFF_CQ_RING);
        sqes_ = static_cast<io_uring_sqe*>(static_cast<void*>(Map(sqesLen_, IORING_OFF_SQES)));
        if (!sq_ || !cq_ || !sqes_ || p.sq_entries < static_cast<unsigned>(BatchReadMost) ||
            p.cq_entries < static_cast<unsigned>(BatchReadMost)) {
            Close();
            return;
        }
        sqTail_ = At<std::atomic<unsigned>>(sq_, p.sq_off.tail);
        sqMask_ = *At<unsigned>(sq_, p.sq_off.ring_mask);
        sqArray_ = At<unsigned>(sq_, p.sq_off.array);
        cqHead_ = At<std::atomic<unsigned>>(cq_, p.cq_off.head);
        cqTail_ = At<std::atomic<unsigned>>(cq_, p.cq_off.tail);
        cqMask_ = *At<unsigned>(cq_, p.cq_off.ring_mask);
        cqes_ = At<io_uring_cqe>(cq_, p.cq_off.cqes);
    }

    template <class T>
    static T* At(void* base, unsigned off) {
        return reinterpret_cast<T*>(static_cast<char*>(base) + off);
    }
    void* Map(size_t len, long long off) {
        void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, off);
        return m == MAP_FAILED ? nullptr : m;
    }
    int Reap(bool* whole, size_t len) {
        unsigned head = cqHead_->load(std::memory_order_relaxed);
        const unsigned tail = cqTail_->load(std::memory_order_acquire);
        int got = 0;
        for (; head != tail; ++head, ++got) {
            const io_uring_cqe& c = cqes_[head & cqMask_];
            if (c.user_data < static_cast<unsigned long long>(BatchReadMost))
                whole[c.user_data] = c.res == static_cast<int>(len);
        }
        cqHead_->store(head, std::memory_order_release);
        return got;
    }
    void Close() {
        if (sqes_) ::munmap(sqes_, sqesLen_);
        if (cq_ && cq_ != sq_) ::munmap(cq_, cqLen_);
        if (sq_) ::munmap(sq_, sqLen_);
        if (fd_ >= 0) ::close(fd_);
        sq_ = cq_ = nullptr;
        sqes_ = nullptr;
        fd_ = -1;
    }

    int fd_ = -1;
    unsigned forks_ = 0;  // g_forks when the ring was made
    void* sq_ = nullptr;
    void* cq_ = nullptr;
    io_uring_sqe* sqes_ = nullptr;
    size_t sqLen_ = 0, cqLen_ = 0, sqesLen_ = 0;
    std::atomic<unsigned>* sqTail_ = nullptr;
    unsigned sqMask_ = 0;
    unsigned* sqArray_ = nullptr;
    std::atomic<unsigned>* cqHead_ = nullptr;
    std::atomic<unsigned>* cqTail_ = nullptr;
    unsigned cqMask_ = 0;
    io_uring_cqe* cqes_ = nullptr;
};

int Ring::Read(int fd, const long long* offs, int n, char* out, size_t len) {
    unsigned tail = sqTail_->load(std::memory_order_relaxed);
    for (int k = 0; k < n; ++k, ++tail) {
        const unsigned slot = tail & sqMask_;
        io_uring_sqe& e = sqes_[slot];
        std::memset(&e, 0, sizeof e);
        e.opcode = IORING_OP_READ;
        e.fd = fd;
        e.addr = reinterpret_cast<unsigned long long>(out + static_cast<size_t>(k) * len);
        e.len = static_cast<unsigned>(len);
        e.off = static_cast<unsigned long long>(offs[k]);
        e.user_data = static_cast<unsigned long long>(k);
        sqArray_[slot] = slot;
    }
    sqTail_->store(tail, std::memory_order_release);
    // Every completion is waited for: the kernel writes into out until its block's entry is in.
    bool whole[BatchReadMost] = {};
    int submitted = 0, done = 0;
    bool stopped = false;  // a submission failed: only what is in flight is waited for
    while (done < n) {
        const unsigned toSubmit = static_cast<unsigned>(n - submitted);
        const long r = ::syscall(__NR_io_uring_enter, fd_, toSubmit, static_cast<unsigned>(n - done),
                                 IORING_ENTER_GETEVENTS, nullptr, 0);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EBUSY) {
                done += Reap(whole, len);
                continue;
            }
            // The ring is given up. Blocks already submitted are waited for first: until they are in,
            // the kernel may still write into out. Should even the wait fail, the ring is left open
            // (closing it would not stop those writes) and never used again.
            if (submitted > done && !stopped) {
                stopped = true;
                n = submitted;
                continue;
            }
            if (submitted == done) Close();
            else fd_ = -1;
            return -1;
        }
        submitted += static_cast<int>(r);
        done += Reap(whole, len);
    }
    // Entries a failed submission left in the queue would go with the next batch: the ring ends here.
    if (stopped) Close();
    int read = 0;
    while (read < n && whole[read]) ++read;
    return read;
}

}  // namespace

int BatchRead(int fd, const long long* offs, int n, void* out, size_t len) {
    if (n <= 0) return 0;
    if (n > BatchReadMost) n = BatchReadMost;
    thread_local Ring ring;
    ring.FollowFork();
    if (!ring.Usable()) return -1;
    return ring.Read(fd, offs, n, static_cast<char*>(out), len);
}

#else

int BatchRead(int, const long long*, int, void*, size_t) { return -1; }

#endif
