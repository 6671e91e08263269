/*
 * Runs fsysLZSSDecodeJob on entry records made by hand and checks the returned buffer, the bytes
 * written and the line printed to stderr. The job is given the packed bytes and the sub-entry
 * inside a record, and takes the destination and the sizes from that record. Destination and
 * decode window are shared between calls: the fixture refills the destination with 0xEE before
 * each test, while the tail of the window deliberately carries over from one decode to the next.
 */
#include <stdint.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "fsys/fsys_lzss_job.h"
#include "support/fsys_test_writer.h"

namespace {

using fsys_test::Bytes;
using fsys_test::put32;

// The decode destinations lie in the program's data, below 4 GB like console memory.
alignas(32) uint8_t g_destination[0x3000];

// Fields and sub-entry share one block, because the job gets just the sub-entry pointer and yet
// its result depends on the stored size in the fields before it.
struct Record {
  Bytes bytes = Bytes(FSYS_ENTRY_RECORD_SIZE, 0);
  FSYSSubEntry* sub() { return reinterpret_cast<FSYSSubEntry*>(bytes.data() + FSYS_SUB_ENTRY_OFFSET); }
};

// Makes a packed entry whose sizes need not agree with the stream, which the malformed cases use.
// The buffer address is kept in 32 bits, so the buffer has to lie below 4 GB or the cast would cut
// the address.
Record packed_entry(uint32_t unpacked, uint32_t stored, void* buffer) {
  Record r;
  put32(r.bytes, 0x00, 0x601);
  put32(r.bytes, 0x08, unpacked);
  put32(r.bytes, 0x0C, FSYS_ENTRY_PACKED);
  put32(r.bytes, 0x14, stored);
  r.sub()->state = 2;
  r.sub()->buffer = uint32_t(reinterpret_cast<uintptr_t>(buffer));
  return r;
}

// The size in the third word counts the 16 header bytes as well: a stream of 5 bytes gives 21.
Bytes with_header(const Bytes& stream, uint32_t decomp) {
  Bytes p(16);
  memcpy(p.data(), "LZSS", 4);
  put32(p, 4, decomp);
  put32(p, 8, uint32_t(stream.size() + 16));
  p.insert(p.end(), stream.begin(), stream.end());
  return p;
}

class LzssJob : public testing::Test {
 protected:
  // 0xEE marks bytes not yet written, so that a test can tell where the decoder stopped.
  void SetUp() override { memset(g_destination, 0xEE, sizeof g_destination); }
};

TEST_F(LzssJob, UnpacksIntoTheEntrysBuffer) {
  const Bytes data = fsys_test::text_like(10000, 5);
  const Bytes packed = fsys_test::lzss_pack(data);
  Record r = packed_entry(uint32_t(data.size()), uint32_t(packed.size()), g_destination);
  testing::internal::CaptureStderr();
  EXPECT_EQ(fsysLZSSDecodeJob(nullptr, 0x601, packed.data(), r.sub()), g_destination);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(0, memcmp(g_destination, data.data(), data.size()));
  // 10000 bytes round up to a buffer of 10016, so this byte is still inside the buffer; the
  // decoder must leave the padding alone too.
  EXPECT_EQ(g_destination[data.size()], 0xEE);
  // The job also leaves a copy of the last header, byte for byte, in a global.
  EXPECT_EQ(memcmp(&fsysLZSSHeaderRecord, packed.data(), 16), 0);
}

TEST_F(LzssJob, AnEntryWithoutBufferIsLeftAlone) {
  const Bytes packed = fsys_test::lzss_pack(Bytes(64, 1));
  Record r = packed_entry(64, uint32_t(packed.size()), nullptr);
  EXPECT_EQ(fsysLZSSDecodeJob(nullptr, 0x601, packed.data(), r.sub()), nullptr);
  // A missing sub-entry gives the same null result as a sub-entry without a buffer.
  EXPECT_EQ(fsysLZSSDecodeJob(nullptr, 0x601, packed.data(), nullptr), nullptr);
}

// Only window bytes below 0xFEE start each decode at zero; the last 18 keep what the
// previous decode left there.
TEST_F(LzssJob, DecodesShareTheWindowTail) {
  // 4096 output bytes go once round the whole window, so each position in it, the tail included,
  // holds 'Z' afterwards.
  const Bytes first = fsys_test::lzss_pack(Bytes(4096, 'Z'));
  Record a = packed_entry(4096, uint32_t(first.size()), g_destination);
  ASSERT_EQ(fsysLZSSDecodeJob(nullptr, 1, first.data(), a.sub()), g_destination);

  // Two references: one at position 0 (reset), one at 0xFFA (kept).
  const Bytes second = with_header({0x00, 0x00, 0x00, 0xFA, 0xF0}, 6);
  Record b = packed_entry(6, uint32_t(second.size()), g_destination);
  ASSERT_EQ(fsysLZSSDecodeJob(nullptr, 2, second.data(), b.sub()), g_destination);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_destination), 6), std::string("\0\0\0ZZZ", 6));
}

