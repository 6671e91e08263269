// The download of an update: the archive streamed into a ".part" file and hashed with
// SHA-512 on the way, checked against the signed manifest, then unpacked (each entry
// streamed to its file, within sizes the product bounds) into a temporary folder that is
// renamed into place only when every entry came out, and marked ready.
// Every refusal leaves no version folder, no "ready" and nothing outside the update folder.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <sodium.h>
#include <zlib.h>

#include "pc_update_internal.h"
#include "pc_zip.h"
#include "pc_zip_walk.h"

#ifdef VASK_UPDATE_TESTING
#endif

namespace {

struct Dl {
  FILE* f = nullptr;
  crypto_hash_sha512_state sha{};
  uint64_t done = 0;
  uint64_t size = 0;
  std::chrono::steady_clock::time_point last_note{};
  bool noted = false;
  bool oversize = false;
  const char* latest = "";
};

bool to_file(void* user, const uint8_t* data, size_t size) {
  Dl* dl = static_cast<Dl*>(user);
  PcUpdateShared& s = pc_update_shared();
  if (s.quit.load()) return false;
  // More than the manifest promised: stop before it fills the disk.
  if (size > dl->size - dl->done) {
    dl->oversize = true;
    return false;
  }
  if (fwrite(data, 1, size, dl->f) != size) return false;
  crypto_hash_sha512_update(&dl->sha, data, size);
  dl->done += size;
  const auto now = std::chrono::steady_clock::now();
  if (!dl->noted || now - dl->last_note > std::chrono::milliseconds(500)) {
    dl->noted = true;
    dl->last_note = now;
    pc_update_state_write(PC_UPDATE_DOWNLOADING, dl->latest, dl->size, dl->done, nullptr);
  }
  if (s.playing.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return true;
}

// Whether an entry name is a safe relative path: no absolute start, drive letter,
// backslash, control character or two dots in a row anywhere (a release names nothing so).
bool entry_name_ok(const std::string& name) {
  if (name.empty() || name.size() > 599 || name[0] == '/') return false;
  if (name.find("..") != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  for (unsigned char c : name) {
    if (c < 32 || c == '\\' || c == ':') return false;
  }
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string::npos) end = name.size();
    if (end == at && end != name.size()) return false;  // "a//b"
    at = end + 1;
  }
  return true;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = pc_fopen_utf8(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool wrote = size == 0 || fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && wrote;
}

// What one archive may unpack to: a release is a program tree of some hundred megabytes,
// and an archive is outside data even once its digest matched the signed manifest.
constexpr uint64_t kEntryMost = uint64_t{1} << 30;
constexpr uint64_t kArchiveMost = uint64_t{4} << 30;
// Deflate gives at most 1,032 bytes for each byte it reads.
constexpr uint64_t kInflateRatioMost = 1032;
constexpr size_t kInflatePiece = 65536;

// Inflates a raw deflate entry into its file a piece at a time: the whole stream, to
// exactly the size the records state.
bool inflate_to(const std::string& path, const PcZipEntry& entry, uint32_t* crc_out) {
  FILE* f = pc_fopen_utf8(path.c_str(), "wb");
  if (f == nullptr) return false;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) {
    fclose(f);
    return false;
  }
  static thread_local uint8_t piece[kInflatePiece];
  z.next_in = const_cast<Bytef*>(entry.data);
  z.avail_in = entry.packed_size;
  uint64_t produced = 0;
  bool ok = true;
  int rc = Z_OK;
  while (ok && rc != Z_STREAM_END) {
    z.next_out = piece;
    z.avail_out = uInt(sizeof piece);
    const uInt inBefore = z.avail_in;
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t got = sizeof piece - z.avail_out;
    // A stream that stops short, breaks, or stands still without finishing is refused.
    if ((rc != Z_OK && rc != Z_STREAM_END) || (got == 0 && z.avail_in == inBefore && rc != Z_STREAM_END)) {
      ok = false;
      break;
    }
    produced += got;
    if (produced > entry.unpacked_size) {
      ok = false;
      break;
    }
    *crc_out = pc_zip_crc32(*crc_out, piece, got);
    if (got > 0 && fwrite(piece, 1, got, f) != got) ok = false;
  }
  inflateEnd(&z);
  const bool closed = fclose(f) == 0;
  return ok && closed && produced == entry.unpacked_size;
}

void remove_tree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace

// Unpacks the archive at `archive` into `dest` (ending with '/'), which must not exist.
bool pc_update_unzip_to(const std::string& archive, const std::string& dest, PcZipRefusal* why) {
  PcZipRefusal none;
  if (why == nullptr) why = &none;
  *why = PcZipRefusal{};
  std::string bytes;
  if (!pc_update_read_all_large(archive, &bytes)) {
    why->what = "update.unpack.unreadable";
    return false;
  }
  PcZipCursor cursor;
  if (!pc_zip_cursor_open(&cursor, bytes.data(), bytes.size(), why, PcZipCheck::Whole)) return false;
  std::error_code ec;
  if (!std::filesystem::create_directory(dest, ec)) {
    why->what = "update.unpack.folder";
    return false;
  }
  PcZipEntry entry{};
  int step;
  uint64_t total = 0;
  while ((step = pc_zip_cursor_next(&cursor, &entry)) == 1) {
    const std::string name(reinterpret_cast<const char*>(entry.name), entry.name_len);
    auto refused = [&](const char* what) {
      why->what = what;
      why->entry = name;
      return false;
    };
    if (!entry_name_ok(name)) return refused("update.unpack.name");
    const std::string target = dest + name;
    // Folders on the way, then a folder entry is done.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      std::filesystem::create_directory(dest + name.substr(0, slash), ec);
      if (ec) return refused("update.unpack.write");
    }
    // A folder entry's record must lie in the archive like any other.
    if (!pc_zip_entry_locate(&cursor, &entry, why)) return false;
    if (name.back() == '/') continue;
    // The size an entry claims is believed only as far as its own bytes could give it and
    // the product's bounds allow; nothing is allocated for it.
    const uint64_t size = entry.method == 0 ? entry.packed_size : entry.unpacked_size;
    if (size > kEntryMost || size > kArchiveMost - total) return refused("update.unpack.too_large");
    total += size;
    if (entry.method == 0) {
      if (!write_file(target, entry.data, entry.packed_size)) return refused("update.unpack.write");
    } else if (entry.method == 8) {
      if (entry.unpacked_size > (uint64_t{entry.packed_size} + 1) * kInflateRatioMost)
        return refused("update.unpack.inflate");
      uint32_t crc = 0;
      if (!inflate_to(target, entry, &crc)) return refused("update.unpack.inflate");
      if (crc != entry.crc) return refused("update.unpack.checksum");
    } else {
      return refused("update.unpack.method");
    }
#ifdef VASK_UPDATE_TESTING
    // A test kills the program here, in the middle of unpacking.
    if (const char* hold = getenv("VASK_UPDATE_TEST_UNPACK_HOLD"); hold != nullptr && hold[0] != 0) {
      if (FILE* f = fopen(hold, "wb")) fclose(f);
      for (;;) pause();
    }
#endif
  }
  if (step != 0) why->what = "update.unpack.directory";
  return step == 0;
}

