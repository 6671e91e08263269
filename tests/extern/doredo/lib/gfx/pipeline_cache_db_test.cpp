// pipeline_cache.db across starts: the schema check, the seed merge, the first-use frame,
// damaged and outdated rows, and a writer that cannot write.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/pipeline_cache_db.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "gfx_test_support.hpp"
#include "gpu_internal.hpp"
#include "pipeline_records.hpp"

namespace {

using namespace doredo::gfx;
using gfx_test::Db;
using gfx_test::LogCapture;

// The layout a seed file needs to be accepted: schema version 1 and one row per type and hash.
constexpr const char* kSchema =
    "CREATE TABLE doredo_schema(value INTEGER);"
    "INSERT INTO doredo_schema VALUES (1);"
    "CREATE TABLE pipeline_cache (type INTEGER NOT NULL, hash INTEGER NOT NULL, config_version INTEGER NOT NULL,"
    " config_size INTEGER NOT NULL, config BLOB NOT NULL, first_frame_used INTEGER NOT NULL,"
    " PRIMARY KEY (type, hash));";

// Inserts a row with bound values, as the program itself stores them.
void insert_row(Db& db, int64_t type, int64_t hash, int64_t version, int64_t size, const std::vector<uint8_t>& blob,
                int64_t firstFrame) {
  sqlite3_stmt* stmt = nullptr;
  // A fatal assertion in a helper returns from the helper alone; the calling test carries on.
  ASSERT_EQ(sqlite3_prepare_v2(db.get(), "INSERT INTO pipeline_cache VALUES (?, ?, ?, ?, ?, ?)", -1, &stmt, nullptr),
            SQLITE_OK);
  sqlite3_bind_int64(stmt, 1, type);
  sqlite3_bind_int64(stmt, 2, hash);
  sqlite3_bind_int64(stmt, 3, version);
  sqlite3_bind_int64(stmt, 4, size);
  // SQLITE_TRANSIENT has SQLite take its own copy, so the caller's bytes need not outlive the
  // call.
  sqlite3_bind_blob(stmt, 5, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(stmt, 6, firstFrame);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db.get());
  sqlite3_finalize(stmt);
}

int64_t key_of(ShaderType type, const std::vector<uint8_t>& record) {
  // SQLite integers are signed 64-bit, so a key with its top bit set appears as a negative number
  // in the hash column.
  return static_cast<int64_t>(pipeline_cache_key(type, record));
}

// Runs the real cache on a scratch folder, with pipeline creation replaced by a recorder. Tests
// compare what was built, what was logged and what the file holds.
class PipelineCacheDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::g_config = DoredoConfig{};
    // The configuration keeps a raw pointer, so the string is a member and lives as long as the
    // test.
    cachePath_ = scratch_.path().string();
    doredo::g_config.cachePath = cachePath_.c_str();
    doredo::g_config.resourcesPath = cachePath_.c_str();
    doredo::webgpu::g_backendType = WGPUBackendType_WebGPU;  // no worker thread
    doredo::webgpu::g_graphicsConfig.msaaSamples = 1;
    g_frameIndex = 0;
    for (ShaderType type : {ShaderType::Clear, ShaderType::GX, ShaderType::Rml}) {
      set_pipeline_create_function(type, [this](std::span<const uint8_t> config, const RenderTargetLayout&) {
        // Builds can come from a worker thread, hence the lock. The record is copied because the
        // span is only borrowed for the call.
        std::lock_guard<std::mutex> lock(builtMutex_);
        built_.emplace_back(config.begin(), config.end());
        return CompiledPipeline{};
      });
    }
  }

  void TearDown() override {
    // Comes before the create functions are cleared, because they capture this fixture. Many tests
    // have shut the module down already, so a second call has to be harmless.
    shutdown_pipeline_cache();
    doredo::webgpu::cache_shutdown();
    doredo::webgpu::detail::cache_clear_broken();
    for (ShaderType type : {ShaderType::Clear, ShaderType::GX, ShaderType::Rml}) {
      set_pipeline_create_function(type, {});
    }
    doredo::webgpu::g_backendType = WGPUBackendType_Undefined;
    doredo::webgpu::g_graphicsConfig = {};
    // Globals outlive the fixture, so each goes back to its idle value for the next test.
    g_frameIndex = NoFrame;
    doredo::g_config = DoredoConfig{};
  }

  // One start and stop of the module, as the program does per run.
  void Run(const std::function<void()>& during = {}) {
    initialize_pipeline_cache();
    if (during) {
      during();
    }
    shutdown_pipeline_cache();
  }

  size_t BuiltCount(const std::vector<uint8_t>& record) {
    std::lock_guard<std::mutex> lock(builtMutex_);
    size_t n = 0;
    // Compares whole records, so a build from altered bytes would not count.
    for (const auto& built : built_) {
      n += built == record ? 1 : 0;
    }
    return n;
  }

  std::string DbPath() const { return scratch_.file("pipeline_cache.db"); }
  std::string SeedPath() const { return scratch_.file("initial_pipeline_cache.db"); }

  gfx_test::ScratchFolder scratch_;
  std::string cachePath_;
  std::mutex builtMutex_;
  std::vector<std::vector<uint8_t>> built_;
};

