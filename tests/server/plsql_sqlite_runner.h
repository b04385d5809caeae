// A statement runner over raw SQLite for the block and package tests: it runs what it is sent
// as SQLite SQL (with SYSDATE and a few Oracle functions added) and records every statement.
#pragma once

#include "server/internal/Runner.h"

#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace plsql_test {

using server::Bind;
using server::Binds;
using server::ExecResult;
using server::OracleError;
using server::Value;

// One recorded statement. Text and binds are copied, because the caller's string_view and bind
// list need not outlive the call.
struct Sent {
    std::string sql;
    Binds binds;
};

// The interpreter under test sends its SQL to runSql, which records it and passes it to run, where
// it is prepared, bound and stepped in SQLite. A transaction is open from the constructor to the
// destructor: commit, rollback and schema each end one and start the next. Errors leave run as
// OracleError with an Oracle code, so that handlers in a block can react to them.
class SqliteRunner : public server::internal::StatementRunner {
public:
    // A fixed time makes date results repeatable. The SQL function SYSDATE and the sysdate()
    // method both return it, so SQL and interpreted code agree; TRUNC of it is 46000.
    static constexpr double kClock = 46000.5; // the server clock, in days

    SqliteRunner() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
        // Each schema is an attached in-memory database, so SQLite resolves a name such as MORVA.T
        // as database and table without any rewriting.
        for (const char* schema : {"MORVA", "MORVA_FIS"})
            raw(std::string("ATTACH ':memory:' AS ") + schema);
        // DUAL needs exactly one row, or SELECT ... FROM DUAL would return nothing or repeat its
        // result.
        raw("CREATE TABLE DUAL (DUMMY TEXT)");
        raw("INSERT INTO DUAL VALUES ('X')");
        sqlite3_create_function(db_, "SYSDATE", 0, SQLITE_UTF8, nullptr, &sysdateFn, nullptr, nullptr);
        sqlite3_create_function(db_, "TO_NUMBER", 1, SQLITE_UTF8, nullptr, &toNumberFn, nullptr, nullptr);
        sqlite3_create_function(db_, "TO_CHAR", 1, SQLITE_UTF8, nullptr, &toCharFn, nullptr, nullptr);
        sqlite3_create_function(db_, "TRUNC", 1, SQLITE_UTF8, nullptr, &truncFn, nullptr, nullptr);
        // Opens the first transaction. SQLite refuses COMMIT or ROLLBACK when none is open, so the
        // methods below depend on this line.
        raw("BEGIN");
    }
    ~SqliteRunner() override { sqlite3_close(db_); }
    // The object owns the connection, and a copy would close the same handle twice.
    SqliteRunner(const SqliteRunner&) = delete;
    SqliteRunner& operator=(const SqliteRunner&) = delete;

    // Schema set-up for a test, outside the recorded statements.
    void raw(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases the buffer that SQLite allocated
            // for it.
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg + " in " + sql);
        }
    }

    // Tables and rows a test starts from, committed.
    void schema(const std::string& sql) {
        // SQLite can roll back table definitions too, so the COMMIT that follows is what keeps
        // these tables when a test later calls rollback().
        raw(sql);
        raw("COMMIT");
        raw("BEGIN");
    }

    // Rows of a query, outside the recorded statements.
    std::vector<std::vector<Value>> rows(const std::string& sql) { return run(sql, {}).result.rows; }

    ExecResult runSql(std::string_view oracleSql, const Binds& binds) override {
        // Recorded before it runs, so a statement that fails is in the list too, with its text as
        // it was sent and not as rewritten for SQLite.
        sent.push_back(Sent{std::string(oracleSql), binds});
        std::string sql(oracleSql);
        // SQLite has no such statement. It is recorded and then answered with an empty result. The
        // match is on upper-case text at the very start.
        if (sql.rfind("ALTER SESSION", 0) == 0) return {};
        return run(withSysdateCalls(sql), binds);
    }
    void commit() override {
        // COMMIT ends the open transaction and BEGIN starts the next, so work never runs outside
        // one. If COMMIT fails, raw throws and the counter stays as it was.
        raw("COMMIT");
        raw("BEGIN");
        ++commits;
    }
    void rollback() override {
        // Takes back what was done since the last commit or schema() call. Package state lives in
        // a C++ map and is not affected.
        raw("ROLLBACK");
        raw("BEGIN");
        ++rollbacks;
    }
    const std::string& user() const override { return user_; }
    double sysdate() const override { return kClock; }
    // Handed out by reference, so values that one block stores are there for the next block on
    // this runner.
    std::map<std::string, Value>& packageState() override { return state_; }

    std::vector<Sent> sent;
    int commits = 0;
    int rollbacks = 0;

