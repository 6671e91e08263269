// The GCI folder card: naming, the folder scan, saves and their changes on disk.
#include "doredo/card/CardGciFolder.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card_test_support.hpp"

namespace {

using namespace doredo::card;
using cardtest::CardTest;
namespace fs = std::filesystem;
using cardtest::FailRenames;
using cardtest::pattern;
using cardtest::slurp;
using cardtest::spit;

// A GCI file of `blocks` blocks in the console's byte order, filled with a pattern.
std::vector<uint8_t> gci_bytes(const char* game, const char* maker, const char* name, uint16_t blocks,
                               uint32_t seed = 1) {
  // The result is 64 bytes of entry and then the data, so one block makes 8256 bytes and two make
  // 16448. Different seeds let a test tell two files of the same save apart.
  File entry(name);
  std::memcpy(entry.m_game, game, 4);
  std::memcpy(entry.m_maker, maker, 2);
  entry.m_iconAddress = 0xFFFFFFFFu;
  entry.m_commentAddr = 0;
  entry.m_firstBlock = 5;
  entry.m_blockCount = blocks;
  // The fields are set in host order, so the swap has to come after the last of them and before
  // the raw bytes are copied out.
  entry.swapEndian();
  std::vector<uint8_t> bytes(entry.raw(), entry.raw() + 64);
  const std::vector<uint8_t> data = pattern(size_t{blocks} * 8192, seed);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

class GciFolder : public CardTest {
 protected:
  // The base set-up runs first because the card folder is made inside its m_dir.
  void SetUp() override {
    CardTest::SetUp();
    m_folder = m_dir / "Card A";
    fs::create_directories(m_folder);
  }

  // Opens m_folder as a card of the game RQ4E and checks the state it ends in. A folder with a
  // damaged save still opens, so open() returns true and only the state says BROKEN. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value.
  CardGciFolder opened(ECardResult state = ECardResult::READY) {
    CardGciFolder card;
    // The game and maker codes are given before the scan, which needs them to tell the game's own
    // files from those of other games.
    card.InitCard("RQ4E", "01");
    EXPECT_TRUE(card.open(m_folder));
    EXPECT_EQ(card.getError(), state);
    return card;
  }

  fs::path m_folder;
};

TEST(GciNames, CanonicalNames) {
  struct Case {
    std::string game, maker, name, expected;
  };
  // A name is built as maker-game-name.gci. Characters that file systems refuse, and control
  // characters, each become one underscore, while the UTF-8 bytes pass unchanged. Codes of the
  // wrong length, names above 32 bytes and embedded zeros give an empty result. Strings holding a
  // zero are built with an explicit length, since they would otherwise end at it.
  const Case cases[] = {
      {"RQ4E", "01", "save", "01-RQ4E-save.gci"},
      {"RQ4E", "01", "a/b*c", "01-RQ4E-a_b_c.gci"},
      {"RQ4E", "01", "<>:\"\\|?", "01-RQ4E-_______.gci"},
      {"RQ4E", "01", std::string("tab\there\x01", 9), "01-RQ4E-tab_here_.gci"},
      {"RQ4E", "01", "caf\xC3\xA9", "01-RQ4E-caf\xC3\xA9.gci"},
      {"RQ4E", "01", std::string(32, 'x'), "01-RQ4E-" + std::string(32, 'x') + ".gci"},
      {"RQ4E", "01", std::string(33, 'x'), ""},
      {"RQ4", "01", "save", ""},
      {"RQ4E", "1", "save", ""},
      {"RQ4E", "01", std::string("sa\0ve", 5), ""},
      {std::string("RQ\0E", 4), "01", "save", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gci_filename(c.game, c.maker, c.name), c.expected) << c.name;
  }

  EXPECT_TRUE(is_gci_filename("01-RQ4E-save.gci"));
  // An underscore is accepted although it may stand for a replaced character: the check looks at
  // the form of the name alone and cannot tell the two apart.
  EXPECT_TRUE(is_gci_filename("01-RQ4E-a_b.gci"));
  EXPECT_TRUE(is_gci_filename("01-RQ4E-x.gci"));
  EXPECT_FALSE(is_gci_filename("01-RQ4E-.gci"));  // a save always has a name
  EXPECT_FALSE(is_gci_filename("01-RQ4E-save.GCI"));
  EXPECT_FALSE(is_gci_filename("save.gci"));
  EXPECT_FALSE(is_gci_filename("01_RQ4E-save.gci"));
  // A colon never survives into a canonical name, so a file holding one was not named by
  // gci_filename.
  EXPECT_FALSE(is_gci_filename("01-RQ4E-a:b.gci"));
  EXPECT_FALSE(is_gci_filename("01-RQ4E-" + std::string(33, 'x') + ".gci"));
}

// The function returns the size needed with the terminator, whether or not the name fits:
// "01-RQ4E-save.gci" has 16 characters, so it needs 17.
TEST(GciNames, FlatNameFunctionFillsOnlyWhenItFits) {
  char buffer[32];
  std::memset(buffer, 'z', sizeof(buffer));
  EXPECT_EQ(doredo_card_gci_filename("RQ4E", "01", "save", buffer, sizeof(buffer)), 17u);
  EXPECT_STREQ(buffer, "01-RQ4E-save.gci");

  std::memset(buffer, 'z', sizeof(buffer));
  // One byte short: the buffer becomes an empty string and nothing after its first byte is
  // touched. A cut-off name would point to a different file.
  EXPECT_EQ(doredo_card_gci_filename("RQ4E", "01", "save", buffer, 16), 17u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'z');

  // A null buffer of size 0 only asks for the size. A missing or malformed code gives 0 instead,
  // which no valid name can return.
  EXPECT_EQ(doredo_card_gci_filename("RQ4E", "01", "save", nullptr, 0), 17u);
  EXPECT_EQ(doredo_card_gci_filename(nullptr, "01", "save", buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(doredo_card_gci_filename("RQ4", "01", "save", buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

// The data is written in two pieces that meet 100 bytes into the second block, so neither piece is
// a whole number of blocks.
TEST_F(GciFolder, SaveRoundTripsByteForByte) {
  const std::vector<uint8_t> data = pattern(2 * 8192, 7);
  {
    CardGciFolder card = opened();
    FileHandle handle;
    ASSERT_EQ(card.createFile("save", 2 * 8192, handle), ECardResult::READY);
    EXPECT_EQ(handle.getFileNo(), 0u);
    card.seek(handle, 0, SeekOrigin::Begin);
    ASSERT_EQ(card.fileWrite(handle, data.data(), 8192 + 100), ECardResult::READY);
    // Transfers do not move the handle's offset, so the second piece needs its own seek; without
    // it, it would overwrite the start of the first.
    card.seek(handle, 8192 + 100, SeekOrigin::Begin);
    ASSERT_EQ(card.fileWrite(handle, data.data() + 8192 + 100, 8192 - 100), ECardResult::READY);
    EXPECT_EQ(card.closeFile(handle), ECardResult::READY);
    EXPECT_EQ(card.commit(), ECardResult::READY);
  }
  const fs::path file = m_folder / "01-RQ4E-save.gci";
  ASSERT_EQ(fs::file_size(file), 64u + 2 * 8192);

  // The first card is gone by now, so what this one reads can only come from the disk. A newly
  // opened handle starts at offset 0 and needs no seek.
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.openFile("save", handle), ECardResult::READY);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(card.fileRead(handle, back.data(), back.size()), ECardResult::READY);
  EXPECT_EQ(back, data);
  CardStat stat{};
  ASSERT_EQ(card.getStatus(handle, stat), ECardResult::READY);
  EXPECT_STREQ(stat.x0_fileName, "save");
  EXPECT_EQ(stat.x20_length, 2u * 8192);
  EXPECT_TRUE(cardtest::leftover_temporaries(m_dir).empty());
}

// The file is read back before any close or commit: creating a save puts it on disk at once.
TEST_F(GciFolder, NewSaveFileHoldsTheEntryAndZeroData) {
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.createFile("a/b*", 8192, handle), ECardResult::READY);
  const std::vector<uint8_t> bytes = slurp(m_folder / "01-RQ4E-a_b_.gci");
  ASSERT_EQ(bytes.size(), 8256u);
  // Only the file's name on disk has its characters replaced. The entry keeps "a/b*", the name the
  // game asks for.
  EXPECT_EQ(std::memcmp(bytes.data(), "RQ4E01\0\0a/b*", 12), 0);
  // These 20 values are bytes 44 to 63 of the entry, from the icon address to the comment address,
  // with first block 5 and block count 1. The time at bytes 40 to 43 depends on the clock and is
  // checked separately below.
  const uint8_t tail[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 4, 0, 0, 5, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes.data() + 44, tail, 20), 0);
  for (size_t i = 64; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], 0) << i;
  }
  EXPECT_NE(bytes[40] | bytes[41] | bytes[42] | bytes[43], 0);  // modified now
}

// A size must be a multiple of 8192 and not zero, and a card has 2043 blocks for saves, so 2044
// blocks are one too many even for an empty card.
TEST_F(GciFolder, CreateChecksInOrder) {
  CardGciFolder card = opened();
  FileHandle handle;
  EXPECT_EQ(card.createFile(std::string(33, 'n').c_str(), 8192, handle), ECardResult::NAMETOOLONG);
  EXPECT_EQ(card.createFile("save", 0, handle), ECardResult::FATAL_ERROR);
  EXPECT_EQ(card.createFile("save", 8191, handle), ECardResult::FATAL_ERROR);
  EXPECT_EQ(card.createFile("save", 2044u * 8192, handle), ECardResult::INSSPACE);
  EXPECT_EQ(card.createFile("", 8192, handle), ECardResult::FATAL_ERROR);
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::READY);
  EXPECT_EQ(card.createFile("save", 8192, handle), ECardResult::EXIST);
  // Something that is not the save at the save's own name is never replaced.
  fs::create_directories(m_folder / "01-RQ4E-other.gci");
  EXPECT_EQ(card.createFile("other", 8192, handle), ECardResult::EXIST);

  int32_t bytes = 0;
  int32_t files = 0;
  card.getFreeBlocks(bytes, files);
  // 16736256 is 2043 blocks of 8192 bytes. Only the one save that was made counts: the refused
  // attempts and the stray folder take neither blocks nor one of the 127 file numbers.
  EXPECT_EQ(bytes, 16736256 - 8192);
  EXPECT_EQ(files, 126);

  card.close();
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  EXPECT_EQ(card.createFile("new", 8192, handle), ECardResult::NOCARD);
  card.getFreeBlocks(bytes, files);
  // A closed card reports the room of an empty one, so these numbers alone do not show that a card
  // is there; getError() does.
  EXPECT_EQ(bytes, 16736256);
  EXPECT_EQ(files, 127);
}

// A file whose entry names a save of the current game but whose size is not what the entry
// claims (here cut to half its blocks), or a file too short for an entry under the game's own
// name, is a damaged save: the card answers BROKEN, as a console card with a damaged file
// does, and nothing of it is touched. A format (what the game offers for a broken card) puts
// the damaged files into "_deleted", keeps the whole saves where they are, and the card is
// ready, with room for a new save of that name. A damaged file of another game, or one beside
// a whole copy of its save, is only left out; a file of no save at all is never touched.
TEST_F(GciFolder, ADamagedSaveMakesTheCardBrokenAndAFormatKeepsItAside) {
  spit(m_folder / "01-RQ4E-good.gci", gci_bytes("RQ4E", "01", "good", 1, 3));
  std::vector<uint8_t> cut = gci_bytes("RQ4E", "01", "save", 2, 4);
  // The entry still claims two blocks, 16448 bytes, but only 64 + 8192 = 8256 are left.
  cut.resize(8256);
  spit(m_folder / "01-RQ4E-save.gci", cut);
  // Three bytes hold no entry, so only the file's name can say that it belongs to the game.
  spit(m_folder / "01-RQ4E-tiny.gci", {1, 2, 3});
  std::vector<uint8_t> other = gci_bytes("GXXE", "01", "other", 2, 5);
  // At 100 bytes the 64-byte entry is still whole, so the game code inside it shows that the save
  // belongs to another game.
  other.resize(100);
  spit(m_folder / "01-GXXE-other.gci", other);
  spit(m_folder / "notes.txt", {'h', 'i'});
  // A save deleted before under the tiny file's name: the format leaves it as it is.
  fs::create_directories(m_folder / "_deleted");
  const std::vector<uint8_t> deletedBefore = gci_bytes("RQ4E", "01", "tiny", 1, 6);
  spit(m_folder / "_deleted" / "01-RQ4E-tiny.gci", deletedBefore);

  CardGciFolder card = opened(ECardResult::BROKEN);
  ASSERT_EQ(card.files().size(), 1u);
  EXPECT_EQ(card.files()[0].filename, "01-RQ4E-good.gci");
  // Damaged files are listed in the order of their names. The one of the other game is listed too,
  // but with ours false it would not make the card BROKEN by itself.
  ASSERT_EQ(card.damaged().size(), 3u);
  EXPECT_EQ(card.damaged()[0].filename, "01-GXXE-other.gci");
  EXPECT_FALSE(card.damaged()[0].ours);
  EXPECT_EQ(card.damaged()[1].filename, "01-RQ4E-save.gci");
  EXPECT_EQ(card.damaged()[1].size, 8256u);
  EXPECT_EQ(card.damaged()[1].claimed, 64u + 2 * 8192);
  EXPECT_TRUE(card.damaged()[1].ours);
  EXPECT_EQ(card.damaged()[2].filename, "01-RQ4E-tiny.gci");
  // With no entry to read there is no claimed size, so it stays 0.
  EXPECT_EQ(card.damaged()[2].claimed, 0u);
  EXPECT_TRUE(card.damaged()[2].ours);
  EXPECT_TRUE(logged("Invalid GCI file size: '" + (m_folder / "01-RQ4E-save.gci").string() + "'"));
  EXPECT_TRUE(logged("Invalid GCI file size: '" + (m_folder / "01-RQ4E-tiny.gci").string() + "'"));
  EXPECT_TRUE(
      logged("holds a damaged save of the game, '01-RQ4E-save.gci' (8256 bytes where its entry takes 16448): the "
             "card answers that it is broken until it is formatted, which keeps the file in '_deleted'"));
  FileHandle handle;
  // While the card is BROKEN even the whole save cannot be opened; the whole card is refused, not
  // just the damaged file.
  EXPECT_EQ(card.openFile("good", handle), ECardResult::BROKEN);
  EXPECT_EQ(card.createFile("save", 8192, handle), ECardResult::BROKEN);
  EXPECT_EQ(slurp(m_folder / "01-RQ4E-save.gci"), cut);

  ASSERT_EQ(card.format(ECardSlot::SlotA), ECardResult::READY);
  EXPECT_EQ(card.getError(), ECardResult::READY);
  EXPECT_EQ(slurp(m_folder / "_deleted" / "01-RQ4E-save.gci"), cut);
  EXPECT_EQ(slurp(m_folder / "_deleted" / "01-RQ4E-tiny.gci"), deletedBefore);
  // The name was already taken in "_deleted", so a number goes in before the extension and the
  // older file is not overwritten.
  EXPECT_EQ(slurp(m_folder / "_deleted" / "01-RQ4E-tiny-2.gci"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(logged("Damaged save file '01-RQ4E-save.gci' is kept in '_deleted': the card was formatted"));
  EXPECT_TRUE(
      logged("Damaged save file '01-RQ4E-tiny.gci' is kept in '_deleted' as '01-RQ4E-tiny-2.gci': the card was "
             "formatted"));
  EXPECT_EQ(slurp(m_folder / "01-GXXE-other.gci"), other);
  EXPECT_EQ(slurp(m_folder / "notes.txt"), (std::vector<uint8_t>{'h', 'i'}));
  ASSERT_EQ(card.files().size(), 1u);
  ASSERT_EQ(card.openFile("good", handle), ECardResult::READY);
  std::vector<uint8_t> back(8192);
  ASSERT_EQ(card.fileRead(handle, back.data(), back.size()), ECardResult::READY);
  EXPECT_EQ(back, pattern(8192, 3));
  FileHandle made;
  ASSERT_EQ(card.createFile("save", 8192, made), ECardResult::READY);
  ASSERT_EQ(card.fileWrite(made, pattern(8192, 9).data(), 8192), ECardResult::READY);

  // A damaged copy beside a whole one of the same save breaks nothing: the whole one is it.
  card.close();
  // The name sorts before "01-RQ4E-save.gci", so the damaged copy comes first in name order and
  // the whole save must still win.
  spit(m_folder / "00-damaged-copy.gci", cut);
  // The folder is scanned when a card is opened, so a file put there by hand is seen only after
  // opening it again.
  card = opened();
  EXPECT_EQ(card.getError(), ECardResult::READY);
  ASSERT_EQ(card.openFile("save", made), ECardResult::READY);
  ASSERT_EQ(card.fileRead(made, back.data(), back.size()), ECardResult::READY);
  EXPECT_EQ(back, pattern(8192, 9));
  EXPECT_EQ(slurp(m_folder / "00-damaged-copy.gci"), cut);
}

// Two files are the same save when their entries say so, whatever the files are called. The first
// by name is used, so A.gci hides B.gci, and the extension is accepted in capitals too.
TEST_F(GciFolder, OneCopyPerSaveAndAtMost127Saves) {
  spit(m_folder / "A.gci", gci_bytes("RQ4E", "01", "same", 1, 1));
  spit(m_folder / "B.gci", gci_bytes("RQ4E", "01", "same", 1, 2));
  spit(m_folder / "save.GCI", gci_bytes("RQ4E", "01", "own", 1, 3));
  {
    CardGciFolder card = opened();
    ASSERT_EQ(card.files().size(), 2u);
    EXPECT_EQ(card.files()[0].filename, "A.gci");
    EXPECT_EQ(card.files()[1].filename, "save.GCI");
    EXPECT_TRUE(logged("Skipping save file '" + (m_folder / "B.gci").string() +
                       "': 'A.gci' in the same folder is the same save (one copy per folder)"));
    EXPECT_TRUE(logged("Save file 'save.GCI' read under its own name"));
    EXPECT_TRUE(logged("Save file 'A.gci' read under its own name"));

    // A save read under its own name is written there.
    FileHandle handle;
    ASSERT_EQ(card.openFile("own", handle), ECardResult::READY);
    const uint8_t mark[3] = {7, 8, 9};
    ASSERT_EQ(card.fileWrite(handle, mark, 3), ECardResult::READY);
    // Byte 64 is the first byte of data after the entry. Writing to the file the save was read
    // from avoids a second file of the same save under its canonical name.
    EXPECT_EQ(slurp(m_folder / "save.GCI")[64], 7);
    EXPECT_FALSE(fs::exists(m_folder / "01-RQ4E-own.gci"));
  }

  // With A.gci and save.GCI these make 128 saves, one more than a card holds. The card then
  // refuses to open instead of dropping a save.
  for (int i = 0; i < 126; ++i) {
    const std::string name = "s" + std::to_string(i);
    spit(m_folder / gci_filename("RQ4E", "01", name), gci_bytes("RQ4E", "01", name.c_str(), 1));
  }
  // Set up by hand because opened() expects open() to succeed.
  CardGciFolder card;
  card.InitCard("RQ4E", "01");
  EXPECT_FALSE(card.open(m_folder));
  EXPECT_EQ(card.getError(), ECardResult::BROKEN);
}

TEST_F(GciFolder, OpenOfMissingOrOddFolders) {
  CardGciFolder card;
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  EXPECT_FALSE(card.open(m_dir / "nothing"));
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  spit(m_dir / "plain", {1});
  EXPECT_FALSE(card.open(m_dir / "plain"));
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  // A missing folder is an ordinary state and not worth a log line.
  EXPECT_TRUE(lines().empty());

  // A first start: format makes the folder and an empty, usable card.
  EXPECT_FALSE(card.open(m_dir / "new" / "Card A"));
  EXPECT_EQ(card.format(ECardSlot::SlotA), ECardResult::READY);
  EXPECT_TRUE(fs::is_directory(m_dir / "new" / "Card A"));
  EXPECT_EQ(card.getError(), ECardResult::READY);

  EXPECT_EQ(card.probeCardFile(m_folder).x0_error, ECardResult::READY);
  EXPECT_EQ(card.probeCardFile(m_folder).x4_cardSize, 128u);
  EXPECT_EQ(card.probeCardFile(m_dir / "plain").x0_error, ECardResult::NOCARD);
  // Even a ready folder card gives no card file name.
  EXPECT_TRUE(card.cardFilename().empty());
}

TEST_F(GciFolder, TransfersStayInsideTheData) {
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::READY);
  uint8_t byte = 0;
  struct Case {
    int32_t offset;
    size_t size;
    ECardResult result;
  };
  // A transfer needs an offset from 0 up and an end no later than 8192. So a transfer of nothing
  // is allowed at 8192 but not at 8193, and one byte is allowed at 8191 but not at 8192.
  const Case cases[] = {
      {8192, 1, ECardResult::LIMIT}, {-1, 1, ECardResult::LIMIT},   {8191, 1, ECardResult::READY},
      {8192, 0, ECardResult::READY}, {8193, 0, ECardResult::LIMIT}, {0, 1, ECardResult::READY},
  };
  for (const Case& c : cases) {
    card.seek(handle, c.offset, SeekOrigin::Begin);
    EXPECT_EQ(card.fileRead(handle, &byte, c.size), c.result) << c.offset;
    EXPECT_EQ(card.fileWrite(handle, &byte, c.size), c.result) << c.offset;
    // Neither a transfer nor a refusal moves the offset.
    EXPECT_EQ(handle.getOffset(), c.offset);
  }
  // From the end the distance is subtracted, 8192 - 1 = 8191, while from the current place it is
  // added, 8191 - 91 = 8100.
  card.seek(handle, 1, SeekOrigin::End);
  EXPECT_EQ(handle.getOffset(), 8191);
  card.seek(handle, -91, SeekOrigin::Current);
  EXPECT_EQ(handle.getOffset(), 8100);

  EXPECT_EQ(card.closeFile(handle), ECardResult::READY);
  // Closing clears the handle, so later use fails: a transfer answers NOCARD and a second close
  // NOFILE. A handle with a number that no save has answers NOCARD as well.
  EXPECT_EQ(card.fileRead(handle, &byte, 1), ECardResult::NOCARD);
  EXPECT_EQ(card.closeFile(handle), ECardResult::NOFILE);
  FileHandle stray(40, 0);
  EXPECT_EQ(card.fileWrite(stray, &byte, 1), ECardResult::NOCARD);
}

TEST_F(GciFolder, BeforeWriteHookOncePerOpening) {
  // The hook is a plain function pointer, so its lambda cannot capture anything and the list has
  // to be static. Being static, it outlives one run of the test and is cleared first.
  static std::vector<std::string> calls;
  calls.clear();
  doredo_card_before_write = [](const char* path) { calls.emplace_back(path); };
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::READY);
  EXPECT_TRUE(calls.empty());  // not for a new save
  const uint8_t byte = 1;
  // The handle from createFile does not set off the hook either: there is no earlier content worth
  // keeping before a new save is written.
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::READY);
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::READY);
  EXPECT_TRUE(calls.empty());

  ASSERT_EQ(card.closeFile(handle), ECardResult::READY);
  ASSERT_EQ(card.openFile("save", handle), ECardResult::READY);
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::READY);
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::READY);
  // Opening the same save again by its number counts as a new opening, so the next write calls the
  // hook once more: two openings and three writes make two calls.
  ASSERT_EQ(card.openFile(handle.getFileNo(), handle), ECardResult::READY);
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::READY);
  // The hook is shared by the whole process and must not stay set for later tests.
  doredo_card_before_write = nullptr;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (m_folder / "01-RQ4E-save.gci").string());
}

