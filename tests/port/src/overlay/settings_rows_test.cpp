// The Settings rows over settings.ini: what a stored value reads as, what a change stores
// through the store's atomic writer, and what a fresh set-up reads back; the locks of the
// console-accurate preset; the value texts and the rows log.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_options.h"
#include "pc_overlay.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_window.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace so = settings_overlay;

// English texts of the keys the expectations name; other keys show as themselves.
constexpr const char* kRowsTexts =
    "language.name = English\n"
    "plural = one-other\n"
    "settings.tab.enhancements = Enhancements\n"
    "settings.tab.audio = Audio\n"
    "settings.speed_ff = Fast-forward speed\n"
    "settings.speed_ff_mode = Fast-forward works by\n"
    "settings.speed_ff_mode.hold = Holding\n"
    "settings.speed_badge = Speed badge\n"
    "settings.speed_badge.show = Show\n"
    "settings.speed_badge.hide = Hide\n"
    "settings.speed_game = Game speed\n"
    "settings.speed_battle = Battle speed\n"
    "settings.speed.same = Same as the game\n"
    "settings.speed.normal = Normal\n"
    "settings.speed_sound = Sound when faster\n"
    "settings.speed_sound.normal = Normal pitch\n"
    "settings.tweak.infinite_tms = Infinite TMs\n"
    "settings.tweak.cstick_walk = C-stick walks\n"
    "settings.volume_master = Master volume\n"
    "settings.volume_music = Music\n"
    "settings.volume_effects = Effects\n"
    "settings.resolution.3 = 3× \xC2\xB7 1920 \xC2\xB7 1584 \xC2\xB7 sharp\n"
    "settings.resolution.2 = 2× \xC2\xB7 1280\n"
    "settings.frame_rate.match = Match the display\n"
    "settings.frame_rate.match_hz = Match the display ({hz} Hz)\n"
    "settings.frame_rate.cap = {fps} frames a second\n"
    "settings.frame_rate.off = Off\n"
    "settings.summary.general = {window}, {pause}\n"
    "settings.summary.runs = runs\n"
    "settings.summary.pauses = pauses\n"
    "settings.summary.appearance = {theme}, {background}\n"
    "settings.summary.graphics = {renderer}, {resolution}, {filtering}\n"
    "settings.summary.audio = {master}/{music}/{effects}\n"
    "settings.summary.controls = {button} opens\n"
    "settings.summary.enhancements = at {speed}\n"
    "update.version = Velmaris {version}\n";

