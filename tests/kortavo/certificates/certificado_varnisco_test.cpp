// The Varnisco certificate: the matrix printer resized and left at 44 x 94 and 10 cpi, texts in its
// own pitch, the notes in up to three slices, the plant's fixed texts and the billing date.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::Estrelas;
using testsupport::LinhaCertificado;
using testsupport::Texto;

std::string Peso(double v) {
    return AlinhaDireita(rtl::FormatFloat(",0.000", v), 10);
}
std::string Quantidade(double v) {
    return AlinhaDireita(rtl::FormatFloat(",0.00", v), 7);
}

const rtl::TDateTime kHoje = rtl::EncodeDateTime(2026, 8, 14, 10, 0, 0, 0);
const rtl::TDateTime kHoraLacre = rtl::EncodeTime(8, 30, 0, 0);

class CertificadoVarnisco : public testsupport::MolduraFixture {
protected:
    void SetUp() override {
        MolduraFixture::SetUp();
        rtl::SetLocalClock(kHoje);
    }

    host::TF_CertificadoInspecao& Remessa(const std::vector<LinhaCertificado>& linhas,
                                          const std::string& observacao = {}) {
        return PreparaComObservacao(linhas, observacao);
    }

    void Faturamento(const std::string& data) {
        sessao->execute("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) "
                        "VALUES (1, " +
                        (data.empty() ? std::string("NULL") : "TO_DATE('" + data + "', 'YYYY-MM-DD')") + ")");
    }

    // Statements sent that ask for the billing date.
    int ConsultasFaturamento() const {
        int n = 0;
        for (const std::string& s : spy.Statements())
            if (rtl::UpperCase(s).find("DATA_FATURAMENTO(") != std::string::npos) ++n;
        return n;
    }
};

std::vector<Texto> Quadro(int pagina) {
    return {{pagina, 24, 12, "1001"},
            {pagina, 24, 45, "0"},
            {pagina, 24, 75, "0 GRAUS"},
            {pagina, 26, 18, "EMPRESA DEMO"},
            {pagina, 26, 56, "CLIENTE A"},
            {pagina, 27, 17, "VARNISCO - SIF 123"},
            {pagina, 28, 23, "VARNISCO"},
            {pagina, 28, 56, "EMPRESA DEMO"},
            {pagina, 29, 18, "ABC1234"},
            {pagina, 29, 53, "CIDADE A - SP"},
            {pagina, 30, 24, rtl::TimeToStr(kHoraLacre)},
            {pagina, 31, 13, "L-77"},
            {pagina, 32, 55, "1 "},
            {pagina, 34, 47, "SEDE - SP"},
            {pagina, 34, 66, "14"},
            {pagina, 34, 71, "Agosto"},
            {pagina, 34, 89, "26"}};
}

TEST_F(CertificadoVarnisco, ThreeRowsAndNotesOnOnePageLeaveThePrinterResized) {
    auto& j = Remessa(MolduraFixture::Linhas(3), "MANTER REFRIGERADO");
    j.Memo1->SetText("LOTE 4");
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    Imprime(ImprimeCertificadoSanitarioVarnisco);
    ASSERT_EQ(Paginas(), 1);
    std::vector<Texto> t = {{1, 12, 4, "ITEM 1"},       {1, 12, 55, Peso(10)},
                            {1, 12, 66, Quantidade(1)}, {1, 12, 78, "CAIXA"},
                            {1, 14, 4, "ITEM 3"},       {1, 14, 55, Peso(30)},
                            {1, 15, 3, Estrelas(90)},   {1, 16, 4, "LOTE 4 MANTER REFRIGERADO"}};
    for (const Texto& q : Quadro(1))
        t.push_back(q);
    Confere(t);
    EXPECT_TRUE(Vazio(1, 17, 1, 90));
    EXPECT_EQ(j.RDprint1.TamanhoQteLinhas, 44);
    EXPECT_EQ(j.RDprint1.TamanhoQteColunas, 94);
    EXPECT_EQ(j.RDprint1.FonteTamanhoPadrao, rtl::TSize::S10cpp);
    EXPECT_EQ(Trabalho().pages[0].Setup().columns, 94);
    EXPECT_EQ(Trabalho().pages[0].Setup().pitch, rtl::TSize::S10cpp);
    // Only the description and the boarding point carry a font; the rest print in the printer's pitch.
    for (const rtl::PrintCall& c : Trabalho().calls) {
        const bool comFonte =
            (c.column == 4 && c.line >= 12 && c.line <= 14) || (c.line == 34 && c.column == 47);
        EXPECT_EQ(c.fonts.Empty(), !comFonte) << c.line << "," << c.column << " " << c.text;
    }
    EXPECT_FALSE(Trabalho().HasOutOfPage());
    ConfereComPdf();
}

TEST_F(CertificadoVarnisco, TenRowsAndNotesBreakBeforeTheNotes) {
    auto& j = Remessa(MolduraFixture::Linhas(10));
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    j.Memo1->SetText("NOTAS");
    Imprime(ImprimeCertificadoSanitarioVarnisco);
    ASSERT_EQ(Paginas(), 2);
    std::vector<Texto> t = {{1, 21, 4, "ITEM 10"}, {1, 22, 4, "CONTINUA..."}, {2, 12, 4, "NOTAS"}};
    for (int p = 1; p <= 2; ++p)
        for (const Texto& q : Quadro(p))
            t.push_back(q);
    Confere(t);
    EXPECT_TRUE(Vazio(2, 13, 1, 90)) << "the closing line stays off a fresh page";
    ConfereComPdf();
}

