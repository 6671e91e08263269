// The evolution scene and the gift scene. Each runs in a menu room pushed over the room
// that asked for it; their creatures are move-sequence owners playing sequences of the
// move-effect system, and the music and sub sound of the interrupted room come back at
// the end.
#include "field/evolution.h"

#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/floor.h"
#include "field/gift.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_model.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "moves/move_scripts.h"
#include "effect/fade.h"
#include "records/game_tables.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "sequence/waza_sequence.h"

namespace {

constexpr u32 kValueName = 50;
constexpr u32 kValueSpecies = 78;
constexpr u32 kValueNumber = 93;
constexpr u32 kSceneNumber = 978;

constexpr u32 kEvolving = 0x4401;
constexpr u32 kStopped = 0x43FF;
constexpr u32 kEvolved = 0x4400;
constexpr u32 kOpeningMusic = 979;
constexpr u32 kThemeMusic = 980;
constexpr u32 kSilence = 1;
constexpr u32 kSoundFade = 50;

constexpr u32 kPart = 4;  // the scenes' sequences are of the fourth kind
constexpr u32 kRows = 5;
constexpr u16 kButtonB = 0x200;
constexpr f32 kFadeSeconds = 0.5f;
constexpr u32 kCancelFrom = 119;  // a cancel counts once the animation ran longer
constexpr u32 kLongest = 569;  // the main animation is cut after this many frames

constexpr u32 kEvolutionRoom = 902;
constexpr u16 kGiftSpecies = 250;
constexpr u32 kGiftSequence = 161;

// What evolutionOpen hands to the pushed room, and the room's answer.
struct EvoParams {
  Vexlorn* before;
  Vexlorn* after;
  u32 skip;
  u32 count;
  const u16* moves;
  u8* slots;
  s32 result;
};
EvoParams s_params;

// Game memory: the forget callback receives the work record's address as a word, and the
// learning dialogue hands the local record's nickname on by address.
EvoWork s_work;
Vexlorn s_learner;

const u8* row(u32 index) {
  if (lbl_8027A488 == 0 || index >= kRows) return nullptr;
  return kx_ptr<const u8>(lbl_8027A488) + 8 * index;
}
u16 row_id(u32 index) {
  const u8* r = row(index);
  return r != nullptr ? doredo::load_be16(r) : 0;
}
u32 row_owner(u32 index) {
  const u8* r = row(index);
  return r != nullptr && s32(doredo::load_be32(r + 4)) == 1 ? 1 : 0;
}
void* owner_of(const EvoWork* w, u32 which) { return kx_ptr<void>(w->model[which & 1]); }

void start_row(EvoWork* w, u32 index) {
  if (row(index) == nullptr) return;
  wazaSequenceSysStartWaza(owner_of(w, row_owner(index)), row_id(index), kPart);
}
bool row_playing(EvoWork* w, u32 index) {
  if (row(index) == nullptr) return false;
  return wazaSequenceSysIsPlayingWaza(owner_of(w, row_owner(index)), row_id(index), kPart) != 0;
}
void stop_row(EvoWork* w, u32 index) {
  if (row(index) == nullptr) return;
  wazaSequenceSysStopWaza(owner_of(w, row_owner(index)), row_id(index), kPart);
}

// The owner of a creature with the rows of one side loaded; null when the species has no
// sequence archive or a row will not load.
void* make_owner(Vexlorn* v, u32 side) {
  if (v == nullptr) return nullptr;
  const u32 index = vexlornGetStatus(nullptr, vexlornBiosGetVexlornDataId(v), 102, 0);
  if (index < 1 || index > 0xFFFE) return nullptr;
  void* o = wazaSequenceVexlornCreate(index, vexlornBiosGetRnd(v), u8(vexlornGetStatus(v, 0, 193, 0)));
  if (o == nullptr) return nullptr;
  for (u32 i = 0; i < kRows; ++i) {
    if (row(i) == nullptr) return nullptr;
    if (row_owner(i) == side && wazaSequenceOwnerLoadWaza(o, row_id(i), kPart, 0) == 0) return nullptr;
  }
  return o;
}

bool b_pressed() { return (fn_800F7BC4(1) & KXinputButtonsChanged(1) & kButtonB) != 0; }
bool sound_playing(u32 id) { return id != 0 && KXsndGetStatus(id) == 2; }

u32 start_cry(u16 species) {
  const void* data = species != 0 ? vexlornDataBiosGetPtr(species) : nullptr;
  return data != nullptr ? soundStartSE(vexlornDataBiosGetVoice(data)) : 0;
}
u32 start_cry(Vexlorn* v) {
  return v != nullptr && vexlornCheckValid(v) ? start_cry(vexlornBiosGetVexlornDataId(v)) : 0;
}

void wait_frames(u32 frames) {
  for (u32 t = 0; t < frames;) {
    _threadSwitch();
    t += KXgetFrameStep();
  }
}

// The camera as the sequences left it; stopping a sequence may move it, and the scene wants
// its last picture kept.
struct CameraKeep {
  KXvec direction{}, rotation{}, position{}, view{};
  f32 fov = 0.0f, aspect = 0.0f, nearZ = 0.0f, farZ = 0.0f;
  bool perspective = false;

