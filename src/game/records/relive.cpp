// The restoring ceremony: choosing the creature at the shrine, the ceremony in room 901 that
// ends the dark state and pays out what the creature pooled while dark, the shrine's particle
// and the free-standing effect. Every step runs on the calling engine thread and yields
// through fades, sequences and message windows.
#include "records/relive.h"
#include "kx/data_decl.h"

#include <stdlib.h>

#include "battle/fight_dark.h"
#include "field/camera.h"
#include "field/evolution.h"
#include "field/field_natives.h"
#include "field/field_records.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_particle.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kx/kx_model.h"
#include "menu/level_up_steps.h"
#include "menu/menu.h"
#include "menu/name_entry.h"
#include "menu/party_menu.h"
#include "menu/win_msg.h"
#include "moves/move_scripts.h"
#include "effect/fade.h"
#include "records/evolution.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "pelorin/os_stubs.h"
#include "people/people.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"

extern "C" {

// These arrays are filled from the game data by the declarations at the end of the file. Their
// lengths are repeated as plain counts where they are played, so a change of size has to be made
// in both places.
ReliveSequence reliveSequencesChosen[2];
ReliveSequence reliveSequencesGiven[4];
ReliveSequence reliveSequenceBetween[1];
ReliveSequence reliveSequenceEffect[1];
f32 reliveShrinePosition[3];

}  // extern "C"

namespace {

constexpr u32 kCeremonyRoom = 901;
constexpr u32 kShrineParticle = 0x108A1400;
constexpr u32 kEffectOwner = 63;
constexpr u16 kKeyItem = 537;
constexpr u32 kCondition62 = 62;
constexpr u32 kRibbonFanfare = 970;
constexpr u32 kRestoredFanfare = 1015;
constexpr u32 kGivenFanfare = 968;
constexpr u32 kLevelFanfare = 1226;
constexpr u32 kSilence = 1;
constexpr f32 kFade = 0.5f;
constexpr u32 kMaxLevel = 100;

// The request made at the shrine, before the warp; mode -1 means that there is none.
struct Selection {
  s32 mode = -1;
  u32 index = 0xFFFFFFFFu;
};
// The creature the ceremony will work on. It is set before the warp and read by reliveMain, which
// resets it when done.
struct Target {
  s32 mode = -1;
  s16 species = 0;
  u32 index = 0;
};
struct SavedSound {
  s32 music = 0, musicValue = 0, sub = 0, subValue = 0;
};
struct CameraBlock {
  KXvec direction{}, rotation{}, position{}, view{};
  f32 fov = 0.0f;
};

Selection s_selection;
Target s_target;
SavedSound s_sound;
CameraBlock s_camera;
bool s_particleActive = false;
FieldParticleNode* s_particle = nullptr;
void* s_between = nullptr;  // the sequence owner of the between-steps list
void* s_effect = nullptr;  // the free-standing effect's owner
// Below 0 until the environment has been read, then 0 or 1.
s32 s_eventLog = -1;

void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }
Vexlorn* party(u32 slot) { return heroBiosGetVexlornPtr(hero(), slot); }
u32 field(Vexlorn* v, u32 id) { return vexlornGetStatus(v, 0, id, 0); }
void set(Vexlorn* v, u32 id, u32 value) { vexlornSetStatus(v, 0, id, 0, value); }

void fade_out() {
  fadeSet(3, kFade);
  fadeCheck(1);
}

void message(u32 key) { winMsgOpenField(key, 1, 0); }

// The variable is read once and the answer kept, so later changes to it go unnoticed. Unset, empty
// or starting with 0 means off.
bool event_log() {
  if (s_eventLog < 0) {
    const char* v = getenv("VASK_EVENT_LOG");
    s_eventLog = v != nullptr && v[0] != '\0' && v[0] != '0' ? 1 : 0;
  }
  return s_eventLog == 1;
}

void kill_particle() {
  // The flag makes repeated calls harmless: the shrine's thread and the selection both come here,
  // and whichever is second finds nothing left to kill.
  if (!s_particleActive) return;
  kxParticleKillOwned(s_particle, 1);
  s_particleActive = false;
  s_particle = nullptr;
}

