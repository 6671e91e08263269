// The declarations written beside the game's data objects, the function map and the
// headers' function names, as the generator reads them: every malformed line is an error
// naming its file and line, and every list and count is bounded.
#include <algorithm>
#include <set>

#include "game_data_rules.h"
#include "game_data_text.h"

namespace gamedata {

using namespace text;

namespace {

// The result is a view into the caller's text, so nothing is copied and it lives only as long as
// that text. Newlines and carriage returns are stripped too, because an invocation's arguments may
// be spread over several lines.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Takes 1 to 200 ASCII characters and no leading digit. The parser also calls it on a single
// character and on a growing prefix of the text to find where a macro's name ends, so a change to
// the accepted characters changes how invocations are recognised.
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
// The space-separated words of a quoted list, at most kMaxListItems of them.
bool quoted_words(std::string_view arg, std::vector<std::string_view>& out) {
  // Views into `arg` are appended to `out`, and a refusal can leave some behind, so callers drop
  // `out` on false. The text "" succeeds with no words: a caller that needs one checks for that
  // itself.
  arg = trim(arg);
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
  arg = arg.substr(1, arg.size() - 2);
  size_t at = 0;
  while (at < arg.size()) {
    if (arg[at] == ' ') {
      ++at;
      continue;
    }
    // A list that is too long is refused as a whole rather than cut, so no item goes missing
    // unnoticed.
    if (out.size() >= kMaxListItems) return false;
    size_t end = arg.find(' ', at);
    if (end == std::string_view::npos) end = arg.size();
    out.push_back(arg.substr(at, end - at));
    at = end;
  }
  return true;
}

// A literal of a "float" form: digits, a point and digits ("0.5", "2"), at most eight
// figures, so that it reads as the same float everywhere.
bool literal(std::string_view w, float& out) {
  // Nine characters are eight figures and the point. The length limit also keeps the sums below
  // far from overflowing 64 bits.
  if (w.empty() || w.size() > 9) return false;
  uint64_t whole = 0, part = 0, scale = 1;
  bool point = false, figures = false;
  for (const char c : w) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    figures = true;
    // `part` and `scale` grow together, so zeros after the point keep their place: "0.05" ends
    // with part 5 and scale 100, and "0.25" with 25 and 100. A second point falls through to the
    // digit test and is refused.
    if (point) part = part * 10 + uint64_t(c - '0'), scale *= 10;
    else whole = whole * 10 + uint64_t(c - '0');
  }
  // "." has no figures and "2." ends in its point, so both are refused; ".5" passes, with a whole
  // part of 0.
  if (!figures || w.back() == '.') return false;
  out = float(double(whole) + double(part) / double(scale));
  return true;
}

// The "float" form of a code locator: the word, then the literals no constant is.
bool float_form(std::string_view form, std::vector<float>& literals) {
  std::vector<std::string_view> words;
  // Nine words are "float" itself and at most eight literals. The first word must match exactly,
  // since the caller has only tested how the form begins.
  if (!quoted_words(form, words) || words.empty() || words[0] != "float" || words.size() > 9) return false;
  for (size_t k = 1; k < words.size(); ++k) {
    float v = 0;
    if (!literal(words[k], v)) return false;
    literals.push_back(v);
  }
  return true;
}

// Splits each word at its first colon and leaves the tail unread, because its meaning depends on
// the caller: a size for fields_of, a kind for slots_of, a name for NEEDED. "8>12:4" gives disc 8,
// native 12 and tail "4"; "8:4" gives 8 for both offsets.
bool list(std::string_view arg, std::vector<Item>& out) {
  std::vector<std::string_view> words;
  if (!quoted_words(arg, words)) return false;
  for (const std::string_view item : words) {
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

// Reads "0:4 4>8:2" as a four-byte field at 0 on both sides and a two-byte field at 4 that moves
// to 8. Whether the fields fit their records is checked later, once the record sizes are known.
bool fields_of(std::string_view arg, std::vector<Field>& out) {
  std::vector<Item> items;
  if (!list(arg, items)) return false;
  for (const Item& it : items) {
    uint32_t size;
    // `size` has no initial value: the order of the tests matters, since it is read only after
    // number() has succeeded.
    if (!number(it.tail, size) || (size != 1 && size != 2 && size != 4)) return false;
    out.push_back({it.disc, it.native, size});
  }
  return true;
}

// A slot has no size in the text because the parser takes each one as four bytes in its overlap
// and stride checks. An unknown kind refuses the whole list.
bool slots_of(std::string_view arg, std::vector<Slot>& out) {
  std::vector<Item> items;
  if (!list(arg, items)) return false;
  for (const Item& it : items) {
    SlotKind k;
    if (it.tail == "fn") k = SlotKind::Function;
    else if (it.tail == "data") k = SlotKind::Data;
    else if (it.tail == "text") k = SlotKind::Text;
    else if (it.tail == "string") k = SlotKind::String;
    else if (it.tail == "callback") k = SlotKind::Callback;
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
  // The last argument has no comma after it, so it is added here. Empty parentheses therefore give
  // one empty argument, never none, and callers may read a[0] after testing that the list is not
  // empty.
  args.push_back(trim(inside.substr(start)));
  return args;
}

// "1-12 40 44-46": the rows a binding names, as inclusive ranges.
bool row_list(std::string_view arg, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  std::vector<std::string_view> words;
  if (!quoted_words(arg, words)) return false;
  for (const std::string_view item : words) {
    const size_t dash = item.find('-');
    uint32_t first = 0, last = 0;
    if (dash == std::string_view::npos) {
      if (!number(item, first)) return false;
      last = first;
    } else if (!number(item.substr(0, dash), first) || !number(item.substr(dash + 1), last)) {
      return false;
    }
    // The order is tested first because the unsigned difference would wrap when `last` is the
    // smaller. The length limit matters since the binding macros expand a range into one binding
    // for each row.
    if (last < first || last - first >= kMaxRepeats) return false;
    out.push_back({first, last});
  }
  return !out.empty();
}

// The lines "MACRO(function, ...)" of a file that begin with the macro, in file order: the
// rows of a table that a list binding names, each with its functions (one a slot, null
// where an argument names none) and where the line begins. A row made with a variant of
// the macro ("MACRO_VARIANT(...)") is a row of the same list: left out, every later row
// would be bound one slot early.
struct ListLine {
  std::vector<std::string> functions;
  // An offset into the whole text rather than a line number; BIND_LIST turns it into one by
  // counting newlines.
  size_t at = 0;
};
// Searches all of the text it is given, so lines above the binding that names the list count as
// well as those below it. The result's order is the row order.
std::vector<ListLine> list_lines(std::string_view text, std::string_view macro) {
  std::vector<ListLine> lines;
  size_t at = 0;
  while ((at = text.find(macro, at)) != std::string_view::npos && lines.size() < kMaxListItems * 16) {
    const size_t line_start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    // Steps over a variant's suffix to the parenthesis: with the macro ROW, both "ROW(" and
    // "ROW_SMALL(" reach it, while "ROWS(" stops at the S and is skipped below.
    size_t open = at + macro.size();
    if (open < text.size() && text[open] == '_')
      while (open < text.size() && (text[open] == '_' || (text[open] >= 'A' && text[open] <= 'Z') ||
                                    (text[open] >= '0' && text[open] <= '9')))
        ++open;
    const bool starts_line = trim(text.substr(line_start, at - line_start)).empty();
    const size_t found = at;
    // Moves on before any `continue`, or the same occurrence would be found again without end.
    at = open;
    // A mention of the macro that is no row, such as its name as the last argument of BIND_LIST,
    // has no opening parenthesis after it and is passed over here.
    if (!starts_line || open >= text.size() || text[open] != '(') continue;
    const size_t close = text.find(')', open);
    if (close == std::string_view::npos) break;
    ListLine line;
    line.at = found;
    for (const std::string_view arg : arguments(text.substr(open + 1, close - open - 1))) {
      if (line.functions.size() >= kMaxListItems) break;
      // An argument that is no function name still takes its place as an empty string, since the
      // argument's position decides the slot: dropping it would shift the later functions four
      // bytes down.
      line.functions.emplace_back(identifier(arg) && arg != "nullptr" ? std::string(arg) : std::string());
    }
    lines.push_back(std::move(line));
    at = close;
  }
  return lines;
}

// A quoted text's inside, or false when the argument is no quoted text.
bool quoted(std::string_view arg, std::string& out) {
  arg = trim(arg);
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
  out = std::string(arg.substr(1, arg.size() - 2));
  return true;
}

// A number that may be negative ("-12"), as a shape match's ranges write it.
bool signed_number(std::string_view s, int64_t& out) {
  const bool negative = !s.empty() && s.front() == '-';
  uint32_t v = 0;
  if (!number(negative ? s.substr(1) : s, v)) return false;
  // The value is widened to 64 bits before the sign is applied, so the whole unsigned 32-bit range
  // is available on both sides of zero.
  out = negative ? -int64_t(v) : int64_t(v);
  return true;
}

// "LO..HI" (either end possibly negative).
bool range(std::string_view s, int64_t& lo, int64_t& hi) {
  const size_t dots = s.find("..");
  if (dots == std::string_view::npos) return false;
  return signed_number(s.substr(0, dots), lo) && signed_number(s.substr(dots + 2), hi) && lo <= hi;
}

// One field constraint: OFF:W then =LO..HI, s=LO..HI, @TABLE, ^ or (W 4) &.
bool field_of(std::string_view w, MatchField& f) {
  const size_t colon = w.find(':');
  size_t at = colon == std::string_view::npos ? 0 : colon + 1;
  if (colon == std::string_view::npos || !number(w.substr(0, colon), f.offset) || at >= w.size() ||
      (w[at] != '1' && w[at] != '2' && w[at] != '4'))
    return false;
  f.width = uint32_t(w[at] - '0');
  ++at;
  // The sign only has a meaning for a range: the other three forms below test that it is absent,
  // so "0:4s^" is refused.
  if (at < w.size() && w[at] == 's') f.is_signed = true, ++at;
  const std::string_view rest = w.substr(at);
  // Each word carries exactly one constraint, and a bare "0:4" has none and is refused. A
  // malformed range also ends in the refusal, because no later form begins with '='.
  if (!rest.empty() && rest.front() == '=' && range(rest.substr(1), f.lo, f.hi)) {
    f.ranged = true;
  } else if (!f.is_signed && rest.size() > 1 && rest.front() == '@' && identifier(rest.substr(1))) {
    f.names = std::string(rest.substr(1));
  } else if (!f.is_signed && rest == "^") {
    f.ascending = true;
  } else if (!f.is_signed && rest == "&" && f.width == 4) {
    f.counted_bytes = true;
  } else {
    return false;
  }
  return true;
}

// The words of a shape match: "rows=8 record=4 align=4 end=0 0:4=1..99 4:2s=-5..5 6:2@table
// 0:4^". False with `why` on a word it does not read.
bool match_of(std::string_view arg, Match& m, std::string& why) {
  std::vector<std::string_view> words;
  if (!quoted_words(arg, words) || words.empty()) {
    why = "the constraints are a quoted list of words";
    return false;
  }
  bool rows = false;
  for (const std::string_view w : words) {
    if (w.rfind("rows=", 0) == 0) {
      const std::string_view v = w.substr(5);
      int64_t lo = 0, hi = 0;
      uint32_t n = 0;
      // "rows=8..40" sets a minimum of 8 and a maximum of 40, and "rows=8" sets both to 8. The
      // signed range is checked against 1 and kMaxRepeats before it is narrowed to 32 bits.
      if (range(v, lo, hi) && lo >= 1 && hi <= int64_t(kMaxRepeats)) {
        m.rows_min = uint32_t(lo), m.rows_max = uint32_t(hi);
      } else if (number(v, n) && n >= 1 && n <= kMaxRepeats) {
        m.rows_min = m.rows_max = n;
      } else {
        why = "rows= takes a count or a range of counts from 1";
        return false;
      }
      rows = true;
    } else if (w.rfind("record=", 0) == 0) {
      if (!number(w.substr(7), m.record) || m.record == 0 || m.record > 0x10000) {
        why = "record= takes the bytes of a row";
        return false;
      }
    } else if (w.rfind("align=", 0) == 0) {
      // A power of two shares no bit with the number below it: 16 & 15 is 0 and passes, 12 & 11 is
      // 8 and is refused. Zero would pass that test, so it is excluded on its own.
      if (!number(w.substr(6), m.align) || m.align == 0 || m.align > 4096 || (m.align & (m.align - 1)) != 0) {
        why = "align= takes a power of two up to 4096";
        return false;
      }
    } else if (w.rfind("end=", 0) == 0) {
      if (!number(w.substr(4), m.end)) {
        why = "end= takes the leading field's value that ends the rows";
        return false;
      }
      // The end value may itself be 0, so its presence needs a flag of its own.
      m.terminated = true;
    } else {
      MatchField f;
      if (!field_of(w, f)) {
        why = "a field constraint is OFFSET:WIDTH then =LO..HI, s=LO..HI, @TABLE, ^ or (of 4 bytes) &";
        return false;
      }
      if (m.fields.size() >= kMaxListItems) {
        why = "more constraints than the generator takes";
        return false;
      }
      m.fields.push_back(std::move(f));
    }
  }
  if (!rows) {
    why = "the constraints give no rows=";
    return false;
  }
  // Open rows need a mark that ends them, and a fixed count leaves nothing for a mark to decide:
  // "rows=8 end=0" and "rows=1..40" alone are both refused. "rows=8..8" counts as fixed, since its
  // ends are equal.
  if (m.terminated != (m.rows_min != m.rows_max)) {
    why = "a range of rows= needs end=, and end= a range of rows=";
    return false;
  }
  return true;
}

// The words of a function's shape: "frame", "leaf", "calls=N", "calls:NAME", "forms=N",
// "loads=N".
bool shape_of(std::string_view arg, Shape& sh) {
  std::vector<std::string_view> words;
  if (!quoted_words(arg, words) || words.empty()) return false;
  for (const std::string_view w : words) {
    uint32_t n = 0;
    if (w == "frame" || w == "leaf") {
      // "frame" and "leaf" are two values of one field, so giving both, or either one twice, is
      // refused.
      if (sh.frame != -1) return false;
      sh.frame = w == "frame" ? 1 : 0;
    } else if (w.rfind("calls=", 0) == 0 && number(w.substr(6), n) && n <= kMaxFunctionCalls && sh.calls < 0) {
      sh.calls = n;
    } else if (w.rfind("calls:", 0) == 0 && identifier(w.substr(6)) && sh.callees.size() < kMaxFunctionCalls) {
      sh.callees.emplace_back(w.substr(6));
    } else if (w.rfind("forms=", 0) == 0 && number(w.substr(6), n) && n <= kMaxFunctionCalls && sh.forms < 0) {
      sh.forms = n;
    } else if (w.rfind("loads=", 0) == 0 && number(w.substr(6), n) && n <= kMaxFunctionCalls && sh.loads < 0) {
      sh.loads = n;
    } else {
      return false;
    }
  }
  return true;
}

// The kinds that EXTENT_NEXT, EXTENT_END, EXTENT_BOUND, MATCH and VALUES accept as a table; the
// others are refused there.
bool fillable(const Object& o) { return o.kind == Kind::Plain || o.kind == Kind::Swapped || o.kind == Kind::Records; }
// Whether the declaration leaves the number of rows open, with max_count as the limit. For a plain
// object a record size is the sign of it, because PLAIN_COUNTED sets one and PLAIN does not.
bool open_count(const Object& o) {
  return (o.kind == Kind::Records && o.count == 0) || (o.kind == Kind::Plain && o.disc_record != 0);
}

// The object a line after its declaration names, or null when none was declared before it.
Object* declared_before(Declarations& out, std::string_view name) {
  Object* owner = nullptr;
  for (Object& d : out.objects)
    if (d.name == name) owner = &d;
  return owner;
}

}  // namespace

// Walks the text from one prefix to the next. Macros that declare an object fill `o` and fall
// through to the shared checks at the foot of the loop; macros that add to an earlier object or to
// another list finish in their own branch and continue. A bad line adds an error and parsing goes
// on, so one run reports many. The result is false when `errors` holds anything, including entries
// the caller passed in.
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
    // An invocation must be the first thing on its line. A commented line, a definition or a use
    // in the middle of code has something before it and is passed over without an error.
    const std::string_view before = trim(text.substr(line_start, at - line_start));
    if ((at > 0 && (identifier(text.substr(at - 1, 1)) || text[at - 1] == '#')) || !before.empty()) {
      at += kPrefix.size();
      continue;
    }
    size_t name_end = at + kPrefix.size();
    while (name_end < text.size() && identifier(text.substr(at, name_end - at + 1))) ++name_end;
    // The name without its prefix: VASK_DATA_PLAIN is compared as "PLAIN" below.
    const std::string_view macro = text.substr(at + kPrefix.size(), name_end - at - kPrefix.size());
    size_t open = name_end;
    if (open >= text.size() || text[open] != '(') {
      at = name_end;
      continue;
    }
    // The first closing parenthesis ends the invocation even inside a quoted text, so no argument,
    // a reason included, can contain one.
    const size_t close = text.find(')', open);
    at = name_end;
    if (close == std::string_view::npos) {
      errors.push_back(where + ": VASK_DATA_" + std::string(macro) + " without its closing parenthesis");
      // The search ran to the end of the text, so no later invocation could be closed either.
      break;
    }
    // Objects, copies and clears share this one limit; calls, bindings, shapes and the like are
    // bounded where they are added.
    if (out.objects.size() + out.copies.size() + out.clears.size() >= kMaxDeclarations) {
      errors.push_back(where + ": more declarations than the generator takes");
      break;
    }
    const std::vector<std::string_view> a = arguments(text.substr(open + 1, close - open - 1));
    // Set before the branches, so that each `continue` below resumes after this invocation,
    // whether it was accepted or refused.
    at = close + 1;
    // Only records the error. The branch that calls it must still leave the iteration itself, or
    // the refused line would go on to be stored.
    auto bad = [&](const char* why) { errors.push_back(where + ": VASK_DATA_" + std::string(macro) + ": " + why); };
    Object o;
    o.where = where;
    // Nearly every macro begins with a name. COPY and CLEAR begin with a number instead, so `ok`
    // is false for them and their branches do not look at it.
    bool ok = !a.empty() && identifier(a[0]);
    if (ok) o.name = std::string(a[0]);
    // Name and number of arguments are matched together down the whole chain, so a known macro
    // with the wrong count reaches the last branch and is reported there.
    if (macro == "PLAIN" && a.size() == 3) {
      o.kind = Kind::Plain;
      ok = ok && number(a[1], o.address) && number(a[2], o.bytes);
    } else if (macro == "PLAIN_COUNTED" && a.size() == 5) {
      o.kind = Kind::Plain;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.count_address) &&
           number(a[4], o.max_count) && o.disc_record != 0;
    } else if (macro == "SWAPPED" && a.size() == 4) {
      o.kind = Kind::Swapped;
      // The element size is tested before the remainder is taken, which also keeps a zero out of
      // the division. A table of 10 bytes swaps as five 2-byte elements but is refused with 4.
      ok = ok && number(a[1], o.address) && number(a[2], o.bytes) && number(a[3], o.element) &&
           (o.element == 2 || o.element == 4) && o.bytes % o.element == 0;
    } else if (macro == "RECORDS" && a.size() == 6) {
      o.kind = Kind::Records;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.native_record) &&
           number(a[4], o.count) && fields_of(a[5], o.fields);
      // With a fixed count the limit is the count itself, so code that reads max_count need not
      // tell the two forms apart.
      o.max_count = o.count;
    } else if (macro == "RECORDS_COUNTED" && a.size() == 7) {
      o.kind = Kind::Records;
      ok = ok && number(a[1], o.address) && number(a[2], o.disc_record) && number(a[3], o.native_record) &&
           number(a[4], o.count_address) && number(a[5], o.max_count) && fields_of(a[6], o.fields) &&
           o.max_count != 0;  // a count address 0: the code's count word, once a locator says where
    } else if (macro == "SLOTS" && a.size() == 4) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      std::vector<Slot> slots;
      if (!ok || owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      if (!owner->slots.empty()) {
        bad("the object's slots are given twice");
        continue;
      }
      // The same rule is checked in the EXTENT_NEXT branch, because the two lines may come in
      // either order.
      if (owner->extent == Extent::Next) {
        bad("a table whose extent reaches the next object has no slots");
        continue;
      }
      if (!number(a[1], owner->slot_stride) || !number(a[2], owner->native_stride) || !slots_of(a[3], slots)) {
        bad("malformed");
        continue;
      }
      // One offset, one kind: a slot claimed twice, or a slot on a field that the fill
      // converts, is refused.
      std::set<uint32_t> seen;
      // Each clash is reported, not just the first, and the slots are stored only when there was
      // none.
      for (const Slot& s : slots) {
        bool clash = !seen.insert(s.disc_offset).second;
        // Two half-open ranges overlap when each begins before the other ends. A slot at 8 covers
        // 8 to 12, so a 2-byte field at 10 clashes with it and one at 12 does not.
        for (const Field& f : owner->fields)
          if (s.disc_offset < f.disc_offset + f.size && f.disc_offset < s.disc_offset + 4) clash = true;
        if (clash) {
          bad("a slot's offset is claimed twice");
          ok = false;
        }
      }
      if (ok) owner->slots = std::move(slots);
      continue;
    } else if (((macro == "CALLED" || macro == "FORMED" || macro == "CALLED_SHAPED") && a.size() == 3) ||
               (macro == "CALLER" && a.size() == 2) ||
               ((macro == "CALLED_AFTER" || macro == "CALLED_BEFORE") && a.size() == 4)) {
      Called c;
      c.where = where;
      c.how = macro == "CALLED"          ? Called::How::Call
              : macro == "FORMED"        ? Called::How::Formed
              : macro == "CALLED_AFTER"  ? Called::How::After
              : macro == "CALLED_BEFORE" ? Called::How::Before
              : macro == "CALLED_SHAPED" ? Called::How::Shaped
                                         : Called::How::Caller;
      // CALLER has no count argument; 1 lets it pass the range check that the counted forms share.
      if (c.how == Called::How::Caller) c.nth = 1;
      // After and Before carry an anchor as the third argument, which moves the count to the
      // fourth; the check below therefore reads the count from the last argument. Caller, callee
      // and anchor must be three different names.
      const bool after = c.how == Called::How::After || c.how == Called::How::Before;
      // A count of 0 takes the one call whose target has the function's shape; the function
      // addresses a former forms are counted always.
      if (!ok || !identifier(a[1]) || (a.size() >= 3 && !number(a[a.size() - 1], c.nth)) ||
          (c.nth == 0 && (c.how == Called::How::Formed || c.how == Called::How::Shaped)) || c.nth > kMaxFunctionCalls ||
          a[0] == a[1] || (after && (!identifier(a[2]) || a[2] == a[0] || a[2] == a[1]))) {
        bad("malformed");
        continue;
      }
      c.function = std::string(a[0]);
      c.known = std::string(a[1]);
      if (after) c.anchor = std::string(a[2]);
      if (out.calls.size() < kMaxDeclarations) out.calls.push_back(std::move(c));
      continue;
    } else if (macro == "REACH" && a.size() == 4) {
      const Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      if (!ok || owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      Reach rc;
      rc.where = where;
      rc.table = owner->name;
      std::string_view steps = trim(a[2]);
      if (!number(a[1], rc.offset) || !number(a[3], rc.entry) || rc.entry == 0 || steps.size() < 2 ||
          steps.front() != '"' || steps.back() != '"') {
        bad("malformed");
        continue;
      }
      // The chain starts at a pointer in the table, so the object's SLOTS line must come before
      // this one and give the offset as data.
      bool data_slot = false;
      for (const Slot& sl : owner->slots)
        data_slot = data_slot || (sl.disc_offset == rc.offset && sl.kind == SlotKind::Data);
      if (!data_slot) {
        bad("the offset is no data slot of the object");
        continue;
      }
      steps = steps.substr(1, steps.size() - 2);
      bool good = true;
      // Takes one step from the front in each round, `steps` keeping what is left. Doubled spaces
      // give empty steps, which are skipped.
      while (!steps.empty() && good) {
        const size_t space = steps.find(' ');
        const std::string_view step = steps.substr(0, space);
        steps = space == std::string_view::npos ? std::string_view() : steps.substr(space + 1);
        if (step.empty()) continue;
        if (rc.steps.size() >= kMaxReachSteps) {
          bad("the chain takes more steps than the generator follows");
          good = false;
        } else if (step.substr(0, 8) == "counted:") {
          // Entries counted by a word of the record itself: the chain's one step.
          if (!rc.steps.empty() || !steps.empty() || !number(step.substr(8), rc.count_at) || rc.entry % 4 != 0) {
            bad("malformed");
            good = false;
          } else {
            // "counted:N" is stored as a flag, the word's offset and one "list" step, so that the
            // check after the loop holds for it as for a written chain.
            rc.counted = true;
            rc.steps.emplace_back("list");
          }
        } else if ((step != "slot" && step != "list") || (!rc.steps.empty() && rc.steps.back() == "list")) {
          bad("malformed");
          good = false;
        } else {
          // "list" must be the last step: "slot slot list" is stored as three steps, while "list
          // slot" was refused above.
          rc.steps.emplace_back(step);
        }
      }
      if (!good) continue;
      if (rc.steps.empty() || rc.steps.back() != "list") {
        bad("the chain ends in no list");
        continue;
      }
      // A table's offset identifies its chain, so two chains from one slot are refused.
      for (const Reach& other : out.reaches)
        if (other.table == rc.table && other.offset == rc.offset) good = false;
      if (!good) {
        bad("the slot's chain is given twice");
        continue;
      }
      if (out.reaches.size() < kMaxDeclarations) out.reaches.push_back(std::move(rc));
      continue;
    } else if ((macro == "AT_CALL" && a.size() == 4) || (macro == "AT_CODE" && a.size() == 4) ||
               (macro == "AT_CODE_COUNTED" && a.size() == 5)) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      if (!ok || owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      if (owner->located) {
        bad("the object is located twice");
        continue;
      }
      // A layout and a reader are two ways to place one object. MATCH makes the opposite check, so
      // whichever line comes second is the one refused.
      if (owner->match.declared) {
        bad("the object is placed by its layout: the code does not place it too");
        continue;
      }
      Locator l;
      l.where = where;
      bool good = identifier(a[1]);
      if (good) l.function = std::string(a[1]);
      if (macro == "AT_CALL") {
        // Registers run from 1 to 31 for the address, and a count register of 0 means that the
        // call gives no count. With 3 and 4 the address is read from r3 and the count from r4.
        l.how = Locator::How::Call;
        good = good && number(a[2], l.address_register) && number(a[3], l.count_register) && l.address_register > 0 &&
               l.address_register < 32 && l.count_register < 32 && l.count_register != l.address_register;
      } else {
        l.how = Locator::How::Code;
        // The form keeps its quotes, so the comparisons below include them.
        const std::string_view form = trim(a[2]);
        // "word" also sets `load`, and "pointers" also sets `pointer`: each is a narrower case of
        // the other, and later tests rely on the wider flag being set.
        l.word = form == "\"word\"";
        l.load = form == "\"load\"" || l.word;
        l.count_pointer = form == "\"pointers\"";
        l.pointer = form == "\"pointer\"" || l.count_pointer;
        l.indexed = form == "\"indexed\"";
        l.byte = form == "\"byte\"";
        l.initialised = form == "\"data\"";
        // Only the beginning is compared because literals may follow; float_form then checks the
        // first word and reads the rest.
        l.single = form.rfind("\"float", 0) == 0;
        if (l.single) {
          l.load = true;
          // One float, swapped as the word it is, read by the function on its own.
          good = good && float_form(form, l.literals) && macro == "AT_CODE" && owner->kind == Kind::Swapped &&
                 owner->bytes == 4 && owner->element == 4 && owner->extent == Extent::Given;
        }
        if (form.rfind("\"call-argument", 0) == 0) {
          // Ids of the function's own code, one 16-bit row for each, the whole table at once.
          std::vector<std::string_view> words;
          l.call_argument =
              quoted_words(form, words) && words.size() == 2 && words[0] == "call-argument" && identifier(words[1]);
          if (l.call_argument) l.callee = std::string(words[1]);
          // Each id takes two bytes, so the object's size states how many ids are expected, from
          // one up to kMaxCallArguments. The list is taken whole, which is why the general check
          // below wants an nth of 0 for it.
          good = good && l.call_argument && macro == "AT_CODE" && owner->kind == Kind::Swapped && owner->element == 2 &&
                 owner->extent == Extent::Given && owner->bytes >= 2 && owner->bytes <= 2 * kMaxCallArguments &&
                 l.callee != l.function;
        }
        // An unknown form has set no flag and is not "address", so this is where it is refused.
        good =
            good &&
            (l.load || l.pointer || l.indexed || l.byte || l.initialised || l.call_argument || form == "\"address\"") &&
            number(a[3], l.nth) && (!l.call_argument || l.nth == 0);
        // A zero-initialised global is none of the initialised data.
        good = good && ((!l.initialised && !l.word) || owner->kind != Kind::Zero);
        // A word read on its own is no table with a count of its own.
        good = good && (!l.word || macro == "AT_CODE");
        // A list behind a pointer word, or a byte, has no count word of its own to read.
        good = good && (macro == "AT_CODE" || (!l.indexed && !l.byte));
        // The word an indexed load goes through is one pointer, relocated as such; a byte
        // is one byte.
        bool pointer_word = owner->kind != Kind::Records && owner->disc_record == 0 && owner->bytes == 4;
        if (l.indexed) {
          bool slot = false;
          // The pointer must be declared as a data slot at offset 0, so the object's SLOTS line
          // has to come before an "indexed" locator.
          for (const Slot& sl : owner->slots) slot = slot || (sl.disc_offset == 0 && sl.kind == SlotKind::Data);
          pointer_word = pointer_word && slot;
        }
        good = good && (!l.indexed || pointer_word) && (!l.byte || (owner->kind == Kind::Plain && owner->bytes == 1));
        // The count word needs a table whose rows have a size and whose declaration gives no count
        // address; with an address there would be two sources for one count.
        if (macro == "AT_CODE_COUNTED")
          good = good && number(a[4], l.count_nth) && l.count_nth != 0 && l.count_nth <= kMaxFunctionCalls &&
                 owner->disc_record != 0 && owner->count_address == 0;
        else good = good && !l.count_pointer;  // "pointers" names the word of a count
        // A zero-initialised global holds no bytes the executable could point through.
        good = good && (owner->kind != Kind::Zero || (!l.pointer && !l.indexed && !l.byte && macro == "AT_CODE"));
      }
      good = good && (owner->kind != Kind::Zero || l.how == Locator::How::Code);
      // A count the code gives and an extent read from the data would be two counts.
      const bool code_count = l.count_register != 0 || l.count_nth != 0;
      // Catches an EXTENT line that came first. The EXTENT branch looks at the locator for the
      // other order.
      if (good && code_count && owner->extent != Extent::Given) {
        bad("the object's extent is read from the data: the code does not count it too");
        continue;
      }
      if (!good) {
        bad("malformed");
        continue;
      }
      // The object is touched only after all checks have passed, so a refused line leaves it
      // unlocated.
      owner->located = true;
      owner->locator = std::move(l);
      continue;
    } else if ((macro == "EXTENT_NEXT" && a.size() == 1) || (macro == "EXTENT_END" && a.size() == 2) ||
               (macro == "EXTENT_BOUND" && a.size() == 3)) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      if (owner == nullptr || !fillable(*owner)) {
        bad("names no table declared before it");
        continue;
      }
      if (owner->extent != Extent::Given || owner->match.declared) {
        bad(owner->match.declared ? "the object is placed by its layout, which gives its rows"
                                  : "the object's extent is given twice");
        continue;
      }
      // Only a table whose extent nothing else gives: a counted one without a count word,
      // or (up to the next object) any table but one of a fixed count of records.
      const bool next = macro == "EXTENT_NEXT";
      // A table with an open count qualifies while it has no count address. Otherwise only
      // EXTENT_NEXT does, and not for records, whose count is fixed: a PLAIN table may reach up to
      // the next object, but cannot take an end value or a bound.
      const bool open = open_count(*owner) ? owner->count_address == 0 : next && owner->kind != Kind::Records;
      const bool code_count = owner->located && (owner->locator.count_register != 0 || owner->locator.count_nth != 0);
      if (!open || code_count) {
        bad(code_count ? "the code already counts the object" : "the object's declaration already gives its extent");
        continue;
      }
      // Rows up to the next object are as many as reach it: their slots would be resolved
      // before it is known how many there are.
      if (next && !owner->slots.empty()) {
        bad("a table whose extent reaches the next object has no slots");
        continue;
      }
      if (macro == "EXTENT_END" && !number(a[1], owner->end)) {
        bad("malformed");
        continue;
      }
      if (macro == "EXTENT_BOUND") {
        if (!identifier(a[1]) || !number(a[2], owner->bound_nth) || owner->bound_nth == 0 ||
            owner->bound_nth > kMaxFunctionCalls) {
          bad("malformed");
          continue;
        }
        owner->bound_function = std::string(a[1]);
      }
      // Set last: another extent or a MATCH line is refused by testing this field.
      owner->extent = next ? Extent::Next : macro == "EXTENT_END" ? Extent::End : Extent::Bound;
      owner->extent_where = where;
      continue;
    } else if (macro == "MATCH" && a.size() == 2) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      if (owner == nullptr || !fillable(*owner)) {
        bad("names no table declared before it");
        continue;
      }
      // MATCH looks for the table by its contents, so it takes only one declared with address 0
      // and with no locator, extent or count address.
      if (owner->address != 0 || owner->located || owner->match.declared || owner->extent != Extent::Given ||
          (open_count(*owner) && owner->count_address != 0)) {
        bad("the table is placed otherwise already: a layout places only a table of no address, reader or count");
        continue;
      }
      Match m;
      m.where = where;
      std::string why;
      if (!match_of(a[1], m, why) || !quoted(a[1], m.text)) {
        bad(why.c_str());
        continue;
      }
      // The rows' size: the table's record, or one row of its bytes where it has none.
      const uint32_t own = owner->disc_record != 0 ? owner->disc_record : 0;
      // Without record= a row is the table's own record, or all of the object's bytes when it has
      // none. A PLAIN table of 32 bytes fits "rows=8 record=4"; without the record= it is one row
      // of 32 and fits only "rows=1".
      if (m.record == 0) m.record = own != 0 ? own : owner->bytes;
      bool fits = m.record != 0 && (own == 0 || m.record == own);
      // The rows are held against what the declaration gives: at most max_count for an open table,
      // exactly the count for fixed records, and otherwise a product of record and rows equal to
      // the bytes, taken in 64 bits so that it cannot wrap.
      if (open_count(*owner)) fits = fits && m.rows_max <= owner->max_count;
      else if (owner->kind == Kind::Records) fits = fits && !m.terminated && m.rows_max == owner->count;
      else fits = fits && !m.terminated && uint64_t(m.record) * m.rows_max == owner->bytes;
      // A row must hold whole elements, or a swap would cross from one row into the next.
      if (owner->kind == Kind::Swapped) fits = fits && m.record % owner->element == 0;
      for (const MatchField& f : m.fields) fits = fits && f.offset + f.width <= m.record;
      if (m.terminated && m.record < 1) fits = false;
      if (!fits) {
        bad("the layout does not fit the table's rows: its record, its row count or a field past a row");
        continue;
      }
      m.declared = true;
      owner->match = std::move(m);
      continue;
    } else if (macro == "VALUES" && a.size() == 2) {
      // The values every row of a table its reader places must hold: ranges and rising
      // fields, within a row.
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      // The AT_CALL or AT_CODE line must come first. A single float and a table of call arguments
      // are excluded, as they have no rows of fields to test.
      if (owner == nullptr || !fillable(*owner) || !owner->located || owner->locator.single ||
          owner->locator.call_argument) {
        bad("names no table declared before it that a reader places");
        continue;
      }
      if (!owner->values.empty()) {
        bad("the table's values are given twice");
        continue;
      }
      std::vector<std::string_view> words;
      // Hides the file's text within this branch only; the scan still uses the outer one.
      std::string text;
      const uint32_t record = row_bytes(*owner);
      bool fits = quoted_words(a[1], words) && quoted(a[1], text) && !words.empty() && words.size() <= kMaxListItems;
      std::vector<MatchField> fields;
      for (size_t k = 0; fits && k < words.size(); ++k) {
        MatchField f;
        // Of the constraints field_of reads, only ranges and rising fields are taken here; the
        // @TABLE and & forms belong to MATCH. The loop stops at the first word that does not fit.
        fits = field_of(words[k], f) && (f.ranged || f.ascending) && f.offset + f.width <= record;
        fields.push_back(std::move(f));
      }
      if (!fits) {
        bad("the values are fields of a row, OFFSET:WIDTH then =LO..HI, s=LO..HI or ^");
        continue;
      }
      owner->values = std::move(fields);
      owner->values_text = text;
      owner->values_where = where;
      continue;
    } else if (macro == "NEEDED" && a.size() == 3) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      std::vector<Item> items;
      std::string noun;
      if (owner == nullptr || !quoted(a[1], noun) || noun.empty() || !list(a[2], items) || items.empty()) {
        bad(owner == nullptr ? "names no object declared before it" : "malformed");
        continue;
      }
      if (!owner->needed.empty()) {
        bad("the object's needed slots are given twice");
        continue;
      }
      bool slots = true;
      for (const Item& it : items) {
        bool code = false;
        for (const Slot& sl : owner->slots)
          code =
              code || (sl.disc_offset == it.disc && (sl.kind == SlotKind::Function || sl.kind == SlotKind::Callback));
        // The offset must be the same on the disc and in the native record, and must be a function
        // or callback slot from an earlier SLOTS line. The tail is the slot's name, kept in
        // `needed` beside its offset.
        slots = slots && code && it.disc == it.native && identifier(it.tail);
      }
      if (!slots) {
        bad("a needed slot is no function or callback slot of the object");
        continue;
      }
      owner->needed_noun = noun;
      owner->needed_where = where;
      for (const Item& it : items) owner->needed.push_back({it.disc, it.tail});
      continue;
    } else if (macro == "SHAPE" && a.size() == 2) {
      // A shape belongs to a function, not to an object, so it needs no earlier declaration. Its
      // quoted text is kept beside the parsed values.
      Shape sh;
      sh.where = where;
      if (!ok || !shape_of(a[1], sh) || !quoted(a[1], sh.text)) {
        bad("malformed");
        continue;
      }
      sh.function = std::string(a[0]);
      bool twice = false;
      for (const Shape& other : out.shapes) twice = twice || other.function == sh.function;
      if (twice) {
        bad("the function's shape is given twice");
        continue;
      }
      if (out.shapes.size() < kMaxDeclarations) out.shapes.push_back(std::move(sh));
      continue;
    } else if (macro == "OPTIONAL" && a.size() == 2) {
      bool declared = false;
      for (const Object& d : out.objects) declared = declared || (ok && d.name == a[0]);
      const std::string_view reason = trim(a[1]);
      if (!declared) {
        bad("names no object declared before it");
        continue;
      }
      // Three characters are the two quotes and at least one character between them, so an empty
      // reason is refused.
      if (reason.size() < 3 || reason.front() != '"' || reason.back() != '"') {
        bad("the reason is a quoted text");
        continue;
      }
      // emplace leaves an existing entry as it is, so the first reason stays and the second line
      // is reported.
      if (!out.optional.emplace(std::string(a[0]), std::string(reason.substr(1, reason.size() - 2))).second)
        bad("the object is declared optional twice");
      continue;
    } else if (macro == "NOT_PLACED" && a.size() == 2) {
      const std::string_view reason = trim(a[1]);
      if (reason.size() < 3 || reason.front() != '"' || reason.back() != '"') {
        bad("the reason is a quoted text");
        continue;
      }
      o.kind = Kind::NotPlaced;
      o.reason = std::string(reason.substr(1, reason.size() - 2));
    } else if (macro == "BUILT" && (a.size() == 1 || a.size() == 2)) {
      // The reason, where given, names the function of the program that writes it.
      if (a.size() == 2) {
        const std::string_view reason = trim(a[1]);
        if (reason.size() < 3 || reason.front() != '"' || reason.back() != '"') {
          bad("the reason is a quoted text");
          continue;
        }
        o.reason = std::string(reason.substr(1, reason.size() - 2));
      }
      o.kind = Kind::Built;
    } else if ((macro == "HOLDER" || macro == "COUNT") && a.size() == 2) {
      // The target is only checked to be a name; whether such an object exists is not decided
      // here, so it may be declared later.
      o.kind = macro == "HOLDER" ? Kind::Holder : Kind::Count;
      ok = ok && identifier(a[1]);
      if (ok) o.target = std::string(a[1]);
    } else if (macro == "ZERO" && a.size() == 2) {
      o.kind = Kind::Zero;
      ok = ok && number(a[1], o.address);  // 0: where an AT_CODE line after it says
    } else if (macro == "WORDS" && a.size() == 1) {
      o.kind = Kind::Words;
    } else if (macro == "TEXTS" && a.size() == 1) {
      o.kind = Kind::Texts;
    } else if (macro == "TEXT" && a.size() == 5) {
      const Object* owner = nullptr;
      for (const Object& d : out.objects)
        if (d.name == a[0] && d.kind == Kind::Texts) owner = &d;
      if (!ok || owner == nullptr) {
        bad("names no text record declared before it");
        continue;
      }
      TextPointer t;
      t.where = where;
      t.record = owner->name;
      // TEXT takes no form argument: it is always an address formed in code and limited to texts,
      // so the locator is filled in directly instead of through the AT_CODE branch.
      t.locator.how = Locator::How::Code;
      t.locator.text = true;
      t.locator.where = where;
      if (!number(a[1], t.offset) || !identifier(a[2]) || !identifier(a[3]) || !number(a[4], t.locator.nth) ||
          t.locator.nth > kMaxFunctionCalls) {
        bad("malformed");
        continue;
      }
      t.locator.function = std::string(a[3]);
      bool twice = false;
      // A pointer is identified by its record and offset, so one record may have many TEXT lines
      // with different offsets.
      for (const TextPointer& other : out.texts)
        twice = twice || (other.record == t.record && other.offset == t.offset);
      if (twice) {
        bad("the text pointer is given twice");
        continue;
      }
      if (out.texts.size() < kMaxDeclarations) out.texts.push_back(std::move(t));
      continue;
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
    } else if ((macro == "BIND" && a.size() == 5) || (macro == "BIND_NONE" && a.size() == 4)) {
      // BIND_NONE: the listed rows' slot holds no handler (a binding without a function).
      Binding b;
      b.where = where;
      std::vector<std::pair<uint32_t, uint32_t>> rows;
      const bool none = macro == "BIND_NONE";
      // The slot's four bytes must end within the row: with a stride of 12, offset 8 passes and 9
      // does not. The sum is taken in 64 bits so that an offset near the 32-bit limit cannot wrap
      // round and pass.
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !row_list(a[3], rows) ||
          (!none && !identifier(a[4])) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      if (!none) b.function = std::string(a[4]);
      // Expands the ranges into one binding for each row. The counter is 64 bits wide, so a range
      // that ends at the largest 32-bit number still ends the loop.
      for (const auto& [first, last] : rows)
        for (uint64_t r = first; r <= last && out.bindings.size() < kMaxDeclarations; ++r) {
          b.row = uint32_t(r);
          out.bindings.push_back(b);
        }
      continue;
    } else if (macro == "CALLBACK_KIND" && a.size() == 7) {
      Object* owner = ok ? declared_before(out, a[0]) : nullptr;
      if (owner == nullptr) {
        bad("names no object declared before it");
        continue;
      }
      CallbackKind k;
      k.where = where;
      // Both values must lie within the mask and differ, or the two kinds could not be told apart:
      // with a mask of 3, the values 1 and 2 pass, while 4 or two equal values are refused.
      if (!number(a[1], k.slot) || !number(a[2], k.byte) || !number(a[3], k.shift) || !number(a[4], k.mask) ||
          !number(a[5], k.function) || !number(a[6], k.script) || k.shift > 7 || k.mask == 0 || k.mask > 0xFF ||
          k.function > k.mask || k.script > k.mask || k.function == k.script) {
        bad("malformed");
        continue;
      }
      bool callback = false, twice = false;
      for (const Slot& sl : owner->slots)
        callback = callback || (sl.disc_offset == k.slot && sl.kind == SlotKind::Callback);
      for (const CallbackKind& other : owner->callback_kinds) twice = twice || other.slot == k.slot;
      if (!callback) {
        bad("the offset is no callback slot of the object");
        continue;
      }
      // The stride comes from the SLOTS line; when that is 0 there is no record size to hold the
      // byte against and the check is left out.
      if (twice || (owner->slot_stride != 0 && k.byte >= owner->slot_stride)) {
        bad(twice ? "the slot's kind is given twice" : "the kind's byte lies outside the record");
        continue;
      }
      owner->callback_kinds.push_back(std::move(k));
      continue;
    } else if (macro == "BIND_KEYED" && a.size() == 6) {
      Binding b;
      b.where = where;
      b.keyed = true;
      std::vector<std::pair<uint32_t, uint32_t>> keys;
      // The key, like the slot, is taken as four bytes that must end within the row. Key ranges
      // use the same syntax as rows but give values to look for, so each key becomes one binding
      // without a row number.
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !number(a[3], b.key_offset) ||
          !row_list(a[4], keys) || !identifier(a[5]) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride ||
          uint64_t(b.key_offset) + 4 > b.stride) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      b.function = std::string(a[5]);
      for (const auto& [first, last] : keys)
        for (uint64_t k = first; k <= last && out.bindings.size() < kMaxDeclarations; ++k) {
          b.key = uint32_t(k);
          out.bindings.push_back(b);
        }
      continue;
    } else if (macro == "CHAIN" && a.size() == 7) {
      Chain c;
      c.where = where;
      // The link to the first item is taken as two bytes and must end within the head's row. The
      // mask must select at least one bit of a single byte.
      if (!ok || !identifier(a[1]) || !number(a[2], c.head_stride) || !number(a[3], c.first) || !number(a[4], c.next) ||
          !number(a[5], c.last_byte) || !number(a[6], c.last_mask) || c.head_stride == 0 ||
          uint64_t(c.first) + 2 > c.head_stride || c.last_mask == 0 || c.last_mask > 0xFF) {
        bad("malformed");
        continue;
      }
      c.items = std::string(a[0]);
      c.head = std::string(a[1]);
      // Items and head together identify a chain, so one item table may hang from several heads.
      for (const Chain& other : out.chains)
        if (other.items == c.items && other.head == c.head) ok = false;
      if (!ok || out.chains.size() >= kMaxListItems) {
        bad("the chain is given twice");
        continue;
      }
      out.chains.push_back(std::move(c));
      continue;
    } else if (macro == "BIND_CHAIN" && a.size() == 7) {
      Binding b;
      b.where = where;
      std::vector<std::pair<uint32_t, uint32_t>> heads;
      // A position of 0 is accepted only when the function's name does not begin with "fn_".
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !identifier(a[3]) || !row_list(a[4], heads) ||
          !number(a[5], b.nth) || !identifier(a[6]) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride ||
          (b.nth == 0 && a[6].rfind("fn_", 0) == 0)) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      b.head = std::string(a[3]);
      b.function = std::string(a[6]);
      for (const auto& [first, last] : heads)
        for (uint64_t r = first; r <= last && out.bindings.size() < kMaxDeclarations; ++r) {
          b.head_row = uint32_t(r);
          out.bindings.push_back(b);
        }
      continue;
    } else if (macro == "BIND_CHAIN_HOLDING" && a.size() == 7) {
      // As BIND_CHAIN, along the chain of the one head row whose items include an item the
      // game gives by id: a menu known by one of its items, not by its own id.
      Binding b;
      b.where = where;
      // The head is given by an item in its chain, so there is one id instead of a list of rows
      // and only one binding is made. A position of 0 is refused in every case here.
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !identifier(a[3]) ||
          !number(a[4], b.head_item) || !number(a[5], b.nth) || !identifier(a[6]) || b.stride == 0 ||
          uint64_t(b.offset) + 4 > b.stride || b.nth == 0 || b.nth > kMaxFunctionCalls) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      b.head = std::string(a[3]);
      b.head_by_item = true;
      b.function = std::string(a[6]);
      if (out.bindings.size() < kMaxDeclarations) out.bindings.push_back(b);
      continue;
    } else if (macro == "BIND_LIST" && a.size() == 6) {
      Binding b;
      b.where = where;
      uint32_t first_row = 0;
      if (!ok || !number(a[1], b.stride) || !number(a[2], b.offset) || !number(a[3], first_row) || !identifier(a[4]) ||
          !identifier(a[5]) || b.stride == 0 || uint64_t(b.offset) + 4 > b.stride) {
        bad("malformed");
        continue;
      }
      b.object = std::string(a[0]);
      const std::vector<ListLine> lines = list_lines(text, a[5]);
      if (lines.empty()) {
        bad("no line of the list it names is in this file");
        continue;
      }
      // The k-th function of a line is the row's slot at offset + 4k; each binding names
      // its own line, so that a refusal points at the row.
      const uint32_t offset = b.offset;
      // The line number is carried from row to row, and only the newlines since the previous row
      // are counted.
      size_t counted_to = 0, line_number = 1;
      for (size_t i = 0; i < lines.size() && out.bindings.size() < kMaxDeclarations; ++i) {
        // A row past the 32-bit limit stays at the largest number instead of wrapping round to the
        // first rows.
        b.row = uint32_t(std::min<uint64_t>(uint64_t(first_row) + i, 0xFFFFFFFFu));
        line_number += size_t(std::count(text.begin() + long(counted_to), text.begin() + long(lines[i].at), '\n'));
        counted_to = lines[i].at;
        b.where = std::string(file) + ":" + std::to_string(line_number);
        for (size_t k = 0; k < lines[i].functions.size() && out.bindings.size() < kMaxDeclarations; ++k) {
          // An empty name makes no binding, yet `k` still advances, so the names after it keep
          // their own slots.
          if (lines[i].functions[k].empty()) continue;
          const uint64_t slot = uint64_t(offset) + 4 * k;
          // Names past the end of the row are left out. With offset 4 and stride 12 the first two
          // go to 4 and 8, and a third would begin at 12, outside the row.
          if (slot + 4 > b.stride) break;
          b.offset = uint32_t(slot);
          b.function = lines[i].functions[k];
          out.bindings.push_back(b);
        }
      }
      continue;
    } else if (macro == "COPY" && a.size() == 3) {
      Copy c{};
      // The first argument is a number here and nothing is named, so a copy is never checked for
      // duplicates. Element 0 is accepted beside 1, 2 and 4.
      if (!number(a[0], c.address) || !number(a[1], c.bytes) || !number(a[2], c.element) ||
          (c.element != 0 && c.element != 1 && c.element != 2 && c.element != 4))
        bad("malformed");
      else out.copies.push_back(c);
      continue;
    } else if (macro == "CLEAR" && a.size() == 2) {
      Clear c{};
      if (!number(a[0], c.first) || !number(a[1], c.last) || c.last < c.first) bad("malformed");
      else out.clears.push_back(c);
      continue;
    } else {
      bad("unknown, or the wrong number of arguments");
      continue;
    }
    // From here on only macros that declare an object remain. Their branches gather all argument
    // checks in `ok` and share this one report.
    if (!ok) {
      bad("malformed");
      continue;
    }
    // Checked for both forms of records at once: each field must end within the disc record and
    // within the native one. A field of 4 bytes at 6 does not fit a record of 8.
    if (o.kind == Kind::Records) {
      for (const Field& f : o.fields)
        if (f.disc_offset + f.size > o.disc_record || f.native_offset + f.size > o.native_record) ok = false;
      if (!ok || o.disc_record == 0 || o.native_record == 0) {
        bad("a field lies outside its record");
        continue;
      }
    }
    bool twice = false;
    // Names are unique across everything gathered in `out`, which lets declared_before and the
    // lines that refer to an object find it by name alone.
    for (const Object& d : out.objects) twice = twice || d.name == o.name;
    if (twice) {
      bad("the object is declared twice");
      continue;
    }
    // Objects enter the list only here, after every check. Lines that refer to a refused object
    // are therefore reported too, as naming none declared before them.
    out.objects.push_back(std::move(o));
  }
  return errors.empty();
}

