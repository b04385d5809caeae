// The integration connection: its own session, the REST call's outcomes and their log rows,
// bodies by method, addresses, the expired-link stand-in, and no secret in any row.
#include "kortavo/loading/BruvolkaCheckout.API.Conn.h"
#include "tests/kortavo/loading/checkout_fixture.h"

namespace kortavo::testing {
namespace {

using testsupport::RawResponder;
using testsupport::ScriptedReply;

// Drives TBruvolkaCheckoutConn::RequestJson against a scripted local server and compares three
// things: what the caller gets back, what went over the wire, and what was written to
// INTEGRACAO_LOG and INTEGRACAO_RECURSO. Most tests go through Chama, which makes one call with a
// fixed body and returns the result text, the status and the answer. Api changes the configured
// address and servidor.Reply sets the answer, so both must come before the call they are meant
// for. UltimaSituacao then reads how the newest call was logged.
class IntegracaoConnTest : public CheckoutFixture {
protected:
    struct Chamada {
        std::string resultado;
        int status = -1;
        std::string retorno;
    };
    Chamada Chama(const std::string& operacao, const std::string& recurso, const std::string& parametro = "",
                  bool verificaVigencia = false, bool dataVigente = true, int statusInicial = 200) {
        // A new connection object for each call, so nothing held in the object carries over to the
        // next one. What lasts between calls is in the database and the server.
        TBruvolkaCheckoutConn conn(nullptr);
        Chamada c;
        // The caller's status goes in as 200 by default. A call that ends without an answer must
        // overwrite it, or the failure would look like a success.
        c.status = statusInicial;
        const TJSONObject corpo = {{"Type", "Asset"}, {"price", "100"}};
        // The resource name goes in twice: behind "svc/" as the path to call, and bare as the name
        // looked up in INTEGRACAO_RECURSO. The "42" ends up in the log's CHAVE.
        c.resultado =
            conn.RequestJson("1", operacao, "svc/" + recurso, recurso, "42", corpo, parametro, c.status,
                             c.retorno, operacao, TAutenticacao::OAUTH2, verificaVigencia, dataVigente);
        return c;
    }
    std::string UltimaSituacao() {
        // The highest id comes first, so the value read is that of the latest call, even when a
        // test has already logged others.
        return Scalar("SELECT SITUACAO FROM MORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")
            .asText();
    }
};

TEST_F(IntegracaoConnTest, OutcomesByStatusAndTheirLogRows) {
    struct Caso {
        int status;
        const char* situacao;
        int resolve;
        const char* resumo;
    };
    // The status groups do not follow the hundreds: 302 counts as pending on the client like 404,
    // while 415 is unknown although it is also a 4xx. Anything here but 200 sets
    // RESOLVE_INTEGRACAO to 1.
    for (const Caso& c : {Caso{200, "Integração Concluida", 0, "Integração OK"},
                          Caso{302, "Integração Pendente (Cliente)", 1, "Integração com pendências"},
                          Caso{404, "Integração Pendente (Cliente)", 1, "Integração com pendências"},
                          Caso{415, "ERRO DESCONHECIDO", 1, "Integração com pendências"},
                          Caso{503, "Integração Pendente (Servidor)", 1, "Integração com pendências"}}) {
        // The body repeats the status, for example {"r":404}, so an answer or log row left from an
        // earlier case cannot pass for this one.
        servidor.Reply({c.status, "application/json", "{\"r\":" + std::to_string(c.status) + "}", 0});
        const Chamada ch = Chama("I", "CriarLinkPagamento");
        EXPECT_EQ(ch.status, c.status);
        EXPECT_EQ(ch.retorno, "{\"r\":" + std::to_string(c.status) + "}");
        if (c.status == 200) {
            EXPECT_EQ(ch.resultado, "OK");
        } else {
            // On failure the result wraps the answer in the error JSON, here around "Erro ao
            // executar " and the body, while retorno keeps the body as the server sent it.
            EXPECT_EQ(ch.resultado, RetornaErroJson("Erro ao executar " + ch.retorno).dump()) << c.status;
        }
        auto r = host->execute(
            "SELECT SITUACAO, RESOLVE_INTEGRACAO, IDENTIFICADOR, CHAVE, JSON_ENVIO, JSON_RETORNO, "
            "MENSAGEM_RETORNO FROM MORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC");
        ASSERT_FALSE(r.result.rows.empty());
        const auto& linha = r.result.rows[0];
        EXPECT_EQ(linha[0].asText(), c.situacao) << c.status;
        EXPECT_EQ(linha[1].asInteger(), c.resolve) << c.status;
        EXPECT_EQ(linha[2].asText(), "INCLUSÃO");
        EXPECT_EQ(linha[3].asText(), "42");
        EXPECT_EQ(linha[4].asText(), "{\"Type\":\"Asset\",\"price\":\"100\"}");
        // A 200 logs the server's own answer, any other status here logs the wrapped error.
        // MENSAGEM_RETORNO repeats the same text.
        EXPECT_EQ(linha[5].asText(), c.status == 200 ? ch.retorno : ch.resultado);
        EXPECT_EQ(linha[6].asText(), linha[5].asText());
        // This is one row per resource, overwritten by each call, so it shows the latest outcome
        // only.
        EXPECT_EQ(Scalar("SELECT ULTIMA_MENSAGEM FROM MORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = "
                         "'CriarLinkPagamento'")
                      .asText(),
                  c.resumo);
    }
    // Five cases and five requests: a failed call is not sent again.
    EXPECT_EQ(servidor.Requests().size(), 5u);
}

TEST_F(IntegracaoConnTest, WithoutAnAnswerTheStatusTellsRefusedFromUnknown) {
    // The address points at a port nobody listens on, so the connection itself is refused and
    // there is no HTTP status to report.
    Api("http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/api");
    const Chamada recusada = Chama("I", "CriarLinkPagamento");
    EXPECT_EQ(recusada.status, kStatusConexaoRecusada);
    EXPECT_NE(recusada.resultado, "OK");
    EXPECT_EQ(recusada.retorno, "");
    EXPECT_EQ(UltimaSituacao(), "Conexão Recusada (Servidor não está online)");

    // This responder has an empty answer, which must be told apart from a refused connection: the
    // log reads unknown, not refused.
    RawResponder mudo("", false);
    Api(mudo.Url("/api"));
    const Chamada esgotada = Chama("I", "CriarLinkPagamento");
    EXPECT_EQ(esgotada.status, kStatusDesconhecido); // a stale 200 of the caller is not kept
    EXPECT_NE(esgotada.resultado, "OK");
    EXPECT_EQ(UltimaSituacao(), "ERRO DESCONHECIDO");

    // The header promises 40 bytes but only 6 follow. Although a 200 line arrived, the status must
    // become unknown and the partial body must not reach the caller.
    RawResponder curto("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"id\":");
    Api(curto.Url("/api"));
    const Chamada truncada = Chama("G", "ConsultarLinkPagamento", "abc");
    EXPECT_EQ(truncada.status, kStatusDesconhecido);
    EXPECT_NE(truncada.resultado, "OK");
    EXPECT_EQ(truncada.retorno, "");
}

TEST_F(IntegracaoConnTest, GetAndDeleteSendNoBodyAndTheAddressHasOneSlash) {
    servidor.Reply({200, "application/json", "{}", 0});
    // Two trailing slashes on the base address must not reach the path: "/api//" and "svc/..."
    // join as "/api/svc/...".
    Api(servidor.Url("/api//"));
    EXPECT_EQ(Chama("G", "ConsultarLinkPagamento", "L1").resultado, "OK");
    EXPECT_EQ(Chama("D", "ExcluirLinkPagamento", "L1").resultado, "OK");
    // The parameter is added to the path as it stands, so its slash, question mark and equals sign
    // must arrive unescaped.
    EXPECT_EQ(Chama("U", "CapturarTransacao", "ON1/capture?amount=500").resultado, "OK");
    const auto pedidos = servidor.Requests();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].Method, "GET");
    EXPECT_EQ(pedidos[0].Path, "/api/svc/ConsultarLinkPagamento/L1");
    // Chama passes the same body for every method, so an empty body here means RequestJson itself
    // dropped it for GET. The PUT below still carries it.
    EXPECT_EQ(pedidos[0].Body, "");
    EXPECT_EQ(pedidos[1].Method, "DELETE");
    EXPECT_EQ(pedidos[1].Body, "");
    EXPECT_EQ(pedidos[2].Method, "PUT");
    EXPECT_EQ(pedidos[2].Path, "/api/svc/CapturarTransacao/ON1/capture?amount=500");
    EXPECT_EQ(pedidos[2].Body, "{\"Type\":\"Asset\",\"price\":\"100\"}");
    EXPECT_EQ(pedidos[2].Header("Authorization"), std::string("Bearer ") + kToken);
    // Sorted upwards this time, so the value is from the first of the three calls, the GET.
    EXPECT_EQ(
        Scalar("SELECT IDENTIFICADOR FROM MORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG").asText(),
        "CONSULTA");
}

