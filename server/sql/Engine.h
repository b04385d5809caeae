// Private to the server: the database and session implementations behind server/Session.h.
#pragma once

#include "server/Session.h"
#include "server/internal/Runner.h"
#include "server/sql/Formats.h"
#include "server/sql/Functions.h"
#include "server/sql/Privileges.h"
#include "server/sql/Tokenizer.h"
#include "server/sql/Translator.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SessionImpl;

// The caller's binds where they lie: a Binds vector or the list written at the call.
using BindList = std::span<const Bind>;

namespace internal {

// How a database file is opened: created when missing; only when it exists; read-only when this
// process cannot write the file or its folder; read-only and immutable when there is no log of
// changes beside it either, so that nothing (no -shm file) is made next to it.
enum class FileAccess { Create, Existing, ReadOnly, Immutable };

// The access an existing database file allows; raises OracleError naming the path when there is
// no such file, it is a folder or it is empty.
FileAccess existingFileAccess(const std::string& path);
// Refuses a file that is not a database, or not one of this server's.
void verifyDatabaseFile(sqlite3* db, const std::string& path);
// SQLite's open flags for an access, and the file URI an immutable open takes.
int openFlags(FileAccess access);
std::string immutableUri(const std::string& path);

// One SQLite connection with the pragmas and functions every connection of ours has.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();
    // `ownerLocked`: only one thread at a time uses it (a session), so SQLite's own mutex is skipped.
    void open(const std::string& path, int lockTimeoutMs, bool ownerLocked = false,
              FileAccess access = FileAccess::Create);
    void exec(const std::string& sql) const; // raises OracleError
};

// Maps an SQLite failure to Oracle's error for it.
// `verb` is the SQLite statement (or its first word: DELETE, UPDATE...) when known.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, StatementKind kind = StatementKind::Query,
                              std::string_view verb = {});

std::vector<std::string> splitScript(std::string_view script);

// Hardening.cpp
inline constexpr int kValueLimit = 64 << 20; // the largest text or BLOB value a statement makes
void harden(sqlite3* db);                    // every connection
void installAuthorizer(sqlite3* db);         // session connections: translated statements only
std::string takeRefusedFunction();           // the function the authorizer last refused, once
// The statement with every password (after IDENTIFIED BY, and REPLACE) as ****, by its tokens.
std::string maskPasswords(std::string_view statement);
// MORVA_REACHES(name), which the dictionary's ALL_TABLES calls: the session's answer, or on a
// connection that only reads the catalog a body that refuses to run.
void registerReaches(sqlite3* db, server::SessionImpl& session);
void registerReachesName(sqlite3* db);
// While one lives on this thread, statements the server writes for itself pass the authorizer: an
// ALTER TABLE's own statements, the catalogue look-ups that name a violated constraint.
struct AlteringTable {
    AlteringTable();
    ~AlteringTable();
    AlteringTable(const AlteringTable&) = delete;
    AlteringTable& operator=(const AlteringTable&) = delete;
};
void runStoredTemporaryDdl(sqlite3* db, const std::string& ddl);
// ModifyColumns.cpp: a character column's new length, written into the table's stored definition
// inside the caller's transaction; ORA-01441 when a stored value is longer than the new length.
void modifyColumns(sqlite3* db, const std::string& table,
                   const std::vector<std::pair<std::string, std::string>>& columns);
void createPrivateFile(const std::string& path); // 0600, when missing; never through a link
// Statements longer than this are translated each time instead of kept in the cache.
inline constexpr size_t kCachedStatementBytes = 16 << 10;

} // namespace internal

