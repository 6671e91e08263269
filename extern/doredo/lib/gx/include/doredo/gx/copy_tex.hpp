// Texture copies on the "Doredo FIFO processor" thread: the game's GXCopyTex becomes a GPU
// resolve of the current render pass into a copy texture that stands for the destination
// address. No pixel is read back; the destination's bytes in game memory stay untouched.
#pragma once

#include <cstdint>

#include "doredo/gx/frame_types.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/viewport.hpp"

namespace doredo::gx {

// What a copy asks of the frame core, which registers itself at start-up.
class CopyBackend {
 public:
  virtual ~CopyBackend() = default;

  // Ends the current render pass into `texture` and continues; a copy with clear also
  // clears the chosen channels of `rect`. A null texture only clears. The built-in one does
  // nothing.
  virtual void resolve_pass_into(const gfx::TextureHandle& texture, const gfx::ClipRect& rect, bool clearColor,
                                 bool clearAlpha, bool clearDepth, const Vec4& clearColorValue, float clearDepthValue,
                                 GXTexFmt resolveFormat, GXPixelFmt sourceFormat);
};

// Installs the backend copies go to (nullptr: the built-in one) and returns the previous
// one. Only to be changed while the processor is idle.
CopyBackend* set_copy_backend(CopyBackend* backend);

namespace detail {

// One copy worked out from the state: where it reads in the render target, how large its
// texture is, and what it clears.
struct CopyPlan {
  gfx::ClipRect rect;
  uint32_t width = 0;
  uint32_t height = 0;
  bool clearColor = false;
  bool clearAlpha = false;
  bool clearDepth = false;
  float clearDepthValue = 0.0f;
};

CopyPlan plan_copy(const GXState& state, bool clear, FbSize logical, FbSize target);

// Whether VASK_COPY_LOG (`env`, null when unset) asks for a line about a copy whose source
// is `srcWidth` wide.
bool copy_log_wanted(const char* env, int32_t srcWidth);

}  // namespace detail

}  // namespace doredo::gx