TEST_F(PipelineCacheDbTest, OtherSchemaIsEmptiedAndRebuilt) {
  {
    Db db(DbPath());
    db.exec(
        "CREATE TABLE doredo_schema(value INTEGER); INSERT INTO doredo_schema VALUES (7);"
        "CREATE TABLE pipeline_cache (type INTEGER, hash INTEGER, config BLOB);"
        "INSERT INTO pipeline_cache VALUES (1, 2, x'00');");
  }
  Run();
  Db db(DbPath());
  // The stored version 7 is replaced by 1, as a single row, and the old table's content goes with
  // it.
  EXPECT_EQ(db.scalar("SELECT value FROM doredo_schema"), 1);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM doredo_schema"), 1);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pipeline_cache"), 0);
  // The old table had no such index, so finding it shows that the tables were created anew.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'pipeline_cache_load_order_idx'"), 1);
}

TEST_F(PipelineCacheDbTest, StoredFirstUseIsTheEarliest) {
  const std::vector<uint8_t> gx = gfx_test::gx_record(1);
  Run([&] {
    // The earliest frame, 200, is neither the first nor the last reported, so keeping either of
    // those would fail.
    remember_pipeline_config(ShaderType::GX, gx, 500, true);
    remember_pipeline_config(ShaderType::GX, gx, 200, true);
    remember_pipeline_config(ShaderType::GX, gx, 800, true);
  });
  Run([&] {
    // A new run that uses it later changes nothing either.
    remember_pipeline_config(ShaderType::GX, gx, 900, true);
  });
  Db db(DbPath());
  EXPECT_EQ(db.scalar("SELECT first_frame_used FROM pipeline_cache WHERE type = 1"), 200);
  // Size and version matter at load: a row that differs from the expected 2772 bytes or version 13
  // is not built.
  EXPECT_EQ(db.scalar("SELECT config_size FROM pipeline_cache WHERE type = 1"), 2772);
  EXPECT_EQ(db.scalar("SELECT config_version FROM pipeline_cache WHERE type = 1"), 13);
  EXPECT_EQ(db.scalar("SELECT hash FROM pipeline_cache WHERE type = 1"), key_of(ShaderType::GX, gx));
}

TEST_F(PipelineCacheDbTest, StoredConfigurationsAreBuiltAtTheNextStart) {
  const std::vector<uint8_t> gx = gfx_test::gx_record(2);
  const std::vector<uint8_t> ui = gfx_test::rml_record(3);
  Run([&] {
    g_frameIndex = 40;
    find_pipeline(ShaderType::GX, gx, scene_render_target_layout(), false);
    find_ui_pipeline(ui);
  });
  // Forgets the first run's builds, so the counts of 1 below come from the stored rows.
  built_.clear();
  Run();
  EXPECT_EQ(BuiltCount(gx), 1u);
  EXPECT_EQ(BuiltCount(ui), 1u);
}

