// Models, joints, the camera and the GPU wait as the move-effect tests give them: the link
// routes those engine calls to the __wrap_ substitutes of move_effect_fakes.cpp, so an
// effect runs on a fake model whose joints stand where a test puts them.
#pragma once

#include <map>

#include "pelorin/types.h"

namespace fxtest {

struct Joint {
  f32 x = 0, y = 0, z = 0;
};

struct Scene {
  std::map<s32, Joint> joints;  // joints that exist, by index
  Joint model;                  // the model's position
  int gpuWaits = 0;
  bool camera = true;
};

extern Scene scene;

}  // namespace fxtest
