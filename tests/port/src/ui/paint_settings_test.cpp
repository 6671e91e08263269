// The Settings window's layout without a device, on the product's settings.rml with rows
// written in the window's own forms: which parts each way of showing the window lays out
// (a part left out takes no clicks), rows that stay inside the list, the focused row kept
// in view, a slider's track where a drag starts, the menu bar's titles side by side, and
// the speed badge's box from its properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint_settings.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_presenter.h"

namespace {

using vask::ui::RmlDocument;
using vask::ui::UiBox;
using vask::ui::UiRect;

constexpr const char* kSettingsPage = VASK_SOURCE_DIR "/ui/settings.rml";

// A row as the window writes one: a name, a help line and a switch or a slider.
std::string settings_row(int k, bool focused, bool slider) {
  // The slider's fill and thumb are both fixed at 50%, which the track test relies on, and the
  // switch is written in its on state.
  const std::string control =
      slider ? "<div class='sl'><span class='track'><span class='fillbar' style='width: 50%;'></span><span "
               "class='thumb' style='left: 50%;'><img class='tk' src='menuicon://tog-knob'/></span></span><span "
               "class='val'>50</span></div>"
             : "<div class='tog on'><img class='tf' src='menuicon://tog-fill'/><img class='te' "
               "src='menuicon://tog-edge'/><div class='knob'><img class='kf' src='menuicon://tog-knob'/><span "
               "class='ck'>&#10003;</span></div></div>";
  // The number k goes into both the id and the visible name, so row 3 is item-3 and reads "Row 3".
  // The class f marks the focused row.
  return std::string("<div class='row") + (focused ? " f" : "") + "' id='item-" + std::to_string(k) +
         "'><div class='l'><span class='n'>Row " + std::to_string(k) + "</span><span class='s'>Its help</span></div>" +
         "<div class='c " + (slider ? "c-sl" : "c-tog") + "'>" + control + "</div></div>";
}

struct SettingsLayout : ::testing::Test {
  vask::ui::UiCanvas canvas;
  vask::ui::UiPresenter presenter{1280, 720};
  RmlDocument* doc = nullptr;

