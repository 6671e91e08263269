// Switching, sending out and creature animation opcodes. The leaving creature's record
// waits in its trainer's spare record from 0x4C until 0x4E clears it, so that 0x4D can
// carry stages and conditions over; the switched flag (281) marks a chosen replacement
// (its entry id in 289) until 0x52 sees it arrive.
#include "moves/ws_switching.h"
#include "kx/data_decl.h"

#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu_face.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "moves/ws_animation.h"
#include "records/vexlorn_dark.h"
#include "sequence/waza_sequence.h"
#include "ws_rules_internal.h"

extern "C" {
// Conditions a replacement inherits in mode 1 of wsCmd4D; entries of 0 name no condition and are
// skipped there.
u16 lbl_80279FE0[11] = {};
}

using namespace wsrule;

namespace {

constexpr u32 kNoHitFlash = 0x100u;
constexpr u32 kAnimationsOff = 0x80u;
constexpr u16 kPassOn = 127;

FightOutVexlorn* spare_of(FightTrainer* t) {
  return t != nullptr ? kx_ptr<FightOutVexlorn>(fightTrainerGetStatus(t, 0, 71, 0)) : nullptr;
}
void* owner_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<void>(fightOutVexlornBiosGetSequencePtr(fo)) : nullptr;
}
// The condition alone is not enough: a doll without HP left counts as gone.
bool substitute_up(FightOutVexlorn* fo) { return has(fo, 20) && fightOutVexlornGetJoutaiMigawariHp(fo) > 0; }

// The doll goes: its animation, then every playing sequence runs to its end.
void remove_substitute(FightOutVexlorn* c) {
  fightWazaWzxTypeFuncMigawari(164, c, c, 0, 0);
  while (wazaSequenceSysIsAllEnd(6) == 0) _threadSwitch();
}

void recall(FightOutVexlorn* c) {
  const u32 type = fight_type();
  // Recall runs in steps 0 to 4, with the status window shown after the first and closed after the
  // last.
  fightOutVexlornModosuEffect(c, 0);
  fn_80265598(c, type, 1);
  for (u32 step = 1; step <= 4; ++step) fightOutVexlornModosuEffect(c, step);
  fightMenuStatusMenuClose(c, type, 0);
}

// Plays stand-alone sequence `g` on the creature's owner and shows its status window.
void play(FightOutVexlorn* c, u32 g) {
  void* owner = owner_of(c);
  if (owner == nullptr || wazaSequenceOwnerLoadWaza(owner, g, 4, 0) == 0) return;
  wazaSequenceSysStartWaza(owner, g, 4);
  fn_80265598(c, fight_type(), 1);
}

// The trainer's battle creature with the entry id, null for none.
FightVexlorn* entry_of(FightTrainer* t, s16 entry) {
  // A negative id matches nothing, which matters because wsCmd52 resets field 289 to -1 once a
  // replacement has arrived.
  for (u32 i = 0; t != nullptr && entry >= 0 && i < 6; ++i) {
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, i);
    if (bc != nullptr && fightVexlornBiosGetEntryId(bc) == entry) return bc;
  }
  return nullptr;
}

// Hazard damage of a side with `layers` of spikes: max HP / 8, / 6, / 4.
u32 hazard_damage(FightOutVexlorn* t, s32 layers) {
  // The clamp keeps the divisor between 8 and 4; five layers would make 10 - 2 * layers zero.
  if (layers < 1) layers = 1;
  if (layers > 3) layers = 3;
  return fightOutVexlornMaxHpWaruValue(t, u32(10 - 2 * layers));
}

}  // namespace

