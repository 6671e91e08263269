// Saves coming in and going out: a ".gci" save, a ".raw" card image or a ".vasksave"
// becomes a new slot (also when it lies loose in the saves folder), a slot becomes a
// ".vasksave", and a slot with long names gets a console copy. A new slot is made whole in
// a staging folder and only then takes the next free number, so a failure leaves no
// half-made slot and no existing slot is ever written.
#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "doredo/text.hpp"
#include "pc_file_place.h"
#include "pc_options.h"
#include "pc_saves_internal.h"
#include "pc_vasksave.h"
#include "pelorin/card.h"

namespace pc_saves {

namespace {
// What the last loose import took in, for the hub's question about it.
std::vector<std::pair<std::string, int>> s_loose;


// Three card-sized members and their records.
constexpr uint64_t kVasksaveMax = 3 * kGciMaxBytes + (1u << 20);
constexpr const char* kRawGames[] = {"RQ4E", "RQ4P", "RQ4J"};

std::string stem_of(const std::string& path) {
  const std::string name = doredo::text::file_name(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int refuse(const std::string& path, const std::string& why) {
  fprintf(stderr, "[saves] %s is not imported: %s\n", path.c_str(), why.c_str());
  return 0;
}

// A new slot holding the GCI bytes: the slot's number or 0 (logged).
int slot_from_gci(const std::string& source, const std::vector<uint8_t>& gci) {
  GciEntry entry;
  if (!gci_entry(gci.data(), gci.size(), &entry)) return refuse(source, "it is no memory-card save file");
  if (!is_game_save(entry)) return refuse(source, "it is another game's save");
  const std::string staging = staging_folder();
  if (staging.empty()) return refuse(source, "no folder for the new slot could be made");
  std::string why;
  if (pc_files::place_bytes(staging + gci_file_name(entry), gci.data(), gci.size(), &why) != 1 ||
      !write_slot_ini(staging, new_slot_ini(stem_of(source), pc_option_accurate_new_saves()))) {
    remove_tree(staging);
    return refuse(source, "the new slot could not be written" + (why.empty() ? "" : " (" + why + ")"));
  }
  const int slot = place_slot(staging);
  if (slot == 0) return refuse(source, "no slot number is free");
  return slot;
}

int import_gci(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!read_file(path, kGciMaxBytes, &bytes)) return refuse(path, "it cannot be read or is larger than a card");
  return slot_from_gci(path, bytes);
}

int import_raw(const std::string& path) {
  const int64_t size = file_size(path);
  if (size <= 0 || uint64_t(size) > kCardBytes) return refuse(path, "it cannot be read or is no card image");
  std::vector<uint8_t> gci(kGciMaxBytes);
  for (const char* game : kRawGames) {
    const size_t n = doredo_card_raw_extract(path.c_str(), game, "01", kSaveName, gci.data(), gci.size());
    if (n != 0 && n <= gci.size()) {
      gci.resize(n);
      return slot_from_gci(path, gci);
    }
  }
  return refuse(path, "the card image holds no save of the game, or is damaged");
}

int import_vasksave(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!read_file(path, kVasksaveMax, &bytes)) return refuse(path, "it cannot be read or is too large");
  const std::string staging = staging_folder();
  if (staging.empty()) return refuse(path, "no folder for the new slot could be made");
  std::string why;
  if (!vasksave_unpack(bytes.data(), bytes.size(), staging, stem_of(path), &why)) {
    remove_tree(staging);
    return refuse(path, why);
  }
  const int slot = place_slot(staging);
  if (slot == 0) return refuse(path, "no slot number is free");
  return slot;
}

bool save_like(const std::string& name) {
  using doredo::text::ends_with_nocase;
  return ends_with_nocase(name, ".gci") || ends_with_nocase(name, ".raw") || ends_with_nocase(name, ".vasksave");
}

}  // namespace

void forget_loose() { s_loose.clear(); }

}  // namespace pc_saves

using namespace pc_saves;

