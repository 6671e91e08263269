// The hub's disc-label page through the recording fake: when it opens, the shelf's tiles
// and names, drafts, placing with the mouse, wheel, buttons and pad and the undo history,
// the question about unsaved work with its three answers, naming and renaming, removing,
// a damaged worn picture, and the page's keys and clicks.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "disc_label.h"
#include "doredo/png.hpp"
#include "hub_labels.h"
#include "hub_page_fixture.h"
#include "pc_hub.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace {

namespace fs = std::filesystem;
namespace lb = hub::labels;
using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

InputEvent lb_key(SDL_Keycode k, SDL_Keymod mods = 0, bool repeat = false) {
  InputEvent e;
  KeyChanged key;
  key.keycode = k;
  key.modifiers = mods;
  key.pressed = true;
  key.repeat = repeat;
  e.payload = key;
  return e;
}

InputEvent lb_button(SDL_GamepadButton b) {
  InputEvent e;
  ButtonChanged button;
  button.button = b;
  button.pressed = true;
  e.payload = button;
  return e;
}

InputEvent lb_axis(SDL_GamepadAxis a, float v) {
  InputEvent e;
  AxisChanged axis;
  axis.axis = a;
  axis.value = v;
  e.payload = axis;
  return e;
}

// A solid picture of w x h, red channel `r`, as PNG bytes of the product's writer.
std::vector<uint8_t> lb_png(int w, int h, uint8_t r) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r;
  std::vector<uint8_t> out;
  EXPECT_TRUE(doredo::png::encode_rgba(px.data(), uint32_t(w), uint32_t(h), out));
  return out;
}

disc_label::Rgba lb_solid(int side, uint8_t v) {
  disc_label::Rgba p;
  p.w = p.h = side;
  p.px.assign(size_t(side) * size_t(side) * 4, v);
  return p;
}

struct HubLabels : hubtest::HubPage {
  void SetUp() override {
    HubPage::SetUp();
    ASSERT_TRUE(hub::setup());
    // Small page pictures of our own, so that composing costs little and no art is needed.
    hub::s_disc_px = 64, hub::s_edit_px = 40, hub::s_thumb_px = 16;
    lb::s_page.frame_edit = lb_solid(40, 200);
    lb::s_page.own_edit = lb_solid(40, 100);
    lb::s_page.frame_thumb = lb_solid(16, 200);
    lb::s_page.own_thumb = lb_solid(16, 100);
    hub::s_frame_hub = lb::to_picture(lb_solid(64, 200));
    fs::create_directories(disc_label::folder());
  }
  fs::path picture(const std::string& name, int side = 32, uint8_t r = 10) {
    return put(fs::path(disc_label::folder()) / name, lb_png(side, side, r));
  }
  void open() {
    ASSERT_EQ(pc_hub_open_labels(), 1);
    ASSERT_TRUE(hub::s_labels);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) lb::labels_frame();
  }
  std::string shelf() { return element("lshelf").inner_rml(); }
  // The picture is worn and its place taken from the store, as a tile click does.
  void wear_picture(const std::string& file) {
    lb::wear("picture:" + file);
    ASSERT_EQ(hub::s_wear, "picture:" + file);
  }
  void drag(float x0, float y0, float x1, float y1) {
    auto& box = static_cast<vask::ui::RmlElement&>(element("leditbox"));
    ui.inject("mousedown", box, x0, y0);
    ui.inject("mousemove", box, x1, y1);
    ui.inject("mouseup", box, x1, y1);
  }
};

}  // namespace


TEST_F(HubLabels, OpensOnlyWithTheFullHubAndBeforePlay) {
  hub::s_no_disc = true;
  EXPECT_EQ(pc_hub_open_labels(), 0);
  hub::s_no_disc = false;
  hub::s_play = true;
  EXPECT_EQ(pc_hub_open_labels(), 0);
  EXPECT_FALSE(hub::s_labels);
  EXPECT_FALSE(body("labels"));
  hub::s_play = false;
  open();
  EXPECT_TRUE(body("labels"));
  EXPECT_FALSE(body("lpic"));
  EXPECT_EQ(hub::s_wear, "velmaris");
  // A second opening leaves the page as it is.
  lb::show_all(true);
  EXPECT_EQ(pc_hub_open_labels(), 1);
  EXPECT_TRUE(lb::s_page.all);
  // Without the page nothing opens.
  lb::close_labels();
  hub::teardown();
  EXPECT_EQ(pc_hub_open_labels(), 0);
}

