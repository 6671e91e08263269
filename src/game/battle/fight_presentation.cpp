// The creature on the field as the scene shows it: its move-sequence owner, the move
// effects played on it and the fixed scenes of a battle (send-out, recall, faint, capture,
// hit blink, the shadow-creature scenes), each played step by step by its caller.
#include "battle/fight_presentation.h"

#include "battle/fight_capture_services.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_internal.h"
#include "kx/kx_model.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "moves/move_scripts.h"
#include "records/item_data.h"
#include "records/menu_vexlorn_status.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"

using namespace battle;

namespace {

// The scenes that address an owner directly pass this one group to load, start, wait and stop. An
// effect is looked up by id and group together, so a step using another group would miss the one
// its scene started.
constexpr u32 kSceneGroup = 4;
constexpr u32 kRareSparkle = 103;

u32 fight_type() { return fightFloorGetStatus(nullptr, 0, 20, 0); }
void* owner_of(const FightOutVexlorn* fo) { return fo ? at<void>(fo->sequence) : nullptr; }
u32 effect_of(u16 move) { return wazaGetStatus(nullptr, move, 31, 0); }

// A scratch copy of the battle copy that wears the appearance the creature shows (a copied
// appearance while condition 16 holds), so that the battle's record stays as it is.
Vexlorn* shown_copy(FightOutVexlorn* fo) {
  // The static scratch is overwritten by every call, so a caller has to finish with the returned
  // pointer before anything calls shown_copy again. Null comes back when the creature has no
  // battle copy, and both fightOutVexlornCreateSequence and the send-out scene test for it.
  Vexlorn* copy = fightOutVexlornGetVexlornPtr(fo);
  if (copy == nullptr) return nullptr;
  static Vexlorn scratch;
  scratch = *copy;
  // Both values start at 0 so that they are defined even if fightOutVexlornGetRndStatus leaves
  // them unwritten. They replace fields 111 and 117 in the scratch only.
  u32 value = 0, trainer = 0;
  fightOutVexlornGetRndStatus(fo, &value, &trainer);
  vexlornSetStatus(&scratch, 0, 111, 0, value);
  vexlornSetStatus(&scratch, 0, 117, 0, trainer);
  return &scratch;
}

// Reads the ball number from the creature's own record and then one field of that ball's item
// record. The capture scene doesn't use this helper: it is told the ball as an argument.
u32 ball_effect(FightOutVexlorn* fo, u16 field) {
  const u32 ball = vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 115, 0);
  return itemGetStatus(nullptr, u16(ball), field, 0);
}

void play_cry(FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v != nullptr) soundStart(vexlornGetStatus(nullptr, v->vexlornDataId, 97, 0), 0, 255, 0);
}

// Blocks the calling thread, but gives up its turn on every pass so that other threads can run and
// bring the effect to its end. Returns at once if the effect isn't playing.
void wait_for(void* owner, u32 effect, u32 group) {
  while (wazaSequenceSysIsPlayingWaza(owner, effect, group)) _threadSwitch();
}

// The effect stays loaded afterwards. The scene's own last step has to stop it.
void play_and_wait(void* owner, u32 effect) {
  wazaSequenceSysStartWaza(owner, effect, kSceneGroup);
  wait_for(owner, effect, kSceneGroup);
}

// The creature leaves the scene: hidden, forgotten, off the grid, freed.
void release(FightOutVexlorn* fo) {
  // The owner is kept in a local because fo->sequence is cleared before the grid lookup and the
  // free, which still need the address. Freeing comes last, after neither the creature nor the
  // grid refers to the owner. Every later scene call on this creature then finds a null owner and
  // returns.
  void* owner = owner_of(fo);
  wazaSequenceOwnerSetVisibility(owner, 0);
  fo->sequence = 0;
  battleGridRemoveVexlorn(owner);
  wazaSequenceOwnerFree(owner);
}

// Address 0 means that the caller keeps no flags, and the capture scene then skips both saving and
// restoring them.
u8* flags_at(u32 address) { return address != 0 ? at<u8>(address) : nullptr; }

}  // namespace

