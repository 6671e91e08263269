// Rows of the species list and form cards as the shell's tests make them.
#pragma once

#include <string>
#include <utility>

#include "studio/win_state.h"

namespace studio_test {

inline studio::Entry entry(int index, std::u16string name) {
  studio::Entry e;
  e.index = index;
  e.name = std::move(name);
  return e;
}

inline studio::FormCard card(std::u16string label, bool available) {
  studio::FormCard c;
  c.label = std::move(label);
  c.available = available;
  return c;
}

}  // namespace studio_test
