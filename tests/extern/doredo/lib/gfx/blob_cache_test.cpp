// Dawn's blob cache in dawn_cache.db: schema upgrades, compressed and raw values, sizes
// asked for before the blob, damaged rows and files, runs that die while they use it, and
// pruning with its vacuum rule.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "doredo/webgpu/gpu_cache.hpp"
#include "doredo/webgpu/gpu_cache_row.hpp"
#include "gfx_test_support.hpp"

namespace {

using namespace doredo::webgpu;
using gfx_test::Db;
using gfx_test::LogCapture;

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) {
    b = static_cast<uint8_t>(random());
  }
  return bytes;
}

std::string key(int n) { return "dawn key " + std::to_string(n); }

class BlobCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::g_config = DoredoConfig{};
    cachePath_ = scratch_.path().string();
    doredo::g_config.cachePath = cachePath_.c_str();
  }
  void TearDown() override {
    cache_shutdown();
    detail::cache_clear_broken();
    doredo::g_config = DoredoConfig{};
  }

  void Store(const std::string& k, const std::vector<uint8_t>& value) {
    store_to_cache(k.data(), k.size(), value.data(), value.size(), nullptr);
  }
  size_t Size(const std::string& k) { return load_from_cache(k.data(), k.size(), nullptr, 0, nullptr); }
  std::vector<uint8_t> Load(const std::string& k, size_t size) {
    std::vector<uint8_t> out(size, 0xAA);
    if (load_from_cache(k.data(), k.size(), out.data(), out.size(), nullptr) != size) {
      out.clear();
    }
    return out;
  }
  std::string DbPath() const { return scratch_.file("dawn_cache.db"); }

  gfx_test::ScratchFolder scratch_;
  std::string cachePath_;
};

TEST_F(BlobCacheTest, AnOlderOrMissingSchemaIsRebuiltTheCurrentOneIsKept) {
  struct Case {
    const char* schemaRows;
    long long rowsAfter;
  };
  // Rows of the schema without a checksum cannot be checked, so they go with it.
  const Case cases[] = {{"INSERT INTO doredo_schema VALUES (1);", 0},
                        {"", 0},
                        {"INSERT INTO doredo_schema VALUES (2);", 0},
                        {"INSERT INTO doredo_schema VALUES (3);", 1}};
  for (const Case& c : cases) {
    {
      Db db(DbPath());
      db.exec(std::string("DROP TABLE IF EXISTS doredo_schema; DROP TABLE IF EXISTS cache;"
                          "CREATE TABLE doredo_schema(value INTEGER);") +
              c.schemaRows +
              "CREATE TABLE cache (key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL, size INTEGER NOT NULL,"
              " compressed INTEGER NOT NULL, checksum INTEGER NOT NULL DEFAULT 0);"
              "INSERT INTO cache VALUES (x'00', x'00', 1, 0, 0);");
    }
    Size(key(0));  // opens the database
    cache_shutdown();
    Db db(DbPath());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM cache"), c.rowsAfter) << c.schemaRows;
    EXPECT_EQ(db.scalar("SELECT value FROM doredo_schema"), 3);
  }
}

TEST_F(BlobCacheTest, ValuesComeBackCompressedOrRaw) {
  const std::vector<uint8_t> text(4000, 'x');
  const std::vector<uint8_t> noise = random_bytes(4000, 1);
  Store(key(1), text);
  Store(key(2), noise);
  EXPECT_EQ(Size(key(1)), text.size());
  EXPECT_EQ(Load(key(1), text.size()), text);
  EXPECT_EQ(Load(key(2), noise.size()), noise);
  EXPECT_EQ(Size(key(3)), 0u);
  // A buffer of another size gets the size and no bytes.
  std::vector<uint8_t> small(10, 0xAA);
  EXPECT_EQ(load_from_cache(key(1).data(), key(1).size(), small.data(), small.size(), nullptr), text.size());
  EXPECT_EQ(small, std::vector<uint8_t>(10, 0xAA));
  cache_shutdown();
  Db db(DbPath());
  EXPECT_EQ(db.scalar("SELECT SUM(compressed) FROM cache"), 1);
  EXPECT_EQ(db.scalar("SELECT length(value) FROM cache WHERE compressed = 0"), 4000);
  EXPECT_EQ(db.scalar("SELECT size FROM cache WHERE compressed = 1"), 4000);
}