// The rows, the window state, the options, the settings and the paths are shared by the whole
// process, so both ends of a test reset them. SetUp only prepares folders, texts and variables; a
// test calls start() to put values into the rows.
class SettingsRows : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path program = std::filesystem::path(temp_.path()) / "program";
    std::filesystem::create_directories(program / "ui" / "lang");
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << kRowsTexts;
    env_.set("VASK_LANG", "en");
    env_.set("VASK_ROOT", (std::filesystem::path(temp_.path()) / "user").c_str());
    // A null value takes the variable out of the environment, so a preset or a tweak set in the
    // shell that runs the tests can't lock a row or change its value.
    env_.set("VASK_PRESET", nullptr);
    env_.set("VASK_INFINITE_TMS", nullptr);
    env_.set("VASK_CSTICK_WALK", nullptr);
    env_.set("VASK_WINDOW", "minimized");  // automated: no sound device is told
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    // Ends with a slash because start() and on_disc() append the file name directly.
    settings_ = temp_.path() + "/settings/";
    std::filesystem::create_directories(settings_);
    pc_options_reset();
    pc_settings_reset();
    so::reset_rows();
    so::s_win = so::WindowState{};
  }
  // The display rates reader is a process-wide hook that FrameRateLinesFollowTheDisplay sets. Left
  // in place, it would put a Hz figure into the frame rate texts that later tests expect without
  // one.
  void TearDown() override {
    so::set_display_rates_reader(nullptr);
    so::reset_rows();
    so::s_win = so::WindowState{};
    pc_options_reset();
    pc_settings_reset();
    pc_paths_reset();
  }

  // Writes settings.ini and runs the window's set-up of the values on it.
  void start(const std::string& ini) {
    // The temporary stream closes at the end of this statement, so the bytes are on disc before
    // fresh() reads them. The file is replaced whole: a second start() in one test drops the keys
    // of the first.
    std::ofstream(settings_ + "settings.ini", std::ios::binary) << ini;
    fresh();
  }
  // A fresh set-up on the file as it stands now.
  void fresh() {
    // The rows go back to their built-in values first, because some stored values leave a row as
    // it is. With speed_ff = 7 the row must show the built-in choice, not what an earlier pick
    // left there. The window state isn't touched.
    so::reset_rows();
    pc_settings_reset();
    pc_settings_load(settings_.c_str());
    so::setup_values();
  }
  // The key as a fresh read of the file on disc gives it.
  std::string on_disc(const char* key) {
    std::ifstream in(settings_ + "settings.ini");
    std::string line;
    const std::string want = std::string(key) + "=";
    while (std::getline(in, line)) {
      const std::string bare = line.substr(0, line.find_first_of(" ="));
      // The name ends at the first space or equals sign, so "gpu = software" matches gpu while
      // "gpu_backend = vulkan" doesn't.
      if (bare == key) {
        const size_t eq = line.find('=');
        // For "speed_game = 4" this gives " 4", and the loop below takes the leading space off.
        // Trailing characters stay and would show up in a comparison.
        std::string v = line.substr(eq + 1);
        while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        return v;
      }
    }
    // Tells an absent key apart from one stored with an empty value, which reads as "".
    return "(missing)";
  }
  // Gives the row itself and not a copy. Tests write value and locked through it, and
  // so::summary() and so::log_rows() then see the change.
  so::RowDef& row(so::Live live) {
    so::RowDef* r = so::row_of(live);
    EXPECT_NE(r, nullptr) << live;
    return *r;
  }
  // Picks a choice as the drop list does: open, highlight, take.
  void pick(so::Live live, int choice) {
    // The first call opens the list, the second takes whatever s_win.drop highlights and stores
    // it. The choice is the position in the list, not the stored code: choice 5 of the game speed
    // is stored as 4.
    so::activate_value(row(live));
    so::s_win.drop = choice;
    so::activate_value(row(live));
  }

  vask_test::TempFolder temp_{"vask_settings_rows"};
  vasktest::ScopedEnv env_;
  std::string settings_;
};

// These positions are fixed on purpose of the check: a row added, removed or moved in the table
// shifts them, and the numbers here have to move with it.
TEST_F(SettingsRows, TheTableHasFiftyRowsInItsOrder) {
  ASSERT_EQ(so::s_rows.size(), 50u);
  EXPECT_STREQ(so::s_rows[0].name, "settings.general.accurate_default");
  EXPECT_EQ(so::s_rows[19].live, so::LIVE_RES);
  EXPECT_EQ(so::s_rows[20].rec, 1);
  EXPECT_EQ(so::s_rows[35].rec, 0);
  EXPECT_EQ(so::s_rows[39].value, 10);
  EXPECT_STREQ(so::s_rows[49].name, "settings.logs");
  start("");
  // s_defaults runs parallel to s_rows, one entry for each row, and is looked at only after
  // start() has run setup_values().
  ASSERT_EQ(so::s_defaults.size(), 50u);
  EXPECT_EQ(so::s_defaults[2], 1);  // import_ask
  EXPECT_EQ(so::s_defaults[27], 1);  // fast-forward 3×
}

