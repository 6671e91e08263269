// Level-up, reward, message, sound and inert opcodes.
#include "moves/ws_rewards.h"
#include "kx/data_decl.h"

#include "battle/fight_capture_services.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "field/field_natives.h"
#include "ws_rules_internal.h"

extern "C" {
// Console address of the creature being levelled, read through levelled() and levelled_record() by
// the move-learning and level-up opcodes.
u32 lbl_8047B64C = 0;
u16 lbl_80478278[7] = {};
// The move on offer: WS_WAZAOBOE_CHECK sets it, wsCmd5A teaches it and wsCmd71 names it.
u16 lbl_8047B61C = 0;
// Cursor in the creature's learnable moves; it outlives one opcode so that the next check can
// resume where the last stopped.
u8 lbl_8047B642 = 0;
}

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightAction* context() { return kx_ptr<FightAction>(lbl_8047B62C); }
FightVexlorn* levelled() { return kx_ptr<FightVexlorn>(lbl_8047B64C); }
Vexlorn* levelled_record() { return fightVexlornGetVexlornPtr(levelled()); }
u32 nickname(Vexlorn* r) { return r != nullptr ? vexlornBiosGetNicknamePtr(r) : 0; }

void skip(u32 length) {
  // Even an opcode without effect must advance by its full length, opcode byte included, or the
  // run would read an operand as the next opcode.
  if (ws::operands(length) != nullptr) ws::advance(length);
}

// The operands of an opcode whose length is `length`, or null after ending the run.
const u8* take(u32 length) { return ws::operands(length); }

// The highest level among the trainer's valid party creatures (with `joinedOnly` only those
// that joined the party in this battle); 0 without a trainer.
u32 best_level(FightTrainer* t, bool joinedOnly) {
  u32 best = 0;
  for (u32 i = 0; t != nullptr && i < 6; ++i) {
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, i);
    if (bc == nullptr || (joinedOnly && fightVexlornBiosGetCatchEntryFlag(bc) != 1)) continue;
    const u32 level = figthVexlornGetLevel(bc);
    if (level > best) best = level;
  }
  return best;
}

// The message variant for the hero's creature: by the highest damage rate it dealt to its
// remembered opponents (0x74), by the lowest remaining HP of the opponents out (0x73).
u8 damage_variant(FightOutVexlorn* c) {
  const s32 r = fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, c);
  // Rates 1 to 29 give 1, 30 to 69 give 2 and 70 or more give 3; 0 alone gives 0.
  return r == 0 ? 0 : (r >= 70 ? 3 : (r >= 30 ? 2 : 1));
}
u8 remaining_hp_variant(FightOutVexlorn* c) {
  const s32 r = fightFloorGetEnemyFightSideLittleNokoriHpRate(nullptr, c);
  // The lower the rate, the higher the variant: 0 to 9 give 3, 10 to 39 give 2, 40 to 69 give 1. A
  // negative rate or one above 69 gives 0.
  return r < 0 || r > 69 ? 0 : (r < 10 ? 3 : (r < 40 ? 2 : 1));
}

// Names the creature of the target operand and its trainer in message values, then sets
// the message variant: 5 for another trainer's creature without a class prefix or in a
// fight of kind 16, 4 for another's with one, the hero's by `hero_variant`.
void name_with_variant(u8 (*hero_variant)(FightOutVexlorn*)) {
  const u8* op = take(2);
  if (op == nullptr) return;
  FightOutVexlorn* c = wsrule::creature_operand(op[1]);
  if (ws::ended()) return;
  FightTrainer* t = c != nullptr ? fightFloorGetFightOutVexlornPtrToFightTrainerPtr(floor_now(), c) : nullptr;
  const u32 name = nickname(c != nullptr ? fightOutVexlornGetVexlornPtr(c) : nullptr);
  msgctrlSetValue(22, name);
  msgctrlSetValue(13, name);
  const u32 prefix = fightTrainerGetKindPrefixName(t);
  msgctrlSetValue(34, wsrule::message_text(prefix));
  msgctrlSetValue(35, fightTrainerGetNamePtr(t));
  msgctrlSetValue(37, fightTrainerGetNamePtr(t));
  const bool hero = c != nullptr && fightOutVexlornIsTsHeroFightOutVexlorn(c) != 0;
  u8 variant = hero ? hero_variant(c) : 4;
  // This test comes last because the fight kind overrides the hero's variant too.
  if ((!hero && prefix == 0) || fn_801F18DC(nullptr) != 0) variant = 5;
  wsSetWorkByte(WS_WORK_BYTES + 5, variant);
  ws::advance(2);
}

}  // namespace

