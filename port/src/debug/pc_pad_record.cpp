// The sitting's input recording: one 60-byte record for each controller read that differs
// from the last record written, so a problem report carries the input that led to it.
#include "pc_pad_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "pc_debug.h"


namespace pc_pad_record {
namespace {

// Writes controller reads to disk as a header with a build stamp, followed by fixed-size records
// that parse_recording can take back. One State holds the open file, the counters and the last
// ports written: open_recording fills it, record_read appends through it, and end_of_sitting or
// close_recording finishes it. Reads that come while no file is open are dropped, so opening comes
// first. The naming and pruning helpers touch none of that state and do their work before the
// open.
const char kMagic[8] = {'V', 'A', 'S', 'K', 'P', 'A', 'D', '2'};

// The lock lets the program's end (on the stop watcher's thread, for a stop signal) finish
// the file while the game thread may still be recording.
struct State {
  std::mutex lock;
  FILE* file = nullptr;
  bool reported = false;  // the end line has been written
  std::string path;
  // Empty while the roll variables are set in the environment, which leaves the choice of roll
  // file to them.
  std::string rolls;
  uint32_t reads = 0;
  uint32_t records = 0;
  uint32_t since_flush = 0;
  uint8_t last[kPorts * kPortBytes] = {};
};

State& state() {
  static State s;
  return s;
}

// Lowest byte first whatever the machine's own order, matching get32 in the reader: 60 becomes 3C
// 00 00 00.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The roll recorder asks for its file by a call: setting its variable in the environment
// here would race with other threads reading theirs.
bool roll_variables_set() { return getenv("VASK_ROLL_RECORD") != nullptr || getenv("VASK_ROLL_SEEDS") != nullptr; }

}  // namespace

// Bytes are placed one by one so that the layout depends on neither struct padding nor byte order;
// unpack_port reverses it. The spare twelfth byte must stay a fixed zero, because record_read
// compares the packed bytes and stray values there would look like new input.
void pack_ports(const PADStatus* status, uint8_t out[kPorts * kPortBytes]) {
  for (size_t port = 0; port < kPorts; ++port) {
    const PADStatus& s = status[port];
    uint8_t* e = out + port * kPortBytes;
    e[0] = static_cast<uint8_t>(s.button);
    e[1] = static_cast<uint8_t>(s.button >> 8);
    e[2] = static_cast<uint8_t>(s.stickX);
    e[3] = static_cast<uint8_t>(s.stickY);
    e[4] = static_cast<uint8_t>(s.substickX);
    e[5] = static_cast<uint8_t>(s.substickY);
    e[6] = s.triggerLeft;
    e[7] = s.triggerRight;
    e[8] = s.analogA;
    e[9] = s.analogB;
    e[10] = static_cast<uint8_t>(s.err);
    e[11] = 0;
  }
}

std::string rolls_path_of(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  // A dot inside a folder's name is not the file's extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".rolls";
  // "a/b.vaskpad" gives "a/b.rolls", while "run.1/take" gives "run.1/take.rolls".
  return path.substr(0, dot) + ".rolls";
}

int prune_sittings(const std::string& folder, int keep) {
  if (keep <= 0) return 0;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string_view ext = ".vaskpad";
    if (name.starts_with("sitting_") && name.size() > ext.size() && name.ends_with(ext)) names.push_back(name);
  }
  // One place is left free for the sitting about to start: with keep 20, 19 files lose none, 20
  // lose one and 25 lose six.
  if (names.size() < static_cast<size_t>(keep)) return 0;
  // The date and time in the names have fixed widths and leading zeros, so alphabetical order is
  // also age order.
  std::sort(names.begin(), names.end());
  const size_t drop = names.size() - static_cast<size_t>(keep) + 1;
  for (size_t i = 0; i < drop; ++i) {
    const std::filesystem::path file = std::filesystem::path(folder) / names[i];
    std::filesystem::remove(file, error);
    std::filesystem::remove(rolls_path_of(file.string()), error);
    // The note of the cheats used in the sitting describes its recording alone.
    std::filesystem::remove(file.string() + ".cheats.txt", error);
  }
  printf("[pad_record] kept the newest %d sittings: %d older removed (settings.ini recordings_keep)\n", keep,
         static_cast<int>(drop));
  return static_cast<int>(drop);
}