TEST_F(GciFolder, WriteCutOffBeforeCommitKeepsTheOldSave) {
  const std::vector<uint8_t> old = gci_bytes("RQ4E", "01", "save", 2, 5);
  spit(m_folder / "01-RQ4E-save.gci", old);
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.openFile("save", handle), ECardResult::READY);
  const std::vector<uint8_t> fresh = pattern(2 * 8192, 6);
  {
    const FailRenames fail;
    // A write replaces the file as a whole by a rename, so when that fails the old save is
    // untouched. The error belongs to this write alone and the card stays READY.
    EXPECT_EQ(card.fileWrite(handle, fresh.data(), fresh.size()), ECardResult::IOERROR);
  }
  EXPECT_EQ(slurp(m_folder / "01-RQ4E-save.gci"), old);
  EXPECT_TRUE(cardtest::leftover_temporaries(m_dir).empty());
  EXPECT_EQ(card.getError(), ECardResult::READY);

  // A status change whose commit is cut off is taken back from the file.
  CardStat stat{};
  ASSERT_EQ(card.getStatus(handle, stat), ECardResult::READY);
  stat.x30_iconAddr = 0x200;
  // setStatus changes the entry in memory only and therefore succeeds; the file changes at
  // commit().
  ASSERT_EQ(card.setStatus(handle, stat), ECardResult::READY);
  {
    const FailRenames fail;
    EXPECT_EQ(card.commit(), ECardResult::IOERROR);
  }
  ASSERT_EQ(card.getStatus(handle, stat), ECardResult::READY);
  // Back to the address the file was made with. Otherwise the card would go on showing a status
  // that the disk does not hold.
  EXPECT_EQ(stat.x30_iconAddr, 0xFFFFFFFFu);
  EXPECT_EQ(card.getError(), ECardResult::READY);
  EXPECT_EQ(slurp(m_folder / "01-RQ4E-save.gci"), old);

  stat.x30_iconAddr = 0x200;
  stat.x2e_bannerFormat = 1;
  ASSERT_EQ(card.setStatus(handle.getFileNo(), stat), ECardResult::READY);
  ASSERT_EQ(card.commit(), ECardResult::READY);
  // A second card shows that the status reached the disk and not just the first card's memory.
  CardGciFolder again = opened();
  ASSERT_EQ(again.getStatus(0u, stat), ECardResult::READY);
  EXPECT_EQ(stat.x30_iconAddr, 0x200u);
  EXPECT_EQ(stat.x2e_bannerFormat, 1);
}

