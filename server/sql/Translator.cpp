// The Oracle-to-SQLite translator. It walks the token list of one statement with a small recursive
// descent over its clauses; expressions are copied token by token with Oracle's constructs replaced.
#include "server/sql/Translator.h"

#include "server/Session.h"
#include "server/internal/Runner.h"
#include "server/internal/TableFunctions.h"
#include "server/sql/Decimal.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace server::internal {

// The whole name becomes one SQLite identifier, with embedded quotes doubled: a"b is written
// "a""b". A mapped name goes through here in one piece, so HR.EMP becomes "HR.EMP", a single table
// name that contains a dot, and not a table of an attached database HR.
std::string quoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// An embedded apostrophe is doubled, so O'Brien is written 'O''Brien'. An empty text gives ''
// here; plain() writes NULL for Oracle's empty string itself and does not come here for it.
std::string quoteString(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Gives the LIMIT that stands for ROWNUM op n, where -1 means no limit and 0 no rows. ROWNUM
// counts from 1 as rows are accepted, so a condition the first row fails lets nothing through: = 2
// and > 1 both give 0, while > 0 gives -1. For fractions, <= 10.5 floors to 10, and < 10.5 takes
// ceil 11 less 1, also 10, whereas < 10 gives 9.
long long rownumLimit(std::string_view op, double n) {
    // NaN has to leave before the clamp and the casts below: it compares false with everything, so
    // the clamp would pass it on, and converting it to long long is undefined.
    if (std::isnan(n)) return 0;
    n = std::clamp(n, -1e18, 1e18); // beyond any row count, and inside long long
    if (op == "<=") return n < 0 ? 0 : static_cast<long long>(std::floor(n));
    if (op == "<") return n <= 0 ? 0 : static_cast<long long>(std::ceil(n)) - 1;
    if (op == "=") return n == 1 ? 1 : 0;
    if (op == ">") return n < 1 ? -1 : 0;
    if (op == ">=") return n <= 1 ? -1 : 0;
    // <>, != and ^=: the rows before the n-th
    if (n >= 1 && n == std::floor(n)) return static_cast<long long>(n) - 1;
    // Reached for an n that is no row number, such as 0 or 2.5: no row can equal it, so the
    // inequality shuts none out.
    return -1;
}

namespace {

// Callers count on this not returning. Several of them end a branch or a whole function here
// without a return statement, so the noreturn mark has to stay and each path has to throw.
[[noreturn]] void unsupported(const std::string& what) {
    throw OracleError(3001, "ORA-03001: unimplemented feature: " + what);
}

// With an empty `near` the message leaves out the quoted part, which is what callers pass when the
// statement ends too early and there is no token to show. Functions such as ident() and partName()
// end in this call, so it must not return.
[[noreturn]] void syntax(const std::string& near) {
    throw OracleError(900,
                      "ORA-00900: invalid SQL statement" + (near.empty() ? "" : " near \"" + near + "\""));
}

// This one list answers three questions: which words cannot be an alias written without AS, which
// words do not end an operand (endsOperand), and which words bound an operand in comparisons and
// concatenations (isBoundary). Adding or removing a word changes all three. With AND missing, for
// example, a comparison's right operand would run on into the next condition.
const std::set<std::string>& clauseWords() {
    static const std::set<std::string> words = {
        "WHERE",   "SET",     "JOIN",     "LEFT",   "RIGHT",  "INNER",  "OUTER",     "FULL",      "CROSS",
        "NATURAL", "ON",      "USING",    "GROUP",  "ORDER",  "HAVING", "UNION",     "INTERSECT", "MINUS",
        "EXCEPT",  "CONNECT", "START",    "FOR",    "VALUES", "LIMIT",  "PARTITION", "RETURNING", "INTO",
        "FROM",    "SELECT",  "WHEN",     "THEN",   "AND",    "OR",     "NOT",       "IS",        "IN",
        "LIKE",    "BETWEEN", "ELSE",     "END",    "CASE",   "AS",     "ASC",       "DESC",      "NULLS",
        "ESCAPE",  "WITH",    "DISTINCT", "PRIOR",  "BY",     "EXISTS", "ALL",       "ANY",       "SOME",
        "MERGE",   "UPDATE",  "DELETE",   "INSERT", "NOWAIT", "WAIT",   "OF",        "LOG",       "ERRORS"};
    return words;
}

// A quoted "ORDER" has the kind QuotedIdent, so it stays an ordinary name here however it is
// spelled.
bool isClauseWord(const Token& t) {
    return t.kind == TokKind::Word && clauseWords().count(t.text) > 0;
}

// Tokens after which a word can only be an alias.
bool endsOperand(const Token& t) {
    switch (t.kind) {
    case TokKind::RParen:
    case TokKind::String:
    case TokKind::Number:
    case TokKind::Bind:
    case TokKind::QuotedIdent:
        return true;
    case TokKind::Word:
        // END is a clause word but closes a CASE expression, so in CASE ... END X the X is an
        // alias. Operators fall to the default: in A * B the word before B ends no operand, and B
        // is read as part of the expression.
        return !isClauseWord(t) || t.text == "END";
    default:
        return false;
    }
}

// One instance translates one statement. Methods work on half-open ranges [b, e) of token
// positions and find nested parts through match_. The token list stays unchanged after
// construction, which is why positions can serve as keys in wraps_ and derivedAt_. The writing
// methods return SQL text and fill the Translation; the const readers answer what type or columns
// a range has and may run before or after the same range is written.
class Translator {
public:
    Translator(std::vector<Token> toks, const Catalog& cat, Translation& out, const std::string& schema)
        : t_(std::move(toks)), cat_(cat), out_(out), schema_(schema) {
        // match_ links each parenthesis with its partner in both directions, so skip() can jump
        // over a group and a range walk sees just its own level. For other tokens the entry stays
        // 0 and has no meaning. Later code indexes match_ without checks, which holds because
        // unbalanced parentheses are refused here.
        match_.assign(t_.size(), 0);
        std::vector<size_t> stack;
        for (size_t i = 0; i < t_.size(); ++i) {
            if (t_[i].kind == TokKind::LParen) {
                stack.push_back(i);
                // the translation recurses per level; keep it far from the stack's end
                if (stack.size() > 128) unsupported("nesting deeper than 128 parentheses");
            }
            if (t_[i].kind == TokKind::RParen) {
                if (stack.empty()) syntax(")");
                match_[stack.back()] = i;
                match_[i] = stack.back();
                stack.pop_back();
            }
        }
        if (!stack.empty()) throw OracleError(907, "ORA-00907: missing right parenthesis");
        end_ = t_.size();
        // Trailing semicolons stay in the token list but outside end_, so SELECT 1 FROM DUAL;; is
        // accepted. A semicolon before end_ would separate two statements, and one translation
        // covers one statement, so that raises ORA-00911.
        while (end_ > 0 && t_[end_ - 1].kind == TokKind::Semicolon)
            --end_;
        for (size_t i = 0; i < end_; ++i)
            if (t_[i].kind == TokKind::Semicolon) throw OracleError(911, "ORA-00911: invalid character");
    }

    // The first token picks the branch. An opening parenthesis counts as a query, for forms like
    // (SELECT ...) UNION (SELECT ...). Statements with nothing to execute here still set a kind,
    // and LOCK TABLE also records the object and the lock so that the caller can act on them.
    void run() {
        if (end_ == 0) syntax("");
        const Token& first = t_[0];
        if (first.is("SELECT") || first.is("WITH") || first.kind == TokKind::LParen) {
            out_.kind = StatementKind::Query;
            out_.statements.push_back(query(0, end_));
        } else if (first.is("INSERT")) {
            dml(insert(0, end_));
        } else if (first.is("UPDATE")) {
            dml(update(0, end_));
        } else if (first.is("DELETE")) {
            dml(remove(0, end_));
        } else if (first.is("MERGE")) {
            out_.kind = StatementKind::Dml;
            merge(0, end_);
        } else if (first.is("COMMIT")) {
            out_.kind = StatementKind::Commit;
        } else if (first.is("ROLLBACK")) {
            rollback();
        } else if (first.is("SAVEPOINT")) {
            if (end_ < 2) syntax("SAVEPOINT");
            out_.kind = StatementKind::Savepoint;
            out_.object = name1(1);
        } else if (first.is("CREATE") || first.is("DROP") || first.is("ALTER") || first.is("TRUNCATE") ||
                   first.is("COMMENT") || first.is("GRANT") || first.is("REVOKE")) {
            ddl();
        } else if (first.is("SET") && end_ > 1 && t_[1].is("TRANSACTION")) {
            out_.kind = StatementKind::NoOp;
        } else if (first.is("LOCK") && end_ > 1 && t_[1].is("TABLE")) {
            out_.kind = StatementKind::NoOp;
            out_.locks = true;
            out_.ddl = DdlAction::LockTable;
            out_.object = namedObject(2, 0);
        } else if (first.is("CALL") || first.is("EXEC") || first.is("EXECUTE")) {
            unsupported(first.text);
        } else {
            syntax(first.raw);
        }
    }

private:
    std::vector<Token> t_;
    // For a parenthesis, the position of its partner; see the constructor.
    std::vector<size_t> match_;
    // One past the last token that belongs to the statement. Loops stop here and not at t_.size(),
    // since trailing semicolons may follow.
    size_t end_ = 0;
    const Catalog& cat_;
    Translation& out_;
    const std::string& schema_;
    // The number given to each bind name, counted from 1 as SQLite's ?n does; it is the name's
    // index in out_.binds plus one.
    std::map<std::string, size_t> bindIndex_;
    // Alias of the table reference written last, or the bare table name given in its place, or
    // empty when it got neither. aliasAfter() overwrites it for each reference that may carry an
    // alias, also inside subqueries, so a caller must read it straight after its own tableRef()
    // and before translating anything else.
    std::string aliasOfTarget_;
    // Subqueries named by WITH: no object to check a privilege on.
    std::set<std::string> withNames_;
    bool aliasFirst_ = false; // the next select list names its first column for a single-row check
    using Columns = std::vector<CatalogColumn>;
    // A table reference of a query block: a stored table or view by its mapped name, or a derived
    // table (inline view, WITH clause) with the columns its select list gives.
    struct Source {
        // Left empty for an inline view. When `derived` is set, columnsOf() uses that and does not
        // look at this name, which is how a WITH name hides a stored table.
        std::string table;
        std::shared_ptr<const Columns> derived;
    };
    struct Scope {
        std::vector<std::pair<std::string, Source>> sources; // by upper-case alias, in FROM order
        const Source* find(const std::string& alias) const {
            for (auto& [a, s] : sources)
                if (a == alias) return &s;
            return nullptr;
        }
    };
    // Tables of the query blocks being written, to tell each column's declared type. The scopes,
    // WITH frames and derived-table columns change while a statement is read, also inside the
    // const readers that ask what an expression is.
    mutable std::vector<Scope> scopes_;
    // WITH clauses in force, innermost last, by upper-case name.
    mutable std::vector<std::map<std::string, std::shared_ptr<const Columns>>> ctes_;
    // Columns of each derived table, by the position of its first token.
    mutable std::map<size_t, std::shared_ptr<const Columns>> derivedAt_;
    // Filled by tableColumns() once per mapped name. A name the catalog gives no columns for is
    // kept too, as an empty list, and the checks on names read an empty list as an unknown table.
    // The references handed out stay valid while more tables are added, since map nodes do not
    // move.
    mutable std::map<std::string, Columns> catalogCache_;

    const Columns& tableColumns(const std::string& mapped) const {
        auto it = catalogCache_.find(mapped);
        if (it == catalogCache_.end()) it = catalogCache_.emplace(mapped, cat_.columns(mapped)).first;
        return it->second;
    }
    const Columns& columnsOf(const Source& s) const { return s.derived ? *s.derived : tableColumns(s.table); }
    // Frames are searched from the innermost outwards, so a WITH name inside a subquery hides the
    // same name of an enclosing query. The caller passes the name in upper case; null means that
    // no WITH in force defines it.
    const std::shared_ptr<const Columns>* cte(const std::string& name) const {
        for (auto f = ctes_.rbegin(); f != ctes_.rend(); ++f) {
            auto it = f->find(name);
            if (it != f->end()) return &it->second;
        }
        return nullptr;
    }
    // Operands that convert implicitly, by the position of their first token: an IN list's items
    // are written by a nested call, after the comparison that decides them has been seen.
    std::map<size_t, std::string> wraps_;
    bool inOrderBy_ = false;
    bool levels_ = false;         // LEVEL names the row generator's column
    bool inSelectList_ = false;   // ROWNUM in a select list numbers the rows
    // Set by update() when key values were parked, and appended by dml() behind the main
    // statement. It has to run second, because it picks out the rows the first one left parked.
    std::string after_;           // DML: a statement that runs after the main one
    std::uint32_t generated_ = 0; // constraint names made up so far
    // Sequences whose NEXTVAL the statement already took: Oracle takes one number per row, so the
    // later references of the row read it back.
    std::set<std::string> nextvalTaken_;

    // Reads a FROM clause into a Scope without writing SQL. `start` is true where a table
    // reference may begin. In EMP E JOIN DEPT D ON E.DNO = D.DNO, BONUS the first word gives EMP
    // under E, JOIN sets `start` again for DEPT, the tokens of ON are stepped over with `start`
    // false, and the comma opens BONUS, which is its own alias.
    Scope fromTables(size_t b, size_t e) const {
        Scope scope;
        bool start = true;
        for (size_t i = b; i < e;) {
            const Token& tok = t_[i];
            if (tok.kind == TokKind::Comma || tok.is("JOIN")) {
                start = true;
                ++i;
                continue;
            }
            if (start && tok.kind == TokKind::LParen) {
                size_t close = match_[i];
                size_t k = close + 1;
                // An inline view becomes a source with derived columns. Without an alias it is
                // entered under an empty name: a qualified column cannot reach it, but an
                // unqualified one still can, because those lookups go through the sources in turn.
                if (close > i + 1 && (t_[i + 1].is("SELECT") || t_[i + 1].is("WITH"))) {
                    std::string alias;
                    if (k < e && t_[k].is("AS")) ++k;
                    if (k < e && (t_[k].kind == TokKind::QuotedIdent ||
                                  (t_[k].kind == TokKind::Word && !isClauseWord(t_[k]))))
                        alias = t_[k++].text;
                    scope.sources.emplace_back(upperAscii(alias), Source{{}, derivedColumns(i + 1, close)});
                } else {
                    // The tables of a parenthesised join keep their own aliases and are visible
                    // outside the parentheses, so they are moved up into this scope one by one.
                    for (auto& src : fromTables(i + 1, close).sources)
                        scope.sources.push_back(std::move(src));
                }
                start = false;
                i = k;
                continue;
            }
            if (start && (tok.kind == TokKind::Word || tok.kind == TokKind::QuotedIdent) &&
                !isClauseWord(tok)) {
                size_t k = i;
                auto parts = chain(k, e);
                std::string mapped = mappedName(parts, false);
                std::string alias = partName(t_[parts.back()]);
                if (k < e && t_[k].is("AS")) ++k;
                if (k < e && (t_[k].kind == TokKind::QuotedIdent ||
                              (t_[k].kind == TokKind::Word && !isClauseWord(t_[k]))))
                    alias = t_[k++].text;
                Source src{mapped, nullptr};
                // Only an unqualified name can mean a WITH clause. mappedName() has already left
                // such a name without a schema, and here it also takes the columns of the clause
                // instead of the catalog's.
                if (parts.size() == 1)
                    if (auto* c = cte(upperAscii(joined(parts, 1)))) src.derived = *c;
                scope.sources.emplace_back(upperAscii(alias), std::move(src));
                start = false;
                i = k;
                continue;
            }
            start = false;
            i = skip(i);
        }
        return scope;
    }

    // ---- the columns a query gives, with their declared types ---------------------------------

    bool isSubquery(size_t open) const {
        // match_[open] > open + 1 rules out an empty pair of parentheses, so the token looked at
        // is one inside them.
        return match_[open] > open + 1 && (t_[open + 1].is("SELECT") || t_[open + 1].is("WITH"));
    }
    // The declared type of the first column of the subquery in the parenthesis at `open`.
    std::string subqueryType(size_t open) const {
        // A subquery with no known columns gives an empty type, which readers treat as unknown and
        // not as a mismatch.
        auto cols = derivedColumns(open + 1, match_[open]);
        return cols->empty() ? std::string() : upperAscii(cols->front().declType);
    }

    // The position of the first token identifies a subquery within the statement, so its columns
    // are worked out once and shared by the readers that ask. Without this the question would be
    // repeated at every level of nested inline views. The answer is formed under the scopes and
    // WITH frames in force at the first request, so ask when those of the enclosing blocks are in
    // place.
    std::shared_ptr<const Columns> derivedColumns(size_t b, size_t e) const {
        auto it = derivedAt_.find(b);
        if (it != derivedAt_.end()) return it->second;
        auto cols = std::make_shared<const Columns>(queryColumns(b, e));
        derivedAt_[b] = cols;
        return cols;
    }

    // Opens a WITH frame for as long as the object lives. The destructor closes it also when a
    // syntax or type error is thrown halfway, which keeps ctes_ matched to the nesting.
    struct CteFrame {
        const Translator& tr;
        explicit CteFrame(const Translator& t) : tr(t) { tr.ctes_.emplace_back(); }
        ~CteFrame() { tr.ctes_.pop_back(); }
        CteFrame(const CteFrame&) = delete;
        CteFrame& operator=(const CteFrame&) = delete;
    };

    // One clause of WITH name [(columns)] AS (query).
    struct CteDef {
        // All four are token positions. Zero can stand for a missing column list because the word
        // WITH always comes before one.
        size_t nameAt = 0, listAt = 0, queryB = 0, queryE = 0; // listAt: 0 when no column list
        std::string key;
        std::vector<std::string> renamed;
    };

    // The clauses of the WITH at b; `main` receives where the main query starts.
    std::vector<CteDef> cteDefs(size_t b, size_t e, size_t& main) const {
        // For WITH A (X) AS (SELECT 1 FROM DUAL), B AS (...) SELECT ... this yields two
        // definitions: the first has listAt on its first parenthesis and renamed holding X, the
        // second has listAt 0. `main` ends on the token after the last query's closing
        // parenthesis, which may equal e when no main query follows.
        std::vector<CteDef> defs;
        size_t i = b + 1;
        for (;;) {
            if (i >= e) syntax("WITH");
            CteDef d;
            d.nameAt = i;
            d.key = upperAscii(partName(t_[i]));
            ++i;
            if (i < e && t_[i].kind == TokKind::LParen) {
                d.listAt = i;
                for (auto [cb, ce] : splitCommas(i + 1, match_[i]))
                    if (cb < ce) d.renamed.push_back(partName(t_[cb]));
                i = match_[i] + 1;
            }
            if (i >= e || !t_[i].is("AS")) syntax("WITH");
            ++i;
            if (i >= e || t_[i].kind != TokKind::LParen) syntax("WITH");
            d.queryB = i + 1;
            d.queryE = match_[i];
            defs.push_back(std::move(d));
            i = match_[i] + 1;
            if (i < e && t_[i].kind == TokKind::Comma) {
                ++i;
                continue;
            }
            main = i;
            return defs;
        }
    }

    // Makes the clause's name a table of the innermost WITH frame, with its columns.
    void registerCte(const CteDef& d) const {
        auto cols = derivedColumns(d.queryB, d.queryE);
        if (!d.renamed.empty()) {
            // The list in `cols` is shared with derivedAt_, so the renaming works on a copy. Names
            // are matched by position, and where one side is longer the surplus is left alone.
            auto named = std::make_shared<Columns>(*cols);
            for (size_t k = 0; k < named->size() && k < d.renamed.size(); ++k)
                (*named)[k].name = d.renamed[k];
            cols = named;
        }
        // Goes into the innermost frame, so a CteFrame must be open. Definitions are registered in
        // written order, which lets a later clause of the same WITH read the columns of an earlier
        // one.
        ctes_.back()[d.key] = cols;
    }

    // The reading counterpart of query(): it follows the same WITH and compound structure but
    // returns columns and writes no SQL. The frame it opens closes on return, so registered names
    // do not leak into the caller.
    Columns queryColumns(size_t b, size_t e) const {
        if (b >= e) return {};
        if (t_[b].is("WITH")) {
            CteFrame frame(*this);
            size_t main = e;
            for (auto& d : cteDefs(b, e, main))
                registerCte(d);
            return compoundColumns(main, e);
        }
        return compoundColumns(b, e);
    }

    // Splits a compound query at its set operators, leaving those in parentheses to their own
    // level. A UNION B UNION ALL C gives the ranges of A, B and C, the word ALL being stepped over
    // with its UNION. At least one range comes back, which is what lets compoundColumns() read
    // parts[0] unchecked.
    std::vector<std::pair<size_t, size_t>> members(size_t b, size_t e) const {
        std::vector<std::pair<size_t, size_t>> parts;
        size_t s = b;
        for (size_t i = b; i < e; i = skip(i)) {
            if (!(t_[i].is("UNION") || t_[i].is("INTERSECT") || t_[i].is("MINUS") || t_[i].is("EXCEPT")))
                continue;
            parts.emplace_back(s, i);
            s = i + 1;
            if (t_[i].is("UNION") && s < e && t_[s].is("ALL")) ++s;
        }
        parts.emplace_back(s, e);
        return parts;
    }

    // A parenthesised branch may hold a WITH or another compound, so it goes back through
    // queryColumns(). Anything that is neither that nor a SELECT has no known columns; the writing
    // pass reports it as an error.
    Columns memberColumns(size_t b, size_t e) const {
        if (b >= e) return {};
        if (t_[b].kind == TokKind::LParen) return queryColumns(b + 1, match_[b]);
        if (!t_[b].is("SELECT")) return {};
        return selectColumns(b, e);
    }

    // A compound query is named by its first branch and typed by the first branch that says.
    Columns compoundColumns(size_t b, size_t e) const {
        // In SELECT NULL A FROM DUAL UNION ALL SELECT SYSDATE FROM DUAL the first branch gives the
        // name A without a type, and the second fills in DATE. Columns are paired by position.
        // Later branches are read only while some type is still missing.
        auto parts = members(b, e);
        Columns cols = memberColumns(parts[0].first, parts[0].second);
        for (size_t k = 1; k < parts.size(); ++k) {
            bool missing = false;
            for (auto& c : cols)
                missing = missing || c.declType.empty();
            if (!missing) break;
            Columns more = memberColumns(parts[k].first, parts[k].second);
            for (size_t n = 0; n < cols.size() && n < more.size(); ++n)
                if (cols[n].declType.empty()) cols[n].declType = more[n].declType;
        }
        return cols;
    }

    // The FROM inside EXTRACT(YEAR FROM D) or TRIM('0' FROM C) does not end the list, because
    // findWord() steps over parentheses. The result is e for a SELECT without FROM.
    size_t selectListEnd(size_t b, size_t e) const { return findWord(b + 1, e, "FROM"); }

    size_t fromEnd(size_t from, size_t e) const {
        return findTop(from + 1, e, [](const Token& t) {
            return t.is("WHERE") || t.is("GROUP") || t.is("HAVING") || t.is("ORDER") || t.is("CONNECT") ||
                   t.is("START") || t.is("FOR") || t.is("UNION") || t.is("INTERSECT") || t.is("MINUS") ||
                   t.is("EXCEPT");
        });
    }

    // Puts a query block's tables in scope for as long as the object lives, with the same
    // guarantee on errors as CteFrame.
    struct ScopePush {
        const Translator& tr;
        ScopePush(const Translator& t, Scope s) : tr(t) { tr.scopes_.push_back(std::move(s)); }
        ~ScopePush() { tr.scopes_.pop_back(); }
        ScopePush(const ScopePush&) = delete;
        ScopePush& operator=(const ScopePush&) = delete;
    };

    // The select list's item [ib, ie) split into its expression and its alias token (ie when none).
    std::pair<size_t, size_t> itemAlias(size_t ib, size_t ie) const {
        // The last token is an alias if it is a name and the token before it is AS or can end an
        // operand. SAL S and SAL AS S both split into SAL and S, while in A + B the plus ends no
        // operand, so B stays in the expression. A single token is never an alias.
        size_t last = ie - 1;
        bool alias = ie - ib >= 2 &&
                     (t_[last].kind == TokKind::QuotedIdent ||
                      (t_[last].kind == TokKind::Word && !isClauseWord(t_[last]))) &&
                     (t_[last - 1].is("AS") || endsOperand(t_[last - 1]));
        if (!alias) return {ie, ie};
        return {t_[last - 1].is("AS") ? last - 1 : last, last};
    }

    // The block's tables are put in scope first, since the type of each item is looked up by its
    // column names. An item is either a star, which expands to the columns of the sources in FROM
    // order, or an expression that gives one column.
    Columns selectColumns(size_t b, size_t e) const {
        size_t listB = b + 1;
        if (listB < e && (t_[listB].is("DISTINCT") || t_[listB].is("UNIQUE") || t_[listB].is("ALL"))) ++listB;
        size_t from = selectListEnd(b, e);
        Scope scope = from < e ? fromTables(from + 1, fromEnd(from, e)) : Scope{};
        ScopePush push(*this, std::move(scope));
        Columns cols;
        for (auto [ib, ie] : splitCommas(listB, from)) {
            if (ib >= ie) continue;
            if (ie - ib == 1 && t_[ib].isOp("*")) {
                for (auto& [alias, src] : scopes_.back().sources)
                    for (auto& c : columnsOf(src))
                        cols.push_back(c);
                continue;
            }
            // For T.* the qualifier is the token three before the item's end, which also picks the
            // table out of SCHEMA.T.*. An alias that is not in this block adds no columns.
            if (ie - ib >= 3 && t_[ie - 1].isOp("*") && t_[ie - 2].kind == TokKind::Dot) {
                const Source* src = scopes_.back().find(upperAscii(partName(t_[ie - 3])));
                if (src)
                    for (auto& c : columnsOf(*src))
                        cols.push_back(c);
                continue;
            }
            auto [exprEnd, alias] = itemAlias(ib, ie);
            CatalogColumn c;
            if (alias < ie)
                c.name = t_[alias].text;
            else if (simpleColumn(ib, exprEnd))
                c.name = partName(t_[exprEnd - 1]);
            else
                c.name = heading(ib, exprEnd);
            c.declType = exprType(ib, exprEnd);
            cols.push_back(std::move(c));
        }
        return cols;
    }

    // The declared type an expression carries, as far as its words tell; empty when unknown.
    std::string exprType(size_t b, size_t e) const {
        // A plain column keeps its full declared type, such as VARCHAR2(30), so it is tried before
        // the readers that can tell just a bare family. The result has the spelling the catalog
        // uses, and the callers test it by prefix.
        if (b >= e) return {};
        std::string decl = columnDecl(b, e);
        if (!decl.empty()) return decl;
        if (dateExpr(b, e)) return "DATE";
        if (numberExpr(b, e)) return "NUMBER";
        if (textExpr(b, e)) return "VARCHAR2";
        if (t_[b].is("CASE")) {
            // The first result whose type can be told decides. In CASE WHEN A = 1 THEN NULL ELSE
            // SYSDATE END the NULL says nothing and ELSE makes it a DATE.
            for (auto [rb, re] : caseResults(b, e)) {
                std::string t = exprType(rb, re);
                if (!t.empty()) return t;
            }
        }
        return {};
    }

    bool textExpr(size_t b, size_t e) const {
        if (b >= e) return false;
        // An empty literal is Oracle's NULL, and so has no type of its own.
        if (e - b == 1) return t_[b].kind == TokKind::String && !t_[b].text.empty();
        if (t_[b].kind == TokKind::LParen && match_[b] + 1 == e)
            return isSubquery(b) ? charType(subqueryType(b)) : textExpr(b + 1, e - 1);
        // A concatenation is text only when no comparison, comma or clause word stands beside it
        // at this level: A || B is text, A || B = C is a condition.
        if (findTop(b, e, [](const Token& t) { return t.isOp("||"); }) < e &&
            findTop(b, e, [&](const Token& t) { return isBoundary(t); }) == e)
            return true;
        const Token& tok = t_[b];
        // match_[b + 1] + 1 == e demands that the call spans the whole range. In LENGTH(A) + 1 or
        // UPPER(A) = B the name of the first function says nothing about the result.
        if (tok.kind == TokKind::Word && b + 1 < e && t_[b + 1].kind == TokKind::LParen &&
            match_[b + 1] + 1 == e) {
            static const std::set<std::string> textFns = {
                "TO_CHAR", "SUBSTR",  "UPPER",   "LOWER", "LPAD",      "RPAD",   "TRIM", "LTRIM",
                "RTRIM",   "REPLACE", "INITCAP", "CHR",   "TRANSLATE", "CONCAT", "USER"};
            if (textFns.count(tok.text)) return true;
            static const std::set<std::string> firstArg = {"NVL", "COALESCE", "MAX", "MIN"};
            auto args = splitCommas(b + 2, match_[b + 1]);
            if (firstArg.count(tok.text)) return !args.empty() && textExpr(args[0].first, args[0].second);
            if (tok.text == "NVL2") return args.size() > 1 && textExpr(args[1].first, args[1].second);
            if (tok.text == "DECODE") return args.size() > 2 && textExpr(args[2].first, args[2].second);
        }
        return charType(columnDecl(b, e));
    }

    // The result expressions (THEN and ELSE) of the CASE expression [b, e).
    std::vector<std::pair<size_t, size_t>> caseResults(size_t b, size_t e) const {
        // `start` is the beginning of the open result, or e when none is open. THEN and ELSE open
        // one; WHEN, ELSE and END close it. Depth counts CASE words, so the results of a nested
        // CASE belong to that one and the nested expression as a whole forms one range of the
        // outer.
        std::vector<std::pair<size_t, size_t>> out;
        int depth = 0;
        size_t start = e;
        for (size_t i = b; i < e; i = skip(i)) {
            const Token& t = t_[i];
            if (t.is("CASE")) {
                ++depth;
                continue;
            }
            if (depth == 1 && (t.is("WHEN") || t.is("END") || t.is("ELSE") || t.is("THEN"))) {
                if (start < i) out.emplace_back(start, i);
                start = (t.is("THEN") || t.is("ELSE")) ? i + 1 : e;
            }
            if (t.is("END") && --depth == 0) break;
        }
        return out;
    }

    // The declared type (upper case) of the column [b, e) names, looked up in the query blocks
    // being written, innermost first; empty when it is no known column.
    std::string columnDecl(size_t b, size_t e) const {
        // Only a range that is entirely a name of one or two parts can be a column: k must land on
        // e after the chain. EMP.SAL passes, while SAL + 1, a call or a three-part name gives an
        // empty type.
        if (scopes_.empty() || b >= e) return {};
        if (t_[b].kind != TokKind::Word && t_[b].kind != TokKind::QuotedIdent) return {};
        size_t k = b;
        auto parts = chain(k, e);
        if (k != e || parts.size() > 2) return {};
        std::string column = upperAscii(partName(t_[parts.back()]));
        auto find = [&](const Source& src, std::string& type) {
            for (auto& c : columnsOf(src))
                if (upperAscii(c.name) == column) {
                    type = upperAscii(c.declType);
                    return true;
                }
            return false;
        };
        std::string type;
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            if (parts.size() == 2) {
                const Source* src = scope->find(upperAscii(partName(t_[parts[0]])));
                // A qualifier that matches an alias of an inner block settles the search there,
                // even when that table lacks the column, because the inner alias hides an outer
                // one. An unqualified name goes on to the enclosing blocks until some table has
                // it.
                if (src) return find(*src, type) ? type : std::string();
                continue;
            }
            for (auto& [alias, src] : scope->sources)
                if (find(src, type)) return type;
        }
        return {};
    }

    bool dateColumn(size_t b, size_t e) const { return columnDecl(b, e).rfind("DATE", 0) == 0; }

    static bool numericType(const std::string& t) {
        // Tests are by prefix so that NUMBER(10,2) counts as well; the type must already be in
        // upper case.
        return t.rfind("NUMBER", 0) == 0 || t.rfind("INTEGER", 0) == 0 || t.rfind("FLOAT", 0) == 0 ||
               t.rfind("DECIMAL", 0) == 0 || t.rfind("NUMERIC", 0) == 0 || t.rfind("BINARY_", 0) == 0;
    }
    static bool charType(const std::string& t) { return t.find("CHAR") != std::string::npos; }
    // The length of a CHAR(n) or NCHAR(n) type, blank-padded in Oracle's sense; 0 for any other.
    static long long fixedCharLength(const std::string& t) {
        // Examples: CHAR(10) and CHAR(10 BYTE) give 10, and CHAR alone gives Oracle's default of
        // 1. In CHARACTER the character after the prefix is neither a parenthesis nor a space, so
        // it gives 0, and VARCHAR2 has neither prefix. Because 0 means "not fixed", callers can
        // use the result as a condition.
        size_t at = t.rfind("NCHAR", 0) == 0 ? 5 : t.rfind("CHAR", 0) == 0 ? 4 : 0;
        if (at == 0 || (t.size() > at && t[at] != '(' && t[at] != ' ')) return 0;
        long long n = 0;
        for (size_t i = at; i < t.size() && t[i] != ')' && t[i] != ','; ++i)
            if (t[i] >= '0' && t[i] <= '9') n = n * 10 + (t[i] - '0');
        return n > 0 ? n : 1;
    }

    static bool arithmetic(const Token& t) {
        return t.kind == TokKind::Op && (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/");
    }
    static bool comparison(const Token& t) {
        return t.kind == TokKind::Op &&
               (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" || t.text == "<" ||
                t.text == ">" || t.text == "<=" || t.text == ">=");
    }

    // Whether an expression gives a number, as far as its words tell: number literals and columns,
    // the numeric functions, and arithmetic that is not on dates.
    bool numberExpr(size_t b, size_t e) const {
        // A leading sign changes nothing about the type, so it is dropped before the shape of the
        // rest is examined.
        while (b < e && (t_[b].isOp("-") || t_[b].isOp("+")))
            ++b;
        if (b >= e) return false;
        const Token& tok = t_[b];
        if (tok.kind == TokKind::LParen && match_[b] + 1 == e)
            return isSubquery(b) ? numericType(subqueryType(b)) : numberExpr(b + 1, e - 1);
        bool binary = false;
        // Any comparison, comma, clause word or || at this level means the range is no arithmetic
        // expression. An operator counts as binary only when the token before it is not an
        // operator, which tells a minus from a sign.
        for (size_t i = b; i < e; i = skip(i)) {
            if (isBoundary(t_[i]) || t_[i].isOp("||")) return false;
            if (i > b && arithmetic(t_[i]) && !arithmetic(t_[i - 1])) binary = true;
        }
        if (binary) {
            // Dates are ruled out first, since HIREDATE + 1 contains a number and is still a date.
            if (dateExpr(b, e)) return false;
            // The operands are tested one by one and a single numeric one is enough, so X + 1 is a
            // number even when X is unknown. A sign right at the start of an operand stays with
            // it: A * -1 splits into A and -1. The last pass, with i at e, tests the final
            // operand.
            for (size_t s = b, i = b; i <= e; i = (i == e ? e + 1 : skip(i))) {
                if (i < e && !(i > s && arithmetic(t_[i]))) continue;
                if (numberExpr(s, i)) return true;
                s = i + 1;
            }
            return false;
        }
        if (e - b == 1 && tok.kind == TokKind::Number) return true;
        if (numericType(columnDecl(b, e))) return true;
        if (tok.kind == TokKind::Word && b + 1 < e && t_[b + 1].kind == TokKind::LParen &&
            match_[b + 1] + 1 == e) {
            static const std::set<std::string> numberFns = {
                "COUNT",  "SUM",      "AVG",       "TO_NUMBER", "LENGTH", "INSTR", "ABS",
                "MOD",    "FLOOR",    "CEIL",      "SIGN",      "POWER",  "SQRT",  "MONTHS_BETWEEN",
                "STDDEV", "VARIANCE", "REMAINDER", "EXP",       "LN",     "LOG"};
            if (numberFns.count(tok.text)) return true;
            static const std::set<std::string> firstArg = {"TRUNC", "ROUND", "NVL", "NVL2", "GREATEST",
                                                           "LEAST", "MAX",   "MIN", "COALESCE", "DECODE"};
            if (firstArg.count(tok.text)) {
                auto args = splitCommas(b + 2, match_[b + 1]);
                if (tok.text == "NVL2") return args.size() > 1 && numberExpr(args[1].first, args[1].second);
                if (tok.text == "DECODE") return args.size() > 2 && numberExpr(args[2].first, args[2].second);
                return !args.empty() && numberExpr(args[0].first, args[0].second);
            }
        }
        return false;
    }

    // Oracle's implicit conversions in comparisons (=, <>, <, >, <=, >=, BETWEEN, IN) over [b, e):
    // text compared with a number converts to a number, a literal or bind compared with a date to a
    // date. Gives the SQL function to wrap around the operand starting at each position.
    std::map<size_t, std::string> comparisonConversions(size_t b, size_t e) const {
        // The map's values carry their arguments in a small code that plain() reads back. A bare
        // NAME wraps the operand as NAME(x); NAME#n adds the text n as second argument; NAME|p
        // adds the bind at token position p. A new conversion must fit one of these three shapes.
        std::map<size_t, std::string> wrap;
        enum class Kind { Unknown, Number, Date, Char };
        auto kindOf = [&](size_t x, size_t y) {
            // An operand written B.ID(+) ends in three tokens that are no part of its value, so
            // its type is read from what comes before them.
            if (y >= x + 3 && isOuterMark(y - 3)) y -= 3;
            if (x >= y) return Kind::Unknown;
            if (dateExpr(x, y)) return Kind::Date;
            if (numberExpr(x, y)) return Kind::Number;
            if (charType(columnDecl(x, y))) return Kind::Char;
            // a text literal or text function, converted whole when it must
            bool single = y == x + 1 || (t_[x].kind == TokKind::Word && t_[x + 1].kind == TokKind::LParen &&
                                         match_[x + 1] + 1 == y);
            // A conversion is attached to the first token, and plain() wraps just the term that
            // starts there. Text is therefore reported only for an operand that is one token or
            // one call: in a longer expression the function would cover its first piece alone.
            if (single && textExpr(x, y)) return Kind::Char;
            return Kind::Unknown;
        };
        auto lone = [&](size_t x, size_t y) {
            return y == x + 1 && (t_[x].kind == TokKind::String || t_[x].kind == TokKind::Bind);
        };
        // With a numeric column, EMPNO = '7839' becomes EMPNO = MORVA_AS_NUMBER('7839'). With a
        // character column against a number it is the column that is wrapped, as Oracle converts
        // the text side. Text functions and columns are not converted to dates here; that is done
        // for a lone literal or bind.
        auto convert = [&](size_t x, size_t y, Kind mine, Kind other) {
            if (lone(x, y) && other == Kind::Number)
                wrap[x] = "MORVA_AS_NUMBER";
            else if (lone(x, y) && other == Kind::Date)
                wrap[x] = "MORVA_DATE_IN";
            else if (mine == Kind::Char && other == Kind::Number)
                wrap[x] = "MORVA_AS_NUMBER";
        };
        // The order of the cases matters. Two literals and two fixed-length columns are settled
        // first and return. A character operand against a literal or bind comes next, because
        // convert() has no rule for a comparison of texts. What remains goes through convert()
        // once in each direction.
        auto pair = [&](size_t lb, size_t le, size_t rb, size_t re) {
            Kind l = kindOf(lb, le), r = kindOf(rb, re);
            // a character column against text stays a comparison of texts; against a bind, the
            // bind's own type decides when the statement runs
            auto charSide = [&](size_t cb, size_t ce, size_t bb) {
                if (t_[bb].kind == TokKind::Bind) wrap[cb] = "MORVA_CHAR_CMP|" + std::to_string(bb);
                // CHAR(n) against a text literal compares blank-padded: the literal is padded
                // to the column's length, which keeps the column's index usable
                if (t_[bb].kind == TokKind::String) {
                    long long n = fixedCharLength(columnDecl(cb, ce));
                    if (n > 0) wrap[bb] = "MORVA_CHAR_PAD#" + std::to_string(n);
                }
            };
            // two literals (of Oracle's CHAR type) compare blank-padded too
            if (lone(lb, le) && lone(rb, re) && t_[lb].kind == TokKind::String &&
                t_[rb].kind == TokKind::String) {
                wrap[lb] = wrap[rb] = "MORVA_BLANK_TRIM";
                return;
            }
            if (l == Kind::Char && r == Kind::Char && fixedCharLength(columnDecl(lb, le)) > 0 &&
                fixedCharLength(columnDecl(rb, re)) > 0) {
                wrap[lb] = wrap[rb] = "MORVA_BLANK_TRIM";
                return;
            }
            if (l == Kind::Char && lone(rb, re)) return charSide(lb, le, rb);
            if (r == Kind::Char && lone(lb, le)) return charSide(rb, re, lb);
            convert(lb, le, l, r);
            convert(rb, re, r, l);
        };
        // The right operand runs to the next comparison, comma or clause word at this level, or to
        // the end of the range.
        auto operandEnd = [&](size_t i) {
            return findTop(i, e, [&](const Token& t) { return isBoundary(t); });
        };
        // Start of the left operand of the next comparison. Each boundary moves it forward, so in
        // A = 1 AND B = 2 the second pair starts at B.
        size_t opB = b;
        for (size_t i = b; i < e; i = skip(i)) {
            const Token& tok = t_[i];
            if (comparison(tok)) {
                pair(opB, i, i + 1, operandEnd(i + 1));
                opB = i + 1;
                continue;
            }
            // In A NOT IN (...) and A NOT BETWEEN ... the left operand ends before NOT, so `le`
            // steps back over it.
            size_t le = i > opB && t_[i - 1].is("NOT") ? i - 1 : i;
            if (tok.is("BETWEEN")) {
                // The first AND after BETWEEN belongs to it. Each bound is paired with the left
                // operand on its own, so X BETWEEN 1 AND '5' can convert just the second. The scan
                // then jumps to that AND and sets opB by hand, because the loop will not see it as
                // a boundary.
                size_t a = findWord(i + 1, e, "AND");
                if (a < e) {
                    pair(opB, le, i + 1, a);
                    pair(opB, le, a + 1, operandEnd(a + 1));
                    opB = a + 1;
                    i = a;
                }
                continue;
            }
            if (tok.is("IN") && i + 1 < e && t_[i + 1].kind == TokKind::LParen && match_[i + 1] > i + 2 &&
                !(t_[i + 2].is("SELECT") || t_[i + 2].is("WITH"))) {
                // The items stand inside parentheses that a later nested expr() call writes. That
                // call sees no comparison, so the wraps recorded here by position are what carries
                // the conversion to them.
                for (auto [ib, ie] : splitCommas(i + 2, match_[i + 1]))
                    pair(opB, le, ib, ie);
                continue;
            }
            if (tok.is("IN") && i + 1 < e && t_[i + 1].kind == TokKind::LParen && isSubquery(i + 1)) {
                // the subquery's column decides how the left operand converts
                char f = declFamily(subqueryType(i + 1));
                Kind l = kindOf(opB, le);
                if (f == 'N') convert(opB, le, l, Kind::Number);
                if (f == 'D') convert(opB, le, l, Kind::Date);
                continue;
            }
            // A NOT that introduces IN, BETWEEN or LIKE stands after the left operand and must not
            // cut it off. Any other NOT starts a new operand.
            if (isBoundary(tok) && !(tok.is("NOT") && i + 1 < e &&
                                     (t_[i + 1].is("IN") || t_[i + 1].is("BETWEEN") || t_[i + 1].is("LIKE"))))
                opB = i + 1;
        }
        return wrap;
    }

    // The table an UPDATE or DELETE writes, in scope for its expressions by its alias.
    struct ScopeOf {
        Translator& tr;
        // Reads aliasOfTarget_ of the table reference just written, so it must be constructed
        // before the SET list or WHERE is translated: a subquery in them would overwrite that
        // member. Without an alias the table is entered under its mapped name.
        ScopeOf(Translator& t, const std::string& mapped) : tr(t) {
            std::string alias = t.aliasOfTarget_.empty() ? mapped : t.aliasOfTarget_;
            Scope s;
            s.sources.emplace_back(upperAscii(alias), Source{mapped, nullptr});
            tr.scopes_.push_back(std::move(s));
        }
        ~ScopeOf() { tr.scopes_.pop_back(); }
        ScopeOf(const ScopeOf&) = delete;
        ScopeOf& operator=(const ScopeOf&) = delete;
    };

    // The argument is fully translated before this runs, so after_ already holds the follow-up
    // statement if the translation made one. The kind is set here for INSERT, UPDATE and DELETE;
    // MERGE sets its own.
    void dml(std::string sql) {
        out_.kind = StatementKind::Dml;
        out_.statements.push_back(std::move(sql));
        if (!after_.empty()) out_.statements.push_back(std::move(after_));
    }

    // Moving past a group in one step is what keeps commas, clause words and operators inside
    // parentheses out of a walk. Any other token, CASE included, counts as one step; skipCase() is
    // for walks that must pass CASE as a whole.
    size_t skip(size_t i) const { return t_[i].kind == TokKind::LParen ? match_[i] + 1 : i + 1; }

    // First top-level position in [b, e) whose token satisfies pred; e when none.
    template <class Pred> size_t findTop(size_t b, size_t e, Pred pred) const {
        for (size_t i = b; i < e; i = skip(i))
            if (pred(t_[i])) return i;
        return e;
    }
    size_t findWord(size_t b, size_t e, std::string_view w) const {
        return findTop(b, e, [&](const Token& t) { return t.is(w); });
    }

    // An empty range gives no parts. Otherwise each comma separates two parts, and these may be
    // empty: A,,B gives three with an empty middle one. Callers must test for first >= second
    // before reading a part's first token.
    std::vector<std::pair<size_t, size_t>> splitCommas(size_t b, size_t e) const {
        std::vector<std::pair<size_t, size_t>> parts;
        size_t s = b;
        for (size_t i = b; i < e; i = skip(i)) {
            if (t_[i].kind == TokKind::Comma) {
                parts.emplace_back(s, i);
                s = i + 1;
            }
        }
        if (s < e || !parts.empty()) parts.emplace_back(s, e);
        return parts;
    }

    // An unquoted word is written bare in upper case, so SQLite can still take it as a
    // keyword-like name such as NULL. The star is allowed for the column part of T.*; anything
    // else is a syntax error.
    std::string ident(const Token& tok) const {
        if (tok.kind == TokKind::QuotedIdent) return quoteIdent(tok.text);
        if (tok.kind == TokKind::Word) return tok.text;
        if (tok.isOp("*")) return "*";
        syntax(tok.raw);
    }
    std::string partName(const Token& tok) const {
        if (tok.kind == TokKind::QuotedIdent || tok.kind == TokKind::Word) return tok.text;
        syntax(tok.raw);
    }
    std::string name1(size_t i) const {
        if (i >= end_) syntax("");
        return partName(t_[i]);
    }

    // An identifier chain a.b.c starting at i; returns its parts and moves i past it.
    std::vector<size_t> chain(size_t& i, size_t e) const {
        // For A.B.C at position 0 the parts are 0, 2 and 4, and i becomes 5. The first token is
        // taken without a check, so the caller must know that it is a name. A dot with no name
        // behind it is left where it is for the caller to refuse.
        std::vector<size_t> parts{i};
        ++i;
        while (i + 1 < e && t_[i].kind == TokKind::Dot &&
               (t_[i + 1].kind == TokKind::Word || t_[i + 1].kind == TokKind::QuotedIdent ||
                t_[i + 1].isOp("*"))) {
            parts.push_back(i + 1);
            i += 2;
        }
        return parts;
    }

    // The mapped name of an object named by `parts`: an unqualified name is the user's schema object,
    // as in Oracle, unless he has none by that name and it is one of the server's objects (DUAL, the
    // dictionary) or one he made before names were qualified.
    std::string mappedName(const std::vector<size_t>& parts, bool creating) const {
        // Names with a schema, WITH names and the server's reserved names are returned as written,
        // as are all names when there is no current schema. The result is one flat name such as
        // HR.EMP, used as the table's name in SQLite and in the catalog.
        std::string name = joined(parts, parts.size());
        if (parts.size() != 1 || schema_.empty() || withNames_.count(name) || cte(upperAscii(name)) ||
            reservedName(name))
            return name;
        const std::string qualified = schema_ + "." + name;
        // A new object gets the user's schema without a lookup; otherwise creating EMP could land
        // on an existing object of the same bare name.
        if (creating) return qualified;
        const std::string up = upperAscii(name);
        if (up == "DUAL" || up == "DBA_JOBS" || up == "ALL_TABLES" || up == "ALL_USERS" || up == "DBA_USERS")
            return name;
        // The user's own object is tried first. A name found nowhere also ends up qualified,
        // because the last line returns the bare name just for an object owned by this schema or
        // by SYS.
        if (!cat_.columns(qualified).empty() || cat_.isTemporary(qualified)) return qualified;
        const std::string owner = cat_.unqualifiedOwner(name);
        return owner == schema_ || owner == "SYS" ? name : qualified;
    }

    // The mapped name of the identifier chain at i, less its last `dropped` parts (a column's).
    std::string namedObject(size_t i, size_t dropped) const {
        if (i >= end_ || (t_[i].kind != TokKind::Word && t_[i].kind != TokKind::QuotedIdent)) syntax("");
        auto parts = chain(i, end_);
        // `dropped` cuts off trailing parts: COMMENT ON COLUMN EMP.SAL passes 1 and gets the table
        // EMP. A name with no more parts than that is refused, since nothing would be left to look
        // up.
        if (parts.size() <= dropped) syntax(t_[parts.back()].raw);
        parts.resize(parts.size() - dropped);
        return mappedName(parts, false);
    }

    // Joins the first n parts with dots and no quoting. The result is for lookups, or for
    // quoteIdent() and quoteString() to quote as a whole.
    std::string joined(const std::vector<size_t>& parts, size_t n) const {
        std::string s;
        for (size_t k = 0; k < n; ++k) {
            if (k) s += '.';
            s += partName(t_[parts[k]]);
        }
        return s;
    }

    // A name gets its number when it is first written and keeps it: :A + :B + :A becomes ?1 + ?2 +
    // ?1. As the numbers are explicit, a piece of SQL can be moved or repeated without changing
    // which value it reads.
    std::string bind(const Token& tok) {
        // The quote in front keeps :"A" and :A apart, since both have the text A but are different
        // binds.
        std::string key = (tok.quotedBind ? "\"" : "") + tok.text;
        auto it = bindIndex_.find(key);
        if (it == bindIndex_.end()) {
            out_.binds.push_back({tok.text, tok.quotedBind});
            it = bindIndex_.emplace(key, out_.binds.size()).first;
        }
        return "?" + std::to_string(it->second);
    }

    // ---- expressions ------------------------------------------------------------------------

    bool isBoundary(const Token& tok) const {
        // Says where an operand ends. Arithmetic operators and || are no boundaries, so SAL + 1
        // stays one operand. CASE counts as one because it is a clause word, and callers that want
        // it as an operand must test for it first.
        if (tok.kind == TokKind::Comma) return true;
        if (tok.kind == TokKind::Op)
            return tok.text == "=" || tok.text == "<>" || tok.text == "!=" || tok.text == "^=" ||
                   tok.text == "<" || tok.text == ">" || tok.text == "<=" || tok.text == ">=";
        return tok.kind == TokKind::Word && isClauseWord(tok);
    }

    std::string expr(size_t b, size_t e, bool outerMarks = false) {
        // Without || the range goes straight to plain(). With it the range is cut into runs at the
        // boundaries, since infix || has to become a function call around its operands: A || B = C
        // is written MORVA_CONCAT(A, B) = C. The single tokens in between go through plain() as
        // well, so != is still translated.
        bool hasConcat = findTop(b, e, [](const Token& t) { return t.isOp("||"); }) < e;
        if (!hasConcat) return plain(b, e, outerMarks);
        // the runs below are written one by one; their comparisons are seen across them here
        for (auto& [at, fn] : comparisonConversions(b, e))
            wraps_[at] = fn;
        std::string out;
        size_t run = b;
        for (size_t i = b; i <= e; i = (i == e ? e + 1 : skipCase(i, e))) {
            // CASE is itself a clause word but begins an operand here, so it does not end the run,
            // and skipCase() then carries the walk past its END.
            if (i < e && (t_[i].is("CASE") || !isBoundary(t_[i]))) continue;
            if (i > run) out += concatRun(run, i, outerMarks) + " ";
            if (i < e) out += plain(i, i + 1, outerMarks) + " ";
            run = i + 1;
        }
        return out;
    }

    // Writes one run that has no comparison in it. The cuts are made with skipCase(), so a ||
    // inside a CASE belongs to that CASE and is handled when its parts are written.
    std::string concatRun(size_t b, size_t e, bool outerMarks) {
        std::vector<std::pair<size_t, size_t>> segs;
        size_t s = b;
        for (size_t i = b; i < e; i = skipCase(i, e))
            if (t_[i].isOp("||")) {
                segs.emplace_back(s, i);
                s = i + 1;
            }
        segs.emplace_back(s, e);
        if (segs.size() == 1) return plain(b, e, outerMarks);
        bool lob = false; // a CLOB operand makes the result a CLOB, past the 4,000 bytes of a text
        for (auto [sb, se] : segs)
            lob = lob || (sb < se && columnDecl(sb, se).rfind("CLOB", 0) == 0);
        std::string out = lob ? "MORVA_CONCAT_LOB(" : "MORVA_CONCAT(";
        for (size_t k = 0; k < segs.size(); ++k) {
            if (segs[k].first >= segs[k].second) syntax("||");
            std::string seg = plain(segs[k].first, segs[k].second, outerMarks);
            // A date operand is marked as a date so that it is turned into text as one, for the
            // reason given at TO_CHAR in term().
            if (dateExpr(segs[k].first, segs[k].second)) seg = "MORVA_AS_DATE(" + seg + ")";
            out += (k ? ", " : "") + seg;
        }
        return out + ")";
    }

    // The position after the END of the CASE expression at i; e when it does not end in [i, e).
    size_t caseEnd(size_t i, size_t e) const {
        // Depth counts nested CASE words, so the END returned is the one that closes the CASE at
        // i. Groups are skipped, so a CASE inside parentheses does not disturb the count.
        int depth = 0;
        for (size_t k = i; k < e; k = skip(k)) {
            if (t_[k].is("CASE")) ++depth;
            if (t_[k].is("END") && --depth == 0) return k + 1;
        }
        return e;
    }
    // Steps over a whole CASE expression as over a parenthesised group.
    size_t skipCase(size_t i, size_t e) const {
        // When the CASE has no END the result is just the next position. That way a scan always
        // advances, and the missing END is reported when the expression is written.
        if (!t_[i].is("CASE")) return skip(i);
        size_t k = caseEnd(i, e);
        return k < e || (k == e && t_[e - 1].is("END")) ? k : i + 1;
    }

    static const char* familyName(char f) { return f == 'N' ? "NUMBER" : f == 'D' ? "DATE" : "CHAR"; }
    // N, D or C for an expression whose words tell its type family; 0 when they do not.
    char family(size_t b, size_t e) const {
        // Dates are asked for before numbers and text. A caller must read 0 as "not known" and not
        // as a mismatch: columns of unknown tables, binds and NULL end up there.
        if (b >= e) return 0;
        if (dateExpr(b, e)) return 'D';
        if (numberExpr(b, e)) return 'N';
        if (textExpr(b, e)) return 'C';
        if (t_[b].is("CASE") && caseEnd(b, e) == e)
            for (auto [rb, re] : caseResults(b, e))
                if (char f = family(rb, re)) return f;
        return 0;
    }

    // CASE [operand] WHEN .. THEN .. [ELSE ..] END over [b, e), each part written as an expression.
    // Results of different type families are Oracle's inconsistent datatypes.
    std::string caseExpr(size_t b, size_t e) {
        // For CASE A WHEN 1 THEN 'x' END the marks are WHEN, THEN and END. What stands between
        // CASE and the first mark is the operand, and each later part lies between one mark and
        // the next. Starting at b + 1 keeps the walk from skipping the expression itself, while
        // nested CASE expressions are passed whole.
        std::vector<size_t> marks; // WHEN, THEN, ELSE and END of this level
        for (size_t k = b + 1; k < e; k = skipCase(k, e))
            if (t_[k].is("WHEN") || t_[k].is("THEN") || t_[k].is("ELSE") || t_[k].is("END"))
                marks.push_back(k);
        if (marks.empty() || !t_[marks.back()].is("END")) syntax("CASE");
        char first = 0;
        for (auto [rb, re] : caseResults(b, e)) {
            char f = family(rb, re);
            // A result whose family is unknown fits any other, so CASE WHEN X THEN NULL ELSE 1 END
            // is accepted.
            if (!f) continue;
            if (!first) first = f;
            if (f != first)
                throw OracleError(932, std::string("ORA-00932: inconsistent datatypes: expected ") +
                                           familyName(first) + " got " + familyName(f));
        }
        std::string out = "CASE";
        if (marks[0] > b + 1) out += " " + expr(b + 1, marks[0]);
        for (size_t m = 0; m + 1 < marks.size(); ++m) {
            if (marks[m + 1] <= marks[m] + 1) syntax(t_[marks[m]].raw);
            out += " " + t_[marks[m]].text + " " + expr(marks[m] + 1, marks[m + 1]);
        }
        return out + " END";
    }

    // The mark is exactly three tokens, ( + ). Callers rely on that count when they step over it
    // or look at the tokens before it.
    bool isOuterMark(size_t i) const {
        return t_[i].kind == TokKind::LParen && match_[i] == i + 2 && t_[i + 1].isOp("+");
    }

    // Writes the parenthesis at i with its content and leaves i to the caller. A query goes
    // through query(), which opens a scope of its own; anything else is an expression list, whose
    // commas plain() copies.
    std::string group(size_t i) {
        size_t close = match_[i];
        if (close == i + 1) return "()";
        const Token& f = t_[i + 1];
        if (f.is("SELECT") || f.is("WITH")) return "(" + query(i + 1, close) + ")";
        return "(" + expr(i + 1, close) + ")";
    }

    // A subquery used as a value: more than one row is Oracle's ORA-01427, not its first row.
    bool scalarSubquery(size_t i, size_t b) const {
        // True when the subquery must be wrapped by singleRow(). After IN, EXISTS, ANY, ALL or
        // SOME any number of rows is allowed. `b` is the start of the range being written, and the
        // token before i is looked at only when it lies inside that range.
        size_t close = match_[i];
        if (close == i + 1 || !t_[i + 1].is("SELECT")) return false;
        if (i > b) {
            const Token& prev = t_[i - 1];
            if (prev.is("IN") || prev.is("EXISTS") || prev.is("ANY") || prev.is("ALL") || prev.is("SOME"))
                return false;
        }
        size_t listB = i + 2;
        if (listB < close && (t_[listB].is("DISTINCT") || t_[listB].is("UNIQUE") || t_[listB].is("ALL")))
            ++listB;
        size_t from = findWord(listB, close, "FROM");
        // a compound query gives as many rows as its branches together
        if (findTop(listB, close, [](const Token& t) {
                return t.is("UNION") || t.is("INTERSECT") || t.is("MINUS") || t.is("EXCEPT");
            }) < close)
            return true;
        auto items = splitCommas(listB, from);
        // A select list of several columns is no single value, as in (A, B) = (SELECT X, Y ...),
        // and the wrapper can hold just one, so such a subquery is written as it stands.
        if (items.size() != 1) return false;
        auto [ib, ie] = items[0];
        // SELECT * of a one-column table is checked under that column's name
        if ((ie - ib == 1 && t_[ib].isOp("*")) || (ie - ib == 3 && t_[ie - 1].isOp("*")))
            return derivedColumns(i + 1, close)->size() == 1;
        // an aggregate without GROUP BY gives one row by itself
        bool grouped = findWord(from, close, "GROUP") < close;
        // The aggregate call must be the whole item. In MAX(SAL) + 1 or with GROUP BY this
        // shortcut does not apply and the check is added.
        if (!grouped && ie - ib >= 3 && t_[ib].kind == TokKind::Word && t_[ib + 1].kind == TokKind::LParen &&
            match_[ib + 1] + 1 == ie) {
            static const std::set<std::string> aggregates = {"COUNT", "SUM", "MAX", "MIN", "AVG"};
            if (aggregates.count(t_[ib].text)) return false;
        }
        return true;
    }

    // Expects the position of a subquery that scalarSubquery() accepted. The inner query's single
    // column needs a name the wrapper can read: normally selectList() is told to call it MORVA$V,
    // while a star keeps the name the column has in its table.
    std::string singleRow(size_t i) {
        size_t listB = i + 2;
        if (t_[listB].is("DISTINCT") || t_[listB].is("UNIQUE") || t_[listB].is("ALL")) ++listB;
        bool star = t_[listB].isOp("*") || (listB + 2 < match_[i] && t_[listB + 2].isOp("*"));
        std::string value = "\"MORVA$V\"";
        if (star) {
            auto columns = derivedColumns(i + 1, match_[i]);
            // no columns known for what the star stands for: its source does not exist
            if (columns->empty()) throw OracleError(942, "ORA-00942: table or view does not exist");
            value = quoteIdent(columns->front().name);
        } else
            aliasFirst_ = true;
        std::string inner = query(i + 1, match_[i]);
        // One row passes through MAX unchanged. With no rows COUNT(*) is 0 and MAX gives NULL,
        // which is also Oracle's value for an empty scalar subquery. With two or more the CASE
        // takes the branch that raises the error.
        return "(SELECT CASE WHEN COUNT(*) > 1 THEN MORVA_TOO_MANY_ROWS() ELSE MAX(" + value + ") END FROM (" +
               inner + "))";
    }

    // Writes a range without top-level || token by token. Words go to term(), which may consume
    // several tokens and moves i itself. Each operand passes through converted(), which adds the
    // function that comparisonConversions() or the arithmetic rule asks for.
    std::string plain(size_t b, size_t e, bool outerMarks) {
        std::string out;
        auto add = [&](const std::string& s) {
            if (!out.empty()) out += ' ';
            out += s;
        };
        for (auto& [at, fn] : comparisonConversions(b, e))
            wraps_[at] = fn;
        // text in arithmetic is a number, read under the session's formats
        auto inArithmetic = [&](size_t j) {
            // An operator on either side is enough, so in '5' + 1 and in 1 + '5' the literal is
            // converted alike.
            return (j > b && arithmetic(t_[j - 1])) || (j + 1 < e && arithmetic(t_[j + 1]));
        };
        auto converted = [&](size_t j, std::string sql) {
            auto w = wraps_.find(j);
            if (w != wraps_.end()) {
                auto hash = w->second.find('#');
                // MORVA_CHAR_PAD#10 on the literal 'AB' is written MORVA_CHAR_PAD('AB', 10).
                if (hash != std::string::npos) // a second argument written as it stands
                    return w->second.substr(0, hash) + "(" + sql + ", " + w->second.substr(hash + 1) + ")";
                auto bar = w->second.find('|');
                if (bar == std::string::npos) return w->second + "(" + sql + ")";
                // a second argument: the bind at the position after the bar
                size_t at = std::stoul(w->second.substr(bar + 1));
                // The bind is numbered here if this is its first use. Its own place in the
                // comparison later gets the same number, so both spots read one value.
                return w->second.substr(0, bar) + "(" + sql + ", " + bind(t_[at]) + ")";
            }
            if ((t_[j].kind == TokKind::String || t_[j].kind == TokKind::Bind) && inArithmetic(j))
                return "MORVA_AS_NUMBER(" + sql + ")";
            return sql;
        };
        for (size_t i = b; i < e;) {
            const Token& tok = t_[i];
            switch (tok.kind) {
            case TokKind::LParen:
                if (isOuterMark(i)) {
                    if (!outerMarks) unsupported("outer join operator (+) outside a comma join's WHERE");
                    i += 3;
                    continue;
                }
                add(scalarSubquery(i, b) ? singleRow(i) : group(i));
                i = match_[i] + 1;
                continue;
            case TokKind::RParen:
                syntax(")");
            case TokKind::String:
                // Oracle treats '' as NULL, while SQLite has a real empty text, so the literal is
                // replaced. The conversion still applies around it.
                add(converted(i, tok.text.empty() ? "NULL" : quoteString(tok.text)));
                ++i;
                continue;
            case TokKind::Number:
                add(tok.text);
                ++i;
                continue;
            case TokKind::Bind:
                add(converted(i, bind(tok)));
                ++i;
                continue;
            case TokKind::Comma:
                out += ',';
                ++i;
                continue;
            case TokKind::Semicolon:
                syntax(";");
            case TokKind::Dot:
                syntax(".");
            case TokKind::Op:
                if (tok.text == "!=" || tok.text == "^=")
                    add("<>");
                else if (tok.text == "/") {
                    // exact division, and a zero divisor is Oracle's error rather than NULL
                    size_t k = primaryEnd(i + 1, e);
                    // The factor 1.0 keeps SQLite from dividing two integers as integers, where 7
                    // / 2 would be 3. Only the next operand goes into the divisor: A / B * C
                    // becomes A * 1.0 / MORVA_DIVISOR(B) * C, which keeps the left-to-right order.
                    // The divisor is written by a nested call, and i then continues behind it.
                    add("* 1.0 / MORVA_DIVISOR(" + plain(i + 1, k, outerMarks) + ")");
                    i = k;
                    continue;
                } else if (tok.text == ":=" || tok.text == "=>" || tok.text == "@" || tok.text == "**" ||
                           tok.text == "..")
                    unsupported("operator " + tok.text);
                else
                    add(tok.text);
                ++i;
                continue;
            case TokKind::Word:
            case TokKind::QuotedIdent: {
                size_t at = i;
                // SQLite's own operators are no Oracle syntax
                if (tok.is("IS")) {
                    // Only IS NULL and IS NOT NULL pass. SQLite would accept IS between two
                    // values, so without this test a statement that Oracle refuses would run.
                    size_t k = i + 1;
                    if (k < e && t_[k].is("NOT")) ++k;
                    if (!(k < e && t_[k].is("NULL"))) throw OracleError(908, "ORA-00908: missing NULL keyword");
                }
                // As a plain column name these words are allowed. They are refused when an operand
                // stands before them and something follows, which is where SQLite would read an
                // operator.
                if ((tok.is("GLOB") || tok.is("REGEXP")) && i > b && endsOperand(t_[i - 1]) && i + 1 < e)
                    throw OracleError(920, "ORA-00920: invalid relational operator");
                if (tok.is("CASE")) {
                    size_t k = caseEnd(i, e);
                    // caseEnd() returns e also when no END was found, so the last token is
                    // checked. An unclosed CASE falls through to term().
                    if (k <= e && t_[k - 1].is("END")) {
                        add(converted(at, caseExpr(i, k)));
                        i = k;
                        continue;
                    }
                }
                add(converted(at, term(i, e)));
                continue;
            }
            }
        }
        return out;
    }

    // The end of the operand that starts at i: a unary sign, then a literal, bind, group, CASE
    // expression or identifier chain with its call arguments.
    size_t primaryEnd(size_t i, size_t e) const {
        // Used to find how far a divisor reaches, so it stops after one operand and does not look
        // for operators: in A / -B * C it returns the position after B. Nothing after the slash is
        // a syntax error.
        while (i < e && (t_[i].isOp("-") || t_[i].isOp("+")))
            ++i;
        if (i >= e) syntax("/");
        const Token& tok = t_[i];
        if (tok.kind == TokKind::LParen) return match_[i] + 1;
        if (tok.is("CASE")) {
            int depth = 0;
            for (size_t k = i; k < e; k = skip(k)) {
                if (t_[k].is("CASE")) ++depth;
                if (t_[k].is("END") && --depth == 0) return k + 1;
            }
            syntax("CASE");
        }
        if (tok.is("DATE") && i + 1 < e && t_[i + 1].kind == TokKind::String) return i + 2;
        if (tok.kind == TokKind::Word || tok.kind == TokKind::QuotedIdent) {
            size_t k = i;
            chain(k, e);
            // Call arguments belong to the operand, but the outer-join mark does not: it has the
            // same opening parenthesis and has to stay visible to plain().
            if (k < e && t_[k].kind == TokKind::LParen && !isOuterMark(k)) k = match_[k] + 1;
            return k;
        }
        return i + 1;
    }

    // Whether an expression gives a date, as far as its words tell: SYSDATE, the date functions,
    // and a date plus or minus a number. Results marked so come back as dates.
    bool dateExpr(size_t b, size_t e) const {
        // The range is cut at top-level plus and minus, and the first term decides: it must be a
        // date. SYSDATE - 1 is one, while any *, /, comparison or clause word at this level makes
        // the answer false.
        if (b >= e) return false;
        std::vector<std::pair<size_t, size_t>> terms;
        std::vector<std::string> ops;
        size_t s = b;
        for (size_t i = b; i < e; i = skip(i)) {
            // i > s keeps a sign at the start of a term with that term instead of cutting an empty
            // one.
            if ((t_[i].isOp("+") || t_[i].isOp("-")) && i > s) {
                terms.emplace_back(s, i);
                ops.push_back(t_[i].text);
                s = i + 1;
            } else if (t_[i].kind == TokKind::Op || isBoundary(t_[i])) {
                if (!(t_[i].isOp("+") || t_[i].isOp("-"))) return false;
            }
        }
        terms.emplace_back(s, e);
        if (!dateTerm(terms[0].first, terms[0].second)) return false;
        for (size_t k = 1; k < terms.size(); ++k)
            if (dateTerm(terms[k].first, terms[k].second)) {
                // Two dates joined by a plus are an error whoever asks, so this reader can throw,
                // and with it the other readers that call it to tell a type.
                if (ops[k - 1] == "+") throw OracleError(975, "ORA-00975: date + date not allowed");
                return false; // a date minus a date is a number
            }
        return true;
    }

    // One term without plus or minus at its level: a parenthesised expression or subquery, a DATE
    // column, a pseudo-column, a DATE literal of two tokens, or a call that spans the whole range.
    bool dateTerm(size_t b, size_t e) const {
        if (b >= e) return false;
        const Token& tok = t_[b];
        if (tok.kind == TokKind::LParen && match_[b] + 1 == e)
            return isSubquery(b) ? subqueryType(b).rfind("DATE", 0) == 0 : dateExpr(b + 1, e - 1);
        if (tok.kind != TokKind::Word && tok.kind != TokKind::QuotedIdent) return false;
        if (dateColumn(b, e)) return true;
        if (tok.kind != TokKind::Word) return false;
        if (e - b == 1)
            return tok.text == "SYSDATE" || tok.text == "SYSTIMESTAMP" || tok.text == "CURRENT_DATE";
        if (tok.text == "DATE" && e - b == 2 && t_[b + 1].kind == TokKind::String) return true;
        if (b + 1 < e && t_[b + 1].kind == TokKind::LParen && match_[b + 1] + 1 == e) {
            static const std::set<std::string> dateFns = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"};
            if (dateFns.count(tok.text)) return true;
            static const std::set<std::string> firstArg = {"TRUNC", "ROUND", "NVL", "GREATEST",
                                                           "LEAST", "MAX",   "MIN"};
            // These functions return the type they are given, so their first argument is asked in
            // turn: TRUNC(SYSDATE) is a date and TRUNC(SAL) is not.
            if (firstArg.count(tok.text)) {
                auto args = splitCommas(b + 2, match_[b + 1]);
                return !args.empty() && dateExpr(args[0].first, args[0].second);
            }
        }
        return false;
    }

    // SQLite matches names regardless of case; Oracle's quoted names are exact. A column the tables
    // hold only under another case is Oracle's invalid identifier.
    enum class Match { None, Loose, Exact };
    Match matchColumn(const std::string& table, const std::string& name) const {
        // The search goes on after a loose match, because a later column may match exactly: with
        // columns "Id" and ID the name ID is Exact. A table without known columns gives None,
        // which is not reported as an error by the callers.
        Match m = Match::None;
        for (auto& c : tableColumns(table)) {
            if (c.name == name) return Match::Exact;
            if (upperAscii(c.name) == upperAscii(name)) m = Match::Loose;
        }
        return m;
    }
    [[noreturn]] void invalidIdentifier(const std::string& shown) const {
        throw OracleError(904, "ORA-00904: " + shown + ": invalid identifier");
    }
    void checkCase(size_t qualifier, size_t column) const {
        std::string alias = upperAscii(partName(t_[qualifier]));
        std::string name = partName(t_[column]);
        // The nearest block that has the alias decides and ends the search. Derived tables pass
        // unchecked, as do aliases no block knows; the latter fail when the statement is prepared.
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            const Source* src = scope->find(alias);
            if (!src) continue;
            if (!src->derived && matchColumn(src->table, name) == Match::Loose)
                invalidIdentifier(quoteIdent(partName(t_[qualifier])) + "." + quoteIdent(name));
            return;
        }
    }
    void checkCaseBare(size_t parts, size_t column) const {
        // Only a one-part name is tested, and not in ORDER BY, where it may be a heading of the
        // select list. The search stops silently at the first block with a derived or unknown
        // table, since the name may belong to it.
        if (parts != 1 || inOrderBy_) return;
        std::string name = partName(t_[column]);
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            bool loose = false;
            for (auto& [alias, src] : scope->sources) {
                // a derived or unknown table may hold it under its own spelling
                if (src.derived || tableColumns(src.table).empty()) return;
                Match m = matchColumn(src.table, name);
                if (m == Match::Exact) return;
                if (m == Match::Loose) loose = true;
            }
            // Thrown once all tables of a block were asked, so an exact match in a sibling table
            // wins. An enclosing block is not consulted: SQLite would already bind the name to the
            // loose match in this one.
            if (loose) invalidIdentifier(quoteIdent(name));
        }
    }

    // A word or identifier chain in an expression, with a call's arguments when they follow.
    std::string term(size_t& i, size_t e) {
        // On return i stands behind the name and, for a call, behind its arguments, also on the
        // branches that return early. The special words are tested before the chain is read,
        // because some of them take the next token with them, as DATE does its literal.
        const Token& tok = t_[i];
        if (tok.kind == TokKind::Word) {
            if (tok.text == "DATE" && i + 1 < e && t_[i + 1].kind == TokKind::String) {
                std::string s = "MORVA_DATE_LITERAL(" + quoteString(t_[i + 1].text) + ")";
                i += 2;
                return s;
            }
            // inSelectList_ is cleared at the start of each query block, so ROWNUM in the WHERE of
            // a subquery is not taken for this case.
            if (tok.text == "ROWNUM" && inSelectList_) {
                // numbered as the rows come, before the block's ORDER BY sorts them
                ++i;
                return "ROW_NUMBER() OVER ()";
            }
            if (tok.text == "ROWNUM") unsupported("ROWNUM outside a WHERE limit");
            if (tok.text == "LEVEL" && levels_) {
                ++i;
                return "\"LEVEL\"";
            }
            if (tok.text == "LEVEL" || tok.text == "PRIOR" || tok.text == "CONNECT_BY_ROOT")
                unsupported("hierarchical query (" + tok.text + ")");
            if (tok.text == "INTERVAL") unsupported("INTERVAL literals");
        }
        size_t start = i;
        auto parts = chain(i, e);
        // A parenthesis after the name means a call unless it is the outer-join mark, so B.ID(+)
        // stays a column.
        bool call = i < e && t_[i].kind == TokKind::LParen && !isOuterMark(i);
        const Token& last = t_[parts.back()];
        if (parts.size() >= 2 && last.kind == TokKind::Word &&
            (last.text == "NEXTVAL" || last.text == "CURRVAL")) {
            std::string sequence = joined(parts, parts.size() - 1);
            // insert() reports true for the first use of a sequence in the row. VALUES (S.NEXTVAL,
            // S.NEXTVAL) thus takes one number and reads it back for the second column.
            bool next = last.text == "NEXTVAL" && nextvalTaken_.insert(upperAscii(sequence)).second;
            return std::string(next ? "MORVA_NEXTVAL" : "MORVA_CURRVAL") + "(" + quoteString(sequence) + ")";
        }
        if (parts.size() >= 2 && last.isOp("*")) {
            std::string s;
            for (size_t k = 0; k + 1 < parts.size(); ++k)
                s += (k ? "." : "") + ident(t_[parts[k]]);
            if (parts.size() == 3) s = ident(t_[parts[1]]); // schema.table.* by the table's bare name
            return s + ".*";
        }
        if (parts.size() >= 2) {
            std::string qualified = joined(parts, parts.size());
            // The routine lookup comes before the column reading because PKG.FN without
            // parentheses looks just like TABLE.COLUMN.
            const RoutineInfo* r = findRoutine(qualified);
            if (r && r->isFunction) {
                std::string s = "MORVA_CALL(" + quoteString(upperAscii(qualified));
                if (call) {
                    size_t close = match_[i];
                    for (auto& a :
                         callArgs(i + 1, close, r->params, r->minArgs, r->maxArgs, upperAscii(qualified)))
                        s += ", " + a;
                    i = close + 1;
                }
                return s + ")";
            }
            // No table alias can be called, and a column has at most schema, table and name, so
            // what is left here is an unknown function or name.
            if (call || parts.size() > 3) {
                std::string shown;
                for (size_t k = 0; k < parts.size(); ++k)
                    shown += (k ? "." : "") + quoteIdent(partName(t_[parts[k]]));
                throw OracleError(904, "ORA-00904: " + shown + ": invalid identifier");
            }
            // The schema is dropped, since SQLite knows the table in this statement by the bare
            // name tableRef() gives it as alias.
            if (parts.size() == 3) return ident(t_[parts[1]]) + "." + ident(t_[parts[2]]);
            checkCase(parts[0], parts[1]);
            return ident(t_[parts[0]]) + "." + ident(t_[parts[1]]);
        }
        if (tok.kind == TokKind::Word && !call) {
            if (tok.text == "SYSDATE" || tok.text == "SYSTIMESTAMP" || tok.text == "CURRENT_DATE" ||
                tok.text == "CURRENT_TIMESTAMP")
                return "MORVA_SYSDATE()";
            if (tok.text == "USER") return "MORVA_USER()";
            if (tok.text == "UID") return "MORVA_UID()";
        }
        (void)start;
        // Runs after the pseudo-columns have returned, so USER or SYSDATE are not looked for among
        // the tables.
        if (!call) checkCaseBare(parts.size(), parts[0]);
        if (call && tok.kind == TokKind::Word) {
            if (tok.text == "EXTRACT") return extract(i);
            if (tok.text == "CONCAT") {
                // Written like a || b, so both forms treat NULL and dates alike. Oracle's CONCAT
                // takes exactly two arguments, hence the check.
                auto args = splitCommas(i + 1, match_[i]);
                if (args.size() != 2) throw OracleError(909, "ORA-00909: invalid number of arguments");
                std::string s = "MORVA_CONCAT(";
                for (size_t k = 0; k < 2; ++k) {
                    std::string a = expr(args[k].first, args[k].second);
                    if (dateExpr(args[k].first, args[k].second)) a = "MORVA_AS_DATE(" + a + ")";
                    s += (k ? ", " : "") + a;
                }
                i = match_[i] + 1;
                return s + ")";
            }
            if (tok.text == "TRIM") {
                // An empty result means TRIM without FROM. trimFrom() has not moved i in that
                // case, so the call continues to the general form below.
                std::string s = trimFrom(i);
                if (!s.empty()) return s;
            }
            if (tok.text == "LISTAGG" || tok.text == "XMLAGG") unsupported(tok.text);
            // Tested after the functions with a translation of their own, and only for names the
            // statement itself writes. Helper calls that the translator inserts as text do not
            // pass through here.
            if (reservedFunction(tok.text)) invalidIdentifier(quoteIdent(tok.text));
            if (tok.text == "TO_CHAR" && match_[i] > i + 1) {
                // a date column prints as a date, which its stored day number alone does not say
                auto args = splitCommas(i + 1, match_[i]);
                // Only the first argument is marked; the format model and the rest are ordinary
                // expressions. A TO_CHAR of a number goes on to the general form.
                if (dateExpr(args[0].first, args[0].second)) {
                    std::string s = "TO_CHAR(MORVA_AS_DATE(" + expr(args[0].first, args[0].second) + ")";
                    for (size_t k = 1; k < args.size(); ++k)
                        s += ", " + expr(args[k].first, args[k].second);
                    i = match_[i] + 1;
                    return s + ")";
                }
            }
            if (tok.text == "NVL" || tok.text == "NVL2" || tok.text == "DECODE" || tok.text == "COALESCE") {
                std::string s = firstResultTyped(tok.text, i);
                i = match_[i] + 1;
                return s;
            }
            // Any other function keeps its name, and its argument list is written by group(),
            // which also covers an empty pair of parentheses.
            std::string s = tok.text + group(i);
            i = match_[i] + 1;
            return s;
        }
        return ident(tok);
    }

    // NVL, NVL2, DECODE and COALESCE give the type of their first result argument: the other
    // results convert to it (a number to text under the session's formats, text to a number).
    std::string firstResultTyped(const std::string& fn, size_t open) {
        // With a VARCHAR2 column NAME, NVL(NAME, 0) becomes NVL(NAME, TO_CHAR(0)). `results` lists
        // the argument positions that can be returned; the rest, such as the search values of
        // DECODE, are translated but not converted.
        auto args = splitCommas(open + 1, match_[open]);
        std::vector<size_t> results;
        if (fn == "NVL" || fn == "COALESCE") {
            for (size_t k = 0; k < args.size(); ++k)
                results.push_back(k);
        } else if (fn == "NVL2") {
            results = {1, 2};
        } else {
            // DECODE(X, 1, 'a', 2, 'b', 'c') has results at positions 2 and 4. An even count of
            // four or more means that a default stands last, here at position 5, and it is added
            // separately.
            for (size_t k = 2; k < args.size(); k += 2)
                results.push_back(k);
            if (args.size() >= 4 && args.size() % 2 == 0) results.push_back(args.size() - 1);
        }
        char want = 0;
        // The first result sets the wanted family. If it is unknown, for instance a bind, the
        // others are left as they are.
        if (!results.empty() && results[0] < args.size())
            want = family(args[results[0]].first, args[results[0]].second);
        std::string out = fn + "(";
        for (size_t k = 0; k < args.size(); ++k) {
            auto [ab, ae] = args[k];
            if (ab >= ae) syntax(",");
            std::string a = expr(ab, ae);
            bool result =
                k > 0 && std::find(results.begin(), results.end(), k) != results.end() && k != results[0];
            if (result && want) {
                char got = family(ab, ae);
                // A lone literal or bind is converted to the wanted number or date even when its
                // own family cannot be told, as is the case for a bind.
                bool lone = ae == ab + 1 && (t_[ab].kind == TokKind::String || t_[ab].kind == TokKind::Bind);
                if (want == 'C' && (got == 'N' || got == 'D'))
                    a = "TO_CHAR(" + std::string(got == 'D' ? "MORVA_AS_DATE(" + a + ")" : a) + ")";
                else if (want == 'N' && (got == 'C' || lone))
                    a = "MORVA_AS_NUMBER(" + a + ")";
                else if (want == 'D' && (got == 'C' || lone))
                    a = "MORVA_DATE_IN(" + a + ")";
            }
            out += (k ? ", " : "") + a;
        }
        return out + ")";
    }

    // Functions of SQLite and of this server that Oracle does not have: to a statement they are
    // unknown names, as on Oracle.
    static bool reservedFunction(const std::string& name) {
        // The prefixes cover whole groups, so a new helper function named MORVA_... is hidden from
        // statements without an entry below. The rest of SQLite's own names have to be listed one
        // by one.
        if (name.rfind("MORVA_", 0) == 0 || name.rfind("SQLITE_", 0) == 0 || name.rfind("JSON", 0) == 0 ||
            name.rfind("FTS", 0) == 0)
            return true;
        static const std::set<std::string> names = {"LOAD_EXTENSION",
                                                    "TYPEOF",
                                                    "PRINTF",
                                                    "FORMAT",
                                                    "QUOTE",
                                                    "RANDOMBLOB",
                                                    "ZEROBLOB",
                                                    "UNICODE",
                                                    "CHAR",
                                                    "IIF",
                                                    "IFNULL",
                                                    "LIKELIHOOD",
                                                    "LIKELY",
                                                    "UNLIKELY",
                                                    "TOTAL",
                                                    "GROUP_CONCAT",
                                                    "STRING_AGG",
                                                    "CHANGES",
                                                    "TOTAL_CHANGES",
                                                    "LAST_INSERT_ROWID",
                                                    "HEX",
                                                    "UNHEX",
                                                    "GLOB",
                                                    "DATETIME",
                                                    "TIME",
                                                    "JULIANDAY",
                                                    "STRFTIME",
                                                    "UNIXEPOCH",
                                                    "RANDOM",
                                                    "OCTET_LENGTH",
                                                    "TIMEDIFF",
                                                    "MATCH",
                                                    "HIGHLIGHT",
                                                    "SNIPPET",
                                                    "BM25",
                                                    "RTREENODE",
                                                    "FTS3_TOKENIZER",
                                                    "SUBSTRING",
                                                    "DATE",
                                                    "LIKE",
                                                    "CONCAT_WS",
                                                    "LOG2",
                                                    "LOG10",
                                                    "PI",
                                                    "DEGREES",
                                                    "RADIANS"};
        return names.count(name) > 0;
    }

    static bool sameTokens(const Token& a, const Token& b) {
        // Words are compared by their upper-case text, so sal and SAL are the same, while the
        // quoted name "SAL" has another kind and differs from the word. Punctuation has no content
        // beyond its kind.
        if (a.kind != b.kind) return false;
        if (a.kind == TokKind::Op || a.kind == TokKind::Word || a.kind == TokKind::QuotedIdent ||
            a.kind == TokKind::String || a.kind == TokKind::Number || a.kind == TokKind::Bind)
            return a.text == b.text;
        return true;
    }
    // True when the tokens from i repeat the range r within e; an empty range matches nothing. It
    // lets checkGrouping() find a grouping expression inside a larger one.
    bool rangeAt(size_t i, size_t e, std::pair<size_t, size_t> r) const {
        size_t n = r.second - r.first;
        if (n == 0 || i + n > e) return false;
        for (size_t k = 0; k < n; ++k)
            if (!sameTokens(t_[i + k], t_[r.first + k])) return false;
        return true;
    }

    // Whether the identifier chain [b, k) is a column of a table of the innermost query block.
    bool blockColumn(size_t b, size_t k) const {
        if (scopes_.empty()) return false;
        // Names and dots alternate, so a chain of one part has one token, two parts have three: (3
        // + 1) / 2 = 2. With two or more parts t_[k - 3] is the qualifier just before the column.
        size_t n = (k - b + 1) / 2;
        std::string column = upperAscii(partName(t_[k - 1]));
        auto holds = [&](const Source& src) {
            for (auto& c : columnsOf(src))
                if (upperAscii(c.name) == column) return true;
            return false;
        };
        if (n >= 2) {
            // Only the innermost block is asked. A column of an enclosing query has one value for
            // the whole subquery and needs no grouping there.
            const Source* src = scopes_.back().find(upperAscii(partName(t_[k - 3])));
            return src && holds(*src);
        }
        for (auto& [alias, src] : scopes_.back().sources)
            if (holds(src)) return true;
        return false;
    }

    // Whether the column chain [b, k) is one of the GROUP BY keys written with or without its
    // qualifier (P.COD and COD name one column when the query block has one COD).
    bool groupedColumn(size_t b, size_t k, const std::vector<std::pair<size_t, size_t>>& keys) const {
        std::string column = upperAscii(partName(t_[k - 1]));
        std::string qualifier = k - b >= 3 ? upperAscii(partName(t_[k - 3])) : std::string();
        for (auto [kb, ke] : keys) {
            size_t p = kb;
            if (!(t_[kb].kind == TokKind::Word || t_[kb].kind == TokKind::QuotedIdent)) continue;
            chain(p, ke);
            if (p != ke || upperAscii(partName(t_[ke - 1])) != column) continue;
            std::string q = ke - kb >= 3 ? upperAscii(partName(t_[ke - 3])) : std::string();
            // A missing qualifier on either side counts as a match; two different ones do not, so
            // A.COD is not covered by GROUP BY B.COD.
            if (q.empty() || qualifier.empty() || q == qualifier) return true;
        }
        return false;
    }

    // Oracle refuses a selected column that is neither grouped nor inside an aggregate.
    void checkGrouping(size_t listB, size_t listE, size_t groupB, size_t groupE) const {
        std::vector<std::pair<size_t, size_t>> keys;
        if (groupB < groupE) keys = splitCommas(groupB, groupE);
        for (auto [ib, ie] : splitCommas(listB, listE)) {
            if (ib >= ie || t_[ie - 1].isOp("*")) continue;
            size_t exprEnd = itemAlias(ib, ie).first;
            for (size_t i = ib; i < exprEnd;) {
                const Token& t = t_[i];
                // At each position the keys are tried first, as whole token ranges. With GROUP BY
                // TRUNC(D) the item TRUNC(D) is stepped over in one go, while D alone would be
                // reported.
                bool keyed = false;
                for (auto& key : keys)
                    if (rangeAt(i, exprEnd, key)) {
                        i += key.second - key.first;
                        keyed = true;
                        break;
                    }
                if (keyed) continue;
                if (t.kind == TokKind::LParen && i + 1 < exprEnd &&
                    (t_[i + 1].is("SELECT") || t_[i + 1].is("WITH"))) {
                    i = match_[i] + 1;
                    continue;
                }
                if (t.kind == TokKind::Word && i + 1 < exprEnd && t_[i + 1].kind == TokKind::LParen) {
                    size_t close = match_[i + 1];
                    // The arguments of an aggregate, and an analytic call together with its OVER
                    // clause, may name ungrouped columns, so both are skipped.
                    bool analytic = close + 1 < exprEnd && t_[close + 1].is("OVER");
                    if (aggregateName(t) || analytic) {
                        i = close + 1;
                        if (analytic && i + 1 < exprEnd && t_[i + 1].kind == TokKind::LParen)
                            i = match_[i + 1] + 1;
                        continue;
                    }
                    // Steps past the name and its opening parenthesis only, so in NVL(A, MAX(B))
                    // the A is still checked and MAX(B) is skipped on its own.
                    i += 2; // a function's name; its arguments are looked at one by one
                    continue;
                }
                if (t.kind == TokKind::Word || t.kind == TokKind::QuotedIdent) {
                    size_t k = i;
                    chain(k, exprEnd);
                    if (!(k < exprEnd && t_[k].kind == TokKind::LParen) && blockColumn(i, k) &&
                        !groupedColumn(i, k, keys)) {
                        // The message depends on whether there is a GROUP BY: without one the
                        // aggregate makes the whole result a single group.
                        if (groupB < groupE) throw OracleError(979, "ORA-00979: not a GROUP BY expression");
                        throw OracleError(937, "ORA-00937: not a single-group group function");
                    }
                    i = k;
                    continue;
                }
                ++i;
            }
        }
    }

    // A select-list alias is no name in the WHERE clause of its own query block.
    void checkWhereNames(size_t listB, size_t listE, size_t whereB, size_t whereE) const {
        // SQLite would accept an alias in WHERE, so the check has to be made here. It stands aside
        // when the name could be a real column: if some table in scope has no known columns,
        // nothing is reported.
        std::set<std::string> aliases;
        for (auto [ib, ie] : splitCommas(listB, listE))
            if (ib < ie) {
                auto [exprEnd, alias] = itemAlias(ib, ie);
                if (alias < ie) aliases.insert(upperAscii(t_[alias].text));
            }
        if (aliases.empty()) return;
        for (auto& scope : scopes_)
            for (auto& [a, src] : scope.sources)
                if (!src.derived && tableColumns(src.table).empty()) return; // an unknown table may hold it
        for (size_t i = whereB; i < whereE; ++i) {
            const Token& t = t_[i];
            if (t.kind == TokKind::LParen && i + 1 < whereE &&
                (t_[i + 1].is("SELECT") || t_[i + 1].is("WITH"))) {
                // A subquery has its own names and is checked when it is written, so the walk
                // resumes at its closing parenthesis.
                i = match_[i];
                continue;
            }
            if (t.kind != TokKind::Word && t.kind != TokKind::QuotedIdent) continue;
            // A name next to a dot is a qualifier or a qualified column, and one before a
            // parenthesis is a function; neither can be the alias.
            if ((i > whereB && t_[i - 1].kind == TokKind::Dot) ||
                (i + 1 < whereE && (t_[i + 1].kind == TokKind::Dot || t_[i + 1].kind == TokKind::LParen)))
                continue;
            std::string name = upperAscii(t.text);
            if (!aliases.count(name)) continue;
            bool column = false;
            for (auto& scope : scopes_)
                for (auto& [a, src] : scope.sources)
                    for (auto& c : columnsOf(src))
                        column = column || upperAscii(c.name) == name;
            if (!column) invalidIdentifier(quoteIdent(t.text));
        }
    }

    // Takes a type in upper case. TIMESTAMP counts with DATE and CLOB with the character types; an
    // empty or other type gives 0, which checkBranchTypes() lets pass.
    static char declFamily(const std::string& t) {
        if (t.empty()) return 0;
        if (numericType(t)) return 'N';
        if (t.rfind("DATE", 0) == 0 || t.rfind("TIMESTAMP", 0) == 0) return 'D';
        if (charType(t) || t.rfind("CLOB", 0) == 0) return 'C';
        return 0;
    }

    // The branches of a compound query give each column in one type family.
    void checkBranchTypes(size_t b, size_t e) {
        auto parts = members(b, e);
        if (parts.size() < 2) return;
        std::vector<char> first;
        for (auto [mb, me] : parts) {
            Columns cols = memberColumns(mb, me);
            // `first` grows to the widest branch and holds the family first seen for each
            // position. A NULL or unknown column leaves its place open for a later branch to
            // settle.
            if (first.size() < cols.size()) first.resize(cols.size(), 0);
            for (size_t k = 0; k < cols.size(); ++k) {
                char f = declFamily(upperAscii(cols[k].declType));
                if (!f) continue;
                if (!first[k]) first[k] = f;
                if (f != first[k])
                    throw OracleError(
                        1790, "ORA-01790: expression must have same datatype as corresponding expression");
            }
        }
    }

    // ---- queries ------------------------------------------------------------------------------

    std::string query(size_t b, size_t e) {
        // Writes a query with or without WITH. The frame is opened before any clause is read and
        // lasts until the main query has been written, so both the clauses and the main query find
        // the names.
        if (!t_[b].is("WITH")) return compound(b, e);
        CteFrame frame(*this);
        std::string out = "WITH ";
        size_t main = e;
        auto defs = cteDefs(b, e, main);
        for (size_t k = 0; k < defs.size(); ++k) {
            const CteDef& d = defs[k];
            // Comes before the clause's own query is written, so that a clause that reads itself
            // is neither given a schema nor listed among the tables read. registerCte() stands
            // before query() for the same reason: the columns must be known when the text is
            // written.
            withNames_.insert(partName(t_[d.nameAt]));
            std::string name = ident(t_[d.nameAt]);
            if (d.listAt) name += group(d.listAt);
            registerCte(d);
            out += (k ? ", " : "") + name + " AS (" + query(d.queryB, d.queryE) + ")";
        }
        return out + " " + compound(main, e);
    }

    std::string compound(size_t b, size_t e) {
        // Types are checked before any branch is written, so a mismatch is reported ahead of
        // errors further inside a branch.
        checkBranchTypes(b, e);
        std::string out;
        size_t s = b;
        // The extra pass with i at e writes the last branch. An operator with nothing before it,
        // or nothing after it at the end, leaves s at i and is a syntax error. MINUS and EXCEPT
        // both become SQLite's EXCEPT.
        for (size_t i = b; i <= e; i = (i == e ? e + 1 : skip(i))) {
            bool op = i < e &&
                      (t_[i].is("UNION") || t_[i].is("INTERSECT") || t_[i].is("MINUS") || t_[i].is("EXCEPT"));
            if (i < e && !op) continue;
            if (s >= i) syntax(i < e ? t_[i].raw : "");
            out += member(s, i);
            if (i == e) break;
            if (t_[i].is("UNION")) {
                if (i + 1 < e && t_[i + 1].is("ALL")) {
                    out += " UNION ALL ";
                    ++i;
                } else {
                    out += " UNION ";
                }
            } else if (t_[i].is("INTERSECT")) {
                out += " INTERSECT ";
            } else {
                out += " EXCEPT ";
            }
            s = i + 1;
        }
        return out;
    }

    // SQLite allows no parentheses around a branch of a compound query, so (SELECT ...) is wrapped
    // as SELECT * FROM (...). What may follow the parenthesis is an ORDER BY; close + 3 is the
    // first token behind those two words.
    std::string member(size_t b, size_t e) {
        if (t_[b].kind == TokKind::LParen) {
            size_t close = match_[b];
            std::string inner = "SELECT * FROM (" + query(b + 1, close) + ")";
            if (close + 1 < e) {
                if (!t_[close + 1].is("ORDER")) syntax(t_[close + 1].raw);
                inner += " " + orderBy(close + 3, e);
            }
            return inner;
        }
        if (!t_[b].is("SELECT")) syntax(t_[b].raw);
        return select(b, e);
    }

    // Positions of the clause words of one query block. A clause that is absent has the position
    // e, so `c.where < e` asks whether it is there.
    struct Clauses {
        size_t from, where, group, having, order, forUpdate, connect, e;
    };

    static bool aggregateName(const Token& t) {
        static const std::set<std::string> names = {"COUNT",  "SUM",      "AVG",     "MIN",   "MAX",
                                                    "STDDEV", "VARIANCE", "LISTAGG", "MEDIAN"};
        return t.kind == TokKind::Word && names.count(t.text) > 0;
    }

    // Whether [b, e) calls an aggregate of this query block (not of a subquery, not analytic).
    // EXTRACT(YEAR | MONTH | DAY FROM d), the parenthesis at `open`; `open` moves past it.
    std::string extract(size_t& open) {
        // EXTRACT(YEAR FROM D) becomes TO_NUMBER(TO_CHAR(MORVA_AS_DATE(D), 'YYYY')), and in the
        // same way MONTH uses MM and DAY uses DD. There must be a unit, the word FROM and at least
        // one token of expression, which is the test on unit + 2.
        size_t close = match_[open];
        size_t unit = open + 1;
        if (unit + 2 >= close || !t_[unit + 1].is("FROM")) syntax("EXTRACT");
        static const std::map<std::string, std::string> models = {{"YEAR", "YYYY"}, {"MONTH", "MM"}, {"DAY", "DD"}};
        auto model = models.find(t_[unit].text);
        if (t_[unit].kind != TokKind::Word || model == models.end())
            unsupported("EXTRACT(" + t_[unit].text + " FROM ...) on a DATE");
        std::string s = "TO_NUMBER(TO_CHAR(MORVA_AS_DATE(" + expr(unit + 2, close) + "), '" + model->second + "'))";
        open = close + 1;
        return s;
    }

    // TRIM([LEADING | TRAILING | BOTH] [c] FROM s); empty when the call is TRIM(s).
    std::string trimFrom(size_t& open) {
        // TRIM(LEADING '0' FROM C) becomes LTRIM(C, '0'), and without a side both ends are trimmed
        // by RTRIM inside LTRIM. `open` is moved only when a FROM was found, so the caller can
        // still treat the call as an ordinary one after an empty result.
        size_t close = match_[open];
        size_t from = findWord(open + 1, close, "FROM");
        if (from >= close) return {};
        size_t k = open + 1;
        std::string side = "BOTH";
        if (k < from && (t_[k].is("LEADING") || t_[k].is("TRAILING") || t_[k].is("BOTH"))) side = t_[k++].text;
        std::string set = k < from ? ", " + expr(k, from) : "";
        if (from + 1 >= close) syntax("TRIM");
        std::string s = expr(from + 1, close);
        open = close + 1;
        if (side == "LEADING") return "LTRIM(" + s + set + ")";
        if (side == "TRAILING") return "RTRIM(" + s + set + ")";
        return "LTRIM(RTRIM(" + s + set + ")" + set + ")";
    }

    // The select list of a query with nested aggregates, split into what each group gives (the inner
    // aggregates, as MORVA$N1 ...) and the outer aggregates over those rows. Every item is an
    // aggregate over an aggregate expression, as Oracle asks (ORA-00937 else).
    std::pair<std::string, std::string> nestedLists(size_t b, size_t e) {
        // MAX(SUM(V)) gives SUM(V) AS "MORVA$N1" for the inner list and MAX("MORVA$N1") AS
        // "MAX(SUM(V))" for the outer. select() runs the inner list with the GROUP BY and puts the
        // outer around it, so the heading has to be written out to survive the renaming.
        std::string inner, outer;
        int n = 0;
        for (auto [ib, ie] : splitCommas(b, e)) {
            if (ib >= ie) syntax(",");
            auto [exprEnd, alias] = itemAlias(ib, ie);
            bool nested = aggregateName(t_[ib]) && ib + 1 < exprEnd && t_[ib + 1].kind == TokKind::LParen &&
                          match_[ib + 1] + 1 == exprEnd && hasAggregate(ib + 2, match_[ib + 1]);
            if (!nested) throw OracleError(937, "ORA-00937: not a single-group group function");
            size_t argB = ib + 2, argE = match_[ib + 1];
            std::string quantifier;
            // DISTINCT or ALL in the outer call applies to the groups' values, so it moves to the
            // outer aggregate and is not part of the inner expression.
            if (t_[argB].is("DISTINCT") || t_[argB].is("ALL")) quantifier = t_[argB++].text + " ";
            std::string column = "\"MORVA$N" + std::to_string(++n) + "\"";
            inner += (inner.empty() ? "" : ", ") + expr(argB, argE) + " AS " + column;
            std::string name = alias < ie ? t_[alias].text : heading(ib, exprEnd);
            std::string value = t_[ib].text + "(" + quantifier + column + ")";
            if ((t_[ib].is("MAX") || t_[ib].is("MIN")) && dateExpr(argB, argE)) value = "MORVA_AS_DATE(" + value + ")";
            outer += (outer.empty() ? "" : ", ") + value + " AS " + quoteIdent(name);
        }
        return {inner, outer};
    }

    // Calls `onAggregate(name, close)` for each aggregate call in [b, e) outside subqueries and
    // analytic calls, in order, skipping its arguments; true as soon as a call answers true.
    template <typename F>
    bool anyAggregate(size_t b, size_t e, F onAggregate) const {
        for (size_t i = b; i < e; ++i) {
            const Token& t = t_[i];
            if (t.kind == TokKind::LParen && i + 1 < e && (t_[i + 1].is("SELECT") || t_[i + 1].is("WITH"))) {
                i = match_[i];
                continue;
            }
            if (aggregateName(t) && i + 1 < e && t_[i + 1].kind == TokKind::LParen) {
                size_t close = match_[i + 1];
                // An analytic call is not counted, but the loop goes on into its arguments:
                // SUM(SUM(V)) OVER () holds one aggregate, the inner SUM(V).
                if (close + 1 < e && t_[close + 1].is("OVER")) continue;
                if (onAggregate(i, close)) return true;
                i = close;
            }
        }
        return false;
    }

    // An aggregate over an aggregate, as MAX(SUM(V)) ... GROUP BY.
    bool nestedAggregate(size_t b, size_t e) const {
        // name + 2 is the first token inside the call's parentheses, so the outer aggregate does
        // not find itself.
        return anyAggregate(b, e, [&](size_t name, size_t close) { return hasAggregate(name + 2, close); });
    }

    bool hasAggregate(size_t b, size_t e) const {
        return anyAggregate(b, e, [](size_t, size_t) { return true; });
    }

    // CONNECT BY LEVEL <= n (or < n, or ROWNUM) from DUAL: the row generator, as a recursive
    // table of the levels 1 .. n named like DUAL. Empty when the clause is another form.
    std::string levelRows(size_t from, size_t fe, size_t cb, size_t ce) {
        // The FROM clause must be DUAL alone, without an alias. An empty return has no effects and
        // makes select() refuse the clause, so a new form can be added by recognising it before
        // these tests.
        if (!(fe == from + 2 && t_[from + 1].is("DUAL"))) return {};
        if (cb + 2 >= ce || !t_[cb + 1].is("BY")) return {};
        size_t k = cb + 2;
        if (t_[k].is("NOCYCLE")) ++k;
        if (k + 2 >= ce + 1 || !(t_[k].is("LEVEL") || t_[k].is("ROWNUM"))) return {};
        if (!(t_[k + 1].isOp("<=") || t_[k + 1].isOp("<"))) return {};
        if (k + 2 >= ce) return {};
        std::string n = expr(k + 2, ce);
        // For n = 3 and <= the table starts with 1 and adds 2 and 3, and stops because 4 <= 3 is
        // false; with < it ends at 2. The row 1 is there whatever n is, as in Oracle, where the
        // condition is first asked for the second level.
        return "(WITH RECURSIVE \"MORVA$LEVELS\"(L) AS (SELECT 1 UNION ALL SELECT L + 1 FROM "
               "\"MORVA$LEVELS\" WHERE L + 1 " +
               t_[k + 1].text + " (" + n + ")) SELECT L AS \"LEVEL\" FROM \"MORVA$LEVELS\") AS \"DUAL\"";
    }

    // Writes one query block. The clause positions are found first, then the tables are put in
    // scope, then the checks and the select list, and after that FROM before WHERE. Local guard
    // objects restore the flags and scopes that enclosing blocks use, also when an error is
    // thrown.
    std::string select(size_t b, size_t e) {
        struct KeepList {
            bool& flag;
            bool was;
            ~KeepList() { flag = was; }
        } keepList{inSelectList_, inSelectList_};
        inSelectList_ = false; // a subquery's WHERE is no select list
        // Only top-level words are seen, so the clauses of a subquery are not mistaken for these.
        // FOR UPDATE is noted as a lock and not written out, since SQLite has no such clause.
        Clauses c{e, e, e, e, e, e, e, e};
        for (size_t i = b + 1; i < e; i = skip(i)) {
            const Token& tok = t_[i];
            if (tok.kind != TokKind::Word) continue;
            if (tok.text == "FROM" && c.from == e)
                c.from = i;
            else if (tok.text == "WHERE" && c.where == e)
                c.where = i;
            else if (tok.text == "GROUP" && c.group == e)
                c.group = i;
            else if (tok.text == "HAVING" && c.having == e)
                c.having = i;
            else if (tok.text == "ORDER" && c.order == e)
                c.order = i;
            else if (tok.text == "FOR" && i + 1 < e && t_[i + 1].is("UPDATE")) {
                c.forUpdate = i;
                out_.locks = true;
            } else if (tok.text == "CONNECT" && c.connect == e)
                c.connect = i;
            else if (tok.text == "START" && i + 1 < e && t_[i + 1].is("WITH"))
                unsupported("CONNECT BY");
            else if (tok.text == "INTO")
                unsupported("SELECT INTO outside a PL/SQL block");
        }
        // The nearest clause word after pos, which is where the clause at pos ends, whatever order
        // the clauses come in. next(b) is the end of the select list.
        auto next = [&](size_t pos) {
            size_t n = e;
            for (size_t p : {c.from, c.where, c.group, c.having, c.order, c.forUpdate, c.connect})
                if (p > pos && p < n) n = p;
            return n;
        };
        std::string out = "SELECT ";
        // each query block gives rows of its own: its sequence numbers are its own
        struct OwnSequences {
            std::set<std::string>& taken;
            std::set<std::string> outer;
            // The outer block's set is moved aside and the member cleared, then put back at the
            // end. A NEXTVAL in a subquery therefore neither uses up nor sees the numbers taken by
            // the query around it.
            explicit OwnSequences(std::set<std::string>& t) : taken(t), outer(std::move(t)) { taken.clear(); }
            ~OwnSequences() { taken = std::move(outer); }
        } ownSequences{nextvalTaken_};
        size_t listB = b + 1;
        bool distinct = false;
        if (listB < e && (t_[listB].is("DISTINCT") || t_[listB].is("UNIQUE"))) {
            out += "DISTINCT ";
            distinct = true;
            ++listB;
        } else if (listB < e && t_[listB].is("ALL")) {
            ++listB;
        }
        // Must come before anything of the block is translated: conversions, date handling and the
        // case check look their columns up here. A block without FROM still gets an empty scope,
        // so that the innermost scope is always the block's own.
        scopes_.push_back(c.from < e ? fromTables(c.from + 1, next(c.from)) : Scope{});
        struct Pop {
            std::vector<Scope>& s;
            bool& inOrderBy;
            bool was;
            ~Pop() {
                s.pop_back();
                inOrderBy = was;
            }
        } pop{scopes_, inOrderBy_, inOrderBy_};
        inOrderBy_ = false; // a subquery in ORDER BY names its own tables' columns
        std::string levels;
        if (c.connect < e) {
            if (c.from < e) levels = levelRows(c.from, next(c.from), c.connect, next(c.connect));
            if (levels.empty()) unsupported("CONNECT BY");
        }
        struct KeepLevel {
            bool& flag;
            bool was;
            ~KeepLevel() { flag = was; }
        } keepLevel{levels_, levels_};
        levels_ = !levels.empty();
        if (distinct) checkDistinct(listB, next(b), c.order < e ? c.order + 2 : e, c.order < e ? next(c.order) : e);
        // MAX(SUM(V)) ... GROUP BY: the inner aggregates per group, the outer over those groups' rows
        std::string outerList;
        if (nestedAggregate(listB, next(b))) {
            if (c.group >= e) throw OracleError(978, "ORA-00978: nested group function without GROUP BY");
            // Nine is the length of "DISTINCT " with its blank. It was written at the head of what
            // is now the inner query and has to go, or equal group values would be merged before
            // the outer aggregate sees them.
            out.resize(out.size() - (distinct ? 9 : 0)); // DISTINCT applies to the outer rows
            auto [inner, outer] = nestedLists(listB, next(b));
            out += inner;
            outerList = (distinct ? "DISTINCT " : "") + outer;
        } else {
            out += selectList(listB, next(b));
        }
        // For nested aggregates nestedLists() has already demanded that each item be one, so this
        // check is for the ordinary case. Without GROUP BY it applies as soon as the list holds an
        // aggregate.
        if (outerList.empty() && (c.group < e || hasAggregate(listB, next(b))))
            checkGrouping(listB, next(b), c.group < e ? c.group + 2 : e, c.group < e ? next(c.group) : e);
        if (c.where < e) checkWhereNames(listB, next(b), c.where + 1, next(c.where));

        std::string limit;
        std::vector<std::pair<size_t, size_t>> conjuncts;
        if (c.where < e) conjuncts = splitAnd(c.where + 1, next(c.where));
        // ROWNUM compared with a number or a bind, on either side, is a limit on the rows.
        for (auto it = conjuncts.begin(); it != conjuncts.end();) {
            // A limit condition is exactly three tokens, with ROWNUM on one side and a number or
            // bind on the other. It is taken out of the conjuncts, because SQLite has no ROWNUM to
            // test; any other use stays and is refused in term().
            auto [cb, ce] = *it;
            auto operand = [&](size_t k) {
                return t_[k].kind == TokKind::Number || t_[k].kind == TokKind::Bind;
            };
            bool left = ce - cb == 3 && t_[cb].is("ROWNUM") && operand(cb + 2);
            bool right = ce - cb == 3 && t_[cb + 2].is("ROWNUM") && operand(cb);
            if ((left || right) && comparison(t_[cb + 1])) {
                const Token& n = t_[left ? cb + 2 : cb];
                std::string op = t_[cb + 1].text;
                // With ROWNUM on the right the comparison is turned round: 10 >= ROWNUM is read as
                // ROWNUM <= 10. Equality and inequality stay as they are.
                if (right)
                    op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
                std::string cap;
                // A literal is worked out now, so ROWNUM < 10 becomes LIMIT 9. A bind has no value
                // yet, and the same operator goes to a function that decides when the statement
                // runs.
                if (n.kind == TokKind::Number)
                    cap = std::to_string(rownumLimit(op, std::strtod(n.text.c_str(), nullptr)));
                else
                    cap = "MORVA_ROWNUM_LIMIT(" + quoteString(op) + ", " + bind(n) + ")";
                // several limits: the smallest holds (a negative one is none)
                limit = limit.empty() ? cap : "MORVA_ROWNUM_MIN(" + limit + ", " + cap + ")";
                it = conjuncts.erase(it);
                continue;
            }
            ++it;
        }
        if (!limit.empty()) limit = " LIMIT " + limit;

        std::string from, where;
        bool single = false;
        std::string singleAlias;
        if (!levels.empty()) {
            from = " FROM " + levels;
        } else if (c.from < e) {
            size_t fe = next(c.from);
            bool outer = false;
            // The marks can stand anywhere in a condition, so each is scanned token by token; one
            // mark is enough to rewrite the whole FROM clause.
            for (auto [cb, ce] : conjuncts)
                for (size_t i = cb; i + 2 < ce; ++i)
                    if (isOuterMark(i)) outer = true;
            if (outer) {
                // outerJoin() removes the conditions it uses from `conjuncts`, so this has to run
                // before the WHERE text is built; otherwise they would be written twice and undo
                // the outer join.
                from = " FROM " + outerJoin(c.from + 1, fe, conjuncts);
            } else {
                from = " FROM " + fromList(c.from + 1, fe);
                // Read at once, because translating WHERE below may write subqueries that
                // overwrite aliasOfTarget_.
                singleAlias = aliasOfTarget_;
                single = findTop(c.from + 1, fe, [&](const Token& x) {
                             return x.kind == TokKind::Comma || joinWord(x);
                         }) == fe;
            }
        }
        if (!conjuncts.empty()) {
            where = " WHERE ";
            // Each condition is written on its own and joined again with AND. impliedDateRange()
            // adds text only for the period form it recognises.
            for (size_t k = 0; k < conjuncts.size(); ++k)
                where += (k ? " AND " : "") + expr(conjuncts[k].first, conjuncts[k].second) +
                         impliedDateRange(conjuncts[k].first, conjuncts[k].second);
        }
        if (!limit.empty() && single &&
            (distinct || c.group < e || c.order < e || hasAggregate(listB, next(b)))) {
            // ROWNUM counts the rows FROM and WHERE give, before grouping, DISTINCT and sorting
            size_t p = c.from + 1;
            // For SELECT NAME FROM EMP WHERE ROWNUM <= 5 ORDER BY NAME the limited rows are read
            // in an inner query, which takes the table's alias. Names such as EMP.NAME in the
            // other clauses then still resolve against it.
            std::string alias = singleAlias;
            if (alias.empty() && t_[p].kind != TokKind::LParen) alias = partName(t_[chain(p, e).back()]);
            // OFFSET 0 keeps SQLite from scanning the rows in the outer ORDER BY's direction
            from = " FROM (SELECT *" + from + where + limit + " OFFSET 0)" +
                   (alias.empty() ? "" : " AS " + quoteIdent(alias));
            where.clear();
            limit.clear();
        }
        out += from + where;
        if (c.group < e) {
            size_t by = c.group + 1;
            if (by >= e || !t_[by].is("BY")) syntax("GROUP");
            out += " GROUP BY " + expr(by + 1, next(c.group));
        }
        if (c.having < e) out += " HAVING " + expr(c.having + 1, next(c.having));
        if (c.order < e) {
            size_t by = c.order + 1;
            if (by >= e || !t_[by].is("BY")) syntax("ORDER");
            out += " " + orderBy(by + 1, next(c.order));
        }
        // The inner query with its GROUP BY goes into FROM, and a limit stands outside it, on the
        // rows of the outer aggregates.
        if (!outerList.empty()) return "SELECT " + outerList + " FROM (" + out + ")" + limit;
        return out + limit;
    }

    // A period written as TRUNC(date column) BETWEEN TRUNC(lo) AND TRUNC(hi), or as a DECODE whose
    // results are such columns, reads no index: the range it implies on the bare columns (column >
    // lo - 1 AND column < hi + 1, true whichever way TRUNC rounds) goes beside it, so that SQLite
    // can. The condition itself stays. Empty for any other conjunct.
    std::string impliedDateRange(size_t b, size_t e) {
        // TRUNC(D) BETWEEN TRUNC(:A) AND TRUNC(:B) adds AND ((D > TRUNC(?1) - 1 AND D < TRUNC(?2)
        // + 1)). NOT BETWEEN is turned away, because there the range would exclude just the rows
        // that are wanted.
        const size_t i = findWord(b, e, "BETWEEN");
        if (i >= e || i == b || t_[i - 1].is("NOT")) return {};
        const size_t a = findWord(i + 1, e, "AND");
        if (a >= e) return {};
        auto operand = [&](size_t x, size_t y) {
            return x < y && findTop(x, y, [&](const Token& t) { return isBoundary(t) || t.is("OR"); }) == y;
        };
        // All three parts must be single operands. A further comparison or clause word in one of
        // them means that the conjunct says more than a plain BETWEEN, and the implied range might
        // not follow from it.
        if (!operand(b, i) || !operand(i + 1, a) || !operand(a + 1, e)) return {};
        auto call = [&](size_t x, size_t y, std::string_view fn) {
            return y > x + 2 && t_[x].is(fn) && t_[x + 1].kind == TokKind::LParen && match_[x + 1] + 1 == y;
        };
        // TRUNC gives a number, a date or null: never a text that would compare otherwise
        if (!call(i + 1, a, "TRUNC") || !call(a + 1, e, "TRUNC")) return {};
        std::vector<std::pair<size_t, size_t>> columns;
        auto truncColumn = [&](size_t x, size_t y) {
            if (!call(x, y, "TRUNC")) return false;
            const auto args = splitCommas(x + 2, match_[x + 1]);
            if (args.size() != 1 || !dateColumn(args[0].first, args[0].second)) return false;
            columns.push_back(args[0]);
            return true;
        };
        if (!truncColumn(b, i)) {
            if (!call(b, i, "DECODE")) return {};
            const auto args = splitCommas(b + 2, match_[b + 1]);
            if (args.size() < 3) return {};
            // In DECODE the results stand at positions 2, 4 and so on, with a default last when
            // the count is even. Each must be a truncated date column: if one were something else,
            // rows chosen through it could lie outside the ranges and be lost.
            for (size_t k = 2; k < args.size(); k += 2)
                if (!truncColumn(args[k].first, args[k].second)) return {};
            if (args.size() % 2 == 0 && !truncColumn(args.back().first, args.back().second)) return {};
        }
        const std::string lo = expr(i + 1, a), hi = expr(a + 1, e);
        std::string ranges;
        for (auto [cb, ce] : columns) {
            const std::string c = expr(cb, ce);
            // Several columns are joined with OR, because any of them may be the one DECODE
            // returned for the row.
            ranges += (ranges.empty() ? "(" : " OR (") + c + " > " + lo + " - 1 AND " + c + " < " + hi + " + 1)";
        }
        return " AND (" + ranges + ")";
    }

    // SELECT DISTINCT takes no sequence number (ORA-02287) and sorts only by what it selects (ORA-01791).
    void checkDistinct(size_t listB, size_t listE, size_t orderB, size_t orderE) const {
        for (size_t k = listB; k < listE; ++k)
            if ((t_[k].is("NEXTVAL") || t_[k].is("CURRVAL")) && k > listB && t_[k - 1].kind == TokKind::Dot)
                throw OracleError(2287, "ORA-02287: sequence number not allowed here");
        if (orderB >= orderE) return;
        // Turns an expression into comparable words: case is folded for unquoted names, and a
        // plain column loses its qualifier, so ORDER BY E.NAME matches a selected NAME.
        auto words = [&](size_t b, size_t e) {
            std::vector<std::string> w;
            if (simpleColumn(b, e)) b = e - 1; // t.c sorts as c
            for (size_t k = b; k < e; ++k)
                w.push_back(t_[k].kind == TokKind::QuotedIdent ? t_[k].text : upperAscii(t_[k].text));
            return w;
        };
        std::vector<std::vector<std::string>> selected;
        for (auto [ib, ie] : splitCommas(listB, listE)) {
            if (ib >= ie) continue;
            // A star may stand for any column, so with one in the list nothing can be refused.
            if (t_[ie - 1].isOp("*")) return;
            auto [exprEnd, alias] = itemAlias(ib, ie);
            selected.push_back(words(ib, exprEnd));
            if (alias < ie) selected.push_back(words(alias, alias + 1));
        }
        for (auto [ib, ie] : splitCommas(orderB, orderE)) {
            if (ie - ib >= 2 && t_[ie - 2].is("NULLS")) ie -= 2;
            if (ie - ib >= 2 && (t_[ie - 1].is("ASC") || t_[ie - 1].is("DESC"))) --ie;
            // A number alone is the position of a select-list item and needs no match.
            if (ie - ib == 1 && t_[ib].kind == TokKind::Number) continue;
            if (std::find(selected.begin(), selected.end(), words(ib, ie)) == selected.end())
                throw OracleError(1791, "ORA-01791: not a SELECTed expression");
        }
    }

    std::vector<std::pair<size_t, size_t>> splitAnd(size_t b, size_t e) const {
        // In A BETWEEN 1 AND 2 AND B = 3 the first AND belongs to BETWEEN, so the parts are A
        // BETWEEN 1 AND 2 and B = 3. CASE expressions and groups are stepped over whole. Empty
        // parts are refused here, which lets callers read the first token of each one.
        std::vector<std::pair<size_t, size_t>> parts;
        size_t s = b;
        bool between = false;
        for (size_t i = b; i < e; i = skipCase(i, e)) {
            if (t_[i].is("BETWEEN")) between = true;
            if (t_[i].is("AND")) {
                if (between) {
                    between = false;
                    continue;
                }
                parts.emplace_back(s, i);
                s = i + 1;
            }
        }
        parts.emplace_back(s, e);
        for (auto& p : parts)
            if (p.first >= p.second) syntax("AND");
        return parts;
    }

    std::string orderBy(size_t b, size_t e) {
        // ORDER BY may name the select list's headings, which no table holds
        struct Keep {
            bool& flag;
            bool was;
            ~Keep() { flag = was; }
        } keep{inOrderBy_, inOrderBy_};
        // Turns off the case check of unqualified names while the items are written. The guard
        // above restores it, and select() clears it for a subquery inside an item.
        inOrderBy_ = true;
        std::string out = "ORDER BY ";
        auto items = splitCommas(b, e);
        for (size_t k = 0; k < items.size(); ++k) {
            auto [ib, ie] = items[k];
            std::string nulls;
            // The suffixes are taken off from the right, NULLS FIRST or LAST first and then ASC or
            // DESC, until just the expression is left.
            if (ie - ib >= 2 && t_[ie - 2].is("NULLS") && (t_[ie - 1].is("FIRST") || t_[ie - 1].is("LAST"))) {
                nulls = " NULLS " + t_[ie - 1].text;
                ie -= 2;
            }
            bool desc = false;
            if (ie > ib && (t_[ie - 1].is("ASC") || t_[ie - 1].is("DESC"))) {
                desc = t_[ie - 1].is("DESC");
                --ie;
            }
            if (ie <= ib) syntax("ORDER BY");
            // Oracle sorts nulls last in ascending order and first in descending, and SQLite does
            // the reverse, so the placement is written out each time: NAME DESC becomes NAME DESC
            // NULLS FIRST.
            if (nulls.empty()) nulls = desc ? " NULLS FIRST" : " NULLS LAST";
            out += (k ? ", " : "") + expr(ib, ie) + (desc ? " DESC" : " ASC") + nulls;
        }
        return out;
    }

    // Rebuilds Oracle's heading for an item without an alias: the text without blanks, with
    // unquoted words in upper case, so count( * ) is headed COUNT(*). Strings and quoted names
    // keep their written form.
    std::string heading(size_t b, size_t e) const {
        // S.NEXTVAL is headed NEXTVAL, without the name in front.
        if (e - b >= 3 && t_[e - 2].kind == TokKind::Dot &&
            (t_[e - 1].is("NEXTVAL") || t_[e - 1].is("CURRVAL") || t_[e - 1].is("ROWID")))
            return t_[e - 1].text;
        std::string s;
        for (size_t i = b; i < e; ++i) {
            const Token& tok = t_[i];
            if (tok.kind == TokKind::Word)
                s += tok.text;
            else if (tok.kind == TokKind::Bind && !tok.quotedBind)
                s += ":" + tok.text;
            else
                s += tok.raw;
        }
        return s;
    }

    // True for a plain column reference, whose name and declared type SQLite passes on by itself.
    // selectList() writes those as they are and gives everything else an alias, so a wrong "true"
    // here would cost an expression its heading.
    bool simpleColumn(size_t b, size_t e) const {
        for (size_t i = b; i < e; ++i) {
            const Token& tok = t_[i];
            bool part = (i - b) % 2 == 0;
            if (part && tok.kind != TokKind::Word && tok.kind != TokKind::QuotedIdent && !tok.isOp("*"))
                return false;
            if (!part && tok.kind != TokKind::Dot) return false;
        }
        // Names and dots alternate, so an even number of tokens means that the chain ends in a
        // dot.
        if ((e - b) % 2 == 0) return false;
        size_t n = (e - b + 1) / 2;
        const Token& first = t_[b];
        if (n == 1) {
            // A quoted name is a column whatever it says; a bare SYSDATE or NULL is a value.
            if (first.kind != TokKind::Word) return true;
            static const std::set<std::string> pseudo = {"SYSDATE", "SYSTIMESTAMP", "USER",
                                                         "UID",     "CURRENT_DATE", "CURRENT_TIMESTAMP",
                                                         "NULL",    "ROWNUM",       "ROWID"};
            return pseudo.count(first.text) == 0;
        }
        const Token& last = t_[e - 1];
        if (last.is("NEXTVAL") || last.is("CURRVAL") || last.is("ROWID")) return false;
        std::string q;
        for (size_t i = b; i < e; i += 2)
            q += (i > b ? "." : "") + t_[i].text;
        // PKG.FN without parentheses has the shape of a qualified column and is told apart by the
        // routine lookup.
        const RoutineInfo* r = findRoutine(q);
        return !(r && r->isFunction) && n <= 3;
    }

    std::string selectList(size_t b, size_t e) {
        if (b >= e) syntax("SELECT");
        struct Keep {
            bool& flag;
            bool was;
            ~Keep() { flag = was; }
        } keep{inSelectList_, inSelectList_};
        inSelectList_ = true;
        // The request is read and cleared before any item is translated. Otherwise a subquery
        // inside the first item would find it still set and name its own column, and the wrapper
        // would miss the name it reads.
        bool aliasFirst = aliasFirst_;
        aliasFirst_ = false;
        std::string out;
        auto items = splitCommas(b, e);
        for (size_t k = 0; k < items.size(); ++k) {
            auto [ib, ie] = items[k];
            if (ib >= ie) syntax(",");
            if (k) out += ", ";
            if (aliasFirst && k == 0) {
                size_t last = ie - 1;
                bool alias = ie - ib >= 2 &&
                             (t_[last].kind == TokKind::QuotedIdent ||
                              (t_[last].kind == TokKind::Word && !isClauseWord(t_[last]))) &&
                             (t_[last - 1].is("AS") || endsOperand(t_[last - 1]));
                size_t exprEnd = alias ? (t_[last - 1].is("AS") ? last - 1 : last) : ie;
                // Any alias in the statement gives way to MORVA$V, the name singleRow() reads;
                // nothing else can see the column.
                out += expr(ib, exprEnd) + " AS \"MORVA$V\"";
                continue;
            }
            size_t last = ie - 1;
            bool alias = ie - ib >= 2 &&
                         (t_[last].kind == TokKind::QuotedIdent ||
                          (t_[last].kind == TokKind::Word && !isClauseWord(t_[last]))) &&
                         (t_[last - 1].is("AS") || endsOperand(t_[last - 1]));
            if (alias) {
                size_t exprEnd = t_[last - 1].is("AS") ? last - 1 : last;
                if (exprEnd <= ib) syntax("AS");
                std::string name = t_[last].text;
                std::string body = expr(ib, exprEnd);
                // A computed date is marked so that it comes back as a date. A plain column is
                // left alone, since its declared type already tells.
                if (!simpleColumn(ib, exprEnd) && dateExpr(ib, exprEnd)) body = "MORVA_AS_DATE(" + body + ")";
                out += body + " AS " + quoteIdent(name);
                continue;
            }
            std::string body = expr(ib, ie);
            if (!simpleColumn(ib, ie) && dateExpr(ib, ie)) body = "MORVA_AS_DATE(" + body + ")";
            if (simpleColumn(ib, ie))
                out += body;
            else
                out += body + " AS " + quoteIdent(heading(ib, ie));
        }
        return out;
    }

    // A table reference at i: schema.table gets its bare name as alias unless one follows.
    std::string tableRef(size_t& i, size_t e, bool allowAlias, std::string* mappedOut = nullptr) {
        // Tries the forms in turn: a parenthesised query or join, a table function, then a stored
        // table or view. i ends behind the reference and its alias. With allowAlias false the next
        // word is left for the caller and aliasOfTarget_ is not changed.
        if (i >= e) syntax("");
        if (t_[i].kind == TokKind::LParen) {
            size_t close = match_[i];
            std::string s;
            if (close > i + 1 && (t_[i + 1].is("SELECT") || t_[i + 1].is("WITH")))
                s = "(" + query(i + 1, close) + ")";
            else
                s = "(" + fromList(i + 1, close) + ")";
            i = close + 1;
            if (allowAlias) s += aliasAfter(i, e, "");
            return s;
        }
        // Comes before the plain name because PKG.FN(...) also begins with an identifier chain; an
        // empty result leaves i in place.
        if (std::string call = tableFunctionRef(i, e); !call.empty()) {
            if (allowAlias) call += aliasAfter(i, e, "");
            return call;
        }
        if (t_[i].kind != TokKind::Word && t_[i].kind != TokKind::QuotedIdent) syntax(t_[i].raw);
        auto parts = chain(i, e);
        if (parts.size() > 2) syntax(t_[parts[2]].raw);
        if (i < e && t_[i].isOp("@")) unsupported("database links");
        std::string mapped = mappedName(parts, false);
        // the server's own bookkeeping (accounts, sequences) is no table of any schema
        if (reservedName(mapped)) throw OracleError(942, "ORA-00942: table or view does not exist");
        // The names collected are the tables this statement reads. A written table arrives here as
        // well, and noteTarget() takes it off again.
        if (!withNames_.count(mapped)) out_.reads.push_back(mapped);
        if (mappedOut) *mappedOut = mapped;
        std::string s = quoteIdent(mapped);
        // A name with a schema is one identifier with a dot in it, "HR.EMP", so EMP.SAL would not
        // find it. The bare name as alias, "HR.EMP" AS "EMP", makes such references work.
        std::string bare = partName(t_[parts.back()]);
        if (allowAlias) s += aliasAfter(i, e, mapped.find('.') != std::string::npos ? bare : "");
        return s;
    }

    // TABLE(pkg.fn(...)) or pkg.fn(...) naming a table function at i; empty when it is neither.
    std::string tableFunctionRef(size_t& i, size_t e) {
        // Works on the copy k, and i is set only on success, so after an empty result the caller
        // can read the same tokens as a table name.
        size_t k = i;
        size_t end = e;
        bool wrapped = t_[k].is("TABLE") && k + 1 < e && t_[k + 1].kind == TokKind::LParen;
        if (wrapped) {
            end = match_[k + 1];
            k += 2;
        }
        if (k >= end || (t_[k].kind != TokKind::Word && t_[k].kind != TokKind::QuotedIdent)) {
            if (wrapped) unsupported("TABLE() over a collection");
            return {};
        }
        auto parts = chain(k, end);
        if (k >= end || t_[k].kind != TokKind::LParen) {
            if (wrapped) unsupported("TABLE() over a collection");
            return {};
        }
        std::string name = upperAscii(joined(parts, parts.size()));
        const TableFunctionInfo* f = findTableFunction(name);
        if (!f) {
            // Inside TABLE(...) the name can only be a function, so an unknown one is an error.
            // Without TABLE it may still be something else and is handed back.
            if (!wrapped) return {};
            throw OracleError(904, "ORA-00904: \"" + name + "\": invalid identifier");
        }
        size_t close = match_[k];
        if (wrapped && close + 1 != end) syntax(t_[close + 1].raw);
        auto args = callArgs(k + 1, close, f->params, f->minArgs, static_cast<int>(f->params.size()), name);
        // With TABLE( the reference ends behind the outer parenthesis, otherwise behind the
        // function's own.
        i = wrapped ? end + 1 : close + 1;
        return tableFunctionSql(name, args);
    }

    // A routine's arguments [b, e) translated, in parameter order when some are given by name.
    std::vector<std::string> callArgs(size_t b, size_t e, const std::vector<std::string>& params, int minArgs,
                                      int maxArgs, const std::string& routine) {
        // `names` and `sql` run in parallel, with an empty name for an argument given by position.
        // Arguments are translated in written order, before any reordering.
        std::vector<std::string> names, sql;
        bool named = false;
        if (b < e)
            for (auto [ab, ae] : splitCommas(b, e)) {
                std::string name;
                if (ae - ab >= 3 && (t_[ab].kind == TokKind::Word || t_[ab].kind == TokKind::QuotedIdent) &&
                    t_[ab + 1].isOp("=>")) {
                    name = partName(t_[ab]);
                    named = true;
                    ab += 2;
                }
                if (ab >= ae) syntax(",");
                names.push_back(name);
                sql.push_back(expr(ab, ae));
            }
        // Purely positional arguments are passed on as they are; the count is compared with
        // minArgs and maxArgs on the path with names.
        if (!named) return sql;
        std::vector<int> slots;
        if (!orderArguments(params, minArgs, maxArgs, names, slots))
            throw OracleError(6553, "ORA-06553: PLS-306: wrong number or types of arguments in call to '" +
                                        routine + "'");
        std::vector<std::string> out;
        // Each slot is an index into `sql`, and a negative one is a parameter not given: slots 0,
        // -1, 1 produce the first argument, NULL and the second.
        for (int slot : slots)
            out.push_back(slot < 0 ? "NULL" : sql[static_cast<size_t>(slot)]);
        return out;
    }

    // Reads an optional alias at i and notes it in aliasOfTarget_. When there is none the fallback
    // is both noted and written, so the member and the SQL text agree on what the table is called.
    std::string aliasAfter(size_t& i, size_t e, const std::string& fallback) {
        if (i < e && t_[i].is("AS")) ++i;
        if (i < e &&
            (t_[i].kind == TokKind::QuotedIdent || (t_[i].kind == TokKind::Word && !isClauseWord(t_[i])))) {
            aliasOfTarget_ = t_[i].text;
            return " AS " + quoteIdent(t_[i++].text);
        }
        aliasOfTarget_ = fallback;
        return fallback.empty() ? "" : " AS " + quoteIdent(fallback);
    }

    bool joinWord(const Token& tok) const {
        return tok.is("JOIN") || tok.is("LEFT") || tok.is("RIGHT") || tok.is("INNER") || tok.is("OUTER") ||
               tok.is("FULL") || tok.is("CROSS") || tok.is("NATURAL");
    }

    // Writes a FROM list left to right. The first reference is required; an empty range fails in
    // tableRef(). After that each round handles one comma, join, ON or USING, and any other token
    // is a syntax error.
    std::string fromList(size_t b, size_t e) {
        std::string out;
        size_t i = b;
        out += tableRef(i, e, true);
        while (i < e) {
            const Token& tok = t_[i];
            if (tok.kind == TokKind::Comma) {
                ++i;
                out += ", " + tableRef(i, e, true);
            } else if (joinWord(tok)) {
                // The words before JOIN, such as LEFT OUTER, are copied as written. They have to
                // lead to a JOIN, since alone they form no clause.
                while (i < e && joinWord(t_[i]) && !t_[i].is("JOIN"))
                    out += " " + t_[i++].text;
                if (i >= e || !t_[i].is("JOIN")) syntax("JOIN");
                ++i;
                out += " JOIN " + tableRef(i, e, true);
            } else if (tok.is("ON")) {
                // The condition ends at the next comma or join word at this level; parentheses in
                // it are stepped over, so those of a subquery do not cut it short.
                size_t s = i + 1;
                size_t n =
                    findTop(s, e, [&](const Token& x) { return x.kind == TokKind::Comma || joinWord(x); });
                out += " ON " + expr(s, n);
                i = n;
            } else if (tok.is("USING") && i + 1 < e && t_[i + 1].kind == TokKind::LParen) {
                out += " USING " + group(i + 1);
                i = match_[i + 1] + 1;
            } else {
                syntax(tok.raw);
            }
        }
        return out;
    }

    // Comma joins with (+) conditions become LEFT JOINs: each table marked (+) joins last, on its
    // marked conditions.
    std::string outerJoin(size_t b, size_t e, std::vector<std::pair<size_t, size_t>>& conjuncts) {
        // FROM A, B WHERE A.ID = B.ID(+) becomes A LEFT JOIN B ON A.ID = B.ID. Each Item keeps a
        // table's text, the alias its conditions are matched by, and the conditions that go to its
        // ON clause.
        struct Item {
            std::string sql, alias;
            std::vector<std::pair<size_t, size_t>> on;
        };
        std::vector<Item> items;
        for (auto [ib, ie] : splitCommas(b, e)) {
            size_t i = ib;
            for (size_t k = ib; k < ie; k = skip(k))
                if (joinWord(t_[k])) unsupported("(+) mixed with JOIN");
            Item it;
            it.sql = tableRef(i, ie, true);
            if (i != ie) syntax(t_[i].raw);
            it.alias = aliasOfTarget_;
            if (it.alias.empty()) {
                size_t p = ib;
                auto parts = chain(p, ie);
                it.alias = partName(t_[parts.back()]);
            }
            items.push_back(std::move(it));
        }
        std::vector<std::pair<size_t, size_t>> rest;
        for (auto cj : conjuncts) {
            std::string owner;
            for (size_t i = cj.first; i + 2 < cj.second; ++i) {
                if (!isOuterMark(i)) continue;
                // The mark follows alias.column, so the tokens before it are the column at i - 1,
                // the dot at i - 2 and the alias at i - 3. The test on the position keeps that
                // look-back inside the condition.
                if (i < cj.first + 3 || t_[i - 2].kind != TokKind::Dot)
                    unsupported("(+) on an unqualified column");
                std::string q = t_[i - 3].text;
                if (!owner.empty() && owner != q) unsupported("(+) on two tables in one condition");
                owner = q;
            }
            if (owner.empty()) {
                rest.push_back(cj);
                continue;
            }
            auto it =
                std::find_if(items.begin(), items.end(), [&](const Item& x) { return x.alias == owner; });
            if (it == items.end()) unsupported("(+) on " + owner + ", which is not in FROM");
            it->on.push_back(cj);
        }
        // Only conditions without a mark remain for the caller's WHERE.
        conjuncts = rest;
        std::string out;
        for (auto& it : items)
            if (it.on.empty()) out += (out.empty() ? "" : ", ") + it.sql;
        // A LEFT JOIN needs a table to start from, so at least one must have no marked condition.
        if (out.empty()) unsupported("(+) on every table");
        for (auto& it : items) {
            if (it.on.empty()) continue;
            out += " LEFT JOIN " + it.sql + " ON ";
            // This is the one place that passes outerMarks as true, which makes plain() drop the
            // (+) instead of refusing it.
            for (size_t k = 0; k < it.on.size(); ++k)
                out += (k ? " AND " : "") + expr(it.on[k].first, it.on[k].second, true);
        }
        return out;
    }

    // ---- DML ----------------------------------------------------------------------------------

    void noteTarget(const std::string& mapped) {
        // Must be called right after the tableRef() that wrote the target, while its name is still
        // the last entry in `reads`. A table that is also read in a subquery gets a separate entry
        // later.
        if (!out_.reads.empty() && out_.reads.back() == mapped) out_.reads.pop_back(); // written, not read
        out_.target = mapped;
        out_.targetTemporary = cat_.isTemporary(mapped);
    }

    std::string columnType(const std::vector<CatalogColumn>& cols, const std::string& name) const {
        for (auto& c : cols)
            if (upperAscii(c.name) == upperAscii(name)) return upperAscii(c.declType);
        return {};
    }

    // Wraps a value written into a column so Oracle's implicit conversions and column limits apply.
    std::string stored(const std::string& sql, const std::string& declType, const std::string& column) {
        // Picks the storing function by the declared type; `column` is the label that goes along
        // for its messages. A column without a known type keeps the plain value.
        if (declType.empty()) return sql;
        auto args = [&](std::string_view t) {
            std::vector<int> n;
            auto p = t.find('(');
            if (p == std::string_view::npos) return n;
            int v = 0;
            bool any = false;
            for (size_t i = p + 1; i < t.size(); ++i) {
                if (t[i] >= '0' && t[i] <= '9') {
                    // a length past any column's is held there rather than overflowing
                    v = v < 100000000 ? v * 10 + (t[i] - '0') : 999999999;
                    any = true;
                } else if (t[i] == ',' || t[i] == ')') {
                    n.push_back(any ? v : 0);
                    v = 0;
                    any = false;
                    if (t[i] == ')') break;
                }
            }
            return n;
        };
        if (declType.rfind("NUMBER", 0) == 0 || declType.rfind("INTEGER", 0) == 0 ||
            declType.rfind("FLOAT", 0) == 0) {
            auto n = args(declType);
            int p = n.size() > 0 ? n[0] : 0;
            // The scale is -1 when the type names none: NUMBER gives 0 and -1, NUMBER(5) gives 5
            // and 0, NUMBER(10,2) gives 10 and 2. INTEGER is set to scale 0, so it holds whole
            // numbers.
            int s = n.size() > 1 ? n[1] : (n.size() == 1 ? 0 : -1);
            if (declType.rfind("INTEGER", 0) == 0) s = 0;
            return "MORVA_NUMBER_IN(" + sql + ", " + std::to_string(p) + ", " + std::to_string(s) + ", " +
                   quoteString(column) + ")";
        }
        if (declType.rfind("DATE", 0) == 0 || declType.rfind("TIMESTAMP", 0) == 0)
            return "MORVA_DATE_IN(" + sql + ")";
        // Fixed-length CHAR has to be tested before the general test below, which finds CHAR in
        // any of the character types, VARCHAR2 included.
        if (long long n = fixedCharLength(declType))
            return "MORVA_CHAR_IN(" + sql + ", " + std::to_string(n) + ", " + quoteString(column) + ")";
        if (declType.find("CHAR") != std::string::npos || declType.rfind("CLOB", 0) == 0) {
            auto n = args(declType);
            return "MORVA_TEXT_IN(" + sql + ", " + std::to_string(n.empty() ? 0 : n[0]) + ", " +
                   quoteString(column) + ")";
        }
        return sql;
    }

    // Undoes the flat mapped name for display: table HR.EMP with column SAL gives
    // "HR"."EMP"."SAL".
    std::string columnLabel(const std::string& table, const std::string& column) const {
        std::string s;
        size_t p = 0;
        for (;;) {
            auto d = table.find('.', p);
            s += quoteIdent(table.substr(p, d == std::string::npos ? std::string::npos : d - p)) + ".";
            if (d == std::string::npos) break;
            p = d + 1;
        }
        return s + quoteIdent(column);
    }

    // Two forms come out of here. With VALUES each value is wrapped by stored() in place; with a
    // query the rows pass through a WITH table first, so that the same wrapping can be applied to
    // its columns. The target is noted before the values are read, because their subqueries add to
    // `reads`.
    std::string insert(size_t b, size_t e) {
        size_t i = b + 1;
        if (i >= e || !t_[i].is("INTO")) syntax("INSERT");
        ++i;
        std::string mapped;
        std::string out = "INSERT INTO " + tableRef(i, e, false, &mapped);
        noteTarget(mapped);
        if (i < e && t_[i].kind == TokKind::Word && !t_[i].is("VALUES") && !t_[i].is("SELECT") &&
            !t_[i].is("WITH"))
            ++i; // Oracle allows an alias here
        auto catalog = cat_.columns(mapped);
        std::vector<std::string> cols;
        // INSERT INTO T (SELECT ...) also has a parenthesis here, so the word after it tells a
        // column list from a query.
        if (i < e && t_[i].kind == TokKind::LParen && !(t_[i + 1].is("SELECT") || t_[i + 1].is("WITH"))) {
            size_t close = match_[i];
            for (auto [cb, ce] : splitCommas(i + 1, close)) {
                if (ce - cb != 1) {
                    size_t p = cb;
                    auto parts = chain(p, ce);
                    if (p != ce) syntax(t_[cb].raw);
                    cols.push_back(partName(t_[parts.back()]));
                } else {
                    cols.push_back(partName(t_[cb]));
                }
            }
            i = close + 1;
            // SQLite would take a column written in the wrong case, so it is refused here; a
            // column the table does not have at all is left for SQLite to report.
            for (auto& c : cols)
                if (matchColumn(mapped, c) == Match::Loose) invalidIdentifier(quoteIdent(c));
            out += " (";
            for (size_t k = 0; k < cols.size(); ++k)
                out += (k ? ", " : "") + quoteIdent(cols[k]);
            out += ")";
        } else {
            // Without a list the values go to the table's columns in catalog order. The list is
            // empty for a table the catalog does not know.
            for (auto& c : catalog)
                cols.push_back(c.name);
        }
        if (i < e && t_[i].is("VALUES")) {
            ++i;
            if (i >= e || t_[i].kind != TokKind::LParen) syntax("VALUES");
            size_t close = match_[i];
            auto vals = splitCommas(i + 1, close);
            out += " VALUES (";
            for (size_t k = 0; k < vals.size(); ++k) {
                std::string v = expr(vals[k].first, vals[k].second);
                // Values beyond the known columns have no type to apply and are written unwrapped.
                if (k < cols.size())
                    v = stored(v, columnType(catalog, cols[k]), columnLabel(mapped, cols[k]));
                out += (k ? ", " : "") + v;
            }
            out += ")";
            i = close + 1;
            if (i < e) {
                if (t_[i].is("RETURNING")) unsupported("RETURNING INTO");
                syntax(t_[i].raw);
            }
            return out;
        }
        if (i < e && (t_[i].is("SELECT") || t_[i].is("WITH") || t_[i].kind == TokKind::LParen)) {
            if (catalog.empty() || cols.empty()) return out + " " + query(i, e);
            // the selected rows are written as VALUES are: converted, rounded, padded and checked
            // for each column's declared type
            std::string names, values;
            for (size_t k = 0; k < cols.size(); ++k) {
                // For two columns the statement is WITH "MORVA$ROWS" ("MORVA$1", "MORVA$2") AS
                // (query) INSERT INTO t (...) SELECT of both, each wrapped for its column. Naming
                // the columns by position makes it independent of the query's headings.
                std::string v = "\"MORVA$" + std::to_string(k + 1) + "\"";
                names += (k ? ", " : "") + v;
                values +=
                    (k ? ", " : "") + stored(v, columnType(catalog, cols[k]), columnLabel(mapped, cols[k]));
            }
            std::string head = out;
            // `head` ends in a parenthesis only when the statement gave a column list; otherwise
            // it ends in the quote of the table name, and the catalog's columns are spelled out.
            if (head.back() != ')') {
                head += " (";
                for (size_t k = 0; k < cols.size(); ++k)
                    head += (k ? ", " : "") + quoteIdent(cols[k]);
                head += ")";
            }
            return "WITH \"MORVA$ROWS\" (" + names + ") AS (" + query(i, e) + ") " + head + " SELECT " +
                   values + " FROM \"MORVA$ROWS\"";
        }
        syntax(i < e ? t_[i].raw : "INSERT");
    }

    // `parked`, when given, receives the key columns whose new value reads a key column: they are
    // written parked (MORVA_PARK) and unparked by a second statement, so that a renumbering like
    // SEQ = SEQ + 1 is checked for uniqueness at the end of the statement, as Oracle does.
    std::string assignments(size_t b, size_t e, const std::string& mapped,
                            std::vector<std::string>* parked = nullptr) {
        auto catalog = cat_.columns(mapped);
        // Looks at every name in the expression, also inside functions and subqueries, and does
        // not check its table. A false hit merely parks a value that did not need it.
        auto readsKey = [&](size_t xb, size_t xe) {
            for (size_t k = xb; k < xe; ++k)
                if (t_[k].kind == TokKind::Word || t_[k].kind == TokKind::QuotedIdent)
                    for (auto& c : catalog)
                        if (c.key && upperAscii(c.name) == upperAscii(t_[k].text)) return true;
            return false;
        };
        std::string out;
        for (auto [ab, ae] : splitCommas(b, e)) {
            // The first top-level = separates the column from its value; a later one belongs to
            // the value. Nothing on the left is a syntax error.
            size_t eq = findTop(ab, ae, [](const Token& x) { return x.isOp("="); });
            if (eq >= ae || eq == ab) syntax("SET");
            if (!out.empty()) out += ", ";
            if (t_[ab].kind == TokKind::LParen) {
                out += group(ab) + " = " + expr(eq + 1, ae);
                continue;
            }
            size_t p = ab;
            auto parts = chain(p, eq);
            if (p != eq) syntax(t_[ab].raw);
            std::string col = partName(t_[parts.back()]);
            if (matchColumn(mapped, col) == Match::Loose) invalidIdentifier(quoteIdent(col));
            std::string value = stored(expr(eq + 1, ae), columnType(catalog, col), columnLabel(mapped, col));
            bool key = false;
            for (auto& c : catalog)
                key = key || (c.key && upperAscii(c.name) == upperAscii(col));
            // Parking goes around the stored() value, so conversions and limits have already been
            // applied when the second statement unwraps it. MERGE passes no list and its values
            // are written directly.
            if (parked && key && readsKey(eq + 1, ae)) {
                parked->push_back(quoteIdent(col));
                value = "MORVA_PARK(" + value + ")";
            }
            out += quoteIdent(col) + " = " + value;
        }
        return out;
    }

    // UPDATE T SET SEQ = SEQ + 1 on a key column becomes two statements: the first writes each new
    // value parked, so that 1 becoming 2 does not meet the old 2; the second turns the parked
    // values back when no old ones are left.
    std::string update(size_t b, size_t e) {
        size_t i = b + 1;
        std::string mapped;
        // The order of the next steps is fixed: noteTarget() needs the entry tableRef() just made,
        // and the scope needs the alias before the SET list can overwrite it.
        std::string target = tableRef(i, e, true, &mapped);
        std::string out = "UPDATE " + target;
        noteTarget(mapped);
        ScopeOf scope(*this, mapped);
        if (i >= e || !t_[i].is("SET")) syntax("UPDATE");
        size_t where = findWord(i + 1, e, "WHERE");
        std::vector<std::string> parked;
        out += " SET " + assignments(i + 1, where, mapped, &parked);
        if (where < e) out += dmlWhere(where + 1, e, target);
        if (!parked.empty()) {
            // parked values are blobs, which sort after every number and text
            std::string unpark = "UPDATE " + quoteIdent(mapped) + " SET ";
            for (size_t k = 0; k < parked.size(); ++k)
                unpark += (k ? ", " : "") + parked[k] + " = MORVA_UNPARK(" + parked[k] + ")";
            // Selects the rows the first statement parked, since any blob is at least the empty
            // one and numbers and texts sort below it. One parked column is enough to find them.
            after_ = unpark + " WHERE " + parked[0] + " >= X''";
            // Both statements touch the same rows, so only the first may count for the number of
            // rows updated.
            out_.countFirstOnly = true;
        }
        return out;
    }

    // FROM is optional, as in Oracle. The steps have the same fixed order as in update().
    std::string remove(size_t b, size_t e) {
        size_t i = b + 1;
        if (i < e && t_[i].is("FROM")) ++i;
        std::string mapped;
        std::string target = tableRef(i, e, true, &mapped);
        std::string out = "DELETE FROM " + target;
        noteTarget(mapped);
        ScopeOf scope(*this, mapped);
        if (i < e) {
            if (!t_[i].is("WHERE")) syntax(t_[i].raw);
            out += dmlWhere(i + 1, e, target);
        }
        return out;
    }

    // The WHERE of an UPDATE or DELETE. ROWNUM compared with a number or bind limits the rows
    // written to the first that many the other conditions let through, as Oracle counts them.
    std::string dmlWhere(size_t b, size_t e, const std::string& target) {
        // With an OR at this level, a ROWNUM test cannot be lifted out as a limit without changing
        // the meaning.
        if (findWord(b, e, "OR") < e) return " WHERE " + expr(b, e); // no conjunct stands alone
        std::string limit;
        std::string rest;
        for (auto [cb, ce] : splitAnd(b, e)) {
            auto operand = [&](size_t k) { return t_[k].kind == TokKind::Number || t_[k].kind == TokKind::Bind; };
            bool left = ce - cb == 3 && t_[cb].is("ROWNUM") && operand(cb + 2);
            bool right = ce - cb == 3 && t_[cb + 2].is("ROWNUM") && operand(cb);
            if ((left || right) && comparison(t_[cb + 1])) {
                const Token& n = t_[left ? cb + 2 : cb];
                std::string op = t_[cb + 1].text;
                if (right) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
                std::string cap = n.kind == TokKind::Number
                                      ? std::to_string(rownumLimit(op, std::strtod(n.text.c_str(), nullptr)))
                                      : "MORVA_ROWNUM_LIMIT(" + quoteString(op) + ", " + bind(n) + ")";
                limit = limit.empty() ? cap : "MORVA_ROWNUM_MIN(" + limit + ", " + cap + ")";
                continue;
            }
            rest += (rest.empty() ? "" : " AND ") + expr(cb, ce);
        }
        // Here `rest` cannot be empty: splitAnd() refuses empty conditions, and without a limit
        // each one was added to it.
        if (limit.empty()) return " WHERE " + rest;
        // DELETE FROM T WHERE A = 1 AND ROWNUM <= 100 picks the ROWID of the first 100 rows with A
        // = 1 and deletes those. `target` carries its alias into the inner FROM, so the conditions
        // resolve there exactly as they were written.
        return " WHERE ROWID IN (SELECT ROWID FROM " + target + (rest.empty() ? "" : " WHERE " + rest) +
               " LIMIT " + limit + ")";
    }

    // A MERGE may not update a column its ON clause reads (ORA-38104): the rows it matched would move.
    void mergeOnColumns(size_t setB, size_t setE, size_t onB, size_t onE, const std::string& targetAlias,
                        const std::string& mapped) const {
        // The left side of each assignment is compared with every name in the ON clause.
        // Assignments to a list of columns in parentheses are not looked at.
        std::string alias = upperAscii(targetAlias);
        for (auto [ab, ae] : splitCommas(setB, setE)) {
            size_t eq = findTop(ab, ae, [](const Token& x) { return x.isOp("="); });
            if (eq >= ae || eq == ab || t_[ab].kind == TokKind::LParen) continue;
            std::string col = upperAscii(partName(t_[eq - 1]));
            for (size_t k = onB; k < onE; ++k) {
                if (t_[k].kind != TokKind::Word && t_[k].kind != TokKind::QuotedIdent) continue;
                if (upperAscii(partName(t_[k])) != col) continue;
                // A qualified name counts when the qualifier is the target's alias. An unqualified
                // one counts when the target has such a column, because it could otherwise belong
                // to the source.
                bool qualified = k > onB && t_[k - 1].kind == TokKind::Dot;
                if (qualified && !(k >= onB + 2 && upperAscii(partName(t_[k - 2])) == alias)) continue;
                if (!qualified && matchColumn(mapped, partName(t_[k])) == Match::None) continue;
                std::string shown = alias.find('.') == std::string::npos ? alias : alias.substr(alias.rfind('.') + 1);
                throw OracleError(38104, "ORA-38104: Columns referenced in the ON Clause cannot be updated: " +
                                             quoteIdent(shown) + "." + quoteIdent(col));
            }
        }
    }

    // MERGE INTO t USING src ON (cond) WHEN MATCHED THEN UPDATE SET ... WHEN NOT MATCHED THEN INSERT
    // (...) VALUES (...): an UPDATE ... FROM followed by an INSERT ... SELECT of the unmatched rows.
    void merge(size_t b, size_t e) {
        size_t i = b + 1;
        if (i >= e || !t_[i].is("INTO")) syntax("MERGE");
        ++i;
        std::string mapped;
        std::string target = tableRef(i, e, true, &mapped);
        // Taken before the source is read, since tableRef() for the source overwrites
        // aliasOfTarget_.
        std::string targetAlias = aliasOfTarget_.empty() ? mapped : aliasOfTarget_;
        noteTarget(mapped);
        if (i >= e || !t_[i].is("USING")) syntax("MERGE");
        ++i;
        std::string source = tableRef(i, e, true);
        std::string sourceAlias = aliasOfTarget_;
        if (i >= e || !t_[i].is("ON") || i + 1 >= e || t_[i + 1].kind != TokKind::LParen) syntax("MERGE");
        size_t onB = i + 2, onE = match_[i + 1];
        // The condition is translated once and its text used up to three times: in the UPDATE, in
        // its check for double matches and in the NOT EXISTS of the INSERT. Numbered binds make
        // the copies read the same values.
        std::string cond = expr(onB, onE);
        i = onE + 1;
        std::string updateSql, insertSql;
        while (i < e) {
            if (!t_[i].is("WHEN")) syntax(t_[i].raw);
            bool notMatched = i + 1 < e && t_[i + 1].is("NOT");
            size_t k = i + (notMatched ? 2 : 1);
            if (k + 2 >= e || !t_[k].is("MATCHED") || !t_[k + 1].is("THEN")) syntax("WHEN");
            k += 2;
            // Each branch ends at the next top-level WHEN; one inside a CASE of an assignment is
            // at this level too, so expressions with CASE in them need parentheses.
            size_t next = findWord(k, e, "WHEN");
            if (!notMatched) {
                if (!t_[k].is("UPDATE") || k + 1 >= next || !t_[k + 1].is("SET"))
                    unsupported("MERGE ... DELETE");
                if (size_t del = findWord(k + 2, next, "DELETE"); del < next)
                    unsupported("MERGE ... UPDATE ... DELETE WHERE");
                size_t where = findWord(k + 2, next, "WHERE");
                mergeOnColumns(k + 2, where, onB, onE, targetAlias, mapped);
                std::string extra = where < next ? " AND (" + expr(where + 1, next) + ")" : "";
                // a target row the source matches twice has no stable new value: ORA-30926
                std::string once =
                    " AND MORVA_MERGE_ONCE((SELECT COUNT(*) FROM " + source + " WHERE " + cond + "))";
                // `once` counts the source rows that match the current target row. It stands last,
                // behind the join condition and the branch's own WHERE.
                updateSql = "UPDATE " + target + " SET " + assignments(k + 2, where, mapped) + " FROM " +
                            source + " WHERE " + cond + extra + once;
            } else {
                if (!t_[k].is("INSERT")) syntax(t_[k].raw);
                nextvalTaken_.clear(); // the rows inserted are others than those updated
                size_t p = k + 1;
                std::string cols;
                if (p < next && t_[p].kind == TokKind::LParen) {
                    cols = " " + group(p);
                    p = match_[p] + 1;
                }
                if (p >= next || !t_[p].is("VALUES") || p + 1 >= next || t_[p + 1].kind != TokKind::LParen)
                    syntax("INSERT");
                std::string vals = expr(p + 2, match_[p + 1]);
                size_t where = match_[p + 1] + 1;
                std::string extra;
                if (where < next) {
                    if (!t_[where].is("WHERE")) syntax(t_[where].raw);
                    extra = " AND (" + expr(where + 1, next) + ")";
                }
                // The SELECT reads the source and keeps rows for which no target row meets the
                // condition, so the values can name the source's columns directly.
                insertSql = "INSERT INTO " + quoteIdent(mapped) + cols + " SELECT " + vals + " FROM " +
                            source + " WHERE NOT EXISTS (SELECT 1 FROM " + target + " WHERE " + cond + ")" +
                            extra;
            }
            i = next;
        }
        (void)targetAlias;
        (void)sourceAlias;
        // The UPDATE runs first. The other way round it would also match the rows just inserted
        // and change them.
        if (!updateSql.empty()) out_.statements.push_back(updateSql);
        if (!insertSql.empty()) out_.statements.push_back(insertSql);
        if (out_.statements.empty()) syntax("MERGE");
    }

    // WORK and SAVEPOINT are optional words, so ROLLBACK TO SP1 and ROLLBACK WORK TO SAVEPOINT SP1
    // give the same result. A TO without a name fails in name1().
    void rollback() {
        size_t i = 1;
        if (i < end_ && t_[i].is("WORK")) ++i;
        if (i < end_ && t_[i].is("TO")) {
            ++i;
            if (i < end_ && t_[i].is("SAVEPOINT")) ++i;
            out_.kind = StatementKind::RollbackTo;
            out_.object = name1(i);
            return;
        }
        out_.kind = StatementKind::Rollback;
    }

    // ---- DDL ----------------------------------------------------------------------------------

    void ddl() {
        // The kind is set first and replaced below for statements that change nothing in SQLite.
        // The optional words of CREATE are then consumed in their fixed order: OR REPLACE, GLOBAL
        // TEMPORARY, UNIQUE, PUBLIC, and after them the kind of object.
        out_.kind = StatementKind::Ddl;
        const Token& first = t_[0];
        if (first.is("COMMENT") || first.is("GRANT") || first.is("REVOKE")) {
            out_.kind = StatementKind::NoOp;
            // COMMENT ON TABLE t | COLUMN t.c: the table, for the owner's check
            if (first.is("COMMENT") && end_ > 3 && t_[1].is("ON")) {
                out_.ddl = DdlAction::CommentOn;
                out_.object = namedObject(3, t_[2].is("COLUMN") ? 1 : 0);
            }
            return;
        }
        if (first.is("TRUNCATE")) {
            if (end_ < 3 || !t_[1].is("TABLE")) syntax("TRUNCATE");
            size_t i = 2;
            std::string mapped;
            std::string ref = tableRef(i, end_, false, &mapped);
            // SQLite has no TRUNCATE, so all rows are deleted.
            out_.statements.push_back("DELETE FROM " + ref);
            return;
        }
        if (first.is("DROP")) return drop();
        if (first.is("ALTER")) return alter();
        size_t i = 1;
        bool orReplace = false;
        if (i + 1 < end_ && t_[i].is("OR") && t_[i + 1].is("REPLACE")) {
            orReplace = true;
            i += 2;
        }
        bool temporary = false, unique = false;
        if (i + 1 < end_ && t_[i].is("GLOBAL") && t_[i + 1].is("TEMPORARY")) {
            temporary = true;
            i += 2;
        }
        if (i < end_ && t_[i].is("UNIQUE")) {
            unique = true;
            ++i;
        }
        const bool publicName = i < end_ && t_[i].is("PUBLIC");
        if (publicName) ++i;
        if (i >= end_) syntax("CREATE");
        const Token& what = t_[i++];
        if (what.is("TABLE")) return createTable(i, temporary);
        // In CREATE FORCE VIEW V the word read is FORCE and i stands on VIEW, hence the extra step
        // to reach the name.
        if (what.is("VIEW") || what.is("FORCE")) return createView(what.is("FORCE") ? i + 1 : i, orReplace);
        if (what.is("SEQUENCE")) return createSequence(i);
        if (what.is("INDEX")) return createIndex(i, unique);
        if (what.is("SYNONYM")) { // the object it stands for, for the check of who may make it
            out_.kind = StatementKind::NoOp;
            out_.ddl = publicName ? DdlAction::CreatePublicSynonym : DdlAction::CreateSynonym;
            // The name of the synonym itself is passed over; the object recorded is the one after
            // FOR. Without a FOR the position runs past the end and namedObject() raises the
            // syntax error.
            size_t k = i;
            while (k < end_ && !t_[k].is("FOR"))
                ++k;
            out_.object = namedObject(k + 1, 0);
            return;
        }
        unsupported("CREATE " + what.text);
    }

    // Reads the name of the object a DDL statement works on and moves i past it. A statement that
    // starts with CREATE gets the user's schema without a lookup; the others find the existing
    // object.
    std::string objectName(size_t& i) {
        if (i >= end_) syntax("");
        auto parts = chain(i, end_);
        if (parts.size() > 2) syntax(t_[parts[2]].raw);
        std::string name = mappedName(parts, t_[0].is("CREATE"));
        // A reserved name is refused differently: creating one is a matter of rights, while for
        // DROP or ALTER such an object does not exist as far as the user can see.
        if (reservedName(name))
            throw t_[0].is("CREATE") ? OracleError(1031, "ORA-01031: insufficient privileges")
                                     : OracleError(942, "ORA-00942: table or view does not exist");
        return name;
    }

    // ID NUMBER(10) PRIMARY KEY becomes "ID" NUMBER(10) CONSTRAINT "SYS_C00..." PRIMARY KEY NOT
    // NULL. primaryKeyColumn comes in as true when a table-level constraint makes the column a
    // key. modify() also uses the result and relies on it starting with the quoted name and one
    // blank.
    std::string columnDef(size_t b, size_t e, bool primaryKeyColumn = false) {
        size_t i = b;
        std::string out = quoteIdent(partName(t_[i++]));
        bool named = false; // the constraint that follows was named by CONSTRAINT
        bool notNull = false;
        // The whole definition is scanned before anything is written, because NOT NULL may come
        // before or after PRIMARY KEY and is to be added at most once.
        for (size_t k = i; k + 1 < e; ++k) {
            if (t_[k].is("NOT") && t_[k + 1].is("NULL")) notNull = true;
            if (t_[k].is("PRIMARY") && t_[k + 1].is("KEY")) primaryKeyColumn = true;
        }
        // type: words, then an optional (n[,m] [BYTE|CHAR])
        std::string type;
        while (i < e && t_[i].kind == TokKind::Word && !isAttributeWord(t_[i]))
            type += (type.empty() ? "" : " ") + t_[i++].text;
        if (i < e && t_[i].kind == TokKind::LParen) {
            size_t close = match_[i];
            std::string args;
            // Only numbers, commas and the star are kept: VARCHAR2(30 CHAR) becomes VARCHAR2(30),
            // and NUMBER(*,0) becomes NUMBER(38,0), 38 being Oracle's largest precision.
            for (size_t k = i + 1; k < close; ++k) {
                if (t_[k].kind == TokKind::Number)
                    args += t_[k].text;
                else if (t_[k].isOp("*"))
                    args += "38";
                else if (t_[k].kind == TokKind::Comma)
                    args += ",";
            }
            type += "(" + args + ")";
            i = close + 1;
            while (i < e && (t_[i].is("BYTE") || t_[i].is("CHAR")))
                ++i;
        }
        if (type.empty()) syntax(t_[b].raw);
        // INTEGER would make SQLite number a NULL key by itself; LONG would read as a number
        if (type == "INTEGER" || type == "INT" || type == "SMALLINT") type = "NUMBER(38,0)";
        if (type == "LONG") type = "CLOB";
        out += " " + type;
        while (i < e) {
            const Token& tok = t_[i];
            if (tok.is("DEFAULT")) {
                // The default runs to the next attribute word. It is put in parentheses because
                // SQLite demands them for anything beyond a literal.
                size_t s = i + 1;
                size_t n = s;
                while (n < e && !isAttributeWord(t_[n]))
                    n = skip(n);
                out += " DEFAULT (" + expr(s, n) + ")";
                i = n;
            } else if (tok.is("REFERENCES")) {
                ++i;
                // `named` is set by CONSTRAINT and used up by the constraint that follows, so in a
                // definition with two of them the second gets a generated name again.
                if (!named) out += " CONSTRAINT " + quoteIdent(generatedName());
                named = false;
                out += " REFERENCES " + tableRef(i, e, false);
                if (i < e && t_[i].kind == TokKind::LParen) {
                    out += group(i);
                    i = match_[i] + 1;
                }
            } else if (tok.is("CHECK") && i + 1 < e && t_[i + 1].kind == TokKind::LParen) {
                if (!named) out += " CONSTRAINT " + quoteIdent(generatedName());
                named = false;
                out += " CHECK " + group(i + 1);
                i = match_[i + 1] + 1;
            } else if (tok.is("ENABLE") || tok.is("DISABLE") || tok.is("VALIDATE") || tok.is("NOVALIDATE")) {
                ++i;
            } else if (tok.is("CONSTRAINT")) {
                out += " CONSTRAINT " + quoteIdent(name1(i + 1));
                named = true;
                i += 2;
            } else if ((tok.is("PRIMARY") && i + 1 < e && t_[i + 1].is("KEY")) || tok.is("UNIQUE")) {
                // keys without a name get one of Oracle's form, which their errors show
                if (!named) out += " CONSTRAINT " + quoteIdent(generatedName());
                named = false;
                out += tok.is("UNIQUE") ? " UNIQUE" : " PRIMARY KEY";
                i += tok.is("UNIQUE") ? 1 : 2;
            } else if (tok.kind == TokKind::Word) {
                // What arrives here is mainly NOT and NULL, which SQLite writes the same way.
                out += " " + tok.text;
                ++i;
            } else if (tok.kind == TokKind::LParen) {
                out += " " + group(i);
                i = match_[i] + 1;
            } else {
                syntax(tok.raw);
            }
        }
        // a key column is never NULL in Oracle; SQLite would allow it
        if (primaryKeyColumn && !notNull) out += " NOT NULL";
        return out;
    }

    // These words end the type name and a DEFAULT expression. A word missing from the list would
    // be swallowed into whichever of the two stands before it.
    bool isAttributeWord(const Token& tok) const {
        static const std::set<std::string> words = {"DEFAULT", "NOT",     "NULL",  "CONSTRAINT",
                                                    "PRIMARY", "UNIQUE",  "CHECK", "REFERENCES",
                                                    "ENABLE",  "DISABLE", "ON"};
        return tok.kind == TokKind::Word && words.count(tok.text) > 0;
    }

    // A name of Oracle's SYS_Cnnnnnnn form for a constraint created without one: the same for the
    // same statement text, so a cached translation names it alike.
    std::string generatedName() {
        std::uint32_t h = 2166136261u;
        for (size_t i = 0; i < end_; ++i)
            for (char ch : t_[i].text)
                h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        // The running number is mixed in, so two unnamed constraints of one statement start from
        // the same text but get different hashes. It also means that the order in which
        // constraints are written is part of the name.
        h = (h ^ ++generated_) * 16777619u;
        std::string digits = std::to_string(h % 100000);
        // Padded to five digits after the fixed prefix: 42 gives SYS_C0000042.
        return "SYS_C00" + std::string(5 - digits.size(), '0') + digits;
    }

    // Writes a table-level constraint. Each word is put out with a blank before it, and the first
    // blank is cut off at the end. The result starts with CONSTRAINT and a name, given or
    // generated, which is the form nullKeyIndex() looks for.
    std::string tableConstraint(size_t b, size_t e) {
        std::string out;
        if (!t_[b].is("CONSTRAINT")) out = " CONSTRAINT " + quoteIdent(generatedName());
        for (size_t i = b; i < e;) {
            const Token& tok = t_[i];
            if (tok.is("REFERENCES")) {
                ++i;
                out += " REFERENCES " + tableRef(i, e, false);
                continue;
            }
            // The storage clause and whatever follows it say nothing about the rule itself, so
            // writing stops here.
            if (tok.is("USING") && i + 1 < e && t_[i + 1].is("INDEX")) break;
            if (tok.is("ENABLE") || tok.is("DISABLE") || tok.is("VALIDATE") || tok.is("NOVALIDATE")) {
                ++i;
                continue;
            }
            if (tok.is("CHECK") && i + 1 < e && t_[i + 1].kind == TokKind::LParen) {
                out += " CHECK " + group(i + 1);
                i = match_[i + 1] + 1;
                continue;
            }
            if (tok.kind == TokKind::LParen) {
                out += " (";
                // Only the first token of each entry is taken, the column name, and it is quoted.
                // An empty list position would fail in partName() or name the token after it.
                auto cols = splitCommas(i + 1, match_[i]);
                for (size_t k = 0; k < cols.size(); ++k)
                    out += (k ? ", " : "") + quoteIdent(partName(t_[cols[k].first]));
                out += ")";
                i = match_[i] + 1;
                continue;
            }
            if (tok.kind == TokKind::QuotedIdent)
                out += " " + quoteIdent(tok.text);
            else if (tok.kind == TokKind::Word)
                out += " " + tok.text;
            else
                syntax(tok.raw);
            ++i;
        }
        return out.empty() ? out : out.substr(1);
    }

    // The first statement creates the table; the indexes for nullable unique keys come after it,
    // because they need the table to exist.
    void createTable(size_t i, bool temporary) {
        std::string name = objectName(i);
        out_.object = name;
        std::string head = temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ";
        if (i < end_ && t_[i].is("AS")) {
            if (temporary) unsupported("CREATE GLOBAL TEMPORARY TABLE ... AS SELECT");
            out_.statements.push_back(head + quoteIdent(name) + " AS " + query(i + 1, end_));
            return;
        }
        if (i >= end_ || t_[i].kind != TokKind::LParen) syntax("CREATE TABLE");
        size_t close = match_[i];
        std::string body;
        auto elements = splitCommas(i + 1, close);
        auto isConstraint = [&](size_t cb) {
            const Token& f = t_[cb];
            return f.is("CONSTRAINT") || f.is("PRIMARY") || f.is("UNIQUE") || f.is("FOREIGN") ||
                   f.is("CHECK");
        };
        // A first pass over the elements: PRIMARY KEY (A, B) may come after the columns A and B,
        // yet their definitions must already say NOT NULL when they are written.
        std::set<std::string> keyColumns;
        for (auto [cb, ce] : elements) {
            if (cb >= ce || !isConstraint(cb)) continue;
            size_t pk = cb;
            // Looks for PRIMARY KEY anywhere in the element, since CONSTRAINT and a name may stand
            // before it.
            while (pk + 2 < ce && !(t_[pk].is("PRIMARY") && t_[pk + 1].is("KEY")))
                ++pk;
            if (pk + 2 < ce && t_[pk + 2].kind == TokKind::LParen)
                for (auto [kb, ke] : splitCommas(pk + 3, match_[pk + 2]))
                    if (kb < ke) keyColumns.insert(upperAscii(partName(t_[kb])));
        }
        std::vector<std::string> nullKeys;
        for (auto [cb, ce] : elements) {
            if (cb >= ce) syntax(",");
            bool key = keyColumns.count(upperAscii(partName(t_[cb]))) > 0;
            std::string element = isConstraint(cb) ? tableConstraint(cb, ce) : columnDef(cb, ce, key);
            // For a temporary table the extra index is not made.
            if (isConstraint(cb) && !temporary) {
                std::string index = nullKeyIndex(name, element);
                if (!index.empty()) nullKeys.push_back(std::move(index));
            }
            body += (body.empty() ? "" : ", ") + element;
        }
        size_t k = close + 1;
        if (temporary) {
            out_.ddl = DdlAction::CreateTemporary;
            // ON COMMIT DELETE ROWS sets the flag and ON COMMIT PRESERVE ROWS clears it; without
            // the clause it keeps its default.
            for (; k + 2 < end_; ++k)
                if (t_[k].is("ON") && t_[k + 1].is("COMMIT")) out_.deleteOnCommit = t_[k + 2].is("DELETE");
        }
        out_.statements.push_back(head + quoteIdent(name) + " (" + body + ")");
        for (auto& index : nullKeys)
            out_.statements.push_back(std::move(index));
    }

    // A composite unique key whose columns may be NULL: Oracle refuses two rows whose non-null key
    // columns are equal (and null in the same places) unless every key column is null. SQLite's key
    // lets any row with a NULL through, so an index over the columns with NULL made a value of its
    // own holds that rule. Its name is the table's, '$' and the constraint's, for the error.
    static std::string nullKeyIndex(const std::string& table, const std::string& element) {
        // `element` is the text tableConstraint() produced, read again as tokens: position 0 is
        // CONSTRAINT, 1 the name, 2 UNIQUE and 3 the parenthesis. Any other constraint gives no
        // index.
        std::vector<Token> t;
        try {
            t = tokenize(element);
        } catch (...) {
            return {};
        }
        if (t.size() < 4 || !t[0].is("CONSTRAINT") || !t[2].is("UNIQUE") || t[3].kind != TokKind::LParen)
            return {};
        std::vector<std::string> cols;
        for (size_t k = 4; k < t.size() && t[k].kind != TokKind::RParen; ++k)
            if (t[k].kind == TokKind::QuotedIdent || t[k].kind == TokKind::Word) cols.push_back(quoteIdent(t[k].text));
        // With one column the two databases agree: both allow any number of rows with NULL in it.
        if (cols.size() < 2) return {};
        std::string keyed, anyValue;
        for (size_t k = 0; k < cols.size(); ++k) {
            // NULL is replaced by a one-byte blob, which no number or text equals. Two rows (1,
            // NULL) then collide, while (1, NULL) and (2, NULL) do not.
            keyed += (k ? ", " : "") + ("(CASE WHEN " + cols[k] + " IS NULL THEN x'00' ELSE " + cols[k] + " END)");
            anyValue += (k ? " OR " : "") + cols[k] + " IS NOT NULL";
        }
        // The WHERE leaves rows with all columns NULL out of the index, so any number of those is
        // accepted.
        return "CREATE UNIQUE INDEX " + quoteIdent(table + "$" + t[1].text) + " ON " + quoteIdent(table) + " (" +
               keyed + ") WHERE " + anyValue;
    }

    // Besides the view itself this records the type of each column that has one. The old view is
    // dropped first for OR REPLACE, which SQLite does not know.
    void createView(size_t i, bool orReplace) {
        std::string name = objectName(i);
        std::string cols;
        if (i < end_ && t_[i].kind == TokKind::LParen) {
            cols = " " + group(i);
            i = match_[i] + 1;
        }
        if (i >= end_ || !t_[i].is("AS")) syntax("CREATE VIEW");
        size_t e = end_;
        size_t w = findWord(i + 1, e, "WITH");
        // WITH READ ONLY and WITH CHECK OPTION have no counterpart in SQLite, so the query is
        // taken to end before them.
        if (w < e && w > i + 1 && w + 1 < e && (t_[w + 1].is("READ") || t_[w + 1].is("CHECK"))) e = w;
        if (orReplace) out_.statements.push_back("DROP VIEW IF EXISTS " + quoteIdent(name));
        out_.statements.push_back("CREATE VIEW " + quoteIdent(name) + cols + " AS " + query(i + 1, e));
        out_.object = name;
        // SQLite types only the columns a view copies; the others keep their Oracle type here
        Columns typed = queryColumns(i + 1, e);
        if (!cols.empty()) {
            // i stands on AS here, so walking back finds the parenthesis that opens the column
            // list; the list holds plain names with no group inside. The names then replace the
            // query's own, by position.
            size_t open = i;
            while (open > 0 && t_[open].kind != TokKind::LParen)
                --open;
            auto names = splitCommas(open + 1, match_[open]);
            for (size_t k = 0; k < typed.size() && k < names.size(); ++k)
                typed[k].name = partName(t_[names[k].first]);
        }
        // Runs even when there is nothing to insert, so that a replaced view leaves no types of
        // its former columns behind.
        out_.statements.push_back("DELETE FROM _MORVA_VIEW_COLUMNS WHERE VIEW_NAME = " +
                                  quoteString(upperAscii(name)));
        std::string rows;
        for (size_t k = 0; k < typed.size(); ++k)
            if (!typed[k].declType.empty())
                rows += (rows.empty() ? "" : ", ") + std::string("(") + quoteString(upperAscii(name)) + ", " +
                        quoteString(typed[k].name) + ", " + quoteString(typed[k].declType) + ")";
        if (!rows.empty())
            out_.statements.push_back(
                "INSERT INTO _MORVA_VIEW_COLUMNS (VIEW_NAME, COLUMN_NAME, DECL_TYPE) VALUES " + rows);
    }

    // A sequence is a row in a table of the server, not an object of SQLite. The options may come
    // in any order, and each branch moves i past its own tokens. The start value is stored twice,
    // as the next value to give out and as the original start.
    void createSequence(size_t i) {
        std::string name = objectName(i);
        long long start = 1, inc = 1;
        std::string minv = "NULL", maxv = "NULL";
        bool cycle = false;
        auto number = [&](size_t k) -> long long {
            bool neg = false;
            if (k < end_ && t_[k].isOp("-")) {
                neg = true;
                ++k;
            }
            if (k >= end_ || t_[k].kind != TokKind::Number) syntax("CREATE SEQUENCE");
            long long v = 0;
            const std::string& digits = t_[k].text;
            // The whole text has to be a whole number: 1.5 stops at the dot and is a syntax error,
            // and one that does not fit in long long raises ORA-01426.
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (ec == std::errc::result_out_of_range) throw OracleError(1426, "ORA-01426: numeric overflow");
            if (ec != std::errc() || end != digits.data() + digits.size()) syntax("CREATE SEQUENCE");
            return neg ? -v : v;
        };
        // How many tokens number() read: a minus sign is a token of its own, so -5 takes two.
        auto width = [&](size_t k) { return t_[k].isOp("-") ? 2u : 1u; };
        while (i < end_) {
            const Token& tok = t_[i];
            if (tok.is("START") && i + 1 < end_ && t_[i + 1].is("WITH")) {
                start = number(i + 2);
                i += 2 + width(i + 2);
            } else if (tok.is("INCREMENT") && i + 1 < end_ && t_[i + 1].is("BY")) {
                inc = number(i + 2);
                i += 2 + width(i + 2);
            } else if (tok.is("MINVALUE")) {
                minv = std::to_string(number(i + 1));
                i += 1 + width(i + 1);
            } else if (tok.is("MAXVALUE")) {
                maxv = std::to_string(number(i + 1));
                i += 1 + width(i + 1);
            } else if (tok.is("CACHE")) {
                // Steps over CACHE and its number, which has no effect on the values stored.
                i += 2;
            } else if (tok.is("CYCLE")) {
                cycle = true;
                ++i;
            } else if (tok.is("NOCACHE") || tok.is("NOCYCLE") || tok.is("ORDER") || tok.is("NOORDER") ||
                       tok.is("NOMINVALUE") || tok.is("NOMAXVALUE")) {
                ++i;
            } else {
                syntax(tok.raw);
            }
        }
        if (inc == 0) throw OracleError(4002, "ORA-04002: INCREMENT must be a non-zero integer");
        out_.ddl = DdlAction::CreateSequence;
        out_.object = name;
        out_.statements.push_back("INSERT INTO _MORVA_SEQUENCES (NAME, NEXT_VALUE, INCREMENT_BY, MIN_VALUE, "
                                  "MAX_VALUE, CYCLE, START_VALUE) VALUES (" +
                                  quoteString(name) + ", " + std::to_string(start) + ", " +
                                  std::to_string(inc) + ", " + minv + ", " + maxv + ", " +
                                  (cycle ? "1" : "0") + ", " + std::to_string(start) + ")");
    }

    // Index columns may be expressions, so each goes through expr(); a trailing ASC or DESC is
    // taken off first and put back behind it. The table is read without an alias, because the next
    // token must be the opening parenthesis.
    void createIndex(size_t i, bool unique) {
        std::string name = objectName(i);
        if (i >= end_ || !t_[i].is("ON")) syntax("CREATE INDEX");
        ++i;
        std::string table = tableRef(i, end_, false);
        if (i >= end_ || t_[i].kind != TokKind::LParen) syntax("CREATE INDEX");
        std::string cols;
        for (auto [cb, ce] : splitCommas(i + 1, match_[i])) {
            size_t e = ce;
            std::string dir;
            if (e > cb && (t_[e - 1].is("ASC") || t_[e - 1].is("DESC"))) dir = " " + t_[--e].text;
            cols += (cols.empty() ? "" : ", ") + expr(cb, e) + dir;
        }
        out_.object = name;
        out_.statements.push_back(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                                  quoteIdent(name) + " ON " + table + " (" + cols + ")");
    }

    // The name is read before the kind of object is looked at, and for a statement that starts
    // with DROP it is resolved against existing objects.
    void drop() {
        if (end_ < 3) syntax("DROP");
        const Token& what = t_[1];
        size_t i = 2;
        std::string name = objectName(i);
        out_.object = name;
        if (what.is("TABLE")) {
            out_.ddl = DdlAction::DropTable;
            out_.statements.push_back("DROP TABLE " + quoteIdent(name));
        } else if (what.is("VIEW")) {
            out_.statements.push_back("DROP VIEW " + quoteIdent(name));
            // Clears what createView() stored about the columns, under the same upper-case name.
            out_.statements.push_back("DELETE FROM _MORVA_VIEW_COLUMNS WHERE VIEW_NAME = " +
                                      quoteString(upperAscii(name)));
        } else if (what.is("INDEX")) {
            out_.statements.push_back("DROP INDEX " + quoteIdent(name));
        } else if (what.is("SEQUENCE")) {
            out_.ddl = DdlAction::DropSequence;
            // Removes the row createSequence() inserted. Both get the name from objectName(), so
            // the two spellings agree.
            out_.statements.push_back("DELETE FROM _MORVA_SEQUENCES WHERE NAME = " + quoteString(name));
        } else if (what.is("SYNONYM") || what.is("PUBLIC")) {
            out_.kind = StatementKind::NoOp;
        } else {
            unsupported("DROP " + what.text);
        }
    }

    void alter() {
        if (end_ < 3) syntax("ALTER");
        if (t_[1].is("SESSION")) {
            out_.kind = StatementKind::AlterSession;
            size_t i = 2;
            if (i >= end_ || !t_[i].is("SET")) syntax("ALTER SESSION");
            ++i;
            // Settings come in groups of three tokens, name = value, and one statement may hold
            // several. They are passed on as pairs and nothing is run.
            while (i < end_) {
                if (i + 2 >= end_ || !t_[i + 1].isOp("=")) syntax("ALTER SESSION");
                out_.settings.emplace_back(t_[i].text, t_[i + 2].text);
                i += 3;
            }
            return;
        }
        if (!t_[1].is("TABLE")) unsupported("ALTER " + t_[1].text);
        size_t i = 2;
        std::string name = objectName(i);
        out_.object = name;
        if (i >= end_) syntax("ALTER TABLE");
        if (t_[i].is("ADD")) {
            ++i;
            if (i < end_ && t_[i].kind == TokKind::LParen) {
                // Oracle adds several columns in one statement and SQLite one at a time, so each
                // definition becomes a statement of its own, in written order.
                for (auto [cb, ce] : splitCommas(i + 1, match_[i]))
                    out_.statements.push_back("ALTER TABLE " + quoteIdent(name) + " ADD COLUMN " +
                                              columnDef(cb, ce));
                return;
            }
            if (i < end_ &&
                (t_[i].is("CONSTRAINT") || t_[i].is("PRIMARY") || t_[i].is("FOREIGN") || t_[i].is("UNIQUE")))
                unsupported("ALTER TABLE ADD CONSTRAINT");
            out_.statements.push_back("ALTER TABLE " + quoteIdent(name) + " ADD COLUMN " +
                                      columnDef(i, end_));
            return;
        }
        if (t_[i].is("MODIFY")) {
            modify(i + 1);
            return;
        }
        // The positions are fixed: RENAME, COLUMN, the old name, TO and the new name, so the new
        // name stands at i + 4.
        if (t_[i].is("RENAME") && i + 4 < end_ && t_[i + 1].is("COLUMN") && t_[i + 3].is("TO")) {
            out_.statements.push_back("ALTER TABLE " + quoteIdent(name) + " RENAME COLUMN " +
                                      quoteIdent(partName(t_[i + 2])) + " TO " +
                                      quoteIdent(partName(t_[i + 4])));
            return;
        }
        unsupported("ALTER TABLE " + t_[i].text);
    }

    // ALTER TABLE ... MODIFY (column type, ...): only a character column's length changes here;
    // the session rewrites the stored definition (see ModifyColumns.cpp).
    void modify(size_t i) {
        std::vector<std::pair<size_t, size_t>> defs;
        if (i < end_ && t_[i].kind == TokKind::LParen)
            defs = splitCommas(i + 1, match_[i]);
        else
            defs.emplace_back(i, end_);
        const std::vector<CatalogColumn> cols = cat_.columns(out_.object);
        if (cols.empty()) throw OracleError(942, "ORA-00942: table or view does not exist");
        for (auto [cb, ce] : defs) {
            // The definition is translated as for a new table and then taken apart again, so the
            // type has the same normal form, with VARCHAR2(50 CHAR) reduced to VARCHAR2(50).
            const std::string def = columnDef(cb, ce);
            const std::string column = partName(t_[cb]);
            // Cuts off the quoted name and the blank after it: "NAME" VARCHAR2(50) leaves
            // VARCHAR2(50). A constraint or default would stay in the text, and characterType()
            // then refuses it.
            const std::string type = def.substr(quoteIdent(column).size() + 1);
            const CatalogColumn* current = nullptr;
            for (const CatalogColumn& c : cols)
                if (upperAscii(c.name) == upperAscii(column)) current = &c;
            if (current == nullptr)
                throw OracleError(904, "ORA-00904: \"" + upperAscii(column) + "\": invalid identifier");
            // Both the old and the new type must be character types with a length, and of the same
            // kind: VARCHAR2(20) to VARCHAR2(50) passes, VARCHAR2 to NVARCHAR2 does not.
            if (!characterType(type) || !characterType(current->declType) ||
                baseType(type) != baseType(current->declType))
                unsupported("ALTER TABLE MODIFY " + type);
            // The name goes in the catalog's spelling and not the statement's, since the session
            // has to find it in the stored definition.
            out_.settings.emplace_back(current->name, type);
        }
        out_.ddl = DdlAction::ModifyColumns;
        out_.statements.push_back("SELECT 1"); // the work is the session's
    }

    // The type in upper case up to its parenthesis: varchar2(20) gives VARCHAR2. Without a
    // parenthesis find() gives npos and the whole text is taken.
    static std::string baseType(const std::string& type) {
        return upperAscii(type.substr(0, type.find('(')));
    }

    // A length-bounded character type and nothing after it (no default or constraint).
    static bool characterType(const std::string& type) {
        static const char* const kinds[] = {"VARCHAR2", "VARCHAR", "NVARCHAR2"};
        const std::string base = baseType(type);
        bool known = false;
        for (const char* k : kinds)
            known = known || base == k;
        // The closing parenthesis must be the last character, which shuts out VARCHAR2(50) NOT
        // NULL. The first character after the opening one that is no digit must be that same
        // parenthesis, so the length is digits only and at least one.
        const size_t open = type.find('('), close = type.find(')');
        return known && open != std::string::npos && close == type.size() - 1 && close > open + 1 &&
               type.find_first_not_of("0123456789", open + 1) == close;
    }
};

} // namespace

