// The About tab's actions over a double of the update client: the version button in each
// state of the client, going back with and without the studio running, the two ways out
// to the launcher (their exit code and the settings they save), and the polls that
// rebuild the tab when the client's status or the display's rates change.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc_platform.h"
#include "pc_single_instance.h"
#include "pc_update.h"
#include "settings_window_fixture.h"

namespace settings_window_test {
namespace {

// What the double answers and what it was asked.
struct AboutClientDouble {
  PcUpdateStatus status{};
  int rollback_answer = 0;
  int checks = 0, last_check = -1, downloads = 0, rollbacks = 0, polls = 0;
};
AboutClientDouble g_about;

const so::UpdateCalls kAboutCalls{
    [](PcUpdateStatus* out) {
      ++g_about.polls;
      *out = g_about.status;
      return 0;
    },
    [](int allowed) {
      ++g_about.checks;
      g_about.last_check = allowed;
    },
    [] { ++g_about.downloads; },
    [] {
      ++g_about.rollbacks;
      return g_about.rollback_answer;
    },
};

// The window's own lines of `out` (the text service's notes about missing keys are left out).
std::string about_lines(const std::string& out) {
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 18, "[settings_overlay]") == 0) kept += out.substr(at, end - at);
    at = end;
  }
  return kept;
}

void about_status(PcUpdateState state, const char* latest, int other, const char* previous = "") {
  g_about = AboutClientDouble{};
  g_about.status.state = state;
  snprintf(g_about.status.current, sizeof g_about.status.current, "%s", "0.1.1");
  snprintf(g_about.status.latest, sizeof g_about.status.latest, "%s", latest);
  snprintf(g_about.status.previous, sizeof g_about.status.previous, "%s", previous);
  g_about.status.other_running = other;
  so::set_update_client(&kAboutCalls);
}

TEST_F(SettingsWindow, TheVersionButtonActsOnTheUpdateClientsState) {
  struct Case {
    PcUpdateState state;
    const char* latest;
    int other;
    int update_check;
    const char* line;
    int downloads, checks;
    const char* note;
    bool failure;
  };
  const Case cases[] = {
      {PC_UPDATE_READY, "0.2.0", 1, 1, "update.restart", 0, 0, "update.close_other", true},
      {PC_UPDATE_READY, "0.2.0", 0, 1, "update.restart", 0, 0, "update.note.ready", false},  // in the game
      {PC_UPDATE_AVAILABLE, "0.2.0", 0, 1, "update.download", 1, 0, "", false},
      {PC_UPDATE_FAILED, "0.2.0", 0, 1, "update.retry", 1, 0, "", false},
      {PC_UPDATE_FAILED, "", 0, 1, "update.check", 0, 1, "", false},
      {PC_UPDATE_UP_TO_DATE, "0.1.1", 0, 1, "update.check", 0, 1, "", false},
      {PC_UPDATE_OFF, "", 0, 0, "update.check", 0, 0, "", false},  // checks are off: nothing asked
  };
  set_up();
  so::set_open(true, "F2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" in state ") + std::to_string(c.state));
    about_status(c.state, c.latest, c.other);
    pc_settings_set_int("update_check", c.update_check);
    so::s_win.note.clear();
    so::s_win.note_err.clear();
    testing::internal::CaptureStdout();
    so::about_action(so::LIVE_UPD_VERSION);
    const std::string out = about_lines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, "[settings_overlay] About: " + std::string(c.line) + "\n");
    EXPECT_EQ(g_about.downloads, c.downloads);
    EXPECT_EQ(g_about.checks, c.checks);
    if (c.checks > 0) EXPECT_EQ(g_about.last_check, 2);
    EXPECT_EQ(so::s_win.note, c.note);
    EXPECT_EQ(so::s_win.note_err, c.failure ? c.note : "");
  }
}