// Notes the music and the sub sound, then replaces the music by the silent track. With no music
// playing nothing is replaced, and the zero left in the record tells the restore to skip it.
void reliveSaveSound(SavedSound* saved) {
  *saved = SavedSound{};
  const u32 music = std228_soundGetCurrentBackgroundMusic();
  if (music != 0) {
    saved->music = s32(music);
    saved->musicValue = s32(fn_801656D8(music));
    std104_soundSetBackgroundMusic(kSilence, 50, 255);
  }
  const u32 sub = soundGetCurrentSubSound();
  saved->sub = s32(sub);
  saved->subValue = sub != 0 ? s32(fn_801656D8(sub)) : 0;
}

void reliveRestoreSound(const SavedSound* saved) {
  if (saved->music != 0) std104_soundSetBackgroundMusic(u32(saved->music), 50, 255);
  if (saved->sub != 0) std105_soundPlayEffect(u32(saved->sub), 50, 255);
}

// The sound comes back last, once the room has changed and the fade-in has been waited on. The
// caller must have filled s_sound before, or an older record would be played.
void move_to_ceremony_room() {
  fade_out();
  std098_mapWarpToMenuRoom(kCeremonyRoom);
  floorSetFadeScript(0, 0);
  _threadSwitch();
  fadeSet(2, 1.0f);
  fadeCheck(1);
  reliveRestoreSound(&s_sound);
}

// Valid dark party creatures not yet restored.
u32 restorable_count() {
  u32 n = 0;
  for (u32 i = 0; i < 6; ++i) {
    Vexlorn* v = party(i);
    if (v == nullptr || vexlornCheckValid(v) == 0 || vexlornIsDarkVexlorn(v) == 0) continue;
    // Flag 14 is the one reliveCeremonyAll sets, so a creature drops out of this count as soon as
    // its ceremony has begun.
    if (darkVexlornCheckFlag14(vexlornBiosGetDarkvexlornDataId(v)) == 0) ++n;
  }
  return n;
}

// Creates a sequence owner for the creature's species and loads the whole list into it. The owner
// is handed out before its sequences load, so a result of 0 can still come with an owner in out;
// callers go by the result.
u32 loadSequence(void** out, Vexlorn* v, const ReliveSequence* list, u32 count) {
  *out = nullptr;
  const u32 species = field(v, 110);
  if (species == 0) return 0;
  // A null creature with the species in the second argument asks for a field of the species
  // itself, here its sequence index; 0 means it has none.
  const u32 index = vexlornGetStatus(nullptr, species, 102, 0);
  if (index == 0) return 0;
  void* o = wazaSequenceVexlornCreate(index, vexlornBiosGetRnd(v), field(v, 193) != 0 ? 1 : 0);
  if (o == nullptr) return 0;
  *out = o;
  for (u32 i = 0; i < count; ++i) {
    if (wazaSequenceOwnerLoadWaza(o, list[i].id, list[i].variant, 0) == 0) return 0;
  }
  return 1;
}

// Unlike loadSequence, this takes the owner index directly and goes on when a sequence does not
// load; it fails when there is no owner.
u32 effectCreate(void** out, u32 ownerIndex, const ReliveSequence* list, u32 count) {
  *out = wazaSequenceVexlornCreate(ownerIndex, u32(KXrand()), 0);
  if (*out == nullptr) return 0;
  for (u32 i = 0; i < count; ++i) wazaSequenceOwnerLoadWaza(*out, list[i].id, list[i].variant, 0);
  // In a room with one shadow-receiving surface the effect's model casts its shadow there,
  // by the field's second light.
  const FloorData* room = floorDataBiosGetCurrentPtr();
  auto* model = static_cast<KXmodel*>(wazaSequenceOwnerGetModel(*out));
  if (room != nullptr && model != nullptr && floorDataBiosGetShadowReciveNum(room) == 1) {
    const u32 surface = kx_addr32(KXresGetResource(std093_getCurrentGroupID(), floorDataBiosGetShadowReciveID(room, 0)),
                                  __FILE__, __LINE__);
    KXmodelSetShadowFlags(model, 1);
    KXmodelSetShadowLight(model, kx_ptr<KXlight>(fn_8018F470(1)));
    KXmodelSetShadowSurface(model, 1, &surface);
  }
  return 1;
}

// Drops the handle without freeing anything; the owner belongs to the sequence system and goes
// with its release.
void effectClear(void** handle) { *handle = nullptr; }

