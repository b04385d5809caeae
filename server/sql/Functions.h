// The SQL functions the Oracle dialect needs, registered on every connection of a session.
#pragma once

#include "server/Session.h"
#include "server/sql/Formats.h"

#include <cstdint>
#include <exception>
#include <string>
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
    virtual std::int64_t uid() const = 0;
    virtual std::int64_t nextval(const std::string& sequence) = 0;
    virtual std::int64_t currval(const std::string& sequence) = 0;
    virtual Value callRoutine(const std::string& qualifiedName, std::vector<Value>& args) = 0;
    // An exception raised inside a function travels back to the statement's caller through here.
    virtual void keepError(std::exception_ptr error) = 0;
};

void registerFunctions(sqlite3* db, FunctionHost& host);
// The same names on a connection that only describes tables and views (a view that calls one
// must still compile there); calling one raises.
void registerFunctionNames(sqlite3* db);

constexpr unsigned kDateSubtype = 'D';
Value readValue(sqlite3_value* v);
void resultValue(sqlite3_context* ctx, const Value& v);

} // namespace server::internal