TEST_F(CertificadoVarnisco, EleventhRowOpensPageTwo) {
    auto linhas = MolduraFixture::Linhas(11);
    linhas[10]["NOTAS"] = "2002";
    Remessa(linhas);
    Imprime(ImprimeCertificadoSanitarioVarnisco);
    ASSERT_EQ(Paginas(), 2);
    Confere({{1, 22, 4, "CONTINUA..."},
             {1, 24, 12, "2002"},
             {2, 12, 4, "ITEM 11"},
             {2, 13, 3, Estrelas(90)},
             {2, 24, 12, "2002"}});
    ConfereComPdf();
}

// Slice k prints when the notes are longer than 1, 86 and 172 characters.
TEST_F(CertificadoVarnisco, SlicesByTheLengthOfTheNotes) {
    struct Caso {
        std::size_t tamanho;
        int fatias;
    };
    for (const Caso& c : {Caso{1, 0}, Caso{2, 1}, Caso{86, 1}, Caso{87, 2}, Caso{172, 2}, Caso{173, 3},
                          Caso{174, 3}, Caso{300, 3}}) {
        std::string notas;
        for (std::size_t i = 0; i < c.tamanho; ++i)
            notas += static_cast<char>('A' + (i / 86));
        auto& j = Remessa(MolduraFixture::Linhas(1));
        j.Memo1->SetText(notas);
        Imprime(ImprimeCertificadoSanitarioVarnisco);
        EXPECT_TRUE(Em(1, 13, 3, Estrelas(90))) << c.tamanho << ": the notes count for the closing line";
        for (int k = 0; k < 3; ++k) {
            const std::size_t inicio = static_cast<std::size_t>(k) * 86;
            const std::string esperado =
                k < c.fatias
                    ? std::string(std::min<std::size_t>(c.tamanho - inicio, 86), static_cast<char>('A' + k))
                    : std::string();
            EXPECT_TRUE(Em(1, 14 + k, 4, esperado + " ")) << c.tamanho << " slice " << (k + 1);
        }
    }
}

TEST_F(CertificadoVarnisco, CopiesAsTypedSenderAndConsigneeEditsAndDiversos) {
    auto linhas = MolduraFixture::Linhas(2);
    linhas[1]["CONSIGNATARIO"] = "CLIENTE B";
    linhas[1]["DESTINO"] = "CIDADE B - PR";
    auto& j = Remessa(linhas);
    j.edVias->SetText("3");
    j.edit_remetente->SetText("REMETENTE E");
    j.edit_consignatario->SetText("   ");
    Imprime(ImprimeCertificadoSanitarioVarnisco);
    Confere(
        {{1, 32, 55, "3 "}, {1, 26, 18, "REMETENTE E"}, {1, 26, 56, "DIVERSOS "}, {1, 29, 53, "DIVERSOS "}});

    Remessa(MolduraFixture::Linhas(1)).edVias->SetValue(0);
    Imprime(ImprimeCertificadoSanitarioVarnisco);
    EXPECT_TRUE(Vazio(1, 32, 55, 3));
}

// The issue date: the typed one, else the billing date, else today, never an error shown.
TEST_F(CertificadoVarnisco, TheIssueDate) {
    struct Caso {
        const char* nome;
        std::string faturamento; // "-" for no row
        bool falha;
        bool vazio;
        rtl::TDateTime digitada;
        std::string dia, mes, ano;
        int consultas;
    };
    for (const Caso& c : {
             Caso{"the billing date", "2026-02-03", false, false, rtl::TDateTime(0.0), "03", "Fevereiro",
                  "26", 1},
             Caso{"a typed date wins", "2026-02-03", false, false, rtl::EncodeDate(2025, 11, 21), "21",
                  "Novembro", "25", 0},
             Caso{"no billing row: today", "-", false, false, rtl::TDateTime(0.0), "14", "Agosto", "26", 1},
             Caso{"a NULL billing date: today", "", false, false, rtl::TDateTime(0.0), "14", "Agosto", "26",
                  1},
             Caso{"the query fails: today", "2026-02-03", true, false, rtl::TDateTime(0.0), "14", "Agosto",
                  "26", 1},
             Caso{"an empty report asks nothing: today", "2026-02-03", false, true, rtl::TDateTime(0.0), "14",
                  "Agosto", "26", 0},
         }) {
        sessao->execute("DELETE FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA");
        if (c.faturamento != "-") Faturamento(c.faturamento);
        auto& j = Remessa(c.vazio ? std::vector<LinhaCertificado>{} : MolduraFixture::Linhas(1));
        j.edit_data_emissao->SetDateTime(c.digitada);
        spy.Reset();
        if (c.falha) spy.FailStatement(1);
        Imprime(ImprimeCertificadoSanitarioVarnisco);
        Confere({{1, 34, 66, c.dia}, {1, 34, 71, c.mes}, {1, 34, 89, c.ano}});
        EXPECT_EQ(ConsultasFaturamento(), c.consultas) << c.nome;
    }
}

TEST_F(CertificadoVarnisco, ACompanyCodeThatIsNoWholeNumberAsksNothing) {
    Faturamento("2026-02-03");
    for (const std::string codigo : {"1 OR 1=1", "1.5", "ABC"}) {
        auto linhas = MolduraFixture::Linhas(1);
        linhas[0]["CODIGO_EMPRESA"] = codigo;
        Remessa(linhas);
        spy.Reset();
        Imprime(ImprimeCertificadoSanitarioVarnisco);
        Confere({{1, 34, 66, "14"}, {1, 34, 71, "Agosto"}});
        EXPECT_EQ(ConsultasFaturamento(), 0) << codigo;
    }
}

} // namespace
} // namespace kortavo
