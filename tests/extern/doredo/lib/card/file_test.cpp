// The directory entry, card time, the card checksum, file status and the file wrapper.
#include "doredo/card/File.hpp"
#include "doredo/card/FileIO.hpp"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "card_test_support.hpp"
#include "doredo/byte_order.hpp"

namespace {

using namespace doredo::card;
using cardtest::CardTest;
namespace fs = std::filesystem;
using cardtest::FailRenames;
using cardtest::slurp;
using cardtest::spit;

// A default entry counts as free because its 64 bytes are 0xFF. An entry made from a name starts
// from zeros instead, with only the name filled in.
TEST(CardEntry, MadeFreeFromBytesOrFromAName) {
  const File free;
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(free.raw()[i], 0xFF) << i;
  }
  EXPECT_TRUE(free.isFree());

  const File named("save");
  EXPECT_STREQ(named.m_filename, "save");
  for (int i = 0; i < 64; ++i) {
    // The name field begins at byte 8, so "save" takes bytes 8 to 11 and the other 60 bytes must
    // stay zero.
    if (i < 8 || i > 11) {
      EXPECT_EQ(named.raw()[i], 0) << i;
    }
  }

  // A 32-character name fills the field with no terminator; a longer one is cut there.
  const std::string longName(40, 'n');
  const File full(longName.c_str());
  // A full field has no zero behind it, so exactly 32 characters are taken; read as a C string it
  // would run on into the next field. The zero time checked next shows that the 8 surplus
  // characters did not spill over.
  EXPECT_EQ(std::string(full.m_filename, 32), std::string(32, 'n'));
  EXPECT_EQ(full.m_modifiedTime, 0u);

  uint8_t bytes[64];
  for (int i = 0; i < 64; ++i) {
    bytes[i] = static_cast<uint8_t>(i);
  }
  const File copied(bytes);
  EXPECT_EQ(std::memcmp(copied.raw(), bytes, 64), 0);
}

