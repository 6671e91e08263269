// Popup menus: an SDL popup window beside the parent, drawn by the canvas, with a nested
// event loop that ends with the chosen item or with 0 when the menu is dismissed (Escape,
// a press outside it, the parent losing focus). What a Windows menu with TPM_RETURNCMD did.
#pragma once

#include <string>
#include <vector>

#include "studio/test_pictures.h"
#include "studio/theme.h"

struct SDL_Window;

namespace studio {

class Fonts;

struct MenuItem {
  int id = 0;  // above 0; 0 is a separator
  std::u16string text;
  bool enabled = true;
};

// Shows the menu with its top-left corner at (x, y) DIPs of the parent; the chosen id or 0.
int popup_menu(SDL_Window* parent, float x, float y, const std::vector<MenuItem>& items, Fonts& fonts,
               const Palette& pal);

}  // namespace studio
