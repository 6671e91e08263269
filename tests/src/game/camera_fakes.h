// The recording fakes of the engine's cameras and model queries (camera_fakes.cpp): a
// fake camera keeps what was set on it and answers from it; a fake model is a position.
#pragma once

#include <string>
#include <vector>

#include "game/kx_camera.h"
#include "game/kx_gfx.h"
#include "game/kx_model.h"

// What a fake camera keeps; the engine's calls see it as their camera.
struct FakeCamera {
  KXvec eye{};
  KXvec up{0.0f, 1.0f, 0.0f};
  KXvec interest{};
  KXvec rotation{};
  f32 fov = 45.0f, aspect = 1.5f, nearZ = 2.0f, farZ = 900.0f;
  bool animating = false;
  bool ended = false;
  f32 frame = 0.0f;
  f32 rate = 0.0f;
  u8 saved = 0;  // the byte its saved state is filled with
};

struct FakeModel {
  KXvec position{};
};

struct FakeCameras {
  std::vector<FakeCamera*> made;
  std::vector<std::string> calls;
  std::vector<u8> restored;  // the first byte of each restored block
};
extern FakeCameras g_fake_cameras;
