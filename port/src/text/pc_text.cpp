// UI text tables and the choice of language. The tables are filled once at start-up and
// then read from any thread without a lock; only the set of keys already reported
// missing changes later, under its own mutex.
#include "pc_text.h"

#include <SDL3/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <set>
#include <string>

#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text_table.h"

namespace pc_text_internal {
namespace {

// English is the base that lookup falls back to; s_lang stays empty when the language is English.
// pc_text hands out pointers into both, which hold only until pc_text_init clears them.
Table s_en;
Table s_lang;
std::string s_code = "en";
std::string s_plural = "one-other";
std::mutex s_missing_mutex;
std::set<std::string, std::less<>> s_missing;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Reads one "key = text" line. Blanks around key and text are dropped, and a line that is empty,
// starts with #, has no equals sign or has an empty key is skipped. Only the first equals sign
// splits, so "a = b=c" gives the text "b=c".
void parse_line(const char* p, const char* end, Table& table) {
  while (p < end && blank(*p)) ++p;
  if (p == end || *p == '#') return;
  const char* eq = static_cast<const char*>(memchr(p, '=', size_t(end - p)));
  if (eq == nullptr) return;
  const char* key_end = eq;
  while (key_end > p && blank(key_end[-1])) --key_end;
  if (key_end == p) return;
  const char* v = eq + 1;
  while (v < end && blank(*v)) ++v;
  std::string text;
  text.reserve(size_t(end - v));
  for (; v < end; ++v) {
    if (*v == '\\' && v + 1 < end && (v[1] == 'n' || v[1] == '\\')) {
      text += v[1] == 'n' ? '\n' : '\\';
      ++v;
    } else {
      text += *v;
    }
  }
  while (!text.empty() && blank(text.back())) text.pop_back();
  // A key given twice keeps its last text. An empty text is stored too, and in a translation it
  // hides the English one.
  table.insert_or_assign(std::string(p, key_end), std::move(text));
}

// The accented stand-in of an ASCII letter in the pseudo language, or null.
const char* pseudo_letter(unsigned char c) {
  static const char* const kLower[26] = {
      "à", nullptr, "ç",     nullptr, "é",     nullptr, nullptr, nullptr, "î",     nullptr, nullptr, nullptr, nullptr,
      "ñ", "ö",     nullptr, nullptr, nullptr, "š",     nullptr, "ü",     nullptr, nullptr, nullptr, "ý",     "ž"};
  static const char* const kUpper[26] = {
      "Å", nullptr, "Ç",     nullptr, "É",     nullptr, nullptr, nullptr, "Î",     nullptr, nullptr, nullptr, nullptr,
      "Ñ", "Ö",     nullptr, nullptr, nullptr, "Š",     nullptr, "Û",     nullptr, nullptr, nullptr, "Ý",     "Ž"};
  if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
  return nullptr;
}

// Makes the test text from English: accented letters, brackets at both ends and added length.
// "Play {0}" has 4 letters outside the braces, so 4 * 2 / 5 + 1 = 2 tildes are added and the
// result is "[Plàý {0} ~~]".
std::string pseudo(const std::string& en) {
  std::string out = "[";
  int letters = 0;
  for (size_t i = 0; i < en.size(); ++i) {
    const char c = en[i];
    const char closer = c == '{' ? '}' : c == '<' ? '>' : c == '&' ? ';' : 0;
    if (closer != 0) {
      const size_t close = en.find(closer, i + 1);
      // Placeholders, tags and entities are copied unchanged up to their closing character.
      // Without one the rest of the text is copied as it is: in "Fish & chips" only "Fish " is
      // accented and counted.
      const size_t stop = close == std::string::npos ? en.size() : close + 1;
      out.append(en, i, stop - i);
      // One less than stop, because the loop adds one.
      i = stop - 1;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) ++letters;
    const char* r = pseudo_letter(u);
    if (r != nullptr) {
      out += r;
    } else {
      out += c;
    }
  }
  if (letters > 0) {
    out += ' ';
    out.append(size_t(letters * 2 / 5 + 1), '~');
  }
  out += ']';
  return out;
}

// Walks the system's languages in order of preference and takes the first with a usable file,
// trying "pt-BR" before "pt". A file with in-game lines only does not count.
std::string choose_language() {
  std::string result = "en";
  int count = 0;
  SDL_Locale** locales = SDL_GetPreferredLocales(&count);
  if (locales == nullptr) return result;
  for (int i = 0; i < count && result == "en" && locales[i] != nullptr; ++i) {
    const char* language = locales[i]->language != nullptr ? locales[i]->language : "";
    const char* country = locales[i]->country;
    std::string candidates[2] = {
        country != nullptr && *country != 0 ? std::string(language) + "-" + country : std::string(language), language};
    for (const std::string& candidate : candidates) {
      if (candidate.empty() || candidate == "en") continue;
      // A fresh table for each candidate; it only tests the file, and pc_text_init reads the
      // chosen one again.
      Table scratch;
      if (read_file(candidate.c_str(), scratch) && !game_only(scratch)) {
        result = candidate;
        break;
      }
    }
    // Plain English ends the search, so with English ahead of French in the list a French file is
    // not picked.
    if (result == "en" && strcmp(language, "en") == 0) break;
  }
  // SDL returns the whole list as one allocation, so a single free is enough.
  SDL_free(locales);
  return result;
}

}  // namespace

void parse(const char* data, size_t size, Table& table) {
  // A UTF-8 byte order mark would otherwise become part of the first line's key.
  if (size > 2 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
      static_cast<unsigned char>(data[2]) == 0xBF) {
    data += 3;
    size -= 3;
  }
  const char* p = data;
  const char* end = data + size;
  while (p < end) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    const char* line_end = nl != nullptr ? nl : end;
    const char* text_end = line_end;
    // Drops the carriage return of Windows line ends, which the trimming in parse_line does not
    // treat as a blank.
    if (text_end > p && text_end[-1] == '\r') --text_end;
    parse_line(p, text_end, table);
    if (nl == nullptr) break;
    p = nl + 1;
  }
}