// Choices are listed by rising speed, but the codes of 4× and 5× are exchanged on disc. For the
// game speed, choice 4 (4×) is stored as 5 and choice 5 (5×) as 4; for fast-forward, choice 2 (4×)
// is stored as 3 and choice 3 (5×) as 2. Tidying the codes into list order would change the
// meaning of files already saved.
TEST_F(SettingsRows, SpeedRowsStoreCodesWithTheLastTwoSwapped) {
  start("speed_game = 5\nspeed_battle = 9\nspeed_ff = 2\n");
  EXPECT_EQ(so::select_box_text(row(so::LIVE_SPEED_GAME)), "4×");
  EXPECT_EQ(so::select_box_text(row(so::LIVE_SPEED_BATTLE)), "Same as the game");
  EXPECT_EQ(so::select_box_text(row(so::LIVE_FF_SPEED)), "5×");
  pick(so::LIVE_SPEED_GAME, 5);  // "5×"
  EXPECT_EQ(on_disc("speed_game"), "4");
  pick(so::LIVE_SPEED_GAME, 4);  // "4×"
  EXPECT_EQ(on_disc("speed_game"), "5");
  pick(so::LIVE_FF_SPEED, 2);  // "4×"
  EXPECT_EQ(on_disc("speed_ff"), "3");
  fresh();
  // The way back through the file undoes the exchange: the stored 5 reads as choice 4, and the
  // stored 3 as choice 2.
  EXPECT_EQ(row(so::LIVE_SPEED_GAME).value, 4);
  EXPECT_EQ(row(so::LIVE_FF_SPEED).value, 2);

  // The same number can be valid in one row and not in another: 9 means "Same as the game" for the
  // battle speed, but is outside the game speed's codes and falls back to Normal.
  start("speed_game = 9\nspeed_ff = 7\n");
  EXPECT_EQ(row(so::LIVE_SPEED_GAME).value, 0);
  EXPECT_EQ(so::select_box_text(row(so::LIVE_SPEED_GAME)), "Normal");
  EXPECT_EQ(row(so::LIVE_FF_SPEED).value, 1);  // the built-in row stays
}

// One stored value outside its row's range per rule, and what each reads as.
TEST_F(SettingsRows, StoredValuesOutsideTheRangeTakeTheFallback) {
  start(
      "ui_appearance = 3\nrender_scale = 9\nanisotropy = 3\nvolume_master = 140\nvolume_music = 55\n"
      "volume_effects = -5\nframe_smoothing = 90\nspeed_badge = 0\nmsaa = 8\nui_menu_solid = 2\n"
      "speed_ff_mode = 7\ngpu_backend = d3d12\nlanguage = xx\noverlay_pause = 5\nui_window_icon = 2\n"
      "menu_full = 3\nspeed_sound = -1\nspeed_battle = 40\nui_animations = x\n");
  // The fallback differs by row. Volumes clamp and then drop to a whole step: 140 gives 10, -5
  // gives 0, 55 gives 5. Anisotropy 3 ends at the last choice, 4. An unknown frame rate gives
  // choice 1, and a value of x leaves the animations on. The badge's 0 is a valid value whose row
  // reads the other way round.
  struct Case {
    so::Live live;
    int value;
  } cases[] = {
      {so::LIVE_THEME, 0},       {so::LIVE_RES, 0},          {so::LIVE_ANISO, 4},      {so::LIVE_VOL_MASTER, 10},
      {so::LIVE_VOL_MUSIC, 5},   {so::LIVE_VOL_EFFECTS, 0},  {so::LIVE_FRAME_RATE, 1}, {so::LIVE_FF_BADGE, 1},
      {so::LIVE_MSAA, 0},        {so::LIVE_MENUBG, 0},       {so::LIVE_FF_MODE, 0},    {so::LIVE_BACKEND, 0},
      {so::LIVE_LANG, 0},        {so::LIVE_PAUSE, 1},        {so::LIVE_GAMEICON, 0},   {so::LIVE_MENUSIZE, 0},
      {so::LIVE_SPEED_SOUND, 1}, {so::LIVE_SPEED_BATTLE, 0}, {so::LIVE_ANIM, 1},
  };
  // The row's live number is printed on a failure, since the values alone wouldn't tell which of
  // the cases it was.
  for (const Case& c : cases) EXPECT_EQ(row(c.live).value, c.value) << c.live;
  // The renderer remembered at set-up is the fallback too, not the unknown name from the file.
  EXPECT_EQ(so::s_backend_at_start, 0);
  EXPECT_EQ(so::select_box_text(row(so::LIVE_BACKEND)), "Vulkan");
}

