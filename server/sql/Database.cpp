// The database: its file, the administration connection (catalog, accounts, sequences), the
// translation cache shared by its sessions, and the mapping of SQLite failures to Oracle's errors.
#include "server/settings/Settings.h"
#include "server/sql/ChangeLogs.h"
#include "server/sql/Constraints.h"
#include "server/sql/Engine.h"
#include "server/sql/Functions.h"
#include "server/sql/Password.h"
#include "server/sql/Statistics.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace server {

using internal::Connection;
using internal::upperAscii;

namespace internal {

// sqlite3_close_v2 accepts a connection that still has unfinalized statements: it is then released
// together with the last of them.
Connection::~Connection() {
    if (db) sqlite3_close_v2(db);
}

// ownerLocked opens the connection without SQLite's own mutex, so the caller must make sure that
// two threads never use it at once. Without it SQLite serializes the calls. On return the
// connection is configured and usable; on failure db is null again.
void Connection::open(const std::string& path, int lockTimeoutMs, bool ownerLocked, FileAccess access) {
    const int mutex = ownerLocked ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(access == FileAccess::Immutable ? immutableUri(path).c_str() : path.c_str(), &db,
                             openFlags(access) | mutex, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. It is set to null afterwards so that the destructor does not close it a second
        // time.
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        if ((rc & 0xff) == SQLITE_NOMEM) throw OracleError(4030, "ORA-04030: out of process memory");
        throw OracleError(27040,
                          "ORA-27040: file create error, unable to create file " + path + " (" + msg + ")");
    }
    sqlite3_extended_result_codes(db, 0);
    harden(db);
    // an unknown "name" is Oracle's invalid identifier, never SQLite's fallback to a string
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, lockTimeoutMs);
    // SQLite leaves foreign keys unenforced unless each connection turns them on, and its LIKE
    // ignores the case of ASCII letters by default, where Oracle's does not. Both settings belong
    // to the connection, not to the file.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA case_sensitive_like = ON");
    // WAL stays consistent with NORMAL; a machine crash may lose the last commits, not the file
    exec("PRAGMA synchronous = NORMAL");
    // a session keeps the pages it reads (up to 64 MB, taken as used): a result read twice is read
    // from memory, not copied in again from the file
    if (ownerLocked) exec("PRAGMA cache_size = -65536");
}

void Connection::exec(const std::string& sql) const {
    // The error text sqlite3_exec allocates is only freed: raiseSqlite reads the message from the
    // connection.
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) raiseSqlite(db, rc);
}

namespace {

// Empty means either that the prefix does not match or that nothing follows it. The chain of tests
// in raiseSqlite relies on this, taking a non-empty rest as a match.
std::string after(const std::string& msg, const std::string& prefix) {
    return msg.compare(0, prefix.size(), prefix) == 0 ? msg.substr(prefix.size()) : std::string();
}

// "S.T.C" (a mapped table and its column) as Oracle writes it: "S"."T"."C".
std::string dotted(const std::string& name) {
    std::string out;
    size_t p = 0;
    // A name without a dot passes once and comes out as a single quoted part.
    for (;;) {
        auto d = name.find('.', p);
        out += "\"" + name.substr(p, d == std::string::npos ? std::string::npos : d - p) + "\"";
        if (d == std::string::npos) break;
        out += ".";
        p = d + 1;
    }
    return out;
}

// The constraint SQLite names by its columns ("S.T.A, S.T.B"), by its own name when it has one.
std::string uniqueName(sqlite3* db, const std::string& columns) {
    // the index that holds a composite key with NULLs: "index 'TABLE$CONSTRAINT'"
    if (columns.rfind("index '", 0) == 0 && columns.size() > 8) {
        // The text is stripped of its seven leading characters and the closing quote, then split
        // at the last dollar sign: "index 'HR.EMP$UK1'" gives HR.EMP and UK1, reported as HR.UK1.
        // An index name without a dollar sign is returned as it is.
        std::string index = columns.substr(7, columns.size() - 8);
        auto cut = index.rfind('$');
        if (cut != std::string::npos)
            return internal::qualifiedConstraint(index.substr(0, cut), index.substr(cut + 1));
        return index;
    }
    // The mapped table name holds a dot itself, so each item is split at its last one: "HR.EMP.A,
    // HR.EMP.B" gives the table HR.EMP and the columns A and B. Text that does not have this form,
    // or columns for which no key is found, is reported as SQLite wrote it.
    std::string table;
    std::vector<std::string> cols;
    for (size_t p = 0; p < columns.size();) {
        size_t c = columns.find(", ", p);
        if (c == std::string::npos) c = columns.size();
        std::string item = columns.substr(p, c - p);
        auto dot = item.rfind('.');
        if (dot == std::string::npos) return columns;
        table = item.substr(0, dot);
        cols.push_back(item.substr(dot + 1));
        p = c + 2;
    }
    std::string name = db ? internal::uniqueConstraintName(db, table, cols) : std::string();
    return name.empty() ? columns : name;
}

} // namespace

