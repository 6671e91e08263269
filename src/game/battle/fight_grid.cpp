// The battle grid and the battle camera's random cuts.
#include "battle/fight_grid.h"
#include "kx/data_decl.h"

#include <stdlib.h>

#include "battle_internal.h"
#include "field/field.h"
#include "field/floor_read.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "moves/move_scripts.h"
#include "pelorin/vi.h"

using namespace battle;

extern "C" {

// Free entries have slot 0, so code here walks the four entries and tests slot. count goes up by
// one per trainer added and vexlornCount follows the creatures added and removed.
BattleGridGroupTable gBattleGrid;
u8 gBattleGridSimpleCamera;
// lbl_8047B398 holds the random cuts from battleCameraDisable until the next
// battleCameraStartOffsetAnime. lbl_8047B39A is 1 only while lbl_8047B39C holds visibility flags
// still to be given back.
u8 lbl_8047B398, lbl_8047B39A;
// One flag per owner position, three to a group: trainer, first creature, second creature. The
// second creature of group 2 is at 2 * 3 + 2 = 8.
u8 lbl_8047B39C[12];
// Counts down by the frame step until the next chance of a random cut.
s32 lbl_80478CA8 = 200;
// Ordinal of the last random cut. The initial value matches no ordinal, so the first draw excludes
// nobody.
u32 lbl_80478CAC = 0xFFFFFFFFu;
// Game data: the camera offset's position and rotation while a battle camera offset
// animation plays.
f32 lbl_802757F0[3];
BattleGridTexts battleGridTexts;

}  // extern "C"

namespace {

void set_facing(u32 owner, s8 facing) {
  if (owner != 0) wazaSequenceOwnerSetFacing(at<void>(owner), facing);
}

s8 facing_of(const BattleGridGroupEntry& e) { return e.arg1 == 0 ? 1 : -1; }

// Both factors follow the largest creature on the grid: d spreads the positions, s scales the map
// models and the camera offset. With creatures of class 0 and 2 the result is d = 1.8 and s = 1.2.
// An empty grid gives 1 for both.
void size_factor(f32& d, f32& s) {
  d = s = 1.0f;
  if (gBattleGrid.count == 0) return;
  // Stays -2 when there are trainers but no creatures yet, which then gets the same tight spacing
  // as class -1.
  s32 largest = -2;
  for (const BattleGridGroupEntry& e : gBattleGrid.entries) {
    if (e.slot == 0) continue;
    for (u32 v : e.vexlorn) {
      if (v != 0) {
        const s32 size = wazaSequenceOwnerGetSizeClass(at<void>(v));
        if (size > largest) largest = size;
      }
    }
  }
  switch (largest) {
    case -2:
    case -1: d = 0.875f; break;
    case 0: break;
    case 1: d = 1.4f, s = 1.1f; break;
    case 2: d = 1.8f, s = 1.2f; break;
    case 3: d = 2.75f, s = 1.4f; break;
    default: break;
  }
}

// Flags are given back by position, not by owner: a creature replaced while the models are hidden
// passes its saved flag to its replacement.
void restore_visibility() {
  if (!lbl_8047B39A) return;
  for (u32 g = 0; g < 4; ++g) {
    const BattleGridGroupEntry& e = gBattleGrid.entries[g];
    const u32 owners[3] = {e.slot, e.vexlorn[0], e.vexlorn[1]};
    for (u32 k = 0; k < 3; ++k) {
      if (owners[k] != 0) wazaSequenceOwnerSetVisibility(at<void>(owners[k]), lbl_8047B39C[g * 3 + k]);
    }
  }
  lbl_8047B39A = 0;
}

// An owner without a model is skipped entirely, so its facing stays unchanged too.
void place(u32 owner, f32 x, f32 z, f32 yaw, s8 facing) {
  if (owner == 0) return;
  void* model = wazaSequenceOwnerGetModel(at<void>(owner));
  if (model == nullptr) return;
  KXvec position = {x, 0.0f, z};
  KXvec rotation = {0.0f, yaw, 0.0f};
  KXmodelSetPosition(model, &position);
  KXmodelSetRotation(model, &rotation);
  set_facing(owner, facing);
}

void scale_map_model(u32 kind, u32, u32, void* model, void* arg) {
  if (kind != 1) return;
  const f32 s = *static_cast<const f32*>(arg);
  const KXvec scale{s, s, s};
  KXmodelSetScale(model, &scale);
}

// The table is emptied before the floor scale is applied, because size_factor then returns 1 and
// the room goes back to its normal size. Without scale the room keeps its present size.
void clear(bool scale) {
  gBattleGrid = BattleGridGroupTable{};
  lbl_80478CAC = 0xFFFFFFFFu;
  lbl_80478CA8 = 200;
  if (scale) battleGridApplyFloorScale();
  battleCameraDoFull();
  restore_visibility();
}

}  // namespace

