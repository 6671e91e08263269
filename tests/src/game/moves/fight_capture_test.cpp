// Capture and item use on FakeBattle: the ball multipliers, the catch value and the shake
// threshold against hand-computed odds, the throw opcode's draws and its presentation as a
// call log, the capture into the party or the box (and with no room in either, where the
// creature still leaves the battle), and a trainer's item action by class with its work
// bytes and the bag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fight_capture_services.h"
#include "battle/fight_dark.h"
#include "battle/fight_data.h"
#include "moves/fight_capture.h"
#include "moves/fight_item_use.h"
#include "moves/fight_items.h"
#include "moves/move_scripts.h"
#include "msg/kx_msg_text.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {
// These names belong to the linker's wrap option: calls to a wrapped function land in its __wrap_
// version, and __real_ reaches the function itself. C linkage keeps the names unmangled, which the
// option needs to match them.
u32 __real_fightMenuOpenMsg(u32 id);
u32 __wrap_fightMenuOpenMsg(u32 id);
void __wrap_fightTrainerHokakuThrowEffect(FightTrainer* trainer, u16 ball, u32 step);
void __wrap_fightOutVexlornHokakuEffect(FightOutVexlorn* creature, u32 shakes, u16 ball, u32 step, u32 buffer);
u32 __wrap_std130_soundUnk_801653cc(u32 id, u32 start, u32 volume);
}

namespace wstest {
namespace fight_capture_test {
namespace {

// One event per line, so a failed comparison prints both call logs as text that can be read side
// by side.
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& e : v) s += e + "\n";
  return s;
}

// Turns a 32-bit game address into a host pointer. Address 0 becomes a null pointer, which is what
// the ASSERT_NE checks on the results rely on.
template <typename T>
T* at(uint32_t address) {
  return reinterpret_cast<T*>(uintptr_t(address));
}

// Test scripts are assembled at kScript and report by writing a byte at kVars, so the value found
// there tells which branch of a script ran.
constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;
constexpr uint16_t kSpecies = 1;

int keep_items(uint16_t) { return 1; }
int certain(void) { return 1; }

// One creature a side, with creature 0 as thrower and item user and creature 1 as target. The item
// table, one parameter record and the odds are set to known values, so that expected results can
// be worked out by hand.
class Capture : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    std::vector<rectest::ItemSpec> items(90);
    // Items 1 to 12 are balls, and the value 100 + id makes each one recognisable later: a catch
    // with ball 4 must leave 104 on the creature.
    for (uint16_t i = 1; i <= 12; ++i) items[i].kind = 1, items[i].buff = 100u + i;
    // Balls whose ids lie past the ball table's 13 entries, as a modded disc may have.
    items[40].kind = items[89].kind = 1;
    items[0].name = 0;
    rectest::publish_items(items);
    // A single zeroed record that the item tests fill in case by case. It lies in low memory
    // because the game stores the table as a 32-bit address.
    param_ = static_cast<uint8_t*>(pc_lowmem_alloc(16));
    memset(param_, 0, 16);
    item_param_data = kxtest::addr32(param_);
    item_param_number = 1;
    // The hooks are globals; they are cleared here and again in TearDown() so that a test that
    // sets one cannot change the next.
    VaskHook_CatchCertain = nullptr;
    VaskHook_ItemUseKeeps = nullptr;
    // The entries run from 30490 to 30495. An escape after n shakes shows 30490 + n, and a catch
    // shows the last one, 30495.
    for (uint32_t i = 0; i < 6; ++i) lbl_80279E1C[i] = 30490 + i;
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    species_ = u16(vexlornGetStatus(record(out(1)), 0, 110, 0));
    // Selector 18 written with a species and no record changes the species' own catch rate. The
    // catch values in the tests are worked out from this 45.
    vexlornSetStatus(nullptr, species_, 18, 0, 45);
    vexlornSetStatus(nullptr, species_, 99, 0, 0);
    // Selector 54 names the acting creature and 66 its target. Selector 13 is the kind of
    // encounter, where 17 makes a catch certain, and 12 the turn count.
    fightFloorSetStatus(nullptr, 0, 54, 0, kxtest::addr32(out(0)));
    fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(1)));
    fightFloorSetStatus(nullptr, 0, 13, 0, 1);
    fightFloorSetStatus(nullptr, 0, 12, 0, 0);
    terrain(0);
    give_ball(4);
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    recorder().clear();
  }
  void TearDown() override {
    VaskHook_CatchCertain = nullptr;
    VaskHook_ItemUseKeeps = nullptr;
    // The count and the address are both cleared, so the game's globals no longer refer to this
    // fixture's record.
    item_param_number = 0;
    item_param_data = 0;
    FakeBattle::TearDown();
  }

  static void* item_record(FightOutVexlorn* fo) { return at<void>(vexlornGetStatus(fo, 0, 229, 0)); }
  // Puts a ball into the thrower's item record: selector 30 is the item, 32 the bag row it came
  // from and 33 a flag that must be 0 for the item's own script to run.
  static void give_ball(uint16_t ball) {
    itemSetStatus(item_record(out(0)), 0, 30, 0, ball);
    itemSetStatus(item_record(out(0)), 0, 32, 0, 1);
    itemSetStatus(item_record(out(0)), 0, 33, 0, 0);
  }
  // Writes to the floor data record that selector 14 names, not to the battle, so the value stays
  // until it is set again; SetUp() puts it back to 0.
  static void terrain(uint8_t t) {
    fightFloorDataBiosSetField(fightFloorDataBiosGetPtr(u16(fightFloorGetStatus(nullptr, 0, 14, 0))), 4, 0, t);
  }
  static FightTrainer* trainer(uint32_t s) { return &lbl_8046DD90.sides[s].trainers[0]; }
  static void* hero(uint32_t s) { return at<void>(fightTrainerGetStatus(trainer(s), 0, 68, 0)); }
  static uint8_t* var(uint32_t i) { return reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }

  void run(uint32_t script) { wsRunScript(nullptr, script, 0); }

  uint8_t* param_ = nullptr;
  u16 species_ = kSpecies;
};

