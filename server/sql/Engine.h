// Private to the server: the database and session implementations behind server/Session.h.
#pragma once

#include "server/Session.h"
#include "server/internal/Runner.h"
#include "server/sql/Formats.h"
#include "server/sql/Functions.h"
#include "server/sql/Translator.h"

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

namespace internal {

// One SQLite connection with the pragmas and functions every connection of ours has.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();
    // `ownerLocked`: only one thread at a time uses it (a session), so SQLite's own mutex is skipped.
    void open(const std::string& path, int lockTimeoutMs, bool ownerLocked = false);
    void exec(const std::string& sql) const; // raises OracleError
};

// Maps an SQLite failure to Oracle's error for it.
// `verb` is the SQLite statement's first word (DELETE, UPDATE...) when known.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, StatementKind kind = StatementKind::Query,
                              std::string_view verb = {});

std::vector<std::string> splitScript(std::string_view script);

} // namespace internal

class DatabaseImpl : public internal::Catalog {
public:
    DatabaseImpl(std::string path, bool temporary);
    ~DatabaseImpl() override;

    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }
    int lockTimeoutMs() const { return lockTimeoutMs_.load(); }
    void setLockTimeoutMs(int ms) { lockTimeoutMs_.store(ms); }
    std::optional<double> clock() const;
    void setClock(std::optional<double> days);

    // The translation of a statement, from the cache when the schema has not changed since.
    // Statements that carry a password (IDENTIFIED BY) are translated each time, never kept.
    std::shared_ptr<const internal::Translation> translation(std::string_view oracleSql);
    std::uint64_t schemaGeneration() const { return schemaGen_.load(); }
    std::uint64_t translationsMade() const { return translations_.load(); }
    void schemaChanged();

    bool isTemporary(const std::string& mappedName) const override;
    std::vector<internal::CatalogColumn> columns(const std::string& mappedName) const override;
    struct TempTable {
        std::string ddl;
        bool deleteOnCommit = false;
    };
    std::map<std::string, TempTable> temporaryTables() const;

    // Sequences: the next number, taken on the caller's connection when it holds the write lock,
    // else committed at once on a connection of their own so it never waits for a transaction.
    std::int64_t nextval(sqlite3* caller, const std::string& name);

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

    std::weak_ptr<Database> self;
    std::unique_ptr<Session> owner; // runs scripts as the schemas' owner

private:
    std::string path_;
    bool temporary_;
    std::atomic<int> lockTimeoutMs_{5000};
    mutable std::mutex clockMu_;
    std::optional<double> clock_;

    mutable std::mutex cacheMu_;
    struct Cached {
        std::uint64_t gen;
        std::shared_ptr<const internal::Translation> tr;
    };
    std::unordered_map<std::string, Cached> cache_;
    std::atomic<std::uint64_t> schemaGen_{1};
    std::atomic<std::uint64_t> translations_{0};

    mutable std::recursive_mutex auxMu_;
    internal::Connection aux_; // catalog, accounts and sequences
    mutable std::uint64_t catalogGen_ = 0;
    mutable std::map<std::string, std::vector<internal::CatalogColumn>> columnCache_;
    mutable std::map<std::string, TempTable> tempCache_;
    mutable std::set<std::string> auxTemps_;
    void refreshCatalog() const;

    std::mutex seqMu_;
    std::map<std::string, std::int64_t> seqMarks_;
};

class SessionImpl : public internal::StatementRunner, public internal::FunctionHost {
public:
    SessionImpl(DatabaseImpl& db, std::shared_ptr<Database> keep, std::string user, std::int64_t uid);
    ~SessionImpl() override;

    ExecResult execute(std::string_view sql, const Binds& binds);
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

    // FunctionHost
    const internal::Nls& nls() const override { return nls_; }
    std::int64_t uid() const override { return uid_; }
    std::int64_t nextval(const std::string& sequence) override;
    std::int64_t currval(const std::string& sequence) override;
    Value callRoutine(const std::string& qualifiedName, std::vector<Value>& args) override;
    std::vector<std::vector<Value>> callTableRoutine(const std::string& qualifiedName,
                                                     std::vector<Value>& args) override;
    void keepError(std::exception_ptr error) override;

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
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;

    void checkConnected() const;
    void syncTemporaryTables();
    void recheckTemporaryTables();
    ExecResult run(std::string_view sql, const Binds& binds, bool topLevel);
    ExecResult runBlockGuarded(std::string_view sql, const Binds& binds);
    bool handleSecret(std::string_view sql, ExecResult& result);
    void runTranslation(const internal::Translation& tr, const Binds& binds, ExecResult& result);
    void runDdl(const internal::Translation& tr);
    void ensureTransaction(bool writesMain);
    void endOfStatement(bool topLevel);
    sqlite3_stmt* prepare(const std::string& sql, bool& cached);
    void finalizeAll();
    [[noreturn]] void fail(int rc, internal::StatementKind kind, std::string_view verb = {});
};

} // namespace server
