// Folding of search text, the vocabulary step and the species list's own filter.
#include <climits>

#include "studio/search.h"
#include "studio/lang.h"
#include "studio/text_util.h"

namespace studio {
namespace {

struct AccentSet {
  char16_t plain;
  std::u16string_view letters;
};
// Searched in order; no letter is in two sets.
constexpr AccentSet kAccents[] = {
    {u'a', u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u0101"},
    {u'c', u"\u00E7\u0107"},
    {u'e', u"\u00E8\u00E9\u00EA\u00EB\u0113"},
    {u'i', u"\u00EC\u00ED\u00EE\u00EF\u012B"},
    {u'n', u"\u00F1"},
    {u'o', u"\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u014D"},
    {u'u', u"\u00F9\u00FA\u00FB\u00FC\u016B"},
    {u'y', u"\u00FD\u00FF"},
    {u's', u"\u00DF"},
};

bool joins(char16_t folded) { return folded == u'\'' || folded == u'.'; }

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

}  // namespace

char16_t fold_char(char16_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFEE0);
  c = ascii_lower(c);
  if (c >= 0xDF && c <= 0x16B) {
    for (const AccentSet& set : kAccents) {
      if (set.letters.find(c) != std::u16string_view::npos) return set.plain;
    }
  }
  return c;
}

bool word_char(char16_t c) { return c >= 0x2E80 || is_alnum_char(c); }

std::u16string fold(std::u16string_view s, std::vector<uint64_t>* map) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = fold_char(s[i]);
    if (!word_char(c)) continue;
    out += c;
    if (map) map->push_back(i);
  }
  return out;
}

std::vector<std::u16string> fold_words(std::u16string_view s) {
  std::vector<std::u16string> out;
  std::u16string cur;
  for (char16_t c0 : s) {
    const char16_t c = fold_char(c0);
    if (word_char(c)) {
      cur += c;
    } else if (!joins(c) && !cur.empty()) {
      out.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

void add_words(SearchIndex& ix, std::u16string_view shown) {
  std::u16string cur, raw;
  const auto flush = [&] {
    if (!cur.empty()) {
      ++ix.vocab[cur];
      ix.show.emplace(cur, raw);  // the first spelling stays
    }
    cur.clear();
    raw.clear();
  };
  for (char16_t c0 : shown) {
    const char16_t c = fold_char(c0);
    if (word_char(c)) {
      cur += c;
      raw += c0;
    } else if (joins(c)) {
      raw += c0;
    } else {
      flush();
    }
  }
  flush();
}

std::vector<int> filter_rows(const std::vector<Entry>& all, std::u16string_view text) {
  std::u16string t(text.substr(0, kFilterMax));
  for (char16_t& c : t) c = ascii_lower(c);
  while (!t.empty() && t.back() == u' ') t.pop_back();
  // A text of digits also picks the numbers that begin with its value; leading zeros drop
  // out, and a value past the 32-bit range (the largest value, then) matches no number.
  bool digits = !t.empty();
  long long value = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') {
      digits = false;
      break;
    }
    value = value * 10 + (c - u'0');
    if (value > INT_MAX) value = INT_MAX;
  }
  const std::u16string prefix = digits ? widen(std::to_string(value)) : std::u16string();
  std::vector<int> shown;
  for (size_t i = 0; i < all.size(); ++i) {
    bool keep = t.empty();
    if (!keep) {
      std::u16string name = all[i].name;
      for (char16_t& c : name) c = ascii_lower(c);
      keep = name.find(t) != std::u16string::npos;
    }
    if (!keep && digits) keep = widen(std::to_string(all[i].s.national_kiv)).starts_with(prefix);
    if (keep) shown.push_back(int(i));
  }
  return shown;
}

void filter(std::u16string_view box_text) {
  g.shown = filter_rows(g.all, box_text);
  g.scroll = 0;
  // Filtered from this list now: the first paint of a new list must not show it whole again,
  // or a text given before that paint (a start's list query) would be lost.
  g.shown_for = g.disc_serial;
}

}  // namespace studio
