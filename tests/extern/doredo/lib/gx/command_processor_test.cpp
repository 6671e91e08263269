/*
 * Feeds hand-written GX command streams to process() and checks how they are split into commands.
 * decode() runs one stream against a new RecordingHandler, which supplies the vertex size and logs
 * the calls it gets as text; tests compare those lines and the number of bytes consumed. Several
 * streams end in a simple command, so a payload skipped by the wrong length shows up as a wrong or
 * absent last line. Malformed streams must end the process, so they run as death tests that match
 * the message.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/command_processor.hpp"
#include "recording_handler.hpp"

namespace doredo::gx::fifo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

// What process() returned, next to the log lines of the handler it called.
struct Decoded {
  ProcessResult result;
  std::vector<std::string> log;
};

// The handler answers with vertexSize for the draws, so a stream needs no vertex descriptor loads
// before it. Handler and log are new on every call; nothing carries over between two decodes.
Decoded decode(const Bytes& bytes, uint32_t vertexSize = 4) {
  testing::RecordingHandler handler;
  handler.vertexSize = vertexSize;
  const ProcessResult result = process(bytes.data(), static_cast<uint32_t>(bytes.size()), handler);
  return {result, handler.log()};
}

// XF and indexed loads store their word count minus one. In 0x0001101A the upper half 1 means 2
// words at 0x101A; in 0x200C the top four bits 2 mean 3 words at 0x00C, and 0xF600 means 16 words
// at 0x600. The indexed opcodes 0x20 and 0x38 are logged as arrays 21 and 24. A BP load is logged
// as one word with its register in the top byte.
TEST(CommandProcessor, RegisterLoadsAndNops) {
  const Decoded d = decode({
      0x00, 0x01, 0x07,  // one-byte no-ops
      0x08, 0x50, 0x00, 0x00, 0x06, 0x00,  // CP load
      0x61, 0x41, 0x00, 0x00, 0x12,  // BP load as the GX interface writes it
      0x10, 0x00, 0x01, 0x10, 0x1A,  // XF load of 2 words at 0x101A
      0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00, 0x05, 0x20, 0x0C,  // indexed load A: 3 words at 0x00C
      0x38, 0x00, 0x01, 0xF6, 0x00,  // indexed load D: 16 words at 0x600
      0x48,  // invalidate vertex arrays
  });
  // 3 no-ops, 6 for CP, 5 for BP, 13 for XF, 5 for each indexed load and 1 for the invalidate.
  EXPECT_EQ(d.result.bytesProcessed, 38u);
  EXPECT_FALSE(d.result.drawDone);
  EXPECT_THAT(d.log, ElementsAre("cp 50 00000600", "bp 41000012", "xf 101a 2 3f800000 00000001", "indx 21 5 00c 3",
                                 "indx 24 1 600 16", "inval"));
}

// Loading 2 into BP register 0x45 makes process() return at once, with the later commands unread.
// The caller has to call again from bytesProcessed to get the rest.
TEST(CommandProcessor, DrawDoneEndsTheCallRightBehindTheLoad) {
  const Bytes bytes = {0x61, 0x45, 0x00, 0x00, 0x02, 0x61, 0x41, 0x00, 0x00, 0x01};
  const Decoded first = decode(bytes);
  EXPECT_EQ(first.result.bytesProcessed, 5u);
  EXPECT_TRUE(first.result.drawDone);
  EXPECT_THAT(first.log, ElementsAre("bp 45000002"));
  // Starts at the 5 bytes reported above, as a caller would resume.
  const Decoded rest = decode(Bytes(bytes.begin() + 5, bytes.end()));
  EXPECT_EQ(rest.result.bytesProcessed, 5u);
  EXPECT_FALSE(rest.result.drawDone);
  EXPECT_THAT(rest.log, ElementsAre("bp 41000001"));
}

// The low three bits of a draw opcode are the vertex format: 0x93 is primitive 0x90 with format 3.
// A plain draw counts vertices, a sized draw counts bytes (4 bytes at size 4 are 1 vertex), and an
// indexed draw gives vertex count, index count, 16-bit indices and then vertices. An empty plain
// draw still reaches the handler; an empty sized draw and an indexed draw without indices do not,
// but their bytes are consumed.
TEST(CommandProcessor, Draws) {
  const Decoded d = decode({
      0x93, 0x00, 0x02, 1,    2,    3,    4,    5,    6,    7,    8,  // two 4-byte vertices of format 3
      0x80, 0x00, 0x00,  // empty quads: 3 bytes
      0x50, 0x00, 0x40, 0x98, 0x00, 0x00, 0x00, 0x00,  // sized draw of 0 bytes: 8 bytes, no draw
      0x50, 0x00, 0x40, 0xA1, 0x00, 0x00, 0x00, 0x04, 9,    9,    9, 9, 0x50, 0x00, 0x41, 0x92,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0,    0,    0,    0,    0, 0, 1,    2,    3,    4,
      0x50, 0x00, 0x41, 0x90, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 5, 5, 5,    5,  // no indices: consumed
  });
  // 11 + 3 + 8 + 12 + 20 + 14 bytes, in stream order.
  EXPECT_EQ(d.result.bytesProcessed, 68u);
  EXPECT_THAT(d.log, ElementsAre("draw 90 3 2 01 02 03 04 05 06 07 08", "draw 80 0 0", "draw a0 1 1 09 09 09 09",
                                 "indexed 2 1 3 00 00 00 00 00 00 | 01 02 03 04"));
}

// Payload sizes differ by subcommand: a 16-bit length plus text for the debug group, none for pop,
// 1 byte for 0x42 and 13 for the array base. The unknown 0x38 is dropped without a log line, and
// the BP load behind it must still decode.
TEST(CommandProcessor, SubcommandsConsumeTheirPayloads) {
  const Decoded d = decode({
      0x50, 0x00, 0x20, 0x00, 0x02, 'h', 'i',  // push debug group "hi"
      0x50, 0x00, 0x21,  // pop
      0x50, 0x00, 0x42, 0x01,  // draws blocking
      0x50, 0x00, 0x10, 1,    2,    3,   4,   5, 6, 7, 8, 0, 0, 0, 0x10, 1,  // position array base
      0x50, 0x00, 0x50, 0x01, 0xAA,  // capture: handler reads its own payload
      0x50, 0x00, 0x38,  // unknown: no payload skipped
      0x61, 0x41, 0x00, 0x00, 0x07,
  });
  EXPECT_EQ(d.result.bytesProcessed, 43u);
  EXPECT_THAT(d.log, ElementsAre("sub 0020 00 02 68 69", "sub 0021", "sub 0042 01",
                                 "sub 0010 01 02 03 04 05 06 07 08 00 00 00 10 01", "capture 0050 aa", "bp 41000007"));
}

// The flag is the last byte of the 61-byte fixed part (8 + 4 + 48 + 1). When it is 1, 12 more
// bytes follow, so the length is known only after the flag has been read.
TEST(CommandProcessor, SmoothCameraPayloadDependsOnTheInterestFlag) {
  Bytes bytes = {0x50, 0x00, 0x60};
  bytes.resize(bytes.size() + 8 + 4 + 48, 0);
  bytes.push_back(1);
  bytes.resize(bytes.size() + 12, 0);
  bytes.insert(bytes.end(), {0x50, 0x00, 0x60});
  bytes.resize(bytes.size() + 8 + 4 + 48, 0);
  bytes.push_back(0);
  // If the second payload were taken as 73 bytes too, this invalidate would be swallowed or the
  // stream would overrun.
  bytes.push_back(0x48);
  const Decoded d = decode(bytes);
  ASSERT_EQ(d.log.size(), 3u);
  // Each payload byte is logged as a space and two hex digits, hence 3 characters: 8 + 3 * 73 =
  // 227 here and 8 + 3 * 61 = 191 below.
  EXPECT_EQ(d.log[0].size(), std::string("sub 0060").size() + 3 * (61 + 12));
  EXPECT_EQ(d.log[1].size(), std::string("sub 0060").size() + 3 * 61);
  EXPECT_EQ(d.log[2], "inval");
}

TEST(CommandProcessor, NestedDisplayListCallIsSkipped) {
  // The opcode is followed by two 32-bit words, which are stepped over without running any list. 1
  // + 8 bytes, then the invalidate.
  const Decoded d = decode({0x40, 0x80, 0, 0, 0, 0, 0, 0, 0x20, 0x48});
  EXPECT_EQ(d.result.bytesProcessed, 10u);
  EXPECT_THAT(d.log, ElementsAre("inval"));
}

// An empty stream is valid input, not an overrun.
TEST(CommandProcessor, EmptyDataDecodesNothing) {
  const Decoded d = decode({});
  EXPECT_EQ(d.result.bytesProcessed, 0u);
  EXPECT_THAT(d.log, IsEmpty());
}

// name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. message is a regular expression, which is why literal brackets and parentheses are
// escaped.
struct FatalCase {
  const char* name;
  Bytes bytes;
  const char* message;
};

class CommandProcessorDeath : public ::testing::TestWithParam<FatalCase> {};

TEST_P(CommandProcessorDeath, MalformedStreamIsFatal) {
  // The threadsafe style starts the test binary again for the child and does not just fork the
  // running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FatalCase& c = GetParam();
  EXPECT_DEATH(decode(c.bytes), c.message);
}

// Offsets count from the start of the stream to the read that fails. XfWordsPastTheEnd asks for
// 65536 words, 262144 bytes, after its 5-byte header; DebugTextPastTheEnd needs 2 length bytes
// plus 9 of text. SizedDrawTooManyVertices has 0x40000 / 4 = 65536 vertices, one more than 16 bits
// hold, and no vertex data, so the count must be checked before the data. Primitives are printed
// in decimal: 0x88 is 136, 0x98 is 152.
INSTANTIATE_TEST_SUITE_P(
    Stream, CommandProcessorDeath,
    ::testing::Values(
        FatalCase{"TruncatedCpLoad", {0x08, 0x50, 0x00}, "Reader overrun: need 4 bytes at offset 2, have 1"},
        FatalCase{"TruncatedBpLoad", {0x61, 0x45}, "Reader overrun: need 4 bytes at offset 1, have 1"},
        FatalCase{"XfWordsPastTheEnd",
                  {0x10, 0xFF, 0xFF, 0x10, 0x00, 0, 0, 0, 0},
                  "Reader overrun: need 262144 bytes at offset 5, have 4"},
        FatalCase{"TruncatedDrawCount", {0x90, 0x00}, "Reader overrun: need 2 bytes at offset 1, have 1"},
        FatalCase{"TruncatedSubcommand", {0x50, 0x00}, "Reader overrun: need 2 bytes at offset 1, have 1"},
        FatalCase{"DebugTextPastTheEnd",
                  {0x50, 0x00, 0x22, 0x00, 0x09, 'a', 'b'},
                  "Reader overrun: need 11 bytes at offset 3, have 4"},
        FatalCase{"FixedPayloadPastTheEnd",
                  {0x50, 0x00, 0x01, 0x00, 0x00},
                  "Reader overrun: need 24 bytes at offset 3, have 2"},
        FatalCase{"IndicesPastTheEnd",
                  {0x50, 0x00, 0x41, 0x90, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0, 0},
                  "Reader overrun: need 6 bytes at offset 10, have 2"},
        FatalCase{"NestedCallPastTheEnd", {0x40, 0, 0, 0}, "Reader overrun: need 8 bytes at offset 1, have 3"},
        FatalCase{"UnknownOpcode",
                  {0x48, 0x58, 0x48},
                  "  hex dump \\(pos 0-2\\): 48\\[58\\] 48.*command_processor: unknown opcode 0x58 at pos 1"},
        FatalCase{"VertexDataOverrun",
                  {0x48, 0x90, 0x00, 0x02, 1, 2, 3, 4, 5},
                  "hex dump around draw cmd \\(pos 0-8\\): 48\\[90\\] 00 02 01 02 03 04 05.*"
                  "draw vertex data overrun: need 8 bytes at pos 4, have 5"},
        FatalCase{"UnsupportedPrimitive", {0x88, 0x00, 0x00}, "unsupported primitive type 136"},
        FatalCase{"SizedDrawNotWholeVertices",
                  {0x50, 0x00, 0x40, 0x90, 0x00, 0x00, 0x00, 0x06, 0, 0, 0, 0, 0, 0},
                  "GX_DOREDO_DRAW_SIZED: 6 bytes is not a whole number of size-4 vertices"},
        FatalCase{"SizedDrawTooManyVertices",
                  {0x50, 0x00, 0x40, 0x90, 0x00, 0x04, 0x00, 0x00},
                  "GX_DOREDO_DRAW_SIZED: too many vertices \\(65536\\)"},
        FatalCase{"SizedDrawPastTheEnd",
                  {0x50, 0x00, 0x40, 0x90, 0x00, 0x00, 0x00, 0x08, 1, 2, 3, 4},
                  "draw vertex data overrun: need 8 bytes at pos 8, have 4"},
        FatalCase{"IndexedDrawOtherPrimitive",
                  {0x50, 0x00, 0x41, 0x98, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03},
                  "GX_DOREDO_DRAW_INDEXED: primitive must be GX_TRIANGLES, got 152"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// Separate because FatalCase carries no vertex size. The size must be tested before the byte count
// is divided by it, since a division by 0 would end the process without this message.
TEST(CommandProcessorDeathSized, ZeroVertexSizeIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(decode({0x50, 0x00, 0x40, 0x90, 0x00, 0x00, 0x00, 0x04, 0, 0, 0, 0}, 0),
               "GX_DOREDO_DRAW_SIZED: 4 bytes is not a whole number of size-0 vertices");
}

}  // namespace
}  // namespace doredo::gx::fifo
