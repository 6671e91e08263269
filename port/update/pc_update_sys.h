// What the update client and the zip unit need of the operating system: file times, the
// download lock, the look at other running programs and the HTTPS transfer. The front
// (pc_zip.cpp, pc_update.cpp, pc_update_download.cpp) holds the rules; each system's
// folder (linux/) holds only the mechanism.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_update_folder.h"

// What a look at a path finds, following links: whether it is a folder, and the marks that
// tell a file rewritten since an earlier look from the one seen then.
struct PcUpdateFileLook {
  bool folder;
  int64_t sec, nsec;  // last write
  int64_t size;
  uint64_t inode;
};
// False when nothing is there (or it cannot be looked at); `out` is then untouched.
bool pc_update_sys_look(const char* path, PcUpdateFileLook* out);

// Sets the last-write time of an existing file to now; false when it is missing.
bool pc_update_sys_touch(const char* path);

// Takes the download lock on the file at `path` (created when missing) without waiting.
// A handle >= 0 while held; -1 when another process or thread holds it or the file cannot
// be opened. The lock ends with pc_update_sys_unlock or with the process.
int pc_update_sys_lock(const char* path);
void pc_update_sys_unlock(int handle);
// Whether some holder has the lock now (the file is left as it was).
bool pc_update_sys_lock_held(const char* path);

// The look at running programs (pc_update_sys_other_running) is declared with the
// launchers' share of the client, pc_update_folder.h.

// Receives the pieces of a transfer; returns false to stop it.
typedef bool (*PcUpdateSink)(void* user, const uint8_t* data, size_t size);

// Options of HTTPS transfers. `ca_file` (may be null) replaces the system's certificate
// authorities; only test builds set it.
struct PcUpdateHttps {
  const char* ca_file;
};

// Fetches an https:// address into the sink: 1 when the whole file came (status 200), 2
// for status 404, 0 for anything else (no connection, another status, a refused
// certificate, a redirect to anything but https, a stalled transfer, the sink stopping).
int pc_update_sys_fetch_https(const char* url, const PcUpdateHttps* options, PcUpdateSink sink, void* user);

// Seconds since 1 January 1601 (UTC), the clock the status file's check time uses.
uint64_t pc_update_sys_now_1601(void);