TEST_F(GciFolder, OpeningRemovesFilesLeftByKilledSaves) {
  const std::vector<uint8_t> save = gci_bytes("RQ4E", "01", "save", 2, 5);
  spit(m_folder / "01-RQ4E-save.gci", save);
  // This leftover is a complete save with other contents, yet it must not take the place of the
  // real file: nothing shows that its write was finished.
  spit(m_folder / "01-RQ4E-save.gci.tmp-42", gci_bytes("RQ4E", "01", "save", 2, 6));
  spit(m_folder / "01-RQ4E-other.GCI.tmp-7", {1});
  spit(m_folder / "notes.txt.tmp-3", {1});
  CardGciFolder card = opened();
  // A temporary is removed when ".tmp-" and a number follow a GCI extension, in capitals or not.
  // Leftovers of other files are not the card's to delete.
  EXPECT_EQ(cardtest::leftover_temporaries(m_dir), std::vector<std::string>{"notes.txt.tmp-3"})
      << "temporaries of saves go, other files stay";
  EXPECT_EQ(slurp(m_folder / "01-RQ4E-save.gci"), save);
  int32_t bytes = 0;
  int32_t files = 0;
  card.getFreeBlocks(bytes, files);
  EXPECT_EQ(files, 126);
}

TEST_F(GciFolder, DeleteMovesTheFileAsideAndFreesItsNumber) {
  CardGciFolder card = opened();
  FileHandle first;
  FileHandle second;
  ASSERT_EQ(card.createFile("one", 8192, first), ECardResult::READY);
  ASSERT_EQ(card.createFile("two", 8192, second), ECardResult::READY);
  // Handles from createFile count as open files. The deletion below works although the handle of
  // "one" was never closed.
  EXPECT_TRUE(card.anyFileOpen());
  ASSERT_EQ(card.deleteFile("one"), ECardResult::READY);
  EXPECT_FALSE(fs::exists(m_folder / "01-RQ4E-one.gci"));
  EXPECT_EQ(fs::file_size(m_folder / "_deleted" / "01-RQ4E-one.gci"), 8256u);
  EXPECT_EQ(card.deleteFile("one"), ECardResult::NOFILE);
  // Number 0 is now a hole and 7 was never used; both answer NOFILE.
  EXPECT_EQ(card.deleteFile(0u), ECardResult::NOFILE);
  EXPECT_EQ(card.deleteFile(7u), ECardResult::NOFILE);
  CardStat stat{};
  EXPECT_EQ(card.getStatus(0u, stat), ECardResult::NOFILE);
  // File numbers never move; the hole is taken by the next save.
  EXPECT_EQ(card.getStatus(1u, stat), ECardResult::READY);
  FileHandle third;
  ASSERT_EQ(card.createFile("three", 8192, third), ECardResult::READY);
  EXPECT_EQ(third.getFileNo(), 0u);

  // The folder of deleted saves is never read back as part of the card.
  CardGciFolder again = opened();
  EXPECT_EQ(again.files().size(), 2u);
}

