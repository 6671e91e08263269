// The save slots' reader of a card save file: the newest save's facts, a damaged newest
// save that falls back to the one before it, files with no save, files of the wrong size
// and broken slot headers; the bytes and the card task's legacy flags stay as they were.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "records/card_save.h"
#include "support/card_save_writer.h"

namespace {

using cardsavew::Save;

TEST(CardSaveFacts, TheNewestSaveGivesTheFactsAndTheBytesStay) {
  Save older;
  older.trainer = u"Old";
  older.counter = 4;
  Save newest;
  newest.trainer = u"Wes\u00c9";
  newest.counter = 5;
  newest.play_seconds = 3725.9f;
  newest.floor_id = 0x0302;
  newest.story_word0 = 0x80000001u;
  const std::vector<uint8_t> file = cardsavew::card_file({older, newest});
  const std::vector<uint8_t> before = file;
  // Both flags start as TRUE so that a reader which clears or resets them shows up in the checks
  // after the call.
  s_mcLegacyPc = TRUE;
  s_mcLoadedLegacy = TRUE;
  PcSaveFacts f;
  ASSERT_EQ(cardSaveReadFacts(file.data(), file.size(), &f), 1);
  EXPECT_EQ(file, before);
  EXPECT_EQ(s_mcLegacyPc, TRUE);
  EXPECT_EQ(s_mcLoadedLegacy, TRUE);
  // The flags are globals that outlive this test, so they go back to FALSE for whatever runs next
  // in the process.
  s_mcLegacyPc = FALSE;
  s_mcLoadedLegacy = FALSE;
  EXPECT_EQ(f.has_save, 1);
  EXPECT_EQ(f.damaged, 0);
  // The fraction is dropped, not rounded: 3725.9 gives 3725.
  EXPECT_EQ(f.play_seconds, 3725u);
  EXPECT_EQ(f.floor_id, 0x0302u);
  EXPECT_EQ(f.save_count, 5);
  // With only the top and bottom bits set, a wrong byte order would show, as 0x01000080.
  EXPECT_EQ(f.story_flags[0], 0x80000001u);
  const uint16_t want[] = {'W', 'e', 's', 0xC9, 0};
  EXPECT_EQ(memcmp(f.trainer, want, sizeof want), 0);
}

TEST(CardSaveFacts, ADamagedNewestSaveMarksTheFileAndTheOneBeforeIsRead) {
  Save older;
  older.trainer = u"Old";
  older.counter = 1;
  Save newest;
  newest.counter = 2;
  std::vector<uint8_t> file = cardsavew::card_file({older, newest});
  // Skips the header region and the first slot, so the flipped bit lands in the second save, the
  // one with counter 2.
  file[CARD_SAVE_HEADER_REGION + CARD_SAVE_SLOT_SIZE + 5000] ^= 0x40;
  PcSaveFacts f;
  // The result is 0 even though the facts are filled in, here from the save with counter 1.
  EXPECT_EQ(cardSaveReadFacts(file.data(), file.size(), &f), 0);
  EXPECT_EQ(f.has_save, 1);
  EXPECT_EQ(f.damaged, 1);
  EXPECT_EQ(f.save_count, 1);
  EXPECT_EQ(f.trainer[0], 'O');
}

TEST(CardSaveFacts, FilesWithoutASaveOrOfAnotherShape) {
  // has_save is 0 just for the new file; a file that can't be read still counts as holding a save,
  // with damaged set.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int has_save;
    int damaged;
  };
  std::vector<uint8_t> only = cardsavew::card_file({Save{}});
  std::vector<uint8_t> flipped = only;
  flipped[CARD_SAVE_HEADER_REGION + 70000] ^= 1;
  std::vector<uint8_t> broken_header = only;
  // Byte 9 lies in the third slot's summed header words, so the sum is off by 0x100000 while the
  // save in the first slot stays intact.
  broken_header[CARD_SAVE_HEADER_REGION + 2 * CARD_SAVE_SLOT_SIZE + 9] ^= 0x10;
  const Case cases[] = {
      {"a new file", cardsavew::card_file({}), 0, 0},
      {"a flipped byte", flipped, 1, 1},
      {"a slot header that does not sum", broken_header, 1, 1},
      {"a file cut short", std::vector<uint8_t>(only.begin(), only.end() - 8192), 1, 1},
      {"no bytes", {}, 1, 1},
  };
  for (const Case& c : cases) {
    PcSaveFacts f;
    EXPECT_EQ(cardSaveReadFacts(c.file.data(), c.file.size(), &f), 0) << c.what;
    EXPECT_EQ(f.has_save, c.has_save) << c.what;
    EXPECT_EQ(f.damaged, c.damaged) << c.what;
  }
}

}  // namespace
