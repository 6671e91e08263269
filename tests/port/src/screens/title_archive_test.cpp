// The battle-menu archive of the title pictures: named entries, packed and plain, texture
// headers, damaged offsets, and the archive read from a synthetic disc and dropped after.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_title_word.h"
#include "pelorin/dvd.h"
#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/temp_folder.h"

namespace {

using fsys_test::Bytes;

Bytes title_arc_pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + (i / 7) * 3);
  return b;
}

// A texture entry: header words at their places, texels at `offset` (0: after the header).
Bytes title_arc_texture(int w, int h, uint32_t format, uint32_t offset, const Bytes& texels) {
  Bytes b(128, 0);
  b[0] = uint8_t(w >> 8);
  b[1] = uint8_t(w);
  b[2] = uint8_t(h >> 8);
  b[3] = uint8_t(h);
  fsys_test::put32(b, 8, format);
  for (uint32_t k = 0; k < 5; ++k) fsys_test::put32(b, 16 + 4 * k, 0x100 + k);
  fsys_test::put32(b, 40, offset);
  if (offset > 128) b.resize(offset, 0);
  b.insert(b.end(), texels.begin(), texels.end());
  return b;
}

fsys_test::Entry title_arc_entry(const char* name, Bytes data, bool packed = false) {
  fsys_test::Entry e;
  e.id = 0x1000 + uint32_t(data.size());
  e.name = name;
  e.data = std::move(data);
  e.packed = packed;
  return e;
}

