// The world map's menu and its information tables as the build placed them from the
// closure's disc: menu 189's items hang on its record with the handlers the console's game
// gives by address and the information text among them, which the build learns as the one
// handler word no function of the program is; the information records and the byte table
// of message slots are the disc's where that handler reads them, not their decoys'.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "field/world_map.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"

namespace closure_wmap {
namespace {

using ::testing::HasSubstr;
using Draw = void (*)(WindowWork*, WinSprite*);
uint32_t fn32(Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }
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
  EXPECT_EQ(chain_of(189),
            (std::vector<uint32_t>{0, fn32(&fn_80024A2C), fn32(&fn_80024BA4), fn32(&fn_80024CDC), fn32(&fn_80024DBC),
                                   fn32(&fn_80024F2C), fn32(&fn_8002509C), fn32(&fn_8002520C), fn32(&fn_8002537C),
                                   fn32(&fn_80025490), fn32(&fn_8002469C), fn32(&fn_800246CC), fn32(&wmapDrawInfo),
                                   fn32(&fn_80024698), fn32(&fn_80025A7C)}));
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

}  // namespace
}  // namespace closure_wmap
