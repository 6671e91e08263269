// Validation and native conversion of the disc's sound groups and song arrangements.
//
// Everything the runtime will follow is read here through a recording reader: each read
// is bounds-checked and remembered with its width and value. The native copy is then the
// input with every recorded 16- and 32-bit field rewritten in host order, so the runtime
// can walk it with plain loads. Two readers disagreeing about a byte's width means the
// data is malformed (or hostile), and is refused rather than guessed at.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hw_pc_internal.h"
#include "hw_pc_decode_internal.h"
#include "doredo/byte_order.hpp"

// Counted in entries, not bytes. The table doubles from 128, so with this value it can grow to
// exactly 2^28 entries and the next doubling is refused.
uint64_t salPCFieldTableLimit = uint64_t{1} << 28;

namespace {

// Offsets in the data are 32 bits wide. An exclusive end may be one more than this, which is why
// the checks compare against kOffsetLimit + 1 in 64-bit arithmetic.
constexpr uint64_t kOffsetLimit = 0xFFFFFFFFull;

struct PCField {
  uint64_t offset;
  u32 value;
  u8 width;
};

// Failure is sticky: after the first one, reads return 0 and nothing more is recorded. Since 0 is
// also a valid value, callers must test `failed` before they act on what they read. The reader
// owns its field table, hence no copying.
struct PCReader {
  const u8* data = nullptr;
  uint64_t size = 0;
  const char* section = "";
  SND_PC_ASSET_ERROR* error = nullptr;
  PCField* fields = nullptr;
  uint64_t count = 0;
  uint64_t capacity = 0;
  uint64_t extent = 0;
  bool failed = false;
  bool recording = true;

  PCReader(SND_PC_SPAN span, const char* name, SND_PC_ASSET_ERROR* err, bool record = true)
      : data(static_cast<const u8*>(span.data)), size(span.size), section(name), error(err), recording(record) {}
  ~PCReader() { salPCHostFree(fields); }
  PCReader(const PCReader&) = delete;
  PCReader& operator=(const PCReader&) = delete;

  // Keeps the first reason. The test on error->reason also covers several readers sharing one
  // error struct, as the project, pool and directory readers do. Returning false lets callers
  // write `return r.fail(...)`.
  bool fail(uint64_t offset, const char* reason) {
    if (!failed) {
      failed = true;
      if (error != nullptr && error->reason == nullptr) {
        error->section = section;
        error->offset = offset;
        error->reason = reason;
      }
    }
    return false;
  }

  // Bounds of a read of `width` bytes at `offset`; moves the extent.
  bool touch(uint64_t offset, uint64_t width) {
    // The offset is limited before the sum is trusted, so the addition cannot wrap for the widths
    // used here. With an unknown size the 32-bit range is the sole bound, and the caller vouches
    // for the memory behind it.
    if (failed) return false;
    if (offset > kOffsetLimit || offset + width > kOffsetLimit + 1 ||
        (size != SND_PC_SIZE_UNKNOWN && offset + width > size) || data == nullptr) {
      return fail(offset, "truncated or overflowing extent");
    }
    extent = std::max(extent, offset + width);
    return true;
  }

  void record(uint64_t offset, u32 value, u8 width) {
    if (!recording || failed) return;
    // Growth allocates a new table, copies and then frees the old one, so a failed allocation
    // leaves the old table in place for the destructor.
    if (count == capacity) {
      uint64_t grown = capacity == 0 ? 128 : capacity * 2;
      if (grown > salPCFieldTableLimit) {
        fail(offset, "field table too large");
        return;
      }
      auto* table = static_cast<PCField*>(salPCHostMalloc(grown * sizeof(PCField)));
      if (table == nullptr) {
        fail(offset, "out of memory");
        return;
      }
      if (count != 0) std::memcpy(table, fields, count * sizeof(PCField));
      salPCHostFree(fields);
      fields = table;
      capacity = grown;
    }
    fields[count++] = PCField{offset, value, width};
  }

  u8 u8at(uint64_t offset) {
    if (!touch(offset, 1)) return 0;
    u8 v = data[offset];
    // Single bytes need no swapping but are recorded as well, so that materialize notices when
    // another read took the same byte as part of a wider field.
    record(offset, v, 1);
    return failed ? 0 : v;
  }
  u16 u16at(uint64_t offset) {
    if (!touch(offset, 2)) return 0;
    u16 v = static_cast<u16>(data[offset] << 8 | data[offset + 1]);
    record(offset, v, 2);
    return failed ? 0 : v;
  }
  u32 u32at(uint64_t offset) {
    if (!touch(offset, 4)) return 0;
    // The top byte is widened to u32 before the shift; as a promoted int, a value of 0x80 or more
    // would be shifted into the sign bit.
    u32 v = static_cast<u32>(data[offset]) << 24 | static_cast<u32>(data[offset + 1]) << 16 |
            static_cast<u32>(data[offset + 2]) << 8 | data[offset + 3];
    record(offset, v, 4);
    return failed ? 0 : v;
  }
  void bytes(uint64_t offset, uint64_t n) {
    for (uint64_t i = 0; i < n && !failed; ++i) u8at(offset + i);
  }

