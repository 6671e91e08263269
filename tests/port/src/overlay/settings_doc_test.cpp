// The Settings document as a rebuild writes it into the product's settings.rml, loaded
// through the recording fake: the panel's cards, the hint bar of each input kind, drop
// lists, the accurate card, locked rows, the fast-forward link, the builders' edge cases,
// the menu bar's placing and the dialogs. No text has a translation here, so every text
// reads as its key and the expectations show which key was asked.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_controls.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "ui_window.h"

namespace {

namespace so = settings_overlay;

// Fixture that gives each test its own temp folder, an empty settings file, freshly reset rows and
// settings.rml loaded through the fake context. A test sets fields of the global so::s_win
// directly, calls so::refresh() and then reads markup or classes back by element id. No input
// events are involved, so a failure points at the state-to-markup step and not at key handling.
class SettingsDoc : public ::testing::Test {
 protected:
  // The order counts: the language file and the paths are in place before pc_text_init(), and the
  // settings are loaded before the rows are reset. The window state is cleared last, just before
  // the document is loaded and put into it.
  void SetUp() override {
    const std::filesystem::path program = std::filesystem::path(temp_.path()) / "program";
    std::filesystem::create_directories(program / "ui" / "lang");
    // The accurate teaser is the one text given real wording, because its count has to show in the
    // markup. Both plural forms read the same, so a count of 1 gives "1 off" and a count of 5
    // gives "5 off", and the test needs no plural rule of its own.
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary)
        << "language.name = English\nplural = one-other\n"
        << "settings.general.accurate_teaser.one = {n} off\n"
        << "settings.general.accurate_teaser.other = {n} off\n";
    env_.set("VASK_LANG", "en");
    env_.set("VASK_ROOT", (std::filesystem::path(temp_.path()) / "user").c_str());
    env_.set("VASK_PRESET", nullptr);
    env_.set("VASK_WINDOW", "minimized");
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    settings_ = temp_.path() + "/settings/";
    std::filesystem::create_directories(settings_);
    // The file exists but sets nothing, so no stored option from the machine running the test can
    // reach the rows.
    std::ofstream(settings_ + "settings.ini") << "";
    pc_options_reset();
    pc_settings_reset();
    pc_settings_load(settings_.c_str());
    so::reset_rows();
    so::reset_document();
    so::s_win = so::WindowState{};
    vask::ui::set_window_context(&ui_);
    doc_ = ui_.load_document(VASK_SOURCE_DIR "/ui/settings.rml");
    // A fatal failure here makes gtest skip the test body but still run TearDown, so the tests may
    // use doc_ without a null check.
    ASSERT_NE(doc_, nullptr);
    so::s_win.doc = doc_;
    // Opened by hand and not through so::set_open(), so each test starts from a plain WindowState
    // with just the document and this flag set.
    so::s_win.open = true;
  }
  // The window state, the rows, the rates reader and the window context are globals that outlive
  // the fixture. They are cleared here, before ui_ and its document are destroyed with the
  // members, so that none of them still points into a finished test.
  void TearDown() override {
    so::set_display_rates_reader(nullptr);
    so::s_win = so::WindowState{};
    so::reset_document();
    so::reset_rows();
    vask::ui::set_window_context(nullptr);
    pc_options_reset();
    pc_settings_reset();
    pc_paths_reset();
  }
  // A missing id records a failure naming it and yields an empty string, so the test carries on
  // without a null dereference. It reads through doc_, not so::s_win.doc, and so still works when
  // a test takes the window's document away.
  std::string inner(const char* id) {
    vask::ui::UiElement* e = doc_->element_by_id(id);
    EXPECT_NE(e, nullptr) << id;
    return e != nullptr ? e->inner_rml() : std::string();
  }
  // Unlike inner(), a missing element is not reported: it just counts as not having the class.
  bool has(const char* id, const char* cls) {
    vask::ui::UiElement* e = doc_->element_by_id(id);
    return e != nullptr && e->has_class(cls);
  }

