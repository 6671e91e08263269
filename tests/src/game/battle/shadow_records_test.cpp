// The shadow creatures' records over a synthetic definition table and story flags: active
// indices handed out once in meeting order, the met and caught marks, built-in 243, the
// text selection, the purification test and the refusal of ids outside 1-96.
#include <gtest/gtest.h>

#include "battle/fight_dark.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle_fixture.h"
#include "kx/kx_math.h"
#include "records/flags.h"
#include "records/vexlorn.h"

namespace battletest {
namespace {

// Definition flags: registered 1, mail 2, caught 3, purified 4, met 5, state 6, IVs 7-12.
struct Def {
  u16 species = 0, holder = 0, secondHolder = 0, darkStart = 0, slot = 0;
  u16 f0C = 1, f0E = 2, f12 = 3, f14 = 4, f16 = 5, f1C = 6, list = 0;
  u8 catchRate = 0;
};

class ShadowRecords : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Twenty 8-bit flags of level 2.
    Bytes d;
    for (int id = 0; id <= 20; ++id) d.u8(uint8_t((2 << 6) | 8)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
    Bytes c;
    c.u32(21).u16(0xFFFF).u16(0);
    flag_config = addr32(c.place());
    flag_definitions = addr32(d.place());
    Bytes w;
    for (int i = 0; i < 64; ++i) w.u32(0);
    uint32_t* words = reinterpret_cast<uint32_t*>(w.place());
    fn_801909A8(addr32(words), 8, addr32(words + 8), 32, addr32(words + 40), 8);
  }
  void TearDown() override {
    flag_config = flag_definitions = 0;
    lbl_80478F6C = lbl_80478F68 = lbl_80478F64 = 0;
    memset(lbl_80375240, 0, sizeof lbl_80375240);
    BattleFixture::TearDown();
  }