// Accepts 1 to 35 letters, digits, hyphens and underscores. The code becomes a file name and a
// search pattern, so this also keeps out dots, path separators and wildcards.
bool valid_code(const char* code) {
  if (code == nullptr) return false;
  size_t n = 0;
  for (; code[n] != 0; ++n) {
    const char c = code[n];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok || n >= 35) return false;
  }
  return n >= 1;
}

bool read_file(const char* code, Table& table) {
  if (!valid_code(code)) return false;
  const std::string name = std::string(code) + ".txt";
  if (read_named(name.c_str(), table)) return true;
  // The language list names a language by its file as the folder spells it ("CAPS" for
  // CAPS.TXT), and the language chosen from it is then read by that code: on a folder that
  // minds case the file is found whatever the case of its name, as where it does not.
  char folder[1400];
  pc_paths_get(PC_PLACE_UI, "lang/", folder, sizeof folder);
  int count = 0;
  char** names = SDL_GlobDirectory(folder, name.c_str(), SDL_GLOB_CASEINSENSITIVE, &count);
  bool read = false;
  for (int i = 0; names != nullptr && i < count && !read; ++i) read = read_named(names[i], table);
  SDL_free(names);
  return read;
}

// Adds to the table without clearing it, so entries already there stay unless the file has the
// same key.
bool read_named(const char* name, Table& table) {
  char folder[1400];
  pc_paths_get(PC_PLACE_UI, "lang/", folder, sizeof folder);
  const std::string path = std::string(folder) + name;
  size_t size = 0;
  void* data = SDL_LoadFile(path.c_str(), &size);
  if (data == nullptr) return false;
  parse(static_cast<const char*>(data), size, table);
  SDL_free(data);
  return true;
}

bool game_only(const Table& table) {
  const auto it = table.find(std::string_view("language.scope"));
  return it != table.end() && it->second == "game";
}

// Translation first, then English, and null when neither has the key.
const std::string* lookup(std::string_view key) {
  if (auto it = s_lang.find(key); it != s_lang.end()) return &it->second;
  return english(key);
}

const std::string* english(std::string_view key) {
  if (auto it = s_en.find(key); it != s_en.end()) return &it->second;
  return nullptr;
}

const std::string& plural_rule() { return s_plural; }

}  // namespace pc_text_internal

using namespace pc_text_internal;

// Clears and refills tables that readers use without a lock, so no other thread may be reading
// texts while it runs.
extern "C" void pc_text_init(void) {
  s_en.clear();
  s_lang.clear();
  if (!read_file("en", s_en)) {
    printf("[text] ui/lang/en.txt is missing: Velmaris shows its text keys instead of words\n");
  }
  const char* env = getenv("VASK_LANG");
  // The environment variable wins over the setting. If it is set but empty, the choice is
  // automatic and the setting is not consulted.
  const std::string wanted = env != nullptr ? env : pc_settings_string("language", "auto");
  const std::string code = wanted.empty() || wanted == "auto" ? choose_language() : wanted;
  s_code = code;
  s_plural = "one-other";
  if (code == "pseudo") {
    for (const auto& [key, text] : s_en) {
      // These two entries are copied as they are; an altered "plural" would no longer name a
      // plural rule.
      s_lang.emplace(key, key == "plural" || key == "language.name" ? text : pseudo(text));
    }
  } else if (code != "en") {
    if (!read_file(code.c_str(), s_lang)) {
      printf("[text] ui/lang/%s.txt not found: English\n", code.c_str());
      s_lang.clear();
      // Set back so that pc_text_language reports the language really shown.
      s_code = "en";
    } else if (game_only(s_lang)) {
      printf("[text] ui/lang/%s.txt has the in-game lines only: Velmaris's hub in English\n", code.c_str());
      s_lang.clear();
      s_code = "en";
    }
  }
  // Must come after the tables are final: the translation's rule is used, else the English one,
  // else "one-other".
  if (const std::string* rule = lookup("plural")) s_plural = *rule;
  size_t translated = 0;
  // Counts only keys that English has too, so extra keys in a translation do not raise the number.
  for (const auto& entry : s_en) translated += s_lang.count(entry.first);
  char tail[64] = "";
  if (s_code != "en") snprintf(tail, sizeof tail, ", %zu translated", translated);
  printf("[text] language %s (%zu texts in English%s)\n", s_code.c_str(), s_en.size(), tail);
  fflush(stdout);
}

// Does not return null: a null key gives an empty text, and an unknown key gives back the caller's
// own pointer. The lock is taken only for unknown keys, each of which is reported once.
extern "C" const char* pc_text(const char* key) {
  if (key == nullptr) return "";
  if (const std::string* text = lookup(key)) return text->c_str();
  std::lock_guard<std::mutex> lock(s_missing_mutex);
  if (s_missing.insert(key).second) printf("[text] no text for the key %s (add it to ui/lang/en.txt)\n", key);
  return key;
}

// The pointer holds until pc_text_init runs again.
extern "C" const char* pc_text_language(void) { return s_code.c_str(); }
