// Block recognition and the parser's refusals: syntax errors and constructs the server does not
// run are reported with Oracle's codes, the place and the construct, before anything runs.
#include "server/internal/Runner.h"
#include "server/plsql/Parser.h"

#include <gtest/gtest.h>

namespace {

using server::OracleError;
using server::internal::isBlock;
using server::internal::plsql::parseProgram;

struct BlockCase {
    const char* name;
    const char* text;
    bool block;
};

class IsBlockTest : public testing::TestWithParam<BlockCase> {};

// The text is added to the failure message because the parameter's own printout would not show it
// readably.
TEST_P(IsBlockTest, TellsBlocksFromStatements) {
    EXPECT_EQ(isBlock(GetParam().text), GetParam().block) << GetParam().text;
}

// Leading spaces, both kinds of comment and letter case must not hide the first keyword. It has to
// be a whole word, so BEGINNING and begin_x are not blocks. In the last case the comment never
// closes, so the BEGIN inside it does not count.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsBlockTest,
    testing::Values(BlockCase{"Begin", "BEGIN NULL; END;", true},
                    BlockCase{"LowerDeclare", "  declare x number; begin null; end;", true},
                    BlockCase{"AfterComment", "/* tag */ BEGIN NULL; END;", true},
                    BlockCase{"AfterLineComment", "-- note\nbegin null; end;", true},
                    BlockCase{"Select", "SELECT 1 FROM DUAL", false},
                    BlockCase{"WordStartingWithBegin", "BEGINNING", false},
                    BlockCase{"IdentifierBeginUnderscore", "begin_x := 1", false},
                    BlockCase{"Empty", "   ", false}, BlockCase{"OpenComment", "/* BEGIN", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* text;
    const char* expected; // part of the error text
};

// These tests call the parser alone, with no runner or database, so each refusal comes from the
// text by itself.
class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

// Every refusal carries code 6550 whatever PLS- number follows, so the case's own fragment is what
// tells them apart.
TEST_P(ParseErrorTest, RefusesWithOraclesWords) {
    try {
        parseProgram(GetParam().text);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 6550);
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
        // With 0 as the start position rfind can only match at the beginning, so this checks that
        // the text starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("ORA-06550: line ", 0), 0u) << e.what();
    }
}

// Several cases name the symbol found where another was needed. In the CASE without END CASE, the
// first END is taken as the statement's own, so the semicolon after it is reported and CASE is
// what was expected. SAVEPOINT and ROLLBACK TO without a name likewise stop at the semicolon.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseErrorTest,
    testing::Values(
        ErrorCase{"EmptyBody", "BEGIN END;", "PLS-00103: Encountered the symbol \"END\""},
        ErrorCase{"MissingFinalSemicolon", "BEGIN NULL; END", "Encountered the symbol \"end-of-file\""},
        ErrorCase{"TextAfterEnd", "BEGIN NULL; END; SELECT", "Encountered the symbol \"SELECT\""},
        ErrorCase{"OpenString", "BEGIN :a := 'abc; END;", "inside a string literal"},
        ErrorCase{"OpenComment", "BEGIN NULL; /* END;", "PLS-00110"},
        ErrorCase{"Cursor", "DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN NULL; END;",
                  "CURSOR declarations are not supported"},
        ErrorCase{"CollectionType", "DECLARE TYPE t IS TABLE OF NUMBER; BEGIN NULL; END;",
                  "TYPE declarations are not supported"},
        ErrorCase{"ExecuteImmediate", "BEGIN EXECUTE IMMEDIATE 'DROP TABLE T'; END;",
                  "EXECUTE IMMEDIATE is not supported"},
        ErrorCase{"CaseStatementWithoutEndCase", "BEGIN CASE WHEN 1 = 1 THEN NULL; END; END;",
                  "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n   CASE"},
        ErrorCase{"CaseStatementWithoutWhen", "BEGIN CASE 1 ELSE NULL; END CASE; END;",
                  "PLS-00103: Encountered the symbol \"ELSE\""},
        ErrorCase{"Goto", "BEGIN GOTO fim; END;", "GOTO is not supported"},
        ErrorCase{"Label", "BEGIN <<fim>> NULL; END;", "labels (<<name>>) other than a loop's are not supported"},
        ErrorCase{"ReturningWithoutInto", "BEGIN INSERT INTO T VALUES (1) RETURNING ID; END;",
                  "when expecting one of the following:\n\n   into"},
        ErrorCase{"ReturningInMerge",
                  "BEGIN MERGE INTO T USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET A = 1 "
                  "RETURNING A INTO :x; END;",
                  "RETURNING in MERGE is not supported"},
        ErrorCase{"NamedNotationOutsideACall", "DECLARE v NUMBER; BEGIN v := a => 1; END;",
                  "named notation (=>)"},
        ErrorCase{"SelectWithoutInto", "BEGIN SELECT 1 FROM DUAL; END;", "PLS-00428"},
        ErrorCase{"ExitOutsideLoop", "BEGIN EXIT; END;", "PLS-00376"},
        ErrorCase{"ReraiseOutsideHandler", "BEGIN RAISE; END;", "PLS-00367"},
        ErrorCase{"ConstantWithoutValue", "DECLARE c CONSTANT NUMBER; BEGIN NULL; END;", "PLS-00322"},
        ErrorCase{"VarcharWithoutLength", "DECLARE v VARCHAR2; BEGIN NULL; END;", "PLS-00215"},
        ErrorCase{"UnknownType", "DECLARE v WIDGET; BEGIN NULL; END;",
                  "PLS-00201: identifier 'WIDGET' must be declared"},
        ErrorCase{"TwiceDeclared", "DECLARE v NUMBER; v DATE; BEGIN NULL; END;", "PLS-00371"},
        ErrorCase{"SavepointWithoutName", "BEGIN SAVEPOINT; END;", "PLS-00103: Encountered the symbol \";\""},
        ErrorCase{"RollbackToWithoutName", "BEGIN ROLLBACK TO SAVEPOINT; END;",
                  "PLS-00103: Encountered the symbol \";\""},
        ErrorCase{"OpenCursor", "BEGIN OPEN c; END;", "explicit cursors (OPEN) are not supported"},
        ErrorCase{"NotABlock", "SELECT 1 FROM DUAL", "expecting one of the following:\n\n   begin, declare"}),
    [](const auto& info) { return std::string(info.param.name); });

