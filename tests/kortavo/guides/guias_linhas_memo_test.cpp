// The guides that print the memo one line per printed line (Lorvantis, Trelmavok, Dunvek and
// DunvekPara): rows, frames with their own page's totals, fill and memo lines at their positions,
// the PDF page by page, the dates, and the memo's own text given back on every path.
#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/SysUtils.h"
#include "tests/support/CertificadoFixture.h"
#include "tests/support/PaginaImpressa.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::LinhaCertificado;
using Layout = void (*)(host::TF_CertificadoInspecao*&);

// Prints four guide layouts from numbered rows and compares texts at exact page, line and column
// positions. The fixture fixes the clock and the billing date, opens the window and the print job,
// then hands the window to a layout through a shared function pointer type. Because row n has its
// own weight, invoice, plate and seal, a printed frame shows which row it was read from and which
// rows were totalled. Separate suites vary the source of the date and check the memo's text after
// a print and after a printer error. Closing the job comes last, since the PDF is compared from
// then on.
const std::string kFill(74, '*');

// One text expected on the page; Confere walks a list of these. Pages count from 1.
struct Posicao {
    int Pagina, Linha, Coluna;
    std::string Texto;
};

// Shared ground for the four layouts. A test calls Prepara, changes edits on the window it
// returns, calls Imprime and then reads the job through Em, Vazio or LinhaVazia.
class GuiasLinhasMemo : public testsupport::CertificadoFixture {
protected:
    // The base class runs first because the statements below need its session. The clock says 7
    // May and the billing date is 14 March, so the printed day tells which of the two a layout
    // used.
    void SetUp() override {
        CertificadoFixture::SetUp();
        rtl::SetLocalClock(rtl::EncodeDate(2026, 5, 7));
        // Rows already there are removed, so company 1 has exactly one billing date.
        sessao->execute("DELETE FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA");
        sessao->execute("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) "
                        "VALUES (1, TO_DATE('2026-03-14', 'YYYY-MM-DD'))");
    }

    // Rows "ITEM n" of weight 10n, quantity and volumes n, each with its own invoice, plate,
    // destination and seal.
    static std::vector<LinhaCertificado> Linhas(int n) {
        std::vector<LinhaCertificado> linhas;
        // The totals follow from the numbering: n rows weigh 10 * n * (n + 1) / 2 and count n * (n
        // + 1) / 2, so 19 rows give 1900 and 190. With n = 0 the report is empty.
        for (int i = 1; i <= n; ++i) {
            const std::string s = std::to_string(i);
            linhas.push_back({{"DESCRICAO", "ITEM " + s},
                              {"PESO", std::to_string(i * 10)},
                              {"QUANTIDADE", s},
                              {"NUMERO_VOLUMES", s},
                              {"NOTAS", "NF " + s},
                              {"PLACA_VEICULO", "PLACA " + s},
                              {"DESTINO", "DESTINO " + s},
                              {"NUMERO_LACRE", "LACRE " + s}});
        }
        return linhas;
    }

    // Leaves the window ready to print: rows loaded, company query open, job started. Handlers and
    // edits belong after this call, and a test that prints twice calls it again and works with the
    // new reference.
    host::TF_CertificadoInspecao& Prepara(const std::vector<LinhaCertificado>& linhas) {
        auto& j = Janela(linhas);
        j.Q_Empresa->SQL.SetText("SELECT 'SEDE - SP' CIDADE, 'EMPRESA DEMO' NOME_EMPRESA FROM DUAL");
        j.Q_Empresa->Open();
        j.RDprint2.Titulo = "Teste";
        // An empty handler, so finishing the job in ConfereComPdf triggers nothing further.
        j.RDprint2.OnFinished = [](const rtl::PrintJob&) {};
        j.RDprint2.Abrir();
        // The spy is cleared last, so statement counts and FailStatement(1) refer to what the
        // layout sends and not to the queries of the preparation.
        spy.Reset();
        return j;
    }

    void Imprime(Layout layout) {
        // A layout takes the pointer by reference, and the result of get() is a temporary that
        // cannot bind to it, hence the named local. A layout that reassigned the pointer would
        // change just this copy.
        host::TF_CertificadoInspecao* ref = janela.get();
        layout(ref);
    }

