// A synthetic main executable for the game-data generator's tests: a code section with two
// functions and a data section holding objects of every kind at chosen addresses, one
// object that overlaps another and one in the zero-initialised area. Invented bytes only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace gamedatafixture {

constexpr uint32_t kCode = 0x80003100;
constexpr uint32_t kData = 0x80600000;
constexpr uint32_t kDataSize = 0x400;
constexpr uint32_t kBss = 0x80700000;
constexpr uint32_t kBssSize = 0x1000;
constexpr uint32_t kText = 0x80600380;  // a text copied into console memory
constexpr uint32_t kTextSize = 32;
// The console addresses of the named handlers, which the function map does not name.
constexpr uint32_t kNativeOne = kCode + 0x80;
constexpr uint32_t kNativeTwo = kCode + 0xC0;
constexpr uint32_t kHandler = kCode + 0xE0;

std::vector<uint8_t> main_executable();
// A room module whose data imports kImported of the main program (the second record of
// the records object).
constexpr uint32_t kImported = kData + 0x100 + 12;
std::vector<uint8_t> room_module();
// A room archive as the disc holds it: a text entry, the room module packed, and a plain
// copy of the module's first bytes too short to be one.
constexpr const char* kRoomArchive = "rooms/room_test.fsys";
std::vector<uint8_t> room_archive();

}  // namespace gamedatafixture