  // Declared first, so it is destroyed last, after the members that were set up with paths inside
  // it.
  vask_test::TempFolder temp_{"vask_settings_doc"};
  vasktest::ScopedEnv env_;
  vask_test::FakeUiContext ui_;
  vask::ui::UiDocument* doc_ = nullptr;
  std::string settings_;
};

// Markup of a slider standing on its last choice: the fill's width and the thumb's offset carry
// the same percentage, and the value text follows. With empty settings this is the state of the
// volume row.
const std::string kSlider100 =
    "<div class='sl'><span class='track'><span class='fillbar' style='width: 100%;'></span><span class='thumb' "
    "style='left: 100%;'><img class='tk' src='menuicon://tog-knob'/></span></span><span class='val'>100</span></div>";

// Only the window's pointer is cleared while doc_ stays loaded, so the list can still be read. It
// must be as empty as settings.rml leaves it, which shows that refresh() wrote nothing.
TEST_F(SettingsDoc, WithoutADocumentNothingChanges) {
  so::s_win.doc = nullptr;
  so::s_win.focus = 7;
  so::refresh();
  EXPECT_EQ(so::s_win.focus, 7);
  EXPECT_EQ(inner("list"), "");
}

TEST_F(SettingsDoc, ThePanelsFirstLevelKeepsItsRowsInOneCard) {
  so::refresh();
  // rfind with position 0 can match only at the very start, so this is a "starts with" check: it
  // fixes the card and the first category exactly and leaves the remaining categories open. Ids
  // number all focusable items in one run: rows 0 and 1, categories 2 to 8, buttons from 9 on,
  // which is why the back-to-game button below has id 10.
  EXPECT_EQ(
      inner("list").rfind(
          "<div class='card'><div class='row first f' id='item-0'><div class='l'><span class='n'>settings.volume</span>"
          "<span class='s'>settings.volume_master.sub</span></div><div class='c c-sl'>" +
              kSlider100 +
              "</div></div><div class='row' id='item-1'><div class='l'><span class='n'>settings.window</span><span "
              "class='s'>settings.window.sub</span></div><div class='c c-sel'><div class='sel'><span "
              "class='st'>settings.window.windowed</span><span class='caret'>\xE2\x96\xBC</span></div></div></div>"
              "</div><div class='sec'>settings.heading</div><div class='cat' id='item-2'><img class='ic' "
              "src='menuicon://general'/><div class='txt'><span class='cn'>settings.tab.general</span><span "
              "class='cs'>settings.summary.general</span></div><span class='go'>&#8250;</span></div>",
          0),
      0u)
      << inner("list");
  // The two rows, the seven categories, then the buttons.
  EXPECT_NE(inner("pbtns").find("<span class='pbtn resume' id='item-10'>&#9654;&#160; settings.back_to_game <span "
                                "class='rk'>Esc</span></span>"),
            std::string::npos)
      << inner("pbtns");
  // The help line repeats the focused item's name and sub line. The focus is 0 here, so it
  // describes the volume row.
  EXPECT_EQ(inner("phelp"), "<span class='hn'>settings.volume_master</span> \xC2\xB7 settings.volume_master.sub");
  // full, in_hub and level still have their initial values, so the body is marked as the in-game
  // panel at level 0. The style picks the layout by these classes, and ingame and inhub are not
  // set together.
  EXPECT_TRUE(has("body", "panel"));
  EXPECT_TRUE(has("body", "lvl0"));
  EXPECT_TRUE(has("body", "ingame"));
  EXPECT_FALSE(has("body", "inhub"));
}

