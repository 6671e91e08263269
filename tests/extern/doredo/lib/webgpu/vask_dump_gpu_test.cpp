// A frame dump on a real (headless) WebGPU device: the texture is copied in the frame's
// encoder and the PPM file is written once the GPU has mapped the copy.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "doredo/vask_dump.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "support/gpu_wait.h"

namespace fs = std::filesystem;
namespace dump = doredo::dump;
using doredo::webgpu::api;

namespace {

// Each test gets its own device and its own folder. When no device can be started, started stays
// false and the tests skip themselves.
struct DumpGpu : ::testing::Test {
  fs::path dir;
  bool started = false;
  void SetUp() override {
    // The process id and test name keep runs going on at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("vask_dump_gpu_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    doredo::g_config = DoredoConfig{};
    doredo::g_config.msaa = 1;
    doredo::g_config.maxTextureAnisotropy = 1;
    // The config only holds a raw pointer, so the string is static and stays valid after SetUp
    // returns.
    static const std::string cache = ::testing::TempDir();
    doredo::g_config.cachePath = cache.c_str();
    started = doredo::webgpu::initialize(BACKEND_VULKAN, true);
  }
  void TearDown() override {
    if (started) {
      // The pool's read-back buffers belong to the device, so they are released while it still
      // exists.
      dump::release_pool();
      doredo::webgpu::shutdown();
    }
    doredo::g_config = DoredoConfig{};
    fs::remove_all(dir);
  }

  WGPUTexture texture(uint32_t w, uint32_t h, WGPUTextureFormat format) {
    WGPUTextureDescriptor d{};
    // CopyDst lets the test upload pixels, CopySrc lets the dump copy them out. The caller
    // releases the texture.
    d.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst;
    d.dimension = WGPUTextureDimension_2D;
    d.size = {w, h, 1};
    d.format = format;
    d.mipLevelCount = 1;
    d.sampleCount = 1;
    return api().wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d);
  }

  // Encodes the dump, submits, runs the after-submit work and waits for `file`: the dump is
  // written when its buffer's map completes, which events deliver once the GPU is done.
  void run_dump(WGPUTexture tex, const fs::path& file) {
    const auto& a = api();
    WGPUCommandEncoder enc = a.wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr);
    dump::AfterSubmit after;
    dump::vask_dump_texture(enc, tex, file.string(), after);
    WGPUCommandBuffer cmd = a.wgpuCommandEncoderFinish(enc, nullptr);
    a.wgpuQueueSubmit(doredo::webgpu::queue().Get(), 1, &cmd);
    a.wgpuCommandBufferRelease(cmd);
    a.wgpuCommandEncoderRelease(enc);
    // This work must come after the submit: WebGPU rejects a submit that uses a buffer whose
    // mapping is already pending.
    for (auto& f : after) f();
    // No after-submit work means the dump was refused, so no file will come and waiting is
    // pointless.
    if (after.empty()) return;
    // A finished queue doesn't mean the map callback has run, so each round waits and then
    // delivers events. The limit of 8 makes a missing file a test failure and not an endless loop.
    for (int round = 0; round < 8 && !fs::exists(file); ++round) {
      if (!vask_test::wait_queue_done(a, doredo::webgpu::instance().Get(), doredo::webgpu::queue().Get(),
                                      "the dump's copy")) {
        return;
      }
      a.wgpuInstanceProcessEvents(doredo::webgpu::instance().Get());
    }
    if (!fs::exists(file)) ADD_FAILURE() << file << " was not written after the GPU finished its work";
  }
};

TEST_F(DumpGpu, AFrameDumpWritesAPpmOfTheTexturesSize) {
  if (!started) GTEST_SKIP() << "no WebGPU device here";
  const uint32_t w = 100, h = 7;  // a pitch of 512 bytes for 400 bytes of pixels
  WGPUTexture tex = texture(w, h, WGPUTextureFormat_BGRA8Unorm);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  // Each channel is distinct, so a swap of red and blue shows, and the green column number shows
  // rows that are shifted by padding.
  for (uint32_t i = 0; i < w * h; ++i) {
    px[i * 4 + 0] = 30;  // blue
    px[i * 4 + 1] = static_cast<uint8_t>(i % w);  // green: the column
    px[i * 4 + 2] = 200;  // red
    px[i * 4 + 3] = 255;
  }
  WGPUTexelCopyTextureInfo to{tex, 0, {0, 0, 0}, WGPUTextureAspect_All};
  // The upload may use tight rows of 400 bytes, as the 256-byte row alignment applies to copies
  // between buffers and textures, not to queue writes.
  WGPUTexelCopyBufferLayout layout{0, w * 4, h};
  WGPUExtent3D extent{w, h, 1};
  api().wgpuQueueWriteTexture(doredo::webgpu::queue().Get(), &to, px.data(), px.size(), &layout, &extent);

  const fs::path file = dir / "full_000001_render.ppm";
  run_dump(tex, file);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string header = "P6\n100 7\n255\n";
  // That is 13 bytes of header and 100 * 7 * 3 = 2100 of pixels: neither alpha nor row padding is
  // in the file.
  ASSERT_EQ(bytes.size(), header.size() + w * h * 3);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
  // The last pixel is number 699, at 2097 bytes after the header. Its column is 99, and the file
  // holds it as red, green, blue. Wrongly skipped padding would show most clearly in this last
  // row.
  const uint8_t* last = bytes.data() + header.size() + (static_cast<size_t>(h) * w - 1) * 3;
  EXPECT_EQ(last[0], 200);
  EXPECT_EQ(last[1], 99);
  EXPECT_EQ(last[2], 30);

  // The read-back buffer went back to the pool and serves the next dump of that size.
  const fs::path again = dir / "full_000002_render.ppm";
  // The texture is unchanged, so the second file must have the same size as the first.
  run_dump(tex, again);
  EXPECT_EQ(fs::file_size(again), bytes.size());
  api().wgpuTextureRelease(tex);
}

TEST_F(DumpGpu, AFloatTextureIsSkippedWithAWarning) {
  if (!started) GTEST_SKIP() << "no WebGPU device here";
  WGPUTexture tex = texture(8, 8, WGPUTextureFormat_RGBA16Float);
  const fs::path file = dir / "float.ppm";
  // The capture starts before the calls, since the warnings are read from stderr.
  testing::internal::CaptureStderr();
  dump::AfterSubmit after;
  WGPUCommandEncoder enc = api().wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr);
  dump::vask_dump_texture(enc, tex, file.string(), after);
  // A null texture takes the same way out as a wrong format, and its format is reported as
  // Undefined.
  dump::vask_dump_texture(enc, nullptr, file.string(), after);
  const std::string err = testing::internal::GetCapturedStderr();
  api().wgpuCommandEncoderRelease(enc);
  api().wgpuTextureRelease(tex);
  // A skipped dump must leave no work behind. Nothing was submitted, so the encoder could be
  // released without being finished.
  EXPECT_TRUE(after.empty());
  EXPECT_NE(err.find("skipped (no texture, or format RGBA16Float isn't 8-bit RGBA / BGRA)"), std::string::npos) << err;
  EXPECT_NE(err.find("skipped (no texture, or format Undefined isn't"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
