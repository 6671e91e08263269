// Zip archives of stored entries. The CRC-32 is zlib's, whose table is constant data, so
// two threads writing their first archive at once share nothing that changes.
#include "pc_zip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "doredo/io.hpp"
#include "pc_update_sys.h"
#include "pc_zip_walk.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034B50u;
constexpr uint32_t kCentralSig = 0x02014B50u;
constexpr uint32_t kEndSig = 0x06054B50u;
constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kMaxComment = 65535;
constexpr size_t kPathMax = 1700;

uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }
void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v & 0xFFFFu);
  put16(p + 2, v >> 16);
}

uint32_t crc32_of(const void* data, size_t size) { return pc_zip_crc32(0, data, size); }

// MS-DOS time and date of the local clock.
void dos_stamp(uint32_t* time_out, uint32_t* date_out) {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900 < 1980 ? 1980 : local.tm_year + 1900;
  *time_out = uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
  *date_out = uint32_t(year - 1980) << 9 | uint32_t(local.tm_mon + 1) << 5 | uint32_t(local.tm_mday);
}

void put_common(uint8_t* p, uint32_t time, uint32_t date, uint32_t crc, uint32_t size, uint32_t name_len) {
  // version needed, flags (UTF-8 names), method 0, time, date, CRC, sizes, name, extra
  put16(p + 0, 20);
  put16(p + 2, 0x0800);
  put16(p + 4, 0);
  put16(p + 6, time);
  put16(p + 8, date);
  put32(p + 10, crc);
  put32(p + 14, size);
  put32(p + 18, size);
  put16(p + 22, name_len);
  put16(p + 24, 0);
}

}  // namespace

uint32_t pc_zip_crc32(uint32_t crc, const void* data, size_t size) {
  uLong c = crc;
  const Bytef* p = static_cast<const Bytef*>(data);
  while (size > 0) {
    const uInt piece = size > 0x40000000u ? 0x40000000u : uInt(size);
    c = crc32(c, p, piece);
    p += piece;
    size -= piece;
  }
  return uint32_t(c);
}

