// Rows of the species list and form cards as the shell's tests make them.
#pragma once

#include <SDL3/SDL_events.h>

#include <map>
#include <string>
#include <utility>

#include "studio/perf_timer.h"
#include "studio/win_state.h"

namespace studio_test {

inline studio::Entry entry(int index, std::u16string name) {
  studio::Entry e;
  e.index = index;
  e.name = std::move(name);
  return e;
}

inline studio::FormCard card(std::u16string label, bool available) {
  studio::FormCard c;
  c.label = std::move(label);
  c.available = available;
  return c;
}

// Takes every repaint asked for (the queued exposures): how many each window got.
inline std::map<uint32_t, int> repaints() {
  std::map<uint32_t, int> out;
  SDL_Event e[64];
  for (int got; (got = SDL_PeepEvents(e, 64, SDL_GETEVENT, SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_EXPOSED)) > 0;) {
    for (int i = 0; i < got; ++i) ++out[e[i].window.windowID];
  }
  return out;
}
inline int repaints_asked(uint32_t window) { return repaints()[window]; }

// The one-second timer's sources with nothing of the system's: a fixed clock, no updater,
// no disc watch or watchdog, and `hub` telling whether the game program of a folder runs.
inline studio::PerfSources quiet_perf_sources(int (*hub)(const char* root)) {
  studio::PerfSources sources;
  sources.now_ms = [] { return uint64_t(1000); };
  sources.update_poll = [](PcUpdateStatus*) { return 0; };
  sources.hub_running = hub;
  sources.game_running = [](const char*) { return 0; };
  sources.discs_watch = [] {};
  sources.start_watchdog = [](const volatile uint32_t*, unsigned) {};
  return sources;
}

}  // namespace studio_test
