/*
 * Presents a raw memory card image on disk as a card of named files. open reads the system area
 * into m_stored, and loadIfNeeded later decodes it into a header, two directories and two
 * allocation tables held in host order. A change is prepared on copies and handed to makeChange,
 * which installs it in the copies not in use and sets m_dirty. It reaches the disk when fileWrite
 * or commit replaces the image through an atomic writer; if that fails, reopen reads the old state
 * back from disk. Lookups by name compare the current game and maker codes, so these must be set
 * first.
 */
#include "doredo/card/CardRawFile.hpp"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <SDL3/SDL_error.h>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"

#include "card_internal.hpp"

namespace doredo::card {
namespace fs = std::filesystem;

namespace {

// Byte offsets of the card header's fields.
constexpr size_t kHeaderSerial = 0;
constexpr size_t kHeaderFormatTime = 12;
constexpr size_t kHeaderSramBias = 20;
constexpr size_t kHeaderSramLanguage = 24;
constexpr size_t kHeaderUnknown = 28;
constexpr size_t kHeaderDeviceId = 32;
constexpr size_t kHeaderSizeMb = 34;
constexpr size_t kHeaderEncoding = 36;
// The pair covers the 254 big-endian words in front of it, bytes 0 to 507, so it has to be
// computed after the other header fields are set.
constexpr size_t kHeaderChecksum = 508;
constexpr size_t kHeaderChecksumInv = 510;

// Both structures are kept twice, so that one damaged copy can be replaced from the other when the
// card is loaded.
constexpr uint64_t kDirectoryOffset[2] = {0x2000, 0x4000};
constexpr uint64_t kTableOffset[2] = {0x6000, 0x8000};
// Marks the last block of a chain in the table; as a first block, together with a block count of
// 0, it describes a file without data.
constexpr uint16_t kChainEnd = 0xFFFF;
// An image has to be short by exactly this many bytes for repairLegacyImage to extend it.
constexpr uint64_t kLegacyShortfall = 4 * BlockSize;

// The card module's constant image of the console's system memory: only the flash
// identifiers of the two slots (they seed the serial made at format), the counter bias
// and the language reach a card.
struct SramImage {
  uint8_t flashId[2][12];
  int32_t counterBias;
  uint8_t language;
};
constexpr SramImage g_SRAM = {
    {{0x56, 0x4C, 0x4D, 0x52, 0x2D, 0x41, 0x19, 0x73, 0xC4, 0x0E, 0x5B, 0x21},
     {0x56, 0x4C, 0x4D, 0x52, 0x2D, 0x42, 0x2A, 0x88, 0x3D, 0xF1, 0x07, 0x9C}},
    -192,
    0,
};

// These sizes are the ones a header may carry. A header filled with 0xFF reads as 0xFFFF and is
// refused here, which keeps block counts derived from the size within 16 bits.
bool valid_size_mb(uint32_t sizeMb) {
  switch (sizeMb) {
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128: return true;
    default: return false;
  }
}

// Host-order checksum pair of big-endian words.
std::pair<uint16_t, uint16_t> checksum_of(const uint8_t* bytes, size_t words) {
  uint16_t sum = 0;
  uint16_t inv = 0;
  // The results are stored as big-endian bytes, which lets format point the same call straight at
  // the header fields; here they are loaded back into host order.
  calculateChecksumBE(reinterpret_cast<const uint16_t*>(bytes), words, &sum, &inv);
  return {load_be16(&sum), load_be16(&inv)};
}

template <typename T>
std::array<uint8_t, BlockSize> big_endian_image(T block) {
  // The block was passed by value, so the swap leaves the caller's object in host order. T has to
  // span BlockSize bytes for the copy below.
  block.swapEndian();
  std::array<uint8_t, BlockSize> bytes;
  std::memcpy(bytes.data(), &block, BlockSize);
  return bytes;
}

// Update counters are compared in serial-number order, so that the newer copy is still
// chosen after a counter wraps from 0xFFFF to 0.
bool newer_or_same(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)) >= 0; }

// A current code of the wrong length acts as a wildcard: with a two-character game code set,
// entries of every game match. Entry codes have no terminator, hence the comparison by length.
bool code_matches(const uint8_t* entryCode, const char* current, size_t length) {
  return std::strlen(current) != length || std::memcmp(entryCode, current, length) == 0;
}

}  // namespace

// ---- directory and allocation table -------------------------------------------------------

Directory::Directory() {
  std::memset(static_cast<void*>(this), 0xFF, sizeof(*this));
  // The fill left the counter at 0xFFFF. It has to be reset before the checksum is taken, because
  // the checksum covers it.
  m_updateCounter = 0;
  updateChecksum();
}

// Swapping twice restores the fields, so the same method serves for decoding a loaded block and
// for producing the image to be stored. The checksum values are swapped, not recomputed.
void Directory::swapEndian() noexcept {
  for (File& file : m_files) {
    file.swapEndian();
  }
  m_updateCounter = to_from_big_endian(m_updateCounter);
  m_checksum = to_from_big_endian(m_checksum);
  m_checksumInv = to_from_big_endian(m_checksumInv);
}

// Sums the big-endian image rather than the host-order fields, so the result does not depend on
// the host. The 4094 words are the first 8188 bytes and stop before the pair itself, so an old
// pair does not influence the new one.
void Directory::updateChecksum() {
  const auto bytes = big_endian_image(*this);
  std::tie(m_checksum, m_checksumInv) = checksum_of(bytes.data(), 4094);
}

bool Directory::valid() const {
  const auto bytes = big_endian_image(*this);
  return checksum_of(bytes.data(), 4094) == std::pair{m_checksum, m_checksumInv};
}

int32_t Directory::numFreeFiles() const {
  return static_cast<int32_t>(
      std::count_if(std::begin(m_files), std::end(m_files), [](const File& f) { return f.isFree(); }));
}

// A zero entry means a free block. Setting the last allocated block to FSTBlocks - 1 makes the
// first search start at FSTBlocks, the first data block. blockCount must not be below FSTBlocks,
// or the free count would wrap.
BlockAllocationTable::BlockAllocationTable(uint32_t blockCount) {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  m_freeBlocks = static_cast<uint16_t>(blockCount - FSTBlocks);
  m_lastAllocated = FSTBlocks - 1;
  updateChecksum();
}

void BlockAllocationTable::swapEndian() noexcept {
  m_checksum = to_from_big_endian(m_checksum);
  m_checksumInv = to_from_big_endian(m_checksumInv);
  m_updateCounter = to_from_big_endian(m_updateCounter);
  m_freeBlocks = to_from_big_endian(m_freeBlocks);
  m_lastAllocated = to_from_big_endian(m_lastAllocated);
  for (uint16_t& entry : m_map) {
    entry = to_from_big_endian(entry);
  }
}

