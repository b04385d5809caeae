// The operator's console over a session: runs a script of statements and blocks and prints what
// each gives, as the morva-sql program shows it.
#pragma once

#include "server/Session.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace server {

// A value as the console prints it: NULL apart from the empty text (''), dates as
// "YYYY-MM-DD HH:MM:SS", numbers with a point, blobs as x'HEX'; a text that would read as one of
// those ('NULL', or one starting with a quote or x') in quotes, its quotes doubled.
std::string consoleText(const Value& v);

struct ConsoleOptions {
    bool stopOnError = false;
    bool echo = false;              // print each statement before its result
    std::ostream* errors = nullptr; // where failures go; the output when not set
    int firstLine = 1;              // line of the script's start in its file (statements read one by one)
    int firstStatement = 1;         // number of the script's first statement
    int* lastCommit = nullptr;      // set to the number of each statement that commits by itself
    std::string timeLimitNote;      // told after the error of a statement the call time limit stopped
};

// A statement that ends the transaction by itself: COMMIT, and DDL, which commits the work before
// it as in Oracle.
bool consoleCommits(std::string_view statement);

// Runs every statement of the script; returns the number of statements that failed. A failure is
// told with the statement's number and first line (passwords hidden), then the server's error.
int runConsoleScript(Session& session, std::string_view script, std::ostream& out,
                     const ConsoleOptions& options = {});

// What the console says for a statement that returns no rows: "Table created.", "Commit
// complete.", "2 rows affected."...
std::string consoleFeedback(std::string_view statement, std::int64_t rowsAffected);

} // namespace server
