// Names cut for the controls screen's document.
#include "pc_controls_ui_text.h"

#include "rml_tree.h"

namespace vask_controls_ui {

namespace {

bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The bytes short_text keeps of a text longer than `max`.
std::string_view kept(std::string_view s, size_t max) {
  size_t j = max - 1;
  while (j > 1 && continuation(static_cast<unsigned char>(s[j]))) --j;
  std::string_view prefix = s.substr(0, j);
  if (j == 1 && continuation(static_cast<unsigned char>(s[1]))) prefix = {};
  while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);
  return prefix;
}

}  // namespace

std::string short_text(std::string_view s, size_t max) {
  if (max == 0) max = 1;
  if (s.size() <= max) return std::string(s);
  return std::string(kept(s, max)) + "&#8230;";
}

std::string short_raw(std::string_view raw, size_t max) {
  if (max == 0) max = 1;
  if (raw.size() <= max) return vask::ui::rml_escape(raw);
  return vask::ui::rml_escape(kept(raw, max)) + "&#8230;";
}

}  // namespace vask_controls_ui