bool pc_update_read_all_large(const std::string& path, std::string* out) {
  FILE* f = pc_fopen_utf8(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string data;
  bool ok = fseeko(f, 0, SEEK_END) == 0;
  const off_t size = ok ? ftello(f) : -1;
  ok = ok && size >= 0 && fseeko(f, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      data.resize(size_t(size));
    } catch (...) {
      ok = false;
    }
  }
  ok = ok && fread(data.data(), 1, data.size(), f) == data.size();
  fclose(f);
  if (!ok) return false;
  *out = std::move(data);
  return true;
}

void pc_update_do_download() {
  PcUpdateShared& s = pc_update_shared();
  const int lock = pc_update_sys_lock((s.dir + "lock").c_str());
  if (lock < 0) return;  // a download runs here or in the other program
  std::string manifest;
  const char* reason = nullptr;
  if (!pc_update_fetch_verified_manifest(&manifest, &reason)) {
    pc_update_state_write(PC_UPDATE_FAILED, nullptr, 0, 0,
                          strcmp(reason, "none") == 0 ? "update.failed.network" : reason);
    pc_update_sys_unlock(lock);
    return;
  }
  PcUpdateManifest m;
  if (!pc_update_manifest_read(manifest.c_str(), &m) || !pc_update_newer(m.version, s.version)) {
    pc_update_state_write(PC_UPDATE_FAILED, pc_update_version_ok(m.version) ? m.version : nullptr, 0, 0,
                          "update.failed.signature");
    pc_update_sys_unlock(lock);
    return;
  }
  const char* version = m.version;
  const char* file = m.file;
  const uint64_t size = m.size;
  const uint8_t* want = m.sha512;
  pc_update_write_all(s.dir + "update.txt", manifest.data(), manifest.size());
  const std::string part = s.dir + file + ".part";
  Dl dl;
  dl.size = size;
  dl.latest = version;
  crypto_hash_sha512_init(&dl.sha);
  dl.f = pc_fopen_utf8(part.c_str(), "wb");
  const int got = dl.f != nullptr ? pc_update_fetch(file, to_file, &dl) : 0;
  if (dl.f != nullptr && fclose(dl.f) != 0 && got == 1) dl.oversize = true;
  uint8_t digest[64];
  crypto_hash_sha512_final(&dl.sha, digest);
  if (dl.oversize || (got == 1 && (dl.done != dl.size || sodium_memcmp(digest, want, 64) != 0))) {
    remove(part.c_str());
    pc_update_state_write(PC_UPDATE_FAILED, version, size, 0, "update.failed.signature");
  } else if (got != 1) {
    if (s.quit.load()) pc_update_state_write(PC_UPDATE_AVAILABLE, version, size, 0, nullptr);
    else pc_update_state_write(PC_UPDATE_FAILED, version, size, 0, "update.failed.network");
  } else {
    // Unpacked beside its final place, renamed when complete: a cut-off run leaves only
    // the temporary folder, which the next download clears.
    const std::string final_dir = s.dir + version;
    const std::string temp_dir = final_dir + ".unpacking/";
    remove_tree(temp_dir);
    remove(std::string(s.dir + "ready").c_str());
    remove_tree(final_dir);
    std::error_code ec;
    PcZipRefusal why;
    const bool unpacked = pc_update_unzip_to(part, temp_dir, &why);
    if (unpacked && (std::filesystem::rename(temp_dir, final_dir, ec), ec)) why.what = "update.unpack.folder";
    if (!unpacked || ec) {
      remove_tree(temp_dir);
      pc_update_state_write(PC_UPDATE_FAILED, version, size, 0, "update.failed.unpack", &why);
    } else if (!pc_update_write_all(s.dir + "ready", version, strlen(version))) {
      remove_tree(final_dir);
      pc_update_state_write(PC_UPDATE_FAILED, version, size, 0, "update.failed.unpack");
    } else {
      remove(part.c_str());
      pc_update_state_write(PC_UPDATE_READY, version, size, size, nullptr);
    }
  }
  pc_update_sys_unlock(lock);
}
