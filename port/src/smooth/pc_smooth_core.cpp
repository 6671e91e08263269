// Frame smoothing's game side: whether smoothing runs and at what picture rate, each game
// step handed to the planner, the game speed and the screen followed once a frame, the
// holds, the camera resets at room changes and speed changes, and the tripwire that stops
// the program when game code runs during an in-between picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/vask_dump.hpp"
#include "pc_settings.h"
#include "pc_platform.h"
#include "pc_smooth_core.h"

namespace pc_smooth {
namespace {

// Decides from the environment switches or the setting whether smoothing runs, and drives the
// planner from the game's steps and frames. step() reads the choice, applies a changed setting,
// starts smoothing on the first step that finds it on, and hands the step over. frame() compares
// the game speed and the screen's rate with the values kept in g, and reconfigures the planner
// when the picture rate or the outpaced state moves. A reset asked for between steps waits in
// pendingReset until the next step() carries it to the planner as a flag.
constexpr uint64_t kSecondNs = 1'000'000'000ull;

// Held in the single object g, so reset() can go back to the start by assigning a fresh State.
// held and settingChanged may be set while smoothing is not running; they are kept and take effect
// at a later step.
struct State {
  // The choice, read at the first step.
  bool parsed = false;
  int mode = DOREDO_SMOOTH_OFF;
  LiveChoice live;
  unsigned forced = 0;
  bool fromSetting = false;
  bool settingChanged = false;
  bool speedReset = false;
  std::vector<uint32_t> dumps;
  bool thumbsRead = false, thumbs = false;
  uint32_t thumbFirst = 0, thumbLast = 0;
  // The run.
  bool running = false, held = false, pendingReset = false;
  unsigned starts = 0;
  unsigned target = 0;
  double display = 0.0, retraceRate = 0.0;
  // Retraces between two copy steps, 1 to 8: at 60 retraces a second, 2 means 30 steps a second.
  // It divides the retrace rate in follow_live_target, so it must not become 0.
  unsigned stepLen = 1;
  bool haveCopy = false;
  unsigned lastCopyRetrace = 0;
  // -1 means the planner has not been told yet in this run. Neither 0 nor 1 equals it, so the
  // first check always sends the state.
  int outpaced = -1;
  uint64_t nextSummaryNs = 0, nextScreenNs = 0, lastSummaryNs = 0;
  DoredoSmoothStats prev{};
  uint64_t rngDraws = 0;
  uint64_t lastCutSequence = 0;
  // The tripwire fired in play: smoothing stays off for the rest of the run.
  bool tripped = false;
};
State g;

bool begins_with_1(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '1';
}

const char* choice_text() { return g.live.match ? "match" : "cap"; }

// Reads the choice of the setting (the automated run keeps it off unless its test switch
// says otherwise).
void read_setting_choice() {
  const char* text = pc_settings_string("frame_smoothing", "off");
  if (pc_platform_automated_run() && !begins_with_1("VASK_SMOOTH_SETTING_TEST")) text = "off";
  g.live = parse_live(text);
  g.mode = g.live.mode;
  g.fromSetting = true;
}

// VASK_TEST_SMOOTH wins over VASK_SMOOTH, which wins over the setting; an empty variable counts as
// unset. fromSetting records who decided, and later setting changes are refused when a switch did.
void parse_once() {
  if (g.parsed) return;
  g.parsed = true;
  parse_dump_list(std::getenv("VASK_SMOOTH_DUMP"), g.dumps);
  g.speedReset = begins_with_1("VASK_SMOOTH_SPEED_RESET");
  const char* test = std::getenv("VASK_TEST_SMOOTH");
  const char* env = std::getenv("VASK_SMOOTH");
  if (test != nullptr && test[0] != '\0') {
    g.mode = DOREDO_SMOOTH_FORCED;
    // Text that is not a number gives 0 and 9 gives 7. With 0 the forced mode still runs, with no
    // in-between pictures.
    g.forced = static_cast<unsigned>(std::clamp(std::atoi(test), 0, 7));
    g.fromSetting = false;
  } else if (env != nullptr && env[0] != '\0') {
    g.live = parse_live(env);
    g.mode = g.live.mode;
    g.fromSetting = false;
  } else {
    read_setting_choice();
  }
}

unsigned current_target() { return live_target(g.live, g.display, g.fromSetting, planner().present_mode()); }

void start() {
  const Planner& p = planner();
  g.running = true;
  // The first start asks for no reset. A later one does, so the first step after a pause in
  // smoothing is not treated as following the last step before it.
  if (++g.starts > 1) g.pendingReset = true;
  // hold() only records its state while smoothing is off, so a hold that began earlier is passed
  // on here.
  if (g.held) p.hold(true);
  const char* pieces = std::getenv("VASK_SMOOTH_2D");
  // Only the exact text "0" turns the 2D pieces off; unset, empty or any other text leaves them
  // on.
  const bool withPieces = !(pieces != nullptr && std::strcmp(pieces, "0") == 0);
  install_hooks(withPieces);
  if (withPieces) {
    event(
        "2D at 120 on (the HP / EXP bars, every menu, window sprites, the menu backdrop and the screen fade); "
        "VASK_SMOOTH_2D=0 turns it off");
  } else {
    event("2D at 120 off (VASK_SMOOTH_2D=0): 2D stays at the step rate");
  }
  g.display = host().screen_hz();
  g.retraceRate = host().fields_per_second();
  // The field length goes over in nanoseconds: 60 retraces a second gives 16,666,666. The 0 says
  // that no next step is known yet, and the test keeps a rate of 0 out of the division.
  if (g.retraceRate > 0) p.field_ns(static_cast<uint64_t>(1e9 / g.retraceRate), 0);
  const uint64_t now = host().now_ns();
  g.nextSummaryNs = now + 10 * kSecondNs;
  g.nextScreenNs = now + kSecondNs;
  g.lastSummaryNs = now;
  // Counters so far become the baseline, so the first summary covers only the time since this
  // start.
  p.get_stats(&g.prev);
  const char* wipe = std::getenv("VASK_SMOOTH_TEST_WIPE");
  const int wipeMode = wipe != nullptr ? std::atoi(wipe) : 0;
  if (wipeMode == 1 || wipeMode == 2) {
    p.test_wipe(wipeMode);
    event("VASK_SMOOTH_TEST_WIPE=%d: the frame buffer is painted magenta before each in-between's replay%s", wipeMode,
          wipeMode == 2 ? ", and the replay is skipped (the dumps must not match)" : "");
  }
  if (g.mode == DOREDO_SMOOTH_FORCED) {
    p.configure(DOREDO_SMOOTH_FORCED, 0, g.forced);
    event(
        "on, test mode (VASK_TEST_SMOOTH=%u): every step is followed at once by %u in-between picture%s and the "
        "game waits for them (about %u pictures a second in 60-a-second scenes), evenly between the previous step "
        "and this one (camera and KPL models blended, steps c and d); screen %.2f Hz, present mode %s",
        g.forced, g.forced, g.forced == 1 ? "" : "s", 60 * g.forced + 60, g.display, p.present_mode());
  } else {
    g.target = current_target();
    p.configure(DOREDO_SMOOTH_LIVE, g.target, 0);
    event(
        "on (%s=%s): %u pictures a second (%s; screen %.2f Hz), present mode %s; one step behind, the camera and "
        "KPL models blended between steps (steps c and d; particles, 2D, text and fades as the step drew them)",
        g.fromSetting ? "Settings frame_smoothing" : "VASK_SMOOTH", choice_text(), g.target,
        g.live.match ? "Match your display" : "the cap", g.display, p.present_mode());
  }
}

// Undoes what start() and the run set up. g.held is left alone although the planner's hold is
// released, because the game may still be holding; start() sends it again.
void stop() {
  const Planner& p = planner();
  g.running = false;
  reset_2d();
  clear_hooks();
  p.hold(false);
  if (g.outpaced == 1) p.set_outpaced(false);
  g.outpaced = -1;
  g.pendingReset = false;
  p.configure(DOREDO_SMOOTH_OFF, 0, 0);
}

// Runs from step(), before the check for the off mode. When smoothing was off and is now chosen,
// nothing happens here beyond the new mode: the same step() call goes on to start().
void apply_setting_change(uint32_t frame) {
  g.settingChanged = false;
  if (!g.fromSetting) {
    event(
        "Settings frame_smoothing changed to \"%s\": not applied, a test switch decides (VASK_SMOOTH / "
        "VASK_TEST_SMOOTH)",
        pc_settings_string("frame_smoothing", "off"));
    return;
  }
  read_setting_choice();
  if (g.mode != DOREDO_SMOOTH_OFF && g.running) {
    const unsigned was = g.target;
    g.target = current_target();
    event(
        "Settings frame_smoothing=%s at game frame %u: %u pictures a second (was %u; screen %.2f Hz, present mode %s)",
        choice_text(), frame, g.target, was, g.display, planner().present_mode());
    planner().configure(DOREDO_SMOOTH_LIVE, g.target, 0);
  } else if (g.mode == DOREDO_SMOOTH_OFF && g.running) {
    stop();
    event("off at game frame %u (Settings frame_smoothing=off): one picture per step, as without smoothing", frame);
  }
}

// Called before step() looks at the mode, so requests go out with smoothing off too. The frame is
// erased from the list once asked for, so further steps in the same game frame do not repeat that
// dump.
void dump_if_asked(uint32_t frame) {
  auto it = std::lower_bound(g.dumps.begin(), g.dumps.end(), frame);
  if (it != g.dumps.end() && *it == frame) {
    host().make_dump_folder();
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "smooth_dumps/f%u", frame);
    planner().request_dump(prefix);
    g.dumps.erase(it);
    return;
  }
  if (!g.thumbsRead) {
    g.thumbsRead = true;
    g.thumbs = parse_thumbs(std::getenv("VASK_SMOOTH_THUMBS"), g.thumbFirst, g.thumbLast);
  }
  if (g.thumbs && frame >= g.thumbFirst && frame <= g.thumbLast) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "thumb:%u", frame);
    planner().request_dump(prefix);
  }
}

