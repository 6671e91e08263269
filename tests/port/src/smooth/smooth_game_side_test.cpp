// Frame smoothing's game side (the work behind pc_smooth.h, whose entry points this program's
// frame-step fakes replace) against a recording planner, host and tag sink: the choice
// of the mode and the picture rate, what each step hands the planner, the per-frame
// follow-up of the game speed, the screen and the cuts, holds and resets, the capped event
// log, the dump switches, the 2D piece stack and the tagging hooks.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_settings.h"
#include "pc_smooth_core.h"
#include "support/scoped_env.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/smooth.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What the fakes saw, in order.
std::vector<std::string> g_calls;
// Log lines and tags are kept apart from the planner's calls, so that a test can demand an exact
// sequence of one kind without listing the others.
std::vector<std::string> g_lines;
std::vector<std::string> g_tags;
std::string g_presentMode = "Fifo";
DoredoSmoothCut g_cut{};
DoredoSmoothStats g_stats{};
bool g_inBetween = false;
int g_stops = 0;
std::vector<std::string> g_stacks;

// Time is a number the tests move by hand, in nanoseconds, so checks that come once a second or
// every ten seconds run without waiting. The screen and field rates are per second, and g_clock is
// a position counted in retraces, with a fraction.
uint64_t g_now = 0;
double g_screen = 60.0, g_fields = 59.94, g_clock = 0.0;
uint64_t g_due = 0;
uint32_t g_frame = 0;

