// Each gamepad's mapping from SDL's buttons and axes to the console controller's twelve
// buttons and ten axis directions: the built-in default tables by kind of gamepad (which
// the console SDK's PADSetDefaultMapping may replace before PADInit), and the mapping file
// of each kind of gamepad in the user folder, named after the gamepad, read when its
// mapping is first needed and written for every gamepad at once when the player commits.
// The console's controllers on one USB adapter share one file, a block per port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_records.h"

namespace doredo::pad::detail {

// The default button table for the gamepad's kind (12 entries).
const PADButtonMapping* default_buttons(const gamepad::GameController& controller);
// The one default axis table (10 entries).
const PADAxisMapping* default_axes();
// Replaces the button table of a kind (1 to 9, 11, 12; false for any other kind).
bool set_default_buttons(int32_t type, const PADButtonMapping (&buttons)[12]);
void set_default_axes(const PADAxisMapping (&axes)[10]);
// The gamepad's buttons from its kind's table; axes untouched.
void apply_default_buttons(gamepad::GameController& controller);

// The mapping file's name for a gamepad name and its USB ids. One name serves reading and
// writing, and it never leaves the user folder: separators, control characters and
// :*?"<>| become "_", an empty, "." or ".." name becomes "controller", and names are cut
// to 200 bytes at a UTF-8 boundary.
std::string mapping_file_name(std::string_view name, uint16_t vid, uint16_t pid);
// Reads the gamepad's mapping file when it has a port and there is a user folder.
void load_mapping(gamepad::GameController* controller);
void ensure_mapping_loaded(gamepad::GameController* controller);
// Reads one mapping file into the gamepad as the block of `port`: magic, version, header,
// data and the checks of the identifiers, with one warning for anything wrong.
void read_mapping_file(const std::filesystem::path& path, uint32_t port, gamepad::GameController& controller);
// Writes the mapping file of every registered gamepad, then the keyboard bindings file.
void serialize_mappings();

}  // namespace doredo::pad::detail
