// The raw card image: format, the two-copy directory and table, allocation, transfers,
// damaged images and GCI export and import.
#include "doredo/card/CardRawFile.hpp"
#include "doredo/card/CardGciFolder.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card_test_support.hpp"
#include "doredo/byte_order.hpp"

namespace {

using namespace doredo::card;
using cardtest::CardTest;
namespace fs = std::filesystem;
using cardtest::FailRenames;
using cardtest::pattern;
using cardtest::slurp;
using cardtest::spit;

// The size is 2,048 blocks of 8,192 bytes. Blocks 0 to 4 are the system area, so a file's data can
// start no earlier than block 5, and 2038 - 5 gives the 2,033 blocks below.
constexpr uint64_t kCardBytes = 16777216;
// Blocks 2038 to 2047 of a 2,048-block card are never handed out.
constexpr int32_t kAllocatableBlocks = 2033;

// The image's system area, edited in place by the tests.
struct Image {
  explicit Image(const fs::path& p) : path(p), bytes(slurp(p)) {}

  // Copy 0 lies at 0x2000 and copy 1 at 0x4000, one block each. The result is a separate copy in
  // host byte order, so a change to it reaches the image only through setDir().
  Directory dir(int copy) const {
    Directory d;
    std::memcpy(static_cast<void*>(&d), bytes.data() + 0x2000 * (1 + copy), 8192);
    d.swapEndian();
    return d;
  }
  void setDir(int copy, Directory d, bool fixChecksum = true) {
    // The checksum is renewed while the fields are still in host order, and the swap to the card's
    // byte order comes last, mirroring dir(). With a matching checksum a test can plant bad
    // contents that the card cannot reject as plain corruption.
    if (fixChecksum) {
      d.updateChecksum();
    }
    d.swapEndian();
    std::memcpy(bytes.data() + 0x2000 * (1 + copy), &d, 8192);
  }
  // The two tables follow the directories, at 0x6000 and 0x8000. In m_map the entry for a block
  // has index block - 5, because the five system blocks have none.
  BlockAllocationTable bat(int copy) const {
    BlockAllocationTable b;
    std::memcpy(static_cast<void*>(&b), bytes.data() + 0x6000 + 0x2000 * copy, 8192);
    b.swapEndian();
    return b;
  }
  void setBat(int copy, BlockAllocationTable b) {
    b.updateChecksum();
    b.swapEndian();
    std::memcpy(bytes.data() + 0x6000 + 0x2000 * copy, &b, 8192);
  }
  // Edits stay in memory until this writes the whole image back, so it has to run before a card is
  // opened on the path.
  void save() const { spit(path, bytes); }

  fs::path path;
  std::vector<uint8_t> bytes;
};

// Every card here is backed by the file at m_path. A test can therefore drop one card, edit the
// file through Image, and open another card to see how the edit is taken.
class RawCard : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    m_path = m_dir / "MemoryCardA.USA.raw";
  }

  // m_path must not exist yet: open() is expected to fail, and format() then creates the image at
  // the path that open() was given. The checks are EXPECT because gtest's ASSERT macros work only
  // in functions returning void.
  std::unique_ptr<CardRawFile> fresh() {
    auto card = std::make_unique<CardRawFile>();
    card->InitCard("RQ4E", "01");
    EXPECT_FALSE(card->open(m_path));
    EXPECT_EQ(card->format(ECardSlot::SlotA), ECardResult::READY);
    return card;
  }
  // open() is expected to succeed for a damaged card too, so callers learn about damage from
  // getError() and not from this helper.
  std::unique_ptr<CardRawFile> reopened(const char* game = "RQ4E", const char* maker = "01") {
    auto card = std::make_unique<CardRawFile>();
    card->InitCard(game, maker);
    EXPECT_TRUE(card->open(m_path));
    return card;
  }
  // A formatted card with one file of `blocks` blocks holding a pattern, committed.
  std::vector<uint8_t> withSave(const char* name, uint16_t blocks, uint32_t seed) {
    // The card is destroyed on return, so a caller may edit the image file with no open card
    // holding an older state of it.
    auto card = fresh();
    FileHandle handle;
    EXPECT_EQ(card->createFile(name, size_t{blocks} * 8192, handle), ECardResult::READY);
    const std::vector<uint8_t> data = pattern(size_t{blocks} * 8192, seed);
    EXPECT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::READY);
    EXPECT_EQ(card->commit(), ECardResult::READY);
    return data;
  }

  fs::path m_path;
};

