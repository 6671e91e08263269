/*
 * Computes SHA-1 over data fed in pieces of any size. update() tops up a partly filled buffer
 * first, hashes whole 64-byte blocks straight from the caller's memory and buffers the rest, while
 * block() folds each block into the five state words. finish() pads through update() itself, so it
 * changes the state and an object yields one digest. of() runs the whole sequence for a single
 * buffer.
 */
#include "sha1.h"

#include <cstring>

namespace nod {

namespace {

// n must be 1 to 31, since a shift by 32 is undefined.
inline uint32_t rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

Sha1::Sha1() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::block(const uint8_t* p) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = (uint32_t(p[4 * i]) << 24) | (uint32_t(p[4 * i + 1]) << 16) |
           (uint32_t(p[4 * i + 2]) << 8) | uint32_t(p[4 * i + 3]);
  for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    uint32_t t = rol(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rol(b, 30);
    b = a;
    a = t;
  }
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
}

void Sha1::update(const void* data, size_t len) {
  if (len == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  total_ += len;
  if (buf_len_ > 0) {
    size_t take = 64 - buf_len_;
    if (take > len) take = len;
    std::memcpy(buf_ + buf_len_, p, take);
    buf_len_ += take;
    p += take;
    len -= take;
    // Between calls buf_len_ stays below 64; a full buffer is hashed at once.
    if (buf_len_ < 64) return;
    block(buf_);
    buf_len_ = 0;
  }
  while (len >= 64) {
    block(p);
    p += 64;
    len -= 64;
  }
  std::memcpy(buf_, p, len);
  buf_len_ = len;
}

Sha1Digest Sha1::finish() {
  // Taken before the padding, because update() adds the padding to total_ too.
  uint64_t bits = total_ * 8;
  uint8_t pad[72] = {0x80};
  // Pads to 56 modulo 64, leaving eight bytes for the length: 3 buffered bytes get 53 more, while
  // 60 get 60 and spill into a second block.
  size_t pad_len = (buf_len_ < 56) ? 56 - buf_len_ : 120 - buf_len_;
  update(pad, pad_len);
  uint8_t len_be[8];
  for (int i = 0; i < 8; ++i) len_be[i] = uint8_t(bits >> (56 - 8 * i));
  update(len_be, 8);
  Sha1Digest out;
  for (int i = 0; i < 5; ++i) {
    out[4 * i] = uint8_t(h_[i] >> 24);
    out[4 * i + 1] = uint8_t(h_[i] >> 16);
    out[4 * i + 2] = uint8_t(h_[i] >> 8);
    out[4 * i + 3] = uint8_t(h_[i]);
  }
  return out;
}

Sha1Digest Sha1::of(const void* data, size_t len) {
  Sha1 s;
  s.update(data, len);
  return s.finish();
}

}  // namespace nod