// Never returns: every path throws an OracleError. Many SQLite failures share one result code, so
// most cases are told apart by the message text, and the order of the tests matters where one
// message could satisfy several. The statement must be SQLite's text with its verb in capitals;
// when it is empty, the errors that depend on it take their insert form.
void raiseSqlite(sqlite3* db, int rc, StatementKind kind, std::string_view statement) {
    std::string_view verb = statement.substr(0, statement.find(' '));
    // The low byte is the primary result code; extended codes carry their detail above it.
    int base = rc & 0xff;
    // The message is copied before anything else runs, because looking up constraint names
    // prepares statements on the same connection, which replaces its last error.
    std::string msg = db ? sqlite3_errmsg(db) : "";
    if (base == SQLITE_INTERRUPT)
        throw OracleError(1013, "ORA-01013: user requested cancel of current operation");
    // The prefix is 32 characters long, so the rest is the function's name. This comes before the
    // general SQLITE_AUTH case, which would report missing privileges instead of an unknown
    // identifier.
    if (msg.rfind("not authorized to use function: ", 0) == 0)
        throw OracleError(904, "ORA-00904: \"" + upperAscii(msg.substr(32)) + "\": invalid identifier");
    if (base == SQLITE_AUTH) {
        const std::string refused = takeRefusedFunction();
        if (!refused.empty())
            throw OracleError(904, "ORA-00904: \"" + upperAscii(refused) + "\": invalid identifier");
        throw OracleError(1031, "ORA-01031: insufficient privileges");
    }
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
        throw OracleError(54,
                          "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    // Each test below assigns rest and checks it in one expression, so inside a branch rest is
    // what followed the prefix that matched.
    std::string rest;
    if (!(rest = after(msg, "no such table: ")).empty() || !(rest = after(msg, "no such view: ")).empty())
        throw OracleError(942, "ORA-00942: table or view does not exist");
    if (!(rest = after(msg, "no such column: ")).empty())
        throw OracleError(904, "ORA-00904: " + dotted(rest) + ": invalid identifier");
    if (!(rest = after(msg, "no such function: ")).empty())
        throw OracleError(904, "ORA-00904: " + dotted(rest) + ": invalid identifier");
    if (!(rest = after(msg, "UNIQUE constraint failed: ")).empty() ||
        !(rest = after(msg, "PRIMARY KEY constraint failed: ")).empty())
        throw OracleError(1, "ORA-00001: unique constraint (" + uniqueName(db, rest) + ") violated");
    if (!(rest = after(msg, "NOT NULL constraint failed: ")).empty()) {
        // SQLite words both cases alike; only the verb tells whether a column was being set to
        // NULL or a new row lacked its value.
        if (verb == "UPDATE")
            throw OracleError(1407, "ORA-01407: cannot update (" + dotted(rest) + ") to NULL");
        throw OracleError(1400, "ORA-01400: cannot insert NULL into (" + dotted(rest) + ")");
    }
    if (!(rest = after(msg, "CHECK constraint failed: ")).empty()) {
        // For a check SQLite gives just the constraint's name, so the schema in front comes from
        // the table the statement writes.
        std::string table = internal::tableWritten(statement);
        throw OracleError(2290, "ORA-02290: check constraint (" + internal::qualifiedConstraint(table, rest) +
                                    ") violated");
    }
    if (msg.find("FOREIGN KEY constraint failed") != std::string::npos) {
        // A DELETE is taken to have broken a key as the parent, with child rows still pointing at
        // the row. Any other statement is taken as a child write whose parent row is missing.
        bool parent = kind == StatementKind::Dml && verb == "DELETE";
        std::string name = internal::foreignKeyName(db, internal::tableWritten(statement), parent);
        // When the key cannot be told, a single space keeps the sentence whole: "integrity
        // constraint violated". With a name it reads "integrity constraint (HR.FK) violated".
        std::string shown = name.empty() ? " " : " (" + name + ") ";
        if (parent)
            throw OracleError(2292,
                              "ORA-02292: integrity constraint" + shown + "violated - child record found");
        throw OracleError(2291,
                          "ORA-02291: integrity constraint" + shown + "violated - parent key not found");
    }
    if (msg.find("already exists") != std::string::npos)
        throw OracleError(955, "ORA-00955: name is already used by an existing object");
    if (msg.find("ambiguous column name") != std::string::npos)
        throw OracleError(918, "ORA-00918: column ambiguously defined");
    if (msg.find("wrong number of arguments to function") != std::string::npos)
        throw OracleError(909, "ORA-00909: invalid number of arguments");
    // names the server keeps for itself are unknown names to a statement, as on Oracle
    if (!(rest = after(msg, "misuse of aliased window function ")).empty() ||
        !(rest = after(msg, "misuse of aliased aggregate ")).empty())
        throw OracleError(904, "ORA-00904: " + dotted(rest) + ": invalid identifier");
    if (msg.find("misuse of window function") != std::string::npos)
        throw OracleError(30483, "ORA-30483: window  functions are not allowed here");
    // SQLITE_AUTH has been dealt with above, so this catches the same refusal arriving under
    // another result code.
    if (msg == "not authorized") throw OracleError(1031, "ORA-01031: insufficient privileges");
    if (msg.find("misuse of aggregate") != std::string::npos)
        throw OracleError(934, "ORA-00934: group function is not allowed here");
    if (msg.find("do not have the same number of result columns") != std::string::npos)
        throw OracleError(1789, "ORA-01789: query block has incorrect number of result columns");
    {
        int cols = 0, vals = 0;
        char table[256];
        // A return of 3 means the table and both numbers were read. "table T has 3 columns but 2
        // values were supplied" gives cols 3 and vals 2, hence ORA-00947; with the numbers the
        // other way round it is ORA-00913. The width 255 leaves room for the terminator in the
        // buffer.
        if (std::sscanf(msg.c_str(), "table %255s has %d columns but %d values were supplied", table, &cols,
                        &vals) == 3)
            throw vals < cols ? OracleError(947, "ORA-00947: not enough values")
                              : OracleError(913, "ORA-00913: too many values");
        // The same comparison for the two other wordings, in which the number of values comes
        // first.
        if (std::sscanf(msg.c_str(), "%d values for %d columns", &vals, &cols) == 2 ||
            std::sscanf(msg.c_str(), "table %255s has %d values for %d columns", table, &vals, &cols) == 3)
            throw vals < cols ? OracleError(947, "ORA-00947: not enough values")
                              : OracleError(913, "ORA-00913: too many values");
    }
    if (msg.find("sub-select returns") != std::string::npos ||
        msg.find("row value misused") != std::string::npos)
        throw OracleError(913, "ORA-00913: too many values");
    if (msg.find("no such savepoint") != std::string::npos)
        throw OracleError(1086, "ORA-01086: savepoint never established in this session or is invalid");
    if (msg.find("cannot modify") != std::string::npos && msg.find("view") != std::string::npos)
        throw OracleError(1732, "ORA-01732: data manipulation operation not legal on this view");
    if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos)
        throw OracleError(900, "ORA-00900: invalid SQL statement (" + msg + ")");
    if (base == SQLITE_READONLY) {
        // The file name is empty for a database without a file of its own, and the suffix naming
        // it is then left out.
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        throw OracleError(
            16000, "ORA-16000: database open for read-only access" +
                       (file && *file ? std::string(": ") + file + " cannot be written" : std::string()));
    }
    if (base == SQLITE_NOTADB) {
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        throw OracleError(1122, "ORA-01122: database file " + std::string(file ? file : "") +
                                    " failed verification check: the file is not a database");
    }
    if (msg.find("too large (maximum depth") != std::string::npos ||
        msg.find("too many terms") != std::string::npos || msg.find("parser stack overflow") != std::string::npos)
        throw OracleError(1795, "ORA-01795: expression too deep or too long for the server (" + msg + ")");
    if (base == SQLITE_TOOBIG)
        throw OracleError(1489, "ORA-01489: result of string concatenation is too long");
    // Anything not recognised above becomes an internal error that carries SQLite's own message,
    // so the cause is not lost.
    throw OracleError(600, "ORA-00600: internal error code, arguments: [" + msg + "]");
}

} // namespace internal

