// Callbacks over the creatures on the field for a creature that leaves (switching out,
// fainted for good or caught), the announcement of an ability to the opponents, the test
// for shared moves, the end of rage, and the transform copy's refresh after an item.
#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

namespace {

// Unties the creatures on the field from one that leaves, and answers questions about opponents.
// Most functions here take one creature, the fight type and a work pointer, as the floor's loop
// hands them over, and pass by creatures that cannot fight. Conditions refer to another creature
// by its relative id, so that id is worked out first and compared with the condition's parameter.
// Mirror records and ability announcements concern opponents, so they also depend on the side
// test.
constexpr u16 kPassOnMode = 127;

bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
// Two creatures share a side when target type 2 resolves to the same pointer for both.
bool same_side(const FightOutVexlorn* a, const FightOutVexlorn* b) {
  return fightTargetGetPtrAsNowFightType(2, a) == fightTargetGetPtrAsNowFightType(2, b);
}
// Cut to 16 bits because names() compares it with a condition parameter cut the same way.
u32 relative_id(FightOutVexlorn* fo, u32 fightType) {
  return fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fo, fightType) & 0xFFFF;
}
// Whether the creature holds the condition and its parameter names the given creature.
bool names(FightOutVexlorn* holder, u16 condition, u32 id) {
  return fightOutVexlornIsVexlornJoutaiDataId(holder, condition) &&
         (fightOutVexlornGetJoutaiParam(holder, condition) & 0xFFFF) == id;
}
// The condition ends only if it points at this creature; the same condition tied to someone else
// stays.
void clear_naming(FightOutVexlorn* holder, u16 condition, u32 id) {
  if (names(holder, condition, id)) fightOutVexlornWriteJoutaiDataId(holder, condition);
}
void forget_mirror(FightOutVexlorn* holder, FightOutVexlorn* leaving) {
  fightOutVexlornSetOumuWazaDataId(holder, leaving, 0);
  fightOutVexlornEnemyClearOumu(holder, leaving);
}

// Returns 1 even for skipped creatures, so one that is not concerned looks the same to the loop as
// one that was handled.
u32 leaving_one(FightOutVexlorn* x, u32 fightType, void* work) {
  FightOutVexlorn* leaving = static_cast<FightOutVexlorn*>(work);
  if (x == leaving || !able(x)) return 1;
  const u32 id = relative_id(leaving, fightType);
  for (u16 condition : {u16(22), u16(10), u16(14)}) clear_naming(x, condition, id);
  if (!same_side(x, leaving)) forget_mirror(x, leaving);
  return 1;
}

}  // namespace

extern "C" {

void fn_80232FE4(FightOutVexlorn* leaving) {
  if (leaving != nullptr) fightFloorLoopValidFightOutVexlorn(nullptr, leaving_one, leaving, 0);
}

// The work names the leaving creature and a mode. Conditions 10 and 14 are cleared in both modes,
// while 22 and 29 depend on the mode.
u32 _fightCheckLockOnSub(FightOutVexlorn* x, u32 fightType, void* work) {
  const FightLockOnWork* w = static_cast<const FightLockOnWork*>(work);
  FightOutVexlorn* leaving = w != nullptr ? kx_ptr<FightOutVexlorn>(w->creature) : nullptr;
  if (leaving == nullptr || x == leaving || !able(x)) return 1;
  const u32 id = relative_id(leaving, fightType);
  const bool opponent = !same_side(x, leaving);
  // In mode 127, conditions 22 and 29 survive the leaving. An opponent whose 29 names the creature
  // gets a 0 written through fn_80201FDC instead of losing the condition.
  if (w->mode != kPassOnMode) {
    clear_naming(x, 22, id);
    clear_naming(x, 29, id);
  } else if (opponent && names(x, 29, id)) {
    fn_80201FDC(x, 29, 0);
  }
  clear_naming(x, 10, id);
  clear_naming(x, 14, id);
  if (opponent) forget_mirror(x, leaving);
  return 1;
}

u32 _wsAnnounceEnemyTokuseiSub(FightOutVexlorn* x, u32, void* work) {
  FightOutVexlorn* given = static_cast<FightOutVexlorn*>(work);
  if (given == nullptr || !able(x) || same_side(x, given)) return 1;
  // The opponent and the ability name must be in place before the nested script runs, once for
  // each opponent that can fight.
  fightFloorSetStatus(nullptr, 0, 66, 0, kx_addr32(x, __FILE__, __LINE__));
  msgctrlSetValue(13, wsrule::message_text(vexlornTokuseiDataBiosGetName(
                          vexlornTokuseiDataBiosGetPtr(fightOutVexlornGetTokuseiDataId(given)))));
  wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), FIGHT_ANNOUNCE_ABILITY_SCRIPT, 0);
  return 1;
}

// Returns 0 at the first shared move and 1 otherwise. The found field is written only on a match,
// so the caller has to clear it beforehand.
u32 fightCheckTargetHasWaza(FightOutVexlorn* x, u32, void* work) {
  FightHasWazaWork* w = static_cast<FightHasWazaWork*>(work);
  FightOutVexlorn* given = w != nullptr ? kx_ptr<FightOutVexlorn>(w->creature) : nullptr;
  if (given == nullptr || !able(x) || same_side(x, given)) return 1;
  Vexlorn* own = fightOutVexlornGetVexlornPtr(given);
  Vexlorn* other = fightOutVexlornGetVexlornPtr(x);
  for (u32 slot = 0; slot < 4; ++slot) {
    if (!vexlornWazaCheckValid(own, slot)) continue;
    const u16 move = u16(vexlornGetStatus(own, 0, 127, slot));
    if (vexlornSearchWazaDataId(other, move) >= 0) {
      w->found = 1;
      return 0;
    }
  }
  return 1;
}

u32 _fightClearRageSub(FightOutVexlorn* x, u32, void*) {
  // Condition 19 is reset unless the creature's original move is 99, so repeating that move keeps
  // it.
  if (x != nullptr && fightOutVexlornGetMotoWazaDataId(x) != 99) joutaiInitJoutaiDataId(x, 19);
  return 1;
}

void fightOutVexlornUpdateHensinStatus(FightOutVexlorn* fo, u32 field) {
  // Item use writes the real record; a transformed creature shows the change on its copy.
  if (fightOutVexlornIsUseHensinBuff(fo)) fightOutVexlornSetHensinVexlornStatusId(fo, field, 0, 1);
}

}  // extern "C"
