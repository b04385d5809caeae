// The block interpreter. Statements run in order on the caller's session; SQL text is sent as the
// block wrote it, with locals, loop records and SQL% attributes replaced by bind variables.
#include "server/plsql/Interpreter.h"

#include "server/internal/TableFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace server::internal::plsql {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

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

std::string stripStandard(const std::string& name) {
    return name.rfind("STANDARD.", 0) == 0 ? name.substr(9) : name;
}

[[noreturn]] void valueError(const std::string& detail) {
    throw OracleError(6502,
                      "ORA-06502: PL/SQL: numeric or value error" + (detail.empty() ? "" : ": " + detail));
}

std::size_t charCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// An exception travelling through the block: the error as Oracle words it, where it was raised.
struct PlError {
    int code = 0;        // Oracle error number; 0 for a user-defined exception without a number
    std::string message; // "ORA-20001: text", possibly followed by the raiser's own ORA-06512 lines
    std::string trace;   // "\nORA-06512: at line N"
    int userId = 0;      // identity of a user-defined exception

    int sqlcode() const {
        if (userId && code == 0) return 1;
        return code == 1403 ? 100 : -code;
    }
    std::string sqlerrm() const {
        if (userId && code == 0) return "User-Defined Exception";
        auto cut = message.find("\nORA-06512:");
        return cut == std::string::npos ? message : message.substr(0, cut);
    }
};

enum class Flow { Normal, Exit, Continue, Return };

struct Var {
    TypeSpec type;
    Value value;
    bool constant = false;
    bool notNull = false;
    int excId = 0;
    int excCode = 0;
};

struct Record {
    std::vector<Column> columns;
    std::vector<Value> values;
};

struct Scope {
    std::map<std::string, Var> vars;
    std::map<std::string, Record> records;
};

struct BindSlot {
    std::string name; // as the caller gave it
    Value value;
    bool assigned = false;
};

struct Sql {
    std::string text;
    Binds binds;
};

// Names the compile pass knows in one scope.
enum class NameKind { Var, Constant, Exception, Record };

class Interpreter {
public:
    Interpreter(StatementRunner& runner, const Program& prog, const Binds& binds)
        : runner_(runner), prog_(prog), t_(prog.tokens) {
        for (const auto& b : binds)
            binds_.push_back(BindSlot{b.name, b.value, false});
    }

    ExecResult run() {
        checkBinds();
        std::vector<std::map<std::string, NameKind>> names;
        checkBlock(prog_.block, names, false);
        choosePrefix();

        // Undoing a failed block's own work is the session's part: it runs each block as one statement.
        try {
            execBlock(prog_.block);
        } catch (const PlError& e) {
            if (e.userId && e.code == 0)
                throw OracleError(6510, "ORA-06510: PL/SQL: unhandled user-defined exception" + e.trace);
            throw OracleError(e.code, e.message + e.trace);
        }
        ExecResult out;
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

    static const NameKind* lookup(const std::vector<std::map<std::string, NameKind>>& names,
                                  const std::string& n) {
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            auto f = it->find(n);
            if (f != it->end()) return &f->second;
        }
        return nullptr;
    }

    void checkTarget(const Target& target, const std::vector<std::map<std::string, NameKind>>& names) const {
        if (target.bind) return;
        const NameKind* k = lookup(names, target.name);
        if (!k)
            compileError(target.line, target.col,
                         "PLS-00201: identifier '" + target.name + "' must be declared");
        if (*k != NameKind::Var)
            compileError(target.line, target.col,
                         "PLS-00363: expression '" + target.name +
                             "' cannot be used as an assignment target");
    }

    void checkException(const std::string& name, int line, int col,
                        const std::vector<std::map<std::string, NameKind>>& names) const {
        if (kPredefined.count(stripStandard(name))) return;
        const NameKind* k = lookup(names, name);
        if (!k || *k != NameKind::Exception)
            compileError(line, col, "PLS-00201: identifier '" + name + "' must be declared");
    }

