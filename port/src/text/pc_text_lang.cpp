// Texts of a language other than the UI's, the list of languages that can be chosen, and
// the translator of the UI documents' bracketed keys.
#include <SDL3/SDL.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "doredo/rmlui/text_translator.hpp"
#include "pc_paths.h"
#include "pc_text.h"
#include "pc_text_table.h"

using namespace pc_text_internal;

namespace {

// Each language asked for, read once and kept for the run; entries never change, so a
// text handed out stays valid.
std::mutex s_tables_mutex;
// A map's nodes stay put while other languages are added, so a text found in one table can be
// handed out after the lock is released. std::less<> lets find take a string_view without building
// a string.
std::map<std::string, Table, std::less<>> s_tables;

// Tells a text key from ordinary bracketed words: "menu.play" passes, while "x" (no dot), "1.5"
// (starts with a digit) and "Menu.play" (a capital) do not.
bool document_key(std::string_view word) {
  if (word.empty() || word.find('.') == std::string_view::npos) return false;
  if (word[0] < 'a' || word[0] > 'z') return false;
  for (const char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" const char* pc_text_lang(const char* code, const char* key) {
  if (key == nullptr) return "";
  if (code == nullptr) code = "en";
  if (strcmp(code, "en") != 0 && strcmp(code, "pseudo") != 0) {
    std::lock_guard<std::mutex> lock(s_tables_mutex);
    auto it = s_tables.find(std::string_view(code));
    if (it == s_tables.end()) {
      Table table;
      // The result is not checked: the table is stored even when the file could not be read, so
      // later calls go on to English without trying the disk again.
      read_file(code, table);
      it = s_tables.emplace(code, std::move(table)).first;
    }
    if (auto hit = it->second.find(std::string_view(key)); hit != it->second.end()) return hit->second.c_str();
  }
  // Reached for "en" and "pseudo" at once, and for another language when its table lacks the key.
  if (const std::string* en = english(key)) return en->c_str();
  return pc_text(key);
}

std::string tx_lang(const char* code, const char* key, TextValues values) {
  return fill(pc_text_lang(code, key), values);
}

std::vector<std::pair<std::string, std::string>> pc_text_languages() {
  std::vector<std::pair<std::string, std::string>> list;
  char folder[1400];
  pc_paths_get(PC_PLACE_UI, "lang/", folder, sizeof folder);
  int count = 0;
  char** names = SDL_GlobDirectory(folder, "*.txt", SDL_GLOB_CASEINSENSITIVE, &count);
  if (names == nullptr) return list;
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i];
    // A name of four characters or fewer leaves no code before ".txt".
    if (name.size() <= 4) continue;
    const std::string code = name.substr(0, name.size() - 4);
    Table table;
    if (!valid_code(code.c_str()) || !read_named(name.c_str(), table) || game_only(table)) continue;
    const auto shown = table.find(std::string_view("language.name"));
    // A file that does not name its language is listed under its code.
    list.emplace_back(code, shown != table.end() ? shown->second : code);
  }
  SDL_free(names);
  // English comes first whatever its shown name; the rest follow by shown name in byte order, not
  // by any language's collation.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    const bool a_en = a.first == "en";
    const bool b_en = b.first == "en";
    if (a_en != b_en) return a_en;
    return a.second < b.second;
  });
  return list;
}

// Copies the input through, replacing "[key]" by the chosen language's text. Brackets around
// anything document_key refuses are kept with their contents, so "[x] [menu.play]" changes only in
// its second part.
void pc_text_translate(std::string& translated, const std::string& input) {
  translated.clear();
  size_t at = 0;
  while (at < input.size()) {
    const size_t open = input.find('[', at);
    if (open == std::string::npos) break;
    const size_t close = input.find(']', open + 1);
    if (close == std::string::npos) break;
    translated.append(input, at, open - at);
    const std::string word = input.substr(open + 1, close - open - 1);
    if (document_key(word)) {
      translated += pc_text(word.c_str());
    } else {
      translated.append(input, open, close - open + 1);
    }
    at = close + 1;
  }
  // Takes the tail after the last pair, including a '[' that is never closed.
  if (at < input.size()) translated.append(input, at, std::string::npos);
}

void pc_text_hook_pages() { doredo::rmlui::set_text_translator(pc_text_translate); }
