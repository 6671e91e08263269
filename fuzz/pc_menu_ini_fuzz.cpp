// Fuzz target: game/pc_menu.ini as a mod writes it, its order resolved and its rows
// checked against a game with 900 items and 256 sprites: the order stays within its
// bound, at most two rows are added, numbered from 4, and no kept row names a game id or
// repeats another's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc_pc_screen_ini.h"

namespace {
bool pc_menu_fuzz_texture(uint32_t id) { return id < 0x100; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_pc_screen::MenuData d = pc_pc_screen::read_menu(std::string_view(reinterpret_cast<const char*>(data), size));
  if (d.order.size() > pc_pc_screen::kMaxOrder + 1 || d.rows.size() > size_t(pc_pc_screen::kMaxExtra)) __builtin_trap();
  pc_pc_screen::Limits lim;
  lim.itemCount = 900;
  lim.spriteCount = 256;
  lim.textureTaken = pc_menu_fuzz_texture;
  pc_pc_screen::check_rows(d, lim);
  for (size_t i = 0; i < d.rows.size(); ++i) {
    const pc_pc_screen::Row& r = d.rows[i];
    if (r.choice != int32_t(4 + i)) __builtin_trap();
    if (r.itemButton < 900 || r.itemLabel < 900 || r.itemIcon < 900 || r.sprite < 256) __builtin_trap();
    if (r.itemButton == r.itemLabel || r.keyWord == r.keyQuestion || r.keyWord < 0xFFF00000u) __builtin_trap();
    if (i == 1 && (r.sprite == d.rows[0].sprite || r.texture == d.rows[0].texture)) __builtin_trap();
  }
  return 0;
}
