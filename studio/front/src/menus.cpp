// The commands' menus and who shows them.
#include "studio/menus.h"

#include "studio/place.h"

namespace studio {

namespace {

MenuRunner g_runner = nullptr;

}  // namespace

void set_menu_runner(MenuRunner runner) { g_runner = runner; }

int show_menu(const std::vector<MenuEntry>& entries) {
  if (entries.empty()) return 0;
  set_modal("a menu open");
  const int chosen = g_runner ? g_runner(entries) : desktop_menu(entries);
  set_modal(nullptr);
  return chosen;
}

}  // namespace studio
