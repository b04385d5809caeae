// Oracle SQL tokens: strings, quoted identifiers, comments and bind names are recognised here once,
// so nothing downstream ever looks at raw statement text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server::internal {

enum class TokKind { Word, QuotedIdent, String, Number, Bind, Op, LParen, RParen, Comma, Dot, Semicolon };

struct Token {
    TokKind kind;
    std::string text; // Word: upper case; QuotedIdent/String: the content; Bind: the name; Op: the operator
    std::string raw;  // as written (Word keeps its case here)
    bool quotedBind = false;
    size_t pos = 0; // offset in the statement
    bool spaceBefore = false;
    bool is(std::string_view word) const { return kind == TokKind::Word && text == word; }
    bool isOp(std::string_view op) const { return kind == TokKind::Op && text == op; }
};

// Raises OracleError for an unterminated string, quoted identifier or comment.
std::vector<Token> tokenize(std::string_view sql);

std::string upperAscii(std::string_view s);

} // namespace server::internal
