// The checkout's answer readers: field search, status words, amounts as numbers or digit texts,
// dates in local time, the letters each status records, and the objects built for failures.
#include "kortavo/loading/Cielo.API.Respostas.h"
#include "platform/core/SysUtils.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace kortavo;
using rtl::EncodeDateTime;
using rtl::TDateTime;

// Every date here is compared in a fixed zone three hours west of UTC.
struct Fuso : ::testing::Test {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable. An empty optional means TZ was not set at all, which
    // differs from being set to an empty text.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        // POSIX zone texts count hours west of Greenwich as positive, so the 3 here means UTC-3
        // and 13:00Z reads as 10:00 local. The text has no daylight rule, so the offset is the
        // same all year.
        setenv("TZ", "<-03>3", 1);
        tzset();
    }
    // The zone belongs to the whole process, so tests that run later would inherit UTC-3 without
    // this. The second tzset is needed for the C library to take up the restored value.
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
};

// Gives the message of the rtl::Exception thrown by f, or an empty text when f returns normally.
// Tests that expect a failure therefore check that the result is not empty. An exception outside
// that class passes through and fails the test.
std::string Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return "";
}

TEST(CieloCampos, FindsTheFirstMemberDepthFirst) {
    // The same name occurs at two depths. The search enters "orders" before it reaches the root's
    // own "orderNumber", which stands later in the text, so "ON-7" wins over both "ON-8" and
    // "root".
    const std::string resposta =
        R"({"$id":"1","productId":"p","orders":[{"$id":"2","orderNumber":"ON-7",)"
        R"("payment":{"status":"Paid"}},{"orderNumber":"ON-8"}],"orderNumber":"root"})";
    EXPECT_EQ(getCamposJsonString(resposta, "orderNumber"), "ON-7");
    // Member names are matched without regard to case.
    EXPECT_EQ(getCamposJsonString(resposta, "ORDERNUMBER"), "ON-7");
    EXPECT_EQ(getCamposJsonString(resposta, "status"), "Paid");
    // Blanks around a member's name are ignored, and a number comes back as its text.
    EXPECT_EQ(getCamposJsonString(R"({" n ":12,"b":true})", "N"), "12");
    EXPECT_EQ(getCamposJsonString(R"({"a":{"n":"x"},"n":"y"})", "n"), "x");
    // An array that starts with a plain number yields nothing, even though its second element
    // holds "n", so the search goes on to the later sibling and finds "y".
    EXPECT_EQ(getCamposJsonString(R"({"a":[1,{"n":"x"}],"n":"y"})", "n"), "y");
    // A letter outside ASCII comes back as one question mark, so texts read this way cannot be
    // compared with accented words.
    EXPECT_EQ(getCamposJsonString(R"({"nome":"São"})", "nome"), "S?o");
    // Empty, malformed and truncated texts, and a root that is an array, give an empty result
    // instead of an exception. A caller cannot tell them from a member that is absent, as in the
    // last check below.
    for (const std::string nada : {"", "not json", "[{\"n\":1}]", "{\"n\":", "\"n\""})
        EXPECT_EQ(getCamposJsonString(nada, "n"), "") << nada;
    EXPECT_EQ(getCamposJsonString(R"({"a":1})", "b"), "");
}

TEST(CieloCampos, StatusWordsAndTheirCodes) {
    // Case is folded for ASCII letters but not for "Ã": the capital form gives 6 and the small one
    // 0. Blanks are not trimmed, so "PAGO " is unknown, and unknown words give 0.
    const std::vector<std::pair<std::string, int>> casos = {{"PENDENTE", 1},
                                                            {"pending", 1},
                                                            {"Pago", 2},
                                                            {"PAID", 2},
                                                            {"negado", 3},
                                                            {"Denied", 3},
                                                            {"EXPIRADO", 4},
                                                            {"expired", 4},
                                                            {"Cancelado", 5},
                                                            {"canceled", 5},
                                                            {"ANULADO", 5},
                                                            {"Voided", 5},
                                                            {"NÃO FINALIZADO", 6},
                                                            {"não finalizado", 0},
                                                            {"Not Finished", 6},
                                                            {"AUTORIZADO", 7},
                                                            {"authorized", 7},
                                                            {"chargeback", 8},
                                                            {"", 0},
                                                            {"PAGO ", 0},
                                                            {"Outro", 0}};
    for (const auto& [texto, codigo] : casos)
        EXPECT_EQ(RetornaStatusPagamento(texto), codigo) << texto;
}

