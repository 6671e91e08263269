/*
 * Checks the port's own calls: debug labels, render overrides, smoothing tags, frame-buffer
 * switches, synchronisation and FIFO queries. Most become a 0x50 command byte, a 16-bit subcommand
 * and a big-endian payload, which the tests read back with take_bytes() or, decoded, with take().
 * Tests of handing over start a frame or sync instead, and read handler.log(), which shows what
 * the decoder has received. The remaining calls answer from stored state or from the window and
 * write nothing to the stream.
 */
#include <atomic>
#include <cstdlib>
#include <string>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/viewport.hpp"
#include <SDL3/SDL_hints.h>

#include "doredo/window.hpp"
#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using GXDoredo = GXApiTest;

TEST_F(GXDoredo, DebugLabelsAreLengthPrefixed) {
  GXPushDebugGroup("abc");
  GXPopDebugGroup();
  GXInsertDebugMarker("");
  // A push is 50, 0020, the length 0003 and the three characters without a terminator. A pop has
  // no payload at all, while an empty marker still carries its zero length, since the decoder
  // needs it to find the next command.
  EXPECT_THAT(take_bytes(), ElementsAre(0x50, 0x00, 0x20, 0x00, 0x03, 0x61, 0x62, 0x63, 0x50, 0x00, 0x21, 0x50, 0x00,
                                        0x22, 0x00, 0x00));
}

TEST_F(GXDoredo, OverlongLabelIsCutWithAWarning) {
  const std::string label(0x10005, 'q');
  testing::internal::CaptureStderr();
  GXInsertDebugMarker(label.c_str());
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("Debug marker size over u16 max, truncating"));
  const Bytes bytes = take_bytes();
  // The cut keeps 0xFFFF characters, the largest count the 16-bit length can hold, after three
  // command bytes and two length bytes.
  ASSERT_EQ(bytes.size(), 5u + 0xFFFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 0xFF);
}

TEST_F(GXDoredo, PortSubcommandsDecodeWithTheirPayloads) {
  const f32 proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GXSetViewportRender(1, 2, 3, 4, 0, 1);
  GXSetScissorRender(5, 6, 7, 8);
  GXSetProjectionFull(proj);
  GXQSetPolygonOffset(1, 2, 3, 4, 5);
  DoredoSetDrawsBlocking(true);
  GXVaskSmoothModel(1, 2, 3, 4);
  GXVaskSmoothParticle(5, 6, 7);
  GXVaskSmooth2D(1, 2, 3, 0x3F800000);
  const auto lines = take();
  ASSERT_THAT(lines, SizeIs(8));
  EXPECT_EQ(lines[0], "sub 0001 3f 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00 00 00 00 00 3f 80 00 00");
  EXPECT_EQ(lines[1], "sub 0002 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 08");
  EXPECT_EQ(lines[2].substr(0, 8), "sub 0003");
  // The decoded text spends eight characters on the subcommand and three on each payload byte, so
  // 64 * 3 stands for sixteen floats.
  EXPECT_EQ(lines[2].size(), 8u + 64 * 3);
  EXPECT_EQ(lines[3], "sub 1000 3f 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00 40 a0 00 00");
  EXPECT_EQ(lines[4], "sub 0042 01");
  EXPECT_EQ(lines[5].size(), 8u + 28 * 3);
  // The first argument is widened to eight bytes, the other two stay at four.
  EXPECT_EQ(lines[6], "sub 0062 00 00 00 00 00 00 00 05 00 00 00 06 00 00 00 07");
  EXPECT_EQ(lines[7], "sub 0063 00 00 00 01 00 00 00 02 00 00 00 03 3f 80 00 00");
}

