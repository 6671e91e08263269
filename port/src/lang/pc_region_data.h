// What a language disc gives, read from another region's disc image of the game: each
// language's message texts, the Japanese disc's fonts and an index of the pictures the
// title menu's words are cut from. A Japanese disc (RQ4J) holds Japanese throughout; a
// European disc (RQ4P) keeps a language's archives beside the English ones under the
// language's code ("brekkatonbattle_menu_fr.fsys", "common_de.fsys"). Texts and fonts are
// copied to memory below 4 GB, where the game reads them as it reads its own banks.
//
// Internal to the language layer (pc_region_text.cpp publishes what this reads); the
// parsers of the disc's bytes are here so that the tests and the fuzz target call them.
// Everything read is outside input: every count, offset and size is checked against the
// bytes and against the budgets below before it is followed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fsys/fsys_format.h"

struct NodHandle;  // the image reader's (nod.h)

namespace pc_region {

// The languages a language disc can give, in the order the species names take them.
inline constexpr int kLanguages = 5;
inline constexpr const char* kCodes[kLanguages] = {"ja", "de", "fr", "it", "es"};
// The index of a language code, -1 for any other (English included).
int language_index(const char* code);

// Budgets of one disc: what a reader takes before it stops reading more.
inline constexpr size_t kArchivesMax = 4096;  // archives of a disc looked at
inline constexpr size_t kHeadMax = 1u << 20;  // bytes of an archive's head: it lists every entry
inline constexpr size_t kEntryMax = 16u << 20;  // bytes of one entry, unpacked
inline constexpr size_t kKeptMax = 96u << 20;  // low memory kept for one language
inline constexpr size_t kTextsMax = 400000;  // texts of one language
// How the layer reads a language disc's archives: records of 40 bytes, the magic required,
// a damaged position costing only itself.
inline constexpr FsysReadOptions kArchiveRead = {40, 0, 1, 1, 0, 1, 0};
inline constexpr uint32_t kMessageBankType = 5;  // the archive entry kinds read
inline constexpr uint32_t kFontType = 6;
inline constexpr uint32_t kTextureType = 9;

// A text in low memory: big-endian 16-bit units followed by a 0 unit (not counted).
struct Text {
  const uint8_t* be = nullptr;
  uint32_t bytes = 0;
};

// One record of a font: its id (the game's font slot), cell size and bank (low memory, as
// the game's own font records lie: the glyph table at 16 and the pixels at the offset the
// bank's word 4 gives).
struct Font {
  uint16_t id = 0;
  uint8_t cell_width = 0, cell_height = 0;
  const uint8_t* bank = nullptr;
};

// An archive entry the layer may read later from the disc: a texture (found by its id) or
// an entry of the battle-menu archive (found by its name).
struct Entry {
  uint32_t file = 0;  // the archive's file-table index on the disc
  uint32_t id = 0;
  uint32_t type = 0;
  uint32_t offset = 0, stored = 0, unpacked = 0;
  bool packed = false;
  bool battle_menu = false;
  std::string name;
};

struct Language {
  std::string disc;  // the image it came from
  std::string disc_id;
  std::unordered_map<uint32_t, Text> texts;  // by message key
  std::vector<Font> fonts;
  std::vector<Entry> entries;
  size_t kept = 0;  // low memory taken
};

using Languages = std::array<std::unique_ptr<Language>, kLanguages>;

// Where the copies go: pc_lowmem_alloc in the program, the fuzz target's own block.
using LowAlloc = void* (*)(size_t size);

// Which language an archive of the disc `disc_id` holds: a language index, or -1 for one
// the layer does not read (a European disc's English archives, another game's disc).
// `stem` gets the archive's name without the language and ".fsys".
int archive_language(const char* disc_id, const std::string& file_name, std::string* stem);

// A message bank (an archive entry of kind 5, unpacked): every text whose message key is
// new to the language is kept, the bank copied whole to low memory with zeros behind it,
// so that no walk of a text leaves it. How many texts were taken.
size_t take_bank(const uint8_t* bank, size_t size, Language& into, LowAlloc alloc);
// A font file (kind 6): taken only when every record's bank head, glyph table and pixels
// lie inside the file; then copied to low memory and its records kept. How many records.
size_t take_font(const uint8_t* font, size_t size, Language& into, LowAlloc alloc);

// One archive's head (its first bytes, at most `head_size`, of a file of `file_size`):
// the entries to read now (banks; fonts of a Japanese disc) go to `now`, the pictures the
// title menu may ask for later to `into.entries`. 1 when the head lists the archive.
bool list_archive(const uint8_t* head, size_t head_size, uint64_t file_size, uint32_t file, bool battle_menu,
                  bool fonts, Language& into, std::vector<Entry>& now);
// An entry's stored bytes unpacked (or as they are), within kEntryMax; false when they
// do not unpack to the size the entry claims.
bool unpack_entry(const Entry& e, const uint8_t* stored, size_t size, std::vector<uint8_t>& out);

// The ".fsys" files of a disc's table (at most kArchivesMax), each with its full path
// ("/" and the folders before its name).
struct DiscFile {
  uint32_t index = 0;  // its file-table index
  std::string path, name;
  uint32_t size = 0;
};

// A disc image opened for its data partition; every read is bounded by the file's size.
class DiscImage {
 public:
  DiscImage() = default;
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;
  ~DiscImage();
  // False (nothing logged) when the path is no readable disc image.
  bool open(const std::string& path);
  const char* id() const { return id_; }
  std::vector<DiscFile> archives() const;
  // `size` bytes at `offset` of a file; false when the file holds fewer.
  bool read(uint32_t file, uint64_t offset, uint8_t* out, size_t size) const;

 private:
  friend class DiscStream;
  ::NodHandle* disc_ = nullptr;
  ::NodHandle* part_ = nullptr;
  char id_[7] = {};
};

// One file of a disc image read from any place, as the disc layer reads an overlay file:
// its own handles, so that each stream may be read on a thread of its own.
class DiscStream {
 public:
  DiscStream() = default;
  DiscStream(const DiscStream&) = delete;
  DiscStream& operator=(const DiscStream&) = delete;
  ~DiscStream();
  bool open(const std::string& path, uint32_t file);
  int64_t read(uint8_t* out, size_t size);  // 0 at the end, negative on error
  int64_t seek(uint64_t offset);  // the new place, negative on error

 private:
  DiscImage image_;
  ::NodHandle* file_ = nullptr;
};

// Whether a kept disc of `region` (1 Japan, 3 Europe) gives the language of that index.
bool disc_gives(int region, int language);

// Reads a whole language disc into the languages it holds (those not given yet); a
// refusal logs its reason. 1 when the disc could be read at all.
bool read_disc(const std::string& path, Languages& out, LowAlloc alloc);
// One indexed entry of that disc, unpacked: false when it cannot be read.
bool read_entry(const std::string& path, const Entry& e, std::vector<uint8_t>& out);

}  // namespace pc_region