// The whole bar is compared for the keyboard and PlayStation kinds, including chip colours and
// order. The close chip of the PlayStation bar is the exception: its label is taken from
// pc_controls_menu_name(0), so a renamed button does not break the test.
TEST_F(SettingsDoc, TheHintBarFollowsTheInput) {
  struct Case {
    so::Ctrl ctrl;
    std::string want;
  } cases[] = {
      {so::CTRL_KEYBOARD,
       "<span class='hi'><span class='k sq' style='background-color: #3A423E; color: #E9EDEA;'>settings.key.backspace"
       "</span>common.back</span><span class='hi'><span class='k sq' style='background-color: #3A423E; color: "
       "#E9EDEA;'>settings.key.enter</span>settings.hint.choose</span><span class='hi'><span class='k sq' style='background-color: "
       "#3A423E; color: #E9EDEA;'>settings.key.delete</span>settings.hint.default</span><span class='rt'><span "
       "class='k sq' style='background-color: #3A423E; color: #E9EDEA;'>Esc</span>settings.hint.close</span>"},
      {so::CTRL_PLAYSTATION,
       "<span class='hi'><span class='k' style='background-color: #C8382E; color: #FFFFFF;'><img class='kimg' "
       "src='menuicon://ps-circle'/></span>common.back</span><span class='hi'><span class='k' style='background-color: "
       "#2F6BD2; color: #FFFFFF;'><img class='kimg' src='menuicon://ps-cross'/></span>settings.hint.choose</span><span "
       "class='hi'><span class='k' style='background-color: #C9469B; color: #FFFFFF;'><img class='kimg' "
       "src='menuicon://ps-square'/></span>settings.hint.default</span><span class='rt'><span class='k sq' "
       "style='background-color: #3A423E; color: #E9EDEA;'>" +
           std::string(pc_controls_menu_name(0)) + "</span>settings.hint.close</span>"},
  };
  for (const Case& c : cases) {
    so::s_win.ctrl = c.ctrl;
    so::refresh();
    EXPECT_EQ(inner("phint"), c.want) << c.ctrl;
  }
  // For these three kinds the check is looser: only the letter and the text right after it are
  // compared, B for back and X for default. Colours and the choose chip are left open.
  for (so::Ctrl ctrl : {so::CTRL_TESSARON, so::CTRL_XBOX, so::CTRL_DECK}) {
    so::s_win.ctrl = ctrl;
    so::refresh();
    const std::string bar = inner("phint");
    EXPECT_NE(bar.find(">B</span>common.back"), std::string::npos) << ctrl << bar;
    EXPECT_NE(bar.find(">X</span>settings.hint.default"), std::string::npos) << ctrl;
  }
  so::s_win.ctrl = static_cast<so::Ctrl>(9);  // an unknown kind: no chips
  so::refresh();
  // All four texts stay when no chip can be drawn, so an unrecognised kind still tells the user
  // what can be done.
  EXPECT_EQ(inner("phint"),
            "<span class='hi'>common.back</span><span class='hi'>settings.hint.choose</span><span "
            "class='hi'>settings.hint.default</span><span class='rt'>settings.hint.close</span>");
}

TEST_F(SettingsDoc, ADropListOpensOnTheFrameRateRow) {
  // Stands in for the real display query, so the result does not depend on the screen of the
  // machine running the test. TearDown removes it again.
  so::set_display_rates_reader([] { return so::DisplayRates{60, 144}; });
  so::s_win.full = true;
  so::s_win.cats = false;
  so::s_win.tab = 2;
  so::s_win.focus = 2;  // renderer, resolution, frame rate
  // drop holds the highlighted option, which is separate from the chosen one. Choice 0 keeps the
  // "cur" class while option 2 gets "f". It has the same number as the focus above only by
  // coincidence: that one counts items in the list.
  so::s_win.drop = 2;
  so::refresh();
  const std::string list = inner("list");
  EXPECT_NE(list.find("<div class='sel open'><span class='st'>settings.frame_rate.off</span>"), std::string::npos)
      << list;
  EXPECT_NE(list.find("<span class='s'>settings.frame_rate.sub</span>"), std::string::npos);  // off: plain
  // The recommended mark belongs to the option inside the open list. The closed box of this same
  // row never shows it, as BuildersEdgeCases checks.
  EXPECT_NE(list.find("<div class='dd'><div class='opt cur' id='opt-0'>settings.frame_rate.off</div><div class='opt' "
                      "id='opt-1'>settings.frame_rate.match_hz<span class='rec'>settings.recommended</span></div><div "
                      "class='opt f' id='opt-2'>settings.frame_rate.cap</div>"),
            std::string::npos)
      << list;
  // The drop list shows: the hint picks and drops the default chip.
  EXPECT_NE(inner("phint").find("settings.hint.pick"), std::string::npos);
  EXPECT_EQ(inner("phint").find("settings.hint.default"), std::string::npos);
}