    const rtl::PrintJob& Job() const { return janela->RDprint2.Job(); }
    int Paginas() const { return static_cast<int>(Job().pages.size()); }
    ::testing::AssertionResult Em(int pagina, int linha, int coluna, const std::string& texto) const {
        return testsupport::TextoNaPosicao(Job(), pagina, linha, coluna, texto);
    }
    ::testing::AssertionResult Vazio(int pagina, int linha, int coluna, int largura) const {
        // Compares with a run of blanks, so the columns outside the given width may still hold
        // text.
        return Em(pagina, linha, coluna, std::string(static_cast<std::size_t>(largura), ' '));
    }
    // Nothing printed anywhere on the line.
    bool LinhaVazia(int pagina, int linha) const {
        // Stricter than Vazio: the line must have no entry at all. A page number beyond the job
        // makes at() throw instead of passing as empty.
        return Job().pages.at(static_cast<std::size_t>(pagina - 1)).Lines().count(linha) == 0;
    }
    // Closes the job before comparing, so it belongs at the end of a test, after the position
    // checks.
    void ConfereComPdf() {
        janela->RDprint2.Fechar();
        testsupport::EsperaPdfIgualPaginas(Job());
    }
    // Uses EXPECT rather than ASSERT, so one misplaced text does not hide the others in the list.
    void Confere(const std::vector<Posicao>& esperadas) const {
        for (const Posicao& p : esperadas)
            EXPECT_TRUE(Em(p.Pagina, p.Linha, p.Coluna, p.Texto));
    }
    // Builds n lines numbered from 0 with no break after the last: Memo(3) is "LINHA 0", "LINHA 1"
    // and "LINHA 2" joined by CR LF. Memo(0) is empty.
    static std::string Memo(int n) {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += (i ? "\r\n" : "") + std::string("LINHA ") + std::to_string(i);
        return t;
    }
};

// ---- Lorvantis ---------------------------------------------------------------------------------

class Lorvantis : public GuiasLinhasMemo {};

TEST_F(Lorvantis, OnePageOfNineteenRowsAndItsFrame) {
    auto& j = Prepara(Linhas(19));
    j.edSerie->SetText("1");
    j.edVias->SetValue(3);
    j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(8, 30, 0, 0));
    Imprime(ImprimeGuiaTransitoLorvantis);
    ASSERT_EQ(Paginas(), 1);
    for (int i = 1; i <= 19; ++i) {
        EXPECT_TRUE(Em(1, 18 + i, 4, "ITEM " + std::to_string(i)));
        EXPECT_TRUE(Em(1, 18 + i, 73, guia::PesoTotal(10 * i)));
        EXPECT_TRUE(Em(1, 18 + i, 95, AlinhaDireita(rtl::FormatFloat(",0.00", i), 9)));
        EXPECT_TRUE(Em(1, 18 + i, 115, "PAPELAO"));
    }
    EXPECT_TRUE(LinhaVazia(1, 38)) << "no closing line on a full page without memo";
    // The number of copies, 3, is printed with two digits, unlike in Trelmavok, which prints the
    // edit's text.
    const std::vector<Posicao> moldura = {
        {1, 39, 19, "NF 19"},
        {1, 39, 56, "1"},
        {1, 39, 73, guia::PesoTotal(1900)},
        {1, 39, 95, guia::QuantidadeTotal(190, 10)},
        {1, 42, 23, "SEDE - SP"},
        {1, 42, 84, "EMPRESA DEMO"},
        {1, 44, 23, "LORVANTIS"},
        {1, 44, 88, "CLIENTE A"},
        {1, 46, 33, "S.I.F.: 2317"},
        {1, 46, 88, "EMPRESA DEMO"},
        {1, 48, 26, "CAMINHAO ABC1234"},
        {1, 48, 84, "DESTINO 19"},
        {1, 50, 23, rtl::TimeToStr(rtl::EncodeTime(8, 30, 0, 0))},
        {1, 50, 84, "LACRE 19 / S.I.F 123"},
        {1, 51, 71, "03"},
        {1, 54, 66, "SEDE"},
        {1, 54, 97, "14"},
        {1, 54, 107, NomeMes(3)},
        {1, 54, 127, "2026"},
    };
    Confere(moldura);
    EXPECT_EQ(j.RDprint2.TamanhoQteLinhas, 68);
    EXPECT_EQ(j.RDprint2.TamanhoQteLPP, rtl::TLinha::Oito);
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    ConfereComPdf();
}

// The break comes after the data has moved to row 20, so the first frame shows that row's invoice,
// while its totals still cover rows 1 to 19. The totals then restart: page 2 has 200 and 20, from
// row 20 alone.
TEST_F(Lorvantis, TwentyRowsPutTheLastOnLineNineteenOfPageTwoWithItsOwnTotals) {
    Prepara(Linhas(20));
    Imprime(ImprimeGuiaTransitoLorvantis);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 37, 4, "ITEM 19"));
    EXPECT_TRUE(Em(1, 39, 19, "NF 20")) << "the frame at a break reads the next page's first row";
    EXPECT_TRUE(Em(1, 39, 73, guia::PesoTotal(1900)));
    EXPECT_TRUE(Em(1, 39, 95, guia::QuantidadeTotal(190, 10)));
    EXPECT_TRUE(Em(2, 19, 4, "ITEM 20"));
    // This layout's closing line has 78 asterisks from column 2, not the 74 of kFill.
    EXPECT_TRUE(Em(2, 20, 2, std::string(78, '*')));
    EXPECT_TRUE(Em(2, 39, 73, guia::PesoTotal(200)));
    EXPECT_TRUE(Em(2, 39, 95, guia::QuantidadeTotal(20, 10)));
    EXPECT_TRUE(Em(2, 54, 97, "14"));
    ConfereComPdf();
}

