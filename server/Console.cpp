// The console's statement loop and result printing.
#include "server/Console.h"

#include "server/sql/Engine.h"
#include "server/sql/Formats.h"

#include <cmath>
#include <cstdio>

namespace server {

std::string consoleText(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::Integer:
        return std::to_string(v.asInteger());
    case Value::Kind::Real: {
        char b[64];
        std::snprintf(b, sizeof b, "%.15g", v.asReal());
        return b;
    }
    case Value::Kind::Text: {
        // Quoted only when bare it would read as NULL, as a blob or as a quoted text.
        const std::string& t = v.asText();
        bool ambiguous = t.empty() || t == "NULL" || t.front() == '\'' || t.rfind("x'", 0) == 0;
        if (!ambiguous) return t;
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

void printResult(const ExecResult& r, bool block, std::ostream& out) {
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
    out << r.rowsAffected << (r.rowsAffected == 1 ? " row" : " rows") << " affected.\n";
}

} // namespace

int runConsoleScript(Session& session, std::string_view script, std::ostream& out,
                     const ConsoleOptions& options) {
    int failures = 0;
    for (auto& stmt : internal::splitScript(script)) {
        if (options.echo) out << "SQL> " << withoutPasswords(stmt) << "\n";
        try {
            ExecResult r = session.execute(stmt);
            printResult(r, internal::isBlock(stmt), out);
        } catch (const OracleError& e) {
            ++failures;
            out << e.what() << "\n";
            if (options.stopOnError) break;
        }
    }
    return failures;
}

} // namespace server
