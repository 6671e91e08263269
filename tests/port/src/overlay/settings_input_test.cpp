// The Settings window's life and input through its own input layer: keys open, step back and
// close; pads with the adapter's east and west swapped; a held direction's repeat on the
// test clock; the stick's vertical preference; the full window's category column; slider
// drags from the track's box; ids that name nothing; the pad filter's requests.
#include <string>

#include "settings_window_fixture.h"

namespace settings_window_test {
namespace {

// Moves on one character after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa". The tests pass a prefix to count lines with whatever reason they give, and a whole line
// with its newline to pin the exact text.
size_t count_of(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// Two virtual gamepads the router knows as controller sources.
class SettingsPads : public SettingsWindow {
 protected:
  // The base fixture goes first and the gamepad subsystem must be up before attach() can add a
  // device. A failed ASSERT here skips the test's body, but TearDown still runs and undoes what
  // was attached so far.
  void SetUp() override {
    SettingsWindow::SetUp();
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD));
    tessaron_ = attach("Nintendo Tessaron Adapter Port 1");
    other_ = attach("Test Pad");
    ASSERT_NE(tessaron_, 0u);
    ASSERT_NE(other_, 0u);
  }
  // Undoes SetUp in reverse: each pad leaves the router before its SDL device is detached, and the
  // subsystem quits only once no virtual pad is left.
  void TearDown() override {
    for (const SDL_JoystickID id : ids_) {
      doredo::input::detail::remove_gamepad(id);
      SDL_DetachVirtualJoystick(id);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    SettingsWindow::TearDown();
  }
  // Returns the router's source id, or 0 when SDL refuses the device. The joystick id is noted
  // before the router hears of it, so TearDown detaches it in either case. The name matters: it is
  // what tells the adapter's pad from an ordinary one.
  doredo::input::SourceId attach(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = name;
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (id == 0) return 0;
    ids_.push_back(id);
    return doredo::input::detail::add_gamepad(id, name, doredo::input::SourceState{}).id;
  }
  std::vector<SDL_JoystickID> ids_;
  doredo::input::SourceId tessaron_ = 0, other_ = 0;
};

TEST_F(SettingsWindow, KeysOpenOnceStepBackAndEscapeCloses) {
  set_up();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(so::on_event(key(SDLK_F2)));
  so::set_open(true, "the menu key");  // already open: nothing, and no second line
  EXPECT_TRUE(so::s_win.open);
  EXPECT_TRUE(so::captures(doredo::input::keyboard_source()));
  // Focus is an index into the current items, so item_of looks the entry up instead of relying on
  // a fixed position.
  so::s_win.focus = item_of(so::IT_CAT, 3);
  so::on_event(key(SDLK_RETURN));
  EXPECT_EQ(so::s_win.level, 1);
  EXPECT_EQ(so::s_win.tab, 3);
  so::on_event(key(SDLK_BACKSPACE));
  EXPECT_TRUE(so::s_win.open);
  EXPECT_EQ(so::s_win.level, 0);
  // Stepping back lands on the category that was entered, not at the top of the list.
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_CAT, 3));
  so::on_event(key(SDLK_RETURN));
  ASSERT_EQ(so::s_win.level, 1);
  // Backspace goes up one level at a time, while Escape closes the window straight from the second
  // level.
  EXPECT_TRUE(so::on_event(key(SDLK_ESCAPE)));
  EXPECT_FALSE(so::s_win.open);
  so::set_open(false, "B");  // already closed: nothing
  const std::string out = testing::internal::GetCapturedStdout();
  // The open prefix counts openings for any reason, so a repeated set_open that printed its own
  // reason would make this 2.
  EXPECT_EQ(count_of(out, "[settings_overlay] opened ("), 1u) << out;
  EXPECT_EQ(count_of(out, "[settings_overlay] opened (F2)\n"), 1u);
  EXPECT_EQ(count_of(out, "[settings_overlay] closed ("), 1u) << out;
  EXPECT_EQ(count_of(out, "[settings_overlay] closed (the menu key)\n"), 1u);
  // Closed, the window passes what it doesn't use on to the game.
  EXPECT_FALSE(so::on_event(key(SDLK_DOWN)));
  EXPECT_FALSE(so::captures(doredo::input::keyboard_source()));
}

// F8 puts the report panel up with the menu bar out of the way, over the closed window
// (the panel alone) and over the open one alike.
TEST_F(SettingsWindow, F8HidesTheMenuBarWhereverTheReportOpens) {
  set_up();
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (open) so::set_open(true, "F2");
    // Needed in each pass, because F8 in the pass before has put the bar away.
    so::bar_show(true);
    ASSERT_TRUE(so::s_win.bar);
    EXPECT_TRUE(so::on_event(key(SDLK_F8)));
    EXPECT_TRUE(so::s_win.open);
    EXPECT_TRUE(so::s_win.report);
    EXPECT_EQ(so::s_win.report_alone, !open);
    EXPECT_FALSE(so::s_win.bar);
    so::close_report("Esc");
    so::set_open(false, "B");
  }
}

