/*
 * Records what the movie, VTR and meter code asks of the console player and the drawing layer. A
 * recorded call becomes one line of text at the end of g_fake_movie.calls or g_fake_gfx.calls, and
 * tests compare those strings. Results come from the fields of the two globals, so a test picks
 * success, failure, state or stream ids before it runs the engine code. Nothing here empties the
 * lists, so a test clears them before the part it checks.
 */
#include "kx_movie_fakes.h"

#include <stdarg.h>
#include <stdio.h>

#include "kx/kx_gfx.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"

FakeMoviePlayer g_fake_movie;
FakeGfx g_fake_gfx;

namespace {

void movie_call(const std::string& call) { g_fake_movie.calls.push_back(call); }

// %g drops trailing zeros, so 640.0f is recorded as "640" and 0.5f as "0.5"; expected strings rely
// on that form. It keeps six significant digits, so finer values are rounded.
std::string num(f32 v) {
  char text[32];
  snprintf(text, sizeof text, "%g", double(v));
  return text;
}

void gfx(const std::string& call) { g_fake_gfx.calls.push_back(call); }

}  // namespace

extern "C" {

// ---- Movie player ---------------------------------------------------------------------------

BOOL THPPlayerInit(void) {
  movie_call("init");
  return TRUE;
}
// The line is written before the result is chosen, so a refused open still shows up in the list.
// fileName is appended to a std::string and must not be null.
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory) {
  movie_call(std::string("open ") + fileName + " " + std::to_string(onMemory));
  return g_fake_movie.openOk ? TRUE : FALSE;
}
BOOL THPPlayerClose(void) {
  movie_call("close");
  return TRUE;
}
void THPPlayerStop(void) { movie_call("stop"); }
BOOL THPPlayerPlay(void) {
  movie_call("play");
  return TRUE;
}
// The track is also kept as a number, even when the prepare fails, so a test can check its range
// when the exact choice is not fixed.
BOOL THPPlayerPrepare(s32 frame, u8 flag, s32 audioTrack) {
  movie_call("prepare " + std::to_string(frame) + " " + std::to_string(flag) + " " + std::to_string(audioTrack));
  g_fake_movie.preparedTrack = audioTrack;
  return g_fake_movie.prepareOk ? TRUE : FALSE;
}
// Keeps the pointer only: the fake neither writes to the buffer nor frees it, so it stays the
// caller's.
BOOL THPPlayerSetBuffer(u8* buffer) {
  g_fake_movie.buffer = buffer;
  movie_call("setbuffer");
  return TRUE;
}
// A test makes the caller's allocation fail by asking for too much here. Queries like this one
// leave no line, so expected lists hold actions only.
u32 THPPlayerCalcNeedMemory(void) { return g_fake_movie.needMemory; }
BOOL THPPlayerGetVideoInfo(THPVideoInfo* info) {
  *info = g_fake_movie.video;
  return TRUE;
}
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info) {
  *info = g_fake_movie.audio;
  return TRUE;
}
s32 THPPlayerGetState(void) { return g_fake_movie.state; }
// Fixed: it does not advance with play or draw calls.
s32 THPPlayerGetFrame(void) { return 42; }
void THPPlayerDrawDone(void) { movie_call("drawdone"); }
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj*, u32 x, u32 y, u32 polygonW, u32 polygonH) {
  movie_call("draw " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(polygonW) + " " +
             std::to_string(polygonH));
  return 0;
}
void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right) {
  *left = g_fake_movie.left;
  *right = g_fake_movie.right;
}

// ---- Frame and immediate-mode drawing --------------------------------------------------------

