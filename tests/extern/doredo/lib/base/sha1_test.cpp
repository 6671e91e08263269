// The product's SHA-1 against the FIPS 180-4 example messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "doredo/sha1.hpp"

namespace {

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

const Vector kVectors[] = {
    {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

TEST(Sha1, FipsVectorsInOneCall) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of(v.message.data(), v.message.size())), v.digest) << v.name;
  }
}

// Pieces that straddle the 64-byte blocks and the padding boundary at 56 bytes give the
// same digest as one call.
TEST(Sha1, FipsVectorsInUnevenPieces) {
  for (const Vector& v : kVectors) {
    for (size_t piece : {size_t(1), size_t(55), size_t(63), size_t(64), size_t(65), size_t(1000)}) {
      doredo::Sha1 s;
      for (size_t i = 0; i < v.message.size(); i += piece)
        s.update(v.message.data() + i, std::min(piece, v.message.size() - i));
      EXPECT_EQ(doredo::sha1_hex(s.finish()), v.digest) << v.name << ", pieces of " << piece;
    }
  }
}

TEST(Sha1, HexIsFortyLowercaseDigitsTwoPerByte) {
  doredo::Sha1Digest d{};
  d[0] = 0x0A;
  d[19] = 0xF0;
  EXPECT_EQ(doredo::sha1_hex(d), "0a000000000000000000000000000000000000f0");
}

}  // namespace
