// The operator's console over a session: runs a script of statements and blocks and prints what
// each gives, as the morva-sql program shows it.
#pragma once

#include "server/Session.h"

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
    bool echo = false; // print each statement before its result
};

// Runs every statement of the script; returns the number of statements that failed.
int runConsoleScript(Session& session, std::string_view script, std::ostream& out,
                     const ConsoleOptions& options = {});

} // namespace server
