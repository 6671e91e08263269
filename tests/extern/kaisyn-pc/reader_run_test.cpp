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

// Several readers' runs in one call, ADPCM ones decoded two at a time, give what each
// reader's own salPCReadSamples gives: values, answers and reader state, with metadata
// (loop context) and without, across loop ends and a sample's end, and with other
// encodings among them.
TEST(KaisynReader, SeveralRunsAtOnceMatchEachReadersOwn) {
  struct Run {
    u8 comp;
    bool meta;
    u32 length, loop, loopLength, offset, count;
  };
  const Run runs[] = {
      {0, true, 300, 40, 200, 0, 257},
      {0, false, 90, 0, 0, 0, 120},
      {2, false, 50, 0, 50, 3, 77},
      {1, true, 280, 0, 280, 30, 250},
      {0, true, 70, 0, 0, 0, 100},
      {3, false, 60, 10, 20, 0, 45},
      {0, true, 140, 14, 126, 0, 1},
      {4, true, 112, 28, 84, 0, 300},
      // More ADPCM runs than two groups of eight take, whole frames and broken ones, one
      // with no samples asked for and one whose coefficients clamp most outputs; the last,
      // alone in the third group, loops back to a history of -32768 twice under a pair of
      // -32768, the one sum that no 32-bit pair of products holds.
      {0, true, 1000, 0, 1000, 0, 900},
      {0, false, 500, 7, 480, 0, 1024},
      {0, true, 60, 0, 60, 0, 0},
      {0, true, 333, 11, 300, 0, 500},
      {1, true, 196, 0, 196, 14, 180},
      {0, false, 77, 0, 0, 0, 90},
      {4, true, 168, 14, 140, 0, 333},
      {0, true, 2000, 500, 1500, 0, 1100},
      {0, true, 29, 0, 29, 0, 64},
      {0, true, 420, 100, 300, 0, 777},
      {0, true, 56, 0, 56, 0, 200},
  };
  constexpr u32 kRuns = sizeof(runs) / sizeof(runs[0]);
  std::vector<std::vector<u8>> bytes;
  std::vector<std::vector<u8>> infos;
  SAMPLE_INFO samples[kRuns];
  KaisynPCMReader together[kRuns];
  KaisynPCMReader alone[kRuns];
  std::vector<s16> outTogether[kRuns];
  u32 lives[kRuns];
  KaisynPCReadRun batch[kRuns];
  for (u32 i = 0; i < kRuns; ++i) {
    const Run& r = runs[i];
    bytes.push_back(make_bytes(r.length, r.comp));
    infos.emplace_back(sizeof(DSPADPCMplusInfo) + 6 * ((r.length + 13) / 14), 0);
    auto* info = reinterpret_cast<DSPADPCMplusInfo*>(infos.back().data());
    for (int c = 0; c < 16; ++c) info->coefTab[c / 2][c % 2] = static_cast<s16>((c * 977 + i * 131) % 4096 - 1024);
    if (i == kRuns - 2) {
      for (int c = 0; c < 16; ++c) info->coefTab[c / 2][c % 2] = static_cast<s16>(c % 2 == 0 ? 32767 : -32768);
    }
    info->initialPS = 0x24;
    info->loopPS = 0x31;
    info->loopY0 = static_cast<s16>(100 * i);
    info->loopY1 = static_cast<s16>(-50 * i);
    if (i == kRuns - 1) {
      for (int c = 0; c < 16; ++c) info->coefTab[c / 2][c % 2] = -32768;
      info->loopY0 = info->loopY1 = -32768;
    }
    for (u32 f = 0; f < (r.length + 13) / 14; ++f) info->blk[f] = DSPADPCMblock{static_cast<s16>(f * 3), 7, 0x15, 0};
    SAMPLE_INFO& s = samples[i];
    s = SAMPLE_INFO{};
    s.addr = bytes.back().data();
    s.extraData = r.meta ? info : nullptr;
    s.length = r.length;
    s.loop = r.loop;
    s.loopLength = r.loopLength;
    s.offset = r.offset;
    s.compType = r.comp;
    ASSERT_TRUE(salPCInitReader(&together[i], &s));
    alone[i] = together[i];
    outTogether[i].assign(r.count, 0x5A5A);
    batch[i] = KaisynPCReadRun{&together[i], &samples[i], 0x40, outTogether[i].data(), r.count, &lives[i]};
  }
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    salPCReadSampleRuns(kRuns, batch);
    for (u32 i = 0; i < kRuns; ++i) {
      SCOPED_TRACE(i);
      std::vector<s16> want(runs[i].count);
      EXPECT_EQ(lives[i], salPCReadSamples(&alone[i], &samples[i], 0x40, want.data(), runs[i].count));
      EXPECT_EQ(outTogether[i], want);
      EXPECT_EQ(together[i].position, alone[i].position);
      EXPECT_EQ(together[i].ended, alone[i].ended);
      EXPECT_EQ(together[i].yn1, alone[i].yn1);
      EXPECT_EQ(together[i].yn2, alone[i].yn2);
      EXPECT_EQ(together[i].predictorScale, alone[i].predictorScale);
      EXPECT_EQ(together[i].useInitialPS, alone[i].useInitialPS);
    }
  }
}

}  // namespace
