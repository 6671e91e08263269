// SHA-1 (FIPS 180-4): the one digest of the product, used by the disc-image reader for
// its containers' integrity hashes and by the disc identity and file checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace doredo {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
 public:
  Sha1();
  void update(const void* data, size_t len);
  // Pads and returns the digest; the object must be reset (assigned a fresh Sha1)
  // before it is fed again.
  Sha1Digest finish();

  static Sha1Digest of(const void* data, size_t len);

 private:
  void compress(const uint8_t* p);

  uint32_t h[5];
  uint64_t length = 0;  // bits fed so far
  uint8_t block[64];
  size_t used = 0;  // bytes waiting in block
};

// 40 lowercase hexadecimal digits, two per byte.
std::string sha1_hex(const Sha1Digest& digest);

}  // namespace doredo