// On a desktop with no program to hand a folder to (no xdg-open on the PATH), About's
// "Logs" button says why in the log and shows the folder's path in the window's note line;
// the menu bar's folder item, with the window closed, shows it in the toast.
TEST_F(SettingsWindow, AFolderButtonWithoutAFileBrowserShowsThePath) {
  vask_test::TempFolder empty("settings_no_browser");
  env_.set("PATH", empty.path().c_str());
  env_.set("VASK_WINDOW", nullptr);
  env_.set("VASK_PAD_SCRIPT", nullptr);
  set_up();
  so::set_open(true, "F2");
  char logs[1300];
  pc_paths_dir(PC_PLACE_LOGS, logs, sizeof logs);
  testing::internal::CaptureStdout();
  so::about_action(so::LIVE_LOGS);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(std::string("[desktop] the folder ") + logs +
                     " was not opened: this desktop has no xdg-open to hand it to a file browser\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(so::s_win.note, vask::ui::rml_escape(tx("settings.note.folder_failed", {{"folder", logs}})));
  EXPECT_EQ(so::s_win.note_err, so::s_win.note);
  so::set_open(false, "Esc");
  testing::internal::CaptureStdout();
  so::bar_action("mi-folder");
  out = testing::internal::GetCapturedStdout();
  char data[1300];
  pc_platform_data_path("", data, sizeof data);
  EXPECT_NE(out.find(std::string("[desktop] the folder ") + data + " was not opened: "), std::string::npos) << out;
  // The menu bar's one line for the item, as for every other item it carries out.
  EXPECT_NE(out.find("[settings_overlay] menu bar: mi-folder\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("[settings_overlay] menu bar: Open"), std::string::npos) << out;
  EXPECT_NE(so::s_win.toast_until, 0u);
  EXPECT_EQ(so::s_win.toast_msg,
            "<b>" + vask::ui::rml_escape(tx("settings.note.folder_failed", {{"folder", data}})) + "</b>");
}

TEST_F(SettingsWindow, GoingBackAsksThenRollsBackOrCancels) {
  set_up();
  so::set_open(true, "F2");
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0, "0.1.0");
  testing::internal::CaptureStdout();
  so::about_action(so::LIVE_UPD_BACK);
  EXPECT_TRUE(so::s_win.gb);
  EXPECT_EQ(so::s_win.gb_focus, 0);
  so::gb_answer(false);
  EXPECT_FALSE(so::s_win.gb);
  EXPECT_EQ(g_about.rollbacks, 0);
  so::about_action(so::LIVE_UPD_BACK);
  g_about.rollback_answer = 0;  // the client refuses: the question closes with no note
  so::gb_answer(true);
  EXPECT_FALSE(so::s_win.gb);
  EXPECT_EQ(so::s_win.note, "");
  so::about_action(so::LIVE_UPD_BACK);
  g_about.rollback_answer = 1;  // in the game the going back waits for the next start
  so::gb_answer(true);
  const std::string out = about_lines(testing::internal::GetCapturedStdout());
  EXPECT_FALSE(so::s_win.gb);
  EXPECT_EQ(g_about.rollbacks, 2);
  EXPECT_EQ(so::s_win.note, "update.go_back_next");
  EXPECT_EQ(out,
            "[settings_overlay] About: Go back to 0.1.0? (the pop-up)\n"
            "[settings_overlay] About: Go back cancelled\n"
            "[settings_overlay] About: Go back to 0.1.0? (the pop-up)\n"
            "[settings_overlay] About: Go back to 0.1.0? (the pop-up)\n"
            "[settings_overlay] About: Go back to 0.1.0\n");
}

TEST_F(SettingsWindow, OverTheHubGoingBackFirstAsksTheStudioToClose) {
  const std::filesystem::path runtime = std::filesystem::path(temp_.path()) / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  env_.set("XDG_RUNTIME_DIR", runtime.c_str());
  pc_single_instance_reset();
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  ASSERT_EQ(pc_apps_claim(PC_APP_STUDIO, root), 1);
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0, "0.1.0");
  env_.set("VASK_SETTINGS_TEST_GOBACK", "1");
  testing::internal::CaptureStdout();
  pc_settings_overlay_open_in_hub();  // the test switch puts the question up at once
  EXPECT_TRUE(so::s_win.gb);
  g_about.rollback_answer = 1;
  so::gb_answer(true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[settings_overlay] About: Close Studio (asked: 0)\n"), std::string::npos) << out;
  EXPECT_TRUE(so::s_win.gb);  // the question stays up for the second answer
  EXPECT_EQ(g_about.rollbacks, 0);
  pc_single_instance_reset();
}

TEST_F(SettingsWindow, WhileTheGoBackQuestionShowsTheStudiosEndRebuildsIt) {
  const std::filesystem::path runtime = std::filesystem::path(temp_.path()) / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  env_.set("XDG_RUNTIME_DIR", runtime.c_str());
  pc_single_instance_reset();
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  ASSERT_EQ(pc_apps_claim(PC_APP_STUDIO, root), 1);
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0, "0.1.0");
  env_.set("VASK_SETTINGS_TEST_GOBACK", "1");
  pc_settings_overlay_open_in_hub();
  ASSERT_TRUE(so::s_win.gb);
  vask::ui::UiElement* dlg = so::s_win.doc->element_by_id("fqdlg");
  ASSERT_NE(dlg, nullptr);
  for (int i = 0; i < 30; ++i) pc_settings_overlay_hub_frame();  // the first look
  EXPECT_NE(dlg->inner_rml().find("update.close_button"), std::string::npos) << dlg->inner_rml();
  pc_single_instance_reset();  // the studio has closed
  for (int i = 0; i < 29; ++i) pc_settings_overlay_hub_frame();
  EXPECT_NE(dlg->inner_rml().find("update.close_button"), std::string::npos);  // not looked again yet
  pc_settings_overlay_hub_frame();
  EXPECT_EQ(dlg->inner_rml().find("update.close_button"), std::string::npos) << dlg->inner_rml();
}

TEST_F(SettingsWindow, TheGoBackSwitchNeedsAPreviousVersion) {
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0, "");
  env_.set("VASK_SETTINGS_TEST_GOBACK", "1");
  pc_settings_overlay_open_in_hub();
  EXPECT_TRUE(so::s_win.open);
  EXPECT_FALSE(so::s_win.gb);
}

