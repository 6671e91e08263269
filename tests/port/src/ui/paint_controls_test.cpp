// The controls screen on the product's presenter and painter, without a device: the live
// view's dots land where the screen puts them (a stick pushed fully right puts its raw dot
// 50 dp right of its gate's centre, at any pixel ratio), every row the screen focuses has a
// box, and a frame paints the whole screen.
#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "paint_controls.h"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_screen.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"
#include "support/temp_folder.h"
#include "ui_canvas.h"
#include "ui_presenter.h"
#include "ui_window.h"

namespace paint_controls_test {
namespace {

using vask::ui::UiBox;
using vask::ui::UiRect;

// The parameter is the pixel ratio. Each test gets its own program folder, holding the controls
// page and a one-line English file, and its own user folder, so the settings of the person running
// it are not touched.
class PaintControls : public testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    namespace fs = std::filesystem;
    const fs::path program = fs::path(folder_.path()) / "program";
    fs::create_directories(program / "ui" / "lang");
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << "language.name = English\n";
    fs::copy_file(VASK_SOURCE_DIR "/ui/controls.rml", program / "ui" / "controls.rml");
    ::setenv("VASK_LANG", "en", 1);
    ::setenv("VASK_ROOT", (fs::path(folder_.path()) / "user").c_str(), 1);
    // The paths are set up anew once VASK_ROOT is in place; the texts, the settings folder and the
    // page's path below all depend on them.
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    char out[1400];
    const std::string settings = pc_paths_get(PC_PLACE_SETTINGS, nullptr, out, sizeof out);
    fs::create_directories(settings);
    pc_settings_reset();
    pc_settings_load(settings.c_str());
    // The profile state and the screen are global and outlive a test, so both are cleared here and
    // again in TearDown.
    vask_controls_ui::profile_state() = vask_controls_ui::ProfileState{};
    vask_controls_ui::screen_reset();
    const float k = GetParam();
    // The window grows with the ratio, so the page keeps 1340 x 800 dp: at 1.5 it is 2010 x 1200
    // pixels.
    presenter_.set_dimensions(int(1340 * k), int(800 * k));
    presenter_.set_dp_ratio(k);
    // The buffer can be used again here, because the settings path was copied into a string above.
    presenter_.set_painter(pc_paths_get(PC_PLACE_UI, "controls.rml", out, sizeof out),
                           vask::ui::controls_painter(presenter_, canvas_));
    vask::ui::set_window_context(&presenter_);
  }
  void TearDown() override {
    // The screen is closed while the window context still points at the presenter. The context is
    // then cleared, since the presenter is destroyed with the fixture.
    if (pc_controls_ui_is_open()) vask_controls_ui::close_screen();
    vask_controls_ui::screen_reset();
    vask::ui::set_window_context(nullptr);
    vask_controls_ui::profile_state() = vask_controls_ui::ProfileState{};
    pc_settings_reset();
    pc_paths_reset();
    ::unsetenv("VASK_ROOT");
  }
  UiRect box(const char* id) {
    vask::ui::UiElement* e = vask_controls_ui::screen().doc->element_by_id(id);
    // A missing or hidden element gives a width of -1, so the checks for a width above 0 fail on
    // it.
    return e != nullptr && e->visible() ? e->box(UiBox::Border) : UiRect{-1, -1, -1, -1};
  }

  vask_test::PadRig rig_;
  vask_test::TempFolder folder_{"vask_paint_controls"};
  vask::ui::UiCanvas canvas_;
  vask::ui::UiPresenter presenter_{1340, 800};
};

TEST_P(PaintControls, AStickPushedRightPutsItsRawDot50DpRightOfTheGateCentre) {
  const float k = GetParam();
  const SDL_JoystickID id = rig_.attach({});
  // Lets the new pad's events arrive before the pads are counted.
  rig_.pump();
  ASSERT_EQ(PADCount(), 1u);
  PADSetPortForIndex(0, 0);
  PADInit();
  pc_controls_ui_open();
  ASSERT_EQ(pc_controls_ui_is_open(), 1);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 32767);
  pc_controls_ui_frame();
  // The frame has just moved the dots; laying out now brings the boxes up to date before they are
  // read.
  vask_controls_ui::screen().doc->layout_now();
  const UiRect gate = box("gate-0"), dot = box("raw-0");
  ASSERT_GT(gate.width, 0);
  ASSERT_GT(dot.width, 0);
  // The gate is 112 dp wide, so 168 pixels at ratio 1.5. The dot's centre lies 50 dp right of the
  // gate's, which is 75 pixels there, and at the same height.
  EXPECT_NEAR(gate.width, 112 * k, 0.01f);
  EXPECT_NEAR(dot.left + dot.width / 2 - (gate.left + gate.width / 2), 50 * k, 0.05f);
  EXPECT_NEAR(dot.top + dot.height / 2, gate.top + gate.height / 2, 0.05f);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 0);
}

TEST_P(PaintControls, EveryFocusableRowHasABoxAndAFramePaints) {
  pc_controls_ui_open();
  ASSERT_EQ(pc_controls_ui_is_open(), 1);
  vask_controls_ui::screen().doc->layout_now();
  for (int i = 0; i < vask_controls_ui::kSlotCount; ++i) {
    // Slots that cannot take the focus need no box and are passed over.
    if (!vask_controls_ui::focusable(i)) continue;
    const std::string id = vask_controls_ui::elem_id(i);
    EXPECT_GT(box(id.c_str()).width, 0) << id;
  }
  // The presenter paints into the canvas between begin and end. The draw data is counted and not
  // replayed, so no device is needed.
  canvas_.begin(presenter_.width(), presenter_.height(), nullptr);
  presenter_.frame();
  const ImDrawData* drawn = canvas_.end();
  ASSERT_NE(drawn, nullptr);
  EXPECT_GT(drawn->TotalVtxCount, 0);
}

// At 1.0 a length left in dp would look right; 1.5 shows the mistake.
INSTANTIATE_TEST_SUITE_P(Ratios, PaintControls, testing::Values(1.0f, 1.5f));

}  // namespace
}  // namespace paint_controls_test