namespace {

// Shared by the ways of opening a database below, so the packages are registered once in the
// process, by whichever comes first.
std::once_flag packagesOnce;

// Run in this order, in one transaction, at each writable opening of a file. Each statement must
// therefore be harmless when repeated: tables and views use IF NOT EXISTS, and inserts check for
// their row first. A changed column list here does not reach a table that already exists; see
// addParamsColumn.
const char* const kMetaSchema[] = {
    "CREATE TABLE IF NOT EXISTS _MORVA_USERS (NAME TEXT PRIMARY KEY, USER_ID INTEGER NOT NULL, SALT BLOB NOT "
    "NULL, HASH BLOB NOT NULL, PARAMS TEXT)",
    "CREATE TABLE IF NOT EXISTS _MORVA_ROLES (NAME TEXT PRIMARY KEY, SALT BLOB, HASH BLOB, PARAMS TEXT)",
    "CREATE TABLE IF NOT EXISTS _MORVA_SEQUENCES (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, "
    "INCREMENT_BY INTEGER NOT NULL, MIN_VALUE INTEGER, MAX_VALUE INTEGER, CYCLE INTEGER NOT NULL DEFAULT 0, "
    "START_VALUE INTEGER)",
    "CREATE TABLE IF NOT EXISTS _MORVA_GTT (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL, DELETE_ON_COMMIT "
    "INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS _MORVA_SCHEMA_FILES (NAME TEXT PRIMARY KEY)",
    // the Oracle types of view columns that SQLite leaves untyped (expressions)
    "CREATE TABLE IF NOT EXISTS _MORVA_VIEW_COLUMNS (VIEW_NAME TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL, "
    "DECL_TYPE TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))",
    "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)",
    // The server's users as the dictionary lists them; every account is open, in one tablespace.
    "CREATE VIEW IF NOT EXISTS ALL_USERS AS SELECT NAME AS USERNAME, USER_ID FROM _MORVA_USERS",
    "CREATE TABLE IF NOT EXISTS _MORVA_LOCKED_USERS (NAME TEXT PRIMARY KEY)",
    "INSERT INTO _MORVA_VIEW_COLUMNS (VIEW_NAME, COLUMN_NAME, DECL_TYPE) SELECT 'DBA_USERS', C, 'VARCHAR2(30)' "
    "FROM (SELECT 'ACCOUNT_STATUS' AS C UNION ALL SELECT 'DEFAULT_TABLESPACE') WHERE NOT EXISTS (SELECT 1 FROM "
    "_MORVA_VIEW_COLUMNS WHERE VIEW_NAME = 'DBA_USERS' AND COLUMN_NAME = C)",
};

// Owns one prepared statement for the length of a scope. Parameters count from 1 and result
// columns from 0, as in SQLite. Bound values are copied, so the argument may go away before the
// statement is stepped. Copying the object is forbidden, since both copies would finalize the same
// statement.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) internal::raiseSqlite(db, rc);
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void text(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void blob(int i, const internal::Bytes& v) {
        sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // True means a row is ready and false that the statement has finished; every other result is
    // thrown. A write such as UPDATE does its work in a single call, which returns false.
    bool step(sqlite3* db) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        internal::raiseSqlite(db, rc);
    }
    // The bytes are copied out because SQLite's pointer is valid only until the statement moves
    // on. An empty blob comes as a null pointer with length 0, which gives an empty result.
    internal::Bytes blobAt(int i) const {
        auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, i));
        return internal::Bytes(p, p + sqlite3_column_bytes(s, i));
    }
};

} // namespace

DatabaseImpl::DatabaseImpl(std::string path, bool temporary, internal::FileAccess access)
    : path_(std::move(path)), temporary_(temporary), fileAccess_(access) {
    // A new file is created before SQLite opens the path. A file opened in any other mode is
    // verified instead, before its contents are used.
    if (fileAccess_ == internal::FileAccess::Create) internal::createPrivateFile(path_);
    aux_.open(path_, lockTimeoutMs_.load(), false, fileAccess_);
    if (fileAccess_ != internal::FileAccess::Create) internal::verifyDatabaseFile(aux_.db, path_);
    // Registered before the views are made or read, since ALL_TABLES calls MORVA_REACHES in its
    // definition.
    internal::registerFunctionNames(aux_.db); // the columns of views that call them
    internal::registerReachesName(aux_.db);
    if (readOnly()) { // nothing to set up, and nothing may be written
        access_ = std::make_unique<internal::AccessControl>(path_, lockTimeoutMs_.load(), true,
                                                             fileAccess_ == internal::FileAccess::Immutable);
        return;
    }
    // The journal mode cannot be switched to WAL inside a transaction, so this precedes BEGIN.
    aux_.exec("PRAGMA journal_mode = WAL");
    // A temporary database is deleted by the destructor, so nothing is gained by waiting for its
    // pages to reach the disk.
    if (temporary_) aux_.exec("PRAGMA synchronous = OFF");
    // IMMEDIATE takes the write lock at once: two processes opening the same file set it up one
    // after the other, and a failure halfway leaves none of the setup behind.
    aux_.exec("BEGIN IMMEDIATE");
    try {
        for (const char* sql : kMetaSchema)
            aux_.exec(sql);
        addParamsColumn("_MORVA_USERS");
        addParamsColumn("_MORVA_ROLES");
        dictionaryViews();
        aux_.exec("COMMIT");
    } catch (...) {
        sqlite3_exec(aux_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    access_ = std::make_unique<internal::AccessControl>(path_, lockTimeoutMs_.load());
}

// The dictionary views whose rows depend on who asks, made again over those of a database from
// before: the users as administrators list them, each open unless locked; the tables a user can
// reach, of every schema, temporary ones included.
void DatabaseImpl::dictionaryViews() {
    // Names of the form SCHEMA.TABLE are taken apart at the first dot: for HR.EMP instr gives 3,
    // so the owner is the first 2 characters and the table starts at the fourth. Tables without a
    // dot, among them the server's own, stay out of ALL_TABLES.
    const struct {
        const char* name;
        const char* mark; // a text only the current definition holds
        const char* sql;
    } views[] = {
        {"DBA_USERS", "%_MORVA_LOCKED_USERS%",
         "CREATE VIEW DBA_USERS AS SELECT NAME AS USERNAME, USER_ID, CASE WHEN NAME IN (SELECT NAME FROM "
         "_MORVA_LOCKED_USERS) THEN 'LOCKED' ELSE 'OPEN' END AS ACCOUNT_STATUS, 'USERS' AS DEFAULT_TABLESPACE "
         "FROM _MORVA_USERS"},
        {"ALL_TABLES", "%MORVA_REACHES%",
         "CREATE VIEW ALL_TABLES AS SELECT OWNER, TABLE_NAME, TEMPORARY FROM ("
         "SELECT name AS N, substr(name, 1, instr(name, '.') - 1) AS OWNER, substr(name, instr(name, '.') + 1) "
         "AS TABLE_NAME, 'N' AS TEMPORARY FROM sqlite_schema WHERE type = 'table' AND instr(name, '.') > 0 "
         "UNION ALL SELECT NAME, substr(NAME, 1, instr(NAME, '.') - 1), substr(NAME, instr(NAME, '.') + 1), "
         "'Y' FROM _MORVA_GTT WHERE instr(NAME, '.') > 0) WHERE MORVA_REACHES(N)"},
    };
    for (auto& v : views) {
        {
            // A view whose stored text already contains its mark is kept. Whoever changes a
            // definition must choose a mark that the previous text lacks, or existing files keep
            // the old view. The block finalizes the query before the view is dropped.
            Stmt q(aux_.db, std::string("SELECT 1 FROM sqlite_schema WHERE name = '") + v.name + "' AND sql LIKE '" +
                                v.mark + "'");
            if (q.step(aux_.db)) continue;
        }
        aux_.exec(std::string("DROP VIEW IF EXISTS ") + v.name);
        aux_.exec(v.sql);
    }
}

// Account tables of databases made before each hash kept its parameters.
void DatabaseImpl::addParamsColumn(const char* table) {
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column is added here
    // when it is missing. Rows from before then hold NULL in it, which iterationsOfColumn reads as
    // the legacy work factor.
    Stmt q(aux_.db, std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = 'PARAMS'");
    if (!q.step(aux_.db)) aux_.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN PARAMS TEXT");
}

DatabaseImpl::~DatabaseImpl() {
    // The access control and the owner session go first, so that they are gone before the
    // administration connection is closed and a temporary file is removed.
    access_.reset();
    owner.reset();
    if (aux_.db) {
        sqlite3_close_v2(aux_.db);
        // Cleared so that the Connection's own destructor does not close the handle again.
        aux_.db = nullptr;
    }
    if (temporary_) {
        std::error_code ec;
        // The side files need not exist, so the result of each removal is ignored.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path_ + suffix, ec);
    }
}

std::optional<double> DatabaseImpl::clock() const {
    std::lock_guard g(clockMu_);
    return clock_;
}

void DatabaseImpl::setClock(std::optional<double> days) {
    std::lock_guard g(clockMu_);
    clock_ = days;
}

std::shared_ptr<const internal::Translation> DatabaseImpl::translation(std::string_view oracleSql,
                                                                       const std::string& schema) {
    // Read before translating. If the schema changes meanwhile, the result is stored under the old
    // generation and the next lookup rejects it, instead of serving a translation made from
    // outdated names.
    std::uint64_t gen = schemaGen_.load();
    // the same text names other objects for another user: kept apart by the schema in front
    std::string key;
    key.reserve(schema.size() + 1 + oracleSql.size());
    key.append(schema).append(1, '\x1f').append(oracleSql);
    {
        std::lock_guard g(cacheMu_);
        auto it = cache_.find(key);
        if (it != cache_.end() && it->second.gen == gen) return it->second.tr;
    }
    // Done without holding cacheMu_, so a slow translation does not hold up other sessions. Two
    // threads may translate the same text at the same time; the later one simply replaces the
    // entry.
    auto tr = std::make_shared<const internal::Translation>(internal::translate(oracleSql, *this, schema));
    translations_.fetch_add(1);
    // Statements with the word IDENTIFIED, which Oracle uses in its password clauses, are never
    // stored, so their text does not stay in memory as a cache key. The word anywhere in the text
    // is enough.
    if (upperAscii(key).find("IDENTIFIED") != std::string::npos) return tr;
    // long statements are translated each time: the cache holds many small ones, not a few huge ones
    if (key.size() > internal::kCachedStatementBytes) return tr;
    std::lock_guard g(cacheMu_);
    // The cache is emptied as a whole once it holds more than 4096 entries. Translations already
    // handed out live on through their shared pointers.
    if (cache_.size() > 4096) cache_.clear();
    cache_[key] = Cached{gen, tr};
    return tr;
}

void DatabaseImpl::schemaChanged() {
    // Nothing is erased here: raising the generation makes the cached translations stale and lets
    // refreshCatalog drop the column and temporary table caches at their next use.
    schemaGen_.fetch_add(1);
}

void DatabaseImpl::refreshCatalog() const {
    // The caller must hold auxMu_, which guards the caches and the administration connection. The
    // generation is noted first and stored last, so a change during the reading, or an exception,
    // leads to another refresh.
    std::uint64_t gen = schemaGen_.load();
    if (catalogGen_ == gen) return;
    columnCache_.clear();
    tempCache_.clear();
    Stmt q(aux_.db, "SELECT NAME, DDL, DELETE_ON_COMMIT FROM _MORVA_GTT");
    while (q.step(aux_.db)) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
        TempTable t{reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)),
                    sqlite3_column_int(q.s, 2) != 0};
        tempCache_[name] = t;
        // Temporary tables exist per connection, so each stored definition is also run on this
        // one; only then can columns() describe them. auxTemps_ remembers what was made, because
        // the definitions are read again after every schema change.
        if (!auxTemps_.count(name)) {
            internal::runStoredTemporaryDdl(aux_.db, t.ddl);
            auxTemps_.insert(name);
        }
    }
    catalogGen_ = gen;
}

