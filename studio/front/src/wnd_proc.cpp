#include "studio/disc_pick.h"
#include "studio/wnd_proc.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "pc_update.h"
#include "studio/commands.h"
#include "studio/disc_folders.h"
#include "studio/game_camera.h"
#include "studio/lang.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/keys.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/page_cards.h"
#include "studio/paint.h"
#include "studio/perf_timer.h"
#include "studio/session_restore.h"
#include "studio/place.h"
#include "studio/prefs.h"
#include "studio/preview.h"
#include "studio/species_data.h"
#include "studio/start_options.h"
#include "studio/tab_bar.h"
#include "studio/tear_off.h"
#include "studio/tabs.h"
#include "studio/trail.h"
#include "studio/viewer.h"
#include "studio/win_state.h"
#include "studio/search_rows.h"
#include "studio/watch.h"
#include "studio/window.h"

namespace studio {

namespace {

// Some studio window has the focus; the first gain after none is the program's activation.
int g_focused = 0;

void set_min_size(SDL_Window* window) {
  SDL_SetWindowMinimumSize(window, int(std::lround(kMinTrackW * g.scale)), int(std::lround(kMinTrackH * g.scale)));
}

// The game program may have changed the shared settings while the studio was in the
// background: its theme and the updater's choices are taken again.
void program_activated() {
  const int theme_was = g.prefs.theme_setting;
  const bool check_was = g.prefs.update_check, auto_was = g.prefs.update_auto;
  read_shared_settings(shared_settings_file(), g.prefs);
  if (g.prefs.theme_setting != theme_was && g.prefs.studio_theme < 0) apply_theme_all();
  if (g.prefs.update_check != check_was || g.prefs.update_auto != auto_was) {
    if (perf_update_on()) {
      pc_update_set_auto_download(g.prefs.update_auto ? 1 : 0);
      pc_update_check(g.prefs.update_check ? 1 : 0);
    }
    repaint_all();
  }
}

// The view took the left press that started its drag: its release and moves are its own.
bool g_view_held = false;
// The run has no 3D view (--no-3d): its further windows have none either.
bool g_no_view = false;
ViewStart g_view_start;
SDL_Cursor* g_hand = nullptr;
SDL_Cursor* g_arrow = nullptr;

void trail(const char* category, const std::string& text) {
  log_place();
  trail_note(category, text.c_str());
}

void set_cursor(bool hand) {
  if (!g_hand) g_hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_POINTER);
  if (!g_arrow) g_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_DEFAULT);
  if (SDL_Cursor* c = hand ? g_hand : g_arrow) SDL_SetCursor(c);
}

bool is_page_tab(int id) { return hit_tab(id) >= 0; }

