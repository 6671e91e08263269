/*
 * Checks the FIFO from both ends: the test writes commands into the buffer, and the recording
 * handler logs what the processor decodes from it. Bytes become visible to the processor when they
 * are published, by publish or finish_draw within a frame, or by drain, which also waits until
 * everything is decoded. Published bytes may no longer be patched. The log is therefore compared
 * after a drain.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"
#include "fifo_fixture.hpp"

namespace doredo::gx::fifo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Fifo = testing::FifoTest;

// Five bytes: the opcode, then the value at offset 1, which is why the tests patch there.
void write_bp(uint32_t value) {
  write_u8(kBpLoadOpcode);
  write_u32(value);
}

TEST_F(Fifo, WritersAppendBigEndian) {
  write_u8(0x12);
  write_u16(0x3456);
  write_u32(0x789ABCDE);
  write_u64(0x0102030405060708ull);
  write_f32(1.0f);
  const uint8_t raw[] = {0xAA, 0xBB};
  write_data(raw, 2);
  // Copied out first, since the buffer is cleared before the test ends.
  const std::vector<uint8_t> bytes(get_buffer_data(), get_buffer_data() + get_buffer_size());
  EXPECT_THAT(bytes, ElementsAre(0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0, 0,
                                 0xAA, 0xBB));
  clear_buffer();  // not a command stream
}

TEST_F(Fifo, DrainDecodesEverythingInOrderAndEmptiesTheBuffer) {
  write_bp(0x41000001);
  write_u8(kCpLoadOpcode);
  write_u8(0x50);
  write_u32(0x600);
  drain();
  EXPECT_EQ(get_buffer_size(), 0u);
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000001", "cp 50 00000600"));
  write_bp(0x41000002);
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000001", "cp 50 00000600", "bp 41000002"));
}

TEST_F(Fifo, DrainWithAnEmptyBufferReturnsAtOnce) {
  drain();
  EXPECT_THAT(handler.log(), IsEmpty());
}

TEST_F(Fifo, PublishOutsideAFrameHandsNothingOver) {
  write_bp(0x41000001);
  publish();
  finish_draw();
  // Still below the published watermark would be fatal; nothing was handed over.
  patch_u32(1, 0x41000003);
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000003"));
}

TEST_F(Fifo, PatchOfTheLastFourBytesSucceeds) {
  write_bp(0x41000001);
  // The buffer holds five bytes, so this is offset 1, the last place where four bytes fit.
  patch_u32(get_buffer_size() - 4, 0x42000005);
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 42000005"));
}

TEST_F(Fifo, PatchOfPublishedBytesIsFatal) {
  EXPECT_DEATH(
      {
        begin_frame();
        write_bp(0x41000001);
        finish_draw();
        patch_u32(1, 0);
      },
      "fifo::patch_u32: offset 1 is below the published watermark");
}

TEST_F(Fifo, PatchOutsideTheBufferIsFatal) {
  // Four bytes from offset 2 would end at 6, one past the five in the buffer.
  EXPECT_DEATH(
      {
        write_bp(0x41000001);
        patch_u32(2, 0);
      },
      "fifo::patch_u32: invalid patch offset 2 \\(buffer size 5\\)");
}

TEST_F(Fifo, FinishedDrawsInAFrameAreDecodedBeforeTheDrain) {
  begin_frame();
  for (uint32_t i = 0; i < 100; ++i) {
    write_bp(0x41000000 | i);
    finish_draw();
  }
  drain();
  const std::vector<std::string> log = handler.log();
  ASSERT_EQ(log.size(), 100u);
  EXPECT_EQ(log.front(), "bp 41000000");
  // The hundredth load has i = 99, which is 0x63.
  EXPECT_EQ(log.back(), "bp 41000063");
}

TEST_F(Fifo, BufferGrowsWhileTheProcessorDecodes) {
  begin_frame();
  // Far more than the initial capacity, published piece by piece.
  constexpr uint32_t kLoads = 40000;
  // 40,000 loads of five bytes make 200,000 bytes. The last publish comes at i = 39,936, so the
  // drain has to hand over the final 63 loads.
  for (uint32_t i = 0; i < kLoads; ++i) {
    write_bp(0x41000000 | (i & 0xFFFFFF));
    if (i % 64 == 0) {
      publish();
    }
  }
  drain();
  const std::vector<std::string> log = handler.log();
  ASSERT_EQ(log.size(), kLoads);
  EXPECT_EQ(log[kLoads - 1], fmt::format("bp {:08x}", 0x41000000 | (kLoads - 1)));
}

// The callback is a plain function pointer and its lambda cannot capture, so it finds the handler
// through this global.
testing::RecordingHandler* sCallbackHandler = nullptr;

TEST_F(Fifo, DrawDoneCallbackRunsOncePerDrawDoneInStreamOrder) {
  sCallbackHandler = &handler;
  EXPECT_EQ(set_draw_done_callback([] { sCallbackHandler->add("done"); }), nullptr);
  write_bp(0x41000001);
  write_bp(kDrawDoneCommand);
  write_bp(0x41000002);
  write_bp(kDrawDoneCommand);
  write_bp(0x41000003);
  drain();
  EXPECT_THAT(handler.log(),
              ElementsAre("bp 41000001", "bp 45000002", "done", "bp 41000002", "bp 45000002", "done", "bp 41000003"));
  // The handler belongs to the fixture and dies with it.
  sCallbackHandler = nullptr;
}

TEST_F(Fifo, InitTwiceStartsANewEmptyStream) {
  write_bp(0x41000001);
  drain();
  // Left undrained on purpose: init has to drop it, and it must not show up in the log.
  write_bp(0x41000002);
  init();
  EXPECT_EQ(get_buffer_size(), 0u);
  write_bp(0x41000003);
  // The new stream starts at position 0, so nothing of it is below the watermark yet.
  patch_u32(1, 0x41000004);
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000001", "bp 41000004"));
}

TEST_F(Fifo, ClearBufferDropsUnpublishedCommands) {
  write_bp(0x41000001);
  clear_buffer();
  EXPECT_EQ(get_buffer_size(), 0u);
  write_bp(0x41000002);
  drain();
  EXPECT_THAT(handler.log(), ElementsAre("bp 41000002"));
}

TEST_F(Fifo, MalformedPublishedDataStopsTheProcessor) {
  EXPECT_DEATH(
      {
        write_u8(0x58);
        drain();
      },
      "command_processor: unknown opcode 0x58 at pos 0");
}

TEST_F(Fifo, ProcessingModeIsThread) { EXPECT_EQ(processing_mode(), ProcessingMode::Thread); }

}  // namespace
}  // namespace doredo::gx::fifo