TEST_F(HubLabels, TheShelfShowsFourPicturesAndAnAllTileFromFive) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) picture(name);
  open();
  frame();
  EXPECT_EQ(shelf().find("l-all"), std::string::npos);
  EXPECT_FALSE(body("labelsmany"));
  EXPECT_EQ(lb::shelf_visible().size(), 7u);
  lb::close_labels();

  picture("e.png");
  open();
  frame();
  EXPECT_NE(shelf().find("id=\"l-all\""), std::string::npos);
  EXPECT_NE(shelf().find(vask::ui::rml_escape(tx("label.tile.all", {{"n", "5"}}))), std::string::npos);
  EXPECT_TRUE(body("labelsmany"));
  EXPECT_EQ(lb::shelf_visible().size(), 7u);
  EXPECT_EQ(lb::shelf_pictures().size(), 5u);
  // The add tile ends the row; pad Y opens the grid, pressed again leaves it.
  EXPECT_NE(shelf().rfind("id=\"l-add\""), std::string::npos);
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_NORTH));
  EXPECT_TRUE(body("labelsall"));
  frame();
  EXPECT_NE(element("lgrid").inner_rml().find("lk-7"), std::string::npos);
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_NORTH));
  EXPECT_FALSE(body("labelsall"));
}

TEST_F(HubLabels, PadYWithFourPicturesLeavesTheRowAlone) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) picture(name);
  open();
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_NORTH));
  EXPECT_FALSE(lb::s_page.all);
}

TEST_F(HubLabels, ShelfNamesLoseTheirExtensionAndAreCutPastFourteenBytes) {
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"abcdefghijklmn.png", "abcdefghijklmn"},  // 14 bytes: whole
      {"abcdefghijklmno.png", "abcdefghijklm\xE2\x80\xA6"},  // 15: 13 and the ellipsis
      {"abcdefghijkl\xC3\xA9xy.png", "abcdefghijkl\xE2\x80\xA6"},  // the letter at byte 13 whole out
      {"a.b.c.png", "a.b.c"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(lb::shelf_name(c.file), c.shown) << c.file;
}

TEST_F(HubLabels, EqualUseKeepsTheStoreOrderAndTheLastChosenLeads) {
  for (const char* name : {"a.png", "b.png", "c.png"}) picture(name);
  open();
  std::vector<std::string> want = {"velmaris", "classic", "banner"};
  for (const disc_label::Entry& e : disc_label::entries()) want.push_back("picture:" + e.file);
  EXPECT_EQ(lb::s_page.order, want);
  const std::string last = want.back().substr(8);
  wear_picture(last);
  lb::close_labels();
  open();
  EXPECT_EQ(lb::s_page.order[3], want.back());
  EXPECT_EQ(lb::s_page.order[4], want[3]);
  EXPECT_EQ(lb::s_page.order[5], want[4]);
  EXPECT_EQ(hub::s_wear, want.back());
  EXPECT_TRUE(body("lpic"));
}

TEST_F(HubLabels, ADropStartsADraftAtPositionThreeThatPushesTheFourthOff) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) picture(name);
  const fs::path sky = put(outside / "My Sky.png", lb_png(20, 10, 50));
  hub::drop_file(sky.string());
  ASSERT_TRUE(hub::s_labels);
  EXPECT_EQ(hub::s_wear, lb::kDraft);
  EXPECT_EQ(lb::s_page.order[3], lb::kDraft);
  EXPECT_EQ(lb::s_page.draft_name, "My Sky");
  EXPECT_TRUE(body("ldraft") && body("lunsaved") && body("lpic"));
  const std::vector<std::string> row = lb::shelf_visible();
  EXPECT_EQ(std::count(row.begin(), row.end(), lb::s_page.order.back()), 0);
  EXPECT_EQ(row.size(), 7u);
  // The store does not change until the draft is named.
  EXPECT_EQ(disc_label::wearing(lb::kLabelGame), "velmaris");
  EXPECT_EQ(disc_label::entries().size(), 4u);
  // A file that is no picture starts nothing and says why.
  const fs::path bad = put(outside / "bad.png", {1, 2, 3});
  lb::start_draft(bad.string());
  EXPECT_EQ(lb::s_page.draft_source, sky.string());
  EXPECT_FALSE(element("lnote").inner_rml().empty());
}