    void checkBlock(const Block& b, std::vector<std::map<std::string, NameKind>>& names,
                    bool inHandler) const {
        names.emplace_back();
        for (const auto& d : b.decls) {
            NameKind k = d.type.kind == VarKind::Exception ? NameKind::Exception
                         : d.constant                      ? NameKind::Constant
                                                           : NameKind::Var;
            names.back()[d.name] = k;
        }
        for (const auto& p : b.pragmas) {
            auto f = names.back().find(p.name);
            if (f == names.back().end() || f->second != NameKind::Exception)
                compileError(p.line, p.col,
                             "PLS-00109: unknown exception name '" + p.name + "' in PRAGMA EXCEPTION_INIT");
        }
        checkList(b.body, names, inHandler);
        for (const auto& h : b.handlers) {
            for (std::size_t i = 0; i < h.names.size(); ++i)
                checkException(h.names[i], h.where[i].first, h.where[i].second, names);
            checkList(h.body, names, true);
        }
        names.pop_back();
    }

    void checkList(const StmtList& list, std::vector<std::map<std::string, NameKind>>& names,
                   bool inHandler) const {
        for (const auto& s : list)
            checkStmt(s, names, inHandler);
    }

    void checkStmt(const Stmt& s, std::vector<std::map<std::string, NameKind>>& names, bool inHandler) const {
        switch (s.kind) {
        case Stmt::Kind::Assign:
            checkTarget(s.target, names);
            break;
        case Stmt::Kind::SelectInto:
            for (const auto& t : s.intoTargets)
                checkTarget(t, names);
            break;
        case Stmt::Kind::Call:
            checkCall(s, names);
            break;
        case Stmt::Kind::Raise:
            if (!s.raiseName.empty()) checkException(s.raiseName, s.line, s.col, names);
            break;
        case Stmt::Kind::If:
            for (const auto& br : s.branches)
                checkList(br.body, names, inHandler);
            checkList(s.elseBody, names, inHandler);
            break;
        case Stmt::Kind::ForQuery:
        case Stmt::Kind::ForRange:
            names.emplace_back();
            names.back()[s.loopVar] = s.kind == Stmt::Kind::ForQuery ? NameKind::Record : NameKind::Constant;
            checkList(s.body, names, inHandler);
            names.pop_back();
            break;
        case Stmt::Kind::While:
        case Stmt::Kind::Loop:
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

    void checkCall(const Stmt& s, const std::vector<std::map<std::string, NameKind>>& names) const {
        if (isRaiseApplicationError(s.routine)) {
            if (s.args.size() < 2 || s.args.size() > 3)
                compileError(
                    s.line, s.col,
                    "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
            return;
        }
        if (s.routine.find('.') == std::string::npos && lookup(names, s.routine))
            compileError(s.line, s.col, "PLS-00221: '" + s.routine + "' is not a procedure or is undefined");
        const RoutineInfo* info = findRoutine(s.routine);
        if (!info) compileError(s.line, s.col, "PLS-00201: identifier '" + s.routine + "' must be declared");
        if (info->isFunction)
            compileError(s.line, s.col, "PLS-00221: '" + s.routine + "' is not a procedure or is undefined");
        std::vector<int> slots;
        bool bound = argumentSlots(s, *info, slots);
        int n = static_cast<int>(slots.size());
        if (!bound || n < info->minArgs || n > info->maxArgs)
            compileError(s.line, s.col,
                         "PLS-00306: wrong number or types of arguments in call to '" + s.routine + "'");
        for (int pos : info->outArgs) {
            if (pos >= n || slots[static_cast<std::size_t>(pos)] < 0) continue;
            const Range& r = s.args[static_cast<std::size_t>(slots[static_cast<std::size_t>(pos)])];
            std::optional<Target> target = argTarget(r);
            if (!target) {
                const Token& tok = t_[r.first];
                compileError(tok.line, tok.col,
                             "PLS-00363: expression '" + text(r) +
                                 "' cannot be used as an assignment target");
            }
            checkTarget(*target, names);
        }
    }

    // For each parameter slot of the call, the argument that fills it (-1: none, NULL).
    static bool argumentSlots(const Stmt& s, const RoutineInfo& info, std::vector<int>& slots) {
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
        if (r.last - r.first != 1) return std::nullopt;
        const Token& tok = t_[r.first];
        if (tok.kind == Tok::Bind) return Target{true, tok.text, tok.quoted, tok.line, tok.col};
        if (tok.kind == Tok::Ident || tok.kind == Tok::QuotedIdent)
            return Target{false, tok.text, tok.kind == Tok::QuotedIdent, tok.line, tok.col};
        return std::nullopt;
    }

    std::string text(const Range& r) const {
        if (r.empty()) return {};
        return prog_.source.substr(t_[r.first].begin, t_[r.last - 1].end - t_[r.first].begin);
    }

    // ---- binds and names ----

    static bool sameBind(const BindSlot& slot, const std::string& name, bool quoted) {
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
        std::set<std::size_t> cols;
        bool inSet = false;
        for (std::size_t i = r.first; i < r.last; ++i) {
            const Token& tok = t_[i];
            if (tok.is("SET")) inSet = true;
            if (tok.is("WHERE") || tok.is("WHEN") || tok.is("VALUES") || tok.is("FROM")) inSet = false;
            if (inSet && tok.kind == Tok::Ident && i + 1 < r.last && t_[i + 1].isOp("=") &&
                (t_[i - 1].is("SET") || t_[i - 1].isOp(",")))
                cols.insert(i);
            if (tok.is("INSERT")) {
                std::size_t j = i + 1;
                if (j < r.last && t_[j].is("INTO")) {
                    ++j;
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

    Sql build(const Range& r, const Range* omit, bool dml) {
        Sql out;
        std::map<std::string, std::string> given; // local or field -> bind name
        int counter = 0;
        auto bindValue = [&](const std::string& key, const Value& v) {
            auto f = given.find(key);
            if (f != given.end()) return f->second;
            std::string name = prefix_ + std::to_string(++counter);
            out.binds.push_back(Bind{name, v});
            given[key] = name;
            return name;
        };
        std::set<std::string> callerBinds;
        std::set<std::size_t> cols = dml ? columnPositions(r) : std::set<std::size_t>{};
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
                if (callerBinds.insert(slot.name).second) out.binds.push_back(Bind{slot.name, slot.value});
                out.text += prog_.source.substr(tok.begin, tok.end - tok.begin);
                continue;
            }
            bool word = tok.kind == Tok::Ident || tok.kind == Tok::QuotedIdent;
            if (word && !afterDot) {
                if (tok.is("SQL") && next && next->isOp("%") && next2 && next2->kind == Tok::Ident) {
                    out.text += sqlAttribute(*next2, bindValue);
                    i += 2;
                    prevEnd = t_[i].end;
                    continue;
                }
                if (next && next->isOp(".") && next2 &&
                    (next2->kind == Tok::Ident || next2->kind == Tok::QuotedIdent)) {
                    if (Record* rec = findRecord(tok.text)) {
                        const Value& v = field(*rec, *next2);
                        out.text += ":" + bindValue(tok.text + "." + next2->text, v);
                        i += 2;
                        prevEnd = t_[i].end;
                        continue;
                    }
                }
                bool callOrQualifier = next && (next->isOp(".") || next->isOp("(") || next->isOp("=>"));
                if (!callOrQualifier && !cols.count(i)) {
                    if (Var* v = findVar(tok.text)) {
                        if (v->type.kind == VarKind::Exception)
                            compileError(
                                tok.line, tok.col,
                                "PLS-00321: expression '" + tok.text +
                                    "' is inappropriate as the left hand side of an assignment statement");
                        std::string name = bindValue(tok.text, v->value);
                        out.text += v->type.kind == VarKind::Boolean ? "(:" + name + " = 1)" : ":" + name;
                        continue;
                    }
                    if (tok.kind == Tok::Ident) {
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
            out.text += prog_.source.substr(tok.begin, tok.end - tok.begin);
        }
        return out;
    }

    template <class F> std::string sqlAttribute(const Token& attr, F& bindValue) {
        if (attr.text == "ROWCOUNT") return ":" + bindValue("SQL%ROWCOUNT", rowcountValue());
        if (attr.text == "FOUND" || attr.text == "NOTFOUND") {
            if (!rowcount_) return "(NULL = 1)";
            bool found = *rowcount_ > 0;
            return (attr.text == "FOUND") == found ? "(1 = 1)" : "(1 = 0)";
        }
        if (attr.text == "ISOPEN") return "(1 = 0)";
        compileError(attr.line, attr.col,
                     "PLS-00103: Encountered the symbol \"" + attr.text + "\" after SQL%");
    }

    Value rowcountValue() const { return rowcount_ ? Value(*rowcount_) : Value(); }
    Value sqlcode() const { return errors_.empty() ? Value(0) : Value(errors_.back().sqlcode()); }
    Value sqlerrm() const {
        return errors_.empty() ? Value("ORA-0000: normal, successful completion")
                               : Value(errors_.back().sqlerrm());
    }

    ExecResult runSql(const Sql& sql) { return runner_.runSql(sql.text, sql.binds); }

    // ---- expressions ----

    static std::optional<Value> number(const std::string& s) {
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
        std::size_t n = r.last - r.first;
        const Token& a = t_[r.first];
        if (n == 1) {
            if (a.kind == Tok::Number) return number(a.text);
            if (a.kind == Tok::String) return Value(a.text);
            if (a.kind == Tok::Bind) return bindSlot(a.text, a.quoted).value;
            if (a.is("NULL")) return Value();
            if (a.kind == Tok::Ident || a.kind == Tok::QuotedIdent) {
                if (Var* v = findVar(a.text);
                    v && v->type.kind != VarKind::Exception && v->type.kind != VarKind::Boolean)
                    return v->value;
            }
            return std::nullopt;
        }
        if (n == 2 && a.isOp("-") && t_[r.first + 1].kind == Tok::Number) {
            auto v = number(t_[r.first + 1].text);
            if (!v) return std::nullopt;
            if (v->kind() == Value::Kind::Integer) return Value(-v->asInteger());
            return Value(-v->asReal());
        }
        if (n == 3 && a.is("SQL") && t_[r.first + 1].isOp("%") && t_[r.first + 2].is("ROWCOUNT"))
            return rowcountValue();
        if (n == 3 && t_[r.first + 1].isOp(".") && (a.kind == Tok::Ident || a.kind == Tok::QuotedIdent)) {
            if (Record* rec = findRecord(a.text)) return field(*rec, t_[r.first + 2]);
        }
        return std::nullopt;
    }

    Value firstValue(const ExecResult& res) {
        if (!res.hasResultSet || res.result.rows.empty() || res.result.rows[0].empty())
            throw OracleError(6502, "ORA-06502: PL/SQL: numeric or value error: expression gave no value");
        return res.result.rows[0][0];
    }

    Value eval(const Range& r) {
        if (auto v = simple(r)) return *v;
        Sql sql = build(r, nullptr, false);
        sql.text = "SELECT " + sql.text + " FROM DUAL";
        return firstValue(runSql(sql));
    }

    // TRUE, FALSE or NULL (unknown), as Oracle's three-valued conditions.
    std::optional<bool> cond(const Range& r) {
        std::size_t n = r.last - r.first;
        const Token& a = t_[r.first];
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
            return t_[r.first + 2].is("FOUND") == (*rowcount_ > 0);
        }
        Sql sql = build(r, nullptr, false);
        sql.text =
            "SELECT CASE WHEN (" + sql.text + ") THEN 1 WHEN NOT (" + sql.text + ") THEN 0 END FROM DUAL";
        Value v = firstValue(runSql(sql));
        if (v.isNull()) return std::nullopt;
        return v.asInteger() != 0;
    }

    bool isTrue(const Range& r) { return cond(r).value_or(false); }

    // ---- values into typed locals ----

    Value viaSql(const char* function, const Value& v) {
        std::string name = prefix_ + "V";
        ExecResult res =
            runner_.runSql(std::string("SELECT ") + function + "(:" + name + ") FROM DUAL", {Bind{name, v}});
        return firstValue(res);
    }

    Value toNumber(const TypeSpec& ts, Value v) {
        switch (v.kind()) {
        case Value::Kind::Integer:
        case Value::Kind::Real:
            break;
        case Value::Kind::Text:
            try {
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
        int scale = ts.kind == VarKind::Integer ? 0 : ts.scale;
        double x = v.asReal();
        if (!std::isfinite(x)) valueError("");
        if (scale >= 0 && v.kind() == Value::Kind::Real) {
            double f = std::pow(10.0, scale);
            x = std::round(x * f) / f;
            v = scale == 0 ? Value(static_cast<std::int64_t>(x)) : Value(x);
            if (scale == 0 && std::fabs(x) >= 9.2e18) valueError("number precision too large");
        }
        if (ts.precision > 0 && std::fabs(x) >= std::pow(10.0, ts.precision - std::max(ts.scale, 0)))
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
            v = viaSql("TO_CHAR", v);
            break;
        default:
            valueError("");
        }
        if (v.isNull() || ts.kind == VarKind::Clob) return v;
        std::size_t n = charCount(v.asText());
        if (n > static_cast<std::size_t>(ts.length)) valueError("character string buffer too small");
        if (ts.kind == VarKind::Char && n < static_cast<std::size_t>(ts.length))
            return Value(v.asText() + std::string(static_cast<std::size_t>(ts.length) - n, ' '));
        return v;
    }

    Value coerce(const TypeSpec& ts, Value v) {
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
            if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real)
                return Value(Date{v.asReal()});
            if (v.kind() == Value::Kind::Text) return viaSql("TO_DATE", v);
            valueError("");
        case VarKind::Boolean:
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
        v = coerce(var.type, std::move(v));
        if (var.notNull && v.isNull()) valueError("");
        var.value = std::move(v);
    }

    void assign(const Target& target, Value v) {
        if (target.bind) {
            BindSlot& slot = bindSlot(target.name, target.quoted);
            slot.value = std::move(v);
            slot.assigned = true;
            return;
        }
        assignVar(*findVar(target.name), std::move(v));
    }

    // A value for a local of this type: conditions for BOOLEAN, expressions for the rest.
    Value valueFor(const TypeSpec& ts, const Range& r) {
        if (ts.kind != VarKind::Boolean) return eval(r);
        auto c = cond(r);
        return c ? Value(*c ? 1 : 0) : Value();
    }

    // ---- execution ----

    struct ScopeGuard {
        std::vector<Scope>& scopes;
        explicit ScopeGuard(std::vector<Scope>& s) : scopes(s) { scopes.emplace_back(); }
        ~ScopeGuard() { scopes.pop_back(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
    };

    static PlError located(const OracleError& e, int line) {
        return PlError{e.code(), e.what(), "\nORA-06512: at line " + std::to_string(line), 0};
    }

    void declare(const Decl& d) {
        Var var;
        var.type = d.type;
        var.constant = d.constant;
        var.notNull = d.notNull;
        if (d.type.kind == VarKind::Exception) {
            var.excId = ++exceptionIds_;
            scopes_.back().vars[d.name] = std::move(var);
            return;
        }
        try {
            if (d.hasInit) var.value = coerce(d.type, valueFor(d.type, d.init));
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
        for (const auto& d : b.decls)
            declare(d);
        for (const auto& p : b.pragmas)
            scopes_.back().vars[p.name].excCode = p.code;
        try {
            return execList(b.body);
        } catch (const PlError& e) {
            if (!b.hasHandlers) throw;
            for (const auto& h : b.handlers) {
                if (!matches(h, e)) continue;
                errors_.push_back(e);
                struct Pop {
                    std::vector<PlError>& v;
                    ~Pop() { v.pop_back(); }
                } pop{errors_};
                return execList(h.body);
            }
            throw;
        }
    }

    Flow execList(const StmtList& list) {
        for (const auto& s : list) {
            Flow f = exec(s);
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }

    Flow exec(const Stmt& s) {
        try {
            return execOne(s);
        } catch (const OracleError& e) {
            throw located(e, s.line);
        }
    }

    Flow execOne(const Stmt& s) {
        switch (s.kind) {
        case Stmt::Kind::Null:
            return Flow::Normal;
        case Stmt::Kind::Assign: {
            TypeSpec ts;
            if (!s.target.bind) ts = findVar(s.target.name)->type;
            assign(s.target, valueFor(ts, s.expr));
            return Flow::Normal;
        }
        case Stmt::Kind::Call:
            call(s);
            return Flow::Normal;
        case Stmt::Kind::Sql: {
            ExecResult res = runSql(build(s.sql, nullptr, true));
            rowcount_ = res.rowsAffected;
            return Flow::Normal;
        }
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
                if (f == Flow::Exit) break;
                if (f == Flow::Return) return f;
            }
            return Flow::Normal;
        case Stmt::Kind::Loop:
            for (;;) {
                Flow f = execList(s.body);
                if (f == Flow::Exit) break;
                if (f == Flow::Return) return f;
            }
            return Flow::Normal;
        case Stmt::Kind::Exit:
            return !s.hasCond || isTrue(s.cond) ? Flow::Exit : Flow::Normal;
        case Stmt::Kind::Continue:
            return !s.hasCond || isTrue(s.cond) ? Flow::Continue : Flow::Normal;
        case Stmt::Kind::Commit:
            runner_.commit();
            rowcount_ = 0;
            return Flow::Normal;
        case Stmt::Kind::Rollback:
            runner_.rollback();
            rowcount_ = 0;
            return Flow::Normal;
        case Stmt::Kind::Raise:
            raise(s);
        case Stmt::Kind::Return:
            return Flow::Return;
        case Stmt::Kind::Block:
            return execBlock(*s.block);
        }
        return Flow::Normal;
    }

    [[noreturn]] void raise(const Stmt& s) {
        std::string trace = "\nORA-06512: at line " + std::to_string(s.line);
        if (s.raiseName.empty()) {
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
        if (n > -20000 || n < -20999)
            throw OracleError(21000, "ORA-21000: error number argument to raise_application_error of " +
                                         std::to_string(n) + " is out of range");
        std::string text;
        if (!msg.isNull())
            text = msg.kind() == Value::Kind::Text ? msg.asText() : viaSql("TO_CHAR", msg).asText();
        if (text.size() > 2048) text.resize(2048);
        int c = static_cast<int>(-n);
        throw PlError{c, oraPrefix(c) + ": " + text, "\nORA-06512: at line " + std::to_string(s.line), 0};
    }

    void call(const Stmt& s) {
        if (isRaiseApplicationError(s.routine)) raiseApplication(s);
        const RoutineInfo* info = findRoutine(s.routine);
        std::vector<int> slots;
        argumentSlots(s, *info, slots);
        std::vector<Value> args;
        args.reserve(slots.size());
        for (int slot : slots)
            args.push_back(slot < 0 ? Value() : eval(s.args[static_cast<std::size_t>(slot)]));
        RoutineCall rc{runner_, args};
        info->body(rc);
        for (int pos : info->outArgs) {
            auto p = static_cast<std::size_t>(pos);
            if (p < slots.size() && slots[p] >= 0)
                assign(*argTarget(s.args[static_cast<std::size_t>(slots[p])]), args[p]);
        }
    }

    void selectInto(const Stmt& s) {
        ExecResult res = runSql(build(s.sql, &s.into, false));
        const auto& rows = res.result.rows;
        if (rows.empty()) {
            rowcount_ = 0;
            throw OracleError(1403, standardText(1403));
        }
        rowcount_ = 1;
        if (rows.size() > 1) throw OracleError(1422, standardText(1422));
        if (rows[0].size() < s.intoTargets.size()) throw OracleError(947, "ORA-00947: not enough values");
        if (rows[0].size() > s.intoTargets.size()) throw OracleError(913, "ORA-00913: too many values");
        for (std::size_t i = 0; i < s.intoTargets.size(); ++i)
            assign(s.intoTargets[i], rows[0][i]);
    }

    Flow forQuery(const Stmt& s) {
        ExecResult res = runSql(build(s.query, nullptr, false));
        ScopeGuard guard(scopes_);
        Record& rec = scopes_.back().records[s.loopVar];
        rec.columns = res.result.columns;
        for (auto& row : res.result.rows) {
            rec.values = row;
            Flow f = execList(s.body);
            if (f == Flow::Exit) break;
            if (f == Flow::Return) return f;
        }
        return Flow::Normal;
    }

    // Loop bounds are PLS_INTEGER values.
    std::int64_t bound(const Range& r) {
        Value v = eval(r);
        if (v.isNull()) valueError("");
        if (v.kind() != Value::Kind::Integer && v.kind() != Value::Kind::Real) v = toNumber(TypeSpec{}, v);
        double x = std::round(v.asReal());
        if (x < -2147483648.0 || x > 2147483647.0) throw OracleError(1426, "ORA-01426: numeric overflow");
        return static_cast<std::int64_t>(x);
    }

    Flow forRange(const Stmt& s) {
        std::int64_t low = bound(s.low), high = bound(s.high);
        ScopeGuard guard(scopes_);
        Var& index = scopes_.back().vars[s.loopVar];
        index.type.kind = VarKind::Integer;
        index.constant = true;
        if (low > high) return Flow::Normal;
        for (std::int64_t i = s.reverse ? high : low;; s.reverse ? --i : ++i) {
            index.value = Value(i);
            Flow f = execList(s.body);
            if (f == Flow::Exit) break;
            if (f == Flow::Return) return f;
            if (i == (s.reverse ? low : high)) break;
        }
        return Flow::Normal;
    }

    StatementRunner& runner_;
    const Program& prog_;
    const std::vector<Token>& t_;
    std::vector<BindSlot> binds_;
    std::vector<Scope> scopes_;
    std::vector<PlError> errors_; // exceptions being handled, innermost last
    std::optional<std::int64_t> rowcount_;
    std::string prefix_ = "PLSQL_";
    int exceptionIds_ = 0;
};

} // namespace

ExecResult execute(StatementRunner& runner, const Program& program, const Binds& binds) {
    return Interpreter(runner, program, binds).run();
}

} // namespace server::internal::plsql
