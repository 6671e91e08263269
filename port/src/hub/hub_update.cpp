// The update panel: a note under the hub while the update client knows of an update, and a
// panel with its notes, size and one main button; "Restart now" ends the program with the
// code that has the launcher apply the prepared update.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "hub_internal.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_text.h"
#include "pc_update.h"
#include "rml_tree.h"

namespace hub {

// The update client is polled each time upd_frame runs, and a changed status is copied into s_upd,
// which the note, the panel and the button all work from. upd_apply rewrites the note and refills
// the panel while it is open. upd_go picks its action from the same copy: download, ask Studio to
// close, or end the process for the restart.
bool s_upd_panel = false;

namespace {

PcUpdateStatus s_upd{};

// A size of zero, not yet known, counts as 0 percent. The division rounds down, so 999 of 1000
// bytes shows 99, and 100 appears only when all are there.
std::string percent_of(const PcUpdateStatus& u) { return std::to_string(u.size == 0 ? 0 : u.done * 100 / u.size); }

// A failure with no version to name stays quiet: it gives no note, and upd_open does not open for
// it.
bool failed_known(const PcUpdateStatus& u) { return u.state == PC_UPDATE_FAILED && u.latest[0] != '\0'; }

std::string root_folder() {
  char root[1100];
  return pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
}

}  // namespace

// Below 10 MiB one decimal is shown: 5242880 bytes gives "5.0", 15728640 gives "15".
std::string update_size_text(uint64_t bytes) {
  char mb[32];
  snprintf(mb, sizeof mb, bytes < 10485760u ? "%.1f" : "%.0f", double(bytes) / 1048576.0);
  return tx("update.size", {{"mb", mb}});
}

void upd_panel_fill() {
  const PcUpdateStatus& u = s_upd;
  const bool ready = u.state == PC_UPDATE_READY;
  const std::string version = u.latest;
  set_text("uh", vask::ui::rml_escape(tx(ready ? "update.ready" : "update.available", {{"version", version}})));
  std::string notes = ready ? tx("update.hub.ready_text", {{"version", version}})
                            : (u.notes[0] != '\0' ? std::string(u.notes) : tx("update.hub.no_notes"));
  // Escaping comes before the line breaks go in, or the tags themselves would be escaped and shown
  // as text. The search then goes on five characters later, past the tag just written.
  notes = vask::ui::rml_escape(notes);
  for (size_t at = notes.find('\n'); at != std::string::npos; at = notes.find('\n', at + 5))
    notes.replace(at, 1, "<br/>");
  set_text("unotes", notes);
  set_text("uinfo", ready ? "" : vask::ui::rml_escape(tx("update.both") + "  " + update_size_text(u.size)));
  std::string warn;
  if (ready && u.other_running) warn = tx("update.close_other", {{"program", "Studio"}});
  if (u.state == PC_UPDATE_FAILED && u.error_key[0] != '\0') {
    warn = pc_text(u.error_key);
    if (u.error_detail[0] != '\0')
      warn =
          tx("update.failed.because", {{"failure", warn}, {"reason", tx(u.error_detail, {{"entry", u.error_entry}})}});
  }
  set_text("uwarn", vask::ui::rml_escape(warn));
  set_text("ulater", vask::ui::rml_escape(tx(ready ? "update.hub.later" : "update.hub.not_now")) +
                         " <span class=\"bb\">B</span>");
  const std::string a = " <span class=\"ab\">A</span>";
  // other_running alone does not say which program runs, so Studio is asked for by name, and only
  // when the answer matters.
  const bool studio = ready && u.other_running && pc_apps_running(PC_APP_STUDIO, root_folder().c_str());
  std::string go;
  if (studio) {
    go = vask::ui::rml_escape(tx("update.close_button", {{"program", "Studio"}})) + a;
  } else if (ready) {
    go = vask::ui::rml_escape(tx("update.restart")) + a;
  } else if (u.state == PC_UPDATE_DOWNLOADING) {
    go = vask::ui::rml_escape(tx("update.downloading", {{"version", version}, {"percent", percent_of(u)}}));
  } else {
    go = vask::ui::rml_escape(tx(u.state == PC_UPDATE_FAILED ? "update.retry" : "update.download")) + a;
  }
  set_text("ugo", go);
  if (s_doc != nullptr) {
    if (vask::ui::UiElement* e = s_doc->element_by_id("ugo")) {
      // Greyed in the two cases where upd_go does nothing: during a download, and while a program
      // other than Studio holds up the restart.
      e->set_class("off", u.state == PC_UPDATE_DOWNLOADING || (ready && u.other_running && !studio));
    }
  }
}

void upd_apply(const PcUpdateStatus& now) {
  if (s_doc == nullptr) return;
  // Polls that bring nothing new end here, so the texts are not rebuilt every time.
  if (now.state == s_upd.state && now.done == s_upd.done && now.other_running == s_upd.other_running &&
      strcmp(now.latest, s_upd.latest) == 0 && strcmp(now.error_key, s_upd.error_key) == 0) {
    return;
  }
  // Must come before the panel is filled, since upd_panel_fill reads s_upd and not the status
  // passed in.
  s_upd = now;
  std::string note;
  switch (now.state) {
    case PC_UPDATE_AVAILABLE: note = tx("update.available", {{"version", now.latest}}); break;
    case PC_UPDATE_DOWNLOADING:
      note = tx("update.downloading", {{"version", now.latest}, {"percent", percent_of(now)}});
      break;
    case PC_UPDATE_READY: note = tx("update.note.ready"); break;
    default:
      if (failed_known(now)) note = tx("update.note.failed");
  }
  set_text("updnote", vask::ui::rml_escape(note));
  if (vask::ui::UiElement* e = s_doc->element_by_id("updnote")) e->set_class("ready", now.state == PC_UPDATE_READY);
  // An empty note takes the class off again.
  set_body_class("upd", !note.empty());
  if (s_upd_panel) upd_panel_fill();
}

void upd_frame() {
  if (s_doc == nullptr) return;
  PcUpdateStatus now{};
  pc_update_poll(&now);
  upd_apply(now);
}

void upd_open() {
  const PcUpdateState st = s_upd.state;
  if (st != PC_UPDATE_AVAILABLE && st != PC_UPDATE_DOWNLOADING && st != PC_UPDATE_READY && !failed_known(s_upd)) return;
  s_upd_panel = true;
  upd_panel_fill();
  set_body_class("updating", true);
  printf("[hub] update panel opened (%s)\n", s_upd.latest);
}

void upd_close(const char* reason) {
  s_upd_panel = false;
  set_body_class("updating", false);
  printf("[hub] update panel closed (%s)\n", reason);
}

void upd_go() {
  // A failed update is tried again through the same call as a first download.
  if (s_upd.state == PC_UPDATE_AVAILABLE || s_upd.state == PC_UPDATE_FAILED) {
    printf("[hub] update: Download %s\n", s_upd.latest);
    pc_update_download();
    return;
  }
  if (s_upd.state != PC_UPDATE_READY) return;
  if (s_upd.other_running) {
    const std::string root = root_folder();
    // This press only asks Studio to close. The restart takes another press, after a poll has
    // reported that nothing else is running.
    if (pc_apps_running(PC_APP_STUDIO, root.c_str())) {
      printf("[hub] update: Close Studio (asked: %d)\n", pc_apps_close(PC_APP_STUDIO, root.c_str()));
    }
    return;
  }
  printf("[hub] update: Restart now (%s)\n", s_upd.latest);
  // _Exit runs no destructors and no atexit handlers, so the settings and the update client have
  // to be dealt with here, by hand.
  pc_settings_save();
  pc_update_shutdown();
  fflush(stdout);
  fflush(stderr);
  pc_log_exit_clean("restarting for the update (the hub's Restart now)");
  pc_update_pass_foreground();
  // The process ends without its normal shutdown: the clean-exit line must not stay in a
  // buffer, or the next start would take this run for one that broke off.
  fflush(stdout);
  fflush(stderr);
  _Exit(PC_UPDATE_EXIT_CODE);
}

void update_reset() {
  s_upd = PcUpdateStatus{};
  s_upd_panel = false;
}

}  // namespace hub