namespace {

// General purpose flags: bit 0 traditional encryption, bit 6 strong encryption, bit 3 the
// sizes and checksum follow the data (the local record may hold zeros), bit 13 the local
// record's values are masked (central directory encryption).
constexpr uint32_t kFlagEncrypted = 0x0001u | 0x0040u | 0x2000u;
constexpr uint32_t kFlagDescriptor = 0x0008u;
// Method 99 is the AES form of encryption.
constexpr uint32_t kMethodAes = 99;
// How many end records, from the archive's end backwards, are tried before giving up: an
// archive in another's comment brings a second one, and little else does.
constexpr int kEndCandidatesMost = 16;

bool refuse(PcZipRefusal* why, const char* what, const uint8_t* name = nullptr, size_t name_len = 0) {
  if (why != nullptr) {
    why->what = what;
    why->entry.assign(reinterpret_cast<const char*>(name != nullptr ? name : reinterpret_cast<const uint8_t*>("")),
                      name != nullptr ? name_len : 0);
  }
  return false;
}

// A span of the archive that belongs to one entry: its local record, name and data.
struct Span {
  uint64_t begin, end;
  const uint8_t* name;
  uint32_t name_len;
};

// The central record at `c` against its local record, with the stated offset moved by
// `shift`: where its data lies, or false with the reason.
bool local_holds(const uint8_t* z, size_t cd_begin, size_t shift, const uint8_t* c, Span* span, PcZipRefusal* why) {
  const uint32_t name_len = get16(c + 28);
  const uint8_t* name = c + kCentralSize;
  const uint32_t method = get16(c + 10), crc = get32(c + 16);
  const uint32_t packed = get32(c + 20), unpacked = get32(c + 24);
  const uint64_t local = uint64_t(get32(c + 42)) + shift;
  if (local > cd_begin || cd_begin - local < kLocalSize) return refuse(why, "update.unpack.past_end", name, name_len);
  const uint8_t* l = z + local;
  if (get32(l) != kLocalSig) return refuse(why, "update.unpack.local", name, name_len);
  const uint32_t local_name_len = get16(l + 26);
  const uint64_t data = local + kLocalSize + local_name_len + get16(l + 28);
  if (data > cd_begin || cd_begin - data < packed) return refuse(why, "update.unpack.past_end", name, name_len);
  if (local_name_len != name_len || memcmp(l + kLocalSize, name, name_len) != 0)
    return refuse(why, "update.unpack.names_differ", name, name_len);
  const uint32_t local_flags = get16(l + 6);
  if ((local_flags & kFlagEncrypted) != 0) return refuse(why, "update.unpack.encrypted", name, name_len);
  // Without a descriptor after the data the local record states the same as the central
  // one; with it, the local record may leave them at zero.
  const uint32_t lcrc = get32(l + 14), lpacked = get32(l + 18), lunpacked = get32(l + 22);
  const bool same = lcrc == crc && lpacked == packed && lunpacked == unpacked;
  const bool deferred = (local_flags & kFlagDescriptor) != 0 && lcrc == 0 && lpacked == 0 && lunpacked == 0;
  if (get16(l + 8) != method || !(same || deferred)) return refuse(why, "update.unpack.records_differ", name, name_len);
  *span = Span{local, data + packed, name, name_len};
  return true;
}

// Checks the `count` central records from `cd_begin` to `cd_end`, and with `whole` the
// local record of each, with every stated offset moved by `shift`.
bool directory_holds(const uint8_t* z, size_t cd_begin, size_t cd_end, size_t shift, uint32_t count, bool whole,
                     PcZipRefusal* why) {
  std::vector<Span> spans;
  try {
    if (whole) spans.reserve(count);
  } catch (...) {
    return refuse(why, "update.unpack.directory");
  }
  size_t at = cd_begin;
  for (uint32_t i = 0; i < count; ++i) {
    if (cd_end - at < kCentralSize || get32(z + at) != kCentralSig) return refuse(why, "update.unpack.directory");
    const uint8_t* c = z + at;
    const uint32_t name_len = get16(c + 28);
    const uint64_t record = kCentralSize + uint64_t(name_len) + get16(c + 30) + get16(c + 32);
    if (record > cd_end - at) return refuse(why, "update.unpack.directory");
    const uint8_t* name = c + kCentralSize;
    const uint32_t flags = get16(c + 8), method = get16(c + 10);
    const uint32_t packed = get32(c + 20), unpacked = get32(c + 24);
    if ((flags & kFlagEncrypted) != 0 || method == kMethodAes)
      return refuse(why, "update.unpack.encrypted", name, name_len);
    // The 64-bit form's sizes stand elsewhere; this reader has no use for entries that large.
    if (packed == 0xFFFFFFFFu || unpacked == 0xFFFFFFFFu || get32(c + 42) == 0xFFFFFFFFu)
      return refuse(why, "update.unpack.too_large", name, name_len);
    if (method == 0 && packed != unpacked) return refuse(why, "update.unpack.sizes", name, name_len);
    Span span{};
    if (whole) {
      if (!local_holds(z, cd_begin, shift, c, &span, why)) return false;
      spans.push_back(span);
    }
    at += size_t(record);
  }
  if (at != cd_end) return refuse(why, "update.unpack.count");
  // No two entries may share bytes: a size that reaches into the next record would hand
  // out that record's bytes as data.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end)
      return refuse(why, "update.unpack.overlap", spans[i - 1].name, spans[i - 1].name_len);
  return true;
}

}  // namespace

