// Reading a language disc: its archives listed from their heads through the one archive
// reader, the message banks and fonts taken into low memory, the title menu's pictures
// indexed for later. Each archive and entry is bounded by the disc's own sizes and the
// budgets of pc_region_data.h; what does not fit is left out with a log line.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "doredo/text.hpp"
#include "fsys/fsys_format.h"
#include "nod.h"
#include "pc_region_data.h"

namespace pc_region {

namespace {

// A chain of more records than this is cut here; the records before the cut still count.
constexpr uint32_t kFontRecordsMax = 64;
constexpr size_t kZerosBehind = 16;  // behind a copied bank: every walk of a text ends there
constexpr const char kBattleMenu[] = "brekkatonbattle_menu";

// A copy in low memory with zeros behind it; null when there is no room or budget.
uint8_t* keep(const uint8_t* data, size_t size, Language& into, LowAlloc alloc) {
  // The size is tested first, so the sum cannot overflow, and the zeros behind the copy count
  // against the budget too.
  if (size > kEntryMax || into.kept + size + kZerosBehind > kKeptMax) return nullptr;
  auto* copy = static_cast<uint8_t*>(alloc(size + kZerosBehind));
  if (copy == nullptr) return nullptr;
  memcpy(copy, data, size);
  memset(copy + size, 0, kZerosBehind);
  // Counted only once the copy exists: a failed allocation takes nothing from the budget.
  into.kept += size + kZerosBehind;
  return copy;
}

// Carries list_archive's arguments through the listing's user pointer to list_one. It lives on the
// stack for that one call and owns nothing it points to.
struct Listing {
  const uint8_t* head;
  size_t head_size;
  uint64_t file_size;
  uint32_t file;
  bool battle_menu, fonts;
  Language* into;
  std::vector<Entry>* now;
};

// Sorts one entry of the head: banks and wanted fonts to be read at once, pictures to be indexed.
// In the battle-menu archive every other kind counts as a picture, elsewhere only textures do.
void list_one(void* user, uint32_t, const FsysEntryInfo* e) {
  auto* l = static_cast<Listing*>(user);
  const uint32_t type = fsysEntryGetType(e->id);
  const bool bank = type == kMessageBankType, font = type == kFontType && l->fonts;
  const bool picture = type == kTextureType || l->battle_menu;
  if (!bank && !font && !picture) return;
  // Later reads size their buffer from `stored`, so an entry reaching past the archive's end must
  // be dropped here.
  if (!fsys_entry_in_file(e, l->file_size) || e->stored == 0) return;
  Entry out;
  out.file = l->file;
  out.id = e->id;
  out.type = type;
  out.offset = e->offset;
  out.stored = e->stored;
  out.unpacked = fsys_entry_size(e);
  out.packed = fsys_entry_packed(e) != 0;
  out.battle_menu = l->battle_menu;
  if (const char* name = fsys_string_at(l->head, l->head_size, e->nameOffset)) out.name.assign(name, strnlen(name, 64));
  if (out.unpacked > kEntryMax) return;
  // This test comes before the picture one, so a bank inside the battle-menu archive is read now
  // and never enters the index.
  if (bank || font) {
    l->now->push_back(std::move(out));
  } else if (l->into->entries.size() < kTextsMax) {
    l->into->entries.push_back(std::move(out));
  }
}

// The archive files of the disc's file table, with the folders they lie in.
struct Walk {
  std::vector<DiscFile> files;
  std::vector<std::pair<std::string, uint32_t>> folders;  // path, index past its last entry
};

// For a folder, `size` is the index past its last entry. A folder at index 3 with size 10 holds
// entries 4 to 9 and is popped when index 10 arrives, so the top of the stack is the innermost
// folder still open.
uint32_t on_fst(uint32_t index, NodNodeKind kind, const char* name, uint32_t size, void* user) {
  auto* w = static_cast<Walk*>(user);
  while (!w->folders.empty() && index >= w->folders.back().second) w->folders.pop_back();
  const std::string n = name != nullptr ? std::string(name, strnlen(name, 256)) : std::string();
  const std::string folder = w->folders.empty() ? std::string() : w->folders.back().first;
  // A folder that claims to end before itself holds nothing.
  if (kind == NOD_NODE_KIND_DIRECTORY && size > index && w->folders.size() < 64) {
    w->folders.emplace_back(folder + "/" + n, size);
  } else if (kind == NOD_NODE_KIND_FILE && !n.empty() && w->files.size() < kArchivesMax &&
             doredo::text::ends_with_nocase(n, ".fsys")) {
    w->files.push_back(DiscFile{index, folder + "/" + n, n, size});
  }
  // Going on with the very next index walks into folders instead of stepping over them.
  return index + 1;
}

// Reads `size` bytes at `offset` of a file; false when the file holds fewer.
bool read_at(NodHandle* file, uint64_t offset, uint8_t* out, size_t size) {
  if (nod_seek(file, int64_t(offset), 0) != int64_t(offset)) return false;
  size_t got = 0;
  // One read may give fewer bytes than asked, so it is repeated until the buffer is full; the
  // file's end or an error before that fails the whole read.
  while (got < size) {
    const int64_t n = nod_read(file, out + got, size - got);
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

bool read_stored(const DiscImage& d, const Entry& e, std::vector<uint8_t>& stored) {
  stored.resize(e.stored);
  return d.read(e.file, e.offset, stored.data(), stored.size());
}

}  // namespace

// The partition was opened from the disc handle, so it is freed first.
DiscImage::~DiscImage() {
  nod_free(part_);
  nod_free(disc_);
}

bool DiscImage::open(const std::string& path) {
  // An object opens one disc in its life: a second call is refused. Handles left by a failed open
  // are freed by the destructor.
  if (disc_ != nullptr) return false;
  if (nod_disc_open(path.c_str(), nullptr, &disc_) != NOD_RESULT_OK || disc_ == nullptr) return false;
  NodDiscHeader header;
  if (nod_disc_header(disc_, &header) != NOD_RESULT_OK) return false;
  // Six characters are copied into seven zeroed bytes, so id() is always terminated; its fourth
  // character is the region letter.
  memcpy(id_, header.game_id, 6);
  return nod_disc_open_partition_kind(disc_, NOD_PARTITION_KIND_DATA, nullptr, &part_) == NOD_RESULT_OK;
}

std::vector<DiscFile> DiscImage::archives() const {
  Walk w;
  if (part_ != nullptr) nod_partition_iterate_fst(part_, on_fst, &w);
  // A member of a local is not moved by a plain return, hence the explicit move.
  return std::move(w.files);
}

// Opens and frees a file handle for each call, so no read position is kept between calls.
bool DiscImage::read(uint32_t index, uint64_t offset, uint8_t* out, size_t size) const {
  NodHandle* file = nullptr;
  if (part_ == nullptr || nod_partition_open_file(part_, index, &file) != NOD_RESULT_OK) return false;
  const bool ok = read_at(file, offset, out, size);
  nod_free(file);
  return ok;
}

// The body runs before image_ is destroyed, so the file handle goes before the partition it was
// opened from.
DiscStream::~DiscStream() { nod_free(file_); }

bool DiscStream::open(const std::string& path, uint32_t index) {
  return file_ == nullptr && image_.open(path) &&
         nod_partition_open_file(image_.part_, index, &file_) == NOD_RESULT_OK && file_ != nullptr;
}

// Unlike DiscImage::read, this may return fewer bytes than asked; the caller has to go on reading.
int64_t DiscStream::read(uint8_t* out, size_t size) { return file_ != nullptr ? nod_read(file_, out, size) : -1; }

// An offset above INT64_MAX would turn negative in the cast, so it is refused first.
int64_t DiscStream::seek(uint64_t offset) {
  return file_ != nullptr && offset <= uint64_t(INT64_MAX) ? nod_seek(file_, int64_t(offset), 0) : -1;
}

bool disc_gives(int region, int language) {
  return language >= 0 && region == (language == language_index("ja") ? 1 : 3);
}

int language_index(const char* code) {
  for (int i = 0; code != nullptr && i < kLanguages; ++i) {
    if (strcmp(code, kCodes[i]) == 0) return i;
  }
  return -1;
}

int archive_language(const char* disc_id, const std::string& file_name, std::string* stem) {
  if (disc_id == nullptr || strncmp(disc_id, "RQ4", 3) != 0 || !doredo::text::ends_with_nocase(file_name, ".fsys"))
    return -1;
  std::string s = file_name.substr(0, file_name.size() - 5);
  int language = -1;
  if (disc_id[3] == 'J') {
    language = language_index("ja");
  } else if (disc_id[3] == 'P') {
    // On a European disc "common_de.fsys" gives German with the stem "common"; "common.fsys"
    // matches no tail and stays -1. A "_ja" tail is not accepted there.
    for (int i = 0; i < kLanguages; ++i) {
      const std::string tail = std::string("_") + kCodes[i];
      if (i != language_index("ja") && doredo::text::ends_with_nocase(s, tail.c_str())) {
        language = i;
        s.resize(s.size() - tail.size());
        break;
      }
    }
  }
  if (stem != nullptr) *stem = s;
  return language;
}

size_t take_bank(const uint8_t* bank, size_t size, Language& into, LowAlloc alloc) {
  if (bank == nullptr || size < 16) return 0;
  const uint32_t count = doredo::load_be16(bank + 4);
  if (16 + 8ull * count > size) return 0;
  // Copied before parsing, because the kept texts point into the copy. The budget is spent even
  // when every key turns out to be known already.
  const uint8_t* copy = keep(bank, size, into, alloc);
  if (copy == nullptr) return 0;
  const uint32_t group = doredo::load_be16(copy);
  size_t taken = 0;
  for (uint32_t i = 0; i < count && into.texts.size() < kTextsMax; ++i) {
    const uint32_t number = doredo::load_be32(copy + 16 + 8 * i);
    const uint32_t offset = doredo::load_be32(copy + 16 + 8 * i + 4);
    // The game finds a text by the low 20 bits of its key; a larger number names none.
    if (number > 0xFFFFF || offset < 16 + 8ull * count || uint64_t(offset) + 2 > size) continue;
    // Stops at the 0 unit or where the bank ends; in the second case the zeros behind the copy end
    // the text for the game.
    uint32_t bytes = 0;
    while (offset + bytes + 1 < size && doredo::load_be16(copy + offset + bytes) != 0) bytes += 2;
    // Group 2 and number 0x15 give the key 0x00200015. A key already present keeps its first text,
    // so the order of archives decides between duplicates.
    if (into.texts.emplace(group << 20 | number, Text{copy + offset, bytes}).second) ++taken;
  }
  return taken;
}

size_t take_font(const uint8_t* font, size_t size, Language& into, LowAlloc alloc) {
  if (font == nullptr) return 0;
  // Every record checked before any is kept: a damaged chain gives nothing.
  std::vector<uint64_t> starts;
  // Offset of the current record from the file's start, in 64 bits so that the sums below cannot
  // wrap.
  uint64_t at = 0;
  for (uint32_t n = 0; n < kFontRecordsMax; ++n) {
    if (at + 8 + 16 > size) return 0;
    const uint8_t* record = font + at;
    if (doredo::load_be16(record) == 0xFFFF) break;
    const uint8_t* bank = record + 8;
    const uint32_t count = doredo::load_be16(bank);
    if (at + 8 + 16 + 8ull * count > size) return 0;
    const uint64_t pixels = at + 8 + doredo::load_be32(bank + 4);
    uint32_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* g = bank + 16 + 8 * i;
      const uint32_t code = doredo::load_be16(g);
      // The game looks a code up by halving: the table must go up.
      if (i > 0 && code <= last) return 0;
      last = code;
      // Two pixels share a byte and each row is rounded up to whole bytes: a glyph 5 wide and 10
      // high takes 3 * 10 = 30 bytes.
      const uint64_t bytes = uint64_t((g[2] + 1) / 2) * g[3];
      if (pixels + (doredo::load_be32(g + 4) & 0xFFFFFF) + bytes > size) return 0;
    }
    starts.push_back(at);
    const uint32_t next = doredo::load_be32(record + 4);
    if (next == 0) break;
    // The next record must start behind this one's heads (8 + 16 bytes) and glyph table: with 10
    // glyphs, at least 104 bytes on. The chain thus always moves forward and cannot loop.
    if (next < 24 + 8ull * count) return 0;
    at += next;
  }
  if (starts.empty()) return 0;
  const uint8_t* copy = keep(font, size, into, alloc);
  if (copy == nullptr) return 0;
  // Offsets were gathered rather than pointers, so they apply to the low-memory copy as well; the
  // caller's buffer is not referred to afterwards.
  for (uint64_t s : starts) {
    const uint8_t* record = copy + s;
    into.fonts.push_back(Font{doredo::load_be16(record), record[2], record[3], record + 8});
  }
  return starts.size();
}

bool list_archive(const uint8_t* head, size_t head_size, uint64_t file_size, uint32_t file, bool battle_menu,
                  bool fonts, Language& into, std::vector<Entry>& now) {
  if (head == nullptr || head_size < FSYS_HEADER_SIZE || memcmp(head, "FSYS", 4) != 0) return false;
  Listing l{head, head_size, file_size, file, battle_menu, fonts, &into, &now};
  return fsys_archive_list(head, head_size, &kArchiveRead, list_one, &l) > 0;
}

bool unpack_entry(const Entry& e, const uint8_t* stored, size_t size, std::vector<uint8_t>& out) {
  if (stored == nullptr || size != e.stored || e.unpacked > kEntryMax) return false;
  if (!e.packed) {
    out.assign(stored, stored + size);
    return true;
  }
  out.assign(e.unpacked, 0);
  const FsysLzssResult r = fsys_lzss_unpack(stored, size, out.data(), out.size(), nullptr);
  // Both are required: a stream that ends early without an error is refused too. On false, `out`
  // may hold part of the data.
  return r.status == FSYS_LZSS_OK && r.written == e.unpacked;
}

bool read_disc(const std::string& path, Languages& out, LowAlloc alloc) {
  DiscImage d;
  if (!d.open(path)) {
    fprintf(stderr, "[lang] %s could not be read as a language disc: %s\n", path.c_str(),
            nod_error_message() != nullptr ? nod_error_message() : "no data partition");
    return false;
  }
  const std::vector<DiscFile> rows = d.archives();
  const bool japanese = d.id()[3] == 'J';
  std::vector<uint8_t> head, stored, unpacked;
  for (const DiscFile& row : rows) {
    std::string stem;
    const int language = archive_language(d.id(), row.name, &stem);
    // The first disc to give a language keeps it; further archives of that same disc add to it.
    if (language < 0 || (out[size_t(language)] != nullptr && out[size_t(language)]->disc != path)) continue;
    // Made before the archive is read, so a language may end up here with nothing in it; the
    // caller has to check for that.
    if (out[size_t(language)] == nullptr) {
      out[size_t(language)] = std::make_unique<Language>();
      out[size_t(language)]->disc = path;
      out[size_t(language)]->disc_id = d.id();
    }
    Language& into = *out[size_t(language)];
    // Only the head is capped: the entries' places are still checked against the archive's full
    // size.
    head.resize(std::min<size_t>(row.size, kHeadMax));
    const bool read = d.read(row.index, 0, head.data(), head.size());
    std::vector<Entry> now;
    const bool battle_menu = strcasecmp(stem.c_str(), kBattleMenu) == 0;
    if (!read || !list_archive(head.data(), head.size(), row.size, row.index, battle_menu, japanese, into, now)) {
      continue;
    }
    for (const Entry& e : now) {
      if (!read_stored(d, e, stored) || !unpack_entry(e, stored.data(), stored.size(), unpacked)) {
        fprintf(stderr, "[lang] %s: entry 0x%08X of %s does not unpack: left out\n", path.c_str(), unsigned(e.id),
                row.name.c_str());
        continue;
      }
      if (e.type == kMessageBankType) {
        // The result is not looked at, since a bank that only repeats known keys also gives 0.
        take_bank(unpacked.data(), unpacked.size(), into, alloc);
      } else if (take_font(unpacked.data(), unpacked.size(), into, alloc) == 0) {
        fprintf(stderr, "[lang] %s: the font 0x%08X of %s is damaged: left out\n", path.c_str(), unsigned(e.id),
                row.name.c_str());
      }
    }
  }
  return true;
}

// Opens the image afresh on each call and shares no handle with other readers. The entry's file
// index only has meaning on the disc it was listed from, so `path` must be that disc's.
bool read_entry(const std::string& path, const Entry& e, std::vector<uint8_t>& out) {
  DiscImage d;
  std::vector<uint8_t> stored;
  return d.open(path) && read_stored(d, e, stored) && unpack_entry(e, stored.data(), stored.size(), out);
}

}  // namespace pc_region
