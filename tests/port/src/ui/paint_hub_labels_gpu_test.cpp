// The disc-label page drawn by the hub's painter through the presenter on the headless
// device (Dawn on the CPU Vulkan driver): the editor shows the composed label, a drag
// through the presenter's hit test moves the picture by the pointer scaled to the editor,
// and a name typed into the name box with Enter stores the draft.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "disc_label.h"
#include "doredo/png.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "paint_hub.h"
#include "pc_hub.h"
#include "pc_paths.h"
#include "port/src/hub/hub_page_fixture.h"
#include "hub_labels.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_gpu_support.hpp"
#include "ui_presenter.h"
#include "ui_window.h"

namespace {

namespace fs = std::filesystem;
namespace rml = doredo::rmlui;
namespace lb = hub::labels;
using vask::ui::UiBox;
using vask::ui::UiRect;

constexpr int kLabelsW = 800, kLabelsH = 480;
// The page's scale there, as the hub's fit gives it.
constexpr float kLabelsRatio = 0.5f;

disc_label::Rgba lg_solid(int side, uint8_t r, uint8_t a) {
  disc_label::Rgba p;
  p.w = p.h = side;
  p.px.assign(size_t(side) * size_t(side) * 4, 0);
  for (size_t i = 0; i < p.px.size(); i += 4) p.px[i] = r, p.px[i + 3] = a;
  return p;
}

struct HubLabelsGpu : hubtest::HubPage {
  rml::RenderInterface renderer;  // outlives the canvas, which gives its pictures back
  vask::ui::UiCanvas canvas;
  vask::ui::UiPresenter presenter{kLabelsW, kLabelsH};
  doredo::webgpu::TextureWithSampler target;

  void SetUp() override {
    HubPage::SetUp();
    if (!ui_gpu::start_device()) GTEST_SKIP() << "no device here (Dawn on the CPU Vulkan driver)";
    target = ui_gpu::make_target(kLabelsW, kLabelsH);
    vask::ui::connect(presenter, canvas);
    char page[1400];
    pc_paths_get(PC_PLACE_UI, "hub.rml", page, sizeof page);
    presenter.set_painter(page, vask::ui::hub_painter(presenter, canvas));
    vask::ui::set_window_context(&presenter);
    vask::ui::set_window_input([this](const doredo::input::InputEvent& event) {
      const DoredoWindowSize size{kLabelsW, kLabelsH, kLabelsW, kLabelsH, kLabelsW, kLabelsH, 1};
      return presenter.process_input(event, size).handled;
    });
    ASSERT_TRUE(hub::setup());
    // Small page pictures of our own: a bare disc clear over the label, so the editor
    // shows the picture itself.
    hub::s_disc_px = 64, hub::s_edit_px = 40, hub::s_thumb_px = 16;
    lb::s_page.frame_edit = lg_solid(40, 0, 0);
    lb::s_page.own_edit = lg_solid(40, 90, 255);
    lb::s_page.frame_thumb = lg_solid(16, 0, 0);
    lb::s_page.own_thumb = lg_solid(16, 90, 255);
    fs::create_directories(disc_label::folder());
  }
  void TearDown() override {
    vask::ui::set_window_input({});
    hub::reset();
    HubPage::TearDown();
  }
  ui_gpu::Pixels frame() {
    SDL_Event wake{};
    wake.type = SDL_EVENT_USER;
    SDL_PushEvent(&wake);
    hub::frame();
    ui_gpu::begin(renderer, target);
    const ImDrawData* data = vask::ui::draw_frame(presenter, canvas, {kLabelsW, kLabelsH, kLabelsRatio}, &renderer);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    return ui_gpu::read(target);
  }
  UiRect box(const char* id, UiBox which = UiBox::Border) {
    vask::ui::UiElement* e = hub::s_doc->element_by_id(id);
    EXPECT_NE(e, nullptr) << id;
    return e != nullptr ? e->box(which) : UiRect{};
  }
  void red_picture(const char* name) {
    std::vector<uint8_t> px(64 * 64 * 4, 0), png;
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 3] = 255;
    ASSERT_TRUE(doredo::png::encode_rgba(px.data(), 64, 64, png));
    put(fs::path(disc_label::folder()) / name, png);
  }
  void key(SDL_Keycode k) {
    doredo::input::InputEvent e;
    e.payload = doredo::input::KeyChanged{SDL_SCANCODE_UNKNOWN, k, 0, true, false};
    hub::on_event(e);
  }
};

