// The tables and columns a statement names, from its tokens and the catalog.
#include "server/sql/Catalog.h"

#include "server/sql/Tokenizer.h"

namespace server::internal {

namespace {

// Turns a statement into tokens and reads them twice: first for WITH names, then for the keywords
// that introduce a table. At such a keyword the main loop hands its position to a local reader,
// which records names, aliases and catalog columns and moves the position past what it consumed.
// Both passes share one token list, and the WITH names must be complete before the second starts,
// since a bare name is checked against them.
bool nameToken(const Token& t) {
    return t.kind == TokKind::Word || t.kind == TokKind::QuotedIdent;
}

// Only unquoted words count, so a quoted identifier spelled like a keyword can still be a table or
// an alias.
bool endsList(const Token& t) {
    static const std::set<std::string> words = {
        "WHERE",     "GROUP", "ORDER",  "HAVING", "UNION",   "INTERSECT", "MINUS", "ON",
        "USING",     "SET",   "VALUES", "SELECT", "CONNECT", "START",     "FOR",   "WHEN",
        "RETURNING", "JOIN",  "LEFT",   "RIGHT",  "INNER",   "FULL",      "CROSS", "NATURAL",
        "OUTER",     "WITH",  "INTO",   "LOG",    "MODEL",   "FETCH"};
    return t.kind == TokKind::Word && words.count(t.text) > 0;
}

} // namespace

StatementNames statementNames(std::string_view oracleSql, const Catalog& catalog) {
    StatementNames out;
    auto t = tokenize(oracleSql);
    std::set<std::string> ctes;
    // Later WITH entries follow a comma, and a column list may precede AS: `WITH a AS (...), b (x)
    // AS (...)` yields A and B.
    for (size_t i = 0; i + 2 < t.size(); ++i)
        if ((t[i].is("WITH") || t[i].kind == TokKind::Comma) && nameToken(t[i + 1]) &&
            (t[i + 2].is("AS") || t[i + 2].kind == TokKind::LParen))
            ctes.insert(upperAscii(t[i + 1].text));
    // reads a table reference at i (a name chain or an inline view) and its alias
    auto reference = [&](size_t& i) {
        if (i >= t.size()) return;
        if (t[i].kind == TokKind::LParen) {
            int depth = 0;
            size_t k = i;
            for (; k < t.size(); ++k) {
                if (t[k].kind == TokKind::LParen) ++depth;
                if (t[k].kind == TokKind::RParen && --depth == 0) break;
            }
            // An unclosed parenthesis leaves k at the end, so the bounds checks below find no
            // alias.
            size_t a = k + 1;
            if (a < t.size() && t[a].is("AS")) ++a;
            if (a < t.size() && nameToken(t[a]) && !endsList(t[a])) out.aliases.insert(upperAscii(t[a].text));
            ++i; // the inline view's own tokens are read by the main loop
            return;
        }
        // a name chain, its alias, then more of a comma-separated FROM list at the same level
        for (;;) {
            if (i >= t.size() || !nameToken(t[i]) || endsList(t[i])) return;
            // For `hr.emp e`, mapped joins both parts with a dot while bare moves from hr to emp,
            // then to e once the alias is read.
            std::string mapped = t[i].text, bare = t[i].text;
            size_t k = i + 1;
            while (k + 1 < t.size() && t[k].kind == TokKind::Dot && nameToken(t[k + 1])) {
                mapped += "." + t[k + 1].text;
                bare = t[k + 1].text;
                k += 2;
            }
            size_t a = k;
            if (a < t.size() && t[a].is("AS")) ++a;
            // Without the endsList test, `FROM emp WHERE` would take WHERE as the alias.
            if (a < t.size() && nameToken(t[a]) && !endsList(t[a])) {
                bare = t[a].text;
                k = a + 1;
            }
            std::string alias = upperAscii(bare);
            out.aliases.insert(alias);
            // A WITH name keeps its alias but gets no table entry; a dotted name skips that check
            // and goes to the catalog.
            if (mapped.find('.') != std::string::npos || !ctes.count(upperAscii(mapped))) {
                NamedTable nt{mapped, alias, catalog.columns(mapped)};
                if (nt.columns.empty()) out.unknownTable = true;
                for (auto& c : nt.columns)
                    out.columns.insert(upperAscii(c.name));
                out.tables.push_back(std::move(nt));
            }
            i = k;
            if (!(i + 1 < t.size() && t[i].kind == TokKind::Comma)) return;
            ++i;
        }
    };
    for (size_t i = 0; i < t.size();) {
        const Token& tok = t[i];
        // INTO counts only after INSERT or MERGE, because SELECT INTO names variables. DELETE
        // counts only without FROM, which otherwise opens the reference itself.
        bool opens = tok.is("FROM") || tok.is("JOIN") || tok.is("UPDATE") || tok.is("USING") ||
                     (tok.is("INTO") && i > 0 && (t[i - 1].is("INSERT") || t[i - 1].is("MERGE"))) ||
                     (tok.is("DELETE") && i + 1 < t.size() && !t[i + 1].is("FROM"));
        // FOR UPDATE OF names columns, not tables
        if (tok.is("UPDATE") && i > 0 && t[i - 1].is("FOR")) opens = false;
        if (!opens) {
            ++i;
            continue;
        }
        size_t k = i + 1;
        reference(k);
        // The position advances by at least one token even when no name was read, so the loop
        // ends.
        i = k > i + 1 ? k : i + 1;
    }
    return out;
}

} // namespace server::internal
