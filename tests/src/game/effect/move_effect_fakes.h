// Models, joints, the camera, the GPU wait and the texture environment as the move-effect
// tests give and record them: the link
// routes those engine calls to the __wrap_ substitutes of move_effect_fakes.cpp, so an
// effect runs on a fake model whose joints stand where a test puts them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pelorin/types.h"

namespace fxtest {

struct Joint {
  f32 x = 0, y = 0, z = 0;
};

struct Scene {
  std::map<s32, Joint> joints;  // joints that exist, by index
  Joint model;  // the model's position
  int gpuWaits = 0;
  bool camera = true;
  // The texture-environment calls in order ("stage 0 0 0 0 0", "indirect stages 1", ...),
  // the indirect matrix last loaded, the renders into a texture and the screen points
  // gfxProjectPoint gives.
  std::vector<std::string> tev;
  f32 indirect[2][3] = {};
  int layerRenders = 0;
  f32 projected[2][2] = {{160, 120}, {480, 360}};
  // Models answer as animating when set; the positions and scales given to models.
  bool animating = false;
  std::vector<Joint> positions, scales;
  // While set, model draws are recorded instead of drawn: the drawn root joint's scale and
  // translation at each.
  bool recordDraws = false;
  std::vector<Joint> drawScales, drawTranslations;
  // Material flags set and TEV compilations asked for.
  std::vector<u32> materialFlags;
  int tevCompiles = 0;
};

extern Scene scene;

}  // namespace fxtest