// One name to a line. Blank lines and lines that are no identifier are skipped without an error,
// and a last line without a newline still counts.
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

// Works in two passes: the first copies the text into `code` with everything that could look like
// a declaration but is none blanked out, the second walks its tokens. No types are resolved; one
// token of context decides.
void parse_header(std::string_view text, std::string_view include, Declarations& out) {
  // The text without comments, string literals and preprocessor lines, so that only
  // declarations and code are looked at.
  std::string code;
  code.reserve(text.size());
  // Starts as true so that a directive on the very first line is recognised.
  bool line_start = true, directive = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (directive) {
      // A backslash before the newline continues the directive, so the body of a macro over
      // several lines is dropped as well.
      if (c == '\n' && (i == 0 || text[i - 1] != '\\')) directive = false, line_start = true, code += '\n';
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // The inner loop stops on the newline and the outer one then steps past it, so it is put
      // back by hand to keep the tokens on either side apart.
      code += '\n';
      line_start = true;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      // `i` is left on the closing slash for the loop to step over; an unclosed comment swallows
      // the rest of the text. The space added below keeps two words with only a comment between
      // them from joining.
      i = end == std::string_view::npos ? text.size() : end + 1;
      code += ' ';
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      // A step of two over a backslash keeps an escaped quote from ending the literal, but can
      // pass the end of the text, hence the limit. A literal that is not closed ends at its line.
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
  // Tested against both the token before a name and the name itself: "return f(" declares nothing
  // because of the first, and "if (" because of the second.
  static const std::set<std::string_view> kNotTypes = {
      "return",   "sizeof",        "if",     "while",    "for",      "switch",        "case", "alignof",
      "decltype", "static_assert", "typeof", "alignas",  "noexcept", "__attribute__", "else", "do",
      "throw",    "new",           "delete", "operator", "goto"};
  // A name followed by '(' declares a function when what stands before it is a type: a
  // name that is no keyword of an expression, or a '*' or '&' of one.
  std::string_view before;  // the previous token
  // Digits are accepted anywhere, so a number is read as one token; identifier() refuses it later
  // as a function's name.
  auto is_ident = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  for (size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (!is_ident(c)) {
      // A view into `code`, as is each name below, so `code` must not change during this pass.
      before = std::string_view(code).substr(i, 1);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && is_ident(code[end])) ++end;
    const std::string_view name = std::string_view(code).substr(i, end - i);
    size_t next = end;
    while (next < code.size() && (code[next] == ' ' || code[next] == '\t' || code[next] == '\n')) ++next;
    // In "int f(" the token before f is a name and in "char* f(" it is '*', so both count; in "x =
    // f(" it is '=' and the call is ignored. The first token has nothing before it and never
    // counts.
    const bool type_before =
        before == "*" || before == "&" || (!before.empty() && is_ident(before[0]) && kNotTypes.count(before) == 0);
    if (next < code.size() && code[next] == '(' && type_before && identifier(name) && kNotTypes.count(name) == 0 &&
        out.headers.size() < kMaxDeclarations * 4)
      out.headers.emplace(std::string(name), std::string(include));
    // Set for every word, whether recorded or not, since it may be the type that stands before the
    // next one.
    before = name;
    i = end;
  }
}

}  // namespace gamedata
