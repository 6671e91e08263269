// An autosave of a save slot as the port's autosave leaves it, for tests that need one
// without a game to make it: the slot's card save file with one more save (made by the
// game's own card save writer) in the slot's "Autosave/" folder, and autosave.ini beside
// it written by the autosave's own writer. For the tests that link the game and the port.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc_autosave_file.h"
#include "pc_saves.h"
#include "records/card_save.h"
#include "support/card_save_writer.h"

namespace autosavew {

// Writes the autosave of the slot folder (ending in a slash) whose save file is the
// game's: `later` is the game it holds, made `newer` seconds after the save file's time,
// at `place`. The autosave's file, or empty when the slot's file is no card save file.
inline std::vector<uint8_t> write(const std::string& slot_folder, const cardsavew::Save& later, int64_t newer,
                                  const char* place) {
  const std::string file = slot_folder + cardsavew::gci_name();
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> gci((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct stat st {};
  if (gci.size() <= 64 || stat(file.c_str(), &st) != 0) return {};
  std::vector<uint8_t> body(PC_SAVE_BODY_SIZE, 0), made(gci.size());
  cardsavew::fill_body(body.data(), later);
  memcpy(made.data(), gci.data(), 64);
  if (cardSaveMakeFile(gci.data() + 64, gci.size() - 64, body.data(), made.data() + 64) != 1) return {};
  std::filesystem::create_directories(slot_folder + "Autosave");
  std::ofstream(slot_folder + "Autosave/" + cardsavew::gci_name(), std::ios::binary)
      .write(reinterpret_cast<const char*>(made.data()), std::streamsize(made.size()));
  pc_saves::AutosaveFacts a;
  snprintf(a.place, sizeof a.place, "%s", place);
  a.play_seconds = uint32_t(later.play_seconds);
  a.unix_time = int64_t(st.st_mtime) + newer;
  snprintf(a.file, sizeof a.file, "%s", cardsavew::gci_name().c_str());
  pc_saves_sha1_hex(made.data(), made.size(), a.digest);
  a.spot = VaskFieldSpot{later.floor_id, 0x106, 3, 0, 0, 0, 0};
  std::ofstream(slot_folder + "Autosave/autosave.ini") << pc_saves::autosave_ini_text(a);
  return made;
}

}  // namespace autosavew