TEST_F(PipelineCacheDbTest, SeedMergesKeepingTheEarliestUseAndSkipsBadRows) {
  const std::vector<uint8_t> shared = gfx_test::gx_record(3);
  const std::vector<uint8_t> localOnly = gfx_test::gx_record(4);
  const std::vector<uint8_t> seedOnly = gfx_test::rml_record(5);
  Run([&] {
    // Locally first used at frame 300 but at 50 in the seed, so the merged row must end at 50. The
    // local-only row has no counterpart and keeps 20.
    remember_pipeline_config(ShaderType::GX, shared, 300, true);
    remember_pipeline_config(ShaderType::GX, localOnly, 20, true);
  });
  {
    // The inner scope closes this connection before the cache opens the seed.
    Db seed(SeedPath());
    seed.exec(kSchema);
    insert_row(seed, 1, key_of(ShaderType::GX, shared), 13, 2772, shared, 50);
    insert_row(seed, 2, key_of(ShaderType::Rml, seedOnly), 3, 36, seedOnly, 10);
    insert_row(seed, 0, 77, 5, 8, std::vector<uint8_t>(7, 0), 0);  // size says 8, blob has 7
    insert_row(seed, 300, 78, 5, 8, std::vector<uint8_t>(8, 0), 0);  // no such type
    // The frame is 2 to the power of 32, one more than an unsigned 32-bit number can hold, so the
    // row is skipped.
    insert_row(seed, 0, 79, 5, 8, std::vector<uint8_t>(8, 0), 0x100000000);
  }
  // Created after the first run, so the messages come from the run that merges the seed.
  LogCapture log;
  built_.clear();
  Run();
  EXPECT_TRUE(log.has(LOG_INFO, "Seeded pipeline cache from '" + SeedPath() + "' (2 rows merged, 3 rows skipped)"))
      << log.dump();
  Db db(DbPath());
  EXPECT_EQ(db.scalar("SELECT first_frame_used FROM pipeline_cache WHERE hash = " +
                      std::to_string(key_of(ShaderType::GX, shared))),
            50);
  EXPECT_EQ(db.scalar("SELECT first_frame_used FROM pipeline_cache WHERE hash = " +
                      std::to_string(key_of(ShaderType::GX, localOnly))),
            20);
  // The shared, the local-only and the seed-only record; none of the three bad rows came along.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pipeline_cache"), 3);
  EXPECT_EQ(BuiltCount(seedOnly), 1u);
  // The seed is only ever read.
  Db seed(SeedPath());
  // All five rows are still there, the bad ones included: skipping does not tidy the seed.
  EXPECT_EQ(seed.scalar("SELECT COUNT(*) FROM pipeline_cache"), 5);
}

TEST_F(PipelineCacheDbTest, SeedOfAnotherSchemaIsIgnored) {
  {
    Db seed(SeedPath());
    seed.exec("CREATE TABLE doredo_schema(value INTEGER); INSERT INTO doredo_schema VALUES (2);");
  }
  LogCapture log;
  Run();
  // Another seed version is a warning and no more, since the cache can start without a seed.
  EXPECT_TRUE(log.has(LOG_WARNING, "does not use schema version 1")) << log.dump();
  EXPECT_FALSE(log.has(LOG_ERROR, "")) << log.dump();
}

