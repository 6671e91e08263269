// The game's archives on the disc, read through the one archive module with the
// studio's options: entry lists, entry data (unpacked), the archive cache of the handle,
// the archive table and the hand-out of entry bytes to callers outside the core.
#include <stdlib.h>

#include "fsys/fsys_format.h"
#include "internal.hpp"

namespace vask {

namespace {

// Names are short; a damaged record could point each of 100,000 entries at the same
// long run of bytes, so a name stops after kNameMax bytes as well.
constexpr size_t kNameMax = 255;

std::string name_at(const Bytes& b, uint32_t at, bool* cut) {
  if (at >= b.size()) {
    *cut = true;
    return {};
  }
  const uint8_t* start = b.data() + at;
  const size_t left = b.size() - at < kNameMax ? b.size() - at : kNameMax;
  const void* nul = memchr(start, 0, left);
  // A name the end of the bytes stops (no NUL before it, fewer than kNameMax bytes left)
  // would read on in a longer copy of the archive.
  if (nul == nullptr && left < kNameMax) *cut = true;
  const size_t n = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - start) : left;
  return std::string(reinterpret_cast<const char*>(start), n);
}

struct ListState {
  const Bytes* arc;
  std::vector<FsysEntry>* out;
  bool cut = false;
};

void list_into(const Bytes& arc, ListState& state) {
  fsys_archive_list(
      arc.data(), arc.size(), &FSYS_READ_STUDIO,
      [](void* user, uint32_t index, const FsysEntryInfo* e) {
        ListState& s = *static_cast<ListState*>(user);
        FsysEntry entry;
        entry.index = int32_t(index);
        entry.name = name_at(*s.arc, e->nameOffset, &s.cut);
        entry.type = e->groupID;
        entry.id = e->id;
        entry.offset = e->offset;
        entry.stored = e->stored;
        entry.packed = fsys_entry_packed(e) != 0;
        s.out->push_back(std::move(entry));
      },
      &state);
}

}  // namespace

std::vector<FsysEntry> fsys_entries(const Bytes& arc) {
  std::vector<FsysEntry> out;
  ListState state{&arc, &out};
  list_into(arc, state);
  return out;
}

size_t lzss_into(const uint8_t* src, size_t n, Bytes& buf) {
  if (src == nullptr || n <= FSYS_LZSS_HEADER_SIZE) return 0;
  // The header's sizes are not read: a damaged or zeroed one must not cut the entry. What
  // bounds the output is the stream itself (it cannot unpack to more than
  // fsys_lzss_max_output) and the largest file the core reads.
  size_t most = fsys_lzss_max_output(n - FSYS_LZSS_HEADER_SIZE);
  if (most > size_t(kLargestFile)) most = size_t(kLargestFile);
  // Room for three times the packed bytes first, or all of a reused buffer, and twice as
  // much each time the stream wants more: most entries need one pass, none more than a few.
  size_t room = 3 * n < most ? 3 * n : most;
  if (buf.size() > room) room = buf.size() < most ? buf.size() : most;
  for (;;) {
    // The decoder reads back only what it has written, so old bytes of a reused buffer
    // need no clearing.
    if (buf.size() < room) buf.resize(room);
    const FsysLzssResult r = fsys_lzss_unpack_with(src, n, &FSYS_READ_STUDIO, buf.data(), room, nullptr);
    if (r.status != FSYS_LZSS_OVERFLOW || room == most) return r.written;
    room = room > most / 2 ? most : 2 * room;
  }
}

Bytes lzss(const uint8_t* src, size_t n) {
  Bytes out;
  out.resize(lzss_into(src, n, out));
  return out;
}

Bytes fsys_load(const Bytes& arc, const FsysEntry& e) {
  if (e.offset >= arc.size()) return {};
  const size_t left = arc.size() - e.offset;
  const size_t n = e.stored < left ? e.stored : left;
  const uint8_t* p = arc.data() + e.offset;
  if (e.packed) return lzss(p, n);
  return Bytes(p, p + n);
}

std::map<uint32_t, std::string> parse_toc(const Bytes& toc) {
  std::map<uint32_t, std::string> out;
  fsys_toc_rows(
      toc.data(), toc.size(), &FSYS_READ_STUDIO,
      [](void* user, const FsysTocRow* row) {
        auto& m = *static_cast<std::map<uint32_t, std::string>*>(user);
        std::string name(row->name, row->nameLength);
        if (FSYS_READ_STUDIO.lastIdWins) m.insert_or_assign(row->id, std::move(name));
        else m.try_emplace(row->id, std::move(name));
      },
      &out);
  return out;
}

bool Disc::read_archive(const std::string& name, Bytes& out) { return read_file(name + ".fsys", out); }

const Bytes* Disc::archive(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  const auto it = archive_cache.find(name);
  if (it != archive_cache.end()) return &it->second;
  Bytes bytes;
  if (!read_archive(name, bytes)) return nullptr;
  return &archive_cache.emplace(name, std::move(bytes)).first->second;
}

void Disc::load_toc() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (toc_done) return;
  toc_done = true;
  Bytes bytes;
  if (!read_file("KXfsys.toc", bytes)) return;
  toc = parse_toc(bytes);
}

bool find_entry(Disc& d, uint32_t archive_id, uint32_t entry_id, Bytes& out) {
  d.load_toc();
  const auto name = d.toc.find(archive_id);
  if (name == d.toc.end()) return false;
  Bytes arc;
  if (!d.read_archive(name->second, arc)) return false;
  for (const FsysEntry& e : fsys_entries(arc)) {
    if (e.id != entry_id) continue;
    out = fsys_load(arc, e);
    return true;
  }
  return false;
}

}  // namespace vask

extern "C" void* vask_fsys_entry(VaskDisc* od, const char* archive, int entry, size_t* size) {
  if (od == nullptr || archive == nullptr) return nullptr;
  return vask::guarded<void*>(nullptr, [&]() -> void* {
    vask::Disc& d = od->d;
    std::lock_guard<std::recursive_mutex> hold(d.lock);
    const vask::Bytes* arc = d.archive(archive);
    if (arc == nullptr) return nullptr;
    for (const vask::FsysEntry& e : vask::fsys_entries(*arc)) {
      if (e.index != entry) continue;
      const vask::Bytes data = vask::fsys_load(*arc, e);
      void* block = malloc(data.empty() ? 1 : data.size());
      if (block == nullptr) return nullptr;
      if (!data.empty()) memcpy(block, data.data(), data.size());
      if (size != nullptr) *size = data.size();
      return block;
    }
    return nullptr;
  });
}

extern "C" void vask_free(void* p) { free(p); }
