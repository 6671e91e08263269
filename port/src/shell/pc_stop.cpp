// The program's end on a stop signal, and its dialogs, which must end with it.
#include "pc_stop.h"

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <string>

#include <SDL3/SDL_timer.h>

#include "pc_log.h"
#include "pc_programs.h"
#include "pc_stop_os.h"

namespace {

std::atomic<bool> s_started{false};
std::atomic<bool> s_dialog_open{false};
std::atomic<bool> s_stopping{false};

// On the stop watcher's thread. Like a closed window, the end comes without exit
// handlers: what must last is written as it changes (settings, saves, the log).
void stop(const char* name, const char* what) {
  s_stopping.store(true);
  const bool dialog = s_dialog_open.load();
  fprintf(stderr, "[velmaris] %s (%s): ending the program%s\n", name, what, dialog ? " and its open dialog" : "");
  if (dialog) pc_stop_os_end_dialogs();
  char reason[128];
  snprintf(reason, sizeof reason, "ended by %s (%s)", name, what);
  pc_log_exit_clean(reason);
  fflush(stdout);
  fflush(stderr);
  _Exit(s_started.load() ? 0 : 1);
}

}  // namespace

extern "C" {

void pc_stop_install(void) {
  if (!pc_stop_os_install(stop)) {
    fputs("[velmaris] no watcher for Ctrl-C and SIGTERM: they end the program the system's way\n", stderr);
  }
}

void pc_stop_set_started(void) { s_started.store(true); }

void pc_dialog_error(const char* title, const char* text) {
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_ERROR, nullptr, title, text, 1, &ok, nullptr};
  int button = -1;
  pc_dialog_show(&data, &button);
}

}  // extern "C"

bool pc_dialog_show(const SDL_MessageBoxData* data, int* button) {
  printf("[dialog] %s: open until the player answers\n", data != nullptr && data->title != nullptr ? data->title : "");
  fflush(stdout);
  s_dialog_open.store(true);
  pc_stop_os_dialog_begin();
  bool shown = false;
  if (data != nullptr && data->message != nullptr) {
    const std::string lines = pc_programs_box_lines(data->message);
    SDL_MessageBoxData broken = *data;
    broken.message = lines.c_str();
    shown = SDL_ShowMessageBox(&broken, button);
  } else {
    shown = SDL_ShowMessageBox(data, button);
  }
  pc_stop_os_dialog_end();
  s_dialog_open.store(false);
  // A stop signal closed it: the watcher is ending the program, and nothing here may
  // take the dialog's end for the player's answer.
  while (s_stopping.load() || pc_stop_os_requested() != 0) SDL_Delay(1000);
  return shown;
}
