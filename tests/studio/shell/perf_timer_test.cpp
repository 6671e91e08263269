// The one-second timer on a stepped clock with recording stand-ins for the update client,
// the game program's state and the watchdog.
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include "studio/log.h"
#include "studio/perf_timer.h"
#include "studio/place.h"
#include "studio/services/services_test_support.h"
#include "studio/win_state.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// The sources are plain functions that carry no state of their own, so what they return and record
// lives in these globals; SetUp resets them for each test.
uint64_t g_now = 0;
std::vector<PcUpdateStatus> g_polls;  // what the next polls report, in order
int g_hub = 0, g_game = 0;
int g_watchdogs = 0;
uint32_t g_slept = 0;
int g_watched = 0;

uint64_t now() { return g_now; }
// Returns 0 and leaves the output untouched when nothing is queued, which the timer takes as no
// change. Otherwise it hands out the front status once and returns 1.
int poll(PcUpdateStatus* out) {
  if (g_polls.empty()) return 0;
  *out = g_polls.front();
  g_polls.erase(g_polls.begin());
  return 1;
}
int hub(const char*) { return g_hub; }
int game(const char*) { return g_game; }
// Adds up the requested time without waiting, so the 12 second hang test finishes at once.
void sleep_ms(uint32_t ms) { g_slept += ms; }
void watch() { ++g_watched; }
bool front(uint32_t window) { return window == 1; }
// Counts a start only if the limit asked for is 10 seconds; any other limit leaves the count
// unchanged and fails the test.
void watchdog(const volatile uint32_t*, unsigned seconds) { g_watchdogs += seconds == 10; }

PcUpdateStatus status(PcUpdateState state, const char* latest, const char* error) {
  // Zeroed first, and each copy stops one byte short of its array, so both strings stay terminated
  // even if the text is too long.
  PcUpdateStatus s{};
  s.state = state;
  strncpy(s.latest, latest, sizeof s.latest - 1);
  strncpy(s.error_key, error, sizeof s.error_key - 1);
  return s;
}

