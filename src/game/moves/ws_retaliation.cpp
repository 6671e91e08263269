// Retaliation, move-lock and type-change opcodes (0xA0 to 0xA7): each computes its move's
// effect natively and leaves it in the battle records (damage value, conditions, message
// values) for the script that follows; those with a branch target jump on failure.
#include "moves/ws_retaliation.h"

#include "battle/fight_floor.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "moves/fight_move_lists.h"
#include "records/vexlorn_grow.h"
#include "ws_rules_internal.h"

using namespace wsrule;

namespace {

// The slot of the creature's last selected move in its record, -1 for none.
s32 last_selected_slot(FightOutVexlorn* fo) {
  if (fo == nullptr) return -1;
  return vexlornSearchWazaDataId(rec(fo), u16(field(fo, 240)));
}

}  // namespace

extern "C" {

// Shared body of wsCmdA1 and wsCmdA2, which differ only in the fields holding the dealer's
// relative id and the damage it dealt. field() answers 0 for a null attacker, so both reads may
// come before the null check.
void fightSeqAimStoredTarget(u32 targetField, u32 damageField) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const u32 dealerId = field(a, targetField);
  const u32 damage = field(a, damageField);
  FightOutVexlorn* dealer = dealerId != 0 ? from_relative_id(dealerId) : nullptr;
  if (a == nullptr || damage == 0 || dealer == nullptr || same_side(dealer, a) || !able(dealer)) {
    set_field(a, 280, 1);
    lbl_8047B610 = target;
    return;
  }
  // The blow returns twice the stored damage, cut to 16 bits: 60 taken gives 120. It lands in the
  // attacker's move record, so changing the defender below leaves the amount as it is.
  hp_change(s32(u16(damage * 2)));
  // A creature on the other side that draws moves to itself takes the blow instead.
  FightSide* other = side_of(3, a);
  if (other != nullptr && fightSideIsJoutaiDataId(other, 77)) {
    FightOutVexlorn* drawer = from_relative_id(fightSideGetJoutaiUserFightTargetId(other, 77));
    if (able(drawer)) dealer = drawer;
  }
  defender_is(dealer);
  ws::advance(5);
}

void wsCmdA0(void) {
  if (take(1) == nullptr) return;
  // n runs from 0 to 10, so the damage is 50 to 150 percent of the attacker's level in steps of
  // 10, rounded down: level 45 with n 3 gives 45 * 80 / 100 = 36.
  const u32 n = u16(KXrand()) % 11;
  hp_change(s32(field(role(17), 122) * (50 + 10 * n) / 100));
  ws::advance(1);
}

void wsCmdA1(void) { fightSeqAimStoredTarget(259, 258); }
void wsCmdA2(void) { fightSeqAimStoredTarget(261, 260); }

void wsCmdA3(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* d = role(18);
  const s32 slot = last_selected_slot(d);
  const bool writable = may(d, 41);
  // The slot test must come first: it keeps a slot of -1 from being turned into a huge index. A
  // move without PP left also fails.
  const bool ok = slot >= 0 && writable && field(d, 128, u32(slot)) != 0;
  if (ok) {
    const u16 move = u16(field(d, 127, u32(slot)));
    msgctrlSetValue(13, move_name(move));
    write(d, 41);
    fightOutVexlornSetVexlornJoutai0C(d, 41, move);
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdA4(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* d = role(18);
  const s32 slot = last_selected_slot(d);
  const u32 pp = slot >= 0 ? field(d, 128, u32(slot)) : 0;
  const bool refused = fightSeqIsEncoreNgWazaDataId(u16(field(d, 240))) != 0;
  const bool writable = may(d, 42);
  const bool ok = !refused && writable && slot >= 0 && pp != 0;
  if (ok) {
    // Condition 42 keeps the slot as well as the move, where condition 41 in wsCmdA3 gets the move
    // alone.
    write(d, 42);
    fightOutVexlornSetVexlornJoutai0C(d, 42, u16(field(d, 127, u32(slot))));
    fightOutVexlornSetVexlornJoutai08(d, 42, u32(slot));
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdA5(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  if (a == nullptr || d == nullptr || has(d, 20)) {
    lbl_8047B610 = target;
    return;
  }
  const s32 mine = s32(hp(a));
  const s32 theirs = s32(hp(d));
  // Positive results are losses and negative ones gains. With 100 against 41 HP the average is 70,
  // rounded down, so the attacker's value is 30 and the defender's -29. They need separate places,
  // since hp_change fills a single field.
  const s32 average = (mine + theirs) / 2;
  if (u8* word = ws::variable(WS_SHARED_HP_LOSS, 4, true)) ws::store<s32>(word, theirs - average);
  hp_change(mine - average);
  set_field(d, 283, 0xFFFF);
  ws::advance(5);
}

void wsCmdA6(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const u16 move = u16(field(a, 243));
  const u16 type = u16(field(a, 244));
  FightOutVexlorn* user = from_relative_id(field(a, 242));
  if (a == nullptr || move == 0 || move == 356 || move == 357 || move == 0xFFFF) {
    lbl_8047B610 = target;
    return;
  }
  // A two-turn move still charging has not hit yet.
  if (user != nullptr && fn_8021901C(move) != 0 && has(user, 34)) {
    lbl_8047B610 = target;
    return;
  }
  s32 resisting[18];
  const u32 n = fightOutVexlornGetTeikouZokuseiDataIdAry(a, type, resisting);
  // The count is tested before the modulo, which would otherwise divide by zero; -1 then takes the
  // failure jump.
  const s32 pick = n != 0 ? resisting[u16(KXrand()) % n] : -1;
  if (pick < 0) {
    lbl_8047B610 = target;
    return;
  }
  // Both type slots get the same id, so nothing of the former types remains.
  fightOutVexlornSetZokuseiDataId(a, 0, u16(pick));
  fightOutVexlornSetZokuseiDataId(a, 1, u16(pick));
  msgctrlSetValue(13, message_text(zokuseiDataBiosGetName(u16(pick))));
  ws::advance(5);
}

void wsCmdA7(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* d = role(18);
  // The condition remembers the attacker by relative id. A refused write is silent here: the
  // script goes on either way.
  if (may(d, 29)) write(d, 29, relative_id(role(17)));
  ws::advance(1);
}

}  // extern "C"
