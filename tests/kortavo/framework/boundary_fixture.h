// The library as a host leaves it after DBSync: a small in-memory database with the hand-over
// table, a host session handed to the library, and scripted dialogs and modal windows.
#pragma once

#include "kortavo/Kortavo.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_Erro.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kortavo::testing {

// The tables the boundary, the error window and the data module read, as the server keeps them.
inline const char* kEsquema = R"(
CREATE GLOBAL TEMPORARY TABLE MORVA.MORVA_SESSION (
  NAME     VARCHAR2(100),
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;
CREATE TABLE MORVA_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL    VARCHAR2(100),
  LOGOTIPO        BLOB
);
CREATE GLOBAL TEMPORARY TABLE MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(20),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;
INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Serra Azul Ltda');
INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Carnes do Vale S.A.');
)";

struct LinhaSessao {
    std::string nome;
    std::string valor;
    double ordem;
};

class BibliotecaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test before this one may have shut the library down.
        if (DataModule_Library == nullptr) IniciaBiblioteca();
        db = server::Database::memory();
        db->createAdministrator("MORVA", "morva-test");
        db->runScript(kEsquema);
        session = server::Session::connect(db, "MORVA", "morva-test");
    }

    void TearDown() override {
        if (DataModule_Library != nullptr) {
            DataModule_Library->Database1->SetFaultInjector(nullptr);
            DataModule_Library->Database1->SetHandle(nullptr);
            DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(rtl::langPortuguese);
        }
        Application->OnException = nullptr;
        rtl::SetLocalClock(std::nullopt);
        rtl::Settings::Instance().Reset();
    }

    // The host's hand-over rows, written on its own session.
    void EscreveSessao(const std::vector<LinhaSessao>& linhas) {
        for (const LinhaSessao& l : linhas)
            session->execute("INSERT INTO MORVA.MORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
                             {{"N", l.nome}, {"C", l.valor}, {"V", l.ordem}});
    }

    void Sincroniza(const std::vector<LinhaSessao>& linhas) {
        EscreveSessao(linhas);
        DBSync(nullptr, session->handle(), nullptr);
    }

    server::Value Escalar(const std::string& sql, const server::Binds& binds = {}) {
        auto r = session->execute(sql, binds);
        if (r.result.rows.empty() || r.result.rows[0].empty()) return {};
        return r.result.rows[0][0];
    }

    std::int64_t LinhasBDE() {
        return Escalar("SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'").asInteger();
    }

    rtl::TDatabase& Database1() { return *DataModule_Library->Database1; }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> session;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
};

} // namespace kortavo::testing
