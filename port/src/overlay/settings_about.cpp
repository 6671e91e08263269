// The About tab's actions and the two ways out of the process that hand over to the
// launcher: the version button (check, download, restart into a ready update), going back
// to the earlier version with its question, the logs folder, and the restart for a new
// renderer.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "pc_desktop.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_text.h"
#include "pc_update.h"
#include "settings_rows.h"
#include "settings_window.h"

namespace settings_overlay {

namespace {

const UpdateCalls kRealClient{pc_update_poll, pc_update_check, pc_update_download, pc_update_request_rollback};
const UpdateCalls* s_client = &kRealClient;

void failure_note(const std::string& text) { s_win.note = s_win.note_err = text; }

std::string root_folder() {
  char path[1300];
  return pc_paths_dir(PC_PLACE_ROOT, path, sizeof path);
}

// The launcher takes this exit code for "apply what is ready, then start me again".
[[noreturn]] void exit_for_launcher(const char* why) {
  pc_settings_save();
  pc_update_shutdown();
  fflush(stdout);
  fflush(stderr);
  pc_log_exit_clean(why);
  pc_update_pass_foreground();
  // The process ends without its normal shutdown: the clean-exit line must not stay in a
  // buffer, or the next start would take this run for one that broke off.
  fflush(stdout);
  fflush(stderr);
  _Exit(PC_UPDATE_EXIT_CODE);
}

void version_button() {
  const PcUpdateStatus u = update_status();
  const char* key = "update.check";
  if (u.state == PC_UPDATE_READY) {
    key = "update.restart";
    if (u.other_running != 0) {
      failure_note(tx("update.close_other", {{"program", "Studio"}}));
    } else if (s_win.in_hub) {
      about_exit_for_update();
    } else {
      s_win.note = tx("update.note.ready");
    }
  } else if (u.state == PC_UPDATE_AVAILABLE || (u.state == PC_UPDATE_FAILED && u.latest[0] != 0)) {
    key = u.state == PC_UPDATE_AVAILABLE ? "update.download" : "update.retry";
    update_client().download();
  } else if (pc_settings_int("update_check", 1) != 0) {
    update_client().check(2);
  }
  printf("[settings_overlay] About: %s\n", key);
  rebuild();
}

void go_back_button() {
  const PcUpdateStatus u = update_status();
  s_win.gb = true;
  s_win.gb_focus = 0;
  printf("[settings_overlay] About: Go back to %s? (the pop-up%s)\n", u.previous,
         about_studio_open() ? ", Studio is open" : "");
  rebuild();
}

}  // namespace

const UpdateCalls& update_client() { return *s_client; }

void set_update_client(const UpdateCalls* calls) { s_client = calls != nullptr ? calls : &kRealClient; }

PcUpdateStatus update_status() {
  PcUpdateStatus u{};
  update_client().poll(&u);
  return u;
}

void about_action(Live live) {
  switch (live) {
    case LIVE_UPD_VERSION: version_button(); return;
    case LIVE_UPD_BACK: go_back_button(); return;
    case LIVE_LOGS: {
      char path[1300];
      pc_paths_dir(PC_PLACE_LOGS, path, sizeof path);
      printf("[settings_overlay] About: Open the logs folder\n");
      open_folder_or_say(path);
      return;
    }
    default: return;
  }
}

void gb_answer(bool go) {
  const PcUpdateStatus u = update_status();
  if (go && s_win.in_hub && about_studio_open()) {
    // The studio runs from the folder the launcher would swap: it has to close first, and
    // the question stays up for the second answer.
    printf("[settings_overlay] About: Close Studio (asked: %d)\n", pc_apps_close(PC_APP_STUDIO, root_folder().c_str()));
    rebuild();
    return;
  }
  s_win.gb = false;
  if (!go) {
    printf("[settings_overlay] About: Go back cancelled\n");
  } else if (update_client().rollback() == 1) {
    printf("[settings_overlay] About: Go back to %s\n", u.previous);
    if (s_win.in_hub) about_exit_for_update();
    s_win.note = tx("update.go_back_next", {{"version", u.previous}});
  }
  rebuild();
}

void about_exit_for_update() { exit_for_launcher("restarting for the update (Settings \xE2\x80\xBA About)"); }

void renderer_restart() {
  printf("[settings_overlay] Renderer: restarting for %s\n", pc_settings_string("gpu_backend", "auto"));
  exit_for_launcher("restarting for the new renderer (Settings \xE2\x80\xBA Graphics)");
}

}  // namespace settings_overlay
