// A recording drawing layer for the lens flare's tests and fuzz target: the link routes
// the flare's drawing, camera, projection, sun-line, texture, task and log calls to the
// __wrap_ recorders of flare_fakes.cpp, which keep the quads drawn and answer from the
// scene set here.
#pragma once

#include <string>
#include <vector>

#include "kx/kx_math.h"
#include "kx/kx_texture.h"
#include "pelorin/types.h"

namespace flaretest {

struct Vertex {
  f32 x = 0, y = 0;
  u8 r = 0, g = 0, b = 0, a = 0;
  f32 s = 0, t = 0;
};

struct Quad {
  bool textured = false;  // a texture was loaded for it
  u32 texture = 0;  // the loaded texture's width (the fakes' way to tell textures apart)
  u8 blend = 0;  // blend type in force
  bool flag2Cleared = false;
  std::vector<Vertex> vertices;
};

struct Scene {
  bool camera = true;  // an active camera exists
  u32 sunBlocked = 0;  // the sun-line query's answer
  s32 projection = 2;  // gfxWorldToScreen's answer
  KXvec screen{};  // and its screen point
  bool failTextures = false;
};

struct Recorder {
  Scene scene;
  std::vector<Quad> quads;
  std::vector<std::string> log;
  u32 tasks = 0;
  u8 taskPriority = 0;
  void (*task)(u32, void*) = nullptr;
  // State the drawing calls left.
  bool overlay = false;
  bool textureLoaded = false;
  u32 textureWidth = 0;
  u8 blend = 0;
  bool flag2Cleared = false;
  Quad current;
  // Called with every texture a sprite binds (the fuzz target reads what the GPU would).
  void (*onTexture)(KXtextureHandle* texture) = nullptr;
};

extern Recorder g;

// Clears the recorder to a scene with a camera, an open sun line and the sun on screen.
void reset();

}  // namespace flaretest