// The step clock after a speed change: when the next step is due, 0 while none is known.
uint64_t next_step_due(double periodNs) {
  if (!g.haveCopy) return 0;
  const double next = static_cast<double>(g.lastCopyRetrace) + g.stepLen;
  const double whole = std::floor(host().retrace_clock());
  if (whole < next) return host().retrace_due_ns() + static_cast<uint64_t>(periodNs * (next - whole - 1.0));
  return host().now_ns();
}

// Reached from frame() only in live mode, after a speed change or the once-a-second screen check,
// so a new stepLen can take up to about a second to count.
void follow_live_target(uint32_t frame) {
  const unsigned target = current_target();
  if (target != g.target) {
    event("%u pictures a second (was %u; screen %.2f Hz, present mode %s)", target, g.target, g.display,
          planner().present_mode());
    g.target = target;
    planner().configure(DOREDO_SMOOTH_LIVE, target, 0);
  }
  const double stepsPerSecond = g.retraceRate / g.stepLen;
  // At 60 steps a second a target of 30 is outpaced, since 60 > 30.5; when stepLen becomes 2 the
  // rate is 30 and smoothing resumes. The half keeps small rate differences from pausing it.
  const int outpaced = stepsPerSecond > g.target + 0.5 ? 1 : 0;
  if (outpaced == g.outpaced) return;
  if (outpaced == 1) {
    event(
        "smoothing paused at game frame %u: %.1f steps a second, %u pictures (the newest step is shown at each "
        "picture)",
        frame, stepsPerSecond, g.target);
  } else if (g.outpaced == 1) {
    event("smoothing resumed at game frame %u: %.1f steps a second, %u pictures", frame, stepsPerSecond, g.target);
  }
  g.outpaced = outpaced;
  planner().set_outpaced(outpaced == 1);
}

}  // namespace

