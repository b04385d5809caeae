// Table functions: each registered routine that gives rows is an eponymous SQLite virtual table on
// every connection, its arguments hidden columns, so a call in FROM may take columns of the tables
// before it. Also the binding of arguments given by name.
#include "server/internal/TableFunctions.h"

#include "server/sql/Functions.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace server::internal {
namespace {

// Keyed by the upper-case qualified name. A std::map never moves its entries on insertion, and
// Module and the callers of findTableFunction rely on that: they keep pointers into it beyond the
// lock.
struct Registry {
    std::mutex lock;
    std::map<std::string, TableFunctionInfo, std::less<>> functions;
};

// Built on first use, so a registration finds it whatever the order in which static objects are
// initialised.
Registry& registry() {
    static Registry r;
    return r;
}

// The registered module and the SQL that calls it must get the same name, so both build it here. A
// dot in the qualified name stays in it, which is why the call has to quote it.
std::string moduleName(const std::string& upperName) {
    return "MORVA$TF$" + upperName;
}

[[noreturn]] void wrongArguments(const std::string& name) {
    throw OracleError(6553,
                      "ORA-06553: PLS-306: wrong number or types of arguments in call to '" + name + "'");
}

// One function on one connection. SQLite owns it through the deleter given at registration; info
// points into the registry, and host may be null, in which case the function can be described but
// not read.
struct Module {
    std::string name;
    const TableFunctionInfo* info;
    FunctionHost* host;
};

// Deriving from SQLite's struct lets the callbacks cast the pointer SQLite hands back to the full
// type; Cursor does the same.
struct Table : sqlite3_vtab {
    Module* module = nullptr;
};

// Holds the whole result of one call, at being the index of the current row.
struct Cursor : sqlite3_vtab_cursor {
    TableRows rows;
    std::size_t at = 0;
};

// Declares the result columns first and the arguments after them. With two columns and two
// parameters, indexes 0 and 1 are results and 2 and 3 are arguments, a split bestIndex depends on.
// SQLite fills hidden columns from the call's arguments in order.
int connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* m = static_cast<Module*>(aux);
    std::string ddl = "CREATE TABLE x(";
    for (const auto& c : m->info->columns)
        ddl += "\"" + c.name + "\" " + c.type + ", ";
    for (std::size_t k = 0; k < m->info->params.size(); ++k)
        ddl += "\"MORVA$ARG" + std::to_string(k) + "\" HIDDEN, ";
    // Drops the comma and space left after the last declaration.
    ddl.resize(ddl.size() - 2);
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) return rc;
    auto* t = new Table();
    t->module = m;
    *out = t;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* t) {
    delete static_cast<Table*>(t);
    return SQLITE_OK;
}

