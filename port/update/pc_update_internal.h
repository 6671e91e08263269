// What the update client's two files share: the check and worker side (pc_update.cpp) and
// the download and unpacking side (pc_update_download.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_update.h"
#include "pc_update_folder.h"
#include "pc_update_sys.h"
#include "pc_zip_walk.h"

// The client's shared state; the flags are touched by the main and the worker thread.
struct PcUpdateShared {
  std::string dir;  // the update folder, ending with '/'
  std::string app;  // the program folder, ending with '/'
  char version[32] = {};
  char lang[16] = {};
  std::atomic<int> job{0};  // bit 1: check wanted, bit 2: download wanted
  std::atomic<bool> autodl{false};
  std::atomic<bool> playing{false};
  std::atomic<bool> quit{false};
  std::atomic<bool> allowed{false};
  std::atomic<bool> force{false};
};
PcUpdateShared& pc_update_shared();

// Files: the whole file (refused at 16 MiB or more), and the write through a temporary
// file moved over the path.
bool pc_update_read_all(const std::string& path, std::string* out);
bool pc_update_write_all(const std::string& path, const void* data, size_t size);

// The value of `key` in a text of "key = value" lines, cut to n - 1 bytes; false (and "")
// when absent.
bool pc_update_ini_get(const char* text, const char* key, char* out, size_t n);
// The same value taken whole: false (and "") when absent or longer than n - 1 bytes, so
// that an over-long field is refused instead of being read as a shorter one.
bool pc_update_ini_field(const char* text, const char* key, char* out, size_t n);
// A decimal of digits alone that fits 64 bits.
bool pc_update_decimal(const char* text, uint64_t* value);
// 1 when version a is newer than b: the numbers from the left, the first difference
// decides. Callers give it texts that passed pc_update_version_ok; on any other text it
// still ends, with no meaning to its answer.
int pc_update_newer(const char* a, const char* b);
// pc_update_version_ok, the form of a version, is in pc_update_folder.h.
// Whether a text is a plain file name (no folder part, not "." or "..").
bool pc_update_file_name_ok(const char* name);
// Reads exactly 2 * n hexadecimal digits into n bytes; no signs, spaces or other text.
bool pc_update_hex(const char* text, size_t digits, uint8_t* out);

// `refusal`, when given, says what an unpack found wrong and where ("detail" and "entry").
void pc_update_state_write(PcUpdateState state, const char* latest, uint64_t size, uint64_t done, const char* error,
                           const PcZipRefusal* refusal = nullptr);

// "state.ini" as read back, by the worker's check and by the status poll.
struct PcUpdateStateFile {
  bool present = false;  // false also for a file whose "latest" is no version
  PcUpdateState state = PC_UPDATE_IDLE;
  char latest[32] = {};
  uint64_t size = 0;
  uint64_t done = 0;
  char error[64] = {};
  char detail[64] = {};  // what an unpack found wrong: a UI text key, or empty
  char entry[208] = {};  // the entry it found it in, or empty
  char last_check[32] = {};
};
PcUpdateStateFile pc_update_state_parse(const char* text);

// The fields of a verified manifest that a download needs, each whole and checked: a
// version, a plain file name, 64 bytes of SHA-512 and a size.
struct PcUpdateManifest {
  char version[32];
  char file[256];
  uint8_t sha512[64];
  uint64_t size;
};
bool pc_update_manifest_read(const char* text, PcUpdateManifest* manifest);

// Fetches one published file by name: 1 all passed on, 2 not published, 0 failure.
int pc_update_fetch(const char* name, PcUpdateSink sink, void* user);
// The manifest, verified against its signature; empty with *reason on failure ("none"
// when nothing is published).
bool pc_update_fetch_verified_manifest(std::string* manifest, const char** reason);

// The whole of a file of any size.
bool pc_update_read_all_large(const std::string& path, std::string* out);
// Unpacks an archive (stored and deflated entries) into the folder `dest` (ending with
// '/'), which it creates; false at the first bad, unsafe or undecodable entry, with what was
// wrong and in which entry in `why` when given.
bool pc_update_unzip_to(const std::string& archive, const std::string& dest, PcZipRefusal* why = nullptr);

// The download (run by the worker when one was asked for).
void pc_update_do_download();
// Whether the marker "ready" names `latest` and its folder holds "app".
bool pc_update_ready_present(const char* latest);