// Missing or empty text, "off" and "0" give the default choice, which is off. Any other text but
// "match" is read as a number and kept within 30 to 1000, so "20" and an unknown word both give
// 30.
LiveChoice parse_live(const char* text) {
  LiveChoice c;
  if (text == nullptr || text[0] == '\0' || std::strcmp(text, "off") == 0 || std::strcmp(text, "0") == 0) return c;
  c.mode = DOREDO_SMOOTH_LIVE;
  if (std::strcmp(text, "match") == 0) {
    c.match = true;
  } else {
    c.cap = static_cast<unsigned>(std::clamp(std::atoi(text), 30, 1000));
  }
  return c;
}

// The screen's rate is rounded, so 59.94 counts as 60. A cap of 144 on that screen becomes 60 when
// it comes from the setting or the present mode's name starts with "Fifo"; from a switch with
// another mode it stays 144. An unknown screen leaves the cap as it is, and "match" falls back to
// 60.
unsigned live_target(const LiveChoice& choice, double screenHz, bool fromSetting, const char* presentMode) {
  const unsigned screen = screenHz > 0 ? static_cast<unsigned>(std::lround(screenHz)) : 0;
  if (choice.match) return screen != 0 ? screen : 60;
  const bool fifo = presentMode != nullptr && std::strncmp(presentMode, "Fifo", 4) == 0;
  if (screen != 0 && (fromSetting || fifo) && choice.cap > screen) return screen;
  return choice.cap;
}

