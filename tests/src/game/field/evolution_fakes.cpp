#include "evolution_fakes.h"

#include "room_event_fakes.h"
#include "world_map_fakes.h"

namespace evotest {

Scene s;

namespace {

// Compares addresses instead of casting, so a null or foreign pointer yields nullptr and is never
// dereferenced.
Owner* as_owner(const void* p) {
  for (Owner& o : s.owners) {
    if (&o == p) return &o;
  }
  return nullptr;
}
// Gives the array index used in the recorded lines; an unknown owner shows up as -1.
int owner_number(const void* p) {
  const Owner* o = as_owner(p);
  return o != nullptr ? int(o - s.owners) : -1;
}

}  // namespace

void reset() {
  worldtest::reset();
  s = Scene{};
  s.on = true;
  roomtest::g.onYield = [] { ++s.frame; };
}

void off() { s.on = false; }

u32 owner_address(u32 i) { return u32(reinterpret_cast<uintptr_t>(&s.owners[i])); }

int frame_of(const std::string& prefix, int from) {
  int frame = 0;
  const auto& calls = roomtest::g.calls;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (int(i) >= from && calls[i].rfind(prefix, 0) == 0) return frame;
    if (calls[i] == "yield") ++frame;
  }
  return -1;
}

}  // namespace evotest

using evotest::s;
using roomtest::rec;

extern "C" {
// With the linker's wrap option, __real_X reaches the original X and calls to X land in __wrap_X.
// C linkage keeps these names unmangled so that the linker can match them.
void __real_wazaSequenceSysInitWithoutParticles(u32 count);
void __real_wazaSequenceSysRelease(void);
void* __real_wazaSequenceVexlornCreate(u32 index, u32 personality, u8 shiny);
u8 __real_wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant);
void __real_wazaSequenceOwnerSetVisibility(void* owner, u8 shown);
void* __real_wazaSequenceOwnerGetModel(void* owner);
void __real_wazaSequenceSysStartWaza(void* owner, u32 id, u32 part);
u8 __real_wazaSequenceSysIsPlayingWaza(void* owner, u32 id, u32 part);
void __real_wazaSequenceSysStopWaza(void* owner, u32 id, u32 part);
void __real_wazaSequenceSysUpdate(void);
u16 __real_fn_800F7BC4(s32 pad);
u32 __real_KXinputButtonsChanged(s32 pad);
u32 __real_KXsndGetStatus(u32 id);
u32 __real_std138_soundPlayEffectEx(u32 id, u32 fade, u32 start, u32 volume);
u32 __real_soundOpenPlayEnvFadeOutIn(u32 id, u32 fade, u32 start, u32 volume);
u32 __real_soundStop(u32 id, u32 fade);
u32 __real_soundGetCurrentSubSound(void);
u32 __real_fn_801656D8(u32 id);
u32 __real_winMsgOpenField(u32 key, u8 wait, u8 pause);
void __real_winMsgCloseField(u8 wait);
s32 __real_winMsgCheckField(void);
u32 __real_KXscene_SetMode(u32 mode);
s32 __real_menuVexlornStatusOpenWazaForget(void* record, u16 move);
u32 __real_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument);
void __real_std098_mapWarpToMenuRoom(u32 room);
void __real_floorBattleEndTerminateScripts(void);
void __real_floorSetFadeScript(u32 out, u32 in);
u32 __real_vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d);
void* __real_vexlornDataBiosGetPtr(u16 species);
u16 __real_vexlornDataBiosGetVoice(const void* r);
u8 __real_vexlornCheckValid(Vexlorn* r);

