// Seeds of the movie fuzz targets: pictures (with the two size bytes the picture fuzz
// target reads first) and whole small movies, written into <folder>/thp_video and
// <folder>/thp_file.
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/thp_writer.h"

namespace {

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: thp_fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // An output file stream creates no folders, so both must exist before the first write. Folders
  // already there are no error, and another run overwrites files of the same names.
  std::filesystem::create_directories(root / "thp_video");
  std::filesystem::create_directories(root / "thp_file");
  int n = 0;
  for (const auto& [w, h, restart] :
       std::vector<std::tuple<uint32_t, uint32_t, unsigned>>{{16, 16, 0}, {40, 24, 2}, {64, 48, 0}}) {
    // The picture target adds 1 to each of these bytes, so 40 x 24 is stored as 39, 23 and a byte
    // covers sizes 1 to 256.
    std::vector<uint8_t> seed{uint8_t(w - 1), uint8_t(h - 1)};
    const auto picture = vask::test::thp_unstuff(vask::test::jpeg_encode(vask::test::yuv_edges(w, h), 75, restart));
    seed.insert(seed.end(), picture.begin(), picture.end());
    write(root / "thp_video" / ("picture" + std::to_string(n++)), seed);
  }
  for (uint32_t channels : {0u, 1u, 2u}) {
    // Made anew for each movie, as its lists are only appended to. With 0 channels the audio and
    // sample lists stay empty.
    vask::test::ThpMovieDesc desc;
    desc.width = desc.height = 16;
    desc.channels = channels;
    for (int f = 0; f < 3; ++f) {
      desc.pictures.push_back(vask::test::thp_unstuff(vask::test::jpeg_encode(vask::test::yuv_gradient(16, 16), 50)));
      if (channels != 0) {
        // Frames start at samples 0, 42 and 84, so the tone runs on from frame to frame. With two
        // channels, both get this tone.
        const auto tone = vask::test::tone(1000, 8000, 32000, size_t(f) * 42, 42);
        desc.audio.push_back({vask::test::thp_audio_track(tone, channels == 2 ? &tone : nullptr)});
        desc.samplesPerFrame.push_back(42);
      }
    }
    write(root / "thp_file" / ("movie" + std::to_string(channels)), vask::test::thp_write_movie(desc));
  }
  return 0;
}
