// The checkout operations against a local acquirer: the link body, create twice, a timed-out
// create, captures and voids, the token's validity on the test clock, paid orders kept, and a write
// that meets the host's uncommitted order row.
#include "kortavo/loading/Cielo.API.Checkout.h"
#include "tests/kortavo/loading/checkout_fixture.h"

namespace kortavo::testing {
namespace {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

// Runs the checkout operations on one seeded order and checks them from both ends: the requests a
// local server received and the rows left in the database. SetUp stores the order, its item and
// the server's routing; a test then changes columns or the canned answers, calls Operacao and
// reads back with Texto or Count. The answers are members read at each request, so a test may
// change them between two calls. The seeded item is 12.5 at 98.76, which makes the 1234.50 (123450
// cents) expected throughout.
class CieloCheckoutTest : public CheckoutFixture {
protected:
    void SetUp() override {
        CheckoutFixture::SetUp();
        Run("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API, "
            "ID_INTEGRACAO_API) VALUES (1, 'Cartao', 1, 1)");
        // Species 2 has integration type 0 and no API id; the order is moved to it to provoke the
        // refusal of a species that is not set up for the checkout.
        Run("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API) "
            "VALUES "
            "(2, 'Boleto', 0)");
        // The name is longer than 20 characters on purpose, so that the cut made in the
        // description can be seen.
        Run("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, PESO_LIQUIDO) VALUES (10, 'Picanha "
            "Bovina "
            "Resfriada Especial', 1)");
        Run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, "
            "ID_ESPECIE_COBRANCA, "
            "SITUACAO) VALUES (100, 1, 555, 1, 'A')");
        Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1, 100, 10, 12.5, 98.76, 'P')");
        // Routes by a piece of the path, first match wins. Whatever matches none of them, which
        // includes creating and updating a link, gets the link answer at the end, the only one
        // that is delayed by atrasoMs.
        servidor.Handle([this](const RecordedRequest& r) -> ScriptedReply {
            if (r.Path.find("/svc/Token") != std::string::npos)
                return {200, "application/json",
                        R"({"access_token":"renovado","token_type":"bearer","expires_in":"3600"})", 0};
            if (r.Path.find("/payments") != std::string::npos) return pagamentos;
            if (r.Path.find("OrderNumber") != std::string::npos) return pagamentoOrdem;
            if (r.Path.find("Transacao") != std::string::npos)
                return {200, "application/json", "{\"status\":\"" + statusTransacao + "\"}", 0};
            return {200, "application/json", R"({"id":"L1","shortUrl":"https://c.io/L1","price":"123450"})",
                    atrasoMs};
        });
    }
    // NULL and empty text both come back as "", so a comparison with "" shows that a column holds
    // nothing, not which of the two it is.
    std::string Texto(const std::string& sql) {
        const server::Value v = Scalar(sql);
        return v.isNull() ? std::string() : v.asText();
    }
    // Builds a new checkout for each call, so what one call leaves for the next has to come from
    // the database, as when a second create finds the stored link. The second argument's text is
    // dropped; tests judge the returned message.
    std::string Operacao(std::string (TCieloCheckout::*f)(const std::string&, std::string&)) {
        TCieloCheckout checkout(nullptr);
        std::string retorno;
        return (checkout.*f)("100", retorno);
    }
    // The status a capture or a void is answered with: with "2" a capture succeeds, with "3" it
    // fails while a void is accepted.
    std::string statusTransacao = "2";
    ScriptedReply pagamentos{200, "application/json", "", 0};
    ScriptedReply pagamentoOrdem{200, "application/json", "", 0};
    int atrasoMs = 0;
};

TEST(CieloValores, AmountsInCentsAndWeightsInGrams) {
    EXPECT_EQ(TextoCentavos(1234.50), "123450");
    EXPECT_EQ(TextoCentavos(0), "0");
    // The sum is 0.30000000000000004 in binary floating point; the excess digits must not reach
    // the text.
    EXPECT_EQ(TextoCentavos(0.1 + 0.2), "30");
    EXPECT_EQ(TextoGramas(12.5), "12500");
}

