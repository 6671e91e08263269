/*
 * Plays THP movies, freezes or slows the game's registered tasks under a "VTR", and draws a timing
 * meter; the three parts share no state. A movie is opened on a loader thread while KXmovieOpen
 * yields until s_movie.openDone is set; after that the frame calls draw it and close it when the
 * player finishes or fails. The VTR setters only record a mode and a state, and fn_801E0FB4
 * advances that state by one step for each call through vtr_update, whose answer switches the
 * scene layer. Meter bars run from one mark to the next, and fn_80101D8C draws the scale and
 * starts the next frame's timing.
 */
#include "kx/kx_movie.h"

#include "kpl/vi.h"
#include "kx/kx_gapp.h"
#include "kx/kx_game.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_msg.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kaisyn/kaisyn.h"
#include "thp/thp_player.h"
#include "pelorin/os.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/vi.h"
#include "vask/bridge/video.h"

namespace {

// ---- Movies --------------------------------------------------------------------------------

constexpr u32 kLoaderStackSize = 4096;
constexpr s32 kPlayerFinished = 3;
constexpr s32 kPlayerError = 5;

// Written by the loader thread while the opener waits, then read by the frame calls. openDone
// means the attempt is over, whether it worked or not; active means a movie is playing.
struct MovieState {
  u8 initialised;
  u8 active;
  s32 openDone;
  KxMovieStartArgs args;
  THPVideoInfo video;
  THPAudioInfo audio;
  const GXRenderModeObj* rmode;
  u32 x;
  u32 y;
  u8* buffer;
};

MovieState s_movie;
OSThread s_loaderThread;
// Stacks grow downwards, so OSCreateThread is given an address just below the end of this array,
// not its start.
alignas(32) u8 s_loaderStack[kLoaderStackSize];

const GXRenderModeObj* current_render_mode() { return reinterpret_cast<const GXRenderModeObj*>(lbl_80466BC0); }

// The player knows its memory by pointer, the heap by handle, so the handle is looked up again
// here. Clearing the pointer makes a second call do nothing.
void free_player_buffer() {
  if (s_movie.buffer == nullptr) return;
  const u16 handle = KXmemGetHandleByPtr(s_movie.buffer);
  if (handle != 0) {
    fn_800E24B0(handle);
    KXmemFree(handle);
  }
  s_movie.buffer = nullptr;
}

// Every failure in the loader ends here. The scratch area is made valid again before openDone lets
// the waiting caller go on.
void open_failed() {
  KXscratchSetValid();
  s_movie.openDone = 1;
}

void* movie_loader(void*) {
  // The player's decoder takes the locked cache for itself while the movie plays.
  KXscratchSetInvalid();
  if (!THPPlayerOpen(s_movie.args.path, s_movie.args.onMemory)) {
    KXlogWrite("ERROR(KXmovie): Fail to open the thp file = %s\n", s_movie.args.path);
    open_failed();
    return nullptr;
  }
  s_movie.video = THPVideoInfo{};
  s_movie.audio = THPAudioInfo{};
  THPPlayerGetVideoInfo(&s_movie.video);
  THPPlayerGetAudioInfo(&s_movie.audio);
  s_movie.rmode = current_render_mode();
  // Centres the picture: a 512 by 448 movie in a 640 by 480 frame gets x = (640 - 512) / 2 = 64
  // and y = (480 - 448) / 2 = 16.
  s_movie.x = (u32(s_movie.rmode->fbWidth) - s_movie.video.xSize) / 2;
  s_movie.y = (u32(s_movie.rmode->efbHeight) - s_movie.video.ySize) / 2;

  // At the heap's top, away from the blocks that come and go during play.
  const u16 handle = fn_800E2B00(THPPlayerCalcNeedMemory(), 32);
  s_movie.buffer = handle != 0 ? static_cast<u8*>(KXmemLock(handle)) : nullptr;
  if (s_movie.buffer == nullptr) {
    KXlogWrite("ERROR(KXmovie): Can't allocate the memory\n");
    open_failed();
    return nullptr;
  }
  THPPlayerSetBuffer(s_movie.buffer);

  const u32 tracks = s_movie.audio.sndNumTracks;
  // With several sound tracks the clock picks one: tick 100 with 3 tracks gives track 1. The test
  // also keeps a movie without sound from dividing by zero.
  const s32 track = tracks > 1 ? s32(OSGetTick() % tracks) : 0;
  if (!THPPlayerPrepare(0, 0, track)) {
    KXlogWrite("ERROR(KXmovie): Fail to prepare\n");
    free_player_buffer();
    open_failed();
    return nullptr;
  }

  // The movie's sound goes to aux A only, the left stream panned hard left, the right
  // one hard right.
  SND_STREAMID left = 0xFFFFFFFFu;
  SND_STREAMID right = 0xFFFFFFFFu;
  movieGetStreamIds(&left, &right);
  // An id still at 0xFFFFFFFF stands for no stream, so that side is left alone.
  if (left != 0xFFFFFFFFu) sndStreamMixParameterEx(left, 0, 0, 0, 127, 0);
  if (right != 0xFFFFFFFFu) sndStreamMixParameterEx(right, 0, 127, 0, 127, 0);

  THPPlayerPlay();
  // Set before openDone, so that a caller released by openDone already finds the movie active.
  s_movie.active = 1;
  s_movie.openDone = 1;
  return nullptr;
}

// The player is stopped and closed before its buffer goes back to the heap, because it works in
// that memory. The scratch area is handed back after the player has let go of it.
void end_movie() {
  THPPlayerStop();
  THPPlayerClose();
  free_player_buffer();
  s_movie.active = 0;
  KXscratchSetValid();
}

// ---- VTR --------------------------------------------------------------------------------

constexpr u32 kVtrPanelTexture = 0x0B521200u;
constexpr u32 kVtrThreadGroup = 0xE38F910Bu;
constexpr u32 kVtrMaxTasks = 3;  // one slot of the list stays unused

// The normal round is kRunning, kHoldNext, kHeld, kReleaseNext and back. Tasks are blocked on the
// step out of kHoldNext and unblocked on the step out of kReleaseNext.
enum VtrState : s32 { kRunning = 0, kHoldNext = 1, kHeld = 2, kReleaseNext = 3 };

struct VtrState_ {
  u8 active;
  s32 mode;
  s32 state;
  s32 slowCount;
  u8 disp;
  u8 dispBar;
  void* texture;
  u8 noScene;
};

VtrState_ s_vtr;

void vtr_block_tasks() {
  for (u32 id : _vtrKXgappHdlList) {
    if (id != 0) KXgappBlock(id);
  }
}

void vtr_unblock_tasks() {
  for (u32 id : _vtrKXgappHdlList) {
    if (id != 0) KXgappUnblock(id);
  }
}

// Slow motion lets one frame in five through.
void vtr_count_slow() {
  if (++s_vtr.slowCount > 4) {
    s_vtr.state = kReleaseNext;
    s_vtr.slowCount = 0;
  }
}

// While held, the VTR's own threads (the debug tools) still get their turn.
void vtr_run_held_threads() {
  if (s_vtr.mode == VTR_MODE_SLOW) {
    vtr_count_slow();
    // The count may just have asked for release; the group is then not run in this step.
    if (s_vtr.state != kHeld) return;
  }
  KXthreadExecuteGroup(kVtrThreadGroup);
}

// Returns whether the scene layer is enabled this frame.
u8 vtr_update() {
  if (!s_vtr.active) return 1;
  switch (s_vtr.state) {
    case kRunning:
      if (s_vtr.mode == VTR_MODE_STEP) {
        s_vtr.state = kHoldNext;
      } else if (s_vtr.mode == VTR_MODE_SLOW) {
        s_vtr.state = kHoldNext;
        vtr_count_slow();
      }
      return 1;
    case kHoldNext:
      // Must come before vtr_run_held_threads, which in slow mode runs the group only if the state
      // is kHeld and may itself move it on to kReleaseNext.
      s_vtr.state = kHeld;
      vtr_block_tasks();
      vtr_run_held_threads();
      return 1;
    case kHeld: vtr_run_held_threads(); return 0;
    case kReleaseNext:
      // In run mode this state stays. Step and slow replace it at once with kHoldNext, so the
      // tasks are blocked again on the next call; step then stays held until another mode call.
      s_vtr.state = kRunning;
      vtr_unblock_tasks();
      if (s_vtr.mode == VTR_MODE_STEP) {
        s_vtr.state = kHoldNext;
      } else if (s_vtr.mode == VTR_MODE_SLOW) {
        s_vtr.state = kHoldNext;
        vtr_count_slow();
      }
      return 0;
    default: return 0;
  }
}

const char* vtr_mode_word() {
  switch (s_vtr.mode) {
    case VTR_MODE_HOLD: return "Pause";
    case VTR_MODE_RUN: return "Play";
    // A step counts as moving only until the hold takes effect; after that the panel says "Pause".
    case VTR_MODE_STEP: return (s_vtr.state == kRunning || s_vtr.state == kHoldNext) ? "SStep" : "Pause";
    case VTR_MODE_SLOW: return "Slow";
    default: return "???";
  }
}

void strip_vertex(f32 x, f32 y, u8 r, u8 g, u8 b) {
  gfxVtxPos(x, y, 0.0f);
  gfxVtxColor4u8(0, r, g, b, 255);
}

void textured_vertex(f32 x, f32 y, f32 s, f32 t) {
  gfxVtxPos(x, y, 0.0f);
  gfxVtxColor4u8(0, 255, 255, 255, 255);
  gfxVtxTexCoord(0, s, t);
}

// ---- Performance meter -----------------------------------------------------------------------

constexpr f32 kTicksPerDivision = 685000.0f;
constexpr f32 kGpuCyclesPerDivision = 2740000.0f;

struct MeterState {
  u32 on;
  u8 divisions = 4;
  OSTick frameStart;
  OSTick previousMark;
  u32 gpuTime;
  GXDrawSyncCallback previousSync;
};

MeterState s_meter;

// Turns a time into a screen position across 640 units. With 4 divisions, 685000 ticks after
// frameStart lie at 160 and 2740000 at 640. The unsigned difference stays right when the tick
// counter wraps.
f32 meter_x(OSTick t) { return f32(u32(t - s_meter.frameStart)) / f32(s_meter.divisions) / kTicksPerDivision * 640.0f; }

void meter_2d_setup() {
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(2, 1, 0);
  gfxSetZMode(1, 1, 1);
  gfxSetCullMode(0);
}

// Two vertices are enough, as primitive 7 is given opposite corners.
void meter_rect(f32 x0, f32 y0, f32 x1, f32 y1, u8 r, u8 g, u8 b) {
  gfxSetPrimitive(7);
  gfxBegin(2);
  strip_vertex(x0, y0, r, g, b);
  strip_vertex(x1, y1, r, g, b);
  gfxEnd();
}

}  // namespace

