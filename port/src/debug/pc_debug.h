// The debug and automation tools: the debug panel and commands, the event log, the
// health thread, controller scripts, input recording and the frame-time replay. They are
// not built yet; their stand-ins (standins/debug.cpp) log nothing and record nothing.
// What the game calls of them is in vask/bridge/debug.h.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The build stamp, kept for the debug panel.
void pc_debug_set_build_stamp(const char* stamp);
// The debug panel's notice of a pushed sound group.
void pc_debug_sound_group_pushed(unsigned group);
// Pauses (1) and resumes (0) the audio for the debug pause; null when unset.
extern void (*pc_debug_audio_pause)(int paused);

// Starts the input recording of this run when due.
void pc_pad_record_start(const char* stamp);
// The controller scripts' record of the window's arrival.
void pc_pad_script_window_ready(uint32_t window_id);

// The event log's hooks, when the event log is on.
void pc_event_log_install(void);
// Loads the frame-time replay or its test.
void pc_frame_times_init(void);
// Arms the hang watch and starts the health thread and its performance log.
void pc_health_start(void);

// Each tool's reaction to a room entry.
void pc_event_log_room(uint32_t room);
void pc_pad_script_room_entered(uint32_t room);
void pc_frame_times_room_entered(uint32_t room);
void pc_debug_room_entered(uint32_t room);
void pc_slice_log_room(uint32_t room, uint32_t game_frame);

// The frame-time replay's places: 1 with the game frame that a recorded line places at a
// retrace offset, or with the retrace at which a frame starts; 0 when there is none.
int pc_frame_times_frame_of_vi(int line, uint32_t retrace_offset, int32_t* frame);
int pc_frame_times_start_of(int line, uint32_t frame, int32_t* retrace);

// The archive system's slot log now (VASK_FSYS_LOG above 1), with the reason.
void pc_fsys_log_now(const char* reason);

#ifdef __cplusplus
}
#endif
