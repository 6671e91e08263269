// The one interface of the memory-card back ends (a folder of GCI files, a raw card
// image). The CARD layer owns one per slot and is its only caller, on the game thread.
// What does not depend on how a back end keeps its files lives here once: the current
// game and maker codes and moving a file's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "doredo/card/File.hpp"

namespace doredo::card {

class ICard {
 public:
  ICard() = default;
  ICard(const ICard&) = delete;
  ICard& operator=(const ICard&) = delete;
  virtual ~ICard() = default;

  virtual void InitCard(const char* game, const char* maker) = 0;
  // By name: a file of the current game and maker.
  virtual ECardResult openFile(const char* filename, FileHandle& handleOut) = 0;
  // By directory index, whichever game it belongs to.
  virtual ECardResult openFile(uint32_t fileno, FileHandle& handleOut) = 0;
  virtual ECardResult createFile(const char* filename, size_t size, FileHandle& handleOut) = 0;
  virtual ECardResult closeFile(FileHandle& fh) = 0;
  virtual void deleteFile(const FileHandle& fh) = 0;
  virtual ECardResult deleteFile(const char* filename) = 0;
  virtual ECardResult deleteFile(uint32_t fileno) = 0;
  virtual ECardResult renameFile(const char* oldName, const char* newName) = 0;
  virtual ECardResult fileWrite(FileHandle& fh, const void* buf, size_t size) = 0;
  virtual ECardResult fileRead(FileHandle& fh, void* dst, size_t size) = 0;
  // Moves an open file's position; positions far out of range wrap, and transfers refuse
  // them. A handle that names no usable file (a null one included) is left as it is.
  void seek(FileHandle& fh, int32_t pos, SeekOrigin whence);
  virtual ECardResult getStatus(const FileHandle& fh, CardStat& statOut) = 0;
  virtual ECardResult getStatus(uint32_t fileNo, CardStat& statOut) = 0;
  virtual ECardResult setStatus(const FileHandle& fh, const CardStat& stat) = 0;
  virtual ECardResult setStatus(uint32_t fileNo, const CardStat& stat) = 0;
  // The codes files are made and found under: a game code of 4 characters, a maker code
  // of 2. A code of another length, or null, leaves the current one as it is. Each getter
  // gives null while its code is unset.
  void setCurrentGame(const char* game);
  [[nodiscard]] const uint8_t* getCurrentGame() const;
  void setCurrentMaker(const char* maker);
  [[nodiscard]] const uint8_t* getCurrentMaker() const;
  virtual void getSerial(uint64_t& serial) = 0;
  virtual void getChecksum(uint16_t& checksum, uint16_t& inverse) = 0;
  virtual void getFreeBlocks(int32_t& bytesNotUsed, int32_t& filesNotUsed) = 0;
  virtual void getEncoding(uint16_t& encoding) = 0;
  virtual ECardResult format(ECardSlot deviceId, ECardSize size = ECardSize::Card2043Mb,
                             EEncoding encoding = EEncoding::ASCII) = 0;
  // Makes every accepted change durable in the host files.
  virtual ECardResult commit() = 0;
  virtual bool open(const std::filesystem::path& filepath) = 0;
  virtual void close() = 0;
  // The host file whose presence means the card is there (empty when none applies).
  [[nodiscard]] virtual const std::filesystem::path& cardFilename() const = 0;
  virtual ECardResult getError() = 0;
  [[nodiscard]] virtual ProbeResults probeCardFile(const std::filesystem::path& filepath) const = 0;
  [[nodiscard]] virtual bool anyFileOpen() const { return false; }

 protected:
  // Whether seek may move this handle's position (the handle is not null).
  [[nodiscard]] virtual bool seekable(const FileHandle& fh) = 0;
  // The length of the file's data, for a seek from its end; none leaves the position.
  [[nodiscard]] virtual std::optional<int64_t> dataLength(const FileHandle& fh) = 0;

  char m_game[5] = {};
  char m_maker[3] = {};
};

}  // namespace doredo::card
