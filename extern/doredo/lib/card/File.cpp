/*
 * Builds 64-byte save entries, converts their byte order and translates between an entry and the
 * status record a game sees. An entry read from a card is big-endian, so swapEndian has to run
 * before fillCardStat or applyCardStat handles its numbers on a little-endian host. Beside these
 * stand the card clock, which counts local seconds from 2000, and the checksum over 16-bit words.
 */
#include "doredo/card/File.hpp"

#include <cstring>
#include <ctime>

#include "doredo/byte_order.hpp"

namespace doredo::card {
namespace {

// 2000-01-01 00:00 UTC in seconds since 1970.
constexpr int64_t kCardEpoch = 946684800;

}  // namespace

// All ones also puts 0xFFFFFFFF in m_iconAddress, which fillCardStat takes as "no images".
File::File() { std::memset(raw(), 0xFF, sizeof(File)); }

// The bytes are taken in the order they have; nothing is swapped here.
File::File(const uint8_t (&bytes)[64]) { std::memcpy(raw(), bytes, sizeof(File)); }

File::File(const char* filename) {
  std::memset(raw(), 0, sizeof(File));
  if (filename != nullptr) {
    copyName32(m_filename, filename);
  }
}

// The same call converts in both directions, so a second call undoes the first. The name and the
// codes are text and stay as they are.
void File::swapEndian() noexcept {
  m_modifiedTime = to_from_big_endian(m_modifiedTime);
  m_iconAddress = to_from_big_endian(m_iconAddress);
  m_iconFmt = to_from_big_endian(m_iconFmt);
  m_animSpeed = to_from_big_endian(m_animSpeed);
  m_firstBlock = to_from_big_endian(m_firstBlock);
  m_blockCount = to_from_big_endian(m_blockCount);
  m_reserved2 = to_from_big_endian(m_reserved2);
  m_commentAddr = to_from_big_endian(m_commentAddr);
}

uint64_t cardTimeAt(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm utc{};
  tm local{};
  if (gmtime_r(&t, &utc) == nullptr || localtime_r(&t, &local) == nullptr) {
    return static_cast<uint64_t>(unixSeconds - kCardEpoch);
  }
  // The UTC calendar read back as local standard time lies exactly the standard offset
  // away from t; daylight saving time adds its hour on top.
  utc.tm_isdst = 0;
  // For a zone one hour ahead of UTC, noon UTC read as local noon is 11:00 UTC, so asLocal is t -
  // 3600 and the offset comes out as +3600.
  const time_t asLocal = mktime(&utc);
  int64_t offset = static_cast<int64_t>(t) - static_cast<int64_t>(asLocal);
  if (local.tm_isdst > 0) {
    offset += 3600;
  }
  return static_cast<uint64_t>(unixSeconds + offset - kCardEpoch);
}

uint64_t getTSTime() { return cardTimeAt(static_cast<int64_t>(time(nullptr))); }

// `count` is in words, not bytes, and the data must be in big-endian form. Words 1 and 2 give sum
// 3 and inverse 0xFFFE + 0xFFFD, cut to 0xFFFB.
void calculateChecksumBE(const uint16_t* data, size_t count, uint16_t* checksum, uint16_t* inverse) {
  uint16_t sum = 0;
  uint16_t inv = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t word = load_be16(bytes + i * 2);
    sum = static_cast<uint16_t>(sum + word);
    inv = static_cast<uint16_t>(inv + (word ^ 0xFFFF));
  }
  // The console reads 0xFFFF as "never written", so a real sum of it is kept as 0.
  if (sum == 0xFFFF) {
    sum = 0;
  }
  if (inv == 0xFFFF) {
    inv = 0;
  }
  store_be16(checksum, sum);
  store_be16(inverse, inv);
}

void copyName32(char* dst, const char* src) noexcept {
  // A name of 32 characters fills the field and leaves no terminator, so readers of the field must
  // bound their length too.
  const size_t length = strnlen(src, 32);
  std::memcpy(dst, src, length);
  std::memset(dst + length, 0, 32 - length);
}

void fillCardStat(const File& entry, CardStat& statOut) {
  copyName32(statOut.x0_fileName, entry.m_filename);
  statOut.x20_length = static_cast<uint32_t>(entry.m_blockCount) * BlockSize;
  statOut.x24_time = entry.m_modifiedTime;
  std::memcpy(statOut.x28_gameName, entry.m_game, 4);
  std::memcpy(statOut.x2c_company, entry.m_maker, 2);
  statOut.x2e_bannerFormat = entry.m_bannerFlags;
  statOut.x30_iconAddr = entry.m_iconAddress;
  statOut.x34_iconFormat = entry.m_iconFmt;
  statOut.x36_iconSpeed = entry.m_animSpeed;
  statOut.x38_commentAddr = entry.m_commentAddr;

  // Without images the data starts right behind the 64 bytes at the comment address.
  if (entry.m_iconAddress == 0xFFFFFFFFu) {
    statOut.x3c_offsetBanner = 0xFFFFFFFFu;
    statOut.x40_offsetBannerTlut = 0xFFFFFFFFu;
    for (uint32_t& icon : statOut.x44_offsetIcon) {
      icon = 0xFFFFFFFFu;
    }
    statOut.x64_offsetIconTlut = 0xFFFFFFFFu;
    statOut.x68_offsetData = entry.m_commentAddr + 64;
    return;
  }

  const uint32_t a = entry.m_iconAddress;
  uint32_t p = a;
  statOut.x3c_offsetBanner = a;
  statOut.x40_offsetBannerTlut = a;
  switch (static_cast<EImageFormat>(entry.m_bannerFlags & 3)) {
    case EImageFormat::C8:
      statOut.x40_offsetBannerTlut = a + 0xE00;
      p = a + 0x1000;
      break;
    case EImageFormat::RGB5A3:
      statOut.x40_offsetBannerTlut = a + 0x1800;
      p = a + 0x1800;
      break;
    default: break;
  }
  bool sharedPalette = false;
  // Each icon has two format bits, icon 0 in the lowest. An icon with neither format takes no room
  // and gets the offset of whatever follows. With C8, RGB5A3 and six empty icons from p, the
  // offsets are p, p + 1024 and then p + 3072 six times.
  for (int i = 0; i < 8; ++i) {
    statOut.x44_offsetIcon[i] = p;
    switch (static_cast<EImageFormat>((entry.m_iconFmt >> (2 * i)) & 3)) {
      case EImageFormat::C8:
        p += 1024;
        sharedPalette = true;
        break;
      case EImageFormat::RGB5A3: p += 2048; break;
      default: break;
    }
  }
  // All C8 icons share one 512-byte palette behind the last icon; in the example above it lies at
  // p + 3072 and the data at p + 3584.
  if (sharedPalette) {
    statOut.x64_offsetIconTlut = p;
    p += 512;
  } else {
    statOut.x64_offsetIconTlut = 0xFFFFFFFFu;
  }
  statOut.x68_offsetData = p;
}

// Only these five fields are taken over. Name, length, time, codes and the computed offsets in
// `stat` are ignored, so a status change can't rename or resize a save.
void applyCardStat(const CardStat& stat, File& entry) {
  entry.m_bannerFlags = stat.x2e_bannerFormat;
  entry.m_iconAddress = stat.x30_iconAddr;
  entry.m_iconFmt = stat.x34_iconFormat;
  entry.m_animSpeed = stat.x36_iconSpeed;
  entry.m_commentAddr = stat.x38_commentAddr;
}

}  // namespace doredo::card
