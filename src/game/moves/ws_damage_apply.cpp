// Damage application and the battle message opcodes 0x09 to 0x14.
#include "moves/ws_damage_apply.h"

#include <stdlib.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_fight_info.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"
#include "ws_rules_internal.h"

extern "C" {

// Carries a move's computed outcome into the fight: it plays the animation, takes the damage off
// the creature or its substitute, runs the HP bar and shows the result messages. Each handler
// serves one opcode and steps the script position with ws::advance, so a path that returns without
// stepping leaves the position where it was. The handlers share the attacker's FightWaza record,
// the server status flags and the work bytes. Work byte 7 says that a message was opened, which is
// how wsCmd12 knows whether there is one to wait for and close.
u32 lbl_80279D18[6];

}  // extern "C"

// The result messages by index.
VASK_DATA_SWAPPED(lbl_80279D18, 0x80279D18, 24, 4);

namespace {

constexpr u16 kSubstitute = 20;
constexpr u32 kNoAnimationBit = 0x80;
constexpr u32 kIgnoreSubstituteBit = 0x100;
constexpr u32 kNotFromAttackerBit = 0x20;
constexpr u32 kNotFromMoveBit = 0x100000;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
u8* work() { return kx_ptr<u8>(WS_WORK_BYTES); }
u32 flags() { return wsGetServerStatusFlag(); }
void set_flags(u32 v) { wsSetServerStatusFlag(v); }
void clear_flags(u32 bits) { set_flags(flags() & ~bits); }

u32 field(FightOutVexlorn* fo, u32 id) { return vexlornGetStatus(fo, 0, id, 0); }
void set_field(FightOutVexlorn* fo, u32 id, u32 v) { vexlornSetStatus(fo, 0, id, 0, v); }

u32 window_of(FightOutVexlorn* fo) { return fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fight_type()); }
// An id of 0 means the creature has no window, so menuIsCheck is asked only about a real id.
bool window_open(FightOutVexlorn* fo) {
  const u32 id = window_of(fo);
  return id != 0 && menuIsCheck(id) != 0;
}

// Waits, yielding the battle thread, until every sequence of the kind has ended.
void wait_sequences(u32 kind) {
  while (wazaSequenceSysIsAllEnd(kind) == 0) _threadSwitch();
}

// Byte 7 is set only when the message really opened. A failed open leaves the byte alone, because
// an earlier message may still be waiting for wsCmd12.
void show(u32 message) {
  if (fightMenuOpenMsg(message) != 0) work()[7] = 1;
}

// The operand bytes after the opcode, or null after ending the run.
const u8* take(u32 length) { return ws::operands(length); }

// Moves 144 and 164 count as shown even while the no-animation bit is set: with 0x80 on, move 144
// gives true and move 10 gives false.
bool animations_shown(u16 move) { return (flags() & kNoAnimationBit) == 0 || move == 144 || move == 164; }

}  // namespace

extern "C" {

void wsCmd09(void) {
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightWaza* r = move_of(a);
  if (r == nullptr) {
    wsAbortRun("no attacking creature");
    return;
  }
  const u16 move = r->useWaza;
  const bool hit = fightWazaIsHit(r) != 0;
  if (getenv("VASK_WS_TRACE") != nullptr) {
    OSReport("[ws] cmd09: move %u hit %d flags 0x%X\n", move, hit ? 1 : 0, flags());
  }
  if (!hit) {
    // A miss closes the status windows and plays sequence 87 on the defender, but only if that
    // sequence loads. It leaves both animation counters alone and still steps over the opcode.
    fightMenuAllFightOutVexlornCloseStatusMenu(0);
    void* owner = d != nullptr ? kx_ptr<void>(field(d, 238)) : nullptr;
    if (owner != nullptr && wazaSequenceOwnerLoadWaza(owner, 87, 4, 0) != 0) {
      wazaSequenceSysStartWaza(owner, 87, 4);
      fn_80265598(d, fight_type(), 1);
    }
    ws::advance(1);
    return;
  }
  if (!animations_shown(move)) {
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_NO_ANIMATION_SCRIPT, 0);
  } else {
    // The effect receives counter B before it is raised below, so it sees the number of earlier
    // animations rather than one that includes itself.
    fightWazaDoEffectFunc(move, a, d, wsGetWorkByte(WS_ANIM_COUNT_B));
  }
  // Both counters rise whether the effect or the no-animation script ran, and each wraps from 255
  // to 0.
  wsSetWorkByte(WS_ANIM_COUNT_A, u8(wsGetWorkByte(WS_ANIM_COUNT_A) + 1));
  ws::advance(1);
  wsSetWorkByte(WS_ANIM_COUNT_B, u8(wsGetWorkByte(WS_ANIM_COUNT_B) + 1));
}

