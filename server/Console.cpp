// The console's statement loop and result printing.
#include "server/Console.h"

#include "server/sql/Engine.h"
#include "server/sql/Formats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <vector>

namespace server {

// Runs a script statement by statement and prints each outcome: a table of rows, the completion of
// a block with its out binds, or a feedback line. runConsoleScript splits the script, echoes each
// statement with passwords masked, refuses text that is not UTF-8, executes the rest on the
// session and hands the result to printResult. An OracleError is counted and reported with the
// statement's number and, if found, its line. Feedback, the commit test and the
// unsupported-feature message all classify a statement by the words leadingWords returns.
std::string consoleText(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::Integer:
        return std::to_string(v.asInteger());
    case Value::Kind::Real: {
        char b[64];
        // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 prints as
        // 0.3.
        std::snprintf(b, sizeof b, "%.15g", v.asReal());
        return b;
    }
    case Value::Kind::Text: {
        // Quoted only when bare it would read as NULL, as a blob or as a quoted text.
        const std::string& t = v.asText();
        bool ambiguous = t.empty() || t == "NULL" || t.front() == '\'' || t.rfind("x'", 0) == 0;
        if (!ambiguous) return t;
        // Inner quotes are doubled, so the three characters 'a' print as '''a'''. A text such as
        // it's does not start with a quote and prints bare.
        std::string q = "'";
        for (char c : t)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    }
    case Value::Kind::Date: {
        internal::Civil c = internal::toCivil(v.asDate().days);
        char b[96];
        std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
        return b;
    }
    case Value::Kind::Blob: {
        static const char* hex = "0123456789ABCDEF";
        std::string s = "x'";
        // The high half of the byte comes first: 171 prints as AB.
        for (auto b : v.asBlob()) {
            s += hex[b >> 4];
            s += hex[b & 15];
        }
        return s + "'";
    }
    }
    return {};
}

namespace {

// The echo shows statements as typed, but never the password after IDENTIFIED BY.
std::string withoutPasswords(const std::string& stmt) {
    return internal::maskPasswords(stmt);
}

// The statement's first words, upper-cased, comments and blanks skipped.
std::vector<std::string> leadingWords(std::string_view sql, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < sql.size() && words.size() < count) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the text, so the words found
            // before it are all there are.
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string w;
            while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
                w += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
            words.push_back(std::move(w));
        } else {
            // Any other character, such as a digit, quote or bracket, ends the list: CREATE TABLE
            // "t" gives just CREATE and TABLE.
            break;
        }
    }
    return words;
}

// Expects a word already in upper case, as leadingWords delivers it, and leaves the first letter
// alone: TABLE becomes Table.
std::string capitalised(std::string word) {
    for (std::size_t i = 1; i < word.size(); ++i)
        word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
}

