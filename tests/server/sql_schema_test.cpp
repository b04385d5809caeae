// The schema files run through the translator and give the tables the libraries read.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using SqlSchema = SessionTest;

// Installs the schema files, then checks with plain SQL that the expected tables, columns and
// sequence exist and that hand-over rows stay with their session. Two more tests give runScript
// short scripts to check how it splits statements and what remains after a failure. Tests that
// read the installed tables must call installSchema first; the script tests create their own small
// table instead.
TEST_F(SqlSchema, InstallsOnceAndGivesTheTablesOfTheFirstCustomers) {
    db->installSchema();
    db->installSchema(); // already installed files are skipped
    // Each select only has to be accepted, since the tables may be empty. A missing table or
    // column would give an Oracle error code in place of 0, and the SQL is printed to show which
    // one.
    for (const char* sql :
         {"select name, c_value, n_value from morva.morva_session",
          "select chave, numero, data, caracter from morva.clausula_in",
          "select id_preferencia_usuario, username, form, preferencia from morva.preferencia_usuario",
          "select calculo_faturamento from morva.config_morva",
          "select no_insert, no_update, no_delete from morva.direito_usuario",
          "select codigo_empresa, razao_social, logotipo from morva_fis.empresa",
          "select descricao_erro from morva_fis.inconsistencia_contabilizacao",
          "select sq_pedido, filtro_digitacao_pedido, ativar_controle_anali_credito from "
          "morva_ven.parametros",
          "select solicitar_credito from morva_ven.permissao_analise_credito",
          "select job, what, \"INTERVAL\" from dba_jobs"})
        EXPECT_EQ(errorOf(sql), 0) << sql;
    EXPECT_EQ(scalar("select morva.sq_preferencia_usuario.nextval from dual"), Value(1));
}

TEST_F(SqlSchema, HandOverRowsArePrivateToTheSessionThatWroteThem) {
    db->installSchema();
    run("insert into morva.morva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
    // Committed first, so that the zero seen by the other session cannot be explained by an open
    // transaction. The last check shows that the commit did not clear the rows for the session
    // that wrote them.
    session->commit();
    auto other = Session::connect(db, "MORVA", "morva-test");
    EXPECT_EQ(other->execute("select count(*) from morva.morva_session").result.rows[0][0], Value(0));
    EXPECT_EQ(scalar("select count(*) from morva.morva_session where name like '*BDE*%'"), Value(1));
}

} // namespace
} // namespace server::testing

namespace server::testing {
namespace {

TEST_F(SqlSchema, ScriptSplitsStatementsBlocksAndSlashLines) {
    // The semicolons inside BEGIN ... END must not cut the block, the insert of 4 ends only at the
    // slash line, and the semicolon in the comment must not start a statement.
    db->runScript("create table morva.s (n number);\n"
                  "insert into morva.s values (1);\n"
                  "BEGIN\n  INSERT INTO MORVA.S VALUES (2);\n  IF 1 = 1 THEN\n    INSERT INTO MORVA.S VALUES "
                  "(3);\n  END IF;\nEND;\n"
                  "insert into morva.s values (4)\n/\n"
                  "-- a comment; with a semicolon\n"
                  "insert into morva.s values (5);\n");
    // 1 + 2 + 3 + 4 + 5 = 15. A lost statement lowers the sum and one run twice raises it; a
    // second insert of 4 would give 19.
    EXPECT_EQ(scalar("select sum(n) from morva.s"), Value(15));
}

TEST_F(SqlSchema, FailedScriptLeavesNothingPending) {
    db->runScript("create table morva.s (n number);");
    // The first insert succeeds before the second fails on a missing table. If its row stayed
    // pending, the next script could keep it and the sum would be 11, not 10.
    EXPECT_THROW(db->runScript("insert into morva.s values (1);\ninsert into morva.nada values (2);"),
                 OracleError);
    db->runScript("insert into morva.s values (10);");
    EXPECT_EQ(scalar("select sum(n) from morva.s"), Value(10));
}

} // namespace
} // namespace server::testing
