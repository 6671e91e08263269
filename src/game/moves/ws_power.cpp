// Power and HP formula opcodes: each computes a value into the attacker's move record
// (power 47, HP change 45, multiplier 44, hit count 49) where the damage opcodes apply it.
#include "moves/ws_power.h"

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_formulas.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/vexlorn_dark.h"
#include "records/waza_data.h"
#include "battle/fight_menu.h"
#include "kx/kx_uses.h"
#include "menu/menu_fight_info.h"
#include "moves/fight_damage.h"
#include "ws_rules_internal.h"

namespace {

// While this server status bit is set, wsCmdD9 leaves the power in the move record as it stands.
constexpr u32 kSecondOpponent = 0x200u;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
// Only the answer 2 counts as permission, and a null creature gets none. Opcodes ask this before
// they write a condition, so a refusal leaves the old one untouched.
bool may(FightOutVexlorn* fo, u16 id) { return fo != nullptr && fn_802025B8(fo, id) == 2; }
void variant(u8 v) { wsSetWorkByte(WS_WORK_BYTES + 5, v); }
Vexlorn* rec(FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetVexlornPtr(fo) : nullptr; }
// Asks the creature's record, while ids such as 217 and 230 are asked of the battle creature
// itself; keep the two pointers apart. A null creature reads as 0, so it looks like one with no HP
// and no maximum.
u32 field(FightOutVexlorn* fo, u32 id) { return fo != nullptr ? vexlornGetStatus(rec(fo), 0, id, 0) : 0; }
u32 hp(FightOutVexlorn* fo) { return field(fo, 131); }
u32 max_hp(FightOutVexlorn* fo) { return field(fo, 135); }
u32 max_hp_part(FightOutVexlorn* fo, u32 n) { return fo != nullptr ? vexlornGetMaxHpWaruValue(rec(fo), n) : 0; }
bool full(FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornIsHpMantan(fo) != 0; }

FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
// Works on the attacker's current move. Without an attacker or a move it reads 0, and set() drops
// the value silently, so formulas run on with zeros instead of stopping.
u32 get(u32 id) {
  FightWaza* w = move_of(role(17));
  return w != nullptr ? wazaGetStatus(w, 0, u16(id), 0) : 0;
}
void set(u32 id, u32 value) {
  if (FightWaza* w = move_of(role(17))) wazaSetStatus(w, 0, u16(id), 0, value);
}
// A positive value takes HP away and a negative one gives it back. The sign survives the unsigned
// field because readers cast it back to s32.
void hp_change(s32 v) { set(45, u32(v)); }
void power(u32 v) { set(47, v); }
u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
// The HP change names no creature, so opcodes that heal the user also make it the defender here.
// Null stores 0.
void defender_is(FightOutVexlorn* fo) { fightFloorSetStatus(floor_now(), 0, 67, 0, fo != nullptr ? a32(fo) : 0); }

// Reads the jump address without moving the script cursor. On false the caller returns at once; on
// true each of its paths must either advance by the opcode's length or set the cursor.
bool branch_target(u32 length, u32 at, u32* target) {
  const u8* op = ws::operands(length);
  if (op == nullptr) return false;
  *target = ws::be32(op + at);
  return true;
}
void go_on_or_jump(bool ok, u32 length, u32 target) {
  if (ok) {
    ws::advance(length);
  } else {
    // The operand replaces the cursor as it is: it is an address, not an offset from the opcode.
    lbl_8047B610 = target;
  }
}
// The creature's status window runs its HP bar down to 0 ahead of the damage.
void shows_fainted(FightOutVexlorn* fo) {
  if (fo != nullptr)
    menuFightStatusStartAnimHP(s32(fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, wsrule::fight_type())), 0);
}
// Number of stacks of condition 45, never below 0, so callers may use it as a factor and test for
// an empty stockpile with s <= 0.
s32 stockpile(FightOutVexlorn* a) {
  const s32 s = has(a, 45) ? fightOutVexlornGetVexlornJoutaiStack(a, 45) : 0;
  return s > 0 ? s : 0;
}

}  // namespace

