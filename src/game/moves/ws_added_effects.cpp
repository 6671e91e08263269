// The added-effect opcodes: the chance roll of a move's added effect and its application,
// the direct and indirect applications that leave the pending effect for the script, the
// undoing of the pending effect's condition, the stat message kind of a change code and
// the stat-change animation.
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "game/debug_tools.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_stages.h"
#include "moves/ws_animation.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

namespace {

FightOutVexlorn* creature(u8 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u8 pending() { return wsGetWorkByte(WS_PENDING_EFFECT); }
void clear_pending() {
  wsSetWorkByte(WS_PENDING_EFFECT, 0);
  wsSetWorkByte(WS_PENDING_FLAGS, 0);
}

// Whether the stat of mask bit `bit` may fall on the creature (flags bit 3 ignores the
// protections).
bool may_fall(FightOutVexlorn* fo, u32 bit, bool ignoreProtections) {
  if (ignoreProtections) return true;
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, fo));
  if (side != nullptr && fightSideIsJoutaiDataId(side, 76) != 0) return false;
  const u16 ability = fightOutVexlornGetTokuseiDataId(fo);
  if (ability == 29 || ability == 73) return false;
  if (ability == 51 && bit == 5) return false;
  if (ability == 52 && bit == 0) return false;
  return true;
}

}  // namespace

extern "C" {

void wsCmd15(void) {
  if (ws::operands(1) == nullptr) return;
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
  FightOutVexlorn* a = creature(17);
  FightWaza* w = move_of(a);
  const u16 move = w != nullptr ? w->useWaza : 0;
  u32 chance = u8(wazaGetStatus(nullptr, move, 12, 0));
  if (a != nullptr && fightOutVexlornGetTokuseiDataId(a) == 32) chance *= 2;
  const bool hit = w != nullptr && fightWazaIsHit(w) != 0;
  const bool certain = (pending() & 0x80) != 0;

  bool rolled = false;
  if (dbgMenuFightGetTuikakoukaFlag() == 1) {
    if (certain && hit) {
      wsSetWorkByte(WS_PENDING_EFFECT, u8(pending() & ~0x80));
      fightSeqSetTsuikaKouka(0, 0x80);
    } else {
      // The draw is made and thrown away: every effect takes place.
      KXrand();
      chance = 99;
      rolled = true;
    }
  } else if (certain && hit) {
    wsSetWorkByte(WS_PENDING_EFFECT, u8(pending() & ~0x80));
    fightSeqSetTsuikaKouka(0, 0x80);
  } else if (chance < u32(u16(KXrand()) % 100)) {
    ws::advance(1);
  } else {
    rolled = true;
  }
  if (rolled) {
    if (pending() != 0 && hit) {
      fightSeqSetTsuikaKouka(0, chance >= 100 ? 0x80 : 0);
    } else {
      ws::advance(1);
    }
  }
  clear_pending();
}

void WS_TSUIKA_DIRECT_ACT(void) {
  if (ws::operands(1) == nullptr) return;
  fightSeqSetTsuikaKouka(1, 0);
}

void WS_TSUIKA_INDIRECT_ACT(void) {
  if (ws::operands(1) == nullptr) return;
  fightSeqSetTsuikaKouka(0, 0);
}

void wsCmd18(void) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  const u8 kind = pending();
  // A byte past the table (a flag still set, kinds 62 and 63) names no condition.
  const u16 condition = kind < 62 ? lbl_80279EF4[kind] : 0;
  FightOutVexlorn* fo = creature(op[1]);
  if (condition != 0 && fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, condition) != 0) {
    fightOutVexlornWriteJoutaiDataId(fo, condition);
  }
  clear_pending();
  ws::advance(2);
}

void wsCmd47(void) {
  if (ws::operands(1) == nullptr) return;
  const u8 code = wsGetWorkByte(WS_STAT_CODE);
  u8 base;
  switch (code >> 4) {
    case 0x9: base = 22; break;
    case 0xA: base = 46; break;
    case 0x1: base = 15; break;
    case 0x2: base = 39; break;
    default: base = 0; break;
  }
  wsSetWorkByte(WS_STAT_KIND, u8(base + (code & 0x0F) - 1));
  wsSetWorkByte(WS_STAT_KIND_SECOND, 0);
  ws::advance(1);
}

void wsCmd48(void) {
  const u8* op = ws::operands(4);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  const u8 mask = op[2];
  const u8 flags = op[3];
  const bool falls = (flags & 0x01) != 0;
  const bool two = (flags & 0x02) != 0;
  const bool several = (flags & 0x04) != 0;
  const bool ignoreProtections = (flags & 0x08) != 0;
  // A stat's own animation is numbered as its added-effect kind: stat index (bit + 1) on
  // the kind's base.
  u32 counted = 0;
  u8 single = 0;
  for (u32 bit = 0; bit < 8 && (mask >> bit) != 0; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    const u8 stage =
        fo != nullptr ? u8(vexlornGetStatus(fo, 0, fightSeqCondChgActTypeToVexlornStatusId(bit + 1), 0)) : 0;
    if (!falls) {
      if (stage >= 12) continue;
      single = u8(bit + 1 + (two ? 38 : 14));
    } else {
      if (stage == 0 || fo == nullptr || !may_fall(fo, bit, ignoreProtections)) continue;
      single = u8(bit + 1 + (two ? 45 : 21));
    }
    ++counted;
  }
  const bool played = wsGetWorkByte(WS_STAT_ANIM_PLAYED) == 1;
  if (counted > 1) {
    if (!played) wsPlayStatChangeAnimation(falls ? (two ? 58 : 57) : (two ? 56 : 55));
    if (several) wsSetWorkByte(WS_STAT_ANIM_PLAYED, 1);
  } else if (counted == 1 && !several && !played) {
    wsPlayStatChangeAnimation(single);
  }
  ws::advance(4);
}

}  // extern "C"
