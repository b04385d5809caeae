// The registry check before shipping against a local gateway: the lines written, the occurrences,
// block rows and situations recorded, and what a failed consultation counts as.
#include "kortavo/loading/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/loading/romaneio_fixture.h"
#include "tests/support/http/LocalHttpServer.h"

namespace kortavo::testing {
namespace {

using testsupport::LocalHttpServer;

// Builds an answer with one registration, varying the answer's status and the registration's
// situation. With "111", situation "1" leads to an enabled customer and "0" to a blocked one. The
// first test also compares the stored file with this text, so its exact characters matter.
std::string Resposta(const std::string& cStat, const std::string& cSit) {
    return "<retConsCad><infCons><cStat>" + cStat +
           "</cStat><xMotivo>Consulta "
           "cadastro</xMotivo><infCad><IE>0961234567</IE><CNPJ>11222333000181</CNPJ>"
           "<UF>RS</UF><cSit>" +
           cSit +
           "</cSit><xNome>Acougue Central Ltda</xNome><ender><xLgr>Av. Assis Brasil</xLgr><nro>1200</nro>"
           "<xBairro>Centro</xBairro><cMun>4314902</cMun><xMun>Porto Alegre</xMun><CEP>91010000</CEP></ender>"
           "</infCad></infCons></retConsCad>";
}

class ConsultaExpedicaoTest : public RomaneioFixture {
protected:
    void SetUp() override {
        RomaneioFixture::SetUp();
        // Short time-outs keep the failure tests quick. The settings are one shared instance,
        // which is why TearDown resets them.
        rtl::Settings::Instance().Set("http.connect_timeout_ms", "2000");
        rtl::Settings::Instance().Set("http.timeout_ms", "800");
        // With NULL in the category the consultation still takes place; the value 0 switches it
        // off, as a later test shows.
        Run("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = NULL");
        // The customer is consulted in its own state.
        Run("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = 'J', UF = 'RS' WHERE CODIGO_CLIENTE = 101");
        // The gateway's address comes from this table. The server's port is known only at run
        // time, so the row is replaced and the port bound as a parameter.
        Run("DELETE FROM MORVA_NFE.PARAMETROS");
        Run("INSERT INTO MORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
            "EDOC_USUARIO, "
            "EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'G', 'edoc', 'senha-edoc')",
            {{"P", std::to_string(servidor.Port())}});
        Run("INSERT INTO MORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPEDIDO, USUARIO_VISTO) "
            "VALUES "
            "(500, 1, 0, 'GERENTE')");
        Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 500, ORDEM_CARREGAMENTO = 1 WHERE "
            "SEQUENCIAL_PEDIDO = 1001");
    }
    // The window is freed before the base fixture is taken down, and the pointer is cleared so
    // that it cannot be freed twice.
    void TearDown() override {
        if (janela != nullptr) rtl::Free(janela);
        janela = nullptr;
        rtl::Settings::Instance().Reset();
        RomaneioFixture::TearDown();
    }

    // Runs the check on list 500; the window shows its lines and is closed by its exit button.
    void Consulta() {
        // The pointer is overwritten without freeing an earlier window, so a test that calls this
        // repeatedly must free the window and clear the pointer in between.
        janela = rtl::New<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr);
        // The handler is registered first because the window is modal: it runs inside the call
        // below. It copies the lines while the window is open, then clicks the exit button so that
        // the call can return.
        modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [&](rtl::TCustomForm& f) {
            linhas.clear();
            for (const auto& l : janela->redtResultado->Lines())
                linhas.push_back(l);
            dynamic_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f).B_Sair->Click();
        });
        janela->gerenciaConsultaClienteSefaz(500);
    }
    // NULL becomes an empty text, so an order with no recorded situation differs from H (enabled),
    // B (blocked) and N (not consulted).
    std::string Situacao(double pedido) {
        const server::Value v =
            Valor("SELECT SITUACAO_SEFAZ_EXPEDICAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                  {{"P", pedido}});
        return v.isNull() ? "" : v.asText();
    }
    long long Ocorrencias() { return Inteiro("SELECT COUNT(*) FROM MORVA_FIN.OCORRENCIA_CLIENTE"); }
    // Counts block rows by reason type and exact text, so block rows a test inserts without them
    // are not counted.
    long long Bloqueios() {
        return Inteiro(
            "SELECT COUNT(*) FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE TIPO_MOTIVO = 7 AND TIPO = 'B' "
            "AND MOTIVO = 'NEGATIVADO - INATIVO NA SEFAZ'");
    }

    // The fixture object is built before SetUp runs, so the port is already available there.
    // Googletest makes a new object for each test, so no request is carried over from another one.
    LocalHttpServer servidor;
    TF_ExpedicaoNovoConsultaClienteSefaz* janela = nullptr;
    std::vector<rtl::TRichLine> linhas;
};

