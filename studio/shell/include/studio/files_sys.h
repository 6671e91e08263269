// What the disc folders need of the operating system: listings with sizes and times, the
// copy with progress, the rename, free space and volumes, the desktop's trash and its file
// manager (the Linux half: studio/linux/shell/files_linux.cpp). Tests replace the parts
// that would reach outside their folders or ask the machine for figures they need to
// choose (free space, the file manager).
#pragma once

#include <stdint.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace studio::sys {

struct FileEntry {
  std::string name;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
};
// The folder's files (no folders), in listing order; false when it can't be listed.
bool list_files(const std::filesystem::path& folder, std::vector<FileEntry>& out);
// Copies `from` to a new file `to` (never replacing one), flushed to the disc, storing
// done x 100 / total into `pct` as it goes; false with errno's text in `error`.
bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t total,
               std::atomic<int>& pct, std::string& error);
// Renames within one volume; false with the reason.
bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
bool same_volume(const std::filesystem::path& a, const std::filesystem::path& b);
// Bytes free to this user on the folder's volume; 0 when unknown.
uint64_t free_bytes(const std::filesystem::path& folder);
// Sets the file's modification time to now.
void touch_now(const std::filesystem::path& file);
// Moves the file to the desktop's trash; false with the reason.
bool trash(const std::filesystem::path& file, std::string& error);
// Shows the folder in the desktop's file manager, the file selected when one is given:
// true when the desktop took it (a false says why in the log).
bool show_in_file_manager(const std::filesystem::path& dir, const std::filesystem::path& select);

// The replaceable parts (null: the system's).
struct FileProbes {
  uint64_t (*free_bytes)(const std::filesystem::path& folder) = nullptr;
  bool (*show)(const std::filesystem::path& dir, const std::filesystem::path& select) = nullptr;
  bool (*rename)(const std::filesystem::path& from, const std::filesystem::path& to) = nullptr;
};
void set_file_probes(const FileProbes* probes);

}  // namespace studio::sys
