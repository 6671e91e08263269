// The pure steps by which window input reaches the UI documents: window points to content
// pixels through the present viewport (the UI may be letterboxed inside the window),
// SDL modifiers to the UI's modifier bits, SDL key codes to Dear ImGui keys (the SDL3
// back end keeps its converter to itself), the mouse buttons the presenter tracks, and
// where the text-input (IME) area goes under a caret. Kept apart from the presenter so
// each rule is tested on its own.
#pragma once

#include <cstdint>
#include <optional>

#include <SDL3/SDL_keycode.h>
#include <imgui.h>

#include "doredo/config.h"

namespace doredo::rmlui {

struct MappedPoint {
  float x = 0;
  float y = 0;
  bool valid = false;  // the mapping could be made
  bool inside = false;  // the point lies on the picture, not on a bar
};

// `window` as the platform reads it (points and native pixels); content in pixels.
MappedPoint map_window_point_to_content(const DoredoWindowSize& window, int content_width, int content_height, float x,
                                        float y);

// The modifier bits of the UI documents.
enum KeyModifier : int {
  KM_CTRL = 1,
  KM_SHIFT = 2,
  KM_ALT = 4,
  KM_META = 8,
  KM_CAPSLOCK = 16,
  KM_NUMLOCK = 32,
  KM_SCROLLLOCK = 64,
};
int key_modifiers(SDL_Keymod modifiers);

// ImGuiKey_None for keys the UI has no use for.
ImGuiKey imgui_key(SDL_Keycode key);

// Dear ImGui's button (0 left, 1 right, 2 middle, 3 and 4 the side buttons) for an SDL
// button number; none for the others, which are passed neither down nor up.
std::optional<int> imgui_mouse_button(int sdl_button);

// The text-input area in window points, rounded: one line under the caret's top, one
// point wide, at least one point high. None when the window or the viewport has no size.
struct TextInputArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TextInputArea&) const = default;
};
std::optional<TextInputArea> text_input_area(const DoredoWindowSize& window, int content_width, int content_height,
                                             float caret_x, float caret_y, float line_height);

}  // namespace doredo::rmlui
