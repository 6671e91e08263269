// The world map's menu and its information tables, and the battle-start screen's tables, as
// the build placed them from the closure's disc: menu 189's items hang on its record with
// the handlers the console's game gives by address and the information text among them,
// which the build learns as the one handler word no function of the program is; the
// information records and the byte table of message slots are the disc's where that
// handler reads them, not their decoys'; the destinations' sprites hide through their items.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_launch.h"
#include "closure_disc.h"
#include "field/world_map.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "records/flags.h"

namespace closure_wmap {
namespace {

using ::testing::HasSubstr;
using Draw = void (*)(WindowWork*, WinSprite*);
template <typename F>
uint32_t fn32(F* f) {
  return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f)));
}
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

std::vector<uint32_t> chain_of(uint32_t menu) {
  std::vector<uint32_t> words;
  uint32_t id = be16(kx_gamedata_menu_data + 28 * menu + 4);
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    const uint8_t* item = kx_gamedata_menu_item + 28 * id;
    words.push_back(closure_be32(item + 20));
    if (item[0] & 0x40) break;
    id = be16(item + 24);
  }
  return words;
}

TEST(GameDataClosureWmap, TheInformationTextIsMenu189sHandlerWithoutAnAddressAndReadsTheDiscsTables) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const char* table : {"kx_gamedata_wmap_info", "kx_gamedata_wmap_info_slots"}) {
    SCOPED_TRACE(table);
    ASSERT_EQ(closure().located.count(table), 1u);
    ASSERT_EQ(closure().decoys.count(table), 1u);
    EXPECT_NE(closure().located.at(table), closure().decoys.at(table));
    char head[160];
    snprintf(head, sizeof head, "\n  %s: step 2, 0x%08X, ", table, closure().located.at(table));
    const size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_THAT(report.substr(at + 1, report.find('\n', at + 1) - at - 1), HasSubstr(" in wmapDrawInfo"));
    EXPECT_THAT(report.substr(at + 1, report.find('\n', at + 1) - at - 1),
                HasSubstr("the console address a slot bound to it holds)"));
  }
  closure_relocate();
  EXPECT_EQ(chain_of(189), (std::vector<uint32_t>{0,
                                                  fn32(&fn_80024A2C),
                                                  fn32(&fn_80024BA4),
                                                  fn32(&fn_80024CDC),
                                                  fn32(&fn_80024DBC),
                                                  fn32(&fn_80024F2C),
                                                  fn32(&fn_8002509C),
                                                  fn32(&fn_8002520C),
                                                  fn32(&fn_8002537C),
                                                  fn32(&fn_80025490),
                                                  fn32(&fn_80024438),
                                                  fn32(&fn_80024484),
                                                  fn32(&fn_800244D0),
                                                  fn32(&fn_8002451C),
                                                  fn32(&fn_80024568),
                                                  fn32(&fn_800245B4),
                                                  fn32(&fn_80024600),
                                                  fn32(&fn_8002464C),
                                                  fn32(&fn_8002469C),
                                                  fn32(&fn_800246CC),
                                                  fn32(&wmapDrawInfo),
                                                  fn32(&fn_80024698),
                                                  fn32(&fn_80025A7C)}));
  const uint8_t* info = closure().data.data() + (closure().located.at("kx_gamedata_wmap_info") - closure().data_lo);
  const uint32_t rows = closure().rows.at("kx_gamedata_wmap_info");
  ASSERT_GT(rows, 0u);
  EXPECT_EQ(wmap_info_list_number, rows);
  ASSERT_EQ(wmap_info_list, kx_gamedata_wmap_info);
  EXPECT_EQ(memcmp(wmap_info_list, info, rows * WMAP_INFO_BYTES), 0);
  const uint8_t* slots =
      closure().data.data() + (closure().located.at("kx_gamedata_wmap_info_slots") - closure().data_lo);
  ASSERT_EQ(wmap_info_slots, kx_gamedata_wmap_info_slots);
  EXPECT_EQ(memcmp(wmap_info_slots, slots, WMAP_INFO_SLOTS), 0);
}

