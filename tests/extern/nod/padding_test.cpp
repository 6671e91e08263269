// The padding generator and SHA-1 against published vectors; the fixture's seed
// derivation against the same table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../../../extern/nod/src/padding.h"
#include "doredo/sha1.hpp"
#include "support/disc_image_fixture.h"

namespace nodtest {
namespace {

// Compares seed words and output bytes, the latter as lowercase hex text, with literals. The
// table-driven test checks console_seed on its own and then starts the generator from the table's
// words, not the derived ones, so a wrong derivation cannot pass for a generator fault. Each use
// of the generator is start() with a seed and a byte offset, then generate() into a buffer. The
// digest test needs neither and hashes its own strings, whole and in pieces.
std::string hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

struct Vector {
  uint8_t disc;
  uint32_t sector;
  uint32_t seed[17];
  const char* first16;
  const char* last16;
  const char* sha1;
};

// Rows two and three differ only in the disc number, rows two and four only in the sector (0xC0
// and 0xC1), so a derivation that ignored either input would fail.
const Vector kVectors[] = {
    {0,
     0,
     {0x088CBAC8, 0xD71307BB, 0x55E7E421, 0x75E837DB, 0xCA69FEE2, 0x00197FD5, 0x4E79CD13, 0x0CE54D1E, 0xA7765BC4,
      0x57C9DB4B, 0x84D0B461, 0x58A41069, 0xC112986D, 0xFC185543, 0x92626FE8, 0x08153286, 0x2E1DE9E7},
     "ac1bb111d80667803feabd35bbe399a7",
     "f290a83d482862a22e9c13303a8e59f1",
     "3ccc9bbd1303c6c982d20c4232773feea95e4ac1"},
    {0,
     0xC0,
     {0x5673F5E7, 0x709AB487, 0xD6034E2C, 0x72654ADE, 0x7E44F3BB, 0x51672703, 0x4A1B03F2, 0x6FE4B63A, 0x352D7675,
      0xB1EC0CC5, 0xC51773B9, 0xB3FD87DD, 0xEF4992FA, 0x7333F5B0, 0x770DD259, 0xE3780197, 0x16698C01},
     "57db0047febcd2b578017de2b836219b",
     "ad6334fca7fc531f5152a917a7eb9680",
     "d7e557291ec904f14f302847daf8e4cb8ea6febc"},
    {1,
     0xC0,
     {0xC6E6336D, 0x18921CAB, 0xA4CB27CD, 0xEB5CFE6F, 0x04FF5637, 0xA54B58EB, 0x295B98C8, 0xEFD3F20D, 0x2BA3DC2A,
      0xDC237911, 0xC7E71A53, 0x0943495B, 0x07C8A5B3, 0x5E71DEC6, 0x3DC78390, 0x1735F80E, 0x211D6583},
     "c94bf6923a8562e2257e59b6814d7333",
     "602a841f169ac18b4437b0e65a8436af",
     "3f23b7843712ed140716006855999578ef36efd2"},
    {0,
     0xC1,
     {0xEB201D4E, 0xA20A0AA6, 0xAA030DB4, 0x396074B5, 0x52E0E407, 0x45EB72B0, 0x6278AAE2, 0x3508E9FD, 0xE032791E,
      0x8BEEFFDC, 0x431ACFA1, 0x095EF987, 0xB8A2096F, 0xB474B7D7, 0xF4996547, 0xB9D61A73, 0x66D0EB2E},
     "b3dd358a02a0f6b3b2b4d2d207c53041",
     "a575859e0298f1612ffe9884457252d2",
     "6701b0dbd08a8f71b6418e00198a0306af07bd41"},
};

TEST(Padding, MatchesPublishedSectors) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(testing::Message() << "disc " << int(v.disc) << " sector " << v.sector);
    uint32_t seed[17];
    console_seed("TSTE", v.disc, v.sector, seed);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(seed[i], v.seed[i]) << "word " << i;

    Bytes sector(0x8000);
    nod::PaddingGenerator gen;
    gen.start(v.seed, 0);
    gen.generate(sector.data(), sector.size());
    EXPECT_EQ(hex(sector.data(), 16), v.first16);
    EXPECT_EQ(hex(sector.data() + 0x7FF0, 16), v.last16);
    doredo::Sha1Digest d = doredo::Sha1::of(sector.data(), sector.size());
    EXPECT_EQ(hex(d.data(), 20), v.sha1);

    // Starting inside the stream equals skipping, also across a turn of the generator.
    for (uint64_t skip : {1ull, 0x100ull, 2083ull, 2084ull, 0x7FF0ull}) {
      Bytes tail(0x8000 - skip);
      gen.start(v.seed, skip);
      gen.generate(tail.data(), tail.size());
      EXPECT_TRUE(std::equal(tail.begin(), tail.end(), sector.begin() + skip)) << "skip " << skip;
    }
  }
}

TEST(Padding, EveryWordCarriesItsMark) {
  // The second byte's top bits repeat the first byte's low bits in every output word.
  Bytes out(0x8000);
  nod::PaddingGenerator gen;
  gen.start(kVectors[0].seed, 0);
  gen.generate(out.data(), out.size());
  // In the first vector the third word begins 3f ea: 0x3F & 3 is 3, and so is 0xEA >> 6. The
  // assert stops at the first bad word instead of reporting up to 8192 of them.
  for (size_t i = 0; i < out.size(); i += 4) ASSERT_EQ(out[i + 1] >> 6, out[i] & 3) << i;
}

TEST(Padding, SkippedStartOfSectorThree) {
  uint32_t seed[17];
  console_seed("TSTE", 0, 3, seed);
  EXPECT_EQ(seed[0], 0x83C569FAu);
  EXPECT_EQ(seed[16], 0xAED2CF30u);
  uint8_t out[8];
  nod::PaddingGenerator gen;
  // Here the derived seed itself feeds the generator, so derivation and skipping are checked
  // together.
  gen.start(seed, 0x100);
  gen.generate(out, sizeof out);
  EXPECT_EQ(hex(out, 8), "a29087c3043fc156");
}

TEST(Sha1, KnownDigests) {
  // The 56-byte string is the padding edge case: with the end mark and the eight length bytes it
  // needs 65 bytes, one more than a 64-byte block, so a second block must be hashed.
  struct {
    std::string in;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba"},
  };
  for (const auto& c : cases) {
    doredo::Sha1Digest d = doredo::Sha1::of(c.in.data(), c.in.size());
    EXPECT_EQ(hex(d.data(), 20), c.digest) << c.in.size();
    // Fed in uneven pieces.
    doredo::Sha1 s;
    // Seven does not divide the 64-byte block, so on longer inputs some pieces straddle a block
    // boundary. The last piece is cut to what remains: 1000 bytes make 142 pieces of seven and one
    // of six.
    for (size_t i = 0; i < c.in.size(); i += 7) s.update(c.in.data() + i, std::min<size_t>(7, c.in.size() - i));
    d = s.finish();
    EXPECT_EQ(hex(d.data(), 20), c.digest);
  }
}

}  // namespace
}  // namespace nodtest