TEST_F(RawCard, FormatMakesAWholeCardThatReopensReady) {
  fresh().reset();
  const std::vector<uint8_t> bytes = slurp(m_path);
  ASSERT_EQ(bytes.size(), kCardBytes);
  // Offset 34 holds the size in megabits: 16,777,216 bytes * 8 / 1,048,576 = 128.
  EXPECT_EQ(doredo::load_be16(bytes.data() + 34), 128);
  EXPECT_EQ(doredo::load_be16(bytes.data() + 36), 0);
  EXPECT_EQ(doredo::load_be32(bytes.data() + 20), static_cast<uint32_t>(-192));
  EXPECT_EQ(doredo::load_be16(bytes.data() + 506), 0xFFFF);
  for (size_t i = 38; i < 506; ++i) {
    ASSERT_EQ(bytes[i], 0xFF) << i;
  }
  for (size_t i = 5 * 8192; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], 0xFF) << i;
  }
  uint16_t sum = 0;
  uint16_t inv = 0;
  // The sum covers 254 16-bit words, bytes 0 to 507, which is all that precedes the two stored
  // results at 508 and 510. The results come out already in the card's byte order, hence the
  // memcmp without a swap.
  calculateChecksumBE(reinterpret_cast<const uint16_t*>(bytes.data()), 254, &sum, &inv);
  EXPECT_EQ(std::memcmp(&sum, bytes.data() + 508, 2), 0);
  EXPECT_EQ(std::memcmp(&inv, bytes.data() + 510, 2), 0);

  const Image image(m_path);
  EXPECT_TRUE(image.dir(0).valid());
  EXPECT_TRUE(image.bat(1).valid());
  // 2,048 blocks less 5 system blocks leaves 2,043. This count still includes the ten blocks that
  // are never handed out, so it is ten more than getFreeBlocks() reports. The last allocated block
  // starts as 4, which makes block 5 the next candidate.
  EXPECT_EQ(image.bat(1).m_freeBlocks, 2043);
  EXPECT_EQ(image.bat(1).m_lastAllocated, 4);

  auto card = reopened();
  EXPECT_EQ(card->getError(), ECardResult::READY);
  int32_t freeBytes = 0;
  int32_t freeFiles = 0;
  card->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, kAllocatableBlocks * 8192);
  EXPECT_EQ(freeFiles, 127);
  uint16_t checksum = 0;
  uint16_t inverse = 0;
  card->getChecksum(checksum, inverse);
  EXPECT_EQ(checksum, doredo::load_be16(bytes.data() + 508));
  EXPECT_EQ(inverse, doredo::load_be16(bytes.data() + 510));
  uint64_t serial = 0;
  card->getSerial(serial);
  uint32_t words[8];
  // The serial folds the first 32 header bytes: the even words XORed together form the upper half,
  // the odd words the lower half.
  for (int i = 0; i < 8; ++i) {
    words[i] = doredo::load_be32(bytes.data() + 4 * i);
  }
  EXPECT_EQ(serial,
            (uint64_t{words[0] ^ words[2] ^ words[4] ^ words[6]} << 32) | (words[1] ^ words[3] ^ words[5] ^ words[7]));
  EXPECT_EQ(card->probeCardFile(m_path).x4_cardSize, 128u);
  EXPECT_EQ(card->probeCardFile(m_dir).x0_error, ECardResult::NOCARD);
  EXPECT_EQ(card->probeCardFile(m_dir / "none.raw").x0_error, ECardResult::NOCARD);
}

TEST_F(RawCard, OpeningRemovesCopiesLeftByAKilledSave) {
  withSave("save", 2, 3);
  const std::vector<uint8_t> image = slurp(m_path);
  // What a save killed between writing its copy and renaming it leaves behind.
  spit(fs::path(m_path.string() + ".tmp-123456789"), image);
  spit(m_dir / "Other.raw.tmp-5", {1});
  spit(fs::path(m_path.string() + ".tmp-notours"), {1});
  auto card = reopened();
  std::vector<std::string> left = cardtest::leftover_temporaries(m_dir);
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{m_path.filename().string() + ".tmp-notours", "Other.raw.tmp-5"}))
      << "only the image's own copies go";
  // The stale copy is deleted and never renamed over the image.
  EXPECT_EQ(slurp(m_path), image);
  FileHandle handle;
  EXPECT_EQ(card->openFile("save", handle), ECardResult::READY);
}