// Multipliers are in tenths, so 10 changes nothing and 35 is three and a half times.
TEST_F(Capture, BallMultipliersByKind) {
  struct Case {
    const char* name;
    uint16_t ball;
    uint16_t type;
    uint8_t level, terrain, turns;
    uint8_t expected;
  } cases[] = {
      {"no ball", 0, 9, 50, 0, 0, 0},
      {"kind 1 needs none", 1, 9, 50, 0, 0, 0},
      {"kind 2", 2, 9, 50, 0, 0, 20},
      {"kind 3", 3, 9, 50, 0, 0, 15},
      {"kind 4", 4, 9, 50, 0, 0, 10},
      {"kind 5", 5, 9, 50, 0, 0, 10},
      {"kind 11", 11, 9, 50, 0, 0, 10},
      {"kind 12", 12, 9, 50, 0, 0, 10},
      {"kind 6, type 11", 6, 11, 50, 0, 0, 30},
      {"kind 6, type 6", 6, 6, 50, 0, 0, 30},
      {"kind 6, type 0", 6, 0, 50, 0, 0, 10},
      {"kind 7, terrain 3", 7, 9, 50, 3, 0, 35},
      {"kind 7, terrain 5", 7, 9, 50, 5, 0, 35},
      {"kind 7, terrain 2", 7, 9, 50, 2, 0, 10},
      {"kind 8, level 25", 8, 9, 25, 0, 0, 15},
      {"kind 8, level 30", 8, 9, 30, 0, 0, 10},
      {"kind 8, level 31", 8, 9, 31, 0, 0, 10},
      {"kind 8, level 45", 8, 9, 45, 0, 0, 10},
      {"kind 9, new", 9, 9, 50, 0, 0, 10},
      {"kind 10, turn 5", 10, 9, 50, 0, 5, 15},
      {"kind 10, turn 30", 10, 9, 50, 0, 30, 40},
      {"kind 10, turn 250 wraps", 10, 9, 50, 0, 250, 4},
      {"kind 13", 13, 9, 50, 0, 0, 0},
  };
  // Kind 8 fits 40 - level with a floor of 10: level 25 gives 15, level 30 gives 10, and 31 still
  // gives 10 instead of 9. Kind 10 fits turns + 10 in one byte: 30 gives 40, while 250 gives 260,
  // which wraps to 4.
  for (const Case& c : cases) {
    Creature target;
    target.level = c.level;
    // Both type slots get the same type, so the result does not depend on which slot is looked at.
    target.types[0] = target.types[1] = c.type;
    set_creature(out(1), target);
    terrain(c.terrain);
    fightFloorSetStatus(nullptr, 0, 12, 0, c.turns);
    EXPECT_EQ(fightSeqGetBallBairitu(c.ball, out(1)), c.expected) << c.name;
  }
}

