// The Settings window's frame work on the test clock: the fullscreen cover's timing, the
// quit fade and its failed restart, the pause answers, the test switches that open and
// close the window, the speed badge's place and the menu bar's strip.
#include <string>

#include "doredo/doredo.h"
#include "doredo/webgpu/gpu.hpp"
#include "pc_smooth.h"
#include "settings_window_fixture.h"

namespace settings_window_test {
namespace {

std::string opacity(const char* id) {
  vask::ui::UiElement* e = so::s_win.doc->element_by_id(id);
  if (e == nullptr) return "(none)";
  return e->property("opacity").value_or("(unset)");
}

bool body_has(const char* cls) {
  vask::ui::UiElement* body = so::s_win.doc->element_by_id("body");
  return body != nullptr && body->has_class(cls);
}

// The test clock starts at 1000, and the table gives milliseconds after that. Frames just before
// and just after each limit pin it down: 59 does not switch and 61 does, then 259 ms after the
// switch the cover is still there and at 260 it is gone.
TEST_F(SettingsWindow, TheCoverSwitchesAt60MsAndHides260MsAfterTheSwitch) {
  EXPECT_EQ(pc_settings_overlay_cover_switch(), 0);  // not set up yet: the caller switches
  set_up();
  ASSERT_EQ(pc_settings_overlay_cover_switch(), 1);
  EXPECT_EQ(pc_settings_overlay_cover_switch(), 1);  // a second request while it runs
  EXPECT_TRUE(so::s_win.doc->shown());
  EXPECT_TRUE(body_has("covering"));
  // The window itself is closed, so the document is shown for the cover alone, and this class
  // marks that.
  EXPECT_TRUE(body_has("coveronly"));
  EXPECT_EQ(opacity("cover"), "0");
  const struct {
    uint64_t at;
    bool switched;
    bool covering;
  } frames[] = {{25, false, true},      {59, false, true},      {61, true, true},       {61 + 159, true, true},
                {61 + 210, true, true}, {61 + 259, true, true}, {61 + 260, true, false}};
  // Keeps the first switch time seen. The last rows of the table still expect "switched" after the
  // cover has ended, so the test does not rely on the window keeping its own field until then.
  uint64_t switched_at = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(f.at);
    clock_ms() = 1000 + f.at;
    pc_settings_overlay_hub_frame();
    if (so::s_win.cover_switched != 0 && switched_at == 0) switched_at = so::s_win.cover_switched;
    EXPECT_EQ(switched_at != 0, f.switched);
    EXPECT_EQ(so::s_win.cover_since != 0, f.covering);
  }
  // The switch is stamped with the time of the frame that noticed it, 1061, and not with the exact
  // limit of 1060. The 260 ms are counted from that stamp, so the cover ends at 1321.
  EXPECT_EQ(switched_at, 1061u);
  EXPECT_FALSE(body_has("covering"));
  EXPECT_FALSE(body_has("coveronly"));
  EXPECT_FALSE(so::s_win.doc->shown());
}

TEST_F(SettingsWindow, TheCoverFadesInOver50MsAndOutOver100) {
  set_up();
  ASSERT_EQ(pc_settings_overlay_cover_switch(), 1);
  // 25 of 50 ms gives an opacity of one half.
  clock_ms() = 1025;
  pc_settings_overlay_hub_frame();
  EXPECT_EQ(opacity("cover"), "0.500000");
  clock_ms() = 1060;
  pc_settings_overlay_hub_frame();  // switches
  // After the switch the cover stays opaque for 160 ms and then fades over 100, ending at 260. At
  // 210 ms that is 50 of 100, so again one half.
  clock_ms() = 1060 + 210;
  pc_settings_overlay_hub_frame();
  EXPECT_EQ(opacity("cover"), "0.500000");
}

TEST_F(SettingsWindow, TheQuitFadeRunsFor380MsThenTheFailedRestartUndoesIt) {
  set_up();
  // With the question off, a quit request goes straight to the fade; the next test covers the
  // other way.
  pc_settings_set_int("quit_hub_ask", 0);
  testing::internal::CaptureStdout();
  // The request is only a stored flag. Nothing happens until the next frame picks it up, which
  // then opens the window just for the fade.
  so::s_quit_request.store(true);
  pc_settings_overlay_frame();
  EXPECT_TRUE(so::s_win.open);
  EXPECT_TRUE(so::s_win.fade_only);
  EXPECT_EQ(so::s_win.quit_fade_since, 1000u);
  // Half opacity after 150 ms fits an even fade over 300 ms. The restart waits until 380, so the
  // screen is fully dark for the last 80 ms.
  clock_ms() = 1150;
  pc_settings_overlay_frame();
  EXPECT_EQ(opacity("fade"), "0.500000");
  EXPECT_TRUE(body_has("quitting"));
  clock_ms() = 1379;
  pc_settings_overlay_frame();
  EXPECT_EQ(so::s_win.quit_fade_since, 1000u);  // not yet
  clock_ms() = 1380;
  pc_settings_overlay_frame();  // the program folder holds no game program: the restart fails
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[settings_overlay] quit to hub\n"), std::string::npos) << out;
  // A failed restart must undo every part of the fade, or the user would be left in front of a
  // dark screen. The note tells what happened.
  EXPECT_EQ(so::s_win.quit_fade_since, 0u);
  EXPECT_FALSE(so::s_win.fade_only);
  EXPECT_FALSE(body_has("quitting"));
  EXPECT_EQ(so::s_win.note, "settings.note.restart_failed");
}

TEST_F(SettingsWindow, AQuitRequestWithTheQuestionOnAsksOnThePanel) {
  set_up();
  so::s_quit_request.store(true);
  so::s_quit_request.store(true);  // twice between two frames acts once
  pc_settings_overlay_frame();
  EXPECT_TRUE(so::s_win.open);
  EXPECT_TRUE(so::s_win.quit_ask);
  EXPECT_EQ(so::s_win.quit_fade_since, 0u);
  // The focus starts on the item that answers "no", so a hasty confirm does not quit. The item for
  // not asking again sits directly before it.
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_REPORT));
  EXPECT_EQ(item_of(so::IT_NOASK), item_of(so::IT_REPORT) - 1);
  so::back();  // Report answers "no"
  EXPECT_FALSE(so::s_win.quit_ask);
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_QUIT));
}

