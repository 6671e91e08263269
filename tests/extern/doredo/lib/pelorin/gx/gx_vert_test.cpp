/*
 * Checks how vertices are written: GXBegin flushes pending state and writes a draw header, the
 * component writers append big-endian bytes, and GXEnd closes the primitive. Bytes go to the
 * growing stream or, between GXBeginDisplayList and GXEndDisplayList, to the caller's buffer. The
 * tests look either at the raw bytes or at the draws the processor logs after a drain. A shared
 * table of writers and expected bytes is run through room in the stream, growth, and lists with
 * and without space.
 */
#include <algorithm>
#include <cstring>
#include <functional>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using GXVert = GXApiTest;

// No descriptor call is needed for position: clearing the descriptor leaves it direct, which is
// what makes the vertices 12 bytes long.
void describe_xyz_f32(GXVtxFmt fmt) {
  GXClearVtxDesc();
  GXSetVtxAttrFmt(fmt, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
}

TEST_F(GXVert, CountedTriangleIsOneDrawOfThreeVertices) {
  describe_xyz_f32(GX_VTXFMT0);
  fifo::begin_frame();
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(1.0f, 0.0f, 0.0f);
  GXPosition3f32(0.0f, 1.0f, 0.0f);
  GXPosition3f32(0.0f, 0.0f, -2.0f);
  GXEnd();
  fifo::drain();
  const auto log = handler.log();
  ASSERT_FALSE(log.empty());
  // Only the last entry is compared, because the flushed state is logged ahead of the draw.
  EXPECT_EQ(log.back(),
            "draw 90 0 3 3f 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3f 80 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 c0 00 00 00");
}

TEST_F(GXVert, AutomaticQuadCountsItsBytesAtTheEnd) {
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  // Pending state is sent and thrown away first, so that the bytes taken later begin with the draw
  // header.
  GXFlush();
  take_bytes();
  GXBegin(GX_QUADS, GX_VTXFMT1, GX_AUTO);
  for (int i = 0; i < 4; ++i) {
    GXPosition2f32(static_cast<f32>(i), 0.0f);
    GXColor1x16(0x0102);
  }
  GXEnd();
  const Bytes bytes = take_bytes();
  ASSERT_EQ(bytes.size(), 8u + 40u);
  // The fourth byte is GX_QUADS 0x80 with format 1. The last four are the byte length, known only
  // at GXEnd: 4 vertices of 8 + 2 bytes are 40 = 0x28.
  EXPECT_THAT(Bytes(bytes.begin(), bytes.begin() + 8), ElementsAre(0x50, 0x00, 0x40, 0x81, 0x00, 0x00, 0x00, 0x28));
}

TEST_F(GXVert, AutomaticCountIsFatalInADisplayList) {
  alignas(32) u8 list[64];
  // The block runs in a child process, so the list it opens never affects this one.
  EXPECT_DEATH(
      {
        GXBeginDisplayList(list, sizeof list);
        GXBegin(GX_QUADS, GX_VTXFMT0, GX_AUTO);
      },
      "GXBegin: GX_AUTO not supported in display lists");
}

TEST_F(GXVert, CountedPrimitiveInADisplayListGoesIntoTheList) {
  alignas(32) u8 list[64] = {};
  fifo::begin_frame();
  GXBeginDisplayList(list, sizeof list);
  GXBegin(GX_POINTS, GX_VTXFMT2, 1);
  GXPosition1x8(9);
  GXEnd();
  // Four bytes are used, and the list is padded with zeros to 32.
  EXPECT_EQ(GXEndDisplayList(), 32u);
  // 0xBA is GX_POINTS 0xB8 with format 2, followed by a 16-bit count, the data byte and the first
  // padding byte.
  EXPECT_THAT(Bytes(list, list + 5), ElementsAre(0xBA, 0x00, 0x01, 0x09, 0x00));
  EXPECT_THAT(handler.log(), IsEmpty());
}

TEST_F(GXVert, UnevenVertexDataWarnsWithBytesAndCount) {
  testing::internal::CaptureStderr();
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3u16(1, 2, 3);
  GXPosition2u16(4, 5);
  GXEnd();
  // A count of zero cannot be divided by, so this primitive must end without a warning; the last
  // check finds only the one above.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 0);
  GXPosition1x8(1);
  GXEnd();
  const std::string err = testing::internal::GetCapturedStderr();
  // 3 and 2 components of two bytes make 10 bytes, which leaves 1 over for three vertices.
  EXPECT_THAT(err, HasSubstr("GXEnd: vertex data not evenly divisible: 10 bytes for 3 vertices"));
  EXPECT_EQ(err.find("divisible", err.find("divisible") + 1), std::string::npos);
}

TEST_F(GXVert, EndWithoutBeginDoesNothing) {
  GXEnd();
  EXPECT_THAT(take_bytes(), IsEmpty());
}

TEST_F(GXVert, FloatColourKeepsTheLowBitsOfTheTruncatedProduct) {
  GXColor4f32(1.0f, 0.5f, 0.0f, 2.0f);
  GXColor4f32(-0.5f, 1e30f, -1e30f, 0.999f);
  // Values are multiplied by 255 and truncated, not clamped: 0.5 gives 127, 2.0 gives 510 and so
  // 254, -0.5 gives -127 and so 129. Products far outside the integer range give 0.
  EXPECT_THAT(take_bytes(), ElementsAre(255, 127, 0, 254, 129, 0, 0, 254));
}

// One writer call and the exact bytes it must append; the name only labels failures.
struct WriterCase {
  const char* name;
  std::function<void()> write;
  Bytes expected;
};

// Built once and shared by the two writer tests, so a new row is covered in the stream, on growth
// and in lists alike.
const std::vector<WriterCase>& writer_cases() {
  static const std::vector<WriterCase> cases = {
      {"Position3s16", [] { GXPosition3s16(-1, 2, 0x1234); }, {0xFF, 0xFF, 0x00, 0x02, 0x12, 0x34}},
      {"Position3s8", [] { GXPosition3s8(-2, 3, 4); }, {0xFE, 3, 4}},
      {"Position2u8", [] { GXPosition2u8(7, 8); }, {7, 8}},
      {"Position1x16", [] { GXPosition1x16(0xABCD); }, {0xAB, 0xCD}},
      {"Normal3f32", [] { GXNormal3f32(1.0f, -1.0f, 0.0f); }, {0x3F, 0x80, 0, 0, 0xBF, 0x80, 0, 0, 0, 0, 0, 0}},
      {"Normal3s8", [] { GXNormal3s8(-1, 0, 1); }, {0xFF, 0, 1}},
      {"Color3u8", [] { GXColor3u8(1, 2, 3); }, {1, 2, 3}},
      {"Color1u32", [] { GXColor1u32(0x11223344); }, {0x11, 0x22, 0x33, 0x44}},
      {"Color1u16", [] { GXColor1u16(0x5566); }, {0x55, 0x66}},
      {"TexCoord2f32", [] { GXTexCoord2f32(0.5f, 2.0f); }, {0x3F, 0, 0, 0, 0x40, 0, 0, 0}},
      {"TexCoord2s16", [] { GXTexCoord2s16(-256, 1); }, {0xFF, 0x00, 0x00, 0x01}},
      {"TexCoord1f32", [] { GXTexCoord1f32(-2.0f); }, {0xC0, 0, 0, 0}},
      {"TexCoord1s8", [] { GXTexCoord1s8(-128); }, {0x80}},
      {"TexCoord1x8", [] { GXTexCoord1x8(3); }, {3}},
      {"Cmd1u64", [] { GXCmd1u64(0x0102030405060708ull); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Param1s32", [] { GXParam1s32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"Param4f32",
       [] { GXParam4f32(1.0f, 0.0f, 0.0f, 1.0f); },
       {0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}},
      {"Position3f32", [] { GXPosition3f32(1.0f, -2.0f, 0.5f); }, {0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0}},
      {"Color4u8", [] { GXColor4u8(1, 2, 3, 0xFF); }, {1, 2, 3, 0xFF}},
  };
  return cases;
}

TEST_F(GXVert, WritersAppendBigEndianComponents) {
  for (const WriterCase& c : writer_cases()) {
    c.write();
    EXPECT_THAT(take_bytes(), ElementsAreArray(c.expected)) << c.name;
  }
}

// The writers store into the stream in place; where the stream has to grow first, or a
// display list records, they hand a packed block over instead. All give the same bytes: in
// the stream's last bytes too, where there is less room than an in-place store takes. A
// list without room for a value drops it whole.
TEST_F(GXVert, WritersGiveTheSameBytesWhenTheStreamGrowsAndInADisplayList) {
  for (const WriterCase& c : writer_cases()) {
    fifo::init();  // back to the first capacity
    const uint32_t capacity = fifo::detail::sBufferCapacity;
    // The room runs from an exact fit to 8 bytes more. A 12-byte position is tried with 12 to 20
    // bytes left, and none of these may grow the buffer.
    for (uint32_t room = uint32_t(c.expected.size()); room < uint32_t(c.expected.size()) + 9; ++room) {
      const Bytes filler(capacity - room, 0xAA);
      fifo::write_data(filler.data(), uint32_t(filler.size()));
      c.write();
      EXPECT_EQ(fifo::detail::sBufferCapacity, capacity) << c.name << " with room " << room;
      const Bytes full = take_bytes();
      ASSERT_EQ(full.size(), filler.size() + c.expected.size()) << c.name << " with room " << room;
      EXPECT_THAT(Bytes(full.begin() + filler.size(), full.end()), ElementsAreArray(c.expected))
          << c.name << " with room " << room;
    }

    // One byte too little room, so the write has to grow the buffer and still keep the filler in
    // front of it.
    const Bytes filler(capacity - uint32_t(c.expected.size()) + 1, 0xAA);
    fifo::write_data(filler.data(), uint32_t(filler.size()));
    c.write();
    EXPECT_GT(fifo::detail::sBufferCapacity, capacity) << c.name;
    const Bytes grown = take_bytes();
    ASSERT_EQ(grown.size(), filler.size() + c.expected.size()) << c.name;
    EXPECT_THAT(Bytes(grown.begin() + filler.size(), grown.end()), ElementsAreArray(c.expected)) << c.name;

    alignas(32) u8 list[64];
    // 0xEE differs from the zero padding, so a byte that was never written shows up.
    memset(list, 0xEE, sizeof list);
    GXBeginDisplayList(list, sizeof list);
    c.write();
    EXPECT_EQ(GXEndDisplayList(), 32u) << c.name;
    EXPECT_THAT(Bytes(list, list + c.expected.size()), ElementsAreArray(c.expected)) << c.name;
    EXPECT_THAT(take_bytes(), IsEmpty()) << c.name;

    alignas(32) u8 short_list[32];
    memset(short_list, 0xEE, sizeof short_list);
    GXBeginDisplayList(short_list, sizeof short_list);
    // Three 8-byte values, one of 4 and three single bytes use 31 of the 32 bytes.
    GXCmd1u64(0);
    GXCmd1u64(0);
    GXCmd1u64(0);
    GXParam1u32(0);
    GXCmd1u8(0);
    GXCmd1u8(0);
    GXCmd1u8(0);
    c.write();  // 31 bytes used: only a one-byte value still fits
    GXEndDisplayList();
    // A longer value must not leave its first byte behind: 0x5566 would show 0x55 here. The last
    // byte is then padding.
    EXPECT_EQ(short_list[31], c.expected.size() == 1 ? c.expected[0] : 0) << c.name;
  }
}

// A model's vertex is its writers one after another, which leave the stream's size in
// memory only after the last one where nothing reads it between them. Wherever in the run
// the stream has no room in place or must grow, and in a display list, the bytes and the
// size are still those of the four writes in turn.
TEST_F(GXVert, AVertexOfIndexWritersKeepsItsBytesAndSizeWhereverItsRoomEnds) {
  const auto vertex = [] {
    GXPosition1x16(0x1234);
    GXNormal1x16(0x2345);
    GXColor1x16(0x3456);
    GXTexCoord1x16(0x4567);
  };
  const Bytes expected = {0x12, 0x34, 0x23, 0x45, 0x34, 0x56, 0x45, 0x67};
  // Two vertices take 16 bytes, so the stream must grow for rooms 0 to 15 and not for 16. With 5
  // bytes left the third write is the one that runs out, and odd rooms end in the middle of a
  // component.
  for (uint32_t room = 0; room <= 16; ++room) {
    fifo::init();  // back to the first capacity
    const uint32_t capacity = fifo::detail::sBufferCapacity;
    const Bytes filler(capacity - room, 0xAA);
    fifo::write_data(filler.data(), uint32_t(filler.size()));
    vertex();
    vertex();
    // The size is read before the bytes are taken, to prove that it is up to date once the last
    // writer returns.
    EXPECT_EQ(fifo::get_buffer_size(), filler.size() + 2 * expected.size()) << "room " << room;
    EXPECT_EQ(fifo::detail::sBufferCapacity > capacity, room < 2 * expected.size()) << "room " << room;
    const Bytes got = take_bytes();
    ASSERT_EQ(got.size(), filler.size() + 2 * expected.size()) << "room " << room;
    // Growth must carry over what was already in the stream.
    EXPECT_TRUE(std::all_of(got.begin(), got.begin() + filler.size(), [](u8 b) { return b == 0xAA; }))
        << "room " << room;
    EXPECT_THAT(Bytes(got.begin() + filler.size(), got.begin() + filler.size() + 8), ElementsAreArray(expected))
        << "room " << room;
    EXPECT_THAT(Bytes(got.end() - 8, got.end()), ElementsAreArray(expected)) << "room " << room;
  }

  alignas(32) u8 list[32];
  memset(list, 0xEE, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  vertex();
  EXPECT_EQ(GXEndDisplayList(), 32u);
  EXPECT_THAT(Bytes(list, list + expected.size()), ElementsAreArray(expected));
  EXPECT_THAT(take_bytes(), IsEmpty());
  // With the list closed, the same writers must go back to the stream.
  vertex();
  EXPECT_EQ(fifo::get_buffer_size(), expected.size());
  EXPECT_THAT(take_bytes(), ElementsAreArray(expected));
}

TEST_F(GXVert, IndexedTrianglesKeepTheCallersIndexOrder) {
  const u16 indices[6] = {0, 1, 2, 2, 1, 3};
  GXBeginIndexed(GX_VTXFMT4, 4, indices, 6);
  const Bytes bytes = take_bytes();
  ASSERT_EQ(bytes.size(), 10u + 12u);
  // 0x94 is GX_TRIANGLES with format 4. A 16-bit vertex count and a 32-bit index count follow,
  // both big-endian.
  EXPECT_THAT(Bytes(bytes.begin(), bytes.begin() + 10), ElementsAre(0x50, 0x00, 0x41, 0x94, 0x00, 0x04, 0, 0, 0, 6));
  Bytes native(12);
  std::memcpy(native.data(), indices, 12);
  // Unlike the vertex components, the indices are copied in the machine's own byte order.
  EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.end()), native);
}

TEST_F(GXVert, IndexedBeginRejectsBadArguments) {
  const u16 indices[6] = {};
  EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, 0, indices, 3), "GXBeginIndexed: vertex count must be nonzero");
  EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, 3, nullptr, 3), "GXBeginIndexed: indices must not be null");
  EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, 3, indices, 0), "GXBeginIndexed: index count must be nonzero");
  EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, 3, indices, 4), "GXBeginIndexed: index count must describe whole triangles");
  // 0x80000001 is divisible by 3, so it passes the whole-triangle check. Doubled for 16-bit
  // indices it needs 33 bits and would wrap to 2.
  EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, 3, indices, 0x80000001u), "GXBeginIndexed: index data size overflow");
}

TEST_F(GXVert, BeginSendsPendingStateBeforeTheDraw) {
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  // Set by hand to show that GXBegin clears it.
  sGXData.bpSent = 1;
  GXBegin(GX_LINES, GX_VTXFMT0, 0);
  GXEnd();
  // Only the descriptor is dirty, so no format words are sent. A count of zero still produces a
  // draw.
  EXPECT_THAT(take(), ElementsAre("cp 50 00002200", "cp 60 00000000", "xf 1008 1 00000001", "draw a8 0 0"));
  EXPECT_EQ(sGXData.bpSent, 0);
}

}  // namespace
}  // namespace gxapi_test
