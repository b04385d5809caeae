// A session: one SQLite connection with Oracle's transaction behaviour, its binds, result sets,
// roles, session-private temporary tables and the package state its blocks and routines keep.
#include "server/internal/TableFunctions.h"
#include "server/sql/Decimal.h"
#include "server/sql/Engine.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace server {

using internal::StatementKind;
using internal::Translation;
using internal::upperAscii;

namespace {

// Live sessions of the process, so a handle from outside is checked before use.
struct Handles {
    std::mutex mu;
    std::set<const Session*> live;
};
Handles& handles() {
    static Handles* h = new Handles; // never destroyed: a session kept in a static may close after it
    return *h;
}

// One result cell, read as readValue reads it, built straight into the result's cells. A column
// declared as a date turns numbers into dates; a column of unknown type (an expression) takes the
// type of its first value, and only its values can carry the date mark.
enum CellMode : char { kDeclared = 0, kDateColumn = 1, kExpression = 2 };

// Makes the cell at `cell` (raw room of the result's block) and says whether it holds memory of
// its own; inline in the step loop, where every cell of every result is made.
[[gnu::always_inline]] inline bool makeCell(Value* cell, sqlite3_value* v, char mode, ColumnType& type) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        if (mode == kDateColumn ||
            (mode == kExpression && sqlite3_value_subtype(v) == internal::kDateSubtype)) [[unlikely]] {
            ::new (static_cast<void*>(cell)) Value(Date{static_cast<double>(sqlite3_value_int64(v))});
            if (type == ColumnType::Unknown) type = ColumnType::Date;
        } else {
            ::new (static_cast<void*>(cell)) Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
            if (type == ColumnType::Unknown) [[unlikely]] type = ColumnType::Number;
        }
        return false;
    case SQLITE_FLOAT:
        if (mode == kDateColumn ||
            (mode == kExpression && sqlite3_value_subtype(v) == internal::kDateSubtype)) {
            ::new (static_cast<void*>(cell)) Value(Date{sqlite3_value_double(v)});
            if (type == ColumnType::Unknown) type = ColumnType::Date;
        } else {
            ::new (static_cast<void*>(cell)) Value(sqlite3_value_double(v));
            if (type == ColumnType::Unknown) [[unlikely]] type = ColumnType::Number;
        }
        return false;
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const auto n = static_cast<size_t>(sqlite3_value_bytes(v));
        if (n == 0) { // Oracle's empty string is NULL
            ::new (static_cast<void*>(cell)) Value();
            return false;
        }
        ::new (static_cast<void*>(cell)) Value(std::string_view(p, n));
        if (type == ColumnType::Unknown) [[unlikely]] type = ColumnType::Varchar2;
        return cell->ownsMemory();
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        ::new (static_cast<void*>(cell)) Value(Blob(p, p + n));
        if (type == ColumnType::Unknown) type = ColumnType::Blob;
        return cell->ownsMemory();
    }
    default:
        ::new (static_cast<void*>(cell)) Value();
        return false;
    }
}

ColumnType parseType(const char* decl, Column& col) {
    std::string d = upperAscii(decl);
    auto args = [&] {
        auto p = d.find('(');
        if (p == std::string::npos) return;
        int a = 0, b = -1;
        if (std::sscanf(d.c_str() + p, "(%d,%d)", &a, &b) >= 1) {
            col.precision = a;
            col.scale = b;
            col.size = a;
        }
    };
    if (d.rfind("NUMBER", 0) == 0 || d.rfind("INTEGER", 0) == 0 || d.rfind("FLOAT", 0) == 0 ||
        d.rfind("NUMERIC", 0) == 0 || d.rfind("DECIMAL", 0) == 0) {
        args();
        if (d.rfind("INTEGER", 0) == 0) {
            col.precision = 38;
            col.scale = 0;
        }
        if (col.precision > 0 && col.scale < 0) col.scale = 0;
        col.size = 0;
        return ColumnType::Number;
    }
    if (d.rfind("VARCHAR", 0) == 0 || d.rfind("NVARCHAR", 0) == 0) {
        args();
        col.precision = 0;
        col.scale = -1;
        return ColumnType::Varchar2;
    }
    if (d.rfind("CHAR", 0) == 0 || d.rfind("NCHAR", 0) == 0) {
        args();
        col.precision = 0;
        col.scale = -1;
        return ColumnType::Char;
    }
    if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) return ColumnType::Date;
    if (d.rfind("BLOB", 0) == 0 || d.rfind("RAW", 0) == 0 || d.rfind("LONG RAW", 0) == 0)
        return ColumnType::Blob;
    if (d.rfind("CLOB", 0) == 0 || d.rfind("NCLOB", 0) == 0 || d == "LONG") return ColumnType::Clob;
    return ColumnType::Unknown;
}

// The same few declared types come back on every execute; parsing one costs far more than finding it.
ColumnType typeOf(const char* decl, Column& col) {
    if (!decl) return ColumnType::Unknown;
    thread_local std::unordered_map<std::string, Column> known; // type and its size fields only
    auto it = known.find(decl);
    if (it == known.end()) {
        Column parsed;
        parsed.type = parseType(decl, parsed);
        it = known.emplace(decl, parsed).first;
    }
    col.precision = it->second.precision;
    col.scale = it->second.scale;
    col.size = it->second.size;
    return it->second.type;
}

void bindValue(sqlite3_stmt* s, int i, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        sqlite3_bind_null(s, i);
        break;
    case Value::Kind::Integer:
        sqlite3_bind_int64(s, i, v.asInteger());
        break;
    case Value::Kind::Real: // a double from the caller stands for its decimal value
        sqlite3_bind_double(s, i, internal::decimal15(v.asReal()));
        break;
    case Value::Kind::Text:
        sqlite3_bind_text(s, i, v.asText().data(), static_cast<int>(v.asText().size()), SQLITE_TRANSIENT);
        break;
    case Value::Kind::Blob:
        if (v.asBlob().empty())
            sqlite3_bind_zeroblob(s, i, 0);
        else
            sqlite3_bind_blob(s, i, v.asBlob().data(), static_cast<int>(v.asBlob().size()), SQLITE_TRANSIENT);
        break;
    case Value::Kind::Date:
        sqlite3_bind_double(s, i, v.asDate().days);
        break;
    }
}

