// The problem report from a window's panel: the archive's members in their order with the
// note and texts scrubbed, one picture of every window, the open tabs, a test run kept off
// the clipboard, and a reports folder that cannot be written keeping the panel composing.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "pc_paths.h"
#include "pc_zip.h"
#include "studio/commands.h"
#include "studio/compose.h"
#include "studio/disc_folders.h"
#include "studio/hit.h"
#include "studio/keys.h"
#include "studio/lang.h"
#include "studio/paint.h"
#include "studio/log.h"
#include "studio/report.h"
#include "studio/report_files.h"
#include "studio/report_panel.h"
#include "studio/app_pages.h"
#include "support/studio_recording_canvas.h"
#include "studio/text_field.h"
#include "studio/wnd_proc.h"
#include "studio/services/services_test_support.h"
#include "studio/watch.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

std::vector<std::string> member_names(const std::string& zip) {
  std::vector<std::string> out;
  pc_zip_each(
      zip.data(), zip.size(),
      [](const char* name, size_t len, uint32_t, uint64_t, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->emplace_back(name, len);
        return 1;
      },
      &out);
  return out;
}

std::string member(const std::string& zip, const char* name) {
  size_t size = 0;
  const void* p = pc_zip_find(zip.data(), zip.size(), name, &size);
  return p ? std::string(static_cast<const char*>(p), size) : std::string();
}

class StudioReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    setenv("VASK_ROOT", dir_.path().c_str(), 1);
    pc_paths_reset();
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    g.settings_dir = dir_.path() + "/settings";
    std::filesystem::create_directories(g.settings_dir);
    std::ofstream(g.settings_dir / "studio.ini") << "theme = 2\n";
    g.select_given = true;  // a test run: never the desktop's clipboard
    // The pictures are painted, on the device where there is one: its cache stays here.
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    for (SDL_Window* w : windows_) {
      if (activate(SDL_GetWindowID(w))) paint_window_closed();
    }
    win_state_reset();
    for (SDL_Window* w : windows_) SDL_DestroyWindow(w);
    gpu_drop();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("VASK_ROOT");
    pc_paths_reset();
  }
  // Two offscreen studio windows, the first current at the end; false without video.
  bool two_windows() {
    if (!video_) return false;
    for (int k = 0; k < 2; ++k) {
      SDL_Window* w = create_window("studio", 320 + 80 * k, 200);
      if (!w) return false;
      windows_.push_back(w);
      window_added(SDL_GetWindowID(w));
      g.page_tabs = {kHome};
      g.tab_hist = {{kHome}};
      g.tab_pos = {0};
      g.cur_tab = 0;
    }
    return activate(SDL_GetWindowID(windows_[0]));
  }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  vask_test::TempFolder dir_{"studio_report_save"};
  vask_test::TempFolder gpu_cache_{"studio_report_gpu"};
  bool video_ = false;
  std::vector<SDL_Window*> windows_;
};

TEST_F(StudioReport, BothTicksGiveTheMembersInOrderWithAPictureOfEveryWindow) {
  if (!two_windows()) GTEST_SKIP() << "no offscreen windows";
  static int token;
  g.disc = std::shared_ptr<VaskDisc>(reinterpret_cast<VaskDisc*>(&token), [](VaskDisc*) {});
  g.all.resize(1);
  click(HIT_SET_REPORT);
  ASSERT_TRUE(g.report_open);
  ASSERT_TRUE(g.report_note);
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  g.report_note->set_text(widen("the list froze in " + home + "/games"));
  g.disc_lines = {"main disc: in " + home + "/discs/game.iso"};
  // Both options start ticked.
  click(HIT_REP_SAVE);
  ASSERT_EQ(g.report_stage, 1) << log();
  EXPECT_TRUE(g.report_error.empty());
  EXPECT_FALSE(g.report_copied);
  const std::string zip = studio_test::read_all((reports_dir() / g.report_file).string());
  const std::vector<std::string> names = member_names(zip);
  std::vector<std::string> want = {"note.txt", "about.txt", "log/" + log_file_path().filename().string()};
  if (!perf_file_path().empty()) want.push_back("log/" + perf_file_path().filename().string());
  for (const char* n :
       {"settings/studio.ini", "open/studio-session.ini", "screenshots/window-1.jpg", "screenshots/window-2.jpg"})
    want.push_back(n);
  EXPECT_EQ(names, want);
  EXPECT_EQ(g.report_file.rfind("Studio-", 0), 0u);
  const std::string note = member(zip, "note.txt");
  EXPECT_NE(note.find("the list froze in "), std::string::npos);
  EXPECT_EQ(note.back(), '\n');
  const std::string about = member(zip, "about.txt");
  EXPECT_EQ(about.rfind("Velmaris Studio report\n", 0), 0u);
  EXPECT_NE(about.find("windows open: 2\n"), std::string::npos);
  if (home.size() > 1) {
    EXPECT_EQ(note.find(home), std::string::npos) << note;
    EXPECT_EQ(about.find(home), std::string::npos);
  }
  EXPECT_NE(member(zip, "open/studio-session.ini").find("tab0 = -1|-1|0"), std::string::npos);
  EXPECT_EQ(member(zip, "screenshots/window-2.jpg").substr(0, 2), "\xff\xd8");
  // The panel came back open in the window that saved, the other window's panel stays shut.
  EXPECT_EQ(g.window, SDL_GetWindowID(windows_[0]));
  EXPECT_TRUE(g.report_open);
  const std::string text = log();
  EXPECT_NE(text.find("[report] saving: screenshots yes, what's open yes"), std::string::npos);
  EXPECT_NE(text.find("files, "), std::string::npos);
  EXPECT_NE(text.find("not copied (a test run)"), std::string::npos);
  click(HIT_REP_DONE);
  EXPECT_FALSE(g.report_open);
}