// The first create finds no ID_LINK, so it posts and stores the id L1 from the answer. The second
// finds L1 and turns into a PUT to the update resource with that id in its path.
TEST_F(CieloCheckoutTest, CreatingTwiceSendsOnePostThenOnePut) {
    EXPECT_EQ(Operacao(&TCieloCheckout::CriarLinkPagamento), "OK");
    EXPECT_EQ(Texto("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "L1");
    EXPECT_EQ(Texto("SELECT URL_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"),
              "https://c.io/L1");
    // Two columns read as one text: SITUACAO went from the seeded A to E, and CARTAO_SITUACAO is
    // P.
    EXPECT_EQ(Texto("SELECT SITUACAO || CARTAO_SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"),
              "EP");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'A' AND STATUS = 1 "
              "AND VALOR = 1234.5"),
        1);
    // Counted before the second create, so this row belongs to the POST alone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO"), 1);
    EXPECT_EQ(Operacao(&TCieloCheckout::CriarLinkPagamento), "OK");
    const auto pedidos = servidor.Requests();
    // An assertion that stops the test, since the lines below index both requests.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Method, "POST");
    EXPECT_EQ(pedidos[0].Path, "/api/svc/CriarLinkPagamento");
    EXPECT_EQ(pedidos[1].Method, "PUT");
    EXPECT_EQ(pedidos[1].Path, "/api/svc/AtualizarLinkPagamento/L1");
    const TJSONObject corpo = TJSONObject::parse(pedidos[0].Body);
    // The name shows NUMERO_PEDIDO (555), not the key 100 the operation was called with.
    EXPECT_EQ(corpo["name"], "Pedido (555)");
    EXPECT_EQ(corpo["price"], "123450");
    // 12.5 kilograms sent as grams: 12.5 x 1000 = 12500.
    EXPECT_EQ(corpo["weight"], "12500");
    EXPECT_EQ(corpo["showDescription"], "true");
    EXPECT_EQ(corpo["SoftDescriptor"], "Pedido555");
    const std::string descricao = corpo["description"];
    // "Picanha Bovina Resfriada Especial" is cut after 20 characters, and the separator follows
    // directly.
    EXPECT_EQ(descricao.rfind("Picanha Bovina Resfr - ", 0), 0u) << descricao;
    EXPECT_NE(descricao.find("(KG) - "), std::string::npos) << descricao;
    EXPECT_NE(descricao.find("R$"), std::string::npos) << descricao;
    // The currency sign and the amount are searched for separately, so blanks between them do not
    // matter. The bar closes the item.
    EXPECT_NE(descricao.find("1.234,50|"), std::string::npos) << descricao;
    // The field goes out when a link is created and is left out when one is updated.
    EXPECT_FALSE(TJSONObject::parse(pedidos[1].Body).contains("showDescription"));
    EXPECT_EQ(pedidos[1].Header("Authorization"), std::string("Bearer ") + kToken);
}

TEST_F(CieloCheckoutTest, WithoutTheUpdateResourceASecondCreateIsRefused) {
    // Any stored ID_LINK turns a create into an update, so L0 is enough to need the resource
    // deleted on the next line. The refusal comes before anything is sent; falling back to a POST
    // would make a second link for the order.
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L0' WHERE SEQUENCIAL_PEDIDO = 100");
    Run("DELETE FROM MORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'AtualizarLinkPagamento'");
    EXPECT_NE(Operacao(&TCieloCheckout::CriarLinkPagamento).find("atualização do link não está habilitada"),
              std::string::npos);
    EXPECT_TRUE(servidor.Requests().empty());
}

