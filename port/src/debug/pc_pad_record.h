// Input recordings of a sitting: the file's layout, its writer and its reader, kept apart
// from the C entry points so that tests drive the recorder read by read in their own folder
// and the fuzz target reaches the reader without a controller behind it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "doredo/input/pad_records.h"

namespace pc_pad_record {

constexpr size_t kHeadBytes = 12;
constexpr size_t kPortBytes = 12;
constexpr size_t kPorts = 4;
constexpr size_t kRecordBytes = kHeadBytes + kPorts * kPortBytes;  // 60
constexpr uint32_t kFlushEvery = 60;
constexpr size_t kPathMax = 1300;
// A reader refuses a build stamp past this length and files past this size.
constexpr size_t kStampMax = 4096;
constexpr size_t kFileMax = 256u << 20;

struct Record {
  uint32_t read = 0;
  uint32_t retrace = 0;
  uint32_t frame = 0;
  uint8_t ports[kPorts * kPortBytes] = {};
};

struct Recording {
  int64_t epoch = 0;
  std::string stamp;
  std::vector<Record> records;
};

// The four statuses in the file's 48 bytes, port 1 first.
void pack_ports(const PADStatus* status, uint8_t out[kPorts * kPortBytes]);
// One port's entry of a record back as a status.
PADStatus unpack_port(const uint8_t entry[kPortBytes]);
// The companion roll file: the extension from the last "." replaced, or ".rolls" appended.
std::string rolls_path_of(const std::string& path);
// Deletes the oldest "sitting_*.vaskpad" (and their ".rolls") so that a new sitting makes
// `keep`; returns how many went. Nothing goes when keep is 0 or less.
int prune_sittings(const std::string& folder, int keep);
// "sitting_YYYYMMDD_HHMMSS.vaskpad" for the local time of `when` (zeros when unknown).
std::string sitting_name(int64_t when);

// Opens `path` (its folder made first) and writes the header; 0 with one line when not.
int open_recording(const std::string& path, const char* stamp, int64_t epoch);
// A record when any port differs from the last record written, with the retrace count and
// the game frame of the read.
void record_read(const PADStatus* status, uint32_t retrace, uint32_t frame);
// The read hook: record_read with the video interface's counts.
void on_read(const PADStatus* status);
// Writes out what is buffered and the summary line, once, leaving the file open: the
// program's orderly ends run it (pc_log_at_clean_exit) and then end without exit handlers.
void end_of_sitting(void);
// Closes the file with its summary line (unless end_of_sitting wrote it); nothing when none
// is open.
void close_recording(void);

// Checks the header sizes and the whole length before taking any record; 1 when read.
int parse_recording(const uint8_t* data, size_t size, Recording* out);

}  // namespace pc_pad_record
