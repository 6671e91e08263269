// The desktop back end for Linux: the user's places from the environment, the copied file
// in the file managers' clipboard forms, and the start of the adapter setup.
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <string>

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
  std::string copied;  // the file managers' "copy, not move" form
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

// Whether a program of that name lies in one of PATH's folders, as the shell would find it.
bool on_path(const char* program) {
  const char* path = getenv("PATH");
  if (path == nullptr) return false;
  std::string folder;
  for (const char* p = path;; ++p) {
    if (*p != ':' && *p != '\0') {
      folder += *p;
      continue;
    }
    const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
    folder.clear();
    if (*p == '\0') return false;
  }
}

}  // namespace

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

// A folder reaches the file browser as a file URI, never as a raw path: a name with blanks,
// "#" or "%" would otherwise be read as something else.
int pc_desktop_sys_open_folder(const char* path, char* why, size_t why_size) {
  try {
    // SDL hands the folder to xdg-open in a process of its own and reports success before
    // that runs: without xdg-open the folder never shows, and the caller must hear so.
    if (!on_path("xdg-open")) {
      snprintf(why, why_size, "this desktop has no xdg-open to hand it to a file browser");
      return 0;
    }
    if (SDL_OpenURL(file_uri(path).c_str())) return 1;
    snprintf(why, why_size, "the desktop refused it (%s)", SDL_GetError());
    return 0;
  } catch (const std::bad_alloc&) {
    snprintf(why, why_size, "out of memory");
    return 0;
  }
}

int pc_desktop_sys_start(const char* program, const char* const* args, PcDesktopProcess* out, unsigned long* error) {
  char* argv[16];
  size_t n = 0;
  argv[n++] = const_cast<char*>(program);
  for (const char* const* a = args; *a != nullptr && n < 15; ++a) argv[n++] = const_cast<char*>(*a);
  argv[n] = nullptr;
  pid_t pid = 0;
  const int err = posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
  if (err != 0) {
    *error = static_cast<unsigned long>(err);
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