// Rows fill page 1 completely, so the memo has to open page 2, whose totals are zero because it
// holds no rows.
TEST_F(Lorvantis, NineteenRowsAndAMemoCloseThePageAndStartTheNextWithObs) {
    auto linhas = Linhas(19);
    linhas[0]["OBSERVACAO_CERTIFICADO"] = "PEDIDO REFRIGERADO";
    auto& j = Prepara(linhas);
    j.Memo1->SetText("  TEXTO DO USUARIO  ");
    Imprime(ImprimeGuiaTransitoLorvantis);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 39, 73, guia::PesoTotal(1900)));
    EXPECT_TRUE(Em(2, 19, 4, "OBS:"));
    // The memo's text as it stands, one blank and the order's observation, trimmed as a whole.
    EXPECT_TRUE(Em(2, 19, 8, " " + JustificaTexto("TEXTO DO USUARIO   PEDIDO REFRIGERADO", 74)));
    EXPECT_TRUE(Em(2, 39, 73, guia::PesoTotal(0)));
    // The memo keeps its trimmed text without the observation; a leftover observation would be
    // joined once more at the next print.
    EXPECT_EQ(j.Memo1->Text(), "TEXTO DO USUARIO");
    EXPECT_FALSE(j.Diversos);
    EXPECT_FALSE(j.DiversosVerificado);
    ConfereComPdf();
}

// The expected city ends in a blank, which proves that nothing follows the twentieth character. A
// sender edit of blanks counts as empty and gives the company's name, while " OUTRO " has content
// and is printed with its blanks.
TEST_F(Lorvantis, ACityOfTwentyFiveCharactersPrintsTwentyAndBlanksDoNotOverride) {
    auto linhas = Linhas(1);
    linhas[0]["CIDADE"] = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    linhas[0]["NUMERO_LACRE"] = "";
    auto& j = Prepara(linhas);
    j.edit_remetente->SetText("   ");
    j.edit_embarcador->SetText(" OUTRO ");
    Imprime(ImprimeGuiaTransitoLorvantis);
    EXPECT_TRUE(Em(1, 54, 66, "ABCDEFGHIJKLMNOPQRST "));
    EXPECT_TRUE(Em(1, 42, 84, "EMPRESA DEMO"));
    EXPECT_TRUE(Em(1, 46, 88, " OUTRO "));
    EXPECT_TRUE(Vazio(1, 50, 23, 60)) << "no seal time, no seal";
}

// Differing consignees bring up the word, not differing destinations: the nineteen rows of the
// first test have nineteen destinations and still print "DESTINO 19". The flags must be down
// afterwards, or the window would carry the result into its next guide.
TEST_F(Lorvantis, DiversosPrintsOnBothAndIsClearedAfterwards) {
    auto linhas = Linhas(2);
    linhas[1]["CONSIGNATARIO"] = "CLIENTE B";
    auto& j = Prepara(linhas);
    Imprime(ImprimeGuiaTransitoLorvantis);
    EXPECT_TRUE(Em(1, 44, 88, "DIVERSOS"));
    EXPECT_TRUE(Em(1, 48, 84, "DIVERSOS"));
    EXPECT_FALSE(j.Diversos);
    EXPECT_FALSE(j.DiversosVerificado);
}

// One way of finding the guide's date. The flags say which source is present or fails, and
// Esperada is the date that must be printed; the suite using the row decides how a flag is put
// into effect.
struct CasoData {
    const char* Nome;
    bool DataNaEdicao;
    bool FalhaConsulta;
    bool SemLinha; // the company has no billing row: the package raises
    rtl::TDateTime Esperada;
};

class LorvantisData : public Lorvantis, public ::testing::WithParamInterface<CasoData> {};

// Three sources are tried in order: the edit, the company's billing date, the clock. A failing
// query must lead to the next source without a dialog, so the guide still prints.
TEST_P(LorvantisData, TheEditThenTheBillingDateThenToday) {
    const CasoData& c = GetParam();
    // Here the whole row is deleted, whereas the Trelmavok suite keeps the row and sets its date
    // to NULL.
    if (c.SemLinha) sessao->execute("DELETE FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA");
    auto& j = Prepara(Linhas(1));
    if (c.DataNaEdicao) j.edit_data_emissao->SetDateTime(rtl::EncodeDate(2026, 2, 9));
    // Must follow Prepara, which resets the spy; statement 1 is then the first one the layout
    // sends.
    if (c.FalhaConsulta) spy.FailStatement(1);
    Imprime(ImprimeGuiaTransitoLorvantis);
    int a, m, d;
    rtl::DecodeDate(c.Esperada, a, m, d);
    EXPECT_TRUE(Em(1, 54, 97, rtl::FormatFloat("00", d)));
    EXPECT_TRUE(Em(1, 54, 107, NomeMes(static_cast<std::uint8_t>(m))));
    EXPECT_TRUE(Em(1, 54, 127, std::to_string(a)));
    EXPECT_TRUE(dialogs.Calls().empty());
}

