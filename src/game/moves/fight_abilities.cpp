// Abilities at entry and when a move is about to hit: the entry check that marks or acts,
// the entry effects that the end of every action performs (intimidation, tracing, the
// weather form), and the abilities that absorb a move of their type.
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_rules.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"

namespace {

constexpr u32 kFormByte = 0x8038FFF3u;
constexpr u32 kMessageVariant = 0x80478D7Du;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
// Writes the condition only when the query answers 2; with any other answer the creature is left
// as it was.
void write_if_free(FightOutVexlorn* fo, u16 id) {
  if (fn_802025B8(fo, id) == 2) fightOutVexlornWriteVexlornJoutaiDataId(fo, id, 0);
}
// Records the creature to be named and runs the announcing script nested.
void announce(FightOutVexlorn* fo, u32 script) {
  fightFloorSetStatus(floor_now(), 0, 75, 0, a32(fo));
  wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0);
}

u32 ikaku_one(FightOutVexlorn* fo, u32, void* flag) {
  _fightDoIkakuSub(fo, flag != nullptr ? *static_cast<u8*>(flag) : 0);
  return 1;
}
u32 trace_one(FightOutVexlorn* fo, u32, void*) {
  _fightDoTraceSub(fo);
  return 1;
}
u32 forecast_one(FightOutVexlorn* fo, u32, void*) {
  _fightCheckForecastSub(fo, 0);
  return 1;
}

void set_types(FightOutVexlorn* fo, u16 type) {
  fightOutVexlornBiosSetZokuseiDataId(fo, 0, type);
  fightOutVexlornBiosSetZokuseiDataId(fo, 1, type);
}

}  // namespace

