// Recording fakes of the models, lights and cameras a room makes from descriptions, and of
// the textures it loads (floor_read_fakes.cpp). A fake description is two big-endian words
// in an archive: a tag and flags (FakeDesc); a model or light made from it keeps what was
// set on it.
#pragma once

#include <stdint.h>

#include "kx/kx_math.h"

#include <string>
#include <utility>
#include <vector>

namespace fakedesc {
constexpr uint32_t kJointAnims = 1;  // the model or light has (joint) animations
constexpr uint32_t kTexAnims = 2;  // the model has texture animations
constexpr uint32_t kFails = 4;  // loading it fails
constexpr uint32_t kTenFrames = 8;  // its animations report 10 frames
}  // namespace fakedesc

// A fake model; its position comes first, as the field camera's model fake reads it.
struct FakeRoomModel {
  KXvec position{}, rotation{}, scale{1.0f, 1.0f, 1.0f};
  KXvec overridePosition{}, overrideRotation{};
  uint32_t tag = 0, flags = 0;
  int second = -1;  // the blended animation, -1 none
  float frame = 0, blendFactor = 0, forcedFrame = -1;
  float frameCount = 0, secondFrameCount = 0;  // what the model reports
  uint32_t animType = 0;
  bool ended = false, boundCheck = false, blendEnabled = false, inView = true;
  void* attachedTo = nullptr;  // the part it hangs on
  int visible = -1;
  int anim = -1, texAnim = -1, texLink = -1;
  float rate = 0, texRate = 0;
  bool started = false, texStarted = false, freed = false;
  void* bank = nullptr;
  void* textureChange = nullptr;
  int drawn = 0;
  uint8_t state = 0;  // the byte its pushed state is filled with; popping sets it back
  // The projected shadow it casts: flags, light, and the count and first of its surfaces.
  uint32_t shadowFlags = 0;
  void* shadowLight = nullptr;
  int32_t shadowSurfaces = 0;
  uint32_t shadowSurface = 0;
};

struct FakeRoomLight {
  uint32_t tag = 0, flags = 0;
  int active = -1, anim = -1;
  float rate = 0;
  bool started = false, freed = false;
  uint8_t state = 0;
};

struct FakeRoomGfx {
  std::vector<FakeRoomModel*> models;
  std::vector<FakeRoomLight*> lights;
  std::vector<const void*> cameraDescs;
  std::vector<std::string> calls;  // models, textures and the screen's drawing, in order
  std::vector<std::pair<uint32_t, int>> plays;  // (model tag, animation) as each was chosen, in order
  bool makeTextures = false;  // off: no texture is made (what the other engine tests expect)
  bool textureFails = false;
};
extern FakeRoomGfx g_fake_room;
void fake_room_reset();
