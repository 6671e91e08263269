// A recording drawing layer for the fade and wipe tests: the link routes the effects'
// drawing, frame clock, sound, random, texture, capture, yield and log calls to the
// __wrap_ recorders of effect_fakes.cpp.
#pragma once

#include <string>
#include <vector>

#include "pelorin/types.h"

namespace effecttest {

struct Vertex {
  f32 x = 0, y = 0, z = 0;
  u8 r = 0, g = 0, b = 0, a = 0;
  f32 s1 = 0, t1 = 0;  // texture coordinate slot 1
};

struct Draw {
  u8 primitive = 0;
  u16 count = 0;
  std::vector<Vertex> vertices;
  f32 translateX = 0, translateY = 0;  // the loaded matrix's translation
  bool textured = false;
};

struct Recorder {
  std::vector<Draw> draws;
  std::vector<std::string> log;
  std::vector<u32> sounds;
  std::vector<std::string> tags;
  int yields = 0;
  bool daemonOnYield = false;
  u32 frameStep = 1;
  u32 rate = 60;
  std::vector<u32> randoms;  // answers of _fadeEffectGetRandom, in turn (then 0)
  size_t nextRandom = 0;
  int captures = 0;  // back-buffer captures running
  int capturesBegun = 0;
  int failAllocsFrom = -1;  // engine heap allocations from this one on fail
  int allocs = 0;
  bool overlayOn = false;
  u8 primitive = 0;
  f32 mtxX = 0, mtxY = 0;
  bool textureLoaded = false;
  Draw current;
  // Vertex descriptors from the graphics pool (none when `noDescriptors`), and the custom
  // TEV stage counts set.
  bool noDescriptors = false;
  int descriptorsTaken = 0;
  int descriptorsFreed = 0;
  std::vector<u8> stageCounts;
};

extern Recorder g;

// The draws of one primitive kind (7 rectangles, 4 strips).
std::vector<Draw> draws_of(u8 primitive);

}  // namespace effecttest
