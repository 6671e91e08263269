// PLACEHOLDERS. Each function here stands in for a subsystem that is not built yet and
// gives the console behaviour or the "nothing there" answer; the issue that builds the
// real subsystem deletes its stand-ins from this file. None of them is a finished part
// of the program.
#include <stdio.h>

#include "pc_neighbours.h"

extern "C" {

// Placeholder: single instance. Until the claim exists every copy may run.
int pc_single_instance_claim(void) { return 1; }
int pc_apps_claim(PcApp, const char*) { return 1; }
void pc_apps_game_begin(const char*) {}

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

// Placeholder: settings log snapshot, controls, hub, overlay, language discs.
void pc_settings_log_snapshot(const char*) {}
void pc_controls_init(void) {}
int pc_hub_run(void) { return 0; }  // no hub yet: as if its window was closed
void pc_region_text_finish(void) {}
void pc_window_cloak(int) {}

// Placeholder: port saves and options.
void pc_card_open(void) {}
void pc_option_accurate_lock(void) {}
void pc_autosave_flag_changed(int, uint32_t, uint32_t) {}
void pc_card_timing_set_task(uint32_t*) {}

// Placeholder: the game's data fill, room modules and script natives.
void pc_data_relocate(void) {}
void pc_rel_set_module_linker(PcRelLinkFn, PcRelUnlinkFn) {}
void pc_rel_set_resolver(PcRelResolveFn) {}
int pc_rel_link(void*, void*) { return 0; }
int pc_rel_unlink(void*) { return 0; }
uint32_t pc_rel_resolve_main(uint32_t, uint32_t, uint32_t) { return 0; }
struct PcNativeThunk {
  const char* name;
};
const PcNativeThunk pc_native_thunks[1] = {{nullptr}};
const unsigned pc_native_thunk_count = 0;
void pc_cms_set_thunks(const PcNativeThunk*, unsigned) {}

// Placeholder: sound.
int pc_audio_init(void) { return 0; }
void pc_audio_stop(void) {}
void sndPCPauseAudio(bool) {}
void (*pc_kaisyn_push_listener)(unsigned) = nullptr;

// Placeholder: frame smoothing, texture packs, play speed.
void pc_ui_inventory_init(void) {}
void pc_smooth_room_entered(uint32_t) {}
void pc_ui_inventory_room_entered(uint32_t) {}

// Placeholder: the game's engine. The real one never returns; this one refuses to
// pretend that a game ran.
int vask_game_main(int, char**) {
  fputs("[velmaris] the game's engine is not part of this build\n", stderr);
  return 1;
}
uint32_t _memcardStatusPtr = 0;
uint32_t lbl_80478EEC = 0;

}  // extern "C"
