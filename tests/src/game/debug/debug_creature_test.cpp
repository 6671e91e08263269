// The creature editor over synthetic species, growth and move tables: level steps with
// matching experience and stats, the effort limit tested before the step, the Z steps and
// the panel of experience, the moves that cannot change, the button routine's steps, and
// B restoring the whole record while A and yes keep it.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "battle/fight_types.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "debug/debug_creature.h"
#include "debug/debug_fight.h"
#include "debug_menu_fakes.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "src/game/records/records_fixture.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

class DebugCreature : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    debug_menu_fakes() = DebugMenuFakes{};
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec a;
    a.name = 700;
    a.basis[0] = 80;
    a.basis[1] = 60;
    rectest::publish_species({empty, a, a});
    rectest::publish_cubic_growth(0);
    std::vector<MoveSpec> moves(358);
    for (MoveSpec& m : moves) m.pp = 20;
    rectest::publish_moves(moves);
    rectest::publish_items(std::vector<rectest::ItemSpec>(10));
    stamp_ = rectest::low_record<uint32_t>();
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
    r_ = rectest::low_record<Vexlorn>();
    vexlornCreate(r_, 1, 50, stamp_);
    ASSERT_EQ(vexlornCheckValid(r_), 1);
  }
  void TearDown() override {
    debug_menu_fakes() = DebugMenuFakes{};
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  uint32_t get(uint32_t field, uint32_t sub = 0) { return vexlornGetStatus(r_, 0, field, sub); }
  void set(uint32_t field, uint32_t v, uint32_t sub = 0) { vexlornSetStatus(r_, 0, field, sub, v); }
  // The stats a record of this experience has when grown from scratch.
  void expect_grown_stats() {
    Vexlorn copy;
    memcpy(&copy, r_, sizeof copy);
    vexlornResetBasisStatus(&copy);
    EXPECT_EQ(memcmp(copy.status, r_->status, sizeof copy.status), 0);
  }

  uint32_t* stamp_ = nullptr;
  Vexlorn* r_ = nullptr;
};

TEST_F(DebugCreature, LevelStepsStopAtOneAndAHundredWithMatchingExperienceAndStats) {
  struct Case {
    uint8_t from;
    int32_t step;
    uint32_t level;
  };
  const Case cases[] = {{50, 100, 100}, {5, -10, 1}, {50, 10, 60}, {99, 1, 100}};
  for (const Case& c : cases) {
    vexlornGrowBasisStatus(r_, vexlornGetLevelToExp(r_, c.from));
    ASSERT_EQ(get(122), c.from);
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 16, c.step), 1);
    EXPECT_EQ(get(122), c.level) << int(c.from) << " " << c.step;
    EXPECT_EQ(get(121), c.level * c.level * c.level);
    EXPECT_EQ(get(192), c.level);
    expect_grown_stats();
  }
}

TEST_F(DebugCreature, EffortTakesAPositiveStepUntilTheSumPasses509) {
  const uint32_t fields[6] = {141, 142, 143, 144, 145, 146};
  auto efforts = [&](std::vector<uint32_t> v) {
    for (int i = 0; i < 6; ++i) set(fields[i], v[i]);
  };
  efforts({255, 253, 0, 0, 0, 0});  // 508
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 44, 100), 1);
  EXPECT_EQ(get(143), 100u);  // the limit is tested before the step
  expect_grown_stats();
  efforts({255, 255, 0, 0, 0, 0});  // 510
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 44, 1), 0);
  EXPECT_EQ(get(143), 0u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 42, -10), 1);
  EXPECT_EQ(get(141), 245u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 42, 100), 1);  // 500 now: accepted, capped at 255
  EXPECT_EQ(get(141), 255u);
}

