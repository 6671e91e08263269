// The hub's page drawn by its painter through the presenter on the headless device (Dawn
// on the CPU Vulkan driver), frames read back: the hub runs its own frames on the tests'
// clock with the presenter as the window's context, a disc picture with a hole in the
// middle stands for the disc, and clicks go through the presenter's hit test on the
// painted boxes.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "paint_hub.h"
#include "pc_hub.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "port/src/hub/hub_page_fixture.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_gpu_support.hpp"
#include "ui_presenter.h"
#include "ui_window.h"

namespace {

namespace rml = doredo::rmlui;
using vask::ui::UiBox;
using vask::ui::UiRect;

constexpr int kHubW = 800, kHubH = 480;
// The page's scale there, as the hub's fit gives it: its 1,600 x 960 dp in the window.
constexpr float kHubRatio = 0.5f;
constexpr uint32_t kDiscBlue = 0x3D4F8F;
// The page's colour in hub.rml's style, dark and light.
constexpr uint32_t kPageDark = 0x1B211C, kPageLight = 0xEEF2EC;
constexpr uint32_t kSmearRed = 0xB0301C;

// A 64 x 64 disc of one colour: opaque between radii 10 and 31, clear in the hole and
// around it.
std::vector<uint8_t> ring_pixels(uint32_t rgb) {
  std::vector<uint8_t> p(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
      if (r < 10 || r > 31) continue;
      uint8_t* q = &p[size_t(y * 64 + x) * 4];
      q[0] = uint8_t(rgb >> 16), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb), q[3] = 255;
    }
  }
  return p;
}

// The disc's face in blue; its spinning smear in red.
std::vector<uint8_t>& disc_pixels() {
  static std::vector<uint8_t> px = ring_pixels(kDiscBlue);
  return px;
}
std::vector<uint8_t>& smear_pixels() {
  static std::vector<uint8_t> px = ring_pixels(kSmearRed);
  return px;
}