TEST_F(GXDoredo, SmoothCameraWithAndWithoutInterest) {
  const f32 view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const f32 interest[3] = {1, 2, 3};
  GXVaskSmoothCamera(0x1122, -1, view, nullptr);
  Bytes bytes = take_bytes();
  // 3 command bytes, an 8-byte id, a 4-byte signed value, 48 bytes of view and a flag make 64. An
  // interest point sets the flag at offset 63 and adds 12 bytes, giving 76.
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_THAT(Bytes(bytes.begin(), bytes.begin() + 15),
              ElementsAre(0x50, 0x00, 0x60, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(bytes.back(), 0x00);
  GXVaskSmoothCamera(0x1122, 0, view, interest);
  bytes = take_bytes();
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(bytes[63], 0x01);
  // Without a view there is nothing to send, so even a valid interest point writes no tag.
  GXVaskSmoothCamera(1, 0, nullptr, interest);
  EXPECT_THAT(take_bytes(), IsEmpty());
}

// The tags are stored in place when the stream has room and value by value when it must
// grow first: both ways give the same bytes.
TEST_F(GXDoredo, SmoothingTagsReadTheSameWhereTheStreamMustGrow) {
  const f32 view[12] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, -300};
  const f32 interest[3] = {1, 2, 3};
  struct Case {
    const char* name;
    void (*write)(const f32* view, const f32* interest);
    size_t size;
  };
  const Case cases[] = {
      {"camera", [](const f32* v, const f32*) { GXVaskSmoothCamera(0x1122334455667788ull, -2, v, nullptr); }, 64},
      {"camera with interest", [](const f32* v, const f32* i) { GXVaskSmoothCamera(7, 1, v, i); }, 76},
      {"model", [](const f32*, const f32*) { GXVaskSmoothModel(0x81000000u, 0x81000100u, 0x80FF0000u, 0x3F); }, 31},
      {"particle", [](const f32*, const f32*) { GXVaskSmoothParticle(0x80500000u, 0x00030011u, 90); }, 19},
      {"2D", [](const f32*, const f32*) { GXVaskSmooth2D(0x80010041u, 2, 0x80400000u, 0x3F800000u); }, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This first write goes into an emptied stream and serves as the reference for the one that
    // has to grow.
    c.write(view, interest);
    const Bytes roomy = take_bytes();
    ASSERT_EQ(roomy.size(), c.size);
    // Leave one byte short of the tag.
    const uint32_t filler = fifo::detail::sBufferCapacity - static_cast<uint32_t>(c.size) + 1;
    // For the 64-byte camera tag the filler is the capacity minus 63, which leaves 63 bytes free.
    // The capacity is read again for each case because an earlier one may have enlarged the
    // buffer.
    const Bytes zeros(filler, 0);
    fifo::write_data(zeros.data(), filler);
    c.write(view, interest);
    const Bytes grown = take_bytes();
    ASSERT_EQ(grown.size(), filler + c.size);
    EXPECT_EQ(Bytes(grown.begin() + filler, grown.end()), roomy);
  }
  GXVaskSmoothCamera(7, 1, view, interest);
  const Bytes camera = take_bytes();
  ASSERT_EQ(camera.size(), 76u);
  EXPECT_THAT(Bytes(camera.begin() + 15, camera.begin() + 27),
              ElementsAre(0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // the view's first row begins
  // Offset 59 is 15 + 11 * 4, the last view value: -300 is C3960000. The flag follows at 63 and
  // the interest point 1, 2, 3 at 64.
  EXPECT_THAT(Bytes(camera.begin() + 59, camera.end()),
              ElementsAre(0xC3, 0x96, 0, 0, 0x01, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0));
}

TEST_F(GXDoredo, SmoothingTagsStayOutOfDisplayLists) {
  const f32 view[12] = {};
  alignas(32) u8 list[256] = {};
  GXBeginDisplayList(list, sizeof list);
  GXVaskSmoothCamera(1, 0, view, nullptr);
  GXVaskSmoothModel(1, 2, 3, 4);
  GXVaskSmoothParticle(1, 2, 3);
  GXVaskSmooth2D(1, 2, 3, 4);
  GXPopDebugGroup();  // other subcommands are recorded
  EXPECT_EQ(GXEndDisplayList(), 32u);
  // The pop takes three bytes and the fourth is already padding, so none of the four tags before
  // it left a trace in the list.
  EXPECT_THAT(Bytes(list, list + 4), ElementsAre(0x50, 0x00, 0x21, 0x00));
}

TEST_F(GXDoredo, FrameBufferSwitchesAreHandedOverAtOnce) {
  fifo::begin_frame();
  GXCreateFrameBuffer(320, 240);
  fifo::drain();  // only waits for what was published
  // The log fills without a flush or sync in between, so the call itself published the command;
  // 320 is 0x140 and 240 is 0xF0.
  EXPECT_THAT(handler.log(), ElementsAre("sub 0039 00 00 01 40 00 00 00 f0"));
  GXRestoreFrameBuffer();
  fifo::drain();
  EXPECT_THAT(handler.log(), ElementsAre("sub 0039 00 00 01 40 00 00 00 f0", "sub 003a"));
}

TEST_F(GXDoredo, SyncSendsPendingStateAndWaitsForIt) {
  DoredoGXSync();  // empty stream: returns at once
  EXPECT_THAT(handler.log(), IsEmpty());
  GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
  GXPopDebugGroup();
  DoredoGXSync();
  // The pop is written when called, but the vertex descriptor waits for the sync, so it comes
  // second although it was set first. 0x8200 is the direct position (1 << 9) plus the direct
  // second colour (1 << 15).
  EXPECT_THAT(handler.log(), ElementsAre("sub 0021", "cp 50 00008200", "cp 60 00000000", "xf 1008 1 00000001"));
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
}

TEST_F(GXDoredo, RenderSizeFillsTheGivenPointers) {
  // The render size is the window's frame-buffer size, so this needs a window; the
  // offscreen video driver gives one without a display.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  ASSERT_TRUE(doredo::window::initialize());
  ASSERT_TRUE(doredo::window::create_window(BACKEND_NULL));
  u32 width = 0;
  // Either pointer may be null, and so may both.
  DoredoGetRenderSize(&width, nullptr);
  EXPECT_GT(width, 0u);
  DoredoGetRenderSize(nullptr, nullptr);
  doredo::window::destroy_window();
  doredo::window::shutdown();
}

TEST_F(GXDoredo, FifoManagementRemembersAndReportsIdle) {
  GXFifoObj a, b;
  GXSetCPUFifo(&a);
  GXSetGPFifo(&b);
  EXPECT_EQ(GXGetCPUFifo(), &a);
  EXPECT_EQ(GXGetGPFifo(), &b);
  void* r = &a;
  void* w = &b;
  GXGetFifoPtrs(&a, &r, &w);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(w, nullptr);
  // The starting values are the opposite of the expected ones, so an output the call left
  // untouched would fail the check.
  GXBool overhi = 1, underlow = 1, readIdle = 0, cmdIdle = 1, brkpt = 1;
  GXGetGPStatus(&overhi, &underlow, &readIdle, &cmdIdle, &brkpt);
  EXPECT_THAT((std::array<GXBool, 5>{overhi, underlow, readIdle, cmdIdle, brkpt}), ElementsAre(0, 0, 1, 0, 0));
  GXPokeAlphaRead(GX_READ_NONE);
  EXPECT_EQ(sGXData.alphaRead, GX_READ_NONE);
  EXPECT_THAT(take_bytes(), IsEmpty());
}

}  // namespace
}  // namespace gxapi_test