// Here the pair sits at the front of the block, unlike in the directory, so the sum skips 4 bytes
// and covers the 4094 words after them.
void BlockAllocationTable::updateChecksum() {
  const auto bytes = big_endian_image(*this);
  std::tie(m_checksum, m_checksumInv) = checksum_of(bytes.data() + 4, 4094);
}

bool BlockAllocationTable::valid() const {
  const auto bytes = big_endian_image(*this);
  return checksum_of(bytes.data() + 4, 4094) == std::pair{m_checksum, m_checksumInv};
}

// The map has no entries for the system blocks, so its index is the block number less FSTBlocks. A
// number outside the map reads as the end of a chain. A free block yields 0, which chainOf rejects
// because it lies below FSTBlocks.
uint16_t BlockAllocationTable::getNextBlock(uint16_t block) const {
  if (block < FSTBlocks || block > 4086) {
    return kChainEnd;
  }
  return m_map[block - FSTBlocks];
}

// ---- life of the back end --------------------------------------------------------------------

CardRawFile::CardRawFile() { m_ch.fill(0xFF); }

// Delegates to the move assignment so that the list of transferred members is kept in one place; a
// new member has to be added there.
CardRawFile::CardRawFile(CardRawFile&& other) noexcept : ICard() { *this = std::move(other); }

CardRawFile& CardRawFile::operator=(CardRawFile&& other) noexcept {
  if (this != &other) {
    // Changes still pending on the card being overwritten are saved before its members are
    // replaced.
    close();
    m_ch = other.m_ch;
    m_filename = std::move(other.m_filename);
    m_fileHandle = std::move(other.m_fileHandle);
    m_dirs = other.m_dirs;
    m_bats = other.m_bats;
    m_stored = other.m_stored;
    m_currentDir = other.m_currentDir;
    m_currentBat = other.m_currentBat;
    m_maxBlock = other.m_maxBlock;
    std::memcpy(m_game, other.m_game, sizeof(m_game));
    std::memcpy(m_maker, other.m_maker, sizeof(m_maker));
    // Both flags are taken away from the source. If it stayed dirty, its destructor could try to
    // save changes that now belong to this object.
    m_dirty = std::exchange(other.m_dirty, false);
    m_opened = std::exchange(other.m_opened, false);
    other.m_filename.clear();
  }
  return *this;
}

// Pending changes are saved here too, but a failure can only be seen in the log; a caller that
// needs the result calls commit first.
CardRawFile::~CardRawFile() { close(); }

void CardRawFile::nullFile() { std::fputs("Attempted to access null file\n", stderr); }

void CardRawFile::InitCard(const char* game, const char* maker) {
  // Loaded tables are the card's; wiping their header would be written back.
  if (!m_opened) {
    m_ch.fill(0xFF);
  }
  setCurrentGame(game);
  setCurrentMaker(maker);
}

namespace {

// Copies of the image that a save killed mid-write left beside it: each is as large as
// the image, and nothing would ever remove them.
void remove_stale_copies(const fs::path& path) {
  std::string name;
  try {
    name = io::fs_path_to_string(path.filename());
  } catch (const std::exception&) {
    // A name that cannot be converted cannot be compared either, so the cleanup is skipped and
    // opening goes on.
    return;
  }
  // The lambda captures nothing and receives the image's name through the context pointer, so
  // copies belonging to other images in the same folder are left alone.
  const auto sameImage = [](std::string_view target, const void* context) {
    return target == *static_cast<const std::string*>(context);
  };
  const size_t removed = io::remove_stale_temporaries(path.parent_path(), sameImage, &name);
  if (removed != 0) {
    Log.warn("Removed {} unfinished cop{} of raw card image {} left by an interrupted save", removed,
             removed == 1 ? "y" : "ies", text_of(path));
  }
}

}  // namespace

// Drops unsaved changes instead of committing them, which is what reopen relies on to undo a
// failed change. Success means that the system area could be read, not that the card is intact;
// getError decides that.
bool CardRawFile::open(const fs::path& filepath) {
  const fs::path path = filepath;
  m_opened = false;
  m_dirty = false;
  m_filename = path;
  remove_stale_copies(path);
  m_fileHandle = FileIO(path, false);
  if (!m_fileHandle) {
    return false;
  }
  if (!m_fileHandle.fileRead(m_stored.data(), m_stored.size(), 0)) {
    // Too short to hold the system area, or unreadable: no card.
    m_fileHandle = FileIO();
    return false;
  }
  // Has to run after m_stored is filled, since it takes the card's size from there.
  repairLegacyImage();
  return true;
}

// Rolls back to what is on disk. The path is copied because open assigns m_filename while still
// using its argument. The result of open is not passed on; a failure shows later as a missing
// card.
void CardRawFile::reopen() {
  const fs::path path = m_filename;
  open(path);
}

void CardRawFile::close() {
  if (m_fileHandle) {
    commit();
  }
  // Cleared after the commit, because a failed commit reopens the image and would set the handle
  // again. m_filename is kept, so reopen still works after a close.
  m_opened = false;
  m_fileHandle = FileIO();
}

uint16_t CardRawFile::headerSizeMb() const { return load_be16(m_ch.data() + kHeaderSizeMb); }

bool CardRawFile::sizeValid() const { return valid_size_mb(headerSizeMb()); }

// Decodes m_stored once and does nothing while m_opened is set. Later saves do not update
// m_stored, so it must not be decoded again until open has refilled it.
bool CardRawFile::loadIfNeeded() {
  if (m_opened) {
    return true;
  }
  if (!m_fileHandle) {
    return false;
  }
  std::memcpy(m_ch.data(), m_stored.data(), BlockSize);
  for (int i = 0; i < 2; ++i) {
    std::memcpy(static_cast<void*>(&m_dirs[i]), m_stored.data() + kDirectoryOffset[i], BlockSize);
    m_dirs[i].swapEndian();
    std::memcpy(static_cast<void*>(&m_bats[i]), m_stored.data() + kTableOffset[i], BlockSize);
    m_bats[i].swapEndian();
  }
  // A size the console never made leaves no usable block rather than an overflowed count.
  m_maxBlock = sizeValid() ? static_cast<uint16_t>(headerSizeMb() * MbitToBlocks) : 0;

  // A single valid copy replaces its damaged twin in memory, so either can be chosen below. When
  // both are damaged they stay as they are and getError reports the card as broken. Directory and
  // table are judged separately.
  const bool dirValid[2] = {m_dirs[0].valid(), m_dirs[1].valid()};
  if (!dirValid[0] && dirValid[1]) {
    m_dirs[0] = m_dirs[1];
  } else if (!dirValid[1] && dirValid[0]) {
    m_dirs[1] = m_dirs[0];
  }
  const bool batValid[2] = {m_bats[0].valid(), m_bats[1].valid()};
  if (!batValid[0] && batValid[1]) {
    m_bats[0] = m_bats[1];
  } else if (!batValid[1] && batValid[0]) {
    m_bats[1] = m_bats[0];
  }
  // Equal counters choose copy 1. With counter 0 in copy 1 and 0xFFFF in copy 0, the difference is
  // 1, so copy 1 is the newer; with 5 and 6 it is -1 and copy 0 is chosen.
  m_currentDir = newer_or_same(m_dirs[1].m_updateCounter, m_dirs[0].m_updateCounter) ? 1 : 0;
  m_currentBat = newer_or_same(m_bats[1].m_updateCounter, m_bats[0].m_updateCounter) ? 1 : 0;
  m_opened = true;
  return true;
}

