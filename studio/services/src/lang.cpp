// UI texts by key, language files, and the UTF-8 / UTF-16 conversions.
#include "studio/lang.h"

#include <stdlib.h>

#include <string>

#include "doredo/text.hpp"
#include "studio/theme.h"

namespace studio {
namespace {

// Keeps two tables of UTF-8 texts, English and the chosen language, and answers key lookups from
// them in UTF-16. lang_load empties and refills both from one folder; lang_load_shared then lays
// selected keys of a second folder over them, so it has to run after lang_load. tx looks in the
// language table, then in English, applies the pseudo translation if that is on, and fills the
// placeholders last. The tables have no lock of their own.
TextTable s_en;
TextTable s_lang;
bool s_pseudo = false;

// Only keys that begin with one of these are taken from the shared folder. The entries without a
// closing dot match longer keys too: "settings.logs" also lets "settings.logs_open" through.
const char* const kPrefixes[] = {"disc.",   "hub.lang.",     "check.", "report.",
                                 "update.", "settings.logs", "discs.", "common.cancel"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void parse_file(const std::filesystem::path& path, TextTable& out) { lang_parse(load_text_file(path), out); }

// The language a code stands for: empty for English only, "pseudo", or a file's code.
std::string choose(const std::string& wanted) {
  std::string code = wanted;
  // An empty wish and "auto" both follow the environment. That may answer "en" or nothing, and
  // both end as the empty code, since the English table is loaded anyway.
  if (code.empty() || code == "auto") code = lang_from_environment();
  if (code == "en") return {};
  return code;
}

bool prefixed(const std::string& key) {
  for (const char* p : kPrefixes)
    if (key.compare(0, std::char_traits<char>::length(p), p) == 0) return true;
  return false;
}

char16_t accented(char16_t c) {
  switch (c) {
    case u'a': return u'\u00E5';
    case u'A': return u'\u00C5';
    case u'e': return u'\u00E9';
    case u'E': return u'\u00C9';
    case u'i': return u'\u00EE';
    case u'I': return u'\u00CE';
    case u'o': return u'\u00F6';
    case u'O': return u'\u00D6';
    case u'u': return u'\u00FB';
    case u'U': return u'\u00DB';
    case u'c': return u'\u00E7';
    case u'C': return u'\u00C7';
    case u'n': return u'\u00F1';
    case u'N': return u'\u00D1';
    case u'y': return u'\u00FD';
    case u'Y': return u'\u00DD';
    default: return c;
  }
}

}  // namespace

std::string narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half of the pair carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    doredo::text::append_utf8(out, c);
  }
  return out;
}

// Decodes strictly: overlong forms, surrogates and values above 0x10FFFF count as errors, so
// broken input turns into replacement characters and never stops the conversion.
std::u16string widen(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A length of 0 marks a byte that can't lead a sequence: a stray continuation byte, C0, C1, or
    // F5 and above.
    size_t len = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F, len = 2, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F, len = 3, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07, len = 4, min = 0x10000;
    }
    bool ok = len != 0 && i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // min is the smallest value that needs this many bytes. E2 82 AC gives 0x20AC, above 0x800,
    // and passes; E0 80 80 gives 0 and is refused.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      // One replacement for the lead byte; its continuation bytes are read anew.
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += len;
  }
  return out;
}

// Adds to the table without clearing it, and a key met twice keeps its last value. Lines without
// "=" are skipped, as are blank lines and those starting with "#".
void lang_parse(std::string_view bytes, TextTable& out) {
  size_t pos = 0;
  bool first = true;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      // A byte order mark can stand only at the start of the file; left in place it would become
      // part of the first key.
      if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.remove_prefix(3);
    }
    size_t k = 0;
    while (k < line.size() && is_blank(line[k])) ++k;
    line.remove_prefix(k);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && is_blank(key.back())) key.remove_suffix(1);
    // Blanks after "=" are dropped, but those at the line's end stay part of the value.
    std::string_view raw = line.substr(eq + 1);
    while (!raw.empty() && is_blank(raw.front())) raw.remove_prefix(1);
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      // "\n" is the only escape. A backslash before another character, or at the end of the line,
      // is kept as it is.
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
        value += '\n';
        ++i;
      } else {
        value += raw[i];
      }
    }
    out[std::string(key)] = std::move(value);
  }
}