bool sameNameIgnoringCase(std::string_view bindName, const std::string& upperName) {
    if (!bindName.empty() && bindName[0] == ':') bindName.remove_prefix(1);
    if (bindName.size() != upperName.size()) return false;
    for (size_t i = 0; i < bindName.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bindName[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (c != static_cast<unsigned char>(upperName[i])) return false;
    }
    return true;
}

const Value* findBind(BindList binds, const internal::BindRef& ref) {
    for (auto& b : binds)
        if (b.name == ref.name) return &b.value;
    if (ref.quoted) return nullptr;
    for (auto& b : binds)
        if (sameNameIgnoringCase(b.name, ref.name)) return &b.value;
    return nullptr;
}

// The rows of the session-private tables as they stand, kept while a transaction is begun again.
struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
struct StatementFree {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementFree>;
struct TableCopy {
    std::string name;
    int width = 0; // rowid and the table's columns
    std::string insert;
    std::vector<std::unique_ptr<sqlite3_value, ValueFree>> cells;
};
using TemporaryCopy = std::vector<TableCopy>;

OwnedStatement prepareOrRaise(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr);
    OwnedStatement owned(s);
    if (rc != SQLITE_OK) internal::raiseSqlite(db, rc);
    return owned;
}

TemporaryCopy copyTemporaryTables(sqlite3* db) {
    TemporaryCopy copy;
    auto names = prepareOrRaise(db, "SELECT name FROM temp.sqlite_master WHERE type = 'table'");
    while (sqlite3_step(names.get()) == SQLITE_ROW)
        copy.push_back({reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)), 0, {}, {}});
    for (TableCopy& t : copy) {
        auto rows = prepareOrRaise(db, "SELECT rowid, * FROM temp." + internal::quoteIdent(t.name));
        t.width = sqlite3_column_count(rows.get());
        std::string columns, values;
        for (int c = 0; c < t.width; ++c) {
            columns += (c ? ", " : "") +
                       (c ? internal::quoteIdent(sqlite3_column_name(rows.get(), c)) : std::string("rowid"));
            values += (c ? ", ?" : "?") + std::to_string(c + 1);
        }
        t.insert =
            "INSERT INTO temp." + internal::quoteIdent(t.name) + " (" + columns + ") VALUES (" + values + ")";
        int rc;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
            for (int c = 0; c < t.width; ++c) {
                t.cells.emplace_back(sqlite3_value_dup(sqlite3_column_value(rows.get(), c)));
                if (!t.cells.back()) throw OracleError(4030, "ORA-04030: out of process memory");
            }
        if (rc != SQLITE_DONE) internal::raiseSqlite(db, rc);
    }
    return copy;
}

void restoreTemporaryTables(sqlite3* db, const TemporaryCopy& copy) {
    for (const TableCopy& t : copy) {
        auto clear = prepareOrRaise(db, "DELETE FROM temp." + internal::quoteIdent(t.name));
        if (int rc = sqlite3_step(clear.get()); rc != SQLITE_DONE) internal::raiseSqlite(db, rc);
        if (t.cells.empty()) continue;
        auto insert = prepareOrRaise(db, t.insert);
        const size_t width = static_cast<size_t>(t.width);
        for (size_t row = 0; row < t.cells.size(); row += width) {
            for (size_t c = 0; c < width; ++c)
                sqlite3_bind_value(insert.get(), static_cast<int>(c + 1), t.cells[row + c].get());
            if (int rc = sqlite3_step(insert.get()); rc != SQLITE_DONE) internal::raiseSqlite(db, rc);
            sqlite3_reset(insert.get());
        }
    }
}

bool anyStatementRunning(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) return true;
    return false;
}

} // namespace

// ---- SessionImpl -------------------------------------------------------------------------------

SessionImpl::SessionImpl(DatabaseImpl& db, std::shared_ptr<Database> keep, std::string user, std::int64_t uid)
    : db_(db), keep_(std::move(keep)), conn_(std::make_unique<internal::Connection>()),
      user_(std::move(user)), uid_(uid) {
    conn_->open(db_.path(), db_.lockTimeoutMs(), true, db_.fileAccess());
    sqlite3_busy_handler(conn_->db, &SessionImpl::waitWhileBusy, this);
    if (db_.temporary()) conn_->exec("PRAGMA synchronous = OFF"); // dies with the process anyway
    internal::registerFunctions(conn_->db, *this);
    internal::registerReaches(conn_->db, *this);
    internal::installAuthorizer(conn_->db);
    syncTemporaryTables();
    loadRights();
}

SessionImpl::~SessionImpl() {
    close();
}

// Statements still running further up the stack (a routine called from a query) stay.
void SessionImpl::finalizeAll() {
    for (auto it = stmts_.begin(); it != stmts_.end();) {
        if (sqlite3_stmt_busy(it->second.stmt)) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.stmt);
        it = stmts_.erase(it);
    }
    ++stmtsGen_;
}

void SessionImpl::close() {
    if (!conn_) return;
    for (auto& [sql, p] : stmts_)
        sqlite3_finalize(p.stmt);
    stmts_.clear();
    known_.clear();
    last_ = nullptr;
    lastText_ = nullptr;
    ++stmtsGen_;
    if (!sqlite3_get_autocommit(conn_->db)) {
        sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        db_.transactionEnded();
    }
    db_.keepSequencesAfterUndo(conn_->db);
    conn_.reset();
}

