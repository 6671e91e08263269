// Frame smoothing presentation: pictures between two game steps when the display refreshes
// faster than the game steps. The main thread stamps each step and configures the mode;
// the render worker decides, per step, how the step fits the timeline and, between steps,
// makes the blended pictures and counts what happened.
#pragma once

#include <cstdint>
#include <functional>

enum {
  DOREDO_SMOOTH_OFF = 0,
  DOREDO_SMOOTH_LIVE = 1,
  DOREDO_SMOOTH_FORCED = 2,
};

enum : uint32_t {
  DOREDO_SMOOTH_STEP_NO_COPY = 1,
  DOREDO_SMOOTH_STEP_MOVIE = 2,
  DOREDO_SMOOTH_STEP_PAUSE = 4,
  DOREDO_SMOOTH_STEP_RESET = 8,
};

enum {
  DOREDO_SMOOTH_CUT_NONE = 0,
  DOREDO_SMOOTH_CUT_UNCHANGED = 1,
  DOREDO_SMOOTH_CUT_RESET = 2,
  DOREDO_SMOOTH_CUT_UNMATCHED = 3,
  DOREDO_SMOOTH_CUT_NOT_RIGID = 4,
  DOREDO_SMOOTH_CUT_NO_TARGET = 5,
  DOREDO_SMOOTH_CUT_ROTATION = 6,
  DOREDO_SMOOTH_CUT_EYE = 7,
  DOREDO_SMOOTH_CUT_TARGET = 8,
  DOREDO_SMOOTH_CUT_FOV = 9,
  DOREDO_SMOOTH_CUT_COUNT = 10,
};

enum {
  DOREDO_SMOOTH_HELD_KEPT_EFB = 0,
  DOREDO_SMOOTH_HELD_NO_COPY = 1,
  DOREDO_SMOOTH_HELD_MOVIE = 2,
  DOREDO_SMOOTH_HELD_PAUSE = 3,
  DOREDO_SMOOTH_HELD_UI = 4,
  DOREDO_SMOOTH_HELD_RESIZED = 5,
  DOREDO_SMOOTH_HELD_STALE = 6,
  DOREDO_SMOOTH_HELD_NONE = 7,
  DOREDO_SMOOTH_HELD_COUNT = 8,
};

struct DoredoSmoothCut {
  uint64_t sequence;
  int32_t reason;
  uint32_t retrace;
  float degrees, eyeJump, targetJump, distance, fovRatio;
};

struct DoredoSmoothStats {
  uint64_t steps, stepPictures, stepsNotShown, inBetweens;
  uint64_t held[DOREDO_SMOOTH_HELD_COUNT];
  uint64_t notPresented, slips, replayNs, replays, replayDraws, presentNs, presents, worstGapNs, blended, repeats;
  uint64_t restores, cameras;
  uint64_t cuts[DOREDO_SMOOTH_CUT_COUNT];
  uint64_t reaimedBlocks, looseBlocks, overflowBlocks, blendBytes, modelTagged, modelUntagged, modelMatched, modelMoved,
      modelSnapped, modelHeld, modelsSnapped, modelBorrowed, captureCopies, texFollows, modelBlockWrites,
      looseSameFrustum, looseTagged, particleTagged, particleBlended, particleNew, particleReused, particleJumped,
      particleHeld, scrollBlended, scrollWrapped, scrollSnapped, scrollUnsteady, lockedBlocks, p2Tagged, p2Blended,
      p2New, p2Swapped, p2Written, p2VtxDraws, p2VtxSnapped, p2MtxBlocks, p2VtxWritten, p2NoSpan, twoStepBlocks,
      twoStepModels, colorBlended, colorHeld, cornerParticles;
  uint64_t ibBlended, ibModels, lateStarts, lateByItem, worstLateNs, worstPictureNs, worstAcquireNs, worstPresentNs,
      worstSubmitNs, delaySumNs, delayMaxNs, delayRetSumNs, delayCount, lateArrivals;
  int64_t leadNs;
  uint64_t fracZero, fracMid, fracOne, reanchors, retimes;
  int64_t itemMaxNs[5];
  int64_t itemTotalNs[5];
  uint64_t itemCount[5];
};