  // The native copy: the first `extent` input bytes with every wide field in host order.
  u8* materialize(uint64_t* outSize) {
    if (failed) return nullptr;
    // Sorting brings overlapping reads next to each other, so comparing neighbours is enough.
    // Reading a field twice the same way is fine, but a u16 and a u32 both at offset 4 sort as
    // width 2 then 4, overlap, and are refused.
    std::sort(fields, fields + count, [](const PCField& a, const PCField& b) {
      return a.offset != b.offset ? a.offset < b.offset : a.width < b.width;
    });
    for (uint64_t i = 1; i < count; ++i) {
      const PCField& prev = fields[i - 1];
      const PCField& cur = fields[i];
      if (cur.offset < prev.offset + prev.width &&
          !(cur.offset == prev.offset && cur.value == prev.value && cur.width == prev.width)) {
        fail(cur.offset, "conflicting field interpretations");
        return nullptr;
      }
    }
    // An empty extent still allocates one byte, so that success can be told from failure by the
    // pointer. The reported size stays 0.
    uint64_t bytesOut = extent == 0 ? 1 : extent;
    auto* out = static_cast<u8*>(salPCHostMalloc(bytesOut));
    if (out == nullptr) {
      fail(0, "out of memory");
      return nullptr;
    }
    std::memset(out, 0, bytesOut);
    // Bytes that were covered by the extent but not read as a field are carried over unchanged.
    // The caller owns the returned buffer and releases it with salPCHostFree.
    if (extent != 0) std::memcpy(out, data, extent);
    for (uint64_t i = 0; i < count; ++i) {
      const PCField& f = fields[i];
      if (f.width == 2) {
        u16 v = static_cast<u16>(f.value);
        std::memcpy(out + f.offset, &v, 2);
      } else if (f.width == 4) {
        std::memcpy(out + f.offset, &f.value, 4);
      }
    }
    if (outSize != nullptr) *outSize = extent;
    return out;
  }
};

// An unknown size counts as the full 32-bit range, so section limits can be computed the same way
// in both cases.
uint64_t span_end(const SND_PC_SPAN& span) {
  return span.size == SND_PC_SIZE_UNKNOWN ? kOffsetLimit + 1 : std::min(span.size, kOffsetLimit + 1);
}

// ---- Project -------------------------------------------------------------------------------

bool read_id_list(PCReader& r, uint64_t at) {
  uint64_t pos = at;
  for (uint32_t items = 0;; ++items) {
    u16 item = r.u16at(pos);
    if (r.failed) return false;
    // This test has to come before the one for 0x8000, because the end marker has that bit set
    // too.
    if (item == 0xFFFF) return true;
    if (items >= 65536) return r.fail(pos, "unterminated ID list");
    pos += 2;
    // A set high bit starts a range whose last ID follows. 0x8010 then 0x0020 covers 0x10 to 0x20;
    // 0x8010 then 0x0005 runs backwards and is refused.
    if (item & 0x8000) {
      u16 last = r.u16at(pos);
      if (r.failed) return false;
      if ((last & 0x8000) != 0 || last < (item & 0x3FFF)) return r.fail(pos, "invalid ID range");
      pos += 2;
    }
  }
}

bool read_page_table(PCReader& r, uint64_t at) {
  // Room for 128 pages plus the end marker, in records of 6 bytes. The marker record needs just
  // its first 5 bytes, since the sixth is not read once 0xFF is found.
  for (uint32_t i = 0; i < 129; ++i) {
    uint64_t e = at + uint64_t{i} * 6;
    r.u16at(e);
    r.u8at(e + 2);
    r.u8at(e + 3);
    u8 program = r.u8at(e + 4);
    if (r.failed) return false;
    if (program == 0xFF) return true;
    if (program >= 0x80) return r.fail(e + 4, "invalid program index");
    r.u8at(e + 5);
    if (r.failed) return false;
  }
  return r.fail(at + 129 * 6, "unterminated program pages");
}

bool read_fx_table(PCReader& r, uint64_t at) {
  u16 count = r.u16at(at);
  r.u16at(at + 2);
  // Starting at -1 in a signed type lets ID 0 be the first entry, while any repeated or falling ID
  // is refused.
  int32_t previous = -1;
  for (u32 i = 0; i < count && !r.failed; ++i) {
    uint64_t e = at + 4 + uint64_t{i} * 10;
    u16 id = r.u16at(e);
    if (r.failed) return false;
    if (static_cast<int32_t>(id) <= previous) return r.fail(e, "FX IDs must be unique and sorted");
    previous = id;
    r.u16at(e + 2);
    r.bytes(e + 4, 6);
  }
  return !r.failed;
}

// The list ends at a 0xFFFF song ID or exactly where the group ends. For the last group of a
// project with unknown size groupEnd is the 32-bit limit, so in practice the marker has to be
// there.
bool read_midi_setups(PCReader& r, uint64_t at, uint64_t groupEnd) {
  if (at > groupEnd) return r.fail(at, "MIDI setups exceed group extent");
  uint64_t pos = at;
  for (uint32_t n = 0;; ++n) {
    if (pos == groupEnd) return true;
    if (n >= 65536) return r.fail(pos, "unterminated MIDI setups");
    u16 song = r.u16at(pos);
    if (r.failed) return false;
    if (song == 0xFFFF) return true;
    if (pos + 84 > groupEnd) return r.fail(pos, "partial MIDI setup at group end");
    r.u16at(pos + 2);
    r.bytes(pos + 4, 80);
    if (r.failed) return false;
    pos += 84;
  }
}

bool read_project(PCReader& r, const SND_PC_SPAN& span) {
  uint64_t pos = 0;
  for (uint32_t groups = 0;; ++groups) {
    if (groups >= 65536) return r.fail(pos, "unterminated project");
    u32 next = r.u32at(pos);
    r.u16at(pos + 4);
    u16 type = r.u16at(pos + 6);
    if (r.failed) return false;
    if (type > 1) return r.fail(pos + 6, "unsupported group type");
    const bool song = type == 0;
    // The next group must start behind this header, at least 40 bytes on for a song and 32 for the
    // other type. Offsets therefore keep rising and the chain cannot loop.
    if (next != 0xFFFFFFFFu && next < pos + (song ? 40 : 32)) return r.fail(pos, "cyclic or overlapping group chain");
    // The runtime reads the records in place: 32-bit fields on 4 bytes, 16-bit ones on 2.
    if (next != 0xFFFFFFFFu && next % 4 != 0) return r.fail(pos, "unaligned group record");
    const uint64_t groupEnd = next == 0xFFFFFFFFu ? span_end(span) : next;
    u32 lists[5];
    for (int i = 0; i < 5; ++i) lists[i] = r.u32at(pos + 8 + 4 * i);
    u32 table = r.u32at(pos + 28);
    u32 drums = song ? r.u32at(pos + 32) : 0;
    u32 setups = song ? r.u32at(pos + 36) : 0;
    if (r.failed) return false;
    for (int i = 0; i < 5; ++i) {
      if (lists[i] == 0) return r.fail(pos + 8 + 4 * i, "missing group reference list");
      if (lists[i] % 2 != 0) return r.fail(pos + 8 + 4 * i, "unaligned group reference list");
    }
    if (table % 2 != 0 || drums % 2 != 0 || setups % 2 != 0) return r.fail(pos + 28, "unaligned group table");
    // List and table offsets count from the start of the project, not from the group, so they are
    // passed on without adding pos.
    for (int i = 0; i < 5; ++i) {
      if (!read_id_list(r, lists[i])) return false;
    }
    if (song) {
      if (!read_page_table(r, table) || !read_page_table(r, drums) || !read_midi_setups(r, setups, groupEnd)) {
        return false;
      }
    } else if (!read_fx_table(r, table)) {
      return false;
    }
    if (next == 0xFFFFFFFFu) return true;
    pos = next;
  }
}

// ---- Pool ----------------------------------------------------------------------------------

struct PoolRecord {
  uint64_t offset;
  u32 length;
};

// The values double as the index of the section's offset in the pool header, so they cannot be
// renumbered.
enum { kMacros = 0, kTables = 1, kKeymaps = 2, kLayers = 3 };

// Walks length-prefixed records up to an end marker and notes each in `records`. The limit is the
// start of the next section, so a section that lacks its marker cannot run into its neighbour.
bool read_pool_section(PCReader& r, int kind, uint64_t start, uint64_t limit, std::vector<PoolRecord>& records) {
  uint64_t pos = start;
  for (uint32_t n = 0;; ++n) {
    if (pos + 4 > limit) return r.fail(pos, "unterminated pool section");
    u32 length = r.u32at(pos);
    if (r.failed) return false;
    // Table sections also accept 0x0000FFFF, or 0xFFFF in the upper half, as their end. This must
    // be decided before the length checks, which would otherwise take 0x0000FFFF as a record of
    // 65535 bytes.
    if (length == 0xFFFFFFFFu || (kind == kTables && (length == 0x0000FFFFu || (length >> 16) == 0xFFFF))) {
      return true;
    }
    if (n >= 65536) return r.fail(pos, "too many pool records");
    if (length < 8 || pos + length > limit) return r.fail(pos, "invalid relative pool entry extent");
    u16 id = r.u16at(pos + 4);
    r.u16at(pos + 6);
    if (r.failed) return false;
    const uint64_t body = pos + 8;
    const uint64_t bodyBytes = length - 8;
    switch (kind) {
      case kMacros:
        if (id >= 0x8000) return r.fail(pos + 4, "macro ID exceeds registry range");
        if (length % 8 != 0) return r.fail(pos, "macro is not a sequence of word pairs");
        // Macro bodies are recorded as 32-bit words, so they are swapped word by word; code that
        // picks bytes out of a command has to go through the word value.
        for (uint64_t o = 0; o < bodyBytes && !r.failed; o += 4) r.u32at(body + o);
        break;
      // Table contents are recorded as single bytes and so keep the byte order of the input.
      case kTables: r.bytes(body, bodyBytes); break;
      case kKeymaps:
        // 128 entries of 8 bytes. Anything after them is allowed but not read, so it does not
        // extend the converted copy.
        if (bodyBytes < 1024) return r.fail(pos, "short keymap");
        for (uint64_t e = body; e < body + 1024 && !r.failed; e += 8) {
          r.u16at(e);
          r.u8at(e + 2);
          r.u8at(e + 3);
          r.u16at(e + 4);
          r.u8at(e + 6);
          r.u8at(e + 7);
        }
        break;
      default: {
        if (bodyBytes < 4) return r.fail(pos, "short layer count");
        u32 count = r.u32at(body);
        if (r.failed) return false;
        // The division of the body is checked in 64 bits: a body of 28 bytes leaves 24 after the
        // count and holds at most 2 layers. The count is capped first at 0xFFFF.
        if (count > 0xFFFF || uint64_t{count} * 12 > bodyBytes - 4) return r.fail(body, "invalid layer count");
        for (uint64_t e = body + 4; e < body + 4 + uint64_t{count} * 12 && !r.failed; e += 12) {
          r.u16at(e);
          r.bytes(e + 2, 4);
          r.u16at(e + 6);
          r.bytes(e + 8, 4);
        }
        break;
      }
    }
    if (r.failed) return false;
    records.push_back(PoolRecord{pos, length});
    pos += length;
  }
}

// ---- Directory ------------------------------------------------------------------------------

u64 payload_bytes(u8 comp, u32 n) {
  switch (comp) {
    case 2: return u64{n} * 2;
    case 3: return n;
    default: return u64{(n + 13) / 14} * 8;
  }
}

// Encoding 1 carries 6 more bytes per frame after the 40-byte header: 15 samples make 2 frames and
// 52 bytes.
u64 metadata_bytes(u8 comp, u32 n) { return comp == 1 ? 40 + u64{(n + 13) / 14} * 6 : 40; }

struct DirEntry {
  uint64_t at;
  u16 id;
  u32 offset, info, length, loop, loopLength, meta;
};

u32 be32(const u8* p) { return doredo::load_be32(p); }
u16 be16(const u8* p) { return doredo::load_be16(p); }

// Works in two passes: the first checks all entries and adds up the metadata, the second fills one
// buffer of the resulting size. The reader does not record, because the table is rebuilt field by
// field instead of being materialized.
bool build_directory(const SND_PC_GROUP_ASSETS& a, SND_PC_ASSET_ERROR* error, KaisynPCGroupData* out) {
  PCReader r(a.directory, "directory", error, false);
  std::vector<DirEntry> entries;
  uint64_t metaTotal = 0;
  int32_t previous = -1;
  for (uint32_t i = 0;; ++i) {
    const uint64_t at = uint64_t{i} * 32;
    // Only the two ID bytes are required at first, because the end marker may be the last thing in
    // the section. The full 32 bytes are checked once the entry is known to be real.
    if (!r.touch(at, 2)) return false;
    const u16 id = be16(r.data + at);
    if (id == 0xFFFF) break;
    if (i >= 65535) return r.fail(0x200000, "unterminated sample directory");
    if (static_cast<int32_t>(id) <= previous) return r.fail(at, "sample IDs must be unique and sorted");
    previous = id;
    if (!r.touch(at, 32)) return false;
    const u8* e = r.data + at;
    DirEntry d{at, id, be32(e + 4), be32(e + 12), be32(e + 16), be32(e + 20), be32(e + 24), be32(e + 28)};
    // The length word holds the sample count in its low 24 bits and the encoding in the top 8.
    const u32 n = d.length & 0xFFFFFF;
    const u8 comp = static_cast<u8>(d.length >> 24);
    if (d.loopLength != 0 && d.loop < n && u64{d.loop} + d.loopLength > n) {
      return r.fail(at + 20, "invalid sample loop");
    }
    if (comp > 5) return r.fail(at + 16, "unsupported TS sample encoding");
    const u64 bytes = payload_bytes(comp, n);
    if (bytes != 0) {
      bool inside;
      if (a.samples.size == SND_PC_SIZE_UNKNOWN) {
        // Without a known size the payload can only be held to the 32-bit offset range. A sample
        // with no payload skips the check, whatever its offset says.
        inside = u64{d.offset} + bytes <= kOffsetLimit + 1;
      } else {
        inside = a.samples.data != nullptr && u64{d.offset} + bytes <= a.samples.size;
      }
      if (!inside) return r.fail(at + 4, "sample payload exceeds sample section");
    }
    if (is_adpcm(comp)) {
      const u64 mb = metadata_bytes(comp, n);
      if (d.meta == 0) return r.fail(at + 28, "missing or truncated ADPCM metadata");
      const uint64_t end = u64{d.meta} + mb;
      if (end > kOffsetLimit + 1 || (a.directory.size != SND_PC_SIZE_UNKNOWN && end > a.directory.size)) {
        return r.fail(at + 28, "missing or truncated ADPCM metadata");
      }
      if (!r.touch(d.meta, mb)) return false;
      metaTotal += mb;
    }
    entries.push_back(d);
  }
  // Known only once the entries have been counted, hence the separate loop. With 3 entries the
  // table and its marker end at 98, so metadata may start there at the earliest.
  const uint64_t headEnd = uint64_t{entries.size()} * 32 + 2;
  for (const DirEntry& d : entries) {
    if (is_adpcm(static_cast<u8>(d.length >> 24)) && d.meta < headEnd) {
      return r.fail(d.at + 28, "ADPCM metadata overlaps directory entries");
    }
  }
  // One extra slot holds the end marker. The metadata follows the slots in the same allocation, so
  // freeing the directory releases both.
  const uint64_t total = (uint64_t{entries.size()} + 1) * sizeof(SDIR_DATA) + metaTotal;
  if (total > kOffsetLimit) return r.fail(0, "native directory too large");
  auto* buffer = static_cast<u8*>(salPCHostMalloc(total));
  if (buffer == nullptr) return r.fail(0, "out of memory");
  std::memset(buffer, 0, total);
  auto* dir = reinterpret_cast<SDIR_DATA*>(buffer);
  uint64_t metaAt = (uint64_t{entries.size()} + 1) * sizeof(SDIR_DATA);
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& d = entries[i];
    SDIR_DATA& s = dir[i];
    const u32 n = d.length & 0xFFFFFF;
    const u8 comp = static_cast<u8>(d.length >> 24);
    s.id = d.id;
    s.offset = d.offset;
    s.header.info = d.info;
    s.header.length = d.length;
    // A loop that starts beyond the sample is dropped: both fields keep the zero from the memset.
    if (d.loop <= n) {
      s.header.loopOffset = d.loop;
      s.header.loopLength = d.loopLength;
    }
    // This has to select the same encodings as is_adpcm did in the first pass. metaTotal reserved
    // space for those, and any other entry written here would run past the buffer.
    if (comp != 2 && comp != 3) {
      const u8* m = r.data + d.meta;
      DSPADPCMplusInfo info;
      info.numCoef = be16(m);
      info.initialPS = m[2];
      info.loopPS = m[3];
      info.loopY0 = static_cast<s16>(be16(m + 4));
      info.loopY1 = static_cast<s16>(be16(m + 6));
      for (int c = 0; c < 16; ++c) info.coefTab[c / 2][c % 2] = static_cast<s16>(be16(m + 8 + 2 * c));
      std::memcpy(buffer + metaAt, &info, 40);
      // An offset from the start of the directory buffer, not a pointer. Since 6-byte frame blocks
      // may precede it, it need not be a multiple of 4, which is why the metadata is written with
      // memcpy.
      s.extraData = static_cast<u32>(metaAt);
      metaAt += 40;
      if (comp == 1 && n != 0) {
        const u32 frames = (n + 13) / 14;
        for (u32 f = 0; f < frames; ++f) {
          const u8* b = m + 40 + u64{f} * 6;
          DSPADPCMblock blk{static_cast<s16>(be16(b)), static_cast<s16>(be16(b + 2)), b[4], b[5]};
          std::memcpy(buffer + metaAt, &blk, 6);
          metaAt += 6;
        }
      }
    }
  }
  dir[entries.size()].id = 0xFFFF;
  out->directory = dir;
  out->directoryBytes = total;
  out->sampleCount = static_cast<u32>(entries.size());
  return true;
}

