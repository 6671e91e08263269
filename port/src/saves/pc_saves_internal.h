// What the save store's files share among themselves: the store's folder and slot numbers,
// bounded reads of the player's files, the GCI entry check, a save file's facts, slot.ini
// and the making of a new slot. Files are put in place with pc_file_place.h.
// Paths are UTF-8 texts; folders end with a slash.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "pc_saves.h"
#include "pc_slot_ini.h"

namespace pc_saves {

// The largest card there is (2,043 blocks of data and the system blocks), the bound of a
// save file and of every member of a one-file save.
constexpr uint64_t kCardBytes = 2048ull * 8192;
constexpr uint64_t kGciMaxBytes = 64 + kCardBytes;
// The game's save file as the card names it.
constexpr const char kSaveName[] = "vexlorn_brekkaton";

int64_t now_ms();
// The registered reader of save facts, or null.
PcSaveFactsReader facts_reader();

// Forgets the store's folder, reader and clock (pc_saves_reset).
void reset_store();
// Forgets what the last loose import took in.
void forget_loose();

// "" until pc_saves_init.
const std::string& root();
std::string slot_folder(int slot);
// "Slot N" with N in 1 to 4095 written without leading zeros.
bool slot_of_name(const std::string& name, int* slot);
// The slots whose folders exist, ascending.
std::vector<int> slot_numbers();
// The number after the highest slot; the lowest free one once 4095 is taken; 0 when none.
int next_free_slot();

bool is_dir(const std::string& path);
bool is_file(const std::string& path);
// The file's size, or -1.
int64_t file_size(const std::string& path);
// The file's modification time in seconds since 1970, or 0.
int64_t file_time(const std::string& path);
// The names of a folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> folder_names(const std::string& folder);
bool make_dirs(const std::string& path);
// Removes a folder with everything in it; quiet.
void remove_tree(const std::string& path);

// The whole file when it holds at most `max` bytes.
bool read_file(const std::string& path, uint64_t max, std::vector<uint8_t>* out);

// A GCI file's 64-byte entry, checked against the file's size.
struct GciEntry {
  char game[5] = {};
  char maker[3] = {};
  char name[33] = {};
  uint32_t time = 0;
  uint16_t blocks = 0;
};
bool gci_entry(const uint8_t* data, size_t size, GciEntry* out);
// The entry alone, from a file's first 64 bytes (its size not checked).
bool gci_entry_head(const uint8_t* data, size_t size, GciEntry* out);
// The game's save ("RQ4?" by "01" named vexlorn_brekkaton) of any region.
bool is_game_save(const GciEntry& e);
// 1 Japan, 2 USA, 3 Europe, 0 other.
int region_of(const GciEntry& e);
// The name the card layer gives that save's file.
std::string gci_file_name(const GciEntry& e);

// The slot folder's save file of the game (the USA one first), or "".
std::string save_file_of(const std::string& folder);
// A file of the folder that is the game's save but no whole one (its entry claims another
// size, or it is too short to hold an entry under the game's own name), with what is wrong
// with it in the UI's words; "" when there is none.
std::string damaged_save_of(const std::string& folder, std::string* why);

struct FileFacts {
  GciEntry entry;
  PcSaveFacts facts = {};
  int sound = 0;  // has a save that verifies
};
// The facts of a GCI file of the game's save: false when it cannot be read or is no such
// file. Without a registered reader a save counts as unread (has_save, never sound).
bool file_facts(const std::string& path, FileFacts* out);
// Forgets the facts file_facts keeps of the files it read.
void forget_facts();
bool bytes_facts(const std::vector<uint8_t>& gci, FileFacts* out);

// The letters of a hero's name in UTF-8.
void trainer_utf8(const uint16_t* codes, char* out, size_t size);

// slot.ini of a slot folder: true with *out filled (empty when the file is missing),
// false when it cannot be read or is refused.
bool read_slot_ini(const std::string& folder, SlotIni* out);
bool write_slot_ini(const std::string& folder, const SlotIni& ini);
// "Slot N" in the UI's words: the name of a slot whose slot.ini names none.
std::string default_slot_name(int slot);
// A new slot's setup.
SlotIni new_slot_ini(const std::string& name, int accurate);

// Makes a staging folder inside the saves folder for a slot being made: "" on failure.
// Staging folders are never slots, and a run's start removes those a stopped run left.
std::string staging_folder();
bool is_staging_name(const std::string& name);
// Gives a finished staging folder the next free slot number: the number, or 0 (the
// staging folder is then removed).
int place_slot(const std::string& staging);
// The same for one number: false (the staging folder left) when that slot exists.
bool place_slot_at(const std::string& staging, int slot);

// Keeps a version of a slot's save (the file's bytes under its name, with the slot's
// extras.ini) as "Backups/<time> <kind>/": that folder, or "" after a log line.
std::string keep_version(const std::string& slot_folder, const std::vector<uint8_t>& gci, const std::string& gci_name,
                         const char* kind);
// Removes the slot's versions of that kind but the newest PC_SAVES_VERSIONS_KEPT.
void prune_versions(const std::string& slot_folder, const char* kind);
// Keeps the launch copy of the slot folder's save (pc_card_open); the folder kept or "".
std::string keep_launch_copy(const std::string& slot_folder, const std::vector<uint8_t>& gci,
                             const std::string& gci_name);

}  // namespace pc_saves
