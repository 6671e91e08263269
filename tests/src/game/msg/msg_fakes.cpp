#include "msg_fakes.h"

#include <string.h>

#include "msg/kx_msg_engine.h"
#include "msg/msgctrl.h"
#include "support/game_disc_writer.h"
#include "vask/bridge/hooks.h"

extern "C" {
// The linker's wrap option sends a call to X to __wrap_X. C linkage keeps these names unmangled,
// without which they would not match.
void __wrap_spriteSetEnv(void);
void __wrap_gfxSetTevStage(u8, u8, u8, u8, u8);
void __wrap_fn_800DBEB4(u8, GXColor);
void __wrap_fn_800DBF78(u8, u32);
void __wrap_fn_800DC0D4(u8, u8, u8, u8, u8);
void __wrap_fn_800DBFD4(u8, u8, u8, u8, u8);
void __wrap_fn_800DC14C(u8, u8, u8, u8, u8, u8);
void __wrap_fn_800DC04C(u8, u8, u8, u8, u8, u8);
void __wrap_fn_800DC1D4(u8);
void __wrap_gfxLoadTexture(u32, void*);
void __wrap_gfxSetPrimitive(u8 kind);
void __wrap_gfxBegin(u16);
void __wrap_gfxEnd(void);
void __wrap_gfxSetFlags(u32 bits);
void __wrap_gfxClearFlags(u32 bits);
void __wrap_gfxVtxPos2s16(s16 x, s16 y);
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a);
void __wrap_gfxVtxTexCoord(u8, f32 s, f32 t);
KXVtxDesc* __wrap_gfxVtxDescAlloc(void);
void __wrap_gfxVtxDescClear(KXVtxDesc* desc);
void __wrap_gfxVtxDescSetAttr(KXVtxDesc* desc, u32 slot, u32 type, u32 count, u32 compType, u8 frac, void* data,
                              u8 stride);
void __wrap_gfxSetVtxDesc(KXVtxDesc* desc);
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32, s32, u8);
void* __wrap_KXtextureLockImage(KXtextureHandle* handle, u8);
void __wrap_KXtextureUnlockImage(KXtextureHandle*);
u32 __wrap_soundStartSE(u32 id);
void __wrap_soundStopSE(u32 id);
u32 __wrap_KXgetFrameStep(void);
void __wrap_windowDrawSprite(s32 x, s32 y, void*, u16 id, u32);
u32 __wrap_menuIsCheck(u32 id);
u32 __wrap_KXsndGetStatus(u32);
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32, u32);
void __wrap_pc_text_atlas_init(const void* image0, const void* image1);
void __wrap_pc_text_atlas_glyph(const void* image, int x, int y, int w, int h, const uint8_t* pixels);
void __wrap_pc_font_lab_dump(uint16_t id, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bank);
}

namespace {

// One atlas takes 131072 + 4096 = 135168 bytes, a multiple of 32, so the second image is 32-byte
// aligned as well as the first.
alignas(32) uint8_t g_atlas[2][kAtlasBytes + kAtlasGuard];
alignas(32) uint8_t g_handles[2][64];
int g_created = 0;
uint8_t g_primitive = 0;
int g_vertex = 0;
DrawnRect g_open{};
KXVtxDesc g_desc{};

}  // namespace

MsgFakes& msg_fakes() {
  static MsgFakes f;
  return f;
}

// Only the lowest bit of the index counts, so 2 gives the first atlas again.
uint8_t* fake_atlas(int index) { return g_atlas[index & 1]; }

// Texels lie in 8 x 8 tiles of 32 bytes, 64 tiles to a row, with the left texel of each pair in
// the high four bits. For x = 9, y = 2 the tile starts at byte 32, the texel pair is 17 >> 1 = 8
// bytes further, and odd x takes the low half of byte 40.
uint8_t atlas_texel(const uint8_t* image, int x, int y) {
  const uint8_t b = image[((y >> 3) * 64 + (x >> 3)) * 32 + (((y & 7) * 8 + (x & 7)) >> 1)];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}

