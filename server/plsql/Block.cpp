// The session's way into PL/SQL: telling a block from a plain statement, running it, and the
// wording of application errors.
#include "server/internal/Runner.h"
#include "server/plsql/Interpreter.h"
#include "server/plsql/Parser.h"

#include <cctype>
#include <cstdlib>

namespace server::internal {
namespace {

// `word` must be given in upper case, since only the text is folded, and `p` must not lie past the
// end, or the subtraction wraps. The byte after the word must not continue an identifier: "BEGIN;"
// matches, "BEGIN_DATE" does not.
bool startsWithWord(std::string_view s, std::size_t p, std::string_view word) {
    if (s.size() - p < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[p + i])) != word[i]) return false;
    if (p + word.size() == s.size()) return true;
    unsigned char after = static_cast<unsigned char>(s[p + word.size()]);
    return !(std::isalnum(after) || after == '_' || after == '$' || after == '#' || after >= 0x80);
}

} // namespace

bool isBlock(std::string_view sql) {
    std::size_t p = 0;
    while (p < sql.size()) {
        unsigned char c = static_cast<unsigned char>(sql[p]);
        if (std::isspace(c)) {
            ++p;
        } else if (sql.compare(p, 2, "--") == 0) {
            p = sql.find('\n', p);
            if (p == std::string_view::npos) return false;
        } else if (sql.compare(p, 2, "/*") == 0) {
            p = sql.find("*/", p + 2);
            if (p == std::string_view::npos) return false;
            p += 2;
        } else {
            break;
        }
    }
    if (p >= sql.size()) return false;
    return startsWithWord(sql, p, "BEGIN") || startsWithWord(sql, p, "DECLARE") ||
           sql.compare(p, 2, "<<") == 0;
}

ExecResult runBlock(StatementRunner& runner, std::string_view block, const Binds& binds) {
    // The program lives here for the whole run because the interpreter only keeps references to
    // it.
    plsql::Program program = plsql::parseProgram(block);
    return plsql::execute(runner, program, binds);
}

void raiseApplicationError(int code, const std::string& text, const std::string& where) {
    // The sign is dropped, so -20001 and 20001 both read "ORA-20001"; shorter numbers are padded,
    // 942 becoming "ORA-00942".
    int n = std::abs(code);
    std::string digits = std::to_string(n);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    throw OracleError(n, "ORA-" + digits + ": " + text + "\nORA-06512: at " + where);
}

} // namespace server::internal
