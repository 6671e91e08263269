// Reading the documents' style sheets and matching their selectors against the tree.
#include <algorithm>
#include <cstring>

#include "doredo/text.hpp"
#include "rml_tree.h"
#include "ui_style.h"

namespace vask::ui {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Bytes from 0x80 up count as name characters, so a UTF-8 name stays in one piece without being
// decoded.
bool is_ident(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The text with its comments taken out (an open comment runs to the end).
std::string without_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
      continue;
    }
    out += text[i++];
  }
  return out;
}

// Turns one sheet's text into rules through a single call of run, which cuts out the blocks and
// hands heads to selector and bodies to declarations. A selector or declaration it cannot read is
// reported and dropped alone.
class SheetReader {
 public:
  SheetReader(std::string_view text, StyleReport& report) : m_text(text), m_report(report) {}

  // Each problem is counted, but text and offset are kept from the first alone; the report is the
  // caller's and may already hold one from an earlier sheet.
  void problem(std::string_view what, size_t at) {
    if (m_report.problems++ == 0) m_report.first = std::string(what), m_report.first_offset = at;
  }

  // One compound ("div.a.b#c:hover"), or false when it is none the subset knows.
  bool compound(std::string_view s, Compound& out, uint32_t& specificity) {
    // Weights add up so that one integer comparison ranks ids over classes over tags:
    // "div.a.b#c:hover" gives 1048576 + 3 * 1024 + 1 = 1051649. On false, `out` and `specificity`
    // may be partly filled, so the caller has to drop them.
    size_t i = 0;
    if (i < s.size() && s[i] == '*') ++i;
    size_t start = i;
    while (i < s.size() && is_ident(s[i])) ++i;
    if (i > start) {
      // Tags are stored in lower case, while ids and classes keep the case they were written in.
      out.tag = doredo::text::lower(s.substr(start, i - start));
      specificity += 1;
    }
    while (i < s.size()) {
      const char kind = s[i++];
      // Tested ahead of the plain pseudo-classes, because '(' is no name character and "not" alone
      // would be refused below. Exactly one class fits inside.
      if (kind == ':' && s.substr(i, 5) == "not(.") {
        i += 5;
        start = i;
        while (i < s.size() && is_ident(s[i])) ++i;
        if (i == start || i >= s.size() || s[i] != ')' || out.not_classes.size() >= 16) return false;
        out.not_classes.emplace_back(s.substr(start, i - start));
        ++i;
        specificity += 1 << 10;
        continue;
      }
      start = i;
      while (i < s.size() && is_ident(s[i])) ++i;
      const std::string_view name = s.substr(start, i - start);
      if (name.empty()) return false;
      if (kind == '#') {
        out.id = std::string(name);
        specificity += 1 << 20;
      } else if (kind == '.') {
        if (out.classes.size() >= 16) return false;
        out.classes.emplace_back(name);
        specificity += 1 << 10;
      } else if (kind == ':') {
        const std::string p = doredo::text::lower(name);
        uint8_t bit = 0;
        if (p == "hover") bit = uint8_t(Pseudo::Hover);
        else if (p == "active") bit = uint8_t(Pseudo::Active);
        else if (p == "focus") bit = uint8_t(Pseudo::Focus);
        else if (p == "first-child") bit = uint8_t(Pseudo::FirstChild);
        else if (p == "last-child") bit = uint8_t(Pseudo::LastChild);
        else return false;
        out.pseudo |= bit;
        specificity += 1 << 10;
      } else {
        return false;
      }
    }
    return true;
  }

  // One selector of a list ("body.light #list > .row"), compounds right to left.
  bool selector(std::string_view s, Selector& out) {
    // Parts are cut left to right, with child[j] for the step between parts j and j + 1, and both
    // lists are reversed at the end: "body.light #list > .row" gives child {false, true}, stored
    // as {true, false} beside .row, #list, body.light.
    std::vector<std::string_view> parts;
    std::vector<bool> child;
    bool pending_child = false;
    for (size_t i = 0; i < s.size();) {
      if (is_space(s[i])) {
        ++i;
        continue;
      }
      if (s[i] == '>') {
        // A '>' needs a compound on each side, so a leading, doubled or trailing one refuses the
        // selector.
        if (parts.empty() || pending_child) return false;
        pending_child = true;
        ++i;
        continue;
      }
      size_t end = i;
      while (end < s.size() && !is_space(s[end]) && s[end] != '>') {
        if (s[end] == '(') {
          const size_t close = s.find(')', end);
          if (close == std::string_view::npos) return false;
          end = close;
        }
        ++end;
      }
      if (!parts.empty()) child.push_back(pending_child);
      pending_child = false;
      parts.push_back(s.substr(i, end - i));
      if (parts.size() > kMaxCompounds) return false;
      i = end;
    }
    if (parts.empty() || pending_child) return false;
    out.compounds.resize(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
      if (!compound(parts[parts.size() - 1 - k], out.compounds[k], out.specificity)) return false;
    }
    out.child.assign(child.rbegin(), child.rend());
    return true;
  }