uint32_t rgb(const ui_gpu::Pixels& px, float x, float y) {
  const uint8_t* p = px.at(uint32_t(x), uint32_t(y));
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The colour of a thin line along a box's left edge, at mid height: the first pixels from
// the edge inwards that are wholly the line.
bool left_line_is(const ui_gpu::Pixels& px, const UiRect& box, uint32_t colour) {
  const float y = box.top + box.height / 2;
  for (int dx = -1; dx <= 3; ++dx) {
    if (rgb(px, std::floor(box.left) + float(dx), y) == colour) return true;
  }
  return false;
}

struct HubLookGpu : hubtest::HubPage {
  rml::RenderInterface renderer;  // outlives the canvas, which gives its pictures back
  vask::ui::UiCanvas canvas;
  vask::ui::UiPresenter presenter{kHubW, kHubH};
  doredo::webgpu::TextureWithSampler target;

  void SetUp() override {
    HubPage::SetUp();
    if (!ui_gpu::start_device()) GTEST_SKIP() << "no device here (Dawn on the CPU Vulkan driver)";
    target = ui_gpu::make_target(kHubW, kHubH);
    vask::ui::connect(presenter, canvas);
    char page[1400];
    pc_paths_get(PC_PLACE_UI, "hub.rml", page, sizeof page);
    presenter.set_painter(page, vask::ui::hub_painter(presenter, canvas));
    vask::ui::set_window_context(&presenter);
    ASSERT_TRUE(hub::setup());
    // After the set-up, whose first run in a process registers the hub's own providers.
    rml::register_texture_provider("disc", [](std::string_view source) -> std::optional<rml::RuntimeTexture> {
      const bool smear = source.find("smear") != std::string_view::npos;
      return rml::RuntimeTexture{64, 64, smear ? smear_pixels() : disc_pixels(), false, false};
    });
  }
  void TearDown() override {
    hub::reset();
    rml::unregister_texture_provider("disc");
    HubPage::TearDown();
  }

  // One pass of the hub, then its page drawn and read back. With the device up and no
  // window, the platform's event pump waits for an event: one is always there.
  ui_gpu::Pixels frame() {
    SDL_Event wake{};
    wake.type = SDL_EVENT_USER;
    SDL_PushEvent(&wake);
    hub::frame();
    ui_gpu::begin(renderer, target);
    const ImDrawData* data = vask::ui::draw_frame(presenter, canvas, {kHubW, kHubH, kHubRatio}, &renderer);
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
  // Inside PLAY's rounded face, clear of its word and the slot line.
  void play_face(float& x, float& y) {
    const UiRect b = box("play", UiBox::Padding);
    x = b.left + b.width - 30, y = b.top + b.height - 10;
  }
};

TEST_F(HubLookGpu, TheDiscsCentreShowsThePageThroughTheHole) {
  frame();  // pictures are asked for in the first painted frame
  const ui_gpu::Pixels px = frame();
  const UiRect disc = box("disc");
  ASSERT_GT(disc.width, 100.0f);
  const float cx = disc.left + disc.width / 2, cy = disc.top + disc.height / 2;
  EXPECT_EQ(rgb(px, cx, cy), kPageDark) << "the hole";
  EXPECT_EQ(rgb(px, cx, cy - disc.width * 0.32f), kDiscBlue) << "the disc around it";
  EXPECT_EQ(rgb(px, disc.left + 2, disc.top + 2), kPageDark) << "the page beyond the rim";
}

TEST_F(HubLookGpu, PlaysFillFollowsThePointerAndTheRingTheTheme) {
  frame();
  float x = 0, y = 0;
  ui_gpu::Pixels px = frame();
  play_face(x, y);
  EXPECT_EQ(rgb(px, x, y), 0xA9C3A3u);
  const UiRect ring = box("playring");
  EXPECT_TRUE(left_line_is(px, ring, 0xBACFB5u)) << "the focus ring around PLAY";

  presenter.pointer_move(x, y);
  frame();  // the new face is drawn from this frame's decorator
  px = frame();
  EXPECT_EQ(rgb(px, x, y), 0xB7CFB1u) << "under the pointer";

  presenter.pointer_leave();
  hub::s_doc->element_by_id("body")->set_class("light", true);
  frame();
  px = frame();
  EXPECT_TRUE(left_line_is(px, ring, 0x7E9B78u)) << "the ring in the light theme";
  EXPECT_EQ(rgb(px, x, y), 0xA9C3A3u);
  EXPECT_EQ(rgb(px, 4, 4), kPageLight);
}

// Texts are drawn clipped to their boxes; the pictures drawn after them keep to their own.
TEST_F(HubLookGpu, WithTextsAndTheCrashBarUpPlaysFaceAndRingAreStillDrawn) {
  hub::set_status("Ready");
  hub::set_note("A note line");
  hub::show_save();
  hub::crash_bar_show(true);
  frame();
  const ui_gpu::Pixels px = frame();
  float x = 0, y = 0;
  play_face(x, y);
  EXPECT_EQ(rgb(px, x, y), 0xA9C3A3u);
  EXPECT_TRUE(left_line_is(px, box("playring"), 0xBACFB5u));
  const UiRect bar = box("crashbar");
  EXPECT_GT(bar.width, 0.0f) << "the crash bar is laid out";
}

// The crash bar stands between the wordmark and the gear: both are still drawn where they
// are, and the bar's own colour lies between them.
TEST_F(HubLookGpu, TheCrashBarLeavesTheWordmarkAndTheGearSeen) {
  static std::vector<uint8_t> rust(4 * 1 * 4);
  for (size_t i = 0; i < 16; i += 4) rust[i] = 0xB0, rust[i + 1] = 0x4A, rust[i + 2] = 0x2A, rust[i + 3] = 255;
  rml::register_texture_provider("brand", [](std::string_view) -> std::optional<rml::RuntimeTexture> {
    return rml::RuntimeTexture{4, 1, rust, false, false};
  });
  hub::crash_bar_show(true);
  frame();
  const ui_gpu::Pixels px = frame();
  const UiRect mark = box("wordmark"), gear = box("gear"), bar = box("crashbar");
  EXPECT_EQ(rgb(px, mark.left + mark.width / 2, mark.top + mark.height / 2), 0xB04A2Au) << "the wordmark is drawn";
  EXPECT_LE(mark.left + mark.width, bar.left);
  EXPECT_LE(bar.left + bar.width, gear.left);
  EXPECT_EQ(rgb(px, bar.left + 8, bar.top + bar.height / 2), 0x8A3A2Au) << "the bar is drawn beside them";
  // The gear's corner is the page's, not the bar's.
  EXPECT_NE(rgb(px, gear.left + 2, gear.top + 2), 0x8A3A2Au);
  rml::unregister_texture_provider("brand");
}

TEST_F(HubLookGpu, TheWordmarkFollowsTheTheme) {
  static std::vector<uint8_t> rust(4 * 1 * 4), cream(4 * 1 * 4);
  for (size_t i = 0; i < 16; i += 4) {
    rust[i] = 0xB0, rust[i + 1] = 0x4A, rust[i + 2] = 0x2A, rust[i + 3] = 255;
    cream[i] = 0xF0, cream[i + 1] = 0xE0, cream[i + 2] = 0xC0, cream[i + 3] = 255;
  }
  rml::register_texture_provider("brand", [](std::string_view source) -> std::optional<rml::RuntimeTexture> {
    return rml::RuntimeTexture{4, 1, source.find("light") != std::string_view::npos ? cream : rust, false, false};
  });
  frame();
  const UiRect mark = box("wordmark");
  const float x = mark.left + mark.width / 2, y = mark.top + mark.height / 2;
  EXPECT_EQ(rgb(frame(), x, y), 0xB04A2Au);
  hub::s_doc->element_by_id("body")->set_class("light", true);
  frame();
  EXPECT_EQ(rgb(frame(), x, y), 0xF0E0C0u);
  rml::unregister_texture_provider("brand");
}

TEST_F(HubLookGpu, ThePainterWritesTheSwayItDrewAndHoldsAHeldPose) {
  hubtest::s_now_ns = 1500 * int64_t(1000000);  // a quarter of the bob's period: it is at its top
  frame();
  float bob = 0, tilt = 0;
  vask::ui::hub_sway(1500, bob, tilt);
  ASSERT_GT(std::fabs(bob), 5.0f);
  char want[64];
  snprintf(want, sizeof want, "translateY(%.2fdp)", bob);
  EXPECT_EQ(hub::s_doc->element_by_id("discfloat")->property("transform").value_or(""), want);
  // PLAY held: the hub keeps the pose that was drawn, and the painter draws it while the
  // clock moves on.
  hub::hitch(false);
  advance(2000);
  frame();
  EXPECT_EQ(hub::s_doc->element_by_id("discfloat")->property("transform").value_or(""), want);
  hub::unhitch();
  frame();
  EXPECT_NE(hub::s_doc->element_by_id("discfloat")->property("transform").value_or(""), want) << "free again";
  // Without animations the disc stands still.
  hub::s_doc->element_by_id("body")->set_class("noanim", true);
  frame();
  EXPECT_EQ(hub::s_doc->element_by_id("discfloat")->property("transform").value_or(""), "translateY(0.00dp)");
}

TEST_F(HubLookGpu, AFastSpinShowsTheSmearAndTheLabelComesBackAsItSlows) {
  pc_settings_set_int("ui_animations", 0);  // no sway: the disc keeps its place
  frame();
  const UiRect disc = box("disc");
  const float x = disc.left + disc.width / 2, y = disc.top + disc.height / 2 - disc.width * 0.32f;
  EXPECT_EQ(rgb(frame(), x, y), kDiscBlue) << "at rest";
  // A flick: the disc coasts from 2,000 degrees a second, slowing as it goes.
  hub::s_turn_speed = 2000;
  ui_gpu::Pixels px;
  for (int i = 0; i < 4; ++i) advance(20), px = frame();
  EXPECT_EQ(rgb(px, x, y), kSmearRed) << "spinning fast, at " << hub::s_turn_speed << " degrees a second";
  EXPECT_EQ(rgb(px, x, disc.top + disc.height / 2), kPageDark) << "the smear keeps the hole";
  // Between the two speeds the label shows through the smear.
  while (hub::s_turn_speed > 800) advance(20), px = frame();
  for (int i = 0; i < 3; ++i) advance(20), px = frame();
  const uint32_t mixed = rgb(px, x, y);
  EXPECT_NE(mixed, kSmearRed);
  EXPECT_NE(mixed, kDiscBlue);
  EXPECT_GT(mixed & 0xFF, kSmearRed & 0xFF) << "some of the label's blue";
  // Slow again, and at rest: the label.
  while (hub::s_turn_speed > 400) advance(20), px = frame();
  for (int i = 0; i < 3; ++i) advance(20), px = frame();
  EXPECT_EQ(rgb(px, x, y), kDiscBlue) << "at " << hub::s_turn_speed << " degrees a second";
  for (int i = 0; i < 400 && (hub::s_turn_speed != 0 || hub::s_turn_angle != 0); ++i) advance(20), px = frame();
  EXPECT_EQ(hub::s_turn_angle, 0.0f) << "settled on a whole turn";
  EXPECT_EQ(rgb(frame(), x, y), kDiscBlue) << "back to 0 from a whole turn is no spin";
  pc_settings_reset();
}

TEST_F(HubLookGpu, AClickOnPlaysPaintedBoxPlaysAndTheHubReturnsOneAfterTheLift) {
  frame();
  const ui_gpu::Pixels before = frame();
  const UiRect disc = box("disc");
  float x = 0, y = 0;
  play_face(x, y);
  presenter.pointer_move(x, y);
  presenter.pointer_down(0, x, y);
  EXPECT_TRUE(hub::s_doc->element_by_id("body")->has_class("hitched")) << "held by the mouse";
  presenter.pointer_up(0, x, y);
  EXPECT_TRUE(hub::s_play);
  EXPECT_TRUE(hub::s_doc->element_by_id("body")->has_class("playing"));
  EXPECT_TRUE(hub::s_doc->element_by_id("body")->has_class("prelifted"));
  // The lift: the disc's picture rises from its box, from the first frame that shows it.
  frame();
  advance(1000);
  const ui_gpu::Pixels lifted = frame();
  const float cx = disc.left + disc.width / 2, rim = disc.top + disc.height / 2 + disc.width * 0.45f;
  EXPECT_EQ(rgb(before, cx, rim), kDiscBlue);
  EXPECT_EQ(rgb(lifted, cx, rim), kPageDark) << "the disc's lower edge has risen above that row";
  // The run ends once 1,050 ms of the lift have passed on the clock, which now runs as it
  // is read; its frame's pump finds an event.
  hubtest::s_step_ns = 100 * int64_t(1000000);
  SDL_Event wake{};
  wake.type = SDL_EVENT_USER;
  SDL_PushEvent(&wake);
  EXPECT_EQ(pc_hub_run(), 1);
  EXPECT_EQ(hub::s_doc, nullptr) << "the page is closed";
}

}  // namespace
