// The guide print run's pieces: the product check, the batch stamping, and a small test layout
// built from the run's pieces to show page breaks, page totals and joined observation slices.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/SysUtils.h"
#include "tests/support/CertificadoFixture.h"
#include "tests/support/PaginaImpressa.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::LinhaCertificado;
using testsupport::TextoNaPosicao;

// A layout of the joined-slices kind: items from line 12, three rows a page, a frame with the page
// totals on line 20, "CONTINUA..." at column 125, observation slices of 20 with "*".
constexpr int kPrimeira = 12;
constexpr int kPorPagina = 3;
// "OBS: " takes 5 of the 20, so a memo of 15 characters fills one slice exactly.
constexpr int kLargura = 20;

// The product check comes first because it aborts by exception, before anything is stamped or
// printed. A page is closed only when another row is waiting, so a page that is exactly full gets
// no break. The slices receive fecha because they may need to break the page too. The last frame
// is printed directly, without FechaPagina, and so has no continuation mark.
void LayoutTeste(host::TF_CertificadoInspecao*& ref) {
    host::TF_CertificadoInspecao& j = *ref;
    rtl::TRDprint& imp = j.RDprint1;
    guia::VerificaProdutos(guia::PrimeiraLinhaProdutos("9001"));
    guia::Pagina p(kPrimeira, kPorPagina);
    j.Q_Relatorio->First();
    const guia::ValoresGuia v = guia::ValoresDaGuia(j);
    guia::CarimbaLotes(j);
    // Captures the page by reference, so the totals are read at the moment the frame is printed
    // and belong to the page being closed.
    auto moldura = [&] {
        imp.ImpF(20, 10, guia::PesoTotal(p.Peso), {rtl::comp17}, rtl::clNone);
        imp.ImpF(20, 30, guia::QuantidadeTotal(p.Quantidade, 9), {rtl::comp17}, rtl::clNone);
        imp.ImpF(21, 10, guia::ConsignatarioMoldura(j, v.Consignatario), {rtl::comp17}, rtl::clNone);
    };
    // The mark's position is given as column, then line, the reverse of ImpF.
    auto fecha = [&] { guia::FechaPagina(p, imp, moldura, {125, 25}); };
    const guia::ColunasItem colunas{10, 40, 60, 75, 9};
    while (!j.Q_Relatorio->Eof()) {
        if (p.Cheia()) fecha();
        guia::ImprimeItem(j, imp, p.Linha, colunas);
        guia::ProximaLinha(j, p, &v);
    }
    guia::ImprimeFatiasUnidas(p, imp, guia::TextoObservacaoUnido(j, " "), kLargura, U'*', 10, fecha);
    moldura();
}

// A guide of the quadro kind: the window's Zimbet block as the frame, with the row hand-over.
void LayoutQuadro(host::TF_CertificadoInspecao*& ref) {
    host::TF_CertificadoInspecao& j = *ref;
    guia::Pagina p(kPrimeira, kPorPagina);
    // Clears the sums that an earlier print left in the window. It has to run before the frame,
    // which reads the window and not p; with an empty report nothing else would reset them.
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    const guia::ValoresGuia v = guia::ValoresDaGuia(j);
    auto moldura = [&] { ImprimeQuadroGuiaZimbet(j); };
    while (!j.Q_Relatorio->Eof()) {
        // Passing the window makes its sums start again with each page. The empty position means
        // this guide gets no continuation mark.
        if (p.Cheia()) guia::FechaPagina(p, j.RDprint1, moldura, {}, &j);
        guia::ImprimeItem(j, j.RDprint1, p.Linha, {10, 40, 60, 75, 9});
        guia::ProximaLinha(j, p, &v);
    }
    // This second check closes a page that the last row filled, so the final frame stands on a
    // page without rows and shows zeros. LayoutTeste has no such step and ends on the full page.
    if (p.Cheia()) guia::FechaPagina(p, j.RDprint1, moldura, {}, &j);
    moldura();
}

