#include "pc_disc_check.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL_filesystem.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dol/dol_section.h"
#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "doredo/sha1.hpp"
#include "pc_disc_record.h"
#include "pc_mem.h"
#include "pc_stop.h"
#include "pc_text.h"
#include "pelorin/dvd.h"

namespace {

constexpr uint32_t kConsoleMemoryBase = 0x80000000u;
constexpr size_t kDiscReadChunk = size_t(1) << 20;
constexpr int kListedNames = 8;
// More differing files than this looks like damage rather than a modified disc.
constexpr int kModifiedLimit = 50;

const PcDiscReference* s_reference = nullptr;
const uint8_t* s_dol_override = nullptr;
size_t s_dol_override_size = 0;
PcDiscMessageBoxFn s_message_box = nullptr;

PcDiscReference build_reference() {
  return {USA_MAIN_DOL_SHA1, pc_disc_files, pc_disc_file_count, pc_disc_fst_entries, pc_disc_manifest_id};
}

PcDiscReference reference() { return s_reference != nullptr ? *s_reference : build_reference(); }

bool show_box(const SDL_MessageBoxData* data, int* button) {
  if (s_message_box != nullptr) return s_message_box(data, button);
  return pc_dialog_show(data, button);
}

// The platform's simple error box: one button that both Enter and Escape choose.
void show_error_box(const char* title, const char* text) {
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_ERROR, nullptr, title, text, 1, &ok, nullptr};
  int button = -1;
  show_box(&data, &button);
}

bool main_dol(const uint8_t** data, size_t* size) {
  if (s_dol_override != nullptr) {
    *data = s_dol_override;
    *size = s_dol_override_size;
    return true;
  }
  return doredo_dvd_main_dol(data, size);
}

[[noreturn]] void dol_stop(uint32_t address, uint32_t size, bool differs) { pc_disc_dol_stop(address, size, differs); }

// Looks the range up and checks it: null when it is missing or its checksum differs,
// with `differs` telling the two apart.
const uint8_t* dol_find(uint32_t address, uint32_t size, uint32_t crc, bool* differs) {
  *differs = false;
  const uint8_t* p = dol_at(address, size);
  if (p == nullptr) return nullptr;
  if (pc_disc_crc32(p, size) != crc) {
    *differs = true;
    return nullptr;
  }
  return p;
}

// The destination of a copy into console memory, or a stop: the table may name any
// console address, but only the committed part of main memory can take the bytes.
uint8_t* console_destination(uint32_t address, uint32_t size) {
  const uint64_t committed = pc_mem_committed();
  if (address < kConsoleMemoryBase || uint64_t(address - kConsoleMemoryBase) + size > committed) {
    fprintf(stderr, "[disc] 0x%08X (+0x%X) lies outside console memory: stopping\n", address, size);
    fflush(stderr);
    abort();
  }
  return reinterpret_cast<uint8_t*>(uintptr_t(address));
}

// Appends to a fixed-size text, cutting what does not fit.
void append(char* buffer, size_t size, const char* format, ...) {
  const size_t used = strlen(buffer);
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  vsnprintf(buffer + used, size - used, format, args);
  va_end(args);
}

void consume_into_sha1(void* user, const u8* data, size_t size) {
  static_cast<doredo::Sha1*>(user)->update(data, size);
}

}  // namespace

void pc_disc_set_reference(const PcDiscReference* ref) { s_reference = ref; }

void pc_disc_set_main_dol(const uint8_t* data, size_t size) {
  s_dol_override = data;
  s_dol_override_size = data != nullptr ? size : 0;
}

void pc_disc_set_message_box(PcDiscMessageBoxFn show) { s_message_box = show; }

void pc_disc_error_box(const char* title, const char* text) { show_error_box(title, text); }

