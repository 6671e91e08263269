// The move animation player on FakeBattle with its presentation staged: every animation
// code's sequence or move animation, the codes that still play with effect animations off,
// the stat-change sequences, the weather form change, the waited sequence, creatures
// without a model, and opcodes 0x45 and 0x46 with their address operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_added_effects.h"
#include "moves/move_scripts.h"
#include "moves/ws_animation.h"
#include "moves/ws_damage_apply.h"
#include "moves_fixture.h"

extern "C" void __real_wsPlayStatChangeAnimation(u8 code);

namespace wstest {
namespace ws_animation_test {
namespace {

constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;
constexpr int32_t kWindow17 = 0x1117;
constexpr int32_t kWindow18 = 0x1118;

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class Animation : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2}, MoveDef{168}, MoveDef{343}});
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(2);
    // Models of the two creatures and a spare one for the form change.
    models_ = static_cast<uint8_t*>(pc_lowmem_alloc(3 * 16));
    for (uint32_t i = 0; i < 3; ++i) recorder().names[models_ + i * 16] = kModelNames[i];
    give_model(out(0), 0);
    give_model(out(1), 1);
    recorder().names[out(0)] = "A";
    recorder().names[out(1)] = "D";
    recorder().loads = true;
    recorder().stage = true;
    // The window values of the attacker's and the defender's target-data rows.
    for (auto [row, value] : {std::pair<u16, int32_t>{17, kWindow17}, {18, kWindow18}}) {
      uint8_t* r = static_cast<uint8_t*>(fightTargetDataBiosGetPtr(row));
      for (int i = 0; i < 4; ++i) r[4 + i] = uint8_t(uint32_t(value) >> (24 - 8 * i));
    }
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    // The script that stands in for an animation while they are off marks its run.
    Asm(WS_NO_ANIMATION_SCRIPT).op("wsCmd2F").u32(kVars).u8(1).op("WS_SEQRET").place();
  }
  void TearDown() override {
    recorder().stage = false;
    FakeBattle::TearDown();
  }
  void give_model(FightOutVexlorn* fo, int model) {
    vexlornSetStatus(fo, 0, 238, 0, model < 0 ? 0 : kxtest::addr32(models_ + model * 16));
  }
  void* model(int i) const { return models_ + i * 16; }
  static uint8_t var(uint32_t i) { return *reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
  // Plays `code` for the defender and answers the staged lines.
  static Lines play(uint8_t code, uint8_t target = 18) {
    recorder().sequences.clear();
    wsPlayAnimation(target, code);
    return recorder().sequences;
  }

  static constexpr const char* kModelNames[3] = {"a", "d", "new"};
  uint8_t* models_ = nullptr;
};

// A stand-alone sequence on the defender's model "d", with its window or without.
Lines sequence(uint32_t id, bool window = true) {
  Lines l = {"load d " + std::to_string(id) + ".4.0", "start d " + std::to_string(id) + ".4"};
  if (window) l.push_back("window D");
  return l;
}
// A move's own animation part played from a creature with a row's window value.
Lines move(const std::string& who, uint32_t id, uint32_t part, int32_t window) {
  const std::string m = std::to_string(id) + "." + std::to_string(part);
  return {"move load " + who + " " + m + ".0",
          "move play " + who + " " + m + " wait 0 window " + std::to_string(window)};
}

TEST_F(Animation, EachCodePlaysItsSequenceOrMoveAnimation) {
  struct Case {
    uint8_t code;
    Lines expected;
  };
  const Case cases[] = {
      {7, sequence(57)},
      {9, sequence(134)},
      {10, move("D", 240, 1, kWindow17)},
      {11, move("D", 241, 1, kWindow17)},
      {12, move("D", 201, 2, kWindow17)},
      {13, move("D", 258, 2, kWindow17)},
      {14, sequence(56)},
      {18, move("D", 248, 2, kWindow18)},
      {20, move("D", 117, 3, kWindow17)},
      {21, sequence(59)},
      {22, move("D", 273, 3, kWindow17)},
      {23, sequence(87)},
      {24, sequence(88)},
      {25, move("D", 1, 2, kWindow18)},
      {26, sequence(45)},
      {27, sequence(50)},
      {28, move("D", 54, 3, kWindow17)},
      {29, move("D", 116, 3, kWindow17)},
      {31, sequence(157, false)},
      {32, move("D", 240, 1, kWindow17)},
      {33, move("D", 241, 1, kWindow17)},
      {34, move("D", 201, 1, kWindow17)},
      {35, sequence(163)},
      {36, sequence(216)},
      {2, {"substitute 164 D D 0"}},
      {3, {}},
      {37, {}},
      {255, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joined(play(c.code)), joined(c.expected)) << "code " << int(c.code);
  }
  EXPECT_EQ(var(0), 0) << "animations are on";
}