// ---- Arrangement ----------------------------------------------------------------------------

bool read_controller_stream(PCReader& r, uint64_t at) {
  uint64_t pos = at;
  for (uint32_t n = 0;; ++n) {
    u8 a = r.u8at(pos);
    u8 b = r.u8at(pos + 1);
    if (r.failed) return false;
    // Checked before the delta is decoded, since 0x80 0x00 would also pass as a two-byte delta.
    // The second byte is read even for a one-byte delta; reading it again as the value records the
    // same field and causes no conflict.
    if (a == 0x80 && b == 0x00) return true;
    if (n >= 1000000) return r.fail(pos, "unterminated controller stream");
    // Delta (one or two bytes), then value (one or two bytes).
    pos += (a & 0x80) ? 2 : 1;
    u8 v = r.u8at(pos);
    if (r.failed) return false;
    if (v & 0x80) {
      r.u8at(pos + 1);
      pos += 2;
    } else {
      pos += 1;
    }
  }
}

bool read_pattern(PCReader& r, uint64_t at) {
  // The arrangement header fills the first 24 bytes, so no pattern can start inside it.
  if (at <= 23 || at % 4 != 0) return r.fail(at, "unaligned pattern header");
  r.u32at(at);
  u32 pitchWheel = r.u32at(at + 4);
  u32 modulation = r.u32at(at + 8);
  if (r.failed) return false;
  uint64_t pos = at + 12;
  for (uint32_t n = 0;; ++n) {
    if (n >= 1000000) return r.fail(pos, "unterminated pattern notes");
    r.u16at(pos);
    u8 a = r.u8at(pos + 2);
    u8 b = r.u8at(pos + 3);
    if (r.failed) return false;
    if (a == 0xFF && b == 0xFF) break;
    // Length depends on the two bytes after the time: 0x3C 0x40 is a 6-byte entry with one more
    // u16, while 0x90 0x01 or 0x00 0x00 take 4 bytes. A wrong step here would misread all
    // following entries.
    if (a < 0x80 && (a != 0 || b != 0)) {
      r.u16at(pos + 4);
      pos += 6;
    } else {
      pos += 4;
    }
  }
  // An offset of zero means that the pattern has no such stream.
  if (pitchWheel != 0 && !read_controller_stream(r, pitchWheel)) return false;
  if (modulation != 0 && !read_controller_stream(r, modulation)) return false;
  return !r.failed;
}