extern "C" {

// Reworks the HP change already in the move record, so an earlier opcode must have put it there.
// An unknown sub-command writes it back unchanged.
void wsCmd80(void) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  // The word comes from the move record, which a script may set to anything: negating and
  // doubling wrap in 32 bits, as the console's do.
  s32 v = s32(get(45));
  switch (op[1]) {
    case 0: v = s32(0u - u32(v)); break;
    case 1: {
      // Half the value, at least 1, then at most half the defender's maximum HP: 300 against a
      // maximum of 200 becomes 150, then 100. The cap comes last, so a cap of 0 wins over the
      // minimum of 1.
      v = v / 2 > 1 ? v / 2 : 1;
      const s32 cap = s32(max_hp(role(18)) / 2);
      if (v > cap) v = cap;
      break;
    }
    case 2: v = s32(u32(v) * 2u); break;
    default: break;
  }
  hp_change(v);
  ws::advance(2);
}

void wsCmd81(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  defender_is(a);
  // The full heal is recorded before the test for full HP, so the jump leaves it in the move
  // record as well.
  hp_change(-s32(max_hp(a)));
  if (a == nullptr || full(a)) {
    lbl_8047B610 = target;
    return;
  }
  bool status = false;
  // The variant tells whether one of conditions 3 to 7 was present beforehand, so it is settled
  // before condition 8 is written.
  for (u16 id = 3; id <= 7; ++id) status = status || has(a, id);
  variant(status ? 1 : 0);
  fightOutVexlornWriteVexlornJoutaiDataId(a, 8, 0);
  fightOutVexlornSetVexlornJoutaiKaisuu(a, 8, 3);
  if (fightOutVexlornIsUseHensinBuff(a) != 0) fightOutVexlornSetHensinVexlornStatusId(a, 124, 0, 0);
  ws::advance(5);
}

void wsCmd85(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const s32 s = stockpile(a);
  if (s == s32(joutaiDataBiosGetMaxCount(45))) {
    fightFloorSetStatus(floor_now(), 0, 59, 64, 0);
    variant(1);
  } else {
    if (may(a, 45)) fightOutVexlornWriteVexlornJoutaiDataId(a, 45, 0);
    // The stack is read again instead of reusing s, because the write above may have raised it and
    // the message needs the new number.
    msgctrlSetValue(47, u32(stockpile(a)));
    variant(0);
  }
  ws::advance(1);
}

// Both failures jump to the same address; the script tells them apart by the variant, 0 for no
// stacks and 1 for HP already full.
void wsCmd87(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const s32 s = stockpile(a);
  if (s <= 0) {
    variant(0);
    lbl_8047B610 = target;
    return;
  }
  if (full(a)) {
    fightOutVexlornWriteJoutaiDataId(a, 45);
    defender_is(a);
    variant(1);
    lbl_8047B610 = target;
    return;
  }
  // k is how many stacks are missing from the maximum, and each one halves the heal: with a
  // maximum HP of 200, a full stockpile gives 200, one short gives 100, two short 50. The shift
  // stops at 31 because shifting a 32-bit value by 32 or more is undefined.
  s32 k = s32(joutaiDataBiosGetMaxCount(45)) - s;
  if (k < 0) k = 0;
  hp_change(-s32(max_hp(a) / (1u << (k < 31 ? k : 31))));
  wsSetWorkByte(WS_ANIM_COUNT_A, u8(s));
  fightOutVexlornWriteJoutaiDataId(a, 45);
  defender_is(a);
  ws::advance(5);
}

void wsCmd88(void) {
  if (ws::operands(1) == nullptr) return;
  // Gives back half of field 46, but at least 1 HP: 25 yields -12, while 1 or 0 yields -1.
  const s32 q = s32(get(46)) / 2;
  hp_change(q != 0 ? -q : -1);
  ws::advance(1);
}

void wsCmd8D(void) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  u32 count = op[1];
  if (count == 0) {
    // A first draw of 0 or 1 settles on 2 or 3 hits; otherwise a second draw gives 2 to 5 evenly.
    // With even draws, 2 and 3 hits come up 3/8 of the time each, 4 and 5 hits 1/8 each. The
    // second number is drawn only when needed, so reordering this shifts later random results.
    const u32 r = u16(KXrand()) & 3;
    count = r <= 1 ? r + 2 : (u16(KXrand()) & 3) + 2;
  }
  set(49, count);
  ws::advance(2);
}

void wsCmd94(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* d = role(18);
  hp_change(d != nullptr ? s32(vexlornGetNowHpWaruValue(rec(d), 2)) : 0);
  ws::advance(1);
}

void wsCmd9F(void) {
  if (ws::operands(1) == nullptr) return;
  // The HP loss is the attacker's field 122 unscaled, the same field fightCheckOneHitKO compares
  // between the two creatures.
  hp_change(s32(field(role(17), 122)));
  ws::advance(1);
}

