// Kept versions of a slot's save: a copy of the save file (and the slot's extras.ini) in a
// folder "Backups/<date> <time> <kind>/" of the slot, made before the game changes the
// save ("before_save", the newest 10 kept) and at the game's first card use of a run
// ("launch"). Only a save that verifies is kept: a damaged file would only push a sound
// version out. Folders of other names under "Backups/" are the player's and never touched.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL3/SDL_time.h>

#include "doredo/sha1.hpp"
#include "doredo/text.hpp"
#include "pc_file_place.h"
#include "pc_saves_internal.h"

namespace pc_saves {

namespace {

constexpr const char kBeforeSave[] = "before_save";
constexpr const char kLaunch[] = "launch";
constexpr size_t kTimeLength = 19;  // "2025-01-31 12-34-56"

std::string time_text(int64_t ms) {
  SDL_DateTime dt;
  if (!SDL_TimeToDateTime(SDL_Time(ms) * 1000000, &dt, true)) return "0000-00-00 00-00-00";
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
           dt.second);
  return text;
}

struct Version {
  std::string name;
  std::string time;
  std::string kind;
  int copy = 1;  // "(n)" of a second version within one second
};

bool parse_version(const std::string& name, Version* out) {
  if (name.size() < kTimeLength + 2 || name[kTimeLength] != ' ') return false;
  static const char kPattern[] = "dddd-dd-dd dd-dd-dd";
  for (size_t i = 0; i < kTimeLength; ++i) {
    const char c = name[i];
    if (kPattern[i] == 'd' ? (c < '0' || c > '9') : c != kPattern[i]) return false;
  }
  out->name = name;
  out->time = name.substr(0, kTimeLength);
  out->kind = name.substr(kTimeLength + 1);
  out->copy = 1;
  const size_t open = out->kind.rfind(" (");
  if (open != std::string::npos && out->kind.back() == ')') {
    const std::string n = out->kind.substr(open + 2, out->kind.size() - open - 3);
    if (!n.empty() && n.size() <= 4 && n.find_first_not_of("0123456789") == std::string::npos) {
      out->copy = atoi(n.c_str());
      out->kind = out->kind.substr(0, open);
    }
  }
  return !out->kind.empty();
}

bool newer(const Version& a, const Version& b) {
  if (a.time != b.time) return a.time > b.time;
  if (a.copy != b.copy) return a.copy > b.copy;
  return a.name > b.name;
}

// The versions under `backups` that hold a save, newest first; of one kind when given.
std::vector<Version> versions_in(const std::string& backups, const char* kind) {
  std::vector<Version> found;
  for (const std::string& name : folder_names(backups)) {
    Version v;
    if (name.empty() || name[0] == '.' || !is_dir(backups + name)) continue;
    if (!parse_version(name, &v)) {
      // The player's own folder: listed after the kept versions, never pruned.
      if (kind != nullptr) continue;
      v = Version{name, "", "", 0};
    }
    if (kind != nullptr && v.kind != kind) continue;
    if (save_file_of(backups + name + "/").empty()) continue;
    found.push_back(v);
  }
  std::sort(found.begin(), found.end(), newer);
  return found;
}

void prune(const std::string& backups, const char* kind, size_t keep) {
  const std::vector<Version> found = versions_in(backups, kind);
  for (size_t i = keep; i < found.size(); ++i) remove_tree(backups + found[i].name + "/");
}

}  // namespace

