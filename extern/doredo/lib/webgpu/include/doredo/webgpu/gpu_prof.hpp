// GPU profiling hooks of the frame encoder and the render passes. This platform records no
// GPU timings: every hook does nothing and passes get no timestamp writes.
#pragma once

#include <cstdint>

#include "doredo/webgpu/webgpu.h"

namespace doredo::webgpu::gpu_prof {

void initialize();
void shutdown();
void frame_begin(WGPUCommandEncoder encoder);
void frame_end(WGPUCommandEncoder encoder);
void after_submit();
// The timestamp writes for a pass of this name: none.
const WGPUPassTimestampWrites* pass_writes(const char* passName);

// Marks a profiled stretch of an encoder.
struct Zone {
  Zone(WGPUCommandEncoder encoder, const char* name);
  ~Zone();
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;

  WGPUCommandEncoder m_encoder;
  uint32_t m_endQuery;
};

}  // namespace doredo::webgpu::gpu_prof
