// Window input mapped for the UI documents.
#include "doredo/rmlui/ui_input.hpp"

#include <algorithm>
#include <cmath>

#include "doredo/webgpu/gpu.hpp"

namespace doredo::rmlui {

// Goes from window units to native framebuffer pixels, then through the present viewport into
// content units. The early returns leave valid unset; a point beside the picture is still valid,
// with inside false and coordinates beyond the content's range, so a drag can be followed past the
// edge.
MappedPoint map_window_point_to_content(const DoredoWindowSize& window, int content_width, int content_height, float x,
                                        float y) {
  MappedPoint out;
  if (window.width == 0 || window.height == 0) return out;
  if (window.native_fb_width == 0 || window.native_fb_height == 0 || content_width <= 0 || content_height <= 0) {
    return out;
  }
  const webgpu::Viewport vp =
      webgpu::calculate_present_viewport(window.native_fb_width, window.native_fb_height,
                                         static_cast<uint32_t>(content_width), static_cast<uint32_t>(content_height));
  if (vp.width <= 0 || vp.height <= 0) return out;
  const float nx = x * static_cast<float>(window.native_fb_width) / static_cast<float>(window.width);
  const float ny = y * static_cast<float>(window.native_fb_height) / static_cast<float>(window.height);
  // In an 800 wide window with a 1600 wide framebuffer, x 500 becomes nx 1000; a viewport from 200
  // to 1400 and a content width of 600 then give 600 * 800 / 1200 = 400.
  out.x = static_cast<float>(content_width) * (nx - vp.left) / vp.width;
  out.y = static_cast<float>(content_height) * (ny - vp.top) / vp.height;
  // The left and top edges belong to the picture, the right and bottom ones do not: a point
  // exactly on the right edge maps to content_width, one past the last pixel.
  out.inside = vp.left <= nx && nx < vp.left + vp.width && vp.top <= ny && ny < vp.top + vp.height;
  out.valid = true;
  return out;
}

// Left and right keys give the same flag. SDL modifiers not tested here, such as SDL_KMOD_MODE,
// are dropped.
int key_modifiers(SDL_Keymod m) {
  int out = 0;
  if (m & (SDL_KMOD_LCTRL | SDL_KMOD_RCTRL)) out |= KM_CTRL;
  if (m & (SDL_KMOD_LSHIFT | SDL_KMOD_RSHIFT)) out |= KM_SHIFT;
  if (m & (SDL_KMOD_LALT | SDL_KMOD_RALT)) out |= KM_ALT;
  if (m & (SDL_KMOD_LGUI | SDL_KMOD_RGUI)) out |= KM_META;
  if (m & SDL_KMOD_CAPS) out |= KM_CAPSLOCK;
  if (m & SDL_KMOD_NUM) out |= KM_NUMLOCK;
  if (m & SDL_KMOD_SCROLL) out |= KM_SCROLLLOCK;
  return out;
}

// The ranges rely on both enums numbering these keys in the same unbroken order: SDLK_C is 2 past
// SDLK_A and so gives ImGuiKey_C. F13 and later keys, like others without a case, give
// ImGuiKey_None.
ImGuiKey imgui_key(SDL_Keycode key) {
  if (key >= SDLK_A && key <= SDLK_Z) return static_cast<ImGuiKey>(ImGuiKey_A + static_cast<int>(key - SDLK_A));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<ImGuiKey>(ImGuiKey_0 + static_cast<int>(key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<ImGuiKey>(ImGuiKey_F1 + static_cast<int>(key - SDLK_F1));
  // Starts at 1 because SDL puts keypad 0 after keypad 9 while Dear ImGui puts it before keypad 1;
  // keypad 0 has its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    return static_cast<ImGuiKey>(ImGuiKey_Keypad1 + static_cast<int>(key - SDLK_KP_1));
  }
  switch (key) {
    case SDLK_TAB: return ImGuiKey_Tab;
    case SDLK_LEFT: return ImGuiKey_LeftArrow;
    case SDLK_RIGHT: return ImGuiKey_RightArrow;
    case SDLK_UP: return ImGuiKey_UpArrow;
    case SDLK_DOWN: return ImGuiKey_DownArrow;
    case SDLK_PAGEUP: return ImGuiKey_PageUp;
    case SDLK_PAGEDOWN: return ImGuiKey_PageDown;
    case SDLK_HOME: return ImGuiKey_Home;
    case SDLK_END: return ImGuiKey_End;
    case SDLK_INSERT: return ImGuiKey_Insert;
    case SDLK_DELETE: return ImGuiKey_Delete;
    case SDLK_BACKSPACE: return ImGuiKey_Backspace;
    case SDLK_SPACE: return ImGuiKey_Space;
    case SDLK_RETURN: return ImGuiKey_Enter;
    case SDLK_ESCAPE: return ImGuiKey_Escape;
    case SDLK_APOSTROPHE: return ImGuiKey_Apostrophe;
    case SDLK_COMMA: return ImGuiKey_Comma;
    case SDLK_MINUS: return ImGuiKey_Minus;
    case SDLK_PERIOD: return ImGuiKey_Period;
    case SDLK_SLASH: return ImGuiKey_Slash;
    case SDLK_SEMICOLON: return ImGuiKey_Semicolon;
    case SDLK_EQUALS: return ImGuiKey_Equal;
    case SDLK_LEFTBRACKET: return ImGuiKey_LeftBracket;
    case SDLK_BACKSLASH: return ImGuiKey_Backslash;
    case SDLK_RIGHTBRACKET: return ImGuiKey_RightBracket;
    case SDLK_GRAVE: return ImGuiKey_GraveAccent;
    case SDLK_CAPSLOCK: return ImGuiKey_CapsLock;
    case SDLK_SCROLLLOCK: return ImGuiKey_ScrollLock;
    case SDLK_NUMLOCKCLEAR: return ImGuiKey_NumLock;
    case SDLK_PRINTSCREEN: return ImGuiKey_PrintScreen;
    case SDLK_PAUSE: return ImGuiKey_Pause;
    case SDLK_KP_0: return ImGuiKey_Keypad0;
    case SDLK_KP_PERIOD: return ImGuiKey_KeypadDecimal;
    case SDLK_KP_DIVIDE: return ImGuiKey_KeypadDivide;
    case SDLK_KP_MULTIPLY: return ImGuiKey_KeypadMultiply;
    case SDLK_KP_MINUS: return ImGuiKey_KeypadSubtract;
    case SDLK_KP_PLUS: return ImGuiKey_KeypadAdd;
    case SDLK_KP_ENTER: return ImGuiKey_KeypadEnter;
    case SDLK_KP_EQUALS: return ImGuiKey_KeypadEqual;
    case SDLK_LCTRL: return ImGuiKey_LeftCtrl;
    case SDLK_LSHIFT: return ImGuiKey_LeftShift;
    case SDLK_LALT: return ImGuiKey_LeftAlt;
    case SDLK_LGUI: return ImGuiKey_LeftSuper;
    case SDLK_RCTRL: return ImGuiKey_RightCtrl;
    case SDLK_RSHIFT: return ImGuiKey_RightShift;
    case SDLK_RALT: return ImGuiKey_RightAlt;
    case SDLK_RGUI: return ImGuiKey_RightSuper;
    case SDLK_APPLICATION: return ImGuiKey_Menu;
    default: return ImGuiKey_None;
  }
}

// SDL counts left, middle, right from 1 and Dear ImGui left, right, middle from 0, so the middle
// and right buttons change places. Buttons past the fifth have no counterpart here and give
// nullopt.
std::optional<int> imgui_mouse_button(int sdl_button) {
  switch (sdl_button) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    case 5: return 4;
    default: return std::nullopt;
  }
}

// The way back from map_window_point_to_content: the caret goes from content units through the
// viewport to native pixels and then to window units. Gives nullopt when any size it depends on is
// empty.
std::optional<TextInputArea> text_input_area(const DoredoWindowSize& window, int content_width, int content_height,
                                             float caret_x, float caret_y, float line_height) {
  if (window.width == 0 || window.height == 0 || window.fb_width == 0 || window.fb_height == 0 ||
      window.native_fb_width == 0 || window.native_fb_height == 0) {
    return std::nullopt;
  }
  if (content_width <= 0 || content_height <= 0) return std::nullopt;
  const webgpu::Viewport vp =
      webgpu::calculate_present_viewport(window.native_fb_width, window.native_fb_height,
                                         static_cast<uint32_t>(content_width), static_cast<uint32_t>(content_height));
  if (vp.width <= 0 || vp.height <= 0) return std::nullopt;
  const float to_window_x = static_cast<float>(window.width) / static_cast<float>(window.native_fb_width);
  const float to_window_y = static_cast<float>(window.height) / static_cast<float>(window.native_fb_height);
  const float to_native_x = vp.width / static_cast<float>(content_width);
  const float to_native_y = vp.height / static_cast<float>(content_height);
  // At least one window unit, so that a tiny or zero line height still gives an area with a
  // height.
  const float line = std::max(1.0f, line_height * to_native_y * to_window_y);
  const float native_x = caret_x * to_native_x + vp.left;
  const float native_y = caret_y * to_native_y + vp.top;
  TextInputArea area;
  area.x = static_cast<int>(std::lround(native_x * to_window_x));
  // The area starts one line below caret_y. With a 1600 x 1200 framebuffer, a viewport filling it,
  // and an 800 x 600 window and content, a caret at y 50 with line height 20 is at native 100,
  // window 50, and the area runs from 70 to 90.
  area.y = static_cast<int>(std::lround(native_y * to_window_y + line));
  area.width = 1;
  area.height = static_cast<int>(std::lround(line));
  return area;
}

}  // namespace doredo::rmlui