void step(unsigned kind, unsigned retrace) {
  parse_once();
  const uint32_t frame = host().game_frame();
  // Must come before the off check below, or a setting turned on while smoothing is off would
  // never be seen.
  if (g.settingChanged) apply_setting_change(frame);
  dump_if_asked(frame);
  if (g.mode == DOREDO_SMOOTH_OFF || g.tripped) return;
  if (!g.running) start();
  reset_2d();
  if (kind == 0) {
    // Unsigned subtraction: the same retrace twice gives 0 and a step backwards wraps to a huge
    // number, so both are refused, as is a gap over 8 after a long stop. The old length then
    // stays. Retrace 100 followed by 102 gives 2.
    if (g.haveCopy && retrace - g.lastCopyRetrace >= 1 && retrace - g.lastCopyRetrace <= 8) {
      g.stepLen = retrace - g.lastCopyRetrace;
    }
    g.lastCopyRetrace = retrace;
    g.haveCopy = true;
  }
  uint32_t flags = kind;
  // Several reset requests since the last step merge into one flag, cleared as it is sent.
  if (g.pendingReset) {
    g.pendingReset = false;
    flags |= DOREDO_SMOOTH_STEP_RESET;
  }
  planner().step(retrace, flags, host().retrace_due_ns());
}

void after_end_frame() {
  // Forced mode makes the game wait here for the pictures that follow the step; live mode does not
  // wait.
  if (g.running && g.mode == DOREDO_SMOOTH_FORCED) planner().wait();
}