uint32_t lg_rgb(const ui_gpu::Pixels& px, float x, float y) {
  const uint8_t* p = px.at(uint32_t(x), uint32_t(y));
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST_F(HubLabelsGpu, TheEditorShowsTheComposedLabel) {
  red_picture("red.png");
  ASSERT_EQ(pc_hub_open_labels(), 1);
  lb::wear("picture:red.png");
  frame();
  const ui_gpu::Pixels px = frame();
  const UiRect e = box("leditbox");
  ASSERT_GT(e.width, 50.0f);
  // Above the centre, clear of the hole: the composed picture's own pixel.
  const uint8_t* want =
      &hub::s_edit.px[(size_t(hub::s_edit.h) / 5 * size_t(hub::s_edit.w) + size_t(hub::s_edit.w) / 2) * 4];
  ASSERT_EQ(want[3], 255);
  EXPECT_EQ(lg_rgb(px, e.left + e.width / 2, e.top + e.height / 5),
            uint32_t(want[0]) << 16 | uint32_t(want[1]) << 8 | want[2]);
  EXPECT_EQ(want[0], 200);
}

TEST_F(HubLabelsGpu, ADragOnTheEditorMovesByThePointerScaledToItsWidth) {
  red_picture("red.png");
  ASSERT_EQ(pc_hub_open_labels(), 1);
  lb::wear("picture:red.png");
  frame();
  frame();
  const UiRect e = box("leditbox", UiBox::Content);
  ASSERT_GT(e.width, 50.0f);
  const float x = e.left + e.width / 2, y = e.top + e.height / 3;
  presenter.pointer_move(x, y);
  presenter.pointer_down(0, x, y);
  presenter.pointer_move(x + 12, y + 6);
  presenter.pointer_up(0, x + 12, y + 6);
  EXPECT_NEAR(lb::s_page.work_place.x, 12 * 420 / e.width, 1e-3);
  EXPECT_NEAR(lb::s_page.work_place.y, 6 * 420 / e.width, 1e-3);
  EXPECT_EQ(lb::s_page.undo.size(), 1u);
}

TEST_F(HubLabelsGpu, ANameTypedIntoTheBoxAndEnterStoresTheDraft) {
  std::vector<uint8_t> px(32 * 32 * 4, 255), png;
  ASSERT_TRUE(doredo::png::encode_rgba(px.data(), 32, 32, png));
  const fs::path photo = put(outside / "photo.png", png);
  ASSERT_EQ(pc_hub_open_labels(), 1);
  lb::add_picture(photo.string());
  ASSERT_EQ(hub::s_wear, lb::kDraft);
  key(SDLK_RETURN);
  ASSERT_EQ(lb::s_page.ask, lb::ASK_NAME_NEW);
  for (int i = 0; i < 3; ++i) frame();  // the box's field takes the focus, its text selected
  doredo::input::InputEvent typed;
  typed.payload = doredo::input::TextInput{"Beach"};
  hub::on_event(typed);
  frame();
  EXPECT_EQ(hub::s_doc->element_by_id("lnamein")->value(), "Beach");
  key(SDLK_RETURN);
  EXPECT_EQ(lb::s_page.ask, lb::ASK_NONE);
  EXPECT_EQ(hub::s_wear, "picture:Beach.png");
  EXPECT_TRUE(fs::exists(fs::path(disc_label::folder()) / "Beach.png"));
}

}  // namespace