TEST_F(PipelineCacheDbTest, SeedIsLookedForBesideTheResourcesPath) {
  struct Case {
    std::optional<std::string> resources;
    std::string expected;
  };
  const std::string missing = scratch_.file("nowhere");
  const Case cases[] = {
      {std::nullopt, "initial_pipeline_cache.db"},
      {"", "initial_pipeline_cache.db"},
      {missing, missing + "/initial_pipeline_cache.db"},
      {missing + "/", missing + "/initial_pipeline_cache.db"},
  };
  for (const Case& c : cases) {
    // The pointer leads into the case table, which outlives the run. Without a path the bare file
    // name is looked up, relative to the working directory.
    doredo::g_config.resourcesPath = c.resources ? c.resources->c_str() : nullptr;
    LogCapture log;
    Run();
    EXPECT_TRUE(log.has(LOG_INFO, "No bundled initial pipeline cache found at '" + c.expected + "'"))
        << c.resources.value_or("(none)") << "\n"
        << log.dump();
  }
  // A closing backslash counts as a separator too, so no slash is put after it.
  const std::string backslash = missing + "\\";
  doredo::g_config.resourcesPath = backslash.c_str();
  LogCapture log;
  Run();
  EXPECT_TRUE(log.has(LOG_INFO, "found at '" + backslash + "initial_pipeline_cache.db'")) << log.dump();
}

TEST_F(PipelineCacheDbTest, DamagedRowsAreSkippedAndKeptWhileOutdatedOnesArePruned) {
  // Without this run the table would not exist yet for the inserts below.
  Run();  // creates the schema
  const std::vector<uint8_t> good = gfx_test::gx_record(5);
  std::vector<uint8_t> badEnum = gfx_test::gx_record(6);
  gfx_test::put32(badEnum, 2732, 9);  // no such cull mode
  // Blob and size column agree on 2771, so the row is consistent in itself but has the wrong
  // length.
  std::vector<uint8_t> shortRow = gfx_test::gx_record(7);
  shortRow.pop_back();
  std::vector<uint8_t> oldVersion = gfx_test::gx_record(8);
  // The record's first four bytes hold its version; here they agree with the outdated 12 in the
  // column.
  gfx_test::put32(oldVersion, 0, 12);
  std::vector<uint8_t> lyingVersion = gfx_test::gx_record(9);
  gfx_test::put32(lyingVersion, 0, 99);  // the column says 13, the bytes do not
  // Values the shader generator would stop the program on.
  std::vector<uint8_t> noStages = gfx_test::gx_record(10);
  gfx_test::put32(noStages, 8 + 2388, 0);
  std::vector<uint8_t> bias3 = gfx_test::gx_record(11);
  gfx_test::put32(bias3, 8 + 276 + 32 + 4, 3);
  // Fields in range that the owner of the type cannot build.
  const std::vector<uint8_t> ownerRefuses = gfx_test::gx_record(12);
  set_pipeline_check_function(ShaderType::GX, [](std::span<const uint8_t> config) {
    // A non-empty answer refuses the record and gives the reason for the log. The test counts on
    // byte 9 being 12 in gx_record(12) alone among these records.
    return config[8 + 1] == 12 ? std::string("texture coordinate 0 needs binormals") : std::string();
  });
  {
    Db db(DbPath());
    // The hashes are simply the numbers 1 to 8, by which the counts at the end name the rows.
    insert_row(db, 1, 1, 13, 2772, good, 1);
    insert_row(db, 1, 2, 13, 2772, badEnum, 2);
    insert_row(db, 1, 3, 13, 2771, shortRow, 3);
    insert_row(db, 1, 4, 12, 2772, oldVersion, 4);
    insert_row(db, 1, 5, 13, 2772, lyingVersion, 5);
    insert_row(db, 1, 6, 13, 2772, noStages, 6);
    insert_row(db, 1, 7, 13, 2772, bias3, 7);
    insert_row(db, 1, 8, 13, 2772, ownerRefuses, 8);
  }
  LogCapture log;
  built_.clear();
  Run();
  // TearDown resets the create functions but not this check, which would otherwise stay in force
  // for later tests.
  set_pipeline_check_function(ShaderType::GX, {});
  EXPECT_EQ(BuiltCount(good), 1u);
  // Of eight rows one is built. Rows 2, 6, 7 and 8 fail the field check with a warning; rows 3, 4
  // and 5 drop out earlier over length or version.
  EXPECT_EQ(built_.size(), 1u);
  // Rows of another length or version are passed over silently; the line is for the rows
  // of the right shape whose fields the check refuses.
  EXPECT_EQ(log.count(LOG_WARNING, "Skipping damaged pipeline cache row"), 4u) << log.dump();
  EXPECT_FALSE(log.has(LOG_WARNING, "2771 bytes")) << log.dump();
  EXPECT_FALSE(log.has(LOG_WARNING, "version 99")) << log.dump();
  EXPECT_EQ(log.count(LOG_WARNING, "needs binormals"), 1u) << log.dump();
  // Only the outdated row goes (pruned); the damaged ones are left as they were stored.
  Db db(DbPath());
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pipeline_cache"), 7);
  // Pruning goes by the version column. Row 4 says 12 there and is deleted, while row 5 says 13
  // and stays although its bytes claim 99.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pipeline_cache WHERE hash = 4"), 0);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pipeline_cache WHERE hash IN (2, 3, 5, 6, 7, 8)"), 6);
}