std::map<std::string, DatabaseImpl::TempTable> DatabaseImpl::temporaryTables() const {
    std::lock_guard g(auxMu_);
    refreshCatalog();
    return tempCache_;
}

bool DatabaseImpl::isTemporary(const std::string& mappedName) const {
    std::lock_guard g(auxMu_);
    refreshCatalog();
    return tempCache_.count(mappedName) > 0;
}

std::string DatabaseImpl::unqualifiedOwner(const std::string& name) const {
    // An empty result means the name is neither a table or view with columns nor a temporary
    // table. Both lookups take auxMu_ themselves.
    if (columns(name).empty() && !isTemporary(name)) return {};
    return access_->ownerOf(name);
}

std::vector<internal::CatalogColumn> DatabaseImpl::columns(const std::string& mappedName) const {
    std::lock_guard g(auxMu_);
    refreshCatalog();
    // Names that do not exist are cached too, with an empty list, until the next schemaChanged.
    auto it = columnCache_.find(mappedName);
    if (it != columnCache_.end()) return it->second;
    std::vector<internal::CatalogColumn> cols;
    Stmt q(aux_.db, "SELECT name, type FROM pragma_table_info(?1)");
    q.text(1, mappedName);
    while (q.step(aux_.db))
        cols.push_back(
            {reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0)),
             sqlite3_column_text(q.s, 1) ? reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)) : ""});
    bool untyped = false;
    for (auto& c : cols)
        untyped = untyped || c.declType.empty();
    // SQLite reports no type for a view column computed by an expression. The extra table is asked
    // only when such a column occurs, and only types still empty are filled in.
    if (untyped) {
        Stmt v(aux_.db, "SELECT COLUMN_NAME, DECL_TYPE FROM _MORVA_VIEW_COLUMNS WHERE VIEW_NAME = ?1");
        v.text(1, upperAscii(mappedName));
        while (v.step(aux_.db)) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(v.s, 0));
            for (auto& c : cols)
                if (c.declType.empty() && upperAscii(c.name) == upperAscii(name))
                    c.declType = reinterpret_cast<const char*>(sqlite3_column_text(v.s, 1));
        }
    }
    // columns of a primary key or unique constraint
    Stmt k(aux_.db,
           "SELECT ii.name FROM pragma_index_list(?1) il, pragma_index_info(il.name) ii WHERE il.\"unique\" "
           "UNION SELECT name FROM pragma_table_info(?1) WHERE pk > 0");
    k.text(1, mappedName);
    // Each column of a composite key is marked. The second half of the query is needed because an
    // INTEGER PRIMARY KEY is the row id itself and has no index to list. An index over an
    // expression yields a NULL name, which is skipped.
    while (k.step(aux_.db)) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(k.s, 0));
        for (auto& c : cols)
            if (name && c.name == name) c.key = true;
    }
    columnCache_[mappedName] = cols;
    return cols;
}

std::int64_t DatabaseImpl::nextval(sqlite3* caller, const std::string& nameIn) {
    std::string name = upperAscii(nameIn);
    // seqMu_ guards the marks and the record of who took which sequence. It is taken before
    // auxMu_, the order writeOnAux follows as well.
    std::unique_lock g(seqMu_);
    const int state = sqlite3_txn_state(caller, "main");
    // A caller that has read inside its open transaction must not see the sequence written under
    // its snapshot by another connection: its own next write would then be refused as busy. Its
    // own connection takes the number instead; when that cannot write either, the separate
    // connection still does.
    if (state == SQLITE_TXN_WRITE) {
        const std::int64_t next = bumpSequence(caller, name);
        seqTakenInTransaction_[caller].insert(name);
        return next;
    }
    // Autocommit being off means a transaction is really open, not just a single statement that is
    // reading.
    if (state == SQLITE_TXN_READ && sqlite3_get_autocommit(caller) == 0) {
        try {
            const std::int64_t next = bumpSequence(caller, name);
            seqTakenInTransaction_[caller].insert(name);
            return next;
        } catch (const OracleError& e) {
            // 54 is the code raiseSqlite gives for a busy or locked database. Only that leads on
            // to the separate connection; a missing or exhausted sequence is reported at once.
            if (e.code() != 54) throw;
        }
    }
    std::int64_t next = 0;
    writeOnAux(g, [&] { next = bumpSequence(aux_.db, name); });
    return next;
}