TEST_F(HubLabels, UndoKeepsTwoHundredGesturesAndADragBackAddsNone) {
  picture("a.png", 64);
  open();
  wear_picture("a.png");
  for (int i = 0; i < 201; ++i) lb::zoom_step(i % 2 == 0 ? 10 : -10);
  EXPECT_EQ(lb::s_page.undo.size(), 200u);
  for (int i = 0; i < 200; ++i) lb::undo_place(false);
  EXPECT_TRUE(lb::s_page.undo.empty());
  EXPECT_EQ(lb::s_page.redo.size(), 200u);
  // The oldest step is gone: undo ends one gesture after the start, at zoom 10.
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 10);
  lb::undo_place(false);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 10);
  lb::undo_place(true);
  EXPECT_EQ(lb::s_page.redo.size(), 199u);

  // A drag that ends where it began leaves both stacks as they were.
  const size_t undo = lb::s_page.undo.size(), redo = lb::s_page.redo.size();
  ui.geometry["leditbox"] = {0, 0, 420, 420};
  ui.document().layout_now();
  auto& box = static_cast<vask::ui::RmlElement&>(element("leditbox"));
  ui.inject("mousedown", box, 10, 10);
  ui.inject("mousemove", box, 30, 10);
  ui.inject("mousemove", box, 10, 10);
  ui.inject("mouseup", box, 10, 10);
  EXPECT_EQ(lb::s_page.undo.size(), undo);
  EXPECT_EQ(lb::s_page.redo.size(), redo);
}

TEST_F(HubLabels, ADragMovesByThePointerScaledToTheEditorsWidth) {
  picture("a.png", 64);
  ui.geometry["leditbox"] = {0, 0, 210, 210};  // 420 disc units over 210 pixels: 2 a pixel
  ui.document().layout_now();
  open();
  wear_picture("a.png");
  drag(50, 50, 55, 47);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.x, 10);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.y, -6);
  EXPECT_EQ(lb::s_page.undo.size(), 1u);
  EXPECT_TRUE(lb::s_page.dirty);
  EXPECT_TRUE(body("lunsaved"));
  // Ctrl+Z takes it back, also on a key repeat; Ctrl+Shift+Z and Ctrl+Y bring it again.
  lb::labels_event(lb_key(SDLK_Z, SDL_KMOD_LCTRL, true));
  EXPECT_FLOAT_EQ(lb::s_page.work_place.x, 0);
  EXPECT_FALSE(lb::s_page.dirty);
  lb::labels_event(lb_key(SDLK_Z, SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT));
  EXPECT_FLOAT_EQ(lb::s_page.work_place.x, 10);
  lb::labels_event(lb_key(SDLK_Z, SDL_KMOD_RCTRL));
  lb::labels_event(lb_key(SDLK_Y, SDL_KMOD_RCTRL));
  EXPECT_FLOAT_EQ(lb::s_page.work_place.x, 10);
}

TEST_F(HubLabels, QuarterTurnsSnapAndWrap) {
  picture("a.png", 64);
  open();
  wear_picture("a.png");
  const struct {
    float from, by, to;
  } cases[] = {// A half turn is kept as -180, the store's own range.
               {10, 90, 90},
               {180, 90, -90},
               {0, -90, -90},
               {-90, -90, -180},
               {46, -90, 0}};
  for (const auto& c : cases) {
    lb::s_page.work_place.rot = c.from;
    lb::turn_by(c.by);
    EXPECT_FLOAT_EQ(lb::s_page.work_place.rot, c.to) << c.from << " by " << c.by;
  }
  // The shoulders turn too.
  lb::s_page.work_place.rot = 0;
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
  EXPECT_FLOAT_EQ(lb::s_page.work_place.rot, 90);
}