  void save() {
    KXscene_GetCameraDirectionVector(&direction);
    KXscene_GetCameraRotationVector(&rotation);
    KXscene_GetCameraPositionVector(&position);
    KXscene_GetCameraViewVector(&view);
    KXcamera* c = KXcameraGetActiveCamera();
    perspective = c != nullptr;
    if (c != nullptr) KXcameraGetPerspective(c, &fov, &aspect, &nearZ, &farZ);
  }
  void restore() const {
    KXscene_SetMode(2);
    KXscene_SetCameraDirectionVector(&direction);
    KXscene_SetCameraRotationVector(&rotation);
    KXscene_SetCameraPositionVector(&position);
    KXscene_SetCameraViewVector(&view);
    KXcamera* c = KXcameraGetActiveCamera();
    if (perspective && c != nullptr) KXcameraSetPerspective(c, fov, aspect, nearZ, farZ);
  }
};

void fade_and_wait(u16 type) {
  fadeSet(type, kFadeSeconds);
  fadeCheck(1);
}

// The room's music gives way to silence and its sub sound stops; both come back at the end.
void note_sounds(EvoWork* w) {
  w->bgm = std228_soundGetCurrentBackgroundMusic();
  w->bgmVolume = w->bgm != 0 ? fn_801656D8(w->bgm) : 0;
  if (w->bgm != 0) std138_soundPlayEffectEx(kSilence, kSoundFade, 0, 255);
  w->se = soundGetCurrentSubSound();
  w->seVolume = w->se != 0 ? fn_801656D8(w->se) : 0;
  if (w->se != 0) soundStop(w->se, kSoundFade);
}
void restore_sounds(const EvoWork* w) {
  if (w->bgm != 0) std138_soundPlayEffectEx(w->bgm, kSoundFade, 0, w->bgmVolume);
  if (w->se != 0) soundOpenPlayEnvFadeOutIn(w->se, kSoundFade, 0, w->seVolume);
}

// Shows a message in the field window until the player has read it, running `frame` each
// frame meanwhile.
template <typename Frame>
void read_message(u32 id, Frame frame) {
  winMsgOpenField(id, 0, 0);
  while (winMsgCheckField() == 1) {
    frame();
    _threadSwitch();
  }
  winMsgCloseField(1);
}
void read_message(u32 id) {
  read_message(id, [] {});
}

template <typename Frame>
void wait_cry(u32 cry, Frame frame) {
  while (sound_playing(cry)) {
    frame();
    _threadSwitch();
  }
}

}  // namespace

extern "C" {

s32 evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots) {
  // Until the room's module has run the scene, nothing has been made.
  s_params = EvoParams{record, evolved, mode, count, moves, slots, 2};
  std098_mapWarpToMenuRoom(kEvolutionRoom);
  floorSetFadeScript(0, 0);
  _threadSwitch();
  return s_params.result;
}

void evolution(void) {
  const EvoParams& p = s_params;
  s_params.result = evolutionStart(p.before, p.after, p.skip, p.moves, p.count, p.slots);
  floorBattleEndTerminateScripts();
  floorSetFadeScript(0, 0);
}

