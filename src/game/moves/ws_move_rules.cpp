// Rule opcodes of single moves and move families: a battle item applied to its user, the
// re-pointing sub-commands of 0x76, seeding, copying the target, the substitute, learning
// the target's last move for good and the linked faint. Failures reach the script as the
// message variant and the fail mark, never as errors.
#include "moves/ws_move_rules.h"

#include "battle/fight_menu.h"
#include "kx/data_decl.h"
#include "msg/kx_msg_engine.h"
#include "moves/fight_accuracy.h"
#include "moves/move_scripts.h"
#include "moves/ws_rewards.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "ws_rules_internal.h"

using namespace wsrule;

namespace {

constexpr u32 kIgnoreSubstitute = 0x100u;
constexpr u32 kLinkedFaint = 0x40u;
constexpr u32 kEndOfTurn = 0x1000000u;
constexpr s32 kLogHpRestored = 21;
constexpr s32 kLogFreezeCured = 15;
constexpr s32 kLogSleepCured = 9;

// The creature's first battle creature (the one it was sent out as) and the record it
// carries, which goes back to the party at the end of the battle.
FightVexlorn* first_battle_creature(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightVexlorn>(fightOutVexlornBiosGetMotoFightVexlornPtr(fo)) : nullptr;
}

// Sub-command 1: the attacker becomes the defender; the move's new target is `x`, or the
// creature that draws moves to the defender's opposite side.
void redirect(FightOutVexlorn* x) {
  FightOutVexlorn* d = role(18);
  fightFloorSetStatus(floor_now(), 0, 54, 0, a32(d));
  FightOutVexlorn* target = x;
  FightSide* opposite = side_of(3, d);
  if (opposite != nullptr && fightSideIsJoutaiDataId(opposite, 77)) {
    FightOutVexlorn* drawer = from_relative_id(fightSideGetJoutaiUserFightTargetId(opposite, 77));
    if (able(drawer)) target = drawer;
  }
  defender_is(target);
}

// Sub-command 6: the levelled creature forgets condition 54 once it no longer knows the
// move the condition keeps.
void forget_lost_choice() {
  FightVexlorn* bc = kx_ptr<FightVexlorn>(lbl_8047B64C);
  FightTrainer* t = bc != nullptr ? fightFloorGetFightVexlornPtrToFightTrainerPtr(floor_now(), bc) : nullptr;
  FightOutVexlorn* out = t != nullptr ? fightTrainerCheckFightVexlornFightOut(t, bc) : nullptr;
  if (out == nullptr || !has(out, 54)) return;
  if (vexlornSearchWazaDataId(rec(out), fightOutVexlornGetVexlornJoutai0C(out, 54)) < 0) clear(out, 54);
}

}  // namespace

extern "C" {

void wsCmd75(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightVexlorn* first = first_battle_creature(a);
  const void* itemRecord = a != nullptr ? kx_ptr<void>(vexlornGetStatus(a, 0, 229, 0)) : nullptr;
  const u16 item = itemRecord != nullptr ? fightItemBiosGetItemDataId(itemRecord) : 0;
  if (a == nullptr || first == nullptr) {
    ws::advance(1);
    return;
  }
  const void* data = itemDataBiosGetPtr(item);
  const void* param = data != nullptr ? itemParamGetPtr(itemDataBiosGetItemEffectParam(data)) : nullptr;
  void* owner = kx_ptr<void>(fightOutVexlornBiosGetSequencePtr(a));
  Vexlorn* party = kx_ptr<Vexlorn>(first->moto);
  ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY] = {};
  s16 count = 0;
  if (item == 19 || (param != nullptr && itemParamGetHPUp(param) != 0)) {
    // The HP comes back through the damage opcode with its bar: the item only tells how
    // much.
    const u32 before = hp(a);
    count = itemUse2Vexlorn(log, party, first, item, 0);
    s32 amount = 0;
    for (s16 i = 0; i < count; ++i) {
      if (log[i].type == kLogHpRestored) amount = log[i].value;
    }
    vexlornSetStatus(rec(a), 0, 131, 0, before);
    hp_change(-amount);
  } else {
    count = itemUse2Vexlorn(log, party, first, item, 0);
  }
  for (s16 i = 0; i < count && owner != nullptr; ++i) {
    if (log[i].type == kLogFreezeCured) wazaSequenceOwnerClearState(owner, 2);
    if (log[i].type == kLogSleepCured) wazaSequenceOwnerClearState(owner, 1);
  }
  ws::advance(1);
}

