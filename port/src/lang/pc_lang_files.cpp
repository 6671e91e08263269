// The language disc's archives as overlay files of the disc layer: paired at start with
// the supported disc's archives of the same path, read through streams of their own from
// the language disc, and timed and cached as the files they stand in for.
#include "pc_lang_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "doredo/byte_order.hpp"
#include "fsys/fsys_format.h"
#include "pc_arq.h"
#include "pc_lang.h"
#include "pc_platform.h"
#include "pc_region_data.h"
#include "pelorin/dvd.h"
#include "vask/bridge/hooks.h"

namespace pc_lang_files {

namespace {

constexpr uint32_t kWhole = 0xFFFFFFFFu;

std::mutex s_lock;  // the files, the streams handed out
std::vector<std::unique_ptr<File>> s_files;
std::unordered_map<uint32_t, const File*> s_by_archive;
bool s_overlaid = false;

// A stream the disc layer holds: the timing asks only of handles that are this module's.
struct Cursor {
  const File* file = nullptr;
  pc_region::DiscStream stream;
};
std::unordered_set<const void*> s_cursors;

uint64_t round32(uint64_t v) { return (v + 31) & ~uint64_t(31); }

uint64_t key_of(uint32_t group, uint32_t id) { return uint64_t(group) << 32 | id; }

struct Listed {
  uint64_t file_size;
  std::vector<FsysEntryInfo> entries;
  bool damaged = false;
};

void list_one(void* user, uint32_t, const FsysEntryInfo* e) {
  auto* l = static_cast<Listed*>(user);
  if (!fsys_entry_in_file(e, l->file_size) || l->entries.size() >= kPiecesMax) {
    l->damaged = true;
    return;
  }
  l->entries.push_back(*e);
}

bool list(const uint8_t* head, size_t size, uint64_t file_size, Listed& out) {
  out.file_size = file_size;
  if (head == nullptr || size < FSYS_HEADER_SIZE || size > file_size || memcmp(head, "FSYS", 4) != 0) return false;
  fsys_archive_list(head, size, &pc_region::kArchiveRead, list_one, &out);
  return !out.damaged;
}

const File* file_of_locked(const void* handle) {
  if (s_cursors.count(handle) == 0) return nullptr;
  return static_cast<const Cursor*>(handle)->file;
}

void* open_stream(void* user) {
  auto c = std::make_unique<Cursor>();
  c->file = static_cast<const File*>(user);
  if (!c->stream.open(c->file->disc, c->file->index)) {
    fprintf(stderr, "[lang_files] %s of %s cannot be read: the game gets nothing there\n", c->file->path.c_str(),
            c->file->disc.c_str());
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(s_lock);
  s_cursors.insert(c.get());
  return c.release();
}

void close_stream(void* handle) {
  {
    std::lock_guard<std::mutex> hold(s_lock);
    s_cursors.erase(handle);
  }
  delete static_cast<Cursor*>(handle);
}

s64 read_stream(void* handle, u8* buffer, size_t length) {
  return static_cast<Cursor*>(handle)->stream.read(buffer, length);
}

s64 seek_stream(void* handle, s64 offset, s32 whence) {
  if (whence != 0 || offset < 0) return -1;
  return static_cast<Cursor*>(handle)->stream.seek(uint64_t(offset));
}

u32 cache_room(u32 size, u32 archive, u32 key1, u32 key2) {
  std::lock_guard<std::mutex> hold(s_lock);
  const auto it = s_by_archive.find(archive);
  return it != s_by_archive.end() ? room(*it->second, size, key1, key2) : size;
}

// The supported disc's archives by their path, in upper case: the disc layer finds a
// path whatever its letters' case.
std::string upper(std::string s) {
  for (char& c : s) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
  return s;
}

// The language's archives of one disc paired with the supported disc's: the files kept.
std::vector<std::unique_ptr<File>> pair_discs(const PcLangDisc& disc, int language, const char* us_path) {
  std::vector<std::unique_ptr<File>> out;
  pc_region::DiscImage lang, us;
  if (!lang.open(disc.path) || !us.open(us_path)) {
    fprintf(stderr, "[lang_files] %s cannot be read beside %s: the game keeps its own archives\n", disc.path, us_path);
    return out;
  }
  std::unordered_map<std::string, pc_region::DiscFile> own;
  for (pc_region::DiscFile& f : us.archives()) own.emplace(upper(f.path), std::move(f));
  std::vector<uint8_t> head, us_head;
  for (const pc_region::DiscFile& f : lang.archives()) {
    std::string stem;
    if (pc_region::archive_language(lang.id(), f.name, &stem) != language) continue;
    const std::string path = f.path.substr(0, f.path.size() - f.name.size()) + stem + ".fsys";
    const auto match = own.find(upper(path));
    if (match == own.end()) continue;  // an archive the supported disc has not: the game never asks for it
    const pc_region::DiscFile& u = match->second;
    head.resize(std::min<size_t>(f.size, pc_region::kHeadMax));
    us_head.resize(std::min<size_t>(u.size, pc_region::kHeadMax));
    auto file = std::make_unique<File>();
    file->disc = disc.path;
    file->index = f.index;
    file->size = f.size;
    file->path = u.path;
    file->us_size = u.size;
    std::string why = "it cannot be read";
    if (!lang.read(f.index, 0, head.data(), head.size()) || !us.read(u.index, 0, us_head.data(), us_head.size()) ||
        !pair_archive(head.data(), head.size(), us_head.data(), us_head.size(), *file, &why)) {
      fprintf(stderr, "[lang_files] %s of %s: %s: the game keeps its own\n", f.path.c_str(), disc.name, why.c_str());
      continue;
    }
    out.push_back(std::move(file));
  }
  return out;
}

}  // namespace

bool pair_archive(const uint8_t* head, size_t head_size, const uint8_t* us_head, size_t us_head_size, File& file,
                  std::string* why) {
  auto refuse = [&](const char* text) {
    if (why != nullptr) *why = text;
    file.pieces.clear();
    file.by_key.clear();
    return false;
  };
  Listed own, us;
  if (!list(head, head_size, file.size, own) || !list(us_head, us_head_size, file.us_size, us)) {
    return refuse("its head or the US file's is no archive whose entries lie inside its file");
  }
  file.archive = doredo::load_be32(head + 8);
  if (doredo::load_be32(us_head + 8) != file.archive) return refuse("its archive id is not the US file's");
  file.region = doredo::load_be32(head + 0x1C);
  file.us_region = doredo::load_be32(us_head + 0x1C);
  if (file.region > file.size || file.us_region > file.us_size) {
    return refuse("its head claims more than its file holds");
  }
  std::unordered_map<uint32_t, const FsysEntryInfo*> by_id;
  for (const FsysEntryInfo& e : us.entries) by_id.emplace(e.id, &e);
  file.pieces.clear();
  for (const FsysEntryInfo& e : own.entries) {
    const auto it = by_id.find(e.id);
    if (it == by_id.end()) continue;  // the language's own entry: its own place and size
    file.pieces.push_back(Piece{e.groupID, e.id, e.offset, e.stored, it->second->offset, it->second->stored});
  }
  std::sort(file.pieces.begin(), file.pieces.end(), [](const Piece& a, const Piece& b) { return a.offset < b.offset; });
  file.by_key.clear();
  for (size_t i = 0; i < file.pieces.size(); ++i)
    file.by_key.emplace(key_of(file.pieces[i].group, file.pieces[i].id), i);
  return true;
}

int disc_timing(const File& file, uint32_t* offset, uint32_t* length) {
  if (offset == nullptr || length == nullptr) return 0;
  const auto after = std::upper_bound(file.pieces.begin(), file.pieces.end(), *offset,
                                      [](uint32_t at, const Piece& p) { return at < p.offset; });
  if (after == file.pieces.begin()) return 0;
  const Piece& p = *(after - 1);
  const uint32_t into = *offset - p.offset;
  if (into >= p.stored) return 0;
  // The same share of the supported disc's entry; a read to the entry's end (or past it,
  // to the 32-byte round) reads the other to its end.
  const uint32_t at = p.us_offset + std::min(into, p.us_stored);
  const uint32_t left = p.us_offset + p.us_stored - at;
  *length = *length >= p.stored - into ? left : std::min(*length, left);
  *offset = at;
  return 1;
}

uint32_t room(const File& file, uint32_t size, uint32_t key1, uint32_t key2) {
  uint64_t own = 0, us = 0;
  if (key1 == kWhole && key2 == kWhole) {
    own = file.size, us = file.us_size;
  } else if (key1 == 0 && key2 == 1) {
    own = file.region, us = file.us_region;
  } else {
    const auto it = file.by_key.find(key_of(key1, key2));
    if (it == file.by_key.end()) return size;
    own = file.pieces[it->second].stored, us = file.pieces[it->second].us_stored;
  }
  if (size == own) return uint32_t(us);
  if (size == round32(own)) return uint32_t(std::min<uint64_t>(round32(us), 0xFFFFFFE0u));
  return size;
}

void reset() {
  // The disc layer opens a stream under its table's lock and the stream takes this one: the
  // overlay set is changed without it.
  bool overlaid = false;
  {
    std::lock_guard<std::mutex> hold(s_lock);
    overlaid = s_overlaid;
    s_overlaid = false;
    s_by_archive.clear();
  }
  if (overlaid) doredo_dvd_overlay_files(nullptr, 0, nullptr);
  std::lock_guard<std::mutex> hold(s_lock);
  s_files.clear();
  if (VaskHook_FsysCacheRoom == cache_room) VaskHook_FsysCacheRoom = nullptr;
  if (VaskHook_FsysCacheReserved == pc_arq_short_block) VaskHook_FsysCacheReserved = nullptr;
}

}  // namespace pc_lang_files

extern "C" {

void pc_lang_files_apply(void) {
  using namespace pc_lang_files;
  VaskHook_FsysCacheRoom = cache_room;
  VaskHook_FsysCacheReserved = pc_arq_short_block;
  const char* code = pc_game_text_language();
  const int language = pc_region::language_index(code);
  if (language < 0) return;
  PcLangDisc discs[8];
  const int n = std::min(pc_lang_discs_list("RQ4", discs, 8), 8);
  const PcLangDisc* disc = nullptr;
  for (int i = 0; i < n && disc == nullptr; ++i) {
    if (pc_region::disc_gives(discs[i].region, language)) disc = &discs[i];
  }
  const char* us_path = pc_platform_disc_image();
  if (disc == nullptr || us_path == nullptr || us_path[0] == '\0') return;
  std::vector<std::unique_ptr<File>> files = pair_discs(*disc, language, us_path);
  std::vector<DoredoOverlayFile> overlay;
  for (const auto& f : files) overlay.push_back(DoredoOverlayFile{f->path.c_str(), f.get(), f->size});
  std::vector<s32> numbers(overlay.size(), -1);
  static const DoredoOverlayCallbacks callbacks = {open_stream, close_stream, read_stream, seek_stream};
  doredo_dvd_overlay_callbacks(&callbacks);
  // Without this module's lock: the disc layer opens a stream under its table's lock.
  doredo_dvd_overlay_files(overlay.data(), overlay.size(), numbers.data());
  std::lock_guard<std::mutex> hold(s_lock);
  s_overlaid = true;
  s_by_archive.clear();
  size_t placed = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (numbers[i] < 0) continue;
    ++placed;
    s_by_archive.emplace(files[i]->archive, files[i].get());
  }
  // The files stay while the disc layer may open them: an earlier set goes only now.
  s_files = std::move(files);
  printf("[lang_files] %zu archive%s of %s stand%s in for the US disc's (%s)\n", placed, placed == 1 ? "" : "s",
         disc->name, placed == 1 ? "s" : "", code);
}

int pc_lang_files_disc_timing(void* overlay_handle, uint32_t* offset, uint32_t* length) {
  if (offset == nullptr || length == nullptr) return 0;
  std::lock_guard<std::mutex> hold(pc_lang_files::s_lock);
  const pc_lang_files::File* file = pc_lang_files::file_of_locked(overlay_handle);
  const uint32_t was_offset = *offset, was_length = *length;
  if (file == nullptr || pc_lang_files::disc_timing(*file, offset, length) == 0) return 0;
  const char* log = getenv("VASK_DVD_TRACE_LOG");
  if (log != nullptr && strcmp(log, "1") == 0) {
    fprintf(stderr, "[lang_files] read of %s at 0x%X+%u timed as the US file's 0x%X+%u\n", file->path.c_str(),
            unsigned(was_offset), unsigned(was_length), unsigned(*offset), unsigned(*length));
  }
  return 1;
}

}  // extern "C"
