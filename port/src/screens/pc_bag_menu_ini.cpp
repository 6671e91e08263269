// game/item_menu.ini and the CHECK description's lines.
#include "pc_bag_menu_ini.h"

#include "doredo/message_codes.hpp"
#include "doredo/text.hpp"
#include "pc_ini_lines.h"

#include <errno.h>
#include <stdlib.h>

namespace pc_bag {

namespace {

void add_numbers(std::string_view value, std::vector<uint16_t>& list) {
  const std::string v(value);  // strtol needs its end
  const char* p = v.c_str();
  const char* end = p + v.size();
  // Each step reads a number or skips one character, so the loop ends within the value.
  while (p < end) {
    char* after = nullptr;
    errno = 0;
    const long n = strtol(p, &after, 0);
    if (after == p) {
      ++p;
      continue;
    }
    p = after;
    if (errno == 0 && n >= 1 && n <= 65535 && list.size() < kListMax) list.push_back(uint16_t(n));
  }
}

}  // namespace

ItemMenuLists parse_item_menu(std::string_view text) {
  ItemMenuLists out;
  std::vector<uint16_t>* list = nullptr;
  bool inSection = false;
  // Section names count exactly as written: "[ check ]" is no CHECK list.
  pc_ini::walk(text, pc_ini::Form::TrailingComments, "[bag_tweaks] item_menu.ini", [&](const pc_ini::Line& line) {
    if (line.section) {
      const std::string_view name = line.name;
      inSection = true;
      list = name == "check" ? &out.check : name == "read" ? &out.read : name == "toss" ? &out.toss : nullptr;
      return;
    }
    if (inSection && list != nullptr && line.key == "items") add_numbers(line.value, *list);
  });
  return out;
}

std::string check_text(const uint8_t* text, size_t max_bytes) {
  if (text == nullptr) return {};
  // The letters as code points, control codes dealt with.
  std::vector<uint32_t> letters;
  for (size_t i = 0; i + 1 < max_bytes;) {
    const uint16_t u = uint16_t(text[i] << 8 | text[i + 1]);
    i += 2;
    if (u == 0) break;
    if (u == 0xFFFF) {
      if (i >= max_bytes) break;
      const uint8_t code = text[i++];
      if (code == 0 || code == 1) {
        if (!letters.empty() && letters.back() != ' ') letters.push_back(' ');
      } else {
        i += doredo::message::control_arguments(code);
      }
      continue;
    }
    letters.push_back(u);
  }
  while (!letters.empty() && letters.back() == ' ') letters.pop_back();
  std::string out;
  if (letters.empty()) return out;
  // The first line: once past kLineUnits it ends before its last space or wide letter.
  int units = 0;
  size_t breakAt = 0;  // 0: no break position yet (the first letter is never one)
  size_t lineStart = 0;
  bool broken = false;
  std::vector<uint32_t> shaped;
  shaped.reserve(letters.size() + 1);
  for (size_t i = 0; i < letters.size(); ++i) {
    const uint32_t c = letters[i];
    shaped.push_back(c);
    if (broken) continue;
    const bool wide = c >= 0x2E80;
    units += wide ? 2 : 1;
    if ((c == ' ' || wide) && i > lineStart) breakAt = i;
    if (units > kLineUnits && breakAt > lineStart) {
      const size_t cut = breakAt - lineStart;  // where the break lies in shaped
      std::vector<uint32_t> second(shaped.begin() + ptrdiff_t(cut), shaped.end());
      shaped.resize(cut);
      shaped.push_back('\n');
      if (!second.empty() && second.front() == ' ') second.erase(second.begin());
      shaped.insert(shaped.end(), second.begin(), second.end());
      broken = true;
    }
  }
  for (uint32_t c : shaped) doredo::text::append_utf8(out, c);
  return out;
}

}  // namespace pc_bag