// Numbers too large for an int clamp to the row's end, as a slightly too large one does.
TEST_F(SettingsRows, HugeStoredNumbersClampToTheRowsRange) {
  // 4294967296 is 2 to the power of 32, which cut down to 32 bits would be 0. Reading as 10 shows
  // that the clamp comes before any narrowing.
  start("volume_master = 99999999999\nvolume_music = 4294967296\nvolume_effects = -99999999999\n");
  EXPECT_EQ(row(so::LIVE_VOL_MASTER).value, 10);
  EXPECT_EQ(row(so::LIVE_VOL_MUSIC).value, 10);
  EXPECT_EQ(row(so::LIVE_VOL_EFFECTS).value, 0);
}

TEST_F(SettingsRows, AnisotropyAndTheVolumesStoreTheirNumbers) {
  start("anisotropy = 3\nvolume_music = 55\n");
  // The test's language file has no text for this key, so the key itself shows. It names 16, the
  // choice that the stored 3 fell back to.
  EXPECT_EQ(so::select_box_text(row(so::LIVE_ANISO)), "settings.aniso.16");
  // The row already stands at choice 4 while the file still says 3. Going to choice 3 first makes
  // the return to 4 a real change, which then stores 16.
  pick(so::LIVE_ANISO, 3);
  pick(so::LIVE_ANISO, 4);
  EXPECT_EQ(on_disc("anisotropy"), "16");
  so::step_value(row(so::LIVE_ANISO), +1);  // at the end: no wrap, no write
  EXPECT_EQ(row(so::LIVE_ANISO).value, 4);

  EXPECT_EQ(row(so::LIVE_VOL_MUSIC).value, 5);
  EXPECT_EQ(on_disc("volume_music"), "55");  // kept until the slider moves
  // One step down from 10 gives 9, stored as 90. The music's 55 must survive this write, although
  // its row shows 5, because only a changed row stores its number.
  so::step_value(row(so::LIVE_VOL_MASTER), -1);
  EXPECT_EQ(on_disc("volume_master"), "90");
  EXPECT_EQ(on_disc("volume_music"), "55");
  // drag is a position in s_win.items, not in s_rows, so the list needs an entry for the row
  // before drag_to() can find it.
  so::s_win.items = {{so::IT_ROW, so::row_index(so::LIVE_VOL_MUSIC)}};
  so::s_win.drag = 0;
  so::s_win.drag_left = 100;
  so::s_win.drag_width = 200;
  so::drag_to(250);  // three quarters: step 7.5 rounds to 8
  EXPECT_EQ(on_disc("volume_music"), "80");
  // 20 lies left of the track, which begins at 100. The share (20 - 100) / 200 is negative and is
  // held at 0.
  so::drag_to(20);
  EXPECT_EQ(on_disc("volume_music"), "0");
  so::s_win.drag_width = 0;
  so::drag_to(0);  // no track: the far end
  EXPECT_EQ(on_disc("volume_music"), "100");
  // What counts is the last write of each row: 100 for the music and 90 for the master volume read
  // back as steps 10 and 9.
  fresh();
  EXPECT_EQ(row(so::LIVE_VOL_MUSIC).value, 10);
  EXPECT_EQ(row(so::LIVE_VOL_MASTER).value, 9);
}

