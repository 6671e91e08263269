/*
 * Link wraps stand in for drawing, sound, fade and message calls, and what the tests need from
 * them goes into the one MenuFakes object. A primitive opens at gfxBegin, collects its vertices in
 * the newest prims entry and closes at gfxEnd. The events list keeps calls of different kinds in
 * one order, so a test can check what came before what. Tables::install writes menu tables into
 * memory and points the engine's globals at them; hold then sets the buttons and frame runs the
 * menu daemon once.
 */
#include "menu_fakes.h"

#include <string.h>

#include <string>

#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_sprite.h"
#include "menu/menu.h"
#include "menu/menu_data.h"

extern "C" {
void __wrap_gfxSetVtxDesc(KXVtxDesc*);
void __wrap_gfxSetTevStage(u8, u8, u8, u8, u8);
void __wrap_gfxLoadTexture(u32, void*);
void __wrap_gfxSetPrimitive(u8 kind);
void __wrap_gfxBegin(u16 vertices);
void __wrap_gfxEnd(void);
void __wrap_gfxVtxPos2f32(f32 x, f32 y);
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a);
void __wrap_gfxVtxTexCoord(u8 slot, f32 s, f32 t);
void __wrap_gfxSetBlendMode(u8, u8, u8);
void __wrap_gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8);
void __wrap_gfxSetLineWidth(f32);
void __wrap_gfxSetScissor(u16, u16, u16, u16);
void __wrap_spriteSetEnv(void);
void __wrap_fn_800D9ED8(u8);
void __wrap_pc_vask_2d_tag(int32_t kind, uint32_t variant, uint32_t id, float value);
void __wrap_gfxSetCoPlanar(u8 on);
int __wrap_pc_vi_frame_times_active(void);
void __wrap_fn_800D9E4C(u8);
KXVtxDesc* __wrap_gfxVtxDescAlloc(void);
void __wrap_gfxVtxDescClear(KXVtxDesc*);
void __wrap_gfxVtxDescSetAttr(KXVtxDesc*, u32, u32, u32, u32, u8, void*, u8);
u32 __wrap_soundStartSE(u32 id);
u32 __wrap_KXgetFrameStep(void);
void __wrap_fadeDaemon(void);
u32 __wrap_KXmsgGetRect(u32 key);
s32 __wrap_KXmsgPrintRect(s32, s32, s16, s16, s32, u32 key);
s32 __wrap_KXmsgExec(u32 key, s8 mode, s8 talk);
u32 __wrap_KXmsgIsCheck(u32 key);
void __wrap_KXmsgFree(u32 key);
s32 __wrap_winMsgDrawMessage(u32 key, u32 keys, u32 noAdvance);
u32 __real_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
}

namespace {
uint8_t g_prim = 0;
bool g_open = false;
// Storage behind every descriptor allocation: two descriptors held at once share this address, and
// the fakes never read or write through it.
alignas(8) uint8_t g_desc[512];
}  // namespace

// Built on first use and then shared by all wraps, so records pile up across frames until a caller
// clears them.
MenuFakes& menu_fakes() {
  static MenuFakes f;
  return f;
}

extern "C" {
void __wrap_gfxSetVtxDesc(KXVtxDesc*) {}
void __wrap_gfxSetTevStage(u8, u8, u8, u8, u8) {}
void __wrap_gfxLoadTexture(u32, void* t) { menu_fakes().boundTexture = t; }
void __wrap_gfxSetPrimitive(u8 kind) { g_prim = kind; }
// Kind, texture and flags are copied at this moment; changing them later leaves the recorded
// primitive as it was. The announced vertex count is kept apart from the positions, so 4 announced
// vertices should match 8 floats in xy.
void __wrap_gfxBegin(u16 vertices) {
  DrawnPrim p{};
  p.primitive = g_prim;
  p.begun = vertices;
  p.texture = menu_fakes().boundTexture;
  p.flags = menu_fakes().flags;
  menu_fakes().prims.push_back(p);
  menu_fakes().events.push_back("prim");
  g_open = true;
}
void __wrap_gfxEnd(void) {
  g_open = false;
  // The binding lasts for one primitive: the next one records a null texture unless it loads its
  // own.
  menu_fakes().boundTexture = nullptr;
}
void __wrap_gfxVtxPos2f32(f32 x, f32 y) {
  if (!g_open) return;
  menu_fakes().prims.back().xy.push_back(x);
  menu_fakes().prims.back().xy.push_back(y);
}
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a) {
  if (!g_open) return;
  DrawnPrim& p = menu_fakes().prims.back();
  // Only the first vertex's colour is kept. Its position must come first, making xy 2 floats long;
  // at the second vertex xy holds 4 and the colour is passed over.
  if (p.xy.size() == 2) {
    p.rgba[0] = r;
    p.rgba[1] = g;
    p.rgba[2] = b;
    p.rgba[3] = a;
  }
}
void __wrap_gfxVtxTexCoord(u8 slot, f32 s, f32 t) {
  if (!g_open || slot != 0) return;
  menu_fakes().prims.back().st.push_back(s);
  menu_fakes().prims.back().st.push_back(t);
}
void __wrap_gfxSetBlendMode(u8, u8, u8) {}
void __wrap_gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8) {}
void __wrap_gfxSetLineWidth(f32) {}
void __wrap_gfxSetScissor(u16 l, u16 t, u16 r, u16 b) { menu_fakes().scissors.push_back({l, t, r, b}); }
void __wrap_spriteSetEnv(void) {
  s16 x = 0, y = 0;
  fn_800FE6AC(&x, &y);
  menu_fakes().events.push_back("env " + std::to_string(x) + "," + std::to_string(y));
}
void __wrap_fn_800D9ED8(u8) {}
void __wrap_pc_vask_2d_tag(int32_t kind, uint32_t variant, uint32_t id, float value) {
  // The primitive count ties the tag to its place in the drawing: with 3 primitives recorded the
  // tag stores 3, the index of the next one to begin.
  menu_fakes().tags.push_back({kind, variant, id, value, menu_fakes().prims.size()});
}
void __wrap_gfxSetCoPlanar(u8 on) { menu_fakes().coplanar.push_back(on); }
int __wrap_pc_vi_frame_times_active(void) { return menu_fakes().frameTimes; }
void __wrap_fn_800D9E4C(u8) {}
KXVtxDesc* __wrap_gfxVtxDescAlloc(void) { return reinterpret_cast<KXVtxDesc*>(g_desc); }
void __wrap_gfxVtxDescClear(KXVtxDesc*) {}
void __wrap_gfxVtxDescSetAttr(KXVtxDesc*, u32 slot, u32, u32 count, u32, u8, void*, u8) {
  menu_fakes().descAttrs.emplace_back(slot, count);
}
u32 __wrap_soundStartSE(u32 id) {
  menu_fakes().events.push_back("sound " + std::to_string(id));
  return 1;
}
u32 __wrap_KXgetFrameStep(void) { return menu_fakes().frameStep; }
void __wrap_fadeDaemon(void) { menu_fakes().events.push_back("fade"); }
u32 __wrap_KXmsgGetRect(u32) { return menu_fakes().msgRect; }
s32 __wrap_KXmsgPrintRect(s32, s32, s16, s16, s32, u32 key) {
  menu_fakes().events.push_back("print " + std::to_string(key));
  return 0;
}
s32 __wrap_KXmsgExec(u32 key, s8 mode, s8 talk) {
  menu_fakes().events.push_back("exec " + std::to_string(key) + " " + std::to_string(mode) + " " +
                                std::to_string(talk));
  return 0;
}
u32 __wrap_KXmsgIsCheck(u32) { return menu_fakes().msgRunning; }
void __wrap_KXmsgFree(u32 key) { menu_fakes().events.push_back("free " + std::to_string(key)); }
// Records the message windows opened (then opens them).
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause) {
  // Logged before the real open runs, so any event raised inside it follows this entry.
  menu_fakes().events.push_back("message " + std::to_string(kind) + " " + std::to_string(key));
  return __real_winMsgOpen(kind, key, wait, pause);
}
s32 __wrap_winMsgDrawMessage(u32 key, u32, u32) {
  menu_fakes().events.push_back("draw message " + std::to_string(key));
  return 0;
}
}  // extern "C"

