// The two Dunvek certificates: rows, page breaks with their own page's totals, notes slices, the
// temperature line and the frames, on the matrix printer and on the graphic one at 17 cpi.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/DateUtils.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::Estrelas;
using testsupport::LinhaCertificado;
using testsupport::Texto;

// n rows "ITEM i" of weight 10i and quantity i, issued on 7 April 2026, each with its origin.
std::vector<LinhaCertificado> LinhasDunvek(int n) {
    std::vector<LinhaCertificado> l = testsupport::MolduraFixture::Linhas(n);
    for (LinhaCertificado& x : l) {
        x["DATA_EMISSAO"] = "2026-04-07";
        x["ESTABELECIMENTO_ORIGEM"] = "ESTAB 9";
    }
    return l;
}

const rtl::TDateTime kHoraLacre = rtl::EncodeTime(8, 30, 0, 0);

class CertificadosDunvek : public testsupport::MolduraFixture {
protected:
    // The window over the rows, the current order's observation, the graphic printer's job open too.
    host::TF_CertificadoInspecao& Remessa(const std::vector<LinhaCertificado>& linhas,
                                          const std::string& observacao = {}) {
        auto& j = PreparaComObservacao(linhas, observacao);
        j.RDprint2.Titulo = "Teste";
        j.RDprint2.OnFinished = [](const rtl::PrintJob&) {};
        j.RDprint2.Abrir();
        return j;
    }

    const rtl::PrintJob& Grafica() const { return janela->RDprint2.Job(); }
    int PaginasGrafica() const { return static_cast<int>(Grafica().pages.size()); }
    ::testing::AssertionResult EmGrafica(int pagina, int linha, int coluna, const std::string& texto) const {
        return testsupport::TextoNaPosicao(Grafica(), pagina, linha, coluna, texto);
    }
    ::testing::AssertionResult VazioGrafica(int pagina, int linha, int coluna, int largura) const {
        return EmGrafica(pagina, linha, coluna, std::string(static_cast<std::size_t>(largura), ' '));
    }
    void ConfereGraficaComPdf() {
        janela->RDprint2.Fechar();
        testsupport::EsperaPdfIgualPaginas(Grafica());
    }

    void ConfereGrafica(const std::vector<Texto>& textos) const {
        for (const Texto& t : textos)
            EXPECT_TRUE(EmGrafica(t.pagina, t.linha, t.coluna, t.texto)) << t.texto;
    }
};

// --- Dunvek ---

// The frame of a page of the matrix layout, the totals only on the last.
std::vector<Texto> QuadroDunvek(int pagina, const std::string& embarque) {
    return {{pagina, 25, 22, "1001"},
            {pagina, 25, 52, "0"},
            {pagina, 27, 90, "123 - EMPRESA DEMO"},
            {pagina, 28, 90, "CLIENTE A"},
            {pagina, 28, 28, "DEMO - S.I.F.: 123"},
            {pagina, 29, 35, "ESTAB 9"},
            {pagina, 29, 90, "123 - EMPRESA DEMO"},
            {pagina, 30, 52, "ABC1234"},
            {pagina, 30, 90, "CIDADE A - SP"},
            {pagina, 31, 35, rtl::TimeToStr(kHoraLacre)},
            {pagina, 31, 90, "L-77"},
            {pagina, 33, 71, "01"},
            {pagina, 35, 54, embarque},
            {pagina, 35, 92, "07"},
            {pagina, 35, 102, "Abril"},
            {pagina, 35, 132, "26"}};
}

TEST_F(CertificadosDunvek, ThreeRowsNotesAndTheFrameOnOnePage) {
    auto& j = Remessa(LinhasDunvek(3), "MANTER REFRIGERADO");
    j.Memo1->SetText("LOTE 4");
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    Imprime(ImprimeCertificadoSanitarioDunvek);
    ASSERT_EQ(Paginas(), 1);
    std::vector<Texto> t = {{1, 15, 6, "ITEM 1"},
                            {1, 15, 68, guia::PesoTotal(10)},
                            {1, 15, 92, guia::QuantidadeTotal(1, 10)},
                            {1, 15, 110, "CAIXA"},
                            {1, 17, 6, "ITEM 3"},
                            {1, 18, 6, Estrelas(73)},
                            {1, 19, 6, "LOTE 4 MANTER REFRIGERADO"},
                            {1, 20, 6, "Temp.: 0 GRAUS"},
                            {1, 25, 68, guia::PesoTotal(60)},
                            {1, 25, 92, guia::QuantidadeTotal(6, 10)}};
    for (const Texto& q : QuadroDunvek(1, "SEDE - SP"))
        t.push_back(q);
    Confere(t);
    EXPECT_TRUE(Vazio(1, 21, 1, 130));
    ConfereComPdf();
}

