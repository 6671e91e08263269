// The creature record's routers: narrowing before the clamp, derived values, the dark
// creature's hidden moves and the species ids, over synthetic species and move tables.
#include "records/vexlorn.h"

#include <gtest/gtest.h>

#include "records/game_tables.h"
#include "records/waza_data.h"
#include "records_fixture.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

class VexlornRouter : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec one;
    one.name = 501;
    one.abilities[1] = 9;
    one.machines[26] = 0x5A;
    one.faceColor[1] = 3;
    SpeciesSpec fixedFemale;
    fixedFemale.sexRatio = 254;
    fixedFemale.abilities[1] = 0;
    rectest::publish_species({empty, one, fixedFemale});
    rectest::publish_cubic_growth(0);
    MoveSpec none;
    MoveSpec five;
    five.pp = 5;
    MoveSpec four;
    four.pp = 4;
    moves_ = rectest::publish_moves({none, five, four});
    sex_data[0][0] = 0;
    sex_data[1][0] = 254;
    sex_data[2][0] = 255;
    r_ = rectest::low_record<Vexlorn>();
    vexlornInit(r_);
    r_->vexlornDataId = 1;
  }
  void TearDown() override {
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  u32 get(u32 field, u32 d = 0) { return vexlornGetStatus(r_, 0, field, d); }
  void set(u32 field, u32 value, u32 sub = 0) { vexlornSetStatus(r_, 0, field, sub, value); }

  Vexlorn* r_ = nullptr;
  uint8_t* moves_ = nullptr;
};

TEST_F(VexlornRouter, NarrowsBeforeTheClamp) {
  struct Case {
    u32 field;
    u32 value;
    u32 stored;
  } const cases[] = {
      {122, 300, 44},  // level: low byte 44, under the clamp of 100
      {122, 101, 100},  // level clamps at 100
      {153, 300, 255},  // friendship: 16 bits keep 300, the clamp makes 255
      {153, 0x10005, 5},  // friendship: narrowed to 16 bits first
      {147, 40, 31},  // individual value
      {141, 256, 255},  // effort
      {199, 999, 255},  // pooled friendship
      {197, 30000, 25500},  // dark points
      {114, 0x1FF, 0xFF},  // a byte field keeps the low 8 bits
      {130, 0x12345, 0x2345},  // a 16-bit field keeps the low 16 bits
  };
  for (const Case& c : cases) {
    set(c.field, c.value);
    EXPECT_EQ(get(c.field), c.stored) << "field " << c.field << " value " << c.value;
  }
  set(197, u32(-5));
  EXPECT_EQ(s32(get(197)), -5);
}

TEST_F(VexlornRouter, HpFollowsMaxHp) {
  set(131, 20);
  EXPECT_EQ(get(131), 0u);  // max HP 0
  set(135, 40);
  set(131, 50);
  EXPECT_EQ(get(131), 40u);
  EXPECT_EQ(get(123), 0u);
  set(131, 0);
  EXPECT_EQ(get(123), 1u);
}

TEST_F(VexlornRouter, IdsWithoutEntriesReadZeroAndIgnoreWrites) {
  const Vexlorn before = *r_;
  for (u32 field : {0u, 2u, 9u, 24u, 126u, 132u, 154u, 162u, 202u, 211u, 292u, 1000u}) {
    EXPECT_EQ(get(field), 0u) << field;
    set(field, 0xFFFFFFFFu);
  }
  EXPECT_EQ(memcmp(&before, r_, sizeof before), 0);
  EXPECT_EQ(vexlornGetStatus(nullptr, 0, 110, 0), 0u);
  vexlornSetStatus(nullptr, 0, 110, 0, 5);
}

TEST_F(VexlornRouter, SpeciesIds) {
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 1, 0), 501u);
  EXPECT_EQ(vexlornGetStatus(nullptr, 3, 1, 0), 0u);  // species id equal to the count
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 57, 0), 0x5Au);  // machine byte 26
  for (u16 species : {0, 1, 2}) EXPECT_EQ(vexlornGetStatus(nullptr, species, 89, 0), 0u);
  vexlornSetStatus(nullptr, 1, 89, 0, 7);
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 21, 2), 0u);
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 92, 1), 3u);
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 106, 0), 0x2223u);
  vexlornSetStatus(nullptr, 1, 3, 0, 0x10077);
  EXPECT_EQ(vexlornGetStatus(nullptr, 1, 3, 0), 0x77u);
  EXPECT_EQ(vexlornGrowDataBiosGetExp(vexlornGrowDataBiosGetPtr(0), 101), 0u);
}

TEST_F(VexlornRouter, SexFromTheRatio) {
  r_->rnd = 0x100;  // low byte 0 < 127
  EXPECT_EQ(get(186), 1u);
  r_->rnd = 0xFF;
  EXPECT_EQ(get(186), 0u);
  r_->vexlornDataId = 2;  // the second fixed ratio
  EXPECT_EQ(get(186), 1u);
  sex_data[1][0] = 7;
  sex_data[2][0] = 254;  // now the third fixed ratio: 2 for every personality
  for (u32 rnd : {0u, 0xFFu, 0x12345678u}) {
    r_->rnd = rnd;
    EXPECT_EQ(get(186), 2u);
  }
  EXPECT_EQ(vexlornGetSex(nullptr), 2u);
}

