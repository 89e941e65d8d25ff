#pragma once
// Shared pieces of the store tests: a fixture with its own folder and log capture, and direct SQLite
// access for preparing files the store must cope with.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_defaults.h"
#include "engine/store/store_lock.h"
#include "tests/engine/files/temp_folder.h"

namespace engine::testing {

// Runs sql on the database at path through a connection of its own.
inline void execSql(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// The first column of the first row of sql on the database at path; -1 when there is none.
inline std::int64_t queryInt(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::int64_t result = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { StoreDefaults::clear(); }
    void TearDown() override { StoreDefaults::clear(); }

    // The store file's path with suffix appended ("-wal", ".corrupt-1").
    std::filesystem::path withSuffix(const std::string& suffix) const {
        std::filesystem::path p = path;
        p += suffix;
        return p;
    }

    TempFolder temp;
    const std::filesystem::path path = temp / KeyValueStore::kFileName;
    LogCapture log;
    KeyValueStore store;
};

}  // namespace engine::testing
