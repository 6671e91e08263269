// autosave.ini, written whole by the autosave and read back through the screens' one
// walk of small ini files.
#include "pc_autosave_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>
#include <vector>

#include "doredo/text.hpp"
#include "pc_field_spot.h"
#include "pc_ini_lines.h"
#include "pc_saves_internal.h"

namespace pc_saves {

namespace {

// Takes decimal digits alone, so a sign, a space or an empty value fails, and `out` is set only on
// success.
bool number(std::string_view v, uint64_t max, uint64_t* out) {
  if (v.empty() || v.size() > 20) return false;
  uint64_t n = 0;
  for (char c : v) {
    // The limit is tested before multiplying, so `n` can't wrap: with max 4294967295 and n at
    // 429496729, a next digit 5 passes, while 6 lowers the quotient to 429496728 and is refused.
    if (c < '0' || c > '9' || n > (max - uint64_t(c - '0')) / 10) return false;
    n = n * 10 + uint64_t(c - '0');
  }
  *out = n;
  return true;
}

// At least one character must stand before ".gci", and the length stays below the `file` field's
// size to leave room for its terminator. Refusing both slashes keeps the name inside the folder it
// is joined to.
bool plain_gci_name(std::string_view v) {
  if (v.size() < 5 || v.size() >= sizeof(AutosaveFacts::file) || !doredo::text::ends_with_nocase(v, ".gci"))
    return false;
  for (char c : v) {
    if (c == '/' || c == '\\' || uint8_t(c) < 0x20) return false;
  }
  return v != "." && v != "..";
}

}  // namespace

// The digest has no key of its own: it travels inside the spot line, and the parser takes it back
// from there.
std::string autosave_ini_text(const AutosaveFacts& a) {
  char text[kAutosaveIniMax];
  snprintf(text, sizeof text,
           "# Velmaris's autosave of this slot: the game as it stood, made while playing.\n"
           "place = %s\nplay_seconds = %u\nunix_time = %lld\nfile = %s\nspot = %s\n",
           clean_text(a.place, sizeof a.place - 1, sizeof a.place - 1).c_str(), unsigned(a.play_seconds),
           static_cast<long long>(a.unix_time), a.file, pc_field_menu::spot_line(a.digest, a.spot).c_str());
  return text;
}

bool autosave_ini_parse(const char* text, size_t size, AutosaveFacts* out) {
  if (text == nullptr || out == nullptr || size > kAutosaveIniMax || memchr(text, 0, size) != nullptr) return false;
  AutosaveFacts a;
  // One bit per field: place 1, play_seconds 2, unix_time 4, file 8, spot 16. A refused value
  // leaves its bit unset, and a repeated key overwrites the earlier value.
  int have = 0;
  pc_ini::walk(std::string_view(text, size), pc_ini::Form::LineComments, "[autosave] autosave.ini",
               [&](const pc_ini::Line& l) {
                 uint64_t n = 0;
                 if (l.section) return;
                 if (l.key == "place") {
                   // Cleaned, cut, then trimmed again: what is written reads back the same.
                   const std::string cut = clean_text(std::string(l.value), sizeof a.place - 1, sizeof a.place - 1);
                   const std::string place(pc_ini::trim(cut));
                   snprintf(a.place, sizeof a.place, "%s", place.c_str());
                   have |= 1;
                 } else if (l.key == "play_seconds" && number(l.value, UINT32_MAX, &n)) {
                   a.play_seconds = uint32_t(n), have |= 2;
                 } else if (l.key == "unix_time" && number(l.value, uint64_t(INT64_MAX), &n)) {
                   a.unix_time = int64_t(n), have |= 4;
                 } else if (l.key == "file" && plain_gci_name(l.value)) {
                   memcpy(a.file, l.value.data(), l.value.size());
                   a.file[l.value.size()] = 0, have |= 8;
                 } else if (l.key == "spot" && l.value.size() <= pc_field_menu::kSpotLineMax) {
                   // The value is a view into the text with no terminator, so it is copied before
                   // `c_str()` is passed on.
                   const std::string line(l.value);
                   if (pc_field_menu::spot_parse(line.c_str(), a.digest, &a.spot) == 1) have |= 16;
                 }
               });
  // 31 is all five bits together; until then `*out` is left untouched.
  if (have != 31) return false;
  *out = a;
  return true;
}

bool autosave_read(int slot, AutosaveFacts* out) {
  if (root().empty() || slot < 1 || slot > PC_SAVES_SLOT_MAX) return false;
  const std::string folder = slot_folder(slot) + "Autosave/";
  std::vector<uint8_t> ini, gci;
  AutosaveFacts a;
  if (!read_file(folder + kAutosaveIni, kAutosaveIniMax, &ini) ||
      !autosave_ini_parse(reinterpret_cast<const char*>(ini.data()), ini.size(), &a) ||
      !read_file(folder + a.file, kGciMaxBytes, &gci)) {
    return false;
  }
  char digest[41];
  pc_saves_sha1_hex(gci.data(), gci.size(), digest);
  // The writer replaces the save before the ini, so between the two writes an old ini meets a new
  // save, the digests differ and the slot reads as having no autosave.
  if (strcmp(digest, a.digest) != 0) return false;
  if (out != nullptr) *out = a;
  return true;
}

}  // namespace pc_saves
