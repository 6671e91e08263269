// Start-up, video modes, frame pacing, the state's move between scratch memory and its
// backing record, and the engine's textures.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "kx/kx_log.h"
#include "gfx_test_support.h"
#include "support/kx_texture_writer.h"
#include "kpl/engine.h"
#include "pc_lowmem.h"
#include "vask/bridge/hooks.h"

namespace {

using gfxtest::calls_named;
using gfxtest::Layer;

// The frame hooks are globals that outlive the fixture. They are cleared here, even after a failed
// test, so that a later test's frame wait does not run with a leftover skip or forced step.
class Frame : public Layer {
 protected:
  void TearDown() override {
    VaskHook_FrameSkipWait = nullptr;
    VaskHook_FrameRetraces = nullptr;
    VaskHook_FrameStep = nullptr;
    Layer::TearDown();
  }
};

TEST_F(Frame, StartUpLeavesTheLayerRecordingWithItsDefaults) {
  KXgfxState* st = kxgfxState;
  EXPECT_EQ(st->recordMode, 1);
  EXPECT_EQ(st->drawEnable, 0x10u);
  EXPECT_EQ(st->frameTarget, KXGFX_NO_FRAME);
  EXPECT_EQ(st->minFrameRetraces, 1u);
  EXPECT_EQ(st->waitRetrace, 1);
  EXPECT_EQ(st->zCompare, 1);
  EXPECT_EQ(st->zFunc, 2u);
  EXPECT_EQ(st->dither, 1);
  // Inclusive edges: 639 and 479 are the last column and row of a 640x480 screen.
  EXPECT_EQ(st->scissor[2], 639);
  EXPECT_EQ(st->scissor[3], 479);
  EXPECT_EQ(st->requestBufferSize, 450000u);
  // The write position at the start of the buffer means that no request is waiting after start-up.
  EXPECT_EQ(st->requestBufferPos, st->requestBuffer);
  EXPECT_NE(st->defaultVtxDesc, nullptr);
  EXPECT_EQ(fn_800D37CC(), 60u);
}

// Declared noreturn to match the hook, so it has to abort rather than come back. The test just
// compares its address.
[[noreturn]] void test_panic_stop(const char*, s32, const char*) { abort(); }
u16 test_tool_alloc(u32) { return 0; }

// The layer's start lends the scene graph its projection and immediate drawing, keeping
// what the start-up registered before it (the panic stop, the heap).
TEST_F(Frame, StartUpLendsTheSceneGraphItsDrawingServices) {
  const KPL_Engine* before = KPL_GetEngine();
  ASSERT_NE(before, nullptr);  // the layer's start in SetUp registered
  EXPECT_EQ(before->gfx_begin, &gfxBegin);
  // Starts with null fields apart from the two set below, so the drawing services found after
  // KXgfxInit must have been put there by it and cannot be left from SetUp's start.
  KPL_Engine base{};
  base.panic_stop = test_panic_stop;
  base.tool_alloc = test_tool_alloc;
  KPL_SetEngine(&base);
  KXgfxInit(450000, 16, 8, 32, 1, 480);
  const KPL_Engine* e = KPL_GetEngine();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->panic_stop, &test_panic_stop);
  EXPECT_EQ(e->tool_alloc, &test_tool_alloc);
  EXPECT_EQ(e->load_active_camera, &_cameraLoadCameraMatrix);
  EXPECT_EQ(e->gfx_set_flags, &gfxSetFlags);
  EXPECT_EQ(e->gfx_clear_flags, &gfxClearFlags);
  EXPECT_EQ(e->gfx_set_cull_mode, &gfxSetCullMode);
  EXPECT_EQ(e->gfx_set_blend_mode, &gfxSetBlendMode);
  EXPECT_EQ(e->gfx_set_primitive, &gfxSetPrimitive);
  EXPECT_EQ(e->gfx_begin, &gfxBegin);
  EXPECT_EQ(e->gfx_vtx_pos, &gfxVtxPos);
  EXPECT_EQ(e->gfx_vtx_color4u8, &gfxVtxColor4u8);
  EXPECT_EQ(e->gfx_end, &gfxEnd);
  EXPECT_NE(e->gfx_set_vtx_desc, nullptr);
  // The projection is the layer's own: the same answer for the same point.
  ASSERT_NE(e->world_to_screen, nullptr);
  // The cast below relies on Vec and KXvec both being three floats in the same order. Both outputs
  // start at zero, so they still compare equal if the projection writes nothing.
  const Vec world{1.0f, 2.0f, -3.0f};
  Vec lent{};
  KXvec direct{};
  EXPECT_EQ(e->world_to_screen(&world, &lent), gfxWorldToScreen(reinterpret_cast<const KXvec*>(&world), &direct));
  EXPECT_EQ(lent.x, direct.x);
  EXPECT_EQ(lent.y, direct.y);
  // base lives on this test's stack, so the registration is taken back before it goes out of
  // scope.
  KPL_SetEngine(nullptr);
}

