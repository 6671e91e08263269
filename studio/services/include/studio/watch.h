// The studio's two watches over its own process: the resource watch (memory and I/O at
// named moments and every 30 seconds, against fixed budgets, with the developer overlay's
// lines) and the performance rows (one CSV row a second beside the log, with rate-limited
// warnings). Window thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace studio {

void watch_check(const char* place);
void log_state(const char* state);
void watch_line(const char* place, const char* state);
std::vector<std::u16string> watch_lines();
void watch_forget_io();

// Frame statistics handed out and reset by their owner: count, mean and worst ms.
using FrameStatsFn = void (*)(int& frames, double& mean_ms, double& worst_ms);
// The 3D view's and the page drawing's statistics live above this library: their owners
// register them here. Unset sources count as no frames.
void set_frame_stats_sources(FrameStatsFn viewer, FrameStatsFn page);
// The processor's busy and wall times in 100 ns units; tests register a stepped source.
using CpuTimesFn = bool (*)(uint64_t& busy, uint64_t& wall, unsigned& processors);
void set_cpu_times_source(CpuTimesFn source);
using GpuMemoryFn = bool (*)(double& mb);
void set_gpu_memory_source(GpuMemoryFn source);

void perf_tick(const char* where);
std::filesystem::path perf_file_path();
// Flushes the performance stream; the log's flush calls it under the log lock.
void perf_flush();

}  // namespace studio
