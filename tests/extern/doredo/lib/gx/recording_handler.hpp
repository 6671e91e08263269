// A command handler that writes what the decoder hands it as text lines, for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "doredo/gx/command_processor.hpp"

namespace doredo::gx::fifo::testing {

// Every callback ends in add, which appends one line, so the log shows the calls in the order they
// arrived and a test can compare it as plain text.
class RecordingHandler : public CommandHandler {
 public:
  // Reported for every vertex format alike; a test sets it to fit the vertex data it sends.
  uint32_t vertexSize = 4;

  void load_cp(uint8_t address, uint32_t value) override { add(fmt::format("cp {:02x} {:08x}", address, value)); }
  void load_xf(uint16_t address, uint32_t count, const uint8_t* words) override {
    std::string line = fmt::format("xf {:04x} {}", address, count);
    // A space goes before every fourth byte, so each word prints as one group: a single word of
    // value 2 at 0x1009 gives "xf 1009 1 00000002".
    for (uint32_t i = 0; i < count * 4; ++i) {
      line += fmt::format("{}{:02x}", i % 4 == 0 ? " " : "", words[i]);
    }
    add(line);
  }
  void load_xf_indexed(uint8_t array, uint16_t index, uint16_t address, uint32_t count) override {
    add(fmt::format("indx {} {} {:03x} {}", array, index, address, count));
  }
  void invalidate_vertex_cache() override { add("inval"); }
  void load_bp(uint32_t value) override { add(fmt::format("bp {:08x}", value)); }
  uint32_t vertex_size(uint8_t) override { return vertexSize; }
  void draw(uint8_t primitive, uint8_t fmt, uint16_t vtxCount, const uint8_t* vertices, uint32_t size) override {
    add(fmt::format("draw {:02x} {} {}{}", primitive, fmt, vtxCount, hex(vertices, size)));
  }
  void draw_indexed(uint8_t fmt, uint16_t vtxCount, const uint8_t* indices, uint32_t indexCount,
                    const uint8_t* vertices, uint32_t size) override {
    add(fmt::format("indexed {} {} {}{} |{}", fmt, vtxCount, indexCount, hex(indices, indexCount * 2),
                    hex(vertices, size)));
  }
  void subcommand(uint16_t sub, ByteReader& payload) override {
    add(fmt::format("sub {:04x}{}", sub, hex(payload.read_bytes(payload.size()), payload.size())));
  }
  void capture(uint16_t sub, ByteReader& stream) override {
    // A stand-in payload: one byte of length, then that many bytes.
    const uint8_t n = stream.read_u8();
    add(fmt::format("capture {:04x}{}", sub, hex(stream.read_bytes(n), n)));
  }

  void add(std::string line) {
    std::lock_guard lock(mMutex);
    mLog.push_back(std::move(line));
  }
  // Returns a copy made under the lock, so the caller can walk it while another thread keeps
  // adding lines.
  std::vector<std::string> log() {
    std::lock_guard lock(mMutex);
    return mLog;
  }

 private:
  // The space leads each byte, so an empty buffer adds nothing and leaves no trailing blank on the
  // line.
  static std::string hex(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      text += fmt::format(" {:02x}", data[i]);
    }
    return text;
  }

  std::mutex mMutex;
  std::vector<std::string> mLog;
};

}  // namespace doredo::gx::fifo::testing
