// How a battle shows its creatures: the presentation a move's function row names, the
// owners' models, the substitute's new owner, the capture, blink, send-out, recall and
// shadow scenes, the held-item lock, and the introduction and end flows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "battle/fight_capture_services.h"
#include "battle/fight_flow.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/ws_machine.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "records/item_data.h"
#include "records/waza_data.h"
#include "services_fixture.h"

namespace battletest {
namespace {

// The move script's variation byte at its console address (the script machine itself stays
// out of these tests, whose fakes stand for it).
void set_variation_byte(u8 v) { *reinterpret_cast<u8*>(uintptr_t(WS_ANIM_COUNT_A)) = v; }

TEST_F(BattleServices, HeldItemsAreIgnoredWhileTheItemLockHolds) {
  FightOutVexlorn* fo = out(0);
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(uintptr_t(fo->current));
  ASSERT_NE(bc, nullptr);
  itemSetStatus(nullptr, 3, 7, 0, 29);
  vexlornSetStatus(copy(fo), 0, 130, 0, 3);
  // The lock's row may keep it in the creature record or in the battle creature.
  for (u16 selector : {u16(200), u16(205)}) {
    SCOPED_TRACE(selector);
    row(61, 0, selector);
    EXPECT_EQ(fightVexlornGetSoubiItemSoubiDataId(bc), 29u);
    EXPECT_EQ(fightVexlornGetSoubiItemDataId(bc), 3u);
    EXPECT_EQ(fightOutVexlornGetSoubiItemDataId(fo), 3u);
    fightOutVexlornWriteVexlornJoutaiDataId(fo, 61, 0);
    ASSERT_TRUE(fightOutVexlornIsVexlornJoutaiDataId(fo, 61));
    EXPECT_EQ(fightVexlornGetSoubiItemSoubiDataId(bc), 0u);
    EXPECT_EQ(fightVexlornGetSoubiItemDataId(bc), 0u);
    EXPECT_EQ(fightOutVexlornGetSoubiItemDataId(fo), 0u);
    EXPECT_EQ(fightOutVexlornGetSoubiItemSoubiDataId(fo), 0u);
    joutaiInitJoutaiDataId(selector == 205 ? static_cast<void*>(bc) : static_cast<void*>(&bc->buff), 61);
  }
  EXPECT_EQ(fightVexlornGetSoubiItemSoubiDataId(nullptr), 0u);
}

// The presentation tests: creatures with owners, a function table of the battle's pairs,
// and the sequence calls written as op, owner (u user, t target, ? another), group and, for
// loads, the variant.
class Presentation : public BattleServices {
 protected:
  void SetUp() override {
    BattleServices::SetUp();
    // The move script's work bytes live in console memory, reserved once per process.
    if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
    for (u32 side = 0; side < 2; ++side) {
      if (out(side)->sequence == 0) out(side)->sequence = addr32(new_fake_owner());
    }
    for (u32 r = 0; r < WAZA_FUNC_ROWS; ++r) {
      for (u32 c = 0; c < 5; ++c) waza_func_data[r * 5 + c] = fightWazaWzxFuncDataAddress(r, c);
    }
    waza_func_data_number = WAZA_FUNC_ROWS;
    set_variation_byte(0);
    fakes().sequenceCalls.clear();
  }
  void TearDown() override {
    waza_func_data_number = 0;
    BattleServices::TearDown();
  }
  // Move 2 with function row `row`, target kind `kind` and effect 40.
  static void move2(u16 row, u8 kind) {
    uint8_t* r = static_cast<uint8_t*>(wazaDataBiosGetPtr(2));
    r[28] = uint8_t(row >> 8), r[29] = uint8_t(row);
    wazaSetStatus(nullptr, 2, 5, 0, kind);
    wazaSetStatus(nullptr, 2, 31, 0, 40);
  }
  std::string calls() {
    std::string o;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op == 'W') continue;
      const char who = c.owner == owner(0) ? 'u' : c.owner == owner(1) ? 't' : '?';
      if (!o.empty()) o += ' ';
      o += c.op;
      o += who;
      o += std::to_string(c.group);
      if (c.op == 'L') o += "v" + std::to_string(c.variant);
    }
    fakes().sequenceCalls.clear();
    return o;
  }
  void* owner(u32 side) { return reinterpret_cast<void*>(uintptr_t(out(side)->sequence)); }
  // Side 0's creature's owner, standing in the battle grid beside its trainer's.
  void* owner_in_grid() {
    FightTrainer* t = &lbl_8046DD90.sides[0].trainers[0];
    if (t->sequence == 0) t->sequence = addr32(new_fake_owner());
    void* o = owner(0);
    if (wazaSequenceOwnerGetFacing(o) == 0) {
      battleGridAddVexlorn(reinterpret_cast<void*>(uintptr_t(t->sequence)), o);
      battleGridUpdate();
    }
    return o;
  }
};