TEST_F(IntegracaoConnTest, AResourceNotConfiguredIsSentButNotLogged) {
    servidor.Reply({200, "application/json", "{\"access_token\":\"novo\"}", 0});
    // An empty resource name matches no INTEGRACAO_RECURSO row. The request still goes out, but
    // there is nothing to log it against, and no other resource may be marked with it.
    const Chamada c = Chama("I", "");
    EXPECT_EQ(c.resultado, "OK");
    EXPECT_EQ(servidor.Requests().size(), 1u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_MAT.INTEGRACAO_LOG"), 0);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM MORVA_MAT.INTEGRACAO_RECURSO WHERE PONTEIRO_INTEGRACAO IS NOT NULL"), 0);
}

TEST_F(IntegracaoConnTest, AMissingAddressGives500AndSendsNothing) {
    Api(std::nullopt);
    const Chamada c = Chama("I", "CriarLinkPagamento");
    // The 500 is set locally, as no server was reached. Result and retorno hold the same error
    // JSON, unlike a server's failure, where retorno is the raw body.
    EXPECT_EQ(c.status, 500);
    EXPECT_EQ(c.retorno, RetornaErroJson("URL API não informado.").dump());
    EXPECT_EQ(c.resultado, c.retorno);
    EXPECT_TRUE(servidor.Requests().empty());
    EXPECT_EQ(UltimaSituacao(), "Integração Pendente (Servidor)");
    TBruvolkaCheckoutConn conn(nullptr);
    // The same name in capitals is enabled in the resources test, so it is the missing address
    // that disables it here, not the lower case.
    EXPECT_FALSE(conn.RecursoHabilitado("1", "criarlinkpagamento"));
}

