// The order cancel dialog against a local acquirer: the reason asked first, only an integrated card
// link reaching the acquirer, the payment queried before a void, a void already made not sent again,
// and every fault of a step (no answer, bad answer, refusal, raised error) shown with that step's
// prefix while the order stays as it was.
#include "kortavo/loading/Cielo.API.Checkout.h"
#include "kortavo/orders/U_DigitacaoPedidoCancelamento.h"
#include "tests/kortavo/loading/checkout_fixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/Ui.h"

#include <utility>

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

// Confirms the cancel dialog for order 100 and checks three things: the requests that reached the
// local acquirer, the errors raised and the order's row. Pedido sets up the order, Cancela runs
// the dialog, and Chamadas, TakeErrors and Situacao read the outcome. The server's handler picks
// one of three replies that a test can change between runs. The steps under test come in a fixed
// order, payment query, void, link deletion, and a step that fails stops those after it.
constexpr const char* kConsulta = "Erro cancelamento Cielo (ConsultarPagamentoIDLink) \r";
constexpr const char* kAnulacao = "Erro cancelamento Cielo (CancelarTransacao) \r";
// Has no space before its parenthesis, unlike the two above; the tests compare the text exactly.
constexpr const char* kExclusao = "Erro cancelamento Cielo(ExcluirLinkPagamento) \r";

std::string Pago(const std::string& numero) {
    // An empty number leaves the whole field out, so Pago("") describes a payment that cannot be
    // voided by number, which is not the same as an empty orders list.
    const std::string campo = numero.empty() ? "" : R"("orderNumber":")" + numero + "\",";
    return R"({"orders":[{)" + campo +
           R"("payment":{"createdDate":"2026-12-19T10:00:00Z","status":"Paid","price":"123450"}}]})";
}

class CancelamentoCartaoTest : public CheckoutFixture {
protected:
    void SetUp() override {
        CheckoutFixture::SetUp();
        // Three species for three routes: 1 is a card with integration type 1, 2 a card with type
        // 2, and 3 no card. Order 100 starts out with species 1.
        for (const char* sql : {
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_ESPECIE_COBRANCA, "
                 "TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (1, 'Cartão Checkout', 'CT', 1, 1)",
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_ESPECIE_COBRANCA, "
                 "TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (2, 'Cartão Outra API', 'CT', 2, 1)",
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_ESPECIE_COBRANCA) "
                 "VALUES (3, 'Boleto', 'BL')",
                 "INSERT INTO MORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES "
                 "(1, 'Cancelado pelo sistema')",
                 "INSERT INTO MORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES "
                 "(2, 'Cliente desistiu')",
                 "INSERT INTO MORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES "
                 "(3, 'Sem estoque')",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, "
                 "SITUACAO) VALUES (100, 1, 555, 1, 'A')",
             })
            Run(sql);
        Pedido(1, "L1", "");
        // The replies are read when a request arrives, so a test can change them after SetUp.
        servidor.Handle([this](const RecordedRequest& r) -> ScriptedReply {
            if (r.Path.find("/payments") != std::string::npos) return pagamentos;
            if (r.Path.find("CancelarTransacao") != std::string::npos) return anulacao;
            // Tested last of the three because it looks at the method alone; a request that fits
            // none gets 404.
            if (r.Method == "DELETE") return exclusao;
            return {404, "application/json", "{}", 0};
        });
    }

    // Order 100 not cancelled, with this species, link and order number (empty: none).
    void Pedido(int especie, const std::string& link, const std::string& numero) {
        // Setting SITUACAO back to A and CARTAO_SITUACAO to P lets one test cancel the order case
        // after case; with the card still marked C the void would be skipped.
        Run("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'A', SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, CARTAO_SITUACAO = 'P', "
            "ID_ESPECIE_COBRANCA = :E, ID_LINK = :L, ORDER_NUMBER_LINK = :N WHERE SEQUENCIAL_PEDIDO = 100",
            {{"E", especie},
             {"L", link.empty() ? server::Value() : server::Value(link)},
             {"N", numero.empty() ? server::Value() : server::Value(numero)}});
    }

    // Shows the dialog for order 100, picks the reason and confirms; leaves it when it stays open.
    // The dialog has no owner, as the list makes it: an error leaves it for the list's error window.
    void Cancela(int motivo = 2) {
        auto* janela = rtl::New<TF_DigitacaoPedidoCancelamento>(nullptr);
        janela->pedido = 100;
        // Replaced only when a test supplies a factory; otherwise the dialog makes its own
        // checkout.
        if (checkout) janela->CriaCheckout = checkout;
        modals.Expect("F_DigitacaoPedidoCancelamento", [motivo](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoCancelamento&>(f);
            d.cmbMotivo->Pick(motivo);
            Click(*d.btnConfirmar);
            // No modal result after the click means the dialog refused and stayed open; it has to
            // be left by its exit button, or ShowModal would not return.
            if (d.ModalResult() == rtl::mrNone) Click(*d.B_Sair);
        });
        try {
            janela->ShowModal();
        } catch (const std::exception& e) {
            // Errors from the dialog are kept and not let through, so the dialog below is freed in
            // either case.
            erros.push_back(e.what());
        }
        rtl::Free(janela);
    }
    // Hands the errors over and leaves the list empty, so each case sees its own.
    std::vector<std::string> TakeErrors() { return std::exchange(erros, {}); }

    std::string Situacao() {
        // State and reason in one string: C|2 is cancelled for reason 2, while A| is open without
        // a reason, as a null joins as empty text.
        const server::Value v = Scalar("SELECT SITUACAO || '|' || SEQUENCIAL_MOTIVO_CANCELAMENTO FROM MORVA_VEN.PEDIDO "
                                       "WHERE SEQUENCIAL_PEDIDO = 100");
        return v.isNull() ? "" : v.asText();
    }
    // Holds each call since the test began, so a test with several cases has to skip those of
    // earlier ones.
    std::vector<std::string> Chamadas() {
        std::vector<std::string> m;
        for (const auto& r : servidor.Requests())
            m.push_back(r.Method + " " + r.Path);
        return m;
    }

    testsupport::TestApplication app;
    std::vector<std::string> erros;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
    ScriptedReply pagamentos{200, "application/json", Pago("ON-7"), 0};
    ScriptedReply anulacao{200, "application/json", R"({"status":"5"})", 0};
    ScriptedReply exclusao{200, "application/json", "{}", 0};
    // Empty by default, which Cancela reads as no replacement.
    std::function<std::unique_ptr<TCieloCheckout>()> checkout;
};

