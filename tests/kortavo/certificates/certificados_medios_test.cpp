// The medium certificates on the graphic printer: page frames with their own page's sums and row
// values, the invoice pages of TalovrinNorte and Quenlivaro, the notes, the Quiramonte rule and
// Quenlivaro's observation block.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_RelatorioMedio.h"
#include "tests/support/PaginaImpressa.h"
#include "tests/support/RemessaMedia.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::EsperaPdfIgualPaginas;
using testsupport::LinhaCertificado;
using testsupport::TextoEm;
using testsupport::TextoNaPosicao;

// Prints the medium certificates into a captured job and checks the text at given page, line and
// column positions. A test first fills the host window, either from literal rows or from a
// shipment stored in the database; then Imprime runs one layout and closes the printer, and the
// finished job is read. The window, the database session and the list of orders belong to the
// fixture, so a test that prints several times has to reset what its earlier cases changed. The
// line splitter serves the comparison of SQL texts.
std::vector<std::string> LinhasDe(const std::string& texto) {
    std::vector<std::string> l;
    std::string s;
    std::istringstream in(texto);
    while (std::getline(in, s)) {
        // getline cuts at the line feed alone, so a CRLF text would keep its carriage returns and
        // differ from the same text with plain line feeds. The empty check comes first because
        // back() on an empty string is undefined; blank lines stay in the result.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        l.push_back(s);
    }
    return l;
}

class CertificadosMedios : public testsupport::RemessaFixture {
protected:
    // n rows of the host's statement, row i with its own transport, destination, seal and invoice.
    host::TF_CertificadoInspecao& JanelaLinhas(int n) {
        std::vector<LinhaCertificado> linhas;
        // Counting from 1 lets a printed value name its row: 5013, CAMINHAO 13 and L-13 belong to
        // row 13. With weight 10 and quantity 1 throughout, a page sum tells how many rows went
        // into it.
        for (int i = 1; i <= n; ++i)
            linhas.push_back({{"DESCRICAO", "ITEM " + std::to_string(i)}, {"NOTAS", std::to_string(5000 + i)},
                              {"MEIO_TRANSPORTE", "CAMINHAO " + std::to_string(i)},
                              {"DESTINO", "DESTINO " + std::to_string(i)}, {"NUMERO_LACRE", "L-" + std::to_string(i)},
                              {"PESO", "10"}, {"QUANTIDADE", "1"}});
        host::TF_CertificadoInspecao& j = Janela(linhas);
        AbreGrafica(j);
        return j;
    }
    // Layouts take a reference to the pointer, which the result of janela.get() cannot bind to,
    // hence the local copy; a layout that changes it leaves the fixture's own pointer alone. The
    // window must already exist.
    void Imprime(void (*layout)(host::TF_CertificadoInspecao*&)) {
        host::TF_CertificadoInspecao* p = janela.get();
        layout(p);
        janela->RDprint2.Fechar();
    }
};

TEST_F(CertificadosMedios, ThirteenRowsCloseTheFirstPageWithTheNextRowsValuesAndTheirOwnSums) {
    JanelaLinhas(13);
    Imprime(ImprimeCertificadoSanitarioTalovrin);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 11, 9, "ITEM 1"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 9, "ITEM 12"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 124, "CONTINUA..."));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 22, "5013"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 76, guia::PesoTotal(120)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 97, guia::QuantidadeTotal(12, 10)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 29, 29, "CAMINHAO 13"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 29, 86, "DESTINO 13"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 30, 86, "L-13"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, "ITEM 13"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 12, 9, std::string(73, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 76, guia::PesoTotal(10)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 97, guia::QuantidadeTotal(1, 10)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 27, 86, "CLIENTE A"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 31, 61, "01"));
    // Eleven columns is the length of "CONTINUA...", so no part of the mark may remain on the last
    // page.
    EXPECT_EQ(TextoEm(job, 2, 22, 124, 11), std::string(11, ' '));
    EsperaPdfIgualPaginas(job);
}

// Twelve rows leave no line for the notes, so the page breaks although no row is left, and page 2
// sums to zero. A memo of a single blank forces the same break.
TEST_F(CertificadosMedios, TwelveRowsAndAOneLineMemoBreakBeforeTheNotes) {
    for (const std::string memo : {" ", "NOTAS DO CERTIFICADO"}) {
        SCOPED_TRACE(memo);
        JanelaLinhas(12).Memo1->SetText(memo);
        Imprime(ImprimeCertificadoSanitarioTalovrin);
        const rtl::PrintJob& job = Grafica();
        ASSERT_EQ(job.pages.size(), 2u);
        EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 124, "CONTINUA..."));
        EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 76, guia::PesoTotal(0)));
        if (memo != " ") {
            EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, memo));
        }
    }
}

