// The disc handle: opening an image through nod, its file table, whole-file reads and
// reads of the main executable by console address.
#include <stdio.h>

#include <memory>
#include <vector>

#include "dol/dol_section.h"
#include "internal.hpp"

namespace vask {

namespace {

// Turns a disc image into a handle that serves files by path and executable data by address.
// vask_disc_open opens the image and its data partition, then copies out the game id, the
// executable and a map from path to file table index. Later reads look the path up in that map and
// open the file by its index, under the handle's recursive lock. Failures while opening come back
// as text in the caller's buffer, with the library's own message added where it applies.
void fail(char* err, int err_len, const char* reason, bool asked_nod) {
  if (err == nullptr || err_len <= 0) return;
  // Only a step that called the disc library may carry its message: an older one from
  // the same thread would describe something else.
  const char* why = asked_nod ? nod_error_message() : nullptr;
  snprintf(err, size_t(err_len), "%s%s%s", reason, why != nullptr ? ": " : "", why != nullptr ? why : "");
}

}  // namespace

// Entries are 12 bytes, with the names packed behind the last one. Entry 0 is the root, whose last
// word is the number of entries. An empty map means a damaged table or one without files, which
// vask_disc_open treats as failure.
std::map<std::string, uint32_t> parse_fst(const uint8_t* fst, size_t size) {
  std::map<std::string, uint32_t> files;
  if (fst == nullptr || size < 12) return files;
  const uint32_t count = doredo::load_be32(fst + 8);
  if (count < 2 || uint64_t(count) * 12 > size) return files;
  const uint8_t* names = fst + size_t(count) * 12;
  const size_t names_size = size - size_t(count) * 12;
  // Directories still open, innermost last. With entry 1 a folder "snd" ending at 3, entry 2
  // becomes "snd/a", the folder is popped, and entry 3 is back at the top level.
  std::vector<std::pair<uint32_t, std::string>> dirs;  // (end index, full path)
  for (uint32_t i = 1; i < count; ++i) {
    const uint8_t* e = fst + size_t(i) * 12;
    // The first byte of the entry is the directory flag, so the name offset has only 24 bits.
    const uint32_t name_off = (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3];
    if (name_off < names_size) {
      const uint8_t* start = names + name_off;
      const void* nul = memchr(start, 0, names_size - name_off);
      // A name without a NUL stops at the end of the table.
      const size_t len = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - start) : names_size - name_off;
      std::string name(reinterpret_cast<const char*>(start), len);
      std::string path = dirs.empty() ? name : dirs.back().second + "/" + name;
      if (e[0] != 0) {
        dirs.emplace_back(doredo::load_be32(e + 8), std::move(path));
      } else {
        files[std::move(path)] = i;
      }
    }
    if (i + 1 < count)
      while (!dirs.empty() && i + 1 >= dirs.back().first) dirs.pop_back();
  }
  return files;
}

// A negative offset means the range wasn't found in the executable; out is then left as it was.
bool dol_read(const Bytes& dol, uint32_t addr, uint32_t n, Bytes& out) {
  const int64_t at = dol_section_offset(dol.data(), dol.size(), addr, n, DolFit::RangeOnly);
  if (at < 0) return false;
  out.assign(dol.begin() + at, dol.begin() + at + n);
  return true;
}

bool dol_word(const Bytes& dol, uint32_t addr, uint32_t* out) {
  const int64_t at = dol_section_offset(dol.data(), dol.size(), addr, 4, DolFit::RangeOnly);
  if (at < 0) return false;
  *out = doredo::load_be32(dol.data() + at);
  return true;
}

bool dol_half(const Bytes& dol, uint32_t addr, uint16_t* out) {
  const int64_t at = dol_section_offset(dol.data(), dol.size(), addr, 2, DolFit::RangeOnly);
  if (at < 0) return false;
  *out = doredo::load_be16(dol.data() + at);
  return true;
}

void put_text(char* out, int out_len, const std::string& text) {
  if (out == nullptr || out_len <= 0) return;
  // Leaves room for the NUL: ten characters into a buffer of 8 keep the first seven.
  const size_t n = text.size() < size_t(out_len) - 1 ? text.size() : size_t(out_len) - 1;
  memcpy(out, text.data(), n);
  out[n] = 0;
}

Disc::~Disc() {
  // The partition was opened from the disc, so it goes first.
  nod_free(nod_part);
  nod_free(nod_disc);
}

