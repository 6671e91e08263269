// The Settings window drawn by its painter through the presenter on the headless device
// (Dawn on the CPU Vulkan driver), frames read back: the window is set up for real with
// the presenter as the window's context, runs its game frames on the tests' clock, and
// takes a real pointer's clicks and typed text through the presenter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "paint_settings.h"
#include "rml_tree.h"
#include "settings_window_fixture.h"
#include "ui_canvas.h"
#include "ui_gpu_support.hpp"
#include "ui_presenter.h"

namespace settings_window_test {
namespace {

namespace rml = doredo::rmlui;
using vask::ui::UiBox;
using vask::ui::UiRect;

constexpr int kLookW = 800, kLookH = 480;

// The colours settings.rml's style gives the dark window.
struct DarkLook {
  uint32_t panel, accent, switch_off, knob;
};
constexpr DarkLook kDark{0x171B19, 0xE8955A, 0x4A524D, 0xF4F6F5};

// The picture's colour at a point; one no colour has outside the picture.
uint32_t look_rgb(const ui_gpu::Pixels& px, float x, float y) {
  if (!(x >= 0 && y >= 0 && x < float(px.width) && y < float(px.height))) return 0xFF000000u;
  const uint8_t* p = px.at(uint32_t(x), uint32_t(y));
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

class SettingsLookGpu : public SettingsWindow {
 protected:
  rml::RenderInterface renderer;  // outlives the canvas, which gives its pictures back
  vask::ui::UiCanvas canvas;
  vask::ui::UiPresenter presenter{kLookW, kLookH};
  doredo::webgpu::TextureWithSampler target;

  void SetUp() override {
    SettingsWindow::SetUp();
    if (!ui_gpu::start_device()) GTEST_SKIP() << "no device here (Dawn on the CPU Vulkan driver)";
    target = ui_gpu::make_target(kLookW, kLookH);
    vask::ui::connect(presenter, canvas);
    char page[1400];
    pc_paths_get(PC_PLACE_UI, "settings.rml", page, sizeof page);
    presenter.set_painter(page, vask::ui::settings_painter(presenter, canvas));
    presenter.set_painter("speed_badge", vask::ui::badge_painter(presenter, canvas));
    vask::ui::set_window_context(&presenter);
    vask::ui::set_window_input([this](const InputEvent& e) {
      return presenter.process_input(e, {kLookW, kLookH}).handled;
    });
    set_up();
  }
  void TearDown() override {
    vask::ui::set_window_input({});
    SettingsWindow::TearDown();
  }
  // One game frame of the window, then its picture drawn and read back.
  ui_gpu::Pixels frame() {
    pc_settings_overlay_frame();
    ui_gpu::begin(renderer, target);
    const ImDrawData* data = vask::ui::draw_frame(presenter, canvas, {kLookW, kLookH, 1}, &renderer);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    return ui_gpu::read(target);
  }
  UiRect box_of(vask::ui::UiElement* e) { return e != nullptr ? e->box(UiBox::Border) : UiRect{}; }
  vask::ui::UiElement* item(int k) { return so::s_win.doc->element_by_id("item-" + std::to_string(k)); }
  // The side panel on one tab's rows, focused on its first unlocked switch; its item.
  int open_on_a_switch() {
    so::set_open(true, "F2");
    so::s_win.level = 1;
    so::s_win.tab = 0;
    so::s_win.items = so::items();
    for (size_t i = 0; i < so::s_win.items.size(); ++i) {
      const so::Item& it = so::s_win.items[i];
      if (it.kind != so::IT_ROW) continue;
      const so::RowDef& r = so::s_rows[static_cast<size_t>(it.index)];
      if (r.kind == so::TOGGLE && !r.locked) {
        so::s_win.focus = static_cast<int>(i);
        so::rebuild();
        return static_cast<int>(i);
      }
    }
    ADD_FAILURE() << "no switch on the General tab";
    return -1;
  }
  const so::RowDef& row_of_item(int k) {
    return so::s_rows[static_cast<size_t>(so::s_win.items[static_cast<size_t>(k)].index)];
  }
};

TEST_F(SettingsLookGpu, TheFocusRingSitsAtTheFocusedRowAndASwitchShowsOnAndOff) {
  const int k = open_on_a_switch();
  ASSERT_GE(k, 0);
  frame();
  ui_gpu::Pixels px = frame();
  const UiRect row = box_of(item(k));
  ASSERT_GT(row.width, 100.0f);
  SCOPED_TRACE(testing::Message() << "row " << k << " at " << row.left << "," << row.top << " " << row.width << "x"
                                  << row.height);
  const DarkLook& c = kDark;
  EXPECT_EQ(look_rgb(px, row.left + 1, row.top + row.height / 2), c.accent) << "the ring of the focused row";
  const int other = k + 1 < static_cast<int>(so::s_win.items.size()) ? k + 1 : k - 1;
  const UiRect plain = box_of(item(other));
  if (plain.width > 0) {
    EXPECT_NE(look_rgb(px, plain.left + 1, plain.top + plain.height / 2), c.accent)
        << plain.left << "," << plain.top << " " << plain.width << "x" << plain.height;
  }
  // The switch: the knob sits at the end of its state, and the other end shows the fill of
  // that state (the tinted track when on, the grey one when off).
  const auto check_switch = [&](const ui_gpu::Pixels& picture, bool on) {
    const UiRect tog = box_of(item(k)->query(".tog"));
    const UiRect knob = box_of(item(k)->query(".knob"));
    ASSERT_GT(tog.width, 40.0f);
    const float mid = tog.top + tog.height / 2;
    EXPECT_EQ(knob.left + knob.width / 2 > tog.left + tog.width / 2, on);
    EXPECT_EQ(look_rgb(picture, knob.left + knob.width / 2, mid), c.knob);
    if (on) {
      EXPECT_EQ(look_rgb(picture, tog.left + 6, mid), c.accent);
    } else {
      EXPECT_EQ(look_rgb(picture, tog.left + tog.width - 6, mid), c.switch_off);
    }
  };
  const bool was_on = row_of_item(k).value != 0;
  check_switch(px, was_on);
  so::choose();  // flips it
  EXPECT_NE(row_of_item(k).value != 0, was_on);
  frame();
  check_switch(frame(), !was_on);
}

TEST_F(SettingsLookGpu, AMouseClickOnARowsPaintedBoxChoosesThatRow) {
  const int k = open_on_a_switch();
  ASSERT_GE(k, 0);
  so::s_win.focus = 0;
  so::rebuild();
  frame();
  frame();
  const bool was_on = row_of_item(k).value != 0;
  const UiRect name = box_of(item(k)->query(".n"));
  ASSERT_GT(name.width, 0.0f);
  const float x = name.left + 4, y = name.top + name.height / 2;
  presenter.pointer_move(x, y);
  presenter.pointer_down(0, x, y);
  presenter.pointer_up(0, x, y);
  EXPECT_EQ(so::s_win.focus, k);
  EXPECT_EQ(row_of_item(k).value != 0, !was_on);
}

TEST_F(SettingsLookGpu, TypedTextReachesTheReportsBoxAndHidesItsPlaceholder) {
  so::set_open(true, "F8");
  so::open_report(false);
  for (int i = 0; i < 10 && !so::s_win.doc->element_by_id("note")->focused(); ++i) frame();
  ASSERT_TRUE(so::s_win.doc->element_by_id("note")->focused());
  frame();  // the field's editor takes the focus in the frames after the document's
  frame();
  vask::ui::UiElement* body = so::s_win.doc->element_by_id("body");
  EXPECT_FALSE(body->has_class("hasnote"));
  InputEvent typed;
  typed.source = doredo::input::keyboard_source();
  typed.payload = doredo::input::TextInput{"abc"};
  EXPECT_TRUE(so::on_event(typed));
  frame();
  frame();
  EXPECT_EQ(so::s_win.doc->element_by_id("note")->value(), "abc");
  EXPECT_TRUE(body->has_class("hasnote"));
}

TEST_F(SettingsLookGpu, TheMenuBarsStripIsPaintedAcrossTheTop) {
  pc_settings_set_int("menu_bar_always", 1);
  so::s_win.bar = false;
  so::bar_show(true);
  so::set_open(true, "F2");
  frame();
  const ui_gpu::Pixels px = frame();
  const DarkLook& c = kDark;
  vask::ui::UiElement* bar = so::s_win.doc->element_by_id("mbar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(box_of(bar).height, 41.0f);
  EXPECT_EQ(look_rgb(px, kLookW - 20, 20), c.panel);
  const UiRect panel = box_of(so::s_win.doc->element_by_id("panel"));
  EXPECT_GE(panel.top, 41.0f);
}

// The menu bar shown over the open side panel (the pointer went to the top) is put away by
// F8 with the rest: once the report panel is closed again, no strip is painted at the top.
TEST_F(SettingsLookGpu, AfterF8AndItsReportTheMenuBarIsNotPaintedAgain) {
  so::set_open(true, "F2");
  so::bar_show(true);
  frame();
  ui_gpu::Pixels px = frame();
  ASSERT_EQ(look_rgb(px, 20, 20), kDark.panel) << "the strip with the bar up";
  EXPECT_TRUE(so::on_event(key(SDLK_F8)));
  ASSERT_TRUE(so::s_win.report);
  so::close_report("Esc");
  ASSERT_TRUE(so::s_win.open);
  frame();
  px = frame();
  EXPECT_NE(look_rgb(px, 20, 20), kDark.panel) << "the strip after the report";
}

TEST_F(SettingsLookGpu, TheQuitFadeLiesOverEverythingAtItsOpacity) {
  so::set_open(true, "F2");
  vask::ui::UiElement* body = so::s_win.doc->element_by_id("body");
  vask::ui::UiElement* fade = so::s_win.doc->element_by_id("fade");
  ASSERT_NE(fade, nullptr);
  body->set_class("quitting", true);
  fade->set_property("opacity", "1.000000");
  ui_gpu::Pixels px = frame();
  const UiRect panel = box_of(so::s_win.doc->element_by_id("panel"));
  const float x = panel.left + panel.width / 2, y = panel.top + panel.height / 2;
  EXPECT_EQ(look_rgb(px, x, y), 0x000000u);
  EXPECT_EQ(px.at(uint32_t(x), uint32_t(y))[3], 255);
  fade->set_property("opacity", "0.000000");
  px = frame();
  EXPECT_NE(look_rgb(px, x, y), 0x000000u) << "the panel shows through a clear fade";
}

// Over the game the side panel is glass: the game picture (the UI's base layer then) shows
// through the panel blurred, and beside it through the veil as sharp as it is.
TEST_F(SettingsLookGpu, OverTheGameTheSidePanelShowsTheGamePictureBlurred) {
  ASSERT_GE(open_on_a_switch(), 0);
  ASSERT_FALSE(so::s_win.in_hub);
  // A game picture of wide bands, dark and light, one above the other.
  std::vector<uint8_t> bands(size_t(kLookW) * kLookH * 4);
  for (int y = 0; y < kLookH; ++y) {
    const uint8_t v = (y / 32) % 2 != 0 ? 230 : 20;
    for (int x = 0; x < kLookW; ++x) {
      uint8_t* p = &bands[(size_t(y) * kLookW + size_t(x)) * 4];
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  }
  const auto scene = ui_gpu::make_target(kLookW, kLookH);
  ui_gpu::fill(scene, bands);
  ui_gpu::Pixels px;
  for (int i = 0; i < 2; ++i) {
    pc_settings_overlay_frame();
    const ImDrawData* data = vask::ui::draw_frame(presenter, canvas, {kLookW, kLookH, 1}, &renderer);
    ASSERT_NE(data, nullptr);
    const bool backdrop = rml::has_backdrop(*data);
    EXPECT_TRUE(backdrop) << "the side panel asks for no backdrop";
    ui_gpu::begin(renderer, target, backdrop ? rml::BaseLayerContent::Scene : rml::BaseLayerContent::Transparent,
                  &scene);
    rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    px = ui_gpu::read(target);
  }
  ASSERT_FALSE(px.rgba.empty());
  const UiRect panel = box_of(so::s_win.doc->element_by_id("panel"));
  ASSERT_GT(panel.width, 100.0f);
  ASSERT_LT(panel.left + panel.width + 60, float(kLookW));
  // Down a column: the brightness's range and its steepest step from one row to the next.
  const auto down = [&](int x, int& range, int& step) {
    int lo = 255, hi = 0, prev = -1;
    step = 0;
    for (int y = int(panel.top) + 30; y < int(panel.top + panel.height) - 30; ++y) {
      const int v = px.at(uint32_t(x), uint32_t(y))[1];
      lo = std::min(lo, v), hi = std::max(hi, v);
      if (prev >= 0) step = std::max(step, std::abs(v - prev));
      prev = v;
    }
    range = hi - lo;
  };
  int in_range = 0, in_step = 0, out_range = 0, out_step = 0;
  // In the panel's left padding, where no row covers it.
  down(int(panel.left) + 8, in_range, in_step);
  down(int(panel.left + panel.width) + 40, out_range, out_step);
  EXPECT_GE(out_step, 60) << "the game picture beside the panel is not the game picture";
  EXPECT_GE(in_range, 8) << "the panel hides the game picture: no backdrop";
  EXPECT_LE(in_step * 8, out_step) << "what shows through the panel is not blurred";
}

}  // namespace
}  // namespace settings_window_test