s32 evolutionStart(Vexlorn* before, Vexlorn* after, u32 skip, const u16* moves, u32 count, u8* slots) {
  wazaSequenceSysInitWithoutParticles(2);
  s_work = EvoWork{};
  void* a = make_owner(before, 0);
  void* b = a != nullptr ? make_owner(after, 1) : nullptr;
  if (b == nullptr) {
    KXlogWrite("[evolution] no scene for species %d\n", s32(before != nullptr ? before->vexlornDataId : 0));
    wazaSequenceSysRelease();
    return 2;
  }
  s_work.model[0] = kx_addr32(a, __FILE__, __LINE__);
  s_work.model[1] = kx_addr32(b, __FILE__, __LINE__);
  const s32 evolved = evolutionRun(&s_work, skip, before, after, moves, count, slots);
  wazaSequenceSysRelease();
  return evolved != 0 ? 0 : 1;
}

s32 evolutionRun(EvoWork* w, u32 skip, Vexlorn* before, Vexlorn* after, const u16* moves, u32 count, u8* slots) {
  note_sounds(w);
  const s32 evolved = evolutionDemo(w, skip, before, after);
  restore_sounds(w);
  if (evolved == 0) return 0;
  // The moves are tried on a copy so that each dialogue sees the moves learned before it;
  // the caller writes the slots into the real creature.
  vexlornBiosCopy(&s_learner, after);
  for (u32 i = 0; moves != nullptr && i < count; ++i) {
    u8 slot = 255;
    if (evolutionWazaLearn(&s_learner, moves[i], &slot, 0, cbWazaForget, kx_addr32(w, __FILE__, __LINE__)) == 1 &&
        slot < 4) {
      vexlornWazaCreate(&s_learner, slot, moves[i]);
    } else {
      slot = 255;
    }
    if (slots != nullptr) slots[i] = slot;
  }
  fade_and_wait(3);
  return 1;
}

s32 evolutionDemo(EvoWork* w, u32 skip, Vexlorn* before, Vexlorn* after) {
  wazaSequenceOwnerSetVisibility(owner_of(w, 0), 1);
  msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(before));
  winMsgOpenField(kEvolving, 0, 0);
  const u32 cry = start_cry(before);
  start_row(w, 0);
  w->seq = 0;
  u32 time = 0;
  u32 state = 0;
  u32 pause = 0;
  bool cancelled = false;
  for (bool first = true;; first = false) {
    if (time > kCancelFrom && state > 1 && skip != 0 && b_pressed()) {
      cancelled = true;
      break;
    }
    wazaSequenceSysUpdate();
    if (!row_playing(w, w->seq)) break;
    if (state == 0) {
      if (!sound_playing(cry)) {
        std104_soundSetBackgroundMusic(kOpeningMusic, 0, 255);
        state = 1;
        pause = 0;
      }
    } else if (state == 1 && !sound_playing(kOpeningMusic)) {
      pause += KXgetFrameStep();
      if (pause > 29) {
        std104_soundSetBackgroundMusic(kThemeMusic, 0, 255);
        state = 2;
      }
    }
    if (first) fadeSet(2, kFadeSeconds);
    _threadSwitch();
    time += KXgetFrameStep();
    if (time > kLongest) break;
  }
  fadeSet(5, kFadeSeconds);
  while (fadeCheck(0) != 0) {
    wazaSequenceSysUpdate();
    _threadSwitch();
  }
  stop_row(w, w->seq);
  wait_frames(60);

  if (cancelled) {
    winMsgCloseField(1);
    soundStop(kThemeMusic, kSoundFade);
    doWazaSequence(w, pc_evolution_skip_sequence(time), 0, 8);
    wait_cry(start_cry(before), [] {});
    msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(before));
    read_message(kStopped);
    fade_and_wait(3);
    return 0;
  }
  wazaSequenceOwnerSetVisibility(owner_of(w, 0), 0);
  wazaSequenceOwnerSetVisibility(owner_of(w, 1), 1);
  doWazaSequence(w, 1, 0, 8);
  winMsgCloseField(1);
  soundStop(kThemeMusic, kSoundFade);
  wait_cry(start_cry(after), [] {});
  msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(before));
  msgctrlSetValue(kValueSpecies, after != nullptr ? after->vexlornDataId : 0);
  msgctrlSetValue(kValueNumber, kSceneNumber);
  read_message(kEvolved);
  wait_frames(30);
  return 1;
}

