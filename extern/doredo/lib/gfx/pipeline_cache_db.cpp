// The pipeline cache's storage: SQLite in WAL mode, one immediate transaction per batch of
// writes. Every SQLite failure of the main database gives the cache up for the run; the
// pipelines are then still built, only nothing is stored or loaded.
#include "doredo/gfx/pipeline_cache_db.hpp"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/sqlite.hpp"

namespace doredo::gfx {

namespace {

// Keeps pipeline configurations in a database keyed by type and hash, so a later run can load them
// again. Preparation opens the file, checks or rebuilds the schema, prepares the two long-lived
// statements and merges the bundled seed through the same upsert that ordinary writes use. Loading
// hands the accepted rows to remember_pipeline_config. New records pass through a mutex-guarded
// queue to one writer thread, which writes them in batches. Failures on the main connection end in
// pipeline_cache_abort, which closes everything and sets the broken flag; until that flag is
// reset, preparation refuses and queued writes are dropped.
constexpr Module PipelineCacheLog("doredo::gfx::pipeline_cache");

// Runs when the expected schema number is not found, so a schema change discards all stored rows
// instead of migrating them. The last two statements leave doredo_schema with exactly one row, the
// number that schema_matches looks for at the next open.
constexpr const char* kSchemaScript =
    "DROP TABLE IF EXISTS pipeline_cache;"
    "CREATE TABLE pipeline_cache ("
    "type INTEGER NOT NULL,"
    "hash INTEGER NOT NULL,"
    "config_version INTEGER NOT NULL,"
    "config_size INTEGER NOT NULL,"
    "config BLOB NOT NULL,"
    "first_frame_used INTEGER NOT NULL,"
    "PRIMARY KEY (type, hash));"
    "CREATE INDEX pipeline_cache_load_order_idx"
    " ON pipeline_cache(type, config_version, first_frame_used);"
    "DELETE FROM doredo_schema;"
    "INSERT INTO doredo_schema VALUES (1);";
static_assert(PipelineCacheSchema == 1, "the schema script writes the schema number");

constexpr const char* kSchemaCheckSql = "SELECT 1 FROM doredo_schema WHERE value = ?";
constexpr const char* kLoadSql =
    "SELECT config, first_frame_used FROM pipeline_cache WHERE type = ? AND config_version = ? "
    "ORDER BY first_frame_used ASC, rowid ASC";
// The primary key (type, hash) turns a repeated record into an update, so merging the same seed
// again adds no duplicates. MIN keeps the earliest use: a stored frame 120 and an incoming 45 give
// 45, and so does a stored 45 with an incoming 120. The load order depends on that value.
constexpr const char* kUpsertSql =
    "INSERT INTO pipeline_cache (type, hash, config_version, config_size, config, first_frame_used) "
    "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(type, hash) DO UPDATE SET config_version = "
    "excluded.config_version, config_size = excluded.config_size, config = excluded.config, "
    "first_frame_used = MIN(pipeline_cache.first_frame_used, excluded.first_frame_used)";
constexpr const char* kPruneSql = "DELETE FROM pipeline_cache WHERE type = ? AND config_version < ?";
constexpr const char* kSeedSql =
    "SELECT type, hash, config_version, config_size, config, first_frame_used FROM pipeline_cache";

// The connection, its statements and the broken flag are guarded by the writer mutex
// wherever another thread may look at them: producers check them before queueing while
// the writer may be giving the cache up.
sqlite3* g_pipelineCacheDb = nullptr;
sqlite3_stmt* g_pipelineCacheLoadStmt = nullptr;
sqlite3_stmt* g_pipelineCacheUpsertStmt = nullptr;
std::atomic<bool> g_pipelineCacheBroken{false};
// Filled by enqueue_pipeline_cache_write and emptied by the writer in one swap; both happen under
// the writer mutex.
std::deque<PipelineCacheWrite> g_pipelineCacheWriteQueue;
std::mutex g_pipelineCacheWriterMutex;
std::condition_variable g_pipelineCacheWriterCv;
bool g_pipelineCacheWriterStop = false;
std::thread g_pipelineCacheWriterThread;

std::string errmsg(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

// Runs a one-statement check that answers whether a row came back; false on failure.
bool schema_matches(sqlite3* db, bool& matches) {
  sqlite3_stmt* stmt = nullptr;
  // A database without the doredo_schema table already fails here. For the main database the table
  // is therefore created before this check; a seed lacking it is reported as unreadable, not as
  // having another version.
  if (sqlite3_prepare_v2(db, kSchemaCheckSql, -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_int(stmt, 1, PipelineCacheSchema);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  // Both a row and no row are valid answers. Other codes are read errors, and then `matches` is
  // left untouched.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    return false;
  }
  matches = rc == SQLITE_ROW;
  return true;
}

std::string seed_path() {
  const char* resources = g_config.resourcesPath;
  if (resources == nullptr || resources[0] == '\0') {
    return "initial_pipeline_cache.db";
  }
  // The check above ensures the string is not empty, which back() requires. "res" becomes
  // "res/initial_pipeline_cache.db", while "res/" gets no second separator.
  std::string path = resources;
  if (path.back() != '/' && path.back() != '\\') {
    path += '/';
  }
  return path + "initial_pipeline_cache.db";
}

// The seed is opened immutable through a URI, so SQLite never writes beside it (no
// journal, no shared memory), whatever folder it ships in.
std::string seed_uri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    // These characters have a meaning of their own in a URI: a bare '?' would start the parameters
    // and cut the path short. '?' is 0x3F, so its two halves 3 and 15 give "%3F"; '%' becomes
    // "%25".
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Copies the seed's rows into the main database. Needs the upsert statement prepared, because the
// rows go through write_pipeline_cache_record. Trouble with the seed itself is only logged and
// leaves the cache usable; a failed transaction start or row write on the main database gives the
// cache up.
void merge_seed() {
  const std::string path = seed_path();
  sqlite3* seed = nullptr;
  if (sqlite3_open_v2(seed_uri(path).c_str(), &seed, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_URI,
                      nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it must still be closed; closing
    // null does nothing.
    sqlite3_close(seed);
    PipelineCacheLog.info("No bundled initial pipeline cache found at '{}'", path);
    return;
  }
  struct SeedCloser {
    sqlite3* db;
    ~SeedCloser() { sqlite3_close(db); }
  } closer{seed};

  bool matches = false;
  if (!schema_matches(seed, matches)) {
    PipelineCacheLog.warn("Failed to read bundled pipeline cache schema from '{}': {}", path, errmsg(seed));
    return;
  }
  if (!matches) {
    PipelineCacheLog.warn("Bundled pipeline cache '{}' does not use schema version {}", path, PipelineCacheSchema);
    return;
  }
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(seed, kSeedSql, -1, &rows, nullptr) != SQLITE_OK) {
    PipelineCacheLog.warn("Failed to read bundled pipeline cache rows from '{}': {}", path, errmsg(seed));
    return;
  }
  struct StmtCloser {
    sqlite3_stmt* stmt;
    ~StmtCloser() { sqlite3_finalize(stmt); }
  } rowsCloser{rows};

  // Carries the failure out of the block below, so that the transaction object is gone before
  // pipeline_cache_abort closes its connection.
  bool failed = false;
  {
    sqlite::Transaction transaction(g_pipelineCacheDb, PipelineCacheLog);
    if (!transaction) {
      PipelineCacheLog.error("Failed to begin pipeline cache seed transaction");
      failed = true;
    } else {
      uint64_t merged = 0;
      uint64_t skipped = 0;
      int rc;
      while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const sqlite3_int64 type = sqlite3_column_int64(rows, 0);
        const sqlite3_int64 hash = sqlite3_column_int64(rows, 1);
        const sqlite3_int64 version = sqlite3_column_int64(rows, 2);
        const sqlite3_int64 size = sqlite3_column_int64(rows, 3);
        // A zero-length blob comes back as a null pointer, which is why null is accepted below
        // only together with size 0.
        const void* blob = sqlite3_column_blob(rows, 4);
        const sqlite3_int64 bytes = sqlite3_column_bytes(rows, 4);
        const sqlite3_int64 firstFrame = sqlite3_column_int64(rows, 5);
        // Values that do not fit the record's fields are skipped rather than truncated.
        if (type < 0 || type > 255 || version < 0 || version > 0xFFFFFFFF || size < 0 || size != bytes ||
            (blob == nullptr && size != 0) || firstFrame < 0 || firstFrame > 0xFFFFFFFF) {
          ++skipped;
          continue;
        }
        PipelineCacheWrite write;
        write.type = static_cast<ShaderType>(type);
        write.hash = static_cast<PipelineRef>(hash);
        write.configVersion = static_cast<uint32_t>(version);
        write.config = ByteBuffer(blob, static_cast<size_t>(size));
        write.firstFrameUsed = static_cast<uint32_t>(firstFrame);
        if (!write_pipeline_cache_record(write)) {
          failed = true;
          break;
        }
        ++merged;
      }
      if (!failed) {
        // An error while stepping lies with the seed, so the merge is not committed and the rows
        // merged so far are rolled back below, but the cache stays in use.
        if (rc != SQLITE_DONE) {
          PipelineCacheLog.warn("Failed while reading bundled pipeline cache rows from '{}': {}", path, errmsg(seed));
        } else if (transaction.commit()) {
          PipelineCacheLog.info("Seeded pipeline cache from '{}' ({} rows merged, {} rows skipped)", path, merged,
                                skipped);
        }
      }
      transaction.rollback();
    }
  }
  if (failed) {
    pipeline_cache_abort();
  }
}

void give_up_with(sqlite::Transaction* transaction) {
  // The rollback needs an open connection, so it comes before the abort that closes it. The
  // pointer is null when the transaction never began.
  if (transaction != nullptr) {
    transaction->rollback();
  }
  pipeline_cache_abort();
}

// Thread body. Takes the whole queue at a time and writes it in one transaction, until it is told
// to stop or a write fails. After a failure the thread ends by itself but still has to be joined
// by stop_pipeline_cache_writer.
void pipeline_cache_writer() {
  for (;;) {
    std::deque<PipelineCacheWrite> batch;
    {
      std::unique_lock<std::mutex> lock(g_pipelineCacheWriterMutex);
      g_pipelineCacheWriterCv.wait(lock,
                                   [] { return g_pipelineCacheWriterStop || !g_pipelineCacheWriteQueue.empty(); });
      // An empty queue after the wait means stop was requested. With stop set and records still
      // queued, the loop writes them first and returns on a later pass, so a normal stop loses no
      // queued record to the shutdown itself.
      if (g_pipelineCacheWriteQueue.empty()) {
        return;
      }
      // Swapping keeps the lock short: producers can go on queueing while the batch is written.
      // The lock must also be released before any failure path, because pipeline_cache_abort takes
      // the same mutex, which is not recursive.
      batch.swap(g_pipelineCacheWriteQueue);
    }
    sqlite::Transaction transaction(g_pipelineCacheDb, PipelineCacheLog);
    if (!transaction) {
      PipelineCacheLog.error("Failed to begin pipeline cache write transaction");
      give_up_with(nullptr);
      return;
    }
    for (const PipelineCacheWrite& write : batch) {
      if (!write_pipeline_cache_record(write)) {
        give_up_with(&transaction);
        return;
      }
    }
    // A failed commit loses this batch; the writer goes on with the next.
    transaction.commit();
  }
}

}  // namespace

bool pipeline_cache_usable() {
  std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
  return !g_pipelineCacheBroken && g_pipelineCacheDb != nullptr;
}

// Clears only the flag. The connection was closed by the abort, so prepare_pipeline_cache_db has
// to run again before the cache is usable.
void pipeline_cache_reset_broken() { g_pipelineCacheBroken = false; }

// Closes the cache both after failures and at a normal stop. It can be called repeatedly, since
// each pointer is nulled once released. The caller must not hold the writer mutex, and must have
// finalized its own statements on this connection.
void pipeline_cache_abort() {
  std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
  g_pipelineCacheBroken = true;
  // Statements go before the connection: sqlite3_close returns busy and leaves the connection open
  // while a statement remains.
  if (g_pipelineCacheLoadStmt != nullptr) {
    sqlite3_finalize(g_pipelineCacheLoadStmt);
    g_pipelineCacheLoadStmt = nullptr;
  }
  if (g_pipelineCacheUpsertStmt != nullptr) {
    sqlite3_finalize(g_pipelineCacheUpsertStmt);
    g_pipelineCacheUpsertStmt = nullptr;
  }
  if (g_pipelineCacheDb != nullptr) {
    sqlite3_close(g_pipelineCacheDb);
    g_pipelineCacheDb = nullptr;
  }
}

// Opens the cache, or returns true at once if it is already open. Returns false while the broken
// flag is set, and each failure on the way sets it.
bool prepare_pipeline_cache_db() {
  if (g_pipelineCacheBroken) {
    return false;
  }
  if (g_pipelineCacheDb != nullptr) {
    return true;
  }
  // Without a configured folder the path is just "pipeline_cache.db", relative to the working
  // directory.
  const char* folder = g_config.cachePath != nullptr ? g_config.cachePath : "";
  const std::string path = io::fs_path_to_string(io::fs_path_from_string(folder) / "pipeline_cache.db");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    PipelineCacheLog.error("Failed to open pipeline cache database: {}", errmsg(db));
    sqlite3_close(db);
    pipeline_cache_abort();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
    // Published before the remaining steps, so that from here on pipeline_cache_abort finds the
    // connection and closes it.
    g_pipelineCacheDb = db;
  }
  std::string error;
  // The journal mode cannot be changed inside a transaction, so this runs before the schema
  // transaction begins.
  if (!sqlite::exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &error)) {
    PipelineCacheLog.error("Failed to set pipeline cache pragmas: {}", error);
    pipeline_cache_abort();
    return false;
  }
  {
    sqlite::Transaction transaction(db, PipelineCacheLog);
    if (!transaction) {
      PipelineCacheLog.error("Failed to begin pipeline cache schema transaction");
      pipeline_cache_abort();
      return false;
    }
    // A new file has no such table, and the check below could not even be prepared without it. The
    // table then starts empty, which counts as no match and triggers the schema script.
    if (!sqlite::exec(db, "CREATE TABLE IF NOT EXISTS doredo_schema(value INTEGER);", &error)) {
      PipelineCacheLog.error("Failed to create pipeline cache schema table: {}", error);
      give_up_with(&transaction);
      return false;
    }
    bool matches = false;
    if (!schema_matches(db, matches)) {
      PipelineCacheLog.error("Failed to read pipeline cache schema version: {}", errmsg(db));
      give_up_with(&transaction);
      return false;
    }
    if (!matches && !sqlite::exec(db, kSchemaScript, &error)) {
      PipelineCacheLog.error("Failed to initialize pipeline cache schema: {}", error);
      give_up_with(&transaction);
      return false;
    }
    // A failed commit is logged and rolled back by the guard; preparation goes on.
    transaction.commit();
  }
  // Prepared only now because the statement needs the pipeline_cache table, which the script above
  // may just have created.
  if (sqlite3_prepare_v3(db, kLoadSql, -1, SQLITE_PREPARE_PERSISTENT, &g_pipelineCacheLoadStmt, nullptr) != SQLITE_OK) {
    PipelineCacheLog.error("Failed to prepare pipeline cache load statement: {}", errmsg(db));
    pipeline_cache_abort();
    return false;
  }
  if (sqlite3_prepare_v3(db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &g_pipelineCacheUpsertStmt, nullptr) !=
      SQLITE_OK) {
    PipelineCacheLog.error("Failed to prepare pipeline cache upsert statement: {}", errmsg(db));
    pipeline_cache_abort();
    return false;
  }
  // Comes last because it uses the upsert statement. It returns nothing, so the broken flag tells
  // whether it gave the cache up.
  merge_seed();
  return !g_pipelineCacheBroken;
}