TEST_F(Presentation, EachFunctionRowPlaysItsPartsOnTheRightCreatures) {
  struct Case {
    u16 row;
    u8 targetKind;
    u32 hit;
    u16 power;
    u8 scriptVariation;
    const char* plays;
  };
  const Case cases[] = {
      {1, 0, 0, 40, 0, "Lu1v0 Lt2v0 Su1 Xu1 St2"},  // Normal
      {1, 4, 1, 40, 0, "Lt2v0 St2"},  // Normal, a spread move's second target
      {1, 4, 0, 40, 0, "Lu1v0 Lt2v0 Su1 Xu1 St2"},
      {3, 0, 1, 40, 0, "Lt2v0 St2"},  // multi-hit: later hits show the target only
      {14, 0, 0, 40, 0, "Lu3v0 Su3"},  // Spc
      {39, 0, 0, 40, 0, "Lu1v0 Su1"},  // Att
      {39, 0, 2, 40, 0, "Lu1v0"},
      {0, 0, 0, 40, 0, ""},  // Null
      {67, 0, 0, 100, 0, "Lu1v4 Lt2v4 Su1 Xu1 St2"},  // Ketaguri by power
      {222, 0, 0, 70, 0, "Lu1v0 Lt2v1 Su1 Xu1 St2"},  // Magnitude: the user's part plain
      {69, 0, 0, 40, 0, "Lu1v0 Lt2v1 Su1 Xu1 St2"},  // Tikyuunage at level 50
      {280, 0, 0, 40, 3, "Lu1v0 Lt2v2 Su1 Xu1 St2"},  // Kawarawari, two screens broken
      {13, 0, 0, 40, 0, "Lu3v0 Su3"},  // Tame, the charging turn
      {13, 0, 0, 40, 1, "Lu1v0 Lt2v0 Su1 Xu1 St2"},  // Tame, the strike
      {102, 0, 1, 40, 0, "Lu3v0 Su3"},  // AttDefSpc, second effect
      {102, 0, 2, 40, 0, ""},
      {120, 0, 0, 40, 0, "Lu1v0 Lt2v0 Su1"},  // AttDef
      {286, 0, 0, 40, 0, "Lu1v0 Lt2v0 Su1 Xu1 St2"},  // Huuin with one enemy out
      {400, 0, 0, 40, 0, ""},  // a row past the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " hit " << c.hit);
    move2(c.row, c.targetKind);
    out(0)->waza.iryoku = c.power;
    set_variation_byte(c.scriptVariation);
    const u32 played = fightWazaDoEffectFunc(2, out(0), out(1), c.hit);
    for (const Fakes::SequenceCall& k : fakes().sequenceCalls) EXPECT_EQ(k.effect, 40u);
    EXPECT_EQ(calls(), c.plays);
    EXPECT_EQ(played != 0, c.row != 0 && c.row < WAZA_FUNC_ROWS);
  }
}

