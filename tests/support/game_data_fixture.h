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
// The same data with code the locator reads: start code that sets r13 and r2 (kR13), a
// caller that hands kLocatedTable and a count of 2 to kCallee, the bound native
// kNativeOne loading kLocatedWord through r13, and kReader forming kLocatedWords.
constexpr uint32_t kR13 = kData + 0x8000;
constexpr uint32_t kCaller = kCode + 0x40;
constexpr uint32_t kCallee = kCode + 0x700;
constexpr uint32_t kReader = kCode + 0x800;
constexpr uint32_t kLocatedTable = kData + 0x228;
constexpr uint32_t kLocatedWords = kData + 0x240;
constexpr uint32_t kLocatedWord = kData + 0x250;
// learned_one: the target of the bound native's one call, which forms kLocatedCounted's
// address and loads its count word kLocatedCount through r13.
constexpr uint32_t kLearned = kCode + 0xA00;
constexpr uint32_t kLocatedCounted = kData + 0x260;
constexpr uint32_t kLocatedCount = kData + 0x270;
// former_one: the one caller of fn_80003E00 (kOnce), entered by the start code's call,
// which registers task_one (kTask) by forming its address; task_one forms kLocatedTask's.
constexpr uint32_t kFormer = kCode + 0xC00;
constexpr uint32_t kOnce = kCode + 0xD00;
constexpr uint32_t kTask = kCode + 0xE00;
constexpr uint32_t kLocatedTask = kData + 0x280;
// fn_80004000 (kPointerReader) loads, through r13, the word kLocatedPointer, which holds
// kLocatedPointed's address, then its count word kLocatedPointedCount.
constexpr uint32_t kPointerReader = kCode + 0xF00;
constexpr uint32_t kLocatedPointer = kData + 0x290;
constexpr uint32_t kLocatedPointedCount = kData + 0x294;
constexpr uint32_t kLocatedPointed = kData + 0x2A0;
std::vector<uint8_t> main_executable_with_code();
// Declarations of what that code places, of a zero-initialised global and of a word
// table naming it; with the functions they name (fn_80003800, fn_80003900, fn_80003E00,
// fn_80004000, named_one, learned_one, former_one, task_one),
// beside declarations of lbl_80600000 and of lbl_80600140 whose rows 1 and 2 bind named_one.
constexpr const char* kLocatedDeclarations =
    "VASK_DATA_PLAIN_COUNTED(located_table, 0, 8, 0, 4);\n"
    "VASK_DATA_SLOTS(located_table, 8, 8, \"0:data\");\n"
    "VASK_DATA_AT_CALL(located_table, fn_80003800, 3, 4);\n"
    "VASK_DATA_HOLDER(located_holder, located_table);\n"
    "VASK_DATA_SWAPPED(located_words, 0, 8, 4);\n"
    "VASK_DATA_AT_CODE(located_words, fn_80003900, \"address\", 0);\n"
    "VASK_DATA_SWAPPED(located_word, 0, 4, 4);\n"
    "VASK_DATA_AT_CODE(located_word, named_one, \"load\", 0);\n"
    "VASK_DATA_CALLED(learned_one, named_one, 1);\n"
    "VASK_DATA_PLAIN_COUNTED(located_counted, 0, 4, 0, 4);\n"
    "VASK_DATA_AT_CODE_COUNTED(located_counted, learned_one, \"address\", 0, 1);\n"
    "VASK_DATA_CALLER(former_one, fn_80003E00);\n"
    "VASK_DATA_FORMED(task_one, former_one, 1);\n"
    "VASK_DATA_SWAPPED(located_task_words, 0, 8, 4);\n"
    "VASK_DATA_AT_CODE(located_task_words, task_one, \"address\", 0);\n"
    "VASK_DATA_PLAIN_COUNTED(located_pointed, 0, 4, 0, 4);\n"
    "VASK_DATA_AT_CODE_COUNTED(located_pointed, fn_80004000, \"pointer\", 0, 2);\n"
    "VASK_DATA_ZERO(zero_one, 0x80700010);\n"
    "VASK_DATA_WORDS(slots);\n"
    "VASK_DATA_NAMES(slots, 1, zero_one);\n";
// A room module whose data imports kImported of the main program (the second record of
// the records object).
constexpr uint32_t kImported = kData + 0x100 + 12;
std::vector<uint8_t> room_module();
// A room archive as the disc holds it: a text entry, the room module packed, and a plain
// copy of the module's first bytes too short to be one.
constexpr const char* kRoomArchive = "rooms/room_test.fsys";
std::vector<uint8_t> room_archive();

}  // namespace gamedatafixture
