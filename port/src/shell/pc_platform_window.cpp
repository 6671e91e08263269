// The window between runs (place, size, maximised, fullscreen, picture fit), its title,
// the fullscreen keys, and the log lines about the window, its monitor and sound output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include "doredo/window.hpp"
#include "pc_overlay.h"
#include "pc_window.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_vi.h"
#include "pelorin/gx_doredo.h"
#include "pelorin/pad.h"
#include "pelorin/vi.h"

namespace {

// Set by a move or resize and cleared just before a save. In an automated run it stays set, as no
// place is saved there.
bool s_window_dirty = false;
// Counts only frames on which s_window_dirty is set; both save paths put it back to 0.
int s_window_frames = 0;
// The tick at which transitions come back on; 0 means that nothing is pending.
Uint64 s_transitions_back = 0;
uint32_t s_logged_w = 0, s_logged_h = 0;
// These two let an automated run report the first minimize and the first return after it once
// each, however often they happen.
bool s_told_minimized = false;
bool s_told_restored = false;

// A fullscreen, minimized or maximized window leaves the settings alone, so they keep the last
// place of the normal window.
void save_place(SDL_Window* w) {
  const SDL_WindowFlags f = SDL_GetWindowFlags(w);
  if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  int x, y, ww, hh;
  if (!SDL_GetWindowPosition(w, &x, &y) || !SDL_GetWindowSize(w, &ww, &hh)) return;
  // An unchanged place writes no file. The fallbacks match the settings' own defaults, -1 for the
  // position and 0 for the size.
  if (x == pc_settings_int("window_x", -1) && y == pc_settings_int("window_y", -1) &&
      ww == pc_settings_int("window_w", 0) && hh == pc_settings_int("window_h", 0)) {
    return;
  }
  pc_settings_set_int("window_x", x);
  pc_settings_set_int("window_y", y);
  pc_settings_set_int("window_w", ww);
  pc_settings_set_int("window_h", hh);
  pc_settings_save();
}

// Null lets pc_platform_window_event try its next branch for the event.
const char* window_change(uint32_t type) {
  switch (type) {
    case SDL_EVENT_WINDOW_MINIMIZED: return "minimized";
    case SDL_EVENT_WINDOW_MAXIMIZED: return "maximized";
    case SDL_EVENT_WINDOW_RESTORED: return "restored";
    case SDL_EVENT_WINDOW_FOCUS_GAINED: return "has focus again";
    case SDL_EVENT_WINDOW_FOCUS_LOST: return "lost focus (another window in front)";
    case SDL_EVENT_WINDOW_ENTER_FULLSCREEN: return "fullscreen on";
    case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN: return "fullscreen off";
    default: return nullptr;
  }
}

}  // namespace

// pc_platform_window_frame turns them on again at this time: called at tick 5000, that is the
// first frame from 5800 on. Another call before then moves the time back further.
void pc_platform_window_note_transitions_off(void) { s_transitions_back = SDL_GetTicks() + 800; }

// Quit to hub saves a place that moved but has not been still long enough to be saved.
void pc_platform_window_save_place_now(void) {
  // Without a move or resize since the last save there is nothing to do.
  if (!s_window_dirty || pc_platform_automated_run()) return;
  s_window_dirty = false;
  s_window_frames = 0;
  if (SDL_Window* w = doredo::window::get_sdl_window()) save_place(w);
}

extern "C" {

void pc_platform_title_for(const char* title, char* out, size_t size) {
  if (!pc_platform_automated_run()) {
    snprintf(out, size, "%s", title != nullptr ? title : "");
    return;
  }
  const char* why = getenv("VASK_RUN_WHY");
  const char* colon = why != nullptr ? strchr(why, ':') : nullptr;
  // Takes the part of the reason before the first colon: "smoke: pads" gives n = 5 and "(smoke)".
  // No colon, a colon in front or more than 24 characters gives "(test)". The limit keeps the
  // longest marked title at 68 characters, within the 96 bytes of pc_platform_set_title.
  const int n = colon != nullptr ? static_cast<int>(colon - why) : 0;
  if (n >= 1 && n <= 24) {
    snprintf(out, size, "Velmaris AUTOMATED TEST RUN (%.*s) - do not play", n, why);
  } else {
    snprintf(out, size, "Velmaris AUTOMATED TEST RUN (test) - do not play");
  }
}

void pc_platform_set_title(const char* title) {
  char text[96];
  pc_platform_title_for(title, text, sizeof text);
  printf("[window] title: %s\n", text);
  // Every window the program has, not only the renderer's: an automated run's mark must
  // stand on each of them.
  int count = 0;
  SDL_Window** windows = SDL_GetWindows(&count);
  for (int i = 0; windows != nullptr && i < count; ++i) SDL_SetWindowTitle(windows[i], text);
  // Frees only the list SDL allocated, not the windows; a null list is fine here.
  SDL_free(windows);
}

void pc_platform_toggle_fullscreen_now(void) {
  SDL_Window* w = doredo::window::get_sdl_window();
  if (w == nullptr) return;
  // Off before the switch; the next call sets the time at which pc_platform_window_frame turns
  // them on again.
  pc_window_transitions(0);
  pc_platform_window_note_transitions_off();
  SDL_SetWindowFullscreenMode(w, nullptr);  // borderless desktop, no display mode change
  // Read before the change: a window that is not fullscreen now is to become so. The setting
  // stores this request, not what the window reports later.
  const bool on = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) == 0;
  SDL_SetWindowFullscreen(w, on);
  pc_settings_set_int("fullscreen", on ? 1 : 0);
  pc_settings_save();
}

