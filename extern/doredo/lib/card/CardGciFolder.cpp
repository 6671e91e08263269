/*
 * Presents a folder of GCI files as a memory card, one save per file. open() scans the folder and
 * keeps each accepted file's entry in m_files, and later calls find a save there by name or by the
 * index held in a handle. Save data is read and written directly in the file through transfer(),
 * while entry changes from setStatus() wait in memory, marked dirty, until commit() writes them.
 * m_error is the state shared by these steps: saves are served only while it is READY, and
 * format() is what turns a BROKEN card back to READY. The game and maker must be set before
 * open(), because they decide which damaged files count as the current game's.
 */
#include "doredo/card/CardGciFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>

#include "doredo/card/FileIO.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"

#include "card_internal.hpp"
#include "doredo/text.hpp"

extern "C" {
// Optional hook that transfer() calls with a save's path before the first write after each
// opening. Null means no hook. The path points into a temporary string, so a hook that needs it
// later must copy it.
void (*doredo_card_before_write)(const char* path) = nullptr;

// Returns the size needed with the terminator, or 0 when no name can be made, so a caller can ask
// with a null buffer first and allocate after. For maker "01", game "GABC" and name "save" the
// result is "01-GABC-save.gci", 16 characters, so 17 is returned.
size_t doredo_card_gci_filename(const char* game, const char* maker, const char* fileName, char* buffer,
                                size_t capacity) {
  if (buffer != nullptr && capacity > 0) {
    buffer[0] = '\0';
  }
  if (game == nullptr || maker == nullptr || fileName == nullptr) {
    return 0;
  }
  const std::string name = doredo::card::gci_filename(game, maker, fileName);
  if (name.empty()) {
    return 0;
  }
  const size_t needed = name.size() + 1;
  // A buffer that is too small keeps the empty string set above instead of a cut name; the return
  // value still tells the size to provide.
  if (buffer != nullptr && capacity >= needed) {
    std::memcpy(buffer, name.c_str(), needed);
  }
  return needed;
}
}