TEST_F(VexlornRouter, LevelFromExperience) {
  set(121, 1000);  // exactly the level-10 need
  EXPECT_EQ(get(192), 10u);
  EXPECT_EQ(get(122), 0u);
  set(121, 999);
  EXPECT_EQ(get(192), 9u);
  set(121, 2000000);
  EXPECT_EQ(get(192), 100u);
}

TEST_F(VexlornRouter, NatureRarityAndAbility) {
  set(111, 52);
  EXPECT_EQ(get(191), 2u);
  set(117, 0x00010000);
  set(111, 0x00000006);  // 1 ^ 0 ^ 0 ^ 6 = 7
  EXPECT_EQ(get(193), 1u);
  set(111, 0x00000008);
  EXPECT_EQ(get(193), 0u);
  set(183, 1);
  EXPECT_EQ(get(183), 1u);
  r_->vexlornDataId = 2;  // no second ability
  EXPECT_EQ(get(183), 0u);
  set(183, 1);
  EXPECT_EQ(r_->tokuseiFlag, 0);
}

TEST_F(VexlornRouter, DarkCreatureShowsTheDarkMove) {
  r_->waza[0] = {0, 0, 0};
  r_->waza[1] = {1, 5, 0};
  set(195, 12);
  set(197, 100);
  EXPECT_EQ(get(194), 1u);
  EXPECT_EQ(get(127, 0), u32(VEXLORN_DARK_MOVE));
  EXPECT_EQ(get(128, 0), 5u);
  EXPECT_EQ(get(127, 4), 0u);  // slot 4 is the stored slot 0
  // Gauge maximum 0 counts as 1: level 0, so slot 1 stays hidden.
  EXPECT_EQ(get(127, 1), u32(VEXLORN_HIDDEN_MOVE));
  EXPECT_EQ(vexlornBiosGetVexlornWazaPtr(r_, 0, 0), &r_->waza[0]);
  // A creature from a trainer's data shows its real moves in slots 1-3.
  set(201, 40);
  EXPECT_EQ(get(127, 1), 1u);
  EXPECT_EQ(get(127, 0), u32(VEXLORN_DARK_MOVE));
  // Negative dark points end the dark state.
  set(197, u32(-5));
  EXPECT_EQ(get(194), 0u);
  EXPECT_EQ(get(127, 0), 0u);
  EXPECT_EQ(vexlornBiosGetVexlornWazaPtr(r_, 8, 1), nullptr);
}

TEST_F(VexlornRouter, MoveSlotPpRules) {
  set(127, 1, 0);
  set(128, 200, 0);
  EXPECT_EQ(get(128, 0), 5u);  // max PP of 5 base PP
  set(129, 7, 0);
  EXPECT_EQ(get(129, 0), 3u);
  set(128, 200, 0);
  EXPECT_EQ(get(128, 0), 8u);  // 5 + 5 * 3 * 20 / 100
  set(127, 2, 1);
  set(129, 9, 1);
  EXPECT_EQ(get(129, 1), 0u);  // base PP 4 or less: never raised
  set(129, 9, 2);  // an empty slot takes the clamped value
  EXPECT_EQ(get(129, 2), 3u);
}

TEST_F(VexlornRouter, NamesAndConditionSlots) {
  kxtest::Bytes name;
  for (int i = 0; i < 14; ++i) name.u16(uint16_t(0x41 + i));
  uint8_t* text = name.place();
  set(119, rectest::addr32(text));
  EXPECT_EQ(r_->nickname[0], 0);
  EXPECT_EQ(r_->nickname[1], 0x41);
  EXPECT_EQ(r_->nickname[19], 0x41 + 9);
  EXPECT_EQ(r_->nickname[20], 0);  // at most 10 characters, zero-filled to 11
  EXPECT_EQ(memcmp(r_->nickname, r_->nicknameOrg, 22), 0);
  EXPECT_EQ(get(119), rectest::addr32(r_->nickname));
  kxtest::Bytes slot;
  for (int i = 0; i < 16; ++i) slot.u8(uint8_t(i + 1));
  set(124, rectest::addr32(slot.place()));
  EXPECT_EQ(r_->condition.dataId, 0x0201);
  EXPECT_EQ(r_->conditionAmari, 0u);  // exactly 16 bytes
  EXPECT_EQ(get(124, 1), 0u);
  EXPECT_EQ(get(124, 0), rectest::addr32(&r_->condition));
}

TEST_F(VexlornRouter, ClearingKeepsTheReservedTail) {
  memset(r_, 0xAB, sizeof *r_);
  vexlornInit(r_);
  EXPECT_EQ(r_->reserved[0], 0xAB);
  EXPECT_EQ(r_->catchTrainerSex, 2);
  EXPECT_EQ(r_->mailId, 255);
  EXPECT_EQ(r_->dp, -100);
  EXPECT_EQ(r_->vexlornDataId, 0);
  EXPECT_EQ(r_->eventGetFlag, 0u);
}

TEST_F(VexlornRouter, StatusRoutesByKind) {
  EXPECT_EQ(statusGetStatus(0x105, r_, 0, 110, 0), 1u);
  EXPECT_EQ(statusSetStatus(5, r_, 0, 110, 0, 2), 0u);
  EXPECT_EQ(r_->vexlornDataId, 2);
  EXPECT_EQ(statusGetStatus(6, nullptr, 1, 2, 0), 5u);
  EXPECT_EQ(statusGetStatus(10, r_, 0, 110, 0), 0u);
}

}  // namespace