TEST_F(DebugCreature, ExperienceZSetsItsEndsAndOtherStepsOpenThePanel) {
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 18, -65535), 1);
  EXPECT_EQ(get(121), 1u);
  EXPECT_EQ(get(192), 1u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 18, 65535), 1);
  EXPECT_EQ(get(121), 2000000u);
  EXPECT_EQ(get(192), 100u);
  expect_grown_stats();
  debug_menu_fakes().numbers = {5000000, 0, 125000, kDebugNumberCancel};
  for (uint32_t expected : {2000000u, 1u, 125000u}) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 18, 1), 1);
    EXPECT_EQ(get(121), expected);
  }
  EXPECT_EQ(get(192), 50u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 18, 1), 0);  // cancelled: unchanged
  EXPECT_EQ(get(121), 125000u);
  EXPECT_EQ(debug_menu_fakes().calls[0], "number 2000000 mode 1");
}

TEST_F(DebugCreature, MovesOfTheShadowKindStayAndOthersStepWithinTheirRange) {
  struct Case {
    uint16_t move;
    int32_t step;
    uint16_t result;
    int changed;
  };
  const Case cases[] = {{356, 1, 356, 0}, {357, -100, 357, 0}, {5, -10, 0, 1}, {350, 10, 354, 1}, {5, 1, 6, 1}};
  for (const Case& c : cases) {
    r_->waza[1].dataId = c.move;
    r_->waza[1].pp = 3;
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 50, c.step), c.changed) << c.move;
    EXPECT_EQ(r_->waza[1].dataId, c.result) << c.move;
    if (c.changed && c.result != 0) {
      EXPECT_EQ(r_->waza[1].pp, 20);  // a new move comes with its full PP
    }
  }
  // PP steps stop at the slot's maximum; PP-ups at 3, the PP then full.
  r_->waza[1] = {10, 5, 0};
  dbgMenuVexlornEditApply(r_, 0, 54, 100);
  EXPECT_EQ(r_->waza[1].pp, 20);
  dbgMenuVexlornEditApply(r_, 0, 58, 10);
  EXPECT_EQ(r_->waza[1].ppCount, 3);
  EXPECT_EQ(r_->waza[1].pp, uint8_t(vexlornWazaGetMaxPP(r_, 1)));
}

TEST_F(DebugCreature, TheButtonRoutineGivesStepsOfOneTenAHundredAndTheZEnds) {
  Vexlorn* invalid = rectest::low_record<Vexlorn>();
  int32_t* store = rectest::low_record<int32_t>();
  struct Case {
    uint16_t repeat, held;
    int32_t value, step;
  };
  const Case cases[] = {
      {0x0080, 0, 14, 1},        {0x0080, 0x0200, 14, 10},   {0x0080, 0x0600, 14, 100}, {0x0040, 0, 14, -1},
      {0x0040, 0x0200, 14, -10}, {0x0040, 0x0600, 14, -100}, {0x0100, 0, 14, -65535},   {0x0100, 0x0200, 14, 65535},
      {0x0020, 0, -1, 0},        {0x0010, 0, -2, 0},         {0x0000, 0x0600, 0, 0},
  };
  for (const Case& c : cases) {
    WindowWork w{};
    w.id = 13;
    windowSetParam(&w, 0, kxtest::addr32(invalid));
    windowSetParam(&w, 1, kxtest::addr32(store));
    *store = 0;
    winSysWork.keyInfo.repeatKeys = c.repeat;
    winSysWork.keyInfo.keys = uint16_t(c.held | c.repeat);
    dbgMenuVexlornEditButton(&w);
    EXPECT_EQ(int32_t(w.value), c.value) << std::hex << c.repeat << " " << c.held;
    EXPECT_EQ(*store, c.step) << std::hex << c.repeat << " " << c.held;
    EXPECT_EQ(w.close, c.value != 0 ? 1 : 0);
  }
  WindowWork none{};
  winSysWork.keyInfo.repeatKeys = 0x0080;
  dbgMenuVexlornEditButton(&none);
  EXPECT_EQ(int32_t(none.value), -1);
  winSysWork.keyInfo = MenuKeyInfo{};
}

