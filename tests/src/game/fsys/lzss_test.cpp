/*
 * Checks the LZSS decoder in three ways: data packed by the test encoder must come back unchanged,
 * short streams written by hand must give known bytes, and long or random streams must match a
 * slow reference decoder kept here. The comparison covers the output, the input consumed and,
 * where the output has room, the final window. fsys_lzss_decode takes a bare stream, while
 * fsys_lzss_unpack expects the 16-byte header in front of it. Input and output mostly lie in
 * GuardedBytes sized to the byte, so that one access too far faults.
 */
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fsys/fsys_format.h"
#include "support/fsys_test_writer.h"
#include "src/game/fsys/guarded_bytes.h"

namespace {

using fsys_test::Bytes;
using fsys_test::GuardedBytes;

// The decoder as the format describes it, step by step with a live window and a flag
// register, writing as long as input remains: what the fast decoder must match.
struct Reference {
  // The output grows as needed, so the reference never overflows; its length tells the tests how
  // much room a stream really needs.
  Bytes out;
  uint8_t window[4096];
  size_t consumed = 0;
};

Reference reference_decode(const Bytes& in, const uint8_t* start_window) {
  Reference r;
  memcpy(r.window, start_window, sizeof r.window);
  // Writing starts 18 bytes before the window's end, 18 being the longest reference. Starting
  // anywhere else would shift what each position in a stream refers to.
  unsigned r_pos = 0xFEE;
  unsigned flags = 0;
  size_t ip = 0;
  for (;;) {
    // The 0xFF00 put above the flag byte counts the items. Bit 8 stays set through seven shifts
    // and is clear after the eighth, which calls for the next flag byte. The flags are thus used
    // from the lowest bit up, and the register starting at 0 forces a load on the first pass.
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (ip >= in.size()) break;
      flags = in[ip++] | 0xFF00;
    }
    if (flags & 1) {
      if (ip >= in.size()) break;
      const uint8_t c = in[ip++];
      r.out.push_back(c);
      r.window[r_pos] = c;
      r_pos = (r_pos + 1) & 0xFFF;
    } else {
      if (ip >= in.size()) break;
      const unsigned lo = in[ip++];
      // The first byte of a cut reference has already been taken here, so it counts as consumed
      // although it yields no output.
      if (ip >= in.size()) break;
      const unsigned hi = in[ip++];
      // The high four bits of the second byte extend the position and its low four bits give the
      // length less 3. The bytes EE FF mean position 0xFEE and length 15 + 3 = 18.
      const unsigned position = lo | ((hi & 0xF0) << 4);
      const unsigned length = (hi & 0x0F) + 3;
      for (unsigned k = 0; k < length; ++k) {
        // Each byte is read after the one before it has been written, so a reference may run into
        // its own output and repeat it. Copying the whole length at once would give other bytes.
        // Both positions wrap at 4096.
        const uint8_t c = r.window[(position + k) & 0xFFF];
        r.out.push_back(c);
        r.window[r_pos] = c;
        r_pos = (r_pos + 1) & 0xFFF;
      }
    }
  }
  r.consumed = ip;
  return r;
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated from the seed it
// prints.
Bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& c : b) c = uint8_t(rng());
  return b;
}

Bytes str(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes decode_all(const Bytes& stream, size_t capacity, FsysLzssResult* result, uint8_t* window = nullptr) {
  Bytes out(capacity);
  *result = fsys_lzss_decode(stream.data(), stream.size(), out.data(), out.size(), window);
  // Trimmed to what was written, so that comparing the vectors compares the lengths as well.
  out.resize(result->written);
  return out;
}

TEST(Lzss, PackedDataOfEveryKindComesBackByteForByte) {
  struct Case {
    const char* what;
    Bytes data;
  };
  // Sizes are picked around the format's limits: two bytes are too few for a reference, whose
  // shortest length is 3, 100 equal bytes need more than one reference of 18, and 4096 bytes fill
  // the window exactly.
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two bytes", {0x42, 0x42}},
      {"a run longer than a reference", Bytes(100, 0x00)},
      {"text", fsys_test::text_like(20000, 1)},
      {"image", fsys_test::image_like(70000, 2)},
      {"noise", random_bytes(9000, 3)},
      {"exactly one window", fsys_test::text_like(4096, 4)},
  };
  for (const Case& c : cases) {
    const Bytes packed = fsys_test::lzss_pack(c.data);
    GuardedBytes in(packed);
    // No spare room at all: the decoder must finish without writing even one byte beyond the
    // unpacked size.
    GuardedBytes out(c.data.size());
    const FsysLzssResult r = fsys_lzss_unpack(in.data(), in.size(), out.data(), out.size(), nullptr);
    EXPECT_EQ(r.status, FSYS_LZSS_OK) << c.what;
    // consumed counts from the start of the stream, so the 16 header bytes are taken off.
    EXPECT_EQ(r.consumed, packed.size() - 16) << c.what;
    ASSERT_EQ(r.written, c.data.size()) << c.what;
    EXPECT_EQ(0, memcmp(out.data(), c.data.data(), c.data.size())) << c.what;
  }
}

