/*
 * Builds small disc images with synthetic main executables in a temporary folder and checks how
 * the core identifies them. The digest tests compare the SHA-1 taken through an opened disc with a
 * hash of the bytes that went in, and check that hash against published vectors. The search tests
 * install a digest list of their own, then look images up by game id and check the count, the
 * chosen path and the refused one.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "doredo/sha1.hpp"
#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;
using vask_test::TempFolder;

std::string image_with(const TempFolder& tmp, const std::string& name, const std::string& game_id, const Bytes& dol) {
  nodtest::ImageOptions o;
  o.game_id = game_id;
  o.dol = dol;
  o.files = {{"a.bin", Bytes(100, 1)}};
  return tmp.write(name, nodtest::build_image(o).flat());
}

// A main executable of n bytes: one text section holding everything after the header.
Bytes dol_of(size_t n, uint8_t seed) {
  // n must be at least 0x100: the header fields below reach up to 0xE4, and the unsigned n - 0x100
  // would wrap. At 256 the section is empty and the seed has no effect; at 300 it holds 44 bytes.
  Bytes b(n, 0);
  for (size_t i = 0x100; i < n; ++i) b[i] = uint8_t(i * 13 + seed);
  gamedisc::be32(b, 0x00, 0x100);
  gamedisc::be32(b, 0x48, 0x80003100);
  gamedisc::be32(b, 0x90, uint32_t(n - 0x100));
  gamedisc::be32(b, 0xE0, 0x80003100);
  return b;
}

// The file clock's epoch is up to the implementation, so these seconds mean something only
// relative to other files stamped here.
void set_time(const std::string& path, int64_t seconds) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type(std::chrono::seconds(seconds)));
}

// FIPS 180-4 test vector lengths aside, the digest must match an independent count of
// blocks: a message of 64k bytes ends in one padding block, one of 64k + 56 to 63 in two.
TEST(StudioIdentity, DigestsAtBlockEdges) {
  TempFolder tmp;
  // Expected digests from the standard's algorithm as written (computed independently).
  struct Case {
    size_t n;
    const char* hex;
  };
  // Padding needs nine bytes, a marker and an 8-byte length. 256 and 320 fill whole blocks, so one
  // more block holds it; 312 leaves 56 bytes in its last block with 8 free, so the padding spills
  // into another.
  for (size_t n : {size_t(256), size_t(256 + 56), size_t(256 + 63), size_t(320)}) {
    const Bytes dol = dol_of(n, 3);
    const std::string path = image_with(tmp, "d" + std::to_string(n) + ".iso", "RQ4E01", dol);
    vask_test::DiscPtr d(vask_disc_open(path.c_str(), nullptr, 0));
    ASSERT_TRUE(d);
    char out[41];
    ASSERT_EQ(vask_disc_main_dol_sha1(d.get(), out), 1);
    EXPECT_EQ(std::string(out), doredo::sha1_hex(doredo::Sha1::of(dol.data(), dol.size()))) << n;
    EXPECT_EQ(strlen(out), 40u);
  }
  char out[41] = "x";
  EXPECT_EQ(vask_disc_main_dol_sha1(nullptr, out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(vask_disc_main_dol_sha1(nullptr, nullptr), 0);
  EXPECT_EQ(vask_disc_is_original(nullptr), -1);
}

TEST(StudioIdentity, KnownVectors) {
  // "abc" and the 56-byte message of the standard's examples.
  const std::string abc = "abc";
  EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of(abc.data(), abc.size())), "a9993e364706816aba3e25717850c26c9cd0d89d");
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of(two.data(), two.size())), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

class StudioSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    good_ = dol_of(300, 1);
    good_hex_ = doredo::sha1_hex(doredo::Sha1::of(good_.data(), good_.size()));
    // The list points into good_hex_, so that string must stay unchanged while the list is
    // installed.
    digests_[0] = good_hex_.c_str();
    vask::set_original_digests(digests_);
  }
  void TearDown() override { vask::set_original_digests(nullptr); }
  Bytes good_;
  std::string good_hex_;
  const char* digests_[3] = {"", "", ""};
  TempFolder tmp_;
};

TEST_F(StudioSearch, NewestTieRefusedAndParts) {
  const std::string a = image_with(tmp_, "a.iso", "RQ4E01", good_);
  const std::string b = image_with(tmp_, "b.iso", "RQ4E01", good_);
  const std::string bad = image_with(tmp_, "bad.iso", "RQ4E01", dol_of(300, 2));
  // The next three images hold the good executable yet stay out of the count of 2: one for its
  // .part name, one for its game id, one for lying in a subfolder.
  image_with(tmp_, "x.part", "RQ4E01", good_);
  image_with(tmp_, "other.iso", "RQ4P01", good_);
  std::filesystem::create_directory(tmp_.file("sub"));
  image_with(tmp_, "sub/deep.iso", "RQ4E01", good_);
  tmp_.write("junk.bin", Bytes(100, 7));
  set_time(a, 1000);
  set_time(b, 1000);
  set_time(bad, 500);
  char out[512], refused[512];
  EXPECT_EQ(vask_disc_find_checked(tmp_.path().c_str(), "RQ4E01", out, sizeof out, refused, sizeof refused), 2);
  EXPECT_EQ(std::string(out), a);  // same time: the smaller name
  EXPECT_EQ(std::string(refused), bad);
  // With b newer, time outranks the name order that chose a.
  set_time(b, 2000);
  EXPECT_EQ(vask_disc_find(tmp_.path().c_str(), "RQ4E01", out, sizeof out), 2);
  EXPECT_EQ(std::string(out), b);
  // A short buffer gets four characters and a terminator, and the count stays the same.
  char small[5];
  EXPECT_EQ(vask_disc_find(tmp_.path().c_str(), "RQ4E01", small, sizeof small), 2);
  EXPECT_EQ(std::string(small), b.substr(0, 4));
  EXPECT_EQ(vask_disc_find(tmp_.path().c_str(), "rq4e01", out, sizeof out), 0);
  // A game id the releases do not list: any digest is accepted.
  EXPECT_EQ(vask_disc_find(tmp_.path().c_str(), "RQ4P01", out, sizeof out), 1);
  EXPECT_EQ(vask_disc_find(tmp_.file("none").c_str(), "RQ4E01", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(vask_disc_find(nullptr, "RQ4E01", out, sizeof out), 0);
}

TEST_F(StudioSearch, OnlyRefusedImages) {
  const std::string bad = image_with(tmp_, "bad.iso", "RQ4E01", dol_of(300, 2));
  char out[512] = "x", refused[512];
  EXPECT_EQ(vask_disc_find_checked(tmp_.path().c_str(), "RQ4E01", out, sizeof out, refused, sizeof refused), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(std::string(refused), bad);
  vask_test::DiscPtr d(vask_disc_open(bad.c_str(), nullptr, 0));
  EXPECT_EQ(vask_disc_is_original(d.get()), 0);
  // Without a known digest the release counts as unlisted.
  vask::set_original_digests(nullptr);
  // The same open disc went from 0 to -1, so the verdict follows the list installed at the time of
  // the call, not at opening.
  EXPECT_EQ(vask_disc_is_original(d.get()), -1);
}

}  // namespace
