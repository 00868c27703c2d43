// The per-file block cache: a hash of positions over a list in order of use.
#include "recfile/engine/OxBlockCache.h"

#include <cstring>

namespace ox {

size_t BlockCacheBytes = 4u << 20;

bool OxBlockCache::SameView(const uint8_t* img, int len) const {
    return !view_.empty() && static_cast<int>(view_.size()) == len && std::memcmp(view_.data(), img, len) == 0;
}

void OxBlockCache::NewView(const uint8_t* img, int len, bool settled) {
    Clear();
    view_.assign(img, img + len);
    settled_ = settled;
}

void OxBlockCache::OwnView(const uint8_t* img, int len) {
    view_.assign(img, img + len);
    settled_ = true;
}

void OxBlockCache::Clear() {
    ++viewNumber_;
    view_.clear();
    settled_ = false;
    map_.clear();
    head_ = tail_ = nullptr;
    bytes_ = 0;
}

const uint8_t* OxBlockCache::Find(uint32_t pos, int len) {
    auto it = map_.find(pos);
    if (it == map_.end()) return nullptr;
    Entry* e = it->second.get();
    if (static_cast<int>(e->data.size()) != len) return nullptr;
    if (e != head_) {
        Unlink(e);
        PushFront(e);
    }
    return e->data.data();
}

void OxBlockCache::Read(uint32_t pos, const uint8_t* buf, int len) {
    if (settled_ && !view_.empty()) Store(pos, buf, len);
}

void OxBlockCache::Written(uint32_t pos, const uint8_t* buf, int len, bool ok) {
    if (pos == 0) {
        if (ok) OwnView(buf, len);
        else Clear();
        return;
    }
    auto it = map_.find(pos);
    if (ok && it != map_.end() && static_cast<int>(it->second->data.size()) == len) {
        std::memcpy(it->second->data.data(), buf, len);
        return;
    }
    if (it != map_.end()) Drop(pos);
    // A whole block this handle wrote is the file's: it may enter like a block read.
    if (ok) Read(pos, buf, len);
}

void OxBlockCache::Drop(uint32_t pos) {
    auto it = map_.find(pos);
    if (it == map_.end()) return;
    Unlink(it->second.get());
    bytes_ -= it->second->data.size();
    map_.erase(it);
}

void OxBlockCache::Store(uint32_t pos, const uint8_t* buf, int len) {
    if (len <= 0 || static_cast<size_t>(len) > BlockCacheBytes) return;
    auto it = map_.find(pos);
    if (it != map_.end()) {
        Entry* e = it->second.get();
        bytes_ -= e->data.size();
        e->data.assign(buf, buf + len);
        bytes_ += e->data.size();
        Unlink(e);
        PushFront(e);
    } else {
        // A full cache gives its least recently used entry (and that entry's buffer) to the new block.
        std::unique_ptr<Entry> e;
        if (tail_ && bytes_ + static_cast<size_t>(len) > BlockCacheBytes) {
            auto last = map_.find(tail_->pos);
            e = std::move(last->second);
            map_.erase(last);
            Unlink(e.get());
            bytes_ -= e->data.size();
        } else {
            e = std::make_unique<Entry>();
        }
        e->pos = pos;
        e->data.assign(buf, buf + len);
        bytes_ += e->data.size();
        PushFront(e.get());
        map_.emplace(pos, std::move(e));
    }
    Evict();
}

void OxBlockCache::Unlink(Entry* e) {
    if (e->prev) e->prev->next = e->next;
    else head_ = e->next;
    if (e->next) e->next->prev = e->prev;
    else tail_ = e->prev;
    e->prev = e->next = nullptr;
}

void OxBlockCache::PushFront(Entry* e) {
    e->prev = nullptr;
    e->next = head_;
    if (head_) head_->prev = e;
    head_ = e;
    if (!tail_) tail_ = e;
}

void OxBlockCache::Evict() {
    while (bytes_ > BlockCacheBytes && tail_ && tail_ != head_) Drop(tail_->pos);
}

}  // namespace ox
