// The files the toolkit reads and writes: the schedule of commands by frame, the quick-jump
// spots, the checkpoint slots' labels and the checkpoint files themselves. All of them come
// from players and modders, so each reader is bounded by the text it is given.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "pc_debug_internal.h"
#include "pc_paths.h"
#include "pc_platform.h"

using namespace pc_debug_detail;

namespace {

constexpr size_t kFileMax = 4u << 20;  // a schedule or spot file larger than this is refused

// An empty path counts as unreadable, so ensure_spots() can leave a candidate blank and have it
// skipped.
bool read_text(const char* path, std::string* out) {
  return path != nullptr && path[0] != '\0' && doredo::io::read_text(path, kFileMax, out);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Finds `"key"` followed by optional white space and ':' in [begin, end); the value's start.
const char* find_key(const char* begin, const char* end, const char* key) {
  // The quotes are part of the search, so "id" is not found inside "room_id".
  const std::string quoted = std::string("\"") + key + "\"";
  const std::string_view within(begin, static_cast<size_t>(end - begin));
  size_t at = 0;
  while ((at = within.find(quoted, at)) != std::string_view::npos) {
    const char* p = begin + at + quoted.size();
    while (p < end && is_blank(*p)) ++p;
    if (p < end && *p == ':') {
      ++p;
      while (p < end && is_blank(*p)) ++p;
      return p;
    }
    // A match without ':' after it is a value, not a key. In {"name": "id", "id": "x"} the first
    // "id" is followed by a comma, and the search goes on to the second.
    at += quoted.size();
  }
  return nullptr;
}

// Leaves an empty string when the key is missing or its value is not a string. Text that is too
// long is cut to size - 1 characters, so size must be at least 1.
void read_string(const char* begin, const char* end, const char* key, char* out, size_t size) {
  out[0] = '\0';
  const char* p = find_key(begin, end, key);
  if (p == nullptr || p >= end || *p != '"') return;
  size_t kept = 0;
  for (++p; p < end && *p != '"'; ++p) {
    // A backslash is dropped and the next character is taken as it is: \" gives a quote that does
    // not end the string, and \n gives the letter n.
    if (*p == '\\' && p + 1 < end) ++p;
    if (kept + 1 < size) out[kept++] = *p;
  }
  out[kept] = '\0';
}

// A decimal number at p (optional minus); false when none starts there.
bool read_decimal(const char*& p, const char* end, long long* value) {
  // Works on a copy of p, so a failed read leaves the caller's position unchanged; read_array()
  // counts on that to step forward itself.
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  if (q >= end || *q < '0' || *q > '9') return false;
  long long v = 0;
  for (; q < end && *q >= '0' && *q <= '9'; ++q) {
    // Once the value reaches 1000000000000, further digits are consumed but no longer added, so a
    // very long number can't overflow.
    if (v < 1000000000000LL) v = v * 10 + (*q - '0');
  }
  *value = negative ? -v : v;
  p = q;
  return true;
}

PcDebugU32 read_integer(const char* begin, const char* end, const char* key) {
  const char* p = find_key(begin, end, key);
  long long value = 0;
  // A missing key and a value that is not a number both read as 0.
  if (p == nullptr || !read_decimal(p, end, &value)) return 0;
  return static_cast<PcDebugU32>(value);
}

int read_array(const char* begin, const char* end, const char* key, uint16_t* out, int max) {
  const char* p = find_key(begin, end, key);
  if (p == nullptr || p >= end || *p != '[') return 0;
  int kept = 0;
  for (++p; p < end && *p != ']';) {
    long long value = 0;
    // Either a number is consumed or one character is skipped, so the loop moves on with every
    // pass, whatever the text holds. Commas and blanks need no handling of their own.
    if (read_decimal(p, end, &value)) {
      // Numbers past max are still read but not stored, so the result stays within the caller's
      // array.
      if (kept < max) out[kept++] = static_cast<uint16_t>(value);
    } else {
      ++p;
    }
  }
  return kept;
}

}  // namespace

namespace pc_debug_detail {

void load_schedule() {
  State& s = state();
  if (s.schedule_loaded) return;
  // Set before the file is tried, so a missing or unreadable schedule is not looked for again.
  s.schedule_loaded = true;
  const char* at = getenv("VASK_DEBUG_AT");
  // A value without the "@file:" prefix is left alone here, with no answer.
  if (at == nullptr || strncmp(at, "@file:", 6) != 0) return;
  std::string text;
  const int count = read_text(at + 6, &text) ? pc_debug_schedule_parse(text.data(), text.size()) : 0;
  answer("VASK_DEBUG_AT: %d scheduled commands", count);
}

void ensure_spots() {
  State& s = state();
  // A negative count means the search has not been made yet. It becomes 0 before the search, so a
  // failure is reported once and not on each request.
  if (s.spot_count >= 0) return;
  s.spot_count = 0;
  char path[1024];
  // Tried in order: the path from VASK_SPOTS, the test folder, then the docs folder relative to
  // the program. Each result gets its own string because path is reused by the next call.
  std::string candidates[3];
  const char* env = getenv("VASK_SPOTS");
  if (env != nullptr && env[0] != '\0') candidates[0] = env;
  candidates[1] = pc_paths_get(PC_PLACE_TEST, "spots.json", path, sizeof path);
  candidates[2] = pc_paths_get(PC_PLACE_PROGRAM, "../../docs/testing/spots.json", path, sizeof path);
  for (const std::string& candidate : candidates) {
    std::string text;
    if (!read_text(candidate.c_str(), &text)) continue;
    // The first file that can be read ends the search, even if it yields no spots.
    const int count = pc_debug_spots_parse(text.data(), text.size());
    answer("quick jumps: %d spots from %s", count, candidate.c_str());
    return;
  }
  answer("quick jumps: no spots.json found (next to the exe, or docs/testing/ in the repository)");
}

// Joins the words with single spaces and writes three lines to the slot's text file: label, local
// time and room. pc_debug_slot_label() reads them back by position, so the order must match there.
void write_slot_label(int slot, int count, char** words) {
  char label[96] = "";
  size_t used = 0;
  for (int i = 0; i < count; ++i) {
    const int wrote = snprintf(label + used, sizeof label - used, "%s%s", i > 0 ? " " : "", words[i]);
    if (wrote < 0) break;
    used += static_cast<size_t>(wrote);
    // snprintf returns the length it wanted, which can exceed the space left. Stopping here keeps
    // sizeof label - used from wrapping around on the next pass.
    if (used >= sizeof label - 1) break;
  }
  if (label[0] == '\0') snprintf(label, sizeof label, "(no label)");
  char folder[1024];
  if (pc_platform_checkpoints_dir(folder, sizeof folder) == nullptr) return;
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  const PcDebugApi* api = pc_debug_api();
  // The room is extra information: without the service it is written as 0 and the label is still
  // saved.
  const PcDebugU32 room = api != nullptr && api->current_room != nullptr ? api->current_room() : 0;
  char text[256];
  const int length = snprintf(text, sizeof text, "%s\n%04d-%02d-%02d %02d:%02d\nroom 0x%X\n", label,
                              local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, room);
  char name[32];
  snprintf(name, sizeof name, "slot%d.txt", slot);
  doredo::io::write_file_atomic(std::filesystem::path(folder) / name,
                                {reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(length)});
}

}  // namespace pc_debug_detail

extern "C" {

// Replaces the schedule with one entry per line: a frame number, then the command, with '#'
// starting a comment. "120 warp 3 # go" gives frame 120 and "warp 3". The text needs no terminator
// because every read is checked against its end.
int pc_debug_schedule_parse(const char* text, size_t size) {
  State& s = state();
  s.schedule_frames.clear();
  s.schedule_commands.clear();
  s.schedule_next = 0;
  if (text == nullptr) return 0;
  const char* p = text;
  const char* const end = text + size;
  while (p < end) {
    const char* line_end = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (line_end == nullptr) line_end = end;
    // A line is read as at most 159 characters.
    const char* cut = line_end - p > kLineMax - 1 ? p + (kLineMax - 1) : line_end;
    const char* q = p;
    long long frame = 0;
    // The number must stand at the very start of the line; lines starting with a blank, '#' or a
    // letter are skipped, as are negative frames.
    if (q < cut && *q != '#' && read_decimal(q, cut, &frame) && frame >= 0) {
      while (q < cut && (*q == ' ' || *q == '\t')) ++q;
      const char* command_end = q;
      while (command_end < cut && *command_end != '#' && *command_end != '\r' && *command_end != '\n') ++command_end;
      while (command_end > q && (command_end[-1] == ' ' || command_end[-1] == '\t')) --command_end;
      // The two lists are parallel: entry i of one belongs to entry i of the other, so they must
      // be filled and cleared together. Entries keep the order of the file and are not sorted.
      s.schedule_frames.push_back(static_cast<uint32_t>(frame));
      s.schedule_commands.emplace_back(q, static_cast<size_t>(command_end - q));
    }
    p = line_end + 1;
  }
  return static_cast<int>(s.schedule_frames.size());
}

// Reads just the parts of the JSON it needs: the "spots" key, the next '[', then each stretch from
// '{' to '}'. A spot must therefore be flat, with no nested object and no brace inside its
// strings.
int pc_debug_spots_parse(const char* text, size_t size) {
  State& s = state();
  s.spots.clear();
  s.spot_count = 0;
  if (text == nullptr) return 0;
  const std::string_view all(text, size);
  size_t at = all.find("\"spots\"");
  if (at == std::string_view::npos) return 0;
  at = all.find('[', at);
  if (at == std::string_view::npos) return 0;
  while (static_cast<int>(s.spots.size()) < kSpotMax) {
    const size_t open = all.find('{', at);
    if (open == std::string_view::npos) break;
    const size_t close = all.find('}', open);
    const char* begin = text + open + 1;
    // A last object without its '}' is read up to the end of the text, and the loop then stops.
    const char* end = close == std::string_view::npos ? text + size : text + close;
    Spot spot = {};
    read_string(begin, end, "id", spot.id, sizeof spot.id);
    read_string(begin, end, "name", spot.name, sizeof spot.name);
    spot.room = read_integer(begin, end, "room_id");
    spot.entry = read_integer(begin, end, "entry");
    spot.nset = read_array(begin, end, "flags_set", spot.set, kSpotFlags);
    spot.nclear = read_array(begin, end, "flags_clear", spot.clear, kSpotClears);
    // A spot needs an id to be jumped to and a nonzero room to warp to. Entries without either are
    // left out and don't count towards kSpotMax.
    if (spot.id[0] != '\0' && spot.room != 0) s.spots.push_back(spot);
    if (close == std::string_view::npos) break;
    at = close + 1;
  }
  s.spot_count = static_cast<int>(s.spots.size());
  return s.spot_count;
}

int pc_debug_spot_count(void) {
  ensure_spots();
  return static_cast<int>(state().spots.size());
}

const char* pc_debug_spot_id(int index) {
  if (index < 0 || index >= pc_debug_spot_count()) return nullptr;
  // The pointer refers to the stored spot and stays valid until the spots are parsed again. The
  // count call above has already loaded the list.
  return state().spots[static_cast<size_t>(index)].id;
}

const char* pc_debug_spot_name(int index) {
  if (index < 0 || index >= pc_debug_spot_count()) return nullptr;
  return state().spots[static_cast<size_t>(index)].name;
}

void pc_debug_slot_label(int slot, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Cleared first, so every early return below leaves an empty label.
  out[0] = '\0';
  char folder[1024];
  if (pc_platform_checkpoints_dir(folder, sizeof folder) == nullptr) return;
  char name[32];
  snprintf(name, sizeof name, "slot%d.txt", slot);
  std::string text;
  if (!read_text((std::filesystem::path(folder) / name).c_str(), &text)) return;
  std::string lines[3];
  size_t at = 0;
  int found = 0;
  for (; found < 3 && at < text.size(); ++found) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The label line is kept to 99 characters and the other two to 31.
    lines[found] = line.substr(0, found == 0 ? 99 : 31);
    at = end + 1;
  }
  // Label and time are required; a missing room line just leaves its place empty.
  if (found < 2) return;
  snprintf(out, size, "%s (%s, %s)", lines[0].c_str(), lines[1].c_str(), lines[2].c_str());
}

// The file is a header followed by the block: the tag in bytes 0 to 3, the room at 4 and the block
// size at 8, both little-endian. All checks come before the copy, so a refused file leaves live
// untouched.
int pc_checkpoint_parse(const uint8_t* data, size_t size, void* live, size_t live_size, uint32_t* room) {
  if (data == nullptr || live == nullptr || live_size != PC_CHECKPOINT_BLOCK_SIZE) return 0;
  if (size != PC_CHECKPOINT_HEADER_SIZE + PC_CHECKPOINT_BLOCK_SIZE || memcmp(data, "VCP1", 4) != 0) return 0;
  if (doredo::load_le32(data + 8) != static_cast<uint32_t>(PC_CHECKPOINT_BLOCK_SIZE)) return 0;
  memcpy(live, data + PC_CHECKPOINT_HEADER_SIZE, PC_CHECKPOINT_BLOCK_SIZE);
  if (room != nullptr) *room = doredo::load_le32(data + 4);
  return 1;
}

int pc_checkpoint_read(const char* path, void* live, size_t live_size, uint32_t* room) {
  if (path == nullptr) return 0;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The size is checked before reading, so a file of the wrong length is never loaded into memory.
  // The parser checks the bytes actually read once more.
  if (error || size != PC_CHECKPOINT_HEADER_SIZE + PC_CHECKPOINT_BLOCK_SIZE) return 0;
  const auto data = doredo::io::read_file(path);
  if (!data) return 0;
  return pc_checkpoint_parse(data->data(), data->size(), live, live_size, room);
}

int pc_checkpoint_slot_path(int slot, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  if (slot < 0 || slot >= PC_CHECKPOINT_SLOTS) return 0;
  char folder[1024];
  if (pc_platform_checkpoints_dir(folder, sizeof folder) == nullptr) return 0;
  const int wrote = snprintf(out, size, "%s/slot%d.bin", folder, slot);
  // A path that doesn't fit is treated as a failure and cleared, since a shortened one would name
  // a different file.
  if (wrote < 0 || static_cast<size_t>(wrote) >= size) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int pc_checkpoint_write(const char* path, const void* block, size_t block_size, uint32_t room) {
  if (path == nullptr || block == nullptr || block_size != PC_CHECKPOINT_BLOCK_SIZE) return 0;
  // Filled with zeros, so header bytes after the first twelve have a fixed value. The fields
  // stored below must match the offsets pc_checkpoint_parse() reads.
  std::string bytes(PC_CHECKPOINT_HEADER_SIZE + PC_CHECKPOINT_BLOCK_SIZE, '\0');
  uint8_t* out = reinterpret_cast<uint8_t*>(bytes.data());
  memcpy(out, "VCP1", 4);
  doredo::byte_order_detail::store(out + 4, doredo::to_from_little_endian(room));
  doredo::byte_order_detail::store(out + 8,
                                   doredo::to_from_little_endian(static_cast<uint32_t>(PC_CHECKPOINT_BLOCK_SIZE)));
  memcpy(out + PC_CHECKPOINT_HEADER_SIZE, block, block_size);
  const std::filesystem::path target(path);
  std::error_code error;
  // The error is not examined: if the folder could not be made, the write below fails and 0 is
  // returned.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  return doredo::io::write_file_atomic(target, {out, bytes.size()}) ? 1 : 0;
}

}  // extern "C"
