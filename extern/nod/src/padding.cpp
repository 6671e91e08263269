/*
 * Produces a repeatable byte stream from a seed: start() expands the seed to kWords words, mixes
 * them and skips ahead, then generate() copies bytes out, remixing the buffer each time it is used
 * up.
 */
#include "padding.h"

#include <cstring>

namespace nod {

void PaddingGenerator::advance() {
  // Order matters: these 32 words need the old end of the buffer, which the next loop overwrites
  // while reading words already updated.
  for (size_t i = 0; i < 32; ++i) b_[i] ^= b_[i + kWords - 32];
  for (size_t i = 32; i < kWords; ++i) b_[i] ^= b_[i - 32];
}

void PaddingGenerator::to_bytes() {
  // The second byte of each word is taken from bit 18, not 16: bits 16-17 never reach
  // the output.
  for (size_t i = 0; i < kWords; ++i) {
    uint32_t w = b_[i];
    bytes_[4 * i] = uint8_t(w >> 24);
    bytes_[4 * i + 1] = uint8_t(w >> 18);
    bytes_[4 * i + 2] = uint8_t(w >> 8);
    bytes_[4 * i + 3] = uint8_t(w);
  }
}

void PaddingGenerator::start(const uint32_t seed[kSeedWords], uint64_t skip) {
  for (size_t i = 0; i < kSeedWords; ++i) b_[i] = seed[i];
  for (size_t i = kSeedWords; i < kWords; ++i) b_[i] = (b_[i - 17] << 23) ^ (b_[i - 16] >> 9) ^ b_[i - 1];
  for (int i = 0; i < 4; ++i) advance();
  for (uint64_t turns = skip / kBytes; turns > 0; --turns) advance();
  to_bytes();
  pos_ = size_t(skip % kBytes);
}

void PaddingGenerator::generate(uint8_t* out, size_t n) {
  while (n > 0) {
    if (pos_ == kBytes) {
      advance();
      to_bytes();
      pos_ = 0;
    }
    size_t take = kBytes - pos_;
    if (take > n) take = n;
    std::memcpy(out, bytes_ + pos_, take);
    out += take;
    n -= take;
    pos_ += take;
  }
}

}  // namespace nod
