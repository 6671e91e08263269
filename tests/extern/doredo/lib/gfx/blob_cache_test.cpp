// Dawn's blob cache in dawn_cache.db: schema upgrades, compressed and raw values, sizes
// asked for before the blob, damaged rows, and pruning with its vacuum rule.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "doredo/webgpu/gpu_cache.hpp"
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

TEST_F(BlobCacheTest, SchemaOneOrNoneIsRebuiltTwoIsKept) {
  struct Case {
    const char* schemaRows;
    long long rowsAfter;
  };
  const Case cases[] = {
      {"INSERT INTO doredo_schema VALUES (1);", 0}, {"", 0}, {"INSERT INTO doredo_schema VALUES (2);", 1}};
  for (const Case& c : cases) {
    {
      Db db(DbPath());
      db.exec(std::string("DROP TABLE IF EXISTS doredo_schema; DROP TABLE IF EXISTS cache;"
                          "CREATE TABLE doredo_schema(value INTEGER);") +
              c.schemaRows +
              "CREATE TABLE cache (key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL, size INTEGER NOT NULL,"
              " compressed INTEGER NOT NULL);"
              "INSERT INTO cache VALUES (x'00', x'00', 1, 0);");
    }
    Size(key(0));  // opens the database
    cache_shutdown();
    Db db(DbPath());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM cache"), c.rowsAfter) << c.schemaRows;
    EXPECT_EQ(db.scalar("SELECT value FROM doredo_schema"), 2);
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

TEST_F(BlobCacheTest, DamagedRowsLoadAsMissing) {
  Store(key(1), random_bytes(64, 1));
  Store(key(2), random_bytes(64, 2));
  Store(key(3), std::vector<uint8_t>(64, 'z'));
  cache_shutdown();
  {
    Db db(DbPath());
    db.exec(
        "UPDATE cache SET size = -5 WHERE size = 64 AND compressed = 0 AND rowid = 1;"
        "UPDATE cache SET value = substr(value, 1, 10) WHERE rowid = 2;"
        "UPDATE cache SET value = x'0102030405' WHERE compressed = 1;");
  }
  LogCapture log;
  EXPECT_EQ(Size(key(1)), 0u);
  EXPECT_TRUE(Load(key(2), 64).empty());
  EXPECT_TRUE(Load(key(3), 64).empty());
  EXPECT_TRUE(log.has(LOG_ERROR, "zstd decompression error")) << log.dump();
  EXPECT_TRUE(log.has(LOG_ERROR, "Cache entry raw value has 10 bytes, expected 64")) << log.dump();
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
