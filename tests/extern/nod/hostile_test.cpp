// Damaged and hostile images of every container: each is refused with an error and a
// message naming the problem, and none reads outside a buffer or allocates without
// bound (run under AddressSanitizer to see the second half).
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "doredo/sha1.hpp"
#include "support/disc_image_fixture.h"
#include "nod.h"

namespace nodtest {
namespace hostile_test {
namespace {

// Built on first use and then shared by the helpers and cases below, so no test may alter it. Each
// writer returns a fresh byte vector, and a case damages that copy alone.
const Image& image() {
  static const Image img = build_image({});
  return img;
}

// Looks the entry up by name, so the cases that patch table entries don't hard-code fixture
// indices. A name missing from the fixture throws instead of returning an index that would damage
// some other entry.
uint32_t index_of(const std::string& name) {
  for (const auto& e : image().entries)
    if (e.name == name) return e.index;
  throw std::runtime_error(name);
}

// What probe() saw: the first error, if there was one, and how often the stream was closed.
struct Outcome {
  bool failed = false;
  // Real only for errors from an open call. When a read or a raw seek goes wrong, probe() fills in
  // NOD_RESULT_ERR_FORMAT itself, since those calls return a count or position and no result code.
  NodResult code = NOD_RESULT_OK;
  std::string message;
  bool at_open = false;  // refused by the disc or partition open, with its real code
  // Copied from the stream's counter once all handles are gone. The tests expect exactly 1,
  // whether the image was refused or accepted.
  int closes = 0;
};

// Opens the image and reads everything a caller could: the partition, every file and
// the start and end of the raw disc. Stops at the first error.
Outcome probe(const Bytes& data) {
  Outcome out;
  auto ms = std::make_unique<MemStream>();
  ms->data = data;
  // Copies the message at the moment of failure, before the clean-up calls that follow. A null
  // message becomes an empty string, which the tests can still search.
  auto failed = [&](NodResult code) {
    out.failed = true;
    out.code = code;
    out.message = nod_error_message() ? nod_error_message() : "";
  };
  {
    NodDiscStream s = ms->stream();
    NodHandle* disc = nullptr;
    NodResult r = nod_disc_open_stream(&s, nullptr, &disc);
    if (r != NOD_RESULT_OK) {
      failed(r);
      out.at_open = true;
    } else {
      NodHandle* part = nullptr;
      r = nod_disc_open_partition_kind(disc, 0, nullptr, &part);
      if (r != NOD_RESULT_OK) {
        failed(r);
        out.at_open = true;
      } else {
        std::vector<uint32_t> files;
        // The callback is a plain function pointer and can't capture, so the vector travels
        // through the user pointer. Returning i + 1 steps one entry at a time, so directories are
        // entered and nested files are collected as well.
        nod_partition_iterate_fst(
            part,
            [](uint32_t i, NodNodeKind k, const char*, uint32_t, void* u) {
              if (k == NOD_NODE_KIND_FILE) static_cast<std::vector<uint32_t>*>(u)->push_back(i);
              return i + 1;
            },
            &files);
        Bytes buf(0x10000);
        for (uint32_t i : files) {
          NodHandle* fh = nullptr;
          if ((r = nod_partition_open_file(part, i, &fh)) != NOD_RESULT_OK) {
            failed(r);
            break;
          }
          // Declared outside the loop because its last value tells the two endings apart: 0 is the
          // end of the file, a negative value an error.
          int64_t n;
          while ((n = nod_read(fh, buf.data(), buf.size())) > 0) {
          }
          // Freed before the error check, so that the break below doesn't leak the file handle.
          nod_free(fh);
          if (n < 0) {
            failed(NOD_RESULT_ERR_FORMAT);
            break;
          }
        }
        // The start and the end of the raw disc.
        const int64_t size = nod_seek(disc, 0, 2);
        // Two passes: up to 8 MiB from the start, then the last 1 MiB. On a 4 MiB disc the first
        // covers everything and the second starts again at 3 MiB. Below 1 MiB the second offset is
        // clamped to 0 rather than going negative. Reading the raw disc reaches blocks that belong
        // to no file.
        for (int64_t at : {int64_t(0), std::max<int64_t>(0, size - (1 << 20))}) {
          // Skips the raw reads once a file has failed, so the first error's message is the one
          // kept.
          if (out.failed || size <= 0) break;
          Bytes part_of_disc(size_t(std::min<int64_t>(size - at, 8 << 20)));
          if (nod_seek(disc, at, 0) != at || nod_read(disc, part_of_disc.data(), part_of_disc.size()) < 0)
            failed(NOD_RESULT_ERR_FORMAT);
        }
        nod_free(part);
      }
      nod_free(disc);
    }
  }
  // Read after the block above, when each handle that was opened has been freed, and while the
  // stream object still exists.
  out.closes = ms->closes;
  return out;
}

// One damaged image and the refusal it must cause.
struct Case {
  const char* name;
  // A function rather than finished bytes, so an image is built only when its test runs and
  // listing the cases costs little.
  std::function<Bytes()> make;
  const char* expect;  // part of the message
  // Most cases leave this alone. The ones that set it describe images that are well formed but of
  // a kind the reader doesn't support.
  NodResult code = NOD_RESULT_ERR_FORMAT;
};

// Test listings name a case rather than dump its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Takes the image by value and returns it, so calls can be nested: plain_later_console clears the
// word at 0x1C and then sets the one at 0x18. The offset isn't checked and must leave room for
// four bytes.
Bytes patched32be(Bytes b, size_t off, uint32_t v) {
  wr_be32(b.data() + off, v);
  return b;
}

// ---- plain -----------------------------------------------------------------------------

constexpr size_t kFst = 0x6000;

Bytes plain() { return image().flat(); }

// Entries are 12 bytes: a type byte with a 24-bit name offset at 0, a file's offset or a
// directory's parent at 4, and a file's length or a directory's end index at 8. Entry 1, field 8
// is therefore at 0x6000 + 12 + 8 = 0x6014. Writing field 0 replaces the type byte too; 0x00FFFFFF
// makes the entry a file.
Bytes plain_entry(uint32_t index, size_t field, uint32_t v) {
  return patched32be(plain(), kFst + 12 * index + field, v);
}

// Damage to the bare image, which has no checksums, so a patched word reaches the parser as it is.
// The words at 0x420, 0x424 and 0x428 give the executable's offset, the file table's offset and
// its size. The executable itself starts at 0x4000.
std::vector<Case> plain_cases() {
  return {
      {"plain_truncated_system_area",
       [] {
         Bytes b = plain();
         b.resize(0x1000);
         return b;
       },
       "too small"},
      {"plain_truncated_before_dol",
       [] {
         // Long enough for the disc header but short of the executable at 0x4000, so the failure
         // moves on to the next thing read.
         Bytes b = plain();
         b.resize(0x3000);
         return b;
       },
       "main executable's header"},
      {"plain_truncated_files",
       [] {
         // 1 MiB still holds the executable's header and the file table at 0x6000, so what is
         // missing is file data that the table refers to.
         Bytes b = plain();
         b.resize(0x100000);
         return b;
       },
       "lies past the end of the disc"},
      {"plain_bad_magic", [] { return patched32be(plain(), 0x1C, 0); }, "not a disc image"},
      {"plain_later_console", [] { return patched32be(patched32be(plain(), 0x1C, 0), 0x18, 0x5D1C9EA3); },
       "later console", NOD_RESULT_ERR_UNSUPPORTED},
      {"plain_dir_points_backwards", [] { return plain_entry(index_of("data"), 8, index_of("data")); },
       "ends outside its parent"},
      {"plain_dir_past_parent", [] { return plain_entry(index_of("sub"), 8, index_of("empty") + 1); },
       "ends outside its parent"},
      {"plain_dir_wrong_parent", [] { return plain_entry(index_of("sub"), 4, 0); }, "wrong parent"},
      {"plain_name_outside", [] { return plain_entry(1, 0, 0x00FFFFFF); }, "outside the name table"},
      {"plain_fst_without_final_nul",
       [] {
         Bytes b = plain();
         // The table's last byte ends its last name. Without it a reader looking for the
         // terminator would run off the end of the table.
         b[kFst + image().fst.size() - 1] = 'x';
         return b;
       },
       "not NUL-terminated"},
      {"plain_fst_count_absurd", [] { return plain_entry(0, 8, 0xFFFFFFFF); }, "does not fit"},
      {"plain_fst_count_zero", [] { return plain_entry(0, 8, 0); }, "does not fit"},
      {"plain_fst_root_is_file",
       [] {
         Bytes b = plain();
         // Byte 0 of an entry is its type, 1 for a directory and 0 for a file. This turns the root
         // into a file.
         b[kFst] = 0;
         return b;
       },
       "root entry"},
      {"plain_fst_size_huge", [] { return patched32be(plain(), 0x428, 0x7FFFFFFF); }, "implausible"},
      {"plain_fst_offset_past_end", [] { return patched32be(plain(), 0x424, 0x7FFFFFF0); },
       "lies past the end of the disc"},
      {"plain_entry_type",
       [] {
         Bytes b = plain();
         // The type byte of entry 1, the first after the root. Only 0 and 1 have a meaning.
         b[kFst + 12] = 2;
         return b;
       },
       "unknown type"},
      {"plain_file_past_end", [] { return plain_entry(index_of("a.bin"), 8, 0xFFFFFFFF); },
       "lies past the end of the disc"},
      {"plain_dol_section_past_end", [] { return patched32be(plain(), 0x4000 + 0xAC, 0x7FFFFFFF); },
       "lies past the end of the disc"},
      {"plain_dol_offset_in_header", [] { return patched32be(plain(), 0x4000, 0x10); }, "overlaps its header"},
      {"plain_dol_past_end", [] { return patched32be(plain(), 0x420, 0x3FFFF0); }, "main executable's header"},
      {"plain_apploader_huge", [] { return patched32be(plain(), 0x2440 + 0x14, 0xFFFFFFF0); }, "apploader size"},
  };
}

// ---- CISO -----------------------------------------------------------------------------

Bytes ciso() { return write_ciso(image(), 0x8000); }

std::vector<Case> ciso_cases() {
  // The cases capture this helper by value because they run long after this function has returned;
  // a reference would dangle.
  auto block_size = [](uint32_t v) {
    Bytes b = ciso();
    wr_le32(b.data() + 4, v);
    return b;
  };
  return {
      {"ciso_truncated_header",
       [] {
         Bytes b = ciso();
         b.resize(0x4000);
         return b;
       },
       "32 KiB header"},
      {"ciso_fewer_blocks",
       [] {
         Bytes b = ciso();
         // Drops exactly one stored block while the map still lists it.
         b.resize(b.size() - 0x8000);
         return b;
       },
       "fewer blocks"},
      {"ciso_map_past_file",
       [] {
         Bytes b = ciso();
         // Marks block 0x7000 as present, which is 896 MiB into the disc at 0x8000 bytes a block.
         // The file holds no data for it.
         b[8 + 0x7000] = 1;
         return b;
       },
       "fewer blocks"},
      {"ciso_bad_magic",
       [] {
         Bytes b = ciso();
         // Damages the last letter of the magic. The file is then no container at all, so the
         // message is the one for unknown data.
         b[3] = 'X';
         return b;
       },
       "not a disc image"},
      {"ciso_block_size_0x18", [=] { return block_size(0x18); }, "handheld", NOD_RESULT_ERR_UNSUPPORTED},
      {"ciso_block_size_0x4000", [=] { return block_size(0x4000); }, "invalid block size"},
      {"ciso_block_size_odd", [=] { return block_size(0x8001); }, "invalid block size"},
      {"ciso_block_size_zero", [=] { return block_size(0); }, "invalid block size"},
      {"ciso_block_size_huge", [=] { return block_size(0x80000000); }, "invalid block size"},
      {"ciso_map_byte_2",
       [] {
         Bytes b = ciso();
         // Each map byte is a flag, so 2 is neither absent nor present.
         b[8 + 3] = 2;
         return b;
       },
       "neither 0 nor 1"},
  };
}

// ---- GCZ ------------------------------------------------------------------------------

Bytes gcz() { return write_gcz(image(), 0x8000); }

// The GCZ with one block's stored bytes replaced (pointers and checksums follow).
Bytes regcz(const Bytes& in, uint32_t block, const Bytes& stored, bool raw) {
  auto le = [&](size_t off, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(in[off + i]) << (8 * i);
    return v;
  };
  const uint32_t blocks = uint32_t(le(28, 4));
  // The data area follows the 32-byte header, 8 bytes of pointer and 4 of checksum per block. With
  // 128 blocks it starts at 32 + 1536 = 1568.
  const uint64_t csize = le(8, 8), data0 = 32 + 12 * uint64_t(blocks);
  std::vector<Bytes> parts;
  std::vector<bool> raws;
  for (uint32_t i = 0; i < blocks; ++i) {
    uint64_t p = le(32 + 8 * i, 8);
    // Bit 63 of a pointer marks a block stored uncompressed; the rest is its offset in the data
    // area. No length is stored: a block ends where the next begins, and the last one ends at the
    // compressed size.
    uint64_t s = p & ~(1ull << 63), e = i + 1 < blocks ? le(32 + 8 * (i + 1), 8) & ~(1ull << 63) : csize;
    parts.emplace_back(in.begin() + data0 + s, in.begin() + data0 + e);
    raws.push_back(p >> 63);
  }
  parts[block] = stored;
  raws[block] = raw;
  Bytes out(in.begin(), in.begin() + data0), data;
  for (uint32_t i = 0; i < blocks; ++i) {
    // The bytes gathered so far are this block's offset, so the pointer has to be written before
    // the block is appended below.
    wr_le64(out.data() + 32 + 8 * i, data.size() | (raws[i] ? 1ull << 63 : 0));
    // The checksum covers the block as stored, before any inflating, so it is computed the same
    // way for raw and compressed blocks.
    wr_le32(out.data() + 32 + 8 * blocks + 4 * i,
            uint32_t(adler32(adler32(0, nullptr, 0), parts[i].data(), uInt(parts[i].size()))));
    data.insert(data.end(), parts[i].begin(), parts[i].end());
  }
  // The total is known only after the loop. The old value would be wrong as soon as the new block
  // differs in length.
  wr_le64(out.data() + 8, data.size());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Makes a valid stream of any length, so a case can be wrong in size alone: 0x4000 and 0x9000
// bytes fall on either side of the 0x8000-byte block.
Bytes zlib(const Bytes& in) {
  Bytes out(compressBound(uLong(in.size())));
  // Goes in as the room available and comes back as the length used, hence the resize afterwards.
  uLongf len = uLongf(out.size());
  compress2(out.data(), &len, in.data(), uLong(in.size()), 6);
  out.resize(len);
  return out;
}

// Header damage is patched in directly, as the header has no checksum of its own. Damage inside a
// block goes through regcz().
std::vector<Case> gcz_cases() {
  auto field = [](size_t off, uint32_t v) {
    Bytes b = gcz();
    wr_le32(b.data() + off, v);
    return b;
  };
  return {
      {"gcz_truncated_header",
       [] {
         Bytes b = gcz();
         b.resize(20);
         return b;
       },
       "shorter than its header"},
      {"gcz_truncated_tables",
       [] {
         Bytes b = gcz();
         // 132 bytes are the 32-byte header plus 100 bytes of pointers, so the cut falls in the
         // middle of the thirteenth pointer.
         b.resize(132);
         return b;
       },
       "tables run past"},
      {"gcz_truncated_data",
       [] {
         Bytes b = gcz();
         b.resize(b.size() - 10);
         return b;
       },
       "data area runs past"},
      {"gcz_bad_magic",
       [] {
         Bytes b = gcz();
         b[0] = 2;
         return b;
       },
       "not a disc image"},
      {"gcz_block_size_zero", [=] { return field(24, 0); }, "invalid block size"},
      {"gcz_block_size_huge", [=] { return field(24, 0x80000000); }, "invalid block size"},
      {"gcz_block_count_mismatch", [=] { return field(28, 129); }, "does not match"},
      {"gcz_block_count_absurd",
       [] {
         Bytes b = gcz();
         // Disc size and block count grow together, so they still agree and the count check is
         // passed. The 0x80000 blocks would need 6 MiB of tables, more than the file has, and that
         // must be noticed before the tables are allocated.
         wr_le64(b.data() + 16, 0x80000ull * 0x8000);
         wr_le32(b.data() + 28, 0x80000);
         return b;
       },
       "tables run past"},
      {"gcz_disc_size_absurd",
       [] {
         Bytes b = gcz();
         // All ones, so rounding up to whole blocks in 64 bits would wrap round to a small number.
         wr_le64(b.data() + 16, ~0ull);
         return b;
       },
       "implausible"},
      {"gcz_pointer_beyond_data",
       [] {
         Bytes b = gcz();
         // Pointer 5, with bit 63 clear, so the whole value counts as an offset.
         wr_le64(b.data() + 32 + 8 * 5, 0x7FFFFFFFFFFFull);
         return b;
       },
       "out of order or past"},
      {"gcz_pointers_decreasing",
       [] {
         Bytes b = gcz();
         uint64_t p3 = 0;
         for (int i = 0; i < 8; ++i) p3 |= uint64_t(b[32 + 24 + i]) << (8 * i);
         // Puts pointer 4 one byte before pointer 3, with the raw flag masked off first. Block 3
         // would then have a length of -1, which is enormous when unsigned.
         wr_le64(b.data() + 32 + 32, (p3 & ~(1ull << 63)) - 1);
         return b;
       },
       "out of order"},
      {"gcz_checksum_flipped",
       [] {
         Bytes b = gcz();
         // The checksums follow 128 pointers, so entry 2 is at 32 + 1024 + 8 = 1064. The 128
         // depends on the fixture's disc size and the 0x8000 block size.
         b[32 + 8 * 128 + 4 * 2] ^= 1;
         return b;
       },
       "checksum"},
      {"gcz_inflates_short", [] { return regcz(gcz(), 2, zlib(Bytes(0x4000, 7)), false); }, "fewer bytes"},
      {"gcz_inflates_long", [] { return regcz(gcz(), 2, zlib(Bytes(0x9000, 7)), false); }, "more bytes"},
      {"gcz_not_zlib", [] { return regcz(gcz(), 2, Bytes(0x100, 0x5A), false); }, "GCZ block 2"},
      {"gcz_trailing_bytes",
       [] {
         // Inflates to exactly one block, so only the extra byte behind the end of the stream is
         // wrong.
         Bytes z = zlib(Bytes(0x8000, 7));
         z.push_back(0);
         return regcz(gcz(), 2, z, false);
       },
       "bytes follow"},
      {"gcz_raw_not_whole", [] { return regcz(gcz(), 2, Bytes(0x100, 1), true); }, "not a whole block"},
  };
}

// ---- WIA and RVZ ---------------------------------------------------------------------

WiaOptions wia(uint32_t method, std::vector<uint64_t> splits = {}) {
  WiaOptions o;
  o.method = method;
  o.splits = std::move(splits);
  return o;
}

WiaOptions rvz(uint32_t method = kZstd) {
  WiaOptions o;
  o.rvz = true;
  o.method = method;
  // The packed cases below depend on this size: 0x20001 is one byte too long for a group, and
  // 0x80000 is four groups' worth.
  o.chunk = 0x20000;
  return o;
}

// Changes a 32-bit field, then fixes the hashes so the change reaches the checks behind.
Bytes wia_field(Bytes b, size_t off, uint32_t v) {
  wr_be32(b.data() + off, v);
  wia_rehash(b);
  return b;
}

// The disc struct comes right after the file head, whose last 20 bytes, from 0x34, are a SHA-1 of
// the bytes before them: 0x34 + 0x14 = 0x48.
constexpr size_t kDs = 0x48;

// Each segment is a big-endian offset and length followed by its data, and a SHA-1 of all of it
// closes the stream. Offsets are written as given, neither sorted nor checked, so a case can break
// the segment rules under a correct hash.
Bytes purge_stream(std::vector<std::pair<uint32_t, Bytes>> segments) {
  Bytes out;
  for (auto& [off, data] : segments) {
    uint8_t h[8];
    wr_be32(h, off);
    wr_be32(h + 4, uint32_t(data.size()));
    out.insert(out.end(), h, h + 8);
    out.insert(out.end(), data.begin(), data.end());
  }
  doredo::Sha1Digest d = doredo::Sha1::of(out.data(), out.size());
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

// Runs `change` on one group (the first that matches `want`), leaving the others.
WiaOptions with_group(WiaOptions o, std::function<bool(uint32_t index, uint32_t size_word, uint32_t packed)> want,
                      std::function<void(Bytes&, uint32_t&, uint32_t&)> change) {
  // Shared because the hook is stored and may be copied: each copy must see the same flag, or more
  // than one group could be changed.
  auto done = std::make_shared<bool>(false);
  o.on_group = [=](uint32_t i, Bytes& stored, uint32_t& size_word, uint32_t& packed) {
    if (*done || !want(i, size_word, packed)) return;
    *done = true;
    // The hook gets the stored bytes and both words by reference. A change that resizes the bytes
    // must also set the size word, unless the mismatch is the point of the case.
    change(stored, size_word, packed);
  };
  return o;
}

// Edits the raw data table before it is stored. Entries are 24 bytes: offset at 0, size at 8,
// first group at 16 and group count at 20, so e + 24 is the second entry's offset. Only a pointer
// is passed, so the table can't change length here.
WiaOptions with_raw(WiaOptions o, std::function<void(uint8_t* entries)> change) {
  o.on_tables = [=](Bytes& raw, Bytes&) { change(raw.data()); };
  return o;
}

std::vector<Case> wia_cases() {
  auto any = [](uint32_t, uint32_t, uint32_t) { return true; };
  // Each case keeps the hashes and sizes in front of its target valid, so that the named check is
  // the one that fails. The two group counts are picked to wrap 32-bit sizes: 0x20000000 entries
  // of 8 bytes make 2^32, which truncates to 0, and 0x15555556 entries of 12 bytes make 2^32 + 8,
  // which truncates to 8.
  return {
      {"wia_truncated_head",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         b.resize(0x30);
         return b;
       },
       "shorter than its headers"},
      {"wia_truncated",
       [] {
         Bytes b = write_wia(image(), wia(kLzma));
         b.resize(b.size() / 2);
         return b;
       },
       "its head says"},
      {"wia_truncated_consistently",
       [] {
         Bytes b = write_wia(image(), wia(kLzma));
         b.resize(b.size() / 2);
         // The head's file size now matches the cut file, so the size check passes and the failure
         // comes from a table or group that points beyond the end.
         wr_be64(b.data() + 0x2C, b.size());
         wia_rehash(b);
         return b;
       },
       "lies outside the file"},
      {"wia_head_hash",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         // Byte 0x40 lies in the stored hash itself, so the fields it covers are intact.
         b[0x40] ^= 1;
         return b;
       },
       "head's SHA-1"},
      {"wia_struct_hash",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         b[kDs + 0x08] ^= 1;  // the level: harmless, but hashed
         // Leaves the head with a correct hash, so the disc struct's is the only one that doesn't
         // match.
         doredo::Sha1Digest h = doredo::Sha1::of(b.data(), 0x34);
         std::memcpy(b.data() + 0x34, h.data(), 20);
         return b;
       },
       "disc struct's SHA-1"},
      {"wia_file_size_field",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         wr_be64(b.data() + 0x2C, b.size() + 4);
         wia_rehash(b);
         return b;
       },
       "its head says"},
      {"wia_version_too_new", [] { return wia_field(write_wia(image(), wia(kNone)), 0x08, 0x02000000); },
       "not supported", NOD_RESULT_ERR_UNSUPPORTED},
      {"wia_struct_size_huge", [] { return wia_field(write_wia(image(), wia(kNone)), 0x0C, 0x7FFFFFFF); },
       "disc struct size"},
      {"wia_iso_size_absurd",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         wr_be64(b.data() + 0x24, 1ull << 62);
         wia_rehash(b);
         return b;
       },
       "implausible disc size"},
      {"wia_later_console", [] { return wia_field(write_wia(image(), wia(kNone)), kDs, 2); }, "later console",
       NOD_RESULT_ERR_UNSUPPORTED},
      {"wia_partitions", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0x90, 1); }, "partitions",
       NOD_RESULT_ERR_UNSUPPORTED},
      {"wia_method_zstd", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0x04, 5); }, "not allowed"},
      {"rvz_method_purge", [] { return wia_field(write_wia(image(), rvz(kNone)), kDs + 0x04, 1); }, "not allowed"},
      {"wia_chunk_zero", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0x0C, 0); }, "chunk size"},
      {"wia_chunk_small", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0x0C, 0x20000); }, "chunk size"},
      {"rvz_chunk_0x18000", [] { return wia_field(write_wia(image(), rvz()), kDs + 0x0C, 0x18000); }, "chunk size"},
      {"wia_chunk_huge", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0x0C, 0xFFE00000); },
       "chunk size"},
      {"wia_param_count",
       [] {
         Bytes b = write_wia(image(), wia(kLzma));
         b[kDs + 0xD4] = 9;
         wia_rehash(b);
         return b;
       },
       "parameter count"},
      {"wia_lzma_params",
       [] {
         Bytes b = write_wia(image(), wia(kLzma));
         // An LZMA properties byte packs three small numbers and must be below 9 * 5 * 5 = 225;
         // this is 255.
         b[kDs + 0xD5] = 0xFF;
         wia_rehash(b);
         return b;
       },
       "invalid LZMA parameters"},
      {"wia_lzma2_param",
       [] {
         Bytes b = write_wia(image(), wia(kLzma2));
         // The largest LZMA2 dictionary code is 40.
         b[kDs + 0xD5] = 41;
         wia_rehash(b);
         return b;
       },
       "LZMA2"},
      {"wia_table_past_end",
       [] {
         Bytes b = write_wia(image(), wia(kNone));
         wr_be64(b.data() + kDs + 0xB8, b.size());
         wia_rehash(b);
         return b;
       },
       "lies outside the file"},
      {"wia_group_count_overflow", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0xC4, 0x20000000); },
       "implausible group count"},
      {"rvz_group_count_overflow", [] { return wia_field(write_wia(image(), rvz()), kDs + 0xC4, 0x15555556); },
       "implausible group count"},
      {"wia_raw_count_absurd", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0xB4, 0xFFFFFFFF); },
       "implausible raw data entry count"},
      {"wia_raw_table_short", [] { return wia_field(write_wia(image(), wia(kNone)), kDs + 0xB4, 2); },
       "stored size does not match"},
      // Found by fuzzing: an empty table has no buffer to copy from or clear.
      {"wia_purge_no_raw_entries",
       [] {
         WiaOptions o = wia(kPurge);
         o.on_tables = [](Bytes& raw, Bytes&) { raw.clear(); };
         // The count in the disc struct has to become 0 as well, or the case would fail on the
         // table's size and not on the uncovered disc area.
         return wia_field(write_wia(image(), o), kDs + 0xB4, 0);
       },
       "covered by no data entry"},
      {"rvz_none_no_raw_entries",
       [] {
         WiaOptions o = rvz(kNone);
         o.on_tables = [](Bytes& raw, Bytes&) { raw.clear(); };
         return wia_field(write_wia(image(), o), kDs + 0xB4, 0);
       },
       "covered by no data entry"},
      {"wia_raw_groups_past_table",
       [] { return write_wia(image(), with_raw(wia(kNone), [](uint8_t* e) { wr_be32(e + 16, 1); })); },
       "groups past the group table"},
      {"wia_raw_past_iso",
       [] {
         return write_wia(image(), with_raw(wia(kPurge), [](uint8_t* e) { wr_be64(e + 8, rd_be64(e + 8) + 0x10000); }));
       },
       "runs past the disc size"},
      {"wia_raw_offset_overflow",
       [] { return write_wia(image(), with_raw(wia(kNone), [](uint8_t* e) { wr_be64(e, ~0ull - 4); })); },
       "runs past the disc size"},
      {"wia_raw_group_count",
       [] { return write_wia(image(), with_raw(wia(kNone), [](uint8_t* e) { wr_be32(e + 20, 1); })); },
       "wrong number of groups"},
      {"wia_raw_overlap",
       [] {
         return write_wia(image(), with_raw(wia(kNone, {0x50000}), [](uint8_t* e) {
                            // The split starts the second entry at 0x50000. Moving it back by
                            // 0x10000 and growing it by the same amount keeps its end in place, so
                            // the overlap is the only thing wrong.
                            wr_be64(e + 24, 0x40000);
                            wr_be64(e + 32, rd_be64(e + 32) + 0x10000);
                          }));
       },
       "overlap"},
      {"wia_gap",
       [] { return write_wia(image(), with_raw(wia(kNone, {0x50000}), [](uint8_t* e) { wr_be64(e + 32, 0); })); },
       "covered by no data entry"},
      {"wia_group_past_end",
       [] {
         WiaOptions o = wia(kNone);
         // Group entries are 8 bytes here, so this is the offset word of the second group.
         o.on_tables = [](Bytes&, Bytes& g) { wr_be32(g.data() + 8, 0x7FFFFFFF); };
         return write_wia(image(), o);
       },
       "lies outside the file"},
      {"wia_lzma_table_one_byte_more",
       [] {
         WiaOptions o = wia(kLzma);
         // Carries the plain table from the first hook to the second, which sees only the stored
         // form. The first has to run before the second.
         auto raw = std::make_shared<Bytes>();
         o.on_tables = [raw](Bytes& r, Bytes&) { *raw = r; };
         o.on_stored_tables = [raw](Bytes& rs, Bytes&) {
           Bytes longer = *raw;
           longer.push_back(0);
           // A valid stream that decodes to one byte more than the entry count calls for. The
           // decoder has to notice that the data goes on after the expected length.
           rs = compress(kLzma, longer);
         };
         return write_wia(image(), o);
       },
       "does not end after the expected length"},
      {"wia_lzma_group_damaged",
       [=] {
         return write_wia(image(),
                          with_group(wia(kLzma), any, [](Bytes& s, uint32_t&, uint32_t&) { s[s.size() / 2] ^= 0xFF; }));
       },
       "LZMA data"},
      {"wia_bzip2_group_damaged",
       [=] {
         return write_wia(
             image(), with_group(wia(kBzip2), any, [](Bytes& s, uint32_t&, uint32_t&) { s[s.size() / 2] ^= 0xFF; }));
       },
       "bzip2 data"},
      {"wia_bzip2_group_truncated",
       [=] {
         return write_wia(image(), with_group(wia(kBzip2), any, [](Bytes& s, uint32_t& w, uint32_t&) {
                            s.resize(s.size() / 2);
                            // The size word follows the cut, so the reader gets exactly the
                            // shortened bytes and the bzip2 stream itself ends too early.
                            w = uint32_t(s.size());
                          }));
       },
       "bzip2 data is truncated"},
      {"wia_none_group_size",
       [=] {
         return write_wia(image(), with_group(wia(kNone), any, [](Bytes& s, uint32_t& w, uint32_t&) {
                            s.resize(s.size() - 4);
                            w = uint32_t(s.size());
                          }));
       },
       "stored size does not match"},
      {"wia_purge_segment_past_end",
       [=] {
         return write_wia(image(), with_group(wia(kPurge), any, [](Bytes& s, uint32_t& w, uint32_t&) {
                            // The segment starts inside the 0x200000-byte group but ends 12 bytes
                            // beyond it, so checking the start alone would miss it.
                            s = purge_stream({{0x200000 - 4, Bytes(16, 1)}});
                            w = uint32_t(s.size());
                          }));
       },
       "runs past the decoded data"},
      {"wia_purge_out_of_order",
       [=] {
         return write_wia(image(), with_group(wia(kPurge), any, [](Bytes& s, uint32_t& w, uint32_t&) {
                            // The second segment begins at 50, before the end of the first at 110.
                            s = purge_stream({{100, Bytes(10, 1)}, {50, Bytes(10, 2)}});
                            w = uint32_t(s.size());
                          }));
       },
       "out of order"},
      {"wia_purge_segment_header_cut",
       [=] {
         return write_wia(image(), with_group(wia(kPurge), any, [](Bytes& s, uint32_t& w, uint32_t&) {
                            // Six bytes can't hold the 8-byte segment header. The stream is put
                            // together by hand because purge_stream() writes only whole headers,
                            // and the hash is correct so that the header check is reached.
                            Bytes body = {0, 0, 0, 0, 0, 0};
                            doredo::Sha1Digest d = doredo::Sha1::of(body.data(), body.size());
                            s = body;
                            s.insert(s.end(), d.begin(), d.end());
                            w = uint32_t(s.size());
                          }));
       },
       "truncated purge segment"},
      {"wia_purge_hash",
       [=] {
         // The last byte belongs to the closing hash, so the segments are still well formed.
         return write_wia(image(), with_group(wia(kPurge), any, [](Bytes& s, uint32_t&, uint32_t&) { s.back() ^= 1; }));
       },
       "SHA-1 does not match"},
      {"rvz_packed_run_too_long",
       [=] {
         return write_wia(image(), with_group(rvz(), any, [](Bytes& s, uint32_t& w, uint32_t& p) {
                            s = Bytes(16, 0);
                            // A run length with the top bit clear means literal data. This one is
                            // a single byte longer than the 0x20000-byte group.
                            wr_be32(s.data(), 0x20001);
                            w = uint32_t(s.size());
                            // A packed size other than 0 marks the group as run-packed. It equals
                            // the size word because the top bit of that word is clear, so the
                            // bytes are stored without compression.
                            p = w;
                          }));
       },
       "past the end of the group"},
      {"rvz_packed_seed_cut",
       [=] {
         return write_wia(image(), with_group(rvz(), any, [](Bytes& s, uint32_t& w, uint32_t& p) {
                            s = Bytes(40, 0);
                            // The top bit makes this a padding run of 0x100 bytes, generated from
                            // a 68-byte seed. Only 36 bytes follow the length word.
                            wr_be32(s.data(), 0x80000100);
                            w = uint32_t(s.size());
                            p = w;
                          }));
       },
       "truncated padding seed"},
      {"rvz_packed_runs_short",
       [=] {
         return write_wia(image(), with_group(rvz(), any, [](Bytes& s, uint32_t& w, uint32_t& p) {
                            // This time the seed is complete, but the only run yields 0x100 of the
                            // 0x20000 bytes due.
                            s = Bytes(4 + 68, 0);
                            wr_be32(s.data(), 0x80000100);
                            w = uint32_t(s.size());
                            p = w;
                          }));
       },
       "do not fill the group"},
      {"rvz_packed_size_disagrees_compressed",
       [] {
         // Picks a group that is both packed and compressed. The compressed data is untouched, so
         // it decodes to 8 bytes fewer than the packed size now promises.
         return write_wia(image(), with_group(
                                       rvz(), [](uint32_t, uint32_t w, uint32_t p) { return p != 0 && (w >> 31); },
                                       [](Bytes&, uint32_t&, uint32_t& p) { p += 8; }));
       },
       "fewer bytes than expected"},
      {"rvz_packed_size_disagrees_stored",
       [] {
         // Without compression the packed size must equal the stored size, so the difference shows
         // before any unpacking.
         return write_wia(image(), with_group(
                                       rvz(kNone), [](uint32_t, uint32_t, uint32_t p) { return p != 0; },
                                       [](Bytes&, uint32_t&, uint32_t& p) { p += 8; }));
       },
       "does not match the packed size"},
      {"rvz_packed_size_huge",
       [=] {
         // Nearly 2 GiB, which must be refused before a buffer of that size is requested.
         return write_wia(image(), with_group(rvz(), any, [](Bytes&, uint32_t&, uint32_t& p) { p = 0x7FFFFFFF; }));
       },
       "implausible packed size"},
      {"rvz_compressed_flag_without_method",
       [=] {
         return write_wia(image(),
                          with_group(rvz(kNone), any, [](Bytes&, uint32_t& w, uint32_t&) { w |= 0x80000000u; }));
       },
       "marked compressed"},
      {"rvz_zstd_bomb",
       [] {
         return write_wia(image(), with_group(
                                       rvz(), [](uint32_t, uint32_t, uint32_t p) { return p == 0; },
                                       [](Bytes& s, uint32_t& w, uint32_t&) {
                                         // Half a megabyte of zeros shrinks to a few bytes but
                                         // decodes to four times the group. Output has to be
                                         // limited by the expected size, not by what the stream
                                         // contains.
                                         s = compress(kZstd, Bytes(0x80000, 0));
                                         w = 0x80000000u | uint32_t(s.size());
                                       }));
       },
       "more bytes than expected"},
      {"rvz_zstd_trailing",
       [] {
         return write_wia(image(), with_group(
                                       rvz(), [](uint32_t, uint32_t w, uint32_t) { return (w >> 31) != 0; },
                                       [](Bytes& s, uint32_t& w, uint32_t&) {
                                         s.insert(s.end(), {0, 0, 0, 0});
                                         // The low 31 bits hold the stored size and the top bit
                                         // the compressed flag, so adding 4 takes in the extra
                                         // bytes and leaves the flag set.
                                         w += 4;
                                       }));
       },
       "Zstandard"},
  };
}