TEST_F(DebugCreature, BRestoresAll312BytesAndAWithYesKeeps) {
  Vexlorn before;
  memcpy(&before, r_, sizeof before);
  DebugMenuFakes& f = debug_menu_fakes();
  auto script = [&] {
    f.windows.push_back({13, 16});
    f.steps.push_back(10);
    f.windows.push_back({13, 73});
    f.steps.push_back(-5);
    f.windows.push_back({13, 31});
    f.steps.push_back(100);
    f.windows.push_back({13, 14});  // no step: nothing changes
  };
  script();
  f.windows.push_back({13, -2});
  f.yesNo.push_back(1);  // no: the editor stays open with the changes
  f.windows.push_back({13, -1});
  EXPECT_EQ(dbgMenuVexlornEdit(r_, 0), -1);
  EXPECT_EQ(memcmp(&before, r_, sizeof before), 0);
  EXPECT_EQ(sizeof(Vexlorn), 312u);

  script();
  f.windows.push_back({13, -2});
  f.yesNo.push_back(0);
  EXPECT_EQ(dbgMenuVexlornEdit(r_, 0), 1);
  EXPECT_EQ(get(122), 60u);
  EXPECT_EQ(get(153), before.friendship - 5u);
  EXPECT_TRUE(f.windows.empty());
  EXPECT_EQ(f.calls.back(), "close 13");
}

}  // namespace

namespace {

// The scratch creature kept with A and yes goes to the hero as a catch in ball 4, the
// catch every debug-made creature gets.
TEST_F(DebugCreature, TheScratchCreatureKeptWithYesIsCaughtByTheHeroInBallFour) {
  void* const previous = savedataBiosGetNowSavedataPtr();
  void* const body = savedataBiosGetSavedataBufferPtr();
  savedataBiosSetNowSavedataPtr(body);
  void* hero = savedataBiosGetHeroPtr(body);
  heroInit(hero);
  memcpy(&dbgMenuVexlornScratch, r_, sizeof dbgMenuVexlornScratch);
  dbgMenuVexlornScratchClear = 0;
  DebugMenuFakes& f = debug_menu_fakes();
  f.windows = {{13, -2}};
  f.yesNo = {0};
  EXPECT_EQ(dbgMenuHeroVexlornAdd(0, 0), -1);  // the action stays on its level
  Vexlorn* caught = heroBiosGetVexlornPtr(hero, 0);
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->vexlornDataId, 1);
  EXPECT_EQ(caught->catchBallId, 4);
  EXPECT_EQ(caught->catchFloorId, 0);
  EXPECT_EQ(caught->catchTrainerRnd, heroGetStatus(hero, 2, 0));
  // B leaves the scratch creature with the editor and gives the hero nothing.
  f.windows = {{13, -1}};
  EXPECT_EQ(dbgMenuHeroVexlornAdd(0, 0), -1);
  EXPECT_EQ(heroBiosGetVexlornPtr(hero, 1)->vexlornDataId, 0);
  vexlornInit(&dbgMenuVexlornScratch);
  savedataBiosSetNowSavedataPtr(previous);
}

TEST_F(DebugCreature, InBattleModeTheLinkedTrainerCreatureGetsTheKeptRecord) {
  const uint32_t saved[2] = {lbl_80478F14, lbl_80478F10};
  kxtest::Bytes records;
  records.data.assign(4 * 80, 0);
  lbl_80478F14 = kxtest::addr32(records.place());
  kxtest::Bytes count;
  count.data.assign(4, 0);
  uint8_t* word = count.place();
  const uint32_t n = 4;
  memcpy(word, &n, 4);
  lbl_80478F10 = kxtest::addr32(word);
  set(201, 3);  // made from trainer creature 3
  r_->waza[0] = {12, 20, 2};
  DebugMenuFakes& f = debug_menu_fakes();
  // The key-player flag steps only in battle mode with a link, within 0 to 3.
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 1528, 1), 0);
  f.windows = {{13, 1528}, {13, 16}, {13, -2}};
  f.steps = {10, 5};
  f.yesNo = {0};
  EXPECT_EQ(dbgMenuVexlornEdit(r_, 1), 1);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 28, 0), 3u);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 21, 0), 1u);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 17, 0), 55u);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 23, 0), 12u);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 24, 0), 2u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(fightTrainerDataGetStatus(3, 16, i), get(141 + i)) << i;
  EXPECT_EQ(fightTrainerDataGetStatus(3, 15, 0), get(147));
  EXPECT_EQ(fightTrainerDataGetStatus(3, 15, 5), get(152));
  // Outside battle mode nothing is written back.
  f.windows = {{13, 16}, {13, -2}};
  f.steps = {1};
  f.yesNo = {0};
  EXPECT_EQ(dbgMenuVexlornEdit(r_, 0), 1);
  EXPECT_EQ(get(122), 56u);
  EXPECT_EQ(fightTrainerDataGetStatus(3, 17, 0), 55u);
  lbl_80478F14 = saved[0], lbl_80478F10 = saved[1];
}

}  // namespace

