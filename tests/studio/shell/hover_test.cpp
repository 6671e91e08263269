// The words, cards, cursor answers and toasts of clickable elements, read from window
// states of the test's own, a 3D view that answers what the test sets, and the writer's
// game disc for the cards that need a species.
#include "studio/hover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell_test_support.h"
#include "studio/disc_load.h"
#include "studio/hit.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/species_data.h"
#include "studio/text_util.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// What the 3D view answers about itself. The defaults describe idle play switched on with no model
// loaded.
struct ViewFacts {
  bool idle = true, model = false, model_idle = false, moved = false;
  int animations = 0;
};

// Stands in for the 3D view without drawing. Setters that receive a model or effect pointer free
// it, so a test that hands one over leaks nothing; the queries return either fixed values or the
// current ViewFacts.
class FactView : public ViewHandleImpl {
 public:
  explicit FactView(const ViewFacts& f) : f_(f) {}
  void set_model(VaskModel* m) override { vask_model_free(m); }
  void set_target_model(VaskModel* m) override { vask_model_free(m); }
  void set_arena_model(VaskModel* m) override { vask_model_free(m); }
  bool has_arena_model() const override { return false; }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int, int, int) override {
    vask_wzx_free(user);
    vask_wzx_free(target);
  }
  void set_move_after(VaskWzx* after) override { vask_wzx_free(after); }
  void set_colours(const Colour&, const Colour&) override {}
  void set_paused(bool) override {}
  void set_plain_stage(bool) override {}
  void set_stage_camera(bool) override {}
  void set_arena(bool) override {}
  void set_frame_animation(int) override {}
  int animation_count() const override { return f_.animations; }
  int animation_frames(int) const override { return 0; }
  int slot_animation(int) const override { return -1; }
  int slot_own(int) const override { return -2; }
  bool eye_animation(int) const override { return false; }
  int playing() const override { return -1; }
  bool held() const override { return false; }
  int once_frame() const override { return 0; }
  void seek(int, int) override {}
  void stop_once() override {}
  void set_play_tail(int, int) override {}
  bool idle() const override { return f_.idle; }
  bool has_model() const override { return f_.model; }
  bool has_idle() const override { return f_.model_idle; }
  bool view_moved() const override { return f_.moved; }

 private:
  // A reference and not a copy: tests change view_ after SetUp has installed the view, and the
  // next query must see the new value. The facts therefore have to outlive the view.
  const ViewFacts& f_;
};

class StudioHover : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    // PageTabsAndHistoryCards sets two of these global flags and does not clear them itself, so
    // each test starts by clearing them all.
    for (bool& cut : g_tab_cut) cut = false;
    log_open(dir_.path() + "/logs", false);
    window_added(1);
    g.viewer = ViewHandle(std::make_unique<FactView>(view_));
  }
  void TearDown() override {
    // The toast test passes a ToastSources from its own stack, so the pointer must not stay
    // registered after the test.
    set_toast_sources(nullptr);
    win_state_reset();
  }
  void open_game_disc() {
    // Static, so the image is built once per process however many tests open it; each test still
    // writes its own copy into its own folder.
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string path = dir_.write("game.iso", gamedisc::container(image, "iso"));
    std::string error;
    g.disc = open_shared_disc(path, error);
    ASSERT_TRUE(g.disc) << error;
    g.all = species_list(g.disc.get());
    // The reverse of g.all: from a species' index number to its place in the list.
    for (size_t k = 0; k < g.all.size(); ++k) g.by_index[g.all[k].index] = int(k);
    g.jp_tried = true;
    ASSERT_FALSE(g.all.empty());
  }
  // One page tab showing `page`, with a history of `pages` at position `pos`.
  void one_tab(std::vector<int> pages, int pos) {
    // pos must be a valid place in pages. For example, one_tab({kHome, 0}, 1) shows species 0 with
    // Home behind it, so there is a page to go back to and none to go forward to.
    g.page_tabs = {pages[size_t(pos)]};
    g.tab_hist = {pages};
    g.tab_pos = {pos};
    g.tab_sel = {0};
    g.cur_tab = 0;
  }
  ViewFacts view_;
  vask_test::TempFolder dir_{"studio_hover"};
};