TEST(Lzss, HandMadeStreamsDecodeAsTheFormatSays) {
  uint8_t window[4096] = {};
  // The reset area is zero and the tail is 'Q', so the output shows which part of the window a
  // reference read.
  memset(window + 0xFEE, 'Q', 18);  // left by an earlier decode
  struct Case {
    const char* what;
    Bytes stream;
    Bytes out;
    size_t consumed;
  };
  // In the repeating case 'x' goes to 0xFEE, and EE FF then copies 18 bytes from there, one behind
  // the write position: 19 in all. In the wrapping case FF F0 reads positions 0xFFF, 0 and 1,
  // which gives 'Q' and two zeros. Running out of input is not an error at this level, so a cut
  // reference still ends with OK.
  const Case cases[] = {
      {"a last group of three literals ends at the input end", {0x07, 'a', 'b', 'c'}, str("abc"), 4},
      {"a reference cut after its first byte is dropped whole", {0x01, 'a', 0xEE}, str("a"), 3},
      {"a flag byte alone yields nothing", {0xFF}, {}, 1},
      {"position r-1 with length 18 repeats one byte", {0x01, 'x', 0xEE, 0xFF}, Bytes(19, 'x'), 4},
      {"a reference below 0xFEE reads the reset window", {0x00, 0x00, 0x00}, Bytes(3, 0), 3},
      {"a reference at 0xFEE reads what the last decode left", {0x00, 0xEE, 0xF2}, str("QQQQQ"), 3},
      {"a reference may straddle the window's wrap", {0x01, 'z', 0xFF, 0xF0}, Bytes{'z', 'Q', 0, 0}, 4},
  };
  for (const Case& c : cases) {
    uint8_t w[4096];
    // The decoder updates the window it is given, so each case needs its own copy.
    memcpy(w, window, sizeof w);
    FsysLzssResult r;
    const Bytes out = decode_all(c.stream, 64, &r, w);
    EXPECT_EQ(r.status, FSYS_LZSS_OK) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(r.consumed, c.consumed) << c.what;
  }
}

// Hostile streams from random bytes: the fast decoder gives what the step-by-step one
// gives, output and final window alike, and stops at its capacity when that is less.
TEST(Lzss, AnyStreamMatchesTheStepByStepDecoderAndStaysInItsBuffers) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    // Odd seeds give random bytes, possibly none at all, and even seeds give properly encoded
    // text.
    const Bytes stream = seed % 2 ? random_bytes(rng() % 3000, seed)
                                  : fsys_test::lzss_encode(fsys_test::text_like(6000, seed).data(), 6000);
    uint8_t start[4096];
    // A random window makes any read of old window bytes visible; with zeros, a wrong position
    // could give the right byte by chance.
    for (uint8_t& c : start) c = uint8_t(rng());
    const Reference want = reference_decode(stream, start);

    uint8_t window[4096];
    memcpy(window, start, sizeof window);
    GuardedBytes in(stream);
    GuardedBytes big(want.out.size() + 7);
    const FsysLzssResult r = fsys_lzss_decode(in.data(), in.size(), big.data(), big.size(), window);
    ASSERT_EQ(r.status, FSYS_LZSS_OK) << seed;
    ASSERT_EQ(r.written, want.out.size()) << seed;
    EXPECT_EQ(0, memcmp(big.data(), want.out.data(), want.out.size())) << seed;
    EXPECT_EQ(r.consumed, want.consumed) << seed;
    EXPECT_EQ(0, memcmp(window, want.window, sizeof window)) << seed;

    // An empty output cannot be cut short, and the remainder below would divide by zero.
    if (want.out.empty()) continue;
    const size_t capacity = rng() % want.out.size();
    GuardedBytes small(capacity);
    // Passing no window means starting from zeros, so this result is compared with a second
    // reference run and not with want. The output length is the same in both, since the lengths
    // come from the stream and not from the window.
    const FsysLzssResult cut = fsys_lzss_decode(in.data(), in.size(), small.data(), capacity, nullptr);
    EXPECT_EQ(cut.status, FSYS_LZSS_OVERFLOW) << seed;
    ASSERT_EQ(cut.written, capacity) << seed;
    const Reference zero = reference_decode(stream, Bytes(4096, 0).data());
    ASSERT_GE(zero.out.size(), capacity) << seed;
    EXPECT_EQ(0, memcmp(small.data(), zero.out.data(), capacity)) << seed;
  }
}

