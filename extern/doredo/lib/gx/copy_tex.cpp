// Texture copies on the FIFO processor thread. The copy texture has the render resolution,
// not the console's: a later texture load from the destination binds it instead of texels
// that were never written.
#include "doredo/gx/copy_tex.hpp"

#include "doredo/gx/texture.hpp"
#include "doredo/log.hpp"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gx_log.hpp"

namespace doredo::gx {

namespace {

constexpr double kMaxDepth = 16777215.0;
// A copy at least this wide is most likely the whole picture; those are the ones the log
// shows unless it is asked for every copy.
constexpr int32_t kWideCopy = 600;

CopyBackend sBuiltInBackend;
CopyBackend* sCopyBackend = &sBuiltInBackend;

uint32_t scaled(uint32_t size, uint32_t renderSize, uint32_t logicalSize) {
  const long value = std::lround(static_cast<double>(size) * renderSize / logicalSize);
  return value <= 0 ? 1 : static_cast<uint32_t>(value);
}

}  // namespace

void CopyBackend::resolve_pass_into(const gfx::TextureHandle&, const gfx::ClipRect&, bool, bool, bool, const Vec4&,
                                    float, GXTexFmt, GXPixelFmt) {}

CopyBackend* set_copy_backend(CopyBackend* backend) {
  CopyBackend* previous = sCopyBackend == &sBuiltInBackend ? nullptr : sCopyBackend;
  sCopyBackend = backend != nullptr ? backend : &sBuiltInBackend;
  return previous;
}

namespace detail {

CopyPlan plan_copy(const GXState& state, bool clear, FbSize logical, FbSize target) {
  CopyPlan plan;
  plan.rect = map_scissor(state.texCopySrc, state.viewportPolicy, logical, target);
  plan.width = state.texCopyDstWidth;
  plan.height = state.texCopyDstHeight;
  if (state.viewportPolicy != DOREDO_VIEWPORT_NATIVE && logical.width != 0 && logical.height != 0 &&
      target.width != 0 && target.height != 0) {
    plan.width = scaled(plan.width, target.width, logical.width);
    plan.height = scaled(plan.height, target.height, logical.height);
  }
  if (clear) {
    plan.clearColor = state.colorUpdate;
    // Only a frame buffer with alpha has any to clear.
    plan.clearAlpha = state.alphaUpdate && state.pixelFmt == GX_PF_RGBA6_Z24;
    plan.clearDepth = state.depthUpdate;
  }
  // Depth is reversed: the console's far plane is 0 here.
  plan.clearDepthValue = 1.0f - static_cast<float>(state.clearDepth) / static_cast<float>(kMaxDepth);
  return plan;
}

bool copy_log_wanted(const char* env, int32_t srcWidth) {
  if (env == nullptr) {
    return false;
  }
  return std::strcmp(env, "all") == 0 || srcWidth >= kWideCopy;
}

}  // namespace detail

void copy_tex(const void* dest, GXBool clear) {
  GXState& g = g_gxState;
  const detail::CopyPlan plan = detail::plan_copy(g, clear != 0, logical_fb_size(), render_target_size());

  // Fixed at the first copy of the run.
  static const char* const s_env = std::getenv("VASK_COPY_LOG");
  if (detail::copy_log_wanted(s_env, g.texCopySrc.width)) {
    std::fprintf(stderr, "[copytex] dest %p src %d,%d %dx%d -> %d,%d %dx%d dst %ux%u fmt %d clear %d\n", dest,
                 g.texCopySrc.x, g.texCopySrc.y, g.texCopySrc.width, g.texCopySrc.height, plan.rect.x, plan.rect.y,
                 plan.rect.width, plan.rect.height, plan.width, plan.height, static_cast<int>(g.texCopyFmt),
                 static_cast<int>(clear));
  }

  // A destination of no size (possible under the native policy) would ask the device for
  // a texture of no size, which it refuses fatally: no texture, but the clears still happen.
  CopyTextureRef ref;
  if (plan.width == 0 || plan.height == 0) {
    static std::atomic<bool> s_warned{false};
    if (!s_warned.exchange(true)) {
      Log.warn("copy_tex: destination {}x{} has no size; the copy makes no texture", plan.width, plan.height);
    }
    g.copyTextures[dest];
  } else {
    ref = texture::resolve_copy_texture(CopyTextureKey{dest, plan.width, plan.height, g.texCopyFmt});
  }

  // The record keeps the console's size: texture loads from the destination compare with it.
  CopyTextureRef& record = g.copyTextures[dest];
  record.width = g.texCopyDstWidth;
  record.height = g.texCopyDstHeight;
  record.pixelFormat = g.pixelFmt;

  sCopyBackend->resolve_pass_into(ref.handle, plan.rect, plan.clearColor, plan.clearAlpha, plan.clearDepth,
                                  g.clearColor, plan.clearDepthValue, static_cast<GXTexFmt>(g.texCopyFmt),
                                  static_cast<GXPixelFmt>(g.pixelFmt));
}

}  // namespace doredo::gx