bool inside(const Rect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// Hands a left press or a wheel turn over the stage to the view, in the view's pixels.
bool view_mouse(const SDL_Event& e, float x, float y) {
  const Layout L = layout();
  const Rect vis = visible_stage(L);
  if (vis.w <= 0 || !inside(vis, x, y)) return false;
  // The search drop-down is drawn over the stage: a press on its rows is the page's.
  if (g.drop_open && inside(drop_rect(L.w, g.sres.size(), !g.snote.empty()), x, y)) return false;
  SDL_Event v = e;
  if (v.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
    v.button.x = (x - L.stage.x) * g.scale;
    v.button.y = (y - L.stage.y) * g.scale;
  }
  if (!g.viewer.proc(v)) return false;
  if (v.type == SDL_EVENT_MOUSE_BUTTON_DOWN) g_view_held = true;
  return true;
}

void pointer_moved(const SDL_Event& e) {
  const float k = dips_per_point();
  g.mouse_x = e.motion.x * k, g.mouse_y = e.motion.y * k;
  if (g_drag.pressed && g_drag.src == g.window) {
    // The event's own place: under load the desktop's pointer has moved on since.
    drag_move(event_point(e.motion.windowID, e.motion.x, e.motion.y), g.mouse_x, g.mouse_y);
    return;
  }
  if (g.scrubbing) {
    scrub_to(g.mouse_x);
    invalidate_window(g.window);
    return;
  }
  if (g_view_held) {
    SDL_Event v = e;
    const Layout L = layout();
    v.motion.x = (g.mouse_x - L.stage.x) * g.scale, v.motion.y = (g.mouse_y - L.stage.y) * g.scale;
    if (g.viewer.proc(v)) return;
  }
  const int id = hit_at(g.hits, g.mouse_x, g.mouse_y);
  std::u16string title, body;
  hover_card_text(id, title, body);
  // The card follows the pointer, so a shown card repaints on every move.
  if (id != g.hover || !title.empty()) {
    g.hover = id;
    invalidate_window(g.window);
  }
  set_cursor(does_something(id));
}

void button_down(const SDL_Event& e) {
  const float k = dips_per_point();
  const float x = e.button.x * k, y = e.button.y * k;
  g.mouse_x = x, g.mouse_y = y;
  // The side buttons and the middle press are the shortcuts' (key_event), which take them
  // before this; only the left press acts here.
  if (e.button.button != SDL_BUTTON_LEFT) return;
  const int id = hit_at(g.hits, x, y);
  if (view_mouse(e, x, y)) return;
  if (is_page_tab(id)) {
    g_drag.src = g.window;
    g_drag.press_tab = hit_tab(id);
    g_drag.pressed = true;
    const SDL_Point p = event_point(e.button.windowID, e.button.x, e.button.y);
    g_drag.press_x = p.x, g_drag.press_y = p.y;
    trail("click", hit_words(id));
    const SDL_Keymod mod = SDL_GetModState();
    tab_press(hit_tab(id), (mod & SDL_KMOD_CTRL) != 0, (mod & SDL_KMOD_SHIFT) != 0);
    // No mouse capture: on X it held the pointer past the drop, and the next press reached
    // no window. The press's own hold on the pointer and its watch keep the drag.
    window_timers().set(g.window, kDragWatchTimer, kDragWatchMs, SDL_GetTicks());
  } else if (id == HIT_TIMELINE) {
    trail("drag", "timeline pressed");
    g.scrubbing = true;
    SDL_CaptureMouse(true);
    scrub_to(x);
    invalidate_window(g.window);
  } else if (id >= 0) {
    click(id);
  }
}

void button_up(const SDL_Event& e) {
  const float k = dips_per_point();
  const float x = e.button.x * k, y = e.button.y * k;
  if (e.button.button == SDL_BUTTON_RIGHT) {
    const int id = hit_at(g.hits, x, y);
    if (is_page_tab(id)) tab_menu(hit_tab(id));
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  if (g.scrubbing) {
    g.scrubbing = false;
    trail("drag", "timeline released at frame " + std::to_string(g.viewer.once_frame()));
    SDL_CaptureMouse(false);
  } else if (g_drag.pressed && g_drag.src == g.window) {
    window_timers().kill(g.window, kDragWatchTimer);
    drag_drop(event_point(e.button.windowID, e.button.x, e.button.y));
  } else if (g_view_held) {
    g_view_held = false;
    g.viewer.proc(e);
  }
}

void wheel(const SDL_Event& e) {
  const float k = dips_per_point();
  const float x = e.wheel.mouse_x * k, y = e.wheel.mouse_y * k;
  const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  const float notches = e.wheel.y * flip, across = e.wheel.x * flip;
  if (across != 0) {
    g.tab_scroll += across * g.strip_step;
    invalidate_window(g.window);
  }
  if (notches == 0) return;
  if (g.pick_open) {
    disc_pick_scroll(notches > 0 ? -3 : 3);
    return;
  }
  if (view_mouse(e, x, y)) return;
  const Layout L = layout();
  if (y < kTabBar && x >= L.page.x) {
    g.tab_scroll -= notches * g.strip_step;
  } else if (L.list.w > 0 && inside(L.list, x, y)) {
    const float end = std::max(0.0f, float(g.shown.size()) * kRow - (L.h - kListTop));
    g.scroll = std::min(end, std::max(0.0f, g.scroll - notches * kRow * 3));
  } else if (g.tab == 4 && inside(L.mv.used, x, y) && [&] {
               int rows = 0;
               used_chips(L.mv.used.w - 32, &rows);
               return rows > kUsedRows;
             }()) {
    g.used_scroll -= notches * 34;
  } else if (inside(L.page, x, y)) {
    g.pscroll = std::min(g.pscroll_max, std::max(0.0f, g.pscroll - notches * 60));
    clamp_page_scroll();
  } else {
    return;
  }
  invalidate_window(g.window);
}

}  // namespace

float dips_per_point() {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  const float density = window && SDL_GetWindowPixelDensity(window) > 0 ? SDL_GetWindowPixelDensity(window) : 1;
  return density / (g.scale > 0 ? g.scale : 1);
}

bool input_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION: pointer_moved(e); return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: button_down(e); return true;
    case SDL_EVENT_MOUSE_BUTTON_UP: button_up(e); return true;
    case SDL_EVENT_MOUSE_WHEEL: wheel(e); return true;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
      if (g.hover != HIT_NONE) {
        g.hover = HIT_NONE;
        invalidate_window(g.window);
      }
      return true;
    default: return false;
  }
}

