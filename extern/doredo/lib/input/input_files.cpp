// Little-endian fields and records of the input files.
#include "input_files.hpp"

#include "doredo/config.h"
#include "doredo/io.hpp"

namespace doredo::input::files {
namespace {

// Byte 0 is the low byte whatever the machine's own byte order: bytes 34 12 (hex) give 0x1234.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or more
  // would not fit after the shift by 24.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  // Lowest byte first, the mirror of get32: 0x01020304 is stored as 04 03 02 01 (hex).
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// Callers must test the result for an empty path before opening it. The name should be a bare file
// name, since an absolute one would replace the user folder in the path's `/` operator.
std::filesystem::path user_file(std::string_view name) {
  if (g_config.userPath == nullptr) return {};
  return io::fs_path_from_string(g_config.userPath) / io::fs_path_from_string(name);
}

bool read_u8(SDL_IOStream* stream, uint8_t& value) { return io::read_exact(stream, &value, 1); }

bool read_u16(SDL_IOStream* stream, uint16_t& value) {
  uint8_t b[2];
  // On a short read the caller's value stays as it was; the wider reads below keep the same rule
  // by filling a local buffer first.
  if (!io::read_exact(stream, b, 2)) return false;
  value = get16(b);
  return true;
}

bool read_u32(SDL_IOStream* stream, uint32_t& value) {
  uint8_t b[4];
  if (!io::read_exact(stream, b, 4)) return false;
  value = get32(b);
  return true;
}

bool write_u8(SDL_IOStream* stream, uint8_t value) { return io::write_exact(stream, &value, 1); }

bool write_u16(SDL_IOStream* stream, uint16_t value) {
  uint8_t b[2];
  put16(b, value);
  return io::write_exact(stream, b, 2);
}

bool write_u32(SDL_IOStream* stream, uint32_t value) {
  uint8_t b[4];
  put32(b, value);
  return io::write_exact(stream, b, 4);
}

bool seek_to_32(SDL_IOStream* stream) {
  const Sint64 at = SDL_TellIO(stream);
  if (at < 0) return false;
  // Adding 31 and clearing the low five bits rounds up: 37 becomes 68 and then 64, while 64
  // becomes 95 and then 64 again, so an aligned position does not move.
  const Sint64 aligned = (at + 31) & ~Sint64{31};
  return SDL_SeekIO(stream, aligned, SDL_IO_SEEK_SET) == aligned;
}

bool read_dead_zones(SDL_IOStream* stream, PADDeadZones& out) {
  uint8_t b[kDeadZonesBytes];
  if (!io::read_exact(stream, b, sizeof b)) return false;
  // Any non-zero byte counts as true. Copying a raw byte such as 2 straight into a bool would not
  // give a valid value.
  out.emulateTriggers = b[0] != 0;
  out.useDeadzones = b[1] != 0;
  out.stickDeadZone = get16(b + 2);
  out.substickDeadZone = get16(b + 4);
  out.leftTriggerActivationZone = get16(b + 6);
  out.rightTriggerActivationZone = get16(b + 8);
  return true;
}

bool read_buttons(SDL_IOStream* stream, PADButtonMapping (&out)[12]) {
  uint8_t b[kButtonsBytes];
  if (!io::read_exact(stream, b, sizeof b)) return false;
  // Records are 8 bytes apart: button at 0, console bit at 4, and bytes 6 and 7 ignored and set to
  // zero in memory. Values are not range-checked here, so whoever uses them must do it.
  for (int i = 0; i < 12; ++i) out[i] = PADButtonMapping{get32(b + 8 * i), get16(b + 8 * i + 4), {}};
  return true;
}

bool read_axes(SDL_IOStream* stream, PADAxisMapping (&out)[10]) {
  uint8_t b[kAxesBytes];
  if (!io::read_exact(stream, b, sizeof b)) return false;
  for (int i = 0; i < 10; ++i) {
    const uint8_t* p = b + 16 * i;
    // Records are 16 bytes apart, with the last two bytes unused. The casts turn a stored FFFFFFFF
    // (hex) back into -1, the mark for no axis or no button.
    out[i] = PADAxisMapping{{int32_t(get32(p)), int32_t(get32(p + 4))}, int32_t(get32(p + 8)), get16(p + 12), {}};
  }
  return true;
}

bool read_key_buttons(SDL_IOStream* stream, PADKeyButtonBinding (&out)[12]) {
  uint8_t b[kKeyButtonsBytes];
  if (!io::read_exact(stream, b, sizeof b)) return false;
  for (int i = 0; i < 12; ++i) out[i] = PADKeyButtonBinding{int32_t(get32(b + 8 * i)), get16(b + 8 * i + 4), {}};
  return true;
}

bool read_key_axes(SDL_IOStream* stream, PADKeyAxisBinding (&out)[10]) {
  uint8_t b[kKeyAxesBytes];
  if (!io::read_exact(stream, b, sizeof b)) return false;
  for (int i = 0; i < 10; ++i) {
    // This record has no padding: bytes 6 and 7 hold the signed influence, which goes through
    // uint16_t to keep its bits.
    out[i] = PADKeyAxisBinding{int32_t(get32(b + 8 * i)), get16(b + 8 * i + 4), int16_t(get16(b + 8 * i + 6))};
  }
  return true;
}

bool write_dead_zones(SDL_IOStream* stream, const PADDeadZones& in) {
  // All ten bytes are assigned below, so this buffer needs no zeroing, unlike those of the records
  // with padding.
  uint8_t b[kDeadZonesBytes];
  b[0] = in.emulateTriggers ? 1 : 0;
  b[1] = in.useDeadzones ? 1 : 0;
  put16(b + 2, in.stickDeadZone);
  put16(b + 4, in.substickDeadZone);
  put16(b + 6, in.leftTriggerActivationZone);
  put16(b + 8, in.rightTriggerActivationZone);
  return io::write_exact(stream, b, sizeof b);
}

bool write_buttons(SDL_IOStream* stream, const PADButtonMapping (&in)[12]) {
  // Zeroed so that the padding bytes 6 and 7 of each record, which the loop skips, reach the file
  // as 0.
  uint8_t b[kButtonsBytes]{};
  for (int i = 0; i < 12; ++i) {
    put32(b + 8 * i, in[i].nativeButton);
    put16(b + 8 * i + 4, in[i].padButton);
  }
  return io::write_exact(stream, b, sizeof b);
}

bool write_axes(SDL_IOStream* stream, const PADAxisMapping (&in)[10]) {
  uint8_t b[kAxesBytes]{};
  for (int i = 0; i < 10; ++i) {
    uint8_t* p = b + 16 * i;
    // Signed fields are written as their two's complement bits, so -1 becomes FFFFFFFF (hex) and
    // read_axes gets it back.
    put32(p, uint32_t(in[i].nativeAxis.nativeAxis));
    put32(p + 4, uint32_t(in[i].nativeAxis.sign));
    put32(p + 8, uint32_t(in[i].nativeButton));
    put16(p + 12, in[i].padAxis);
  }
  return io::write_exact(stream, b, sizeof b);
}

bool write_key_buttons(SDL_IOStream* stream, const PADKeyButtonBinding (&in)[12]) {
  uint8_t b[kKeyButtonsBytes]{};
  for (int i = 0; i < 12; ++i) {
    // Mouse buttons are negative codes: -2 is stored as the bytes FE FF FF FF (hex).
    put32(b + 8 * i, uint32_t(in[i].scancode));
    put16(b + 8 * i + 4, in[i].padButton);
  }
  return io::write_exact(stream, b, sizeof b);
}

bool write_key_axes(SDL_IOStream* stream, const PADKeyAxisBinding (&in)[10]) {
  uint8_t b[kKeyAxesBytes]{};
  for (int i = 0; i < 10; ++i) {
    put32(b + 8 * i, uint32_t(in[i].scancode));
    put16(b + 8 * i + 4, in[i].padAxis);
    put16(b + 8 * i + 6, uint16_t(in[i].influence));
  }
  return io::write_exact(stream, b, sizeof b);
}

}  // namespace doredo::input::files