extern "C" {

void __wrap_spriteSetEnv(void) {}
void __wrap_gfxSetTevStage(u8, u8, u8, u8, u8) {}
void __wrap_fn_800DBEB4(u8, GXColor) {}
void __wrap_fn_800DBF78(u8, u32) {}
void __wrap_fn_800DC0D4(u8, u8, u8, u8, u8) {}
void __wrap_fn_800DBFD4(u8, u8, u8, u8, u8) {}
void __wrap_fn_800DC14C(u8, u8, u8, u8, u8, u8) {}
void __wrap_fn_800DC04C(u8, u8, u8, u8, u8, u8) {}
void __wrap_fn_800DC1D4(u8) {}
void __wrap_gfxLoadTexture(u32, void*) {}
void __wrap_gfxSetPrimitive(u8 kind) { g_primitive = kind; }
// Description and flags are copied here, so changing either before gfxEnd leaves the open shape as
// it was.
void __wrap_gfxBegin(u16) {
  g_open = DrawnRect{};
  g_open.primitive = g_primitive;
  g_open.desc = msg_fakes().selectedDesc;
  g_open.flags = msg_fakes().flags;
  g_vertex = 0;
}
void __wrap_gfxSetFlags(u32 bits) { msg_fakes().flags |= bits; }
void __wrap_gfxClearFlags(u32 bits) { msg_fakes().flags &= ~bits; }
void __wrap_gfxEnd(void) { msg_fakes().rects.push_back(g_open); }
// The first vertex gives one corner and each later one overwrites the other, so the last vertex
// sent decides x1 and y1.
void __wrap_gfxVtxPos2s16(s16 x, s16 y) {
  if (g_vertex == 0) {
    g_open.x0 = x, g_open.y0 = y;
  } else {
    g_open.x1 = x, g_open.y1 = y;
  }
  ++g_vertex;
}
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a) {
  g_open.rgba[0] = r, g_open.rgba[1] = g, g_open.rgba[2] = b, g_open.rgba[3] = a;
}
// The position call has already counted its vertex, so the first vertex's coordinates arrive with
// g_vertex at 1. A position must therefore precede its texture coordinates.
void __wrap_gfxVtxTexCoord(u8, f32 s, f32 t) {
  g_open.textured = true;
  if (g_vertex <= 1) {
    g_open.s0 = s, g_open.t0 = t;
  } else {
    g_open.s1 = s, g_open.t1 = t;
  }
}
// There is a single description to hand out, and the answer is null while its active field is set.
KXVtxDesc* __wrap_gfxVtxDescAlloc(void) {
  if (g_desc.active) return nullptr;
  g_desc = KXVtxDesc{};
  g_desc.active = 1;
  return &g_desc;
}
// Leaves active alone: a cleared description still counts as allocated.
void __wrap_gfxVtxDescClear(KXVtxDesc* desc) {
  for (KXVtxAttr& a : desc->attr) a.enabled = 0;
}
void __wrap_gfxVtxDescSetAttr(KXVtxDesc* desc, u32 slot, u32 type, u32 count, u32 compType, u8 frac, void* data,
                              u8 stride) {
  // A slot of 14 or more is dropped before it can index attr.
  if (slot >= 14) return;
  KXVtxAttr& a = desc->attr[slot];
  a.enabled = 1;
  a.type = type;
  a.count = count;
  a.compType = compType;
  a.frac = frac;
  a.data = data;
  a.stride = stride;
}
void __wrap_gfxSetVtxDesc(KXVtxDesc* desc) { msg_fakes().selectedDesc = desc; }
// Handles alternate between two addresses, and the counter runs on from test to test. Textures
// have to be created in pairs for the first of each pair to mean atlas 0.
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32, s32, u8) {
  return reinterpret_cast<KXtextureHandle*>(g_handles[g_created++ & 1]);
}
// The handle is only compared by address, never read.
void* __wrap_KXtextureLockImage(KXtextureHandle* handle, u8) {
  ++msg_fakes().locks;
  return g_atlas[reinterpret_cast<uint8_t*>(handle) == g_handles[0] ? 0 : 1];
}
void __wrap_KXtextureUnlockImage(KXtextureHandle*) { ++msg_fakes().unlocks; }
u32 __wrap_soundStartSE(u32 id) {
  msg_fakes().sounds.push_back("start " + std::to_string(id));
  return 1;
}
void __wrap_soundStopSE(u32 id) { msg_fakes().sounds.push_back("stop " + std::to_string(id)); }
u32 __wrap_KXgetFrameStep(void) { return msg_fakes().frameStep; }
void __wrap_windowDrawSprite(s32 x, s32 y, void*, u16 id, u32) { msg_fakes().sprites.push_back({x, y, id}); }
u32 __wrap_menuIsCheck(u32 id) { return id == 10 ? msg_fakes().window10Open : 0; }
u32 __wrap_KXsndGetStatus(u32) { return msg_fakes().soundStatus; }
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32, u32) {
  msg_fakes().sounds.push_back("music " + std::to_string(id));
  return 0;
}
void __wrap_pc_text_atlas_init(const void* image0, const void* image1) {
  msg_fakes().atlasInits.emplace_back(image0, image1);
}
void __wrap_pc_text_atlas_glyph(const void* image, int x, int y, int w, int h, const uint8_t* pixels) {
  msg_fakes().sharpGlyphs.push_back({image, x, y, w, h, pixels});
}
void __wrap_pc_font_lab_dump(uint16_t id, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bank) {
  msg_fakes().fontLab.push_back({id, cellWidth, cellHeight, bank});
}

}  // extern "C"

