// Writes the sound fuzz targets' seeds: kaisyn_group/ (an effect group and a song group)
// and kaisyn_song/ (an arrangement) under the folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kaisyn_fuzz_data.h"

namespace {

bool write(const std::filesystem::path& path, const kaisynfuzz::Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  using namespace kaisynfuzz;
  const std::filesystem::path root = argv[1];
  const uint16_t effects[3] = {kEffect, kEffect, 0};
  const uint16_t none[3] = {0, 0, 0};
  const bool ok = write(root / "kaisyn_group" / "effect_group", group_input(effect_group(), effects)) &&
                  write(root / "kaisyn_group" / "song_group", group_input(song_group(), none)) &&
                  write(root / "kaisyn_song" / "arrangement", song_arrangement());
  if (!ok) std::fprintf(stderr, "cannot write the seeds under %s\n", argv[1]);
  return ok ? 0 : 1;
}