namespace doredo::card {
namespace fs = std::filesystem;

namespace {

// Capacity that getFreeBlocks() counts down from. open() does not enforce it, so a folder may hold
// more than this.
constexpr uint32_t kFolderBlocks = 2043;
constexpr const char* kDeletedFolder = "_deleted";
// The folder's own card serial: 16 hexadecimal digits and a line end.
constexpr const char* kSerialFile = "card-serial.txt";
// Bounds both the accepted file size and the stack buffer it is read into; the room beyond 16
// digits is for trailing blanks and line ends.
constexpr size_t kSerialFileMost = 64;

// A folder entry's path from a UTF-8 name; none when the name is not UTF-8.
std::optional<fs::path> join(const fs::path& folder, const std::string& name) {
  try {
    return folder / io::fs_path_from_string(name);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Creation and renaming may only take a path where nothing is, not even a dangling link.
ECardResult path_is_free(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    return ECardResult::READY;
  }
  // The type is none when the inspection itself failed. The path may then be occupied, so it is
  // not reported as free.
  if (status.type() == fs::file_type::none) {
    return ECardResult::IOERROR;
  }
  return ECardResult::EXIST;
}

// Two entries are the same save when game, maker and name agree, whatever their files are called.
// The bounded compare is needed because a name that fills its field has no terminator, and it
// ignores bytes after the first null.
bool same_save(const File& a, const File& b) {
  return std::memcmp(a.m_game, b.m_game, 4) == 0 && std::memcmp(a.m_maker, b.m_maker, 2) == 0 &&
         std::strncmp(a.m_filename, b.m_filename, sizeof(a.m_filename)) == 0;
}

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Takes the entry by value so that the byte swap happens on a copy; the caller's entry stays in
// the order the rest of the code reads.
std::vector<uint8_t> entry_bytes(File entry) {
  entry.swapEndian();
  return {entry.raw(), entry.raw() + sizeof(File)};
}

// The serial a folder's file holds: exactly 16 hexadecimal digits, then nothing but
// blanks and line ends. 0 when the text is not one (0 itself names no card).
uint64_t serial_of_text(std::string_view text) {
  if (text.size() < 16) {
    return 0;
  }
  uint64_t value = 0;
  for (size_t i = 0; i < 16; ++i) {
    const char c = text[i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    // Each digit adds four low bits, so "1f" gives 1 and then 1 * 16 + 15 = 31. Sixteen digits
    // fill the 64 bits exactly, with nothing shifted out.
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  for (const char c : text.substr(16)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      return 0;
    }
  }
  return value;
}

enum class SerialFile { missing, damaged, read };

// Reads the folder's serial file; `serial` is set only when it holds one.
SerialFile read_serial_file(const fs::path& path, uint64_t& serial) {
  std::error_code ec;
  // The link itself is inspected, not its target, so a dangling link counts as a damaged serial
  // file and not as a missing one.
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
    return SerialFile::missing;
  }
  io::Stream stream;
  try {
    stream = io::open_file(path, "rb");
  } catch (const std::exception&) {
    stream.reset();
  }
  if (!stream) {
    return SerialFile::damaged;
  }
  const Sint64 size = SDL_GetIOSize(stream.get());
  // The upper limit must hold before the read below, since the buffer is only kSerialFileMost
  // bytes long.
  if (size < 16 || static_cast<uint64_t>(size) > kSerialFileMost) {
    return SerialFile::damaged;
  }
  char text[kSerialFileMost];
  if (!io::read_exact(stream.get(), text, static_cast<uint64_t>(size))) {
    return SerialFile::damaged;
  }
  const uint64_t value = serial_of_text(std::string_view(text, static_cast<size_t>(size)));
  if (value == 0) {
    return SerialFile::damaged;
  }
  serial = value;
  return SerialFile::read;
}

// Joins two 32-bit random values into one serial. Zero is drawn again because it stands for "no
// serial" in m_serial and in serial_of_text().
uint64_t new_serial() {
  std::random_device device;
  uint64_t value = 0;
  while (value == 0) {
    value = static_cast<uint64_t>(device()) << 32 | static_cast<uint64_t>(device());
  }
  return value;
}

}  // namespace

// Builds "maker-game-name.gci", or an empty string when a part has the wrong length or holds a
// null. The replacement of characters loses information: "a:b" and "a?b" both become "a_b", so
// different saves can claim one path, and callers must check what is already there.
std::string gci_filename(std::string_view game, std::string_view maker, std::string_view filename) {
  if (game.size() != 4 || maker.size() != 2 || filename.size() > 32 || has_nul(game) || has_nul(maker) ||
      has_nul(filename)) {
    return {};
  }
  std::string name;
  // The extra 6 are the two hyphens and the four characters of ".gci".
  name.reserve(maker.size() + game.size() + filename.size() + 6);
  name.append(maker).append("-").append(game).append("-").append(filename);
  for (char& c : name) {
    // Compared as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not taken for
    // negative values below 0x20 and replaced.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
      c = '_';
    }
  }
  name.append(".gci");
  return name;
}

// The lengths come from 8 characters of maker, game and hyphens, 1 to 32 of name and 4 of ".gci",
// hence 13 to 44. The size test must come first, as the fixed positions are read after it.
// Rebuilding the name then rejects one with characters that gci_filename() would have replaced.
bool is_gci_filename(std::string_view filename) {
  if (filename.size() < 13 || filename.size() > 44 || filename[2] != '-' || filename[7] != '-' ||
      filename.substr(filename.size() - 4) != ".gci") {
    return false;
  }
  const std::string canonical =
      gci_filename(filename.substr(3, 4), filename.substr(0, 2), filename.substr(8, filename.size() - 12));
  return canonical == filename;
}

// Leaves the source as a closed card: its error becomes NOCARD and its serial 0, so calls on it
// are refused and do not act on saves that now belong here.
CardGciFolder::CardGciFolder(CardGciFolder&& other) noexcept
    : ICard(),
      m_files(std::move(other.m_files)),
      m_damaged(std::move(other.m_damaged)),
      m_folderPath(std::move(other.m_folderPath)),
      m_error(std::exchange(other.m_error, ECardResult::NOCARD)),
      m_encoding(other.m_encoding),
      m_serial(std::exchange(other.m_serial, 0)),
      m_serialKept(std::exchange(other.m_serialKept, false)) {
  std::memcpy(m_game, other.m_game, sizeof(m_game));
  std::memcpy(m_maker, other.m_maker, sizeof(m_maker));
  other.m_files.clear();
  other.m_damaged.clear();
  // A moved-from path has unspecified contents. It must be empty here because format() takes an
  // empty path to mean that no folder is set.
  other.m_folderPath.clear();
}

CardGciFolder& CardGciFolder::operator=(CardGciFolder&& other) noexcept {
  // Without this test, assigning a card to itself would clear its own lists and path below.
  if (this != &other) {
    m_files = std::move(other.m_files);
    m_damaged = std::move(other.m_damaged);
    m_folderPath = std::move(other.m_folderPath);
    m_error = std::exchange(other.m_error, ECardResult::NOCARD);
    m_encoding = other.m_encoding;
    m_serial = std::exchange(other.m_serial, 0);
    m_serialKept = std::exchange(other.m_serialKept, false);
    std::memcpy(m_game, other.m_game, sizeof(m_game));
    std::memcpy(m_maker, other.m_maker, sizeof(m_maker));
    other.m_files.clear();
    other.m_damaged.clear();
    other.m_folderPath.clear();
  }
  return *this;
}

// Call this before open(), which compares entries with the game and maker to tell whose damaged
// files it found.
void CardGciFolder::InitCard(const char* game, const char* maker) {
  setCurrentGame(game);
  setCurrentMaker(maker);
}

// Returns an index into m_files, or -1 for none. Saves of other games stay in the list but never
// match, so calls by name reach only the current game's and maker's saves; calls by index are not
// limited that way.
int32_t CardGciFolder::findByName(const char* filename) const {
  if (filename == nullptr || std::strlen(filename) > 32) {
    return -1;
  }
  for (size_t i = 0; i < m_files.size(); ++i) {
    const GciFile& save = m_files[i];
    if (!save.deleted && std::memcmp(save.file.m_game, m_game, 4) == 0 &&
        std::memcmp(save.file.m_maker, m_maker, 2) == 0 &&
        std::strncmp(save.file.m_filename, filename, sizeof(save.file.m_filename)) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

fs::path CardGciFolder::savePath(const GciFile& save) const {
  // Every stored name was checked to be UTF-8 when it was taken.
  return join(m_folderPath, save.filename).value_or(fs::path());
}

// Returns true once the folder was scanned, even if a damaged save then makes m_error BROKEN, so
// callers must look at the error too. m_files is filled only after the whole scan, which leaves it
// empty on each false return.
bool CardGciFolder::open(const fs::path& filepath) {
  m_files.clear();
  m_damaged.clear();
  m_error = ECardResult::NOCARD;
  m_folderPath = filepath;

  std::error_code ec;
  const fs::file_status status = fs::status(filepath, ec);
  // Only a failed inspection gives none and a warning. A folder that does not exist has another
  // type and falls to the next test, which answers NOCARD quietly.
  if (status.type() == fs::file_type::none) {
    Log.warn("Failed to inspect GCI folder '{}': {}", text_of(filepath), ec.message());
    return false;
  }
  if (status.type() != fs::file_type::directory) {
    return false;
  }

  // Saves killed mid-write left their temporary files behind; nothing else would ever
  // remove them.
  const auto gciTarget = [](std::string_view target, const void*) {
    return (target.size() > 4 && doredo::text::ends_with_nocase(target, ".gci")) || target == kSerialFile;
  };
  if (const size_t removed = io::remove_stale_temporaries(filepath, gciTarget, nullptr); removed != 0) {
    Log.warn("Removed {} unfinished save file(s) left by interrupted saves in GCI folder '{}'", removed,
             text_of(filepath));
  }

  // Stands until the scan is complete, so a return on a failed enumeration leaves the card
  // refusing calls.
  m_error = ECardResult::IOERROR;
  std::vector<fs::path> paths;
  fs::directory_iterator it(filepath, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Kept apart from ec, because an error on one entry's status should drop that entry and not
    // end the enumeration.
    std::error_code statusError;
    if (doredo::text::lower(it->path().extension().string()) == ".gci" &&
        fs::status(it->path(), statusError).type() == fs::file_type::regular) {
      paths.push_back(it->path());
    }
  }
  // A failed step also ends the loop, so ec must be tested here to tell a broken listing from a
  // finished one. A partial list would make existing saves look absent.
  if (ec) {
    Log.warn("Failed to enumerate GCI folder '{}': {}", text_of(filepath), ec.message());
    return false;
  }
  // Directory order is unspecified. Sorting makes the choice between two copies of one save the
  // same on each opening: the first path in order is taken.
  std::sort(paths.begin(), paths.end());

  // A file that cannot be read or is not a whole GCI file is left out and never touched:
  // one damaged or foreign file must not hide the other saves of the folder. A damaged one
  // of the current game's is noted: the card then answers that it is broken (below).
  std::vector<GciFile> taken;
  std::vector<std::pair<size_t, File>> damagedEntries;  // m_damaged's place, the entry read
  // The bounded lengths allow for fields without a terminator. With both set the prefix is 2 + 1 +
  // 4 + 1 = 8 characters; a shorter one means that game or maker is incomplete, and the test below
  // then claims no file by its name.
  const std::string ownPrefix =
      std::string(m_maker, strnlen(m_maker, 2)) + "-" + std::string(m_game, strnlen(m_game, 4)) + "-";
  for (const fs::path& path : paths) {
    const std::string pathText = text_of(path);
    std::string name;
    io::Stream stream;
    try {
      // Converting the name shares the try block with opening, so a name that throws here leaves
      // out this one file and not the whole folder.
      name = io::fs_path_to_string(path.filename());
      stream = io::open_file(path, "rb");
    } catch (const std::exception&) {
      stream.reset();
    }
    if (!stream) {
      Log.warn("Failed to open GCI file '{}'", pathText);
      continue;
    }
    uint8_t header[sizeof(File)];
    const Sint64 size = SDL_GetIOSize(stream.get());
    if (size < 0 || !io::read_exact(stream.get(), header, sizeof(header))) {
      // A file shorter than an entry cannot be read as one; its name alone may say whose it is.
      if (size >= 0 && static_cast<uint64_t>(size) < sizeof(File)) {
        Log.warn("Invalid GCI file size: '{}'", pathText);
        m_damaged.push_back(
            {name, static_cast<uint64_t>(size), 0, ownPrefix.size() == 8 && name.rfind(ownPrefix, 0) == 0});
      } else {
        Log.warn("Failed to read GCI file '{}'", pathText);
      }
      continue;
    }
    stream.reset();

    File entry(header);
    entry.swapEndian();
    // Computed in 64 bits: an entry of 3 blocks claims sizeof(File) + 3 * BlockSize bytes, and the
    // file must be exactly that long. A count of 0 is rejected separately, since a file of just
    // the entry would otherwise pass.
    const uint64_t claimed = sizeof(File) + uint64_t{entry.m_blockCount} * BlockSize;
    if (entry.m_blockCount == 0 || static_cast<uint64_t>(size) != claimed) {
      Log.warn("Invalid GCI file size: '{}'", pathText);
      const bool ours = std::memcmp(entry.m_game, m_game, 4) == 0 && std::memcmp(entry.m_maker, m_maker, 2) == 0;
      // The size is taken before the push below, so it is the index that the new record is about
      // to get.
      damagedEntries.emplace_back(m_damaged.size(), entry);
      m_damaged.push_back({name, static_cast<uint64_t>(size), claimed, ours});
      continue;
    }
    // Identity comes from the entries, so copies are found even under unrelated file names. A
    // second one in the list could never be reached by findByName().
    const auto twin =
        std::find_if(taken.begin(), taken.end(), [&](const GciFile& other) { return same_save(other.file, entry); });
    if (twin != taken.end()) {
      Log.warn("Skipping save file '{}': '{}' in the same folder is the same save (one copy per folder)", pathText,
               twin->filename);
      continue;
    }
    // The limit counts accepted saves of all games; damaged files and skipped copies do not use up
    // a place.
    if (taken.size() >= MaxFiles) {
      m_error = ECardResult::BROKEN;
      return false;
    }
    GciFile save;
    save.file = entry;
    save.fileSize = static_cast<size_t>(size);
    save.filename = name;
    taken.push_back(std::move(save));
    if (!is_gci_filename(name)) {
      Log.info("Save file '{}' read under its own name", name);
    }
  }

  m_files = std::move(taken);
  m_error = ECardResult::READY;
  // A damaged save of the current game's is what a console card with a damaged file is: the
  // card answers BROKEN, the game says so and offers to format it, and the format keeps the
  // file (below). A whole copy of the same save read beside it is the save, and all is well.
  for (const auto& found : damagedEntries) {
    const File& entry = found.second;
    if (std::any_of(m_files.begin(), m_files.end(), [&](const GciFile& f) { return same_save(f.file, entry); })) {
      // Clearing the mark does two things: the file no longer makes the card BROKEN, and format()
      // leaves it where it is.
      m_damaged[found.first].ours = false;
    }
  }
  for (const DamagedFile& d : m_damaged) {
    if (!d.ours) {
      continue;
    }
    Log.warn(
        "GCI folder '{}' holds a damaged save of the game, '{}' ({} bytes{}): the card answers that it is broken "
        "until it is formatted, which keeps the file in '{}'",
        text_of(filepath), d.filename, d.size,
        d.claimed != 0 ? fmt::format(" where its entry takes {}", d.claimed) : std::string(), kDeletedFolder);
    m_error = ECardResult::BROKEN;
  }
  // Runs for a BROKEN card as well, so that the serial is already loaded when format() makes the
  // card READY without another scan.
  loadSerial();
  return true;
}

// Renames a file into the "_deleted" subfolder, which is created on demand. With keepThere a name
// already taken there is avoided by numbering, and keptAs receives the name finally used. On
// failure it returns before keptAs is set.
ECardResult CardGciFolder::moveAside(const std::string& filename, bool keepThere, std::string* keptAs) {
  const fs::path deletedFolder = m_folderPath / kDeletedFolder;
  if (!io::create_directories(deletedFolder)) {
    return ECardResult::IOERROR;
  }
  const std::optional<fs::path> source = join(m_folderPath, filename);
  std::string name = filename;
  std::optional<fs::path> target = join(deletedFolder, name);
  if (!source || !target) {
    return ECardResult::IOERROR;
  }
  // A file already there may be the one whole copy of a save deleted before: it stays.
  if (keepThere) {
    // For "x.gci" the names tried are "x.gci", "x-2.gci" and so on up to "x-99.gci"; if that one
    // is taken as well, the move fails. Without a dot the whole name is the stem and the number
    // goes at its end.
    const size_t dot = filename.rfind('.');
    const std::string stem = filename.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : filename.substr(dot);
    int n = 2;
    SDL_PathInfo info{};
    while (SDL_GetPathInfo(text_of(*target).c_str(), &info)) {
      if (n > 99) {
        return ECardResult::IOERROR;
      }
      name = stem + "-" + std::to_string(n++) + extension;
      target = join(deletedFolder, name);
      if (!target) {
        return ECardResult::IOERROR;
      }
    }
  }
  if (!SDL_RenamePath(text_of(*source).c_str(), text_of(*target).c_str())) {
    return ECardResult::IOERROR;
  }
  if (keptAs != nullptr) {
    *keptAs = name;
  }
  return ECardResult::READY;
}

// Only reads. When no serial was found both members stay unset, and getSerial() makes and stores
// one on first use, so opening a folder does not by itself create a serial file.
void CardGciFolder::loadSerial() {
  m_serial = 0;
  m_serialKept = false;
  const fs::path path = m_folderPath / kSerialFile;
  switch (read_serial_file(path, m_serial)) {
    case SerialFile::read: m_serialKept = true; break;
    case SerialFile::damaged:
      // A copied save must not pass for this card's: a new serial replaces the bad one.
      Log.warn("Card serial file '{}' holds no serial; the folder gets a new one", text_of(path));
      break;
    case SerialFile::missing: break;
  }
}

// Pending entry changes are dropped, not written: call commit() first to keep them. Game, maker
// and encoding stay set for the next open().
void CardGciFolder::close() {
  m_files.clear();
  m_damaged.clear();
  m_folderPath.clear();
  m_error = ECardResult::NOCARD;
  m_serial = 0;
  m_serialKept = false;
}

ECardResult CardGciFolder::openFile(uint32_t fileno, FileHandle& handleOut) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  if (fileno >= m_files.size() || m_files[fileno].deleted) {
    return ECardResult::NOFILE;
  }
  handleOut = FileHandle(fileno, 0);
  m_files[fileno].opened = true;
  // Reset at each opening, so that the before-write hook runs again for the first write of this
  // session.
  m_files[fileno].versioned = false;
  return ECardResult::READY;
}

// A name that is not in the list has two outcomes: NOFILE when its path is free, IOERROR when
// something else sits there.
ECardResult CardGciFolder::openFile(const char* filename, FileHandle& handleOut) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  if (filename == nullptr) {
    return ECardResult::FATAL_ERROR;
  }
  const int32_t found = findByName(filename);
  if (found >= 0) {
    return openFile(static_cast<uint32_t>(found), handleOut);
  }
  const std::string canonical = gci_filename(m_game, m_maker, filename);
  const std::optional<fs::path> path = canonical.empty() ? std::nullopt : join(m_folderPath, canonical);
  // gci_filename() accepts an empty name and would give "01-GABC-.gci", so emptiness has to be
  // refused here.
  if (!path || filename[0] == '\0') {
    return ECardResult::FATAL_ERROR;
  }
  // Names that differ only in replaced characters meet here: with "a:b" on disc, asking for "a?b"
  // finds no such save, yet both lead to the path with "a_b".
  if (path_is_free(*path) == ECardResult::READY) {
    return ECardResult::NOFILE;
  }
  // The file at the save's own name is not this save (or cannot be inspected): refuse
  // this name so that nothing is ever written over it, but keep the other saves usable.
  Log.error("GCI path '{}' is occupied by a file that does not match its CARD identity", canonical);
  return ECardResult::IOERROR;
}

// The size counts data only and must be a positive multiple of BlockSize. All checks and the file
// write come before m_files changes, so a failure leaves the list as it was.
ECardResult CardGciFolder::createFile(const char* filename, size_t size, FileHandle& handleOut) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  if (filename == nullptr) {
    return ECardResult::FATAL_ERROR;
  }
  const size_t nameLength = std::strlen(filename);
  if (nameLength > 32) {
    return ECardResult::NAMETOOLONG;
  }
  if (size == 0 || size % BlockSize != 0) {
    return ECardResult::FATAL_ERROR;
  }
  if (findByName(filename) >= 0) {
    return ECardResult::EXIST;
  }
  int32_t freeBytes = 0;
  int32_t freeEntries = 0;
  getFreeBlocks(freeBytes, freeEntries);
  if (freeEntries <= 0) {
    return ECardResult::NOENT;
  }
  // getFreeBlocks() never gives a negative amount, so the cast keeps the value.
  if (static_cast<size_t>(freeBytes) < size) {
    return ECardResult::INSSPACE;
  }
  const std::string canonical = gci_filename(m_game, m_maker, filename);
  const std::optional<fs::path> path = canonical.empty() ? std::nullopt : join(m_folderPath, canonical);
  if (!path || nameLength == 0) {
    return ECardResult::FATAL_ERROR;
  }
  if (const ECardResult free = path_is_free(*path); free != ECardResult::READY) {
    return free;
  }

  File entry(filename);
  std::memcpy(entry.m_game, m_game, 4);
  std::memcpy(entry.m_maker, m_maker, 2);
  entry.m_modifiedTime = static_cast<uint32_t>(getTSTime());
  entry.m_iconAddress = 0xFFFFFFFFu;
  entry.m_iconFmt = 0;
  entry.m_animSpeed = 1;
  entry.m_permissions = static_cast<uint8_t>(EPermissions::Public);
  entry.m_copyCounter = 0;
  entry.m_firstBlock = FSTBlocks;
  // The free-space test above limits the size to kFolderBlocks blocks, so the count fits in 16
  // bits.
  entry.m_blockCount = static_cast<uint16_t>(size / BlockSize);
  entry.m_commentAddr = 0xFFFFFFFFu;

  std::vector<uint8_t> contents = entry_bytes(entry);
  // The data starts as zeros, and the file gets the exact length that open() demands of an entry
  // with this block count.
  contents.resize(sizeof(File) + size, 0);
  if (!io::write_file_atomic(*path, contents)) {
    return ECardResult::IOERROR;
  }

  GciFile save;
  save.file = entry;
  save.fileSize = contents.size();
  save.filename = canonical;
  save.opened = true;
  // There is no earlier version of a new save to keep.
  save.versioned = true;
  // Deleted saves stay in the list as holes that are refilled here. Erasing them would shift the
  // later saves and make handles, which hold indexes, point at the wrong ones.
  const auto hole = std::find_if(m_files.begin(), m_files.end(), [](const GciFile& f) { return f.deleted; });
  size_t index = 0;
  if (hole != m_files.end()) {
    index = static_cast<size_t>(hole - m_files.begin());
    *hole = std::move(save);
  } else {
    index = m_files.size();
    m_files.push_back(std::move(save));
  }
  handleOut = FileHandle(static_cast<uint32_t>(index), 0);
  return ECardResult::READY;
}

// Ends access through the handle but writes nothing; a dirty entry still waits for commit().
ECardResult CardGciFolder::closeFile(FileHandle& fh) {
  if (m_error != ECardResult::READY || fh.idx >= m_files.size() || m_files[fh.idx].deleted || !m_files[fh.idx].opened) {
    return ECardResult::NOFILE;
  }
  m_files[fh.idx].opened = false;
  return ECardResult::READY;
}

void CardGciFolder::deleteFile(const FileHandle& fh) { (void)deleteFile(fh.idx); }

ECardResult CardGciFolder::deleteFile(const char* filename) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  const int32_t found = findByName(filename);
  if (found < 0) {
    return ECardResult::NOFILE;
  }
  return deleteFile(static_cast<uint32_t>(found));
}

