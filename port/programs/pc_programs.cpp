// The user's language and the message of the programs beside the game. What the system
// itself says (the program's own file, whether a desktop is there) lies in linux/.
#include "pc_programs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL3/SDL_messagebox.h>

std::string pc_programs_folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

std::string pc_programs_env_language() {
  // The order in which the C library itself looks for the language of messages.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value == nullptr || value[0] == '\0') continue;
    // LANGUAGE is a list ("fr:de"); only its first entry counts. "C" and "POSIX" name no
    // language: they end the search as English would.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(value[0]) || !letter(value[1]) || strncmp(value, "POSIX", 5) == 0) return {};
    std::string code(value, 2);
    for (char& c : code) c = static_cast<char>(c | 0x20);
    return code;
  }
  return {};
}

namespace {

size_t letters(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The byte offset just past the first `count` letters of `text` (its size when shorter).
size_t after_letters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return at;
}

void break_line(std::string_view line, size_t columns, std::string& out) {
  size_t at = 0;
  // Each pass takes at least one letter, so a line of n bytes ends in at most n passes.
  for (bool first = true;; first = false) {
    if (!first) {
      while (at < line.size() && line[at] == ' ') ++at;
    }
    const std::string_view rest = line.substr(at);
    if (letters(rest) <= columns) {
      out += rest;
      return;
    }
    const size_t full = after_letters(rest, columns);
    const size_t space = rest.rfind(' ', full);
    size_t take = full;
    if (space != std::string_view::npos && space > 0) {
      take = space;
    } else if (const size_t slash = rest.substr(0, full).rfind('/'); slash != std::string_view::npos && slash > 0) {
      take = slash + 1;
    }
    size_t keep = take;  // the spaces before a break are not drawn
    while (keep > 0 && rest[keep - 1] == ' ') --keep;
    out += rest.substr(0, keep > 0 ? keep : take);
    out += '\n';
    at += take;
  }
}

}  // namespace

std::string pc_programs_box_lines(std::string_view text, size_t columns) {
  columns = columns < 8 ? 8 : columns;
  std::string out;
  out.reserve(text.size() + text.size() / columns + 1);
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    break_line(text.substr(start, end - start), columns, out);
    if (end == text.size()) return out;
    out += '\n';
    start = end + 1;
  }
}

void pc_programs_show(const char* caption, const std::string& message, PcProgramsBox kind) {
  fprintf(stderr, "%s\n", message.c_str());
  fflush(stderr);
  if (!pc_programs_has_display()) return;
  const SDL_MessageBoxFlags flags = kind == PcProgramsBox::Error     ? SDL_MESSAGEBOX_ERROR
                                    : kind == PcProgramsBox::Warning ? SDL_MESSAGEBOX_WARNING
                                                                     : SDL_MESSAGEBOX_INFORMATION;
  // A box that cannot be shown costs nothing: the message is on standard error already.
  (void)SDL_ShowSimpleMessageBox(flags, caption, pc_programs_box_lines(message).c_str(), nullptr);
}