// In the failing query row the table still holds 14 March, but the expected date is 7 May from the
// clock, so a failure cannot be mistaken for a successful read.
INSTANTIATE_TEST_SUITE_P(
    Datas, LorvantisData,
    ::testing::Values(CasoData{"Edit", true, false, false, rtl::EncodeDate(2026, 2, 9)},
                      CasoData{"BillingDate", false, false, false, rtl::EncodeDate(2026, 3, 14)},
                      CasoData{"FailingQuery", false, true, false, rtl::EncodeDate(2026, 5, 7)},
                      CasoData{"NoBillingRow", false, false, true, rtl::EncodeDate(2026, 5, 7)}),
    [](const ::testing::TestParamInfo<CasoData>& i) { return std::string(i.param.Nome); });

// Twenty rows are needed to reach the new page whose handler throws. By then the observation has
// been joined to the memo, so this checks that it is taken out again while the exception passes
// through.
TEST_F(Lorvantis, TheMemoReadsItsTrimmedTextAfterAPrinterError) {
    auto linhas = Linhas(20);
    linhas[0]["OBSERVACAO_CERTIFICADO"] = "PEDIDO REFRIGERADO";
    auto& j = Prepara(linhas);
    j.Memo1->SetText("  TEXTO  ");
    j.RDprint2.OnNewPage = [](rtl::TRDprint&, int) { throw std::runtime_error("impressora desligada"); };
    EXPECT_THROW(Imprime(ImprimeGuiaTransitoLorvantis), std::runtime_error);
    EXPECT_EQ(j.Memo1->Text(), "TEXTO");
}

TEST_F(Lorvantis, AnEmptyReportPrintsTheMemoAndTheFrameAndSendsNoStatement) {
    auto& j = Prepara({});
    j.Memo1->SetText("SO A OBSERVACAO");
    Imprime(ImprimeGuiaTransitoLorvantis);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 19, 4, "OBS:"));
    EXPECT_TRUE(Em(1, 39, 73, guia::PesoTotal(0)));
    EXPECT_TRUE(Em(1, 54, 97, "07"));
    EXPECT_EQ(spy.Count(), 0) << "no company code, no billing-date statement";
}

// ---- Trelmavok ---------------------------------------------------------------------------------

class Trelmavok : public GuiasLinhasMemo {};

TEST_F(Trelmavok, OnePageOfTenRowsAndItsFrame) {
    auto& j = Prepara(Linhas(10));
    j.edSerie->SetText("2");
    j.edGrau1->SetText("0");
    j.edGrau2->SetText("C");
    j.edVias->SetText("3");
    j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(9, 15, 0, 0));
    Imprime(ImprimeGuiaTransitoTrelmavok);
    ASSERT_EQ(Paginas(), 1);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(Em(1, 13 + i, 6, "ITEM " + std::to_string(i)));
        EXPECT_TRUE(Em(1, 13 + i, 70, guia::PesoTotal(10 * i)));
        EXPECT_TRUE(Em(1, 13 + i, 90, guia::QuantidadeTotal(i, 9)));
        EXPECT_TRUE(Em(1, 13 + i, 110, "CAIXA"));
    }
    Confere({
        {1, 24, 25, "NF 10"},
        {1, 24, 52, "2"},
        {1, 24, 70, guia::PesoTotal(550)},
        {1, 24, 90, guia::QuantidadeTotal(55, 9)},
        {1, 24, 110, "Temp.: 0 C"},
        {1, 27, 31, "SEDE - SP"},
        {1, 27, 90, "EMPRESA DEMO"},
        {1, 28, 25, "TRELMAVOK - S.I.F.: 3684"},
        {1, 28, 90, "CLIENTE A"},
        {1, 29, 90, "EMPRESA DEMO"},
        {1, 30, 50, "PLACA 10"},
        {1, 30, 90, "DESTINO 10"},
        {1, 31, 39, rtl::TimeToStr(rtl::EncodeTime(9, 15, 0, 0))},
        {1, 31, 90, "LACRE 10 / S.I.F 123"},
        {1, 32, 80, "3"},
        {1, 35, 33, AlinhaDireita("SEDE - SP", 30)},
        {1, 35, 88, "14"},
        {1, 35, 99, NomeMes(3)},
        {1, 35, 126, "26"},
    });
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    ConfereComPdf();
}

