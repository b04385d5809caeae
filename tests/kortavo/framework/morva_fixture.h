// The framework tests' database: a small in-memory database with the installed schema, one user
// and the database "Data_Base" adopting that user's session, as the library sees it; a statement
// spy on the connection. The window bases' fixture adds a table and the scripted UI.
#pragma once

#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kortavo::testing {

class MorvaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->installSchema();
        db->createAdministrator("MORVA", "morva-test");
        host = server::Session::connect(db, "MORVA", "morva-test");
        host->setAutoCommit(true);
        // The library's data module may already hold the database; otherwise the test makes it.
        base = rtl::Session().FindDatabase("Data_Base");
        if (base == nullptr) {
            own = std::make_unique<rtl::TDatabase>("Data_Base");
            base = own.get();
        }
        base->SetHandle(host->handle());
        base->SetFaultInjector(&spy);
    }
    void TearDown() override {
        base->SetFaultInjector(nullptr);
        base->SetHandle(nullptr);
        own.reset();
    }

    server::ExecResult Run(const std::string& sql, const server::Binds& binds = {}) {
        return host->execute(sql, binds);
    }
    server::Value Scalar(const std::string& sql, const server::Binds& binds = {}) {
        auto r = host->execute(sql, binds);
        if (r.result.rows.empty()) return {};
        return r.result.rows[0][0];
    }
    int Count(const std::string& sql) { return static_cast<int>(Scalar(sql).asInteger()); }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> host;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    rtl::FaultInjector spy;
};

// The window bases' tests: the same database with a small table, "Data_Base" adopting the test
// user's session, scripted dialogs and modal windows, and an application owning the windows.
class BasesFixture : public MorvaFixture {
protected:
    void SetUp() override {
        MorvaFixture::SetUp();
        Run("CREATE TABLE MORVA.CLIENTE_TESTE (CODIGO NUMBER(6) PRIMARY KEY, NOME VARCHAR2(40), "
            "CIDADE VARCHAR2(40), LIMITE NUMBER(12,2), DESDE DATE)");
        Run("INSERT INTO MORVA.CLIENTE_TESTE VALUES (1, 'abc', 'Pelotas', 100, "
            "TO_DATE('01/02/2024','DD/MM/YYYY'))");
        Run("INSERT INTO MORVA.CLIENTE_TESTE VALUES (2, 'Açougue D''Ávila', 'Bagé', 250.5, "
            "TO_DATE('15/02/2024','DD/MM/YYYY'))");
        Run("INSERT INTO MORVA.CLIENTE_TESTE VALUES (3, 'Casa de Carnes Sul', 'Pelotas', NULL, "
            "TO_DATE('29/02/2024','DD/MM/YYYY'))");
        Run("INSERT INTO MORVA.CLIENTE_TESTE VALUES (4, 'Frigorífico Norte', NULL, 900, "
            "TO_DATE('01/03/2024','DD/MM/YYYY'))");
    }

    // The user's rights as the server keeps them.
    void Direitos(int noInsert, int noUpdate, int noDelete) {
        Run("INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('MORVA', "
            ":I, :U, :D)",
            {{"I", noInsert}, {"U", noUpdate}, {"D", noDelete}});
    }
    // Lines of a statement holding the text.
    static int LinhasCom(const rtl::TSQLLines& linhas, const std::string& texto) {
        int n = 0;
        for (int i = 0; i < linhas.Count(); ++i)
            if (linhas[i].find(texto) != std::string::npos) ++n;
        return n;
    }
    // Lines of a statement beginning with the text.
    static int LinhasIniciadas(const rtl::TSQLLines& linhas, const std::string& texto) {
        int n = 0;
        for (int i = 0; i < linhas.Count(); ++i)
            if (linhas[i].rfind(texto, 0) == 0) ++n;
        return n;
    }
    // Whether any statement sent since the spy's last reset holds the text.
    bool Enviado(const std::string& texto) const {
        for (const std::string& s : spy.Statements())
            if (s.find(texto) != std::string::npos) return true;
        return false;
    }

    testsupport::TestApplication app;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
};

} // namespace kortavo::testing