bool read_arrangement(PCReader& r) {
  u32 trackTable = r.u32at(0);
  u32 patternTable = r.u32at(4);
  u32 channelTable = r.u32at(8);
  u32 tempo = r.u32at(12);
  u32 info = r.u32at(16);
  if (r.failed) return false;
  if (trackTable % 4 != 0 || patternTable % 4 != 0 || tempo % 4 != 0) return r.fail(0, "unaligned arrangement table");
  if (trackTable <= 23 || channelTable <= 23 || (info & 0x0FFFFFFF) == 0)
    return r.fail(0, "invalid arrangement header");
  // The top bit of info selects the longer header, with 16 words at 20 to 83 and a 64-byte section
  // table whose offset is at 84. The short form has a single word at 20.
  if (info & 0x80000000u) {
    for (int i = 0; i < 16; ++i) r.u32at(20 + 4 * i);
    u32 sections = r.u32at(84);
    if (r.failed) return false;
    for (int i = 0; i < 64; ++i) {
      if (r.u8at(uint64_t{sections} + i) > 15) return r.fail(uint64_t{sections} + i, "invalid track section");
    }
  } else {
    r.u32at(20);
  }
  for (int i = 0; i < 64; ++i) {
    if (r.u8at(uint64_t{channelTable} + i) > 15) return r.fail(uint64_t{channelTable} + i, "invalid MIDI channel");
  }
  if (r.failed) return false;
  // Tracks may share patterns, so a pattern is walked the first time it is met and skipped
  // afterwards. This bounds the work and keeps repeated reads out of the field table.
  std::vector<bool> checked(65536, false);
  for (int t = 0; t < 64; ++t) {
    u32 track = r.u32at(uint64_t{trackTable} + 4 * t);
    if (r.failed) return false;
    if (track == 0) continue;
    if (track % 4 != 0) return r.fail(uint64_t{trackTable} + 4 * t, "unaligned track");
    bool ended = false;
    for (uint32_t e = 0; e < 65537; ++e) {
      const uint64_t at = uint64_t{track} + uint64_t{e} * 12;
      r.u32at(at);
      r.bytes(at + 4, 4);
      u16 pattern = r.u16at(at + 8);
      if (r.failed) return false;
      if (pattern == 0xFFFF) {
        ended = true;
        break;
      }
      if (pattern == 0xFFFE) {
        // In a jump the last two bytes are a u16 and get swapped; in an ordinary entry they are
        // read as two single bytes. The entry kind must therefore be known before they are
        // touched.
        u16 target = r.u16at(at + 10);
        if (r.failed) return false;
        // A jump in entry 0 has nothing earlier to go to and is refused as well.
        if (target >= e) return r.fail(at + 10, "track jump must refer to an earlier entry");
        ended = true;
        break;
      }
      r.bytes(at + 10, 2);
      if (patternTable == 0) return r.fail(4, "missing pattern table");
      u32 patternAt = r.u32at(uint64_t{patternTable} + 4 * uint64_t{pattern});
      if (r.failed) return false;
      if (checked[pattern]) continue;
      checked[pattern] = true;
      if (patternAt == 0) return r.fail(uint64_t{patternTable} + 4 * uint64_t{pattern}, "missing pattern data");
      if (!read_pattern(r, patternAt)) return false;
    }
    if (!ended) return r.fail(uint64_t{track} + uint64_t{65537} * 12, "unterminated track");
  }
  if (tempo != 0) {
    for (uint32_t n = 0;; ++n) {
      const uint64_t at = uint64_t{tempo} + uint64_t{n} * 8;
      if (n >= 1000000) return r.fail(at, "unterminated tempo track");
      u32 time = r.u32at(at);
      if (r.failed) return false;
      if (time == 0xFFFFFFFFu) break;
      // A failed read also returns 0, so `failed` is tested to avoid reporting it as a zero tempo.
      if (r.u32at(at + 4) == 0 && !r.failed) return r.fail(at + 4, "zero tempo");
      if (r.failed) return false;
    }
  }
  return true;
}

