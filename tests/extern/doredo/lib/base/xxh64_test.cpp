// The product's XXH64 against libxxhash, which texture packs were named with: every
// length around the 32-byte stripes and the 8- and 4-byte tails, at every alignment, with
// seeds that carry through the lanes' starting values, for both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <xxhash.h>

#include "doredo/xxh64.hpp"

namespace {

std::vector<uint8_t> pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint64_t x = 0x243F6A8885A308D3ull;
  for (uint8_t& b : bytes) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    b = uint8_t(x >> 56);
  }
  return bytes;
}

TEST(Xxh64, BothEnginesGiveLibxxhashsValueForEveryLengthAlignmentAndSeed) {
  if (!doredo::xxh64_vector_engine_available()) {
    std::printf("this processor has no 512-bit integer instructions: the best engine is the scalar one\n");
  }
  const std::vector<uint8_t> bytes = pattern(1200);
  const uint64_t seeds[] = {0, 1, 0x9E3779B185EBCA87ull, ~uint64_t{0}};
  for (uint64_t seed : seeds) {
    for (size_t offset = 0; offset < 8; ++offset) {
      for (size_t size = 0; size + offset <= 1100; ++size) {
        const uint8_t* p = bytes.data() + offset;
        const uint64_t want = XXH64(p, size, seed);
        ASSERT_EQ(doredo::xxh64(p, size, seed), want) << "size " << size << " offset " << offset << " seed " << seed;
        ASSERT_EQ(doredo::xxh64(p, size, seed, doredo::Xxh64Engine::portable), want) << "size " << size;
      }
    }
  }
}

TEST(Xxh64, WithBoundsGivesTheSameValueAndTheBytesAndLowNibblesExtremes) {
  const std::vector<uint8_t> bytes = pattern(1200);
  // Past 512 bytes: two of the vector engine's 256-byte blocks and what follows them.
  for (size_t offset = 0; offset < 4; ++offset) {
    for (size_t size = 0; size + offset <= 600; ++size) {
      const uint8_t* p = bytes.data() + offset;
      doredo::Xxh64ByteBounds want;
      for (size_t i = 0; i < size; ++i) {
        want.byteMin = std::min(want.byteMin, p[i]);
        want.byteMax = std::max(want.byteMax, p[i]);
        want.nibbleMin = std::min(want.nibbleMin, uint8_t(p[i] & 15));
        want.nibbleMax = std::max(want.nibbleMax, uint8_t(p[i] & 15));
      }
      for (doredo::Xxh64Engine engine : {doredo::Xxh64Engine::best, doredo::Xxh64Engine::portable}) {
        doredo::Xxh64ByteBounds got;
        ASSERT_EQ(doredo::xxh64_with_bounds(p, size, 7, got, engine), XXH64(p, size, 7)) << "size " << size;
        ASSERT_EQ(got.byteMin, want.byteMin) << size;
        ASSERT_EQ(got.byteMax, want.byteMax) << size;
        ASSERT_EQ(got.nibbleMin, want.nibbleMin) << size;
        ASSERT_EQ(got.nibbleMax, want.nibbleMax) << size;
      }
    }
  }
  // An extreme in the last stripe's lanes and one in the tail are both seen.
  std::vector<uint8_t> flat(100, 0x77);
  flat[40] = 0x03;
  flat[97] = 0xF9;
  doredo::Xxh64ByteBounds b;
  EXPECT_EQ(doredo::xxh64_with_bounds(flat.data(), flat.size(), 0, b), XXH64(flat.data(), flat.size(), 0));
  EXPECT_EQ(b.byteMin, 0x03);
  EXPECT_EQ(b.byteMax, 0xF9);
  EXPECT_EQ(b.nibbleMin, 0x03);
  EXPECT_EQ(b.nibbleMax, 0x09);
  // The same in a large texture: one extreme inside a whole block, one in the stripes after
  // the last block.
  std::vector<uint8_t> large(4096 + 96, 0x77);
  large[1000] = 0x02;
  large[4096 + 40] = 0xFE;
  doredo::Xxh64ByteBounds l;
  EXPECT_EQ(doredo::xxh64_with_bounds(large.data(), large.size(), 0, l), XXH64(large.data(), large.size(), 0));
  EXPECT_EQ(l.byteMin, 0x02);
  EXPECT_EQ(l.byteMax, 0xFE);
  EXPECT_EQ(l.nibbleMin, 0x02);
  EXPECT_EQ(l.nibbleMax, 0x0E);
}

TEST(Xxh64, ALargePictureAndNoBytesAtAll) {
  const std::vector<uint8_t> picture = pattern(256 * 256 * 4 + 5);
  EXPECT_EQ(doredo::xxh64(picture.data(), 256 * 256 * 4, 0), XXH64(picture.data(), 256 * 256 * 4, 0));
  EXPECT_EQ(doredo::xxh64(picture.data() + 5, 256 * 256 * 4, 7), XXH64(picture.data() + 5, 256 * 256 * 4, 7));
  // A key of an empty source is taken with no pointer at all.
  EXPECT_EQ(doredo::xxh64(nullptr, 0, 0), XXH64(nullptr, 0, 0));
  EXPECT_EQ(doredo::xxh64(nullptr, 0, 0), 0xEF46DB3751D8E999ull);
}

}  // namespace
