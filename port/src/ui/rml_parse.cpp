// The parser of the RML subset the screens write. Names and texts in documents come from
// users and devices, so it takes any bytes: what it does not know stays text, what is
// left open is closed, and nothing is read past the input.
#include <array>
#include <memory>
#include <string>

#include "doredo/rmlui/text_translator.hpp"
#include "doredo/text.hpp"
#include "rml_tree.h"

namespace vask::ui {
namespace {

// Turns RML text into a tree of elements below a given one, in a single forward pass, and escapes
// text for the way back. The run loop gathers text and decoded entities in m_text until a tag is
// accepted; flush then makes them one text node under the innermost open element. m_stack holds
// the open elements and m_starts, in step with it, the offset where each one's content begins. The
// tag readers work on a local index and move m_at only on success, so a refused tag can be taken
// as plain text from its '<'.
constexpr std::array<std::string_view, 10> kTags = {"rml",  "head", "style", "body", "div",
                                                    "span", "img",  "b",     "br",   "input"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
}
bool is_void(std::string_view tag) { return tag == "br" || tag == "img" || tag == "input"; }

bool known_tag(std::string_view tag) {
  for (std::string_view t : kTags) {
    if (t == tag) return true;
  }
  return false;
}

class Parser {
 public:
  // The source must not be null. m_src views the string that m_shared owns, so m_shared has to be
  // declared, and thus initialised, before it.
  Parser(std::shared_ptr<const std::string> src, RmlElement& into, RmlParseReport& report, bool translate)
      : m_shared(std::move(src)), m_src(*m_shared), m_report(report), m_translate(translate) {
    m_stack.push_back(&into);
  }

  void run() {
    // Each turn moves m_at forward, which is what ends the loop: a refused '<' is stepped over as
    // one character of text.
    while (m_at < m_src.size()) {
      const char c = m_src[m_at];
      if (c == '<') {
        if (!markup()) {
          problem("a '<' that opens no known tag", m_at);
          m_text += '<';
          ++m_at;
        }
      } else if (c == '&') {
        entity(m_text);
      } else {
        // A run of plain text goes in at once.
        size_t end = m_at + 1;
        while (end < m_src.size() && m_src[end] != '<' && m_src[end] != '&') ++end;
        m_text.append(m_src, m_at, end - m_at);
        m_at = end;
      }
    }
    flush();
    // The element at the bottom of the stack belongs to the caller and is never closed here.
    if (m_stack.size() > 1) problem("an element left open", m_src.size());
    while (m_stack.size() > 1) close_top(m_src.size());
  }

 private:
  void problem(std::string_view what, size_t offset) {
    // All problems are counted, but only the first keeps its words and offset.
    if (m_report.problems++ == 0) {
      m_report.first = std::string(what);
      m_report.first_offset = offset;
    }
  }

  RmlElement& top() { return *m_stack.back(); }

  // Has to run before the stack changes, or the pending text would land in the wrong element.
  void flush() {
    if (m_text.empty()) return;
    auto node = std::make_unique<RmlElement>(top().document(), &top(), std::string{});
    if (m_translate) {
      std::string shown;
      // The translator sees the whole run with its entities decoded, not the pieces it was
      // gathered in.
      doredo::rmlui::translate_string(shown, m_text);
      node->set_text(std::move(shown));
    } else {
      node->set_text(std::move(m_text));
    }
    // Needed after the move too, since a moved-from string's contents are unspecified.
    m_text.clear();
    top().append(std::move(node));
  }

  // An entity at m_at; a malformed or unknown one leaves a plain '&'.
  void entity(std::string& out) {
    const std::string_view rest = m_src.substr(m_at);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    for (const auto& [name, ch] : kNamed) {
      // substr stops at the end of the input, so an entity cut short just fails to match.
      if (rest.substr(0, name.size()) == name) {
        out += ch;
        m_at += name.size();
        return;
      }
    }
    if (rest.size() > 2 && rest[1] == '#') {
      const bool hex = rest[2] == 'x' || rest[2] == 'X';
      size_t i = hex ? 3 : 2;
      uint32_t cp = 0;
      size_t digits = 0;
      // Eight digits at most keep cp within 32 bits in either base. "&#x41;" gives 4 * 16 + 1 =
      // 65, an 'A', and moves m_at by 6.
      for (; i < rest.size() && digits < 8; ++i, ++digits) {
        const char d = rest[i];
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) break;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      // Zero, surrogates and values past U+10FFFF are refused, as they must not reach the UTF-8
      // text.
      if (digits > 0 && i < rest.size() && rest[i] == ';' && cp != 0 && cp <= 0x10FFFF &&
          !(cp >= 0xD800 && cp <= 0xDFFF)) {
        doredo::text::append_utf8(out, cp);
        m_at += i + 1;
        return;
      }
    }
    problem("an unknown or malformed entity", m_at);
    out += '&';
    ++m_at;
  }

