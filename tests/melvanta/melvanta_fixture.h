// The library as a host leaves it after ZIRezeDA: a database file of the test's own with the
// schema installed, two companies with parameters rows, the user's company grants, and scripted
// dialogs and modal windows.
#pragma once

#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Settings.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FireDAC.h"
#include "server/Session.h"
#include "server/internal/Runner.h"
#include "tests/support/Ui.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace melvanta::testing {

inline constexpr const char* kSenhaPapel = "PAPEL29LETRASEDIGITOS0123456";

// The permitted companies of the connected user, as the order-entry schema keeps them.
inline const char* kPermissoes = R"(
INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Serra Azul Ltda');
INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Carnes do Vale S.A.');
INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Entreposto Campo Verde');
INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS', 2);
INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS', 1);
INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS', 4);
INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA, FRETE_PADRAO, DADOS_ADICIONAIS_DANFE,
  HORA_NOTIFICACAO_LEMBRETE_TIT, SEQUENCIAL_TRANSPORTADORA)
  VALUES (2, 1.5, 'F', 'Texto da empresa 2', 0.25, 7);
INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA, FRETE_PADRAO) VALUES (1, 2.25, 'C');
INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA) VALUES (3, 9);
INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA) VALUES (4, 9);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (77, 'Transportes Rota Sul', 1);
INSERT INTO MORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (7, 'Transportes Rota Sul', 77);
UPDATE MORVA_VEN.PARAMETROS SET IMPRIME_ETQ_CLIENTE_EXPEDICAO = 'N', CODIGO_BAIXA_CANCELAMENTO_NOTA = 1,
  CODIGO_INSTRUCAO_CANCELAMENTO = 1;
)";

class MelvantaTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Global_Library == nullptr) IniciaBiblioteca();
        static int contador = 0;
        arquivo = ::testing::TempDir() + "melvanta-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++contador) + ".db";
        RemoveBanco(arquivo); // a log left under this name by an earlier process would corrupt the copy
        std::filesystem::copy_file(Modelo(), arquivo);
        db = server::Database::open(arquivo);
        rtl::Settings::Instance().Set("role.password", kSenhaPapel);
        Conexao().SetFaultInjector(&registro);
    }

    void TearDown() override {
        if (Global_Library != nullptr) {
            Conexao().Close();
            Conexao().SetFaultInjector(nullptr);
        }
        rtl::SetLocalClock(std::nullopt);
        rtl::Settings::Instance().Reset();
        db.reset();
        RemoveBanco(arquivo);
    }

    static void RemoveBanco(const std::string& nome) {
        for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(nome + sufixo);
    }

    // The schema and the fixture rows, made once per run and copied for each test; the file goes
    // when the test program ends (ctest runs each test as a program of its own).
    static const std::string& Modelo() {
        struct Arquivo {
            std::string nome;
            ~Arquivo() { RemoveBanco(nome); }
        };
        static const Arquivo modelo{[] {
            const std::string nome =
                ::testing::TempDir() + "melvanta-modelo-" + std::to_string(::getpid()) + ".db";
            RemoveBanco(nome);
            auto base = server::Database::open(nome);
            base->installSchema();
            base->createUser("VENDAS", "vendas-1");
            base->grantRole("MORVA_USER", "VENDAS");
            base->createRole("MORVA_USER", kSenhaPapel);
            base->runScript(kPermissoes);
            return nome;
        }()};
        return modelo.nome;
    }

    rtl::TFDConnection& Conexao() { return *Global_Library->DBXConnection; }

    std::string Parametros(const std::string& extra = "DEFAULT COMPANY=1") const {
        return "SERVER NAME=" + arquivo + "\r\nUSER NAME=VENDAS\r\nPASSWORD=vendas-1\r\n" + extra + "\r\n";
    }
    void Conecta(const std::string& extra = "DEFAULT COMPANY=1") {
        const std::string texto = rtl::Utf8ToWin1252(Parametros(extra));
        ZIRezeDA(0, 0, texto.c_str());
        registro.Reset();
    }

    // A statement on a session of its own, as another program would see the database.
    server::ResultSet Consulta(const std::string& sql) {
        auto s = server::Session::connect(db, "VENDAS", "vendas-1");
        return s->execute(sql).result;
    }

    std::string arquivo;
    std::shared_ptr<server::Database> db;
    rtl::FaultInjector registro;
    testsupport::ScriptedDialogs dialogos;
    testsupport::ScriptedModals modais;
};

} // namespace melvanta::testing