// The game is held when the window is open and either the pause row is on or the report panel
// shows. The last case has a report flag with a closed window and must not hold the game.
TEST_F(SettingsWindow, PauseFollowsThePauseRowAndTheReportPanelHoldsTheGameWithoutIt) {
  set_up();
  so::RowDef* pause = so::row_of(so::LIVE_PAUSE);
  ASSERT_NE(pause, nullptr);
  const struct {
    int row;
    bool open, report;
    int wants;
  } cases[] = {{1, false, false, 0}, {1, true, false, 1}, {0, true, false, 0}, {0, true, true, 1}, {0, false, true, 0}};
  for (const auto& c : cases) {
    pause->value = c.row;
    so::s_win.open = c.open;
    so::s_win.report = c.report;
    EXPECT_EQ(pc_settings_overlay_wants_pause(), c.wants) << c.row << c.open << c.report;
  }
  so::s_win.open = true;
  so::s_win.report = true;
  // The test switch overrides both reasons: even an open report panel no longer pauses.
  so::s_win.test_no_pause = true;
  EXPECT_EQ(pc_settings_overlay_wants_pause(), 0);
}

// Counts calls to the frame function from 1. Comparing the open flag before and after each call
// finds the exact frame of each change, and the loop runs on to 140 so that a late close would be
// seen too.
TEST_F(SettingsWindow, OpenAtFrame100WithAPauseOf30ClosesThirtyFramesLater) {
  env_.set("VASK_SETTINGS_OPEN_AT", "100");
  env_.set("VASK_SETTINGS_TEST_PAUSE", "30");
  set_up();
  so::row_of(so::LIVE_PAUSE)->value = 1;
  int opened = 0, closed = 0;
  for (int frame = 1; frame <= 140; ++frame) {
    const bool was = so::s_win.open;
    pc_settings_overlay_frame();
    if (!was && so::s_win.open) opened = frame;
    if (was && !so::s_win.open) closed = frame;
    if (frame == 110) {
      EXPECT_EQ(pc_settings_overlay_wants_pause(), 1);
    }
  }
  // The opening frame is the first of the thirty.
  EXPECT_EQ(opened, 100);
  // Frames 100 to 129 are thirty when both ends are counted: 100 + 30 - 1.
  EXPECT_EQ(closed, 129);
}

