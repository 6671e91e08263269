// The save store's files: folders, bounded reads, GCI entries, a save's facts, slot.ini and
// the making of a new slot from a staging folder.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <system_error>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_stdinc.h>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "pc_host_process.h"
#include "pc_saves_internal.h"
#include "pc_text.h"
#include "pc_text_standin.h"
#include "pelorin/card.h"

namespace pc_saves {

namespace {

namespace fs = std::filesystem;

// Reads the first n bytes and reports the size of the whole file. Once the file opens, the size is
// stored even if the call then returns false because the file is shorter than n. damaged_save_of
// relies on that to tell a short file from one that did not open.
bool read_prefix(const std::string& path, uint8_t* out, size_t n, int64_t* size) {
  fs::path p;
  if (!doredo::io::fs_path_of(path, &p)) return false;
  doredo::io::Stream s;
  try {
    s = doredo::io::open_file(p, "rb");
  } catch (const std::exception&) {
    return false;
  }
  if (!s) return false;
  *size = SDL_GetIOSize(s.get());
  // The signed comparison matters: SDL reports a failed size query as a negative number, which
  // then counts as too short instead of wrapping to a huge size.
  return *size >= int64_t(n) && doredo::io::read_exact(s.get(), out, n);
}

constexpr const char kStagingPrefix[] = ".making-";

// The reader is part of the key because bytes_facts gives a different result with another reader
// or with none, so an entry made under one must not answer for another.
struct FactsKey {
  uint64_t size;
  SDL_Time modified;
  SDL_Time created;
  PcSaveFactsReader reader;
  bool operator==(const FactsKey& o) const {
    return size == o.size && modified == o.modified && created == o.created && reader == o.reader;
  }
};
struct CachedFacts {
  FactsKey key;
  bool ok;
  FileFacts facts;
};

std::map<std::string, CachedFacts>& facts_cache() {
  static std::map<std::string, CachedFacts> cache;
  return cache;
}

}  // namespace

bool is_dir(const std::string& path) {
  SDL_PathInfo info;
  return SDL_GetPathInfo(path.c_str(), &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

bool is_file(const std::string& path) {
  SDL_PathInfo info;
  return SDL_GetPathInfo(path.c_str(), &info) && info.type == SDL_PATHTYPE_FILE;
}

// Returns -1 for anything but a regular file, which keeps an empty file (0) distinct from a
// missing one.
int64_t file_size(const std::string& path) {
  SDL_PathInfo info;
  if (!SDL_GetPathInfo(path.c_str(), &info) || info.type != SDL_PATHTYPE_FILE) return -1;
  return int64_t(info.size);
}

int64_t file_time(const std::string& path) {
  SDL_PathInfo info;
  if (!SDL_GetPathInfo(path.c_str(), &info)) return 0;
  return int64_t(info.modify_time / SDL_NS_PER_SECOND);
}

// Returns bare names in text order, so "Slot 10" comes before "Slot 2". A folder that cannot be
// opened looks the same as an empty one.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  fs::path p;
  if (!doredo::io::fs_path_of(folder, &p)) return names;
  std::error_code ec;
  fs::directory_iterator it(p, ec);
  // A folder of a million entries is no save folder; the bound keeps a listing finite.
  for (; !ec && it != fs::directory_iterator() && names.size() < 100000; it.increment(ec)) {
    try {
      names.push_back(doredo::io::fs_path_to_string(it->path().filename()));
    } catch (const std::exception&) {
      // A name that is not UTF-8 cannot be any of ours.
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool make_dirs(const std::string& path) {
  fs::path p;
  return doredo::io::fs_path_of(path, &p) && doredo::io::create_directories(p);
}

void remove_tree(const std::string& path) {
  fs::path p;
  std::error_code ec;
  if (doredo::io::fs_path_of(path, &p)) fs::remove_all(p, ec);
}

bool read_file(const std::string& path, uint64_t max, std::vector<uint8_t>* out) {
  out->clear();
  const int64_t size = file_size(path);
  // The sign is tested first, as -1 cast to unsigned would be a huge size. The limit is checked
  // before reading so that an oversized file is not loaded.
  if (size < 0 || uint64_t(size) > max) return false;
  fs::path p;
  if (!doredo::io::fs_path_of(path, &p)) return false;
  std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(p);
  // The file may have grown since it was measured.
  if (!bytes || bytes->size() > max) return false;
  *out = std::move(*bytes);
  return true;
}

bool slot_of_name(const std::string& name, int* slot) {
  // The length allows "Slot " and one to four digits, which also keeps n from overflowing. A
  // leading zero is refused so that each number has a single folder name: "Slot 07" is not slot 7.
  if (name.size() < 6 || name.size() > 9 || name.compare(0, 5, "Slot ") != 0 || name[5] == '0') return false;
  int n = 0;
  for (size_t i = 5; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  if (n < 1 || n > PC_SAVES_SLOT_MAX) return false;
  *slot = n;
  return true;
}

std::string slot_folder(int slot) { return root() + "Slot " + std::to_string(slot) + "/"; }

std::vector<int> slot_numbers() {
  std::vector<int> slots;
  if (root().empty()) return slots;
  for (const std::string& name : folder_names(root())) {
    int n = 0;
    if (slot_of_name(name, &n) && is_dir(root() + name)) slots.push_back(n);
  }
  // The names came in text order, and next_free_slot needs the numbers ascending: it reads the
  // highest from the back and looks for gaps from the front.
  std::sort(slots.begin(), slots.end());
  return slots;
}

// Goes one past the highest slot while it can, so slots 1, 2 and 5 give 6 and not 3. Gaps are
// filled only once the highest number is in use, and 0 means every number is taken.
int next_free_slot() {
  const std::vector<int> slots = slot_numbers();
  if (slots.empty()) return 1;
  if (slots.back() < PC_SAVES_SLOT_MAX) return slots.back() + 1;
  int want = 1;
  for (int n : slots) {
    // The list is ascending without repeats, so the first mismatch is the lowest gap: with 1, 2, 4
    // the third step wants 3, meets 4 and returns 3.
    if (n != want) return want;
    ++want;
  }
  return 0;
}

// Accepts a whole file only when its length matches its own entry exactly: 7 blocks need 64 + 7 *
// 8192 = 57408 bytes. The head check must run first because it fills in the block count.
bool gci_entry(const uint8_t* data, size_t size, GciEntry* out) {
  return gci_entry_head(data, size, out) && size == 64 + size_t(out->blocks) * 8192;
}

// Judges the 64-byte entry alone, so folder scans need not read whole saves. The caller still has
// to compare the block count with the file's real size.
bool gci_entry_head(const uint8_t* data, size_t size, GciEntry* out) {
  *out = GciEntry{};
  if (data == nullptr || size < 64) return false;
  for (int i = 0; i < 4; ++i) {
    if (!SDL_isalnum(data[i])) return false;
  }
  for (int i = 4; i < 6; ++i) {
    if (!SDL_isalnum(data[i])) return false;
  }
  // These copies write no terminators; the zeros that strcmp in is_game_save needs come from the
  // reset at the top.
  memcpy(out->game, data, 4);
  memcpy(out->maker, data + 4, 2);
  memcpy(out->name, data + 8, 32);
  // The entry's numbers are big-endian whatever the host's byte order is.
  out->time = doredo::load_be32(data + 40);
  out->blocks = doredo::load_be16(data + 56);
  return out->blocks != 0 && uint64_t(out->blocks) * 8192 <= kCardBytes - 5 * 8192;
}

bool is_game_save(const GciEntry& e) {
  // strchr would also match a terminating zero, but gci_entry_head has already refused a game code
  // with a zero in it.
  return memcmp(e.game, "RQ4", 3) == 0 && strchr("EPJ", e.game[3]) != nullptr && strcmp(e.maker, "01") == 0 &&
         strcmp(e.name, kSaveName) == 0;
}

int region_of(const GciEntry& e) {
  if (memcmp(e.game, "RQ4", 3) != 0) return 0;
  switch (e.game[3]) {
    case 'J': return 1;
    case 'E': return 2;
    case 'P': return 3;
    default: return 0;
  }
}

std::string gci_file_name(const GciEntry& e) {
  char name[128];
  const size_t n = doredo_card_gci_filename(e.game, e.maker, e.name, name, sizeof name);
  return n != 0 && n <= sizeof name ? std::string(name) : std::string();
}

// The folder must end in a separator, since names are appended directly. Only entry and size are
// checked here; whether the contents verify is left to bytes_facts.
std::string save_file_of(const std::string& folder) {
  std::string best;
  int best_rank = 0;
  for (const std::string& name : folder_names(folder)) {
    if (!doredo::text::ends_with_nocase(name, ".gci")) continue;
    uint8_t head[64];
    int64_t size = 0;
    if (!read_prefix(folder + name, head, sizeof head, &size)) continue;
    GciEntry e;
    if (!gci_entry_head(head, sizeof head, &e) || !is_game_save(e) || size != 64 + int64_t(e.blocks) * 8192) continue;
    const int rank = e.game[3] == 'E' ? 2 : 1;
    // An 'E' save outranks the other regions. The strict comparison keeps the first name among
    // equals, so the choice does not depend on directory order.
    if (rank > best_rank) {
      best = folder + name;
      best_rank = rank;
    }
  }
  return best;
}

// Finds what save_file_of passes over: a file with this game's entry but the wrong length, such as
// 40000 bytes where 7 blocks claim 57408. The reason is written only when a path is returned.
std::string damaged_save_of(const std::string& folder, std::string* why) {
  for (const std::string& name : folder_names(folder)) {
    if (!doredo::text::ends_with_nocase(name, ".gci")) continue;
    uint8_t head[64];
    // Still -1 after a failed read if the file never opened, which keeps it out of the too-short
    // case below.
    int64_t size = -1;
    char text[PC_SAVES_WHY_MAX];
    if (read_prefix(folder + name, head, sizeof head, &size)) {
      GciEntry e;
      if (!gci_entry_head(head, sizeof head, &e) || !is_game_save(e)) continue;
      const int64_t claimed = 64 + int64_t(e.blocks) * 8192;
      if (e.blocks != 0 && size == claimed) continue;
      pc_text_format(text, sizeof text, "saves.damaged.size", "size", std::to_string(size).c_str(), "claimed",
                     std::to_string(claimed).c_str(), (const char*)nullptr);
      *why = text;
      return folder + name;
    }
    // Too short for an entry: only the game's own name says whose it is.
    if (size >= 0 && size < 64 && doredo::text::lower(name).rfind("01-rq4", 0) == 0) {
      pc_text_format(text, sizeof text, "saves.damaged.short", "size", std::to_string(size).c_str(),
                     (const char*)nullptr);
      *why = text;
      return folder + name;
    }
  }
  return {};
}

// True means the bytes are a save of this game, not that it verifies; callers must look at sound
// for that.
bool bytes_facts(const std::vector<uint8_t>& gci, FileFacts* out) {
  *out = FileFacts{};
  if (!gci_entry(gci.data(), gci.size(), &out->entry) || !is_game_save(out->entry)) return false;
  const PcSaveFactsReader reader = facts_reader();
  if (reader == nullptr) {
    out->facts.has_save = 1;
    return true;
  }
  // The reader gets the body without its entry. gci_entry has proved the size to be at least 64,
  // so the subtraction cannot wrap.
  out->sound = reader(gci.data() + 64, gci.size() - 64, &out->facts) != 0 ? 1 : 0;
  return true;
}

bool file_facts(const std::string& path, FileFacts* out) {
  // A save is read and verified once per version of its file: the listings ask again
  // and again while nothing changes. The file's size and times tell a new version.
  SDL_PathInfo info;
  if (!SDL_GetPathInfo(path.c_str(), &info) || info.type != SDL_PATHTYPE_FILE) {
    *out = FileFacts{};
    return false;
  }
  const FactsKey key{info.size, info.modify_time, info.create_time, facts_reader()};
  std::map<std::string, CachedFacts>& cache = facts_cache();
  const auto it = cache.find(path);
  if (it != cache.end() && it->second.key == key) {
    *out = it->second.facts;
    // Failures are cached too, so a foreign or unreadable file is not read again until its key
    // changes.
    return it->second.ok;
  }
  std::vector<uint8_t> bytes;
  const bool ok = read_file(path, kGciMaxBytes, &bytes) && bytes_facts(bytes, out);
  if (!ok) *out = FileFacts{};
  // Entries of deleted files are not dropped one by one, so the whole cache is emptied at 4096;
  // the cost is one fresh read per file.
  if (cache.size() >= 4096) cache.clear();
  // The key was taken before the read. If the file changes in between, its new size or times miss
  // this entry and the next call reads it again.
  cache[path] = CachedFacts{key, ok, *out};
  return ok;
}

void forget_facts() { facts_cache().clear(); }

void trainer_utf8(const uint16_t* codes, char* out, size_t size) {
  size_t used = 0;
  if (size == 0) return;
  out[0] = '\0';
  for (int i = 0; i < PC_SAVE_TRAINER_LETTERS && codes[i] != 0; ++i) {
    char utf8[8];
    const char* end = SDL_UCS4ToUTF8(pc_text_real(codes[i]), utf8);
    const size_t n = size_t(end - utf8);
    // Only whole characters are written, with room kept for the terminator: a size of 4 holds one
    // three-byte letter, and a second would need 7.
    if (used + n + 1 > size) break;
    memcpy(out + used, utf8, n);
    used += n;
    out[used] = '\0';
  }
}

bool read_slot_ini(const std::string& folder, SlotIni* out) {
  *out = SlotIni{};
  const std::string path = folder + "slot.ini";
  if (!is_file(path)) {
    SDL_PathInfo info;
    // Missing is an empty setup; anything else by that name is not one.
    return !SDL_GetPathInfo(path.c_str(), &info);
  }
  std::vector<uint8_t> bytes;
  if (!read_file(path, kSlotIniMaxBytes, &bytes)) return false;
  return parse_slot_ini(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out);
}

bool write_slot_ini(const std::string& folder, const SlotIni& ini) {
  fs::path p;
  if (!doredo::io::fs_path_of(folder + "slot.ini", &p)) return false;
  const std::string text = slot_ini_text(ini);
  return doredo::io::write_file_atomic(
      p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

SlotIni new_slot_ini(const std::string& name, int accurate) {
  SlotIni ini;
  slot_ini_set(ini, "name", name);
  slot_ini_set(ini, "tessaron_accurate", accurate ? "1" : "0");
  return ini;
}

// Makes an empty folder inside the root, beside the slots, so that placing it is only a rename.
// The path ends in a separator; an empty string means failure.
std::string staging_folder() {
  static std::atomic<unsigned> counter{0};
  if (root().empty()) return {};
  for (int tries = 0; tries < 100; ++tries) {
    const std::string path =
        root() + kStagingPrefix + std::to_string(pc_host_process_id()) + "-" + std::to_string(counter++) + "/";
    fs::path p;
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a leftover of the same
    // name is skipped and the next counter value tried.
    if (doredo::io::fs_path_of(path, &p) && fs::create_directory(p, ec)) return path;
  }
  return {};
}

bool is_staging_name(const std::string& name) { return name.compare(0, strlen(kStagingPrefix), kStagingPrefix) == 0; }

// Takes exactly the given number or fails. Unlike place_slot it leaves the staging folder on
// failure, so the caller still owns it.
bool place_slot_at(const std::string& staging, int slot) {
  std::string from = staging;
  if (!from.empty() && from.back() == '/') from.pop_back();
  std::string to = slot_folder(slot);
  to.pop_back();
  fs::path src;
  fs::path dst;
  return doredo::io::fs_path_of(from, &src) && doredo::io::fs_path_of(to, &dst) &&
         doredo::io::rename_noreplace(src, dst) == doredo::io::RenameOutcome::Renamed;
}

// Uses up the staging folder either way: it becomes the slot or is removed, so callers have
// nothing to clean up after a 0.
int place_slot(const std::string& staging) {
  std::string from = staging;
  if (!from.empty() && from.back() == '/') from.pop_back();
  fs::path src;
  if (!doredo::io::fs_path_of(from, &src)) {
    remove_tree(staging);
    return 0;
  }
  for (int tries = 0; tries < 64; ++tries) {
    const int slot = next_free_slot();
    if (slot == 0) break;
    std::string to = slot_folder(slot);
    to.pop_back();
    fs::path dst;
    if (!doredo::io::fs_path_of(to, &dst)) break;
    const doredo::io::RenameOutcome r = doredo::io::rename_noreplace(src, dst);
    if (r == doredo::io::RenameOutcome::Renamed) return slot;
    // Any other outcome goes round again with a freshly computed number, since the one chosen may
    // have been taken before the rename.
    if (r == doredo::io::RenameOutcome::Failed) break;
  }
  remove_tree(staging);
  return 0;
}

}  // namespace pc_saves
