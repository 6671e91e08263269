// The light or dark theme given to the studio's windows.
#include <SDL3/SDL_video.h>

#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

void apply_theme() {
  const bool was_dark = g.pal.dark;
  g.pal = make_palette(theme_in_force(g.prefs));
  // The window manager draws the title bar; the icons are what follows the theme.
  apply_window_icons(SDL_GetWindowFromID(g.window), g.ui_dir / "icons", g.pal.dark);
  g.viewer.set_colours(g.pal.stage_hi, g.pal.stage_lo);
  g.svgs_stale = true;
  if (g.pal.dark != was_dark) logf(Level::Info, "theme", "%s", g.pal.dark ? "dark" : "light");
  if (g.window != 0) invalidate_window(g.window);
}

void apply_theme_all() {
  const uint32_t was = g.window;
  for (const WindowSlot& s : g_windows) {
    activate(s.window);
    apply_theme();
  }
  activate(was);
}

}  // namespace studio
