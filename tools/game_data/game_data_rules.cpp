#include "game_data_rules.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <deque>
#include <memory>
#include <set>

#include <zlib.h>

#include "dol/dol_section.h"

namespace gamedata {
namespace {

// More declarations than the game has objects, more fields than any record, more repeats
// of a slot than any table: whatever asks for more is refused, not looped over.
constexpr size_t kMaxDeclarations = 1u << 16;
constexpr size_t kMaxListItems = 4096;
constexpr uint32_t kMaxRepeats = 1u << 20;

std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

bool number(std::string_view s, uint32_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r' ||
                        s.back() == 'u' || s.back() == 'U'))
    s.remove_suffix(1);
  if (s.empty() || s.size() > 12) return false;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c == '\'') continue;
    else return false;
    v = v * uint64_t(base) + uint64_t(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  out = uint32_t(v);
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool identifier(std::string_view s) {
  if (s.empty() || s.size() > 200) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool ok = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

// The items of a quoted list: "a:b c>d:e" gives {a, b}, {c, d, e} with `native` set where
// a '>' gives the native offset.
struct Item {
  uint32_t disc = 0, native = 0;
  std::string tail;
};
bool list(std::string_view arg, std::vector<Item>& out) {
  arg = trim(arg);
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
  arg = arg.substr(1, arg.size() - 2);
  size_t at = 0;
  while (at < arg.size()) {
    if (arg[at] == ' ') {
      ++at;
      continue;
    }
    if (out.size() >= kMaxListItems) return false;
    size_t end = arg.find(' ', at);
    if (end == std::string_view::npos) end = arg.size();
    std::string_view item = arg.substr(at, end - at);
    at = end;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view offsets = item.substr(0, colon);
    Item it;
    const size_t gt = offsets.find('>');
    if (gt == std::string_view::npos) {
      if (!number(offsets, it.disc)) return false;
      it.native = it.disc;
    } else if (!number(offsets.substr(0, gt), it.disc) || !number(offsets.substr(gt + 1), it.native)) {
      return false;
    }
    it.tail = std::string(item.substr(colon + 1));
    out.push_back(std::move(it));
  }
  return true;
}

bool fields_of(std::string_view arg, std::vector<Field>& out) {
  std::vector<Item> items;
  if (!list(arg, items)) return false;
  for (const Item& it : items) {
    uint32_t size;
    if (!number(it.tail, size) || (size != 1 && size != 2 && size != 4)) return false;
    out.push_back({it.disc, it.native, size});
  }
  return true;
}

bool slots_of(std::string_view arg, std::vector<Slot>& out) {
  std::vector<Item> items;
  if (!list(arg, items)) return false;
  for (const Item& it : items) {
    SlotKind k;
    if (it.tail == "fn") k = SlotKind::Function;
    else if (it.tail == "data") k = SlotKind::Data;
    else if (it.tail == "text") k = SlotKind::Text;
    else return false;
    out.push_back({it.disc, it.native, k});
  }
  return true;
}

// Splits the arguments of one invocation at the top-level commas.
std::vector<std::string_view> arguments(std::string_view inside) {
  std::vector<std::string_view> args;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '"') quoted = !quoted;
    if (inside[i] == ',' && !quoted) {
      args.push_back(trim(inside.substr(start, i - start)));
      start = i + 1;
    }
  }
  args.push_back(trim(inside.substr(start)));
  return args;
}

// "1-12 40 44-46": the rows a binding names, as inclusive ranges.
bool row_list(std::string_view arg, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  arg = trim(arg);
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
  arg = arg.substr(1, arg.size() - 2);
  size_t at = 0;
  while (at < arg.size()) {
    if (arg[at] == ' ') {
      ++at;
      continue;
    }
    if (out.size() >= kMaxListItems) return false;
    size_t end = arg.find(' ', at);
    if (end == std::string_view::npos) end = arg.size();
    const std::string_view item = arg.substr(at, end - at);
    at = end;
    const size_t dash = item.find('-');
    uint32_t first = 0, last = 0;
    if (dash == std::string_view::npos) {
      if (!number(item, first)) return false;
      last = first;
    } else if (!number(item.substr(0, dash), first) || !number(item.substr(dash + 1), last)) {
      return false;
    }
    if (last < first || last - first >= kMaxRepeats) return false;
    out.push_back({first, last});
  }
  return !out.empty();
}

// The functions of the lines "MACRO(function)" of a file that begin with the macro, in
// file order: the rows of a table that a list binding names.
std::vector<std::string> list_lines(std::string_view text, std::string_view macro) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = text.find(macro, at)) != std::string_view::npos && names.size() < kMaxListItems * 16) {
    const size_t line_start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t open = at + macro.size();
    const bool starts_line = trim(text.substr(line_start, at - line_start)).empty();
    at = open;
    if (!starts_line || open >= text.size() || text[open] != '(') continue;
    const size_t close = text.find(')', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = trim(text.substr(open + 1, close - open - 1));
    if (identifier(name)) names.emplace_back(name);
    at = close;
  }
  return names;
}