namespace {

TEST_F(DebugCreature, ShadowFieldsStepOnlyForAShadowCreatureWithinTheirEnds) {
  // Not a shadow creature: its gauge, pool and pooled friendship do not change.
  for (int32_t item : {2685, 2687, 2689}) EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, item, 1), 0) << item;
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2683, 200), 1);
  EXPECT_EQ(get(195), 96u);  // the last shadow id
  ASSERT_EQ(get(194), 1u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2685, 65535), 1);
  EXPECT_EQ(int32_t(get(197)), 25500);
  debug_menu_fakes().numbers = {30000, 1200};
  for (int32_t expected : {25500, 1200}) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2685, 1), 1);
    EXPECT_EQ(int32_t(get(197)), expected);
  }
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2687, 65535), 1);
  EXPECT_EQ(get(198), 2000000u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2689, 300), 1);
  EXPECT_EQ(get(199), 255u);
  // A gauge of -1 (Z, or any negative number typed) ends the shadow state's fields.
  debug_menu_fakes().numbers = {-40};
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2685, 1), 1);
  EXPECT_EQ(int32_t(get(197)), -1);
  EXPECT_EQ(get(194), 0u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2689, -1), 0);
  dbgMenuVexlornEditApply(r_, 0, 2683, 1);  // the id stepped again: the shadow data once more
  EXPECT_EQ(get(194), 1u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2685, -65535), 1);
  EXPECT_EQ(int32_t(get(197)), -1);
  // Stepping the id down to 0 clears the shadow state.
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2683, -100), 1);
  EXPECT_EQ(get(195), 0u);
  EXPECT_EQ(get(194), 0u);
  EXPECT_EQ(get(198), 0u);
}

}  // namespace

namespace {

// Conditions 3 to 8 kept in the record's slot, each put on only into an empty slot (write
// mode 2), condition 4's stack counted up to 15; condition 62 in the shadow slot. The
// table is put back as it was when the test ends.
struct ConditionTableKeep {
  std::vector<uint8_t> rows{lbl_8035BBA8, lbl_8035BBA8 + sizeof lbl_8035BBA8};
  uint32_t count = lbl_80478B48;
  ~ConditionTableKeep() {
    memcpy(lbl_8035BBA8, rows.data(), rows.size());
    lbl_80478B48 = count;
  }
};

void publish_conditions() {
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  for (uint16_t id = 3; id <= 8; ++id) {
    uint8_t* row = lbl_8035BBA8 + id * 20;
    row[0] = 5, row[2] = 2, row[9] = 124;
    if (id == 4) row[3] = 15;
  }
  uint8_t* shadow = lbl_8035BBA8 + 62 * 20;
  shadow[0] = 5, shadow[2] = 2, shadow[9] = 200;
  lbl_80478B48 = 86;
}

TEST_F(DebugCreature, TheMainConditionStepsThroughThreeToEightAndNoneCountsAsTwo) {
  const ConditionTableKeep keep;
  publish_conditions();
  vexlornInitJoutai(r_);
  struct Case {
    int32_t step;
    uint32_t condition;  // 0: none
  };
  const Case cases[] = {{-1, 0}, {1, 3}, {1, 4}, {10, 8}, {-1, 7}, {-4, 3}, {-1, 0}, {3, 5}, {-3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 77, c.step), 1) << c.step;
    EXPECT_EQ(vexlornGetJoutaiDataId(r_), c.condition) << c.step;
    for (uint32_t id = 3; id <= 8; ++id) {
      EXPECT_EQ(vexlornIsJoutaiDataId(r_, id), id == c.condition ? 1u : 0u) << "only one condition at a time";
    }
  }
  // Without a condition its counters do not step.
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 78, 1), 0);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 79, 1), 0);
}

