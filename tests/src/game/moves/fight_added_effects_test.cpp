// Applying the pending added effect: each kind taking hold or refused (quietly or with its
// script), on the target or on the user, with its exact draws; the clauses over the whole
// side; the item theft and knocking away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "added_effects_fixture.h"
#include "battle/fight_data.h"
#include "records/item_data.h"

namespace wstest {
namespace {

// Runs the opcode that applies a pending added effect and compares where the script went on, which
// scripts were announced and what changed on both creatures. A case builds its battle with
// reset(), writes the effect byte and the server flags, and calls run_op() with the direct or the
// indirect opcode. announced() and the case's own checks then read the outcome. The byte and the
// flags are shared with the opcode, which rewrites them as it works, so they are set again for
// each run. Battle data outside the creatures, such as weather and rule bytes, has to be put back
// or overwritten by the cases themselves.
class AddedEffects : public AddedEffectsBattle {};

struct Outcome {
  bool fell;  // the position moved on past the applying opcode
  // "k5" is the script of kind 5 taking hold, and the other labels are scripts of refusals, stat
  // changes and the like. An empty string means the opcode stayed quiet, which can go with an
  // effect that did take hold, as with flinching.
  std::string scripts;
};

TEST_F(AddedEffects, EachKindTakesHoldOrIsRefused) {
  struct Case {
    const char* name;
    // The direct opcode announces refusals that the indirect one keeps quiet, and it gets past
    // ability 19.
    const char* op;
    // The low bits are the kind and 0x40 turns the effect on the user: 0x40 | 14 is recoil for the
    // attacker. Bit 0x80 is not stripped, so 0x85 is not read as kind 5.
    uint8_t pending;
    // 0x2000 says that an ability caused the effect, which changes both who is protected and which
    // message is shown.
    uint32_t flags;
    // Runs after reset(), so it can edit the two descriptions, which are applied afterwards, or
    // change the built battle at once, as engage() and weather() do.
    std::function<void(Creature& a, Creature& d)> creatures;
    // The numbers the opcode is given when it draws; an empty list stands for a case that must
    // decide without drawing.
    std::vector<uint32_t> draws;
    Outcome outcome;
    std::function<void()> check;
  } cases[] = {
      // clang-format off
      {"sleep on the target", "WS_TSUIKA_INDIRECT_ACT", 1, 0, [](Creature&, Creature&) {}, {}, {true, "k1"},
       [] {
         // Kind and condition are numbered apart: kind 1 sets condition 8.
         EXPECT_TRUE(has(out(1), 8));
         EXPECT_EQ(variant(), 0);
         // Selector 71 names the creature the effect falls on and 75 the one it comes from. With
         // the self bit the two change places.
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 71, 0), kxtest::addr32(out(1)));
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(0)));
       }},
      {"ability 19 keeps off an indirect effect", "WS_TSUIKA_INDIRECT_ACT", 1, 0,
       [](Creature&, Creature& d) { d.ability = 19; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 8)); }},
      {"ability 19 lets a direct effect through", "WS_TSUIKA_DIRECT_ACT", 1, 0,
       [](Creature&, Creature& d) { d.ability = 19; }, {}, {true, "k1"}, [] { EXPECT_TRUE(has(out(1), 8)); }},
      {"ability 19 lets an ability's effect through, which the message names", "WS_TSUIKA_INDIRECT_ACT", 1, 0x2000,
       [](Creature&, Creature& d) { d.ability = 19; }, {}, {true, "k1"},
       [] {
         EXPECT_TRUE(has(out(1), 8));
         // Variant 1 picks the message that names the ability. The flag is used up here, so that
         // the next effect is not taken for an ability's as well.
         EXPECT_EQ(variant(), 1);
         EXPECT_EQ(wsGetServerStatusFlag() & 0x2000u, 0u);
       }},
      {"ability 19 and kind 10 are not its business", "WS_TSUIKA_INDIRECT_ACT", 10, 0,
       [](Creature&, Creature& d) { d.ability = 19; }, {}, {true, "k10"}, [] { EXPECT_TRUE(has(out(1), 11)); }},
      {"side condition 75 keeps off kinds up to 7", "WS_TSUIKA_INDIRECT_ACT", 7, 0,
       [](Creature&, Creature&) { side_condition(1, 75); }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 9)); }},
      {"side condition 75 lets kind 8 through", "WS_TSUIKA_INDIRECT_ACT", 8, 0,
       [](Creature&, Creature&) { side_condition(1, 75); }, {}, {true, ""}, [] { EXPECT_TRUE(has(out(1), 12)); }},
      {"a fainted target takes nothing", "WS_TSUIKA_DIRECT_ACT", 5, 0, [](Creature&, Creature& d) { d.hp = 0; }, {},
       {true, ""}, [] { EXPECT_FALSE(has(out(1), 5)); }},
      {"a substitute keeps the effect off the target", "WS_TSUIKA_DIRECT_ACT", 5, 0,
       [](Creature&, Creature& d) { d.conditions = {20}; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 5)); }},
      {"but not off the user", "WS_TSUIKA_DIRECT_ACT", 0x45, 0, [](Creature& a, Creature&) { a.conditions = {20}; },
       {}, {true, "k5"},
       [] {
         // Condition 20 stands on the user itself here and must not stop an effect that the user
         // brings on itself.
         EXPECT_TRUE(has(out(0), 5));
         EXPECT_FALSE(has(out(1), 5));
         EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 5) << "the self bit is taken off";
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 71, 0), kxtest::addr32(out(0)));
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(1)));
       }},
      {"a byte that kept bit 7 matches no kind", "WS_TSUIKA_DIRECT_ACT", 0x85, 0, [](Creature&, Creature&) {}, {},
       {true, ""}, [] { EXPECT_FALSE(has(out(1), 5)); }},
      {"kind 62 has no rule", "WS_TSUIKA_DIRECT_ACT", 62, 0, [](Creature&, Creature&) {}, {}, {true, ""}, [] {}},
      {"kind 0 names no condition", "WS_TSUIKA_DIRECT_ACT", 0, 0, [](Creature&, Creature&) {}, {}, {true, ""}, [] {}},
      {"poison refused by ability 17, announced", "WS_TSUIKA_DIRECT_ACT", 2, 0,
       [](Creature&, Creature& d) { d.ability = 17; }, {}, {true, "9836"},
       [] {
         // Both halves matter: the poison must be missing, and variant 0 is the plain refusal with
         // no ability as its cause.
         EXPECT_FALSE(has(out(1), 3));
         EXPECT_EQ(variant(), 0);
       }},
      {"the same refusal of an indirect effect is quiet", "WS_TSUIKA_INDIRECT_ACT", 2, 0,
       [](Creature&, Creature& d) { d.ability = 17; }, {}, {true, ""}, [] {}},
      {"a poison type refuses quietly when no ability caused the effect", "WS_TSUIKA_DIRECT_ACT", 2, 0,
       [](Creature&, Creature& d) { d.types[1] = 8; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 3)); }},
      {"and with the message when one did, keeping the ability bit", "WS_TSUIKA_DIRECT_ACT", 2, 0x2000,
       [](Creature&, Creature& d) { d.types[0] = 3; }, {}, {true, "9836"},
       [] {
         // This refusal shows variant 2 and leaves 0x2000 up, unlike the refusal of paralysis by
         // ability 7 below, which shows variant 1 and clears it.
         EXPECT_EQ(variant(), 2);
         EXPECT_EQ(wsGetServerStatusFlag() & 0x2000u, 0x2000u);
       }},
      {"the worse poison on a poison type marks the move as without effect", "WS_TSUIKA_DIRECT_ACT", 6, 0,
       [](Creature&, Creature& d) { d.types[0] = 3; }, {}, {true, ""},
       [] {
         // Kind 6 is condition 4. The refusal runs no script; it leaves condition 67 on the
         // target's own move record instead.
         EXPECT_FALSE(has(out(1), 4));
         EXPECT_TRUE(fightWazaIsJoutaiDataId(&out(1)->waza, 67));
       }},
      {"a major status keeps off another", "WS_TSUIKA_DIRECT_ACT", 5, 0,
       [](Creature&, Creature& d) { d.conditions = {6}; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 5)); }},
      {"paralysis refused by ability 7 names the ability that caused it", "WS_TSUIKA_DIRECT_ACT", 5, 0x2000,
       [](Creature&, Creature& d) { d.ability = 7; }, {}, {true, "981F"},
       [] {
         // The message that names the causing ability uses up its flag, as it does when an effect
         // takes hold.
         EXPECT_EQ(variant(), 1);
         EXPECT_EQ(wsGetServerStatusFlag() & 0x2000u, 0u);
       }},
      {"paralysis is passed back", "WS_TSUIKA_INDIRECT_ACT", 5, 0, [](Creature&, Creature&) {}, {}, {true, "k5"},
       [] {
         // Besides setting the condition, the opcode leaves the kind and flag 0x4000 behind. The
         // ability that passes conditions back starts from these two.
         EXPECT_TRUE(has(out(1), 5));
         EXPECT_EQ(wsGetWorkByte(WS_PASS_BACK_KIND), 5);
         EXPECT_EQ(wsGetServerStatusFlag() & 0x4000u, 0x4000u);
       }},
      {"burn refused by type 10 quietly", "WS_TSUIKA_DIRECT_ACT", 3, 0,
       [](Creature&, Creature& d) { d.types[0] = 10; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 6)); }},
      {"burn refused by ability 41", "WS_TSUIKA_DIRECT_ACT", 3, 0, [](Creature&, Creature& d) { d.ability = 41; }, {},
       {true, "9808"}, [] {}},
      {"freeze never in weather 1", "WS_TSUIKA_DIRECT_ACT", 4, 0, [](Creature&, Creature&) { weather(79); }, {},
       {true, ""}, [] { EXPECT_FALSE(has(out(1), 7)); }},
      {"freeze never on type 15", "WS_TSUIKA_DIRECT_ACT", 4, 0, [](Creature&, Creature& d) { d.types[1] = 15; }, {},
       {true, ""}, [] {}},
      {"freeze ends the continuing action, and is not passed back", "WS_TSUIKA_DIRECT_ACT", 4, 0,
       [](Creature&, Creature& d) { d.conditions = {34}; }, {}, {true, "k4"},
       [] {
         // Condition 34, the continuing action, was on the target before the freeze and has to be
         // gone after it. Flag 0x4000 stays down, so nothing can be passed back.
         EXPECT_TRUE(has(out(1), 7));
         EXPECT_FALSE(has(out(1), 34));
         EXPECT_EQ(wsGetServerStatusFlag() & 0x4000u, 0u);
       }},
      {"no sleep while a creature on the field keeps it awake", "WS_TSUIKA_DIRECT_ACT", 1, 0,
       [](Creature& a, Creature&) { a.conditions = {11}; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 8)); }},
      {"unless the target has ability 43", "WS_TSUIKA_DIRECT_ACT", 1, 0,
       [](Creature& a, Creature& d) {
         // Condition 11 is on the attacker, not on the target, yet it blocks the sleep: the opcode
         // looks at the whole field. Ability 43 on the target lifts that block.
         a.conditions = {11};
         d.ability = 43;
       },
       {}, {true, "k1"}, [] { EXPECT_TRUE(has(out(1), 8)); }},
      {"ability 72 refuses sleep quietly even when direct", "WS_TSUIKA_DIRECT_ACT", 1, 0,
       [](Creature&, Creature& d) { d.ability = 72; }, {}, {true, ""}, [] {}},
      {"confusion", "WS_TSUIKA_INDIRECT_ACT", 7, 0, [](Creature&, Creature&) {}, {}, {true, "k7"},
       [] { EXPECT_TRUE(has(out(1), 9)); }},
      {"confusion refused by ability 20", "WS_TSUIKA_INDIRECT_ACT", 7, 0,
       [](Creature&, Creature& d) { d.ability = 20; }, {}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 9)); }},
      {"confusion on the confused", "WS_TSUIKA_INDIRECT_ACT", 7, 0, [](Creature&, Creature& d) { d.conditions = {9}; },
       {}, {true, ""}, [] {}},
      {"flinching of a creature that has not acted", "WS_TSUIKA_INDIRECT_ACT", 8, 0, [](Creature&, Creature&) {}, {},
       {true, ""}, [] { EXPECT_TRUE(has(out(1), 12)); }},
      {"no flinching after acting", "WS_TSUIKA_INDIRECT_ACT", 8, 0,
       [](Creature&, Creature&) { vexlornSetStatus(out(1), 0, 274, 0, 1); }, {}, {true, ""},
       [] { EXPECT_FALSE(has(out(1), 12)); }},
      {"ability 39 announces its refusal by jumping", "WS_TSUIKA_DIRECT_ACT", 8, 0,
       [](Creature&, Creature& d) { d.ability = 39; }, {}, {false, "9868"}, [] { EXPECT_FALSE(has(out(1), 12)); }},
      {"and refuses an indirect one quietly", "WS_TSUIKA_INDIRECT_ACT", 8, 0,
       [](Creature&, Creature& d) { d.ability = 39; }, {}, {true, ""}, [] {}},
      {"kind 9 draws one of kinds 3 to 5 and applies it", "WS_TSUIKA_DIRECT_ACT", 9, 0, [](Creature&, Creature&) {},
       {7}, {true, "k4"},
       [] {
         // The draw 7 leaves 1 when divided by three, and 3 + 1 is kind 4, which sets condition 7.
         EXPECT_TRUE(has(out(1), 7));
         // The drawn kind replaces 9 in the byte. In the next case the draw 0 gives kind 3, which
         // ability 41 refuses without a message although the opcode is the direct one.
         EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 4);
       }},
      {"kind 9 applies the drawn kind as indirect", "WS_TSUIKA_DIRECT_ACT", 9, 0,
       [](Creature&, Creature& d) { d.ability = 41; }, {0}, {true, ""}, [] { EXPECT_FALSE(has(out(1), 6)); }},
      {"kind 9 draws nothing for a creature with a major status", "WS_TSUIKA_DIRECT_ACT", 9, 0,
       [](Creature&, Creature& d) { d.conditions = {8}; }, {}, {true, ""}, [] {}},
      {"kind 10 binds both and keeps the target's move", "WS_TSUIKA_INDIRECT_ACT", 10, 0, [](Creature&, Creature&) {},
       {}, {true, "k10"},
       [] {
         // The two creatures get different conditions: 11 on the target and 34 on the user, whose
         // action continues.
         EXPECT_TRUE(has(out(1), 11));
         EXPECT_TRUE(has(out(0), 34));
       }},
      {"kind 11 pays the attacker's trainer, also from a fainted target", "WS_TSUIKA_INDIRECT_ACT", 11, 0,
       [](Creature& a, Creature& d) {
         // The payment follows the attacker's level, five for each: 30 gives 150. The target has
         // fainted, which stops most kinds but not this one.
         a.level = 30;
         d.hp = 0;
       },
       {}, {true, "k11"},
       [] {
         // The money is kept on the trainer, who is looked up through the attacking creature.
         FightTrainer* t = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(fightFloorGetNowPtr(), out(0));
         EXPECT_EQ(fightTrainerGetStatus(t, 0, 73, 0), 150u);
       }},
      {"kind 12 makes the user charge", "WS_TSUIKA_DIRECT_ACT", 0x40 | 12, 0, [](Creature&, Creature&) {}, {},
       {true, ""},
       [] {
         // Condition 34 alone is not enough: status 265 has to show the charge, and the move has
         // to be kept for the turn that follows.
         EXPECT_TRUE(has(out(0), 34));
         EXPECT_EQ(vexlornGetStatus(out(0), 0, 265, 0), 1u);
         EXPECT_EQ(out(0)->keepWaza.useWaza, 2) << "the move is kept";
       }},
      {"kind 13 traps with the attacker's move and names it", "WS_TSUIKA_INDIRECT_ACT", 13, 0,
       [](Creature&, Creature&) { engage(83); }, {}, {true, "k13"},
       [] {
         // The trap is condition 14. It remembers the move, 83 here, and the attacker's place on
         // the field as a target id, not as a pointer.
         EXPECT_TRUE(has(out(1), 14));
         EXPECT_EQ(fightOutVexlornGetVexlornJoutai0C(out(1), 14), 83);
         EXPECT_EQ(fightOutVexlornGetJoutaiParam(out(1), 14),
                   fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), fightFloorGetStatus(nullptr, 0, 20, 0)));
         // The variant depends on the move: 83 is in the list and gives 2, while the move of the
         // next case is not and gives 5.
         EXPECT_EQ(variant(), 2);
       }},
      {"kind 13 with a move outside the list", "WS_TSUIKA_INDIRECT_ACT", 13, 0, [](Creature&, Creature&) {}, {},
       {true, "k13"}, [] { EXPECT_EQ(variant(), 5); }},
      {"recoil of a quarter of the damage dealt", "WS_TSUIKA_DIRECT_ACT", 0x40 | 14, 0,
       [](Creature&, Creature&) { out(0)->waza.hitDamage = 103; }, {}, {true, "k14"},
       [] { EXPECT_EQ(out(0)->waza.damage, 25u); }},
      {"recoil of at least 1", "WS_TSUIKA_DIRECT_ACT", 0x40 | 14, 0,
       [](Creature&, Creature&) { out(0)->waza.hitDamage = 3; }, {}, {true, "k14"},
       [] { EXPECT_EQ(out(0)->waza.damage, 1u); }},
      {"the move of last resort draws its recoil", "WS_TSUIKA_DIRECT_ACT", 0x40 | 14, 0,
       [](Creature&, Creature&) { engage(356); }, {5}, {true, "k14"},
       [] { EXPECT_EQ(out(0)->waza.damage, 12u + 2 - 1) << "200 / 16, plus 5 mod 3, minus 1"; }},
      {"recoil of a third", "WS_TSUIKA_DIRECT_ACT", 0x40 | 38, 0,
       [](Creature&, Creature&) { out(0)->waza.hitDamage = 100; }, {}, {true, "k38"},
       [] { EXPECT_EQ(out(0)->waza.damage, 33u); }},
      {"a stat rises on the user", "WS_TSUIKA_DIRECT_ACT", 0x40 | 15, 0, [](Creature&, Creature&) {}, {},
       {true, "631E"},
       [] {
         // Stages start at 6, so one step up gives 7. The stat kind byte holds 15 without the self
         // bit.
         EXPECT_EQ(stage(out(0), 0), 7);
         EXPECT_EQ(wsGetWorkByte(WS_STAT_KIND), 15);
         EXPECT_EQ(variant(), 0);
       }},
      {"two stages of speed fall on the target", "WS_TSUIKA_INDIRECT_ACT", 48, 0, [](Creature&, Creature&) {}, {},
       {true, "63CE"},
       [] {
         // Two stages off the starting 6 leave 4. Variant 1 goes with a fall, as 0 went with a
         // rise.
         EXPECT_EQ(stage(out(1), 4), 4);
         EXPECT_EQ(wsGetWorkByte(WS_STAT_KIND), 48);
         EXPECT_EQ(variant(), 1);
       }},
      {"a stat at 0 falls no further and shows nothing", "WS_TSUIKA_INDIRECT_ACT", 22, 0,
       [](Creature&, Creature& d) { d.stages[0] = 0; }, {}, {true, ""},
       [] {
         // Stage 0 is the floor. Variant 2 is still written although no script is shown, so the
         // variant alone does not prove that something was announced.
         EXPECT_EQ(stage(out(1), 0), 0);
         EXPECT_EQ(variant(), 2);
       }},
      {"kind 29 keeps the move of the target", "WS_TSUIKA_INDIRECT_ACT", 29, 0, [](Creature&, Creature&) {}, {},
       {true, ""}, [] { EXPECT_TRUE(has(out(1), 18)); }},
      {"kind 30 falls on the attacker", "WS_TSUIKA_INDIRECT_ACT", 30, 0, [](Creature&, Creature&) {}, {}, {true, ""},
       [] {
         // The effect byte has no self bit, yet the condition lands on the attacker: kind 30
         // chooses that side by itself.
         EXPECT_TRUE(has(out(0), 19));
         EXPECT_FALSE(has(out(1), 19));
       }},
      {"kind 32 names the attacker", "WS_TSUIKA_INDIRECT_ACT", 32, 0, [](Creature&, Creature&) {}, {}, {true, ""},
       [] {
         // As with the trap, the condition keeps the attacker's target id, so that it can be found
         // again later.
         EXPECT_TRUE(has(out(1), 22));
         EXPECT_EQ(fightOutVexlornGetJoutaiParam(out(1), 22),
                   fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), fightFloorGetStatus(nullptr, 0, 20, 0)));
       }},
      {"kind 33", "WS_TSUIKA_INDIRECT_ACT", 33, 0, [](Creature&, Creature&) {}, {}, {true, ""},
       [] { EXPECT_TRUE(has(out(1), 23)); }},
      {"kinds 34, 35, 37 and 59 only run their scripts", "WS_TSUIKA_INDIRECT_ACT", 35, 0,
       [](Creature&, Creature&) {}, {}, {true, "8EFB"}, [] {}},
      {"kind 36 cures the defender's paralysis", "WS_TSUIKA_INDIRECT_ACT", 0x40 | 36, 0,
       [](Creature&, Creature& d) { d.conditions = {5}; }, {}, {true, "943C"}, [] { EXPECT_FALSE(has(out(1), 5)); }},
      {"kind 36 without paralysis", "WS_TSUIKA_INDIRECT_ACT", 36, 0, [](Creature&, Creature&) {}, {}, {true, ""},
       [] {}},
      {"kinds 55 to 58 do nothing", "WS_TSUIKA_INDIRECT_ACT", 56, 0, [](Creature&, Creature&) {}, {}, {true, ""},
       [] {}},
      // clang-format on
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    // The battle is built from plain creatures first, so that the lambda finds a live one to work
    // on. Its edits to a and d reach the battle through the copies below.
    reset(a, d);
    c.creatures(a, d);
    // Conditions and stages the lambda put in the description are applied now; the ones it
    // wrote directly stay.
    memcpy(out(0)->abicnt, a.stages, 7);
    // Seven stages are copied for each creature, accuracy and evasion among them.
    memcpy(out(1)->abicnt, d.stages, 7);
    out(0)->tokusei = a.ability;
    out(1)->tokusei = d.ability;
    memcpy(out(0)->zokusei, a.types, sizeof a.types);
    memcpy(out(1)->zokusei, d.types, sizeof d.types);
    // Hit points and level belong to the creature record, while stages, ability and types are set
    // on the creature in the fight. The level is copied for the attacker alone, the side whose
    // level a case changes.
    record(out(0))->hp = a.hp;
    record(out(1))->hp = d.hp;
    record(out(0))->level = a.level;
    // The conditions are added last, on top of any that the lambda wrote straight into the battle.
    for (uint16_t id : a.conditions) joutaiWriteJoutaiDataId(out(0), id, 0);
    for (uint16_t id : d.conditions) joutaiWriteJoutaiDataId(out(1), id, 0);
    lbl_80279C90[0] = 34;
    // Written after reset() and the lambda, right before the run, so that nothing in between can
    // change what the opcode reads.
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    wsSetServerStatusFlag(c.flags);
    ScriptedRand::arm(c.draws);
    // True means that the script went on behind the opcode. The refusal by ability 39 jumps away
    // instead and gives false.
    EXPECT_EQ(run_op(c.op), c.outcome.fell);
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.outcome.scripts);
    c.check();
    // Takes away weather 1, which the first freeze case sets; left standing, it would refuse the
    // freeze of the later cases.
    joutaiInitJoutaiDataId(&lbl_8046DD90, 79);
  }
}

