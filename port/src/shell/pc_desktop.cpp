// Report scrubbing, the clipboard file and the controller adapter's setup. What the
// system itself does for them lies behind pc_desktop_sys.h.
#include "pc_desktop.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "doredo/text.hpp"
#include "pc_adapter_probe.h"
#include "pc_desktop_sys.h"
#include "pc_paths.h"

namespace {

// ---- Scrubbing ---------------------------------------------------------------------

bool matches_at(const std::string& text, size_t at, const std::string& what) {
  if (at + what.size() > text.size()) return false;
  for (size_t i = 0; i < what.size(); ++i) {
    if (doredo::text::lower_ascii(text[at + i]) != doredo::text::lower_ascii(what[i])) return false;
  }
  return true;
}

std::string trim_separators(std::string s) {
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

std::string with_separator(std::string s, char sep) {
  for (char& c : s) {
    if (c == '/' || c == '\\') c = sep;
  }
  return s;
}

bool ends_entry(char c) {
  return c == ' ' || c == '"' || c == '\'' || c == '/' || c == '\\' || c == '\t' || c == '\r' || c == '\n';
}

// The first place at or after `from` where `what` (not empty) begins, in any case; npos
// for none. The first byte is looked for in both cases at once, so a long log is
// scanned at memory speed rather than compared at every byte.
size_t find_nocase(const std::string& text, const std::string& what, size_t from) {
  const char lo = doredo::text::lower_ascii(what[0]);
  const char up = lo >= 'a' && lo <= 'z' ? static_cast<char>(lo - 'a' + 'A') : lo;
  size_t next_lo = text.find(lo, from);
  size_t next_up = up != lo ? text.find(up, from) : std::string::npos;
  while (next_lo != std::string::npos || next_up != std::string::npos) {
    const bool take_lo = next_lo < next_up;
    const size_t at = take_lo ? next_lo : next_up;
    if (matches_at(text, at, what)) return at;
    if (take_lo) next_lo = text.find(lo, at + 1);
    else next_up = text.find(up, at + 1);
  }
  return std::string::npos;
}

// Each "<folder><sep><entry>" becomes "<temp><sep><scratch>": the entry's name is random,
// so keeping it would only make reports from different runs look different.
std::string scrub_temp_entries(const std::string& text, const std::string& folder, char sep) {
  const std::string form = folder + sep;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  for (size_t at = find_nocase(text, form, 0); at != std::string::npos; at = find_nocase(text, form, i)) {
    out.append(text, i, at - i);
    size_t end = at + form.size();
    while (end < text.size() && !ends_entry(text[end])) ++end;
    out += "<temp>";
    out += sep;
    out += "<scratch>";
    i = end;
  }
  out.append(text, i, std::string::npos);
  return out;
}

std::string replace_all(const std::string& text, const std::string& what, const char* with) {
  if (what.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  for (size_t at = find_nocase(text, what, 0); at != std::string::npos; at = find_nocase(text, what, i)) {
    out.append(text, i, at - i);
    out += with;
    i = at + what.size();
  }
  out.append(text, i, std::string::npos);
  return out;
}

// A byte that belongs to a word: ASCII letters and digits, the underscore, and every
// byte of a multi-byte UTF-8 character.
bool word_byte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// Every occurrence that stands as a word of its own (a path component, a word of a
// sentence) is replaced; one inside a longer word is kept. Short names are scrubbed so,
// since they occur inside so many other words.
std::string replace_words(const std::string& text, const std::string& what, const char* with) {
  if (what.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  for (size_t at = find_nocase(text, what, 0); at != std::string::npos; at = find_nocase(text, what, at + 1)) {
    if ((at > 0 && word_byte(text[at - 1])) || (at + what.size() < text.size() && word_byte(text[at + what.size()]))) {
      continue;
    }
    // An occurrence that began inside the last replaced one is not one of its own.
    if (at < i) continue;
    out.append(text, i, at - i);
    out += with;
    i = at + what.size();
  }
  out.append(text, i, std::string::npos);
  return out;
}

}  // namespace

extern "C" char* pc_scrub(const char* text, size_t length, size_t* out_length) {
  try {
    std::string s(text != nullptr ? text : "", text != nullptr ? length : 0);
    PcDesktopUser places;
    pc_desktop_sys_user(&places);
    std::string temp = places.temp;
    const std::string home = places.profile;
    const std::string user = places.name;

    temp = trim_separators(temp);
    if (temp.size() > 2) {
      s = scrub_temp_entries(s, with_separator(temp, '\\'), '\\');
      s = scrub_temp_entries(s, with_separator(temp, '/'), '/');
    }
    const std::string profile = trim_separators(home);
    if (profile.size() > 2) {
      s = replace_all(s, with_separator(profile, '\\'), "<user>");
      s = replace_all(s, with_separator(profile, '/'), "<user>");
    }
    if (user.size() > 2) {
      s = replace_all(s, user, "<user>");
    } else if (!user.empty()) {
      s = replace_words(s, user, "<user>");
    }

    char* out = static_cast<char*>(malloc(s.size() + 1));
    if (out == nullptr) return nullptr;
    memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    if (out_length != nullptr) *out_length = s.size();
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" void pc_scrub_free(char* text) { free(text); }

// ---- Clipboard file ------------------------------------------------------------------

extern "C" int pc_clipboard_set_file(const char* utf8_path) {
  if (utf8_path == nullptr || utf8_path[0] == '\0') return 0;
  return pc_desktop_sys_clipboard_file(utf8_path);
}

extern "C" int pc_desktop_open_folder(const char* utf8_path) {
  if (utf8_path == nullptr || utf8_path[0] == '\0') return 0;
  char why[300] = "";
  if (pc_desktop_sys_open_folder(utf8_path, why, sizeof why)) return 1;
  printf("[desktop] the folder %s was not opened: %s\n", utf8_path, why[0] != '\0' ? why : "the system refused it");
  return 0;
}

// ---- Controller adapter ---------------------------------------------------------------

namespace {

bool s_needs = false;
bool s_known = false;  // an answer was logged before
PcDesktopProcess s_proc = 0;
char s_progress[1200];
std::string s_program;
const PcUsbDeviceList* s_devices = nullptr;

}  // namespace

void pc_adapter_set_program(const char* path) { s_program = path != nullptr ? path : ""; }

void pc_adapter_set_devices(const PcUsbDeviceList* list) { s_devices = list; }

void pc_adapter_reset(void) {
  s_needs = false;
  s_known = false;
  s_proc = 0;
  s_progress[0] = '\0';
}

extern "C" {

int pc_adapter_refresh(void) {
  // A list that cannot be made shows no adapter: nothing the setup could change.
  const PcAdapterProbe probe = pc_adapter_probe(s_devices != nullptr ? *s_devices : pc_usb_system_devices());
  const bool needs = probe.state == PcAdapterState::NeedsSetup;
  if (!s_known || needs != s_needs) {
    printf("[adapter] a Tessaron adapter %s\n", needs ? "needs the setup (not on WinUSB)" : "is ready or unplugged");
  }
  s_known = true;
  s_needs = needs;
  return s_needs ? 1 : 0;
}

int pc_adapter_needs_setup(void) { return s_needs ? 1 : 0; }

int pc_adapter_setup_start(void) {
  if (s_proc != 0) return 0;
  std::string program = s_program;
  if (program.empty()) {
    char buf[1100];
    program = pc_paths_get(PC_PLACE_PROGRAM, "Velmaris Adapter Setup", buf, sizeof buf);
  }
  std::error_code ec;
  if (!std::filesystem::exists(program, ec)) {
    printf("[adapter] the setup program is missing: %s\n", program.c_str());
    return -1;
  }
  char log_path[1200], progress[1200];
  pc_paths_get(PC_PLACE_LOGS, "adapter setup.log", log_path, sizeof log_path);
  pc_paths_get(PC_PLACE_LOGS, "adapter setup progress.txt", progress, sizeof progress);
  snprintf(s_progress, sizeof s_progress, "%s", progress);
  if (FILE* f = fopen(progress, "w")) {
    fputs("0 start\n", f);
    fclose(f);
  }
  // The setup writes a system rule and asks for the rights to do so itself, after it has
  // seen that the adapter needs it: the log and the progress stay this user's files.
  const char* const args[] = {"--install", "--log", log_path, "--progress", progress, nullptr};
  unsigned long error = 0;
  PcDesktopProcess process = 0;
  const int started = pc_desktop_sys_start(program.c_str(), args, &process, &error);
  if (started != PC_DESKTOP_STARTED) {
    printf("[adapter] the setup program didn't start (%lu)\n", error);
    return started;
  }
  s_proc = process;
  printf("[adapter] setup program started\n");
  return 0;
}

int pc_adapter_setup_poll(unsigned long* exit_code) {
  if (s_proc == 0) return -1;
  unsigned long code = 4;
  if (pc_desktop_sys_poll(s_proc, &code) != 0) return 1;
  if (exit_code != nullptr) *exit_code = code;
  s_proc = 0;
  printf("[adapter] setup program ended: %lu\n", code);
  pc_adapter_refresh();
  return 0;
}

int pc_adapter_setup_progress(int* percent, char* step, size_t size) {
  if (s_progress[0] == '\0') return 0;
  FILE* f = fopen(s_progress, "r");
  if (f == nullptr) return 0;
  char line[256] = "";
  const bool got = fgets(line, sizeof line, f) != nullptr;
  fclose(f);
  if (!got) return 0;
  int p = 0;
  char word[32] = "";
  if (sscanf(line, "%d %31s", &p, word) < 1) return 0;
  if (percent != nullptr) *percent = p;
  if (step != nullptr && size > 0) snprintf(step, size, "%s", word);
  return 1;
}

}  // extern "C"
