// Decoding of the command stream on the "Doredo FIFO processor" thread. The decoder
// owns the framing: it sizes every command, checks every read against the end of the
// data and hands complete commands to a CommandHandler, which keeps the emulated GX state
// and records the draws.
#pragma once

#include <cstdint>

#include "doredo/byte_reader.hpp"

namespace doredo::gx::fifo {

struct ProcessResult {
  uint32_t bytesProcessed = 0;
  bool drawDone = false;  // the decode stopped right behind a draw-done register load
};

class CommandHandler {
 public:
  virtual ~CommandHandler() = default;

  virtual void load_cp(uint8_t address, uint32_t value) = 0;
  // `count` big-endian words starting at XF address `address`.
  virtual void load_xf(uint16_t address, uint32_t count, const uint8_t* words) = 0;
  // `count` words (1 to 16) of vertex array `array` at element `index`.
  virtual void load_xf_indexed(uint8_t array, uint16_t index, uint16_t address, uint32_t count) = 0;
  virtual void invalidate_vertex_cache() = 0;
  virtual void load_bp(uint32_t value) = 0;
  // Bytes of one vertex of format `fmt` under the current vertex descriptor.
  virtual uint32_t vertex_size(uint8_t fmt) = 0;
  virtual void draw(uint8_t primitive, uint8_t fmt, uint16_t vtxCount, const uint8_t* vertices, uint32_t size) = 0;
  // `indices` are `indexCount` little-endian u16 values.
  virtual void draw_indexed(uint8_t fmt, uint16_t vtxCount, const uint8_t* indices, uint32_t indexCount,
                            const uint8_t* vertices, uint32_t size) = 0;
  // A port subcommand; `payload` covers exactly its payload bytes.
  virtual void subcommand(uint16_t sub, ByteReader& payload) = 0;
  // The readback captures read their own payload from the stream.
  virtual void capture(uint16_t sub, ByteReader& stream) = 0;
};

// Decodes with the installed handler until the end of the data or a draw-done load.
ProcessResult process(const uint8_t* data, uint32_t size);
ProcessResult process(const uint8_t* data, uint32_t size, CommandHandler& handler);

// Installs the handler the processor thread decodes into (nullptr: the built-in one) and
// returns the previous one. Only to be changed while the processor is idle.
CommandHandler* set_command_handler(CommandHandler* handler);

// The built-in handler.
CommandHandler& default_command_handler();

// Forgets the per-frame draw cache of the command processor.
void clear_draw_cache();

}  // namespace doredo::gx::fifo
