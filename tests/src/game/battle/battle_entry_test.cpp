// The battle-mode entry records and coupons on the battle fixture's species: entry orders
// against the rule's limit, the entry party copy, result counters and the coupon brackets.
// The link routes the battle-mode section's calls to the substitutes below.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/battle_entry.h"
#include "battle/tool_entry.h"
#include "battle_mode/bz_section.h"
#include "battle_fixture.h"
#include "doredo/byte_order.hpp"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"

namespace {

// State shared between the tests and the substitute functions below. A test sets a field here,
// calls the code under test, and that code reads the value back through a substitute. SetUp
// replaces the whole object, so the limit is back at 3 and the coupon run at 0 before each test.
struct Section {
  ToolentryBattleState state{};
  // Null outside the span between SetUp and TearDown, and the entry getter then answers null.
  u8* entries = nullptr;  // four entry records in low memory
  u32 limit = 3;
  u32 couponRun = 0;
};
Section section;

}  // namespace

extern "C" {
// Records lie 5728 bytes apart, so player 1 starts at byte 5728 and player 3 ends at 22912, the
// size of the block SetUp places. A player outside 0 to 3 gets null, which the order test relies
// on when it asks for player 4.
MenuBZPlayer* __wrap_savedataBattleGetEntryPtr(s32 player) {
  if (player < 0 || player > 3 || section.entries == nullptr) return nullptr;
  return reinterpret_cast<MenuBZPlayer*>(section.entries + player * 5728);
}
s32 __wrap_fn_8006B1D4(void) { return s32(section.limit); }
// Hands out the address of the shared state, not a copy: counters changed by the code under test
// persist between calls, and fields a test writes are seen at once.
MenuBZBattle* __wrap_fn_8006B5A8(void) { return reinterpret_cast<MenuBZBattle*>(&section.state); }
s32 __wrap_savedataBattleGetCouponRun(void) { return s32(section.couponRun); }
}

namespace {

class BattleEntry : public battletest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Must come before the block is placed, because the reset also nulls the entries pointer.
    section = Section{};
    rectest::Bytes zeros;
    for (u32 i = 0; i < 4 * 5728; ++i) zeros.u8(0);
    section.entries = zeros.place();
    stamp_ = rectest::low_record<uint32_t>();
    std::memcpy(stamp_, "\x0B\x03\x02\x02", 4);
  }
  void TearDown() override {
    // The coupon test leaves the address of its species list here; clearing it keeps later tests
    // from reading that list.
    lbl_80478EAC = 0;
    section.entries = nullptr;
    BattleFixture::TearDown();
  }
  // Player `p`'s party: creatures of the given species (0 leaves the slot empty).
  void party(u32 p, const std::vector<u16>& species) {
    // Creature i is made at level 5 + i, so a level read later tells which slot a creature came
    // from. Slots past the end of the list are not touched, so a shorter party leaves earlier
    // creatures behind them.
    void* hero = toolentryTaisenGetHeroPtr(p);
    for (u32 i = 0; i < species.size(); ++i) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, i);
      std::memset(v, 0, VEXLORN_SIZE);
      if (species[i] != 0) vexlornCreate(v, species[i], u8(5 + i), stamp_);
    }
  }
  uint32_t* stamp_ = nullptr;
};

