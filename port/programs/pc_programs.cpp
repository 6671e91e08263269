// The user's language and the message of the programs beside the game. What the system
// itself says (the program's own file, whether a desktop is there) lies in linux/.
#include "pc_programs.h"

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

void pc_programs_show(const char* caption, const std::string& message, PcProgramsBox kind) {
  fprintf(stderr, "%s\n", message.c_str());
  fflush(stderr);
  if (!pc_programs_has_display()) return;
  const SDL_MessageBoxFlags flags = kind == PcProgramsBox::Error     ? SDL_MESSAGEBOX_ERROR
                                    : kind == PcProgramsBox::Warning ? SDL_MESSAGEBOX_WARNING
                                                                     : SDL_MESSAGEBOX_INFORMATION;
  // A box that cannot be shown costs nothing: the message is on standard error already.
  (void)SDL_ShowSimpleMessageBox(flags, caption, message.c_str(), nullptr);
}
