/*
 * These functions stand in for the platform's window layer and render worker and collect its log
 * lines, so tests can steer all three. A test writes to the one WindowState, and the
 * doredo::window functions and the worker hook read it back on each call. Log lines travel from
 * the platform's callback through capture into one shared list, which LogCapture reads under a
 * mutex. That list and the callback are global, so only one LogCapture should live at a time.
 */
#include "gpu_test_support.hpp"

#include "doredo/webgpu/render_worker_hooks.hpp"

namespace gpu_test {

namespace {
std::mutex g_logMutex;
std::vector<LogLine> g_lines;

// The text is copied by its length, so it needs no terminating zero and outlives the call.
void capture(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_lines.push_back({level, module, std::string(message, length)});
}
}  // namespace

// The state is built on first use, so static initialisers may call this too.
WindowState& window_state() {
  static WindowState state;
  return state;
}

LogCapture::LogCapture() {
  // Lines left by an earlier capture go before the callback is set, so each capture starts empty.
  clear();
  doredo::g_config.logCallback = &capture;
  doredo::g_config.logLevel = LOG_DEBUG;
}

LogCapture::~LogCapture() { doredo::g_config.logCallback = nullptr; }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_lines;
}

bool LogCapture::has(DoredoLogLevel level, const std::string& part) const { return count(level, part) > 0; }

size_t LogCapture::count(DoredoLogLevel level, const std::string& part) const {
  size_t n = 0;
  for (const LogLine& line : lines()) {
    if (line.level == level && line.text.find(part) != std::string::npos) {
      ++n;
    }
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_lines.clear();
}

std::string LogCapture::dump() const {
  std::string out;
  for (const LogLine& line : lines()) {
    out += "[" + std::to_string(line.level) + "] [" + line.module + "] " + line.text + "\n";
  }
  return out;
}

}  // namespace gpu_test

// ---- The stand-in window layer and render worker ------------------------------------------

namespace doredo::window {

DoredoWindowSize get_window_size() {
  DoredoWindowSize size{};
  SDL_Window* window = gpu_test::window_state().window;
  // Without a window all fields stay zero, the scale included.
  if (window == nullptr) {
    return size;
  }
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  size.width = static_cast<uint32_t>(w);
  size.height = static_cast<uint32_t>(h);
  size.fb_width = size.native_fb_width = static_cast<uint32_t>(pw);
  size.fb_height = size.native_fb_height = static_cast<uint32_t>(ph);
  size.scale = 1.0f;
  return size;
}

SDL_Window* get_sdl_window() { return gpu_test::window_state().window; }
SDL_Renderer* get_sdl_renderer() { return nullptr; }
bool is_presentable() { return gpu_test::window_state().window != nullptr && gpu_test::window_state().presentable; }
bool is_minimized() { return gpu_test::window_state().window != nullptr && gpu_test::window_state().minimized; }
bool push_custom_event(CustomEvent kind) {
  // The event is only recorded, so a test can see what was posted.
  gpu_test::window_state().events.push_back(kind);
  return true;
}

}  // namespace doredo::window

namespace gpu_test {
namespace {
bool test_is_worker_thread() { return window_state().onRenderWorker; }
}  // namespace

void register_render_worker_hooks() {
  doredo::webgpu::render_worker::set_hooks({.is_worker_thread = &test_is_worker_thread});
}
}  // namespace gpu_test

namespace {
// The tests answer for the render worker from the start, before any fixture runs.
const bool kWorkerHooksSet = [] {
  // Runs during static initialisation, because the constant's value comes from this call.
  gpu_test::register_render_worker_hooks();
  return true;
}();
}  // namespace