const Object* find_object(const std::vector<const Object*>& placed, const std::map<std::string, uint32_t>& extents,
                          uint32_t v) {
  // `placed` is in ascending address; the last object starting at or below v is the only
  // one that may hold it, since placed objects do not overlap.
  auto it = std::upper_bound(placed.begin(), placed.end(), v,
                             [](uint32_t a, const Object* o) { return a < o->address; });
  if (it == placed.begin()) return nullptr;
  const Object* o = *(it - 1);
  const uint32_t extent = extents.at(o->name);
  return v - o->address < extent ? o : nullptr;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

bool parse_declarations(std::string_view text, std::string_view file, Declarations& out,
                        std::vector<std::string>& errors) {
  static constexpr std::string_view kPrefix = "VASK_DATA_";
  // The header that defines the macros declares nothing.
  if (text.find("#define VASK_DATA_PLAIN") != std::string_view::npos) return true;
  size_t at = 0;
  while ((at = text.find(kPrefix, at)) != std::string_view::npos) {
    const size_t line = size_t(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
    const std::string where = std::string(file) + ":" + std::to_string(line);
    // The header's own definitions and uses inside other macros are no declarations.
    const size_t line_start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    const std::string_view before = trim(text.substr(line_start, at - line_start));
    if ((at > 0 && (identifier(text.substr(at - 1, 1)) || text[at - 1] == '#')) || !before.empty()) {
      at += kPrefix.size();
      continue;
    }
    size_t name_end = at + kPrefix.size();
    while (name_end < text.size() && identifier(text.substr(at, name_end - at + 1))) ++name_end;
    const std::string_view macro = text.substr(at + kPrefix.size(), name_end - at - kPrefix.size());
    size_t open = name_end;
    if (open >= text.size() || text[open] != '(') {
      at = name_end;
      continue;
    }
    const size_t close = text.find(')', open);
    at = name_end;
    if (close == std::string_view::npos) {
      errors.push_back(where + ": VASK_DATA_" + std::string(macro) + " without its closing parenthesis");
      break;
    }
    if (out.objects.size() + out.copies.size() + out.clears.size() >= kMaxDeclarations) {
      errors.push_back(where + ": more declarations than the generator takes");
      break;
    }
    const std::vector<std::string_view> a = arguments(text.substr(open + 1, close - open - 1));
    at = close + 1;
    auto bad = [&](const char* why) {
      errors.push_back(where + ": VASK_DATA_" + std::string(macro) + ": " + why);
    };
    Object o;
    o.where = where;
    bool ok = !a.empty() && identifier(a[0]);
    if (ok) o.name = std::string(a[0]);
    if (macro == "PLAIN" && a.size() == 3) {
      o.kind = Kind::Plain;
      ok = ok && number(a[1], o.address) && number(a[2], o.bytes);
    } else if (macro == "PLAIN_COUNTED" && a.size() == 5) {
      o.kind = Kind::Plain;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.count_address) &&
           number(a[4], o.max_count) && o.disc_record != 0;
    } else if (macro == "SWAPPED" && a.size() == 4) {
      o.kind = Kind::Swapped;
      ok = ok && number(a[1], o.address) && number(a[2], o.bytes) && number(a[3], o.element) &&
           (o.element == 2 || o.element == 4) && o.bytes % o.element == 0;
    } else if (macro == "RECORDS" && a.size() == 6) {
      o.kind = Kind::Records;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.native_record) &&
           number(a[4], o.count) && fields_of(a[5], o.fields);
      o.max_count = o.count;
    } else if (macro == "RECORDS_COUNTED" && a.size() == 7) {
      o.kind = Kind::Records;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.native_record) &&
           number(a[4], o.count_address) && number(a[5], o.max_count) && fields_of(a[6], o.fields) &&
           o.count_address != 0;
    } else if (macro == "SLOTS" && a.size() == 4) {
      Object* owner = nullptr;
      for (Object& d : out.objects)
        if (d.name == a[0]) owner = &d;
      std::vector<Slot> slots;
      if (!ok || owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      if (!owner->slots.empty()) {
        bad("the object's slots are given twice");
        continue;
      }
      if (!number(a[1], owner->slot_stride) || !number(a[2], owner->native_stride) || !slots_of(a[3], slots)) {
        bad("malformed");
        continue;
      }
      // One offset, one kind: a slot claimed twice, or a slot on a field that the fill
      // converts, is refused.
      std::set<uint32_t> seen;
      for (const Slot& s : slots) {
        bool clash = !seen.insert(s.disc_offset).second;
        for (const Field& f : owner->fields)
          if (s.disc_offset < f.disc_offset + f.size && f.disc_offset < s.disc_offset + 4) clash = true;
        if (clash) {
          bad("a slot's offset is claimed twice");
          ok = false;
        }
      }
      if (ok) owner->slots = std::move(slots);
      continue;
    } else if ((macro == "AT_CALL" && a.size() == 4) || (macro == "AT_CODE" && a.size() == 4)) {
      Object* owner = nullptr;
      for (Object& d : out.objects)
        if (d.name == a[0]) owner = &d;
      if (!ok || owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      if (owner->located) {
        bad("the object is located twice");
        continue;
      }
      Locator l;
      l.where = where;
      bool good = identifier(a[1]);
      if (good) l.function = std::string(a[1]);
      if (macro == "AT_CALL") {
        l.how = Locator::How::Call;
        good = good && number(a[2], l.address_register) && number(a[3], l.count_register) && l.address_register > 0 &&
               l.address_register < 32 && l.count_register < 32 && l.count_register != l.address_register;
      } else {
        l.how = Locator::How::Code;
        const std::string_view form = trim(a[2]);
        l.load = form == "\"load\"";
        good = good && (l.load || form == "\"address\"") && number(a[3], l.nth);
      }
      if (!good) {
        bad("malformed");
        continue;
      }
      owner->located = true;
      owner->locator = std::move(l);
      continue;
    } else if (macro == "BUILT" && a.size() == 1) {
      o.kind = Kind::Built;
    } else if ((macro == "HOLDER" || macro == "COUNT") && a.size() == 2) {
      o.kind = macro == "HOLDER" ? Kind::Holder : Kind::Count;
      ok = ok && identifier(a[1]);
      if (ok) o.target = std::string(a[1]);
    } else if (macro == "ZERO" && a.size() == 2) {
      o.kind = Kind::Zero;
      ok = ok && number(a[1], o.address) && o.address != 0;
    } else if (macro == "WORDS" && a.size() == 1) {
      o.kind = Kind::Words;
    } else if (macro == "NAMES" && a.size() == 3) {
      Naming n;
      n.where = where;
      if (!ok || !number(a[1], n.index) || n.index >= kMaxListItems || !identifier(a[2])) {
        bad("malformed");
        continue;
      }
      n.table = std::string(a[0]);
      n.global = std::string(a[2]);
      out.namings.push_back(std::move(n));
      continue;
    } else if (macro == "ADDRESS" && a.size() == 2) {
      o.kind = Kind::Address;
      ok = ok && number(a[1], o.holds);
    } else if (macro == "BIND" && a.size() == 5) {
      Binding b;
      b.where = where;
      std::vector<std::pair<uint32_t, uint32_t>> rows;
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !row_list(a[3], rows) ||
          !identifier(a[4]) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      b.function = std::string(a[4]);
      for (const auto& [first, last] : rows)
        for (uint64_t r = first; r <= last && out.bindings.size() < kMaxDeclarations; ++r) {
          b.row = uint32_t(r);
          out.bindings.push_back(b);
        }
      continue;
    } else if (macro == "BIND_LIST" && a.size() == 6) {
      Binding b;
      b.where = where;
      uint32_t first_row = 0;
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !number(a[3], first_row) ||
          !identifier(a[4]) || !identifier(a[5]) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      const std::vector<std::string> names = list_lines(text, a[5]);
      if (names.empty()) {
        bad("no line of the list it names is in this file");
        continue;
      }
      for (size_t i = 0; i < names.size() && out.bindings.size() < kMaxDeclarations; ++i) {
        b.row = uint32_t(std::min<uint64_t>(uint64_t(first_row) + i, 0xFFFFFFFFu));
        b.function = names[i];
        out.bindings.push_back(b);
      }
      continue;
    } else if (macro == "COPY" && a.size() == 3) {
      Copy c{};
      if (!number(a[0], c.address) || !number(a[1], c.bytes) || !number(a[2], c.element) ||
          (c.element != 0 && c.element != 1 && c.element != 2 && c.element != 4))
        bad("malformed");
      else
        out.copies.push_back(c);
      continue;
    } else if (macro == "CLEAR" && a.size() == 2) {
      Clear c{};
      if (!number(a[0], c.first) || !number(a[1], c.last) || c.last < c.first)
        bad("malformed");
      else
        out.clears.push_back(c);
      continue;
    } else {
      bad("unknown, or the wrong number of arguments");
      continue;
    }
    if (!ok) {
      bad("malformed");
      continue;
    }
    if (o.kind == Kind::Records) {
      for (const Field& f : o.fields)
        if (f.disc_offset + f.size > o.disc_record || f.native_offset + f.size > o.native_record) ok = false;
      if (!ok || o.disc_record == 0 || o.native_record == 0) {
        bad("a field lies outside its record");
        continue;
      }
    }
    bool twice = false;
    for (const Object& d : out.objects) twice = twice || d.name == o.name;
    if (twice) {
      bad("the object is declared twice");
      continue;
    }
    out.objects.push_back(std::move(o));
  }
  return errors.empty();
}

void parse_functions(std::string_view text, Declarations& out) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view name = trim(text.substr(at, end - at));
    if (identifier(name)) out.functions.emplace_back(name);
    at = end + 1;
  }
}