// A slice is 126 columns wide. One character prints nothing, two give a slice, 127 spill into a
// second, and 400 still count as three although 3 × 126 is 378.
TEST_F(CertificadosMedios, NotesPrintUpToThreeSlicesAndKeepTheTwoHundredFiftyThirdCharacter) {
    struct Caso {
        int tamanho;
        int fatias;
    };
    for (const Caso c : {Caso{1, 0}, Caso{2, 1}, Caso{126, 1}, Caso{127, 2}, Caso{253, 3}, Caso{400, 3}}) {
        SCOPED_TRACE(c.tamanho);
        std::string memo(static_cast<std::size_t>(c.tamanho), 'a');
        memo.back() = 'Z';
        JanelaLinhas(1).Memo1->SetText(memo);
        Imprime(ImprimeCertificadoSanitarioTalovrin);
        const rtl::PrintJob& job = Grafica();
        ASSERT_EQ(job.pages.size(), 1u);
        for (int f = 0; f < 3; ++f) {
            const std::string linha = TextoEm(job, 1, 13 + f, 9, 126);
            // The comparison works both ways: a slice within the count must show text, and one
            // beyond it must be blank across its whole width.
            EXPECT_EQ(linha != std::string(126, ' '), f < c.fatias) << "slice " << f;
        }
        if (c.tamanho == 253) {
            EXPECT_TRUE(TextoNaPosicao(job, 1, 15, 9, "Z"));
        }
    }
}

// With the exact text, the sender becomes company 3's name, or blank when that company does not
// exist, with no fallback to the edit. A trailing blank or capitals miss the rule, and both edits
// print.
TEST_F(CertificadosMedios, TheQuiramonteRuleTakesCompanyThreeAndThePlantsShipperOnlyForTheExactText) {
    struct Caso {
        const char* remetente;
        bool empresa3;
        const char* esperado;
    };
    for (const Caso c : {Caso{"Quiramonte", true, "MATRIZ TRES LTDA"}, Caso{"Quiramonte", false, ""},
                         Caso{"Quiramonte ", true, "Quiramonte "}, Caso{"QUIRAMONTE", true, "QUIRAMONTE"}}) {
        SCOPED_TRACE(c.remetente);
        if (Pedidos.empty()) Remessa(testsupport::Linhas(1, 4001));
        // Cases share the database, so company 3 left by the case before must go first; otherwise
        // the second case would still find it.
        sessao->execute("DELETE FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3");
        if (c.empresa3)
            sessao->execute("INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'MATRIZ TRES LTDA')");
        sessao->execute("UPDATE MORVA_FIS.EMPRESA SET RAZAO_SOCIAL = :R WHERE CODIGO_EMPRESA = 1",
                        {{"R", server::Value(c.remetente)}});
        host::TF_CertificadoInspecao& j = JanelaRemessa();
        // The edits hold texts that differ from the rule's names, so the printed text reveals its
        // source.
        j.edit_remetente->SetText("REMETENTE DO EDIT");
        j.edit_embarcador->SetText("EMBARCADOR DO EDIT");
        Imprime(ImprimeCertificadoSanitarioQuenlivaro);
        const rtl::PrintJob& job = Grafica();
        const bool regra = std::string(c.remetente) == "Quiramonte";
        const std::string remetente = regra ? c.esperado : "REMETENTE DO EDIT";
        // Padding to 20 columns also catches leftovers behind a shorter name: "MATRIZ TRES LTDA"
        // has 16 characters and needs 4 blanks. An expected name above 20 would wrap the unsigned
        // subtraction.
        EXPECT_EQ(TextoEm(job, 1, 26, 86, 20), remetente + std::string(20 - remetente.size(), ' '));
        EXPECT_TRUE(TextoNaPosicao(job, 1, 28, 86, regra ? "QUENLIVARO CARNES S.A." : "EMBARCADOR DO EDIT"));
    }
    // Talovrin with the transfer unfolding: the unfolding edits win over the rule's choice.
    sessao->execute("DELETE FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3");
    sessao->execute("INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'MATRIZ TRES LTDA')");
    host::TF_CertificadoInspecao& j = Janela({{{"REMETENTE", "Quiramonte"}}});
    AbreGrafica(j);
    // These edits are not the edit_remetente and edit_embarcador used above; the window starts
    // with this box unchecked.
    j.CheckBox2->SetChecked(true);
    j.edtRemetente->SetText("REMETENTE TRANSFERIDO");
    j.edtEmbarcador->SetText("EMBARCADOR TRANSFERIDO");
    Imprime(ImprimeCertificadoSanitarioTalovrin);
    EXPECT_TRUE(TextoNaPosicao(Grafica(), 1, 26, 86, "REMETENTE TRANSFERIDO"));
    EXPECT_TRUE(TextoNaPosicao(Grafica(), 1, 28, 86, "EMBARCADOR TRANSFERIDO"));
}

