// Runs a parsed anonymous block on a session: locals, control flow, exception handlers, routine
// calls; every SQL statement and expression goes to the session's SQL engine with locals as binds.
#pragma once

#include "server/internal/Runner.h"
#include "server/plsql/Ast.h"

namespace server::internal::plsql {

ExecResult execute(StatementRunner& runner, const Program& program, const Binds& binds);

} // namespace server::internal::plsql
