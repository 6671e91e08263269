// The Settings window's ways into its neighbours: the controls screen (the controller row,
// the fast-forward link and its test switch, the screen's step in every frame), the debug
// panel from the menu bar, and the controller adapter's set-up with its progress, its
// outcome notes and the claim of the adapter's pad. The controls screen and the debug
// panel are doubles here that count their calls.
#include <filesystem>
#include <fstream>
#include <string>

#include "pc_controls.h"
#include "pc_debug.h"
#include "pc_debug_ui.h"
#include "pc_desktop.h"
#include "pc_text.h"
#include "settings_window_fixture.h"
#include "support/wait_until.h"

namespace {

struct LinksScreenDouble {
  int opens = 0, ff_opens = 0, last_ff_keyboard = -1, frames = 0, claims = 0, claim_answer = 0;
};
LinksScreenDouble g_links;

}  // namespace

extern "C" {
int pc_controls_ui_is_open(void) { return 0; }
void pc_controls_ui_open(void) { ++g_links.opens; }
void pc_controls_ui_open_ff(int keyboard) {
  ++g_links.ff_opens;
  g_links.last_ff_keyboard = keyboard;
}
void pc_controls_ui_frame(void) { ++g_links.frames; }
int pc_controls_claim_tessaron_pad(void) {
  ++g_links.claims;
  return g_links.claim_answer;
}
}  // extern "C"