class Hostile : public ::testing::TestWithParam<Case> {};

// Each case must fail, say why, return the right code and close its stream once.
TEST_P(Hostile, IsRefusedWithAReason) {
  const Case& c = GetParam();
  Outcome o = probe(c.make());
  ASSERT_TRUE(o.failed) << "accepted";
  EXPECT_NE(o.message.find(c.expect), std::string::npos) << "message: " << o.message;
  // Where a format error is expected, an I/O error will do too, since a cut file can show up as a
  // failed read. Any other expected code must match exactly.
  if (c.code != NOD_RESULT_ERR_FORMAT || o.code != NOD_RESULT_ERR_IO) {
    EXPECT_EQ(o.code, c.code) << o.message;
  }
  // A format failure says first whether the file is a damaged image or no image at all,
  // so that a caller can pass the message on as it is.
  if (o.at_open && o.code == NOD_RESULT_ERR_FORMAT) {
    const bool no_image = std::string(c.expect) == "not a disc image";
    // rfind with position 0 can match only at the very start, so this tests for a prefix. Messages
    // from later reads are left out, as only the open calls add these openings.
    EXPECT_EQ(o.message.rfind(no_image ? "not a disc image of the console" : "damaged image: ", 0), 0u)
        << "message: " << o.message;
  }
  EXPECT_EQ(o.closes, 1);
}

