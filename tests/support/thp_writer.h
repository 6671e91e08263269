// Synthetic movie files for the movie decoder and player tests, fuzz seeds and benchmark:
// pictures encoded with libjpeg-turbo and turned into the movie's raw-scan form, ADPCM
// audio from a small encoder of our own, and whole movie files around them. No movie of
// the game exists to test with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vask::test {

// Three row-major planes; U and V are (width + 1) / 2 by (height + 1) / 2.
struct YuvPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> y, u, v;
  uint32_t chromaWidth() const { return (width + 1) / 2; }
  uint32_t chromaHeight() const { return (height + 1) / 2; }
};

// Test pictures: smooth gradients, or hard edges (a checker of 5-texel squares).
YuvPicture yuv_gradient(uint32_t width, uint32_t height);
YuvPicture yuv_edges(uint32_t width, uint32_t height);

// A baseline 4:2:0 JPEG of the picture (restart interval in macroblocks, 0 none).
std::vector<uint8_t> jpeg_encode(const YuvPicture& picture, int quality, unsigned restartInterval = 0);
// The movie's form of a JPEG: stuffed zero bytes and restart markers taken out of the scan.
std::vector<uint8_t> thp_unstuff(const std::vector<uint8_t>& jpeg);
// libjpeg-turbo's own decode of the JPEG's raw components with its floating-point transform.
YuvPicture jpeg_decode_raw(const std::vector<uint8_t>& jpeg);

// Peak signal-to-noise ratio of plane `b` against plane `a` (8-bit, same size); 99 when equal.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
// A tiled 8-bit plane read back into rows.
std::vector<uint8_t> untile(const uint8_t* tiled, uint32_t planeWidth, uint32_t width, uint32_t height);

// The ADPCM coefficient pairs the encoder uses.
extern const int16_t kAdpcmCoefficients[8][2];
// One channel encoded as 8-byte frames from the history (yn1, yn2).
std::vector<uint8_t> adpcm_encode(const std::vector<int16_t>& samples, int16_t yn1 = 0, int16_t yn2 = 0);
// A plain decode of such frames, independent of the product's decoder.
std::vector<int16_t> adpcm_reference_decode(const std::vector<uint8_t>& frames, size_t count,
                                            const int16_t (*coefficients)[2], int16_t yn1 = 0, int16_t yn2 = 0);
// An audio track: header, the first channel's frames, the second's (when given); both
// channels start from the history (yn1, yn2), the two samples before the track's first.
std::vector<uint8_t> thp_audio_track(const std::vector<int16_t>& first, const std::vector<int16_t>* second,
                                     int16_t yn1 = 0, int16_t yn2 = 0);

struct ThpMovieDesc {
  uint32_t width = 32;
  uint32_t height = 32;
  uint32_t videoType = 0;
  float frameRate = 29.97f;
  uint32_t channels = 0;  // 0: no audio component
  uint32_t frequency = 32000;
  uint32_t tracks = 1;
  bool offsetTable = true;
  std::vector<std::vector<uint8_t>> pictures;  // one video component per frame
  std::vector<std::vector<std::vector<uint8_t>>> audio;  // per frame, per track: the track bytes
  std::vector<uint32_t> samplesPerFrame;  // audio samples of each frame
};

// Layout facts of a written movie, for tests that damage it.
struct ThpMovieLayout {
  uint32_t compInfoOffset = 0;
  uint32_t offsetTableOffset = 0;
  uint32_t movieDataOffset = 0;
  std::vector<uint32_t> frameOffsets;
  std::vector<uint32_t> frameSizes;
};

std::vector<uint8_t> thp_write_movie(const ThpMovieDesc& desc, ThpMovieLayout* layout = nullptr);

// A tone of `hz` at `amplitude` for `count` samples at `frequency`, starting at sample `start`.
std::vector<int16_t> tone(double hz, double amplitude, uint32_t frequency, size_t start, size_t count);

}  // namespace vask::test