TEST_F(Trelmavok, ThreeRowsAndATwelveLineMemoGoOnToASecondPage) {
    auto& j = Prepara(Linhas(3));
    j.Memo1->SetText(Memo(12));
    const std::string antes = j.Memo1->Text();
    Imprime(ImprimeGuiaTransitoTrelmavok);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 16, 6, "ITEM 3"));
    EXPECT_TRUE(Em(1, 17, 6, kFill));
    EXPECT_TRUE(Em(1, 18, 6, "OBS:"));
    for (int i = 0; i <= 5; ++i)
        EXPECT_TRUE(Em(1, 18 + i, 12, " LINHA " + std::to_string(i))) << i;
    EXPECT_TRUE(Em(1, 24, 70, guia::PesoTotal(60)));
    // The label returns on the first memo line of the new page and is absent from the line below
    // it.
    EXPECT_TRUE(Em(2, 14, 6, "OBS:"));
    EXPECT_TRUE(Vazio(2, 15, 6, 4));
    for (int i = 6; i <= 11; ++i)
        EXPECT_TRUE(Em(2, 8 + i, 12, " LINHA " + std::to_string(i))) << i;
    EXPECT_TRUE(Em(2, 24, 70, guia::PesoTotal(0)));
    // The memo's page has no rows, but its frame still reads row 3, the last one reached.
    EXPECT_TRUE(Em(2, 30, 50, "PLACA 3"));
    EXPECT_EQ(j.Memo1->Text(), antes);
    ConfereComPdf();
}

// Word wrap is off so that the 75 characters stay one memo line and the layout has to cut them.
// The blank after the last 'A' shows that "BCD" is gone. The short line is not spread to the
// width, as Dunvek would do.
TEST_F(Trelmavok, MemoLinesAreCutToSeventyTwoCharacters) {
    auto& j = Prepara(Linhas(1));
    j.Memo1->WordWrap = false;
    j.Memo1->SetText(std::string(72, 'A') + "BCD\r\nCURTA LINHA");
    Imprime(ImprimeGuiaTransitoTrelmavok);
    EXPECT_TRUE(Em(1, 16, 12, " " + std::string(72, 'A') + " "));
    EXPECT_TRUE(Em(1, 17, 12, " CURTA LINHA "));
}

// With the box checked, a filled transfer edit replaces the report's value and an empty one leaves
// it. The long loading point is cut after 21 characters, "PONTO DE EMBARQUE MUI", and the blank
// behind it confirms the cut.
TEST_F(Trelmavok, TransferUnfoldingKeepsTheFixedMarkForAnEmptyEdit) {
    auto& j = Prepara(Linhas(1));
    j.CheckBox2->SetChecked(true);
    j.edtRemetente->SetText("REMETENTE TRANSF");
    j.edtPontoEmbarque->SetText("PONTO DE EMBARQUE MUITO LONGO");
    Imprime(ImprimeGuiaTransitoTrelmavok);
    EXPECT_TRUE(Em(1, 28, 25, "TRELMAVOK - S.I.F.: 3684"));
    EXPECT_TRUE(Em(1, 27, 90, "REMETENTE TRANSF"));
    EXPECT_TRUE(Em(1, 27, 31, "PONTO DE EMBARQUE MUI "));
    EXPECT_TRUE(Em(1, 29, 90, "EMPRESA DEMO")) << "an empty edit leaves the report's value";
}

TEST_F(Trelmavok, TheCopiesPrintAsTyped) {
    auto& j = Prepara(Linhas(1));
    j.edVias->SetText("03");
    Imprime(ImprimeGuiaTransitoTrelmavok);
    // Compared with what the edit returns rather than with the typed literal, since the control
    // may change its text.
    EXPECT_TRUE(Em(1, 32, 80, j.edVias->Text() + " "));
    // Guards the check above: with an empty text it would be looking for a single blank.
    EXPECT_FALSE(j.edVias->Text().empty());
}

class TrelmavokData : public Trelmavok, public ::testing::WithParamInterface<CasoData> {};

