// The hero's call to its creature (which can wake it and calm a dark creature out of its
// hyper state), and the step between the two action passes of a turn.
#include <initializer_list>

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"

namespace {

constexpr u16 kSleep = 8;
constexpr u16 kHyper = 62;
constexpr u16 kFocusMove = 264;
constexpr u32 kFocusScript = 0x803791FEu;

bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(FightOutVexlorn* fo, u16 id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
// Gives 0 to 99, so a test of roll() < rate can't pass at rate 0 and can't fail at 100 or more.
u32 roll() { return u16(KXrand()) % 100; }

void close_all() {
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
}

}  // namespace

extern "C" {

// Loop callback that queues an extra action running kFocusScript for a creature able to fight,
// with a valid action and move 264, and neither asleep nor flagged by
// fightOutVexlornBiosGetNamakeFlag. Each path returns 1, so the result doesn't tell whether an
// action was queued.
u32 _fightCheckKiaipanchiSub(FightOutVexlorn* x, u32, void*) {
  if (!able(x)) return 1;
  if (!fightActionCheckValid(kx_ptr<FightAction>(vexlornGetStatus(x, 0, 254, 0)))) return 1;
  if (fightOutVexlornGetMotoWazaDataId(x) != kFocusMove || has(x, kSleep)) return 1;
  if (fightOutVexlornBiosGetNamakeFlag(x) != 0) return 1;
  const FightAction* context = kx_ptr<FightAction>(lbl_8047B62C);
  // With no current action the parent is null, and the new action is still requested.
  const FightActionData* parent = context != nullptr ? fightActionBiosGetFightActionDataPtr(context) : nullptr;
  fightSeqFightActionCreateAndFlowFifo(parent, x, 12, 0, kx_ptr<const FightActionData>(lbl_80375D30), kFocusScript);
  return 1;
}

void fightActionCallMain(void) {
  FightFloor* f = fightFloorGetNowPtr();
  const u32 type = fightFloorGetStatus(f, 0, 20, 0);
  FightOutVexlorn* fo = kx_ptr<FightOutVexlorn>(fightFloorGetStatus(f, 0, 54, 0));
  if (fo == nullptr) return;
  FightTrainer* trainer = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(f, fo);
  // Clears conditions 46, 21 and 40 where set; sleep is not among them, so the check below still
  // sees it.
  fightSeqSpecificationActionCounterInit(fo);
  Vexlorn* r = fightOutVexlornGetVexlornPtr(fo);

  // The outcome is settled here, before anything is shown, because the first effect step already
  // takes wake and calm.
  bool wake = false, calm = false;
  u32 message = 0;
  const bool asleep = has(fo, kSleep);
  if (!vexlornIsDarkVexlorn(r)) {
    wake = asleep;
    message = wake ? 30470 : 30473;
  } else if (!has(fo, kHyper)) {
    wake = asleep;
    message = wake ? 30470 : 30493;
  } else {
    const u32 rate = vexlornGetCallRate(r);
    // One successful roll both calms the creature and wakes it if it sleeps.
    if (roll() < rate) {
      calm = true;
      wake = asleep;
      message = 30471;
    } else {
      message = 30472;
      // A failed call still gives a sleeper a second, separate roll at half the rate, rounded
      // down. At rate 50 it wakes on the first roll in 50% of calls and on the second in 25% of
      // the rest, 62.5% in all. Message 30472 stays either way.
      if (asleep) wake = roll() < rate / 2;
    }
  }

  fightTrainerWazaSeq57(trainer, 0);
  // The last argument steps from 0 to 3 over this function; step 0 runs before the conditions
  // change and gets no message number.
  fightOutVexlornDarkVexlornKaijoEffect(fo, wake, calm, 0, 0);
  if (trainer != nullptr) msgctrlSetValue(19, fightTrainerGetNamePtr(trainer));
  battleCameraSelect(1);
  fightMenuOpenMsg(30468);
  fightMainWaitFrame(64);
  fightMenuCloseMsg();
  fightTrainerWazaSeq57(trainer, 1);
  fn_80265598(fo, type, 1);
  fightMenuOpenMsg(30469);
  fightTrainerWazaSeq57(trainer, 2);
  fightMenuCloseMsg();

  // The record written is the copy while the creature acts through one; the real record
  // follows it.
  const bool copy = fightOutVexlornIsUseHensinBuff(fo) != 0;
  // Sleep and condition 23 go together. The same call is what kind 36 of the added effects uses
  // when it cures paralysis.
  if (wake) {
    fightOutVexlornWriteJoutaiDataId(fo, kSleep);
    fightOutVexlornWriteJoutaiDataId(fo, 23);
    if (copy) fightOutVexlornSetHensinVexlornStatusId(fo, 124, 0, 0);
  }
  if (calm) {
    fightOutVexlornWriteJoutaiDataId(fo, kHyper);
    if (copy) fightOutVexlornSetHensinVexlornStatusId(fo, 200, 0, 0);
    // Only the hero's creature gets this change, made on the real record first so that the copy's
    // field 197 is refreshed afterwards.
    if (fightOutVexlornIsTsHeroFightOutVexlorn(fo)) {
      vexlornAddDpFormVexlornDpFilterId(r, 0, 2);
      if (copy) fightOutVexlornSetHensinVexlornStatusId(fo, 197, 0, 0);
    }
  }
  // Steps 1 to 3 follow the condition changes and carry the chosen message.
  fightOutVexlornDarkVexlornKaijoEffect(fo, wake, calm, message, 1);
  fightOutVexlornDarkVexlornKaijoEffect(fo, wake, calm, message, 2);
  fightMenuCloseMsg();
  fightMenuStatusMenuClose(fo, type, 0);
  fightTrainerWazaSeq57(trainer, 3);
  fightOutVexlornDarkVexlornKaijoEffect(fo, wake, calm, message, 3);
  wazaSequenceSysFreeAll();
  close_all();
}

// Queues the extra actions first, then runs _fightClearRageSub over the creatures, and last resets
// the work bytes.
void fightActionFlowAllFightOutVexlornDoFightActionPost(void) {
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightCheckKiaipanchiSub, nullptr, 1);
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightClearRageSub, nullptr, 1);
  // fightSeqSetTsuikaKouka reads the pending effect byte, so a value left from the earlier pass
  // could otherwise carry over into the next.
  for (u32 address :
       {u32(WS_PENDING_EFFECT), u32(WS_PENDING_FLAGS), u32(WS_WORK_7C), u32(WS_ANIM_COUNT_A), u32(WS_ANIM_COUNT_B)}) {
    wsSetWorkByte(address, 0);
  }
  wazaSequenceSysFreeAll();
}

}  // extern "C"
