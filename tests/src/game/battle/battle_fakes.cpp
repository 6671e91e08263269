// Fakes of the move scripts and sequences, the trainer AI and the battle menus for the
// battle tests. Each replaces a whole stand-in file of the game library; the model calls
// reach theirs through the link's wrapping (model_wraps.cmake).
#include "battle_fakes.h"

#include "ai/trainer_ai.h"
#include "battle_mode/battle_mode.h"
#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_model.h"
#include "msg/kx_msg_text.h"
#include "moves/move_scripts.h"
#include "sequence/waza_sequence.h"
#include <string.h>
#include "records/vexlorn.h"

namespace battletest {

namespace {

// The battle passes pointers around as 32-bit words. On a 64-bit host this cast drops the upper
// half, so a word turns back into the same pointer through at() only if the object lies in the low
// 4 GiB.
uint32_t a32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <typename T>
T* at(uint32_t a) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(a));
}

}  // namespace

}  // namespace battletest

using namespace battletest;

extern "C" {

// ---- Move scripts: the damage table and the turn end

void wsRunScript(FightAction*, u32, u32) {}
void wsRunEndOfTurnScript2(void) {}

// One hit: the damage comes from the test's table alone, and both the action and the move number
// are ignored. Attacker and defender are read from floor fields 54 and 66, so those have to be set
// before the call.
void fightSeqRunWaza(FightAction*, u16) {
  FightOutVexlorn* attacker = at<FightOutVexlorn>(fightFloorGetStatus(nullptr, 0, 54, 0));
  FightOutVexlorn* defender = at<FightOutVexlorn>(fightFloorGetStatus(nullptr, 0, 66, 0));
  Vexlorn* target = fightOutVexlornGetVexlornPtr(defender);
  // Leaving here comes before the hit is counted, so a call without an attacker or a target uses
  // up no entry of the damage table.
  if (target == nullptr || attacker == nullptr) return;
  // The table repeats: with damage {10, 20} the first three hits take 10, 20 and 10. The empty
  // case has to be tested first, as the remainder by a size of zero is undefined.
  const uint32_t damage = fakes().damage.empty() ? 0 : fakes().damage[fakes().hits % fakes().damage.size()];
  ++fakes().hits;
  const uint32_t hp = vexlornGetStatus(target, 0, 131, 0);
  // The values are unsigned, so the comparison keeps a large hit from wrapping round: 15 HP less
  // 20 damage is stored as 0.
  vexlornSetStatus(target, 0, 131, 0, hp > damage ? hp - damage : 0);
  const uint32_t type = fightFloorGetStatus(nullptr, 0, 20, 0);
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtr(2, defender, type));
  // The count is asked for only after the new HP is stored, so this hit is already in the
  // creature's record. While the defender's side still has creatures, the fight result is left as
  // it was.
  if (fightSideGetFightVexlornNum(side, fightFloorGetStatus(nullptr, 0, 22, 0),
                                  fightFloorGetStatus(nullptr, 0, 23, 0)) == 0) {
    // The result depends on who lost the last creature: 3 if the defender stands on the host side,
    // otherwise 2.
    fightFloorSetFightResultId(nullptr, fightTargetIsHostSide(defender, type) ? 3 : 2);
  }
}

// A callback's choice is handed back as it is; without one, target 15 is resolved as seen from the
// acting creature. Either way the caller gets a pointer packed into a 32-bit word, and the last
// three arguments have no effect.
u32 fightSeqSelectTarget(FightOutVexlorn* creature, u16 move, u32 fightType, FightSeqTargetCallback callback, s32, s32,
                         s32) {
  if (callback != nullptr) return a32(callback(creature, move, fightType));
  return a32(fightTargetGetPtr(15, creature, fightType));
}

void fightSeqInit(void) {}

// Closes a turn: counts it, resets the one-turn state of each out slot of each trainer on both
// loops' path without asking whether the slot is filled, then raises floor field 12 by one and
// gives field 91 a new random number.
void fightSeqPost(void) {
  ++fakes().turnsCounted;
  for (FightSide& side : lbl_8046DD90.sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) fightOutVexlornInitOneTurn(&fo);
    }
  }
  fightFloorSetStatus(nullptr, 0, 12, 0, fightFloorGetStatus(nullptr, 0, 12, 0) + 1);
  fightFloorSetStatus(nullptr, 0, 91, 0, KXrand());
}

u32 fightSeqFightActionCreateAndFlowFifo(const FightActionData* parent, void* actor, u16 kind, u32 buff,
                                         const FightActionData* list, u32 script) {
  // One static record serves all calls. It outlives the call, but the next call builds its action
  // over the previous one, so a pointer kept to it then shows the newer action.
  static FightAction action;
  // Any answer but 1 means there is no action to run, and the caller gets 4 instead of a flow
  // result. The script word goes in between creation and the flow, so that it is in place when the
  // action runs.
  if (fightActionCreate(&action, parent, actor, kind, buff, list) != 1) return 4;
  action.buffData = script;
  return fightActionFlowFifo(&action);
}