// Without VASK_SETTINGS_TEST_PAUSE the window stays open but does not hold the game, although the
// pause row is on. Naming a tab also skips the first level and opens its rows directly.
TEST_F(SettingsWindow, OpenedByTheTestWithoutAPauseCountTheGameRunsOn) {
  env_.set("VASK_SETTINGS_OPEN_AT", "2");
  env_.set("VASK_SETTINGS_TAB", "3");
  env_.set("VASK_SETTINGS_TEST_CTRL", "playstation");
  set_up();
  so::row_of(so::LIVE_PAUSE)->value = 1;
  pc_settings_overlay_frame();
  pc_settings_overlay_frame();
  ASSERT_TRUE(so::s_win.open);
  EXPECT_EQ(so::s_win.tab, 3);
  EXPECT_EQ(so::s_win.level, 1);
  EXPECT_EQ(so::s_win.ctrl, so::CTRL_PLAYSTATION);
  EXPECT_EQ(pc_settings_overlay_wants_pause(), 0);
}

TEST_F(SettingsWindow, TheBadgeSitsTopCentreBesideA43PictureWithoutRoomAndTopLeftWithIt) {
  env_.set("VASK_WINDOW", nullptr);  // the badge shows only outside automated runs
  set_up();
  // A 4:3 picture fills 1024x768, so the badge goes to the middle, 1024 / 2 = 512. At 1280x720 the
  // picture is 960 wide and leaves 160 px on each side, enough for the corner. The top of
  // 14.933334 equals 14 x 768 / 720.
  const struct {
    int w, h;
    const char* left;
    const char* top;
    bool centred;
  } cases[] = {{1024, 768, "512px", "14.933334px", true}, {1280, 720, "24.000000px", "24.000000px", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    ui_.width_px = c.w;
    ui_.height_px = c.h;
    unsigned percent = 0;
    // Any serial other than the present one counts as a change, so the badge appears without the
    // speed being touched. The call also fills percent, so it must come before the text built from
    // it.
    so::s_win.badge_seen = pc_speed_badge_serial(&percent) + 1;  // as if the speed changed
    const std::string text = std::to_string(percent / 100) + "\u00d7";
    pc_settings_overlay_frame();
    vask::ui::UiElement* badge = so::s_win.badge_doc->element_by_id("speed_badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(so::s_win.badge_doc->shown());
    EXPECT_EQ(badge->property("left").value_or(""), c.left);
    EXPECT_EQ(badge->property("top").value_or(""), c.top);
    // The left edge of 512 is the window's middle, so a transform has to shift the badge back by
    // its own size. In the corner no shift is wanted, and one left over from the first case would
    // misplace it.
    EXPECT_EQ(badge->property("transform").has_value(), c.centred);
    EXPECT_NE(badge->inner_rml().find("\u25b6\u25b6</span>" + text), std::string::npos) << badge->inner_rml();
  }
  // Shown fully for 1000 ms, then faded out over 300 and hidden after 1299.
  const uint64_t shown = so::s_win.badge_since;
  // 150 ms into the 300 ms fade: 1 - 150 / 300 = 0.5.
  clock_ms() = shown + 1150;
  pc_settings_overlay_frame();
  EXPECT_EQ(so::s_win.badge_doc->element_by_id("speed_badge")->property("opacity").value_or(""), "0.500000");
  clock_ms() = shown + 1300;
  pc_settings_overlay_frame();
  EXPECT_FALSE(so::s_win.badge_doc->shown());
}

TEST_F(SettingsWindow, F8OpensTheReportAloneAndEscClosesItWithItsScreenshot) {
  set_up();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(so::on_event(key(SDLK_F8)));
  ASSERT_TRUE(so::s_win.open);
  ASSERT_TRUE(so::s_win.report);
  EXPECT_TRUE(so::s_win.report_alone);
  ASSERT_FALSE(so::s_win.shot_file.empty());
  // Pressing F8 only settles the file's name here. The test writes the file itself, so there is
  // something for the closing panel to delete.
  std::ofstream(so::s_win.shot_file, std::ios::binary) << "png";  // the frame dump's picture
  // Copied before Esc, because closing may clear the field while the path is still needed for the
  // check.
  const std::string shot = so::s_win.shot_file;
  so::row_of(so::LIVE_PAUSE)->value = 0;
  EXPECT_EQ(pc_settings_overlay_wants_pause(), 1);  // the panel holds the game without the row
  so::on_event(key(SDLK_ESCAPE));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(so::s_win.report);
  EXPECT_FALSE(so::s_win.open);
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_EQ(pc_settings_overlay_wants_pause(), 0);
  EXPECT_NE(out.find("[settings_overlay] Report a problem closed (Esc)\n"), std::string::npos) << out;
}

TEST_F(SettingsWindow, TheReportSavesAtTheNextFrameAndShowsItsFileName) {
  set_up();
  // A small report, and one whose screenshot takes it over 9.5 MB.
  for (const size_t shot_bytes : {size_t(0), size_t(10) << 20}) {
    SCOPED_TRACE(shot_bytes);
    so::set_open(true, "F2");
    so::s_win.focus = item_of(so::IT_REPORT);
    so::on_event(key(SDLK_RETURN));
    ASSERT_TRUE(so::s_win.report);
    EXPECT_FALSE(so::s_win.report_alone);
    // A run of one letter would shrink to almost nothing if compressed, so the 10.0 MB expected
    // below also shows that the picture counts at its full size. 10 << 20 bytes reads as 10.0, so
    // a megabyte here is 1,048,576 bytes.
    if (shot_bytes > 0) std::ofstream(so::s_win.shot_file, std::ios::binary) << std::string(shot_bytes, 'p');
    so::s_win.doc->element_by_id("note")->set_value("the bridge flickers");
    ASSERT_TRUE(ui_.click("savebtn"));
    // The click only leaves a request; the saving is done by the next frame. That is why the
    // output is captured from here on.
    EXPECT_EQ(so::s_win.report_save, 1);
    testing::internal::CaptureStdout();
    pc_settings_overlay_frame();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(so::s_win.report_done);
    EXPECT_EQ(so::s_win.report_save, 0);
    ASSERT_FALSE(so::s_win.report_zip.empty());
    EXPECT_TRUE(std::filesystem::exists(so::s_win.report_zip));
    const std::string name = std::filesystem::path(so::s_win.report_zip).filename().string();
    EXPECT_EQ(so::s_win.doc->element_by_id("rfilename")->inner_rml(), name);
    // An automated run leaves the clipboard alone.
    const char* line = shot_bytes > 0 ? "[settings_overlay] Report a problem saved: 10.0 MB, not copied (over 9.5 MB)\n"
                                      : "[settings_overlay] Report a problem saved: 0.0 MB, not copied\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // Checked in both rounds, since the size class must follow the report at hand.
    EXPECT_EQ(so::s_win.doc->element_by_id("rfilesize")->has_class("big"), shot_bytes > 0);
    so::on_event(key(SDLK_RETURN));  // Done
    EXPECT_FALSE(so::s_win.report);
    // Done closes the whole window, even though the report was opened from the list and not alone.
    // The second round therefore starts from a closed window.
    EXPECT_FALSE(so::s_win.open);
  }
}

// Where the game's picture starts in a window 41 px taller than it: below the bar's strip
// when the strip is given, centred otherwise.
float strip_game_top() { return doredo::webgpu::calculate_game_present_viewport(1280, 761, 1280, 720).top; }

TEST_F(SettingsWindow, TheMenuBarAlwaysOnPutsTheGamePictureBelowItsStrip) {
  env_.set("VASK_WINDOW", nullptr);  // the strip is kept only outside automated runs
  set_up();
  testing::internal::CaptureStdout();
  // The setting is looked at every frame, so a change takes effect at the next one without
  // reopening anything.
  pc_settings_set_int("menu_bar_always", 1);
  pc_settings_overlay_frame();
  EXPECT_TRUE(so::s_win.bar);
  EXPECT_FLOAT_EQ(strip_game_top(), 41.0f);
  // At this ratio the strip is 41 x 1.5 = 61.5 px, rounded up to 62. The window height of 782 is
  // 720 + 62, so the picture fits exactly below it.
  ui_.ratio = 1.5f;
  pc_settings_overlay_frame();
  EXPECT_FLOAT_EQ(doredo::webgpu::calculate_game_present_viewport(1280, 782, 1280, 720).top, 62.0f);
  pc_settings_set_int("menu_bar_always", 0);
  pc_settings_overlay_frame();  // the whole window again at the next frame
  // Without the strip the spare 41 px are split evenly, and 20.5 becomes a whole 20.
  EXPECT_FLOAT_EQ(strip_game_top(), 20.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[settings_overlay] game picture below the menu bar's strip\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[settings_overlay] game picture uses the whole window\n"), std::string::npos) << out;
  // The inset is kept by the graphics library and not by the fixture's window, so it is set back
  // for the tests that follow.
  doredo_set_present_inset_top(0);
}

}  // namespace
}  // namespace settings_window_test
