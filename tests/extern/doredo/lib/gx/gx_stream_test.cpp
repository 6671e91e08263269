/*
 * Compares the bytes that the GX vertex and display-list calls write with the expected stream,
 * then drains the FIFO and checks what the handler decoded from them. Outside a display list the
 * writes land in the FIFO buffer; between GXBeginDisplayList and GXEndDisplayList they go to the
 * caller's array, and reach the buffer only through GXCallDisplayList. A draw command does not
 * carry the size of its vertices, so handler.vertexSize has to be set before drain().
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/fifo.hpp"
#include "fifo_fixture.hpp"
#include "pelorin/gx.h"

namespace doredo::gx::fifo {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Bytes = std::vector<uint8_t>;
using GXStream = testing::FifoTest;

Bytes buffered() { return Bytes(get_buffer_data(), get_buffer_data() + get_buffer_size()); }

TEST_F(GXStream, CountedPrimitive) {
  GXBegin(GX_TRIANGLES, GX_VTXFMT2, 1);
  GXPosition3f32(1.0f, -2.0f, 0.5f);
  GXColor4u8(1, 2, 3, 4);
  GXEnd();
  EXPECT_THAT(buffered(), ElementsAre(0x92, 0x00, 0x01, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0, 1, 2, 3, 4));
  // Three floats and four colour bytes: 12 + 4 = 16.
  handler.vertexSize = 16;
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("draw 90 2 1 3f 80 00 00 c0 00 00 00 3f 00 00 00 01 02 03 04"));
}

// With GX_AUTO the stream holds a byte length instead of a vertex count. The length is known only
// at GXEnd, which fills in 16; at 4 bytes a vertex the handler then gets 4 vertices.
TEST_F(GXStream, AutomaticCountIsPatchedAtTheEnd) {
  GXBegin(GX_QUADS, GX_VTXFMT1, GX_AUTO);
  for (int i = 0; i < 4; ++i) {
    GXPosition2s16(static_cast<s16>(-i), 7);
  }
  GXEnd();
  EXPECT_THAT(buffered(), ElementsAre(0x50, 0x00, 0x40, 0x81, 0, 0, 0, 16, 0, 0, 0, 7, 0xFF, 0xFF, 0, 7, 0xFF, 0xFE, 0,
                                      7, 0xFF, 0xFD, 0, 7));
  handler.vertexSize = 4;
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("draw 80 1 4 00 00 00 07 ff ff 00 07 ff fe 00 07 ff fd 00 07"));
}

TEST_F(GXStream, IndexedPrimitive) {
  const u16 indices[] = {0, 1, 2};
  GXBeginIndexed(GX_VTXFMT0, 3, indices, 3);
  GXColor1x8(1);
  GXColor1x8(2);
  GXColor1x8(3);
  GXEnd();
  // Indices keep the caller's own (little-endian) order.
  EXPECT_THAT(buffered(), ElementsAre(0x50, 0x00, 0x41, 0x90, 0x00, 0x03, 0, 0, 0, 3, 0, 0, 1, 0, 2, 0, 1, 2, 3));
  handler.vertexSize = 1;
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("indexed 0 3 3 00 00 01 00 02 00 | 01 02 03"));
}

// Integers go out high byte first, so -2 becomes FF FE. Float colours are scaled by 255 and cut
// off, not rounded: 0.5 gives 127 and 0.25 gives 63.
TEST_F(GXStream, VertexWritersByWidth) {
  GXPosition3u8(1, 2, 3);
  GXPosition2s8(-1, 2);
  GXPosition1x16(0x1234);
  GXNormal3s16(-2, 0, 1);
  GXColor3u8(9, 8, 7);
  GXColor1u32(0xA1B2C3D4);
  GXColor1u16(0xBEEF);
  GXColor4f32(1.0f, 0.5f, 0.0f, 0.25f);
  EXPECT_THAT(buffered(), ElementsAre(1, 2, 3, 0xFF, 2, 0x12, 0x34, 0xFF, 0xFE, 0, 0, 0, 1, 9, 8, 7, 0xA1, 0xB2, 0xC3,
                                      0xD4, 0xBE, 0xEF, 255, 127, 0, 63));
  // These bytes form no command, so they are thrown away before anything tries to decode them.
  clear_buffer();
}

TEST_F(GXStream, AutomaticCountInADisplayListIsFatal) {
  EXPECT_DEATH(
      {
        uint8_t list[64];
        GXBeginDisplayList(list, sizeof list);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, GX_AUTO);
      },
      "GXBegin: GX_AUTO not supported in display lists");
}

struct IndexedFatal {
  u16 nVerts;
  bool withIndices;
  u32 nIndices;
  const char* message;
};

// The last row has to get past the triangle check to reach the overflow check: 0x80000001 is a
// multiple of 3, and at 2 bytes an index its size no longer fits in 32 bits.
TEST_F(GXStream, IndexedPrimitiveArgumentsAreChecked) {
  const u16 indices[3] = {0, 1, 2};
  const IndexedFatal cases[] = {
      {0, true, 3, "GXBeginIndexed: vertex count must be nonzero"},
      {3, false, 3, "GXBeginIndexed: indices must not be null"},
      {3, true, 0, "GXBeginIndexed: index count must be nonzero"},
      {3, true, 4, "GXBeginIndexed: index count must describe whole triangles"},
      {3, true, 0x80000001u, "GXBeginIndexed: index data size overflow"},
  };
  for (const IndexedFatal& c : cases) {
    EXPECT_DEATH(GXBeginIndexed(GX_VTXFMT0, c.nVerts, c.withIndices ? indices : nullptr, c.nIndices), c.message);
  }
}

TEST_F(GXStream, DisplayListIsPaddedToAMultipleOf32) {
  uint8_t list[128];
  // The filler is not zero, so the zeros found after the recorded bytes must have been written by
  // GXEndDisplayList.
  std::memset(list, 0xCC, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  const uint8_t body[100] = {0x48};
  write_data(body, sizeof body);
  EXPECT_EQ(get_buffer_size(), 0u);
  EXPECT_EQ(GXEndDisplayList(), 128u);
  EXPECT_THAT(Bytes(list + 100, list + 128), Each(0));
  EXPECT_EQ(GXEndDisplayList(), 0u);  // not recording any more
}

// 14 commands of 5 bytes are 70, and the next multiple of 32 is 96.
TEST_F(GXStream, DisplayListOf70BytesReports96) {
  uint8_t list[96];
  std::memset(list, 0xCC, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  for (int i = 0; i < 14; ++i) {
    write_u8(0x61);
    write_u32(0x41000000u + i);
  }
  EXPECT_EQ(GXEndDisplayList(), 96u);
  EXPECT_THAT(Bytes(list + 70, list + 96), Each(0));
}

// After 30 of 32 bytes a 4-byte value has no room, but the single byte after it still lands at
// offset 30, which shows that the dropped write did not move the position.
TEST_F(GXStream, ValueThatDoesNotFitTheListIsDroppedWhole) {
  uint8_t list[32];
  std::memset(list, 0xCC, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  const uint8_t body[30] = {};
  write_data(body, sizeof body);
  write_u32(0x61616161);  // does not fit: nothing of it is written
  write_u8(0x48);  // fits
  EXPECT_EQ(GXEndDisplayList(), 32u);
  EXPECT_EQ(list[30], 0x48);
  EXPECT_EQ(list[31], 0x00);
}

TEST_F(GXStream, ListSizeNeverExceedsItsBuffer) {
  // 40 bytes of buffer, 35 recorded: the rounded 64 would make a later call read 24
  // bytes past the buffer.
  std::vector<uint8_t> list(40, 0xCC);
  GXBeginDisplayList(list.data(), static_cast<u32>(list.size()));
  for (int i = 0; i < 7; ++i) {
    write_u8(0x61);
    write_u32(0x41000000u + i);
  }
  const u32 size = GXEndDisplayList();
  EXPECT_EQ(size, 40u);
  EXPECT_THAT(Bytes(list.begin() + 35, list.end()), Each(0));
  GXCallDisplayList(list.data(), size);
  EXPECT_EQ(get_buffer_size(), 40u);
  drain();
  // The 5 padding zeros are decoded too, but add nothing to the log.
  EXPECT_EQ(handler.log().size(), 7u);
}

TEST_F(GXStream, CallDisplayListCopiesTheBytesAndPublishes) {
  uint8_t list[32] = {};
  GXBeginDisplayList(list, sizeof list);
  write_u8(0x61);
  write_u32(0x41000009);
  ASSERT_EQ(GXEndDisplayList(), 32u);
  begin_frame();
  GXCallDisplayList(list, 32);
  EXPECT_THAT(buffered(), ElementsAreArray(list));
  // Published: patching it now would be fatal.
  EXPECT_DEATH(patch_u32(0, 0), "below the published watermark");
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000009"));
}

// A call made while recording copies into the open list, not into the FIFO. Two times 16 bytes
// fill the 32, so the third call finds no room.
TEST_F(GXStream, CallInsideAnotherListCopiesOnlyWhenAllFits) {
  const uint8_t played[16] = {0x48};
  uint8_t list[32] = {};
  GXBeginDisplayList(list, sizeof list);
  GXCallDisplayList(played, sizeof played);
  GXCallDisplayList(played, sizeof played);
  GXCallDisplayList(played, sizeof played);  // dropped whole
  EXPECT_EQ(GXEndDisplayList(), 32u);
  EXPECT_EQ(list[16], 0x48);
  EXPECT_EQ(get_buffer_size(), 0u);
}

// 0x48 takes one byte, 0x10 another and its header four, which leads to offset 6. The header's 3
// means four words, so 16 bytes are needed where 2 are left.
TEST_F(GXStream, MalformedListFromTheDiscIsFatalNotAnOverread) {
  // A list whose last command claims more bytes than the list holds.
  const uint8_t list[8] = {0x48, 0x10, 0x00, 0x03, 0x10, 0x00, 0x00, 0x00};
  EXPECT_DEATH(
      {
        GXCallDisplayList(list, sizeof list);
        drain();
      },
      "Reader overrun: need 16 bytes at offset 6, have 2");
}

}  // namespace
}  // namespace doredo::gx::fifo