TEST_F(StudioReport, WithoutTicksOnlyTheNoteTheSummaryTheLogsAndTheSettings) {
  window_added(9);
  open_report();
  click(HIT_REP_TICK);
  click(HIT_REP_TICK + 1);
  ASSERT_TRUE(save_report());
  const std::string zip = studio_test::read_all((reports_dir() / g.report_file).string());
  const std::vector<std::string> names = member_names(zip);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "note.txt");
  EXPECT_EQ(names.back(), "settings/studio.ini");
  EXPECT_EQ(member(zip, "note.txt"), "\n");  // an empty note is one line break
  for (const std::string& n : names) EXPECT_EQ(n.find("screenshots/"), std::string::npos) << n;
}

TEST_F(StudioReport, AnUnwritableReportsFolderLeavesThePanelComposing) {
  window_added(9);
  std::filesystem::create_directories(reports_dir().parent_path());
  std::ofstream(reports_dir()) << "a file where the folder should be";
  open_report();
  g.report_note->set_text(u"kept");
  EXPECT_FALSE(save_report());
  EXPECT_EQ(g.report_stage, 0);
  EXPECT_TRUE(g.report_open);
  EXPECT_FALSE(g.report_error.empty());
  EXPECT_EQ(g.report_note->text(), u"kept");
  EXPECT_NE(log().find("[report] the zip Studio-"), std::string::npos);
  EXPECT_NE(log().find("couldn't be written ("), std::string::npos);
}

TEST_F(StudioReport, FolderTextsArePaintedScrubbedOnlyForTheReportsPictures) {
  const char* home = getenv("HOME");
  if (!home || std::string(home).size() < 2) GTEST_SKIP() << "no home folder to scrub";
  const std::u16string folder = widen(std::string(home) + "/Velmaris/logs");
  EXPECT_EQ(shown_path(folder), folder);
  {
    const ReportPictureScope painting;
    EXPECT_EQ(narrow(shown_path(folder)).find(home), std::string::npos);
    EXPECT_NE(narrow(shown_path(folder)).find("/Velmaris/logs"), std::string::npos);
  }
  EXPECT_EQ(shown_path(folder), folder);
}

// The help pane of the settings page, painted for a report's pictures, shows the logs
// folder (which lies in this test's scratch folder) scrubbed; painted for the window, whole.
TEST_F(StudioReport, TheSettingsFoldersArePaintedScrubbedInTheReportsPictures) {
  const std::string scratch = std::filesystem::path(dir_.path()).filename().string();
  g.settings_pane = 2;
  vask_test::RecordingCanvas canvas;
  HitList hits;
  const PageLook look{&g.pal, "/nowhere", HIT_NONE, &hits};
  const auto painted = [&] {
    canvas.calls.clear();
    draw_settings(canvas, look, Rect{0, 0, 1200, 800}, nullptr);
    std::string all;
    for (const std::string& c : canvas.calls) all += c + "\n";
    return all;
  };
  EXPECT_NE(painted().find(scratch + "/logs"), std::string::npos);
  const ReportPictureScope painting;
  const std::string scrubbed = painted();
  EXPECT_EQ(scrubbed.find(scratch), std::string::npos) << scrubbed;
  EXPECT_NE(scrubbed.find("/logs'"), std::string::npos) << scrubbed;
}

TEST_F(StudioReport, TheCrashBarsButtons) {
  window_added(9);
  g.crash_bar = true;
  click(HIT_CRASH_DISMISS);
  EXPECT_FALSE(g.crash_bar);
  EXPECT_FALSE(g.report_prev);
  EXPECT_FALSE(g.report_open);
  g.crash_bar = true;
  click(HIT_CRASH_REPORT);
  EXPECT_FALSE(g.crash_bar);
  EXPECT_TRUE(g.report_prev);
  EXPECT_TRUE(g.report_open);
  ASSERT_TRUE(save_report());
  EXPECT_FALSE(g.report_prev);  // a saved report is no longer about the previous run
}

