// The one way the port puts a file of the player's in a folder (a save slot's file, an
// import, an export, a language disc): the bytes go to a ".part" file first, which then
// takes the wanted name only when nothing has it (the check and the rename are one step),
// so that a copy never replaces a file. A taken name moves on to "Name (2).ext",
// "Name (3).ext" and so on. Paths are UTF-8 texts; folders end with a slash. Nothing here
// logs: the callers say what failed, with the reason these give.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace pc_files {

// `folder` + `name` when nothing has that name, else the first free "<stem> (n)<ext>"
// (n from 2 to 9999); "" when none is free.
std::string free_path(const std::string& folder, const std::string& name);

// Writes the bytes to "<path>.part" and gives that file the name `path` unless something
// has it: 1 placed, 0 the name was taken, -1 failed (*why says why). Nothing is left
// behind but a placed file.
int place_bytes(const std::string& path, const void* data, size_t size, std::string* why);

// Copies the file `from` (at most `max` bytes) into `folder` under `name` or its first
// free variant, through a ".part" file: the path written, or "". `progress` (may be null)
// hears the bytes copied so far and the total; returning false stops the copy. The bytes
// go through one buffer of `block` bytes (at least 4 KiB).
std::string copy_to_free_name(const std::string& from, const std::string& folder, const std::string& name, uint64_t max,
                              std::string* why,
                              bool (*progress)(uint64_t done, uint64_t total, void* context) = nullptr,
                              void* context = nullptr, size_t block = size_t(1) << 20);

// Gives the file or folder `from` the name `folder` + `name` or its first free variant:
// the new path, or "". Both lie on one file system.
std::string move_to_free_name(const std::string& from, const std::string& folder, const std::string& name,
                              std::string* why);

// Removes `from` when `copy` has its size: true when removed.
bool remove_when_same_size(const std::string& from, const std::string& copy);

}  // namespace pc_files