// The format attribute lets the compiler check the arguments against the format string. vsnprintf
// cuts a longer result to 255 characters, which would show up as a mismatch in a test and not as
// an overrun.
__attribute__((format(printf, 1, 2))) std::string text(const char* fmt, ...) {
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

// The entries are matched to the planner's members by position, so a new or moved member needs the
// same change here. Each recording entry writes its name and then its arguments in order:
// "configure 1 60 0" is mode 1, 60 pictures a second, no fixed number of in-between pictures.
const pc_smooth::Planner kPlanner = {
    [](int mode, uint32_t hz, uint32_t n) { g_calls.push_back(text("configure %d %u %u", mode, hz, n)); },
    [](uint64_t field, uint64_t due) {
      g_calls.push_back(text("field %llu %llu", (unsigned long long)field, (unsigned long long)due));
    },
    [](uint32_t retrace, uint32_t flags, uint64_t anchor) {
      g_calls.push_back(text("step %u %u %llu", retrace, flags, (unsigned long long)anchor));
    },
    [](bool held) { g_calls.push_back(text("hold %d", held ? 1 : 0)); },
    [](bool outpaced) { g_calls.push_back(text("outpaced %d", outpaced ? 1 : 0)); },
    [](const char* prefix) { g_calls.push_back(std::string("dump ") + prefix); },
    [] { g_calls.push_back("wait"); },
    [](DoredoSmoothStats* out) { *out = g_stats; },
    [](DoredoSmoothCut* out) { *out = g_cut; },
    [] { return g_presentMode.c_str(); },
    [](int mode) { g_calls.push_back(text("wipe %d", mode)); },
    [] { return g_inBetween; },
};

// Also matched by position. The stop entry only counts, so a test can see that the program would
// have been ended and still go on to check what was printed.
const pc_smooth::Host kHost = {
    [] { return g_now; },
    [] { return g_screen; },
    [] { return g_fields; },
    [] { return g_due; },
    [] { return g_clock; },
    [] { return g_frame; },
    [] { g_calls.push_back("mkdir"); },
    [] { ++g_stops; },
    [](const char* title) { g_stacks.emplace_back(title); },
};

const pc_smooth::Tags kTags = {
    [](uint64_t id, int32_t pass, const float* view, const float* interest) {
      // One number stands for the whole view matrix: index 3 is the last value of its first row, 4
      // in the test that uses it. A null view would be recorded as -1, and a null interest as
      // "none".
      g_tags.push_back(text("camera %llu %d %g %s", (unsigned long long)id, pass, view != nullptr ? view[3] : -1.0,
                            interest != nullptr ? "interest" : "none"));
    },
    [](uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots) {
      g_tags.push_back(text("model %llu %llu %llu %u", (unsigned long long)jobj, (unsigned long long)pobj,
                            (unsigned long long)root, slots));
    },
    [](uint64_t particle, uint32_t guard, uint32_t life) {
      g_tags.push_back(text("particle %llu %u %u", (unsigned long long)particle, guard, life));
    },
    [](uint32_t kind, uint32_t variant, uint32_t id, uint32_t bits) {
      g_tags.push_back(text("2d %X %u %u %u", kind, variant, id, bits));
    },
};

constexpr uint64_t kSecond = 1'000'000'000ull;

class SmoothGameSide : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"VASK_SMOOTH", "VASK_TEST_SMOOTH", "VASK_SMOOTH_SETTING_TEST", "VASK_PAD_SCRIPT",
                             "VASK_SMOOTH_DUMP", "VASK_SMOOTH_THUMBS", "VASK_SMOOTH_SPEED_RESET", "VASK_SMOOTH_2D",
                             "VASK_SMOOTH_2D_MENUS", "VASK_SMOOTH_CAMLOG", "VASK_SMOOTH_TEST_WIPE", "VASK_WINDOW"}) {
      // Each switch is cleared first, because one left over in the environment of whoever runs the
      // tests would change the mode chosen at the first step.
      env_.set(name, nullptr);
    }
    g_calls.clear(), g_lines.clear(), g_tags.clear();
    g_presentMode = "Fifo";
    g_cut = DoredoSmoothCut{};
    g_stats = DoredoSmoothStats{};
    g_inBetween = false;
    g_stops = 0;
    g_stacks.clear();
    // These values come back in the expectations: g_due is the anchor in "step 10 0 5000", and
    // g_frame is the "game frame 7" of the log lines.
    g_now = 100 * kSecond, g_screen = 60.0, g_fields = 59.94, g_clock = 0.0, g_due = 5000, g_frame = 7;
    pc_settings_reset();
    pc_smooth::reset();
    pc_smooth::set_planner(&kPlanner);
    pc_smooth::set_host(&kHost);
    pc_smooth::set_tags(&kTags);
    pc_smooth::set_log_sink([](const char* line) { g_lines.emplace_back(line); });
  }
  // The module is reset while the fakes are still installed, and they are taken away after that.
  // The settings and the game services are cleared too, since both outlive a single test.
  void TearDown() override {
    pc_smooth::reset();
    pc_smooth::set_planner(nullptr);
    pc_smooth::set_host(nullptr);
    pc_smooth::set_tags(nullptr);
    pc_smooth::set_log_sink(nullptr);
    pc_smooth_register_game_services(nullptr);
    pc_settings_reset();
  }
  // Searches for a part of a line, so a test can check the piece it is about without repeating the
  // whole message. The result says nothing about how often or in which order lines came.
  bool logged(const std::string& part) const {
    for (const std::string& l : g_lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  vasktest::ScopedEnv env_;
};

TEST(SmoothLiveChoice, TheTargetFollowsTheChoiceTheScreenAndThePresentMode) {
  struct Case {
    const char* text;
    double screen;
    bool fromSetting;
    const char* present;
    int mode;
    // Numbers are held between 30 and 1000. The screen's rate then caps them if the choice comes
    // from the settings or the present mode is Fifo; only an outside choice under Mailbox gets 144
    // on a 60 Hz screen. A screen rate of 0 is unknown and caps nothing, and "match" then means
    // 60. 143.98 is rounded to 144.
    unsigned target;
  } cases[] = {
      {"45", 60.0, true, "Fifo", DOREDO_SMOOTH_LIVE, 45},
      {"10", 60.0, true, "Fifo", DOREDO_SMOOTH_LIVE, 30},
      {"5000", 0.0, true, "Fifo", DOREDO_SMOOTH_LIVE, 1000},
      {"0", 60.0, true, "Fifo", DOREDO_SMOOTH_OFF, 0},
      {"off", 60.0, true, "Fifo", DOREDO_SMOOTH_OFF, 0},
      {"", 60.0, true, "Fifo", DOREDO_SMOOTH_OFF, 0},
      {"144", 60.0, true, "Mailbox", DOREDO_SMOOTH_LIVE, 60},
      {"144", 60.0, false, "Mailbox", DOREDO_SMOOTH_LIVE, 144},
      {"144", 60.0, false, "Fifo", DOREDO_SMOOTH_LIVE, 60},
      {"144", 0.0, true, "Fifo", DOREDO_SMOOTH_LIVE, 144},
      {"match", 0.0, true, "Fifo", DOREDO_SMOOTH_LIVE, 60},
      {"match", 143.98, false, "Mailbox", DOREDO_SMOOTH_LIVE, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.screen) + " Hz, " + c.present);
    const pc_smooth::LiveChoice choice = pc_smooth::parse_live(c.text);
    EXPECT_EQ(choice.mode, c.mode);
    // The target is compared for live choices alone; the zeros in the off rows are fillers.
    if (c.mode == DOREDO_SMOOTH_LIVE) {
      EXPECT_EQ(pc_smooth::live_target(choice, c.screen, c.fromSetting, c.present), c.target);
    }
  }
}

TEST_F(SmoothGameSide, TheSettingStartsSmoothingAtTheFirstStep) {
  pc_settings_set_string("frame_smoothing", "144");
  pc_smooth::step(0, 10);
  // The field period is 1e9 / 59.94 cut to whole nanoseconds, 16683350, and its due time is 0
  // because no step came before. The asked 144 is capped to the screen's 60. The step carries its
  // retrace, its flags and the anchor.
  EXPECT_THAT(g_calls, ElementsAre("field 16683350 0", "configure 1 60 0", "step 10 0 5000"));
  EXPECT_TRUE(
      logged("[smooth] on (Settings frame_smoothing=cap): 60 pictures a second (the cap; screen 60.00 Hz), "
             "present mode Fifo; one step behind"));
  EXPECT_TRUE(logged("2D at 120 on"));
  EXPECT_TRUE(pc_smooth::running());
  EXPECT_NE(VaskHook_CameraSet, nullptr);
  EXPECT_NE(VaskHook_ModelDraw, nullptr);
  EXPECT_NE(VaskHook_ParticleDraw, nullptr);
  EXPECT_NE(VaskHook_2DPiece, nullptr);
  g_calls.clear();
  // The first argument is handed on as the step's flags. Field and configure are not sent again,
  // since neither the speed nor the target has changed.
  pc_smooth::step(1, 11);
  EXPECT_THAT(g_calls, ElementsAre("step 11 1 5000"));
}