TEST_F(SettingsRows, FrameRateStoresItsTextAndLogsIt) {
  start("frame_smoothing = 90\n");
  EXPECT_EQ(row(so::LIVE_FRAME_RATE).value, 1);
  EXPECT_EQ(so::select_box_text(row(so::LIVE_FRAME_RATE)), "Match the display");
  // The capture begins after start(), so only what the pick prints is searched.
  testing::internal::CaptureStdout();
  pick(so::LIVE_FRAME_RATE, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[settings_overlay] Frame rate: off (settings.ini frame_smoothing)\n"), std::string::npos) << out;
  // Choice 0 stores a word and choice 4 a number, so the key can't be handled as a plain integer.
  EXPECT_EQ(on_disc("frame_smoothing"), "off");
  pick(so::LIVE_FRAME_RATE, 4);
  EXPECT_EQ(on_disc("frame_smoothing"), "144");
  fresh();
  EXPECT_EQ(row(so::LIVE_FRAME_RATE).value, 4);
  EXPECT_EQ(so::select_box_text(row(so::LIVE_FRAME_RATE)), "144 frames a second");
}

// The line for choice 1 depends on the display at the moment it is asked for, so a change of the
// reader shows without a new set-up.
TEST_F(SettingsRows, FrameRateLinesFollowTheDisplay) {
  start("");
  const so::RowDef& r = row(so::LIVE_FRAME_RATE);
  EXPECT_EQ(so::frame_rate_option(r, 1), "Match the display");  // no window, no rate
  so::set_display_rates_reader([] { return so::DisplayRates{144, 165}; });
  // Of the two rates the reader gives, the text takes the first, 144, and not 165.
  EXPECT_EQ(so::frame_rate_option(r, 1), "Match the display (144 Hz)");
  EXPECT_EQ(so::frame_rate_option(r, 0), "Off");
  EXPECT_EQ(so::frame_rate_option(r, 6), "240 frames a second");
  // Position 7 is one past the last choice, 240, and gives an empty text instead of reading beyond
  // the list.
  EXPECT_EQ(so::frame_rate_option(r, 7), "");
}

TEST_F(SettingsRows, TheSpeedBadgeRowStoresTheOpposite) {
  start("speed_badge = 0\n");
  // The row lists Show as 0 and Hide as 1, while the file holds 1 for shown. A stored 0 therefore
  // reads as choice 1, and picking choice 0 stores 1.
  EXPECT_EQ(row(so::LIVE_FF_BADGE).value, 1);
  pick(so::LIVE_FF_BADGE, 0);
  EXPECT_EQ(on_disc("speed_badge"), "1");
}

TEST_F(SettingsRows, TheRendererOffersWhatStartsHere) {
  start("gpu_backend = d3d11\n");
  EXPECT_EQ(row(so::LIVE_BACKEND).value, 0);
  // Fatal on a mismatch, because the picks below use positions 0 to 2 of this list.
  ASSERT_EQ(row(so::LIVE_BACKEND).options.size(), 3u);
  pick(so::LIVE_BACKEND, 1);
  EXPECT_EQ(on_disc("gpu_backend"), "null");
  // Picking a renderer changes the row and the file but not the one noted at set-up, so the two
  // can be compared while the program runs.
  EXPECT_EQ(so::s_backend_at_start, 0);
  fresh();
  EXPECT_EQ(row(so::LIVE_BACKEND).value, 1);
  pick(so::LIVE_BACKEND, 0);
  EXPECT_EQ(on_disc("gpu_backend"), "vulkan");
  // Vulkan on the processor, for a machine without a graphics card: the adapter preference
  // "software", which leaving the choice puts back to the default.
  pick(so::LIVE_BACKEND, 2);
  // Choices 0 and 2 both store vulkan here. Only the gpu key tells them apart, so both keys have
  // to be written and read together.
  EXPECT_EQ(on_disc("gpu_backend"), "vulkan");
  EXPECT_EQ(on_disc("gpu"), "software");
  fresh();
  EXPECT_EQ(row(so::LIVE_BACKEND).value, 2);
  // Leaving the software choice must also rewrite gpu. If "software" stayed there, the next set-up
  // would read choice 2 again.
  pick(so::LIVE_BACKEND, 0);
  EXPECT_EQ(on_disc("gpu"), "high-performance");
}

TEST_F(SettingsRows, TheResolutionTextDropsItsMiddleParts) {
  start("render_scale = 3\n");
  // The text has four parts between separators: 3×, 1920, 1584 and sharp. The box keeps the first
  // and the last.
  EXPECT_EQ(so::select_box_text(row(so::LIVE_RES)), "3× \xC2\xB7 sharp");
  // Written straight into the row, so nothing is stored; only the text for the value is under
  // test.
  row(so::LIVE_RES).value = 2;  // one separator: as written
  EXPECT_EQ(so::select_box_text(row(so::LIVE_RES)), "2× \xC2\xB7 1280");
}

TEST_F(SettingsRows, EachTabHasItsSummary) {
  start("overlay_pause = 1\nvolume_music = 55\nrender_scale = 3\nspeed_game = 5\n");
  EXPECT_EQ(so::summary(0), "settings.window.windowed, pauses");
  // The appearance line is checked only where no game icon is available, since its background part
  // is expected to differ otherwise.
  if (pc_window_icon_game_available() == 0) {
    EXPECT_EQ(so::summary(1), "settings.theme.follow, settings.menu_bg.see_through");
  }
  EXPECT_EQ(so::summary(2), "Vulkan, 3× \xC2\xB7 sharp, common.none");
  // Summaries come from the rows and not from the file: the stored 55 is step 5 and shows as 50.
  EXPECT_EQ(so::summary(3), "100/50/100");
  EXPECT_EQ(so::summary(4), "Esc opens");
  EXPECT_EQ(so::summary(5), "at 4×");
  EXPECT_EQ(so::summary(6), "Velmaris 0.1.1");
  row(so::LIVE_SPEED_GAME).value = 17;  // outside the choices: an empty text
  // A tab number past the last one takes the same form as the Enhancements tab. The speed part is
  // empty because 17 names no choice.
  EXPECT_EQ(so::summary(9), "at ");
}

TEST_F(SettingsRows, TheAccuratePresetLocksTheTweaks) {
  // Replaces the cleared value from SetUp and must come before start(), so that the set-up already
  // runs under the preset.
  env_.set("VASK_PRESET", "accurate");
  start("infinite_tms = 1\n");
  pc_option_accurate_lock();
  // Called after the lock is taken, so that the rows pick up their locked state, tags and reasons
  // from it.
  so::mode_values();
  for (so::RowDef& r : so::s_rows) {
    if (r.live != so::LIVE_OPTION) continue;
    EXPECT_TRUE(r.locked) << r.name;
    EXPECT_STREQ(r.lock_tag, "settings.tweaks.accurate_off");
    EXPECT_STREQ(r.lock_tag_panel, "settings.accurate.tag");
    EXPECT_STREQ(r.lock_reason, "settings.accurate.locked");
    const int before = r.value;
    // The step goes towards the other value, down from 1 and up from 0. A step past an end changes
    // nothing even in an unlocked row, so the wrong direction would pass without a lock.
    so::step_value(r, before ? -1 : +1);
    EXPECT_EQ(r.value, before);  // a locked row never changes
  }
  const so::RowDef& acc = row(so::LIVE_ACC_DEFAULT);
  // This row's name changes with the mode: without the preset it is
  // settings.general.accurate_default. The names in the table are therefore not constant, and
  // reset_rows() has to bring them back.
  EXPECT_STREQ(acc.name, "settings.general.accurate_running");
  EXPECT_TRUE(acc.locked);
  EXPECT_EQ(acc.value, 1);
  EXPECT_STREQ(acc.lock_reason, "settings.accurate.closed_this_save");
}

TEST_F(SettingsRows, ResetReturnsTheFocusedRowToItsBuiltInValue) {
  start("ui_animations = 0\n");
  // Focus is a position in s_win.items, so the list is filled by hand with the one row that is to
  // be reset.
  so::s_win.items = {{so::IT_ROW, so::row_index(so::LIVE_ANIM)}};
  so::s_win.focus = 0;
  so::s_win.drop = 0;
  so::reset_default();  // a drop list is open
  EXPECT_EQ(row(so::LIVE_ANIM).value, 0);
  // -1 stands for no open list; 0 would mean that the list is open with its first choice
  // highlighted.
  so::s_win.drop = -1;
  so::s_win.in_hub = true;
  so::reset_default();  // over the hub, the category column holds the focus
  EXPECT_EQ(row(so::LIVE_ANIM).value, 0);
  so::s_win.in_hub = false;
  so::s_win.full = true;
  so::reset_default();  // the category column holds the focus
  EXPECT_EQ(row(so::LIVE_ANIM).value, 0);
  // The last condition in the way: with no list open, no hub and the focus out of the category
  // column, the reset reaches the row and stores its built-in 1.
  so::s_win.cats = false;
  so::reset_default();
  EXPECT_EQ(row(so::LIVE_ANIM).value, 1);
  EXPECT_EQ(on_disc("ui_animations"), "1");
}

TEST_F(SettingsRows, TabRowsSkipHeadingsReportAndHiddenRows) {
  // The tabs are expected as they are without this variable, so one set in the shell must not
  // count.
  env_.set("VASK_DEBUG", nullptr);
  start("");
  so::s_win.tab = 5;
  // tab_rows() gives positions in s_rows, not rows, and the checks below look each one up there.
  std::vector<int> rows = so::tab_rows();
  for (int i : rows) EXPECT_NE(so::s_rows[static_cast<size_t>(i)].kind, so::GROUP);
  EXPECT_EQ(rows.size(), 10u);  // the note, 5 speed rows, the link, the sound row, 2 tweaks
  so::s_win.tab = 0;
  rows = so::tab_rows();
  for (int i : rows) EXPECT_NE(so::s_rows[static_cast<size_t>(i)].live, so::NONE) << i;  // no report button
  so::s_win.tab = 6;
  rows = so::tab_rows();
  for (int i : rows) EXPECT_NE(so::s_rows[static_cast<size_t>(i)].live, so::LIVE_UPD_BACK);  // no earlier version
}

TEST_F(SettingsRows, TheRowsLogListsEachTabWhole) {
  start("speed_game = 5\nvolume_music = 55\nspeed_badge = 0\n");
  testing::internal::CaptureStdout();
  so::log_rows("at set-up");
  const std::string out = testing::internal::GetCapturedStdout();
  std::istringstream lines(out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 matches only at the start of the line, so other output that merely
    // contains these words isn't counted.
    if (line.rfind("[settings] rows ", 0) == 0) rows.push_back(line);
  }
  // There are seven tabs, 0 to 6, and Controls gives no line, which leaves six. Fatal, because
  // rows[3] and rows[4] are read next.
  ASSERT_EQ(rows.size(), 6u) << out;  // the Controls tab holds only links
  EXPECT_EQ(rows[3],
            "[settings] rows at set-up, Enhancements: Fast-forward speed = 3×; Fast-forward works by = Holding; "
            "Speed badge = Hide; Game speed = 4×; Battle speed = Same as the game; Sound when faster = Normal pitch; "
            "Infinite TMs = off; C-stick walks = off");
  // Each step shows as ten, so the stored 55 appears as 50. Audio follows Enhancements here
  // although its tab number, 3, is the lower one.
  EXPECT_EQ(rows[4], "[settings] rows at set-up, Audio: Master volume = 100; Music = 50; Effects = 100");
  // 12 is beyond the slider's last step, 10. The log then prints the bare number instead of 120,
  // and the lock adds its remark after it.
  row(so::LIVE_VOL_MASTER).value = 12;
  row(so::LIVE_VOL_MASTER).locked = true;
  testing::internal::CaptureStdout();
  so::log_rows("now");
  const std::string again = testing::internal::GetCapturedStdout();
  EXPECT_NE(again.find("[settings] rows now, Audio: Master volume = 12 (locked while this game runs); Music = 50"),
            std::string::npos)
      << again;
}

TEST_F(SettingsRows, TheExportedLogWaitsForTheDocument) {
  start("");
  testing::internal::CaptureStdout();
  // Unlike so::log_rows(), the exported call prints no rows while s_win.doc is null.
  pc_settings_overlay_log_rows("in this run");
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("[settings] rows"), std::string::npos);
  vask::ui::RmlDocument doc("<rml><body id='body'></body></rml>", "settings.rml");
  so::s_win.doc = &doc;
  testing::internal::CaptureStdout();
  pc_settings_overlay_log_rows("in this run");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("[settings] rows in this run, Audio: "), std::string::npos);
  // doc is a local that ends with this body, before TearDown runs, so the window must let go of
  // the pointer here.
  so::s_win.doc = nullptr;
}

}  // namespace