extern "C" {
void doredo_smooth_configure(int mode, uint32_t pictureHz, uint32_t inBetweens);
void doredo_smooth_set_outpaced(bool outpaced);
void doredo_smooth_hold(bool held);
void doredo_smooth_step(uint32_t retrace, uint32_t flags, uint64_t anchorNs);
void doredo_smooth_field_ns(uint64_t fieldNs, uint64_t nextStepDueNs);
void doredo_smooth_last_cut(DoredoSmoothCut* out);
void doredo_smooth_wait(void);
bool doredo_smooth_in_between_now(void);
void doredo_smooth_test_wipe(int mode);
void doredo_smooth_get_stats(DoredoSmoothStats* out);
const char* doredo_smooth_present_mode(void);
}

namespace doredo::smooth {

// What the frame core says of its kept step.
enum class KeptState { Replayable, EfbKept, Resized, Stale, None };

// What a re-encoding of the kept step did.
struct Blend {
  uint64_t draws = 0;
  bool drew = false;  // anything was encoded at all
  bool reaimed = false;  // something was actually moved between the two steps
};

// The presentation's reach into the frame core, the planner, the window picture and the
// render worker. Each member may be left empty: then it does nothing (or answers no).
struct Hooks {
  std::function<int64_t()> now;  // monotonic nanoseconds
  std::function<void(int64_t)> sleep_ns;  // the idle tick's short waits
  std::function<void(bool)> keep_steps;  // frame core keeps the last step
  std::function<void(uint32_t)> draw_log_stamp;  // the draw log's lines name this retrace
  std::function<void(bool)> idle_hook;  // live mode: install the idle tick
  std::function<void(bool history, uint32_t retrace)> plan_kept_step;
  std::function<Blend(float fraction, bool always)> encode_blended;
  std::function<void()> wipe;  // clear the game picture to magenta
  std::function<bool()> present;  // window picture of the kept layer: presented?
  std::function<void()> submit_only;  // a step's GPU work without presenting it
  std::function<KeptState()> kept_state;
  std::function<bool()> kept_exact;  // the last encoding was the step's own picture
  std::function<bool()> two_step_at_one;  // the planner wants a two-step picture at 1
  std::function<bool()> planner_wrote_models;
  std::function<bool()> ui_covers_window;  // kept layer has a full-window UI layer
  std::function<bool()> window_minimized;
  std::function<bool()> worker_idle;
  std::function<bool()> on_render_worker;
  std::function<void()> gpu_synchronize;
  std::function<void(DoredoSmoothCut*)> last_cut;
  std::function<void(DoredoSmoothStats*)> planner_stats;  // fills the planner's fields
  // Fills worstAcquireNs, worstSubmitNs and worstPresentNs from the presentation's timing
  // maxima, which it reads and resets.
  std::function<void(DoredoSmoothStats*)> present_timing;
  std::function<void(const char* path)> dump_picture;  // present source after a blend
  // Whether the render worker's last work item was running at this moment (a slot's time).
  std::function<bool(int64_t ns)> slot_in_last_item;
  // Fills itemMaxNs, itemTotalNs and itemCount from the render worker's timing of its items,
  // which it reads and resets.
  std::function<void(DoredoSmoothStats*)> item_timing;
  std::function<int()> present_mode;
};

// Replaces the hooks (tests; later the frame core). Resets nothing else.
void set_hooks(const Hooks& hooks);

// The stamp the frame end takes from the last doredo_smooth_step.
struct Stamp {
  uint32_t retrace = 0;
  uint32_t flags = 0;
  uint64_t anchorNs = 0;
  uint64_t arrivalNs = 0;
  uint64_t fieldNs = 0;
};
// Takes the stamp and clears it.
Stamp take_stamp();
// The configured mode (DOREDO_SMOOTH_OFF, _LIVE or _FORCED).
int mode();

// Render worker: the step's own presentation (the frame end's present closure when
// smoothing is on). `dump_prefix` is the smoothing dump taken at this frame end, or "".
void present_step(const Stamp& stamp, const char* dump_prefix);
// Render worker: smoothing is off for this frame; the next smoothed step starts afresh.
void frame_unsmoothed();
// Render worker: the idle hook of live mode. 0: nothing to do; 1 … 1,999,999: call again.
uint64_t idle_tick();
// The held reason of the next picture between steps, or -1.
int held_reason();

// Back to the state at process start (tests).
void reset();

}  // namespace doredo::smooth
