// The hub's set-up and frame as the rest of the program sees them: the shared UI fonts are
// loaded before the pictures, and the body's look classes follow the settings from the
// first frame on.
#include <gtest/gtest.h>

#include <string>

#include "hub_page_fixture.h"
#include "pc_settings.h"
#include "pc_ui_look.h"

namespace {

struct HubLifeLook : hubtest::HubPage {
  void SetUp() override {
    HubPage::SetUp();
    pc_ui_fonts_reset();
  }
  void TearDown() override {
    HubPage::TearDown();
    pc_ui_fonts_reset();
    pc_settings_reset();
  }
  size_t font_loads() const {
    size_t n = 0;
    for (const std::string& call : ui.calls) n += call.rfind("load_font_face ", 0) == 0 ? 1 : 0;
    return n;
  }
  // The last pointer step the hub drove, as the fake recorded it.
  std::string last_pointer() const {
    for (auto it = ui.calls.rbegin(); it != ui.calls.rend(); ++it) {
      if (it->rfind("pointer ", 0) == 0) return *it;
    }
    return {};
  }
};

TEST_F(HubLifeLook, TheSetUpLoadsTheUiFontsOnceBetweenItsFirstTwoMarks) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub::setup());
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t began = out.find("hub: setting up"), fonts = out.find("hub: fonts loaded");
  ASSERT_NE(began, std::string::npos) << out;
  ASSERT_NE(fonts, std::string::npos) << out;
  EXPECT_LT(began, fonts);
  const size_t page = out.find("hub: page loaded");
  ASSERT_NE(page, std::string::npos) << out;
  EXPECT_LT(fonts, page);
  bool inter = false;
  for (const std::string& call : ui.calls) inter = inter || call.find("Inter-Variable.ttf face 0") != std::string::npos;
  EXPECT_TRUE(inter) << "the main face went to the window's context";
  // The page made again (the waiting hub's is reused; a second process run would make one
  // anew) asks the fonts once more and loads nothing.
  const size_t loads = font_loads();
  ASSERT_GT(loads, 0u);
  hub::teardown();
  ASSERT_TRUE(hub::setup());
  EXPECT_EQ(font_loads(), loads);
}

TEST_F(HubLifeLook, TheBodysLookClassesFollowTheThemeAndTheAnimationsSetting) {
  struct Case {
    int appearance, animations;
    bool dark, light, noanim;
  };
  const Case cases[] = {
      {2, 1, true, false, false},
      {1, 1, false, true, false},
      {1, 0, false, true, true},
      {2, 0, true, false, true},
  };
  pc_settings_set_int("ui_appearance", 2);
  pc_settings_set_int("ui_animations", 1);
  ASSERT_TRUE(hub::setup());
  EXPECT_FALSE(body("dark")) << "nothing before the first frame";
  for (const Case& c : cases) {
    pc_settings_set_int("ui_appearance", c.appearance);
    pc_settings_set_int("ui_animations", c.animations);
    hub::frame();  // a changed setting shows in the next frame
    EXPECT_EQ(body("dark"), c.dark) << c.appearance << " " << c.animations;
    EXPECT_EQ(body("light"), c.light) << c.appearance << " " << c.animations;
    EXPECT_EQ(body("noanim"), c.noanim) << c.appearance << " " << c.animations;
    EXPECT_FALSE(body("settings"));
  }
  // An unchanged look is not written again: a class taken off by hand stays off.
  element("body").set_class("dark", false);
  hub::frame();
  EXPECT_FALSE(body("dark"));
  pc_settings_set_int("ui_appearance", 1);
  hub::frame();
  EXPECT_TRUE(body("light"));
  EXPECT_FALSE(body("dark"));
}

// The automated run's pointer: it rests on the disc's centre, then turns the disc a
// quarter turn upwards and lets go while moving, so the disc spins on.
TEST_F(HubLifeLook, TheTestMouseRestsOnTheDiscThenFlicksItAQuarterTurn) {
  env.set("VASK_HUB_TEST_MOUSE", "drag");
  ui.geometry["disc"] = {100, 100, 200, 200};  // centre (200, 200), radius 100
  ASSERT_TRUE(hub::setup());
  testing::internal::CaptureStdout();
  hub::frame();  // the page's first frame starts the hook's clock
  advance(2499);
  hub::frame();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("test mouse"), std::string::npos) << "not before 2,500 ms";
  testing::internal::CaptureStdout();
  advance(1);
  hub::frame();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[hub] test mouse: resting on the disc's centre (200, 200)\n"), std::string::npos) << out;
  EXPECT_EQ(last_pointer(), "pointer mousemove 200.0 200.0");
  advance(4000);  // 6,500 ms: pressed at 0.8 of the radius right of the centre
  hub::frame();
  EXPECT_EQ(last_pointer(), "pointer mousedown 280.0 200.0");
  for (int i = 0; i < 10; ++i) advance(16), hub::frame();
  EXPECT_EQ(last_pointer(), "pointer mousemove 200.0 120.0") << "a quarter circle, upwards";
  EXPECT_NEAR(hub::s_turn_angle, -90.0f, 0.01f);
  testing::internal::CaptureStdout();
  advance(16);
  hub::frame();  // let go 16 ms after the last move: the disc keeps its speed
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(last_pointer(), "pointer mouseup 200.0 120.0");
  EXPECT_LT(hub::s_turn_speed, -500.0f);
  EXPECT_NE(out.find("[hub] test mouse: dragged a quarter turn and let go; the disc's turn -90.0 degrees, speed -5"),
            std::string::npos)
      << out;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 60; ++i) advance(16), hub::frame();  // past 7,300 ms
  out = testing::internal::GetCapturedStdout();
  EXPECT_LT(hub::s_turn_angle, -100.0f) << "spun on";
  const size_t later = out.find("[hub] test mouse: 0.5 s after letting go, the disc's turn -");
  ASSERT_NE(later, std::string::npos) << out;
  EXPECT_EQ(out.find("0.5 s after", out.find("0.5 s after", later) + 1), std::string::npos) << "once";
}

// A dropped disc image is an offer only while the hub waits for a disc.
TEST_F(HubLifeLook, ADroppedImageIsOfferedOnlyWhileThereIsNoDisc) {
  const fs::path image = put(outside / "usa.iso", hubtest::disc("RQ4E"));
  ASSERT_TRUE(hub::setup());
  hub::drop_file(image.string());  // the full hub: its disc is in use
  EXPECT_FALSE(body("offer"));
  hub::wait_start();
  hub::drop_file(image.string());
  EXPECT_TRUE(body("offer"));
  hub::cancel_offer();
  EXPECT_FALSE(body("offer"));
}

// Without "drag" the pointer only rests.
TEST_F(HubLifeLook, TheTestMouseWithoutDragOnlyRests) {
  env.set("VASK_HUB_TEST_MOUSE", "1");
  ui.geometry["disc"] = {100, 100, 200, 200};
  ASSERT_TRUE(hub::setup());
  for (int i = 0; i < 100; ++i) advance(100), hub::frame();
  size_t pointer = 0;
  for (const std::string& call : ui.calls) pointer += call.rfind("pointer ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(pointer, 1u);
  EXPECT_EQ(hub::s_turn_angle, 0.0f);
}

}  // namespace