TEST_F(SettingsDoc, TheAccurateCardStandsForTheFirstTwoRows) {
  so::s_win.in_hub = true;
  so::s_win.cats = false;
  so::s_win.focus = 1;
  so::refresh();
  int off = 0;
  // The expected number is counted from the same list the program holds, so adding or removing an
  // entry there does not break the test. The assertion after it makes sure the teaser has
  // something to count.
  for (int i = 0; i < pc_accurate_list_count(); ++i) off += pc_accurate_list_at(i)->kind == PC_ACCURATE_OFF;
  ASSERT_GT(off, 0);
  const std::string list = inner("list");
  const std::string teaser = std::to_string(off) + " off";
  // One card carries two focusable items: the toggle is item 0 and the link is item 1. The focus
  // is 1, so the link alone gets "f", and the card itself has no item id.
  EXPECT_EQ(
      list.rfind("<div class='acccard' id='acccard'><div class='l'><span "
                 "class='n'>settings.general.accurate_default</span><span "
                 "class='s'>settings.general.accurate_default.sub</span><span class='teaser' "
                 "id='accteaser'>" +
                     teaser +
                     "</span><span class='what f' "
                     "id='item-1'>accurate.what_off.link<span class='chev'>&#8250;</span></span></div><div class='c "
                     "c-tog'><div class='tog acc' id='item-0'>",
                 0),
      0u)
      << list;
  // Numbering goes on after the card's two items, and the next row counts as the first of a new
  // card.
  EXPECT_NE(list.find("<div class='row first' id='item-2'>"), std::string::npos) << list;
}

// The same two items as in the card, but at level 1 of the panel each is a row with its own id.
// The id therefore sits on the row and the toggle carries none, unlike in the card.
TEST_F(SettingsDoc, InThePanelTheAccurateRowsAreOrdinaryRows) {
  so::s_win.level = 1;
  so::refresh();
  const std::string list = inner("list");
  EXPECT_EQ(list.find("acccard"), std::string::npos);
  EXPECT_NE(list.find("<div class='row first f' id='item-0'>"), std::string::npos) << list;
  EXPECT_NE(list.find("<div class='c c-tog'><div class='tog acc'>"), std::string::npos) << list;
  EXPECT_NE(list.find("<div class='row' id='item-1'><div class='l'><span class='n'>accurate.what_off.link</span>"),
            std::string::npos)
      << list;
}

// The body's pausing class follows the report panel even while the pause row is off. In the hub
// the same open panel leaves the class out.
TEST_F(SettingsDoc, TheReportPanelKeepsTheGameHeld) {
  so::refresh();
  EXPECT_FALSE(has("body", "pausing"));  // the pause row is off
  so::s_win.report = true;
  so::refresh();
  EXPECT_TRUE(has("body", "pausing"));
  EXPECT_TRUE(has("body", "reporting"));
  so::s_win.in_hub = true;
  so::refresh();
  EXPECT_FALSE(has("body", "pausing"));
}

TEST_F(SettingsDoc, ALockedRowShowsItsBadge) {
  // row_of() hands out a pointer into the shared row table, so these changes last until
  // reset_rows() runs in TearDown. The tag becomes the badge's text, and the reason takes the
  // place of the row's sub line.
  so::row_of(so::LIVE_SPEED_GAME)->locked = true;
  so::row_of(so::LIVE_SPEED_GAME)->lock_tag = "settings.tweaks.accurate_off";
  so::row_of(so::LIVE_SPEED_GAME)->lock_reason = "settings.accurate.locked";
  so::s_win.level = 1;
  so::s_win.tab = 5;
  so::s_win.focus = 5;  // the speed note, four fast-forward rows, then the game speed
  so::refresh();
  const std::string list = inner("list");
  // A locked row can still hold the focus ("f" next to "disabled locked"), so its reason can be
  // reached and read. It is also "first" although it is item 5, because it opens a new card.
  EXPECT_NE(list.find("<div class='row first f disabled locked' id='item-5'>"), std::string::npos) << list;
  EXPECT_NE(list.find("<span class='s'>settings.accurate.locked</span>"), std::string::npos);
  // The badge replaces the speed control completely: the cell becomes an info cell and offers
  // nothing to change.
  EXPECT_NE(list.find("<div class='c c-info c-lock'><div class='acclock'><span class='lki'><span "
                      "class='lks'></span><span class='lkb'></span></span>settings.tweaks.accurate_off</div></div>"),
            std::string::npos)
      << list;
  EXPECT_TRUE(has("body", "tallhelp"));
}