TEST_F(CancelamentoCartaoTest, AReasonMustBeChosenAndTheReservedOneIsNotOffered) {
    // Built here and not through Cancela, because the script has to look at the list and confirm
    // without a choice.
    auto* janela = rtl::New<TF_DigitacaoPedidoCancelamento>(nullptr);
    janela->pedido = 100;
    std::vector<int> motivos;
    modals.Expect("F_DigitacaoPedidoCancelamento", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoCancelamento&>(f);
        EXPECT_EQ(d.Caption(), "Motivo Cancelamento Pedido");
        // Starts on entry 0, which stands for no reason chosen and is not among the rows inserted.
        EXPECT_EQ(rtl::VarToStr(d.cmbMotivo->KeyValue()), "0");
        for (d.Q_Motivo->First(); !d.Q_Motivo->Eof(); d.Q_Motivo->Next())
            motivos.push_back(d.Q_Motivo->FieldByName("SEQUENCIAL_MOTIVO_CANCELAMENTO")->AsInteger());
        EXPECT_EQ(d.btnConfirmar->Hint(), "Confirmar o Cancelamento");
        EXPECT_EQ(d.B_Sair->Hint(), "Fechar tela");
        // Registered before the click, since the message is shown while the click is being
        // handled.
        dialogs.Expect("É Necessário Informar o Motivo de Cancelamento!");
        Click(*d.btnConfirmar);
        EXPECT_EQ(d.ModalResult(), rtl::mrNone);
        Click(*d.B_Sair);
    });
    janela->ShowModal();
    rtl::Free(janela);
    // Reason 1 is missing although SetUp inserted it: it is the reserved one.
    EXPECT_EQ(motivos, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Situacao(), "A|");
    EXPECT_TRUE(servidor.Requests().empty());
}

TEST_F(CancelamentoCartaoTest, OnlyAnIntegratedCardLinkReachesTheAcquirer) {
    struct Caso {
        const char* name;
        int especie;
        const char* link;
        const char* aviso; // null: none
        const char* situacao;
    };
    // The first order has a link but no card species, the last a card species but no link: both
    // are cancelled without a call. The middle one is a card of integration type 2, so it is
    // warned about and stays open.
    for (const Caso& c : {Caso{"another species", 3, "L1", nullptr, "C|2"},
                          Caso{"a card species not integrated", 2, "L1",
                               "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.", "A|"},
                          Caso{"a card species without a link", 1, "", nullptr, "C|2"}}) {
        SCOPED_TRACE(c.name);
        Pedido(c.especie, c.link, "");
        if (c.aviso != nullptr) dialogs.Expect(c.aviso);
        Cancela();
        // Zero pending means that the expected warning was really shown.
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(Situacao(), c.situacao);
        EXPECT_TRUE(TakeErrors().empty());
    }
    // Checked after the loop, as none of the three cases may call the acquirer.
    EXPECT_TRUE(servidor.Requests().empty());
}