struct Card {
  std::u16string title, body;
};
// Both strings start empty, so an empty title in the result is how the tests recognise an element
// that has no card.
Card card(int id) {
  Card c;
  hover_card_text(id, c.title, c.body);
  return c;
}

TEST_F(StudioHover, WordsOfSingleElementsRangesAndAnyOtherId) {
  g.all = {studio_test::entry(25, u"Pikrel"), studio_test::entry(26, u"Raikrel")};
  // The rows hold places in g.all, not species numbers: id 1000 is row 0, which holds 1, so it
  // reads Raikrel. Place 7 is past the two entries, so id 1002 falls back to its row number.
  g.shown = {1, 0, 7};  // the third row names no species
  view_.animations = 3;
  // An id inside a range is worded by its distance from the start of the range, so 4999 is list
  // row 3999 and 437 is matchup type 17. Ids in no range, such as 108 just past the last rail
  // entry, read "id" and the number.
  const struct {
    int id;
    const char* words;
  } cases[] = {
      {10, "inspector"},
      {28, "Target"},
      {7202, "Back"},
      {7397, "Ctrl K chip (palette)"},
      {7864, "see the move's animation"},
      {8311, "update: Close Velmaris"},
      {101, "rail: move editor"},
      {107, "rail: battle editor"},
      {200, "tab [studio.tab.overview]"},
      {205, "tab [studio.tab.status]"},
      {1000, "list: Raikrel"},
      {1001, "list: Pikrel"},
      {1002, "list row 2"},
      {4999, "list row 3999"},
      {7903, "animation 3"},
      {7999, "animation 99"},
      {305, "stat 5"},
      {309, "stat 9"},
      {311, "ability 1"},
      {339, "training row 19"},
      {346, "era 6"},
      {417, "type 17"},
      {437, "matchup type 17"},
      {5003, "evolution member 3"},
      {6001, "form 1"},
      {6299, "evolution method 99"},
      {7042, "page tab 42"},
      {7100, "close page tab 0"},
      {7311, "settings pane 1"},
      {7329, "theme option 9"},
      {7400, "search result 0"},
      {7502, "learnset group 2"},
      {7530, "later button 10"},
      {7601, "learnset row 1"},
      {8000, "used by move 0"},
      {8299, "used by move 299"},
      {7207, "id 7207"},
      {29, "id 29"},
      {108, "id 108"},
      {-1, "id -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(hit_words(c.id), c.words) << c.id;
}

TEST_F(StudioHover, WordsStayWithinSixtyThreeBytesOfWholeCharacters) {
  std::u16string name(40, u'\u00e9');  // 80 bytes of UTF-8
  g.all = {studio_test::entry(1, name)};
  g.shown = {0};
  const std::string words = hit_words(HIT_ROW);
  // 63 bytes less the 6 of "list: " leave 57. 28 letters fill 56 of them, and the 29th would be
  // cut in half, so it is dropped whole and the total is 62 rather than 63.
  EXPECT_EQ(words.size(), 62u);  // "list: " and 28 whole two-byte letters
  EXPECT_EQ(widen(words), u"list: " + name.substr(0, 28));
}

TEST_F(StudioHover, WhetherAClickChangesSomething) {
  g.all = {studio_test::entry(1, u"A"), studio_test::entry(2, u"B")};
  g.shown = {0, 1};
  g.selected = 0;
  // Species 0 is open with Home before it in the history, which is what the Back, Forward, Home
  // and rail checks below start from.
  one_tab({kHome, 0}, 1);
  g.learn.resize(2);
  g.learn[0].move = 33, g.learn[1].move = 45;
  // Move 33 is in learnset row 0, so that row is the current one; row 1 would change the move, and
  // row 2 is past the two rows.
  g.learn_move = 33;
  g.anim_sel = 2;
  g.form = 1;
  g.tab = 0;

  // Several of these sit right at the edge of a range whose neighbour does react: 305 against 306,
  // 312 against 313, 7398 against 7399 and 7528 against 7529.
  for (int id : {-1, -500, 24, 300, 305, 312, 320, 327, 340, 359, 7398, 7520, 7528}) {
    EXPECT_FALSE(does_something(id)) << id;
  }
  for (int id : {10, 23, 306, 313, 7201, 7399, 7529, 9500}) EXPECT_TRUE(does_something(id)) << id;

  // Idle play on, no model: only Standing pose does something.
  EXPECT_FALSE(does_something(HIT_IDLE));
  EXPECT_TRUE(does_something(HIT_STANDING));
  view_.model = true;  // a model without an idle animation: Idle would start it
  EXPECT_TRUE(does_something(HIT_IDLE));
  EXPECT_FALSE(does_something(HIT_STANDING));
  // The model now has an idle animation and idle play is still on, so choosing Idle would change
  // nothing.
  view_.model_idle = true;
  EXPECT_FALSE(does_something(HIT_IDLE));
  // With idle play off the model already stands still, so the two buttons swap: Idle would start
  // something and Standing pose would not.
  view_.idle = false;
  EXPECT_TRUE(does_something(HIT_IDLE));
  EXPECT_FALSE(does_something(HIT_STANDING));

  EXPECT_FALSE(does_something(HIT_NORMAL));
  EXPECT_TRUE(does_something(HIT_SHINY));
  g.shiny = true;
  EXPECT_TRUE(does_something(HIT_NORMAL));
  EXPECT_FALSE(does_something(HIT_SHINY));

  EXPECT_FALSE(does_something(HIT_TAB + 0));
  EXPECT_TRUE(does_something(HIT_TAB + 5));
  EXPECT_FALSE(does_something(HIT_ROW + 0));  // the selected species
  EXPECT_TRUE(does_something(HIT_ROW + 1));
  EXPECT_FALSE(does_something(HIT_ROW + 2));  // past the shown list
  EXPECT_FALSE(does_something(HIT_FORM + 1));
  EXPECT_TRUE(does_something(HIT_FORM + 0));
  EXPECT_FALSE(does_something(HIT_PTAB + 0));
  EXPECT_FALSE(does_something(HIT_PTAB + 1));  // no such tab
  EXPECT_FALSE(does_something(HIT_PTAB_MORE));  // nor a 101st
  EXPECT_FALSE(does_something(HIT_LROW + 0));
  EXPECT_TRUE(does_something(HIT_LROW + 1));
  EXPECT_FALSE(does_something(HIT_LROW + 2));
  // Animation 2 was made the selected one above, so only another row changes anything.
  EXPECT_FALSE(does_something(HIT_AROW + 2));
  EXPECT_TRUE(does_something(HIT_AROW + 3));
  // Ids from 7500 are the learnset groups; the first is already chosen in a freshly reset window.
  EXPECT_FALSE(does_something(7500));
  EXPECT_TRUE(does_something(7503));

  // Home and the rail from a species page, then from Home.
  EXPECT_TRUE(does_something(HIT_HOME));
  EXPECT_FALSE(does_something(HIT_RAIL + 0));
  EXPECT_TRUE(does_something(HIT_RAIL + 3));
  EXPECT_TRUE(does_something(HIT_BACK));
  EXPECT_FALSE(does_something(HIT_FORWARD));
  // From Home the answers reverse: Home itself does nothing, while rail entry 0 leads away from
  // it.
  one_tab({kHome}, 0);
  EXPECT_FALSE(does_something(HIT_HOME));
  EXPECT_TRUE(does_something(HIT_RAIL + 0));
  EXPECT_FALSE(does_something(HIT_BACK));  // the start of the history
  // An open editor covers the page, so Home works again although the current tab is still Home.
  // The rail entry that does nothing is now the one of the open editor, number 2.
  g.editor = 2;
  EXPECT_TRUE(does_something(HIT_HOME));
  EXPECT_FALSE(does_something(HIT_RAIL + 2));
  EXPECT_TRUE(does_something(HIT_RAIL + 0));
  g.cur_tab = -1;
  g.editor = 0;
  EXPECT_TRUE(does_something(HIT_ROW + 0));  // no current tab: the row opens one
  EXPECT_TRUE(does_something(HIT_RAIL + 0));

  // The stage buttons: the Animations tab keeps its own stage.
  g.plain = true;
  EXPECT_FALSE(does_something(HIT_VIEW_PLAIN));
  EXPECT_TRUE(does_something(HIT_VIEW_STUDIO));
  // The arena takes precedence over the plain stage: plain is still true here, yet Plain counts as
  // a change because the arena is what is shown.
  g.arena = true;
  EXPECT_FALSE(does_something(HIT_VIEW_ARENA));
  EXPECT_TRUE(does_something(HIT_VIEW_PLAIN));
  // Tab 4 reads an_stage and ignores plain and arena, which are both still true. Stage 0 there is
  // the studio one, so Arena becomes a change again.
  g.tab = 4;
  g.an_stage = 0;
  EXPECT_FALSE(does_something(HIT_VIEW_STUDIO));
  EXPECT_TRUE(does_something(HIT_VIEW_ARENA));

  // The numbers run crosswise: turn as the reset left it means TURN2 is current, and turn 1 means
  // TURN1 is.
  EXPECT_FALSE(does_something(HIT_TURN2));
  EXPECT_TRUE(does_something(HIT_TURN1));
  g.turn = 1;
  EXPECT_FALSE(does_something(HIT_TURN1));
  // Each value of parts makes one button the current one. A value outside 0 to 2, here 7, counts
  // as HIT_PARTS_MOVE. The loop below needs the three button ids to be consecutive.
  const struct {
    int parts, current;
  } parts[] = {{0, HIT_PARTS_MOVE}, {1, HIT_PARTS_FOLLOW}, {2, HIT_PARTS_BOTH}, {7, HIT_PARTS_MOVE}};
  for (const auto& p : parts) {
    g.parts = p.parts;
    for (int id = HIT_PARTS_MOVE; id <= HIT_PARTS_BOTH; ++id) {
      EXPECT_EQ(does_something(id), id != p.current) << p.parts << " " << id;
    }
  }
}

TEST_F(StudioHover, NoCardsWithoutADiscOrASpecies) {
  // The card needs both a disc and a species, so the test goes through neither, then a disc alone,
  // then both.
  g.selected = -1;
  EXPECT_TRUE(card(HIT_COPY).title.empty());
  open_game_disc();
  EXPECT_TRUE(card(HIT_COPY).title.empty());  // no species chosen
  g.selected = 0;
  // With no language file loaded a text comes back as its key in brackets, which lets the tests
  // check which key a card uses without depending on wording.
  EXPECT_EQ(card(HIT_COPY).title, u"[studio.page.copy]");
  EXPECT_TRUE(card(-1).title.empty());
}

TEST_F(StudioHover, PageTabsAndHistoryCards) {
  open_game_disc();
  one_tab({kHome, 0}, 0);
  // Adds a second tab, showing species 0, while only the current first tab has a history.
  g.page_tabs = {kHome, 0};
  EXPECT_TRUE(card(HIT_PTAB + 1).title.empty());  // drawn in full
  // A page tab gets a card only when its name was cut off in drawing; the card then gives the full
  // name and no body.
  g_tab_cut[1] = true;
  const Card cut = card(HIT_PTAB + 1);
  EXPECT_EQ(cut.title, g.all[0].name);
  EXPECT_TRUE(cut.body.empty());
  // The flag alone is not enough: index 5 is past the two open tabs, so no name may be looked up
  // for it.
  g_tab_cut[5] = true;
  EXPECT_TRUE(card(HIT_PTAB + 5).title.empty());  // no such tab
  // At the start of the history: neither a Back card nor the hand.
  EXPECT_TRUE(card(HIT_BACK).title.empty());
  EXPECT_FALSE(does_something(HIT_BACK));
  const Card fwd = card(HIT_FORWARD);
  EXPECT_EQ(fwd.title, u"[studio.nav.forward]");
  EXPECT_EQ(fwd.body, u"[studio.nav.forward_help]");
}

TEST_F(StudioHover, SpeciesCardsFillTheirValues) {
  open_game_disc();
  vask_test::TempFolder lang("studio_hover_lang");
  // Only these keys get words. The others still come back in brackets, so the checks below cover
  // both filled placeholders and plain key lookups.
  const std::string texts =
      "studio.statname.attack = Attack\nstudio.help.stat_title = {stat}: {value}\n"
      "studio.era.gen = Generation {n}\nstudio.type.physical = {type} is physical\n"
      "studio.type.special = {type} is special\nstudio.type.neither = {type} is neither\n"
      "studio.help.type_open = Click to open\n";
  lang.write("en.txt", std::vector<uint8_t>(texts.begin(), texts.end()));
  lang_load(lang.path(), "en");
  g.selected = 0;
  const Entry& e = g.all[0];

  const Card stat = card(HIT_STAT + 1);
  EXPECT_EQ(stat.title, u"Attack: " + widen(std::to_string(e.s.base_stats[1])));
  EXPECT_EQ(stat.body, u"[studio.help.stat.1]");
  // Cards, but the arrow: nothing to click.
  for (int id : {HIT_STAT + 1, int(HIT_ABILITY_HIDDEN), HIT_TRAIN + 7, 346, 350}) {
    EXPECT_FALSE(card(id).title.empty()) << id;
    EXPECT_FALSE(does_something(id)) << id;
  }
  EXPECT_EQ(card(HIT_TRAIN + 7).title, u"[studio.train.eggs]");
  EXPECT_EQ(card(HIT_TRAIN + 7).body, u"[studio.help.train.7]");
  // The generation is the id less 337, so 340 gives 3 and 346 gives 9. From 347 on the eras have
  // names of their own.
  EXPECT_EQ(card(340).title, u"Generation 3");
  EXPECT_EQ(card(346).title, u"Generation 9");
  EXPECT_EQ(card(347).title, u"[studio.era.wayfarer]");
  EXPECT_EQ(card(348).title, u"[studio.era.annals_prime]");
  EXPECT_EQ(card(350).title, u"[studio.era.annals_city]");
  EXPECT_EQ(card(350).body, u"[studio.help.era]");
  // Ids without a card, many of them just outside a range that has cards: 399 comes before the
  // types, 418 follows the last type and 438 follows the last matchup type.
  for (int id : {306, 309, 313, 319, 328, 339, 360, 399, 418, 419, 438, int(HIT_LROW), 7529, 7207}) {
    EXPECT_TRUE(card(id).title.empty()) << id;
  }

  for (int t : {0, 9}) {
    const std::u16string name = type_name(t);
    // The expected sentence follows the category the disc itself gives: 1 is physical, 2 is
    // special and any other value is neither. A type and its matchup entry must show the same
    // card.
    const int cat = vask_type_category(g.disc.get(), t);
    const std::u16string kind = cat == 1 ? u" is physical" : cat == 2 ? u" is special" : u" is neither";
    for (int id : {HIT_TYPE + t, HIT_MATCH + t}) {
      const Card c = card(id);
      EXPECT_EQ(c.title, name);
      EXPECT_EQ(c.body, name + kind + u"\nClick to open") << id;
    }
  }

  EXPECT_EQ(card(HIT_LATER + 2).title, u"[studio.moves.rate_title]");
  EXPECT_EQ(card(HIT_LATER + 8).body, u"[studio.moves.help_later.8]");
  EXPECT_EQ(card(HIT_STEP_FWD).body, u"[studio.moves.help_step]");

  // The same button explains itself differently by tab: tab 1 has its own text for particles, tab
  // 0 the general one.
  g.tab = 1;
  EXPECT_EQ(card(HIT_PARTICLES).body, u"[studio.help.particles_moves]");
  g.tab = 0;
  EXPECT_EQ(card(HIT_PARTICLES).body, u"[studio.help.particles]");
  g.prefs.game_light = false;
  EXPECT_EQ(card(HIT_LIGHTING).body, u"[studio.help.lighting_off]");
  g.prefs.battle_cam = true;
  EXPECT_EQ(card(HIT_BATTLECAM).body, u"[studio.help.battle_camera_on]");
  EXPECT_TRUE(card(HIT_RESET).title.empty());  // the view is where it started
  view_.moved = true;
  EXPECT_EQ(card(HIT_RESET).title, u"[studio.view.reset]");
  // The loaded texts outlive the test, and other tests expect bracketed keys. No en.txt was
  // written to dir_, so loading from there leaves none.
  lang_load(dir_.path(), "en");  // back to no texts
}

TEST_F(StudioHover, AbilityAndEvolutionMethodCards) {
  open_game_disc();
  // A species with an ability that has texts, and one with a family of more than one.
  int with_ability = -1, with_family = -1;
  // Searches the list instead of naming species, so the test does not depend on their order. The
  // checks for a negative value keep the first match of each kind.
  for (size_t k = 0; k < g.all.size(); ++k) {
    uint32_t name = 0, desc = 0;
    if (with_ability < 0 && vask_ability_messages(g.disc.get(), g.all[k].s.abilities[0], &name, &desc) && name) {
      with_ability = int(k);
    }
    if (with_family < 0 && evolution_family(g.all[k].index).size() > 1) with_family = int(k);
  }
  ASSERT_GE(with_ability, 0);
  g.selected = with_ability;
  uint32_t name = 0, desc = 0;
  // Asked again because the name and desc filled in the loop belonged to a single pass and are
  // gone.
  vask_ability_messages(g.disc.get(), g.all[size_t(with_ability)].s.abilities[0], &name, &desc);
  const Card ab = card(HIT_ABILITY);
  EXPECT_EQ(ab.title, title_case(widen(vask_text(g.disc.get(), name))));
  EXPECT_EQ(ab.body, widen(vask_text(g.disc.get(), desc)) + u"\n[studio.help.ability_open]");
  EXPECT_TRUE(does_something(HIT_ABILITY));

  ASSERT_GE(with_family, 0);
  g.selected = with_family;
  const std::vector<EvoStep> family = evolution_family(g.all[size_t(with_family)].index);
  // The number added to HIT_EVO_METHOD is the member's place in the family. Member 1 is the first
  // one after the head, and a family of more than one is certain to have it.
  const Card m = card(HIT_EVO_METHOD + 1);
  EXPECT_EQ(m.title, evo_method(family[1].kind, family[1].param));
  EXPECT_EQ(m.body,
            family[1].kind == 6 || family[1].kind == 7 ? u"[studio.help.item_link]" : u"[studio.help.friend_link]");
  EXPECT_TRUE(card(HIT_EVO_METHOD + int(family.size())).title.empty());  // past the family
}

// At namespace scope so that the lambdas given to ToastSources can use them without capturing
// anything.
uint64_t s_now = 0;
int s_invalidated = 0;

TEST_F(StudioHover, ToastShowsForItsTimeAndASecondOneStartsItAgain) {
  TimerTable timers;
  s_now = 5000, s_invalidated = 0;
  ToastSources src;
  src.now_ms = [] { return s_now; };
  src.timers = &timers;
  src.invalidate = [](uint32_t) { ++s_invalidated; };
  set_toast_sources(&src);

  show_toast(u"Copied");
  EXPECT_EQ(g.toast, u"Copied");
  EXPECT_EQ(s_invalidated, 1);
  EXPECT_EQ(timers.wait_ms(5000), int(kToastMs));
  s_now = 6000;
  show_toast(u"Saved");  // replaces the first and starts the time again
  EXPECT_EQ(g.toast, u"Saved");
  // Still one timer: the second toast restarts the one already set. A second entry would let the
  // first toast's deadline clear the newer text early.
  EXPECT_EQ(timers.size(), 1u);
  EXPECT_TRUE(timers.due(6799).empty());
  const std::vector<TimerTable::Fired> fired = timers.due(7800);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].id, TIMER_TOAST);
  EXPECT_EQ(fired[0].window, g.window);
  // Called by hand because no event loop runs here. It clears the text, leaves no timer and asks
  // for the third repaint, after one for each show_toast.
  toast_timer();
  EXPECT_TRUE(g.toast.empty());
  EXPECT_EQ(timers.size(), 0u);
  EXPECT_EQ(s_invalidated, 3);
}

}  // namespace
