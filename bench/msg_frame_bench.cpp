// A frame of the message engine: two 200-letter messages shown in full, every letter laid
// out, copied into the tiled atlas and drawn; and the same frame with the menu daemon
// walking, stepping and drawing 24 windows of 15 sprites each (the whole 360-sprite pool).
// The drawing, texture and sound calls go to counting fakes (the link routes them here),
// so the figures are the game's own work.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "bench_run.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_texture.h"
#include "msg/kx_font.h"
#include "msg/msgctrl.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "pc_lowmem.h"

extern "C" {
// C linkage keeps these names unmangled, so they match the __wrap_ symbols the linker substitutes
// for calls to the plain names. A signature changed here must change in the definitions at the end
// too.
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
void __wrap_gfxSetPrimitive(u8);
void __wrap_gfxBegin(u16);
void __wrap_gfxEnd(void);
void __wrap_gfxVtxPos2s16(s16, s16);
void __wrap_gfxVtxColor4u8(u8, u8, u8, u8, u8);
void __wrap_gfxVtxTexCoord(u8, f32, f32);
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32, s32, u8);
void* __wrap_KXtextureLockImage(KXtextureHandle*, u8);
void __wrap_KXtextureUnlockImage(KXtextureHandle*);
u32 __wrap_soundStartSE(u32);
void __wrap_soundStopSE(u32);
u32 __wrap_KXgetFrameStep(void);
void __wrap_windowDrawSprite(s32, s32, void*, u16, u32);
u32 __wrap_menuIsCheck(u32);
u32 __wrap_KXsndGetStatus(u32);
u32 __wrap_std104_soundSetBackgroundMusic(u32, u32, u32);
void __wrap_gfxSetVtxDesc(KXVtxDesc*);
void __wrap_gfxVtxPos2f32(f32, f32);
void __wrap_gfxSetBlendMode(u8, u8, u8);
void __wrap_gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8);
void __wrap_gfxSetLineWidth(f32);
void __wrap_gfxSetScissor(u16, u16, u16, u16);
void __wrap_fn_800D9ED8(u8);
void __wrap_fn_800D9E4C(u8);
KXVtxDesc* __wrap_gfxVtxDescAlloc(void);
void __wrap_gfxVtxDescClear(KXVtxDesc*);
void __wrap_gfxVtxDescSetAttr(KXVtxDesc*, u32, u32, u32, u32, u8, void*, u8);
void __wrap_fadeDaemon(void);
}

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_MessageFrame", 0.36),
    vask_bench::at_most_walks("BM_MenuAndMessageFrame", 0.41),
    vask_bench::at_most_walks("BM_MenuFrame", 0.052),
});

alignas(32) uint8_t g_atlas[2][512 * 512 / 2];
// Blank storage whose addresses serve as texture handles; the fakes compare the pointers and never
// read the bytes.
alignas(32) uint8_t g_handles[2][64];
int g_created = 0;
// A running sum of vertex coordinates, not a count. It gives the vertex fakes a visible effect,
// and the rows that draw messages hand it to DoNotOptimize.
uint64_t g_vertices = 0;
// Counts gfxEnd calls, that is one per begin/end pair whatever the number of vertices in it.
uint64_t g_rects = 0;

constexpr size_t kHeapBytes = 8u << 20;
// Places in a message, line breaks included: 200 places hold 195 letters and 5 breaks.
constexpr int kLetters = 200;

// Builds the game's binary tables byte by byte in big-endian order, whatever the host's own order:
// u32(0x1234) appends 00 00 12 34.
struct Writer {
  std::vector<uint8_t> data;
  void u8(uint8_t v) { data.push_back(v); }
  void u16(uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
  void u32(uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); }
  // Copies the bytes into low memory, because the menu tables below are passed on as 32-bit
  // addresses. The copy is independent of the Writer, which may go out of scope afterwards.
  uint8_t* place() const {
    auto* p = static_cast<uint8_t*>(pc_lowmem_alloc(data.size() + 32));
    memcpy(p, data.data(), data.size());
    return p;
  }
};

