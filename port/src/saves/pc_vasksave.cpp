/*
 * Turns a slot folder into a single zip and a zip back into a slot folder's files. On the way in,
 * the archive's directory is walked first: visit judges each entry's name, method and size and
 * notes in a Walk what it accepted, or why it refused. Only then are the members fetched by name
 * and their contents checked, and the first file is written after the last check has passed. On
 * the way out, the slot's files are read into memory, a manifest is made from the save's entry,
 * and all go to the zip writer in one call.
 */
#include "pc_vasksave.h"

#include <string.h>

#include <vector>

#include "doredo/text.hpp"
#include "pc_file_place.h"
#include "pc_saves_internal.h"
#include "pc_zip.h"

namespace pc_saves {

namespace {

constexpr const char kManifest[] = "manifest.ini";
constexpr const char kSlotIni[] = "slot.ini";
constexpr const char kExtras[] = "extras.ini";
constexpr size_t kGciNameMax = 96;

// The first three values index Walk::seen, so gci must stay last: it has no flag there and is
// tracked by its name.
enum class Member { manifest, slot_ini, extras, gci };

struct Walk {
  bool seen[3] = {false, false, false};
  std::string gci;  // the GCI member's name
  std::string why;
};

// Five bytes is the shortest name with a letter before ".gci". Bytes from 0x80 up pass, so names
// in UTF-8 are taken.
bool plain_gci_name(const char* name, size_t len) {
  if (len < 5 || len > kGciNameMax || name[0] == '.') return false;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return doredo::text::ends_with_nocase(std::string_view(name, len), ".gci");
}

// The three ini names must match exactly, while the GCI ending ignores case: "SAVE.GCI" is a
// member, "Slot.ini" refuses the archive.
bool kind_of(const char* name, size_t len, Member* out) {
  const std::string n(name, len);
  if (n == kManifest) *out = Member::manifest;
  else if (n == kSlotIni) *out = Member::slot_ini;
  else if (n == kExtras) *out = Member::extras;
  else if (plain_gci_name(name, len)) *out = Member::gci;
  else return false;
  return true;
}

std::string printable(const char* name, size_t len) {
  std::string out;
  for (size_t i = 0; i < len && i < 80; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    out += c >= 0x20 && c < 0x7F ? char(c) : '?';
  }
  return out;
}

// Returns 1 to accept an entry, or 0 with w.why set, which vasksave_unpack takes as a refusal.
int visit(const char* name, size_t len, uint32_t method, uint64_t size, void* context) {
  Walk& w = *static_cast<Walk*>(context);
  Member kind;
  if (!kind_of(name, len, &kind)) {
    w.why = "it holds \"" + printable(name, len) + "\", which is no member of a one-file save";
    return 0;
  }
  // Method 0 is zip's stored form.
  if (method != 0) {
    w.why = "its member \"" + printable(name, len) + "\" is compressed";
    return 0;
  }
  // The bound is 16,777,280 bytes for every kind of member; slot.ini meets its tighter one in
  // parse_slot_ini.
  if (size > kGciMaxBytes) {
    w.why = "its member \"" + printable(name, len) + "\" is larger than a memory card";
    return 0;
  }
  // An accepted name is never empty, so an empty w.gci means no save yet. A second one is refused
  // even under another name.
  if (kind == Member::gci) {
    if (!w.gci.empty()) {
      w.why = "it holds two save files";
      return 0;
    }
    w.gci.assign(name, len);
    return 1;
  }
  bool& seen = w.seen[int(kind)];
  if (seen) {
    w.why = "it holds \"" + printable(name, len) + "\" twice";
    return 0;
  }
  seen = true;
  return 1;
}

const uint8_t* member(const uint8_t* zip, size_t size, const char* name, size_t* length) {
  return static_cast<const uint8_t*>(pc_zip_find(zip, size, name, length));
}

bool put(const std::string& path, const uint8_t* data, size_t size, std::string* why) {
  std::string reason;
  if (pc_files::place_bytes(path, data, size, &reason) == 1) return true;
  *why = "the slot's file " + path + " could not be written" + (reason.empty() ? "" : " (" + reason + ")");
  return false;
}

}  // namespace

bool vasksave_unpack(const uint8_t* zip, size_t size, const std::string& folder, const std::string& fallback_name,
                     std::string* why) {
  if (pc_zip_is_zip(zip, size) == 0) {
    *why = "it is no zip archive";
    return false;
  }
  Walk walk;
  const int records = pc_zip_each(zip, size, visit, &walk);
  // Looked at before the count, so that visit's exact reason wins over the general one.
  if (!walk.why.empty()) {
    *why = walk.why;
    return false;
  }
  if (records < 0) {
    *why = "it is no zip archive, or a damaged one";
    return false;
  }
  if (walk.gci.empty()) {
    *why = "it holds no save file";
    return false;
  }
  size_t gci_size = 0;
  // plain_gci_name refuses control bytes, NUL among them, so c_str() gives the whole name.
  const uint8_t* gci = member(zip, size, walk.gci.c_str(), &gci_size);
  GciEntry entry;
  if (gci == nullptr || !gci_entry(gci, gci_size, &entry)) {
    *why = "its save file is damaged or no memory-card save file";
    return false;
  }
  if (!is_game_save(entry)) {
    *why = "its save file belongs to another game";
    return false;
  }
  const std::string gci_name = gci_file_name(entry);
  if (gci_name.empty()) {
    *why = "its save file's entry names no file";
    return false;
  }

  SlotIni ini;
  if (walk.seen[int(Member::slot_ini)]) {
    size_t n = 0;
    const uint8_t* text = member(zip, size, kSlotIni, &n);
    if (text == nullptr || !parse_slot_ini(reinterpret_cast<const char*>(text), n, &ini)) {
      *why = "its slot.ini is damaged or too large";
      return false;
    }
  }
  // Covers a missing slot.ini as well as one whose name is absent or empty after cleaning.
  if (ini.name.empty()) slot_ini_set(ini, "name", fallback_name);
  size_t extras_size = 0;
  const uint8_t* extras = nullptr;
  if (walk.seen[int(Member::extras)]) {
    extras = member(zip, size, kExtras, &extras_size);
    if (extras == nullptr) {
      *why = "its extras.ini is damaged";
      return false;
    }
    // A save with long names never plays in the console-accurate mode.
    slot_ini_set(ini, "tessaron_accurate", "0");
  }
  // The manifest may be absent, but one that was listed must be retrievable. Its contents are not
  // looked at.
  if (walk.seen[int(Member::manifest)] && member(zip, size, kManifest, nullptr) == nullptr) {
    *why = "its manifest.ini is damaged";
    return false;
  }

  if (!put(folder + gci_name, gci, gci_size, why)) return false;
  // Written even when the archive had no slot.ini, since ini then holds at least the name line.
  const std::string text = slot_ini_text(ini);
  if (!put(folder + kSlotIni, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why)) return false;
  if (extras != nullptr && !put(folder + kExtras, extras, extras_size, why)) return false;
  return true;
}

bool vasksave_pack(const std::string& slot_folder, int slot, const std::string& path, std::string* why) {
  const std::string file = save_file_of(slot_folder);
  std::vector<uint8_t> gci;
  GciEntry entry;
  // The order matters: gci_entry needs the bytes read_file fetched, and the entry it fills gives
  // the member name and manifest below.
  if (file.empty() || !read_file(file, kGciMaxBytes, &gci) || !gci_entry(gci.data(), gci.size(), &entry)) {
    *why = "the slot holds no readable save file";
    return false;
  }
  std::vector<uint8_t> ini;
  // Asking for existence first tells a missing file, which is simply left out, from an unreadable
  // one, which fails the pack instead of losing the setup silently.
  const bool has_ini = is_file(slot_folder + kSlotIni);
  if (has_ini && !read_file(slot_folder + kSlotIni, kSlotIniMaxBytes, &ini)) {
    *why = "the slot's slot.ini cannot be read";
    return false;
  }
  std::vector<uint8_t> extras;
  const bool has_extras = is_file(slot_folder + kExtras);
  if (has_extras && !read_file(slot_folder + kExtras, kGciMaxBytes, &extras)) {
    *why = "the slot's extras.ini cannot be read";
    return false;
  }
  const std::string gci_name = gci_file_name(entry);
  // For slot 3 with game "RQ4E" and maker "01" this gives "slot = 3" and "game = RQ4E01".
  const std::string manifest = std::string("# A save of Vexlorn Brekkaton, written by Velmaris\nformat = 1\n") +
                               "slot = " + std::to_string(slot) + "\ngame = " + entry.game + entry.maker +
                               "\nsave = " + gci_name + "\n";
  // The entries are built from pointers into the strings and buffers above, which must stay
  // unchanged until pc_zip_write returns.
  std::vector<PcZipFile> files;
  files.push_back({kManifest, manifest.data(), manifest.size()});
  files.push_back({gci_name.c_str(), gci.data(), gci.size()});
  if (has_ini) files.push_back({kSlotIni, ini.data(), ini.size()});
  if (has_extras) files.push_back({kExtras, extras.data(), extras.size()});
  if (pc_zip_write(path.c_str(), files.data(), int(files.size())) == 0) {
    *why = "the file could not be written";
    return false;
  }
  return true;
}

}  // namespace pc_saves
