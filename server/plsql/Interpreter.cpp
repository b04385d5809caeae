// The block interpreter. Statements run in order on the caller's session; SQL text is sent as the
// block wrote it, with locals, loop records and SQL% attributes replaced by bind variables.
#include "server/plsql/Interpreter.h"

#include "server/internal/TableFunctions.h"
#include "server/sql/Functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace server::internal::plsql {
namespace {

// Folds byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// the negative values a plain char may hold.
std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Pads the number to five digits, so 54 gives "ORA-00054"; longer numbers are left whole. `code`
// is expected to be positive, since a minus sign would be counted as a digit.
std::string oraPrefix(int code) {
    std::string digits = std::to_string(code);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return "ORA-" + digits;
}

// Oracle's predefined exceptions and the error numbers they stand for.
const std::map<std::string, int, std::less<>> kPredefined = {
    {"NO_DATA_FOUND", 1403},     {"TOO_MANY_ROWS", 1422},       {"DUP_VAL_ON_INDEX", 1},
    {"ZERO_DIVIDE", 1476},       {"VALUE_ERROR", 6502},         {"INVALID_NUMBER", 1722},
    {"CASE_NOT_FOUND", 6592},    {"CURSOR_ALREADY_OPEN", 6511}, {"INVALID_CURSOR", 1001},
    {"LOGIN_DENIED", 1017},      {"NOT_LOGGED_ON", 1012},       {"PROGRAM_ERROR", 6501},
    {"STORAGE_ERROR", 6500},     {"TIMEOUT_ON_RESOURCE", 51},   {"ROWTYPE_MISMATCH", 6504},
    {"SYS_INVALID_ROWID", 1410}, {"ACCESS_INTO_NULL", 6530},    {"COLLECTION_IS_NULL", 6531}};

// Full wording for errors that are raised here by number alone. A code that is missing from this
// table still works: standardText falls back to the bare prefix.
const std::map<int, std::string> kStandardText = {
    {1403, "ORA-01403: no data found"},
    {1422, "ORA-01422: exact fetch returns more than requested number of rows"},
    {1, "ORA-00001: unique constraint violated"},
    {1476, "ORA-01476: divisor is equal to zero"},
    {6502, "ORA-06502: PL/SQL: numeric or value error"},
    {1722, "ORA-01722: invalid number"}};

std::string standardText(int code) {
    auto it = kStandardText.find(code);
    return it != kStandardText.end() ? it->second : oraPrefix(code) + ": ";
}

// Lets STANDARD.NO_DATA_FOUND and NO_DATA_FOUND find the same entry of kPredefined; 9 is the
// length of "STANDARD." with its dot.
std::string stripStandard(const std::string& name) {
    return name.rfind("STANDARD.", 0) == 0 ? name.substr(9) : name;
}

// Being noreturn, it may close a switch case or a branch without a break or a return after it;
// coerce and toNumber depend on that.
[[noreturn]] void valueError(const std::string& detail) {
    throw OracleError(6502,
                      "ORA-06502: PL/SQL: numeric or value error" + (detail.empty() ? "" : ": " + detail));
}

// Counts characters of UTF-8 text by skipping continuation bytes (10xxxxxx), so a two-byte "ã"
// counts as one. Declared lengths are compared with this count, not with bytes.
std::size_t charCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// x rounded half away from zero at `scale` decimals of its shortest decimal form, as a decimal
// NUMBER(p,s) rounds it: 2.675 is 2.68 though its binary value lies below.
double roundDecimal(double x, int scale) {
    // A double of this size has no fractional digits left, so there is nothing to round by
    // decimals.
    if (std::fabs(x) >= 1e17) return std::round(x);
    char buf[400];
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // double: 2.675 becomes "2.675", not the longer binary expansion. The buffer also holds very
    // small values, which need over 300 decimals in fixed form.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (ec != std::errc()) return x;
    std::string digits(buf, end);
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    auto dot = digits.find('.');
    // A value that already fits in `scale` decimals is returned untouched. `scale` must not be
    // negative here, because it is cast to an unsigned size.
    if (dot == std::string::npos || digits.size() - dot - 1 <= static_cast<std::size_t>(scale)) return x;
    // The first dropped digit alone decides. For 2.675 at scale 2 it is '5', so the kept digits
    // "267" become "268" and, with the point put back two places from the end, 2.68.
    bool up = digits[dot + 1 + static_cast<std::size_t>(scale)] >= '5';
    std::string kept = digits.substr(0, dot) + digits.substr(dot + 1, static_cast<std::size_t>(scale));
    if (up) {
        std::size_t k = kept.size();
        // Carries through trailing nines. 9.995 at scale 2 keeps "999", which turns to "000" and
        // then gets a leading 1: "1000", read as 10.00.
        while (k > 0 && kept[k - 1] == '9')
            kept[--k] = '0';
        if (k == 0)
            kept.insert(0, "1");
        else
            ++kept[k - 1];
    }
    if (scale > 0) kept.insert(kept.size() - static_cast<std::size_t>(scale), ".");
    double out = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), out);
    // The sign was taken off before rounding and returns here, which makes halves go away from
    // zero on both sides: -2.5 at scale 0 is -3.
    return negative ? -out : out;
}

// An exception travelling through the block: the error as Oracle words it, where it was raised.
struct PlError {
    int code = 0;        // Oracle error number; 0 for a user-defined exception without a number
    std::string message; // "ORA-20001: text", possibly followed by the raiser's own ORA-06512 lines
    std::string trace;   // "\nORA-06512: at line N"
    int userId = 0;      // identity of a user-defined exception

    // The number as SQLCODE shows it: positive 1 for a user-defined exception without a number,
    // 100 for no data found, and otherwise the negated error number, so 1476 reads -1476.
    int sqlcode() const {
        if (userId && code == 0) return 1;
        return code == 1403 ? 100 : -code;
    }
    // Cuts the message at the first ORA-06512 line, so a block that stores SQLERRM gets the error
    // text without the call trace that a routine such as raiseApplicationError appended.
    std::string sqlerrm() const {
        if (userId && code == 0) return "User-Defined Exception";
        auto cut = message.find("\nORA-06512:");
        return cut == std::string::npos ? message : message.substr(0, cut);
    }
};

// How a statement list ended. Everything but Normal stops the enclosing lists; for Exit and
// Continue the member leaving_ tells which loop is meant.
enum class Flow { Normal, Exit, Continue, Return };

// A running local. Assignments to constants are refused by checkTarget before the block starts.
struct Var {
    TypeSpec type;
    Value value;
    bool constant = false;
    bool notNull = false;
    // Zero for everything but an exception. declare gives each exception a fresh number, and
    // handlers compare that number, so equal names in different blocks stay different exceptions.
    int excId = 0;
    int excCode = 0;
};

// values[i] belongs to columns[i]. Field access searches the columns and then uses the same index
// in the values.
struct Record {
    std::vector<Column> columns;
    std::vector<Value> values;
};

// The names of one running block or FOR loop. Variables and records are kept apart, so findRecord
// must also look at vars to respect hiding.
struct Scope {
    std::map<std::string, Var> vars;
    std::map<std::string, Record> records;
};

struct BindSlot {
    std::string name; // as the caller gave it
    Value value;
    // Set by the first write from the block. Only slots marked this way are handed back to the
    // caller by run.
    bool assigned = false;
};

struct Sql {
    std::string text;
    Binds binds;
};

// Names the compile pass knows in one scope.
enum class NameKind { Var, Constant, Exception, Record };
struct Name {
    NameKind kind = NameKind::Var;
    VarKind type = VarKind::Any;
    TypeSpec declared; // the declared type, for %TYPE of this name
    // Used to write the right number of NULLs for INSERT ... VALUES r during the check. It stays 0
    // for the record of a FOR loop, whose columns are not looked up then.
    std::size_t fields = 0; // a %ROWTYPE record's columns
};
using Names = std::vector<std::map<std::string, Name>>;

// How a piece of text is read: a PL/SQL expression (every name a local) or an SQL statement
// (names are columns of its tables first, then locals).
enum class Mode { Expr, Query, Dml };

// Runs one parsed block in two passes. The first walks the whole tree with a stack of Names and
// has the SQL engine read each text; the second executes with a stack of Scope. Both build SQL
// through append, and checkNames_ decides which of the two stacks it consults. An instance serves
// a single run, since binds, scopes and caches are kept in its members.
class Interpreter {
public:
    Interpreter(StatementRunner& runner, const Program& prog, const Binds& binds)
        : runner_(runner), prog_(prog), t_(prog.tokens) {
        // The binds are copied, so writes by the block reach the caller only through the outBinds
        // of the result.
        for (const auto& b : binds)
            binds_.push_back(BindSlot{b.name, b.value, false});
    }

    ExecResult run() {
        // Must come first: the text checks below build SQL and look up the binds, which has to
        // succeed by then. checkBlock in turn fills the resolved types that declare needs later.
        checkBinds();
        Names names;
        checkBlock(prog_.block, names, false);
        choosePrefix();

        // Undoing a failed block's own work is the session's part: it runs each block as one statement.
        try {
            // The returned flow is ignored, as a RETURN that gets this far simply ends the block.
            execBlock(prog_.block);
        } catch (const PlError& e) {
            if (e.userId && e.code == 0)
                throw OracleError(6510, "ORA-06510: PL/SQL: unhandled user-defined exception" + e.trace);
            throw OracleError(e.code, e.message + e.trace);
        }
        ExecResult out;
        // A block reports one affected row whatever its statements changed; their counts are
        // visible inside it through SQL%ROWCOUNT.
        out.rowsAffected = 1;
        for (const auto& slot : binds_)
            if (slot.assigned) out.outBinds.push_back(Bind{slot.name, slot.value});
        return out;
    }

private:
    // ---- checks made before anything runs, as Oracle compiles a block before running it ----

    void checkBinds() const {
        for (const auto& tok : t_)
            if (tok.kind == Tok::Bind && !findBindConst(tok.text, tok.quoted))
                throw OracleError(1008, "ORA-01008: not all variables bound");
    }

