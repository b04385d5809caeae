// The demo database as the host creates it, looked at through SQL: the read-only user stays
// read-only in the database itself, whatever role password every installation's libraries send,
// while his own connections still enable the role his installation names.
#include "host/BancoDemo.h"
#include "platform/core/Settings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Turns a statement's outcome into a number the tests can compare: 0 when it runs through,
// otherwise the code carried by the OracleError. Another exception type is not caught here and
// fails the test.
int codeOf(server::Session& s, const std::string& sql) {
    try {
        s.execute(sql);
    } catch (const server::OracleError& e) {
        return e.code();
    }
    return 0;
}

class DemoDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders. The removal below clears leftovers under the same name, so the database has to
        // be created anew.
        pasta = fs::path(::testing::TempDir()) / ("morva-banco-demo-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        bool criado = false;
        host::Transcricao t(transcricao, pasta / "impressos");
        db = host::AbreBancoDemo(pasta / "demo.db", t, criado);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // database that was already there.
        ASSERT_TRUE(criado);
    }
    void TearDown() override {
        db.reset();
        // Settings is one instance for the whole process: a role name left by one test would still
        // be there in the next.
        rtl::Settings::Instance().Set("role.name", "");
        rtl::Settings::Instance().Set("role.password", "");
        fs::remove_all(pasta);
    }

    std::ostringstream transcricao;
    fs::path pasta;
    std::shared_ptr<server::Database> db;
};

TEST_F(DemoDatabase, TheReadOnlyUserCannotWriteEvenWithTheApplicationRolesPassword) {
    db->createRole("MORVA_USER", "MORVADEMO"); // as the order-entry users' runs leave it
    host::PreparaPapelDaAplicacao(*db, "CONSULTA");
    EXPECT_EQ(rtl::Settings::Instance().Get("role.name", ""), "MORVA_CONSULTA") << "his installation's role";
    auto consulta = server::Session::connect(db, "CONSULTA", host::SenhaDemo());
    EXPECT_EQ(codeOf(*consulta, "SELECT COUNT(*) FROM MORVA_VEN.PEDIDO"), 0) << "he reads";
    // The password is the one the role was created with, bare and in double quotes. Error 1924
    // (role not granted or does not exist) therefore comes from the missing grant, not from a
    // wrong password.
    for (const char* password : {"MORVADEMO", "\"MORVADEMO\""})
        EXPECT_EQ(codeOf(*consulta, std::string("SET ROLE MORVA_USER IDENTIFIED BY ") + password), 1924);
    // Enables the roles granted to him, so the 1031 refusals (insufficient privileges) below
    // cannot be put down to a role that was merely switched off.
    EXPECT_EQ(codeOf(*consulta, "SET ROLE ALL"), 0);
    for (const char* sql : {"UPDATE MORVA_VEN.PEDIDO SET OBSERVACAO = 'x'", "DELETE FROM MORVA_VEN.ITEM_PEDIDO",
                            "INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                            "VALUES ('CONSULTA', 0, 0, 0)",
                            "CREATE TABLE CONSULTA.T (A NUMBER)",
                            "CREATE VIEW CONSULTA.V AS SELECT * FROM MORVA.DIREITO_USUARIO"})
        EXPECT_EQ(codeOf(*consulta, sql), 1031) << sql;
    // his libraries' connections enable his own role with the installation's password
    EXPECT_EQ(codeOf(*consulta, "SET ROLE MORVA_CONSULTA IDENTIFIED BY MORVADEMO"), 0);
    // The same update as in the loop above, repeated with his own role enabled: the role must not
    // bring the right to write.
    EXPECT_EQ(codeOf(*consulta, "UPDATE MORVA_VEN.PEDIDO SET OBSERVACAO = 'x'"), 1031);
    EXPECT_EQ(codeOf(*consulta, "INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"), 0)
        << "his session-private rows stay writable";
}

TEST_F(DemoDatabase, OrderEntryEnablesTheApplicationRole) {
    host::PreparaPapelDaAplicacao(*db, "VENDAS");
    EXPECT_EQ(rtl::Settings::Instance().Get("role.name", ""), "MORVA_USER");
    auto vendas = server::Session::connect(db, "VENDAS", host::SenhaDemo());
    EXPECT_EQ(codeOf(*vendas, "SET ROLE MORVA_USER IDENTIFIED BY MORVADEMO"), 0);
    // The reverse of the read-only user's case: the password is the same, but this role is not
    // his.
    EXPECT_EQ(codeOf(*vendas, "SET ROLE MORVA_CONSULTA IDENTIFIED BY MORVADEMO"), 1924);
}

} // namespace
