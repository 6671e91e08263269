// The menu backdrop: captured once, drawn as a 640 x 480 quad behind the windows and
// darkened over time from the brightness drawn last. The capture and the screen state
// calls are recorded through link wraps; the quad, its tags and the coplanar reset through
// the menu fakes.
#include "menu/menu_picture.h"

#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "menu/menu.h"
#include "menu_fakes.h"

namespace {

KXbackFBCallback g_capture = nullptr;
int g_captures = 0;

}  // namespace

extern "C" {
u8 __wrap_KXgfxBeginBackFBCapture(KXtextureHandle*, KXbackFBCallback callback, void*) {
  g_capture = callback;
  ++g_captures;
  return 1;
}
void __wrap_gfxSetFlags(u32 bits) { menu_fakes().flags |= bits; }
void __wrap_gfxClearFlags(u32 bits) { menu_fakes().flags &= ~bits; }
void __wrap_gfxSetOrtho(f32, f32, f32, f32) {}
void __wrap_gfxSetUpdates(u8, u8, u8) {}
void __wrap_gfxSetZMode(u8, u8, u8) {}
void __wrap_gfxSetCullMode(u8) {}
}  // extern "C"

namespace {

class MenuBackdrop : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    kxtest::EngineHeap::SetUp();
    _menuOffScreenTex = reinterpret_cast<KXtextureHandle*>(&texture_);
    menuOffScreenInit();
    menu_fakes().clear();
    menu_fakes().frameStep = 1;
    KXgfxVideoVsyncRate = 60;
    g_capture = nullptr;
    g_captures = 0;
  }
  void TearDown() override {
    _menuOffScreenTex = nullptr;
    kxtest::EngineHeap::TearDown();
  }
  // The grey of the quad drawn by one daemon pass, -1 when nothing is drawn.
  int draw() {
    menu_fakes().prims.clear();
    menuOffScreenDraw();
    if (menu_fakes().prims.empty()) return -1;
    const DrawnPrim& p = menu_fakes().prims.back();
    EXPECT_EQ(p.texture, static_cast<void*>(&texture_));
    EXPECT_EQ(p.xy, (std::vector<float>{0, 0, 640, 0, 640, 480, 0, 480}));
    EXPECT_EQ(p.st, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(p.rgba[0], p.rgba[2]);
    EXPECT_EQ(p.rgba[3], 255);
    return p.rgba[0];
  }
  alignas(8) unsigned char texture_[128] = {};
};

TEST_F(MenuBackdrop, NothingIsDrawnUntilThePictureIsThereAndShown) {
  EXPECT_EQ(menuOffScreenCreate(0), 0);
  EXPECT_EQ(g_captures, 1);
  EXPECT_EQ(menuOffScreenIsDoing(), 1);
  EXPECT_EQ(menuOffScreenSetDisp(1), 0);
  EXPECT_EQ(draw(), -1) << "not captured yet";
  ASSERT_NE(g_capture, nullptr);
  g_capture(_menuOffScreenTex, 0, nullptr);
  EXPECT_EQ(menuOffScreenCheckEnable(0), 1);
  menu_fakes().clear();
  EXPECT_EQ(draw(), 255);
  // Tagged for frame smoothing with its grey; on the normal layer the coplanar setting is
  // reset after it, on the overlay it is left alone.
  ASSERT_EQ(menu_fakes().tags.size(), 2u);
  EXPECT_EQ(menu_fakes().tags[0].kind, 0x30000);
  EXPECT_EQ(menu_fakes().tags[0].id, 1u);
  EXPECT_EQ(menu_fakes().tags[0].value, 255.0f);
  EXPECT_EQ(menu_fakes().tags[1].kind, 0);
  EXPECT_EQ(menu_fakes().coplanar, (std::vector<int>{0}));
  menuOffScreenSetPriority(1);
  menu_fakes().clear();
  EXPECT_EQ(draw(), 255);
  EXPECT_EQ(menu_fakes().tags.size(), 2u);
  EXPECT_TRUE(menu_fakes().coplanar.empty());
  menuOffScreenSetPriority(0);
  EXPECT_EQ(menuOffScreenSetDisp(0), 1);
  EXPECT_EQ(draw(), -1);
  menuOffScreenRelease();
  EXPECT_EQ(menuOffScreenIsDoing(), 0);
  EXPECT_EQ(menuGetOffScreenFlag(), 0);
}

TEST_F(MenuBackdrop, AChangeRunsInSecondsAndANewOneStartsFromTheDrawnBrightness) {
  menuOffScreenCreate(0);
  g_capture(_menuOffScreenTex, 0, nullptr);
  menuOffScreenSetDisp(1);
  // No time: half brightness at the next draw.
  menuOffScreenFadeSet(50.0f, 0.0f);
  EXPECT_EQ(menuOffScreenFadeSync(0), 1);
  EXPECT_EQ(draw(), 127);
  EXPECT_EQ(menuOffScreenFadeSync(0), 0);
  // To black over one second at frame step 2 and 60 Hz: after 8 draws, 16/60 of the way
  // from 50 % to 100 %: 63.3 %, grey 93.
  menuOffScreenFadeSet(100.0f, 1.0f);
  menu_fakes().frameStep = 2;
  for (int i = 0; i < 7; ++i) draw();
  EXPECT_NEAR(draw(), 93, 1);
  // A new change starts from the brightness drawn last: 2/60 of the way from 63.3 % to 0.
  menuOffScreenFadeSet(0.0f, 1.0f);
  EXPECT_NEAR(draw(), 98, 1);
  for (int i = 0; i < 40; ++i) draw();
  EXPECT_EQ(draw(), 255);
  EXPECT_EQ(menuOffScreenFadeSync(0), 0);
}

}  // namespace