// Tells the names this server and SQLite keep for themselves. objectName() and tableRef() refuse
// them in statements, while the SQL the translator writes itself, such as the insert into
// _MORVA_SEQUENCES, does not go through those checks.
bool reservedName(std::string_view mappedName) {
    std::string up = upperAscii(mappedName);
    return up.rfind("_MORVA", 0) == 0 || up.rfind("SQLITE_", 0) == 0;
}

namespace {

// `MORVA_AS_NUMBER(?n)` outside quotes -> `?n`, noting n - 1 in `binds`; false when there is none.
bool withoutBindConversions(const std::string& sql, std::string& out, std::vector<size_t>& binds) {
    // ID = MORVA_AS_NUMBER(?2) becomes ID = ?2, and 1 is noted, the bind's index counted from 0.
    // `binds` is added to and not cleared, so one list can collect over several statements.
    static constexpr std::string_view kCall = "MORVA_AS_NUMBER(?";
    bool found = false;
    out.clear();
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // A doubled quote needs no special case: 'a''b' is read as two literals side by side, and
        // both are copied unchanged.
        if (c == '\'' || c == '"') { // a literal or quoted name, copied whole
            size_t j = i + 1;
            while (j < sql.size() && sql[j] != c)
                ++j;
            out.append(sql, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // The character before must not belong to a name, or the tail of a longer function name
        // would be taken for this call.
        if (c == 'M' && sql.compare(i, kCall.size(), kCall) == 0 &&
            (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_'))) {
            size_t j = i + kCall.size();
            size_t n = 0;
            while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])))
                n = n * 10 + static_cast<size_t>(sql[j++] - '0');
            // The call is replaced only if digits and then the closing parenthesis follow
            // directly. In any other shape the M is copied like any character and the scan goes
            // on.
            if (j > i + kCall.size() && j < sql.size() && sql[j] == ')' && n > 0) {
                out += '?';
                out.append(sql, i + kCall.size(), j - i - kCall.size());
                // A bind used in several places is listed once.
                if (std::find(binds.begin(), binds.end(), n - 1) == binds.end()) binds.push_back(n - 1);
                found = true;
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return found;
}

// A number bound where the statement converts text to a number needs no conversion: a lookup by a
// numeric key then runs as SQLite's own comparison with the bound value.
void addNumberBindForm(Translation& tr) {
    // Only queries and DML have such a second form; for other kinds the fields keep their
    // defaults.
    if (tr.kind != StatementKind::Query && tr.kind != StatementKind::Dml) return;
    // `plain` has an entry for each statement, also for those without a conversion, so the two
    // lists match position by position. numberBinds covers all of them together: each bind in it
    // lost a conversion somewhere, so the second form suits a run in which all of these are
    // numbers.
    std::vector<std::string> plain(tr.statements.size());
    std::vector<size_t> binds;
    bool any = false;
    for (size_t k = 0; k < tr.statements.size(); ++k)
        if (withoutBindConversions(tr.statements[k], plain[k], binds)) any = true;
    if (!any) return;
    tr.numberStatements = std::move(plain);
    tr.numberBinds = std::move(binds);
}

} // namespace

// The steps depend on each other. run() fills `out`, the decimal step then rewrites its
// statements, and the form for number binds is derived last from the final text; made earlier, it
// would lack the decimal step. Errors are thrown as OracleError, and then no Translation is
// returned.
Translation translate(std::string_view oracleSql, const Catalog& catalog, const std::string& schema) {
    Translation out;
    Translator tr(tokenize(oracleSql), catalog, out, schema);
    tr.run();
    applyDecimalArithmetic(out); // NUMBER arithmetic on decimal values
    addNumberBindForm(out);
    return out;
}

} // namespace server::internal