// Every argument given must be an equality the call supplies; idxNum records which were given.
int bestIndex(sqlite3_vtab* t, sqlite3_index_info* info) {
    const auto* m = static_cast<Table*>(t)->module;
    const int columns = static_cast<int>(m->info->columns.size());
    // For each parameter, the constraint that supplies it, or -1 when the call leaves it out.
    std::vector<int> constraintOf(m->info->params.size(), -1);
    for (int k = 0; k < info->nConstraint; ++k) {
        const auto& c = info->aConstraint[k];
        // Conditions on result columns, and comparisons other than equality, are left for SQLite
        // to test on the rows returned.
        if (c.iColumn < columns || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        // The argument comes from a table not yet read in this join order. Refusing the plan makes
        // SQLite look for an order where that table comes first.
        if (!c.usable) return SQLITE_CONSTRAINT;
        constraintOf[static_cast<std::size_t>(c.iColumn - columns)] = k;
    }
    int mask = 0;
    int argv = 0;
    for (std::size_t a = 0; a < constraintOf.size(); ++a) {
        if (constraintOf[a] < 0) continue;
        mask |= 1 << a;
        // Positions count from 1 and follow parameter order, which filter relies on to unpack
        // them. With parameters 0 and 2 given, the mask is 1 + 4 = 5 and the values arrive as
        // argv[0] and argv[1].
        info->aConstraintUsage[constraintOf[a]].argvIndex = ++argv;
        // Asks SQLite not to test the equality again: column gives null for an index past the
        // row's values, so a repeated test there would reject the row.
        info->aConstraintUsage[constraintOf[a]].omit = 1;
    }
    info->idxNum = mask;
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = new Cursor();
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* c) {
    delete static_cast<Cursor*>(c);
    return SQLITE_OK;
}

// Runs the routine to its end and keeps its rows. In a join SQLite calls this again on the same
// cursor for each new set of arguments, so the earlier rows and position are cleared first.
int filter(sqlite3_vtab_cursor* c, int mask, const char*, int argc, sqlite3_value** argv) {
    auto* cur = static_cast<Cursor*>(c);
    auto* t = static_cast<Table*>(c->pVtab);
    const Module* m = t->module;
    cur->rows.clear();
    cur->at = 0;
    std::vector<Value> args;
    int given = 0;
    // Puts null in the gaps so later arguments keep their places: mask 5 with two values gives
    // {first, null, second}. It stops after the last given value, so omitted trailing arguments
    // add no slot.
    for (std::size_t a = 0; a < m->info->params.size() && given < argc; ++a) {
        args.emplace_back();
        if (mask & (1 << a)) args.back() = readValue(argv[given++]);
    }
    try {
        if (!m->host)
            throw OracleError(6553, "ORA-06553: PLS-306: " + m->name + " cannot be read while describing");
        cur->rows = m->host->callTableRoutine(m->name, args);
    } catch (const std::exception& ex) {
        // SQLite carries only a result code and a text, so the host is handed the exception
        // itself. No exception may pass through SQLite's C frames.
        if (m->host) m->host->keepError(std::current_exception());
        sqlite3_free(t->zErrMsg);
        // SQLite frees this text itself, so it must come from its own allocator. The "%s" keeps a
        // percent sign in the message from being read as a format.
        t->zErrMsg = sqlite3_mprintf("%s", ex.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* c) {
    ++static_cast<Cursor*>(c)->at;
    return SQLITE_OK;
}

// SQLite asks this right after filter and after each next, so column is not reached for an empty
// result.
int eof(sqlite3_vtab_cursor* c) {
    auto* cur = static_cast<Cursor*>(c);
    return cur->at >= cur->rows.size();
}

int column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int i) {
    auto* cur = static_cast<Cursor*>(c);
    const auto& row = cur->rows[cur->at];
    if (i >= 0 && static_cast<std::size_t>(i) < row.size())
        resultValue(ctx, row[static_cast<std::size_t>(i)]);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* c, sqlite3_int64* out) {
    *out = static_cast<sqlite3_int64>(static_cast<Cursor*>(c)->at) + 1;
    return SQLITE_OK;
}

// Callbacks not set here stay null; without xUpdate the tables are read-only.
sqlite3_module makeModule() {
    sqlite3_module m{};
    m.xConnect = connect; // no xCreate: eponymous only, never a CREATE VIRTUAL TABLE
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

} // namespace

// Names are stored in upper case because look-ups and orderArguments compare in upper case.
// Registering a name again replaces the contents of its entry in place.
void registerTableFunction(const std::string& qualifiedName, TableFunctionInfo info) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    for (auto& p : info.params)
        p = upperAscii(p);
    r.functions[upperAscii(qualifiedName)] = std::move(info);
}

// Entries are never removed, so the pointer stays valid after the lock is released.
const TableFunctionInfo* findTableFunction(std::string_view qualifiedName) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.functions.find(upperAscii(qualifiedName));
    return it == r.functions.end() ? nullptr : &it->second;
}