TEST_F(DebugCreature, ConditionCountersStayWithinSixteenTheFirstCounterAndTheStackLimit) {
  const ConditionTableKeep keep;
  publish_conditions();
  vexlornInitJoutai(r_);
  ASSERT_EQ(dbgMenuVexlornEditApply(r_, 0, 77, 1), 1);  // condition 3
  vexlornSetJoutaiKaisuu(r_, 3, 5);
  fn_801217B4(r_, 3, 5);
  struct Case {
    int32_t item, step;
    int32_t counter, second;
  };
  const Case cases[] = {{78, 20, 16, 5},  {79, 20, 16, 16}, {78, -6, 10, 10},
                        {79, -30, 10, 0}, {79, 4, 10, 4},   {78, -14, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, c.item, c.step), 1) << c.item << " " << c.step;
    EXPECT_EQ(vexlornGetJoutaiKaisuu(r_, 3), c.counter) << c.item << " " << c.step;
    EXPECT_EQ(fn_8012182C(r_, 3), c.second) << c.item << " " << c.step;
  }
  // A lasting condition (bit 7 of its counter) keeps both counters.
  vexlornSetJoutaiKaisuu(r_, 3, 0x80);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 78, 1), 0);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 79, 1), 0);
  EXPECT_EQ(vexlornGetJoutaiKaisuu(r_, 3), 0x80);
  // Condition 4 counts its stack up to the condition's own limit and has no second counter.
  ASSERT_EQ(dbgMenuVexlornEditApply(r_, 0, 77, 1), 1);
  ASSERT_EQ(vexlornGetJoutaiDataId(r_), 4u);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 78, 20), 1);
  EXPECT_EQ(vexlornGetJoutaiStack(r_, 4), 15);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 78, -3), 1);
  EXPECT_EQ(vexlornGetJoutaiStack(r_, 4), 12);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 78, -20), 1);
  EXPECT_EQ(vexlornGetJoutaiStack(r_, 4), 0);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 79, 1), 0);
}

TEST_F(DebugCreature, TheLastingShadowConditionIsPutOnAndTakenOffForAShadowCreatureOnly) {
  const ConditionTableKeep keep;
  publish_conditions();
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2691, 1), 0);
  EXPECT_EQ(vexlornIsJoutaiDataId(r_, 62), 0u);
  ASSERT_EQ(dbgMenuVexlornEditApply(r_, 0, 2683, 1), 1);
  ASSERT_EQ(get(194), 1u);
  const struct {
    int32_t step;
    uint32_t on;
  } cases[] = {{1, 1}, {-1, 0}, {100, 1}, {-65535, 0}, {65535, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 2691, c.step), 1) << c.step;
    EXPECT_EQ(vexlornIsJoutaiDataId(r_, 62), c.on) << c.step;
  }
}

}  // namespace

