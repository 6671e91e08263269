// PLACEHOLDERS. Each function here stands in for a subsystem that is not built yet and
// gives the console behaviour or the "nothing there" answer; the issue that builds the
// real subsystem deletes its stand-ins from this file. None of them is a finished part
// of the program.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/frame.hpp"
#include "pc_neighbours.h"
#include "pc_vi.h"

extern "C" {

// Placeholder: debug and automation tools.
void pc_debug_set_build_stamp(const char*) {}
void pc_pad_record_start(const char*) {}
void pc_pad_script_window_ready(uint32_t) {}
void pc_event_log_install(void) {}
void pc_frame_times_init(void) {}
void pc_debug_sound_group_pushed(unsigned) {}
void (*pc_debug_audio_pause)(int) = nullptr;
void pc_event_log_room(uint32_t) {}
void pc_pad_script_room_entered(uint32_t) {}
void pc_frame_times_room_entered(uint32_t) {}
void pc_debug_room_entered(uint32_t) {}
void pc_slice_log_room(uint32_t, uint32_t) {}

// Placeholder: UI texts. Until the language files are read every key stands for its own
// text; the named values follow it as " name=value" so that they are not lost.
const char* pc_text(const char* key) { return key; }
char* pc_text_format(char* out, size_t size, const char* key, ...) {
  if (out == nullptr || size == 0) return out;
  snprintf(out, size, "%s", key != nullptr ? key : "");
  va_list args;
  va_start(args, key);
  for (const char* name = va_arg(args, const char*); name != nullptr; name = va_arg(args, const char*)) {
    const char* value = va_arg(args, const char*);
    const size_t used = strlen(out);
    snprintf(out + used, size - used, " %s=%s", name, value != nullptr ? value : "");
  }
  va_end(args);
  return out;
}

// Placeholder: controls, hub, overlay, language discs.
void pc_controls_init(void) {}
// No hub yet: it ends the frame the start-up opened, as the hub does before its loop, waits
// until that frame went through the render worker, says how many frames were presented,
// and then acts as if its window was closed.
int pc_hub_run(void) {
  pc_vi_close_first_frame();
  doredo::gfx::synchronize();
  printf("[hub] placeholder: %llu frame(s) presented before the hub\n",
                static_cast<unsigned long long>(doredo::present::presented_frames()));
  return 0;
}
void pc_region_text_finish(void) {}
void pc_window_cloak(int) {}

// Placeholder: port saves and options.
void pc_card_open(void) {}
void pc_autosave_flag_changed(int, uint32_t, uint32_t) {}
void pc_card_timing_set_task(uint32_t*) {}

// Placeholder: frame smoothing, texture packs, play speed.
void pc_ui_inventory_init(void) {}
void pc_smooth_room_entered(uint32_t) {}
void pc_ui_inventory_room_entered(uint32_t) {}

// Placeholder: language files. Nothing is retimed as disc data.
int pc_lang_files_disc_timing(void*, uint32_t*, uint32_t*) { return 0; }

// Placeholder: the archive system's debug log and the frame-time replay.
void pc_fsys_log_now(const char*) {}
int pc_frame_times_frame_of_vi(int, uint32_t, int32_t*) { return 0; }
int pc_frame_times_start_of(int, uint32_t, int32_t*) { return 0; }

uint32_t _memcardStatusPtr = 0;

}  // extern "C"
