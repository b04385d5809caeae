// morva-sql: opens an existing database as a user and runs the statements and blocks of standard
// input or of a file, printing result rows with their column names, and failures, with the
// statement they belong to, on standard error. A script is one transaction unless asked otherwise.
#include "server/Console.h"
#include "server/internal/Runner.h"
#include "server/settings/CoreDumps.h"
#include "server/settings/Settings.h"
#include "server/sql/ServerSettings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Parses the options, finds a password, reads the script file, opens the database, logs in and
// then takes one of two paths. At a terminal without a script, lines are gathered until a
// statement is complete and each is run as a small script of its own; otherwise the whole text
// goes to runConsoleScript in one call. The paths end differently: the terminal commits open work
// even after failures, while a script with failures is rolled back unless auto-commit is on. Usage
// errors, an unreadable script and a bad time limit return 2, failed statements and exceptions 1.
void usage(std::ostream& out) {
    out << "usage: morva-sql [options] DATABASE [SCRIPT]\n"
           "  -u, --user NAME        user to log in as (default MORVA; the demo database's users are\n"
           "                         VENDAS, GERENTE and CONSULTA)\n"
           "      --create-database  create DATABASE when there is no such file (without it a missing\n"
           "                         file is an error and nothing is created)\n"
           "      --create           create the user as an administrator when the database has none by\n"
           "                         that name\n"
           "      --schema           install the schema files not yet installed\n"
           "      --stop-on-error    stop at the first failing statement\n"
           "      --echo             print each statement before its result\n"
           "      --auto-commit      commit after each statement\n"
           "  -h, --help             this text\n"
           "A script (SCRIPT, or standard input when it is not a terminal) runs as one transaction: it is\n"
           "committed at the end when every statement worked and rolled back when any failed, unless\n"
           "--auto-commit is given. As in Oracle, COMMIT and DDL (CREATE, ALTER, DROP...) commit the work\n"
           "before them, and the message of a failed script names the last statement that did. At a terminal "
           "each statement runs when it is complete (a line ending\n"
           "in ';', a PL/SQL block on a line holding only '/'); the work is committed at the end of\n"
           "input (Ctrl-D) or by COMMIT.\n"
           "Failures go to standard error with the statement's number and first line; the exit status is\n"
           "0 when everything ran, 1 when a statement failed or the log-in was refused, 2 for a usage "
           "error.\n"
           "The password is read from the environment variable MORVA_SQL_PASSWORD; otherwise it is asked\n"
           "for at a terminal (not shown), or read from the first line of standard input when a SCRIPT\n"
           "file is given.\n"
           "DATABASE is a file path or a server name with an alias (setting server.alias.<NAME>, or\n"
           "MORVA_SERVER_ALIAS_<NAME>). A file this user cannot write is opened read-only.\n";
}

