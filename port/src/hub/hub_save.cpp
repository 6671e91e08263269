// The current save under the disc: the slot PLAY continues, its one-line summary and tags,
// the slot's name inside PLAY, and an armed autosave of that slot; without ready save slots
// the newest card save file of the slot's folder stands in.
#include <stdio.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "hub_internal.h"
#include "hub_text.h"
#include "pc_paths.h"
#include "pc_saves.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace fs = std::filesystem;

namespace hub {
namespace {

// Fills in the lines about the save that PLAY would continue. show_save asks for the current slot,
// picks a summary (damaged, normal, autosave or none), sets the body classes that go with it, and
// then has fit_names shorten the slot's name to the room on screen. When slots aren't ready or the
// slot can't be read, show_card_file takes over and judges by file names and times alone.
// s_autosave is filled only by show_save, and only for an armed slot.
PcAutosaveInfo s_autosave{};

vask::ui::UiElement* element(const char* id) { return s_doc != nullptr ? s_doc->element_by_id(id) : nullptr; }

void fit_names(const std::string& slot_name, bool autosave) {
  // The widths read below must reflect the texts and classes just set, so show_save calls this
  // last and the layout is brought up to date first.
  s_doc->layout_now();
  vask::ui::UiElement* play = element("play");
  vask::ui::UiElement* playa = element("playa");
  vask::ui::UiElement* playslot = element("playslot");
  if (play != nullptr && playslot != nullptr) {
    // The name's own box takes what PLAY's word leaves (it grows from nothing, whatever it
    // holds): that is its room, where half the button left a long name cut with room to spare.
    const float ratio = s_ui != nullptr ? s_ui->dp_ratio() : 1.0f;
    // With a width of its own, 200 px at a ratio of 1.5 leaves 197. Without one, a 400 px button
    // and a 50 px playa at a ratio of 1 leave 200 - 50 - 20 = 130.
    const float own = playslot->client_width();
    const float room =
        std::trunc(own > 0 ? own - 2 * ratio
                           : play->client_width() / 2 - (playa != nullptr ? playa->offset_width() : 0) - 20 * ratio);
    if (room > 0) {
      // The wording around the name goes in as a function, so the autosave text is counted in the
      // width and not just the bare name.
      playslot->set_inner_rml(hub_fit_name_px(playslot, slot_name, room, [autosave](const std::string& n) {
        return autosave ? tx("hub.save.play_autosave", {{"name", n}}) : n;
      }));
    }
  }
  vask::ui::UiElement* curname = element("curname");
  vask::ui::UiElement* curslot = element("curslot");
  if (curname == nullptr || curslot == nullptr) return;
  float tags = 0;
  for (const char* id : {"curtag-gci", "curtag-vask", "curtag-acc", "curtag-auto"}) {
    vask::ui::UiElement* tag = element(id);
    // A tag that isn't shown has no width and takes no room. A 300 px line with one tag of 40 and
    // a left margin of 6 leaves 254 for the name.
    if (tag != nullptr && tag->offset_width() > 0) tags += tag->offset_width() + tag->margin().left;
  }
  const float room = std::trunc(curname->client_width() - tags);
  if (room > 0)
    curslot->set_inner_rml(hub_fit_name_px(curslot, slot_name, room, [](const std::string& n) { return n; }));
}

// The file name kept within 24 bytes: its first 15 and last 7, never cut inside a letter.
std::string short_file_name(const std::string& name) {
  if (name.size() <= 24) return name;
  // A plain 30-byte name keeps bytes 0 to 14 and 23 to 29. If a cut falls on a UTF-8 continuation
  // byte, head moves back and tail forward, so the split letter is left out whole.
  size_t head = 15, tail = name.size() - 7;
  while (head > 0 && (static_cast<unsigned char>(name[head]) & 0xC0) == 0x80) --head;
  while (tail < name.size() && (static_cast<unsigned char>(name[tail]) & 0xC0) == 0x80) ++tail;
  return name.substr(0, head) + "\xE2\x80\xA6" + name.substr(tail);
}

void show_card_file() {
  std::string folder;
  if (pc_saves_ready()) {
    char dir[PC_SAVES_PATH_MAX];
    folder = pc_saves_slot_dir(pc_saves_current(), dir, sizeof dir);
  } else {
    folder = pc_paths_str(PC_PLACE_SETTINGS, "USA/Card A");
  }
  std::string best;
  fs::file_time_type best_time{};
  int64_t best_unix = 0;
  // One pass for each ending, with best carried across both, so the newest file of either kind
  // wins. On equal times the one found first stays, which puts .gci ahead.
  for (const char* pattern : {".gci", ".vasksave"}) {
    std::error_code ec;
    fs::path dir;
    try {
      dir = doredo::io::fs_path_from_string(folder);
    } catch (const std::exception&) {
      // A folder name that can't become a path would fail the same way for the next ending, so the
      // search ends with what it has.
      break;
    }
    fs::directory_iterator it(dir, ec), end;
    // A folder that is missing or can't be read sets ec and the loop doesn't run, which ends as
    // "none". The count bounds the time spent in a huge folder.
    for (int n = 0; !ec && it != end && n < 100000; it.increment(ec), ++n) {
      std::string name;
      try {
        name = doredo::io::fs_path_to_string(it->path().filename());
      } catch (const std::exception&) {
        continue;
      }
      if (!doredo::text::ends_with_nocase(name, pattern)) continue;
      std::error_code info;
      const fs::file_time_type t = fs::last_write_time(it->path(), info);
      // A file whose time can't be read can't be compared, so it is passed over.
      if (info) continue;
      if (best.empty() || t > best_time) {
        best = name, best_time = t;
        // The file clock's zero isn't fixed by the standard, so the time is converted to Unix
        // seconds before save_date gets it.
        best_unix =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(t).time_since_epoch())
                .count();
      }
    }
  }
  const bool vask = !best.empty() && doredo::text::ends_with_nocase(best, ".vasksave");
  set_body_class("vasksave", vask);
  // A bare file says nothing of accurate mode or autosaves, so marks left by a slot shown earlier
  // are taken off.
  set_body_class("accsave", false);
  set_body_class("autosavecur", false);
  std::string summary = tx("hub.save.none");
  if (!best.empty()) {
    const std::string shown = short_file_name(best);
    const std::string date = save_date(best_unix);
    summary = date.empty() ? shown : tx("hub.save.line", {{"file", shown}, {"date", date}});
  }
  set_text("cursub", vask::ui::rml_escape(summary));
  const std::string slot = vask::ui::rml_escape(tx("hub.save.slot", {{"n", "1"}}));
  set_text("curslot", slot);
  set_text("playslot", slot);
  printf("[hub] current save: %s (%s)\n", best.empty() ? "none yet" : best.c_str(), vask ? ".vasksave" : ".gci");
}

}  // namespace

