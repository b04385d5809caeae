// Kept copies of the installed schema: a new database takes the copy the first installation left
// and ends up as if it had run the scripts, with the accounts it had before; a database with
// objects of its own runs the scripts and keeps them; without the setting nothing is kept.
#include "server/Session.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace server {
namespace {

namespace fs = std::filesystem;

// The catalogue's definitions and the server's own tables of a database, as one comparable set.
std::set<std::string> Conteudo(const std::shared_ptr<Database>& db) {
    // Reading needs an account, so the check adds one of its own to the database. The user query
    // below leaves it out, or it would count as content.
    db->createAdministrator("CONFERE", "confere-teste");
    auto s = Session::connect(db, "CONFERE", "confere-teste");
    std::set<std::string> out;
    // Turns each row into one text with a bar after each value, for example "MORVA|T|N|", so that
    // rows of different queries fit in one set and their order does not matter.
    const auto linhas = [&](const std::string& sql) {
        for (const auto& linha : s->execute(sql).result.rows) {
            std::string t;
            for (const Value& v : linha)
                t += (v.isNull()                               ? std::string("<null>")
                      : v.kind() == Value::Kind::Integer ? std::to_string(v.asInteger())
                      : v.kind() == Value::Kind::Text    ? v.asText()
                                                         : std::to_string(v.asReal())) +
                     "|";
            out.insert(t);
        }
    };
    linhas("SELECT OWNER, TABLE_NAME, TEMPORARY FROM ALL_TABLES");
    linhas("SELECT COUNT(*) FROM MORVA.CLAUSULA_IN");
    linhas("SELECT COUNT(*) FROM MORVA_VEN.PARAMETROS");
    linhas("SELECT USERNAME FROM ALL_USERS WHERE USERNAME <> 'CONFERE'");
    return out;
}

// Each test points the setting at a folder of its own and counts the copies that appear there. The
// setting is an environment variable shared by the whole process, so TearDown must put it back.
class SchemaCopies : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process number together keep runs that happen side by side out of each
        // other's folder.
        pasta = fs::path(::testing::TempDir()) /
                ("morva-copias-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()));
        // Process numbers are reused, so a folder left by an earlier run is removed first. The
        // tests rely on starting with no copy.
        fs::remove_all(pasta);
        // antes stays empty when the variable was not set, which lets TearDown tell "unset it"
        // from "set it back".
        if (const char* v = std::getenv("MORVA_SERVER_SCHEMA_COPIES")) antes = v;
        ::setenv("MORVA_SERVER_SCHEMA_COPIES", pasta.c_str(), 1);
    }
    void TearDown() override {
        if (antes)
            ::setenv("MORVA_SERVER_SCHEMA_COPIES", antes->c_str(), 1);
        else
            ::unsetenv("MORVA_SERVER_SCHEMA_COPIES");
        fs::remove_all(pasta);
    }
    std::size_t Copias() const {
        std::size_t n = 0;
        std::error_code ec;
        // Files with other extensions are not counted. Passing the error code makes a folder that
        // does not exist count as 0 instead of throwing.
        for (const auto& e : fs::directory_iterator(pasta, ec))
            n += e.path().extension() == ".db" ? 1 : 0;
        return n;
    }
    fs::path pasta;
    std::optional<std::string> antes;
};

