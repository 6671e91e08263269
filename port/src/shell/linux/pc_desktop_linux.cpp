// The desktop back end for Linux: the user's places from the environment, the copied file
// in the file managers' clipboard forms, the adapter's device node, and pkexec for the
// administrator's rights.
#include "linux/pc_desktop_linux.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include <SDL3/SDL.h>

#include "pc_desktop_sys.h"

extern char** environ;

namespace {

// ---- The user's places ------------------------------------------------------------------

// A variable's value into `out`, or empty when unset or implausibly long.
void env_value(const char* name, size_t limit, char* out, size_t size) {
  out[0] = '\0';
  const char* v = getenv(name);
  if (v == nullptr) return;
  const size_t n = strlen(v);
  if (n >= 1024 || n > limit || n >= size) return;
  memcpy(out, v, n + 1);
}

// ---- Clipboard file ------------------------------------------------------------------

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

// ---- Controller adapter ---------------------------------------------------------------

std::string s_sysfs = "/sys/bus/usb/devices";
std::string s_dev = "/dev/bus/usb";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ascii(const std::string& a, const char* b) {
  if (a.size() != strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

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

extern "C" {

// The POSIX counterparts of the profile folder, the user's name and the temporary folder;
// /tmp stands in when TMPDIR is unset, as it does for every program.
void pc_desktop_sys_user(PcDesktopUser* out) {
  env_value("TMPDIR", 1099, out->temp, sizeof out->temp);
  if (getenv("TMPDIR") == nullptr) snprintf(out->temp, sizeof out->temp, "/tmp");
  env_value("HOME", 1099, out->profile, sizeof out->profile);
  env_value("USER", 299, out->name, sizeof out->name);
  if (out->name[0] == '\0') env_value("LOGNAME", 299, out->name, sizeof out->name);
}

int pc_desktop_sys_clipboard_file(const char* path) {
  // The clipboard belongs to the video subsystem: without it nothing could serve a paste.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  ClipboardFile* f = new (std::nothrow) ClipboardFile;
  if (f == nullptr) return 0;
  try {
    const std::string uri = file_uri(path);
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

// Linux needs no other driver: the adapter is used through its device node, and "set up"
// means this user may open it. An adapter whose node this user cannot open needs the
// setup program (which installs the access rule).
int pc_desktop_sys_adapter_needs_setup(void) {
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
    if (access(node, R_OK | W_OK) != 0) return 1;
  }
  return 0;
}

// pkexec is what asks the user for the administrator's rights on a Linux desktop.
int pc_desktop_sys_start_elevated(const char* program, const char* const* args, PcDesktopProcess* out,
                                  unsigned long* error, const char** note) {
  const std::string pkexec = find_in_path("pkexec");
  if (pkexec.empty()) {
    *error = static_cast<unsigned long>(ENOENT);
    *note = ": no pkexec to ask for the administrator's rights";
    return PC_DESKTOP_FAILED;
  }
  char* argv[16];
  size_t n = 0;
  argv[n++] = const_cast<char*>(pkexec.c_str());
  argv[n++] = const_cast<char*>(program);
  for (const char* const* a = args; *a != nullptr && n < 15; ++a) argv[n++] = const_cast<char*>(*a);
  argv[n] = nullptr;
  pid_t pid = 0;
  const int err = posix_spawn(&pid, pkexec.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    *error = static_cast<unsigned long>(err);
    *note = "";
    return PC_DESKTOP_FAILED;
  }
  *out = static_cast<PcDesktopProcess>(pid);
  return PC_DESKTOP_STARTED;
}

int pc_desktop_sys_poll(PcDesktopProcess process, unsigned long* exit_code) {
  const pid_t pid = static_cast<pid_t>(process);
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == 0) return 1;
  unsigned long code = 4;
  if (r == pid && WIFEXITED(status)) code = static_cast<unsigned long>(WEXITSTATUS(status));
  *exit_code = code;
  return 0;
}

}  // extern "C"