TEST_F(Presentation, VariationsFollowTheWeatherTheRollAndThePower) {
  struct Case {
    u32 (*f)(u16, FightOutVexlorn*, FightOutVexlorn*, u32);
    u16 power;
    u32 expected;
  };
  const Case cases[] = {
      {fightWazaWzxVariationFuncYatuatari, 90, 3},
      {fightWazaWzxVariationFuncYatuatari, 89, 2},
      {fightWazaWzxVariationFuncYatuatari, 22, 1},
      {fightWazaWzxVariationFuncYatuatari, 21, 0},
      {fightWazaWzxVariationFuncPresent, 80, 0},
      {fightWazaWzxVariationFuncPresent, 60, 1},
      {fightWazaWzxVariationFuncOngaesi, 24, 0},
      {fightWazaWzxVariationFuncOngaesi, 36, 1},
      {fightWazaWzxVariationFuncOngaesi, 80, 2},
      {fightWazaWzxVariationFuncOngaesi, 81, 3},
      {fightWazaWzxVariationFuncTripleKick, 30, 2},
      {fightWazaWzxVariationFuncMagnitude, 150, 2},
      {fightWazaWzxVariationFuncKetaguri, 50, 0},
      {fightWazaWzxVariationFuncNormal, 80, 0},
      // Neither rolling condition is set: the first roll's look.
      {fightWazaWzxVariationFuncIceball, 0, 4},
      {fightWazaWzxVariationFuncRenzokugiri, 0, 0},
      // No weather: the weather heal's plain look, the weather ball's none.
      {fightWazaWzxVariationFuncWeatherHP, 0, 1},
      {fightWazaWzxVariationFuncWeatherBall, 0, 0},
      // Nothing writes the pursuit byte.
      {fightWazaWzxVariationFuncOiuchi, 0, 0},
  };
  for (const Case& c : cases) {
    out(0)->waza.iryoku = c.power;
    EXPECT_EQ(c.f(2, out(0), out(1), 0), c.expected) << "power " << c.power;
  }
  for (auto [v, expected] : {std::pair<u8, u32>{2, 1}, {3, 2}, {0, 3}, {1, 0}}) {
    set_variation_byte(v);
    EXPECT_EQ(fightWazaWzxVariationFuncKawarawari(2, out(0), out(1), 0), expected) << int(v);
    EXPECT_EQ(fightWazaWzxVariationFuncHakidasu(2, out(0), out(1), 0), v == 3 ? 1u : 0u);
  }
  // The pursuit's look follows its battle byte alone.
  lbl_8047B600 = 1;
  EXPECT_EQ(fightWazaWzxVariationFuncOiuchi(2, out(0), out(1), 0), 1u);
  lbl_8047B600 = 2;
  EXPECT_EQ(fightWazaWzxVariationFuncOiuchi(2, out(0), out(1), 0), 0u);
  lbl_8047B600 = 0;
}

TEST_F(Presentation, OwnersTakeTheSpeciesModelTheWeatherFormOrTheSubstituteDoll) {
  FightOutVexlorn* fo = out(0);
  Vexlorn* v = copy(fo);
  const u16 species = v->vexlornDataId;
  row(20, 4, 216);
  struct Case {
    u16 species;
    u32 form;
    bool substitute;
    u32 model;  // 0: no owner
  };
  const Case cases[] = {{species, 0, false, 400u + species},
                        {385, 1, false, 415},
                        {385, 2, false, 414},
                        {385, 3, false, 385},
                        {385, 4, false, 416},
                        {0, 0, false, 0},
                        {0, 0, true, 413},
                        {species, 0, true, 413}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "species " << c.species << " form " << c.form);
    v->vexlornDataId = c.species;
    if (c.substitute) fightOutVexlornWriteVexlornJoutaiDataId(fo, 20, 0);
    fakes().lastCreatureModel = 0;
    void* made = fightOutVexlornCreateSequence(fo, c.form);
    EXPECT_EQ(made != nullptr, c.model != 0);
    EXPECT_EQ(fakes().lastCreatureModel, c.model);
    joutaiInitJoutaiDataId(fo, 20);
  }
  v->vexlornDataId = species;
  EXPECT_EQ(fightOutVexlornCreateSequence(nullptr, 0), nullptr);
}