TEST_F(RawCard, MissingOrTruncatedImagesAreNoCard) {
  CardRawFile card;
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  EXPECT_FALSE(card.open(m_path));
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  // Three blocks cannot even hold the five-block system area, so this counts as no card and not as
  // a broken one.
  spit(m_path, std::vector<uint8_t>(3 * 8192, 0));
  EXPECT_FALSE(card.open(m_path));
  EXPECT_EQ(card.getError(), ECardResult::NOCARD);
  FileHandle handle;
  EXPECT_EQ(card.createFile("save", 8192, handle), ECardResult::NOCARD);
}

TEST_F(RawCard, ReportedSpaceCanAllBeAllocated) {
  auto card = fresh();
  int32_t freeBytes = 0;
  int32_t freeFiles = 0;
  card->getFreeBlocks(freeBytes, freeFiles);
  FileHandle handle;
  // One file takes all 2,033 blocks, which proves that the reported figure does not include blocks
  // the allocator would refuse.
  ASSERT_EQ(card->createFile("big", static_cast<size_t>(freeBytes), handle), ECardResult::READY);
  card->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 0);
  EXPECT_EQ(freeFiles, 126);
  // 126 directory entries are still free, so it is the lack of blocks that fails this call. The
  // ten reserved blocks must not be used to satisfy it.
  EXPECT_EQ(card->createFile("one more", 8192, handle), ECardResult::INSSPACE);
  ASSERT_EQ(card->commit(), ECardResult::READY);

  auto again = reopened();
  ASSERT_EQ(again->openFile("big", handle), ECardResult::READY);
  CardStat stat{};
  ASSERT_EQ(again->getStatus(handle, stat), ECardResult::READY);
  EXPECT_EQ(stat.x20_length, uint32_t{kAllocatableBlocks} * 8192);
}

TEST_F(RawCard, SaveRoundTripsAndACutOffWriteKeepsTheOldOne) {
  const std::vector<uint8_t> data = withSave("save", 3, 11);
  auto card = reopened();
  FileHandle handle;
  ASSERT_EQ(card->openFile("save", handle), ECardResult::READY);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(card->fileRead(handle, back.data(), back.size()), ECardResult::READY);
  EXPECT_EQ(back, data);
  EXPECT_EQ(card->tell(handle), 3 * 8192);

  const std::vector<uint8_t> before = slurp(m_path);
  // This local hides the fixture's fresh() for the rest of the test.
  const std::vector<uint8_t> fresh = pattern(3 * 8192, 12);
  // The read left the position at 24576, the end of the file. Without the seek the write would run
  // past the end and fail for that reason before it got as far as the rename.
  card->seek(handle, 0, SeekOrigin::Begin);
  {
    const FailRenames fail;
    // fileWrite() reports the failed rename itself, so it saves the image without waiting for
    // commit(). createFile() below succeeds under the same fault because its change waits in
    // memory for the commit.
    EXPECT_EQ(card->fileWrite(handle, fresh.data(), fresh.size()), ECardResult::IOERROR);
    // A change whose commit is cut off is dropped, not kept in memory alone.
    FileHandle other;
    ASSERT_EQ(card->createFile("other", 8192, other), ECardResult::READY);
    EXPECT_EQ(card->commit(), ECardResult::IOERROR);
  }
  EXPECT_EQ(slurp(m_path), before);
  EXPECT_TRUE(cardtest::leftover_temporaries(m_dir).empty());
  // This asks the same card object, not a reopened one, so it shows that the failed commit also
  // rolled back the directory in memory.
  FileHandle other;
  EXPECT_EQ(card->openFile("other", other), ECardResult::NOFILE);

  auto again = reopened();
  ASSERT_EQ(again->openFile("save", handle), ECardResult::READY);
  ASSERT_EQ(again->fileRead(handle, back.data(), back.size()), ECardResult::READY);
  EXPECT_EQ(back, data);
}

