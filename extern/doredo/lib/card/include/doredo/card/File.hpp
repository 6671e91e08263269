// What every memory-card back end shares: the card's constants and codes, the 64-byte
// directory entry that heads every GCI file and fills every directory slot of a raw
// image, file handles and status records, card time and the card checksum.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doredo::card {

inline constexpr uint32_t BlockSize = 8192;
inline constexpr uint32_t MaxFiles = 127;
inline constexpr uint32_t FSTBlocks = 5;
inline constexpr uint32_t MbitToBlocks = 16;
inline constexpr uint32_t BATSize = 4091;

enum class ECardSlot : uint16_t { SlotA = 0, SlotB = 1 };

// The card size in megabits.
enum class ECardSize : uint16_t {
  Card59Mb = 4,
  Card123Mb = 8,
  Card251Mb = 16,
  Card507Mb = 32,
  Card1019Mb = 64,
  Card2043Mb = 128,
};

enum class EEncoding : uint16_t { ASCII = 0, SJIS = 1 };

enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

// Bit flags of an entry's permission byte.
enum class EPermissions : uint8_t {
  Public = 4,
  NoCopy = 8,
  NoMove = 16,
  Global = 32,
  Company = 64,
};

enum class EImageFormat : uint8_t { None = 0, C8 = 1, RGB5A3 = 2 };

enum class EAnimationSpeed : int32_t { End = 0, Fast = 1, Middle = 2, Slow = 3 };

// The CARD entry points hand these to the game unchanged.
enum class ECardResult : int32_t {
  READY = 0,
  BUSY = -1,
  WRONGDEVICE = -2,
  NOCARD = -3,
  NOFILE = -4,
  IOERROR = -5,
  BROKEN = -6,
  EXIST = -7,
  NOENT = -8,
  INSSPACE = -9,
  LIMIT = -11,
  NAMETOOLONG = -12,
  ENCODING = -13,
  FATAL_ERROR = -128,
  CRC_MISMATCH = -1003,
};

// One directory entry. On a card and in a GCI file every multi-byte field is
// big-endian; the back ends keep entries in host order and convert with swapEndian
// whenever an entry crosses to or from the host file.
struct File {
  uint8_t m_game[4];
  uint8_t m_maker[2];
  uint8_t m_reserved;
  uint8_t m_bannerFlags;
  // NUL-padded; a 32-character name has no terminator.
  char m_filename[32];
  uint32_t m_modifiedTime;
  uint32_t m_iconAddress;
  uint16_t m_iconFmt;
  uint16_t m_animSpeed;
  uint8_t m_permissions;
  int8_t m_copyCounter;
  uint16_t m_firstBlock;
  uint16_t m_blockCount;
  uint16_t m_reserved2;
  uint32_t m_commentAddr;

  // A free directory slot: every byte 0xFF.
  File();
  explicit File(const uint8_t (&raw)[64]);
  // Every byte 0 and the name copied in (at most 32 bytes).
  explicit File(const char* filename);

  // The entry's 64 bytes as they lie in memory.
  [[nodiscard]] uint8_t* raw() noexcept { return reinterpret_cast<uint8_t*>(this); }
  [[nodiscard]] const uint8_t* raw() const noexcept { return reinterpret_cast<const uint8_t*>(this); }

  // Turns the multi-byte fields between host and big-endian order; its own inverse.
  void swapEndian() noexcept;
  // Whether the entry is a free slot of a raw card's directory.
  [[nodiscard]] bool isFree() const noexcept { return m_game[0] == 0xFF; }
};
static_assert(sizeof(File) == 64);
static_assert(offsetof(File, m_filename) == 8);
static_assert(offsetof(File, m_modifiedTime) == 40);
static_assert(offsetof(File, m_iconFmt) == 48);
static_assert(offsetof(File, m_permissions) == 52);
static_assert(offsetof(File, m_firstBlock) == 54);
static_assert(offsetof(File, m_blockCount) == 56);
static_assert(offsetof(File, m_commentAddr) == 60);

// An open file: its directory index and a position within its data (counted from the
// first byte after the entry).
struct FileHandle {
  static constexpr uint32_t NoFile = 0xFFFFFFFFu;

  uint32_t idx = NoFile;
  int32_t offset = 0;

  FileHandle() = default;
  explicit FileHandle(uint32_t index) : idx(index) {}
  FileHandle(uint32_t index, int32_t off) : idx(index), offset(off) {}

  [[nodiscard]] uint32_t getFileNo() const noexcept { return idx; }
  [[nodiscard]] int32_t getOffset() const noexcept { return offset; }
  explicit operator bool() const noexcept { return idx != NoFile; }
};

// The status of one file, as the CARD interface hands it to the game.
struct CardStat {
  char x0_fileName[32];
  uint32_t x20_length;
  uint32_t x24_time;
  uint8_t x28_gameName[4];
  uint8_t x2c_company[2];
  uint8_t x2e_bannerFormat;
  uint8_t x2f___padding;
  uint32_t x30_iconAddr;
  uint16_t x34_iconFormat;
  uint16_t x36_iconSpeed;
  uint32_t x38_commentAddr;
  uint32_t x3c_offsetBanner;
  uint32_t x40_offsetBannerTlut;
  uint32_t x44_offsetIcon[8];
  uint32_t x64_offsetIconTlut;
  uint32_t x68_offsetData;
};
static_assert(offsetof(CardStat, x30_iconAddr) == 0x30);
static_assert(offsetof(CardStat, x68_offsetData) == 0x68);

struct ProbeResults {
  ECardResult x0_error;
  uint32_t x4_cardSize;
  uint32_t x8_sectorSize;
};

// Seconds since 2000-01-01 00:00 local time, from the host's wall clock.
uint64_t getTSTime();
// The same for a given host time (seconds since 1970-01-01 UTC).
uint64_t cardTimeAt(int64_t unixSeconds);

// Sums `count` big-endian words and their complements; both sums are stored big-endian,
// a sum of 0xFFFF as 0.
void calculateChecksumBE(const uint16_t* data, size_t count, uint16_t* checksum, uint16_t* inverse);

// Copies a name as strncpy does with 32 characters: NUL-padded, unterminated at 32.
void copyName32(char* dst, const char* src) noexcept;

// Fills a status from an entry (host order), the picture offsets included.
void fillCardStat(const File& entry, CardStat& statOut);
// Copies the five fields a status change may touch into an entry.
void applyCardStat(const CardStat& stat, File& entry);

}  // namespace doredo::card