TEST_F(Frame, WithoutAnyMemoryTheLayerRunsInItsBackingRecord) {
  // An engine heap with no room at all.
  static u8 tiny[256];
  // 256 bytes cannot hold the 450000-byte request buffer. The state falls back to the static
  // record, while the buffer has no fallback and stays null.
  KXmemInit(0, tiny, tiny + sizeof tiny);
  // Cleared so that the pointer checked below can only come from this start, not from the one in
  // SetUp.
  kxgfxState = nullptr;
  KXgfxInit(450000, 16, 8, 32, 1, 480);
  ASSERT_EQ(kxgfxState, &lbl_80400248);
  EXPECT_EQ(kxgfxState->requestBuffer, nullptr);
  gfxSetFlags(1);  // recording into no buffer: refused, nothing breaks
  KXgfxWaitRetrace(0);
  EXPECT_EQ(KXgetFrameStep(), 1u);
}

TEST_F(Frame, VideoModeChoices) {
  struct Case {
    s32 standard, lines, interlace, filter, progressive;
    s32 result;
    u32 tvMode;
    u16 efb;
    s32 rate;
  };
  // The tvMode column is GX's numbering, the TV format times 4 plus the scan mode (0 interlaced, 1
  // double-strike, 2 progressive). MPAL is format 2, so interlaced gives 2 * 4 + 0 = 8, and
  // EURGB60 is format 5, giving 20. The filter and progressive choices are told apart by this
  // column and the result, not by the frame-buffer height.
  const Case cases[] = {
      {1, 2, 0, 2, 1, 1, 2, 480, 60},  // progressive NTSC
      {1, 2, 0, 2, 0, 1, 0, 480, 60},  // deflicker full height
      {1, 2, 0, 0, 0, 1, 0, 480, 60},  // filter 0: the deflicker mode, not the unfiltered one
      {1, 1, 1, 1, 0, 1, 0, 240, 60},  // interlaced field rendering
      {1, 1, 0, 1, 0, 1, 1, 240, 60},  // double-strike
      {2, 2, 0, 2, 0, 0, 0, 0, 0},  // PAL after a start-up that does not allow it
      {3, 2, 0, 2, 1, 0, 0, 0, 0},  // progressive outside NTSC
      {4, 2, 0, 2, 0, 1, 8, 480, 60},  // MPAL
      {3, 2, 0, 2, 0, 1, 20, 480, 60},  // EURGB60
      {5, 2, 0, 2, 0, 0, 0, 0, 0},  // unknown standard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.standard << " " << c.lines << " " << c.filter << " " << c.progressive);
    // Reset for each row, along with the recorded calls, so that no row depends on the one before
    // it.
    lbl_8047AAA0 = 0;
    gfxtest::kpl_calls().clear();
    EXPECT_EQ(fn_800D37D4(c.standard, c.lines, c.interlace, c.filter, c.progressive, 0), c.result);
    if (c.result == 0) {
      // A refused choice must leave the video hardware alone: the check comes before the first
      // video call, not halfway through the switch.
      EXPECT_TRUE(gfxtest::kpl_calls().empty());
      continue;
    }
    EXPECT_EQ(kxgfxRenderMode.viTVmode, c.tvMode);
    EXPECT_EQ(kxgfxRenderMode.efbHeight, c.efb);
    // The picture is centred in the 720-wide video line: 30 + 660 + 30 = 720.
    EXPECT_EQ(kxgfxRenderMode.viWidth, 660);
    EXPECT_EQ(kxgfxRenderMode.viXOrigin, 30);
    EXPECT_EQ(s32(fn_800D37CC()), c.rate);
  }
  // A start-up that allows 50 Hz takes PAL at 50.
  lbl_8047AA9C = 1;
  // The same PAL choice was refused in the table above; the flag on the line before is what
  // differs. EURGB60 passed without it because it runs at 60 Hz. The last argument asks for 2
  // black retraces, which are counted below.
  EXPECT_EQ(fn_800D37D4(2, 2, 0, 2, 0, 2), 1);
  EXPECT_EQ(fn_800D37CC(), 50u);
  EXPECT_EQ(kxgfxRenderMode.efbHeight, 528);
  EXPECT_EQ(gfxtest::retrace_waits(), 2u);  // the black retraces
  // Put back because it is a global: left at 1, it would let PAL through in tests that run later
  // in the same process.
  lbl_8047AA9C = 0;
}

