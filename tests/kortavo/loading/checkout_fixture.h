// The checkout tests' database: a database file of the test's own with the installed schema, the
// library's Database1 naming it, the application role, an API with its resources, and a local
// server standing in for the acquirer.
#pragma once

#include "kortavo/Kortavo.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "server/Session.h"
#include "tests/support/http/LocalHttpServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace kortavo::testing {

// Gives each checkout test its own database file, a session for the test's statements and a local
// server in the acquirer's place. SetUp builds the schema, user and role, points the library's
// Database1 at the file, opens the session and stores the API with its resources. Database1 and
// the settings outlive a test, so TearDown puts both back before the file goes. Api may be called
// again to move the acquirer to another address.
inline constexpr const char* kSenhaPapel = "PAPELCHECKOUT29LETRAS0123456";
inline constexpr const char* kSenhaApi = "senha-da-api-9";
inline constexpr const char* kToken = "token-secreto-77";

class CheckoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The library's data module is shared by the tests of a process, so it is started only
        // when it does not exist yet.
        if (DataModule_Library == nullptr) IniciaBiblioteca();
        // The process number keeps test programs that run side by side off each other's file; the
        // remove below clears a file left by an interrupted run.
        arquivo = ::testing::TempDir() + "kortavo-checkout-" + std::to_string(::getpid()) + ".db";
        std::filesystem::remove(arquivo);
        db = server::Database::open(arquivo);
        db->installSchema();
        db->createUser("VENDAS", "vendas-1");
        db->createRole("MORVA_USER", kSenhaPapel);
        db->grantRole("MORVA_USER", "VENDAS");
        db->setLockTimeout(300);
        rtl::Settings::Instance().Set("role.password", kSenhaPapel);
        rtl::Settings::Instance().Set("http.connect_timeout_ms", "2000");
        rtl::Settings::Instance().Set("http.timeout_ms", "1500");
        // Database1 may still hold the handle of an earlier test, so it is cleared before the
        // parameters name the new file.
        DataModule_Library->Database1->SetHandle(nullptr);
        DataModule_Library->Database1->Params.SetText("SERVER NAME=" + arquivo +
                                                      "\r\nUSER NAME=VENDAS\r\nPASSWORD=vendas-1\r\n");
        host = server::Session::connect(db, "VENDAS", "vendas-1");
        // Rows the test writes have to be visible at once to the library, which works through a
        // session of its own.
        host->setAutoCommit(true);
        Api(servidor.Url("/api/"));
    }
    void TearDown() override {
        // Closed first, because the file it uses is removed at the end.
        DataModule_Library->Database1->Close();
        DataModule_Library->Database1->Params = TDataModule_Library::ParametrosProjeto();
        // Undoes a clock that a test may have fixed, as it would otherwise stay for the next one.
        rtl::SetLocalClock(std::nullopt);
        rtl::Settings::Instance().Reset();
        // The session goes before the database it was opened on.
        host.reset();
        db.reset();
        std::filesystem::remove(arquivo);
    }

    // API 1 at the given address (null for none) with the checkout's resources.
    void Api(const std::optional<std::string>& url) {
        // Old rows go first, resources before the API they name, so a test can call this once per
        // case.
        Run("DELETE FROM MORVA_MAT.INTEGRACAO_RECURSO");
        Run("DELETE FROM MORVA_MAT.INTEGRACAO_API");
        // User and password are stored with a space on each side. The token is valid for one more
        // day, so it has not expired when a test uses it.
        Run("INSERT INTO MORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, "
            "VALIDADE_TOKEN) VALUES (1, 'Cielo', :U, ' cliente ', :S, :T, SYSDATE + 1)",
            {{"U", url ? server::Value(*url) : server::Value()},
             {"S", std::string(" ") + kSenhaApi + " "},
             {"T", std::string(kToken)}});
        // Numbers the nine resources 1 to 9 in list order. Each path is svc/ plus the name, so
        // with the server's /api/ a void goes to /api/svc/CancelarTransacao.
        int id = 1;
        for (const char* r :
             {"Token", "CriarLinkPagamento", "AtualizarLinkPagamento", "ExcluirLinkPagamento",
              "ConsultarLinkPagamento", "ConsultarPagamentoIDLink", "ConsultarPagamentoCheckoutOrderNumber",
              "CapturarTransacao", "CancelarTransacao"})
            Run("INSERT INTO MORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                "NOME_RECURSO, "
                "STORED_PROCEDURE) VALUES (:I, 1, :N, :P)",
                {{"I", id++}, {"N", std::string(r)}, {"P", std::string("svc/") + r}});
    }

    server::ExecResult Run(const std::string& sql, const server::Binds& binds = {}) {
        return host->execute(sql, binds);
    }
    server::Value Scalar(const std::string& sql, const server::Binds& binds = {}) {
        auto r = host->execute(sql, binds);
        // No row gives a null value, so a caller cannot tell that from a row whose column is null.
        if (r.result.rows.empty()) return {};
        return r.result.rows[0][0];
    }
    int Count(const std::string& sql) { return static_cast<int>(Scalar(sql).asInteger()); }
    // Every text column of the log and resource tables, joined, to look for secrets in.
    std::string TudoRegistrado() {
        // Joining the columns lets a test look for a secret with one search over a single string.
        std::string tudo;
        for (const char* sql :
             {"SELECT IDENTIFICADOR || '|' || CHAVE || '|' || SITUACAO || '|' || JSON_ENVIO || '|' || "
              "JSON_RETORNO "
              "|| '|' || MENSAGEM_RETORNO FROM MORVA_MAT.INTEGRACAO_LOG",
              "SELECT PONTEIRO_INTEGRACAO || '|' || ULTIMA_MENSAGEM FROM MORVA_MAT.INTEGRACAO_RECURSO"}) {
            auto r = host->execute(sql);
            for (const auto& row : r.result.rows)
                if (!row[0].isNull()) tudo += row[0].asText() + "\n";
        }
        return tudo;
    }

    std::string arquivo;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> host;
    testsupport::LocalHttpServer servidor;
};

} // namespace kortavo::testing
