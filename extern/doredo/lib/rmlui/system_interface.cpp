// The clipboard and text input through SDL.
#include "doredo/rmlui/system_interface.hpp"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_stdinc.h>

#include "doredo/log.hpp"
#include "doredo/window.hpp"
#include "rmlui_log.hpp"

namespace doredo::rmlui {
namespace {}  // namespace

void set_clipboard_text(std::string_view text) {
  const std::string copy(text);
  if (!SDL_SetClipboardText(copy.c_str())) Log.warn("Clipboard not set: {}", SDL_GetError());
}

std::string clipboard_text() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string out(text);
  SDL_free(text);
  return out;
}

void set_mouse_cursor(std::string_view name) {
  if (window::get_sdl_window() == nullptr) return;
  const SDL_SystemCursor wanted = name == "pointer" ? SDL_SYSTEM_CURSOR_POINTER
                                  : name == "text"  ? SDL_SYSTEM_CURSOR_TEXT
                                                    : SDL_SYSTEM_CURSOR_DEFAULT;
  // One cursor of each shape for the run: SDL keeps using the one it was given.
  static SDL_Cursor* cursors[SDL_SYSTEM_CURSOR_COUNT] = {};
  SDL_Cursor*& cursor = cursors[wanted];
  if (cursor == nullptr) cursor = SDL_CreateSystemCursor(wanted);
  if (cursor != nullptr) SDL_SetCursor(cursor);
}

std::optional<TextInputArea> activate_keyboard(const DoredoWindowSize& window, int content_width, int content_height,
                                               float caret_x, float caret_y, float line_height) {
  const std::optional<TextInputArea> area =
      text_input_area(window, content_width, content_height, caret_x, caret_y, line_height);
  SDL_Window* sdl = window::get_sdl_window();
  // A window of no size (minimised, or not yet shown) has nowhere to put the candidates:
  // text input waits for the next activation, which comes as the caret moves or refocuses.
  if (sdl == nullptr || !area) return area;
  const SDL_Rect rect{area->x, area->y, area->width, area->height};
  SDL_SetTextInputArea(sdl, &rect, 0);
  if (!SDL_TextInputActive(sdl)) SDL_StartTextInput(sdl);
  return area;
}

void deactivate_keyboard() {
  SDL_Window* sdl = window::get_sdl_window();
  if (sdl != nullptr && SDL_TextInputActive(sdl)) SDL_StopTextInput(sdl);
}

bool keyboard_active() {
  SDL_Window* sdl = window::get_sdl_window();
  return sdl != nullptr && SDL_TextInputActive(sdl);
}

}  // namespace doredo::rmlui