  void SetUp() override {
    presenter.set_painter(kSettingsPage, vask::ui::settings_painter(presenter, canvas));
    doc = static_cast<RmlDocument*>(presenter.load_document(kSettingsPage));
    ASSERT_NE(doc, nullptr);
    doc->show();
  }
  // Takes off every listed class before putting on the wanted ones, then lays the page out.
  // Contents written into the page stay, since only the body's classes change. A class used by a
  // new test belongs in this list, or it would leak into the cases after it.
  void classes(const std::vector<const char*>& on) {
    for (const char* c : {"panel", "lvl0", "lvl1", "inhub", "ingame", "fullgame", "reporting", "reportsaved", "fq",
                          "whatoff", "toastonly", "baronly", "barup", "fadeonly", "covering", "quitting", "busy"}) {
      doc->body()->set_class(c, false);
    }
    for (const char* c : on) doc->body()->set_class(c, true);
    doc->layout_now();
  }
  // Replaces the list's contents with rows numbered from 0. Row 1 is the slider and the others are
  // switches. Nothing is laid out here, so a caller has to run classes() or layout_now() before it
  // reads boxes.
  void rows(int count, int focus) {
    std::string rml;
    for (int k = 0; k < count; ++k) rml += settings_row(k, k == focus, k == 1);
    doc->element_by_id("list")->set_inner_rml(rml);
  }
  bool shown(const char* id) { return doc->element_by_id(id) != nullptr && doc->element_by_id(id)->visible(); }
  // A missing id records a failure and yields an empty rectangle, so the calling test can go on.
  UiRect box(const char* id) {
    vask::ui::UiElement* e = doc->element_by_id(id);
    EXPECT_NE(e, nullptr) << id;
    return e != nullptr ? e->box(UiBox::Border) : UiRect{};
  }
};

TEST_F(SettingsLayout, TheBodysClassesShowTheirPartsAndLeaveOutTheRest) {
  struct Case {
    std::vector<const char*> classes;
    std::vector<const char*> shown, hidden;
  };
  // The name panel is both a body class and an element's id, and the two don't go together: the
  // second case shows the element without the class, and the reporting case hides it with the
  // class on.
  const Case cases[] = {
      {{"panel", "lvl1", "ingame"},
       {"panel", "list", "phead", "item-0"},
       {"column", "report", "mbar", "toast", "cover"}},
      {{"inhub", "fullgame", "ingame"},
       {"column", "tab-0", "tab-6", "fquit", "resume", "panel"},
       {"hubgear", "report"}},
      {{"inhub"}, {"column", "hubgear", "tab-3"}, {"fquit"}},
      {{"panel", "lvl0", "ingame", "reporting"},
       {"report", "note", "cancel", "savebtn"},
       {"panel", "rsaved", "item-0"}},
      {{"panel", "ingame", "reporting", "reportsaved"}, {"rsaved", "ropen", "rdone", "rfilename"}, {"note", "savebtn"}},
      {{"toastonly", "ingame"}, {"toast"}, {"frame", "panel", "item-0"}},
      {{"baronly", "ingame"}, {"mbar"}, {"frame"}},
      {{"fadeonly", "quitting", "ingame"}, {"fade"}, {"frame"}},
      {{"panel", "ingame", "covering", "busy"}, {"cover", "busy", "busybar", "busystep"}, {"fade"}},
  };
  // The rows and the toast's text are written once, ahead of the loop, because the cases only
  // switch classes. Without the rows there would be no item-0 to look for.
  rows(3, 0);
  doc->element_by_id("toast")->set_inner_rml("<span id='ttext'>Hello</span>");
  for (const Case& c : cases) {
    std::string name;
    for (const char* n : c.classes) name += std::string(n) + " ";
    // Adds the case's classes to each failure reported in this pass of the loop.
    SCOPED_TRACE(name);
    classes(c.classes);
    for (const char* id : c.shown) EXPECT_TRUE(shown(id)) << id;
    for (const char* id : c.hidden) EXPECT_FALSE(shown(id)) << id;
    // Probes one pixel inside the corner of the box the hidden element reports. box() also fails
    // on a missing id, so a misspelt one can't pass as hidden here.
    for (const char* id : c.hidden) EXPECT_NE(presenter.hit(box(id).left + 1, box(id).top + 1), doc->element_by_id(id));
  }
}

TEST_F(SettingsLayout, RowsStayInsideTheListAndTheFocusedOneIsKeptInView) {
  classes({"panel", "lvl1", "ingame"});
  // Thirty rows with the last one focused, so that the list has to scroll to bring it into view.
  rows(30, 29);
  // As the window's refresh does.
  doc->element_by_id("item-29")->scroll_into_view();
  // The boxes read below must reflect the scroll, so the layout runs again after it.
  doc->layout_now();
  const UiRect list = box("list");
  const UiRect last = box("item-29");
  ASSERT_TRUE(shown("item-29")) << "list " << list.top << "+" << list.height << ", row " << last.top << "+"
                                << last.height << ", row 0 at " << box("item-0").top;
  EXPECT_GE(last.top, list.top);
  EXPECT_LE(last.top + last.height, list.top + list.height + 0.5f);
  // Scrolled out: it takes no clicks.
  const UiRect first = box("item-0");
  // Aims at the middle of where row 0 now lies; the hit there must not be the row.
  EXPECT_NE(presenter.hit(first.left + first.width / 2, first.top + first.height / 2), doc->element_by_id("item-0"));
  // A click on a row's name, or on its switch, walks up to the row.
  const UiRect name = doc->element_by_id("item-29")->query(".n")->box(UiBox::Border);
  vask::ui::RmlElement* hit = presenter.hit(name.left + 2, name.top + 2);
  ASSERT_NE(hit, nullptr);
  // The hit may be an element inside the row, such as the name's span, so the check asks whether
  // the row contains it and not whether they are equal.
  EXPECT_TRUE(static_cast<vask::ui::RmlElement*>(doc->element_by_id("item-29"))->contains(hit));
}

TEST_F(SettingsLayout, ASlidersTrackSitsInItsCellAndTheThumbAtItsValue) {
  classes({"inhub", "fullgame", "ingame"});
  rows(3, 1);
  // The rows were written after classes() had laid the page out, so they have no current boxes
  // until this pass.
  doc->layout_now();
  vask::ui::UiElement* row = doc->element_by_id("item-1");
  ASSERT_NE(row, nullptr);
  const UiRect track = row->query(".track")->box(UiBox::Border);
  const UiRect cell = row->query(".c")->box(UiBox::Border);
  const UiRect thumb = row->query(".thumb")->box(UiBox::Border);
  EXPECT_GT(track.width, 100.0f);
  EXPECT_GE(track.left, cell.left);
  EXPECT_LE(track.left + track.width, cell.left + cell.width);
  // The thumb's centre marks the value, not its left edge: on a track 200 pixels wide, 50% puts
  // the centre at 100, within half a pixel.
  EXPECT_NEAR(thumb.left + thumb.width / 2, track.left + track.width / 2, 0.5f);
  // The element's own absolute left must agree with the left edge of its border box.
  EXPECT_FLOAT_EQ(row->query(".track")->absolute_left(), track.left);
  // The switch of a row that is on puts its knob to the right.
  const UiRect tog = doc->element_by_id("item-0")->query(".tog")->box(UiBox::Border);
  const UiRect knob = doc->element_by_id("item-0")->query(".knob")->box(UiBox::Border);
  // This is the same as asking that the knob's centre lie right of the switch's centre. With a
  // switch 40 wide and a knob 16 wide, the knob's left edge must be more than 12 from the
  // switch's.
  EXPECT_GT(knob.left, tog.left + tog.width / 2 - knob.width / 2);
}

TEST_F(SettingsLayout, ThePixelRatioScalesTheWindowAndTheMenuBarsTitlesSitSideBySide) {
  doc->element_by_id("mbar")->set_inner_rml(
      "<span class='mb' id='mb-0'>File</span><span class='mb' id='mb-1'>Cheats</span><span class='mb' "
      "id='mb-2'>Help</span>");
  // Run after the titles are written, so that this one layout covers them as well.
  classes({"panel", "lvl0", "ingame", "barup"});
  const UiRect bar1 = box("mbar");
  EXPECT_FLOAT_EQ(bar1.height, 41.0f);
  // Each title must end before the next begins, with half a pixel of slack.
  EXPECT_LT(box("mb-0").left + box("mb-0").width, box("mb-1").left + 0.5f);
  EXPECT_LT(box("mb-1").left + box("mb-1").width, box("mb-2").left + 0.5f);
  EXPECT_GE(box("panel").top, 41.0f);  // the panel starts below the strip
  presenter.set_dp_ratio(1.5f);
  doc->layout_now();
  // 41 pixels at the starting ratio times 1.5 is 61.5, so the height isn't rounded to whole
  // pixels.
  EXPECT_FLOAT_EQ(box("mbar").height, 61.5f);
}

TEST_F(SettingsLayout, TheBadgeTakesItsPlaceFromItsProperties) {
  // The painter's key is the same name that the document is loaded under below, as this page comes
  // from memory and has no path.
  presenter.set_painter("speed_badge", vask::ui::badge_painter(presenter, canvas));
  RmlDocument* badge = static_cast<RmlDocument*>(presenter.load_document_from_memory(
      "<rml><head><style>#speed_badge { position: absolute; white-space: nowrap; }</style></head><body><div "
      "id='speed_badge'></div></body></rml>",
      "speed_badge"));
  ASSERT_NE(badge, nullptr);
  vask::ui::UiElement* e = badge->element_by_id("speed_badge");
  e->set_inner_rml("<span class='ar'>\u25b6\u25b6</span>2\u00d7");
  e->set_property("left", "640px");
  e->set_property("top", "14px");
  e->set_property("height", "30px");
  // Moving the badge back by half its own width makes left name its centre: a badge 60 wide with
  // left at 640 spans 610 to 670. The box read below includes this shift.
  e->set_property("transform", "translateX(-50%)");
  badge->layout_now();
  const UiRect centred = e->box(UiBox::Border);
  EXPECT_FLOAT_EQ(centred.top, 14.0f);
  EXPECT_FLOAT_EQ(centred.height, 30.0f);
  EXPECT_NEAR(centred.left + centred.width / 2, 640.0f, 0.01f);
  e->set_property("left", "24px");
  // Once the transform is gone, left names the badge's edge again, so the box starts at exactly
  // 24.
  e->remove_property("transform");
  badge->layout_now();
  EXPECT_FLOAT_EQ(e->box(UiBox::Border).left, 24.0f);
}

}  // namespace
