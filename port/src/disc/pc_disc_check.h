// The disc's identity and file checks, and the readers of the disc's main executable.
//
// The program runs one disc revision only, the USA release "RQ4E01": its native code and
// the game data read from the main executable match that revision byte for byte. What
// the supported revision looks like (the executable's SHA-1, the list of its files, the
// checksums of the data ranges) is generated when the program is built from that disc;
// a build made without it carries empty data and says so when it runs.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One field of a record that the native code reads as a native number: `size` bytes at
// `ts_offset` of the record on disc go, byte-reversed, to `pc_offset` of the native one.
typedef struct PcDiscField {
  uint32_t pc_offset;
  uint32_t ts_offset;
  uint32_t size;  // 1, 2 or 4
} PcDiscField;

// One file of the supported disc's data partition.
typedef struct PcDiscFile {
  const char* path;  // without the leading slash
  uint32_t size;
  uint8_t sha1[20];
} PcDiscFile;

// Generated from the supported disc when the program is built (empty without it).
extern const char USA_MAIN_DOL_SHA1[];  // 40 lowercase hex digits, or ""
extern const PcDiscFile pc_disc_files[];
extern const uint32_t pc_disc_file_count;
extern const uint32_t pc_disc_fst_entries;
extern const char pc_disc_manifest_id[];  // 40 lowercase hex digits, or ""
// The CRC-32 of the memory-card save icon's bytes in the main executable (8,704 bytes at
// 0x802770E8); pc_disc_save_icon_known is 0 without the disc, and the icon never shows.
extern const uint32_t pc_disc_save_icon_crc;
extern const int pc_disc_save_icon_known;

// 1 when the open disc's main executable is the supported revision, else 0; a refusal
// shows an error box when show_box is non-zero.
int pc_disc_check_main_dol(int show_box);

// Compares every file of the open disc with the reference list: 1 to go on, 0 to stop.
// image_path and record_path (the "disc-check.txt" that remembers a passed or accepted
// image) may be null; without either the result is not remembered.
int pc_disc_verify_files(const char* image_path, const char* record_path, int interactive);

// Readers of console address ranges of the main executable. Each checks the bytes
// against the CRC-32 they have on the supported revision and stops the program when the
// range is missing or differs.
void pc_disc_dol_read(void* dst, uint32_t address, uint32_t size, uint32_t crc);
void pc_disc_dol_read_swapped(void* dst, uint32_t address, uint32_t size, uint32_t element_size, uint32_t crc);
void pc_disc_fill_records(void* dst, uint32_t native_record_size, const PcDiscField* fields, uint32_t field_count,
                          uint32_t address, uint32_t disc_record_size, uint32_t record_count, uint32_t crc);
// As the readers above, into console memory at the same console address.
void pc_disc_dol_copy(uint32_t address, uint32_t size, uint32_t crc);
void pc_disc_dol_copy_swapped(uint32_t address, uint32_t size, uint32_t element_size, uint32_t crc);
// Copies and returns 1 when the range exists and matches; otherwise 0, silently, with
// nothing written.
int pc_disc_dol_try_read(void* dst, uint32_t address, uint32_t size, uint32_t crc);

// The bytes of a console address range in the main executable, or null.
const uint8_t* dol_at(uint32_t address, uint32_t size);
// Stops the program with the line of a range of the main executable that has no data
// (or, with `differs`, whose checksum differs).
__attribute__((noreturn)) void pc_disc_dol_stop(uint32_t address, uint32_t size, int differs);

// The same, checked against its CRC-32; stops the program when missing or different.
const uint8_t* dol_checked(uint32_t address, uint32_t size, uint32_t crc);

// CRC-32 of zlib and IEEE 802.3.
uint32_t pc_disc_crc32(const void* data, size_t size);

#ifdef __cplusplus
}  // extern "C"

#include <SDL3/SDL_messagebox.h>

// What the checks compare against; the build's generated data unless replaced.
struct PcDiscReference {
  const char* main_dol_sha1;
  const PcDiscFile* files;
  uint32_t file_count;
  uint32_t fst_entries;
  const char* manifest_id;
};

// Replaces the reference (null: back to the build's). For tests and tools.
void pc_disc_set_reference(const PcDiscReference* reference);

// Reads the main executable from these bytes instead of the open disc (null: back to the
// disc). The bytes must outlive their use.
void pc_disc_set_main_dol(const uint8_t* data, size_t size);

// How the checks show a box: SDL_ShowMessageBox's contract (false when no box could be
// shown; otherwise the chosen button, -1 when the box was closed).
using PcDiscMessageBoxFn = bool (*)(const SDL_MessageBoxData* data, int* button);
// Replaces the box (null: back to the program's dialog, pc_dialog_show). Tests must never
// show one.
void pc_disc_set_message_box(PcDiscMessageBoxFn show);
// The start-up's simple error box (one OK), through the box set above when there is one.
void pc_disc_error_box(const char* title, const char* text);

#endif
