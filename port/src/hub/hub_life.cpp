// The hub's life: the page set up once per process, the waiting form that runs until the
// ROM folder holds the disc, the frame every loop pass draws, and the page's end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include <string>

#include <SDL3/SDL.h>

#include "doredo/doredo.h"
#include "doredo/window.hpp"
#include "hub_internal.h"
#include "hub_labels.h"
#include "pc_controls.h"
#include "pc_debug.h"
#include "hub_pages.h"
#include "pc_overlay.h"
#include "pc_hub.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_stop.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_ui_look.h"
#include "pc_version.h"
#include "pc_vi.h"
#include "pc_window.h"
#include "rml_tree.h"
#include "ui_window.h"

namespace hub {
namespace {

int s_frames_drawn = 0;
bool s_away = false;
// The overlay's open state, the dark theme and the animations setting, last shown on the
// body; -1 before the first frame, so that it sets all three.
int s_overlay_shown = -1, s_dark_shown = -1, s_anim_shown = -1;
bool s_unclean = false;  // the previous run's unclean end was recorded at the last frame

// The body's classes follow the overlay and the settings' look; a changed setting shows in
// the next frame, and an unchanged one writes nothing.
void theme_classes() {
  const int open = pc_settings_overlay_is_open() ? 1 : 0;
  const int dark = pc_ui_theme_is_dark() ? 1 : 0;
  const int anim = pc_ui_animations_on() ? 1 : 0;
  if (s_doc == nullptr || (open == s_overlay_shown && dark == s_dark_shown && anim == s_anim_shown)) return;
  s_overlay_shown = open, s_dark_shown = dark, s_anim_shown = anim;
  set_body_class("settings", open != 0);
  set_body_class("dark", dark != 0);
  set_body_class("light", dark == 0);
  set_body_class("noanim", anim == 0);
}

// VASK_HUB_TEST_MOUSE: the pointer of an automated run, on the page's clock from its first
// frame. It rests on the disc's centre; with "drag" it then turns the disc a quarter turn
// upwards in ten frames at 0.8 of the radius and lets go while moving.
struct TestMouse {
  bool begun = false;
  uint64_t first = 0;  // the page's first frame
  bool rested = false;
  int step = -1;  // the drag: -1 not begun, 0 pressed, 1..10 moved, 11 let go
  float x = 0, y = 0, radius = 0;  // the disc as the drag began
  bool later = false;
};
TestMouse s_mouse;
constexpr uint64_t kMouseRestMs = 2500, kMouseDragMs = 6500, kMouseLaterMs = 7300;
constexpr int kMouseMoves = 10;

void test_mouse() {
  const char* mode = getenv("VASK_HUB_TEST_MOUSE");
  if (mode == nullptr || s_ui == nullptr || s_doc == nullptr) return;
  const uint64_t now = now_ms();
  if (!s_mouse.begun) s_mouse.begun = true, s_mouse.first = now;
  const uint64_t since = now - s_mouse.first;
  using Pointer = vask::ui::UiContext::Pointer;
  if (!s_mouse.rested && since >= kMouseRestMs) {
    float cx = 0, cy = 0, r = 0;
    if (!disc_centre(cx, cy, r)) return;
    s_mouse.rested = true;
    s_ui->drive_pointer(Pointer::Move, cx, cy);
    printf("[hub] test mouse: resting on the disc's centre (%.0f, %.0f)\n", cx, cy);
  }
  if (strcmp(mode, "drag") != 0 || !s_mouse.rested) return;
  if (s_mouse.step < 0 && since >= kMouseDragMs) {
    if (!disc_centre(s_mouse.x, s_mouse.y, s_mouse.radius)) return;
    s_mouse.step = 0;
    const float at = 0.8f * s_mouse.radius;
    s_ui->drive_pointer(Pointer::Move, s_mouse.x + at, s_mouse.y);
    s_ui->drive_pointer(Pointer::Down, s_mouse.x + at, s_mouse.y);
    return;
  }
  if (s_mouse.step >= 0 && s_mouse.step < kMouseMoves) {
    ++s_mouse.step;
    // Upwards on screen: y grows downwards, so the angle goes negative.
    const float a = -float(s_mouse.step) * 3.14159265f / 20, at = 0.8f * s_mouse.radius;
    s_ui->drive_pointer(Pointer::Move, s_mouse.x + at * std::cos(a), s_mouse.y + at * std::sin(a));
    return;
  }
  if (s_mouse.step == kMouseMoves) {
    ++s_mouse.step;
    const float at = 0.8f * s_mouse.radius;
    s_ui->drive_pointer(Pointer::Up, s_mouse.x, s_mouse.y - at);
    printf("[hub] test mouse: dragged a quarter turn and let go; the disc's turn %.1f degrees, speed %.0f\n",
           s_turn_angle, s_turn_speed);
    return;
  }
  if (s_mouse.step > kMouseMoves && !s_mouse.later && since > kMouseLaterMs) {
    s_mouse.later = true;
    printf("[hub] test mouse: 0.5 s after letting go, the disc's turn %.1f degrees\n", s_turn_angle);
  }
}

// The update client, started once per process by the page that the player sees first; a
// run driven by a script or a test leaves the network alone.
void start_updates() {
  static bool started = false;
  if (started || pc_platform_automated_run() || getenv("VASK_TEST_RUN") != nullptr) return;
  started = true;
  char root[1100];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  if (pc_update_init(root, PC_PROGRAM_VERSION, pc_text_language()) == 0) return;
  const int download = pc_settings_int("update_auto_download", 0);
  const int check = pc_settings_int("update_check", 1);
  pc_update_set_auto_download(download);
  pc_update_check(check);
  printf("[hub] updates: version %s, checking %s, automatic download %s\n", PC_PROGRAM_VERSION,
         check != 0 ? "on" : "off (fully offline)", download != 0 ? "on" : "off");
}

void pump_events() {
  const DoredoEvent* events = pc_vi_platform_events();
  // The platform ends its list with an empty event; a list longer than any pump gives is
  // cut rather than walked into memory beyond it.
  for (int i = 0; i < 4096 && events[i].type != DOREDO_NONE; ++i) {
    const DoredoEvent& ev = events[i];
    if (ev.type == DOREDO_EXIT) s_quit = true;
    if (ev.type == DOREDO_SDL_EVENT && ev.sdl.type == SDL_EVENT_DROP_FILE && ev.sdl.drop.data != nullptr) {
      drop_file(ev.sdl.drop.data);
    }
    pc_platform_window_event(&ev);
  }
}

void draw() {
  if (!pc_vi_platform_begin_frame()) return;
  pc_vi_platform_end_frame();
  if (s_frames_drawn >= 3) return;
  ++s_frames_drawn;
  if (s_frames_drawn == 1) pc_startup_mark("hub: first frame drawn");
  if (s_frames_drawn == 2) pc_startup_mark("hub: second frame drawn");
  if (s_frames_drawn != 3) return;
  pc_startup_mark("hub: third frame drawn, window shown");
  pc_window_cloak(0);
  pc_platform_handover_ready();
  if (SDL_Window* window = doredo::window::get_sdl_window()) {
    char root[1100];
    pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
    pc_apps_set_window(PC_APP_HUB, root, SDL_GetWindowID(window));
  }
}

}  // namespace

bool setup() {
  if (s_doc != nullptr) return true;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return false;
  pc_startup_mark("hub: setting up");
  pc_ui_load_fonts();
  pc_startup_mark("hub: fonts loaded");
  // The pictures and their providers are made once per process; a later page reuses them.
  static bool drawn = false;
  if (!drawn) {
    draw_pictures(ui->dp_ratio());
    register_picture_providers();
    drawn = true;
    pc_startup_mark("hub: pictures drawn");
  }
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "hub.rml", path, sizeof path);
  vask::ui::UiDocument* doc = ui->load_document(path);
  if (doc == nullptr) {
    printf("[hub] could not load %s\n", path);
    return false;
  }
  s_ui = ui;
  s_doc = doc;
  pc_startup_mark("hub: page loaded");
  hub_saves_attach(s_doc, [] { show_save(); });
  hub_lang_attach(s_doc);
  start_updates();
  set_nav(kNavPlay, 0);
  if (const char* nav = getenv("VASK_HUB_TEST_NAV")) {
    if (strcmp(nav, "card") == 0) set_nav(kNavCard, 0);
    if (strcmp(nav, "gear") == 0) set_nav(kNavGear, 0);
    if (strncmp(nav, "links:", 6) == 0) set_nav(kNavLinks, atoi(nav + 6));
  }
  input_attach();
  default_drop_texts();
  const char* unclean = pc_log_previous_unclean();
  s_unclean = unclean != nullptr;
  if (unclean != nullptr && !pc_platform_automated_run() && getenv("VASK_TEST_RUN") == nullptr) {
    printf("[hub] the previous run ended unexpectedly (%s): offering a report\n", unclean);
    crash_bar_show(true);
  }
  s_doc->show();
  return true;
}

