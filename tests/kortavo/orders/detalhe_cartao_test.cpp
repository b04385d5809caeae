// The header window's card payment link against a local acquirer: only a checkout card species
// reaches the client; a close that fails takes back the link its attempt made, and a kept link is
// updated, never posted again; the checkout's faults leave the order saved but open.
#include "kortavo/Kortavo.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/orders/detalhe_fixture.h"
#include "tests/support/http/LocalHttpServer.h"

#include <nlohmann/json.hpp>

namespace kortavo::testing {
namespace {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

constexpr int kPedido = 1003;
// Matched with rfind(kPrefixo, 0) == 0, so a message must begin with it, trailing space and
// carriage return included. What follows is the detail of the failure, and the fault test requires
// some.
constexpr const char* kPrefixo = "Erro ao comunicar com a Cielo \r";
// Given both to the database role and to the role.password setting in SetUp; the two have to stay
// equal.
constexpr const char* kSenhaPapel = "PAPELCARTAO29LETRAS012345678";

// The tests drive FechaComLinkCartao with a scripted close from Fecha and a scripted acquirer in
// servidor, then compare three records: the requests the server received, the order's row, and the
// errors shown to the user. The callback passed in stands for the real close, so a test decides
// whether it succeeds and can tell whether it was called at all.
class DetalheCartaoTest : public DetalheFixture {
protected:
    void SetUp() override {
        // An existing library module is left alone, so several tests in one process do not
        // initialise it twice.
        if (DataModule_Library == nullptr) IniciaBiblioteca();
        DetalheFixture::SetUp();
        db->createRole("MORVA_USER", kSenhaPapel);
        rtl::Settings::Instance().Set("role.password", kSenhaPapel);
        // Saved before the next statement overwrites it; TearDown writes it back.
        parametros = base->Params.Text();
        // The checkout's own connection opens the same database with the session's parameters.
        base->Params.SetText("SERVER NAME=" + db->path() + "\r\nUSER NAME=GERENTE\r\nPASSWORD=senha-teste\r\n");
        rtl::Settings::Instance().Set("http.connect_timeout_ms", "1500");
        // The time-out case in the fault test ends by this limit, as its server sends nothing.
        // Raising it slows that case; lowering it too far would make ordinary local replies time
        // out.
        rtl::Settings::Instance().Set("http.timeout_ms", "800");
        // The default address. It needs the session opened by the base SetUp, and the fault test
        // replaces it for each of its cases.
        Api(servidor.Url("/api/"));
        // The order of the branches matters: token requests are answered first, then deletions,
        // and whatever is left is taken as a link being created or updated.
        servidor.Handle([this](const RecordedRequest& r) -> ScriptedReply {
            if (r.Path.find("/svc/Token") != std::string::npos)
                return {200, "application/json", R"({"access_token":"t","expires_in":"3600"})", 0};
            // Read when the request arrives, not when the handler is installed, so a test may
            // still change exclusao after SetUp.
            if (r.Method == "DELETE") return exclusao;
            // The link answers with the price it was asked for.
            const auto corpo = nlohmann::json::parse(r.Body, nullptr, false);
            // Parsing without exceptions turns a bad body into a value that is not an object,
            // which gives the price "0". A price that is present must be a JSON string, since
            // get<std::string>() throws on a number.
            const std::string preco = corpo.is_object() && corpo.contains("price") ? corpo["price"].get<std::string>()
                                                                                  : "0";
            return {200, "application/json",
                    R"({"id":"L1","shortUrl":"https://c.io/L1","price":")" + preco + "\"}", 0};
        });
    }
    void TearDown() override {
        base->Params.SetText(parametros);
        // The fault test also counts on this for http.ca_file, which it sets and does not put back
        // itself.
        rtl::Settings::Instance().Reset();
        DetalheFixture::TearDown();
    }

    void Exec(const std::string& sql) { sessao->execute(sql); }

    void Api(const std::string& url) {
        // The resource rows carry the id of the API row, so they go first. Emptying both tables
        // lets a test call this again with another address and reuse the same ids.
        Exec("DELETE FROM MORVA_MAT.INTEGRACAO_RECURSO");
        Exec("DELETE FROM MORVA_MAT.INTEGRACAO_API");
        sessao->execute("INSERT INTO MORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, "
                        "VALIDADE_TOKEN) VALUES (1, 'Cielo', :U, 'cliente', 'senha', 'tk', NULL)",
                        {{"U", url}});
        int id = 1;
        // The stored path is "svc/" plus the name; joined to a base address ending in "/api/" it
        // gives "/api/svc/CriarLinkPagamento", the form the tests compare with.
        for (const char* r : {"Token", "CriarLinkPagamento", "AtualizarLinkPagamento", "ExcluirLinkPagamento"})
            sessao->execute("INSERT INTO MORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                            "NOME_RECURSO, STORED_PROCEDURE) VALUES (:I, 1, :N, :P)",
                            {{"I", id++}, {"N", std::string(r)}, {"P", std::string("svc/") + r}});
    }