TEST_F(RawCard, DamagedDirectoryIsRepairedFromItsBackup) {
  withSave("save", 1, 3);
  {
    // A second change, so that the backup copy also holds the save.
    auto card = reopened();
    CardStat stat{};
    ASSERT_EQ(card->getStatus(0u, stat), ECardResult::READY);
    stat.x38_commentAddr = 0x40;
    ASSERT_EQ(card->setStatus(0u, stat), ECardResult::READY);
    ASSERT_EQ(card->commit(), ECardResult::READY);
  }
  Image image(m_path);
  // A plain comparison finds the newer copy as long as the counters have not wrapped around. The
  // wrapping case has its own test, NewerCopyChosenByUpdateCounter.
  const int current = image.dir(1).m_updateCounter > image.dir(0).m_updateCounter ? 1 : 0;
  // XOR with a nonzero value changes the byte whatever it held, so the checksum stored in this
  // copy no longer matches.
  image.bytes[0x2000 * (1 + current) + 100] ^= 0x5A;
  image.save();

  {
    auto card = reopened();
    EXPECT_EQ(card->getError(), ECardResult::READY);
    FileHandle handle;
    ASSERT_EQ(card->openFile("save", handle), ECardResult::READY);
    std::vector<uint8_t> back(8192);
    ASSERT_EQ(card->fileRead(handle, back.data(), back.size()), ECardResult::READY);
    EXPECT_EQ(back, pattern(8192, 3));
    // Reading the save back is not enough: after one more committed change both copies must be
    // valid again, or the next damage would leave no backup.
    ASSERT_EQ(card->renameFile("save", "kept"), ECardResult::READY);
    ASSERT_EQ(card->commit(), ECardResult::READY);
  }
  const Image repaired(m_path);
  EXPECT_TRUE(repaired.dir(0).valid());
  EXPECT_TRUE(repaired.dir(1).valid());

  // With both copies damaged the card is broken and nothing is written over it.
  Image both(m_path);
  both.bytes[0x2000 + 100] ^= 0x5A;
  both.bytes[0x4000 + 100] ^= 0x5A;
  both.save();
  auto card = reopened();
  EXPECT_EQ(card->getError(), ECardResult::BROKEN);
  FileHandle handle;
  EXPECT_EQ(card->createFile("new", 8192, handle), ECardResult::BROKEN);
  EXPECT_EQ(card->deleteFile("kept"), ECardResult::BROKEN);
  // The card is destroyed before the comparison, so a write made by its destructor would be caught
  // as well.
  card.reset();
  EXPECT_EQ(slurp(m_path), both.bytes);
}

TEST_F(RawCard, NewerCopyChosenByUpdateCounter) {
  fresh().reset();
  struct Case {
    uint16_t counter0, counter1;
    const char* visible;
  };
  // On equal counters copy 1 wins. The last two rows cover the wrap from 0xFFFF to 0: read as
  // signed 16-bit numbers they are -1 and 0, so the copy with 0 is the newer one.
  const Case cases[] = {{5, 5, "one"}, {7, 6, "zero"}, {0xFFFF, 0, "one"}, {0, 0xFFFF, "zero"}};
  for (const Case& c : cases) {
    Image image(m_path);
    for (int copy = 0; copy < 2; ++copy) {
      Directory dir;
      // Each copy names its only file after itself, so the name that the card shows tells which
      // directory it chose.
      dir.m_files[0] = File(copy == 0 ? "zero" : "one");
      std::memcpy(dir.m_files[0].m_game, "RQ4E01", 6);
      dir.m_updateCounter = copy == 0 ? c.counter0 : c.counter1;
      image.setDir(copy, dir);
    }
    image.save();
    CardRawFile card;
    ASSERT_TRUE(card.open(m_path));
    const FileHandle first = card.firstFile();
    ASSERT_TRUE(first);
    EXPECT_STREQ(card.getFilename(first), c.visible) << c.counter0 << " " << c.counter1;
  }
}