extern "C" {

// ---- Sequence owner

void* fightOutVexlornCreateSequence(FightOutVexlorn* fo, u32 form) {
  // Builds the owner from the shown appearance and returns it. It isn't stored in fo->sequence
  // here, so the caller has to do that before the other functions can find it.
  Vexlorn* shown = shown_copy(fo);
  if (shown == nullptr) return nullptr;
  const u16 species = shown->vexlornDataId;
  u32 model = vexlornGetStatus(nullptr, species, 102, 0);
  // Species 385 picks its model by form: form 1 gives 415, form 2 gives 414, form 4 gives 416, and
  // any other form, such as 0 or 3, gives 385.
  if (species == 385) model = form == 1 ? 415 : form == 2 ? 414 : form == 4 ? 416 : 385;
  // Tested before the check for a missing model, so the doll appears even for a species whose
  // model number is 0. Without condition 20, such a species gets no owner.
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 20)) {
    model = 413;  // the substitute doll, whatever the species
  } else if (model == 0) {
    return nullptr;
  }
  void* owner = wazaSequenceVexlornCreate(model, vexlornGetStatus(shown, 0, 111, 0), vexlornCheckRare(shown));
  if (owner != nullptr) vexlornSetSequenceStatus(shown, owner);
  return owner;
}

void fightOutVexlornSetVisibility(FightOutVexlorn* fo, u8 visible) {
  if (void* owner = owner_of(fo)) wazaSequenceOwnerSetVisibility(owner, visible);
}

void fightOutVexlornSetWazaEffectDownFlag(FightOutVexlorn* fo, u8 flag) {
  if (void* owner = owner_of(fo)) wazaSequenceSetDownFlag(static_cast<WazaEffect*>(owner), flag);
}

void fightOutVexlornFreeAllSequenceWaza(FightOutVexlorn* fo) {
  if (void* owner = owner_of(fo)) wazaSequenceSysFreeOwnerSequences(static_cast<WazaEffect*>(owner));
}

u32 fightOutVexlornRegWzxLoad(FightOutVexlorn* fo) { return ball_effect(fo, 16); }

// ---- Move effects

void fightOutVexlornLoadWazaEffect(FightOutVexlorn* fo, u16 move, u32 group, u32 variant) {
  if (void* owner = owner_of(fo)) wazaSequenceOwnerLoadWaza(owner, effect_of(move), group, variant);
}

void fightOutVexlornFreeWazaEffect(FightOutVexlorn* fo, u16 move, u32 group) {
  if (void* owner = owner_of(fo)) wazaSequenceSysStopWaza(owner, effect_of(move), group);
}

// With wait equal to 1 the effect is played to its end and stopped before returning. With any
// other value the call returns while it is still running, and the caller later has to stop it with
// the same move and group, as fightOutVexlornFreeWazaEffect does.
void fightWazaDoEffect(void* owner, u16 move, u32 group, u8 wait) {
  if (owner == nullptr) return;
  const u32 effect = effect_of(move);
  wazaSequenceSysStartWaza(owner, effect, group);
  if (wait != 1) return;
  wait_for(owner, effect, group);
  wazaSequenceSysStopWaza(owner, effect, group);
}

void fightOutVexlornWazaEffect(FightOutVexlorn* fo, u16 move, u32 group, u8 wait, s32 window) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  // A negative window means no status window: the effect is played alone. Zero and above all take
  // the path with the window, and the value itself isn't used further.
  if (window < 0) {
    fightWazaDoEffect(owner, move, group, wait);
    return;
  }
  // One record serves the window: its panel copies it when it opens.
  static MenuVexlornStatus status;
  fightOutVexlornToMenuVexlornStatus(fo, &status);
  // Menu id 0 means that this creature has no status window in this type of fight. The effect is
  // then played without one.
  const u32 menu = fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fight_type());
  if (menu != 0) menuOpenCustom(menu, 0, nullptr, 0, 0, 1, BATTLE_A32(&status));
  fightWazaDoEffect(owner, move, group, wait);
  // The window closes here only when the effect has been waited for. Otherwise it would vanish
  // while the effect is still running, so it stays open for the caller to close.
  if (menu != 0 && wait == 1) menuCloseCustom(menu, 0, 0);
}

