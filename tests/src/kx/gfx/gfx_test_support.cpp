/*
 * Stands in for GX, the scene graph's video layer and the clock, so the graphics layer can run
 * while its requests are written down. GX calls go to one list with their arguments as numbers,
 * the others to a second list as text lines; each keeps its own order, but nothing ties the two
 * together. The lists and counters are globals, which Layer::SetUp empties once the layer has
 * started, and tests read them through the accessors.
 */
#include "gfx_test_support.h"

#include <stdarg.h>
#include <string.h>

#include <initializer_list>

#include "kx/kx_gfx_tables.h"
#include "kx/kx_movie.h"
#include "kpl/dobj.h"
#include "kpl/state.h"
#include "kpl/video.h"
#include "pelorin/gx.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/vi.h"

namespace {

std::vector<GxCall> g_calls;
std::vector<std::string> g_kpl;
u32 g_waits = 0;

bool g_drawDoneArrives = true;
u32 g_tick = 0;

// With g_drawDoneArrives set, recording GXSetDrawDone calls fn_800D3F50 before returning, so the
// answer is already in when the layer goes on. Clearing the flag leaves the draw-done unanswered.
void gx_record(const char* name, std::initializer_list<double> args) {
  g_calls.push_back({name, args});
  if (g_drawDoneArrives && strcmp(name, "GXSetDrawDone") == 0) fn_800D3F50(0);
}
// A double holds whole numbers exactly up to 2^53, so ordinary user-space addresses still compare
// equal after the conversion.
double ptr(const void* p) { return double(reinterpret_cast<uintptr_t>(p)); }
void kpl(const std::string& line) { g_kpl.push_back(line); }

}  // namespace

extern "C" {

#include "gx_recorder_calls.inc"

void __wrap_VIWaitForRetrace(void);
// Each wait counts as one retrace and calls fn_800D3F5C on the caller's own thread before it
// returns.
void __wrap_VIWaitForRetrace(void) {
  g_waits += 1;
  fn_800D3F5C(0);
}

// The time base moves a second (40.5 million ticks) at each reading.
OSTick __wrap_OSGetTick(void);
// SetUp does not reset the count, so only differences between readings mean anything. It is
// unsigned 32-bit and wraps at the 107th reading.
OSTick __wrap_OSGetTick(void) {
  g_tick += 40500000u;
  return g_tick;
}
void __wrap_OSYieldThread(void);
void __wrap_OSYieldThread(void) {}

// GX's answer is the test's; the layer's requests are recorded like its GX calls.

// ---- The scene graph's video layer
BOOL __wrap_KPL_SetInitParameter(u32 parameter, ...);
// Logs only whether the value is nonzero, so a line reads the same whatever address was passed.
BOOL __wrap_KPL_SetInitParameter(u32 parameter, ...) {
  va_list ap;
  va_start(ap, parameter);
  const uintptr_t value = va_arg(ap, uintptr_t);
  va_end(ap);
  kpl("param " + std::to_string(parameter) + (value != 0 ? " set" : " none"));
  return TRUE;
}
void __wrap_KPL_InitComponent(void) { kpl("init"); }
void __wrap_KPL_VISetBlack(u8 black) { kpl("black " + std::to_string(black)); }
void __wrap_KPL_VISetConfigure(const GXRenderModeObj* mode) {
  kpl("configure " + std::to_string(mode->fbWidth) + "x" + std::to_string(mode->efbHeight) + " tv " +
      std::to_string(mode->viTVmode));
}
// The callback is neither kept nor run, and null is returned as the previous one.
VIRetraceCallback __wrap_KPL_VISetUserPostRetraceCallback(VIRetraceCallback) {
  kpl("retrace callback");
  return nullptr;
}
KPL_VIDrawDoneCallback __wrap_KPL_VISetUserGXDrawDoneCallback(KPL_VIDrawDoneCallback) {
  kpl("drawdone callback");
  return nullptr;
}
void __wrap_fn_80196C3C(KPL_CObjViewportFunc) { kpl("viewport loader"); }
void __wrap_fn_8019C690(s32 mode, s32) { kpl("pixel format " + std::to_string(mode)); }
void __wrap_fn_8019C6FC(void) { kpl("end render"); }
void __wrap_fn_801BF8A0(s32 pass) { kpl("hand out " + std::to_string(pass)); }
void __wrap_KPL_VIFinishDrawXFB(void) { kpl("finish xfb"); }
s32 __wrap_KPL_VIGetXFBLastDrawDone(void) { return 0; }
void* __wrap_KPL_VIXFBImage(s32) { return nullptr; }
void __wrap_KPL_StartRender(s32 pass) { kpl("start render " + std::to_string(pass)); }
void __wrap_KPL_SetEraseColor(u8 r, u8 g, u8 b, u8 a) {
  kpl("erase colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
      std::to_string(a));
}
void __wrap_KPL_EraseRect(f32, f32, f32, f32, f32, s32, s32, s32) { kpl("erase"); }
void __wrap_KPL_FogSet(KPL_Fog* fog) { kpl(fog != nullptr ? "fog set" : "fog none"); }
// Any camera is accepted with 1 and null gets 0, but both leave the same line.
BOOL __wrap_KPL_CObjSetCurrent(KPL_CObj* camera) {
  kpl("camera current");
  return camera != nullptr ? 1 : 0;
}
void __wrap_KPL_CObjEndCurrent(void) { kpl("camera end"); }

// ---- The movie player's frame calls
void fn_801E17A8(void) { kpl("movie frame"); }
void fn_801E16F0(void) { kpl("movie done"); }

}  // extern "C"

namespace gfxtest {

std::vector<GxCall>& gx_calls() { return g_calls; }
std::vector<std::string>& kpl_calls() { return g_kpl; }
u32& retrace_waits() { return g_waits; }
// Returned by reference so that a test can switch the draw-done off; SetUp switches it on again.
bool& draw_done_arrives() { return g_drawDoneArrives; }

// Returns copies in recorded order, which stay valid when the list is cleared or grows.
std::vector<GxCall> calls_named(const std::string& name) {
  std::vector<GxCall> out;
  for (const GxCall& c : g_calls)
    if (c.name == name) out.push_back(c);
  return out;
}

// The order matters: the heap and tables come before KXgfxInit, and the state pointer is nulled so
// that the assertion proves this call set it. Clearing the lists afterwards drops what start-up
// recorded, leaving a test only its own calls.
void Layer::SetUp() {
  EngineHeap::SetUp();
  install_tables();
  kxgfxState = nullptr;
  KXgfxInit(450000, 16, 8, 32, 1, 480);
  ASSERT_NE(kxgfxState, nullptr);
  g_calls.clear();
  g_kpl.clear();
  g_waits = 0;
  g_drawDoneArrives = true;
  // The vertices are recorded at their writers' symbols, which a write stored in place
  // would pass by.
  doredo::gx::fifo::set_writes_in_place_for_tests(false);
}

void Layer::TearDown() {
  doredo::gx::fifo::set_writes_in_place_for_tests(true);
  EngineHeap::TearDown();
}

// Plays the recorded drawing for one layer and group mask with recordMode at 2, then restores the
// mode. The mask ends as all ones whatever it was before, and layerDraw keeps the layer passed in.
void Layer::replay(u8 layer, u32 group) {
  KXgfxState* st = kxgfxState;
  const s32 mode = st->recordMode;
  st->recordMode = 2;
  st->layerDraw = layer;
  st->drawMask = group;
  gfxPlayAll();
  st->recordMode = mode;
  st->drawMask = 0xFFFFFFFFu;
}

}  // namespace gfxtest
