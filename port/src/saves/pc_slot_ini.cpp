#include "pc_slot_ini.h"

#include <string.h>

#include <cstddef>

#include <SDL3/SDL_stdinc.h>

#include "pc_saves.h"

namespace pc_saves {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && is_blank(s[a])) ++a;
  while (b > a && is_blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The key and value of a "key = value" line; false for comments, blank lines and lines
// without "=".
bool split(const std::string& line, std::string* key, std::string* value) {
  const std::string t = trimmed(line);
  if (t.empty() || t[0] == '#' || t[0] == ';') return false;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = trimmed(t.substr(0, eq));
  *value = trimmed(t.substr(eq + 1));
  return !key->empty();
}

// A value as stored: cleaned, then without the blanks cleaning may have uncovered at its
// ends (a control letter before a blank), so that it reads back as it was set.
std::string value_of(const std::string& v, size_t max_bytes, size_t max_letters) {
  return trimmed(clean_text(v, max_bytes, max_letters));
}

// The parsed fields follow the first line of each key, as slot_ini_set rewrites it.
void take(SlotIni& ini, const std::string& key, const std::string& value, bool* seen) {
  if (key == "name" && !seen[0]) {
    seen[0] = true;
    ini.name = value_of(value, PC_SAVES_NAME_MAX - 1, PC_SAVES_NAME_MAX - 1);
  } else if (key == "tessaron_accurate" && !seen[1]) {
    seen[1] = true;
    ini.accurate = value == "1" ? 1 : 0;
  } else if (key == "spot" && !seen[2]) {
    seen[2] = true;
    ini.spot = value_of(value, 4 * PC_SAVES_SPOT_MAX, PC_SAVES_SPOT_MAX);
  }
}

void reparse(SlotIni& ini) {
  ini.name.clear();
  ini.accurate = 0;
  ini.spot.clear();
  bool seen[3] = {false, false, false};
  std::string key;
  std::string value;
  for (const std::string& line : ini.lines) {
    if (split(line, &key, &value)) take(ini, key, value, seen);
  }
}

}  // namespace

std::string clean_text(const std::string& text, size_t max_bytes, size_t max_letters) {
  std::string out;
  const char* p = text.data();
  size_t left = text.size();
  size_t letters = 0;
  while (left > 0 && letters < max_letters) {
    const char* before = p;
    Uint32 cp = SDL_StepUTF8(&p, &left);
    if (p == before) {  // a NUL byte: SDL does not step over it
      ++p;
      --left;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
    char utf8[8];
    const char* end = SDL_UCS4ToUTF8(cp, utf8);
    const size_t n = size_t(end - utf8);
    if (out.size() + n > max_bytes) break;
    out.append(utf8, n);
    ++letters;
  }
  return out;
}

bool parse_slot_ini(const char* text, size_t size, SlotIni* out) {
  *out = SlotIni{};
  if (size > kSlotIniMaxBytes || (size > 0 && text == nullptr)) return false;
  if (size > 0 && memchr(text, '\0', size) != nullptr) return false;
  size_t at = 0;
  while (at < size && out->lines.size() < kSlotIniMaxLines) {
    const char* nl = static_cast<const char*>(memchr(text + at, '\n', size - at));
    const size_t end = nl != nullptr ? size_t(nl - text) : size;
    std::string line(text + at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out->lines.push_back(std::move(line));
    at = end + 1;
  }
  reparse(*out);
  return true;
}

void slot_ini_set(SlotIni& ini, const char* key, const std::string& value) {
  const std::string line = std::string(key) + " = " + value_of(value, kSlotIniValueMax, kSlotIniValueMax);
  std::string k;
  std::string v;
  bool done = false;
  for (std::string& l : ini.lines) {
    if (split(l, &k, &v) && k == key) {
      l = line;
      done = true;
      break;
    }
  }
  if (!done) {
    // At the bound a line goes that decides nothing: the last one that is no key's first.
    if (ini.lines.size() >= kSlotIniMaxLines) {
      bool first[3] = {false, false, false};
      std::vector<bool> deciding(ini.lines.size(), false);
      static const char* const kKeys[3] = {"name", "tessaron_accurate", "spot"};
      for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (!split(ini.lines[i], &k, &v)) continue;
        for (int j = 0; j < 3; ++j) {
          if (k == kKeys[j] && !first[j]) first[j] = deciding[i] = true;
        }
      }
      for (size_t i = ini.lines.size(); i-- > 0;) {
        if (!deciding[i]) {
          ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(i));
          break;
        }
      }
    }
    ini.lines.push_back(line);
  }
  reparse(ini);
}

std::string slot_ini_text(const SlotIni& ini) {
  std::string text;
  for (const std::string& l : ini.lines) {
    text += l;
    text += '\n';
  }
  return text;
}

}  // namespace pc_saves
