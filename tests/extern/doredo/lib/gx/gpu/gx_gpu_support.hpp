// Shared by the GX GPU tests: a headless device on the CPU Vulkan driver, error scopes
// around device work, a minimal encoder that draws one GX pipeline into small targets, and
// read-back of the pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/shader_info.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace gx_gpu {

// Starts the device (once per process) and the shared GX objects; false when no device.
bool start_device();
// The window the device starts in (640 x 480 unless asked before the first start), for a
// test program whose drawing follows the window's size as the game's does.
void set_start_window(uint32_t width, uint32_t height);

// Collects the validation errors of the device work done while it lives.
class ErrorScope {
 public:
  ErrorScope();
  ~ErrorScope();
  // Ends the scope; the messages of the errors it caught (empty when none).
  std::vector<std::string> finish();

 private:
  bool open_ = true;
};

// A fresh GX state for a draw: identity matrices, one TEV stage passing the rasterised
// colour, no culling, 8-bit RGB frame buffer. The whole global state is restored when the
// fixture ends.
void reset_state_for_draw();

// GX state for drawing in screen pixels: viewport and scissor over width x height, an
// orthographic identity projection and position matrix, no culling, depth test and write
// off, no blending, alpha test always passing.
void load_screen_space_state(uint32_t width, uint32_t height);

struct Target {
  uint32_t width = 8;
  uint32_t height = 8;
  bool normal = false;  // second attachment: normals
  float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // per attachment, row by row
  std::vector<uint8_t> normal;
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
  const uint8_t* normal_at(uint32_t x, uint32_t y) const { return &normal[(size_t{y} * width + x) * 4]; }
};

doredo::gx::RenderTargetLayout layout_for(const Target& target);

// Draws `vtxCount` vertices (triangle list) of the current GX state with `config`'s
// pipeline. `vertices` are the vertex bytes as the game wrote them.
Pixels draw(const doredo::gx::PipelineConfig& config, const std::vector<uint8_t>& vertices, uint32_t vtxCount,
            const Target& target, uint32_t instanceCount = 1);

// Big-endian writers of vertex bytes.
void put_f32(std::vector<uint8_t>& out, float v);
void put_u8(std::vector<uint8_t>& out, uint8_t v);

class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  doredo::gx::GXState* saved_ = nullptr;
};

// Submits the encoder's commands (if any), lets the frame core see the present, then runs
// the work that waits for the submission.
void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit);
// A w x h texture to draw into and copy from.
wgpu::Texture make_render_target(uint32_t w, uint32_t h, WGPUTextureFormat format);
// RGBA8 rows of a colour texture's level 0 (BGRA read as RGBA); empty, with a failure, when
// the read-back buffer does not map.
std::vector<uint8_t> read_texture(const wgpu::Texture& texture, uint32_t w, uint32_t h, bool bgra);

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};
// The frame buffer as it stands.
Picture read_frame_buffer();

// A frame of GX drawing over the device: begin starts the FIFO and GX with blocking draws
// and an opaque black clear (false when the frame core cannot begin a frame); end drains
// the FIFO, submits and finishes the frame and shuts the FIFO down.
bool begin_gx_frame();
void end_gx_frame();

}  // namespace gx_gpu
