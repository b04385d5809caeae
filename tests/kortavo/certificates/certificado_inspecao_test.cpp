// The certificate window's shared routines: the DIVERSOS decision, line breaks out of slices, and
// the guide-page blocks at their lines and columns.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "tests/support/CertificadoFixture.h"
#include "tests/support/PaginaImpressa.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kortavo {
namespace {

using testsupport::LinhaCertificado;
using testsupport::TextoNaPosicao;

class CertificadoInspecao : public testsupport::CertificadoFixture {};

struct CasoDiversos {
    const char* nome;
    int registros;
    const char* consignatario2;
    const char* destino2;
    bool jaVerificado;
    bool esperado;
};

TEST_F(CertificadoInspecao, VerificaDiversosDecidesOnceFromTheSecondRow) {
    const CasoDiversos casos[] = {
        {"both differ, two rows", 2, "CLIENTE B", "CIDADE B - MG", false, true},
        {"both differ, one row counted", 1, "CLIENTE B", "CIDADE B - MG", false, false},
        {"only the consignee differs", 2, "CLIENTE B", "CIDADE A - SP", false, false},
        {"only the destination differs", 2, "CLIENTE A", "CIDADE B - MG", false, false},
        {"already decided", 2, "CLIENTE B", "CIDADE B - MG", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& j = Janela({{}, {{"CONSIGNATARIO", c.consignatario2}, {"DESTINO", c.destino2}}});
        j.QuantidadeRegistros = c.registros;
        j.DiversosVerificado = c.jaVerificado;
        j.Q_Relatorio->Next();
        VerificaDiversos(j);
        EXPECT_EQ(j.Diversos, c.esperado);
        EXPECT_TRUE(j.DiversosVerificado);
        EXPECT_EQ(j.ConsignatarioAtual, c.consignatario2);
        EXPECT_EQ(j.DestinoAtual, c.destino2);
        EXPECT_EQ(j.ConsignatarioInicial, "CLIENTE A");
    }
}

TEST_F(CertificadoInspecao, VerificaDiversosWithOneRowComparesTheSameRow) {
    auto& j = Janela({{}});
    j.QuantidadeRegistros = 1;
    j.Q_Relatorio->Next();
    VerificaDiversos(j);
    EXPECT_FALSE(j.Diversos);
    EXPECT_EQ(j.ConsignatarioAtual, "CLIENTE A");
}

TEST_F(CertificadoInspecao, VerificaDiversosInMethodCCopiesThePrintedValuesFirst) {
    Metodo("METODO_C");
    auto& j = Janela({{}, {}});
    // A fresh window: nothing was handed over yet, so the initial values become empty.
    j.Q_Relatorio->Next();
    VerificaDiversos(j);
    EXPECT_EQ(j.ConsignatarioInicial, "");
    EXPECT_EQ(j.DestinoInicial, "");
    EXPECT_TRUE(j.Diversos);

    auto& k = Janela({{}, {}});
    k.ConsignatarioImpresso = "CLIENTE A";
    k.DestinoImpresso = "CIDADE A - SP";
    k.Q_Relatorio->Next();
    VerificaDiversos(k);
    EXPECT_EQ(k.ConsignatarioInicial, "CLIENTE A");
    EXPECT_FALSE(k.Diversos);
}

TEST_F(CertificadoInspecao, RetiraQuebraLinhaBlanksBreaksAndKeepsTheLength) {
    auto& j = Janela({});
    EXPECT_EQ(RetiraQuebraLinha(j, "A\r\nB"), "A  B");
    EXPECT_EQ(RetiraQuebraLinha(j, ""), "");
    // Only the length of the trimmed text is scanned.
    EXPECT_EQ(RetiraQuebraLinha(j, "A\nB  \n"), "A B  \n");
}

TEST_F(CertificadoInspecao, ZimbetListsInspectionNumbersOutsideMethodC) {
    auto& j = Janela({{}}, {"1", "2"});
    j.TotalPeso = 1234.5;
    j.TotalQuantidade = 7;
    ImprimeQuadroGuiaZimbet(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 52, ",1"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 57, ",2"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 25, "1001"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 71, "      1.234,500"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 92, "     7,00"));
    // The origin runs under the list: the form has the two side by side, the list printed last.
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 39, "MARCA - S.I.F,1"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 25, 98, "CLIENTE A"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 29, 75, "01"));
    EXPECT_EQ(j.TotalPeso, 1234.5);
    EXPECT_EQ(j.ColunaBase, 0);
}