// Loads the card if needed and recomputes the checksums on each call. Methods that change the card
// call this first, because saving writes fresh checksums and would make damaged tables look valid.
ECardResult CardRawFile::getError() {
  if (!m_fileHandle || !loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  const auto [sum, inv] = checksum_of(m_ch.data(), 254);
  const bool headerOk = sum == load_be16(m_ch.data() + kHeaderChecksum) &&
                        inv == load_be16(m_ch.data() + kHeaderChecksumInv) && sizeValid();
  // One valid copy of each structure is enough, and the valid directory and the valid table need
  // not come from the same position.
  if (headerOk && (m_dirs[0].valid() || m_dirs[1].valid()) && (m_bats[0].valid() || m_bats[1].valid())) {
    return ECardResult::READY;
  }
  return ECardResult::BROKEN;
}

// Extends an image that is exactly four blocks shorter than its header says. Any other length is
// left alone, and so is an image with damaged metadata. Failing to repair does not make open fail.
void CardRawFile::repairLegacyImage() {
  const uint16_t sizeMb = load_be16(m_stored.data() + kHeaderSizeMb);
  if (!valid_size_mb(sizeMb)) {
    return;
  }
  const uint64_t expected = uint64_t{sizeMb} * MbitToBlocks * BlockSize;
  if (uint64_t{m_fileHandle.fileSize()} + kLegacyShortfall != expected) {
    return;
  }
  const std::string pathText = text_of(m_filename);
  if (!loadIfNeeded() || getError() != ECardResult::READY) {
    Log.warn("Not repairing legacy raw card image with invalid metadata: {}", pathText);
    return;
  }
  // The absent blocks are the last four of the card. If the current table gives one to a file,
  // that file's data is gone, and filler would hide the loss.
  for (uint32_t block = m_maxBlock - 4u; block < m_maxBlock; ++block) {
    if (currentBat().m_map[block - FSTBlocks] != 0) {
      Log.warn("Not repairing legacy raw card image because missing block {} is allocated: {}", block, pathText);
      return;
    }
  }
  // The same filler that format writes into data blocks.
  const std::vector<uint8_t> fill(kLegacyShortfall, 0xFF);
  if (m_fileHandle.fileWrite(fill.data(), fill.size(), static_cast<int64_t>(expected - kLegacyShortfall))) {
    Log.info("Repaired legacy raw card image: {}", pathText);
  } else {
    Log.error("Failed to repair legacy raw card image: {}", pathText);
  }
}

// ---- allocation and block chains -------------------------------------------------------------

uint16_t CardRawFile::allocationLimit() const {
  // This is an exclusive bound that keeps the last ten blocks out of allocation: 64 blocks give
  // 54, so 53 is the highest block handed out. A card of unknown size has m_maxBlock 0 and gets a
  // limit of 0, so nothing can be allocated.
  const uint32_t limit = m_maxBlock > 10 ? m_maxBlock - 10u : 0u;
  return static_cast<uint16_t>(std::min<uint32_t>(limit, BATSize));
}

uint16_t CardRawFile::allocatableBlocks() const {
  // Only blocks below the search limit are ever handed out, so only they count as free
  // space: a create that passes the space check must then find its blocks.
  const BlockAllocationTable& bat = currentBat();
  uint16_t count = 0;
  for (uint32_t block = FSTBlocks; block < allocationLimit(); ++block) {
    if (bat.m_map[block - FSTBlocks] == 0) {
      ++count;
    }
  }
  // The stored count may disagree with the map. Taking the smaller value ensures both that the
  // blocks can be found and that allocateBlocks cannot take the stored count below zero.
  return std::min(count, bat.m_freeBlocks);
}

// Builds a chain of count blocks inside bat and returns its first block. On failure bat may
// already hold part of the chain, so callers pass a working copy and throw it away.
bool CardRawFile::allocateBlocks(BlockAllocationTable& bat, uint16_t count, uint16_t& firstOut) const {
  const uint32_t limit = allocationLimit();
  // Searches from inclusive to exclusive, clamped to the data area and the allocation limit, and
  // returns -1 if nothing is free.
  const auto findFree = [&](uint32_t from, uint32_t to) -> int32_t {
    for (uint32_t block = std::max<uint32_t>(from, FSTBlocks); block < std::min(to, limit); ++block) {
      if (bat.m_map[block - FSTBlocks] == 0) {
        return static_cast<int32_t>(block);
      }
    }
    return -1;
  };
  if (count == 0) {
    return false;
  }
  // The search goes on after the last block handed out and then wraps. With 9 as the last block
  // and a limit of 54 it tries 10 to 53, then FSTBlocks to 9.
  const uint32_t start = uint32_t{bat.m_lastAllocated} + 1;
  int32_t block = findFree(start, limit);
  if (block < 0) {
    block = findFree(FSTBlocks, start);
  }
  if (block < 0) {
    return false;
  }
  firstOut = static_cast<uint16_t>(block);
  // Marked at once, so that the searches below do not find this block again and the chain is
  // terminated at every step.
  bat.m_map[block - FSTBlocks] = kChainEnd;
  uint32_t previous = static_cast<uint32_t>(block);
  for (uint16_t i = 1; i < count; ++i) {
    block = findFree(previous + 1, limit);
    if (block < 0) {
      block = findFree(FSTBlocks, previous);
    }
    if (block < 0) {
      return false;
    }
    // The previous block now points to the new one, which becomes the end. Three blocks found at
    // 10, 11 and 14 give 10 to 11, 11 to 14, and 14 to 0xFFFF.
    bat.m_map[previous - FSTBlocks] = static_cast<uint16_t>(block);
    bat.m_map[block - FSTBlocks] = kChainEnd;
    previous = static_cast<uint32_t>(block);
  }
  bat.m_lastAllocated = static_cast<uint16_t>(previous);
  bat.m_freeBlocks = static_cast<uint16_t>(bat.m_freeBlocks - count);
  return true;
}

// Returns the file's blocks in order. An empty list means a file without data, while nullopt means
// a broken chain. The length is not compared with m_blockCount here; callers do that where it
// matters.
std::optional<std::vector<uint16_t>> CardRawFile::chainOf(const File& entry) const {
  std::vector<uint16_t> blocks;
  if (entry.m_firstBlock == kChainEnd && entry.m_blockCount == 0) {
    return blocks;
  }
  // The table comes from the image: a block outside the data area or one met twice
  // would send the walk outside the file's data or round in circles.
  std::bitset<4096> seen;
  uint16_t block = entry.m_firstBlock;
  for (;;) {
    // The range tests have to come first, because bitset::test throws for a position outside the
    // set. A link to a free block, which reads as 0, is also caught here.
    if (block < FSTBlocks || block >= m_maxBlock || seen.test(block)) {
      Log.error("Raw card image has a broken block chain for '{:.32}': {}", entry.m_filename, text_of(m_filename));
      return std::nullopt;
    }
    seen.set(block);
    blocks.push_back(block);
    const uint16_t next = currentBat().getNextBlock(block);
    if (next == kChainEnd) {
      return blocks;
    }
    block = next;
  }
}

// Installs a new directory and table in the copies not in use and makes them current. With copy 1
// current at counter 7, copy 0 receives the change with counter 8. Since the target is the other
// copy, callers may pass currentBat itself when the table is unchanged. Two changes in a row
// overwrite both copies, so undoing them takes a reopen from disk.
void CardRawFile::makeChange(const Directory& dir, const BlockAllocationTable& bat) {
  const uint16_t dirCounter = currentDir().m_updateCounter;
  const uint8_t nextDir = m_currentDir ^ 1;
  m_dirs[nextDir] = dir;
  m_dirs[nextDir].m_updateCounter = static_cast<uint16_t>(dirCounter + 1);
  m_dirs[nextDir].updateChecksum();
  m_currentDir = nextDir;

  const uint16_t batCounter = currentBat().m_updateCounter;
  const uint8_t nextBat = m_currentBat ^ 1;
  m_bats[nextBat] = bat;
  m_bats[nextBat].m_updateCounter = static_cast<uint16_t>(batCounter + 1);
  m_bats[nextBat].updateChecksum();
  m_currentBat = nextBat;
  // Nothing has been written yet; the flag tells fileWrite and commit that the tables have to go
  // out.
  m_dirty = true;
}

// Writes the header and both copies of each structure, not just the current ones. It recomputes
// checksums, so it must not be reached with damaged tables. On false the caller has to abandon the
// writer without committing.
bool CardRawFile::writeMetadata(SDL_IOStream* stream) {
  if (!io::write_at(stream, 0, m_ch.data(), BlockSize)) {
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    Directory dir = m_dirs[i];
    dir.updateChecksum();
    const auto dirBytes = big_endian_image(dir);
    BlockAllocationTable bat = m_bats[i];
    bat.updateChecksum();
    const auto batBytes = big_endian_image(bat);
    if (!io::write_at(stream, kDirectoryOffset[i], dirBytes.data(), BlockSize) ||
        !io::write_at(stream, kTableOffset[i], batBytes.data(), BlockSize)) {
      return false;
    }
  }
  return true;
}

// ---- files ---------------------------------------------------------------------------------------

int32_t CardRawFile::findFile(const char* name) const {
  // A name longer than the 32-byte field cannot be on the card, so it counts as not found.
  if (name == nullptr || std::strlen(name) > 32) {
    return -1;
  }
  const Directory& dir = currentDir();
  for (uint32_t i = 0; i < MaxFiles; ++i) {
    const File& entry = dir.m_files[i];
    // Codes have to match exactly here, without the wildcard that listing allows. The name
    // comparison is bounded by the field because a name of 32 characters fills it and leaves no
    // terminator.
    if (!entry.isFree() && std::memcmp(entry.m_game, m_game, 4) == 0 && std::memcmp(entry.m_maker, m_maker, 2) == 0 &&
        std::strncmp(entry.m_filename, name, sizeof(entry.m_filename)) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The pointer leads into the current directory copy. makeChange switches copies and reopen loads
// them anew, so it must not be kept across either.
File* CardRawFile::entryFor(const FileHandle& fh) {
  if (!fh) {
    nullFile();
    return nullptr;
  }
  if (fh.idx >= MaxFiles || !loadIfNeeded()) {
    return nullptr;
  }
  return &m_dirs[m_currentDir].m_files[fh.idx];
}

ECardResult CardRawFile::openFile(const char* filename, FileHandle& handleOut) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  // Cleared before the lookup, so a caller that ignores NOFILE does not go on with an old handle.
  handleOut = FileHandle();
  const int32_t found = findFile(filename);
  if (found < 0) {
    return ECardResult::NOFILE;
  }
  handleOut = FileHandle(static_cast<uint32_t>(found), 0);
  return ECardResult::READY;
}

// Opens by directory index and does not compare game or maker codes, unlike the lookup by name.
ECardResult CardRawFile::openFile(uint32_t fileno, FileHandle& handleOut) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  handleOut = FileHandle();
  if (fileno >= MaxFiles || currentDir().m_files[fileno].isFree()) {
    return ECardResult::NOFILE;
  }
  handleOut = FileHandle(fileno, 0);
  return ECardResult::READY;
}

ECardResult CardRawFile::createFile(const char* filename, size_t size, FileHandle& handleOut) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  handleOut = FileHandle();
  // Changes to a card whose header or tables are damaged would write fresh checksums over
  // what is left of them.
  if (const ECardResult state = getError(); state != ECardResult::READY) {
    return state;
  }
  // The card allocates whole blocks, so the size has to be a nonzero multiple of BlockSize;
  // callers round up themselves.
  if (size == 0 || size % BlockSize != 0 || filename == nullptr) {
    return ECardResult::FATAL_ERROR;
  }
  if (std::strlen(filename) > 32) {
    return ECardResult::NAMETOOLONG;
  }
  if (findFile(filename) >= 0) {
    return ECardResult::EXIST;
  }
  const size_t blocks = size / BlockSize;
  // Once this passes, the block count is known to fit in 16 bits, because the number it is
  // compared with does. The narrowing casts below depend on that.
  if (allocatableBlocks() < blocks) {
    return ECardResult::INSSPACE;
  }
  const Directory& current = currentDir();
  const auto freeEntry =
      std::find_if(std::begin(current.m_files), std::end(current.m_files), [](const File& f) { return f.isFree(); });
  if (freeEntry == std::end(current.m_files)) {
    return ECardResult::NOENT;
  }
  const auto index = static_cast<uint32_t>(freeEntry - std::begin(current.m_files));

  // Both structures are changed as copies, so a failure before makeChange leaves the card as it
  // was.
  Directory dir = current;
  BlockAllocationTable bat = currentBat();
  File entry(filename);
  // A code is copied only when complete; otherwise the entry keeps what its constructor put there.
  if (std::strlen(m_game) == 4) {
    std::memcpy(entry.m_game, m_game, 4);
  }
  if (std::strlen(m_maker) == 2) {
    std::memcpy(entry.m_maker, m_maker, 2);
  }
  uint16_t first = 0;
  if (!allocateBlocks(bat, static_cast<uint16_t>(blocks), first)) {
    return ECardResult::FATAL_ERROR;
  }
  entry.m_firstBlock = first;
  entry.m_modifiedTime = static_cast<uint32_t>(getTSTime());
  entry.m_blockCount = static_cast<uint16_t>(blocks);
  dir.m_files[index] = entry;
  handleOut = FileHandle(index, 0);
  // The new entry stays in memory until a save, so the first fileWrite can store it together with
  // its data.
  makeChange(dir, bat);
  return ECardResult::READY;
}

// Rewinds the handle and leaves it usable. Pending changes are not saved here; they wait for a
// write, commit or close.
ECardResult CardRawFile::closeFile(FileHandle& fh) {
  fh.offset = 0;
  return ECardResult::READY;
}

// Expects a loaded card and an index below MaxFiles, which the callers check. The deletion stays
// in memory until the next save, so insertGci can still take it back.
ECardResult CardRawFile::deleteEntry(uint32_t index) {
  if (const ECardResult state = getError(); state != ECardResult::READY) {
    return state;
  }
  const File& entry = currentDir().m_files[index];
  Directory dir = currentDir();
  BlockAllocationTable bat = currentBat();
  if (!entry.isFree()) {
    // Freeing more or fewer blocks than the file owns would hand another save's blocks out.
    const auto chain = chainOf(entry);
    if (!chain || chain->size() != entry.m_blockCount) {
      // chainOf has already logged a chain it could not follow, so this message is for a chain of
      // the wrong length, such as three blocks for a file recorded with two.
      if (chain) {
        Log.error("Raw card image has a broken block chain for '{:.32}': {}", entry.m_filename, text_of(m_filename));
      }
      return ECardResult::BROKEN;
    }
    for (const uint16_t block : *chain) {
      bat.m_map[block - FSTBlocks] = 0;
    }
    // The last allocated block is left unchanged, so the next search carries on from there instead
    // of returning to the blocks just freed.
    bat.m_freeBlocks = static_cast<uint16_t>(bat.m_freeBlocks + chain->size());
  }
  dir.m_files[index] = File();
  makeChange(dir, bat);
  return ECardResult::READY;
}

void CardRawFile::deleteFile(const FileHandle& fh) {
  if (!fh) {
    nullFile();
    return;
  }
  if (fh.idx < MaxFiles) {
    (void)deleteFile(fh.idx);
  }
}

ECardResult CardRawFile::deleteFile(const char* filename) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  const int32_t found = findFile(filename);
  if (found < 0) {
    return ECardResult::NOFILE;
  }
  return deleteEntry(static_cast<uint32_t>(found));
}

