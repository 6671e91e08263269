// The setup's texts: the game's UI language files, read key by key.
#include <cstdio>
#include <string>

#include "pc_paths.h"
#include "vask_adapter_setup.h"

namespace adapter_setup {

namespace {

// Lines as a line buffer of 2,048 bytes takes them; a language file is read this far.
constexpr size_t kLineBytes = 2047;
constexpr size_t kFileLimit = 1u << 20;

std::string read_start(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char piece[8192];
  size_t got;
  while (bytes.size() < kFileLimit && (got = fread(piece, 1, sizeof piece, f)) > 0) {
    bytes.append(piece, got < kFileLimit - bytes.size() ? got : kFileLimit - bytes.size());
  }
  fclose(f);
  return bytes;
}

// Cut to n bytes, never inside a character: the text goes to a box as UTF-8.
void cut_utf8(std::string* text, size_t n) {
  if (text->size() <= n) return;
  size_t end = n;
  while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
  text->resize(end);
}

}  // namespace

bool read_key_text(std::string_view text, const char* key, size_t size, std::string* value) {
  const std::string_view k = key;
  if (k.empty() || size == 0) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && end - at < kLineBytes) {
      if (text[end++] == '\n') break;
    }
    std::string_view line = text.substr(at, end - at);
    at = end;
    line = line.substr(0, line.find('\0'));
    // The key itself at the line's start, no blanks before it.
    if (line.compare(0, k.size(), k) != 0) continue;
    size_t i = k.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;  // blanks only: a tab belongs to the text
    std::string found(line.substr(i));
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    cut_utf8(&found, size - 1);
    *value = std::move(found);
    return true;
  }
  return false;
}

bool read_key(const std::string& file, const char* key, size_t size, std::string* value) {
  return read_key_text(read_start(file), key, size, value);
}

std::string word(const char* key, const char* fallback, size_t size) {
  std::string language = pc_programs_env_language();
  if (language.empty()) language = "en";
  char file[1100];
  std::string value;
  for (const std::string& code : {language, std::string("en")}) {
    pc_paths_get(PC_PLACE_UI, ("lang/" + code + ".txt").c_str(), file, sizeof file);
    if (read_key(file, key, size, &value)) return value;
  }
  value = fallback;
  cut_utf8(&value, size - 1);
  return value;
}

}  // namespace adapter_setup
