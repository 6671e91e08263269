// The debug toolkit's neighbours for its fuzz target and replay: the play speed, the
// cheats, the sound, the crash sampler, the settings and the folders answer without effect,
// so that the target compiles only the toolkit itself (it carries the coverage).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "kaisyn/kaisyn.h"
#include "pc_crash.h"
#include "pc_debug.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_vi.h"

volatile uint32_t pc_vi_alive = 0;

extern "C" {
void sndMasterVolume(u8, u16, u8, u8) {}
}
int pc_crash_request_samples(unsigned) { return 0; }

extern "C" {
void pc_vi_set_speed_percent(u32) {}
int pc_platform_automated_run(void) { return 0; }
int pc_settings_int(const char*, int fallback) { return fallback; }
int pc_option_tessaron_accurate(void) { return 0; }
const char* pc_paths_get(PcPlace, const char*, char* out, size_t size) {
  if (size > 0) out[0] = '\0';
  return out;
}
const char* pc_platform_checkpoints_dir(char*, size_t) { return nullptr; }
void pc_frame_dump_request_screenshot(void) {}
void pc_heap_report(void) {}
void pc_cheat_set_exp_multiplier(int) {}
int pc_cheat_exp_multiplier(void) { return 1; }
int pc_cheat_put_count(void) { return 6; }
void pc_cheat_put_in_pc(int) {}
void pc_cheat_set(int, int) {}
int pc_cheat_on(int) { return 0; }
}
