// The place noted in the trail, the crash report's addition read while the window thread
// rewrites the place, the start-up line and the page frame statistics.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/place.h"
#include "studio/services/services_test_support.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "studio/shell/shell_test_support.h"
#include "studio/shell/quiet_view.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Most tests set the global state g by hand, call one function and compare the text it returns or
// leaves behind. Trail lines reach this vector through a sink that the fixture installs, and
// start-up lines are read back from a log in a temporary folder. The start-up tests take their
// times from a shared number instead of a clock. The crash test captures standard error in a file
// while a second thread keeps changing the place.
std::vector<std::string> g_lines;
void keep_line(const char* line) { g_lines.push_back(line); }

class StudioPlace : public ::testing::Test {
 protected:
  // The vector is emptied before the sink is installed, so it holds lines of the running test
  // alone. Window 1 is open afterwards, with two species that the tests select by their index, 0
  // or 1.
  void SetUp() override {
    win_state_reset();
    place_reset();
    log_open(dir_.path() + "/logs", false);
    g_lines.clear();
    trail_set_sink(keep_line);
    g.all = {studio_test::entry(1, u"Kivvet"), studio_test::entry(4, u"Brasol")};
    window_added(1);
  }
  // The sink goes first, so nothing that the resets might note lands in the vector.
  void TearDown() override {
    trail_set_sink(nullptr);
    win_state_reset();
    place_reset();
  }
  // Each line adds 0 or 1, however often the words occur in it.
  size_t now_on() const {
    size_t n = 0;
    for (const std::string& l : g_lines) n += l.find("now on") != std::string::npos;
    return n;
  }
  std::string log() { return studio_test::read_all(log_file_path().string()); }
  vask_test::TempFolder dir_{"studio_place"};
};

TEST_F(StudioPlace, TheTextOfEachKindOfPage) {
  // cur is an index into tabs. A tab value of 0 or more shows a species page, while -1, -2 and -13
  // are pages of their own; no tabs at all also reads as Home. Index 7 lies outside the two
  // species, which gives "no Vexlorn", and tab 9 has no name, which gives "?".
  struct Case {
    std::vector<int> tabs;
    int cur, selected, tab;
    bool shiny, arena, battle_cam;
    const char* text;
  } cases[] = {
      {{}, -1, -1, 0, false, false, true, "Home"},
      {{-1}, 0, -1, 0, false, false, true, "Home"},
      {{-2}, 0, -1, 0, false, false, true, "Settings"},
      {{-13}, 0, -1, 0, false, false, true, "trainer editor"},
      {{0}, 0, 7, 0, false, false, true, "no Vexlorn"},
      {{0}, 0, 0, 2, true, false, true, "Kivvet, Looks tab, shiny"},
      {{0}, 0, 1, 9, false, false, true, "Brasol, ? tab"},
      {{0}, 0, 0, 1, false, true, false, "Kivvet, Moves tab, Ember, turn 2, the move, Arena stage, battle camera off"},
      {{0}, 0, 0, 4, false, false, true, "Kivvet, Animations tab, no animation, Studio view"},
  };
  LearnRow ember;
  ember.move = 52;
  ember.how = 7;
  ember.name = u"Ember";
  g.learn = {ember};
  // The row is found by its move number, so 52 names Ember; the 53 set further down matches no row
  // and reads "no move".
  g.learn_move = 52;
  for (const Case& c : cases) {
    g.page_tabs = c.tabs;
    g.cur_tab = c.cur;
    g.selected = c.selected;
    g.tab = c.tab;
    g.shiny = c.shiny;
    g.arena = c.arena;
    g.prefs.battle_cam = c.battle_cam;
    EXPECT_EQ(trail_context(), c.text);
  }
  g.learn_move = 53;
  g.tab = 1;
  g.prefs.battle_cam = true;
  g.arena = false;
  g.plain = true;
  EXPECT_EQ(trail_context(), "Kivvet, Moves tab, no move, turn 2, the move, Plain stage");
  // On the Animations page the place names the animation chosen there.
  struct Animated : studio_test::QuietView {
    int animation_count() const override { return 3; }
    int animation_frames(int a) const override { return a >= 0 && a < 3 ? 20 : 0; }
    // Outside slots 0 to 2 the two slot queries answer differently: -2 here, -1 from
    // slot_animation.
    int slot_own(int slot) const override { return slot >= 0 && slot < 3 ? slot : -2; }
    int slot_animation(int slot) const override { return slot >= 0 && slot < 3 ? slot : -1; }
  };
  g.viewer = ViewHandle(std::make_unique<Animated>());
  g.tab = 4;
  g.plain = false;
  EXPECT_EQ(trail_context(), "Kivvet, Animations tab, " + narrow(tx("studio.anim.name.0")) + ", Studio view");
  // The selection was 0 until here, which gave the first name; 2 must give the third.
  g.anim_sel = 2;
  EXPECT_EQ(trail_context(), "Kivvet, Animations tab, " + narrow(tx("studio.anim.name.2")) + ", Studio view");
  g.viewer.destroy();
  // A form's label joins the name when the species has more than one form.
  g.forms = {studio_test::card(u"", true), studio_test::card(u"Sandy", true)};
  g.form = 1;
  g.tab = 0;
  EXPECT_EQ(trail_context(), "Kivvet (Sandy), Overview tab");
  // Long names are cut at the buffer.
  g.all[0].name = std::u16string(400, u'x');
  // 239 characters and a terminating zero fill 240 bytes.
  EXPECT_EQ(trail_context().size(), 239u);
}

