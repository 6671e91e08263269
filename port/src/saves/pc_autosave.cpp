// Autosave, the save windows and the save check. Their working is not built: no autosave
// is made or armed, and their start calls set no hook. What they log already is kept, so
// that a run's log says which switches it was given.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_saves.h"

namespace {

// A positive whole number from the environment, else the fallback.
int positive_env(const char* name, int fallback) {
  const char* v = getenv(name);
  if (v == nullptr || v[0] == '\0') return fallback;
  char* end = nullptr;
  const long n = strtol(v, &end, 10);
  return end != v && *end == '\0' && n > 0 && n <= 86400 ? int(n) : fallback;
}

int s_flag_log = -1;

}  // namespace

extern "C" {

void pc_autosave_start(void) {
  const int gap = positive_env("VASK_AUTOSAVE_GAP", 300);
  const int timer = positive_env("VASK_AUTOSAVE_TIMER", 900);
  printf("[autosave] ready (%s; once every %d s at most, timer %d s)\n", "no autosaves are made yet", gap, timer);
}

void pc_autosave_flag_changed(int flag_id, uint32_t old_value, uint32_t new_value) {
  if (s_flag_log < 0) {
    const char* v = getenv("VASK_AUTOSAVE_LOG");
    s_flag_log = v != nullptr && strcmp(v, "1") == 0 ? 1 : 0;
  }
  if (s_flag_log == 0) return;
  printf("[autosave] flag %d: %u -> %u\n", flag_id, unsigned(old_value), unsigned(new_value));
}

int pc_autosave_armed(void) { return 0; }

int pc_autosave_info(int, PcAutosaveInfo* out) {
  if (out != nullptr) memset(out, 0, sizeof *out);
  return 0;
}

void pc_save_windows_start(void) {}

void pc_savecheck_start(void) {}

}  // extern "C"