class ImpressaoGuia : public testsupport::CertificadoFixture {
protected:
    // Batch 1 starts without a document and batch 2 already carries X/5, so a stamp that wrongly
    // reached the other plant would overwrite a visible value. Order 100 has products to print
    // only through note 500; order 200 has no note, which is what makes the product check find
    // nothing.
    void SetUp() override {
        CertificadoFixture::SetUp();
        // Company 1 of plant 123; order 100 with an invoiced edible product; a batch of the plant
        // and one of another plant on its item; order 200 without invoiced products.
        for (const char* s : {
                 "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'EMPRESA DEMO', 123)",
                 "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, COMESTIVEL) VALUES (10, 'CARNE', 1)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (100, 1)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (200, 1)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
                 "VALUES (1000, 100, 10)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, ID_ITEM_PEDIDO_LOTE) "
                 "VALUES (1000, 1, 1)",
                 "INSERT INTO MORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1, 1, '123')",
                 "INSERT INTO MORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF, TIPO_DOCUMENTO, "
                 "NUMERO_DOCUMENTO) VALUES (2, 1, '999', 'X', 5)",
                 "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) "
                 "VALUES (500, 1, 100)",
                 "INSERT INTO MORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO) VALUES (1, 500, 10)"})
            sessao->execute(s);
    }

    // Replaces the order list under key 0, so a call never adds to an earlier one. The product
    // check takes its orders from this list.
    void Pedidos(std::initializer_list<int> pedidos) {
        sessao->execute("DELETE FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0");
        for (int p : pedidos)
            sessao->execute("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)", {{"N", p}});
    }

    // Gives the batch's document as kind/number, with "-" for a null part: "-/-" is an unstamped
    // batch. An unknown id throws through at(0).
    std::string Lote(int id) {
        auto r = sessao->execute("SELECT NVL(TIPO_DOCUMENTO, '-') || '/' || NVL(TO_CHAR(NUMERO_DOCUMENTO), '-') "
                                 "FROM MORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :I",
                                 {{"I", id}});
        return r.result.rows.at(0).at(0).asText();
    }

    // Weights are 10, 20, 30 and quantities 1, 2, 3, so three rows total 60 and 6. The rows share
    // order 100 and product 10, which ties them to batch 1 of the set-up.
    static std::vector<LinhaCertificado> Linhas(int n) {
        std::vector<LinhaCertificado> linhas;
        for (int i = 1; i <= n; ++i)
            linhas.push_back({{"DESCRICAO", "ITEM " + std::to_string(i)},
                              {"PESO", std::to_string(i * 10)},
                              {"QUANTIDADE", std::to_string(i)},
                              {"SEQUENCIAL_PEDIDO", "100"},
                              {"SEQUENCIAL_PRODUTO", "10"}});
        return linhas;
    }

    // Leaves the printer open, so a test that compares with the PDF must close it first.
    void Imprime() {
        host::TF_CertificadoInspecao* ref = janela.get();
        LayoutTeste(ref);
    }
};

// Form 0 goes through the test layout, whose check is its first step; form 1 calls the window's
// own check directly. Both must show the error box with a single OK button and then throw EAbort,
// with no print call made and batch 1 untouched.
TEST_F(ImpressaoGuia, ProductCheckWithoutRowsAbortsSilentlyInBothForms) {
    Pedidos({200});
    for (int forma = 0; forma < 2; ++forma) {
        SCOPED_TRACE(forma);
        auto& j = Janela({{{"SEQUENCIAL_PEDIDO", "200"}}});
        dialogs.Expect("Não há produtos para imprimir!");
        // Preparing the window may run statements of its own, so the count starts again just
        // before the check.
        spy.Reset();
        if (forma == 0) {
            EXPECT_THROW(Imprime(), rtl::EAbort);
        } else {
            EXPECT_THROW(guia::VerificaProdutosPedido(j, "/*PRG# 8273*/"), rtl::EAbort);
        }
        ASSERT_FALSE(dialogs.Calls().empty());
        const auto& box = dialogs.Calls().back().Request;
        EXPECT_EQ(box.Icon, rtl::mtError);
        EXPECT_TRUE(box.Buttons == rtl::TMsgDlgButtons{rtl::mbOK});
        EXPECT_TRUE(Trabalho().calls.empty());
        EXPECT_EQ(Lote(1), "-/-");
        // One statement means the run stopped at the check and never got to stamping. Lote has
        // queried the session just above without raising the count, so its own reads do not
        // disturb it.
        ASSERT_EQ(spy.Count(), 1);
        const std::string primeira = spy.Statements()[0].substr(0, spy.Statements()[0].find_first_of("\r\n"));
        EXPECT_EQ(primeira, forma == 0 ? "SELECT /*PRG#9001*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL "
                                       : "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ");
    }
}