// Builds only names, lambdas and expected texts; no image is written here.
std::vector<Case> all_cases() {
  std::vector<Case> all;
  for (auto* list : {plain_cases, ciso_cases, gcz_cases, wia_cases})
    for (Case& c : list()) all.push_back(std::move(c));
  return all;
}

// The case names become test names, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Images, Hostile, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a small container either opens or is refused: never a crash, a hang
// or a read outside the data.
TEST(HostileTruncation, EveryCutIsHandled) {
  struct Kind {
    const char* name;
    Bytes data;
  } kinds[] = {
      {"ciso", ciso()},
      {"gcz", gcz()},
      {"wia", write_wia(image(), wia(kBzip2))},
      {"rvz", write_wia(image(), rvz())},
  };
  for (const Kind& k : kinds) {
    // The fixed cuts sit near format borders: 0x20 is exactly a GCZ header, 0x47 is one byte short
    // of a WIA or RVZ head, and 0x7FFF is one short of a CISO header. The last one drops just the
    // final byte. Each cut made here has to be refused with a message.
    for (size_t cut : {size_t(0), size_t(3), size_t(0x20), size_t(0x47), size_t(0x123), size_t(0x7FFF),
                       k.data.size() / 3, k.data.size() - 1}) {
      // A cut at or beyond the end would copy past the data or leave the image whole.
      if (cut >= k.data.size()) continue;
      Outcome o = probe(Bytes(k.data.begin(), k.data.begin() + cut));
      EXPECT_TRUE(o.failed) << k.name << " cut at " << cut;
      EXPECT_FALSE(o.message.empty()) << k.name << " cut at " << cut;
    }
  }
}

}  // namespace