extern "C" {

void battleGridInit(void) { clear(true); }
void battleGridReset(void) { clear(false); }
BattleGridGroupTable* battleGridGetPtr(void) { return &gBattleGrid; }

void battleGridAddTrainer(void* owner, u8 arg1, u8 arg2) {
  if (owner == nullptr || gBattleGrid.count > 3) return;
  for (BattleGridGroupEntry& e : gBattleGrid.entries) {
    if (e.slot != 0) continue;
    // The whole entry is reset first, and arg1 is stored before facing_of reads it.
    e = BattleGridGroupEntry{};
    e.slot = BATTLE_A32(owner);
    e.arg1 = arg1;
    e.arg2 = arg2;
    set_facing(e.slot, facing_of(e));
    ++gBattleGrid.count;
    return;
  }
}

// The trainer must already be on the grid; otherwise nothing is added. Each trainer takes at most
// two creatures and the grid eight.
void battleGridAddVexlorn(void* trainerOwner, void* owner) {
  if (trainerOwner == nullptr || owner == nullptr || gBattleGrid.vexlornCount > 7) return;
  for (BattleGridGroupEntry& e : gBattleGrid.entries) {
    if (e.slot != BATTLE_A32(trainerOwner)) continue;
    if (e.memberCount >= 2) return;
    // The first place is refilled before the second, so a creature added after the first one was
    // removed takes over its position.
    u32& place_ = e.vexlorn[0] == 0 ? e.vexlorn[0] : e.vexlorn[1];
    place_ = BATTLE_A32(owner);
    ++e.memberCount;
    ++gBattleGrid.vexlornCount;
    set_facing(place_, facing_of(e));
    return;
  }
}

void battleGridRemoveVexlorn(void* owner) {
  if (owner == nullptr) return;
  for (BattleGridGroupEntry& e : gBattleGrid.entries) {
    for (u32& v : e.vexlorn) {
      if (v != BATTLE_A32(owner)) continue;
      // The other creature is not moved up, so a group may hold its only creature in the second
      // place.
      v = 0;
      --e.memberCount;
      --gBattleGrid.vexlornCount;
      wazaSequenceOwnerSetVisibility(owner, 0);
      set_facing(BATTLE_A32(owner), 0);
      return;
    }
  }
}

void battleGridReplaceVexlorn(void* owner, void* replacement) {
  if (owner == nullptr || replacement == nullptr) {
    KXlogWrite(KXlogGameText(battleGridTexts.replaceVexlornNull, "[battle] grid: replace with a null owner\n"));
    return;
  }
  for (BattleGridGroupEntry& e : gBattleGrid.entries) {
    for (u32& v : e.vexlorn) {
      if (v != BATTLE_A32(owner)) continue;
      v = BATTLE_A32(replacement);
      wazaSequenceOwnerSetVisibility(owner, 0);
      // The facing is copied before the old owner's is cleared below; in the other order the
      // replacement would get 0. The counts stay as they are, since one owner takes the other's
      // place.
      set_facing(v, wazaSequenceOwnerGetFacing(owner));
      set_facing(BATTLE_A32(owner), 0);
      return;
    }
  }
}

void battleGridReplaceTrainer(void* owner, void* replacement) {
  if (owner == nullptr || replacement == nullptr) {
    KXlogWrite("[battle] grid: replace a trainer with a null owner\n");
    return;
  }
  for (BattleGridGroupEntry& e : gBattleGrid.entries) {
    if (e.slot != BATTLE_A32(owner)) continue;
    e.slot = BATTLE_A32(replacement);
    wazaSequenceOwnerSetVisibility(owner, 0);
    set_facing(e.slot, wazaSequenceOwnerGetFacing(owner));
    set_facing(BATTLE_A32(owner), 0);
    return;
  }
}

u16 battleGridGetNumVexlornsForTrainer(u32 trainerOwner) {
  for (const BattleGridGroupEntry& e : gBattleGrid.entries) {
    // Free entries also have slot 0, so a zero owner must be kept from matching one.
    if (e.slot == trainerOwner && trainerOwner != 0) return e.memberCount;
  }
  return 0;
}

void battleGridUpdate(void) {
  if (gBattleGrid.count == 0) return;
  f32 d, s;
  size_factor(d, s);
  battleGridApplyFloorScale();
  for (const BattleGridGroupEntry& e : gBattleGrid.entries) {
    if (e.slot == 0) continue;
    // arg2 is read as signed, so 0xFF means -1 and lands on the positive side. With d = 1.4, an
    // arg2 of 1 gives z = -42.
    const f32 z = f32(s8(e.arg2)) * (-30.0f * d);
    const f32 sign = e.arg1 == 0 ? 1.0f : -1.0f;
    const f32 yaw = e.arg1 == 0 ? -1.5707964f : 1.5707964f;
    const s8 facing = facing_of(e);
    f32 trainerZ = z;
    const f32 px = sign * 40.0f * d;
    if (e.memberCount == 1) {
      // A lone creature stands on the group's own z, so the trainer steps aside by 8 * d. With two
      // creatures the middle is free and the trainer stays there.
      trainerZ = z + (-8.0f * d);
      const u32 first = e.vexlorn[0] != 0 ? e.vexlorn[0] : e.vexlorn[1];
      place(first, px, z, yaw, facing);
    } else if (e.memberCount == 2) {
      // The order is mirrored between the sides: the first creature stands at z + 30 * d when arg1
      // is 0 and at z - 30 * d otherwise. At d = 1.4 and z = -42 the pair stands at -84 and 0.
      const u32 a = e.arg1 == 0 ? e.vexlorn[1] : e.vexlorn[0];
      const u32 b = e.arg1 == 0 ? e.vexlorn[0] : e.vexlorn[1];
      place(a, px, z - 30.0f * d, yaw, facing);
      place(b, px, z + 30.0f * d, yaw, facing);
    }
    place(e.slot, sign * 65.0f * d, trainerZ, yaw, facing);
    // Only trainers are shown here; the visibility of creatures is left alone.
    wazaSequenceOwnerSetVisibility(at<void>(e.slot), 1);
  }
}

void battleGridApplyFloorScale(void) {
  f32 d, s;
  size_factor(d, s);
  // The room's map models, as many as its map lists and are there; the camera's offset
  // scale in every case, so that a room without its map still frames the larger grid.
  floorMapResourceDataIterate(scale_map_model, &s);
  const KXvec scale{s, s, s};
  cameraSetOffsetScale(&scale);
}

// The same distances from the centre as battleGridUpdate uses along x: 40 * d for creatures, 65 *
// d for trainers.
f32 battleGridGetDistance(u8 side) {
  f32 d, s;
  size_factor(d, s);
  return side != 0 ? d * 40.0f : d * 65.0f;
}

void battleGridGetNormalisedScale(KXvec* out) {
  if (out == nullptr) return;
  f32 d, s;
  size_factor(d, s);
  const f32 v = d * 1.7105263f;
  *out = KXvec{v, v, v};
}

void battleGridHideModelsExcept(void* owner) {
  // Earlier hiding is undone first; otherwise the zeros it set would be saved as the real
  // visibility and those models would stay hidden.
  restore_visibility();
  for (u32 g = 0; g < 4; ++g) {
    const BattleGridGroupEntry& e = gBattleGrid.entries[g];
    const u32 owners[3] = {e.slot, e.vexlorn[0], e.vexlorn[1]};
    for (u32 k = 0; k < 3; ++k) {
      lbl_8047B39C[g * 3 + k] = owners[k] ? wazaSequenceOwnerIsVisible(at<void>(owners[k])) : 0;
      if (owners[k] != 0 && at<void>(owners[k]) != owner) wazaSequenceOwnerSetVisibility(at<void>(owners[k]), 0);
    }
  }
  lbl_8047B39A = 1;
}

void battleGridResetModelVisibilityFlags(void) { restore_visibility(); }

u8 battleCameraIsSimple(void) { return gBattleGridSimpleCamera; }
void battleCameraDoSimple(void) { gBattleGridSimpleCamera = 1; }
void battleCameraDoFull(void) { gBattleGridSimpleCamera = 0; }
void battleCameraDisable(void) { lbl_8047B398 = 1; }

void battleCameraStartOffsetAnime(u32 group, u32 id) {
  cameraMoveStop();
  cameraPlayOffsetAnime(group, id, 0, 1);
  const KXvec offset{lbl_802757F0[0], lbl_802757F0[1], lbl_802757F0[2]};
  cameraSetOffsetPosition(&offset);
  cameraSetOffsetRotation(&offset);
  battleGridApplyFloorScale();
  // The first battle frame already shows the new shot.
  fn_800D1070(0);
  cameraUpdate();
  lbl_80478CA8 = 200;
  lbl_8047B398 = 0;
}

void battleCameraStartRandom(void) {
  static const bool logOn = getenv("VASK_BATTLE_LOG") != nullptr;
  static s32 lastReason = -1;
  // The first hold that applies wins, and 0 means the timer may run.
  const s32 reason = lbl_8047B398 ? 1 : gBattleGridSimpleCamera ? 2 : battleCameraWazaGetOwner() != nullptr ? 3 : 0;
  if (logOn) {
    if (reason != lastReason) {
      OSReport("[battle] camera timer: hold %d (was %d) at retrace %u, timer %d\n", reason, lastReason,
               VIGetRetraceCount(), lbl_80478CA8);
      lastReason = reason;
    }
    if (reason == 0 && s32(KXgetFrameStep()) == lbl_80478CA8) {
      OSReport("[battle] camera timer: runs out at retrace %u (timer %d, step %d)\n", VIGetRetraceCount(), lbl_80478CA8,
               s32(KXgetFrameStep()));
    }
  }
  if (reason != 0) {
    // Each held call rearms the timer, so a full 200 has to pass after the hold ends.
    lbl_80478CA8 = 200;
    return;
  }
  lbl_80478CA8 -= s32(KXgetFrameStep());
  if (lbl_80478CA8 > 0) return;
  const u32 n = u32(gBattleGrid.count) + gBattleGrid.vexlornCount;
  // Even when the time is up, a draw above 0.5 skips the cut and waits another full period.
  if (n == 0 || KXrandf() > 0.5f) {
    lbl_80478CA8 = 200;
    return;
  }
  u32 drawn = _fadeEffectGetRandom(n);
  // With one owner that was also the last cut no other ordinal exists: take 0 again.
  if (n >= 2) {
    while (drawn == lbl_80478CAC) drawn = _fadeEffectGetRandom(n);
  } else {
    drawn = 0;
  }
  lbl_80478CAC = drawn;
  // Ordinals run group by group, trainer before creatures. With a trainer and two creatures, then
  // a trainer and one creature, n is 5 and a draw of 3 picks the second trainer.
  u32 ordinal = 0;
  for (u32 g = 0; g < gBattleGrid.count && g < 4; ++g) {
    const BattleGridGroupEntry& e = gBattleGrid.entries[g];
    if (e.slot != 0) {
      if (ordinal++ == drawn) {
        battleCameraStartOwner(at<void>(e.slot));
        lbl_80478CA8 = 200;
        return;
      }
    }
    for (u32 k = 0; k < e.memberCount && k < 2; ++k) {
      if (e.vexlorn[k] == 0) continue;
      if (ordinal++ == drawn) {
        battleCameraStartOwner(at<void>(e.vexlorn[k]));
        lbl_80478CA8 = 200;
        return;
      }
    }
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B398, 0x8047B398);
VASK_DATA_ZERO(lbl_8047B39A, 0x8047B39A);
VASK_DATA_ZERO(lbl_8047B39C, 0x8047B39C);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_802757F0, 0x802757F0, 12, 4);

// The last two numbers are the total size and the element size in bytes: one 4-byte word here,
// three floats in the array above. They must follow any change to the variables' types.
VASK_DATA_SWAPPED(lbl_80478CA8, 0x80478CA8, 4, 4);
VASK_DATA_SWAPPED(lbl_80478CAC, 0x80478CAC, 4, 4);

// The one text the replace of a creature forms: its line for a null owner (the replace is
// learned from the substitute's effect, which calls it).
VASK_DATA_TEXTS(battleGridTexts);
VASK_DATA_TEXT(battleGridTexts, 0, replaceVexlornNull, battleGridReplaceVexlorn, 0);
VASK_DATA_OPTIONAL(battleGridTexts, "a replace with a null owner logs its own line");