// Font 0 (cell 16 x 20) with 52 letters of 12 x 16 pixels; a group with two messages of
// 200 letters each, drawn with a drop shadow.
void set_up() {
  // The library may call a benchmark function several times with different iteration counts;
  // without this reset the per-frame figure would include draws of earlier calls.
  g_rects = 0;
  // Being static, the area is reserved once, and each later set_up starts the heap afresh over the
  // same 8 MiB.
  static uint8_t* area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeapBytes));
  KXlogInit(0, 0);
  KXmemInit(0, area, area + kHeapBytes);
  KXmsgInit(2, 5);
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  Writer font;
  const int glyphs = 52;
  // Bytes per glyph: a row of 12 pixels at 4 bits each is 6 bytes, and there are 16 rows, so 96.
  const uint32_t bytes = 6 * 16;
  font.u16(0), font.u8(16), font.u8(20), font.u32(0);
  // This 16-byte block starts at byte 8, after the first header fields. The offset in it, 16 + 8 *
  // 52 = 432, fits when counted from the block's own start: the pixels begin at byte 440.
  font.u16(glyphs), font.u16(0), font.u32(16 + 8 * glyphs), font.u32(0), font.u32(0);
  for (int i = 0; i < glyphs; ++i)
    font.u16(uint16_t(0x41 + i)), font.u8(12), font.u8(16), font.u32(uint32_t(i) * bytes);
  // Arbitrary non-blank pixels; only their amount has to agree with the glyph offsets above, 52 *
  // 96 bytes.
  for (int i = 0; i < glyphs * int(bytes); ++i) font.u8(uint8_t(i * 37));
  KXmsgFontOpen(font.place());
  Writer group;
  group.u16(1), group.u8(0), group.u8(0), group.u16(2), group.u16(0), group.u32(0), group.u32(0);
  // Room for one message, rounded up: the text takes 4 bytes for the shadow code, 390 for letters,
  // 15 for breaks and 2 for the terminator, 411 in all, and the slot is 426.
  const uint32_t size = (kLetters + 1) * 2 + 8 * 3;
  // Pairs of message id and offset. The header and this table fill 32 bytes, so message 1 starts
  // at 32 and message 2 at 458; the padding loop below keeps the second offset true.
  group.u32(1), group.u32(32), group.u32(2), group.u32(32 + size);
  for (int m = 0; m < 2; ++m) {
    group.u16(0xFFFF), group.u8(0x52), group.u8(1);  // drop shadow
    for (int i = 0; i < kLetters; ++i) {
      if (i % 40 == 39) {
        // A break is three bytes long, so the letters after the first one lie at odd offsets.
        group.u16(0xFFFF), group.u8(0x00);  // a line break every 40 letters
      } else {
        // Steps of 7 share no factor with 52, so the text runs through all the glyphs before
        // repeating; m shifts the second message by one glyph.
        group.u16(uint16_t(0x41 + (i * 7 + m) % glyphs));
      }
    }
    group.u16(0);
    while (group.data.size() < 32 + size * (m + 1)) group.u8(0);
  }
  KXmsgOpen(reinterpret_cast<MessageGroup*>(group.place()));
  KXmsgExec(1u << 20 | 1, 1, 0);
  KXmsgExec(1u << 20 | 2, 1, 0);
}

void BM_MessageFrame(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    winMsgDrawMessage(1u << 20 | 1, 0, 0);
    winMsgDrawMessage(1u << 20 | 2, 0, 0);
    KXmsgDaemon();
  }
  // 2 * (200 - 5) = 390, leaving out the line breaks.
  const double letters = 2.0 * (kLetters - kLetters / 40);
  state.counters["letters"] = letters;
  // A rate inverted is time per item, so this reads as seconds per letter.
  state.counters["per_letter"] = benchmark::Counter(letters * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rects_per_frame"] = double(g_rects) / double(state.iterations());
  benchmark::DoNotOptimize(g_vertices);
}
BENCHMARK(BM_MessageFrame)->Unit(benchmark::kMicrosecond);

constexpr int kWindows = 24;
constexpr int kItemsPerWindow = 15;
alignas(32) uint8_t g_texture[128];