TEST_F(HubLabels, ARunOfWheelTurnsIsOneStepSettledAfterQuiet) {
  picture("a.png", 64);
  open();
  wear_picture("a.png");
  auto& box = static_cast<vask::ui::RmlElement&>(element("leditbox"));
  for (int i = 0; i < 30; ++i) {
    advance(100);
    const vask::ui::UiEvent e = ui.inject("mousescroll", box, 5, 5, -2);
    EXPECT_TRUE(e.propagation_stopped);
    frame();
  }
  // Far past 100, the zoom stops at 100.
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 100);
  EXPECT_TRUE(lb::s_page.undo.empty());
  advance(400);
  frame();
  EXPECT_TRUE(lb::s_page.undo.empty());  // 400 ms is not yet more than 400
  advance(1);
  frame();
  ASSERT_EQ(lb::s_page.undo.size(), 1u);
  EXPECT_FLOAT_EQ(lb::s_page.undo[0].zoom, 0);
}

TEST_F(HubLabels, ThePadPansAndZoomsTheDraft) {
  const fs::path sky = put(outside / "sky.png", lb_png(64, 64, 50));
  open();
  lb::start_draft(sky.string());
  frame();  // the first frame starts the clock
  lb::labels_event(lb_axis(SDL_GAMEPAD_AXIS_LEFTX, 1));
  lb::labels_event(lb_axis(SDL_GAMEPAD_AXIS_LEFTY, 0.1f));  // inside the dead zone
  lb::labels_event(lb_axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.5f));
  advance(20);
  frame();
  EXPECT_NEAR(lb::s_page.work_place.x, 220 * 0.02, 1e-3);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.y, 0);
  EXPECT_NEAR(lb::s_page.work_place.zoom, 60 * 0.5 * 0.02, 1e-3);
  advance(1000);  // a long frame counts as 50 ms
  frame();
  EXPECT_NEAR(lb::s_page.work_place.x, 220 * 0.07, 1e-3);
  // The zoom track does nothing to the draft.
  ui.geometry["lzoom"] = {0, 0, 200, 10};
  ui.document().layout_now();
  const float zoom = lb::s_page.work_place.zoom;
  lb::zoom_from_mouse(200);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, zoom);
}

TEST_F(HubLabels, TheQuestionSavesDiscardsOrCancels) {
  picture("a.png", 64);
  picture("b.png", 64);
  open();
  wear_picture("a.png");
  frame();
  // Cancel: the tile click waits, then is dropped.
  lb::zoom_step(10);
  ASSERT_TRUE(lb::s_page.dirty);
  ASSERT_TRUE(ui.click("lk-4"));
  EXPECT_EQ(lb::s_page.ask, lb::ASK_LEAVE);
  EXPECT_TRUE(body("lleaving"));
  EXPECT_EQ(hub::s_wear, "picture:a.png");
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_EAST));
  EXPECT_EQ(lb::s_page.ask, lb::ASK_NONE);
  EXPECT_FALSE(body("lleaving"));
  EXPECT_EQ(hub::s_wear, "picture:a.png");
  EXPECT_TRUE(lb::s_page.dirty);
  // While the box is open only its buttons act.
  ASSERT_TRUE(ui.click("lk-4"));
  ASSERT_TRUE(ui.click("l-zoomin"));
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 10);
  // Save: the place is written, then the click goes on.
  ASSERT_TRUE(ui.click("lv-save"));
  EXPECT_EQ(hub::s_wear, "picture:b.png");
  disc_label::load();
  EXPECT_FLOAT_EQ(disc_label::find("a.png")->place.zoom, 10);
  // Discard: the change is dropped, then the click goes on.
  lb::zoom_step(-10);
  ASSERT_TRUE(ui.click("lk-3"));
  ASSERT_EQ(lb::s_page.ask, lb::ASK_LEAVE);
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_WEST));
  EXPECT_EQ(hub::s_wear, "picture:a.png");
  disc_label::load();
  EXPECT_FLOAT_EQ(disc_label::find("b.png")->place.zoom, 0);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 10);
}