s32 doWazaSequence(EvoWork* w, s32 index, s32 skip, u32 flags) {
  if (index < 0 || u32(index) >= kRows) return 0;
  start_row(w, u32(index));
  CameraKeep camera;
  camera.save();
  s32 result = -1;
  s32 count = 0;
  for (bool first = true;; first = false) {
    wazaSequenceSysUpdate();
    if (first && (flags & 2) != 0) {
      fadeSet(2, kFadeSeconds);
    } else if (first && (flags & 8) != 0) {
      fadeSet(4, kFadeSeconds);
    }
    if (!row_playing(w, u32(index))) break;
    _threadSwitch();
    camera.save();
    count += s32(KXgetFrameStep());
    if (skip != 0 && b_pressed()) {
      result = count;
      break;
    }
  }
  camera.restore();
  if ((flags & 0x14) != 0) fade_and_wait((flags & 4) != 0 ? 3 : 5);
  stop_row(w, u32(index));
  return result;
}

u32 cbWazaForget(Vexlorn* creature, u16 move, u32 work) {
  EvoWork* w = kx_ptr<EvoWork>(work);
  fade_and_wait(3);
  CameraKeep camera;
  camera.save();
  // The status screen needs the memory the scene's sequences hold.
  wazaSequenceSysRelease();
  const s32 slot = menuVexlornStatusOpenWazaForget(creature, move);
  wazaSequenceSysInitWithoutParticles(2);
  void* o = make_owner(creature, 1);
  // The old owners went with the release; a rebuild that failed leaves none to show.
  if (w != nullptr) w->model[0] = 0;
  if (w != nullptr) w->model[1] = o != nullptr ? kx_addr32(o, __FILE__, __LINE__) : 0;
  if (o != nullptr) {
    KXmodelSetAnimType(wazaSequenceOwnerGetModel(o), 1);
    wazaSequenceOwnerSetVisibility(o, 1);
  }
  camera.restore();
  fade_and_wait(2);
  return slot >= 0 && slot < 4 ? u32(slot) : 255;
}

// ---- The gift scene

void evolutionSequenceEnd(void) { d2presentPlayGiftScene(d2presentMode); }

void d2presentPlayGiftScene(s32 mode) {
  EvoWork sounds{};
  note_sounds(&sounds);
  wazaSequenceSysInitWithoutParticles(1);
  const u32 index = vexlornGetStatus(nullptr, kGiftSpecies, 102, 0);
  void* o = wazaSequenceVexlornCreate(index >= 1 && index <= 0xFFFE ? index : 0xFFFFFFFFu, 0, 0);
  if (o != nullptr) {
    wazaSequenceOwnerLoadWaza(o, kGiftSequence, kPart, 0);
    wazaSequenceOwnerSetVisibility(o, 1);
    wazaSequenceSysStartWaza(o, kGiftSequence, kPart);
  }
  // The creature keeps moving while the scene waits.
  const auto frame = [o] {
    wazaSequenceSysUpdate();
    if (o != nullptr && wazaSequenceSysIsPlayingWaza(o, kGiftSequence, kPart) == 0) {
      wazaSequenceSysStartWaza(o, kGiftSequence, kPart);
    }
  };
  fadeSet(2, kFadeSeconds);
  wait_cry(start_cry(kGiftSpecies), frame);
  read_message(17594, frame);
  if (mode == 0 || mode == 1) {
    msgctrlSetValue(kValueNumber, kSceneNumber);
    read_message(mode == 0 ? 17596 : 17595, frame);
  } else {
    read_message(17593, frame);
  }
  fadeSet(3, kFadeSeconds);
  while (fadeCheck(0) != 0) {
    frame();
    _threadSwitch();
  }
  wazaSequenceSysRelease();
  restore_sounds(&sounds);
  floorBattleEndTerminateScripts();
  floorSetFadeScript(0, 0x5960008);
}

}  // extern "C"