// Deletes rows older than the current version of their type. With a current version of 5, a row of
// version 4 goes while 5 and 6 stay, so rows of a newer version survive.
void prune_old_pipeline_cache_versions() {
  if (!pipeline_cache_usable()) {
    return;
  }
  struct Prune {
    ShaderType type;
    uint32_t version;
    const char* failure;
  };
  static constexpr Prune kPrunes[] = {
      {ShaderType::Clear, ClearPipelineConfigVersion, "Failed to prune clear pipeline cache rows: {}"},
      {ShaderType::GX, GXPipelineConfigVersion, "Failed to prune GX pipeline cache rows: {}"},
      {ShaderType::Rml, RmlPipelineConfigVersion, "Failed to prune RmlUi pipeline cache rows: {}"},
  };
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(g_pipelineCacheDb, kPruneSql, -1, &stmt, nullptr) != SQLITE_OK) {
    PipelineCacheLog.error(fmt::runtime(kPrunes[0].failure), errmsg(g_pipelineCacheDb));
    pipeline_cache_abort();
    return;
  }
  for (const Prune& prune : kPrunes) {
    sqlite3_bind_int(stmt, 1, static_cast<int>(prune.type));
    sqlite3_bind_int64(stmt, 2, prune.version);
    // The result is kept before the reset, which readies the one statement for the next type's
    // values.
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
      PipelineCacheLog.error(fmt::runtime(prune.failure), errmsg(g_pipelineCacheDb));
      // pipeline_cache_abort does not know this local statement, and left open it would keep the
      // connection from closing. The error text is read first, while the connection still exists.
      sqlite3_finalize(stmt);
      pipeline_cache_abort();
      return;
    }
  }
  sqlite3_finalize(stmt);
}