TEST_F(HubLabels, ANamedDraftIsStoredAndWornAndARefusedNameKeepsTheBox) {
  const fs::path sky = put(outside / "photo.png", lb_png(64, 64, 50));
  open();
  lb::start_draft(sky.string());
  lb::zoom_step(20);
  lb::labels_event(lb_key(SDLK_RETURN));
  ASSERT_EQ(lb::s_page.ask, lb::ASK_NAME_NEW);
  EXPECT_TRUE(body("lnaming"));
  EXPECT_EQ(element("lnamein").value(), "photo");
  frame(2);
  EXPECT_TRUE(element("lnamein").focused());
  // A name that names no file: the store refuses it, the box stays.
  element("lnamein").set_value("Beach");
  fs::remove(sky);
  lb::labels_event(lb_key(SDLK_RETURN));
  EXPECT_EQ(lb::s_page.ask, lb::ASK_NAME_NEW);
  EXPECT_FALSE(element("lnote").inner_rml().empty());
  put(sky, lb_png(64, 64, 50));
  lb::labels_event(lb_key(SDLK_KP_ENTER));
  EXPECT_EQ(lb::s_page.ask, lb::ASK_NONE);
  EXPECT_EQ(hub::s_wear, "picture:Beach.png");
  EXPECT_EQ(disc_label::wearing(lb::kLabelGame), "picture:Beach.png");
  ASSERT_NE(disc_label::find("Beach.png"), nullptr);
  EXPECT_FLOAT_EQ(disc_label::find("Beach.png")->place.zoom, 20);
  EXPECT_EQ(lb::s_page.order[3], "picture:Beach.png");
  EXPECT_TRUE(fs::exists(fs::path(disc_label::folder()) / "Beach.png"));
  EXPECT_FALSE(body("ldraft"));
}

TEST_F(HubLabels, ADiscardedDraftGoesBackToWhatWasChosen) {
  const fs::path sky = put(outside / "sky.png", lb_png(64, 64, 50));
  open();
  lb::wear("banner");
  lb::add_picture(sky.string());
  ASSERT_EQ(hub::s_wear, lb::kDraft);
  // Stepping asks first; Discard lets the draft go and the step runs from "banner".
  lb::labels_event(lb_key(SDLK_LEFT));
  ASSERT_EQ(lb::s_page.ask, lb::ASK_LEAVE);
  ASSERT_TRUE(ui.click("lv-discard"));
  EXPECT_EQ(std::count(lb::s_page.order.begin(), lb::s_page.order.end(), lb::kDraft), 0);
  EXPECT_EQ(hub::s_wear, "banner");
  // Remove on the draft drops it as well.
  lb::add_picture(sky.string());
  ASSERT_TRUE(ui.click("l-remove"));
  EXPECT_EQ(hub::s_wear, "banner");
}

TEST_F(HubLabels, RenamingAndRemovingFollowTheSelection) {
  picture("Sky.png", 64);
  open();
  wear_picture("Sky.png");
  frame();
  ASSERT_TRUE(ui.click("l-rename"));
  ASSERT_EQ(lb::s_page.ask, lb::ASK_RENAME);
  element("lnamein").set_value("Night");
  ASSERT_TRUE(ui.click("ln-ok"));
  EXPECT_EQ(hub::s_wear, "picture:Night.png");
  EXPECT_EQ(lb::s_page.order[3], "picture:Night.png");
  EXPECT_EQ(disc_label::wearing(lb::kLabelGame), "picture:Night.png");
  ASSERT_TRUE(ui.click("l-remove"));
  EXPECT_EQ(hub::s_wear, "velmaris");
  EXPECT_TRUE(fs::exists(fs::path(disc_label::folder()) / "Removed" / "Night.png"));
  EXPECT_EQ(lb::s_page.order.size(), 3u);
  // On a built-in key Remove and Rename do nothing.
  ASSERT_TRUE(ui.click("l-rename"));
  EXPECT_EQ(lb::s_page.ask, lb::ASK_NONE);
}

TEST_F(HubLabels, ADamagedWornPictureOpensOnTheProgramsArtWithTheReason) {
  picture("a.png", 64);
  open();
  wear_picture("a.png");
  lb::close_labels();
  put(fs::path(disc_label::folder()) / "a.png", {0x89, 'P', 'N', 'G', 1, 2});
  lb::s_page.full_file.clear();
  open();
  EXPECT_EQ(hub::s_wear, "velmaris");
  EXPECT_FALSE(element("lnote").inner_rml().empty());
  EXPECT_FALSE(body("lpic"));
  // The store keeps what was chosen until another tile is.
  EXPECT_EQ(disc_label::wearing(lb::kLabelGame), "picture:a.png");
  lb::close_labels();
  EXPECT_EQ(hub::s_label.px, hub::s_label_own.px);
}

