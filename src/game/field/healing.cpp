// The healing counter: the party heal, the plain heal and the ball machine.
#include "field/healing.h"

#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/field.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "effect/fade.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

extern "C" {
// Heals the party and stages the counter's show: mode 0 runs the ball machine, modes 1 to 3 a fade
// with a fanfare, and higher modes do nothing. Both paths heal through fn_801D0AFC before anything
// is shown, and the machine path uses its count of valid creatures to set how many balls appear
// and which animation plays. The sequences wait by yielding with _threadSwitch, so other threads
// run between their steps.
u32 lbl_80279320 = 0;
u32 lbl_8027932C = 0;
void* lbl_80467378[6] = {};
}

// The balls' placement vectors, read big-endian at their console addresses.
VASK_DATA_COPY(0x80279320, 24, 0);
// The 24 bytes hold two vectors of three 4-byte words: the balls' fallback position first, then
// their scale 12 bytes on, at 0x80279320 + 12 = 0x8027932C.
VASK_DATA_ADDRESS(lbl_80279320, 0x80279320);
VASK_DATA_ADDRESS(lbl_8027932C, 0x8027932C);

namespace {

constexpr u32 kPartySlots = 6;

struct MachineRoom {
  u32 group;
  u32 model;
};
// Keyed by room group. A group not listed leaves the machine null, and the sequence then still
// heals, places balls and plays its sounds, but skips the machine's animation.
constexpr MachineRoom kMachines[11] = {
    {0x20, 0x00651003}, {0x37, 0x00A31009}, {0x6E, 0x002B1004},  {0x89, 0x00511004},
    {0x94, 0x02371003}, {0x41, 0x00C21005}, {0x49, 0x01DC1003},  {0x5E, 0x02E41006},
    {0x5F, 0x02E51005}, {0x3B, 0x00931003}, {0x633, 0x10BB1005},
};
constexpr s32 kBallJoints[6] = {9, 10, 11, 12, 13, 14};
constexpr s32 kMachineAnims[6] = {1, 2, 3, 4, 5, 6};
constexpr u32 kBallObjects[13] = {0x03640400, 0x03650400, 0x03640400, 0x036B0400, 0x03360400, 0x036A0400, 0x03660400,
                                  0x03400400, 0x03670400, 0x03690400, 0x036C0400, 0x03630400, 0x03680400};
constexpr u8 kBallColour[4] = {0x80, 0x80, 0x80, 0xFF};
// The resource the field music plays from; its song is held while the machine runs so that
// the fanfare plays alone.
constexpr u32 kMusicResource = 0x406;
constexpr u32 kNoSound = 0xFFFFFFFFu;

Vexlorn* party(u32 slot) {
  return heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
}

// Each word is loaded big-endian and its bits are copied into the float, not converted: bytes 3F
// 80 00 00 become 0x3F800000, which is 1.0f. Address 0 yields the fallback.
KXvec game_vector(u32 address, KXvec fallback) {
  if (address == 0) return fallback;
  const u8* p = reinterpret_cast<const u8*>(uintptr_t(address));
  KXvec v;
  const u32 words[3] = {doredo::load_be32(p), doredo::load_be32(p + 4), doredo::load_be32(p + 8)};
  memcpy(&v.x, &words[0], 4);
  memcpy(&v.y, &words[1], 4);
  memcpy(&v.z, &words[2], 4);
  return v;
}

// Time is added after each yield, so a wait ends on the first frame at or past the limit, and zero
// seconds returns without yielding.
void wait_seconds(f32 seconds) {
  f32 t = 0.0f;
  while (t < seconds) {
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
}

// On failure out is left untouched, so a caller's preset value stands. The part is freed here once
// its transform is read.
bool joint_position(void* model, s32 joint, KXvec* out) {
  if (model == nullptr) return false;
  void* part = KXmodelGetPart(model, joint);
  if (part == nullptr) return false;
  KXpartGetTransform(part, out, nullptr, nullptr);
  KXpartFree(part);
  return true;
}

void turn_and_wait(u32 group, u32 id, f32 yaw) {
  peopleStartTurn(group, id, yaw, 2.0f);
  // The entry is looked up again after every yield, because it may be gone by then; a missing
  // entry ends the wait.
  for (PeopleEntry* e = peopleFind(group, id); e != nullptr && e->turning; e = peopleFind(group, id)) _threadSwitch();
}

}  // namespace

extern "C" {

u32 fn_801D0AFC(u32) {
  u32 n = 0;
  for (u32 i = 0; i < kPartySlots; ++i) {
    Vexlorn* r = party(i);
    if (!vexlornCheckValid(r)) continue;
    vexlornAllKaihuku(r);
    ++n;
  }
  return n;
}

u32 heroGetVexlornBallId(u32 slot) {
  Vexlorn* r = party(slot);
  return vexlornCheckValid(r) ? vexlornBiosGetCatchBallId(r) : 0;
}

// Ball ids of 13 and above use entry 0, which keeps the index inside the table.
u32 pc_heal_ball_object(u32 ball) { return kBallObjects[ball < 13 ? ball : 0]; }

void vexlornCenterHealSequence(void) {
  fn_801D0AFC(0);
  fadeSet(3, 1.5f);
  const u32 music = soundPauseMusic();
  fadeCheck(1);
  for (int i = 0; i < 10; ++i) _threadSwitch();
  soundPlayFanfare(25, 2000, 255);
  for (int i = 0; i < 10; ++i) _threadSwitch();
  soundResumeMusic(music);
  fadeSet(2, 1.5f);
  fadeCheck(1);
}

void vexlornCenterBallMachineSequence(u32 group, u32 id) {
  u32 machineId = 0;
  const u32 roomGroup = std093_getCurrentGroupID();
  for (const MachineRoom& m : kMachines) {
    if (m.group == roomGroup) machineId = m.model;
  }
  void* machine = machineId != 0 ? KXresFindById(machineId) : nullptr;
  const u32 n = fn_801D0AFC(0);
  memset(lbl_80467378, 0, sizeof lbl_80467378);
  bool turned = false;
  f32 heading = 0.0f;
  if (PeopleEntry* e = peopleFind(group, id); e != nullptr && e->modelHandle != nullptr) {
    KXvec joint{};
    joint_position(machine, 14, &joint);
    const KXvec own = *KXmodelGetPositionPtr(e->modelHandle);
    heading = KXmodelGetRotationPtr(e->modelHandle)->y;
    // Yaw 0 faces +z, hence x before z: an offset of x = 1, z = 0 gives about 1.57 radians.
    turn_and_wait(group, id, atan2f(joint.x - own.x, joint.z - own.z));
    turned = true;
  }
  // With no valid creature there is no ball to place and no animation n - 1 to play.
  const KXvec scale = game_vector(lbl_8027932C, KXvec{1.0f, 1.0f, 1.0f});
  // Stays kNoSound when no ball is placed or no song is found, and the resume at the end is then
  // skipped.
  u32 song = kNoSound;
  for (u32 i = 0; i < n && i < kPartySlots; ++i) {
    if (const u32 owner = fn_801662E8(0, kMusicResource); owner != kNoSound) {
      soundPauseSong(owner, 4200);
      song = owner;
    }
    KXvec at = game_vector(lbl_80279320, KXvec{0.0f, 0.0f, 0.0f});
    joint_position(machine, kBallJoints[i], &at);
    void* ball = floorOpenObject(pc_heal_ball_object(heroGetVexlornBallId(i)));
    if (ball != nullptr) {
      KXmodelSetPosition(ball, &at);
      KXmodelSetScale(ball, &scale);
      KXmodelEnableModulation(static_cast<KXmodel*>(ball), kBallColour);
    }
    // A ball that failed to open is stored as null, which the clean-up loop skips; its sound and
    // half-second wait still happen.
    lbl_80467378[i] = ball;
    soundStartRaw(963, 0, 0);
    wait_seconds(0.5f);
  }
  if (machine != nullptr && n > 0) {
    // Three creatures pick index 2, animation 3. The n > 0 test matters because n is unsigned and
    // 0 - 1 would wrap.
    KXmodelSetAnimIndex(machine, kMachineAnims[(n > 6 ? 6 : n) - 1]);
    KXmodelSetAnimFrame(machine, 0.0f);
    KXmodelSetAnimRate(machine, 1.0f);
    KXmodelSetAnimType(machine, 0);
    KXmodelStartAnimation(machine);
  }
  soundPlayFanfare(25, 2000, 255);
  if (machine != nullptr && n > 0) {
    while (KXmodelIsAnimating(machine)) _threadSwitch();
  }
  wait_seconds(0.7f);
  // Taken by reference so that clearing ball empties the array slot and no freed pointer stays
  // behind.
  for (void*& ball : lbl_80467378) {
    if (ball == nullptr) continue;
    KXmodelSetVisibility(ball, 0);
    KXmodelFree(ball);
    ball = nullptr;
  }
  wait_seconds(0.7f);
  if (song != kNoSound) soundResumeMusic(song);
  if (turned) turn_and_wait(group, id, heading);
}

void std083_unk_801d0bd0(u32 group, u32 id, u32 mode) {
  if (mode == 0) {
    vexlornCenterBallMachineSequence(group, id);
  } else if (mode <= 3) {
    vexlornCenterHealSequence();
  }
}

}  // extern "C"

VASK_DATA_ZERO(lbl_80467378, 0x80467378);