// After the swap the entry is checked byte by byte in the card's layout, most significant byte
// first: 0x11223344 at offset 40 must lie as 11 22 33 44. Character fields and single-byte fields
// keep their bytes.
TEST(CardEntry, SwapEndianTurnsOnlyTheNumbers) {
  File entry("name");
  std::memcpy(entry.m_game, "RQ4E", 4);
  std::memcpy(entry.m_maker, "01", 2);
  entry.m_bannerFlags = 0x12;
  entry.m_modifiedTime = 0x11223344;
  entry.m_iconAddress = 0x55667788;
  entry.m_iconFmt = 0x99AA;
  entry.m_animSpeed = 0xBBCC;
  entry.m_permissions = 4;
  entry.m_copyCounter = -2;
  entry.m_firstBlock = 0x0105;
  entry.m_blockCount = 0x0230;
  entry.m_reserved2 = 0xDDEE;
  entry.m_commentAddr = 0x01020304;
  const File before = entry;

  entry.swapEndian();
  const uint8_t* raw = entry.raw();
  EXPECT_EQ(std::memcmp(raw, "RQ4E01", 6), 0);
  EXPECT_EQ(raw[7], 0x12);
  EXPECT_STREQ(entry.m_filename, "name");
  const uint8_t time[4] = {0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(std::memcmp(raw + 40, time, 4), 0);
  EXPECT_EQ(raw[48], 0x99);
  EXPECT_EQ(raw[52], 4);
  // The copy counter is a single signed byte, so -2 lies there as 0xFE.
  EXPECT_EQ(raw[53], 0xFE);
  EXPECT_EQ(raw[54], 0x01);
  EXPECT_EQ(raw[55], 0x05);
  EXPECT_EQ(raw[56], 0x02);
  EXPECT_EQ(raw[60], 0x01);
  EXPECT_EQ(raw[63], 0x04);

  // Swapping is its own inverse, so the same call turns an entry into card order and back.
  entry.swapEndian();
  EXPECT_EQ(std::memcmp(entry.raw(), before.raw(), 64), 0);
}

TEST(CardChecksum, SumsAndInverseSumsStoredBigEndian) {
  struct Case {
    std::vector<uint8_t> bytes;  // the words as they lie on the card
    uint16_t sum;
    uint16_t inverse;
  };
  // The sums are kept to 16 bits, and the inverse adds up the complement of each word. For the
  // words 1 and 2 the sum is 3 and the inverse is 0xFFFE + 0xFFFD = 0x1FFFB, cut to 0xFFFB. In the
  // last case 0x8000 + 0x8000 + 0x10 = 0x10010 is cut to 0x0010.
  const Case cases[] = {
      {{}, 0, 0},
      {{0x00, 0x01, 0x00, 0x02}, 0x0003, 0xFFFB},
      // A sum of 0xFFFF is kept as 0, for either result.
      {{0x12, 0x34, 0xED, 0xCB}, 0, 0},
      {{0xFF, 0xFF}, 0, 0},
      {{0x80, 0x00, 0x80, 0x00, 0x00, 0x10}, 0x0010, 0xFFED},
  };
  for (const Case& c : cases) {
    // A start value that is no expected result shows that both outputs are written, even when
    // there are no words to add.
    uint16_t sum = 0x5555;
    uint16_t inverse = 0x5555;
    // The length counts 16-bit words, not bytes. The results come back already in big-endian
    // order, which is why they are read through their bytes below and not compared as numbers.
    calculateChecksumBE(reinterpret_cast<const uint16_t*>(c.bytes.data()), c.bytes.size() / 2, &sum, &inverse);
    const auto* sumBytes = reinterpret_cast<const uint8_t*>(&sum);
    const auto* invBytes = reinterpret_cast<const uint8_t*>(&inverse);
    EXPECT_EQ(doredo::load_be16(sumBytes), c.sum) << c.bytes.size();
    EXPECT_EQ(doredo::load_be16(invBytes), c.inverse) << c.bytes.size();
  }
}

// Sets the process's time zone for one scope and puts the old one back at the end, so the zones
// tested one after another do not leak into each other or into later tests.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    // The old value is copied because the text getenv points to may change once setenv runs.
    if (const char* old = std::getenv("TZ")) {
      m_old = old;
    }
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZone() {
    if (m_old) {
      setenv("TZ", m_old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which is different from TZ set to an empty string: the
  // destructor then unsets it.
  std::optional<std::string> m_old;
};

// Card time is local wall-clock time counted from 2000-01-01 00:00, which is 946684800 in Unix
// time. In UTC the summer moment gives 1719835200 - 946684800 = 773150400; four hours behind UTC
// it gives 14400 less.
TEST(CardTime, LocalSecondsSince2000) {
  constexpr int64_t summer = 1719835200;  // 2024-07-01 12:00 UTC
  constexpr int64_t winter = 1705320000;  // 2024-01-15 12:00 UTC
  {
    const TimeZone utc("UTC0");
    EXPECT_EQ(cardTimeAt(946684800), 0u);
    EXPECT_EQ(cardTimeAt(summer), 773150400u);
    // The clock is read before and after the call, so a second that ticks over in between does not
    // fail the test.
    const int64_t before = static_cast<int64_t>(time(nullptr));
    const uint64_t now = getTSTime();
    const int64_t after = static_cast<int64_t>(time(nullptr));
    EXPECT_GE(static_cast<int64_t>(now), before - 946684800);
    EXPECT_LE(static_cast<int64_t>(now), after - 946684800);
  }
  {
    // Local 08:00 in summer time (UTC-4), 07:00 in standard time (UTC-5).
    const TimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(cardTimeAt(summer), 773136000u);
    EXPECT_EQ(cardTimeAt(winter), 758617200u);
  }
  {
    // The sign in a POSIX zone string is reversed: -5:30 lies ahead of UTC. Noon UTC is therefore
    // 17:30 local time, added here to that day's midnight.
    const TimeZone ahead("<+0530>-5:30");
    EXPECT_EQ(cardTimeAt(winter), 758592000u + 12 * 3600 + 5 * 3600 + 1800);
  }
}

TEST(CardStatus, PictureOffsetsFollowTheFormats) {
  File entry("picture");
  std::memcpy(entry.m_game, "RQ4E", 4);
  std::memcpy(entry.m_maker, "01", 2);
  entry.m_blockCount = 3;
  entry.m_modifiedTime = 1234;

  struct Case {
    uint8_t banner;
    uint32_t iconAddress;
    uint16_t iconFmt;
    uint32_t commentAddr;
    uint32_t bannerAt, bannerTlut;
    uint32_t icons[8];
    uint32_t iconTlut, data;
  };
  constexpr uint32_t none = 0xFFFFFFFFu;
  // Pictures follow one another from the icon address, and iconFmt holds two bits per icon, lowest
  // first. In the second case the banner takes 3584 bytes and its palette 512, so the icons start
  // at 4096. 0x0006 gives icon 0 format 2 (2048 bytes), icon 1 format 1 (1024) and the others
  // nothing. The shared icon palette then lies at 7168 and the data at 7680.
  const Case cases[] = {
      {0, none, 0, 0, none, none, {none, none, none, none, none, none, none, none}, none, 64},
      {1, 0, 0x0006, 0, 0, 3584, {4096, 6144, 7168, 7168, 7168, 7168, 7168, 7168}, 7168, 7680},
      {2, 0x40, 0, 0, 0x40, 0x1840, {0x1840, 0x1840, 0x1840, 0x1840, 0x1840, 0x1840, 0x1840, 0x1840}, none, 0x1840},
      {0, 0x100, 0x0001, 0, 0x100, 0x100, {0x100, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500}, 0x500, 0x700},
  };
  for (const Case& c : cases) {
    entry.m_bannerFlags = c.banner;
    entry.m_iconAddress = c.iconAddress;
    entry.m_iconFmt = c.iconFmt;
    entry.m_commentAddr = c.commentAddr;
    CardStat stat{};
    fillCardStat(entry, stat);
    EXPECT_STREQ(stat.x0_fileName, "picture");
    // The length covers the blocks only, without the 64-byte entry.
    EXPECT_EQ(stat.x20_length, 3u * 8192);
    EXPECT_EQ(stat.x24_time, 1234u);
    EXPECT_EQ(std::memcmp(stat.x28_gameName, "RQ4E", 4), 0);
    EXPECT_EQ(stat.x3c_offsetBanner, c.bannerAt);
    EXPECT_EQ(stat.x40_offsetBannerTlut, c.bannerTlut);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(stat.x44_offsetIcon[i], c.icons[i]) << "icon " << i << " of case " << c.iconAddress;
    }
    EXPECT_EQ(stat.x64_offsetIconTlut, c.iconTlut);
    EXPECT_EQ(stat.x68_offsetData, c.data);
  }
}

using CardFileIO = CardTest;

TEST_F(CardFileIO, EmptyOrMissingFilesAreNeverReady) {
  uint8_t byte = 0;
  FileIO none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.fileRead(&byte, 1, 0));
  EXPECT_FALSE(none.fileWrite(&byte, 1, 0));
  EXPECT_FALSE(FileIO("", true));

  const fs::path missing = m_dir / "missing.raw";
  // Without the create flag, a missing file must be neither opened nor made as a side effect.
  EXPECT_FALSE(FileIO(missing, false));
  EXPECT_FALSE(fs::exists(missing));

  const FileIO created(missing, true);
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::exists(missing));
  EXPECT_EQ(created.fileSize(), 0u);
}