// The result tells edible from not edible. A null value counts as 0 and gives false, but the row
// is still found, so there is no message and no abort.
TEST_F(ImpressaoGuia, ProductCheckReadsTheEdibleValue) {
    Pedidos({100});
    auto& j = Janela({{{"SEQUENCIAL_PEDIDO", "100"}}});
    EXPECT_TRUE(guia::VerificaProdutos(guia::PrimeiraLinhaProdutos("8637")));
    EXPECT_TRUE(guia::VerificaProdutosPedido(j));
    sessao->execute("UPDATE MORVA_VEN.PRODUTO SET COMESTIVEL = NULL");
    EXPECT_FALSE(guia::VerificaProdutosPedido(j));
}

// Item 0 stamps "G"; items 1 and 2 both stamp "C". The rounds reuse the same batch, so each one
// also shows that an existing stamp is overwritten. Batch 2 keeps X/5 throughout.
TEST_F(ImpressaoGuia, StampingWritesTheKindLetterAndNumberOnThePlantsBatches) {
    Pedidos({100});
    const std::pair<int, const char*> casos[] = {{0, "G/41"}, {1, "C/41"}, {2, "C/41"}};
    for (const auto& [item, esperado] : casos) {
        SCOPED_TRACE(item);
        auto& j = Janela(Linhas(1));
        j.AdrockRadioGroup1->SetItemIndex(item);
        j.NumeroDocumento = 41;
        guia::CarimbaLotes(j);
        EXPECT_EQ(Lote(1), esperado);
        EXPECT_EQ(Lote(2), "X/5");
    }
    auto& j = Janela(Linhas(1));
    j.AdrockRadioGroup1->SetItemIndex(0);
    j.NumeroDocumento = 42;
    // The form for one item takes the order and the product as arguments, and its two texts are
    // the comments placed in the statements. Number 42 tells this stamp from the 41 left by the
    // loop.
    guia::CarimbaLotesItem(j, 100, 10, {"/*PRG# 8273*/", "/*PRG# 8273*/"});
    EXPECT_EQ(Lote(1), "G/42");
    EXPECT_NE(spy.Statements().back().find("UPDATE /*PRG# 8273*/ MORVA_PCP.LOTE_ENTRADA"), std::string::npos);
}

// Order 100 is in the list and has a batch that could be stamped, so this shows that stamping
// follows the report's rows and not the order list.
TEST_F(ImpressaoGuia, AnEmptyReportRunsNoStampingBlock) {
    Pedidos({100});
    auto& j = Janela({});
    spy.Reset();
    guia::CarimbaLotes(j);
    EXPECT_EQ(spy.Count(), 0);
    EXPECT_EQ(Lote(1), "-/-");
}

TEST_F(ImpressaoGuia, AHostRollbackAfterThePrintTakesTheStampsAway) {
    Pedidos({100});
    // Turned off only now, so that the order list is already committed and the rollback takes back
    // just what the print did. Stamping must not commit by itself, or batch 1 would keep C/9.
    sessao->setAutoCommit(false);
    auto& j = Janela(Linhas(1));
    j.NumeroDocumento = 9;
    Imprime();
    EXPECT_EQ(Lote(1), "C/9");
    sessao->rollback();
    EXPECT_EQ(Lote(1), "-/-");
}

// The third row sits on 14, the last body line, and the quantity total is 1 + 2 + 3 = 6. A check
// made after each row, not before it, would open an empty second page here.
TEST_F(ImpressaoGuia, APageExactlyFullGivesNoBreak) {
    Pedidos({100});
    Janela(Linhas(kPorPagina));
    Imprime();
    ASSERT_EQ(Trabalho().pages.size(), 1u);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 14, 10, "ITEM 3"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 20, 30, "     6,00"));
    EXPECT_EQ(testsupport::TextoEm(Trabalho(), 1, 25, 125, 11), std::string(11, ' '));
}