// The link shares a row with the fast-forward speed but counts as an item after it: note 0, speed
// 1, link 2, next row 3. Code that turns a focus number into a row must allow for items that are
// not rows.
TEST_F(SettingsDoc, TheFastForwardLinkAnswersAsItsOwnItem) {
  so::s_win.level = 1;
  so::s_win.tab = 5;
  so::s_win.focus = 2;  // after the speed note and the fast-forward speed
  so::refresh();
  const std::string list = inner("list");
  EXPECT_NE(list.find("<div class='grp' id='settings.speed.group_ff'><span class='gl'>settings.speed.group_ff</span>"
                      "</div><div class='row first' id='item-1'>"),
            std::string::npos)
      << list;  // no "gs" line in the panel
  EXPECT_NE(list.find("<div class='c c-ff2'>"), std::string::npos);
  EXPECT_NE(list.find("<span class='dlink f' id='item-2'>"), std::string::npos) << list;
  EXPECT_EQ(list.find("id='item-2'><div"), std::string::npos);  // never a row of its own
  EXPECT_NE(list.find("<div class='row' id='item-3'>"), std::string::npos);
  // The speed row's help line comes from its group.
  EXPECT_EQ(so::row_sub(so::row_index(so::LIVE_FF_SPEED), true), "settings.speed.group_ff.sub");
  // With false, row_sub() gives the line under the row itself, which is empty here. The group's
  // text appears only when the help line is asked for with true.
  EXPECT_EQ(so::row_sub(so::row_index(so::LIVE_FF_SPEED), false), "");
}

TEST_F(SettingsDoc, AnEmptyListClampsTheFocusAndDropsTheDefaultChip) {
  so::s_win.level = 1;
  so::s_win.tab = 9;  // no tab's rows
  so::s_win.focus = 5;
  so::refresh();
  // With no items, "last index" would be -1. The focus must stop at 0, so that it never becomes a
  // negative index.
  EXPECT_EQ(so::s_win.focus, 0);
  EXPECT_EQ(inner("phelp"), "");
  EXPECT_EQ(inner("list"), "");
  EXPECT_EQ(inner("phint").find("settings.hint.default"), std::string::npos);
  // The heading falls back to the general tab's title when the tab number is out of range.
  EXPECT_EQ(inner("mh"), "settings.tab.general");
  so::s_win.level = 0;
  so::s_win.focus = 40;
  so::refresh();
  // The usual clamp: a focus past the end moves to the last item and does not wrap round to the
  // first.
  EXPECT_EQ(so::s_win.focus, static_cast<int>(so::items().size()) - 1);
}

// Every rebuild lists what the state shows now: the go-back row appears as soon as the
// update client knows an earlier version, without another move of the focus.
TEST_F(SettingsDoc, TheListIsMadeAnewFromTheState) {
  // Static, because lambdas stored as plain function pointers cannot capture. The status call
  // reads the present value of this string each time, so the test can change the answer between
  // two refreshes.
  static std::string previous;
  static const so::UpdateCalls calls = {[](PcUpdateStatus* out) {
                                          *out = PcUpdateStatus{};
                                          snprintf(out->previous, sizeof out->previous, "%s", previous.c_str());
                                          return 1;
                                        },
                                        [](int) {}, [] {}, [] { return 0; }};
  so::set_update_client(&calls);
  so::s_win.in_hub = true;
  so::s_win.cats = false;
  so::s_win.tab = 6;
  // A static keeps its value when the test is repeated in one process, so it is emptied before the
  // first check.
  previous.clear();
  so::refresh();
  EXPECT_EQ(inner("list").find("update.go_back_button"), std::string::npos) << inner("list");
  previous = "0.1.0";
  so::refresh();
  EXPECT_NE(inner("list").find("update.go_back_button"), std::string::npos) << inner("list");
  // TearDown does not clear the update client, so it has to happen here. The checks above do not
  // end the test early, so this line is reached even when one of them fails.
  so::set_update_client(nullptr);
}