void capture_lost() {
  g.scrubbing = false;
  g_view_held = false;
  // The keyboard that went to the drag's chip or another studio window (a desktop without a
  // window manager gives it to each window shown) leaves the drag going; the press's watch
  // ends it at the release.
  if (g_drag.pressed && g_drag.src == g.window && SDL_GetKeyboardFocus() == nullptr &&
      (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
    drag_end();
    invalidate_window(g.window);
  }
}

bool window_timer(int id) {
  switch (id) {
    case kViewTimer: g.viewer.timer_tick(); return true;
    case TIMER_TOAST: toast_timer(); return true;
    case TIMER_PLAYHEAD:
      if ((g.tab == 1 || g.tab == 4) && g.viewer.playing() >= 0 && !g.viewer.held()) invalidate_window(g.window);
      playhead_timer();
      return true;
    case TIMER_DISC_PROGRESS: repaint_all(); return true;
    case kTabBornTimer:
      invalidate_window(g.window);
      if (g.tab_born < 0 || SDL_GetTicks() > g.tab_born_at + 210) window_timers().kill(g.window, kTabBornTimer);
      return true;
    default: return false;
  }
}

bool view_message(const SDL_Event& e) {
  switch (e.user.code) {
    case kViewFrameRequest:
    case kViewPacerTick: g.viewer.proc(e); return true;
    case kViewPlayEnded:
      playhead_timer();
      invalidate_window(g.window);
      return true;
    case kViewFramed:
      place_children();
      invalidate_window(g.window);
      return true;
    case kViewFrameShared: compose_view(); return true;
    case kViewMoved:
    case kViewDragStarted: invalidate_window(g.window); return true;
    default: return false;
  }
}

bool list_arrived(bool stay, size_t count, double ms, int select_at_start) {
  bool restored = false;
  if (g.disc) {
    logf(Level::Info, "load", "%zu Vexlorn with mug shots in %.0f ms", count, ms);
    log_note_step("reading the Vexlorn list", ms);
    // The first list of the run brings the last session's tabs back; only without them
    // does the start species open.
    if (!stay && g.page_tabs.empty()) restored = restore_session();
    if (!stay && g.page_tabs.empty() && !restored && !g.all.empty()) {
      const auto it = g.by_index.find(select_at_start);
      open_page(it == g.by_index.end() ? 0 : it->second, false);
    }
    // The memory after the first list is the level later growth is measured from.
    watch_check("first load");
  }
  place_children();
  invalidate_window(g.window);
  const uint32_t self = g.window;
  if (g.disc) {
    for (size_t k = 0; k < g_windows.size(); ++k) {
      const uint32_t w = g_windows[k].window;
      if (w == self || !activate(w)) continue;
      place_children();
      invalidate_window(w);
    }
  }
  activate(self);
  return restored;
}

int model_arrived(std::unique_ptr<AppRecord> record) {
  auto* r = dynamic_cast<ModelResult*>(record.get());
  if (!r || r->generation != g.model_generation) return 0;
  const bool ok = r->ok;
  const std::string name = mon_name();
  if (ok) {
    int triangles = 0, parts = 0;
    for (int32_t i = 0; i < r->model.mesh_count && r->model.meshes; ++i) {
      const VaskMesh& m = r->model.meshes[i];
      if (m.hidden) continue;
      triangles += m.vertex_count / 3;
      ++parts;
    }
    logf(Level::Info, "model", "%s: %d triangles, %d parts, %d textures, read in %.1f ms", name.c_str(), triangles,
         parts, int(r->model.texture_count), r->ms);
    g.model_info = tx("studio.model.info", {{"triangles", widen(std::to_string(triangles))},
                                            {"parts", widen(std::to_string(parts))},
                                            {"textures", widen(std::to_string(int(r->model.texture_count)))}});
    log_note_step((name + "'s model").c_str(), r->ms);
    startup_mark("first model read");
  } else {
    const Entry* e = g.selected >= 0 && size_t(g.selected) < g.all.size() ? &g.all[size_t(g.selected)] : nullptr;
    logf(Level::Warn, "model", "no model for %s (species %d, form %d, model id 0x%X)", name.c_str(), e ? e->index : -1,
         g.form, e ? unsigned(e->s.model_id) : 0u);
  }
  watch_check((name + "'s model").c_str());
  record.release();
  model_loaded(std::unique_ptr<ModelResult>(r));
  if (ok) {
    const ViewStart& v = g_view_start;
    if (v.has_yaw) g.viewer.set_yaw(v.yaw);
    if (!v.game_camera.empty()) {
      if (const std::optional<GameCamera> cam = load_game_camera(v.game_camera))
        g.viewer.set_game_camera(&cam->view[0][0], cam->fov, cam->aspect, cam->pos, cam->rot);
    }
    if (v.play && g.tab == 1) click(HIT_PLAY);
  }
  place_children();
  invalidate_window(g.window);
  return ok ? 1 : -1;
}

void set_view_start(const ViewStart& start) { g_view_start = start; }

void window_made(SDL_Window* window, bool no_view) {
  g_no_view = no_view;
  g.scale = window_scale(window);
  set_min_size(window);
  if (no_view) {
    logf(Level::Info, "viewer", "3D view: turned off (--no-3d)");
    note_view_failure("turned off (--no-3d)");
  } else {
    g.viewer = make_view_handle(g.window);
  }
  watch_check("3D view start");
  // The view starts as the settings and the command line say, like every later change of
  // them reaches it.
  const ViewStart& v = g_view_start;
  g.viewer.hold_frame(v.hold_frame);
  if (v.hold_frame >= 0) g.viewer.set_particle_warmup(60);
  g.viewer.set_particles(g.prefs.particles_on);
  g.viewer.set_game_lighting(g.prefs.game_light);
  g.viewer.set_battle_camera(g.prefs.battle_cam);
  if (v.shot_camera.size() == 7)
    g.viewer.set_battle_camera_shot(&v.shot_camera[0], &v.shot_camera[3], v.shot_camera[6]);
  g.viewer.set_rate(g.prefs.preview_rate);
  if (!g.viewer.works()) logf(Level::Error, "viewer", "3D view unavailable: %s", g.viewer.failure().c_str());
  apply_theme();
}

void further_window_made(SDL_Window* window, bool brought_tabs) {
  window_made(window, g_no_view);
  // The tabs it brought keep their histories: their current one is only shown.
  if (brought_tabs && g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size()) {
    show_tab(g.cur_tab);
  } else {
    open_page(kHome, false);
  }
  clamp_page_scroll();
  invalidate_window(g.window);
}

bool window_event(const SDL_Event& e) {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  switch (e.type) {
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      note_window_rect();
      invalidate_window(g.window);
      return true;
    case SDL_EVENT_WINDOW_MAXIMIZED:
    case SDL_EVENT_WINDOW_MINIMIZED:
    case SDL_EVENT_WINDOW_RESTORED:
      note_window_rect();
      invalidate_window(g.window);
      if (!modal() && g.place_seen.valid)
        log_window_place(e.type == SDL_EVENT_WINDOW_MAXIMIZED   ? "maximised"
                         : e.type == SDL_EVENT_WINDOW_MINIMIZED ? "minimised"
                                                                : "restored");
      return true;
    case SDL_EVENT_WINDOW_MOVED:
      note_window_rect();
      window_timers().set(g.window, kMoveEndTimer, kMoveEndMs, SDL_GetTicks());
      return true;
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      if (window) {
        const float was = g.scale;
        g.scale = window_scale(window);
        if (g.scale != was) {
          set_min_size(window);
          apply_theme();  // the icons for the new scale
          invalidate_window(g.window);
          logf(Level::Info, "dpi", "now %.0f%%", 100.0 * double(g.scale));
        }
      }
      return true;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
      if (g_focused++ == 0) program_activated();
      return true;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      if (g_focused > 0) --g_focused;
      capture_lost();
      return true;
    case SDL_EVENT_WINDOW_EXPOSED: return true;
    default: return key_event(e);
  }
}

void window_move_ended() {
  window_timers().kill(g.window, kMoveEndTimer);
  log_window_place("moved or resized");
}

void wnd_proc_reset() {
  g_focused = 0;
  g_view_held = false;
}

}  // namespace studio