// The library may return fewer bytes than asked for, so reading goes on until all n are there. On
// failure dst may be partly filled.
bool DiscFile::read(uint64_t at, uint8_t* dst, size_t n) {
  if (f_ == nullptr || !inside(at, n, length_)) return false;
  if (nod_seek(f_, int64_t(at), 0) != int64_t(at)) return false;
  size_t done = 0;
  while (done < n) {
    const int64_t got = nod_read(f_, dst + done, n - done);
    if (got <= 0) return false;
    done += size_t(got);
  }
  return true;
}

bool Disc::open_file(const std::string& path, DiscFile& out) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  // Frees what an earlier open left in out, so one DiscFile can be used for file after file.
  nod_free(out.f_);
  out.f_ = nullptr;
  out.length_ = 0;
  const auto it = files.find(path);
  if (it == files.end() || nod_part == nullptr) return false;
  NodHandle* f = nullptr;
  if (nod_partition_open_file(nod_part, it->second, &f) != NOD_RESULT_OK || f == nullptr) return false;
  // Stored before the length is known, so a failure below leaves the handle with out and doesn't
  // lose it.
  out.f_ = f;
  // Seeking to the end gives the length. The position stays there, which is harmless because
  // DiscFile::read seeks first.
  const int64_t length = nod_seek(f, 0, 2);
  if (length < 0 || length > kLargestFile) return false;
  out.length_ = uint64_t(length);
  return true;
}

bool Disc::read_file(const std::string& path, Bytes& out) {
  // Keeps the lock from opening through reading; open_file takes it again on the same thread.
  std::lock_guard<std::recursive_mutex> hold(lock);
  DiscFile file;
  if (!open_file(path, file)) return false;
  // Every byte is read over, so a reused buffer keeps its old bytes until then.
  out.resize(size_t(file.length()));
  return file.read(0, out.data(), out.size());
}

}  // namespace vask

using vask::guarded;

extern "C" VaskDisc* vask_disc_open(const char* path, char* err, int err_len) {
  return guarded<VaskDisc*>(nullptr, [&]() -> VaskDisc* {
    if (path == nullptr || path[0] == 0) {
      vask::fail(err, err_len, "No disc image was given", false);
      return nullptr;
    }
    NodHandle* disc = nullptr;
    if (nod_disc_open(path, nullptr, &disc) != NOD_RESULT_OK) {
      vask::fail(err, err_len, "The disc image couldn't be opened", true);
      return nullptr;
    }
    NodHandle* part = nullptr;
    if (nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &part) != NOD_RESULT_OK) {
      vask::fail(err, err_len, "The disc image has no game data", true);
      nod_free(disc);
      return nullptr;
    }
    // The plain handles have no owner yet, so a throwing new would skip the two frees below.
    VaskDisc* od = new (std::nothrow) VaskDisc;
    if (od == nullptr) {
      nod_free(part);
      nod_free(disc);
      vask::fail(err, err_len, "The disc image's file table couldn't be read", false);
      return nullptr;
    }
    // From here each way out frees the handle, and with it the disc and partition once they are
    // assigned.
    std::unique_ptr<VaskDisc> owned(od);
    vask::Disc& d = od->d;
    d.nod_disc = disc;
    d.nod_part = part;
    NodPartitionMeta meta{};
    bool asked = true;
    if (nod_partition_meta(part, &meta) == NOD_RESULT_OK) {
      // The id is the first 6 bytes of the boot data and is not NUL-terminated, hence the explicit
      // length.
      if (meta.raw_boot.data != nullptr && meta.raw_boot.size > 5)
        d.game_id.assign(reinterpret_cast<const char*>(meta.raw_boot.data), 6);
      if (meta.raw_dol.data != nullptr) d.dol.assign(meta.raw_dol.data, meta.raw_dol.data + meta.raw_dol.size);
      if (meta.raw_fst.data != nullptr) d.files = vask::parse_fst(meta.raw_fst.data, meta.raw_fst.size);
      // Once the library has answered, an empty table is no error of its own, and its last message
      // would mislead.
      asked = false;
    }
    if (d.files.empty()) {
      vask::fail(err, err_len, "The disc image's file table couldn't be read", asked);
      return nullptr;  // the handle's destructor frees the partition, then the disc
    }
    return owned.release();
  });
}

extern "C" void vask_disc_close(VaskDisc* od) { delete od; }

// The text belongs to the handle and is gone once vask_disc_close has run.
extern "C" const char* vask_disc_game_id(VaskDisc* od) { return od != nullptr ? od->d.game_id.c_str() : ""; }