std::string lang_from_environment() {
  // The first variable that is set and not empty decides, even when its answer is no language.
  // "de_DE.UTF-8" gives "de".
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(name);
    if (!v || !*v) continue;
    const std::string value(v);
    if (value == "C" || value.compare(0, 2, "C.") == 0 || value == "POSIX") return {};
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (value.size() < 2 || !letter(value[0]) || !letter(value[1])) return {};
    return doredo::text::lower(value.substr(0, 2));
  }
  return {};
}

void lang_load(const std::filesystem::path& dir, const std::string& wanted) {
  s_en.clear();
  s_lang.clear();
  parse_file(dir / "en.txt", s_en);
  const std::string code = choose(wanted);
  // The pseudo language has no file: tx makes it from the English text at each lookup.
  s_pseudo = code == "pseudo";
  if (code.empty() || s_pseudo) return;
  parse_file(dir / (code + ".txt"), s_lang);
}

void lang_load_shared(const std::filesystem::path& velmaris_dir, const std::string& wanted) {
  TextTable scratch;
  parse_file(velmaris_dir / "en.txt", scratch);
  // Without shared English texts nothing is taken over, not even from the language file.
  if (scratch.empty()) return;
  for (const auto& [key, value] : scratch)
    if (prefixed(key)) s_en[key] = value;
  const std::string code = choose(wanted);
  if (code.empty() || code == "pseudo") return;
  TextTable other;
  parse_file(velmaris_dir / (code + ".txt"), other);
  for (const auto& [key, value] : other)
    if (prefixed(key)) s_lang[key] = value;
}

std::u16string lang_pseudo(std::u16string_view text) {
  std::u16string out = u"[";
  bool inside = false;
  for (char16_t c : text) {
    if (c == u'{') {
      inside = true;
      out += c;
    } else if (c == u'}') {
      inside = false;
      out += c;
    } else {
      // Names inside braces stay unaccented, otherwise lang_fill would no longer find its
      // placeholders.
      out += inside ? c : accented(c);
    }
  }
  // Lengthens the text by about a third to show where a longer translation would not fit: 9 units
  // get 4 tildes.
  out.append(text.size() / 3 + 1, u'~');
  out += u']';
  return out;
}

void lang_fill(std::u16string& text, std::initializer_list<TextArg> args) {
  for (const TextArg& arg : args) {
    const std::u16string placeholder = u"{" + widen(arg.first) + u"}";
    // Searching goes on after each inserted value, so a value holding its own
    // placeholder is put in once and never searched again.
    for (size_t at = text.find(placeholder); at != std::u16string::npos; at = text.find(placeholder, at)) {
      text.replace(at, placeholder.size(), arg.second);
      at += arg.second.size();
    }
  }
}

std::u16string tx(const char* key, std::initializer_list<TextArg> args) {
  const std::string k(key);
  auto it = s_lang.find(k);
  if (it == s_lang.end()) {
    it = s_en.find(k);
    // An unknown key shows itself in brackets, so a missing text can be seen on the screen.
    if (it == s_en.end()) return u"[" + widen(k) + u"]";
  }
  std::u16string text = widen(it->second);
  // Done before filling, so that inserted values such as file names stay readable and unaccented.
  if (s_pseudo) text = lang_pseudo(text);
  lang_fill(text, args);
  return text;
}

bool has_text(const char* key) {
  const std::string k(key);
  return s_lang.count(k) != 0 || s_en.count(k) != 0;
}

}  // namespace studio