TEST_F(Fuso, DatesAreStoredInLocalTime) {
    // A zone in the text is converted to local time: 13:00Z becomes 10:00, and 13:00+02:00 is
    // 11:00 UTC and so 08:00. Without a zone the time is taken as local already, and a date alone
    // means local midnight.
    EXPECT_DOUBLE_EQ(ISO8601ParaLocal("2026-12-19T13:00:00.000Z"), EncodeDateTime(2026, 12, 19, 10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(ISO8601ParaLocal("2026-12-19T13:00:00+02:00"), EncodeDateTime(2026, 12, 19, 8, 0, 0, 0));
    EXPECT_DOUBLE_EQ(ISO8601ParaLocal("2026-12-19T13:00:00"), EncodeDateTime(2026, 12, 19, 13, 0, 0, 0));
    EXPECT_DOUBLE_EQ(ISO8601ParaLocal("2026-12-19"), EncodeDateTime(2026, 12, 19, 0, 0, 0, 0));
    // Wrong field order, month 13, hour 25 and a stray character after the zone must all throw
    // rather than give a nearby date.
    for (const std::string ruim :
         {"", "19/12/2026", "2026-13-01", "2026-12-19T25:00", "2026-12-19T10:00:00Zx"})
        EXPECT_FALSE(Erro([&] { ISO8601ParaLocal(ruim); }).empty()) << ruim;
    // Three hours are added on the way out, so 22:30 on the 19th becomes 01:30 on the 20th.
    // Milliseconds are padded to three digits, 7 being written as 007.
    EXPECT_EQ(LocalParaISO8601UTC(TDateTime(EncodeDateTime(2026, 12, 19, 22, 30, 5, 7))),
              "2026-12-20T01:30:05.007Z");
}

TEST_F(Fuso, TheExpiredStandInIsWrittenInUtc) {
    const std::string t = "2026-12-19T13:00:00.000Z";
    // The comparison is on the dumped text, so member order counts as well as content. Price and
    // number of payments are texts, and 10:00 local appears as 13:00Z in all three dates.
    const std::string esperado =
        R"({"$id":"1","productId":"","createdDate":")" + t +
        R"(","orders":[{"$id":"2","orderNumber":"","createdDate":")" + t +
        R"(","payment":{"$id":"3","price":"0","numberOfPayments":"1","createdDate":")" + t +
        R"(","status":"EXPIRED"}}]})";
    EXPECT_EQ(RetornaPagamentoExpiradoJson(TDateTime(EncodeDateTime(2026, 12, 19, 10, 0, 0, 0))).dump(),
              esperado);
    EXPECT_EQ(RetornaErroJson("Falhou").dump(), R"({"errorCode":"404","status":"Erro","message":"Falhou"})");
}

TEST_F(Fuso, LinkAnswersWithAndWithoutExpiration) {
    // The current time is passed in, which lets the default validity below be checked exactly.
    const TDateTime agora(EncodeDateTime(2026, 12, 19, 9, 0, 0, 0));
    const auto lido = LeRetornoLink(
        R"({"id":"abc","shortUrl":"https://c.io/x","price":"123450","expirationDate":"2026-12-20T03:00:00Z"})",
        agora);
    EXPECT_EQ(lido.Id, "abc");
    EXPECT_EQ(lido.ShortUrl, "https://c.io/x");
    EXPECT_EQ(lido.PriceCentavos, 123450);
    EXPECT_DOUBLE_EQ(lido.Validade, EncodeDateTime(2026, 12, 20, 0, 0, 0, 0));
    // A price may also be a plain number. With no expirationDate the validity is fifteen days
    // after the given time, since a TDateTime counts in days: 19 December 09:00 gives 3 January
    // 09:00.
    const auto semValidade = LeRetornoLink(R"({"id":"a","shortUrl":"u","price":500})", agora);
    EXPECT_EQ(semValidade.PriceCentavos, 500);
    EXPECT_DOUBLE_EQ(semValidade.Validade, agora + 15.0);
    EXPECT_EQ(Erro([&] { LeRetornoLink("", agora); }), "Retorno da API vazio. Por favor verifique.");
    // A missing id, a decimal comma, a fractional price, a page that is not JSON and a root array
    // are all refused. Prices are whole cents, so 1.5 is not rounded.
    for (const std::string ruim :
         {R"({"shortUrl":"u","price":1})", R"({"id":"a","shortUrl":"u","price":"12,5"})",
          R"({"id":"a","shortUrl":"u","price":1.5})", "<html>erro</html>", "[1]"})
        EXPECT_FALSE(Erro([&] { LeRetornoLink(ruim, agora); }).empty()) << ruim;
}

