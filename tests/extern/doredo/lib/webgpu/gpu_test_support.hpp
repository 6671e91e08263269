// Shared by the WebGPU tests: a stand-in platform window the tests steer, the render-worker
// answers, and a capture of the platform's log lines.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <SDL3/SDL_video.h>

#include "doredo/config.h"
#include "doredo/window.hpp"

namespace gpu_test {

struct WindowState {
  SDL_Window* window = nullptr;
  bool minimized = false;
  bool presentable = true;
  bool onRenderWorker = true;
  std::vector<doredo::window::CustomEvent> events;
};
// What the stand-in window functions answer; reset by each fixture.
WindowState& window_state();
// Registers the render-worker hooks the tests steer (only is_worker_thread, answering
// window_state().onRenderWorker); in force from the start.
void register_render_worker_hooks();

struct LogLine {
  DoredoLogLevel level;
  std::string module;
  std::string text;
};

// Collects every log line (all levels) while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // True when a line of this level contains `part`.
  bool has(DoredoLogLevel level, const std::string& part) const;
  size_t count(DoredoLogLevel level, const std::string& part) const;
  void clear();
  std::string dump() const;
};

}  // namespace gpu_test