TEST_F(SettingsWindow, SetUpLoadsTheDocumentTheBadgeAndTheFontsOnce) {
  testing::internal::CaptureStdout();
  set_up();
  // Asks for a second initialization on purpose; the counts below show that it loads and prints
  // nothing more.
  so::init();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(out, "[settings_overlay] ready: "), 1u) << out;
  EXPECT_NE(so::s_win.badge_doc, nullptr);
  EXPECT_FALSE(so::s_win.doc->shown());
  EXPECT_FALSE(so::s_win.badge_doc->shown());
  size_t loads = 0;
  // rfind with position 0 tests for a prefix. The trailing space keeps
  // "load_document_from_memory", the badge's call, out of this count.
  for (const std::string& call : ui_.calls) loads += call.rfind("load_document ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(loads, 1u);
  EXPECT_NE(std::find(ui_.calls.begin(), ui_.calls.end(), "load_document_from_memory speed_badge"), ui_.calls.end());
}

TEST_F(SettingsWindow, BeforeTheProgramInstallsItTheEntryPointsDoNothing) {
  // A null entry is the state before installation. The calls that follow must not even try to load
  // the page, which is what tried records.
  so::s_entry = nullptr;
  pc_settings_overlay_frame();
  pc_settings_overlay_open_in_hub();
  pc_settings_overlay_hub_frame();
  EXPECT_FALSE(so::s_win.tried);
  EXPECT_EQ(pc_settings_overlay_is_open(), 0);
  EXPECT_EQ(pc_settings_overlay_cover_switch(), 0);
  pc_settings_overlay_install();
  pc_settings_overlay_open_in_hub();
  EXPECT_TRUE(so::s_win.tried);
  EXPECT_EQ(pc_settings_overlay_is_open(), 1);
}

TEST_F(SettingsWindow, WithoutAContextTheWindowNeverExists) {
  // The context has to be gone before init() looks for it. From then on the document stays null,
  // opening prints its refusal and the queries answer 0.
  vask::ui::set_window_context(nullptr);
  testing::internal::CaptureStdout();
  so::init();
  pc_settings_overlay_open_in_hub();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(so::s_win.doc, nullptr);
  EXPECT_FALSE(so::s_win.open);
  EXPECT_NE(out.find("[settings_overlay] RmlUi is not initialized: no Settings window\n"), std::string::npos);
  EXPECT_NE(out.find("[settings_overlay] not opened from the hub: the page didn't load\n"), std::string::npos);
  EXPECT_EQ(pc_settings_overlay_cover_switch(), 0);
  EXPECT_EQ(pc_settings_overlay_wants_pause(), 0);
}

