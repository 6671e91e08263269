// The one-file save ".vasksave": a zip of stored entries holding our manifest.ini, the
// slot's GCI save file, its slot.ini and, for a save with long names, extras.ini. A file
// from elsewhere is outside input: only those member names are taken (anything else, a
// path, a second save or a member larger than a card refuses the whole file), and no
// member's name is ever used as a path.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace pc_saves {

// Unpacks a one-file save's bytes into `folder` (an empty folder, ending with a slash):
// the save file under the name the card gives it, slot.ini (made from `fallback_name`
// when the file has none; with extras.ini never in the Tessaron-accurate mode) and
// extras.ini. False with *why set when the file is refused; the folder may then hold
// part of it and is the caller's to remove.
bool vasksave_unpack(const uint8_t* zip, size_t size, const std::string& folder, const std::string& fallback_name,
                     std::string* why);

// Writes the slot folder's save as a one-file save at `path` (replacing what the zip
// writer replaces: the caller gives a ".part" path). False with *why set.
bool vasksave_pack(const std::string& slot_folder, int slot, const std::string& path, std::string* why);

}  // namespace pc_saves