// With rate 45 and multiplier 10, full HP leaves a third, 15. At 100 of 200 HP with multiplier 15,
// 45 * 15 / 10 is 67, two thirds of that is 44, and sleep doubles it to 88. Fractions are dropped
// at each step: poison makes 22 out of 15, not 22.5.
TEST_F(Capture, CatchValueAndShakeThreshold) {
  struct Case {
    const char* name;
    uint16_t hp, maxHp;
    uint8_t k;
    uint16_t condition;
    int32_t value;
    uint32_t limit;
  } cases[] = {
      {"full HP: a third", 200, 200, 10, 0, 15, 32767},
      {"asleep at half HP, multiplier 15", 100, 200, 15, 8, 88, 52428},
      {"frozen doubles too", 100, 200, 15, 7, 88, 52428},
      {"poisoned: one and a half", 200, 200, 10, 3, 22, 0xFFFF0u / 29},
      {"badly poisoned", 200, 200, 10, 4, 22, 0xFFFF0u / 29},
      {"burned", 200, 200, 10, 5, 22, 0xFFFF0u / 29},
      {"paralysed", 200, 200, 10, 6, 22, 0xFFFF0u / 29},
      {"1 HP left", 1, 200, 10, 0, 44, 0xFFFF0u / 24},
      {"no multiplier: 0, no threshold", 200, 200, 0, 0, 0, 0},
      {"maximum HP 0 counts as full HP", 0, 0, 10, 0, 15, 32767},
  };
  // The limits are 0xFFFF0 over a whole number that shrinks as the value grows: 32 for 15, 29 for
  // 22, 24 for 44 and 20 for 88. A value of 0 has to give 0.
  for (const Case& c : cases) {
    Creature target;
    target.hp = c.hp;
    target.maxHp = c.maxHp;
    if (c.condition != 0) target.conditions = {c.condition};
    set_creature(out(1), target);
    const int32_t v = fightSeqGetHokakuValue(out(1), c.k);
    EXPECT_EQ(v, c.value) << c.name;
    // The limit is computed from the value just returned, so a wrong value shows up in both
    // checks.
    EXPECT_EQ(fightSeqGetHokakuShakeLimit(v), c.limit) << c.name;
  }
}

// The throw through opcode 0xEF: its draws, the script it continues at, the message
// variant and the presentation's calls.
TEST_F(Capture, TheThrowDrawsUpToFourShakes) {
  struct Case {
    const char* name;
    uint16_t ball;
    std::vector<uint32_t> draws;
    // Runs before the target is placed in the battle, so a row can change the creature as well as
    // the floor, the hook or the species.
    std::function<void(Capture&, Creature&)> set;
    uint32_t shakes;
  } cases[] = {
      {"four draws below 32767 catch", 4, {100, 32766, 200, 0}, nullptr, 4},
      {"the second draw at the threshold", 4, {100, 32767}, nullptr, 1},
      {"the first draw fails", 4, {65535}, nullptr, 0},
      {"three shakes", 4, {0, 0, 0, 40000}, nullptr, 3},
      {"ball kind 1 draws nothing", 1, {}, nullptr, 4},
      {"encounter 17 draws nothing", 4, {}, [](Capture&, Creature&) { fightFloorSetStatus(nullptr, 0, 13, 0, 17); }, 4},
      {"the port's hook makes it certain", 4, {}, [](Capture&, Creature&) { VaskHook_CatchCertain = certain; }, 4},
      {"a value of 255 or more draws nothing",
       2,
       {},
       [](Capture&, Creature& t) {
         // Rate 255 with ball kind 2 gives 510; full HP leaves 170 and sleep doubles it to 340,
         // which is past 255.
         vexlornSetStatus(nullptr, fightOutVexlornGetVexlornPtr(FakeBattle::out(1))->vexlornDataId, 18, 0, 255);
         t.conditions = {8};
       },
       4},
      {"a value of 0 fails without a draw", 13, {}, nullptr, 0},
      {"maximum HP 0 throws as at full HP", 4, {32767}, [](Capture&, Creature& t) { t.hp = t.maxHp = 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some rows change the encounter kind, the hook or the species' rate, and these three outlive
    // the case, so they are reset before the row's own change is made.
    fightFloorSetStatus(nullptr, 0, 13, 0, 1);
    VaskHook_CatchCertain = nullptr;
    vexlornSetStatus(nullptr, species_, 18, 0, 45);
    Creature target;
    if (c.set) c.set(*this, target);
    set_creature(out(1), target);
    give_ball(c.ball);
    // 9 can never be a shake count, so the checks can tell a byte left alone after a catch from
    // one written after an escape.
    wsSetWorkByte(WS_WORK_BYTES + 5, 9);
    recorder().clear();
    Asm a(kScript);
    a.op("wsCmdEF");
    // From here to the end of the loop body this name hides the at<T>() helper.
    const uint32_t at = a.place();
    ScriptedRand::arm(c.draws);
    uint32_t position = 0;
    // The throw continues at a fixed script; the test stops the run there.
    memset(reinterpret_cast<void*>(uintptr_t(WS_CATCH_SCRIPT)), 0x3C, 1);
    memset(reinterpret_cast<void*>(uintptr_t(WS_ESCAPE_SCRIPT)), 0x3C, 1);
    run(at);
    position = c.shakes == 4 ? WS_CATCH_SCRIPT : WS_ESCAPE_SCRIPT;
    // The count must match exactly: a throw may not go on drawing after a failed shake, and a
    // certain catch may not draw at all.
    EXPECT_EQ(ScriptedRand::draws(), c.draws.size());
    ScriptedRand::disarm();
    const std::string b = std::to_string(c.ball), n = std::to_string(c.shakes);
    // Entries read "throw ball step" and "capture shakes ball step", as the wrappers at the end
    // write them. These five come first whatever the outcome.
    std::vector<std::string> expected = {"throw " + b + " 0", "capture " + n + " " + b + " 0", "throw " + b + " 1",
                                         "throw " + b + " 3", "capture " + n + " " + b + " 1"};
    if (c.shakes == 4) {
      for (const char* e : {"throw B 4", "message 30495", "sound 1014 0 255", "throw B 5", "close message"}) {
        // A lone B between spaces is replaced by the ball's number; the message and sound entries
        // have none and pass unchanged.
        std::string s = e;
        if (s.find(" B ") != std::string::npos) s.replace(s.find(" B ") + 1, 1, b);
        expected.push_back(s);
      }
      EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 5), 9) << "the variant stays";
      EXPECT_EQ(msgctrlGetValue(93), 0u);
    } else {
      expected.push_back("capture " + n + " " + b + " 2");
      expected.push_back("message " + std::to_string(30490 + c.shakes));
      expected.push_back("capture " + n + " " + b + " 3");
      expected.push_back("close message");
      // After an escape the work byte holds the shake count, which selects the message: one shake
      // means 30491.
      EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 5), c.shakes);
    }
    expected.push_back("throw " + b + " 2");
    expected.push_back("throw " + b + " 6");
    expected.push_back("capture " + n + " " + b + " 4");
    // The whole log is compared, so a call that is missing, extra or out of order fails. The
    // position is only printed to help on failure; where the throw really continues is checked by
    // the next test.
    EXPECT_EQ(join(recorder().events), join(expected)) << position;
    EXPECT_EQ(msgctrlGetValue(22), vexlornBiosGetNicknamePtr(record(out(1))));
  }
}

