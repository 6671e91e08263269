// A scratch folder of the fuzz target's own, removed when the process ends, for parsers
// that read their input from files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vaskfuzz {

inline const std::filesystem::path& scratch() {
  // Never destroyed: the removal at exit runs after the statics made before it are gone.
  static const std::filesystem::path& dir = *[] {
    // A name of its own, made here (the process id, then letters mkdtemp picks): a folder
    // a killed run left under a reused process id, another user's on a shared machine,
    // can't be written or removed. Shared memory first, the temporary folder where that
    // can't hold one.
    std::error_code ec;
    const std::string stem = "vask-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    std::string name = (std::filesystem::path("/dev/shm") / stem).string();
    if (mkdtemp(name.data()) == nullptr) {
      name = (std::filesystem::temp_directory_path(ec) / stem).string();
      if (mkdtemp(name.data()) == nullptr) std::abort();
    }
    auto* d = new std::filesystem::path(name);
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(scratch(), e);
    });
    return d;
  }();
  return dir;
}

inline void write_file(const std::filesystem::path& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace vaskfuzz