TEST_F(BlobCacheTest, StoringAKeyAgainReplacesItsValue) {
  Store(key(1), random_bytes(100, 1));
  const std::vector<uint8_t> second = random_bytes(50, 2);
  Store(key(1), second);
  EXPECT_EQ(Load(key(1), 50), second);
  cache_shutdown();
  Db db(DbPath());
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM cache"), 1);
}

// Each shape a row can take when its bytes are not what one whole store wrote: it loads
// as missing, for the size and for the copy, says why in one line, and is deleted. The
// lines for a missing raw value and a frame zstd refuses or that holds another size are
// the cache's own; the others are the checks added because Dawn uses the bytes unchecked
// (a cut raw value would be read past its end, a changed one handed to the driver).
TEST_F(BlobCacheTest, DamagedRowsLoadAsMissingAndAreDeleted) {
  struct Case {
    const char* what;
    bool compressible;
    const char* damage;  // SQL on the one row
    const char* why;
  };
  const Case cases[] = {
      {"raw value cut", false, "UPDATE cache SET value = substr(value, 1, 10)",
       "Cache entry's raw value has 10 bytes, expected 64"},
      {"raw value gone", false, "UPDATE cache SET value = x''", "Cache entry is missing raw value data"},
      {"compressed value cut", true, "UPDATE cache SET value = substr(value, 1, length(value) - 3)",
       "zstd decompression error: "},
      {"compressed value with bytes after its frame", true, "UPDATE cache SET value = value || x'00'",
       "zstd decompression error: "},
      {"compressed value no frame", true, "UPDATE cache SET value = x'0102030405'", "zstd decompression error: "},
      {"huge size claimed", true, "UPDATE cache SET size = 1099511627776", "Cache entry claims 1099511627776 bytes"},
      {"size beside the frame's", true, "UPDATE cache SET size = size + 1",
       "zstd decompression size mismatch: expected 4001, got 4000"},
      {"negative size", false, "UPDATE cache SET size = -5", "Cache entry claims -5 bytes"},
      {"no bytes", false, "UPDATE cache SET value = x'', size = 0", "Cache entry claims 0 bytes"},
      {"unknown compression flag", false, "UPDATE cache SET compressed = 7", "Cache entry's compression flag is 7"},
      {"raw bytes changed", false, "UPDATE cache SET value = zeroblob(64)",
       "Cache entry's checksum does not match its bytes"},
      {"compressed bytes of another blob", true, "UPDATE cache SET checksum = checksum + 1",
       "Cache entry's checksum does not match its bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> value = c.compressible ? std::vector<uint8_t>(4000, 'z') : random_bytes(64, 1);
    Store(key(1), value);
    cache_shutdown();
    Db(DbPath()).exec(c.damage);
    LogCapture log;
    EXPECT_EQ(Size(key(1)), 0u);
    EXPECT_TRUE(Load(key(1), value.size()).empty());
    EXPECT_EQ(log.count(LOG_WARNING, "Dropped a damaged Dawn cache entry"), 1u) << log.dump();
    EXPECT_EQ(log.count(LOG_ERROR, c.why), 1u) << log.dump();
    cache_shutdown();
    EXPECT_EQ(Db(DbPath()).scalar("SELECT COUNT(*) FROM cache"), 0);
  }
}

// Two whole rows that changed keys (a file edited or put together from two) are each
// another key's blob: neither is handed over.
TEST_F(BlobCacheTest, ARowUnderAnotherKeyIsRefused) {
  Store(key(1), random_bytes(64, 1));
  Store(key(2), random_bytes(64, 2));
  cache_shutdown();
  Db(DbPath()).exec(
      "CREATE TEMP TABLE k AS SELECT rowid AS id, key FROM cache;"
      "UPDATE cache SET key = x'00' WHERE rowid = 1;"
      "UPDATE cache SET key = (SELECT key FROM k WHERE id = 1) WHERE rowid = 2;"
      "UPDATE cache SET key = (SELECT key FROM k WHERE id = 2) WHERE rowid = 1;");
  LogCapture log;
  EXPECT_EQ(Size(key(1)), 0u);
  EXPECT_EQ(Size(key(2)), 0u);
  EXPECT_EQ(log.count(LOG_ERROR, "Cache entry's checksum does not match its bytes"), 2u) << log.dump();
}

// Dawn fills its buffer with the second call and takes it whatever that call answers: the
// row changing or going between the size and the copy still hands over the blob measured.
TEST_F(BlobCacheTest, TheCopyAfterASizeGetsTheBlobMeasuredWhateverHappensBetween) {
  const std::vector<uint8_t> first = random_bytes(3000, 1);
  struct Case {
    const char* what;
    std::function<void()> between;
  };
  const Case cases[] = {
      {"a prune of the rows not yet used", [] { cache_prune(); }},
      {"a store of another blob under the key", [&] { Store(key(1), random_bytes(100, 2)); }},
      {"another connection deleting the row", [&] { Db(DbPath()).exec("DELETE FROM cache"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(key(1), first);
    Store(key(2), random_bytes(10, 3));
    cache_shutdown();  // a new run
    ASSERT_EQ(Load(key(2), 10).size(), 10u);
    ASSERT_EQ(Size(key(1)), first.size());
    c.between();
    EXPECT_EQ(Load(key(1), first.size()), first);
    cache_shutdown();
  }
}

// A file that is no sound database is put aside at the first use: the game goes on with an
// empty cache, which keeps blobs again at once.
TEST_F(BlobCacheTest, ADamagedFileStartsAnEmptyCache) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"random bytes",
       [](const std::string& path) {
         const std::vector<uint8_t> noise = random_bytes(20000, 9);
         std::ofstream(path, std::ios::binary | std::ios::trunc)
             .write(reinterpret_cast<const char*>(noise.data()), std::streamsize(noise.size()));
       }},
      {"cut to half its length",
       [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }},
      {"a page in its middle overwritten",
       [](const std::string& path) {
         std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(std::streamoff(std::filesystem::file_size(path) / 2 / 4096 * 4096));
         const std::string page(4096, '\xFF');
         f.write(page.data(), std::streamsize(page.size()));
       }},
      {"its header overwritten",
       [](const std::string& path) {
         std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
         f.write("not sqlite at all", 17);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DbPath());
    for (int i = 0; i < 40; ++i) {
      Store(key(i), random_bytes(3000, i));
    }
    cache_shutdown();
    c.damage(DbPath());
    LogCapture log;
    for (int i = 0; i < 40; ++i) {
      const size_t size = Size(key(i));
      // What still reads back whole is the stored blob itself.
      if (size != 0) EXPECT_EQ(Load(key(i), size), random_bytes(3000, i));
    }
    EXPECT_TRUE(log.has(LOG_WARNING, "The Dawn cache file is damaged; it starts empty") ||
                log.has(LOG_WARNING, "Dropped a damaged Dawn cache entry"))
        << log.dump();
    const std::vector<uint8_t> again = random_bytes(500, 77);
    Store(key(100), again);
    EXPECT_EQ(Load(key(100), again.size()), again) << log.dump();
    cache_shutdown();
    EXPECT_GE(Db(DbPath()).scalar("SELECT COUNT(*) FROM cache"), 1);
  }
}

// A run that dies in its graphics start-up may have died on what the cache handed Dawn,
// so the next start does not read that cache again; one that dies later keeps it, and
// every row it committed survives the death.
TEST_F(BlobCacheTest, AStartThatDiesDuringTheGraphicsStartUpLeavesTheNextAnEmptyCache) {
  const std::vector<uint8_t> value = random_bytes(2000, 5);
  for (const bool startupOver : {false, true}) {
    SCOPED_TRACE(startupOver ? "died after the start-up" : "died in the start-up");
    std::filesystem::remove(DbPath());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Store(key(1), value);
      if (startupOver) cache_startup_done();
      std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    LogCapture log;
    EXPECT_EQ(Load(key(1), value.size()).empty(), !startupOver);
    EXPECT_EQ(log.has(LOG_WARNING, "The previous start ended during the graphics start-up"), !startupOver);
    // This start's own end takes its marker away again.
    cache_startup_done();
    cache_shutdown();
    detail::cache_clear_broken();
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "dawn_cache.starting"));
  }
}