TEST_F(CertificadosDunvek, EleventhRowOpensPageTwoWhoseFrameHasOnlyItsSums) {
    auto& j = Remessa(LinhasDunvek(11));
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    Imprime(ImprimeCertificadoSanitarioDunvek);
    ASSERT_EQ(Paginas(), 2);
    std::vector<Texto> t = {{1, 24, 6, "ITEM 10"},
                            {1, 24, 124, "CONTINUA..."},
                            {2, 15, 6, "ITEM 11"},
                            {2, 16, 6, Estrelas(73)},
                            {2, 17, 6, "Temp.: 0 GRAUS"},
                            {2, 25, 68, guia::PesoTotal(110)},
                            {2, 25, 92, guia::QuantidadeTotal(11, 10)}};
    for (int p = 1; p <= 2; ++p)
        for (const Texto& q : QuadroDunvek(p, "SEDE - SP"))
            t.push_back(q);
    Confere(t);
    EXPECT_TRUE(Vazio(1, 25, 68, 34)) << "a frame inside the row loop carries no totals";
    EXPECT_TRUE(Vazio(1, 25, 6, 14)) << "no temperature line on a broken page";
    ConfereComPdf();
}

TEST_F(CertificadosDunvek, NotesOfOneHundredTwentySevenCharactersPrintTwoSlices) {
    auto& j = Remessa(LinhasDunvek(1));
    j.Memo1->SetText("A" + std::string(125, 'B') + "C");
    Imprime(ImprimeCertificadoSanitarioDunvek);
    EXPECT_TRUE(Em(1, 16, 6, Estrelas(73)));
    EXPECT_TRUE(Em(1, 17, 6, "A" + std::string(125, 'B')));
    EXPECT_TRUE(Em(1, 18, 6, "C "));
    EXPECT_TRUE(Em(1, 19, 6, "Temp.: 0 GRAUS"));
}

TEST_F(CertificadosDunvek, LineBreaksOfTheNotesPrintAsBlanks) {
    auto& j = Remessa(LinhasDunvek(1), "FIM");
    j.Memo1->SetText("LINHA 1\r\nLINHA 2");
    Imprime(ImprimeCertificadoSanitarioDunvek);
    EXPECT_TRUE(Em(1, 17, 6, "LINHA 1  LINHA 2 FIM"));
}

// Where the temperature line lands: after the last slice, on line 25 when the area is full, on the
// next page when the notes broke it.
TEST_F(CertificadosDunvek, TheTemperatureLineFollowsTheNotes) {
    struct Caso {
        const char* nome;
        int linhas;
        std::string memo;
        int pagina, linha;
    };
    for (const Caso& c :
         {Caso{"one character of memo prints no notes", 1, "X", 1, 17},
          Caso{"after the slice", 3, "NOTAS", 1, 20}, Caso{"the slice fills the area", 8, "NOTAS", 1, 25},
          Caso{"ten rows and no memo", 10, "", 1, 25}, Caso{"the notes break the page", 9, "NOTAS", 2, 16}}) {
        auto& j = Remessa(LinhasDunvek(c.linhas));
        j.Memo1->SetText(c.memo);
        Imprime(ImprimeCertificadoSanitarioDunvek);
        ASSERT_EQ(Paginas(), c.pagina) << c.nome;
        EXPECT_TRUE(Em(c.pagina, c.linha, 6, "Temp.: 0 GRAUS")) << c.nome;
        EXPECT_TRUE(Vazio(c.pagina, c.linha + 1, 6, 20)) << c.nome;
        if (c.pagina == 2) {
            EXPECT_TRUE(Em(1, 24, 6, Estrelas(73))) << c.nome;
            EXPECT_TRUE(Em(1, 23, 124, "CONTINUA...")) << c.nome;
            EXPECT_TRUE(Em(2, 15, 6, "NOTAS")) << c.nome;
        }
    }
}

