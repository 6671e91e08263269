/*
 * Stands in for the engine calls a world map screen makes, so a test can set the answers in w and
 * read back what was called. Substitutes format a line through rec() into the room-event
 * recorder's list, answer from w, or do both. Screen captures are queued in w.captures and advance
 * only when the room-event recorder yields, through frame(). Call reset() before each scenario,
 * because w, the call list and the yield hook outlive a single test.
 */
#include "world_map_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "kx/kx_texture.h"
#include "room_event_fakes.h"

namespace worldtest {

World w;

namespace {

// Text beyond 159 characters is cut off by vsnprintf, so a longer line would no longer match a
// full expected string.
void rec(const char* fmt, ...) {
  char text[160];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  roomtest::g.calls.emplace_back(text);
}

KXtextureHandle textures[8];
// Message texts: message n's text is unit n, so that a text address tells its message.
u16 texts[20000];

// One engine frame: every running capture gets its frame.
void frame() {
  // The callback sees frame numbers from 0 and ends its capture by returning 0. Finished entries
  // stay in the vector for tests to inspect. A callback must not begin another capture here: the
  // push_back could invalidate this loop.
  for (Capture& c : w.captures) {
    if (!c.active) continue;
    if (c.callback(c.texture, c.frame, nullptr) == 0) c.active = false;
    ++c.frame;
  }
}

}  // namespace

// Replacing w also restarts the texture and model counters, so the first texture is 1000 and the
// first model 7FFE0000 in every scenario.
void reset() {
  roomtest::reset();
  w = World{};
  roomtest::g.onYield = frame;
}

// Bit 7 of byte 0 is the selectable flag; x and y are big-endian at bytes 2 and 4. An existing
// item with the same id is replaced.
void item(u32 id, s16 x, s16 y, bool selectable) {
  std::array<u8, 28> r{};
  r[0] = selectable ? 0x80 : 0x00;
  doredo::store_be16(&r[2], u16(x));
  doredo::store_be16(&r[4], u16(y));
  w.items[id] = r;
}

// A negative start counts as 0, so passing on a failed find() searches from the beginning again.
// Matching is by prefix only: "capture 100" also finds "capture 1000".
int find(const std::string& prefix, int from) {
  const auto& calls = roomtest::g.calls;
  for (size_t i = size_t(from < 0 ? 0 : from); i < calls.size(); ++i) {
    if (calls[i].rfind(prefix, 0) == 0) return int(i);
  }
  return -1;
}

// Must use the same modulus as the KXmsgGetKXchar substitute, or expected and recorded addresses
// differ. Messages 20000 apart share an address.
u32 text_address(u32 message) { return u32(reinterpret_cast<uintptr_t>(&texts[message % 20000])); }

int count(const std::string& prefix) {
  int n = 0;
  for (const std::string& c : roomtest::g.calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace worldtest

namespace world_map_fakes {
using worldtest::rec;
using worldtest::w;

extern "C" {

u32 __wrap_floorGetPrevFloorID(void) { return w.previousRoom; }
void __wrap_floorLink(u32 room, u32 entry) { rec("link %u %u", room, entry); }

void __wrap_std114_mapObjectSetVisibility(u32 id, u32 visible) { rec("show %X %u", id, visible); }
u32 __wrap_std112_modelGetResourceID(u32 object) {
  const u32 id = 0x7FFE0000u + w.modelCounter++;
  rec("character %X of %X", id, object);
  return id;
}
void __wrap_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop) {
  rec("play %X %d %d %u", id, animation, frame, loop);
}
u32 __wrap_std166_mapObjectAttachToObject(u32 id, u32 target, s32 part) {
  rec("attach %X %X %d", id, target, part);
  return 1;
}
void __wrap_std221_mapObjectLinkParticles(u32 id, u32 bank) { rec("particles %X %X", id, bank); }

u8* __wrap_menuItemBiosGetPtr(s32 id) {
  auto it = w.items.find(u32(id));
  return it != w.items.end() ? it->second.data() : nullptr;
}
// Only bit 7 changes: 0x05 with a non-zero flag becomes 0x85. The call is recorded even when no
// such item exists.
u8* __wrap_menuItemBiosSetSelectFlag(s32 id, u8 flag) {
  rec("selectable %d %u", id, flag);
  auto it = w.items.find(u32(id));
  if (it == w.items.end()) return nullptr;
  it->second[0] = u8((it->second[0] & 0x7F) | (flag ? 0x80 : 0));
  return it->second.data();
}
u8 __wrap_menuItemBiosGetSelectFlag(s32 id) {
  auto it = w.items.find(u32(id));
  return it != w.items.end() && (it->second[0] & 0x80) ? 1 : 0;
}
// Returns the preset answer at once, with no menu loop; a menuResult of -1 goes back as
// 0xFFFFFFFF.
u32 __wrap_menuOpenCustom(u32 menu, u32 parent, u32* cursor, u32, u32 wait, u32, ...) {
  w.cursorGiven = cursor != nullptr ? *cursor : 0xFFFFFFFFu;
  rec("menu %u under %u cursor %u wait %u", menu, parent, w.cursorGiven, wait);
  w.openMenus[menu] = true;
  return u32(w.menuResult);
}
u32 __wrap_windowGetActiveID(void) { return 7; }
s32 __wrap_menuOpen(u32 menu, u8) {
  rec("open menu %u", menu);
  w.openMenus[menu] = true;
  return 0;
}
void __wrap_menuClose(u32 menu) {
  rec("close menu %u", menu);
  w.openMenus[menu] = false;
}
u32 __wrap_menuIsCheck(u32 menu) { return w.openMenus[menu] ? 1 : 0; }
u8* __wrap_windowGetCursorToItem(WindowWork*) {
  static u8 any[28];
  return w.itemUnderCursor ? any : nullptr;
}
MenuKeyInfo* __wrap_windowGetKeyInfo(void) { return &w.keys; }

u32 __wrap_fn_800D3074(u32 retraces) {
  rec("retraces %u", retraces);
  return 1;
}
// The ninth texture since a reset takes slot 0 again and clears it, so a test should hold no more
// than eight at once.
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32 format, s32, u8) {
  const u32 n = w.texturesMade++ % 8;
  KXtextureHandle* t = &worldtest::textures[n];
  std::memset(t, 0, sizeof *t);
  t->width = u16(1000 + n);  // the flare recorder tells textures apart by width
  rec("texture %u format %d", 1000 + n, format);
  return t;
}
void __wrap_KXtextureFree(KXtextureHandle* t) {
  w.freed.push_back(t);
  rec("free texture %u", t != nullptr ? t->width : 0);
}
// A refused capture still leaves its line, but its callback never runs.
u8 __wrap_KXgfxBeginBackFBCapture(KXtextureHandle* t, KXbackFBCallback callback, void*) {
  rec("capture %u", t != nullptr ? t->width : 0);
  if (w.refuseCapture) return 0;
  worldtest::Capture c;
  c.texture = t;
  c.callback = callback;
  c.active = true;
  w.captures.push_back(c);
  return 1;
}

// Records a line only for a capture still running; one whose callback already finished gives 0 and
// no line.
u8 __wrap_KXgfxEndBackFBCapture(KXtextureHandle* t) {
  u8 ended = 0;
  for (worldtest::Capture& c : w.captures) {
    if (!c.active || c.texture != t) continue;
    c.active = false;
    ended = 1;
    rec("end capture %u", t->width);
  }
  return ended;
}

// The id itself serves as the pointer, so the model recorders below can print it back; it must not
// be dereferenced.
void* __wrap_KXresGetResource(u32 group, u32 id) {
  rec("resource %u %X", group, id);
  return reinterpret_cast<void*>(uintptr_t(id));
}
void __wrap_KXmodelSetBoundCheck(void* m, u8 on) { rec("bound %X %u", u32(uintptr_t(m)), on); }
void __wrap_KXmodelSetShadowFlags(void* m, u32 mask) { rec("shadow flags %X %u", u32(uintptr_t(m)), mask); }
void __wrap_KXmodelSetShadowLight(void* m, void* light) {
  rec("shadow light %X %X", u32(uintptr_t(m)), u32(uintptr_t(light)));
}
void __wrap_KXmodelSetShadowSurface(void* m, s32 count, const u32* list) {
  rec("shadow surface %X %d %X", u32(uintptr_t(m)), count, list != nullptr ? list[0] : 0);
}
void __wrap_KXmodelSetShadowTextureSize(s32 width, s32 height) { rec("shadow size %d %d", width, height); }

u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume) {
  rec("music %u %u %u", id, start, volume);
  return 0;
}
void __wrap_std137_soundStopAll(u32 id, u32 time, u32 volume) { rec("music out %u %u %u", id, time, volume); }
u32 __wrap_std228_soundGetCurrentBackgroundMusic(void) { return w.music; }
void __wrap_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop) {
  rec("camera %u %X %u %u", group, id, frame, loop);
}
void __wrap_fadeSet(u16 type, f32 seconds) { rec("fade %u %.2f", type, double(seconds)); }
u8 __wrap_fadeCheck(u8 wait) {
  rec("fade wait %u", wait);
  return 0;
}
const u16* __wrap_KXmsgGetKXchar(u32 key) { return &worldtest::texts[key % 20000]; }

}  // extern "C"
}  // namespace world_map_fakes
