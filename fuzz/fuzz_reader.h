// An operation target's input, read front to back: numbers big-endian, as the console's
// data is, and zero once the bytes run out, so that an operation cut short still runs with
// what it has and the target ends when `done`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vaskfuzz {

struct Reader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;

  bool done() const { return at >= size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return uint16_t(u8() << 8 | u8()); }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | u8();
    return v;
  }
  // `n` bytes into `out`, zero past the input's end.
  void bytes(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = u8();
  }
};

}  // namespace vaskfuzz