TEST_F(ConsultaExpedicaoTest, AnEnabledCustomerIsRecordedWithTheAnswerAndShipsAsEnabled) {
    servidor.Reply({200, "text/xml", Resposta("111", "1"), 0});
    Consulta();
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[1].Text, "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");
    EXPECT_EQ(linhas[3].Text, "|    1001|     101-Açougue Central       | HABILITADO      |     NÃO    |");
    EXPECT_EQ(linhas[3].Color, rtl::clGreen);
    // The line after the order is black again, so the order's colour does not spread to it.
    EXPECT_EQ(linhas[4].Color, rtl::clBlack);
    EXPECT_TRUE(janela->consultaConcluida);
    EXPECT_FALSE(janela->bloqueado);
    EXPECT_EQ(janela->qtdeNaoConsultado, 0);
    EXPECT_EQ(Situacao(1001), "H");
    EXPECT_EQ(Ocorrencias(), 1);
    // Four columns are joined with bars so that one comparison covers them all. The query has no
    // filter, which works because the count above is 1.
    EXPECT_EQ(
        Valor("SELECT HISTORICO || '|' || TIPO_CONSULTA || '|' || TIPO_OCORRENCIA || '|' || USUARIO FROM "
              "MORVA_FIN.OCORRENCIA_CLIENTE")
            .asText(),
        "Consulta Automática Sefaz|Z|0|GERENTE");
    // The customer's CGC as stored, the local date and ".xml".
    EXPECT_EQ(Valor("SELECT NOME_ARQUIVO FROM MORVA_FIN.OCORRENCIA_CLIENTE").asText(),
              "11.222.333/0001-81" + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
    // The gateway's answer is stored whole and unchanged.
    EXPECT_EQ(Valor("SELECT ARQUIVO FROM MORVA_FIN.OCORRENCIA_CLIENTE").asText(), Resposta("111", "1"));
}

TEST_F(ConsultaExpedicaoTest, ACustomerBlockedBeforeIsNotConsulted) {
    // The history holds an "L" row two days old and a "B" row from yesterday. The block is the
    // newer one by both date and number, and it decides the outcome.
    Run("INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
        "TIPO) VALUES "
        "(900, 101, SYSDATE - 2, 'L')");
    Run("INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
        "TIPO) VALUES "
        "(901, 101, SYSDATE - 1, 'B')");
    Consulta();
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[3].Text, "|    1001|     101-Açougue Central       | NAO CONSULTADO  |     SIM    |");
    EXPECT_EQ(linhas[3].Color, rtl::clRed);
    // No answer was queued, and the empty request list shows that the block was found without
    // asking the gateway.
    EXPECT_TRUE(servidor.Requests().empty());
    EXPECT_TRUE(janela->bloqueado);
    EXPECT_EQ(janela->sMsg, "101");
    EXPECT_EQ(Ocorrencias(), 0);
}

TEST_F(ConsultaExpedicaoTest, TwoOrdersOfAnInactiveCustomerAreBothBlocked) {
    // A second order for the same list. Two answers are queued, and the number of requests is not
    // checked, so the test does not settle whether the second order asks the gateway again.
    NovoPedido(9101);
    Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 500 WHERE SEQUENCIAL_PEDIDO = 9101");
    servidor.Reply({200, "text/xml", Resposta("111", "0"), 0});
    servidor.Reply({200, "text/xml", Resposta("111", "0"), 0});
    Consulta();
    EXPECT_TRUE(janela->bloqueado);
    // The customer number appears once for each blocked order, not once per customer, with a
    // carriage return between them. Occurrences and block rows are doubled in the same way.
    EXPECT_EQ(janela->sMsg, "101\r101");
    EXPECT_EQ(Ocorrencias(), 2);
    EXPECT_EQ(Bloqueios(), 2);
    EXPECT_EQ(Situacao(1001), "B");
    EXPECT_EQ(Situacao(9101), "B");
}