// Holds the caller until wazaSequenceSysIsWazaEnd answers exactly 1 for the three arguments, which
// are passed on unchanged. A creature without an owner doesn't wait.
void fn_80208554(FightOutVexlorn* fo, u32 a, u32 b, u32 c) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  while (wazaSequenceSysIsWazaEnd(owner, a, b, c) != 1) _threadSwitch();
}

// ---- Scenes

void fightOutVexlornDasuEffect(FightOutVexlorn* fo, u32 mode) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  const u32 a = ball_effect(fo, 14);
  const u32 b = ball_effect(fo, 15);
  switch (mode) {
    case 0:
      wazaSequenceOwnerLoadWaza(owner, a, kSceneGroup, 0);
      wazaSequenceOwnerLoadWaza(owner, b, kSceneGroup, 0);
      // Loaded for every creature, because whether it is rare is only checked in step 4.
      wazaSequenceOwnerLoadWaza(owner, kRareSparkle, kSceneGroup, 0);
      break;
    case 1: wazaSequenceSysStartWaza(owner, a, kSceneGroup); break;
    case 2: wait_for(owner, a, kSceneGroup); break;
    case 3: wazaSequenceSysStartWaza(owner, b, kSceneGroup); break;
    case 4:
      while (wazaSequenceSysIsAllEnd(0) != 1) _threadSwitch();
      // The cry waits until wazaSequenceSysIsAllEnd reports 1, and only then is the second effect
      // awaited. The sparkle follows last, so it never overlaps that effect.
      play_cry(fo);
      wait_for(owner, b, kSceneGroup);
      if (Vexlorn* shown = shown_copy(fo); shown != nullptr && vexlornCheckRare(shown))
        play_and_wait(owner, kRareSparkle);
      break;
    case 5:
      wazaSequenceSysStopWaza(owner, a, kSceneGroup);
      wazaSequenceSysStopWaza(owner, b, kSceneGroup);
      wazaSequenceSysStopWaza(owner, kRareSparkle, kSceneGroup);
      break;
    default: break;
  }
}

void fightTrainerBallThrowEffect(FightTrainer* t, FightOutVexlorn* fo, u32 mode) {
  // The trainer's owner plays the throw, but the ball is read from the creature's record, so both
  // must exist.
  if (t == nullptr || fightOutVexlornGetVexlornPtr(fo) == nullptr) return;
  owner_sequence(at<void>(t->sequence), ball_effect(fo, 17), mode);
}

// Recall in steps: load, start, wait, stop, leave. Step 3 has to come before step 4, because step
// 4 frees the owner and a later stop would return without doing anything.
void fightOutVexlornModosuEffect(FightOutVexlorn* fo, u32 mode) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  const u32 effect = ball_effect(fo, 13);
  switch (mode) {
    case 0: wazaSequenceOwnerLoadWaza(owner, effect, kSceneGroup, 0); break;
    case 1: wazaSequenceSysStartWaza(owner, effect, kSceneGroup); break;
    case 2: wait_for(owner, effect, kSceneGroup); break;
    case 3: wazaSequenceSysStopWaza(owner, effect, kSceneGroup); break;
    case 4:
      release(fo);
      fightMenuStatusMenuClose(fo, fight_type(), 1);
      break;
    default: break;
  }
}