TEST_F(SmoothGameSide, AnAutomatedRunKeepsTheSettingOffUnlessItsSwitchSaysOtherwise) {
  pc_settings_set_string("frame_smoothing", "match");
  env_.set("VASK_PAD_SCRIPT", "script.txt");
  pc_smooth::step(0, 10);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(pc_smooth::running());
  EXPECT_EQ(VaskHook_CameraSet, nullptr);

  // The choice made at the first step stands until a reset, so the second half needs one. The
  // reset leaves planner, host and log sink in place: the calls and lines checked below still
  // arrive. VASK_PAD_SCRIPT is also still set, so VASK_SMOOTH_SETTING_TEST is what lets the
  // setting through.
  pc_smooth::reset();
  env_.set("VASK_SMOOTH_SETTING_TEST", "1");
  env_.set("VASK_SMOOTH_2D", "0");
  pc_smooth::step(0, 10);
  EXPECT_THAT(g_calls, testing::Contains("configure 1 60 0"));
  EXPECT_TRUE(logged("2D at 120 off (VASK_SMOOTH_2D=0): 2D stays at the step rate"));
  EXPECT_EQ(VaskHook_2DPiece, nullptr);
}

TEST_F(SmoothGameSide, TheTestModeWaitsForItsPicturesAndIgnoresTheSetting) {
  env_.set("VASK_TEST_SMOOTH", "9");
  pc_settings_set_string("frame_smoothing", "off");
  pc_smooth::step(0, 10);
  // The asked 9 is lowered to 7. Mode 2 has no picture rate, hence the 0. With one step picture
  // and seven in-between ones, about 60 steps a second make the 480 pictures of the log line.
  EXPECT_THAT(g_calls, testing::Contains("configure 2 0 7"));
  EXPECT_TRUE(
      logged("on, test mode (VASK_TEST_SMOOTH=7): every step is followed at once by 7 in-between pictures "
             "and the game waits for them (about 480 pictures a second"));
  g_calls.clear();
  // The wait belongs to the end of the frame, not to the step: in this mode the game may go on
  // only once the in-between pictures are done.
  pc_smooth::after_end_frame();
  EXPECT_THAT(g_calls, ElementsAre("wait"));

  g_calls.clear();
  g_lines.clear();
  pc_settings_set_string("frame_smoothing", "90");
  // While a test switch decides, a changed setting is logged and then dropped, so the next step
  // reaches the planner without a new configure.
  pc_smooth::setting_changed();
  pc_smooth::step(0, 12);
  EXPECT_THAT(g_calls, ElementsAre("step 12 0 5000"));
  EXPECT_THAT(g_lines, ElementsAre("[smooth] Settings frame_smoothing changed to \"90\": not applied, a test switch "
                                   "decides (VASK_SMOOTH / VASK_TEST_SMOOTH)\n"));
}

TEST_F(SmoothGameSide, TurningTheSettingOffStopsAndTurningItOnAgainSnapsTheCamera) {
  pc_settings_set_string("frame_smoothing", "45");
  pc_smooth::step(0, 10);
  pc_settings_set_string("frame_smoothing", "50");
  pc_smooth::setting_changed();
  // Cleared after setting_changed, so the configure seen below is known to come from the step: a
  // new setting takes effect at the next step and not at once.
  g_calls.clear();
  pc_smooth::step(0, 12);
  EXPECT_THAT(g_calls, ElementsAre("configure 1 50 0", "step 12 0 5000"));
  EXPECT_TRUE(
      logged("Settings frame_smoothing=cap at game frame 7: 50 pictures a second (was 45; screen 60.00 Hz, "
             "present mode Fifo)"));

  pc_settings_set_string("frame_smoothing", "off");
  pc_smooth::setting_changed();
  g_calls.clear();
  pc_smooth::step(0, 14);
  // The hold is released before the planner is switched off, and this step is not handed on, as
  // smoothing no longer runs when it would be.
  EXPECT_THAT(g_calls, ElementsAre("hold 0", "configure 0 0 0"));
  EXPECT_TRUE(logged("off at game frame 7 (Settings frame_smoothing=off): one picture per step, as without smoothing"));
  EXPECT_FALSE(pc_smooth::running());
  EXPECT_EQ(VaskHook_CameraSet, nullptr);

  pc_settings_set_string("frame_smoothing", "45");
  pc_smooth::setting_changed();
  g_calls.clear();
  pc_smooth::step(0, 16);
  // A restart sends more than the step, so only the last call is compared. Flag 8 asks for the
  // snap; the first start did not carry it, and the following step shows that it is sent once.
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.back(), "step 16 8 5000");  // the second start snaps
  g_calls.clear();
  pc_smooth::step(0, 18);
  EXPECT_THAT(g_calls, ElementsAre("step 18 0 5000"));
}