// Passes the usable rows of one type to remember_pipeline_config, earliest used first, and returns
// how many were passed on, including those before a read error. The load statement is used without
// the mutex, so no other thread may give the cache up meanwhile.
uint32_t load_pipeline_cache_entries(uint32_t configVersion, ShaderType type) {
  if (!pipeline_cache_usable()) {
    return 0;
  }
  sqlite3_stmt* stmt = g_pipelineCacheLoadStmt;
  if (sqlite3_bind_int(stmt, 1, static_cast<int>(type)) != SQLITE_OK) {
    PipelineCacheLog.error("Failed to bind pipeline cache load type: {}", errmsg(g_pipelineCacheDb));
    pipeline_cache_abort();
    return 0;
  }
  // Bound as 64 bits because an unsigned version such as 3000000000 does not fit an int.
  if (sqlite3_bind_int64(stmt, 2, configVersion) != SQLITE_OK) {
    PipelineCacheLog.error("Failed to bind pipeline cache load config version: {}", errmsg(g_pipelineCacheDb));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    pipeline_cache_abort();
    return 0;
  }
  uint32_t count = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
    const size_t bytes = static_cast<size_t>(sqlite3_column_bytes(stmt, 0));
    // The span points into SQLite's memory for the current row and is valid only until the next
    // step or reset.
    const std::span<const uint8_t> config(blob, blob != nullptr ? bytes : 0);
    // A row of another length or version is one another build wrote: it is passed over
    // without a word, as it is at every start. The line is for rows of this build's shape
    // whose fields no build writes.
    uint32_t version = 0;
    if (config.size() != pipeline_config_size(type)) continue;
    std::memcpy(&version, config.data(), sizeof(version));
    if (version != pipeline_config_version(type)) continue;
    const std::string problem = check_pipeline_config(type, config);
    if (!problem.empty()) {
      // The row stays where it is: a row this build cannot use may still be one another build (or the
      // seed at the next start) brings back, and an unusable row costs nothing but this line.
      PipelineCacheLog.warn("Skipping damaged pipeline cache row of type {} first used at frame {}: {}",
                            static_cast<uint32_t>(type), sqlite3_column_int64(stmt, 1), problem);
      continue;
    }
    const auto firstFrame = static_cast<uint32_t>(sqlite3_column_int64(stmt, 1));
    remember_pipeline_config(type, config, firstFrame, false);
    ++count;
  }
  const bool failed = rc != SQLITE_DONE;
  if (failed) {
    PipelineCacheLog.error("Failed to read pipeline cache rows: {}", errmsg(g_pipelineCacheDb));
  }
  // The reset must come before the abort below, which finalizes this very statement.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (failed) {
    pipeline_cache_abort();
  }
  return count;
}