    // The demo order with its charging species made of this kind, opened in the header window.
    void Pedido(int especie, const std::function<void(DetalheEspiao&)>& script) {
        // 91 gives type CT with API type 1, the one combination that gets a link. 92 keeps CT but
        // has API type 2, and 93 keeps API type 1 but is CO, so each of those two misses exactly
        // one condition.
        const char* tipo = especie == 93 ? "CO" : "CT";
        const int api = especie == 92 ? 2 : 1;
        // The order keeps its own species and the species row itself is changed, so other orders
        // charged by the same species change with it.
        sessao->execute("UPDATE MORVA_FIN.ESPECIE_COBRANCA SET TIPO_ESPECIE_COBRANCA = :T, TIPO_INTEGRACAO_API = :A, "
                        "ID_INTEGRACAO_API = 1 WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM "
                        "MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P)",
                        {{"T", std::string(tipo)}, {"A", api}, {"P", kPedido}});
        // A second call in one test finds the list already open and searches again, so that it
        // shows what SQL has changed in the meantime.
        if (janela == nullptr)
            Lista();
        else
            Busca();
        Altera(kPedido, script);
    }

    // The argument is pasted into TO_CHAR, so an expression such as "CARTAO_SITUACAO || SITUACAO"
    // works as well as a column name. NULL comes back as an empty string.
    std::string Coluna(const std::string& coluna) {
        const server::Value v = Valor("SELECT TO_CHAR(" + coluna + ") FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                                      std::to_string(kPedido));
        return v.isNull() ? "" : v.asText();
    }
    // Token requests are left out, so the expected lists do not depend on when a token is fetched.
    // The requests add up over the whole test, so a second close is seen behind the first one's
    // calls.
    std::vector<std::string> Metodos() {
        std::vector<std::string> m;
        for (const auto& r : servidor.Requests())
            if (r.Path.find("/svc/Token") == std::string::npos) m.push_back(r.Method + " " + r.Path);
        return m;
    }
    int Logs() { return static_cast<int>(Valor("SELECT COUNT(*) FROM MORVA_MAT.INTEGRACAO_LOG").asInteger()); }

    // A close the server accepts, or refuses with its application error.
    std::function<void()> Fecha(bool aceita) {
        return [this, aceita] {
            // Counted before the statement runs, so a refused close counts too and 0 means the
            // callback was never called.
            ++fechamentos;
            // The refusal is raised by the database itself, so the window receives a genuine
            // server error and not a C++ exception made up by the test.
            if (!aceita)
                sessao->execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Pedido fora da regra de fechamento'); END;");
            else
                Exec("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = " + std::to_string(kPedido));
        };
    }

    testsupport::LocalHttpServer servidor;
    ScriptedReply exclusao{200, "application/json", "{}", 0};
    std::string parametros;
    int fechamentos = 0;
};

TEST_F(DetalheCartaoTest, OnlyACheckoutCardSpeciesReachesTheClient) {
    // 93: a species of another type; 92: a card species of another API type.
    struct Caso {
        const char* nome;
        int especie;
    };
    for (const Caso& c : {Caso{"a species of another type", 93}, Caso{"a card species of another API type", 92}}) {
        fechamentos = 0;
        Pedido(c.especie, [&](DetalheEspiao& d) {
            EXPECT_FALSE(d.GeraSuperLinkCartao()) << c.nome;
            d.FechaComLinkCartao(Fecha(true));
        });
        EXPECT_EQ(fechamentos, 1) << c.nome << ": closes with no link";
        // Requests() and not Metodos(): even a token request would fail here.
        EXPECT_TRUE(servidor.Requests().empty()) << c.nome;
        EXPECT_EQ(Logs(), 0) << c.nome << ": the checkout never ran";
        EXPECT_EQ(Coluna("ID_LINK"), "") << c.nome;
        // The accepted close set FECHADO to 1; the next case has to start from an open order.
        Exec("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = " + std::to_string(kPedido));
    }
    EXPECT_TRUE(app.Errors().empty());
}

// The refused close has already created a link, so it must be deleted at the acquirer and cleared
// from the order. The second close then finds no link and posts a new one: POST, DELETE, POST,
// three calls in all.
TEST_F(DetalheCartaoTest, ARefusedCloseLeavesNoLiveLinkAndTheNextCloseMakesOne) {
    Pedido(91, [&](DetalheEspiao& d) {
        EXPECT_THROW(d.FechaComLinkCartao(Fecha(false)), rtl::EAbort);
        EXPECT_EQ(Metodos(), (std::vector<std::string>{"POST /api/svc/CriarLinkPagamento",
                                                       "DELETE /api/svc/ExcluirLinkPagamento/L1"}));
        EXPECT_EQ(Coluna("ID_LINK"), "");
        EXPECT_EQ(Coluna("URL_LINK"), "");
        // NVL turns a missing card state into "-", and SITUACAO is still "A", which together read
        // "-A".
        EXPECT_EQ(Coluna("NVL(CARTAO_SITUACAO, '-') || SITUACAO"), "-A") << "the card state from before";
        EXPECT_EQ(Coluna("FECHADO"), "0");
        d.FechaComLinkCartao(Fecha(true));
    });
    const auto erros = app.TakeErrors();
    // The refusal alone is shown; a deletion that succeeds adds no message.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("Pedido fora da regra de fechamento"), std::string::npos) << erros[0];
    EXPECT_EQ(Metodos().size(), 3u);
    EXPECT_EQ(Metodos().back(), "POST /api/svc/CriarLinkPagamento");
    EXPECT_EQ(Coluna("ID_LINK"), "L1");
    // Three columns read as one string; the final 1 is FECHADO, written by the accepted close.
    EXPECT_EQ(Coluna("CARTAO_SITUACAO || SITUACAO || FECHADO"), "PE1");
}

// With the deletion refused, the order must go on holding the link's id, otherwise a live link
// would be left at the acquirer with nothing pointing to it.
TEST_F(DetalheCartaoTest, AFailedDeletionIsShownAfterTheCloseErrorAndTheRetryUpdatesTheKeptLink) {
    exclusao = {500, "application/json", R"({"message":"link em uso"})", 0};
    Pedido(91, [&](DetalheEspiao& d) {
        EXPECT_THROW(d.FechaComLinkCartao(Fecha(false)), rtl::EAbort);
        EXPECT_EQ(Coluna("ID_LINK"), "L1") << "kept while the acquirer keeps it";
        // This call updates the link and so sends the first PUT; the close below sends the second.
        // The result says whether a new link was made, not whether the request succeeded.
        EXPECT_FALSE(d.GeraSuperLinkCartao()) << "a kept link is no new link";
        d.FechaComLinkCartao(Fecha(true));
    });
    const auto erros = app.TakeErrors();
    // The order is part of the rule: the reason for the refused close comes first, the failed
    // deletion second.
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_NE(erros[0].find("Pedido fora da regra de fechamento"), std::string::npos) << erros[0];
    EXPECT_EQ(erros[1].rfind(kPrefixo, 0), 0u) << erros[1];
    EXPECT_EQ(Metodos(), (std::vector<std::string>{"POST /api/svc/CriarLinkPagamento",
                                                   "DELETE /api/svc/ExcluirLinkPagamento/L1",
                                                   "PUT /api/svc/AtualizarLinkPagamento/L1",
                                                   "PUT /api/svc/AtualizarLinkPagamento/L1"}));
    EXPECT_EQ(Coluna("FECHADO"), "1");
}

TEST_F(DetalheCartaoTest, AReopenedOrderClosedAgainWithANewValueUpdatesItsLinkToThatValue) {
    Pedido(91, [&](DetalheEspiao& d) { d.FechaComLinkCartao(Fecha(true)); });
    // Reopened, and an item's price raised.
    Exec("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = " + std::to_string(kPedido));
    // Raises the order's total behind the window's back, so the second price can exceed the first
    // only if the value is read again at the close.
    Exec("UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = VALOR_UNITARIO + 10 WHERE SEQUENCIAL_PEDIDO = " +
         std::to_string(kPedido));
    Pedido(91, [&](DetalheEspiao& d) { d.FechaComLinkCartao(Fecha(true)); });
    const auto pedidos = servidor.Requests();
    std::vector<std::string> precos;
    // The filter keeps the token request out, whose body need not be JSON; this parse throws on
    // anything else.
    for (const auto& r : pedidos)
        if (r.Path.find("LinkPagamento") != std::string::npos)
            precos.push_back(nlohmann::json::parse(r.Body)["price"].get<std::string>());
    EXPECT_EQ(Metodos(), (std::vector<std::string>{"POST /api/svc/CriarLinkPagamento",
                                                   "PUT /api/svc/AtualizarLinkPagamento/L1"}));
    ASSERT_EQ(precos.size(), 2u);
    EXPECT_GT(std::stoll(precos[1]), std::stoll(precos[0]));
    EXPECT_EQ(Coluna("ID_LINK"), "L1");
    // The price travels in hundredths and the history holds the plain amount: a VALOR of 12.34
    // matches a price of "1234". MAX picks the later, higher amount should there be several rows.
    EXPECT_EQ(Valor("SELECT MAX(VALOR) * 100 FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'A'")
                  .asInteger(),
              std::stoll(precos[1]));
    EXPECT_TRUE(app.Errors().empty());
}

TEST_F(DetalheCartaoTest, AnOrderWithAPaymentRefusesTheDeletionBeforeAnythingIsSent) {
    // The link is written straight to the row, so no creating request reaches the server and the
    // empty request list below speaks for the deletion alone.
    Exec("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1', ORDER_NUMBER_LINK = 'ON-9' WHERE SEQUENCIAL_PEDIDO = " +
         std::to_string(kPedido));
    Pedido(91, [&](DetalheEspiao& d) {
        try {
            d.ExcluiSuperLinkCartao();
            ADD_FAILURE() << "deleted";
        } catch (const rtl::Exception& e) {
            // Only the start of the message is compared; the rest may vary.
            EXPECT_EQ(e.Message().rfind("Operação não permitida! Não é permitido Reabrir e/ou Alterar", 0), 0u);
        }
    });
    EXPECT_TRUE(servidor.Requests().empty());
    EXPECT_EQ(Coluna("ID_LINK"), "L1");
}

// The checkout's faults: the order is saved with what was typed, stays open, and is never closed.
TEST_F(DetalheCartaoTest, CheckoutFaultsLeaveTheOrderSavedButOpen) {
    testsupport::TestCertificates certificados;
    // Sends nothing back, so the client has to run into its own time limit.
    testsupport::RawResponder mudo("", false);
    // Announces 90 bytes but sends 10, so the body ends early although the status is 200.
    testsupport::RawResponder curto("HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\n{\"id\":\"L1\"");
    testsupport::LocalHttpServer inseguro(certificados.SelfSignedCert, certificados.ServerKey);
    testsupport::LocalHttpServer falho;
    falho.Reply({500, "application/json", R"({"message":"erro interno"})", 0});
    // The client is pointed at a CA file while the server called inseguro presents a self-signed
    // certificate, so the TLS handshake is what fails in that case.
    rtl::Settings::Instance().Set("http.ca_file", certificados.CAFile);
    struct Caso {
        const char* nome;
        std::string url;
    };
    for (const Caso& c : {Caso{"refused connection",
                               "http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/api/"},
                          Caso{"time-out", mudo.Url("/api/")}, Caso{"truncated body", curto.Url("/api/")},
                          Caso{"HTTP error", falho.Url("/api/")},
                          Caso{"untrusted certificate", inseguro.Url("/api/")}}) {
        Api(c.url);
        fechamentos = 0;
        // Six letters of the case name make the value differ from case to case ("PC-refuse",
        // "PC-time-o"), so text saved by an earlier case cannot satisfy the check below.
        const std::string cliente = "PC-" + std::string(c.nome).substr(0, 6);
        std::string erro;
        Pedido(91, [&](DetalheEspiao& d) {
            // Typed but not saved by the test: finding it in the table afterwards shows that
            // FechaComLinkCartao saves the order before it calls the checkout.
            janela->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString(cliente);
            try {
                d.FechaComLinkCartao(Fecha(true));
            } catch (const rtl::Exception& e) {
                // Checked after the window has gone; if nothing is thrown it stays empty and fails
                // the prefix check.
                erro = e.Message();
            }
            // The button still offers to close, as the order is open.
            EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar") << c.nome;
        });
        EXPECT_EQ(erro.rfind(kPrefixo, 0), 0u) << c.nome << ": " << erro;
        EXPECT_GT(erro.size(), std::string(kPrefixo).size()) << c.nome;
        EXPECT_EQ(fechamentos, 0) << c.nome << ": the close is never tried";
        EXPECT_EQ(Coluna("FECHADO"), "0") << c.nome;
        EXPECT_EQ(Coluna("ID_LINK"), "") << c.nome;
        EXPECT_EQ(Coluna("PEDIDO_CLIENTE"), cliente) << c.nome << ": saved before the call";
    }
}

} // namespace
} // namespace kortavo::testing