extern "C" {

void wsCmd4F(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(7, &t);
  if (op == nullptr) return;
  const u32 target = ws::be32(op + 2);
  FightTrainer* trainer = trainer_of(t);
  u32 index = 0;
  const bool held = op[6] == 1 && fightFloorCheckFightActionFightOutVexlornIrekaeSelect(floor_now(), t, nullptr) == 1;
  go_on_or_jump(!held && trainer != nullptr && fightTrainerGetIrekaeFightVexlorn(trainer, &index) != nullptr, 7,
                target);
}

void wsCmd50(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(6, &t);
  if (op == nullptr) return;
  const u32 target = ws::be32(op + 2);
  // A replacement is already chosen, for example by wsCmd8F, and must not be asked for twice.
  if (field(t, 281) == 1) {
    ws::advance(6);
    return;
  }
  FightTrainer* trainer = trainer_of(t);
  u32 index = 0;
  if (trainer == nullptr || fightTrainerGetIrekaeFightVexlorn(trainer, &index) == nullptr) {
    lbl_8047B610 = target;
    return;
  }
  const s32 entry = fightTrainerSelectIrekaeFightVexlorn(trainer, fight_type(), 0, t);
  // Any negative answer takes the failure jump; -2 also sets an error result on the floor.
  if (entry < 0) {
    if (entry == -2) fightFloorSetTuusinErrorFightResult(floor_now());
    lbl_8047B610 = target;
    return;
  }
  // Records the leaving creature on the floor and the pending choice on the creature: wsCmd4D
  // looks the newcomer up by the entry id, and wsCmd52 resets both fields.
  fightFloorSetStatus(floor_now(), 0, 69, 0, a32(t));
  set_field(t, 289, u32(entry));
  set_field(t, 281, 1);
  ws::advance(6);
}

void wsCmd4C(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  // The copy has to be taken before wsCmd4D, which rebuilds this same record in place for the
  // newcomer.
  fightOutVexlornBiosCopy(spare_of(trainer_of(t)), t);
  ws::advance(2);
}

void wsCmd4B(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* c = role(20);
  if (able(c)) {
    // A standing doll goes first, so that the creature itself is what gets recalled.
    if (substitute_up(c)) {
      clear(c, 20);
      fightOutVexlornFreeAllSequenceWaza(c);
      remove_substitute(c);
    }
    fightOutVexlornFreeAllSequenceWaza(c);
    recall(c);
  }
  ws::advance(1);
}

void wsCmd58(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  if (able(t)) recall(t);
  ws::advance(2);
}

void wsCmd4D(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(3, &t);
  if (op == nullptr) return;
  const u8 mode = op[2];
  FightTrainer* trainer = trainer_of(t);
  FightVexlorn* b = t != nullptr ? kx_ptr<FightVexlorn>(fightOutVexlornBiosGetMotoFightVexlornPtr(t)) : nullptr;
  // Field 289 must still hold the entry id chosen by wsCmd50 or wsCmd8F; an id that matches no
  // valid party creature ends the run.
  FightVexlorn* incoming = entry_of(trainer, s16(field(t, 289)));
  if (trainer == nullptr || b == nullptr || incoming == nullptr) {
    wsAbortRun("no replacement to send out");
    return;
  }
  // Done before the swap, while b still holds the leaving creature.
  if (fightVexlornCheckWriteJoutaiDataId(b, 4) == 1) fightVexlornWriteJoutaiDataId(b, 4, 1);
  // The newcomer takes the leaving creature's battle slot.
  fightVexlornBiosSwap(incoming, b);
  // From here on b holds the newcomer, so face, sequence and field record are all made from the
  // new data.
  fightVexlornGetFaceSpriteId(b, nullptr, 0);
  void* owner = kx_ptr<void>(vexlornCreateSequence(fightVexlornGetVexlornPtr(b)));
  fightOutVexlornCreate(t, b, owner);
  fightOutVexlornRegWzxLoad(t);
  FightOutVexlorn* spare = spare_of(trainer);
  // Mode 1 passes on the leaving creature's stages and those listed conditions it has. The spare
  // record is the source, since fightOutVexlornCreate has already rebuilt t.
  if (mode == 1 && spare != nullptr) {
    fightOutVexlornCopyAllAbiCnt(t, spare);
    for (u16 id : lbl_80279FE0) {
      if (id != 0 && has(spare, id)) fightOutVexlornCopyVexlornJoutai(t, spare, id);
    }
  }
  FightLockOnWork lockOn{a32(t), u16(mode == 1 ? kPassOn : 0)};
  fightFloorLoopValidFightOutVexlorn(floor_now(), _fightCheckLockOnSub, &lockOn, 0);
  // Conditions 52 and 53 are carried over in every mode, unlike the listed ones.
  if (spare != nullptr) {
    fightOutVexlornCopyVexlornJoutai(t, spare, 52);
    fightOutVexlornCopyVexlornJoutai(t, spare, 53);
  }
  msgctrlSetValue(13, nickname(t));
  void* grid = kx_ptr<void>(fightTrainerGetStatus(trainer, 0, 76, 0));
  if (grid != nullptr && owner_of(t) != nullptr) battleGridAddVexlorn(grid, owner_of(t));
  if (mode == 2) {
    fightOutVexlornDasuEffect(t, 0);
    battleGridUpdate();
  } else {
    fightTrainerBallThrowEffect(trainer, t, 0);
    fightOutVexlornDasuEffect(t, 0);
    battleGridUpdate();
    fightTrainerBallThrowEffect(trainer, t, 1);
  }
  ws::advance(3);
}

void wsCmd4E(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(3, &t);
  if (op == nullptr) return;
  const u8 mode = op[2];
  FightTrainer* trainer = trainer_of(t);
  const u32 type = fight_type();
  const bool hero = fightOutVexlornIsTsHeroFightOutVexlorn(t) != 0;
  if (mode != 2) fightTrainerBallThrowEffect(trainer, t, 2);
  fn_80265598(t, type, hero ? 1 : 0);
  if (mode == 2) {
    fightOutVexlornDasuEffect(t, 3);
    fightOutVexlornDasuEffect(t, 4);
    fightMenuStatusMenuClose(t, type, 0);
    fightOutVexlornDasuEffect(t, 5);
  } else {
    // As in mode 2, the status window closes between steps 4 and 5; here the last stage of the
    // ball throw also runs before step 5.
    for (u32 step = 1; step <= 4; ++step) fightOutVexlornDasuEffect(t, step);
    fightMenuStatusMenuClose(t, type, 0);
    fightTrainerBallThrowEffect(trainer, t, 3);
    fightOutVexlornDasuEffect(t, 5);
    // In mode 1 the newcomer may have a doll up. Its removal is played here, but condition 20 is
    // not cleared by this opcode, unlike in wsCmd4B.
    if (mode == 1 && substitute_up(t)) {
      fightMenuCloseMsg();
      remove_substitute(t);
      fightOutVexlornFreeAllSequenceWaza(t);
    }
  }
  if (fightFloorGetStatus(floor_now(), 0, 30, 0) == 1 && !hero) {
    fightOutVexlornSetOnZukanFlag(t, 0);
    fightOutVexlornSetOnDarkVexlornFlag(t, 0);
  }
  // Emptied last, so stages and conditions of this switch cannot leak into a later one.
  if (FightOutVexlorn* spare = spare_of(trainer)) fightOutVexlornInit(spare);
  ws::advance(3);
}

void wsCmd52(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  const u8 who = op[1];
  FightFloor* f = floor_now();
  fightFloorSetMeetEnemyFightVexlornEnemySideAll(f);
  fightFloorRegistFightTrainerEnemyVexlornFightSideAll(f);
  // The switch is complete: without this reset wsCmd50 would take the old choice for a new one and
  // skip the selection.
  set_field(t, 281, 0);
  set_field(t, 289, u32(-1));
  FightSide* own = t != nullptr ? side_of(2, t) : nullptr;
  // Status 8 of the side marks hazards as being handled. Ability 26 and type 2 are exempt from the
  // damage.
  if (own != nullptr && fightSideGetStatus(own, 0, 8, 0) == 0 && fightSideIsJoutaiDataId(own, 74) &&
      fightOutVexlornGetTokuseiDataId(t) != 26 && !fightOutVexlornIsZokuseiDataId(t, 2)) {
    // Set before the nested script: if the newcomer faints, the wsCmd52 of its replacement skips
    // this block and sets the mark back to 0, which the outer call detects below.
    fightSideSetStatus(own, 0, 8, 0, 1);
    FightWaza* record = move_of(role(17));
    FightWaza saved;
    // hp_change and fightWazaInitJoutai alter the attacker's move record, so it is saved here and
    // put back after the script; the interrupted move then keeps its own values.
    if (record != nullptr) fightWazaBiosCopy(&saved, record);
    hp_change(s32(hazard_damage(t, fightSideGetCountAsJoutaiDataId(own, 74))));
    if (record != nullptr) fightWazaInitJoutai(record);
    fightFloorSetStatus(f, 0, 75, 0, a32(t));
    run_nested(who == 17 || who == 20 ? WS_HAZARD_ATTACKER_SCRIPT
                                      : (who == 18 ? WS_HAZARD_DEFENDER_SCRIPT : WS_HAZARD_OTHER_SCRIPT));
    if (record != nullptr) fightWazaBiosCopy(record, &saved);
    // The hazard made the newcomer faint and another came out, which has had its rules.
    if (fightSideGetStatus(own, 0, 8, 0) == 0) {
      ws::advance(2);
      return;
    }
  }
  if (fightOutVexlornGetTokuseiDataId(t) == 54) set_field(t, 249, 1);
  fightCheckYsaShadowSense(t, 0);
  fightOutVexlornTokuseiCheckAppear(t);
  fn_8022D084(t);
  fightCheckYsaShadowSense(t, 1);
  fightFloorCreateFightVexlornEnemyAryEnemySideAll(f);
  // Clears the mark so that hazards apply to the side's next arrival.
  if (own != nullptr) fightSideSetStatus(own, 0, 8, 0, 0);
  ws::advance(2);
}

void wsCmd8F(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightVexlorn* candidates[6] = {};
  const u32 n = d != nullptr ? fightTrainerGetIrekaeFightVexlornAry(trainer_of(d), candidates) : 0;
  if (a == nullptr || n == 0) {
    lbl_8047B610 = target;
    return;
  }
  const u32 la = field(a, 122), ld = field(d, 122);
  bool driven = la >= ld;
  if (!driven) {
    const u32 r = u8(KXrand());
    // A lower-level attacker may fail. With levels 20 against 60, 60 / 4 = 15 must be below 80 * r
    // / 256 + 1 in whole numbers: r 47 gives 15 and fails, r 48 gives 16 and succeeds, so 208 of
    // the 256 values of r do.
    driven = ld / 4 < (la + ld) * r / 256 + 1;
  }
  if (!driven) {
    lbl_8047B610 = target;
    return;
  }
  // Provisional: a pick without a valid entry id replaces it with the failure target.
  lbl_8047B610 = WS_FORCED_SWITCH_SCRIPT;
  FightVexlorn* pick = candidates[u16(KXrand()) % n];
  const s16 entry = pick != nullptr ? fightVexlornBiosGetEntryId(pick) : -1;
  if (entry < 0) {
    lbl_8047B610 = target;
    return;
  }
  fightFloorSetStatus(floor_now(), 0, 69, 0, a32(d));
  set_field(d, 289, u32(s32(entry)));
  set_field(d, 281, 1);
}

void wsCmd64(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  // Pairs of condition and sequence number. Several may match, and each one present is played in
  // table order.
  static const u16 kShown[6][2] = {{8, 46}, {5, 47}, {7, 48}, {6, 49}, {3, 50}, {4, 51}};
  if (fightSeqGetEffectAminFlag() != 0) {
    for (const auto& c : kShown) {
      if (has(t, c[0])) play(t, c[1]);
    }
  }
  ws::advance(2);
}

void wsCmd65(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(6, &t);
  if (op == nullptr) return;
  if (fightSeqGetEffectAminFlag() != 0) {
    // Codes not listed play nothing, and the opcode still advances.
    switch (ws::be32(op + 2)) {
      case 9: play(t, 52); break;
      case 24: play(t, 53); break;
      case 23: play(t, 54); break;
      case 10: play(t, 55); break;
      default: break;
    }
  }
  ws::advance(6);
}

void wsCmd66(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(7, &t);
  if (op == nullptr) return;
  // The code starts at byte 3 here, one later than in wsCmd65, and the byte before it goes unread.
  if (fightSeqGetEffectAminFlag() != 0 && ws::be32(op + 3) == 7) play(t, 52);
  ws::advance(7);
}

void wsCmd6F(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  if (t != nullptr) {
    fightOutVexlornSetVisibility(t, 1);
    if (void* owner = owner_of(t)) wazaSequenceOwnerClearState(owner, 3);
  }
  ws::advance(2);
}

void wsCmd56(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  if (t != nullptr) soundStart(fightOutVexlornGetVoiceSndId(t), 0, 255, 0);
  ws::advance(2);
}

void wsCmd5C(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  FightWaza* w = move_of(role(17));
  const u32 flags = wsGetServerStatusFlag();
  // The hit is judged by the attacker's move record, though the effect plays on the creature the
  // operand names.
  if (t != nullptr && w != nullptr && fightWazaIsHit(w) != 0 && (flags & kNoHitFlash) == 0 &&
      (flags & kAnimationsOff) != 0) {
    fightOutVexlornDamageEffect(t);
  }
  ws::advance(2);
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279FE0, 0x80279FE0, 22, 2);