ECardResult CardGciFolder::deleteFile(uint32_t fileno) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  if (fileno >= m_files.size() || m_files[fileno].deleted) {
    return ECardResult::NOFILE;
  }
  GciFile& save = m_files[fileno];
  // The file moves first, so if that fails the save remains listed and usable.
  if (const ECardResult moved = moveAside(save.filename); moved != ECardResult::READY) {
    return moved;
  }
  save.opened = false;
  save.dirty = false;
  save.deleted = true;
  return ECardResult::READY;
}

// The name is stored in the entry as well as in the file name, so a full copy with a changed entry
// is written to the new path before the old file is removed. Renaming a save to its present name
// answers EXIST, because the second lookup finds the save itself.
ECardResult CardGciFolder::renameFile(const char* oldName, const char* newName) {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  if (oldName == nullptr || newName == nullptr) {
    return ECardResult::FATAL_ERROR;
  }
  const size_t newLength = std::strlen(newName);
  if (newLength > 32) {
    return ECardResult::NAMETOOLONG;
  }
  const int32_t found = findByName(oldName);
  if (found < 0) {
    return ECardResult::NOFILE;
  }
  if (findByName(newName) >= 0) {
    return ECardResult::EXIST;
  }
  const std::string canonical = gci_filename(m_game, m_maker, newName);
  const std::optional<fs::path> destination = canonical.empty() ? std::nullopt : join(m_folderPath, canonical);
  if (!destination || newLength == 0) {
    return ECardResult::FATAL_ERROR;
  }
  GciFile& save = m_files[static_cast<size_t>(found)];
  const fs::path source = savePath(save);
  // Old and new names can lead to one path, as "a:b" and "a?b" do. The file is then replaced in
  // place: the path is rightly occupied, and removing the source afterwards would delete the
  // result.
  const bool samePath = source == *destination;
  if (!samePath) {
    if (const ECardResult free = path_is_free(*destination); free != ECardResult::READY) {
      return free;
    }
  }

  std::optional<std::vector<uint8_t>> contents = io::read_file(source);
  // A size other than the one seen at opening means that the file changed since. The test also
  // ensures that there is room for the entry copied over the start below.
  if (!contents || contents->size() != save.fileSize) {
    return ECardResult::IOERROR;
  }
  File entry = save.file;
  // Clears the whole field first, so that a shorter new name is not followed by the tail of the
  // old one.
  std::memset(entry.m_filename, 0, sizeof(entry.m_filename));
  std::memcpy(entry.m_filename, newName, newLength);
  const std::vector<uint8_t> header = entry_bytes(entry);
  std::copy(header.begin(), header.end(), contents->begin());
  if (!io::write_file_atomic(*destination, *contents)) {
    return ECardResult::IOERROR;
  }
  if (!samePath && !SDL_RemovePath(text_of(source).c_str())) {
    // Two copies of one save must not stay side by side.
    if (!SDL_RemovePath(text_of(*destination).c_str())) {
      // Neither copy could be removed, so the list no longer matches the folder and the card stops
      // serving its saves.
      m_error = ECardResult::IOERROR;
    }
    return ECardResult::IOERROR;
  }
  save.file = entry;
  save.filename = canonical;
  // The entry written above came from memory and already carried any pending setStatus() changes,
  // so commit() has nothing left to write.
  save.dirty = false;
  return ECardResult::READY;
}

