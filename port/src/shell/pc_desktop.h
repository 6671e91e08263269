// Small desktop services of the game program: scrubbing personal paths out of report
// texts, putting a finished file on the clipboard, and the controller adapter's setup.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A copy of `length` bytes of `text` with the temporary folder's entries, the home folder
// and the user's name replaced by "<temp>/<scratch>" and "<user>"; terminated, its length
// stored through out_length when that is not null. Null when memory runs out. Free it
// with pc_scrub_free.
char* pc_scrub(const char* text, size_t length, size_t* out_length);
void pc_scrub_free(char* text);

// Offers the file to other programs' paste as a copied file: 1 when the clipboard now
// holds it, 0 otherwise (no path, no clipboard).
int pc_clipboard_set_file(const char* utf8_path);

// Shows the folder in the system's file browser: 1 when the system took the request. On 0
// the reason is logged ("[desktop] ... not opened: ..."), and the caller shows the person the
// folder's path instead, so that they can go there themselves.
int pc_desktop_open_folder(const char* utf8_path);

// The console controller USB adapter (vendor 0x057E, product 0x0337): 1 when one is
// plugged in that this user cannot open, so that the setup program must grant access.
int pc_adapter_refresh(void);
int pc_adapter_needs_setup(void);
// 0 when the setup program runs (started now or before); -1 when it is missing; -3 when
// it could not start. The setup asks for the rights itself: a user who declines them
// shows as its exit code 6 (pc_adapter_setup_poll), never here.
int pc_adapter_setup_start(void);
// -1 with no setup process; 1 while it runs; 0 once it has ended (its exit code stored
// through exit_code, 4 when unreadable; 6 when the user declined the rights).
int pc_adapter_setup_poll(unsigned long* exit_code);
// 1 when the progress file's first line starts with a percentage (the step word cut to
// the buffer), else 0.
int pc_adapter_setup_progress(int* percent, char* step, size_t size);

#ifdef __cplusplus
}  // extern "C"

struct PcUsbDeviceList;

// For tests: the setup program to start (null: the one beside the game program).
void pc_adapter_set_program(const char* path);
// For tests: the USB devices to look at (null: the system's).
void pc_adapter_set_devices(const PcUsbDeviceList* list);
// Forgets the setup process (without waiting for it), the progress file and the answer.
void pc_adapter_reset(void);
#endif