TEST_F(GciFolder, RenameMovesTheSaveToItsNewName) {
  CardGciFolder card = opened();
  FileHandle handle;
  ASSERT_EQ(card.createFile("old", 8192, handle), ECardResult::READY);
  const std::vector<uint8_t> data = pattern(8192, 9);
  ASSERT_EQ(card.fileWrite(handle, data.data(), data.size()), ECardResult::READY);
  // A second save, so that the rename has a taken name to run into.
  ASSERT_EQ(card.createFile("taken", 8192, handle), ECardResult::READY);

  EXPECT_EQ(card.renameFile("old", std::string(33, 'x').c_str()), ECardResult::NAMETOOLONG);
  EXPECT_EQ(card.renameFile("missing", "new"), ECardResult::NOFILE);
  EXPECT_EQ(card.renameFile("old", "taken"), ECardResult::EXIST);
  ASSERT_EQ(card.renameFile("old", "new"), ECardResult::READY);
  EXPECT_FALSE(fs::exists(m_folder / "01-RQ4E-old.gci"));
  const std::vector<uint8_t> bytes = slurp(m_folder / "01-RQ4E-new.gci");
  ASSERT_EQ(bytes.size(), 8256u);
  // The name lies at byte 8 of the entry and has to change along with the file's name, since the
  // card finds a save by its entry.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8), "new");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + 64));

  CardGciFolder again = opened();
  FileHandle renamed;
  EXPECT_EQ(again.openFile("new", renamed), ECardResult::READY);
  EXPECT_EQ(again.openFile("old", renamed), ECardResult::NOFILE);
}

}  // namespace