int skip_wait() { return 1; }
int want_four() { return 4; }
int force_seven() { return 7; }

TEST_F(Frame, FrameSteps) {
  struct Case {
    const char* name;
    u8 mode;
    u32 minimum;
    u8 wait;
    u32 passed;  // retraces that passed during the frame, before the wait
    int (*skip)();
    int (*retraces)();
    int (*step)();
    u32 step_wanted;
    u32 waits_wanted;
  };
  // Unless a hook says otherwise, the step is the retraces that passed plus those waited for: 2
  // passed and 1 waited give 3. Even a slow frame waits for one retrace. With `wait` 0 the step is
  // the minimum instead, 2 in the third row, however many retraces went by. A skipped wait makes
  // no retrace wait at all, so its step is 0 when nothing passed.
  const Case cases[] = {
      {"one retrace", 0, 1, 1, 0, nullptr, nullptr, nullptr, 1, 1},
      {"a slow frame counts its retraces", 1, 2, 1, 2, nullptr, nullptr, nullptr, 3, 1},
      {"a slow frame locked to the minimum", 1, 2, 0, 2, nullptr, nullptr, nullptr, 2, 1},
      {"a fast frame waits for the minimum", 1, 2, 1, 0, nullptr, nullptr, nullptr, 2, 2},
      {"the minimum counts only in mode 1", 0, 2, 1, 0, nullptr, nullptr, nullptr, 1, 1},
      {"skipping the wait even in mode 1", 1, 2, 1, 0, skip_wait, nullptr, nullptr, 0, 0},
      {"skipping with a locked rate", 1, 2, 0, 1, skip_wait, nullptr, nullptr, 2, 0},
      {"the replay's wanted retraces", 0, 1, 1, 0, nullptr, want_four, nullptr, 4, 4},
      {"the replay's step", 0, 1, 1, 0, nullptr, nullptr, force_seven, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KXgfxState* st = kxgfxState;
    st->minFrameRetraces = c.minimum;
    st->waitRetrace = c.wait;
    // Moves the frame's starting point to the present count, so the retraces of the previous row
    // are not taken for part of this frame.
    st->lastRetrace = st->retraceCount;
    // Calls the retrace handler directly: the count goes up without adding to retrace_waits(),
    // which keeps passed and waited retraces apart.
    for (u32 i = 0; i < c.passed; ++i) fn_800D3F5C(0);
    VaskHook_FrameSkipWait = c.skip;
    VaskHook_FrameRetraces = c.retraces;
    VaskHook_FrameStep = c.step;
    gfxtest::retrace_waits() = 0;
    KXgfxWaitRetrace(c.mode);
    EXPECT_EQ(KXgetFrameStep(), c.step_wanted);
    EXPECT_EQ(gfxtest::retrace_waits(), c.waits_wanted);
    // Holds for skipped waits as well. The next frame counts from lastRetrace, so a value left
    // behind would count the same retraces twice.
    EXPECT_EQ(st->lastRetrace, st->retraceCount);
  }
}

TEST_F(Frame, TheMinimumIgnoresZeroAndTheRetraceCallbackSeesTheCount) {
  EXPECT_EQ(fn_800D3074(2), 2u);
  // The setter returns its argument, not the value in force: it answers 0 here while the minimum
  // stays at 2, as the getter on the next line shows.
  EXPECT_EQ(fn_800D3074(0), 0u);
  EXPECT_EQ(fn_800D3068(), 2u);
  // Static so that the lambda can reach it without a capture and still convert to a plain function
  // pointer. It also stays valid if the callback is called after the test returns.
  static u32 s_seen = 0;
  fn_800D30A0([](u32 count) { s_seen = count; });
  const u32 before = fn_800D3094();
  fn_800D3F5C(0);
  // The callback gets the count after the increment, so the retrace being handled is already
  // included.
  EXPECT_EQ(s_seen, before + 1);
  EXPECT_EQ(fn_800D3094(), before + 1);
}

TEST_F(Frame, TheStateKeepsEveryFieldAcrossTheScratchMove) {
  KXgfxState* st = kxgfxState;
  st->flags = 0x1234;
  st->retraceCount = 77;
  st->layerCur = 1;
  KXgfxState before;
  memcpy(&before, st, sizeof before);
  void* block = pc_lowmem_alloc(sizeof(KXgfxState));
  // The values are put into the backing record by hand, because a block that becomes usable is
  // filled from there. They then travel from record to block, back to the record and into the
  // block again.
  memcpy(&lbl_80400248, st, sizeof before);
  _gfxScratchNotify(1, block, 4);  // the scratch block becomes usable
  ASSERT_EQ(kxgfxState, block);
  _gfxScratchNotify(0, block, 4);  // and is withdrawn
  ASSERT_EQ(kxgfxState, &lbl_80400248);
  _gfxScratchNotify(1, block, 4);
  // Compares the whole structure, so a field left out of either copy shows up even if it is not
  // one of the three set above.
  EXPECT_EQ(memcmp(kxgfxState, &before, sizeof before), 0);
  _gfxScratchNotify(7, nullptr, 4);  // other modes do nothing
  EXPECT_EQ(kxgfxState, block);
}

// ---- Textures

class Texture : public Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    // Comes after Layer::SetUp, which starts the engine heap that the textures are made on.
    KXtextureInit(16);
  }
};