  void publish(const std::vector<std::pair<u16, Def>>& defs) {
    std::vector<Def> all(97);
    for (const auto& [id, def] : defs) all[id] = def;
    Bytes t;
    for (const Def& def : all) {
      t.u8(def.catchRate).u8(0).u16(def.species).u16(def.holder).u16(def.secondHolder).u16(def.darkStart);
      t.u16(def.slot).u16(def.f0C).u16(def.f0E).u16(0).u16(def.f12).u16(def.f14).u16(def.f16).u16(0).u16(0);
      t.u16(def.f1C).u16(def.list).u16(0).u16(0);
      for (int i = 0; i < 10; ++i) t.u16(u16(i < 6 ? 7 + i : 0));
    }
    ASSERT_EQ(t.size(), 97u * 56u);
    lbl_80478F6C = addr32(t.place());
    lbl_80478F68 = count_word(97);
    fn_801EF128(nullptr);
  }
};

TEST_F(ShadowRecords, MeetingHandsOutActiveIndicesOnceAndTheMarksFollowTheirFlags) {
  Def a;
  a.species = 200, a.darkStart = 77, a.slot = 5, a.catchRate = 45, a.holder = 9, a.secondHolder = 12;
  Def b = a;
  b.slot = 6, b.f16 = 0, b.f0C = 13;
  Def c = a;
  c.slot = 7, c.f0C = 14, c.f1C = 15;
  publish({{5, a}, {6, b}, {7, c}});
  EXPECT_EQ(darkVexlornSaveGet4A0(5), 200u) << "species from the definition";
  darkVexlornSaveSet4A0(5, 201);
  EXPECT_EQ(darkVexlornSaveGet4A0(5), 201u);
  EXPECT_EQ(darkVexlornSaveGet4A6(5), 77u);
  EXPECT_EQ(fn_801EEE44(5), 45u);
  EXPECT_EQ(fn_801EEFAC(5, 0), 9u);
  EXPECT_EQ(fn_801EEFAC(5, 1), 12u);
  EXPECT_EQ(fn_801EE0BC(5), -1);

  fightFloorSetStatus(nullptr, 0, 74, 0, 0x1234);
  fn_801EE958(5, 1);
  fn_801EE958(6, 1);
  EXPECT_EQ(fn_801EE0BC(5), 0);
  EXPECT_EQ(fn_801EE0BC(6), 1) << "the next meeting takes the next index";
  EXPECT_TRUE(darkVexlornCheckFlag16(5));
  EXPECT_TRUE(darkVexlornCheckFlag0C(5));
  EXPECT_TRUE(darkVexlornCheckFlag0C(6));
  EXPECT_EQ(darkVexlornSaveGetC(5), 0x1234u);
  // Met again with 0: the index and the registration stay, the origin is stored again and
  // the met flag is cleared.
  darkVexlornSetFlag0C(5, 0);
  fightFloorSetStatus(nullptr, 0, 74, 0, 0x5678);
  fn_801EE958(5, 0);
  EXPECT_EQ(fn_801EE0BC(5), 0);
  EXPECT_FALSE(darkVexlornCheckFlag0C(5)) << "a creature met before is not registered again";
  EXPECT_FALSE(darkVexlornCheckFlag16(5));
  EXPECT_EQ(darkVexlornSaveGetC(5), 0x5678u);
  // Caught: the caught flag takes the value; no index is handed out.
  fn_801EEB34(7, 1);
  EXPECT_TRUE(darkVexlornCheckFlag12(7));
  EXPECT_TRUE(darkVexlornCheckFlag0C(7));
  EXPECT_EQ(fn_801EE0BC(7), -1);
  // Built-in 243 hands out the next index and stores the state value.
  std243_shadowVexlornSetState(7, 3);
  EXPECT_EQ(fn_801EE0BC(7), 2);
  EXPECT_EQ(darkVexlornGetFlag1C(7), 3);
  // Individual values in the indexed flags, sign-extended.
  darkVexlornSetFlag24(5, 2, -3);
  EXPECT_EQ(fn_801EE824(5, 2), -3);
  EXPECT_EQ(fn_801EE824(5, 10), 0);
  // The save record and entry by their slot; the name bounded to six units.
  darkVexlornSaveSetWalkSteps(5, 321);
  darkVexlornSaveSet8(5, 0xDEADBEEF);
  fn_801EE10C(5, 17);
  EXPECT_EQ(darkVexlornSaveGetWalkSteps(5), 321u);
  EXPECT_EQ(darkVexlornSaveGet8(5), 0xDEADBEEFu);
  EXPECT_EQ(darkVexlornSaveGet49C(5), 17u);
  EXPECT_EQ(darkVexlornSaveGetWalkSteps(6), 0u) << "another slot";
  const u16 name[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
  darkVexlornSaveSetName(5, name);
  const u16* stored = darkVexlornSaveGetName(5);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored[4], 5u);
  EXPECT_EQ(stored[5], 0u);
  // Ids outside 1-96 reach nothing.
  for (u16 id : {u16(0), u16(97), u16(0xFFFF)}) {
    EXPECT_EQ(darkVexlornGet2(id), 0u) << id;
    EXPECT_EQ(darkVexlornSaveGetName(id), nullptr) << id;
    fn_801EE958(id, 1);
    EXPECT_EQ(darkVexlornSaveGetWalkSteps(id), 0u);
  }
}

// A trainer's shadow creature, once met, is built again with the personality and
// individual values it had the first time; an ordinary creature's personality fits the
// record's nature.
TEST_F(ShadowRecords, AShadowCreatureMetBeforeComesBackAlike) {
  Def a;
  a.species = 1, a.slot = 1;
  publish({{5, a}});
  TrainerCreature shadow{1};
  shadow.shadow = 5;
  shadow.iv = -1;
  publish_battle({}, {Trainer{}}, {TrainerCreature{0}, shadow, TrainerCreature{1}}, {1});
  auto values = [](Vexlorn* v) {
    std::vector<u32> out{vexlornGetStatus(v, 0, 111, 0)};
    for (u32 stat = 0; stat < 6; ++stat) out.push_back(vexlornGetStatus(v, 0, lbl_80279C48[stat], 0));
    return out;
  };
  Vexlorn* first = rectest::low_record<Vexlorn>();
  ASSERT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(1, first, 1), 1u);
  EXPECT_EQ(vexlornGetStatus(first, 0, 111, 0) % 25, 0u) << "nature 0 as the record asks";
  EXPECT_NE(vexlornGetStatus(first, 0, 194, 0), 0u) << "made dark";
  const std::vector<u32> seen = values(first);
  _flagSet(5, 1);  // met
  for (int i = 0; i < 3; ++i) KXrand();  // another place in the random sequence
  Vexlorn* again = rectest::low_record<Vexlorn>();
  ASSERT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(1, again, 1), 1u);
  EXPECT_EQ(values(again), seen);

  Vexlorn* plain = rectest::low_record<Vexlorn>();
  ASSERT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(2, plain, 1), 1u);
  EXPECT_EQ(vexlornGetStatus(plain, 0, 111, 0) % 25, 0u);
  EXPECT_EQ(vexlornGetStatus(plain, 0, 194, 0), 0u);
}

