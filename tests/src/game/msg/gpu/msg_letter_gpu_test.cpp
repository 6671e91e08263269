// A letter of the message engine on the device (the CPU Vulkan driver), read back: in a
// 1920 x 1440 window the engine's start gives the sharp atlas copies at three times the
// console's size, the engine's own letter drawing puts an 8 x 8 letter into its atlas and
// draws it, blocky the first time, and the next draw after its trace has landed shows the
// traced picture. Without a device the test is skipped.
#include <gtest/gtest.h>
#include <string.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "src/kpl/kpl_scene_env.h"
#include "src/kx/kx_test_support.h"
#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gx_gpu_support.hpp"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/vi.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_engine.h"
#include "msg_internal.h"
#include "pc_letter_trace.h"
#include "pc_sharp_atlas.h"
#include "pc_text_atlas.h"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;

// A 4:3 window of three console pixels to a screen pixel each way: the scale is 3 and every
// console pixel of the letter is a 3 x 3 block on the screen, one copy pixel to a screen pixel.
constexpr uint32_t kWindowW = 1920;
constexpr uint32_t kWindowH = 1440;
constexpr int kScale = 3;
constexpr int kSide = 8;

class MsgLetterGpu : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::set_start_window(kWindowW, kWindowH);
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    heap_.set_up();
    gfx::initialize();
    started_ = true;
  }
  void TearDown() override {
    if (started_) gfx::shutdown();
    gx_gpu::GpuTest::TearDown();
  }
  struct Heap : kxtest::EngineHeap {
    void TestBody() override {}
    void set_up() { SetUp(); }
  } heap_;
  bool started_ = false;
};

// A ring of full ink with half-tone inner corners, rows of 4 bytes: its corners are steps
// that a trace rounds off, so the traced picture differs from the blocky one. Each variant
// puts a faint dot of that level in the hole, making another picture (traced apart).
std::vector<uint8_t> ring_letter(int variant) {
  static const char* const kRows[kSide] = {"..####..", ".######.", "##8..8##", "##....##",
                                           "##....##", "##8..8##", ".######.", "..####.."};
  std::vector<uint8_t> px(kSide / 2 * kSide, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const char c = kRows[y][x];
      const int v = c == '#' ? 15 : c == '8' ? 8 : 0;
      px[size_t(y * kSide / 2 + x / 2)] |= uint8_t((x & 1) ? v : v << 4);
    }
  px[size_t(3 * kSide / 2 + 3 / 2)] |= uint8_t(variant & 15);  // texel (3, 3)
  return px;
}

int level_of(const std::vector<uint8_t>& px, int x, int y) {
  const uint8_t b = px[size_t(y * kSide / 2 + x / 2)];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}

// The immediate-mode layer drawing at once over the console's 640 x 480 screen (which the
// port stretches over the window), as the replay of the 2D layer's pass does, under the
// screen pass of the scene graph. The layer's pools are made once, at the first frame, as
// the engine's start makes them; the message engine keeps the description it makes there.
void start_letter_frame() {
  constexpr uint32_t w = 640, h = 480;
  GXRenderModeObj mode{};
  mode.fbWidth = static_cast<u16>(w);
  mode.efbHeight = static_cast<u16>(h);
  mode.xfbHeight = static_cast<u16>(h);
  memcpy(lbl_80466BC0, &mode, sizeof mode);
  KPL_StateInvalidate(KPL_STATE_ALL);
  KPL_StartRender(KPL_RP_SCREEN);
  kxgfxState = &lbl_80400248;
  KXgfxState* st = kxgfxState;
  static KXVtxDesc* defaultDesc = nullptr;
  static KXVtxDesc* windowDesc = nullptr;
  memset(st, 0, sizeof *st);
  st->recordMode = 2;
  st->drawMask = 0xFFFFFFFFu;
  st->drawEnable = 0x10;
  st->primType = 3;
  st->layerDraw = 1;
  if (defaultDesc == nullptr) {
    gfxMatrixStackInit(4);
    gfxVtxDescPoolInit(4);
    defaultDesc = gfxVtxDescAlloc();
    // A window's background leaves its description selected: x, y as floats, a colour and
    // a texture coordinate.
    windowDesc = gfxVtxDescAlloc();
    gfxVtxDescClear(windowDesc);
    gfxVtxDescSetAttr(windowDesc, 1, 0, 0, 4, 0, nullptr, 0);
    gfxVtxDescSetAttr(windowDesc, 4, 0, 6, 10, 0, nullptr, 0);
    gfxVtxDescSetAttr(windowDesc, 6, 0, 8, 4, 0, nullptr, 0);
  }
  st->defaultVtxDesc = defaultDesc;
  gfxSetScissor(0, 0, u16(w - 1), u16(h - 1));
  gfxSetViewport(0, 0, u16(w - 1), u16(h - 1));
  gfxSetUpdates(1, 1, 1);  // the letters' set-up keeps these as it finds them
  // What the screens around the message window leave set for its letters: the 2D overlay
  // layer, vertices of a colour and one texture coordinate, the window's description.
  fn_800D9ED8(1);
  gfxSetFlags(3);
  gfxSetVtxDesc(windowDesc);
}

