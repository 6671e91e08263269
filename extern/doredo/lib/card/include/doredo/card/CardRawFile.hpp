// A whole memory card in one host file, byte for byte in the console card's layout:
// header block, two directory copies, two block allocation tables, then data blocks.
// Every change reaches the file through the atomic writer, so the image on disk is
// always either the old card or the new one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <SDL3/SDL_iostream.h>

#include "doredo/card/File.hpp"
#include "doredo/card/FileIO.hpp"
#include "doredo/card/ICard.hpp"

namespace doredo::card {

// One directory block, in host order in memory.
struct Directory {
  File m_files[MaxFiles];
  uint8_t m_padding[58];
  uint16_t m_updateCounter;
  uint16_t m_checksum;
  uint16_t m_checksumInv;

  // A fresh directory: every entry free, counter 0, checksum set.
  Directory();
  void swapEndian() noexcept;
  void updateChecksum();
  [[nodiscard]] bool valid() const;
  [[nodiscard]] int32_t numFreeFiles() const;
};
static_assert(sizeof(Directory) == BlockSize);

// One block allocation table, in host order in memory. Entry i of the map is block i + 5.
struct BlockAllocationTable {
  uint16_t m_checksum;
  uint16_t m_checksumInv;
  uint16_t m_updateCounter;
  uint16_t m_freeBlocks;
  uint16_t m_lastAllocated;
  uint16_t m_map[BATSize];

  // A fresh table for a card of `blockCount` blocks.
  explicit BlockAllocationTable(uint32_t blockCount = 2048);
  void swapEndian() noexcept;
  void updateChecksum();
  [[nodiscard]] bool valid() const;
  // The map entry of a block; 0xFFFF for a block the map does not cover.
  [[nodiscard]] uint16_t getNextBlock(uint16_t block) const;
};
static_assert(sizeof(BlockAllocationTable) == BlockSize);

class CardRawFile final : public ICard {
 public:
  CardRawFile();
  CardRawFile(CardRawFile&& other) noexcept;
  CardRawFile& operator=(CardRawFile&& other) noexcept;
  ~CardRawFile() override;

  void InitCard(const char* game, const char* maker) override;
  ECardResult openFile(const char* filename, FileHandle& handleOut) override;
  ECardResult openFile(uint32_t fileno, FileHandle& handleOut) override;
  ECardResult createFile(const char* filename, size_t size, FileHandle& handleOut) override;
  ECardResult closeFile(FileHandle& fh) override;
  void deleteFile(const FileHandle& fh) override;
  ECardResult deleteFile(const char* filename) override;
  ECardResult deleteFile(uint32_t fileno) override;
  ECardResult renameFile(const char* oldName, const char* newName) override;
  ECardResult fileWrite(FileHandle& fh, const void* buf, size_t size) override;
  ECardResult fileRead(FileHandle& fh, void* dst, size_t size) override;
  ECardResult getStatus(const FileHandle& fh, CardStat& statOut) override;
  ECardResult getStatus(uint32_t fileNo, CardStat& statOut) override;
  ECardResult setStatus(const FileHandle& fh, const CardStat& stat) override;
  ECardResult setStatus(uint32_t fileNo, const CardStat& stat) override;
  void getSerial(uint64_t& serial) override;
  void getChecksum(uint16_t& checksum, uint16_t& inverse) override;
  void getFreeBlocks(int32_t& bytesNotUsed, int32_t& filesNotUsed) override;
  void getEncoding(uint16_t& encoding) override;
  ECardResult format(ECardSlot deviceId, ECardSize size = ECardSize::Card2043Mb,
                     EEncoding encoding = EEncoding::ASCII) override;
  ECardResult commit() override;
  bool open(const std::filesystem::path& filepath) override;
  void close() override;
  [[nodiscard]] const std::filesystem::path& cardFilename() const override { return m_filename; }
  ECardResult getError() override;
  [[nodiscard]] ProbeResults probeCardFile(const std::filesystem::path& filepath) const override;

  // Files of the current game and maker in directory order (an unset code matches all).
  FileHandle firstFile();
  FileHandle nextFile(const FileHandle& cur);
  const char* getFilename(const FileHandle& fh);
  [[nodiscard]] int32_t tell(const FileHandle& fh) const { return fh.offset; }

  void setPublic(const FileHandle& fh, bool pub);
  bool isPublic(const FileHandle& fh);
  void setCanCopy(const FileHandle& fh, bool copy);
  bool canCopy(const FileHandle& fh);
  void setCanMove(const FileHandle& fh, bool move);
  bool canMove(const FileHandle& fh);

  // The named file of the current game and maker as a GCI file (entry and data). Returns
  // the size a GCI file needs, copying only when the buffer holds it; 0 on failure.
  size_t extractGci(const char* name, void* buffer, size_t capacity);
  // Puts a GCI file on the card (replacing a save of the same identity only when asked)
  // and commits; false leaves the image as it was.
  bool insertGci(const void* gci, size_t size, bool replace);

 protected:
  [[nodiscard]] bool seekable(const FileHandle& fh) override { return fh.idx < MaxFiles; }
  [[nodiscard]] std::optional<int64_t> dataLength(const FileHandle& fh) override;

 private:
  bool loadIfNeeded();
  [[nodiscard]] bool sizeValid() const;
  [[nodiscard]] uint16_t headerSizeMb() const;
  [[nodiscard]] const Directory& currentDir() const { return m_dirs[m_currentDir]; }
  [[nodiscard]] const BlockAllocationTable& currentBat() const { return m_bats[m_currentBat]; }
  [[nodiscard]] int32_t findFile(const char* name) const;
  [[nodiscard]] uint16_t allocationLimit() const;
  [[nodiscard]] uint16_t allocatableBlocks() const;
  bool allocateBlocks(BlockAllocationTable& bat, uint16_t count, uint16_t& firstOut) const;
  std::optional<std::vector<uint16_t>> chainOf(const File& entry) const;
  void makeChange(const Directory& dir, const BlockAllocationTable& bat);
  ECardResult deleteEntry(uint32_t index);
  bool writeMetadata(SDL_IOStream* stream);
  void reopen();
  void repairLegacyImage();
  // Copies the image as it is to a free backup name before a format; false when it could not.
  bool keepBeforeFormat();
  File* entryFor(const FileHandle& fh);
  FileHandle searchFrom(uint32_t start);
  static void nullFile();

  std::array<uint8_t, BlockSize> m_ch{};  // the header block, kept in its big-endian form
  std::filesystem::path m_filename;
  FileIO m_fileHandle;
  std::array<Directory, 2> m_dirs;
  std::array<BlockAllocationTable, 2> m_bats;
  std::array<uint8_t, 5 * BlockSize> m_stored{};  // system area as read at open
  uint8_t m_currentDir = 1;
  uint8_t m_currentBat = 1;
  uint16_t m_maxBlock = 0;
  bool m_dirty = false;
  bool m_opened = false;
};

}  // namespace doredo::card