void wsCmd0A(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  FightWaza* r = move_of(role(17));
  const u16 move = r != nullptr ? r->useWaza : 0;
  // With animations off there is nothing to wait for, so the wait and the window closing are both
  // skipped. Without a move record the move counts as 0, and the flag alone decides.
  if (animations_shown(move)) {
    wait_sequences(op[1]);
    if (op[1] == 2 || op[1] == 6) fightMenuAllFightOutVexlornCloseStatusMenu(0);
  }
  ws::advance(2);
}

void wsCmd0B(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  const u8 id = op[1];
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightOutVexlorn* x = wsrule::creature_operand(id);
  // The operand lookup can end the run itself, so this check comes before the null test, which
  // would otherwise abort a second time.
  if (ws::ended()) return;
  FightWaza* r = move_of(a);
  if (r == nullptr || x == nullptr) {
    wsAbortRun("no creature to damage");
    return;
  }
  const s32 n = s32(r->damage);
  const u16 type = r->zokusei;
  // The source is the opposite role: damage to 18 comes from the attacker, and damage to another
  // operand is put down to the defender.
  FightOutVexlorn* source = id == 18 ? a : d;
  const u32 sourceId = fightTargetGetTragetPtrToRelativeHostSideFightTargetId(source, fight_type()) & 0xFFFF;

  if (fightWazaIsHit(r) == 0) {
    // Field 283 keeps the first result recorded. A miss writes 0xFFFF there, but only while the
    // field is still 0.
    if (field(x, 283) == 0) set_field(x, 283, 0xFFFF);
    ws::advance(2);
    return;
  }
  Vexlorn* xr = fightOutVexlornGetVexlornPtr(x);
  const s32 hp = s32(vexlornGetStatus(xr, 0, 131, 0));
  const s32 maxHp = s32(vexlornGetStatus(xr, 0, 135, 0));
  const s32 substitute = s32(fightOutVexlornGetJoutaiMigawariHp(x) & 0xFF);

  // The substitute takes the hit and the creature's HP stays as it is. With 30 substitute HP,
  // damage of 20 leaves 10 and records 20, while damage of 50 leaves 0 and records only 30. The
  // emptied substitute is dealt with in wsCmd0C.
  if (substitute != 0 && (flags() & kIgnoreSubstituteBit) == 0) {
    const s32 amount = n < substitute ? n : substitute;
    fightOutVexlornSetJoutaiMigawariHp(x, u32(n < substitute ? substitute - n : 0));
    if (field(x, 283) == 0) set_field(x, 283, u32(amount));
    r->hitDamage = u32(amount);
    fightMenuOpenMsg(30129);
    fightMainWaitFrame(64);
    // This message is opened and closed on the spot, so work byte 7 is not touched.
    fightMenuCloseMsg();
    ws::advance(2);
    return;
  }
  clear_flags(kIgnoreSubstituteBit);

  // Healing keeps the earlier hitDamage, because only the damage branch below replaces this value.
  s32 dealt = s32(r->hitDamage);
  s32 newHp = 0;
  // Negative damage heals, up to the maximum: with 80 HP of 100 and n at -30, the sum of 110 is
  // cut to 100.
  if (n < 0) {
    newHp = hp - n < maxHp ? hp - n : maxHp;
  } else {
    // Damage stops at the HP left: with 40 HP and n at 55, dealt is 40 and the new HP is 0.
    dealt = n < hp ? n : hp;
    newHp = hp - dealt;
    if ((flags() & kNotFromAttackerBit) != 0) {
      clear_flags(kNotFromAttackerBit | kIgnoreSubstituteBit);
    } else {
      // Field 245 adds up the full n within 16 bits, overkill included, whereas the per-enemy
      // tally below gets only the HP really lost.
      set_field(x, 245, u16(field(x, 245) + u32(n)));
      set_field(x, 246, sourceId);
      fightOutVexlornAddFightOutVexlornEnemyDamage(x, a, u16(dealt));
    }
    // Read here because the bit is cleared further down; damage that is not from a move leaves
    // field 283 and the category fields unchanged.
    const bool fromMove = (flags() & kNotFromMoveBit) == 0;
    if (field(x, 283) == 0 && fromMove) set_field(x, 283, u32(dealt));
    const u8 category = zokuseiDataBiosGetCategory(type);
    // Category 1 fills fields 258, 259, 284 and 285, and category 2 fills 260, 261, 286 and 287,
    // each with the amount and its source. A later hit overwrites them, unlike field 283. Move 220
    // is left out of the category 1 record.
    if (category == 1 && fromMove && fightOutVexlornGetUseWazaDataId(a) != 220) {
      set_field(x, 258, u32(dealt));
      set_field(x, 284, u32(dealt));
      set_field(x, 259, sourceId);
      set_field(x, 285, sourceId);
    } else if (category == 2 && fromMove) {
      set_field(x, 260, u32(dealt));
      set_field(x, 286, u32(dealt));
      set_field(x, 261, sourceId);
      set_field(x, 287, sourceId);
    }
  }
  clear_flags(kNotFromMoveBit);
  r->hitDamage = u32(dealt);
  vexlornSetStatus(xr, 0, 131, 0, u32(newHp));
  // The record written above is the copy while the creature acts through one; the real
  // record keeps the same HP.
  if (fightOutVexlornIsUseHensinBuff(x)) fightOutVexlornSetHensinVexlornStatusId(x, 131, 0, 0);
  // The window has to be open before the bar can move in it, and its id is looked up again
  // afterwards. The animation is only started here; wsCmd0C waits for it.
  if (!window_open(x)) fn_80265598(x, fight_type(), 1);
  menuFightStatusStartAnimHP(s32(window_of(x)), s16(newHp));
  ws::advance(2);
}

