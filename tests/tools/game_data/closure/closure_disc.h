// The closure's disc for the tests that run the game on its tables: the same closure the
// build's writer made, from the same sources and function map, and the data relocation
// over its main executable.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "support/game_data_closure.h"
#include "support/small_game_disc.h"

inline std::string closure_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const gamedataclosure::Closure& closure() {
  static const gamedataclosure::Closure c = [] {
    std::vector<std::string> errors;
    const gamedata::Declarations d =
        gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
    EXPECT_TRUE(errors.empty());
    return smallgame::disc(d, smallgame::make_start).closure;
  }();
  return c;
}

inline uint32_t closure_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The handler word an item record's drawing slot holds (after the relocation, the program's).
inline uint32_t closure_item_handler(uint32_t item) { return closure_be32(kx_gamedata_menu_item + 28 * item + 20); }

// A menu's item ids in chain order, from its record's first item to the one marked last, as
// the menu core walks them.
inline std::vector<uint32_t> closure_chain_ids(uint32_t menu) {
  const auto be16 = [](const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; };
  std::vector<uint32_t> ids;
  uint32_t id = be16(kx_gamedata_menu_data + 28 * menu + 4);
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    const uint8_t* item = kx_gamedata_menu_item + 28 * id;
    ids.push_back(id);
    if (item[0] & 0x40) break;
    id = be16(item + 24);
  }
  return ids;
}

// The report's line of a table placed at `at` by `step`, without its leading spaces; empty
// when the report has none.
inline std::string closure_placed_line(const std::string& report, const std::string& table, int step, uint32_t at) {
  char head[160];
  snprintf(head, sizeof head, "\n  %s: step %d, 0x%08X, ", table.c_str(), step, at);
  const size_t p = report.find(head);
  if (p == std::string::npos) return "";
  return report.substr(p + 3, report.find('\n', p + 1) - p - 3);
}

// One press of console buttons on the first pad and its release, each a pass of the menu
// daemon.
inline void closure_press(u16 buttons) {
  InputPad& pad = _inputPads[0];
  pad.id = 1;
  pad.status = 0;
  pad.current.button = buttons;
  menuDaemon();
  pad.current.button = 0;
  menuDaemon();
}

inline void closure_relocate() {
  if (pc_mem_committed() == 0) {
    ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  }
  pc_disc_set_main_dol(closure().dol.data(), closure().dol.size());
  pc_data_relocate();
  pc_disc_set_main_dol(nullptr, 0);
}

// An engine heap of the tests' own below 4 GB, started afresh.
inline void closure_engine_heap() {
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
}
