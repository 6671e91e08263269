// Stick calibration on the controls screen: the largest reach seen in each of 32 directions
// while the player turns the stick around its edge, with the holes of a fast sweep filled,
// and the store of the reaches and the resting centre once every direction was reached.
// The screen reads the stick and draws the bins; this keeps the numbers. Main thread only.
#pragma once

#include <string>

namespace vask_controls_ui {

struct Calibration {
  bool on = false;
  int stick = 0;  // 0 the main stick, 1 the C-stick
  float bins[32] = {};  // bin i: the angles from i × 11.25° anticlockwise from the right
  bool was_complete = false;  // every bin was above 0 at the last sample
  int last_bin = -1;  // -1 after the stick came near the centre
  float last_r = 0;
};
Calibration& calibration();

void calib_start(int stick);
bool calib_complete();
// One reading of the stick (units of full deflection, y up); true when the calibration
// became complete or stopped being so, which the screen shows.
bool calib_sample(float x, float y);
// Ends the calibration with the stick's resting position: stores it when every direction
// was reached (true), else stores nothing and logs the missing directions (false).
bool calib_finish(float rest_x, float rest_y);
// " 5 6": the numbers of the bins not reached, each after a space.
std::string calib_missing();

}  // namespace vask_controls_ui