TEST_F(LzssJob, MalformedEntriesStayInsideTheirBuffers) {
  struct Case {
    const char* what;
    uint32_t unpacked;  // the buffer holds this rounded up to 32
    int stored_delta;  // stored = packed size + this
    uint32_t comp;  // compSize written, 0: true size
    size_t written;  // bytes that must differ from the canary at most
    const char* line;
  };
  // 40 literal bytes "0123..." of a 40-byte stream body would need 45 stream bytes.
  Bytes stream;
  for (int g = 0; g < 5; ++g) {
    stream.push_back(0xFF);
    for (int i = 0; i < 8; ++i) stream.push_back(uint8_t('0' + g * 8 + i));
  }
  // The stream is 45 bytes and 61 with its header. An unpacked size of 10 gives a buffer of 32, so
  // 32 literals fit. A delta of -18 leaves 43 stored bytes, 27 of them stream, which is three
  // groups of a flag byte and eight literals: 24 bytes out. A delta of -50 leaves 11, less than a
  // header.
  const Case cases[] = {
      {"a stream longer than its buffer", 10, 0, 0, 32,
       "[fsys] packed entry 0x00000601: its stream overflows the entry's buffer; decoded up to its end\n"},
      {"compSize longer than the stored bytes", 64, -18, 0, 24,
       "[fsys] packed entry 0x00000601: its stream runs past its stored bytes; decoded up to their end\n"},
      {"compSize below the header", 64, 0, 8, 0,
       "[fsys] packed entry 0x00000601: its header is too short; nothing decoded\n"},
      {"fewer stored bytes than a header", 64, -50, 0, 0,
       "[fsys] packed entry 0x00000601: its header is too short; nothing decoded\n"},
  };
  for (const Case& c : cases) {
    // The fixture fills the destination once per test, so it has to be filled again here or bytes
    // from the previous case would pass for new ones.
    SetUp();
    Bytes packed = with_header(stream, 40);
    if (c.comp != 0) put32(packed, 8, c.comp);
    Record r = packed_entry(c.unpacked, uint32_t(int(packed.size()) + c.stored_delta), g_destination);
    testing::internal::CaptureStderr();
    // The buffer is returned even when nothing was decoded, so the return value does not tell a
    // caller that the entry was malformed.
    EXPECT_EQ(fsysLZSSDecodeJob(nullptr, 0x601, packed.data(), r.sub()), g_destination) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
    for (size_t i = 0; i < c.written; ++i) ASSERT_EQ(g_destination[i], uint8_t('0' + i)) << c.what << " " << i;
    for (size_t i = c.written; i < 256; ++i) ASSERT_EQ(g_destination[i], 0xEE) << c.what << " " << i;
  }
}

}  // namespace