void wsCmdAC(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  u32 h = hp(a), m = max_hp(a);
  // A record without a maximum HP counts as at full HP.
  if (m == 0) h = m = 1;
  power(fightSeqGetJitabataIryoku(u16(h), u16(m)));
  ws::advance(1);
}

void wsCmdB6(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const u16 f = u16(field(a, 153));
  // A null record with a move number reads the move's own data rather than a battle record. Field
  // 9 equal to 121 selects the scaled formula; other values take the second one.
  const bool scaled = wazaGetStatus(nullptr, used_move(a), 9, 0) == 121;
  power(scaled ? fightAiScale10Div25(f) : u32(fightSeqGetOngaeshiIryoku(f)));
  ws::advance(1);
}

void wsCmdB7(void) {
  if (ws::operands(1) == nullptr) return;
  // One byte decides everything: 0 to 101 gives power 40, 102 to 177 gives 80, 178 to 203 gives
  // 120, and the remaining 52 values of 256 heal. Every outcome sets the cursor to its own script,
  // so the opcode never advances.
  const u8 b = u8(KXrand());
  if (b <= 203) {
    power(b <= 101 ? 40 : (b <= 177 ? 80 : 120));
    lbl_8047B610 = WS_PRESENT_DAMAGE_SCRIPT;
    return;
  }
  FightOutVexlorn* d = role(18);
  hp_change(-s32(max_hp_part(d, 4)));
  if (full(d)) {
    lbl_8047B610 = WS_PRESENT_FULL_SCRIPT;
    return;
  }
  if (FightWaza* w = move_of(role(17))) fightWazaInitJoutaiDataId(w, 67);
  lbl_8047B610 = WS_PRESENT_HEAL_SCRIPT;
}

void wsCmdB9(void) {
  if (ws::operands(1) == nullptr) return;
  // The bounds are exclusive and cumulative for a roll of 0 to 99. They must rise and end at 100,
  // because the search loop has no index check. A roll of 50 passes 5, 15 and 35, stops at 65 and
  // gives power 70.
  static const struct {
    u8 below;
    u8 power;
  } kLadder[7] = {{5, 10}, {15, 30}, {35, 50}, {65, 70}, {85, 90}, {95, 110}, {100, 150}};
  const u32 r = u16(KXrand()) % 100;
  u32 i = 0;
  while (r >= kLadder[i].below) ++i;
  power(kLadder[i].power);
  // The rung index plus 4 is the number shown, 4 to 10; the roll of 50 above shows 7.
  msgctrlSetValue(47, i + 4);
  ws::advance(1);
}