TEST_F(StudioPlace, EachWindowNotesItsOwnPlaceOnce) {
  g.page_tabs = {-2};
  g.cur_tab = 0;
  log_place();
  // The place hasn't changed since the call before, so this one adds no line.
  log_place();
  EXPECT_EQ(now_on(), 1u);
  window_added(2);  // Home
  log_place();
  EXPECT_EQ(now_on(), 2u);
  // What was noted last is kept per window. With one memory shared by both, each of these three
  // switches would look like a change and the count would reach 5.
  for (uint32_t w : {1u, 2u, 1u}) {
    ASSERT_TRUE(activate(w));
    log_place();
  }
  EXPECT_EQ(now_on(), 2u);  // each window's place was noted already
  ASSERT_TRUE(activate(1));
  // Window 2 has noted Home already, but for window 1 it is a new place and counts.
  g.page_tabs = {-1};
  log_place();
  EXPECT_EQ(now_on(), 3u);
  EXPECT_NE(g_lines.back().find("Home"), std::string::npos);
}

// The crash thread reads the place while the window thread rewrites it: every read is one
// whole place.
TEST_F(StudioPlace, TheCrashAdditionReadsWholePlaces) {
  const std::string out_file = dir_.file("stderr.txt");
  const int saved = dup(STDERR_FILENO);
  const int fd = open(out_file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  // This check has to stand before the thread starts: a failed ASSERT returns from the test, and
  // destroying a thread that is still joinable ends the program.
  ASSERT_GE(fd, 0);
  set_modal("a menu open");
  std::atomic<bool> stop{false};
  std::thread writer([&stop] {
    for (int i = 0; !stop.load(); ++i) {
      // The two texts differ in letter and in length, so a read that mixes them matches neither.
      g.place_logged = i % 2 ? std::string(200, 'a') : std::string(120, 'b');
      publish_place();
    }
  });
  dup2(fd, STDERR_FILENO);
  for (int i = 0; i < 50; ++i) crash_trail();
  // Standard error is put back before the checks, so their failure messages don't end up in the
  // captured file.
  dup2(saved, STDERR_FILENO);
  stop = true;
  writer.join();
  close(fd);
  close(saved);
  set_modal(nullptr);
  const std::string text = studio_test::read_all(out_file);
  size_t at = 0, reads = 0;
  const std::string head = "[pc_crash] the front window was on: ";
  while ((at = text.find(head, at)) != std::string::npos) {
    at += head.size();
    const std::string place = text.substr(at, text.find('\n', at) - at);
    // Empty is accepted because the first reads can come before the writer has published anything.
    EXPECT_TRUE(place.empty() || place == std::string(200, 'a') || place == std::string(120, 'b')) << place;
    ++reads;
  }
  // Without this count the loop would also pass if no line had been written at all.
  EXPECT_EQ(reads, 50u);
  EXPECT_NE(text.find("[pc_crash] the desktop's own loop held Studio: a menu open\n"), std::string::npos);
  EXPECT_NE(text.find("[pc_crash] the last actions before the crash (oldest first):\n"), std::string::npos);
}

double g_age = 0;
// The age source is a plain function, so the time it returns has to live outside the tests.
double stepped_age() { return g_age; }

TEST_F(StudioPlace, TheStartUpLineNamesTheLongestWait) {
  set_process_age_source(stepped_age);
  g_age = 100;
  startup_mark("log open");
  g_age = 350;
  startup_mark("settings read");
  g_age = 400;
  // The report adds the "first page shown" mark itself, at the current age. The waits are then
  // 100, 250 and 50 ms, and the longest is named after the mark that ended it.
  startup_report();
  EXPECT_TRUE(startup_done());
  startup_mark("late");  // ignored once reported
  startup_report();
  const std::string text = log();
  EXPECT_NE(text.find("[startup] ready 400 ms after the program started: log open at 100 ms, settings read at 350 ms, "
                      "first page shown at 400 ms; the longest wait was before \"settings read\" (250 ms)"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("late"), std::string::npos);
  // The second search starts one character after the first hit, so it finds only a repeated
  // report.
  EXPECT_EQ(text.find("[startup] ready", text.find("[startup] ready") + 1), std::string::npos);
}

// The first mark's own time is its wait, and of equal waits the earlier mark is named; with
// every mark at 0 ms (the process's times could not be read) no wait is positive and none is.
TEST_F(StudioPlace, OfEqualWaitsTheEarlierMarkIsNamed) {
  // The waits are 0, 0, 0 in the first row, 100, 100, 50 in the second and 50, 100, 100 in the
  // third.
  struct Case {
    double first, second, shown;
    const char* line;
  } cases[] = {
      {0, 0, 0,
       "ready 0 ms after the program started: log open at 0 ms, settings read at 0 ms, first page shown at 0 ms; "
       "the longest wait was before \"\" (0 ms)"},
      {100, 200, 250,
       "ready 250 ms after the program started: log open at 100 ms, settings read at 200 ms, first page shown at 250 "
       "ms; the longest wait was before \"log open\" (100 ms)"},
      {50, 150, 250,
       "ready 250 ms after the program started: log open at 50 ms, settings read at 150 ms, first page shown at 250 "
       "ms; the longest wait was before \"settings read\" (100 ms)"},
  };
  for (const Case& c : cases) {
    // Marks are ignored once a report is out, so each row needs the reset to start over. The log
    // keeps the lines of earlier rows, which is harmless here as the three expected lines differ.
    place_reset();
    set_process_age_source(stepped_age);
    g_age = c.first;
    startup_mark("log open");
    g_age = c.second;
    startup_mark("settings read");
    g_age = c.shown;
    startup_report();
    const std::string text = log();
    EXPECT_NE(text.find(std::string("[startup] ") + c.line), std::string::npos) << text;
  }
}

TEST_F(StudioPlace, PageFrameStatisticsAreHandedOutOnce) {
  page_frame_drawn(2);
  page_frame_drawn(6);
  int frames = 0;
  double avg = 0, worst = 0;
  page_frame_stats(frames, avg, worst);
  EXPECT_EQ(frames, 2);
  EXPECT_DOUBLE_EQ(avg, 4);
  EXPECT_DOUBLE_EQ(worst, 6);
  // Reading the figures also clears them. With no frames left the average must come out as 0 and
  // not as a division by zero.
  page_frame_stats(frames, avg, worst);
  EXPECT_EQ(frames, 0);
  EXPECT_DOUBLE_EQ(avg, 0);
}

}  // namespace