// Menus 1-24, each a chain of 15 textured items with a colour sequence running on every
// sprite, opened as 24 windows.
void set_up_menus() {
  Writer menus, items, sprites, seq;
  // Record 0 is filler so that a menu's number is its index. Menu 1 starts at item 1, menu 2 at 16
  // and menu 24 at 346.
  for (int m = 0; m <= kWindows; ++m) {
    menus.u8(0), menus.u8(1 << 2), menus.u8(0), menus.u8(0), menus.u16(uint16_t(1 + (m - 1) * kItemsPerWindow));
    menus.u16(uint16_t(m * 20)), menus.u16(uint16_t(m * 10)), menus.u16(0);
    for (int k = 0; k < 4; ++k) menus.u32(0);
  }
  items.data.resize(28);  // item 0
  // Item i is record i + 1, so the i + 2 written below is the number of the record after it. Bit
  // 0x40 is set on the 15th item of each menu.
  for (int i = 0; i < kWindows * kItemsPerWindow; ++i) {
    const bool last = i % kItemsPerWindow == kItemsPerWindow - 1;
    // Items sit in three rows of five: i = 7 lands at x = 80, y = 24.
    items.u8(uint8_t(0x80 | (last ? 0x40 : 0))), items.u8(255), items.u16(uint16_t((i % 5) * 40));
    items.u16(uint16_t((i % kItemsPerWindow) / 5 * 24)), items.u16(32), items.u16(16), items.u16(1), items.u16(0);
    items.u16(0), items.u32(0), items.u32(0), items.u16(uint16_t(i + 2)), items.u16(0);
  }
  sprites.data.resize(24);  // sprite 0
  sprites.u16(0x1000 | 1), sprites.u8(0), sprites.u8(0), sprites.u8(0), sprites.u8(0), sprites.u8(0);
  sprites.u8(255), sprites.u16(0), sprites.u16(0), sprites.u16(32), sprites.u16(16), sprites.u32(0x1234);
  sprites.u16(0), sprites.u16(0);
  // Sequence 1: fade the colour back and forth for ever (an idle animation).
  seq.data.resize(12);
  seq.u8(0), seq.u8(7), seq.u16(30), seq.u32(0xFFFFFF80), seq.u32(0);
  seq.u8(0), seq.u8(1), seq.u16(30), seq.u32(0), seq.u32(0);
  seq.u8(0), seq.u8(7), seq.u16(30), seq.u32(0xFFFFFFFF), seq.u32(0);
  seq.u8(0), seq.u8(1), seq.u16(30), seq.u32(0), seq.u32(0);
  // The value 1 is the number of the record where the sequence begins, record 0 being zeros.
  seq.u8(0x80), seq.u8(10), seq.u16(0), seq.u32(1), seq.u32(0);
  _menu_data = uint32_t(reinterpret_cast<uintptr_t>(menus.place()));
  // The table sizes count the filler record 0, hence the + 1.
  _menu_data_number = kWindows + 1;
  _menu_item = uint32_t(reinterpret_cast<uintptr_t>(items.place()));
  _menu_item_number = kWindows * kItemsPerWindow + 1;
  _menu_sprite = uint32_t(reinterpret_cast<uintptr_t>(sprites.place()));
  _menu_sprite_number = 2;
  _menu_seq = uint32_t(reinterpret_cast<uintptr_t>(seq.place()));
  _menu_seq_number = 6;
  menuInit(kWindows);
  // The clearing has to come before the width and height are written, or it would wipe them.
  memset(g_texture, 0, sizeof g_texture);
  reinterpret_cast<KXtextureHandle*>(g_texture)->width = 64;
  reinterpret_cast<KXtextureHandle*>(g_texture)->height = 64;
  pc_win_sprite_stand_in = g_texture;
  for (int m = 1; m <= kWindows; ++m) windowOpen(nullptr, m, -1, 0x04, 0, nullptr);
  // Three frames run before timing, so their work on the newly opened windows stays out of the
  // figures.
  for (int f = 0; f < 3; ++f) menuDaemon();
}