void registerTableFunctionModules(sqlite3* db, FunctionHost* host) {
    // SQLite keeps the pointer to this struct rather than a copy, so it must outlive the
    // connections.
    static const sqlite3_module module = makeModule();
    registerAllPackages(); // the catalog connection opens before the first database registers them
    auto& r = registry();
    // Taken only after the packages are registered: registerTableFunction locks the same mutex,
    // which one thread cannot take twice.
    std::lock_guard guard(r.lock);
    for (const auto& [name, info] : r.functions)
        sqlite3_create_module_v2(db, moduleName(name).c_str(), &module, new Module{name, &info, host},
                                 [](void* p) { delete static_cast<Module*>(p); });
}

// The arguments are SQL text already and are pasted in as they stand: pkg.f with "1" and "t.x"
// gives "MORVA$TF$PKG.F"(1, t.x).
std::string tableFunctionSql(const std::string& qualifiedName, const std::vector<std::string>& args) {
    const TableFunctionInfo* info = findTableFunction(qualifiedName);
    const std::string name = upperAscii(qualifiedName);
    if (!info) throw OracleError(904, "ORA-00904: \"" + name + "\": invalid identifier");
    if (static_cast<int>(args.size()) < info->minArgs || args.size() > info->params.size())
        wrongArguments(name);
    std::string s = "\"" + moduleName(name) + "\"(";
    for (std::size_t k = 0; k < args.size(); ++k)
        s += (k ? ", " : "") + args[k];
    return s + ")";
}

TableRows runTableFunction(StatementRunner& runner, const std::string& qualifiedName,
                           std::vector<Value>& args) {
    const TableFunctionInfo* info = findTableFunction(qualifiedName);
    if (!info) throw OracleError(904, "ORA-00904: \"" + upperAscii(qualifiedName) + "\": invalid identifier");
    // the module passes every slot; trailing unsupplied ones are the defaults
    while (static_cast<int>(args.size()) > info->minArgs && args.back().isNull())
        args.pop_back();
    // Checked after the trimming, which stops at minArgs. With minArgs 1, {5, null, null} becomes
    // {5}, while {5, null, 7} keeps its inner null.
    if (static_cast<int>(args.size()) < info->minArgs || args.size() > info->params.size())
        wrongArguments(upperAscii(qualifiedName));
    TableRows rows = info->body(runner, args);
    // Gives each row exactly the declared width, whatever the body returned.
    for (auto& row : rows)
        row.resize(info->columns.size());
    return rows;
}

// Fills slots with, for each parameter, the index of the argument given for it, or -1 for its
// default. With parameters A, B, C and a call (1, C => 2), slots becomes {0, -1, 1}. The names in
// params must be in upper case; false means the call does not fit.
bool orderArguments(const std::vector<std::string>& params, int minArgs, int maxArgs,
                    const std::vector<std::string>& givenNames, std::vector<int>& slots) {
    slots.assign(static_cast<std::size_t>(std::max(maxArgs, 0)), -1);
    bool named = false;
    for (std::size_t k = 0; k < givenNames.size(); ++k) {
        std::size_t pos = k;
        if (givenNames[k].empty()) {
            // A positional argument may not follow a named one.
            if (named) return false;
        } else {
            named = true;
            const std::string want = upperAscii(givenNames[k]);
            auto it = std::find(params.begin(), params.end(), want);
            if (it == params.end()) return false;
            pos = static_cast<std::size_t>(it - params.begin());
        }
        // Catches both too many arguments and a parameter given twice, as in (1, A => 2) when A is
        // the first.
        if (pos >= slots.size() || slots[pos] != -1) return false;
        slots[pos] = static_cast<int>(k);
    }
    while (!slots.empty() && slots.back() == -1)
        slots.pop_back();
    // Required parameters come first, so each of the first minArgs slots must be filled; a named
    // call can leave a gap among them.
    for (int k = 0; k < minArgs; ++k)
        if (static_cast<std::size_t>(k) >= slots.size() || slots[static_cast<std::size_t>(k)] == -1)
            return false;
    return true;
}

} // namespace server::internal