namespace {

std::string text_of_file(const fs::path& path) {
  const std::vector<uint8_t> bytes = slurp(path);
  return std::string(bytes.begin(), bytes.end());
}

// The serial lies in card-serial.txt in the folder and is made when the card is first opened. It
// follows the folder's contents, not its path.
TEST_F(GciFolder, EachFolderIsACardWithASerialOfItsOwn) {
  const fs::path other = m_dir / "Card B";
  fs::create_directories(other);
  uint64_t first = 0;
  uint64_t second = 0;
  {
    CardGciFolder card = opened();
    card.getSerial(first);
    // opened() always uses m_folder, so the second folder's card is set up here.
    CardGciFolder b;
    b.InitCard("RQ4E", "01");
    ASSERT_TRUE(b.open(other));
    b.getSerial(second);
  }
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second) << "two folders are two cards";
  // Kept with the folder: the next opening, and a copy of the whole folder, is the same card.
  char expected[32];
  // Sixteen hex digits with leading zeros and a line break. The cast is there because uint64_t is
  // not unsigned long long on every platform.
  std::snprintf(expected, sizeof expected, "%016llx\n", static_cast<unsigned long long>(first));
  EXPECT_EQ(text_of_file(m_folder / "card-serial.txt"), expected);
  {
    CardGciFolder again = opened();
    uint64_t serial = 0;
    again.getSerial(serial);
    EXPECT_EQ(serial, first);
    EXPECT_TRUE(again.files().empty()) << "the serial file is no save";
  }
  const fs::path copy = m_dir / "Copy of Card A";
  // Without the recursive option only the folder's own files are copied, and the serial file is
  // one of them.
  fs::copy(m_folder, copy);
  CardGciFolder copied;
  copied.InitCard("RQ4E", "01");
  ASSERT_TRUE(copied.open(copy));
  uint64_t serial = 0;
  copied.getSerial(serial);
  EXPECT_EQ(serial, first);