void wsCmdBC(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const u32 h = max_hp_part(a, 2);
  // The comparison is strict so that the cost cannot take the last HP: a cost of 100 fails at 100
  // HP and leaves 1 at 101. Field 230 must still be below 12, the value it is about to receive.
  const bool ok = a != nullptr && vexlornGetStatus(a, 0, 230, 0) <= 11 && h < hp(a);
  if (ok) {
    vexlornSetStatus(a, 0, 230, 0, 12);
    hp_change(s32(h));
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdD6(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  if (a != nullptr && d != nullptr) {
    // The defender's id in the form that fields 259 and 261 are compared with. The multiplier
    // becomes 2 only if a non-zero field 258 or 260 is paired with this very id; otherwise it
    // keeps its value.
    const u32 u = fightTargetGetTragetPtrToRelativeHostSideFightTargetId(d, fightFloorGetStatus(floor_now(), 0, 20, 0));
    const bool physical = vexlornGetStatus(a, 0, 258, 0) != 0 && vexlornGetStatus(a, 0, 259, 0) == u;
    const bool special = vexlornGetStatus(a, 0, 260, 0) != 0 && vexlornGetStatus(a, 0, 261, 0) == u;
    if (physical || special) set(44, 2);
  }
  ws::advance(1);
}

void wsCmdD8(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  // Equal HP fails too. With 40 HP against 100 the change is 60, which would bring the defender
  // down to the attacker's 40.
  const bool ok = a != nullptr && d != nullptr && hp(a) < hp(d);
  if (ok) hp_change(s32(hp(d)) - s32(hp(a)));
  go_on_or_jump(ok, 5, target);
}

void wsCmdD9(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const u16 m = u16(max_hp(a));
  // A maximum HP of 0 counts as full HP: the power stays.
  if ((wsGetServerStatusFlag() & kSecondOpponent) == 0 && m != 0) {
    // Scales the power in place, so it must already be set: 150 at 50 of 200 HP gives 37, and a
    // result of 0 becomes 1. Cutting both factors to 16 bits keeps the product within 32 bits.
    const u32 p = u16(get(47)) * u32(u16(hp(a))) / m;
    power(p != 0 ? u16(p) : 1);
  }
  ws::advance(1);
}

void wsCmdDD(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* d = role(18);
  // The power follows the species' own data, not the individual's record; without a defender
  // species 0 is looked up.
  const u32 species = field(d, 110);
  power(fightSeqGetKetaguriIryoku(u16(vexlornGetStatus(nullptr, species, 95, 0))));
  ws::advance(1);
}

void wsCmd79(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  if (Vexlorn* r = rec(a)) {
    // Writes 0 HP straight into the record, with no HP change for a damage opcode. If the hensin
    // buffer is in use, it gets the same 0 through its own setter.
    vexlornSetStatus(r, 0, 131, 0, 0);
    if (fightOutVexlornIsUseHensinBuff(a) != 0) fightOutVexlornSetHensinVexlornStatusId(a, 131, 0, 0);
  }
  ws::advance(1);
}

void wsCmd7B(void) {
  u32 target;
  if (!branch_target(6, 1, &target)) return;
  // Reading past the address is covered because branch_target asked for all 6 bytes and left the
  // cursor in place. Any value other than 17 means the defender.
  const u8 who = kx_ptr<u8>(lbl_8047B610)[5];
  FightOutVexlorn* t = who == 17 ? role(17) : role(18);
  if (who == 17) defender_is(t);
  hp_change(-s32(max_hp_part(t, 2)));
  go_on_or_jump(t != nullptr && !full(t), 6, target);
}

void wsCmd86(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const s32 s = stockpile(a);
  if (s <= 0) {
    lbl_8047B610 = target;
    return;
  }
  // With work byte 6 at 1 the damage and the animation count are skipped, but condition 45 is
  // still written below.
  if (wsGetWorkByte(WS_WORK_BYTES + 6) != 1) {
    FightOutVexlorn* d = role(18);
    const s32 d0 =
        fightSeqCalcDamage(a32(a), d != nullptr ? a32(d) : 0, d != nullptr ? wsrule::a32(wsrule::side_of(2, d)) : 0,
                           used_move(a), get(47), s32(get(48)));
    wsSetWorkByte(WS_ANIM_COUNT_A, u8(s));
    // Damage times stacks, then half as much again under condition 50: 40 with 3 stacks gives 120,
    // or 180. Multiplying before dividing loses less to rounding.
    hp_change(has(a, 50) ? d0 * s * 15 / 10 : d0 * s);
  }
  fightOutVexlornWriteJoutaiDataId(a, 45);
  ws::advance(5);
}

void fightCheckOneHitKO(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightFloor* f = floor_now();
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  if (a == nullptr || d == nullptr) {
    lbl_8047B610 = target;
    return;
  }
  fightFloorSetStatus(f, 0, 73, 0, a32(d));
  // The random number is drawn only if item 39 is held. Success sets field 282, which is read
  // further down to leave the defender 1 HP.
  if (fightOutVexlornGetSoubiItemSoubiDataId(d) == 39 && u16(KXrand()) % 100 < figthOutVexlornGetSoubiItemBuff(d)) {
    vexlornSetStatus(d, 0, 282, 0, 1);
  }
  if (fightOutVexlornGetTokuseiDataId(d) == 5) {
    fightFloorSetStatus(f, 0, 59, 64, 0);
    lbl_8047B610 = WS_STURDY_SCRIPT;
    return;
  }
  // A lower field 122 fails outright, even when condition 29 points at this attacker. That early
  // test also keeps the threshold subtraction below from losing ground to a higher defender value.
  const u32 la = field(a, 122), ld = field(d, 122);
  bool fails = la < ld;
  if (!fails) {
    const bool lockedOn = has(d, 29) && (fightOutVexlornGetJoutaiParam(d, 29) & 0xFFFF) == wsrule::relative_id(a);
    // Each point of lead adds one to the threshold: 50 against 40 with a move value of 30 gives
    // 40. The roll of 1 to 100 must be strictly below it, so 1 to 39 succeed.
    const u16 threshold = u16(la + wazaGetStatus(nullptr, used_move(a), 6, 0) - ld);
    fails = !lockedOn && u16(u16(KXrand()) % 100 + 1) >= threshold;
  }
  if (fails) {
    fightFloorSetStatus(f, 0, 59, 64, 0);
    variant(la < ld ? 1 : 0);
    lbl_8047B610 = target;
    return;
  }
  const s32 m = s32(hp(d));
  // Condition 44 is tested before field 282, so it decides the result when both apply. Either way
  // the change is one less than the defender's HP; otherwise it is all of it.
  if (has(d, 44)) {
    hp_change(m - 1);
    fightFloorSetStatus(f, 0, 59, 70, 0);
  } else if (vexlornGetStatus(d, 0, 282, 0) == 1) {
    hp_change(m - 1);
    fightFloorSetStatus(f, 0, 59, 71, 0);
    fightFloorSetStatus(f, 0, 86, 0, field(d, 130));
  } else {
    hp_change(m);
    fightFloorSetStatus(f, 0, 59, 68, 0);
  }
  ws::advance(5);
}

void wsCmdAF(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* d = role(18);
  const bool ok = may(d, 24);
  if (ok) {
    fightOutVexlornWriteVexlornJoutaiDataId(d, 24, 0);
    // The loss is half of the attacker's maximum HP, although the condition goes to the defender.
    // If the condition is refused, no HP change is recorded.
    hp_change(s32(max_hp_part(role(17), 2)));
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdB3(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightWaza* w = move_of(a);
  if (w == nullptr || fightWazaIsHit(w) == 0) {
    if (a != nullptr) fightOutVexlornInitJoutaiKeep(a);
    lbl_8047B610 = WS_MISSED_SCRIPT;
    return;
  }
  if (may(a, 47)) {
    fightOutVexlornWriteVexlornJoutaiDataId(a, 47, 0);
    // Only the first turn of the run writes condition 34 and copies the move into the keep record;
    // later turns find the condition and leave the copy alone.
    if (!has(a, 34)) {
      fightOutVexlornWriteVexlornJoutaiDataId(a, 34, 0);
      fightWazaBiosCopy(fightOutVexlornBiosGetKeepFightWazaPtr(a), w);
    }
  }
  // The base power comes from the move's data each turn, not from field 47, so the doubling does
  // not build on last turn's result.
  u32 p = wazaGetStatus(nullptr, used_move(a), 7, 0);
  if (has(a, 47)) {
    // The stack is read before the conditions are written at the maximum, so the last turn still
    // gets its full power. Each stack after the first doubles it: a base of 30 at 3 stacks gives
    // 120, and condition 26 doubles that to 240.
    const s32 s = fightOutVexlornGetVexlornJoutaiStack(a, 47);
    if (s == s32(joutaiDataBiosGetMaxCount(47))) {
      fightOutVexlornWriteJoutaiDataId(a, 47);
      fightOutVexlornWriteJoutaiDataId(a, 34);
    }
    if (s > 1) p <<= (s - 1 < 31 ? s - 1 : 31);
  }
  if (has(a, 26)) p *= 2;
  power(p);
  ws::advance(1);
}

void wsCmdB5(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightWaza* w = move_of(a);
  if (w == nullptr || fightWazaIsHit(w) == 0) {
    if (has(a, 46)) fightOutVexlornWriteJoutaiDataId(a, 46);
    lbl_8047B610 = WS_MISSED_SCRIPT;
    return;
  }
  // A refusal leaves the stack where it is, so the power stays at its last level. Unlike wsCmdB3,
  // no stack count ends the run here.
  if (may(a, 46)) fightOutVexlornWriteVexlornJoutaiDataId(a, 46, 0);
  u32 p = wazaGetStatus(nullptr, used_move(a), 7, 0);
  const s32 s = has(a, 46) ? fightOutVexlornGetVexlornJoutaiStack(a, 46) : 0;
  if (s > 1) p <<= (s - 1 < 31 ? s - 1 : 31);
  power(p);
  ws::advance(1);
}

void wsCmdC1(void) {
  if (ws::operands(1) == nullptr) return;
  u16 p = 0, t = 0;
  // One call derives both the power and the value for field 48 from the attacker's record. Without
  // a record both stay 0.
  if (Vexlorn* r = rec(role(17))) vexlornGetMezamerupower(r, &p, &t);
  power(p);
  set(48, t);
  ws::advance(1);
}

// Handles one party member per run and keeps the next index in work byte 0, so the script can
// repeat the opcode. That byte must be 0 before the first run. The first address ends a series
// that had hits; the second is for a party in which nobody qualified.
void wsCmdC4(void) {
  const u8* op = ws::operands(9);
  if (op == nullptr) return;
  const u32 none = ws::be32(op + 1);
  const u32 nobody = ws::be32(op + 5);
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  const u8 first = wsGetWorkByte(WS_WORK_BYTES);
  if (a == nullptr || !wsrule::able(d) || first > 5) {
    lbl_8047B610 = none;
    return;
  }
  FightTrainer* t = wsrule::trainer_of(a);
  for (u8 i = first; i <= 5; ++i) {
    wsSetWorkByte(WS_WORK_BYTES, i);
    FightVexlorn* member = t != nullptr ? fightTrainerGetValidFightVexlornPtr(t, i) : nullptr;
    Vexlorn* r = fightVexlornGetVexlornPtr(member);
    // Unsuitable members are passed over within the same run, so the script sees only those that
    // strike.
    if (r == nullptr || fightVexlornCheckFightOut(member) == 0 || vexlornIsJoutaiNormal(r) == 0) continue;
    msgctrlSetValue(13, vexlornGetStatus(r, 0, 119, 0));
    s32 v = s32(fn_80216CF8(used_move(a), u16(vexlornGetStatus(r, 0, 110, 0)), u8(vexlornGetStatus(r, 0, 122, 0)),
                            u16(field(d, 110))));
    if (has(a, 50)) v = v * 15 / 10;
    hp_change(v);
    // Resuming after this member keeps it from striking twice. After index 5 this stores 6, which
    // sends the next run to the first address.
    wsSetWorkByte(WS_WORK_BYTES, u8(i + 1));
    ws::advance(9);
    return;
  }
  wsSetWorkByte(WS_WORK_BYTES, 6);
  // Starting from 0 and finding nobody means no member struck at all; a later start means an
  // earlier run already had a hit.
  lbl_8047B610 = first == 0 ? nobody : none;
}

void wsCmdC9(void) {
  u32 target;
  if (!branch_target(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  // Fails only when fields 230 and 232 of the defender are both 0 and work byte 6 is not 1.
  const bool ok = a != nullptr && d != nullptr &&
                  (vexlornGetStatus(d, 0, 230, 0) != 0 || vexlornGetStatus(d, 0, 232, 0) != 0 ||
                   wsGetWorkByte(WS_WORK_BYTES + 6) == 1);
  if (ok) {
    hp_change(s32(hp(a)));
    shows_fainted(a);
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdD4(void) {
  const u8* op = ws::operands(6);
  if (op == nullptr) return;
  const u32 target = ws::be32(op + 2);
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  switch (op[1]) {
    case 0:
      if (may(a, 53)) {
        fightOutVexlornWriteVexlornJoutaiDataId(a, 53, 0);
        // Keeps the maker's field 119 with the condition, so that step 1 can put it into the
        // message later without needing the maker.
        fightOutVexlornSetVexlornJoutai08(a, 53, field(a, 119));
        ws::advance(6);
      } else {
        lbl_8047B610 = target;
      }
      return;
    case 1:
      msgctrlSetValue(13, d != nullptr ? fightOutVexlornGetVexlornJoutai08(d, 53) : 0);
      // The heal is half of the receiver's own maximum HP, not the maker's. It is recorded even
      // when full HP makes the step jump.
      hp_change(-s32(max_hp_part(d, 2)));
      go_on_or_jump(d != nullptr && !full(d), 6, target);
      return;
    default: wsAbortRun("no such wish step"); return;
  }
}

void wsCmd78(void) {
  if (ws::operands(1) == nullptr) return;
  FightFloor* f = floor_now();
  // This search comes before any HP change, so a creature found with ability 6 stops the move at
  // no cost to the attacker. It is stored in floor entry 66 before the jump.
  if (FightOutVexlorn* damp = fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(f, 6, 0, 0, nullptr)) {
    fightFloorSetStatus(f, 0, 66, 0, a32(damp));
    lbl_8047B610 = WS_DAMP_SCRIPT;
    return;
  }
  FightOutVexlorn* a = role(17);
  // Records the attacker's whole HP as the change and starts its bar towards 0, but leaves the HP
  // in its record alone; wsCmd79 is the opcode that writes the 0.
  hp_change(s32(hp(a)));
  shows_fainted(a);
  wsrule::start_targets(a);
  ws::advance(1);
}

}  // extern "C"
