// SHA-1, for the integrity hashes of WIA and RVZ files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nod {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
public:
  Sha1();
  void update(const void* data, size_t len);
  Sha1Digest finish();

  static Sha1Digest of(const void* data, size_t len);

private:
  void block(const uint8_t* p);

  uint32_t h_[5];
  uint8_t buf_[64];
  size_t buf_len_ = 0;
  uint64_t total_ = 0;
};

}  // namespace nod