TEST_F(StudioReport, TheNoteKeepsItsKeysButEscape) {
  if (!two_windows()) GTEST_SKIP() << "no offscreen windows";
  open_report();
  ASSERT_TRUE(g.report_note && g.report_note->focused());
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.down = true;
  e.key.key = SDLK_T;
  e.key.mod = SDL_KMOD_LCTRL;
  EXPECT_TRUE(key_event(e));  // the note's to take
  EXPECT_EQ(g.page_tabs.size(), 1u);
  e.key.key = SDLK_ESCAPE;
  e.key.mod = SDL_KMOD_NONE;
  EXPECT_TRUE(key_event(e));
  EXPECT_FALSE(g.report_open);
}

// The note as a person fills it: a press inside its box (not the panel's backdrop around
// it) gives it the keyboard, the typed text lands in it and the saved note holds it.
TEST_F(StudioReport, APressInTheNoteBoxTakesTheTypedTextIntoTheSavedNote) {
  if (!two_windows()) GTEST_SKIP() << "no offscreen windows";
  SDL_SetWindowSize(SDL_GetWindowFromID(g.window), 900, 700);
  open_report();
  g.report_note->blur();
  paint();  // the panel and its note are drawn where the layout puts them
  const Rect box = report_note_rect(900, 700);
  EXPECT_EQ(hit_at(g.hits, box.x + 10, box.y + 10), HIT_REP_BG) << "the note lies over the backdrop's click area";
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.windowID = g.window;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.down = true;
  press.button.x = (box.x + 10) / dips_per_point();
  press.button.y = (box.y + 10) / dips_per_point();
  EXPECT_TRUE(key_event(press));
  EXPECT_TRUE(g.report_note->focused());
  SDL_Event typed{};
  typed.type = SDL_EVENT_TEXT_INPUT;
  typed.text.windowID = g.window;
  typed.text.text = "the list froze";
  EXPECT_TRUE(key_event(typed));
  EXPECT_EQ(g.report_note->text(), u"the list froze");
  ASSERT_TRUE(save_report());
  const std::string zip = studio_test::read_all((reports_dir() / g.report_file).string());
  EXPECT_EQ(member(zip, "note.txt"), "the list froze\n");
}

TEST_F(StudioReport, F8OpensThePanelAndEscapeClosesIt) {
  window_added(9);
  EXPECT_TRUE(key(SDLK_F8, SDL_KMOD_NONE));
  EXPECT_TRUE(g.report_open);
  EXPECT_TRUE(key(SDLK_F8, SDL_KMOD_NONE));  // open already: stays so
  EXPECT_TRUE(g.report_open);
  EXPECT_TRUE(key(SDLK_ESCAPE, SDL_KMOD_NONE));
  EXPECT_FALSE(g.report_open);
}

}  // namespace

#include <cmath>

#include "studio/theme.h"

namespace {

using namespace studio;

// The report's picture of a window is the window as painted (on the device, or on the
// processor without one): the tab bar, the rail and Home's selected button at their places.
TEST_F(StudioReport, AWindowsPictureIsItsPaintedPage) {
  if (!two_windows()) GTEST_SKIP() << "no offscreen windows";
  g.pal = make_palette(2);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(window_picture(rgba, w, h));
  int pw = 0, ph = 0;
  window_pixels(windows_[0], pw, ph);
  ASSERT_EQ(w, pw);
  ASSERT_EQ(h, ph);
  ASSERT_EQ(rgba.size(), size_t(w) * size_t(h) * 4);
  const auto near = [&](float x, float y, Colour c) {
    const uint8_t* p = &rgba[(size_t(std::lround(y * g.scale)) * size_t(w) + size_t(std::lround(x * g.scale))) * 4];
    return std::abs(int(p[0]) - int(std::lround(c.r * 255))) <= 5 &&
           std::abs(int(p[1]) - int(std::lround(c.g * 255))) <= 5 &&
           std::abs(int(p[2]) - int(std::lround(c.b * 255))) <= 5;
  };
  const float a = g.pal.accent_bg.a;
  const Colour selected{g.pal.accent_bg.r * a + g.pal.panel.r * (1 - a),
                        g.pal.accent_bg.g * a + g.pal.panel.g * (1 - a),
                        g.pal.accent_bg.b * a + g.pal.panel.b * (1 - a), 1};
  EXPECT_TRUE(near(2, 2, g.pal.win)) << "the tab bar";
  EXPECT_TRUE(near(4, 190, g.pal.panel)) << "the rail";
  EXPECT_TRUE(near(28, 45, selected)) << "Home's rail button";
}

}  // namespace