TEST_F(IntegracaoConnTest, AnExpiredLinkIsTheStandInComparedAsText) {
    rtl::SetLocalClock(rtl::TDateTime(rtl::EncodeDateTime(2026, 12, 19, 10, 0, 0, 0)));
    servidor.Reply({404, "application/json", "", 0});
    const Chamada expirada = Chama("G", "ConsultarPagamentoIDLink", "L1/payments", true, false);
    EXPECT_EQ(expirada.resultado, "OK");
    EXPECT_EQ(expirada.retorno, RetornaPagamentoExpiradoJson(rtl::Now()).dump());
    EXPECT_EQ(Scalar("SELECT JSON_RETORNO FROM MORVA_MAT.INTEGRACAO_LOG").isNull() ||
                  Scalar("SELECT JSON_RETORNO FROM MORVA_MAT.INTEGRACAO_LOG").asText().empty(),
              true);
    // Each pair breaks one condition: first a link still valid, then an expired one whose body is
    // "{}", which is not empty when compared as text.
    for (const auto& [vigente, corpo] :
         std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "{}"}}) {
        servidor.Reply({404, "application/json", corpo, 0});
        EXPECT_NE(Chama("G", "ConsultarPagamentoIDLink", "L1/payments", true, vigente).resultado, "OK");
    }
}

