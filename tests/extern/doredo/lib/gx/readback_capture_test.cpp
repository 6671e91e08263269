// The GX side of readback without a device: what the capture calls accept and write into
// the command stream, and how the FIFO processor decodes captures into jobs (sizes,
// scaling, the item and payload limits that guard against a display list from the disc).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/readback.hpp"
#include "doredo/gx/viewport.hpp"
#include "fifo_fixture.hpp"
#include "recording_backend.hpp"

namespace {

namespace rb = doredo::gfx::readback;
namespace grb = doredo::gx::readback;
using doredo::ByteReader;
using doredo::gx::g_gxState;

// The log callback may run on another thread than the test that counts the lines, so both sides
// take this lock.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void capture_line(DoredoLogLevel, const char*, const char* message, uint32_t length) {
  std::lock_guard lock(g_linesMutex);
  g_lines.emplace_back(message, length);
}

// Counts the lines that contain the text. The list is emptied only in SetUp, so a test that
// expects exactly one match needs a different reason for each of its cases.
size_t lines_with(const std::string& part) {
  std::lock_guard lock(g_linesMutex);
  size_t n = 0;
  for (const std::string& line : g_lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// Keeps the jobs the decoders queue, and answers for the capture target.
class ReadbackBackend : public doredo::gx::testing::RecordingBackend {
 public:
  // In order: a frame is active, it draws to an offscreen framebuffer, and the width and height of
  // the target.
  doredo::gx::ReadbackTarget target{true, false, 640, 480};
  // Makes push_readback_op turn the job down, as a frame that cannot take it would; the job is
  // then not kept.
  bool refuse = false;
  std::vector<std::shared_ptr<rb::Job>> jobs;
  std::vector<bool> efbSources;

  doredo::gx::ReadbackTarget readback_target() override { return target; }
  // Starts each block on a multiple of 256 and fills the gap with zeros: after a block of 48 bytes
  // the next one begins at 256. The returned range keeps the unpadded length, so words() sees only
  // what was pushed.
  doredo::gfx::Range push_uniform(const uint8_t* data, size_t length) override {
    size_t start = (uniforms.size() + 255) / 256 * 256;
    uniforms.resize(start);
    uniforms.insert(uniforms.end(), data, data + length);
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
  }
  bool push_readback_op(std::shared_ptr<rb::Job> job, bool efbSource) override {
    if (refuse) return false;
    jobs.push_back(std::move(job));
    efbSources.push_back(efbSource);
    return true;
  }
  // The range must come from the buffer passed as from, uniforms or storage, and its size must be
  // a multiple of 4, since the vector gets size / 4 words while the copy takes all the bytes.
  std::vector<uint32_t> words(doredo::gfx::Range range, const std::vector<uint8_t>& from) const {
    std::vector<uint32_t> out(range.size / 4);
    std::memcpy(out.data(), from.data() + range.offset, range.size);
    return out;
  }
};

// Big-endian payload writer.
struct Payload {
  std::vector<uint8_t> bytes;
  Payload& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Payload& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
  Payload& u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
  Payload& u64(uint64_t v) { return u32(static_cast<uint32_t>(v >> 32)).u32(static_cast<uint32_t>(v)); }
};

// Two 64-bit values, the count and the alpha mode, then 13 bytes an item: key, kind, x and y as 8
// + 1 + 2 + 2. The 7 is the sequence number that the finished packet must show.
Payload peeks(uint32_t count, uint8_t alpha, std::vector<std::array<uint32_t, 4>> items) {
  Payload p;
  p.u64(1).u64(7).u32(count).u8(alpha);
  for (const auto& item : items) p.u64(item[0]).u8(static_cast<uint8_t>(item[1])).u16(item[2]).u16(item[3]);
  return p;
}

// Like peeks() but without the alpha byte, and with 16 bytes an item: the key and the source
// address. A count of 0 stands for the number of items given.
Payload copies(std::vector<std::pair<uint64_t, const void*>> items, uint32_t count = 0) {
  Payload p;
  p.u64(1).u64(3).u32(count != 0 ? count : static_cast<uint32_t>(items.size()));
  for (const auto& item : items) p.u64(item.first).u64(reinterpret_cast<uintptr_t>(item.second));
  return p;
}

// Only the addresses matter here: they are the keys under which copy records are stored.
alignas(32) uint8_t sDest[4][32];

// Feeds payloads straight to the two decoders, with no FIFO in between, and looks at the jobs that
// reach the backend. The state it changes is global, so SetUp saves it and TearDown puts it back.
class ReadbackCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCallback_ = doredo::g_config.logCallback;
    savedLevel_ = doredo::g_config.logLevel;
    doredo::g_config.logCallback = &capture_line;
    // Lets messages of the lower levels through to the callback as well, as the tests count them.
    doredo::g_config.logLevel = LOG_DEBUG;
    {
      std::lock_guard lock(g_linesMutex);
      g_lines.clear();
    }
    previous_ = doredo::gx::set_draw_backend(&backend_);
    doredo::gx::set_configured_fb_size_source([](uint32_t* w, uint32_t* h) { *w = 640, *h = 480; });
    savedPixelFmt_ = g_gxState.pixelFmt;
    savedPolicy_ = g_gxState.viewportPolicy;
    // A format with alpha, so that a peek which returns the framebuffer's own alpha is accepted
    // unless a test changes it.
    g_gxState.pixelFmt = GX_PF_RGBA6_Z24;
    g_gxState.viewportPolicy = DOREDO_VIEWPORT_FIT;
  }
  void TearDown() override {
    // The records live in the global state and would otherwise be found by a later test that uses
    // the same addresses.
    for (auto& dest : sDest) g_gxState.copyTextures.erase(dest);
    g_gxState.pixelFmt = savedPixelFmt_;
    g_gxState.viewportPolicy = savedPolicy_;
    doredo::gx::set_configured_fb_size_source(nullptr);
    // The backend is a member of the fixture, so the global pointer must let go of it before the
    // fixture is destroyed.
    doredo::gx::set_draw_backend(previous_);
    doredo::g_config.logCallback = savedCallback_;
    doredo::g_config.logLevel = savedLevel_;
  }

  // A copy record at `dest` of `w` x `h` in `fmt`, its texture at `scale` times the size.
  void add_copy(const void* dest, uint32_t w, uint32_t h, uint32_t fmt, uint32_t scale = 1) {
    // Only the texture grows with the scale. The key and the record keep the console's size, which
    // is what decides the size of the packed output.
    auto texture = std::make_shared<doredo::gfx::TextureRef>();
    texture->size = {w * scale, h * scale, 1};
    doredo::gx::CopyTextureRef ref;
    ref.handle = texture;
    ref.key = {dest, w, h, fmt};
    ref.width = w;
    ref.height = h;
    ref.pixelFormat = GX_PF_RGBA6_Z24;
    g_gxState.copyTextures[dest] = ref;
  }

  // The reader must end up empty even when the capture is turned down: in a real stream, bytes
  // left behind would be taken for the next commands.
  static void decode_peeks(const Payload& p) {
    ByteReader reader(p.bytes.data(), p.bytes.size());
    grb::handle_capture_peeks(reader);
    EXPECT_EQ(reader.remaining(), 0u) << "the capture's payload is consumed whole";
  }
  static void decode_copies(const Payload& p) {
    ByteReader reader(p.bytes.data(), p.bytes.size());
    grb::handle_capture_copies(reader);
    EXPECT_EQ(reader.remaining(), 0u) << "the capture's payload is consumed whole";
  }

  ReadbackBackend backend_;

 private:
  doredo::gx::DrawBackend* previous_ = nullptr;
  DoredoLogCallback savedCallback_ = nullptr;
  DoredoLogLevel savedLevel_ = LOG_INFO;
  uint32_t savedPixelFmt_ = 0;
  DoredoViewportPolicy savedPolicy_ = DOREDO_VIEWPORT_FIT;
};

