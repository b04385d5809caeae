// The medium guides on the graphic printer and the standalone window's guide and certificate:
// positions of rows, frames and observation lines, the statements they put in place, the memo
// given back, and the standalone window's defaults and work table.
#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_RelatorioMedio.h"
#include "tests/support/PaginaImpressa.h"
#include "tests/support/RemessaMedia.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::EsperaPdfIgualPaginas;
using testsupport::LinhaCertificado;
using testsupport::TextoEm;
using testsupport::TextoNaPosicao;

// Each test seeds shipment rows, takes the window, sets its memo or its number of copies, prints
// one layout and then reads the finished job back by page, line and column. Expected positions
// follow from the number of rows: products fill the body from its first line, a line of "*" and
// the observation come after them, and fill characters run to the end of the body. The second
// fixture works the same way on the standalone window, which prints on RDprint1 and takes its rows
// from IncluiItem. Rows and window fields must be set before Imprime, since it also closes the
// printer.
class GuiasMedias : public testsupport::RemessaFixture {
protected:
    // The layouts take the window pointer by reference, so a named variable is needed; the
    // temporary from janela.get() would not bind. RDprint2 has to be open when this is called, and
    // closing it here ends the job before a test reads Grafica().
    void Imprime(void (*layout)(host::TF_CertificadoInspecao*&)) {
        host::TF_CertificadoInspecao* p = janela.get();
        layout(p);
        janela->RDprint2.Fechar();
    }
};

TEST_F(GuiasMedias, TalovrinGivesTheInvoiceRangeOnEveryRow) {
    Remessa({{3001, "CLIENTE A", 1, 10}, {3002, "CLIENTE A", 2, 20}});
    JanelaRemessa();
    Imprime(ImprimeGuiaTransitoTalovrin);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 5, "PRODUTO 1"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 13, 5, "PRODUTO 2"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 14, 5, std::string(74, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 18, "3001 a 3002"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 76, guia::PesoTotal(30)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 31, 28, "CARIMBO OFICIAL"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 35, 84, "L-77 / S.I.F 4521"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 37, 74, "01"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 39, 72, "SEDE"));
    EsperaPdfIgualPaginas(job);
    // Position 0 means the query's text begins with the Talovrin statement; text added after it
    // would still pass.
    EXPECT_EQ(janela->Q_Relatorio->SQL.Text().find(guia::SqlRelatorioTalovrin()), 0u);
}

TEST_F(GuiasMedias, TalovrinSingleInvoiceAndNoCopies) {
    Remessa(testsupport::Linhas(1, 3001));
    JanelaRemessa().edVias->SetValue(0);
    Imprime(ImprimeGuiaTransitoTalovrin);
    EXPECT_TRUE(TextoNaPosicao(Grafica(), 1, 27, 18, "3001 "));
    EXPECT_EQ(TextoEm(Grafica(), 1, 37, 60, 40), std::string(40, ' '));
}

TEST_F(GuiasMedias, TalovrinPrintsTheBlockWhereItFitsAndOnTheLastPageWithXLines) {
    Remessa(testsupport::Linhas(20, 3001));
    // "*" line, then "Obs:" and 200 characters: three lines.
    JanelaRemessa().Memo1->SetText(std::string(200, 'm'));
    Imprime(ImprimeGuiaTransitoTalovrin);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 23, 5, "PRODUTO 12"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 5, std::string(126, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 25, 5, "Obs:" + std::string(122, 'm')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 26, 5, std::string(78, 'm') + std::string(48, 'X')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 76, guia::PesoTotal(1200)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 5, "PRODUTO 13"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 19, 5, "PRODUTO 20"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 20, 5, std::string(126, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 22, 5, std::string(78, 'm') + std::string(48, 'X')));
    for (int l = 23; l <= 26; ++l)
        EXPECT_TRUE(TextoNaPosicao(job, 2, l, 5, std::string(126, 'X'))) << l;
    EXPECT_TRUE(TextoNaPosicao(job, 2, 27, 76, guia::PesoTotal(800)));
    EsperaPdfIgualPaginas(job);
}