TEST_F(CieloCheckoutTest, ATimedOutCreateLeavesNoLinkAndOnePost) {
    // The delay has to outlast the client's timeout, or the create would be answered and return
    // OK.
    atrasoMs = 2500;
    const std::string r = Operacao(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_NE(r, "OK");
    // One request means the POST was not repeated. After a timeout the caller cannot know whether
    // the server acted on it, and a repeat could leave two links.
    EXPECT_EQ(servidor.Requests().size(), 1u);
    EXPECT_EQ(Texto("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
    // The order keeps no trace of the attempt, but the integration log does, with its outcome
    // marked as unknown.
    EXPECT_EQ(Texto("SELECT SITUACAO FROM MORVA_MAT.INTEGRACAO_LOG"), "ERRO DESCONHECIDO");
}

// The seeded order has no ORDER_NUMBER_LINK, so both operations stop before sending. Once it has
// one, the first capture goes out and the second is refused from what the first one stored.
TEST_F(CieloCheckoutTest, CapturesNeedTheOrderNumberAndASecondOneSendsNothing) {
    EXPECT_EQ(Operacao(&TCieloCheckout::CapturarTransacao),
              "Order Number Link não gerado para o pedido, Verifique.");
    EXPECT_EQ(Operacao(&TCieloCheckout::CancelarTransacao),
              "Order Number Link não gerado para o pedido, Verifique.");
    EXPECT_TRUE(servidor.Requests().empty());
    Run("UPDATE MORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ON1', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = 100");
    // The authorisation row holds the value sent for payment, 1234.5; the capture row checked
    // below carries the same value.
    Run("INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, VALOR, STATUS) VALUES (MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 100, 'A', 1234.5, "
        "1)");
    EXPECT_EQ(Operacao(&TCieloCheckout::CapturarTransacao), "OK");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'V' AND STATUS = 2 "
              "AND VALOR = 1234.5"),
        1);
    EXPECT_EQ(Operacao(&TCieloCheckout::CapturarTransacao),
              "A Transação já está capturada no sistema Cielo, Verifique.");
    const auto pedidos = servidor.Requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Method, "PUT");
    // No amount is added to the path: the order has no receivables that would make its invoice
    // smaller than the value sent.
    EXPECT_EQ(pedidos[0].Path, "/api/svc/CapturarTransacao/ON1/capture");
    EXPECT_EQ(pedidos[0].Body, "{}"); // a PUT carries the caller's (empty) object
}

// The same answer is read in two ways: status 3 is "not authorised" to a capture, which then
// writes no history, and success to a void, which records it and sets the card state to C.
TEST_F(CieloCheckoutTest, StatusThreeFailsACaptureAndRecordsAVoid) {
    statusTransacao = "3";
    Run("UPDATE MORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ON1' WHERE SEQUENCIAL_PEDIDO = 100");
    EXPECT_EQ(Operacao(&TCieloCheckout::CapturarTransacao),
              "Erro ao capturar a transação: Transação não autorizada");
    // Checked before the void, because the void adds a row of its own.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
    EXPECT_EQ(Operacao(&TCieloCheckout::CancelarTransacao), "OK");
    EXPECT_EQ(
        Count(
            "SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'C' AND STATUS = 3"),
        1);
    EXPECT_EQ(Texto("SELECT CARTAO_SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "C");
    EXPECT_EQ(Operacao(&TCieloCheckout::CancelarTransacao),
              "A Transação já está cancelado no sistema Cielo, Verifique.");
    EXPECT_EQ(servidor.Requests().back().Path, "/api/svc/CancelarTransacao/ON1/void");
}

// Creating a link moved the order to E and P; updating the link of an order already at F and A
// must leave both letters alone, or a paid order would look unpaid again.
TEST_F(CieloCheckoutTest, ThePaidOrderKeepsItsStatesWhenItsLinkIsUpdated) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1', SITUACAO = 'F', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = "
        "100");
    EXPECT_EQ(Operacao(&TCieloCheckout::AtualizarLinkPagamento), "OK");
    EXPECT_EQ(Texto("SELECT SITUACAO || CARTAO_SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"),
              "FA");
}