TEST(TitleArchive, EntriesAreFoundByTheirWholeName) {
  const Bytes plain = title_arc_pattern(300, 5);
  const Bytes packed = title_arc_pattern(5000, 9);
  const Bytes arc = fsys_test::build_archive(
      0x77, {title_arc_entry("menu_070", plain), title_arc_entry("menu_010", packed, true),
             title_arc_entry("empty", {}), title_arc_entry("menu_070", title_arc_pattern(40, 1))});
  struct Case {
    const char* name;
    bool found;
    Bytes want;
  };
  const Case cases[] = {
      {"menu_070", true, plain},  // the first of two entries with one name
      {"menu_010", true, packed},  // unpacked
      {"empty", true, {}},  // stored size 0
      {"menu_07", false, {}},  // a prefix of a stored name
      {"menu_0700", false, {}},   {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(pc_title::archive_entry(arc.data(), arc.size(), c.name, out), c.found);
    if (c.found) {
      EXPECT_EQ(out, c.want);
    }
  }
}

TEST(TitleArchive, DamagedArchivesAreRefused) {
  fsys_test::Layout layout;
  const Bytes good =
      fsys_test::build_archive(0x77, {title_arc_entry("menu_010", title_arc_pattern(64, 3))}, false, &layout);
  const size_t record = layout.records[0];
  std::vector<uint8_t> out;
  ASSERT_TRUE(pc_title::archive_entry(good.data(), good.size(), "menu_010", out));

  // An offset and a size that add up past 4 GB land inside the archive in 32 bits.
  Bytes wrap = good;
  fsys_test::put32(wrap, record + 4, 0xFFFFFF00u);
  fsys_test::put32(wrap, record + 20, 0x140u);
  EXPECT_FALSE(pc_title::archive_entry(wrap.data(), wrap.size(), "menu_010", out));

  // Data that runs one byte past the end.
  Bytes past = good;
  fsys_test::put32(past, record + 20,
                   uint32_t(good.size()) -
                       (good[record + 4] << 24 | good[record + 5] << 16 | good[record + 6] << 8 | good[record + 7]) +
                       1);
  EXPECT_FALSE(pc_title::archive_entry(past.data(), past.size(), "menu_010", out));

  // A name offset outside the archive, a name that never ends, no magic, too short.
  Bytes far_name = good;
  fsys_test::put32(far_name, record + 36, 0xFFFFFFF0u);
  EXPECT_FALSE(pc_title::archive_entry(far_name.data(), far_name.size(), "menu_010", out));
  Bytes unended = good;
  fsys_test::put32(unended, record + 36, uint32_t(good.size()) - 1);
  unended.back() = 'x';
  EXPECT_FALSE(pc_title::archive_entry(unended.data(), unended.size(), "menu_010", out));
  Bytes magic = good;
  magic[0] = 'X';
  EXPECT_FALSE(pc_title::archive_entry(magic.data(), magic.size(), "menu_010", out));
  EXPECT_FALSE(pc_title::archive_entry(good.data(), 31, "menu_010", out));

  // A count far beyond the bytes ends where the entry table leaves them.
  Bytes many = good;
  fsys_test::put32(many, 12, 0xFFFFFFFFu);
  EXPECT_TRUE(pc_title::archive_entry(many.data(), many.size(), "menu_010", out));

  // The search stops at the first record that doesn't fit, though a later one has the name;
  // one found before the damage is still found.
  fsys_test::Layout two;
  const Bytes pair = fsys_test::build_archive(
      0x77,
      {title_arc_entry("menu_070", title_arc_pattern(40, 1)), title_arc_entry("menu_010", title_arc_pattern(64, 3))},
      false, &two);
  Bytes first_gone = pair;
  fsys_test::put32(first_gone, two.offsets, 0xFFFFFFF0u);
  EXPECT_FALSE(pc_title::archive_entry(first_gone.data(), first_gone.size(), "menu_010", out));
  Bytes second_gone = pair;
  fsys_test::put32(second_gone, two.offsets + 4, 0xFFFFFFF0u);
  EXPECT_TRUE(pc_title::archive_entry(second_gone.data(), second_gone.size(), "menu_070", out));
  EXPECT_EQ(out, title_arc_pattern(40, 1));
}

TEST(TitleArchive, PackedEntriesEndWithTheirInput) {
  EXPECT_TRUE(pc_title::unpack(nullptr, 0).empty());
  const Bytes header_only(16, 0);
  EXPECT_TRUE(pc_title::unpack(header_only.data(), header_only.size()).empty());
  // The header's sizes claim more than the stream holds: the stream decides.
  Bytes packed = fsys_test::lzss_pack(title_arc_pattern(1000, 2));
  fsys_test::put32(packed, 4, 0x7FFFFFFFu);
  EXPECT_EQ(pc_title::unpack(packed.data(), packed.size()), title_arc_pattern(1000, 2));
  // Cut in the middle of a group, the bytes decoded so far are kept.
  const Bytes cut(packed.begin(), packed.begin() + ptrdiff_t(packed.size() / 2));
  const std::vector<uint8_t> part = pc_title::unpack(cut.data(), cut.size());
  ASSERT_FALSE(part.empty());
  EXPECT_LT(part.size(), 1000u);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), title_arc_pattern(1000, 2).begin()));
}

TEST(TitleArchive, TextureEntriesNeedTheirTexelsInside) {
  const Bytes texels = title_arc_pattern(96, 40);
  const Bytes arc = fsys_test::build_archive(
      0x77,
      {title_arc_entry("bare", Bytes(128, 0)), title_arc_entry("one", title_arc_texture(2, 3, 0x45, 0, {0xAB})),
       title_arc_entry("placed", title_arc_texture(360, 322, 0x45, 160, texels), true),
       title_arc_entry("beyond", title_arc_texture(8, 8, 0x45, 200, {})), title_arc_entry("short", Bytes(127, 0))});
  pc_title::Texture t;
  EXPECT_FALSE(pc_title::archive_texture(arc.data(), arc.size(), "bare", t));
  EXPECT_FALSE(pc_title::archive_texture(arc.data(), arc.size(), "short", t));
  EXPECT_FALSE(pc_title::archive_texture(arc.data(), arc.size(), "beyond", t));
  EXPECT_FALSE(pc_title::archive_texture(arc.data(), arc.size(), "missing", t));
  ASSERT_TRUE(pc_title::archive_texture(arc.data(), arc.size(), "one", t));
  EXPECT_EQ(t.texels, Bytes{0xAB});
  EXPECT_EQ(t.w, 2);
  EXPECT_EQ(t.h, 3);
  ASSERT_TRUE(pc_title::archive_texture(arc.data(), arc.size(), "placed", t));
  EXPECT_EQ(t.w, 360);
  EXPECT_EQ(t.h, 322);
  EXPECT_EQ(t.format, 0x45);
  EXPECT_THAT(t.sampling, testing::ElementsAre(0x100u, 0x101u, 0x102u, 0x103u, 0x104u));
  EXPECT_EQ(t.texels, texels);
}

