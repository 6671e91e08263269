// The commands' menus as the shell's popup menu at the pointer; a checked entry is marked
// with a tick before its text.
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_video.h>

#include "studio/linux/fonts.h"
#include "studio/linux/popup_menu.h"
#include "studio/menus.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

int desktop_menu(const std::vector<MenuEntry>& entries) {
  SDL_Window* parent = SDL_GetWindowFromID(g.window);
  if (!parent) return 0;
  std::vector<MenuItem> items;
  for (const MenuEntry& e : entries) {
    MenuItem item;
    item.id = e.id;
    item.text = e.checked ? u"\u2713 " + e.text : e.text;
    items.push_back(std::move(item));
  }
  float x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  // The pointer comes in the window's points; the menu is placed in DIPs.
  const float density = SDL_GetWindowPixelDensity(parent) > 0 ? SDL_GetWindowPixelDensity(parent) : 1;
  const float points_per_dip = window_scale(parent) / density;
  return popup_menu(parent, x / points_per_dip, y / points_per_dip, items, Fonts::current(), g.pal);
}

}  // namespace studio