void parse_header(std::string_view text, std::string_view include, Declarations& out) {
  // The text without comments, string literals and preprocessor lines, so that only
  // declarations and code are looked at.
  std::string code;
  code.reserve(text.size());
  bool line_start = true, directive = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (directive) {
      if (c == '\n' && (i == 0 || text[i - 1] != '\\')) directive = false, line_start = true, code += '\n';
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      code += '\n';
      line_start = true;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
      code += ' ';
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      i = std::min(j, text.size());
      code += ' ';
      continue;
    }
    if (line_start && c == '#') {
      directive = true;
      continue;
    }
    if (c == '\n') line_start = true;
    else if (c != ' ' && c != '\t') line_start = false;
    code += c;
  }
  static const std::set<std::string_view> kNotTypes = {"return", "sizeof", "if", "while", "for", "switch", "case",
                                                       "alignof", "decltype", "static_assert", "typeof", "alignas",
                                                       "noexcept", "__attribute__", "else", "do", "throw", "new",
                                                       "delete", "operator", "goto"};
  // A name followed by '(' declares a function when what stands before it is a type: a
  // name that is no keyword of an expression, or a '*' or '&' of one.
  std::string_view before;  // the previous token
  auto is_ident = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  for (size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (!is_ident(c)) {
      before = std::string_view(code).substr(i, 1);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && is_ident(code[end])) ++end;
    const std::string_view name = std::string_view(code).substr(i, end - i);
    size_t next = end;
    while (next < code.size() && (code[next] == ' ' || code[next] == '\t' || code[next] == '\n')) ++next;
    const bool type_before = before == "*" || before == "&" ||
                             (!before.empty() && is_ident(before[0]) && kNotTypes.count(before) == 0);
    if (next < code.size() && code[next] == '(' && type_before && identifier(name) &&
        kNotTypes.count(name) == 0 && out.headers.size() < kMaxDeclarations * 4)
      out.headers.emplace(std::string(name), std::string(include));
    before = name;
    i = end;
  }
}