  // A tag, a closing tag or a comment at m_at; false leaves m_at alone.
  bool markup() {
    const std::string_view rest = m_src.substr(m_at);
    if (rest.substr(0, 4) == "<!--") {
      // Text is not flushed at a comment, so what stands before and after it joins into one node.
      const size_t end = rest.find("-->", 4);
      m_at = end == std::string_view::npos ? m_src.size() : m_at + end + 3;
      if (end == std::string_view::npos) problem("a comment left open", m_at);
      return true;
    }
    if (rest.size() > 1 && rest[1] == '/') return closing();
    return opening();
  }

  bool closing() {
    size_t i = m_at + 2;
    const size_t start = i;
    while (i < m_src.size() && is_name_char(m_src[i])) ++i;
    const std::string_view tag = m_src.substr(start, i - start);
    while (i < m_src.size() && is_space(m_src[i])) ++i;
    if (tag.empty() || i >= m_src.size() || m_src[i] != '>') return false;
    // Searches from the innermost element outwards. For "<div><b>x</div>" the stack holds the
    // caller's element, div and b; the search passes b, stops at div with open = 2, and both are
    // closed. Without a match the tag becomes text, as "</br>" does, because void elements are
    // never on the stack.
    size_t open = m_stack.size();
    while (open > 1 && !doredo::text::equals_nocase(tag, m_stack[open - 1]->tag())) --open;
    if (open <= 1) return false;
    flush();
    if (open != m_stack.size()) problem("an element closed by an outer one", m_at);
    while (m_stack.size() >= open) close_top(m_at);
    m_at = i + 1;
    return true;
  }

  // Gives the element its stretch of the source, without its own tags, and shares ownership of the
  // string with it. Both stacks must be popped together.
  void close_top(size_t end) {
    RmlElement* e = m_stack.back();
    const size_t start = m_starts.back();
    e->set_inner_source(m_shared, start, end > start ? end : start);
    m_stack.pop_back();
    m_starts.pop_back();
  }