// The archive on a synthetic disc, read through the console's disc interface.
class TitleArchiveDisc : public testing::Test {
 protected:
  void SetUp() override {
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    doredo_dvd_set_read_timing(nullptr);
    pc_title_disc_done();
  }
  void TearDown() override {
    pc_title_disc_done();
    doredo_dvd_close();
  }
  void mount(const std::vector<std::pair<std::string, Bytes>>& files, const char* name) {
    nodtest::ImageOptions o;
    o.files = files;
    const nodtest::Image img = nodtest::build_image(o);
    doredo_dvd_close();
    ASSERT_TRUE(doredo_dvd_open(folder_.write(name, img.flat()).c_str()));
  }
  static Bytes archive_with(uint8_t texel) {
    return fsys_test::build_archive(
        0x77, {title_arc_entry("menu_010", title_arc_texture(4, 4, 0x45, 0, Bytes(37, texel)), true)});
  }
  vask_test::TempFolder folder_{"title_archive"};
};

TEST_F(TitleArchiveDisc, TexturesComeFromTheDiscAndAreReadAgainAfterTheyAreDropped) {
  mount({{"brekkatonbattle_menu.fsys", archive_with(0x11)}}, "first.iso");
  uint8_t* texels = nullptr;
  int w = 0, h = 0, format = 0, bytes = 0;
  uint32_t sampling[5] = {};
  ASSERT_EQ(pc_title_battle_texture("menu_010", &texels, &w, &h, &format, &bytes, sampling), 1);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(format, 0x45);
  ASSERT_EQ(bytes, 37);
  EXPECT_EQ(texels[36], 0x11);
  EXPECT_EQ(sampling[4], 0x104u);
  delete[] texels;
  EXPECT_EQ(pc_title_battle_texture("menu_070", &texels, &w, &h, &format, &bytes, sampling), 0);

  // The archive stays cached until it is dropped; then the disc is read again.
  mount({{"brekkatonbattle_menu.fsys", archive_with(0x22)}}, "second.iso");
  ASSERT_EQ(pc_title_battle_texture("menu_010", &texels, &w, &h, &format, &bytes, sampling), 1);
  EXPECT_EQ(texels[0], 0x11);
  delete[] texels;
  pc_title_disc_done();
  ASSERT_EQ(pc_title_battle_texture("menu_010", &texels, &w, &h, &format, &bytes, sampling), 1);
  EXPECT_EQ(texels[0], 0x22);
  delete[] texels;
}

TEST_F(TitleArchiveDisc, TheArchiveOpensByItsRootedNameFromAnotherFolder) {
  mount({{"brekkatonbattle_menu.fsys", archive_with(0x33)}, {"sub/other.bin", Bytes(64, 1)}}, "rooted.iso");
  ASSERT_TRUE(DVDChangeDir("/sub"));
  std::vector<uint8_t> out;
  EXPECT_TRUE(pc_title::read_disc_file("brekkatonbattle_menu.fsys", out));
  EXPECT_EQ(out, archive_with(0x33));
  EXPECT_FALSE(pc_title::read_disc_file("nothing.fsys", out));
  ASSERT_TRUE(DVDChangeDir("/"));
}

TEST_F(TitleArchiveDisc, AMissingArchiveIsLogged) {
  mount({{"other.fsys", archive_with(0x44)}}, "none.iso");
  testing::internal::CaptureStderr();
  uint8_t* texels = nullptr;
  int w = 0, h = 0, format = 0, bytes = 0;
  uint32_t sampling[5] = {};
  EXPECT_EQ(pc_title_battle_texture("menu_010", &texels, &w, &h, &format, &bytes, sampling), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("[load_save] brekkatonbattle_menu.fsys not found on the disc\n"));
  EXPECT_EQ(texels, nullptr);
}

}  // namespace