TEST_F(SchemaCopies, ANewDatabaseTakesTheCopyAndMatchesOneThatRanTheScripts) {
    auto primeira = Database::memory();
    primeira->installSchema();
    ASSERT_EQ(Copias(), 1u) << "the first installation keeps its copy";
    auto segunda = Database::memory();
    segunda->installSchema();
    // Still one copy: the second database used the one that was there and added none.
    EXPECT_EQ(Copias(), 1u);
    segunda->installSchema(); // installed files are still skipped
    // Taken before VENDAS is created below, because that user would otherwise show up as a
    // difference in the comparison at the end.
    const std::set<std::string> copiado = Conteudo(segunda);
    // the copy behaves as an installed schema: grants, temporary tables, sequences
    segunda->createUser("VENDAS", "senha-teste");
    segunda->grantRole("MORVA_USER", "VENDAS");
    auto s = Session::connect(segunda, "VENDAS", "senha-teste");
    s->execute("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 7)");
    EXPECT_EQ(s->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2").result.rows.size(), 1u);
    // A second session of the same user, so the empty result can only come from the rows being
    // private to a session and not from a missing right.
    auto outra = Session::connect(segunda, "VENDAS", "senha-teste");
    EXPECT_TRUE(outra->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN").result.rows.empty())
        << "the id list stays private to its session";
    ::unsetenv("MORVA_SERVER_SCHEMA_COPIES");
    // Created after the setting was removed, so this database has to run the scripts and gives the
    // result that the copied one must equal.
    auto roteiro = Database::memory();
    roteiro->installSchema();
    EXPECT_EQ(copiado, Conteudo(roteiro));
}

TEST_F(SchemaCopies, AccountsMadeBeforeTheSchemaAreCarriedOverAndStayOutOfTheCopy) {
    // This local name hides the fixture's field of the same name. TearDown still restores the
    // setting from the field.
    auto antes = Database::memory();
    antes->createAdministrator("MORVA", "senha-morva");
    antes->createUser("ANTIGO", "senha-antiga");
    antes->installSchema(); // no copy yet: runs the scripts and keeps one without its accounts
    ASSERT_EQ(Copias(), 1u);
    // Given the same accounts as the first database, so that the two contents can be compared as
    // equal at the end.
    auto copiada = Database::memory();
    copiada->createAdministrator("MORVA", "senha-morva");
    copiada->createUser("ANTIGO", "senha-antiga");
    copiada->installSchema();
    EXPECT_EQ(Copias(), 1u);
    auto admin = Session::connect(copiada, "MORVA", "senha-morva");
    // COUNT(*) gives one row whatever the table holds. The check is that the table exists and that
    // this account, made before the schema arrived, may read it.
    EXPECT_EQ(admin->execute("SELECT COUNT(*) FROM MORVA_VEN.PARAMETROS").result.rows.size(), 1u)
        << "the administrator sees the copied schema";
    EXPECT_NO_THROW(Session::connect(copiada, "ANTIGO", "senha-antiga"));
    // A database with no accounts of its own shows what the copy brings along. A log-in that
    // worked here would mean the first database's user had been stored in it.
    auto nova = Database::memory();
    nova->installSchema();
    EXPECT_THROW(Session::connect(nova, "ANTIGO", "senha-antiga"), OracleError)
        << "the copy holds no account of the database it was made from";
    EXPECT_EQ(Conteudo(copiada), Conteudo(antes));
}

TEST_F(SchemaCopies, ADatabaseWithObjectsOfItsOwnRunsTheScriptsAndKeepsThem) {
    // Leaves a copy ready, so that the next database has one within reach and must still not take
    // it.
    auto primeira = Database::memory();
    primeira->installSchema();
    auto propria = Database::memory();
    propria->createAdministrator("MORVA", "senha-morva");
    // This one table is what makes the database have objects of its own. The accounts alone do
    // not, as the test before shows.
    Session::connect(propria, "MORVA", "senha-morva")->execute("CREATE TABLE MORVA.ANTIGA (ID NUMBER(5))");
    propria->installSchema();
    EXPECT_EQ(Copias(), 1u) << "no copy of a database that had objects of its own";
    auto s = Session::connect(propria, "MORVA", "senha-morva");
    // Both must hold: the database's own table is still there, and the schema's tables have been
    // added beside it.
    EXPECT_NO_THROW(s->execute("SELECT COUNT(*) FROM MORVA.ANTIGA"));
    EXPECT_NO_THROW(s->execute("SELECT COUNT(*) FROM MORVA_VEN.PARAMETROS"));
}

TEST_F(SchemaCopies, WithoutTheSettingNothingIsKept) {
    ::unsetenv("MORVA_SERVER_SCHEMA_COPIES");
    auto db = Database::memory();
    db->installSchema();
    // SetUp only names the folder and does not create it, so its absence shows that nothing was
    // written.
    EXPECT_FALSE(fs::exists(pasta));
}

} // namespace
} // namespace server
