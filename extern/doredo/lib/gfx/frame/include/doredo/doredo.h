// The platform layer's flat interface as the game program calls it: start, event pump,
// frame begin and end, the overlay frame and its present, getters, setters and stop. The
// frame core provides it; the records it takes and gives are the base library's
// (doredo/config.h).
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include <SDL3/SDL_video.h>

#include "doredo/config.h"

#ifdef __cplusplus
extern "C" {
#endif

DoredoInfo doredo_initialize(int argc, char** argv, const DoredoConfig* config);
const DoredoEvent* doredo_update(void);
bool doredo_begin_frame(void);
void doredo_end_frame(void);
void doredo_keep_efb_next_frame(void);
void doredo_overlay_frame_begin(void);
bool doredo_overlay_frame_present(void);
SDL_Window* doredo_get_window(void);
DoredoWindowSize doredo_get_window_size(void);
DoredoBackend doredo_get_backend(void);
const DoredoBackend* doredo_get_available_backends(size_t* count);
void doredo_set_log_level(DoredoLogLevel level);
void doredo_set_pause_on_focus_lost(bool value);
void doredo_set_background_input(bool value);
void doredo_set_resampler(DoredoSampler sampler);
void doredo_set_timescale(float scale);
float doredo_get_timescale(void);
void doredo_set_present_inset_top(uint32_t pixels);
void doredo_set_resize_workaround(uint32_t bits);
void doredo_shutdown(void);

#ifdef __cplusplus
}  // extern "C"
#endif
