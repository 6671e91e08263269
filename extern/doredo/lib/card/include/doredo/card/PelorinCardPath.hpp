// Where the outside console emulator keeps this user's memory cards, so that a host of the
// card layer can point its slots at them.
#pragma once

#include <string>

#include "doredo/card/File.hpp"

namespace doredo::card {

// The slot's card folder (`isGciFolder`) or card image in the emulator's user folder when
// something is there; an empty text otherwise. The user folder is the first of
// $XDG_DATA_HOME/pelorin-emu (~/.local/share/pelorin-emu when XDG_DATA_HOME is unset) and
// ~/.pelorin-emu that exists, else the first of them.
std::string ResolvePelorinCardPath(ECardSlot slot, const char* region, bool isGciFolder);

}  // namespace doredo::card
