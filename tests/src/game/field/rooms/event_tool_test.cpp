// The field's scripted services and the day-care: prices, forgetting a move, the walking
// reward, the partner stepping aside, and the day-care's step callback. Messages, menus and
// the fanfare answer from a script of answers while a test here runs.
#include "field/event_tool.h"

#include <string.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "records/vexlorn_dark.h"
#include "field/cursor_bios.h"
#include "kpl/archive.h"
#include "kpl_archive_writer.h"
#include "kx/kx_res.h"
#include "field/day_care.h"
#include "field/field.h"
#include "field/demo_scene.h"
#include "doredo/byte_order.hpp"
#include "link/demo_driver.h"
#include "field/evolution.h"
#include "field/field_natives.h"
#include "field/floor.h"
#include "field/healing.h"
#include "field/hero_move.h"
#include "src/kx/kx_fakes.h"
#include "src/game/people/people_fixture.h"
#include "records/flags.h"
#include "src/game/records/records_fixture.h"
#include "records/savedata.h"

using kxtest::addr32;
using kxtest::Bytes;
using peopletest::Characters;

namespace {

bool g_scripted = false;
std::deque<s32> g_answers;  // yes/no lines, party slots and move slots, in turn
std::vector<u32> g_messages;  // message ids opened
std::map<u32, u32> g_values;  // message values set
std::deque<s32> g_boot;  // the handheld boot's answers, in turn (29 when none is left)
std::vector<s32> g_bootSteps;  // the states the boot was run from
u32 g_bootWork = 0;  // the work word a boot step sets
int g_bootWaits = 0;
std::deque<s32> g_cardStates;  // the card task's end states
std::vector<u32> g_fieldMenus;  // modes the field menu ran in
struct WindowOpen {
  u32 window, message;
  s32 talkSound;  // -1: a window message without one
  bool operator==(const WindowOpen&) const = default;
};
std::vector<WindowOpen> g_windows;  // messages opened in a numbered window

s32 next_answer() {
  if (g_answers.empty()) return -1;
  const s32 a = g_answers.front();
  g_answers.pop_front();
  return a;
}

}  // namespace

extern "C" {
u32 __real_winMsgOpenFieldWithSE(u32 key, u8 wait, u8 pause, u8 talkSound);
u32 __real_winMsgOpenField(u32 key, u8 wait, u8 pause);
u32 __real_winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound);
void __real_winMsgCloseField(u8 wait);
s32 __real_std011_dialogDisplayYesNoMenu(void);
s32 __real_menuVexlornOpen(u32 mode, u32 a, u32 b);
s32 __real_fn_80097BBC(u32 slot);
u32 __real_soundPlayFanfare(u32 id, u32 start, u32 volume);
void __real_msgctrlSetValue(u32 slot, u32 value);

u32 __wrap_winMsgOpenFieldWithSE(u32 key, u8 wait, u8 pause, u8 talkSound) {
  if (!g_scripted) return __real_winMsgOpenFieldWithSE(key, wait, pause, talkSound);
  g_messages.push_back(key);
  return 1;
}
u32 __wrap_winMsgOpenField(u32 key, u8 wait, u8 pause) {
  if (!g_scripted) return __real_winMsgOpenField(key, wait, pause);
  g_messages.push_back(key);
  return 1;
}
u32 __wrap_winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound) {
  if (!g_scripted) return __real_winMsgOpenWithSE(kind, key, wait, pause, talkSound);
  g_messages.push_back(key);
  g_windows.push_back({kind, key, s32(talkSound)});
  return 1;
}
u32 __real_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause) {
  if (!g_scripted) return __real_winMsgOpen(kind, key, wait, pause);
  g_messages.push_back(key);
  g_windows.push_back({kind, key, -1});
  return 1;
}
void __wrap_winMsgCloseField(u8 wait) {
  if (!g_scripted) __real_winMsgCloseField(wait);
}
s32 __wrap_std011_dialogDisplayYesNoMenu(void) {
  return g_scripted ? next_answer() : __real_std011_dialogDisplayYesNoMenu();
}
s32 __wrap_menuVexlornOpen(u32 mode, u32 a, u32 b) {
  return g_scripted ? next_answer() : __real_menuVexlornOpen(mode, a, b);
}
s32 __wrap_fn_80097BBC(u32 slot) { return g_scripted ? next_answer() : __real_fn_80097BBC(slot); }
u32 __wrap_soundPlayFanfare(u32 id, u32 start, u32 volume) {
  return g_scripted ? 1 : __real_soundPlayFanfare(id, start, volume);
}
void __wrap_msgctrlSetValue(u32 slot, u32 value) {
  if (g_scripted) g_values[slot] = value;
  __real_msgctrlSetValue(slot, value);
}
void __real_std054_characterTalk(u32 group, u32 index, u32 messageId);
void __real_std055_characterEndSpeech(u32 group, u32 index);
s32 __real_tbxBootRun(s32 state, u32* work);
s32 __real_tbxBootWaitThread(void);
s32 __real_memcardExecTask(s32 kind, s32 windowKind, s32 channel);
u32 __real_heroMoveRunEvent(u32 mode);
void __wrap_std054_characterTalk(u32 group, u32 index, u32 messageId) {
  if (!g_scripted) return __real_std054_characterTalk(group, index, messageId);
  g_messages.push_back(messageId);
}
void __wrap_std055_characterEndSpeech(u32 group, u32 index) {
  if (!g_scripted) return __real_std055_characterEndSpeech(group, index);
  g_messages.push_back(0);  // the end of speech
}
s32 __wrap_tbxBootRun(s32 state, u32* work) {
  if (!g_scripted) return __real_tbxBootRun(state, work);
  g_bootSteps.push_back(state);
  if (g_bootWork != 0 && work != nullptr) *work = g_bootWork;
  if (g_boot.empty()) return 29;
  const s32 next = g_boot.front();
  g_boot.pop_front();
  return next;
}
s32 __wrap_tbxBootWaitThread(void) {
  if (!g_scripted) return __real_tbxBootWaitThread();
  ++g_bootWaits;
  return 0;
}
s32 __wrap_memcardExecTask(s32 kind, s32 windowKind, s32 channel) {
  if (!g_scripted) return __real_memcardExecTask(kind, windowKind, channel);
  g_fieldMenus.push_back(u32(1000 + kind * 100 + windowKind * 10 + channel));
  if (g_cardStates.empty()) return -1;
  const s32 state = g_cardStates.front();
  g_cardStates.pop_front();
  return state;
}
u32 __wrap_heroMoveRunEvent(u32 mode) {
  if (!g_scripted) return __real_heroMoveRunEvent(mode);
  g_fieldMenus.push_back(mode);
  return 7;
}
}  // extern "C"