// The saved settings.ini of a child that ended for the launcher (forked where it stood, so
// that it writes into this test's folder).
std::string about_saved_settings(const std::string& folder) {
  std::ifstream in(folder + "settings.ini", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsWindow, TheWaysOutToTheLauncherSaveAndEndWithItsCode) {
  set_up();
  pc_settings_set_int("menu_full", 1);  // not saved yet: the way out saves it
  EXPECT_EQ(about_saved_settings(settings_).find("menu_full"), std::string::npos);
  EXPECT_EXIT(so::about_exit_for_update(), testing::ExitedWithCode(PC_UPDATE_EXIT_CODE_SEEN), "");
  EXPECT_NE(about_saved_settings(settings_).find("menu_full"), std::string::npos);
  // Over the hub a ready update restarts at once, and so does a granted going back.
  so::s_win.in_hub = true;
  so::set_open(true, "the hub's gear");
  about_status(PC_UPDATE_READY, "0.2.0", 0);
  EXPECT_EXIT(so::about_action(so::LIVE_UPD_VERSION), testing::ExitedWithCode(PC_UPDATE_EXIT_CODE_SEEN), "");
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0, "0.1.0");
  g_about.rollback_answer = 1;
  EXPECT_EXIT(so::gb_answer(true), testing::ExitedWithCode(PC_UPDATE_EXIT_CODE_SEEN), "");
  EXPECT_EXIT(so::renderer_restart(), testing::ExitedWithCode(PC_UPDATE_EXIT_CODE_SEEN), "");
}

