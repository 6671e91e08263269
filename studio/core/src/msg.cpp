// Message text: the game's message banks decoded to UTF-8, in a raw form that names
// every control code and a clean form that drops them, cached per handle by id.
#include <stdio.h>

#include <unordered_set>

#include "internal.hpp"

namespace vask {

namespace {

constexpr uint32_t kBanks[3] = {0x58044, 0x647B4, 0x76C94};
constexpr uint32_t kMessageBankType = 5;

int control_args(uint8_t code) {
  switch (code) {
    case 0x07: return 1;
    case 0x08: return 4;
    case 0x09: return 1;
    case 0x38: return 1;
    case 0x52: return 1;
    case 0x53: return 1;
    case 0x54: return 1;
    case 0x5B: return 1;
    case 0x5C: return 1;
    default: return 0;
  }
}

void put_utf8(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The length of a control-code mark at `i` ("<XX>" or "<XX:...>"), or 0.
size_t code_mark(const std::string& s, size_t i) {
  if (s.size() - i < 4 || s[i] != '<' || !is_hex(s[i + 1]) || !is_hex(s[i + 2])) return 0;
  if (s[i + 3] == '>') return 4;
  if (s[i + 3] != ':') return 0;
  size_t j = i + 4;
  while (j < s.size() && is_hex(s[j])) ++j;
  return j < s.size() && s[j] == '>' ? j + 1 - i : 0;
}

bool is_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The character at `i` and its length in bytes (1 to 3); a byte that starts no whole
// sequence counts alone.
uint32_t char_at(const std::string& s, size_t i, size_t end, size_t* len) {
  const uint8_t b = uint8_t(s[i]);
  const size_t left = end - i;
  if (b >= 0xC0 && b < 0xE0 && left >= 2) {
    *len = 2;
    return (uint32_t(b & 0x1F) << 6) | (uint8_t(s[i + 1]) & 0x3F);
  }
  if (b >= 0xE0 && b < 0xF0 && left >= 3) {
    *len = 3;
    return (uint32_t(b & 0x0F) << 12) | (uint32_t(uint8_t(s[i + 1]) & 0x3F) << 6) | (uint8_t(s[i + 2]) & 0x3F);
  }
  *len = 1;
  return b;
}

void insert_lines(Disc& d, std::vector<MessageLine>& lines) {
  for (MessageLine& line : lines) d.text_raw.try_emplace(line.first, std::move(line.second));
}

void add_banks_of(Disc& d, const Bytes& arc, std::unordered_set<uint32_t>* seen) {
  for (const FsysEntry& e : fsys_entries(arc)) {
    if (e.type != kMessageBankType) continue;
    if (seen != nullptr && !seen->insert(e.id).second) continue;
    const Bytes bank = fsys_load(arc, e);
    std::vector<MessageLine> lines;
    bank_text(bank.data(), bank.size(), lines);
    insert_lines(d, lines);
  }
}

}  // namespace

void bank_text(const uint8_t* bank, size_t n, std::vector<MessageLine>& out) {
  if (bank == nullptr || n < 16) return;
  const uint16_t count = doredo::load_be16(bank + 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 16 + size_t(i) * 8;
    if (!inside(at, 8, n)) break;
    const uint32_t id = doredo::load_be32(bank + at);
    size_t p = doredo::load_be32(bank + at + 4);
    std::string text;
    while (p < n && p + 1 < n) {
      // Most texts are plain ASCII: take a run of it in one append.
      size_t q = p;
      while (q + 1 < n && bank[q] == 0 && bank[q + 1] != 0 && bank[q + 1] < 0x80) q += 2;
      if (q != p) {
        const size_t start = text.size();
        text.resize(start + (q - p) / 2);
        for (size_t k = 0; k < (q - p) / 2; ++k) text[start + k] = char(bank[p + 2 * k + 1]);
        p = q;
        continue;
      }
      const uint16_t unit = doredo::load_be16(bank + p);
      if (unit == 0) break;
      if (unit == 0xFFFF) {
        if (p + 2 >= n) break;
        const uint8_t code = bank[p + 2];
        const int args = control_args(code);
        char buf[8];
        snprintf(buf, sizeof buf, "<%02X", code);
        text += buf;
        if (args > 0) {
          text += ':';
          for (int k = 0; k < args && p + 3 + k < n; ++k) {
            snprintf(buf, sizeof buf, "%02X", bank[p + 3 + k]);
            text += buf;
          }
        }
        text += '>';
        p += 3 + size_t(args);
        continue;
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        char buf[8];
        snprintf(buf, sizeof buf, "[%04X]", unit);
        text += buf;
      } else {
        put_utf8(text, unit);
      }
      p += 2;
    }
    out.emplace_back(id, std::move(text));
  }
}

std::string clean_text(const std::string& raw) {
  std::string s;
  s.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    if (raw.compare(i, 4, "<00>") == 0) {
      s += ' ';
      i += 4;
      continue;
    }
    const size_t mark = code_mark(raw, i);
    if (mark != 0) {
      i += mark;
      continue;
    }
    s += raw[i++];
  }
  size_t begin = 0;
  while (begin < s.size()) {
    size_t len;
    if (!is_space(char_at(s, begin, s.size(), &len))) break;
    begin += len;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t last = end - 1;
    while (last > begin && (uint8_t(s[last]) & 0xC0) == 0x80) --last;
    size_t len;
    if (!is_space(char_at(s, last, end, &len))) break;
    end = last;
  }
  return s.substr(begin, end - begin);
}

void Disc::load_rel_text() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (text_rel_done) return;
  text_rel_done = true;
  const Bytes& module = rel();
  for (uint32_t position : kBanks) {
    const uint64_t at = uint64_t(position) + kSec4;
    if (at >= module.size()) continue;
    std::vector<MessageLine> lines;
    bank_text(module.data() + at, module.size() - size_t(at), lines);
    insert_lines(*this, lines);
  }
}