void SessionImpl::notConnected() {
    throw OracleError(3114, "ORA-03114: not connected to ORACLE");
}

const std::string& SessionImpl::nameSchema() const {
    static const std::string server;
    return uid_ == 0 || definer_ > 0 ? server : user_;
}

std::shared_ptr<Database> SessionImpl::database() const {
    return keep_ ? keep_ : db_.self.lock();
}

double SessionImpl::sysdate() const {
    if (clock_) return *clock_;
    if (auto c = db_.clock()) return *c;
    return internal::machineNow();
}

// The file's stem, as Oracle gives the instance's name; a private memory database has none.
std::string SessionImpl::databaseName() const {
    if (db_.temporary() || db_.path().empty()) return "MORVA";
    std::string name = std::filesystem::path(db_.path()).stem().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool SessionImpl::inTransaction() const {
    return conn_ && !sqlite3_get_autocommit(conn_->db);
}

void SessionImpl::begin() {
    checkConnected();
    explicit_ = true;
}

void SessionImpl::syncTemporaryTables() {
    std::uint64_t gen = db_.schemaGeneration();
    if (gen == tempGen_) return;
    auto tables = db_.temporaryTables();
    for (auto& [name, t] : tables)
        if (!temps_.count(name)) {
            internal::runStoredTemporaryDdl(conn_->db, t.ddl);
            temps_.insert(name);
        }
    for (auto it = temps_.begin(); it != temps_.end();) {
        if (tables.count(*it)) {
            ++it;
            continue;
        }
        conn_->exec("DROP TABLE IF EXISTS temp." + internal::quoteIdent(*it));
        it = temps_.erase(it);
    }
    tempGen_ = gen;
}

// A rollback also takes back temporary tables first created inside the transaction; the next
// statement creates them again.
void SessionImpl::recheckTemporaryTables() {
    if (!conn_ || temps_.empty()) return;
    std::set<std::string> present;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(conn_->db, "SELECT name FROM sqlite_temp_master WHERE type = 'table'", -1, &q,
                           nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(q) == SQLITE_ROW)
        present.insert(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    bool lost = false;
    for (auto it = temps_.begin(); it != temps_.end();) {
        if (present.count(*it)) {
            ++it;
        } else {
            it = temps_.erase(it);
            lost = true;
        }
    }
    if (lost) tempGen_ = ~std::uint64_t{0};
}

void SessionImpl::keepError(std::exception_ptr error) {
    if (!pending_) pending_ = error;
}

void SessionImpl::fail(int rc, StatementKind kind, std::string_view verb) {
    if (pending_) {
        auto e = pending_;
        pending_ = nullptr;
        std::rethrow_exception(e);
    }
    internal::raiseSqlite(conn_->db, rc, kind, verb);
}

// SQLite's own wait sleeps up to 100 ms between tries; a writer of this process that ends its
// transaction wakes the waiters instead, so writers follow each other without gaps.
int SessionImpl::waitWhileBusy(void* session, int tries) {
    auto& s = *static_cast<SessionImpl*>(session);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) s.busySince_ = now;
    if (now - s.busySince_ >= std::chrono::milliseconds(s.db_.lockTimeoutMs())) return 0;
    s.db_.waitForTransactionEnd(s.busySeen_, std::chrono::milliseconds(2));
    return 1;
}

void SessionImpl::ensureTransaction(bool writesMain) {
    sqlite3_busy_handler(conn_->db, &SessionImpl::waitWhileBusy, this);
    busySeen_ = db_.transactionEnds();
    if (!inTransaction()) {
        savepoints_.clear();
        int rc = sqlite3_exec(conn_->db, writesMain ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc, StatementKind::Dml);
        return;
    }
    if (writesMain && sqlite3_txn_state(conn_->db, "main") != SQLITE_TXN_WRITE) takeWriteLock();
}

// A transaction that has only read the database (it wrote session-private rows, set a savepoint,
// read inside a block) holds a snapshot. SQLite turns it into a write only when no other session
// is writing and none has committed since; otherwise it refuses at once, without waiting. Oracle
// reads each statement as of its start, so such a transaction is begun again on the newest commit.
void SessionImpl::takeWriteLock() {
    sqlite3* db = conn_->db;
    // a write that changes nothing takes the write lock
    int rc = sqlite3_exec(db, "DELETE FROM main._MORVA_GTT WHERE 0", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) != SQLITE_BUSY) return; // the statement itself reports what it meets
    // holding no snapshot, it waited as long as the lock wait: another's transaction is still open
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE) fail(rc, StatementKind::Dml);
    if (anyStatementRunning(db))
        waitForWriteLock(rc); // a routine called from a query: its query reads on that snapshot
    else
        beginAgainOnNewestCommit();
}

// The transaction's session-private rows and savepoints are set again as they stood, so a later
// rollback (to a savepoint) still undoes what it did before. When another session's transaction
// is still open after the lock wait, the transaction stays as it was and the statement fails.
void SessionImpl::beginAgainOnNewestCommit() {
    sqlite3* db = conn_->db;
    // the rows at each savepoint, outermost first, then as they are now
    std::vector<TemporaryCopy> states(savepoints_.size() + 1);
    states.back() = copyTemporaryTables(db);
    for (size_t i = savepoints_.size(); i-- > 0;) {
        conn_->exec("ROLLBACK TO " + savepoints_[i]);
        states[i] = copyTemporaryTables(db);
    }
    conn_->exec("ROLLBACK");
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) conn_->exec("BEGIN");
    recheckTemporaryTables();
    syncTemporaryTables(); // a table first made inside the transaction is made again
    for (size_t i = 0; i < savepoints_.size(); ++i) {
        restoreTemporaryTables(db, states[i]);
        conn_->exec("SAVEPOINT " + savepoints_[i]);
    }
    restoreTemporaryTables(db, states.back());
    if (rc != SQLITE_OK) fail(rc, StatementKind::Dml);
}

