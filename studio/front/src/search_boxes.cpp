// The search boxes' keys, text and results.
#include "studio/search_boxes.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_video.h>

#include <memory>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/keys.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/page_surface.h"
#include "studio/preview.h"
#include "studio/search.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"

namespace studio {

namespace {

std::unique_ptr<TextField>& slot(Box which) {
  switch (which) {
    case Box::List: return g.search;
    case Box::Global: return g.gsearch;
    default: return g.psearch;
  }
}

// A box's text is kept to what its search reads: the rest of a long paste is dropped.
void keep_within(TextField& f, size_t limit) {
  const std::u16string t = f.text();
  if (t.size() > limit) f.set_text(std::u16string_view(t).substr(0, limit));
}

// What a changed text does: the list follows its filter, the global field opens or closes
// its drop-down with fresh results, the palette searches.
void text_changed(Box which) {
  TextField& f = search_box(which);
  if (which == Box::List) {
    keep_within(f, kFilterMax);
    filter(f.text());
  } else {
    keep_within(f, kQueryMax);
    const std::u16string t = f.text();
    run_search(t);
    if (which == Box::Global) g.drop_open = !t.empty();
  }
  place_children();
  invalidate_window(g.window);
}

bool inside(Rect r, float x, float y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// A press inside a shown box's text gives it the focus and places the cursor; a press
// elsewhere takes the focus from the boxes and goes on to the window.
bool box_press(const SDL_Event& e) {
  const float k = dips_per_point();
  const float x = e.button.x * k, y = e.button.y * k;
  const bool list_shown = g.disc && g.editor == 0 && cur_page() >= 0;
  for (Box b : {Box::Palette, Box::Global, Box::List}) {
    const std::unique_ptr<TextField>& f = slot(b);
    if (!f) continue;
    const bool shown = b == Box::Palette ? g.palette_open : b == Box::Global ? g.disc != nullptr : list_shown;
    if (!shown || (g.palette_open && b != Box::Palette) || !inside(f->box(), x, y)) continue;
    if (!f->focused()) focus_box(b, false);
    f->handle(e, field_measure(), k > 0 ? 1 / k : 1);
    invalidate_window(g.window);
    return true;
  }
  Box which = Box::List;
  if (focused_box(which) && !g.palette_open) {
    blur_boxes();
    if (which == Box::Global) g.drop_open = false;
    invalidate_window(g.window);
  }
  return false;
}

}  // namespace

Canvas& field_measure() {
  if (Canvas* c = measure_canvas()) return *c;
  static std::unique_ptr<Canvas> own;
  if (!own) own = make_measure_canvas();
  return *own;
}

TextField& search_box(Box which) {
  std::unique_ptr<TextField>& f = slot(which);
  if (!f) {
    f = std::make_unique<TextField>(false);
    f->set_cue(tx(which == Box::List     ? "studio.list.search"
                  : which == Box::Global ? "studio.search.field"
                                         : "studio.search.palette"));
    f->set_font_size(which == Box::Global ? 12.5f : 14);
  }
  return *f;
}

bool focused_box(Box& which) {
  for (Box b : {Box::Palette, Box::Global, Box::List}) {
    const std::unique_ptr<TextField>& f = slot(b);
    if (f && f->focused()) {
      which = b;
      return true;
    }
  }
  return false;
}

void blur_boxes() {
  for (Box b : {Box::List, Box::Global, Box::Palette}) {
    if (std::unique_ptr<TextField>& f = slot(b)) f->blur();
  }
}

void focus_box(Box which, bool select_all) {
  blur_boxes();
  TextField& f = search_box(which);
  f.focus(SDL_GetWindowFromID(g.window));
  if (select_all) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_A;
    e.key.mod = SDL_KMOD_LCTRL;
    e.key.down = true;
    f.handle(e, field_measure());
  }
  // The global field shows its results again when it comes back holding text.
  if (which == Box::Global && !f.text().empty()) {
    run_search(f.text());
    g.drop_open = true;
  }
  invalidate_window(g.window);
}

void put_box_text(Box which, std::u16string_view text) {
  search_box(which).set_text(text);
  text_changed(which);
  // The drop-down shows only under a field that has the focus.
  if (which == Box::Global && !search_box(which).focused()) g.drop_open = false;
}

void close_search() {
  const bool was_open = g.palette_open;
  g.palette_target = false;
  g.palette_open = false;
  g.drop_open = false;
  if (was_open) blur_boxes();
  place_children();
  invalidate_window(g.window);
}

void open_palette() {
  g.palette_open = true;
  g.drop_open = false;
  search_box(Box::Palette).set_text(u"");
  run_search(u"");
  place_children();
  focus_box(Box::Palette, false);
}

void choose_result(int k, bool new_tab) {
  if (k < 0 || size_t(k) >= g.sres.size()) return;
  const SRes r = g.sres[size_t(k)];
  if (g.palette_target) {
    close_search();
    blur_boxes();
    if (r.kind == 0 && r.idx >= 0 && size_t(r.idx) < g.all.size())
      set_target(g.all[size_t(r.idx)].index, prefs_place());
    return;
  }
  search_box(Box::Global).set_text(u"");
  close_search();
  blur_boxes();
  if (r.kind == 1) {
    click(HIT_RAIL + r.idx);
  } else if (r.idx >= 0 && size_t(r.idx) < g.all.size()) {
    g.editor = 0;
    open_page(r.idx, new_tab || g.cur_tab < 0);
  }
  place_children();
  invalidate_window(g.window);
}

bool search_box_event(const SDL_Event& e) {
  // The report panel and the go-back dialog hold the keyboard and the pointer while open.
  if (g.report_open || g.goback_open) return false;
  if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN && e.button.button == SDL_BUTTON_LEFT) return box_press(e);
  if (e.type == SDL_EVENT_MOUSE_MOTION || e.type == SDL_EVENT_MOUSE_BUTTON_UP) {
    // A drag that began in the focused box selects there; the window still sees the
    // pointer (hover, drags of its own).
    Box which = Box::List;
    if (focused_box(which)) {
      const float k = dips_per_point();
      if (search_box(which).handle(e, field_measure(), k > 0 ? 1 / k : 1)) invalidate_window(g.window);
    }
    return false;
  }
  if (e.type != SDL_EVENT_KEY_DOWN && e.type != SDL_EVENT_TEXT_INPUT) return false;
  Box which = Box::List;
  if (!focused_box(which)) return false;
  TextField& f = search_box(which);
  if (e.type == SDL_EVENT_KEY_DOWN) {
    const bool ctrl = (e.key.mod & SDL_KMOD_CTRL) != 0, shift = (e.key.mod & SDL_KMOD_SHIFT) != 0;
    switch (search_box_key(which, KeyPress{int(e.key.key), ctrl, shift})) {
      case BoxKey::Default: break;
      case BoxKey::Swallow: invalidate_window(g.window); return true;
      case BoxKey::Choose: choose_result(g.ssel, ctrl); return true;
      case BoxKey::ClearAndClose:
        f.set_text(u"");
        close_search();
        blur_boxes();
        return true;
      case BoxKey::Close:
        close_search();
        blur_boxes();
        return true;
      case BoxKey::ClearFilter:
        f.set_text(u"");
        text_changed(which);
        return true;
      case BoxKey::FocusWindow:
        blur_boxes();
        invalidate_window(g.window);
        return true;
      case BoxKey::OpenPalette: open_palette(); return true;
      case BoxKey::PassToKey:
        // Ctrl+Shift+D reaches the shortcuts as the developer view's key. A key the
        // shortcuts leave (Ctrl+C with no shortcut of its own) is the box's to edit with.
        if (key(e.key.key, e.key.mod)) return true;
        break;
    }
  }
  const std::u16string was = f.text();
  if (f.handle(e, field_measure())) invalidate_window(g.window);
  if (f.text() != was) text_changed(which);
  // What the box does not edit (Tab, function keys) stays with the box rather than
  // reaching the page's single-key shortcuts.
  return true;
}

}  // namespace studio