// The shared check for calls that need an open save. The pointer leads into m_files and must not
// be kept across createFile(), which may grow the vector and move its elements.
CardGciFolder::GciFile* CardGciFolder::usableOpenSave(const FileHandle& fh) {
  if (m_error != ECardResult::READY || fh.idx >= m_files.size() || m_files[fh.idx].deleted || !m_files[fh.idx].opened) {
    return nullptr;
  }
  return &m_files[fh.idx];
}

// Serves both reading and writing. Offsets in the handle count from the start of the save data, so
// the entry's size is added for the position in the file. The offset is not advanced here.
ECardResult CardGciFolder::transfer(FileHandle& fh, void* buf, size_t size, bool write) {
  GciFile* save = usableOpenSave(fh);
  if (save == nullptr) {
    return ECardResult::NOCARD;
  }
  const size_t dataLength = save->fileSize - sizeof(File);
  // The remaining length is found by subtraction, which cannot overflow as offset plus size could.
  // With 100 bytes of data and offset 60, a size of 40 passes and 41 gives LIMIT. The sign is
  // tested before the cast, which would turn a negative offset into a huge one.
  if (fh.offset < 0 || static_cast<size_t>(fh.offset) > dataLength ||
      dataLength - static_cast<size_t>(fh.offset) < size) {
    return ECardResult::LIMIT;
  }
  const fs::path path = savePath(*save);
  // The hook runs before the file is opened below, while it still holds its earlier contents. The
  // flag limits it to one call per opening, and createFile() sets it in advance for new saves.
  if (write && !save->versioned) {
    save->versioned = true;
    if (doredo_card_before_write != nullptr) {
      doredo_card_before_write(text_of(path).c_str());
    }
  }
  const FileIO file(path, false);
  if (!file) {
    return ECardResult::NOFILE;
  }
  const int64_t at = int64_t{fh.offset} + static_cast<int64_t>(sizeof(File));
  const bool ok = write ? file.fileWrite(buf, size, at) : file.fileRead(buf, size, at);
  return ok ? ECardResult::READY : ECardResult::IOERROR;
}