TEST_F(ConsultaExpedicaoTest, ANaturalPersonIsEnabledWithoutConsultation) {
    // The person type alone changes the outcome here: "F" gives H with no request and no
    // occurrence, while the fixture's "J" customer is consulted.
    Run("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = 'F' WHERE CODIGO_CLIENTE = 101");
    Consulta();
    EXPECT_EQ(Situacao(1001), "H");
    EXPECT_EQ(Ocorrencias(), 0);
    EXPECT_TRUE(servidor.Requests().empty());
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[3].Color, rtl::clGreen);
}

TEST_F(ConsultaExpedicaoTest, AFailedConsultationIsNotConsultedNeverEnabled) {
    // An HTTP error, a gateway exception and a truncated answer: none ships as enabled or exempt.
    const std::vector<localhttp::ScriptedReply> falhas = {
        {500, "text/plain", "erro interno", 0},
        {200, "text/plain", "EspdManNFeException|falha no servico;", 0},
        {200, "text/xml", "<retConsCad><infCons><cSt", 0},
    };
    for (const auto& falha : falhas) {
        // Both the recorded situation and the cache are cleared for each failure, so the N checked
        // below must come from this round and not from an earlier one.
        Run("UPDATE MORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = NULL");
        Run("DELETE FROM MORVA.CACHE_CADASTRO");
        servidor.Reply(falha);
        Consulta();
        EXPECT_EQ(Situacao(1001), "N") << falha.Status;
        EXPECT_EQ(janela->qtdeNaoConsultado, 1) << falha.Status;
        // A failed consultation is counted in qtdeNaoConsultado but does not mark the list as
        // blocked. The two outcomes are kept apart.
        EXPECT_FALSE(janela->bloqueado);
        ASSERT_EQ(linhas.size(), 5u);
        EXPECT_EQ(linhas[3].Text,
                  "|    1001|     101-Açougue Central       | NAO CONSULTADO  |     NÃO    |");
        rtl::Free(janela);
        janela = nullptr;
    }
}

TEST_F(ConsultaExpedicaoTest, AGatewayTimeOutIsNotConsultedAndAsksForTheRelease) {
    // The gateway takes the request and never answers; the lookup's read time-out ends the wait.
    testsupport::RawResponder mudo("", false);
    // The order's lookup now goes to the mute server instead of the fixture's own one.
    Run("UPDATE MORVA_NFE.PARAMETROS SET EDOC_PORTA = :P", {{"P", std::to_string(mudo.Port())}});
    // At 300 ms this limit is below the fixture's general 800 ms, so it is the first to run out.
    rtl::Settings::Instance().Set("sefaz.read_timeout_ms", "300");
    const long long antes = Ocorrencias();
    Consulta();
    EXPECT_EQ(Situacao(1001), "N");
    EXPECT_EQ(janela->qtdeNaoConsultado, 1);
    EXPECT_FALSE(janela->bloqueado);
    EXPECT_EQ(Ocorrencias(), antes + 1);
    // The time-out itself leaves an occurrence, found here as the row with the highest sequence
    // number. Its text names the connection problem in place of an answer.
    EXPECT_EQ(Valor("SELECT HISTORICO FROM MORVA_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = "
                    "(SELECT MAX(SEQUENCIAL_OCORRENCIA_CLIENTE) FROM MORVA_FIN.OCORRENCIA_CLIENTE)")
                  .asText(),
              "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão "
              "na Internet.");
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[3].Text, "|    1001|     101-Açougue Central       | NAO CONSULTADO  |     NÃO    |");
    rtl::Free(janela);
    // The load-list window opens its own consultation window below, so this pointer stays null and
    // TearDown has nothing to free.
    janela = nullptr;
    // Sent from the load-list window: the sender asks, and "No" keeps the list unsent.
    modals.Expect("", [&](rtl::TCustomForm& f) {
        auto& j = dynamic_cast<TF_AdicionaPedidoRomaneio&>(f);
        j.sequencial_romaneio = "500";
        j.ReposicionaRegistro();
        // This expectation is nested because the windows are: the click on b_enviar opens the
        // consultation window while the load-list window is still open. It and the dialog's answer
        // must be registered before the click, and the list number set and its record positioned
        // before that.
        modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [&](rtl::TCustomForm& c) {
            dynamic_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(c).B_Sair->Click();
        });
        dialogs.Expect(
            "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?",
            rtl::mrNo);
        j.b_enviar->Click();
        j.Q_Pedido_Romaneio->Close();
        f.SetModalResult(rtl::mrCancel);
    });
    GeraRomaneio("TF_AdicionaPedidoRomaneio", {});
    // Answering "No" leaves EXPEDIDO at the 0 from the fixture, and the order keeps its N.
    EXPECT_EQ(Inteiro("SELECT EXPEDIDO FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 500"), 0);
    EXPECT_EQ(Situacao(1001), "N");
}

