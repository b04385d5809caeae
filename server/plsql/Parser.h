// Parses the text of an anonymous block into a Program. Syntax errors and constructs this server
// does not run raise OracleError ORA-06550 naming the line, the column and the construct.
#pragma once

#include "server/plsql/Ast.h"

#include <string_view>

namespace server::internal::plsql {

Program parseProgram(std::string_view text);

} // namespace server::internal::plsql