TEST_F(Capture, TheThrowContinuesAtTheCatchOrTheEscapeScript) {
  // Both outcomes are fixed without draws: ball 1 catches outright, and item 13 has the multiplier
  // 0, which makes the value 0 and the throw a failure. The scripts at the two addresses leave 1
  // or 2 at kVars.
  for (bool caught : {true, false}) {
    Asm ok(WS_CATCH_SCRIPT);
    ok.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
    ok.place();
    Asm no(WS_ESCAPE_SCRIPT);
    no.op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
    no.place();
    give_ball(caught ? 1 : 13);
    *var(0) = 0;
    Asm a(kScript);
    a.op("wsCmdEF");
    run(a.place());
    EXPECT_EQ(*var(0), caught ? 1 : 2);
  }
}

// Opcode 0xF0: into the party it jumps, into the box it goes on; with no room anywhere it
// jumps too, and the creature leaves the battle as caught either way.
TEST_F(Capture, TheCaughtCreatureGoesIntoThePartyOrTheBox) {
  enum class Room { Party, Box, None };
  for (Room room : {Room::Party, Room::Box, Room::None}) {
    SCOPED_TRACE(int(room));
    Creature target;
    target.hp = 50;
    target.conditions = {62};
    set_creature(out(1), target);
    give_ball(4);
    // The pointer is taken before the capture, and the checks on the creature's fields below go
    // through it.
    Vexlorn* caught = fightVexlornGetVexlornPtr(at<FightVexlorn>(vexlornGetStatus(out(1), 0, 213, 0)));
    ASSERT_NE(caught, nullptr);
    // A nonzero start value, so that reading 0 after the capture shows the field was cleared.
    vexlornSetStatus(caught, 0, 201, 0, 7);
    void* h = hero(0);
    // Fill the party (and the box) with copies of the thrower's creature.
    if (room != Room::Party) {
      // The adding happens in the condition and the body stays empty: the loop ends when the call
      // returns 6 or more.
      while (heroAddVexlorn(h, record(out(0))) < 6) {
      }
    }
    void* box = at<void>(savedataGetStatus(nullptr, 3));
    if (room == Room::None) {
      // Adds copies until the call returns 0, which leaves no free slot in the boxes.
      while (pcboxAddVexlorn(box, record(out(0)), -1) != 0) {
      }
    }
    // Counted after any filling, so that a drop of exactly one shows the caught creature was
    // stored in box 0.
    const int32_t boxFree = pcboxGetVexlornBoxNbEmptySlot(box, 0);
    Asm a(kScript);
    // Opcode 0xF0 takes a jump target. Falling through writes 1 and jumping writes 2, so only the
    // box case may leave 1.
    a.op("wsCmdF0").to("jumped");
    a.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
    a.label("jumped").op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
    *var(0) = 0;
    run(a.place());
    EXPECT_EQ(*var(0), room == Room::Box ? 1 : 2);
    EXPECT_EQ(vexlornGetStatus(caught, 0, 131, 0), 0u);
    EXPECT_EQ(vexlornGetStatus(caught, 0, 201, 0), 0u);
    // 100 + 4, the value SetUp() gave to item 4, and not the item's id.
    EXPECT_EQ(vexlornGetStatus(caught, 0, 115, 0), 104u) << "the ball's value is its catch ball";
    EXPECT_EQ(vexlornGetStatus(at<FightVexlorn>(vexlornGetStatus(out(1), 0, 213, 0)), 0, 210, 0), 1u);
    EXPECT_EQ(fightTrainerGetStatus(trainer(1), 0, 74, 0), 1u);
    EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(1), 62));
    if (room == Room::Box) EXPECT_EQ(pcboxGetVexlornBoxNbEmptySlot(box, 0), boxFree - 1);
    if (room == Room::None) EXPECT_EQ(pcboxGetVexlornBoxNbEmptySlot(box, 0), 0);
    // Reopen for the next case: the capture changed the party and the box.
    TearDown();
    // After the last case this also leaves a set-up fixture for the TearDown() that gtest itself
    // runs.
    SetUp();
  }
}