class DatabaseImpl : public internal::Catalog {
public:
    DatabaseImpl(std::string path, bool temporary,
                 internal::FileAccess access = internal::FileAccess::Create);
    ~DatabaseImpl() override;

    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }
    internal::FileAccess fileAccess() const { return fileAccess_; }
    bool readOnly() const {
        return fileAccess_ == internal::FileAccess::ReadOnly || fileAccess_ == internal::FileAccess::Immutable;
    }
    int lockTimeoutMs() const { return lockTimeoutMs_.load(); }
    void setLockTimeoutMs(int ms) { lockTimeoutMs_.store(ms); }
    // A session of this process ended its transaction: sessions waiting for the write lock try
    // again at once instead of sleeping out SQLite's back-off.
    void transactionEnded();
    // How many transactions sessions of this process ended so far.
    std::uint64_t transactionEnds();
    // Waits until a session of this process ends a transaction after the `seen`-th, at most
    // `limit` (another process's commit is seen by the next try after it); `seen` becomes the
    // count waited for.
    void waitForTransactionEnd(std::uint64_t& seen, std::chrono::milliseconds limit);
    std::optional<double> clock() const;
    void setClock(std::optional<double> days);

    // The translation of a statement, from the cache when the schema has not changed since.
    // Statements that carry a password (IDENTIFIED BY) are translated each time, never kept.
    // `schema`: the user whose schema the statement's unqualified names are in (empty: the server's).
    std::shared_ptr<const internal::Translation> translation(std::string_view oracleSql,
                                                             const std::string& schema = {});
    std::uint64_t schemaGeneration() const { return schemaGen_.load(); }
    std::uint64_t translationsMade() const { return translations_.load(); }
    void schemaChanged();

    bool isTemporary(const std::string& mappedName) const override;
    std::vector<internal::CatalogColumn> columns(const std::string& mappedName) const override;
    std::string unqualifiedOwner(const std::string& name) const override;
    struct TempTable {
        std::string ddl;
        bool deleteOnCommit = false;
    };
    std::map<std::string, TempTable> temporaryTables() const;

    // Sequences: the next number, taken on the caller's connection when it holds the write lock or
    // has read inside its transaction, else committed at once on a connection of their own so it
    // never waits for a transaction.
    std::int64_t nextval(sqlite3* caller, const std::string& name);
    // After the caller's connection undid work (a rollback, to a savepoint or whole, or a failed
    // statement): the numbers it took inside that work stay given out, in the file too.
    void keepSequencesAfterUndo(sqlite3* caller) noexcept;
    // After the caller's transaction committed: its numbers are in the file.
    void sequencesCommitted(sqlite3* caller);

    struct Account {
        std::int64_t id = 0;
        std::string name;
    };
    std::optional<Account> checkUser(const std::string& user, const std::string& password) const;
    void createUser(const std::string& user, const std::string& password);
    bool hasUser(const std::string& user) const;
    void createRole(const std::string& role, const std::string& password);
    // 0 when the role exists and the password fits; else the Oracle error code (1924, 1979).
    int checkRole(const std::string& role, const std::string& password) const;
    bool schemaFileInstalled(const std::string& name) const;
    void markSchemaFile(const std::string& name);
    // Kept copies of an installed schema, for databases made again and again (the tests): true when
    // nothing but accounts is in the file yet; the copy replaces the whole file, the accounts are
    // written back.
    bool pristine() const;
    bool copySchemaFrom(const std::string& copyPath);
    void keepSchemaCopy(const std::string& copyPath) const;

    std::weak_ptr<Database> self;
    std::unique_ptr<Session> owner; // runs scripts as the schemas' owner
    internal::AccessControl& access() { return *access_; }

