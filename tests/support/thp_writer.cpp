/*
 * Builds movie files in memory for the player's tests, together with the reference decoders and
 * measures that check what comes out. Synthetic pictures go through jpeg_encode, and thp_unstuff
 * turns the result into the form a movie's frames hold; samples go through adpcm_encode into audio
 * tracks. thp_write_movie then joins pictures and tracks into frames and fills in the header last,
 * once the sizes and offsets are known. The functions share no changing state, only the
 * coefficient table that the encoder uses and the track header carries.
 */
#include "support/thp_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace vask::test {

namespace {

// Writes big-endian over four bytes that must already exist: 0x11000 becomes 00 01 10 00.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}
void append32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  put32(out, out.size() - 4, v);
}
void append16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(uint8_t(uint16_t(v) >> 8));
  out.push_back(uint8_t(v));
}
// Rounds the length up to a multiple of 32 with zeros: 49 becomes 64, and 64 stays.
void pad32(std::vector<uint8_t>& out) { out.resize((out.size() + 31) / 32 * 32, 0); }

// A padded copy of a plane, edges repeated, for libjpeg's whole-block reads.
std::vector<uint8_t> padded(const std::vector<uint8_t>& plane, uint32_t w, uint32_t h, uint32_t pw, uint32_t ph) {
  // Width and height must not be zero, since h - 1 and w - 1 would wrap round and the clamp would
  // no longer hold.
  std::vector<uint8_t> out(size_t(pw) * ph);
  for (uint32_t y = 0; y < ph; ++y) {
    for (uint32_t x = 0; x < pw; ++x)
      out[size_t(y) * pw + x] = plane[size_t(std::min(y, h - 1)) * w + std::min(x, w - 1)];
  }
  return out;
}

}  // namespace

// Luma rises from 16 to 236 when both sides are longer than one pixel: 200 of it across and 20
// down. The max with 1 keeps a side of one pixel from dividing by zero.
YuvPicture yuv_gradient(uint32_t width, uint32_t height) {
  YuvPicture p;
  p.width = width;
  p.height = height;
  p.y.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      p.y[size_t(y) * width + x] =
          uint8_t(16 + (x * 200 / std::max(1u, width - 1) + y * 20 / std::max(1u, height - 1)));
  }
  p.u.resize(size_t(p.chromaWidth()) * p.chromaHeight());
  p.v.resize(p.u.size());
  for (uint32_t y = 0; y < p.chromaHeight(); ++y) {
    for (uint32_t x = 0; x < p.chromaWidth(); ++x) {
      // U climbs down the picture and V falls across it, so swapped chroma planes or swapped axes
      // show up in a comparison.
      p.u[size_t(y) * p.chromaWidth() + x] = uint8_t(64 + y * 128 / std::max(1u, p.chromaHeight()));
      p.v[size_t(y) * p.chromaWidth() + x] = uint8_t(192 - x * 128 / std::max(1u, p.chromaWidth()));
    }
  }
  return p;
}

// Hard edges for the codec: luma squares of 5 do not line up with the 8-sample blocks, and the
// chroma stripes of 4 change in the middle of a block.
YuvPicture yuv_edges(uint32_t width, uint32_t height) {
  YuvPicture p;
  p.width = width;
  p.height = height;
  p.y.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) p.y[size_t(y) * width + x] = ((x / 5 + y / 5) & 1) != 0 ? 235 : 16;
  }
  p.u.resize(size_t(p.chromaWidth()) * p.chromaHeight());
  p.v.resize(p.u.size());
  for (uint32_t y = 0; y < p.chromaHeight(); ++y) {
    for (uint32_t x = 0; x < p.chromaWidth(); ++x) {
      p.u[size_t(y) * p.chromaWidth() + x] = (x / 4) & 1 ? 200 : 60;
      p.v[size_t(y) * p.chromaWidth() + x] = (y / 4) & 1 ? 200 : 60;
    }
  }
  return p;
}