TEST_F(CancelamentoCartaoTest, TheLinkIsQueriedFirstAndVoidedOnlyWithAnOrderNumber) {
    struct Caso {
        const char* name;
        const char* numero; // known before
        std::string pagamento;
        std::vector<std::string> chamadas;
    };
    // Without a stored number the payment is queried and its ON-7 goes into the void; an empty
    // orders list leaves nothing to void, so the link is just deleted. With ON-5 stored there is
    // no query, and the empty reply body is not used.
    const std::vector<Caso> casos = {
        {"paid through the link", "", Pago("ON-7"),
         {"GET /api/svc/ConsultarPagamentoIDLink/L1/payments", "PUT /api/svc/CancelarTransacao/ON-7/void",
          "DELETE /api/svc/ExcluirLinkPagamento/L1"}},
        {"never paid", "", R"({"orders":[]})",
         {"GET /api/svc/ConsultarPagamentoIDLink/L1/payments", "DELETE /api/svc/ExcluirLinkPagamento/L1"}},
        {"order number known", "ON-5", "",
         {"PUT /api/svc/CancelarTransacao/ON-5/void", "DELETE /api/svc/ExcluirLinkPagamento/L1"}},
    };
    std::size_t antes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        Pedido(1, "L1", c.numero);
        pagamentos.Body = c.pagamento;
        Cancela();
        EXPECT_TRUE(TakeErrors().empty());
        const auto todas = Chamadas();
        // Compares this case's calls alone. The first makes three, so the second is compared from
        // index 3 and the third from index 5.
        EXPECT_EQ(std::vector<std::string>(todas.begin() + static_cast<long>(antes), todas.end()), c.chamadas);
        antes = todas.size();
        EXPECT_EQ(Situacao(), "C|2");
    }
}

TEST_F(CancelamentoCartaoTest, AVoidAlreadyMadeIsNotSentAgainWhenTheRetryDeletesTheLink) {
    Pedido(1, "L1", "ON-5");
    // The void goes through and the deletion after it fails, which leaves the cancel half done.
    exclusao = {500, "application/json", R"({"message":"link em uso"})", 0};
    Cancela();
    auto erros = TakeErrors();
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros[0].rfind(kExclusao, 0), 0u) << erros[0];
    EXPECT_EQ(Situacao(), "A|");
    // The void is recorded on the order even though the cancel failed. The retry relies on this
    // mark.
    EXPECT_EQ(Scalar("SELECT CARTAO_SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100").asText(), "C");

    exclusao = {200, "application/json", "{}", 0};
    // Pedido is not called in between, since it would set the card back to P and the void would be
    // sent a second time.
    Cancela();
    EXPECT_TRUE(TakeErrors().empty());
    // One void and two deletions over both attempts.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"PUT /api/svc/CancelarTransacao/ON-5/void",
                                                    "DELETE /api/svc/ExcluirLinkPagamento/L1",
                                                    "DELETE /api/svc/ExcluirLinkPagamento/L1"}));
    EXPECT_EQ(Situacao(), "C|2");
}

