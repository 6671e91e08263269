// A card slot kept as a host folder with one GCI file per save. Saves stay ordinary files
// that the user and the port's save store may copy and back up; the folder is read once
// at open, and afterwards only the files themselves are read and written. Each folder is
// a card of its own: its serial, made the first time the game asks for it, is kept in
// "card-serial.txt" beside the saves, so that the game tells two folders apart as it
// tells two cards apart. A damaged file of the current game's (a save cut short by a copy
// or a crash) makes the card answer BROKEN, as a console card with a damaged file does, so
// that the game says so and offers to format it; formatting keeps every whole save and puts
// the damaged files into "_deleted", where they are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/card/File.hpp"
#include "doredo/card/ICard.hpp"

extern "C" {
// Called with the save file's full path (UTF-8) before the first write of each opening
// of a save, so that the port's save store can keep the previous version. Null unless set.
extern void (*doredo_card_before_write)(const char* path);

// The GCI file name of a save; see doredo::card::gci_filename. Writes an empty text
// first when the buffer allows; returns the name's length plus one, or 0 when no name
// can be made, and copies the name only when it fits.
size_t doredo_card_gci_filename(const char* game, const char* maker, const char* fileName, char* buffer,
                                size_t capacity);
}

namespace doredo::card {

// "{maker}-{game}-{name}.gci" with characters that file systems refuse replaced by an
// underscore; empty when the codes are not 4 and 2 characters, the name is longer than
// 32 or any part holds a NUL.
std::string gci_filename(std::string_view game, std::string_view maker, std::string_view filename);
// Whether a file name is exactly the name gci_filename gives the save it names.
bool is_gci_filename(std::string_view filename);

class CardGciFolder final : public ICard {
 public:
  // A ".gci" file of the folder that is no whole save, as the open found it.
  struct DamagedFile {
    std::string filename;  // within the folder
    uint64_t size = 0;  // its length
    uint64_t claimed = 0;  // 64 + the entry's blocks x 8192; 0 when no entry could be read
    bool ours = false;  // a save of the current game and maker (by its entry, or its name) that no
        // whole copy in the folder stands for
  };
  struct GciFile {
    File file;  // host order
    size_t fileSize = 0;
    std::string filename;  // within the folder
    bool opened = false;
    bool deleted = false;
    bool dirty = false;
    bool versioned = false;
  };

  CardGciFolder() = default;
  CardGciFolder(CardGciFolder&& other) noexcept;
  CardGciFolder& operator=(CardGciFolder&& other) noexcept;
  ~CardGciFolder() override = default;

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
  [[nodiscard]] const std::filesystem::path& cardFilename() const override;
  ECardResult getError() override { return m_error; }
  [[nodiscard]] ProbeResults probeCardFile(const std::filesystem::path& filepath) const override;
  [[nodiscard]] bool anyFileOpen() const override;

  // The directory, for the port's save store and for tests.
  [[nodiscard]] const std::vector<GciFile>& files() const noexcept { return m_files; }
  // The damaged files the open found, in name order.
  [[nodiscard]] const std::vector<DamagedFile>& damaged() const noexcept { return m_damaged; }
  [[nodiscard]] const std::filesystem::path& folderPath() const noexcept { return m_folderPath; }

 protected:
  [[nodiscard]] bool seekable(const FileHandle& fh) override;
  [[nodiscard]] std::optional<int64_t> dataLength(const FileHandle& fh) override;

 private:
  [[nodiscard]] int32_t findByName(const char* filename) const;
  [[nodiscard]] GciFile* usableOpenSave(const FileHandle& fh);
  [[nodiscard]] std::filesystem::path savePath(const GciFile& save) const;
  ECardResult transfer(FileHandle& fh, void* buf, size_t size, bool write);
  // The serial kept in the folder, read at open; one is made on first use when none is.
  void loadSerial();

  // Moves the folder's file `filename` into "_deleted" under its name, replacing a file of
  // that name there; with `keepThere` a file there stays and the moved one takes the first
  // free name "<name>-N.gci" (N from 2 to 99), written to `keptAs`.
  ECardResult moveAside(const std::string& filename, bool keepThere = false, std::string* keptAs = nullptr);

  std::vector<GciFile> m_files;
  std::vector<DamagedFile> m_damaged;
  std::filesystem::path m_folderPath;
  ECardResult m_error = ECardResult::NOCARD;
  EEncoding m_encoding = EEncoding::ASCII;
  uint64_t m_serial = 0;
  bool m_serialKept = false;  // written to the folder, or tried once this opening
};

}  // namespace doredo::card