// A writer killed at any moment leaves each row as one whole store wrote it, the old
// blob or the new one.
TEST_F(BlobCacheTest, AWriterKilledMidStoreLeavesEachRowWhole) {
  constexpr int kKeys = 20;
  const auto blob = [](int k, int round) {
    return random_bytes(1500 + 97 * static_cast<size_t>(k), static_cast<uint32_t>(k * 1000 + round));
  };
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    cache_startup_done();  // a death in the start-up would set the whole cache aside
    for (int round = 0;; ++round) {
      for (int k = 0; k < kKeys; ++k) {
        Store(key(k), blob(k, round % 2));
      }
      if (round == 0) {
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
      }
    }
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);  // every key stored once
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  LogCapture log;
  for (int k = 0; k < kKeys; ++k) {
    const std::vector<uint8_t> got = Load(key(k), Size(key(k)));
    EXPECT_TRUE(got == blob(k, 0) || got == blob(k, 1)) << k << log.dump();
  }
  EXPECT_FALSE(log.has(LOG_WARNING, "damaged")) << log.dump();
}

TEST_F(BlobCacheTest, PruneDropsWhatThisRunDidNotUse) {
  {
    LogCapture log;
    cache_prune();
    EXPECT_TRUE(log.has(LOG_WARNING, "Skipping Dawn cache prune because no cache keys were used"));
  }
  Store(key(1), random_bytes(32, 1));
  Store(key(2), random_bytes(32, 2));
  Store(key(3), random_bytes(32, 3));
  cache_shutdown();  // a new run: nothing used yet
  // Asking only for the size does not count as a use; fetching does.
  EXPECT_EQ(Size(key(1)), 32u);
  EXPECT_EQ(Load(key(2), 32).size(), 32u);
  LogCapture log;
  cache_prune();
  EXPECT_TRUE(log.has(LOG_INFO, "Pruned 2 stale Dawn cache entries")) << log.dump();
  EXPECT_EQ(Size(key(2)), 32u);
  EXPECT_EQ(Size(key(1)), 0u);
  cache_prune();
  EXPECT_TRUE(log.has(LOG_DEBUG, "no stale entries found"));
}

