// The hub's life: the page set up once per process, the waiting form that runs until the
// ROM folder holds the disc, the frame every loop pass draws, and the page's end.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <SDL3/SDL.h>

#include "doredo/doredo.h"
#include "hub_internal.h"
#include "pc_debug.h"
#include "pc_hub.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_single_instance.h"
#include "pc_text.h"
#include "pc_vi.h"
#include "pc_window.h"
#include "rml_tree.h"
#include "ui_window.h"

namespace hub {
namespace {

int s_frames_drawn = 0;

// The element on the way up from `e` whose id the hub knows, with that id.
const std::string* known_id(vask::ui::UiElement*& e) {
  static const char* const kIds[] = {"b-copy", "b-move", "b-cancel", "b-browse", "b-folder"};
  for (int depth = 0; e != nullptr && depth < 64; e = e->parent(), ++depth) {
    for (const char* id : kIds) {
      if (e->id() == id) return &e->id();
    }
  }
  return nullptr;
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

void on_click(vask::ui::UiElement* target) {
  vask::ui::UiElement* e = target;
  const std::string* id = known_id(e);
  if (id == nullptr) return;
  if (*id == "b-copy") accept_offer(false);
  if (*id == "b-move") accept_offer(true);
  if (*id == "b-cancel") cancel_offer();
  if (*id == "b-browse") browse();
  if (*id == "b-folder") open_rom_folder();
}

bool setup() {
  if (s_doc != nullptr) return true;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return false;
  pc_startup_mark("hub: setting up");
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
  s_doc->add_event_listener("click", [](vask::ui::UiEvent& event) { on_click(event.target); });
  default_drop_texts();
  s_doc->show();
  return true;
}

void frame() {
  watch_open_disc();
  pump_events();
  pc_platform_window_frame();
  pc_vi_alive = pc_vi_alive + 1;
  pc_health_frame();
  draw();
  SDL_Delay(4);
}

void teardown() {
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
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, pc_text("disc.missing.title"), text.c_str(), nullptr);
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
