// The hub page's layout without a device: which elements the body's classes show (a hidden
// one takes no clicks), boxes that stay inside small and large windows, and the texts'
// widths the hub fits names with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "paint_hub.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_presenter.h"
#include "ui_style.h"

namespace {

using vask::ui::RmlDocument;
using vask::ui::UiBox;
using vask::ui::UiRect;

// The macro has to expand to a string literal, because it is joined to the path by literal
// concatenation. The tests run on the product's own page, so an id or class renamed there has to
// be renamed here too.
constexpr const char* kHubPage = VASK_SOURCE_DIR "/ui/hub.rml";

// The canvas is declared before the presenter, so the presenter is destroyed first. The document
// comes from the presenter and the fixture never deletes it.
struct HubLayout : ::testing::Test {
  vask::ui::UiCanvas canvas;
  vask::ui::UiPresenter presenter{1280, 720};
  RmlDocument* doc = nullptr;

  void SetUp() override {
    // The painter is registered under the same path string that the load below uses, and before
    // that load.
    presenter.set_painter(kHubPage, vask::ui::hub_painter(presenter, canvas));
    doc = static_cast<RmlDocument*>(presenter.load_document(kHubPage));
    // A fatal failure in SetUp keeps the test body from running, so the tests use doc without
    // checking it again.
    ASSERT_NE(doc, nullptr);
    doc->show();
  }
  // Clears each listed class before setting the wanted ones, so a case describes the whole state
  // and owes nothing to the one before: after nodisc with offer, asking for nodisc with copying
  // drops offer. A class missing from the list would stay on, so a new one must be added here. The
  // layout at the end makes later reads of boxes and visibility match the classes.
  void classes(const std::vector<const char*>& on) {
    for (const char* c : {"nodisc", "offer", "copying", "updating", "upd", "crashed", "reporting", "reportsaved"}) {
      doc->body()->set_class(c, false);
    }
    for (const char* c : on) doc->body()->set_class(c, true);
    doc->layout_now();
  }
  // A missing id gives false, just as a hidden element does.
  bool shown(const char* id) { return doc->element_by_id(id) != nullptr && doc->element_by_id(id)->visible(); }
};

TEST_F(HubLayout, TheBodysClassesShowTheirElementsAndHideTheRest) {
  struct Case {
    std::vector<const char*> classes;
    std::vector<const char*> shown, hidden;
  };
  const Case cases[] = {
      {{},
       {"play", "playring", "cur", "disc", "discdrag", "b-label", "status", "gear", "b-studio", "b-report"},
       {"drop", "updpanel", "crashbar", "reportpanel", "updnote"}},
      {{"nodisc"}, {"drop", "dropbuttons", "b-browse", "b-folder", "disc"}, {"play", "cur", "dropchoice", "b-label"}},
      {{"nodisc", "offer"}, {"dropchoice", "b-copy", "b-move", "b-cancel"}, {"dropbuttons", "play"}},
      {{"nodisc", "copying"}, {"drop", "droptitle"}, {"dropchoice", "dropbuttons"}},
      {{"upd", "updating"}, {"updnote", "updpanel", "ugo", "ulater", "uh"}, {"drop"}},
      {{"crashed"}, {"crashbar", "cb-report", "cb-dismiss", "cbtext"}, {"reportpanel"}},
      {{"reporting"}, {"reportpanel", "rnote", "rsave", "rcancel"}, {"rsaved", "ropen"}},
      {{"reporting", "reportsaved"}, {"rsaved", "ropen", "rdone", "rfilename"}, {"rnote", "rsave"}},
  };
  for (const Case& c : cases) {
    classes(c.classes);
    std::string name;
    for (const char* k : c.classes) name += std::string(k) + " ";
    for (const char* id : c.shown) EXPECT_TRUE(shown(id)) << id << " with " << name;
    for (const char* id : c.hidden) EXPECT_FALSE(shown(id)) << id << " with " << name;
  }
  // A hidden element takes no clicks: the press lands on what lies under it.
  classes({"nodisc"});
  // The box is taken with nodisc on, and the probe point lies 40 pixels in from its corner.
  const UiRect play_was = doc->element_by_id("playring")->box(UiBox::Border);
  vask::ui::RmlElement* under = presenter.hit(play_was.left + 40, play_was.top + 40);
  ASSERT_NE(under, nullptr);
  // The hit may be a nested element, so its whole chain of parents is walked; comparing only the
  // hit itself would miss a child of the play button.
  for (vask::ui::UiElement* e = under; e != nullptr; e = e->parent()) EXPECT_NE(e->id(), "play");
}

TEST_F(HubLayout, EveryShownBoxStaysInsideTheWindowAndTheDiscIsRound) {
  // The window's size and its display's scale; the hub scales the page as its fit does.
  for (const auto& [w, h, system] :
       std::vector<std::tuple<int, int, float>>{{640, 480, 1}, {1280, 720, 1}, {3840, 2160, 2}, {1600, 960, 1}}) {
    presenter.set_dimensions(w, h);
    // The smallest of three limits wins. 640x480 gives min(1, 0.4, 0.5) = 0.4, 1280x720 gives
    // min(1, 0.8, 0.75) = 0.75, and 3840x2160 at scale 2 gives min(1.6, 2.4, 2.25) = 1.6.
    presenter.set_dp_ratio(std::min({std::max(1.0f, 0.8f * system), float(w) / 1600, float(h) / 960}));
    classes({});
    // The status line as the hub writes it.
    doc->element_by_id("status")->set_inner_rml("<span class=\"dot\"></span> Ready");
    // The status text was written after classes() had laid the page out, so its box needs another
    // pass.
    doc->layout_now();
    for (const char* id :
         {"play", "playring", "cur", "curring", "disc", "status", "gear", "b-studio", "b-report", "b-label"}) {
      const UiRect b = doc->element_by_id(id)->box(UiBox::Border);
      EXPECT_GE(b.left, 0) << id << " at " << w << "x" << h;
      EXPECT_GE(b.top, 0) << id << " at " << w << "x" << h;
      // The right and bottom edges get half a pixel of slack and the left and top none: in a 640
      // wide window a right edge at 640.5 passes, a left edge at -0.1 fails.
      EXPECT_LE(b.left + b.width, float(w) + 0.5f) << id << " at " << w << "x" << h;
      EXPECT_LE(b.top + b.height, float(h) + 0.5f) << id << " at " << w << "x" << h;
      // A box collapsed to no width would pass the edge checks above.
      EXPECT_GT(b.width, 0) << id << " at " << w << "x" << h;
    }
    const UiRect disc = doc->element_by_id("disc")->box(UiBox::Border);
    EXPECT_FLOAT_EQ(disc.width, disc.height);
  }
}

TEST_F(HubLayout, TextsAreMeasuredAtTheirElementsSizes) {
  // Measured at the presenter's starting ratio, which the last check takes as 1. The same string
  // is used throughout, so only the element and the ratio change the width.
  const float line = doc->element_by_id("cursub")->text_width("Mmmmmmmmmmm");
  EXPECT_GT(line, 0.0f);
  EXPECT_GT(doc->element_by_id("status")->text_width("Mmmmmmmmmmm"), line * 1.5f) << "the status line is larger";
  presenter.set_dp_ratio(2);
  doc->layout_now();
  EXPECT_NEAR(doc->element_by_id("cursub")->text_width("Mmmmmmmmmmm"), 2 * line, 1) << "in pixels at the ratio";
}

// A built-in label has no place, name or file to change: the editor's buttons and zoom
// knob show that they rest, in either theme, and come back with the player's own picture;
// a draft, not named yet, has no name to change.
TEST_F(HubLayout, TheLabelEditorsControlsRestWhileABuiltInLabelIsWorn) {
  vask::ui::DocumentStyle style(*doc);
  vask::ui::RmlElement* body = doc->body_element();
  const auto rml = [&](const char* id) -> const vask::ui::RmlElement& {
    return *static_cast<const vask::ui::RmlElement*>(doc->element_by_id(id));
  };
  // Sets all four classes on every call, so the calls can come in any order. The tuple holds
  // copies of the colours, which lets results of several calls be compared although each call
  // computes the same style object again.
  const auto look = [&](bool light, bool own, bool draft = false) {
    body->set_class("labels", true);
    body->set_class("light", light);
    body->set_class("lpic", own);
    body->set_class("ldraft", draft);
    style.compute(*doc, 1.0f);
    const vask::ui::ComputedStyle* rename = style.of(rml("l-rename"));
    const vask::ui::ComputedStyle* turn = style.of(rml("l-turnl"));
    const vask::ui::ComputedStyle* knob = style.of(rml("lzoomknob"));
    const vask::ui::ComputedStyle* page = style.of(*body);
    EXPECT_TRUE(rename != nullptr && turn != nullptr && knob != nullptr && page != nullptr);
    return std::tuple{rename->colour, turn->colour, knob->background, page->colour};
  };
  for (const bool light : {false, true}) {
    const auto [rename, turn, knob, text] = look(light, false);
    const auto [own_rename, own_turn, own_knob, own_text] = look(light, true);
    // The body's text colour is the measure of an active button: a resting one differs from it, an
    // active one equals it. Both resting buttons must share one colour.
    EXPECT_NE(rename, text) << "light " << light;
    EXPECT_EQ(turn, rename) << "light " << light;
    EXPECT_EQ(own_rename, own_text) << "light " << light;
    EXPECT_EQ(own_turn, own_text) << "light " << light;
    EXPECT_NE(knob, own_knob) << "light " << light;
    // With lpic and ldraft both on, only the rename button rests; the turn button and the zoom
    // knob look as they do for a named picture.
    const auto [draft_rename, draft_turn, draft_knob, draft_text] = look(light, true, true);
    EXPECT_EQ(draft_rename, rename) << "light " << light;
    EXPECT_EQ(draft_turn, draft_text) << "light " << light;
    EXPECT_EQ(draft_knob, own_knob) << "light " << light;
  }
}

}  // namespace
