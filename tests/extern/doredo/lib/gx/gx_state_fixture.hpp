// Decodes small synthetic streams through the built-in command handler into a fresh GX
// state and a recording backend, and puts the start-up state back afterwards.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"
#include "recording_backend.hpp"

namespace doredo::gx::testing {

// A command stream built in big-endian order, as the GX interface writes it.
class Stream {
 public:
  Stream& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Stream& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
  Stream& u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
  Stream& u64(uint64_t v) { return u32(static_cast<uint32_t>(v >> 32)).u32(static_cast<uint32_t>(v)); }
  Stream& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
  Stream& ptr(const void* p) { return u64(reinterpret_cast<uintptr_t>(p)); }

  Stream& cp(uint8_t address, uint32_t value) { return u8(kCpLoadOpcode).u8(address).u32(value); }
  Stream& bp(uint32_t value) { return u8(kBpLoadOpcode).u32(value); }
  Stream& xf(uint16_t address, std::initializer_list<uint32_t> words) {
    u8(CP_CMD_LOAD_XF_REG).u32((static_cast<uint32_t>(words.size() - 1) << 16) | address);
    for (uint32_t w : words) {
      u32(w);
    }
    return *this;
  }
  Stream& xff(uint16_t address, std::initializer_list<float> words) {
    u8(CP_CMD_LOAD_XF_REG).u32((static_cast<uint32_t>(words.size() - 1) << 16) | address);
    for (float w : words) {
      f32(w);
    }
    return *this;
  }
  Stream& sub(uint16_t subcommand) { return u8(CP_CMD_DOREDO).u16(subcommand); }
  // A draw whose vertices are `vtxCount` copies of `vertex`.
  Stream& draw(uint8_t prim, uint8_t fmt, uint16_t vtxCount, const std::vector<uint8_t>& vertex) {
    u8(static_cast<uint8_t>(prim | fmt)).u16(vtxCount);
    for (uint32_t i = 0; i < vtxCount; ++i) {
      bytes.insert(bytes.end(), vertex.begin(), vertex.end());
    }
    return *this;
  }

  std::vector<uint8_t> bytes;
};

// Position only, xy u8 (2 bytes a vertex), in format 0.
inline Stream& position_xy_u8(Stream& s) { return s.cp(0x50, 1u << 9).cp(0x70, 0); }

class GXStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_gxState = GXState{};
    fifo::detail::reset_draw_path();
    mPrevious = set_draw_backend(&backend);
    mLogCallback = g_config.logCallback;
    sLines = &lines;
    g_config.logCallback = [](DoredoLogLevel level, const char*, const char* message, uint32_t length) {
      if (level >= LOG_FATAL) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(length), message);  // for death tests
      }
      sLines->emplace_back(message, length);
    };
  }

  void TearDown() override {
    g_config.logCallback = mLogCallback;
    set_draw_backend(mPrevious);
    fifo::detail::reset_draw_path();
    g_gxState = GXState{};
  }

  // Starts over within one test, for tables of cases.
  void fresh() {
    TearDown();
    backend = RecordingBackend{};
    lines.clear();
    SetUp();
  }

  fifo::ProcessResult run(const Stream& s) {
    return fifo::process(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()), fifo::default_command_handler());
  }

  // Decodes `s` and returns the dirty bits it left, starting from none.
  uint8_t dirty_after(const Stream& s) {
    g_gxState.dirty = 0;
    run(s);
    return g_gxState.dirty;
  }

  RecordingBackend backend;
  std::vector<std::string> lines;

 private:
  static inline std::vector<std::string>* sLines = nullptr;
  DrawBackend* mPrevious = nullptr;
  DoredoLogCallback mLogCallback = nullptr;
};

}  // namespace doredo::gx::testing