TEST_F(Animation, CodesThatReadTheCreatureOrTheField) {
  // 6: the move kept in the creature's condition 14 (given the slot of condition 52 here).
  memcpy(lbl_8035BBA8 + 14 * 20, lbl_8035BBA8 + 52 * 20, 20);
  joutaiWriteJoutaiDataId(out(1), 14, 0);
  fightOutVexlornSetVexlornJoutai0C(out(1), 14, 343);
  EXPECT_EQ(joined(play(6)), joined(move("D", 343, 2, kWindow18)));
  // 16: only while the creature uses move 343 or 168.
  for (uint16_t m : {uint16_t(343), uint16_t(168), uint16_t(2)}) {
    fightWazaCreate(move_record(out(1)), 0, m, 0, 0);
    EXPECT_EQ(joined(play(16)), joined(m == 2 ? Lines{} : move("D", m, 3, kWindow17))) << m;
  }
  // 19: always on the defending creature, whoever is named.
  EXPECT_EQ(joined(play(19, 17)), joined(move("D", 353, 2, kWindow18)));
  // 17: move 289 from the named creature (waited) and from the attacker.
  EXPECT_EQ(joined(play(17)), joined({"move load D 289.1.0", "move load A 289.2.0",
                                      "move play D 289.1 wait 1 window " + std::to_string(kWindow17),
                                      "move play A 289.2 wait 0 window " + std::to_string(kWindow18)}));
  // 30: the weather's sequence, without window; the weather is read without the abilities
  // that cancel it.
  struct Weather {
    uint16_t condition;  // 0 none
    uint32_t id;
  } weathers[] = {{0, 157}, {79, 127}, {80, 128}, {81, 126}, {82, 125}};
  for (const Weather& w : weathers) {
    for (uint16_t c = 78; c <= 85; ++c) joutaiInitJoutaiDataId(&lbl_8046DD90, c);
    if (w.condition != 0) weather(w.condition);
    out(0)->tokusei = 13;  // cancels the weather for the checked reading only
    EXPECT_EQ(joined(play(30)), joined(sequence(w.id, false))) << w.condition;
  }
}

TEST_F(Animation, WithAnimationsOffOnlyTheAlwaysShownCodesPlay) {
  EXPECT_EQ(fightSeqGetEffectAminFlag(), 1);
  fightSeqSetEffectAminFlag(0);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x80, 0x80u);
  EXPECT_EQ(fightSeqGetEffectAminFlag(), 0);

  wsSetWorkByte(WS_PENDING_EFFECT, 27);
  EXPECT_EQ(joined(play(1)), joined(sequence(60)));
  EXPECT_EQ(joined(play(26)), joined(sequence(45)));
  EXPECT_EQ(joined(play(2)), "substitute 164 D D 0\n");
  EXPECT_EQ(play(17).size(), 4u);
  EXPECT_EQ(var(0), 0);
  EXPECT_EQ(joined(play(7)), "");
  EXPECT_EQ(var(0), 1) << "the fixed script ran in place of the sequence";
  *reinterpret_cast<uint8_t*>(uintptr_t(kVars)) = 0;
  EXPECT_EQ(joined(play(0)), "");
  EXPECT_EQ(var(0), 1) << "also in place of the form change";

  fightSeqSetEffectAminFlag(1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x80, 0u);
}

TEST_F(Animation, TheStatChangeSequence) {
  EXPECT_EQ(_wsPlayAnimationSelectId(15, 1), 38u);
  EXPECT_EQ(_wsPlayAnimationSelectId(22, 4), 39u);
  EXPECT_EQ(_wsPlayAnimationSelectId(39, 7), 40u);
  EXPECT_EQ(_wsPlayAnimationSelectId(46, 5), 41u);
  EXPECT_EQ(_wsPlayAnimationSelectId(15, 3), 42u);
  EXPECT_EQ(_wsPlayAnimationSelectId(46, 3), 43u);
  EXPECT_EQ(_wsPlayAnimationSelectId(39, 6), 44u);
  EXPECT_EQ(_wsPlayAnimationSelectId(22, 6), 60u);
  EXPECT_EQ(_wsPlayAnimationSelectId(22, 0), 22u);
  EXPECT_EQ(_wsPlayAnimationSelectId(39, 8), 39u);

  // Code 1: the pending added effect 15 to 28 names the sequence whatever the stat bytes
  // hold; otherwise the change code's stat kind and the message kind's base do.
  struct Case {
    uint8_t pending;
    uint8_t change;  // 0x8038FF76
    uint8_t message;  // 0x8038FFFC: base + kind - 1
    uint32_t id;
  } cases[] = {
      {27, 0x11, 15, 60}, {15, 0xA6, 51, 38}, {21, 0, 0, 40},    {28, 0, 0, 41},     {0, 0x12, 16, 40},
      {0, 0xA3, 48, 43},  {0, 0x96, 27, 60},  {0, 0x26, 44, 44}, {29, 0x91, 22, 39}, {0, 0x10, 15, 16},
  };
  for (const Case& c : cases) {
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    wsSetWorkByte(WS_STAT_CODE, c.change);
    wsSetWorkByte(WS_STAT_KIND, c.message);
    EXPECT_EQ(joined(play(1)), joined(sequence(c.id))) << int(c.pending) << " " << int(c.change);
  }

  // The stat-change opcode's sequences, for the creature its byte 1 names.
  Asm(kScript).op("wsCmd48").u8(18).u8(1).u8(0).place();
  lbl_8047B610 = kScript;
  struct Change {
    uint8_t code;
    uint32_t id;  // 0 none
  } changes[] = {{15, 38}, {45, 40}, {17, 42}, {56, 44}, {49, 39}, {52, 41}, {48, 43}, {58, 60}, {14, 0}, {59, 0}};
  for (const Change& c : changes) {
    recorder().sequences.clear();
    __real_wsPlayStatChangeAnimation(c.code);
    EXPECT_EQ(joined(recorder().sequences), joined(c.id != 0 ? sequence(c.id) : Lines{})) << int(c.code);
  }
}