// An accepted entry returns its position in the order, a refused one -1. Slots 2, 0 and 3 are
// entered, so the copied party must show levels 7, 5 and 8.
TEST_F(BattleEntry, TheOrderStopsAtTheRulesLimitAndRefusesRepeats) {
  party(0, {1, 2, 1, 2});
  toolentryTaisenInitVexlornOrder(0);
  EXPECT_EQ(toolentryTaisenGetVexlornNum(0), 4);
  EXPECT_EQ(toolentryTaisenGetEntryVexlornNum(0), 3);
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(0, 2), 0);
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(0, 2), -1);  // repeated
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(0, 0), 1);
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(0, 3), 2);
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(0, 1), -1);  // the fourth: at the limit
  EXPECT_EQ(toolentryTaisengetEtnryVexlornOrderNum(0), 3u);
  // The entry party holds the entered creatures in entry order.
  toolentryTaisenEntryVexlorn(0);
  EXPECT_EQ(vexlornBiosGetLevel(toolentryTaisenGetEntryVexlornPtr(0, 0)), 7);
  EXPECT_EQ(vexlornBiosGetLevel(toolentryTaisenGetEntryVexlornPtr(0, 1)), 5);
  EXPECT_EQ(vexlornBiosGetLevel(toolentryTaisenGetEntryVexlornPtr(0, 2)), 8);
  // Deleting drops the last entry and returns how many remain.
  EXPECT_EQ(toolentryTaisenDeleteEtnryVexlornOrder(0), 2);
  EXPECT_EQ(toolentryTaisenDeleteEtnryVexlornOrder(0), 1);
  EXPECT_EQ(toolentryTaisenDeleteEtnryVexlornOrder(0), 0);
  EXPECT_EQ(toolentryTaisenDeleteEtnryVexlornOrder(0), 0);  // empty: nothing changes
  EXPECT_EQ(toolentryTaisengetEtnryVexlornOrderNum(0), 0u);
  EXPECT_EQ(toolentryTaisenSetEtnryVexlornOrder(4, 0), -1);  // no such player
}

// A count of 8 is cut to 6, so the two nines are never entered and the sixth value is list[5], 0.
// A negative count gives an empty order.
TEST_F(BattleEntry, ALinkedOrderTakesAtMostSixEntries) {
  const s32 list[8] = {5, 4, 3, 2, 1, 0, 9, 9};
  toolentryTaisenSetEtnryVexlornOrderTBX(1, 8, list);
  EXPECT_EQ(toolentryTaisengetEtnryVexlornOrderNum(1), 6u);
  const auto* head = reinterpret_cast<const BattleFieldAccessor*>(section.entries + 5728);
  EXPECT_EQ(head->values[5], 0);
  toolentryTaisenSetEtnryVexlornOrderTBX(1, -2, list);
  EXPECT_EQ(toolentryTaisengetEtnryVexlornOrderNum(1), 0u);
}

// Each call returns the counter's new value. Lowering one counter leaves the other alone, and a
// decrement at zero stays there instead of wrapping.
TEST_F(BattleEntry, ResultCountersAndPlayerCount) {
  EXPECT_EQ(battleResultDec18(), 0u);  // never below 0
  EXPECT_EQ(battleResultInc18(), 1u);
  EXPECT_EQ(battleResultInc14(), 1u);
  EXPECT_EQ(battleResultGet14(), 1u);
  EXPECT_EQ(battleResultDec18(), 0u);
  for (u32 type : {0u, 1u, 3u}) {
    section.state.battleType = type;
    EXPECT_EQ(toolentryTaisenGetEntryPlayerNum(), 2u);
  }
  section.state.battleType = 2;
  EXPECT_EQ(toolentryTaisenGetEntryPlayerNum(), 4u);
}