  // A file that holds no serial is replaced by a new one, with a line; a closed card has none.
  struct Damage {
    const char* what;
    std::string text;
  };
  // Each text breaks one rule of the form: too few digits, a last digit that is not hex, text
  // behind the digits, or too many digits. Zero is well formed but means "no serial", so it is
  // refused as well.
  for (const Damage& d :
       {Damage{"short", "12ab"}, Damage{"not hex", "0123456789abcdeg\n"}, Damage{"zero", "0000000000000000\n"},
        Damage{"trailing text", "0123456789abcdef x\n"}, Damage{"too long", std::string(65, '1')}}) {
    SCOPED_TRACE(d.what);
    spit(m_folder / "card-serial.txt", std::vector<uint8_t>(d.text.begin(), d.text.end()));
    // Cleared so that the log line found below comes from this pass and not from an earlier one.
    lines().clear();
    CardGciFolder card = opened();
    EXPECT_TRUE(logged("holds no serial")) << d.what;
    uint64_t made = 0;
    card.getSerial(made);
    EXPECT_NE(made, 0u);
    // The new serial must have been written back during opening, or the card would have a
    // different one each time.
    CardGciFolder again = opened();
    uint64_t kept = 0;
    again.getSerial(kept);
    EXPECT_EQ(kept, made);
  }
  CardGciFolder closed;
  closed.getSerial(serial);
  // The variable still held the copied card's serial, so a closed card has to write the 0 itself.
  EXPECT_EQ(serial, 0u);
}

}  // namespace
