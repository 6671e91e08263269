// What the PC screen's added rows are made of, kept apart from the hooks so that the fuzz
// target and the tests reach it without the game: game/pc_menu.ini (the layout, the rows
// and their order, as a player or a mod writes them), the built-in Main Menu row, and the
// check that keeps a row from taking over the game's or another addition's ids.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace pc_pc_screen {

struct Layout {
  int32_t firstX = 42, firstY = 154, stepY = 55, stepX = 10;
  int32_t labelDx = 16, labelDy = 7, labelW = 200;
  int32_t cx = 544, cy = 215, radius = 130, picDx = -12, picDy = -10;
  int32_t ynX = 440, ynY = 150;
};

// "VKMM" as the game's resources number it.
constexpr uint32_t kTextureMain = uint32_t('V') << 24 | uint32_t('K') << 16 | uint32_t('M') << 8 | uint32_t('M');

struct Row {
  std::string id, word, question, icon, label;
  int32_t choice = 4;
  uint32_t itemButton = 0x7070, itemLabel = 0x7071, itemIcon = 0x7072;
  uint32_t sprite = 0x7070;
  uint32_t texture = kTextureMain;
  uint32_t keyWord = 0xFFF00031, keyQuestion = 0xFFF00032;
  std::string picLang;
  bool picOk = false;
};

constexpr int kGameRows = 4;
constexpr int kMaxExtra = 2;
extern const char* const kGameRowIds[kGameRows];
// A file names at most this many [row] sections and order entries; the rest is ignored.
constexpr size_t kMaxSections = 64;
constexpr size_t kMaxOrder = 64;

struct MenuData {
  Layout lay;
  std::vector<std::string> order;  // row ids in screen order
  std::vector<Row> rows;  // the added rows, at most kMaxExtra
};

// The built-in order (Main Menu between SAVE and EXIT) and its row.
Row main_menu_row();
MenuData built_in();

// The file's text read and its order resolved, with the log lines of each fallback.
MenuData read_menu(std::string_view text);

// What a row may not name: the game's own item and sprite ids (below the counts), the
// other additions' ids and keys, and a texture a game resource holds.
struct Limits {
  uint32_t itemCount = 0, spriteCount = 0;
  bool (*textureTaken)(uint32_t id) = nullptr;
};
// Leaves out, with a log line, each row that names what it may not or repeats an earlier
// row's value; the others are numbered again from 4.
void check_rows(MenuData& data, const Limits& limits);

}  // namespace pc_pc_screen