private:
    std::string path_;
    bool temporary_;
    internal::FileAccess fileAccess_ = internal::FileAccess::Create;
    std::atomic<int> lockTimeoutMs_{5000};
    mutable std::mutex clockMu_;
    std::optional<double> clock_;

    mutable std::mutex cacheMu_;
    struct Cached {
        std::uint64_t gen;
        std::shared_ptr<const internal::Translation> tr;
    };
    // looked up by the statement's text as given, without copying it
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> cache_;
    std::atomic<std::uint64_t> schemaGen_{1};
    std::atomic<std::uint64_t> translations_{0};

    mutable std::recursive_mutex auxMu_;
    internal::Connection aux_; // catalog, accounts and sequences
    mutable std::uint64_t catalogGen_ = 0;
    mutable std::map<std::string, std::vector<internal::CatalogColumn>> columnCache_;
    mutable std::map<std::string, TempTable> tempCache_;
    mutable std::set<std::string> auxTemps_;
    void refreshCatalog() const;
    void addParamsColumn(const char* table);
    void dictionaryViews();
    void storeHash(const char* table, const std::string& name, const std::string& password) const;
    static int iterationsOfColumn(sqlite3_stmt* s, int column);
    std::int64_t bumpSequence(sqlite3* db, const std::string& name);

    void writeSequenceMark(sqlite3* db, const std::string& name, std::int64_t mark);
    // Runs `write` in a transaction of the separate connection, holding `sequences` (seqMu_).
    void writeOnAux(std::unique_lock<std::mutex>& sequences, const std::function<void()>& write);

    std::mutex seqMu_;
    std::mutex endsMu_;
    std::condition_variable endsChanged_;
    std::uint64_t ends_ = 0;
    std::map<std::string, std::int64_t> seqMarks_;
    // The sequences each connection took numbers of inside its open transaction: undoing that
    // transaction also undoes the sequence's stored next number.
    std::map<sqlite3*, std::set<std::string>> seqTakenInTransaction_;
    std::unique_ptr<internal::AccessControl> access_;
};

class SessionImpl : public internal::StatementRunner, public internal::FunctionHost {
public:
    SessionImpl(DatabaseImpl& db, std::shared_ptr<Database> keep, std::string user, std::int64_t uid);
    ~SessionImpl() override;

    // Built into Session::execute with run and runStatements: each frame a lookup returns through
    // after the step's file-lock system calls costs a mispredicted return.
    [[gnu::always_inline]] inline ExecResult execute(std::string_view sql, BindList binds);
    void close();
    bool connected() const { return conn_ != nullptr; }
    bool autoCommit() const { return autoCommit_; }
    void setAutoCommit(bool on) { autoCommit_ = on; }
    void begin();
    bool inTransaction() const;
    void setClock(std::optional<double> days) { clock_ = days; }
    std::shared_ptr<Database> database() const;
    DatabaseImpl& db() { return db_; }
    internal::Nls& nlsSettings() { return nls_; }

    // StatementRunner
    ExecResult runSql(std::string_view oracleSql, const Binds& binds) override;
    void commit() override;
    void rollback() override;
    const std::string& user() const override { return user_; }
    double sysdate() const override;
    std::map<std::string, Value>& packageState() override { return packageState_; }
    std::vector<std::string> tableColumns(const std::string& mappedName) override;
    void checkSql(std::string_view oracleSql) override;

    // FunctionHost
    const internal::Nls& nls() const override { return nls_; }
    std::int64_t uid() const override { return uid_; }
    std::string databaseName() const override;
    std::int64_t nextval(const std::string& sequence) override;
    std::int64_t currval(const std::string& sequence) override;
    Value callRoutine(const std::string& qualifiedName, std::vector<Value>& args) override;
    std::vector<std::vector<Value>> callTableRoutine(const std::string& qualifiedName,
                                                     std::vector<Value>& args) override;
    void keepError(std::exception_ptr error) override;
    void enterRoutine(std::string_view qualifiedName) override;
    void leaveRoutine() override;
    void checkCancel() override;
    bool administers() const override { return admin_; }

