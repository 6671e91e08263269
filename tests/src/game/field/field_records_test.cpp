// The field's small records: the character-name table, the saved menu cursors, sprites by
// key, the extra ribbons and the name-entry kinds table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "doredo/byte_order.hpp"
#include "field/cursor_bios.h"
#include "field/field.h"
#include "field/field_menu_sprite.h"
#include "field/field_records.h"
#include "flare_fakes.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "records/savedata.h"

namespace {

// The fixture points the global char_name at three big-endian records held in bytes_. The lookups
// under test go through that global and char_name_number, so both must be set together.
class NameTable : public ::testing::Test {
 protected:
  void SetUp() override {
    flaretest::reset();
    // (hear flag, name id): (0, 900), (2711, 905), (0, 907)
    const std::pair<u16, u32> rows[] = {{0, 900}, {2711, 905}, {0, 907}};
    bytes_.assign(sizeof rows / sizeof rows[0] * CHAR_NAME_BYTES, 0);
    for (size_t i = 0; i < 3; ++i) {
      // Records are 8 bytes apart, with the flag as a halfword at offset 0 and the id as a word at
      // offset 4. Row 1 thus puts 2711 at byte 8 and 905 at byte 12.
      doredo::store_be16(&bytes_[i * 8], rows[i].first);
      doredo::store_be32(&bytes_[i * 8 + 4], rows[i].second);
    }
    char_name = bytes_.data();
    char_name_number = 3;
  }
  // bytes_ is freed with the fixture, so a pointer left in char_name would dangle for whatever
  // test runs next.
  void TearDown() override {
    char_name = nullptr;
    char_name_number = 0;
  }
  std::vector<u8> bytes_;
};

TEST_F(NameTable, SearchAndFields) {
  EXPECT_EQ(charNameBiosSearchIndex(900), 0);
  EXPECT_EQ(charNameBiosSearchIndex(905), 1);
  EXPECT_EQ(charNameBiosSearchIndex(907), 2);
  EXPECT_EQ(charNameBiosSearchIndex(12345), 0);  // no match answers 0 too
  EXPECT_EQ(charNameBiosGetNameID(1), 905u);
  EXPECT_EQ(charNameBiosGetHearFlag(1), 2711u);
  EXPECT_TRUE(flaretest::g.log.empty());
  // Valid indexes are 0 to 2. Reads at 3 and -1 answer 0, and together they leave two log lines,
  // where the searches and valid reads above left none.
  EXPECT_EQ(charNameBiosGetNameID(3), 0u);
  EXPECT_EQ(charNameBiosGetHearFlag(-1), 0u);
  EXPECT_EQ(flaretest::g.log.size(), 2u);
  // The count is still 3 here, so the search has to check the pointer as well as the count.
  char_name = nullptr;
  EXPECT_EQ(charNameBiosSearchIndex(905), 0);
}

TEST(CursorBios, SlotsKeepTheirValueInTheHighHalf) {
  cursorBiosInit();
  const u16 seven = 7;
  // Set takes the address of a 16-bit value despite the s8 pointer type, and answers what the slot
  // held before: 0 after the init, then 0x00070000 once 7 is stored.
  EXPECT_EQ(cursorBiosSetPos(3, reinterpret_cast<const s8*>(&seven)), 0u);
  EXPECT_EQ(cursorBiosGetPos(3), 0x00070000u);
  const u16 nine = 9;
  EXPECT_EQ(cursorBiosSetPos(3, reinterpret_cast<const s8*>(&nine)), 0x00070000u);
  EXPECT_EQ(cursorBiosGetPos(3), 0x00090000u);
  EXPECT_EQ(cursorBiosGetPos(11), 0u);
  // Slot 12 is out of range. Both get and set answer -1 in the high half, while slot 11 is still
  // valid and reads 0.
  EXPECT_EQ(cursorBiosGetPos(12), 0xFFFF0000u);
  EXPECT_EQ(cursorBiosSetPos(12, reinterpret_cast<const s8*>(&seven)), 0xFFFF0000u);
  cursorBiosInit();
  EXPECT_EQ(cursorBiosGetPos(3), 0u);
}

TEST(ExtraRibbons, ARibbonIsNumberedOnce) {
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  std::memset(body, 0, SAVEDATA_SIZE);
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  Vexlorn a{}, b{};
  EXPECT_EQ(exribbonSetEarthRibbon(&a), 1u);
  // The second record still gains ribbon 10, but the number stored at index 5 stays 45.
  EXPECT_EQ(exribbonSetEarthRibbon(&b), 1u);
  EXPECT_EQ(vexlornBiosGetRibbon(&a, 10), 1);
  EXPECT_EQ(vexlornBiosGetRibbon(&b, 10), 1);
  EXPECT_EQ(exribbonGetNo(5), 45);
  EXPECT_EQ(exribbonGetNo(4), 0);
  EXPECT_EQ(exribbonSetNarionalRibbon(&a), 1u);
  EXPECT_EQ(vexlornBiosGetRibbon(&a, 9), 1);
  EXPECT_EQ(exribbonGetNo(4), 44);
  // EXPECT failures do not leave the test, so the earlier save pointer is restored even when a
  // check above fails.
  savedataBiosSetNowSavedataPtr(previous);
}

TEST(NameEntryKinds, TheListsAreInPlaceBeforeMain) {
  EXPECT_EQ(lbl_80266DD8[0].ptr, u32(reinterpret_cast<uintptr_t>(lbl_80266DC0)));
  EXPECT_EQ(lbl_80266DD8[1].ptr, u32(reinterpret_cast<uintptr_t>(lbl_80266DCC)));
  EXPECT_EQ(lbl_80266DD8[2].a, 0x2EEEu);
  EXPECT_EQ(lbl_80266DD8[2].b, 10u);
  EXPECT_EQ(lbl_80266DD8[3].b, 8u);
  EXPECT_EQ(lbl_80266DD8[3].ptr, 0u);
}

TEST(WindowSprites, SpritesOfTheKeyAreShownOrHidden) {
  // Three sprites in a chain, keys 4, 5, 4, all shown.
  static WinSprite sprites[3] = {};
  // Links are 32-bit words, which is why the sprites and the window are static: a stack address on
  // a 64-bit host may not fit. The last link is 0 and ends the chain.
  for (int i = 0; i < 3; ++i) {
    sprites[i].flags = 0x03;
    sprites[i].itemId = i == 1 ? 5 : 4;
    sprites[i].next = i < 2 ? u32(reinterpret_cast<uintptr_t>(&sprites[i + 1])) : 0;
  }
  static WindowWork window{};
  window.itemSprites = u32(reinterpret_cast<uintptr_t>(&sprites[0]));
  fn_80103F74(&window, 4, 0);
  // Bit 0x02 is the shown bit. Sprite 2 changes although sprite 1 has another key, so the walk
  // must pass mismatches and go on after the first match.
  EXPECT_EQ(sprites[0].flags & 0x02, 0);
  EXPECT_EQ(sprites[1].flags & 0x02, 0x02);
  EXPECT_EQ(sprites[2].flags & 0x02, 0);
  fn_80103F74(&window, 4, 1);
  EXPECT_EQ(sprites[2].flags & 0x02, 0x02);
  // A null window must be accepted; the check is simply that the call returns.
  fn_80103F74(nullptr, 4, 0);
}

}  // namespace
