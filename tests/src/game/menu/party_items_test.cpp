/*
 * Checks that giving an item to a creature that already holds one neither loses nor doubles an
 * item. The fixture publishes item records, gives party slot 0 the old item and puts two of the
 * new one in the bag; the test then answers menu 17 with A and counts both items over bag and
 * creature together. A swap changes the save data those counts read, so reset() has to run before
 * each case.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "screen_fixture.h"
#include "vask/bridge/hooks.h"

using namespace screentest;

namespace {

// Items 1-20 fill the ball-less normal pocket (kind 2); 21 is the held item B (kind 2); 22
// is the given item A (kind 3, another pocket).
constexpr uint16_t kOld = 21, kNew = 22;
// Installed as the port's hook in two cases. With it the bag's count does not drop when an item is
// given, so in the last case the new item totals 3: two in the bag and one held.
s32 g_keeps(u16) { return 1; }

class PartyItems : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    install();
    std::vector<rectest::SpeciesSpec> species(3);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    // Ids index this vector, so it needs 23 entries for id 22 to have a record.
    std::vector<rectest::ItemSpec> items(23);
    items[kNew].kind = 3;
    rectest::publish_items(items);
    hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    reset();
  }
  // The creature holds B and the bag holds two A, nothing else.
  void reset() {
    for (ItemBiosData* s : slots()) *s = ItemBiosData{};
    Vexlorn* v = heroBiosGetVexlornPtr(hero, 0);
    memset(v, 0, sizeof *v);
    v->vexlornDataId = 1;
    memset(v->attest, 1, sizeof v->attest);
    ASSERT_EQ(vexlornCheckValid(v), 1);
    vexlornDoItemSoubi(v, kOld, 1);
    ASSERT_EQ(heroItemAddItemDataId(hero, kNew, 2, -1), 0);
    menuVexlornWork = MenuVexlornWork{};
    menuVexlornWork.cursor = 0;
  }
  void TearDown() override {
    VaskHook_ItemUseKeeps = nullptr;
    rectest::clear_items();
    rectest::clear_species();
    Screen::TearDown();
  }
  // Returns pointers into the save data, not copies, which is what lets reset() clear the bag
  // through them. Every getter is asked for 128 indices and null answers are dropped, so the
  // pockets may differ in size.
  std::vector<ItemBiosData*> slots() {
    std::vector<ItemBiosData*> out;
    ItemBiosData* (*const getters[])(void*, u32) = {heroBiosGetItemNormalPtr, heroBiosGetExtraItemPtr,
                                                    heroBiosGetItemBallPtr,   heroBiosGetItemSkillPtr,
                                                    heroBiosGetItemSeedPtr,   heroBiosGetItemKoronPtr};
    for (auto get : getters) {
      for (uint32_t i = 0; i < 128; ++i) {
        if (ItemBiosData* s = get(hero, i)) out.push_back(s);
      }
    }
    return out;
  }
  int in_bag(uint16_t item) {
    int n = 0;
    for (ItemBiosData* s : slots()) n += s->itemDataId == item ? s->num : 0;
    return n;
  }
  // Answers a count of 0 or 1 rather than a bool, so that total() can add it to the bag's count.
  int held(uint16_t item) { return vexlornGetSoubiItemDataId(heroBiosGetVexlornPtr(hero, 0)) == item ? 1 : 0; }
  int total(uint16_t item) { return in_bag(item) + held(item); }
  void give_yes() {
    start([] { fn_8001C064(0, 0, kNew, nullptr); });
    ASSERT_TRUE(wait_ready(17));
    press(kPadA);
    ASSERT_TRUE(wait_finished());
  }
  void* hero = nullptr;
};

TEST_F(PartyItems, ASwapNeitherLosesNorDuplicatesWhenTheOldItemHasNoRoom) {
  struct Case {
    const char* what;
    bool fullPocket;
    bool keeps;
    int oldTotal, newTotal;
    bool swapped;
  };
  // Without room the old item cannot go back to the bag, so nothing may move: one old item held,
  // two new ones in the bag.
  const Case cases[] = {
      {"room", false, false, 1, 2, true},
      {"no room", true, false, 1, 2, false},
      {"no room, the port keeps given items", true, true, 1, 2, false},
      {"room, the port keeps given items", false, true, 1, 3, true},  // the kept item is the port's gift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    if (c.fullPocket) {
      for (uint16_t id = 1; id <= 20; ++id) ASSERT_EQ(heroItemAddItemDataId(hero, id, 99, -1), 0);
      // Guards the premise: if the old item still fitted, the case would not test a full pocket.
      ASSERT_LE(heroItemCheckAddItemDataId(hero, kOld), 0);
    }
    VaskHook_ItemUseKeeps = c.keeps ? g_keeps : nullptr;
    give_yes();
    EXPECT_EQ(total(kOld), c.oldTotal);
    EXPECT_EQ(total(kNew), c.newTotal);
    EXPECT_EQ(held(kNew), c.swapped ? 1 : 0);
  }
}

}  // namespace