// Caught by the console hero where the battle kind marks captures (selector 31), a shadow
// creature is marked met and caught in the shadow records, each by its definition's flag.
TEST_F(Capture, ACaughtShadowCreatureIsMarkedMetAndCaught) {
  // Twenty 8-bit story flags; the definition of shadow creature 5 names flag 3 for caught
  // and flag 5 for met, and another definition (6) names flags of its own as a decoy.
  kxtest::Bytes d;
  // Ids run from 0 to 20, so there are 21 records with number 0 included, which matches the 21
  // written to the configuration below.
  for (int id = 0; id <= 20; ++id) d.u8(uint8_t((2 << 6) | 8)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
  kxtest::Bytes c;
  c.u32(21).u16(0xFFFF).u16(0);
  flag_config = kxtest::addr32(c.place());
  flag_definitions = kxtest::addr32(d.place());
  kxtest::Bytes w;
  for (int i = 0; i < 64; ++i) w.u32(0);
  uint32_t* words = reinterpret_cast<uint32_t*>(w.place());
  // The buffer is cut into three ranges that do not overlap: words 0 to 7, 8 to 39 and 40 to 47.
  // The 64 words reserved leave room to spare.
  fn_801909A8(kxtest::addr32(words), 8, kxtest::addr32(words + 8), 32, kxtest::addr32(words + 40), 8);
  kxtest::Bytes t;
  for (u16 id = 0; id < 97; ++id) {
    // The decoy has the same species but names flags 11, 13 and 15, so a change to flag 13 would
    // show that the wrong definition was used.
    const bool ours = id == 5, decoy = id == 6;
    const u16 slot = ours ? 5 : decoy ? 6 : 0;
    // The names give the byte offsets in the record: the ten bytes written first and the slot
    // number put f0C at 0x0C, and the zeros between keep f12 at 0x12 and f16 at 0x16. Adding or
    // dropping a field before them would shift the flags.
    const u16 f0C = ours ? 1 : decoy ? 11 : 0, f12 = ours ? 3 : decoy ? 13 : 0, f16 = ours ? 5 : decoy ? 15 : 0;
    t.u8(45).u8(0).u16(ours || decoy ? species_ : 0).u16(0).u16(0).u16(0);
    t.u16(slot).u16(f0C).u16(0).u16(0).u16(f12).u16(0).u16(f16).u16(0).u16(0);
    t.u16(0).u16(0).u16(0).u16(0);
    for (int i = 0; i < 10; ++i) t.u16(0);
  }
  lbl_80478F6C = kxtest::addr32(t.place());
  lbl_80478F68 = battletest::count_word(97);
  fn_801EF128(nullptr);
  // Selector 31 reads byte 31 - 28 = 3 of the kind record; the assertion after it confirms that
  // the write reached the right byte.
  at<uint8_t>(fight_kind_data)[31 - 28] = 1;
  ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 31, 0), 1u);
  ASSERT_EQ(fightTrainerIsTsHero(trainer(0)), 1);

  Vexlorn* caught = fightVexlornGetVexlornPtr(at<FightVexlorn>(vexlornGetStatus(out(1), 0, 213, 0)));
  ASSERT_NE(caught, nullptr);
  // Makes the target shadow creature 5, which ties it to definition 5 in the table above. It must
  // count as a shadow creature before the throw, hence the assertion.
  vexlornSetStatus(caught, 0, 195, 0, 5);
  vexlornSetStatus(caught, 0, 197, 0, 100);
  ASSERT_EQ(vexlornIsDarkVexlorn(caught), 1);
  Asm a(kScript);
  // The jump target is also the next instruction, so the test does not depend on whether the
  // creature goes to the party or the box.
  a.op("wsCmdF0").to("end");
  a.label("end").op("WS_SEQRET");
  run(a.place());
  // The two fives differ: here 5 is the number of the met flag, while in the next check it is the
  // shadow creature's id, whose definition names flag 3.
  EXPECT_EQ(std082_flagGetValue(5), 1) << "met";
  EXPECT_EQ(darkVexlornCheckFlag12(5), 1) << "caught";
  EXPECT_EQ(std082_flagGetValue(13), 0) << "the other definition's flag stays";
  // The tables belong to this test, so the game's pointers to them are cleared before another test
  // can follow them.
  flag_config = flag_definitions = 0;
  lbl_80478F6C = lbl_80478F68 = 0;
}