// "CREATE [OR REPLACE] [GLOBAL TEMPORARY|UNIQUE|PUBLIC] TABLE" -> "TABLE"; empty when not DDL.
std::string ddlObject(const std::vector<std::string>& w, std::size_t from) {
    static const std::vector<std::string> skip = {"OR",     "REPLACE", "GLOBAL", "TEMPORARY", "UNIQUE",
                                                  "PUBLIC", "BITMAP",  "FORCE",  "NOFORCE",   "EDITIONABLE"};
    // The first word that is not a skipped modifier names the object, so CREATE UNIQUE INDEX gives
    // Index. BODY is seen only if the caller asked leadingWords for enough words to include it.
    for (std::size_t i = from; i < w.size(); ++i) {
        if (std::find(skip.begin(), skip.end(), w[i]) == skip.end()) {
            if (w[i] == "PACKAGE" && i + 1 < w.size() && w[i + 1] == "BODY") return "Package body";
            if (w[i] == "MATERIALIZED") return "Materialized view";
            return capitalised(w[i]);
        }
    }
    return {};
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Statements of a kind the server does not take: said so, instead of the tokenizer's complaint.
std::string unsupportedFeature(std::string_view stmt, const OracleError& e) {
    const std::vector<std::string> w = leadingWords(stmt, 5);
    // Other error codes return an empty string, and the caller then prints the error's own text.
    if (e.code() == 900 || e.code() == 911 || e.code() == 922 || e.code() == 933) {
        if (!w.empty() && w[0] == "CREATE") {
            const std::string object = ddlObject(w, 1);
            // These names must be spelled as ddlObject returns them, with only the first letter in
            // upper case, or the comparison fails.
            for (const char* unit : {"Procedure", "Function", "Package", "Package body", "Trigger", "Type"})
                if (object == unit)
                    return "ORA-03001: unimplemented feature: CREATE " + upper(object) +
                           " is not supported by this server (run the code as an anonymous block)";
        }
        // The character before the q must not be a letter, digit, underscore or quote. So = q'[a]'
        // matches, while an ordinary literal 'q' followed by a comma does not.
        static const std::regex qQuote(R"((^|[^A-Za-z0-9_'])[qQ]'[^\s])");
        if (std::regex_search(std::string(stmt), qQuote))
            return "ORA-03001: unimplemented feature: q-quoted text (q'[...]') is not supported by this "
                   "server; "
                   "write the text in single quotes, each quote doubled";
    }
    return {};
}

void printResult(const ExecResult& r, std::string_view stmt, bool block, std::ostream& out) {
    // The order of the tests matters: a result set is printed as rows even when the statement is a
    // block, and only a statement that is neither gets a feedback line.
    if (r.hasResultSet) {
        std::string header;
        for (size_t i = 0; i < r.result.columns.size(); ++i)
            header += (i ? " | " : "") + r.result.columns[i].name;
        out << header << "\n";
        for (auto& row : r.result.rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i)
                line += (i ? " | " : "") + consoleText(row[i]);
            out << line << "\n";
        }
        out << "(" << r.result.rows.size() << (r.result.rows.size() == 1 ? " row)" : " rows)") << "\n";
        return;
    }
    if (block) {
        out << "PL/SQL procedure successfully completed.\n";
        for (auto& b : r.outBinds)
            out << ":" << b.name << " = " << consoleText(b.value) << "\n";
        return;
    }
    out << consoleFeedback(stmt, r.rowsAffected) << "\n";
}

// Line (from 1) of the statement's start in the script, found from where the last one began.
int lineOf(std::string_view script, std::string_view stmt, std::size_t& cursor) {
    // Only the first line is searched for, without its trailing blanks, so the rest of the
    // statement need not match the script. A result of 0 means the line is unknown, and the error
    // report then leaves it out.
    std::string_view first = stmt.substr(0, stmt.find('\n'));
    while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back())))
        first.remove_suffix(1);
    if (first.empty()) return 0;
    const std::size_t at = script.find(first, cursor);
    if (at == std::string_view::npos) return 0;
    cursor = at + first.size();
    return 1 + static_cast<int>(
                   std::count(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string firstLine(const std::string& stmt) {
    std::string line = stmt.substr(0, stmt.find('\n'));
    const std::size_t begin = line.find_first_not_of(" \t\r");
    line = begin == std::string::npos ? std::string() : line.substr(begin);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    // A line over 80 characters is cut to 77 plus three dots, which makes exactly 80.
    return line.size() > 80 ? line.substr(0, 77) + "..." : line;
}

// Where the text stops being UTF-8 (a byte offset), if it does: the server keeps text as UTF-8, and
// text in another code page would be stored so that LENGTH and SUBSTR miscount it.
std::optional<std::size_t> notUtf8At(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length of the sequence: 110 means two bytes,
        // 1110 three, 11110 four. Zero marks a byte that cannot start a character.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Bytes C0 and C1 would only encode characters that fit in one byte, so they are refused.
        // The size test comes before the loop below, which would otherwise read past the end.
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return i;
        // Each following byte must begin with the bits 10. A Latin-1 é, the single byte E9,
        // announces three bytes, so a plain letter after it fails here and the offset of E9 is
        // returned.
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
        i += n;
    }
    return std::nullopt;
}

} // namespace