  // Only the property name is checked here; values are kept as text. Each problem is placed at
  // `at`, the offset of the rule's opening brace, not at the declaration itself.
  void declarations(std::string_view block, size_t at, std::vector<Declaration>& out) {
    size_t i = 0;
    while (i < block.size()) {
      size_t semi = i;
      // A semicolon inside parentheses (a decorator's url) belongs to the value.
      int depth = 0;
      for (; semi < block.size(); ++semi) {
        if (block[semi] == '(') ++depth;
        if (block[semi] == ')' && depth > 0) --depth;
        if (block[semi] == ';' && depth == 0) break;
      }
      const std::string_view item = trim(block.substr(i, semi - i));
      i = semi + 1;
      if (item.empty()) continue;
      const size_t colon = item.find(':');
      if (colon == std::string_view::npos) {
        problem("a declaration without ':'", at);
        continue;
      }
      const std::string name = doredo::text::lower(trim(item.substr(0, colon)));
      std::string_view value = trim(item.substr(colon + 1));
      // "!important" is cut off and gives no extra weight; 10 is its length.
      if (doredo::text::ends_with_nocase(value, "!important")) value = trim(value.substr(0, value.size() - 10));
      const uint16_t id = style_property(name);
      if (id == 0) {
        problem("an unknown property '" + name + "'", at);
        continue;
      }
      if (out.size() >= kMaxDeclarations) {
        problem("too many declarations in one rule", at);
        return;
      }
      out.push_back({id, std::string(value)});
    }
  }

  void run(std::vector<StyleRule>& rules) {
    // Heads and bodies below are views into this local copy, so whatever outlives the call must be
    // copied into strings, as selectors and declarations are.
    const std::string text = without_comments(m_text);
    size_t i = 0;
    while (i < text.size()) {
      const size_t open = text.find('{', i);
      if (open == std::string::npos) {
        if (!trim(std::string_view(text).substr(i)).empty()) problem("text after the last rule", i);
        return;
      }
      const std::string_view head = trim(std::string_view(text).substr(i, open - i));
      // The block ends at its matching brace; an at-rule's nested blocks go with it.
      size_t close = open + 1;
      int depth = 1;
      for (; close < text.size() && depth > 0; ++close) {
        if (text[close] == '{') ++depth;
        if (text[close] == '}') --depth;
      }
      if (depth != 0) {
        problem("a rule left open", open);
        // Counts as if the missing brace were there, so the length below holds in both cases:
        // "a{b}" has open 1 and close 4, giving 4 - 1 - 2 = 1 byte; "a{bc" gets close 5, giving 2.
        // The open rule is thus still read.
        close = text.size() + 1;
      }
      const std::string_view body =
          std::string_view(text).substr(open + 1, std::min(close, text.size() + 1) - open - 2);
      i = std::min(close, text.size());
      if (!head.empty() && head[0] == '@') {
        problem("an at-rule, which the subset leaves out", open);
        continue;
      }
      if (body.find('{') != std::string_view::npos) {
        problem("a block inside a rule", open);
        continue;
      }
      // One list serves all selectors of the head: "a, b { ... }" makes two rules that share it.
      auto decls = std::make_shared<std::vector<Declaration>>();
      declarations(body, open, *decls);
      size_t count = 0;
      // The `<=` gives an empty head, or the end after a trailing comma, a pass of its own, so it
      // is reported as an unreadable selector.
      for (size_t start = 0; start <= head.size();) {
        size_t comma = head.find(',', start);
        if (comma == std::string_view::npos) comma = head.size();
        const std::string_view one = trim(head.substr(start, comma - start));
        start = comma + 1;
        if (++count > kMaxSelectorsPerRule) {
          problem("too many selectors in one rule", open);
          break;
        }
        Selector s;
        if (one.empty() || !selector(one, s)) {
          problem("a selector the subset does not read", open);
          continue;
        }
        // `rules` is the sheet's whole list, so the limit covers earlier add calls too, and each
        // selector counts as one rule.
        if (rules.size() >= kMaxStyleRules) {
          problem("more rules than a sheet may hold", open);
          return;
        }
        // The position serves as the order, so among equal specificities later text ranks higher,
        // across add calls as well.
        rules.push_back({std::move(s), uint32_t(rules.size()), decls});
      }
    }
  }

 private:
  std::string_view m_text;
  StyleReport& m_report;
};