// Has to run before any reader is used: fail() writes its report only while reason is null, so a
// stale one would hide the new error.
void clear_error(SND_PC_ASSET_ERROR* error) {
  if (error != nullptr) *error = SND_PC_ASSET_ERROR{nullptr, 0, nullptr};
}

}  // namespace

extern "C" {

// Checks all three sections before it builds the project and pool copies. The result is emptied at
// the start and filled at the very end, so after a failure the caller holds no partial data. A
// null result checks the assets and frees the output.
bool salPCDecodeGroup(const SND_PC_GROUP_ASSETS* assets, KaisynPCGroupData* result, SND_PC_ASSET_ERROR* error) {
  clear_error(error);
  KaisynPCGroupData out{};
  if (result != nullptr) *result = out;
  if (assets == nullptr) {
    if (error != nullptr) *error = SND_PC_ASSET_ERROR{"group", 0, "NULL assets"};
    return false;
  }
  PCReader project(assets->project, "project", error);
  PCReader pool(assets->pool, "pool", error);
  // A group without a pool is accepted; out.pool then stays null.
  const bool hasPool = assets->pool.data != nullptr && assets->pool.size != 0;
  std::vector<PoolRecord> sections[4];
  u32 sectionStart[4] = {0, 0, 0, 0};

  bool ok = read_project(project, assets->project);
  if (ok && hasPool) {
    for (int i = 0; i < 4; ++i) sectionStart[i] = pool.u32at(4 * i);
    ok = !pool.failed;
    for (int i = 0; ok && i < 4; ++i) {
      if (sectionStart[i] != 0 && sectionStart[i] < 16) ok = pool.fail(4 * i, "pool section overlaps header");
    }
    for (int i = 0; ok && i < 4; ++i) {
      if (sectionStart[i] == 0) continue;
      uint64_t limit = span_end(assets->pool);
      // Sections may come in any order, so the limit is the nearest start above this one, or the
      // end of the pool.
      for (int j = 0; j < 4; ++j) {
        if (j != i && sectionStart[j] > sectionStart[i]) limit = std::min<uint64_t>(limit, sectionStart[j]);
      }
      ok = read_pool_section(pool, i, sectionStart[i], limit, sections[i]);
    }
  }
  if (ok) ok = build_directory(*assets, error, &out);
  if (ok) {
    out.project = project.materialize(&out.projectBytes);
    ok = out.project != nullptr;
  }
  if (ok && hasPool) {
    // Header, records rounded up to 4 bytes and a marker per section that is present. The copy
    // loop below must advance by the same amounts, or it would overrun the buffer.
    uint64_t size = 16;
    for (int i = 0; i < 4; ++i) {
      if (sectionStart[i] == 0) continue;
      for (const PoolRecord& rec : sections[i]) size += (uint64_t{rec.length} + 3) & ~uint64_t{3};
      size += 4;
    }
    if (size > kOffsetLimit) {
      ok = pool.fail(0, "native pool exceeds offset range");
    } else {
      uint64_t convertedBytes = 0;
      u8* converted = pool.materialize(&convertedBytes);
      auto* native = converted != nullptr ? static_cast<u8*>(salPCHostMalloc(size)) : nullptr;
      if (converted != nullptr && native == nullptr) pool.fail(0, "out of memory");
      if (native != nullptr) {
        std::memset(native, 0, size);
        uint64_t at = 16;
        for (int i = 0; i < 4; ++i) {
          u32 header = 0;
          if (sectionStart[i] != 0) {
            header = static_cast<u32>(at);
            for (const PoolRecord& rec : sections[i]) {
              // The stored length becomes the rounded one, so that walking the records lands on
              // aligned starts. A table of 10 bytes gets stride 12, and the 2 bytes of padding are
              // noted at offset 6 to let the true length be recovered.
              const u32 stride = static_cast<u32>((uint64_t{rec.length} + 3) & ~uint64_t{3});
              // The converted copy ends at the last byte read, which may fall inside a record with
              // unread trailing bytes. Those stay zero in the native pool.
              const uint64_t have =
                  rec.offset < convertedBytes ? std::min<uint64_t>(rec.length, convertedBytes - rec.offset) : 0;
              std::memcpy(native + at, converted + rec.offset, have);
              std::memcpy(native + at, &stride, 4);
              if (i == kTables) {
                u16 padding = static_cast<u16>(stride - rec.length);
                std::memcpy(native + at + 6, &padding, 2);
              }
              at += stride;
            }
            const u32 marker = 0xFFFFFFFFu;
            std::memcpy(native + at, &marker, 4);
            at += 4;
          }
          std::memcpy(native + 4 * i, &header, 4);
        }
        out.pool = native;
        out.poolBytes = size;
      }
      salPCHostFree(converted);
      ok = out.pool != nullptr;
    }
  }
  if (!ok) {
    // Releases whatever was built before the failure, such as a finished directory when the pool
    // runs out of memory.
    salPCFreeGroupData(&out);
    return false;
  }
  if (result != nullptr) {
    *result = out;
  } else {
    salPCFreeGroupData(&out);
  }
  return true;
}

void salPCFreeGroupData(KaisynPCGroupData* data) {
  if (data == nullptr) return;
  salPCHostFree(data->project);
  salPCHostFree(data->pool);
  salPCHostFree(data->directory);
  *data = KaisynPCGroupData{};
}

// Runs the whole decode and drops the result, so an allocation failure is reported as an invalid
// group too.
bool sndPCValidateGroup(const SND_PC_GROUP_ASSETS* assets, SND_PC_ASSET_ERROR* error) {
  KaisynPCGroupData data{};
  bool ok = salPCDecodeGroup(assets, &data, error);
  salPCFreeGroupData(&data);
  return ok;
}

// Even without a result pointer the copy is built, because conflicting field widths are found in
// materialize. On success the caller owns *result; on failure it is null and *size is not written.
bool salPCDecodeArrangement(SND_PC_SPAN input, void** result, uint64_t* size, SND_PC_ASSET_ERROR* error) {
  clear_error(error);
  if (result != nullptr) *result = nullptr;
  PCReader r(input, "arrangement", error);
  if (!read_arrangement(r)) return false;
  uint64_t bytes = 0;
  u8* copy = r.materialize(&bytes);
  if (copy == nullptr) return false;
  if (size != nullptr) *size = bytes;
  if (result != nullptr) {
    *result = copy;
  } else {
    salPCHostFree(copy);
  }
  return true;
}

bool sndPCValidateArrangement(SND_PC_SPAN input, SND_PC_ASSET_ERROR* error) {
  return salPCDecodeArrangement(input, nullptr, nullptr, error);
}

}  // extern "C"