void wsCmd0C(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  FightOutVexlorn* x = wsrule::creature_operand(op[1]);
  if (ws::ended()) return;
  if (x == nullptr) {
    wsAbortRun("no creature for the HP bar");
    return;
  }
  if (window_open(x)) menuFightStatusWaitAnimeHP(s32(window_of(x)), 1);
  // The down flag is set after the bar has finished, so the creature does not drop while its HP is
  // still running out.
  if (fightOutVexlornIsHinsi(x)) {
    if (WazaEffect* owner = kx_ptr<WazaEffect>(field(x, 238))) wazaSequenceSetDownFlag(owner, 1);
  }
  if (joutaiIsJoutaiDataId(x, kSubstitute) && fightOutVexlornGetJoutaiMigawariHp(x) == 0) {
    wait_sequences(6);
    // The status is taken off before the script is started and written back straight after, with
    // the substitute's HP at 0.
    joutaiInitJoutaiDataId(x, kSubstitute);
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_SUBSTITUTE_GONE_SCRIPT, 0);
    // The emptied substitute stays until the after-move steps remove it, so that the rules
    // run before then still see it.
    joutaiWriteJoutaiDataId(x, kSubstitute, 0);
    fightOutVexlornSetJoutaiMigawariHp(x, 0);
  }
  ws::advance(2);
}

void wsCmd0D(void) {
  FightWaza* r = move_of(role(17));
  if (r != nullptr && r->critical == 2 && fightWazaIsHit(r) != 0) {
    fightFloorSetStatus(floor_now(), 0, 82, 0, 30257);
    show(30257);
  }
  ws::advance(1);
}

void wsCmd0E(void) { ws::advance(1); }