TEST_F(Texture, CreationSizesAndLevels) {
  // 30 is rounded up to 32, since C4 tiles are 8 pixels wide and high. At 4 bits a texel that is
  // 32 * 32 / 2 = 512 bytes, and the palette of 16 two-byte entries adds 32. The palette lies
  // directly behind the texels.
  KXtextureHandle* c4 = KXtextureCreate(30, 30, 0, 1, 0);
  ASSERT_NE(c4, nullptr);
  EXPECT_EQ(c4->width, 32);
  EXPECT_EQ(c4->height, 32);
  EXPECT_EQ(c4->totalSize, 512u + 32u);
  EXPECT_EQ(c4->tlutData, c4->mipData[0] + 512);
  EXPECT_EQ(c4->mipLevels, 1);
  EXPECT_EQ(c4->mipFilter, 0u);

  // The last argument counts the levels below the base, so 3 gives mipLevels 4, while
  // KXtextureGetMiplevels answers 3 again. The base takes 64 * 64 * 2 = 8192 bytes and each
  // further level gets half the bytes of the one before, 15360 in total. The address after the
  // last level is 0.
  KXtextureHandle* rgb = KXtextureCreate(64, 64, 68, 0, 3);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->mipLevels, 4);
  EXPECT_EQ(rgb->mipFilter, 2u);
  EXPECT_EQ(rgb->mipData[1] - rgb->mipData[0], 8192u);
  EXPECT_EQ(rgb->mipData[2] - rgb->mipData[1], 4096u);
  EXPECT_EQ(rgb->mipData[3] - rgb->mipData[2], 2048u);
  EXPECT_EQ(rgb->mipData[4], 0u);
  EXPECT_EQ(rgb->totalSize, 8192u + 4096u + 2048u + 1024u);
  EXPECT_EQ(KXtextureGetMiplevels(rgb), 3u);

  // Refused in turn: an unknown format, no width, a width of 2, and a palette format outside the
  // known ones. Each gives null rather than a texture of some adjusted kind.
  EXPECT_EQ(KXtextureCreate(64, 64, 70, 0, 0), nullptr);
  EXPECT_EQ(KXtextureCreate(0, 5, 68, 0, 0), nullptr);
  EXPECT_EQ(KXtextureCreate(2, 64, 68, 0, 0), nullptr);
  EXPECT_EQ(KXtextureCreate(64, 64, 1, 4, 0), nullptr);  // a palette format needs a palette format
}

