// The input-method bridge's front: SDL is told the game draws compositions and candidates, the
// window is handed to the system's half once, and the name keyboard says when it owns the
// input method's text (pc_ime_sys.h does the system's part).
#include <SDL3/SDL_hints.h>
#include <stdio.h>

#include <atomic>

#include "pc_ime_sys.h"
#include "pc_name_input.h"
#include "pc_screens.h"

namespace {

std::atomic<bool> s_ownUi{false};
std::atomic<SDL_Window*> s_window{nullptr};

}  // namespace

extern "C" {

bool pc_ime_win32_hint(void) { return SDL_SetHint(SDL_HINT_IME_IMPLEMENTED_UI, "composition,candidates"); }

void pc_ime_win32_install(SDL_Window* window) {
  if (window == nullptr || s_window.load() != nullptr) return;
  s_window.store(window);
  if (pc_ime_sys_install(window)) {
    fprintf(stderr, "[ime] Windows: the game window's IME messages go to SDL only while the name keyboard types\n");
  } else {
    fprintf(stderr,
            "[ime] compositions come through SDL's text-editing events; the input method shows its own candidates\n");
  }
}

void pc_ime_win32_own_ui(bool on) {
  if (s_ownUi.exchange(on) == on) return;
  if (SDL_Window* window = s_window.load()) pc_ime_sys_own_ui(window, on);
}

bool pc_ime_win32_status(int32_t* lang) {
  bool open = false;
  int32_t got = 0;
  if (!pc_ime_sys_status(&open, &got)) {
    // Where the system keeps its state to itself, the input method counts as open exactly
    // while the name keyboard sees a composition; the language stays unknown, so the mark
    // follows the composition's first letter.
    open = pc_name_input::typing() && pc_name_input::composing();
    got = 0;
  }
  if (lang != nullptr) *lang = got;
  return open;
}

const char* pc_ime_mark(int32_t lang, bool open, uint32_t first) {
  if (first == 0 && !open) return nullptr;
  if (lang == 0x12) return "가";
  if (lang == 0x04) return "中";
  if (lang == 0x11 || first == 0) return "あ";
  if (first >= 0xAC00 && first <= 0xD7A3) return "가";
  if (first >= 0x4E00 && first <= 0x9FFF) return "中";
  return "あ";
}

}  // extern "C"