// No row of this suite sets the date edit. The year is reduced with % 100, so 2026 prints as 26.
TEST_P(TrelmavokData, TheBillingDateElseToday) {
    const CasoData& c = GetParam();
    // The row stays but its date is NULL: the query succeeds without giving a date, and the
    // clock's date must be printed.
    if (c.SemLinha) sessao->execute("UPDATE MORVA_VEN.DATA_FATURAMENTO_EMPRESA SET DATA_FATURAMENTO = NULL");
    Prepara(Linhas(1));
    if (c.FalhaConsulta) spy.FailStatement(1);
    Imprime(ImprimeGuiaTransitoTrelmavok);
    int a, m, d;
    rtl::DecodeDate(c.Esperada, a, m, d);
    EXPECT_TRUE(Em(1, 35, 88, rtl::FormatFloat("00", d)));
    EXPECT_TRUE(Em(1, 35, 99, NomeMes(static_cast<std::uint8_t>(m))));
    EXPECT_TRUE(Em(1, 35, 126, rtl::FormatFloat("00", a % 100)));
    EXPECT_TRUE(dialogs.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Datas, TrelmavokData,
    ::testing::Values(CasoData{"BillingDate", false, false, false, rtl::EncodeDate(2026, 3, 14)},
                      CasoData{"FailingQuery", false, true, false, rtl::EncodeDate(2026, 5, 7)},
                      CasoData{"NullBillingDate", false, false, true, rtl::EncodeDate(2026, 5, 7)}),
    [](const ::testing::TestParamInfo<CasoData>& i) { return std::string(i.param.Nome); });

// ---- Dunvek ------------------------------------------------------------------------------------

class Dunvek : public GuiasLinhasMemo {};

TEST_F(Dunvek, OnePageAndItsFrame) {
    auto& j = Prepara(Linhas(10));
    j.edSerie->SetText("1");
    j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(7, 5, 0, 0));
    Imprime(ImprimeGuiaTransitoDunvek);
    ASSERT_EQ(Paginas(), 1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(Em(1, 14 + i, 6, "ITEM " + std::to_string(i)));
    Confere({
        {1, 25, 22, "NF 10"},
        {1, 25, 52, "1"},
        {1, 25, 70, guia::PesoTotal(550)},
        {1, 25, 90, guia::QuantidadeTotal(55, 9)},
        {1, 25, 110, "Temp.: " + guia::Graus(j)},
        {1, 27, 90, "123 - EMPRESA DEMO"},
        {1, 28, 25, "DEMO - S.I.F.: 123"},
        {1, 28, 90, "CLIENTE A"},
        {1, 29, 90, "123 - EMPRESA DEMO"},
        {1, 30, 50, "PLACA 10"},
        {1, 30, 90, "DESTINO 10"},
        {1, 31, 35, rtl::TimeToStr(rtl::EncodeTime(7, 5, 0, 0))},
        {1, 31, 90, "LACRE 10 / S.I.F 123"},
        {1, 35, 54, "SEDE - SP"},
        {1, 35, 91, "20"},
        {1, 35, 103, NomeMes(1)},
        {1, 35, 132, "26"},
    });
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    ConfereComPdf();
}

// Row 11 opens page 2, and the frame of page 1 already shows its invoice while totalling rows 1 to
// 10. The typed date, 2 April, replaces the emission date.
TEST_F(Dunvek, ElevenRowsTakeASecondPageWithItsOwnTotals) {
    auto& j = Prepara(Linhas(11));
    j.edit_data_emissao->SetDateTime(rtl::EncodeDate(2026, 4, 2));
    Imprime(ImprimeGuiaTransitoDunvek);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 25, 22, "NF 11"));
    EXPECT_TRUE(Em(1, 25, 70, guia::PesoTotal(550)));
    EXPECT_TRUE(Em(2, 15, 6, "ITEM 11"));
    EXPECT_TRUE(Em(2, 16, 6, kFill));
    EXPECT_TRUE(Em(2, 25, 70, guia::PesoTotal(110)));
    EXPECT_TRUE(Em(2, 35, 91, "02"));
    EXPECT_TRUE(Em(2, 35, 103, NomeMes(4)));
    ConfereComPdf();
}

// Three cases of one rule: a line with blanks is spread to 72 characters, a line without blanks
// stays as typed, and a longer one is cut at 72. Word wrap is off so that the control does not
// split the 80 letters first.
TEST_F(Dunvek, MemoLinesAreJustifiedToSeventyTwo) {
    auto& j = Prepara(Linhas(1));
    j.Memo1->WordWrap = false;
    j.Memo1->SetText("UM DOIS TRES\r\nSEMBRANCO\r\n" + std::string(80, 'Z'));
    const std::string antes = j.Memo1->Text();
    Imprime(ImprimeGuiaTransitoDunvek);
    const std::string justificada = JustificaTexto("UM DOIS TRES", 72);
    // size() counts bytes, which equals characters here because the text is plain ASCII.
    EXPECT_EQ(justificada.size(), 72u);
    EXPECT_TRUE(Em(1, 17, 6, "OBS:"));
    EXPECT_TRUE(Em(1, 17, 12, " " + justificada));
    EXPECT_TRUE(Em(1, 18, 12, " SEMBRANCO "));
    EXPECT_TRUE(Em(1, 19, 12, " " + std::string(72, 'Z') + " "));
    EXPECT_EQ(j.Memo1->Text(), antes);
}

// Unlike Trelmavok, this layout takes the transfer edits as they are once the box is checked, so
// an edit left empty blanks its place instead of falling back on the report.
TEST_F(Dunvek, TransferUnfoldingUsesTheEditsEvenEmpty) {
    auto& j = Prepara(Linhas(1));
    j.CheckBox2->SetChecked(true);
    j.edtRemetente->SetText("REMETENTE TRANSF");
    Imprime(ImprimeGuiaTransitoDunvek);
    EXPECT_TRUE(Em(1, 27, 90, "REMETENTE TRANSF"));
    EXPECT_TRUE(Vazio(1, 28, 25, 30)) << "an empty mark edit prints nothing";
    EXPECT_TRUE(Vazio(1, 29, 90, 20));
}