ECardResult CardGciFolder::fileWrite(FileHandle& fh, const void* buf, size_t size) {
  return transfer(fh, const_cast<void*>(buf), size, true);
}

ECardResult CardGciFolder::fileRead(FileHandle& fh, void* dst, size_t size) { return transfer(fh, dst, size, false); }

bool CardGciFolder::seekable(const FileHandle& fh) { return usableOpenSave(fh) != nullptr; }

std::optional<int64_t> CardGciFolder::dataLength(const FileHandle& fh) {
  const GciFile* save = usableOpenSave(fh);
  if (save == nullptr) {
    return std::nullopt;
  }
  return static_cast<int64_t>(save->fileSize - sizeof(File));
}

ECardResult CardGciFolder::getStatus(const FileHandle& fh, CardStat& statOut) { return getStatus(fh.idx, statOut); }

// Needs no opened save, and answers from memory, so it shows setStatus() changes that are not on
// disc yet.
ECardResult CardGciFolder::getStatus(uint32_t fileNo, CardStat& statOut) {
  if (m_error != ECardResult::READY || fileNo >= m_files.size() || m_files[fileNo].deleted) {
    return ECardResult::NOFILE;
  }
  fillCardStat(m_files[fileNo].file, statOut);
  return ECardResult::READY;
}

