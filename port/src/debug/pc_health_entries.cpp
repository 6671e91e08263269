// The game's entries into the health thread: the start from the platform's start-up, the
// frame probe and the stop that the exit takes before it closes streams and shuts SDL down.
#include <stdio.h>

#include <chrono>
#include <mutex>

#include "pc_crash.h"
#include "pc_debug.h"
#include "pc_health.h"
#include "pc_log.h"
#include "pc_platform.h"
#include "pc_vi.h"
#include "vask/bridge/video.h"

namespace pc_health {
namespace {

uint64_t steady_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
uint64_t steady_ms() { return steady_ns() / 1000000u; }

Health& shared() {
  static Health health(Sources{stderr, steady_ns, steady_ms, read_memory, &pc_vi_heartbeat});
  return health;
}

std::once_flag s_started;
bool s_opened = false;

}  // namespace

const char* shared_path() { return s_opened ? shared().path() : nullptr; }

}  // namespace pc_health

extern "C" {

void pc_health_start(void) {
  std::call_once(pc_health::s_started, [] {
    pc_crash_watchdog(&pc_vi_alive, pc_health::kHangSeconds);
    const char* log = pc_log_path();
    if (log == nullptr || log[0] == '\0') return;
    pc_health::Health& health = pc_health::shared();
    if (!health.open(log)) return;
    pc_health::s_opened = true;
    if (!health.start_thread()) {
      fprintf(stderr, "[health] no thread: the performance log stays empty\n");
      return;
    }
    // Registered after the log's and SDL's own start, so that it runs before their ends.
    atexit(pc_health_stop);
    fprintf(stderr, "[health] hang watch on (%d s); performance log: %s%s\n", static_cast<int>(pc_health::kHangSeconds),
            health.path(), pc_platform_automated_run() ? " (test run)" : "");
  });
}

void pc_health_frame(void) {
  if (pc_health::s_opened) pc_health::shared().frame();
}

void pc_health_stop(void) {
  if (pc_health::s_opened) pc_health::shared().stop();
}

}  // extern "C"