namespace {

// Variants that readers must still accept: a disc struct stored shorter or longer than
// usual (missing bytes read as zero, extra bytes are hashed and ignored), and the
// "unknown" disc type when the stored header carries the console's magic.
TEST(WiaVariants, AreAccepted) {
  // Each row changes one field and fixes the hashes. Size 0xD5 ends the struct just after the
  // parameter count at 0xD4, which leaves out the parameter bytes; that works here because method
  // none needs none.
  struct Row {
    const char* name;
    std::function<Bytes()> make;
  } rows[] = {
      {"struct_size_0xD5", [] { return wia_field(write_wia(image(), wia(kNone)), 0x0C, 0xD5); }},
      {"struct_size_0x100", [] { return wia_field(write_wia(image(), wia(kNone)), 0x0C, 0x100); }},
      {"disc_type_0", [] { return wia_field(write_wia(image(), rvz()), kDs, 0); }},
  };
  for (const Row& r : rows) {
    Outcome o = probe(r.make());
    EXPECT_FALSE(o.failed) << r.name << ": " << o.message;
  }
  // The counterpart to disc_type_0: tolerating 0 must not turn into accepting any type.
  EXPECT_TRUE(probe(wia_field(write_wia(image(), rvz()), kDs, 7)).failed);
}

}  // namespace
}  // namespace hostile_test
}  // namespace nodtest