TEST_F(SmoothGameSide, ARoomChangeSnapsTheNextStepWhileSmoothingRuns) {
  pc_smooth::room_entered(0x1234);  // not running: nothing
  EXPECT_TRUE(g_lines.empty());
  env_.set("VASK_SMOOTH", "match");
  pc_smooth::step(0, 10);
  pc_smooth::room_entered(0x1234);
  EXPECT_TRUE(logged("[smooth] reset at game frame 7: room change to 0x1234 (the camera snaps at the next step)\n"));
  g_calls.clear();
  // The room change only leaves a mark, which the next step turns into flag 8 and clears; the step
  // at retrace 14 is back to 0.
  pc_smooth::step(0, 12);
  pc_smooth::step(0, 14);
  EXPECT_THAT(g_calls, ElementsAre("step 12 8 5000", "step 14 0 5000"));
}

TEST_F(SmoothGameSide, HoldsAreToldOnlyWhenTheyChange) {
  pc_smooth::hold(true, "the Settings overlay's pause");  // stored before the start
  env_.set("VASK_SMOOTH", "60");
  // The hold was asked for before there was a running planner to tell, so starting has to pass it
  // on; otherwise the pause would begin with in-between pictures.
  pc_smooth::step(0, 10);
  EXPECT_THAT(g_calls, testing::Contains("hold 1"));
  g_calls.clear();
  // The planner is told of changes in the state alone. The reason goes into the log line and does
  // not reach the planner.
  pc_smooth::hold(true, "the Settings overlay's pause");
  EXPECT_TRUE(g_calls.empty());
  pc_smooth::hold(false, "the Settings overlay's pause");
  EXPECT_THAT(g_calls, ElementsAre("hold 0"));
  EXPECT_TRUE(logged("resumed at game frame 7 after the Settings overlay's pause: the picture grid restarts"));
  pc_smooth::hold(true, "the debug toolkit's pause");
  EXPECT_TRUE(
      logged("held at game frame 7 (the debug toolkit's pause): each step shows at once, no in-between "
             "pictures"));
}

TEST_F(SmoothGameSide, AFasterGameThatOutpacesThePicturesPausesSmoothingOnce) {
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);
  // The distance between the last two steps, 12 - 10 = 2 retraces, is what later turns retraces a
  // second into steps a second.
  pc_smooth::step(0, 12);  // one copy every two retraces
  g_calls.clear();
  g_lines.clear();
  g_fields = 59.94 * 3;  // 300 percent
  // The clock stands between retraces 12 and 13. Retrace 13 comes at g_due and the next step is
  // expected at 14, one new period later, hence g_due + period. The new rate is 179.82 / 2 = 89.9
  // steps a second, more than the 60 pictures, so smoothing pauses.
  g_clock = 12.5;
  pc_smooth::frame();
  const uint64_t period = static_cast<uint64_t>(1e9 / g_fields);
  // The next step is due two retraces after the last copy: one period after the coming retrace.
  EXPECT_THAT(g_calls,
              ElementsAre(text("field %llu %llu", (unsigned long long)period, (unsigned long long)(g_due + period)),
                          "outpaced 1"));
  EXPECT_THAT(g_lines, ElementsAre("[smooth] game speed changed (59.94 -> 179.82 retraces a second) at game frame 7: "
                                   "the step clock follows, no reset\n",
                                   "[smooth] smoothing paused at game frame 7: 89.9 steps a second, 60 pictures (the "
                                   "newest step is shown at each picture)\n"));
  g_calls.clear();
  // Two seconds make the once-a-second screen check due. As it finds the same rate, neither
  // configure nor a second "outpaced" may follow.
  g_now += 2 * kSecond;  // a screen check, same rate
  pc_smooth::frame();
  EXPECT_TRUE(g_calls.empty());

  // Back at 59.94 the steps come 29.97 times a second, printed as 30.0, which 60 pictures can
  // follow again.
  g_fields = 59.94;
  pc_smooth::frame();
  EXPECT_THAT(g_calls, testing::Contains("outpaced 0"));
  EXPECT_TRUE(logged("smoothing resumed at game frame 7: 30.0 steps a second, 60 pictures"));
}

TEST_F(SmoothGameSide, ASpeedChangeResetsOnlyUnderItsSwitch) {
  // Without this switch a new game speed only moves the step clock, as the test before shows. With
  // it the change counts as a reset, and the next step carries flag 8.
  env_.set("VASK_SMOOTH_SPEED_RESET", "1");
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);
  g_fields = 30.0;
  pc_smooth::frame();
  EXPECT_TRUE(
      logged("reset at game frame 7: game speed changed (59.94 -> 30.00 retraces a second) (the camera snaps "
             "at the next step)"));
  g_calls.clear();
  pc_smooth::step(0, 11);
  EXPECT_THAT(g_calls, ElementsAre("step 11 8 5000"));
}

