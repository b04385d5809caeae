// Constraint names read back from the CREATE TABLE text SQLite keeps, which the translator writes
// with a name on every key, foreign key and check.
#include "server/sql/Constraints.h"
#include "server/sql/Engine.h"

#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <sqlite3.h>

namespace server::internal {

namespace {

// The temporary schema is asked before the main one, as SQLite itself resolves a bare name, so a
// session's temporary table hides a stored one of the same name. A query that cannot be prepared
// counts as not found, and the result is empty when neither schema knows the table.
std::string storedSql(sqlite3* db, const std::string& table) {
    std::string sql;
    for (const char* q : {"SELECT sql FROM sqlite_temp_master WHERE type = 'table' AND name = ?1",
                          "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, q, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            continue;
        }
        sqlite3_bind_text(s, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        if (!sql.empty()) break;
    }
    return sql;
}

bool named(const Token& t) {
    return t.kind == TokKind::Word || t.kind == TokKind::QuotedIdent;
}

// Quoted names are raised to upper case here, while a bare word's text is taken as the tokenizer
// gives it. Column lists gathered through this function can then be compared with names passed
// through upperAscii.
std::string upper(const Token& t) {
    return t.kind == TokKind::QuotedIdent ? upperAscii(t.text) : t.text;
}

} // namespace

// Works on the token list of the stored text in two passes: first cut the table body into
// elements, then search each element for CONSTRAINT followed by a name. Constraints without a name
// are left out. Text that cannot be tokenized gives an empty list, because this runs while another
// error is being reported.
std::vector<ConstraintInfo> tableConstraints(sqlite3* db, const std::string& table) {
    std::vector<ConstraintInfo> out;
    std::string sql = storedSql(db, table);
    if (sql.empty()) return out;
    std::vector<Token> t;
    try {
        t = tokenize(sql);
    } catch (...) {
        return out;
    }
    size_t open = 0;
    while (open < t.size() && t[open].kind != TokKind::LParen)
        ++open;
    // the elements of the table: top-level comma-separated ranges inside the first parenthesis
    std::vector<std::pair<size_t, size_t>> elements;
    // Depth 1 is the table's own parenthesis, so commas inside a key's column list do not split.
    // For (A INTEGER, B TEXT, CONSTRAINT K PRIMARY KEY (A, B)) this gives three elements, as the
    // comma between A and B is met at depth 2.
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind == TokKind::LParen) ++depth;
        if (t[i].kind == TokKind::RParen && --depth == 0) {
            elements.emplace_back(start, i);
            break;
        }
        if (depth == 1 && t[i].kind == TokKind::Comma) {
            elements.emplace_back(start, i);
            start = i + 1;
        }
    }
    // Collects the names of a parenthesised list starting at i and returns the index after its
    // closing parenthesis. When no parenthesis stands there, i comes back unchanged and no column
    // is added.
    auto list = [&](size_t i, size_t e, std::vector<std::string>& cols) {
        if (i >= e || t[i].kind != TokKind::LParen) return i;
        for (++i; i < e && t[i].kind != TokKind::RParen; ++i)
            if (named(t[i])) cols.push_back(upper(t[i]));
        return i + 1;
    };
    for (auto [b, e] : elements) {
        if (b >= e) continue;
        bool tableLevel = t[b].is("CONSTRAINT") || t[b].is("PRIMARY") || t[b].is("UNIQUE") ||
                          t[b].is("FOREIGN") || t[b].is("CHECK");
        std::string column = tableLevel ? std::string() : upper(t[b]);
        // One column may carry several constraints, so the whole element is scanned. In "A INTEGER
        // CONSTRAINT N NOT NULL CONSTRAINT C CHECK (A > 0)" N is passed over, because NOT is none
        // of the kinds handled, and C is recorded with the column A.
        for (size_t i = tableLevel ? b : b + 1; i < e; ++i) {
            if (!t[i].is("CONSTRAINT") || i + 2 >= e || !named(t[i + 1])) continue;
            ConstraintInfo c;
            c.name = t[i + 1].text;
            size_t k = i + 2;
            if (t[k].is("PRIMARY") || t[k].is("UNIQUE")) {
                c.kind = t[k].is("PRIMARY") ? 'P' : 'U';
                // PRIMARY KEY is two tokens and UNIQUE is one; after the step k stands on the
                // column list, if there is one.
                k += t[k].is("PRIMARY") ? 2 : 1;
                if (tableLevel) k = list(k, e, c.columns);
            } else if (t[k].is("FOREIGN")) {
                c.kind = 'R';
                k = list(k + 2, e, c.columns);
            } else if (t[k].is("REFERENCES")) {
                c.kind = 'R';
            } else if (t[k].is("CHECK")) {
                c.kind = 'C';
            } else {
                continue;
            }
            if (!tableLevel) c.columns = {column};
            if (c.kind == 'R') {
                // A table-level foreign key has its REFERENCES after the column list; in the
                // column form k already stands on it and the loop does nothing.
                while (k < e && !t[k].is("REFERENCES"))
                    ++k;
                if (k + 1 < e && named(t[k + 1])) c.references = t[k + 1].text;
            }
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::string tableWritten(std::string_view sql) {
    std::vector<Token> t;
    try {
        t = tokenize(sql);
    } catch (...) {
        return {};
    }
    // The name is found by position: it follows INSERT INTO or DELETE FROM as the third token and
    // UPDATE as the second.
    size_t i = 0;
    if (t.empty()) return {};
    if (t[0].is("INSERT") || t[0].is("DELETE"))
        i = 2;
    else if (t[0].is("UPDATE"))
        i = 1;
    else
        return {};
    return i < t.size() && named(t[i]) ? t[i].text : std::string();
}

std::string qualifiedConstraint(const std::string& table, const std::string& name) {
    // The schema is what stands before the table's first dot: table HR.EMP with constraint PK_EMP
    // gives HR.PK_EMP. A table without a schema, or a name that already has a dot, leaves the name
    // unchanged.
    auto dot = table.find('.');
    if (dot == std::string::npos || name.find('.') != std::string::npos) return name;
    return table.substr(0, dot) + "." + name;
}

std::string uniqueConstraintName(sqlite3* db, const std::string& table,
                                 const std::vector<std::string>& columns) {
    // Both column lists are sorted before they are compared, so UNIQUE (B, A) is found for a
    // failure that lists A, B.
    std::vector<std::string> want;
    for (auto& c : columns)
        want.push_back(upperAscii(c));
    std::sort(want.begin(), want.end());
    for (auto& c : tableConstraints(db, table)) {
        if (c.kind != 'P' && c.kind != 'U') continue;
        auto have = c.columns;
        std::sort(have.begin(), have.end());
        if (have == want) return qualifiedConstraint(table, c.name);
    }
    // a unique index; the pragma functions prepare statements of their own while stepping
    AlteringTable own;
    sqlite3_stmt* s = nullptr;
    // Origin 'c' limits the search to indexes made by CREATE INDEX; those behind declared keys
    // were covered by the loop above. Each index comes back as one row with its columns joined by
    // commas.
    const char* q = "SELECT il.name, group_concat(ii.name, ',') FROM pragma_index_list(?1) il, "
                    "pragma_index_info(il.name) ii WHERE il.\"unique\" AND il.origin = 'c' GROUP BY il.name";
    std::string found;
    if (sqlite3_prepare_v2(db, q, -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        while (found.empty() && sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> have;
            std::string list = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // For "A,B" the first round takes A and sets p to 2; the second finds no comma, takes
            // B and sets p to 4, past the length of 3, which ends the loop.
            for (size_t p = 0; p <= list.size();) {
                size_t c = list.find(',', p);
                if (c == std::string::npos) c = list.size();
                have.push_back(upperAscii(list.substr(p, c - p)));
                p = c + 1;
            }
            std::sort(have.begin(), have.end());
            if (have == want) found = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
    }
    sqlite3_finalize(s);
    return found;
}

// SQLite's foreign key message names no constraint, so the candidates are gathered from the
// definitions and a name is returned only when exactly one remains.
std::string foreignKeyName(sqlite3* db, const std::string& table, bool asParent) {
    std::vector<std::string> names;
    if (!asParent) {
        for (auto& c : tableConstraints(db, table))
            if (c.kind == 'R') names.push_back(qualifiedConstraint(table, c.name));
    } else {
        AlteringTable own; // the pragma function prepares statements of its own while stepping
        sqlite3_stmt* s = nullptr;
        const char* q =
            "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS "
            "(SELECT 1 FROM pragma_foreign_key_list(m.name) f WHERE upper(f.\"table\") = upper(?1))";
        // The child names are collected and the query is finalized before tableConstraints
        // prepares statements of its own on the same connection.
        std::vector<std::string> children;
        if (sqlite3_prepare_v2(db, q, -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW)
                children.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        for (auto& child : children)
            for (auto& c : tableConstraints(db, child))
                if (c.kind == 'R' && upperAscii(c.references) == upperAscii(table))
                    names.push_back(qualifiedConstraint(child, c.name));
    }
    return names.size() == 1 ? names[0] : std::string();
}

} // namespace server::internal
