// Bytes placed flush against a no-access page, so that a read or write one byte past
// their end faults at once instead of passing unnoticed (these tests run without
// sanitizers: the program maps console memory where their shadow would lie). They lie
// below 2 GB, so that code keeping 32-bit console addresses can take them.
#pragma once

#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace fsys_test {

class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size) : size_(size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    span_ = (size + page - 1) / page * page + page;
    void* base = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    base_ = base == MAP_FAILED ? nullptr : static_cast<uint8_t*>(base);
    if (base_ != nullptr) mprotect(base_ + span_ - page, page, PROT_NONE);
  }
  GuardedBytes(const uint8_t* data, size_t size) : GuardedBytes(size) {
    if (size != 0) memcpy(this->data(), data, size);
  }
  explicit GuardedBytes(const std::vector<uint8_t>& v) : GuardedBytes(v.data(), v.size()) {}
  ~GuardedBytes() {
    if (base_ != nullptr) munmap(base_, span_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  bool ok() const { return base_ != nullptr; }
  // The first byte: the last one sits just below the guard page.
  uint8_t* data() const { return base_ + (span_ - size_t(sysconf(_SC_PAGESIZE))) - size_; }
  size_t size() const { return size_; }

 private:
  uint8_t* base_ = nullptr;
  size_t size_ = 0;
  size_t span_ = 0;
};

}  // namespace fsys_test