TEST_F(ReadbackCaptureTest, FormatInfoFollowsTheConsolesTiledLayouts) {
  struct Case {
    uint32_t fmt;
    grb::Family family;
    grb::Encoding encoding;
    // The bytes follow from the tile and the depth: 8 x 8 texels of 4 bits are 32 bytes, and 4 x 4
    // texels of 32 bits are 64.
    uint32_t tileW, tileH, tileBytes;
    bool raw;
  };
  const Case cases[] = {
      {GX_TF_I4, grb::Family::Bpp4, grb::Encoding::Nibble, 8, 8, 32, false},
      {GX_CTF_Z4, grb::Family::Bpp4, grb::Encoding::Nibble, 8, 8, 32, false},
      {GX_TF_I8, grb::Family::Bpp8, grb::Encoding::Red, 8, 4, 32, false},
      {GX_CTF_Z8L, grb::Family::Bpp8, grb::Encoding::Red, 8, 4, 32, false},
      {GX_CTF_RA4, grb::Family::Bpp8, grb::Encoding::NibblePairAR, 8, 4, 32, false},
      {GX_TF_Z16, grb::Family::Bpp16, grb::Encoding::PairAR, 4, 4, 32, false},
      {GX_TF_RGB565, grb::Family::Bpp16, grb::Encoding::RGB565, 4, 4, 32, false},
      {GX_TF_RGB5A3, grb::Family::Bpp16, grb::Encoding::RGB5A3, 4, 4, 32, false},
      {GX_TF_RGBA8, grb::Family::Bpp32, grb::Encoding::RGBA8, 4, 4, 64, true},
      {GX_TF_Z24X8, grb::Family::Bpp32, grb::Encoding::RGBA8, 4, 4, 64, false},
      {GX_CTF_GB8, grb::Family::Bpp16, grb::Encoding::PairAR, 4, 4, 32, true},
      {GX_CTF_B8, grb::Family::Bpp8, grb::Encoding::Red, 8, 4, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    const auto info = grb::format_info(c.fmt);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->family, c.family);
    EXPECT_EQ(info->encoding, c.encoding);
    EXPECT_EQ(info->tileWidth, c.tileW);
    EXPECT_EQ(info->tileHeight, c.tileH);
    EXPECT_EQ(info->tileBytes, c.tileBytes);
    EXPECT_EQ(info->rawColor, c.raw);
  }
  // Formats without a readback layout give an empty result, which the copy decoder reports as
  // unsupported.
  for (const uint32_t none : {uint32_t{GX_TF_CMPR}, uint32_t{GX_TF_C8}, uint32_t{GX_CTF_YUVA8}}) {
    EXPECT_FALSE(grb::format_info(none).has_value()) << none;
  }
}

