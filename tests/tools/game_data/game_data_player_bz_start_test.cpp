// The battle-start screen's marker sprites, HP bar insets and rule titles, found by the
// generator on small executables written as a player's disc holds them: the screen's item
// drawing, bound to its items, draws its items in the order their ids come (the faces with
// their order markers, the HP bars, the title line), reading the screen's zero-initialised
// state and forming the address of each table where it draws; the screen's set-up forms a
// copy of each, laid first. The declarations are the product's own, read from its sources;
// the item table and the discs are the test's. The entry screen's panel colours likewise.
#include <stdio.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"

namespace game_data_player_bz_start {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kData = 0x80400000, kDataBytes = 0x1000;
constexpr uint32_t kSmall = 0x80410000;
constexpr uint32_t kState = kSmall + 0x400;  // the screen's state, zero-initialised
constexpr uint32_t kItems = kData;  // eight items; item 5 names the drawing
constexpr uint32_t kCopies = kData + 0x200, kMarkers = kData + 0x300, kInsets = kData + 0x340, kTitles = kData + 0x380;
constexpr uint32_t kSetUp = 0x80061000, kDraw = 0x80061800, kFace = 0x80062000, kQuad = 0x80062100, kPrint = 0x80062200;

struct Disc : LadderProgram {
  Disc() : LadderProgram(0x80060000, kData, kDataBytes, kSmall, 0x80063000) {
    std::fill(data.begin(), data.begin() + 8 * 28, uint8_t(0));
    put32(kItems + 5 * 28 + 20, kDraw);
  }
  void words(uint32_t at, const std::vector<uint32_t>& v) {
    for (size_t k = 0; k < v.size(); ++k) put32(at + 4 * uint32_t(k), v[k]);
  }
};

Disc player_disc(bool title_drawn) {
  Disc d;
  d.words(kCopies, {9001, 9002, 9003, 40, 40, 9101, 9102, 9103, 9104, 9105, 9106});
  d.words(kMarkers, {901, 902, 903});
  d.words(kInsets, {3, 2});
  d.words(kTitles, {15740, 15741, 15742, 15743, 15744, 15745});
  d.at(kSetUp);
  d.code.prologue();
  d.code.load_address(3, kState);
  d.code.load_address(4, kCopies);
  d.code.load_address(5, kCopies + 12);
  d.code.load_address(6, kCopies + 20);
  d.code.bl(kFace);
  d.code.epilogue();
  d.at(kDraw);
  d.code.prologue();
  d.code.load_address(31, kState);
  d.code.load_address(3, kMarkers);  // the faces' markers
  d.code.bl(kFace);
  d.code.load_address(4, kInsets);  // the HP bars
  d.code.bl(kQuad);
  if (title_drawn) {
    d.code.load_address(5, kTitles);  // the title line
    d.code.bl(kPrint);
  }
  d.code.epilogue();
  for (const uint32_t f : {kFace, kQuad, kPrint}) {
    d.at(f);
    d.code.blr();
  }
  return d;
}

std::string hex(uint32_t v) {
  char s[16];
  snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

TEST(GameDataPlayerBzStart, TheStartScreensTablesLieWhereItsItemDrawingFormsThemInTheOrderOfItsItems) {
  const std::string lines =
      std::string(
          "VASK_DATA_PLAIN(items, 0x80400000, 224);\n"
          "VASK_DATA_SLOTS(items, 28, 28, \"20:fn\");\n"
          "VASK_DATA_BIND(items, 28, 20, \"5\", menuBZBattleStartDraw);\n") +
      declarations_of("src/game/battle_mode/bz_launch.cpp",
                      {"kx_gamedata_bz_start_markers", "kx_gamedata_bz_start_insets", "kx_gamedata_bz_start_titles"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(kx_gamedata_bz_start_titles"));
  const gamedata::Result r = generate_program(player_disc(true), lines, {"menuBZBattleStartDraw"});
  ASSERT_TRUE(r.ok) << r.report;
  const struct {
    const char* table;
    uint32_t at, bytes;
  } tables[] = {{"kx_gamedata_bz_start_markers", kMarkers, 12},
                {"kx_gamedata_bz_start_insets", kInsets, 8},
                {"kx_gamedata_bz_start_titles", kTitles, 24}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    EXPECT_THAT(placement(r, t.table), HasSubstr("step 2, " + hex(t.at))) << r.report;
    EXPECT_THAT(placement(r, t.table), HasSubstr("in menuBZBattleStartDraw")) << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_" + std::string(t.table) + ", " + hex(t.at) + "u, " +
                                    std::to_string(t.bytes) + ","))
        << r.source;
  }

  // A drawing without the title line forms two tables: the titles are left at zero with the
  // step that failed, and the build goes on.
  const gamedata::Result x = generate_program(player_disc(false), lines, {"menuBZBattleStartDraw"});
  EXPECT_TRUE(x.ok) << x.report;
  EXPECT_THAT(placement(x, "kx_gamedata_bz_start_insets"), HasSubstr("step 2, " + hex(kInsets))) << x.report;
  EXPECT_EQ(x.placements.count("kx_gamedata_bz_start_titles"), 0u) << x.report;
  EXPECT_THAT(left(x, "kx_gamedata_bz_start_titles"), HasSubstr("step 2 failed")) << x.report;
}

// The entry screen's drawing looks its item's party position up in the 72-row table first,
// then colours a panel by its player: the colours are the second table of the initialised
// data it forms (its work is zero-initialised), three bytes for each of the four players up
// to the next table; the panels' background drawing forms a copy laid first. A drawing that
// forms no second table leaves the colours at zero with the step that failed.
TEST(GameDataPlayerBzStart, TheEntryPanelsColoursAreTheSecondTableTheirDrawingForms) {
  const std::string lines = std::string(
                                "VASK_DATA_PLAIN(items, 0x80400000, 224);\n"
                                "VASK_DATA_SLOTS(items, 28, 28, \"20:fn\");\n"
                                "VASK_DATA_BIND(items, 28, 20, \"5\", menuBZEntryDraw);\n") +
                            declarations_of("src/game/battle_mode/bz_entry.cpp", {"menuBzEntryColourTable"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_AT_CODE(menuBzEntryColourTable"));
  constexpr uint32_t kPositions = kData + 0x400, kColours = kData + 0x640, kNext = kData + 0x64C,
                     kColourCopy = kData + 0x300;
  for (const bool colours_formed : {true, false}) {
    SCOPED_TRACE(colours_formed ? "as the console's game is known to have it" : "no second table");
    Disc d;
    for (uint32_t r = 0; r < 72; ++r) d.words(kPositions + 8 * r, {2875 + r, r % 6});
    for (uint32_t k = 0; k < 12; ++k) d.data[kColourCopy - kData + k] = uint8_t(0xE0 + k);
    const std::vector<uint8_t> colours = {0x00, 0x45, 0x80, 0x00, 0x58, 0x26, 0x58, 0x00, 0x00, 0x58, 0x56, 0x00};
    std::copy(colours.begin(), colours.end(), d.data.begin() + (kColours - kData));
    d.words(kNext, {1, 2, 3});
    d.at(kSetUp);
    d.code.prologue();
    d.code.load_address(3, kColourCopy);
    d.code.bl(kFace);
    d.code.epilogue();
    d.at(kDraw);
    d.code.prologue();
    d.code.load_address(31, kState);
    d.code.load_address(3, kPositions);
    d.code.bl(kFace);
    if (colours_formed) d.code.load_address(4, kColours);
    d.code.bl(kQuad);
    d.code.epilogue();
    for (const uint32_t f : {kFace, kQuad}) {
      d.at(f);
      d.code.blr();
    }
    const gamedata::Result r = generate_program(d, lines, {"menuBZEntryDraw"});
    EXPECT_TRUE(r.ok) << r.report;
    if (!colours_formed) {
      EXPECT_EQ(r.placements.count("menuBzEntryColourTable"), 0u) << r.report;
      EXPECT_THAT(left(r, "menuBzEntryColourTable"), HasSubstr("step 2 failed")) << r.report;
      continue;
    }
    EXPECT_THAT(placement(r, "menuBzEntryColourTable"), HasSubstr("step 2, " + hex(kColours))) << r.report;
    EXPECT_THAT(placement(r, "menuBzEntryColourTable"), HasSubstr("in menuBZEntryDraw")) << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_menuBzEntryColourTable, " + hex(kColours) + "u, 12,")) << r.source;
  }
}

}  // namespace
}  // namespace game_data_player_bz_start
