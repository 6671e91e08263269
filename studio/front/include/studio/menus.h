// The popup menus of the commands (the preview's rate, target and stage, the list of a
// window's tabs): their entries, shown at the pointer over the current window, the chosen
// entry's id coming back (0 when dismissed). The window thread waits in the menu's own loop
// meanwhile, named "a menu open" for crash and hang reports.
#pragma once

#include <string>
#include <vector>

namespace studio {

struct MenuEntry {
  int id = 0;  // above 0; 0 is a separator
  std::u16string text;
  bool checked = false;
};

// Shows the menu; the chosen id, or 0.
int show_menu(const std::vector<MenuEntry>& entries);
// The desktop's popup menu at the pointer in the current window (the platform's half).
int desktop_menu(const std::vector<MenuEntry>& entries);
// Who answers the menus: tests register their own; null is the desktop's.
using MenuRunner = int (*)(const std::vector<MenuEntry>& entries);
void set_menu_runner(MenuRunner runner);

}  // namespace studio