TEST_F(HubLabels, ClosingDressesTheHubDiscFromTheWornPicture) {
  picture("a.png", 64, 0);
  open();
  wear_picture("a.png");
  ui.calls.clear();
  ASSERT_TRUE(ui.click("ldone"));
  EXPECT_FALSE(hub::s_labels);
  EXPECT_FALSE(body("labels"));
  // The hub disc's picture is the composed label with its margin, and its textures are new.
  EXPECT_EQ(hub::s_label.w, 64 + 2 * (64 / 32));
  EXPECT_NE(hub::s_label.px, hub::s_label_own.px);
  for (const char* source : {"disc://label", "disc://smear", "disc://blank"}) {
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), std::string("release_texture ") + source), ui.calls.end())
        << source;
  }
}

TEST_F(HubLabels, TheTopRowTakesTheKeysAndEnterPressesDone) {
  open();
  lb::labels_event(lb_key(SDLK_RETURN));  // nothing unsaved and no focus: nothing
  EXPECT_TRUE(hub::s_labels);
  lb::labels_event(lb_key(SDLK_UP));
  EXPECT_TRUE(element("ldone").has_class("kfocus"));
  lb::labels_event(lb_key(SDLK_RIGHT));
  EXPECT_TRUE(element("gear").has_class("kfocus"));
  EXPECT_EQ(hub::s_wear, "velmaris");  // on the row, Right does not step
  lb::labels_event(lb_key(SDLK_LEFT));
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_NORTH));  // other buttons do nothing there
  EXPECT_FALSE(lb::s_page.all);
  lb::labels_event(lb_key(SDLK_RETURN));
  EXPECT_FALSE(hub::s_labels);
  EXPECT_FALSE(element("ldone").has_class("kfocus"));
}

TEST_F(HubLabels, SteppingFromOutsideTheListTakesItsEnds) {
  picture("a.png", 64);
  open();
  lb::labels_event(lb_key(SDLK_RIGHT));
  EXPECT_EQ(hub::s_wear, "classic");
  lb::labels_event(lb_key(SDLK_LEFT));
  lb::labels_event(lb_key(SDLK_LEFT));
  EXPECT_EQ(hub::s_wear, "picture:a.png");
  lb::show_all(true);
  lb::wear("banner");  // not among the grid's pictures
  lb::labels_event(lb_button(SDL_GAMEPAD_BUTTON_DPAD_LEFT));
  EXPECT_EQ(hub::s_wear, "picture:a.png");
}

TEST_F(HubLabels, APictureChosenAfterThePageClosedIsNotAdded) {
  const fs::path sky = put(outside / "sky.png", lb_png(64, 64, 50));
  {
    std::lock_guard lock(lb::s_pick_mutex);
    lb::s_label_picked = sky.string();
  }
  frame();
  open();
  frame();
  EXPECT_NE(hub::s_wear, lb::kDraft);
  {
    std::lock_guard lock(lb::s_pick_mutex);
    lb::s_label_picked = sky.string();
  }
  frame();
  EXPECT_EQ(hub::s_wear, lb::kDraft);
}

TEST_F(HubLabels, TilesGetTheirSmallCopiesFromTheWorkerAndKeepTheirAddress) {
  picture("a.png", 64);
  put(fs::path(disc_label::folder()) / "broken.png", {0x89, 'P', 'N', 'G'});
  open();
  frame();
  EXPECT_NE(shelf().find("lph"), std::string::npos);
  // Both copies come back: the broken one empty, so its tile keeps the placeholder.
  vask_test::wait_until(
      [&] {
        frame();
        return lb::s_page.small.size() == 2;
      },
      "the small copies");
  frame();
  const std::string row = shelf();
  EXPECT_NE(row.find("label://t/"), std::string::npos);
  EXPECT_NE(row.find("lph"), std::string::npos);
  ASSERT_TRUE(hub::s_thumbs.count("picture:a.png"));
  const std::string shown = hub::s_thumbs["picture:a.png"].shown;
  ASSERT_FALSE(shown.empty());
  lb::s_page.shelf_dirty = true;
  frame();
  EXPECT_EQ(hub::s_thumbs["picture:a.png"].shown, shown);
  // A settled gesture on it makes a new address and lets the old texture go.
  wear_picture("a.png");
  ui.calls.clear();
  lb::zoom_step(10);
  frame();
  EXPECT_NE(hub::s_thumbs["picture:a.png"].shown, shown);
  EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "release_texture " + shown), ui.calls.end());
}