TEST_F(GuiasMedias, TalovrinPrintsEveryCharacterOfTheObservation) {
    // 126 "*" + "Obs:" + 123 characters: two full slices and one character more.
    Remessa(testsupport::Linhas(1, 3001));
    JanelaRemessa().Memo1->SetText(std::string(122, 'm') + "Z");
    Imprime(ImprimeGuiaTransitoTalovrin);
    EXPECT_TRUE(TextoNaPosicao(Grafica(), 1, 15, 5, "Z" + std::string(125, 'X')));
    // A one-character memo on the last page prints too.
    Remessa({});
    // With no rows the "*" line moves up to 12 and the label to 13. "Obs:Q" is 5 characters, so
    // 121 "X" complete the 126.
    JanelaRemessa().Memo1->SetText("Q");
    Imprime(ImprimeGuiaTransitoTalovrin);
    EXPECT_TRUE(TextoNaPosicao(Grafica(), 1, 13, 5, "Obs:Q" + std::string(121, 'X')));
}

TEST_F(GuiasMedias, TalovrinNorteWithAnEmptyMemoPrintsTheFillAndGivesTheMemoBack) {
    host::TF_CertificadoInspecao& j = Janela({LinhaCertificado{}});
    // Janela is used here in place of JanelaRemessa, so the test opens the graphic printer itself
    // before the layout runs.
    AbreGrafica(j);
    j.edVias->SetValue(0);
    j.Memo1->SetText("");
    Imprime(ImprimeGuiaTransitoTalovrinNorte);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 11, 9, "CARNE BOVINA"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 9, std::string(74, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 13, 9, "OBS:"));
    for (int l = 13; l <= 20; ++l)
        EXPECT_NE(TextoEm(job, 1, l, 14, 10).find("X X"), std::string::npos) << l;
    EXPECT_EQ(TextoEm(job, 1, 21, 1, 90), std::string(90, ' '));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 31, 61, "00"));
    EXPECT_EQ(j.Memo1->Text(), "");
    EsperaPdfIgualPaginas(job);
}

// The text has leading blanks, twelve lines and a closing line break, which are the parts that
// trimming or rewrapping would change. The comparison is exact, so whatever the layout does to the
// memo while printing has to be undone in full.
TEST_F(GuiasMedias, TalovrinNorteGivesTheMemoItsWholeTextBack) {
    host::TF_CertificadoInspecao& j = Janela({LinhaCertificado{}});
    AbreGrafica(j);
    std::string texto;
    for (int i = 0; i < 12; ++i)
        texto += "  LINHA " + std::to_string(i) + "\r\n";
    j.Memo1->SetText(texto);
    Imprime(ImprimeGuiaTransitoTalovrinNorte);
    EXPECT_EQ(j.Memo1->Text(), texto);
}

// Unlike Talovrin, which joins invoices in one range, this guide starts a page for each invoice
// and takes number, weight, client and city for that page's frame from it. The two clients get
// different cities so that a frame reusing the first page's data would be caught.
TEST_F(GuiasMedias, QuenlivaroBeefPrintsOneGuidePerInvoiceWithItsOwnFrame) {
    Remessa({{7001, "CLIENTE A", 1, 10}, {7002, "CLIENTE B", 2, 20}});
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET CIDADE = 'LONGE' WHERE RAZAO_SOCIAL = 'CLIENTE B'");
    host::TF_CertificadoInspecao& j = JanelaRemessa();
    const std::string memo = "MANTER REFRIGERADO";
    j.Memo1->SetText(memo);
    Imprime(ImprimeGuiaTransitoQuenlivaroBeef);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 5, "PRODUTO 1"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 18, "7001"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 76, guia::PesoTotal(10)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 31, 84, "CLIENTE A"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 34, 84, "CIDADE CLIENTE A - PR"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 5, "PRODUTO 2"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 13, 5, std::string(74, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 14, 5, "OBS:"));
    // The fill starts right after the memo text, on the same line as the label.
    EXPECT_TRUE(TextoNaPosicao(job, 2, 14, 9, memo + " X X"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 27, 18, "7002"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 31, 84, "CLIENTE B"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 34, 84, "LONGE - PR"));
    EXPECT_EQ(j.Memo1->Text(), memo);
    // The order list under key 0 must still hold both orders after a print that went through the
    // invoices one at a time. The rows come back sorted by number, so Pedidos is expected in
    // ascending order.
    auto chave = sessao->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO");
    ASSERT_EQ(chave.result.rows.size(), 2u);
    EXPECT_EQ(chave.result.rows[0][0].asInteger(), Pedidos[0]);
    EXPECT_EQ(chave.result.rows[1][0].asInteger(), Pedidos[1]);
    EsperaPdfIgualPaginas(job);
}

TEST_F(GuiasMedias, QuenlivaroBeefSixteenRowsGoFifteenAndOneWithTheirOwnTotals) {
    Remessa(testsupport::Linhas(16, 7001));
    JanelaRemessa().Memo1->SetText("");
    Imprime(ImprimeGuiaTransitoQuenlivaroBeef);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 26, 5, "PRODUTO 15"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 96, guia::QuantidadeTotal(150, 9)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 5, "PRODUTO 16"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 27, 96, guia::QuantidadeTotal(10, 9)));
}