TEST_F(SmoothGameSide, TheScreenIsCheckedOnceASecondAndTheTargetFollowsIt) {
  env_.set("VASK_SMOOTH", "match");
  pc_smooth::step(0, 10);
  g_screen = 144.0;
  // Half a second after the first step the check is not yet due, so the new rate goes unnoticed.
  // The next move brings the total to 1.5 seconds. Under "match" the target then follows the
  // screen, and the planner is configured again.
  g_now += kSecond / 2;
  pc_smooth::frame();
  EXPECT_FALSE(logged("the screen's rate changed"));
  g_now += kSecond;
  g_calls.clear();
  pc_smooth::frame();
  EXPECT_TRUE(logged("the screen's rate changed: 60.00 Hz -> 144.00 Hz (game frame 7)"));
  EXPECT_TRUE(logged("144 pictures a second (was 60; screen 144.00 Hz, present mode Fifo)"));
  EXPECT_THAT(g_calls, testing::Contains("configure 1 144 0"));
}

TEST_F(SmoothGameSide, EachNewCutIsLoggedOnce) {
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);
  // The values after the kind are the retrace, the turn in degrees, the eye's and the target's
  // movement, the eye-to-target distance and the projection change as a fraction, so 1.0 is logged
  // as 100 %. The planner keeps returning this same record, which must not be logged again at the
  // second frame.
  g_cut = DoredoSmoothCut{3, DOREDO_SMOOTH_CUT_ROTATION, 40, 90.0f, 0.5f, 0.25f, 10.0f, 1.0f};
  pc_smooth::frame();
  pc_smooth::frame();
  int cuts = 0;
  for (const std::string& l : g_lines) cuts += l.find("camera cut") != std::string::npos ? 1 : 0;
  EXPECT_EQ(cuts, 1);
  EXPECT_TRUE(
      logged("[smooth] camera cut near game frame 7 (retrace 40): turned (turn 90.0 degrees, eye moved 0.50, "
             "target moved 0.25, eye-to-target 10.00, projection changed 100 %): snapped, no blend\n"));
  // Index 9 is the last with a name. Values outside the table, negative ones included, must give
  // "?" and not read past it.
  EXPECT_STREQ(pc_smooth::cut_name(9), "field of view changed");
  EXPECT_STREQ(pc_smooth::cut_name(10), "?");
  EXPECT_STREQ(pc_smooth::cut_name(-1), "?");
}

TEST_F(SmoothGameSide, TheSummaryComesEveryTenSecondsWithTheCountersSinceTheLast) {
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);
  // The 1200 pictures of the summary are 590 steps shown, 600 in-between, 5 unchanged and 5 held
  // (pause 4, movie 1), which over 10 seconds is 120.0 a second. For the coverage, 450 of 600
  // in-between pictures are 75 %, and the other 150 count as drawn again.
  g_stats.steps = 600, g_stats.stepPictures = 590, g_stats.inBetweens = 600, g_stats.repeats = 5;
  g_stats.held[DOREDO_SMOOTH_HELD_PAUSE] = 4, g_stats.held[DOREDO_SMOOTH_HELD_MOVIE] = 1;
  g_stats.cameras = 600, g_stats.cuts[0] = 598, g_stats.cuts[6] = 2;
  g_stats.ibBlended = 450;
  pc_smooth::check_rng_draw();
  pc_smooth::check_rng_draw();
  // Nine seconds are too few for a summary; the one second added below completes the ten.
  g_now += 9 * kSecond;
  pc_smooth::frame();
  EXPECT_FALSE(logged("[smooth] camera:"));
  g_now += kSecond;
  pc_smooth::frame();
  EXPECT_TRUE(
      logged("[smooth] 10.0 s to game frame 7: 600 steps, 1200 pictures (120.0 a second): 590 steps shown, "
             "600 in-between, 5 unchanged, 5 held (movie 1, pause 4); steps not shown 0"));
  EXPECT_TRUE(logged("tripwire checked 2 random draws, silent\n"));
  EXPECT_TRUE(
      logged("cameras 600: blended 598 (of which around the eye, no target 0), unchanged 0, reset 0, "
             "unmatched 0, not rigid 0, cut (turn 2, eye 0, target 0, projection 0)"));
  EXPECT_TRUE(
      logged("[smooth] coverage: in-between pictures 600: blended 450 (75 %; with models 0), drawn again "
             "unchanged 150, repeated 5, held 5\n"));
  EXPECT_FALSE(logged("[smooth] delay:"));  // no step delays measured
  g_lines.clear();
  // g_stats has not changed. The planner's counters are running totals and the summary prints the
  // difference since the last one, so all of them come out as zero here. The count of random draws
  // starts again as well.
  g_now += 10 * kSecond;
  pc_smooth::frame();
  EXPECT_TRUE(logged("[smooth] 10.0 s to game frame 7: 0 steps, 0 pictures (0.0 a second)"));
  EXPECT_TRUE(logged("tripwire checked 0 random draws, silent\n"));
}

