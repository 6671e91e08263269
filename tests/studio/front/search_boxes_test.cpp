// The window's search boxes driven by scripted SDL key and text events as the program's event
// loop hands them on: the global field with its drop-down, the palette of Ctrl+K, the list's
// filter of Ctrl+F, and the result that Enter or a click on its row opens.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/keys.h"
#include "studio/log.h"
#include "studio/search.h"
#include "studio/search_boxes.h"
#include "studio/tabs.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "studio/wnd_proc.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioSearchBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    // A chosen target saves the preferences: into this test's own folder.
    g.settings_dir = dir_.path() + "/settings";
    std::filesystem::create_directories(g.settings_dir);
    window_added(6);
    trail_set_sink(log_trail_line);
    int number = 1;
    for (const char16_t* name : {u"Kiv", u"Brask", u"Molt", u"Braskor"}) {
      Entry e;
      e.index = number;
      e.name = name;
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
      ++number;
    }
    g.disc_serial = 1;
    g.prefs.lang_code = "en";
    g.page_tabs = {kHome};
    g.tab_hist = {{kHome}};
    g.tab_pos = {0};
    g.tab_sel = {0};
    g.cur_tab = 0;
  }
  void TearDown() override {
    g.disc.reset();
    trail_set_sink(nullptr);
    win_state_reset();
  }
  // Ctrl+K wants an open disc; the boxes themselves never read it.
  void pretend_disc() {
    static int token;
    g.disc = std::shared_ptr<VaskDisc>(reinterpret_cast<VaskDisc*>(&token), [](VaskDisc*) {});
  }
  static SDL_Event key_down(SDL_Keycode k, SDL_Keymod mods = SDL_KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = k;
    e.key.mod = mods;
    e.key.down = true;
    return e;
  }
  static bool type(const char* text) {
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = text;
    return key_event(e);
  }
  vask_test::TempFolder dir_{"studio_search_boxes"};
};

