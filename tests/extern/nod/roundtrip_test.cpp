// Every container, written from one synthetic disc, reads back the same disc: header,
// system files, file table, every file (whole, in pieces and by seeking) and the raw
// disc bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "support/disc_image_fixture.h"
#include "nod.h"

namespace nodtest {
namespace roundtrip_test {
namespace {

// Writes a synthetic disc image into a container in memory or in a temporary file, opens it
// through the nod C interface and compares what comes back with the image. A case carries the
// writer and the flags that choose its source image and the expected disc size. RoundTrip runs the
// long list from cases() on the small images, once through check_disc and once with several
// threads, while FullSize runs a short list on one large, mostly empty image. Handles nest as
// disc, partition and file, and each one opened is released with nod_free.
struct Case {
  const char* name;
  std::function<Bytes(const Image&)> write;
  bool padding = true;
  bool nominal_size = false;  // CISO does not store the disc size
};

// Test listings name a case rather than dump its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Both images are built on the first call, whichever one is asked for, and are then shared by all
// cases. The references stay valid until the program ends.
const Image& small_image(bool padding) {
  static const Image with = build_image({});
  static const Image without = [] {
    ImageOptions o;
    o.padding = false;
    return build_image(o);
  }();
  return padding ? with : without;
}

WiaOptions wia(uint32_t method, uint32_t chunk = 0x200000, std::vector<uint64_t> splits = {}) {
  WiaOptions o;
  o.method = method;
  o.chunk = chunk;
  o.splits = std::move(splits);
  return o;
}

WiaOptions rvz(uint32_t method, uint32_t chunk = 0x20000) {
  WiaOptions o = wia(method, chunk);
  o.rvz = true;
  return o;
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"plain", [](const Image& i) { return i.flat(); }});
  // The two trailing flags are padding and nominal_size, in that order.
  c.push_back({"ciso_32k", [](const Image& i) { return write_ciso(i, 0x8000); }, false, true});
  c.push_back({"ciso_2m", [](const Image& i) { return write_ciso(i, 0x200000); }, true, true});
  c.push_back({"gcz_32k", [](const Image& i) { return write_gcz(i, 0x8000); }});
  c.push_back({"gcz_16k", [](const Image& i) { return write_gcz(i, 0x4000); }, false});
  c.push_back({"wia_none", [](const Image& i) { return write_wia(i, wia(kNone)); }});
  c.push_back({"wia_purge", [](const Image& i) { return write_wia(i, wia(kPurge)); }, false});
  c.push_back({"wia_bzip2", [](const Image& i) { return write_wia(i, wia(kBzip2)); }});
  c.push_back({"wia_lzma", [](const Image& i) { return write_wia(i, wia(kLzma)); }});
  c.push_back({"wia_lzma2", [](const Image& i) { return write_wia(i, wia(kLzma2)); }});
  // Two split offsets give three entries. Neither is a multiple of the 0x200000 chunk, so both
  // boundaries fall inside a chunk.
  c.push_back({"wia_purge_3_entries", [](const Image& i) {
                 return write_wia(i, wia(kPurge, 0x200000, {0x50000, 0x250000}));
               }});
  c.push_back(
      {"wia_lzma2_4m_2_entries", [](const Image& i) { return write_wia(i, wia(kLzma2, 0x400000, {0x50000})); }});
  c.push_back({"rvz_none", [](const Image& i) { return write_wia(i, rvz(kNone)); }});
  c.push_back({"rvz_bzip2", [](const Image& i) { return write_wia(i, rvz(kBzip2)); }});
  c.push_back({"rvz_lzma", [](const Image& i) { return write_wia(i, rvz(kLzma)); }});
  c.push_back({"rvz_lzma2", [](const Image& i) { return write_wia(i, rvz(kLzma2)); }});
  c.push_back({"rvz_zstd", [](const Image& i) { return write_wia(i, rvz(kZstd)); }});
  c.push_back({"rvz_zstd_32k", [](const Image& i) { return write_wia(i, rvz(kZstd, 0x8000)); }});
  c.push_back({"rvz_zstd_2m", [](const Image& i) { return write_wia(i, rvz(kZstd, 0x200000)); }});
  // Without the content size in the zstd frame header, the reader cannot learn the unpacked length
  // from the frame itself.
  c.push_back({"rvz_zstd_6m_no_content_size", [](const Image& i) {
                 WiaOptions o = rvz(kZstd, 0x600000);
                 o.zstd_content_size = false;
                 return write_wia(i, o);
               }});
  c.push_back({"rvz_zstd_unpacked_no_dedupe", [](const Image& i) {
                 WiaOptions o = rvz(kZstd);
                 o.pack = false;
                 o.dedupe = false;
                 return write_wia(i, o);
               }});
  c.push_back({"rvz_zstd_no_padding", [](const Image& i) { return write_wia(i, rvz(kZstd)); }, false});
  return c;
}

class RoundTrip : public ::testing::TestWithParam<Case> {};

// The defaulted comparison covers every field, so comparing two vectors of rows checks order,
// index, name, kind and size at once.
struct FstRow {
  uint32_t index;
  std::string name;
  bool dir;
  uint32_t size;
  bool operator==(const FstRow&) const = default;
};

// The user pointer is the row vector that check_disc passes in. Returning index + 1 asks for the
// very next entry, so the contents of directories are visited and not skipped.
uint32_t collect(uint32_t index, NodNodeKind kind, const char* name, uint32_t size, void* user) {
  static_cast<std::vector<FstRow>*>(user)->push_back({index, name, kind == NOD_NODE_KIND_DIRECTORY, size});
  return index + 1;
}

// Accepts short reads and stops at the first read of zero bytes. On an error it records a failure
// and returns what it has so far, because a fatal assert cannot be used in a function that returns
// a value.
Bytes read_all(NodHandle* h, size_t piece) {
  Bytes out;
  Bytes buf(piece);
  for (;;) {
    int64_t n = nod_read(h, buf.data(), buf.size());
    if (n < 0) {
      ADD_FAILURE() << "read failed: " << (nod_error_message() ? nod_error_message() : "(no message)");
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  return out;
}

// A failed ASSERT leaves only this function, and the caller still goes on to free the disc handle,
// which it owns.
void check_disc(NodHandle* disc, const Image& img, bool nominal_size) {
  NodDiscHeader hdr;
  ASSERT_EQ(nod_disc_header(disc, &hdr), NOD_RESULT_OK);
  // The length is given, so the comparison does not depend on a terminator after the six
  // characters.
  EXPECT_EQ(std::string(hdr.game_id, 6), img.game_code + "ZZ");
  EXPECT_EQ(hdr.disc_num, img.disc_num);
  EXPECT_EQ(hdr.disc_version, 1);
  EXPECT_EQ(hdr.audio_streaming, 1);
  EXPECT_EQ(hdr.audio_stream_buf_size, 0x0A);
  EXPECT_STREQ(hdr.game_title, "NOD TEST DISC");
  EXPECT_EQ(0, std::memcmp(hdr.magic, "\xC2\x33\x9F\x3D", 4));

  // Seeking to the end (whence 2) returns the disc size. It also leaves the position there, which
  // is why the whole-disc read below rewinds first.
  EXPECT_EQ(nod_seek(disc, 0, 2), nominal_size ? 0x57058000 : int64_t(img.size));

  NodHandle* part = nullptr;
  ASSERT_EQ(nod_disc_open_partition_kind(disc, 0, nullptr, &part), NOD_RESULT_OK) << nod_error_message();
  NodPartitionMeta meta;
  ASSERT_EQ(nod_partition_meta(part, &meta), NOD_RESULT_OK);
  auto blob = [](NodBlob b) { return Bytes(b.data, b.data + b.size); };
  EXPECT_EQ(blob(meta.raw_boot), img.boot);
  EXPECT_EQ(blob(meta.raw_bi2), img.bi2);
  EXPECT_EQ(blob(meta.raw_apploader), img.apploader);
  EXPECT_EQ(blob(meta.raw_dol), img.dol);
  EXPECT_EQ(blob(meta.raw_fst), img.fst);
  EXPECT_EQ(meta.raw_ticket.data, nullptr);
  EXPECT_EQ(meta.raw_h3_table.size, 0u);

  std::vector<FstRow> rows;
  ASSERT_EQ(nod_partition_iterate_fst(part, collect, &rows), NOD_RESULT_OK);
  std::vector<FstRow> expected;
  for (const auto& e : img.entries) expected.push_back({e.index, e.name, e.dir, e.size});
  EXPECT_EQ(rows, expected);

  // The fixed seed gives the same offsets on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (const auto& f : img.files) {
    SCOPED_TRACE(f.path);
    NodHandle* fh = nullptr;
    ASSERT_EQ(nod_partition_open_file(part, f.index, &fh), NOD_RESULT_OK);
    EXPECT_EQ(nod_seek(fh, 0, 2), int64_t(f.data.size()));
    EXPECT_EQ(nod_seek(fh, 0, 0), 0);
    // The odd piece size makes the reads drift over aligned boundaries: the third one runs from
    // 0x6002 to 0x9003 and so crosses 0x8000.
    EXPECT_EQ(read_all(fh, 0x3001), f.data);
    // Random pieces, across block and group boundaries.
    for (int i = 0; i < 24 && !f.data.empty(); ++i) {
      uint64_t off = rng() % f.data.size();
      // The offset is below the file size, so the clamped length is at least 1. In a file of 100
      // bytes, offset 90 allows at most 10.
      size_t len = size_t(std::min<uint64_t>(1 + rng() % 0x30000, f.data.size() - off));
      ASSERT_EQ(nod_seek(fh, int64_t(off), 0), int64_t(off));
      Bytes got(len);
      // Unlike read_all, this demands the full length from a single call.
      ASSERT_EQ(nod_read(fh, got.data(), len), int64_t(len)) << nod_error_message();
      ASSERT_TRUE(std::equal(got.begin(), got.end(), f.data.begin() + off)) << "at " << off;
    }
    nod_free(fh);
  }

  // The whole disc through the disc handle.
  ASSERT_EQ(nod_seek(disc, 0, 0), 0);
  if (!nominal_size) {
    // EXPECT_TRUE on the comparison keeps a mismatch from printing megabytes of bytes.
    EXPECT_TRUE(read_all(disc, 0x100000) == img.flat());
  } else {
    // Reading on to the nominal end would take over 1.4 GB, so the check stops 0x10000 bytes past
    // the image, where the container must supply zeros.
    Bytes got(img.size + 0x10000);
    ASSERT_EQ(nod_read(disc, got.data(), got.size()), int64_t(got.size()));
    Bytes want = img.flat();
    want.resize(got.size(), 0);
    EXPECT_TRUE(got == want);
  }
  nod_free(part);
}

TEST_P(RoundTrip, ReadsBackTheDisc) {
  const Image& img = small_image(GetParam().padding);
  MemStream ms;
  ms.data = GetParam().write(img);
  NodDiscStream s = ms.stream();
  NodHandle* disc = nullptr;
  ASSERT_EQ(nod_disc_open_stream(&s, nullptr, &disc), NOD_RESULT_OK) << nod_error_message();
  check_disc(disc, img, GetParam().nominal_size);
  nod_free(disc);
  // Checked only after both the partition and the disc are freed: the stream must be closed by
  // then, and exactly once.
  EXPECT_EQ(ms.closes, 1);
}

TEST_P(RoundTrip, FileHandlesOnSeveralThreads) {
  const Image& img = small_image(GetParam().padding);
  const std::string path = write_temp(GetParam().write(img), ".img");
  NodHandle* disc = nullptr;
  ASSERT_EQ(nod_disc_open(path.c_str(), nullptr, &disc), NOD_RESULT_OK) << nod_error_message();
  NodHandle* part = nullptr;
  ASSERT_EQ(nod_disc_open_partition_kind(disc, 0, nullptr, &part), NOD_RESULT_OK);
  nod_free(disc);  // the partition keeps the disc open
  std::vector<std::thread> threads;
  // The workers only count failures, and the one expectation runs on the main thread after the
  // joins.
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes t while earlier threads may
    // still be starting. Each thread has its own random generator, since sharing one would be a
    // data race.
    threads.emplace_back([&, t] {
      std::mt19937 rng(t);
      for (int round = 0; round < 40; ++round) {
        const auto& f = img.files[rng() % img.files.size()];
        NodHandle* fh = nullptr;
        if (nod_partition_open_file(part, f.index, &fh) != NOD_RESULT_OK) {
          ++mismatches;
          continue;
        }
        // An empty file gives offset 0 and length 0, so this also checks that a read of nothing
        // returns 0.
        uint64_t off = f.data.empty() ? 0 : rng() % f.data.size();
        size_t len = size_t(std::min<uint64_t>(1 + rng() % 0x28000, f.data.size() - off));
        Bytes got(len);
        if (nod_seek(fh, int64_t(off), 0) != int64_t(off) || nod_read(fh, got.data(), len) != int64_t(len) ||
            !std::equal(got.begin(), got.end(), f.data.begin() + off))
          ++mismatches;
        nod_free(fh);
      }
    });
  }
  // All threads must end before the count is read and the partition they share is freed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  nod_free(part);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Containers, RoundTrip, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A full-size disc, mostly empty: zero blocks and groups are left out of the
// containers, and the file in the last sector still reads back.
class FullSize : public ::testing::TestWithParam<Case> {};

TEST_P(FullSize, ReadsTheLastSector) {
  static const Image img = [] {
    ImageOptions o;
    o.size = 0x57058000;
    o.padding = false;
    return build_image(o);
  }();
  MemStream ms;
  ms.data = GetParam().write(img);
  // The disc is about 1.46 GB, so staying under 16 MiB shows that the empty stretches were not
  // stored.
  EXPECT_LT(ms.data.size(), 16u << 20);
  NodDiscStream s = ms.stream();
  NodHandle* disc = nullptr;
  ASSERT_EQ(nod_disc_open_stream(&s, nullptr, &disc), NOD_RESULT_OK) << nod_error_message();
  // This holds for CISO too without a flag, as the image itself has the nominal size.
  EXPECT_EQ(nod_seek(disc, 0, 2), 0x57058000);
  NodHandle* part = nullptr;
  ASSERT_EQ(nod_disc_open_partition_kind(disc, 0, nullptr, &part), NOD_RESULT_OK) << nod_error_message();
  for (const auto& f : img.files) {
    if (f.path != "last.bin" && f.path != "big.bin") continue;
    NodHandle* fh = nullptr;
    ASSERT_EQ(nod_partition_open_file(part, f.index, &fh), NOD_RESULT_OK);
    EXPECT_EQ(read_all(fh, 0x10000), f.data) << f.path;
    nod_free(fh);
  }
  // An empty stretch in the middle reads as zeros.
  Bytes mid(0x40000, 0xFF);
  ASSERT_EQ(nod_seek(disc, 0x30000000, 0), 0x30000000);
  ASSERT_EQ(nod_read(disc, mid.data(), mid.size()), int64_t(mid.size()));
  EXPECT_TRUE(std::all_of(mid.begin(), mid.end(), [](uint8_t v) { return v == 0; }));
  nod_free(part);
  nod_free(disc);
}

// Only the name and the writer of these cases are used, as the test builds its own image without
// padding.
INSTANTIATE_TEST_SUITE_P(Containers, FullSize,
                         ::testing::Values(Case{"ciso_2m", [](const Image& i) { return write_ciso(i, 0x200000); }},
                                           Case{"gcz_128k", [](const Image& i) { return write_gcz(i, 0x20000); }},
                                           Case{"wia_lzma2", [](const Image& i) { return write_wia(i, wia(kLzma2)); }},
                                           Case{"rvz_zstd", [](const Image& i) { return write_wia(i, rvz(kZstd)); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace roundtrip_test
}  // namespace nodtest