// Copies the save's bytes (and the slot's extras.ini) into a new version folder of the
// slot: the folder, or "".
std::string keep_version(const std::string& slot_folder, const std::vector<uint8_t>& gci, const std::string& gci_name,
                         const char* kind) {
  const std::string backups = slot_folder + "Backups/";
  if (!make_dirs(backups)) {
    fprintf(stderr, "[saves] no version kept in %s: the folder cannot be made\n", backups.c_str());
    return {};
  }
  // The version takes its name only once it holds everything, so that a stopped copy
  // never passes for a version.
  const std::string staging = backups + ".making-version/";
  remove_tree(staging);
  std::string why;
  if (!make_dirs(staging) || pc_files::place_bytes(staging + gci_name, gci.data(), gci.size(), &why) != 1) {
    fprintf(stderr, "[saves] no version kept in %s: the save could not be copied (%s)\n", backups.c_str(), why.c_str());
    remove_tree(staging);
    return {};
  }
  const std::string extras = slot_folder + "extras.ini";
  if (is_file(extras) && pc_files::copy_to_free_name(extras, staging, "extras.ini", kCardBytes, &why).empty()) {
    fprintf(stderr, "[saves] no version kept in %s: extras.ini could not be copied (%s)\n", backups.c_str(),
            why.c_str());
    remove_tree(staging);
    return {};
  }
  std::string from = staging;
  from.pop_back();
  const std::string name = time_text(now_ms()) + " " + kind;
  const std::string kept = pc_files::move_to_free_name(from, backups, name, &why);
  if (kept.empty()) {
    fprintf(stderr, "[saves] no version kept in %s: %s\n", backups.c_str(), why.c_str());
    remove_tree(staging);
    return {};
  }
  return kept + "/";
}

void prune_versions(const std::string& slot_folder, const char* kind) {
  prune(slot_folder + "Backups/", kind, PC_SAVES_VERSIONS_KEPT);
}

namespace {

// The folder with its separator; the name is cut at either separator the product accepts.
std::string folder_of(const std::string& path) {
  return path.substr(0, path.size() - doredo::text::file_name(path).size());
}

}  // namespace

std::string keep_launch_copy(const std::string& slot_folder, const std::vector<uint8_t>& gci,
                             const std::string& gci_name) {
  FileFacts facts;
  if (gci.empty() || !bytes_facts(gci, &facts) || !facts.sound) return {};
  // A launch with the save the newest launch copy already holds keeps that one.
  const std::string backups = slot_folder + "Backups/";
  const std::vector<Version> launches = versions_in(backups, kLaunch);
  if (!launches.empty()) {
    const std::string folder = backups + launches.front().name + "/";
    std::vector<uint8_t> kept;
    if (read_file(save_file_of(folder), kGciMaxBytes, &kept) && kept == gci) return folder;
  }
  const std::string kept = keep_version(slot_folder, gci, gci_name, kLaunch);
  if (kept.empty()) return {};
  prune(backups, kLaunch, PC_SAVES_VERSIONS_KEPT);
  printf("[saves] the save as launched is kept in %s\n", kept.c_str());
  return kept;
}

}  // namespace pc_saves

using namespace pc_saves;

extern "C" {

void pc_saves_before_write(const char* path) {
  if (path == nullptr || root().empty()) return;
  const std::string file = path;
  const std::string folder = folder_of(file);
  const bool current = folder == slot_folder(pc_saves_current());
  if (!current && file.find("Slot ") == std::string::npos) return;
  // A save the card is about to make has nothing to keep.
  if (!is_file(file)) return;
  std::vector<uint8_t> bytes;
  FileFacts facts;
  if (!read_file(file, kGciMaxBytes, &bytes) || !bytes_facts(bytes, &facts)) return;
  if (!facts.sound) {
    fprintf(stderr, "[saves] %s does not verify: no version of it is kept before the game writes it\n", file.c_str());
    return;
  }
  const std::string kept = keep_version(folder, bytes, doredo::text::file_name(file), kBeforeSave);
  if (kept.empty()) return;
  prune(folder + "Backups/", kBeforeSave, PC_SAVES_VERSIONS_KEPT);
  printf("[saves] the save before this write is kept in %s\n", kept.c_str());
}

int pc_saves_versions(int slot, PcSaveVersion* out, int max) {
  if (out == nullptr || max <= 0 || root().empty()) return 0;
  const std::string backups = slot_folder(slot) + "Backups/";
  int written = 0;
  for (const Version& v : versions_in(backups, nullptr)) {
    if (written >= max) break;
    PcSaveVersion& r = out[written++];
    memset(&r, 0, sizeof r);
    const std::string folder = backups + v.name + "/";
    snprintf(r.folder, sizeof r.folder, "%s", folder.c_str());
    snprintf(r.name, sizeof r.name, "%s", v.name.c_str());
    snprintf(r.file, sizeof r.file, "%s", save_file_of(folder).c_str());
  }
  return written;
}

}  // extern "C"
