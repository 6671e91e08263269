// The move animation player: animation codes of stat changes, statuses, weather and form
// changes, each either a move-effect sequence started on a creature's model or a move's
// own animation played from the creature; the stat-change sequences; and the switch that
// turns move effect animations off (most codes then run a fixed script instead).
#include "moves/ws_animation.h"

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "moves/fight_added_effects.h"
#include "moves/move_scripts.h"
#include "moves/ws_damage_apply.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "ws_rules_internal.h"

namespace {

constexpr u32 kAnimationsOffBit = 0x80;
constexpr u32 kStandAlonePart = 4;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
void* owner_of(FightOutVexlorn* fo) { return fo != nullptr ? kx_ptr<void>(vexlornGetStatus(fo, 0, 238, 0)) : nullptr; }
bool animations_off() { return (wsGetServerStatusFlag() & kAnimationsOffBit) != 0; }

// Starts the stand-alone sequence on the creature's model when it loads; with `window`
// the creature's status window opens beside it.
void play_sequence(FightOutVexlorn* fo, u32 id, bool window) { fn_802221EC(id, fo, 0, window ? 1 : 0); }

// The window value of a target-data row: 17 the attacking creature's, 18 the defending's.
s32 window_of_row(u16 row) { return fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(row)); }

// A move's own animation part, loaded and played from the creature.
void play_move(FightOutVexlorn* fo, u16 move, u32 part, u16 row, u32 wait = 0) {
  if (fo == nullptr) return;
  fightOutVexlornLoadWazaEffect(fo, move, part, 0);
  fightOutVexlornWazaEffect(fo, move, part, wait, window_of_row(row));
}

// The stat-change sequence of a pending added effect 15 to 28, 0 for any other.
u32 sequence_of_effect(u8 effect) {
  static const u8 kIds[14] = {38, 40, 42, 38, 40, 44, 40, 39, 41, 43, 39, 41, 60, 41};
  return effect >= 15 && effect <= 28 ? kIds[effect - 15] : 0;
}

// The stat-change sequence of a stat-change message code 15 to 58, 0 outside the table.
u32 sequence_of_change(u8 code) {
  switch (code) {
    case 15:
    case 18:
    case 39:
    case 42: return 38;
    case 16:
    case 19:
    case 21:
    case 40:
    case 43:
    case 45: return 40;
    case 17:
    case 41: return 42;
    case 20:
    case 44:
    case 55:
    case 56: return 44;
    case 22:
    case 25:
    case 46:
    case 49: return 39;
    case 23:
    case 26:
    case 28:
    case 47:
    case 50:
    case 52: return 41;
    case 24:
    case 48: return 43;
    case 27:
    case 51:
    case 57:
    case 58: return 60;
    default: return 0;
  }
}

// The weather form change: the model of the creature's form in the present weather
// replaces its model after the change sequence has played on the old one.
void change_form(FightOutVexlorn* fo) {
  void* present = owner_of(fo);
  // Without a model there is nothing to change, and a new model could not take a place
  // in the battle grid.
  if (present == nullptr) return;
  const u32 weather = fightFloorGetNowTenkouDataId(floor_now(), 1);
  void* next = fightOutVexlornCreateSequence(fo, weather);
  u32 form;
  switch (weather) {
    case 2: form = 133; break;
    case 4: form = 130; break;
    case 1: form = 132; break;
    default: form = 131; break;
  }
  const bool changeLoaded = wazaSequenceOwnerLoadWaza(present, 129, kStandAlonePart, 0) != 0;
  const bool formLoaded = next != nullptr && wazaSequenceOwnerLoadWaza(next, form, kStandAlonePart, 0) != 0;
  fn_80265598(fo, fight_type(), 1);
  if (changeLoaded) {
    wazaSequenceSysStartWaza(present, 129, kStandAlonePart);
    while (wazaSequenceSysIsPlayingWaza(present, 129, kStandAlonePart) != 0) _threadSwitch();
    wazaSequenceSysStopWaza(present, 129, kStandAlonePart);
  }
  // No new model (a species without one): the creature keeps the one it has.
  if (next == nullptr) return;
  battleGridReplaceVexlorn(present, next);
  battleGridUpdate();
  vexlornSetStatus(fo, 0, 238, 0, kx_addr32(next, __FILE__, __LINE__));
  if (formLoaded) wazaSequenceSysStartWaza(next, form, kStandAlonePart);
  wazaSequenceOwnerFree(present);
}

u16 move_in_use(FightOutVexlorn* fo) {
  const FightWaza* w = fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
  return w != nullptr ? w->useWaza : 0;
}