TEST_F(HubLabels, TheEditorPictureIsTheComposedLabelUnderANewAddress) {
  picture("a.png", 64, 0);
  open();
  wear_picture("a.png");
  frame();
  const std::string first = element("leditbox").inner_rml();
  EXPECT_NE(first.find("id=\"ledit\""), std::string::npos);
  disc_label::Rgba want = lb::label_at("picture:a.png", lb::s_page.frame_edit, lb::s_page.work, lb::s_page.own_edit);
  EXPECT_EQ(hub::s_edit.px, want.px);
  lb::zoom_step(-50);
  frame();
  EXPECT_NE(element("leditbox").inner_rml(), first);
  EXPECT_EQ(element("lzoomknob").property("left").value_or(""), "25.00%");
}

// A zoom that labels.txt gives beyond the track, or as no number, puts the knob where the
// picture is drawn: at the track's end, or in its middle.
TEST_F(HubLabels, TheZoomKnobShowsTheZoomThePictureIsDrawnAt) {
  picture("a.png", 64, 0);
  const struct {
    const char* zoom;
    const char* knob;
  } cases[] = {{"nan", "50.00%"}, {"300", "100.00%"}, {"-250", "0.00%"}, {"-inf", "0.00%"}, {"40", "70.00%"}};
  for (const auto& c : cases) {
    std::ofstream(fs::path(disc_label::folder()) / "labels.txt")
        << "wear brekkaton picture:a.png\npicture " << c.zoom << " 0 0 1 a.png\n";
    open();
    ASSERT_EQ(hub::s_wear, "picture:a.png");
    frame();
    EXPECT_EQ(element("lzoomknob").property("left").value_or(""), c.knob) << c.zoom;
    EXPECT_EQ(element("lzoomfill").property("width").value_or(""), c.knob) << c.zoom;
    lb::close_labels();
  }
}

TEST_F(HubLabels, TheTestEntriesOpenThePageWithAPictureAndPlaceIt) {
  const fs::path sky = put(outside / "sky.png", lb_png(64, 64, 50));
  env.set("VASK_HUB_TEST_LABEL", sky.c_str());
  env.set("VASK_HUB_TEST_LABEL_MS", "1000");
  env.set("VASK_HUB_TEST_LABEL_PLACE", "30,90");
  // The entries only act: what they do logs its own lines, the entries none of theirs.
  ::testing::internal::CaptureStdout();
  hub::test_hooks_frame();  // the clock starts
  advance(999);
  hub::test_hooks_frame();
  EXPECT_FALSE(hub::s_labels);
  advance(1);
  hub::test_hooks_frame();
  ASSERT_TRUE(hub::s_labels);
  EXPECT_EQ(hub::s_wear, lb::kDraft);
  advance(1499);
  hub::test_hooks_frame();
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 0);
  advance(1);
  hub::test_hooks_frame();
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 30);
  EXPECT_FLOAT_EQ(lb::s_page.work_place.rot, 90);
  EXPECT_EQ(lb::s_page.undo.size(), 1u);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("[hub] test label"), std::string::npos) << out;
  // Each runs once.
  advance(5000);
  lb::zoom_step(10);
  hub::test_hooks_frame();
  EXPECT_FLOAT_EQ(lb::s_page.work_place.zoom, 40);
}

TEST_F(HubLabels, ThePointerGoesOnToThePageAlsoUnderAQuestion) {
  int passed = 0;
  vask::ui::set_window_input([&](const InputEvent&) {
    ++passed;
    return true;
  });
  open();
  InputEvent pointer;
  pointer.payload = doredo::input::PointerChanged{};
  lb::labels_event(pointer);
  EXPECT_EQ(passed, 1);
  lb::labels_event(lb_axis(SDL_GAMEPAD_AXIS_LEFTX, 0.5f));  // the page's own
  EXPECT_EQ(passed, 1);
  const fs::path sky = put(outside / "sky.png", lb_png(32, 32, 50));
  lb::start_draft(sky.string());
  lb::guarded([] {});
  ASSERT_EQ(lb::s_page.ask, lb::ASK_LEAVE);
  lb::labels_event(pointer);
  EXPECT_EQ(passed, 2);
  vask::ui::set_window_input({});
}
