// The C interface's contract: arguments, options, stream ownership, positions, the
// iteration protocol, handle lifetimes and the per-thread error message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/disc_image_fixture.h"
#include "nod.h"

namespace nodtest {
namespace {

// The function-local static builds the disc image on the first call and keeps it until the process
// ends. References into it, such as those file_named returns, therefore stay valid for a whole
// test, and because it is const one test cannot change what another compares against.
const Image& image() {
  static const Image img = build_image({});
  return img;
}

// Searches by full path, such as "data/a.bin", and throws with that path when nothing matches, so
// a misspelt name fails the test with the name in the exception text.
const Image::File& file_named(const std::string& path) {
  for (const auto& f : image().files)
    if (f.path == path) return f;
  throw std::runtime_error(path);
}

// Matches the bare name, not the path, and the first hit wins. Directories are entries too, so
// "data" gives an index that open_file must refuse.
uint32_t index_of(const std::string& name) {
  for (const auto& e : image().entries)
    if (e.name == name) return e.index;
  throw std::runtime_error(name);
}

// A null pointer means that no error is recorded on this thread. It becomes an empty string here
// because constructing a std::string from null is undefined.
std::string message() {
  const char* m = nod_error_message();
  return m ? m : "";
}

// An opened disc and partition over an in-memory RVZ (the most involved reader).
class Api : public ::testing::Test {
 protected:
  // ms_ gets its bytes before the stream is opened, as the open already reads from them. The
  // message is appended to both assertions, so a failed open reports the library's reason.
  void SetUp() override {
    WiaOptions o;
    o.rvz = true;
    o.method = kZstd;
    o.chunk = 0x20000;
    ms_.data = write_wia(image(), o);
    NodDiscStream s = ms_.stream();
    ASSERT_EQ(nod_disc_open_stream(&s, nullptr, &disc_), NOD_RESULT_OK) << message();
    ASSERT_EQ(nod_disc_open_partition_kind(disc_, 0, nullptr, &part_), NOD_RESULT_OK) << message();
  }
  // Runs before the members are destroyed, so the handles let go of the stream while ms_ still
  // exists. Either handle may already be null here, which nod_free accepts.
  void TearDown() override {
    nod_free(part_);
    nod_free(disc_);
  }

