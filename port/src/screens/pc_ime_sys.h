// The operating system's half of the input-method bridge (pc_ime_win32.cpp is the front):
// whether it can steer the game window's input-method messages, and what the system says
// about the input method's state. The Linux half is linux/pc_ime_linux.cpp.
#pragma once

#include <stdint.h>

struct SDL_Window;

// Takes over the window's input-method routing; false when the system has nothing to take
// over (SDL's own events are then all the keyboard gets).
bool pc_ime_sys_install(SDL_Window* window);
// The name keyboard draws the composition (on) or the system's input method draws its own.
void pc_ime_sys_own_ui(SDL_Window* window, bool on);
// The input method's open state and primary language id; false when the system doesn't
// tell (the front then judges by the compositions it sees).
bool pc_ime_sys_status(bool* open, int32_t* lang);