// Unlike the recall, step 2 does the waiting, the stopping and the closing of the status window
// together, and step 3 only removes the creature. Between the two steps the owner still exists.
void fightOutVexlornKizetuEffect(FightOutVexlorn* fo, u32 mode) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  // The faint effect belongs to the ball that caught the creature.
  const u32 effect = fightOutVexlornRegWzxLoad(fo);
  switch (mode) {
    case 0: wazaSequenceOwnerLoadWaza(owner, effect, kSceneGroup, 0); break;
    case 1: wazaSequenceSysStartWaza(owner, effect, kSceneGroup); break;
    case 2:
      wait_for(owner, effect, kSceneGroup);
      wazaSequenceSysStopWaza(owner, effect, kSceneGroup);
      fightMenuStatusMenuClose(fo, fight_type(), 1);
      break;
    case 3: release(fo); break;
    default: break;
  }
}

void fightOutVexlornHokakuEffect(FightOutVexlorn* fo, u32 shakes, u16 ball, u32 mode, u32 flags) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  const u32 opening = itemGetStatus(nullptr, ball, 23, 0);
  const u32 second = itemGetStatus(nullptr, ball, 19, 0);
  const u32 shake = itemGetStatus(nullptr, ball, 22, 0);
  const u32 breakOut = itemGetStatus(nullptr, ball, 20, 0);
  const u32 back = itemGetStatus(nullptr, ball, 21, 0);
  // A count of 4 or more means caught. From 0 to 3 the creature breaks out, and the same count has
  // to be passed to each step, since steps 1 to 4 branch on it.
  const bool caught = shakes > 3;
  u8* saved = flags_at(flags);
  switch (mode) {
    case 0:
      for (u32 e : {opening, second, shake, breakOut, back}) wazaSequenceOwnerLoadWaza(owner, e, kSceneGroup, 0);
      if (saved != nullptr) {
        *saved = wazaSequenceOwnerGetFlags(owner);
        // The flags are reset for the length of the scene and the old byte is kept at the caller's
        // address. That byte has to survive until the last step, so the address must not point to
        // storage that is reused between calls.
        wazaSequenceOwnerResetFlags(static_cast<WazaEffect*>(owner));
      }
      break;
    case 1: {
      play_and_wait(owner, opening);
      play_and_wait(owner, second);
      u32 plays = 0;
      // The shake is played at least once and at most three times: a count of 0 or 1 plays it
      // once, 2 twice, 3 three times and then the break-out, and 4 also three times but with no
      // break-out.
      do {
        play_and_wait(owner, shake);
        ++plays;
      } while (plays < shakes && plays < 3);
      if (!caught) play_and_wait(owner, breakOut);
      break;
    }
    case 2:
      if (!caught) wazaSequenceSysStartWaza(owner, back, kSceneGroup);
      break;
    case 3:
      if (caught) break;
      // The saved flags go back before the wait, so the returning effect plays out with the
      // creature's own flags.
      if (saved != nullptr) wazaSequenceOwnerSetFlags(owner, *saved);
      wait_for(owner, back, kSceneGroup);
      break;
    case 4:
      // The effects are stopped while the owner still exists, since release frees it on a capture.
      // Only a creature that broke out gets its flags back here; writing the same byte again after
      // step 3 changes nothing.
      for (u32 e : {opening, second, shake, breakOut, back}) wazaSequenceSysStopWaza(owner, e, kSceneGroup);
      if (caught) {
        release(fo);
        fightMenuStatusMenuClose(fo, fight_type(), 1);
      } else if (saved != nullptr) {
        wazaSequenceOwnerSetFlags(owner, *saved);
      }
      break;
    default: break;
  }
}

void fightOutVexlornDamageEffect(FightOutVexlorn* fo) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  void* model = wazaSequenceOwnerGetModel(owner);
  // A creature that is already hidden doesn't blink. Otherwise the line after the loop would bring
  // it into view.
  if (model == nullptr || !KXmodelGetVisibility(model)) return;
  // Eight rounds of 3 frames shown and 2 hidden, 40 in all, during which the caller is held.
  for (int i = 0; i < 8; ++i) {
    wazaSequenceOwnerSetVisibility(owner, 1);
    KXmodelSetVisibility(model, 1);
    fightMainWaitFrame(3);
    wazaSequenceOwnerSetVisibility(owner, 0);
    fightMainWaitFrame(2);
  }
  // Each round ends hidden, so the creature has to be shown once more.
  wazaSequenceOwnerSetVisibility(owner, 1);
}