// The changed date is on row 1, while row 2 keeps the fixture's. Printing 3 November therefore
// shows that the date comes from the first row, although the other frame texts follow the current
// one.
TEST_F(Dunvek, NoDateInTheEditGivesTheFirstRowsEmission) {
    auto linhas = Linhas(2);
    linhas[0]["DATA_EMISSAO"] = "2025-11-03";
    Prepara(linhas);
    Imprime(ImprimeGuiaTransitoDunvek);
    EXPECT_TRUE(Em(1, 35, 91, "03"));
    EXPECT_TRUE(Em(1, 35, 103, NomeMes(11)));
    EXPECT_TRUE(Em(1, 35, 132, "25"));
    for (const std::string& sql : spy.Statements())
        EXPECT_EQ(sql.find("data_faturamento"), std::string::npos) << "no billing date read";
}

// ---- DunvekPara --------------------------------------------------------------------------------

class DunvekPara : public GuiasLinhasMemo {};

TEST_F(DunvekPara, OnePageOfFourteenRowsAndItsFrame) {
    auto& j = Prepara(Linhas(14));
    j.edSerie->SetText("1");
    j.edGrau1->SetText("2");
    j.edGrau2->SetText("C");
    j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(6, 45, 0, 0));
    Imprime(ImprimeGuiaTransitoDunvekPara);
    ASSERT_EQ(Paginas(), 1);
    for (int i = 1; i <= 14; ++i) {
        EXPECT_TRUE(Em(1, 14 + i, 4, "ITEM " + std::to_string(i)));
        EXPECT_TRUE(Em(1, 14 + i, 66, guia::PesoTotal(10 * i)));
        // The quantity is 9 characters wide in a row but 10 in the frame.
        EXPECT_TRUE(Em(1, 14 + i, 85, guia::QuantidadeTotal(i, 9)));
        EXPECT_TRUE(Em(1, 14 + i, 108, "CAIXA"));
    }
    EXPECT_TRUE(LinhaVazia(1, 29));
    Confere({
        {1, 30, 23, "NF 14"},
        {1, 30, 53, "1"},
        {1, 30, 66, guia::PesoTotal(1050)},
        {1, 30, 85, guia::QuantidadeTotal(105, 10)},
        {1, 30, 108, "Temp.: 2 C"},
        {1, 32, 88, "123 - EMPRESA DEMO"},
        {1, 33, 88, "CLIENTE A"},
        {1, 34, 90, "123 - EMPRESA DEMO"},
        {1, 35, 50, "PLACA 14"},
        {1, 35, 88, "DESTINO 14"},
        {1, 36, 35, rtl::TimeToStr(rtl::EncodeTime(6, 45, 0, 0))},
        {1, 36, 88, "LACRE 14 / S.I.F 123"},
        {1, 40, 75, "20"},
        {1, 40, 98, NomeMes(1)},
        {1, 40, 125, "2026"},
    });
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    ConfereComPdf();
}

// The break comes when row 15 is current, so the first frame takes invoice, plate, destination and
// seal from it, while the totals stop at row 14. Page 2 totals 150 + 160 + 170 = 480.
TEST_F(DunvekPara, SeventeenRowsTheFirstFrameReadsRowFifteen) {
    Prepara(Linhas(17));
    Imprime(ImprimeGuiaTransitoDunvekPara);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 30, 23, "NF 15"));
    EXPECT_TRUE(Em(1, 30, 66, guia::PesoTotal(1050)));
    EXPECT_TRUE(Em(1, 30, 85, guia::QuantidadeTotal(105, 10)));
    EXPECT_TRUE(Em(1, 35, 50, "PLACA 15"));
    EXPECT_TRUE(Em(1, 35, 88, "DESTINO 15"));
    EXPECT_TRUE(Em(1, 36, 88, "LACRE 15 / S.I.F 123"));
    for (int i = 15; i <= 17; ++i)
        EXPECT_TRUE(Em(2, i, 4, "ITEM " + std::to_string(i)));
    EXPECT_TRUE(Em(2, 18, 4, kFill));
    EXPECT_TRUE(Em(2, 30, 66, guia::PesoTotal(480)));
    EXPECT_TRUE(Em(2, 30, 23, "NF 17"));
    ConfereComPdf();
}

