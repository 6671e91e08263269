// The product's SHA-1 against the FIPS 180-4 example messages, the legacy word order
// against digests of the first PC builds' saves, and the processor's SHA instructions
// against the portable code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t(i * 131 + (i >> 3));
  return d;
}

// Lengths on both sides of the padding's one-block limit (55/56) and of a block, in both
// word orders and both engines, in one call and fed a byte at a time.
TEST(Sha1, LegacyWordOrderKeepsItsDigests) {
  struct Case {
    size_t length;
    const char* little;
    const char* big;
  };
  const Case kCases[] = {
      {0, "9844f81e1408f6ecb932137d33bed7cfdcf518a3", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {3, "97df899b622c573b56324567e414b56af099432c", "4f6563ca938c3e40578254b1d963bba48efe5508"},
      {55, "61cd52477f5373fffaf996369e70574a4bb55911", "8ca5c0d6f3bfa8fdbb3cc0db0ecf8ae7e41462cb"},
      {56, "b5290c4b1d713f7921da3c418fd281a284c52029", "f119ad41d04081cb808d5e60dff7f471021f4ab3"},
      {64, "cc57505e1205fb5065b855957e972d218a1e48d4", "e14667305ad4635316df57d123647e95e4de27d8"},
      {119, "9da9ea365b00f240faa60376e87accc5e872aaba", "2112a7d1af8e9df173000a2b66014191eeb8714d"},
      {1000, "ce37b1ce3fd658042b995c12be32d4ef89fc9151", "562e2e57dd5a01186b4a0ad4f25dd8720c3e361d"},
  };
  const std::vector<uint8_t> d = counting(1000);
  for (const Case& c : kCases) {
    for (doredo::Sha1Engine engine : {doredo::Sha1Engine::best, doredo::Sha1Engine::portable}) {
      const char* how = engine == doredo::Sha1Engine::best ? "best" : "portable";
      EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of(d.data(), c.length, doredo::Sha1Words::little_endian, engine)),
                c.little)
          << c.length << " bytes, " << how;
      EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of(d.data(), c.length, doredo::Sha1Words::big_endian, engine)), c.big)
          << c.length << " bytes, " << how;
      doredo::Sha1 s(doredo::Sha1Words::little_endian, engine);
      for (size_t i = 0; i < c.length; ++i) s.update(&d[i], 1);
      EXPECT_EQ(doredo::sha1_hex(s.finish()), c.little) << c.length << " bytes a byte at a time, " << how;
    }
  }
}

// Every length up to three blocks and a long message at every alignment of its start
// give the same digest through the SHA instructions as through the portable code.
TEST(Sha1, CpuInstructionsMatchThePortableCode) {
  if (!doredo::Sha1::cpu_engine_available()) GTEST_SKIP() << "this processor has no SHA instructions";
  std::vector<uint8_t> d(70000);
  uint32_t x = 0x12345678u;
  for (uint8_t& b : d) {
    x = x * 1664525u + 1013904223u;
    b = uint8_t(x >> 24);
  }
  for (doredo::Sha1Words words : {doredo::Sha1Words::big_endian, doredo::Sha1Words::little_endian}) {
    for (size_t n = 0; n <= 192; ++n) {
      ASSERT_EQ(doredo::Sha1::of(d.data(), n, words, doredo::Sha1Engine::best),
                doredo::Sha1::of(d.data(), n, words, doredo::Sha1Engine::portable))
          << n << " bytes, words " << int(words);
    }
    for (size_t start = 0; start < 16; ++start) {
      const size_t n = d.size() - start;
      ASSERT_EQ(doredo::Sha1::of(d.data() + start, n, words, doredo::Sha1Engine::best),
                doredo::Sha1::of(d.data() + start, n, words, doredo::Sha1Engine::portable))
          << "from byte " << start << ", words " << int(words);
    }
    doredo::Sha1 fast(words, doredo::Sha1Engine::best), portable(words, doredo::Sha1Engine::portable);
    for (size_t at = 0, piece = 1; at < d.size(); at += piece, piece = piece * 3 % 1000 + 1) {
      const size_t take = std::min(piece, d.size() - at);
      fast.update(d.data() + at, take);
      portable.update(d.data() + at, take);
    }
    EXPECT_EQ(fast.finish(), portable.finish()) << "uneven pieces, words " << int(words);
  }
}

TEST(Sha1, HexIsFortyLowercaseDigitsTwoPerByte) {
  doredo::Sha1Digest d{};
  d[0] = 0x0A;
  d[19] = 0xF0;
  EXPECT_EQ(doredo::sha1_hex(d), "0a000000000000000000000000000000000000f0");
}

}  // namespace
