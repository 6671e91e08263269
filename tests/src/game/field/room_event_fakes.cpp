/*
 * Lets a test script the answers that room events get from the game and check what they asked for.
 * The whole state is one global Recorder, g: a test calls reset, seeds answers such as yesNo or
 * bagLeft, runs the event code, then reads the call lines or the typed containers. Most
 * substitutes ignore the arguments they leave unnamed, and two pass unknown handles on to the
 * __real_ functions. Time moves through the fake thread switch, which counts a turn down and runs
 * the test's onYield hook.
 */
#include "room_event_fakes.h"

#include <cstdarg>
#include <cstdio>

#include "field/floor.h"
#include "kx/kx_model.h"

namespace roomtest {

Recorder g;

// Assigning a fresh Recorder brings back the defaults, such as room 300 and group 9, and drops
// onYield too, so seeding has to come after this call.
void reset() { g = Recorder{}; }

bool called(const std::string& prefix) {
  for (const std::string& c : g.calls) {
    // Searching backwards from position 0 can match only at the start of the line. A bare number
    // at the end of a prefix is open: "sync 1" also finds "sync 10".
    if (c.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

void rec(const char* fmt, ...) {
  // vsnprintf cuts a longer line to 159 characters and the terminator, so a long call is recorded
  // shortened rather than overflowing.
  char text[160];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  g.calls.emplace_back(text);
}

namespace {
// The fakes' door models are their resource ids themselves, offset so that none is null.
Model* model(void* m) {
  // Undoes the offset floorGetResource adds: id 0x61 travels as 0x1061 and comes back as 0x61. The
  // lookup creates a default Model when the id is not in the map.
  const u32 id = u32(reinterpret_cast<uintptr_t>(m) - 0x1000u);
  return &g.models[id];
}
// An opaque non-null token. The floor queries below ignore it and answer from g, so it must not be
// dereferenced.
FloorData* const kRoom = reinterpret_cast<FloorData*>(uintptr_t(0x100));
u8 part;
}  // namespace

}  // namespace roomtest

namespace room_event_fakes {
using roomtest::g;
using roomtest::rec;

extern "C" {

// ---- Room and characters
FloorData* __wrap_floorDataBiosGetCurrentPtr(void) { return roomtest::kRoom; }
u32 __wrap_floorDataBiosGetFloorID(const FloorData*) { return g.room; }
u32 __wrap_floorDataBiosGetGroupID(const FloorData*) { return g.group; }
u8 __wrap_fn_800FF548(void) { return g.resumed ? 1 : 0; }
u32 __wrap_std093_getCurrentGroupID(void) { return g.group; }
u32 __wrap_fn_80113FB4(u32) { return g.group; }
void* __wrap_peopleIsInGroup(s32, s32 index) {
  // All opened objects share the handle 0x2000, which tells that something is open but not which
  // index it was.
  return g.opened.count(u32(index)) ? reinterpret_cast<void*>(uintptr_t(0x2000)) : nullptr;
}
void* __wrap_peopleOpen(u32 group, u32 index, u32 model) {
  rec("open %u %X %X", group, index, model);
  g.opened.insert(index);
  return reinterpret_cast<void*>(uintptr_t(0x2000));
}
u32 __wrap_peopleSetPositionByIndex(u32, u32 index, const KXvec* p) {
  rec("position %X %g %g %g", index, double(p->x), double(p->y), double(p->z));
  return 1;
}
u32 __wrap_peopleSetRotation(u32, u32 index, const KXvec* r) {
  rec("rotation %X %.4f", index, double(r->y));
  return 1;
}
u32 __wrap_peopleRegisterHumanCollision(u32, u32 index) {
  rec("collision %X", index);
  return 1;
}
u32 __wrap_peopleSetFlagsByIndex(u32, u32 index, u32 mask) {
  rec("flags %X %X", index, mask);
  return 1;
}
u32 __wrap_peopleSetVisible(u32, u32 index, u32 shown) {
  g.visible[index] = shown != 0;
  return 1;
}
// An opened object's handle names a fake entry whose model is the handle's own model: the
// shadow is dropped on that model, never on the handle.
PeopleEntry* __real_peopleSearchID(void* handle);
void* __real_peopleGetModel(PeopleEntry* entry);
// Only the addresses of this entry and of the model below matter; they are compared, and their
// contents are not read here.
PeopleEntry g_object_entry;
u8 g_object_model;
PeopleEntry* __wrap_peopleSearchID(void* handle) {
  if (handle == reinterpret_cast<void*>(uintptr_t(0x2000))) return &g_object_entry;
  return __real_peopleSearchID(handle);
}
void* __wrap_peopleGetModel(PeopleEntry* entry) {
  if (entry == &g_object_entry) return &g_object_model;
  return __real_peopleGetModel(entry);
}
void __wrap_KXmodelClearShadowFlags(KXmodel* model, u32 mask) {
  // The recorded word tells a test whether the shadow call reached the opened object's own model
  // or some other pointer.
  rec("shadow cleared %s %X", static_cast<void*>(model) == &g_object_model ? "model" : "other", mask);
}
u32 __wrap_peopleStartScript(u32, u32 index, u32 script, u32 a, u32 b) {
  rec("script %X %X %u %u", index, script, a, b);
  return 1;
}
u32 __wrap_std051_characterSetAnimation(u32, u32 index, s32 anim, s32 frame, u32 loop) {
  g.characterAnim[index] = anim;
  rec("anim %X %d %d %u", index, anim, frame, loop);
  return 1;
}
// The index is written in hex here but in decimal by calls such as walk and turn: character 100
// reads "sync 64" and "walk 100". Expected lines must follow the format of the call they check.
u32 __wrap_peopleWaitSyncMotion(u32, u32 index, u32) {
  rec("sync %X", index);
  return 0;
}
u32 __wrap_peopleGetFlagsByID(u32, u32 index) { return index == 100 ? 0x11u : 0x22u; }
u32 __wrap_peopleWriteFlagsByID(u32, u32 index, u32 value) {
  rec("writeflags %u %X", index, value);
  return 1;
}
u32 __wrap_peopleWalkTo(u32, u32 index, u32, const KXvec* t) {
  rec("walk %u %g %g %g", index, double(t->x), double(t->y), double(t->z));
  return 1;
}
u32 __wrap_peopleMoveCheck(u32, u32, u32) { return 0; }
u32 __wrap_peopleStartTurn(u32, u32 index, f32 yaw, f32 speed) {
  rec("turn %u %g %g", index, double(yaw), double(speed));
  // Starts the countdown that the thread switch lowers: with turnYields at 3, turning reaches 0 on
  // the third yield.
  g.turning = g.turnYields;
  return 1;
}
u32 __wrap_std168_characterDetachFromCharacter(u32, u32 index) {
  rec("detach %u", index);
  return 1;
}
u32 __wrap_std070_characterAttachToCharacter(u32, u32 index, u32, u32 carrier, s32 part) {
  rec("attach %u %X %d", index, carrier, part);
  return 1;
}
u32 __wrap_std059_characterSetPosition(u32, u32 index, f32 x, f32 y, f32 z) {
  rec("setpos %u %g %g %g", index, double(x), double(y), double(z));
  return 1;
}
void __wrap_heroMoveInitEvent(void) { rec("hero event"); }
void __wrap_heroMoveTermEvent(void) { rec("hero event end"); }
// Group 0 and id 101 are written even when there is no partner; only the return value tells the
// two cases apart.
u32 __wrap_heroMoveGetResID(u32* group, u32* id, u32) {
  *group = 0;
  *id = 101;
  return g.partner ? 1 : 0;
}
u32 __wrap_heroMoveChkHinderClear(u32) { return g.hinderClear ? 1 : 0; }
u32 __wrap_fn_8012B19C(u32, const KXvec*, const KXvec*, f32) { return g.reach ? 1 : 0; }
u32 __wrap_std172_characterGetPosition(u32, u32 index, KXvec* out) {
  // Character 100 stands at the origin and any other at x = 10, so the distance between 100 and
  // another is 10.
  out->set(index == 100 ? 0.0f : 10.0f, 0.0f, 0.0f);
  return 1;
}
u32 __wrap_std065_characterLookAtPlayer(u32, u32 index) {
  rec("look %u", index);
  return 1;
}
u32 __wrap_std067_characterStopLookAt(u32, u32 index) {
  rec("stop look %u", index);
  return 1;
}
u8 __wrap_KXmodelHasAnimationEnded(void*) { return 1; }
u32 __wrap_KXgetFrameStep(void) { return 1; }

// ---- Flags, messages, items and sounds
BOOL __wrap_std081_flagCheckTrue(u32 id) { return g.flags.count(id) ? 1 : 0; }
// Membership in g.flags is what makes flagCheckTrue answer 1. This call inserts the id and the
// next one erases it, so go by the set and not by the two names.
void __wrap_std078_flagSetFalse(u32 id) { g.flags.insert(id); }
void __wrap_std079_flagSetTrue(u32 id) { g.flags.erase(id); }
u32 __wrap_soundPlayFanfare(u32 id, u32, u32) {
  // Fanfares, started sounds and opened messages go into their own vectors and leave no call line,
  // so called() does not find them.
  g.fanfares.push_back(id);
  return 0;
}
u32 __wrap_soundStartSE(u32 id) {
  g.sounds.push_back(id);
  return 1;
}
void __wrap_soundStopSE(u32 id) { rec("stop sound %u", id); }
u32 __wrap_winMsgOpen(u8, u32 id, u8, u8) {
  g.messages.push_back(id);
  return 0;
}
void __wrap_winMsgClose(u8) {}
void __wrap_msgctrlSetValue(u32 slot, u32 value) { rec("value %u %u", slot, value); }
s32 __wrap_heroItemAddItemDataId(void*, u16 item, u16 amount, s16) {
  rec("bag %u %u", item, amount);
  // A request for 5 with bagLeft 2 counts 3 as given, and a negative bagLeft counts none. The
  // subtraction is unsigned, so bagLeft must not exceed the amount asked for.
  if (g.bagLeft >= 0) g.itemsGiven += amount - u32(g.bagLeft);
  return g.bagLeft;
}
s32 __wrap_pcboxDelItem(void*, u16 item, u16 amount) {
  rec("pcbox %u %u", item, amount);
  // The amount is added whatever boxAnswer is, so pcboxTaken tells what was requested, not what
  // was accepted.
  g.pcboxTaken += amount;
  return g.boxAnswer;
}
void* __wrap_savedataBiosGetPcboxPtr(void*) { return nullptr; }
void __wrap_heroAddVexldoru(void*, s32 n) { rec("money %d", n); }
s32 __wrap_std011_dialogDisplayYesNoMenu(void) { return g.yesNo; }
s32 __wrap_scriptSetCol(s32 index, u32 enable) {
  // The map is keyed by s16, so the index is narrowed first; a repeated index keeps the last
  // enable value.
  g.collision[s16(index)] = enable;
  return 1;
}

// ---- Door models
void* __wrap_floorGetResource(u32, u32 id) {
  // Checking with count keeps a missing id out of the map. A test has to seed g.models with an id
  // before its door or elevator has a model.
  if (!g.models.count(id)) return nullptr;
  return reinterpret_cast<void*>(uintptr_t(id) + 0x1000u);
}
u8 __wrap_KXmodelCanAnimate(void* m) { return roomtest::model(m)->animations; }
void __wrap_KXmodelSetAnimIndex(void* m, s32 index) { roomtest::model(m)->anim = index; }
void __wrap_KXmodelSetAnimFrame(void* m, f32 frame) { roomtest::model(m)->frame = frame; }
void __wrap_KXmodelSetAnimRate(void* m, f32 rate) { roomtest::model(m)->rate = rate; }
void __wrap_KXmodelSetAnimType(void* m, u32 type) { roomtest::model(m)->type = type; }
void __wrap_KXmodelStartAnimation(void* m) { roomtest::model(m)->animating = true; }
// A started animation runs for one yield.
u8 __wrap_KXmodelIsAnimating(void* m) {
  roomtest::Model* x = roomtest::model(m);
  // Asking uses the animation up: the first query after a start answers true and the next one
  // false, even when no yield lies between them.
  const bool was = x->animating;
  x->animating = false;
  return was;
}
void __wrap_KXmodelGetFrameCount(void* m, f32* a, f32* b) {
  if (a != nullptr) *a = roomtest::model(m)->frameCount;
  if (b != nullptr) *b = 0.0f;
}
void* __wrap_KXmodelGetPart(void*, s32 index) {
  g.parts.push_back(index);
  // The same non-null part is returned for any joint, so a test tells joints apart by the order of
  // g.parts.
  return &roomtest::part;
}
void __wrap_KXpartGetTransform(void*, KXvec* position, KXvec*, KXvec*) {
  if (position != nullptr) position->set(10.0f, 2.0f, 30.0f);
}
u32 __wrap_fn_800D37CC(void) { return g.refresh; }
void __wrap__threadSwitch(void) {
  rec("yield");
  // The guard stops the unsigned counter from wrapping below 0. The line is recorded and the
  // counter lowered before the hook runs, so onYield sees the state after this yield.
  if (g.turning > 0) --g.turning;
  if (g.onYield != nullptr) g.onYield();
}

}  // extern "C"
}  // namespace room_event_fakes
