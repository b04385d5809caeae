// What SQLite offers beyond the statements the translator writes stays shut: defensive mode, no FTS3
// tokenizer by address, no extensions, Oracle-sized values, an authorizer that refuses SQLite's own
// functions and statements on session connections, private database files, and stored definitions
// of session-private tables run only as the single CREATE they must be.
#include "server/sql/Engine.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

namespace server::internal {

namespace {

thread_local std::string refusedFunction;
thread_local int alteringTable = 0; // SQLite runs SQL of its own (printf, sqlite_rename_*) to alter a table

// Oracle's own functions that SQLite provides and the dialect passes through unchanged.
bool oracleNative(const std::string& upper) {
    static const std::set<std::string> names = {
        "ABS",   "AVG",    "COUNT",       "MAX",        "MIN",   "SUM",        "COALESCE",     "NULLIF",
        "LIKE",  "LENGTH", "LOWER",       "UPPER",      "LTRIM", "RTRIM",      "TRIM",         "REPLACE",
        "ROUND", "SUBSTR", "INSTR",       "SIGN",       "CEIL",  "FLOOR",      "MOD",          "POWER",
        "SQRT",  "EXP",    "LN",          "LOG",        "TRUNC", "ROW_NUMBER", "RANK",         "DENSE_RANK",
        "LAG",   "LEAD",   "FIRST_VALUE", "LAST_VALUE", "NTILE", "CUME_DIST",  "PERCENT_RANK", "NTH_VALUE",
        "COS",   "SIN",    "TAN",         "ACOS",       "ASIN",  "ATAN",       "ATAN2",        "COSH",
        "SINH",  "TANH",
    };
    return names.count(upper) > 0;
}

int authorize(void*, int action, const char*, const char* b, const char*, const char*) {
    switch (action) {
    case SQLITE_FUNCTION: { // the function's name comes second
        const std::string name = b ? upperAscii(b) : std::string();
        if (alteringTable > 0 || isRegisteredFunction(name) || oracleNative(name)) return SQLITE_OK;
        refusedFunction = b ? b : "";
        return SQLITE_DENY;
    }
    case SQLITE_PRAGMA: // the server's own catalogue look-ups only
        if (alteringTable > 0) return SQLITE_OK;
        refusedFunction.clear();
        return SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        refusedFunction.clear();
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

} // namespace

void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kValueLimit);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

void installAuthorizer(sqlite3* db) {
    sqlite3_set_authorizer(db, authorize, nullptr);
}

AlteringTable::AlteringTable() {
    ++alteringTable;
}

AlteringTable::~AlteringTable() {
    --alteringTable;
}

std::string takeRefusedFunction() {
    std::string out;
    out.swap(refusedFunction);
    return out;
}

void runStoredTemporaryDdl(sqlite3* db, const std::string& ddl) {
    static const std::string head = "CREATE TEMP TABLE IF NOT EXISTS ";
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    bool expected = ddl.compare(0, head.size(), head) == 0;
    int rc = SQLITE_OK;
    if (expected) rc = sqlite3_prepare_v2(db, ddl.c_str(), static_cast<int>(ddl.size()), &s, &tail);
    if (expected && rc == SQLITE_OK && tail)
        for (const char* p = tail; *p; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p))) expected = false;
    if (rc != SQLITE_OK) raiseSqlite(db, rc);
    if (!expected || !s) {
        sqlite3_finalize(s);
        throw OracleError(600, "ORA-00600: internal error code, arguments: [stored definition of a "
                               "temporary table refused]");
    }
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) raiseSqlite(db, rc);
}

void createPrivateFile(const std::string& path) {
    if (path.empty() || path == ":memory:") return;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    // an existing file is opened as it is; SQLite gives its -wal and -shm files the same mode
}

} // namespace server::internal