TEST_F(StudioSearchBoxes, TheGlobalFieldSearchesAsItIsTypedAndItsDropDownFollows) {
  EXPECT_FALSE(type("brask"));  // no box has the focus: the text goes nowhere
  click(HIT_GSEARCH);
  ASSERT_TRUE(search_box(Box::Global).focused());
  EXPECT_FALSE(g.drop_open);
  EXPECT_TRUE(type("brask"));
  EXPECT_EQ(search_box(Box::Global).text(), u"brask");
  EXPECT_TRUE(g.drop_open);
  ASSERT_GE(g.sres.size(), 1u);
  EXPECT_EQ(g.sres[0].kind, 0);
  EXPECT_EQ(g.sres[0].idx, 1);
  // Up and Down stay within the results and never reach the list's keys.
  const int selected = g.selected;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(key_event(key_down(SDLK_DOWN)));
  EXPECT_EQ(g.ssel, int(g.sres.size()) - 1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(key_event(key_down(SDLK_UP)));
  EXPECT_EQ(g.ssel, 0);
  EXPECT_EQ(g.selected, selected);
  // Emptied, the drop-down closes; Escape clears the field and takes the focus away.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(key_event(key_down(SDLK_BACKSPACE)));
  EXPECT_FALSE(g.drop_open);
  EXPECT_TRUE(type("molt"));
  EXPECT_TRUE(g.drop_open);
  EXPECT_TRUE(key_event(key_down(SDLK_ESCAPE)));
  EXPECT_TRUE(search_box(Box::Global).text().empty());
  EXPECT_FALSE(g.drop_open);
  EXPECT_FALSE(search_box(Box::Global).focused());
  // Coming back with text shows its results again.
  search_box(Box::Global).set_text(u"kiv");
  click(HIT_GSEARCH);
  EXPECT_TRUE(g.drop_open);
  ASSERT_FALSE(g.sres.empty());
  EXPECT_EQ(g.sres[0].idx, 0);
}

TEST_F(StudioSearchBoxes, EnterOpensTheChosenResultInTheCurrentOrANewTab) {
  struct Case {
    const char* name;
    SDL_Keymod mods;
    int cur_tab;
    std::vector<int> tabs_after;
  };
  const Case cases[] = {
      {"Enter", SDL_KMOD_NONE, 0, {1}},
      {"Ctrl+Enter", SDL_KMOD_LCTRL, 0, {kHome, 1}},
      {"Enter without a current tab", SDL_KMOD_NONE, -1, {kHome, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.page_tabs = {kHome};
    g.tab_hist = {{kHome}};
    g.tab_pos = {0};
    g.tab_sel = {0};
    g.cur_tab = c.cur_tab;
    g.editor = 3;
    click(HIT_GSEARCH);
    ASSERT_TRUE(type("brask"));
    ASSERT_FALSE(g.sres.empty());
    EXPECT_TRUE(key_event(key_down(SDLK_RETURN, c.mods)));
    EXPECT_EQ(g.page_tabs, c.tabs_after);
    EXPECT_EQ(g.selected, 1);
    EXPECT_EQ(g.editor, 0);
    EXPECT_TRUE(search_box(Box::Global).text().empty());
    EXPECT_FALSE(g.drop_open);
    EXPECT_FALSE(search_box(Box::Global).focused());
  }
  // With nothing found Enter does nothing.
  click(HIT_GSEARCH);
  ASSERT_TRUE(type("zzzzqqq"));
  const std::vector<int> tabs = g.page_tabs;
  EXPECT_TRUE(key_event(key_down(SDLK_RETURN)));
  EXPECT_EQ(g.page_tabs, tabs);
  EXPECT_TRUE(search_box(Box::Global).focused());
}

TEST_F(StudioSearchBoxes, CtrlKOpensThePaletteAfreshAndEscapeLeavesItsText) {
  EXPECT_FALSE(key_event(key_down(SDLK_K, SDL_KMOD_LCTRL)));  // before a disc: not used
  EXPECT_FALSE(g.palette_open);
  pretend_disc();
  EXPECT_TRUE(key_event(key_down(SDLK_K, SDL_KMOD_LCTRL)));
  EXPECT_TRUE(g.palette_open);
  EXPECT_TRUE(search_box(Box::Palette).focused());
  EXPECT_TRUE(g.sres.empty());
  EXPECT_TRUE(type("bra"));
  EXPECT_EQ(search_box(Box::Palette).text(), u"bra");
  EXPECT_FALSE(g.drop_open);  // the palette's results are its own
  EXPECT_TRUE(key_event(key_down(SDLK_ESCAPE)));
  EXPECT_FALSE(g.palette_open);
  EXPECT_FALSE(search_box(Box::Palette).focused());
  EXPECT_EQ(search_box(Box::Palette).text(), u"bra");
  // Ctrl+K in the palette's field starts it again, text and results gone.
  EXPECT_TRUE(key_event(key_down(SDLK_K, SDL_KMOD_LCTRL)));
  EXPECT_TRUE(type("molt"));
  EXPECT_FALSE(g.sres.empty());
  EXPECT_TRUE(key_event(key_down(SDLK_K, SDL_KMOD_LCTRL)));
  EXPECT_TRUE(search_box(Box::Palette).text().empty());
  EXPECT_TRUE(g.sres.empty());
  // A paste longer than a query keeps only what the window reads of the field: 127 units.
  EXPECT_TRUE(type(std::string(227, 'b').c_str()));
  EXPECT_EQ(search_box(Box::Palette).text().size(), 127u);
  // A click outside the palette closes it; the page's keys work again.
  g.mouse_x = 2, g.mouse_y = 2;
  click(HIT_PAL_BG);
  EXPECT_FALSE(g.palette_open);
  // In target mode a species result sets the target and opens no page.
  g.disc.reset();
  g.palette_open = true;
  g.palette_target = true;
  search_box(Box::Palette).set_text(u"");
  focus_box(Box::Palette, false);
  ASSERT_TRUE(type("molt"));
  ASSERT_FALSE(g.sres.empty());
  const std::vector<int> tabs = g.page_tabs;
  click(HIT_SRES + 0);
  EXPECT_FALSE(g.palette_open);
  EXPECT_FALSE(g.palette_target);
  EXPECT_EQ(g.page_tabs, tabs);
}

TEST_F(StudioSearchBoxes, CtrlFFiltersTheListAndTheFilterBoxHandsOnItsKeys) {
  g.shown = {0, 1, 2, 3};
  search_box(Box::List).set_text(u"old");
  EXPECT_TRUE(key_event(key_down(SDLK_F, SDL_KMOD_LCTRL)));
  ASSERT_TRUE(search_box(Box::List).focused());
  // The whole text was selected, so typing replaces it.
  EXPECT_TRUE(type("bra"));
  EXPECT_EQ(search_box(Box::List).text(), u"bra");
  EXPECT_EQ(g.shown, (std::vector<int>{1, 3}));
  EXPECT_FALSE(g.drop_open);
  // Down goes to the list's own keys (the first shown row is selected).
  EXPECT_TRUE(key_event(key_down(SDLK_DOWN)));
  EXPECT_TRUE(search_box(Box::List).focused());
  // Escape empties the box and the list follows; Enter gives the window the keyboard.
  EXPECT_TRUE(key_event(key_down(SDLK_ESCAPE)));
  EXPECT_TRUE(search_box(Box::List).text().empty());
  EXPECT_EQ(g.shown.size(), 4u);
  EXPECT_TRUE(key_event(key_down(SDLK_RETURN)));
  EXPECT_FALSE(search_box(Box::List).focused());
  // A filter longer than the box holds is cut to it.
  focus_box(Box::List, false);
  EXPECT_TRUE(type(std::string(kFilterMax + 40, 'k').c_str()));
  EXPECT_EQ(search_box(Box::List).text().size(), kFilterMax);
  EXPECT_TRUE(g.shown.empty());
  // The clear button empties it and keeps the focus there.
  click(HIT_SEARCH_CLEAR);
  EXPECT_TRUE(search_box(Box::List).text().empty());
  EXPECT_EQ(g.shown.size(), 4u);
  EXPECT_TRUE(search_box(Box::List).focused());
}

// A key the filter box hands to the shortcuts and they leave unused is the box's own again:
// Ctrl+C copies the box's selected text.
TEST_F(StudioSearchBoxes, AKeyTheShortcutsLeaveIsTheFilterBoxsOwn) {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no offscreen video";
  SDL_SetClipboardText("before");
  search_box(Box::List).set_text(u"brask");
  focus_box(Box::List, true);  // the whole text selected
  EXPECT_TRUE(key_event(key_down(SDLK_C, SDL_KMOD_LCTRL)));
  char* copied = SDL_GetClipboardText();
  const std::string text = copied ? copied : "";
  SDL_free(copied);
  EXPECT_EQ(text, "brask");
  EXPECT_EQ(search_box(Box::List).text(), u"brask");
  blur_boxes();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(StudioSearchBoxes, APressInAShownBoxFocusesItAndAPressElsewhereGivesTheFocusBack) {
  pretend_disc();
  g.page_tabs = {0};
  g.tab_hist = {{0}};
  g.selected = 0;
  search_box(Box::List).set_box(Rect{20, 83, 200, 32});
  search_box(Box::Global).set_box(Rect{100, 6, 150, 24});
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.down = true;
  const float points = 1 / dips_per_point();
  struct Case {
    float x, y;
    bool taken, list, global;
  };
  const Case cases[] = {
      {30, 90, true, true, false},  // the list's filter
      {120, 10, true, false, true},  // the global field
      {600, 400, false, false, false},  // the page: the window takes the press
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    press.button.x = c.x * points, press.button.y = c.y * points;
    EXPECT_EQ(key_event(press), c.taken);
    EXPECT_EQ(search_box(Box::List).focused(), c.list);
    EXPECT_EQ(search_box(Box::Global).focused(), c.global);
  }
  // A drag from a press in the box selects there, and the window still gets the motion.
  press.button.x = 22 * points, press.button.y = 90 * points;
  search_box(Box::List).set_text(u"brask");
  EXPECT_TRUE(key_event(press));
  SDL_Event motion{};
  motion.type = SDL_EVENT_MOUSE_MOTION;
  motion.motion.x = 200 * points, motion.motion.y = 90 * points;
  EXPECT_FALSE(key_event(motion));
  SDL_Event up = press;
  up.type = SDL_EVENT_MOUSE_BUTTON_UP;
  up.button.down = false;
  up.button.x = 200 * points;
  EXPECT_FALSE(key_event(up));
  EXPECT_LT(search_box(Box::List).selection_start(), search_box(Box::List).selection_end());
  // While the palette is open the boxes under it take no press.
  blur_boxes();
  g.palette_open = true;
  press.button.x = 30 * points, press.button.y = 90 * points;
  EXPECT_FALSE(key_event(press));
  EXPECT_FALSE(search_box(Box::List).focused());
}

// What the start options write into the boxes: the list's query filters without taking the
// focus; the screenshot's query searches, its drop-down only under a focused field.
TEST_F(StudioSearchBoxes, TextPutIntoABoxActsAsTypedText) {
  g.shown = {0, 1, 2, 3};
  put_box_text(Box::List, u"bra");
  EXPECT_EQ(g.shown, (std::vector<int>{1, 3}));
  EXPECT_FALSE(search_box(Box::List).focused());
  put_box_text(Box::List, std::u16string(kFilterMax + 1, u'x'));
  EXPECT_EQ(search_box(Box::List).text().size(), kFilterMax);
  put_box_text(Box::Global, u"molt");
  EXPECT_FALSE(g.sres.empty());
  EXPECT_FALSE(g.drop_open);
  focus_box(Box::Global, false);
  put_box_text(Box::Global, u"kiv");
  EXPECT_TRUE(g.drop_open);
  ASSERT_FALSE(g.sres.empty());
  EXPECT_EQ(g.sres[0].idx, 0);
}

}  // namespace
