// Stick calibration's numbers: a full circle stores its reach and the resting centre, a
// fast sweep's short jumps are filled, and directions never reached cancel with their
// numbers logged.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "pc_controls.h"
#include "pc_controls_ui_calib.h"
#include "pc_settings.h"
#include "support/temp_folder.h"

namespace controls_ui_calib_test {
namespace {

using namespace vask_controls_ui;

// The centre of bin `b`'s angles at reach `r`.
void calib_test_push(int b, float r) {
  const float a = (float(b) + 0.5f) * 6.2831855f / 32.0f;
  calib_sample(r * std::cos(a), r * std::sin(a));
}

class ControlsUiCalib : public testing::Test {
 protected:
  void SetUp() override {
    pc_settings_reset();
    pc_settings_load((folder_.path() + "/").c_str());
    pc_stick_clear_calibration(0);
    pc_stick_clear_calibration(1);
  }
  void TearDown() override { pc_settings_reset(); }
  vask_test::TempFolder folder_{"vask_controls_ui_calib"};
};

TEST_F(ControlsUiCalib, AFullCircleStoresItsReachAndTheCentre) {
  calib_start(1);
  bool became_complete = false;
  for (int b = 0; b < 32; ++b) {
    const bool changed =
        calib_sample(0.9f * std::cos((b + 0.5f) * 6.2831855f / 32), 0.9f * std::sin((b + 0.5f) * 6.2831855f / 32));
    if (changed) {
      EXPECT_EQ(b, 31) << "complete only once the last direction is in";
      became_complete = true;
    }
  }
  EXPECT_TRUE(became_complete);
  calib_sample(0.1f, -0.05f);  // released: no sample
  testing::internal::CaptureStdout();
  ASSERT_TRUE(calib_finish(0.1f, -0.05f));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[controls_ui] C-Stick calibrated (32 of 32 directions reached; centre 0.100 -0.050)\n");
  std::string all;
  for (int i = 0; i < 32; ++i) all += i == 0 ? "900" : ",900";
  EXPECT_EQ(pc_settings_string("stick1_cal", ""), all);
  EXPECT_EQ(pc_settings_int("stick1_cx", 0), 100);
  EXPECT_EQ(pc_settings_int("stick1_cy", 0), -50);
  EXPECT_FALSE(calibration().on);

  // Still pushed when finished: no centre offset.
  calib_start(0);
  for (int b = 0; b < 32; ++b) calib_test_push(b, 1.0f);
  ASSERT_TRUE(calib_finish(0.3f, 0.0f));
  EXPECT_EQ(pc_settings_int("stick0_cx", 7), 0);
}

TEST_F(ControlsUiCalib, ShortJumpsFillLongOnesStayOpen) {
  calib_start(0);
  calib_test_push(3, 0.8f);
  calib_test_push(7, 0.9f);
  for (int b = 4; b <= 6; ++b) EXPECT_FLOAT_EQ(calibration().bins[b], 0.8f) << b;
  calib_test_push(30, 1.0f);  // 9 bins back: too far to fill
  EXPECT_EQ(calibration().bins[20], 0.0f);
  calib_test_push(2, 0.7f);  // 30 to 2 through 31, 0 and 1
  for (const int b : {31, 0, 1}) EXPECT_FLOAT_EQ(calibration().bins[b], 0.7f) << b;
  calib_sample(0.1f, 0.0f);  // near the centre: the next push starts afresh
  calib_test_push(10, 0.9f);
  EXPECT_EQ(calibration().bins[9], 0.0f);
  calib_test_push(40 % 32, 1.9f);
  EXPECT_FLOAT_EQ(calibration().bins[8], 1.5f) << "reaches are kept to 1.5";
}

TEST_F(ControlsUiCalib, MissingDirectionsCancelAndAreLogged) {
  calib_start(0);
  for (int b = 0; b < 32; ++b) {
    if (b == 5 || b == 6) continue;
    calib_sample(0.0f, 0.0f);  // back to rest between pushes, so nothing is filled
    calib_test_push(b, 0.9f);
  }
  EXPECT_EQ(calib_missing(), " 5 6");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(calib_finish(0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[controls_ui] calibration cancelled: 30 of 32 directions reached (missing: 5 6; direction 0 is right, "
            "counting anticlockwise)\n");
  EXPECT_EQ(pc_settings_string("stick0_cal", ""), std::string()) << "nothing stored";
  EXPECT_EQ(pc_stick_has_calibration(0), 0);
}

}  // namespace
}  // namespace controls_ui_calib_test