ECardResult CardRawFile::deleteFile(uint32_t fileno) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (fileno >= MaxFiles) {
    return ECardResult::NOFILE;
  }
  return deleteEntry(fileno);
}

ECardResult CardRawFile::renameFile(const char* oldName, const char* newName) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (const ECardResult state = getError(); state != ECardResult::READY) {
    return state;
  }
  if (oldName == nullptr || newName == nullptr) {
    return ECardResult::FATAL_ERROR;
  }
  if (std::strlen(newName) > 32) {
    return ECardResult::NAMETOOLONG;
  }
  const int32_t found = findFile(oldName);
  if (found < 0) {
    return ECardResult::NOFILE;
  }
  // The old entry is still in place at this point, so renaming a file to its own name also gives
  // EXIST.
  if (findFile(newName) >= 0) {
    return ECardResult::EXIST;
  }
  Directory dir = currentDir();
  copyName32(dir.m_files[found].m_filename, newName);
  // The table has not changed, but it is still copied to the other side with a higher counter.
  makeChange(dir, currentBat());
  return ECardResult::READY;
}

// Reads straight from the image, following the file's chain. The offset moves only when the whole
// request succeeds; after a failure dst may already hold the blocks read before it.
ECardResult CardRawFile::fileRead(FileHandle& fh, void* dst, size_t size) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (!fh) {
    nullFile();
    return ECardResult::NOFILE;
  }
  if (fh.idx >= MaxFiles || currentDir().m_files[fh.idx].isFree()) {
    return ECardResult::NOFILE;
  }
  if (size == 0) {
    return ECardResult::READY;
  }
  if (fh.offset < 0) {
    return ECardResult::LIMIT;
  }
  const File& entry = currentDir().m_files[fh.idx];
  const auto chain = chainOf(entry);
  if (!chain) {
    return ECardResult::BROKEN;
  }
  // Never past the file's own blocks, even when its chain runs on into another's.
  const size_t usable = std::min<size_t>(chain->size(), entry.m_blockCount);
  // With blocks of 0x2000 bytes, an offset of 0x2800 means index 1 in the chain and position 0x800
  // within that block.
  size_t blockIndex = static_cast<size_t>(fh.offset) / BlockSize;
  size_t position = static_cast<size_t>(fh.offset) % BlockSize;
  auto* out = static_cast<uint8_t*>(dst);
  size_t remaining = size;
  while (remaining > 0) {
    if (blockIndex >= usable) {
      return ECardResult::NOFILE;
    }
    const size_t length = std::min(remaining, BlockSize - position);
    // Block numbers count from the start of the image, system blocks included, so FSTBlocks is not
    // subtracted as it is for the map.
    const int64_t at = int64_t{(*chain)[blockIndex]} * BlockSize + static_cast<int64_t>(position);
    if (!m_fileHandle.fileRead(out, length, at)) {
      return ECardResult::FATAL_ERROR;
    }
    out += length;
    remaining -= length;
    // Only the first block can be entered in the middle; the following ones are read from their
    // start.
    position = 0;
    ++blockIndex;
  }
  fh.offset = static_cast<int32_t>(static_cast<uint32_t>(fh.offset) + static_cast<uint32_t>(size));
  return ECardResult::READY;
}

