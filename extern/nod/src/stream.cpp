/*
 * Wraps a caller's callbacks as a bounds-checked stream and serves disc ranges unit by unit
 * through a small least-recently-used cache. UnitContainer::read asks locate() for the unit at an
 * offset, then zero-fills, copies from the cache or calls decode(). Stream and cache each lock
 * their own mutex, and no cache lock is held while decoding, so two threads may decode the same
 * unit at once; put() then keeps the block that arrived first.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"

namespace nod {

void fail(NodResult code, std::string message) { throw Error(code, std::move(message)); }

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

void Stream::read(uint64_t off, void* buf, size_t len) {
  if (!range_inside(off, len, size_))
    fail(NOD_RESULT_ERR_IO, "read of " + hex(len) + " bytes at " + hex(off) + " runs past the end of the image file (" +
                                hex(size_) + " bytes)");
  // Held for the whole loop, so the pieces of one read are not interleaved with another thread's
  // calls on this stream.
  std::lock_guard<std::mutex> lock(mutex_);
  uint8_t* p = static_cast<uint8_t*>(buf);
  while (len > 0) {
    // A short read is fine and the loop asks for the rest; 0 bytes, or more than were asked for,
    // is an error.
    int64_t got = read_some(off, p, len);
    if (got < 0) fail(NOD_RESULT_ERR_IO, "reading the image file at " + hex(off) + " failed");
    if (got == 0 || uint64_t(got) > len) fail(NOD_RESULT_ERR_IO, "the image file ended early at " + hex(off));
    p += got;
    off += uint64_t(got);
    len -= size_t(got);
  }
}

namespace {

class CallbackStream final : public Stream {
 public:
  // If this constructor throws, the destructor does not run and s.close is not called from here;
  // make_callback_stream covers that case.
  explicit CallbackStream(const NodDiscStream& s) : s_(s) {
    if (!s_.read_at || !s_.stream_len)
      fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "the image stream lacks its read_at or stream_len function");
    int64_t len = s_.stream_len(s_.user_data);
    if (len < 0) fail(NOD_RESULT_ERR_IO, "the image stream's length is unknown");
    size_ = uint64_t(len);
  }
  ~CallbackStream() override {
    if (s_.close) s_.close(s_.user_data);
  }

 protected:
  int64_t read_some(uint64_t off, void* buf, size_t len) override { return s_.read_at(s_.user_data, off, buf, len); }

 private:
  NodDiscStream s_;
};

}  // namespace

std::unique_ptr<Stream> make_callback_stream(const NodDiscStream& s) {
  struct Closer {  // closes the caller's stream if the constructor fails
    const NodDiscStream* s;
    ~Closer() {
      if (s && s->close) s->close(s->user_data);
    }
  } closer{&s};
  auto stream = std::make_unique<CallbackStream>(s);
  // From here the stream object closes the callbacks; leaving closer armed would close them twice.
  closer.s = nullptr;
  return stream;
}

// Returns null on a miss. The shared pointer keeps the block alive for the caller even if put()
// evicts it meanwhile.
std::shared_ptr<const Block> BlockCache::get(uint64_t key) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& e : entries_) {
    if (e.key == key) {
      e.used = ++clock_;
      return e.block;
    }
  }
  return nullptr;
}

void BlockCache::put(uint64_t key, std::shared_ptr<const Block> block) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& e : entries_) {
    if (e.key == key) {  // another thread decoded it meanwhile
      e.used = ++clock_;
      return;
    }
  }
  if (entries_.size() < capacity_) {
    entries_.push_back({key, ++clock_, std::move(block)});
    return;
  }
  // The cache is full: the entry with the smallest clock value is the one unused for longest.
  auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                 [](const Entry& a, const Entry& b) { return a.used < b.used; });
  *oldest = {key, ++clock_, std::move(block)};
}

size_t cache_capacity_for(uint64_t block_size) {
  const uint64_t budget = 32ull << 20;
  if (block_size == 0) return 1;
  // 2 MiB blocks give 16 entries, 128 KiB blocks give 256 cut to 32, and a 256 MiB block gives 0
  // raised to 1.
  return size_t(std::clamp<uint64_t>(budget / block_size, 1, 32));
}

void UnitContainer::read(uint64_t off, uint8_t* out, size_t len) {
  while (len > 0) {
    Unit u = locate(off);
    uint64_t in_unit = off - u.start;
    // Stops at the unit's end: for a unit at 0x20000 of size 0x20000, a read of 0x2000 bytes at
    // 0x3F000 takes 0x1000 here and the rest from the next unit.
    size_t take = size_t(std::min<uint64_t>(len, u.size - in_unit));
    if (u.zero) {
      std::memset(out, 0, take);
    } else if (auto cached = cache_->get(u.key)) {
      std::memcpy(out, cached->data.get() + in_unit, take);
    } else if (in_unit == 0 && take == u.size) {
      // Wholly wanted: decode straight into the caller's buffer. The unit lies inside
      // this one request, so keeping it would mostly push out blocks that neighbouring
      // reads share.
      decode(u, out);
    } else {
      auto block = std::make_shared<Block>(size_t(u.size));
      decode(u, block->data.get());
      std::memcpy(out, block->data.get() + in_unit, take);
      cache_->put(u.key, std::move(block));
    }
    out += take;
    off += take;
    len -= take;
  }
}

}  // namespace nod