TEST_F(CancelamentoCartaoTest, EveryFaultOfTheCheckoutIsShownAndNothingIsCancelled) {
    testsupport::TestCertificates certs;
    // Its certificate is self-signed, so the CA file set below does not vouch for it and the
    // connection has to fail before the good reply is read.
    testsupport::LocalHttpServer naoConfiavel(certs.SelfSignedCert, certs.ServerKey);
    naoConfiavel.Reply({200, "application/json", Pago("ON-7"), 0});
    // Gives no answer, so this case ends by the fixture's time-out of 1500 ms.
    testsupport::RawResponder mudo("", false);
    // Announces 60 bytes and sends 11, so the body ends in the middle of the JSON.
    testsupport::RawResponder curto("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 60\r\n\r\n"
                                    "{\"orders\":[");
    const std::string recusado = "http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/api/";
    rtl::Settings::Instance().Set("http.ca_file", certs.CAFile);
    struct Caso {
        const char* name;
        std::string url;  // the acquirer's address
        const char* numero;
        // Left at its default in cases that do not read a payment from servidor.
        ScriptedReply pagamento;
        ScriptedReply anulacao;
        const char* prefixo;
    };
    // A good void for the cases that have to fail earlier: if the dialog went on after a failed
    // query, the void would succeed and the checks below would notice.
    const ScriptedReply bom{200, "application/json", R"({"status":"5"})", 0};
    const std::vector<Caso> casos = {
        {"refused connection", recusado, "", {}, bom, kConsulta},
        {"time-out", mudo.Url("/api/"), "", {}, bom, kConsulta},
        {"truncated body", curto.Url("/api/"), "", {}, bom, kConsulta},
        {"not JSON", servidor.Url("/api/"), "", {200, "text/html", "<html>Manutenção</html>", 0}, bom, kConsulta},
        {"a payment without orderNumber", servidor.Url("/api/"), "", {200, "application/json", Pago(""), 0}, bom,
         kConsulta},
        {"HTTP error on the query", servidor.Url("/api/"), "", {503, "application/json", "{}", 0}, bom, kConsulta},
        {"untrusted certificate", naoConfiavel.Url("/api/"), "", {}, bom, kConsulta},
        {"HTTP error on the void", servidor.Url("/api/"), "ON-5", {}, {502, "application/json", "{}", 0}, kAnulacao},
        {"void answer not JSON", servidor.Url("/api/"), "ON-5", {}, {200, "text/plain", "ok", 0}, kAnulacao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // Moves the acquirer to this case's address; some cases use a server other than servidor.
        Api(c.url);
        Pedido(1, "L1", c.numero);
        pagamentos = c.pagamento;
        anulacao = c.anulacao;
        // The request list grows over the cases, so the loop below starts where this one began.
        const std::size_t antes = servidor.Requests().size();
        Cancela();
        const auto erros = TakeErrors();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_EQ(erros[0].rfind(c.prefixo, 0), 0u) << erros[0];
        // After the prefix there has to be a reason for the user, and not the word OK, which the
        // next line rules out.
        EXPECT_GT(erros[0].size(), std::string(c.prefixo).size());
        EXPECT_NE(erros[0].substr(std::string(c.prefixo).size()), "OK");
        EXPECT_EQ(Situacao(), "A|");
        // Nothing after the failed step: no link deletion.
        for (std::size_t i = antes; i < servidor.Requests().size(); ++i)
            EXPECT_NE(servidor.Requests()[i].Method, "DELETE");
        // The link stays on the order, so a later attempt still has something to query or delete.
        EXPECT_NE(Scalar("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100").isNull(), true);
    }
}

// A checkout whose chosen step raises instead of answering.
class CheckoutQueFalha : public TCieloCheckout {
public:
    explicit CheckoutQueFalha(std::string passo) : TCieloCheckout(nullptr), passo_(std::move(passo)) {}
    // Raises only when this is the chosen step; otherwise the real call is made, so the steps
    // before the chosen one reach the local server.
    std::string ConsultarPagamentoIDLink(const std::string& id, std::string& json) override {
        if (passo_ == "consulta") throw rtl::Exception("falha interna na consulta");
        return TCieloCheckout::ConsultarPagamentoIDLink(id, json);
    }
    std::string CancelarTransacao(const std::string& id, std::string& json) override {
        if (passo_ == "anulacao") throw rtl::Exception("falha interna na anulação");
        return TCieloCheckout::CancelarTransacao(id, json);
    }
    std::string ExcluirLinkPagamento(const std::string& id, std::string& json) override {
        if (passo_ == "exclusao") throw rtl::Exception("falha interna na exclusão");
        return TCieloCheckout::ExcluirLinkPagamento(id, json);
    }

private:
    std::string passo_;
};

TEST_F(CancelamentoCartaoTest, AnErrorRaisedInAStepComesBackWithThatStepsPrefix) {
    struct Caso {
        const char* passo;
        const char* numero;
        std::string esperado;
    };
    // With ON-5 stored the query is skipped, so the void is the first step. In the last case the
    // void is really made before the deletion raises.
    for (const Caso& c : {Caso{"consulta", "", std::string(kConsulta) + "falha interna na consulta"},
                          Caso{"anulacao", "ON-5", std::string(kAnulacao) + "falha interna na anulação"},
                          Caso{"exclusao", "ON-5", std::string(kExclusao) + "falha interna na exclusão"}}) {
        SCOPED_TRACE(c.passo);
        Pedido(1, "L1", c.numero);
        // Copied so that the factory, which is kept in the fixture, owns its text and does not
        // refer to the loop's case.
        const std::string passo = c.passo;
        checkout = [passo] { return std::make_unique<CheckoutQueFalha>(passo); };
        Cancela();
        // The raised message follows the prefix unchanged, and the whole list is compared, so a
        // second error would fail the test.
        EXPECT_EQ(TakeErrors(), (std::vector<std::string>{c.esperado}));
        EXPECT_EQ(Situacao(), "A|");
    }
}

} // namespace
} // namespace kortavo::testing