TEST_F(Presentation, TheSubstituteShowsANewOwnerInTheGridAndFreesTheOld) {
  FightOutVexlorn* fo = out(0);
  void* old = owner_in_grid();
  const s8 facing = wazaSequenceOwnerGetFacing(old);
  ASSERT_NE(facing, 0);
  row(20, 4, 216);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 20, 0);
  wazaSetStatus(nullptr, 164, 31, 0, 40);
  const u32 freed = fakes().ownersFreed;
  fakes().sequenceCalls.clear();
  fightWazaWzxTypeFuncMigawari(164, fo, fo, 0, 0);
  void* fresh = owner(0);
  ASSERT_NE(fresh, old);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fakes().lastCreatureModel, 413u);
  // The doll's appearance plays on the old owner (?), its settling on the new one, now
  // the creature's (u).
  EXPECT_EQ(calls(), "L?1v0 Lu3v0 S?1 X?1 Su3");
  EXPECT_EQ(fakes().ownersFreed, freed + 1);
  EXPECT_EQ(wazaSequenceOwnerGetFacing(fresh), facing) << "the new owner holds the old one's place";
  EXPECT_EQ(wazaSequenceOwnerGetFacing(old), 0);
}

// A transform into a species the disc gives no model (its row's model 0) leaves the
// creature on its old owner, in its place in the grid, rather than taking it off the field.
TEST_F(Presentation, ATransformIntoASpeciesWithoutAModelKeepsTheOldOwner) {
  FightOutVexlorn* fo = out(0);
  void* old = owner_in_grid();
  const s8 facing = wazaSequenceOwnerGetFacing(old);
  ASSERT_NE(facing, 0);
  Vexlorn* v = copy(fo);
  const u16 species = v->vexlornDataId;
  v->vexlornDataId = 0;
  wazaSetStatus(nullptr, 144, 31, 0, 40);
  const u32 freed = fakes().ownersFreed;
  EXPECT_EQ(fightWazaWzxTypeFuncHensin(144, fo, out(1), 0, 0), 1u);
  EXPECT_EQ(owner(0), old);
  EXPECT_EQ(fakes().ownersFreed, freed);
  EXPECT_EQ(wazaSequenceOwnerGetFacing(old), facing) << "still in its place in the grid";
  v->vexlornDataId = species;
}

TEST_F(Presentation, ACaptureShakesAtMostThreeTimesAndOnlyACatchReleasesTheCreature) {
  // Ball 4's effects: field f names effect 500 + f.
  auto* balls = static_cast<u32*>(pc_lowmem_alloc(5 * ITEM_BALL_SIZE));
  memset(balls, 0, 5 * ITEM_BALL_SIZE);
  for (u32 f = 13; f <= 23; ++f) balls[(4 * ITEM_BALL_SIZE + 4 + (f - 13) * 4) / 4] = 500 + f;
  item_ball_data = addr32(balls);
  item_ball_data_number = 5;
  auto* saved = static_cast<u8*>(pc_lowmem_alloc(1));
  FightOutVexlorn* fo = out(1);
  for (auto [shakes, played, caught] : {std::tuple<u32, u32, bool>{0, 1, false}, {3, 3, false}, {4, 3, true}}) {
    SCOPED_TRACE(shakes);
    void* o = owner(1);
    static_cast<FakeOwner*>(o)->flags = 5;
    fakes().sequenceCalls.clear();
    for (u32 mode = 0; mode <= 4; ++mode) fightOutVexlornHokakuEffect(fo, shakes, 4, mode, addr32(saved));
    u32 shakesPlayed = 0, breaks = 0, backs = 0;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op != 'S') continue;
      shakesPlayed += c.effect == 522;
      breaks += c.effect == 520;
      backs += c.effect == 521;
    }
    EXPECT_EQ(shakesPlayed, played);
    EXPECT_EQ(breaks, caught ? 0u : 1u);
    EXPECT_EQ(backs, caught ? 0u : 1u);
    EXPECT_EQ(*saved, 5u) << "the owner's state flags were kept";
    EXPECT_EQ(fo->sequence == 0, caught);
    if (!caught) EXPECT_EQ(static_cast<FakeOwner*>(o)->flags, 5u) << "and put back after a break-out";
  }
  item_ball_data = item_ball_data_number = 0;
}

