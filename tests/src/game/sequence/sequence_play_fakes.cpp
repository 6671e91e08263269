// Recording fakes of what sequences reach (sequence_wraps.cmake): the embedded resources are
// made here (an archive record, a zeroed model, the bank bytes), models answer from a small
// state per model, and the calls that show something on screen go into the call log.
#include "sequence_play_fakes.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <map>

#include "effect/effect_visual.h"
#include "effect/kx_effect.h"
#include "kx/kx_camera.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kpl/archive.h"
#include "kpl/cobj.h"
#include "pc_lowmem.h"

namespace seqtest {

// One instance, built on the first call, is shared by the fakes and the tests. It lives until the
// process ends, so a test that changes a knob or reads the log works on whatever was left there
// unless the state is replaced first.
Fakes& fakes() {
  static Fakes f;
  return f;
}

// Log lines carry names because addresses differ from run to run and could not be compared with a
// golden list. The lookup uses find, so asking about an unknown pointer gives "?" without adding
// an entry.
std::string name_of(const void* model) {
  Fakes& f = fakes();
  if (model == nullptr) return "null";
  auto it = f.names.find(model);
  return it != f.names.end() ? it->second : "?";
}

void log(const std::string& line) { fakes().calls.push_back(line); }

}  // namespace seqtest

using namespace seqtest;

