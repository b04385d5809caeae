// ALTER TABLE ... MODIFY for the length of a character column. SQLite has no such statement; the
// length is the server's own bound (the declared type), the stored values keep their text affinity,
// so the table's stored definition is rewritten in place, as SQLite allows for changes that leave
// the stored rows as they are.
#include "server/sql/Engine.h"

#include <charconv>
#include <sqlite3.h>

namespace server::internal {

namespace {

struct Statement {
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) raiseSqlite(db, rc, StatementKind::Ddl);
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) raiseSqlite(db_, rc, StatementKind::Ddl);
        return false;
    }
    sqlite3* db_;
    sqlite3_stmt* s = nullptr;
};

void exec(sqlite3* db, const std::string& sql) {
    Statement st(db, sql);
    while (st.step()) {
    }
}

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Defensive mode keeps the stored definitions read-only; it is lifted for this change alone.
class WritableSchema {
public:
    explicit WritableSchema(sqlite3* db) : db_(db) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
        exec(db_, "PRAGMA writable_schema = ON");
    }
    ~WritableSchema() {
        sqlite3_exec(db_, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
    WritableSchema(const WritableSchema&) = delete;
    WritableSchema& operator=(const WritableSchema&) = delete;

private:
    sqlite3* db_;
};

// The declared type that follows the column's quoted name in the definition: its words and an
// optional parenthesised length.
bool replaceType(std::string& ddl, const std::string& column, const std::string& type) {
    const std::string name = quoted(column) + " ";
    size_t at = ddl.find(name);
    while (at != std::string::npos && at > 0 && ddl[at - 1] != '(' && ddl[at - 1] != ' ' && ddl[at - 1] != ',')
        at = ddl.find(name, at + 1);
    if (at == std::string::npos) return false;
    const size_t begin = at + name.size();
    size_t end = begin;
    while (end < ddl.size() && ddl[end] != '(' && ddl[end] != ' ' && ddl[end] != ',' && ddl[end] != ')')
        ++end;
    if (end < ddl.size() && ddl[end] == '(') {
        const size_t close = ddl.find(')', end);
        if (close == std::string::npos) return false;
        end = close + 1;
    }
    ddl.replace(begin, end - begin, type);
    return true;
}

long long lengthOf(const std::string& type) {
    const size_t open = type.find('(');
    const std::string digits = type.substr(open + 1, type.size() - open - 2);
    long long n = 0;
    // "10", "10 BYTE", "10 CHAR": the number first
    if (std::from_chars(digits.data(), digits.data() + digits.size(), n).ec != std::errc())
        throw OracleError(910, "ORA-00910: specified length too long for its datatype");
    return n;
}

} // namespace

void modifyColumns(sqlite3* db, const std::string& table,
                   const std::vector<std::pair<std::string, std::string>>& columns) {
    std::string ddl;
    {
        Statement q(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        sqlite3_bind_text(q.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (!q.step()) throw OracleError(942, "ORA-00942: table or view does not exist");
        ddl = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    }
    for (const auto& [column, type] : columns) {
        // byte semantics, as the bound every insert and update checks
        const long long limit = lengthOf(type);
        Statement values(db, "SELECT " + quoted(column) + " FROM " + quoted(table) + " WHERE " +
                                 quoted(column) + " IS NOT NULL");
        while (values.step())
            if (sqlite3_column_bytes(values.s, 0) > limit)
                throw OracleError(1441,
                                  "ORA-01441: cannot decrease column length because some value is too big");
        if (!replaceType(ddl, column, type))
            throw OracleError(904, "ORA-00904: \"" + column + "\": invalid identifier");
    }
    int version = 0;
    {
        Statement v(db, "PRAGMA schema_version");
        if (v.step()) version = sqlite3_column_int(v.s, 0);
    }
    WritableSchema writable(db);
    {
        Statement u(db, "UPDATE sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2");
        sqlite3_bind_text(u.s, 1, ddl.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(u.s, 2, table.c_str(), -1, SQLITE_TRANSIENT);
        u.step();
    }
    // a new schema version makes every connection read the definition again
    exec(db, "PRAGMA schema_version = " + std::to_string(version + 1));
}

} // namespace server::internal