// Pins the boundary: one second before the validity the stored token is still used, at the exact
// instant it is renewed first. In total three requests: PUT, token, PUT.
TEST_F(CieloCheckoutTest, TheTokenIsRenewedOnlyFromItsValidityOn) {
    const rtl::TDateTime validade(rtl::EncodeDateTime(2026, 12, 19, 10, 0, 0, 0));
    Run("UPDATE MORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = :V",
        {{"V", server::Value(server::Date{validade})}});
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1' WHERE SEQUENCIAL_PEDIDO = 100");
    // A TDateTime counts in days, so 1.0 / 86400 is one second and the clock stands at 09:59:59.
    rtl::SetLocalClock(rtl::TDateTime(validade - 1.0 / 86400));
    EXPECT_EQ(Operacao(&TCieloCheckout::AtualizarLinkPagamento), "OK");
    ASSERT_EQ(servidor.Requests().size(), 1u);
    EXPECT_EQ(servidor.Requests()[0].Header("Authorization"), std::string("Bearer ") + kToken);
    rtl::SetLocalClock(validade);
    EXPECT_EQ(Operacao(&TCieloCheckout::AtualizarLinkPagamento), "OK");
    const auto pedidos = servidor.Requests();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[1].Path, "/api/svc/Token");
    // The token request identifies itself with the client id and password, not with the token that
    // has run out.
    EXPECT_EQ(pedidos[1].Header("Authorization"),
              "Basic " + rtl::Base64Encode(std::string("cliente:") + kSenhaApi));
    EXPECT_EQ(pedidos[2].Header("Authorization"), "Bearer renovado");
    // The new token is stored, so that later calls can use it without asking again.
    EXPECT_EQ(Texto("SELECT TOKEN FROM MORVA_MAT.INTEGRACAO_API"), "renovado");
    // The token answer carries the new token in its body, and it must not turn up in the text
    // gathered from the logs.
    EXPECT_EQ(TudoRegistrado().find("renovado"), std::string::npos);
}

// The checks run in order: the order must exist, then its link or its species must fit. "0" and
// "abc" both end as an order not found, so text that is no number gives a message and not an
// exception.
TEST_F(CieloCheckoutTest, OrderAndSpeciesChecksComeFirst) {
    TCieloCheckout checkout(nullptr);
    std::string retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento("0", retorno), "Pedido não foi encontrado, Verifique.");
    EXPECT_EQ(checkout.ExcluirLinkPagamento("abc", retorno), "Pedido não foi encontrado, Verifique.");
    EXPECT_EQ(checkout.ExcluirLinkPagamento("100", retorno),
              "ID Link Checkout Cielo não localizado, Verifique.");
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 100");
    EXPECT_EQ(checkout.CriarLinkPagamento("100", retorno),
              "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    EXPECT_TRUE(servidor.Requests().empty());
}

// The host connection keeps the order row locked while the checkout tries to write it. Everything
// runs on one thread, so the create has to give up by itself: the lock is released only after it
// returns.
TEST_F(CieloCheckoutTest, AWriteMeetingTheHostsUncommittedRowEndsAsTheErrorWithNothingHalfWritten) {
    host->setAutoCommit(false);
    Run("UPDATE MORVA_VEN.PEDIDO SET OBSERVACAO = 'em edição' WHERE SEQUENCIAL_PEDIDO = 100");
    const std::string r = Operacao(&TCieloCheckout::CriarLinkPagamento);
    // Dropping the edit frees the row before the checks below read it; the result in r was fixed
    // while the row was still held.
    host->rollback();
    host->setAutoCommit(true);
    EXPECT_NE(r, "OK");
    EXPECT_FALSE(r.empty());
    EXPECT_EQ(Texto("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO"), 0);
}

// An empty 404 on the payment query is not treated as a failure here: with the card state at P and
// the delivery date three days past, the order is closed as expired and the call returns OK.
TEST_F(CieloCheckoutTest, AnEmptyNotFoundWhileTheAuthorisationLapsedIsAnExpiredPayment) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1', ORDER_NUMBER_LINK = 'ON0', CARTAO_SITUACAO = 'P', "
        "DATA_ENTREGA = "
        "SYSDATE - 3 WHERE SEQUENCIAL_PEDIDO = 100");
    pagamentos = {404, "application/json", "", 0};
    EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(servidor.Requests().back().Path, "/api/svc/ConsultarPagamentoIDLink/L1/payments");
    // Reads as C for the order, C for the card and the untouched order number ON0.
    EXPECT_EQ(Texto("SELECT SITUACAO || CARTAO_SITUACAO || ORDER_NUMBER_LINK FROM MORVA_VEN.PEDIDO WHERE "
                    "SEQUENCIAL_PEDIDO = 100"),
              "CCON0");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'C' AND STATUS = 4 "
              "AND VALOR = 0"),
        1);
    // Count returns the number the function gives, not a number of rows: replication mode must be
    // off once the operation has ended.
    EXPECT_EQ(Count("SELECT MORVA.PKG_RPL.IS_REPLICATION_MODE FROM DUAL"), 0);
}