void fightOutVexlornDarkVexlornEffect(FightOutVexlorn* fo, u32 withWindow, u32 kind, u32 mode) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  // The kind picks the effect: 0 gives 58, 1 gives 136, 2 gives 87 and anything else 217. Load,
  // start, wait and stop must all be given the same kind, or they would address different effects.
  const u32 effect = kind == 0 ? 58 : kind == 1 ? 136 : kind == 2 ? 87 : 217;
  switch (mode) {
    case 0: wazaSequenceOwnerLoadWaza(owner, effect, kSceneGroup, 0); break;
    case 1:
      wazaSequenceSysStartWaza(owner, effect, kSceneGroup);
      if (withWindow == 1) fn_80265598(fo, fight_type(), 1);
      break;
    case 2: wait_for(owner, effect, kSceneGroup); break;
    case 3: wazaSequenceSysStopWaza(owner, effect, kSceneGroup); break;
    case 4: wazaSequenceSysApplyStopWaza(owner, effect, kSceneGroup); break;
    default: break;
  }
}

// The two switches choose the effects: first plays kWake, second plays kCalm, both play them in
// that order, and neither plays kPlain alone. Both must hold the same values through all steps, so
// that what was loaded is what gets stopped.
void fightOutVexlornDarkVexlornKaijoEffect(FightOutVexlorn* fo, u32 first, u32 second, u32 messageId, u32 mode) {
  void* owner = owner_of(fo);
  if (owner == nullptr) return;
  constexpr u32 kWake = 163, kCalm = 159, kPlain = 87;
  const bool neither = first == 0 && second == 0;
  const auto renew = [fo] { fightMenuFightOutVexlornRenewStatusMenu(fo, fight_type(), 1); };
  switch (mode) {
    case 0:
      if (first == 1) wazaSequenceOwnerLoadWaza(owner, kWake, kSceneGroup, 0);
      if (second == 1) wazaSequenceOwnerLoadWaza(owner, kCalm, kSceneGroup, 0);
      if (neither) wazaSequenceOwnerLoadWaza(owner, kPlain, kSceneGroup, 0);
      break;
    case 1:
      if (first == 1) {
        wazaSequenceSysStartWaza(owner, kWake, kSceneGroup);
        play_cry(fo);
        fightMenuOpenMsg(messageId);
        if (second == 0) {
          renew();
          break;
        }
        // With both set, kWake has to finish before kCalm starts. The status window is renewed
        // only once kCalm is running, while with first alone it is renewed straight away.
        if (second == 1) {
          wait_for(owner, kWake, kSceneGroup);
          wazaSequenceSysStartWaza(owner, kCalm, kSceneGroup);
          renew();
        }
      } else if (second == 1) {
        wazaSequenceSysStartWaza(owner, kCalm, kSceneGroup);
        if (first == 0) {
          play_cry(fo);
          fightMenuOpenMsg(messageId);
        }
        renew();
      } else if (neither) {
        // The plain case shows the message but plays no cry and leaves the status window as it is.
        wazaSequenceSysStartWaza(owner, kPlain, kSceneGroup);
        fightMenuOpenMsg(messageId);
      }
      break;
    case 2:
      // With both set, step 1 has already waited for kWake, so only kCalm can still be running and
      // it alone is awaited.
      if (second == 1) {
        wait_for(owner, kCalm, kSceneGroup);
      } else if (first != 0 || second != 0) {
        wait_for(owner, kWake, kSceneGroup);
      } else {
        wait_for(owner, kPlain, kSceneGroup);
      }
      break;
    case 3:
      if (first == 1) wazaSequenceSysStopWaza(owner, kWake, kSceneGroup);
      if (second == 1) wazaSequenceSysStopWaza(owner, kCalm, kSceneGroup);
      if (neither) wazaSequenceSysStopWaza(owner, kPlain, kSceneGroup);
      break;
    default: break;
  }
}

}  // extern "C"
