// The Oracle dialect: turns one Oracle statement into the SQLite statements that give Oracle's
// results, with its bind names mapped to SQLite positions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::internal {

enum class StatementKind {
    Query, // SELECT / WITH
    Dml,   // INSERT, UPDATE, DELETE, MERGE
    Ddl,   // CREATE, DROP, ALTER, TRUNCATE; commits before and after
    Commit,
    Rollback,
    Savepoint,    // savepoint name in `object`
    RollbackTo,   // savepoint name in `object`
    AlterSession, // settings in `settings`
    NoOp          // accepted and ignored (GRANT, COMMENT, SET TRANSACTION, LOCK TABLE, ...)
};

struct BindRef {
    std::string name; // unquoted names in upper case
    bool quoted = false;
};

// What a DDL statement does besides its SQLite statements; for the statements accepted without
// effect (NoOp), which one it is, with the object it names in `object`.
enum class DdlAction {
    None,
    CreateTemporary,
    DropTable,
    CreateSequence,
    DropSequence,
    ModifyColumns,
    CommentOn,
    LockTable,
    CreateSynonym,
    CreatePublicSynonym
};

struct Translation {
    StatementKind kind = StatementKind::Query;
    std::vector<std::string> statements; // SQLite SQL, run in order on the session's connection
    std::vector<BindRef> binds;          // ?1 .. ?n
    std::string target;                  // DML: the table written
    bool targetTemporary = false;        // DML: the table written is session-private
    DdlAction ddl = DdlAction::None;
    std::string object;                                        // DDL/savepoint: the object's mapped name
    // ALTER SESSION SET name = 'value'; ALTER TABLE ... MODIFY: each column and its new type
    std::vector<std::pair<std::string, std::string>> settings;
    bool deleteOnCommit = false; // CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT DELETE ROWS
    bool locks = false;          // SELECT ... FOR UPDATE, LOCK TABLE: takes the write lock
    bool countFirstOnly = false; // DML: the rows affected are those of the first statement alone
    // Mapped names of the tables and views read, for the privilege check.
    std::vector<std::string> reads;
    // The statements again with every text-to-number conversion of a lone bind left out, run when
    // each of `numberBinds` (positions in `binds`) holds a number, a date or NULL at run time, for
    // which the conversion gives its argument back; empty when no bind is converted.
    std::vector<std::string> numberStatements;
    std::vector<size_t> numberBinds;
};

// The server's own bookkeeping tables (accounts, grants, sequences) and SQLite's: no statement names them.
bool reservedName(std::string_view mappedName);

struct CatalogColumn {
    std::string name;
    std::string declType;
    bool key = false; // part of a primary key or unique constraint
};

// What the translator needs to know about the schema.
class Catalog {
public:
    virtual ~Catalog() = default;
    virtual bool isTemporary(const std::string& mappedName) const = 0;
    // Columns in order; empty when the table is unknown.
    virtual std::vector<CatalogColumn> columns(const std::string& mappedName) const = 0;
    // Who made an object of no schema (a table of the server's, or one from before names were
    // qualified with their user's schema); empty when there is no such object.
    virtual std::string unqualifiedOwner(const std::string& name) const {
        (void)name;
        return {};
    }
};

// Raises OracleError for syntax it does not support, naming the construct. `schema`: the user whose
// schema an unqualified object name is in (empty: the server's, for its own scripts and routines).
Translation translate(std::string_view oracleSql, const Catalog& catalog, const std::string& schema = {});

// How many rows `ROWNUM op n` lets through: ROWNUM counts only the rows already given, so
// `ROWNUM > 1` gives none and `ROWNUM <= 3` three. -1 when it lets every row through.
long long rownumLimit(std::string_view op, double n);

// `"..."` with inner quotes doubled.
std::string quoteIdent(std::string_view name);
std::string quoteString(std::string_view text);

} // namespace server::internal