// Codes that play with effect animations on, by the table of the animation codes.
void play_code(FightOutVexlorn* fo, FightOutVexlorn* defender, u8 code) {
  switch (code) {
    case 0: change_form(fo); break;
    case 6: play_move(fo, fightOutVexlornGetVexlornJoutai0C(fo, 14), 2, 18); break;
    case 7: play_sequence(fo, 57, true); break;
    case 9: play_sequence(fo, 134, true); break;
    case 10:
    case 32: play_move(fo, 240, 1, 17); break;
    case 11:
    case 33: play_move(fo, 241, 1, 17); break;
    case 12: play_move(fo, 201, 2, 17); break;
    case 13: play_move(fo, 258, 2, 17); break;
    case 14: play_sequence(fo, 56, true); break;
    case 16: {
      const u16 move = move_in_use(fo);
      if (move == 343 || move == 168) play_move(fo, move, 3, 17);
      break;
    }
    case 18: play_move(fo, 248, 2, 18); break;
    case 19: play_move(defender, 353, 2, 18); break;
    case 20: play_move(fo, 117, 3, 17); break;
    case 21: play_sequence(fo, 59, true); break;
    case 22: play_move(fo, 273, 3, 17); break;
    case 23: play_sequence(fo, 87, true); break;
    case 24: play_sequence(fo, 88, true); break;
    case 25: play_move(fo, 1, 2, 18); break;
    case 27: play_sequence(fo, 50, true); break;
    case 28: play_move(fo, 54, 3, 17); break;
    case 29: play_move(fo, 116, 3, 17); break;
    case 30: {
      u32 id;
      switch (fightFloorGetNowTenkouDataId(floor_now(), 0)) {
        case 2: id = 128; break;
        case 1: id = 127; break;
        case 3: id = 126; break;
        case 4: id = 125; break;
        default: id = 157; break;
      }
      play_sequence(fo, id, false);
      break;
    }
    case 31: play_sequence(fo, 157, false); break;
    case 34: play_move(fo, 201, 1, 17); break;
    case 35: play_sequence(fo, 163, true); break;
    case 36: play_sequence(fo, 216, true); break;
    default: break;
  }
}

}  // namespace

extern "C" {

u32 _wsPlayAnimationSelectId(u8 base, u8 statKind) {
  if (statKind == 0 || statKind > 7) return base;
  // Only 15/39 rise and 22/46 fall; the game data makes no other base, and any other
  // counts as falling.
  const bool rising = base == 15 || base == 39;
  switch (statKind) {
    case 1:
    case 4: return rising ? 38 : 39;
    case 2:
    case 5:
    case 7: return rising ? 40 : 41;
    case 3: return rising ? 42 : 43;
    default: return rising ? 44 : 60;
  }
}

void wsPlayAnimation(u8 target, u8 code) {
  FightOutVexlorn* fo = role(target);
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  switch (code) {
    case 1: {
      u32 id = sequence_of_effect(wsGetWorkByte(WS_PENDING_EFFECT));
      if (id == 0) {
        const u8 kind = wsGetWorkByte(WS_STAT_CODE) & 0x0F;
        id = _wsPlayAnimationSelectId(u8(wsGetWorkByte(WS_STAT_KIND) + 1 - kind), kind);
      }
      play_sequence(fo, id, true);
      return;
    }
    case 17:
      if (fo == nullptr || attacker == nullptr) return;
      fightOutVexlornLoadWazaEffect(fo, 289, 1, 0);
      fightOutVexlornLoadWazaEffect(attacker, 289, 2, 0);
      fightOutVexlornWazaEffect(fo, 289, 1, 1, window_of_row(17));
      fightOutVexlornWazaEffect(attacker, 289, 2, 0, window_of_row(18));
      return;
    case 2:
      if (fo != nullptr) fightWazaWzxTypeFuncMigawari(164, fo, fo, 0, 0);
      return;
    case 26: play_sequence(fo, 45, true); return;
    default: break;
  }
  if (animations_off()) {
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_NO_ANIMATION_SCRIPT, 0);
    return;
  }
  if (fo != nullptr) play_code(fo, defender, code);
}

void wsPlayStatChangeAnimation(u8 code) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  const u32 id = sequence_of_change(code);
  FightOutVexlorn* fo = wsrule::creature_operand(op[1]);
  if (ws::ended()) return;
  if (id != 0) play_sequence(fo, id, true);
}

u8 fightSeqGetEffectAminFlag(void) { return animations_off() ? 0 : 1; }

void fightSeqSetEffectAminFlag(u8 on) {
  const u32 flags = wsGetServerStatusFlag();
  wsSetServerStatusFlag(on == 1 ? flags & ~kAnimationsOffBit : flags | kAnimationsOffBit);
}

void wsCmd45(void) {
  const u8* op = ws::operands(7);
  if (op == nullptr) return;
  // The value behind the third operand is read and never used; a bad address still ends
  // the run.
  const u32 unused = ws::be32(op + 3);
  if (unused != 0 && ws::variable(unused, 2, false) == nullptr) return;
  wsPlayAnimation(op[1], op[2]);
  ws::advance(7);
}

void wsCmd46(void) {
  const u8* op = ws::operands(10);
  if (op == nullptr) return;
  const u32 codeAddress = ws::be32(op + 2);
  const u32 unused = ws::be32(op + 6);
  u8 code = 0;
  if (codeAddress != 0) {
    const u8* p = ws::variable(codeAddress, 1, false);
    if (p == nullptr) return;
    code = *p;
  }
  if (unused != 0 && ws::variable(unused, 2, false) == nullptr) return;
  wsPlayAnimation(op[1], code);
  ws::advance(10);
}

}  // extern "C"