// The customer is consulted in the state its own row gives, not in its city's: a customer of "PR"
// whose city says "SP", and one without a city.
TEST_F(ConsultaExpedicaoTest, TheCustomersOwnStateIsConsulted) {
    struct Caso {
        const char* nome;
        const char* cidade; // the customer's city, or none
    };
    // The city's state differs from the customer's "PR", so a request built from the city would
    // show "SP".
    Run("INSERT INTO MORVA_FIN.CIDADE (CODIGO_CIDADE, NOME, UF) VALUES (77, 'Campinas', 'SP')");
    for (const Caso& c : {Caso{"city in SP", "77"}, Caso{"no city", nullptr}}) {
        // Without this, the second case could be answered from the cache and send no request to
        // inspect.
        Run("DELETE FROM MORVA.CACHE_CADASTRO");
        // The city is joined into the statement as text so that a null pointer can become the SQL
        // word NULL.
        Run(std::string("UPDATE MORVA_FIN.CLIENTE SET UF = 'PR', CODIGO_CIDADE = ") +
            (c.cidade ? c.cidade : "NULL") + " WHERE CODIGO_CLIENTE = 101");
        servidor.Reply({200, "text/xml", Resposta("111", "1"), 0});
        const std::size_t antes = servidor.Requests().size();
        Consulta();
        // Requests pile up over the rounds, so the count is compared with the one taken before. It
        // also guarantees that the last request read below belongs to this case.
        ASSERT_EQ(servidor.Requests().size(), antes + 1) << c.nome;
        const std::string caminho = servidor.Requests().back().Path;
        // Taking everything from the last "&UF=" to the end shows that the state closes the path
        // and nothing follows it. If the marker is missing, substr throws and the test fails.
        EXPECT_EQ(caminho.substr(caminho.rfind("&UF=")), "&UF=PR") << c.nome;
        EXPECT_EQ(Situacao(1001), "H") << c.nome;
        rtl::Free(janela);
        janela = nullptr;
    }
}

// "111" announces one registration; an answer without it is malformed: not consulted, and never
// kept in the cache to block the customer later.
TEST_F(ConsultaExpedicaoTest, AnEnabledStatusWithoutTheRegistrationIsNotConsultedNorCached) {
    // The XML is well formed and has the status "111" but no infCad. The UF it does carry is not
    // taken for a registration.
    const std::string semCadastro =
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
        "<UF>RS</UF></infCons></retConsCad>";
    // The cache is deliberately not cleared between the two rounds. The request count has to equal
    // the round number, 1 and then 2, which would fail if the first answer had been kept.
    for (int vez = 1; vez <= 2; ++vez) {
        servidor.Reply({200, "text/xml", semCadastro, 0});
        Consulta();
        EXPECT_EQ(servidor.Requests().size(), static_cast<std::size_t>(vez)) << "asked again, not cached";
        EXPECT_EQ(Situacao(1001), "N") << vez;
        EXPECT_EQ(janela->qtdeNaoConsultado, 1) << vez;
        EXPECT_FALSE(janela->bloqueado) << vez;
        EXPECT_EQ(Bloqueios(), 0) << vez;
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM MORVA.CACHE_CADASTRO"), 0) << vez;
        rtl::Free(janela);
        janela = nullptr;
    }
}

TEST_F(ConsultaExpedicaoTest, ANoConsultationCategoryShowsNothing) {
    Run("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
    janela = rtl::New<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr);
    // Called directly, as the helper would register a window that is not going to open. A skipped
    // consultation still counts as concluded and not blocked, so it does not hold back the list.
    janela->gerenciaConsultaClienteSefaz(500);
    EXPECT_TRUE(modals.Shown().empty());
    EXPECT_TRUE(janela->consultaConcluida);
    EXPECT_FALSE(janela->bloqueado);
}

TEST_F(ConsultaExpedicaoTest, AUserWithoutTheRightCannotReleaseAndNothingIsAsked) {
    janela = rtl::New<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr);
    dialogs.Expect("Usuário sem permissão para Liberar Romaneio");
    // The refusal shows its message and then throws EAbort, so the caller's remaining steps do not
    // run. The call is made without a consultation first, so the right is checked on its own.
    EXPECT_THROW(janela->validarPedidosSemConsulta(), rtl::EAbort);
    EXPECT_TRUE(modals.Shown().empty());
}

} // namespace
} // namespace kortavo::testing
