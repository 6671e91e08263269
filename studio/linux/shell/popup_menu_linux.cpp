// Popup menus in SDL popup windows.
#include "studio/linux/popup_menu.h"

#include <math.h>

#include <algorithm>

#include <SDL3/SDL.h>

#include "studio/linux/page_window.h"
#include "studio/perf_timer.h"
#include "studio/window.h"

namespace studio {
namespace {

constexpr float kRow = 28, kSeparator = 9, kPadX = 14, kSize = 13;

float item_height(const MenuItem& item) { return item.id == 0 ? kSeparator : kRow; }

// The next item that can be chosen from `from` (-1: none yet) in the direction, wrapping.
int next_enabled(const std::vector<MenuItem>& items, int from, int step) {
  const int n = int(items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (items[size_t(i)].id != 0 && items[size_t(i)].enabled) return i;
  }
  return -1;
}

int item_at(const std::vector<MenuItem>& items, float y) {
  float top = 4;
  for (size_t i = 0; i < items.size(); ++i) {
    const float h = item_height(items[i]);
    if (y >= top && y < top + h) return items[i].id != 0 && items[i].enabled ? int(i) : -1;
    top += h;
  }
  return -1;
}

struct PendingLook {
  MenuLook look = nullptr;
  bool done = false;
};

PendingLook& pending_look() {
  static PendingLook p;
  return p;
}

}  // namespace

void look_at_next_menu(MenuLook look) {
  PendingLook& p = pending_look();
  p.look = look, p.done = false;
}

bool menu_was_looked_at() {
  PendingLook& p = pending_look();
  const bool was = p.done;
  p.done = false;
  p.look = nullptr;
  return was;
}

int popup_menu(SDL_Window* parent, float x, float y, const std::vector<MenuItem>& items, Fonts& fonts,
               const Palette& pal) {
  if (!parent || items.empty()) return 0;
  const float scale = window_scale(parent);
  const float density = SDL_GetWindowPixelDensity(parent) > 0 ? SDL_GetWindowPixelDensity(parent) : 1;
  const float points_per_dip = scale / density;
  float w = 160, h = 8;
  {
    CairoCanvas measure(fonts);
    for (const MenuItem& item : items) {
      w = std::max(w, measure.text_width(item.text, kSize, Weight::Normal) + 2 * kPadX + 8);
      h += item_height(item);
    }
  }
  SDL_Window* popup =
      SDL_CreatePopupWindow(parent, int(lroundf(x * points_per_dip)), int(lroundf(y * points_per_dip)),
                            int(ceilf(w * points_per_dip)), int(ceilf(h * points_per_dip)), SDL_WINDOW_POPUP_MENU);
  if (!popup) return 0;
  const SDL_WindowID popup_id = SDL_GetWindowID(popup), parent_id = SDL_GetWindowID(parent);
  int result = 0;
  {
    PageWindow page(popup, fonts);
    int hot = -1;
    const auto paint = [&] {
      int pw = 0, ph = 0;
      window_pixels(popup, pw, ph);
      page.full_paint(pw, ph, scale,
                      [&](Canvas& c) {
                        c.fill(Rect{0, 0, w, h}, pal.line2);
                        c.fill(Rect{1, 1, w - 2, h - 2}, pal.card);
                        float top = 4;
                        for (size_t i = 0; i < items.size(); ++i) {
                          const MenuItem& item = items[i];
                          if (item.id == 0) {
                            c.fill(Rect{8, top + 4, w - 16, 1}, pal.line);
                          } else {
                            if (int(i) == hot) c.round_fill(Rect{4, top, w - 8, kRow}, 5, pal.hover);
                            c.text(item.text, Rect{kPadX, top, w - 2 * kPadX, kRow}, kSize,
                                   item.enabled ? pal.text : pal.faint, Weight::Normal, Align::Leading, false);
                          }
                          top += item_height(item);
                        }
                      },
                      nullptr, {});
    };
    paint();
    // The look is taken from the menu's first composed frame, before the loop: whatever
    // the queue holds next (a press elsewhere, a lost focus on a busy machine) may close
    // the menu, and the picture must not depend on how soon that comes.
    PendingLook& look = pending_look();
    bool done = false;
    if (look.look) {
      ShotPart part;
      int px = 0, py = 0, ox = 0, oy = 0;
      SDL_GetWindowPosition(popup, &px, &py);
      SDL_GetWindowPosition(parent, &ox, &oy);
      // A popup's place is kept relative to its parent.
      part.at = {ox + px, oy + py, 0, 0};
      window_pixels(popup, part.at.w, part.at.h);
      if (!page.read_back(part.rgba)) part.at.w = part.at.h = 0;
      const MenuLook f = look.look;
      look.look = nullptr;
      look.done = true;
      f(part);
      done = true;
    }
    while (!done) {
      SDL_Event e;
      // The thread's own timer (the one-second watch) keeps its rhythm while the menu is
      // open, as under a desktop menu: the watch sees a thread that answers, not a hang.
      // The windows' timers wait for the menu to close.
      const int wait = window_timers().wait_ms_of(0, SDL_GetTicks());
      const bool got = SDL_WaitEventTimeout(&e, wait < 0 ? 1000 : wait);
      for (const TimerTable::Fired& t : window_timers().due_of(0, SDL_GetTicks()))
        if (t.id == kPerfTimerId) perf_timer();
      if (!got) continue;
      switch (e.type) {
        case SDL_EVENT_KEY_DOWN:
          if (e.key.key == SDLK_ESCAPE) {
            done = true;
          } else if (e.key.key == SDLK_DOWN || e.key.key == SDLK_UP) {
            const int n = next_enabled(items, hot, e.key.key == SDLK_DOWN ? 1 : -1);
            if (n >= 0 && n != hot) {
              hot = n;
              paint();
            }
          } else if ((e.key.key == SDLK_RETURN || e.key.key == SDLK_KP_ENTER) && hot >= 0) {
            result = items[size_t(hot)].id;
            done = true;
          }
          break;
        case SDL_EVENT_MOUSE_MOTION:
          if (e.motion.windowID == popup_id) {
            const int n = item_at(items, e.motion.y / points_per_dip);
            if (n != hot) {
              hot = n;
              paint();
            }
          }
          break;
        case SDL_EVENT_MOUSE_BUTTON_UP:
          if (e.button.windowID == popup_id) {
            const int n = item_at(items, e.button.y / points_per_dip);
            if (n >= 0) {
              result = items[size_t(n)].id;
              done = true;
            }
          }
          break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
          if (e.button.windowID != popup_id) done = true;  // a press elsewhere dismisses the menu
          break;
        case SDL_EVENT_WINDOW_FOCUS_LOST:
          // The menu takes the keyboard from its parent when it opens; only the menu's own
          // loss of focus (the program was left) dismisses it.
          if (e.window.windowID == popup_id) done = true;
          break;
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        case SDL_EVENT_WINDOW_HIDDEN:
          if (e.window.windowID == parent_id || e.window.windowID == popup_id) done = true;
          break;
        case SDL_EVENT_QUIT:
          SDL_PushEvent(&e);  // the outer loop sees it too
          done = true;
          break;
        case SDL_EVENT_WINDOW_EXPOSED:
          if (e.window.windowID == popup_id) paint();
          break;
      }
    }
  }
  SDL_DestroyWindow(popup);
  return result;
}

}  // namespace studio
