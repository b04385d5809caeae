// Recursive-descent parser of anonymous blocks: declarations, statements and exception handlers.
// SQL statements and expressions are only delimited here; the SQL engine reads them later.
#include "server/plsql/Parser.h"

#include "server/Session.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace server::internal::plsql {
namespace {

// Words that end a statement list or cannot start a statement.
const std::set<std::string, std::less<>> kReserved = {
    "THEN", "ELSE", "ELSIF", "END",   "WHEN", "EXCEPTION", "LOOP", "IN", "IS", "AS", "AND",
    "OR",   "NOT",  "FROM",  "WHERE", "INTO", "BY",        "OF",   "ON", "TO", "DO", "REVERSE"};

// Limit on statement lists open at once. Each block body, loop body, branch and handler body adds
// one; parentheses in expressions do not, since scan counts them in a loop and does not recurse.
constexpr int kMaxNesting = 200;

// Keeps one cursor into the token list and reads each construct with a method that starts on its
// first token and ends just after its last. Expressions and SQL are stored as Range values,
// half-open pairs of token indexes, rather than as trees. The first error throws, so counters such
// as loopDepth_ need no repair on that path, and a Parser is good for a single run.
class Parser {
public:
    explicit Parser(Program& prog) : prog_(prog), t_(prog.tokens) {}

    // Exactly one block is accepted. Anything after its final ';', a lone "/" included, is an
    // error.
    void run() {
        if (cur().isOp("<<")) unsupported(cur(), "block labels (<<name>>) are");
        if (!cur().is("BEGIN") && !cur().is("DECLARE")) expected("begin, declare");
        parseBlock(prog_.block);
        if (cur().kind != Tok::End) expected("end-of-file");
    }

private:
    // Safe without a bounds check because the list ends with an End token and next never moves
    // past it.
    const Token& cur() const { return t_[p_]; }
    // Lookahead beyond the list yields the End token, which matches no word or operator, so
    // callers can test several tokens ahead freely.
    const Token& at(std::size_t i) const { return t_[std::min(i, t_.size() - 1)]; }
    void next() {
        if (cur().kind != Tok::End) ++p_;
    }
    // Compares with the upper-case text of unquoted identifiers only, so words must be passed in
    // upper case and a quoted "BEGIN" is never taken as the keyword.
    bool accept(std::string_view word) {
        if (!cur().is(word)) return false;
        next();
        return true;
    }
    bool acceptOp(std::string_view op) {
        if (!cur().isOp(op)) return false;
        next();
        return true;
    }
    void expect(std::string_view word) {
        if (!accept(word)) expected(std::string(word));
    }
    void expectOp(std::string_view op) {
        if (!acceptOp(op)) expected("\"" + std::string(op) + "\"");
    }

    // Shows the token as written in the source, not its upper-case or unescaped text, and cuts it
    // after 60 bytes so that a long string literal does not flood the message.
    std::string symbol(const Token& tok) const {
        if (tok.kind == Tok::End) return "end-of-file";
        std::string s = prog_.source.substr(tok.begin, tok.end - tok.begin);
        if (s.size() > 60) s = s.substr(0, 60) + "...";
        return s;
    }

    // Reports at the cursor. Code that finds a problem elsewhere therefore sets p_ to that token
    // before calling this.
    [[noreturn]] void expected(const std::string& what) const {
        compileError(cur().line, cur().col,
                     "PLS-00103: Encountered the symbol \"" + symbol(cur()) +
                         "\" when expecting one of the following:\n\n   " + what);
    }

    // The construct brings its own verb, "is" or "are", because the fixed text goes straight on
    // with "not supported": "GOTO is" reads "GOTO is not supported in this server".
    [[noreturn]] void unsupported(const Token& tok, const std::string& construct) const {
        compileError(tok.line, tok.col,
                     "PLS-00999: implementation restriction (may be temporary) " + construct +
                         " not supported in this server");
    }

    // Unquoted names come back in upper case and quoted ones as written, so foo and "FOO" give the
    // same name. A reserved word is accepted only when quoted.
    std::string name(const char* what) {
        const Token& tok = cur();
        if (tok.kind == Tok::QuotedIdent || (tok.kind == Tok::Ident && !kReserved.count(tok.text))) {
            next();
            return tok.text;
        }
        expected(what);
    }