  // Reads the whole tag before touching the tree: up to the depth check a false return has changed
  // only m_attributes, which the next tag clears.
  bool opening() {
    size_t i = m_at + 1;
    const size_t start = i;
    while (i < m_src.size() && is_name_char(m_src[i])) ++i;
    std::string tag = doredo::text::lower(m_src.substr(start, i - start));
    if (!known_tag(tag)) return false;
    // Kept between tags so its room is made once a parse.
    std::vector<std::pair<std::string, std::string>>& attributes = m_attributes;
    attributes.clear();
    bool self_closing = false;
    for (;;) {
      const size_t before = i;
      while (i < m_src.size() && is_space(m_src[i])) ++i;
      if (i >= m_src.size()) return false;
      if (m_src[i] == '>') break;
      if (m_src[i] == '/' && i + 1 < m_src.size() && m_src[i + 1] == '>') {
        self_closing = true;
        ++i;
        break;
      }
      if (i == before) return false;  // a name glued to the last value
      const size_t name_start = i;
      while (i < m_src.size() && is_name_char(m_src[i])) ++i;
      if (i == name_start) return false;
      std::string name = doredo::text::lower(m_src.substr(name_start, i - name_start));
      std::string value;
      // j looks ahead for '='. Without one, i stays right after the name, so the spaces still
      // count as the gap before the next attribute, and the value is empty, as in "<input checked
      // disabled>".
      size_t j = i;
      while (j < m_src.size() && is_space(m_src[j])) ++j;
      if (j < m_src.size() && m_src[j] == '=') {
        ++j;
        while (j < m_src.size() && is_space(m_src[j])) ++j;
        if (j >= m_src.size()) return false;
        const char quote = m_src[j];
        if (quote == '"' || quote == '\'') {
          // A quoted value runs to the same quote character, so it may hold '>', '<' or the other
          // quote.
          const size_t close = m_src.find(quote, j + 1);
          if (close == std::string_view::npos) return false;
          value = decode(m_src.substr(j + 1, close - j - 1));
          j = close + 1;
        } else {
          const size_t vstart = j;
          // A '/' ends an unquoted value only when '>' follows: "src=a/b.png/>" gives "a/b.png"
          // and a self-closing tag.
          while (j < m_src.size() && !is_space(m_src[j]) && m_src[j] != '>' && m_src[j] != '"' && m_src[j] != '\'' &&
                 m_src[j] != '<' && !(m_src[j] == '/' && j + 1 < m_src.size() && m_src[j + 1] == '>'))
            ++j;
          if (j == vstart) return false;
          value = decode(m_src.substr(vstart, j - vstart));
        }
        i = j;
      }
      attributes.emplace_back(std::move(name), std::move(value));
    }
    // i is at the closing '>'.
    if (static_cast<int>(m_stack.size()) > kMaxRmlDepth) {
      problem("elements nested too deep", m_at);
      return false;
    }
    flush();
    // Both flags are taken now because the tag's string is moved into the node below.
    const bool is_style = tag == "style";
    const bool is_open = !self_closing && !is_void(tag);
    auto node = std::make_unique<RmlElement>(top().document(), &top(), std::move(tag));
    node->adopt_attributes(attributes);
    ++m_report.elements;
    // The parent owns the node; the stack keeps plain pointers to it.
    RmlElement* e = top().append(std::move(node));
    m_at = i + 1;
    if (is_style && !self_closing) {
      // Kept as it stands and never applied: the painters hold the look.
      size_t end = m_at;
      // Steps over other "</" sequences until one is followed by "style" in any case. The contents
      // get neither entity decoding nor translation.
      for (;; ++end) {
        end = m_src.find("</", end);
        if (end == std::string_view::npos || doredo::text::lower(m_src.substr(end + 2, 5)) == "style") break;
      }
      if (end == std::string_view::npos) {
        problem("a style left open", m_src.size());
        end = m_src.size();
      }
      auto text = std::make_unique<RmlElement>(e->document(), e, std::string{});
      text->set_text(std::string(m_src.substr(m_at, end - m_at)));
      e->append(std::move(text));
      e->set_inner_source(m_shared, m_at, end);
      m_at = end;
      if (end < m_src.size()) {
        const size_t gt = m_src.find('>', end);
        m_at = gt == std::string_view::npos ? m_src.size() : gt + 1;
      }
      return true;
    }
    if (is_open) {
      // Void and self-closing elements are not pushed, so what follows them becomes their sibling.
      m_stack.push_back(e);
      m_starts.push_back(m_at);
    }
    return true;
  }

  // Lends entity() the value as its input by swapping m_src and m_at, then puts both back; the
  // caller's own index is not affected. Values without '&' skip this. Attribute values do not go
  // through the translator.
  std::string decode(std::string_view value) {
    if (value.find('&') == std::string_view::npos) return std::string(value);
    std::string out;
    const std::string_view saved = m_src;
    const size_t saved_at = m_at;
    m_src = value;
    m_at = 0;
    while (m_at < m_src.size()) {
      if (m_src[m_at] == '&') {
        entity(out);
      } else {
        out += m_src[m_at++];
      }
    }
    m_src = saved;
    m_at = saved_at;
    return out;
  }

  std::shared_ptr<const std::string> m_shared;
  std::string_view m_src;
  RmlParseReport& m_report;
  bool m_translate;
  size_t m_at = 0;
  std::string m_text;
  std::vector<RmlElement*> m_stack;
  // Starts with a 0 for the caller's element, so that it is as long as m_stack from the beginning.
  std::vector<size_t> m_starts{0};
  std::vector<std::pair<std::string, std::string>> m_attributes;
};

}  // namespace

// Adds to what `into` already holds. Elements keep a share of `rml` for their inner source, so the
// string must not change afterwards.
void parse_rml(std::shared_ptr<const std::string> rml, RmlElement& into, RmlParseReport& report, bool translate) {
  Parser parser(std::move(rml), into, report, translate);
  parser.run();
}

// Writes the same four entities that the parser knows by name. The apostrophe is left as it is, so
// an escaped value belongs between double quotes.
void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string rml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
  return out;
}

}  // namespace vask::ui