// The bag's item use writes the creature's own battle record; while the creature acts
// through its transform copy, the field it changed is carried over to the copy. (Carried
// the other way, from copy to record, as the argument list of the refresh reads, the copy's
// old value would undo the item.)
TEST_F(Capture, AnItemUsedOnATransformedCreatureShowsOnItsCopyAndStays) {
  // Item 30 names parameter record 1: 20 HP.
  uint8_t* params = static_cast<uint8_t*>(pc_lowmem_alloc(32));
  memset(params, 0, 32);
  // Parameter records are 16 bytes long, so this is byte 10, the HP amount, of record 1.
  params[16 + 10] = 20;
  item_param_data = kxtest::addr32(params);
  item_param_number = 2;
  // Byte 4 of an item record holds the number of its parameter record.
  static_cast<uint8_t*>(itemDataBiosGetPtr(30))[4] = 1;
  FightOutVexlorn* fo = out(0);
  FightVexlorn* base = at<FightVexlorn>(fo->moto);
  ASSERT_NE(base, nullptr);
  // Set before the transform copy is made, so that the copy starts at 50 too. The item then has to
  // bring both to 70; a copy made in the wrong direction would put the record back to 50.
  base->buff.hp = 50;
  ASSERT_EQ(fightOutVexlornUseHensinBuff(fo), 1);
  ASSERT_EQ(fightOutVexlornIsUseHensinBuff(fo), 1);
  EXPECT_GT(itemUse2Vexlorn(nullptr, nullptr, base, 30, 0), 0);
  EXPECT_EQ(base->buff.hp, 70u) << "the item's healing stays on the record";
  EXPECT_EQ(fo->hensin.buff.hp, 70u) << "and shows on the copy the creature acts through";
}

