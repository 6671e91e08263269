// Abilities after a move and at the turn end: the defender's contact abilities with their
// exact draws, the type change, the curing abilities, passing a condition back and the
// end-of-turn abilities.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_ability_steps.h"
#include "moves_fixture.h"

namespace wstest {
namespace fight_ability_steps_test {
namespace {

// Runs the ability steps directly on a battle of two creatures and compares what they announce,
// draw and write. Nine script addresses are overlaid with short scripts that each mark a byte from
// kMarks on, and announced() turns those bytes back into names. A case describes its creatures,
// reset() builds the battle, the case's setup alters it, arm() restores the expected script and
// the step runs. That order matters: reset() rewrites the contact bit, the damage taken, the flags
// and the marks, so a change made before it is lost.
constexpr uint32_t kMarks = 0x80378E00u;
// One index ties together a script address, its name in kNames and its mark byte: index 2 is
// 0x80379907, "rough" and 0x80378E02. A script added here needs its name at the same place there.
constexpr uint32_t kScripts[] = {0x8037992Fu, 0x803798F3u, 0x80379907u, 0x80379932u, 0x8037994Au,
                                 0x80379945u, 0x803796B5u, 0x8037967Eu, 0x8037969Fu};
const char* const kNames[] = {"inflict", "type", "rough", "attract", "cure", "pass back", "speed", "rain", "shed"};

// Names come out in the order of the arrays, not in the order the scripts ran, and an empty string
// means that no mark was set.
std::string announced() {
  std::string out;
  const uint8_t* marks = reinterpret_cast<uint8_t*>(uintptr_t(kMarks));
  for (size_t i = 0; i < std::size(kScripts); ++i) {
    for (uint8_t n = 0; n < marks[i]; ++n) out += std::string(out.empty() ? "" : ",") + kNames[i];
  }
  return out;
}

class AbilitySteps : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    for (size_t i = 0; i < std::size(kScripts); ++i) {
      // A later script can cut into an earlier one: "attract" at 0x80379932 starts three bytes
      // after "inflict" at 0x8037992F, while the operands alone take five.
      Asm(kScripts[i]).op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1).op("WS_SEQRET").place();
    }
  }
  // Announcing scripts lie closer together than a marker script is long: the one a case
  // expects is placed again last, whole.
  static void arm(const std::string& name) {
    for (size_t i = 0; i < std::size(kScripts); ++i) {
      // An empty name, as cases that expect silence pass, matches nothing and leaves the scripts
      // as they lie.
      if (name == kNames[i]) Asm(kScripts[i]).op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1).op("WS_SEQRET").place();
    }
  }
  // Builds the state in which a contact ability may act: a contact move, 30 damage taken in status
  // 284 and no self-hit in status 263. Cases then take one of these away.
  void reset(const Creature& a, const Creature& d, bool contact = true) {
    set_moves({MoveDef{2, 80, 3}});
    wazaDataBiosSetDageki(wazaDataBiosGetPtr(2), contact ? 1 : 0);
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(2);
    // Type 3 is what ability 16 copies. The damage field is cleared because abilities 24 and 44
    // report through it, and a leftover would pass for their result.
    out(0)->waza.zokusei = 3;
    out(0)->waza.damage = 0;
    vexlornSetStatus(out(1), 0, 284, 0, 30);
    vexlornSetStatus(out(0), 0, 263, 0, 0);
    // Sixteen bytes cover the nine marks; one left standing would count as an announcement of the
    // next case.
    memset(reinterpret_cast<void*>(uintptr_t(kMarks)), 0, 16);
    wsSetServerStatusFlag(0);
    wsSetWorkByte(WS_PENDING_EFFECT, 0);
  }
};