ECardResult CardGciFolder::setStatus(const FileHandle& fh, const CardStat& stat) { return setStatus(fh.idx, stat); }

// Changes only the entry in memory; commit() must follow for the change to reach the file.
ECardResult CardGciFolder::setStatus(uint32_t fileNo, const CardStat& stat) {
  if (m_error != ECardResult::READY || fileNo >= m_files.size() || m_files[fileNo].deleted) {
    return ECardResult::NOFILE;
  }
  applyCardStat(stat, m_files[fileNo].file);
  m_files[fileNo].dirty = true;
  return ECardResult::READY;
}

void CardGciFolder::getSerial(uint64_t& serial) {
  if (m_error != ECardResult::READY) {
    serial = 0;
    return;
  }
  if (m_serial == 0) {
    m_serial = new_serial();
  }
  if (!m_serialKept) {
    // Made on first use and kept beside the saves, so that the folder stays the same
    // card from run to run and a save copied in from another folder shows its own card.
    char text[18];
    // The zero padding matters because reading back demands exactly 16 digits: 0x1f is written as
    // fourteen zeros and "1f". With the line end and the terminator that fills the 18 bytes, of
    // which the first 17 go to the file.
    std::snprintf(text, sizeof(text), "%016llx\n", static_cast<unsigned long long>(m_serial));
    const fs::path path = m_folderPath / kSerialFile;
    if (io::write_file_atomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), 17))) {
      m_serialKept = true;
    } else {
      Log.warn("Could not keep the card serial in '{}'; it holds for this run only", text_of(path));
      m_serialKept = true;  // one try per opening
    }
  }
  serial = m_serial;
}