void effectSetPosition(void* o, f32 x, f32 y, f32 z) {
  void* model = wazaSequenceOwnerGetModel(o);
  const KXvec position{x, y, z};
  if (model != nullptr) KXmodelSetPosition(model, &position);
}

// Radians.
void effectSetRotation(void* o, f32 x, f32 y, f32 z) {
  void* model = wazaSequenceOwnerGetModel(o);
  const KXvec rotation{x, y, z};
  if (model != nullptr) KXmodelSetRotation(model, &rotation);
}

// Plays the list one entry after another and returns when the last has ended. Without keep, flag
// 16 of each entry is cleared before it starts. The owner is made visible once, before the loop,
// so hideAfter suits a list of one: later entries would play hidden.
void effectPlayWaza(void* o, const ReliveSequence* list, u32 count, bool keep, bool fadeIn, bool hideAfter) {
  if (fadeIn) fadeSet(2, kFade);
  wazaSequenceOwnerSetVisibility(o, 1);
  for (u32 i = 0; i < count; ++i) {
    if (!keep) wazaSequenceClearFlag16(o, list[i].id, list[i].variant);
    wazaSequenceSysStartWaza(o, list[i].id, list[i].variant);
    while (wazaSequenceSysIsPlayingWaza(o, list[i].id, list[i].variant) != 0) {
      // The loop holds the calling thread, so it has to advance the sequences itself and yield on
      // every pass; without the update the wait would depend on someone else moving them on.
      wazaSequenceSysUpdate();
      _threadSwitch();
    }
    if (hideAfter) wazaSequenceOwnerSetVisibility(o, 0);
    wazaSequenceSysStopWaza(o, list[i].id, list[i].variant);
  }
}

// The between-steps sequence comes back after a screen that released the sequences.
void restart_between(Vexlorn* v, bool startSystem) {
  if (startSystem) wazaSequenceSysInitWithoutParticles(1);
  if (loadSequence(&s_between, v, reliveSequenceBetween, 1) != 0) {
    fadeSet(2, kFade);
    effectPlayWaza(s_between, reliveSequenceBetween, 1, true, true, false);
  }
}

// Handed to levelUpOfferMoves, which uses it to ask which move gives way to the new one. The
// sequences are released for the screen and the between-steps one is started again afterwards.
u32 _cbWazaForget(Vexlorn* v, u16 move, u32) {
  fade_out();
  KXscene_GetCameraDirectionVector(&s_camera.direction);
  KXscene_GetCameraRotationVector(&s_camera.rotation);
  KXscene_GetCameraPositionVector(&s_camera.position);
  KXscene_GetCameraViewVector(&s_camera.view);
  KXcamera* c = KXcameraGetActiveCamera();
  if (c != nullptr) {
    f32 aspect = 0, nearZ = 0, farZ = 0;
    KXcameraGetPerspective(c, &s_camera.fov, &aspect, &nearZ, &farZ);
  }
  // This also ends the owner in s_between; the restart below puts a new one in its place before it
  // is used again.
  wazaSequenceSysRelease();
  const s32 answer = menuVexlornStatusOpenWazaForget(v, move);
  restart_between(v, true);
  // Answers 0 to 3 are passed on as move slots. Anything else, such as 4 or a negative number,
  // becomes 0xFFFFFFFF for no slot.
  return answer >= 4 || answer < 0 ? 0xFFFFFFFFu : u32(answer);
}


}  // namespace