// Page 1 keeps its total of 6 and page 2 shows row 4 alone, 4 and 40, so the sums restart at the
// break. Only the page that was closed carries the mark.
TEST_F(ImpressaoGuia, OneRowMoreClosesThePageAndTheSecondFrameHasItsOwnTotals) {
    Pedidos({100});
    auto& j = Janela(Linhas(kPorPagina + 1));
    Imprime();
    ASSERT_EQ(Trabalho().pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 20, 30, "     6,00"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 25, 125, "CONTINUA..."));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, kPrimeira, 10, "ITEM 4"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 20, 30, "     4,00"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 20, 10, "         40,000"));
    // Fill lines complete the second page.
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 13, 10, std::string(kLargura, '*')));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 14, 10, std::string(kLargura, '*')));
    // The hand-over leaves the last page's totals in the window.
    EXPECT_EQ(j.QuantidadeAcumulada, 4);
    EXPECT_EQ(j.PesoAcumulado, 40);
    EXPECT_EQ(j.ConsignatarioImpresso, "CLIENTE A");
    j.RDprint1.Fechar();
    testsupport::EsperaPdfIgualPaginas(Trabalho());
}

TEST_F(ImpressaoGuia, JoinedSlicesOfWidthAndOneMore) {
    Pedidos({100});
    // "OBS: " + 15 characters is exactly one slice.
    auto& j = Janela(Linhas(1));
    j.Memo1->SetText(std::string(kLargura - 5, 'A'));
    Imprime();
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 13, 10, "OBS: " + std::string(kLargura - 5, 'A')));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 14, 10, std::string(kLargura, '*')));

    auto& k = Janela(Linhas(1));
    k.Memo1->SetText(std::string(kLargura - 4, 'B'));
    Imprime();
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 13, 10, "OBS: " + std::string(kLargura - 5, 'B')));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 14, 10, "B" + std::string(kLargura - 1, '*')));
}

TEST_F(ImpressaoGuia, MethodCTotalsNeverCarryAnEarlierPrintsSums) {
    Metodo("METODO_C");
    auto& vazio = Janela({});
    // Values no row could produce, standing in for an earlier print. The frame of an empty report
    // must show zeros in their place.
    vazio.QuantidadeAcumulada = 99;
    vazio.PesoAcumulado = 999;
    host::TF_CertificadoInspecao* ref = &vazio;
    LayoutQuadro(ref);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 92, "     0,00"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 71, "          0,000"));

    // Exactly one full page: the last frame stands on a page without rows and prints zero.
    auto& cheio = Janela(Linhas(kPorPagina));
    // The layout takes the pointer by reference, so the same variable is pointed at the second
    // window.
    ref = &cheio;
    LayoutQuadro(ref);
    ASSERT_EQ(Trabalho().pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 1, 23, 92, "     6,00"));
    EXPECT_TRUE(TextoNaPosicao(Trabalho(), 2, 23, 92, "     0,00"));
}

TEST_F(ImpressaoGuia, AFailingStatementLeavesNoQueryObject) {
    Pedidos({100});
    auto& j = Janela(Linhas(1));
    // Taken after the window exists, so its own queries are in the count and a difference could
    // only come from the calls below.
    const int antes = base->DataSetCount();
    spy.Reset();
    spy.FailStatement(1);
    EXPECT_THROW(guia::VerificaProdutos(guia::PrimeiraLinhaProdutos("8637")), rtl::Exception);
    EXPECT_EQ(base->DataSetCount(), antes);
    // The failure is set up again for the second call. CarimbaLotes must let the exception out,
    // release its query and leave the batch unstamped.
    spy.FailStatement(1);
    EXPECT_THROW(guia::CarimbaLotes(j), rtl::Exception);
    EXPECT_EQ(base->DataSetCount(), antes);
    EXPECT_EQ(Lote(1), "-/-");
}

} // namespace
} // namespace kortavo