void __wrap_wazaSequenceSysInitWithoutParticles(u32 count) {
  if (!s.on) return __real_wazaSequenceSysInitWithoutParticles(count);
  rec("init %u", count);
  // Slots are handed out again from 0 after this, so a rebuilt creature can get the address of an
  // earlier one. Old end frames are keyed by that address and must go too. Release frees no slots.
  for (evotest::Owner& o : s.owners) o = evotest::Owner{};
  s.ends.clear();
}
void __wrap_wazaSequenceSysRelease(void) {
  if (!s.on) return __real_wazaSequenceSysRelease();
  rec("release");
}
void* __wrap_wazaSequenceVexlornCreate(u32 index, u32 personality, u8 shiny) {
  if (!s.on) return __real_wazaSequenceVexlornCreate(index, personality, shiny);
  rec("owner %u %X %u", index, personality, shiny);
  // Refused after recording but before a slot is taken, so a failed creation leaves a line and
  // does not shift later owner numbers.
  if (index == 0 || index == 0xFFFFFFFFu) return nullptr;
  for (evotest::Owner& o : s.owners) {
    if (o.used) continue;
    o.used = true;
    o.index = index;
    return &o;
  }
  return nullptr;
}
u8 __wrap_wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant) {
  if (!s.on) return __real_wazaSequenceOwnerLoadWaza(owner, id, part, variant);
  rec("load %d %u %u %u", evotest::owner_number(owner), id, part, variant);
  return s.refused.count(id) ? 0 : 1;
}
void __wrap_wazaSequenceOwnerSetVisibility(void* owner, u8 shown) {
  if (!s.on) return __real_wazaSequenceOwnerSetVisibility(owner, shown);
  rec("show %d %u", evotest::owner_number(owner), shown);
}
// The room-event recorder's models are their ids offset by 0x1000.
void* __wrap_wazaSequenceOwnerGetModel(void* owner) {
  if (!s.on) return __real_wazaSequenceOwnerGetModel(owner);
  // A tag, not an object to dereference: owner 1 gives 0x1501, the recorder's model 0x501.
  return reinterpret_cast<void*>(uintptr_t(0x1000 + 0x500 + evotest::owner_number(owner)));
}
void __wrap_wazaSequenceSysStartWaza(void* owner, u32 id, u32 part) {
  if (!s.on) return __real_wazaSequenceSysStartWaza(owner, id, part);
  rec("start %d %u %u", evotest::owner_number(owner), id, part);
  const auto run = s.runs.find(id);
  // Started at frame 10 with a run of 5, a sequence ends at 15 and plays during frames 10 to 14.
  // An id without a run plays until stopped. Starting again overwrites the end frame.
  s.ends[{owner, id}] = run == s.runs.end() ? evotest::kForever : s.frame + run->second;
}
u8 __wrap_wazaSequenceSysIsPlayingWaza(void* owner, u32 id, u32 part) {
  if (!s.on) return __real_wazaSequenceSysIsPlayingWaza(owner, id, part);
  const auto e = s.ends.find({owner, id});
  return e != s.ends.end() && s.frame < e->second ? 1 : 0;
}
void __wrap_wazaSequenceSysStopWaza(void* owner, u32 id, u32 part) {
  if (!s.on) return __real_wazaSequenceSysStopWaza(owner, id, part);
  rec("stop %d %u %u", evotest::owner_number(owner), id, part);
  s.ends.erase({owner, id});
}
// Does nothing while the fakes are on, because sequences progress with yields and not with this
// call.
void __wrap_wazaSequenceSysUpdate(void) {
  if (!s.on) __real_wazaSequenceSysUpdate();
}
u16 __wrap_fn_800F7BC4(s32 pad) {
  if (!s.on) return __real_fn_800F7BC4(pad);
  return pad == 1 && s.frame >= s.bFrom ? 0x200 : 0;
}
// Reports the press on every frame from bFrom, not just the first, so a press at frame 50 is still
// seen at 120.
u32 __wrap_KXinputButtonsChanged(s32 pad) {
  if (!s.on) return __real_KXinputButtonsChanged(pad);
  return pad == 1 && s.frame >= s.bFrom ? 0x200 : 0;
}
// soundEnds holds absolute frames, not durations: an entry of 10 stops at frame 10 whenever the
// sound began. soundStop does not change it.
u32 __wrap_KXsndGetStatus(u32 id) {
  if (!s.on) return __real_KXsndGetStatus(id);
  const auto e = s.soundEnds.find(id);
  return e != s.soundEnds.end() && s.frame < e->second ? 2 : 0;
}
u32 __wrap_std138_soundPlayEffectEx(u32 id, u32 fade, u32 start, u32 volume) {
  if (!s.on) return __real_std138_soundPlayEffectEx(id, fade, start, volume);
  rec("music fade %u %u %u %u", id, fade, start, volume);
  return 1;
}
u32 __wrap_soundOpenPlayEnvFadeOutIn(u32 id, u32 fade, u32 start, u32 volume) {
  if (!s.on) return __real_soundOpenPlayEnvFadeOutIn(id, fade, start, volume);
  rec("sub sound %u %u %u %u", id, fade, start, volume);
  return 1;
}
u32 __wrap_soundStop(u32 id, u32 fade) {
  if (!s.on) return __real_soundStop(id, fade);
  rec("sound stop %u %u", id, fade);
  return 1;
}
u32 __wrap_soundGetCurrentSubSound(void) { return s.on ? s.subSound : __real_soundGetCurrentSubSound(); }
// Derives a distinct volume from the id so that tests can recognise it: sound 77 gives 107, sound
// 33 gives 103.
u32 __wrap_fn_801656D8(u32 id) { return s.on ? 100 + id % 10 : __real_fn_801656D8(id); }
u32 __wrap_winMsgOpenField(u32 key, u8 wait, u8 pause) {
  if (!s.on) return __real_winMsgOpenField(key, wait, pause);
  rec("message %u %u", key, wait);
  roomtest::g.messages.push_back(key);
  s.messageOpened = s.frame;
  return 0;
}
void __wrap_winMsgCloseField(u8 wait) {
  if (!s.on) return __real_winMsgCloseField(wait);
  rec("close message");
}
// Opened at frame 10 with readAfter 6, a message answers 1 through frame 15 and 0 from 16. Closing
// it does not alter this.
s32 __wrap_winMsgCheckField(void) {
  if (!s.on) return __real_winMsgCheckField();
  return s.frame < s.messageOpened + s.readAfter ? 1 : 0;
}
u32 __wrap_KXscene_SetMode(u32 mode) {
  if (!s.on) return __real_KXscene_SetMode(mode);
  rec("scene mode %u", mode);
  return 0;
}
s32 __wrap_menuVexlornStatusOpenWazaForget(void* record, u16 move) {
  if (!s.on) return __real_menuVexlornStatusOpenWazaForget(record, move);
  rec("forget screen %u", move);
  return s.forgetSlot;
}
u32 __wrap_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument) {
  if (!s.on) return __real_evolutionWazaLearn(creature, move, slot, battleWindow, forget, argument);
  rec("learn %u %d", move, battleWindow);
  s.learner = creature;
  if (s.learnAsksForget && forget != nullptr) {
    const u32 chosen = forget(creature, move, argument);
    // Only slots 0 to 3 are accepted; the scene's callback answers 255 when nothing was forgotten.
    // The caller's slot byte stays untouched on refusal.
    if (chosen >= 4) return 0;
    *slot = u8(chosen);
    return 1;
  }
  // Takes one answer per call: {1, -1, 3} learns into slot 1, declines, then learns into slot 3.
  // An exhausted queue declines.
  const s32 answer = s.learned.empty() ? -1 : s.learned.front();
  if (!s.learned.empty()) s.learned.pop_front();
  if (answer < 0) return 0;
  *slot = u8(answer);
  return 1;
}
void __wrap_std098_mapWarpToMenuRoom(u32 room) {
  if (!s.on) return __real_std098_mapWarpToMenuRoom(room);
  rec("push %u", room);
  // Only noted here; a test's yield hook has to see the number, clear it and run the room's scene.
  s.pushedRoom = room;
}
void __wrap_floorBattleEndTerminateScripts(void) {
  if (!s.on) return __real_floorBattleEndTerminateScripts();
  rec("pop");
}
void __wrap_floorSetFadeScript(u32 out, u32 in) {
  if (!s.on) return __real_floorSetFadeScript(out, in);
  rec("fade scripts %X %X", out, in);
}
u32 __wrap_vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d) {
  // Other queries go to the real function even while the fakes are on. A species missing from the
  // table answers 0, an index the owner fake refuses.
  if (!s.on || obj != nullptr || selector != 102) return __real_vexlornGetStatus(obj, id, selector, d);
  const auto e = s.sequenceIndex.find(id);
  return e != s.sequenceIndex.end() ? e->second : 0;
}
// Species data: species n's record is the address n + 0x10000, its cry n + 900.
void* __wrap_vexlornDataBiosGetPtr(u16 species) {
  if (!s.on) return __real_vexlornDataBiosGetPtr(species);
  return reinterpret_cast<void*>(uintptr_t(0x10000u + species));
}
u16 __wrap_vexlornDataBiosGetVoice(const void* r) {
  if (!s.on) return __real_vexlornDataBiosGetVoice(r);
  // Undoes the address made by the record lookup: species 250 is 0x100FA, which gives cry 1150.
  return u16(reinterpret_cast<uintptr_t>(r) - 0x10000u + 900);
}
u8 __wrap_vexlornCheckValid(Vexlorn* r) {
  if (!s.on) return __real_vexlornCheckValid(r);
  return r != nullptr && r->vexlornDataId != 0 ? 1 : 0;
}

}  // extern "C"