extern "C" {

void preReliveInit(void) { s_selection = Selection{}; }

// Modes 0 and 1 are acted on before this returns, including the menu and the warp; other modes are
// merely stored.
void preReliveSetParameter(s32 mode, u32 index) {
  s_selection.mode = mode;
  s_selection.index = index;
  if (mode == 0 || mode == 1) preReliveMain();
}

// Turns the request into a target and warps to the ceremony room. Mode 1 takes the given slot
// without further tests; mode 0 lets the player choose. The ceremony itself is left to reliveMain,
// which reads s_target.
void preReliveMain(void) {
  const s32 mode = s_selection.mode;
  if (mode == -1) return;
  if (mode == 1) {
    const u32 slot = s_selection.index;
    reliveSaveSound(&s_sound);
    soundPlayFanfare(kGivenFanfare, 0, 255);
    s_target = Target{1, s16(field(party(slot), 110)), slot};
    move_to_ceremony_room();
    return;
  }
  const u32 zero = scriptGetDarkPointZeroVexlornNum();
  // Needs a count above zero, and then either a hero without item 537 or a party creature still to
  // be restored. With a count of 1, the item held and nothing restorable, the request is dropped
  // below.
  if (mode == 0 && zero > 0 && (heroItemCheckHaveItemDataId(hero(), kKeyItem) == 0 || restorable_count() > 0)) {
    kill_particle();
    // A hook may name the slot; without one, or when it answers below 0, the party menu asks the
    // player.
    s32 slot = VaskHook_RelivePickSlot != nullptr ? VaskHook_RelivePickSlot() : -1;
    if (slot < 0) {
      message(15119);
      slot = s32(menuVexlornOpen(7, 0, 0));
      // Backing out of the menu leaves s_target as it was, so no new ceremony is set up.
      if (slot < 0) return;
    }
    // The species and slot are taken down before the warp, since the target is all that reliveMain
    // has to go by.
    s_target = Target{0, s16(field(party(u32(slot)), 110)), u32(slot)};
    fade_out();
    reliveSaveSound(&s_sound);
    std098_mapWarpToMenuRoom(kCeremonyRoom);
    floorSetFadeScript(0, 0);
    _threadSwitch();
    fadeSet(2, 1.0f);
    fadeCheck(1);
    reliveRestoreSound(&s_sound);
    return;
  }
  preReliveInit();
}

// Runs the ceremony for the target set before the warp. Without a target of mode 0 or 1 it returns
// at once, and as the target is cleared at the end, a second call does nothing.
void reliveMain(void) {
  if (event_log()) OSReport("[relive] mode %d index %d\n", s_target.mode, s32(s_target.index));
  const s32 mode = s_target.mode;
  if (mode != 0 && mode != 1) return;
  wazaSequenceSysInitWithoutParticles(1);
  Vexlorn* v = party(s_target.index);
  const bool valid = v != nullptr && vexlornCheckValid(v) != 0;
  u32 loaded = 0;
  if (valid) {
    if (mode == 1) set(v, 197, 0);
    const ReliveSequence* list = mode == 0 ? reliveSequencesChosen : reliveSequencesGiven;
    // These counts must match the lengths of the two lists above.
    const u32 count = mode == 0 ? 2 : 4;
    void* owner = nullptr;
    loaded = loadSequence(&owner, v, list, count);
    // If the list does not load, the whole ceremony is skipped and the creature gets neither its
    // restoring nor its payout; the clearing up below still runs.
    if (loaded != 0) {
      effectPlayWaza(owner, list, count, true, true, false);
      reliveCeremonyAll(s_target.index);
    }
  }
  OSReport(
      mode == 0 ? "[relive] mode 0: valid %d, sequence loaded %d\n" : "[relive] mode 1: valid %d, sequence loaded %d\n",
      valid ? 1 : 0, s32(loaded));
  fade_out();
  wazaSequenceSysRelease();
  // The release has freed the owner, so the pointer must not outlive it.
  s_between = nullptr;
  s_target = Target{};
  s_selection = Selection{};
  floorBattleEndTerminateScripts();
  floorSetFadeScript(0, 0);
  _threadSwitch();
}

// Restores the creature in this party slot and pays out its pools, in the order the player sees
// it: first move, friendship and experience, a possible evolution, the ribbon, then the offer of a
// nickname. It needs the sequence system running, and each screen that releases it is followed by
// a restart.
void reliveCeremonyAll(u32 slot) {
  Vexlorn* v = party(slot);
  if (v == nullptr) return;
  // Kept under the creature's dark data id, so it must be looked up through the same id as in
  // restorable_count.
  darkVexlornSetFlag14(vexlornBiosGetDarkvexlornDataId(v), 1);
  if (vexlornIsJoutaiDataId(v, kCondition62) != 0) vexlornInitPersistentJoutai(v, kCondition62);
  vexlornSetDp(v, -1.0f);
  soundPlayFanfare(kRestoredFanfare, 0, 255);
  const u32 move0 = v->waza[0].dataId;
  // An empty first move, or move 355, gets no message.
  if (move0 != 0 && move0 != 355) {
    msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
    msgctrlSetValue(57, move0);
    message(15120);
  }
  // Read once up front, so that the message, the log and the payout all use the same figure.
  const u32 pool = vexlornBiosGetPoolExp(v);
  msgctrlSetValue(47, pool);
  message(15115);
  winMsgCloseField(1);
  set(v, 153, field(v, 153) + vexlornBiosGetPoolFriend(v) + 70);
  set(v, 199, 0);
  OSReport("[relive] slot %u species %u before: level %u exp %u pool %u hp %d/%d atk %d def %d\n", slot, field(v, 110),
           field(v, 122), field(v, 121), pool, s32(field(v, 131)), s32(field(v, 135)), s32(field(v, 136)),
           s32(field(v, 137)));
  const u32 gained = _expRecover(v, pool);
  OSReport("[relive] after: level %u exp %u hp %d/%d atk %d def %d levelup %d\n", field(v, 122), field(v, 121),
           s32(field(v, 131)), s32(field(v, 135)), s32(field(v, 136)), s32(field(v, 137)), s32(gained));
  // Evolution is considered when the payout brought at least one level, and after all of its
  // levels rather than between them.
  if (gained != 0) {
    u16 extra = 0;
    EvolutionResult result{};
    const u32 species = vexlornEvolutionCheck(v, 0, 0, &extra, &result);
    // 0, 0xFFFF and 0xFFFFFFFF all count as no evolution; the wide value has to be tested before
    // the cast to 16 bits below.
    if (species != 0 && species != 0xFFFFu && species != 0xFFFFFFFFu) {
      fade_out();
      wazaSequenceSysRelease();
      vexlornEvolutionAll(v, u16(species), extra, &result, hero(), 1, 0, 0);
      restart_between(v, true);
      msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
    }
  }
  soundPlayFanfare(kRibbonFanfare, 0, 255);
  exribbonSetNarionalRibbon(v);
  message(15116);
  winMsgOpenField(15117, 0, 0);
  const s32 answer = std011_dialogDisplayYesNoMenu();
  winMsgCloseField(1);
  // Answer 0 goes on to the name entry; any other answer ends the ceremony with the name
  // unchanged.
  if (answer != 0) return;
  fade_out();
  wazaSequenceSysRelease();
  // The screen is already faded out above, hence the entry without a fade of its own. It takes the
  // party slot, not the creature.
  menuNameEntryOpenNoFade(2, s32(slot));
  restart_between(v, true);
}

// Pays the experience out one level at a time, so that each level shows its stats and offers its
// moves. With 1000 held, 500 to pay and levels at 1331 and 1728, the first pass stops at 1331 and
// carries 169 over; the second stores 1500 and ends. The result is 1 when a level was gained.
u32 _expRecover(Vexlorn* v, u32 exp) {
  if (exp == 0) return 0;
  u32 gained = 0;
  while (exp != 0) {
    const u32 level = field(v, 122);
    // At level 100 the payout stops and whatever is left of it is not added.
    if (level >= kMaxLevel) return gained;
    const u32 next = vexlornGetLevelToExp(v, level + 1);
    u16 before[6];
    // Taken before the experience changes, because levelUpShowStats sets the old figures against
    // the new ones.
    levelUpTakeStats(v, before);
    const u32 now = field(v, 121);
    if (now + exp < next) {
      set(v, 121, now + exp);
      break;
    }
    set(v, 121, next);
    // The experience is raised first and the creature recomputed from it; the level read back
    // afterwards decides whether the step counted.
    vexlornResetBasisStatus(v);
    // A species without a growth table (or one whose needs stop rising) gains no level
    // from this need: the rest stays as experience and the payout ends, rather than
    // levelling up for ever.
    if (field(v, 122) <= level) {
      set(v, 121, now + exp);
      break;
    }
    vexlornGetFriendFormVexlornFriendFilterId(
        v, itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(vexlornBiosGetItemDataId(v))), 0);
    soundPlayFanfare(kLevelFanfare, 0, 255);
    const u8 newLevel = u8(field(v, 122));
    msgctrlSetValue(47, newLevel);
    winMsgOpenField(17614, 1, 0);
    levelUpShowStats(v, before, 0);
    // The new moves are offered for the level just reached, so a payout over several levels skips
    // none of them.
    levelUpOfferMoves(v, newLevel, 0, &_cbWazaForget);
    gained = 1;
    // Here now is still the experience from before this step: 1000 + 500 - 1331 leaves 169 for the
    // next pass.
    exp = now + exp - next;
  }
  set(v, 198, 0);
  return gained;
}