TEST_F(SettingsDoc, BuildersEdgeCases) {
  // Only the angle brackets and the ampersand are replaced. Single quotes pass through unchanged.
  EXPECT_EQ(vask::ui::rml_escape("a<b&c>d 'x'"), "a&lt;b&amp;c&gt;d 'x'");
  // A slider with a single choice has no distance to divide by: index over count minus one would
  // be 0 over 0. It has to come out as 0%.
  so::RowDef one{3, so::SLIDER, "n", nullptr, {"only"}, 0, so::NONE};
  EXPECT_NE(so::control_rml(one).find("width: 0%;"), std::string::npos);
  so::RowDef& sound = *so::row_of(so::LIVE_SPEED_SOUND);  // recommended choice 0, chosen
  EXPECT_EQ(so::control_rml(sound).find("class='rec'"), std::string::npos);  // panel: never
  // The fullscreen layout is what turns the recommended mark on: the same row with the same value
  // had none a line earlier.
  so::s_win.full = true;
  EXPECT_NE(so::control_rml(sound).find("<span class='rec'>settings.recommended</span></span>"), std::string::npos);
  so::RowDef& rate = *so::row_of(so::LIVE_FRAME_RATE);
  // Choice 1 is the one marked as recommended in the drop list, so a missing mark here is due to
  // the row and not to its value.
  rate.value = 1;
  EXPECT_EQ(so::control_rml(rate).find("class='rec'"), std::string::npos);  // never on the frame-rate row

  const int backend = so::row_index(so::LIVE_BACKEND);
  EXPECT_EQ(so::row_sub(backend, false), "settings.renderer.sub");  // not read at start
  // The pending line depends on comparing two numbers: the renderer read at start (0) and the
  // row's value (1). Until a start value is known, as in the check above, there is nothing to
  // compare and the line stays plain.
  so::s_backend_at_start = 0;
  so::s_rows[static_cast<size_t>(backend)].value = 1;
  EXPECT_EQ(so::row_sub(backend, false), "settings.renderer.sub<br/>settings.renderer.pending");
  // In the hub the pending line also gets a restart link. The link belongs to the row only: the
  // help line, asked for with true, leaves it out.
  so::s_win.in_hub = true;
  EXPECT_EQ(so::row_sub(backend, false),
            "settings.renderer.sub<br/>settings.renderer.pending \xC2\xB7 <span class='checknow' "
            "id='restartnow'>update.restart</span>");
  EXPECT_EQ(so::row_sub(backend, true), "settings.renderer.sub<br/>settings.renderer.pending");

  const int fr = so::row_index(so::LIVE_FRAME_RATE);
  so::set_display_rates_reader([] { return so::DisplayRates{144, 144}; });
  rate.value = 6;  // 240 on a 144 Hz display
  EXPECT_EQ(so::row_sub(fr, false), "settings.frame_rate.above");
  EXPECT_EQ(so::row_sub(fr, true), "settings.frame_rate.help");
  // The same display with its first rate below the second. Together with the match choice this
  // gives the held-back line, and with choice 0 the rates no longer matter and the plain line
  // returns.
  so::set_display_rates_reader([] { return so::DisplayRates{60, 144}; });
  rate.value = 1;
  EXPECT_EQ(so::row_sub(fr, false), "settings.frame_rate.held_back");
  rate.value = 0;
  EXPECT_EQ(so::row_sub(fr, false), "settings.frame_rate.sub");

  EXPECT_EQ(so::ff_link_rml(false, 4).rfind("<span class='dlink' id='item-4'>", 0), 0u);
}

