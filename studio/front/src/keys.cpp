// Keyboard shortcuts and the navigation buttons.
#include "studio/disc_pick.h"
#include "studio/keys.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>

#include <string>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/list_view.h"
#include "studio/place.h"
#include "studio/report.h"
#include "studio/search_boxes.h"
#include "studio/tabs.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"

namespace studio {

namespace {

// Held modifiers arrive as key presses of their own; key() uses this to leave them out of the
// trail.
bool is_modifier(SDL_Keycode k) {
  switch (k) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI: return true;
    default: return false;
  }
}

// Tells which keys go in the trail: anything with Ctrl, the navigation keys and F1 to F12. A plain
// letter gives false, so ordinary typing isn't noted.
bool is_logged(SDL_Keycode k, bool ctrl) {
  if (ctrl) return true;
  switch (k) {
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_ESCAPE:
    case SDLK_SPACE:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_END:
    case SDLK_HOME:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_DELETE: return true;
    default: return k >= SDLK_F1 && k <= SDLK_F12;
  }
}

void note_key(SDL_Keycode k, bool ctrl, bool shift) {
  std::string name = SDL_GetKeyName(k);
  // A key without a name is noted by its number.
  if (name.empty()) name = std::to_string(unsigned(k));
  log_place();
  trail_note("key", ((ctrl ? "Ctrl+" : "") + std::string(shift ? "Shift+" : "") + name).c_str());
}

// The tab shortcuts. They go through click() with the tab's hit id, the same way key_event closes
// a tab on a middle click.
bool window_keys(SDL_Keycode k, bool ctrl, bool shift) {
  const int n = int(g.page_tabs.size());
  if (ctrl && k == SDLK_TAB) {
    if (n < 1) return false;
    // With no current tab, Ctrl+Tab starts at the first and Ctrl+Shift+Tab at the last.
    const bool none = g.cur_tab < 0 || g.cur_tab >= n;
    if (none) click(tab_hit(shift ? n - 1 : 0));
    else click(tab_hit(shift ? (g.cur_tab - 1 + n) % n : (g.cur_tab + 1) % n));
    return true;
  }
  if (ctrl && !shift && k == SDLK_T) {
    click(HIT_PTAB_ADD);
    return true;
  }
  if (ctrl && k == SDLK_W) {
    const std::vector<int> s = sel_list();
    // Works on a copy of the selection, from its end: with ascending indices, closing one tab
    // doesn't shift those still to be closed.
    for (auto it = s.rbegin(); it != s.rend(); ++it) click(tab_close_hit(*it));
    return true;
  }
  if (ctrl && k >= SDLK_1 && k <= SDLK_8) {
    // A number past the last tab is still swallowed: with three tabs Ctrl+5 does nothing. Ctrl+9
    // is the last tab, however many there are.
    const int t = int(k - SDLK_1);
    if (t < n) click(tab_hit(t));
    return true;
  }
  if (ctrl && k == SDLK_9) {
    if (n >= 1) click(tab_hit(n - 1));
    return true;
  }
  return false;
}

// Keys for the list and the 3D view, which need a disc and a current page.
bool page_keys(SDL_Keycode k, bool ctrl) {
  if (g.editor != 0 || !g.disc || cur_page() < 0) return false;
  if ((g.tab == 1 || g.tab == 4) && g.selected >= 0 && !ctrl) {
    // On tabs 1 and 4 with something selected, Space plays, while comma and full stop step back
    // and forward. Elsewhere Space falls through and toggles the spin.
    const int id = k == SDLK_SPACE ? HIT_PLAY : k == SDLK_COMMA ? HIT_STEP_BACK : k == SDLK_PERIOD ? HIT_STEP_FWD : -1;
    if (id >= 0) {
      click(id);
      return true;
    }
  }
  if (ctrl) return false;
  if (k == SDLK_SPACE) {
    g.viewer.set_spin(!g.viewer.spin());
    invalidate_window(g.window);
    return true;
  }
  // Stays -1 when the selected entry isn't among those shown. Up and Down then both go to the
  // first row: Up by its own test, Down because -1 + 1 is 0.
  int pos = -1;
  for (size_t i = 0; i < g.shown.size(); ++i) {
    if (g.shown[i] == g.selected) {
      pos = int(i);
      break;
    }
  }
  const int page = list_page_rows();
  switch (k) {
    case SDLK_PAGEUP: select_shown(pos - page); return true;
    case SDLK_PAGEDOWN: select_shown(pos + page); return true;
    case SDLK_END: select_shown(int(g.shown.size()) - 1); return true;
    case SDLK_HOME: select_shown(0); return true;
    case SDLK_UP: select_shown(pos < 0 ? 0 : pos - 1); return true;
    case SDLK_DOWN: select_shown(pos + 1); return true;
    default: return false;
  }
}

}  // namespace