TEST_F(IntegracaoConnTest, ResourcesAndTheirServicePaths) {
    TBruvolkaCheckoutConn conn(nullptr);
    EXPECT_TRUE(conn.RecursoHabilitado("1", "CRIARLINKPAGAMENTO"));
    EXPECT_FALSE(conn.RecursoHabilitado("1", "Outro"));
    EXPECT_FALSE(conn.RecursoHabilitado("2", "Token"));
    EXPECT_EQ(conn.RetornaNomeServico("1", "token"), "svc/Token");
    // An unknown resource gives back its own name, without the "svc/" prefix a configured one has.
    EXPECT_EQ(conn.RetornaNomeServico("1", "Outro"), "Outro");
    // The id goes in as the text "15" and comes out as a number, and the keys keep this order,
    // which is not alphabetical.
    EXPECT_EQ(conn.RetornaHeadJson("D1", "I", "15").dump(),
              R"({"documento":"D1","operacao":"I","id_integracao":15})");
    EXPECT_EQ(conn.RetornaOperacao("D"), "delete");
    EXPECT_EQ(conn.RetornaOperacao("I"), "insert");
    // G is logged as a query by RequestJson, but this function turns it into update.
    EXPECT_EQ(conn.RetornaOperacao("G"), "update");
    EXPECT_EQ(NomeOperacaoLog("U"), "ALTERAÇÃO");
    EXPECT_EQ(NomeOperacaoLog("D"), "EXCLUSÃO");
    EXPECT_EQ(NomeOperacaoLog("X"), "PATCH");
}

TEST_F(IntegracaoConnTest, ItsConnectionIsASecondSessionWithTheRoleAndNoSecretIsLogged) {
    // A refused login takes the error path, whose texts are copied into the log.
    servidor.Reply({401, "application/json", "{\"message\":\"unauthorized\"}", 0});
    {
        TBruvolkaCheckoutConn conn(nullptr);
        int status = 0;
        std::string retorno;
        const std::string r = conn.RequestJson("1", "I", "svc/Token", "Token", "7", TJSONObject::object(), "",
                                               status, retorno, "I", TAutenticacao::BASIC, false, true);
        EXPECT_NE(r, "OK");
        EXPECT_EQ(r.find(kSenhaApi), std::string::npos);
        EXPECT_TRUE(conn.FDConnection.Connected());
        EXPECT_NE(conn.FDConnection.SharedCliHandle(), host->handle()); // a session of its own
    }
    EXPECT_EQ(servidor.Requests().back().Header("Authorization"),
              "Basic " + rtl::Base64Encode(std::string("cliente:") + kSenhaApi));
    const std::string tudo = TudoRegistrado();
    // Checked first because the searches below would also succeed on an empty log.
    EXPECT_NE(tudo.find("Integração Pendente (Cliente)"), std::string::npos);
    // The scheme names are searched too. A logged Basic header would hold the password only in
    // Base64, so searching for its plain text would miss it.
    for (const std::string& segredo : {std::string(kSenhaApi), std::string(kToken), std::string(kSenhaPapel),
                                       std::string("Basic "), std::string("Bearer ")})
        EXPECT_EQ(tudo.find(segredo), std::string::npos) << segredo;
}

TEST_F(IntegracaoConnTest, WithoutTheLibrarysDatabaseParametersItCannotConnect) {
    // Without the role's password the database session cannot open, and the call must then fail
    // before anything is sent to the server.
    rtl::Settings::Instance().Set("role.password", "");
    TBruvolkaCheckoutConn conn(nullptr);
    int status = 0;
    std::string retorno;
    const std::string r = conn.RequestJson("1", "G", "svc", "Token", "1", TJSONObject::object(), "", status,
                                           retorno, "G", TAutenticacao::OAUTH2, false, true);
    EXPECT_NE(r, "OK");
    EXPECT_TRUE(servidor.Requests().empty());
}

} // namespace
} // namespace kortavo::testing
