// The readback service's streams, jobs and result packets, without a device.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "doredo/gfx/readback.hpp"

namespace {

namespace rb = doredo::gfx::readback;

// Readback results are published per stream: a job is created for a stream with a sequence number,
// completed with the bytes read, and the stream's latest packet is then the finished one with the
// highest sequence. The fixture initializes and shuts down the service's shared state around each
// test, so handles start from the same values every time. Completions are made by hand with chosen
// bytes, which lets the tests reverse their order or give the wrong size. The size helpers at the
// end are plain calculations and need no service.
class ReadbackStreams : public ::testing::Test {
 protected:
  void SetUp() override { rb::initialize(); }
  void TearDown() override { rb::shutdown(); }
};

TEST_F(ReadbackStreams, HandlesCarryTheSlotsGeneration) {
  const rb::StreamHandle first = rb::create_stream();
  // The upper 32 bits are the generation and the lower 32 the slot, counted from 1. Slot 1 used a
  // second time gives 0x200000001, so the old handle no longer matches.
  EXPECT_EQ(first, 0x100000001u);
  EXPECT_TRUE(rb::valid_stream(first));
  rb::destroy_stream(first);
  EXPECT_FALSE(rb::valid_stream(first));
  const rb::StreamHandle again = rb::create_stream();
  EXPECT_EQ(again, 0x200000001u);
  EXPECT_FALSE(rb::valid_stream(first));
  // A stale handle gets 0, which no live stream hands out because sequences start at 1.
  EXPECT_EQ(rb::next_sequence(first), 0u);
  EXPECT_EQ(rb::latest(first), nullptr);
  rb::destroy_stream(first);  // ignored
  EXPECT_TRUE(rb::valid_stream(again));
  // No handle at all, slot 0 with a generation, and slot 5, which was never created.
  for (const rb::StreamHandle bad :
       {rb::StreamHandle{0}, rb::StreamHandle{0x100000000u}, rb::StreamHandle{0x100000005u}}) {
    EXPECT_FALSE(rb::valid_stream(bad)) << std::hex << bad;
  }
}

TEST_F(ReadbackStreams, SequencesStartAtOneAndAClearForgetsEveryStream) {
  const rb::StreamHandle stream = rb::create_stream();
  EXPECT_EQ(rb::next_sequence(stream), 1u);
  EXPECT_EQ(rb::next_sequence(stream), 2u);
  rb::initialize();
  EXPECT_FALSE(rb::valid_stream(stream));
}

TEST_F(ReadbackStreams, PacketsFindOutputsByKey) {
  // Each output is a key, an offset into the payload and a size. They are passed in the order 12,
  // 5, 9, and the packet holds them sorted by key.
  const auto job = rb::create_job(rb::create_stream(), 1, rb::JobKind::Efb, {{12, 8, 4}, {5, 0, 4}, {9, 4, 4}}, 12);
  const rb::Packet& packet = *job->packet;
  ASSERT_EQ(packet.outputs.size(), 3u);
  EXPECT_EQ(packet.outputs[0].key, 5u);
  ASSERT_NE(packet.find(9), nullptr);
  EXPECT_EQ(packet.find(9)->payloadOffset, 4u);
  EXPECT_EQ(packet.find(10), nullptr);
  EXPECT_EQ(packet.payload, std::vector<uint8_t>(12, 0));
  EXPECT_EQ(job->outputBytes, 12u);
}

TEST_F(ReadbackStreams, TheHigherSequenceWinsWhenCompletionsComeBackReversed) {
  const rb::StreamHandle stream = rb::create_stream();
  const auto older = rb::create_job(stream, rb::next_sequence(stream), rb::JobKind::Efb, {{1, 0, 4}}, 4);
  const auto newer = rb::create_job(stream, rb::next_sequence(stream), rb::JobKind::Efb, {{1, 0, 4}}, 4);
  const std::array<uint8_t, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8};
  // Completions may come on any thread.
  std::thread([&] { rb::complete_job(*newer, b); }).join();
  rb::complete_job(*older, a);
  const auto latest = rb::latest(stream);
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->sequence, 2u);
  EXPECT_EQ(latest->payload, std::vector<uint8_t>(b.begin(), b.end()));
}

TEST_F(ReadbackStreams, AResultOfTheWrongSizeOrForAGoneStreamIsNotPublished) {
  const rb::StreamHandle stream = rb::create_stream();
  const auto job = rb::create_job(stream, 1, rb::JobKind::Copy, {{1, 0, 8}}, 8);
  const std::array<uint8_t, 4> shortBytes{};
  // Four bytes for a job of eight. Below, the same job gets the right size, but its stream is gone
  // by then.
  rb::complete_job(*job, shortBytes);
  EXPECT_EQ(rb::latest(stream), nullptr);
  rb::destroy_stream(stream);
  const std::array<uint8_t, 8> bytes{};
  rb::complete_job(*job, bytes);
  EXPECT_EQ(rb::latest(stream), nullptr);
}

}  // namespace

namespace {

TEST(ReadbackSizes, StagingBuffersArePowersOfTwoOfAtLeast256Bytes) {
  struct Case {
    uint32_t outputBytes;
    uint64_t staging;
  };
  // Sizes round up to the next power of two: 1228800 lies above 2^20 = 1048576, so it takes 2^21 =
  // 2097152.
  for (const Case& c : {Case{0, 256}, Case{100, 256}, Case{256, 256}, Case{300, 512}, Case{1228800, 2097152}}) {
    EXPECT_EQ(rb::gpu::staging_bytes(c.outputBytes), c.staging) << c.outputBytes;
  }
}

TEST(ReadbackSizes, DispatchesCoverTheWordsInRowsOf65535Groups) {
  struct Case {
    uint32_t words;
    std::pair<uint32_t, uint32_t> groups;
  };
  // A group covers 64 words, so 65 words need 2 groups. 65535 × 64 + 1 words need 65536 groups,
  // one more than fits in a row, which makes 2 rows. Zero words still give one group.
  const Case cases[] = {
      {0, {1, 1}}, {1, {1, 1}}, {64, {1, 1}}, {65, {2, 1}}, {65535u * 64, {65535, 1}}, {65535u * 64 + 1, {65535, 2}}};
  for (const Case& c : cases) EXPECT_EQ(rb::gpu::dispatch_size(c.words), c.groups) << c.words;
}

}  // namespace
