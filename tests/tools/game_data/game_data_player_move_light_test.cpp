// The party menu's move light panel's row ids, found by the generator on small executables
// written as a player's disc holds them: the panel's per-frame handler, at its console
// address, forms the one table of the initialised data it reads, four item ids of 32 bits.
// Only rows that are the panel's items 3731 to 3734 in their order are taken: a table of
// 16-bit ids, or the rows in another order, is left at zero with the row that misses them. The
// declarations are the product's own, read from its sources; the discs are the test's.
#include <stdio.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"

namespace game_data_player_move_light {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kData = 0x80400000, kDataBytes = 0x1000;
constexpr uint32_t kSmall = 0x80410000;
constexpr uint32_t kWindowWork = kSmall + 0x400;  // the menu core's, zero-initialised
constexpr uint32_t kRows = kData + 0x300, kOther = kData + 0x200;
constexpr uint32_t kHandler = 0x800199F4, kAlloc = 0x8001A000, kSelect = 0x8001A100;

struct Disc : LadderProgram {
  explicit Disc(const std::vector<uint8_t>& rows) : LadderProgram(0x80019000, kData, kDataBytes, kSmall, 0x8001B000) {
    for (size_t k = 0; k < rows.size(); ++k) data[kRows - kData + k] = rows[k];
    for (uint32_t k = 0; k < 16; ++k) data[kOther - kData + k] = uint8_t(k);
    at(kHandler);
    code.prologue();
    code.load_address(31, kWindowWork);
    code.bl(kAlloc);
    code.load_address(30, kRows);
    code.bl(kSelect);
    code.epilogue();
    for (const uint32_t f : {kAlloc, kSelect}) {
      at(f);
      code.blr();
    }
    // Another screen's function forms a table of the same size.
    at(0x80018F00 + 0x1000);
    code.load_address(3, kOther);
    code.blr();
  }
};

std::vector<uint8_t> words(const std::vector<uint32_t>& v, uint32_t width) {
  std::vector<uint8_t> b;
  for (const uint32_t x : v)
    for (int s = 8 * int(width) - 8; s >= 0; s -= 8) b.push_back(uint8_t(x >> s));
  return b;
}

std::string hex(uint32_t v) {
  char s[16];
  snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

TEST(GameDataPlayerMoveLight, ThePanelsRowsAreTheTableItsHandlerFormsWhenTheyAreItsFourItems) {
  const std::string lines = declarations_of("src/game/menu/party_move_light.cpp", {"menuVexlornWazaLightItems"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_VALUES(menuVexlornWazaLightItems"));
  const gamedata::Result r =
      generate_program(Disc(words({3731, 3732, 3733, 3734}, 4)), lines, {"fn_800199F4", "fn_80019938"});
  ASSERT_TRUE(r.ok) << r.report;
  EXPECT_THAT(placement(r, "menuVexlornWazaLightItems"), HasSubstr("step 2, " + hex(kRows))) << r.report;
  EXPECT_THAT(placement(r, "menuVexlornWazaLightItems"), HasSubstr("in fn_800199F4")) << r.report;
  EXPECT_THAT(r.source, HasSubstr("vask_data_menuVexlornWazaLightItems, " + hex(kRows) + "u, 16,")) << r.source;

  const struct {
    const char* what;
    std::vector<uint8_t> rows;
    const char* row;
  } refused[] = {
      {"16-bit ids", words({3731, 3732, 3733, 3734, 0, 0, 0, 0}, 2), "row 0 holds 244518548 at byte 0, outside"},
      {"another order", words({3731, 3733, 3732, 3734}, 4), "row 2 holds 3732 at byte 0, not above the row before"},
      {"an id of no row", words({3731, 3732, 3733, 0}, 4), "row 3 holds 0 at byte 0, outside 3731..3734"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const gamedata::Result x = generate_program(Disc(c.rows), lines, {"fn_800199F4", "fn_80019938"});
    EXPECT_TRUE(x.ok) << x.report;
    EXPECT_EQ(x.placements.count("menuVexlornWazaLightItems"), 0u) << x.report;
    const std::string why = left(x, "menuVexlornWazaLightItems");
    EXPECT_THAT(why, HasSubstr("step 2 failed: at " + hex(kRows) + ", ")) << x.report;
    EXPECT_THAT(why, HasSubstr(c.row)) << x.report;
  }
}

}  // namespace
}  // namespace game_data_player_move_light
