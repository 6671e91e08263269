// What the controls settings (pc_controls.cpp), the pad filter (pc_pad_shape.cpp) and the
// names of keys and buttons (pc_controls_labels.cpp) share inside the controls service.
#pragma once

#include <string>

#include "pc_controls.h"

typedef struct SDL_Gamepad SDL_Gamepad;

namespace vask_controls {

// The calibration of one stick: its reach in 32 directions and its resting centre, in
// units of full deflection.
struct Cal {
  bool loaded = false;
  bool has = false;
  float r[32] = {};
  float cx = 0, cy = 0;
};

// Reads a binding's text form ("k41", "g16+g64", "n4"): the members read (0 to 2).
int decode(const char* text, PcShortcutMember out[2]);
// The text form of n members.
std::string encode(const PcShortcutMember* members, int n);
// The native button mapped to console button bits on Player 1's controller, or 0xFFFFFFFF.
uint32_t native_for(uint32_t bits);
// Player 1's SDL gamepad, or null.
SDL_Gamepad* p1_gamepad();
// The console button bits a member drives through Player 1's mappings, 0 for none.
uint32_t ts_of(const PcShortcutMember& member);
// Whether a member is held at this moment.
bool held_now(const PcShortcutMember& member);
// Whether the walk key or button is held.
bool walk_held();
// The calibration of a stick, read from the settings on first use.
const Cal& cal(int stick);
// The name of console button bits.
const char* ts_name(uint32_t bits);

// The kind of Player 1's controller, for names.
enum Kind { KIND_XBOX = 0, KIND_PLAYSTATION = 1, KIND_TESSARON = 2, KIND_DECK = 3 };
Kind kind_of(SDL_Gamepad* gamepad);
std::string key_name(int scancode);
std::string button_name(int native, Kind kind);

}  // namespace vask_controls