std::vector<uint8_t> jpeg_encode(const YuvPicture& picture, int quality, unsigned restartInterval) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // Starting from null and 0 makes libjpeg allocate the output itself, so it is released with free
  // below. Pointer and size are final only after jpeg_finish_compress.
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = picture.width;
  cinfo.image_height = picture.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_YCbCr;
  // The order matters: the defaults depend on the input colour space, and both this call and
  // jpeg_set_colorspace set the sampling factors and the JFIF flag, so those are changed
  // afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_YCbCr);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.raw_data_in = TRUE;
  // Twice the luma samples in both directions, which is 4:2:0: one coded unit is 16 x 16 luma and
  // 8 x 8 of each chroma.
  cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  // Counted in coded units; 0 writes no restart markers.
  cinfo.restart_interval = restartInterval;
  cinfo.write_JFIF_header = FALSE;
  jpeg_start_compress(&cinfo, TRUE);

  // Raw input must come in whole units, so both sides round up to 16: a width of 100 becomes 112,
  // with chroma rows of 56.
  const uint32_t pw = (picture.width + 15) / 16 * 16;
  const uint32_t ph = (picture.height + 15) / 16 * 16;
  const std::vector<uint8_t> y = padded(picture.y, picture.width, picture.height, pw, ph);
  const std::vector<uint8_t> u = padded(picture.u, picture.chromaWidth(), picture.chromaHeight(), pw / 2, ph / 2);
  const std::vector<uint8_t> v = padded(picture.v, picture.chromaWidth(), picture.chromaHeight(), pw / 2, ph / 2);
  // One row of units a pass. Luma row 32 goes with chroma row 16, hence the halves below.
  for (uint32_t row = 0; row < ph; row += 16) {
    JSAMPROW yRows[16], uRows[8], vRows[8];
    for (int i = 0; i < 16; ++i) yRows[i] = const_cast<uint8_t*>(&y[size_t(row + i) * pw]);
    for (int i = 0; i < 8; ++i) {
      uRows[i] = const_cast<uint8_t*>(&u[size_t(row / 2 + i) * (pw / 2)]);
      vRows[i] = const_cast<uint8_t*>(&v[size_t(row / 2 + i) * (pw / 2)]);
    }
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    jpeg_write_raw_data(&cinfo, planes, 16);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

// Drops the byte stuffing and the restart markers from the scan: FF 00 12 FF D0 34 becomes FF 12
// 34. The input must be a JPEG that starts with its two-byte start marker, which is copied as it
// is.
std::vector<uint8_t> thp_unstuff(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out;
  size_t i = 2;
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
  // Segments up to and including the start of scan.
  while (i + 4 <= jpeg.size()) {
    const uint8_t marker = jpeg[i + 1];
    // The stored length includes its own two bytes but not the two of the marker, so a segment
    // takes 2 + length.
    const size_t length = (size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
    out.insert(out.end(), jpeg.begin() + long(i), jpeg.begin() + long(i + 2 + length));
    i += 2 + length;
    // Entropy-coded data follows the scan header with no length of its own, so from here it is
    // read byte by byte.
    if (marker == 0xDA) break;
  }
  while (i < jpeg.size()) {
    const uint8_t b = jpeg[i];
    if (b == 0xFF && i + 1 < jpeg.size()) {
      const uint8_t n = jpeg[i + 1];
      if (n == 0x00) {
        out.push_back(0xFF);
        i += 2;
        continue;
      }
      if (n >= 0xD0 && n <= 0xD7) {
        i += 2;
        continue;
      }
      // Another marker, such as the end of the image, ends the scan; it and all after it are
      // copied unchanged.
      out.insert(out.end(), jpeg.begin() + long(i), jpeg.end());
      break;
    }
    out.push_back(b);
    ++i;
  }
  return out;
}

// Returns the planes as coded, without upsampling or colour conversion, so they compare directly
// with a YuvPicture. It takes an ordinary JPEG, stuffing included, and its buffers are laid out
// for 4:2:0 only.
YuvPicture jpeg_decode_raw(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  // jpeg_read_header sets the decompression defaults, so these settings come after it and before
  // the start.
  cinfo.raw_data_out = TRUE;
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);
  YuvPicture p;
  p.width = cinfo.image_width;
  p.height = cinfo.image_height;
  const uint32_t pw = (p.width + 15) / 16 * 16;
  const uint32_t ph = (p.height + 15) / 16 * 16;
  // libjpeg writes whole units, so the buffers are rounded up to 16 and the excess is cropped at
  // the end.
  std::vector<uint8_t> y(size_t(pw) * ph), u(size_t(pw / 2) * (ph / 2)), v(u.size());
  for (uint32_t row = 0; row < ph; row += 16) {
    JSAMPROW yRows[16], uRows[8], vRows[8];
    for (int i = 0; i < 16; ++i) yRows[i] = &y[size_t(row + i) * pw];
    for (int i = 0; i < 8; ++i) {
      uRows[i] = &u[size_t(row / 2 + i) * (pw / 2)];
      vRows[i] = &v[size_t(row / 2 + i) * (pw / 2)];
    }
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    jpeg_read_raw_data(&cinfo, planes, 16);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  auto crop = [](const std::vector<uint8_t>& src, uint32_t srcW, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out(size_t(w) * h);
    for (uint32_t r = 0; r < h; ++r) std::memcpy(&out[size_t(r) * w], &src[size_t(r) * srcW], w);
    return out;
  };
  p.y = crop(y, pw, p.width, p.height);
  p.u = crop(u, pw / 2, p.chromaWidth(), p.chromaHeight());
  p.v = crop(v, pw / 2, p.chromaWidth(), p.chromaHeight());
  return p;
}

// Identical planes give 99 in place of an infinite ratio, and planes of unequal or no size give 0.
// An error of 1 in every sample gives about 48.1 dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0.0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// Reads tiles of 8 x 4 bytes stored one after another. planeWidth sets the tiles in a row, while
// width and height say how much to take. With a planeWidth of 16, the pixel at 9, 5 is in tile 3,
// row 1, column 1: (3 * 4 + 1) * 8 + 1 = 105.
std::vector<uint8_t> untile(const uint8_t* tiled, uint32_t planeWidth, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out(size_t(width) * height);
  const uint32_t tilesPerRow = (planeWidth + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      out[size_t(y) * width + x] = tiled[(((tilesPerRow * (y / 4)) + x / 8) * 4 + (y % 4)) * 8 + (x % 8)];
    }
  }
  return out;
}

// (4017, -2048) predicts a 1 kHz tone at 32 kHz almost exactly: 2 cos(2 pi / 32) in 1/2048.
const int16_t kAdpcmCoefficients[8][2] = {{0, 0},        {2048, 0},     {0, 2048},     {1024, 1024},
                                          {4096, -2048}, {4017, -2048}, {2048, -1024}, {3072, -1024}};

namespace {

// Decodes one sample and moves the history on. Nibbles 8 to 15 stand for -8 to -1, and the 1024
// rounds before the shift by 11. Nibble 3 at shift 4 with the pair (2048, 0) and yn1 = 100 gives
// 48 + 100 = 148. The history takes the clamped value.
int16_t ref_step(int nibble, int shift, const int16_t* pair, int16_t& yn1, int16_t& yn2) {
  const int64_t s = int64_t(nibble >= 8 ? nibble - 16 : nibble) * (int64_t(1) << shift);
  int64_t y = (s * 2048 + int64_t(pair[0]) * yn1 + int64_t(pair[1]) * yn2 + 1024) >> 11;
  y = std::clamp<int64_t>(y, -32768, 32767);
  yn2 = yn1;
  yn1 = int16_t(y);
  return int16_t(y);
}

}  // namespace

// Tries the 8 pairs with 13 shifts for each block of 14 samples and keeps the one with the least
// squared error, the first on a tie. A block takes 8 bytes even when short, so 15 samples give 16
// bytes.
std::vector<uint8_t> adpcm_encode(const std::vector<int16_t>& samples, int16_t yn1, int16_t yn2) {
  std::vector<uint8_t> out;
  for (size_t start = 0; start < samples.size(); start += 14) {
    double best = -1;
    uint8_t bestFrame[8] = {};
    int16_t bestY1 = 0, bestY2 = 0;
    for (int pairIndex = 0; pairIndex < 8; ++pairIndex) {
      for (int shift = 0; shift <= 12; ++shift) {
        // The header byte: pair in the high half, shift in the low.
        uint8_t frame[8] = {uint8_t(pairIndex << 4 | shift)};
        int16_t y1 = yn1, y2 = yn2;
        double error = 0;
        for (int k = 0; k < 14; ++k) {
          // Past the end only the decoder's state matters, not the sample.
          const bool real = start + k < samples.size();
          const int target = real ? samples[start + k] : 0;
          const int64_t prediction =
              int64_t(kAdpcmCoefficients[pairIndex][0]) * y1 + int64_t(kAdpcmCoefficients[pairIndex][1]) * y2;
          // Solves ref_step's formula for the nibble. A target of 148 with a prediction of 204800
          // at shift 4 gives 2.97, which rounds to 3.
          const double ideal = (double(target) * 2048.0 - double(prediction) - 1024.0) / (2048.0 * double(1 << shift));
          const int n = int(std::clamp(std::lround(ideal), -8L, 7L));
          // Runs the decoder's own step, so the next prediction starts from what the decoder will
          // hold and not from the source sample; otherwise the errors would add up unseen.
          const int16_t got = ref_step(n & 15, shift, kAdpcmCoefficients[pairIndex], y1, y2);
          if (real) error += double(got - target) * double(got - target);
          // The earlier sample of each pair goes in the high half: samples 0 and 1 share byte 1,
          // and 12 and 13 share byte 7.
          frame[1 + k / 2] |= uint8_t((n & 15) << ((k & 1) ? 0 : 4));
        }
        if (best < 0 || error < best) {
          best = error;
          std::memcpy(bestFrame, frame, 8);
          bestY1 = y1;
          bestY2 = y2;
        }
      }
    }
    out.insert(out.end(), bestFrame, bestFrame + 8);
    // The next block goes on from the history that the chosen frame leaves, not from that of the
    // last one tried.
    yn1 = bestY1;
    yn2 = bestY2;
  }
  return out;
}

// Decodes from the first sample on, since each one needs the two before it. The frames must hold
// at least count samples, 14 to every 8 bytes.
std::vector<int16_t> adpcm_reference_decode(const std::vector<uint8_t>& frames, size_t count,
                                            const int16_t (*coefficients)[2], int16_t yn1, int16_t yn2) {
  std::vector<int16_t> out;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* f = &frames[i / 14 * 8];
    const int k = int(i % 14);
    const int nibble = (f[1 + k / 2] >> ((k & 1) ? 0 : 4)) & 15;
    out.push_back(ref_step(nibble, f[0] & 15, coefficients[(f[0] >> 4) & 7], yn1, yn2));
  }
  return out;
}