// Each call of perf_timer() in these tests is one tick. Time moves only when a test changes g_now,
// so gaps between ticks are exact.
class StudioPerfTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    win_state_reset();
    place_reset();
    perf_reset();
    log_open(dir_.path() + "/logs", false);
    g_now = 1000;
    g_polls.clear();
    g_hub = g_game = g_watchdogs = g_watched = 0;
    g_slept = 0;
    sources_.now_ms = now;
    sources_.update_poll = poll;
    sources_.hub_running = hub;
    sources_.game_running = game;
    sources_.sleep_ms = sleep_ms;
    sources_.discs_watch = watch;
    sources_.in_front = front;
    sources_.start_watchdog = watchdog;
    set_perf_sources(&sources_);
  }
  void TearDown() override {
    // Unregistered first, because sources_ belongs to the fixture and is about to be destroyed.
    set_perf_sources(nullptr);
    perf_reset();
    win_state_reset();
    place_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::string log() {
    // Lines may still be waiting to be written, so the log is flushed before the file is read.
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  size_t count(const std::string& what) {
    const std::string text = log();
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  vask_test::TempFolder dir_{"studio_perf"};
  PerfSources sources_;
};

TEST_F(StudioPerfTimer, TheHangLineComesAfterMoreThanTenSeconds) {
  perf_timer();  // the first tick: never a hang line
  EXPECT_EQ(g_watchdogs, 1);
  // A gap of exactly 10000 ms is not yet a hang. The next gap, 10001 ms, is, and it prints as 10.0
  // s after rounding.
  g_now += 10000;
  perf_timer();
  EXPECT_EQ(count("[hang]"), 0u);
  g_now += 10001;
  perf_timer();
  EXPECT_EQ(count("[hang] Studio didn't answer for 10.0 s\n"), 1u) << log();
  // The words set here are added to the hang line after "while", telling what held the thread.
  set_modal("a menu open");
  g_now += 12000;
  perf_timer();
  set_modal(nullptr);
  EXPECT_EQ(count("[hang] Studio didn't answer for 12.0 s while a menu open"), 1u) << log();
  EXPECT_EQ(g_watchdogs, 1);  // started once
  // Four ticks, so four heartbeats and four calls of the disc watch, hang or no hang.
  EXPECT_EQ(perf_heartbeat(), 4u);
  EXPECT_EQ(g_watched, 4);
}

TEST_F(StudioPerfTimer, PlaceWords) {
  // The fields are the tabs, the current tab, the section of the page and the expected word.
  // Negative pages have fixed words; page 3 gives the species name with its section, or "?" for
  // section 6, which has no word. A current tab past the end reads as home.
  struct Case {
    std::vector<int> tabs;
    int cur, tab;
    const char* word;
  } cases[] = {{{}, -1, 0, "home"},     {{-1}, 0, 0, "home"},         {{-2}, 0, 0, "settings"},
               {{-17}, 0, 0, "battle"}, {{3}, 0, 3, "vexlorn-sound"}, {{3}, 0, 6, "vexlorn-?"},
               {{3}, 5, 1, "home"}};
  for (const Case& c : cases) {
    g.page_tabs = c.tabs;
    g.cur_tab = c.cur;
    g.tab = c.tab;
    EXPECT_EQ(perf_place_word(), c.word);
  }
}

TEST_F(StudioPerfTimer, TheWindowSummaryEveryThirtyTicks) {
  window_added(1);
  g.page_tabs = {-1, -2, -11};
  window_added(2);
  g.page_tabs = {-1};
  // Ticks 1 to 29 write no summary and the 30th does. The second run of 30 ends on tick 60, when
  // both windows are gone.
  for (int i = 0; i < 29; ++i) perf_timer();
  EXPECT_EQ(count("2 windows: "), 0u);
  perf_timer();
  EXPECT_EQ(count("2 windows: w1 3 tabs (in front), w2 1 tab"), 1u) << log();
  window_removed();
  window_removed();
  for (int i = 0; i < 30; ++i) perf_timer();
  EXPECT_EQ(count("0 windows: "), 1u) << log();
}

TEST_F(StudioPerfTimer, UpdateAndGameProgramLines) {
  perf_set_update_on(true);
  perf_set_apps_root("/root/of/velmaris");
  window_added(1);
  g_polls = {status(PC_UPDATE_AVAILABLE, "1.4.0", ""), status(PC_UPDATE_AVAILABLE, "1.4.0", ""),
             status(PC_UPDATE_FAILED, "", "update.failed.network")};
  studio_test::repaints();
  // Every poll that reports something is drawn at once, a repeated state too.
  for (int i = 0; i < 3; ++i) {
    perf_timer();
    EXPECT_EQ(studio_test::repaints_asked(1), 1) << "poll " << i;
  }
  EXPECT_EQ(count("[update] available: 1.4.0\n"), 1u) << log();  // a repeated state writes no line
  EXPECT_EQ(count("[update] failed (update.failed.network)"), 1u);
  EXPECT_EQ(count(" warn   w1  [update] failed"), 1u) << log();
  EXPECT_EQ(perf_update_status().state, PC_UPDATE_FAILED);
  // The queue is empty now, so the poll returns 0: the failed status stays and nothing is redrawn.
  perf_timer();  // a poll with no change keeps the status
  EXPECT_EQ(perf_update_status().state, PC_UPDATE_FAILED);
  EXPECT_EQ(studio_test::repaints_asked(1), 0);
  g_hub = 1;
  perf_timer();
  EXPECT_EQ(studio_test::repaints_asked(1), 1);  // the update area's buttons follow the game program
  g_game = 1;
  perf_timer();
  // A second tick in the same state; the counts below show that only a change writes a line.
  perf_timer();
  g_hub = g_game = 0;
  perf_timer();
  // The line break in the searched text keeps the "its game running" line, which starts with the
  // same words, from being counted here.
  EXPECT_EQ(count("[apps] Velmaris is open\n"), 1u) << log();
  EXPECT_EQ(count("[apps] Velmaris is open, its game running"), 1u);
  EXPECT_EQ(count("[apps] Velmaris is closed\n"), 1u);
}

TEST_F(StudioPerfTimer, TheHangTestHoldsTheThirdTick) {
  perf_set_hang_test(true);
  perf_timer();
  perf_timer();
  EXPECT_EQ(g_slept, 0u);
  perf_timer();
  EXPECT_EQ(g_slept, 12000u);
  EXPECT_EQ(count("[test] hang test: the UI thread stops for 12 s now"), 1u);
  // A fourth tick adds no sleep: the hold happens once, on the third tick only.
  perf_timer();
  EXPECT_EQ(g_slept, 12000u);
}

}  // namespace
