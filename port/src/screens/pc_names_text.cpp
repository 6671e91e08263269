// The long names' text helpers and extras.ini itself: game text, UTF-8 and units, creature
// keys, the file's fixed text and its lines. The file is the player's: a bad line is
// skipped, UTF-8 is never read past its string, and listed values are cut to their arrays.
#include <stdio.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_saves.h"
#include "pc_text_standin.h"

namespace pc_names {

namespace {

// Converts names between big-endian game text, 16-bit units and UTF-8, and reads and writes the
// extras.ini lines that carry them. Loading runs from parse_extras, which yields a plain key and
// value map, to read_extras_map, which decodes it into the kept set and prunes it. The slot
// listing takes the same map through long_names instead and leaves the kept set alone. Saving goes
// through extras_text, whose prefixes and suffixes must stay the same as those the readers look
// for.
constexpr char kHeader[] =
    "# Velmaris's extras for this save: what a Tessaron save can't hold (docs/port/vasksave.md).\n"
    "# gci = the SHA-1 of the .gci these belong to; each name: as typed (full) and as the save holds it (ts).\n"
    "# nick.<PID><OT ID> (16 hex digits, the Vexlorn's personality value then its trainer's ID).\n"
    "version=3\n";

// A file bigger than this is no extras.ini of ours: 5 names and 128 nicknames of at most
// ~1 KB of lines each fit many times over.
constexpr uint64_t kFileMax = 4u << 20;

// A value as one line of the file: a line break read from a damaged file (an overlong
// UTF-8 form decodes to one) would otherwise start a line of its own and be read back as
// another key.
std::string line_value(const Units& units) {
  Units safe = units;
  for (uint16_t& u : safe) {
    if (u == '\n' || u == '\r') u = 0xFFFD;
  }
  return to_utf8(safe);
}

// Writes nothing for an absent name. The ".ts" line is written even when empty, because the
// readers of hero, partner and boxes refuse a name without it; ".species" is optional.
void put_name(std::string& out, const char* prefix, const Name& n) {
  if (!n.present()) return;
  out += prefix;
  out += ".full=" + line_value(n.full) + "\n";
  out += prefix;
  out += ".ts=" + line_value(n.ts) + "\n";
  if (!n.species.empty()) {
    out += prefix;
    out += ".species=" + line_value(n.species) + "\n";
  }
}

// The pointer leads into the map and is good only while the map lives unchanged.
const std::string* value(const Extras& map, const std::string& key) {
  const auto it = map.find(key);
  return it != map.end() ? &it->second : nullptr;
}

// A name is taken only with both its ".full" and ".ts" lines.
bool read_name(const Extras& map, const std::string& prefix, Name& out, bool need_ts) {
  const std::string* full = value(map, prefix + ".full");
  const std::string* ts = value(map, prefix + ".ts");
  // Nicknames are read with need_ts false. One without a ".ts" line gets an empty stored form,
  // which same never accepts, so prune drops it.
  if (full == nullptr || (need_ts && ts == nullptr)) return false;
  const std::string* species = value(map, prefix + ".species");
  out.full = from_utf8(*full);
  out.ts = ts != nullptr ? from_utf8(*ts) : Units{};
  out.species = species != nullptr ? from_utf8(*species) : Units{};
  return true;
}

// Reads up to 16 hex digits in either case and stops at the first other character: "12xz" gives
// 0x12, and no digit at all gives 0.
uint64_t hex_prefix(std::string_view s) {
  uint64_t v = 0;
  for (size_t i = 0; i < s.size() && i < 16; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = v << 4 | uint64_t(d);
  }
  return v;
}

}  // namespace

// Cuts a value to cap - 1 bytes without leaving half a letter at the end.
void copy_cut(char* out, size_t cap, const std::string& v) {
  // cap must be at least 1. With cap 4 and "ab" followed by a three-byte letter, n starts at 3, in
  // the middle of the letter; the loop steps back over continuation bytes to the lead byte at 2,
  // and only "ab" is copied.
  size_t n = v.size() < cap - 1 ? v.size() : cap - 1;
  if (n < v.size()) {
    while (n > 0 && (uint8_t(v[n]) & 0xC0) == 0x80) --n;
  }
  memcpy(out, v.data(), n);
  out[n] = 0;
}

Units take(const uint16_t* text) {
  Units out;
  for (size_t i = 0; text != nullptr && i < kFullMax; ++i) {
    const uint16_t u = doredo::load_be16(text + i);
    if (u == 0) break;
    out.push_back(u);
  }
  return out;
}

// Units hold no 0, since take stops at it and from_utf8 replaces it, so a shorter game text
// differs at its terminator and is not read beyond it. The last check refuses a longer text that
// merely starts with the units.
bool same(const uint16_t* text, const Units& units) {
  if (text == nullptr || units.empty()) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    if (doredo::load_be16(text + i) != units[i]) return false;
  }
  return doredo::load_be16(text + units.size()) == 0;
}