void wsCmd0F(void) {
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightWaza* r = move_of(a);
  // Cleared first, so that a result without a message gives wsCmd12 nothing to wait for.
  work()[7] = 0;
  if (r == nullptr) {
    wsAbortRun("no attacking creature");
    return;
  }
  const u16 item = d != nullptr ? fightOutVexlornGetSoubiItemDataId(d) : 0;
  auto has = [r](u16 id) { return fightWazaIsJoutaiDataId(r, id) != 0; };
  auto clear = [r](u16 id) { fightWazaInitJoutaiDataId(r, id); };
  FightAction* context = kx_ptr<FightAction>(lbl_8047B62C);
  // Announces one result through its script and leaves the position on this opcode, so
  // that the opcode runs again for the results left.
  auto item_result = [&]() {
    // Both results are cleared together, otherwise the repeated opcode would find 71 again and
    // announce the item without end.
    clear(70);
    clear(71);
    fightFloorSetStatus(floor_now(), 0, 86, 0, item);
    fightFloorSetStatus(floor_now(), 0, 73, 0, d != nullptr ? a32(d) : 0);
    wsRunScript(context, WS_RESULT_ITEM_SCRIPT, 0);
  };
  const u8 index = work()[6];
  u32 message = 0;
  // Result 64 takes its message from the table, ahead of the others, unless 67 is also set and the
  // index is 2 or less. So 64 with 67 at index 2 falls through to the checks below, while index 3
  // uses the table. An index of 6 or more gives no message.
  if (has(64) && (!has(67) || index > 2)) {
    // The table has six entries, which is why the index is checked before the read.
    message = index < 6 ? lbl_80279D18[index] : 0;
  } else if (fightWazaIsMix(r) != 0) {
    if (has(67)) {
      message = 30019;
    } else if (has(68)) {
      clear(68);
      clear(65);
      clear(66);
      wsRunScript(context, WS_RESULT_BOTH_SCRIPT, 0);
      return;
    } else if (has(70)) {
      clear(70);
      clear(71);
      wsRunScript(context, WS_RESULT_ENDURED_SCRIPT, 0);
      return;
    } else if (has(71)) {
      item_result();
      return;
    } else if (has(69)) {
      message = 30279;
    }
  } else if (has(65)) {
    message = 30263;
  } else if (has(66)) {
    message = 30262;
  } else if (has(67)) {
    message = 30019;
  } else if (has(68)) {
    message = 30258;
  } else if (has(69)) {
    message = 30279;
  } else if (has(70)) {
    message = 30153;
  } else if (has(71)) {
    item_result();
    return;
  }
  if (message != 0) {
    // The message id is stored on the floor even if the menu then fails to open it.
    fightFloorSetStatus(floor_now(), 0, 83, 0, message);
    if (fightMenuWazaKoukaMsg(message, d != nullptr ? a32(d) : 0, item) != 0) work()[7] = 1;
  }
  ws::advance(1);
}

void wsCmd10(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  show(ws::be32(op + 1));
  ws::advance(5);
}

void wsCmd11(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  show(ws::be16(op + 1));
  ws::advance(3);
}

void wsCmd12(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  // The frame wait applies only when a message was opened; otherwise the operand is simply stepped
  // over.
  if (work()[7] != 0) {
    fightMainWaitFrame(ws::be16(op + 1));
    fightMenuCloseMsg();
    work()[7] = 0;
  }
  ws::advance(3);
}

void wsCmd13(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  const u32 address = ws::be32(op + 1);
  u32 message = 0;
  // A zero address takes the message id stored in floor status 80. Any other address is a table of
  // 4-byte ids indexed by work byte 5, so index 3 reads at address + 12.
  if (address == 0) {
    message = fightFloorGetStatus(floor_now(), 0, 80, 0);
  } else {
    const u8* entry = ws::variable(address + 4u * work()[5], 4, false);
    if (entry == nullptr) return;
    message = ws::be32(entry);
  }
  show(message);
  ws::advance(5);
}

void wsCmd14(void) { wsCmd13(); }

}  // extern "C"
