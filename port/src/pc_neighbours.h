// What the start-up calls of subsystems that are built elsewhere. Each is declared
// here with the signature its own subsystem gives it; pc_placeholders.cpp holds a
// stand-in for every one that is not built yet.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

typedef struct SDL_Window SDL_Window;

#ifdef __cplusplus
extern "C" {
#endif

// Which program claims a role for a root folder.
typedef enum PcApp { PC_APP_HUB = 0, PC_APP_STUDIO = 1 } PcApp;

// Crash handling.
extern void (*pc_crash_report_hook)(void);
int pc_crash_set_dump_path(const char* path);

// Single instance and companion programs.
int pc_single_instance_claim(void);
int pc_apps_claim(PcApp self, const char* root);
void pc_apps_game_begin(const char* root);

// Platform start.
int pc_platform_automated_run(void);
void pc_platform_stop(void);

// Debug and automation tools.
void pc_debug_set_build_stamp(const char* stamp);
void pc_pad_record_start(const char* stamp);
void pc_pad_script_window_ready(uint32_t window_id);
void pc_event_log_install(void);
void pc_frame_times_init(void);
void pc_debug_sound_group_pushed(unsigned group);
extern void (*pc_debug_audio_pause)(int paused);
void pc_event_log_room(uint32_t room);
void pc_pad_script_room_entered(uint32_t room);
void pc_frame_times_room_entered(uint32_t room);
void pc_debug_room_entered(uint32_t room);
void pc_slice_log_room(uint32_t room, uint32_t game_frame);

// Text and fonts: UI texts by key, with named values put in their places (the name and
// value texts come in pairs, ended by a null name).
const char* pc_text(const char* key);
char* pc_text_format(char* out, size_t size, const char* key, ...);

// Settings log, controls, hub, overlay, language discs.
void pc_settings_log_snapshot(const char* when);
void pc_controls_init(void);
int pc_hub_run(void);
void pc_region_text_finish(void);
void pc_window_cloak(int cloaked);

// Saves and options.
void pc_card_open(void);
void pc_option_accurate_lock(void);
void pc_autosave_flag_changed(int flag_id, uint32_t old_value, uint32_t new_value);
void pc_card_timing_set_task(uint32_t* status_pointer);

// The game's data, room modules and script natives.
void pc_data_relocate(void);
typedef int (*PcRelLinkFn)(uint32_t module_id);
typedef int (*PcRelUnlinkFn)(uint32_t module_id);
typedef uint32_t (*PcRelResolveFn)(uint32_t console_address);
void pc_rel_set_module_linker(PcRelLinkFn link, PcRelUnlinkFn unlink);
void pc_rel_set_resolver(PcRelResolveFn resolver);
int pc_rel_link(uint32_t module_id);
int pc_rel_unlink(uint32_t module_id);
uint32_t pc_rel_resolve_main(uint32_t console_address);
typedef struct PcNativeThunk PcNativeThunk;
extern const PcNativeThunk pc_native_thunks[];
extern const unsigned pc_native_thunk_count;
void pc_cms_set_thunks(const PcNativeThunk* table, unsigned count);

// Frame smoothing, texture packs, play speed.
void pc_ui_inventory_init(void);
void pc_smooth_room_entered(uint32_t room);
void pc_ui_inventory_room_entered(uint32_t room);

// Video interface and retrace clock.
extern volatile uint32_t pc_vi_heartbeat;
extern void (*pc_vi_frame_hook)(unsigned retrace);
void pc_vi_set_close_ends_program(int on);
int pc_vi_virtual_clock(void);

// Options, language files and the archive system's logs, as the disc timing uses them.
int pc_option(const char* id);
int pc_lang_files_disc_timing(void* overlay_handle, uint32_t* offset, uint32_t* length);
void pc_fsys_log_now(const char* reason);
int pc_frame_times_frame_of_vi(int line, uint32_t retrace_offset, int32_t* frame);
int pc_frame_times_start_of(int line, uint32_t frame, int32_t* retrace);

// What the platform start, the options and the settings snapshot use of later
// subsystems: the UI texts and fonts, the input method, textures, the hub's waiting
// screen, the save slots, the settings overlay, the controls and the 18 start calls.
void pc_text_init(void);
void pc_ime_win32_hint(void);
void pc_ime_win32_install(void);
void pc_ui_font_engine_install(void);
void pc_window_style_early(SDL_Window* window);
void pc_window_transitions(int on);
void pc_textures_init(const char* textures_folder);
int pc_hub_wait_for_disc(void);
void pc_card_init(void);
int pc_saves_ready(void);
int pc_saves_current_accurate(void);
void pc_settings_overlay_log_rows(const char* when);
int pc_settings_overlay_cover_switch(void);
int pc_stick_player1_is_tessaron(void);
void pc_health_start(void);
void pc_font_render_start(void);
void pc_game_text_start(void);
void pc_options_lang_start(void);
void pc_title_loadsave_start(void);
void pc_name_keyboard_start(void);
void pc_msg_rewrap_start(void);
void pc_names_start(void);
void pc_field_menu_start(void);
void pc_pc_screen_start(void);
void pc_autosave_start(void);
void pc_save_windows_start(void);
void pc_savecheck_start(void);
void pc_pose_rows_start(void);
void pc_bag_tweaks_start(void);
void pc_relic_forest_start(void);
void pc_cstick_walk_start(void);
void pc_party_ui_start(void);

// The game.
extern uint32_t _memcardStatusPtr;
extern uint32_t lbl_80478EEC;  // the flag store's table of flag areas

#ifdef __cplusplus
}
#endif