// The snapshot cannot be taken again under a running query: the lock is waited for, and a commit
// made since the snapshot is a conflict no wait cures.
void SessionImpl::waitForWriteLock(int rc) {
    sqlite3* db = conn_->db;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(db_.lockTimeoutMs());
    for (;;) {
        if (sqlite3_extended_errcode(db) == SQLITE_BUSY_SNAPSHOT)
            throw OracleError(8177, "ORA-08177: can't serialize access for this transaction");
        if (std::chrono::steady_clock::now() >= until) fail(rc, StatementKind::Dml);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rc = sqlite3_exec(db, "DELETE FROM main._MORVA_GTT WHERE 0", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK || (rc & 0xff) != SQLITE_BUSY) return;
    }
}

void SessionImpl::setSavepoint(const std::string& name) {
    conn_->exec("SAVEPOINT " + name);
    savepoints_.push_back(name);
}

// RELEASE ends the savepoint and those set after it; ROLLBACK TO keeps the savepoint itself.
void SessionImpl::savepointEnded(const std::string& name, bool released) {
    for (size_t i = savepoints_.size(); i-- > 0;)
        if (savepoints_[i] == name) {
            savepoints_.resize(released ? i : i + 1);
            return;
        }
}

void SessionImpl::commit() {
    checkConnected();
    explicit_ = false;
    if (!inTransaction()) return;
    for (auto& [name, t] : db_.temporaryTables())
        if (t.deleteOnCommit && temps_.count(name))
            conn_->exec("DELETE FROM temp." + internal::quoteIdent(name));
    int rc = sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, StatementKind::Commit);
    db_.transactionEnded();
    savepoints_.clear();
    db_.sequencesCommitted(conn_->db);
    ++commits_;
}

void SessionImpl::rollback() {
    checkConnected();
    explicit_ = false;
    if (!inTransaction()) return;
    int rc = sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    db_.transactionEnded();
    savepoints_.clear();
    recheckTemporaryTables();
    db_.keepSequencesAfterUndo(conn_->db);
    if (rc != SQLITE_OK) fail(rc, StatementKind::Rollback);
}

void SessionImpl::endOfStatement(bool topLevel) {
    if (topLevel && depth_ == 0 && autoCommit_ && !explicit_ && inTransaction()) commit();
}

// The session's prepared statement for `sql`, kept for the next execute; `uncached` holds one of
// its own when the kept one is running further up the stack.
SessionImpl::Prepared* SessionImpl::prepare(const std::string& sql, std::unique_ptr<Prepared>& uncached) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end() && !sqlite3_stmt_busy(it->second.stmt)) return &it->second;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(conn_->db, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(rc, StatementKind::Query);
    }
    if (it == stmts_.end()) {
        if (stmts_.size() >= 256) finalizeAll();
        Prepared& p = stmts_[sql];
        p.stmt = s;
        return &p;
    }
    uncached = std::make_unique<Prepared>();
    uncached->stmt = s;
    return uncached.get();
}

// The columns of a statement's results, their names and declared types, and how to read each.
void describe(sqlite3_stmt* s, Columns& described, std::vector<char>& isDate) {
    const int ncol = sqlite3_column_count(s);
    std::vector<Column> columns;
    columns.reserve(static_cast<size_t>(ncol));
    isDate.assign(static_cast<size_t>(ncol), 0);
    for (int c = 0; c < ncol; ++c) {
        Column col;
        col.name = sqlite3_column_name(s, c);
        col.type = typeOf(sqlite3_column_decltype(s, c), col);
        if (col.type == ColumnType::Unknown && upperAscii(col.name) == "ROWID" &&
            !sqlite3_column_decltype(s, c))
            col.type = ColumnType::Rowid;
        isDate[static_cast<size_t>(c)] = col.type == ColumnType::Date ? kDateColumn
                                         : col.type == ColumnType::Unknown || col.type == ColumnType::Rowid
                                             ? kExpression
                                             : kDeclared;
        columns.push_back(std::move(col));
    }
    described = Columns(std::move(columns));
}

SessionImpl::Known* SessionImpl::known(std::string_view sql, const Translation*& tr,
                                       std::shared_ptr<const Translation>& unkept, bool sameAsLastText) {
    const std::uint64_t gen = db_.schemaGeneration();
    const bool serverNames = usesServerNames();
    // the same statement again, as loops send it: no hashing
    if (sameAsLastText && last_ && last_->schemaGen == gen && last_->serverNames == serverNames) {
        tr = last_->tr.get();
        return last_;
    }
    auto it = known_.find(sql);
    if (it != known_.end() && it->second.schemaGen == gen && it->second.serverNames == serverNames) {
        tr = it->second.tr.get();
        lastText_ = &it->first;
        last_ = &it->second;
        return &it->second;
    }
    unkept = db_.translation(sql, nameSchema());
    tr = unkept.get();
    if (upperAscii(sql).find("IDENTIFIED") != std::string::npos) return nullptr; // never kept
    // entries are dropped or replaced only between top-level statements, never under a running
    // one, which reads its translation through its entry
    if (depth_ > 0 && (it != known_.end() || known_.size() >= 1024)) return nullptr;
    if (it == known_.end()) {
        if (known_.size() >= 1024) {
            known_.clear();
            last_ = nullptr;
            lastText_ = nullptr;
        }
        it = known_.emplace(std::string(sql), Known{}).first;
    }
    it->second = Known{std::move(unkept), gen, stmtsGen_, {}, {}};
    it->second.serverNames = serverNames;
    lastText_ = &it->first;
    last_ = &it->second;
    return &it->second;
}

