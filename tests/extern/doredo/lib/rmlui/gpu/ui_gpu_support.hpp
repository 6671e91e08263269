// Shared by the UI renderer's device tests: the headless device on the CPU Vulkan driver
// with the frame core and the UI pipelines started once, a UI frame inside a frame-core
// frame, small targets, read-back and a log capture.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/rmlui/render_interface.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace ui_gpu {

// False when no device could be had (the test then skips).
bool start_device();

// An RGBA8 texture (plain or sRGB) the UI can render into and the tests read back; a
// frame begun on it renders in its format.
doredo::webgpu::TextureWithSampler make_target(uint32_t width, uint32_t height,
                                               WGPUTextureFormat format = WGPUTextureFormat_RGBA8Unorm);

// Begins a frame-core frame and a UI frame into `target`.
void begin(doredo::rmlui::RenderInterface& r, const doredo::webgpu::TextureWithSampler& target,
           doredo::rmlui::BaseLayerContent content = doredo::rmlui::BaseLayerContent::Transparent,
           const doredo::webgpu::TextureWithSampler* scene = nullptr);
// Ends both, submits and waits for the GPU; EndFrame's answer.
bool end(doredo::rmlui::RenderInterface& r);

struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};
Pixels read(const doredo::webgpu::TextureWithSampler& target);
// Records one render pass on `view` (resolving into `resolve` when not null) with what
// `draw` records in it, and submits it.
void run_pass(WGPUTextureView view, WGPUTextureView resolve, WGPULoadOp load,
              const std::function<void(WGPURenderPassEncoder)>& draw);
// The driver's own resolve of a four-sample texture into a new target of the given size
// and format, read back.
Pixels driver_resolve(const wgpu::TextureView& samples, uint32_t width, uint32_t height, WGPUTextureFormat format);
// Fills a texture's level 0 with RGBA bytes.
void fill(const doredo::webgpu::TextureWithSampler& target, const std::vector<uint8_t>& rgba);

// A rectangle of geometry in one premultiplied colour, with texture coordinates 0..1.
doredo::rmlui::GeometryHandle quad(doredo::rmlui::RenderInterface& r, float x0, float y0, float x1, float y1,
                                   doredo::rmlui::Colour colour = {255, 255, 255, 255});

// The platform log's lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  size_t count(const std::string& part) const;
};

class UiGpuTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace ui_gpu
