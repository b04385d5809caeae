// Both plug-in libraries in one process, loaded with dlopen as the host loads them: each keeps its
// own connection, company and lookup instance of the shared controls library, and unloading the
// sales-parameters library leaves the order library working. Nothing of either library is linked.
#include "components/C_PesquisaGlobalXE.h"
#include "host/Biblioteca.h"
#include "platform/core/CodePage.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/data/FireDAC.h"
#include "server/Session.h"
#include "tests/support/Ui.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using ZIRezeDAFn = void(std::int32_t, std::int32_t, const char*);
using SetEmpresaFn = void(double);

// Serves twice: SetUp creates the server's role with it and stores the same text in the
// role.password setting. The two must stay equal, because a library that sends another password in
// its SET ROLE fails to connect.
constexpr const char* kSenhaPapel = "PAPEL29LETRASEDIGITOS0123456";
// Reads the company from package state, which each session holds for itself, so the number
// returned tells which session ran the query. The quoted alias fixes the column name that
// FieldByName uses further down.
constexpr const char* kEmpresa = "SELECT MORVA.PKG_MORVA.GET_EMPRESA \"EMPRESA\" FROM DUAL";

// Each test gets a new database file and one server session that plays the host's part. That
// session sits on company 1, so a library working on a connection of its own can be told apart by
// giving it another company.
class DuasBibliotecas : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side on separate files; the remove
        // clears a leftover from an earlier process that had the same id.
        arquivo = ::testing::TempDir() + "melvanta-duas-" + std::to_string(::getpid()) + ".db";
        std::filesystem::remove(arquivo);
        db = server::Database::open(arquivo);
        db->installSchema();
        db->createUser("VENDAS", "vendas-1");
        db->createRole("MORVA_USER", kSenhaPapel);
        rtl::Settings::Instance().Set("role.password", kSenhaPapel);
        sessao = server::Session::connect(db, "VENDAS", "vendas-1");
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
        int ordem = 0;
        // The pre-increment numbers the rows from 1: the first is stored as "*BDE*SERVER NAME"
        // with the file path and 1, the last as "*BDE*LANGUAGE" with 3.
        for (const auto& [chave, valor] : std::vector<std::pair<std::string, std::string>>{
                 {"SERVER NAME", arquivo}, {"USER NAME", "VENDAS"}, {"LANGUAGE", "1"}})
            sessao->execute("INSERT INTO MORVA.MORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
                            {{"N", "*BDE*" + chave}, {"C", valor}, {"V", ++ordem}});
    }
    // The session goes before the database it was opened on, and the file is removed only when
    // both are released. The settings are one instance for the process, so the role password would
    // otherwise stay set for later tests.
    void TearDown() override {
        rtl::Settings::Instance().Reset();
        sessao.reset();
        db.reset();
        std::filesystem::remove(arquivo);
    }

    // A lookup over the company of its connection, confirmed with OK.
    double EmpresaPelaPesquisa(morva::TF_PesquisaGlobalXE& pesquisa) {
        // Queued before Open, which returns only after the modal form closes; this script is what
        // closes it.
        modais.Expect("F_PesquisaGlobalXE", [](rtl::TCustomForm& f) {
            testsupport::Click(*static_cast<rtl::TControl*>(f.FindComponent("B_OK")));
        });
        return pesquisa.Open(kEmpresa, 1, 1, 1, morva::pgSingle).AsFloat();
    }

    std::string arquivo;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    testsupport::ScriptedDialogs dialogos;
    testsupport::ScriptedModals modais;
};

TEST_F(DuasBibliotecas, EachKeepsItsOwnCompanyAndUnloadingOneLeavesTheOther) {
    host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
    // Kortavo receives the handle of the host's session instead of connection text, so it works
    // under the company set there, 1.
    kortavo.Simbolo<host::DBSyncFn>("DBSync")(nullptr, sessao->handle(), nullptr);
    // Kortavo's lookup instance of the shared class, here on a connection to the host's session.
    auto* pesquisaKortavo = *kortavo.Simbolo<morva::TF_PesquisaGlobalXE*>("_ZN7kortavo18F_PesquisaGlobalXEE");
    ASSERT_NE(pesquisaKortavo, nullptr);
    rtl::TFDConnection conexaoHost;
    conexaoHost.SetSharedCliHandle(sessao->handle());
    pesquisaKortavo->SetConnection(&conexaoHost);

    {
        host::Biblioteca melvanta(MORVA_MELVANTA_LIBRARY);
        // The symbol is the mangled name of the variable melvanta::F_PesquisaGlobalXE, with 7 or 8
        // and 18 as name lengths. The variable is itself a pointer, so the lookup yields a pointer
        // to a pointer and the dereference takes the form's address.
        auto* pesquisaMelvanta =
            *melvanta.Simbolo<morva::TF_PesquisaGlobalXE*>("_ZN8melvanta18F_PesquisaGlobalXEE");
        ASSERT_NE(pesquisaMelvanta, nullptr);
        EXPECT_NE(pesquisaMelvanta, pesquisaKortavo) << "one instance a library";
        const std::string texto = rtl::Utf8ToWin1252("SERVER NAME=" + arquivo +
                                                     "\r\nUSER NAME=VENDAS\r\nPASSWORD=vendas-1\r\nDEFAULT "
                                                     "COMPANY=1\r\n");
        melvanta.Simbolo<ZIRezeDAFn>("ZIRezeDA")(0, 0, texto.c_str());
        // The text connects with company 1 and this call moves it to 2. If the libraries shared a
        // session, the two lookups below could not answer 2 and 1.
        melvanta.Simbolo<SetEmpresaFn>("SetEmpresa")(2);

        EXPECT_EQ(EmpresaPelaPesquisa(*pesquisaMelvanta), 2);
        EXPECT_EQ(EmpresaPelaPesquisa(*pesquisaKortavo), 1);
        rtl::TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL.SetText(kEmpresa);
        q.Open();
        EXPECT_EQ(q.FieldByName("EMPRESA")->AsFloat(), 1) << "Kortavo's session holds its company";
        q.Close();

        // LibExit runs the library's own shutdown while its code is still loaded; after Descarrega
        // neither its functions nor pesquisaMelvanta may be used, which is why both live in this
        // inner block.
        melvanta.Simbolo<host::LibExitFn>("LibExit")();
        melvanta.Descarrega();
    }
    EXPECT_EQ(EmpresaPelaPesquisa(*pesquisaKortavo), 1) << "the shared class outlives the unloaded library";
    // conexaoHost is a local that is destroyed before kortavo, so the form has to let go of it
    // first.
    pesquisaKortavo->SetConnection(nullptr);
    kortavo.Simbolo<host::LibExitFn>("LibExit")();
    kortavo.Descarrega();
    // The session was only lent through its handle, so the exit of either library must leave it
    // open.
    EXPECT_TRUE(sessao->connected());
}

} // namespace
