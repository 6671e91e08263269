// The font lab files and the warming of a bank, on a synthetic bank of the game's layout
// held in the program's own data (game-visible memory below 4 GB).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pc_font_internal.h"
#include "pc_font_render.h"
#include "vask/bridge/hooks.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// 301 glyphs: "H" (8 wide, 12 rows with cap rows 1 to 10, y offset 4), then 300 others of
// growing width, the last of width 0.
alignas(16) uint8_t g_bank[64 * 1024];

// One letter as both the bank and the expected file are built from it. px holds 4 bits a pixel,
// the left pixel in the high half, each row padded to whole bytes: (width + 1) / 2, so a width of
// 9 takes 5 bytes a row.
struct Glyph {
  uint16_t code;
  uint8_t width, height;
  int8_t yoff;
  std::vector<uint8_t> px;
};

// Fills g_bank and returns the same glyphs as a list, so the expected file is worked out without
// reading the bank back.
std::vector<Glyph> make_bank() {
  std::vector<Glyph> glyphs;
  Glyph h{0x48, 8, 12, 4, std::vector<uint8_t>(4 * 12, 0)};
  for (int y = 1; y <= 10; ++y) h.px[size_t(y) * 4] = 0x80;  // a pixel of 8 in column 0
  // Two pixels of 7, just under the 8 used in rows 1 to 10: if row 0 counted as ink, the cap
  // height would come out as 11 instead of the expected 10.
  h.px[0] = 0x77;  // row 0: only faint pixels
  glyphs.push_back(h);
  for (int i = 0; i < 300; ++i) {
    Glyph g{uint16_t(0x100 + i), uint8_t(i == 299 ? 0 : 1 + i % 9), uint8_t(1 + i % 5), int8_t(i % 3), {}};
    // Width 0 gives (0 + 1) / 2 = 0 bytes, so the last glyph has a record but no pixels. The fill
    // value wraps after 255.
    g.px.assign(size_t(g.width + 1) / 2 * g.height, uint8_t(i));
    glyphs.push_back(g);
  }
  // Pixels start after the 16-byte header and the 8-byte records: 16 + 8 * 301 = 2424.
  const uint32_t data = 16 + 8 * uint32_t(glyphs.size());
  std::fill(std::begin(g_bank), std::end(g_bank), 0);
  // Numbers are stored high byte first. 301 is 0x012D, so the count needs both of its bytes.
  g_bank[0] = uint8_t(glyphs.size() >> 8);
  g_bank[1] = uint8_t(glyphs.size());
  g_bank[4] = uint8_t(data >> 24), g_bank[5] = uint8_t(data >> 16), g_bank[6] = uint8_t(data >> 8),
  g_bank[7] = uint8_t(data);
  // Counted from the start of the pixel data, not of the bank: "H" is at 0 and the next glyph at
  // 48. A record keeps 24 bits of it.
  uint32_t off = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    uint8_t* r = g_bank + 16 + i * 8;
    r[0] = uint8_t(glyphs[i].code >> 8), r[1] = uint8_t(glyphs[i].code);
    r[2] = glyphs[i].width, r[3] = glyphs[i].height, r[4] = uint8_t(glyphs[i].yoff);
    r[5] = uint8_t(off >> 16), r[6] = uint8_t(off >> 8), r[7] = uint8_t(off);
    std::copy(glyphs[i].px.begin(), glyphs[i].px.end(), g_bank + data + off);
    off += uint32_t(glyphs[i].px.size());
  }
  return glyphs;
}

// Builds the whole file byte for byte: a 16-byte header with the glyph count in its last two
// bytes, then the glyphs in bank order.
std::vector<uint8_t> expected_lab(const std::vector<Glyph>& glyphs, uint16_t font, uint8_t cw, uint8_t ch) {
  std::vector<uint8_t> b = {'V',
                            'A',
                            'S',
                            'K',
                            'L',
                            'A',
                            'B',
                            '1',
                            uint8_t(font >> 8),
                            uint8_t(font),
                            cw,
                            ch,
                            0,
                            0,
                            uint8_t(glyphs.size() >> 8),
                            uint8_t(glyphs.size())};
  for (const Glyph& g : glyphs) {
    // The lab's "H" measure: cap rows 1 to 10, so baseline 10 + 4 + 1 = 15 and cap 10.
    b.insert(b.end(), {uint8_t(g.code >> 8), uint8_t(g.code), g.width, ch, 15, 10, uint8_t(g.yoff), g.height});
    b.insert(b.end(), g.px.begin(), g.px.end());
    // One zero byte closes each glyph, even the one without pixels, which takes 8 + 0 + 1 = 9
    // bytes.
    b.push_back(0);
  }
  return b;
}

// A file that can't be opened reads as empty, so the comparisons fail instead of the read.
std::vector<uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FontLab, LabFilesOfASyntheticBank) {
  vask_test::TempFolder temp("vask_font_lab");
  vasktest::ScopedEnv env;
  env.set("VASK_FONT_LAB", temp.path().c_str());
  env.set("VASK_OPEN_FONTS", nullptr);
  env.set("VASK_ORIGINAL_LETTERS", nullptr);
  env.set("VASK_ROOT", temp.path().c_str());
  // The program's own fonts place, linked as the build links it.
  const std::string program = temp.path() + "/program/";
  std::filesystem::create_directories(program + "Fonts");
  std::ifstream list(VASK_SOURCE_DIR "/tools/fonts.list");
  std::string line, missing;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string name, source;
    if (!(fields >> name >> source) || name[0] == '#' || name == "-") continue;
    if (std::filesystem::exists(source)) {
      std::filesystem::create_symlink(source, program + "Fonts/" + name);
    } else {
      // Kept for the end of the test, where it decides whether the count of drawn characters can
      // be checked.
      missing += name + " ";
    }
  }
  pc_paths_reset();
  pc_paths_setup(program.c_str());
  pc_font::reset_for_tests();
  ::testing::internal::CaptureStdout();
  pc_font_render_start();
  const std::vector<Glyph> glyphs = make_bank();
  pc_font_lab_dump(1, 20, 22, g_bank);
  // The same bank again must give a second file, numbered 1, with the same bytes as the first.
  pc_font_lab_dump(1, 20, 22, g_bank);
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  const std::vector<uint8_t> want = expected_lab(glyphs, 1, 20, 22);
  EXPECT_EQ(read(temp.path() + "/font1_0.lab"), want);
  EXPECT_EQ(read(temp.path() + "/font1_1.lab"), want);
  EXPECT_NE(log.find("[font_lab] font 1: 301 glyphs written to " + temp.path() + "/font1_1.lab"), std::string::npos);
  const std::vector<uint8_t> m = read(temp.path() + "/font1_missing.lab");
  // Stops here on a short or absent file, as the checks below index up to byte 15.
  ASSERT_GE(m.size(), 16u);
  EXPECT_EQ(std::string(m.begin(), m.begin() + 8), "VASKLAB1");
  // Only an absent font with "Noto" in its name lifts the check for 11 characters; other absent
  // fonts leave it on.
  const bool all_fonts = missing.empty() || missing.find("Noto") == std::string::npos;
  if (all_fonts) {
    EXPECT_EQ(m[15], 11) << log;
    EXPECT_NE(log.find("[font_lab] font 1: 11 of 11 part-D test characters drawn"), std::string::npos) << log;
  }
  // With no bank, the test asks only that the call returns.
  pc_font_lab_dump(1, 20, 22, nullptr);
  pc_font::reset_for_tests();
  pc_paths_reset();
}

}  // namespace