// The write lock is tried without waiting, and both mutexes are let go between tries: a session
// holding the database's write lock may need them to end its transaction (a commit reads the
// temporary tables, a rollback writes its sequences' marks).
void DatabaseImpl::writeOnAux(std::unique_lock<std::mutex>& sequences, const std::function<void()>& write) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockTimeoutMs_.load());
    // Taken before the first try, so that a transaction ending between a failed BEGIN and the wait
    // is noticed and the wait returns at once.
    std::uint64_t seen = transactionEnds();
    for (;;) {
        {
            std::lock_guard auxLock(auxMu_);
            // Waiting inside SQLite would keep both mutexes locked, so the timeout is zero for
            // this one statement and is put back directly after it.
            sqlite3_busy_timeout(aux_.db, 0);
            const int rc = sqlite3_exec(aux_.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_busy_timeout(aux_.db, lockTimeoutMs_.load());
            if (rc == SQLITE_OK) {
                try {
                    write();
                    aux_.exec("COMMIT");
                    // Other threads waiting for the write lock are woken by this commit too.
                    transactionEnded();
                    return;
                } catch (...) {
                    sqlite3_exec(aux_.db, "ROLLBACK", nullptr, nullptr, nullptr);
                    throw;
                }
            }
            // Only a busy database is tried again, and only until the lock timeout has passed.
            // With a timeout of 0 there is a single try.
            if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until)
                internal::raiseSqlite(aux_.db, rc, internal::StatementKind::Dml);
        }
        // auxMu_ was released at the end of the block above. Whatever seqMu_ guards may change
        // before it is locked again, so the write callback must look such state up afresh. The
        // wait is cut at 2 ms because a transaction of another process sends no signal here.
        sequences.unlock();
        waitForTransactionEnd(seen, std::chrono::milliseconds(2));
        sequences.lock();
    }
}

// Takes the sequence's next number on the given connection. The number is remembered, so one
// given out by a transaction that is later undone is never given out again.
std::int64_t DatabaseImpl::bumpSequence(sqlite3* db, const std::string& name) {
    Stmt q(db, "SELECT NEXT_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE, START_VALUE FROM "
               "_MORVA_SEQUENCES WHERE NAME = ?1");
    q.text(1, name);
    if (!q.step(db)) throw OracleError(2289, "ORA-02289: sequence does not exist");
    std::int64_t next = sqlite3_column_int64(q.s, 0);
    std::int64_t inc = sqlite3_column_int64(q.s, 1);
    bool hasMax = sqlite3_column_type(q.s, 3) != SQLITE_NULL,
         hasMin = sqlite3_column_type(q.s, 2) != SQLITE_NULL;
    std::int64_t maxv = sqlite3_column_int64(q.s, 3), minv = sqlite3_column_int64(q.s, 2);
    bool cycle = sqlite3_column_int(q.s, 4) != 0;
    auto mark = seqMarks_.find(name);
    // After a rollback the file may hold an older number than this process has given out. With 5
    // stored and a mark of 8, an ascending sequence goes on at 8; a descending one takes the lower
    // of the two.
    if (mark != seqMarks_.end())
        next = inc > 0 ? std::max(next, mark->second) : std::min(next, mark->second);
    // The limit is tested on the number about to be given out, so the maximum itself is still
    // used. With MAXVALUE 12 and 15 stored the sequence is exhausted, and either fails or starts
    // again.
    if ((inc > 0 && hasMax && next > maxv) || (inc < 0 && hasMin && next < minv)) {
        if (!cycle)
            throw OracleError(8004, "ORA-08004: sequence " + name +
                                        ".NEXTVAL exceeds MAXVALUE and cannot be instantiated");
        // An ascending sequence restarts at its minimum, or at 1 when it has none; a descending
        // one restarts at its maximum.
        next = inc > 0 ? (hasMin ? minv : 1) : maxv;
    }
    std::int64_t after = 0;
    // The following number has to be storable as well. If it would pass the 64-bit range, the call
    // fails before anything is written, even for a cycling sequence.
    if (__builtin_add_overflow(next, inc, &after))
        throw OracleError(8004, "ORA-08004: sequence " + name +
                                    ".NEXTVAL exceeds MAXVALUE and cannot be instantiated");
    Stmt u(db, "UPDATE _MORVA_SEQUENCES SET NEXT_VALUE = ?2 WHERE NAME = ?1");
    u.text(1, name);
    sqlite3_bind_int64(u.s, 2, after);
    u.step(db);
    // Reached only when the update succeeded, since step throws otherwise; a refused write on the
    // caller's connection therefore leaves the mark alone for the second attempt.
    seqMarks_[name] = after;
    return next;
}

// Raises the stored next number to the mark when the file holds a lower one (a higher one for a
// descending sequence).
void DatabaseImpl::writeSequenceMark(sqlite3* db, const std::string& name, std::int64_t mark) {
    // With an increment of 1 and a mark of 7, a stored 4 becomes 7 while a stored 9 stays. The
    // call can thus be repeated, and come after newer numbers, without moving the sequence
    // backwards.
    Stmt u(db, "UPDATE _MORVA_SEQUENCES SET NEXT_VALUE = ?2 WHERE NAME = ?1 AND "
               "((INCREMENT_BY > 0 AND NEXT_VALUE < ?2) OR (INCREMENT_BY < 0 AND NEXT_VALUE > ?2))");
    u.text(1, name);
    sqlite3_bind_int64(u.s, 2, mark);
    u.step(db);
}

// A sequence's number is not part of any transaction: undoing the work that took it on the
// caller's own connection also undid the stored next number, which is written again. Without
// this, the next opening of the file would give out numbers of rows already saved.
void DatabaseImpl::keepSequencesAfterUndo(sqlite3* caller) noexcept {
    std::unique_lock g(seqMu_);
    // A caller that took no number inside its transaction has nothing to restore. The function is
    // to be called after the rollback, since autocommit then tells whether the whole transaction
    // is gone or just a savepoint.
    auto taken = seqTakenInTransaction_.find(caller);
    if (taken == seqTakenInTransaction_.end()) return;
    if (sqlite3_get_autocommit(caller) == 0) {
        // Still inside its transaction (a savepoint was undone): written there, under its own lock;
        // a later rollback of the whole comes here again.
        try {
            for (const std::string& name : taken->second)
                writeSequenceMark(caller, name, seqMarks_[name]);
        } catch (const std::exception&) {
            // the whole rollback that follows writes them on the separate connection
        }
        // The record stays, as the surrounding transaction can still be rolled back and would undo
        // this write as well.
        return;
    }
    try {
        writeOnAux(g, [&] {
            // looked up again: the map may have changed while the lock was let go
            auto still = seqTakenInTransaction_.find(caller);
            if (still == seqTakenInTransaction_.end()) return;
            for (const std::string& name : still->second)
                writeSequenceMark(aux_.db, name, seqMarks_[name]);
        });
    } catch (const std::exception&) {
        // The caller's own error is the one reported; this process still gives none of the
        // numbers out again (seqMarks_), and its next number of the sequence is stored.
    }
    // Erased even when the write failed: the marks in memory still hold the numbers for this
    // process.
    seqTakenInTransaction_.erase(caller);
}