TEST_F(PipelineCacheDbTest, WriterThatCannotWriteGivesUpAndLookupsGoOn) {
  // Creates the schema first, so the next start finds a finished database.
  Run();
  Db blocker(DbPath());
  // The start has to come before the lock is taken, or its own database work could be what fails.
  initialize_pipeline_cache();
  ASSERT_TRUE(pipeline_cache_usable());
  LogCapture log;
  // Another connection holds the write lock, so the writer's transaction cannot begin.
  blocker.exec("BEGIN IMMEDIATE");
  const std::vector<uint8_t> first = gfx_test::gx_record(10);
  find_pipeline(ShaderType::GX, first, scene_render_target_layout(), false);
  // The writer fails in its own time, so wait until the cache reports itself unusable. A writer
  // that never gave up would hang the test here.
  while (pipeline_cache_usable()) {
    std::this_thread::yield();
  }
  // Frees the lock so that the shutdown and the final count do not run against it.
  blocker.exec("ROLLBACK");
  EXPECT_TRUE(log.has(LOG_ERROR, "Failed to begin pipeline cache write transaction")) << log.dump();
  const std::vector<uint8_t> second = gfx_test::gx_record(11);
  // The cache has no working database by now, yet the lookup must return a real id and have the
  // pipeline built by the time it returns.
  const PipelineRef id = find_pipeline(ShaderType::GX, second, scene_render_target_layout(), true);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(BuiltCount(second), 1u);
  shutdown_pipeline_cache();
  // Neither record was stored: the first met the lock, the second came after the writer had given
  // up.
  EXPECT_EQ(blocker.scalar("SELECT COUNT(*) FROM pipeline_cache"), 0);
}

TEST_F(PipelineCacheDbTest, BlobCacheIsPrunedOnceAtTheCloseOfARunWhoseLoadedPipelinesWereBuilt) {
  Run([&] {
    for (uint8_t i = 0; i < 8; ++i) {
      // Remembering stores a record without building it, so the recorder is still empty when the
      // second start begins.
      remember_pipeline_config(ShaderType::GX, gfx_test::gx_record(20 + i), i, true);
    }
  });
  doredo::webgpu::g_backendType = WGPUBackendType_Null;  // with a worker thread
  LogCapture log;
  initialize_pipeline_cache();
  // The worker asks for the prune once the last queued pipeline is built; the close runs it.
  const auto builtCount = [&] {
    std::lock_guard<std::mutex> lock(builtMutex_);
    return built_.size();
  };
  // Waits for all eight loaded pipelines, since closing earlier could come before the prune was
  // asked for.
  while (builtCount() < 8) {
    std::this_thread::yield();
  }
  shutdown_pipeline_cache();
  // The skip message marks the attempt to prune. It must not appear when the pipeline cache
  // closes, only when the blob cache does.
  EXPECT_EQ(log.count(LOG_WARNING, "Skipping Dawn cache prune"), 0u);
  doredo::webgpu::cache_shutdown();
  EXPECT_EQ(log.count(LOG_WARNING, "Skipping Dawn cache prune"), 1u);
  // Still eight, so no loaded pipeline was built twice.
  EXPECT_EQ(built_.size(), 8u);
}