// Writes the data, along with any pending table changes, through an atomic writer. Leaving before
// its commit abandons the data written so far, and fh.offset moves only on success.
ECardResult CardRawFile::fileWrite(FileHandle& fh, const void* buf, size_t size) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (!fh) {
    nullFile();
    return ECardResult::NOFILE;
  }
  if (fh.idx >= MaxFiles || currentDir().m_files[fh.idx].isFree()) {
    return ECardResult::NOFILE;
  }
  const File& entry = currentDir().m_files[fh.idx];
  const size_t dataLength = size_t{entry.m_blockCount} * BlockSize;
  // Compares against the space left instead of adding offset and size, which could overflow. A
  // request that runs past the file's end is refused whole: in a two-block file, at most one block
  // can be written from the start of the second.
  if (fh.offset < 0 || static_cast<size_t>(fh.offset) > dataLength ||
      dataLength - static_cast<size_t>(fh.offset) < size) {
    return ECardResult::LIMIT;
  }
  if (const ECardResult state = getError(); state != ECardResult::READY) {
    return state;
  }
  // Pending table changes are dropped along with the failed write, so a file just created does not
  // remain without its data. With nothing pending, memory already matches the disk and no reopen
  // is needed.
  const auto fail = [&](ECardResult result) {
    if (m_dirty) {
      reopen();
    }
    return result;
  };
  const auto chain = chainOf(entry);
  if (!chain) {
    return fail(ECardResult::BROKEN);
  }
  // A write of no bytes still goes on when changes are pending, and then saves just the tables.
  if (size == 0 && !m_dirty) {
    return ECardResult::READY;
  }
  io::AtomicFileWriter writer = io::open_atomic_file(m_filename, io::AtomicFileMode::UpdateExisting);
  if (!writer) {
    Log.error("Failed to write raw card image {}: {}", text_of(m_filename), SDL_GetError());
    return fail(ECardResult::IOERROR);
  }
  size_t blockIndex = static_cast<size_t>(fh.offset) / BlockSize;
  size_t position = static_cast<size_t>(fh.offset) % BlockSize;
  const auto* in = static_cast<const uint8_t*>(buf);
  size_t remaining = size;
  while (remaining > 0) {
    if (blockIndex >= chain->size()) {
      // The chain ends before the file's length does.
      return fail(ECardResult::BROKEN);
    }
    const size_t length = std::min(remaining, BlockSize - position);
    const uint64_t at = uint64_t{(*chain)[blockIndex]} * BlockSize + position;
    if (!io::write_at(writer.get(), at, in, length)) {
      return fail(ECardResult::IOERROR);
    }
    in += length;
    remaining -= length;
    position = 0;
    ++blockIndex;
  }
  // Data and directory reach the file in one replacement.
  if ((m_dirty && !writeMetadata(writer.get())) || !writer.commit()) {
    Log.error("Failed to write raw card image {}: {}", text_of(m_filename), SDL_GetError());
    return fail(ECardResult::IOERROR);
  }
  m_dirty = false;
  fh.offset = static_cast<int32_t>(static_cast<uint32_t>(fh.offset) + static_cast<uint32_t>(size));
  return ECardResult::READY;
}

