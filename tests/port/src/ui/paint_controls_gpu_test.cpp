// The controls screen drawn by its painter through the presenter on the headless device
// (Dawn on the CPU Vulkan driver), the frame read back: the raw dot of a stick pushed fully
// right is painted 50 dp right of its gate's centre, and the centre itself shows no dot.
// Where the screen puts the dot for a pushed virtual stick is paint_controls_test's.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "paint_controls.h"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_screen.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "support/temp_folder.h"
#include "ui_canvas.h"
#include "ui_gpu_support.hpp"
#include "ui_presenter.h"
#include "ui_window.h"

namespace paint_controls_gpu_test {
namespace {

namespace rml = doredo::rmlui;
using vask::ui::UiBox;
using vask::ui::UiRect;

constexpr int kW = 1340, kH = 800;

class PaintControlsGpu : public testing::Test {
 protected:
  void SetUp() override {
    if (!ui_gpu::start_device()) GTEST_SKIP() << "no device here (Dawn on the CPU Vulkan driver)";
    namespace fs = std::filesystem;
    const fs::path program = fs::path(folder_.path()) / "program";
    fs::create_directories(program / "ui" / "lang");
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << "language.name = English\n";
    fs::copy_file(VASK_SOURCE_DIR "/ui/controls.rml", program / "ui" / "controls.rml");
    ::setenv("VASK_LANG", "en", 1);
    ::setenv("VASK_ROOT", (fs::path(folder_.path()) / "user").c_str(), 1);
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    char out[1400];
    const std::string settings = pc_paths_get(PC_PLACE_SETTINGS, nullptr, out, sizeof out);
    fs::create_directories(settings);
    pc_settings_reset();
    pc_settings_load(settings.c_str());
    vask_controls_ui::profile_state() = vask_controls_ui::ProfileState{};
    vask_controls_ui::screen_reset();
    target_ = ui_gpu::make_target(kW, kH);
    vask::ui::connect(presenter_, canvas_);
    presenter_.set_painter(pc_paths_get(PC_PLACE_UI, "controls.rml", out, sizeof out),
                           vask::ui::controls_painter(presenter_, canvas_));
    vask::ui::set_window_context(&presenter_);
    pc_controls_ui_open();
    ASSERT_EQ(pc_controls_ui_is_open(), 1);
  }
  void TearDown() override {
    if (pc_controls_ui_is_open()) vask_controls_ui::close_screen();
    vask_controls_ui::screen_reset();
    vask::ui::set_window_context(nullptr);
    vask_controls_ui::profile_state() = vask_controls_ui::ProfileState{};
    pc_settings_reset();
    pc_paths_reset();
    ::unsetenv("VASK_ROOT");
  }
  ui_gpu::Pixels frame() {
    ui_gpu::begin(renderer_, target_);
    const ImDrawData* data = vask::ui::draw_frame(presenter_, canvas_, {kW, kH, 1}, &renderer_);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer_, *data);
    ui_gpu::end(renderer_);
    return ui_gpu::read(target_);
  }
  UiRect box(const char* id) {
    vask::ui::UiElement* e = vask_controls_ui::screen().doc->element_by_id(id);
    EXPECT_NE(e, nullptr) << id;
    return e != nullptr ? e->box(UiBox::Border) : UiRect{};
  }

  vask_test::TempFolder folder_{"vask_paint_controls_gpu"};
  rml::RenderInterface renderer_;  // outlives the canvas, which gives its pictures back
  vask::ui::UiCanvas canvas_;
  vask::ui::UiPresenter presenter_{kW, kH};
  doredo::webgpu::TextureWithSampler target_;
};

uint32_t paint_controls_rgb(const ui_gpu::Pixels& px, float x, float y) {
  const uint8_t* p = px.at(uint32_t(x), uint32_t(y));
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST_F(PaintControlsGpu, AStickPushedRightPaintsItsRawDot50DpRightOfTheGateCentre) {
  // What the live view writes for the main stick at full deflection to the right.
  vask_controls_ui::place("raw-0", 50, 0, 6.5f);
  vask_controls_ui::place("sent-0", -40, 30, 4);  // the shaped dot out of the way
  frame();  // pictures are asked for in the first painted frame
  const ui_gpu::Pixels px = frame();
  const UiRect gate = box("gate-0");
  ASSERT_GT(gate.width, 0);
  const float cx = gate.left + gate.width / 2, cy = gate.top + gate.height / 2;
  EXPECT_EQ(paint_controls_rgb(px, cx + 50, cy), 0xF2C318u) << "the raw dot";
  EXPECT_NE(paint_controls_rgb(px, cx + 50 - 10, cy), 0xF2C318u) << "only the dot's width";
  EXPECT_NE(paint_controls_rgb(px, cx, cy), 0xF2C318u) << "nothing left at rest";
}

}  // namespace
}  // namespace paint_controls_gpu_test