extern "C" {

void wsCmd5D(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  const u32 jump = ws::be32(op + 1);
  FightFloor* f = floor_now();
  FightTrainer* h = fightFloorGetTsHeroFightTrainerPtr(f);
  void* hero = h != nullptr ? kx_ptr<void>(fightTrainerGetStatus(h, 0, 68, 0)) : nullptr;
  if (fightFloorGetStatus(f, 0, 37, 0) != 1 || hero == nullptr) {
    lbl_8047B610 = jump;
    return;
  }
  FightTrainer* o = static_cast<FightTrainer*>(fightTargetGetPtrAsNowFightType(9, h));
  // The opponent's multiplier is found through its trainer data and that data's kind. Without an
  // opponent k is 0, and so is the prize.
  const u32 k =
      o != nullptr
          ? fightTrainerKindDataBiosGetSyoukinBairitu(fightTrainerKindDataBiosGetPtr(
                fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(u16(fightTrainerGetStatus(o, 0, 67, 0))))))
          : 0;
  // Creatures that joined the hero's party in this battle count towards the prize level, so the
  // highest level of either group is used.
  const u32 mine = best_level(h, true);
  u32 best = best_level(o, false);
  if (mine > best) best = mine;
  const bool pool = fightFloorGetStatus(f, 0, 38, 0) == 1;
  // Floor status 38 at 1 makes the factor 4 whatever status 24 holds; otherwise 24 below 2 gives
  // 1, else 2. With k 20, trainer multiplier 1, level 30 and factor 2 the prize is 20 * 1 * 30 * 2
  // = 1200.
  const u32 times = pool ? 4 : (fightFloorGetStatus(f, 0, 24, 0) < 2 ? 1 : 2);
  const s32 amount = s32(k * u8(fightTrainerGetStatus(h, 0, 72, 0)) * best * times);
  // The pooled amount goes to scriptAddPremium and takes the jump, so the steps that pay the hero
  // and fill the message values are passed over.
  if (pool) {
    scriptAddPremium(amount);
    lbl_8047B610 = jump;
    return;
  }
  // The money is added before the total is read, so value 19 holds the new balance.
  heroAddVexldoru(hero, amount);
  msgctrlSetValue(47, u32(amount));
  msgctrlSetValue(75, u32(amount));
  msgctrlSetValue(19, u32(heroBiosGetVexldoru(hero)));
  ws::advance(5);
}

void wsCmd74(void) { name_with_variant(damage_variant); }
void wsCmd73(void) { name_with_variant(remaining_hp_variant); }

void WS_WAZAOBOE_CHECK(void) {
  const u8* op = take(10);
  if (op == nullptr) return;
  const u32 learned = ws::be32(op + 1);
  const u32 done = ws::be32(op + 5);
  Vexlorn* r = levelled_record();
  if (r == nullptr) {
    wsAbortRun("no creature is being levelled");
    return;
  }
  const u8 level = u8(vexlornGetStatus(r, 0, 122, 0));
  // A nonzero last operand starts at the first move for this level; zero resumes from the stored
  // cursor.
  if (op[9] != 0) lbl_8047B642 = u8(vexlornGetOboeWazaDataBanme(r, level));
  for (;;) {
    // An answer of -2 passes over the entry and looks at the next, 0 to 3 is the slot the move
    // went into, -1 leaves the move for the script to offer, and all else takes the done jump.
    const s8 answer = vexlornOboeWaza(r, level, 0, &lbl_8047B642);
    if (answer == -2) {
      ++lbl_8047B642;
      continue;
    }
    if (answer == -1) {
      // The lookup gets a copy of the cursor, which stays on the undecided move; wsCmd5B moves it
      // on when the answer there is yes.
      u8 index = lbl_8047B642;
      lbl_8047B61C = vexlornGetOboeWazaDataId(r, level, &index);
      ws::advance(10);
      return;
    }
    if (answer < 0 || answer > 3) {
      lbl_8047B610 = done;
      return;
    }
    ++lbl_8047B642;
    lbl_8047B61C = u16(vexlornGetStatus(r, 0, 127, u32(answer)));
    lbl_8047B610 = learned;
    return;
  }
}

void wsCmd5A(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  const u32 jump = ws::be32(op + 1);
  Vexlorn* r = levelled_record();
  if (r != nullptr && fightMenuYesNo() != 0) {
    for (;;) {
      fightMenuCloseMsg();
      const s32 slot = fightMenuWazaWasure(r, lbl_8047B61C);
      if (slot < 0 || slot > 3) break;
      // Read before vexlornWazaCreate replaces the slot, because the message still needs the old
      // move's name.
      const u16 forgotten = u16(vexlornGetStatus(r, 0, 127, u32(slot)));
      // Status 25 of 1 marks a move that cannot be forgotten: the loop shows the message and asks
      // for a slot again.
      if (wazaGetStatus(nullptr, forgotten, 25, 0) != 1) {
        vexlornWazaCreate(r, u32(slot), lbl_8047B61C);
        msgctrlSetValue(14, wsrule::move_name(forgotten));
        msgctrlSetValue(93, 1128);
        lbl_8047B610 = jump;
        return;
      }
      if (fightMenuOpenMsg(WS_CANNOT_FORGET_MESSAGE) != 0) fightMenuCloseMsg();
    }
  }
  ws::advance(5);
}