void DatabaseImpl::transactionEnded() {
    {
        // The count changes under the mutex, so a waiter cannot test it and fall asleep just as it
        // is raised. The waiters are notified once the mutex is free again.
        std::lock_guard g(endsMu_);
        ++ends_;
    }
    endsChanged_.notify_all();
}

std::uint64_t DatabaseImpl::transactionEnds() {
    std::lock_guard g(endsMu_);
    return ends_;
}

void DatabaseImpl::waitForTransactionEnd(std::uint64_t& seen, std::chrono::milliseconds limit) {
    std::unique_lock g(endsMu_);
    // Returns when the count differs from seen or the limit has passed, whichever is first. seen
    // is brought up to date in both cases, ready for the next round.
    endsChanged_.wait_for(g, limit, [&] { return ends_ != seen; });
    seen = ends_;
}

void DatabaseImpl::sequencesCommitted(sqlite3* caller) {
    std::lock_guard g(seqMu_);
    // The stored numbers were committed together with the caller's work, so a later rollback on
    // the connection has nothing of them to restore.
    seqTakenInTransaction_.erase(caller);
}

std::optional<DatabaseImpl::Account> DatabaseImpl::checkUser(const std::string& user,
                                                             const std::string& password) const {
    std::lock_guard g(auxMu_);
    std::string name = upperAscii(user);
    Stmt q(aux_.db, "SELECT USER_ID, SALT, HASH, PARAMS FROM _MORVA_USERS WHERE NAME = ?1");
    q.text(1, name);
    // The caller gets the same empty result for an unknown user as for a wrong password.
    if (!q.step(aux_.db)) {
        // As long as a wrong password takes, so the time taken does not tell which users exist.
        (void)internal::samePassword(password, internal::Bytes(16, 0), internal::Bytes(32, 0),
                                     internal::currentIterations());
        return std::nullopt;
    }
    const int iterations = iterationsOfColumn(q.s, 3);
    if (!internal::samePassword(password, q.blobAt(1), q.blobAt(2), iterations)) return std::nullopt;
    // The id is read while the row is current, before the hash may be written anew.
    Account account{sqlite3_column_int64(q.s, 0), name};
    // a hash of a weaker work factor is made again now that the password is known
    if (sqlite3_column_type(q.s, 3) == SQLITE_NULL || iterations < internal::currentIterations())
        storeHash("_MORVA_USERS", name, password);
    return account;
}

bool DatabaseImpl::hasUser(const std::string& user) const {
    std::lock_guard g(auxMu_);
    Stmt q(aux_.db, "SELECT 1 FROM _MORVA_USERS WHERE NAME = ?1");
    q.text(1, upperAscii(user));
    return q.step(aux_.db);
}

void DatabaseImpl::createUser(const std::string& user, const std::string& password) {
    std::lock_guard g(auxMu_);
    // An existing user keeps its USER_ID and only gets a new password. Ids follow the highest one
    // in use: the first account gets 101, as COALESCE puts 100 in place of an empty table's NULL.
    // The one-byte values merely satisfy NOT NULL until storeHash replaces them.
    Stmt q(aux_.db, "INSERT OR IGNORE INTO _MORVA_USERS (NAME, USER_ID, SALT, HASH) VALUES "
                    "(?1, (SELECT COALESCE(MAX(USER_ID), 100) + 1 FROM _MORVA_USERS), x'00', x'00')");
    q.text(1, upperAscii(user));
    q.step(aux_.db);
    storeHash("_MORVA_USERS", upperAscii(user), password);
}

void DatabaseImpl::createRole(const std::string& role, const std::string& password) {
    std::lock_guard g(auxMu_);
    // A new role starts without a hash, and storeHash then gives it one; for an existing role only
    // the password changes.
    Stmt q(aux_.db, "INSERT OR IGNORE INTO _MORVA_ROLES (NAME) VALUES (?1)");
    q.text(1, upperAscii(role));
    q.step(aux_.db);
    storeHash("_MORVA_ROLES", upperAscii(role), password);
}

// A fresh salt and a hash at the current work factor, with the parameters that made it.
void DatabaseImpl::storeHash(const char* table, const std::string& name, const std::string& password) const {
    // Several callers already hold auxMu_ when they come here, so the mutex has to be one that the
    // same thread can lock again.
    std::lock_guard g(auxMu_);
    const int iterations = internal::currentIterations();
    auto salt = internal::randomSalt();
    Stmt q(aux_.db,
           std::string("UPDATE ") + table + " SET SALT = ?2, HASH = ?3, PARAMS = ?4 WHERE NAME = ?1");
    q.text(1, name);
    q.blob(2, salt);
    q.blob(3, internal::hashPassword(password, salt, iterations));
    // Stored next to the hash, because it can be checked only with the iterations that made it,
    // whatever the current setting is later.
    q.text(4, internal::hashParameters(iterations));
    q.step(aux_.db);
}