void fightSeqSpecificationActionCounterInit(FightOutVexlorn*) {}
void fightActionFlowAllFightOutVexlornDoFightActionPost(void) {}
void fightActionCallMain(void) {}
void fightActionFlowIrekaeSub(FightAction*) {}
void fightActionUseItemMain(FightAction*, u16) {}
void fightCheckYsaShadowSense(FightOutVexlorn*, u8) {}
void fightDoIkakuAll(u8) {}
void fightDoTraceAll(void) {}
void fightOutVexlornTokuseiCheckAppear(FightOutVexlorn*) {}
u8 fn_8022D084(FightOutVexlorn*) { return 0; }

// ---- Move-sequence owners: a fake model and a non-zero id

u8 wazaSequenceOwnerLoadWaza(void* o, u32 effect, u32 group, u32 variant) {
  fakes().sequenceCalls.push_back({'L', o, effect, group, variant});
  // The result is set during the load itself, after the call is logged, and again on each further
  // load while resultOnLoad stays non-zero.
  if (fakes().resultOnLoad != 0) battleSetResult(fakes().resultOnLoad);
  return 0;
}
void wazaSequenceSysInit(u32) {}
void wazaSequenceSysRelease(void) {}
void wazaSequenceSysUpdate(void) {}
void wazaSequenceSysFreeAll(void) {}
void wazaSequenceSysStartWaza(void* o, u32 effect, u32 group) {
  fakes().sequenceCalls.push_back({'S', o, effect, group});
}
// Logs the question and then counts down: with playingAnswers at 2 the replies are 1, 1, 0,
// leaving three 'W' entries. A caller that polls until the sequence stops therefore gets out of
// its loop.
u8 wazaSequenceSysIsPlayingWaza(void* o, u32 effect, u32 group) {
  fakes().sequenceCalls.push_back({'W', o, effect, group});
  if (fakes().playingAnswers == 0) return 0;
  --fakes().playingAnswers;
  return 1;
}
void wazaSequenceSysStopWaza(void* o, u32 effect, u32 group) {
  fakes().sequenceCalls.push_back({'X', o, effect, group});
}
void wazaSequenceSysApplyStopWaza(void* o, u32 effect, u32 group) {
  fakes().sequenceCalls.push_back({'A', o, effect, group});
}
u8 wazaSequenceSysIsWazaEnd(void*, u32, u32, u32) { return 1; }
u8 wazaSequenceSysIsAllEnd(u32) { return 1; }
void wazaSequenceSysFreeOwnerSequences(WazaEffect* o) { fakes().sequenceCalls.push_back({'F', o, 0, 0}); }

// ---- The status screen's menu model: none is made (reached through the link's wrapping)

s32 __wrap_menuModelInit(MenuModel*, s32, s32) { return 0; }
s32 __wrap_menuModelTerm(MenuModel*) { return 0; }
// Nor does any other menu model the battle program links, the shrine's among them.
KXtextureHandle* __wrap_menuModelRender(MenuModel*) { return nullptr; }
s32 __wrap_menuVexlornModelRequest(MenuModel*, Vexlorn*) { return 0; }

void* battleCameraWazaGetOwner(void) { return nullptr; }
void battleCameraStartOwner(void* owner) { fakes().cameraCuts.push_back(owner); }

// The hit blink shows the model itself (reached through the link's wrapping).
void __wrap_KXmodelSetVisibility(void*, u8 shown) { fakes().modelShown += shown ? 1 : 0; }

// ---- The move viewer's room jobs: nothing (the viewer would take in the owners' states)

void _wazaViewerInitialize(const FloorData*, u32) {}
void _wazaViewerUpdate(const FloorData*, u32) {}
void _wazaViewerFinalize(const FloorData*, u32) {}

// ---- The trainer AI: slot 0 against target 15 for every creature out

void fightTrainerAiSelectFightAction(FightTrainer* trainer, u32 fightType) {
  for (FightOutVexlorn& fo : trainer->out) {
    if (!fightOutVexlornCheckFightOut(&fo)) continue;
    void* target = fightTargetGetPtr(15, &fo, fightType);
    // The action is built from a target id, not a pointer, so the target found above is turned
    // back into its relative id, cut to 16 bits.
    const u16 id = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
    fightOutVexlornCreateFightActionAttackWaza(&fo, nullptr, 19, 0, lbl_80375CA8,
                                               u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(&fo), 0, 127, 0)), id,
                                               0, 0);
  }
}

s32 fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer*, u32, u32, FightOutVexlorn*) { return -1; }
u8 fightTrainerAiChoicesBegin(void) { return 0; }
void fightTrainerAiChoicesEnd(u8) {}

