// Cries: the length texts, the WAV image of both variants, the one-entry cache keyed by the
// disc's serial, and a play through SDL's dummy audio driver.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "studio/cry.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Checks cry playback at three levels: the WAV bytes built from a hand-made sound, the decode
// cache behind `cry_for`, and a whole `play_cry` on a disc image. The byte readers let the tests
// compare header fields by offset. The fixture resets the shared state in `g` and the cry cache
// around each test, so a test that needs a disc calls `open_disc` first and decode counts start
// afresh.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened before its shift: a top byte of 0x80 or more would otherwise shift into
  // the sign bit of an int.
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(StudioCry, LengthsAndTheWavImage) {
  // 44100 samples at 22050 Hz last 2.0 s; the variant played at 17640 Hz, four fifths of the rate,
  // lasts 2.5 s.
  std::vector<int16_t> pcm(44100, 0);
  pcm[0] = -2;
  pcm[1] = 0x1234;
  const VaskSound snd{22050, 44100, pcm.data()};
  EXPECT_EQ(cry_length(snd, false), tx("studio.cries.seconds", {{"n", u"2.0"}}));
  EXPECT_EQ(cry_length(snd, true), tx("studio.cries.seconds", {{"n", u"2.5"}}));
  EXPECT_EQ(cry_length(VaskSound{0, 10, pcm.data()}, false), u"");
  std::vector<uint8_t> wav;
  cry_wav(snd, true, wav);
  ASSERT_EQ(wav.size(), 44u + 88200u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count.
  EXPECT_EQ(le32(wav, 4), 88200u + 36u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1);
  EXPECT_EQ(le16(wav, 22), 1);
  EXPECT_EQ(le32(wav, 24), 17640u);
  EXPECT_EQ(le32(wav, 28), 35280u);
  EXPECT_EQ(le16(wav, 32), 2);
  EXPECT_EQ(le16(wav, 34), 16);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(le32(wav, 40), 88200u);
  EXPECT_EQ(le16(wav, 44), 0xFFFE);
  EXPECT_EQ(le16(wav, 46), 0x1234);
  // The same vector is passed again: the call must replace the old image, as appending would leave
  // 17640 at offset 24.
  cry_wav(snd, false, wav);
  EXPECT_EQ(le32(wav, 24), 22050u);
}

class StudioCryDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    cry_reset();
    log_open(dir_.path() + "/logs", false);
  }
  void TearDown() override {
    cry_reset();
    win_state_reset();
  }
  void open_disc() {
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string path = dir_.write("game.iso", gamedisc::container(image, "iso"));
    char err[256] = {};
    g.disc = std::shared_ptr<VaskDisc>(vask_disc_open(path.c_str(), err, sizeof err), vask_disc_close);
    ASSERT_TRUE(g.disc) << err;
    // The disc is put in `g` directly, so the serial has to be raised here; otherwise the cache
    // would still answer for the previous disc.
    ++g.disc_serial;
  }
  vask_test::TempFolder dir_{"studio_cry"};
};

TEST_F(StudioCryDisc, DecodedOncePerSpeciesAndDisc) {
  EXPECT_EQ(cry_for(1), nullptr);  // no disc
  open_disc();
  const VaskSound* a = cry_for(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rate, 200);
  EXPECT_EQ(cry_decodes(), 1);
  cry_for(1);
  EXPECT_EQ(cry_decodes(), 1);
  EXPECT_EQ(cry_for(2), nullptr);  // a row without a cry
  EXPECT_EQ(cry_decodes(), 2);
  // A null result is cached too, so asking again leaves the count at 2.
  EXPECT_EQ(cry_for(2), nullptr);
  EXPECT_EQ(cry_decodes(), 2);
  // Species 2 took the only entry, so species 1 is decoded again.
  cry_for(1);
  EXPECT_EQ(cry_decodes(), 3);
  // Another disc, which may well sit at the old one's address: decoded anew.
  g.disc.reset();
  open_disc();
  cry_for(1);
  EXPECT_EQ(cry_decodes(), 4);
  EXPECT_EQ(cry_for(-1), nullptr);
}

TEST_F(StudioCryDisc, PlaysThroughTheAudioDevice) {
  // SDL picks its driver when the subsystem starts, so the hint must come first.
  SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
  if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) GTEST_SKIP() << "no dummy audio: " << SDL_GetError();
  open_disc();
  play_cry(false);  // no species shown
  EXPECT_TRUE(cry_last_wav().empty());
  g.all = {studio_test::entry(1, u"Kivvet")};
  g.selected = 0;
  play_cry(true);
  const std::vector<uint8_t>& wav = cry_last_wav();
  // 100 samples of 2 bytes follow the header; 200 Hz becomes 160 Hz.
  ASSERT_EQ(wav.size(), 44u + 200u);
  EXPECT_EQ(le32(wav, 24), 160u);
  play_cry(false);
  EXPECT_EQ(le32(cry_last_wav(), 24), 200u);
  cry_reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Flushed first, so that the file read next holds both lines.
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_NE(text.find("[cry] fainting preview: species 1, 160 Hz, 100 samples\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[cry] cry: species 1, 200 Hz, 100 samples\n"), std::string::npos) << text;
}

}  // namespace
