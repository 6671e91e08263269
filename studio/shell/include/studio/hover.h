// What the window says about the element under the mouse from its id alone: the hover
// card's title and body, the plain words the action trail and the log note for a click,
// whether a click would change anything now (the hand cursor or the arrow), and the short
// message shown over the window for a moment. They keep no state of their own: each reads
// the current window's state and its 3D view when called.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "studio/hit.h"
#include "studio/window.h"

namespace studio {

inline constexpr int kTabSlots = kTabIds;
// Entry k is set when page tab k's label had to be cut short when the tab bar was last
// drawn; only such a tab gets a card with its full label.
extern bool g_tab_cut[kTabSlots];

// Fills the card of element `id`; leaves both untouched when it has none.
void hover_card_text(int id, std::u16string& title, std::u16string& body);
// The element's words, at most 63 bytes of UTF-8.
std::string hit_words(int id);
bool does_something(int id);

inline constexpr int TIMER_TOAST = 3;
inline constexpr uint32_t kToastMs = 1800;
// The toast's clock, the window timers it runs on and the window's repaint request;
// null members use SDL's clock, the shell's table and an expose event.
struct ToastSources {
  uint64_t (*now_ms)() = nullptr;
  TimerTable* timers = nullptr;
  void (*invalidate)(uint32_t window) = nullptr;
};
void set_toast_sources(const ToastSources* sources);
// Shows `s` over the current window for `ms` (1.8 s by default); a second toast replaces
// the first and starts the time again.
void show_toast(std::u16string_view s, uint32_t ms = kToastMs);
// The window's answer to TIMER_TOAST: the timer stops and the toast goes.
void toast_timer();

}  // namespace studio