// A trainer's item action: the script by class, the work bytes it prepares, the bag.
TEST_F(Capture, ItemsRunTheirClassScripts) {
  // The marker is the index of the script that ran. A cure of several conditions takes its variant
  // from the one the creature has: 3 when paralysed, 5 when asleep, 0 when healthy. A cure of one
  // condition has its variant fixed by the item, so the burn cure gives 3 even on a healthy
  // creature.
  struct Case {
    const char* name;
    uint16_t item;
    uint32_t byte, value;  // one byte of the parameter record
    uint16_t condition;
    uint8_t flagByte;
    uint8_t marker;  // which script ran
    uint8_t variant;  // 0x80478D7D
  } cases[] = {
      {"a ball runs the ball script", 4, 0, 0, 0, 0, 9, 0},
      {"the last ball the table holds", 12, 0, 0, 0, 0, 9, 0},
      {"a ball past the table runs entry 0", 40, 0, 0, 0, 0, 0, 0},
      {"... far past it too", 89, 0, 0, 0, 0, 0, 0},
      {"item 81 runs its own script", 81, 10, 20, 0, 0, 8, 0},
      {"item 80 too", 80, 0, 0, 0, 0, 8, 0},
      {"item 19", 19, 10, 5, 0, 0, 1, 0},
      {"HP up", 30, 10, 20, 0, 0, 1, 0},
      {"a cure of every major condition on a paralysed creature", 31, 3, 0x3E, 6, 0, 3, 3},
      {"... on a sleeping one", 31, 3, 0x3E, 8, 0, 3, 5},
      {"... on a healthy one", 31, 3, 0x3E, 0, 0, 3, 0},
      {"a burn cure", 32, 3, 0x08, 0, 0, 3, 3},
      {"a confusion cure", 33, 3, 0x01, 0, 0, 3, 0},
      {"critical", 34, 0, 0x20, 0, 0, 4, 5},
      {"stat up", 35, 0, 0x02, 0, 0, 5, 4},
      {"guard", 36, 3, 0x80, 0, 0, 6, 0},
      {"no class", 37, 0, 0, 0, 0, 0, 0},
      {"a flagged record runs entry 0", 35, 0, 0x02, 0, 1, 0, 0},
  };
  // The position in the array is the marker that the script placed there will write. The two zeros
  // are markers without a script and are skipped below.
  const uint32_t scripts[10] = {0x80375E60u, 0x80375E6Au, 0, 0x80375E9Fu, 0x80375EC7u,
                                0x80375EEDu, 0x80375F13u, 0, 0x80375F39u, 0x80375E48u};
  for (uint8_t m = 0; m < 10; ++m) {
    if (scripts[m] == 0) continue;
    Asm s(scripts[m]);
    s.op("wsCmd2E").u32(kVars).u8(m).op("WS_SEQRET");
    s.place();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All items in the table share this record, so it is wiped before the row's one byte is
    // written; otherwise the class of an earlier item would show through.
    memset(param_, 0, 16);
    param_[c.byte] = uint8_t(c.value);
    Creature user;
    if (c.condition != 0) user.conditions = {c.condition};
    set_creature(out(0), user);
    itemSetStatus(item_record(out(0)), 0, 30, 0, c.item);
    itemSetStatus(item_record(out(0)), 0, 32, 0, 1);
    itemSetStatus(item_record(out(0)), 0, 33, 0, c.flagByte);
    // The variant starts at 0 and the marker at 0xEE, which no script writes, so neither can pass
    // on what an earlier case left.
    wsSetWorkByte(WS_ITEM_VARIANT, 0);
    *var(0) = 0xEE;
    fightActionUseItemMain(nullptr, c.item);
    EXPECT_EQ(*var(0), c.marker);
    EXPECT_EQ(wsGetWorkByte(WS_ITEM_VARIANT), c.variant);
  }
}

TEST_F(Capture, AStatItemSetsItsMessageBytesForTheScriptAndRestoresThem) {
  // Entry 1 supplies the text that message slot 13 must hold after the item is used.
  lbl_80279E7C[1] = 5001;
  memset(param_, 0, 16);
  param_[0] = 0x04;  // attack +2 (bits 1 to 4)
  // The script records the stat-message byte it sees.
  Asm s(0x80375EEDu);
  // Jumps to "seen" when the byte equals 39. The comparison has to be made by the script, because
  // the byte is put back before the test gets control again.
  s.op("wsCmd29").u8(0).u32(WS_STAT_MESSAGE).u8(39).to("seen");
  s.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
  s.label("seen").op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
  s.place();
  // 77 and 66 are arbitrary, but 77 must differ from 39: the test could not otherwise tell the
  // value set for the script from the restored one.
  wsSetWorkByte(WS_STAT_MESSAGE, 77);
  wsSetWorkByte(WS_STAT_CHANGE_CODE, 66);
  itemSetStatus(item_record(out(0)), 0, 30, 0, 35);
  itemSetStatus(item_record(out(0)), 0, 32, 0, 1);
  itemSetStatus(item_record(out(0)), 0, 33, 0, 0);
  // The rest of the test needs class 5, whose script is the one replaced above. On failure the
  // attack step read from the record is printed: 0x04 shifted down by one bit is 2.
  ASSERT_EQ(fightSeqGetItemType(35), 5u) << itemParamGetAttackUp(param_);
  fightActionUseItemMain(nullptr, 35);
  EXPECT_EQ(*var(0), 2) << "0x8038FFFC held 39 while the script ran";
  // The slots hold the texts their messages insert.
  EXPECT_EQ(msgctrlGetValue(14), kxtest::addr32(KXmsgGetKXchar(30246)));
  EXPECT_EQ(msgctrlGetValue(13), kxtest::addr32(KXmsgGetKXchar(5001)));
  EXPECT_EQ(msgctrlGetValue(65), kxtest::addr32(KXmsgGetKXchar(30247)));
  EXPECT_EQ(wsGetWorkByte(WS_STAT_MESSAGE), 77) << "restored";
  EXPECT_EQ(wsGetWorkByte(WS_STAT_CHANGE_CODE), 66) << "restored";
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(0))) << "the user is appointed";
}