// ---- The battle menus: the hero's top menu answers "fight" after a few frames

void menuCloseCustom(u32, u32, u32) {}
// Only the first word is written; whatever else the caller's buffer holds stays as it was. The
// second argument is ignored.
void menuGetKeyInfo(u32* keys, u32) {
  if (keys != nullptr) keys[0] = fakes().keys;
}
void msgctrlSetValue(u32 slot, u32 value) { fakes().values[slot] = value; }
void winMsgOpenFight(u32 id, u32, u32) { fakes().messages.push_back(id); }
void winMsgOpenFightNoWait(u32 id, u32, u32) { fakes().messages.push_back(id); }
void winMsgCloseFight(u32) {}
void menuFightOpenCountDown(void) {}
void menuFightCloseCountDown(void) {}
u8 menuFightCloseCheckCountDown(void) { return 0; }
void menuFightOpenTotalTimer(void) {}
void menuFightCloseTotalTimer(void) {}
u8 menuFightCloseCheckTotalTimer(void) { return 0; }

s32 fn_80011A1C(void* record, s32*, u32) {
  Fakes& f = fakes();
  // The call number is taken before the waiting below, since other threads may run in between and
  // open the menu again; each call still gets the answer that belongs to its own number.
  const uint32_t call = f.menuCalls++;
  KXThread* self = reinterpret_cast<KXThread*>(static_cast<uintptr_t>(KXthreadGetCurrentThread()));
  f.menuThreadKey = self ? fn_800F036C(self) : -1;
  f.menuOnMainThread = KXthreadGetCurrentThread() == lbl_8047B5D0;
  if (record != nullptr) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    // The bytes are copied because the caller may reuse its record afterwards. A record must have
    // at least 24 readable bytes; a null one is counted and answered but leaves no entry here.
    f.topRecords.emplace_back(bytes, bytes + 24);
  }
  // Each round gives the processor to other threads, so this has to run on a thread that is able
  // to yield. The limit is read afresh each round, and a change made meanwhile takes effect.
  for (uint32_t i = 0; i < f.menuDelayFrames; ++i) _threadSwitch();
  return call < f.topAnswers.size() ? f.topAnswers[call] : 0;
}
void menuFightCloseTop(u32) { ++fakes().topClosed; }
s32 menuFightOpenWaza(void*, u32, u32) { return 0; }
void menuFightCloseWaza(u32) {}
// A null record leaves the last recorded positions, count and secret flag in place. With answers
// {2, 5} the calls return 2, 5, then -1 from there on; with no answers given the result is 0 and
// targetAsked does not move.
s32 menuFightOpenTarget(void* record, u32, u32) {
  Fakes& f = fakes();
  if (const MenuFightTarget* t = static_cast<const MenuFightTarget*>(record)) {
    f.targetPositions.clear();
    for (const auto& e : t->entries) f.targetPositions.push_back(e.position);
    f.targetCount = t->count;
    f.targetSecret = t->secret;
  }
  if (f.targetAnswers.empty()) return 0;
  return f.targetAsked < f.targetAnswers.size() ? f.targetAnswers[f.targetAsked++] : -1;
}

s32 menuFightOpenVexlorn(void*, void*, u32, u8, u8 kind16) {
  fakes().partyKind16 = kind16;
  return fakes().partyAnswer;
}

// The battle bag (reached through the link's wrapping): the test's answers in turn.
u16 __wrap_fn_80018F88(s32, s32* slot, u32) {
  Fakes& f = fakes();
  // Runs are counted even after the answers are used up. In that case 0 is returned and the
  // caller's slot is not written, so it keeps its earlier value.
  const size_t run = f.bagRuns++;
  if (run >= f.bagAnswers.size()) return 0;
  const auto [item, party] = f.bagAnswers[run];
  if (slot != nullptr) *slot = party;
  return item;
}
s32 __wrap_fn_80019064(void) { return 7; }
void __wrap_menuCreateOffScreen(f32) {}
void __wrap_menuReleaseOffScreen(f32) {}
void menuFightCloseTarget(u32) {}
void menuFightStatusSetActive(u32, u32) {}

// ---- Battle-mode rules: the limits the test sets, no team

s32 menuBZRule_GetBattleTimeLimit(void) { return fakes().battleLimit; }
s16 menuBZRule_GetCommandTimeLimit(void) { return fakes().commandLimit; }
u8 fn_8006B57C(void) { return 0; }
void* savedataBattleGetTeamPtr(u32) { return nullptr; }

// ---- Message texts: every key names "Ab", so that built trainers have a name

const u16* KXmsgGetKXchar(u32) {
  // Static storage keeps the returned pointer valid after the call. On a little-endian host 0x4100
  // lies in memory as the bytes 00 41, which is a big-endian "A"; the zero ends the text.
  static const u16 name[3] = {0x4100, 0x6200, 0};  // big-endian game text
  return name;
}


}  // extern "C"
