// Register loads and port commands as the GX interface writes them into the command
// stream (or into the display list being recorded), and what the interface's sources share
// besides: the module they log under and the views of the objects the game holds.
#pragma once

#include <bit>
#include <cstdint>

#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/log.hpp"
#include "pelorin/gx_data.h"
#include "pelorin/gx_struct.h"

namespace doredo::gx::api {

namespace fifo = doredo::gx::fifo;

inline constexpr doredo::Module Log{"doredo::gx"};

// The game's opaque texture and palette objects hold the interface's own records.
inline GXTexObj_* view(GXTexObj* obj) { return reinterpret_cast<GXTexObj_*>(obj); }
inline const GXTexObj_* view(const GXTexObj* obj) { return reinterpret_cast<const GXTexObj_*>(obj); }
inline GXTlutObj_* view(GXTlutObj* obj) { return reinterpret_cast<GXTlutObj_*>(obj); }
inline const GXTlutObj_* view(const GXTlutObj* obj) { return reinterpret_cast<const GXTlutObj_*>(obj); }

// Each load goes into the stream as one piece where it has room; into a display list
// (or a stream that must grow) its parts go one by one, as the console writes them.
inline void write_bp(uint32_t word) {
  if (fifo::write_in_place(uint8_t(kBpLoadOpcode), word)) return;
  fifo::write_u8(kBpLoadOpcode);
  fifo::write_u32(word);
}

// A BP load that also notes for the next draw begin that the BP side was touched.
inline void send_bp(uint32_t word) {
  write_bp(word);
  sGXData.bpSent = 1;
}

inline void write_cp(uint8_t address, uint32_t value) {
  if (fifo::write_in_place(uint8_t(kCpLoadOpcode), address, value)) return;
  fifo::write_u8(kCpLoadOpcode);
  fifo::write_u8(address);
  fifo::write_u32(value);
}

// The header of an XF load of `count` words starting at `address`.
inline void write_xf_header(uint16_t address, uint32_t count) {
  if (fifo::write_in_place(uint8_t(CP_CMD_LOAD_XF_REG), ((count - 1) << 16) | address)) return;
  fifo::write_u8(CP_CMD_LOAD_XF_REG);
  fifo::write_u32(((count - 1) << 16) | address);
}

inline void write_xf(uint16_t address, uint32_t value) {
  if (fifo::write_in_place(uint8_t(CP_CMD_LOAD_XF_REG), uint32_t(address), value)) return;
  write_xf_header(address, 1);
  fifo::write_u32(value);
}

inline void write_xf_f32(float value) { fifo::write_f32(value); }

inline void write_sub(uint16_t sub) {
  fifo::write_u8(CP_CMD_DOREDO);
  fifo::write_u16(sub);
}

// Replaces `width` bits at `shift` of `word` with `value`.
inline uint32_t set_field(uint32_t word, uint32_t shift, uint32_t width, uint32_t value) {
  const uint32_t mask = ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1u)) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

inline uint32_t get_field(uint32_t word, uint32_t shift, uint32_t width) {
  return (word >> shift) & ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1u));
}

}  // namespace doredo::gx::api