extern "C" {

// ---- Movies --------------------------------------------------------------------------------

void KXmovieInit(void) {
  THPPlayerInit();
  s_movie.initialised = 1;
}

// Blocks the caller, yielding to other threads, until the loader has finished or failed. Nothing
// is returned: success shows in KXmovieIsActive. The path is kept as a pointer, which the loader
// reads during the wait.
void KXmovieOpen(const char* path, u8 onMemory) {
  if (VaskHook_SkipMovies != 0) {
    OSReport("[movie] skipped %s (VaskHook_SkipMovies)\n", path);
    return;
  }
  // Cleared before the thread starts; a 1 left from an earlier open would end the wait at once.
  s_movie.openDone = 0;
  s_movie.args.path = path;
  s_movie.args.onMemory = onMemory;
  // A refused thread would never report back; waiting for it would hang the caller.
  if (!OSCreateThread(&s_loaderThread, movie_loader, nullptr, s_loaderStack + kLoaderStackSize - 4, kLoaderStackSize,
                      16, 1)) {
    KXlogWrite("ERROR(KXmovie): Fail to open the thp file = %s\n", path);
    return;
  }
  // OSCreateThread leaves a new thread suspended, so without this the wait below would not end.
  OSResumeThread(&s_loaderThread);
  while (!s_movie.openDone) _threadSwitch();
}

// Belongs after the frame is drawn. A movie that ends by itself or hits an error is closed here,
// with no need for KXmovieClose.
void fn_801E16F0(void) {
  if (!s_movie.initialised || !s_movie.active) return;
  THPPlayerDrawDone();
  const s32 state = THPPlayerGetState();
  if (state == kPlayerFinished || state == kPlayerError) end_movie();
}

void fn_801E17A8(void) {
  if (!s_movie.initialised || !s_movie.active) return;
  THPPlayerDrawCurrentFrame(s_movie.rmode, s_movie.x, s_movie.y, s_movie.video.xSize, s_movie.video.ySize);
}

void KXmovieClose(void) {
  if (s_movie.active) end_movie();
}

u8 KXmovieIsActive(void) { return (s_movie.initialised && s_movie.active) ? 1 : 0; }

s32 KXmovieGetFrame(void) { return THPPlayerGetFrame(); }

// ---- VTR --------------------------------------------------------------------------------

u32 _vtrKXgappHdlList[4];
u32 _vtrKXgappCount;

// The state field is not set here: it has no effect while the VTR is inactive, and vtrActivate
// sets it.
void vtrInit(void) {
  s_vtr.active = 0;
  s_vtr.mode = 0;
  s_vtr.texture = nullptr;
  s_vtr.disp = 1;
  s_vtr.noScene = 0;
  _vtrKXgappCount = 0;
  for (u32& id : _vtrKXgappHdlList) id = 0;
  KXgappCreate(KXGAPP_FRAME, 253, reinterpret_cast<void*>(uintptr_t(10)), _vtrTexDispFunc);
}

void vtrActivate(void) {
  s_vtr.active = 1;
  s_vtr.mode = VTR_MODE_RUN;
  s_vtr.state = kReleaseNext;
}

void vtrDeactivate(void) {
  s_vtr.active = 0;
  s_vtr.mode = 0;
  // Done here directly, because vtr_update returns early once the VTR is inactive and would leave
  // held tasks blocked.
  vtr_unblock_tasks();
}

u8 vtrIsActive(void) { return s_vtr.active; }
s32 vtrGetMode(void) { return s_vtr.mode; }

void vtrSetMode1(void) {
  s_vtr.mode = VTR_MODE_HOLD;
  // A VTR already held stays as it is; going back to kHoldNext would block its tasks a second
  // time.
  if (s_vtr.state != kHeld) s_vtr.state = kHoldNext;
}

void vtrSetMode2(void) {
  s_vtr.mode = VTR_MODE_RUN;
  s_vtr.state = kReleaseNext;
}

void vtrSetMode3(void) {
  s_vtr.mode = VTR_MODE_STEP;
  s_vtr.state = kReleaseNext;
}

void vtrSetMode4(void) {
  s_vtr.mode = VTR_MODE_SLOW;
  s_vtr.state = kReleaseNext;
  s_vtr.slowCount = 0;
}

u8 vtrGetDisp(void) { return s_vtr.disp; }

void vtrSetDisp(u8 show, u8 bar) {
  s_vtr.disp = show;
  s_vtr.dispBar = bar;
}

void KXvtrLoadTexture(void) { s_vtr.texture = KXresFindById(kVtrPanelTexture); }

s32 KXvtrRegisterKXgapp(u32 taskId) {
  if (_vtrKXgappCount >= kVtrMaxTasks) return 0;
  for (u32& id : _vtrKXgappHdlList) {
    if (id == 0) {
      id = taskId;
      ++_vtrKXgappCount;
      return 1;
    }
  }
  return 0;
}

void fn_801E0FB4(s32 flags, u32 setupCamera, u32 resetQueue) {
  // Called even when noScene hides the layer, since this call is what moves the VTR from state to
  // state.
  const u8 scene = vtr_update();
  KXgfxRenderLayer(nullptr, s_vtr.noScene ? 0 : scene);
  KXgfxDrawScene(u32(flags), u8(setupCamera), u8(resetQueue));
  KXgfxRenderEnd();
}

// Draws nothing until KXvtrLoadTexture has found the panel. The red bar goes first and the panel
// over it, leaving a border of 6 units at the sides and 4 above and below.
void _vtrTexDispFunc(u32, void*) {
  if (!s_vtr.active || !s_vtr.disp || s_vtr.texture == nullptr) return;
  gfxSetFlags(1);
  gfxClearFlags(4);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(0, 1, 1);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetCullMode(0);
  fn_800D9ED8(1);
  gfxSetPrimitive(4);
  if (s_vtr.dispBar) {
    gfxBegin(4);
    strip_vertex(6.0f, 24.0f, 255, 0, 0);
    strip_vertex(634.0f, 24.0f, 255, 0, 0);
    strip_vertex(6.0f, 68.0f, 255, 0, 0);
    strip_vertex(634.0f, 68.0f, 255, 0, 0);
    gfxEnd();
  }
  gfxLoadTexture(0, s_vtr.texture);
  gfxBegin(4);
  textured_vertex(12.0f, 28.0f, 0.0f, 0.0f);
  textured_vertex(628.0f, 28.0f, 1.0f, 0.0f);
  textured_vertex(12.0f, 64.0f, 0.0f, 1.0f);
  textured_vertex(628.0f, 64.0f, 1.0f, 1.0f);
  gfxEnd();
  KXgamePrintText(560, 44, 0xFFFFFFFFu, vtr_mode_word());
  fn_800D9ED8(0);
}

// ---- Performance meter -----------------------------------------------------------------------

void fn_80101FB8(u8 divisions) {
  // Zero becomes 1 because the meter divides by this value.
  s_meter.divisions = divisions != 0 ? divisions : 1;
  const GXDrawSyncCallback previous = GXSetDrawSyncCallback(fn_80101B34);
  // Installed a second time, the meter must not chain to itself: the callback would
  // call itself for ever.
  if (previous != fn_80101B34) s_meter.previousSync = previous;
  GXSetGPMetric(34, 22);
}

void fn_80101B88(u32 on) { s_meter.on = on; }

// Token 3 is the one fn_80101D5C sends, so the metric is read when the GPU gets that far. All
// tokens, 3 included, are passed on to the callback installed before.
void fn_80101B34(u16 token) {
  if (token == 3) s_meter.gpuTime = GXReadGP0Metric();
  if (s_meter.previousSync != nullptr) s_meter.previousSync(token);
}

// Closes the stretch since the last mark with a bar in the given colour, packed as 0xRRGGBB:
// 0xFF8000 gives 255, 128, 0. Moving the mark to now makes the next bar start where this one ends.
void fn_80101B90(u32 colour) {
  if (!s_meter.on) return;
  const OSTick now = OSGetTick();
  fn_800D9ED8(1);
  meter_2d_setup();
  meter_rect(meter_x(s_meter.previousMark), 450.0f, meter_x(now), 452.0f, u8(colour >> 16), u8(colour >> 8),
             u8(colour));
  s_meter.previousMark = now;
}

void fn_80101D8C(void) {
  if (!s_meter.on) return;
  meter_2d_setup();
  const f32 gpuWidth = f32(s_meter.gpuTime) / kGpuCyclesPerDivision / f32(s_meter.divisions) * 640.0f;
  meter_rect(0.0f, 454.0f, gpuWidth, 456.0f, 0, 255, 0);
  gfxSetPrimitive(1);
  // The count must match the loop below: 4 divisions need 5 lines, so 10 vertices, at x = 0, 160,
  // 320, 480 and 640.
  gfxBegin(u16(2 * (s_meter.divisions + 1)));
  for (u32 k = 0; k <= s_meter.divisions; ++k) {
    const f32 x = f32(k) * 640.0f / f32(s_meter.divisions);
    strip_vertex(x, 448.0f, 255, 255, 255);
    strip_vertex(x, 458.0f, 255, 255, 255);
  }
  gfxEnd();
  // Both times restart together, so the next frame's first bar begins at x = 0. Bars for the old
  // frame must be drawn before this.
  s_meter.frameStart = s_meter.previousMark = OSGetTick();
  GXClearGPMetric();
}

void fn_80101D5C(void) {
  if (s_meter.on) GXSetDrawSync(3);
}

}  // extern "C"
