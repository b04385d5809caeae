// Fixed planner statistics: only the figures the planner gets wrong are stated, the rest stays at
// SQLite's defaults, so every other plan is the one it was. The figures describe how the data is
// shaped, not how much there is, and nothing gathers over them.
#include "server/sql/Statistics.h"

#include "server/sql/Engine.h"

#include <sqlite3.h>
#include <string>

namespace server::internal {

namespace {

struct IndexStatistics {
    const char* table;
    const char* index;
    // sqlite_stat1's figures: the table's rows, then the rows per value of each leading column.
    // A million rows is what SQLite assumes of a table it has no figures for.
    const char* stat;
};

// A representative is one entity's: without this the default of ten rows per value makes a
// look-up by entity seem dearer than the day's orders, and the same-day count of the load lists
// reads every order of the day for every order listed.
constexpr IndexStatistics kStatistics[] = {
    {"MORVA_FIN.REPRESENTANTE", "MORVA_FIN.IX_REPRESENTANTE_ENTIDADE", "1000000 1"},
};

bool indexExists(sqlite3* db, const char* index) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, index, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// Whether sqlite_stat1 holds exactly this row for the index.
bool statisticsHeld(sqlite3* db, const IndexStatistics& st) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT stat FROM sqlite_stat1 WHERE tbl = ?1 AND idx = ?2", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false; // no statistics table yet
    }
    sqlite3_bind_text(s, 1, st.table, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, st.index, -1, SQLITE_STATIC);
    int rows = 0;
    bool same = false;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        same = text != nullptr && std::string(text) == st.stat;
    }
    sqlite3_finalize(s);
    return rows == 1 && same;
}

void writeStatistics(const Connection& c, const IndexStatistics& st) {
    // ANALYZE of the index makes sqlite_stat1 when the file has none; its own row is replaced below
    c.exec("ANALYZE \"" + std::string(st.index) + "\"");
    sqlite3_stmt* s = nullptr;
    for (const char* sql : {"DELETE FROM sqlite_stat1 WHERE tbl = ?1 AND idx = ?2",
                            "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, ?2, ?3)"}) {
        if (sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr) != SQLITE_OK)
            raiseSqlite(c.db, sqlite3_errcode(c.db));
        sqlite3_bind_text(s, 1, st.table, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, st.index, -1, SQLITE_STATIC);
        if (sqlite3_bind_parameter_count(s) == 3) sqlite3_bind_text(s, 3, st.stat, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) raiseSqlite(c.db, rc);
    }
}

} // namespace

void installStatistics(DatabaseImpl& db) {
    if (db.readOnly()) return;
    Connection c;
    c.open(db.path(), db.lockTimeoutMs(), false, FileAccess::Existing);
    for (const IndexStatistics& st : kStatistics) {
        if (!indexExists(c.db, st.index) || statisticsHeld(c.db, st)) continue;
        c.exec("BEGIN IMMEDIATE");
        try {
            writeStatistics(c, st);
            c.exec("COMMIT");
        } catch (...) {
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

} // namespace server::internal