    // Tokens up to a stop word or operator at nesting depth 0 (parentheses and CASE ... END).
    Range scan(std::initializer_list<std::string_view> stopWords,
               std::initializer_list<std::string_view> stopOps, const char* expecting) {
        // Stops are honoured only outside parentheses and CASE. In "CASE WHEN a THEN 1 END = 1
        // THEN", the first THEN belongs to the CASE and the second ends the range. In "f(a, b), c"
        // with ',' as a stop, the range ends at the second comma.
        Range r{p_, p_};
        int depth = 0, cases = 0;
        for (;; next()) {
            const Token& tok = cur();
            if (tok.kind == Tok::End) expected(expecting);
            if (depth == 0 && cases == 0) {
                bool stop = false;
                if (tok.kind == Tok::Ident)
                    for (auto w : stopWords)
                        stop = stop || tok.text == w;
                if (tok.kind == Tok::Op)
                    for (auto o : stopOps)
                        stop = stop || tok.text == o;
                if (stop) break;
            }
            if (tok.isOp("(")) ++depth;
            if (tok.isOp(")")) {
                // A ')' without a partner belongs to whatever encloses the text, so it ends the
                // range even if the caller did not list it.
                if (depth == 0) break;
                --depth;
            }
            if (tok.is("CASE")) ++cases;
            if (tok.is("END") && cases > 0) --cases;
            if (tok.isOp(";") && depth == 0) break; // a statement never runs past its ';'
        }
        // The cursor stays on the stop token, which the caller must check and consume. The range
        // may have ended on a ';' or ')' the caller did not ask for, and that check is what
        // reports it.
        r.last = p_;
        if (r.empty()) expected(expecting);
        return r;
    }

    // Scans a PL/SQL expression, then looks through it for tokens that cannot belong to one.
    Range expr(std::initializer_list<std::string_view> stopWords,
               std::initializer_list<std::string_view> stopOps, const char* expecting) {
        Range r = scan(stopWords, stopOps, expecting);
        int depth = 0;
        for (std::size_t i = r.first; i < r.last; ++i) {
            if (t_[i].isOp("(")) ++depth;
            if (t_[i].isOp(")")) --depth;
            // by name only among a call's arguments, which the SQL path binds
            if (t_[i].isOp("=>") && depth == 0) unsupported(t_[i], "named notation (=>) is");
            // An assignment at any depth is refused, with the cursor moved onto it: in "a := b :=
            // c;" the error points at the second ":=".
            if (t_[i].isOp(":=")) {
                p_ = i;
                expected(expecting);
            }
        }
        return r;
    }

    // Expects the cursor on DECLARE or BEGIN and serves the outermost block and nested ones alike.
    void parseBlock(Block& b) {
        if (accept("DECLARE")) parseDecls(b);
        expect("BEGIN");
        b.body = stmts({"EXCEPTION", "END"});
        if (accept("EXCEPTION")) {
            b.hasHandlers = true;
            parseHandlers(b);
        }
        expect("END");
        // An optional name after END is skipped only when ';' follows directly; otherwise it stays
        // under the cursor and the check for ';' reports it.
        if ((cur().kind == Tok::Ident || cur().kind == Tok::QuotedIdent) && at(p_ + 1).isOp(";")) next();
        expectOp(";");
    }