TEST_F(RawCard, AllocationWrapsToTheFirstFreeBlocks) {
  fresh().reset();
  Image image(m_path);
  for (int copy = 0; copy < 2; ++copy) {
    BlockAllocationTable bat = image.bat(copy);
    // The search goes on after the last allocated block, so the first block handed out is 2037,
    // the last allocatable one, and the next must come from the start of the data area. Both
    // copies get the value, so it does not matter which one the card loads.
    bat.m_lastAllocated = 2036;
    image.setBat(copy, bat);
  }
  image.save();
  {
    auto card = reopened();
    FileHandle handle;
    ASSERT_EQ(card->createFile("wrap", 3 * 8192, handle), ECardResult::READY);
    const std::vector<uint8_t> data = pattern(3 * 8192, 4);
    ASSERT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::READY);
  }
  const Image after(m_path);
  const int current = after.bat(1).m_updateCounter > after.bat(0).m_updateCounter ? 1 : 0;
  const BlockAllocationTable bat = after.bat(current);
  // The chain is 2037, 5, 6. Entry 2032 stands for block 2037 and points to 5, entry 0 stands for
  // block 5 and points to 6, and entry 1 ends the chain with 0xFFFF. Three blocks are gone from
  // 2,043, which leaves 2,040.
  EXPECT_EQ(bat.m_map[2037 - 5], 5);
  EXPECT_EQ(bat.m_map[0], 6);
  EXPECT_EQ(bat.m_map[1], 0xFFFF);
  EXPECT_EQ(bat.m_lastAllocated, 6);
  EXPECT_EQ(bat.m_freeBlocks, 2040);
  const std::vector<uint8_t> data = pattern(3 * 8192, 4);
  // The data must follow the chain: the first 8,192 bytes lie in block 2037 and the other two
  // blocks' worth lies together from block 5.
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8192, after.bytes.begin() + 2037 * 8192));
  EXPECT_TRUE(std::equal(data.begin() + 8192, data.end(), after.bytes.begin() + 5 * 8192));
}

TEST_F(RawCard, DeleteFreesTheWholeChain) {
  auto card = fresh();
  FileHandle handle;
  ASSERT_EQ(card->createFile("small", 8192, handle), ECardResult::READY);
  ASSERT_EQ(card->createFile("save", 48 * 8192, handle), ECardResult::READY);
  int32_t before = 0;
  int32_t files = 0;
  card->getFreeBlocks(before, files);
  ASSERT_EQ(card->deleteFile("save"), ECardResult::READY);
  int32_t after = 0;
  card->getFreeBlocks(after, files);
  // All 48 blocks must come back, not just the first of the chain. The file "small" stays, which
  // is why 126 of the 127 entries are free and not all of them.
  EXPECT_EQ(after - before, 48 * 8192);
  EXPECT_EQ(files, 126);
  EXPECT_EQ(card->openFile("save", handle), ECardResult::NOFILE);
  EXPECT_EQ(card->deleteFile("save"), ECardResult::NOFILE);
  // Entries run from 0 to 126, so 127 is the first index past the directory.
  EXPECT_EQ(card->deleteFile(127u), ECardResult::NOFILE);
}

TEST_F(RawCard, TransfersStayInsideTheFile) {
  auto card = fresh();
  FileHandle handle;
  ASSERT_EQ(card->createFile("two", 2 * 8192, handle), ECardResult::READY);
  std::vector<uint8_t> buffer(8193);
  std::vector<uint8_t> buffer2(8194);
  // The file ends at 16384. From 8191 a write of 8,194 bytes would end at 16385, one byte too far,
  // while the 8,193 bytes written further down end exactly at 16384 and are allowed.
  card->seek(handle, 8191, SeekOrigin::Begin);
  EXPECT_EQ(card->fileWrite(handle, buffer2.data(), 8194), ECardResult::LIMIT);
  card->seek(handle, 16385, SeekOrigin::Begin);
  // A zero-length write is refused too when the position itself lies past the end.
  EXPECT_EQ(card->fileWrite(handle, buffer.data(), 0), ECardResult::LIMIT);
  card->seek(handle, -1, SeekOrigin::Begin);
  EXPECT_EQ(card->fileWrite(handle, buffer.data(), 1), ECardResult::LIMIT);
  EXPECT_EQ(card->fileRead(handle, buffer.data(), 1), ECardResult::LIMIT);
  // With SeekOrigin::End the offset is subtracted from the length: 16384 - 1 = 16383. The two-byte
  // read then starts inside the file but runs past its end, which gives NOFILE, where a negative
  // position gives LIMIT.
  card->seek(handle, 1, SeekOrigin::End);
  EXPECT_EQ(card->tell(handle), 16383);
  EXPECT_EQ(card->fileRead(handle, buffer.data(), 2), ECardResult::NOFILE);
  card->seek(handle, 8191, SeekOrigin::Begin);
  EXPECT_EQ(card->fileWrite(handle, buffer.data(), 8193), ECardResult::READY);
  EXPECT_EQ(card->tell(handle), 16384);

  testing::internal::CaptureStderr();
  FileHandle none;
  EXPECT_EQ(card->fileRead(none, buffer.data(), 1), ECardResult::NOFILE);
  card->deleteFile(none);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Attempted to access null file\nAttempted to access null file\n");
}