TEST_F(AddedEffects, KindFiftyThreeKeepsTheOpcodeUntilTheTargetHasIt) {
  // On the user first; the opcode runs again and, the self bit gone, takes the target;
  // the third run finds the target's condition and moves on.
  reset(Creature{}, Creature{});
  // 0x40 | 53 starts with the user. A single run_op() call covers all three passes, because the
  // opcode keeps its place until the last of them.
  wsSetWorkByte(WS_PENDING_EFFECT, 0x40 | 53);
  EXPECT_TRUE(run_op("WS_TSUIKA_DIRECT_ACT"));
  for (FightOutVexlorn* fo : {out(0), out(1)}) {
    EXPECT_TRUE(has(fo, 13));
    EXPECT_TRUE(has(fo, 34));
    // Each creature must keep the move it is using itself, so the two are compared with their own
    // move and not with one fixed number.
    EXPECT_EQ(fo->keepWaza.useWaza, fo->waza.useWaza);
  }
  EXPECT_EQ(announced(), "");
}

// An effect whose creature the battle does not name (no defender, or no attacker for an
// effect on the user) has nobody to take hold of: the opcode goes on and nothing is applied.
TEST_F(AddedEffects, AnEffectWithNobodyToAffectIsSkipped) {
  struct Case {
    const char* name;
    uint8_t pending;
    uint16_t none;  // the selector that names nobody
  } cases[] = {
      {"poison on a defender that is none", 2, 66},
      {"an effect on a user that is none", 0x40 | 53, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    // Emptied after reset(), since the battle must be complete before one of its selectors is made
    // to name nobody.
    fightFloorSetStatus(nullptr, 0, c.none, 0, 0);
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    EXPECT_TRUE(run_op("WS_TSUIKA_DIRECT_ACT"));
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      // Condition 3 is what kind 2 would set, 13 and 34 what kind 53 would. Both creatures are
      // searched, so an effect that slipped over to the other one is caught too.
      for (uint16_t id : {3, 13, 34}) EXPECT_FALSE(has(fo, id)) << id;
    }
    EXPECT_EQ(announced(), "");
  }
}

