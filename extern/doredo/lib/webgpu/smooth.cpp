// Frame smoothing: the step side (timeline decisions at each game step) and the pictures
// between steps with their statistics. Everything after the stamp runs on the render
// worker; the main thread only writes settings and stamps.
#include "doredo/smooth.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "doredo/vask_dump.hpp"

namespace doredo::smooth {
namespace {

// On a continuing step that arrives early, the anchor may move this much ahead of its expected
// time, so spare waiting shrinks gradually.
constexpr int64_t LeadStepNs = 250'000;
// Wanted distance from a step's arrival to its anchor, the moment its blend starts; it absorbs
// small variations in arrival time.
constexpr int64_t AnchorMarginNs = 1'500'000;
// When the expected anchor lies further than this beyond arrival plus margin, present_step jumps
// instead of creeping; 4 ms would take 16 steps of 0.25 ms.
constexpr int64_t ReanchorNs = 4'000'000;
constexpr int64_t HistoryGapNs = 250'000'000;
// These flags cut the blend on both sides of a step, whereas RESET cuts it just towards the step
// before, so the step after a reset can blend again.
constexpr uint32_t PrevBreakMask = DOREDO_SMOOTH_STEP_NO_COPY | DOREDO_SMOOTH_STEP_MOVIE | DOREDO_SMOOTH_STEP_PAUSE;
constexpr uint32_t StepBreakMask = PrevBreakMask | DOREDO_SMOOTH_STEP_RESET;

Hooks g_hooks;

// Settings.
std::atomic<int> g_mode{DOREDO_SMOOTH_OFF};
std::atomic<int64_t> g_periodNs{0};
std::atomic<uint32_t> g_forcedCount{0};
std::atomic<bool> g_held{false};
std::atomic<bool> g_outpaced{false};
// Asks whichever of present_step (in live mode) and idle_tick runs next to restart the slot grid;
// exchange(false) lets one of them consume the request.
std::atomic<bool> g_resetGrid{true};
std::atomic<int> g_testWipe{0};
std::atomic<int> g_replayOpen{0};

// Step stamp (main thread).
std::mutex g_stampLock;
Stamp g_stamp;
std::atomic<uint64_t> g_fieldNs{0};
std::atomic<uint64_t> g_nextStepDueNs{0};

// Timeline and presentation (render worker).
struct Worker {
  // A blend runs from anchorNs (fraction 0) to anchorNs + stepDurNs (fraction 1). prevAnchorNs
  // equals anchorNs after store_timeline, but frame_unsmoothed zeroes it alone, and 0 means there
  // is no step to continue from.
  int64_t anchorNs = 0, prevAnchorNs = 0, stepDurNs = 0;
  bool history = false;
  uint64_t pairFieldNs = 0;
  uint32_t prevRetrace = 0;
  uint32_t prevStepFlags = DOREDO_SMOOTH_STEP_RESET;
  int64_t prevRetraceAnchorNs = 0, prevArrivalNs = 0;
  int64_t workNs = 2'000'000;
  bool haveLayer = false;
  uint32_t keptFlags = 0;
  // Starts true so that the first live step does not count a predecessor as not shown.
  bool stepShown = true;
  int64_t nextSlotNs = 0, lastPresentNs = 0;
  // In-between dumps of the current step.
  std::string ibPrefix;
  uint32_t ibLeft = 0, ibIndex = 0;
};
Worker g_w;
std::atomic<int64_t> g_leadNs{0};

// doredo_smooth_get_stats hands out some of these as running totals and empties the others as it
// reads them. A new counter must be added there, and a running total in reset() too.
struct Counters {
  std::atomic<uint64_t> steps{0}, stepPictures{0}, stepsNotShown{0}, inBetweens{0}, notPresented{0}, slips{0},
      replayNs{0}, replays{0}, replayDraws{0}, presentNs{0}, presents{0}, worstGapNs{0};
  std::atomic<uint64_t> held[DOREDO_SMOOTH_HELD_COUNT] = {};
  std::atomic<uint64_t> blended{0}, repeats{0}, lateStarts{0}, lateByItem{0}, worstLateNs{0}, worstPictureNs{0},
      ibBlended{0}, ibModels{0}, delaySumNs{0}, delayMaxNs{0}, delayRetSumNs{0}, delayCount{0}, lateArrivals{0},
      fracZero{0}, fracMid{0}, fracOne{0}, reanchors{0}, retimes{0};
};
Counters g_count;

// A failed exchange reloads cur, so the loop ends once the value is stored or another thread has
// stored one at least as large.
void raise(std::atomic<uint64_t>& max, uint64_t value) {
  uint64_t cur = max.load();
  while (value > cur && !max.compare_exchange_weak(cur, value)) {
  }
}

// Test switches, read once per process (reset() forgets them).
struct Switches {
  bool read = false;
  double testFraction = -1;
  bool atone = false, retraceAnchor = false, holdUi = false;
  bool anchorLog = false, picLog = false;
  uint32_t anchorFrom = 0, anchorTo = 0, picFrom = 0, picTo = 0;
};
Switches g_sw;
std::mutex g_swLock;

bool begins_with_1(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] == '1';
}

// Both numbers must parse: "100-200" switches the log on for retraces 100 to 200 inclusive, while
// "100" alone leaves it off.
bool range(const char* name, uint32_t* from, uint32_t* to) {
  const char* v = getenv(name);
  return v != nullptr && sscanf(v, "%u-%u", from, to) == 2;
}

const Switches& switches() {
  std::lock_guard<std::mutex> lock(g_swLock);
  if (!g_sw.read) {
    g_sw.read = true;
    if (const char* f = getenv("VASK_SMOOTH_TEST_FRACTION")) g_sw.testFraction = std::clamp(atof(f), 0.0, 1.0);
    g_sw.atone = begins_with_1("VASK_SMOOTH_TEST_ATONE");
    g_sw.retraceAnchor = begins_with_1("VASK_SMOOTH_RETRACE_ANCHOR");
    g_sw.holdUi = begins_with_1("VASK_SMOOTH_HOLD_UI");
    g_sw.anchorLog = range("VASK_SMOOTH_ANCHORLOG", &g_sw.anchorFrom, &g_sw.anchorTo);
    g_sw.picLog = range("VASK_SMOOTH_PICLOG", &g_sw.picFrom, &g_sw.picTo);
  }
  return g_sw;
}

int64_t now_ns() {
  if (g_hooks.now) return g_hooks.now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

template <typename F, typename R>
R call_or(const F& f, R fallback) {
  return f ? f() : fallback;
}

bool in_gap(int64_t gapNs) { return gapNs >= 1 && gapNs <= HistoryGapNs; }

double ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Keeps the picture's place in a step when the play speed (the retrace period) changes
// while the step runs, and lets the rest of the step end when the next one is due.
void retime(int64_t now) {
  const uint64_t field = g_fieldNs.load();
  // Nothing to do while the field length is unset or unchanged, or before a first step has stored
  // one.
  if (field == 0 || field == g_w.pairFieldNs || g_w.pairFieldNs == 0) return;
  const uint64_t old = g_w.pairFieldNs;
  g_w.pairFieldNs = field;
  if (!g_w.history || g_w.stepDurNs <= 0) return;
  const int64_t scaled =
      static_cast<int64_t>(static_cast<double>(g_w.stepDurNs) * static_cast<double>(field) / static_cast<double>(old));
  const uint64_t due = g_nextStepDueNs.load();
  // The next anchor is estimated as due time plus average work plus arrival margin; without a due
  // time the step keeps its anchor and takes the scaled length.
  const int64_t end = due != 0 ? static_cast<int64_t>(due) + g_w.workNs + AnchorMarginNs : g_w.anchorNs + scaled;
  const double f = std::clamp(static_cast<double>(now - g_w.anchorNs) / static_cast<double>(g_w.stepDurNs), 0.0, 1.0);
  int64_t dur, anchor;
  // A step already complete, or past its new end, gets an anchor that puts the present moment at
  // fraction 1.
  if (f >= 1.0 || now >= end) {
    dur = std::max<int64_t>(scaled, 1);
    anchor = now - dur;
  } else {
    // Keeps the present fraction and reaches 1 at end. With f at 0.25 and 12 ms left, dur is 12 /
    // 0.75 = 16 ms and the anchor lies 4 ms back.
    dur = static_cast<int64_t>(static_cast<double>(end - now) / (1.0 - f));
    anchor = now - static_cast<int64_t>(static_cast<double>(dur) * f);
  }
  // prevAnchorNs moves too, because present_step expects the next anchor at prevAnchorNs +
  // stepDurNs.
  g_w.anchorNs = g_w.prevAnchorNs = anchor;
  g_w.stepDurNs = dur;
  g_count.retimes++;
}

bool present_picture() {
  const int64_t t0 = now_ns();
  const bool presented = call_or(g_hooks.present, true);
  const int64_t t1 = now_ns();
  g_count.presentNs += static_cast<uint64_t>(std::max<int64_t>(t1 - t0, 0));
  g_count.presents++;
  if (!presented) g_count.notPresented++;
  if (g_w.lastPresentNs != 0)
    raise(g_count.worstGapNs, static_cast<uint64_t>(std::max<int64_t>(t1 - g_w.lastPresentNs, 0)));
  g_w.lastPresentNs = t1;
  return presented;
}

void in_between_dump() {
  if (g_w.ibLeft == 0 || !g_hooks.dump_picture) return;
  g_w.ibLeft--;
  g_w.ibIndex++;
  // Numbering restarts at _ib1 for a newly prepared step; write_mapped reads this suffix back as
  // the kind of a thumbnail.
  const std::string path = g_w.ibPrefix + "_ib" + std::to_string(g_w.ibIndex) + ".ppm";
  g_hooks.dump_picture(path.c_str());
}

void prepare_dumps(const char* prefix, uint32_t in_betweens) {
  // Drops dumps left over from the step before, even when this one asks for none.
  g_w.ibLeft = 0;
  // The step's own picture was dumped at its frame end; these are the pictures after it.
  if (prefix == nullptr || prefix[0] == '\0') return;
  g_w.ibPrefix = prefix;
  g_w.ibIndex = 0;
  g_w.ibLeft = in_betweens;
}

// Makes one forced-mode picture: blend unless held, dump, then present. A held picture is still
// dumped and presented, so the number of pictures per step stays the same, but it counts under its
// reason.
void in_between_picture(float fraction) {
  const int held = held_reason();
  g_replayOpen++;
  const int64_t t0 = now_ns();
  Blend blend;
  if (held < 0) {
    const int wipe = g_testWipe.load();
    if (wipe != 0 && g_hooks.wipe) g_hooks.wipe();
    if (wipe != 2 && g_hooks.encode_blended) blend = g_hooks.encode_blended(fraction, true);
  }
  in_between_dump();
  const int64_t before_present = now_ns();
  present_picture();
  g_replayOpen--;
  if (held < 0) {
    g_count.inBetweens++;
    if (blend.reaimed) {
      g_count.blended++;
      g_count.ibBlended++;
    }
    if (call_or(g_hooks.planner_wrote_models, false)) g_count.ibModels++;
    g_count.replayNs += static_cast<uint64_t>(std::max<int64_t>(before_present - t0, 0));
    g_count.replays++;
    g_count.replayDraws += blend.draws;
  } else {
    g_count.held[held]++;
  }
  raise(g_count.worstPictureNs, static_cast<uint64_t>(std::max<int64_t>(now_ns() - t0, 0)));
}

// Live-mode counterpart of in_between_picture. The first picture after a step counts as the step's
// own, whatever its fraction; later ones count as held, in-between or repeat.
void slot_picture(float fraction) {
  const int held = held_reason();
  const int64_t t0 = now_ns();
  g_replayOpen++;
  Blend blend;
  // At fraction 1 the blend is skipped when kept_exact holds and two_step_at_one does not;
  // presenting again is then enough.
  if (held < 0 && (fraction < 1.0f || !call_or(g_hooks.kept_exact, false) || call_or(g_hooks.two_step_at_one, false))) {
    if (g_hooks.encode_blended) blend = g_hooks.encode_blended(fraction, false);
  }
  if (blend.drew) in_between_dump();
  const int64_t before_present = now_ns();
  present_picture();
  g_replayOpen--;
  if (!g_w.stepShown) {
    g_count.stepPictures++;
  } else if (held >= 0) {
    g_count.held[held]++;
  } else if (blend.drew) {
    g_count.inBetweens++;
    if (blend.reaimed) g_count.ibBlended++;
    if (call_or(g_hooks.planner_wrote_models, false)) g_count.ibModels++;
  } else {
    g_count.repeats++;
  }
  if (blend.drew) {
    if (blend.reaimed) g_count.blended++;
    g_count.replayNs += static_cast<uint64_t>(std::max<int64_t>(before_present - t0, 0));
    g_count.replays++;
    g_count.replayDraws += blend.draws;
  }
  g_w.stepShown = true;
  raise(g_count.worstPictureNs, static_cast<uint64_t>(std::max<int64_t>(now_ns() - t0, 0)));
}

bool live_now() { return g_mode.load() == DOREDO_SMOOTH_LIVE && !g_held.load() && g_periodNs.load() > 0; }

// Overwrites the previous step's values, so callers must work out gap, history and duration first.
// prevRetraceAnchorNs is left to them.
void store_timeline(const Stamp& s, int64_t anchor, int64_t dur, bool history) {
  g_w.pairFieldNs = s.fieldNs;
  g_w.stepDurNs = dur;
  g_w.prevStepFlags = s.flags;
  g_w.prevRetrace = s.retrace;
  g_w.history = history;
  g_w.anchorNs = g_w.prevAnchorNs = anchor;
}

}  // namespace

void set_hooks(const Hooks& hooks) { g_hooks = hooks; }

int mode() { return g_mode.load(); }

Stamp take_stamp() {
  std::lock_guard<std::mutex> lock(g_stampLock);
  return std::exchange(g_stamp, Stamp{});
}

// Returns -1 when the kept step can be blended, otherwise the index into the held counters. The
// step's own flags are asked first, pause before movie before missing copy.
int held_reason() {
  const uint32_t kept = g_w.keptFlags;
  if (kept & DOREDO_SMOOTH_STEP_PAUSE) return DOREDO_SMOOTH_HELD_PAUSE;
  if (kept & DOREDO_SMOOTH_STEP_MOVIE) return DOREDO_SMOOTH_HELD_MOVIE;
  if (kept & DOREDO_SMOOTH_STEP_NO_COPY) return DOREDO_SMOOTH_HELD_NO_COPY;
  if (switches().holdUi && call_or(g_hooks.ui_covers_window, false)) return DOREDO_SMOOTH_HELD_UI;
  // Without a frame core there is no kept step to blend.
  switch (call_or(g_hooks.kept_state, KeptState::None)) {
    case KeptState::Replayable: return -1;
    case KeptState::EfbKept: return DOREDO_SMOOTH_HELD_KEPT_EFB;
    case KeptState::Resized: return DOREDO_SMOOTH_HELD_RESIZED;
    case KeptState::Stale: return DOREDO_SMOOTH_HELD_STALE;
    case KeptState::None: break;
  }
  return DOREDO_SMOOTH_HELD_NONE;
}

// Handles one new step. Outside live mode it presents at once, and forced mode adds its
// in-betweens in the same call. In live mode it sets the timeline and submits, and idle_tick
// presents the step at the next slot.
void present_step(const Stamp& s, const char* dump_prefix) {
  const Switches& sw = switches();
  g_count.steps++;
  g_w.haveLayer = true;
  g_w.keptFlags = s.flags;

  const bool held = g_held.load();
  const bool live = live_now();
  const int64_t A = static_cast<int64_t>(s.anchorNs);
  const int64_t R = static_cast<int64_t>(s.arrivalNs);
  const int64_t F = static_cast<int64_t>(s.fieldNs);
  // Unsigned, so a retrace number that goes backwards wraps to a huge gap and fails the 1 to 8
  // test.
  const uint32_t gap = s.retrace - g_w.prevRetrace;
  const int64_t gapNs = g_w.prevRetraceAnchorNs != 0 ? A - g_w.prevRetraceAnchorNs : 0;
  const bool near = gap >= 1 && gap <= 8;
  const bool brk = (s.flags & StepBreakMask) != 0 || (g_w.prevStepFlags & PrevBreakMask) != 0;

  if (!live) {
    // The reset marker left by a start or an unsmoothed frame is not among the previous
    // step's breaks, so the missing anchor is what keeps the first step after it from
    // blending (and from a duration measured from time zero).
    const bool history = !held && near && !brk && g_w.prevAnchorNs != 0;
    const int64_t dur = history ? A - g_w.prevAnchorNs : 0;
    store_timeline(s, A, dur, history);
    g_w.prevRetraceAnchorNs = A;
    if (g_hooks.plan_kept_step) g_hooks.plan_kept_step(history, s.retrace);
    present_picture();
    g_count.stepPictures++;
    g_w.stepShown = true;

    const bool forced = g_mode.load() == DOREDO_SMOOTH_FORCED && !held;
    const uint32_t n = g_forcedCount.load();
    const bool extra = forced && sw.atone && history && sw.testFraction < 0;
    prepare_dumps(dump_prefix, (forced ? n : 1) + (extra ? 1 : 0));
    if (forced) {
      for (uint32_t i = 1; i <= n; ++i) {
        // Evenly spaced without the end points: n = 3 gives 0.25, 0.5 and 0.75.
        float f = static_cast<float>(i) / static_cast<float>(n + 1);
        if (sw.testFraction >= 0) f = static_cast<float>(sw.testFraction);
        if (!history) f = 1.0f;
        in_between_picture(f);
      }
      if (extra) in_between_picture(1.0f);
    }
    return;
  }

  const int64_t now = now_ns();
  // Must run before expected is computed, since a changed field length can move prevAnchorNs and
  // stepDurNs.
  retime(now);
  // Two retraces with a 16 ms field give 32 ms; without a field length the measured retrace gap is
  // used.
  const int64_t nominal = F != 0 && near ? static_cast<int64_t>(gap) * F : gapNs;
  int64_t anchor = A;
  if (A != 0 && R != 0) {
    const int64_t expected = g_w.prevAnchorNs + (g_w.history && g_w.stepDurNs > 0 ? g_w.stepDurNs : nominal);
    const bool continues = g_w.prevAnchorNs != 0 && in_gap(gapNs) && !brk && !held;
    int64_t lead;
    if (continues) {
      if (sw.retraceAnchor) {
        anchor = A;
      } else if (R < expected) {
        const int64_t m = R + AnchorMarginNs;
        // Too much spare time: with R at 100 ms and expected at 106 ms, m is 101.5 and the 4.5 ms
        // beyond it cause a jump to m.
        if (expected - m > ReanchorNs) {
          anchor = m;
          g_count.reanchors++;
        } else {
          // Creeps towards arrival plus margin without going past expected. With R at 100 ms and
          // expected at 103 ms, m is 101.5 and the anchor 102.75; with expected at 101 ms it stays
          // at 101.
          anchor = std::min(std::max(expected - LeadStepNs, m), expected);
        }
      } else {
        // Arrived at or after the expected anchor, so the blend starts from the arrival itself,
        // without a margin.
        anchor = R;
        if (R > expected) g_count.lateArrivals++;
      }
      lead = sw.retraceAnchor ? 0 : A - anchor;
    } else if (sw.retraceAnchor) {
      anchor = A;
      lead = 0;
    } else {
      anchor = R + AnchorMarginNs;
      lead = A - anchor;
    }
    if (F != 0) {
      const int64_t work = R - A + F;
      // Each sample moves the average by a quarter of the difference: 2 ms with a 6 ms sample
      // becomes 3 ms. Samples below 1 ns or from 50 ms up are ignored.
      if (work >= 1 && work <= 49'999'999) g_w.workNs += (work - g_w.workNs) / 4;
    }
    g_leadNs = lead;
    if (sw.anchorLog && s.retrace >= sw.anchorFrom && s.retrace <= sw.anchorTo) {
      fprintf(stderr,
              "[smooth] anchorlog retrace %u flags %u: since the last arrival %.2f ms, retrace anchor +%.2f ms, "
              "expected %+.2f ms, anchor %+.2f ms, retrace gap %.2f ms, fresh %d\n",
              s.retrace, s.flags, ms(R - g_w.prevArrivalNs), ms(A - R), ms(expected - R), ms(anchor - R), ms(gapNs),
              continues ? 0 : 1);
    }
    // At its anchor a blend still shows the previous step, so the delay is measured from that
    // step's arrival.
    if (g_w.prevArrivalNs != 0 && g_w.prevArrivalNs < anchor && anchor - g_w.prevArrivalNs <= 249'999'999 &&
        !g_outpaced.load()) {
      const uint64_t delay = static_cast<uint64_t>(anchor - g_w.prevArrivalNs);
      g_count.delaySumNs += delay;
      raise(g_count.delayMaxNs, delay);
      g_count.delayRetSumNs += static_cast<uint64_t>(A - g_w.prevArrivalNs);
      g_count.delayCount++;
    }
    g_w.prevArrivalNs = R;
  }
  g_w.prevRetraceAnchorNs = A;
  const bool history = !held && near && !brk && g_w.prevAnchorNs != 0 && in_gap(gapNs) && anchor - g_w.prevAnchorNs > 0;
  store_timeline(s, anchor, history ? nominal : 0, history);
  if (g_hooks.plan_kept_step) g_hooks.plan_kept_step(history, s.retrace);
  // A restarted grid puts the first slot at this moment, so the next idle_tick can present the
  // step without waiting.
  if (g_resetGrid.exchange(false)) g_w.nextSlotNs = now;
  if (!g_w.stepShown) g_count.stepsNotShown++;
  if (g_hooks.submit_only) g_hooks.submit_only();
  g_w.stepShown = false;
  prepare_dumps(dump_prefix, 1);
}

void frame_unsmoothed() {
  g_w.prevStepFlags = DOREDO_SMOOTH_STEP_RESET;
  g_w.prevAnchorNs = 0;
  g_w.prevRetraceAnchorNs = 0;
  g_w.haveLayer = false;
  g_w.stepShown = true;
}

// Makes at most one live picture per call: waits for the next slot in short sleeps, works out the
// fraction for the present moment and presents. Returns 0 when live mode is not running, no step
// is kept or the window is minimized.
uint64_t idle_tick() {
  if (!live_now() || !g_w.haveLayer || call_or(g_hooks.window_minimized, false)) return 0;
  const int64_t period = g_periodNs.load();
  int64_t now = now_ns();
  if (g_resetGrid.exchange(false)) g_w.nextSlotNs = now + period;
  if (now < g_w.nextSlotNs) {
    if (!call_or(g_hooks.worker_idle, true)) return 1;
    const int64_t rest = g_w.nextSlotNs - now;
    // Long waits are cut into 1 ms sleeps, with a return in between, so that new work is seen
    // soon; a rest of 1.5 ms or less is slept in one go.
    const int64_t wait = rest <= 1'500'000 ? rest : 1'000'000;
    if (g_hooks.sleep_ns) {
      g_hooks.sleep_ns(wait);
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
    now = now_ns();
    if (now < g_w.nextSlotNs) return 1;
  }
  const bool outpaced = g_outpaced.load();
  // When outpaced, a step is shown once. nextSlotNs is left where it is, so the next step goes out
  // on the first tick after it.
  if (g_w.stepShown && outpaced) return 500'000;

  const int64_t slot = g_w.nextSlotNs;
  const int64_t late = now - slot;
  if (late > 0) {
    raise(g_count.worstLateNs, static_cast<uint64_t>(late));
    if (late > 2'000'000) {
      g_count.lateStarts++;
      if (g_hooks.slot_in_last_item && g_hooks.slot_in_last_item(slot)) g_count.lateByItem++;
    }
  }
  retime(now);
  float fraction = 1.0f;
  if (g_w.history && g_w.stepDurNs > 0) {
    if (!outpaced) {
      // The fraction follows the clock, not the slot, so a late picture shows the later state and
      // motion keeps its speed.
      const double f = static_cast<double>(now - g_w.anchorNs) / static_cast<double>(g_w.stepDurNs);
      fraction = static_cast<float>(std::clamp(f, 0.0, 1.0));
      if (f <= 0) {
        g_count.fracZero++;
      } else if (f >= 1) {
        g_count.fracOne++;
      } else {
        g_count.fracMid++;
      }
    }
  }
  const Switches& sw = switches();
  if (sw.picLog && g_w.prevRetrace >= sw.picFrom && g_w.prevRetrace <= sw.picTo) {
    fprintf(stderr,
            "[smooth] piclog retrace %u: %.2f ms after its arrival, %+.2f ms from its anchor; fraction %.3f, "
            "history %d, step %.2f ms, outpaced %d; slot late %.2f ms, %.2f ms since the last picture\n",
            g_w.prevRetrace, ms(now - g_w.prevArrivalNs), ms(now - g_w.anchorNs), fraction, g_w.history ? 1 : 0,
            ms(g_w.stepDurNs), outpaced ? 1 : 0, ms(late), g_w.lastPresentNs != 0 ? ms(now - g_w.lastPresentNs) : 0.0);
  }
  slot_picture(fraction);
  if (now - slot > period / 2) g_count.slips++;
  // Missed slots are dropped, not caught up. With a 16 ms period and a slot at 100 ms, a picture
  // at 103 ms leaves the next slot at 116, while one at 120 ms moves it to 136.
  g_w.nextSlotNs = now >= slot + period ? now + period : slot + period;
  return 1;
}

void reset() {
  // The hooks go first, so the doredo_smooth_get_stats call below reads and empties this file's
  // counters alone.
  g_hooks = Hooks{};
  g_mode = DOREDO_SMOOTH_OFF;
  g_periodNs = 0;
  g_forcedCount = 0;
  g_held = false;
  g_outpaced = false;
  g_resetGrid = true;
  g_testWipe = 0;
  g_replayOpen = 0;
  {
    std::lock_guard<std::mutex> lock(g_stampLock);
    g_stamp = Stamp{};
  }
  g_fieldNs = 0;
  g_nextStepDueNs = 0;
  g_w = Worker{};
  g_leadNs = 0;
  DoredoSmoothStats drain;
  doredo_smooth_get_stats(&drain);  // read-and-reset values
  for (auto* c :
       {&g_count.steps, &g_count.stepPictures, &g_count.stepsNotShown, &g_count.inBetweens, &g_count.notPresented,
        &g_count.slips, &g_count.replayNs, &g_count.replays, &g_count.replayDraws, &g_count.presentNs,
        &g_count.presents, &g_count.blended, &g_count.repeats, &g_count.ibBlended, &g_count.ibModels}) {
    *c = 0;
  }
  for (auto& h : g_count.held) h = 0;
  std::lock_guard<std::mutex> lock(g_swLock);
  g_sw = Switches{};
}

}  // namespace doredo::smooth

using namespace doredo::smooth;

extern "C" {

void doredo_smooth_configure(int mode, uint32_t pictureHz, uint32_t inBetweens) {
  g_periodNs = pictureHz != 0 ? static_cast<int64_t>(1'000'000'000u / pictureHz) : 0;
  g_forcedCount = inBetweens;
  g_resetGrid = true;
  // Stored after the period, so a worker that sees live mode switched on also sees its picture
  // rate.
  g_mode = mode;
  if (g_hooks.keep_steps) g_hooks.keep_steps(mode != DOREDO_SMOOTH_OFF);
  if (g_hooks.idle_hook) g_hooks.idle_hook(mode == DOREDO_SMOOTH_LIVE);
}

void doredo_smooth_set_outpaced(bool outpaced) { g_outpaced = outpaced; }

void doredo_smooth_hold(bool held) {
  const bool was = g_held.exchange(held);
  if (was && !held) g_resetGrid = true;
}

// A stamp not yet taken is overwritten. The arrival time is read here, on the calling thread, so a
// wait before present_step does not count towards it.
void doredo_smooth_step(uint32_t retrace, uint32_t flags, uint64_t anchorNs) {
  std::lock_guard<std::mutex> lock(g_stampLock);
  g_stamp.retrace = retrace;
  if (g_hooks.draw_log_stamp) g_hooks.draw_log_stamp(retrace);
  g_stamp.flags = flags;
  g_stamp.anchorNs = anchorNs;
  g_stamp.arrivalNs = static_cast<uint64_t>(now_ns());
  g_stamp.fieldNs = g_fieldNs.load();
}

void doredo_smooth_field_ns(uint64_t fieldNs, uint64_t nextStepDueNs) {
  // Stored before the field length: retime() reads the two in the opposite order, so a new field
  // length comes with its own due time or a later one.
  g_nextStepDueNs = nextStepDueNs;
  g_fieldNs = fieldNs;
}

void doredo_smooth_last_cut(DoredoSmoothCut* out) {
  if (out == nullptr) return;
  *out = DoredoSmoothCut{};
  if (g_hooks.last_cut) g_hooks.last_cut(out);
}

void doredo_smooth_wait(void) {
  if (g_mode.load() == DOREDO_SMOOTH_FORCED && g_hooks.gpu_synchronize) g_hooks.gpu_synchronize();
}

// Off the render worker the answer is true just while forced mode has a picture open; on the
// worker it is true in every mode but off.
bool doredo_smooth_in_between_now(void) {
  const int mode = g_mode.load();
  if (mode == DOREDO_SMOOTH_OFF) return false;
  if (call_or(g_hooks.on_render_worker, false)) return true;
  return mode == DOREDO_SMOOTH_FORCED && g_replayOpen.load() > 0;
}

void doredo_smooth_test_wipe(int mode) { g_testWipe = mode; }

void doredo_smooth_get_stats(DoredoSmoothStats* out) {
  if (out == nullptr) return;
  DoredoSmoothStats s{};
  if (g_hooks.planner_stats) g_hooks.planner_stats(&s);
  if (g_hooks.present_timing) g_hooks.present_timing(&s);
  if (g_hooks.item_timing) g_hooks.item_timing(&s);
  Counters& c = g_count;
  s.steps = c.steps;
  s.stepPictures = c.stepPictures;
  s.stepsNotShown = c.stepsNotShown;
  s.inBetweens = c.inBetweens;
  for (int i = 0; i < DOREDO_SMOOTH_HELD_COUNT; ++i) s.held[i] = c.held[i];
  s.notPresented = c.notPresented;
  s.slips = c.slips;
  s.replayNs = c.replayNs;
  s.replays = c.replays;
  s.replayDraws = c.replayDraws;
  s.presentNs = c.presentNs;
  s.presents = c.presents;
  s.blended = c.blended;
  s.repeats = c.repeats;
  s.ibBlended = c.ibBlended;
  s.ibModels = c.ibModels;
  // From here to retimes the values are cleared as they are read, so each covers the time since
  // the previous call.
  s.worstGapNs = c.worstGapNs.exchange(0);
  s.lateStarts = c.lateStarts.exchange(0);
  s.lateByItem = c.lateByItem.exchange(0);
  s.worstLateNs = c.worstLateNs.exchange(0);
  s.worstPictureNs = c.worstPictureNs.exchange(0);
  s.delaySumNs = c.delaySumNs.exchange(0);
  s.delayMaxNs = c.delayMaxNs.exchange(0);
  s.delayRetSumNs = c.delayRetSumNs.exchange(0);
  s.delayCount = c.delayCount.exchange(0);
  s.lateArrivals = c.lateArrivals.exchange(0);
  s.fracZero = c.fracZero.exchange(0);
  s.fracMid = c.fracMid.exchange(0);
  s.fracOne = c.fracOne.exchange(0);
  s.reanchors = c.reanchors.exchange(0);
  s.retimes = c.retimes.exchange(0);
  s.leadNs = g_leadNs.load();
  *out = s;
}

const char* doredo_smooth_present_mode(void) {
  switch (call_or(g_hooks.present_mode, 0)) {
    case 1: return "Fifo (V-Sync)";
    case 2: return "FifoRelaxed";
    case 3: return "Immediate";
    case 4: return "Mailbox";
    default: return "unknown";
  }
}

}  // extern "C"
