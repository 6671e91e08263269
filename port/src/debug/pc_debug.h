// The debug and automation tools: the debug panel and commands, the event log and the
// per-frame game-state logs, the health thread, controller scripts, input recording, the
// frame-time replay, frame dumps, the heap diagnostics and RenderDoc captures. The registry
// of the game's debug services, the command toolkit, controller scripts, input recording,
// the frame-time replay, the frame dumps, the health thread, the heap diagnostics and the
// RenderDoc captures are built; the others' stand-ins (one file per tool in standins/) log
// nothing and record nothing. What the game calls of them (the services' table among them)
// is in vask/bridge/debug.h.
#pragma once

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// Queues commands separated by ';' (any thread); they run at the next per-frame step.
void pc_debug_queue(const char* line);
// Runs a line at once on the caller's thread when the toolkit is on; 1 when it ran.
int pc_debug_run_now(const char* line);
int pc_debug_paused(void);
// One frame while paused, as the "step" command.
void pc_debug_step(void);
// The checkpoint slot that F5 and F9 use.
void pc_debug_set_hotkey_slot(int slot);
// The answer log: at most 64 lines, index 0 the oldest held; null out of range.
int pc_debug_log_count(void);
const char* pc_debug_log_line(int index);
// The quick-jump spots (the spot file is looked for on the first call).
int pc_debug_spot_count(void);
const char* pc_debug_spot_id(int index);
const char* pc_debug_spot_name(int index);
// The one-line description of a checkpoint slot, "" when it has none.
void pc_debug_slot_label(int slot, char* out, size_t size);
// The keyboard shortcuts over a key state array (SDL scancodes; count entries).
void pc_debug_hotkeys_from(const bool* keys, int count);
// Forgets every state of the toolkit (the switch, queue, log, pause, schedule, spots,
// title tracking), so that tests and a new run start afresh.
void pc_debug_reset(void);

// The schedule (VASK_DEBUG_AT's file) read from text: lines "FRAME COMMAND". Replaces
// the schedule; returns the count kept.
int pc_debug_schedule_parse(const char* text, size_t size);
// The quick-jump spot file read from text; replaces the spots and returns the count kept.
int pc_debug_spots_parse(const char* text, size_t size);

// Requests a screenshot of the next frame into the screenshots folder, named by the build
// and the local time.
void pc_frame_dump_request_screenshot(void);
// A screenshot of the next frame into `path` (PNG), and whether one is still being written.
void pc_frame_dump_request_screenshot_to(const char* path);
int pc_frame_dump_screenshot_busy(void);
// The next frame handed to `callback` as 640 x 480 RGBA bytes (alpha 255), valid during the
// call, in place of a file.
void pc_frame_dump_request_pause_capture(void (*callback)(const uint8_t* rgba, int width, int height));
// Writes the heap diagnostics' report.
void pc_heap_report(void);
// Hands the OS heaps the heap diagnostics' table, before the game makes its heaps.
void pc_heap_start(void);

// The build stamp, kept for the debug panel.
void pc_debug_set_build_stamp(const char* stamp);
// The build stamp given, or "Velmaris (build stamp unknown)".
const char* pc_debug_build_stamp(void);
// The debug panel's notice of a pushed sound group.
void pc_debug_sound_group_pushed(unsigned group);
// Pauses (1) and resumes (0) the audio for the debug pause; null when unset.
extern void (*pc_debug_audio_pause)(int paused);

// Starts the input recording of this run when due.
void pc_pad_record_start(const char* stamp);
// The running input recording's path, "" when none runs.
const char* pc_pad_record_path(void);
// The roll file the game's roll recorder writes beside the running recording, "" when none
// runs or VASK_ROLL_RECORD or VASK_ROLL_SEEDS is set.
const char* pc_pad_record_rolls_path(void);
// The controller scripts' record of the window's arrival.
void pc_pad_script_window_ready(uint32_t window_id);

// The event log's hooks, when the event log is on.
void pc_event_log_install(void);
// Loads the frame-time replay or its test.
void pc_frame_times_init(void);
// Arms the hang watch and starts the health thread and its performance log.
void pc_health_start(void);
// The health thread's performance record file, or null when there is none.
const char* pc_health_perf_path(void);
// Wakes the health thread and waits for it to end, before the streams close and SDL shuts
// down; later calls do nothing.
void pc_health_stop(void);

// Each tool's reaction to a room entry.
void pc_event_log_room(uint32_t room);
void pc_pad_script_room_entered(uint32_t room);
// The game-side watcher's anchors for the controller scripts: the hero's first frame in a
// room and the end of a room's fade-in, each with the frame it happened at.
void pc_pad_script_hero_appeared(uint32_t room, uint32_t frame);
void pc_pad_script_fadein_done(uint32_t room, uint32_t frame);
void pc_frame_times_room_entered(uint32_t room);
void pc_debug_room_entered(uint32_t room);
void pc_slice_log_room(uint32_t room, uint32_t game_frame);

// The frame-time replay's places: 1 with the game frame that a recorded line places at a
// retrace offset, or with the retrace at which a frame starts; 0 when there is none.
int pc_frame_times_frame_of_vi(int line, uint32_t retrace_offset, int32_t* frame);
int pc_frame_times_start_of(int line, uint32_t frame, int32_t* retrace);

// The archive system's slot log now (VASK_FSYS_LOG above 1), with the reason.
void pc_fsys_log_now(const char* reason);

// ---- Once per game frame, from the retrace wait (with the new game frame)

// The health thread's frame mark: the frame count and the longest gap between marks.
void pc_health_frame(void);
// While a controller script runs: tells it when the hero appears and a fade-in ends.
void pc_hero_watch_frame(uint32_t game_frame);
// The controller script's step; its result is not used.
int pc_pad_script_frame(uint32_t game_frame);
// The per-frame game-state logs, each under its own switch.
void pc_event_log_frame(uint32_t game_frame);
// The random draws' chain: its set-up on the first frame, the battle tracking and the
// counter (VASK_ROLL_RECORD, VASK_ROLL_SEEDS, VASK_RNG_COUNT, frame smoothing's check).
void pc_rolls_frame(uint32_t game_frame);
// The debug commands' step; nothing while the toolkit is off.
void pc_debug_frame(uint32_t game_frame);
// The debug keys, then the pause point: while paused it holds the game, calling `poll`
// (the event pump) and `present` (the paused-picture presenter) each round, until the
// pause ends, one step is asked for or *exit_requested is set.
void pc_debug_hotkeys(void);
void pc_debug_pause_point(void (*poll)(void), void (*present)(void), volatile int* exit_requested);
// Starts the RenderDoc captures listed for this frame, once the next frame has begun.
void pc_renderdoc_frame(uint32_t game_frame);

// ---- At the end of each presented frame, before the platform layer's end of frame

// Screenshots and frame dumps.
void pc_frame_dump_end_of_frame(uint32_t game_frame);
// One line of the camera log (VASK_CAMERA_LOG).
void pc_camera_log_frame(uint32_t game_frame);
// The party portraits' frame step: nothing is due (their loads run on their own).
void pc_party_portraits_frame(void);
// The F1 debug panel; also drawn by the paused-picture presenter. Nothing while the toolkit
// is off or no Dear ImGui frame is open.
void pc_debug_ui_draw(void);
// Shows or hides the panel while the toolkit is on; whether it is on.
int pc_debug_ui_toggle(void);

#ifdef __cplusplus
}
#endif
