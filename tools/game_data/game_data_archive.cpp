#include <stdio.h>

#include "doredo/byte_order.hpp"
#include "fsys/fsys_format.h"
#include "game_data_rules.h"

namespace gamedata {
namespace {

// More than any module of the game unpacks to: a packed entry claiming more is refused
// instead of being given the memory.
constexpr uint32_t kMaxModuleBytes = 64u << 20;
// More sections than the module format's section numbers can name.
constexpr uint32_t kMaxSections = 256;

struct Walk {
  const uint8_t* archive;
  size_t size;
  const std::string* name;
  std::vector<ArchiveModule>* out;
  std::vector<std::string>* refusals;
};

std::string entry_name(const Walk& w, uint32_t index, const FsysEntryInfo* e) {
  const char* n = fsys_string_at(w.archive, w.size, e->nameOffset);
  char fallback[32];
  snprintf(fallback, sizeof fallback, "entry %u", index);
  return *w.name + "/" + (n != nullptr && *n != '\0' ? n : fallback);
}

void visit(void* user, uint32_t index, const FsysEntryInfo* e) {
  Walk& w = *static_cast<Walk*>(user);
  if (!fsys_entry_in_file(e, w.size)) return;  // external or damaged: the loader reads it from elsewhere
  const uint8_t* stored = w.archive + e->offset;
  if (!fsys_entry_packed(e)) {
    if (looks_like_module(stored, e->stored))
      w.out->push_back({entry_name(w, index, e), std::vector<uint8_t>(stored, stored + e->stored)});
    return;
  }
  // A packed entry is unpacked only as far as it can tell a module from the rest, then
  // whole once it does.
  const uint32_t want = e->unpackedSize;
  uint8_t head[0x50];
  const size_t head_size = want < sizeof head ? want : sizeof head;
  FsysLzssResult r = fsys_lzss_unpack(stored, e->stored, head, head_size, nullptr);
  if (r.written != head_size || head_size < 0x40) return;
  const uint32_t version = doredo::load_be32(head + 0x1C);
  if (version < 1 || version > 3 || doredo::load_be32(head + 0x04) != 0 || doredo::load_be32(head + 0x08) != 0) return;
  if (want > kMaxModuleBytes || want > fsys_lzss_max_output(e->stored)) {
    w.refusals->push_back("the room module " + entry_name(w, index, e) +
                          ": it claims more bytes than it can unpack to");
    return;
  }
  std::vector<uint8_t> bytes(want);
  r = fsys_lzss_unpack(stored, e->stored, bytes.data(), bytes.size(), nullptr);
  if (r.written != want) {
    w.refusals->push_back("the room module " + entry_name(w, index, e) + ": it unpacks to fewer bytes than it claims");
    return;
  }
  if (looks_like_module(bytes.data(), bytes.size())) w.out->push_back({entry_name(w, index, e), std::move(bytes)});
}

}  // namespace

bool looks_like_module(const uint8_t* b, size_t size) {
  if (b == nullptr || size < 0x40) return false;
  const uint32_t version = doredo::load_be32(b + 0x1C);
  if (version < 1 || version > 3) return false;
  const size_t header = version == 1 ? 0x40 : version == 2 ? 0x48 : 0x4C;
  if (size < header) return false;
  // A module as it lies on the disc is linked into no list yet.
  if (doredo::load_be32(b + 0x04) != 0 || doredo::load_be32(b + 0x08) != 0) return false;
  const uint32_t sections = doredo::load_be32(b + 0x0C), section_table = doredo::load_be32(b + 0x10);
  if (sections == 0 || sections > kMaxSections || section_table < header ||
      uint64_t(section_table) + uint64_t(sections) * 8 > size)
    return false;
  const uint32_t imports = doredo::load_be32(b + 0x28), import_size = doredo::load_be32(b + 0x2C);
  return import_size % 8 == 0 && uint64_t(imports) + import_size <= size;
}

std::vector<ArchiveModule> archive_modules(const uint8_t* archive, size_t size, const std::string& archive_name,
                                           std::vector<std::string>& refusals) {
  std::vector<ArchiveModule> out;
  if (archive == nullptr) return out;
  Walk w{archive, size, &archive_name, &out, &refusals};
  fsys_archive_list(archive, size, &FSYS_READ_GAME, visit, &w);
  return out;
}

}  // namespace gamedata