extern "C" {

void pc_disc_dol_stop(uint32_t address, uint32_t size, int differs) {
  fprintf(stderr, "[disc] main.dol has no matching data at 0x%08X (+0x%X)%s: stopping\n", address, size,
          differs ? " (checksum differs)" : "");
  fflush(stderr);
  abort();
}

uint32_t pc_disc_crc32(const void* data, size_t size) {
  // Bit by bit: about a megabyte once at start-up does not need a table.
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

const uint8_t* dol_at(uint32_t address, uint32_t size) {
  const uint8_t* dol = nullptr;
  size_t dol_size = 0;
  if (!main_dol(&dol, &dol_size)) return nullptr;
  const int64_t offset = dol_section_offset(dol, dol_size, address, size);
  return offset >= 0 ? dol + offset : nullptr;
}

const uint8_t* dol_checked(uint32_t address, uint32_t size, uint32_t crc) {
  bool differs = false;
  const uint8_t* p = dol_find(address, size, crc, &differs);
  if (p == nullptr) dol_stop(address, size, differs);
  return p;
}

void pc_disc_dol_read(void* dst, uint32_t address, uint32_t size, uint32_t crc) {
  const uint8_t* src = dol_checked(address, size, crc);
  if (size != 0) memcpy(dst, src, size);
}

void pc_disc_dol_read_swapped(void* dst, uint32_t address, uint32_t size, uint32_t element_size, uint32_t crc) {
  const uint8_t* src = dol_checked(address, size, crc);
  doredo::copy_byte_reversed(dst, src, size, element_size);
}

void pc_disc_fill_records(void* dst, uint32_t native_record_size, const PcDiscField* fields, uint32_t field_count,
                          uint32_t address, uint32_t disc_record_size, uint32_t record_count, uint32_t crc) {
  const uint64_t total = uint64_t(disc_record_size) * record_count;
  if (total > 0xFFFFFFFFu) dol_stop(address, uint32_t(total), false);
  const uint8_t* src = dol_checked(address, uint32_t(total), crc);
  uint8_t* out = static_cast<uint8_t*>(dst);
  for (uint32_t r = 0; r < record_count; ++r) {
    uint8_t* record = out + uint64_t(r) * native_record_size;
    const uint8_t* stored = src + uint64_t(r) * disc_record_size;
    for (uint32_t f = 0; f < field_count; ++f) {
      const PcDiscField& field = fields[f];
      for (uint32_t k = 0; k < field.size; ++k)
        record[field.pc_offset + k] = stored[field.ts_offset + field.size - 1 - k];
    }
  }
}

void pc_disc_dol_copy(uint32_t address, uint32_t size, uint32_t crc) {
  const uint8_t* src = dol_checked(address, size, crc);
  uint8_t* dst = console_destination(address, size);
  if (size != 0) memcpy(dst, src, size);
}

void pc_disc_dol_copy_swapped(uint32_t address, uint32_t size, uint32_t element_size, uint32_t crc) {
  const uint8_t* src = dol_checked(address, size, crc);
  doredo::copy_byte_reversed(console_destination(address, size), src, size, element_size);
}

int pc_disc_dol_try_read(void* dst, uint32_t address, uint32_t size, uint32_t crc) {
  bool differs = false;
  const uint8_t* src = dol_find(address, size, crc, &differs);
  if (src == nullptr) return 0;
  if (size != 0) memcpy(dst, src, size);
  return 1;
}

int pc_disc_check_main_dol(int show_box_on_refusal) {
  const PcDiscReference ref = reference();
  const uint8_t* dol = nullptr;
  size_t size = 0;
  if (!main_dol(&dol, &size) || dol == nullptr) {
    fputs("[disc] the disc image has no readable main.dol\n", stderr);
    return 0;
  }
  const std::string digest = doredo::sha1_hex(doredo::Sha1::of(dol, size));
  const char* expected = ref.main_dol_sha1 != nullptr ? ref.main_dol_sha1 : "";
  if (expected[0] != '\0' && digest == expected) {
    printf("[disc] main.dol is Vexlorn Brekkaton (USA): SHA-1 %s, %u bytes\n", digest.c_str(), unsigned(size));
    return 1;
  }
  if (expected[0] == '\0') {
    // Without the digest nothing could vouch for the game data either: refuse every disc
    // rather than run one whose data may not match the program. The disc may well be
    // sound; what is missing is the build's, and the box says how to make it.
    fputs(
        "[disc] this build does not know the main.dol of the USA disc (no USA disc image at build time): "
        "it runs no disc; build it with the USA release RQ4E01 (tools/build.sh run -DVASK_USA_DISC=IMAGE)\n",
        stderr);
    if (show_box_on_refusal == 0) return 0;
    show_error_box(pc_text("check.build.title"), pc_text("check.build.text"));
    return 0;
  }
  fprintf(stderr, "[disc] main.dol's SHA-1 is %s, not the USA disc's %s: another revision, region or a modified disc\n",
          digest.c_str(), expected);
  if (show_box_on_refusal == 0) return 0;
  char text[1600];
  snprintf(text, sizeof text, "%s\n\n%s", pc_text("check.dol.text"), pc_text("check.verify_hint"));
  show_error_box(pc_text("check.dol.title"), text);
  return 0;
}

int pc_disc_verify_files(const char* image_path, const char* record_path, int interactive) {
  const PcDiscReference ref = reference();
  if (ref.file_count == 0 || ref.files == nullptr) {
    fputs("[disc] this build has no reference list (no USA disc image at build time): whole-disc check skipped\n",
          stdout);
    return 1;
  }

  const std::string key = pc_disc_image_key(image_path, ref.manifest_id != nullptr ? ref.manifest_id : "");
  const bool remember = !key.empty() && record_path != nullptr;
  if (remember) {
    if (auto record = pc_disc_read_record(record_path); record && record->first == key) {
      const char* how = record->second == "ok"         ? "passed"
                        : record->second == "accepted" ? "differences accepted by the player"
                                                       : nullptr;
      if (how != nullptr) {
        printf("[disc] whole-disc check: %s earlier for this image (%s)\n", how, record_path);
        return 1;
      }
    }
  }

  const auto started = std::chrono::steady_clock::now();
  int missing = 0, differ = 0, listed = 0;
  char names[700] = "";
  for (uint32_t i = 0; i < ref.file_count; ++i) {
    const PcDiscFile& row = ref.files[i];
    char disc_path[300];
    snprintf(disc_path, sizeof disc_path, "/%s", row.path);
    const s32 entry = DVDConvertPathToEntrynum(disc_path);
    doredo::Sha1 sha;
    const s64 got = entry < 0 ? -1 : doredo_dvd_read_entry(entry, kDiscReadChunk, consume_into_sha1, &sha);
    if (got < 0) {
      fprintf(stderr, "[disc] %s: %s\n", row.path, "missing");
      ++missing;
      if (listed < kListedNames) {
        append(names, sizeof names, "\n  %s%s%s", row.path, " ", pc_text("check.files.missing_tag"));
        ++listed;
      }
      continue;
    }
    const doredo::Sha1Digest digest = sha.finish();
    if (uint64_t(got) == row.size && memcmp(digest.data(), row.sha1, digest.size()) == 0) continue;
    fprintf(stderr, "[disc] %s: %s\n", row.path, "differs from the USA disc");
    ++differ;
    if (listed < kListedNames) {
      append(names, sizeof names, "\n  %s%s%s", row.path, "", "");
      ++listed;
    }
  }

  const int entries = doredo_dvd_base_entry_count();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  printf(
      "[disc] whole-disc check: %u files, %d missing, %d differ, %d file table entries (the USA disc: %u); %llu ms\n",
      ref.file_count, missing, differ, entries, ref.fst_entries, static_cast<unsigned long long>(elapsed));

  const int total = missing + differ;
  char number[32], all[32], usa[32];
  if (total == 0) {
    if (uint32_t(entries) == ref.fst_entries) {
      if (remember) pc_disc_write_record(record_path, key, "ok");
      return 1;
    }
    char line[300];
    snprintf(number, sizeof number, "%d", entries);
    snprintf(usa, sizeof usa, "%u", ref.fst_entries);
    pc_text_format(line, sizeof line, "check.files.table", "n", number, "usa", usa, static_cast<const char*>(nullptr));
    snprintf(names, sizeof names, "\n  (%s)", line);
  } else {
    if (total > listed) {
      char line[300];
      snprintf(number, sizeof number, "%d", total - listed);
      pc_text_format(line, sizeof line, "check.files.more", "n", number, static_cast<const char*>(nullptr));
      append(names, sizeof names, "\n  %s", line);
    }
    if (missing > 0) {
      char count[300], text[2400];
      snprintf(number, sizeof number, "%d", total);
      snprintf(all, sizeof all, "%u", ref.file_count);
      pc_text_format(count, sizeof count, "check.files.count_missing", "n", number, "all", all,
                     static_cast<const char*>(nullptr));
      snprintf(text, sizeof text, "%s\n\n%s%s\n\n%s\n\n%s", pc_text("check.files.missing"), count, names,
               pc_text("check.files.use_complete"), pc_text("check.verify_hint"));
      if (interactive != 0) {
        show_error_box(pc_text("check.files.title_missing"), text);
      } else {
        fprintf(stderr, "[disc] %s\n", "missing files: stopping");
      }
      return 0;
    }
  }

  char count[300], text[2400];
  snprintf(number, sizeof number, "%d", total);
  snprintf(all, sizeof all, "%u", ref.file_count);
  pc_text_format(count, sizeof count, "check.files.count_differ", "n", number, "all", all,
                 static_cast<const char*>(nullptr));
  snprintf(text, sizeof text, "%s\n\n%s%s\n\n%s\n\n%s", pc_text("check.files.not_exact"), count, names,
           pc_text(total <= kModifiedLimit ? "check.files.modified" : "check.files.damaged"),
           pc_text("check.verify_hint"));
  if (interactive == 0) {
    fprintf(stderr, "[disc] %s\n", "differences: going on (an automated run)");
    return 1;
  }
  const SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, pc_text("check.files.quit")},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, pc_text("check.files.play_anyway")},
  };
  const SDL_MessageBoxData data = {
      SDL_MESSAGEBOX_WARNING, nullptr, pc_text("check.files.title_differ"), text, 2, buttons, nullptr};
  int button = -1;
  if (show_box(&data, &button) && button == 1) {
    fputs("[disc] the player chose to play anyway (remembered for this image)\n", stderr);
    if (remember) pc_disc_write_record(record_path, key, "accepted");
    return 1;
  }
  fputs("[disc] the player chose to quit\n", stderr);
  return 0;
}

}  // extern "C"