    // A call that runs longer than this is stopped with ORA-01013; 0: no limit.
    void setCallTimeLimit(int milliseconds) { callLimitMs_ = milliseconds; }
    // The job queue's own statements run with the server's rights.
    void enterServer() { ++definer_; }
    void leaveServer() { --definer_; }
    // A job's block runs as its submitter (his USER, his rights) within a time limit, until endJob.
    void beginJob(const std::string& submitter, int timeLimitMs);
    void endJob();

private:
    DatabaseImpl& db_;
    std::shared_ptr<Database> keep_;
    std::unique_ptr<internal::Connection> conn_;
    std::string user_;
    std::int64_t uid_;
    internal::Nls nls_;
    std::optional<double> clock_;
    bool autoCommit_ = false;
    bool explicit_ = false;
    int depth_ = 0; // inside a block or a routine: no commit per statement
    std::uint64_t commits_ = 0;
    std::uint64_t blocks_ = 0; // names the savepoint of each block
    std::map<std::string, Value> packageState_;
    std::map<std::string, std::int64_t> currvals_;
    std::set<std::string> roles_;
    std::exception_ptr pending_;
    std::uint64_t tempGen_ = 0;
    std::set<std::string> temps_;
    // The savepoints of the open transaction, outermost first, as written after SAVEPOINT; a
    // transaction begun again on a newer snapshot sets them again.
    std::vector<std::string> savepoints_;
    // A prepared statement of the session with the columns its results have, read once.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::uint64_t describedAt = 0; // the schema generation its columns were read at
        Columns columns;           // shared with every result it gives
        std::vector<char> isDate; // how each column's cells are read: plain, as dates, or marked
        std::vector<ColumnType> types; // a run's column types, given by the first values of expressions
        bool typedByValues = false;    // some column is an expression typed by its first value
        std::vector<int> bindOf;  // for each parameter ?N of the SQLite text: N - 1, or -1
    };
    std::unordered_map<std::string, Prepared> stmts_;
    std::uint64_t stmtsGen_ = 0; // changes whenever kept statements are finalized

    // Statements this session ran before: their translation and prepared statements, found with
    // one look-up by the text as given.
    struct Known {
        std::shared_ptr<const internal::Translation> tr;
        std::uint64_t schemaGen = 0;
        std::uint64_t stmtsGen = 0;
        std::vector<Prepared*> prepared; // one per statement of the translation, null until prepared
        std::vector<Prepared*> preparedNumbers; // the same for its form without bind conversions
        std::uint64_t rightsChecked = 0;  // the rights epoch its objects were last checked at
        bool serverNames = false; // translated with the server's names, inside its routines
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Known, TextHash, std::equal_to<>> known_;
    const std::string* lastText_ = nullptr; // the key of the last entry found, tried first
    Known* last_ = nullptr;
    bool sameAsLast(std::string_view sql) const { return lastText_ && *lastText_ == sql; }
    // The translation of `sql`; the session's kept entry for it, or null when it is not kept.
    // `tr` lives as long as the entry returned, or as `unkept` when none is; `sameAsLastText`: the
    // caller found `sql` to be the text of the last entry.
    Known* known(std::string_view sql, const internal::Translation*& tr,
                 std::shared_ptr<const internal::Translation>& unkept, bool sameAsLastText);

    // Rights (Privileges.cpp): administrator, enabled roles with the roles granted to them, one mask
    // per object until the grants change, and how deep the session is inside server routines.
    bool admin_ = false;
    int definer_ = 0;
    std::uint64_t rightsGen_ = 0;
    std::uint64_t rightsEpoch_ = 0; // moves on whenever the session's rights are read again
    std::set<std::string> activeRoles_;
    std::unordered_map<std::string, unsigned> masks_;
    std::unordered_map<std::string, bool> viewsUsable_; // views whose owner still holds their bases
    struct Identity {
        std::string user;
        std::int64_t uid;
        std::set<std::string> roles;
        int definer;
        int callLimitMs;
    };
    std::vector<Identity> identities_; // put back by endJob
    // Time limit of the running call (Limits.cpp)
    int callLimitMs_ = 0;
    int callDepth_ = 0;
    std::int64_t deadlineNs_ = 0;
    bool cancelled_ = false;
    std::thread::id callThread_;

    void loadRights();
    void refreshRights();
    unsigned rightsOn(const std::string& object);
    void need(const std::string& object, unsigned privilege);
    // The owner's own (direct or PUBLIC) right on an object, as a view or a grant of it needs.
    bool ownerHolds(const std::string& owner, const std::string& object, unsigned privilege, bool grantable);
    bool viewUsable(const std::string& view, int depth = 0);
    bool hasSystemPrivilege(const char* privilege);
    void dropAccount(const std::vector<internal::Token>& t, bool user);
    void alterUserOptions(const std::vector<internal::Token>& t, const std::string& name, size_t i);
    void checkAccess(const internal::Translation& tr);
    void checkWriteOf(std::string_view sql); // before a refusal of the statement's form
    void afterDdl(const internal::Translation& tr);
    void checkAcceptedStatement(const internal::Translation& tr);
    void checkSequence(const std::string& sequence);
public:
    // Whether the session's user reaches the object at all (ALL_TABLES lists only those).
    bool reaches(const std::string& object);
private:
    // Whose schema unqualified names are in: the user's, or the server's inside its own routines.
    const std::string& nameSchema() const;
    // nameSchema().empty(), asked on every statement
    bool usesServerNames() const { return uid_ == 0 || definer_ > 0 || user_.empty(); }
    void forgetKnownStatements() {
        known_.clear();
        last_ = nullptr;
        lastText_ = nullptr;
    }
    bool accountStatement(std::string_view sql);
    void grantOrRevoke(const std::vector<internal::Token>& t, bool grant);
    void setRole(const std::vector<internal::Token>& t);
    // the time limit's set-up and removal, only for calls that have one
    void startCall() {
#ifdef NDEBUG
        if (callDepth_++ > 0 || callLimitMs_ <= 0 || !conn_) return;
        --callDepth_;
#endif
        beginLimitedCall();
    }
    void endCall() {
        if (callDepth_ > 1 || deadlineNs_ == 0) {
            --callDepth_;
            return;
        }
        finishLimitedCall();
    }
    void beginLimitedCall();
    void finishLimitedCall();

    void checkConnected() const {
        if (!conn_) notConnected();
    }
    [[noreturn]] static void notConnected();
    void syncTemporaryTables();
    void recheckTemporaryTables();
    [[gnu::always_inline]] inline ExecResult run(std::string_view sql, BindList binds, bool topLevel,
                                                 bool sameAsLastText);
    ExecResult runBlockGuarded(std::string_view sql, const Binds& binds);
    // runStatements for the statements that do more around their run (writes, locks, DDL)
    void runTranslation(const internal::Translation& tr, BindList binds, ExecResult& result,
                        Known* known = nullptr);
    [[gnu::always_inline]] inline void runStatements(const internal::Translation& tr, BindList binds,
                                                     ExecResult& result, Known* known);
    void runDdl(const internal::Translation& tr);
    void ensureTransaction(bool writesMain);
    static int waitWhileBusy(void* session, int tries);
    std::chrono::steady_clock::time_point busySince_;
    std::uint64_t busySeen_ = 0; // transactions ended in the process before the last try
    void takeWriteLock();
    void beginAgainOnNewestCommit();
    void waitForWriteLock(int rc);
    void setSavepoint(const std::string& name);
    void savepointEnded(const std::string& name, bool released);
    void endOfStatement(bool topLevel);
    // The statement's own work once it is known and its rights are checked.
    void dispatch(const internal::Translation& tr, BindList binds, ExecResult& result, Known* kept,
                  bool topLevel);
    Prepared* prepare(const std::string& sql, std::unique_ptr<Prepared>& uncached);
    void finalizeAll();
    [[noreturn]] void fail(int rc, internal::StatementKind kind, std::string_view verb = {});
};

} // namespace server
