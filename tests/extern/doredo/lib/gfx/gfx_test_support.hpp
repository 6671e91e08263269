// Shared by the frame-core cache tests: a scratch folder set as the cache and resources
// folders, a capture of the platform's log lines, and small SQLite helpers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "doredo/config.h"

namespace gfx_test {

struct LogLine {
  DoredoLogLevel level;
  std::string module;
  std::string text;
};

// Collects every log line (all levels) while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  size_t count(DoredoLogLevel level, const std::string& part) const;
  bool has(DoredoLogLevel level, const std::string& part) const { return count(level, part) > 0; }
  std::string dump() const;
};

// A fresh folder under the system's temporary folder, removed again with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// A connection of the test's own; fails the test when the file cannot be opened.
class Db {
 public:
  explicit Db(const std::string& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  sqlite3* get() const { return m_db; }
  // Runs a script; fails the test on error.
  void exec(const std::string& sql);
  // The first column of the first row as an integer (-1 without a row).
  long long scalar(const std::string& sql);

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace gfx_test