extern "C" {

int pc_saves_import(const char* path) {
  if (path == nullptr || root().empty()) return 0;
  const std::string p = path;
  int slot = 0;
  if (doredo::text::ends_with_nocase(p, ".gci")) {
    slot = import_gci(p);
  } else if (doredo::text::ends_with_nocase(p, ".raw")) {
    slot = import_raw(p);
  } else if (doredo::text::ends_with_nocase(p, ".vasksave")) {
    slot = import_vasksave(p);
  } else {
    return refuse(p, "only .gci, .raw and .vasksave files hold saves");
  }
  if (slot != 0) printf("[saves] %s is imported as slot %d\n", p.c_str(), slot);
  return slot;
}

int pc_saves_import_loose(void) {
  s_loose.clear();
  if (root().empty()) return 0;
  int imported = 0;
  for (const std::string& name : folder_names(root())) {
    const std::string path = root() + name;
    if (!save_like(name) || !is_file(path)) continue;
    const int slot = pc_saves_import(path.c_str());
    if (slot == 0) continue;
    ++imported;
    s_loose.emplace_back(name, slot);
    // The loose file goes, so that the next start does not import it again; a save file
    // only when its copy is whole, a card image or one-file save into "Imported/".
    std::string why;
    const std::string copy = save_file_of(slot_folder(slot));
    if (doredo::text::ends_with_nocase(name, ".gci") && pc_files::remove_when_same_size(path, copy)) continue;
    if (make_dirs(root() + "Imported/") &&
        !pc_files::move_to_free_name(path, root() + "Imported/", name, &why).empty()) {
      continue;
    }
    fprintf(stderr, "[saves] %s stays in the saves folder after its import (%s)\n", path.c_str(),
            why.empty() ? "it could not be moved" : why.c_str());
  }
  return imported;
}

int pc_saves_loose_imported(char (*names)[PC_SAVES_PATH_MAX], int* slots, int max) {
  const int n = int(s_loose.size());
  for (int i = 0; i < n && i < max; ++i) {
    if (names != nullptr) snprintf(names[i], PC_SAVES_PATH_MAX, "%s", s_loose[size_t(i)].first.c_str());
    if (slots != nullptr) slots[i] = s_loose[size_t(i)].second;
  }
  return n;
}

int pc_saves_export(int slot, const char* path, char* written, size_t size) {
  if (written != nullptr && size > 0) written[0] = '\0';
  if (path == nullptr || path[0] == '\0' || root().empty() || !is_dir(slot_folder(slot))) return 0;
  const std::string target = path;
  const std::string name = doredo::text::file_name(target);
  const std::string folder = target.substr(0, target.size() - name.size());
  std::string why;
  // The archive is made under a ".part" name nobody has, then takes the name asked for or
  // its first free variant.
  const std::string part = pc_files::free_path(folder, name + ".part");
  if (part.empty()) {
    why = "no free name is left";
  } else if (vasksave_pack(slot_folder(slot), slot, part, &why)) {
    const std::string moved = pc_files::move_to_free_name(part, folder, name, &why);
    if (!moved.empty()) {
      if (written != nullptr && size > 0) snprintf(written, size, "%s", moved.c_str());
      printf("[saves] slot %d is written to %s\n", slot, moved.c_str());
      return 1;
    }
    remove_tree(part);
  }
  fprintf(stderr, "[saves] slot %d could not be written to %s: %s\n", slot, target.c_str(), why.c_str());
  return 0;
}

int pc_saves_console_copy(int slot) {
  const std::string from = slot_folder(slot);
  if (root().empty() || !is_dir(from)) return 0;
  if (!is_file(from + "extras.ini")) {
    fprintf(stderr, "[saves] slot %d has no long names: it plays as on the console already\n", slot);
    return 0;
  }
  const std::string file = save_file_of(from);
  std::vector<uint8_t> gci;
  SlotIni ini;
  if (file.empty() || !read_file(file, kGciMaxBytes, &gci) || !read_slot_ini(from, &ini)) {
    fprintf(stderr, "[saves] slot %d has no readable save to copy\n", slot);
    return 0;
  }
  const std::string staging = staging_folder();
  std::string why;
  if (staging.empty() ||
      pc_files::place_bytes(staging + doredo::text::file_name(file), gci.data(), gci.size(), &why) != 1 ||
      !write_slot_ini(staging, ini)) {
    if (!staging.empty()) remove_tree(staging);
    fprintf(stderr, "[saves] slot %d: its console copy could not be written%s\n", slot,
            why.empty() ? "" : (" (" + why + ")").c_str());
    return 0;
  }
  const int copy = place_slot(staging);
  if (copy == 0) {
    fprintf(stderr, "[saves] slot %d: no slot number is free for its console copy\n", slot);
    return 0;
  }
  printf("[saves] slot %d is copied to slot %d without its long names\n", slot, copy);
  return copy;
}

}  // extern "C"
