/*
 * Runs SQL with error text and wraps a transaction. The destructor rolls back unless commit
 * succeeded. After a failed begin, which is logged, commit returns false and rollback does
 * nothing.
 */
#include "doredo/sqlite.hpp"

#include <string>

namespace doredo::sqlite {

bool exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    if (error != nullptr) {
      *error = message != nullptr ? message : sqlite3_errstr(rc);
    }
    // message may still be null here, which sqlite3_free accepts.
    sqlite3_free(message);
    return false;
  }
  return true;
}

Transaction::Transaction(sqlite3* db, const Module& log, const char* begin) : m_db(db), m_log(log) {
  std::string error;
  if (exec(m_db, begin, &error)) {
    m_active = true;
  } else {
    m_log.error("Failed to start transaction: {}", error);
  }
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit() {
  if (!m_active) {
    return false;
  }
  std::string error;
  // A failed COMMIT leaves m_active set, so the destructor still rolls back.
  if (!exec(m_db, "COMMIT", &error)) {
    m_log.error("Failed to commit transaction: {}", error);
    return false;
  }
  m_active = false;
  return true;
}

void Transaction::rollback() {
  if (!m_active) {
    return;
  }
  m_active = false;
  std::string error;
  if (!exec(m_db, "ROLLBACK", &error)) {
    m_log.error("Failed to roll back transaction (uh oh?): {}", error);
  }
}

}  // namespace doredo::sqlite