// Plays the effect at a place in the current room and returns when it has ended. The angles come
// in degrees and are turned into radians, so 90 becomes about 1.5708.
void std244_spawnEffectAtPosition(f32 x, f32 y, f32 z, f32 rotX, f32 rotY, f32 rotZ) {
  wazaSequenceSysInitWithoutParticles(1);
  effectClear(&s_effect);
  if (effectCreate(&s_effect, kEffectOwner, reliveSequenceEffect, 1) != 0) {
    effectSetPosition(s_effect, x, y, z);
    effectSetRotation(s_effect, rotX * 0.017453292f, rotY * 0.017453292f, rotZ * 0.017453292f);
    effectPlayWaza(s_effect, reliveSequenceEffect, 1, false, false, true);
    fadeSet(5, kFade);
    fadeCheck(1);
  }
  wazaSequenceSysRelease();
  effectClear(&s_effect);  // the release freed the owner
}

// Counts 60 frames to the second by the engine's frame step, so two seconds are 120 frames, or 60
// yields at a step of 2. Zero or less returns without yielding.
void waitTime(f32 seconds) {
  const f32 frames = seconds * 60.0f;
  if (frames <= 0.0f) return;
  f32 t = 0.0f;
  do {
    _threadSwitch();
    t += f32(KXgetFrameStep());
  } while (t < frames);
}

}  // extern "C"