// The password typed at the terminal, not shown.
std::string askPassword() {
    // The prompt goes to standard error so that redirected results do not contain it.
    std::cerr << "Password: " << std::flush;
    termios old{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only a copy is changed; old keeps the settings to put back after the read. TCSAFLUSH
        // also drops input typed before the switch.
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The user's Enter was not echoed either, so the line is ended here.
    std::cerr << "\n";
    return password;
}

std::string trimmed(const std::string& s) {
    // Text of nothing but blanks gives an empty string; past that test a last non-blank character
    // must exist, so the length cannot wrap.
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A unit of PL/SQL, which ends on a line holding only '/'.
bool needsSlash(const std::string& text) {
    if (server::internal::isBlock(text)) return true;
    std::istringstream in(text);
    std::string w1, w2, w3, w4;
    in >> w1 >> w2 >> w3 >> w4;
    auto up = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    if (up(w1) != "CREATE") return false;
    // In "CREATE OR REPLACE TRIGGER" the object is the fourth word, in "CREATE PACKAGE BODY" the
    // second. A CREATE TABLE matches none of the names below and so ends at ';'.
    const std::string object = up(w2) == "OR" ? up(w4) : up(w2);
    return object == "PROCEDURE" || object == "FUNCTION" || object == "PACKAGE" || object == "TRIGGER" ||
           object == "TYPE";
}

// At a terminal: a prompt, and each statement run as soon as it is complete.
int runInteractive(server::Session& session, server::ConsoleOptions options) {
    options.errors = &std::cerr;
    int failures = 0, lineNo = 0, statements = 0, startLine = 1;
    std::string buffer;
    for (;;) {
        // A continuation prompt shows the number of the line about to be typed within the
        // statement: with startLine 5 and lineNo 5 it is 5 - 5 + 2 = 2.
        std::cout << (buffer.empty() ? "SQL> " : "  " + std::to_string(lineNo - startLine + 2) + "  ")
                  << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) break;
        ++lineNo;
        // Blank lines between statements are skipped but still counted in lineNo. The exit words
        // count only where a statement would begin, so the same word inside a block is kept as its
        // text.
        if (buffer.empty()) {
            if (trimmed(line).empty()) continue;
            startLine = lineNo;
            const std::string word = trimmed(line);
            if (word == "exit" || word == "EXIT" || word == "quit" || word == "QUIT") break;
        }
        buffer += line + "\n";
        const std::string t = trimmed(buffer);
        const bool slash = trimmed(line) == "/";
        // The ';' inside "BEGIN NULL; END;" must not end a block, so such units wait for the '/'
        // line. Other statements end at either mark.
        const bool complete = needsSlash(t) ? slash : (slash || (!t.empty() && t.back() == ';'));
        if (!complete) continue;
        // Each buffer is a script of its own, so its place in the session is passed along: after
        // three buffers the next goes in as statement 4.
        options.firstLine = startLine;
        options.firstStatement = statements + 1;
        failures += server::runConsoleScript(session, buffer, std::cout, options);
        ++statements;
        buffer.clear();
    }
    std::cout << "\n";
    // Input can end before the closing ';' or '/'; what was typed is still run. After an exit word
    // the buffer is empty.
    if (!trimmed(buffer).empty()) failures += server::runConsoleScript(session, buffer, std::cout, options);
    // Failures do not matter here: one failed statement at the terminal does not undo the others.
    if (session.inTransaction()) session.commit();
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the password is read, since a core file would hold the process's memory.
    server::DisableCoreDumps();
    std::string user = "MORVA", database, scriptFile;
    bool create = false, createDatabase = false, schema = false, autoCommit = false;
    server::ConsoleOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The option matches only when a value follows, so a trailing "-u" falls through to the
        // unknown-option branch.
        if ((a == "-u" || a == "--user") && i + 1 < argc)
            user = argv[++i];
        else if (a == "--create")
            create = true;
        else if (a == "--create-database")
            createDatabase = true;
        else if (a == "--schema")
            schema = true;
        else if (a == "--stop-on-error")
            options.stopOnError = true;
        else if (a == "--echo")
            options.echo = true;
        else if (a == "--auto-commit")
            autoCommit = true;
        else if (a == "-h" || a == "--help") {
            usage(std::cout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "morva-sql: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        } else if (database.empty())
            database = a;
        else if (scriptFile.empty())
            scriptFile = a;
        else {
            usage(std::cerr);
            return 2;
        }
    }
    if (database.empty()) {
        usage(std::cerr);
        return 2;
    }
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    std::string password;
    // A variable that is set wins over the terminal and standard input, even when it is empty.
    if (const char* p = std::getenv("MORVA_SQL_PASSWORD"))
        password = p;
    else if (terminal)
        password = askPassword();
    else if (!scriptFile.empty())
        std::getline(std::cin, password);
    else {
        // Here standard input is the script itself, so its first line cannot be taken as the
        // password.
        std::cerr << "morva-sql: set MORVA_SQL_PASSWORD\n";
        return 2;
    }
    try {
        std::string script;
        // Read before the database is opened, so an unreadable script leaves nothing created.
        if (!scriptFile.empty()) {
            std::ifstream in(scriptFile, std::ios::binary);
            std::stringstream text;
            if (in) text << in.rdbuf();
            // The test is on in, not on text: an empty file makes the insertion fail on text only
            // and so counts as an empty script.
            if (!in || in.bad()) {
                std::cerr << "morva-sql: cannot read " << scriptFile << "\n";
                return 2;
            }
            script = text.str();
        }
        // A name without an alias setting is used as the path itself.
        const std::string path = server::Settings::Instance().Get("server.alias." + database, database);
        auto db = server::Database::open(path, createDatabase ? server::Database::OpenMode::CreateWhenMissing
                                                              : server::Database::OpenMode::ExistingOnly);
        if (db->readOnly())
            std::cerr << "morva-sql: " << path << " cannot be written by this user: opened read-only\n";
        // Never a new password for a user who has one: a wrong one must stay refused.
        if (create && !db->hasUser(user)) db->createAdministrator(user, password);
        // The order matters: a user made by --create must exist before the log-in below, and the
        // schema is installed before the session starts.
        if (schema) db->installSchema();
        auto session = server::Session::connect(db, user, password);
        session->setAutoCommit(autoCommit);
        // a statement typed at the console is stopped after "console.call_time_limit" seconds
        long long limit = 60;
        if (auto text = server::internal::serverSetting("console.call_time_limit")) {
            auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
            // The end check refuses trailing text: "60s" parses as 60 but stops before the 's'.
            // Without the setting, limit stays 60.
            if (ec != std::errc() || end != text->data() + text->size() || limit < 0 || limit > 86400) {
                std::cerr << "morva-sql: the setting console.call_time_limit is not a number of seconds from 0 "
                             "to 86400: '"
                          << *text << "'\n";
                return 2;
            }
        }
        // Milliseconds; the upper bound of 86400 gives 86400000, which fits an int.
        session->setCallTimeLimit(static_cast<int>(limit * 1000));
        if (limit > 0)
            options.timeLimitNote = "The statement ran past the console's call time limit of " +
                                    std::to_string(limit) + " s (setting console.call_time_limit; 0 turns it off).";
        if (scriptFile.empty() && terminal) return runInteractive(*session, options) == 0 ? 0 : 1;
        if (scriptFile.empty()) {
            std::stringstream text;
            text << std::cin.rdbuf();
            script = text.str();
        }
        options.errors = &std::cerr;
        int lastCommit = 0;
        // Must outlive the runConsoleScript call, which gets its address; 0 means that no
        // statement committed.
        options.lastCommit = &lastCommit;
        const int failures = server::runConsoleScript(*session, script, std::cout, options);
        // Results are pushed out before any message on standard error, so the two keep their order
        // when both go to one place.
        std::cout.flush();
        if (failures == 0) {
            // A COMMIT at the end of the script may have left no transaction open.
            if (session->inTransaction()) session->commit();
            return 0;
        }
        if (!autoCommit) {
            session->rollback();
            std::cerr << "morva-sql: " << failures << (failures == 1 ? " statement" : " statements")
                      << " failed: the script's work was rolled back";
            // With a commit at statement 3 and a failure at 5, the message says the work was
            // rolled back to statement 3.
            if (lastCommit > 0)
                std::cerr << " to statement " << lastCommit << ", which committed it (COMMIT and DDL commit)";
            std::cerr << "\n";
        } else if (session->inTransaction()) {
            // With auto-commit the statements that worked are kept, so whatever is still open is
            // committed despite the failures.
            session->commit();
        }
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        // The hint depends on the wording of the exception; if that text changes, the hint is no
        // longer printed.
        if (std::strstr(e.what(), "no such database file") && !createDatabase)
            std::cerr << "morva-sql: a new database is created only with --create-database\n";
        return 1;
    }
}