// Returns the allocated size in bytes, a whole number of blocks. fh must hold an index below
// MaxFiles.
std::optional<int64_t> CardRawFile::dataLength(const FileHandle& fh) {
  if (!loadIfNeeded()) {
    return std::nullopt;
  }
  return int64_t{currentDir().m_files[fh.idx].m_blockCount} * BlockSize;
}

ECardResult CardRawFile::getStatus(const FileHandle& fh, CardStat& statOut) {
  if (!fh) {
    nullFile();
    return ECardResult::NOFILE;
  }
  return getStatus(fh.idx, statOut);
}

ECardResult CardRawFile::getStatus(uint32_t fileNo, CardStat& statOut) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (fileNo >= MaxFiles || currentDir().m_files[fileNo].isFree()) {
    return ECardResult::NOFILE;
  }
  fillCardStat(currentDir().m_files[fileNo], statOut);
  return ECardResult::READY;
}

ECardResult CardRawFile::setStatus(const FileHandle& fh, const CardStat& stat) {
  if (!fh) {
    nullFile();
    return ECardResult::NOFILE;
  }
  return setStatus(fh.idx, stat);
}

ECardResult CardRawFile::setStatus(uint32_t fileNo, const CardStat& stat) {
  if (!loadIfNeeded()) {
    return ECardResult::NOCARD;
  }
  if (fileNo >= MaxFiles || currentDir().m_files[fileNo].isFree()) {
    return ECardResult::NOFILE;
  }
  if (const ECardResult state = getError(); state != ECardResult::READY) {
    return state;
  }
  // The status is applied to a copy, so the entry, its checksum and the update counter change
  // together in makeChange.
  Directory dir = currentDir();
  applyCardStat(stat, dir.m_files[fileNo]);
  makeChange(dir, currentBat());
  return ECardResult::READY;
}

// ---- card-wide queries ---------------------------------------------------------------------------

void CardRawFile::getSerial(uint64_t& serial) {
  serial = 0;
  if (!loadIfNeeded()) {
    return;
  }
  uint32_t high = 0;
  uint32_t low = 0;
  // Folds the first 32 header bytes into 8 by XOR: the high half takes the words at 0, 8, 16 and
  // 24, the low half those at 4, 12, 20 and 28. The result therefore depends on the format time
  // and the other fields there, not just on the stored serial.
  for (int i = 0; i < 8; i += 2) {
    high ^= load_be32(m_ch.data() + i * 4);
    low ^= load_be32(m_ch.data() + i * 4 + 4);
  }
  serial = (uint64_t{high} << 32) | low;
}

void CardRawFile::getChecksum(uint16_t& checksum, uint16_t& inverse) {
  checksum = 0;
  inverse = 0;
  if (loadIfNeeded()) {
    checksum = load_be16(m_ch.data() + kHeaderChecksum);
    inverse = load_be16(m_ch.data() + kHeaderChecksumInv);
  }
}

void CardRawFile::getFreeBlocks(int32_t& bytesNotUsed, int32_t& filesNotUsed) {
  bytesNotUsed = 0;
  filesNotUsed = 0;
  if (loadIfNeeded()) {
    // Uses the same count as the space check in createFile, so the blocks reserved at the end of
    // the card are not reported as free.
    bytesNotUsed = int32_t{allocatableBlocks()} * static_cast<int32_t>(BlockSize);
    filesNotUsed = currentDir().numFreeFiles();
  }
}

void CardRawFile::getEncoding(uint16_t& encoding) {
  encoding = 0;
  if (loadIfNeeded()) {
    encoding = load_be16(m_ch.data() + kHeaderEncoding);
  }
}