TEST_F(AbilitySteps, TheDefendersAbilityAfterTheMove) {
  struct Case {
    const char* name;
    uint16_t ability;
    std::function<void(Creature& a, Creature& d)> creatures;
    std::function<void()> setup;
    // Draws 0, 3 and 6 divide by three without remainder and take effect, while 4 leaves 1 and
    // does not. The first draw of ability 27 passes at 20 and fails at 21. An empty list means
    // that the step must not draw.
    std::vector<uint32_t> draws;
    // 0xFF is not a result of the step; it sends the case to the branch that works out the answer
    // from the sexes.
    uint8_t result;
    std::string scripts;
    // Bit 0x40 turns the effect on the attacker and the low bits hold its kind, so 0x45 is kind 5
    // on the attacker.
    uint8_t pending;
  } cases[] = {
      {"ability 9 on a one-in-three draw", 9, [](Creature&, Creature&) {}, [] {}, {3}, 1, "inflict", 0x45},
      {"ability 9 off the draw", 9, [](Creature&, Creature&) {}, [] {}, {4}, 0, "", 0},
      {"no contact: no draw",
       9,
       [](Creature&, Creature&) {},
       [] { wazaDataBiosSetDageki(wazaDataBiosGetPtr(2), 0); },
       {},
       0,
       "",
       0},
      {"no damage taken: no draw",
       9,
       [](Creature&, Creature&) {},
       [] { vexlornSetStatus(out(1), 0, 284, 0, 0); },
       {},
       0,
       "",
       0},
      {"the attacker hit itself: no draw",
       38,
       [](Creature&, Creature&) {},
       [] { vexlornSetStatus(out(0), 0, 263, 0, 1); },
       {},
       0,
       "",
       0},
      {"ability 38", 38, [](Creature&, Creature&) {}, [] {}, {0}, 1, "inflict", 0x42},
      {"ability 49", 49, [](Creature&, Creature&) {}, [] {}, {6}, 1, "inflict", 0x43},
      {"ability 27 draws twice", 27, [](Creature&, Creature&) {}, [] {}, {20, 2}, 1, "inflict", 0x45},
      {"ability 27 off its first draw", 27, [](Creature&, Creature&) {}, [] {}, {21}, 0, "", 0},
      {"ability 24 hurts the attacker by a sixteenth", 24, [](Creature&, Creature&) {}, [] {}, {}, 1, "rough", 0},
      {"ability 16 takes the move's type", 16, [](Creature&, Creature&) {}, [] {}, {}, 1, "type", 0},
      {"ability 16 already of that type", 16, [](Creature&, Creature& d) { d.types[1] = 3; }, [] {}, {}, 0, "", 0},
      {"ability 56 draws before its other tests",
       56,
       [](Creature& a, Creature&) { a.ability = 12; },
       [] {},
       {0},
       0,
       "",
       0},
      {"ability 56 between the sexes",
       56,
       [](Creature&, Creature&) {},
       [] {
         // The two values are set apart so that the sexes can differ where the species allow it.
         record(out(0))->rnd = 0;
         record(out(1))->rnd = 0xFFFF;
       },
       {3},
       0xFF,
       "attract",
       0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    d.ability = c.ability;
    c.creatures(a, d);
    reset(a, d);
    c.setup();
    arm(c.scripts);
    // The draws are armed right before the call, so that building the battle cannot use them up.
    ScriptedRand::arm(c.draws);
    const uint8_t result = _wsTokuseiAfterDamage(out(0), out(1));
    ScriptedRand::disarm();
    if (c.result != 0xFF) {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(announced(), c.scripts);
      EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), c.pending);
      // Flag 0x2000 marks the pending effect as caused by an ability, so it has to be up exactly
      // when an effect is pending.
      EXPECT_EQ((wsGetServerStatusFlag() & 0x2000u) != 0, c.pending != 0);
    } else {
      // Whether the sexes differ depends on the species data: the answer must match it.
      const uint32_t sa = fightOutVexlornGetSex(out(0)), sd = fightOutVexlornGetSex(out(1));
      // Sex 2 never counts as different: 0 against 1 attracts, 0 against 2 does not.
      const bool differ = sa != sd && sa != 2 && sd != 2;
      EXPECT_EQ(result, differ ? 1 : 0);
      EXPECT_EQ(joutaiIsJoutaiDataId(out(0), 10) != 0, differ);
      EXPECT_EQ(announced(), differ ? "attract" : "");
    }
    // 200 / 16 is 12 with the fraction cut off.
    if (c.ability == 24) EXPECT_EQ(int32_t(out(0)->waza.damage), 200 / 16);
    // Both type slots must become 3. The refused case holds 3 in its second slot alone, which is
    // enough to stop the change.
    if (c.ability == 16 && c.result == 1) {
      EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(1), 0), 3);
      EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(1), 1), 3);
    }
  }
}

TEST_F(AbilitySteps, CuringAbilitiesAndPassingBack) {
  struct Cure {
    uint16_t ability;
    std::vector<uint16_t> conditions;
    std::string scripts;
    // 0 means that the case expects no cure, so no condition is looked up.
    uint16_t gone;
  } cures[] = {
      {12, {10}, "cure", 10}, {20, {9}, "cure", 9}, {12, {9}, "", 0}, {20, {}, "", 0}, {7, {6}, "", 0},
  };
  for (const Cure& c : cures) {
    SCOPED_TRACE(testing::Message() << "ability " << c.ability);
    Creature a;
    a.ability = c.ability;
    a.conditions = c.conditions;
    reset(a, Creature{});
    arm(c.scripts);
    // The step answers 1 whether or not it cured anything; the marks and the condition tell the
    // two apart.
    EXPECT_EQ(_fightTokuseiCureJoutaiSub(out(0)), 1u);
    EXPECT_EQ(announced(), c.scripts);
    if (c.gone != 0) EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), c.gone));
  }

  struct Pass {
    const char* name;
    bool defender;
    uint8_t kind;
    bool pending;
    uint8_t effect;
  } passes[] = {
      {"the defender passes kind 6 back as 2", true, 6, true, 0x42},
      {"the defender passes kind 3 back", true, 3, true, 0x43},
      {"the attacker passes kind 5 onto the defender", false, 5, true, 5},
      {"nothing pending", true, 5, false, 0},
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.name);
    Creature a, d;
    (p.defender ? d : a).ability = 28;
    reset(a, d);
    wsSetWorkByte(WS_PASS_BACK_KIND, p.kind);
    // The kind byte counts only while flag 0x4000 is up. The last case writes kind 5 without the
    // flag and must see nothing happen.
    if (p.pending) wsSetServerStatusFlag(0x4000u);
    arm("pass back");
    // Both steps run in each case, whichever side has ability 28, and the results are read after
    // the second.
    fn_8022D2CC(out(0), out(1));
    _wsCheckSynchronizeAttacker(out(0), nullptr);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), p.effect);
    EXPECT_EQ(announced(), p.pending ? "pass back" : "");
    // The whole flag word is compared: 0x4000 must be used up and 0x2000 raised in its place.
    EXPECT_EQ(wsGetServerStatusFlag(), p.pending ? 0x2000u : 0u);
    if (p.pending) {
      // Kind 6 is turned into 2 in this byte too, not just in the pending effect.
      EXPECT_EQ(wsGetWorkByte(WS_PASS_BACK_KIND), p.kind == 6 ? 2 : p.kind);
      // Selector 75 names the creature whose ability passed the condition back.
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(p.defender ? out(1) : out(0)));
    }
  }
}