TEST_F(BattleEntry, CouponsByBracketLevelAndListedSpecies) {
  // Every table value is different, so the reward shows which index was read.
  for (int i = 0; i < 11; ++i) lbl_8039A664[i] = f32(1000 + 100 * i);
  for (int i = 0; i < 7; ++i) lbl_8039A648[i] = f32(10 * (i + 1));
  // Species 2 (and 9, in no party) lower the reward; the list ends with 0.
  lbl_80478EAC = u32(reinterpret_cast<uintptr_t>(rectest::Bytes{}.u16(2).u16(9).u16(0).place()));
  struct Case {
    const char* name;
    std::vector<u16> party;
    u32 mode, wins, level;
    s32 coupons;
  };
  // Mode 1 picks from the eleven-value table by wins, mode 0 from the seven-value table by level,
  // and both stop at the last index. The index already steps up at 9 wins. Each listed creature
  // multiplies by 0.85, repeats included: 2000 becomes 1700, then 1445. Level 2 reads 30, and 30 *
  // 0.7225 = 21.675 is cut to 21.
  const Case cases[] = {
      {"9 wins: bracket 1", {1}, 1, 9, 0, 1100},
      {"8 wins: bracket 0", {1}, 1, 8, 0, 1000},
      {"109 wins: bracket 10", {1}, 1, 109, 0, 2000},
      {"a count past every bracket", {1}, 1, 0xFFFFFFF0u, 0, 2000},
      {"the largest count does not wrap", {1}, 1, 0xFFFFFFFFu, 0, 2000},
      {"rule level 9 reads level 6", {1}, 0, 0, 9, 70},
      {"one listed species: 85 %", {2, 1}, 1, 109, 0, 1700},
      {"two listed: 72.25 %", {2, 2}, 1, 109, 0, 1445},
      {"two listed, level base 30: 21.675 truncated", {2, 2}, 0, 0, 2, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties all six slots first; otherwise a one-creature case could still count a listed
    // species left in a later slot.
    party(0, {0, 0, 0, 0, 0, 0});
    party(0, c.party);
    section.state.unk_00 = c.mode;
    section.state.count_14 = c.wins;
    section.state.unk_0C = c.level;
    EXPECT_EQ(couponCalcEarned(), c.coupons);
  }
  // The unlisted third creature leaves the factor unchanged.
  party(0, {2, 2, 1});
  EXPECT_FLOAT_EQ(heroCountPartyInList(toolentryTaisenGetHeroPtr(0)), 0.85f * 0.85f);
}

TEST_F(BattleEntry, TheDebugSetUpGivesPlayerZeroTheHeroAndDealsSixMadeCreaturesAPlayer) {
  // Eight made creatures of species 1 to 8: player 1 gets six, player 2 two, player 3 none.
  std::vector<rectest::SpeciesSpec> species(9);
  species[0].name = 0;
  for (u16 s = 1; s < 9; ++s) species[s].name = u32(700 + s);
  rectest::publish_species(species);
  lbl_80478D98 = 8;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  Vexlorn* own = heroBiosGetVexlornPtr(hero, 0);
  std::memset(own, 0, VEXLORN_SIZE);
  vexlornCreate(own, 2, 33, stamp_);
  // Player 3 starts with a party and an entry copy, so the empty slots checked below prove that
  // the set-up clears old data.
  party(3, {1, 1});
  toolentryTaisenEntryVexlorn(3);
  toolentryDebugVexlornCreate();
  EXPECT_EQ(lbl_8047B654, 0u) << "the made creatures' buffer is gone";
  ASSERT_NE(_toolentryTaisen, 0u) << "the versus work block is kept by its address";
  EXPECT_EQ(KXmemPcBlockExtent(kx_ptr<void>(_toolentryTaisen)) >= 128, true);
  EXPECT_EQ(std::memcmp(toolentryTaisenGetHeroPtr(0), hero, 2840), 0);
  // Player 1 reads species 1 to 6. Player 2 reads 7 and 8 in slots 0 and 1, then empty slots, and
  // no player has an entered creature yet.
  for (u32 slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(vexlornBiosGetVexlornDataId(toolentryTaisenGetVexlornPtr(1, u16(slot))), slot + 1) << slot;
    EXPECT_EQ(vexlornBiosGetLevel(toolentryTaisenGetVexlornPtr(1, u16(slot))), 10) << slot;
    EXPECT_EQ(vexlornBiosGetVexlornDataId(toolentryTaisenGetVexlornPtr(2, u16(slot))), slot < 2 ? slot + 7 : 0) << slot;
    EXPECT_EQ(vexlornBiosGetVexlornDataId(toolentryTaisenGetVexlornPtr(3, u16(slot))), 0) << slot;
    for (u32 p = 0; p < 4; ++p) {
      EXPECT_EQ(vexlornBiosGetVexlornDataId(toolentryTaisenGetEntryVexlornPtr(p, u16(slot))), 0) << p << " " << slot;
    }
  }
  toolentryTaisenFreeVexlornData();
  EXPECT_EQ(_toolentryTaisen, 0u);
  // Put back to 0 so the count of 8 set above does not carry over into later tests.
  lbl_80478D98 = 0;
}

}  // namespace