TEST_F(SettingsWindow, TheRestartButtonRestartsOnlyOverTheHub) {
  set_up();
  so::set_open(true, "F2");
  vask::ui::UiElement* body = so::s_win.doc->element_by_id("body");
  ASSERT_NE(body, nullptr);
  body->set_inner_rml("<span id='restartnow'>restart</span>");
  vask::ui::UiEvent click;
  click.type = "click";
  click.target = so::s_win.doc->element_by_id("restartnow");
  ASSERT_NE(click.target, nullptr);
  so::on_click(click);  // in the game: nothing
  so::s_win.in_hub = true;
  EXPECT_EXIT(so::on_click(click), testing::ExitedWithCode(PC_UPDATE_EXIT_CODE_SEEN), "");
}

TEST_F(SettingsWindow, TheAboutTabRebuildsEvery30FramesOnlyWhenTheStatusChanged) {
  set_up();
  about_status(PC_UPDATE_UP_TO_DATE, "0.1.1", 0);
  so::set_open(true, "F2");
  so::set_tab(6);
  for (int i = 0; i < 29; ++i) pc_settings_overlay_frame();
  const int polls = g_about.polls;
  pc_settings_overlay_frame();  // the 30th: read, and shown once
  EXPECT_GT(g_about.polls, polls);
  vask::ui::UiElement* live = so::s_win.doc->element_by_id("live");
  ASSERT_NE(live, nullptr);
  live->set_inner_rml("marker");  // a rebuild writes the note line anew
  for (int i = 0; i < 30; ++i) pc_settings_overlay_frame();
  EXPECT_EQ(live->inner_rml(), "marker");  // unchanged status: no rebuild
  g_about.status.done = 1024;
  for (int i = 0; i < 30; ++i) pc_settings_overlay_frame();
  EXPECT_NE(live->inner_rml(), "marker");
}

so::DisplayRates g_about_rates{60, 144};

// The Graphics tab of a window set up, open with a marker in its live part, which a frame
// with nothing changed leaves as it is.
vask::ui::UiElement* marked_graphics_tab() {
  so::set_open(true, "F2");
  so::set_tab(2);
  pc_settings_overlay_frame();
  vask::ui::UiElement* live = so::s_win.doc->element_by_id("live");
  if (live == nullptr) return nullptr;
  live->set_inner_rml("marker");
  pc_settings_overlay_frame();
  EXPECT_EQ(live->inner_rml(), "marker");
  return live;
}

TEST_F(SettingsWindow, OnTheGraphicsTabANewRefreshRateRebuilds) {
  so::set_display_rates_reader([] { return g_about_rates; });
  set_up();
  vask::ui::UiElement* live = marked_graphics_tab();
  ASSERT_NE(live, nullptr);
  g_about_rates.now = 144;
  pc_settings_overlay_frame();
  EXPECT_NE(live->inner_rml(), "marker");
  so::set_display_rates_reader(nullptr);
}

uint32_t g_about_display = 1;

// A move to another display rebuilds too, though it offers the same rates.
TEST_F(SettingsWindow, OnTheGraphicsTabAnotherDisplayRebuildsAtTheSameRates) {
  g_about_rates = so::DisplayRates{60, 144};
  g_about_display = 1;
  so::set_display_rates_reader([] { return g_about_rates; });
  so::set_display_id_reader([] { return g_about_display; });
  set_up();
  vask::ui::UiElement* live = marked_graphics_tab();
  ASSERT_NE(live, nullptr);
  g_about_display = 2;
  pc_settings_overlay_frame();
  EXPECT_NE(live->inner_rml(), "marker");
  live = so::s_win.doc->element_by_id("live");
  ASSERT_NE(live, nullptr);
  live->set_inner_rml("marker");
  pc_settings_overlay_frame();
  EXPECT_EQ(live->inner_rml(), "marker") << "the same display again: nothing to show anew";
  so::set_display_id_reader(nullptr);
  so::set_display_rates_reader(nullptr);
}

}  // namespace
}  // namespace settings_window_test