TEST_F(SmoothGameSide, TheEventLogStopsAtItsFiveHundredthLineAndTheSummariesGoOn) {
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);  // two event lines
  for (int i = 0; i < 600; ++i) pc_smooth::room_entered(static_cast<uint32_t>(i));
  size_t events = 0;
  for (const std::string& l : g_lines) events += l.rfind("[smooth] ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(events, 500u);
  // Two lines from the start plus 498 room changes make 500. The numbers begin at 0, so the last
  // one logged is 497, or 0x1F1, and it carries the closing remark; the other 102 changes leave no
  // line.
  EXPECT_EQ(g_lines.back(),
            "[smooth] reset at game frame 7: room change to 0x1F1 (the camera snaps at the next step) "
            "(the last [smooth] event line this run; the 10 s summaries go on)\n");
  g_now += 10 * kSecond;
  pc_smooth::frame();
  // The summary is written past the cap, so a long run still reports its pacing after its events
  // have fallen silent.
  EXPECT_GT(g_lines.size(), 500u);
  EXPECT_THAT(g_lines.back(), HasSubstr("[smooth] pacing:"));
}

// The tripwire ends test runs (forced mode, automated runs), whose purpose is to find the
// breach. In play it does not end the program, a mend: ending it would cost the player the
// unsaved progress for a fault of the smoothing; the breach is reported once with the stack
// and smoothing is off for the run.
TEST_F(SmoothGameSide, ARandomDrawDuringAnInBetweenPictureStopsTestRunsAndSmoothingInPlay) {
  struct Case {
    const char* name;
    const char* smooth;
    const char* test_smooth;
    const char* window;
    bool stops;
  };
  // A minimized window marks an automated run, and VASK_TEST_SMOOTH is the forced mode; either one
  // ends the program. VASK_SMOOTH alone still counts as play.
  const Case cases[] = {
      {"automated run", "60", nullptr, "minimized", true},
      {"forced mode", nullptr, "2", nullptr, true},
      {"play", "60", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, not once per case, so it is called by hand to clear
    // the mode, the stop count and the recorded calls. After the play case in particular,
    // smoothing would otherwise stay off.
    SetUp();
    env_.set("VASK_SMOOTH", c.smooth);
    env_.set("VASK_TEST_SMOOTH", c.test_smooth);
    env_.set("VASK_WINDOW", c.window);
    pc_smooth::check_rng_draw();  // not running
    EXPECT_EQ(g_stops, 0) << c.name;
    pc_smooth::step(0, 10);
    ASSERT_TRUE(pc_smooth::running()) << c.name;
    pc_smooth::check_rng_draw();
    EXPECT_EQ(g_stops, 0) << c.name;
    // From here on the planner reports an in-between picture in progress, which turns the next
    // draw into a breach; the same call one step earlier had no effect.
    g_inBetween = true;
    testing::internal::CaptureStderr();
    pc_smooth::check_rng_draw();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string head =
        "[smooth] TRIPWIRE: the game drew a random number during an in-between picture (game "
        "frame 7): in-between pictures must run no game code. ";
    if (c.stops) {
      EXPECT_EQ(g_stops, 1) << c.name;
      EXPECT_EQ(err, head + "Stopping.\n") << c.name;
      EXPECT_TRUE(g_stacks.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(g_stops, 0) << c.name;
    EXPECT_EQ(err, head + "Smoothing is off for the rest of this run.\n") << c.name;
    EXPECT_THAT(g_stacks, ElementsAre("[smooth] TRIPWIRE: the draw's stack")) << c.name;
    EXPECT_FALSE(pc_smooth::running()) << c.name;
    EXPECT_EQ(g_calls.back(), "configure 0 0 0") << c.name;
    // It stays off: later steps tell the planner nothing, later draws are not checked.
    g_calls.clear();
    pc_smooth::step(0, 12);
    pc_smooth::frame();
    pc_smooth::check_rng_draw();
    EXPECT_TRUE(g_calls.empty()) << c.name;
    EXPECT_FALSE(pc_smooth::running()) << c.name;
  }
}

TEST(SmoothDumpList, FramesAndRangesUpToTheBound) {
  struct Case {
    const char* text;
    std::vector<uint32_t> frames;
  } cases[] = {
      {"5,7-9,3", {3, 5, 7, 8, 9}}, {"9-7,4", {4}}, {"1,x,5", {1}}, {"2-", {}}, {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint32_t> out;
    pc_smooth::parse_dump_list(c.text, out);
    EXPECT_EQ(out, c.frames);
  }
  std::vector<uint32_t> out;
  // The list holds each frame on its own, so a range over all 32-bit numbers would fill the
  // memory. It is cut at 32768 entries, 0 to 32767.
  pc_smooth::parse_dump_list("0-4294967295", out);
  ASSERT_EQ(out.size(), 32768u);
  EXPECT_EQ(out.back(), 32767u);

  uint32_t first = 0, last = 0;
  // Thumbnails need only a first and a last frame, so "all" can span the full 32-bit range without
  // a list. A single number is a range of one, and a reversed range is refused.
  EXPECT_TRUE(pc_smooth::parse_thumbs("all", first, last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 4294967295u);
  EXPECT_TRUE(pc_smooth::parse_thumbs("12", first, last));
  EXPECT_EQ(first, 12u);
  EXPECT_EQ(last, 12u);
  EXPECT_TRUE(pc_smooth::parse_thumbs("3-8", first, last));
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(last, 8u);
  EXPECT_FALSE(pc_smooth::parse_thumbs("4-0", first, last));
  EXPECT_FALSE(pc_smooth::parse_thumbs("x", first, last));
}

TEST_F(SmoothGameSide, AskedFramesAreDumpedOnceAndThumbnailsCoverTheirRange) {
  env_.set("VASK_SMOOTH_DUMP", "7,9");
  env_.set("VASK_SMOOTH_THUMBS", "8-9");
  pc_smooth::step(0, 10);  // frame 7: a full dump, even before smoothing starts
  // Dumps do not depend on smoothing: the planner gets the dump but neither a configure nor a
  // step. The folder is made before the dump that goes into it, while a thumbnail, below, asks for
  // no folder.
  EXPECT_EQ(g_calls.size(), 2u);
  EXPECT_THAT(g_calls, ElementsAre("mkdir", "dump smooth_dumps/f7"));  // smoothing is off
  g_calls.clear();
  pc_smooth::step(0, 11);  // frame 7 again: done already, not in the thumbnail range
  EXPECT_TRUE(g_calls.empty());
  g_frame = 8;
  pc_smooth::step(0, 12);
  EXPECT_THAT(g_calls, ElementsAre("dump thumb:8"));
  g_calls.clear();
  g_frame = 9;
  pc_smooth::step(0, 13);
  EXPECT_THAT(g_calls, ElementsAre("mkdir", "dump smooth_dumps/f9"));  // the full dump wins
}

// The 2D hook's stack, driven as the game drives it.
class SmoothPieces : public SmoothGameSide {
 protected:
  void open(uint32_t kind, uint32_t id = 0) { VaskHook_2DPiece(kind, 0, id, 0); }
  // The game has one hook for both directions: a kind of 0 closes the innermost piece, so no real
  // piece may use 0 as its kind.
  void close() { VaskHook_2DPiece(0, 0, 0, 0); }
  void start() {
    env_.set("VASK_SMOOTH", "60");
    pc_smooth::step(0, 10);
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // and call a null hook.
    ASSERT_NE(VaskHook_2DPiece, nullptr);
    g_tags.clear();
  }
};

TEST_F(SmoothPieces, KindsAreTaggedByTheirGroup) {
  start();
  for (uint32_t kind : {0x537u, 0x10041u, 0x20007u, 0x30000u, 0x40002u, 0x50000u}) {
    open(kind);
    close();
  }
  // The upper 16 bits of the kind are its group. Group 0 is tagged as it is, groups 1 to 4 get the
  // top bit added (0x10041 becomes 80010041), and group 5 gets the empty tag. Each close adds an
  // empty tag, yet calls_2d counts only the six opened pieces.
  EXPECT_THAT(g_tags, ElementsAre("2d 537 0 0 0", "2d 0 0 0 0", "2d 80010041 0 0 0", "2d 0 0 0 0", "2d 80020007 0 0 0",
                                  "2d 0 0 0 0", "2d 80030000 0 0 0", "2d 0 0 0 0", "2d 80040002 0 0 0", "2d 0 0 0 0",
                                  "2d 0 0 0 0", "2d 0 0 0 0"));
  EXPECT_EQ(pc_smooth::calls_2d(), 6u);
}

TEST_F(SmoothPieces, UnderThePauseChoiceOnlyThePauseMenusPiecesAreSmoothed) {
  env_.set("VASK_SMOOTH_2D_MENUS", "pause");
  start();
  for (uint32_t kind : {0x10041u, 0x10109u, 0x20007u, 0x30000u, 0x40002u}) {
    open(kind);
    close();
  }
  // Groups 1 and 3 keep their tags under this choice. Groups 2 and 4 still send a tag, but an
  // empty one, so that they are not taken for part of an earlier piece.
  EXPECT_THAT(g_tags, ElementsAre("2d 80010041 0 0 0", "2d 0 0 0 0", "2d 80010109 0 0 0", "2d 0 0 0 0", "2d 0 0 0 0",
                                  "2d 0 0 0 0", "2d 80030000 0 0 0", "2d 0 0 0 0", "2d 0 0 0 0", "2d 0 0 0 0"));
}

TEST_F(SmoothPieces, ASeeThroughPieceInsideATaggedOneKeepsTheOuterTag) {
  start();
  open(0x537, 1);
  // On its own this kind gets a tag, but inside an open tagged piece it sends nothing, neither
  // when opened nor when closed. The drawing in it therefore still belongs to 0x537, and both tags
  // below come from the outer piece.
  open(0x40002, 2);
  close();
  close();
  EXPECT_THAT(g_tags, ElementsAre("2d 537 0 1 0", "2d 0 0 0 0"));
}

TEST_F(SmoothPieces, PiecesBeyondTheSixteenthAreTaggedButNotKept) {
  start();
  // Sixteen pieces are stored, but the depth is counted beyond that. This is what keeps opens and
  // closes in step: after two closes the depth is 16 again and the stored piece 0x510 gets its tag
  // back. Without the count, the first close would already remove the 16th.
  for (uint32_t i = 1; i <= 18; ++i) open(0x500 + i, i);
  EXPECT_EQ(g_tags.size(), 18u);
  EXPECT_EQ(g_tags.back(), "2d 512 0 18 0");
  g_tags.clear();
  close();  // the 18th: the 17th was not kept
  close();  // the 17th: the 16th is innermost again
  close();
  EXPECT_THAT(g_tags, ElementsAre("2d 0 0 0 0", "2d 510 0 16 0", "2d 50F 0 15 0"));

  // A new step starts with no piece open.
  pc_smooth::step(0, 12);
  g_tags.clear();
  // The step dropped the fifteen pieces still open, so this close finds none. It must neither
  // bring 0x50E back nor take the depth below zero.
  close();
  EXPECT_THAT(g_tags, ElementsAre("2d 0 0 0 0"));
}

TEST_F(SmoothPieces, ASeeThroughPieceAtTheStacksEndIsCountedAndClosedLikeAnyOther) {
  start();
  for (uint32_t i = 1; i <= 16; ++i) open(0x500 + i, i);
  g_tags.clear();
  // Opening it sends nothing, as the 16th piece is tagged. Closing it does send a tag, unlike a
  // stored see-through piece, because nothing was kept to tell the two apart; repeating the 16th
  // piece's tag leaves the picture the same.
  open(0x40002, 99);  // not kept, and not known to be see-through when it closes
  close();
  EXPECT_THAT(g_tags, ElementsAre("2d 510 0 16 0"));
}

// The root is an address made from the joint's and is never read through, so a test can work out
// the expected value. The slot count of 5 comes only with a polygon.
int fake_model_info(const void* joint, const void* polygon, const void** root) {
  *root = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(joint) + 0x100);
  return polygon != nullptr ? 5 : 0;
}
int fake_projection(const void*) { return 1; }
const PcSmoothGameServices kServices = {fake_model_info, fake_projection};

TEST_F(SmoothGameSide, TheHooksTagCamerasModelsAndParticles) {
  env_.set("VASK_SMOOTH_CAMLOG", "5-7");
  env_.set("VASK_SMOOTH", "60");
  pc_smooth::step(0, 10);
  const float view[3][4] = {{1, 0, 0, 4}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const float interest[3] = {0, 0, -5};
  // Only the addresses of these variables matter: the hooks pass them on as ids, and the expected
  // tags are built from the same addresses.
  char camera = 0, joint = 0, polygon = 0, particle = 0;
  const auto id = [](const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); };

  testing::internal::CaptureStderr();
  VaskHook_CameraSet(&camera, 0, view, interest);
  g_frame = 8;  // outside the log's range
  VaskHook_CameraSet(&camera, 1, view, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  char expected[128];
  // The projection is logged as -1 because no game services are registered yet; after the
  // registration below, the same field shows the 1 of fake_projection. Of the two calls only the
  // one at frame 7 is logged, but both are tagged.
  std::snprintf(expected, sizeof expected, "[smooth] camlog frame 7 camera %p pass 0 projection -1 interest 1\n",
                static_cast<void*>(&camera));
  EXPECT_EQ(err, expected);

  VaskHook_ModelDraw(&joint, &polygon);  // no game services: no root, no slots
  pc_smooth_register_game_services(&kServices);
  VaskHook_ModelDraw(&joint, &polygon);
  // Without a polygon the tag has root 0, although the fake would fill one in: the root counts
  // only together with a polygon.
  VaskHook_ModelDraw(&joint, nullptr);
  VaskHook_ParticleDraw(&particle, 0x20003, 40);
  EXPECT_THAT(g_tags, ElementsAre("camera " + id(&camera) + " 0 4 interest", "camera " + id(&camera) + " 1 4 none",
                                  "model " + id(&joint) + " " + id(&polygon) + " 0 0",
                                  "model " + id(&joint) + " " + id(&polygon) + " " +
                                      std::to_string(reinterpret_cast<uintptr_t>(&joint) + 0x100) + " 5",
                                  "model " + id(&joint) + " 0 0 0", "particle " + id(&particle) + " 131075 40"));

  testing::internal::CaptureStderr();
  g_frame = 6;
  VaskHook_CameraSet(&camera, 2, view, nullptr);
  std::snprintf(expected, sizeof expected, "[smooth] camlog frame 6 camera %p pass 2 projection 1 interest 0\n",
                static_cast<void*>(&camera));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST_F(SmoothGameSide, StoppingClearsOnlyItsOwnHooks) {
  pc_settings_set_string("frame_smoothing", "60");
  pc_smooth::step(0, 10);
  // A lambda without captures, so it converts to the hook's plain function pointer; the + in the
  // comparison below forces that conversion.
  auto other = [](void*, u32, u32) {};
  VaskHook_ParticleDraw = other;  // another module took it meanwhile
  pc_settings_set_string("frame_smoothing", "off");
  pc_smooth::setting_changed();
  pc_smooth::step(0, 12);
  EXPECT_EQ(VaskHook_CameraSet, nullptr);
  EXPECT_EQ(VaskHook_ModelDraw, nullptr);
  EXPECT_EQ(VaskHook_2DPiece, nullptr);
  EXPECT_EQ(VaskHook_ParticleDraw, +other);
  // Stopping leaves a foreign hook alone, and so the test has to remove its own here, or it would
  // stay installed for the tests that follow.
  VaskHook_ParticleDraw = nullptr;
}

}  // namespace
