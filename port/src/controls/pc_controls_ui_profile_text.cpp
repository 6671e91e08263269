// A control profile's text: written in the file's fixed order, read line by line.
#include "pc_controls_ui_snapshot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vask_controls_ui {

// Turns a control snapshot into profile text and lays such text back over a snapshot. The writer
// emits one line per mapping or setting, starting with a keyword; the reader splits the text at
// line breaks and hands each line to a scanner that recognises the keyword. The scanner changes
// entries the snapshot already holds and never adds mappings, so the caller has to pass one that
// is already filled. Integer and string settings are found through key tables whose index is also
// the index into the snapshot's vectors. The same code compares snapshots and reduces typed names
// to a limited set of characters.
const char* const kIntKeys[kIntCount] = {"stick0_range", "stick1_range", "stick0_dead", "stick1_dead", "stick_snap",
                                         "walk_button",  "walk_key",     "walk_pct",    "stick0_cx",   "stick0_cy",
                                         "stick1_cx",    "stick1_cy",    "menu_key",    "menu_button"};
// Matched to kIntKeys by position: stick0_range is 101, walk_key is 224 and walk_pct is 50. A key
// added or moved in one array has to be added or moved in the other.
const int kIntDefaults[kIntCount] = {101, 92, 8, 8, 0, -1, 224, 50, 0, 0, 0, 0, 41, -1};
const char* const kStrKeys[kStrCount] = {"stick0_cal", "stick1_cal", "menu_pad", "menu_keys",
                                         "quit_pad",   "ff_pad",     "ff_keys"};

namespace {

template <typename T>
bool same_bytes(const T* a, const T* b, uint32_t n) {
  // With no entries memcmp is not called at all, and the two lists count as equal.
  return n == 0 || std::memcmp(a, b, sizeof(T) * n) == 0;
}

__attribute__((format(printf, 2, 3))) void line(std::string& out, const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  out += buf;
  out += '\n';
}

// Tries each line form in turn and applies the first whose fields all convert. A line matching
// none, such as the title line of the text, changes nothing. Mappings are looked up by pad button
// or pad axis, not by position, so the order of the lines doesn't matter; if a line is repeated,
// the last one wins.
void apply_line(const std::string& l, Snapshot& s) {
  unsigned a = 0, b = 0;
  int c = 0, d = 0, e = 0;
  char name[64] = {};
  if (std::sscanf(l.c_str(), "button %u %u", &a, &b) == 2) {
    for (uint32_t i = 0; i < s.button_count && i < 12; ++i) {
      if (s.buttons[i].padButton == a) s.buttons[i].nativeButton = b;
    }
  } else if (std::sscanf(l.c_str(), "axis %u %d %d %d", &a, &c, &d, &e) == 4) {
    for (uint32_t i = 0; i < s.axis_count && i < 10; ++i) {
      if (s.axes[i].padAxis != a) continue;
      s.axes[i].nativeAxis.nativeAxis = c;
      // Any value below 0 means negative, and 0 counts as positive; the writer emits just -1 or 1.
      s.axes[i].nativeAxis.sign = d < 0 ? AXIS_SIGN_NEGATIVE : AXIS_SIGN_POSITIVE;
      s.axes[i].nativeButton = e;
    }
  } else if (std::sscanf(l.c_str(), "keyaxis %u %d %d", &a, &c, &d) == 3) {
    for (uint32_t i = 0; i < s.key_axis_count && i < 10; ++i) {
      if (s.key_axes[i].padAxis != a) continue;
      s.key_axes[i].scancode = c;
      s.key_axes[i].influence = int16_t(d);
    }
  } else if (std::sscanf(l.c_str(), "key %u %d", &a, &c) == 2) {
    for (uint32_t i = 0; i < s.key_count && i < 12; ++i) {
      if (s.keys[i].padButton == a) s.keys[i].scancode = c;
    }
  } else if (std::sscanf(l.c_str(), "rumble %u %u", &a, &b) == 2) {
    s.has_rumble = true;
    s.rumble_low = uint16_t(a);
    s.rumble_high = uint16_t(b);
  } else if (std::sscanf(l.c_str(), "int %63s %d", name, &c) == 2) {
    for (int i = 0; i < kIntCount && size_t(i) < s.ints.size(); ++i) {
      if (std::strcmp(kIntKeys[i], name) == 0) s.ints[size_t(i)] = c;
    }
  } else if (l.size() > 3 && l.compare(0, 4, "str ") == 0) {
    // The key ends at the first space after "str " and the value is all that follows, so a value
    // may contain spaces. "str menu_pad " has its second space at 12, and the text from 13 on is
    // the empty value.
    const size_t space = l.find(' ', 4);
    const std::string key = l.substr(4, space == std::string::npos ? std::string::npos : space - 4);
    const std::string value = space == std::string::npos ? std::string() : l.substr(space + 1);
    for (int i = 0; i < kStrCount && size_t(i) < s.strs.size(); ++i) {
      if (key == kStrKeys[i]) s.strs[size_t(i)] = value;
    }
  }
}

}  // namespace