// A format replaces the whole image, other games' saves included: the image as it was is
// kept beside it first, under the first free name of "<image>.before-format", "-2", "-3", ...
// A backup that cannot be made refuses the format.
bool CardRawFile::keepBeforeFormat() {
  std::error_code ec;
  // A missing or empty image holds nothing to keep, so the format may go on without a backup.
  if (m_filename.empty() || !fs::is_regular_file(m_filename, ec) || fs::file_size(m_filename, ec) == 0 || ec) {
    return true;
  }
  fs::path backup;
  for (int n = 1; n <= 999; ++n) {
    fs::path candidate = m_filename;
    candidate += n == 1 ? std::string(".before-format") : ".before-format-" + std::to_string(n);
    // A candidate whose existence cannot be determined is treated as taken and the next number is
    // tried.
    if (!fs::exists(candidate, ec) && !ec) {
      backup = std::move(candidate);
      break;
    }
  }
  // When all the names are taken, backup stays empty and no bytes are read, which leads to the
  // refusal below.
  const std::optional<std::vector<uint8_t>> bytes = backup.empty() ? std::nullopt : io::read_file(m_filename);
  if (!bytes || !io::write_file_atomic(backup, *bytes)) {
    Log.error("Not formatting raw card image {}: its backup could not be written ({})", text_of(m_filename),
              backup.empty() ? std::string("no free backup name") : std::string(SDL_GetError()));
    return false;
  }
  Log.info("Kept raw card image {} as {} before formatting it", text_of(m_filename), text_of(backup));
  return true;
}

ECardResult CardRawFile::format(ECardSlot deviceId, ECardSize size, EEncoding encoding) {
  const auto sizeMb = static_cast<uint16_t>(size);
  const auto slot = static_cast<size_t>(deviceId);
  // Arguments are checked before the backup is made, so a refused call leaves neither a backup nor
  // a changed card.
  if (!valid_size_mb(sizeMb) || slot > 1) {
    return ECardResult::FATAL_ERROR;
  }
  if (!keepBeforeFormat()) {
    return ECardResult::IOERROR;
  }
  m_ch.fill(0xFF);
  const uint64_t t = getTSTime();
  store_be64(m_ch.data() + kHeaderFormatTime, t);
  // The serial is derived from the format time, which also goes into the header. The generator is
  // stepped twice for each byte, and the unsigned arithmetic wraps without being undefined.
  uint64_t r = t;
  for (size_t i = 0; i < 12; ++i) {
    r = (r * 1103515245u + 12345u) / 65536u;
    // The cast keeps the low 8 bits of the sum: an identifier byte of 0x56 and an r ending in 0xC0
    // give 0x16.
    m_ch[kHeaderSerial + i] = static_cast<uint8_t>(g_SRAM.flashId[slot][i] + r);
    r = ((r * 1103515245u + 12345u) / 65536u) & 0x7FFFu;
  }
  store_be16(m_ch.data() + kHeaderEncoding, static_cast<uint16_t>(encoding));
  store_be16(m_ch.data() + kHeaderSizeMb, sizeMb);
  // A negative bias is stored in two's complement, so -192 becomes 0xFFFFFF40.
  store_be32(m_ch.data() + kHeaderSramBias, static_cast<uint32_t>(g_SRAM.counterBias));
  store_be32(m_ch.data() + kHeaderSramLanguage, g_SRAM.language);
  store_be32(m_ch.data() + kHeaderUnknown, 0);
  store_be16(m_ch.data() + kHeaderDeviceId, 0);
  // Has to be set before the tables are built below, since their free count comes from it.
  m_maxBlock = static_cast<uint16_t>(sizeMb * MbitToBlocks);
  // Comes after the last header field is stored, because a later change would invalidate the pair.
  calculateChecksumBE(reinterpret_cast<const uint16_t*>(m_ch.data()), 254,
                      reinterpret_cast<uint16_t*>(m_ch.data() + kHeaderChecksum),
                      reinterpret_cast<uint16_t*>(m_ch.data() + kHeaderChecksumInv));

  m_dirs = {Directory(), Directory()};
  m_bats = {BlockAllocationTable(m_maxBlock), BlockAllocationTable(m_maxBlock)};
  // Both copies are identical with counter 0, and loadIfNeeded picks copy 1 on a tie, so memory
  // agrees with what a later load would choose.
  m_currentDir = 1;
  m_currentBat = 1;
  // Changes pending from before the format belong to the card being replaced and must not be saved
  // over the new one.
  m_dirty = false;

  io::AtomicFileWriter writer = io::open_atomic_file(m_filename, io::AtomicFileMode::Truncate);
  bool ok = static_cast<bool>(writer) && writeMetadata(writer.get());
  std::vector<uint8_t> blank(BlockSize, 0xFF);
  // Fills the data area block by block, so the image gets its full size without being held in
  // memory; the first failure ends the loop.
  for (uint32_t block = FSTBlocks; ok && block < m_maxBlock; ++block) {
    ok = io::write_at(writer.get(), uint64_t{block} * BlockSize, blank.data(), blank.size());
  }
  if (!ok || !writer.commit()) {
    Log.error("Failed to format raw card image {}: {}", text_of(m_filename), SDL_GetError());
    // The header and tables in memory are already those of the new card, so the state is read back
    // from disk.
    reopen();
    return ECardResult::IOERROR;
  }
  m_fileHandle = FileIO(m_filename, false);
  // The tables in memory are the ones just written. Without this flag the next call would decode
  // m_stored, which still holds the area from before the format.
  m_opened = true;
  return m_fileHandle ? ECardResult::READY : ECardResult::IOERROR;
}

// Saves the tables alone. After a failure the pending changes are gone, because reopen has read
// the old state back, so calling again does not retry them.
ECardResult CardRawFile::commit() {
  if (!m_dirty) {
    return ECardResult::READY;
  }
  io::AtomicFileWriter writer = io::open_atomic_file(m_filename, io::AtomicFileMode::UpdateExisting);
  if (!writer || !writeMetadata(writer.get()) || !writer.commit()) {
    Log.error("Failed to write raw card image {}: {}", text_of(m_filename), SDL_GetError());
    reopen();
    return ECardResult::IOERROR;
  }
  m_dirty = false;
  return ECardResult::READY;
}

ProbeResults CardRawFile::probeCardFile(const fs::path& filepath) const {
  std::error_code ec;
  if (fs::is_regular_file(filepath, ec)) {
    const uintmax_t size = fs::file_size(filepath, ec);
    if (!ec) {
      // Derives the size in megabits from the file's length, at 131072 bytes each: 2097152 bytes
      // give 16. The contents are not examined, so READY does not mean that the card is formatted.
      return {ECardResult::READY, static_cast<uint32_t>(size / 131072), BlockSize};
    }
  }
  return {ECardResult::NOCARD, 0, 0};
}

// ---- listing, permissions and GCI transfer ----------------------------------------------------

FileHandle CardRawFile::firstFile() { return searchFrom(0); }

FileHandle CardRawFile::nextFile(const FileHandle& cur) {
  if (!cur) {
    nullFile();
    return {};
  }
  return searchFrom(cur.idx + 1);
}

// Returns the first matching entry at or after start, or an empty handle at the end of the
// directory, which ends a firstFile and nextFile loop. A code of the wrong length lets every entry
// through, so listing may show files that findFile does not match.
FileHandle CardRawFile::searchFrom(uint32_t start) {
  if (!loadIfNeeded()) {
    return {};
  }
  const Directory& dir = currentDir();
  for (uint32_t i = start; i < MaxFiles; ++i) {
    const File& entry = dir.m_files[i];
    if (!entry.isFree() && code_matches(entry.m_game, m_game, 4) && code_matches(entry.m_maker, m_maker, 2)) {
      return FileHandle(i, 0);
    }
  }
  return {};
}