TEST_F(RawCard, BrokenChainsAreReportedNotFollowed) {
  withSave("loop", 2, 1);
  const Image clean(m_path);
  const int dirCopy = clean.dir(1).m_updateCounter > clean.dir(0).m_updateCounter ? 1 : 0;
  const int batCopy = clean.bat(1).m_updateCounter > clean.bat(0).m_updateCounter ? 1 : 0;
  // The intact chain has two links: the entry gives the first block, the table maps it to the
  // second, and the second holds the end mark 0xFFFF. Each case below changes the start of the
  // chain or the link after the second block.
  const uint16_t first = clean.dir(dirCopy).m_files[0].m_firstBlock;
  const uint16_t second = clean.bat(batCopy).m_map[first - 5];

  struct Case {
    const char* what;
    uint16_t firstBlock;
    uint16_t secondNext;
  };
  const Case cases[] = {
      {"a cycle", first, first},
      {"a block in the system area", 2, 0xFFFF},
      {"a block past the card", 3000, 0xFFFF},
      {"a free block in the chain", first, 0},
  };
  for (const Case& c : cases) {
    Image image(m_path);
    // Every case starts from the undamaged image, since the file still holds the damage of the
    // case before.
    image.bytes = clean.bytes;
    for (int copy = 0; copy < 2; ++copy) {
      Directory dir = clean.dir(dirCopy);
      dir.m_files[0].m_firstBlock = c.firstBlock;
      image.setDir(copy, dir);
      BlockAllocationTable bat = clean.bat(batCopy);
      bat.m_map[second - 5] = c.secondNext;
      image.setBat(copy, bat);
    }
    image.save();
    auto card = reopened();
    // Both copies carry correct checksums, so the card opens as READY and the bad chain shows only
    // when the file is used.
    EXPECT_EQ(card->getError(), ECardResult::READY) << c.what;
    FileHandle handle;
    ASSERT_EQ(card->openFile("loop", handle), ECardResult::READY) << c.what;
    std::vector<uint8_t> back(3 * 8192);
    // 8,193 bytes need just two blocks, which the cycle and the free-block case still supply.
    // BROKEN is expected all the same, so the chain has to be checked to its end and not only as
    // far as the transfer reaches.
    EXPECT_EQ(card->fileRead(handle, back.data(), 8192 + 1), ECardResult::BROKEN) << c.what;
    card->seek(handle, 0, SeekOrigin::Begin);
    EXPECT_EQ(card->fileWrite(handle, back.data(), 8192 + 1), ECardResult::BROKEN) << c.what;
    EXPECT_EQ(card->deleteFile("loop"), ECardResult::BROKEN) << c.what;
    EXPECT_EQ(card->extractGci("loop", back.data(), back.size()), 0u) << c.what;
    EXPECT_TRUE(logged("broken block chain")) << c.what;
    card.reset();
    EXPECT_EQ(slurp(m_path), image.bytes) << c.what;
  }
}

TEST_F(RawCard, ImpossibleCardSizeIsBroken) {
  withSave("save", 1, 1);
  Image image(m_path);
  doredo::store_be16(image.bytes.data() + 34, 0xFFFF);
  // The header checksum is renewed over the new size, so the card is rejected for the impossible
  // size and not for a bad checksum.
  calculateChecksumBE(reinterpret_cast<const uint16_t*>(image.bytes.data()), 254,
                      reinterpret_cast<uint16_t*>(image.bytes.data() + 508),
                      reinterpret_cast<uint16_t*>(image.bytes.data() + 510));
  image.save();
  auto card = reopened();
  EXPECT_EQ(card->getError(), ECardResult::BROKEN);
  FileHandle handle;
  // The directory can still be read and the file opened. Only access to its blocks fails, and no
  // free space is reported.
  ASSERT_EQ(card->openFile("save", handle), ECardResult::READY);
  uint8_t byte = 0;
  EXPECT_EQ(card->fileRead(handle, &byte, 1), ECardResult::BROKEN);
  int32_t freeBytes = -1;
  int32_t freeFiles = -1;
  card->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 0);
}