std::string consoleFeedback(std::string_view statement, std::int64_t rowsAffected) {
    // Six words are just enough for CREATE OR REPLACE EDITIONABLE PACKAGE BODY, where the last two
    // decide the object.
    const std::vector<std::string> w = leadingWords(statement, 6);
    const std::string verb = w.empty() ? std::string() : w[0];
    if (verb == "COMMIT") return "Commit complete.";
    if (verb == "ROLLBACK") return "Rollback complete.";
    if (verb == "SAVEPOINT") return "Savepoint created.";
    if (verb == "GRANT") return "Grant succeeded.";
    if (verb == "REVOKE") return "Revoke succeeded.";
    if (verb == "TRUNCATE") return "Table truncated.";
    if (verb == "COMMENT") return "Comment created.";
    if (verb == "SET" && w.size() > 1 && w[1] == "ROLE") return "Role set.";
    if (verb == "SET" && w.size() > 1 && w[1] == "TRANSACTION") return "Transaction set.";
    if (verb == "LOCK") return "Table(s) Locked.";
    if (verb == "CREATE" || verb == "DROP" || verb == "ALTER") {
        const std::string object = ddlObject(w, 1);
        // A bare CREATE, DROP or ALTER with no object word falls through to the row count below.
        if (!object.empty()) {
            static const std::map<std::string, std::string> done = {
                {"CREATE", " created."}, {"DROP", " dropped."}, {"ALTER", " altered."}};
            return object + done.at(verb);
        }
    }
    return std::to_string(rowsAffected) + (rowsAffected == 1 ? " row" : " rows") + " affected.";
}

bool consoleCommits(std::string_view statement) {
    const std::vector<std::string> w = leadingWords(statement, 2);
    if (w.empty()) return false;
    static const std::vector<std::string> verbs = {"COMMIT", "CREATE", "DROP",   "ALTER",  "TRUNCATE",
                                                   "GRANT",  "REVOKE", "RENAME", "COMMENT"};
    // In Oracle, DDL commits the open transaction implicitly, but ALTER SESSION does not, so it is
    // taken out before the verb is looked up.
    if (w[0] == "ALTER" && w.size() > 1 && w[1] == "SESSION") return false;
    return std::find(verbs.begin(), verbs.end(), w[0]) != verbs.end();
}

int runConsoleScript(Session& session, std::string_view script, std::ostream& out,
                     const ConsoleOptions& options) {
    std::ostream& err = options.errors ? *options.errors : out;
    int failures = 0;
    // Starts one below because the loop increments first: with firstStatement 5, the first
    // statement is number 5.
    int number = options.firstStatement - 1;
    std::size_t cursor = 0;
    for (auto& stmt : internal::splitScript(script)) {
        ++number;
        // Called for every statement, not just failing ones, because each call moves the cursor on
        // to where the next search begins.
        const int line = lineOf(script, stmt, cursor);
        if (options.echo) out << "SQL> " << withoutPasswords(stmt) << "\n";
        try {
            // Thrown inside the try, so bad text is reported and counted like a server error, and
            // the statement never reaches the session. The offset is printed counting from 1.
            if (auto at = notUtf8At(stmt))
                throw OracleError(29275, "ORA-29275: partial multibyte character: the statement is not UTF-8 text "
                                         "(byte " +
                                             std::to_string(*at + 1) +
                                             "); save the script as UTF-8");
            ExecResult r = session.execute(stmt);
            printResult(r, stmt, internal::isBlock(stmt), out);
            // Reached only when the statement succeeded, so lastCommit holds the number of the
            // latest committing statement that really ran.
            if (options.lastCommit && consoleCommits(stmt)) *options.lastCommit = number;
        } catch (const OracleError& e) {
            ++failures;
            // The normal output is flushed first so that, when both streams go to one terminal,
            // the error appears after the output that preceded it.
            out.flush();
            err << "ERROR at statement " << number;
            if (line > 0) err << ", line " << line + options.firstLine - 1;
            err << ": " << withoutPasswords(firstLine(stmt)) << "\n";
            const std::string unsupported = unsupportedFeature(stmt, e);
            err << (unsupported.empty() ? std::string(e.what()) : unsupported) << "\n";
            if (e.code() == 1013 && !options.timeLimitNote.empty()) err << options.timeLimitNote << "\n";
            err.flush();
            // The statements after the failed one are then not run. Without this option the loop
            // goes on, and the return value counts all the failures.
            if (options.stopOnError) break;
        }
    }
    return failures;
}

} // namespace server
