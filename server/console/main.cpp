// morva-sql: opens a database as a user and runs the statements and blocks of standard input or
// of a file, printing result rows with their column names and errors as the server reports them.
#include "server/Console.h"
#include "server/sql/ServerSettings.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void usage() {
    std::cerr << "usage: morva-sql [options] DATABASE [SCRIPT]\n"
                 "  -u, --user NAME        user to log in as (default MORVA)\n"
                 "      --create           create the user when the database has none by that name\n"
                 "      --schema           install the schema files not yet installed\n"
                 "      --stop-on-error    stop at the first failing statement\n"
                 "      --echo             print each statement before its result\n"
                 "      --auto-commit      commit after each statement (default: commit at the end)\n"
                 "The password is read from the environment variable MORVA_SQL_PASSWORD, or from the\n"
                 "first line of standard input when that is not set and a SCRIPT file is given.\n"
                 "DATABASE is a file path or a server name with an alias (MORVA_SERVER_ALIAS_<NAME>).\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string user = "MORVA", database, scriptFile;
    bool create = false, schema = false, autoCommit = false;
    server::ConsoleOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-u" || a == "--user") && i + 1 < argc)
            user = argv[++i];
        else if (a == "--create")
            create = true;
        else if (a == "--schema")
            schema = true;
        else if (a == "--stop-on-error")
            options.stopOnError = true;
        else if (a == "--echo")
            options.echo = true;
        else if (a == "--auto-commit")
            autoCommit = true;
        else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            usage();
            return 2;
        } else if (database.empty())
            database = a;
        else if (scriptFile.empty())
            scriptFile = a;
        else {
            usage();
            return 2;
        }
    }
    if (database.empty()) {
        usage();
        return 2;
    }
    std::string password;
    if (const char* p = std::getenv("MORVA_SQL_PASSWORD"))
        password = p;
    else if (!scriptFile.empty())
        std::getline(std::cin, password);
    else {
        std::cerr << "morva-sql: set MORVA_SQL_PASSWORD\n";
        return 2;
    }
    try {
        auto db = server::Database::openByServerName(database);
        // Never a new password for a user who has one: a wrong one must stay refused.
        if (create && !db->hasUser(user)) db->createAdministrator(user, password);
        if (schema) db->installSchema();
        auto session = server::Session::connect(db, user, password);
        session->setAutoCommit(autoCommit);
        // a statement typed at the console is stopped after "console.call_time_limit" seconds
        session->setCallTimeLimit(
            static_cast<int>(server::internal::serverSettingNumber("console.call_time_limit", 60, 0) * 1000));
        std::stringstream text;
        if (scriptFile.empty()) {
            text << std::cin.rdbuf();
        } else {
            std::ifstream in(scriptFile);
            if (!in) {
                std::cerr << "morva-sql: cannot read " << scriptFile << "\n";
                return 2;
            }
            text << in.rdbuf();
        }
        int failures = server::runConsoleScript(*session, text.str(), std::cout, options);
        if (session->inTransaction()) session->commit();
        return failures == 0 ? 0 : 1;
    } catch (const server::OracleError& e) {
        std::cout << e.what() << "\n";
        return 1;
    }
}