void SessionImpl::runStatements(const Translation& tr, BindList binds, ExecResult& result, Known* known) {
    // the caller's values, by position; most statements have a few
    constexpr size_t kFew = 16;
    const Value* few[kFew];
    std::vector<const Value*> many;
    const Value** values = few;
    if (tr.binds.size() > kFew) {
        many.resize(tr.binds.size());
        values = many.data();
    }
    const size_t bindCount = tr.binds.size();
    for (size_t k = 0; k < bindCount; ++k) {
        values[k] = findBind(binds, tr.binds[k]);
        if (!values[k]) throw OracleError(1008, "ORA-01008: not all variables bound");
    }
    bool query = tr.kind == StatementKind::Query;
    // a DML statement translated into several runs whole or not at all
    struct Whole {
        SessionImpl* s = nullptr;
        int unwinding = 0;
        ~Whole() {
            if (!s || !s->conn_) return;
            if (std::uncaught_exceptions() > unwinding)
                sqlite3_exec(s->conn_->db, "ROLLBACK TO MORVA_STATEMENT", nullptr, nullptr, nullptr);
            sqlite3_exec(s->conn_->db, "RELEASE MORVA_STATEMENT", nullptr, nullptr, nullptr);
            s->savepointEnded("MORVA_STATEMENT", true);
        }
    } whole;
    if (!query && tr.statements.size() > 1 && sqlite3_get_autocommit(conn_->db) == 0) {
        whole.unwinding = std::uncaught_exceptions();
        setSavepoint("MORVA_STATEMENT");
        whole.s = this;
    }
    // numbers bound where text would be converted run the form without the conversions
    bool numbers = !tr.numberStatements.empty();
    for (size_t idx : tr.numberBinds) {
        const Value::Kind kind = idx < tr.binds.size() ? values[idx]->kind() : Value::Kind::Text;
        if (kind == Value::Kind::Text || kind == Value::Kind::Blob) numbers = false;
    }
    const std::vector<std::string>& texts = numbers ? tr.numberStatements : tr.statements;
    auto keptSlots = [&]() -> std::vector<Prepared*>& {
        return numbers ? known->preparedNumbers : known->prepared;
    };
    if (known && known->stmtsGen != stmtsGen_) {
        known->prepared.clear();
        known->preparedNumbers.clear();
        known->stmtsGen = stmtsGen_;
    }
    const size_t textCount = texts.size();
    if (known && keptSlots().size() != textCount) keptSlots().assign(textCount, nullptr);
    for (size_t k = 0; k < textCount; ++k) {
        const std::string& sql = texts[k];
        std::unique_ptr<Prepared> uncached; // rare: only under a run of the same statement
        Prepared* p = known ? keptSlots()[k] : nullptr;
        if (!p || sqlite3_stmt_busy(p->stmt)) {
            const std::uint64_t before = stmtsGen_;
            p = prepare(sql, uncached);
            if (known && stmtsGen_ != before) { // preparing made room by finalizing the others
                known->prepared.clear();
                known->preparedNumbers.clear();
                keptSlots().assign(texts.size(), nullptr);
                known->stmtsGen = stmtsGen_;
            }
            if (known && !uncached) keptSlots()[k] = p;
        }
        sqlite3_stmt* s = p->stmt;
        // every parameter is bound again before the next run, so a reset is enough
        struct Guard {
            sqlite3_stmt* s;
            bool cached;
            ~Guard() {
                if (cached)
                    sqlite3_reset(s);
                else
                    sqlite3_finalize(s);
            }
        } guard{s, !uncached};
        if (p->bindOf.empty()) {
            const int count = sqlite3_bind_parameter_count(s);
            p->bindOf.assign(static_cast<size_t>(count) + 1, -1); // one more: never empty once read
            for (int i = 1; i <= count; ++i) {
                const char* name = sqlite3_bind_parameter_name(s, i);
                if (name && name[0] == '?') p->bindOf[static_cast<size_t>(i)] = std::atoi(name + 1) - 1;
            }
        }
        const int* bindOf = p->bindOf.data();
        const size_t parameters = p->bindOf.size();
        for (size_t i = 1; i < parameters; ++i) {
            const int idx = bindOf[i];
            if (idx >= 0 && static_cast<size_t>(idx) < bindCount)
                bindValue(s, static_cast<int>(i), *values[idx]);
        }
        // another session's DDL re-prepares the statement inside SQLite: its columns are read again
        if (query && p->describedAt != db_.schemaGeneration()) {
            describe(s, p->columns, p->isDate);
            p->describedAt = db_.schemaGeneration();
            p->types.clear();
            p->typedByValues = false;
            for (const Column& c : p->columns) {
                p->types.push_back(c.type);
                p->typedByValues = p->typedByValues || c.type == ColumnType::Unknown;
            }
        }
        const int ncol = query ? static_cast<int>(p->columns.size()) : 0;
        ColumnType* types = nullptr;
        if (query) {
            result.hasResultSet = true;
            result.result.columns = p->columns;
            result.result.rows.reset(static_cast<size_t>(ncol));
            // only expression columns take a type from this run's values
            if (p->typedByValues)
                for (int c = 0; c < ncol; ++c)
                    p->types[static_cast<size_t>(c)] = p->columns[static_cast<size_t>(c)].type;
            types = p->types.data();
        }
        const char* isDate = p->isDate.data();
        // read before the steps: their file-lock system calls push it out of the cache
        const bool typedByValues = query && p->typedByValues;
        for (;;) {
            int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) [[unlikely]]
                fail(rc, tr.kind, sql);
            if (!query) continue;
            Rows& rows = result.result.rows;
            const Rows::RowRoom room = rows.nextRow();
            Value* cell = room.cells;
            int made = 0;
            bool owning = false;
            try {
                for (; made < ncol; ++made)
                    owning |= makeCell(cell + made, sqlite3_column_value(s, made), isDate[made], types[made]);
            } catch (...) { // a text or blob past memory: the cells made so far are let go with the block
                room.block.added(static_cast<size_t>(made), true);
                throw;
            }
            rows.rowMade(room, owning);
        }
        // an expression's type is its first value's: these results' columns are their own
        if (typedByValues)
            for (int c = 0; c < ncol; ++c)
                if (types[c] != p->columns[static_cast<size_t>(c)].type)
                    result.result.columns.setType(static_cast<size_t>(c), types[c]);
        if (pending_) [[unlikely]]
            fail(SQLITE_ERROR, tr.kind);
        if (!query && !(tr.countFirstOnly && k != 0))
            result.rowsAffected += sqlite3_changes64(conn_->db);
    }
}

