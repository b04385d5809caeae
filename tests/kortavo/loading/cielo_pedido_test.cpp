// The order as the checkout reads it: each item's quantity and value in the link's description, the
// cut at 512 characters, an amount too wide for its mask, the pre-authorised price, and the invoice
// value from the order's receivables deciding the "amount" form of a capture or a void.
#include "kortavo/loading/Cielo.API.Checkout.h"
#include "tests/kortavo/loading/checkout_fixture.h"

namespace kortavo::testing {
namespace {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

// Strips blanks at both ends, and only blanks, to free a value from the padding of its mask: "
// 30,000 " gives "30,000".
std::string Aparado(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // Text made only of blanks has no first character to start from; without this return, substr
    // would throw on npos.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Seeds order 100 without items, so each test adds the product, item or receivables it needs.
// Links are always answered with L1 and captures or voids with status 2: what matters here is the
// request the checkout builds from the order, read back from the server.
class CieloPedidoTest : public CheckoutFixture {
protected:
    void SetUp() override {
        CheckoutFixture::SetUp();
        Run("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API, "
            "ID_INTEGRACAO_API) VALUES (1, 'Cartao', 1, 1)");
        Run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, "
            "ID_ESPECIE_COBRANCA, "
            "SITUACAO) VALUES (100, 1, 555, 1, 'A')");
        servidor.Handle([](const RecordedRequest& r) -> ScriptedReply {
            if (r.Path.find("Transacao") != std::string::npos)
                return {200, "application/json", R"({"status":"2"})", 0};
            return {200, "application/json", R"({"id":"L1","shortUrl":"https://c.io/L1","price":"1"})", 0};
        });
    }
    std::string Operacao(std::string (TCieloCheckout::*f)(const std::string&, std::string&)) {
        TCieloCheckout checkout(nullptr);
        std::string retorno;
        return (checkout.*f)("100", retorno);
    }
    // The body of the link created for order 100 (a fresh create each time).
    TJSONObject CriaLink() {
        // With a link still stored the create would become a PUT, so the id is cleared to get a
        // POST each time.
        Run("UPDATE MORVA_VEN.PEDIDO SET ID_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 100");
        const std::size_t antes = servidor.Requests().size();
        EXPECT_EQ(Operacao(&TCieloCheckout::CriarLinkPagamento), "OK");
        const auto pedidos = servidor.Requests();
        // The expectation above does not stop the test. If the call did not add exactly one
        // request, an empty object is returned, so the caller's checks fail and an earlier body is
        // not mistaken for this one.
        if (pedidos.size() != antes + 1) return TJSONObject::object();
        return TJSONObject::parse(pedidos.back().Body);
    }
    // The two units are passed as database values so that either can be NULL; the unit rules of
    // the item depend on that.
    void Produto(int id, const char* nome, const server::Value& unidadePeso, const server::Value& unidade,
                 double pesoLiquido) {
        Run("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, CODIGO_UNIDADE_PESO, "
            "CODIGO_UNIDADE_MEDIDA, "
            "PESO_LIQUIDO) VALUES (:I, :N, :UP, :UM, :PL)",
            {{"I", id}, {"N", std::string(nome)}, {"UP", unidadePeso}, {"UM", unidade}, {"PL", pesoLiquido}});
    }
};

// One item: how it was shipped and packed, its quantities, and the quantity and value the link shows.
struct CasoItem {
    const char* name;
    // 1 for a shipped item, 0 for one only ordered. Shipped items are valued by what was weighed
    // or shipped, ordered ones by the ordered quantity: 23 x 1.5 = 34,50 against 10 x 1.5 = 15,00
    // for a weight item.
    int expedido;
    const char* tipo; // "U" unit item, "P" weight item
    // Decides first whether a unit item is priced by weight; only when it is NULL does unidade
    // decide. CX here with KG below is priced per unit, NULL here with KG below by weight.
    const char* unidadePeso;
    const char* unidade;
    // A zero means "not known" and moves on to the next source: no weighed quantity falls back to
    // quantity times average weight, no average weight to the product's net weight.
    double quantidadePeso, quantidadeExpedido, pesoMedio;
    // "L" makes a shipped item show its weighed quantity, 23,000 in place of 30,000, without
    // changing its value. It has no effect when nothing was weighed or the item was not shipped.
    const char* embalagem;
    double valorUnitario;
    const char* quantidadeTexto;
    // Also the source of the expected price, so each case checks the description and the price
    // together.
    const char* valorTexto;
};

// A null pointer becomes a database NULL, which the unit rules tell apart from a text; std::string
// cannot be built from a null pointer.
server::Value TextoOuNulo(const char* s) {
    return s == nullptr ? server::Value() : server::Value(std::string(s));
}

class CieloItens : public CieloPedidoTest, public ::testing::WithParamInterface<CasoItem> {};

// Takes the description apart by position: 20 characters of name, " - ", the quantity, "(KG) - ",
// the value, and a closing bar. Ordered quantity (10) and net weight (2) are the same in every
// case; the rest comes from the table.
TEST_P(CieloItens, TheItemShowsItsQuantityAndValue) {
    const CasoItem& c = GetParam();
    Produto(10, "Costela Bovina", TextoOuNulo(c.unidadePeso), TextoOuNulo(c.unidade), 2);
    Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
        "TIPO_UNIDADE_MEDIDA, EMBALAGEM) VALUES (1, 100, 10, 10, :QP, :QE, :PM, :V, :E, :T, :EMB)",
        {{"QP", c.quantidadePeso},
         {"QE", c.quantidadeExpedido},
         {"PM", c.pesoMedio},
         {"V", c.valorUnitario},
         {"E", c.expedido},
         {"T", std::string(c.tipo)},
         {"EMB", TextoOuNulo(c.embalagem)}});
    const TJSONObject corpo = CriaLink();
    const std::string d = corpo.value("description", std::string());
    // "Costela Bovina" has 14 characters and is padded to 20; with the separator the quantity
    // starts at position 23.
    ASSERT_EQ(d.rfind("Costela Bovina       - ", 0), 0u) << d;
    const auto kg = d.find("(KG) - ");
    ASSERT_NE(kg, std::string::npos) << d;
    EXPECT_EQ(Aparado(d.substr(23, kg - 23)), c.quantidadeTexto) << d;
    ASSERT_EQ(d.back(), '|') << d;
    // Starts after the seven characters of "(KG) - " and stops short of the closing bar, hence the
    // 8 taken off the length.
    const std::string valor = Aparado(d.substr(kg + 7, d.size() - kg - 8));
    ASSERT_EQ(valor.rfind("R$", 0), 0u) << d;
    EXPECT_EQ(Aparado(valor.substr(2)), c.valorTexto) << d;
    // The pre-authorised price values the items by the same rule.
    const std::string cents = std::string(c.valorTexto);
    std::string digitos;
    for (char ch : cents)
        if (ch >= '0' && ch <= '9') digitos += ch;
    // Keeps the digits comparable with a number written in cents: "34,50" gives 3450, while "0,50"
    // would give 050 and has to become 50. The last digit is never removed.
    while (digitos.size() > 1 && digitos[0] == '0')
        digitos.erase(0, 1);
    EXPECT_EQ(corpo.value("price", std::string()), digitos) << d;
}

// For unit items the quantity shown is 10 x 3 = 30,000 by average weight, or 10 x 2 = 20,000 by
// net weight. The value uses its own quantity: a shipped KG item 23 x 1.5 = 34,50, or 30 x 1.5 =
// 45,00 if not weighed; a shipped item in another unit 8 x 1.5 = 12,00, or 10 x 1.5 = 15,00 if no
// shipped quantity is stored. The last case is 10 x 0.1005 = 1.005, which has no exact binary form
// and must still round up to 1,01.
INSTANTIATE_TEST_SUITE_P(
    Casos, CieloItens,
    ::testing::Values(
        CasoItem{"expedido_unidade_kg_pesado", 1, "U", "KG", "CX", 23, 8, 3, nullptr, 1.5, "30,000", "34,50"},
        CasoItem{"expedido_unidade_kg_sem_peso", 1, "U", "KG", "CX", 0, 8, 3, nullptr, 1.5, "30,000",
                 "45,00"},
        CasoItem{"expedido_unidade_outra", 1, "U", "CX", "KG", 23, 8, 3, nullptr, 1.5, "30,000", "12,00"},
        CasoItem{"expedido_unidade_outra_sem_expedido", 1, "U", nullptr, "CX", 23, 0, 3, nullptr, 1.5,
                 "30,000", "15,00"},
        CasoItem{"expedido_peso", 1, "P", "CX", "CX", 23, 8, 3, nullptr, 1.5, "10,000", "34,50"},
        CasoItem{"expedido_peso_sem_peso", 1, "P", "CX", "CX", 0, 8, 3, nullptr, 1.5, "10,000", "15,00"},
        CasoItem{"expedido_embalagem_l", 1, "U", "CX", "CX", 23, 8, 3, "L", 1.5, "23,000", "12,00"},
        CasoItem{"expedido_embalagem_l_sem_peso", 1, "P", "CX", "CX", 0, 8, 3, "L", 1.5, "10,000", "15,00"},
        CasoItem{"pedido_unidade_kg", 0, "U", nullptr, "KG", 23, 8, 3, nullptr, 1.5, "30,000", "45,00"},
        CasoItem{"pedido_unidade_kg_peso_liquido", 0, "U", "KG", "CX", 23, 8, 0, nullptr, 1.5, "20,000",
                 "30,00"},
        CasoItem{"pedido_unidade_outra", 0, "U", "CX", "CX", 23, 8, 3, nullptr, 1.5, "30,000", "15,00"},
        CasoItem{"pedido_peso", 0, "P", "KG", "KG", 23, 8, 3, "L", 1.5, "10,000", "15,00"},
        CasoItem{"meio_centavo_para_cima", 0, "P", "KG", "KG", 0, 0, 0, nullptr, 0.1005, "10,000", "1,01"}),
    [](const auto& i) { return std::string(i.param.name); });

// The order of the two steps shows in the result: the items are joined with commas and cut at 512
// first, and only then does each "|," shrink to "|". The text therefore ends shorter than 512 and
// is not filled up again.
TEST_F(CieloPedidoTest, TheDescriptionIsCutAt512AndItsSeparatorsJoined) {
    Produto(10, "Alcatra Bovina Resfriada", server::Value(), std::string("KG"), 1);
    Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1, 100, 10, 12.5, 98.76, 'P')");
    // A create with a single item supplies the exact text of one item, so the expected value is
    // built without repeating the masks here.
    const std::string item = CriaLink().value("description", std::string());
    ASSERT_EQ(item.back(), '|') << item;
    // Starts at 2 because item 1 is already stored; the copies are equal, so the order in which
    // they are read does not matter.
    for (int i = 2; i <= 30; ++i)
        Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (:I, 100, 10, 12.5, 98.76, 'P')",
            {{"I", i}});
    std::string esperado;
    for (int i = 1; i <= 30; ++i)
        esperado += (i > 1 ? "," : "") + item;
    esperado = esperado.substr(0, 512);
    // Erases the comma and keeps the bar, then searches on from the position after that bar.
    for (auto at = esperado.find("|,"); at != std::string::npos; at = esperado.find("|,", at + 1))
        esperado.erase(at + 1, 1);
    const std::string d = CriaLink().value("description", std::string());
    EXPECT_EQ(d, esperado);
    EXPECT_LT(d.size(), 512u);
    EXPECT_EQ(d.find("|,"), std::string::npos);
    EXPECT_EQ(d.rfind(item, 0), 0u);
}

