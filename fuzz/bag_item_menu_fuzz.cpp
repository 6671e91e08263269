// Fuzz target: game/item_menu.ini as a player or a mod writes it, and the same bytes as an
// item description that CHECK turns into lines: every listed id is 1 to 65535, the lists
// stay within their bound, and the lines end in a letter and hold no more than three bytes
// a letter and the one line feed of the break.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc_bag_menu_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pc_bag::ItemMenuLists l = pc_bag::parse_item_menu(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto* list : {&l.check, &l.read, &l.toss}) {
    if (list->size() > pc_bag::kListMax) __builtin_trap();
    for (uint16_t id : *list) {
      if (id == 0) __builtin_trap();
    }
  }
  const std::string lines = pc_bag::check_text(data, size);
  if (lines.size() > 3 * (size / 2) + 1) __builtin_trap();
  if (!lines.empty() && lines.back() == ' ') __builtin_trap();
  return 0;
}