TEST_F(Fuso, PaymentsByLinkGiveTheirLetters) {
    struct Caso {
        const char* status;
        int codigo;
        std::optional<std::string> letras; // order state, card state, operation
    };
    // Denied differs from the other failures in its card letter, R instead of C. Pending,
    // unfinished and unknown statuses give no letters at all, so there is nothing to record for
    // them.
    for (const Caso& c : {Caso{"DENIED", 3, "CRC"}, Caso{"Expired", 4, "CCC"}, Caso{"Voided", 5, "CCC"},
                          Caso{"Chargeback", 8, "CCC"}, Caso{"Paid", 2, "AAP"}, Caso{"Authorized", 7, "AAP"},
                          Caso{"Pending", 1, std::nullopt}, Caso{"Not Finished", 6, std::nullopt},
                          Caso{"não finalizado", 0, std::nullopt}}) {
        const std::string resposta =
            std::string(R"({"productId":"p","orders":[{"orderNumber":"ON1","payment":{)") +
            R"("createdDate":"2026-12-19T13:00:00Z","status":")" + c.status + R"(","price":12550}}]})";
        const auto lido = LeRetornoPagamentoLink(resposta);
        ASSERT_TRUE(lido) << c.status;
        EXPECT_EQ(lido->Status, c.codigo) << c.status;
        EXPECT_EQ(lido->PriceCentavos, 12550);
        EXPECT_EQ(lido->OrderNumber, "ON1");
        EXPECT_DOUBLE_EQ(lido->DataEvento, EncodeDateTime(2026, 12, 19, 10, 0, 0, 0));
        // Both sides must agree on whether letters exist before they are read, as the block below
        // dereferences the two optionals.
        ASSERT_EQ(lido->Letras.has_value(), c.letras.has_value()) << c.status;
        if (c.letras) {
            EXPECT_EQ(
                std::string({lido->Letras->Situacao, lido->Letras->CartaoSituacao, lido->Letras->Operacao}),
                *c.letras);
        }
    }
    // An empty "orders" list gives an empty result, while an answer without "orders" throws, so
    // callers have to handle both.
    EXPECT_FALSE(LeRetornoPagamentoLink(R"({"orders":[]})"));
    EXPECT_FALSE(Erro([] { LeRetornoPagamentoLink(R"({"id":"x"})"); }).empty());
}

TEST_F(Fuso, PaymentsByOrderNumber) {
    const auto lido = LeRetornoPagamentoOrderNumber(
        R"({"cart":{"items":[{"unitPrice":"9900"}]},"payment":{"createdDate":"2026-12-19T13:00:00Z",)"
        R"("finishedDate":"2026-12-19T14:00:00Z","status":"Authorized","authorizationCode":"A1","brand":"Visa"}})");
    EXPECT_EQ(lido.ValorCentavos, 9900);
    EXPECT_EQ(lido.Status, 7);
    EXPECT_EQ(lido.CodigoAutorizacao, "A1");
    EXPECT_EQ(lido.Bandeira, "Visa");
    // The validity counts from finishedDate, not createdDate: 14:00Z is 11:00 local, and fifteen
    // days are added to that.
    EXPECT_DOUBLE_EQ(lido.Validade, EncodeDateTime(2026, 12, 19, 11, 0, 0, 0) + 15.0);
    ASSERT_TRUE(lido.Letras);
    EXPECT_EQ(lido.Letras->CartaoSituacao, 'A');
    // For the same Authorized status this reader gives operation F, where the link reader gives P.
    EXPECT_EQ(lido.Letras->Operacao, 'F');
    // An item without unitPrice counts as zero cents, and an unknown status still gives a result,
    // just without letters.
    const auto semPreco = LeRetornoPagamentoOrderNumber(
        R"({"cart":{"items":[{}]},"payment":{"createdDate":"2026-12-19","finishedDate":"2026-12-19","status":"x"}})");
    EXPECT_EQ(semPreco.ValorCentavos, 0);
    EXPECT_FALSE(semPreco.Letras);
    // An empty items list is an error even when the payment is Paid, unlike an item that merely
    // lacks its price.
    EXPECT_FALSE(
        Erro([] {
            LeRetornoPagamentoOrderNumber(
                R"({"cart":{"items":[]},"payment":{"createdDate":"2026-12-19","finishedDate":"2026-12-19","status":"Paid"}})");
        }).empty());
}

TEST(CieloTransacao, CaptureFailuresAndVoidCodes) {
    const std::vector<std::pair<int, std::string>> capturas = {
        {1, "Transação em processamento"},       {6, "Transação em processamento"},
        {3, "Transação não autorizada"},         {4, "Transação expirada"},
        {5, "Transação cancelada pelo logista"}, {8, "Transação cancelada pelo cliente"}};
    // With the flag true these codes throw, the reason following a fixed prefix. With it false the
    // same answer simply returns its code, so the caller has to judge it.
    for (const auto& [codigo, texto] : capturas) {
        const std::string resposta = "{\"status\":\"" + std::to_string(codigo) + "\"}";
        EXPECT_EQ(Erro([&] { LeRetornoTransacao(resposta, true); }),
                  "Erro ao capturar a transação: " + texto);
        EXPECT_EQ(LeRetornoTransacao(resposta, false), codigo);
    }
    // Codes 2 and 7 pass as successful captures, whether the status is a number or a digit text.
    EXPECT_EQ(LeRetornoTransacao(R"({"status":2})", true), 2);
    EXPECT_EQ(LeRetornoTransacao(R"({"status":"7"})", true), 7);
    // A text of blanks counts as empty and gets the same message as one of no length.
    EXPECT_EQ(Erro([] { LeRetornoTransacao(" ", false); }), "Retorno da API vazio. Por favor verifique.");
    // This reader takes numeric codes; the status words that the link answers use are refused.
    EXPECT_FALSE(Erro([] { LeRetornoTransacao(R"({"status":"Paid"})", false); }).empty());
}

} // namespace