// A list is placed from the geometry of the last finished layout, so a new position needs two
// passes: refresh, layout, refresh. The test walks through that sequence and checks the state in
// between.
TEST_F(SettingsDoc, TheMenuBarPlacesItsListsFromTheLastLayout) {
  ui_.ratio = 2;
  // These boxes take effect only when layout_now() runs. Until then the elements count as not
  // measured.
  ui_.geometry["mb-1"] = {100, 0, 60, 20};
  ui_.geometry["mi-exp"] = {110, 200, 300, 24};
  so::s_win.bar = true;
  so::s_win.bar_menu = so::BAR_CHEATS;
  so::s_win.bar_sub = 0;
  so::refresh();  // nothing measured yet: the list at the default edge, no sub-menu
  EXPECT_EQ(doc_->element_by_id("mdrop")->property("left").value_or(""), "10.000000px");
  EXPECT_FALSE(has("msub", "show"));
  doc_->layout_now();
  so::refresh();
  EXPECT_EQ(doc_->element_by_id("mdrop")->property("left").value_or(""), "100.000000px");
  EXPECT_TRUE(has("msub", "show"));
  EXPECT_EQ(doc_->element_by_id("msub")->property("left").value_or(""), "828.000000px");
  // The sub-menu is placed from its measured entry: 186 px is 14 px above that entry's top of 200.
  EXPECT_EQ(doc_->element_by_id("msub")->property("top").value_or(""), "186.000000px");
  // A hidden title (laid out at 0) keeps its last place.
  ui_.geometry.erase("mb-1");
  doc_->layout_now();
  so::refresh();
  EXPECT_EQ(doc_->element_by_id("mdrop")->property("left").value_or(""), "100.000000px");
  // No list while the report panel is open over the game.
  so::s_win.report = true;
  so::refresh();
  EXPECT_FALSE(has("mdrop", "show"));
  EXPECT_FALSE(has("msub", "show"));
  // Another menu closes the sub-menu.
  so::s_win.report = false;
  so::s_win.bar_menu = so::BAR_FILE;
  so::refresh();
  // refresh() also corrects the state and not only the markup: it resets bar_sub itself when the
  // open menu is not the one the sub-menu belonged to.
  EXPECT_EQ(so::s_win.bar_sub, -1);
}

TEST_F(SettingsDoc, TheFileMenuNamesShortcutsAsRml) {
  // This key is chosen because its name contains "<". Put into the markup unescaped it would start
  // a tag, so the chip must read "Keypad &lt;".
  pc_settings_set_string("menu_keys", ("k" + std::to_string(SDL_SCANCODE_KP_LESS)).c_str());
  so::s_win.bar_menu = so::BAR_FILE;
  so::refresh();
  const std::string drop = inner("mdrop");
  EXPECT_NE(drop.find("<div class='mi' id='mi-settings'><span class='mck'></span>menu.settings<span class='mr'><span "
                      "class='kk'>Keypad &lt;</span></span></div>"),
            std::string::npos)
      << drop;
  // No quit shortcut: no chip.
  EXPECT_NE(drop.find("<div class='mi' id='mi-quit'><span class='mck'></span>settings.quit<span class='mr'></span>"),
            std::string::npos)
      << drop;
  EXPECT_TRUE(has("mdrop", "show"));
}