void wsCmd5B(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  // Yes passes over the move and goes on with the script; no takes the jump and leaves the cursor.
  if (fightMenuYesNo() != 0) {
    ++lbl_8047B642;
    ws::advance(5);
  } else {
    lbl_8047B610 = ws::be32(op + 1);
  }
}

void wsCmd71(void) {
  if (take(1) == nullptr) return;
  msgctrlSetValue(13, nickname(levelled_record()));
  msgctrlSetValue(14, wsrule::move_name(lbl_8047B61C));
  ws::advance(1);
}

void wsCmd6C(void) {
  if (take(1) == nullptr) return;
  u16 now[7] = {};
  u16 gained[7] = {};
  fightVexlornToMenuLvupStatus(levelled(), now);
  // The gains come from comparing the present stats with the stored ones, seven entries each; they
  // are shown first, then the new totals.
  fightMenuSubMenuLvupStatus(now, lbl_80478278, gained);
  fightMenuOpenLevelUpStatusMenu(gained, 1);
  fightMenuOpenLevelUpStatusMenu(now, 0);
  fightMenuCloseLevelUpStatusMenu();
  ws::advance(1);
}

void wsCmd91(void) {
  if (take(1) == nullptr) return;
  FightFloor* f = floor_now();
  FightTrainer* h = fightFloorGetTsHeroFightTrainerPtr(f);
  const u32 scattered = h != nullptr ? fightTrainerGetStatus(h, 0, 73, 0) : 0;
  void* hero = h != nullptr ? kx_ptr<void>(fightTrainerGetStatus(h, 0, 68, 0)) : nullptr;
  if (fightFloorGetStatus(f, 0, 37, 0) == 1 && scattered != 0 && hero != nullptr) {
    // Scattered money uses the same trainer multiplier as the prize in wsCmd5D: 150 with
    // multiplier 2 pays 300.
    const s32 amount = s32(scattered * u8(fightTrainerGetStatus(h, 0, 72, 0)));
    heroAddVexldoru(hero, amount);
    msgctrlSetValue(47, u32(amount));
    msgctrlSetValue(19, u32(heroBiosGetVexldoru(hero)));
    wsRunScript(context(), WS_SCATTERED_MONEY_SCRIPT, 0);
  }
  ws::advance(1);
}

void wsCmd51(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  // Kind 2 alone fills the message values; any other kind just advances.
  if (op[2] == 2) {
    FightOutVexlorn* c = wsrule::creature_operand(op[1]);
    if (ws::ended()) return;
    Vexlorn* r = c != nullptr ? fightOutVexlornGetVexlornPtr(c) : nullptr;
    msgctrlSetValue(13, nickname(r));
    msgctrlSetValue(
        14, r != nullptr ? wsrule::message_text(vexlornGetStatus(nullptr, vexlornGetStatus(r, 0, 110, 0), 1, 0)) : 0);
  }
  ws::advance(3);
}

void wsCmdE1(void) {
  if (take(5) == nullptr) return;
  // The appointed creature goes to the callback as its argument while the loop visits the valid
  // creatures on the field; with none appointed the loop is skipped.
  if (FightOutVexlorn* p = role(25)) fightFloorLoopValidFightOutVexlorn(floor_now(), _wsAnnounceEnemyTokuseiSub, p, 0);
  ws::advance(5);
}

void wsCmd54(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  soundStart(ws::be16(op + 1), 0, 255, 0);
  ws::advance(3);
}

void wsCmd55(void) {
  const u8* op = take(3);
  if (op == nullptr) return;
  std130_soundUnk_801653cc(ws::be16(op + 1), 0, 255);
  ws::advance(3);
}

void wsCmd53(void) { skip(2); }
void wsCmd57(void) { skip(1); }
void wsCmd5E(void) { skip(2); }
void wsCmd60(void) { skip(2); }
void wsCmd61(void) { skip(2); }
void wsCmd62(void) { skip(2); }
void wsCmd67(void) { skip(1); }
void wsCmd6B(void) { skip(1); }
void wsCmd6D(void) { skip(1); }
void wsCmd6E(void) { skip(1); }
void wsCmd70(void) { skip(1); }
void wsCmd72(void) { skip(5); }
void wsCmd83(void) { skip(1); }
void wsCmdE5(void) { skip(1); }
void wsCmdEC(void) { skip(5); }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B61C, 0x8047B61C);
VASK_DATA_ZERO(lbl_8047B642, 0x8047B642);
VASK_DATA_ZERO(lbl_8047B64C, 0x8047B64C);

VASK_DATA_ZERO(lbl_80478278, 0x80478278);