    void parseDecls(Block& b) {
        while (!cur().is("BEGIN")) {
            const Token& start = cur();
            if (start.kind == Tok::End) expected("begin");
            // These words are not in kReserved, so name would accept them as variable names; they
            // have to be caught first.
            for (const char* w : {"CURSOR", "TYPE", "SUBTYPE", "PROCEDURE", "FUNCTION"})
                if (start.is(w)) unsupported(start, std::string(w) + " declarations are");
            if (start.is("PRAGMA")) {
                parsePragma(b);
                continue;
            }
            Decl d;
            d.line = start.line;
            d.col = start.col;
            d.name = name("an identifier");
            // Only this block's own declarations are compared, so an inner block may declare a
            // name again and hide the outer one.
            for (const auto& other : b.decls)
                if (other.name == d.name)
                    compileError(d.line, d.col,
                                 "PLS-00371: at most one declaration for '" + d.name + "' is permitted");
            d.constant = accept("CONSTANT");
            // EXCEPTION stands where a type would, and takes no NOT NULL or initial value, so it
            // is finished here before parseType sees the word.
            if (accept("EXCEPTION")) {
                d.type.kind = VarKind::Exception;
                expectOp(";");
                b.decls.push_back(std::move(d));
                continue;
            }
            d.type = parseType();
            if (accept("NOT")) {
                expect("NULL");
                d.notNull = true;
            }
            if (acceptOp(":=") || accept("DEFAULT")) {
                d.hasInit = true;
                d.init = expr({}, {";"}, "an expression");
            }
            expectOp(";");
            // Checked after the ';' because the initial value comes last in the declaration; the
            // error still points at its start.
            if (d.constant && !d.hasInit)
                compileError(d.line, d.col,
                             "PLS-00322: declaration of a constant '" + d.name +
                                 "' must contain an initialization assignment");
            if (d.notNull && !d.hasInit)
                compileError(
                    d.line, d.col,
                    "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
            b.decls.push_back(std::move(d));
        }
    }

    void parsePragma(Block& b) {
        const Token& start = cur();
        next();
        if (!cur().is("EXCEPTION_INIT")) unsupported(cur(), "PRAGMA " + symbol(cur()) + " is");
        next();
        expectOp("(");
        ExceptionInit init;
        init.line = start.line;
        init.col = start.col;
        init.name = name("an identifier");
        expectOp(",");
        // The lexer makes '-' a token of its own, so the sign is read apart from the digits. For
        // -20001 the check below needs negative to be true, and the stored code is the positive
        // 20001.
        bool negative = acceptOp("-");
        if (cur().kind != Tok::Number) expected("a number");
        long long code = 0;
        try {
            code = std::stoll(cur().text);
        } catch (const std::exception&) {
            // std::stoll throws when the text has no leading digits or the value does not fit in a
            // long long; both become an ordinary parse error.
            expected("an error number");
        }
        if (!negative || code <= 0 || code > 1000000)
            compileError(start.line, start.col,
                         "PLS-00701: illegal ORACLE error number " + std::string(negative ? "-" : "") +
                             cur().text + " for PRAGMA EXCEPTION_INIT");
        init.code = static_cast<int>(code);
        next();
        expectOp(")");
        expectOp(";");
        b.pragmas.push_back(std::move(init));
    }

    // Takes plain digits only, so 1.5, 1e3 and signed values are refused. At most six digits are
    // allowed, which keeps std::stoi well inside the range of int.
    int intArg() {
        if (cur().kind != Tok::Number || cur().text.find_first_not_of("0123456789") != std::string::npos ||
            cur().text.size() > 6)
            expected("an integer");
        int v = std::stoi(cur().text);
        next();
        return v;
    }

    TypeSpec parseType() {
        const Token& tok = cur();
        TypeSpec ts;
        if (tok.kind != Tok::Ident && tok.kind != Tok::QuotedIdent) expected("a type name");
        // name%TYPE and [schema.]table.column%TYPE: the interpreter reads the type the name has.
        std::size_t q = p_;
        // Hops over ".name" pairs without moving the cursor, since only a following '%' shows that
        // this is an anchored type. For emp.sal%TYPE, q goes from emp to sal, the anchor covers
        // "emp . sal", and the cursor lands after TYPE.
        while (at(q + 1).isOp(".") && (at(q + 2).kind == Tok::Ident || at(q + 2).kind == Tok::QuotedIdent))
            q += 2;
        if (at(q + 1).isOp("%")) {
            const Token& attr = at(q + 2);
            ts.rowtype = attr.is("ROWTYPE");
            if (!attr.is("TYPE") && !ts.rowtype) {
                p_ = q + 2;
                expected("TYPE");
            }
            ts.anchor = Range{p_, q + 1};
            p_ = q + 3;
            return ts;
        }
        // The reference stays valid after next() because it points into the token vector, which
        // does not change during parsing.
        const std::string& w = tok.text;
        next();
        if (w == "NUMBER" || w == "NUMERIC" || w == "DECIMAL" || w == "DEC") {
            ts.kind = VarKind::Number;
            if (acceptOp("(")) {
                if (acceptOp("*")) {
                    // A star is stored as precision 0, a value that cannot be written as a number
                    // because of the check for 1 to 38. NUMBER(*,2) therefore gives precision 0
                    // and scale 2.
                    ts.precision = 0;
                } else {
                    ts.precision = intArg();
                    if (ts.precision < 1 || ts.precision > 38)
                        compileError(tok.line, tok.col,
                                     "PLS-00216: NUMBER precision constraint must be in range (1 .. 38)");
                }
                if (acceptOp(",")) {
                    // The sign is a separate token, so NUMBER(5,-2) reads '-' and then 2, giving
                    // scale -2.
                    bool negative = acceptOp("-");
                    ts.scale = intArg() * (negative ? -1 : 1);
                    if (ts.scale < -84 || ts.scale > 127)
                        compileError(tok.line, tok.col,
                                     "PLS-00217: NUMBER scale constraint must be in range (-84 .. 127)");
                }
                expectOp(")");
            }
            return ts;
        }
        if (w == "FLOAT" || w == "REAL" || w == "BINARY_DOUBLE" || w == "BINARY_FLOAT") {
            ts.kind = VarKind::Number;
            if (w == "FLOAT" && acceptOp("(")) {
                intArg();
                expectOp(")");
            }
            return ts;
        }
        if (w == "INTEGER" || w == "INT" || w == "SMALLINT" || w == "PLS_INTEGER" || w == "BINARY_INTEGER" ||
            w == "NATURAL" || w == "POSITIVE" || w == "SIMPLE_INTEGER") {
            ts.kind = VarKind::Integer;
            return ts;
        }
        if (w == "VARCHAR2" || w == "VARCHAR" || w == "NVARCHAR2" || w == "STRING" || w == "CHAR" ||
            w == "NCHAR" || w == "CHARACTER") {
            bool fixed = w == "CHAR" || w == "NCHAR" || w == "CHARACTER";
            ts.kind = fixed ? VarKind::Char : VarKind::Varchar2;
            // Zero marks a missing length for the variable-length types. VARCHAR2 without
            // parentheses keeps it and fails the range check below, while CHAR without them means
            // one character.
            ts.length = fixed ? 1 : 0;
            if (acceptOp("(")) {
                ts.length = intArg();
                // The length unit is accepted but not kept in the type.
                if (!accept("BYTE")) accept("CHAR");
                expectOp(")");
            }
            if (ts.length < 1 || ts.length > 32767)
                compileError(tok.line, tok.col,
                             "PLS-00215: String length constraints must be in range (1 .. 32767)");
            return ts;
        }
        if (w == "DATE") {
            ts.kind = VarKind::Date;
            return ts;
        }
        if (w == "BOOLEAN") {
            ts.kind = VarKind::Boolean;
            return ts;
        }
        if (w == "BLOB") {
            ts.kind = VarKind::Blob;
            return ts;
        }
        if (w == "CLOB" || w == "NCLOB" || w == "LONG") {
            ts.kind = VarKind::Clob;
            return ts;
        }
        // Known type names without support get their own message; any other name falls through to
        // the "must be declared" error.
        if (w == "TIMESTAMP" || w == "INTERVAL" || w == "RAW" || w == "ROWID" || w == "UROWID" ||
            w == "XMLTYPE" || w == "SYS_REFCURSOR")
            unsupported(tok, "the type " + w + " is");
        compileError(tok.line, tok.col, "PLS-00201: identifier '" + w + "' must be declared");
    }

    void parseHandlers(Block& b) {
        // EXCEPTION must be followed by at least one handler.
        if (!cur().is("WHEN")) expected("when");
        while (accept("WHEN")) {
            Handler h;
            for (;;) {
                const Token& tok = cur();
                if (accept("OTHERS")) {
                    h.others = true;
                } else {
                    std::string n = name("an exception name");
                    while (acceptOp("."))
                        n += "." + name("an exception name");
                    // names and where grow together, so the same index gives a name and its
                    // position. OTHERS adds to neither and sets a flag instead.
                    h.names.push_back(n);
                    h.where.emplace_back(tok.line, tok.col);
                }
                if (!accept("OR")) break;
            }
            if (h.others && !h.names.empty())
                compileError(cur().line, cur().col,
                             "PLS-00484: redundant exceptions 'OTHERS' and '" + h.names.front() +
                                 "' must appear in same exception handler");
            expect("THEN");
            // Permits RAISE without a name while the handler's statements are read, including
            // those in blocks nested inside it.
            ++handlerDepth_;
            h.body = stmts({"WHEN", "END"});
            --handlerDepth_;
            // Copied before the move, since h must not be relied on after it.
            bool others = h.others;
            b.handlers.push_back(std::move(h));
            if (others && cur().is("WHEN"))
                compileError(
                    cur().line, cur().col,
                    "PLS-00370: OTHERS handler must be last among the exception handlers of a block");
        }
    }

    // Reads statements until a terminator or the end of the source and leaves that token for the
    // caller, whose own expect then reports a missing END. An empty list is an error, so an empty
    // branch has to hold NULL;.
    StmtList stmts(std::initializer_list<std::string_view> terminators) {
        // Deep nesting would only exhaust the stack of whoever parses it.
        if (++nesting_ > kMaxNesting)
            compileError(cur().line, cur().col, "PLS-00123: program too large (nesting)");
        // Undoes the count however the function is left.
        struct Leave {
            int& n;
            ~Leave() { --n; }
        } leave{nesting_};
        StmtList out;
        for (;;) {
            bool stop = cur().kind == Tok::End;
            for (auto w : terminators)
                stop = stop || cur().is(w);
            if (stop) break;
            out.push_back(stmt());
        }
        if (out.empty())
            expected("begin case declare exit for goto if loop mod null pragma raise return select update "
                     "while with <an identifier> <a double-quoted delimited-identifier> <a bind variable>");
        return out;
    }

    Stmt stmt() {
        // The position is taken from the first token, before anything is consumed.
        const Token& tok = cur();
        Stmt s;
        s.line = tok.line;
        s.col = tok.col;
        if (tok.isOp("<<")) {
            // <<label>> before a loop, which EXIT label and CONTINUE label name
            const Token& labelTok = at(p_ + 1);
            // In "<< name >> LOOP" the loop keyword is three tokens after "<<". Requiring it here
            // also means a label can never be followed by another label, so the nested stmt call
            // reads the loop itself.
            const Token& after = at(p_ + 3);
            bool isLoop = after.is("LOOP") || after.is("WHILE") || after.is("FOR");
            if (labelTok.kind != Tok::Ident || !at(p_ + 2).isOp(">>") || !isLoop)
                unsupported(tok, "labels (<<name>>) other than a loop's are");
            next();
            std::string label = name("a label");
            expectOp(">>");
            // Pushed before the loop is read so that EXIT and CONTINUE in its body can find it,
            // and popped afterwards so that later statements cannot.
            labels_.push_back(label);
            struct Pop {
                std::vector<std::string>& v;
                ~Pop() { v.pop_back(); }
            } pop{labels_};
            Stmt loop = stmt();
            loop.label = label;
            return loop;
        }
        if (tok.kind == Tok::Bind) {
            s.kind = Stmt::Kind::Assign;
            s.target = Target{true, tok.text, tok.quoted, tok.line, tok.col};
            next();
            expectOp(":=");
            s.expr = expr({}, {";"}, "an expression");
            expectOp(";");
            return s;
        }
        if (tok.kind == Tok::QuotedIdent) return callOrAssign(s);
        if (tok.kind != Tok::Ident) expected("a statement");
        const std::string w = tok.text;
        if (w == "BEGIN" || w == "DECLARE") {
            // The keyword is not consumed, because parseBlock reads DECLARE or BEGIN itself. The
            // block is held by shared_ptr, so copies of the statement refer to the same Block.
            s.kind = Stmt::Kind::Block;
            s.block = std::make_shared<Block>();
            parseBlock(*s.block);
            return s;
        }
        if (w == "IF") return parseIf(s);
        if (w == "FOR") return parseFor(s);
        if (w == "WHILE") {
            next();
            s.kind = Stmt::Kind::While;
            s.cond = expr({"LOOP"}, {}, "loop");
            s.hasCond = true;
            return loopBody(s);
        }
        if (w == "LOOP") {
            s.kind = Stmt::Kind::Loop;
            return loopBody(s);
        }
        if (w == "EXIT" || w == "CONTINUE") {
            next();
            s.kind = w == "EXIT" ? Stmt::Kind::Exit : Stmt::Kind::Continue;
            // Blocks and branches inside a loop still count as inside it, since only loopBody
            // changes this counter.
            if (loopDepth_ == 0)
                compileError(tok.line, tok.col,
                             "PLS-00376: illegal " + w + " statement; it must appear inside a loop");
            // WHEN is excluded so that "EXIT WHEN x > 3" is read as a condition and not as a label
            // called WHEN.
            if (cur().kind == Tok::Ident && !cur().is("WHEN")) {
                const Token& label = cur();
                // Only labels of enclosing loops are in the list, so naming a loop that has
                // already ended is an error.
                if (std::find(labels_.begin(), labels_.end(), label.text) == labels_.end())
                    compileError(label.line, label.col,
                                 "PLS-00373: " + w + " label '" + label.text + "' must label a LOOP statement");
                s.label = label.text;
                next();
            }
            if (accept("WHEN")) {
                s.hasCond = true;
                s.cond = expr({}, {";"}, "an expression");
            }
            expectOp(";");
            return s;
        }
        if (w == "NULL") {
            // The kind is left at Stmt's default value.
            next();
            expectOp(";");
            return s;
        }
        if (w == "COMMIT" || w == "ROLLBACK") {
            next();
            s.kind = w == "COMMIT" ? Stmt::Kind::Commit : Stmt::Kind::Rollback;
            accept("WORK");
            if (w == "ROLLBACK" && accept("TO")) {
                s.kind = Stmt::Kind::RollbackTo;
                accept("SAVEPOINT");
                s.savepoint = name("a savepoint name");
            }
            // Other forms of COMMIT and ROLLBACK are reported as unsupported instead of as a
            // syntax error.
            if (!cur().isOp(";")) unsupported(cur(), w + " " + symbol(cur()) + " is");
            expectOp(";");
            return s;
        }
        if (w == "SAVEPOINT") {
            next();
            s.kind = Stmt::Kind::Savepoint;
            s.savepoint = name("a savepoint name");
            expectOp(";");
            return s;
        }
        if (w == "CASE") return parseCase(s);
        if (w == "RAISE") {
            next();
            s.kind = Stmt::Kind::Raise;
            // Dotted names are joined with '.', in the same form parseHandlers stores them.
            // Without a name the statement is legal only within a handler.
            if (!cur().isOp(";")) {
                s.raiseName = name("an exception name");
                while (acceptOp("."))
                    s.raiseName += "." + name("an exception name");
            } else if (handlerDepth_ == 0) {
                compileError(tok.line, tok.col,
                             "PLS-00367: a RAISE statement with no exception name must be inside an "
                             "exception handler");
            }
            expectOp(";");
            return s;
        }
        if (w == "RETURN") {
            next();
            s.kind = Stmt::Kind::Return;
            if (!cur().isOp(";"))
                compileError(cur().line, cur().col,
                             "PLS-00372: In a procedure, RETURN statement cannot contain an expression");
            expectOp(";");
            return s;
        }
        if (w == "SELECT" || w == "WITH") return parseSelectInto(s);
        if (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE" || w == "LOCK")
            return parseSql(s);
        // These words must be caught before callOrAssign, which would read them as the names of
        // routines.
        if (w == "EXECUTE") unsupported(tok, "EXECUTE IMMEDIATE is");
        if (w == "OPEN" || w == "FETCH" || w == "CLOSE") unsupported(tok, "explicit cursors (" + w + ") are");
        if (w == "GOTO") unsupported(tok, "GOTO is");
        if (w == "SET") unsupported(tok, "SET TRANSACTION is");
        if (w == "FORALL") unsupported(tok, "FORALL is");
        if (w == "PIPE") unsupported(tok, "PIPE ROW is");
        if (w == "PRAGMA") unsupported(tok, "PRAGMA in the statement part is");
        if (kReserved.count(w)) expected("a statement");
        return callOrAssign(s);
    }

    // The dotted name is read first, because only the token after it tells an assignment from a
    // call. It fills the statement it is given and returns the same object.
    Stmt& callOrAssign(Stmt& s) {
        const Token& first = cur();
        std::vector<std::string> parts{name("an identifier")};
        while (acceptOp("."))
            parts.push_back(name("an identifier"));
        if (cur().isOp("@")) unsupported(cur(), "database links are");
        if (cur().isOp(":=")) {
            if (parts.size() > 2) unsupported(first, "assignment to a package variable is");
            next();
            s.kind = Stmt::Kind::Assign;
            // At most two parts can be assigned to, and they are stored as one "A.B" string; the
            // quoted flag describes the first part alone.
            std::string target = parts.size() == 2 ? parts[0] + "." + parts[1] : parts[0];
            s.target = Target{false, target, first.kind == Tok::QuotedIdent, first.line, first.col};
            s.expr = expr({}, {";"}, "an expression");
            expectOp(";");
            return s;
        }
        s.kind = Stmt::Kind::Call;
        for (std::size_t i = 0; i < parts.size(); ++i)
            s.routine += (i ? "." : "") + parts[i];
        if (acceptOp("(")) {
            // "p;" and "p();" both give a call without arguments.
            if (!cur().isOp(")")) {
                for (;;) {
                    std::string argName;
                    // The name and "=>" are taken off before the value goes to expr, which refuses
                    // "=>" outside parentheses. For p(1, n => x), argNames becomes "", "N" and
                    // args covers 1 and x, index for index.
                    if ((cur().kind == Tok::Ident || cur().kind == Tok::QuotedIdent) &&
                        at(p_ + 1).isOp("=>")) {
                        argName = cur().text;
                        next();
                        next();
                    }
                    s.argNames.push_back(argName);
                    s.args.push_back(expr({}, {",", ")"}, "an expression"));
                    if (!acceptOp(",")) break;
                }
            }
            expectOp(")");
        }
        if (!cur().isOp(";")) expected(":= . ( @ % ;");
        next();
        return s;
    }

    Stmt& parseIf(Stmt& s) {
        s.kind = Stmt::Kind::If;
        next();
        // The IF branch and each ELSIF are stored alike, in source order; ELSE is kept apart
        // because it has no condition.
        do {
            Branch b;
            b.cond = expr({"THEN"}, {}, "then");
            expect("THEN");
            b.body = stmts({"ELSIF", "ELSE", "END"});
            s.branches.push_back(std::move(b));
        } while (accept("ELSIF"));
        if (accept("ELSE")) {
            s.hasElse = true;
            s.elseBody = stmts({"END"});
        }
        expect("END");
        expect("IF");
        expectOp(";");
        return s;
    }

    Stmt& parseFor(Stmt& s) {
        next();
        s.loopVar = name("an identifier");
        expect("IN");
        // A parenthesis after IN selects the query form; anything else is read as a numeric range.
        if (cur().isOp("(")) {
            s.kind = Stmt::Kind::ForQuery;
            next();
            if (!cur().is("SELECT") && !cur().is("WITH"))
                unsupported(cur(), "a FOR loop over anything but a SELECT is");
            s.query = scan({}, {")"}, ")");
            // scan stops at ';' only outside parentheses, so one inside a subquery's parentheses
            // is looked for here.
            for (std::size_t i = s.query.first; i < s.query.last; ++i)
                if (t_[i].isOp(";")) {
                    p_ = i;
                    expected(")");
                }
            expectOp(")");
        } else {
            s.kind = Stmt::Kind::ForRange;
            s.reverse = accept("REVERSE");
            // "1..10" arrives as three tokens, so low covers 1 and high covers 10. LOOP is a stop
            // too: "FOR r IN c LOOP" ends there without "..", which is how a declared cursor is
            // recognised.
            s.low = expr({"LOOP"}, {".."}, "..");
            if (cur().is("LOOP")) unsupported(cur(), "FOR loops over declared cursors are");
            expectOp("..");
            s.high = expr({"LOOP"}, {}, "loop");
        }
        return loopBody(s);
    }

    // The loop forms all arrive here with the cursor on LOOP, after any header has been read.
    Stmt& loopBody(Stmt& s) {
        expect("LOOP");
        ++loopDepth_;
        s.body = stmts({"END"});
        --loopDepth_;
        expect("END");
        expect("LOOP");
        if ((cur().kind == Tok::Ident || cur().kind == Tok::QuotedIdent) && at(p_ + 1).isOp(";")) next();
        expectOp(";");
        return s;
    }

    // The statement's tokens up to its ';', refusing what this server does not run inside blocks.
    Range sqlText() {
        // The range leaves out the ';', which the callers consume once they have taken the clauses
        // apart.
        Range r = scan({}, {";"}, ";");
        int depth = 0;
        for (std::size_t i = r.first; i < r.last; ++i) {
            const Token& tok = t_[i];
            if (tok.isOp("(")) ++depth;
            if (tok.isOp(")")) --depth;
            if (tok.is("BULK")) unsupported(tok, "BULK COLLECT is");
            if (tok.is("CURRENT") && at(i + 1).is("OF")) unsupported(tok, "WHERE CURRENT OF is");
        }
        return r;
    }

    Stmt& parseSql(Stmt& s) {
        s.kind = Stmt::Kind::Sql;
        s.sql = sqlText();
        parseReturning(s);
        expectOp(";");
        return s;
    }

    // INSERT/UPDATE/DELETE ... RETURNING exprs INTO targets: the parts the interpreter reads the
    // returned row with.
    void parseReturning(Stmt& s) {
        // Only tokens outside parentheses are looked at, so clauses of subqueries are passed over.
        // Zero can mean "not found" because token 0 is the block's own BEGIN or DECLARE.
        int depth = 0;
        std::size_t ret = 0, into = 0, where = 0;
        for (std::size_t i = s.sql.first; i < s.sql.last; ++i) {
            const Token& tok = t_[i];
            if (tok.isOp("(")) ++depth;
            if (tok.isOp(")")) --depth;
            if (depth != 0) continue;
            if (!ret && !where && tok.is("WHERE")) where = i;
            if (!ret && (tok.is("RETURNING") || tok.is("RETURN"))) ret = i;
            // INTO counts only after RETURNING, so the one in INSERT INTO is not mistaken for it.
            if (ret && !into && tok.is("INTO")) into = i;
        }
        if (!ret) return;
        const Token& verb = t_[s.sql.first];
        if (verb.is("MERGE") || verb.is("LOCK")) unsupported(t_[ret], "RETURNING in " + verb.text + " is");
        if (!into) {
            p_ = s.sql.last;
            expected("into");
        }
        if (into == ret + 1) {
            p_ = into;
            expected("an expression");
        }
        s.returning = true;
        // Counting tokens from UPDATE in "UPDATE t SET a = 1 WHERE b = 2 RETURNING a INTO x", ret
        // is 10 and into is 12. returned is then [11, 12), just a; into is [10, 14), the whole
        // clause with its keyword; where is [7, 10), without the word WHERE.
        s.returned = Range{ret + 1, into};
        s.into = Range{ret, s.sql.last};
        // The table: after INSERT INTO, UPDATE, DELETE [FROM]; its alias when one follows.
        std::size_t i = s.sql.first + 1;
        if (t_[i].is("INTO") || t_[i].is("FROM")) ++i;
        std::size_t first = i;
        // Steps over a dotted name two tokens at a time. For "DELETE FROM hr.emp e WHERE", the
        // range starts at hr, moves on to emp and then takes in the alias e.
        while (i + 2 < ret && t_[i + 1].isOp("."))
            i += 2;
        ++i;
        // A word after the name is an alias unless it begins the next clause. A '(' is an
        // operator, so an INSERT column list stays out of the range.
        if (i < ret && (t_[i].kind == Tok::QuotedIdent ||
                        (t_[i].kind == Tok::Ident && !t_[i].is("SET") && !t_[i].is("WHERE") &&
                         !t_[i].is("VALUES") && !t_[i].is("SELECT"))))
            ++i;
        s.table = Range{first, i};
        if (verb.is("INSERT")) {
            for (std::size_t k = s.table.last; k < ret; ++k)
                if (t_[k].is("SELECT"))
                    compileError(t_[ret].line, t_[ret].col,
                                 "PL/SQL: ORA-00933: SQL command not properly ended");
        } else if (where) {
            // Without a WHERE clause the range is left as Stmt created it.
            s.where = Range{where + 1, ret};
        }
        targets(s, into + 1, s.sql.last);
    }

    // "a, :b, c" in [i, end) as the statement's INTO targets.
    void targets(Stmt& s, std::size_t i, std::size_t end) {
        // Works on indexes and touches p_ only to place an error, so on success the cursor is
        // still where the caller had it.
        for (;;) {
            const Token& tok = t_[i];
            // Catches an empty list as well as a trailing comma, since both bring i to the end
            // where a target is due.
            if (i >= end) {
                p_ = i;
                expected("an identifier");
            }
            if (tok.kind == Tok::Bind) {
                s.intoTargets.push_back(Target{true, tok.text, tok.quoted, tok.line, tok.col});
            } else if ((tok.kind == Tok::Ident && !kReserved.count(tok.text)) ||
                       tok.kind == Tok::QuotedIdent) {
                if (t_[i + 1].isOp(".")) unsupported(tok, "INTO a record field is");
                s.intoTargets.push_back(
                    Target{false, tok.text, tok.kind == Tok::QuotedIdent, tok.line, tok.col});
            } else {
                p_ = i;
                expected("an identifier");
            }
            ++i;
            if (i == end) break;
            if (!t_[i].isOp(",")) {
                p_ = i;
                expected(", from");
            }
            ++i;
        }
    }

    // CASE [selector] WHEN ... THEN stmts ... [ELSE stmts] END CASE;
    Stmt& parseCase(Stmt& s) {
        s.kind = Stmt::Kind::Case;
        next();
        // With a selector the WHEN parts hold values to compare with it; without one they hold
        // conditions. Both kinds are stored in cond.
        if (!cur().is("WHEN")) s.selector = expr({"WHEN", "ELSE"}, {}, "when");
        if (!cur().is("WHEN")) expected("when");
        while (accept("WHEN")) {
            Branch b;
            b.cond = expr({"THEN"}, {}, "then");
            expect("THEN");
            b.body = stmts({"WHEN", "ELSE", "END"});
            s.branches.push_back(std::move(b));
        }
        if (accept("ELSE")) {
            s.hasElse = true;
            s.elseBody = stmts({"END"});
        }
        expect("END");
        // The statement form closes with END CASE. The expression form closes with a bare END and
        // is handled by scan, never here.
        expect("CASE");
        if ((cur().kind == Tok::Ident || cur().kind == Tok::QuotedIdent) && at(p_ + 1).isOp(";")) next();
        expectOp(";");
        return s;
    }

    Stmt& parseSelectInto(Stmt& s) {
        s.kind = Stmt::Kind::SelectInto;
        s.sql = sqlText();
        int depth = 0;
        std::size_t into = 0, from = 0;
        for (std::size_t i = s.sql.first; i < s.sql.last; ++i) {
            const Token& tok = t_[i];
            if (tok.isOp("(")) ++depth;
            if (tok.isOp(")")) --depth;
            // In "SELECT (SELECT MAX(x) FROM t) INTO v FROM dual", the inner FROM is at depth 1
            // and is passed over.
            if (depth != 0) continue;
            if (!into && tok.is("INTO")) into = i;
            // FROM counts only once INTO has been seen. In "SELECT a INTO x FROM t", into is token
            // 2 and from is token 4, so the stored range covers "INTO x" and the targets run from
            // 3 up to 4.
            if (into && !from && tok.is("FROM")) from = i;
        }
        if (!into)
            compileError(s.line, s.col, "PLS-00428: an INTO clause is expected in this SELECT statement");
        if (!from) {
            p_ = s.sql.last;
            expected("from");
        }
        s.into = Range{into, from};
        targets(s, into + 1, from);
        expectOp(";");
        return s;
    }

    Program& prog_;
    // Refers to prog_.tokens, which must be filled before the Parser is built and left alone while
    // it runs, since methods hold references to tokens across calls to next.
    const std::vector<Token>& t_;
    // Index of the current token. Moved back only to point an error at an earlier token.
    std::size_t p_ = 0;
    int loopDepth_ = 0;
    std::vector<std::string> labels_; // the labels of the loops being read, innermost last
    // Above zero while a handler's statements are being read.
    int handlerDepth_ = 0;
    int nesting_ = 0;
};

} // namespace

Program parseProgram(std::string_view text) {
    Program prog;
    prog.source = std::string(text);
    // Tokenizes the stored copy, so token offsets index prog.source. Tokens hold offsets and their
    // own text, not pointers into the source, so the Program can be moved or copied.
    prog.tokens = tokenize(prog.source);
    Parser(prog).run();
    return prog;
}

} // namespace server::internal::plsql
