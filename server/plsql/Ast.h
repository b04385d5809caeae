// The parsed form of an anonymous block. Expressions and SQL statements stay as token ranges of
// the source: the SQL engine evaluates them once the locals are bound.
#pragma once

#include "server/plsql/Lexer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace server::internal::plsql {

// Tokens [first, last) of the program.
struct Range {
    std::size_t first = 0;
    std::size_t last = 0;
    bool empty() const { return first >= last; }
};

enum class VarKind { Number, Integer, Varchar2, Char, Date, Boolean, Blob, Clob, Any, Exception };

struct TypeSpec {
    VarKind kind = VarKind::Any;
    int precision = 0; // NUMBER(p,s); 0 when not given
    int scale = -1;    // -1 when not given
    int length = 0;    // VARCHAR2(n), CHAR(n)
    Range anchor;      // name%TYPE: the tokens of the name, a local or a [schema.]table.column
    bool rowtype = false; // [schema.]table%ROWTYPE: a record of the table's columns, named by anchor
};

struct Decl {
    std::string name; // upper case unless quoted
    TypeSpec type;
    bool constant = false;
    bool notNull = false;
    bool hasInit = false;
    Range init;
    int line = 1;
    int col = 1;
};

// PRAGMA EXCEPTION_INIT(name, -code).
struct ExceptionInit {
    std::string name;
    int code = 0;
    int line = 1;
    int col = 1;
};

// Something a value can be written to: a local or a bind variable.
struct Target {
    bool bind = false;
    std::string name; // a local, a bind, or "RECORD.FIELD"

    bool quoted = false;
    int line = 1;
    int col = 1;
};

struct Stmt;
using StmtList = std::vector<Stmt>;
struct Block;

struct Branch {
    Range cond;
    StmtList body;
};

struct Handler {
    std::vector<std::string> names;         // exception names; empty with others
    std::vector<std::pair<int, int>> where; // line, column of each name
    bool others = false;
    StmtList body;
};

struct Stmt {
    enum class Kind {
        Null,
        Assign,
        Call,
        Sql,
        SelectInto,
        If,
        ForQuery,
        ForRange,
        While,
        Loop,
        Exit,
        Continue,
        Commit,
        Rollback,
        Savepoint,
        RollbackTo,
        Case,
        Raise,
        Return,
        Block
    };
    Kind kind = Kind::Null;
    int line = 1;
    int col = 1;

    Target target; // Assign
    Range expr;    // Assign

    std::string routine;     // Call: qualified name, parts upper case unless quoted
    std::vector<Range> args; // Call
    std::vector<std::string> argNames; // Call: the name before "=>", empty when positional

    Range sql;  // Sql, SelectInto: the statement without its ';'
    Range into; // SelectInto: "INTO a, b"; Sql: "RETURNING ... INTO ..." to leave out of what is sent
    std::vector<Target> intoTargets;

    // Sql with RETURNING ... INTO: what is returned, the table written (name and alias) and the
    // rows' condition, to read the rows before or after the statement.
    bool returning = false;
    Range returned;
    Range table;
    Range where;

    std::string savepoint; // Savepoint, RollbackTo

    // Case: the selector of a simple CASE (empty for a searched one); WHEN values or conditions in
    // branches.
    Range selector;

    std::vector<Branch> branches; // If: IF and ELSIF parts
    bool hasElse = false;
    StmtList elseBody;

    std::string label;   // loops: the <<label>> before them; Exit, Continue: the loop they leave
    std::string loopVar; // ForQuery, ForRange
    Range query;         // ForQuery: the SELECT inside the parentheses
    Range low, high;     // ForRange
    bool reverse = false;
    Range cond; // While, Exit/Continue WHEN
    bool hasCond = false;
    StmtList body; // loops

    std::string raiseName; // Raise; empty re-raises the current exception

    std::shared_ptr<Block> block; // Block
};

struct Block {
    std::vector<Decl> decls;
    std::vector<ExceptionInit> pragmas;
    StmtList body;
    bool hasHandlers = false;
    std::vector<Handler> handlers;
};

struct Program {
    std::string source;
    std::vector<Token> tokens;
    Block block;
};

} // namespace server::internal::plsql