TEST_F(ShadowRecords, TextSelectionAndThePurificationTest) {
  Def a;
  a.slot = 1, a.list = 0;
  Def b = a;
  b.slot = 2, b.list = 3, b.f14 = 0;
  publish({{5, a}, {6, b}});
  // Entries: unconditional 111 (variant 7); 222 (variant 8) when flag 6 holds 5; end; end.
  Bytes e;
  e.u8(0).u8(7).u16(0).u32(111);
  e.u8(5).u8(8).u16(6).u32(222);
  e.u8(0).u8(0).u16(0).u32(0);
  e.u8(0).u8(0).u16(0).u32(0);
  lbl_80478F64 = addr32(e.place());
  u8 variant = 0xEE;
  EXPECT_EQ(darkVexlornGetFlagListValue(5, &variant), 111u);
  EXPECT_EQ(variant, 7u);
  _flagSet(6, 5);
  EXPECT_EQ(darkVexlornGetFlagListValue(5, &variant), 222u) << "the last selected entry wins";
  EXPECT_EQ(variant, 8u);
  variant = 0xEE;
  EXPECT_EQ(darkVexlornGetFlagListValue(6, &variant), 0u) << "a run that starts at its end";
  EXPECT_EQ(variant, 0xEEu);

  EXPECT_FALSE(fn_801EE398()) << "id 0 in the list";
  for (u16& id : lbl_80375240) id = 5;
  EXPECT_FALSE(fn_801EE398()) << "not purified yet";
  darkVexlornSetFlag14(5, 1);
  EXPECT_TRUE(fn_801EE398());
  lbl_80375240[47] = 6;
  EXPECT_FALSE(fn_801EE398()) << "a listed creature without a purified flag id";
  EXPECT_EQ(fn_801EE440(47), 6u);
  EXPECT_EQ(fn_801EE440(48), 0u);
  EXPECT_EQ(darkVexlornListCount(), 48u);
}

TEST_F(ShadowRecords, ATextSelectionRunEndsAtTheLastEntryAListIdNames) {
  Def a;
  a.slot = 1, a.list = 0xFFFE;
  publish({{5, a}});
  // Entries 0xFFFE and 0xFFFF apply always, and so would the one after them; no end entry.
  Bytes e;
  for (u32 i = 0; i < 0xFFFE; ++i) e.u32(0).u32(0);
  e.u8(0).u8(1).u16(0).u32(111);
  e.u8(0).u8(2).u16(0).u32(222);
  e.u8(0).u8(3).u16(0).u32(333);
  e.u8(0).u8(4).u16(0).u32(444);
  lbl_80478F64 = addr32(e.place());
  u8 variant = 0;
  EXPECT_EQ(darkVexlornGetFlagListValue(5, &variant), 222u);
  EXPECT_EQ(variant, 2u);
}

// The debug sweeps mark each creature of the purification list through its own flags; an
// empty list place (id 0) marks nothing.
TEST_F(ShadowRecords, TheDebugSweepsMarkEveryCreatureOfThePurificationList) {
  Def a;
  Def b;
  b.f12 = 8, b.f14 = 9, b.f16 = 10;
  publish({{5, a}, {6, b}});
  lbl_80375240[0] = 6;
  lbl_80375240[1] = 5;
  const auto flags = [] {
    std::vector<u16> set;
    for (u16 f = 1; f <= 12; ++f) {
      if (std081_flagCheckTrue(f)) set.push_back(f);
    }
    return set;
  };
  darkVexlornSetAllFlag14();
  EXPECT_EQ(flags(), (std::vector<u16>{4, 9})) << "purified";
  EXPECT_TRUE(fn_801EE398() == 0) << "ids 0 on the rest of the list";
  darkVexlornSetAllFlag12();
  EXPECT_EQ(flags(), (std::vector<u16>{1, 3, 4, 8, 9})) << "caught, and registered as a caught one is";
  darkVexlornSetAllFlag16();
  EXPECT_EQ(flags(), (std::vector<u16>{1, 3, 4, 5, 8, 9, 10})) << "met";
  EXPECT_EQ(fn_801EE0BC(6), 0) << "met first, in list order";
  EXPECT_EQ(fn_801EE0BC(5), 1);
}

}  // namespace
}  // namespace battletest