void Disc::load_known_banks() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (text_known_done) return;
  text_known_done = true;
  Bytes arc;
  if (read_archive("pda_menu", arc)) add_banks_of(*this, arc, nullptr);
}

void Disc::load_all_text() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  load_rel_text();
  if (text_all_done) return;
  text_all_done = true;
  std::unordered_set<uint32_t> seen;
  // One buffer for every archive: a fresh one each time costs more in page faults than
  // the decoding of the banks.
  Bytes arc;
  for (const auto& [path, index] : files) {
    if (path.size() < 5 || path.compare(path.size() - 5, 5, ".fsys") != 0) continue;
    if (!read_file(path, arc)) continue;
    add_banks_of(*this, arc, &seen);
  }
}

const std::string* Disc::find_text(uint32_t id, bool clean) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  load_rel_text();
  auto it = text_raw.find(id);
  if (it == text_raw.end()) {
    load_known_banks();
    it = text_raw.find(id);
  }
  if (it == text_raw.end()) {
    load_all_text();
    it = text_raw.find(id);
  }
  if (it == text_raw.end()) return nullptr;
  if (!clean) return &it->second;
  auto c = text_clean.find(id);
  if (c == text_clean.end()) c = text_clean.emplace(id, clean_text(it->second)).first;
  return &c->second;
}

}  // namespace vask

extern "C" const char* vask_text(VaskDisc* od, uint32_t id) {
  if (od == nullptr) return "";
  return vask::guarded<const char*>("", [&]() -> const char* {
    const std::string* s = od->d.find_text(id, true);
    return s != nullptr ? s->c_str() : "";
  });
}

extern "C" const char* vask_text_raw(VaskDisc* od, uint32_t id) {
  if (od == nullptr) return "";
  return vask::guarded<const char*>("", [&]() -> const char* {
    const std::string* s = od->d.find_text(id, false);
    return s != nullptr ? s->c_str() : "";
  });
}

extern "C" int32_t vask_text_count(VaskDisc* od) {
  if (od == nullptr) return 0;
  return vask::guarded<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::recursive_mutex> hold(od->d.lock);
    od->d.load_all_text();
    return int32_t(od->d.text_raw.size());
  });
}
