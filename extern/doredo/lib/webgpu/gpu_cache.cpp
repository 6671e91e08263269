// Dawn's blob cache in dawn_cache.db: one row per Dawn key (its XXH128 hash), the value
// zstd-compressed when that makes it smaller, with the blob's length and checksum. Every
// operation runs in its own transaction under one mutex; Dawn calls in from whatever
// thread builds shaders or pipelines.
//
// Dawn asks for a blob twice, first for its size and then into a buffer of that size, and
// uses the buffer whatever the second call answers. So the first call reads and checks
// the whole row and keeps the blob for the second, which copies exactly that: a prune, a
// replace or a damaged file between the two calls cannot hand Dawn a buffer that was
// never filled.
#include "doredo/webgpu/gpu_cache.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>
// XXH128 sits in the static-linking section of this xxHash release; the library exports it.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/sqlite.hpp"
#include "doredo/webgpu/gpu_cache_row.hpp"

namespace doredo::webgpu {

namespace {

constexpr Module CacheLog("doredo::gpu::cache");

constexpr int CACHE_SCHEMA = 3;
constexpr uint64_t VacuumPrunePercentThreshold = 25;

constexpr const char* kSchemaScript =
    "DROP TABLE IF EXISTS cache;\n"
    "CREATE TABLE cache (\n"
    "  key BLOB PRIMARY KEY NOT NULL,\n"
    "  value BLOB NOT NULL,\n"
    "  size INTEGER NOT NULL,\n"
    "  compressed INTEGER NOT NULL,\n"
    "  checksum INTEGER NOT NULL\n"
    ");\n"
    "DELETE FROM doredo_schema;\n"
    "INSERT INTO doredo_schema VALUES (3);";
constexpr const char* kCountSql = "SELECT COUNT(*) FROM cache";
// Lies next to the database while a start-up uses it; found by the next start, it says
// that start died in the graphics start-up, possibly on what the cache handed Dawn.
constexpr const char* kStartupMarker = "dawn_cache.starting";

using KeyHash = std::array<uint8_t, 16>;

sqlite3* db = nullptr;
sqlite3_stmt* load_stmt = nullptr;
sqlite3_stmt* store_stmt = nullptr;
sqlite3_stmt* delete_stmt = nullptr;
bool cache_broken = false;
bool startup_checked = false;
bool startup_done = false;
bool marker_written = false;
bool prune_at_close = false;
// Counts the closings, so that a blob kept for a second call never outlives its database.
uint64_t generation = 0;
std::mutex cache_mutex;
std::vector<KeyHash> cache_keys_used;
std::vector<uint8_t> compress_buffer;

// The blob the size call of this thread read and checked, for the copy call that follows.
struct HeldBlob {
  KeyHash hash{};
  uint64_t generation = 0;
  bool held = false;
  std::vector<uint8_t> bytes;
};
thread_local HeldBlob t_held;

void release(HeldBlob& held) {
  held.held = false;
  std::vector<uint8_t>().swap(held.bytes);
}

uint64_t key_seed(const KeyHash& hash) {
  uint64_t seed;
  std::memcpy(&seed, hash.data(), sizeof(seed));
  return seed;
}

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

// SQLite's answer for a file whose bytes are not a sound database.
bool is_damage(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

std::filesystem::path cache_folder() {
  return io::fs_path_from_string(g_config.cachePath != nullptr ? g_config.cachePath : "");
}

std::string database_path() { return io::fs_path_to_string(cache_folder() / "dawn_cache.db"); }

void remove_file(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void close_database() {
  for (sqlite3_stmt** stmt : {&load_stmt, &store_stmt, &delete_stmt}) {
    if (*stmt != nullptr) {
      check(sqlite3_finalize(*stmt));
      *stmt = nullptr;
    }
  }
  if (db != nullptr) {
    if (sqlite3_close(db) != SQLITE_OK) {
      CacheLog.error("SQLite operation failed: {}", sqlite3_errmsg(db));
    }
    db = nullptr;
  }
  ++generation;
}

// Closes the database and deletes its files: the next operation starts an empty one.
void discard_database() {
  close_database();
  const std::filesystem::path path = io::fs_path_from_string(database_path());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path file = path;
    file += suffix;
    remove_file(file);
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

// Opens the file and prepares the statements. On failure `damaged` says whether SQLite
// found the file's bytes unsound (rather than the file out of reach).
bool open_database(const std::string& path, bool& damaged) {
  damaged = false;
  std::string error;
  bool ok = false;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    CacheLog.error("Failed to open database: {}", db != nullptr ? sqlite3_errmsg(db) : "out of memory");
  } else if (!sqlite::exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &error)) {
    CacheLog.error("Failed to set pragmas: {}", error);
  } else if (!ensure_schema_up_to_date()) {
    CacheLog.error("Failed to validate schema");
  } else if (sqlite3_prepare_v3(db, "SELECT value, size, compressed, checksum FROM cache WHERE key = ?", -1,
                                SQLITE_PREPARE_PERSISTENT, &load_stmt, nullptr) != SQLITE_OK ||
             sqlite3_prepare_v3(db,
                                "REPLACE INTO cache (key, value, size, compressed, checksum) VALUES (?, ?, ?, ?, ?)",
                                -1, SQLITE_PREPARE_PERSISTENT, &store_stmt, nullptr) != SQLITE_OK ||
             sqlite3_prepare_v3(db, "DELETE FROM cache WHERE key = ?", -1, SQLITE_PREPARE_PERSISTENT, &delete_stmt,
                                nullptr) != SQLITE_OK) {
    CacheLog.error("Failed to prepare statement: {}", sqlite3_errmsg(db));
  } else {
    ok = true;
  }
  if (!ok) {
    damaged = db != nullptr && is_damage(sqlite3_errcode(db));
    close_database();
  }
  return ok;
}

bool cache_init() {
  if (cache_broken) {
    return false;
  }
  if (db != nullptr) {
    return true;
  }
  CacheLog.debug("SQLite version {}", sqlite3_libversion());
  const std::string path = database_path();
  CacheLog.debug("Using dawn cache at {}", path);
  const std::filesystem::path marker = cache_folder() / kStartupMarker;
  if (!startup_checked) {
    startup_checked = true;
    std::error_code ec;
    if (std::filesystem::exists(marker, ec)) {
      CacheLog.warn(
          "The previous start ended during the graphics start-up with the Dawn cache in use; the cache "
          "starts empty");
      discard_database();
    }
  }
  bool damaged = false;
  bool ok = open_database(path, damaged);
  if (!ok && damaged) {
    CacheLog.warn("The Dawn cache file is damaged; it starts empty");
    discard_database();
    ok = open_database(path, damaged);
  }
  if (!ok) {
    CacheLog.error("SQLite DB init failed");
    cache_broken = true;
    return false;
  }
  if (!startup_done && !marker_written) {
    std::error_code ec;
    std::filesystem::create_directories(marker.parent_path(), ec);
    marker_written = io::write_file(marker, {});
  }
  CacheLog.debug("SQLite cache init succeeded");
  return true;
}

void remove_startup_marker() {
  if (marker_written) {
    remove_file(cache_folder() / kStartupMarker);
    marker_written = false;
  }
}

enum class RowRead { Found, Missing, DamagedFile };

// Reads the key's row into `blob`, checked whole. A damaged row is deleted and reads as
// missing.
RowRead read_row(const KeyHash& hash, std::vector<uint8_t>& blob) {
  sqlite::Transaction transaction(db, CacheLog, "BEGIN");
  if (!transaction) {
    CacheLog.error("Failed to open load transaction");
    return is_damage(sqlite3_errcode(db)) ? RowRead::DamagedFile : RowRead::Missing;
  }
  check(sqlite3_bind_blob(load_stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC));
  const int step = sqlite3_step(load_stmt);
  std::string problem;
  if (step == SQLITE_ROW) {
    CacheRowFields row;
    row.keySeed = key_seed(hash);
    const auto* stored = static_cast<const uint8_t*>(sqlite3_column_blob(load_stmt, 0));
    row.value = {stored, stored != nullptr ? static_cast<size_t>(sqlite3_column_bytes(load_stmt, 0)) : 0};
    row.size = sqlite3_column_int64(load_stmt, 1);
    row.compressed = sqlite3_column_int64(load_stmt, 2);
    row.checksum = sqlite3_column_int64(load_stmt, 3);
    problem = decode_cache_row(row, blob);
  } else if (step != SQLITE_DONE) {
    CacheLog.error("Looking up cache key failed: {}", sqlite3_errmsg(db));
  }
  check(sqlite3_reset(load_stmt));
  check(sqlite3_clear_bindings(load_stmt));
  if (step != SQLITE_ROW) {
    return step != SQLITE_DONE && is_damage(step) ? RowRead::DamagedFile : RowRead::Missing;
  }
  if (problem.empty()) {
    return RowRead::Found;
  }
  CacheLog.error("{}", problem);
  CacheLog.warn("Dropped a damaged Dawn cache entry");
  check(sqlite3_bind_blob(delete_stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC));
  if (sqlite3_step(delete_stmt) == SQLITE_DONE) {
    transaction.commit();
  }
  sqlite3_reset(delete_stmt);
  check(sqlite3_clear_bindings(delete_stmt));
  return RowRead::Missing;
}

}  // namespace

size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void*) {
  const KeyHash hash = hash_key(key, keySize);
  HeldBlob& held = t_held;
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (value != nullptr && held.held && held.hash == hash && held.generation == generation &&
      held.bytes.size() == valueSize) {
    std::memcpy(value, held.bytes.data(), valueSize);
    release(held);
    cache_keys_used.push_back(hash);
    return valueSize;
  }
  release(held);
  if (!cache_init()) {
    return 0;
  }
  std::vector<uint8_t> blob;
  const RowRead read = read_row(hash, blob);
  if (read == RowRead::DamagedFile) {
    CacheLog.warn("The Dawn cache file is damaged; it starts empty");
    discard_database();
  }
  if (read != RowRead::Found) {
    return 0;
  }
  const size_t size = blob.size();
  if (value == nullptr) {
    held.hash = hash;
    held.generation = generation;
    held.bytes = std::move(blob);
    held.held = true;
    return size;
  }
  // A caller that knows the size without asking: a buffer of another size gets only the size.
  if (valueSize == size) {
    std::memcpy(value, blob.data(), size);
    cache_keys_used.push_back(hash);
  }
  return size;
}

void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void*) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (!cache_init()) {
    return;
  }
  const KeyHash hash = hash_key(key, keySize);
  CacheRowFields row;
  row.keySeed = key_seed(hash);
  std::string error;
  if (!encode_cache_row({static_cast<const uint8_t*>(value), valueSize}, compress_buffer, row, error)) {
    CacheLog.error("{}", error);
    return;
  }
  // One transaction per row: a run killed while it writes leaves the old row or the new one.
  sqlite::Transaction transaction(db, CacheLog);
  if (!transaction) {
    CacheLog.error("Failed to open store transaction");
    return;
  }
  check(sqlite3_bind_blob(store_stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC));
  check(sqlite3_bind_blob64(store_stmt, 2, row.value.data(), row.value.size(), SQLITE_STATIC));
  check(sqlite3_bind_int64(store_stmt, 3, row.size));
  check(sqlite3_bind_int64(store_stmt, 4, row.compressed));
  check(sqlite3_bind_int64(store_stmt, 5, row.checksum));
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

void cache_startup_done() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  startup_done = true;
  remove_startup_marker();
}

void cache_prune_at_close() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  prune_at_close = true;
}

void cache_shutdown() {
  // Here the run's use is whole and no Dawn call can come between the prune's statements.
  bool prune;
  {
    std::lock_guard<std::mutex> lock(cache_mutex);
    prune = prune_at_close;
    prune_at_close = false;
  }
  if (prune) {
    cache_prune();
  }
  // No lock: the device, and with it every Dawn callback, is gone by now.
  compress_buffer = {};
  cache_keys_used = {};
  release(t_held);
  close_database();
  remove_startup_marker();
}

namespace detail {
void cache_clear_broken() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  cache_broken = false;
  startup_checked = false;
  startup_done = false;
}
}  // namespace detail

}  // namespace doredo::webgpu
