/*
 * Does no timing: the hooks are empty, pass_writes returns null so a pass gets no timestamp
 * writes, and zones leave the encoder alone.
 */
#include "doredo/webgpu/gpu_prof.hpp"

namespace doredo::webgpu::gpu_prof {

void initialize() {}
void shutdown() {}
void frame_begin(WGPUCommandEncoder) {}
void frame_end(WGPUCommandEncoder) {}
void after_submit() {}
const WGPUPassTimestampWrites* pass_writes(const char*) { return nullptr; }

Zone::Zone(WGPUCommandEncoder, const char*) : m_encoder(nullptr), m_endQuery(0) {}
Zone::~Zone() {}

}  // namespace doredo::webgpu::gpu_prof