int DatabaseImpl::iterationsOfColumn(sqlite3_stmt* s, int column) {
    // NULL marks a hash from before the column existed.
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return internal::kLegacyIterations;
    return internal::iterationsOf(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

bool DatabaseImpl::schemaFileInstalled(const std::string& name) const {
    std::lock_guard g(auxMu_);
    Stmt q(aux_.db, "SELECT 1 FROM _MORVA_SCHEMA_FILES WHERE NAME = ?1");
    q.text(1, name);
    return q.step(aux_.db);
}

void DatabaseImpl::markSchemaFile(const std::string& name) {
    std::lock_guard g(auxMu_);
    // Marking the same file again changes nothing.
    Stmt q(aux_.db, "INSERT OR IGNORE INTO _MORVA_SCHEMA_FILES (NAME) VALUES (?1)");
    q.text(1, name);
    q.step(aux_.db);
}

// Returns 0 on success and otherwise the number of the Oracle error to report: 1924 for a role
// that does not exist, 1979 for a wrong password. A role without a hash accepts only an empty
// password.
int DatabaseImpl::checkRole(const std::string& role, const std::string& password) const {
    std::lock_guard g(auxMu_);
    Stmt q(aux_.db, "SELECT SALT, HASH, PARAMS FROM _MORVA_ROLES WHERE NAME = ?1");
    q.text(1, upperAscii(role));
    if (!q.step(aux_.db)) return 1924;
    if (sqlite3_column_type(q.s, 1) == SQLITE_NULL) return password.empty() ? 0 : 1979; // NOT IDENTIFIED
    const int iterations = iterationsOfColumn(q.s, 2);
    if (!internal::samePassword(password, q.blobAt(0), q.blobAt(1), iterations)) return 1979;
    // As in checkUser, a hash with a weaker or unrecorded work factor is replaced once the
    // password has proved right.
    if (sqlite3_column_type(q.s, 2) == SQLITE_NULL || iterations < internal::currentIterations())
        storeHash("_MORVA_ROLES", upperAscii(role), password);
    return 0;
}

// ---- Database ----------------------------------------------------------------------------------

Database::Database() = default;
Database::~Database() = default;

std::shared_ptr<Database> Database::open(const std::string& path) {
    std::shared_ptr<Database> db(new Database());
    db->impl_ = std::make_unique<DatabaseImpl>(path, false);
    // Set only now because the shared pointer does not exist while DatabaseImpl is being
    // constructed; its constructor cannot use self.
    db->impl_->self = db;
    std::call_once(packagesOnce, [] { internal::registerAllPackages(); });
    return db;
}

std::shared_ptr<Database> Database::open(const std::string& path, OpenMode mode) {
    if (mode == OpenMode::CreateWhenMissing) return open(path);
    // The access mode comes from the file that is there, and the constructor creates a file only
    // for FileAccess::Create.
    const internal::FileAccess access = internal::existingFileAccess(path);
    std::shared_ptr<Database> db(new Database());
    db->impl_ = std::make_unique<DatabaseImpl>(path, false, access);
    db->impl_->self = db;
    std::call_once(packagesOnce, [] { internal::registerAllPackages(); });
    return db;
}

bool Database::readOnly() const {
    return impl_->readOnly();
}

// Backed by a real file in the temporary folder: an SQLite in-memory database belongs to one
// connection by default, while this server opens several. The flag passed as true makes the
// destructor delete the file.
std::shared_ptr<Database> Database::memory() {
    auto dir = std::filesystem::temp_directory_path();
    std::string tmpl = (dir / "morva-memory-XXXXXX").string();
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // zero-terminated buffer. It also creates the file, which keeps another process from getting
    // the same name.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) throw OracleError(27040, "ORA-27040: file create error, unable to create file");
    ::close(fd);
    std::shared_ptr<Database> db(new Database());
    db->impl_ = std::make_unique<DatabaseImpl>(std::string(buf.data()), true);
    db->impl_->self = db;
    std::call_once(packagesOnce, [] { internal::registerAllPackages(); });
    return db;
}

namespace {

// "server.alias.<NAME>" from the process settings, read by the one reader every program shares; a
// configuration file that cannot be read is refused here as everywhere.
std::optional<std::string> serverAlias(const std::string& serverName) {
    try {
        return Settings::Instance().Find("server.alias." + serverName);
    } catch (const std::exception& e) {
        throw OracleError(12154,
                          std::string("ORA-12154: TNS:could not resolve the connect identifier specified (") +
                              e.what() + ")");
    }
}

} // namespace

std::shared_ptr<Database> Database::openByServerName(const std::string& serverName) {
    auto alias = serverAlias(serverName);
    // Without an alias the server name itself is used as the path of the file.
    return open(alias ? *alias : serverName);
}

// An installation's login: the account with the right to log in.
void Database::createUser(const std::string& user, const std::string& password) {
    impl_->createUser(user, password);
    impl_->access().grantSystem(upperAscii(user), internal::kCreateSession, false);
    // Translations cached before the account existed are made anew, with the new account and its
    // right in place.
    impl_->schemaChanged();
}

bool Database::hasUser(const std::string& user) const {
    return impl_->hasUser(user);
}

void Database::createRole(const std::string& role, const std::string& password) {
    impl_->createRole(role, password);
}

void Database::createAdministrator(const std::string& user, const std::string& password) {
    impl_->createUser(user, password);
    // The role brings the administrator's rights; unlike in createUser, no separate login right is
    // granted here.
    impl_->access().grantRole(upperAscii(user), internal::kAdministratorRole);
    impl_->schemaChanged();
}

void Database::grantRole(const std::string& role, const std::string& user) {
    impl_->access().grantRole(upperAscii(user), upperAscii(role));
}

void Database::setClock(std::optional<double> fixedDays) {
    impl_->setClock(fixedDays);
}

const std::string& Database::path() const {
    return impl_->path();
}

void Database::setLockTimeout(int milliseconds) {
    impl_->setLockTimeoutMs(milliseconds);
}

void Database::runScript(std::string_view oracleScript) {
    // The owner session is made at the first script and kept for later ones. installSchema takes
    // its absence as a sign that no script has run on this object.
    if (!impl_->owner) impl_->owner = Session::connectAsOwner(*this);
    Session& owner = *impl_->owner;
    try {
        for (auto& stmt : internal::splitScript(oracleScript))
            owner.execute(stmt);
        owner.commit();
    } catch (...) {
        owner.rollback(); // nothing of a failed script stays pending for the next one
        throw;
    }
}

std::unique_ptr<Session> Database::ownerSession() {
    return Session::connectAsOwner(*this);
}

namespace {

// Tables a new file fills itself (DUAL, the dictionary views' column types) and the accounts made
// before the schema: a kept copy holds none of the accounts, they are carried over.
bool madeWithTheFile(const std::string& table) {
    return table == "DUAL" || table == "_MORVA_VIEW_COLUMNS";
}
// copySchemaFrom reads these tables and writes them back in this order, and keepSchemaCopy empties
// them in the copy. A table added here must exist in the database at both times, or those steps
// fail.
const char* const kAccountTables[] = {"_MORVA_USERS", "_MORVA_ROLE_GRANTS", "_MORVA_ROLE_OPTIONS", "_MORVA_SYS_PRIVS",
                                     "_MORVA_LOCKED_USERS"};
bool accountTable(const std::string& table) {
    return std::find_if(std::begin(kAccountTables), std::end(kAccountTables),
                        [&](const char* t) { return table == t; }) != std::end(kAccountTables);
}

} // namespace

bool DatabaseImpl::pristine() const {
    std::lock_guard g(auxMu_);
    std::vector<std::string> tables;
    {
        // The names are read to the end first, so this query is closed before the tables
        // themselves are counted.
        Stmt q(aux_.db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (q.step(aux_.db))
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0)));
    }
    // every object made since the file is named by its schema; a role, grant or sequence has a
    // row of its own
    {
        Stmt q(aux_.db, "SELECT COUNT(*) FROM sqlite_schema WHERE instr(name, '.') > 0");
        if (!q.step(aux_.db) || sqlite3_column_int64(q.s, 0) != 0) return false;
    }
    for (const std::string& t : tables) {
        // Accounts and the rows a new file brings along do not count. Any row in another table
        // does, so a single role or sequence is enough to make the answer false.
        if (madeWithTheFile(t) || accountTable(t)) continue;
        Stmt q(aux_.db, "SELECT COUNT(*) FROM " + internal::quoteIdent(t));
        if (!q.step(aux_.db) || sqlite3_column_int64(q.s, 0) != 0) return false;
    }
    return true;
}