TEST_F(CardFileIO, TransfersAtOffsetsAndRefusesNegativeOnes) {
  const fs::path path = m_dir / "file.bin";
  spit(path, std::vector<uint8_t>(100, 0xAA));
  FileIO file(path, false);
  ASSERT_TRUE(file);
  EXPECT_EQ(file.fileSize(), 100u);

  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_TRUE(file.fileWrite(data, 4, 10));
  EXPECT_FALSE(file.fileWrite(data, 4, -1));
  uint8_t back[4] = {};
  EXPECT_TRUE(file.fileRead(back, 4, 10));
  EXPECT_EQ(std::memcmp(back, data, 4), 0);
  EXPECT_FALSE(file.fileRead(back, 4, -4));
  EXPECT_FALSE(file.fileRead(back, 4, 98));  // falls short

  // Only bytes 10 to 13 may differ, and the length stays 100: a write inside the file neither cuts
  // it nor makes it longer.
  std::vector<uint8_t> expected(100, 0xAA);
  std::memcpy(expected.data() + 10, data, 4);
  EXPECT_EQ(slurp(path), expected);

  // A write cut off before it replaces the file leaves the old file whole.
  {
    // The block limits the forced failure to this one write; the wrapper must still be usable for
    // the deletion below.
    const FailRenames fail;
    const uint8_t other[4] = {9, 9, 9, 9};
    EXPECT_FALSE(file.fileWrite(other, 4, 0));
  }
  EXPECT_EQ(slurp(path), expected);
  EXPECT_TRUE(cardtest::leftover_temporaries(m_dir).empty());

  // Deleting also leaves the wrapper without a file, so it tests false afterwards.
  EXPECT_TRUE(file.deleteFile());
  EXPECT_FALSE(file);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