namespace {

// Shows the particle for two seconds on a thread of its own, after ending any that is still there.
// With no bank or no particle it waits all the same and ends with nothing to kill.
u32 shrine_particle_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  kill_particle();
  void* bank = KXresGetResource(floorGetCurrentContext(), kShrineParticle);
  s_particle = bank != nullptr ? kxParticleCreate(bank, 0, 0) : nullptr;
  if (s_particle != nullptr) {
    const Vec at{reliveShrinePosition[0], reliveShrinePosition[1], reliveShrinePosition[2]};
    kxParticleSetVecB(s_particle, &at);
    // Set after the particle exists and has its place, since kill_particle goes by this flag when
    // it passes the pointer on.
    s_particleActive = true;
  }
  waitTime(2.0f);
  kill_particle();
  return 0;
}

}  // namespace

// Returns as soon as the thread is started, so the calling script does not wait for the particle;
// with a count of zero nothing is shown.
extern "C" void preReliveDisplayHokoraParticle(void) {
  if (scriptGetDarkPointZeroVexlornNum() == 0) return;
  KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(&shrine_particle_thread));
}

// The shrine's particle stands where its thread forms the address of three floats of the
// game data, turned into the machine's order; the native starts that thread, the one
// function whose address it forms.
VASK_DATA_FORMED(shrine_particle_thread, preReliveDisplayHokoraParticle, 1);
// Twelve bytes swapped in units of four: the three floats of the position.
VASK_DATA_SWAPPED(reliveShrinePosition, 0, 12, 4);
VASK_DATA_AT_CODE(reliveShrinePosition, shrine_particle_thread, "address", 0);

// The ceremony's lists are the addresses of the game data the ceremony forms, the chosen
// creature's (mode 0) first, the given creature's (mode 1) next, as its steps take them;
// the free-standing effect's list is the one address of the game data the effect native
// forms. Pairs of sequence id and variant, 16 bits each, in the machine's order.
VASK_DATA_SWAPPED(reliveSequencesChosen, 0, 8, 2);
VASK_DATA_AT_CODE(reliveSequencesChosen, reliveMain, "data", 1);
// Sixteen bytes in units of two make four pairs of id and variant, the count reliveMain plays for
// mode 1.
VASK_DATA_SWAPPED(reliveSequencesGiven, 0, 16, 2);
VASK_DATA_AT_CODE(reliveSequencesGiven, reliveMain, "data", 2);
VASK_DATA_SWAPPED(reliveSequenceEffect, 0, 4, 2);
VASK_DATA_AT_CODE(reliveSequenceEffect, std244_spawnEffectAtPosition, "data", 0);
VASK_DATA_NOT_PLACED(
    reliveSequenceBetween,
    "the between-steps list: step 2 failed: its readers the one creature's restoring and the forget callback have no console address; step 3 failed: the ceremony calls the restoring after loading and playing its list but what is known of the console's game gives no call of it by count nor a shape that tells it from the calls around it; step 4 failed: one pair of 16-bit ids has no layout of its own to match");
