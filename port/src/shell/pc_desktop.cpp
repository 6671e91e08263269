// Report scrubbing, the clipboard file and the controller adapter's setup.
#include "pc_desktop.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "pc_paths.h"

extern char** environ;

namespace {

// ---- Scrubbing ---------------------------------------------------------------------

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool matches_at(const std::string& text, size_t at, const std::string& what) {
  if (at + what.size() > text.size()) return false;
  for (size_t i = 0; i < what.size(); ++i) {
    if (lower(text[at + i]) != lower(what[i])) return false;
  }
  return true;
}

// A variable's value, or empty when unset or implausibly long.
std::string env_value(const char* name, size_t limit) {
  const char* v = getenv(name);
  if (v == nullptr) return {};
  const size_t n = strlen(v);
  if (n >= 1024 || n > limit) return {};
  return v;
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

// Each "<folder><sep><entry>" becomes "<temp><sep><scratch>": the entry's name is random,
// so keeping it would only make reports from different runs look different.
std::string scrub_temp_entries(const std::string& text, const std::string& folder, char sep) {
  const std::string form = folder + sep;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (matches_at(text, i, form)) {
      size_t end = i + form.size();
      while (end < text.size() && !ends_entry(text[end])) ++end;
      out += "<temp>";
      out += sep;
      out += "<scratch>";
      i = end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string replace_all(const std::string& text, const std::string& what, const char* with) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (matches_at(text, i, what)) {
      out += with;
      i += what.size();
    } else {
      out += text[i++];
    }
  }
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
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if ((i == 0 || !word_byte(text[i - 1])) && matches_at(text, i, what) &&
        (i + what.size() == text.size() || !word_byte(text[i + what.size()]))) {
      out += with;
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

extern "C" char* pc_scrub(const char* text, size_t length, size_t* out_length) {
  try {
    std::string s(text != nullptr ? text : "", text != nullptr ? length : 0);
    // The POSIX counterparts of the profile folder, the user's name and the temporary
    // folder; /tmp stands in when TMPDIR is unset, as it does for every program.
    std::string temp = env_value("TMPDIR", 1099);
    if (getenv("TMPDIR") == nullptr) temp = "/tmp";
    const std::string home = env_value("HOME", 1099);
    std::string user = env_value("USER", 299);
    if (user.empty()) user = env_value("LOGNAME", 299);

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

namespace {

// A file URI, with every byte outside the unreserved set and "/" percent-encoded.
std::string file_uri(const char* path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p != 0; ++p) {
    const unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

struct ClipboardFile {
  std::string uri_list;  // text/uri-list
  std::string copied;    // the file managers' "copy, not move" form
};

const void* clipboard_data(void* userdata, const char* mime_type, size_t* size) {
  const ClipboardFile* f = static_cast<const ClipboardFile*>(userdata);
  const std::string* s = nullptr;
  if (strcmp(mime_type, "text/uri-list") == 0) s = &f->uri_list;
  if (strcmp(mime_type, "x-special/gnome-copied-files") == 0) s = &f->copied;
  if (s == nullptr) {
    *size = 0;
    return nullptr;
  }
  *size = s->size();
  return s->data();
}

void clipboard_cleanup(void* userdata) { delete static_cast<ClipboardFile*>(userdata); }

}  // namespace

extern "C" int pc_clipboard_set_file(const char* utf8_path) {
  if (utf8_path == nullptr || utf8_path[0] == '\0') return 0;
  // The clipboard belongs to the video subsystem: without it nothing could serve a paste.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  ClipboardFile* f = new (std::nothrow) ClipboardFile;
  if (f == nullptr) return 0;
  try {
    const std::string uri = file_uri(utf8_path);
    f->uri_list = uri + "\r\n";
    f->copied = "copy\n" + uri;
  } catch (const std::bad_alloc&) {
    delete f;
    return 0;
  }
  const char* types[] = {"text/uri-list", "x-special/gnome-copied-files"};
  // SDL owns f from here on, also when it refuses it (the cleanup runs).
  return SDL_SetClipboardData(clipboard_data, clipboard_cleanup, f, types, 2) ? 1 : 0;
}

// ---- Controller adapter ---------------------------------------------------------------

namespace {

bool s_needs = false;
bool s_known = false;  // an answer was logged before
pid_t s_proc = 0;
char s_progress[1200];
std::string s_sysfs = "/sys/bus/usb/devices";
std::string s_dev = "/dev/bus/usb";
std::string s_program;

std::string read_line(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) return {};
  char buf[128] = "";
  if (fgets(buf, sizeof buf, f) == nullptr) buf[0] = '\0';
  fclose(f);
  std::string s = buf;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

bool same_ascii(const std::string& a, const char* b) {
  return a.size() == strlen(b) && matches_at(a, 0, b);
}

// Linux needs no other driver: the adapter is used through its device node, and "set up"
// means this user may open it. An adapter whose node this user cannot open needs the
// setup program (which installs the access rule).
bool adapter_needs_access() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(s_sysfs, ec)) {
    const std::string base = entry.path().string() + "/";
    if (!same_ascii(read_line(base + "idVendor"), "057e") || !same_ascii(read_line(base + "idProduct"), "0337")) {
      continue;
    }
    const int bus = atoi(read_line(base + "busnum").c_str());
    const int dev = atoi(read_line(base + "devnum").c_str());
    char node[1200];
    snprintf(node, sizeof node, "%s/%03d/%03d", s_dev.c_str(), bus, dev);
    if (access(node, R_OK | W_OK) != 0) return true;
  }
  return false;
}

std::string find_in_path(const char* name) {
  const char* path = getenv("PATH");
  if (path == nullptr) return {};
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string dir = all.substr(start, end - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

void pc_adapter_set_roots(const char* sysfs_devices, const char* dev_usb) {
  s_sysfs = sysfs_devices != nullptr ? sysfs_devices : "/sys/bus/usb/devices";
  s_dev = dev_usb != nullptr ? dev_usb : "/dev/bus/usb";
}

void pc_adapter_set_program(const char* path) { s_program = path != nullptr ? path : ""; }

void pc_adapter_reset(void) {
  s_needs = false;
  s_known = false;
  s_proc = 0;
  s_progress[0] = '\0';
}

extern "C" {

int pc_adapter_refresh(void) {
  const bool needs = adapter_needs_access();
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
  struct stat st;
  if (stat(program.c_str(), &st) != 0) {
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
  // The setup writes a system rule, so it runs with the administrator's rights; pkexec
  // is what asks the user for them on a Linux desktop.
  const std::string pkexec = find_in_path("pkexec");
  if (pkexec.empty()) {
    printf("[adapter] the setup program didn't start (%lu%s)\n", static_cast<unsigned long>(ENOENT),
           ": no pkexec to ask for the administrator's rights");
    return -3;
  }
  char* argv[] = {const_cast<char*>(pkexec.c_str()), const_cast<char*>(program.c_str()),
                  const_cast<char*>("--install"),    const_cast<char*>("--log"),
                  log_path,                          const_cast<char*>("--progress"),
                  progress,                          nullptr};
  pid_t pid = 0;
  const int err = posix_spawn(&pid, pkexec.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    printf("[adapter] the setup program didn't start (%lu%s)\n", static_cast<unsigned long>(err), "");
    return -3;
  }
  s_proc = pid;
  printf("[adapter] setup program started\n");
  return 0;
}

int pc_adapter_setup_poll(unsigned long* exit_code) {
  if (s_proc == 0) return -1;
  int status = 0;
  const pid_t r = waitpid(s_proc, &status, WNOHANG);
  if (r == 0) return 1;
  unsigned long code = 4;
  if (r == s_proc && WIFEXITED(status)) code = static_cast<unsigned long>(WEXITSTATUS(status));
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