// An 80-byte header, then the channels' data. Only the first channel's sample count is stored, so
// both channels should have the same length.
std::vector<uint8_t> thp_audio_track(const std::vector<int16_t>& first, const std::vector<int16_t>* second, int16_t yn1,
                                     int16_t yn2) {
  const std::vector<uint8_t> a = adpcm_encode(first, yn1, yn2);
  const std::vector<uint8_t> b = second != nullptr ? adpcm_encode(*second, yn1, yn2) : std::vector<uint8_t>{};
  std::vector<uint8_t> out;
  // The size of one channel's data, which is the distance to the second channel; 0 when there is
  // only one.
  append32(out, second != nullptr ? uint32_t(a.size()) : 0);
  append32(out, uint32_t(first.size()));
  // Both channels' tables and histories are written even for mono, so the data starts at the same
  // place either way.
  for (int channel = 0; channel < 2; ++channel) {
    for (const auto& pair : kAdpcmCoefficients) {
      append16(out, pair[0]);
      append16(out, pair[1]);
    }
  }
  for (int channel = 0; channel < 2; ++channel) {
    append16(out, yn1);
    append16(out, yn2);
  }
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// With sound, desc.audio and desc.samplesPerFrame need an entry for every picture.
std::vector<uint8_t> thp_write_movie(const ThpMovieDesc& desc, ThpMovieLayout* layout) {
  const uint32_t frames = uint32_t(desc.pictures.size());
  const uint32_t components = desc.channels != 0 ? 2 : 1;
  // Frame bodies first, to know their sizes.
  std::vector<std::vector<uint8_t>> bodies;
  uint32_t maxSamples = 0;
  for (uint32_t f = 0; f < frames; ++f) {
    // The frame's header: next size, previous size, picture size and, with sound, audio size. That
    // is 12 or 16 bytes, filled in as the values become known.
    std::vector<uint8_t> body(8 + 4 * components);
    put32(body, 8, uint32_t(desc.pictures[f].size()));
    body.insert(body.end(), desc.pictures[f].begin(), desc.pictures[f].end());
    if (components == 2) {
      uint32_t audioSize = 0;
      for (const auto& track : desc.audio[f]) {
        body.insert(body.end(), track.begin(), track.end());
        audioSize += uint32_t(track.size());
      }
      put32(body, 12, audioSize);
      maxSamples = std::max(maxSamples, desc.samplesPerFrame[f]);
    }
    pad32(body);
    bodies.push_back(std::move(body));
  }
  // Needs all bodies finished and padded. The sizes run in a ring: the last frame names the first
  // as its next, and the first names the last as its previous, so playback can loop.
  for (uint32_t f = 0; f < frames; ++f) {
    put32(bodies[f], 0, uint32_t(bodies[(f + 1) % frames].size()));
    put32(bodies[f], 4, uint32_t(bodies[(f + frames - 1) % frames].size()));
  }

  // Room for the 48-byte header, written over at the end.
  std::vector<uint8_t> out(48, 0);
  ThpMovieLayout l;
  l.compInfoOffset = uint32_t(out.size());
  append32(out, components);
  // Sixteen kind slots: 0 for the picture, 1 for sound, and 0xFF where unused.
  std::vector<uint8_t> kinds(16, 0xFF);
  kinds[0] = 0;
  if (components == 2) kinds[1] = 1;
  out.insert(out.end(), kinds.begin(), kinds.end());
  append32(out, desc.width);
  append32(out, desc.height);
  append32(out, desc.videoType);
  if (components == 2) {
    append32(out, desc.channels);
    append32(out, desc.frequency);
    uint32_t total = 0;
    for (uint32_t s : desc.samplesPerFrame) total += s;
    append32(out, total);
    append32(out, desc.tracks);
  }
  pad32(out);
  if (desc.offsetTable) {
    l.offsetTableOffset = uint32_t(out.size());
    uint32_t end = 0;
    for (const auto& body : bodies) {
      // Each entry is where a frame ends, counted from the start of the movie data: bodies of 64
      // and 96 bytes give 64 and 160.
      end += uint32_t(body.size());
      append32(out, end);
    }
    pad32(out);
  }
  l.movieDataOffset = uint32_t(out.size());
  uint32_t bufSize = 0, dataSize = 0;
  for (const auto& body : bodies) {
    // Offsets in the layout count from the start of the file, unlike those in the table.
    l.frameOffsets.push_back(uint32_t(out.size()));
    l.frameSizes.push_back(uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    bufSize = std::max(bufSize, uint32_t(body.size()));
    dataSize += uint32_t(body.size());
  }
  // A little slack at the end, as a disc file's sector padding would give.
  out.resize(out.size() + 64, 0);

  std::memcpy(out.data(), "THP\0", 4);
  put32(out, 4, 0x11000);
  put32(out, 8, bufSize);
  put32(out, 12, maxSamples);
  uint32_t rateBits;
  // The frame rate is stored as the bits of its float, copied out so that put32 can order the
  // bytes.
  std::memcpy(&rateBits, &desc.frameRate, 4);
  put32(out, 16, rateBits);
  put32(out, 20, frames);
  // No frame comes before the first to give its size, so the header has to.
  put32(out, 24, frames != 0 ? uint32_t(bodies[0].size()) : 0);
  put32(out, 28, dataSize);
  put32(out, 32, l.compInfoOffset);
  put32(out, 36, l.offsetTableOffset);
  put32(out, 40, l.movieDataOffset);
  put32(out, 44, frames != 0 ? l.frameOffsets.back() : 0);
  if (layout != nullptr) *layout = l;
  return out;
}

// The phase follows start + i, so blocks made one after another join without a jump. The amplitude
// has to stay within 16 bits.
std::vector<int16_t> tone(double hz, double amplitude, uint32_t frequency, size_t start, size_t count) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * double(start + i) / double(frequency))));
  }
  return out;
}

}  // namespace vask::test