    // Searches from the innermost scope outwards, so a nearer declaration hides an outer one of
    // the same name. Returns null when the name is unknown.
    static const Name* lookup(const Names& names, const std::string& n) {
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            auto f = it->find(n);
            if (f != it->end()) return &f->second;
        }
        return nullptr;
    }

    // Decides before the run whether something can be written to. Binds pass at once because
    // checkBinds has already found them.
    void checkTarget(const Target& target, const Names& names) const {
        if (target.bind) return;
        // For "RECORD.FIELD" only the record is verified here. The field name is looked up when
        // assign runs, and an unknown one raises PLS-00302 then.
        if (auto dot = target.name.find('.'); dot != std::string::npos) {
            const Name* rec = lookup(names, target.name.substr(0, dot));
            if (!rec || rec->kind != NameKind::Record)
                compileError(target.line, target.col,
                             "PLS-00201: identifier '" + target.name + "' must be declared");
            return;
        }
        const Name* k = lookup(names, target.name);
        if (!k)
            compileError(target.line, target.col,
                         "PLS-00201: identifier '" + target.name + "' must be declared");
        // Constants, exceptions and whole records are refused. The counter of a numeric FOR loop
        // is entered as a constant, so assigning to it ends here too.
        if (k->kind != NameKind::Var)
            compileError(target.line, target.col,
                         "PLS-00363: expression '" + target.name +
                             "' cannot be used as an assignment target");
    }

    void checkException(const std::string& name, int line, int col, const Names& names) const {
        if (kPredefined.count(stripStandard(name))) return;
        const Name* k = lookup(names, name);
        if (!k || k->kind != NameKind::Exception)
            compileError(line, col, "PLS-00201: identifier '" + name + "' must be declared");
    }

    // name%TYPE: a local's declared type, or a column's with its precision, scale and length.
    TypeSpec anchoredType(const Decl& d, const Names& names) {
        const Range& r = d.type.anchor;
        const Token& first = t_[r.first];
        auto undeclared = [&]() {
            compileError(first.line, first.col, "PLS-00201: identifier '" + text(r) + "' must be declared");
        };
        // A single token can only name a local; a column needs at least TABLE.COLUMN, which is
        // three tokens.
        if (r.last - r.first == 1) {
            const Name* n = lookup(names, first.text);
            // Records and exceptions have no scalar type that another local could take over.
            if (!n || (n->kind != NameKind::Var && n->kind != NameKind::Constant)) undeclared();
            return n->declared;
        }
        // Leaves off the last two tokens, the dot and the column. For S.T.C the five tokens split
        // into the table S.T and the column C.
        Range table{r.first, r.last - 2};
        ExecResult res;
        try {
            // The false condition returns no rows; only the description of the column is wanted.
            res = runner_.runSql("SELECT " + text(Range{r.last - 1, r.last}) + " FROM " + text(table) +
                                     " WHERE 1 = 0",
                                 {});
        } catch (const OracleError& e) {
            // Error 54 means that the object is locked, so it is passed on instead of being
            // reported as an undeclared name.
            if (e.code() == 54) throw;
            undeclared();
        }
        if (res.result.columns.size() != 1) return TypeSpec{};
        return specOf(res.result.columns[0]);
    }

    // The columns of [schema.]table%ROWTYPE.
    std::vector<Column> rowtypeColumns(const Decl& d) {
        const Range& r = d.type.anchor;
        try {
            // The query fetches no rows and yields the columns in table order, which is the order
            // used later when a whole record is inserted or filled.
            return runner_.runSql("SELECT * FROM " + text(r) + " WHERE 1 = 0", {}).result.columns;
        } catch (const OracleError& e) {
            if (e.code() == 54) throw;
            const Token& first = t_[r.first];
            compileError(first.line, first.col, "PLS-00201: identifier '" + text(r) + "' must be declared");
        }
    }

    // A local's type for a column's.
    static TypeSpec specOf(const Column& c) {
        // Starts as Any, so a column of a type not listed below gives a local that stores values
        // without converting them.
        TypeSpec ts;
        switch (c.type) {
        case ColumnType::Number:
            ts.kind = VarKind::Number;
            ts.precision = c.precision;
            ts.scale = c.scale;
            break;
        case ColumnType::Varchar2:
        case ColumnType::Char:
            ts.kind = c.type == ColumnType::Char ? VarKind::Char : VarKind::Varchar2;
            // Without a known size the length becomes 32767. A length of 0 would make toText
            // refuse every text that is not empty.
            ts.length = c.size > 0 ? c.size : 32767;
            break;
        case ColumnType::Date:
            ts.kind = VarKind::Date;
            break;
        case ColumnType::Blob:
            ts.kind = VarKind::Blob;
            break;
        case ColumnType::Clob:
            ts.kind = VarKind::Clob;
            break;
        default:
            break;
        }
        return ts;
    }

    void checkIntoTargets(const Stmt& s, const Names& names) const {
        // Only a sole target may be a record. In a longer list each target must be a variable, a
        // bind or a record field.
        if (s.intoTargets.size() == 1 && !s.intoTargets[0].bind) {
            const Name* n = lookup(names, s.intoTargets[0].name);
            if (n && n->kind == NameKind::Record) return; // INTO a record: its fields in order
        }
        for (const auto& t : s.intoTargets)
            checkTarget(t, names);
    }

    // The type to use for a declaration, with name%TYPE already resolved. `at` relies on
    // checkBlock having visited this declaration, and the key is its address, so the program must
    // not be moved or copied between the two passes.
    const TypeSpec& declType(const Decl& d) const {
        if (d.type.anchor.empty() || d.type.rowtype) return d.type;
        return anchored_.at(&d);
    }

    void checkBlock(const Block& b, Names& names, bool inHandler) {
        names.emplace_back();
        for (const auto& d : b.decls) {
            // Resolved in declaration order against the names entered so far, which lets a later
            // local of the same block refer to an earlier one: A NUMBER(5); B A%TYPE.
            if (!d.type.anchor.empty() && !d.type.rowtype) anchored_[&d] = anchoredType(d, names);
            const TypeSpec& ts = declType(d);
            NameKind k = ts.kind == VarKind::Exception ? NameKind::Exception
                         : d.constant                  ? NameKind::Constant
                                                       : NameKind::Var;
            if (d.type.rowtype) {
                // The columns are remembered for declare, so the table is described once and not
                // again each time the block is entered.
                rowtypes_[&d] = rowtypeColumns(d);
                names.back()[d.name] = Name{NameKind::Record, VarKind::Any, TypeSpec{}, rowtypes_[&d].size()};
                continue;
            }
            names.back()[d.name] = Name{k, ts.kind, ts, 0};
        }
        for (const auto& d : b.decls)
            if (d.hasInit) checkExpr(d.init, declType(d).kind == VarKind::Boolean, names);
        for (const auto& p : b.pragmas) {
            auto f = names.back().find(p.name);
            if (f == names.back().end() || f->second.kind != NameKind::Exception)
                compileError(p.line, p.col,
                             "PLS-00109: unknown exception name '" + p.name + "' in PRAGMA EXCEPTION_INIT");
        }
        checkList(b.body, names, inHandler);
        // Handlers are checked while the block's names are still on the stack, as its locals
        // remain visible in them at run time.
        for (const auto& h : b.handlers) {
            for (std::size_t i = 0; i < h.names.size(); ++i)
                checkException(h.names[i], h.where[i].first, h.where[i].second, names);
            checkList(h.body, names, true);
        }
        names.pop_back();
    }

    void checkList(const StmtList& list, Names& names, bool inHandler) {
        for (const auto& s : list)
            checkStmt(s, names, inHandler);
    }

    // The SQL engine reads the text through with every local bound to NULL: what it refuses refuses
    // the whole block before anything ran.
    void checkText(const Range& r, const Range* omit, Mode mode, bool condition, const Names& names, int line,
                   int col) {
        if (r.empty()) return;
        // Clears checkNames_ on every way out, exceptions included. While it is set, locals read
        // as NULL from the checked names; left set, it would keep the running block from seeing
        // its values.
        struct Reset {
            const Names*& p;
            ~Reset() { p = nullptr; }
        } reset{checkNames_};
        checkNames_ = &names;
        Sql sql = build(r, omit, mode);
        // The SQL engine reads only whole statements, so an expression is wrapped in a query on
        // DUAL and a condition in the CASE form that cond also uses.
        if (mode == Mode::Expr)
            sql.text = condition ? condSql(sql.text) : "SELECT " + sql.text + " FROM DUAL";
        try {
            runner_.checkSql(sql.text);
        } catch (const OracleError& e) {
            if (e.code() == 54) throw; // a lock, not the text
            std::string what = e.what();
            std::string first = what.substr(0, what.find('\n'));
            std::string detail = "PL/SQL: " + first;
            const std::string invalid = "\": invalid identifier";
            // Picks the name out of a message such as ORA-00904: "FOO": invalid identifier, where
            // the 12 characters before FOO are the code, colon, blank and opening quote. In an
            // expression this is an undeclared PL/SQL name, so it is reported as PLS-00201 for
            // FOO.
            if (mode == Mode::Expr && e.code() == 904 && first.size() > invalid.size() + 12 &&
                first.compare(first.size() - invalid.size(), invalid.size(), invalid) == 0) {
                std::string name = first.substr(12, first.size() - invalid.size() - 12);
                // A name of several parts keeps the engine's own wording, because the text between
                // the outer quotes would still contain quotes and a dot.
                if (name.find("\".\"") == std::string::npos)
                    detail = "PLS-00201: identifier '" + name + "' must be declared";
            }
            compileError(
                line, col,
                detail + "\nORA-06550: line " + std::to_string(line) + ", column " + std::to_string(col) +
                    ":\nPL/SQL: " + (mode == Mode::Expr ? "Statement ignored" : "SQL Statement ignored"));
        }
    }

    void checkExpr(const Range& r, bool condition, const Names& names) {
        // Missing parts are accepted, so callers may pass optional ranges; a query loop, for
        // instance, passes its unused bounds.
        if (r.empty()) return;
        const Token& tok = t_[r.first];
        if (r.last - r.first == 1) { // a literal or a name: nothing for the SQL engine to read
            if (tok.kind == Tok::Number || tok.kind == Tok::String || tok.kind == Tok::Bind) return;
            // A known local needs no reading by the engine, but an unknown word goes on to
            // checkText, which turns the refusal into a compile error.
            if (isWord(tok) &&
                (lookup(names, tok.text) || tok.is("NULL") || tok.is("TRUE") || tok.is("FALSE")))
                return;
        }
        checkText(r, nullptr, Mode::Expr, condition, names, tok.line, tok.col);
    }

    // A "RECORD.FIELD" name is not found by the lookup and counts as not Boolean, so its
    // expression is checked as an ordinary value.
    bool isBooleanTarget(const Target& target, const Names& names) const {
        if (target.bind) return false;
        const Name* n = lookup(names, target.name);
        return n && n->type == VarKind::Boolean;
    }

    // Visits every branch and loop body, including those that will not run, so an error in a
    // rarely used branch refuses the block before any statement has taken effect.
    void checkStmt(const Stmt& s, Names& names, bool inHandler) {
        switch (s.kind) {
        case Stmt::Kind::Assign:
            checkTarget(s.target, names);
            checkExpr(s.expr, isBooleanTarget(s.target, names), names);
            break;
        case Stmt::Kind::SelectInto:
            checkIntoTargets(s, names);
            // The INTO part is left out because it names PL/SQL targets, which the SQL engine
            // cannot resolve.
            checkText(s.sql, &s.into, Mode::Query, false, names, s.line, s.col);
            break;
        case Stmt::Kind::Sql:
            for (const auto& t : s.intoTargets)
                checkTarget(t, names);
            checkText(s.sql, s.returning ? &s.into : nullptr, Mode::Dml, false, names, s.line, s.col);
            break;
        case Stmt::Kind::Call:
            checkCall(s, names);
            for (const auto& a : s.args)
                checkExpr(a, false, names);
            break;
        case Stmt::Kind::Raise:
            if (!s.raiseName.empty()) checkException(s.raiseName, s.line, s.col, names);
            break;
        case Stmt::Kind::If:
            for (const auto& br : s.branches) {
                checkExpr(br.cond, true, names);
                checkList(br.body, names, inHandler);
            }
            checkList(s.elseBody, names, inHandler);
            break;
        case Stmt::Kind::Case:
            checkExpr(s.selector, false, names);
            for (const auto& br : s.branches) {
                // Without a selector the WHEN parts are conditions; with one they are values to
                // compare with it, and they are checked as plain expressions.
                checkExpr(br.cond, s.selector.empty(), names);
                checkList(br.body, names, inHandler);
            }
            checkList(s.elseBody, names, inHandler);
            break;
        case Stmt::Kind::Exit:
        case Stmt::Kind::Continue:
            if (s.hasCond) checkExpr(s.cond, true, names);
            break;
        case Stmt::Kind::ForQuery:
        case Stmt::Kind::ForRange:
            if (s.kind == Stmt::Kind::ForQuery)
                checkText(s.query, nullptr, Mode::Query, false, names, s.line, s.col);
            // Query and bounds are checked before the loop's name is added: they are evaluated
            // before the loop starts and cannot refer to its counter or record.
            checkExpr(s.low, false, names);
            checkExpr(s.high, false, names);
            names.emplace_back();
            names.back()[s.loopVar] = s.kind == Stmt::Kind::ForQuery
                                          ? Name{NameKind::Record, VarKind::Any, TypeSpec{}, 0}
                                          : Name{NameKind::Constant, VarKind::Integer,
                                                 TypeSpec{VarKind::Integer, 0, -1, 0, Range{}, false}, 0};
            checkList(s.body, names, inHandler);
            names.pop_back();
            break;
        case Stmt::Kind::While:
        case Stmt::Kind::Loop:
            // A plain LOOP has no condition; a WHILE brings its own through the same field.
            if (s.hasCond) checkExpr(s.cond, true, names);
            checkList(s.body, names, inHandler);
            break;
        case Stmt::Kind::Block:
            checkBlock(*s.block, names, inHandler);
            break;
        default:
            break;
        }
    }

    static bool isRaiseApplicationError(const std::string& name) {
        return name == "RAISE_APPLICATION_ERROR" || name == "DBMS_STANDARD.RAISE_APPLICATION_ERROR";
    }

    // Verifies the call's shape before the run, so that `call` can use the routine and its slots
    // without testing them again.
    void checkCall(const Stmt& s, const Names& names) const {
        if (isRaiseApplicationError(s.routine)) {
            if (s.args.size() < 2 || s.args.size() > 3)
                compileError(
                    s.line, s.col,
                    "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
            return;
        }
        // A local hides a routine of the same unqualified name, and a local cannot be called. A
        // qualified name goes straight to the routine table.
        if (s.routine.find('.') == std::string::npos && lookup(names, s.routine))
            compileError(s.line, s.col, "PLS-00221: '" + s.routine + "' is not a procedure or is undefined");
        const RoutineInfo* info = findRoutine(s.routine);
        if (!info) compileError(s.line, s.col, "PLS-00201: identifier '" + s.routine + "' must be declared");
        if (info->isFunction)
            compileError(s.line, s.col, "PLS-00221: '" + s.routine + "' is not a procedure or is undefined");
        std::vector<int> slots;
        // slots lists the parameters in their order, each with the index of its argument in
        // s.args. The count tested below is therefore that of filled slots, not of written
        // arguments.
        bool bound = argumentSlots(s, *info, slots);
        int n = static_cast<int>(slots.size());
        if (!bound || n < info->minArgs || n > info->maxArgs)
            compileError(s.line, s.col,
                         "PLS-00306: wrong number or types of arguments in call to '" + s.routine + "'");
        for (int pos : info->outArgs) {
            // An optional out parameter that was left out needs no target; `call` skips it in the
            // same way when it writes results back.
            if (pos >= n || slots[static_cast<std::size_t>(pos)] < 0) continue;
            const Range& r = s.args[static_cast<std::size_t>(slots[static_cast<std::size_t>(pos)])];
            std::optional<Target> target = argTarget(r);
            if (!target) {
                const Token& tok = t_[r.first];
                compileError(tok.line, tok.col,
                             "PLS-00363: expression '" + text(r) +
                                 "' cannot be used as an assignment target");
            }
            // Also refuses constants: the routine would write to them through assign, which makes
            // no such test itself.
            checkTarget(*target, names);
        }
    }

    // For each parameter slot of the call, the argument that fills it (-1: none, NULL).
    static bool argumentSlots(const Stmt& s, const RoutineInfo& info, std::vector<int>& slots) {
        // One named argument is enough to switch to matching by parameter name. Otherwise argument
        // k simply fills slot k.
        bool named =
            std::any_of(s.argNames.begin(), s.argNames.end(), [](const auto& n) { return !n.empty(); });
        if (named) return orderArguments(info.params, info.minArgs, info.maxArgs, s.argNames, slots);
        slots.clear();
        for (std::size_t k = 0; k < s.args.size(); ++k)
            slots.push_back(static_cast<int>(k));
        return true;
    }

    // An argument written back by the routine must be a plain local or bind variable.
    std::optional<Target> argTarget(const Range& r) const {
        // Anything longer than one token, such as X + 1 or REC.FIELD, is not accepted as a place
        // to write to.
        if (r.last - r.first != 1) return std::nullopt;
        const Token& tok = t_[r.first];
        if (tok.kind == Tok::Bind) return Target{true, tok.text, tok.quoted, tok.line, tok.col};
        if (tok.kind == Tok::Ident || tok.kind == Tok::QuotedIdent)
            return Target{false, tok.text, tok.kind == Tok::QuotedIdent, tok.line, tok.col};
        return std::nullopt;
    }

    // Cuts the text from the source instead of joining tokens, so the blanks and comments between
    // them survive exactly as written.
    std::string text(const Range& r) const {
        if (r.empty()) return {};
        return prog_.source.substr(t_[r.first].begin, t_[r.last - 1].end - t_[r.first].begin);
    }

    // ---- binds and names ----

    static bool sameBind(const BindSlot& slot, const std::string& name, bool quoted) {
        // An unquoted name is expected in upper case already, so only the caller's side is folded:
        // a bind supplied as p_id answers :P_ID. A quoted name must match letter for letter.
        return quoted ? slot.name == name : upper(slot.name) == name;
    }
    const BindSlot* findBindConst(const std::string& name, bool quoted) const {
        for (const auto& slot : binds_)
            if (sameBind(slot, name, quoted)) return &slot;
        return nullptr;
    }
    // Every bind of the block was checked to be supplied before it ran.
    BindSlot& bindSlot(const std::string& name, bool quoted) {
        for (auto& slot : binds_)
            if (sameBind(slot, name, quoted)) return slot;
        throw OracleError(1008, "ORA-01008: not all variables bound");
    }

    // Generated binds are called prefix plus number, so no caller's bind may begin with the
    // prefix. If the caller supplies plsql_1, the prefix grows to "PLSQL_X_"; each turn lengthens
    // it, so the loop ends.
    void choosePrefix() {
        prefix_ = "PLSQL_";
        for (;;) {
            bool clash = false;
            for (const auto& slot : binds_)
                clash = clash || upper(slot.name).rfind(prefix_, 0) == 0;
            if (!clash) return;
            prefix_ += "X_";
        }
    }

    // The pointer stays usable until its scope is popped. Adding other variables does not move it,
    // as map entries keep their place.
    Var* findVar(const std::string& name) {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = it->vars.find(name);
            if (f != it->vars.end()) return &f->second;
        }
        return nullptr;
    }
    Record* findRecord(const std::string& name) {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = it->records.find(name);
            if (f != it->records.end()) return &f->second;
            if (it->vars.count(name)) return nullptr; // a nearer local hides the record
        }
        return nullptr;
    }

    // Returns a reference into the record, so the value must be used or copied before the record
    // changes. Unlike the names of locals, a missing field is noticed only when this runs.
    const Value& field(Record& rec, const Token& tok) {
        for (std::size_t i = 0; i < rec.columns.size(); ++i) {
            const std::string& col = rec.columns[i].name;
            if (tok.kind == Tok::QuotedIdent ? col == tok.text : upper(col) == tok.text) return rec.values[i];
        }
        compileError(tok.line, tok.col, "PLS-00302: component '" + tok.text + "' must be declared");
    }

    // ---- SQL text with locals bound ----

    // Column names in an INSERT column list or on the left of SET col = ...: Oracle resolves those
    // as columns, never as locals.
    std::set<std::size_t> columnPositions(const Range& r) const {
        // Holds token positions, not names, because the same word may be a column in one place and
        // a local in another: in SET NOME = NOME only the left one is recorded here.
        std::set<std::size_t> cols;
        bool inSet = false;
        for (std::size_t i = r.first; i < r.last; ++i) {
            const Token& tok = t_[i];
            if (tok.is("SET")) inSet = true;
            if (tok.is("WHERE") || tok.is("WHEN") || tok.is("VALUES") || tok.is("FROM")) inSet = false;
            // In the SET part a column is a word after SET or a comma and before "=". Looking back
            // one token is possible because SET itself comes before it.
            if (inSet && tok.kind == Tok::Ident && i + 1 < r.last && t_[i + 1].isOp("=") &&
                (t_[i - 1].is("SET") || t_[i - 1].isOp(",")))
                cols.insert(i);
            if (tok.is("INSERT")) {
                std::size_t j = i + 1;
                if (j < r.last && t_[j].is("INTO")) {
                    ++j;
                    // Steps over the schema qualifiers to reach the table name, then over an
                    // optional alias, so that the parenthesis found next is the column list.
                    while (j + 1 < r.last && (t_[j].kind == Tok::Ident || t_[j].kind == Tok::QuotedIdent) &&
                           t_[j + 1].isOp("."))
                        j += 2;
                    if (j < r.last && (t_[j].kind == Tok::Ident || t_[j].kind == Tok::QuotedIdent)) ++j;
                    if (j < r.last && t_[j].kind == Tok::Ident && !t_[j].is("VALUES") && !t_[j].is("SELECT"))
                        ++j; // alias
                }
                if (j < r.last && t_[j].isOp("(")) {
                    for (++j; j < r.last && !t_[j].isOp(")"); ++j)
                        if (t_[j].kind == Tok::Ident) cols.insert(j);
                }
            }
        }
        return cols;
    }

    static bool isWord(const Token& tok) { return tok.kind == Tok::Ident || tok.kind == Tok::QuotedIdent; }

    // Words after which a name is an operand, not an alias.
    static bool leadsOperand(const Token& tok) {
        static const std::set<std::string, std::less<>> words = {
            "SELECT",    "DISTINCT", "UNIQUE", "ALL",     "ANY",    "SOME",   "WHERE",  "AND",       "OR",
            "NOT",       "THEN",     "ELSE",   "WHEN",    "CASE",   "BY",     "IN",     "IS",        "ON",
            "SET",       "VALUES",   "LIKE",   "BETWEEN", "EXISTS", "PRIOR",  "ESCAPE", "INTO",      "FROM",
            "HAVING",    "USING",    "WITH",   "JOIN",    "UPDATE", "DELETE", "INSERT", "MERGE",     "UNION",
            "INTERSECT", "MINUS",    "EXCEPT", "FIRST",   "NEXT",   "OFFSET", "FETCH",  "RETURNING", "RETURN",
            "DEFAULT",   "MOD",      "START",  "CONNECT", "ORDER",  "GROUP",  "TABLE",  "ROWS",      "LEFT",
            "RIGHT",     "INNER",    "OUTER",  "FULL",    "CROSS",  "NATURAL"};
        // A quoted identifier is not a keyword, even if it spells one, so a name after it is taken
        // as its alias.
        return tok.kind == Tok::Ident && words.count(tok.text);
    }

    // Names inside an SQL statement that are no locals: its tables, their aliases, select-list
    // aliases, and the columns of the tables it reads (Oracle takes a column before a local).
    struct SqlNames {
        std::set<std::size_t> positions;
        std::set<std::string> columns; // upper case unless quoted
    };

    // Once per statement of the block: no DDL runs inside a block to change the tables' columns.
    const SqlNames& sqlNames(const Range& r, Mode mode) {
        static const SqlNames none;
        if (mode == Mode::Expr) return none;
        // The starting token identifies the statement. The mode belongs to the key because column
        // positions are collected only for Dml, and the same start could be read both ways.
        auto key = std::make_pair(r.first, mode == Mode::Dml);
        auto found = sqlNames_.find(key);
        if (found != sqlNames_.end()) return found->second;
        // The result from the check is used again at run time. Callers may hold the reference
        // while other statements are added, since map entries do not move.
        return sqlNames_[key] = readSqlNames(r, mode);
    }

    // Works in two passes: the first finds the tables and loads their columns, the second marks
    // the words that stand where an alias would. append then leaves both kinds as written instead
    // of binding locals.
    SqlNames readSqlNames(const Range& r, Mode mode) {
        SqlNames out;
        out.positions = mode == Mode::Dml ? columnPositions(r) : std::set<std::size_t>{};
        // One entry per open parenthesis, so a comma inside a function call or subquery is not
        // mistaken for one that separates tables. In FROM A, (SELECT F(X, Y) FROM B), C the comma
        // after X belongs to an inner level.
        std::vector<bool> fromList{false}; // per parenthesis depth: inside a FROM list
        std::set<std::string> tables;
        std::string insertTarget;
        for (std::size_t i = r.first; i < r.last; ++i) {
            const Token& tok = t_[i];
            if (tok.isOp("(")) {
                fromList.push_back(false);
                continue;
            }
            if (tok.isOp(")")) {
                // The outermost entry is kept even if the parentheses do not balance, because the
                // code below reads back() without a test.
                if (fromList.size() > 1) fromList.pop_back();
                continue;
            }
            if (tok.is("FROM") || tok.is("JOIN") || tok.is("USING")) fromList.back() = true;
            for (const char* w :
                 {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION", "INTERSECT", "MINUS",
                  "EXCEPT", "ON", "FETCH", "FOR", "SET", "VALUES", "SELECT", "WHEN"})
                if (tok.is(w)) fromList.back() = false;
            bool tableAhead = tok.is("FROM") || tok.is("JOIN") || tok.is("USING") || tok.is("UPDATE") ||
                              tok.is("INTO") || tok.is("DELETE") || (tok.isOp(",") && fromList.back());
            // EXTRACT(YEAR FROM d), TRIM(LEADING 'x' FROM s): no table follows
            if (tok.is("FROM") && i > r.first &&
                (t_[i - 1].kind == Tok::String || t_[i - 1].kind == Tok::Bind || t_[i - 1].isOp(")") ||
                 (isWord(t_[i - 1]) && !leadsOperand(t_[i - 1]) && i - 1 > r.first && t_[i - 2].isOp("("))))
                tableAhead = false;
            // Otherwise the commas that follow such a FROM at this level would seem to separate
            // tables.
            if (tok.is("FROM") && !tableAhead) fromList.back() = false;
            // After SELECT or RETURNING, INTO is followed by PL/SQL targets; only INSERT INTO and
            // MERGE INTO name a table.
            if (tok.is("INTO") && i > r.first && !t_[i - 1].is("INSERT") && !t_[i - 1].is("MERGE"))
                tableAhead = false;
            // A subquery begins with a parenthesis, not a word, and is passed over here; its own
            // FROM is met later in the same walk.
            if (!tableAhead || i + 1 >= r.last || !isWord(t_[i + 1])) continue;
            std::size_t j = i + 1;
            std::string mapped = t_[j].text;
            // Marking the first word is enough, since append does not treat a word after a dot as
            // a local.
            out.positions.insert(j);
            while (j + 2 < r.last && t_[j + 1].isOp(".") && isWord(t_[j + 2])) {
                j += 2;
                mapped += "." + t_[j].text;
            }
            // A word followed by a parenthesis is a call in the FROM list and has no table columns
            // to load.
            if (j + 1 < r.last && t_[j + 1].isOp("(")) continue; // a function, as TABLE(...)
            if (tok.is("INTO") && t_[i - 1].is("INSERT"))
                insertTarget = mapped; // VALUES read locals, not the target's columns
            else
                tables.insert(mapped);
        }
        for (const auto& t : tables) {
            std::vector<std::string> cols = runner_.tableColumns(t);
            // An unqualified name that gives no columns is tried once more under the connected
            // user's schema.
            if (cols.empty() && t.find('.') == std::string::npos)
                cols = runner_.tableColumns(runner_.user() + "." + t);
            out.columns.insert(cols.begin(), cols.end());
        }
        // A word directly after a complete operand is an alias, as TOTAL in SUM(V) TOTAL. Keywords
        // such as WHERE after a table are marked as well, which merely leaves them as written.
        for (std::size_t i = r.first + 1; i < r.last; ++i) {
            const Token& prev = t_[i - 1];
            if (!isWord(t_[i])) continue;
            bool afterOperand = prev.is("AS") || prev.kind == Tok::QuotedIdent || prev.kind == Tok::Number ||
                                prev.kind == Tok::String || prev.kind == Tok::Bind || prev.isOp(")") ||
                                (prev.kind == Tok::Ident && !leadsOperand(prev) && !prev.is("AS"));
            if (afterOperand) out.positions.insert(i);
        }
        return out;
    }

    // A local as the text reads it: from the running scopes, or from the names a check knows.
    struct Local {
        VarKind type = VarKind::Any;
        Value value;
    };
    std::optional<Local> local(const std::string& name) {
        // During the check only the kind of the name matters and the value stays NULL. Records are
        // no single values, so they give nothing here and are handled by their fields.
        if (checkNames_) {
            const Name* n = lookup(*checkNames_, name);
            if (!n || n->kind == NameKind::Record) return std::nullopt;
            return Local{n->kind == NameKind::Exception ? VarKind::Exception : n->type, Value()};
        }
        if (Var* v = findVar(name)) return Local{v->type.kind, v->value};
        return std::nullopt;
    }
    bool isRecordName(const std::string& name) {
        if (checkNames_) {
            const Name* n = lookup(*checkNames_, name);
            return n && n->kind == NameKind::Record;
        }
        return findRecord(name) != nullptr;
    }

    struct Builder {
        Sql out;
        // Makes repeated uses of a local share one bind: X + X is sent with a single :PLSQL_1 used
        // twice.
        std::map<std::string, std::string> given; // local or field -> bind name
        // The caller's binds already added to the list, so one that appears several times in the
        // text is supplied once.
        std::set<std::string> callerBinds;
        // Runs on over several append calls into the same builder, so pieces put together into one
        // statement do not reuse a bind name.
        int counter = 0;
    };

    Sql build(const Range& r, const Range* omit, Mode mode) {
        Builder b;
        const SqlNames& names = sqlNames(r, mode);
        append(b, r, omit, mode, names);
        return std::move(b.out);
    }

    // The text of r with locals bound, added to b.
    void append(Builder& b, const Range& r, const Range* omit, Mode mode, const SqlNames& names) {
        Sql& out = b.out;
        // Returns the bind name for a key and adds the bind on first use. The key identifies the
        // source of the value; two different values under one key would wrongly share the first
        // one.
        auto bindValue = [&](const std::string& key, const Value& v) {
            auto f = b.given.find(key);
            if (f != b.given.end()) return f->second;
            std::string name = prefix_ + std::to_string(++b.counter);
            out.binds.push_back(Bind{name, v});
            b.given[key] = name;
            return name;
        };
        // End of the source already dealt with. The gap up to the next token is copied unchanged,
        // and a branch that swallows several tokens must move this on or their text would be
        // repeated.
        std::size_t prevEnd = r.empty() ? 0 : t_[r.first].begin;
        for (std::size_t i = r.first; i < r.last; ++i) {
            const Token& tok = t_[i];
            if (omit && i >= omit->first && i < omit->last) {
                prevEnd = tok.end; // the blank before the next token stays
                continue;
            }
            out.text += prog_.source.substr(prevEnd, tok.begin - prevEnd);
            prevEnd = tok.end;
            bool afterDot = i > r.first && t_[i - 1].isOp(".");
            const Token* next = i + 1 < r.last ? &t_[i + 1] : nullptr;
            const Token* next2 = i + 2 < r.last ? &t_[i + 2] : nullptr;
            if (tok.kind == Tok::Bind) {
                BindSlot& slot = bindSlot(tok.text, tok.quoted);
                // The caller's own spelling names the bind sent to the engine, while the text
                // keeps the block's spelling.
                if (b.callerBinds.insert(slot.name).second) out.binds.push_back(Bind{slot.name, slot.value});
                // a bound date reads as a date, not as its day number
                const bool date = slot.value.kind() == Value::Kind::Date;
                if (date) out.text += "TO_DATE(";
                out.text += prog_.source.substr(tok.begin, tok.end - tok.begin);
                if (date) out.text += ")";
                continue;
            }
            bool word = isWord(tok);
            // A parenthesis after VALUES is the ordinary form and fails the isWord test. A bare
            // record name is expanded into one value per column, in column order.
            if (mode == Mode::Dml && tok.is("VALUES") && next && isWord(*next) && (!next2 || !next2->isOp("(")) &&
                isRecordName(next->text)) {
                out.text += "VALUES (" + recordValues(next->text, bindValue) + ")"; // INSERT ... VALUES r
                ++i;
                prevEnd = t_[i].end;
                continue;
            }
            if (word && !afterDot) {
                if (tok.is("SQL") && next && next->isOp("%") && next2 && next2->kind == Tok::Ident) {
                    out.text += sqlAttribute(*next2, bindValue);
                    // Skips the percent sign and the attribute; the loop's own step then passes
                    // the last of the three tokens.
                    i += 2;
                    prevEnd = t_[i].end;
                    continue;
                }
                if (next && next->isOp(".") && next2 && isWord(*next2) && isRecordName(tok.text)) {
                    // During the check no record exists yet, so the field is bound as NULL and its
                    // name is not verified.
                    Value v = checkNames_ ? Value() : field(*findRecord(tok.text), *next2);
                    std::string name = bindValue(tok.text + "." + next2->text, v);
                    out.text += v.kind() == Value::Kind::Date ? "TO_DATE(:" + name + ")" : ":" + name;
                    i += 2;
                    prevEnd = t_[i].end;
                    continue;
                }
                if (tok.is("SQLERRM") && next && next->isOp("(") && !local(tok.text)) {
                    // Finds the parenthesis that closes the call, counting nested ones, so an
                    // argument such as (A + B) * C is taken whole. Nothing between the two, or no
                    // closing one, is refused.
                    std::size_t close = i + 1;
                    for (int depth = 0; close < r.last; ++close) {
                        if (t_[close].isOp("(")) ++depth;
                        if (t_[close].isOp(")") && --depth == 0) break;
                    }
                    if (close >= r.last || close == i + 2)
                        compileError(tok.line, tok.col,
                                     "PLS-00306: wrong number or types of arguments in call to 'SQLERRM'");
                    // The argument is evaluated at once and only the finished message is bound, as
                    // the SQL engine cannot know which error the block is handling.
                    Value message = checkNames_ ? Value() : sqlerrmOf(eval(Range{i + 2, close}));
                    out.text += ":" + bindValue("SQLERRM(" + text(Range{i + 2, close}) + ")", message);
                    i = close;
                    prevEnd = t_[i].end;
                    continue;
                }
                // A word before a dot is a qualifier, before a parenthesis a call and before "=>"
                // a parameter name. None of them is the value of a local.
                bool callOrQualifier = next && (next->isOp(".") || next->isOp("(") || next->isOp("=>"));
                // Columns win over locals, so a local that shares its name with a column of a
                // table being read is not bound in that statement.
                bool sqlName = names.positions.count(i) || names.columns.count(tok.text);
                if (!callOrQualifier && !sqlName) {
                    if (auto v = local(tok.text)) {
                        if (v->type == VarKind::Exception)
                            compileError(
                                tok.line, tok.col,
                                "PLS-00321: expression '" + tok.text +
                                    "' is inappropriate as the left hand side of an assignment statement");
                        std::string name = bindValue(tok.text, v->value);
                        // Booleans are stored as 1, 0 or NULL, and SQL has no Boolean value to
                        // bind. The comparison turns them back into a condition, and a NULL stays
                        // unknown.
                        if (v->type == VarKind::Boolean)
                            out.text += "(:" + name + " = 1)";
                        else if (v->type == VarKind::Date || v->value.kind() == Value::Kind::Date)
                            out.text += "TO_DATE(:" + name + ")"; // read as a date, never its day number
                        else if (mode == Mode::Expr &&
                                 (v->type == VarKind::Number || v->type == VarKind::Integer))
                            out.text += "TO_NUMBER(:" + name + ")"; // compares with text as a number
                        else
                            out.text += ":" + name;
                        continue;
                    }
                    if (tok.kind == Tok::Ident) {
                        // Reached only when no local has this name, so a declared TRUE or SQLCODE
                        // would take precedence.
                        if (tok.text == "TRUE" || tok.text == "FALSE") {
                            out.text += tok.text == "TRUE" ? "(1 = 1)" : "(1 = 0)";
                            continue;
                        }
                        if (tok.text == "SQLCODE" || tok.text == "SQLERRM") {
                            out.text +=
                                ":" + bindValue(tok.text, tok.text == "SQLCODE" ? sqlcode() : sqlerrm());
                            continue;
                        }
                    }
                }
            }
            // Everything not replaced above, keywords, operators, columns and literals, goes out
            // exactly as written.
            out.text += prog_.source.substr(tok.begin, tok.end - tok.begin);
        }
    }

    // A record's fields as binds, in order; NULLs of its width while the block is checked.
    template <class F> std::string recordValues(const std::string& name, F& bindValue) {
        std::string out;
        if (checkNames_) {
            const Name* n = lookup(*checkNames_, name);
            for (std::size_t k = 0; n && k < n->fields; ++k)
                out += k ? ", NULL" : "NULL";
            // A loop record's width is unknown during the check, so a single NULL stands in for
            // its fields.
            return out.empty() ? "NULL" : out;
        }
        Record* rec = findRecord(name);
        for (std::size_t k = 0; k < rec->values.size(); ++k) {
            // The key uses the position and not the column name, so two columns of the same name
            // in a query's result keep separate binds.
            std::string b = bindValue(name + ".#" + std::to_string(k), rec->values[k]);
            out += (k ? ", " : "") + (rec->values[k].kind() == Value::Kind::Date ? "TO_DATE(:" + b + ")" : ":" + b);
        }
        return out;
    }

    template <class F> std::string sqlAttribute(const Token& attr, F& bindValue) {
        if (attr.text == "ROWCOUNT") return ":" + bindValue("SQL%ROWCOUNT", rowcountValue());
        if (attr.text == "FOUND" || attr.text == "NOTFOUND") {
            // Before the first SQL statement both FOUND and NOTFOUND are unknown, and a comparison
            // with NULL gives exactly that.
            if (!rowcount_) return "(NULL = 1)";
            bool found = *rowcount_ > 0;
            // True when the question and the outcome agree: with 0 rows, FOUND gives (1 = 0) and
            // NOTFOUND gives (1 = 1).
            return (attr.text == "FOUND") == found ? "(1 = 1)" : "(1 = 0)";
        }
        // The implicit cursor is closed again by the time the block can ask about it.
        if (attr.text == "ISOPEN") return "(1 = 0)";
        compileError(attr.line, attr.col,
                     "PLS-00103: Encountered the symbol \"" + attr.text + "\" after SQL%");
    }

    // SQLERRM(code): the message of that error number, the one being handled's own words for its code.
    Value sqlerrmOf(Value code) {
        // The order of the tests below matters: the error being handled comes first, so its own
        // text, such as that of a -20001, is returned and not a general one.
        if (code.isNull()) return Value();
        if (code.kind() != Value::Kind::Integer && code.kind() != Value::Kind::Real)
            code = toNumber(TypeSpec{}, code);
        auto n = static_cast<std::int64_t>(std::llround(code.asReal()));
        if (!errors_.empty() && errors_.back().sqlcode() == n) return Value(errors_.back().sqlerrm());
        if (n == 0) return Value("ORA-0000: normal, successful completion");
        if (n == 1) return Value("User-Defined Exception");
        if (n == 100) return Value(standardText(1403));
        // Other positive numbers are no Oracle errors: 5 gives "-5: non-ORACLE exception ".
        if (n > 0) return Value("-" + std::to_string(n) + ": non-ORACLE exception ");
        // Only the last six digits are kept for numbers beyond that range, so -1000001 reads
        // "ORA-00001: ".
        if (n < -999999) return Value(oraPrefix(static_cast<int>(-n % 1000000)) + ": ");
        return Value(standardText(static_cast<int>(-n)));
    }

    Value rowcountValue() const { return rowcount_ ? Value(*rowcount_) : Value(); }
    // Zero outside a handler. In nested handlers the innermost error is reported, and the outer
    // one shows again once the inner handler ends.
    Value sqlcode() const { return errors_.empty() ? Value(0) : Value(errors_.back().sqlcode()); }
    Value sqlerrm() const {
        return errors_.empty() ? Value("ORA-0000: normal, successful completion")
                               : Value(errors_.back().sqlerrm());
    }

    ExecResult runSql(const Sql& sql) { return runner_.runSql(sql.text, sql.binds); }

    // ---- expressions ----

    static std::optional<Value> number(const std::string& s) {
        // Integers are tried first so that whole numbers stay exact. "10" is an Integer; "1.5",
        // and whole numbers too large for 64 bits, are read as Real. If text remains unread, no
        // value is given and the caller turns to the SQL engine.
        std::int64_t i = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec == std::errc() && p == s.data() + s.size()) return Value(i);
        double d = 0;
        auto [p2, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec2 == std::errc() && p2 == s.data() + s.size()) return Value(d);
        return std::nullopt;
    }

    // Values that need no trip to the SQL engine: literals, locals, binds, record fields.
    std::optional<Value> simple(const Range& r) {
        // A shortcut for common cases: no value means only that the expression must go through the
        // SQL engine, not that it is NULL. A NULL is returned as a present, empty Value.
        std::size_t n = r.last - r.first;
        const Token& a = t_[r.first];
        if (n == 1) {
            if (a.kind == Tok::Number) return number(a.text);
            if (a.kind == Tok::String) return Value(a.text);
            if (a.kind == Tok::Bind) return bindSlot(a.text, a.quoted).value;
            if (a.is("NULL")) return Value();
            if (a.kind == Tok::Ident || a.kind == Tok::QuotedIdent) {
                // Booleans and exceptions are left to build, which writes the one as a condition
                // and refuses the other.
                if (Var* v = findVar(a.text);
                    v && v->type.kind != VarKind::Exception && v->type.kind != VarKind::Boolean)
                    return v->value;
            }
            return std::nullopt;
        }
        // The sign is a token of its own, so -5 would otherwise need a query.
        if (n == 2 && a.isOp("-") && t_[r.first + 1].kind == Tok::Number) {
            auto v = number(t_[r.first + 1].text);
            if (!v) return std::nullopt;
            if (v->kind() == Value::Kind::Integer) return Value(-v->asInteger());
            return Value(-v->asReal());
        }
        if (n == 3 && a.is("SQL") && t_[r.first + 1].isOp("%") && t_[r.first + 2].is("ROWCOUNT"))
            return rowcountValue();
        // If the name is no record, the three tokens are left to the SQL engine to judge.
        if (n == 3 && t_[r.first + 1].isOp(".") && (a.kind == Tok::Ident || a.kind == Tok::QuotedIdent)) {
            if (Record* rec = findRecord(a.text)) return field(*rec, t_[r.first + 2]);
        }
        return std::nullopt;
    }

    Value firstValue(const ExecResult& res) {
        // The wrapped expressions produce one row of one column; anything else is reported as a
        // value error instead of reading past the end of the result.
        if (!res.hasResultSet || res.result.rows.empty() || res.result.rows[0].empty())
            throw OracleError(6502, "ORA-06502: PL/SQL: numeric or value error: expression gave no value");
        return res.result.rows[0][0];
    }

    // A procedural statement's conversion failure is VALUE_ERROR; INVALID_NUMBER belongs to SQL.
    template <class F> Value procedural(F&& f) {
        try {
            // The scope object lives exactly as long as the evaluation and is gone before the
            // error is translated below.
            internal::ProceduralScope scope;
            return f();
        } catch (const OracleError& e) {
            // Makes a handler for VALUE_ERROR catch a failed conversion in an expression. SQL
            // statements of the block do not come through here, so theirs still arrives as
            // INVALID_NUMBER.
            if (e.code() == 1722) valueError("character to number conversion error");
            throw;
        }
    }

    Value eval(const Range& r) {
        if (auto v = simple(r)) return *v;
        Sql sql = build(r, nullptr, Mode::Expr);
        sql.text = "SELECT " + sql.text + " FROM DUAL";
        return procedural([&] { return firstValue(runSql(sql)); });
    }

    // TRUE, FALSE or NULL (unknown), as Oracle's three-valued conditions.
    std::optional<bool> cond(const Range& r) {
        std::size_t n = r.last - r.first;
        const Token& a = t_[r.first];
        // TRUE and FALSE are literals only as long as no local has that name.
        if (n == 1 && (a.is("TRUE") || a.is("FALSE")) && !findVar(a.text)) return a.is("TRUE");
        if (n == 1 && a.is("NULL")) return std::nullopt;
        if (n == 1 && (a.kind == Tok::Ident || a.kind == Tok::QuotedIdent)) {
            if (Var* v = findVar(a.text); v && v->type.kind == VarKind::Boolean) {
                if (v->value.isNull()) return std::nullopt;
                return v->value.asInteger() != 0;
            }
        }
        if (n == 3 && a.is("SQL") && t_[r.first + 1].isOp("%") &&
            (t_[r.first + 2].is("FOUND") || t_[r.first + 2].is("NOTFOUND"))) {
            if (!rowcount_) return std::nullopt;
            // Compares the question with the outcome: NOTFOUND with 0 rows is false == false,
            // hence true.
            return t_[r.first + 2].is("FOUND") == (*rowcount_ > 0);
        }
        Sql sql = build(r, nullptr, Mode::Expr);
        sql.text = condSql(sql.text);
        Value v = procedural([&] { return firstValue(runSql(sql)); });
        // The CASE has no ELSE, so a condition that is neither true nor false arrives as NULL.
        if (v.isNull()) return std::nullopt;
        return v.asInteger() != 0;
    }

    static std::string condSql(const std::string& c) {
        // The condition appears twice in the text to tell false from unknown. Its binds are named,
        // so both places use the same values.
        return "SELECT CASE WHEN (" + c + ") THEN 1 WHEN NOT (" + c + ") THEN 0 END FROM DUAL";
    }

    // Unknown counts as false, which is why an IF, a WHILE or an EXIT WHEN on a NULL comparison
    // does nothing.
    bool isTrue(const Range& r) { return cond(r).value_or(false); }

    // ---- values into typed locals ----

    Value viaSql(const char* function, const Value& v) {
        // The letter after the prefix keeps this name apart from the numbered binds.
        std::string name = prefix_ + "V";
        ExecResult res =
            runner_.runSql(std::string("SELECT ") + function + "(:" + name + ") FROM DUAL", {Bind{name, v}});
        return firstValue(res);
    }

    // A number or a date as text: a date under the session's date format.
    Value asText(const Value& v) {
        if (v.kind() != Value::Kind::Date) return viaSql("TO_CHAR", v);
        std::string name = prefix_ + "V";
        return firstValue(
            runner_.runSql("SELECT TO_CHAR(TO_DATE(:" + name + ")) FROM DUAL", {Bind{name, v}}));
    }

    Value toNumber(const TypeSpec& ts, Value v) {
        switch (v.kind()) {
        case Value::Kind::Integer:
        case Value::Kind::Real:
            break;
        case Value::Kind::Text:
            try {
                // TO_NUMBER without a format follows the session's settings: with a decimal comma
                // "1,5" is 1.5. Any failure, and any result that is not a number, becomes a value
                // error.
                v = viaSql("TO_NUMBER", v);
            } catch (const OracleError&) {
                valueError("character to number conversion error");
            }
            if (v.kind() != Value::Kind::Integer && v.kind() != Value::Kind::Real)
                valueError("character to number conversion error");
            break;
        default:
            valueError("");
        }
        // NUMBER(p) is NUMBER(p,0): whole numbers.
        int scale = ts.kind == VarKind::Integer || (ts.precision > 0 && ts.scale < 0) ? 0 : ts.scale;
        double x = v.asReal();
        // Infinity and NaN would pass through the comparisons below with meaningless results, so
        // they are refused first.
        if (!std::isfinite(x)) valueError("");
        // Integers have no decimals and skip the rounding, which also keeps large ones exact
        // instead of passing them through a double.
        if (scale >= 0 && v.kind() == Value::Kind::Real) {
            x = roundDecimal(x, scale);
            // The cast to a 64-bit integer is undefined beyond about 9.22e18, so larger values are
            // refused before it.
            if (scale == 0 && std::fabs(x) >= 9.2e18) valueError("number precision too large");
            v = scale == 0 ? Value(static_cast<std::int64_t>(x)) : Value(x);
        }
        // Tested after rounding, because rounding can push a value over the limit. NUMBER(5,2)
        // allows less than 10^(5-2) = 1000: 999.99 fits, while 999.995 has become 1000 and is
        // refused.
        if (ts.precision > 0 && std::fabs(x) >= std::pow(10.0, ts.precision - std::max(scale, 0)))
            valueError("number precision too large");
        return v;
    }

    Value toText(const TypeSpec& ts, Value v) {
        switch (v.kind()) {
        case Value::Kind::Text:
            break;
        case Value::Kind::Integer:
        case Value::Kind::Real:
        case Value::Kind::Date:
            v = asText(v);
            break;
        default:
            valueError("");
        }
        // A CLOB has no declared length to respect, and a NULL has none to measure.
        if (v.isNull() || ts.kind == VarKind::Clob) return v;
        std::size_t n = charCount(v.asText());
        // Text that is too long is refused, not cut.
        if (n > static_cast<std::size_t>(ts.length)) valueError("character string buffer too small");
        // CHAR is of fixed width: 'ab' in a CHAR(5) is stored with three blanks after it. The
        // count is in characters, so accented text is filled to the same width.
        if (ts.kind == VarKind::Char && n < static_cast<std::size_t>(ts.length))
            return Value(v.asText() + std::string(static_cast<std::size_t>(ts.length) - n, ' '));
        return v;
    }

    Value coerce(const TypeSpec& ts, Value v) {
        // NULL fits every type. Whether the local accepts it is decided by assignVar and declare,
        // after the conversion.
        if (v.isNull()) return v;
        switch (ts.kind) {
        case VarKind::Any:
            return v;
        case VarKind::Number:
        case VarKind::Integer:
            return toNumber(ts, std::move(v));
        case VarKind::Varchar2:
        case VarKind::Char:
        case VarKind::Clob:
            return toText(ts, std::move(v));
        case VarKind::Date:
            if (v.kind() == Value::Kind::Date) return v;
            // A number is taken as the day number of a date.
            if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real)
                return Value(Date{v.asReal()});
            // Text is read under the session's date format, so the same text may convert in one
            // session and fail in another.
            if (v.kind() == Value::Kind::Text) return viaSql("TO_DATE", v);
            valueError("");
        case VarKind::Boolean:
            // Only 0 and 1 stand for a Boolean; valueFor produces them from conditions.
            if (v.kind() == Value::Kind::Integer && (v.asInteger() == 0 || v.asInteger() == 1)) return v;
            valueError("");
        case VarKind::Blob:
            if (v.kind() == Value::Kind::Blob) return v;
            valueError("");
        case VarKind::Exception:
            valueError("");
        }
        return v;
    }

    void assignVar(Var& var, Value v) {
        // Converting before testing and storing means that a failed assignment leaves the old
        // value in place, and that a conversion which yields NULL is still caught by NOT NULL.
        v = coerce(var.type, std::move(v));
        if (var.notNull && v.isNull()) valueError("");
        var.value = std::move(v);
    }

    void assign(const Target& target, Value v) {
        if (target.bind) {
            BindSlot& slot = bindSlot(target.name, target.quoted);
            // Binds have no declared type, so the value is stored unconverted. Later statements of
            // the block read it from this slot.
            slot.value = std::move(v);
            slot.assigned = true;
            return;
        }
        // A record field takes the type of its column, so it is converted and checked for size
        // just like a variable declared with that column's %TYPE.
        if (auto dot = target.name.find('.'); dot != std::string::npos) {
            Record* rec = findRecord(target.name.substr(0, dot));
            const std::string column = target.name.substr(dot + 1);
            for (std::size_t i = 0; rec && i < rec->columns.size(); ++i)
                if (upper(rec->columns[i].name) == column) {
                    rec->values[i] = coerce(specOf(rec->columns[i]), std::move(v));
                    return;
                }
            compileError(target.line, target.col, "PLS-00302: component '" + column + "' must be declared");
        }
        // Dereferenced without a test because checkTarget accepted the name before the run.
        assignVar(*findVar(target.name), std::move(v));
    }

    // A value for a local of this type: conditions for BOOLEAN, expressions for the rest.
    Value valueFor(const TypeSpec& ts, const Range& r) {
        if (ts.kind != VarKind::Boolean) return eval(r);
        auto c = cond(r);
        // An unknown condition is stored as NULL, so all three states survive in a BOOLEAN local.
        return c ? Value(*c ? 1 : 0) : Value();
    }

    // ---- execution ----

    struct ScopeGuard {
        // Removes the scope on every way out, including exceptions and EXIT. It cannot be copied,
        // since a second destructor would pop someone else's scope.
        std::vector<Scope>& scopes;
        explicit ScopeGuard(std::vector<Scope>& s) : scopes(s) { scopes.emplace_back(); }
        ~ScopeGuard() { scopes.pop_back(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
    };

    // Turns an engine error into one that the block's handlers can catch and gives it the line.
    // The zero userId marks it as not user-defined.
    static PlError located(const OracleError& e, int line) {
        return PlError{e.code(), e.what(), "\nORA-06512: at line " + std::to_string(line), 0};
    }

    void declare(const Decl& d) {
        if (d.type.rowtype) {
            Record& rec = scopes_.back().records[d.name];
            rec.columns = rowtypes_.at(&d);
            // A record starts with every field NULL and the full width, so fields can be written
            // one at a time.
            rec.values.assign(rec.columns.size(), Value());
            return;
        }
        Var var;
        var.type = declType(d);
        var.constant = d.constant;
        var.notNull = d.notNull;
        if (var.type.kind == VarKind::Exception) {
            // A new identity each time the declaration runs, so entering the same block again
            // creates a distinct exception.
            var.excId = ++exceptionIds_;
            scopes_.back().vars[d.name] = std::move(var);
            return;
        }
        try {
            if (d.hasInit) var.value = coerce(var.type, valueFor(var.type, d.init));
            // A NOT NULL local must have a value from the start, so one declared without an
            // initial value fails here as well.
            if (d.notNull && var.value.isNull()) valueError("");
        } catch (const OracleError& e) {
            throw located(e, d.line);
        }
        scopes_.back().vars[d.name] = std::move(var);
    }

    bool matches(const Handler& h, const PlError& e) {
        if (h.others) return true;
        for (const auto& raw : h.names) {
            std::string n = stripStandard(raw);
            if (auto p = kPredefined.find(n); p != kPredefined.end()) {
                // Predefined names are matched by number and only for errors that are not
                // user-defined, so a local exception tied to the same number is not caught under
                // the predefined name.
                if (!e.userId && e.code == p->second) return true;
                continue;
            }
            Var* v = findVar(raw);
            if (v && ((e.userId && e.userId == v->excId) || (v->excCode && e.code == v->excCode)))
                return true;
        }
        return false;
    }

    Flow execBlock(const Block& b) {
        ScopeGuard guard(scopes_);
        // Stands outside the try: an error in a declaration is not offered to this block's own
        // handlers but goes to the enclosing block.
        for (const auto& d : b.decls)
            declare(d);
        // Follows the declarations because the exception must already be in the scope to receive
        // its number.
        for (const auto& p : b.pragmas)
            scopes_.back().vars[p.name].excCode = p.code;
        try {
            return execList(b.body);
        } catch (const PlError& e) {
            if (!b.hasHandlers) throw;
            for (const auto& h : b.handlers) {
                if (!matches(h, e)) continue;
                // Makes the error available to SQLCODE, SQLERRM and a bare RAISE. Pop takes it off
                // again even if the handler itself fails.
                errors_.push_back(e);
                struct Pop {
                    std::vector<PlError>& v;
                    ~Pop() { v.pop_back(); }
                } pop{errors_};
                // Runs inside the catch clause, so an error raised by the handler goes to the
                // enclosing block and does not reach these handlers again. The first handler that
                // matches is the only one run.
                return execList(h.body);
            }
            throw;
        }
    }

    Flow execList(const StmtList& list) {
        for (const auto& s : list) {
            // Asked before each statement, so a long loop can be interrupted between two steps of
            // its body.
            runner_.checkCancel();
            Flow f = exec(s);
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }

    Flow exec(const Stmt& s) {
        try {
            return execOne(s);
        } catch (const OracleError& e) {
            // The innermost statement converts the error first, and PlError passes the outer
            // levels untouched. The trace therefore names the line that failed, not the IF or loop
            // around it.
            throw located(e, s.line);
        }
    }

    Flow execOne(const Stmt& s) {
        switch (s.kind) {
        case Stmt::Kind::Null:
            return Flow::Normal;
        case Stmt::Kind::Assign: {
            // Stays Any for binds and record fields, so the expression is evaluated as a value and
            // converted, if at all, by assign.
            TypeSpec ts;
            if (!s.target.bind) {
                if (Var* v = findVar(s.target.name)) ts = v->type; // a record field converts as it is written
            }
            assign(s.target, valueFor(ts, s.expr));
            return Flow::Normal;
        }
        case Stmt::Kind::Call:
            call(s);
            return Flow::Normal;
        case Stmt::Kind::Sql: {
            if (s.returning) {
                dmlReturning(s);
                return Flow::Normal;
            }
            ExecResult res = runSql(build(s.sql, nullptr, Mode::Dml));
            // Feeds SQL%ROWCOUNT, SQL%FOUND and SQL%NOTFOUND until the next statement that sets
            // it.
            rowcount_ = res.rowsAffected;
            return Flow::Normal;
        }
        case Stmt::Kind::Savepoint:
            // A savepoint's name is an identifier and cannot be bound, so it is written into the
            // text.
            runner_.runSql("SAVEPOINT " + s.savepoint, {});
            return Flow::Normal;
        case Stmt::Kind::RollbackTo:
            runner_.runSql("ROLLBACK TO SAVEPOINT " + s.savepoint, {});
            return Flow::Normal;
        case Stmt::Kind::Case:
            return execCase(s);
        case Stmt::Kind::SelectInto:
            selectInto(s);
            return Flow::Normal;
        case Stmt::Kind::If:
            for (const auto& br : s.branches)
                if (isTrue(br.cond)) return execList(br.body);
            return s.hasElse ? execList(s.elseBody) : Flow::Normal;
        case Stmt::Kind::ForQuery:
            return forQuery(s);
        case Stmt::Kind::ForRange:
            return forRange(s);
        case Stmt::Kind::While:
            while (isTrue(s.cond)) {
                Flow f = execList(s.body);
                // An EXIT meant for this loop ends here and execution goes on after it. A RETURN,
                // or a jump naming an outer loop, is handed on unchanged with leaving_ still set.
                if (leaves(s, f)) return f == Flow::Exit && ownLeave(s) ? Flow::Normal : f;
            }
            return Flow::Normal;
        case Stmt::Kind::Loop:
            for (;;) {
                Flow f = execList(s.body);
                if (leaves(s, f)) return f == Flow::Exit && ownLeave(s) ? Flow::Normal : f;
            }
        case Stmt::Kind::Exit:
        case Stmt::Kind::Continue:
            // An unknown condition does not leave the loop.
            if (s.hasCond && !isTrue(s.cond)) return Flow::Normal;
            // Must be set with every EXIT and CONTINUE, even to the empty label, since the loops
            // read it to find out which of them is meant.
            leaving_ = s.label;
            return s.kind == Stmt::Kind::Exit ? Flow::Exit : Flow::Continue;
        case Stmt::Kind::Commit:
            runner_.commit();
            // The count of the last statement is no longer available after the transaction ends:
            // SQL%FOUND is false from here on.
            rowcount_ = 0;
            return Flow::Normal;
        case Stmt::Kind::Rollback:
            runner_.rollback();
            rowcount_ = 0;
            return Flow::Normal;
        case Stmt::Kind::Raise:
            raise(s);
        case Stmt::Kind::Return:
            // Passes through all enclosing loops and blocks up to run.
            return Flow::Return;
        case Stmt::Kind::Block:
            return execBlock(*s.block);
        }
        return Flow::Normal;
    }

    // Whether the loop s stops on this flow: a RETURN, an EXIT, or a CONTINUE of an outer loop's
    // label. An EXIT or CONTINUE without a label, or with s's own, belongs to s.
    bool ownLeave(const Stmt& s) {
        // Returning true also consumes the label, so it may be called once per jump. For a
        // CONTINUE this happens inside leaves; for an EXIT the loop calls it itself after leaves
        // has said yes.
        if (!leaving_.empty() && leaving_ != s.label) return false;
        leaving_.clear();
        return true;
    }
    bool leaves(const Stmt& s, Flow f) {
        if (f == Flow::Return || f == Flow::Exit) return true;
        // A CONTINUE of this loop is finished once its label is consumed, and the loop takes its
        // next turn. One aimed at an outer loop stops this loop like an EXIT.
        if (f == Flow::Continue) return !ownLeave(s);
        return false;
    }

    [[noreturn]] void raise(const Stmt& s) {
        std::string trace = "\nORA-06512: at line " + std::to_string(s.line);
        if (s.raiseName.empty()) {
            // Throws a copy of the error being handled, with this line as its new trace. It reads
            // the top of errors_, so it needs a handler to be running.
            PlError e = errors_.back();
            e.trace = trace;
            throw e;
        }
        std::string n = stripStandard(s.raiseName);
        if (auto p = kPredefined.find(n); p != kPredefined.end() && !findVar(s.raiseName))
            throw PlError{p->second, standardText(p->second), trace, 0};
        Var* v = findVar(s.raiseName);
        throw PlError{v->excCode, v->excCode ? standardText(v->excCode) : std::string(), trace, v->excId};
    }

    void raiseApplication(const Stmt& s) {
        Value code = eval(s.args[0]);
        Value msg = eval(s.args[1]);
        if (code.kind() != Value::Kind::Integer && code.kind() != Value::Kind::Real)
            code = toNumber(TypeSpec{}, code);
        if (code.isNull()) valueError("");
        std::int64_t n = static_cast<std::int64_t>(std::llround(code.asReal()));
        // Both ends are allowed, -20000 and -20999. Anything else is an error of its own,
        // ORA-21000, and the given message is lost.
        if (n > -20000 || n < -20999)
            throw OracleError(21000, "ORA-21000: error number argument to raise_application_error of " +
                                         std::to_string(n) + " is out of range");
        std::string text;
        if (!msg.isNull())
            text = msg.kind() == Value::Kind::Text ? msg.asText() : asText(msg).asText();
        // The limit is in bytes.
        if (text.size() > 2048) text.resize(2048);
        int c = static_cast<int>(-n);
        // -20001 with the text "x" becomes code 20001 and "ORA-20001: x". It is thrown as PlError,
        // already carrying its line, so exec adds nothing.
        throw PlError{c, oraPrefix(c) + ": " + text, "\nORA-06512: at line " + std::to_string(s.line), 0};
    }

    void call(const Stmt& s) {
        // Does not come back from here: raiseApplication ends by throwing in every case.
        if (isRaiseApplicationError(s.routine)) raiseApplication(s);
        const RoutineInfo* info = findRoutine(s.routine);
        std::vector<int> slots;
        // The result needs no test, as checkCall has made the same call for this statement and
        // refused a mismatch.
        argumentSlots(s, *info, slots);
        std::vector<Value> args;
        args.reserve(slots.size());
        // Arguments are evaluated in parameter order, which can differ from the written order when
        // they are named. Omitted ones reach the routine as NULL, keeping the positions right.
        for (int slot : slots)
            args.push_back(slot < 0 ? Value() : eval(s.args[static_cast<std::size_t>(slot)]));
        RoutineCall rc{runner_, args};
        {
            RoutineScope scope(runner_, s.routine);
            info->body(rc);
        }
        // Results are taken from args after the body has returned. If it throws, this is not
        // reached and the caller's variables keep their values.
        for (int pos : info->outArgs) {
            auto p = static_cast<std::size_t>(pos);
            if (p < slots.size() && slots[p] >= 0)
                assign(*argTarget(s.args[static_cast<std::size_t>(slots[p])]), args[p]);
        }
    }

    Flow execCase(const Stmt& s) {
        if (s.selector.empty()) {
            for (const auto& br : s.branches)
                if (isTrue(br.cond)) return execList(br.body);
        } else {
            // The selector is evaluated once and bound into each comparison, so an expression with
            // side effects does not run again per branch.
            Value selector = eval(s.selector);
            for (const auto& br : s.branches) {
                Builder b;
                std::string name = prefix_ + "SELECTOR";
                b.out.binds.push_back(Bind{name, selector});
                b.out.text = "SELECT CASE WHEN " + typedBind(name, selector) + " = ";
                // Each WHEN value is built only when its turn comes, so values after the matching
                // one are not evaluated.
                append(b, br.cond, nullptr, Mode::Expr, SqlNames{});
                b.out.text += " THEN 1 ELSE 0 END FROM DUAL";
                // ELSE 0 covers an unknown comparison too, so a NULL selector matches no branch,
                // not even WHEN NULL, and ends in the ELSE part.
                if (procedural([&] { return firstValue(runSql(b.out)); }).asInteger() != 0)
                    return execList(br.body);
            }
        }
        if (s.hasElse) return execList(s.elseBody);
        // Unlike IF, a CASE without a matching branch and without ELSE is an error, which a
        // handler can catch as CASE_NOT_FOUND.
        throw OracleError(6592, "ORA-06592: CASE not found while executing CASE statement");
    }

    // Gives the bound selector the same form that append gives locals, so a number is compared as
    // a number and a date as a date.
    static std::string typedBind(const std::string& name, const Value& v) {
        if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real)
            return "TO_NUMBER(:" + name + ")";
        if (v.kind() == Value::Kind::Date) return "TO_DATE(:" + name + ")";
        return ":" + name;
    }

    // INSERT/UPDATE/DELETE ... RETURNING ... INTO: the row is read by its ROWID, after the statement
    // for INSERT and UPDATE, before it for DELETE. One row at most, as without BULK COLLECT.
    void dmlReturning(const Stmt& s) {
        // The verb decides the order of reading and writing below; what is neither DELETE nor
        // UPDATE is treated as an INSERT.
        const Token& verb = t_[s.sql.first];
        const SqlNames& names = sqlNames(s.sql, Mode::Dml);
        std::string table = text(s.table);
        // Reads the returned expressions from the table: by ROWID if one is given, else by the
        // given condition, else by the statement's own WHERE. With none of them it reads the whole
        // table.
        auto selectReturned = [&](const std::string& condition, const Value* rowid) {
            Builder b;
            b.out.text = "SELECT ";
            // Uses the names collected for the full statement, so a column in the returned list is
            // not mistaken for a local of the same name.
            append(b, s.returned, nullptr, Mode::Query, names);
            b.out.text += " FROM " + table;
            if (rowid) {
                b.out.text += " WHERE ROWID = :" + prefix_ + "ROWID";
                b.out.binds.push_back(Bind{prefix_ + "ROWID", *rowid});
            } else if (!condition.empty()) {
                b.out.text += " WHERE " + condition;
            } else if (!s.where.empty()) {
                b.out.text += " WHERE ";
                append(b, s.where, nullptr, Mode::Query, names);
            }
            return runSql(b.out);
        };
        auto one = [&](const ExecResult& res) {
            // Called before the write for DELETE and UPDATE, so a statement that would touch
            // several rows fails without changing anything.
            if (res.result.rows.size() > 1) throw OracleError(1422, standardText(1422));
        };
        auto store = [&](const ExecResult& res) {
            const auto& rows = res.result.rows;
            for (std::size_t i = 0; i < s.intoTargets.size(); ++i) {
                if (!rows.empty() && i >= rows[0].size())
                    throw OracleError(947, "ORA-00947: not enough values");
                // When no row was affected, every target is set to NULL and no error is raised.
                assign(s.intoTargets[i], rows.empty() ? Value() : rows[0][i]);
            }
            if (!rows.empty() && rows[0].size() > s.intoTargets.size())
                throw OracleError(913, "ORA-00913: too many values");
        };
        if (verb.is("DELETE")) {
            // The values must be fetched while the row still exists; they are stored only after
            // the delete has succeeded.
            ExecResult before = selectReturned({}, nullptr);
            one(before);
            ExecResult res = runSql(build(s.sql, &s.into, Mode::Dml));
            rowcount_ = res.rowsAffected;
            store(before);
            return;
        }
        if (verb.is("UPDATE")) {
            Builder b;
            // Remembers the row by its ROWID, because the update may change the very columns its
            // condition tests. After SET STATUS = 2 WHERE STATUS = 1 the condition would no longer
            // find it.
            b.out.text = "SELECT ROWID FROM " + table;
            if (!s.where.empty()) {
                b.out.text += " WHERE ";
                append(b, s.where, nullptr, Mode::Query, names);
            }
            ExecResult ids = runSql(b.out);
            one(ids);
            ExecResult res = runSql(build(s.sql, &s.into, Mode::Dml));
            rowcount_ = res.rowsAffected;
            if (ids.result.rows.empty()) {
                store(ExecResult{});
                return;
            }
            // Read after the update, so the targets receive the new values.
            store(selectReturned({}, &ids.result.rows[0][0]));
            return;
        }
        ExecResult res = runSql(build(s.sql, &s.into, Mode::Dml));
        rowcount_ = res.rowsAffected;
        store(selectReturned("ROWID = (SELECT MAX(ROWID) FROM " + table + ")", nullptr));
    }

    void selectInto(const Stmt& s) {
        ExecResult res = runSql(build(s.sql, &s.into, Mode::Query));
        const auto& rows = res.result.rows;
        if (rows.empty()) {
            // The count is set before throwing, so a handler for NO_DATA_FOUND sees SQL%ROWCOUNT
            // as 0.
            rowcount_ = 0;
            throw OracleError(1403, standardText(1403));
        }
        rowcount_ = 1;
        if (rows.size() > 1) throw OracleError(1422, standardText(1422));
        // A variable of that name takes precedence over a record, in line with findRecord, where a
        // nearer local hides one.
        if (s.intoTargets.size() == 1 && !s.intoTargets[0].bind && !findVar(s.intoTargets[0].name)) {
            if (Record* rec = findRecord(s.intoTargets[0].name)) {
                // A record must be filled exactly, one value per column. Both counts are tested
                // before the first field is written, so a mismatch leaves the record as it was.
                if (rows[0].size() < rec->columns.size()) throw OracleError(947, "ORA-00947: not enough values");
                if (rows[0].size() > rec->columns.size()) throw OracleError(913, "ORA-00913: too many values");
                for (std::size_t i = 0; i < rec->columns.size(); ++i)
                    rec->values[i] = coerce(specOf(rec->columns[i]), rows[0][i]);
                return;
            }
        }
        // Compared before assigning for the same reason: no target is changed when the numbers
        // differ. A failed conversion further on can still leave the earlier targets written.
        if (rows[0].size() < s.intoTargets.size()) throw OracleError(947, "ORA-00947: not enough values");
        if (rows[0].size() > s.intoTargets.size()) throw OracleError(913, "ORA-00913: too many values");
        for (std::size_t i = 0; i < s.intoTargets.size(); ++i)
            assign(s.intoTargets[i], rows[0][i]);
    }

    Flow forQuery(const Stmt& s) {
        // The whole result is read before the first turn, so changes the body makes to the table
        // do not affect which rows are visited. The loop's record is not yet in scope here.
        ExecResult res = runSql(build(s.query, nullptr, Mode::Query));
        ScopeGuard guard(scopes_);
        Record& rec = scopes_.back().records[s.loopVar];
        rec.columns = res.result.columns;
        for (auto& row : res.result.rows) {
            // Replaces all fields on each turn; anything the body wrote into the record is lost
            // with the next row.
            rec.values = row;
            Flow f = execList(s.body);
            if (leaves(s, f)) return f == Flow::Exit && ownLeave(s) ? Flow::Normal : f;
        }
        return Flow::Normal;
    }

    // Loop bounds are PLS_INTEGER values.
    std::int64_t bound(const Range& r) {
        Value v = eval(r);
        // A NULL bound is an error, not an empty loop.
        if (v.isNull()) valueError("");
        if (v.kind() != Value::Kind::Integer && v.kind() != Value::Kind::Real) v = toNumber(TypeSpec{}, v);
        // Halves go away from zero, so 1..2.5 runs to 3.
        double x = std::round(v.asReal());
        if (x < -2147483648.0 || x > 2147483647.0) throw OracleError(1426, "ORA-01426: numeric overflow");
        return static_cast<std::int64_t>(x);
    }

    Flow forRange(const Stmt& s) {
        // Both bounds are evaluated once, before the counter exists. Changing their variables
        // inside the body does not alter the number of turns.
        std::int64_t low = bound(s.low), high = bound(s.high);
        ScopeGuard guard(scopes_);
        Var& index = scopes_.back().vars[s.loopVar];
        index.type.kind = VarKind::Integer;
        index.constant = true;
        // REVERSE only changes the direction, not the order of the bounds: 3..1 runs no turn
        // either way.
        if (low > high) return Flow::Normal;
        for (std::int64_t i = s.reverse ? high : low;; s.reverse ? --i : ++i) {
            index.value = Value(i);
            Flow f = execList(s.body);
            if (leaves(s, f)) return f == Flow::Exit && ownLeave(s) ? Flow::Normal : f;
            // The end is tested after the body, and an empty range has been handled above, so the
            // last value is run exactly once and the counter does not step past it.
            if (i == (s.reverse ? low : high)) break;
        }
        return Flow::Normal;
    }

    StatementRunner& runner_;
    const Program& prog_;
    const Names* checkNames_ = nullptr; // while the block is read through before it runs
    // Keyed by the first token and whether the text is Dml; filled by sqlNames during the check
    // and read again at run time.
    std::map<std::pair<std::size_t, bool>, SqlNames> sqlNames_;
    std::map<const Decl*, TypeSpec> anchored_; // the types name%TYPE declarations resolved to
    std::map<const Decl*, std::vector<Column>> rowtypes_; // the columns of table%ROWTYPE records
    const std::vector<Token>& t_;
    std::vector<BindSlot> binds_;
    // Innermost last, pushed and popped by ScopeGuard alone.
    std::vector<Scope> scopes_;
    std::vector<PlError> errors_; // exceptions being handled, innermost last
    // Empty until the first statement sets it, which is distinct from 0: SQL%ROWCOUNT is then NULL
    // and SQL%FOUND unknown.
    std::optional<std::int64_t> rowcount_;
    std::string prefix_ = "PLSQL_";
    // The last identity given out; counting starts at 1 so that 0 can mean "not user-defined".
    int exceptionIds_ = 0;
    std::string leaving_; // the label of the loop an EXIT or CONTINUE leaves; empty: the innermost
};

} // namespace

// Builds a fresh interpreter for each call, so no locals, handled errors or row counts carry over
// from one block to the next.
ExecResult execute(StatementRunner& runner, const Program& program, const Binds& binds) {
    return Interpreter(runner, program, binds).run();
}

} // namespace server::internal::plsql
