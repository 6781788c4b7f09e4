#pragma once
// The rows of the service event log (services.db in the data directory), for
// tests that check what a service stand-in saw.
#include <sqlite3.h>
#include <string>
#include <vector>

namespace test_support {

struct ServiceEventRow {
    double time = 0;
    std::string service, name, detail;
};

// Every row in order; empty when the file cannot be read.
inline std::vector<ServiceEventRow> readServiceEvents(const std::string& path) {
    std::vector<ServiceEventRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT time, service, name, detail FROM events ORDER BY id", -1, &q,
                           nullptr) == SQLITE_OK) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(q, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        while (sqlite3_step(q) == SQLITE_ROW)
            rows.push_back({sqlite3_column_double(q, 0), text(1), text(2), text(3)});
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

} // namespace test_support