std::string save_date(int64_t unix_time) {
  const time_t t = time_t(unix_time);
  struct tm local {};
  // An empty result stands for a time that can't be converted; show_card_file then shows the file
  // name alone.
  if (localtime_r(&t, &local) == nullptr) return {};
  return tx_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, false);
}

std::string play_time(uint32_t seconds) {
  char t[32];
  // Hours and minutes, with the seconds dropped: 3725 gives "1:02". Hours aren't wrapped, so
  // 360000 gives "100:00".
  snprintf(t, sizeof t, "%u:%02u", seconds / 3600, seconds / 60 % 60);
  return t;
}

void show_save() {
  if (s_doc == nullptr) return;
  const int slot = pc_saves_current();
  PcSaveInfo info{};
  if (!pc_saves_ready() || !pc_saves_get(slot, &info)) {
    show_card_file();
    return;
  }
  set_body_class("vasksave", info.is_vasksave != 0);
  set_body_class("accsave", info.accurate != 0);
  std::string summary = vask::ui::rml_escape(tx("hub.save.none"));
  // Tested before has_save, so a damaged file shows its reason and not details that may be
  // unreadable.
  if (info.damaged) {
    summary =
        vask::ui::rml_escape(tx("saves.row.damaged", {{"file", file_name(info.file)}, {"why", info.damaged_why}}));
  } else if (info.has_save) {
    const std::string trainer = hub_fit_name(element("cursub"), info.trainer);
    summary =
        hub_save_line_rml(info, trainer, play_time(info.play_seconds), save_date(info.saved_time), false, "curregion");
  }
  // The order matters: pc_autosave_info is asked only when the armed slot is this one, and if it
  // fails the normal summary stays.
  const bool autosave = info.has_save && pc_autosave_armed() == slot && pc_autosave_info(slot, &s_autosave) != 0;
  set_body_class("autosavecur", autosave);
  std::string play_slot = vask::ui::rml_escape(info.name);
  if (autosave) {
    const std::string trainer = hub_fit_name(element("cursub"), info.trainer);
    const std::string time = play_time(s_autosave.play_seconds), date = save_date(s_autosave.unix_time);
    // Replaces the summary made above. A place that is empty has its own sentence, so no gap is
    // left where the name would go.
    summary = vask::ui::rml_escape(
        s_autosave.place[0] != '\0'
            ? tx("hub.save.autosave_line",
                 {{"place", s_autosave.place}, {"trainer", trainer}, {"time", time}, {"date", date}})
            : tx("hub.save.autosave_line_noplace", {{"trainer", trainer}, {"time", time}, {"date", date}}));
    play_slot = vask::ui::rml_escape(tx("hub.save.play_autosave", {{"name", info.name}}));
  }
  // Already markup by now, so it isn't escaped again; the slot's name below is plain text and is.
  set_text("cursub", summary);
  set_text("curslot", vask::ui::rml_escape(info.name));
  set_text("playslot", play_slot);
  // Writes the two names again, shortened where needed, so it must follow the set_text calls or
  // they would put the full names back.
  fit_names(info.name, autosave);
  printf("[hub] current save: slot %d \"%s\" (%s)%s%s\n", slot, info.name, info.has_save ? info.trainer : "not started",
         info.accurate ? ", Tessaron-accurate mode" : "", autosave ? ", PLAY starts its autosave" : "");
}

}  // namespace hub
