// What the long-name modules share: the kept set, the text helpers between game text,
// UTF-8 and units, the creature keys, the extras.ini text and its parser, and the hooks
// the start call installs. Game thread only.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct MessageTask;

namespace pc_names {

// 16-bit units of the port's text encoding (code points up to U+FFFF as themselves, higher
// ones as their private-use codes), held as values, without a terminator.
using Units = std::vector<uint16_t>;

constexpr size_t kFullMax = 132;  // units of a typed name
constexpr size_t kNickOffset = 46;  // the nickname field of a creature record
constexpr size_t kNickBytes = 22;  // 10 letters and the 0 unit
constexpr size_t kRecordBytes = 312;

struct Name {
  Units full;  // as typed
  Units ts;  // as the game stores it
  Units species;  // for a nickname: the species name when kept or last checked
  bool present() const { return !full.empty(); }
};

struct Kept {
  Name hero, partner, box[3];
  std::map<uint64_t, Name> nick;  // by creature key, ascending
};

// The kept set of this run.
Kept& kept();
void clear_all();

// A game text (big-endian, 0-ended) as units, at most kFullMax; null or empty gives none.
Units take(const uint16_t* text);
// True when units are not empty and the game text holds exactly them, then its 0 unit.
bool same(const uint16_t* text, const Units& units);
std::string to_utf8(const Units& units);
// Never reads past the string; stops after max units. A sequence that decodes to 0 gives
// U+FFFD, or nothing with skip_zero.
Units from_utf8(std::string_view text, size_t max = kFullMax, bool skip_zero = false);

// The creature key of a record: personality value high, first trainer's id low, each read
// little-endian from its stored big-endian field.
uint64_t key_of(const uint8_t* record);
// A version 2 file's key: the bytes of each 32-bit half reversed.
uint64_t key_from_v2(uint64_t key);

using Extras = std::map<std::string, std::string>;
// extras.ini's lines: key=value, "#" comments and lines without "=" skipped, later keys win.
Extras parse_extras_text(std::string_view text);
Extras parse_extras(const std::string& path);
// The whole file for the kept set and the save's digest ("" when it cannot be read).
std::string extras_text(const Kept& set, const std::string& digest);
// Fills the kept set from a parsed file (clear_all first), then prunes; the nicknames left.
size_t read_extras_map(const Extras& map, const std::string& digest, bool digest_known);
// Copies what the file names into PcLongName-sized fields; shared by the slot listing.
struct LongName {
  std::string id, species, full, ts;
};
std::vector<LongName> long_names(const Extras& map, size_t max);
// Cuts a value to cap - 1 bytes (cap > 0) without leaving half a letter at its end.
void copy_cut(char* out, size_t cap, const std::string& value);

// Drops every kept name the game's data no longer holds in its short form.
void prune();
// The load and save handlers of the card task.
void read_extras();
bool write_extras();
void card_task_end(int32_t kind, int32_t result);

// The message hook's answer and the menu-copy hook (long names in messages).
const uint16_t* insert(uint32_t control, uint32_t text);
void menu_name_copy(void* copy, void* record);
// The message fitting hooks: a print's set-up and a measured size.
void message_fit(uint32_t key, struct ::MessageTask* task);
uint32_t message_fit_rect(uint32_t key, uint32_t rect);
// The units the game's letter drawing needs to show a typed name.
Units shown(const Units& units);
// The shown form's one copy below 4 GiB; null when none can be had.
const uint16_t* low_shown(const Units& units);

}  // namespace pc_names