bool module_imports(const uint8_t* rel, size_t size, std::vector<uint32_t>& addresses, std::string& why) {
  constexpr uint8_t kSection = 202, kEnd = 203;
  if (rel == nullptr || size < 0x30) {
    why = "shorter than a module header";
    return false;
  }
  const uint32_t table = be32(rel + 0x28), table_size = be32(rel + 0x2C);
  if (uint64_t(table) + table_size > size || table_size % 8 != 0) {
    why = "its import table runs past its bytes";
    return false;
  }
  // One relocation per 8 bytes of the module at most, over all its lists together.
  uint64_t budget = size / 8;
  for (uint32_t e = 0; e < table_size; e += 8) {
    const uint32_t from = be32(rel + table + e);
    uint64_t at = be32(rel + table + e + 4);
    for (;; at += 8) {
      if (at + 8 > size) {
        why = "a relocation list runs past its bytes";
        return false;
      }
      if (budget-- == 0) {
        why = "its relocation lists overlap";
        return false;
      }
      const uint8_t type = rel[at + 2];
      if (type == kEnd) break;
      if (type == kSection || type == 0 || type == 201) continue;
      if (from == 0) addresses.push_back(be32(rel + at + 4));
    }
  }
  return true;
}

Result generate(const Declarations& decl, const uint8_t* dol, size_t dol_size, const std::vector<Module>& modules,
                const std::vector<std::string>& read_refusals) {
  Result r;
  r.refusals = read_refusals;
  std::vector<std::string> unplaced;
  auto refuse = [&](const std::string& what) { r.refusals.push_back(what); };

  uint32_t bss = 0, bss_size = 0;
  if (dol != nullptr && dol_size >= 0x100) {
    bss = be32(dol + 0xD8);
    bss_size = be32(dol + 0xDC);
  }
  auto at = [&](uint32_t address, uint32_t size) -> const uint8_t* {
    if (dol == nullptr) return nullptr;
    const int64_t off = dol_section_offset(dol, dol_size, address, size);
    return off < 0 ? nullptr : dol + off;
  };
  auto in_bss = [&](uint32_t address, uint32_t size) {
    const uint64_t a = address, e = uint64_t(address) + size, b = bss, be = uint64_t(bss) + bss_size;
    return bss_size != 0 && a < be && b < e;
  };

  // The extent of every fillable object on this disc: its bytes, or its records times the
  // count its count word (or the code, for a located object) gives. False with the refusal
  // made when the extent does not hold.
  std::map<std::string, uint32_t> extent;
  std::map<std::string, uint32_t> rows_of;
  auto counted = [](const Object& o) { return o.kind == Kind::Records || (o.kind == Kind::Plain && o.disc_record != 0); };
  auto measure = [&](const Object& o, const Found* found, const std::string& reader) {
    uint64_t bytes = o.bytes;
    if (counted(o)) {
      uint32_t count = o.count;
      bool have = o.kind == Kind::Records && o.count_address == 0;
      if (o.count_address != 0) {
        const uint8_t* w = at(o.count_address, 4);
        if (w == nullptr) {
          refuse(o.name + ": its count word at " + hex(o.count_address) + " is not in the main executable" + reader);
          return false;
        }
        count = be32(w);
        have = true;
        if (found != nullptr && found->has_count && found->count != count) {
          refuse(o.name + ": the code hands over " + std::to_string(found->count) + " records, its count word at " +
                 hex(o.count_address) + " says " + std::to_string(count) + reader);
          return false;
        }
      } else if (found != nullptr && found->has_count) {
        count = found->count;
        have = true;
      }
      if (!have) {
        refuse(o.name + ": nothing on the disc gives its record count" + reader);
        return false;
      }
      if (count > o.max_count) {
        refuse(o.name + ": " + std::to_string(count) + " records on the disc, room for " +
               std::to_string(o.max_count) + " in the native object" + reader);
        return false;
      }
      rows_of[o.name] = count;
      bytes = uint64_t(o.disc_record) * count;
    }
    if (bytes > 0xFFFFFFFFu || uint64_t(o.address) + bytes > 0x100000000ull) {
      refuse(o.name + ": its extent runs past the console's address space" + reader);
      return false;
    }
    if (at(o.address, uint32_t(bytes)) == nullptr) {
      // The zero-initialised range also spans the small-data sections the file holds:
      // only what no section holds is in it.
      if (in_bss(o.address, uint32_t(bytes))) {
        refuse(o.name + " at " + hex(o.address) + " lies in the zero-initialised area" + reader);
        return false;
      }
      char b[16];
      snprintf(b, sizeof b, "%X", uint32_t(bytes));
      refuse(o.name + ": no data at " + hex(o.address) + " (+0x" + b + ") in the main executable" + reader);
      return false;
    }
    extent[o.name] = uint32_t(bytes);
    return true;
  };
  std::vector<const Object*> candidates;
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Plain && o.kind != Kind::Swapped && o.kind != Kind::Records) continue;
    if (o.located) continue;  // placed once the code has been read, below
    if (measure(o, nullptr, "")) candidates.push_back(&o);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Object* a, const Object* b) { return a->address < b->address; });
  // An object that starts inside one placed before it is refused: the bytes are already
  // another object's.
  std::vector<const Object*> placed;
  for (const Object* o : candidates) {
    if (!placed.empty()) {
      const Object* a = placed.back();
      if (uint64_t(a->address) + extent[a->name] > o->address) {
        refuse(o->name + " (" + hex(o->address) + ", " + std::to_string(extent[o->name]) + " bytes) overlaps " +
               a->name + " (" + hex(a->address) + ", " + std::to_string(extent[a->name]) + " bytes)");
        continue;
      }
    }
    placed.push_back(o);
  }
  std::set<std::string> functions(decl.functions.begin(), decl.functions.end());
  std::set<std::string> used_functions;
  std::set<std::string> views;
  std::string relocs;
  auto view = [&](const std::string& name, uint64_t off) {
    views.insert(name);
    return "(uint64_t)(uintptr_t)(vask_data_" + name + " + " + std::to_string(off) + ")";
  };
  // Only a region that is on the disc is copied, and only such a region can hold a
  // slot's or a holder's console address.
  std::string copies, clears;
  std::vector<Copy> accepted;
  for (const Copy& c : decl.copies) {
    const uint8_t* b = at(c.address, c.bytes);
    if (b == nullptr) {
      refuse("the copy of " + std::to_string(c.bytes) + " bytes at " + hex(c.address) +
             " is not in the main executable");
      continue;
    }
    char line[160];
    snprintf(line, sizeof line, "  {0x%08Xu, %u, %u, 0x%08Xu},\n", c.address, c.bytes, c.element,
             c.bytes == 0 ? 0u : uint32_t(crc32(0, b, c.bytes)));
    copies += line;
    accepted.push_back(c);
  }
  for (const Clear& c : decl.clears) {
    char line[64];
    snprintf(line, sizeof line, "  {0x%08Xu, 0x%08Xu},\n", c.first, c.last);
    clears += line;
  }

  auto in_copy = [&](uint32_t v) {
    for (const Copy& c : accepted)
      if (v - c.address < c.bytes) return true;
    return false;
  };
  auto native_offset_in = [&](const Object& o, uint32_t off, uint64_t& native) {
    if (o.kind != Kind::Records) {
      native = off;
      return true;
    }
    const uint32_t rec = off / o.disc_record, within = off % o.disc_record;
    auto at_native = [&](uint32_t n) {
      native = uint64_t(rec) * o.native_record + n;
      return true;
    };
    if (within == 0) return at_native(0);
    for (const Field& f : o.fields)
      if (f.disc_offset == within) return at_native(f.native_offset);
    for (const Slot& s : o.slots)
      if (s.disc_offset == within) return at_native(s.native_offset);
    return false;
  };

  // The disc bytes between slot repeats of an object (its record, or its whole extent).
  auto slot_stride = [&](const Object& o) {
    const uint32_t n = extent[o.name];
    return o.kind == Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
  };
  auto slot_name = [](const std::string& object, uint64_t off) {
    char name[256];
    snprintf(name, sizeof name, "%s+0x%llX", object.c_str(), static_cast<unsigned long long>(off));
    return std::string(name);
  };
  // A function is taken by address from the header that declares it, never declared anew
  // here, so that a signature the generator cannot know is the compiler's to check.
  std::set<std::string> headers_used;
  auto declared = [&](const std::string& fn, const std::string& what) {
    const auto h = decl.headers.find(fn);
    if (h == decl.headers.end()) {
      unplaced.push_back(what + ": " + fn + " is declared in no header the build was given");
      return false;
    }
    headers_used.insert(h->second);
    used_functions.insert(fn);
    return true;
  };

  // Named handlers: a binding gives the function of one slot of one row, and the console
  // value the disc holds there names that function in every other slot that holds it.
  std::map<std::string, const Object*> placed_by_name;
  for (const Object* o : placed) placed_by_name[o->name] = o;
  std::map<std::pair<std::string, uint32_t>, std::string> bound;  // (object, disc offset)
  std::map<uint32_t, std::string> named;                          // console value
  for (const Binding& b : decl.bindings) {
    const std::string row = b.object + " row " + std::to_string(b.row) + " (" + b.where + ")";
    const auto po = placed_by_name.find(b.object);
    if (po == placed_by_name.end()) {
      unplaced.push_back(row + ": binds " + b.function + ", but the build could not place " + b.object);
      continue;
    }
    const Object& o = *po->second;
    const Slot* slot = nullptr;
    for (const Slot& sl : o.slots)
      if (sl.disc_offset == b.offset && sl.kind == SlotKind::Function) slot = &sl;
    const uint64_t off = uint64_t(b.row) * b.stride + b.offset;
    if (slot == nullptr || slot_stride(o) != b.stride) {
      unplaced.push_back(row + ": binds " + b.function + " where the object has no function slot");
      continue;
    }
    if (off + 4 > extent[o.name]) {
      unplaced.push_back(row + ": binds " + b.function + " past the object's " + std::to_string(extent[o.name]) +
                         " bytes on this disc");
      continue;
    }
    if (functions.count(b.function) == 0) {
      unplaced.push_back(row + ": binds " + b.function + ", which is no function of the program");
      continue;
    }
    const uint32_t v = be32(at(o.address, extent[o.name]) + off);
    char fn[32];
    snprintf(fn, sizeof fn, "fn_%08X", v);
    if (v == 0) {
      unplaced.push_back(slot_name(o.name, off) + ": null on the disc where " + b.function + " is bound");
      continue;
    }
    if (functions.count(fn) != 0 && b.function != fn) {
      unplaced.push_back(slot_name(o.name, off) + ": " + hex(v) + " is " + fn + " of the program, not " + b.function);
      continue;
    }
    const auto [it, fresh] = named.emplace(v, b.function);
    if (!fresh && it->second != b.function) {
      unplaced.push_back(slot_name(o.name, off) + ": " + hex(v) + " is bound to both " + it->second + " and " +
                         b.function);
      continue;
    }
    bound[{o.name, uint32_t(off)}] = b.function;
  }

  // Objects the disc's code places: the named functions' console addresses come from
  // their names or from the slots bound to them; every address found is checked against
  // the executable's sections and the rows already placed.
  std::map<std::string, uint32_t> learned;
  for (const auto& [v, name] : named) learned.emplace(name, v);
  auto function_address = [&](const std::string& f) -> uint32_t {
    uint32_t v = 0;
    if (f.size() == 11 && f.rfind("fn_", 0) == 0 && number("0x" + f.substr(3), v)) return v;
    const auto it = learned.find(f);
    return it == learned.end() ? 0 : it->second;
  };
  std::string located_lines;
  std::deque<Object> located_store;  // the located objects at their found addresses
  std::unique_ptr<Code> code;
  for (const Object& o : decl.objects) {
    if (!o.located || (o.kind != Kind::Plain && o.kind != Kind::Swapped && o.kind != Kind::Records)) continue;
    if (code == nullptr) code = std::make_unique<Code>(dol, dol_size);
    const Locator& l = o.locator;
    const std::string reader = " (" + l.function + " reads it; " + l.where + ")";
    Found found;
    std::string why;
    if (!locate(*code, l, function_address(l.function), found, why)) {
      refuse(o.name + ": not found in the disc's code: " + why + reader);
      continue;
    }
    if (o.address != 0 && o.address != found.address) {
      refuse(o.name + ": the code places it at " + hex(found.address) + ", its declaration at " + hex(o.address) +
             reader);
      continue;
    }
    if (code->in_text(found.address)) {
      refuse(o.name + ": the code's " + hex(found.address) + " lies in a code section" + reader);
      continue;
    }
    Object copy = o;
    copy.address = found.address;
    if (!measure(copy, &found, reader)) continue;
    if (!code->in_data(copy.address, std::max<uint32_t>(extent[copy.name], 1))) {
      refuse(o.name + ": the code's " + hex(copy.address) + " (+" + std::to_string(extent[copy.name]) +
             " bytes) lies in no data section" + reader);
      continue;
    }
    const auto next = std::upper_bound(placed.begin(), placed.end(), copy.address,
                                       [](uint32_t a, const Object* p) { return a < p->address; });
    const Object* clash = nullptr;
    if (next != placed.end() && uint64_t(copy.address) + extent[copy.name] > (*next)->address) clash = *next;
    if (next != placed.begin() && uint64_t((*(next - 1))->address) + extent[(*(next - 1))->name] > copy.address)
      clash = *(next - 1);
    if (clash != nullptr) {
      refuse(o.name + ": the code's " + hex(copy.address) + " (" + std::to_string(extent[copy.name]) +
             " bytes) overlaps " + clash->name + " (" + hex(clash->address) + ", " +
             std::to_string(extent[clash->name]) + " bytes)" + reader);
      continue;
    }
    if (learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", the console address a slot bound to it holds)";
    located_store.push_back(std::move(copy));
    placed.insert(next, &located_store.back());
    ++r.located;
    located_lines += "  " + o.name + " at " + hex(found.address) + ", " + std::to_string(extent[o.name]) + " bytes" +
                     (rows_of.count(o.name) != 0 ? ", " + std::to_string(rows_of[o.name]) + " records" : "") +
                     ": " + found.how + "\n";
  }

  // Zero-initialised globals: nothing fills them, but a room module may import one, and
  // its start code may publish into it. Each stands where the executable holds no bytes
  // (inside the zero-initialised range when the header gives one) and reaches up to the
  // next address the build knows.
  std::vector<const Object*> zeros;
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Zero) continue;
    if (at(o.address, 1) != nullptr) {
      refuse(o.name + " at " + hex(o.address) + " is declared zero-initialised, but the main executable holds bytes "
             "there");
    } else if (bss_size != 0 && !in_bss(o.address, 1)) {
      refuse(o.name + " at " + hex(o.address) + " lies outside the zero-initialised range (" + hex(bss) + ", " +
             std::to_string(bss_size) + " bytes)");
    } else {
      zeros.push_back(&o);
    }
  }
  std::stable_sort(zeros.begin(), zeros.end(), [](const Object* a, const Object* b) { return a->address < b->address; });
  r.zero = uint32_t(zeros.size());
  auto find_zero = [&](uint32_t v, uint32_t& off) -> const Object* {
    auto it = std::upper_bound(zeros.begin(), zeros.end(), v, [](uint32_t a, const Object* o) { return a < o->address; });
    if (it == zeros.begin()) return nullptr;
    const Object* z = *(it - 1);
    uint64_t end = it != zeros.end() ? (*it)->address : uint64_t(z->address) + 0x10000;
    const auto p = std::upper_bound(placed.begin(), placed.end(), z->address,
                                    [](uint32_t a, const Object* o) { return a < o->address; });
    if (p != placed.end()) end = std::min<uint64_t>(end, (*p)->address);
    if (v >= end) return nullptr;
    off = v - z->address;
    return z;
  };

  // Fill rows, and the slots of each placed object.
  std::string rows, lists, room;
  for (const Object* op : placed) {
    const Object& o = *op;
    const uint32_t n = extent[o.name];
    const uint8_t* bytes = at(o.address, n);
    const uint32_t crc = n == 0 ? 0 : uint32_t(crc32(0, bytes, n));
    char line[512];
    views.insert(o.name);
    if (o.kind == Kind::Records) {
      lists += "static const PcDiscField pcff_" + o.name + "[] = {";
      for (const Field& f : o.fields) {
        snprintf(line, sizeof line, "{%u, %u, %u}, ", f.native_offset, f.disc_offset, f.size);
        lists += line;
      }
      if (o.fields.empty()) lists += "{0, 0, 0}";
      lists += "};\n";
      snprintf(line, sizeof line,
               "  {PC_DISC_FILL_RECORDS, vask_data_%s, 0x%08Xu, 0, 0, %u, pcff_%s, %zu, %u, %u, 0x%08Xu},\n",
               o.name.c_str(), o.address, o.native_record, o.name.c_str(), o.fields.size(), o.disc_record,
               rows_of[o.name], crc);
    } else {
      snprintf(line, sizeof line, "  {%s, vask_data_%s, 0x%08Xu, %u, %u, 0, nullptr, 0, 0, 0, 0x%08Xu},\n",
               o.kind == Kind::Plain ? "PC_DISC_FILL_PLAIN" : "PC_DISC_FILL_SWAPPED", o.name.c_str(), o.address, n,
               o.kind == Kind::Swapped ? o.element : 0, crc);
    }
    rows += line;
    room += "  &vask_data_size_" + o.name + ",\n";
    ++r.rows;
    r.bytes += n;

    if (o.slots.empty()) continue;
    const uint32_t stride = o.kind == Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
    const uint32_t nstride = o.kind == Kind::Records ? o.native_record : (o.native_stride == 0 ? stride : o.native_stride);
    const uint32_t repeats = stride == 0 ? 0 : n / stride;
    if (repeats > kMaxRepeats) {
      unplaced.push_back(o.name + ": more slot repeats than the generator takes");
      continue;
    }
    const bool big_endian = o.kind == Kind::Plain;
    for (uint32_t rep = 0; rep < repeats; ++rep) {
      for (const Slot& s : o.slots) {
        char name[256];
        snprintf(name, sizeof name, "%s+0x%X", o.name.c_str(), rep * stride + s.disc_offset);
        if (uint64_t(s.disc_offset) + 4 > stride || uint64_t(s.native_offset) + 4 > nstride) {
          unplaced.push_back(std::string(name) + ": the slot lies outside its record");
          continue;
        }
        const uint32_t v = be32(bytes + uint64_t(rep) * stride + s.disc_offset);
        if (v == 0) continue;  // a null pointer stays null
        const std::string slot = view(o.name, uint64_t(rep) * nstride + s.native_offset);
        std::string value;
        if (s.kind == SlotKind::Function) {
          char fn[32];
          snprintf(fn, sizeof fn, "fn_%08X", v);
          std::string function = fn;
          const auto b = bound.find({o.name, rep * stride + s.disc_offset});
          if (b != bound.end()) {
            function = b->second;
          } else if (const auto nm = named.find(v); nm != named.end()) {
            function = nm->second;
          } else if (functions.count(fn) == 0) {
            unplaced.push_back(std::string(name) + ": " + hex(v) + " is no function of the program");
            continue;
          }
          if (!declared(function, name)) continue;
          value = "(uint64_t)(uintptr_t)&" + function;
        } else if (s.kind == SlotKind::Text && in_copy(v)) {
          value = std::to_string(v) + "u";
        } else if (const Object* t = find_object(placed, extent, v)) {
          uint64_t off;
          if (s.kind == SlotKind::Text && t->kind != Kind::Plain) {
            unplaced.push_back(std::string(name) + ": the text at " + hex(v) + " lies in converted data");
            continue;
          }
          if (!native_offset_in(*t, v - t->address, off)) {
            unplaced.push_back(std::string(name) + ": " + hex(v) + " points between the fields of " + t->name);
            continue;
          }
          value = view(t->name, off);
        } else if (in_copy(v)) {
          value = std::to_string(v) + "u";
        } else {
          unplaced.push_back(std::string(name) + ": " + hex(v) + " lies in no object");
          continue;
        }
        relocs += "  {" + slot + ", " + value + ", " + (big_endian ? "1" : "0") + "},\n";
        ++r.relocations;
      }
    }
  }

  // Holders: published here, and every one listed for the start-up check, so that none is
  // left at zero for the game to run with.
  std::string holders;
  std::map<std::string, const Object*> by_name;
  for (const Object& o : decl.objects) by_name[o.name] = &o;
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Holder && o.kind != Kind::Count && o.kind != Kind::Address) continue;
    const Object* target = by_name.count(o.target) != 0 ? by_name[o.target] : nullptr;
    const bool is_placed = target != nullptr && extent.count(target->name) != 0 &&
                           std::find_if(placed.begin(), placed.end(),
                                        [&](const Object* p) { return p->name == target->name; }) != placed.end();
    const bool is_built = target != nullptr && target->kind == Kind::Built;
    views.insert(o.name);
    // A holder is a pointer or a 32-bit word: its own size is what start-up reads.
    holders += "  {\"" + o.name + "\", vask_data_" + o.name + ", " +
               (o.kind == Kind::Holder ? "vask_data_size_" + o.name : std::string("4")) + "},\n";
    ++r.holders;
    if (o.kind == Kind::Holder && (is_placed || is_built)) {
      relocs += "  {" + view(o.name, 0) + ", " + view(o.target, 0) + ", 0},\n";
    } else if (o.kind == Kind::Count && is_placed && rows_of.count(o.target) != 0) {
      relocs += "  {" + view(o.name, 0) + ", " + std::to_string(rows_of[o.target]) + "u, 0},\n";
    } else if (o.kind == Kind::Address && o.holds != 0 && in_copy(o.holds)) {
      relocs += "  {" + view(o.name, 0) + ", " + std::to_string(o.holds) + "u, 0},\n";
    } else {
      if (o.kind == Kind::Address)
        unplaced.push_back(o.name + ": holds " + hex(o.holds) + ", which lies in no region copied into console memory");
      else
        unplaced.push_back(o.name + ": holds " + (o.kind == Kind::Count ? "the count of " : "") + o.target +
                           ", which the build could not place");
      // Start-up stops on a holder left at zero.
      r.startup_unplaced.push_back(unplaced.back());
      continue;
    }
    ++r.relocations;
  }

  // Word tables given the program's addresses of its globals.
  for (const Naming& n : decl.namings) {
    const Object* table = by_name.count(n.table) != 0 ? by_name[n.table] : nullptr;
    const Object* global = by_name.count(n.global) != 0 ? by_name[n.global] : nullptr;
    if (table == nullptr || table->kind != Kind::Words) {
      unplaced.push_back(n.table + " word " + std::to_string(n.index) + " (" + n.where + "): no word table of that name");
      continue;
    }
    if (global == nullptr || global->kind == Kind::Built) {
      unplaced.push_back(n.table + " word " + std::to_string(n.index) + " (" + n.where + "): " + n.global +
                         " is no declared global");
      continue;
    }
    relocs += "  {" + view(n.table, uint64_t(n.index) * 4) + ", " + view(n.global, 0) + ", 0},\n";
    ++r.relocations;
  }

  // The resolver's rows: every main-program address a room module imports, to the native
  // function or object it names.
  std::map<uint32_t, std::string> resolver;
  for (const Module& m : modules) {
    std::vector<uint32_t> imports;
    std::string why;
    if (!module_imports(m.bytes, m.size, imports, why)) {
      refuse("the room module " + m.name + ": " + why);
      continue;
    }
    for (uint32_t v : imports) {
      if (resolver.count(v) != 0) continue;
      char fn[32];
      snprintf(fn, sizeof fn, "fn_%08X", v);
      const auto nm = named.find(v);
      const std::string function = nm != named.end() ? nm->second : std::string(fn);
      const std::string what = "the room module " + m.name + ": its import of " + hex(v);
      uint64_t off;
      if (nm != named.end() || functions.count(fn) != 0) {
        resolver[v] = declared(function, what) ? "(const void*)&" + function : "";
      } else if (const Object* t = find_object(placed, extent, v); t != nullptr && native_offset_in(*t, v - t->address, off)) {
        views.insert(t->name);
        resolver[v] = "vask_data_" + t->name + " + " + std::to_string(off);
      } else if (in_copy(v)) {
        resolver[v] = "(const void*)(uintptr_t)" + std::to_string(v) + "u";
      } else if (uint32_t zoff = 0; const Object* z = find_zero(v, zoff)) {
        views.insert(z->name);
        resolver[v] = "vask_data_" + z->name + " + " + std::to_string(zoff);
      } else {
        resolver[v] = "";
        unplaced.push_back("the room module " + m.name + ": its import of " + hex(v) + " resolves to nothing");
      }
    }
  }
  std::string resolver_rows;
  for (const auto& [console, native] : resolver) {
    if (native.empty()) continue;
    char head[32];
    snprintf(head, sizeof head, "  {0x%08Xu, ", console);
    resolver_rows += head + native + "},\n";
    ++r.resolver_rows;
  }

  // The source.
  std::string& s = r.source;
  s += "// The game's data tables, made by vask_game_data from the player's main executable; do not edit.\n";
  s += "#include <stdint.h>\n\n#include \"pc_data_fill.h\"\n#include \"pc_data_relocate.h\"\n";
  s += "#include \"pc_data_holders.h\"\n#include \"pc_rel_link.h\"\n";
  for (const std::string& h : headers_used) s += "#include \"" + h + "\"\n";
  s += "\nextern \"C\" {\n";
  for (const std::string& v : views)
    s += "extern unsigned char vask_data_" + v + "[];\nextern const uint32_t vask_data_size_" + v + ";\n";
  s += lists;
  const auto count_of = [](const std::string& body) { return uint32_t(std::count(body.begin(), body.end(), '\n')); };
  auto emit = [&](const char* type, const char* name, const char* count_name, const std::string& body) {
    const uint32_t n = count_of(body);
    s += std::string("const ") + type + " " + name + "[] = {\n" + (n == 0 ? std::string("  {},\n") : body) + "};\n";
    s += std::string("const uint32_t ") + count_name + " = " + std::to_string(n) + ";\n";
  };
  emit("PcDiscFillRow", "pc_disc_fill_rows", "pc_disc_fill_row_count", rows);
  s += "const uint32_t* const pc_disc_fill_room[] = {\n" + (room.empty() ? std::string("  nullptr,\n") : room) + "};\n";
  emit("PcDataCopy", "pc_data_copies", "pc_data_copy_count", copies);
  emit("PcDataClear", "pc_data_clears", "pc_data_clear_count", clears);
  emit("PcDataReloc", "pc_data_relocs", "pc_data_reloc_count", relocs);
  emit("PcDataHolder", "pc_data_holders", "pc_data_holder_count", holders);
  s += "const PcRelMainRow pc_rel_main_table[] = {\n" + (resolver_rows.empty() ? std::string("  {0, nullptr},\n") : resolver_rows) +
       "};\nconst unsigned pc_rel_main_table_count = " + std::to_string(r.resolver_rows) + ";\n";
  s += "const uint32_t pc_data_unplaced_count = " + std::to_string(unplaced.size() + r.refusals.size()) + ";\n";
  s += "}  // extern \"C\"\n";

  // The report.
  r.unplaced = uint32_t(unplaced.size() + r.refusals.size());
  std::string& p = r.report;
  char head[256];
  snprintf(head, sizeof head,
           "game data: %u rows, %u bytes, %u relocations, %u holders, %u copies, %u clears, %u resolver rows\n", r.rows,
           r.bytes, r.relocations, r.holders, count_of(copies), count_of(clears), r.resolver_rows);
  p += head;
  snprintf(head, sizeof head, "room modules: %zu\nzero-initialised globals: %u\n", modules.size(), r.zero);
  p += head;
  std::string built;
  for (const Object& o : decl.objects)
    if (o.kind == Kind::Built) built += " " + o.name;
  if (!built.empty()) p += "built at run time:" + built + "\n";
  if (!located_lines.empty()) p += "found in the disc's code:\n" + located_lines;
  if (r.refusals.empty() && unplaced.empty()) {
    p += "not placed: none\n";
  } else {
    p += "not placed:\n";
    for (const std::string& f : r.refusals) p += "  " + f + "\n";
    for (const std::string& u : unplaced) p += "  " + u + "\n";
  }
  r.ok = r.refusals.empty() && unplaced.empty();
  return r;
}

}  // namespace gamedata