TEST_F(CertificadoInspecao, ZimbetInMethodCPrintsTheLabelAndTheAccumulatedTotals) {
    Metodo("METODO_C");
    auto& j = Janela({{}}, {"1", "2"});
    j.QuantidadeAcumulada = 3;
    j.PesoAcumulado = 45.25;
    j.TotalPeso = 999;
    ImprimeQuadroGuiaZimbet(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 45, "S.I.F."));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 51, "1"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 56, "2"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 71, "         45,250"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 92, "     3,00"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 29, 80, "01"));
    EXPECT_EQ(j.TotalPeso, 45.25);
    EXPECT_EQ(j.TotalQuantidade, 3);
    const auto& calls = Trabalho().calls;
    const bool origem = std::any_of(calls.begin(), calls.end(), [](const rtl::PrintCall& c) {
        return c.line == 26 && c.column == 39;
    });
    EXPECT_FALSE(origem);
}

TEST_F(CertificadoInspecao, ColumnBaseMovesEveryColumnAndComesBack) {
    auto& j = Janela({{}}, {"1", "2"});
    j.ColunaBase = 5;
    ImprimeQuadroGuiaZimbet(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 57, ",1"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 62, ",2"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 30, "1001"));
    EXPECT_EQ(j.ColunaBase, 5);
}

TEST_F(CertificadoInspecao, ColumnBaseComesBackWhenTheInspectionListFails) {
    auto& j = Janela({{}}, {"1", "2", "3"});
    j.ColunaBase = 5;
    int linhas = 0;
    j.Q_SIF->AfterScroll = [&](rtl::TDataSet*) {
        if (++linhas == 2) throw std::runtime_error("leitura interrompida");
    };
    EXPECT_THROW(ImprimeQuadroGuiaZimbet(j), std::runtime_error);
    EXPECT_EQ(j.ColunaBase, 5);
}

TEST_F(CertificadoInspecao, LongObservationGivesTwoLinesOfAtMost82) {
    Metodo("METODO_C");
    std::string obs;
    for (int i = 0; i < 170; ++i)
        obs += static_cast<char>('A' + i % 26);
    auto& j = Janela({{{"OBSERVACAO_CERTIFICADO", obs}}});
    ImprimeQuadroGuiaZimbet(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 30, 15, obs.substr(0, 82)));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 31, 15, obs.substr(82, 82)));
    EXPECT_EQ(testsupport::TextoEm(Trabalho(), 1, 31, 15 + 82, 6), "      ");
    EXPECT_EQ(testsupport::TextoEm(Trabalho(), 1, 32, 15, 6), "      ");
}

TEST_F(CertificadoInspecao, OlvencoQuadroUsesItsOwnLines) {
    auto& j = Janela({{}}, {"9"});
    ImprimeQuadroGuiaOlvenco(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 49, "0"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 28, 52, ",9"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 29, 92, "CIDADE A - SP"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 32, 75, "01"));
}

TEST_F(CertificadoInspecao, DiversosAndEditsOverrideTheParties) {
    auto& j = Janela({{}});
    j.Diversos = true;
    j.edit_consignatario->SetText("OUTRO");
    ImprimeQuadroGuiaZimbet(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 25, 98, "OUTRO"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 27, 92, "DIVERSOS"));
}

TEST_F(CertificadoInspecao, RodapeAndDurboPrintTheTwoDigitYear) {
    rtl::SetLocalClock(rtl::EncodeDate(2024, 5, 7));
    auto& j = Janela({{}});
    ImprimeRodapeGuia(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 36, 134, "24"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 36, 92, "07"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 26, 31, "OLVENCO"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 28, 31, "OLVENCO - S.I.F 123"));
    j.RDprint1.Novapagina();
    ImprimeQuadroGuiaDurbo(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 40, 143, "24"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 31, 40, " - S.I.F 123"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 33, 105, "L-77 / S.I.F 123"));
}

TEST_F(CertificadoInspecao, DurboSealTimeCoversTheDepartureTime) {
    auto& j = Janela({{{"HORA_LACRE", "08:30"}}});
    j.ColunaBase = 2;
    ImprimeQuadroGuiaDurbo(j);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 33, 51, "08:30"));
    j.RDprint1.Novapagina();
    j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(14, 45, 0, 0));
    ImprimeQuadroGuiaDurbo(j);
    const std::string hora = rtl::TimeToStr(rtl::EncodeTime(14, 45, 0, 0));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 33, 51, hora));
    std::size_t saida = 0, lacre = 0;
    for (std::size_t i = 0; i < Trabalho().calls.size(); ++i) {
        const auto& c = Trabalho().calls[i];
        if (c.page == 2 && c.line == 33 && c.column == 51) (c.text == "08:30" ? saida : lacre) = i;
    }
    EXPECT_LT(saida, lacre);
}

TEST_F(CertificadoInspecao, ABlockPageMatchesItsPdf) {
    auto& j = Janela({{}}, {"1"});
    ImprimeQuadroGuiaZimbet(j);
    j.RDprint1.Fechar();
    testsupport::EsperaPdfIgualPaginas(Trabalho());
}

} // namespace
} // namespace kortavo