bool pc_zip_cursor_open(PcZipCursor* cursor, const void* zip, size_t size, PcZipRefusal* why, PcZipCheck check) {
  *cursor = PcZipCursor{};
  if (why != nullptr) *why = PcZipRefusal{};
  if (zip == nullptr || size < kEndSize) return refuse(why, "update.unpack.no_end");
  const uint8_t* z = static_cast<const uint8_t*>(zip);
  const size_t lowest = size - kEndSize > kMaxComment ? size - kEndSize - kMaxComment : 0;
  // The candidates in order of trust: one whose offsets hold as stated, then one behind a
  // stub; an end record whose comment ends exactly at the archive's end before one
  // followed by stray bytes.
  struct Candidate {
    size_t at, cd_begin, shift;
    uint32_t count;
    int rank;
  };
  Candidate found[kEndCandidatesMost];
  int n = 0;
  for (size_t at = size - kEndSize + 1; at-- > lowest && n < kEndCandidatesMost;) {
    if (get32(z + at) != kEndSig) continue;
    const uint32_t disk = get16(z + at + 4), cd_disk = get16(z + at + 6);
    const uint32_t here = get16(z + at + 8), count = get16(z + at + 10);
    const uint64_t cd_size = get32(z + at + 12), cd_offset = get32(z + at + 16);
    const uint64_t comment = get16(z + at + 20);
    if (disk != 0 || cd_disk != 0 || here != count) continue;
    if (at + kEndSize + comment > size) continue;
    if (cd_size > at || cd_offset > at - cd_size) continue;
    const size_t cd_begin = at - size_t(cd_size);
    const size_t shift = cd_begin - size_t(cd_offset);
    const int rank = (shift != 0 ? 1 : 0) + (at + kEndSize + comment != size ? 2 : 0);
    found[n++] = Candidate{at, cd_begin, shift, count, rank};
  }
  if (n == 0) return refuse(why, "update.unpack.no_end");
  std::stable_sort(found, found + n, [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
  PcZipRefusal first;
  for (int i = 0; i < n; ++i) {
    const Candidate& k = found[i];
    PcZipRefusal fault;
    if (!directory_holds(z, k.cd_begin, k.at, k.shift, k.count, check == PcZipCheck::Whole, &fault)) {
      if (i == 0) first = fault;
      continue;
    }
    cursor->zip = z;
    cursor->size = size;
    cursor->pos = k.cd_begin;
    cursor->cd_begin = k.cd_begin;
    cursor->cd_end = k.at;
    cursor->shift = k.shift;
    cursor->left = k.count;
    return true;
  }
  // The most trusted end record's fault is the archive's.
  if (why != nullptr) *why = first;
  return false;
}

int pc_zip_cursor_next(PcZipCursor* cursor, PcZipEntry* entry) {
  if (cursor->left == 0) return 0;
  const uint8_t* z = cursor->zip;
  const size_t at = cursor->pos;
  if (at > cursor->cd_end || cursor->cd_end - at < kCentralSize) return -1;
  const uint8_t* c = z + at;
  if (get32(c) != kCentralSig) return -1;
  const uint64_t record = kCentralSize + uint64_t(get16(c + 28)) + get16(c + 30) + get16(c + 32);
  if (record > cursor->cd_end - at) return -1;
  entry->name = c + kCentralSize;
  entry->name_len = get16(c + 28);
  entry->method = get16(c + 10);
  entry->crc = get32(c + 16);
  entry->packed_size = get32(c + 20);
  entry->unpacked_size = get32(c + 24);
  entry->local_offset = get32(c + 42);
  entry->data = nullptr;
  cursor->pos = at + size_t(record);
  cursor->left -= 1;
  return 1;
}

bool pc_zip_entry_locate(const PcZipCursor* cursor, PcZipEntry* entry, PcZipRefusal* why) {
  // The central record this entry came from lies just before the walk's position.
  const uint8_t* c = entry->name - kCentralSize;
  Span span{};
  if (!local_holds(cursor->zip, cursor->cd_begin, cursor->shift, c, &span, why)) return false;
  entry->data = cursor->zip + (span.end - entry->packed_size);
  if (entry->method == 0 && pc_zip_crc32(0, entry->data, entry->packed_size) != entry->crc)
    return refuse(why, "update.unpack.checksum", entry->name, entry->name_len);
  return true;
}

extern "C" {

int pc_zip_write(const char* path, const PcZipFile* files, int count) {
  if (path == nullptr || strlen(path) + 5 > kPathMax) return 0;
  if (count < 0) count = 0;
  if (count > 65535 || (count > 0 && files == nullptr)) return 0;
  uint64_t total = kEndSize;
  for (int i = 0; i < count; ++i) {
    const size_t name_len = files[i].name ? strlen(files[i].name) : 0;
    if (files[i].name == nullptr || name_len > 65535) return 0;
    if (files[i].size > 0 && files[i].data == nullptr) return 0;
    total += 76 + 2 * uint64_t(name_len) + uint64_t(files[i].size);
    if (total >= (uint64_t(1) << 32)) return 0;
  }
  std::vector<uint8_t> out;
  std::vector<uint32_t> offsets, crcs;
  try {
    out.resize(size_t(total));
    offsets.resize(size_t(count));
    crcs.resize(size_t(count));
  } catch (...) {
    return 0;
  }
  uint32_t time = 0, date = 0;
  dos_stamp(&time, &date);
  uint8_t* p = out.data();
  for (int i = 0; i < count; ++i) {
    const uint32_t name_len = uint32_t(strlen(files[i].name));
    const uint32_t size = uint32_t(files[i].size);
    offsets[i] = uint32_t(p - out.data());
    crcs[i] = crc32_of(files[i].data, files[i].size);
    put32(p, kLocalSig);
    put_common(p + 4, time, date, crcs[i], size, name_len);
    memcpy(p + kLocalSize, files[i].name, name_len);
    p += kLocalSize + name_len;
    if (size > 0) memcpy(p, files[i].data, size);
    p += size;
  }
  const uint32_t cd_start = uint32_t(p - out.data());
  for (int i = 0; i < count; ++i) {
    const uint32_t name_len = uint32_t(strlen(files[i].name));
    put32(p, kCentralSig);
    put16(p + 4, 20);  // made by: MS-DOS attributes
    put_common(p + 6, time, date, crcs[i], uint32_t(files[i].size), name_len);
    put16(p + 32, 0);  // comment
    put16(p + 34, 0);  // disk
    put16(p + 36, 0);  // internal attributes
    put32(p + 38, 0);  // external attributes
    put32(p + 42, offsets[i]);
    memcpy(p + kCentralSize, files[i].name, name_len);
    p += kCentralSize + name_len;
  }
  const uint32_t cd_end = uint32_t(p - out.data());
  put32(p, kEndSig);
  put16(p + 4, 0);
  put16(p + 6, 0);
  put16(p + 8, uint32_t(count));
  put16(p + 10, uint32_t(count));
  put32(p + 12, cd_end - cd_start);
  put32(p + 16, count > 0 ? cd_start : 0);
  put16(p + 20, 0);
  try {
    return doredo::io::write_file_atomic(doredo::io::fs_path_from_string(path), out) ? 1 : 0;
  } catch (...) {
    return 0;  // a path that is not UTF-8
  }
}

int pc_zip_is_zip(const void* data, size_t size) {
  return data != nullptr && size >= 4 && get32(static_cast<const uint8_t*>(data)) == kLocalSig ? 1 : 0;
}

const void* pc_zip_find(const void* zip, size_t zip_size, const char* name, size_t* size_out) {
  if (size_out != nullptr) *size_out = 0;
  if (name == nullptr) return nullptr;
  PcZipCursor cursor;
  if (!pc_zip_cursor_open(&cursor, zip, zip_size)) return nullptr;
  const size_t name_len = strlen(name);
  PcZipEntry entry{};
  int step;
  while ((step = pc_zip_cursor_next(&cursor, &entry)) == 1) {
    if (entry.name_len != name_len || memcmp(entry.name, name, name_len) != 0) continue;
    // The first entry of that name decides: a compressed or damaged one gives nothing.
    if (entry.method != 0 || entry.packed_size != entry.unpacked_size) return nullptr;
    if (!pc_zip_entry_locate(&cursor, &entry)) return nullptr;
    if (size_out != nullptr) *size_out = entry.packed_size;
    return entry.data;
  }
  return nullptr;
}

int pc_zip_each(const void* zip, size_t zip_size, PcZipVisit visit, void* context) {
  PcZipCursor cursor;
  if (!pc_zip_cursor_open(&cursor, zip, zip_size)) return -1;
  PcZipEntry entry{};
  int count = 0;
  int step;
  while ((step = pc_zip_cursor_next(&cursor, &entry)) == 1) {
    ++count;
    if (visit != nullptr && visit(reinterpret_cast<const char*>(entry.name), entry.name_len, entry.method,
                                  entry.unpacked_size, context) == 0) {
      return count;
    }
  }
  return step < 0 ? -1 : count;
}

FILE* pc_fopen_utf8(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return fopen(path, mode);
}

int pc_file_touch_utf8(const char* path) { return path != nullptr && pc_update_sys_touch(path) ? 1 : 0; }

}  // extern "C"