TEST_F(Presentation, TheTrainersThrowPlaysTheBallsThrowEffectThenItsOwnSequence87) {
  // Ball 4's field 18 names effect 518.
  auto* balls = static_cast<u32*>(pc_lowmem_alloc(5 * ITEM_BALL_SIZE));
  memset(balls, 0, 5 * ITEM_BALL_SIZE);
  balls[(4 * ITEM_BALL_SIZE + 4 + (18 - 13) * 4) / 4] = 518;
  item_ball_data = addr32(balls);
  item_ball_data_number = 5;
  FightTrainer* t = &lbl_8046DD90.sides[0].trainers[0];
  if (t->sequence == 0) t->sequence = addr32(new_fake_owner());
  fakes().sequenceCalls.clear();
  for (u32 mode = 0; mode <= 7; ++mode) fightTrainerHokakuThrowEffect(t, 4, mode);
  std::string ops;
  for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
    EXPECT_EQ(c.owner, reinterpret_cast<void*>(uintptr_t(t->sequence)));
    EXPECT_EQ(c.group, 4u) << "variation 4 throughout";
    ops += c.op + std::to_string(c.effect) + " ";
  }
  // Step 1 starts the throw and waits for it; 5 waits for 87; step 7 does nothing.
  EXPECT_EQ(ops, "L518 S518 W518 X518 L87 S87 W87 X87 ");
  fakes().sequenceCalls.clear();
  const u32 saved = t->sequence;
  t->sequence = 0;
  fightTrainerHokakuThrowEffect(t, 4, 0);
  fightTrainerHokakuThrowEffect(nullptr, 4, 1);
  EXPECT_TRUE(fakes().sequenceCalls.empty()) << "nothing without a model";
  t->sequence = saved;
  item_ball_data = item_ball_data_number = 0;
}

uint32_t g_blinkDone = 0;
FightOutVexlorn* g_blinking = nullptr;
uint32_t blink_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  fightOutVexlornDamageEffect(g_blinking);
  g_blinkDone = 1;
  return 0;
}

TEST_F(Presentation, TheHitBlinkFlashesEightTimesAndEndsShown) {
  g_blinking = out(1);
  g_blinkDone = 0;
  fakes().modelShown = 0;
  KXThread* t = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(blink_thread));
  ASSERT_NE(t, nullptr);
  uint32_t frames = 0;
  for (; frames < 1000 && !g_blinkDone; ++frames) KXthreadExecuteAll();
  ASSERT_TRUE(g_blinkDone) << "the blink did not end within 1000 frames";
  EXPECT_EQ(fakes().modelShown, 8u);
  EXPECT_GE(frames, 40u) << "five frames a flash";
  EXPECT_EQ(static_cast<FakeOwner*>(owner(1))->visible, 1u);
}

TEST_F(Presentation, TheSendOutAndTheRecallPlayTheBallsEffects) {
  FightOutVexlorn* fo = out(1);
  for (u32 mode = 0; mode <= 5; ++mode) fightOutVexlornDasuEffect(fo, mode);
  // Load A, B and the sparkle; start A, wait; start B; wait for B (not rare: no sparkle); stop all.
  EXPECT_EQ(calls(), "Lt4v0 Lt4v0 Lt4v0 St4 St4 Xt4 Xt4 Xt4");
  const u32 freed = fakes().ownersFreed;
  for (u32 mode = 0; mode <= 4; ++mode) fightOutVexlornModosuEffect(fo, mode);
  EXPECT_EQ(calls(), "L?4v0 S?4 X?4") << "on the owner the creature has given up";
  EXPECT_EQ(fo->sequence, 0u);
  EXPECT_EQ(fakes().ownersFreed, freed + 1);
  fightOutVexlornDasuEffect(fo, 0);
  fightOutVexlornDarkVexlornEffect(fo, 1, 1, 0);
  EXPECT_EQ(calls(), "") << "nothing without an owner";
}