// Private-use codes are turned back into their real code points first, so the file holds ordinary
// UTF-8.
std::string to_utf8(const Units& units) {
  std::string out;
  for (uint16_t u : units) doredo::text::append_utf8(out, pc_text_real(u));
  return out;
}

// Each round consumes one sequence and adds at most one unit. The bytes E2 82 AC start as 2,
// become 0x82 and then 0x20AC. A sequence that the end of the string cuts short keeps the bits
// read so far.
Units from_utf8(std::string_view text, size_t max, bool skip_zero) {
  Units out;
  size_t i = 0;
  while (i < text.size() && out.size() < max) {
    const uint8_t b = uint8_t(text[i++]);
    uint32_t cp;
    int more;
    if (b < 0x80) {
      cp = b;
      more = 0;
    } else if (b >= 0xF8) {
      cp = 0xFFFD;  // no lead byte of UTF-8: a letter of its own
      more = 0;
    } else if (b >= 0xF0) {
      cp = b & 0x07;
      more = 3;
    } else if (b >= 0xE0) {
      cp = b & 0x0F;
      more = 2;
    } else {
      cp = b & 0x1F;
      more = 1;
    }
    for (; more > 0 && i < text.size(); --more) cp = cp << 6 | (uint8_t(text[i++]) & 0x3F);
    if (cp == 0 && skip_zero) continue;
    // Surrogate halves and values past U+10FFFF are no letters, and the replacement character
    // takes their place.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    // A file's letters never take the codes kept for what the player types.
    uint16_t u = cp > 0xFFFF ? pc_text_standin_stored(cp) : uint16_t(cp);
    // A 0 unit would end the name early in game text, so neither a decoded 0 nor a failed
    // private-use lookup may leave one.
    if (cp == 0 || u == 0) u = 0xFFFD;
    out.push_back(u);
  }
  return out;
}

// Bytes 4 to 7 make the high half, bytes 20 to 23 the low one. Stored bytes 12 34 56 78 read as
// 0x78563412, and the file's keys use this same order. A null record gives 0.
uint64_t key_of(const uint8_t* record) {
  if (record == nullptr) return 0;
  return uint64_t(doredo::load_le32(record + 4)) << 32 | doredo::load_le32(record + 20);
}

// 0x1234567890ABCDEF becomes 0x78563412EFCDAB90: the halves stay where they are and only their
// bytes turn round.
uint64_t key_from_v2(uint64_t key) {
  const uint32_t hi = __builtin_bswap32(uint32_t(key >> 32));
  const uint32_t lo = __builtin_bswap32(uint32_t(key));
  return uint64_t(hi) << 32 | lo;
}

Extras parse_extras_text(std::string_view text) {
  Extras map;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Files edited with CR LF line ends are read the same way; other blanks are kept as part of
    // the key or value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" divides the line, so a name may contain one: "hero.full=A=B" gives the
    // value "A=B".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    map[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  return map;
}

