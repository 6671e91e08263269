// Shared set-up of the engine tests of the script machine, input, messages and sound: a
// fresh engine heap in low memory (so every address fits a console field), the log with
// a buffer, and helpers to build big-endian data.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "pc_lowmem.h"

namespace kxtest {

inline uint32_t addr32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Big-endian byte writer.
struct Bytes {
  std::vector<uint8_t> data;

  size_t size() const { return data.size(); }
  Bytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  Bytes& f32(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    return u32(v);
  }
  void put32(size_t at, uint32_t v) {
    data[at] = uint8_t(v >> 24);
    data[at + 1] = uint8_t(v >> 16);
    data[at + 2] = uint8_t(v >> 8);
    data[at + 3] = uint8_t(v);
  }
  // A copy in low memory; freed with the fixture's heap area.
  uint8_t* place() const {
    auto* p = static_cast<uint8_t*>(pc_lowmem_alloc(data.size() + 32));
    memcpy(p, data.data(), data.size());
    return p;
  }
  // A copy in a block of the engine heap, whose length readers of disc data can ask the
  // heap for; null when the heap is full.
  uint8_t* in_heap() const {
    const uint16_t handle = KXmemAlloc(uint32_t(data.size() + 31) & ~31u, 32);
    auto* p = handle != 0 ? static_cast<uint8_t*>(KXmemLock(handle)) : nullptr;
    if (p != nullptr) memcpy(p, data.data(), data.size());
    return p;
  }
};

// Log lines stored since the fixture started.
inline std::vector<std::string> log_lines() {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < KXlogGetLineCount(); ++i) {
    if (const char* line = KXlogGetLine(i)) lines.emplace_back(line);
  }
  return lines;
}

inline bool logged(const std::string& part) {
  for (const std::string& line : log_lines()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

class EngineHeap : public ::testing::Test {
 protected:
  static constexpr size_t kHeapBytes = 4u << 20;

  void SetUp() override {
    // One area for the whole run: a released area could be mapped again by the C library
    // for its own buffers while the next test's heap still expects it.
    static uint8_t* const area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeapBytes));
    area_ = area;
    ASSERT_NE(area_, nullptr);
    memset(area_, 0, kHeapBytes);
    KXlogInit(0, 0);  // no line may land in a buffer of an earlier heap
    KXmemInit(0, area_, area_ + kHeapBytes);
    ASSERT_EQ(KXlogInit(65536, 0), 1u);
  }
  void TearDown() override { KXlogInit(0, 0); }

  uint8_t* area_ = nullptr;
};

}  // namespace kxtest