// The copy goes in as one write transaction of the backup; the accounts made before are written
// back after it, as they were.
bool DatabaseImpl::copySchemaFrom(const std::string& copyPath) {
    // False means the copy could not be opened or transferred, and installSchema then runs the
    // scripts. A failure while the accounts are written back is thrown instead, because the old
    // contents have been replaced by then.
    std::lock_guard g(auxMu_);
    struct Kept {
        std::string table;
        std::vector<std::vector<sqlite3_value*>> rows;
    };
    std::vector<Kept> accounts;
    struct Free {
        std::vector<Kept>& k;
        ~Free() {
            for (auto& t : k)
                for (auto& r : t.rows)
                    for (sqlite3_value* v : r)
                        sqlite3_value_free(v);
        }
    } release{accounts};
    for (const char* table : kAccountTables) {
        Kept k{table, {}};
        Stmt q(aux_.db, std::string("SELECT * FROM ") + table);
        while (q.step(aux_.db)) {
            std::vector<sqlite3_value*> row;
            // A column's value is valid only until the next step, so each is duplicated. The
            // duplicates belong to accounts and are freed by release on every way out of the
            // function.
            for (int c = 0; c < sqlite3_column_count(q.s); ++c)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(q.s, c)));
            k.rows.push_back(std::move(row));
        }
        accounts.push_back(std::move(k));
    }
    sqlite3* from = nullptr;
    if (sqlite3_open_v2(copyPath.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; closing a null one does nothing.
        sqlite3_close(from);
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(aux_.db, "main", from, "main");
    // -1 copies all pages in a single step. finish must follow even a failed step to release the
    // backup, and both results have to be good.
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    const int end = b ? sqlite3_backup_finish(b) : SQLITE_ERROR;
    sqlite3_close(from);
    if (rc != SQLITE_DONE || end != SQLITE_OK) return false;
    // The file now has other contents under the same connection, so what was cached from the
    // previous ones must not be used.
    schemaChanged();
    aux_.exec("BEGIN IMMEDIATE");
    try {
        for (const Kept& k : accounts)
            for (const auto& row : k.rows) {
                // Values are matched by position, which relies on the account tables having the
                // same columns in the same order in the copy and in this file. A row of three
                // columns gives VALUES (?, ?, ?).
                std::string sql = "INSERT INTO " + k.table + " VALUES (";
                for (std::size_t c = 0; c < row.size(); ++c)
                    sql += c == 0 ? "?" : ", ?";
                Stmt q(aux_.db, sql + ")");
                for (std::size_t c = 0; c < row.size(); ++c)
                    sqlite3_bind_value(q.s, static_cast<int>(c + 1), row[c]);
                q.step(aux_.db);
            }
        aux_.exec("COMMIT");
    } catch (...) {
        sqlite3_exec(aux_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

// Written under a name of its own and renamed: parallel test runs never read half a copy.
void DatabaseImpl::keepSchemaCopy(const std::string& copyPath) const {
    std::lock_guard g(auxMu_);
    // The process id keeps parallel processes from writing to the same partial file.
    const std::string part = copyPath + ".part-" + std::to_string(::getpid());
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(part.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(to, "main", aux_.db, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        // finish is evaluated first so that it runs even after a failed step; ok then stays true
        // only if both succeeded.
        ok = (b ? sqlite3_backup_finish(b) == SQLITE_OK : false) && ok;
        // the accounts made before the schema stay out of the copy
        for (const char* table : kAccountTables)
            ok = ok && sqlite3_exec(to, (std::string("DELETE FROM ") + table).c_str(), nullptr, nullptr, nullptr) ==
                           SQLITE_OK;
        // Deleted rows can remain readable in free pages; VACUUM rebuilds the file without them.
        // Leaving WAL mode afterwards makes the copy complete in one file, so renaming that file
        // is enough.
        ok = ok && sqlite3_exec(to, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(to, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(to);
    std::error_code ec;
    // Only the owner may read or write the copy, and this is set before it appears under its final
    // name.
    if (ok)
        std::filesystem::permissions(part, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
    if (ok && !ec) std::filesystem::rename(part, copyPath, ec);
    // Keeping a copy only saves time later, so a failure is not reported; the partial file is
    // removed and the database itself is unaffected.
    if (!ok || ec) std::filesystem::remove(part, ec);
}

namespace {

// Where kept schema copies live: the folder MORVA_SERVER_SCHEMA_COPIES names (the test build sets
// it), when it is this user's own; empty otherwise, and then every database installs its schema.
std::filesystem::path schemaCopyFolder() {
    const char* env = std::getenv("MORVA_SERVER_SCHEMA_COPIES");
    if (env == nullptr || *env == '\0') return {};
    std::filesystem::path dir(env);
    std::error_code ec;
    // An error here is not examined, since the check below decides. lstat does not follow a
    // symbolic link, so a link is refused even if it leads to a folder of this user.
    std::filesystem::create_directories(dir, ec);
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    return dir;
}

// The copy's name: what the installation depends on, the schema files' names and texts, the
// server library that ran them, the clock and the password work factor.
std::string schemaCopyName(const std::vector<std::filesystem::path>& files, std::optional<double> clock) {
    // The files must come in a fixed order, as installSchema sorts them; another order would give
    // another key for the same schema.
    std::string key;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        key += f.filename().string() + '\n' + text.str() + '\n';
    }
    Dl_info info{};
    struct stat lib{};
    // The address of a function in this library leads to the file it was loaded from. A rebuild
    // changes that file's time and usually its size, so copies made by an earlier build are no
    // longer found.
    if (::dladdr(reinterpret_cast<void*>(&schemaCopyFolder), &info) != 0 && info.dli_fname != nullptr &&
        ::stat(info.dli_fname, &lib) == 0)
        key += std::string(info.dli_fname) + ' ' + std::to_string(lib.st_size) + ' ' + std::to_string(lib.st_mtime);
    if (clock) key += " clock " + std::to_string(*clock);
    if (const char* it = std::getenv("MORVA_SERVER_PASSWORD_ITERATIONS")) key += std::string(" iterations ") + it;
    char name[40];
    // The hash is written as 16 hexadecimal digits with leading zeros, giving names of 26
    // characters, well within the buffer.
    std::snprintf(name, sizeof name, "schema-%016zx.db", std::hash<std::string>{}(key));
    return name;
}

} // namespace

void Database::installSchema() {
    const char* env = std::getenv("MORVA_SERVER_DATA_DIR");
#ifdef MORVA_SERVER_DATA_DIR
    // A folder named in the environment wins over the one compiled in; an empty variable counts as
    // unset.
    std::filesystem::path dir = env && *env ? env : MORVA_SERVER_DATA_DIR;
#else
    std::filesystem::path dir = env && *env ? env : ".";
#endif
    dir /= "schema";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code the iterator does not throw on a folder it cannot open: the loop runs
    // zero times and the error is raised below.
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".sql") files.push_back(e.path());
    if (ec) throw OracleError(29283, "ORA-29283: invalid file operation: cannot read " + dir.string());
    // The order of directory entries is unspecified. Sorting makes the scripts run by name, so one
    // that needs another's tables must sort after it.
    std::sort(files.begin(), files.end());
    const std::filesystem::path copies = schemaCopyFolder();
    std::filesystem::path copy;
    // A copy replaces the whole database, so it is considered only when the file is writable, no
    // script has run through this object and nothing but accounts has been added.
    if (!copies.empty() && !impl_->readOnly() && impl_->owner == nullptr && impl_->pristine()) {
        copy = copies / schemaCopyName(files, impl_->clock());
        // A used copy needs no further steps, as it was kept after the change logs and statistics
        // were installed. If it cannot be used, the scripts below do the work.
        if (std::filesystem::exists(copy) && impl_->copySchemaFrom(copy.string())) return;
    }
    for (auto& f : files) {
        std::string name = f.filename().string();
        // Files are remembered by name alone: a script edited after it was installed is not run
        // again on an existing database.
        if (impl_->schemaFileInstalled(name)) continue;
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        runScript(text.str());
        // Marked only after the script has committed, so one that failed is tried again at the
        // next installation.
        impl_->markSchemaFile(name);
    }
    internal::installChangeLogs(*impl_);
    internal::installStatistics(*impl_);
    // copy is set only when the database was pristine at the start, so one that already held other
    // objects is never kept as a template.
    if (!copy.empty()) impl_->keepSchemaCopy(copy.string());
}

} // namespace server