TEST_F(CertificadosDunvek, CopiesPrintInThePrintersOwnPitchAndTheGraphicPrinterStaysAtSeventeen) {
    auto& j = Remessa(LinhasDunvek(1));
    j.edVias->SetValue(2);
    Imprime(ImprimeCertificadoSanitarioDunvek);
    bool achou = false;
    for (const rtl::PrintCall& c : Trabalho().calls)
        if (c.line == 33 && c.column == 71) {
            achou = true;
            EXPECT_EQ(c.text, "02");
            EXPECT_TRUE(c.fonts.Empty());
        }
    EXPECT_TRUE(achou);
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    EXPECT_EQ(j.RDprint1.FonteTamanhoPadrao, rtl::TSize::S17cpp);

    Remessa(LinhasDunvek(1)).edVias->SetValue(0);
    Imprime(ImprimeCertificadoSanitarioDunvek);
    EXPECT_TRUE(Vazio(1, 33, 71, 2));
}

TEST_F(CertificadosDunvek, TheBoardingOverrideShowsOnlyOnFramesClosedInsideTheRowLoop) {
    auto& j = Remessa(LinhasDunvek(11));
    j.CheckBox2->SetChecked(true);
    j.edtPontoEmbarque->SetText("PONTO DE TRANSFERENCIA 1");
    j.edtMarca->SetText("MARCA T");
    j.edtEstabelecimentoOrigem->SetText("ORIGEM T");
    j.edtRemetente->SetText("REMETENTE T");
    j.edtEmbarcador->SetText("EMBARCADOR T");
    Imprime(ImprimeCertificadoSanitarioDunvek);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 35, 54, "PONTO DE TRANSFERENCI "));
    EXPECT_TRUE(Em(2, 35, 54, "SEDE - SP "));
    for (int p = 1; p <= 2; ++p)
        Confere({{p, 27, 90, "REMETENTE T"},
                 {p, 28, 28, "MARCA T"},
                 {p, 29, 35, "ORIGEM T"},
                 {p, 29, 90, "EMBARCADOR T"}});
    ConfereComPdf();
}

TEST_F(CertificadosDunvek, EditsAndDiversos) {
    auto linhas = LinhasDunvek(2);
    linhas[1]["CONSIGNATARIO"] = "CLIENTE B";
    linhas[1]["DESTINO"] = "CIDADE B - PR";
    auto& j = Remessa(linhas);
    j.edit_remetente->SetText("REMETENTE E");
    j.edit_embarcador->SetText("   ");
    j.edit_data_emissao->SetDateTime(rtl::EncodeDate(2026, 6, 9));
    Imprime(ImprimeCertificadoSanitarioDunvek);
    Confere({{1, 27, 90, "123 - REMETENTE E"},
             {1, 29, 90, "123 - EMPRESA DEMO "},
             {1, 28, 90, "DIVERSOS "},
             {1, 30, 90, "DIVERSOS "},
             {1, 35, 92, "09"},
             {1, 35, 102, "Junho"}});
}

// --- DunvekPara ---

std::vector<Texto> QuadroPara(int pagina, double peso, double quantidade) {
    return {{pagina, 30, 23, "1001"},
            {pagina, 30, 53, "0"},
            {pagina, 30, 66, guia::PesoTotal(peso)},
            {pagina, 30, 85, guia::QuantidadeTotal(quantidade, 10)},
            {pagina, 32, 88, "123 - EMPRESA DEMO"},
            {pagina, 33, 88, "CLIENTE A"},
            {pagina, 34, 36, "ESTAB 9"},
            {pagina, 34, 88, "123 - EMPRESA DEMO"},
            {pagina, 35, 50, "ABC1234"},
            {pagina, 35, 88, "CIDADE A - SP"},
            {pagina, 36, 35, rtl::TimeToStr(kHoraLacre)},
            {pagina, 36, 88, "L-77"},
            {pagina, 40, 75, "07"},
            {pagina, 40, 98, "Abril"},
            {pagina, 40, 125, "2026"}};
}

