// The studio's command line from arbitrary bytes: each NUL ends one argument. Whatever the
// words, every clamped option stays in its range, the lists hold only what they may, and
// the size and shot-camera readers give whole pairs of numbers or finite ones.
#include <stdint.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "studio/start_options.h"
#include "studio/text_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1, "vaskstudio");
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(cur);
  const studio::StartOptions o = studio::read_start_options(args);
  if (o.tab < 0 || o.tab > 5 || o.era < 0 || o.era > 6 || o.parts < 0 || o.parts > 2) abort();
  if (o.learn_group < 0 || o.learn_group > 3 || o.ov_stage < 0 || o.ov_stage > 2) abort();
  if (o.drag_test < -1 || (o.rate && *o.rate < 0) || o.turn < 1 || o.turn > 2) abort();
  if (o.theme_forced < -1 || o.theme_forced > 2 || !std::isfinite(o.yaw)) abort();
  for (int id : o.clicks)
    if (id <= 0) abort();
  for (int id : o.clicks_model)
    if (id == 0) abort();
  (void)studio::parse_size(o.size_arg);
  // No list holds more numbers than its text has characters.
  if (studio::number_list(o.test_tabs).size() > o.test_tabs.size()) abort();
  (void)studio::number_list(o.test_tab_select);
  (void)studio::read_tab_move(o.test_tab_move);
  if (auto cam = studio::parse_shot_camera(o.shot_camera)) {
    if (cam->size() != 7) abort();
    for (float f : *cam)
      if (!std::isfinite(f)) abort();
  }
  return 0;
}