void pc_platform_toggle_fullscreen(void) {
  // When the overlay takes the switch on itself, nothing is toggled here. Automated runs never ask
  // it and switch directly.
  if (!pc_platform_automated_run() && pc_settings_overlay_cover_switch()) return;
  pc_platform_toggle_fullscreen_now();
}

int pc_platform_is_fullscreen(void) {
  SDL_Window* w = doredo::window::get_sdl_window();
  return w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0;
}

int pc_platform_stretched(void) { return pc_settings_int("stretch", 0) != 0 ? 1 : 0; }

// The picture changes at once and the setting in memory follows, so pc_platform_stretched agrees
// in every run; only the file is left alone in an automated one.
void pc_platform_set_stretched(int on) {
  DoredoSetViewportPolicy(on ? DOREDO_VIEWPORT_STRETCH : DOREDO_VIEWPORT_FIT);
  pc_settings_set_int("stretch", on ? 1 : 0);
  if (!pc_platform_automated_run()) pc_settings_save();
}

void pc_platform_window_event(const DoredoEvent* event) {
  if (event == nullptr) return;
  // Moves and resizes arrive as the library's own event types, so they are noted before the next
  // line drops everything that is not a raw SDL event.
  if (event->type == DOREDO_WINDOW_MOVED || event->type == DOREDO_WINDOW_RESIZED) s_window_dirty = true;
  if (event->type != DOREDO_SDL_EVENT) return;
  const SDL_Event& e = event->sdl;
  const bool automated = pc_platform_automated_run();
  char when[64];
  if (automated) {
    if (e.type == SDL_EVENT_WINDOW_MINIMIZED && !s_told_minimized) {
      s_told_minimized = true;
      printf("[window] minimized\n");
    } else if (s_told_minimized && !s_told_restored &&
               (e.type == SDL_EVENT_WINDOW_RESTORED || e.type == SDL_EVENT_WINDOW_FOCUS_GAINED)) {
      s_told_restored = true;
      printf("[window] WARNING: the automated run's window was %s by someone (game frame %u); input stays scripted\n",
             e.type == SDL_EVENT_WINDOW_RESTORED ? "restored" : "focused", static_cast<unsigned>(VIGetRetraceCount()));
    }
  } else if (const char* change = window_change(e.type)) {
    pc_settings_when(when, sizeof when);
    printf("[window] %s (%s)\n", change, when);
  } else if (e.type == SDL_EVENT_WINDOW_DISPLAY_CHANGED) {
    // For this event data1 carries the id of the display the window is now on.
    const SDL_DisplayID id = static_cast<SDL_DisplayID>(e.window.data1);
    const char* name = SDL_GetDisplayName(id);
    if (name == nullptr) name = "unnamed";
    pc_settings_when(when, sizeof when);
    // The mode can be null; the line then goes without size and rate. A content scale of 1.5 is
    // printed as 150%.
    if (const SDL_DisplayMode* m = SDL_GetCurrentDisplayMode(id)) {
      printf("[window] moved to monitor %u (%s): %d x %d at %.2f Hz, scaling %.0f%% (%s)\n", static_cast<unsigned>(id),
             name, m->w, m->h, static_cast<double>(m->refresh_rate),
             static_cast<double>(SDL_GetDisplayContentScale(id)) * 100.0, when);
    } else {
      printf("[window] moved to monitor %u (%s) (%s)\n", static_cast<unsigned>(id), name, when);
    }
  }
  // Stands outside the chain above, so automated runs log sound outputs too. Recording devices are
  // passed over.
  if ((e.type == SDL_EVENT_AUDIO_DEVICE_ADDED || e.type == SDL_EVENT_AUDIO_DEVICE_REMOVED ||
       e.type == SDL_EVENT_AUDIO_DEVICE_FORMAT_CHANGED) &&
      !e.adevice.recording) {
    const char* what = e.type == SDL_EVENT_AUDIO_DEVICE_ADDED ? "output available"
                       : e.type == SDL_EVENT_AUDIO_DEVICE_REMOVED
                           ? "output gone"
                           : "output format changed (the default output may have switched)";
    const char* name = SDL_GetAudioDeviceName(e.adevice.which);
    pc_settings_when(when, sizeof when);
    printf("[sound_output] %s: %u (%s) (%s)\n", what, static_cast<unsigned>(e.adevice.which),
           name != nullptr ? name : "name unknown", when);
  }
  // Also outside the chain: the same event has already logged its line there. An automated run
  // keeps its motors.
  if (e.type == SDL_EVENT_WINDOW_FOCUS_LOST && !automated) {
    // A motor left running while the player is elsewhere would run on unseen.
    for (u32 port = 0; port < 4; ++port) PADControlMotor(port, PAD_MOTOR_STOP_HARD);
  }
  // Repeats are ignored, or holding the key would flip the window back and forth. Either Alt key
  // counts with Return.
  if (e.type == SDL_EVENT_KEY_DOWN && !e.key.repeat &&
      (e.key.key == SDLK_F11 || (e.key.key == SDLK_RETURN && (e.key.mod & SDL_KMOD_ALT) != 0))) {
    pc_platform_toggle_fullscreen();
  }
}