bool operator==(const Snapshot& a, const Snapshot& b) {
  // The counts come first: same_bytes takes its length from a alone, so it may run only when both
  // lists are equally long. The motor strengths count only when the snapshots have rumble.
  return a.button_count == b.button_count && a.key_count == b.key_count && a.axis_count == b.axis_count &&
         a.key_axis_count == b.key_axis_count && same_bytes(a.buttons, b.buttons, a.button_count) &&
         same_bytes(a.keys, b.keys, a.key_count) && same_bytes(a.axes, b.axes, a.axis_count) &&
         same_bytes(a.key_axes, b.key_axes, a.key_axis_count) && a.has_rumble == b.has_rumble &&
         (!a.has_rumble || (a.rumble_low == b.rumble_low && a.rumble_high == b.rumble_high)) && a.ints == b.ints &&
         a.strs == b.strs;
}

// A keyboard profile gets the key lines and a controller profile the button, axis and rumble
// lines, while the int and str lines go into both.
std::string profile_text(const Snapshot& s, bool kb) {
  std::string t = std::string("Velmaris ") + (kb ? "keyboard" : "controller") + " profile 1\n";
  if (kb) {
    for (uint32_t i = 0; i < s.key_count && i < 12; ++i) {
      line(t, "key %u %d", unsigned(s.keys[i].padButton), int(s.keys[i].scancode));
    }
    for (uint32_t i = 0; i < s.key_axis_count && i < 10; ++i) {
      line(t, "keyaxis %u %d %d", unsigned(s.key_axes[i].padAxis), int(s.key_axes[i].scancode),
           int(s.key_axes[i].influence));
    }
  } else {
    for (uint32_t i = 0; i < s.button_count && i < 12; ++i) {
      line(t, "button %u %u", unsigned(s.buttons[i].padButton), unsigned(s.buttons[i].nativeButton));
    }
    for (uint32_t i = 0; i < s.axis_count && i < 10; ++i) {
      const PADAxisMapping& m = s.axes[i];
      line(t, "axis %u %d %d %d", unsigned(m.padAxis), int(m.nativeAxis.nativeAxis), m.nativeAxis.sign < 0 ? -1 : 1,
           int(m.nativeButton));
    }
    if (s.has_rumble) line(t, "rumble %u %u", unsigned(s.rumble_low), unsigned(s.rumble_high));
  }
  for (size_t i = 0; i < s.ints.size() && i < size_t(kIntCount); ++i) line(t, "int %s %d", kIntKeys[i], s.ints[i]);
  for (size_t i = 0; i < s.strs.size() && i < size_t(kStrCount); ++i) {
    // Appended directly rather than through line(), whose 256-byte buffer would cut a long value.
    t += "str ";
    t += kStrKeys[i];
    t += ' ';
    t += s.strs[i];
    t += '\n';
  }
  return t;
}

// Settings the text doesn't mention keep the value s came in with. The last line needs no line
// break, and a carriage return before the break is dropped.
void apply_profile_text(std::string_view text, Snapshot& s) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string l(text.substr(at, end - at));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // A NUL inside a line would cut it short for the scanner; such a line is not ours.
    if (l.find('\0') == std::string::npos) apply_line(l, s);
    at = end + 1;
  }
}

std::string clean_name(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The limit counts kept characters, leading spaces included, so dropped ones use up no room.
    if (out.size() >= 24) break;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '\'' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
    if (keep) out += c;
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // For example, "  My/Pad. " loses its slash, then the space and dot at the end, then the leading
  // spaces, and becomes "MyPad". A name with nothing left comes back empty, which callers must
  // check.
  const size_t first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace vask_controls_ui
