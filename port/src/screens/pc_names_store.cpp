// The kept long names: a typed name enters when the name keyboard commits it, the slot's
// extras.ini replaces the set when the game loads a save and receives it after each save,
// and every name whose short form the game no longer holds is dropped on the way.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <span>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>

#include "doredo/io.hpp"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_options.h"
#include "pc_saves.h"
#include "vask/bridge/game_ui.h"

namespace pc_names {

namespace {

// Holds the one kept set of the run and moves it between the name keyboard, the game's data and
// the slot's extras.ini. pc_names_commit puts a name in memory only; card_task_end later writes
// the set after a save or replaces it after a load. Both ways pass through prune, which compares
// each short form with what the game holds now, so the game must be ready before either runs.
Kept s_kept;

constexpr int kRecordsMax = 128;

bool game_ready() { return pc_game_ui.ready == 1; }

// Null until the game is ready; same then reports no match.
const uint16_t* game_text_of(uint16_t* (*get)(void)) { return game_ready() && get != nullptr ? get() : nullptr; }

Units species_of(const uint8_t* record) {
  if (!game_ready() || pc_game_ui.species_name == nullptr || record == nullptr) return {};
  return take(pc_game_ui.species_name(record));
}

// The folder is joined without a separator, so it must end in one. An empty result means no
// folder: reading it gives no names and write_extras reports failure.
std::string slot_file(int slot) {
  char dir[1400];
  const std::string folder = pc_saves_slot_dir(slot, dir, sizeof dir);
  return folder.empty() ? std::string() : folder + "extras.ini";
}

std::string current_digest(bool* known) {
  // 40 hex digits and the 0 byte.
  char hex[41] = {};
  *known = pc_saves_save_digest(pc_saves_current(), hex) == 1;
  return *known ? std::string(hex) : std::string();
}

bool anything_kept() {
  const Kept& k = s_kept;
  return k.hero.present() || k.partner.present() || k.box[0].present() || k.box[1].present() || k.box[2].present() ||
         !k.nick.empty();
}

}  // namespace

Kept& kept() { return s_kept; }

void clear_all() { s_kept = Kept{}; }

// Needs a ready game: before that each lookup gives null or no records, nothing matches and the
// whole set would be emptied.
void prune() {
  Kept& k = s_kept;
  if (k.hero.present() && !same(game_text_of(pc_game_ui.hero_name), k.hero.ts)) k.hero = Name{};
  if (k.partner.present() && !same(game_text_of(pc_game_ui.partner_name), k.partner.ts)) k.partner = Name{};
  for (int b = 0; b < 3; ++b) {
    if (!k.box[b].present()) continue;
    const uint16_t* text = game_ready() && pc_game_ui.box_name != nullptr ? pc_game_ui.box_name(b) : nullptr;
    if (!same(text, k.box[b].ts)) k.box[b] = Name{};
  }
  uint8_t* records[kRecordsMax] = {};
  int n = 0;
  if (game_ready() && pc_game_ui.vexlorn_records != nullptr) n = pc_game_ui.vexlorn_records(records, kRecordsMax);
  if (n < 0) n = 0;
  if (n > kRecordsMax) n = kRecordsMax;
  // The nicknames are rebuilt from the game's records, so a creature that is gone, or whose short
  // name has changed, is simply not carried over. One matching record is enough to keep a key.
  std::map<uint64_t, Name> left;
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = records[i];
    if (r == nullptr) continue;
    const auto it = k.nick.find(key_of(r));
    if (it == k.nick.end()) continue;
    if (!same(reinterpret_cast<const uint16_t*>(r + kNickOffset), it->second.ts)) continue;
    Name copy = it->second;
    // The species is read again because it may have changed since the name was kept;
    // nickname_answer compares the stored form with it.
    if (game_ready() && pc_game_ui.species_name != nullptr) copy.species = species_of(r);
    left[it->first] = copy;
  }
  k.nick = std::move(left);
}

void read_extras() {
  // Clearing comes first, so a slot without extras.ini doesn't go on showing the names of the save
  // before it.
  clear_all();
  const Extras map = parse_extras(slot_file(pc_saves_current()));
  if (map.empty()) return;
  bool known = false;
  const std::string digest = current_digest(&known);
  read_extras_map(map, digest, known);
}

bool write_extras() {
  prune();
  const std::string path = slot_file(pc_saves_current());
  if (path.empty()) return false;
  // With nothing to keep, the file goes too. A file that wasn't there is no error, and the result
  // is still true.
  if (!anything_kept()) {
    std::error_code ec;
    if (std::filesystem::remove(path, ec)) {
      fprintf(stderr, "[names] no long names left: extras.ini removed (a .gci slot again)\n");
    }
    return true;
  }
  bool known = false;
  // An unreadable digest gives an empty gci value, and the names are written all the same.
  const std::string text = extras_text(s_kept, current_digest(&known));
  // Written whole beside itself, then moved over it: a reader sees the old file or the new.
  const std::string fresh = path + ".new";
  const bool ok =
      doredo::io::write_file(fresh, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) &&
      SDL_RenamePath(fresh.c_str(), path.c_str());
  if (!ok) {
    fprintf(stderr, "[names] extras.ini could not be written: %s\n", SDL_GetError());
    return false;
  }
  fprintf(stderr, "[names] extras.ini written (%zu nicknames)\n", s_kept.nick.size());
  return true;
}

// Kind 1 replaces the set: result 3 reads the slot's names, another result leaves none. The four
// kinds below write only on result 4. Under the console-accurate preset both the set and the file
// stay as they are.
void card_task_end(int32_t kind, int32_t result) {
  fprintf(stderr, "[names] card task %d ended: %d\n", int(kind), int(result));
  if (!pc_saves_ready() || !game_ready() || pc_option_tessaron_accurate()) return;
  if (kind == 1) {
    if (result == 3) read_extras();
    else clear_all();
  } else if ((kind == 4 || kind == 9 || kind == 10 || kind == 11) && result == 4) {
    write_extras();
  }
}

}  // namespace pc_names

extern "C" void pc_names_commit(int32_t mode, int32_t index, const void* record, const uint16_t* full,
                                const uint16_t* stored) {
  using namespace pc_names;
  Name nm;
  nm.full = take(full);
  nm.ts = take(stored);
  const uint8_t* r = static_cast<const uint8_t*>(record);
  if (mode == 2 && r != nullptr && game_ready() && pc_game_ui.species_name != nullptr) {
    nm.species = take(pc_game_ui.species_name(r));
  }
  Kept& k = kept();
  Name* place = nullptr;
  if (mode == 0) place = &k.hero;
  else if (mode == 1) place = &k.partner;
  else if (mode == 3 && index >= 0 && index <= 2) place = &k.box[index];
  // When the game's form equals the typed one there is nothing to add, and a long name kept
  // earlier for this place or creature has to go, or it would be shown in place of the new one.
  if (nm.full == nm.ts) {
    if (place != nullptr) *place = Name{};
    else if (mode == 2 && r != nullptr) k.nick.erase(key_of(r));
    return;
  }
  if (place != nullptr) *place = nm;
  else if (mode == 2 && r != nullptr) k.nick[key_of(r)] = nm;
  fprintf(stderr, "[names] name kept beside its Tessaron name (mode %d)\n", int(mode));
}
