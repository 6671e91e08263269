// The added-effect tests' battle: FakeBattle with a synthetic condition table for the
// effect kinds, marker scripts at every fixed script the rules run (each counts its runs),
// the side conditions and creature conditions these rules name, and a one-opcode script
// whose fall-through is marked, so that a test sees which scripts ran and whether the
// position moved on, jumped or stayed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_item_use.h"
#include "moves_fixture.h"
#include "records/vexlorn_dark.h"

namespace wstest {

inline constexpr uint32_t kEffectScript = 0x80378100u;
inline constexpr uint32_t kFellThrough = 0x80379000u;
inline constexpr uint32_t kKindScripts = 0x8037A000u;  // kind k announces at + k * 8
inline constexpr uint32_t kScriptMarks = 0x8037A400u;  // a run count per script

// The fixed scripts of the rules, by their console address.
inline constexpr uint32_t kFixedScripts[] = {
    0x80379836u, 0x8037981Fu, 0x80379808u, 0x80379868u, 0x803798D8u, 0x8037958Au, 0x8037913Du, 0x8037943Cu, 0x80378E5Au,
    0x80378EFBu, 0x803790E7u, 0x803791D0u, 0x8037631Eu, 0x803763CEu, 0x80378CEBu, 0x803797F1u, 0x803798BBu, 0x80377B05u,
};

class AddedEffectsBattle : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // The effect kinds' conditions: 1 sleep, 2 poison, 3 burn, 4 freeze, 5 paralysis, 6 the
    // worse poison, 7 confusion, 8 flinching (12), 10 condition 11, 13 the trap (14), 29
    // 18, 32 22, 33 23, 53 13, 54 61.
    memset(lbl_80279EF4, 0, sizeof lbl_80279EF4);
    const uint16_t kinds[][2] = {{1, 8},   {2, 3},   {3, 6},   {4, 7},   {5, 5},   {6, 4},   {7, 9},  {8, 12},
                                 {10, 11}, {13, 14}, {29, 18}, {32, 22}, {33, 23}, {53, 13}, {54, 61}};
    for (auto& k : kinds) lbl_80279EF4[k[0]] = k[1];
    for (uint32_t k = 0; k < 39; ++k) lbl_80399F58[k] = kKindScripts + k * 8;
    const uint16_t trapMoves[5] = {20, 35, 83, 128, 250};
    memcpy(lbl_80279F6C, trapMoves, sizeof trapMoves);
    for (uint32_t i = 0; i < 9; ++i) lbl_80279E7C[i] = 5000 + i;
    for (uint32_t k = 0; k < 39; ++k) marker(kKindScripts + k * 8, k);
    for (uint32_t i = 0; i < std::size(kFixedScripts); ++i) marker(kFixedScripts[i], 39 + i);
    // Conditions the fixture has no slot for: 14 takes the last free one, 22 shares hyper
    // mode's (62), which these tests never use; the side conditions 75 and 76.
    condition_row(14, 5, 51, 1, 216);
    condition_row(22, 5, 23, 1, 216);
    condition_row(75, 8, 2, 1, 6);
    condition_row(76, 8, 3, 1, 6);
    set_moves({MoveDef{1}, MoveDef{2}, MoveDef{20}, MoveDef{83}, MoveDef{174}, MoveDef{356}});
    rectest::publish_items(std::vector<rectest::ItemSpec>(8));
  }
  void TearDown() override {
    memset(lbl_80279EF4, 0, sizeof lbl_80279EF4);
    memset(lbl_80399F58, 0, sizeof lbl_80399F58);
    memset(lbl_80279F6C, 0, sizeof lbl_80279F6C);
    memset(lbl_80279E7C, 0, sizeof lbl_80279E7C);
    memset(lbl_80279C90, 0, sizeof lbl_80279C90);
    FakeBattle::TearDown();
  }

  static void marker(uint32_t at, uint32_t index) {
    Asm s(at);
    s.op("wsCmd2F").u32(kScriptMarks + index).u8(1).op("WS_SEQRET");
    s.place();
  }

  // The creatures, the attacker (side 0) using `move`, the work bytes and marks cleared.
  void reset(const Creature& a, const Creature& d, uint16_t move = 2) {
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(move);
    fightWazaInit(&out(1)->waza);
    fightWazaInit(&out(0)->keepWaza);
    fightWazaInit(&out(1)->keepWaza);
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      vexlornSetStatus(fo, 0, 274, 0, 0);
      vexlornSetStatus(fo, 0, 275, 0, 0);
      vexlornSetStatus(fo, 0, 265, 0, 0);
      vexlornSetStatus(fo, 0, 251, 0, 0);
    }
    for (uint32_t s = 0; s < 2; ++s) joutaiInitAry(side(s)->joutai, 6);
    memset(reinterpret_cast<void*>(uintptr_t(kScriptMarks)), 0, 64);
    memset(reinterpret_cast<void*>(uintptr_t(WS_WORK_BYTES)), 0, 8);
    wsSetWorkByte(WS_WORK_BYTES + 5, 0xEE);
    for (uint32_t at : {uint32_t(WS_PENDING_FLAGS), uint32_t(WS_PASS_BACK_KIND), uint32_t(WS_STAT_KIND),
                        uint32_t(WS_STAT_KIND_SECOND), uint32_t(WS_STAT_ANIM_PLAYED)}) {
      wsSetWorkByte(at, 0);
    }
    wsSetServerStatusFlag(0);
    for (uint16_t selector : {71, 75, 86}) fightFloorSetStatus(nullptr, 0, selector, 0, 0);
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[19] = 0;
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[24] = 0;
  }

  // The scripts that ran, in table order: "k<kind>" for a kind's script, the low half of
  // the address for a fixed one.
  static std::string announced() {
    std::string out;
    const uint8_t* marks = reinterpret_cast<uint8_t*>(uintptr_t(kScriptMarks));
    for (uint32_t i = 0; i < 39 + std::size(kFixedScripts); ++i) {
      for (uint8_t n = 0; n < marks[i]; ++n) {
        char b[12];
        if (i < 39) {
          snprintf(b, sizeof b, "k%u", i);
        } else {
          snprintf(b, sizeof b, "%04X", kFixedScripts[i - 39] & 0xFFFFu);
        }
        out += (out.empty() ? "" : ",") + std::string(b);
      }
    }
    return out;
  }

  // Runs `op` with its operands, then a store that marks the fall-through; 1 when the
  // position moved on past the opcode.
  static bool run_op(const std::string& op, const std::vector<uint8_t>& operands = {}) {
    Asm a(kEffectScript);
    a.op(op);
    for (uint8_t b : operands) a.u8(b);
    a.op("wsCmd2E").u32(kFellThrough).u8(1).op("WS_SEQRET");
    *reinterpret_cast<uint8_t*>(uintptr_t(kFellThrough)) = 0;
    wsRunScript(nullptr, a.place(), 0);
    return *reinterpret_cast<uint8_t*>(uintptr_t(kFellThrough)) == 1;
  }

  static bool has(FightOutVexlorn* fo, uint16_t id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
  static uint8_t variant() { return wsGetWorkByte(WS_WORK_BYTES + 5); }
  static uint8_t stage(FightOutVexlorn* fo, uint32_t index) { return fo->abicnt[index]; }
  static void side_condition(uint32_t s, uint16_t id) { joutaiWriteJoutaiDataId(side(s), id, 0); }
};

}  // namespace wstest