bool compound_matches(const Compound& c, const RmlElement& e) {
  if (e.is_text()) return false;
  if (!c.tag.empty() && c.tag != e.tag()) return false;
  if (!c.id.empty() && c.id != e.id()) return false;
  for (const std::string& name : c.classes) {
    if (!e.has_class(name)) return false;
  }
  for (const std::string& name : c.not_classes) {
    if (e.has_class(name)) return false;
  }
  if (c.pseudo != 0) {
    const RmlDocument* d = e.document();
    if ((c.pseudo & uint8_t(Pseudo::Hover)) && !e.hovered()) return false;
    if ((c.pseudo & uint8_t(Pseudo::Active)) && !e.active()) return false;
    if ((c.pseudo & uint8_t(Pseudo::Focus)) && (d == nullptr || d->focused_element() != &e)) return false;
    if (c.pseudo & (uint8_t(Pseudo::FirstChild) | uint8_t(Pseudo::LastChild))) {
      const RmlElement* parent = e.parent_element();
      if (parent == nullptr) return false;
      const RmlElement* first = nullptr;
      const RmlElement* last = nullptr;
      for (const auto& node : parent->nodes()) {
        // Text nodes do not count as siblings: an element after leading text is still the first
        // child, and an only element is both first and last.
        if (node->is_text()) continue;
        if (first == nullptr) first = node.get();
        last = node.get();
      }
      if ((c.pseudo & uint8_t(Pseudo::FirstChild)) && first != &e) return false;
      if ((c.pseudo & uint8_t(Pseudo::LastChild)) && last != &e) return false;
    }
  }
  return true;
}

// Matches compound k at `e` and the rest above it. A descendant step tries each ancestor in turn
// instead of settling for the nearest: with "a > b c" and a tree a > b > div > b > c, the inner b
// fails because its parent is the div, and the outer one matches.
bool matches_from(const Selector& s, size_t k, const RmlElement* e) {
  if (k >= s.compounds.size()) return true;
  if (e == nullptr || !compound_matches(s.compounds[k], *e)) return false;
  if (k + 1 == s.compounds.size()) return true;
  if (s.child[k]) return matches_from(s, k + 1, e->parent_element());
  for (const RmlElement* up = e->parent_element(); up != nullptr; up = up->parent_element()) {
    if (matches_from(s, k + 1, up)) return true;
  }
  return false;
}

}  // namespace

// May be called for several sheets: rules are appended and only the new ones indexed. Pointers
// from candidates must not be kept across a call, since m_rules may move.
void StyleSheet::add(std::string_view text, StyleReport& report) {
  if (text.size() > kMaxStyleBytes) {
    if (report.problems++ == 0) report.first = "a style sheet larger than 1 MiB", report.first_offset = kMaxStyleBytes;
    text = text.substr(0, kMaxStyleBytes);
  }
  const size_t before = m_rules.size();
  SheetReader(text, report).run(m_rules);
  for (size_t i = before; i < m_rules.size(); ++i) index(i);
}

// Files the rule under one key of its rightmost compound, id before class before tag, so "div.a.b"
// is found under class a alone. front() needs at least one compound, which the reader ensures.
void StyleSheet::index(size_t rule) {
  const Compound& c = m_rules[rule].selector.compounds.front();
  // Looks at every compound, as in ".row:hover .label" the state sits on an ancestor of the
  // matched element.
  for (const Compound& any : m_rules[rule].selector.compounds) {
    if (any.pseudo & (uint8_t(Pseudo::Hover) | uint8_t(Pseudo::Active) | uint8_t(Pseudo::Focus))) m_state = true;
  }
  const uint32_t r = uint32_t(rule);
  if (!c.id.empty()) m_byId[c.id].push_back(r);
  else if (!c.classes.empty()) m_byClass[c.classes.front()].push_back(r);
  else if (!c.tag.empty()) m_byTag[c.tag].push_back(r);
  else m_any.push_back(r);
}

void StyleSheet::candidates(const RmlElement& e, std::vector<const StyleRule*>& out) const {
  // Gathers rules by their one key; their other conditions still have to go through
  // selector_matches.
  out.clear();
  const auto take = [&](const std::vector<uint32_t>& list) {
    for (const uint32_t r : list) out.push_back(&m_rules[r]);
  };
  if (!e.id().empty()) {
    if (const auto it = m_byId.find(e.id()); it != m_byId.end()) take(it->second);
  }
  if (!m_byClass.empty()) {
    // Each rule is indexed under one class, so no rule comes twice.
    for (const std::string& name : e.classes()) {
      if (const auto it = m_byClass.find(name); it != m_byClass.end()) take(it->second);
    }
  }
  if (!m_byTag.empty()) {
    if (const auto it = m_byTag.find(e.tag()); it != m_byTag.end()) take(it->second);
  }
  take(m_any);
  // Weakest first, so applying them in turn gives the strongest the last word; orders differ
  // between rules, so no tie is left to the unstable sort.
  std::sort(out.begin(), out.end(), [](const StyleRule* a, const StyleRule* b) {
    return a->selector.specificity != b->selector.specificity ? a->selector.specificity < b->selector.specificity
                                                              : a->order < b->order;
  });
}

bool selector_matches(const Selector& selector, const RmlElement& e) { return matches_from(selector, 0, &e); }

}  // namespace vask::ui
