// Dawn's blob cache in dawn_cache.db: one row per Dawn key (its XXH128 hash), the value
// zstd-compressed when that makes it smaller. Every operation runs in its own transaction
// under one mutex; Dawn calls in from whatever thread builds shaders or pipelines.
#include "doredo/webgpu/gpu_cache.hpp"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <sqlite3.h>
// XXH128 sits in the static-linking section of this xxHash release; the library exports it.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>
#include <zstd.h>

#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/sqlite.hpp"

namespace doredo::webgpu {

namespace {

constexpr Module CacheLog("doredo::gpu::cache");

constexpr int CACHE_SCHEMA = 2;
constexpr uint64_t VacuumPrunePercentThreshold = 25;

constexpr const char* kSchemaScript =
    "DROP TABLE IF EXISTS cache;\n"
    "CREATE TABLE cache (\n"
    "  key BLOB PRIMARY KEY NOT NULL,\n"
    "  value BLOB NOT NULL,\n"
    "  size INTEGER NOT NULL,\n"
    "  compressed INTEGER NOT NULL\n"
    ");\n"
    "DELETE FROM doredo_schema;\n"
    "INSERT INTO doredo_schema VALUES (2);";
constexpr const char* kCountSql = "SELECT COUNT(*) FROM cache";

using KeyHash = std::array<uint8_t, 16>;

sqlite3* db = nullptr;
sqlite3_stmt* load_stmt = nullptr;
sqlite3_stmt* store_stmt = nullptr;
bool cache_broken = false;
std::mutex cache_mutex;
std::vector<KeyHash> cache_keys_used;
std::vector<uint8_t> compress_buffer;

KeyHash hash_key(const void* key, size_t keySize) {
  const XXH128_hash_t hash = XXH128(key, keySize, 0);
  KeyHash bytes;
  std::memcpy(bytes.data(), &hash, bytes.size());
  return bytes;
}

// Bind and reset failures do not stop the operation; they are only reported.
void check(int rc) {
  if (rc != SQLITE_OK) {
    CacheLog.error("SQLite operation failed: {}", db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
}

void close_database() {
  if (load_stmt != nullptr) {
    check(sqlite3_finalize(load_stmt));
    load_stmt = nullptr;
  }
  if (store_stmt != nullptr) {
    check(sqlite3_finalize(store_stmt));
    store_stmt = nullptr;
  }
  if (db != nullptr) {
    if (sqlite3_close(db) != SQLITE_OK) {
      CacheLog.error("SQLite operation failed: {}", sqlite3_errmsg(db));
    }
    db = nullptr;
  }
}

// True when the schema is current or has just been made current.
bool ensure_schema_up_to_date() {
  sqlite::Transaction transaction(db, CacheLog);
  if (!transaction) {
    CacheLog.error("Failed to open schema check transaction");
    return false;
  }
  std::string error;
  if (!sqlite::exec(db, "CREATE TABLE IF NOT EXISTS doredo_schema(value INTEGER);", &error)) {
    CacheLog.error("Failed to create schema table: {}", error);
    return false;
  }
  sqlite3_stmt* check_stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT * FROM doredo_schema WHERE value = ?", -1, &check_stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_bind_int(check_stmt, 1, CACHE_SCHEMA);
  }
  int step = rc == SQLITE_OK ? sqlite3_step(check_stmt) : rc;
  if (step != SQLITE_ROW && step != SQLITE_DONE) {
    CacheLog.error("Failed to check schema table: {}", sqlite3_errmsg(db));
    sqlite3_finalize(check_stmt);
    return false;
  }
  sqlite3_finalize(check_stmt);
  if (step == SQLITE_ROW) {
    transaction.rollback();
    return true;
  }
  if (!sqlite::exec(db, kSchemaScript, &error)) {
    CacheLog.error("Failed to update schema: {}", error);
    return false;
  }
  // A failed commit is logged and rolled back; the statements prepared next decide.
  transaction.commit();
  return true;
}

bool cache_init() {
  if (cache_broken) {
    return false;
  }
  if (db != nullptr) {
    return true;
  }
  CacheLog.debug("SQLite version {}", sqlite3_libversion());
  const char* folder = g_config.cachePath != nullptr ? g_config.cachePath : "";
  const std::string path = io::fs_path_to_string(io::fs_path_from_string(folder) / "dawn_cache.db");
  CacheLog.debug("Using dawn cache at {}", path);

  bool ok = false;
  std::string error;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    CacheLog.error("Failed to open database: {}", db != nullptr ? sqlite3_errmsg(db) : "out of memory");
  } else if (!sqlite::exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &error)) {
    CacheLog.error("Failed to set pragmas: {}", error);
  } else if (!ensure_schema_up_to_date()) {
    CacheLog.error("Failed to validate schema");
  } else if (sqlite3_prepare_v3(db, "SELECT value, size, compressed FROM cache WHERE key = ?", -1,
                                SQLITE_PREPARE_PERSISTENT, &load_stmt, nullptr) != SQLITE_OK ||
             sqlite3_prepare_v3(db, "REPLACE INTO cache (key, value, size, compressed) VALUES (?, ?, ?, ?)", -1,
                                SQLITE_PREPARE_PERSISTENT, &store_stmt, nullptr) != SQLITE_OK) {
    CacheLog.error("Failed to prepare statement: {}", sqlite3_errmsg(db));
  } else {
    ok = true;
  }
  if (!ok) {
    CacheLog.error("SQLite DB init failed");
    cache_broken = true;
    close_database();
    return false;
  }
  CacheLog.debug("SQLite cache init succeeded");
  return true;
}

// The load statement's row: copies the blob into `value` when the caller's buffer has the
// stored size, and answers the size to report (0 for a failure).
size_t read_loaded_row(void* value, size_t valueSize, bool& used) {
  const sqlite3_int64 storedSize = sqlite3_column_int64(load_stmt, 1);
  const bool compressed = sqlite3_column_int(load_stmt, 2) != 0;
  // The file is outside input: a size that cannot be a blob's is a damaged row.
  if (storedSize < 0 || static_cast<uint64_t>(storedSize) > SIZE_MAX) {
    CacheLog.error("Cache entry has an invalid size {}", storedSize);
    return 0;
  }
  const size_t size = static_cast<size_t>(storedSize);
  if (value == nullptr || valueSize != size) {
    return size;
  }
  const void* stored = sqlite3_column_blob(load_stmt, 0);
  const size_t storedBytes = static_cast<size_t>(sqlite3_column_bytes(load_stmt, 0));
  if (compressed) {
    const size_t result = ZSTD_decompress(value, valueSize, stored, storedBytes);
    if (ZSTD_isError(result)) {
      CacheLog.error("zstd decompression error: {}", ZSTD_getErrorName(result));
      return 0;
    }
    if (result != size) {
      CacheLog.error("zstd decompression size mismatch: expected {}, got {}", size, result);
      return 0;
    }
  } else if (size != 0) {
    if (stored == nullptr) {
      CacheLog.error("Cache entry is missing raw value data");
      return 0;
    }
    if (storedBytes != size) {
      CacheLog.error("Cache entry raw value has {} bytes, expected {}", storedBytes, size);
      return 0;
    }
    std::memcpy(value, stored, size);
  }
  used = true;
  return size;
}

}  // namespace

