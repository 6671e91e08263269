// Reading a run of samples in one call must give exactly what the same number of single
// reads gives: values, cursor, end flag, and how many came from the sample.
#include <gtest/gtest.h>

#include <vector>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"

namespace {

struct RunCase {
  const char* name;
  u8 comp;
  u32 length;
  u32 loop;
  u32 loopLength;
  u32 offset;
};

// ADPCM data with no metadata: any bytes decode, with the header byte as the scale.
std::vector<u8> make_bytes(u32 length, u8 comp) {
  const u32 bytes = comp == 2 ? length * 2 : comp == 3 ? length : (length + 13) / 14 * 8;
  std::vector<u8> data(bytes);
  for (u32 i = 0; i < bytes; ++i) data[i] = static_cast<u8>(i * 73 + 11);
  return data;
}

TEST(KaisynReader, RunsMatchSingleReads) {
  const RunCase cases[] = {
      {"pcm16 one-shot", 2, 50, 0, 0, 0},
      {"pcm16 whole loop", 2, 40, 0, 40, 0},
      {"pcm16 inner loop from an offset", 2, 60, 17, 23, 5},
      {"pcm16 loop of one", 2, 9, 8, 1, 0},
      {"pcm8 one-shot from an offset", 3, 30, 0, 0, 12},
      {"pcm8 inner loop", 3, 45, 10, 20, 0},
      {"adpcm one-shot", 0, 70, 0, 0, 0},
      {"adpcm loop", 0, 56, 14, 28, 0},
  };
  const u32 chunks[] = {1, 3, 16, 41, 160};
  for (const RunCase& c : cases) {
    for (u32 chunk : chunks) {
      SCOPED_TRACE(testing::Message() << c.name << ", runs of " << chunk);
      std::vector<u8> data = make_bytes(c.length, c.comp);
      SAMPLE_INFO s{};
      s.addr = data.data();
      s.length = c.length;
      s.loop = c.loop;
      s.loopLength = c.loopLength;
      s.offset = c.offset;
      s.compType = c.comp;
      KaisynPCMReader single{};
      KaisynPCMReader bulk{};
      ASSERT_TRUE(salPCInitReader(&single, &s));
      ASSERT_TRUE(salPCInitReader(&bulk, &s));
      std::vector<s16> got(chunk);
      for (u32 read = 0; read < 200; read += chunk) {
        u32 live = 0;
        std::vector<s16> want(chunk);
        for (u32 i = 0; i < chunk; ++i) {
          want[i] = salPCReadSample(&single, &s, 0);
          if (!single.ended) live = i + 1;
        }
        EXPECT_EQ(salPCReadSamples(&bulk, &s, 0, got.data(), chunk), live);
        ASSERT_EQ(got, want) << "at sample " << read;
        EXPECT_EQ(bulk.position, single.position);
        EXPECT_EQ(bulk.ended, single.ended);
        EXPECT_EQ(bulk.yn1, single.yn1);
        EXPECT_EQ(bulk.yn2, single.yn2);
      }
    }
  }
}

}  // namespace