TEST_F(SettingsPads, EastAndWestSwapOnTheAdaptersPadsAndItsRightShoulderDoesNothing) {
  set_up();
  struct Case {
    const char* pad;
    SDL_GamepadButton resets, goes_back;
    bool shoulder_switches;
  };
  // The two rows mirror each other: the button that resets a row on one pad goes back on the
  // other.
  for (const Case& c : {Case{"tessaron", SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_BUTTON_WEST, false},
                        Case{"other", SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_BUTTON_EAST, true}}) {
    SCOPED_TRACE(c.pad);
    const doredo::input::SourceId pad = std::string(c.pad) == "tessaron" ? tessaron_ : other_;
    so::set_open(true, "F2");
    so::s_win.focus = item_of(so::IT_CAT, 3);
    so::on_event(button(pad, SDL_GAMEPAD_BUTTON_SOUTH));
    ASSERT_EQ(so::s_win.level, 1);
    EXPECT_EQ(so::s_win.ctrl, std::string(c.pad) == "tessaron" ? so::CTRL_TESSARON : so::CTRL_XBOX);
    const int volume = item_of_row(so::LIVE_VOL_MASTER);
    ASSERT_GE(volume, 0);
    so::s_win.focus = volume;
    // Starts away from the default so that a reset shows: 4 must become 10. The level staying at 1
    // proves that the press was not taken as a step back.
    so::row_of(so::LIVE_VOL_MASTER)->value = 4;  // 40 %
    so::on_event(button(pad, c.resets));
    EXPECT_EQ(so::row_of(so::LIVE_VOL_MASTER)->value, 10);
    EXPECT_EQ(so::s_win.level, 1);
    so::on_event(button(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
    // From tab 3 the right shoulder moves an ordinary pad to tab 4 and leaves the adapter's pad
    // where it is.
    EXPECT_EQ(so::s_win.tab, c.shoulder_switches ? 4 : 3);
    so::on_event(button(pad, c.goes_back));
    EXPECT_EQ(so::s_win.level, 0);
    EXPECT_TRUE(so::s_win.open);
    // The same button closes the window once it is on the first level, which also leaves it closed
    // for the next pad's turn.
    so::on_event(button(pad, c.goes_back));
    EXPECT_FALSE(so::s_win.open);
  }
}

TEST_F(SettingsPads, AHeldDirectionRepeatsAfter400MsThenEvery75) {
  set_up();
  so::set_open(true, "F2");
  so::on_event(button(other_, SDL_GAMEPAD_BUTTON_DPAD_DOWN));
  EXPECT_EQ(so::s_win.focus, 1);
  const struct {
    uint64_t at;
    // The press itself has already moved the focus to 1. Repeats fall due at 400, 475 and 550 ms,
    // and each is checked one millisecond early and then on time.
    int focus;
  } steps[] = {{399, 1}, {400, 2}, {474, 2}, {475, 3}, {549, 3}, {550, 4}};
  for (const auto& s : steps) {
    clock_ms() = 1000 + s.at;
    pc_settings_overlay_hub_frame();
    EXPECT_EQ(so::s_win.focus, s.focus) << s.at << " ms";
  }
  so::on_event(button(other_, SDL_GAMEPAD_BUTTON_DPAD_DOWN, false));
  // Well past further repeat times, so a hold that survived the release would move the focus
  // beyond 4.
  clock_ms() = 2000;
  pc_settings_overlay_hub_frame();
  EXPECT_EQ(so::s_win.focus, 4);
  // The stick pushed up and then to the left too: up wins, and holding it doesn't step again.
  so::on_event(axis(other_, SDL_GAMEPAD_AXIS_LEFTY, -0.9f));
  so::on_event(axis(other_, SDL_GAMEPAD_AXIS_LEFTX, -0.9f));
  // The first axis event stepped from 4 to 3; the second adds no step and leaves the held
  // direction as up.
  EXPECT_EQ(so::s_win.focus, 3);
  EXPECT_EQ(so::s_win.hold_dir, 1);
}

TEST_F(SettingsWindow, DownFromAboutInTheGamesFullWindowReachesQuitBackThenGeneral) {
  set_up();
  // Set before opening, since the assertion after set_open expects the window to come up full.
  pc_settings_set_int("menu_full", 1);
  so::set_open(true, "F2");
  ASSERT_TRUE(so::s_win.full);
  so::set_tab(6);
  so::nav(1);
  EXPECT_TRUE(so::s_win.col_quit);
  so::nav(1);
  EXPECT_FALSE(so::s_win.col_quit);
  EXPECT_TRUE(so::s_win.col_back);
  so::nav(1);
  EXPECT_FALSE(so::s_win.col_back);
  EXPECT_EQ(so::s_win.tab, 0);
  so::nav(-1);
  EXPECT_TRUE(so::s_win.col_back);
  // Over the hub there is no Quit entry: up from Back is About.
  so::set_open(false, "B");
  pc_settings_overlay_open_in_hub();
  ASSERT_TRUE(so::s_win.open);
  // The setting is still 1, yet over the hub the window does not count as full; the category
  // column works there all the same.
  EXPECT_FALSE(so::s_win.full);
  so::set_tab(6);
  so::nav(1);
  EXPECT_TRUE(so::s_win.col_back);
  EXPECT_FALSE(so::s_win.col_quit);
}

TEST_F(SettingsWindow, UpFromQuitSkipsReportAndTabsDontSwitchOnThePanelsFirstLevel) {
  set_up();
  so::set_open(true, "F2");
  so::s_win.focus = item_of(so::IT_QUIT);
  so::nav(-1);
  // Report and Quit act as one line: up from Quit goes to the item before Report, and only left
  // and right move between the two.
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_REPORT) - 1);
  so::s_win.focus = item_of(so::IT_REPORT);
  so::adjust(1);
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_QUIT));
  so::adjust(-1);
  EXPECT_EQ(so::s_win.focus, item_of(so::IT_REPORT));
  so::on_event(key(SDLK_PAGEDOWN));
  EXPECT_EQ(so::s_win.tab, 0);
}