namespace {

TEST_F(DebugCreature, TheKeyPlayerFlagAndPartIdOfTheLinkedTrainerCreatureStayWithinTheirEnds) {
  const uint32_t saved[3] = {lbl_80478F14, lbl_80478F10, fight_trainer_vexlorn_part_data_number};
  kxtest::Bytes records;
  records.data.assign(4 * 80, 0);
  lbl_80478F14 = kxtest::addr32(records.place());
  kxtest::Bytes counts;
  counts.data.assign(8, 0);
  uint8_t* words = counts.place();
  const uint32_t trainers = 4, parts = 5;
  memcpy(words, &trainers, 4);
  memcpy(words + 4, &parts, 4);
  lbl_80478F10 = kxtest::addr32(words);
  fight_trainer_vexlorn_part_data_number = kxtest::addr32(words + 4);
  // Without a link, or outside battle mode, neither field steps.
  set(201, 0);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 1, 1529, 1), 0);
  set(201, 2);
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 0, 1529, 1), 0);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 29, 0), 0u);
  struct Case {
    int32_t item, step;
    uint32_t field, value;
  };
  const Case cases[] = {{1529, 10, 29, 4}, {1529, -1, 29, 3}, {1529, -10, 29, 0},
                        {1528, 2, 28, 2},  {1528, 5, 28, 3},  {1528, -9, 28, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbgMenuVexlornEditApply(r_, 1, c.item, c.step), 1) << c.item << " " << c.step;
    EXPECT_EQ(fightTrainerDataGetStatus(2, c.field, 0), c.value) << c.item << " " << c.step;
  }
  // Without part records the only part id is 0.
  fight_trainer_vexlorn_part_data_number = 0;
  EXPECT_EQ(dbgMenuVexlornEditApply(r_, 1, 1529, 3), 1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 29, 0), 0u);
  lbl_80478F14 = saved[0];
  lbl_80478F10 = saved[1];
  fight_trainer_vexlorn_part_data_number = saved[2];
}

}  // namespace

namespace {

// A creature on the field edited and kept takes its species' types and ability into its
// on-field record, and a level it gained marks it; one left with B keeps the record as it was.
TEST_F(DebugCreature, AnEditedCreatureOnTheFieldTakesItsSpeciesTypesAndAbilityAndItsLevelMark) {
  SpeciesSpec empty;
  empty.name = 0;
  SpeciesSpec a;
  a.name = 700;
  a.types[0] = 3, a.types[1] = 7;
  a.abilities[0] = a.abilities[1] = 5;
  rectest::publish_species({empty, a, a});
  FightTrainer* trainer = rectest::low_record<FightTrainer>();
  memset(trainer, 0, sizeof *trainer);
  FightVexlorn* bc = &trainer->vexlorn[0];
  bc->moto = kxtest::addr32(r_);
  memcpy(&bc->buff, r_, sizeof bc->buff);
  FightOutVexlorn* out = &trainer->out[0];
  out->moto = out->current = kxtest::addr32(bc);
  FightTrainer* const kept = fightDbgSelectedTrainer;
  fightDbgSelectedTrainer = trainer;
  DebugMenuFakes& f = debug_menu_fakes();
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    out->zokusei[0] = out->zokusei[1] = out->tokusei = 99;
    f.windows = {{13, 16}, {13, keep ? -2 : -1}};
    f.steps = {1};
    f.yesNo = {0};
    EXPECT_EQ(menuFightVexlornSelectSub(bc), keep ? 1 : -1);
    EXPECT_EQ(out->zokusei[0], keep ? 3 : 99);
    EXPECT_EQ(out->zokusei[1], keep ? 7 : 99);
    EXPECT_EQ(out->tokusei, keep ? 5 : 99);
    EXPECT_EQ(vexlornGetStatus(bc, 0, 208, 0), keep ? 1u : 0u);
  }
  // A transformed creature on the field is not edited: transformed as the battle does it,
  // its copy taken from its own record (a copy left empty would be no creature on the
  // field, and the editor would open on it).
  ASSERT_EQ(fightOutVexlornUseHensinBuff(out), 1);
  f.windows = {{13, 16}, {13, -1}};
  EXPECT_EQ(menuFightVexlornSelectSub(bc), -1);
  EXPECT_EQ(f.windows.size(), 2u) << "the editor did not open";
  f.windows.clear();
  fightDbgSelectedTrainer = kept;
}

}  // namespace