const char* CardRawFile::getFilename(const FileHandle& fh) {
  const File* entry = entryFor(fh);
  return entry != nullptr ? entry->m_filename : nullptr;
}

namespace {
void set_bit(File* entry, EPermissions bit, bool on) {
  // entryFor returns null for an empty handle or a missing card, and the setters pass that on
  // here.
  if (entry == nullptr) {
    return;
  }
  const auto mask = static_cast<uint8_t>(bit);
  entry->m_permissions = static_cast<uint8_t>(on ? (entry->m_permissions | mask) : (entry->m_permissions & ~mask));
}
bool has_bit(const File* entry, EPermissions bit) {
  return entry != nullptr && (entry->m_permissions & static_cast<uint8_t>(bit)) != 0;
}
}  // namespace

void CardRawFile::setPublic(const FileHandle& fh, bool pub) { set_bit(entryFor(fh), EPermissions::Public, pub); }
bool CardRawFile::isPublic(const FileHandle& fh) { return has_bit(entryFor(fh), EPermissions::Public); }
// The stored bit forbids copying, so the flag is inverted: allowing copies clears it.
void CardRawFile::setCanCopy(const FileHandle& fh, bool copy) { set_bit(entryFor(fh), EPermissions::NoCopy, !copy); }
bool CardRawFile::canCopy(const FileHandle& fh) {
  const File* entry = entryFor(fh);
  // The null test cannot be left out: has_bit is false for a missing entry, and negating that
  // alone would report it as copyable.
  return entry != nullptr && !has_bit(entry, EPermissions::NoCopy);
}
void CardRawFile::setCanMove(const FileHandle& fh, bool move) { set_bit(entryFor(fh), EPermissions::NoMove, !move); }
bool CardRawFile::canMove(const FileHandle& fh) {
  const File* entry = entryFor(fh);
  return entry != nullptr && !has_bit(entry, EPermissions::NoMove);
}

// Writes the directory entry followed by the file's data. With no buffer, or one too small, it
// writes nothing and returns the size needed, so a caller can ask first and allocate after. A
// return of 0 means failure.
size_t CardRawFile::extractGci(const char* name, void* buffer, size_t capacity) {
  FileHandle handle;
  if (name == nullptr || openFile(name, handle) != ECardResult::READY || m_maxBlock <= FSTBlocks) {
    return 0;
  }
  File entry = currentDir().m_files[handle.idx];
  // A count larger than the card's data area can only come from a damaged entry, and would make
  // the caller allocate far too much.
  if (entry.m_blockCount == 0 || entry.m_blockCount > m_maxBlock - FSTBlocks) {
    return 0;
  }
  const size_t dataLength = size_t{entry.m_blockCount} * BlockSize;
  const size_t needed = dataLength + sizeof(File);
  if (buffer == nullptr || capacity < needed) {
    return needed;
  }
  // The entry is a local copy, so converting it to big-endian order leaves the directory
  // untouched.
  entry.swapEndian();
  std::memcpy(buffer, entry.raw(), sizeof(File));
  handle.offset = 0;
  if (fileRead(handle, static_cast<uint8_t*>(buffer) + sizeof(File), dataLength) != ECardResult::READY) {
    return 0;
  }
  return needed;
}

bool CardRawFile::insertGci(const void* gci, size_t size, bool replace) {
  // The buffer must hold the entry and at least one block, with no partial block at the end.
  if (gci == nullptr || size < sizeof(File) || size == sizeof(File) || (size - sizeof(File)) % BlockSize != 0) {
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(gci);
  File incoming;
  std::memcpy(incoming.raw(), bytes, sizeof(File));
  incoming.swapEndian();
  const size_t blocks = (size - sizeof(File)) / BlockSize;
  // The recorded block count has to agree with the data supplied. The codes may not contain zero
  // bytes because they are passed on as strings, and createFile copies only codes of full length.
  if (incoming.m_blockCount != blocks || std::memchr(incoming.m_game, 0, 4) != nullptr ||
      std::memchr(incoming.m_maker, 0, 2) != nullptr || incoming.m_filename[0] == '\0') {
    return false;
  }
  // Each buffer has one byte more than its field, so the copied text is terminated even when the
  // field is full.
  char game[5] = {};
  char maker[3] = {};
  char name[33] = {};
  std::memcpy(game, incoming.m_game, 4);
  std::memcpy(maker, incoming.m_maker, 2);
  std::memcpy(name, incoming.m_filename, 32);
  // Needed for the lookup and creation below. The codes stay set afterwards, also when the
  // insertion fails.
  setCurrentGame(game);
  setCurrentMaker(maker);

  if (!loadIfNeeded() || getError() != ECardResult::READY) {
    return false;
  }
  FileHandle handle;
  const ECardResult lookup = openFile(name, handle);
  if (lookup == ECardResult::READY) {
    if (!replace) {
      return false;
    }
    // The blocks of the file being replaced count as room, and this is settled before it is
    // deleted. With 3 old blocks and 2 free ones, 5 new blocks fit and 6 do not.
    if (size_t{currentDir().m_files[handle.idx].m_blockCount} + allocatableBlocks() < blocks) {
      return false;
    }
    if (deleteEntry(handle.idx) != ECardResult::READY) {
      reopen();
      return false;
    }
  } else if (lookup != ECardResult::NOFILE) {
    return false;
  }
  if (createFile(name, blocks * BlockSize, handle) != ECardResult::READY) {
    // The old file has so far been deleted in memory only, so reading the image again brings it
    // back.
    reopen();
    return false;
  }
  Directory dir = currentDir();
  File& entry = dir.m_files[handle.idx];
  // The first block in the incoming entry refers to the card it came from. The one just allocated
  // is kept, and the rest of the entry is taken over.
  const uint16_t firstBlock = entry.m_firstBlock;
  entry = incoming;
  entry.m_firstBlock = firstBlock;
  entry.m_blockCount = static_cast<uint16_t>(blocks);
  makeChange(dir, currentBat());

  handle.offset = 0;
  // Deletion, new entry and data reach the disk in this one replacement, so an interruption leaves
  // either the old file or the new one.
  if (fileWrite(handle, bytes + sizeof(File), size - sizeof(File)) != ECardResult::READY) {
    // Some failures return from fileWrite before it rolls back; the flag shows whether the pending
    // changes are still there.
    if (m_dirty) {
      reopen();
    }
    return false;
  }
  // A successful write has already cleared m_dirty, so this normally returns READY without writing
  // again.
  return commit() == ECardResult::READY;
}

}  // namespace doredo::card