TEST_F(Presentation, TheShadowScenesPickTheirEffectsByKindAndFlags) {
  FightOutVexlorn* fo = out(1);
  for (auto [kind, effect] : {std::pair<u32, u32>{0, 58}, {1, 136}, {2, 87}, {5, 217}}) {
    for (u32 mode = 0; mode <= 4; ++mode) fightOutVexlornDarkVexlornEffect(fo, 0, kind, mode);
    std::string ops;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op == 'W') continue;
      ops += c.op;
      EXPECT_EQ(c.effect, effect) << kind;
    }
    EXPECT_EQ(ops, "LSXA");
    fakes().sequenceCalls.clear();
  }
  struct Case {
    u32 first, second;
    std::vector<u32> loaded;
  };
  for (const Case& c : {Case{1, 0, {163}}, Case{1, 1, {163, 159}}, Case{0, 1, {159}}, Case{0, 0, {87}}}) {
    for (u32 mode = 0; mode <= 3; ++mode) fightOutVexlornDarkVexlornKaijoEffect(fo, c.first, c.second, 0, mode);
    std::vector<u32> loaded, stopped;
    for (const Fakes::SequenceCall& k : fakes().sequenceCalls) {
      if (k.op == 'L') loaded.push_back(k.effect);
      if (k.op == 'X') stopped.push_back(k.effect);
    }
    EXPECT_EQ(loaded, c.loaded) << c.first << c.second;
    EXPECT_EQ(stopped, c.loaded) << c.first << c.second;
    fakes().sequenceCalls.clear();
  }
}


// The introduction and the end of a battle against a named trainer, run as their flows.
class OpeningAndEnd : public Presentation {
 protected:
  void SetUp() override {
    Presentation::SetUp();
    kind_flag(51, 1);
    fakes().messages.clear();
  }
  static void kind_flag(u16 selector, u8 value) {
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[selector - 28] = value;
  }
  // Trainer-data message `i` of the opponent (trainer data 2).
  static void line(u32 i, u32 id) {
    uint8_t* r = static_cast<uint8_t*>(fightTrainerDataBiosGetPtr(2));
    ASSERT_NE(r, nullptr);
    for (int b = 0; b < 4; ++b) r[36 + i * 4 + b] = uint8_t(id >> (24 - 8 * b));
  }
  // An end action whose matched entry carries the result (both in low memory, where the
  // battle keeps their addresses).
  static FightAction* end_action(u32 result) {
    static FightActionData entry;
    static FightAction action;
    entry = FightActionData{15, {}, result};
    action = FightAction{};
    action.data = addr32(&entry);
    return &action;
  }
  FightTrainer* opponent() { return &lbl_8046DD90.sides[1].trainers[0]; }
  std::vector<u32> started() {
    std::vector<u32> e;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op == 'S') e.push_back(c.effect);
    }
    return e;
  }
};