// Each round asks by link and by order number with the same unfinished status. The checks after
// the loop cover all six calls; ON2 from the answers must not replace the stored ON1.
TEST_F(CieloCheckoutTest, PendingOrNotFinishedPaymentsRecordNothing) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1', ORDER_NUMBER_LINK = 'ON1' WHERE SEQUENCIAL_PEDIDO = "
        "100");
    for (const char* status : {"Pending", "Not Finished", "não finalizado"}) {
        pagamentos = {
            200, "application/json",
            std::string(
                R"({"orders":[{"orderNumber":"ON2","payment":{"createdDate":"2026-12-19T10:00:00Z",)") +
                R"("status":")" + status + R"(","price":"100"}}]})",
            0};
        EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << status;
        pagamentoOrdem = {
            200, "application/json",
            std::string(R"({"cart":{"items":[{"unitPrice":100}]},"payment":{"createdDate":"2026-12-19",)") +
                R"("finishedDate":"2026-12-19","status":")" + status + R"("}})",
            0};
        EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), "OK") << status;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
    EXPECT_EQ(Texto("SELECT ORDER_NUMBER_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "ON1");
}

// The two queries are chained: the one by link stores ON9, and the one by order number puts that
// stored value in its path.
TEST_F(CieloCheckoutTest, PaidByLinkAndAuthorisedByOrderNumberAreRecorded) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1' WHERE SEQUENCIAL_PEDIDO = 100");
    pagamentos = {
        200, "application/json",
        R"({"orders":[{"orderNumber":"ON9","payment":{"createdDate":"2026-12-19T10:00:00Z","status":"Paid",)"
        R"("price":"123450"}}]})",
        0};
    EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    // A for the order, A for the card, then ON9 taken from the answer.
    EXPECT_EQ(Texto("SELECT SITUACAO || CARTAO_SITUACAO || ORDER_NUMBER_LINK FROM MORVA_VEN.PEDIDO WHERE "
                    "SEQUENCIAL_PEDIDO = 100"),
              "AAON9");
    pagamentoOrdem = {
        200, "application/json",
        R"({"cart":{"items":[{"unitPrice":"123450"}]},"payment":{"createdDate":"2026-12-19",)"
        R"("finishedDate":"2026-12-19","status":"Authorized","brand":"Visa","authorizationCode":"X1"}})",
        0};
    EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), "OK");
    EXPECT_EQ(servidor.Requests().back().Path, "/api/svc/ConsultarPagamentoCheckoutOrderNumber/ON9");
    EXPECT_EQ(
        Count(
            "SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'P' AND STATUS = 2"),
        1);
    // Brand and authorisation code appear only in the second answer, so this row comes from it.
    // Its value is the item's unitPrice turned from cents: 123450 / 100 = 1234.5.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'F' AND BANDEIRA = "
              "'Visa' AND CODIGO_AUTORIZACAO = 'X1' AND VALOR = 1234.5"),
        1);
}

// With both resources deleted nothing can be sent. A query has no answer to give and reports that,
// while a delete still succeeds by clearing the order's own link.
TEST_F(CieloCheckoutTest, WithoutItsResourceADeleteClearsTheLinkAndOtherOperationsFindNoAnswer) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = 'L1', URL_LINK = 'u' WHERE SEQUENCIAL_PEDIDO = 100");
    Run("DELETE FROM MORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO IN ('ExcluirLinkPagamento', "
        "'ConsultarLinkPagamento')");
    // Asked first, while L1 is still stored; the delete that follows empties it.
    EXPECT_EQ(Operacao(&TCieloCheckout::ConsultarLinkPagamento),
              "Retorno da API vazio. Por favor verifique.");
    EXPECT_EQ(Operacao(&TCieloCheckout::ExcluirLinkPagamento), "OK");
    EXPECT_TRUE(servidor.Requests().empty());
    // The three columns joined give just "C", which shows that both link columns are empty.
    EXPECT_EQ(
        Texto("SELECT ID_LINK || URL_LINK || CARTAO_SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
              "100"),
        "C");
    EXPECT_EQ(
        Count(
            "SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'C' AND STATUS = 5"),
        1);
}

} // namespace
} // namespace kortavo::testing