// Two a side, so that the user's partner is the other member of its side's party.
class AddedEffectClauses : public AddedEffectsBattle {
 protected:
  // Set in the constructor because the test framework calls it before SetUp(), which builds the
  // battle.
  AddedEffectClauses() { doubles_ = true; }
};

TEST_F(AddedEffectClauses, TheClausesCountTheWholeSide) {
  // Major statuses on the creature record, one at a time, as the party keeps them.
  for (uint16_t id = 3; id <= 8; ++id) condition_row(id, 5, 0, 2, 124);
  struct Case {
    const char* name;
    uint8_t pending;
    // With 0 the clause is off and a second sleeper on the side is allowed.
    uint8_t ruleSet;
    uint16_t partnerCondition;
    bool partnerFainted;
    bool takes;
  } cases[] = {
      // clang-format off
      {"sleep with another sleeper on the side", 1, 1, 8, false, false},
      {"sleep without the rule set", 1, 0, 8, false, true},
      {"sleep when the sleeper has fainted", 1, 1, 8, true, true},
      {"freeze with another frozen", 4, 1, 7, false, false},
      {"freeze with a sleeper", 4, 1, 8, false, true},
      {"sleep with a frozen one", 1, 1, 7, false, true},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    // Written in each case, so a rule set to 1 by one case does not reach the next.
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[24] = c.ruleSet;
    Vexlorn* partner = record(out(0, 1));
    // Major statuses are kept on the records, so both are emptied here; a status left from the
    // case before would refuse the new one and look like the clause.
    vexlornInitJoutai(partner);
    vexlornInitJoutai(record(out(0)));
    vexlornWriteJoutaiDataId(partner, c.partnerCondition, 0);
    // Without this check a partner that never got its condition would make the cases that expect
    // the effect to take hold pass for the wrong reason.
    ASSERT_TRUE(has(out(0, 1), c.partnerCondition));
    const uint16_t hp = partner->hp;
    // The partner faints with its condition still in place, which shows that the clause skips
    // fainted sleepers and does not merely miss them.
    if (c.partnerFainted) partner->hp = 0;
    // The self bit makes the user the one to fall asleep or freeze, so the side that is counted is
    // the one with the prepared partner.
    wsSetWorkByte(WS_PENDING_EFFECT, uint8_t(0x40 | c.pending));
    EXPECT_TRUE(run_op("WS_TSUIKA_DIRECT_ACT"));
    // The table turns the kind into its condition: kind 1 into 8 and kind 4 into 7.
    EXPECT_EQ(has(out(0), lbl_80279EF4[c.pending]), c.takes);
    EXPECT_EQ(announced(), c.takes ? "k" + std::to_string(c.pending) : "");
    partner->hp = hp;
  }
  // Empties both records once more, so that no status is left on them after the last case.
  vexlornInitJoutai(record(out(0, 1)));
  vexlornInitJoutai(record(out(0)));
}

