/*
 * Intercepts engine calls by the linker's symbol wrapping: a call to a wrapped function lands in
 * its __wrap_ version, and __real_ leads on to the engine's own. The wrappers read their answers
 * from the one TitleFakes object and count down the answers that run out. Those that stand for an
 * action add a line to the screen fakes' call list through rec(), so a test can check what
 * happened and in which order.
 */
#include "title_fakes.h"

#include <stdio.h>

#include <string>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "game/debug_tools.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "screen_fixture.h"

extern "C" {
// These names have C linkage and carry no parameter types, so the linker cannot notice a signature
// that differs from the engine's. Each pair has to be kept equal to the real declaration by hand.
u8 __real_fn_800FF548(void);
u8 __wrap_fn_800FF548(void);
s32 __real_fsysPreloadArchive(u32 archive);
s32 __wrap_fsysPreloadArchive(u32 archive);
s32 __real_fn_8017B2CC(u32 archive);
s32 __wrap_fn_8017B2CC(u32 archive);
s32 __real_fn_8017B1AC(void);
s32 __wrap_fn_8017B1AC(void);
void* __real_KXresFindById(u32 id);
void* __wrap_KXresFindById(u32 id);
void __real_KXmodelSetAnimFrame(void* model, f32 frame);
void __wrap_KXmodelSetAnimFrame(void* model, f32 frame);
u8 __real_KXmodelIsAnimating(void* model);
u8 __wrap_KXmodelIsAnimating(void* model);
f32 __real_KXmodelGetAnimFrame(void* model);
f32 __wrap_KXmodelGetAnimFrame(void* model);
void __real_KXmodelAllPauseAnimation(void);
void __wrap_KXmodelAllPauseAnimation(void);
void __real_KXmodelAllUnpauseAnimation(void);
void __wrap_KXmodelAllUnpauseAnimation(void);
void __real_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop);
void __wrap_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop);
void __real_cameraStopAnimation(void);
void __wrap_cameraStopAnimation(void);
void __real_cameraStartAnimation(void);
void __wrap_cameraStartAnimation(void);
u32 __real_KXscene_SetMode(u32 mode);
u32 __wrap_KXscene_SetMode(u32 mode);
u32 __real_soundPauseMusic(void);
u32 __wrap_soundPauseMusic(void);
void __real_soundResumeMusic(u32 id);
void __wrap_soundResumeMusic(u32 id);
void __real_soundStopSE(u32 id);
void __wrap_soundStopSE(u32 id);
u32 __real_KXsndGetStatus(u32 id);
u32 __wrap_KXsndGetStatus(u32 id);
void __real_dbgMenuSetEnable(u8 on);
void __wrap_dbgMenuSetEnable(u8 on);
u32 __real_std112_modelGetResourceID(u32 objectId);
u32 __wrap_std112_modelGetResourceID(u32 objectId);
u32 __real_std113_mapObjectUnk_8018db68(u32 id);
u32 __wrap_std113_mapObjectUnk_8018db68(u32 id);
}

// The object is built on first use and shared by all callers. A test resets it by assigning a
// fresh TitleFakes.
TitleFakes& title_fakes() {
  static TitleFakes f;
  return f;
}

namespace {

bool on() { return title_fakes().on; }

// Each format may use up to three unsigned values; snprintf ignores the ones it does not name. The
// buffer cuts a line at 95 characters, and tests compare the text exactly, so changing a format
// here means changing the expected strings too.
void rec(const char* fmt, unsigned a = 0, unsigned b = 0, unsigned c = 0) {
  char line[96];
  snprintf(line, sizeof line, fmt, a, b, c);
  screentest::screen_fakes().calls.emplace_back(line);
}

}  // namespace

