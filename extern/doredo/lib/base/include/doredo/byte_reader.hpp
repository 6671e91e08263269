// A cursor over borrowed big-endian bytes. Every read is checked against the end: the
// data may come from the player's disc, and running past it is a broken invariant.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "doredo/byte_order.hpp"

namespace doredo {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) noexcept : mData(data), mSize(size) {}

  size_t position() const noexcept { return mPosition; }
  size_t size() const noexcept { return mSize; }
  size_t remaining() const noexcept { return mSize - mPosition; }
  const uint8_t* data() const noexcept { return mData; }

  uint8_t read_u8() { return *take(1); }
  uint16_t read_u16() { return read_be<uint16_t>(); }
  uint32_t read_u32() { return read_be<uint32_t>(); }
  uint64_t read_u64() { return read_be<uint64_t>(); }
  int32_t read_i32() { return static_cast<int32_t>(read_be<uint32_t>()); }
  float read_f32() { return std::bit_cast<float>(read_be<uint32_t>()); }
  // The next n bytes, unchanged; the pointer stays valid as long as the data does.
  const uint8_t* read_bytes(size_t n) { return take(n); }
  void skip(size_t n) { take(n); }

 private:
  template <typename T>
  T read_be() {
    T value;
    std::memcpy(&value, take(sizeof(T)), sizeof(T));
    return to_from_big_endian(value);
  }

  const uint8_t* take(size_t n) {
    if (n > remaining()) {
      overrun(n);
    }
    const uint8_t* p = mData + mPosition;
    mPosition += n;
    return p;
  }

  [[noreturn]] void overrun(size_t n) const;

  const uint8_t* mData;
  size_t mSize;
  size_t mPosition = 0;
};

}  // namespace doredo