void pc_platform_window_frame(void) {
  // The time goes back to 0 so that this happens once for each request.
  if (s_transitions_back != 0 && SDL_GetTicks() >= s_transitions_back) {
    s_transitions_back = 0;
    pc_window_transitions(1);
  }
  SDL_Window* w = doredo::window::get_sdl_window();
  // Another copy of the program asked this one to come forward.
  if (pc_single_instance_take_forward() && w != nullptr) {
    // Restored first, since raising alone need not bring back a minimized window.
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
    SDL_RaiseWindow(w);
  }
  const DoredoWindowSize size = doredo_get_window_size();
  // Logged only on a change; the remembered size starts at 0, so the first real size is always
  // reported.
  if (size.fb_width != s_logged_w || size.fb_height != s_logged_h) {
    s_logged_w = size.fb_width;
    s_logged_h = size.fb_height;
    printf("[graphics] drawing at %ux%u (window %ux%u px, render_scale %d)\n", size.fb_width, size.fb_height,
           size.native_fb_width, size.native_fb_height, pc_settings_int("render_scale", 0));
  }
  const bool automated = pc_platform_automated_run();
  // Kept up here because save_place leaves a maximized window alone. Fullscreen and minimized
  // windows are passed over, so the state from before them stays in the settings.
  if (!automated && w != nullptr) {
    const SDL_WindowFlags f = SDL_GetWindowFlags(w);
    if (!(f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
      const int maximized = (f & SDL_WINDOW_MAXIMIZED) ? 1 : 0;
      // Both sides are brought to 0 or 1 before they are compared; without the comparison the
      // settings file would be written on every frame.
      if (maximized != (pc_settings_int("window_maximized", 0) != 0 ? 1 : 0)) {
        pc_settings_set_int("window_maximized", maximized);
        pc_settings_save();
      }
    }
  }
  if (!s_window_dirty) return;
  // A drag sends many move events; this way the place is written at most once in 60 frames. An
  // automated run stops here with the mark still set.
  if (++s_window_frames < 60 || automated) return;
  s_window_frames = 0;
  s_window_dirty = false;
  if (w != nullptr) save_place(w);
}

}  // extern "C"

// The video interface's window steps and the console SDK's window calls land here.
extern "C" {
void pc_vi_window_event(const DoredoEvent* event) { pc_platform_window_event(event); }
// Has to run every frame: the return of transitions, requests to come forward and the delayed save
// all wait for it.
void pc_vi_window_frame_step(void) { pc_platform_window_frame(); }
void pc_vi_window_set_title(const char* title) { doredo::window::set_title(title); }
void pc_vi_window_set_fullscreen(int fullscreen) { doredo::window::set_fullscreen(fullscreen != 0); }
int pc_vi_window_get_fullscreen(void) { return doredo::window::get_fullscreen() ? 1 : 0; }
void pc_vi_window_set_size(u32 width, u32 height) { doredo::window::set_window_size(width, height); }
void pc_vi_window_set_position(u32 x, u32 y) { doredo::window::set_window_position(x, y); }
void pc_vi_window_center(void) { doredo::window::center_window(); }
void pc_vi_window_set_frame_buffer_scale(float scale) { doredo::window::set_frame_buffer_scale(scale); }
// The size itself is read from the video interface when the resize is handled.
void pc_vi_window_request_frame_buffer_resize(u32, u32) { doredo::window::request_frame_buffer_resize(); }
}  // extern "C"

// The disc state is private to its own file, hence the call. Only memory is reset; saved settings
// stay as they are.
extern "C" void pc_platform_reset(void) {
  pc_platform_disc_reset();
  s_window_dirty = false;
  s_window_frames = 0;
  s_transitions_back = 0;
  s_logged_w = s_logged_h = 0;
  s_told_minimized = s_told_restored = false;
}
