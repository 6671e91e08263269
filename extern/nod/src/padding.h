// The pseudo-random padding that fills unused areas of pressed discs: a lagged Fibonacci
// generator (k = 521, j = 32, XOR) seeded per 32 KiB sector. RVZ stores runs of it as
// seeds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nod {

class PaddingGenerator {
 public:
  static constexpr size_t kSeedWords = 17;

  // Positions the stream of `seed` at byte `skip` of its output.
  void start(const uint32_t seed[kSeedWords], uint64_t skip);
  void generate(uint8_t* out, size_t n);

 private:
  static constexpr size_t kWords = 521;
  static constexpr size_t kBytes = kWords * 4;

  void advance();
  void to_bytes();

  uint32_t b_[kWords];
  uint8_t bytes_[kBytes];
  size_t pos_ = 0;
};

}  // namespace nod