TEST_F(ReadbackCaptureTest, PeeksBecomeOneGatherWordEachScaledOntoTheTarget) {
  // Twice the 640 x 480 EFB in both directions. The points stay in EFB coordinates in the gather
  // records; the two ratios, 1280 to 640 and 960 to 480, go into the parameters.
  backend_.target = {true, false, 1280, 960};
  decode_peeks(peeks(2, GX_READ_FF, {{9, 1, 639, 479}, {4, 0, 10, 0}}));
  ASSERT_EQ(backend_.jobs.size(), 1u);
  const rb::Job& job = *backend_.jobs[0];
  EXPECT_TRUE(backend_.efbSources[0]);
  EXPECT_EQ(job.kind, rb::JobKind::Efb);
  EXPECT_EQ(job.outputBytes, 8u);
  EXPECT_EQ(job.gatherWords, 2u);
  EXPECT_EQ(job.packet->sequence, 7u);
  // Outputs are sorted by key; each keeps the word of its request.
  ASSERT_EQ(job.packet->outputs.size(), 2u);
  // Key 9 was requested first and keeps word 0, although key 4 sorts before it.
  EXPECT_EQ(job.packet->find(9)->payloadOffset, 0u);
  EXPECT_EQ(job.packet->find(4)->payloadOffset, 4u);
  // Eight words a peek. The first two are the unscaled point, the fifth is the output word it
  // fills, the sixth its kind, and the last two the alpha mode and the pixel format.
  EXPECT_EQ(backend_.words(job.gatherJobs, backend_.storage),
            (std::vector<uint32_t>{639, 479, 1, 1, 0, 1, GX_READ_FF, GX_PF_RGBA6_Z24,  //
                                   10, 0, 1, 1, 1, 0, GX_READ_FF, GX_PF_RGBA6_Z24}));
  EXPECT_EQ(backend_.words(job.gatherParams, backend_.uniforms),
            (std::vector<uint32_t>{2, 2, 0, 0, 1280, 640, 960, 480, 1280, 960, 0, 0}));
}

