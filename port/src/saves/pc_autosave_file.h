// A slot's autosave as it lies in the slot's "Autosave/" folder: the card save file (named
// as the slot's own) and autosave.ini, which says where and when it was made, the play
// time it holds, the spot to continue from and the file's digest. The folder is the
// player's: autosave.ini is read within fixed bounds, and an autosave counts only while
// its file has the digest the file names.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "vask/bridge/hooks.h"

namespace pc_saves {

constexpr const char kAutosaveIni[] = "autosave.ini";
constexpr size_t kAutosaveIniMax = 4096;

struct AutosaveFacts {
  char place[128] = {};  // may be empty
  uint32_t play_seconds = 0;
  int64_t unix_time = 0;  // when it was made, seconds since 1970
  char file[64] = {};  // the save file's name in the folder: a plain ".gci" name
  char digest[41] = {};  // its SHA-1, 40 lower-case hexadecimal digits
  VaskFieldSpot spot{};  // where the game continues from
};

// The text of autosave.ini for these facts.
std::string autosave_ini_text(const AutosaveFacts& a);
// Reads that text back: true with *out filled when every field is there and sound (a plain
// file name, a digest of 40 digits, the spot whole); the place loses its control letters
// and is cut between letters.
bool autosave_ini_parse(const char* text, size_t size, AutosaveFacts* out);
// The slot's autosave: true when its autosave.ini reads and its file has the digest it
// names.
bool autosave_read(int slot, AutosaveFacts* out);

}  // namespace pc_saves
