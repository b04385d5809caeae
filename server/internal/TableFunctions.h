// Private to the server: routines that give rows, read in FROM as TABLE(pkg.fn(...)) or pkg.fn(...),
// and the ordering of arguments given by name (p => v) in any routine call.
#pragma once

#include "server/internal/Runner.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace server::internal {

class FunctionHost;

using TableRows = std::vector<std::vector<Value>>;

struct TableColumn {
    std::string name;
    std::string type; // as a column definition declares it: "NUMBER", "VARCHAR2(60)", "DATE"
};

struct TableFunctionInfo {
    std::vector<TableColumn> columns;
    std::vector<std::string> params; // upper-case names in call order; their count is the most arguments
    int minArgs = 0;
    std::function<TableRows(StatementRunner&, std::vector<Value>& args)> body;
};

// One call registers a table function; the SQL path finds it by its case-insensitive qualified name.
void registerTableFunction(const std::string& qualifiedName, TableFunctionInfo info);
const TableFunctionInfo* findTableFunction(std::string_view qualifiedName);

// Makes every registered table function readable on a connection; host is null on the catalog
// connection, where reading one raises.
void registerTableFunctionModules(sqlite3* db, FunctionHost* host);

// What the translator writes for a call in FROM, given its arguments already translated and in order.
std::string tableFunctionSql(const std::string& qualifiedName, const std::vector<std::string>& args);

// The rows of a table function, checked against its argument count.
TableRows runTableFunction(StatementRunner& runner, const std::string& qualifiedName,
                           std::vector<Value>& args);

// Arguments of a call, each positional (empty name) or by name: for each parameter slot of the
// routine, the index of the argument that fills it, or -1 when none does (a default or NULL).
// Returns false when the call cannot bind: a name the routine lacks, one given twice or a positional
// argument after a named one, too few or too many.
bool orderArguments(const std::vector<std::string>& params, int minArgs, int maxArgs,
                    const std::vector<std::string>& givenNames, std::vector<int>& slots);

} // namespace server::internal