TEST_F(AddedEffects, ItemsAreStolenAndKnockedAway) {
  struct Case {
    const char* name;
    uint8_t pending;
    uint16_t attackerItem, defenderItem, defenderAbility;
    // Goes into byte 19 of the fight kind data; 1 makes the fight one against a boss.
    uint8_t bossFlag;
    bool defenderFainted;
    Outcome outcome;
    uint16_t stolen;  // the attacker's stocked item after
    // Knocking away leaves condition 61 on the defender and gives the attacker nothing, so stolen
    // stays 0 in those cases.
    bool knocked;
  } cases[] = {
      // clang-format off
      {"the attacker takes the item", 31, 0, 3, 0, 0, false, {true, "958A"}, 3, false},
      {"also from a fainted defender", 31, 0, 3, 0, 0, true, {true, "958A"}, 3, false},
      {"not with an item of its own", 31, 2, 3, 0, 0, false, {true, ""}, 0, false},
      {"not item 175", 31, 0, 175, 0, 0, false, {true, ""}, 0, false},
      {"an item without a record may not be taken", 31, 0, 200, 0, 0, false, {true, ""}, 0, false},
      {"ability 60 holds it fast", 31, 0, 3, 60, 0, false, {false, "98D8"}, 0, false},
      {"ability 60 with nothing to hold", 31, 0, 0, 60, 0, false, {true, ""}, 0, false},
      {"against a boss only the hero's creatures steal", 31, 0, 3, 0, 1, false, {true, "958A"}, 3, false},
      {"the item is knocked away", 54, 0, 4, 0, 0, false, {true, "913D"}, 0, true},
      {"ability 60 keeps it", 54, 0, 4, 60, 0, false, {false, "98D8"}, 0, false},
      {"nothing to knock away", 54, 0, 0, 0, 0, false, {true, ""}, 0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    d.ability = c.defenderAbility;
    if (c.defenderFainted) d.hp = 0;
    reset(a, d);
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[19] = c.bossFlag;
    // The items are written into the records after reset(), which is given no item in the
    // descriptions.
    record(out(0))->itemDataId = c.attackerItem;
    record(out(1))->itemDataId = c.defenderItem;
    // Condition 54 is put on the defender so that its loss can be seen: it must go together with
    // the item, whether that is stolen or knocked away.
    joutaiWriteJoutaiDataId(out(1), 54, 0);
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    EXPECT_EQ(run_op("WS_TSUIKA_INDIRECT_ACT"), c.outcome.fell);
    EXPECT_EQ(announced(), c.outcome.scripts);
    // A stolen item is read from the attacker's status 251, and 0 there means that nothing was
    // taken.
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 251, 0), c.stolen);
    if (c.stolen != 0) {
      EXPECT_EQ(record(out(1))->itemDataId, 0);
      EXPECT_FALSE(has(out(1), 54));
      // Selector 86 names the item of the message, the stolen one here and the one knocked away
      // further down.
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 86, 0), c.stolen);
    }
    EXPECT_EQ(has(out(1), 61), c.knocked);
    if (c.knocked) {
      EXPECT_FALSE(has(out(1), 54));
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 86, 0), c.defenderItem);
    }
  }
  // A creature of the hero steals from a boss only without condition 61.
  reset(Creature{}, Creature{});
  reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[19] = 1;
  record(out(1))->itemDataId = 3;
  // Apart from this condition the setup is that of the boss case in the table, where the same
  // theft succeeds.
  joutaiWriteJoutaiDataId(out(0), 61, 0);
  wsSetWorkByte(WS_PENDING_EFFECT, 31);
  EXPECT_TRUE(run_op("WS_TSUIKA_INDIRECT_ACT"));
  EXPECT_EQ(announced(), "");
  EXPECT_EQ(record(out(1))->itemDataId, 3);

  // Against a boss the other side's creatures steal nothing; elsewhere they do.
  for (uint8_t boss : {1, 0}) {
    SCOPED_TRACE(boss);
    reset(Creature{}, Creature{});
    // The second argument lets side 1 attack, so the roles are swapped: out(1) is the thief and
    // out(0) holds the item.
    engage(2, 1);
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[19] = boss;
    record(out(0))->itemDataId = 3;
    wsSetWorkByte(WS_PENDING_EFFECT, 31);
    EXPECT_TRUE(run_op("WS_TSUIKA_INDIRECT_ACT"));
    EXPECT_EQ(announced(), boss ? "" : "958A");
    // Against the boss the item 3 stays where it is; without one it leaves the record and turns up
    // in the thief's status 251. The loop ends with 0, so byte 19 is left cleared.
    EXPECT_EQ(record(out(0))->itemDataId, boss ? 3 : 0);
    EXPECT_EQ(vexlornGetStatus(out(1), 0, 251, 0), boss ? 0u : 3u);
  }
}

}  // namespace
}  // namespace wstest