// Long streams spend most of their groups on the unchecked path: literal runs of every
// length, references at every distance (through the starting window, overlapping ones of
// 1 to 15 bytes, far ones) and the hand-over to the checked path at every distance from
// the ends of the input and of the output.
TEST(Lzss, LongStreamsMatchTheStepByStepDecoderUpToTheirEnds) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed * 7919);
    const Bytes stream = seed % 3 == 0   ? random_bytes(40000 + rng() % 200, seed)
                         : seed % 3 == 1 ? fsys_test::lzss_encode(fsys_test::image_like(90000, seed).data(), 90000)
                                         : fsys_test::lzss_encode(fsys_test::text_like(70000, seed).data(), 70000);
    uint8_t start[4096];
    for (uint8_t& c : start) c = uint8_t(rng());
    const Reference want = reference_decode(stream, start);
    // A group of eight references takes 17 input bytes and gives up to 8 * 18 = 144 output bytes.
    // The spare room goes from none, through amounts smaller than such a group, to amounts larger
    // than it.
    for (size_t spare : {size_t(0), size_t(1), size_t(17), size_t(159), size_t(160), size_t(400)}) {
      uint8_t window[4096];
      memcpy(window, start, sizeof window);
      GuardedBytes in(stream);
      GuardedBytes out(want.out.size() + spare);
      const FsysLzssResult r = fsys_lzss_decode(in.data(), in.size(), out.data(), out.size(), window);
      ASSERT_EQ(r.status, FSYS_LZSS_OK) << seed << " spare " << spare;
      ASSERT_EQ(r.written, want.out.size()) << seed << " spare " << spare;
      EXPECT_EQ(0, memcmp(out.data(), want.out.data(), want.out.size())) << seed << " spare " << spare;
      EXPECT_EQ(r.consumed, want.consumed) << seed << " spare " << spare;
      EXPECT_EQ(0, memcmp(window, want.window, sizeof window)) << seed << " spare " << spare;
    }
    for (int cut = 0; cut < 20; ++cut) {
      // Falls between 1 and 2000 bytes short of the full output, so the decoder always overflows
      // and does so near the end. The limit by the output size keeps the subtraction from going
      // below zero.
      const size_t capacity = want.out.size() - 1 - rng() % std::min<size_t>(want.out.size(), 2000);
      GuardedBytes in(stream);
      GuardedBytes small(capacity);
      uint8_t window[4096];
      memcpy(window, start, sizeof window);
      const FsysLzssResult r = fsys_lzss_decode(in.data(), in.size(), small.data(), capacity, window);
      EXPECT_EQ(r.status, FSYS_LZSS_OVERFLOW) << seed << " capacity " << capacity;
      ASSERT_EQ(r.written, capacity) << seed;
      EXPECT_EQ(0, memcmp(small.data(), want.out.data(), capacity)) << seed << " capacity " << capacity;
    }
  }
}

TEST(Lzss, MalformedHeadersAreRefusedWithoutReadingPastTheData) {
  const Bytes data = fsys_test::text_like(3000, 9);
  const Bytes packed = fsys_test::lzss_pack(data);

  struct Case {
    const char* what;
    size_t size;  // bytes of the packed data given
    uint32_t comp;  // compSize written into the header
    FsysLzssStatus status;
  };
  const uint32_t whole = uint32_t(packed.size());
  // compSize includes the header, so 16 is valid and means an empty stream while 15 is refused. A
  // compSize larger than the data is reported as truncated, but the bytes that are there are still
  // decoded.
  const Case cases[] = {
      {"fewer bytes than the header", 15, whole, FSYS_LZSS_BAD_HEADER},
      {"compSize below the header", whole, 15, FSYS_LZSS_BAD_HEADER},
      {"compSize of the header alone", whole, 16, FSYS_LZSS_OK},
      {"compSize beyond the data", whole, whole + 1000, FSYS_LZSS_TRUNCATED},
      {"compSize at its largest", whole, 0xFFFFFFFFu, FSYS_LZSS_TRUNCATED},
      {"data cut in the middle", whole / 2, whole, FSYS_LZSS_TRUNCATED},
  };
  for (const Case& c : cases) {
    Bytes p = packed;
    fsys_test::put32(p, 8, c.comp);
    GuardedBytes in(p.data(), c.size);
    GuardedBytes out(data.size());
    const FsysLzssResult r = fsys_lzss_unpack(in.data(), in.size(), out.data(), out.size(), nullptr);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == FSYS_LZSS_TRUNCATED) {
      // All stream bytes present must have been used, and what they gave must be a correct
      // beginning of the original data.
      EXPECT_EQ(r.consumed, c.size - 16) << c.what;
      EXPECT_EQ(0, memcmp(out.data(), data.data(), r.written)) << c.what;
    }
  }
  // With a size of zero the null pointers must not be touched. The recognition test likewise needs
  // four bytes for the mark, so three are refused even though they match so far.
  EXPECT_EQ(fsys_lzss_unpack(nullptr, 0, nullptr, 0, nullptr).status, FSYS_LZSS_BAD_HEADER);
  EXPECT_TRUE(fsys_lzss_is_packed(packed.data(), packed.size()));
  EXPECT_FALSE(fsys_lzss_is_packed(packed.data(), 3));
  EXPECT_FALSE(fsys_lzss_is_packed(data.data(), data.size()));
}

TEST(Lzss, WindowResetKeepsTheLastEighteenBytes) {
  uint8_t window[4096];
  memset(window, 0xAB, sizeof window);
  fsys_lzss_window_reset(window);
  // 0xFEE is 4078, so positions 0 to 4077 are cleared and 4078 to 4095 keep their old value.
  // Clearing the tail too would change the output of streams that refer to it before writing
  // there.
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(window[i], i < 0xFEE ? 0 : 0xAB) << i;
}

}  // namespace
