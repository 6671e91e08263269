// A byte buffer that either owns a heap block or borrows memory it must never free or grow
// (a frame's mapped staging range). Move-only, so that a borrowed range has one user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace doredo {

class ByteBuffer {
 public:
  ByteBuffer() noexcept = default;
  // A heap copy of `size` bytes.
  ByteBuffer(const void* data, size_t size);
  ~ByteBuffer() { release(); }

  ByteBuffer(ByteBuffer&& other) noexcept { take(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Frees an owned block (a borrowed range is left alone) and returns to the empty state.
  void release() noexcept;
  // Lets go of whatever is held and borrows `capacity` bytes at `data`, length 0.
  void borrow(uint8_t* data, size_t capacity) noexcept;

  // Appends `size` bytes. An owned buffer grows to the larger of twice its capacity and
  // the new length; a borrowed one cannot grow, so that fails and changes nothing.
  bool append(const void* data, size_t size);
  // Sets the length, zero-filling new bytes; grows as append does.
  bool resize(size_t length);
  // Sets the length leaving new bytes as they are, for a caller that writes every one of
  // them next (a decoder filling a picture): clearing them first is a pass over the whole.
  bool resize_for_overwrite(size_t length);
  void clear() noexcept { m_length = 0; }

  uint8_t* data() noexcept { return m_data; }
  const uint8_t* data() const noexcept { return m_data; }
  size_t size() const noexcept { return m_length; }
  size_t capacity() const noexcept { return m_capacity; }
  bool owned() const noexcept { return m_owned; }
  bool empty() const noexcept { return m_length == 0; }

 private:
  bool reserve_for(size_t length);
  void take(ByteBuffer& other) noexcept {
    m_data = std::exchange(other.m_data, nullptr);
    m_length = std::exchange(other.m_length, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_owned = std::exchange(other.m_owned, true);
  }

  uint8_t* m_data = nullptr;
  size_t m_length = 0;
  size_t m_capacity = 0;
  bool m_owned = true;
};

}  // namespace doredo