TEST_F(Animation, ACreatureWithoutAModelPlaysNoSequenceAndOpensNoWindow) {
  give_model(out(1), -1);
  for (uint8_t code : {uint8_t(7), uint8_t(26), uint8_t(30), uint8_t(1), uint8_t(0)}) {
    EXPECT_EQ(joined(play(code)), "") << int(code);
  }
  // A sequence that does not load does not start either.
  give_model(out(1), 1);
  recorder().loads = false;
  EXPECT_EQ(joined(play(7)), "load d 57.4.0\n");
}

TEST_F(Animation, TheWeatherFormChangeSwapsTheModelAfterItsSequence) {
  weather(80);
  recorder().playing = 2;
  EXPECT_EQ(joined(play(0)), joined({"create D 2", "load d 129.4.0", "load new 133.4.0", "window D", "start d 129.4",
                                     "stop d 129.4", "replace d by new", "grid update", "start new 133.4", "free d"}));
  EXPECT_EQ(recorder().playing, 0u) << "it waited while the change played";
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 238, 0), kxtest::addr32(model(2)));

  // Without a new model (a species without one) the creature keeps its own.
  give_model(out(1), 1);
  recorder().names.erase(model(2));
  for (uint16_t c = 78; c <= 85; ++c) joutaiInitJoutaiDataId(&lbl_8046DD90, c);
  EXPECT_EQ(joined(play(0)), joined({"create D 0", "load d 129.4.0", "window D", "start d 129.4", "stop d 129.4"}));
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 238, 0), kxtest::addr32(model(1)));
}

TEST_F(Animation, AWaitedSequenceStopsAndClosesItsWindow) {
  recorder().playing = 3;
  fn_802221EC(57, out(1), 1, 1);
  EXPECT_EQ(recorder().playing, 0u);
  EXPECT_EQ(joined(recorder().sequences),
            joined({"load d 57.4.0", "start d 57.4", "window D", "stop d 57.4", "close window D"}));
  recorder().sequences.clear();
  recorder().playing = 3;
  fn_802221EC(57, out(1), 0, 0);
  EXPECT_EQ(recorder().playing, 3u) << "no wait";
  EXPECT_EQ(joined(recorder().sequences), joined({"load d 57.4.0", "start d 57.4"}));
  recorder().playing = 0;
}

TEST_F(Animation, TheOpcodesReadTheirCodeAndCheckTheirAddresses) {
  const uint32_t code = kVars + 8;
  *reinterpret_cast<uint8_t*>(uintptr_t(code)) = 9;
  recorder().names.erase(model(2));  // no new model for the form change
  const uint32_t outside = 0x7FFFFFF0u;
  struct Case {
    const char* name;
    bool indirect;
    uint32_t codeAddress;  // 0x46 only
    uint32_t unused;
    Lines expected;
    bool continues;
  } cases[] = {
      {"0x45 plays its code", false, 0, 0, sequence(57), true},
      {"0x45 reads the unused value", false, 0, kVars + 4, sequence(57), true},
      {"0x45 with a bad unused address ends the run", false, 0, outside, {}, false},
      {"0x46 reads its code", true, code, 0, sequence(134), true},
      {"0x46 without an address plays code 0",
       true,
       0,
       0,
       {"create D 0", "load d 129.4.0", "window D", "start d 129.4", "stop d 129.4"},
       true},
      {"0x46 with a bad code address ends the run", true, outside, 0, {}, false},
      {"0x46 with a bad unused address ends the run", true, code, outside, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Asm a(kScript);
    if (c.indirect) {
      a.op("wsCmd46").u8(18).u32(c.codeAddress).u32(c.unused);
    } else {
      a.op("wsCmd45").u8(18).u8(7).u32(c.unused);
    }
    a.op("wsCmd2F").u32(kVars + 1).u8(1).op("WS_SEQRET");
    *reinterpret_cast<uint8_t*>(uintptr_t(kVars + 1)) = 0;
    recorder().sequences.clear();
    wsRunScript(nullptr, a.place(), 0);
    EXPECT_EQ(joined(recorder().sequences), joined(c.expected));
    EXPECT_EQ(var(1), c.continues ? 1 : 0);
  }
}

}  // namespace
}  // namespace ws_animation_test
}  // namespace wstest