TEST_F(CertificadosDunvek, ParaThreeRowsOnOnePage) {
    auto& j = Remessa(LinhasDunvek(3), "MANTER REFRIGERADO");
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    Imprime(ImprimeCertificadoSanitarioDunvekPara);
    ASSERT_EQ(PaginasGrafica(), 1);
    EXPECT_TRUE(Trabalho().pages.empty() || Trabalho().pages[0].Empty()) << "nothing on the matrix printer";
    std::vector<Texto> t = {{1, 15, 4, "ITEM 1"},
                            {1, 15, 66, guia::PesoTotal(10)},
                            {1, 15, 85, guia::QuantidadeTotal(1, 10)},
                            {1, 15, 108, "CAIXA"},
                            {1, 17, 4, "ITEM 3"},
                            {1, 18, 4, Estrelas(73)},
                            {1, 19, 4, "MANTER REFRIGERADO"},
                            {1, 20, 4, "Temp.: 0 GRAUS"}};
    for (const Texto& q : QuadroPara(1, 60, 6))
        t.push_back(q);
    ConfereGrafica(t);
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    ConfereGraficaComPdf();
}

TEST_F(CertificadosDunvek, ParaThirteenRowsAndLongNotesBreakBeforeTheFirstSlice) {
    auto& j = Remessa(LinhasDunvek(13));
    j.AdrockDateTimeEdit3->SetDateTime(kHoraLacre);
    const std::string notas = std::string(126, 'A') + std::string(126, 'B') + std::string(48, 'C');
    j.Memo1->SetText(notas);
    Imprime(ImprimeCertificadoSanitarioDunvekPara);
    ASSERT_EQ(PaginasGrafica(), 2);
    std::vector<Texto> t = {{1, 27, 4, "ITEM 13"},
                            {1, 28, 4, Estrelas(73)},
                            {1, 27, 122, "CONTINUA..."},
                            {2, 15, 4, std::string(126, 'A')},
                            {2, 16, 4, std::string(126, 'B')},
                            {2, 17, 4, std::string(48, 'C') + " "},
                            {2, 18, 4, "0 GRAUS "},
                            {2, 19, 4, "Temp.: 0 GRAUS"}};
    for (const Texto& q : QuadroPara(1, 910, 91))
        t.push_back(q);
    for (const Texto& q : QuadroPara(2, 0, 0))
        t.push_back(q);
    ConfereGrafica(t);
    EXPECT_TRUE(VazioGrafica(1, 29, 1, 130));
    ConfereGraficaComPdf();
}

TEST_F(CertificadosDunvek, ParaFourteenRows) {
    struct Caso {
        const char* nome;
        std::string notas;
        int paginas;
    };
    for (const Caso& c : {Caso{"no notes: one page", "", 1}, Caso{"notes: a break first", "NOTAS", 2}}) {
        auto& j = Remessa(LinhasDunvek(14));
        j.Memo1->SetText(c.notas);
        Imprime(ImprimeCertificadoSanitarioDunvekPara);
        ASSERT_EQ(PaginasGrafica(), c.paginas) << c.nome;
        EXPECT_TRUE(EmGrafica(1, 28, 4, "ITEM 14")) << c.nome;
        if (c.paginas == 1) {
            EXPECT_TRUE(EmGrafica(1, 29, 4, "Temp.: 0 GRAUS")) << c.nome;
            EXPECT_TRUE(EmGrafica(1, 30, 66, guia::PesoTotal(1050))) << c.nome;
        } else {
            EXPECT_TRUE(EmGrafica(1, 28, 122, "CONTINUA...")) << c.nome;
            EXPECT_TRUE(VazioGrafica(1, 29, 1, 20)) << c.nome;
            EXPECT_TRUE(EmGrafica(2, 15, 4, "NOTAS")) << c.nome;
            EXPECT_TRUE(EmGrafica(2, 16, 4, "Temp.: 0 GRAUS")) << c.nome;
            EXPECT_TRUE(EmGrafica(2, 30, 66, guia::PesoTotal(0))) << c.nome;
        }
    }
}

TEST_F(CertificadosDunvek, ParaFifteenRowsGiveEachFrameItsPagesSums) {
    auto linhas = LinhasDunvek(15);
    linhas[14]["NOTAS"] = "2002";
    linhas[14]["PLACA_VEICULO"] = "XYZ9876";
    Remessa(linhas);
    Imprime(ImprimeCertificadoSanitarioDunvekPara);
    ASSERT_EQ(PaginasGrafica(), 2);
    ConfereGrafica({{1, 28, 4, "ITEM 14"},
                    {1, 28, 122, "CONTINUA..."},
                    {1, 30, 66, guia::PesoTotal(1050)},
                    {1, 30, 85, guia::QuantidadeTotal(105, 10)},
                    {1, 30, 23, "2002"},
                    {1, 35, 50, "XYZ9876"},
                    {2, 15, 4, "ITEM 15"},
                    {2, 16, 4, Estrelas(73)},
                    {2, 17, 4, "Temp.: 0 GRAUS"},
                    {2, 30, 66, guia::PesoTotal(150)},
                    {2, 30, 85, guia::QuantidadeTotal(15, 10)}});
    ConfereGraficaComPdf();
}