extern "C" {

u8 __wrap_fn_800FF548(void) { return on() ? title_fakes().roomKind : __real_fn_800FF548(); }

s32 __wrap_fsysPreloadArchive(u32 archive) {
  if (!on()) return __real_fsysPreloadArchive(archive);
  rec("preload %u", archive);
  return 1;
}

s32 __wrap_fn_8017B2CC(u32 archive) {
  if (!on()) return __real_fn_8017B2CC(archive);
  // Looking up an archive no test has set creates an entry of 0, so it counts as loaded at once.
  // An entry of 2 answers 1, 1 and then 0.
  int& rounds = title_fakes().loadingRounds[archive];
  if (rounds <= 0) return 0;
  --rounds;
  return 1;
}

s32 __wrap_fn_8017B1AC(void) { return on() ? title_fakes().drive : __real_fn_8017B1AC(); }

void* __wrap_KXresFindById(u32 id) {
  if (!on()) return __real_KXresFindById(id);
  // Only this one id is found, and it gives the address of the fake model block; every other id
  // gives null.
  return id == 0xB541000 ? title_fakes().model : nullptr;
}

void __wrap_KXmodelSetAnimFrame(void* model, f32 frame) {
  if (!on()) return __real_KXmodelSetAnimFrame(model, frame);
  // The frame is just stored for KXmodelGetAnimFrame to hand back. Nothing here advances it, so
  // the animation's length comes from animatingFrames alone.
  title_fakes().animFrame = frame;
}

u8 __wrap_KXmodelIsAnimating(void* model) {
  if (!on()) return __real_KXmodelIsAnimating(model);
  // Each question uses up one frame: a count of 3 answers 1 three times and then 0. A caller that
  // asks twice in a frame therefore finishes sooner.
  if (title_fakes().animatingFrames <= 0) return 0;
  --title_fakes().animatingFrames;
  return 1;
}

f32 __wrap_KXmodelGetAnimFrame(void* model) {
  return on() ? title_fakes().animFrame : __real_KXmodelGetAnimFrame(model);
}

void __wrap_KXmodelAllPauseAnimation(void) {
  if (!on()) return __real_KXmodelAllPauseAnimation();
  rec("models pause");
}

void __wrap_KXmodelAllUnpauseAnimation(void) {
  if (!on()) return __real_KXmodelAllUnpauseAnimation();
  rec("models resume");
}

void __wrap_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop) {
  if (!on()) return __real_cameraPlayAnime(group, id, frame, loop);
  // The start frame is left out of the record, since rec() carries only three values.
  rec("camera %u 0x%X loop %u", group, id, loop);
}

void __wrap_cameraStopAnimation(void) {
  if (!on()) return __real_cameraStopAnimation();
  rec("camera pause");
}

void __wrap_cameraStartAnimation(void) {
  if (!on()) return __real_cameraStartAnimation();
  rec("camera resume");
}

u32 __wrap_KXscene_SetMode(u32 mode) {
  if (!on()) return __real_KXscene_SetMode(mode);
  rec("scene mode %u", mode);
  return 0;
}

u32 __wrap_soundPauseMusic(void) {
  if (!on()) return __real_soundPauseMusic();
  rec("music pause");
  // A fixed id, so a caller that hands it back to soundResumeMusic is recorded as "music resume
  // 77".
  return 77;
}

void __wrap_soundResumeMusic(u32 id) {
  if (!on()) return __real_soundResumeMusic(id);
  rec("music resume %u", id);
}

void __wrap_soundStopSE(u32 id) {
  if (!on()) return __real_soundStopSE(id);
  rec("stop sound %u", id);
}

u32 __wrap_KXsndGetStatus(u32 id) {
  TitleFakes& f = title_fakes();
  // This comes before the on() test so that a busy sound works with the fakes off as well. A
  // busySound of 0 means none, and the check against it keeps a question about id 0 from using up
  // answers. With busyAnswers at 2, two questions get 2 and the third falls through to the lines
  // below.
  if (f.busySound != 0 && id == f.busySound && f.busyAnswers > 0) {
    --f.busyAnswers;
    return 2;
  }
  if (!on()) return __real_KXsndGetStatus(id);
  return id == 1130 && title_fakes().musicPlaying ? 2 : 0;
}

// The parameter is called enable, unlike in the declaration, because a parameter named on would
// hide the on() function used in the body.
void __wrap_dbgMenuSetEnable(u8 enable) {
  if (!on()) return __real_dbgMenuSetEnable(enable);
  rec("debug menu %u", enable);
}

u32 __wrap_std112_modelGetResourceID(u32 objectId) {
  if (!on()) return __real_std112_modelGetResourceID(objectId);
  // Each placed object gets the next number, 0x7FFE0001 and then 0x7FFE0002, so a later removal
  // can be matched to its placement.
  const u32 id = title_fakes().nextObject++;
  rec("object place 0x%X as 0x%X", objectId, id);
  return id;
}

u32 __wrap_std113_mapObjectUnk_8018db68(u32 id) {
  if (!on()) return __real_std113_mapObjectUnk_8018db68(id);
  // The removal is only recorded, not checked against what was placed; a double removal shows up
  // as two lines.
  rec("object remove 0x%X", id);
  return 1;
}

}  // extern "C"