TEST_F(SettingsWindow, ASliderDragStartsTwelvePixelsLeftOfItsTrack) {
  set_up();
  so::set_open(true, "F2");
  const int k = item_of_row(so::LIVE_VOL_MASTER);
  ASSERT_GE(k, 0);
  const std::string item = "item-" + std::to_string(k);
  vask::ui::UiElement* row = so::s_win.doc->element_by_id(item);
  ASSERT_NE(row, nullptr);
  vask::ui::UiElement* track = row->query(".track");
  ASSERT_NE(track, nullptr);
  // The track gets an id so that the test's geometry table can place it; layout_now() then applies
  // the boxes.
  track->set_id("test-track");
  ui_.geometry[item] = {50, 200, 400, 40};
  ui_.geometry["test-track"] = {100, 210, 200, 10};
  so::s_win.doc->layout_now();
  auto& target = static_cast<vask::ui::RmlElement&>(*track);
  // The track begins at 100, so the grab area begins at 100 - 12 = 88. A press at 87 is one pixel
  // short and starts no drag.
  ui_.inject("mousedown", target, 87, 215);
  EXPECT_EQ(so::s_win.drag, -1);
  ui_.inject("mouseup", target, 87, 215);
  ui_.inject("mousedown", target, 88, 215);
  EXPECT_EQ(so::s_win.drag, k);
  // The press at 88 lies left of the track's start, so the value is held at 0 and doesn't go below
  // it.
  EXPECT_EQ(so::row_of(so::LIVE_VOL_MASTER)->value, 0);
  // The rebuild wrote the row anew; the drag goes on from the kept track.
  auto& body = static_cast<vask::ui::RmlElement&>(*so::s_win.doc->element_by_id("body"));
  ui_.inject("mousemove", body, 250, 215);
  // (250 - 100) / 200 is 0.75 of the track, or 7.5 steps of ten, which rounds to 8 and is stored
  // as 80.
  EXPECT_EQ(so::row_of(so::LIVE_VOL_MASTER)->value, 8);  // in tens of per cent
  EXPECT_EQ(pc_settings_int("volume_master", -1), 80);
  ui_.inject("mouseup", body, 250, 215);
  EXPECT_EQ(so::s_win.drag, -1);
  // With the button up, this move to the track's very start would give 0 if the drag were still
  // alive.
  ui_.inject("mousemove", body, 100, 215);
  EXPECT_EQ(so::row_of(so::LIVE_VOL_MASTER)->value, 8);
}

TEST_F(SettingsWindow, IdsNamingNothingAreRefused) {
  set_up();
  so::set_open(true, "F2");
  const size_t count = so::s_win.items.size();
  // Covers a number past the end, no number, trailing letters after a valid number, a number too
  // big for a 32-bit int, a tab past the last one and an option.
  for (const char* id : {"item-99", "item-", "item-1x", "item-99999999999", "tab-9", "opt-3"}) {
    SCOPED_TRACE(id);
    vask::ui::UiElement* list = so::s_win.doc->element_by_id("list");
    ASSERT_NE(list, nullptr);
    // Puts an element with the odd id into the live list, so that the click takes the window's
    // normal path. It is written anew for every id.
    list->set_inner_rml(std::string("<div id='") + id + "'>x</div>");
    so::s_win.focus = 2;
    ASSERT_TRUE(ui_.click(id));
    EXPECT_TRUE(so::s_win.open);
    EXPECT_EQ(so::s_win.items.size(), count);
    EXPECT_LT(so::s_win.focus, static_cast<int>(count));
    EXPECT_GE(so::s_win.tab, 0);
    EXPECT_LT(so::s_win.tab, so::TAB_COUNT);
  }
  // A number in range acts: the tab's item opens that tab.
  so::set_open(false, "B");
  // Reopening brings back the window's own list in place of the element written above, so the real
  // item can be clicked.
  so::set_open(true, "F2");
  const int cat = item_of(so::IT_CAT, 5);
  ASSERT_TRUE(ui_.click("item-" + std::to_string(cat)));
  EXPECT_EQ(so::s_win.level, 1);
  EXPECT_EQ(so::s_win.tab, 5);
}

TEST_F(SettingsWindow, TheMenuShortcutOpensAtTheNextFrameButThePadFilterStaysOutOfAutomatedRuns) {
  set_up();
  PADStatus status{};
  so::pad_filter(&status);  // VASK_WINDOW=minimized: an automated run
  EXPECT_FALSE(so::s_open_request.load());
  // Raises the request by hand. The flag alone opens nothing; the next frame opens the window and
  // clears the flag, so one request opens it once.
  so::s_open_request.store(true);
  EXPECT_FALSE(so::s_win.open);
  testing::internal::CaptureStdout();
  pc_settings_overlay_frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(so::s_win.open);
  EXPECT_FALSE(so::s_open_request.load());
  EXPECT_NE(out.find("[settings_overlay] opened (the menu shortcut)\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace settings_window_test
