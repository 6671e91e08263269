// What the menu model tests record of the engine's cameras, lights, models, move-sequence
// owners and off-screen rendering (the link routes those calls here, see
// menu_model_wraps.cmake), and the answers those fakes give.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kx/kx_math.h"

struct FakeCamera {
  KXvec position, rotation, lookAt, up;
  float fov = 0, aspect = 0, nearZ = 3, farZ = 9000;
  bool looking = false;
};
struct FakeLight {
  int type = -1;
  float colour[3] = {};
  KXvec position{}, target{};
  int active = -1;
};
// A fake model's answers: whether it animates, its bound's size and its centre joint.
struct FakeModel {
  bool animates = false;
  KXvec extent{2, 4, 1};
  KXvec centre{0.5f, 1.5f, 0.25f};
};

struct MenuModelFakes {
  std::vector<std::string> events;  // "owner create 291 77 0", "draw model 0x3010", ...
  int failTexture = 0, failCamera = 0, failLights = 0;
  bool ownerFails = false, ownerHasNoModel = false, objectFails = false;
  bool yieldInCreate = false;  // the owner's creation yields once (a load that takes a frame)
  int sizeClass = 0;
  float memoScale = 1.0f;
  uint16_t scissor[4] = {1, 2, 630, 470}, viewport[4] = {3, 4, 600, 440};
  FakeModel model;
  uint32_t activeCamera = 0;  // console address of the frame's camera
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : events) n += e.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  int index(const std::string& prefix) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].compare(0, prefix.size(), prefix) == 0) return int(i);
    return -1;
  }
};
MenuModelFakes& model_fakes();
// Resets the recorder and the fake pools.
void reset_model_fakes();
FakeCamera* fake_camera(uint32_t address);
FakeLight* fake_light(uint32_t address);
