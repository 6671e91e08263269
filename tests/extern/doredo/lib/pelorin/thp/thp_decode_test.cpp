// The movie frame decoders against libjpeg-turbo's own decode of the same pictures and a
// plain ADPCM decode of our encoder's frames.
#include <gtest/gtest.h>

#include <cstring>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

#include "pelorin/thp.h"
#include "support/thp_writer.h"
#include "thp_idct.hpp"

namespace {

using vask::test::YuvPicture;

// Fills the planes before decoding; a texel that still holds it afterwards was most likely never
// written.
constexpr uint8_t kUntouched = 0xA5;

// Output planes in the decoder's tiled layout, with chroma at half size rounded up. The
// constructor copies v from u, which works because u is declared, and so initialised, first.
struct Planes {
  uint32_t width, height;
  std::vector<uint8_t> y, u, v;
  Planes(uint32_t w, uint32_t h)
      : width(w), height(h), y(size(w, h), kUntouched), u(size((w + 1) / 2, (h + 1) / 2), kUntouched), v(u) {}
  // Rounds up to whole tiles of 8 by 4 texels, one byte each. A 100x50 picture takes 104 * 52 =
  // 5408 bytes, and its 50x25 chroma planes take 56 * 28 = 1568 each.
  static size_t size(uint32_t w, uint32_t h) { return size_t((w + 7) / 8) * 8 * ((h + 3) / 4) * 4; }
  int32_t decode(const std::vector<uint8_t>& data) {
    return THPVideoDecode(data.data(), uint32_t(data.size()), y.data(), u.data(), v.data(), width, height);
  }
};

struct PictureCase {
  std::string name;
  YuvPicture (*make)(uint32_t, uint32_t);
  uint32_t width, height;
  int quality;
  unsigned restart;
};

class ThpPictures : public testing::TestWithParam<PictureCase> {};

TEST_P(ThpPictures, MatchTheReferenceDecodeAndTheSource) {
  const PictureCase& c = GetParam();
  const YuvPicture source = c.make(c.width, c.height);
  const std::vector<uint8_t> jpeg = vask::test::jpeg_encode(source, c.quality, c.restart);
  const YuvPicture reference = vask::test::jpeg_decode_raw(jpeg);
  Planes planes(c.width, c.height);
  // The decoder gets the picture through thp_unstuff, while the reference decoder above reads the
  // JPEG as it was encoded.
  ASSERT_EQ(planes.decode(vask::test::thp_unstuff(jpeg)), THP_OK);

  const uint32_t cw = source.chromaWidth(), ch = source.chromaHeight();
  const auto y = vask::test::untile(planes.y.data(), c.width, c.width, c.height);
  const auto u = vask::test::untile(planes.u.data(), cw, cw, ch);
  const auto v = vask::test::untile(planes.v.data(), cw, cw, ch);
  // Two decoders of the same data differ only by rounding, so the limit is tight: 45 dB is a mean
  // squared error of about 2. Against the source the loss of the encoding comes on top, and 35 dB
  // allows about 21.
  EXPECT_GE(vask::test::psnr(reference.y, y), 45.0);
  EXPECT_GE(vask::test::psnr(reference.u, u), 45.0);
  EXPECT_GE(vask::test::psnr(reference.v, v), 45.0);
  EXPECT_GE(vask::test::psnr(source.y, y), 35.0);
  EXPECT_GE(vask::test::psnr(source.u, u), 35.0);
  EXPECT_GE(vask::test::psnr(source.v, v), 35.0);

  // Texels of the tiles past the picture's edge are left alone.
  auto untouched_outside = [](const std::vector<uint8_t>& plane, uint32_t w, uint32_t h) {
    // For 100x50 the tiles cover 104x52, so columns 100 to 103 and rows 50 and 51 must still hold
    // the fill value.
    const uint32_t tw = (w + 7) / 8 * 8, th = (h + 3) / 4 * 4;
    for (uint32_t yy = 0; yy < th; ++yy) {
      for (uint32_t xx = 0; xx < tw; ++xx) {
        if ((xx >= w || yy >= h) && plane[THPPlaneOffset(w, xx, yy)] != kUntouched) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(untouched_outside(planes.y, c.width, c.height));
  EXPECT_TRUE(untouched_outside(planes.u, cw, ch));
  EXPECT_TRUE(untouched_outside(planes.v, cw, ch));
}

// 64x48 is a whole number of 16x16 macroblocks; 100x50 is a multiple of neither macroblocks nor
// tiles and so exercises the cut edges. The last two cases add restart intervals.
INSTANTIATE_TEST_SUITE_P(Frames, ThpPictures,
                         testing::Values(PictureCase{"Gradient64x48", vask::test::yuv_gradient, 64, 48, 90, 0},
                                         PictureCase{"Edges64x48", vask::test::yuv_edges, 64, 48, 95, 0},
                                         PictureCase{"Gradient100x50", vask::test::yuv_gradient, 100, 50, 90, 0},
                                         PictureCase{"Edges100x50", vask::test::yuv_edges, 100, 50, 95, 0},
                                         PictureCase{"GradientRestart3", vask::test::yuv_gradient, 100, 50, 90, 3},
                                         PictureCase{"EdgesRestart1", vask::test::yuv_edges, 48, 32, 95, 1}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// The first luma block of a flat picture holds only its DC coefficient.
TEST(ThpVideoDecode, DcOnlyBlockGivesItsFlatValue) {
  // Only the luma is flattened below; the chroma planes keep their gradient.
  YuvPicture flat = vask::test::yuv_gradient(16, 16);
  std::fill(flat.y.begin(), flat.y.end(), uint8_t(201));
  const std::vector<uint8_t> jpeg = vask::test::jpeg_encode(flat, 50);

  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  // Gives the quantised coefficients without running libjpeg's inverse transform, so the expected
  // value does not depend on another decoder's rounding.
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&cinfo);
  JBLOCKARRAY rows =
      cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), coefficients[0], 0, 1, FALSE);
  // Copied out here because the rows belong to cinfo and are freed with it.
  const int dc = rows[0][0][0];
  // Confirms the test's own precondition: any other non-zero coefficient would make the block no
  // longer flat.
  for (int k = 1; k < 64; ++k) ASSERT_EQ(rows[0][0][k], 0) << k;
  const int q00 = cinfo.comp_info[0].quant_table->quantval[0];
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  // The DC term is eight times the block's mean offset from 128, and 1024 / 8 supplies that 128. A
  // dequantised DC of 584 gives (584 + 1024) / 8 = 201. The fraction is cut off, not rounded.
  const int expected = std::clamp(int((dc * q00 + 1024) / 8.0), 0, 255);
  Planes planes(16, 16);
  ASSERT_EQ(planes.decode(vask::test::thp_unstuff(jpeg)), THP_OK);
  // The 8x8 block spans two tiles, one above the other, so each texel is looked up through
  // THPPlaneOffset.
  for (uint32_t yy = 0; yy < 8; ++yy) {
    for (uint32_t xx = 0; xx < 8; ++xx) ASSERT_EQ(planes.y[THPPlaneOffset(16, xx, yy)], expected) << xx << "," << yy;
  }
}

// The four-lane transform gives the scalar one's texels byte for byte: blocks with only a
// DC term, sparse and full ones, whole zero columns and rows, zeros of both signs, values
// that clamp at both ends, and random dequantised coefficients of the sizes pictures have.
TEST(ThpVideoDecode, FourLaneTransformGivesTheScalarTexels) {
  // The fixed seed makes a failing block number reproducible.
  std::mt19937 rng(0x7A11);
  std::uniform_real_distribution<float> wide(-2048.0f, 2048.0f), narrow(-40.0f, 40.0f);
  for (int n = 0; n < 20000; ++n) {
    float coef[64];
    // Eight kinds take turns, 2500 blocks each. Kinds 0 to 3 start from small values and 4 to 7
    // from large ones; 0 and 4 keep all 64 coefficients as drawn.
    const int kind = n % 8;
    for (int k = 0; k < 64; ++k) {
      float v = kind < 4 ? narrow(rng) : wide(rng);
      if (kind == 1 && k != 0) v = 0.0f;  // DC only
      // About four in five coefficients become zero, with the sign picked at random, because a
      // shortcut that tests for zero by its bits would treat -0.0 differently.
      if (kind == 2 && rng() % 5 != 0) v = (rng() & 1) ? 0.0f : -0.0f;  // sparse, signed zeros
      if (kind == 3 && (k % 8 == 3 || k / 8 == 5)) v = -0.0f;  // a zero column and row
      if (kind == 5) v *= 8.0f;  // clamps at 0 and 255
      coef[k] = v;
    }
    // A DC this far out pushes the block towards one end of the range while its other coefficients
    // stay random.
    if (kind == 6) coef[0] = -8192.0f;
    if (kind == 7) coef[0] = 8192.0f;
    uint8_t lanes[64], scalar[64];
    doredo::thp::idct_texels(coef, lanes, false);
    doredo::thp::idct_texels(coef, scalar, true);
    // Equality has to be exact, since the whole-picture digests below would change with a single
    // differing texel.
    ASSERT_EQ(0, std::memcmp(lanes, scalar, 64)) << "block " << n;
  }
}

// Whole pictures decode to the bytes the decoder gave before its transform went four lanes
// wide and its AC codes were looked up with their values: digests of the three planes
// (the pictures are libjpeg-turbo's, as Debian 12 ships it).
TEST(ThpVideoDecode, PicturesKeepTheirBytes) {
  struct Case {
    YuvPicture (*make)(uint32_t, uint32_t);
    uint32_t width, height;
    int quality;
    unsigned restart;
    uint64_t digest;
  };
  const Case cases[] = {
      {vask::test::yuv_edges, 640, 480, 90, 0, 0x46cf60751ad4cb83ull},
      {vask::test::yuv_gradient, 640, 480, 50, 0, 0x29b2956fb6cee9c3ull},
      {vask::test::yuv_gradient, 100, 50, 90, 3, 0x0bb32ae27143cfb4ull},
      {vask::test::yuv_edges, 48, 32, 95, 1, 0x83d6adb383c62656ull},
      {vask::test::yuv_edges, 320, 240, 100, 0, 0x36944c218bd5b343ull},
      {vask::test::yuv_edges, 200, 120, 20, 2, 0x70684496d378a905ull},
  };
  for (const Case& c : cases) {
    const auto data = vask::test::thp_unstuff(vask::test::jpeg_encode(c.make(c.width, c.height), c.quality, c.restart));
    // The buffers are larger than the tiles need: 100x50 gets 10000 luma bytes and uses 5408. The
    // digest covers the unused rest too, so a stray write inside the buffer changes it, and so
    // would another fill value or size.
    std::vector<uint8_t> y(c.width * c.height * 2, 0x5A), u(c.width * c.height, 0x5A), v(c.width * c.height, 0x5A);
    ASSERT_EQ(THPVideoDecode(data.data(), uint32_t(data.size()), y.data(), u.data(), v.data(), c.width, c.height),
              THP_OK);
    // One digest runs on through y, u and v in that order; starting afresh for each plane would
    // give different numbers.
    uint64_t digest = 1469598103934665603ull;  // FNV-1a
    for (const std::vector<uint8_t>* plane : {&y, &u, &v}) {
      for (uint8_t b : *plane) digest = (digest ^ b) * 1099511628211ull;
    }
    EXPECT_EQ(digest, c.digest) << c.width << "x" << c.height << " quality " << c.quality;
  }
}

// Finds the byte after the first marker `m` (its length field).
size_t segment(const std::vector<uint8_t>& data, uint8_t m) {
  // Written as i + 1 < size because size - 1 would wrap round for empty data.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] == 0xFF && data[i + 1] == m) return i + 2;
  }
  ADD_FAILURE() << "no marker " << int(m);
  return 0;
}

// The damage is applied to the finished stream, and the plane size is separate so that a case can
// also make the planes too small for an intact picture.
struct DamageCase {
  std::string name;
  void (*damage)(std::vector<uint8_t>&);
  uint32_t planeWidth, planeHeight;
  int32_t expected;
};

class ThpDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(ThpDamaged, GivesItsErrorCode) {
  const DamageCase& c = GetParam();
  // Every case starts from the same 32x32 picture, so the code returned depends only on the damage
  // and the plane size.
  std::vector<uint8_t> data = vask::test::thp_unstuff(vask::test::jpeg_encode(vask::test::yuv_edges(32, 32), 90));
  c.damage(data);
  Planes planes(c.planeWidth, c.planeHeight);
  EXPECT_EQ(planes.decode(data), c.expected);
}

// Offsets count from the length field. In the frame header (0xC0) +2 is the precision, +7 the
// component count and +9 the first component's sampling. In a Huffman table (0xC4) +3 is the
// number of 1-bit codes; three cannot exist, since one bit has two values. In the scan header
// (0xDA) +4 selects the first component's tables, and its 12 bytes are followed by the coded data,
// of which ScanCutShort keeps 40 bytes.
INSTANTIATE_TEST_SUITE_P(
    Codes, ThpDamaged,
    testing::Values(
        DamageCase{"Intact", [](std::vector<uint8_t>&) {}, 32, 32, THP_OK},
        DamageCase{"ScanCutShort", [](std::vector<uint8_t>& d) { d.resize(segment(d, 0xDA) + 12 + 40); }, 32, 32, 3},
        DamageCase{"NoMarkerAtStart", [](std::vector<uint8_t>& d) { d[0] = 0x12; }, 32, 32, 3},
        DamageCase{"SegmentPastTheEnd", [](std::vector<uint8_t>& d) { d.resize(segment(d, 0xC4) + 10); }, 32, 32, 3},
        DamageCase{"PictureLargerThanPlanes", [](std::vector<uint8_t>&) {}, 16, 32, 3},
        DamageCase{"HuffmanOverfull", [](std::vector<uint8_t>& d) { d[segment(d, 0xC4) + 3] = 3; }, 32, 32, 3},
        DamageCase{"Precision12", [](std::vector<uint8_t>& d) { d[segment(d, 0xC0) + 2] = 12; }, 32, 32, 10},
        DamageCase{"Progressive", [](std::vector<uint8_t>& d) { d[segment(d, 0xC0) - 1] = 0xC2; }, 32, 32, 11},
        DamageCase{"OneComponent", [](std::vector<uint8_t>& d) { d[segment(d, 0xC0) + 7] = 1; }, 32, 32, 12},
        DamageCase{"ScanTableUndefined", [](std::vector<uint8_t>& d) { d[segment(d, 0xDA) + 4] = 0x22; }, 32, 32, 15},
        DamageCase{"LumaSampling11", [](std::vector<uint8_t>& d) { d[segment(d, 0xC0) + 9] = 0x11; }, 32, 32, 19}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(ThpVideoDecode, NullArguments) {
  std::vector<uint8_t> plane(64);
  // Only the start and end markers, with no picture between them: the missing plane has to be
  // reported before the content matters.
  const uint8_t data[4] = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_EQ(THPVideoDecode(nullptr, 4, plane.data(), plane.data(), plane.data(), 8, 8), 25);
  EXPECT_EQ(THPVideoDecode(data, 4, plane.data(), nullptr, plane.data(), 8, 8), 27);
}

// ---- Audio -------------------------------------------------------------------------------

TEST(ThpAudioDecode, EqualsTheReferenceDecode) {
  for (const bool stereo : {false, true}) {
    SCOPED_TRACE(stereo ? "stereo" : "mono");
    const auto left = vask::test::tone(1000, 12000, 32000, 0, 100);
    const auto right = vask::test::tone(440, 20000, 32000, 0, 100);
    // Without a second channel the track is mono.
    const auto track = vask::test::thp_audio_track(left, stereo ? &right : nullptr);
    std::vector<int16_t> out(400, 0x5555);
    // The result counts samples per channel, so 100 means 200 values written.
    ASSERT_EQ(THPAudioDecode(out.data(), track.data(), uint32_t(track.size()), 200, 0), 100u);
    const auto a =
        vask::test::adpcm_reference_decode(vask::test::adpcm_encode(left), 100, vask::test::kAdpcmCoefficients);
    const auto b = stereo ? vask::test::adpcm_reference_decode(vask::test::adpcm_encode(right), 100,
                                                               vask::test::kAdpcmCoefficients)
                          : a;
    for (size_t i = 0; i < 100; ++i) {
      // In the interleaved layout the second channel comes first in each pair. A mono track fills
      // both places with the same sample.
      ASSERT_EQ(out[i * 2 + 1], a[i]) << i;
      ASSERT_EQ(out[i * 2], b[i]) << i;
    }
    // Index 200 is the first value past the 100 pairs and must keep its fill.
    EXPECT_EQ(out[200], 0x5555);
    // Planar: the second channel, then the first.
    std::vector<int16_t> planar(200);
    ASSERT_EQ(THPAudioDecode(planar.data(), track.data(), uint32_t(track.size()), 200, 1), 100u);
    EXPECT_EQ(planar[0], b[0]);
    EXPECT_EQ(planar[100], a[0]);
    EXPECT_EQ(planar[199], a[99]);
  }
}

TEST(ThpAudioDecode, Saturates) {
  std::vector<uint8_t> track = vask::test::thp_audio_track(std::vector<int16_t>(28, 0), nullptr);
  // Two frames with the pair (2048, 0) and shift 12: +7 steps climb past the top, -8 steps
  // fall past the bottom.
  uint8_t* frames = track.data() + 80;
  // The high digit 1 picks the coefficient pair and the low digit 0xC is the shift. With 2048 as a
  // factor of 1.0, each sample is the previous one plus the step: 7 << 12 is 28672, so the second
  // sample would be 57344 and is held at 32767.
  frames[0] = 0x1C;
  std::memset(frames + 1, 0x77, 7);
  frames[8] = 0x1C;
  // Each step is now -8 << 12 = -32768. From 32767 the first sample is -1, and the next would be
  // -32769 and is held at -32768.
  std::memset(frames + 9, 0x88, 7);
  std::vector<int16_t> out(56);
  ASSERT_EQ(THPAudioDecode(out.data(), track.data(), uint32_t(track.size()), 28, 0), 28u);
  const auto reference = vask::test::adpcm_reference_decode({frames, frames + 16}, 28, vask::test::kAdpcmCoefficients);
  for (size_t i = 0; i < 28; ++i) ASSERT_EQ(out[i * 2 + 1], reference[i]);
  // A frame is one header byte and seven data bytes with two samples each, 14 in all, so 13 and 27
  // are the last samples of the two frames.
  EXPECT_EQ(out[13 * 2 + 1], 32767);
  EXPECT_EQ(out[27 * 2 + 1], -32768);
}

TEST(ThpAudioDecode, StaysInsideItsBuffers) {
  const auto left = vask::test::tone(1000, 12000, 32000, 0, 140);
  auto track = vask::test::thp_audio_track(left, &left);
  std::vector<int16_t> out(400);
  // The track has 140 samples for each channel, but the limit of 50 ends the decode in the middle
  // of a frame.
  EXPECT_EQ(THPAudioDecode(out.data(), track.data(), uint32_t(track.size()), 50, 0), 50u);  // the audio buffer
  // The component ends inside the second channel's third frame: 2 whole frames and 3 bytes.
  const uint32_t firstSize = 80 + 10 * 8;
  // The 19 bytes are two whole frames, 28 samples, and then a header byte with two data bytes, 4
  // more samples. The first channel is complete, but the count stops where the shorter one does.
  EXPECT_EQ(THPAudioDecode(out.data(), track.data(), firstSize + 19, 400, 0), 28u + 4u);
  // One byte less than the header, so nothing can be decoded.
  EXPECT_EQ(THPAudioDecode(out.data(), track.data(), 79, 400, 0), 0u);
  // This is the top byte of a big-endian size, so the value becomes far larger than the track.
  track[0] = 0x7F;  // the first channel's size past the component
  EXPECT_EQ(THPAudioDecode(out.data(), track.data(), uint32_t(track.size()), 400, 0), 0u);
  EXPECT_EQ(THPAudioDecode(nullptr, track.data(), uint32_t(track.size()), 400, 0), 0u);
}

}  // namespace
