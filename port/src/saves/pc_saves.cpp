// The save store: the saves folder, the current slot, each slot's listing and setup.
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_time.h>

#include "doredo/card/CardGciFolder.hpp"
#include "doredo/io.hpp"
#include "doredo/sha1.hpp"
#include "pc_names.h"
#include "pc_options.h"
#include "pc_saves_internal.h"
#include "pc_settings.h"
#include "pc_text.h"

namespace pc_saves {

namespace {

// The saves folder with its closing slash. Empty means the store is not set up, and the functions
// below test just that before they touch a slot.
std::string s_root;
PcSaveFactsReader s_reader = nullptr;
int64_t (*s_clock)(void) = nullptr;
// Damaged saves are logged once per file and time, however often the hub lists them.
std::set<std::string> s_told_damaged;

// Cuts by bytes, not by letters, and ends the copy with a 0 byte: with size 4, "abcde" becomes
// "abc". Text that must not be split inside a UTF-8 letter has to be shortened before it comes
// here.
void copy_text(char* out, size_t size, const std::string& text) {
  if (size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

void tell_damaged(int slot, const std::string& file, const char* why) {
  // The file's time is part of the key, so a file that is replaced by another damaged one with a
  // new time is told about again.
  const std::string key = file + "@" + std::to_string(file_time(file));
  if (!s_told_damaged.insert(key).second) return;
  fprintf(stderr, "[saves] slot %d: the save in %s does not verify (damaged: %s); it is left as it is\n", slot,
          file.c_str(), why);
}

// The hero's name as the player typed it, when the slot keeps one for this save: its short
// form must be the one the save holds, so that names written beside another version of
// the save never stand in for the trainer.
void long_trainer(int slot, char* trainer, size_t size) {
  std::vector<PcLongName> names(48);
  const int n = pc_names_read_slot(slot, names.data(), int32_t(names.size()));
  for (int i = 0; i < n; ++i) {
    // `trainer` is input and output: it must still hold the save's short form here, which is why
    // fill calls trainer_utf8 first. An entry with an empty long name is passed over, so the short
    // form stays.
    if (strcmp(names[i].id, "hero") != 0 || strcmp(names[i].ts, trainer) != 0 || names[i].full[0] == '\0') continue;
    copy_text(trainer, size, names[i].full);
    return;
  }
}

// False means only that there is no such slot. A slot with no save, or with one that is damaged or
// unreadable, still gives true, and has_save and damaged tell these apart.
bool fill(int slot, PcSaveInfo* out) {
  // Clearing comes before the checks, so the caller gets zeroed fields on failure too, and each
  // early return below leaves the rest at 0 or "".
  memset(out, 0, sizeof *out);
  if (root().empty() || slot < 1 || slot > PC_SAVES_SLOT_MAX) return false;
  const std::string folder = slot_folder(slot);
  if (!is_dir(folder)) return false;
  out->slot = slot;
  SlotIni ini;
  if (!read_slot_ini(folder, &ini)) {
    fprintf(stderr, "[saves] slot %d: its slot.ini cannot be read; the slot is listed with its defaults\n", slot);
  }
  copy_text(out->name, sizeof out->name, ini.name.empty() ? default_slot_name(slot) : ini.name);
  out->is_vasksave = is_file(folder + "extras.ini") ? 1 : 0;
  // Long names win over the setup: a slot.ini that asks for the accurate mode still gives 0 when
  // extras.ini lies in the folder.
  out->accurate = ini.accurate != 0 && out->is_vasksave == 0 ? 1 : 0;
  const std::string file = save_file_of(folder);
  if (file.empty()) {
    // A save file that is no whole one is still the slot's save: it is shown as damaged
    // (and the game's card says so when it reads it), never taken for an empty slot.
    std::string why;
    const std::string damaged = damaged_save_of(folder, &why);
    if (damaged.empty()) return true;
    copy_text(out->file, sizeof out->file, damaged);
    out->saved_time = file_time(damaged);
    out->has_save = 1;
    out->damaged = 1;
    copy_text(out->damaged_why, sizeof out->damaged_why, why);
    tell_damaged(slot, damaged, out->damaged_why);
    return true;
  }
  copy_text(out->file, sizeof out->file, file);
  out->saved_time = file_time(file);
  FileFacts facts;
  // The file was found but its facts could not be had. has_save is set all the same, so that the
  // slot doesn't look empty in the list.
  if (!file_facts(file, &facts)) {
    out->has_save = 1;
    out->damaged = 1;
    copy_text(out->damaged_why, sizeof out->damaged_why, pc_text("saves.damaged.unread"));
    tell_damaged(slot, file, out->damaged_why);
    return true;
  }
  out->has_save = facts.facts.has_save;
  out->damaged = facts.facts.damaged;
  out->region = region_of(facts.entry);
  // This does not depend on `damaged`: a save that the reader reports as both present and damaged
  // keeps its trainer and play time in the listing.
  if (facts.facts.has_save) {
    trainer_utf8(facts.facts.trainer, out->trainer, sizeof out->trainer);
    if (out->is_vasksave) long_trainer(slot, out->trainer, sizeof out->trainer);
    out->play_seconds = facts.facts.play_seconds;
  }
  if (out->damaged) {
    copy_text(out->damaged_why, sizeof out->damaged_why, pc_text("saves.damaged.verify"));
    tell_damaged(slot, file, out->damaged_why);
  }
  return true;
}

}  // namespace

int64_t now_ms() {
  if (s_clock != nullptr) return s_clock();
  SDL_Time now = 0;
  // SDL counts in nanoseconds, so a million of them make one millisecond: 5,000,000,000 becomes
  // 5000. If the clock can't be read the answer is 0.
  return SDL_GetCurrentTime(&now) ? int64_t(now / 1000000) : 0;
}

void reset_store() {
  forget_loose();
  s_root.clear();
  s_reader = nullptr;
  s_clock = nullptr;
  s_told_damaged.clear();
  forget_facts();
  // The hook is taken back with the store, since the card layer would otherwise go on calling
  // pc_saves_before_write with no saves folder set.
  doredo_card_before_write = nullptr;
}

PcSaveFactsReader facts_reader() { return s_reader; }

std::string default_slot_name(int slot) {
  char name[PC_SAVES_NAME_MAX];
  // The temporary string lives until the call returns, so its c_str() may be passed. The cast
  // gives the closing null a pointer type in the variable argument list.
  pc_text_format(name, sizeof name, "saves.slot_name", "n", std::to_string(slot).c_str(), (const char*)nullptr);
  return name;
}

const std::string& root() { return s_root; }

}  // namespace pc_saves

using namespace pc_saves;

extern "C" {

void pc_saves_set_facts_reader(PcSaveFactsReader reader) { s_reader = reader; }

void pc_saves_set_clock(int64_t (*now)(void)) { s_clock = now; }

int pc_saves_init(const char* saves_folder) {
  if (saves_folder == nullptr || saves_folder[0] == '\0') return 0;
  std::string folder = saves_folder;
  // Paths are made by plain joining (folder + name), so "saves" has to become "saves/" first.
  if (folder.back() != '/') folder += '/';
  if (!make_dirs(folder) || !is_dir(folder)) {
    fprintf(stderr, "[saves] the saves folder %s cannot be made: no save slots this run\n", folder.c_str());
    return 0;
  }
  // Set only once the folder is known to exist: a failed call leaves the root as it was.
  s_root = folder;
  // Slots a stopped run was making never became slots; the slot files a stopped run was
  // writing never took their place (the whole old file is still there).
  for (const std::string& name : folder_names(folder)) {
    if (is_staging_name(name)) {
      remove_tree(folder + name);
      continue;
    }
    int slot = 0;
    if (!slot_of_name(name, &slot)) continue;
    size_t removed = 0;
    try {
      removed = doredo::io::remove_stale_temporaries(
          doredo::io::fs_path_from_string(folder + name),
          [](std::string_view target, const void*) { return target == "slot.ini" || target == "extras.ini"; }, nullptr);
    } catch (const std::exception&) {
      continue;  // a folder path that is no UTF-8: nothing of ours to clean
    }
    if (removed != 0) {
      fprintf(stderr, "[saves] slot %d: %zu unfinished copies of its files from a stopped run removed\n", slot,
              removed);
    }
  }
  doredo_card_before_write = pc_saves_before_write;
  return 1;
}

int pc_saves_ready(void) { return s_root.empty() ? 0 : 1; }

int pc_saves_current(void) {
  const int slot = pc_settings_int("save_slot", 1);
  // A setting outside the range, such as 0 or 4096, counts as slot 1; the setting itself is not
  // rewritten.
  return slot >= 1 && slot <= PC_SAVES_SLOT_MAX ? slot : 1;
}

const char* pc_saves_slot_dir(int slot, char* out, size_t size) {
  if (out == nullptr || size == 0) return "";
  copy_text(out, size, slot_folder(slot));
  return out;
}

const char* pc_saves_open_current(char* out, size_t size) {
  if (out == nullptr || size == 0) return "";
  out[0] = '\0';
  if (s_root.empty()) return out;
  const int slot = pc_saves_current();
  const std::string folder = slot_folder(slot);
  if (!is_dir(folder)) {
    if (!make_dirs(folder)) {
      fprintf(stderr, "[saves] the folder of slot %d (%s) cannot be made\n", slot, folder.c_str());
      return out;
    }
    // The option for new saves is applied only when the folder is made here, so changing it later
    // does not alter an existing slot through this call. A failed write is logged but the folder
    // is still used.
    if (!write_slot_ini(folder, new_slot_ini(default_slot_name(slot), pc_option_accurate_new_saves()))) {
      fprintf(stderr, "[saves] slot %d: its slot.ini cannot be written; the slot keeps its defaults\n", slot);
    }
  }
  copy_text(out, size, folder);
  return out;
}

int pc_saves_get(int slot, PcSaveInfo* out) { return out != nullptr && fill(slot, out) ? 1 : 0; }

int pc_saves_list(PcSaveInfo* out, int max) {
  if (out == nullptr || max <= 0) return 0;
  int written = 0;
  for (int slot : slot_numbers()) {
    if (written >= max) break;
    // The count moves on only after a successful fill, so a slot that vanished meanwhile has its
    // entry reused by the next one. Entries past the returned count hold nothing of use.
    if (fill(slot, &out[written])) ++written;
  }
  return written;
}

int pc_saves_read_details(const char* path, PcSaveDetails* out) {
  if (out == nullptr) return 0;
  memset(out, 0, sizeof *out);
  // Set before the checks, so a failed read also reports "no time" instead of 0, which would be a
  // real moment. A stored time of 0 is turned into -1 below as well.
  out->card_time = -1;
  FileFacts facts;
  if (path == nullptr || !file_facts(path, &facts) || !facts.sound) return 0;
  out->floor_id = facts.facts.floor_id;
  out->card_time = facts.entry.time != 0 ? int64_t(facts.entry.time) : -1;
  memcpy(out->story_flags, facts.facts.story_flags, sizeof out->story_flags);
  return 1;
}

void pc_saves_sha1_hex(const void* data, size_t size, char hex[41]) {
  if (hex == nullptr) return;
  // Null data is hashed as zero bytes, whatever `size` says.
  const std::string text = doredo::sha1_hex(doredo::Sha1::of(data, data != nullptr ? size : 0));
  copy_text(hex, 41, text);
}

int pc_saves_save_digest(int slot, char hex[41]) {
  if (hex == nullptr) return 0;
  // Emptied before anything can fail: the save check ignores the return value and takes "" as no
  // save. The digest covers the file's bytes and not its time, so rewriting the same bytes gives
  // the same digest.
  hex[0] = '\0';
  if (s_root.empty()) return 0;
  const std::string file = save_file_of(slot_folder(slot));
  std::vector<uint8_t> bytes;
  if (file.empty() || !read_file(file, kGciMaxBytes, &bytes)) return 0;
  pc_saves_sha1_hex(bytes.data(), bytes.size(), hex);
  return 1;
}

// The answer tells whether the stored spot is non-empty, so a caller may pass a null `out` just to
// ask.
int pc_saves_spot_get(int slot, char* out, size_t size) {
  if (out != nullptr && size > 0) out[0] = '\0';
  SlotIni ini;
  if (s_root.empty() || !is_dir(slot_folder(slot)) || !read_slot_ini(slot_folder(slot), &ini)) return 0;
  if (out != nullptr && size > 0) {
    // Cut between letters, as the name fields are.
    copy_text(out, size, clean_text(ini.spot, size - 1, PC_SAVES_SPOT_MAX));
  }
  return ini.spot.empty() ? 0 : 1;
}

int pc_saves_spot_set(int slot, const char* text) {
  const std::string folder = slot_folder(slot);
  SlotIni ini;
  if (s_root.empty() || !is_dir(folder) || !read_slot_ini(folder, &ini)) return 0;
  // A UTF-8 letter takes at most 4 bytes, so the byte limit of 4 * 199 = 796 never cuts before the
  // limit of 199 characters does.
  const std::string spot = clean_text(text != nullptr ? text : "", 4 * PC_SAVES_SPOT_MAX, PC_SAVES_SPOT_MAX);
  // Compared after cleaning, so text that differs only in what the cleaning removes does not
  // rewrite slot.ini.
  if (ini.spot == spot) return 1;
  slot_ini_set(ini, "spot", spot);
  if (!write_slot_ini(folder, ini)) {
    fprintf(stderr, "[saves] slot %d: its spot could not be stored (slot.ini not written: %s)\n", slot, SDL_GetError());
    return 0;
  }
  return 1;
}

int pc_saves_rename(int slot, const char* name) {
  const std::string folder = slot_folder(slot);
  SlotIni ini;
  if (s_root.empty() || !is_dir(folder) || !read_slot_ini(folder, &ini)) return 0;
  const std::string clean = clean_text(name != nullptr ? name : "", PC_SAVES_NAME_MAX - 1, PC_SAVES_NAME_MAX - 1);
  // A name with nothing left after cleaning is refused and the old one stays; an empty stored name
  // would make fill list the slot under its default name.
  if (clean.empty()) return 0;
  if (ini.name == clean) return 1;
  slot_ini_set(ini, "name", clean);
  if (!write_slot_ini(folder, ini)) {
    fprintf(stderr, "[saves] slot %d: its new name could not be stored (slot.ini not written: %s)\n", slot,
            SDL_GetError());
    return 0;
  }
  printf("[saves] slot %d is now called \"%s\"\n", slot, clean.c_str());
  return 1;
}

int pc_saves_current_accurate(void) {
  PcSaveInfo info;
  // `info` is uninitialised until fill clears it, so the order of these tests matters: `accurate`
  // is read only after fill succeeded.
  return pc_saves_ready() && fill(pc_saves_current(), &info) && info.accurate ? 1 : 0;
}

}  // extern "C"
