// The world map's information records and message slots, found by the generator on small
// executables written as a player's disc holds them: menu 189's items chain the handlers
// the console's game gives by their addresses and one it names without (the information
// text), which holds its own address; that handler walks the information records kept as
// the destinations are (the address of their count and of their first record), then looks
// the destination up and forms the address of the byte table of message slots. Another
// handler reads a copy of both, laid first. The world map's declarations are the product's
// own, read from its sources; the menus' tables and the discs are the test's.
#include <stdio.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"
#include "support/dol_writer.h"

namespace game_data_player_wmap {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kData = 0x80400000, kDataBytes = 0x3000;
constexpr uint32_t kSmall = 0x80410000, kR13 = kSmall + 0x8000;
constexpr uint32_t kItems = kData, kHeads = kData + 0x1000;  // 64 items, 190 menus
constexpr uint32_t kInfoCopy = kData + 0x2600, kInfo = kData + 0x2700, kSlotsCopy = kData + 0x2800,
                   kSlots = kData + 0x2810, kDests = kData + 0x2900, kInfoCount = kData + 0x2A00,
                   kCopyCount = kData + 0x2A04, kDestCount = kData + 0x2A08;
constexpr uint32_t kInfoText = 0x80025800;  // the information text's own address
constexpr uint32_t kFlag = 0x80025F00, kMessage = 0x80025F80;

const std::vector<std::string> kHandlers = {"fn_80024A2C", "fn_80024BA4", "fn_80024CDC", "fn_80024DBC", "fn_80024F2C",
                                            "fn_8002509C", "fn_8002520C", "fn_8002537C", "fn_80025490", "fn_8002469C",
                                            "fn_800246CC", "fn_80024698", "fn_80025A7C"};

struct Disc : LadderProgram {
  Disc() : LadderProgram(0x80024000, kData, kDataBytes, kSmall, 0x80026000) {
    std::fill(data.begin(), data.begin() + (kHeads + 190 * 28 - kData), uint8_t(0));
  }
  int16_t word(uint32_t offset, uint32_t v) {
    dol_test::put32(small, offset, v);
    return int16_t(int32_t(kSmall + offset) - int32_t(kR13));
  }
  void item(uint32_t id, uint32_t handler, uint32_t next, bool last) {
    put32(kItems + 28 * id + 20, handler);
    put16(kItems + 28 * id + 24, uint16_t(next));
    data[kItems + 28 * id - kData] = last ? 0x40 : 0x80;
  }
  // Three information records: story flag, nine message ids.
  void info(uint32_t at, uint32_t first_message) {
    for (uint32_t r = 0; r < 3; ++r) {
      put32(at + 40 * r, r == 0 ? 0 : 1200 + r);
      for (uint32_t m = 0; m < 9; ++m) put32(at + 40 * r + 4 + 4 * m, first_message + 10 * r + m);
    }
  }
};

const char kMenus[] =
    "VASK_DATA_PLAIN(kx_gamedata_menu_item, 0x80400000, 1792);\n"
    "VASK_DATA_SLOTS(kx_gamedata_menu_item, 28, 28, \"20:fn\");\n"
    "VASK_DATA_PLAIN(kx_gamedata_menu_data, 0x80401000, 5320);\n"
    "VASK_DATA_CHAIN(kx_gamedata_menu_item, kx_gamedata_menu_data, 28, 4, 24, 0, 0x40);\n";

// Menu 189 chains a frame without a handler, the handlers given by address and the
// information text among them; `stray` puts a word no function is in the last item instead.
Disc player_disc(bool stray) {
  Disc d;
  d.put16(kHeads + 28 * 189 + 4, 3);
  std::vector<uint32_t> words = {0};
  for (const std::string& h : kHandlers) words.push_back(uint32_t(std::stoul(h.substr(3), nullptr, 16)));
  words.insert(words.begin() + 7, kInfoText);
  if (stray) words.back() = 0x80025B00;
  for (size_t k = 0; k < words.size(); ++k) d.item(uint32_t(3 + k), words[k], uint32_t(4 + k), k + 1 == words.size());
  d.info(kInfoCopy, 9000);
  d.info(kInfo, 15000);
  for (uint32_t k = 0; k < 10; ++k) d.data[kSlotsCopy - kData + k] = uint8_t(9 - k);
  for (uint32_t k = 0; k < 10; ++k) d.data[kSlots - kData + k] = uint8_t(k % 9);
  d.put32(kInfoCount, 3);
  d.put32(kCopyCount, 3);
  d.put32(kDestCount, 2);
  const int16_t info_count = d.word(0x10, kInfoCount), info = d.word(0x14, kInfo),
                dest_count = d.word(0x18, kDestCount), dests = d.word(0x1C, kDests),
                copy_count = d.word(0x20, kCopyCount), copy = d.word(0x24, kInfoCopy);
  // The target's picture walks the enabled destinations, their count's word first.
  d.at(0x80024A2C);
  d.code.prologue();
  d.code.lwz(4, dest_count, 13);
  d.code.lwz(3, dests, 13);
  d.code.bl(kFlag);
  d.code.epilogue();
  // The current place's picture reads a copy of the information and its slots.
  d.at(0x80024BA4);
  d.code.prologue();
  d.code.lwz(4, copy_count, 13);
  d.code.lwz(3, copy, 13);
  d.code.load_address(5, kSlotsCopy);
  d.code.bl(kFlag);
  d.code.epilogue();
  // The information text: the records' walk (count, first record, each flag), then the
  // destination looked up, then its message slot and the message's text.
  d.at(kInfoText);
  d.code.prologue();
  d.code.lwz(4, info_count, 13);
  d.code.lwz(3, info, 13);
  d.code.bl(kFlag);
  d.code.lwz(4, dest_count, 13);
  d.code.lwz(3, dests, 13);
  d.code.load_address(5, kSlots);
  d.code.bl(kMessage);
  d.code.epilogue();
  for (const uint32_t f : {kFlag, kMessage}) {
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

TEST(GameDataPlayerWmap, TheInformationTablesLieWhereTheMenusOneHandlerWithoutAnAddressReadsThem) {
  const std::string product = declarations_of(
      "src/game/field/world_map.cpp",
      {"kx_gamedata_menu_item", "kx_gamedata_wmap_dest", "kx_gamedata_wmap_info", "kx_gamedata_wmap_info_slots"});
  ASSERT_THAT(product, HasSubstr("VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item"));
  ASSERT_THAT(product, HasSubstr("VASK_DATA_AT_CODE_COUNTED(kx_gamedata_wmap_info,"));
  std::vector<std::string> functions = kHandlers;
  functions.push_back("wmapDrawInfo");
  const gamedata::Result r = generate_program(player_disc(false), kMenus + product, functions);
  ASSERT_TRUE(r.ok) << r.report;
  // Bound in every item that holds its word, the information text's address is known.
  EXPECT_THAT(r.source, HasSubstr("(vask_data_kx_gamedata_menu_item + " + std::to_string(28 * 10 + 20) +
                                  "), (uint64_t)(uintptr_t)&wmapDrawInfo,"))
      << r.source;
  EXPECT_THAT(placement(r, "kx_gamedata_wmap_dest"), HasSubstr("step 2, " + hex(kDests))) << r.report;
  EXPECT_THAT(placement(r, "kx_gamedata_wmap_info"), HasSubstr("step 2, " + hex(kInfo))) << r.report;
  EXPECT_THAT(placement(r, "kx_gamedata_wmap_info"), HasSubstr("wmapDrawInfo")) << r.report;
  EXPECT_THAT(placement(r, "kx_gamedata_wmap_info_slots"), HasSubstr("step 2, " + hex(kSlots))) << r.report;
  EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_wmap_info, " + hex(kInfo) + "u, 120,")) << r.source;
  EXPECT_THAT(r.source, HasSubstr("vask_data_kx_gamedata_wmap_info_slots, " + hex(kSlots) + "u, 10,")) << r.source;

  // A second item handler no function of the program is: the information text is not
  // learned, and both tables stay at zero with the step that failed; the build goes on.
  const gamedata::Result x = generate_program(player_disc(true), kMenus + product, functions);
  EXPECT_TRUE(x.ok) << x.report;
  EXPECT_THAT(x.report, HasSubstr("the chain's items hold 2 handlers that no function of the program is")) << x.report;
  EXPECT_THAT(x.source, Not(HasSubstr("&wmapDrawInfo")));
  for (const char* t : {"kx_gamedata_wmap_info", "kx_gamedata_wmap_info_slots"}) {
    EXPECT_EQ(x.placements.count(t), 0u) << t << "\n" << x.report;
    EXPECT_THAT(left(x, t), HasSubstr("step 2 failed")) << t << "\n" << x.report;
  }
}

}  // namespace
}  // namespace game_data_player_wmap