TEST_F(RawCard, LegacyShortImagesAreCompletedWhenSafe) {
  fresh().reset();
  // 32,768 bytes are four blocks, so 2044 to 2047 are missing. All four are among those never
  // handed out, so filling them with 0xFF loses no data.
  fs::resize_file(m_path, kCardBytes - 32768);
  {
    auto card = reopened();
    EXPECT_EQ(card->getError(), ECardResult::READY);
  }
  EXPECT_TRUE(logged("Repaired legacy raw card image: " + m_path.string()));
  const std::vector<uint8_t> bytes = slurp(m_path);
  ASSERT_EQ(bytes.size(), kCardBytes);
  for (size_t i = kCardBytes - 32768; i < kCardBytes; ++i) {
    ASSERT_EQ(bytes[i], 0xFF) << i;
  }

  Image image(m_path);
  for (int copy = 0; copy < 2; ++copy) {
    BlockAllocationTable bat = image.bat(copy);
    // Block 2046 lies in the missing part and is now marked as the end of a chain. Its contents
    // cannot be restored, so the image must keep its short length.
    bat.m_map[2046 - 5] = 0xFFFF;
    image.setBat(copy, bat);
  }
  image.bytes.resize(kCardBytes - 32768);
  image.save();
  auto card = reopened();
  EXPECT_TRUE(
      logged("Not repairing legacy raw card image because missing block 2046 is allocated: " + m_path.string()));
  EXPECT_EQ(fs::file_size(m_path), kCardBytes - 32768);
}

TEST_F(RawCard, GciFilesTravelBetweenImagesAndFoldersUnchanged) {
  const std::vector<uint8_t> data = withSave("save", 2, 21);
  std::vector<uint8_t> gci;
  {
    auto card = reopened();
    CardStat stat{};
    ASSERT_EQ(card->getStatus(0u, stat), ECardResult::READY);
    stat.x30_iconAddr = 0;
    stat.x2e_bannerFormat = 1;
    stat.x38_commentAddr = 0x1400;
    ASSERT_EQ(card->setStatus(0u, stat), ECardResult::READY);
    ASSERT_EQ(card->commit(), ECardResult::READY);
    EXPECT_EQ(card->extractGci("save", nullptr, 0), 64u + 2 * 8192);
    // With a null buffer the call only reports the size, a 64-byte entry plus two blocks or 16,448
    // bytes, even when a large buffer size is claimed.
    EXPECT_EQ(card->extractGci("save", nullptr, 1000000), 64u + 2 * 8192);
    EXPECT_EQ(card->extractGci("missing", nullptr, 0), 0u);
    gci.resize(64 + 2 * 8192);
    ASSERT_EQ(card->extractGci("save", gci.data(), gci.size()), gci.size());
  }
  EXPECT_TRUE(std::equal(data.begin(), data.end(), gci.begin() + 64));

  // Into a folder card, which reads it as its own save.
  const fs::path folder = m_dir / "Card A";
  const fs::path gciPath = folder / "01-RQ4E-save.gci";
  fs::create_directories(folder);
  spit(gciPath, gci);
  {
    CardGciFolder folderCard;
    folderCard.InitCard("RQ4E", "01");
    ASSERT_TRUE(folderCard.open(folder));
    FileHandle handle;
    ASSERT_EQ(folderCard.openFile("save", handle), ECardResult::READY);
    std::vector<uint8_t> back(data.size());
    ASSERT_EQ(folderCard.fileRead(handle, back.data(), back.size()), ECardResult::READY);
    EXPECT_EQ(back, data);
    CardStat stat{};
    ASSERT_EQ(folderCard.getStatus(handle, stat), ECardResult::READY);
    EXPECT_EQ(stat.x38_commentAddr, 0x1400u);
    // Writing the same bytes back and committing must reproduce the GCI file exactly, its 64-byte
    // entry included.
    ASSERT_EQ(folderCard.fileWrite(handle, back.data(), back.size()), ECardResult::READY);
    ASSERT_EQ(folderCard.commit(), ECardResult::READY);
  }
  EXPECT_EQ(slurp(gciPath), gci);

  // And back into a new image.
  m_path = m_dir / "MemoryCardB.USA.raw";
  fresh().reset();
  // The card is opened for a different game and maker. insertGci() has to switch it to the game
  // named in the GCI entry, and extractGci() can then find the save by its name alone.
  auto other = reopened("XXXX", "99");
  ASSERT_TRUE(other->insertGci(gci.data(), gci.size(), false));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(other->getCurrentGame()), 4), "RQ4E");
  std::vector<uint8_t> again(gci.size());
  ASSERT_EQ(other->extractGci("save", again.data(), again.size()), gci.size());
  EXPECT_EQ(again, gci);

  // The last argument allows replacing a save. The file now exists, so false refuses the import,
  // and true replaces it below.
  EXPECT_FALSE(other->insertGci(gci.data(), gci.size(), false));
  std::vector<uint8_t> changed = gci;
  // Byte 100 lies past the 64-byte entry, at offset 36 of the save data, so the entry still names
  // the same file.
  changed[100] ^= 0xFF;
  ASSERT_TRUE(other->insertGci(changed.data(), changed.size(), true));
  ASSERT_EQ(other->extractGci("save", again.data(), again.size()), gci.size());
  EXPECT_EQ(again[100], changed[100]);
  int32_t freeBytes = 0;
  int32_t freeFiles = 0;
  other->getFreeBlocks(freeBytes, freeFiles);
  // One entry in use shows that the import replaced the old save and did not add a second one
  // beside it.
  EXPECT_EQ(freeFiles, 126);

  // Inputs that are not whole GCI files.
  EXPECT_FALSE(other->insertGci(nullptr, 0, false));
  EXPECT_FALSE(other->insertGci(gci.data(), 64, false));
  // The length must be exactly 64 bytes plus the block count in the entry times 8,192, so a file
  // one byte short is refused.
  EXPECT_FALSE(other->insertGci(gci.data(), gci.size() - 1, false));
  EXPECT_FALSE(other->insertGci(gci.data(), 64 + 8192, true));  // entry says 2 blocks
}

}  // namespace

