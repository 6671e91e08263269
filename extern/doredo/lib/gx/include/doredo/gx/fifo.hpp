// The emulated command FIFO: one growable byte buffer that the GX interface fills with
// the big-endian command stream on the game thread, and the "Doredo FIFO processor"
// thread that decodes what has been handed over to it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "doredo/byte_order.hpp"

namespace doredo::gx::fifo {

enum class ProcessingMode : uint32_t { Drain = 0, Inline = 1, Thread = 2 };
inline constexpr ProcessingMode kProcessingMode = ProcessingMode::Thread;
// Every finished draw is handed to the processor at once.
inline constexpr uint32_t kDrawBatchSize = 1;
inline constexpr uint32_t kInitialCapacity = 65536;
// The most one writer stores in place, and the most the buffer may hold: so much short of
// 4 GB that a size and one writer's bytes add up without wrapping.
namespace detail {
inline constexpr uint32_t kInPlaceMaxLength = 256;
inline constexpr uint32_t kMaxBufferSize = 0xFFFFFFFFu - kInPlaceMaxLength;
}  // namespace detail

using DrawDoneCallback = void (*)();

namespace detail {
// Written and read by the game thread only: the processor checks a handed-over range
// against the buffer's capacity, which changes under its lock, never against the size. So
// the size is a plain word whose loads and stores the compiler schedules like any other,
// and the inline writers' stores (typed, below) cannot alias it.
extern uint8_t* sBufferData;
extern uint32_t sBufferSize;
inline uint32_t buffer_size() { return sBufferSize; }
inline void set_buffer_size(uint32_t size) { sBufferSize = size; }
extern uint32_t sBufferCapacity;
extern bool sInDisplayList;
// Why values cannot be stored in place (0: they can): a display list records, or a test
// that watches the writers' calls asked for every write to go through them.
inline constexpr uint8_t kNotInPlaceDisplayList = 1;
inline constexpr uint8_t kNotInPlaceForTests = 2;
extern uint8_t sNotInPlace;
// How far the writers may fill the buffer in place: its capacity, or 0 while sNotInPlace
// holds a reason. So that their fast path tests one thing, the room.
extern uint32_t sInPlaceCapacity;
extern uint8_t* sDlBuffer;
extern uint32_t sDlSize;
extern uint32_t sDlWritePos;
extern uint64_t sStreamBase;

void write_data_grow(const void* data, uint32_t length);

inline void append(const void* data, uint32_t length) {
  if (sInDisplayList) {
    // A value that does not fit the caller's list is dropped whole.
    if (sDlSize - sDlWritePos >= length) {
      std::memcpy(sDlBuffer + sDlWritePos, data, length);
      sDlWritePos += length;
    }
    return;
  }
  const uint32_t size = buffer_size();
  if (sBufferCapacity - size >= length) {
    std::memcpy(sBufferData + size, data, length);
    set_buffer_size(size + length);
    return;
  }
  write_data_grow(data, length);
}

template <typename U>
struct Unaligned;
template <>
struct Unaligned<uint16_t> {
  typedef uint16_t __attribute__((aligned(1))) type;
};
template <>
struct Unaligned<uint32_t> {
  typedef uint32_t __attribute__((aligned(1))) type;
};
template <>
struct Unaligned<uint64_t> {
  typedef uint64_t __attribute__((aligned(1))) type;
};

// One value big-endian at `at`; floats as their bits. Returns the byte after it.
template <typename T>
inline uint8_t* store_be(uint8_t* at, T value) {
  if constexpr (std::is_same_v<T, float>) {
    return store_be(at, std::bit_cast<uint32_t>(value));
  } else {
    using U = std::make_unsigned_t<T>;
    const U be = to_from_big_endian(static_cast<U>(value));
    if constexpr (sizeof(U) == 1) {
      *at = be;
    } else {
      // Stored as its own type at any address: a copy of bytes could alias every word the
      // writer reads, the stream's size among them.
      *reinterpret_cast<typename Unaligned<U>::type*>(at) = be;
    }
    return at + sizeof be;
  }
}

// A value's big-endian bytes as the low bytes of a little-endian word.
template <typename T>
inline uint64_t be_bits(T value) {
  if constexpr (std::is_same_v<T, float>) {
    return be_bits(std::bit_cast<uint32_t>(value));
  } else {
    using U = std::make_unsigned_t<T>;
    return to_from_big_endian(static_cast<U>(value));
  }
}

// The in-place writers' way out when they cannot store: the size stored again, unchanged.
// Where inline writers follow one another (a vertex's components), each one's store of the
// size is then overwritten on both of the next writer's paths before anything can read it, so
// the compiler keeps only the last one; a store of the size between every two writes into
// the buffer made the stores alternate between two places, which cost the processor more
// than the writes themselves. The empty asm hides that the value is the one already stored,
// so that this store is not the one dropped as redundant.
[[gnu::always_inline]] inline bool not_in_place(uint32_t size) {
  __asm__("" : "+r"(size));
  set_buffer_size(size);
  return false;
}

template <typename T>
inline void append_be(T value) {
  value = to_from_big_endian(value);
  append(&value, sizeof(T));
}
}  // namespace detail

// The values big-endian, back to back, stored straight into the stream; false, with
// nothing written, where the stream must grow first or a display list records (the
// caller then appends them its own way). Writing in place spares the small writers a copy
// through the stack, whose wide reload of narrow stores the processor cannot forward.
// Each call waits on the one before through the stream's size, so the path is kept short:
// - the room test adds in 32 bits (the buffer never grows past kMaxBufferSize, so a size
//   and one writer's few bytes cannot wrap);
// - 2 to 8 bytes go out as one 8-byte store, which needs 8 bytes of room: narrow stores
//   back to back made the next call's read of the size slower. What the store writes past
//   the values lies beyond the size, where nothing is read before it is written again.
template <typename... T>
inline bool write_in_place(T... values) {
  constexpr uint32_t length = (sizeof(T) + ... + 0);
  static_assert(length <= detail::kInPlaceMaxLength);
  const uint32_t size = detail::buffer_size();
  const uint32_t end = size + length;
  uint8_t* at = detail::sBufferData + size;
  if constexpr (length >= 2 && length <= 8 && std::endian::native == std::endian::little) {
    if (size + 8 > detail::sInPlaceCapacity) return detail::not_in_place(size);
    uint64_t word = 0;
    uint32_t shift = 0;
    ((word |= detail::be_bits(values) << shift, shift += 8 * sizeof(T)), ...);
    *reinterpret_cast<typename detail::Unaligned<uint64_t>::type*>(at) = word;
  } else {
    // The longer writes leave plainly: the size's store on their way out slowed their own
    // run of calls, and they are not the vertex's one-index components.
    if (end > detail::sInPlaceCapacity) return false;
    ((at = detail::store_be(at, values)), ...);
  }
  detail::set_buffer_size(end);
  return true;
}

inline void write_u8(uint8_t value) { detail::append(&value, 1); }
inline void write_u16(uint16_t value) { detail::append_be(value); }
inline void write_u32(uint32_t value) { detail::append_be(value); }
inline void write_u64(uint64_t value) { detail::append_be(value); }
inline void write_f32(float value) { detail::append_be(std::bit_cast<uint32_t>(value)); }
inline void write_data(const void* data, uint32_t length) { detail::append(data, length); }
inline void write_data_grow(const void* data, uint32_t length) { detail::write_data_grow(data, length); }

inline uint32_t get_buffer_size() { return detail::buffer_size(); }

inline const uint8_t* get_buffer_data() { return detail::sBufferData; }

// Overwrites 4 bytes at a buffer offset that has not been handed to the processor yet.
void patch_u32(uint32_t offset, uint32_t value);

// A test seam: with false, no value is stored in place, so that every vertex writer calls
// its symbol (which a test may take the place of); the bytes written stay the same.
void set_writes_in_place_for_tests(bool inPlace);

void begin_display_list(void* buffer, uint32_t size);
// The recorded size rounded up to a multiple of 32, never more than the buffer holds.
uint32_t end_display_list();
bool in_display_list();

void finish_draw();
void publish();
// Hands everything written so far to the processor and waits until it is decoded.
void drain();
void clear_buffer();
DrawDoneCallback set_draw_done_callback(DrawDoneCallback callback);

void init();
void shutdown();
void begin_frame();
void end_frame();
ProcessingMode processing_mode();

}  // namespace doredo::gx::fifo
