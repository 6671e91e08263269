// The hub's life: the page set up once per process, the waiting form that runs until the
// ROM folder holds the disc, the frame every loop pass draws, and the page's end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <SDL3/SDL.h>

#include "doredo/doredo.h"
#include "hub_internal.h"
#include "pc_controls.h"
#include "pc_debug.h"
#include "hub_pages.h"
#include "pc_overlay.h"
#include "pc_hub.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_single_instance.h"
#include "pc_stop.h"
#include "pc_text.h"
#include "pc_vi.h"
#include "pc_window.h"
#include "rml_tree.h"
#include "ui_window.h"

namespace hub {
namespace {

int s_frames_drawn = 0;
bool s_away = false;
int s_theme = -1;  // the overlay's open state, last shown; -1 before the first frame
bool s_unclean = false;  // the previous run's unclean end was recorded at the last frame

// The body's "settings" class follows the overlay. The theme and animation classes wait
// for the settings window's calls.
void theme_classes() {
  const int open = pc_settings_overlay_is_open() ? 1 : 0;
  if (open == s_theme || s_doc == nullptr) return;
  s_theme = open;
  set_body_class("settings", open != 0);
}

void pump_events() {
  const DoredoEvent* events = pc_vi_platform_events();
  // The platform ends its list with an empty event; a list longer than any pump gives is
  // cut rather than walked into memory beyond it.
  for (int i = 0; i < 4096 && events[i].type != DOREDO_NONE; ++i) {
    const DoredoEvent& ev = events[i];
    if (ev.type == DOREDO_EXIT) s_quit = true;
    if (ev.type == DOREDO_SDL_EVENT && ev.sdl.type == SDL_EVENT_DROP_FILE && ev.sdl.drop.data != nullptr) {
      if (s_no_disc) consider(ev.sdl.drop.data);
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
  int count = 0;
  SDL_Window** windows = SDL_GetWindows(&count);
  if (windows != nullptr && count > 0) {
    char root[1100];
    pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
    pc_apps_set_window(PC_APP_HUB, root, SDL_GetWindowID(windows[0]));
  }
  SDL_free(windows);
}

}  // namespace

bool setup() {
  if (s_doc != nullptr) return true;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return false;
  pc_startup_mark("hub: setting up");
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

void frame() {
  sway_frame();
  watch_open_disc();
  upd_frame();
  studio_link_frame();
  const bool unclean = pc_log_previous_unclean() != nullptr;
  if (s_unclean && !unclean) crash_bar_show(false);
  s_unclean = unclean;
  pump_events();
  pc_platform_window_frame();
  hub_saves_frame();
  if (!s_no_disc) hub_lang_frame();
  if (!pc_controls_ui_is_open()) fit();
  turn_update();
  pc_settings_overlay_hub_frame();
  theme_classes();
  // Back from a page or the overlay, the focus starts on PLAY again.
  const bool away = hub_saves_is_open() || pc_settings_overlay_is_open();
  if (s_away && !away) set_nav(kNavPlay, 0);
  s_away = away;
  report_frame();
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
  s_theme = -1;
  s_labels = s_report = false;
  s_unclean = false;
  report_reset();
  turn_reset();
  pictures_reset();
  small_reset();
  fit_reset();
  update_reset();
  s_no_disc = s_disc_found = s_play = s_quit = false;
  s_play_at = 0;
  s_frames_drawn = 0;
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
  hub::wait_start();
  for (;;) {
    const int r = hub::wait_pass();
    if (r >= 0) {
      if (r == 0) hub::teardown();
      return r;
    }
  }
}