TEST_F(AbilitySteps, TheTurnEnd) {
  struct Case {
    const char* name;
    uint16_t ability;
    std::function<void(Creature&)> creature;
    std::function<void()> setup;
    std::vector<uint32_t> draws;
    std::string scripts;
    std::function<void()> check;
  } cases[] = {
      {"ability 3 raises speed",
       3,
       [](Creature&) {},
       [] { vexlornSetStatus(out(0), 0, 237, 0, 1); },
       {},
       "speed",
       [] {
         // Speed is stage 4 and starts at 6, so one raise gives 7.
         EXPECT_EQ(out(0)->abicnt[4], 7);
         EXPECT_EQ(wsGetWorkByte(0x8038FFFCu), 17);
       }},
      {"ability 3 on its turn-count 2",
       3,
       [](Creature&) {},
       [] { vexlornSetStatus(out(0), 0, 237, 0, 2); },
       {},
       "",
       [] { EXPECT_EQ(out(0)->abicnt[4], 6); }},
      {"ability 3 at stage 12",
       3,
       [](Creature& c) { c.stages[4] = 12; },
       [] {},
       {},
       "",
       [] { EXPECT_EQ(out(0)->abicnt[4], 12); }},
      {"ability 44 in weather 2",
       44,
       [](Creature& c) { c.hp = 100; },
       [] { weather(80); },
       {},
       "rain",
       [] {
         // Negative damage is healing, here the sixteenth of 200 again. The creature starts at 100
         // so that there is something to heal.
         EXPECT_EQ(int32_t(out(0)->waza.damage), -12);
         // The weather outlives reset(), and the next case needs a field without it.
         joutaiInitJoutaiDataId(&lbl_8046DD90, 80);
       }},
      {"ability 44 without weather", 44, [](Creature& c) { c.hp = 100; }, [] {}, {}, "", [] {}},
      {"ability 54 flips the loafing flag",
       54,
       [](Creature&) {},
       [] { vexlornSetStatus(out(0), 0, 249, 0, 0); },
       {},
       "",
       [] { EXPECT_EQ(vexlornGetStatus(out(0), 0, 249, 0), 1u); }},
      {"ability 61 sheds on a one-in-three draw",
       61,
       [](Creature& c) {
         // Condition 6 alone is enough to make the ability draw, as the next case shows; 23 has to
         // go along with it.
         c.conditions = {6, 23};
       },
       [] {},
       {3},
       "shed",
       [] { EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 23)); }},
      {"ability 61 off the draw", 61, [](Creature& c) { c.conditions = {6}; }, [] {}, {1}, "", [] {}},
      {"ability 61 with nothing to shed draws nothing", 61, [](Creature&) {}, [] {}, {}, "", [] {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    a.ability = c.ability;
    c.creature(a);
    reset(a, Creature{});
    c.setup();
    arm(c.scripts);
    ScriptedRand::arm(c.draws);
    fn_8022DF08(out(0));
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.scripts);
    // Selector 54 must name the creature whose turn end was handled, also when its ability did
    // nothing.
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(0)));
    c.check();
  }
  // Out of the fight: nothing, not even the attacking creature.
  Creature gone;
  gone.hp = 0;
  // Ability 54 would flip status 249 from 0 to 1 without a draw, so the 0 read at the end proves
  // that the step stopped early.
  gone.ability = 54;
  reset(gone, Creature{});
  vexlornSetStatus(out(0), 0, 249, 0, 0);
  fn_8022DF08(out(0));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(0)));  // engage set it
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 249, 0), 0u);
}

}  // namespace
}  // namespace fight_ability_steps_test
}  // namespace wstest