// Upserts one record with the shared statement; the caller provides the transaction. On failure it
// logs and returns false without aborting, since the caller has to roll back before the connection
// closes.
bool write_pipeline_cache_record(const PipelineCacheWrite& write) {
  sqlite3_stmt* stmt = g_pipelineCacheUpsertStmt;
  const char* failure = nullptr;
  static const uint8_t kEmpty = 0;
  if (sqlite3_bind_int(stmt, 1, static_cast<int>(write.type)) != SQLITE_OK) {
    failure = "Failed to bind pipeline cache type: {}";
  } else if (sqlite3_bind_int64(stmt, 2, static_cast<sqlite3_int64>(write.hash)) != SQLITE_OK) {
    failure = "Failed to bind pipeline cache hash: {}";
  } else if (sqlite3_bind_int64(stmt, 3, write.configVersion) != SQLITE_OK) {
    failure = "Failed to bind pipeline cache config version: {}";
  } else if (sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(write.config.size())) != SQLITE_OK) {
    // A null pointer would be bound as SQL NULL and violate the NOT NULL column, so an empty
    // configuration binds a dummy address with length 0.
    failure = "Failed to bind pipeline cache config size: {}";
  } else if (sqlite3_bind_blob64(stmt, 5, write.config.size() != 0 ? write.config.data() : &kEmpty, write.config.size(),
                                 SQLITE_TRANSIENT) != SQLITE_OK) {
    failure = "Failed to bind pipeline cache config blob: {}";
  } else if (sqlite3_bind_int64(stmt, 6, write.firstFrameUsed) != SQLITE_OK) {
    failure = "Failed to bind pipeline cache first-frame-used: {}";
  } else if (sqlite3_step(stmt) != SQLITE_DONE) {
    failure = "Failed to upsert pipeline cache row: {}";
  }
  if (failure != nullptr) {
    PipelineCacheLog.error(fmt::runtime(failure), errmsg(g_pipelineCacheDb));
  }
  // Done on success and failure alike: SQLite refuses to bind to a statement that has been stepped
  // and not reset.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return failure == nullptr;
}