size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void*) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (!cache_init()) {
    return 0;
  }
  sqlite::Transaction transaction(db, CacheLog, "BEGIN");
  if (!transaction) {
    CacheLog.error("Failed to open load transaction");
    return 0;
  }
  const KeyHash hash = hash_key(key, keySize);
  check(sqlite3_bind_blob(load_stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC));
  size_t result = 0;
  const int step = sqlite3_step(load_stmt);
  if (step == SQLITE_ROW) {
    bool used = false;
    result = read_loaded_row(value, valueSize, used);
    if (used) {
      cache_keys_used.push_back(hash);
    }
  } else if (step != SQLITE_DONE) {
    CacheLog.error("Looking up cache key failed: {}", sqlite3_errmsg(db));
  }
  check(sqlite3_reset(load_stmt));
  check(sqlite3_clear_bindings(load_stmt));
  return result;
}

void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void*) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (!cache_init()) {
    return;
  }
  sqlite::Transaction transaction(db, CacheLog);
  if (!transaction) {
    CacheLog.error("Failed to open store transaction");
    return;
  }
  const size_t bound = ZSTD_compressBound(valueSize);
  if (ZSTD_isError(bound)) {
    CacheLog.error("Failed to calculate ZSTD_compressBound: {}", ZSTD_getErrorName(bound));
    return;
  }
  if (compress_buffer.size() < bound) {
    compress_buffer.resize(bound);
  }
  const size_t compressedSize = ZSTD_compress(compress_buffer.data(), bound, value, valueSize, 0);
  if (ZSTD_isError(compressedSize)) {
    CacheLog.error("ZSTD compression error: {}", ZSTD_getErrorName(compressedSize));
    return;
  }
  const bool compressed = compressedSize < valueSize;
  const void* stored = compressed ? compress_buffer.data() : value;
  const size_t storedSize = compressed ? compressedSize : valueSize;

  const KeyHash hash = hash_key(key, keySize);
  check(sqlite3_bind_blob(store_stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC));
  // A zero-length blob needs a non-null pointer to be a blob rather than NULL.
  static const uint8_t kEmpty = 0;
  check(sqlite3_bind_blob64(store_stmt, 2, storedSize != 0 ? stored : &kEmpty, storedSize, SQLITE_STATIC));
  check(sqlite3_bind_int64(store_stmt, 3, static_cast<sqlite3_int64>(valueSize)));
  check(sqlite3_bind_int(store_stmt, 4, compressed ? 1 : 0));
  const int step = sqlite3_step(store_stmt);
  if (step != SQLITE_DONE) {
    CacheLog.error("Failed to insert row: {}", sqlite3_errmsg(db));
  }
  sqlite3_reset(store_stmt);
  check(sqlite3_bind_null(store_stmt, 2));
  check(sqlite3_bind_null(store_stmt, 4));
  if (step != SQLITE_DONE) {
    return;
  }
  transaction.commit();
  cache_keys_used.push_back(hash);
}

