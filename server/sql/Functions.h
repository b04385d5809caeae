// The SQL functions the Oracle dialect needs, registered on every connection of a session.
#pragma once

#include "server/Session.h"
#include "server/sql/Formats.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_value;
struct sqlite3_context;

namespace server::internal {

// What the functions ask of the session they run in.
class FunctionHost {
public:
    virtual ~FunctionHost() = default;
    virtual const Nls& nls() const = 0;
    virtual double sysdate() const = 0;
    virtual const std::string& user() const = 0;
    virtual std::string databaseName() const = 0; // SYS_CONTEXT's DB_NAME
    virtual std::int64_t uid() const = 0;
    virtual std::int64_t nextval(const std::string& sequence) = 0;
    virtual std::int64_t currval(const std::string& sequence) = 0;
    virtual Value callRoutine(const std::string& qualifiedName, std::vector<Value>& args) = 0;
    // The rows of a table function read in FROM.
    virtual std::vector<std::vector<Value>> callTableRoutine(const std::string& qualifiedName,
                                                             std::vector<Value>& args) = 0;
    // An exception raised inside a function travels back to the statement's caller through here.
    virtual void keepError(std::exception_ptr error) = 0;
};

void registerFunctions(sqlite3* db, FunctionHost& host);
// The same names with bodies that refuse to run: for a connection that only reads the catalog,
// where SQLite must resolve the functions a view's text calls.
void registerFunctionNames(sqlite3* db);
// One of the functions registerFunctions adds (any case).
bool isRegisteredFunction(std::string_view name);

// Oracle's text bounds: a value a SQL statement builds holds 4,000 bytes, one a PL/SQL expression
// builds 32,767. The blocks' own expressions run as statements too, inside a ProceduralScope.
constexpr std::size_t kSqlTextLimit = 4000;
constexpr std::size_t kPlsqlTextLimit = 32767;

// Marks, on this thread, the statements a block runs to evaluate its own expressions.
class ProceduralScope {
public:
    ProceduralScope();
    ~ProceduralScope();
    ProceduralScope(const ProceduralScope&) = delete;
    ProceduralScope& operator=(const ProceduralScope&) = delete;
};
bool inProceduralExpression();

constexpr unsigned kDateSubtype = 'D';
Value readValue(sqlite3_value* v);
void resultValue(sqlite3_context* ctx, const Value& v);

} // namespace server::internal
