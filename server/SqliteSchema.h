#pragma once
// The SQLite store's schema and its statements that depend on a field (column names come
// from Field, never from a client). The load bench runs the same statements.
#include <string>

#include "Checked.h"

namespace lanesmith::server::sqlite_schema {

inline constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  email TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  hash TEXT PRIMARY KEY,
  kind INTEGER NOT NULL,
  uid INTEGER NOT NULL,
  expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tokens_expires ON tokens(expires);
CREATE TABLE IF NOT EXISTS records(
  uid TEXT PRIMARY KEY,
  name TEXT,
  max_dps REAL,
  max_combo REAL,
  earn_gold REAL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_max_dps ON records(max_dps, uid);
CREATE INDEX IF NOT EXISTS records_max_combo ON records(max_combo, uid);
CREATE INDEX IF NOT EXISTS records_earn_gold ON records(earn_gold, uid);
)";

// ?1 token hash, ?2 kind, ?3 now: the owner and expiry of a live token.
inline constexpr const char* kFindToken =
    "SELECT uid, expires FROM tokens WHERE hash = ?1 AND kind = ?2 AND expires > ?3";

// ?1 uid text, ?2 value: writes one member of a record; a score only when it is better.
inline std::string UpsertSql(Field field) {
    const std::string column = FieldName(field);
    const std::string condition = field == Field::Name
                                      ? "name IS NOT excluded.name"
                                      : column + " IS NULL OR " + column + " < excluded." + column;
    return "INSERT INTO records(uid, " + column + ") VALUES(?1, ?2) " +
           "ON CONFLICT(uid) DO UPDATE SET " + column + " = excluded." + column + " WHERE " +
           condition;
}

}  // namespace lanesmith::server::sqlite_schema