// One frame in which the engine fetches and draws the letter at the console point (x, y),
// as its letter step does for a glyph the font holds, in the engine's own letter state;
// the screen read back.
gx_gpu::Picture draw_letter(MessageTask* task, const std::vector<uint8_t>& letter, float x, float y) {
  if (!gx_gpu::begin_gx_frame()) {
    ADD_FAILURE() << "the frame did not begin";
    return {};
  }
  start_letter_frame();
  task->cursorX = x;
  task->cursorY = y;
  msg_begin_letters(true);
  const u8* pixels = letter.data();
  s16 height = kSide;
  s16 yOffset = 0;
  vask_glyph_fetch(task, 'O', kSide, &pixels, &height, &yOffset);
  _msgMakeTexture(task, pixels, kSide, height, yOffset);
  msg_end_letters();
  gx_gpu::end_gx_frame();
  return gx_gpu::read_frame_buffer();
}

// The letter's 24 x 24 screen pixels at (x0, y0), the red channel (its coverage).
std::vector<int> cell_of(const gx_gpu::Picture& px, uint32_t x0, uint32_t y0) {
  std::vector<int> out;
  for (uint32_t y = 0; y < uint32_t(kSide * kScale); ++y)
    for (uint32_t x = 0; x < uint32_t(kSide * kScale); ++x) out.push_back(px.at(x0 + x, y0 + y)[0]);
  return out;
}

TEST_F(MsgLetterGpu, ALetterDrawsBlockyThenTracedAtItsNextDraw) {
  const DoredoWindowSize ws = doredo_get_window_size();
  if (ws.fb_width != kWindowW || ws.fb_height != kWindowH)
    GTEST_SKIP() << "the window driver gave " << ws.fb_width << " x " << ws.fb_height;
  ASSERT_EQ(doredo::webgpu::frame_buffer().size.width, kWindowW);
  ASSERT_EQ(doredo::webgpu::frame_buffer().size.height, kWindowH);

  // The engine's start: its atlases, the copies at the window's scale, the glyph hook.
  kpltest::init_library();
  kpltest::reset_archives();
  KPL_RenderInitAllocData();
  KPL_ZListInitAllocData();
  KXtextureInit(16);
  ASSERT_EQ(KXmsgInit(2, 5), 0);
  ASSERT_EQ(pc_text_atlas_scale(), kScale);
  ASSERT_NE(VaskHook_GlyphCode, nullptr);
  const void* atlas = KXtextureLockImage(kx_ptr<KXtextureHandle>(_pMw->textures[0]), 0);
  KXtextureUnlockImage(kx_ptr<KXtextureHandle>(_pMw->textures[0]));
  int copySide = 0;
  ASSERT_NE(pc_sharp::registered_pixels(atlas, &copySide), nullptr);
  EXPECT_EQ(copySide, kScale * 512);

  MessageTask task{};
  task.scaleX = task.scaleY = 1.0f;
  task.color = 0xFFFFFFFFu;
  task.cellWidth = task.cellHeight = kSide;
  const uint64_t traced = pc_sharp::traced();

  // First draw: nothing traced yet, so every console pixel is a flat 3 x 3 block of its
  // coverage. A letter's trace is queued as it is drawn, and a tracing thread may finish it
  // before the draw looks for it; then the next variant is drawn, until one comes out
  // before its trace. Each variant makes one trace job, so the count of traces to wait for
  // is known.
  std::vector<uint8_t> letter;
  gx_gpu::Picture first;
  uint64_t untraced = 0;
  uint64_t jobs = 0;
  bool blocky_first = false;
  for (int variant = 0; variant < 8 && !blocky_first; ++variant) {
    letter = ring_letter(variant);
    untraced = pc_text_atlas_untraced();
    first = draw_letter(&task, letter, 100.0f, 100.0f);
    ASSERT_EQ(first.rgba.size(), size_t{kWindowW} * kWindowH * 4);
    ++jobs;
    blocky_first = pc_text_atlas_untraced() == untraced + 1;
  }
  ASSERT_TRUE(blocky_first) << "every variant was traced before its first draw";
  const std::vector<int> blocky = cell_of(first, 300, 300);
  for (int y = 0; y < kSide * kScale; ++y)
    for (int x = 0; x < kSide * kScale; ++x)
      ASSERT_NEAR(blocky[size_t(y * kSide * kScale + x)], level_of(letter, x / kScale, y / kScale) * 17, 2)
          << "screen pixel " << x << "," << y << " of the first draw";
  // Nothing of the letter spills out of its cell.
  for (const auto& [x, y] :
       {std::pair{299u, 310u}, std::pair{324u, 310u}, std::pair{310u, 299u}, std::pair{310u, 324u}})
    EXPECT_EQ(first.at(x, y)[0], 0) << x << "," << y;

  // A tracing thread finishes the letter; the next draw of it shows the trace.
  ASSERT_TRUE(pc_sharp::wait_traced(traced + jobs, 60000)) << "the letter was never traced";
  const gx_gpu::Picture second = draw_letter(&task, letter, 200.0f, 100.0f);
  ASSERT_EQ(second.rgba.size(), size_t{kWindowW} * kWindowH * 4);
  EXPECT_EQ(pc_text_atlas_untraced(), untraced + 1);
  const std::vector<uint8_t> want = pc_letters::trace(kSide, kSide, letter, kScale);
  ASSERT_EQ(want.size(), size_t(kSide * kScale * kSide * kScale));
  const std::vector<int> sharp = cell_of(second, 600, 300);
  int differ = 0;
  for (size_t i = 0; i < sharp.size(); ++i) {
    ASSERT_NEAR(sharp[i], want[i], 2) << "screen pixel " << i % 24 << "," << i / 24 << " of the second draw";
    if (std::abs(sharp[i] - blocky[i]) > 32) ++differ;
  }
  EXPECT_GT(differ, 8) << "the trace looks like the blocky picture";
}

}  // namespace