TEST_F(Texture, FormatOneSixtyDrawsAsI8AndCopiesAsA8) {
  KXtextureHandle* t = KXtextureCreate(16, 16, 160, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(KXtextureGetGXformat(t, 1), GX_TF_I8);
  // 39 is 0x27, GX's copy format for 8-bit alpha. It is valid as a copy destination but not for
  // drawing, which is why the same texture answers I8 when asked for its drawing format.
  EXPECT_EQ(KXtextureGetGXformat(t, 0), 39);
  gfxtest::gx_calls().clear();
  EXPECT_EQ(KXtextureConvertFromHW(t, 1), 1);
  const auto dst = calls_named("GXSetTexCopyDst");
  ASSERT_EQ(dst.size(), 1u);
  EXPECT_EQ(dst[0].args[2], 39.0);
  // Argument 1 of GXCopyTex is the clear flag, passed on from the second argument of the
  // conversion.
  EXPECT_EQ(calls_named("GXCopyTex")[0].args[1], 1.0);
  KXtextureHandle* c8 = KXtextureCreate(16, 16, 1, 2, 0);
  // The copy hardware cannot produce palette indices, so a C8 texture is refused with 0.
  EXPECT_EQ(KXtextureConvertFromHW(c8, 0), 0);
}

TEST_F(Texture, TileConversionsRoundTrip) {
  KXtextureHandle* t = KXtextureCreate(16, 8, 68, 0, 0);
  ASSERT_NE(t, nullptr);
  // The lock is held through both conversions, and the same pointer is read after each, so they
  // have to work in place.
  u16* px = static_cast<u16*>(KXtextureLockImage(t, 0));
  for (u16 i = 0; i < 16 * 8; ++i) px[i] = i;
  fn_800EF098(t);  // tiles to rows
  // Tile 1 (columns 4 to 7 of rows 0 to 3) starts at pixel 16 of the tile layout.
  EXPECT_EQ(px[0 * 16 + 4], 16);
  // Pixel 4 of the tile layout is the start of tile 0's second row, because a 16-bit tile is 4
  // pixels wide. In row order it therefore belongs at row 1, column 0.
  EXPECT_EQ(px[1 * 16 + 0], 4);
  KXtextureConvertToHW(t);
  for (u16 i = 0; i < 16 * 8; ++i) ASSERT_EQ(px[i], i);
  KXtextureUnlockImage(t);
  EXPECT_EQ(t->refCount, 0);
}

TEST_F(Texture, AHeaderIsConvertedOnce) {
  kxtest::Bytes h;
  // Written big-endian, as game data holds it, with the first level given as offset 128 from the
  // header. The texels are 8 * 4 * 2 = 64 bytes, which is why the padding below stops at 128 + 64.
  h.u16(8).u16(4).u8(16).u8(1).u8(0).u8(0);
  h.u32(68).u32(0).u32(0).u32(0).u32(2).u32(2).u32(0);
  h.u16(0).u16(0);
  h.u32(128);
  for (int i = 0; i < 7; ++i) h.u32(0);
  h.u32(0).u32(64).u16(0).u16(0);
  while (h.size() < 128 + 64) h.u8(0);
  auto* header = reinterpret_cast<KXtextureHandle*>(h.place());
  KXtextureLoad(header);
  EXPECT_EQ(header->width, 8);
  EXPECT_EQ(header->format, 68);
  EXPECT_EQ(header->mipData[0], kxtest::addr32(header) + 128);
  // The second load must change nothing. Swapping again would turn the width 0x0008 into 0x0800,
  // or 2048, and the header's address would be added to mipData twice.
  KXtextureLoad(header);
  EXPECT_EQ(header->width, 8);
  EXPECT_EQ(header->mipData[0], kxtest::addr32(header) + 128);
}

// A texture header from game data is loaded only when its size and format are ones the
// engine draws and every level GX reads, and its palette, lie in the bytes it heads; a
// refused header is left as it was, with one log line that says why.
TEST_F(Texture, AHeaderFromGameDataLoadsOnlyWhenWhatItNamesLiesInItsBytes) {
  using kxtexw::Texture;
  struct Case {
    const char* what;
    Texture t;
    void (*spoil)(std::vector<u8>& b);
    int32_t cut;  // bytes taken off the end
    const char* why;  // null: loaded
  };
  auto none = [](std::vector<u8>&) {};
  // The sizes are chosen so that one byte decides. An 8x8 I4 texture is 128 bytes of header and 32
  // of texels, so cutting 1 of the 160 breaks its level, and cutting 96 leaves 64, less than a
  // header. The bad third level starts 16 bytes before the end but needs 16 * 8 * 2 = 256. A
  // height of 1025 is one past the limit.
  const Case cases[] = {
      {"I4 of one level", Texture{8, 8, 64, 1}, none, 0, nullptr},
      {"C8 with its palette", Texture{16, 8, 1, 1, 2}, none, 0, nullptr},
      {"RGB565 of four levels", Texture{64, 32, 68, 4}, none, 0, nullptr},
      {"RGBA8 of nine levels", Texture{16, 16, 69, 9}, none, 0, nullptr},
      {"CMPR", Texture{32, 32, 176, 1}, none, 0, nullptr},
      {"width 0", Texture{8, 8, 64, 1}, [](std::vector<u8>& b) { kxtexw::put16(b, 0, 0); }, 0,
       "its size is not one GX draws"},
      {"height past 1024", Texture{8, 8, 64, 1}, [](std::vector<u8>& b) { kxtexw::put16(b, 2, 1025); }, 0,
       "its size is not one GX draws"},
      {"an unknown format", Texture{8, 8, 64, 1}, [](std::vector<u8>& b) { kxtexw::put32(b, kxtexw::kFormat, 70); }, 0,
       "its format is not one the engine knows"},
      {"no level", Texture{8, 8, 64, 1}, [](std::vector<u8>& b) { b[kxtexw::kMipLevels] = 0; }, 0, "it has no level"},
      {"texels one byte short", Texture{8, 8, 64, 1}, none, 1, "its levels run past the data"},
      {"a first level past the end", Texture{8, 8, 64, 1},
       [](std::vector<u8>& b) { kxtexw::put32(b, kxtexw::kMipData, 0x10000); }, 0, "its levels run past the data"},
      {"the chain of levels one byte short", Texture{64, 32, 68, 4}, none, 1, "its levels run past the data"},
      {"a third level past the end", Texture{64, 32, 68, 4},
       [](std::vector<u8>& b) { kxtexw::put32(b, kxtexw::kMipData + 8, u32(b.size()) - 16); }, 0,
       "a level runs past the data"},
      {"a palette format without a palette", Texture{16, 8, 1, 1, 2},
       [](std::vector<u8>& b) { kxtexw::put32(b, kxtexw::kTlutData, 0); }, 0, "its palette runs past the data"},
      {"a palette one byte short", Texture{16, 8, 1, 1, 2}, none, 1, "its palette runs past the data"},
      {"a direct format's palette word past the end", Texture{8, 8, 64, 1},
       [](std::vector<u8>& b) { kxtexw::put32(b, kxtexw::kTlutData, 0x7FFFFFFF); }, 0,
       "its palette word points past the data"},
      {"shorter than a header", Texture{8, 8, 64, 1}, none, 64 + 32, "the data is shorter than a texture header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> b = kxtexw::texture(c.t);
    c.spoil(b);
    b.resize(b.size() - size_t(c.cut));
    // The bytes are copied to a place with a 32-bit address, as the header's address words need. b
    // keeps the bytes as they were before loading, for the comparison in the refused cases.
    kxtest::Bytes placed;
    for (u8 v : b) placed.u8(v);
    auto* header = reinterpret_cast<KXtextureHandle*>(placed.place());
    const u32 lines = KXlogGetLineCount();
    KXtextureHandle* h = pc_kx_texture_load_checked(header, u32(b.size()));
    if (c.why == nullptr) {
      // Loading works in place, so success gives back the header's own pointer.
      ASSERT_EQ(h, header);
      EXPECT_EQ(header->width, c.t.width);
      EXPECT_EQ(header->mipData[0], kxtest::addr32(header) + 128);
      // Converted now, and checked as converted: the same bytes pass, fewer do not.
      EXPECT_EQ(pc_kx_texture_refusal(header, u32(b.size())), nullptr);
      EXPECT_NE(pc_kx_texture_refusal(header, u32(b.size()) - 1), nullptr);
      continue;
    }
    EXPECT_EQ(h, nullptr);
    // Compares at most the 128 header bytes, and fewer for the row that has just 64. A header
    // swapped before it was checked would differ here.
    EXPECT_EQ(memcmp(header, b.data(), std::min<size_t>(b.size(), 128)), 0);  // left as it was
    // Line numbers start at 0, so the count taken before the call is also the index of the new
    // line.
    ASSERT_EQ(KXlogGetLineCount(), lines + 1);
    EXPECT_NE(std::string(KXlogGetLine(lines)).find(c.why), std::string::npos) << KXlogGetLine(lines);
  }
}

TEST_F(Texture, EveryHandleKeepsItsOwnGXObjects) {
  // More handles than any fixed table: each one's objects come from its own fields.
  KXtextureHandle* a = KXtextureCreate(8, 8, 68, 0, 0);
  KXtextureHandle* b = KXtextureCreate(16, 16, 66, 0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(pc_kx_texture_objs(a), pc_kx_texture_objs(b));
  gfxtest::gx_calls().clear();
  // Start-up leaves the layer recording. In mode 2 the binding reaches GX within the call, so it
  // can be counted without a replay.
  kxgfxState->recordMode = 2;
  gfxLoadTexture(0, a);
  gfxLoadTexture(0, a);  // the slot holds it already
  EXPECT_EQ(calls_named("GXLoadTexObj").size(), 1u);
  // The slot still holds this texture, so a test of the pointer alone would skip the next binding
  // and lose the new filters. The single GXInitTexObjLOD since the clear also shows that the
  // earlier bindings did not need one.
  KXtextureSetFilter(a, 1, 1, 0);
  gfxLoadTexture(0, a);
  EXPECT_EQ(calls_named("GXInitTexObjLOD").size(), 1u);  // changed filters wait for the next binding
}

}  // namespace
