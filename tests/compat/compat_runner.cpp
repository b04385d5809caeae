// Runs one compatibility file against a fresh in-memory database and reports every case that
// does not give what the file expects.
//
//   # comment
//   statement ok                 the statement succeeds
//   statement error ORA-00942    it fails and its error text starts with (or contains) the rest
//   query                        rows follow "----", one a line, values separated by " | ";
//   query names                  ... and the first expected line is the column names
//   session NAME                 later statements run on session NAME (created on first use)
//   clock DAYS                   sets the current session's SYSDATE
//   bind NAME VALUE              (a line of the statement) binds :NAME; VALUE is a number, 'text', NULL,
//                                date:DAYS, or x'HEX' for a blob
//
// Values print as the console prints them: NULL; '' for an empty text; numbers with '.'; dates "YYYY-MM-DD HH:MM:SS";
// blobs as x'HEX'; texts as they are, quoted (quotes doubled) when they would read as one of those.
#include "server/Console.h"
#include "server/Session.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace server;


Value parseValue(const std::string& s) {
    if (s == "NULL") return {};
    if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') return Value(s.substr(1, s.size() - 2));
    if (s.rfind("date:", 0) == 0) return Value(Date{std::stod(s.substr(5))});
    if (s.size() >= 3 && s.rfind("x'", 0) == 0 && s.back() == '\'') {
        Blob b;
        for (size_t i = 2; i + 1 < s.size() - 1; i += 2)
            b.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        return Value(b);
    }
    if (s.find_first_of(".eE") != std::string::npos) return Value(std::stod(s));
    return Value(static_cast<std::int64_t>(std::stoll(s)));
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

struct Case {
    int line = 0;
    std::string directive;
    std::vector<std::pair<std::string, std::string>> binds;
    std::string sql;
    std::vector<std::string> expected;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: compat_runner FILE.test\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);

    auto db = Database::memory();
    db->createAdministrator("MORVA", "compat");
    db->createRole("MORVA_USER", "role-password");
    db->setLockTimeout(100);
    std::map<std::string, std::unique_ptr<Session>> sessions;
    sessions["main"] = Session::connect(db, "MORVA", "compat");
    Session* current = sessions["main"].get();

    int failures = 0, cases = 0;
    size_t i = 0;
    while (i < lines.size()) {
        std::string l = trim(lines[i]);
        if (l.empty() || l[0] == '#') {
            ++i;
            continue;
        }
        if (l.rfind("session ", 0) == 0) {
            std::string name = trim(l.substr(8));
            auto& s = sessions[name];
            if (!s) s = Session::connect(db, "MORVA", "compat");
            current = s.get();
            ++i;
            continue;
        }
        if (l.rfind("clock ", 0) == 0) {
            current->setClock(std::stod(l.substr(6)));
            ++i;
            continue;
        }
        Case c;
        c.line = static_cast<int>(i + 1);
        c.directive = l;
        ++i;
        while (i < lines.size() && trim(lines[i]).rfind("bind ", 0) == 0) {
            std::string b = trim(lines[i]).substr(5);
            auto sp = b.find(' ');
            c.binds.emplace_back(b.substr(0, sp), sp == std::string::npos ? "NULL" : trim(b.substr(sp + 1)));
            ++i;
        }
        while (i < lines.size() && trim(lines[i]) != "----" && !trim(lines[i]).empty()) {
            std::string t = trim(lines[i]);
            if (t.rfind("bind ", 0) == 0) {
                std::string b = t.substr(5);
                auto sp = b.find(' ');
                c.binds.emplace_back(b.substr(0, sp),
                                     sp == std::string::npos ? "NULL" : trim(b.substr(sp + 1)));
            } else {
                c.sql += (c.sql.empty() ? "" : "\n") + lines[i];
            }
            ++i;
        }
        if (i < lines.size() && trim(lines[i]) == "----") {
            ++i;
            while (i < lines.size() && !trim(lines[i]).empty())
                c.expected.push_back(trim(lines[i++]));
        }
        ++cases;
        Binds binds;
        for (auto& [n, v] : c.binds)
            binds.push_back({n, parseValue(v)});
        auto report = [&](const std::string& what) {
            ++failures;
            std::cerr << argv[1] << ":" << c.line << ": " << what << "\n  " << c.sql << "\n";
        };
        bool isQuery = c.directive.rfind("query", 0) == 0;
        std::string expectError;
        if (c.directive.rfind("statement error", 0) == 0) expectError = trim(c.directive.substr(15));
        try {
            ExecResult r = current->execute(c.sql, binds);
            if (!expectError.empty() || c.directive.rfind("statement error", 0) == 0) {
                report("expected an error " + expectError + ", got success");
                continue;
            }
            if (!isQuery) continue;
            std::vector<std::string> got;
            if (c.directive == "query names") {
                std::string h;
                for (size_t k = 0; k < r.result.columns.size(); ++k)
                    h += (k ? " | " : "") + r.result.columns[k].name;
                got.push_back(h);
            }
            for (auto& row : r.result.rows) {
                std::string s;
                for (size_t k = 0; k < row.size(); ++k)
                    s += (k ? " | " : "") + consoleText(row[k]);
                got.push_back(s);
            }
            if (got != c.expected) {
                std::ostringstream o;
                o << "rows differ\n  expected:\n";
                for (auto& e : c.expected)
                    o << "    " << e << "\n";
                o << "  got:\n";
                for (auto& g : got)
                    o << "    " << g << "\n";
                report(o.str());
            }
        } catch (const OracleError& e) {
            std::string text = e.what();
            if (c.directive.rfind("statement error", 0) != 0) {
                report("unexpected error: " + text);
                continue;
            }
            if (!expectError.empty() && text.find(expectError) == std::string::npos)
                report("error differs: expected \"" + expectError + "\", got \"" + text + "\"");
        }
    }
    std::cout << argv[1] << ": " << cases << " cases, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}