void drop_file(const std::string& path) {
  if (s_no_disc) return consider(path);
  if (s_play) return;
  if (!hub_saves_is_open() && !s_labels && hub_lang_drop(path)) return;
  if (hub_saves_is_save_file(path)) return hub_saves_drop(path);
  if (disc_label::is_picture_name(path)) {
    open_labels();
    labels::add_picture(path);
  }
}

void frame() {
  sway_frame();
  test_mouse();
  upd_frame();
  studio_link_frame();
  const bool unclean = pc_log_previous_unclean() != nullptr;
  if (s_unclean && !unclean) crash_bar_show(false);
  s_unclean = unclean;
  watch_open_disc();
  pump_events();
  pc_platform_window_frame();
  labels::labels_frame();
  pick_frame();
  hub_saves_frame();
  if (!s_no_disc) hub_lang_frame();
  if (!pc_controls_ui_is_open()) fit();
  turn_update();
  pc_settings_overlay_hub_frame();
  theme_classes();
  keys_frame();
  report_frame();
  // Back from a page or the overlay, the focus starts on PLAY again.
  const bool away = s_labels || hub_saves_is_open() || pc_settings_overlay_is_open();
  if (s_away && !away) set_nav(kNavPlay, 0);
  s_away = away;
  update_rings();
  pc_vi_alive = pc_vi_alive + 1;
  pc_health_frame();
  draw();
  SDL_Delay(4);
}