  MemStream ms_;
  NodHandle* disc_ = nullptr;
  NodHandle* part_ = nullptr;
};

TEST(ApiArgs, NullAndWrongHandlesAreRefused) {
  // Starts as a non-null pointer that is never dereferenced. With nullptr the check below would
  // pass even if the failing call left the output argument untouched.
  NodHandle* h = reinterpret_cast<NodHandle*>(1);
  EXPECT_EQ(nod_disc_open(nullptr, nullptr, &h), NOD_RESULT_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(message().empty());
  EXPECT_EQ(nod_disc_open_stream(nullptr, nullptr, &h), NOD_RESULT_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(nod_disc_open_partition_kind(nullptr, 0, nullptr, &h), NOD_RESULT_ERR_INVALID_ARGUMENT);
  NodDiscHeader hdr;
  EXPECT_EQ(nod_disc_header(nullptr, &hdr), NOD_RESULT_ERR_INVALID_ARGUMENT);
  NodPartitionMeta meta;
  EXPECT_EQ(nod_partition_meta(nullptr, &meta), NOD_RESULT_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(nod_partition_open_file(nullptr, 1, &h), NOD_RESULT_ERR_INVALID_ARGUMENT);
  uint8_t b[4];
  EXPECT_LT(nod_read(nullptr, b, 4), 0);
  EXPECT_LT(nod_seek(nullptr, 0, 0), 0);
  nod_free(nullptr);
}

TEST(ApiArgs, MissingFileNamesThePath) {
  NodHandle* h = nullptr;
  EXPECT_EQ(nod_disc_open("/nonexistent/nod/image.iso", nullptr, &h), NOD_RESULT_ERR_IO);
  EXPECT_EQ(h, nullptr);
  EXPECT_NE(message().find("/nonexistent/nod/image.iso"), std::string::npos) << message();
  // This path exists but is a directory, so unlike the one above it is found and still cannot be
  // read as an image. Both must give the I/O error.
  EXPECT_EQ(nod_disc_open("/tmp", nullptr, &h), NOD_RESULT_ERR_IO);
}

TEST(ApiArgs, OptionsAndStreamOwnership) {
  struct Row {
    uint32_t encryption;
    NodResult want;
  } rows[] = {
      {NOD_PARTITION_ENCRYPTION_ORIGINAL, NOD_RESULT_OK},
      {NOD_PARTITION_ENCRYPTION_FORCE_DECRYPTED, NOD_RESULT_OK},
      {NOD_PARTITION_ENCRYPTION_FORCE_ENCRYPTED, NOD_RESULT_ERR_UNSUPPORTED},
      {7, NOD_RESULT_ERR_INVALID_ARGUMENT},
  };
  const Bytes plain = image().flat();
  for (const Row& r : rows) {
    MemStream ms;
    ms.data = plain;
    NodDiscStream s = ms.stream();
    NodDiscOptions opt{r.encryption, 1};
    NodHandle* disc = nullptr;
    EXPECT_EQ(nod_disc_open_stream(&s, &opt, &disc), r.want) << r.encryption;
    EXPECT_EQ(disc != nullptr, r.want == NOD_RESULT_OK);
    if (disc) {
      NodHandle* part = nullptr;
      EXPECT_EQ(nod_disc_open_partition_kind(disc, 0, &opt, &part), NOD_RESULT_OK);
      nod_free(part);
      // Freeing the partition must not close the stream, since the disc handle still uses it. The
      // count goes from 0 to 1 only when the disc is freed; in the refused rows the failing open
      // has already made it 1.
      EXPECT_EQ(ms.closes, 0);
      nod_free(disc);
    }
    // nod owns the stream also when opening fails: closed exactly once either way.
    EXPECT_EQ(ms.closes, 1) << r.encryption;
  }
  // A failing open of a damaged image closes the stream as well.
  MemStream bad;
  bad.data = Bytes(100, 0x55);
  NodDiscStream s = bad.stream();
  NodHandle* disc = nullptr;
  EXPECT_EQ(nod_disc_open_stream(&s, nullptr, &disc), NOD_RESULT_ERR_FORMAT);
  EXPECT_EQ(bad.closes, 1);
}

TEST(ApiArgs, StreamReadErrorsReachTheCaller) {
  struct Flaky {
    MemStream ms;
    bool broken = false;
  } f;
  f.ms.data = image().flat();
  NodDiscStream s = f.ms.stream();
  // The callbacks now receive a Flaky instead of the MemStream they were made for, so those that
  // use the pointer are replaced below and close is set to null, which the open accepts.
  s.user_data = &f;
  s.read_at = [](void* u, uint64_t off, void* out, size_t len) -> int64_t {
    auto* fl = static_cast<Flaky*>(u);
    if (fl->broken) return -1;
    // Borrows the ordinary read callback and hands it the inner MemStream, the type it expects, so
    // reads behave normally until broken is set.
    NodDiscStream inner = fl->ms.stream();
    return inner.read_at(&fl->ms, off, out, len);
  };
  s.stream_len = [](void* u) -> int64_t { return int64_t(static_cast<Flaky*>(u)->ms.data.size()); };
  s.close = nullptr;
  NodHandle* disc = nullptr;
  ASSERT_EQ(nod_disc_open_stream(&s, nullptr, &disc), NOD_RESULT_OK);
  // Set only after the open succeeded; otherwise the open itself would fail and nod_read would
  // never be reached.
  f.broken = true;
  uint8_t b[16];
  EXPECT_LT(nod_read(disc, b, sizeof b), 0);
  EXPECT_NE(message().find("failed"), std::string::npos) << message();
  nod_free(disc);
}

TEST(ApiArgs, OtherConsolesAndStrangersAreRefused) {
  struct Row {
    const char* name;
    Bytes data;
    NodResult want;
  };
  // Zeros except for the big-endian word at 0x18, so that word alone makes the answer UNSUPPORTED,
  // a recognised but refused disc, rather than FORMAT.
  Bytes later(0x10000, 0);
  wr_be32(later.data() + 0x18, 0x5D1C9EA3);
  Bytes stranger(0x10000, 0x11);
  Bytes handheld_ciso(0x10000, 0);
  std::memcpy(handheld_ciso.data(), "CISO", 4);
  wr_le32(handheld_ciso.data() + 4, 0x18);
  Row rows[] = {
      {"later console", later, NOD_RESULT_ERR_UNSUPPORTED},
      {"unknown bytes", stranger, NOD_RESULT_ERR_FORMAT},
      {"empty", {}, NOD_RESULT_ERR_FORMAT},
      {"handheld CISO", handheld_ciso, NOD_RESULT_ERR_UNSUPPORTED},
  };
  for (Row& r : rows) {
    MemStream ms;
    ms.data = r.data;
    NodDiscStream s = ms.stream();
    NodHandle* disc = nullptr;
    EXPECT_EQ(nod_disc_open_stream(&s, nullptr, &disc), r.want) << r.name;
    EXPECT_FALSE(message().empty()) << r.name;
  }
}

TEST_F(Api, HeaderFromDiscOrPartition) {
  NodDiscHeader a, b;
  ASSERT_EQ(nod_disc_header(disc_, &a), NOD_RESULT_OK);
  ASSERT_EQ(nod_disc_header(part_, &b), NOD_RESULT_OK);
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
  // Comparing raw memory with the start of the boot data requires the struct to have the disc's
  // exact layout, with no padding and multi-byte fields left in disc byte order.
  EXPECT_EQ(0, std::memcmp(&a, image().boot.data(), sizeof a));
  EXPECT_EQ(offsetof(NodDiscHeader, magic), 0x1Cu);
  EXPECT_EQ(offsetof(NodDiscHeader, game_title), 0x20u);
}

TEST_F(Api, PartitionKindsAndEntries) {
  NodHandle* h = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc_, 1, nullptr, &h), NOD_RESULT_ERR_NOT_FOUND);
  EXPECT_FALSE(message().empty());
  EXPECT_EQ(nod_disc_open_partition_kind(part_, 0, nullptr, &h), NOD_RESULT_ERR_INVALID_ARGUMENT);
  // Index 0 is the root, which entries leaves out, so n entries take the indices 1 to n and n + 1
  // is the first one past the table.
  const uint32_t count = image().entries.size() + 1;
  for (uint32_t bad : {0u, index_of("data"), index_of("empty"), count, 0xFFFFFFFFu}) {
    EXPECT_EQ(nod_partition_open_file(part_, bad, &h), NOD_RESULT_ERR_NOT_FOUND) << bad;
    EXPECT_EQ(h, nullptr);
  }
  // A file handle is not a partition.
  ASSERT_EQ(nod_partition_open_file(part_, index_of("a.bin"), &h), NOD_RESULT_OK);
  NodHandle* h2 = nullptr;
  EXPECT_EQ(nod_partition_open_file(h, 1, &h2), NOD_RESULT_ERR_INVALID_ARGUMENT);
  NodPartitionMeta meta;
  EXPECT_EQ(nod_partition_meta(disc_, &meta), NOD_RESULT_ERR_INVALID_ARGUMENT);
  nod_free(h);
}

TEST_F(Api, SeekAndReadPositions) {
  const auto& f = file_named("data/a.bin");
  NodHandle* h = nullptr;
  ASSERT_EQ(nod_partition_open_file(part_, f.index, &h), NOD_RESULT_OK);
  const int64_t size = int64_t(f.data.size());
  uint8_t b[8];
  // The third argument picks the base: 0 the start, 1 the current position, 2 the end. Here 10
  // from the start plus 5 gives 15, and the read of 8 bytes moves on to 23.
  EXPECT_EQ(nod_seek(h, 10, 0), 10);
  EXPECT_EQ(nod_seek(h, 5, 1), 15);
  EXPECT_EQ(nod_read(h, b, 8), 8);
  EXPECT_EQ(0, std::memcmp(b, f.data.data() + 15, 8));
  EXPECT_EQ(nod_seek(h, -3, 2), size - 3);
  EXPECT_EQ(nod_read(h, b, 8), 3);  // only what is left
  EXPECT_EQ(nod_read(h, b, 8), 0);  // then the end
  // Refused seeks leave the position alone.
  EXPECT_LT(nod_seek(h, -1, 0), 0);
  // The position is at the end of a non-empty file, so adding INT64_MAX would overflow a signed
  // 64-bit value; the seek has to be refused, not wrapped.
  EXPECT_LT(nod_seek(h, INT64_MAX, 1), 0);
  EXPECT_LT(nod_seek(h, 0, 3), 0);
  EXPECT_FALSE(message().empty());
  // A seek by 0 from the current position reports it without moving, which shows that the three
  // refused seeks changed nothing.
  EXPECT_EQ(nod_seek(h, 0, 1), size);
  // Past the end is a position, reading there gives nothing.
  EXPECT_EQ(nod_seek(h, size + 100, 0), size + 100);
  EXPECT_EQ(nod_read(h, b, 8), 0);
  EXPECT_EQ(nod_read(h, nullptr, 0), 0);
  nod_free(h);

  // An empty file.
  ASSERT_EQ(nod_partition_open_file(part_, file_named("data/empty.dat").index, &h), NOD_RESULT_OK);
  EXPECT_EQ(nod_seek(h, 0, 2), 0);
  EXPECT_EQ(nod_read(h, b, 8), 0);
  nod_free(h);
}

TEST_F(Api, DiscAndPartitionReadTheRawDisc) {
  Bytes a(0x3000), b(0x3000);
  // Positions on both handles count from the start of the disc. With chunks of 0x20000, 0x1F0000
  // lies halfway into the sixteenth, so the read starts inside a compressed chunk.
  EXPECT_EQ(nod_seek(disc_, 0x1F0000, 0), 0x1F0000);
  EXPECT_EQ(nod_read(disc_, a.data(), a.size()), int64_t(a.size()));
  EXPECT_EQ(nod_seek(part_, 0x1F0000, 0), 0x1F0000);
  EXPECT_EQ(nod_read(part_, b.data(), b.size()), int64_t(b.size()));
  EXPECT_EQ(a, image().bytes(0x1F0000, 0x3000));
  EXPECT_EQ(a, b);
}

struct Visit {
  std::vector<uint32_t> seen;
  // A plain function pointer, so only lambdas without captures fit; what a walk has to remember
  // goes into seen.
  uint32_t (*next)(uint32_t index, NodNodeKind kind, uint32_t size);
};

// Adapts the C callback to a Visit passed through user. The value it returns is the index the walk
// continues at.
uint32_t visit(uint32_t index, NodNodeKind kind, const char*, uint32_t size, void* user) {
  auto* v = static_cast<Visit*>(user);
  v->seen.push_back(index);
  return v->next(index, kind, size);
}

TEST_F(Api, IterationFollowsTheReturnedIndex) {
  // Skipping each directory's contents visits the root's children only.
  Visit top{{}, [](uint32_t i, NodNodeKind k, uint32_t size) { return k == NOD_NODE_KIND_DIRECTORY ? size : i + 1; }};
  ASSERT_EQ(nod_partition_iterate_fst(part_, visit, &top), NOD_RESULT_OK);
  std::vector<std::string> names;
  for (uint32_t i : top.seen)
    for (const auto& e : image().entries)
      if (e.index == i) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"opening.bnr", "data", "empty", "twin1.bin", "twin2.bin", "zeros.bin",
                                             "big.bin", "tail.bin", "last.bin"}));
  // A callback that does not move forward ends the walk instead of spinning.
  Visit stuck{{}, [](uint32_t i, NodNodeKind, uint32_t) { return i; }};
  ASSERT_EQ(nod_partition_iterate_fst(part_, visit, &stuck), NOD_RESULT_OK);
  // The single 1 also shows that the walk starts at the first entry and does not report the root.
  EXPECT_EQ(stuck.seen, std::vector<uint32_t>{1});
  // An index beyond the table ends the walk with an OK result, so a callback can stop early
  // without causing an error.
  Visit stop{{}, [](uint32_t, NodNodeKind, uint32_t) { return 0xFFFFFFFFu; }};
  ASSERT_EQ(nod_partition_iterate_fst(part_, visit, &stop), NOD_RESULT_OK);
  EXPECT_EQ(stop.seen.size(), 1u);
  EXPECT_EQ(nod_partition_iterate_fst(part_, nullptr, nullptr), NOD_RESULT_ERR_INVALID_ARGUMENT);
}

