// Tokens of a PL/SQL block. Each token keeps its place in the source so that SQL statements and
// expressions can be handed to the SQL engine as written, with only the locals replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace server::internal::plsql {

enum class Tok { Ident, QuotedIdent, Number, String, Bind, Op, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;      // Ident: upper case; QuotedIdent: as written; String: its value;
                           // Bind: the name without the colon (upper case unless quoted); Op: itself
    bool quoted = false;   // Bind written as :"name"
    std::size_t begin = 0; // byte offsets into the source
    std::size_t end = 0;
    int line = 1; // 1-based
    int col = 1;  // 1-based, in bytes

    bool is(std::string_view word) const { return kind == Tok::Ident && text == word; }
    bool isOp(std::string_view op) const { return kind == Tok::Op && text == op; }
};

// The tokens of src, ending with one End token. Raises OracleError (ORA-06550) on a string or
// comment left open.
std::vector<Token> tokenize(std::string_view src);

// "ORA-06550: line L, column C:\n" + detail.
[[noreturn]] void compileError(int line, int col, const std::string& detail);

} // namespace server::internal::plsql