std::string sitting_name(int64_t when) {
  struct tm local = {};
  const time_t t = static_cast<time_t>(when);
  bool known = when >= 0;
#ifdef _WIN32
  known = known && localtime_s(&local, &t) == 0;
#else
  known = known && localtime_r(&t, &local) != nullptr;
#endif
  // A failed conversion may leave fields half set; clearing them gives
  // "sitting_00000000_000000.vaskpad", which sorts as the oldest.
  if (!known) local = {};
  char name[64];
  snprintf(name, sizeof name, "sitting_%04d%02d%02d_%02d%02d%02d.vaskpad", known ? local.tm_year + 1900 : 0,
           known ? local.tm_mon + 1 : 0, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return name;
}

int open_recording(const std::string& path, const char* stamp, int64_t epoch) {
  State& s = state();
  // A call while a recording is open returns 0 without a message and leaves that recording
  // running.
  if (s.file != nullptr || path.empty() || path.size() >= kPathMax) {
    if (s.file == nullptr)
      fprintf(stderr, "[pad_record] cannot create %s; this sitting is not recorded\n", path.c_str());
    return 0;
  }
  const size_t slash = path.find_last_of("/\\");
  std::error_code error;
  // A failure here is not checked, since fopen then fails as well and reports it.
  if (slash != std::string::npos && slash > 0) std::filesystem::create_directories(path.substr(0, slash), error);
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) {
    fprintf(stderr, "[pad_record] cannot create %s; this sitting is not recorded\n", path.c_str());
    return 0;
  }
  const std::string text = stamp != nullptr ? stamp : "";
  uint8_t head[24];
  memcpy(head, kMagic, 8);
  // The header's length counts the 24 fixed bytes, the stamp and its closing zero, so a stamp of 3
  // characters gives 28. The reader takes this value as the start of the records and refuses
  // anything below 25.
  put32(head + 8, static_cast<uint32_t>(24 + text.size() + 1));
  put32(head + 12, static_cast<uint32_t>(kRecordBytes));
  const uint64_t e = static_cast<uint64_t>(epoch);
  put32(head + 16, static_cast<uint32_t>(e));
  put32(head + 20, static_cast<uint32_t>(e >> 32));
  fwrite(head, 1, sizeof head, file);
  fwrite(text.c_str(), 1, text.size() + 1, file);
  // With the header on disk at once, a run that ends before its first record still leaves a file
  // the reader accepts, with zero records.
  fflush(file);
  const std::lock_guard<std::mutex> hold(s.lock);
  // The file is published only after its header is written, so record_read cannot put a record
  // ahead of it.
  s.file = file;
  s.reported = false;
  s.path = path;
  s.rolls = roll_variables_set() ? std::string() : rolls_path_of(path);
  s.reads = s.records = s.since_flush = 0;
  memset(s.last, 0, sizeof s.last);
  printf("[pad_record] recording this sitting's input: %s\n", path.c_str());
  return 1;
}

void record_read(const PADStatus* status, uint32_t retrace, uint32_t frame) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  if (s.file == nullptr || status == nullptr) return;
  uint8_t ports[kPorts * kPortBytes];
  pack_ports(status, ports);
  // Every read takes a number, written or not, so the gaps show how long an input was held:
  // records with reads 0 and 3 mean that reads 1 and 2 repeated read 0.
  const uint32_t read = s.reads++;
  // The first read is written even when it equals the zeroed `last`, so a recording starts from a
  // known state.
  if (s.records == 0 || memcmp(ports, s.last, sizeof ports) != 0) {
    uint8_t record[kRecordBytes];
    put32(record, read);
    put32(record + 4, retrace);
    put32(record + 8, frame);
    memcpy(record + kHeadBytes, ports, sizeof ports);
    fwrite(record, 1, sizeof record, s.file);
    memcpy(s.last, ports, sizeof ports);
    ++s.records;
  }
  // Counted in reads rather than records, so a last change followed by steady input still reaches
  // the disk within 60 reads.
  if (++s.since_flush >= kFlushEvery) {
    s.since_flush = 0;
    fflush(s.file);
  }
}

void end_of_sitting(void) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  if (s.file == nullptr || s.reported) return;
  fflush(s.file);
  s.reported = true;
  printf("[pad_record] %u reads, %u records: %s\n", s.reads, s.records, s.path.c_str());
}

void close_recording(void) {
  // Must come before the lock is taken here: end_of_sitting locks the same mutex, which is not
  // recursive.
  end_of_sitting();
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  // The lock was free for a moment after end_of_sitting, so another thread may have closed the
  // file by now.
  if (s.file == nullptr) return;
  fclose(s.file);
  s.file = nullptr;
  s.path.clear();
  s.rolls.clear();
}

}  // namespace pc_pad_record

extern "C" {

// Points into the shared state, so the text holds only until the next open or close; empty when
// nothing is being recorded.
const char* pc_pad_record_path(void) { return pc_pad_record::state().path.c_str(); }

const char* pc_pad_record_rolls_path(void) { return pc_pad_record::state().rolls.c_str(); }

}  // extern "C"