TEST_F(Api, HandlesOutliveTheirParents) {
  const auto& f = file_named("big.bin");
  NodHandle* fh = nullptr;
  ASSERT_EQ(nod_partition_open_file(part_, f.index, &fh), NOD_RESULT_OK);
  NodPartitionMeta meta;
  ASSERT_EQ(nod_partition_meta(part_, &meta), NOD_RESULT_OK);
  nod_free(part_);
  nod_free(disc_);
  // TearDown frees both members again, so they must be null by then or the handles would be freed
  // twice.
  part_ = disc_ = nullptr;
  EXPECT_EQ(ms_.closes, 0);  // the file still needs the stream
  Bytes got(f.data.size());
  EXPECT_EQ(nod_read(fh, got.data(), got.size()), int64_t(got.size()));
  EXPECT_EQ(got, f.data);
  nod_free(fh);
  EXPECT_EQ(ms_.closes, 1);
}

TEST_F(Api, ErrorMessageIsPerThreadAndClearedBySuccess) {
  NodHandle* h = nullptr;
  EXPECT_EQ(nod_partition_open_file(part_, 0, &h), NOD_RESULT_ERR_NOT_FOUND);
  const std::string mine = message();
  EXPECT_FALSE(mine.empty());
  std::string theirs = "unset";
  std::thread([&] {
    theirs = message();  // nothing failed on this thread
    NodHandle* x = nullptr;
    // Fails on purpose to record a message on this thread; the check after the join then shows
    // that the first thread's message was not overwritten.
    nod_partition_open_file(part_, 0xFFFFFF, &x);
  }).join();
  EXPECT_EQ(theirs, "");
  EXPECT_EQ(message(), mine);
  nod_free(nullptr);  // freeing keeps the message for the caller's report
  EXPECT_EQ(message(), mine);
  NodDiscHeader hdr;
  EXPECT_EQ(nod_disc_header(disc_, &hdr), NOD_RESULT_OK);
  // Calls the library directly, because message() would turn both null and an empty text into the
  // same string.
  EXPECT_EQ(nod_error_message(), nullptr);
}

TEST(ApiFile, OpensByPath) {
  // Goes through a real file, unlike the in-memory streams above. The handles are freed before the
  // file is removed, so nothing still has it open.
  const std::string path = write_temp(write_gcz(image(), 0x8000), ".gcz");
  NodHandle* disc = nullptr;
  ASSERT_EQ(nod_disc_open(path.c_str(), nullptr, &disc), NOD_RESULT_OK) << message();
  NodHandle* part = nullptr;
  ASSERT_EQ(nod_disc_open_partition_kind(disc, 0, nullptr, &part), NOD_RESULT_OK) << message();
  const auto& f = file_named("last.bin");
  NodHandle* fh = nullptr;
  ASSERT_EQ(nod_partition_open_file(part, f.index, &fh), NOD_RESULT_OK);
  Bytes got(f.data.size());
  EXPECT_EQ(nod_read(fh, got.data(), got.size()), int64_t(got.size()));
  EXPECT_EQ(got, f.data);
  nod_free(fh);
  nod_free(part);
  nod_free(disc);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace nodtest
