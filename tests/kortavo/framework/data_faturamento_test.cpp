// The billing-date query: the statement it sends, the date, a NULL, a failing query and a code that
// is not a whole number, the last three falling back to the local date without a message.
#include "kortavo/framework/U_DataFaturamento.h"
#include "tests/support/CertificadoFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kortavo {
namespace {

// Each test starts from a reseeded table in which company 1 has a date and company 2 has a NULL,
// with the local clock pinned to 7 May 2026. The first two tests cover the text builder alone; the
// rest run the lookup, once returning an optional and once replacing a missing value with the
// local date. A spy on the connection counts what is sent, which separates a code refused
// beforehand from an answer that could not be used.
class DataFaturamentoTest : public testsupport::CertificadoFixture {
protected:
    void SetUp() override {
        CertificadoFixture::SetUp();
        sessao->execute("DELETE FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA");
        sessao->execute("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) "
                        "VALUES (1, TO_DATE('2026-03-14', 'YYYY-MM-DD'))");
        sessao->execute("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) "
                        "VALUES (2, NULL)");
        rtl::SetLocalClock(rtl::EncodeDate(2026, 5, 7));
        // Counting starts after the seeding, so index 0 is the first statement of the test body.
        spy.Reset();
    }
};

TEST_F(DataFaturamentoTest, TheStatementIsTheOneLineWithTheCode) {
    EXPECT_EQ(SqlDataFaturamento("1"),
              "SELECT Morva_ven.pkg_nota_saida.data_faturamento(1) Data_Faturamento   FROM dual ");
    EXPECT_EQ(SqlDataFaturamento("-12"),
              "SELECT Morva_ven.pkg_nota_saida.data_faturamento(-12) Data_Faturamento   FROM dual ");
}

// The accepted form is digits with an optional leading minus: "-12" passes above, while a lone "-"
// is refused. Digits alone are not enough either, since the 19-digit code is refused. An empty
// text is the refusal signal.
TEST_F(DataFaturamentoTest, OnlyAWholeNumberGoesIntoTheText) {
    for (const char* codigo : {"", " 1", "1 ", "1.5", "1)", "1) FROM dual UNION SELECT SYSDATE", "-", "abc",
                               "1,0", "1234567890123456789"})
        EXPECT_EQ(SqlDataFaturamento(codigo), "") << '"' << codigo << '"';
}

TEST_F(DataFaturamentoTest, TheCompanysDate) {
    const auto data = DataFaturamento("1");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Value(), rtl::EncodeDate(2026, 3, 14).Value());
    EXPECT_EQ(DataFaturamentoOuHoje("1").Value(), rtl::EncodeDate(2026, 3, 14).Value());
    // Two lookups of the same company send two statements, so the first answer is not reused.
    ASSERT_EQ(spy.Count(), 2);
    EXPECT_EQ(spy.Statements()[0], SqlDataFaturamento("1"));
}

struct SemData {
    const char* Caso;
    std::string Codigo;
    bool Falha;
    // One when the code reaches the server, even if the answer is unusable; zero when its text is
    // refused first.
    int Enviados;
};

class SemDataFaturamento : public DataFaturamentoTest, public ::testing::WithParamInterface<SemData> {};

TEST_P(SemDataFaturamento, TheLocalDateWithNoMessage) {
    const SemData& c = GetParam();
    if (c.Falha) spy.FailStatement(1);
    EXPECT_FALSE(DataFaturamento(c.Codigo).has_value());
    EXPECT_EQ(spy.Count(), c.Enviados);
    spy.Reset();
    // The first lookup used up statement 1, so the fault is armed again for the second, which must
    // swallow it and give the pinned date.
    if (c.Falha) spy.FailStatement(1);
    EXPECT_EQ(DataFaturamentoOuHoje(c.Codigo).Value(), rtl::EncodeDate(2026, 5, 7).Value());
    EXPECT_TRUE(dialogs.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SemDataFaturamento,
    ::testing::Values(SemData{"NullDate", "2", false, 1}, SemData{"CompanyWithoutRow", "3", false, 1},
                      SemData{"FailingConnection", "1", true, 1}, SemData{"EmptyReport", "", false, 0},
                      SemData{"NotANumber", "1 OR 1=1", false, 0}),
    [](const ::testing::TestParamInfo<SemData>& i) { return std::string(i.param.Caso); });

// An empty report gives the layouts no company code: no statement is sent at all.
TEST_F(DataFaturamentoTest, AnEmptyReportSendsNoStatement) {
    Janela({});
    // Whatever opening the window sent is dropped, leaving only the lookup to be counted.
    spy.Reset();
    const std::string codigo = janela->Q_Relatorio->FieldByName("CODIGO_EMPRESA")->AsString();
    EXPECT_EQ(DataFaturamentoOuHoje(codigo).Value(), rtl::EncodeDate(2026, 5, 7).Value());
    EXPECT_EQ(spy.Count(), 0);
}

} // namespace
} // namespace kortavo