Extras parse_extras(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is checked before reading, so a huge file is never loaded. Missing, too big and
  // unreadable files all give an empty map, which callers take as no names.
  if (ec || size > kFileMax) return {};
  const auto bytes = doredo::io::read_file(path);
  if (!bytes) return {};
  return parse_extras_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string extras_text(const Kept& set, const std::string& digest) {
  std::string out = kHeader;
  out += "gci=" + digest + "\n";
  put_name(out, "hero", set.hero);
  put_name(out, "partner", set.partner);
  put_name(out, "box1", set.box[0]);
  put_name(out, "box2", set.box[1]);
  put_name(out, "box3", set.box[2]);
  for (const auto& [key, name] : set.nick) {
    char prefix[32];
    // Sixteen digits with leading zeros keep the key at a fixed width, so text order in the file's
    // map is the same as number order.
    snprintf(prefix, sizeof prefix, "nick.%016llx", static_cast<unsigned long long>(key));
    put_name(out, prefix, name);
  }
  return out;
}

size_t read_extras_map(const Extras& map, const std::string& digest, bool digest_known) {
  clear_all();
  if (map.empty()) return 0;
  const std::string* gci = value(map, "gci");
  // A different digest is only reported: the names are still loaded, and prune decides one by one
  // which of them fit the save. A file without a gci line counts as different.
  if (digest_known && (gci != nullptr ? *gci : std::string()) != digest) {
    fprintf(stderr, "[names] extras.ini belongs to another version of this save (changed outside Velmaris?)\n");
  }
  Kept& set = kept();
  read_name(map, "hero", set.hero, true);
  read_name(map, "partner", set.partner, true);
  read_name(map, "box1", set.box[0], true);
  read_name(map, "box2", set.box[1], true);
  read_name(map, "box3", set.box[2], true);
  const std::string* version = value(map, "version");
  // Only version 2 has its keys turned round; any other value, or no version line, is read in the
  // present order.
  const bool v2 = version != nullptr && *version == "2";
  for (const auto& [key, v] : map) {
    // A key as extras_text writes it has 26 characters: "nick.", 16 digits and ".full". The ".ts"
    // and ".species" lines are fetched by read_name through the shared prefix.
    if (key.rfind("nick.", 0) != 0 || key.size() <= 21 || !key.ends_with(".full")) continue;
    const std::string prefix = key.substr(0, key.size() - 5);
    uint64_t id = hex_prefix(std::string_view(prefix).substr(5));
    if (v2) id = key_from_v2(id);
    Name n;
    read_name(map, prefix, n, false);
    // Two spellings of one key, such as upper and lower case digits, meet here, and the later in
    // map order stays.
    set.nick[id] = n;
  }
  prune();
  const size_t left = set.nick.size();
  fprintf(stderr, "[names] extras.ini read (%zu nicknames)\n", left);
  return left;
}

// Takes the values as raw UTF-8 and checks nothing against the game, so it can list a slot that
// isn't loaded. Entries without a ".ts" line are skipped and don't count towards max.
std::vector<LongName> long_names(const Extras& map, size_t max) {
  std::vector<LongName> out;
  for (const auto& [key, v] : map) {
    if (out.size() >= max) break;
    if (key.size() <= 5 || !key.ends_with(".full")) continue;
    const std::string id = key.substr(0, key.size() - 5);
    const std::string* ts = value(map, id + ".ts");
    if (ts == nullptr) continue;
    const std::string* species = value(map, id + ".species");
    out.push_back(LongName{id, species != nullptr ? *species : std::string(), v, *ts});
  }
  return out;
}

}  // namespace pc_names

extern "C" int32_t pc_names_read_slot(int32_t slot, PcLongName* out, int32_t max) {
  // A negative max has to stop here, as the cast to size_t below would turn it into a huge limit.
  if (out == nullptr || max <= 0) return 0;
  char dir[1400];
  const std::string folder = pc_saves_slot_dir(slot, dir, sizeof dir);
  if (folder.empty()) return 0;
  const std::string path = folder + "extras.ini";
  // Ids come out as the file spells them; version 2 keys are not turned round in a listing.
  const auto names = pc_names::long_names(pc_names::parse_extras(path), size_t(max));
  for (size_t i = 0; i < names.size(); ++i) {
    pc_names::copy_cut(out[i].id, sizeof out[i].id, names[i].id);
    pc_names::copy_cut(out[i].species, sizeof out[i].species, names[i].species);
    pc_names::copy_cut(out[i].full, sizeof out[i].full, names[i].full);
    pc_names::copy_cut(out[i].ts, sizeof out[i].ts, names[i].ts);
  }
  return int32_t(names.size());
}