// Nothing is computed for a folder; both values are reported as zero.
void CardGciFolder::getChecksum(uint16_t& checksum, uint16_t& inverse) {
  checksum = 0;
  inverse = 0;
}

// Counts the saves of all games, not just the current one: saves of 3 and 5 blocks leave 2043 - 8
// = 2035. The sum is kept in 64 bits and cut off at 0, because a folder may hold more than the
// nominal capacity.
void CardGciFolder::getFreeBlocks(int32_t& bytesNotUsed, int32_t& filesNotUsed) {
  int64_t bytes = int64_t{kFolderBlocks} * BlockSize;
  int32_t files = MaxFiles;
  for (const GciFile& save : m_files) {
    if (!save.deleted) {
      bytes -= int64_t{save.file.m_blockCount} * BlockSize;
      --files;
    }
  }
  bytesNotUsed = static_cast<int32_t>(std::max<int64_t>(bytes, 0));
  filesNotUsed = std::max(files, 0);
}

void CardGciFolder::getEncoding(uint16_t& encoding) { encoding = static_cast<uint16_t>(m_encoding); }

// Erases no save, and ignores the slot and size. The folder is created if it is not there, which
// turns a NOCARD folder into an empty, usable card. The encoding is taken over even when a later
// step fails.
ECardResult CardGciFolder::format(ECardSlot, ECardSize, EEncoding encoding) {
  m_encoding = encoding;
  if (m_folderPath.empty() || !io::create_directories(m_folderPath)) {
    return ECardResult::IOERROR;
  }
  // The damage goes, the files stay: each damaged file is kept in "_deleted", and the whole
  // saves stay where they are.
  if (m_error == ECardResult::BROKEN) {
    // Each record is erased as soon as its file has moved. If a later move fails the card stays
    // BROKEN, and the next format() goes on with the files that are left.
    for (auto d = m_damaged.begin(); d != m_damaged.end();) {
      if (!d->ours) {
        ++d;
        continue;
      }
      std::string keptAs;
      if (moveAside(d->filename, true, &keptAs) != ECardResult::READY) {
        Log.warn("Damaged save file '{}' could not be put into '{}'", d->filename, kDeletedFolder);
        return ECardResult::IOERROR;
      }
      if (keptAs == d->filename) {
        Log.warn("Damaged save file '{}' is kept in '{}': the card was formatted", d->filename, kDeletedFolder);
      } else {
        Log.warn("Damaged save file '{}' is kept in '{}' as '{}': the card was formatted", d->filename, kDeletedFolder,
                 keptAs);
      }
      d = m_damaged.erase(d);
    }
  }
  m_error = ECardResult::READY;
  return ECardResult::READY;
}

