// Puts an updater status where the studio's pages read it, the way the running studio
// does: the one-second timer polls it through its sources. Tests of the pages that show
// the update (Home's card, the About pane) share this one way in.
#pragma once

#include <cstdint>

#include "studio/perf_timer.h"

namespace vask_test {

inline PcUpdateStatus g_polled_update{};

// One tick of the studio's timer that takes `s` as the updater's answer; the timer's
// sources are put back afterwards.
inline void take_update_status(const PcUpdateStatus& s) {
  g_polled_update = s;
  studio::PerfSources sources;
  sources.now_ms = [] { return uint64_t(1000); };
  sources.update_poll = [](PcUpdateStatus* out) {
    *out = g_polled_update;
    return 1;
  };
  sources.hub_running = [](const char*) { return 0; };
  sources.game_running = [](const char*) { return 0; };
  sources.discs_watch = [] {};
  sources.start_watchdog = [](const volatile uint32_t*, unsigned) {};
  studio::set_perf_sources(&sources);
  studio::perf_set_update_on(true);
  studio::perf_timer();
  studio::set_perf_sources(nullptr);
}

}  // namespace vask_test
