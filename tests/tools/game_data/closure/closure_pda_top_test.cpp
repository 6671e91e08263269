// The PDA top screen's items as the build binds them from the closure's disc, where each
// holds the screen's sprite callback, which places every item before its own item's work:
// called through their slots, the pieces it only places do what the screen does with them:
// the trainer panel's pieces slide in with the screen from the right, the pieces of the top
// slide down with it and two pieces stay hidden (the pulsing pieces pulse:
// closure_pda_values_test.cpp).
#include <stdint.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "pda/pda.h"

namespace closure_pda_top {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Draw = void (*)(WindowWork*, WinSprite*);

uint32_t fn32(Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }
int16_t table_field(uint32_t item, uint32_t at) {
  const uint8_t* p = kx_gamedata_menu_item + 28 * item + at;
  return int16_t(p[0] << 8 | p[1]);
}

std::vector<uint32_t> range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> ids;
  for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

TEST(GameDataClosurePdaTop, EveryItemOfTheTopScreenHoldsItsSpriteCallback) {
  closure_relocate();
  std::vector<uint32_t> ids = range(1074, 1082);
  for (const auto& r : {range(1757, 1757), range(1760, 1784), range(1873, 1880), range(1885, 1893), range(1911, 1911)})
    ids.insert(ids.end(), r.begin(), r.end());
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const uint32_t id : ids) {
    EXPECT_EQ(closure_item_handler(id), fn32(&pdaTrainerDataDraw)) << id;
    EXPECT_THAT(report, Not(HasSubstr("kx_gamedata_menu_item row " + std::to_string(id) + " slot"))) << id;
  }
}

TEST(GameDataClosurePdaTop, ThePiecesTheScreenOnlyPlacesSlideAndHideThroughTheirSlots) {
  closure_relocate();
  const PdaTopWork saved = pdaTopWork;
  pdaTopWork = PdaTopWork{};
  pdaTopWork.slideX = 120.0f;
  pdaTopWork.slideY = -40.0f;
  WindowWork window{};
  window.x = 16, window.y = 8;
  const auto call = [&](uint32_t id) {
    WinSprite s{};
    s.itemId = s16(id);
    s.x = s16(table_field(id, 2)), s.y = s16(table_field(id, 4));
    s.flags = 0x03;  // in use, shown
    for (u8& c : s.color) c = 200;
    reinterpret_cast<Draw>(uintptr_t(closure_item_handler(id)))(&window, &s);
    return s;
  };
  for (const uint32_t id : {1760u, 1762u, 1873u, 1874u, 1875u, 1880u}) {
    const WinSprite s = call(id);
    EXPECT_EQ(s.x, table_field(id, 2) + 120) << id;
    EXPECT_EQ(s.y, table_field(id, 4)) << id;
  }
  for (const uint32_t id : {1074u, 1076u, 1757u}) {
    const WinSprite s = call(id);
    EXPECT_EQ(s.y, table_field(id, 4) - 40) << id;
    EXPECT_EQ(s.x, table_field(id, 2)) << id;
  }
  for (const uint32_t id : {1783u, 1784u}) EXPECT_EQ(call(id).flags & 0x02, 0) << id;
  pdaTopWork = saved;
}

}  // namespace
}  // namespace closure_pda_top
