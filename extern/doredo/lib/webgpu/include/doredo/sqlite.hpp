// Small helpers over SQLite shared by the on-disc caches: a transaction guard and a
// statement reset that leaves no bindings behind.
#pragma once

#include <sqlite3.h>

#include "doredo/log.hpp"

namespace doredo::sqlite {

// Opens a transaction on construction (IMMEDIATE unless told otherwise) and rolls it back
// when destroyed while still open. Every failure is logged with SQLite's own message under
// the owner's logger.
class Transaction {
 public:
  Transaction(sqlite3* db, const Module& log, const char* begin = "BEGIN IMMEDIATE");
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // On failure the transaction stays open (the destructor or rollback ends it).
  bool commit();
  void rollback();
  explicit operator bool() const { return m_active; }

 private:
  sqlite3* m_db;
  const Module& m_log;
  bool m_active = false;
};

// Runs a script without a row callback; on failure fills `error` with SQLite's message.
bool exec(sqlite3* db, const char* sql, std::string* error);

}  // namespace doredo::sqlite