// ---- the standalone window ---------------------------------------------------------------------

class Avulso : public testsupport::RemessaFixture {
protected:
    // The base fixture runs first because the inserts need its session. The codes A101 to A120
    // have equal length, so sorting them as text gives the same order as the product numbers. The
    // printer is opened here and closed in Imprime, and OnFinished gets an empty handler so that
    // closing the job does nothing more through it.
    void SetUp() override {
        RemessaFixture::SetUp();
        for (int p = 1; p <= 20; ++p)
            sessao->execute("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) "
                            "VALUES (:S, :C, :D)",
                            {{"S", server::Value(p)}, {"C", server::Value("A" + std::to_string(100 + p))},
                             {"D", server::Value("ITEM " + std::to_string(100 + p))}});
        avulsa = std::make_unique<host::TF_CertificadoInspecaoAvulsa>(nullptr);
        avulsa->Q_Certificado_Avulsa->Open();
        avulsa->Q_Empresa->ParamByName("codigo_empresa").SetAsInteger(1);
        avulsa->Q_Empresa->ParamByName("chave").SetAsInteger(1);
        avulsa->Q_Empresa->Open();
        avulsa->RDprint1.Titulo = "Avulso";
        avulsa->RDprint1.OnFinished = [](const rtl::PrintJob&) {};
        avulsa->RDprint1.Abrir();
    }
    // The window is destroyed before the base fixture is taken down, so its queries do not outlive
    // what SetUp built them on.
    void TearDown() override {
        avulsa.reset();
        RemessaFixture::TearDown();
    }
    // Adds products 1 to n, each with weight 10 and volume 1, so a page of k items totals 10k and
    // k. n may not pass 20, the number of products inserted in SetUp.
    void Itens(int n) {
        for (int i = 1; i <= n; ++i)
            avulsa->IncluiItem(i, 10, 1, "CX");
    }
    // The query is closed, given its sort order and opened again, so that item n lands on a known
    // line. The "order by" is appended to the statement, so call this once per window: a second
    // call would add the clause twice.
    const rtl::PrintJob& Imprime(void (*layout)(host::TF_CertificadoInspecaoAvulsa*&)) {
        host::TF_CertificadoInspecaoAvulsa* p = avulsa.get();
        avulsa->Q_Certificado_Avulsa->Close();
        avulsa->Q_Certificado_Avulsa->SQL.Add("order by p.codigo_produto");
        avulsa->Q_Certificado_Avulsa->Open();
        layout(p);
        avulsa->RDprint1.Fechar();
        return avulsa->RDprint1.Job();
    }
    std::unique_ptr<host::TF_CertificadoInspecaoAvulsa> avulsa;
};