void frame() {
  if (!g.running) return;
  const uint32_t gameFrame = host().game_frame();
  const uint64_t now = host().now_ns();
  bool recheck = false;
  const double rate = host().fields_per_second();
  if (std::fabs(rate - g.retraceRate) > 0.01) {
    char what[96];
    std::snprintf(what, sizeof what, "game speed changed (%.2f -> %.2f retraces a second)", g.retraceRate, rate);
    if (g.speedReset) {
      g.pendingReset = true;
      event("reset at game frame %u: %s (the camera snaps at the next step)", gameFrame, what);
    } else {
      event("%s at game frame %u: the step clock follows, no reset", what, gameFrame);
    }
    g.retraceRate = rate;
    // A rate of 0 is remembered but not sent, because it has no period. When the rate returns, the
    // difference is seen again and the planner is told.
    if (rate > 0) {
      const double period = 1e9 / rate;
      planner().field_ns(static_cast<uint64_t>(period), next_step_due(period));
    }
    recheck = true;
  }
  if (now >= g.nextScreenNs) {
    // Counted from now and not from the old deadline, so a long stall leads to one check and not a
    // burst to catch up.
    g.nextScreenNs = now + kSecondNs;
    const double screen = host().screen_hz();
    if (screen != g.display) {
      event("the screen's rate changed: %.2f Hz -> %.2f Hz (game frame %u)", g.display, screen, gameFrame);
      g.display = screen;
    }
    // Set even when the screen's rate is unchanged, because the present mode or the step length
    // may have changed.
    recheck = true;
  }
  if (recheck && g.mode == DOREDO_SMOOTH_LIVE) follow_live_target(gameFrame);
  DoredoSmoothCut cut{};
  planner().last_cut(&cut);
  // The sequence number tells a new cut from one already logged. Both sides start at 0, so nothing
  // is logged before the first cut.
  if (cut.sequence != g.lastCutSequence) {
    g.lastCutSequence = cut.sequence;
    event(
        "camera cut near game frame %u (retrace %u): %s (turn %.1f degrees, eye moved %.2f, target moved %.2f, "
        "eye-to-target %.2f, projection changed %.0f %%): snapped, no blend",
        gameFrame, cut.retrace, cut_name(cut.reason), cut.degrees, cut.eyeJump, cut.targetJump, cut.distance,
        static_cast<double>(cut.fovRatio) * 100.0);
  }
  if (now >= g.nextSummaryNs) {
    DoredoSmoothStats stats{};
    planner().get_stats(&stats);
    summary(static_cast<double>(now - g.lastSummaryNs) / 1e9, gameFrame, stats, g.prev, g.rngDraws, g.outpaced == 1);
    g.rngDraws = 0;
    g.prev = stats;
    g.lastSummaryNs = now;
    g.nextSummaryNs = now + 10 * kSecondNs;
  }
}

// Holds do not nest: a repeated call with the same value does nothing, and a single hold(false)
// ends the hold however many calls asked for it.
void hold(bool on, const char* reason) {
  if (on == g.held) return;
  g.held = on;
  if (!g.running) return;
  planner().hold(on);
  const uint32_t frame = host().game_frame();
  if (on) {
    event("held at game frame %u (%s): each step shows at once, no in-between pictures", frame, reason);
  } else {
    event("resumed at game frame %u after %s: the picture grid restarts", frame, reason);
  }
}

void room_entered(uint32_t room) {
  if (!g.running) return;
  g.pendingReset = true;
  event("reset at game frame %u: room change to 0x%X (the camera snaps at the next step)", host().game_frame(), room);
}

void setting_changed() { g.settingChanged = true; }
bool running() { return g.running; }

// Each draw is counted for the summary, and one made while an in-between picture is running is the
// breach. Forced mode and automated runs stop the program; play turns smoothing off.
void check_rng_draw() {
  if (!g.running) return;
  ++g.rngDraws;
  if (!planner().in_between_now()) return;
  const uint32_t frame = host().game_frame();
  if (g.mode == DOREDO_SMOOTH_FORCED || pc_platform_automated_run()) {
    std::fprintf(stderr,
                 "[smooth] TRIPWIRE: the game drew a random number during an in-between picture (game frame %u): "
                 "in-between pictures must run no game code. Stopping.\n",
                 frame);
    std::fflush(stderr);
    host().stop_program();
    // If a host's stop_program comes back, this keeps the call from going on into the handling for
    // play.
    return;
  }
  // In play the breach is reported, not paid for with the player's unsaved progress: the
  // run goes on with one picture per step.
  std::fprintf(stderr,
               "[smooth] TRIPWIRE: the game drew a random number during an in-between picture (game frame %u): "
               "in-between pictures must run no game code. Smoothing is off for the rest of this run.\n",
               frame);
  if (host().print_stack != nullptr) host().print_stack("[smooth] TRIPWIRE: the draw's stack");
  std::fflush(stderr);
  // stop() alone would not last: g.mode still says on, so the next step() would start again. This
  // flag is what holds it back.
  g.tripped = true;
  stop();
}

void reset() {
  reset_tags();
  // A fresh State clears parsed and thumbsRead too, so the next step() reads the environment and
  // the setting again.
  g = State{};
}

}  // namespace pc_smooth