// `held` means a panel covers the page. Then only F8 and Escape still act, and every other key is
// swallowed so that it can't change what lies behind. True means the key was used.
bool key(SDL_Keycode k, SDL_Keymod mods) {
  const bool ctrl = (mods & SDL_KMOD_CTRL) != 0, shift = (mods & SDL_KMOD_SHIFT) != 0;
  const bool held = g.report_open || g.goback_open || g.pick_open;
  if (is_modifier(k)) {
    if (held) return true;
  } else if (is_logged(k, ctrl)) {
    // Noted before it acts, and also when a panel then swallows it.
    note_key(k, ctrl, shift);
    if (k == SDLK_F8) {
      open_report();
      return true;
    }
    if (held) {
      // Escape closes one panel at a time: the disc dialog first, then the report, then the
      // go-back question.
      if (k == SDLK_ESCAPE && g.pick_open) close_disc_pick();
      else if (k == SDLK_ESCAPE && g.report_open) close_report();
      else if (k == SDLK_ESCAPE) click(HIT_UPD_GOBACK_NO);
      return true;
    }
    if (ctrl && shift && k == SDLK_D) {
      g.dev_view = !g.dev_view;
      invalidate_window(g.window);
      return true;
    }
    if (ctrl && shift && k == SDLK_N) {
      open_tabs_window(NewWindowTabs());
      return true;
    }
    if (ctrl && k == SDLK_F) {
      focus_box(Box::List, true);
      return true;
    }
    if (ctrl && k == SDLK_COMMA) {
      // A Settings tab that is already open is brought forward instead of opening another.
      for (size_t t = 0; t < g.page_tabs.size(); ++t) {
        if (g.page_tabs[t] == kSettings) {
          click(tab_hit(int(t)));
          return true;
        }
      }
      open_page(kSettings, true);
      return true;
    }
  } else if (held) {
    return true;
  }
  if (ctrl && k == SDLK_K && g.disc) {
    open_palette();
    return true;
  }
  // An open search takes Escape before a tab drag does, so leaving both takes two presses.
  if (k == SDLK_ESCAPE && (g.palette_open || g.drop_open)) {
    close_search();
    return true;
  }
  if (k == SDLK_ESCAPE && g_drag.pressed) {
    // The source window is copied before drag_end, so it can still be repainted once the drag is
    // over.
    const uint32_t src = g_drag.src;
    drag_end();
    SDL_CaptureMouse(false);
    invalidate_window(src);
    return true;
  }
  if (window_keys(k, ctrl, shift)) return true;
  return page_keys(k, ctrl);
}

// Offers each event to the text fields before the shortcuts, so typing in a field doesn't trigger
// them. The order decides who wins: disc dialog, report note, search boxes, then the window's own
// keys and buttons.
bool key_event(const SDL_Event& e) {
  if (e.type == SDL_EVENT_KEY_DOWN) {
    // The report's note keeps what is typed into it; only Escape leaves it (and closes the
    // panel).
    // The disc dialog's field takes what is typed while the dialog is open.
    if (disc_pick_event(e, dips_per_point())) return true;
    if (report_note_event(e, dips_per_point())) return true;
    // Keys the focused note didn't take go straight to key(), past the search boxes and the
    // Alt+arrow navigation.
    if (g.report_open && g.report_note && g.report_note->focused()) return key(e.key.key, e.key.mod);
    if (search_box_event(e)) return true;
    const bool alt = (e.key.mod & SDL_KMOD_ALT) != 0;
    if (alt && (e.key.key == SDLK_LEFT || e.key.key == SDLK_RIGHT)) {
      go(e.key.key == SDLK_LEFT ? -1 : 1);
      return true;
    }
    return key(e.key.key, e.key.mod);
  }
  if (e.type == SDL_EVENT_TEXT_INPUT)
    return disc_pick_event(e, dips_per_point()) || report_note_event(e, dips_per_point()) || search_box_event(e);
  if (e.type == SDL_EVENT_MOUSE_MOTION || e.type == SDL_EVENT_MOUSE_BUTTON_UP) {
    // Moves and releases go to all three, whatever the first two answer, so a drag begun in any
    // field can finish.
    disc_pick_event(e, dips_per_point());
    report_note_event(e, dips_per_point());
    return search_box_event(e);
  }
  if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
    if (disc_pick_event(e, dips_per_point())) return true;
    if (report_note_event(e, dips_per_point())) return true;
    if (search_box_event(e)) return true;
    if (e.button.button == SDL_BUTTON_X1 || e.button.button == SDL_BUTTON_X2) {
      go(e.button.button == SDL_BUTTON_X1 ? -1 : 1);
      return true;
    }
    if (e.button.button == SDL_BUTTON_MIDDLE) {
      const float k = dips_per_point();
      // Hit areas are in layout units, so the mouse position is scaled first. A middle click that
      // isn't on a tab is left unused.
      const int id = hit_at(g.hits, e.button.x * k, e.button.y * k);
      if (const int t = hit_tab(id); t >= 0) {
        click(tab_close_hit(t));
        return true;
      }
    }
  }
  return false;
}

}  // namespace studio