// Uses a window of its own, not the fixture's, because SetUp has already changed that one. The
// line counts pin the built-in statements before any sort clause is added.
TEST_F(Avulso, AFreshWindowCarriesItsDefaultsAndStatements) {
    host::TF_CertificadoInspecaoAvulsa j(nullptr);
    EXPECT_EQ(j.Caption(), "Certificado Inspeção Avulsa");
    EXPECT_EQ(j.Edit9->Text(), "1");
    EXPECT_EQ(j.Edit3->Text(), "PLACA: ");
    EXPECT_EQ(j.Edit5->Text(), "00:00:00");
    EXPECT_EQ(j.Edit7->Text(), "03");
    EXPECT_EQ(j.Edit10->Text(), "0");
    EXPECT_EQ(j.Edit11->Text(), "GRAUS");
    EXPECT_EQ(j.Edit8->Text(), "");
    EXPECT_EQ(j.AdrockRadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(j.Q_Certificado_Avulsa->SQL[0], "select t.sequencial_produto,");
    EXPECT_EQ(j.Q_Certificado_Avulsa->SQL.Count(), 19);
    EXPECT_EQ(j.UpdateSQL1.ModifySQL.Count(), 8);
    EXPECT_EQ(j.UpdateSQL1.DeleteSQL[2], "  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO");
    EXPECT_EQ(j.Q_Parametro_Impressao->SQL[0], "SELECT /*PRG 6185*/");
    EXPECT_EQ(j.RDprint1.TamanhoQteColunas, 136);
    // The carriage return and the line feed each become one blank, and blanks at both ends are
    // trimmed.
    EXPECT_EQ(j.RetiraQuebraLinha("  A\r\nB  "), "A  B");
    EXPECT_EQ(j.DBGrid1->Columns().Count(), 5);
    EXPECT_FALSE(j.DBGrid1->Columns()[0].Visible);
}

// The line break turns into two blanks, so the text stays 300 characters, 304 with "OBS:". That
// gives slices of 126, 126 and 52: the first holds 4 + 100 + 2 + 20, and the last gets 74 "X".
// Items end on 16, the "*" line is 17 and the slices are 18 to 20.
TEST_F(Avulso, GuideFiveRowsAndALongObservation) {
    Itens(5);
    // 300 characters with a typed line break inside the first slice.
    avulsa->Memo1->SetText(std::string(100, 'o') + "\r\n" + std::string(198, 'p'));
    avulsa->Edit5->SetText("12:3");
    const rtl::PrintJob& job = Imprime(ImprimeGuiaTransitoAvulsoQuenlivaro);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 5, "ITEM 101"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 16, 5, "ITEM 105"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 17, 5, std::string(74, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 18, 5, "OBS:" + std::string(100, 'o') + "  " + std::string(20, 'p')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 19, 5, std::string(126, 'p')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 20, 5, std::string(52, 'p') + std::string(74, 'X')));
    for (int l = 21; l <= 25; ++l)
        EXPECT_TRUE(TextoNaPosicao(job, 1, l, 5, std::string(126, 'X'))) << l;
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 76, guia::PesoTotal(50)));
    // The time is printed as typed, even when it is incomplete.
    EXPECT_TRUE(TextoNaPosicao(job, 1, 35, 35, "12:3"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 37, 74, "03"));
    EsperaPdfIgualPaginas(job);
}

TEST_F(Avulso, CertificateThirteenRows) {
    Itens(13);
    avulsa->Memo1->SetText("NOTA");
    const rtl::PrintJob& job = Imprime(ImprimeCertificadoSanitarioAvulsoQuenlivaro);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 11, 9, "ITEM 101"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 9, "ITEM 112"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 124, "CONTINUA..."));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 76, guia::PesoTotal(120)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, "ITEM 113"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 9, std::string(73, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 13, 9, "NOTA" + std::string(122, 'X')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 22, 9, std::string(126, 'X')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 76, guia::PesoTotal(10)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 97, guia::QuantidadeTotal(1, 10)));
    // The fill spans columns 9 to 134 and the mark would cover 124 to 134, so eleven "X" prove
    // that it was not printed over the fill.
    EXPECT_EQ(TextoEm(job, 2, 22, 124, 11), std::string(11, 'X')) << "no continuation mark on the last page";
    EsperaPdfIgualPaginas(job);
}

// Eleven items end on 21 and the "*" line takes 22, the last body line, so the whole observation
// moves to page 2. There 200 characters split into 126 and 74, with 52 "X" behind.
TEST_F(Avulso, CertificateElevenRowsContinuesTheObservationOnAFurtherPage) {
    Itens(11);
    avulsa->Memo1->SetText(std::string(200, 'o'));
    const rtl::PrintJob& job = Imprime(ImprimeCertificadoSanitarioAvulsoQuenlivaro);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 9, std::string(73, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, std::string(126, 'o')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 9, std::string(74, 'o') + std::string(52, 'X')));
}

TEST_F(Avulso, AnObservationOverAPageMarksTheFreeLine) {
    avulsa->Memo1->SetText(std::string(126 * 13, 'o'));
    const rtl::PrintJob& job = Imprime(ImprimeCertificadoSanitarioAvulsoQuenlivaro);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 23, 124, "CONTINUA..."));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, std::string(126, 'o')));
}

TEST_F(Avulso, TwoEqualItemsPrintTheirSummedWeightAndOtherSessionsItemsNeverShow) {
    avulsa->IncluiItem(1, 10, 2, "CX");
    avulsa->IncluiItem(1, 10, 2, "CX");
    auto outra = server::Session::connect(db, "CERTIFICADO", "senha-teste");
    outra->execute("INSERT INTO MORVA_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIAL_PRODUTO, PESO, VOLUME, NATUREZA) "
                   "VALUES (2, 99, 9, 'OUTRA')");
    const rtl::PrintJob& job = Imprime(ImprimeGuiaTransitoAvulsoQuenlivaro);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 76, guia::PesoTotal(20)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 12, 96, guia::QuantidadeTotal(4, 9)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 13, 5, std::string(74, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 76, guia::PesoTotal(20)));
}

} // namespace
} // namespace kortavo
