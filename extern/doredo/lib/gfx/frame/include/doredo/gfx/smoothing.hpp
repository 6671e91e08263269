// Frame smoothing's records of a frame: the cameras, uniform blocks, 2D pieces and particles
// the game tags in its command stream, kept in the frame packet under per-frame occurrence
// counts so that the planner can find the same object again in the next frame; whether
// steps are kept at all; and the draw log, which prints the recording's decisions for
// chosen retraces.
//
// Everything but keep_steps, set_keep_steps and vask_draw_log_stamp runs on the FIFO
// processor thread with the rest of the recording, and does nothing outside a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "doredo/gfx/types.hpp"
#include "doredo/gx/shader_info.hpp"

namespace doredo::gfx {

// Keeping is on: the recording takes smoothing records and the frame end keeps the step.
// Any thread; a change takes effect at the next frame end.
void set_keep_steps(bool keep);
bool keep_steps();

void vask_smooth_camera(uint64_t id, int32_t renderPass, const float* view, const float* interest);
void vask_smooth_model(uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots);
void vask_smooth_particle(uint64_t particle, uint32_t guard, uint32_t life);
bool vask_smooth_particle_active();
void vask_smooth_particle_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                                const VaskSmooth2DLayout& layout);
void vask_smooth_particle_vertices(const uint8_t* data, uint32_t vtxCount, uint32_t vtxSize, bool plain);
void vask_smooth_2d(uint32_t kind, uint32_t variant, uint32_t id, float value);
bool vask_smooth_2d_active();
bool vask_smooth_2d_vertex_mode();
void vask_smooth_2d_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length, const VaskSmooth2DLayout& layout);
void vask_smooth_2d_vertices(float minX, float maxX, bool ok);
// Decides whether a draw's uniform block (at `range` of the frame's uniform bytes) is kept
// and records it with the tags current at the draw.
void vask_smooth_uniform(Range range, const uint8_t* data, size_t length, uint32_t uniformSize, uint32_t projOffset,
                         uint32_t postMtxOffset, const gx::VaskSmoothColorSpan& color);

// The draw log: on for the retraces named by VASK_SMOOTH_DRAWLOG ("100-120,300-300").
void vask_draw_log_stamp(uint32_t retrace);
bool vask_draw_log_on();
void vask_draw_log(const char* what);

namespace detail {
// The retrace ranges of a draw-log setting; empty when it names none.
struct RetraceRange {
  uint32_t first = 0;
  uint32_t last = 0;
  bool operator==(const RetraceRange&) const = default;
};
std::vector<RetraceRange> parse_draw_log_ranges(const char* text);
// The ranges in use instead of the environment's, for tests.
void set_draw_log_ranges(std::vector<RetraceRange> ranges);
// Where draw-log lines go (null: standard error), for tests.
void set_draw_log_sink(void (*sink)(const char* line));
}  // namespace detail

}  // namespace doredo::gfx
