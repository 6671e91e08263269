// What a desktop back end provides to the desktop services' front (pc_desktop.cpp): the
// user's own places for scrubbing, the clipboard's form of a copied file, and the start
// and watch of the adapter setup. The front keeps the rules, the state and the log lines;
// the adapter itself is looked at through its probe (pc_adapter_probe.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The user's places and name as the system states them; an empty text where it states
// none or an implausibly long one.
typedef struct PcDesktopUser {
  char temp[1100];  // the temporary folder
  char profile[1100];  // the user's own folder
  char name[300];  // the user's login name
} PcDesktopUser;

// A started program, as the back end knows it; 0 is none.
typedef intptr_t PcDesktopProcess;

// Results of pc_desktop_sys_start (those of pc_adapter_setup_start).
enum {
  PC_DESKTOP_STARTED = 0,
  PC_DESKTOP_FAILED = -3,
};

void pc_desktop_sys_user(PcDesktopUser* out);

// Offers the file at `path` (not empty) to other programs' paste as a copied file: 1 when
// the clipboard now holds it.
int pc_desktop_sys_clipboard_file(const char* path);

// Asks the system to show the folder at `path` (not empty): 1 when it took the request;
// otherwise 0 with the reason in `why` (always terminated).
int pc_desktop_sys_open_folder(const char* path, char* why, size_t why_size);

// Starts `program` with `args` (null-terminated) as this user; the program asks for any
// rights it needs itself. On PC_DESKTOP_STARTED the process is stored through `out`;
// otherwise the system's error number is stored through `error`.
int pc_desktop_sys_start(const char* program, const char* const* args, PcDesktopProcess* out, unsigned long* error);

// 1 while `process` runs; 0 once it has ended (its exit code stored, 4 when unreadable).
int pc_desktop_sys_poll(PcDesktopProcess process, unsigned long* exit_code);

#ifdef __cplusplus
}  // extern "C"
#endif