TEST_F(Capture, TheUsedItemLeavesTheBagUnlessTheHookKeepsIt) {
  Asm s(0x80375E6Au);
  s.op("WS_SEQRET");
  s.place();
  memset(param_, 0, 16);
  // The HP amount puts item 30 into the class whose script was just replaced by a plain return.
  param_[10] = 20;
  for (bool keep : {false, true}) {
    VaskHook_ItemUseKeeps = keep ? keep_items : nullptr;
    ASSERT_GE(heroItemAddItemDataId(hero(0), 30, 1, -1), 0);
    ASSERT_TRUE(heroItemCheckHaveItemDataId(hero(0), 30));
    itemSetStatus(item_record(out(0)), 0, 30, 0, 30);
    itemSetStatus(item_record(out(0)), 0, 32, 0, 1);
    itemSetStatus(item_record(out(0)), 0, 33, 0, 0);
    fightActionUseItemMain(nullptr, 30);
    EXPECT_EQ(heroItemCheckHaveItemDataId(hero(0), 30), keep ? 1 : 0) << keep;
    // The kept item is taken out by hand, so the bag ends without it in both cases.
    if (keep) heroItemDecItemDataId(hero(0), 30, 1, -1);
  }
}

// The item record holds the bag row the item came from (-1 from the computer's choice):
// exactly one is used, from that row, or from any when the row no longer holds it.
TEST_F(Capture, AUsedItemTakesExactlyOneWhicheverRowTheRecordNames) {
  Asm s(0x80375E6Au);
  s.op("WS_SEQRET");
  s.place();
  memset(param_, 0, 16);
  param_[10] = 20;
  // The rows stand for a bag row that may hold the item, no row at all, and a row other than the
  // first; the outcome must be the same for all three.
  for (s32 row : {0, -1, 5}) {
    SCOPED_TRACE(row);
    // Three are added so that the wrong amounts show: had none been used, one would remain after
    // the two taken below.
    ASSERT_GE(heroItemAddItemDataId(hero(0), 30, 3, -1), 0);
    itemSetStatus(item_record(out(0)), 0, 30, 0, 30);
    itemSetStatus(item_record(out(0)), 0, 32, 0, u32(row));
    itemSetStatus(item_record(out(0)), 0, 33, 0, 0);
    fightActionUseItemMain(nullptr, 30);
    // Two are left: taking two more takes them all.
    EXPECT_EQ(heroItemDecItemDataId(hero(0), 30, 2, -1), 0);
    // Also leaves the bag without item 30, so the next row starts again from exactly three.
    EXPECT_FALSE(heroItemCheckHaveItemDataId(hero(0), 30));
  }
}

}  // namespace
}  // namespace fight_capture_test
}  // namespace wstest

using wstest::recorder;

extern "C" {

// The one wrapper here that passes the call on: the message is logged and then really opened.
u32 __wrap_fightMenuOpenMsg(u32 id) {
  recorder().events.push_back("message " + std::to_string(id));
  return __real_fightMenuOpenMsg(id);
}
// Logs the step in place of the presentation, which does not run. The trainer is left out of the
// entry.
void __wrap_fightTrainerHokakuThrowEffect(FightTrainer*, u16 ball, u32 step) {
  recorder().events.push_back("throw " + std::to_string(ball) + " " + std::to_string(step));
}
void __wrap_fightOutVexlornHokakuEffect(FightOutVexlorn*, u32 shakes, u16 ball, u32 step, u32) {
  recorder().events.push_back("capture " + std::to_string(shakes) + " " + std::to_string(ball) + " " +
                              std::to_string(step));
}
// Plays nothing and returns 0; the entry lists id, start and volume in that order, as in "sound
// 1014 0 255".
u32 __wrap_std130_soundUnk_801653cc(u32 id, u32 start, u32 volume) {
  recorder().events.push_back("sound " + std::to_string(id) + " " + std::to_string(start) + " " +
                              std::to_string(volume));
  return 0;
}

}  // extern "C"