TEST_F(BlobCacheTest, TheCloseOfARunPrunesOnlyWhenAskedAndKeepsWhatItUsedAfterTheAsking) {
  for (int k = 1; k <= 3; ++k) {
    Store(key(k), random_bytes(32, k));
  }
  cache_shutdown();
  {
    // A run that never asks (its stored pipelines not all built) keeps what it did not use.
    LogCapture log;
    EXPECT_EQ(Load(key(1), 32).size(), 32u);
    cache_shutdown();
    EXPECT_FALSE(log.has(LOG_INFO, "Pruned")) << log.dump();
  }
  LogCapture log;
  EXPECT_EQ(Load(key(1), 32).size(), 32u);
  cache_prune_at_close();
  EXPECT_FALSE(log.has(LOG_INFO, "Pruned")) << log.dump();
  EXPECT_EQ(Load(key(2), 32).size(), 32u);
  cache_shutdown();
  EXPECT_EQ(log.count(LOG_INFO, "Pruned 1 stale Dawn cache entries"), 1u) << log.dump();
  EXPECT_EQ(Size(key(1)), 32u);
  EXPECT_EQ(Size(key(2)), 32u);
  EXPECT_EQ(Size(key(3)), 0u);
  // Asking holds for one run only.
  cache_shutdown();
  EXPECT_EQ(Size(key(1)), 32u);
  cache_shutdown();
  EXPECT_EQ(log.count(LOG_INFO, "Pruned"), 1u) << log.dump();
}

TEST_F(BlobCacheTest, PruneVacuumsWhenAQuarterOrMoreGoes) {
  struct Case {
    int stale;
    bool vacuumed;
  };
  for (const Case c : {Case{30, true}, Case{20, false}}) {
    cache_shutdown();
    std::filesystem::remove(DbPath());
    std::filesystem::remove(DbPath() + "-wal");
    std::filesystem::remove(DbPath() + "-shm");
    for (int i = 0; i < 100; ++i) {
      Store(key(i), random_bytes(3000, i));
    }
    cache_shutdown();
    for (int i = c.stale; i < 100; ++i) {
      ASSERT_EQ(Load(key(i), 3000).size(), 3000u);
    }
    cache_prune();
    // A vacuum leaves no free pages behind; a checkpoint alone keeps them.
    Db db(DbPath());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM cache"), 100 - c.stale);
    EXPECT_EQ(db.scalar("PRAGMA freelist_count") == 0, c.vacuumed) << c.stale;
  }
}

TEST_F(BlobCacheTest, FailedOpeningIsReportedOnceForTheRun) {
  const std::string missing = scratch_.file("no/such/folder");
  doredo::g_config.cachePath = missing.c_str();
  LogCapture log;
  EXPECT_EQ(Size(key(1)), 0u);
  Store(key(1), random_bytes(8, 1));
  cache_prune();
  EXPECT_EQ(log.count(LOG_ERROR, "Failed to open database"), 1u) << log.dump();
  EXPECT_EQ(log.count(LOG_ERROR, "SQLite DB init failed"), 1u);
}

}  // namespace