TEST_F(DunvekPara, ThreeRowsAndAFourteenLineMemo) {
    auto& j = Prepara(Linhas(3));
    j.Memo1->SetText("  " + Memo(14) + "  ");
    Imprime(ImprimeGuiaTransitoDunvekPara);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 17, 4, "ITEM 3"));
    EXPECT_TRUE(Em(1, 18, 4, kFill));
    EXPECT_TRUE(Em(1, 19, 4, "OBS:"));
    // The first line is expected without its leading blanks, so the memo is trimmed before its
    // lines are printed.
    for (int i = 0; i <= 9; ++i)
        EXPECT_TRUE(Em(1, 19 + i, 10, " " + JustificaTexto("LINHA " + std::to_string(i), 72))) << i;
    EXPECT_TRUE(Em(2, 15, 4, "OBS:"));
    for (int i = 10; i <= 13; ++i)
        EXPECT_TRUE(Em(2, 5 + i, 10, " " + JustificaTexto("LINHA " + std::to_string(i), 72))) << i;
    EXPECT_TRUE(Em(2, 30, 66, guia::PesoTotal(0)));
    // The memo is left with its trimmed text, not with the outer blanks the test typed.
    EXPECT_EQ(j.Memo1->Text(), rtl::Trim("  " + Memo(14) + "  "));
    ConfereComPdf();
}

// Same source as in Dunvek, the first row's emission date, but with the year in full.
TEST_F(DunvekPara, NoDateGivesTheEmissionWithAFourDigitYear) {
    auto linhas = Linhas(1);
    linhas[0]["DATA_EMISSAO"] = "2025-11-03";
    Prepara(linhas);
    Imprime(ImprimeGuiaTransitoDunvekPara);
    EXPECT_TRUE(Em(1, 40, 75, "03"));
    EXPECT_TRUE(Em(1, 40, 98, NomeMes(11)));
    EXPECT_TRUE(Em(1, 40, 125, "2025"));
}

// A sender edit holding nothing but blanks counts as empty, so the plant number and the report's
// sender are printed; the filled consignee edit replaces the report's.
TEST_F(DunvekPara, ABlankSenderEditGivesThePlantAndTheReportsSender) {
    auto& j = Prepara(Linhas(1));
    j.edit_remetente->SetText("    ");
    j.edit_consignatario->SetText("OUTRO CLIENTE");
    Imprime(ImprimeGuiaTransitoDunvekPara);
    EXPECT_TRUE(Em(1, 32, 88, "123 - EMPRESA DEMO"));
    EXPECT_TRUE(Em(1, 33, 88, "OUTRO CLIENTE"));
}

// ---- The memo's own text on every path ---------------------------------------------------------

struct CasoMemo {
    const char* Nome;
    Layout Imprime;
    bool Aparado; // the layout gives the memo its trimmed text
};

// Runs the same check over the four layouts, so a new guide of this kind needs just one more row
// in the list below.
class MemoDevolvido : public GuiasLinhasMemo, public ::testing::WithParamInterface<CasoMemo> {};

// The memo must end up the same after a finished print and after one that breaks off at a new
// page.
TEST_P(MemoDevolvido, AfterAPrintAndAfterAPrinterError) {
    const CasoMemo& c = GetParam();
    auto linhas = Linhas(25); // a page break in every layout
    linhas[0]["OBSERVACAO_CERTIFICADO"] = "OBSERVACAO DO PEDIDO";
    // Blanks at both ends make the two outcomes differ: returned as typed, or trimmed.
    const std::string texto = "  DO USUARIO  ";
    const std::string esperado = c.Aparado ? rtl::Trim(texto) : texto;

    auto& j = Prepara(linhas);
    j.Memo1->SetText(texto);
    Imprime(c.Imprime);
    EXPECT_EQ(j.Memo1->Text(), esperado);

    // Prepared again so that the second print starts with a new job and does not build on the
    // first. The throwing handler is set afterwards, so the error arises while the layout is
    // printing.
    auto& k = Prepara(linhas);
    k.Memo1->SetText(texto);
    k.RDprint2.OnNewPage = [](rtl::TRDprint&, int) { throw std::runtime_error("impressora desligada"); };
    EXPECT_THROW(Imprime(c.Imprime), std::runtime_error);
    EXPECT_EQ(k.Memo1->Text(), esperado) << "a reprint would otherwise print the observation twice";
}

// Lorvantis and DunvekPara leave the trimmed text in the memo, while Trelmavok and Dunvek give it
// back exactly as typed.
INSTANTIATE_TEST_SUITE_P(Guias, MemoDevolvido,
                         ::testing::Values(CasoMemo{"Lorvantis", ImprimeGuiaTransitoLorvantis, true},
                                           CasoMemo{"Trelmavok", ImprimeGuiaTransitoTrelmavok, false},
                                           CasoMemo{"Dunvek", ImprimeGuiaTransitoDunvek, false},
                                           CasoMemo{"DunvekPara", ImprimeGuiaTransitoDunvekPara, true}),
                         [](const ::testing::TestParamInfo<CasoMemo>& i) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters and digits.
                             return std::string(i.param.Nome);
                         });

} // namespace
} // namespace kortavo
