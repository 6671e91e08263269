#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;

struct Bank {
  gamedisc::SoundBank s;
  Bytes samp;
  bool decode(uint16_t fx, VaskSound* out) const {
    return vask::decode_cry({&s.proj, &s.pool, &s.sdir, &samp}, fx, out);
  }
};

TEST(StudioCry, KeyAndRootSetTheRate) {
  for (const int key : {60, 72}) {
    Bank b{gamedisc::sound_bank(0x10, 5, 7, uint8_t(key), 60, 200, 20, 0), gamedisc::adpcm_frames(20, {1, 2, -3})};
    VaskSound snd{};
    ASSERT_TRUE(b.decode(0x10, &snd)) << key;
    EXPECT_EQ(snd.rate, key == 60 ? 200 : 400);
    ASSERT_EQ(snd.count, 20);  // not a multiple of 14: the last frame is used in part
    EXPECT_EQ(snd.pcm[0], 1);
    EXPECT_EQ(snd.pcm[2], -3);
    vask_sound_free(&snd);
    vask_sound_free(&snd);
    EXPECT_EQ(snd.pcm, nullptr);
  }
  Bank b{gamedisc::sound_bank(0x10, 5, 7, 60, 60, 200, 20, 0, true), gamedisc::adpcm_frames(20, {1})};
  VaskSound snd{};
  EXPECT_TRUE(b.decode(0x10, &snd));  // a group naming the effect without a macro does not stop the walk
  vask_sound_free(&snd);
  EXPECT_FALSE(b.decode(0x11, &snd));
  Bank short_data{gamedisc::sound_bank(0x10, 5, 7, 60, 60, 200, 20, 0), gamedisc::adpcm_frames(14, {1})};
  EXPECT_FALSE(short_data.decode(0x10, &snd));
  vask_sound_free(nullptr);
}

TEST(StudioCry, TheStepWrapsIn32BitsBeforeTheClamp) {
  // Coefficients of 0x7FFF with history at the top make the sum pass 2^31: the console
  // wraps it and then clamps what is left.
  Bank b{gamedisc::sound_bank(0x10, 5, 7, 60, 60, 100, 3, 0), {}};
  for (int i = 0; i < 16; ++i) gamedisc::be16(b.s.sdir, 104 + 8 + 2 * size_t(i), 0x7FFF);
  b.samp = {0x0F, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};  // scale 15, nibbles of 7
  VaskSound snd{};
  ASSERT_TRUE(b.decode(0x10, &snd));
  ASSERT_EQ(snd.count, 3);
  EXPECT_EQ(snd.pcm[0], 32767);
  EXPECT_EQ(snd.pcm[1], 32767);
  // (7 << 26) + 2 * 0x7FFF * 32767 + 1024 passes 2^31: wrapped it is negative, clamped -32768.
  EXPECT_EQ(snd.pcm[2], -32768);
  vask_sound_free(&snd);
}

TEST(StudioCry, CriesThroughTheDisc) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  VaskSound snd{};
  ASSERT_EQ(vask_species_cry(d.get(), 1, &snd), 1);
  EXPECT_EQ(snd.rate, 200);
  EXPECT_EQ(snd.count, 100);
  vask_sound_free(&snd);
  EXPECT_EQ(vask_species_cry(d.get(), 2, &snd), 0);  // an unmarked row
  EXPECT_EQ(snd.pcm, nullptr);
  EXPECT_EQ(snd.count, 0);
  ASSERT_EQ(vask_species_cry(d.get(), 3, &snd), 1);  // only the second bank has it
  EXPECT_EQ(snd.rate, 400);
  EXPECT_EQ(snd.count, 30);
  vask_sound_free(&snd);
  EXPECT_EQ(vask_species_cry(d.get(), 9999, &snd), 0);
  EXPECT_EQ(vask_species_cry(nullptr, 1, &snd), 0);
}

}  // namespace