// A format replaces the whole image, other games' saves included: the old image is kept
// under a fresh backup name each time, and a backup that cannot be written refuses it.
TEST_F(RawCard, FormatKeepsTheOldImageUnderABackupName) {
  const std::vector<uint8_t> data = withSave("other game", 2, 21);
  const std::vector<uint8_t> first = slurp(m_path);
  {
    auto card = reopened();
    EXPECT_EQ(card->format(ECardSlot::SlotA), ECardResult::READY);
  }
  const fs::path backup1 = m_dir / "MemoryCardA.USA.raw.before-format";
  ASSERT_TRUE(fs::exists(backup1));
  EXPECT_EQ(slurp(backup1), first);
  const std::vector<uint8_t> second = slurp(m_path);
  // The two images have to differ, or the backup checks below could not tell which of them was
  // kept.
  EXPECT_NE(second, first);
  {
    auto card = reopened();
    EXPECT_EQ(card->format(ECardSlot::SlotA), ECardResult::READY);
  }
  // The second format must pick a new name and leave the first backup as it was.
  EXPECT_EQ(slurp(backup1), first);
  EXPECT_EQ(slurp(m_dir / "MemoryCardA.USA.raw.before-format-2"), second);
  // The kept image is a whole card that still holds the other game's save.
  {
    // reopened() cannot be used here, because it opens m_path and not the backup.
    auto card = std::make_unique<CardRawFile>();
    card->InitCard("RQ4E", "01");
    ASSERT_TRUE(card->open(backup1));
    FileHandle handle;
    ASSERT_EQ(card->openFile("other game", handle), ECardResult::READY);
    std::vector<uint8_t> back(data.size());
    ASSERT_EQ(card->fileRead(handle, back.data(), back.size()), ECardResult::READY);
    EXPECT_EQ(back, data);
  }

  const std::vector<uint8_t> before = slurp(m_path);
  {
    auto card = reopened();
    // The fault starts after the card has opened, so it hits only the format. Being declared after
    // the card, it is also destroyed before it, and the image must still be unchanged once the
    // card's own destructor has run.
    const FailRenames fail;
    EXPECT_EQ(card->format(ECardSlot::SlotA), ECardResult::IOERROR);
  }
  EXPECT_EQ(slurp(m_path), before);
  EXPECT_FALSE(fs::exists(m_dir / "MemoryCardA.USA.raw.before-format-3"));
  EXPECT_TRUE(cardtest::leftover_temporaries(m_dir).empty());
}