namespace menutest {

uint32_t fn_addr(const void* fn) { return kxtest::addr32(fn); }

// Each record is written field by field at a fixed size: 28 bytes for a menu or an item, 24 for a
// sprite, 12 for a sequence command and 10 for a sound row. Padding zeros count towards these
// sizes, so dropping one would shift every later field.
void Tables::install() const {
  kxtest::Bytes m, i, s, q, se;
  for (const Menu& r : menus) {
    m.u8(r.flags).u8(r.control).u8(r.type).u8(r.cursorSlot).u16(uint16_t(r.firstItem)).u16(uint16_t(r.x));
    m.u16(uint16_t(r.y)).u16(0).u32(r.cursorCb).u32(r.buttonCb).u32(r.tickCb).u32(r.drawCb);
  }
  for (const Item& r : items) {
    i.u8(r.flags).u8(r.alpha).u16(uint16_t(r.x)).u16(uint16_t(r.y)).u16(uint16_t(r.w)).u16(uint16_t(r.h));
    i.u16(uint16_t(r.sprite)).u16(uint16_t(r.cursorSprite)).u16(0).u32(r.message).u32(r.draw);
    i.u16(uint16_t(r.next)).u16(0);
  }
  for (const Sprite& r : sprites) {
    s.u16(r.head).u8(0).u8(0).u8(0).u8(uint8_t(r.offX)).u8(uint8_t(r.offY)).u8(r.alpha);
    s.u16(uint16_t(r.cropX)).u16(uint16_t(r.cropY)).u16(uint16_t(r.cropW)).u16(uint16_t(r.cropH));
    s.u32(r.image).u16(uint16_t(r.next)).u16(0);
  }
  for (const Cmd& c : seq)
    q.u8(c.flag).u8(c.type).u16(uint16_t(c.duration)).u32(uint32_t(c.value0)).u32(uint32_t(c.value1));
  for (const auto& t : sounds) {
    // A sound row is always five ids: {7, 8} becomes 7, 8, 0, 0, 0, and a sixth id is left out.
    for (int k = 0; k < 5; ++k) se.u16(k < int(t.size()) ? t[k] : 0);
  }
  // An empty table gets address 0 along with its count of 0, and nothing is placed for it.
  auto place = [](const kxtest::Bytes& b) { return b.size() != 0 ? kxtest::addr32(b.place()) : 0u; };
  _menu_data = place(m);
  _menu_data_number = uint32_t(menus.size());
  _menu_item = place(i);
  _menu_item_number = uint32_t(items.size());
  _menu_sprite = place(s);
  _menu_sprite_number = uint32_t(sprites.size());
  _menu_seq = place(q);
  _menu_seq_number = uint32_t(seq.size());
  menu_se = place(se);
  menu_se_number = uint32_t(sounds.size());
}

// Replaces the whole button mask of the first pad, so hold(0) releases everything and two calls do
// not add up.
void hold(uint16_t buttons) {
  InputPad& pad = _inputPads[0];
  pad.id = 1;
  pad.status = 0;
  pad.current.button = buttons;
}

void frame() { menuDaemon(); }

}  // namespace menutest
