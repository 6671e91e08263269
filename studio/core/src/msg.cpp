// Message text: the game's message banks decoded to UTF-8, in a raw form that names
// every control code and a clean form that drops them, cached per handle by id.
#include <algorithm>
#include <unordered_set>

#include "doredo/message_codes.hpp"
#include "doredo/text.hpp"
#include "internal.hpp"

namespace vask {

namespace {

constexpr uint32_t kBanks[3] = {0x58044, 0x647B4, 0x76C94};
constexpr uint32_t kMessageBankType = 5;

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

// Hands each text of a bank to `take(id, text, length)` in the bank's order.
template <typename Take>
void each_bank_text(const uint8_t* bank, size_t n, Take&& take) {
  if (bank == nullptr || n < 16) return;
  const uint16_t count = doredo::load_be16(bank + 4);
  static const char kDigits[] = "0123456789ABCDEF";
  // Each text is built in one buffer kept across the bank, written through a pointer:
  // growing every text from empty costs more than decoding it. Past an ASCII run no step
  // writes more than kStep bytes, so one check a step keeps the writes inside.
  constexpr size_t kStep = 16;
  std::vector<char> buf(256);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 16 + size_t(i) * 8;
    if (!inside(at, 8, n)) break;
    const uint32_t id = doredo::load_be32(bank + at);
    size_t p = doredo::load_be32(bank + at + 4);
    size_t w = 0;
    while (p < n && p + 1 < n) {
      // Most texts are plain ASCII: take a run of it at once.
      size_t q = p;
      while (q + 1 < n && bank[q] == 0 && bank[q + 1] != 0 && bank[q + 1] < 0x80) q += 2;
      const size_t run = (q - p) / 2;
      if (buf.size() - w < run + kStep) buf.resize(2 * (w + run + kStep));
      char* const to = buf.data();
      if (run != 0) {
        for (size_t k = 0; k < run; ++k) to[w + k] = char(bank[p + 2 * k + 1]);
        w += run;
        p = q;
        continue;
      }
      const uint16_t unit = doredo::load_be16(bank + p);
      if (unit == 0) break;
      if (unit == 0xFFFF) {
        if (p + 2 >= n) break;
        const uint8_t code = bank[p + 2];
        const size_t args = doredo::message::control_arguments(code);
        to[w++] = '<';
        to[w++] = kDigits[code >> 4];
        to[w++] = kDigits[code & 15];
        if (args > 0) {
          to[w++] = ':';
          for (size_t k = 0; k < args && p + 3 + k < n; ++k) {
            to[w++] = kDigits[bank[p + 3 + k] >> 4];
            to[w++] = kDigits[bank[p + 3 + k] & 15];
          }
        }
        to[w++] = '>';
        p += 3 + args;
        continue;
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        to[w++] = '[';
        to[w++] = kDigits[unit >> 12];
        to[w++] = kDigits[(unit >> 8) & 15];
        to[w++] = kDigits[(unit >> 4) & 15];
        to[w++] = kDigits[unit & 15];
        to[w++] = ']';
      } else {
        w += doredo::text::encode_utf8(unit, to + w);
      }
      p += 2;
    }
    take(id, buf.data(), w);
  }
}

void insert_bank(Disc& d, const uint8_t* bank, size_t n) {
  each_bank_text(bank, n, [&](uint32_t id, const char* text, size_t length) {
    const auto [it, added] = d.text_raw.try_emplace(id, nullptr);
    if (added) it->second = d.text_store.add(text, length);
  });
}

// The buffers of a scan over many archives, kept from one archive to the next: fresh ones
// each time cost more in allocation and page faults than the decoding of the banks.
struct Scan {
  Bytes arc, bank;
};

void add_bank(Disc& d, const FsysEntry& e, const uint8_t* stored, size_t n, Scan& scan,
              std::unordered_set<uint32_t>* seen) {
  if (e.type != kMessageBankType) return;
  if (seen != nullptr && !seen->insert(e.id).second) return;
  if (e.packed) {
    const size_t length = lzss_into(stored, n, scan.bank);
    insert_bank(d, scan.bank.data(), length);
  } else {
    insert_bank(d, stored, n);
  }
}

void add_banks_of(Disc& d, const Bytes& arc, Scan& scan, std::unordered_set<uint32_t>* seen) {
  for (const FsysEntry& e : fsys_entries(arc)) {
    if (e.offset >= arc.size()) {
      add_bank(d, e, nullptr, 0, scan, seen);
      continue;
    }
    const size_t left = arc.size() - e.offset;
    add_bank(d, e, arc.data() + e.offset, e.stored < left ? e.stored : left, scan, seen);
  }
}

// The message banks of one archive file, read whole: an archive that does not read to its
// end gives no text at all, and none of its ids counts as seen.
void add_banks_of_file(Disc& d, const std::string& path, Scan& scan, std::unordered_set<uint32_t>* seen) {
  if (!d.read_file(path, scan.arc)) return;
  add_banks_of(d, scan.arc, scan, seen);
}

}  // namespace

void bank_text(const uint8_t* bank, size_t n, std::vector<MessageLine>& out) {
  each_bank_text(
      bank, n, [&](uint32_t id, const char* text, size_t length) { out.emplace_back(id, std::string(text, length)); });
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
    insert_bank(*this, module.data() + at, module.size() - size_t(at));
  }
}

void Disc::load_known_banks() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (text_known_done) return;
  text_known_done = true;
  Scan scan;
  if (read_archive("pda_menu", scan.arc)) add_banks_of(*this, scan.arc, scan, nullptr);
}

void Disc::load_all_text() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  load_rel_text();
  if (text_all_done) return;
  text_all_done = true;
  std::unordered_set<uint32_t> seen;
  Scan scan;
  for (const auto& [path, index] : files) {
    if (!path.ends_with(".fsys")) continue;
    add_banks_of_file(*this, path, scan, &seen);
  }
}

const char* TextStore::add(const char* text, size_t length) {
  const size_t n = length + 1;
  if (n > size_ - used_) {
    size_ = n > kBlock ? n : kBlock;
    // Left uninitialised: every byte handed out is written first.
    blocks_.push_back(std::unique_ptr<char[]>(new char[size_]));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  memcpy(at, text, length);
  at[length] = 0;
  used_ += n;
  return at;
}

const char* Disc::find_text(uint32_t id, bool clean) {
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
  if (!clean) return it->second;
  auto c = text_clean.find(id);
  if (c == text_clean.end()) c = text_clean.emplace(id, clean_text(it->second)).first;
  return c->second.c_str();
}

}  // namespace vask

extern "C" const char* vask_text(VaskDisc* od, uint32_t id) {
  if (od == nullptr) return "";
  return vask::guarded<const char*>("", [&]() -> const char* {
    const char* s = od->d.find_text(id, true);
    return s != nullptr ? s : "";
  });
}

extern "C" const char* vask_text_raw(VaskDisc* od, uint32_t id) {
  if (od == nullptr) return "";
  return vask::guarded<const char*>("", [&]() -> const char* {
    const char* s = od->d.find_text(id, false);
    return s != nullptr ? s : "";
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