void KXgfxRenderLayer(void* target, u8 updates) {
  // The target is reduced to null or not null, since an address would differ between runs.
  // KxVtr::frame() reads this line to tell whether the layer was on.
  gfx(std::string("renderlayer ") + (target == nullptr ? "screen " : "texture ") + std::to_string(updates));
}
void KXgfxDrawScene(u32 flags, u8 setupCamera, u8 resetQueue) {
  // The flags are logged as signed, so 0xFFFFFFFF would read "-1".
  gfx("drawscene " + std::to_string(s32(flags)) + " " + std::to_string(setupCamera) + " " + std::to_string(resetQueue));
}
void KXgfxRenderEnd(void) { gfx("renderend"); }
// The menu backdrop's capture: never started here.
u8 KXgfxBeginBackFBCapture(KXtextureHandle*, KXbackFBCallback, void*) {
  // The callback is dropped, so it is never called back from here.
  gfx("capture");
  return 0;
}
// The movie capture the debug menu arms: its running flag only.
static u8 g_movie_capture = 0;
// These leave no line in the drawing list. The flag is separate from g_fake_gfx, so resetting that
// object does not clear it.
void KXgfxCaptureMovieStart(u32) { g_movie_capture = 1; }
void KXgfxCaptureMovieStop(void) { g_movie_capture = 0; }
u8 fn_80175FFC(void) { return g_movie_capture; }
void gfxSetFlags(u32 bits) { gfx("setflags " + std::to_string(bits)); }
void gfxClearFlags(u32 bits) { gfx("clearflags " + std::to_string(bits)); }
void gfxSetOrtho(f32 l, f32 t, f32 r, f32 b) { gfx("ortho " + num(l) + " " + num(t) + " " + num(r) + " " + num(b)); }
void gfxSetBlendMode(u8 type, u8 src, u8 dst) {
  gfx("blend " + std::to_string(type) + " " + std::to_string(src) + " " + std::to_string(dst));
}
void gfxSetUpdates(u8 c, u8 a, u8 z) {
  gfx("updates " + std::to_string(c) + " " + std::to_string(a) + " " + std::to_string(z));
}
void gfxSetZMode(u8 test, u8 fn, u8 loc) {
  gfx("zmode " + std::to_string(test) + " " + std::to_string(fn) + " " + std::to_string(loc));
}
void gfxSetCullMode(u8 mode) { gfx("cull " + std::to_string(mode)); }
void gfxSetCoPlanar(u8 on) { gfx("coplanar " + std::to_string(on)); }
void fn_800D9ED8(u8 layer) { gfx("layer " + std::to_string(layer)); }
void gfxSetPrimitive(u8 kind) { gfx("prim " + std::to_string(kind)); }
void gfxLoadTexture(u32 slot, void*) { gfx("texture " + std::to_string(slot)); }
void gfxBegin(u16 count) { gfx("begin " + std::to_string(count)); }
// Depth is left out of the line. Whole coordinates read the same here as from gfxVtxPos2s16, so
// tests need not know which call drew a vertex.
void gfxVtxPos(f32 x, f32 y, f32) { gfx("pos " + num(x) + " " + num(y)); }
void gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a) {
  gfx("colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(a));
}
void gfxVtxTexCoord(u8, f32 s, f32 t) { gfx("st " + num(s) + " " + num(t)); }
void gfxEnd(void) { gfx("end"); }
// The collision's debug view captures its fixed objects once and draws the capture.
u8 KXgfxDLBegin(KXVtxDesc*, u32 size) {
  gfx("dlbegin " + std::to_string(size));
  // The refusal comes after the line is recorded, so a test can see the attempt and then the
  // caller's path without a capture.
  return g_fake_gfx.noDisplayList ? 0 : 1;
}
KXgfxDLCapture* KXgfxDLEnd(void) {
  gfx("dlend");
  // Static so that the address outlives the call. All captures share it: a handle can be compared
  // with null, but two captures cannot be told apart.
  static u32 capture;
  return reinterpret_cast<KXgfxDLCapture*>(&capture);
}
void KXgfxDLDraw(KXgfxDLCapture*) { gfx("dldraw"); }
void fn_800D30AC(void) { gfx("flush"); }
// What the message engine (linked in through the start-up) draws with: recorded or
// nothing; its atlas texture is the room fakes' (floor_read_fakes.cpp), never locked here.
void gfxVtxPos2s16(s16 x, s16 y) { gfx("pos " + std::to_string(x) + " " + std::to_string(y)); }
void spriteSetEnv(void) { gfx("spriteenv"); }
void gfxSetTevStage(u8, u8, u8, u8, u8) {}
void fn_800DBEB4(u8, GXColor) {}
void fn_800DBF78(u8, u32) {}
void fn_800DC0D4(u8, u8, u8, u8, u8) {}
void fn_800DBFD4(u8, u8, u8, u8, u8) {}
void fn_800DC14C(u8, u8, u8, u8, u8, u8) {}
void fn_800DC04C(u8, u8, u8, u8, u8, u8) {}
void fn_800DC1D4(u8) {}
// What the lens flare (linked in through the start-up) projects with: no camera.
s32 gfxWorldToScreen(const KXvec*, KXvec*) { return 0; }
// What the menu core (linked in through the start-up) draws with: nothing.
void gfxVtxPos2f32(f32 x, f32 y) { gfx("pos " + num(x) + " " + num(y)); }
void gfxSetVtxDesc(KXVtxDesc*) {}
void gfxSetLineWidth(f32) {}
void gfxSetAlphaCompare(u8, u8, u8, u8, u8, u8) {}
// Null can be handed on to the functions here that take a descriptor, because none of them reads
// it.
KXVtxDesc* gfxVtxDescAlloc(void) { return nullptr; }
void gfxVtxDescClear(KXVtxDesc*) {}
void gfxVtxDescSetAttr(KXVtxDesc*, u32, u32, u32, u32, u8, void*, u8) {}
void fn_800D9E4C(u8) {}
void fn_800FE6D0(s16, s16) {}
void fn_800FE6AC(s16* x, s16* y) {
  // Either output may be null. The result is 0 whatever fn_800FE6D0 was given, since that one
  // stores nothing.
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
}
void fn_800FE35C(void) {}
void* KXtextureLockImage(KXtextureHandle*, u8) { return nullptr; }
void KXtextureUnlockImage(KXtextureHandle*) {}

}  // extern "C"

void fake_print_text(s32 x, s32 y, u32, const char* text) {
  char line[128];
  // Cuts the text at 127 characters. The "%s" keeps percent signs in the text from being read as
  // formats.
  snprintf(line, sizeof line, "%s", text);
  gfx("print " + std::to_string(x) + " " + std::to_string(y) + " " + line);
}
