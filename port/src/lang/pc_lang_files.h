// A language disc's archives put in place of the supported disc's: when the game's text
// language is one a kept disc gives, each archive of that language (a European disc's
// common_de.fsys, a Japanese disc's archive of the game's own name) stands in, as an
// overlay file of the disc layer, for the supported disc's archive of the same path and id. The game then
// reads the language's data where it read its own, while its reads are timed and its
// archive cache is laid out as with the supported disc's files: each piece of the
// language's archive keeps the place and size of the same piece of the supported one.
//
// Internal to the language layer; the pairing of two archive heads is here so that the
// tests and the fuzz target call it. Both heads are outside input: every offset and size
// is checked against its own file before it is kept.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace pc_lang_files {

// Entries of one archive kept with their places in both files.
inline constexpr size_t kPiecesMax = 1u << 16;

// An entry of the language's archive and the same entry (by id) of the supported disc's.
struct Piece {
  uint32_t group = 0, id = 0;  // the keys the archive cache files the entry under
  uint32_t offset = 0, stored = 0;
  uint32_t us_offset = 0, us_stored = 0;
};

struct File {
  std::string disc;  // the language disc's image
  uint32_t index = 0;  // the archive's file-table index there
  uint32_t size = 0;  // its length
  std::string path;  // the supported disc's path it stands in for
  uint32_t us_size = 0;
  uint32_t archive = 0;  // the id both heads give
  uint32_t region = 0, us_region = 0;  // the table-of-contents region each head claims
  std::vector<Piece> pieces;  // by offset in the language's archive
  std::unordered_map<uint64_t, size_t> by_key;  // a piece's place in `pieces` by its keys
};

// Pairs the entries of a language's archive (its first bytes `head`, of a file of
// file.size bytes) with those of the supported disc's archive (`us_head`, of file.us_size
// bytes): false, with the reason, when either is no archive, their ids differ or an entry
// lies outside its file (then nothing is kept).
bool pair_archive(const uint8_t* head, size_t head_size, const uint8_t* us_head, size_t us_head_size, File& file,
                  std::string* why);
// A read of the language's archive at offset and length: 1 with both replaced by those of
// the same data in the supported disc's archive, 0 when they are left (the head, a place
// no entry holds).
int disc_timing(const File& file, uint32_t* offset, uint32_t* length);
// The room the archive cache reserves for a piece of `size` bytes filed under (key1,
// key2) (-1, -1 for the whole archive): the supported disc's size of the same piece when
// `size` is the language's (or, asked rounded up to 32, that rounded likewise); else `size`.
uint32_t room(const File& file, uint32_t size, uint32_t key1, uint32_t key2);

// Takes back the overlay files and the cache's hooks (tests).
void reset();

}  // namespace pc_lang_files