// Invoice 10 has two rows, so page 1 sums quantity 2 + 3 = 5 and weight 20 + 30 = 50. Product
// numbers run on across invoices, which makes the first row of page 2 PRODUTO 3.
TEST_F(CertificadosMedios, TalovrinNortePrintsEachInvoiceWithItsOwnRowsDestinationAndSums) {
    Remessa({{10, "CLIENTE A", 2, 20}, {10, "CLIENTE A", 3, 30}, {11, "CLIENTE B", 5, 50}});
    host::TF_CertificadoInspecao& j = JanelaRemessa();
    // A city of its own for the second client shows that page 2 does not reuse the first page's
    // destination.
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET CIDADE = 'OUTRA' WHERE RAZAO_SOCIAL = 'CLIENTE B'");
    // The grid's selection list in its own order: the second order first.
    j.DBGrid2->SelectedRows().Clear();
    // The dataset must be moved before a row is marked, as the current row is the one selected.
    // Pages still come out as invoice 10, then 11; the selection order shows in the key rows
    // checked below.
    j.Q_Pedidos->Last();
    j.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    j.Q_Pedidos->First();
    j.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    // Statements recorded while the window was set up must not satisfy the search for the layout's
    // statement.
    spy.Reset();
    Imprime(ImprimeCertificadoSanitarioTalovrinNorte);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 22, "10"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 76, guia::PesoTotal(50)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 96, guia::QuantidadeTotal(5, 10)));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 27, 86, "CLIENTE A"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 29, 86, "CIDADE CLIENTE A - PR"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 29, 29, "CAMINHAO BAU PLACA: ABC1234"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 30, 86, "L-77"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 28, 86, "FRIGORIFICO DEMO"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, "PRODUTO 3"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 22, "11"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 27, 86, "CLIENTE B"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 29, 86, "OUTRA - PR"));
    EsperaPdfIgualPaginas(job);
    // Key 0 holds the selected orders in the selection's order; the statement is the layout's.
    auto chave = sessao->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0");
    ASSERT_EQ(chave.result.rows.size(), 2u);
    EXPECT_EQ(chave.result.rows[0][0].asInteger(), Pedidos[1]);
    EXPECT_EQ(chave.result.rows[1][0].asInteger(), Pedidos[0]);
    EXPECT_EQ(LinhasDe(j.Q_Relatorio->SQL.Text()), guia::LinhasRelatorioPorNota());
    bool enviado = false;
    for (const std::string& s : spy.Statements())
        enviado = enviado || LinhasDe(s) == guia::LinhasRelatorioPorNota();
    EXPECT_TRUE(enviado) << "the statement goes to the server line for line";
}

TEST_F(CertificadosMedios, QuenlivaroPrintsTheObservationBlockWhereItFitsOrAfterTheInvoice) {
    Observacao = std::string(99, 'o');
    Remessa(testsupport::Linhas(5, 4001));
    host::TF_CertificadoInspecao& j = JanelaRemessa();
    j.Memo1->SetText("");
    Imprime(ImprimeCertificadoSanitarioQuenlivaro);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 15, 9, "PRODUTO 5"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 16, 9, std::string(126, '*')));
    // "Obs:" takes 4 columns and the text 99, which leaves 126 - 4 - 99 = 23 for the X filler.
    EXPECT_TRUE(TextoNaPosicao(job, 1, 17, 9, "Obs:" + Observacao + std::string(126 - 4 - 99, 'X')));
    for (int l = 18; l <= 22; ++l)
        EXPECT_TRUE(TextoNaPosicao(job, 1, l, 9, std::string(126, 'X'))) << l;
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 22, "4001"));
    EsperaPdfIgualPaginas(job);
}

TEST_F(CertificadosMedios, QuenlivaroRepeatsTheBlockOnEachPageOfALongInvoice) {
    Observacao = std::string(99, 'o');
    Remessa(testsupport::Linhas(15, 4001));
    JanelaRemessa().Memo1->SetText("");
    Imprime(ImprimeCertificadoSanitarioQuenlivaro);
    const rtl::PrintJob& job = Grafica();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 20, 9, "PRODUTO 10"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 21, 9, std::string(126, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 22, 9, "Obs:"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 23, 124, "CONTINUA..."));
    // The sums follow the split: ten rows of quantity 10 give 100 here, and five give 50 on the
    // next page.
    EXPECT_TRUE(TextoNaPosicao(job, 1, 24, 97, guia::QuantidadeTotal(100, 10)));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 11, 9, "PRODUTO 11"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 15, 9, "PRODUTO 15"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 16, 9, std::string(126, '*')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 22, 9, std::string(126, 'X')));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 24, 97, guia::QuantidadeTotal(50, 10)));
}

} // namespace
} // namespace kortavo