// Writes only the entries of dirty saves, in place at the start of their files, without touching
// the data behind them. It stops at the first failure, and dirty saves after that one stay dirty
// for the next call.
ECardResult CardGciFolder::commit() {
  if (m_error != ECardResult::READY) {
    return m_error;
  }
  for (GciFile& save : m_files) {
    if (save.deleted || !save.dirty) {
      continue;
    }
    const fs::path path = savePath(save);
    const FileIO file(path, false);
    const std::vector<uint8_t> header = entry_bytes(save.file);
    if (file && file.fileWrite(header.data(), header.size(), 0)) {
      save.dirty = false;
      continue;
    }
    // Memory must not run ahead of the disc: take back the entry that is really there.
    const FileIO reader(path, false);
    uint8_t bytes[sizeof(File)];
    if (reader && reader.fileRead(bytes, sizeof(bytes), 0)) {
      File entry(bytes);
      entry.swapEndian();
      // The entry on disc is taken back only if its block count still fits the file's size. The
      // pending change is then lost and IOERROR returned, but the card stays usable. Otherwise the
      // write may have left a broken entry, and the whole card goes to IOERROR.
      if (entry.m_blockCount != 0 && sizeof(File) + uint64_t{entry.m_blockCount} * BlockSize == save.fileSize) {
        save.file = entry;
        save.dirty = false;
        return ECardResult::IOERROR;
      }
    }
    m_error = ECardResult::IOERROR;
    return ECardResult::IOERROR;
  }
  return ECardResult::READY;
}

const fs::path& CardGciFolder::cardFilename() const {
  // Static because a reference is returned, which must outlive the call. It is empty since no
  // single file stands for the card.
  static const fs::path none;
  return none;
}

// Any directory counts as a card, whatever it holds. A path that cannot be inspected gives false
// without throwing and so reports NOCARD.
ProbeResults CardGciFolder::probeCardFile(const fs::path& filepath) const {
  std::error_code ec;
  if (fs::is_directory(filepath, ec)) {
    return {ECardResult::READY, static_cast<uint32_t>(ECardSize::Card2043Mb), BlockSize};
  }
  return {ECardResult::NOCARD, 0, 0};
}

bool CardGciFolder::anyFileOpen() const {
  return std::any_of(m_files.begin(), m_files.end(), [](const GciFile& f) { return !f.deleted && f.opened; });
}

}  // namespace doredo::card