namespace settings_window_test {
namespace {

class SettingsLinks : public SettingsWindow {
 protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    g_links = LinksScreenDouble{};
  }
  void TearDown() override {
    pc_adapter_set_program(nullptr);
    pc_adapter_reset();
    SettingsWindow::TearDown();
  }
  // Focuses row `row` (an index into the table) in the full window on its tab and
  // activates it.
  void choose_row_at(int row) {
    ASSERT_GE(row, 0);
    so::s_win.full = true;
    so::set_tab(so::s_rows[static_cast<size_t>(row)].tab);
    so::s_win.cats = false;
    so::s_win.items = so::items();
    int k = -1;
    for (size_t i = 0; i < so::s_win.items.size(); ++i) {
      if (so::s_win.items[i] == so::Item{so::IT_ROW, row}) k = static_cast<int>(i);
    }
    ASSERT_GE(k, 0) << so::s_rows[static_cast<size_t>(row)].name;
    so::s_win.focus = k;
    so::choose();
  }
  static int links_row_named(const char* name) {
    for (size_t i = 0; i < so::s_rows.size(); ++i) {
      if (std::string(so::s_rows[i].name) == name) return static_cast<int>(i);
    }
    return -1;
  }
  // A set-up program that waits for the test's word, then ends with `code`.
  void links_setup_program(int code) {
    const std::filesystem::path p = std::filesystem::path(temp_.path()) / "adapter-setup";
    go_ = (std::filesystem::path(temp_.path()) / "go").string();
    std::ofstream(p) << "#!/bin/sh\nwhile [ ! -e '" << go_ << "' ]; do sleep 0.01; done\nexit " << code << "\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    pc_adapter_set_program(p.c_str());
    char logs[1300];
    std::filesystem::create_directories(pc_paths_dir(PC_PLACE_LOGS, logs, sizeof logs));
    progress_ = std::string(logs) + "/adapter setup progress.txt";
  }
  void links_progress(const char* line) { std::ofstream(progress_, std::ios::trunc) << line << "\n"; }
  // Lets the set-up program end and runs frames until the window has seen it end.
  void links_end_setup() {
    std::ofstream(go_) << "";
    vask_test::wait_until(
        [] {
          pc_settings_overlay_frame();
          return !so::s_win.adapter_running;
        },
        "the set-up program's end");
  }
  std::string links_width() {
    vask::ui::UiElement* bar = so::s_win.doc->element_by_id("busybar");
    return bar != nullptr ? bar->property("width").value_or("(unset)") : "(none)";
  }
  bool links_busy() {
    vask::ui::UiElement* body = so::s_win.doc->element_by_id("body");
    return body != nullptr && body->has_class("busy");
  }
  std::string go_, progress_;
};

TEST_F(SettingsLinks, TheControllerRowAndTheFastForwardLinkOpenTheControlsScreen) {
  set_up();
  so::set_open(true, "F2");
  choose_row_at(links_row_named("settings.controller"));
  EXPECT_EQ(g_links.opens, 1);
  EXPECT_EQ(g_links.ff_opens, 0);
  choose_row_at(so::row_index(so::LIVE_FF_LINK));  // the keyboard was used last
  EXPECT_EQ(g_links.ff_opens, 1);
  EXPECT_EQ(g_links.last_ff_keyboard, 1);
  so::s_win.ctrl = so::CTRL_XBOX;
  choose_row_at(so::row_index(so::LIVE_FF_LINK));
  EXPECT_EQ(g_links.last_ff_keyboard, 0);
  // The rows that open pages of the hub don't open the controls screen.
  choose_row_at(so::row_index(so::LIVE_DISCLABEL));
  EXPECT_EQ(g_links.opens, 1);
}

TEST_F(SettingsLinks, TheHubsPageRowsSayWhyTheyCannotOpenInTheGameOrWithoutADisc) {
  set_up();
  struct Case {
    so::Live live;
    bool in_hub;
    const char* note;
    bool failure;
  };
  for (const Case& c : {Case{so::LIVE_DISCLABEL, false, "settings.note.disc_art_in_hub", false},
                        Case{so::LIVE_LANGDISCS, false, "settings.note.lang_discs_in_hub", false},
                        Case{so::LIVE_DISCLABEL, true, "settings.note.disc_art_no_disc", true},
                        Case{so::LIVE_LANGDISCS, true, "settings.note.lang_discs_no_disc", true}}) {
    SCOPED_TRACE(c.note);
    so::s_win.in_hub = c.in_hub;
    so::set_open(true, "F2");
    so::s_win.note.clear();
    so::s_win.note_err.clear();
    choose_row_at(so::row_index(c.live));
    // No hub runs here, so it has no disc: the window stays and says why.
    EXPECT_TRUE(so::s_win.open);
    EXPECT_EQ(so::s_win.note, tx(c.note));
    EXPECT_EQ(so::s_win.note_err, c.failure ? tx(c.note) : std::string());
    EXPECT_EQ(g_links.opens, 0);
    so::set_open(false, "test");
  }
}

TEST_F(SettingsLinks, TheFastForwardSwitchOpensTheScreenForTheDeviceAndEveryFrameStepsIt) {
  env_.set("VASK_SETTINGS_OPEN_AT", "2");
  env_.set("VASK_SETTINGS_TEST_CTRL", "playstation");
  env_.set("VASK_SETTINGS_TEST_FF_LINK", "1");
  pc_settings_overlay_frame();
  EXPECT_EQ(g_links.ff_opens, 0);
  EXPECT_EQ(g_links.frames, 1);  // the screen's step runs whether the window is open or not
  pc_settings_overlay_frame();
  EXPECT_TRUE(so::s_win.open);
  EXPECT_EQ(g_links.ff_opens, 1);
  EXPECT_EQ(g_links.last_ff_keyboard, 0);
  EXPECT_EQ(g_links.frames, 2);
  pc_settings_overlay_hub_frame();
  EXPECT_EQ(g_links.frames, 3);
}

TEST_F(SettingsLinks, TheDebugMenuEntryClosesTheWindowAndSwitchesThePanel) {
  env_.set("VASK_DEBUG", "1");
  pc_debug_reset();
  pc_debug_ui::reset();
  set_up();
  so::set_open(true, "F2");
  so::bar_action("mi-debug");
  EXPECT_FALSE(so::s_win.open);
  EXPECT_TRUE(pc_debug_ui::is_open());
  so::bar_action("mi-debug");  // closed: only the panel
  EXPECT_FALSE(pc_debug_ui::is_open());
  pc_debug_ui::reset();
  pc_debug_reset();
}

TEST_F(SettingsLinks, TheAdaptersProgressNeverGoesDownAndItsEndIsANote) {
  set_up();
  so::set_open(true, "F2");
  links_setup_program(6);
  so::adapter_start();
  ASSERT_TRUE(so::s_win.adapter_running);
  EXPECT_TRUE(links_busy());
  so::adapter_start();  // a second activation while it runs does nothing
  links_progress("10 prepare");
  pc_settings_overlay_frame();
  EXPECT_EQ(links_width(), "15.00%");  // the step's start: 15 + 23 x (1 - e^0)
  clock_ms() += 8000;
  pc_settings_overlay_frame();
  EXPECT_EQ(links_width(), "34.89%");  // eased by the clock: 15 + 23 x (1 - e^-2)
  links_progress("10 find");
  clock_ms() += 100;
  pc_settings_overlay_frame();
  EXPECT_EQ(links_width(), "34.89%");  // a smaller report keeps what was shown
  links_progress("250 done");
  pc_settings_overlay_frame();
  EXPECT_EQ(links_width(), "100.00%");  // read as its nearest end
  links_end_setup();
  EXPECT_FALSE(links_busy());
  EXPECT_EQ(so::s_win.note, "settings.note.adapter_declined");
  EXPECT_EQ(so::s_win.note_big, so::s_win.note);
  EXPECT_EQ(so::s_win.note_err, "");
  EXPECT_FALSE(so::s_win.adapter_claim);
}

TEST_F(SettingsLinks, ADoneSetUpClaimsTheAdaptersPadForThirtySeconds) {
  set_up();
  so::set_open(true, "F2");
  links_setup_program(0);
  so::adapter_start();
  links_end_setup();
  EXPECT_EQ(so::s_win.note, "settings.note.adapter_done_plug");
  EXPECT_TRUE(so::s_win.adapter_claim);
  pc_settings_overlay_frame();  // the claim's window starts when the frame work first sees it
  const int claims = g_links.claims;
  clock_ms() += 29999;
  pc_settings_overlay_frame();
  EXPECT_TRUE(so::s_win.adapter_claim);
  EXPECT_GT(g_links.claims, claims);
  clock_ms() += 1;
  pc_settings_overlay_frame();
  EXPECT_FALSE(so::s_win.adapter_claim);  // the window has ended
  // A pad found within the window ends it with its own note.
  so::s_win.adapter_claim = true;
  g_links.claim_answer = 1;
  pc_settings_overlay_frame();
  EXPECT_FALSE(so::s_win.adapter_claim);
  EXPECT_EQ(so::s_win.note, "settings.note.adapter_done");
  EXPECT_EQ(so::s_win.note_big, "settings.note.adapter_done");
}

TEST_F(SettingsLinks, ASetUpThatCannotRunSaysWhy) {
  set_up();
  so::set_open(true, "F2");
  pc_adapter_set_program((temp_.path() + "/no such program").c_str());
  so::adapter_start();
  EXPECT_FALSE(so::s_win.adapter_running);
  EXPECT_EQ(so::s_win.note, "settings.note.adapter_missing");
  EXPECT_EQ(so::s_win.note_err, so::s_win.note);
  links_setup_program(9);
  so::adapter_start();
  links_end_setup();
  EXPECT_EQ(so::s_win.note, "settings.note.adapter_failed");
  EXPECT_EQ(so::s_win.note_err, so::s_win.note);
}

}  // namespace
}  // namespace settings_window_test