// The sprites of destinations 8 down to 1 hang on menu 189's items after the guide lines:
// called through their items' slots as the menu's sprite drawing calls them, each reads its
// own destination's flag. The closure's disc holds three destinations, each under flag 0:
// the sprites of 8 down to 3 hide, having no destination; those of 2 and 1 hide while flag
// 0 reads false and stay shown once it reads true; the empty items beside them leave theirs
// as they are.
TEST(GameDataClosureWmap, TheDestinationSpritesOfMenu189ShowThroughTheirItemsOnlyWhileTheirFlagReadsTrue) {
  closure_relocate();
  const std::vector<uint32_t> words = chain_of(189);
  ASSERT_EQ(words.size(), 23u);
  const auto shown_after = [&](size_t place) {
    WinSprite sprite{};
    sprite.flags = 0x03;
    reinterpret_cast<Draw>(uintptr_t(words[place]))(nullptr, &sprite);
    return (sprite.flags & 0x02) != 0;
  };
  ASSERT_EQ(wmap_dest_list_number, 3u);
  for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(closure_be32(wmap_dest_list + WMAP_DEST_BYTES * i), 0u) << i;
  // The story flags' buffers, as the game thread's start-up gives them from the save.
  alignas(32) static u32 flag_words[3][1024];
  const auto address = [](const void* p) { return u32(reinterpret_cast<uintptr_t>(p)); };
  fn_801909A8(address(flag_words[0]), 1024, address(flag_words[1]), 1024, address(flag_words[2]), 1024);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    if (on) _flagSet(0, 1);
    ASSERT_EQ(std081_flagCheckTrue(0) != 0, on);
    for (size_t place = 10; place < 16; ++place) EXPECT_FALSE(shown_after(place)) << place;
    for (size_t place : {16u, 17u}) EXPECT_EQ(shown_after(place), on) << place;
    for (size_t place : {21u, 22u}) EXPECT_TRUE(shown_after(place)) << place;
  }
  fn_801909A8(0, 0, 0, 0, 0, 0);
}

// The entry panels' colours and the battle-start screen's marker sprites, HP bar insets and
// rule titles lie where their item drawings form them, not at their decoys, and relocate as
// the disc's bytes.
TEST(GameDataClosureWmap, TheEntryAndStartScreensTablesAreTheDiscsWhereTheirDrawingsFormThem) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  closure_relocate();
  // The colours run to the next placed object, four players at most.
  EXPECT_GE(menu_bz_entry_colour_data_number, closure().rows.at("menuBzEntryColourTable"));
  EXPECT_LE(menu_bz_entry_colour_data_number, 4u);
  const struct {
    const char* table;
    const char* reader;
    const uint8_t* native;
    uint32_t bytes;
  } tables[] = {
      {"menuBzEntryColourTable", " in menuBZEntryDraw", menuBzEntryColourTable, 3 * menu_bz_entry_colour_data_number},
      {"kx_gamedata_bz_start_markers", " in menuBZBattleStartDraw", kx_gamedata_bz_start_markers, 12},
      {"kx_gamedata_bz_start_insets", " in menuBZBattleStartDraw", kx_gamedata_bz_start_insets, 8},
      {"kx_gamedata_bz_start_titles", " in menuBZBattleStartDraw", kx_gamedata_bz_start_titles, 24}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    ASSERT_EQ(closure().located.count(t.table), 1u);
    ASSERT_EQ(closure().decoys.count(t.table), 1u);
    EXPECT_NE(closure().located.at(t.table), closure().decoys.at(t.table));
    char head[160];
    snprintf(head, sizeof head, "\n  %s: step 2, 0x%08X, ", t.table, closure().located.at(t.table));
    const size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_THAT(report.substr(at + 1, report.find('\n', at + 1) - at - 1), HasSubstr(t.reader));
    const uint8_t* disc = closure().data.data() + (closure().located.at(t.table) - closure().data_lo);
    EXPECT_EQ(memcmp(t.native, disc, t.bytes), 0);
  }
  EXPECT_EQ(menu_bz_entry_colour_data, uint32_t(reinterpret_cast<uintptr_t>(menuBzEntryColourTable)));
  EXPECT_EQ(menu_bz_start_marker_data, uint32_t(reinterpret_cast<uintptr_t>(kx_gamedata_bz_start_markers)));
  EXPECT_EQ(menu_bz_start_bar_inset_data, uint32_t(reinterpret_cast<uintptr_t>(kx_gamedata_bz_start_insets)));
  EXPECT_EQ(menu_bz_start_title_data, uint32_t(reinterpret_cast<uintptr_t>(kx_gamedata_bz_start_titles)));
}

}  // namespace
}  // namespace closure_wmap