void wsCmd76(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  // Sub-command 6 names its creature itself; unknown ones name none.
  const u8 sub = op[2];
  const bool named = sub == 0 || sub == 1 || sub == 3 || sub == 4 || sub == 7;
  FightOutVexlorn* x = named ? creature_operand(op[1]) : nullptr;
  if (ws::ended()) return;
  switch (sub) {
    case 0:
      if (x != nullptr) fightOutVexlornInitJoutaiKeep(x);
      break;
    case 1: redirect(x); break;
    case 3:
      if (x != nullptr) {
        const u32 chosen = fightSeqSelectTarget(x, used_move(x), fight_type(), nullptr, 1, 1, 255);
        if (chosen != 0) fightFloorSetStatus(floor_now(), 0, 67, 0, chosen);
      }
      break;
    case 4: wsSetWorkByte(WS_WORK_BYTES, field(x, 288) == 1 ? 1 : 0); break;
    case 6: forget_lost_choice(); break;
    case 7:
      if (x != nullptr) fn_80265598(x, fight_type(), 1);
      break;
    default: break;
  }
  ws::advance(3);
}

void wsCmd7F(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightWaza* w = move_of(a);
  if (w == nullptr || fightWazaIsHit(w) == 0 || !may(d, 28)) {
    fail_mark(64);
    variant(1);
  } else if (fightOutVexlornIsZokuseiDataId(d, 12)) {
    variant(2);
    fail_mark(64);
  } else {
    write(d, 28, relative_id(a));
    variant(0);
  }
  ws::advance(1);
}

void wsCmd9B(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  set_move_field(39, 0xFFFF);
  const bool refused = a == nullptr || d == nullptr || has(d, 16) || fightOutVexlornIsJoutaiKie(d) != 0 ||
                       vexlornIsDarkVexlorn(rec(d)) != 0;
  if (refused || (fightOutVexlornIsUseHensinBuff(a) == 0 && fightOutVexlornUseHensinBuff(a) == 0)) {
    fail_mark(69);
    variant(1);
    ws::advance(1);
    return;
  }
  if (!has(a, 16)) write(a, 16);
  const u32 look = field(d, 117);
  fightOutVexlornSetVexlornJoutai08(a, 16, field(d, 111));
  fightOutVexlornSetVexlornJoutaiKaisuu(a, 16, s32(look & 0xFF));
  fn_80201FDC(a, 16, s32((look >> 8) & 0xFF));
  fightOutVexlornSetVexlornJoutai0C(a, 16, u16(look >> 16));
  clear(a, 41);
  clear(a, 49);
  msgctrlSetValue(13, nickname(d));
  variant(0);
  fightOutVexlornCopyHensinStatus(d, a);
  if (u32* cursor = fightOutVexlornBiosGetWazaMenuCurPtr(a)) *cursor = 0;
  ws::advance(1);
}

void wsCmd9C(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  u32 cost = a != nullptr ? fightOutVexlornMaxHpWaruValue(a, 4) : 0;
  if (cost == 0) cost = 1;
  if (a != nullptr && cost < hp(a) && may(a, 20)) {
    hp_change(s32(cost));
    write(a, 20);
    fightOutVexlornSetJoutaiMigawariHp(a, cost);
    if (has(a, 14)) clear(a, 14);
    variant(0);
    // The cost comes off the creature, not off the substitute it just built.
    wsSetServerStatusFlag(wsGetServerStatusFlag() | kIgnoreSubstitute);
  } else {
    hp_change(0);
    variant(1);
  }
  ws::advance(1);
}

void wsCmdA8(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  set_move_field(39, 0xFFFF);
  const u16 m = u16(field(d, 239));
  FightVexlorn* first = first_battle_creature(a);
  Vexlorn* kept = fightVexlornGetVexlornPtr(first);
  const s8 slot = s8(move_field(38));
  const bool forbidden = m == 356 || m == 357 || m == 165 || m == 166 || m == 0 || m == 0xFFFF;
  if (a == nullptr || d == nullptr || has(a, 16) || forbidden || kept == nullptr ||
      vexlornSearchWazaDataId(kept, m) >= 0 || slot < 0) {
    lbl_8047B610 = target;
    return;
  }
  vexlornWazaCreate(kept, u32(slot), m);
  if (fightOutVexlornIsUseHensinBuff(a) != 0) vexlornWazaCreate(rec(a), u32(slot), m);
  msgctrlSetValue(13, move_name(m));
  ws::advance(5);
}

void WS_MICHIDURE(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  if (fightCheckAccuracyRules(used_move(a), a32(a), a32(role(18))) == 1) {
    lbl_8047B610 = target;
    return;
  }
  if (may(a, 21)) write(a, 21);
  ws::advance(5);
}

void wsCmdAB(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  const u32 flags = wsGetServerStatusFlag();
  if (a != nullptr && has(d, 21) && !same_side(a, d) && (flags & kEndOfTurn) == 0) {
    wsSetServerStatusFlag(flags | kLinkedFaint);
  }
  ws::advance(1);
}

}  // extern "C"

// The battle item's command looks its item up once, then reads the item's parameter index
// and its parameters: the parameters' reader is the second call after the look-up.
VASK_DATA_CALLED_AFTER(itemParamGetPtr, wsCmd75, itemDataBiosGetPtr, 2);
