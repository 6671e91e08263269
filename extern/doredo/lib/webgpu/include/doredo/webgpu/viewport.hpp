// A viewport in target pixels with its depth range, as the frame core and the presenter use it.
#pragma once

namespace doredo::webgpu {

struct Viewport {
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float znear = 0.0f;
  float zfar = 0.0f;

  bool operator==(const Viewport&) const = default;
};

}  // namespace doredo::webgpu