extern "C" {

// Runs when a creature enters. The weather abilities and the form change act here at once, while
// 22 and 36 only leave a mark (condition 59 or 60) that _fightDoIkakuSub and _fightDoTraceSub look
// for later.
void fightOutVexlornTokuseiCheckAppear(FightOutVexlorn* p) {
  if (!able(p)) return;
  FightFloor* f = floor_now();
  const u16 a = ability(p);
  auto weather = [&](u16 condition, u32 script) {
    // If the weather cannot be written, for whatever reason the query gives, nothing is announced
    // either.
    if (fightFloorCheckWriteJoutaiDataId(nullptr, condition) != 2) return;
    fightFloorWriteJoutaiDataId(nullptr, condition, 0);
    announce(p, script);
  };
  switch (a) {
    case 2: weather(80, 0x8037959Eu); break;
    case 45: weather(81, 0x803795BBu); break;
    case 70: weather(79, 0x803795D8u); break;
    case 13:
    // These two abilities bear on the weather for everybody, so the form check runs over the
    // creatures on the floor and not just over `p`.
    case 77: fightFloorLoopValidFightOutVexlorn(f, forecast_one, nullptr, 0); break;
    case 22:
      // Status 278 records that the mark was handled, so a repeated entry check does not leave a
      // second one. It is set even if write_if_free declined. Status 279 does the same for ability
      // 36.
      if (vexlornGetStatus(p, 0, 278, 0) == 0) {
        write_if_free(p, 59);
        vexlornSetStatus(p, 0, 278, 0, 1);
      }
      break;
    case 36:
      if (vexlornGetStatus(p, 0, 279, 0) == 0) {
        write_if_free(p, 60);
        vexlornSetStatus(p, 0, 279, 0, 1);
      }
      break;
    case 59: {
      // By the time this returns nonzero the types are already changed. Forms count from 1 because
      // 0 means no change, so the byte holds one less: form 3 is stored as 2.
      const u32 form = fightGetForeVaricell(p);
      if (form != 0) {
        *kx_ptr<u8>(kFormByte) = u8(form - 1);
        announce(p, 0x803796D7u);
      }
      break;
    }
  }
}

void _fightDoIkakuSub(FightOutVexlorn* p, u8 flag) {
  // Having the ability is not enough: condition 59 has to be there from the entry check, so calls
  // at the end of later actions do nothing.
  if (!able(p) || ability(p) != 22 || !has(p, 59)) return;
  fightOutVexlornWriteJoutaiDataId(p, 59);
  announce(p, flag == 1 ? 0x803795F5u : 0x803795FEu);
}

void fightDoIkakuAll(u8 flag) { fightFloorLoopValidFightOutVexlorn(floor_now(), ikaku_one, &flag, 0); }

void _fightDoTraceSub(FightOutVexlorn* p) {
  if (ability(p) != 36 || !able(p) || !has(p, 60)) return;
  FightOutVexlorn* q = fightFloorGetFightOutVexlornPtrRandom(nullptr, 1, 2, p);
  // Tested before condition 60 is touched, so without a usable opponent the mark stays and a later
  // call can try again.
  if (!able(q)) return;
  fightOutVexlornWriteJoutaiDataId(p, 60);
  const u16 taken = ability(q);
  fightOutVexlornSetTokuseiDataId(p, taken);
  // Both message values have to be in place before announce, which runs the script before
  // returning.
  msgctrlSetValue(13, vexlornGetStatus(fightOutVexlornGetVexlornPtr(q), 0, 119, 0));
  msgctrlSetValue(14, a32(KXmsgGetKXchar(vexlornTokuseiDataBiosGetName(vexlornTokuseiDataBiosGetPtr(taken)))));
  announce(p, 0x80379667u);
}

void fightDoTraceAll(void) { fightFloorLoopValidFightOutVexlorn(floor_now(), trace_one, nullptr, 0); }

// Despite reading like a query, this changes the creature's types when the weather calls for it.
// It returns the new form, 1 to 4, or 0 when nothing changed.
u32 fightGetForeVaricell(FightOutVexlorn* p) {
  if (!able(p) || figthOutVexlornGetVexlornDataId(p) != 385 || ability(p) != 59) return 0;
  u16 type = 0;
  u32 form = 0;
  switch (fightFloorGetNowTenkouDataId(floor_now(), 1)) {
    case 0:
    case 3: type = 0, form = 1; break;
    case 1: type = 10, form = 2; break;
    case 2: type = 11, form = 3; break;
    case 4: type = 15, form = 4; break;
    default: return 0;
  }
  // Checking the first type is enough because set_types writes both. In weather 1 a creature of
  // type 0 becomes type 10 and gets form 2; the next call finds type 10 and returns 0, so the
  // change is not announced twice.
  if (fightOutVexlornBiosGetZokuseiDataId(p, 0) == type) return 0;
  set_types(p, type);
  return form;
}

void _fightCheckForecastSub(FightOutVexlorn* p, u8) {
  if (!able(p)) return;
  const u32 form = fightGetForeVaricell(p);
  if (form == 0) return;
  *kx_ptr<u8>(kFormByte) = u8(form - 1);
  announce(p, 0x803796D7u);
}

// Returns 0 when the move goes on as usual. On 1 or 2 the ability took the move and lbl_8047B610
// already points at its script, so the caller must not advance the script as well.
u32 fightCheckTokuseiWazaKyuushuu(u32 attackerAt, u32 defenderAt, u16 move) {
  FightOutVexlorn* a = kx_ptr<FightOutVexlorn>(attackerAt);
  FightOutVexlorn* d = kx_ptr<FightOutVexlorn>(defenderAt);
  if (!able(d) || a == nullptr || move == 0 || move == 357) return 0;
  const u16 type = fightOutVexlornGetWazaZokuseiDataId(a);
  // Added to the script address below, so a nonzero status 273 starts the script one byte further
  // in: 0x80379715 instead of 0x80379714.
  const u32 early = vexlornGetStatus(a, 0, 273, 0) != 0 ? 1 : 0;
  const u16 da = ability(d);
  if (((da == 11 && type == 11) || (da == 10 && type == 13)) && wazaGetStatus(nullptr, move, 7, 0) != 0) {
    // At full HP the move is still absorbed, but with a different script and no damage value
    // written.
    if (fightOutVexlornIsHpMantan(d)) {
      lbl_8047B610 = 0x80379752u + early;
      return 1;
    }
    lbl_8047B610 = 0x80379714u + early;
    // The share of the defender's maximum HP is stored negative, so the damage field gives HP
    // instead of taking it.
    if (FightWaza* w = move_of(a)) fightWazaBiosSetDamage(w, u32(-s32(fightOutVexlornMaxHpWaruValue(d, 4))));
    return 1;
  }
  if (da == 18 && type == 10) {
    if (has(d, 7)) return 0;
    // The variant starts at 1 and drops to 0 only if condition 58 is newly written. A defender
    // that cannot receive it again still absorbs the move, with the other message.
    wsSetWorkByte(kMessageVariant, 1);
    if (fn_802025B8(d, 58) == 2) {
      fightOutVexlornWriteVexlornJoutaiDataId(d, 58, 0);
      wsSetWorkByte(kMessageVariant, 0);
    }
    lbl_8047B610 = 0x80379783u + early;
    return 2;
  }
  return 0;
}

}  // extern "C"
