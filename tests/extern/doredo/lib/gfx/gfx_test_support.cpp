/*
 * Gives the cache tests their log capture, scratch folders and SQLite access. The log callback
 * carries no context pointer, so captured lines go to one list for the whole process, guarded by a
 * mutex because module threads may log as well. Use one LogCapture at a time: a new one empties
 * the list, and the end of one detaches the callback. SQLite errors are reported as test failures
 * without stopping the test.
 */
#include "gfx_test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>

namespace gfx_test {

namespace {
std::mutex g_logMutex;
std::vector<LogLine> g_lines;

void capture(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_lines.push_back({level, module, std::string(message, length)});
}
}  // namespace

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_lines.clear();
  doredo::g_config.logCallback = &capture;
  doredo::g_config.logLevel = LOG_DEBUG;
}

LogCapture::~LogCapture() { doredo::g_config.logCallback = nullptr; }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_lines;
}

size_t LogCapture::count(DoredoLogLevel level, const std::string& part) const {
  size_t n = 0;
  // Works on a copy, so the lock is not held during the search.
  for (const LogLine& line : lines()) {
    if (line.level == level && line.text.find(part) != std::string::npos) {
      ++n;
    }
  }
  return n;
}

std::string LogCapture::dump() const {
  std::string out;
  for (const LogLine& line : lines()) {
    out += "[" + std::to_string(line.level) + "] [" + line.module + "] " + line.text + "\n";
  }
  return out;
}

ScratchFolder::ScratchFolder() {
  static std::atomic<uint32_t> serial{0};
  std::random_device random;
  m_path = std::filesystem::temp_directory_path() /
           ("velmaris-gfx-" + std::to_string(random()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code form does not throw on a file system error, which a destructor must not let
  // out.
  std::filesystem::remove_all(m_path, ec);
}

Db::Db(const std::string& path) {
  if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
    // SQLite normally hands out a handle even when opening fails, so the message can be read and
    // the destructor still closes it.
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_db);
  }
}

Db::~Db() { sqlite3_close(m_db); }

void Db::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
  }
  sqlite3_free(error);
}

long long Db::scalar(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
    return -1;
  }
  long long value = -1;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace gfx_test