TEST_F(OpeningAndEnd, TheEndShowsTheResultsMessagesAndTheOpponentsLines) {
  if (opponent()->sequence == 0) opponent()->sequence = addr32(new_fake_owner());
  struct Case {
    u32 result;
    std::vector<u32> messages;
    std::vector<u32> effects;
  };
  line(1, 7001);  // the win line
  line(2, 7002);  // the lose line
  const Case cases[] = {
      {2, {30316, 7002}, {90}},
      {3, {30023, 7001, 30024}, {89}},
      {6, {30272}, {}},
      {7, {30272}, {}},
      {4, {}, {}},
      {5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fakes().messages.clear();
    fakes().sequenceCalls.clear();
    EXPECT_EQ(fightActionFlowSyuuryou(end_action(c.result)), 1u);
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(started(), c.effects);
  }
  // Without lines only the result messages show; a trainer who ran away has its own line.
  line(2, 0);
  fakes().messages.clear();
  FightAction* a = end_action(2);
  fightActionFlowSyuuryou(a);
  EXPECT_EQ(fakes().messages, (std::vector<u32>{30316}));
  line(3, 7003);
  opponent()->nigeruCount = 1;
  fakes().messages.clear();
  fightActionFlowSyuuryou(a);
  EXPECT_EQ(fakes().messages, (std::vector<u32>{30316, 7003}));
  // Not a named trainer: no messages at all.
  kind_flag(51, 0);
  fakes().messages.clear();
  fightActionFlowSyuuryou(a);
  EXPECT_TRUE(fakes().messages.empty());
}


TEST_F(OpeningAndEnd, TheSkipKeyStopsTheIntroductionAndGoesOnWithTheTrainersLine) {
  if (opponent()->sequence == 0) opponent()->sequence = addr32(new_fake_owner());
  uint8_t* floor = static_cast<uint8_t*>(fightFloorDataBiosGetPtr(u16(fightFloorGetStatus(nullptr, 0, 14, 0))));
  ASSERT_NE(floor, nullptr);
  floor[8] = 0, floor[9] = 0, floor[10] = 0, floor[11] = 60;  // the floor's introduction: 60
  line(0, 7000);
  _fight_kaisi_pre_trainer_intr_wzx_data_id = 0;
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    fakes().sequenceCalls.clear();
    fakes().messages.clear();
    fakes().keys = skip ? 0x0020 : 0;
    fakes().playingAnswers = skip ? 1 : 0;  // the introduction is still playing when asked
    EXPECT_EQ(fightActionFlowKaisiPre(nullptr), 1u);
    // The floor's introduction, the trainer's line over 95, the send-out (95 without one).
    EXPECT_EQ(started(), (std::vector<u32>{60, 95, 95}));
    EXPECT_EQ(fakes().messages, (std::vector<u32>{7000, 30317}));
    std::vector<u32> held, stopped;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op == 'A') held.push_back(c.effect);
      if (c.op == 'X') stopped.push_back(c.effect);
    }
    EXPECT_EQ(held, skip ? std::vector<u32>{60} : std::vector<u32>{})
        << "a skip puts the introduction into its stop state";
    EXPECT_EQ(stopped, (std::vector<u32>{60, 95, 95})) << "every sequence started is stopped at the end";
  }
  fakes().keys = 0;
}


TEST_F(OpeningAndEnd, TheTrainerIntroductionIsDrawnFromItsListAndAnEmptyListLoadsNone) {
  if (opponent()->sequence == 0) opponent()->sequence = addr32(new_fake_owner());
  uint8_t* floor = static_cast<uint8_t*>(fightFloorDataBiosGetPtr(u16(fightFloorGetStatus(nullptr, 0, 14, 0))));
  ASSERT_NE(floor, nullptr);
  floor[8] = 0, floor[9] = 0, floor[10] = 0, floor[11] = 60;  // the floor's introduction: 60
  const auto loaded = [] {
    std::vector<u32> e;
    for (const Fakes::SequenceCall& c : fakes().sequenceCalls) {
      if (c.op == 'L') e.push_back(c.effect);
    }
    fakes().sequenceCalls.clear();
    return e;
  };
  // The floor's introduction, then the send-out (95 for a trainer without one).
  _fight_kaisi_pre_trainer_intr_wzx_data_id_num = 0;
  _fight_kaisi_pre_trainer_intr_wzx_data_id = 77;
  fakes().sequenceCalls.clear();
  fightActionFlowKaisiPreSubLoad();
  EXPECT_EQ(_fight_kaisi_pre_trainer_intr_wzx_data_id, 0u);
  EXPECT_EQ(loaded(), (std::vector<u32>{60, 95}));
  // Two introductions, big-endian: one of them is drawn, kept and loaded.
  auto* list = static_cast<uint8_t*>(pc_lowmem_alloc(4));
  list[0] = 0x01, list[1] = 0x2C, list[2] = 0x01, list[3] = 0x2D;  // 300, 301
  _fight_kaisi_pre_trainer_intr_wzx_data_id_ary = addr32(list);
  _fight_kaisi_pre_trainer_intr_wzx_data_id_num = 2;
  fightActionFlowKaisiPreSubLoad();
  const u16 drawn = _fight_kaisi_pre_trainer_intr_wzx_data_id;
  EXPECT_TRUE(drawn == 300 || drawn == 301) << drawn;
  EXPECT_EQ(loaded(), (std::vector<u32>{60, drawn, 95}));
  _fight_kaisi_pre_trainer_intr_wzx_data_id_ary = 0;
  _fight_kaisi_pre_trainer_intr_wzx_data_id_num = 0;
}