TEST_F(SettingsDoc, DialogsToastAndNote) {
  // Both dialogs use the one element fqdlg, so when both flags are set one has to take precedence.
  // Clearing gb alone brings up the quit dialog without fq being set again.
  so::s_win.gb = true;
  so::s_win.fq = true;
  so::s_win.full = true;
  so::refresh();
  std::string dlg = inner("fqdlg");
  EXPECT_NE(dlg.find("id='gb-cancel'"), std::string::npos) << dlg;  // the go-back dialog wins
  EXPECT_NE(dlg.find("<span class='fqb danger' id='gb-go'>update.go_back_button</span>"), std::string::npos) << dlg;
  EXPECT_NE(dlg.find("update.go_back_ask_later"), std::string::npos);
  so::s_win.gb = false;
  so::refresh();
  EXPECT_NE(inner("fqdlg").find("id='fq-quit'"), std::string::npos);
  EXPECT_TRUE(has("body", "fq"));

  so::s_win.toast_until = 5000;
  // The message is inserted as markup: the bold tags reach ttext unchanged. Whoever sets toast_msg
  // must therefore escape plain text beforehand.
  so::s_win.toast_msg = "Cheat <b>on</b>";
  so::refresh();
  EXPECT_EQ(inner("toast"), "<img id='tlogo' src='menuicon://o-" + std::string(so::theme_is_dark() ? "dark" : "light") +
                                "'/><span id='ttext'>Cheat <b>on</b></span>");
  // With an empty message the toast is not left blank but shows its standard text with a sub line.
  so::s_win.toast_msg.clear();
  so::refresh();
  EXPECT_NE(inner("toast").find("<span id='tsub'>settings.toast.sub</span>"), std::string::npos);

  // note_err and note_big hold texts, not flags. Here both equal the shown note, and the line gets
  // the err and big classes.
  so::s_win.note = "Saved";
  so::s_win.note_err = "Saved";
  so::s_win.note_big = "Saved";
  so::refresh();
  EXPECT_EQ(inner("live"), "Saved");
  EXPECT_TRUE(has("live", "err"));
  EXPECT_TRUE(has("live", "big"));
  EXPECT_FALSE(has("live", "empty"));
  EXPECT_TRUE(has("body", "hasnote"));
}

// This test process claims the Studio's place itself, so about_studio_open() reports it as running
// without a second program. The dialog then offers to close the Studio, and its button changes
// both text and look.
TEST_F(SettingsDoc, GoingBackAsksToCloseTheStudioFirst) {
  const std::filesystem::path runtime = std::filesystem::path(temp_.path()) / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // Points the claim at a folder inside the temp folder before the instance state is reset, so a
  // Studio really running in the user's session can neither disturb the test nor be disturbed. The
  // folder is open to its owner only, as the XDG rules demand of a runtime directory.
  env_.set("XDG_RUNTIME_DIR", runtime.c_str());
  pc_single_instance_reset();
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  ASSERT_EQ(pc_apps_claim(PC_APP_STUDIO, root), 1);
  ASSERT_TRUE(so::about_studio_open());
  so::s_win.in_hub = true;
  so::s_win.gb = true;
  so::s_win.gb_focus = 1;
  so::refresh();
  const std::string dlg = inner("fqdlg");
  EXPECT_NE(dlg.find("<span class='fqs'>update.go_back_close</span>"), std::string::npos) << dlg;
  EXPECT_NE(dlg.find("<span class='fqb f' id='gb-go'><span class='fring'></span>update.close_button</span>"),
            std::string::npos)
      << dlg;
  EXPECT_TRUE(has("body", "gb"));
  // Gives the claim back; otherwise later tests in this process would find a Studio open.
  pc_single_instance_reset();
}

TEST_F(SettingsDoc, TheListDialogIsWrittenOncePerOpening) {
  // One section without entries is the smallest list there is: the dialog then holds just the
  // intro and one heading, whose key is built from the section's name.
  std::ofstream(std::filesystem::path(temp_.path()) / "program" / "ui" / "adds.txt") << "section a\n";
  so::s_win.what = true;
  so::s_win.what_adds = true;
  so::refresh();
  const std::string first = inner("whatdlg");
  EXPECT_NE(
      first.find("<div id='whatlist'><div class='awi'>adds.intro</div><div class='awh k2'>adds.sec.a</div></div>"),
      std::string::npos)
      << first;
  so::s_win.what_adds = false;  // no change until it closes and opens again
  so::refresh();
  EXPECT_EQ(inner("whatdlg"), first);
  // Closing empties the element, and that is what allows the next opening to write again. The
  // what_adds change made earlier takes effect only then, so the other list's title appears.
  so::s_win.what = false;
  so::refresh();
  EXPECT_EQ(inner("whatdlg"), "");
  so::s_win.what = true;
  so::refresh();
  EXPECT_NE(inner("whatdlg").find("accurate.what_off.title"), std::string::npos);
}

}  // namespace
