// One stat-stage change with its protections: the side's condition 76, a shielded defender,
// the abilities that keep a stat, and the stage limits. Words the stat message (name, size,
// direction) and the message variant the announcing script reads.
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_item_use.h"
#include "moves/fight_rules.h"
#include "moves/fight_stages.h"
#include "moves/ws_machine.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

namespace {

constexpr u32 kMessageVariant = WS_WORK_BYTES + 5;
constexpr u32 kSideKeptStats = 0x80378CEBu;
constexpr u32 kAbilityKeptStats = 0x803797F1u;
constexpr u32 kAbilityKeptStat = 0x803798BBu;
constexpr u32 kReflected = 0x80377B05u;
// A creature lowering its own stats with this move is not protected from itself.
constexpr u16 kOwnStatMove = 174;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
void text(u32 slot, u32 messageId) { msgctrlSetValue(slot, a32(KXmsgGetKXchar(messageId))); }
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
void fail_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }

// A protection's message, once per creature and action (field 275), then on at the
// continuation.
u8 kept_once(FightOutVexlorn* p, u32 script, u32 continuation) {
  if (vexlornGetStatus(p, 0, 275, 0) == 0) {
    fightFloorSetStatus(floor_now(), 0, 75, 0, a32(p));
    vexlornSetStatus(p, 0, 275, 0, 1);
    run(script);
  }
  lbl_8047B610 = continuation;
  return 1;
}

// A stat-lowering move that meets a defender shielded by condition 43 is stopped and sent
// to the reflect script, which names the defender.
bool reflected() {
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  if (wazaGetStatus(nullptr, used_move(a), 14, 0) != 1 || !has(d, 43)) return false;
  fail_mark(64);
  FightWaza* w = move_of(a);
  if (w != nullptr && fightWazaIsHit(w) != 0) {
    if ((wsGetServerStatusFlag() & 0x1000000u) == 0 && has(d, 21) &&
        fightTargetGetPtrAsNowFightType(2, a) != fightTargetGetPtrAsNowFightType(2, d)) {
      wsSetServerStatusFlag(wsGetServerStatusFlag() | 0x40u);
    }
    fightCheckTokuseiWazaKyuushuu(a32(a), a32(d), 0);
  } else if (d != nullptr) {
    vexlornSetStatus(d, 0, 243, 0, 0);
    vexlornSetStatus(d, 0, 244, 0, 9);
  }
  wsSetWorkByte(WS_REFLECT_MARK, 1);
  lbl_8047B610 = kReflected;
  return true;
}

}  // namespace

extern "C" {

u8 wsStatBuffChange(u8 code, u8 statIndex, u8 flags, u32 continuation) {
  const bool onAttacker = (flags & 0x40) != 0;
  const bool unpreventable = (flags & 0x80) != 0;
  const bool announce = (flags & 0x1F) == 1;
  FightOutVexlorn* p = role(onAttacker ? 17 : 18);
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, p));
  const u16 ability = p != nullptr ? fightOutVexlornGetTokuseiDataId(p) : 0;
  const u16 move = used_move(p);
  const u16 field = u16(fightSeqCondChgActTypeToVexlornStatusId(statIndex));
  const u8 stage = u8(vexlornGetStatus(p, 0, field, 0));
  // Stat indices past the name table name nothing (a damaged script's operand).
  text(13, statIndex < 9 ? lbl_80279E7C[statIndex] : 0);

  s8 change;
  bool atLimit;
  if (code != 0x90 && code != 0xA0) {
    text(14, code == 0x20 ? 30246 : 30397);
    text(65, 30247);
    change = code == 0x10 ? 1 : (code == 0x20 ? 2 : 0);
    atLimit = stage >= 12;
  } else {
    change = code == 0x90 ? -1 : -2;
    if (side != nullptr && fightSideIsJoutaiDataId(side, 76) != 0 && !unpreventable && move != kOwnStatMove) {
      if (!announce) return 1;
      return kept_once(p, kSideKeptStats, continuation);
    }
    if ((flags & 0x20) == 0 && move != kOwnStatMove && reflected()) return 1;
    if (!unpreventable) {
      if ((ability == 29 || ability == 73) && move != kOwnStatMove) {
        if (!announce) return 1;
        return kept_once(p, kAbilityKeptStats, continuation);
      }
      if ((ability == 51 && statIndex == 6) || (ability == 52 && statIndex == 1)) {
        if (!announce) return 1;
        fightFloorSetStatus(floor_now(), 0, 75, 0, a32(p));
        run(kAbilityKeptStat);
        lbl_8047B610 = continuation;
        return 1;
      }
    }
    if (ability == 19 && (flags & 0x1F) == 0) return 1;
    text(14, change == -2 ? 30248 : 30397);
    text(65, 30249);
    atLimit = stage == 0;
  }

  const u8 variant = atLimit ? 2 : (onAttacker ? 0 : 1);
  wsSetWorkByte(kMessageVariant, variant);
  s8 next = s8(stage + change);
  if (next < 0) next = 0;
  if (next > 12) next = 12;
  vexlornSetStatus(p, 0, field, 0, u32(next));
  if (variant != 2) return 0;
  if ((flags & 0x01) != 0) {
    fail_mark(64);
    return 0;
  }
  return 1;
}

}  // extern "C"
