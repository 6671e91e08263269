#include "doredo/gfx/byte_buffer.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace doredo {

ByteBuffer::ByteBuffer(const void* data, size_t size) {
  if (size == 0) {
    return;
  }
  m_data = static_cast<uint8_t*>(std::malloc(size));
  if (m_data == nullptr) {
    throw std::bad_alloc();
  }
  std::memcpy(m_data, data, size);
  m_length = size;
  m_capacity = size;
}

void ByteBuffer::release() noexcept {
  if (m_owned) {
    std::free(m_data);
  }
  m_data = nullptr;
  m_length = 0;
  m_capacity = 0;
  m_owned = true;
}

void ByteBuffer::borrow(uint8_t* data, size_t capacity) noexcept {
  release();
  m_data = data;
  m_capacity = capacity;
  m_owned = false;
}

bool ByteBuffer::reserve_for(size_t length) {
  if (length <= m_capacity) {
    return true;
  }
  if (!m_owned) {
    return false;
  }
  // A buffer without memory gets exactly what is asked for; a growing one at least doubles.
  const size_t capacity = m_data == nullptr ? length : std::max(m_capacity * 2, length);
  auto* grown = static_cast<uint8_t*>(std::realloc(m_data, capacity));
  if (grown == nullptr) {
    throw std::bad_alloc();
  }
  // No bytes are cleared here: what becomes the length is written by append or cleared by
  // resize, and a picture's 4 MiB would otherwise be cleared twice before it is decoded.
  m_data = grown;
  m_capacity = capacity;
  return true;
}

bool ByteBuffer::append(const void* data, size_t size) {
  if (size == 0) {
    return true;
  }
  if (size > SIZE_MAX - m_length || !reserve_for(m_length + size)) {
    return false;
  }
  std::memcpy(m_data + m_length, data, size);
  m_length += size;
  return true;
}

bool ByteBuffer::resize(size_t length) {
  if (length > m_length) {
    if (!reserve_for(length)) {
      return false;
    }
    std::memset(m_data + m_length, 0, length - m_length);
  }
  m_length = length;
  return true;
}

bool ByteBuffer::resize_for_overwrite(size_t length) {
  if (length > m_length && !reserve_for(length)) {
    return false;
  }
  m_length = length;
  return true;
}

}  // namespace doredo
