// Built-ins of points, items and menus that hand their work to other services: the item
// built-in (119) gives through the treasure reward without a first message, the memo flag
// (189), the custom menu (199) with its cursor at a console address, and the coupons of
// the last area (239). The services answer from the substitutes below and from the
// recorders of room_event_fakes.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "field/field_natives.h"
#include "room_event_fakes.h"

namespace {

struct Services {
  std::vector<const void*> memoSections;
  u8 selection = 0;
  u32 lines = 0, count = 0;
  s16 x = 0, y = 0;
  u32* cursor = nullptr;
  s32 selected = 0;
  s32 coupons = 0;
};
Services services;

}  // namespace

extern "C" {
u8 __wrap_memoDataSetMemoFlag(void* memo) {
  services.memoSections.push_back(memo);
  return 1;
}
s32 __wrap_menuSubOpenSelect(u8 selection, u32 lines, u32 count, s16 x, s16 y, u32* cursor) {
  services.selection = selection;
  services.lines = lines;
  services.count = count;
  services.x = x;
  services.y = y;
  services.cursor = cursor;
  return services.selected;
}
s32 __wrap_couponCalcEarned(void) { return services.coupons; }
}

namespace {

TEST(FieldBuiltIns, TheItemBuiltInGivesWithoutAFirstMessage) {
  struct Case {
    const char* name;
    s32 count, bagLeft;
    s32 result;
    std::vector<u32> messages;
    const char* bag;
  };
  const Case cases[] = {
      {"two taken", 2, 0, 0, {15549}, "bag 17 2"},
      {"one of two goes to the PC box", 2, 1, 0, {15547}, "pcbox 17 1"},
      {"count 0 gives nothing", 0, 0, 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    roomtest::g.bagLeft = c.bagLeft;
    const s32 result = scriptGetItem(17, c.count);
    EXPECT_EQ(roomtest::g.fanfares, (std::vector<u32>{970}));
    EXPECT_EQ(roomtest::g.messages, c.messages);
    if (c.bag != nullptr) {
      EXPECT_TRUE(roomtest::called(c.bag));
      EXPECT_TRUE(roomtest::called("value 47 2"));
      EXPECT_EQ(result, c.result);
    } else {
      EXPECT_FALSE(roomtest::called("bag"));
      EXPECT_EQ(result, 0);
    }
  }
}

TEST(FieldBuiltIns, MemoMenuAndCouponsPassOn) {
  services = Services{};
  scriptSetMemoFlag();
  EXPECT_EQ(services.memoSections, std::vector<const void*>{nullptr}) << "the current save's memo";

  static u32 cursor = 3;  // game memory: the script hands its address as a word
  services.selected = 2;
  EXPECT_EQ(std199_menuDisplayCustomMenu(0x80001000u, 4, -20, 300, u32(reinterpret_cast<uintptr_t>(&cursor))), 2);
  EXPECT_EQ(services.selection, 1);
  EXPECT_EQ(services.lines, 0x80001000u);
  EXPECT_EQ(services.count, 4u);
  EXPECT_EQ(services.x, -20);
  EXPECT_EQ(services.y, 300);
  EXPECT_EQ(services.cursor, &cursor);
  services.selected = -1;
  EXPECT_EQ(std199_menuDisplayCustomMenu(0x80001000u, 4, 0, 0, 0), -1) << "a cancel";
  EXPECT_EQ(services.cursor, nullptr);

  for (const s32 coupons : {0, 85, 2000}) {
    services.coupons = coupons;
    EXPECT_EQ(std239_playerGetCouponsEarnedInLastArea(), coupons);
  }
}

}  // namespace
