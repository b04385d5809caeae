// Scripts split into statements by their own structure: an END inside a block (of a CASE
// expression, END IF, END LOOP, END CASE, a nested block or subprogram) never ends the block.
#include "server/sql/Engine.h"

#include <gtest/gtest.h>

namespace {

using server::internal::splitScript;

// One script and the exact statements it must split into. A plain SQL statement is expected
// without its closing semicolon, while a block or stored program keeps it, because there the
// semicolon after END is part of the text.
struct SplitCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* script;
    std::vector<std::string> statements;
};

class ScriptSplitTest : public testing::TestWithParam<SplitCase> {};

// Compares whole texts in order, so a lost comment, a changed blank or an extra empty statement
// fails as well as a wrong cut.
TEST_P(ScriptSplitTest, EndsEachStatementWhereItCloses) {
    EXPECT_EQ(splitScript(GetParam().script), GetParam().statements);
}

// Most cases end with "select 1 from dual": if a block is closed too early or too late, that last
// statement comes out wrong. In CaseExpressionInsideABlock the first END closes the CASE, so the
// DELETE still belongs to the block and only the last END closes it. In SlashLine a line holding
// just "/" ends a SELECT that has no semicolon, and the slash is dropped. An object type has no
// body to close, so it ends at its first semicolon like plain SQL.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptSplitTest,
    testing::Values(
        SplitCase{"PlainStatements",
                  "select 1 from dual; select 2 from dual;\n",
                  {"select 1 from dual", "select 2 from dual"}},
        SplitCase{"CaseExpressionInsideABlock",
                  "BEGIN\n  UPDATE T SET A = CASE WHEN B = 1 THEN 2 ELSE 3 END;\n  DELETE FROM T;\nEND;\n"
                  "select 1 from dual;",
                  {"BEGIN\n  UPDATE T SET A = CASE WHEN B = 1 THEN 2 ELSE 3 END;\n  DELETE FROM T;\nEND;",
                   "select 1 from dual"}},
        SplitCase{"CaseExpressionInADeclaration",
                  "DECLARE x NUMBER := CASE WHEN 1 = 1 THEN 1 END; BEGIN NULL; END;\nselect 1 from dual;",
                  {"DECLARE x NUMBER := CASE WHEN 1 = 1 THEN 1 END; BEGIN NULL; END;", "select 1 from dual"}},
        SplitCase{"CaseStatementIfAndLoop",
                  "begin case 1 when 1 then if 1 = 1 then null; end if; end case; loop exit; end loop; end;"
                  " select 1 from dual;",
                  {"begin case 1 when 1 then if 1 = 1 then null; end if; end case; loop exit; end loop; end;",
                   "select 1 from dual"}},
        SplitCase{"NestedBlockAndLabel",
                  "begin begin null; end; end fim; select 1 from dual;",
                  {"begin begin null; end; end fim;", "select 1 from dual"}},
        SplitCase{"LabelledBlock",
                  "<<fim>> begin null; end; select 1 from dual;",
                  {"<<fim>> begin null; end;", "select 1 from dual"}},
        SplitCase{"SubprogramInADeclareSection",
                  "declare procedure p is begin null; end; begin p; end; select 1 from dual;",
                  {"declare procedure p is begin null; end; begin p; end;", "select 1 from dual"}},
        SplitCase{"EndInStringsAndComments",
                  "begin x := 'end;'; -- end;\n /* end; */ y := q'[end;]'; end; select 1 from dual;",
                  {"begin x := 'end;'; -- end;\n /* end; */ y := q'[end;]'; end;", "select 1 from dual"}},
        SplitCase{"SlashLine",
                  "begin null; end;\n/\nselect 1 from dual\n/\n",
                  {"begin null; end;", "select 1 from dual"}},
        SplitCase{"PackageSpecAndBody",
                  "create or replace package p as procedure x; function y return number; end p;\n"
                  "create package body p as procedure x is begin null; end; begin null; end p;\n"
                  "select 1 from dual;",
                  {"create or replace package p as procedure x; function y return number; end p;",
                   "create package body p as procedure x is begin null; end; begin null; end p;",
                   "select 1 from dual"}},
        SplitCase{"ProcedureWithCase",
                  "create procedure p (a number) is b number; begin b := case a when 1 then 2 end; end;\n"
                  "select 1 from dual;",
                  {"create procedure p (a number) is b number; begin b := case a when 1 then 2 end; end;",
                   "select 1 from dual"}},
        SplitCase{"ObjectTypeIsAPlainStatement",
                  "create type t as object (a number); select 1 from dual;",
                  {"create type t as object (a number)", "select 1 from dual"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