// Slice k prints when the notes are longer than 1, 126 and 252 characters.
TEST_F(CertificadosDunvek, ParaSlicesByTheLengthOfTheNotes) {
    struct Caso {
        std::size_t tamanho;
        int fatias;
    };
    for (const Caso& c :
         {Caso{1, 0}, Caso{2, 1}, Caso{126, 1}, Caso{127, 2}, Caso{252, 2}, Caso{253, 3}, Caso{400, 3}}) {
        std::string notas;
        for (std::size_t i = 0; i < c.tamanho; ++i)
            notas += static_cast<char>('A' + (i / 126));
        auto& j = Remessa(LinhasDunvek(1));
        j.Memo1->SetText(notas);
        Imprime(ImprimeCertificadoSanitarioDunvekPara);
        const int temperatura = 17 + c.fatias + (c.fatias == 3 ? 1 : 0);
        EXPECT_TRUE(EmGrafica(1, temperatura, 4, "Temp.: 0 GRAUS")) << c.tamanho;
        if (c.fatias == 3) {
            const std::size_t resto = std::min<std::size_t>(c.tamanho - 252, 126);
            EXPECT_TRUE(EmGrafica(1, 19, 4, std::string(resto, 'C'))) << c.tamanho;
            EXPECT_TRUE(EmGrafica(1, 20, 4, "0 GRAUS")) << c.tamanho;
        }
        if (c.fatias == 0) {
            EXPECT_TRUE(EmGrafica(1, 16, 4, Estrelas(73))) << "the closing line still prints";
        }
    }
}

TEST_F(CertificadosDunvek, ParaSealTimeAndSenderEdits) {
    struct Caso {
        const char* nome;
        std::string remetente, embarcador, consignatario;
        rtl::TDateTime hora;
        std::string esperadoRemetente, esperadoEmbarcador, esperadoConsignatario, esperadoHora;
    };
    for (const Caso& c :
         {Caso{"blanks count as empty", "   ", "", "  ", rtl::TDateTime(0.0), "123 - EMPRESA DEMO",
               "123 - EMPRESA DEMO", "CLIENTE A", std::string(8, ' ')},
          Caso{"edits as typed, consignee trimmed", "REM X ", "EMB Y", "  CONS Z ", kHoraLacre,
               "123 - REM X ", "123 - EMB Y", "CONS Z ", rtl::TimeToStr(kHoraLacre)}}) {
        auto& j = Remessa(LinhasDunvek(1));
        j.edit_remetente->SetText(c.remetente);
        j.edit_embarcador->SetText(c.embarcador);
        j.edit_consignatario->SetText(c.consignatario);
        j.AdrockDateTimeEdit3->SetDateTime(c.hora);
        Imprime(ImprimeCertificadoSanitarioDunvekPara);
        EXPECT_TRUE(EmGrafica(1, 32, 88, c.esperadoRemetente)) << c.nome;
        EXPECT_TRUE(EmGrafica(1, 34, 88, c.esperadoEmbarcador)) << c.nome;
        EXPECT_TRUE(EmGrafica(1, 33, 88, c.esperadoConsignatario)) << c.nome;
        EXPECT_TRUE(EmGrafica(1, 36, 35, c.esperadoHora)) << c.nome;
    }
}

TEST_F(CertificadosDunvek, ParaWithoutRowsPrintsTheNotesTemperatureAndFrame) {
    auto& j = Remessa({}, "OBS");
    Imprime(ImprimeCertificadoSanitarioDunvekPara);
    ASSERT_EQ(PaginasGrafica(), 1);
    EXPECT_TRUE(EmGrafica(1, 15, 4, "OBS"));
    EXPECT_TRUE(EmGrafica(1, 16, 4, "Temp.: 0 GRAUS"));
    EXPECT_TRUE(EmGrafica(1, 32, 88, " - "));
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
}

} // namespace
} // namespace kortavo