// On the third line NULL fills columns 12 to 15 and the semicolon is at 16, so the place given is
// the semicolon's and not that of the spot where THEN is absent. The 34 characters compared end
// just after "PLS-", which leaves the number open.
TEST(ParseErrorPlace, NamesTheLineAndColumnOfTheSymbol) {
    try {
        parseProgram("BEGIN\n  NULL;\n  IF 1 = 1 NULL; END IF;\nEND;");
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 34), "ORA-06550: line 3, column 16:\nPLS-") << e.what();
    }
}

// Input nested this deeply must end in PLS-00123. A parser that called itself for every level
// without a limit would use up the stack and bring down the process, which no catch could stop.
TEST(ParseNesting, DeepNestingIsRefusedNotOverflowed) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "BEGIN ";
    try {
        parseProgram(deep);
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_NE(std::string(e.what()).find("PLS-00123: program too large"), std::string::npos) << e.what();
    }
    // The limit must not hit reasonable code: 50 rounds of a block with an IF inside make 100
    // levels. The second loop closes them from the inside out, each round ending one IF and one
    // block.
    std::string fine;
    for (int i = 0; i < 50; ++i)
        fine += "BEGIN IF 1 = 1 THEN ";
    for (int i = 0; i < 50; ++i)
        fine += "NULL; END IF; END; ";
    EXPECT_NO_THROW(parseProgram(fine));
}

// Only the syntax is judged here. The packages named in these blocks are not registered by the
// test, and that is no obstacle, since an undeclared procedure is refused by runBlock.
TEST(ParseAccepts, TheBlocksTheLibrariesSend) {
    // The odd spacing, the line breaks and the gap in "end ;" are part of what is tested, so they
    // should not be tidied. The last block has a q-quoted string whose inner apostrophe must not
    // end it, joined to an N'...' literal.
    const char* blocks[] = {
        "BEGIN MORVA.SET_NLS_PARAMETERS; END;",
        "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;",
        "BEGIN\nMORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, "
        ":SEQUENCIAL_PEDIDO);\nCOMMIT;\nEND;",
        "begin   \n  UPDATE MORVA_VEN.PARAMETROS                          \n  SET DADOS_ADICIONAIS_DANFE = "
        ":DADOS_ADICIONAIS_DANFE \n"
        "  WHERE  CODIGO_EMPRESA = :CODIGO_EMPRESA        ;     \ncommit;                                    "
        "            \n"
        "end ;                                                  ",
        "  BEGIN                                          \n     "
        "MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(200001 , :p_nextDate, "
        ":p_interval , :p_what); \n  END;    ",
        "BEGIN\nFOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n FROM MORVA_PCP.LOTE_ENTRADA LE\n WHERE "
        "LE.X = :X)\n LOOP\n"
        "   UPDATE MORVA_PCP.LOTE_ENTRADA\n      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO\n    WHERE "
        "ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
        " END LOOP;\nEND;",
        " begin      morva.pkg_morva.Set_Empresa(3 ) ;      morva_fin.pkg_cliente.bloqueio_inatividade;     "
        "COMMIT;        end;   ",
        "DECLARE\n  n NUMBER(10,2) := 0;\n  s VARCHAR2(20 CHAR) DEFAULT 'x';\n  d DATE;\n  b BOOLEAN := "
        "TRUE;\n  e EXCEPTION;\n"
        "  PRAGMA EXCEPTION_INIT(e, -20001);\n  c t.col%TYPE;\nBEGIN\n  FOR i IN REVERSE 1..3 LOOP n := n + "
        "i; EXIT WHEN n > 4; END LOOP;\n"
        "  WHILE n < 10 LOOP n := n + 1; END LOOP;\n  IF b THEN NULL; ELSIF n = 1 THEN NULL; ELSE NULL; END "
        "IF;\n"
        "EXCEPTION\n  WHEN e OR NO_DATA_FOUND THEN NULL;\n  WHEN OTHERS THEN RAISE;\nEND;",
        "begin :x := q'[it's]' || N'y'; end;",
    };
    for (const char* b : blocks) {
        // EXPECT and not ASSERT, so one refused block does not keep the others from being tried;
        // the block's text is printed to show which it was.
        EXPECT_NO_THROW(parseProgram(b)) << b;
    }
}

} // namespace