void BM_MenuAndMessageFrame(benchmark::State& state) {
  set_up();
  set_up_menus();
  // Drops whatever the frames run inside set_up_menus added to the count.
  g_rects = 0;
  for (auto _ : state) {
    menuDaemon();
    winMsgDrawMessage(1u << 20 | 1, 0, 0);
    winMsgDrawMessage(1u << 20 | 2, 0, 0);
    KXmsgDaemon();
  }
  const double sprites = double(kWindows * kItemsPerWindow);
  state.counters["windows"] = kWindows;
  state.counters["sprites"] = sprites;
  state.counters["draws_per_frame"] = double(g_rects) / double(state.iterations());
  benchmark::DoNotOptimize(g_vertices);
}
BENCHMARK(BM_MenuAndMessageFrame)->Unit(benchmark::kMicrosecond);

// The menu daemon alone over the same 24 windows, to quote the cost per sprite.
void BM_MenuFrame(benchmark::State& state) {
  set_up();
  set_up_menus();
  for (auto _ : state) menuDaemon();
  const double sprites = double(kWindows * kItemsPerWindow);
  // Time per sprite, over 360 sprites an iteration.
  state.counters["per_sprite"] = benchmark::Counter(sprites * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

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
void __wrap_gfxSetPrimitive(u8) {}
void __wrap_gfxBegin(u16) {}
void __wrap_gfxEnd(void) { ++g_rects; }
// A negative sum wraps modulo 2^64, which is well defined for unsigned values and harmless in a
// sum nobody interprets.
void __wrap_gfxVtxPos2s16(s16 x, s16 y) { g_vertices += uint64_t(x + y); }
void __wrap_gfxVtxColor4u8(u8, u8, u8, u8, u8) {}
void __wrap_gfxVtxTexCoord(u8, f32, f32) {}
KXtextureHandle* __wrap_KXtextureCreate(s32, s32, s32, s32, u8) {
  // Handles alternate 0, 1, 0 and so on, so no more than two textures can be told apart at once.
  return reinterpret_cast<KXtextureHandle*>(g_handles[g_created++ & 1]);
}
void* __wrap_KXtextureLockImage(KXtextureHandle* h, u8) {
  return g_atlas[reinterpret_cast<uint8_t*>(h) == g_handles[0] ? 0 : 1];
}
void __wrap_KXtextureUnlockImage(KXtextureHandle*) {}
u32 __wrap_soundStartSE(u32) { return 1; }
void __wrap_soundStopSE(u32) {}
// A fixed step makes an iteration advance by the same amount however fast the host runs.
u32 __wrap_KXgetFrameStep(void) { return 1; }
// Sprites sent through this call are dropped and do not show in draws_per_frame.
void __wrap_windowDrawSprite(s32, s32, void*, u16, u32) {}
u32 __wrap_menuIsCheck(u32) { return 0; }
u32 __wrap_KXsndGetStatus(u32) { return 0; }
u32 __wrap_std104_soundSetBackgroundMusic(u32, u32, u32) { return 0; }
void __wrap_gfxSetVtxDesc(KXVtxDesc*) {}
void __wrap_gfxVtxPos2f32(f32 x, f32 y) { g_vertices += uint64_t(x + y); }
void __wrap_gfxSetBlendMode(u8, u8, u8) {}
void __wrap_gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8) {}
void __wrap_gfxSetLineWidth(f32) {}
void __wrap_gfxSetScissor(u16, u16, u16, u16) {}
void __wrap_fn_800D9ED8(u8) {}
void __wrap_fn_800D9E4C(u8) {}
// Every caller gets the same block, which works because the descriptor fakes below never write to
// it.
KXVtxDesc* __wrap_gfxVtxDescAlloc(void) { return reinterpret_cast<KXVtxDesc*>(g_handles[0]); }
void __wrap_gfxVtxDescClear(KXVtxDesc*) {}
void __wrap_gfxVtxDescSetAttr(KXVtxDesc*, u32, u32, u32, u32, u8, void*, u8) {}
void __wrap_fadeDaemon(void) {}
}

VASK_BENCH_MAIN()
