// A draw backend that keeps what the draw path records in plain vectors and counts the
// GPU-side calls, for tests of the draw path without a GPU.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/gx/draw.hpp"

namespace doredo::gx::testing {

// Answers about state come from public knobs read at call time, so a test can change one between
// two draws. Uploads go through one shared append helper, and the ranges it returns are byte
// offsets into the vectors here, which is how indices_of and floats_of find the data again.
class RecordingBackend : public DrawBackend {
 public:
  // Knobs.
  uint64_t layoutKey = 1;
  uint32_t targetWidth = 4;
  uint32_t frame = 1;
  uint64_t bindGeneration = 1;
  DrawShaderInfo shaderInfo{false, 1, 0};
  uint64_t bindGroup = 7;
  bool fogRange = false;
  bool uber = false;
  bool uberHybrid = false;
  bool uberEligible = true;
  // While this is false, find_pipeline_if_ready leaves the caller's ref untouched, so the caller
  // must look at the returned bool first.
  bool specializedReady = false;
  uint32_t uberMask = 0;
  bool keepSteps = false;
  bool drawLog = false;
  // When false, the current pass's last command is something other than a GX draw.
  bool lastIsDraw = true;

  // What was recorded.
  std::vector<uint8_t> verts, indices, storage, uniforms;
  std::vector<DrawData> draws;
  uint32_t populates = 0, pipelineRefs = 0, uniformBuilds = 0, bindGroupBuilds = 0, resolves = 0, storagePushes = 0,
           merged = 0, invalidations = 0, uberConversions = 0;
  // Different kinds of call share this one list, so a test can check their order relative to each
  // other and not just their number.
  std::vector<std::string> events;
  std::vector<std::string> drawLogLines;

  void populate_pipeline_config(uint8_t prim, uint8_t fmt) override {
    ++populates;
    events.push_back("populate " + std::to_string(prim) + " " + std::to_string(fmt));
  }
  bool fog_range_enabled() override { return fogRange; }
  DrawShaderInfo build_shader_info() override { return shaderInfo; }
  // The first call gives 101 and the next 102, so these refs stay apart from the 42 that
  // find_pipeline_if_ready hands out.
  gfx::PipelineRef pipeline_ref() override { return 100 + ++pipelineRefs; }
  gfx::Range build_uniform(const DrawShaderInfo&) override {
    ++uniformBuilds;
    const uint8_t block[16] = {};
    return push(uniforms, block, sizeof block, 16);
  }
  bool uber_enabled() override { return uber; }
  bool uber_hybrid() override { return uberHybrid; }
  bool uber_eligible() override { return uberEligible; }
  bool find_pipeline_if_ready(uint64_t, gfx::PipelineRef& ref) override {
    if (specializedReady) {
      ref = 42;
    }
    return specializedReady;
  }
  void uber_convert() override { ++uberConversions; }
  uint32_t uber_texture_mask() override { return uberMask; }

  uint64_t current_bind_generation() override { return bindGeneration; }
  void resolve_sampled_textures(const DrawShaderInfo& info) override {
    ++resolves;
    lastResolved = info;
  }
  GXBindGroups build_bind_groups(const DrawShaderInfo&) override {
    ++bindGroupBuilds;
    return {bindGroup};
  }
  void invalidate_bindings() override { ++invalidations; }
  void evict_texture_object(uint32_t id) override { events.push_back("evict tex " + std::to_string(id)); }

  gfx::Range push_verts(const uint8_t* data, size_t length, size_t alignment) override {
    return push(verts, data, length, alignment);
  }
  gfx::Range push_indices(const uint8_t* data, size_t length, size_t alignment) override {
    return push(indices, data, length, alignment);
  }
  gfx::Range push_storage(const uint8_t* data, size_t length) override {
    ++storagePushes;
    // Starts are rounded up to 256 bytes: two pushes of 4 bytes land at offsets 0 and 256.
    return push(storage, data, length, 256);
  }
  uint64_t render_target_layout_key() override { return layoutKey; }
  uint32_t render_target_width() override { return targetWidth; }
  uint32_t current_frame() override { return frame; }
  // The pointer is mutable, so a caller can extend the recorded draw in place. It points into the
  // vector and is good only until the next push_draw_command, which may reallocate. Null means
  // there is no draw to extend.
  DrawData* get_last_draw_command() override { return lastIsDraw && !draws.empty() ? &draws.back() : nullptr; }
  void push_draw_command(const DrawData& data) override {
    draws.push_back(data);
    // A new draw becomes the last command again, so a test that cleared this flag has to clear it
    // anew after each draw.
    lastIsDraw = true;
  }
  void increment_merged_draw_count() override { ++merged; }
  void push_debug_group(std::string_view label) override { events.push_back("group " + std::string(label)); }
  void pop_debug_group() override { events.push_back("pop"); }
  void begin_offscreen(uint32_t width, uint32_t height) override {
    events.push_back("offscreen " + std::to_string(width) + "x" + std::to_string(height));
  }
  void end_offscreen() override { events.push_back("onscreen"); }

  bool keep_steps() override { return keepSteps; }
  bool vask_draw_log_on() override { return drawLog; }
  void vask_draw_log(const char* what) override { drawLogLines.emplace_back(what); }
  void vask_smooth_2d(uint32_t kind, uint32_t, uint32_t id, float) override {
    events.push_back("2d " + std::to_string(kind) + " " + std::to_string(id));
  }

  // The u16 indices of a recorded draw.
  std::vector<uint16_t> indices_of(const DrawData& draw) const {
    // indexCount counts u16 values while idxRange.offset counts bytes, hence the doubling in the
    // copy below.
    std::vector<uint16_t> out(draw.indexCount);
    if (draw.indexCount != 0) {
      std::memcpy(out.data(), indices.data() + draw.idxRange.offset, out.size() * 2);
    }
    return out;
  }

  // The f32 words of a storage range.
  std::vector<float> floats_of(gfx::Range range) const {
    // Division drops a trailing partial word, and the bytes are read in host order without
    // swapping.
    std::vector<float> out(range.size / 4);
    std::memcpy(out.data(), storage.data() + range.offset, out.size() * 4);
    return out;
  }

  DrawShaderInfo lastResolved;

 private:
  // Appends at the next multiple of alignment and returns where the data went. With 6 bytes stored
  // and an alignment of 16, start moves from 6 to 16 and the resize fills the 10-byte gap with
  // zeros. Alignment 0 means no padding. An empty push still pads and returns the aligned start
  // with size 0.
  static gfx::Range push(std::vector<uint8_t>& buffer, const uint8_t* data, size_t length, size_t alignment) {
    size_t start = buffer.size();
    if (alignment != 0 && start % alignment != 0) {
      start += alignment - start % alignment;
    }
    buffer.resize(start);
    if (length != 0) {
      buffer.insert(buffer.end(), data, data + length);
    }
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
  }
};

}  // namespace doredo::gx::testing