namespace {

// The attribute lets the compiler check the arguments against the format (argument 1, values from
// 2). Text beyond 255 characters is cut by vsnprintf.
__attribute__((format(printf, 1, 2))) std::string s(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// The first use of a pointer creates its default state: animation -1, 30 frames, shown 0xFF. Map
// entries do not move, so the reference stays good while other models are added.
ModelState& state(const void* m) { return fakes().models[m]; }

// Ids count from 1, so id 1 is effects[0], and 0 or an id past the end gives null. The pointer
// goes into a vector and holds only until the next KXeffectCreate, which may move the elements.
FakeEffect* effect(u16 id) {
  Fakes& f = fakes();
  return id >= 1 && id <= f.effects.size() ? &f.effects[id - 1] : nullptr;
}

}  // namespace

extern "C" {

// Calls arrive here through the linker's wrap option, which needs the exact unmangled name. The
// record is 16 bytes whatever size is passed, because the contents are not copied; only a failed
// allocation is logged.
void __wrap_loadArchivePtr(u8*, u32 size, u32 group, u32 id) {
  if (KXresAllocResource(16, group, id, nullptr) == nullptr) log("archive refused");
  (void)size;
}
void __wrap_loadModel(const KPL_Archive* archive, u32 group, u32, u32 id) {
  if (archive == nullptr) return;
  void* m = KXresAllocResource(sizeof(KXmodel), group, id, nullptr);
  if (m == nullptr) return;
  memset(m, 0, sizeof(KXmodel));
  Fakes& f = fakes();
  // Names follow load order: the first model is m0, the next m1. The count moves only after a
  // successful allocation, so a refused load leaves no gap, but an additional load in a test
  // shifts every later name in its expected log.
  f.names[m] = "m" + std::to_string(f.models_made++);
}
void __wrap_loadParticle(const void* data, u32 size, u32 group, u32 id) {
  void* p = KXresAllocResource(size, group, id, nullptr);
  if (p != nullptr && data != nullptr) memcpy(p, data, size);
}
void __wrap_loadCamera(const KPL_Archive*, u32 group, u32 id) {
  // Logged before the allocation, so a refused camera shows two lines: the request, then the
  // refusal.
  log(s("camera %u %u", group, id));
  if (KXresAllocResource(16, group, id, nullptr) == nullptr) log("camera refused");
}
// The bank is the data pointer itself, so it is null exactly when the data is.
void* __wrap_kxParticleBankLoad(void* data, u32) { return data; }

FieldParticleNode* __wrap_kxParticleCreate(void*, u16 id, u8) {
  Fakes& f = fakes();
  // A refusal leaves no log line; the caller sees it only as null.
  if (f.refuse_particles) return nullptr;
  auto* n = static_cast<FieldParticleNode*>(pc_lowmem_alloc(sizeof(FieldParticleNode)));
  memset(n, 0, sizeof *n);
  // The life is fixed here, so changing next_life affects only generators made afterwards.
  f.particle_life[n] = f.next_life;
  log(s("particle %d", id));
  return n;
}
void __wrap_kxParticleKillAll(void*) { log("kill bank"); }
void __wrap_kxParticleKillOwned(FieldParticleNode*, u8) { log("kill particle"); }
void __wrap_kxParticleLinkToJObj(FieldParticleNode*, void*, s32 mode, u8, u8, u8) { log(s("link particle %d", mode)); }
void __wrap_kxParticleSetVecB(FieldParticleNode*, const Vec*) {}
void __wrap_fn_80118C88(FieldParticleNode*, u8 visible) { log(s("particle visible %d", visible)); }
void __wrap_fn_80118CAC(FieldParticleNode*, u8) {}
void __wrap_fn_80118CD0(FieldParticleNode*, u8) {}
void __wrap_fn_80118CF4(FieldParticleNode*, u8, u8) {}
void __wrap_fn_80118D18(FieldParticleNode*, u8) {}
void __wrap_fn_80118D3C(FieldParticleNode*, u8, u8) {}
void __wrap_fn_80118D60(FieldParticleNode*, u8) {}
// Asks without using up life, unlike fn_80118DA8 below. A node that was never created reads as 0,
// that is, finished.
u32 __wrap_fn_80118D84(FieldParticleNode* n) { return fakes().particle_life[n] > 0 ? 1 : 0; }
s32 __wrap_fn_80118DA8(FieldParticleNode* n) {
  s32& life = fakes().particle_life[n];
  // Returns the value before the countdown: a life of 2 gives 2, 1, then 0 from there on, never
  // going negative.
  return life > 0 ? life-- : 0;
}
void __wrap_fn_80118DE0(FieldParticleNode*, const Vec*, u8, u8) {}
void __wrap_fn_80118E8C(FieldParticleNode*, const Vec*) {}
void __wrap_fn_80118F7C(FieldParticleNode*, Vec* out) { *out = Vec{0, 0, 0}; }

void __wrap_KXmodelAddNull(void* m, const KXvec*, const KXvec*, const KXvec*) { log("add null " + name_of(m)); }
void __wrap_KXmodelAttachToKXpart(void* m, void*, s32 type, s32, u8) {
  log(s("attach %s %d", name_of(m).c_str(), type));
}
u8 __wrap_KXmodelCanAnimate(void*) { return 1; }
u8 __wrap_KXmodelCanTexAnimate(void*) { return 1; }
u8 __wrap_KXmodelCenterNull(KXmodel*) { return 0; }
void __wrap_KXmodelDetachFromKXpart(void* m, u8) { log("detach " + name_of(m)); }
void __wrap_KXmodelDisableColorSwap(KXmodel* m) { log("colour swap off " + name_of(m)); }
void __wrap_KXmodelDisableModulation(KXmodel* m) {
  state(m).modulated = false;
  log("modulation off " + name_of(m));
}
// The four channel numbers are printed without separators, so 2, 1, 0, 3 reads "2103".
void __wrap_KXmodelEnableColorSwap(KXmodel* m, u32 r, u32 g, u32 b, u32 a) {
  log(s("colour swap %s %u%u%u%u", name_of(m).c_str(), r, g, b, a));
}
void __wrap_KXmodelEnableModulation(KXmodel* m, const u8 rgba[4]) {
  state(m).modulated = true;
  memcpy(state(m).modulation, rgba, 4);
  log(s("modulation %s %d,%d,%d,%d", name_of(m).c_str(), rgba[0], rgba[1], rgba[2], rgba[3]));
}
f32 __wrap_KXmodelGetAnimFrame(void*) { return 0; }
// Either out pointer may be null. The index is -1 until one is set, and the second animation is
// reported as -1 throughout.
void __wrap_KXmodelGetAnimIndex(void* m, s32* current, s32* second) {
  if (current != nullptr) *current = state(m).anim;
  if (second != nullptr) *second = -1;
}
f32 __wrap_KXmodelGetAnimRate(void*) { return 0.5f; }
u32 __wrap_KXmodelGetAnimType(void*) { return 0; }
void __wrap_KXmodelGetFrameCount(void* m, f32* a, f32* b) {
  *a = 0;
  *b = state(m).frames;
}
// Each successful call makes a new block, so two requests for the same joint give different
// pointers. A negative joint or a null model gives null.
void* __wrap_KXmodelGetPart(void* m, s32 joint) { return joint >= 0 && m != nullptr ? pc_lowmem_alloc(16) : nullptr; }
void __wrap_KXmodelGetPosition(void*, KXvec* out) { *out = KXvec{0, 0, fakes().model_z}; }
void __wrap_KXmodelGetRotation(void*, KXvec* out) { *out = KXvec{0, 0, 0}; }
void __wrap_KXmodelGetScale(void*, KXvec* out) { *out = KXvec{1, 1, 1}; }
// Model and texture animation share this one flag. The fakes here only read it, so starting or
// polling an animation does not change it; a test sets it.
u8 __wrap_KXmodelHasAnimationEnded(void* m) { return state(m).ended ? 1 : 0; }
u8 __wrap_KXmodelHasTexAnimationEnded(void* m) { return state(m).ended ? 1 : 0; }
u8 __wrap_KXmodelIsAnimating(void*) { return 1; }
u8 __wrap_KXmodelIsRootNullAdded(void*) { return 0; }
void __wrap_KXmodelLinkTexAnimToAnim(void*, u32) {}
void __wrap_KXmodelLinkToKXparticleBank(void* m, void* bank) {
  log(s("link bank %s %s", name_of(m).c_str(), bank != nullptr ? "on" : "off"));
}
void __wrap_KXmodelRemoveNull(void* m) { log("remove null " + name_of(m)); }
void __wrap_KXmodelSet60fpsAnimFlag(void*, u8) {}
void __wrap_KXmodelSetAnimEndedCallback(void*, KXanimEndedCallback, void*) {}
void __wrap_KXmodelSetAnimFrame(void*, f32) {}
// Not logged by itself; the index shows up in the next "play" line, as in "play m1 3".
void __wrap_KXmodelSetAnimIndex(void* m, s32 index) { state(m).anim = index; }
void __wrap_KXmodelSetAnimRate(void*, f32) {}
void __wrap_KXmodelSetAnimType(void*, u32) {}
void __wrap_KXmodelSetBoundCheck(void*, u8) {}
void __wrap_KXmodelSetPosition(void*, const KXvec*) {}
void __wrap_KXmodelSetRotation(void*, const KXvec*) {}
void __wrap_KXmodelSetScale(void*, const KXvec*) {}
void __wrap_KXmodelSetShadowLight(KXmodel*, KXlight*) {}
void __wrap_KXmodelSetShadowSurface(KXmodel*, s32, const u32*) {}
void __wrap_KXmodelSetTexAnimFrame(void*, f32) {}
void __wrap_KXmodelSetTexAnimIndex(void*, s32) {}
void __wrap_KXmodelSetTexAnimRate(void*, f32) {}
void __wrap_KXmodelSetTexAnimType(void*, u32) {}
void __wrap_KXmodelSetVisibility(void* m, u8 shown) {
  // The initial 0xFF differs from both 0 and 1, so the first call is logged even when it hides the
  // model. After that only changes appear: 1, 1, 0 logs one show and one hide.
  ModelState& st = state(m);
  if (st.shown == shown) return;  // the per-frame refresh repeats it
  st.shown = shown;
  log(s("%s %s", shown ? "show" : "hide", name_of(m).c_str()));
}
void __wrap_KXmodelStartAnimation(void* m) { log(s("play %s %d", name_of(m).c_str(), state(m).anim)); }
void __wrap_KXmodelStartTexAnimation(void*) {}
void __wrap_KXmodelStopAnimation(void* m) { log("stop " + name_of(m)); }
void __wrap_KXmodelStopTexAnimation(void*) {}
u32 __wrap_KXmodelWalkJObjs(KXmodel*) { return 0; }
void __wrap_KXpartFree(void*) {}
void __wrap_KXpartGetTransform(void*, KXvec* p, KXvec* r, KXvec* sc) {
  *p = KXvec{0, 0, 0};
  *r = KXvec{0, 0, 0};
  *sc = KXvec{1, 1, 1};
}
void __wrap_modelApplyAnimation(KXmodel*) {}
void __wrap_modelRemoveCenterNull(KXmodel* m) { log("remove centre null " + name_of(m)); }
// Writes the same field as KXmodelSetAnimIndex, so the later of the two decides what "play"
// prints.
void __wrap_fn_800EB268(KXmodel* m, u32 index) { state(m).anim = s32(index); }

// A small effect pool: blocks in low memory, the kinds' callbacks run as the real pool
// runs them, and starts, stops and frees logged.
u16 __wrap_KXeffectCreate(const void* initial, u16 size) {
  Fakes& f = fakes();
  FakeEffect e;
  e.data = pc_lowmem_alloc(size);
  if (e.data == nullptr) return 0;
  memcpy(e.data, initial, size);
  // The id is the pool size after the push, and slots are not reused, so ids stay stable after a
  // free. The failure value 0 is an id that effect() refuses.
  f.effects.push_back(e);
  log(s("effect %d made", int(f.effects.size())));
  return u16(f.effects.size());
}
// Must come before KXeffectSetup, which calls init. The update and render callbacks are dropped,
// so effects advance only through the polls in KXeffectIsRunning.
void __wrap_KXeffectSetCallbacks(u16 id, KXEffectStartFunc init, KXEffectStopFunc destroy, KXEffectStartFunc start,
                                 KXEffectStopFunc stop, void*, KXEffectUpdateFunc, KXEffectRenderFunc) {
  if (FakeEffect* e = effect(id)) e->init = init, e->destroy = destroy, e->start = start, e->stop = stop;
}
void __wrap_KXeffectSetup(u16 id, u32 param) {
  if (FakeEffect* e = effect(id); e != nullptr && e->init != nullptr) e->init(e->data, param);
}
BOOL __wrap_KXeffect(u16 id) {
  FakeEffect* e = effect(id);
  if (e == nullptr) return 0;
  log(s("effect %d start", int(id)));
  // The effect counts as running only if it has a start callback that returns nonzero. The line
  // above is logged either way.
  e->running = e->start != nullptr && e->start(e->data, 0);
  return e->running ? 1 : 0;
}
void __wrap_KXeffectFree(u16 id) {
  FakeEffect* e = effect(id);
  if (e == nullptr || e->data == nullptr) return;
  log(s("effect %d free", int(id)));
  // The destroy callback runs while the data pointer is still set; clearing it afterwards makes a
  // second free do nothing.
  if (e->destroy != nullptr) e->destroy(e->data);
  e->data = nullptr;
}
void* __wrap_KXeffectGetData(u16 id) {
  FakeEffect* e = effect(id);
  return e != nullptr ? e->data : nullptr;
}
// Each poll of a running effect takes one from effect_frames, a single counter for all effects
// that a start does not refill. With 3, three polls return 1 and the fourth ends the effect and
// returns 0.
BOOL __wrap_KXeffectIsRunning(u16 id) {
  FakeEffect* e = effect(id);
  if (e == nullptr || !e->running) return 0;
  // Run out: the pool's update task stops it as the real pool does.
  if (fakes().effect_frames-- <= 0) {
    // Cleared before the callback, so a stop callback that asks about or stops this same effect
    // finds it over and does not run again.
    e->running = false;
    log(s("effect %d ended", int(id)));
    if (e->stop != nullptr) e->stop(e->data);
  }
  return e->running ? 1 : 0;
}
// Logs "stop", where running out logs "ended", so a test can tell which happened. Stopping an idle
// effect is silent.
void __wrap_KXeffectStop(u16 id) {
  FakeEffect* e = effect(id);
  if (e == nullptr || !e->running) return;
  log(s("effect %d stop", int(id)));
  e->running = false;
  if (e->stop != nullptr) e->stop(e->data);
}
void __wrap_GXDrawDone(void) {}
void __wrap_GXInvalidateVtxCache(void) {}
void __wrap_KXmodelSetModulationColor(KXmodel* m, const u8 rgba[4]) {
  log(s("modulation colour %s %d,%d,%d,%d", name_of(m).c_str(), rgba[0], rgba[1], rgba[2], rgba[3]));
}
u8 __wrap_KXmodelIsModulationEnabled(KXmodel* m) { return state(m).modulated ? 1 : 0; }
void __wrap_KXmodelGetModulationColor(KXmodel* m, u8 rgba[4]) { memcpy(rgba, state(m).modulation, 4); }

u32 __wrap_soundStartRaw(u32 id, u32, u32) {
  log(s("sound %u", id));
  // Status 3 is what a playing sound reports; KXsndGetStatus takes it back to 0.
  fakes().sound_status[id] = 3;
  return 1;
}
void __wrap_soundKill(u32 id) { log(s("kill sound %u", id)); }
u32 __wrap_KXsndGetStatus(u32 id) {
  u32& st = fakes().sound_status[id];
  // The status is read before the countdown changes it, so the poll that ends the sound still
  // returns 3. With sound_frames at 2, polls one to three return 3 and the fourth returns 0. The
  // counter is shared by all sound ids.
  const u32 now = st;
  if (st != 0 && fakes().sound_frames-- <= 0) st = 0;
  return now;
}
KXThread* __wrap_KXthreadCreate(u32 affinity, u32 priority, u32 stack, u8, u32, void*) {
  log(s("thread %u %u 0x%X", affinity, priority, stack));
  auto* t = static_cast<KXThread*>(pc_lowmem_alloc(sizeof(KXThread)));
  memset(t, 0, sizeof *t);
  // No thread is run. The flag stays 1 until a test clears it, which is how a fanfare is made to
  // end.
  fakes().threads_running = 1;
  return t;
}
// Every argument is read as a u32, so callers must pass 32-bit integers, and count must match what
// is passed.
void __wrap_KXthreadSetArgs(void*, s32 count, ...) {
  va_list ap;
  va_start(ap, count);
  std::string line = "thread args";
  for (s32 i = 0; i < count; ++i) line += " " + std::to_string(va_arg(ap, u32));
  va_end(ap);
  log(line);
}
u8 __wrap_KXthreadIsRunning(void*) { return fakes().threads_running; }

// Drawing an owner: the passes and groups in the order they are drawn.
void __wrap_fn_800EC134(void* m) { log("apply " + name_of(m)); }
void __wrap_KXmodelDrawModel(void* m, u32 pass) { log(s("draw %s 0x%X", name_of(m).c_str(), pass)); }
void __wrap_kxParticleDraw(u32 pass, u8 group) { log(s("particles 0x%X %d", pass, group)); }
// Both objects are static, so the returned pointer outlives the call. Null is the default answer,
// until a test sets camera_active.
KXRenderCamera* __wrap_KXcameraGetActiveCamera(void) {
  static KXRenderCamera camera;
  static KPL_CObj cobj;
  camera.cobj = &cobj;
  return fakes().camera_active ? &camera : nullptr;
}
BOOL __wrap_KPL_CObjSetCurrent(KPL_CObj*) { return 1; }
void __wrap_KPL_CObjEndCurrent(void) {}
BOOL __wrap_mottlynEffectSetupModel(MottlynSpots* record, void* m, u32 pattern) {
  log(s("spots %s 0x%X", name_of(m).c_str(), pattern));
  // The attempt is already logged, and a failure leaves the record untouched. On success the
  // record keeps the model, which lets the release name it.
  if (fakes().spots_fail) return 0;
  record->material = m;
  return 1;
}
void __wrap_mottlynEffectRelease(MottlynSpots* record) {
  // The name is taken before the pointer is cleared; a record that holds no model logs "null".
  log("spots released " + name_of(record->material));
  record->material = nullptr;
}

u32 __wrap_KXgetFrameStep(void) { return 1; }
u32 __wrap_fn_800D37CC(void) { return fakes().rate; }
// The model to keep visible is not logged, only that the call was made.
void __wrap_battleGridHideModelsExcept(void*) { log("hide others"); }
void __wrap_battleGridResetModelVisibilityFlags(void) { log("restore others"); }

}  // extern "C"