void cache_prune() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (!cache_init()) {
    return;
  }
  if (cache_keys_used.empty()) {
    CacheLog.warn("Skipping Dawn cache prune because no cache keys were used");
    return;
  }
  sqlite3_int64 count = 0;
  sqlite3_int64 deleted = 0;
  {
    sqlite::Transaction transaction(db, CacheLog);
    if (!transaction) {
      CacheLog.error("Failed to open dawn cache prune transaction");
      return;
    }
    std::string error;
    if (!sqlite::exec(db,
                      "CREATE TEMP TABLE IF NOT EXISTS cache_keys_used (key BLOB PRIMARY KEY NOT NULL);"
                      "DELETE FROM cache_keys_used;",
                      &error)) {
      CacheLog.error("Failed to prepare dawn cache prune key table: {}", error);
      return;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO cache_keys_used (key) VALUES (?)", -1, &insert, nullptr) !=
        SQLITE_OK) {
      CacheLog.error("Failed to prepare dawn cache prune key insert: {}", sqlite3_errmsg(db));
      return;
    }
    for (const KeyHash& hash : cache_keys_used) {
      if (sqlite3_bind_blob(insert, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC) != SQLITE_OK) {
        CacheLog.error("Failed to bind dawn cache prune key: {}", sqlite3_errmsg(db));
        sqlite3_finalize(insert);
        return;
      }
      if (sqlite3_step(insert) != SQLITE_DONE) {
        CacheLog.error("Failed to insert dawn cache prune key: {}", sqlite3_errmsg(db));
        sqlite3_finalize(insert);
        return;
      }
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);

    sqlite3_stmt* countStmt = nullptr;
    if (sqlite3_prepare_v2(db, kCountSql, -1, &countStmt, nullptr) != SQLITE_OK) {
      CacheLog.error("Failed to prepare statement '{}': {}", kCountSql, sqlite3_errmsg(db));
      return;
    }
    if (sqlite3_step(countStmt) != SQLITE_ROW) {
      CacheLog.error("Failed to execute statement '{}': {}", kCountSql, sqlite3_errmsg(db));
      sqlite3_finalize(countStmt);
      return;
    }
    count = sqlite3_column_int64(countStmt, 0);
    sqlite3_finalize(countStmt);

    if (!sqlite::exec(db,
                      "DELETE FROM cache WHERE NOT EXISTS (  SELECT 1 FROM cache_keys_used WHERE "
                      "cache_keys_used.key = cache.key)",
                      &error)) {
      CacheLog.error("Failed to prune dawn cache rows: {}", error);
      return;
    }
    deleted = sqlite3_changes64(db);
    if (!transaction.commit()) {
      return;
    }
  }
  if (deleted == 0) {
    CacheLog.debug("Dawn cache prune completed; no stale entries found");
    return;
  }
  CacheLog.info("Pruned {} stale Dawn cache entries", deleted);
  std::string error;
  if (count != 0 &&
      static_cast<uint64_t>(deleted) * 100 >= static_cast<uint64_t>(count) * VacuumPrunePercentThreshold) {
    if (!sqlite::exec(db, "VACUUM;", &error)) {
      CacheLog.warn("Failed to vacuum dawn cache after pruning: {}", error);
      return;
    }
  }
  if (!sqlite::exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", &error)) {
    CacheLog.warn("Failed to checkpoint dawn cache WAL: {}", error);
  }
}

void cache_shutdown() {
  // No lock: the device, and with it every Dawn callback, is gone by now.
  compress_buffer = {};
  cache_keys_used = {};
  close_database();
}

namespace detail {
void cache_clear_broken() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  cache_broken = false;
}
}  // namespace detail

}  // namespace doredo::webgpu