namespace msgtest {

uint8_t* font_file(const std::vector<FontRecord>& records, bool endMarker) {
  kxtest::Bytes b;
  b.data = gamedisc::font_file(records, endMarker);
  return b.place();
}

// The cast to uint8_t stops a negative char from being widened into a 0xFFxx unit. "A" with no
// tail becomes 00 41 00 00.
kxtest::Bytes text(const char* ascii, kxtest::Bytes tail) {
  kxtest::Bytes b;
  for (const char* p = ascii; *p; ++p) b.u16(uint8_t(*p));
  b.data.insert(b.data.end(), tail.data.begin(), tail.data.end());
  return b.u16(0);
}

// Three bytes long, so whatever follows it in a text starts at an odd offset.
kxtest::Bytes code(uint8_t c) { return kxtest::Bytes().u16(0xFFFF).u8(c); }

// Writes a 16-byte header, 8 bytes of key and offset per message, then the texts. Offsets count
// from the group's start: with two messages the first text is at 16 + 16 = 32, and if it is 4
// bytes long the second is at 36. Messages keep the order given, so the caller sorts them by key.
uint8_t* group(uint16_t id, uint8_t fontId, const std::vector<std::pair<uint32_t, kxtest::Bytes>>& messages) {
  kxtest::Bytes b;
  b.u16(id).u8(0).u8(fontId).u16(uint16_t(messages.size())).u16(0).u32(0).u32(0);
  uint32_t at = 16 + 8 * uint32_t(messages.size());
  for (const auto& [number, t] : messages) {
    b.u32(number).u32(at);
    at += uint32_t(t.size());
  }
  for (const auto& m : messages) b.data.insert(b.data.end(), m.second.data.begin(), m.second.data.end());
  return b.place();
}

// Steps two bytes at a time until a zero unit, so it suits plain terminated texts; a three-byte
// code would put later letters out of step.
std::string ascii(const uint8_t* t) {
  std::string s;
  for (size_t i = 0;; i += 2) {
    const uint16_t unit = uint16_t(t[i] << 8 | t[i + 1]);
    if (unit == 0) return s;
    s += unit < 128 ? char(unit) : '#';
  }
}

void Engine::SetUp() {
  EngineHeap::SetUp();
  // Reset ahead of KXmsgInit, so calls that reach the fakes during start-up stay in the record.
  msg_fakes() = MsgFakes{};
  memset(g_atlas, 0, sizeof g_atlas);
  // The pattern after each image lets a test notice a write past its end, which zeros could hide.
  for (auto& a : g_atlas) memset(a + kAtlasBytes, 0xA5, kAtlasGuard);
  ASSERT_EQ(KXmsgInit(2, 5), 0);
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  // The digit letters a disc holds, turned into the machine's order as the start-up's fill
  // turns them.
  const gamedisc::Bytes digits = gamedisc::digit_letters();
  // Two big-endian bytes make each letter, in two rows of 16: i = 17 reads bytes 34 and 35 into
  // [1][1].
  for (size_t i = 0; i < 32; ++i) msgctrl_digits[i / 16][i % 16] = uint16_t(digits[2 * i] << 8 | digits[2 * i + 1]);
}

// The lists and hooks are dropped while the engine heap still stands, so nothing a test registered
// carries over to the next.
void Engine::TearDown() {
  _pMw->groups = 0;
  _pMw->controls = 0;
  VaskHook_GlyphMissing = nullptr;
  VaskHook_MessageExtra = nullptr;
  EngineHeap::TearDown();
}

}  // namespace msgtest