void teardown() {
  input_detach();
  stop_small_worker();
  fit_end();
  if (s_doc != nullptr) s_doc->close();
  s_doc = nullptr;
  s_ui = nullptr;
}

namespace {
uint64_t s_wait_began = 0;
}  // namespace

void wait_start() {
  s_wait_began = now_ms();
  s_no_disc = true;
  set_body_class("nodisc", true);
  set_status(tx("hub.status.no_disc"));
  set_text("sub", vask::ui::rml_escape(tx("hub.sub.no_disc")));
  wait_disc_start();
  printf("[hub] no disc yet: showing the blank disc (drop an image on the window, Browse..., or the ROM folder)\n");
  // The scan before the hub found none: a damaged image there is why.
  note_damaged_disc();
}

int wait_pass() {
  if (s_quit) return 0;
  if (s_disc_found) {
    set_status(tx("hub.status.checking"));
    set_note(tx("hub.note.checking"));
    frame();
    frame();
    return 1;
  }
  wait_disc_pass(now_ms() - s_wait_began);
  frame();
  return s_quit ? 0 : -1;
}

void reset() {
  teardown();
  disc_reset();
  page_reset();
  input_reset();
  s_banner.clear();
  s_wear = "velmaris";
  s_away = false;
  s_overlay_shown = s_dark_shown = s_anim_shown = -1;
  labels::labels_reset();
  test_hooks_reset();
  s_labels = s_report = false;
  s_unclean = false;
  report_reset();
  pick_reset();
  turn_reset();
  pictures_reset();
  small_reset();
  fit_reset();
  update_reset();
  s_no_disc = s_disc_found = s_play = s_quit = false;
  s_play_at = 0;
  s_frames_drawn = 0;
  s_mouse = {};
}

}  // namespace hub

extern "C" int pc_hub_wait_for_disc(void) {
  if (getenv("VASK_SKIP_HUB") != nullptr || !hub::setup()) {
    char folder[1100];
    pc_platform_rom_folder(folder, sizeof folder);
    const std::string text = tx("disc.missing.text", {{"folder", folder}});
    pc_dialog_error(pc_text("disc.missing.title"), text.c_str());
    return 0;
  }
  pc_controls_init();  // the keyboard plays the pad in the hub and the controls screen
  hub::wait_start();
  for (;;) {
    const int r = hub::wait_pass();
    if (r >= 0) {
      if (r == 0) hub::teardown();
      return r;
    }
  }
}