TEST_F(PipelineCacheDbTest, BlobsAskedForAfterTheLoadedPipelinesAreBuiltSurviveTheRunWhileUnusedOnesArePruned) {
  using namespace doredo::webgpu;
  const std::vector<uint8_t> blob(100, 0x5A);
  const auto size_of = [](const std::string& key) {
    // With no buffer the call reports the blob's size, and 0 stands for a missing key.
    return load_from_cache(key.data(), key.size(), nullptr, 0, nullptr);
  };
  // As the device asks: the size, then the blob into a buffer of that size.
  const auto fetch = [&](const std::string& key) {
    std::vector<uint8_t> value(size_of(key));
    return !value.empty() && load_from_cache(key.data(), key.size(), value.data(), value.size(), nullptr) != 0;
  };
  const auto store = [&](const std::string& key) {
    store_to_cache(key.data(), key.size(), blob.data(), blob.size(), nullptr);
  };
  // Each build asks for its shader's blob; a miss is compiled and stored.
  std::vector<std::string> compiled;
  // Replaces the fixture's recorder for GX. The record's bytes serve as the blob's key, so a build
  // finds what was stored for the same record.
  set_pipeline_create_function(ShaderType::GX, [&](std::span<const uint8_t> config, const RenderTargetLayout&) {
    const std::string key(config.begin(), config.end());
    if (!fetch(key)) {
      compiled.push_back(key);
      store(key);
    }
    return CompiledPipeline{};
  });
  std::vector<std::string> loadedKeys;
  Run([&] {
    for (uint8_t i = 0; i < 3; ++i) {
      const std::vector<uint8_t> record = gfx_test::gx_record(40 + i);
      remember_pipeline_config(ShaderType::GX, record, i, true);
      loadedKeys.emplace_back(record.begin(), record.end());
      // Stored ahead of time, so the builds of the next run should all be hits.
      store(loadedKeys.back());
    }
  });
  store("asked for later");  // e.g. the interface's own pipelines, first met after the loaded builds
  store("never asked for");
  // Ends the first session of the blob cache, so what the next run asks for is counted apart from
  // these stores.
  cache_shutdown();
  compiled.clear();

  LogCapture log;
  initialize_pipeline_cache();
  // This backend has no worker, so the queue is worked off between the begin and end of frames.
  // The limit of 63 frames turns a stuck queue into a failed assertion instead of a hang.
  for (uint32_t frame = 1; frame < 64 && pipeline_counts().queued != 0; ++frame) {
    g_frameIndex = frame;
    begin_pipeline_frame();
    end_pipeline_frame();
  }
  ASSERT_EQ(pipeline_counts().queued, 0u);
  // None of the three loaded builds missed its blob.
  EXPECT_TRUE(compiled.empty()) << log.dump();
  // Asked for with the queue already empty. Had the prune run as soon as the last loaded build
  // ended, this blob would be gone.
  EXPECT_TRUE(fetch("asked for later")) << log.dump();
  // The pipeline cache closes first, and the blob cache then prunes as it closes.
  shutdown_pipeline_cache();
  cache_shutdown();
  // Five blobs were stored: three were read by the builds and one by the late fetch, which leaves
  // one to prune.
  EXPECT_EQ(log.count(LOG_INFO, "Pruned 1 stale Dawn cache entries"), 1u) << log.dump();

  for (const std::string& key : loadedKeys) {
    // Asked again after the close, so the answer shows what the prune left in storage.
    EXPECT_EQ(size_of(key), blob.size());
  }
  EXPECT_EQ(size_of("asked for later"), blob.size());
  EXPECT_EQ(size_of("never asked for"), 0u);
}

}  // namespace