// Queues a record for the writer, or drops it when the cache is not open. The check and the push
// share one lock, so a record cannot slip in after the cache has been given up.
void enqueue_pipeline_cache_write(PipelineCacheWrite&& write) {
  {
    std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
    if (g_pipelineCacheBroken || g_pipelineCacheDb == nullptr) {
      return;
    }
    g_pipelineCacheWriteQueue.push_back(std::move(write));
  }
  g_pipelineCacheWriterCv.notify_one();
}

void start_pipeline_cache_writer() {
  {
    std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
    g_pipelineCacheWriterStop = false;
  }
  // Assigning to a thread object that is still joinable terminates the program, so a second start
  // needs stop_pipeline_cache_writer first, even if the earlier writer has already returned.
  g_pipelineCacheWriterThread = std::thread(pipeline_cache_writer);
}

// Lets the writer finish its queue, joins it, drops what is left and closes the database. Works
// without a running writer too. It leaves the broken flag set, so pipeline_cache_reset_broken must
// come before the next preparation.
void stop_pipeline_cache_writer() {
  if (g_pipelineCacheWriterThread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
      // Set under the mutex so that the writer cannot test the old value and then sleep through
      // the notification. The lock is released before the join, as the writer needs it to finish.
      g_pipelineCacheWriterStop = true;
    }
    g_pipelineCacheWriterCv.notify_all();
    g_pipelineCacheWriterThread.join();
  }
  // Receives records that remain when the writer gave up early or never ran. Being declared
  // outside the lock, they are destroyed after it is released.
  std::deque<PipelineCacheWrite> left;
  {
    std::lock_guard<std::mutex> lock(g_pipelineCacheWriterMutex);
    g_pipelineCacheWriterStop = false;
    left.swap(g_pipelineCacheWriteQueue);
  }
  pipeline_cache_abort();
}

}  // namespace doredo::gfx