private:
    // SQLite needs parentheses to call a function, so "TRUNC(SYSDATE)" becomes "TRUNC(SYSDATE())".
    // A letter or digit just before the word means it is the tail of a longer name, which is left
    // alone. Near the end of the text compare sees fewer than seven characters and simply does not
    // match.
    static std::string withSysdateCalls(const std::string& sql) {
        std::string out;
        for (std::size_t p = 0; p < sql.size();) {
            if (sql.compare(p, 7, "SYSDATE") == 0 &&
                (p == 0 || !std::isalnum(static_cast<unsigned char>(sql[p - 1])))) {
                out += "SYSDATE()";
                p += 7;
            } else {
                out += sql[p++];
            }
        }
        return out;
    }

    static void sysdateFn(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_double(c, kClock); }
    static void toNumberFn(sqlite3_context* c, int, sqlite3_value** v) {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL) return sqlite3_result_null(c);
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
        char* end = nullptr;
        double d = std::strtod(s, &end);
        // The number must take up the whole text: "12" and "1.5" pass, while "12a" and a text
        // without digits are errors. The message starts with the Oracle code so that run can
        // recover it.
        if (end == s || *end) return sqlite3_result_error(c, "ORA-01722: invalid number", -1);
        // A whole value is returned as an integer, so "7" comes back as Integer 7 and not as Real
        // 7.0.
        if (d == static_cast<double>(static_cast<sqlite3_int64>(d)))
            return sqlite3_result_int64(c, static_cast<sqlite3_int64>(d));
        sqlite3_result_double(c, d);
    }
    static void toCharFn(sqlite3_context* c, int, sqlite3_value** v) {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL) return sqlite3_result_null(c);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the argument's buffer is not valid
        // after the call.
        sqlite3_result_text(c, reinterpret_cast<const char*>(sqlite3_value_text(v[0])), -1, SQLITE_TRANSIENT);
    }
    static void truncFn(sqlite3_context* c, int, sqlite3_value** v) {
        sqlite3_result_int64(c, static_cast<sqlite3_int64>(sqlite3_value_double(v[0])));
    }

    // Bind names ignore case, as in Oracle: :Total finds a bind called "total". The first match
    // wins, and nullptr means there is none.
    static const Value* find(const Binds& binds, std::string name) {
        for (auto& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const auto& b : binds) {
            std::string n = b.name;
            for (auto& ch : n)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (n == name) return &b.value;
        }
        return nullptr;
    }

    ExecResult run(const std::string& sql, const Binds& binds) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw OracleError(900, std::string("ORA-00900: ") + sqlite3_errmsg(db_));
        // Releases the statement on each way out, including the throws for a missing bind or a
        // failed step.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } fin{st};
        // SQLite numbers parameters from 1 and gives a repeated name one number, so a bind used
        // twice is set once. The returned name includes the colon, which name + 1 skips. A
        // nameless parameter cannot be looked up and counts as unbound.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            const Value* v = name ? find(binds, name + 1) : nullptr;
            if (!v) throw OracleError(1008, "ORA-01008: not all variables bound");
            bindValue(st, i, *v);
        }
        ExecResult out;
        int cols = sqlite3_column_count(st);
        // Having columns marks a query, so a SELECT that finds no rows still reports a result set.
        out.hasResultSet = cols > 0;
        for (int i = 0; i < cols; ++i)
            out.result.columns.push_back(server::Column{sqlite3_column_name(st, i)});
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                std::string msg = sqlite3_errmsg(db_);
                // The low byte of an extended code is the primary one, so the mask lets a primary
                // key or unique violation match SQLITE_CONSTRAINT alike.
                if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT)
                    throw OracleError(1, "ORA-00001: unique constraint violated");
                // Errors raised by the functions above carry their code in the text: "ORA-01722:
                // ..." gives "01722", which stoi turns into 1722.
                if (msg.rfind("ORA-", 0) == 0) throw OracleError(std::stoi(msg.substr(4, 5)), msg);
                throw OracleError(900, "ORA-00900: " + msg);
            }
            std::vector<Value> row;
            for (int i = 0; i < cols; ++i)
                row.push_back(column(st, i));
            out.result.rows.push_back(std::move(row));
        }
        if (!out.hasResultSet) out.rowsAffected = sqlite3_changes(db_);
        return out;
    }

    // Values are copied into the statement. A date is bound as its number of days, which makes it
    // comparable with SYSDATE.
    static void bindValue(sqlite3_stmt* st, int i, const Value& v) {
        switch (v.kind()) {
        case Value::Kind::Null:
            sqlite3_bind_null(st, i);
            break;
        case Value::Kind::Integer:
            sqlite3_bind_int64(st, i, v.asInteger());
            break;
        case Value::Kind::Real:
            sqlite3_bind_double(st, i, v.asReal());
            break;
        case Value::Kind::Text:
            sqlite3_bind_text(st, i, v.asText().c_str(), -1, SQLITE_TRANSIENT);
            break;
        case Value::Kind::Blob:
            sqlite3_bind_blob(st, i, v.asBlob().data(), static_cast<int>(v.asBlob().size()),
                              SQLITE_TRANSIENT);
            break;
        case Value::Kind::Date:
            sqlite3_bind_double(st, i, v.asDate().days);
            break;
        }
    }

    // The kind follows what SQLite holds in this row, not the declared column type. A date bound
    // earlier therefore comes back as a Real number of days.
    static Value column(sqlite3_stmt* st, int i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(st, i));
        case SQLITE_TEXT:
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        case SQLITE_BLOB: {
            // For an empty blob the pointer is null and the length 0, which gives an empty range
            // and so an empty Blob.
            auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
            return Value(server::Blob(p, p + sqlite3_column_bytes(st, i)));
        }
        default:
            return Value();
        }
    }

    sqlite3* db_ = nullptr;
    std::string user_ = "KORTAVO";
    std::map<std::string, Value> state_;
};

} // namespace plsql_test
