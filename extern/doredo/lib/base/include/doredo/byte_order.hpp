// Conversion between host order and the byte orders of the files and the console: the one
// byte-order header of the product, for the GX command stream, the disc's files, the
// cards, the game's records and the studio's readers alike. The loads and stores take
// any address (no alignment), since the words they read sit inside packed records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace doredo {

template <typename T>
constexpr T byte_swapped(T value) noexcept {
  static_assert(std::is_unsigned_v<T>);
  if constexpr (sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    return __builtin_bswap16(value);
  } else if constexpr (sizeof(T) == 4) {
    return __builtin_bswap32(value);
  } else {
    return __builtin_bswap64(value);
  }
}

template <typename T>
constexpr T to_from_big_endian(T value) noexcept {
  if constexpr (std::endian::native == std::endian::big) {
    return value;
  } else {
    return byte_swapped(value);
  }
}

template <typename T>
constexpr T to_from_little_endian(T value) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    return byte_swapped(value);
  }
}

namespace byte_order_detail {
template <typename T>
inline T load(const void* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void store(void* p, T v) noexcept {
  std::memcpy(p, &v, sizeof v);
}
}  // namespace byte_order_detail

inline uint16_t load_be16(const void* p) noexcept { return to_from_big_endian(byte_order_detail::load<uint16_t>(p)); }
inline uint32_t load_be32(const void* p) noexcept { return to_from_big_endian(byte_order_detail::load<uint32_t>(p)); }
inline uint64_t load_be64(const void* p) noexcept { return to_from_big_endian(byte_order_detail::load<uint64_t>(p)); }
inline uint32_t load_le32(const void* p) noexcept {
  return to_from_little_endian(byte_order_detail::load<uint32_t>(p));
}
inline uint64_t load_le64(const void* p) noexcept {
  return to_from_little_endian(byte_order_detail::load<uint64_t>(p));
}

inline void store_be16(void* p, uint16_t v) noexcept { byte_order_detail::store(p, to_from_big_endian(v)); }
inline void store_be32(void* p, uint32_t v) noexcept { byte_order_detail::store(p, to_from_big_endian(v)); }
inline void store_be64(void* p, uint64_t v) noexcept { byte_order_detail::store(p, to_from_big_endian(v)); }

// Copies the whole elements of `size` bytes of src to dst with the bytes of each element
// of `element_size` bytes reversed (a table of the other byte order); a rest shorter than
// an element, and everything for an element size of 0, is left alone.
inline void copy_byte_reversed(void* dst, const void* src, size_t size, size_t element_size) noexcept {
  if (element_size == 0) return;
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (size_t base = 0; size - base >= element_size; base += element_size) {
    for (size_t k = 0; k < element_size; ++k) d[base + k] = s[base + element_size - 1 - k];
  }
}

}  // namespace doredo