void SessionImpl::runTranslation(const Translation& tr, BindList binds, ExecResult& result,
                                 Known* known) {
    runStatements(tr, binds, result, known);
}

void SessionImpl::runDdl(const Translation& tr) {
    commit();
    if (tr.ddl == internal::DdlAction::CreateTemporary) {
        std::string ddl = tr.statements.front();
        ddl.insert(std::strlen("CREATE TEMP TABLE "), "IF NOT EXISTS ");
        Translation reg;
        conn_->exec("BEGIN IMMEDIATE");
        try {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(
                conn_->db, "INSERT INTO _MORVA_GTT (NAME, DDL, DELETE_ON_COMMIT) VALUES (?1, ?2, ?3)", -1, &s,
                nullptr);
            if (rc != SQLITE_OK) fail(rc, StatementKind::Ddl);
            sqlite3_bind_text(s, 1, tr.object.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, ddl.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, tr.deleteOnCommit ? 1 : 0);
            rc = sqlite3_step(s);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) {
                if ((rc & 0xff) == SQLITE_CONSTRAINT)
                    throw OracleError(955, "ORA-00955: name is already used by an existing object");
                fail(rc, StatementKind::Ddl);
            }
            sqlite3_stmt* t = nullptr;
            rc =
                sqlite3_prepare_v2(conn_->db, "SELECT 1 FROM sqlite_schema WHERE name = ?1", -1, &t, nullptr);
            sqlite3_bind_text(t, 1, tr.object.c_str(), -1, SQLITE_TRANSIENT);
            bool clash = sqlite3_step(t) == SQLITE_ROW;
            sqlite3_finalize(t);
            if (clash) throw OracleError(955, "ORA-00955: name is already used by an existing object");
            conn_->exec("COMMIT");
            db_.transactionEnded();
        } catch (...) {
            sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        db_.schemaChanged();
        syncTemporaryTables();
        return;
    }
    if (tr.ddl == internal::DdlAction::ModifyColumns) {
        ensureTransaction(true);
        try {
            internal::AlteringTable altering;
            internal::modifyColumns(conn_->db, tr.object, tr.settings);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
        finalizeAll();
        db_.schemaChanged();
        return;
    }
    bool wasTemp = tr.ddl == internal::DdlAction::DropTable && temps_.count(tr.object);
    ensureTransaction(true);
    try {
        ExecResult ignored;
        std::optional<internal::AlteringTable> altering;
        if (!tr.statements.empty() && tr.statements.front().rfind("ALTER TABLE ", 0) == 0) altering.emplace();
        runTranslation(tr, {}, ignored);
        if (tr.ddl == internal::DdlAction::DropSequence && ignored.rowsAffected == 0)
            throw OracleError(2289, "ORA-02289: sequence does not exist");
        if (wasTemp) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(conn_->db, "DELETE FROM _MORVA_GTT WHERE NAME = ?1", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, tr.object.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_finalize(s);
            temps_.erase(tr.object);
        }
        commit();
    } catch (const OracleError& e) {
        rollback();
        if (tr.ddl == internal::DdlAction::CreateSequence && e.code() == 1)
            throw OracleError(955, "ORA-00955: name is already used by an existing object");
        throw;
    } catch (...) {
        rollback();
        throw;
    }
    finalizeAll();
    db_.schemaChanged();
    syncTemporaryTables();
}

// The table an INSERT, UPDATE, DELETE or MERGE writes, read from its first words, and the right
// that needs: the user's right is checked before the statement's form.
void SessionImpl::checkWriteOf(std::string_view sql) {
    if (definer_ > 0 || uid_ == 0) return;
    std::vector<internal::Token> t;
    try {
        t = internal::tokenize(sql);
    } catch (const OracleError&) {
        return;
    }
    if (t.size() < 3) return;
    size_t i = 1;
    unsigned right = 0;
    if (t[0].is("INSERT") || t[0].is("MERGE")) {
        right = t[0].is("INSERT") ? internal::kInsert : internal::kUpdate;
        if (!t[1].is("INTO")) return;
        i = 2;
    } else if (t[0].is("DELETE")) {
        right = internal::kDelete;
        if (t[1].is("FROM")) i = 2;
    } else if (t[0].is("UPDATE")) {
        right = internal::kUpdate;
    } else {
        return;
    }
    auto part = [&](size_t k) {
        return k < t.size() && (t[k].kind == internal::TokKind::Word || t[k].kind == internal::TokKind::QuotedIdent);
    };
    if (!part(i)) return;
    std::string table = t[i].text;
    if (i + 2 < t.size() && t[i + 1].kind == internal::TokKind::Dot && part(i + 2)) table += "." + t[i + 2].text;
    if (table.find('.') == std::string::npos) return; // its schema is the translator's to find
    need(table, right);
}

// The caller has checked that the session is connected.
ExecResult SessionImpl::run(std::string_view sql, BindList binds, bool topLevel, bool sameAsLastText) {
    pending_ = nullptr;
    ExecResult result;
    // the statement run last is neither a block nor one carrying a password: no need to look
    if (!sameAsLastText && accountStatement(sql)) return result;
    if (db_.schemaGeneration() != tempGen_) syncTemporaryTables();
    const Translation* tr = nullptr;
    std::shared_ptr<const Translation> unkept; // a translation no entry of the session keeps
    Known* kept;
    if (sameAsLastText && last_ && last_->schemaGen == db_.schemaGeneration() &&
        last_->serverNames == usesServerNames()) {
        kept = last_; // the same statement again, as loops send it
        tr = kept->tr.get();
    } else {
        try {
            kept = known(sql, tr, unkept, sameAsLastText);
        } catch (const OracleError& e) {
            // a write the user may not make is refused for that before for what the server lacks
            if (e.code() == 3001) checkWriteOf(sql);
            throw;
        }
    }
    // a statement run before is checked again only when the session's rights changed since
    if (db_.access().generation() != rightsGen_) refreshRights();
    if (!kept || kept->rightsChecked != rightsEpoch_ || definer_ > 0) {
        checkAccess(*tr);
        if (kept && definer_ == 0) kept->rightsChecked = rightsEpoch_;
    }
    // a write that opened its own auto-committed transaction and failed ends it: nothing of it
    // stays, and other sessions' writers do not wait for this session's next statement
    const bool ownsTransaction = (tr->locks || tr->kind == StatementKind::Dml) && topLevel && depth_ == 0 &&
                                 autoCommit_ && !explicit_ && !inTransaction();
    try {
        if (tr->kind == StatementKind::Query && !tr->locks)
            runStatements(*tr, binds, result, kept); // a plain query: nothing else to do
        else
            dispatch(*tr, binds, result, kept, topLevel);
    } catch (...) {
        if (ownsTransaction && conn_ && inTransaction()) {
            sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            db_.transactionEnded();
            recheckTemporaryTables();
        }
        // the failed statement's work is undone, the numbers it took are not
        if (conn_) db_.keepSequencesAfterUndo(conn_->db);
        throw;
    }
    return result;
}

void SessionImpl::dispatch(const Translation& tr, BindList binds, ExecResult& result, Known* kept,
                           bool topLevel) {
    // rows read for update are kept from other writers until the transaction ends
    if (tr.locks) ensureTransaction(true);
    switch (tr.kind) {
    case StatementKind::Query:
        runTranslation(tr, binds, result, kept);
        if (tr.locks) endOfStatement(topLevel);
        break;
    case StatementKind::Dml:
        ensureTransaction(!tr.targetTemporary);
        runTranslation(tr, binds, result, kept);
        endOfStatement(topLevel);
        break;
    case StatementKind::Ddl:
        runDdl(tr);
        afterDdl(tr);
        break;
    case StatementKind::Commit:
        commit();
        break;
    case StatementKind::Rollback:
        rollback();
        break;
    case StatementKind::Savepoint:
        ensureTransaction(false);
        setSavepoint(internal::quoteIdent(tr.object));
        break;
    case StatementKind::RollbackTo:
        if (!inTransaction())
            throw OracleError(1086, "ORA-01086: savepoint '" + tr.object +
                                        "' never established in this session or is invalid");
        try {
            conn_->exec("ROLLBACK TO " + internal::quoteIdent(tr.object));
            savepointEnded(internal::quoteIdent(tr.object), false);
            recheckTemporaryTables();
            db_.keepSequencesAfterUndo(conn_->db);
        } catch (const OracleError& e) {
            if (e.code() == 1086)
                throw OracleError(1086, "ORA-01086: savepoint '" + tr.object +
                                            "' never established in this session or is invalid");
            throw;
        }
        break;
    case StatementKind::AlterSession:
        for (auto& [name, value] : tr.settings) {
            if (name == "NLS_DATE_FORMAT")
                nls_.dateFormat = value;
            else if (name == "NLS_NUMERIC_CHARACTERS" && value.size() >= 2) {
                nls_.decimal = value[0];
                nls_.group = value[1];
            } else if (name == "NLS_CURRENCY") {
                nls_.currency = value;
            } else if (name == "NLS_DATE_LANGUAGE" || name == "NLS_LANGUAGE") {
                std::string v = upperAscii(value);
                nls_.portuguese =
                    v.find("PORTUGUESE") != std::string::npos || v.find("BRAZIL") != std::string::npos;
            }
        }
        break;
    case StatementKind::NoOp:
        if (tr.locks) endOfStatement(topLevel);
        break;
    }
}

// A block is one statement: on failure its own work since it began (or since its last commit)
// is undone, and work it committed stays.
ExecResult SessionImpl::runBlockGuarded(std::string_view sql, const Binds& binds) {
    checkConnected();
    std::string sp = "MORVA_BLOCK_" + std::to_string(++blocks_);
    bool saved = false;
    if (inTransaction()) {
        setSavepoint(sp);
        saved = true;
    }
    std::uint64_t commitsBefore = commits_;
    ++depth_;
    try {
        ExecResult r = internal::runBlock(*this, sql, binds);
        --depth_;
        // gone when the block rolled back to a savepoint of its caller's
        if (saved && commits_ == commitsBefore && inTransaction()) {
            sqlite3_exec(conn_->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
            savepointEnded(sp, true);
        }
        return r;
    } catch (...) {
        --depth_;
        if (conn_ && inTransaction()) {
            if (saved && commits_ == commitsBefore) {
                sqlite3_exec(conn_->db, ("ROLLBACK TO " + sp).c_str(), nullptr, nullptr, nullptr);
                sqlite3_exec(conn_->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
                savepointEnded(sp, true);
            } else {
                sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
                db_.transactionEnded();
            }
            recheckTemporaryTables();
        }
        if (conn_) db_.keepSequencesAfterUndo(conn_->db);
        throw;
    }
}

namespace {

// Only text starting with BEGIN, DECLARE, a label or a comment can be a block.
bool mayBeBlock(std::string_view sql) {
    const size_t at = sql.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return false;
    const char c = static_cast<char>(sql[at] & ~0x20);
    return c == 'B' || c == 'D' || sql[at] == '<' || sql[at] == '-' || sql[at] == '/';
}

} // namespace

ExecResult SessionImpl::execute(std::string_view sql, BindList binds) {
    checkConnected();
    startCall();
    struct EndCall {
        SessionImpl& s;
        ~EndCall() { s.endCall(); }
    } endCall{*this};
    const bool same = sameAsLast(sql);
    if (!same && mayBeBlock(sql) && internal::isBlock(sql)) {
        ExecResult r = runBlockGuarded(sql, Binds(binds.begin(), binds.end()));
        endOfStatement(true);
        return r;
    }
    return run(sql, binds, true, same);
}

ExecResult SessionImpl::runSql(std::string_view oracleSql, const Binds& binds) {
    checkConnected();
    return run(oracleSql, binds, false, sameAsLast(oracleSql));
}

std::int64_t SessionImpl::nextval(const std::string& sequence) {
    std::string name = upperAscii(sequence);
    std::int64_t v;
    // an unqualified sequence is the user's own first; the server's (or one from before names were
    // qualified) after
    std::vector<std::string> names{name};
    if (name.find('.') == std::string::npos) {
        if (nameSchema().empty())
            names.push_back(user_ + "." + name);
        else
            names.insert(names.begin(), user_ + "." + name);
    }
    for (size_t k = 0;; ++k) {
        try {
            checkSequence(names[k]);
            v = db_.nextval(conn_->db, names[k]);
            name = names[k];
            break;
        } catch (const OracleError& e) {
            if ((e.code() != 2289 && e.code() != 942) || k + 1 == names.size()) throw;
        }
    }
    currvals_[upperAscii(sequence)] = v;
    currvals_[name] = v;
    return v;
}

std::int64_t SessionImpl::currval(const std::string& sequence) {
    auto it = currvals_.find(upperAscii(sequence));
    if (it == currvals_.end())
        throw OracleError(8002, "ORA-08002: sequence " + upperAscii(sequence) +
                                    ".CURRVAL is not yet defined in this session");
    return it->second;
}

Value SessionImpl::callRoutine(const std::string& qualifiedName, std::vector<Value>& args) {
    const internal::RoutineInfo* r = internal::findRoutine(qualifiedName);
    if (!r || !r->isFunction)
        throw OracleError(904, "ORA-00904: \"" + qualifiedName + "\": invalid identifier");
    if (static_cast<int>(args.size()) < r->minArgs || static_cast<int>(args.size()) > r->maxArgs)
        throw OracleError(6553, "ORA-06553: PLS-306: wrong number or types of arguments in call to '" +
                                    qualifiedName + "'");
    if (definer_ == 0 && uid_ != 0 &&
        !(rightsOn(internal::routineObject(qualifiedName)) & internal::kExecute))
        throw OracleError(904, "ORA-00904: \"" + qualifiedName + "\": invalid identifier");
    internal::RoutineScope scope(*this, qualifiedName);
    ++depth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } guard{depth_};
    internal::RoutineCall call{*this, args};
    return r->body(call);
}

std::vector<std::vector<Value>> SessionImpl::callTableRoutine(const std::string& qualifiedName,
                                                              std::vector<Value>& args) {
    ++depth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } guard{depth_};
    return internal::runTableFunction(*this, qualifiedName, args);
}

// ---- Session -----------------------------------------------------------------------------------

Session::Session() = default;

Session::~Session() {
    {
        auto& h = handles();
        std::lock_guard g(h.mu);
        h.live.erase(this);
    }
}

std::unique_ptr<Session> Session::connect(std::shared_ptr<Database> db, const std::string& user,
                                          const std::string& password) {
    if (!db) throw OracleError(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
    auto account = db->impl().checkUser(user, password);
    if (!account) throw OracleError(1017, "ORA-01017: invalid username/password; logon denied");
    DatabaseImpl& impl = db->impl();
    if (impl.access().locked(account->name)) throw OracleError(28000, "ORA-28000: the account is locked");
    if (!impl.access().canLogIn(account->name))
        throw OracleError(1045, "ORA-01045: user " + account->name + " lacks CREATE SESSION privilege; logon denied");
    std::unique_ptr<Session> s(new Session());
    s->impl_ = std::make_unique<SessionImpl>(impl, std::move(db), account->name, account->id);
    auto& h = handles();
    std::lock_guard g(h.mu);
    h.live.insert(s.get());
    return s;
}

std::unique_ptr<Session> Session::connectAsOwner(Database& db) {
    std::unique_ptr<Session> s(new Session());
    s->impl_ = std::make_unique<SessionImpl>(db.impl(), nullptr, "SYS", 0);
    return s;
}

ExecResult Session::execute(std::string_view sql, const Binds& binds) {
    return impl_->execute(sql, binds);
}
ExecResult Session::execute(std::string_view sql, std::initializer_list<Bind> binds) {
    return impl_->execute(sql, BindList(binds.begin(), binds.size()));
}
void Session::commit() {
    impl_->commit();
}
void Session::rollback() {
    impl_->rollback();
}
bool Session::inTransaction() const {
    return impl_->inTransaction();
}
void Session::begin() {
    impl_->begin();
}
void Session::setAutoCommit(bool on) {
    impl_->setAutoCommit(on);
}
bool Session::autoCommit() const {
    return impl_->autoCommit();
}
const std::string& Session::user() const {
    return impl_->user();
}
bool Session::connected() const {
    return impl_->connected();
}
void Session::close() {
    impl_->close();
}
void Session::setCallTimeLimit(int milliseconds) {
    impl_->setCallTimeLimit(milliseconds);
}
void Session::setClock(std::optional<double> fixedDays) {
    impl_->setClock(fixedDays);
}
std::shared_ptr<Database> Session::database() const {
    return impl_->database();
}

Session* Session::fromHandle(void* handle) {
    auto& h = handles();
    std::lock_guard g(h.mu);
    auto it = h.live.find(static_cast<const Session*>(handle));
    return it == h.live.end() ? nullptr : const_cast<Session*>(*it);
}

} // namespace server
