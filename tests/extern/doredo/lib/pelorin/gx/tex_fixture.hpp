// A GX interface test that writes into the emulated FIFO and reads back what the command
// decoder makes of it, with the interface's register record as GXInit leaves it.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "extern/doredo/lib/gx/fifo_fixture.hpp"
#include "pelorin/gx.h"

namespace gxtex_test {

// One field of a subcommand payload, written big-endian as the stream carries it.
struct Field {
  uint64_t value;
  int bytes;
};
inline Field u8f(uint64_t v) { return {v, 1}; }
inline Field u16f(uint64_t v) { return {v, 2}; }
inline Field u32f(uint64_t v) { return {v, 4}; }
inline Field u64f(uint64_t v) { return {v, 8}; }
inline Field ptrf(const void* p) { return {reinterpret_cast<uintptr_t>(p), 8}; }

// The decoder's line for subcommand `sub` with the given payload fields.
inline std::string sub_line(uint16_t sub, std::initializer_list<Field> fields) {
  std::string line = fmt::format("sub {:04x}", sub);
  for (const Field& f : fields) {
    for (int i = f.bytes - 1; i >= 0; --i) {
      line += fmt::format(" {:02x}", static_cast<unsigned>((f.value >> (8 * i)) & 0xFF));
    }
  }
  return line;
}

inline std::string bp_line(uint32_t word) { return fmt::format("bp {:08x}", word); }

class GXTexTest : public doredo::gx::fifo::testing::FifoTest {
 protected:
  void SetUp() override {
    FifoTest::SetUp();
    std::memcpy(&mSaved, &sGXData, sizeof sGXData);
    reset_gx_data();
  }
  void TearDown() override {
    FifoTest::TearDown();
    std::memcpy(&sGXData, &mSaved, sizeof sGXData);
  }

  // The register images with their addresses, as GXInit sets them before its defaults.
  static void reset_gx_data() {
    std::memset(&sGXData, 0, sizeof sGXData);
    sGXData.bpMask = 0x0F0000FF;
    for (uint32_t i = 0; i < 16; ++i) {
      sGXData.tevc[i] = (0xC0 + 2 * i) << 24;
      sGXData.teva[i] = (0xC1 + 2 * i) << 24;
      sGXData.texmapId[i] = 0xFF;
    }
    for (uint32_t i = 0; i < 8; ++i) {
      sGXData.tevKsel[i] = (0xF6 + i) << 24;
      sGXData.tref[i] = (0x28 + i) << 24;
      sGXData.suTs0[i] = (0x30 + 2 * i) << 24;
      sGXData.suTs1[i] = (0x31 + 2 * i) << 24;
    }
    sGXData.iref = 0x27000000;
    sGXData.IndTexScale0 = 0x25000000;
    sGXData.IndTexScale1 = 0x26000000;
  }

  // Everything decoded since the previous call.
  std::vector<std::string> decoded() {
    doredo::gx::fifo::drain();
    const std::vector<std::string> all = handler.log();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(mSeen), all.end());
    mSeen = all.size();
    return fresh;
  }

 private:
  __GXData_struct mSaved{};
  size_t mSeen = 0;
};

}  // namespace gxtex_test
