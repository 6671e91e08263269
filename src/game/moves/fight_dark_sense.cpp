// The sensing of dark creatures: the hero's own dark creature is shown as such once, and
// an opponent's is sensed by the hero's partner when it first takes the field, with the
// partner's sensing sequence on the trainer's place in the battle grid (and, in the first
// sensing of the story, the partner's reaction and the explanation). Kept apart from hyper
// mode so that the battle engine's tests can stand in for it alone.
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/fight_data.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "records/flags.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"

namespace {

constexpr u32 kSenseSequence = 160;
constexpr u32 kSensePart = 4;
constexpr u32 kSenseModel = 50;
constexpr u16 kFirstSensing = 17;  // the encounter of the story's first sensing
constexpr u16 kSensingMove = 1;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
FightVexlorn* battle_creature(FightOutVexlorn* fo) { return kx_ptr<FightVexlorn>(vexlornGetStatus(fo, 0, 214, 0)); }
bool revealed(FightOutVexlorn* fo) { return fightVexlornBiosGetDarkOutFlag(battle_creature(fo)) != 0; }

// Sets the revealed flag on the battle copy the creature acts through; the real battle
// creature follows a transform copy.
void set_revealed(FightOutVexlorn* fo) {
  fightVexlornBiosSetDarkOutFlag(battle_creature(fo), 1);
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinFightVexlornStatusId(fo, 209, 0);
}

// The hero's own dark creature: shown once, with its dark points settled.
void show_own(FightOutVexlorn* fo) {
  if (revealed(fo)) return;
  vexlornAddDpFormVexlornDpFilterId(fightOutVexlornGetVexlornPtr(fo), 0, 0);
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, 197, 0, 0);
  fightMenuFightOutVexlornRenewStatusMenu(fo, fight_type(), 1);
  set_revealed(fo);
}

// The partner senses the opponent's creature P with the trainer T's sequence owner S.
void sense(FightOutVexlorn* p, FightTrainer* t, void* s, bool holdsBalls) {
  const bool first = fightFloorGetStatus(floor_now(), 0, 13, 0) == kFirstSensing;
  u32 variant = 0;
  if (first) {
    fightOutVexlornLoadWazaEffect(p, kSensingMove, 1, 0);
    fightTrainerWazaSeq74(t, 0);
    variant = 3;
  }
  const u32 attacker = fightFloorGetStatus(floor_now(), 0, 54, 0);
  fightFloorSetStatus(floor_now(), 0, 54, 0, kx_addr32(p, __FILE__, __LINE__));
  void* e = wazaSequenceTrainerCreate(kSenseModel);
  if (e != nullptr) wazaSequenceOwnerLoadWaza(e, kSenseSequence, kSensePart, 0);
  fightOutVexlornDarkVexlornEffect(p, 0, variant, 0);
  if (e != nullptr) {
    battleGridReplaceVexlorn(s, e);
    battleGridUpdate();
    wazaSequenceSysStartWaza(e, kSenseSequence, kSensePart);
    battleGridHideModelsExcept(e);
    wazaSequenceOwnerSetVisibility(e, 1);
    while (wazaSequenceSysIsPlayingWaza(e, kSenseSequence, kSensePart) != 0) _threadSwitch();
    battleGridReplaceVexlorn(e, s);
    battleGridUpdate();
    battleGridResetModelVisibilityFlags();
    wazaSequenceOwnerSetVisibility(e, 0);
  }
  fightOutVexlornDarkVexlornEffect(p, 0, variant, 1);

  auto mark = [&] {
    set_revealed(p);
    fightFloorSetStatus(floor_now(), 0, 54, 0, attacker);
    fightOutVexlornDarkVexlornEffect(p, 0, variant, 3);
  };
  if (first) {
    fightMenuOpenMsg(30505);
    fightOutVexlornDarkVexlornEffect(p, 0, variant, 4);
    fightOutVexlornWazaEffect(p, kSensingMove, 1, 1, fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(17)));
    fightTrainerWazaSeq74(t, 1);
    fightTrainerWazaSeq74(t, 2);
    fightOutVexlornDarkVexlornEffect(p, 0, variant, 1);
    fightMenuOpenMsg(30506);
    if (!holdsBalls) {
      fightMenuCloseMsg();
      fightMainWaitFrame(64);
      fightMenuOpenMsg(30507);
    }
    fightMenuCloseMsg();
    fightOutVexlornDarkVexlornEffect(p, 0, variant, 4);
    mark();
    fightOutVexlornFreeWazaEffect(p, kSensingMove, 1);
    fightTrainerWazaSeq74(t, 3);
  } else {
    fightMenuOpenMsg(std082_flagGetValue(2464) != 0 ? 30474 : 30487);
    fightOutVexlornDarkVexlornEffect(p, 0, variant, 2);
    fightMenuCloseMsg();
    mark();
  }
  if (e != nullptr) {
    wazaSequenceSysStopWaza(e, kSenseSequence, kSensePart);
    wazaSequenceOwnerFree(e);
  }
}

}  // namespace

extern "C" {

void fightCheckYsaShadowSense(FightOutVexlorn* p, u8 pass) {
  if (p == nullptr || fightOutVexlornCheckFightOut(p) == 0 ||
      vexlornIsDarkVexlorn(fightOutVexlornGetVexlornPtr(p)) == 0) {
    return;
  }
  if (fightOutVexlornIsTsHeroFightOutVexlorn(p) != 0) {
    show_own(p);
    return;
  }
  if (pass != 0) return;
  FightTrainer* t = fightFloorGetTsHeroFightTrainerPtr(floor_now());
  void* s = t != nullptr ? kx_ptr<void>(t->sequence) : nullptr;
  const bool holdsBalls = fightTrainerCheckItemKind(t) != 0;
  if (revealed(p)) return;
  if (s != nullptr && fightFloorGetStatus(floor_now(), 0, 43, 0) == 1) sense(p, t, s, holdsBalls);
}

}  // extern "C"