// 1000 x 1500 is 1,500,000.00, more than the value's mask can hold, so hashes take the place of
// the amount and of its currency sign. The price does not go through that mask and stays exact:
// 150000000 cents.
TEST_F(CieloPedidoTest, AValueTooWideForItsMaskIsShownAsHashes) {
    Produto(10, "Boi Casado", server::Value(), std::string("KG"), 1);
    Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1, 100, 10, 1000, 1500, 'P')");
    const TJSONObject corpo = CriaLink();
    const std::string d = corpo.value("description", std::string());
    EXPECT_NE(d.find("(KG) - ###"), std::string::npos) << d;
    EXPECT_EQ(d.find("R$"), std::string::npos) << d;
    EXPECT_EQ(corpo.value("price", std::string()), "150000000");
}

// The invoice value: the receivables linked to the order, else the value sent for payment.
struct CasoNota {
    const char* name;
    // Their sum is the invoice value; with an empty list the value sent for payment is used in its
    // place.
    std::vector<double> titulos; // values of the titles linked to order 100
    std::string caminhoCaptura;  // empty: refused before anything is sent
};

class CieloNota : public CieloPedidoTest, public ::testing::WithParamInterface<CasoNota> {};

// Compares the sum of the order's receivables with the 1234.5 sent for payment. Equal gives the
// plain path, smaller adds the amount in cents, larger is refused before any request.
TEST_P(CieloNota, TheInvoiceValueDecidesTheAmountForm) {
    const CasoNota& c = GetParam();
    Run("UPDATE MORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ON1', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = "
        "100");
    Run("INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, VALOR, STATUS) VALUES (MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 100, 'A', 1234.5, "
        "1)");
    // A title of another order never counts.
    Run("INSERT INTO MORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, VALOR) VALUES (99, 5000)");
    // Title 99 belongs to order 7. Its 5000 is above the value sent, so counting it by mistake
    // would turn every case into a refusal.
    Run("INSERT INTO MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES "
        "(99, 7)");
    int id = 1;
    for (double v : c.titulos) {
        Run("INSERT INTO MORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, VALOR) VALUES (:I, :V)",
            {{"I", id}, {"V", v}});
        Run("INSERT INTO MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_TITULO_RECEBER, SEQUENCIAL_PEDIDO) "
            "VALUES "
            "(:I, 100)",
            {{"I", id}});
        ++id;
    }
    const std::string r = Operacao(&TCieloCheckout::CapturarTransacao);
    if (c.caminhoCaptura.empty()) {
        EXPECT_EQ(
            r, "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
               "Verifique.");
        EXPECT_TRUE(servidor.Requests().empty());
        // Only capture rows are counted, because the authorisation row inserted above is there in
        // every case.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'V'"), 0);
        return;
    }
    EXPECT_EQ(r, "OK");
    ASSERT_EQ(servidor.Requests().size(), 1u);
    EXPECT_EQ(servidor.Requests()[0].Path, "/api/svc/CapturarTransacao/" + c.caminhoCaptura);
}