TEST_F(OpeningAndEnd, TheBagMakesAnItemActionAndABallNeedsAShadowCreatureToAimAt) {
  FightTrainer* hero = &lbl_8046DD90.sides[0].trainers[0];
  FightOutVexlorn* fo = out(0);
  const u16 type = u16(fightFloorGetStatus(nullptr, 0, 20, 0));
  // A fight kind without items: the message, back to the top menu.
  kind_flag(32, 0);
  EXPECT_EQ(_fightMenuFightTrainerTsHeroOpenMenuSubMain(hero, fo, type, 1), 2u);
  EXPECT_EQ(fakes().messages, (std::vector<u32>{30197}));
  kind_flag(32, 1);
  // A medicine for party slot 3: an item action on that slot.
  fakes().messages.clear();
  fakes().bagAnswers = {{5, 3}};
  EXPECT_EQ(_fightMenuFightTrainerTsHeroOpenMenuSubMain(hero, fo, type, 1), 0u);
  EXPECT_EQ(fo->item.item, 5u);
  EXPECT_EQ(fo->item.target, 3u);
  EXPECT_EQ(fightActionGetKindDataId(&fo->action), 18u);
  EXPECT_TRUE(fightTrainerIsUsedItem(hero));
  EXPECT_FALSE(fightTrainerIsSelectedItemBall(hero));
  // A ball aimed at an opponent that is no shadow creature: the refusal, the target menu
  // again, then backing out of it reopens the bag, which is left without an item.
  itemSetStatus(nullptr, 4, 2, 0, 1);
  fightOutVexlornInitFightActionBuff(fo);
  fakes().messages.clear();
  fakes().bagAnswers = {{4, 0}};
  fakes().bagRuns = 0;
  fakes().targetAnswers = {0};
  EXPECT_EQ(_fightMenuFightTrainerTsHeroOpenMenuSubMain(hero, fo, type, 1), 2u);
  EXPECT_EQ(fakes().messages, (std::vector<u32>{30486}));
  EXPECT_EQ(fakes().bagRuns, 2u);
  // The target menu was given a record of the two opponents' places: their status windows
  // (this fixture's sides name none).
  FightOutVexlorn* opponent = static_cast<FightOutVexlorn*>(fightTargetGetPtr(15, fo, type));
  ASSERT_NE(opponent, nullptr);
  ASSERT_EQ(fakes().targetPositions.size(), 4u);
  EXPECT_EQ(fakes().targetPositions[0], s32(fightMenuGetFightOutVexlornPtrToStatusMenuId(opponent, type)));
  EXPECT_EQ(fakes().targetPositions[2], 0);
  EXPECT_EQ(fakes().targetCount, 2);
  EXPECT_EQ(fakes().targetSecret, 0);
  EXPECT_FALSE(fightActionCheckValid(&fo->action));
  fakes().targetAnswers.clear();
}


TEST_F(OpeningAndEnd, TheSwitchScreenIsToldWhenTheBattleIsOfFightKind16) {
  FightTrainer* hero = &lbl_8046DD90.sides[0].trainers[0];
  FightOutVexlorn* fo = out(0);
  const u16 type = u16(fightFloorGetStatus(nullptr, 0, 20, 0));
  uint8_t* encounter = static_cast<uint8_t*>(fightEncountDataBiosGetPtr(1));
  ASSERT_NE(encounter, nullptr);
  for (u8 kind : {u8(0), u8(16)}) {
    SCOPED_TRACE(int(kind));
    encounter[0] = kind;
    ASSERT_EQ(fn_801F18DC(nullptr), kind == 16 ? 1u : 0u);
    fakes().partyAnswer = -1;
    EXPECT_EQ(fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(hero, fo, type, 1, 0), -1) << "backed out, retry";
    EXPECT_EQ(fakes().partyKind16, kind == 16 ? 1 : 0);
    fakes().partyAnswer = 0;
    const FightVexlorn* first = &hero->vexlorn[0];
    EXPECT_EQ(fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(hero, fo, type, 1, 0), first->entryId);
  }
  encounter[0] = 0;
}

}  // namespace
}  // namespace battletest