// Each case breaks one condition and must give no job and one line with its own reason. In the
// last one x is 640, one past the last column of a target 640 wide.
TEST_F(ReadbackCaptureTest, PeekCapturesThatCannotBeTakenAreDroppedWithTheirReason) {
  struct Case {
    const char* name;
    doredo::gx::ReadbackTarget target;
    uint32_t pixelFmt;
    uint8_t alpha;
    std::array<uint32_t, 4> item;
    const char* reason;
  };
  const Case cases[] = {
      {"no frame", {false, false, 0, 0}, GX_PF_RGBA6_Z24, 0, {1, 1, 0, 0}, "no active frame to capture"},
      {"offscreen", {true, true, 64, 64}, GX_PF_RGBA6_Z24, 0, {1, 1, 0, 0}, "inside an offscreen framebuffer"},
      {"no size", {true, false, 0, 480}, GX_PF_RGBA6_Z24, 0, {1, 1, 0, 0}, "EFB size is unknown"},
      {"own alpha", {true, false, 640, 480}, GX_PF_RGB8_Z24, GX_READ_NONE, {1, 1, 0, 0}, "requires an EFB format"},
      {"outside", {true, false, 640, 480}, GX_PF_RGBA6_Z24, 0, {1, 1, 640, 0}, "outside the render target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_.target = c.target;
    g_gxState.pixelFmt = c.pixelFmt;
    decode_peeks(peeks(1, c.alpha, {c.item}));
    EXPECT_TRUE(backend_.jobs.empty());
    EXPECT_EQ(lines_with(c.reason), 1u);
  }
  // Depth peeks read no alpha, so they need none.
  g_gxState.pixelFmt = GX_PF_RGB8_Z24;
  backend_.target = {true, false, 640, 480};
  decode_peeks(peeks(1, GX_READ_NONE, {{1, 0, 0, 0}}));
  EXPECT_EQ(backend_.jobs.size(), 1u);
}

// One more than the limit of 4096. The decode helpers still expect the payload to be used up, and
// the empty uniform and storage buffers show that the check comes before any upload.
TEST_F(ReadbackCaptureTest, ACaptureOverTheItemLimitIsSkippedBeforeAnythingIsMade) {
  // 4,097 items from a display list: the payload is skipped whole, no job is made.
  std::vector<std::array<uint32_t, 4>> items(4097, {0, 0, 0, 0});
  decode_peeks(peeks(4097, 0, items));
  std::vector<std::pair<uint64_t, const void*>> sources(4097, {0, sDest[0]});
  decode_copies(copies(sources));
  EXPECT_TRUE(backend_.jobs.empty());
  EXPECT_EQ(lines_with("4097 items exceed the limit of 4096"), 2u);
  EXPECT_TRUE(backend_.uniforms.empty());
  EXPECT_TRUE(backend_.storage.empty());
}

// Outputs are packed in the order of the request, not by key: key 2 takes the start and key 1
// follows it. A 5 x 3 copy still takes a whole 8 x 8 tile.
TEST_F(ReadbackCaptureTest, CopiesArePackedInTheirConsoleSizeAtTheirTexturesResolution) {
  add_copy(sDest[0], 640, 480, GX_TF_RGBA8, 2);
  add_copy(sDest[1], 5, 3, GX_TF_I4);
  decode_copies(copies({{2, sDest[0]}, {1, sDest[1]}}));
  ASSERT_EQ(backend_.jobs.size(), 1u);
  const rb::Job& job = *backend_.jobs[0];
  EXPECT_FALSE(backend_.efbSources[0]);
  EXPECT_EQ(job.kind, rb::JobKind::Copy);
  // 160 x 120 tiles of 64 bytes, then one 8 x 8 tile of 32 bytes.
  EXPECT_EQ(job.packet->find(2)->payloadSize, 1228800u);
  EXPECT_EQ(job.packet->find(1)->payloadOffset, 1228800u);
  EXPECT_EQ(job.packet->find(1)->payloadSize, 32u);
  EXPECT_EQ(job.outputBytes, 1228832u);
  ASSERT_EQ(job.copies.size(), 2u);
  // Among the parameters are the tile size and bytes, 160 tiles across, the console's size, the
  // texture's size, and then the length and the start of the output in words: 1228800 / 4 = 307200
  // from word 0. The second copy has 8 words and starts at word 307200.
  EXPECT_EQ(backend_.words(job.copies[0].params, backend_.uniforms),
            (std::vector<uint32_t>{3, 6, 4, 4, 64, 160, 640, 480, 1280, 960, 307200, 0, 1, 0, 0, 0}));
  EXPECT_EQ(backend_.words(job.copies[1].params, backend_.uniforms),
            (std::vector<uint32_t>{0, 1, 8, 8, 32, 1, 5, 3, 5, 3, 8, 307200, 0, 0, 0, 0}));
  EXPECT_EQ(job.copies[1].wordCount, 8u);
}

TEST_F(ReadbackCaptureTest, CopyCapturesThatCannotBeTakenAreDroppedWithTheirReason) {
  add_copy(sDest[0], 64, 64, GX_TF_CMPR);
  // A width of 0 is refused with the same message as an unsupported format, although I8 itself can
  // be read back.
  add_copy(sDest[1], 0, 64, GX_TF_I8);
  // Eight 1024 x 1024 RGBA8 copies are exactly 32 MiB; one more byte-tile is past it.
  add_copy(sDest[2], 1024, 1024, GX_TF_RGBA8);
  add_copy(sDest[3], 8, 4, GX_TF_I8);
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, const void*>> sources;
    const char* reason;
  };
  std::vector<std::pair<uint64_t, const void*>> nine;
  // The same source under eight keys: each output takes up payload of its own, so 8 x 4 MiB reach
  // the limit.
  for (uint64_t i = 0; i < 8; ++i) nine.push_back({i, sDest[2]});
  // Taken before the ninth source is added, as this list must stay exactly at the limit.
  const auto eight = nine;
  nine.push_back({8, sDest[3]});
  // The address as the number it is.
  const std::string neverCopied =
      fmt::format("capture failed: {} is not a texture copy destination", reinterpret_cast<uintptr_t>(&sDest[3][8]));
  // The third case points into neverCopied, so that string has to live as long as this table.
  const Case cases[] = {
      {"cmpr", {{1, sDest[0]}}, "native readback of copy format 0xe is unsupported"},
      {"empty", {{1, sDest[1]}}, "native readback of copy format 0x1 is unsupported"},
      {"never copied", {{1, &sDest[3][8]}}, neverCopied.c_str()},
      {"too large", nine, "capture payload limit reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode_copies(copies(c.sources));
    // One source that fails drops the whole capture: the nine-item list holds eight that would
    // fit, yet no job is made.
    EXPECT_TRUE(backend_.jobs.empty());
    EXPECT_EQ(lines_with(c.reason), 1u);
  }
  decode_copies(copies(eight));
  ASSERT_EQ(backend_.jobs.size(), 1u);
  EXPECT_EQ(backend_.jobs[0]->outputBytes, 0x2000000u);
  // A job the frame refuses fails.
  backend_.refuse = true;
  decode_copies(copies({{1, sDest[3]}}));
  EXPECT_EQ(lines_with("could not record the copy readback"), 1u);
}

// Counts the capture commands that reach the processor, reading each payload whole.
class CaptureCounter : public doredo::gx::fifo::testing::RecordingHandler {
 public:
  // Skips the two 64-bit values, reads the count and steps over the items. It has to consume
  // exactly the payload, or the processor would go on in the middle of it. The count is widened
  // before the multiplication so that the product is not cut to 32 bits.
  void capture(uint16_t sub, ByteReader& stream) override {
    stream.skip(16);
    const uint32_t count = stream.read_u32();
    stream.skip(sub == doredo::gx::GX_DOREDO_CAPTURE_PEEKS ? 1 + size_t{count} * 13 : size_t{count} * 16);
    add(fmt::format("capture {:04x} {}", sub, count));
  }
};

// Covers the other half: the capture calls write into a real FIFO, and a counting handler stands
// in for the decoders, so a test sees which captures got into the stream.
class ReadbackRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCallback_ = doredo::g_config.logCallback;
    doredo::g_config.logCallback = &capture_line;
    {
      std::lock_guard lock(g_linesMutex);
      g_lines.clear();
    }
    doredo::gx::fifo::init();
    previous_ = doredo::gx::fifo::set_command_handler(&handler_);
    rb::initialize();
    // Without this the capture calls return false without a word.
    rb::set_supported(true);
    stream_ = rb::create_stream();
    doredo::gx::set_configured_fb_size_source([](uint32_t* w, uint32_t* h) { *w = 640, *h = 480; });
  }
  void TearDown() override {
    doredo::gx::set_configured_fb_size_source(nullptr);
    rb::set_supported(false);
    rb::shutdown();
    // Drains while the fixture's handler is still installed, and hands the old one back only after
    // shutdown, since handler_ goes away with the fixture.
    doredo::gx::fifo::drain();
    doredo::gx::fifo::end_frame();
    doredo::gx::fifo::shutdown();
    doredo::gx::fifo::set_command_handler(previous_);
    doredo::g_config.logCallback = savedCallback_;
  }
  // The capture calls only append to the FIFO, so it must be drained before the handler's log is
  // complete.
  std::vector<std::string> recorded() {
    doredo::gx::fifo::drain();
    return handler_.log();
  }
  rb::StreamHandle stream_ = 0;

 private:
  CaptureCounter handler_;
  doredo::gx::fifo::CommandHandler* previous_ = nullptr;
  DoredoLogCallback savedCallback_ = nullptr;
};