// Against 1234.5 sent: no titles counts as equal; 1000 + 234.5 is equal; 1000 is smaller and is
// sent as amount=100000; 1000 + 300 = 1300 is larger and is refused.
INSTANTIATE_TEST_SUITE_P(Casos, CieloNota,
                         ::testing::Values(CasoNota{"sem_titulos", {}, "ON1/capture"},
                                           CasoNota{
                                               "titulos_iguais_ao_enviado", {1000, 234.5}, "ON1/capture"},
                                           CasoNota{"titulos_menores", {1000}, "ON1/capture?amount=100000"},
                                           CasoNota{"titulos_maiores", {1000, 300}, ""}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CieloPedidoTest, AVoidOfASmallerInvoiceSendsItsAmount) {
    Run("UPDATE MORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ON1', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = "
        "100");
    Run("INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, VALOR, STATUS) VALUES (MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 100, 'A', 1234.5, "
        "1)");
    Run("INSERT INTO MORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, VALOR) VALUES (1, 1200.1)");
    Run("INSERT INTO MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES "
        "(1, 100)");
    EXPECT_EQ(Operacao(&TCieloCheckout::CancelarTransacao), "OK");
    ASSERT_EQ(servidor.Requests().size(), 1u);
    EXPECT_EQ(servidor.Requests()[0].Path, "/api/svc/CancelarTransacao/ON1/void?amount=120010");
}

// A create that gets no usable answer: a clear error, no link, no history or notification row.
struct CasoFalha {
    const char* name;
    int status;
    const char* corpo;
};

class CieloFalhas : public CieloPedidoTest, public ::testing::WithParamInterface<CasoFalha> {};

// Whatever the server answers, the create must end with a message, one request and one log row,
// and leave the order as it was.
TEST_P(CieloFalhas, ACreateWithoutAUsableAnswerWritesNothingOnTheOrder) {
    const CasoFalha& c = GetParam();
    Produto(10, "Costela", server::Value(), std::string("KG"), 1);
    Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1, 100, 10, 2, 10, 'P')");
    // From here on every path gets the case's answer. The captured c refers to the parameter held
    // by the test framework, not to a local copy, so it stays valid after the body ends.
    servidor.Handle([&c](const RecordedRequest&) -> ScriptedReply {
        return {c.status, "application/json", c.corpo, 0};
    });
    const std::string r = Operacao(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_NE(r, "OK");
    EXPECT_FALSE(r.empty());
    EXPECT_EQ(servidor.Requests().size(), 1u);
    EXPECT_TRUE(Scalar("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100").isNull());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_MAT.INTEGRACAO_LOG"), 1);
    // The message goes back to the caller, so it must not carry the access token.
    EXPECT_EQ(r.find(kToken), std::string::npos);
}

// A 200 alone is not enough: the first three cases have that status but no id that could be
// stored. The 404 has a body and comes from a create, so it is a plain failure, unlike the empty
// 404 of a payment query.
INSTANTIATE_TEST_SUITE_P(Casos, CieloFalhas,
                         ::testing::Values(CasoFalha{"sem_id", 200, R"({"shortUrl":"https://c.io/x"})"},
                                           CasoFalha{"nao_json", 200, "servico fora do ar"},
                                           CasoFalha{"pagina_html", 200, "<html><body>Erro</body></html>"},
                                           CasoFalha{"s401", 401, R"({"message":"unauthorized"})"},
                                           CasoFalha{"s404_com_corpo", 404, R"({"message":"not found"})"},
                                           CasoFalha{"s500", 500, "erro interno"},
                                           CasoFalha{"s503", 503, "indisponivel"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Tries two certificates, one self-signed and one for another host. The connection has to fail
// during the TLS handshake, before the request with its token is written.
TEST_F(CieloPedidoTest, CertificatesNotTrustedOrForAnotherHostSendNothing) {
    testsupport::TestCertificates certs;
    rtl::Settings::Instance().Set("http.ca_file", certs.CAFile);
    for (const std::string* cert : {&certs.SelfSignedCert, &certs.OtherHostCert}) {
        testsupport::LocalHttpServer tls(*cert, certs.ServerKey);
        // The server would hand out a valid link, so an ID_LINK still NULL shows that the
        // certificate stopped the create and not a bad answer.
        tls.Reply({200, "application/json", R"({"id":"L9","shortUrl":"https://c.io/L9"})", 0});
        // Each round starts its own server, so the API address has to be set again before the
        // call.
        Api(tls.Url("/api/"));
        const std::string r = Operacao(&TCieloCheckout::CriarLinkPagamento);
        EXPECT_NE(r, "OK") << *cert;
        // No request recorded means that neither the order's data nor the token left the client.
        EXPECT_TRUE(tls.Requests().empty()) << *cert;
        EXPECT_TRUE(Scalar("SELECT ID_LINK FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100").isNull());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
}

} // namespace
} // namespace kortavo::testing
