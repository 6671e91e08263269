// A C string literal of a text for the sources the build's tools write: names read from
// the player's disc may hold any byte, so anything but plain printable ASCII goes in octal.
#pragma once

#include <stdio.h>

#include <string>
#include <string_view>

namespace vask_tools {

inline std::string c_literal(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char esc[8];
      snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace vask_tools
