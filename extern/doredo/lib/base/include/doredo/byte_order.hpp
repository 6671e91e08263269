// Conversion between host order and big-endian order: the one byte-order header of the
// product, for the GX command stream, the disc's files and the studio's readers alike.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace doredo {

template <typename T>
constexpr T to_from_big_endian(T value) noexcept {
  static_assert(std::is_unsigned_v<T>);
  if constexpr (std::endian::native == std::endian::big || sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    return __builtin_bswap16(value);
  } else if constexpr (sizeof(T) == 4) {
    return __builtin_bswap32(value);
  } else {
    return __builtin_bswap64(value);
  }
}

}  // namespace doredo