namespace {

void publish_flags() {
  Bytes d;
  for (uint32_t id = 0; id < FLAG_ID_MAX; ++id) {
    const int width = id == 209 ? 16 : id == 2909 ? 8 : 1;  // 2909 holds the next demo scene
    d.u8(uint8_t((3 << 6) | width)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
  }
  uint8_t* definitions = d.place();
  Bytes c;
  c.u32(FLAG_ID_MAX).u16(0xFFFF).u16(0);
  flag_config = addr32(c.place());
  flag_definitions = addr32(definitions);
  Bytes w;
  for (uint32_t i = 0; i < 8 + 32 + 160; ++i) w.u32(0);
  auto* words = reinterpret_cast<uint32_t*>(w.place());
  fn_801909A8(addr32(words), 8, addr32(words + 8), 32, addr32(words + 40), 160);
}

class EventTool : public Characters {
 protected:
  void SetUp() override {
    Characters::SetUp();
    publish_flags();
    std::vector<rectest::SpeciesSpec> species(4);
    species[0].name = 0;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    memset(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0, HERO_SAVE_SIZE);
    g_scripted = true;
    g_answers.clear();
    g_messages.clear();
    g_values.clear();
    g_boot.clear();
    g_bootSteps.clear();
    g_bootWork = 0;
    g_bootWaits = 0;
    g_cardStates.clear();
    g_fieldMenus.clear();
    g_windows.clear();
  }
  void TearDown() override {
    g_scripted = false;
    lbl_80478EB0 = lbl_80478EB4 = 0;
    savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_species();
    flag_config = flag_definitions = 0;
    Characters::TearDown();
  }
  Vexlorn* creature(uint32_t slot, uint16_t species) {
    Vexlorn* r = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
    vexlornInit(r);
    r->vexlornDataId = species;
    r->rnd = 0x1000 + slot;
    memset(r->attest, 1, sizeof r->attest);
    return r;
  }
  // The reward table: (item, weight) pairs.
  static void reward_table(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
    Bytes count;
    count.u32(uint32_t(entries.size()));
    Bytes e;
    for (const auto& [item, weight] : entries) e.u16(item).u16(weight);
    e.u32(0);
    lbl_80478EB0 = addr32(count.place());
    lbl_80478EB4 = addr32(e.place());
  }

  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(EventTool, TheDayCarePriceCountsLevelsAndTheHeartGauge) {
  auto* d = rectest::low_record<DayCareRecord>();
  struct Case {
    const char* name;
    uint8_t depositLevel, level;
    s32 heartAtDeposit, heartNow;
    uint32_t price;
  };
  const Case cases[] = {
      {"no level gained", 10, 10, 0, 0, 100},
      {"three levels", 10, 13, 0, 0, 400},
      {"three levels, gauge 250 lower", 10, 13, 5000, 4750, 700},
      {"three levels, gauge 99 lower", 10, 13, 5000, 4901, 400},
  };
  for (const Case& c : cases) {
    d->state = 1;
    d->level = c.depositLevel;
    d->heart = c.heartAtDeposit;
    d->creature.level = c.level;
    d->creature.dp = c.heartNow;
    EXPECT_EQ(pc_daycare_price(d), c.price) << c.name;
  }
  EXPECT_EQ(daycareGetValue1(d), 10);
  d->state = 0;
  EXPECT_EQ(daycareGetValue1(d), -1);
  EXPECT_EQ(daycareGetValue4(d), -1);
}

TEST_F(EventTool, PuttingInAndTakingOutMovesTheRecord) {
  auto* d = rectest::low_record<DayCareRecord>();
  Vexlorn* r = creature(0, 2);
  r->level = 17;
  EXPECT_EQ(daycareWithdraw(d, nullptr), 0u);
  EXPECT_EQ(daycareWithdraw(d, r), 1u);
  EXPECT_EQ(d->state, 1);
  EXPECT_EQ(d->level, 17);
  EXPECT_EQ(d->heart, 0);
  EXPECT_EQ(d->creature.vexlornDataId, 2);
  EXPECT_EQ(r->vexlornDataId, 0) << "the source record is cleared";
  Vexlorn* back = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 3);
  EXPECT_EQ(daycareDeposit(d, nullptr), 0u);
  EXPECT_EQ(daycareDeposit(d, back), 1u);
  EXPECT_EQ(back->vexlornDataId, 2);
  EXPECT_EQ(d->state, 0);
  EXPECT_EQ(d->creature.vexlornDataId, 0);
}

TEST_F(EventTool, ForgettingSlotOneOfFourMovesTheRestUp) {
  Vexlorn* r = creature(0, 1);
  const uint16_t moves[4] = {10, 11, 12, 13};
  for (int s = 0; s < 4; ++s) r->waza[s].dataId = moves[s];
  EXPECT_EQ(pc_etctool_forget_move(r, 1), 11);
  EXPECT_EQ(r->waza[0].dataId, 10);
  EXPECT_EQ(r->waza[1].dataId, 12);
  EXPECT_EQ(r->waza[2].dataId, 13);
  EXPECT_EQ(r->waza[3].dataId, 0);
}

TEST_F(EventTool, TheWalkingRewardComesAtStep500AndNotAt499) {
  reward_table({{77, 1}});
  _flagSet(208, 1);
  struct Case {
    uint32_t steps;
    bool given;
    uint32_t stepsAfter;
  };
  for (const Case& c : {Case{500, true, 0}, Case{499, false, 499}}) {
    _flagSet(209, c.steps);
    g_messages.clear();
    g_values.clear();
    std087_sequenceUnk87(kGroup, 99);
    EXPECT_EQ(std082_flagGetValue(209), c.stepsAfter) << c.steps;
    if (c.given) {
      EXPECT_EQ(g_values[45], 77u);
      ASSERT_FALSE(g_messages.empty());
      EXPECT_EQ(g_messages.front(), 21873u);
    } else {
      EXPECT_EQ(g_messages, std::vector<u32>{21876});
    }
  }
}

// A reward table whose weights are all 0 draws no item, as an empty table does, where
// drawing by its total would divide by zero.
TEST_F(EventTool, ARewardTableOfNoWeightDrawsNoItem) {
  reward_table({{77, 0}, {78, 0}});
  _flagSet(208, 1);
  _flagSet(209, 500);
  g_values.clear();
  std087_sequenceUnk87(kGroup, 99);
  EXPECT_EQ(std082_flagGetValue(209), 0u);
  ASSERT_EQ(g_values.count(45), 1u);
  EXPECT_EQ(g_values[45], 0u);
}

// The table's count comes with the game data: a count past any item list is refused and
// draws nothing, where walking it would read far past the rows the table holds.
TEST_F(EventTool, ARewardTableOfMoreRowsThanAnyListDrawsNoItem) {
  reward_table({{77, 1}});
  for (const uint32_t rows : {4097u, 0x40000000u, 0xFFFFFFFFu}) {
    doredo::store_be32(reinterpret_cast<uint8_t*>(uintptr_t(lbl_80478EB0)), rows);
    _flagSet(208, 1);
    _flagSet(209, 500);
    g_values.clear();
    std087_sequenceUnk87(kGroup, 99);
    ASSERT_EQ(g_values.count(45), 1u) << rows;
    EXPECT_EQ(g_values[45], 0u) << rows;
  }
}

TEST_F(EventTool, TheForgettingServiceAsksThenForgetsTheChosenMove) {
  Vexlorn* r = creature(0, 1);
  for (int s = 0; s < 4; ++s) r->waza[s].dataId = uint16_t(20 + s);
  // Yes; party slot 0; move slot 1; yes, forget it; no more.
  g_answers = {0, 0, 1, 0, 1};
  std086_sequenceJump86();
  EXPECT_EQ(r->waza[0].dataId, 20);
  EXPECT_EQ(r->waza[1].dataId, 22);
  EXPECT_EQ(r->waza[2].dataId, 23);
  EXPECT_EQ(r->waza[3].dataId, 0);
  EXPECT_EQ(g_values[57], 21u);
  EXPECT_EQ(g_messages, (std::vector<u32>{15144, 15145, 15146, 15147, 15148, 15149}));
  // A creature with one move cannot forget it.
  for (int s = 1; s < 4; ++s) r->waza[s].dataId = 0;
  g_messages.clear();
  g_answers = {0, 0, 1};
  std086_sequenceJump86();
  EXPECT_EQ(r->waza[0].dataId, 20);
  EXPECT_EQ(g_messages, (std::vector<u32>{15144, 15145, 17578, 15149}));
}

TEST_F(EventTool, ThePartnerNotInTheWayStaysWhereItIs) {
  HeroMove.leader = 0;
  open(0, 100);
  open(0, 101);
  open(kGroup, 5);
  place(0, 100, 0, 0, 0);
  place(0, 101, 20, 0, 0);  // beside the hero, away from the line to the character
  place(kGroup, 5, 0, 0, 30);
  EXPECT_EQ(std232_characterApproachPlayer(kGroup, 5), 0u);
  PeopleEntry* p = peopleFind(0, 101);
  EXPECT_EQ(p->state, 0) << "no walk started";
  EXPECT_EQ(p->flags & PEOPLE_EVENT_CONTROL, 0u);
  EXPECT_EQ(model_of(0, 101)->position.x, 20.0f);
}

TEST_F(EventTool, TheStepCallbackCountsStepsAndGrowsTheStoredCreature) {
  auto* d = reinterpret_cast<DayCareRecord*>(uintptr_t(savedataGetStatus(nullptr, 11)));
  ASSERT_NE(d, nullptr);
  sodateyaInit(d);
  // Flag 208 clear: the step value stays 0.
  fn_801ED3B8(0);
  EXPECT_EQ(d->steps, 0);
  _flagSet(208, 1);
  _flagSet(209, 9999);
  fn_801ED3B8(0);
  EXPECT_EQ(std082_flagGetValue(209), 10000u);
  fn_801ED3B8(0);
  EXPECT_EQ(std082_flagGetValue(209), 10000u) << "the counter stops at 10,000";
  // A stored creature gains one point a step below level 100, none at 100.
  Vexlorn* r = creature(0, 1);
  r->level = 5;
  r->exp = 125;
  ASSERT_EQ(daycareWithdraw(d, r), 1u);
  fn_801ED3B8(0);
  EXPECT_EQ(d->creature.exp, 126u);
  EXPECT_EQ(d->steps, 10000);
  d->creature.level = 100;
  d->creature.exp = 1000000;
  fn_801ED3B8(0);
  EXPECT_EQ(d->creature.exp, 1000000u);
}

// Poison takes a hit point every fourth step; a creature that faints of it is named, and
// when none is left standing the hero loses half the money (the half rounded down, so 1,001
// leaves 501), the party is healed and the game goes back to the saved room.
TEST_F(EventTool, PoisonBitesEveryFourthStepAndALastFaintCostsHalfTheMoney) {
  const std::vector<uint8_t> rows(lbl_8035BBA8, lbl_8035BBA8 + sizeof lbl_8035BBA8);
  const uint32_t rowCount = lbl_80478B48;
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  for (uint16_t id = 3; id <= 4; ++id) {
    uint8_t* row = lbl_8035BBA8 + id * 20;  // kept on the record, put only into an empty slot
    row[0] = 5, row[2] = 2, row[9] = 124;
  }
  lbl_80478B48 = 86;
  Vexlorn* r = creature(0, 1);
  vexlornInitJoutai(r);
  r->hp = 1;
  joutaiWriteJoutaiDataId(r, 4, 0);
  ASSERT_EQ(vexlornIsJoutaiDataId(r, 4), 1u);
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  heroBiosSetVexldoru(hero, 1001);
  HeroMove.poisonSteps = 0;
  for (int step = 1; step <= 3; ++step) cbPoison(0);
  EXPECT_EQ(r->hp, 1u) << "the first three steps do nothing";
  EXPECT_TRUE(g_messages.empty());
  cbPoison(0);
  EXPECT_EQ(g_messages, (std::vector<u32>{17486, 17487}));
  EXPECT_EQ(heroBiosGetVexldoru(hero), 501);
  memcpy(lbl_8035BBA8, rows.data(), rows.size());
  lbl_80478B48 = rowCount;
}

// The way to the battle-mode menu room asks in window 2 with the window's own message (no
// talk sound); answered no, it saves nothing and stays.
TEST_F(EventTool, TheMenuRoomQuestionAsksInWindowTwoAndANoStays) {
  g_answers = {1};
  lbl_80478B18 = 0xFFFFFFFFu;
  EXPECT_EQ(std223_askYesNoThenWarp395(), 0u);
  EXPECT_EQ(g_windows, (std::vector<WindowOpen>{{2, 15430, -1}}));
  EXPECT_EQ(lbl_80478B18, 0xFFFFFFFFu) << "no room requested";
}

TEST_F(EventTool, TheHealingCounterHealsTheValidAndPicksBallModels) {
  Vexlorn* a = creature(0, 1);
  creature(2, 3);
  a->catchBallId = 4;
  a->hp = 1;
  EXPECT_EQ(fn_801D0AFC(0), 2u);
  EXPECT_EQ(heroGetVexlornBallId(0), 4u);
  EXPECT_EQ(heroGetVexlornBallId(1), 0u) << "an empty slot";
  struct Case {
    uint32_t ball, object;
  };
  for (const Case& c :
       {Case{0, 0x03640400}, Case{2, 0x03640400}, Case{12, 0x03680400}, Case{13, 0x03640400}, Case{255, 0x03640400}}) {
    EXPECT_EQ(pc_heal_ball_object(c.ball), c.object) << c.ball;
  }
}

TEST_F(EventTool, SampleItemsPairIntoSpecies) {
  struct Case {
    uint32_t item, species;
  };
  for (const Case& c : {Case{511, 0}, Case{512, 153}, Case{513, 153}, Case{516, 159}, Case{517, 159}, Case{528, 245},
                        Case{529, 245}, Case{530, 0}}) {
    EXPECT_EQ(pc_dna_sample_species(c.item), c.species) << c.item;
  }
  EXPECT_EQ(std205_getDNASampleSepcies(600), 0u);
}

TEST_F(EventTool, LearningAMoveIntoAFullSetAsksAndForgets) {
  struct Case {
    const char* name;
    std::deque<s32> answers;  // yes/no lines in turn
    u32 learned;
    std::vector<u32> messages;
    u32 chosen = 2;  // what the forget screen answers
  };
  const Case cases[] = {
      {"yes, slot 2", {0}, 1, {16963, 16968, 16957}},
      {"no, then give up", {1, 0}, 0, {16963, 16962, 16961}},
      {"no, no, then yes", {1, 1, 0}, 1, {16963, 16962, 16963, 16968, 16957}},
      // The new move itself (the row after the four) or a cancel forgets nothing.
      {"the new move, then give up", {0, 0}, 0, {16963, 16962, 16961}, 4},
      {"a row past it, then give up", {0, 0}, 0, {16963, 16962, 16961}, 5},
      {"a cancel, then give up", {0, 0}, 0, {16963, 16962, 16961}, 0x80},
  };
  static u32 chosen = 0;
  for (const Case& c : cases) {
    Vexlorn* r = creature(0, 1);
    for (int s = 0; s < 4; ++s) r->waza[s].dataId = uint16_t(30 + s);
    g_answers = c.answers;
    g_messages.clear();
    u8 slot = 0xEE;
    chosen = c.chosen;
    const EvoForgetFunc pick = [](Vexlorn*, u16, u32) -> u32 { return chosen; };
    EXPECT_EQ(evolutionWazaLearn(r, 99, &slot, 0, pick, 0), c.learned) << c.name;
    EXPECT_EQ(g_messages, c.messages) << c.name;
    if (c.learned) {
      EXPECT_EQ(slot, 2) << c.name;
    } else {
      EXPECT_EQ(slot, 0xEE) << c.name;
      for (int s = 0; s < 4; ++s) EXPECT_EQ(r->waza[s].dataId, 30 + s) << c.name;
    }
  }
  // A free slot takes the move at once.
  Vexlorn* r = creature(0, 1);
  r->waza[0].dataId = 5;
  g_messages.clear();
  u8 slot = 0xEE;
  EXPECT_EQ(evolutionWazaLearn(r, 99, &slot, 0, nullptr, 0), 1u);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(g_messages, std::vector<u32>{16957});
}

TEST_F(EventTool, ACancelPicksItsClosingRowByTime) {
  lbl_8027A4B0 = addr32(Bytes().u32(100).u32(2).u32(300).u32(3).u32(0xFFFFFFFFu).u32(4).place());
  struct Case {
    u32 time;
    s32 sequence;
  };
  for (const Case& c : {Case{50, 2}, Case{100, 2}, Case{200, 3}, Case{300, 3}, Case{301, 4}}) {
    EXPECT_EQ(pc_evolution_skip_sequence(c.time), c.sequence) << c.time;
  }
  lbl_8027A4B0 = 0;
}

// The scene's timed wait runs on a thread of its own, which reports its yields.
u32 g_demo_yields = 0;
u32 demo_wait_thread(u32 n60, u32 n50, u32, u32, u32, u32, u32, u32) {
  g_demo_yields = pc_demo_timed_wait(n60, n50);
  return 0;
}

TEST_F(EventTool, TheDemosTimedWaitCountsFrameStepsAtTheRefreshRate) {
  struct Case {
    u32 rate, step, n60, n50, yields;
  };
  for (const Case& c :
       {Case{60, 1, 50, 41, 50}, Case{50, 1, 50, 41, 41}, Case{50, 1, 100, 83, 83}, Case{60, 2, 50, 41, 25}}) {
    g_kxtest_refresh_rate = c.rate;
    g_kxtest_frame_step = c.step;
    g_demo_yields = 0;
    KXThread* t = KXthreadCreate(20, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(demo_wait_thread));
    ASSERT_NE(t, nullptr);
    KXthreadSetArgs(t, 2, c.n60, c.n50);
    for (int frame = 0; frame < 200 && g_demo_yields == 0; ++frame) KXthreadExecuteAll();
    EXPECT_EQ(g_demo_yields, c.yields) << c.rate << " Hz, step " << c.step << ", " << c.n60 << "/" << c.n50;
  }
  g_kxtest_refresh_rate = 60;
  g_kxtest_frame_step = 1;
}

// What a scene of the table was called with: the group and the index the flag still held.
std::vector<std::pair<u32, u32>> g_scenes_played;
void record_scene(u32 group) { g_scenes_played.push_back({group, fn_8008C78C()}); }
u32 scene_entry(void (*scene)(u32)) {
  u32 entry = 0;
  doredo::store_be32(&entry, u32(uintptr_t(scene)));
  return entry;
}

TEST_F(EventTool, TheDemoDriverPlaysTheNextSceneAndWrapsFromThirtyToZero) {
  for (u32& e : lbl_802EEC70) e = scene_entry(record_scene);
  lbl_802EEC70[5] = 0;  // a table without that scene
  struct Case {
    u32 flag;
    bool played;
    u32 next;
  } cases[] = {{0, true, 1}, {29, true, 30}, {30, true, 0}, {5, false, 6}, {31, false, 0}, {200, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    g_scenes_played.clear();
    _flagSet(2909, c.flag);
    ASSERT_EQ(fn_8008C78C(), c.flag);
    lbl_8047A690 = 0x80001234u;
    lbl_8047A694[0] = lbl_8047A694[1] = 0x80005678u;
    testing::internal::CaptureStdout();
    fn_8008C700();
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.played) {
      EXPECT_EQ(g_scenes_played, (std::vector<std::pair<u32, u32>>{{kGroup, c.flag}}));
    } else {
      EXPECT_TRUE(g_scenes_played.empty());
      EXPECT_NE(out.find("[demo] scene"), std::string::npos) << out;
    }
    EXPECT_EQ(fn_8008C78C(), c.next);
    EXPECT_EQ(lbl_8047A690, 0u) << "the shadow light is cleared for the scene";
    EXPECT_EQ(lbl_8047A694[0], 0u);
    EXPECT_EQ(lbl_8047A694[1], 0u);
  }
  memset(lbl_802EEC70, 0, sizeof lbl_802EEC70);
}

u32 demo_driver_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  fn_8008C700();
  return 0;
}

// A demo scene's room as the driver finds it: its light, its surface and its camera under
// the scene's resource ids in the room's group, the scene in the driver's table at its number and the number
// asked for.
struct DemoRoom {
  uint8_t* light;
  uint8_t* surface;
  FakeCamera* camera;
};
DemoRoom set_up_demo_room(u32 group, u32 scene, void (*play)(u32), u32 lightId, u32 surfaceId, u32 cameraId) {
  DemoRoom room{Bytes{}.u32(0x11).place(), Bytes{}.u32(0x22).place(), reinterpret_cast<FakeCamera*>(KXcameraCreate())};
  KXresRegisterResource(room.light, group, lightId, nullptr);
  KXresRegisterResource(room.surface, group, surfaceId, nullptr);
  KXresRegisterResource(room.camera, group, cameraId, nullptr);
  lbl_802EEC70[scene] = scene_entry(play);
  _flagSet(2909, scene);
  lbl_80478B18 = 0xFFFFFFFFu;
  return room;
}

// Scene 0 through the driver, on an engine thread: its shadow, its character and the path
// that carries it, its camera animation, and the next room once the camera has ended.
TEST_F(EventTool, TheFirstDemoScenePlaysThroughToItsNextRoom) {
  set_models({peopletest::Model{0x0B721000}, peopletest::Model{0x0B731000}});
  const auto [light, surface, camera] = set_up_demo_room(kGroup, 0, demoScene00, 0x0B631602, 0x0B631002, 0x0B651800);
  const size_t modelsBefore = g_fake_room.models.size();

  KXThread* t = KXthreadCreate(20, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(demo_driver_thread));
  ASSERT_NE(t, nullptr);
  for (int frame = 0; frame < 5; ++frame) KXthreadExecuteAll();
  // The camera animation plays from frame 0, once; until it ends the scene waits.
  EXPECT_TRUE(camera->animating);
  EXPECT_EQ(camera->frame, 0.0f);
  EXPECT_EQ(lbl_80478B18, 0xFFFFFFFFu) << "no room requested while the camera runs";
  EXPECT_EQ(fn_8008C78C(), 0u);
  EXPECT_EQ(lbl_8047A690, addr32(light));
  EXPECT_EQ(lbl_8047A694[0], addr32(surface));
  EXPECT_EQ(lbl_8047A694[1], 0u);
  // Two characters: the cast one, which loops animation 6 and casts the scene's shadow,
  // and the path that carries it at joint 0.
  ASSERT_EQ(g_fake_room.models.size(), modelsBefore + 2);
  FakeRoomModel* cast = g_fake_room.models[modelsBefore];
  FakeRoomModel* path = g_fake_room.models[modelsBefore + 1];
  EXPECT_EQ(cast->tag, 0x0B721000u);
  EXPECT_EQ(path->tag, 0x0B731000u);
  EXPECT_EQ(cast->shadowFlags, 2u);
  EXPECT_EQ(cast->shadowLight, light);
  EXPECT_EQ(cast->shadowSurfaces, 1);
  EXPECT_EQ(cast->shadowSurface, addr32(surface));
  EXPECT_NE(path->shadowFlags, 2u) << "path characters cast no projected shadow";
  EXPECT_EQ(path->shadowLight, nullptr);
  EXPECT_EQ(cast->anim, 6);
  auto entry_of = [](const FakeRoomModel* m) -> PeopleEntry* {
    for (u32 i = 0; i < lbl_8047B1FC; ++i) {
      PeopleEntry* e = peopleGetEntry(s32(i));
      if (e != nullptr && e->modelHandle == m) return e;
    }
    return nullptr;
  };
  PeopleEntry* castEntry = entry_of(cast);
  PeopleEntry* pathEntry = entry_of(path);
  ASSERT_NE(castEntry, nullptr);
  ASSERT_NE(pathEntry, nullptr);
  EXPECT_NE(castEntry->index, pathEntry->index) << "each character under a fresh id";
  EXPECT_EQ(castEntry->walkNodeA, s32(kGroup)) << "carried by the path character";
  EXPECT_EQ(castEntry->walkNodeB, s32(pathEntry->index));
  EXPECT_EQ(castEntry->walkNodeC, 0);

  camera->ended = true;
  for (int frame = 0; frame < 5 && lbl_80478B18 == 0xFFFFFFFFu; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(lbl_80478B18, 135u);
  EXPECT_EQ(_floorChangeInfo.fadeOutScript, 0u) << "the next room's fades are cleared";
  EXPECT_EQ(_floorChangeInfo.fadeInScript, 0u);
  EXPECT_EQ(fn_8008C78C(), 1u) << "the next visit plays scene 1";
  memset(lbl_802EEC70, 0, sizeof lbl_802EEC70);
}


// Scene 23 in the table's order: the banked character plays 7 and the scene waits for that
// motion before it plays 8; only then do the other two start their loops.
// A cast's character models as the room's archives bring them (ids 0x....0400): one model
// each, described by its tag.
void place_cast_archives(u32 group, std::initializer_list<uint32_t> ids) {
  for (const uint32_t id : ids) {
    kpltest::Archive a;
    const uint32_t desc = a.reserve(8);
    a.u32(desc, id);
    a.u32(desc + 4, fakedesc::kTenFrames);
    const uint32_t list = a.reserve(8);
    a.ptr(list, desc);
    const uint32_t table = a.reserve(16);
    a.ptr(table, list);
    a.add_public("scene_data", table);
    kpltest::Bytes file = a.finish();
    uint8_t* data = kxtest::Bytes{file}.place();
    auto* record = static_cast<KPL_Archive*>(KXresAllocResourceAlign(sizeof(KPL_Archive), 32, group, id, nullptr));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(KPL_ArchiveParse(record, data, u32(file.size())), 0);
  }
}

TEST_F(EventTool, DemoSceneTwentyThreeStartsTheOthersAfterTheFirstCharactersMotion) {
  place_cast_archives(kGroup, {0x06AF0400u, 0x06BC0400u, 0x06BE0400u});
  set_models({peopletest::Model{0x06AF0400}, peopletest::Model{0x06BC0400}, peopletest::Model{0x06BE0400},
              peopletest::Model{0x0D061000}, peopletest::Model{0x0D061001}, peopletest::Model{0x0D061002}});
  FakeCamera* camera = set_up_demo_room(kGroup, 23, demoScene23, 0x0CE61602, 0x0CE61002, 0x0CFC1800).camera;
  const size_t modelsBefore = g_fake_room.models.size();
  KXThread* t = KXthreadCreate(20, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(demo_driver_thread));
  ASSERT_NE(t, nullptr);
  auto cast_model = [&](uint32_t tag) -> FakeRoomModel* {
    for (size_t i = modelsBefore; i < g_fake_room.models.size(); ++i) {
      if (g_fake_room.models[i]->tag == tag) return g_fake_room.models[i];
    }
    return nullptr;
  };
  for (int frame = 0; frame < 80 && (cast_model(0x06AF0400) == nullptr || cast_model(0x06AF0400)->anim != 7); ++frame) {
    KXthreadExecuteAll();
  }
  FakeRoomModel* a = cast_model(0x06AF0400);
  FakeRoomModel* b = cast_model(0x06BC0400);
  FakeRoomModel* c = cast_model(0x06BE0400);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->anim, 7);
  for (int frame = 0; frame < 3; ++frame) KXthreadExecuteAll();
  EXPECT_NE(b->anim, 5) << "the others wait for the first character's motion";
  EXPECT_NE(c->anim, 14);
  a->ended = true;
  for (int frame = 0; frame < 3; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(a->anim, 8);
  EXPECT_EQ(b->anim, 5);
  EXPECT_EQ(c->anim, 14);
  camera->ended = true;
  for (int frame = 0; frame < 5 && lbl_80478B18 == 0xFFFFFFFFu; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(lbl_80478B18, 137u);
  memset(lbl_802EEC70, 0, sizeof lbl_802EEC70);
}

// Scene 15's eight characters start their loops in the table's order once the camera runs:
// the lead on its path character, made before the camera, first; then the seven on the
// paths made after it.
TEST_F(EventTool, DemoSceneFifteensCastStartsWithItsLead) {
  constexpr uint32_t kLead = 0x06BC0400u, kA = 0x0D290400u, kB = 0x06BE0400u, kC = 0x0D240400u;
  place_cast_archives(kGroup, {kLead, kA, kB, kC});
  std::vector<peopletest::Model> models = {peopletest::Model{kLead}, peopletest::Model{kA}, peopletest::Model{kB},
                                           peopletest::Model{kC}};
  for (uint32_t p = 0x0CEA1000u; p <= 0x0CEA1007u; ++p) models.push_back(peopletest::Model{p});
  set_models(models);
  FakeCamera* camera = set_up_demo_room(kGroup, 15, demoScene15, 0x0CE61602, 0x0CE61002, 0x0CF31800).camera;
  const auto cast_plays = [] {
    std::vector<std::pair<uint32_t, int>> plays;
    for (const auto& p : g_fake_room.plays) {
      if (p.first == kLead || p.first == kA || p.first == kB || p.first == kC) plays.push_back(p);
    }
    return plays;
  };
  KXThread* t = KXthreadCreate(20, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(demo_driver_thread));
  ASSERT_NE(t, nullptr);
  // The characters are opened before the camera starts; what they play from then on is the scene's.
  for (int frame = 0; frame < 80 && !camera->animating; ++frame) KXthreadExecuteAll();
  ASSERT_TRUE(camera->animating);
  g_fake_room.plays.clear();
  for (int frame = 0; frame < 5 && cast_plays().size() < 8; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(cast_plays(), (std::vector<std::pair<uint32_t, int>>{
                              {kLead, 3}, {kA, 4}, {kB, 3}, {kC, 4}, {kB, 3}, {kC, 5}, {kA, 4}, {kC, 4}}));
  for (size_t i = 0; i < g_fake_room.models.size(); ++i) {
    const FakeRoomModel* m = g_fake_room.models[i];
    if (m->tag == kLead || m->tag == kA || m->tag == kB || m->tag == kC) {
      EXPECT_EQ(m->animType, 1u) << "every loop of the cast loops, " << m->tag;
    }
  }
  camera->ended = true;
  for (int frame = 0; frame < 5 && lbl_80478B18 == 0xFFFFFFFFu; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(lbl_80478B18, 137u);
  memset(lbl_802EEC70, 0, sizeof lbl_802EEC70);
}
}  // namespace

TEST_F(EventTool, TheHandheldConnectionFollowsTheBootsStates) {
  struct Case {
    const char* name;
    std::deque<s32> answers;  // yes/no lines
    std::deque<s32> boot;  // the boot's answers
    u32 work;
    u32 result;
    std::vector<u32> messages;  // 0: the end of speech
    std::vector<s32> steps;
    int waits;
  } cases[] = {
      {"refused at once", {1}, {}, 0, 0, {15201, 15235, 0}, {}, 0},
      {"linked",
       {0, 0, 0, 0},
       {2, 0, 0, 16},
       1,
       1,
       {15201, 15202, 15203, 15204, 15206, 15233, 15210, 0},
       {1, 4, 5, 6},
       1},
      // State 9 asks, then takes one boot step of its own (here answering 29, unused).
      {"the second question answered no asks the third way",
       {0, 0, 1, 0},
       {2, 0, 0, 29},
       0,
       0,
       {15201, 15202, 15203, 15204, 15212, 15235, 0},
       {1, 4, 9, 9, 10},
       0},
      {"a new state replaces the one about to be handled",
       {0, 0, 1},
       {2, 0, 29},
       0,
       0,
       {15201, 15202, 15203, 15204, 15235, 0},
       {1, 4, 9},
       0},
      {"waiting repeats the boot until it answers",
       {0},
       {14, 0, 0, 29},
       0,
       0,
       {15201, 15202, 15215, 15235, 0},
       {1, 14, 14, 14},
       0},
      {"a late answer waits a second, then links",
       {0},
       {17, 0},
       0,
       1,
       {15201, 15202, 15208, 15233, 15210, 0},
       {1, 16},
       0},
      {"states above 19 are states too", {0}, {25, 29}, 0, 0, {15201, 15202, 15235, 0}, {1, 25}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_answers = c.answers;
    g_boot = c.boot;
    g_bootWork = c.work;
    g_bootSteps.clear();
    g_messages.clear();
    g_bootWaits = 0;
    EXPECT_EQ(std200_tbxConnectEvent(kGroup, 1), c.result);
    EXPECT_EQ(g_messages, c.messages);
    EXPECT_EQ(g_bootSteps, c.steps);
    EXPECT_EQ(g_bootWaits, c.waits);
  }
}

TEST_F(EventTool, SavingFromTheFieldStoresTheReturnRoomAndCountsOnlyAFinishedSave) {
  std128_mapSetReturnMap(30, 31, 2);
  g_cardStates = {4, 3};
  EXPECT_EQ(std235_menuShowSaveMenu(), 1u);
  EXPECT_EQ(gamedatasaveGetStatus(nullptr, 5), 30u);
  EXPECT_EQ(gamedatasaveGetStatus(nullptr, 7), 31u);
  EXPECT_EQ(gamedatasaveGetStatus(nullptr, 8), 2u);
  EXPECT_EQ(heroGetStatus(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 24, 0),
            heroMoveIsMember(1) != 0 ? 1u : 0u);
  EXPECT_EQ(std235_menuShowSaveMenu(), 0u);
  EXPECT_EQ(g_fieldMenus, (std::vector<u32>{1420, 1420}));  // task 4 with 2 and 0, twice

  g_fieldMenus.clear();
  EXPECT_EQ(std208_promptDNASampleSelection(), 7u);
  EXPECT_EQ(g_fieldMenus, std::vector<u32>{1});
  EXPECT_EQ(cursorBiosGetPos(2), 0u);  // row 0; the bag is not open, so column 0
}
