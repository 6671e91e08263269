// The language discs the player keeps: other regions' images of the game in
// "ROM Other Regions/", listed by their disc header (read without touching the disc of
// this run) and added by copy, never over a file that is there.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <SDL3/SDL_filesystem.h>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "nod.h"
#include "pc_file_place.h"
#include "pc_lang.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pelorin/dvd.h"

namespace {

// Every decision about an image here rests on the six-letter id that disc_id reads from its header
// through a handle of its own; file names only serve to skip ".part" files, to sort and to name
// the copy. The listing walks the folder's sorted names, drops what fails a check and fills the
// caller's array. Adding checks the same id before it copies anything, and removes a moved source
// last. The pick of the supported disc is the one call that works through the shared disc layer,
// so it notes the open image first and opens it again.
constexpr const char kSupported[] = "RQ4E01";
// An image larger than a dual-layer disc is no image of the game.
constexpr uint64_t kImageMax = 9ull << 30;
// Applied while the folder is read, before the sort: past this count, the directory's own order
// decides which names are kept.
constexpr size_t kMaxNames = 10000;

// Adding a disc writes through a ".part" file, so such a name may be a copy still under way.
bool ends_with_part(const std::string& name) {
  return name.size() > 5 && SDL_strcasecmp(name.c_str() + name.size() - 5, ".part") == 0;
}

// The image's six-letter id, or false when it is no readable disc image.
bool disc_id(const std::string& path, char id[7]) {
  NodHandle* disc = nullptr;
  if (nod_disc_open(path.c_str(), nullptr, &disc) != NOD_RESULT_OK || disc == nullptr) return false;
  NodDiscHeader header;
  const bool ok = nod_disc_header(disc, &header) == NOD_RESULT_OK;
  // The header was copied out, so the handle is freed before the result is looked at and neither
  // return leaks it.
  nod_free(disc);
  if (!ok) return false;
  memcpy(id, header.game_id, 6);
  id[6] = '\0';
  return true;
}

// The fourth letter of the id carries the region: "RQ4P01" has 'P' at index 3 and gives 3.
int region_of(const char* id) {
  switch (id[3]) {
    case 'J': return 1;
    case 'E': return 2;
    case 'P': return 3;
    default: return 0;
  }
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::path p;
  try {
    p = doredo::io::fs_path_from_string(folder);
  } catch (const std::exception&) {
    return names;
  }
  std::filesystem::directory_iterator it(p, ec);
  // A folder that can't be opened sets ec and gives an empty list; a failed step ends the walk
  // with the names found so far.
  for (; !ec && it != std::filesystem::directory_iterator() && names.size() < kMaxNames; it.increment(ec)) {
    try {
      names.push_back(doredo::io::fs_path_to_string(it->path().filename()));
    } catch (const std::exception&) {
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" {

int pc_lang_discs_list(const char* prefix, PcLangDisc* out, int capacity) {
  char folder_text[1100];
  pc_paths_get(PC_PLACE_ROM_OTHER, nullptr, folder_text, sizeof folder_text);
  const std::string folder = folder_text;
  const size_t prefix_len = prefix != nullptr ? strlen(prefix) : 0;
  int found = 0;
  for (const std::string& name : names_in(folder)) {
    const std::string path = folder + name;
    SDL_PathInfo info;
    // The cheap checks come first, so that only regular files are opened as disc images.
    if (ends_with_part(name) || !SDL_GetPathInfo(path.c_str(), &info) || info.type != SDL_PATHTYPE_FILE) continue;
    char id[7];
    if (!disc_id(path, id) || strcmp(id, kSupported) == 0) continue;
    if (prefix_len != 0 && strncmp(id, prefix, prefix_len) != 0) continue;
    // Matches past the capacity are still counted: with room for 8 and 9 matches, entries 0 to 7
    // are written and 9 is returned, so a caller must clamp the result before it walks the array.
    if (out != nullptr && found < capacity) {
      PcLangDisc& d = out[found];
      memset(&d, 0, sizeof d);
      snprintf(d.path, sizeof d.path, "%s", path.c_str());
      snprintf(d.name, sizeof d.name, "%s", name.c_str());
      memcpy(d.id, id, sizeof d.id);
      d.region = region_of(id);
    }
    ++found;
  }
  return found;
}

int pc_lang_disc_is_other_region(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  char id[7];
  return disc_id(path, id) && strncmp(id, "RQ4", 3) == 0 && strcmp(id, kSupported) != 0 ? 1 : 0;
}

int pc_lang_discs_add(const char* path, int move, char* written, size_t size) {
  // Emptied before any check, so that each refusal leaves an empty path.
  if (written != nullptr && size > 0) written[0] = '\0';
  if (path == nullptr || path[0] == '\0') return 0;
  const std::string source = path;
  char id[7];
  if (!disc_id(source, id)) {
    fprintf(stderr, "[lang] %s is not added as a language disc: it is no readable disc image\n", path);
    return 0;
  }
  if (strncmp(id, "RQ4", 3) != 0 || strcmp(id, kSupported) == 0) {
    fprintf(stderr, "[lang] %s is not added as a language disc: %s is not another region's disc of the game\n", path,
            id);
    return 0;
  }
  char folder_text[1100];
  pc_paths_get(PC_PLACE_ROM_OTHER, nullptr, folder_text, sizeof folder_text);
  const std::string folder = folder_text;
  std::filesystem::path p;
  try {
    p = doredo::io::fs_path_from_string(folder);
  } catch (const std::exception&) {
    return 0;
  }
  std::string why;
  const std::string copy =
      doredo::io::create_directories(p)
          ? pc_files::copy_to_free_name(source, folder, doredo::text::file_name(source), kImageMax, &why)
          : std::string();
  if (copy.empty()) {
    fprintf(stderr, "[lang] %s is not added as a language disc: %s\n", path,
            why.empty() ? "the folder cannot be made" : why.c_str());
    return 0;
  }
  if (written != nullptr && size > 0) snprintf(written, size, "%s", copy.c_str());
  printf("[lang] language disc %s (%s) added as %s\n", path, id, copy.c_str());
  // The copy is already in place here, so a source that can't be removed is only logged and the
  // call still returns 1.
  if (move && !pc_files::remove_when_same_size(source, copy)) {
    fprintf(stderr, "[lang] %s stays where it was: its copy could not be checked, or it could not be removed\n", path);
  }
  return 1;
}

const char* pc_us_disc_pick(char* out, size_t size) {
  if (out == nullptr || size == 0) return "";
  out[0] = '\0';
  // Kept as a string of its own, since the survey may change what the platform layer reports.
  const std::string before = pc_platform_disc_image();
  const bool was_open = doredo_dvd_base_entry_count() > 0;
  char folder[1100];
  pc_platform_rom_folder(folder, sizeof folder);
  PcDiscSurvey survey;
  pc_platform_disc_survey(folder, &survey, nullptr, nullptr);
  if (was_open && !before.empty()) doredo_dvd_open(before.c_str());
  if (survey.best[0] != '\0') snprintf(out, size, "%s%s", folder, survey.best);
  return out;
}

}  // extern "C"
