// Private to the server: the seam between a session's SQL path and the PL/SQL block interpreter and
// the server packages. A session implements StatementRunner; blocks and packages run through it.
#pragma once

#include "server/Session.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace server::internal {

class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // One plain SQL statement (no block) in the session's transaction; raises OracleError.
    virtual ExecResult runSql(std::string_view oracleSql, const Binds& binds) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual const std::string& user() const = 0;
    virtual double sysdate() const = 0;
    // Package state of this session, keyed by upper-case qualified name ("MORVA.PKG_MORVA.EMPRESA").
    virtual std::map<std::string, Value>& packageState() = 0;
    // Column names of a table as the SQL engine maps it ("T", "MORVA.T"); empty when unknown.
    virtual std::vector<std::string> tableColumns(const std::string& mappedName) {
        (void)mappedName;
        return {};
    }
    // Reads a statement as running it would, without running it: raises what its text would raise.
    virtual void checkSql(std::string_view oracleSql) { (void)oracleSql; }
    // A server routine starts on the caller's behalf: raises when the caller may not execute it; its
    // own statements then run with the server's rights until leaveRoutine.
    virtual void enterRoutine(std::string_view qualifiedName) { (void)qualifiedName; }
    virtual void leaveRoutine() {}
    // Raises ORA-01013 once the running call has used up its time.
    virtual void checkCancel() {}
    // Whether the calling user administers the database (also inside a server routine).
    virtual bool administers() const { return false; }
};

// enterRoutine ... leaveRoutine around one call.
struct RoutineScope {
    StatementRunner& runner;
    RoutineScope(StatementRunner& r, std::string_view qualifiedName) : runner(r) {
        r.enterRoutine(qualifiedName);
    }
    ~RoutineScope() { runner.leaveRoutine(); }
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;
};

// PL/SQL anonymous blocks ("BEGIN ... END;", "DECLARE ... BEGIN ... END;").
bool isBlock(std::string_view sql);
ExecResult runBlock(StatementRunner& runner, std::string_view block, const Binds& binds);

// Server packages: routines registered by upper-case qualified name ("MORVA.PKG_MORVA.SET_EMPRESA").
// Arguments come by position; an OUT or IN OUT argument is written back into its slot.
struct RoutineCall {
    StatementRunner& runner;
    std::vector<Value>& args;
};
using Routine = std::function<Value(RoutineCall&)>;

struct RoutineInfo {
    Routine body;
    bool isFunction = false; // callable from SQL expressions
    int minArgs = 0;
    int maxArgs = 0;
    std::vector<int> outArgs; // positions (0-based) written back
    std::vector<std::string> params; // upper-case parameter names, for calls by name (p => v)
};

void registerRoutine(const std::string& qualifiedName, RoutineInfo info);
const RoutineInfo* findRoutine(std::string_view qualifiedName); // case-insensitive; nullptr if absent
// A routine of that name, or a package holding routines under it ("MORVA.PKG_MORVA").
bool routineExists(std::string_view qualifiedName);
// Registers every package of server/packages once (idempotent).
void registerAllPackages();

// "ORA-20001: text" followed by the "ORA-06512: at ..." line, as application errors arrive.
[[noreturn]] void raiseApplicationError(int code, const std::string& text, const std::string& where);

} // namespace server::internal