TEST_F(ReadbackRecordTest, RejectedCapturesWriteNothingAndAcceptedOnesTakeTheNextSequence) {
  struct Case {
    const char* reason;  // empty: accepted
    std::vector<DoredoReadbackPeekRequest> requests;
  };
  std::vector<DoredoReadbackPeekRequest> many(4097, DoredoReadbackPeekRequest{0, DOREDO_READBACK_PEEK_Z, 0, 0});
  // Distinct keys, so that the item limit and not the duplicate check turns the long list down.
  // The list one shorter holds exactly 4096 and is accepted.
  for (size_t i = 0; i < many.size(); ++i) many[i].key = i;
  const auto limit = std::vector<DoredoReadbackPeekRequest>(many.begin(), many.end() - 1);
  const Case cases[] = {
      {"duplicate key 0x5", {{5, DOREDO_READBACK_PEEK_Z, 0, 0}, {5, DOREDO_READBACK_PEEK_ARGB, 1, 1}}},
      {"capture exceeds the item limit", many},
      {"EFB point (640, 0) is outside the 640x480 EFB", {{1, DOREDO_READBACK_PEEK_Z, 640, 0}}},
      {"invalid peek kind 7", {{1, static_cast<DoredoReadbackPeekKind>(7), 0, 0}}},
      {"invalid capture arguments", {}},
      {"", limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The case without requests passes a null pointer and a count of 0.
    const bool ok = grb::capture_peeks(stream_, c.requests.empty() ? nullptr : c.requests.data(),
                                       static_cast<uint32_t>(c.requests.size()), GX_READ_FF);
    EXPECT_EQ(ok, *c.reason == 0);
    if (*c.reason != 0) EXPECT_EQ(lines_with(std::string("capture rejected: ") + c.reason), 1u);
  }
  const DoredoReadbackCopySrc none{1, nullptr};
  EXPECT_FALSE(grb::capture_copies(stream_, &none, 1));
  EXPECT_EQ(lines_with("null copy source"), 1u);
  // A handle that create_stream did not return here is refused as well.
  EXPECT_FALSE(grb::capture_copies(stream_ + 1, &none, 1));
  const DoredoReadbackCopySrc one{1, sDest[0]};
  // Accepted although nothing was ever copied to this address: the lookup of the copy record is
  // left to the decoder.
  EXPECT_TRUE(grb::capture_copies(stream_, &one, 1));
  EXPECT_EQ(recorded(), (std::vector<std::string>{"capture 0050 4096", "capture 0051 1"}));
  // Only the accepted captures took sequence numbers.
  EXPECT_EQ(rb::next_sequence(stream_), 3u);
  // Without readback on the device nothing is recorded and nothing is said.
  rb::set_supported(false);
  const size_t before = lines_with("capture");
  EXPECT_FALSE(grb::capture_copies(stream_, &one, 1));
  EXPECT_EQ(lines_with("capture"), before);
}

}  // namespace
