// The consultation base: its tool bar, Localizar finishing the pending edit, and the title-click
// re-sort of a grid's query.
#include "kortavo/framework/C_Consult_Form5.h"
#include "platform/data/DB.h"
#include "tests/kortavo/framework/printform_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

// The fixture wires a query through a data source to a grid whose title click calls the window's
// CliqueTitulo, much as a window derived from the base would.
class ConsultForm5Test : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        janela = rtl::New<TF_Consult_Form5>(Application);
        Filtro = new rtl::TEdit(janela);
        Filtro->SetParent(janela);
        // Counting exits shows whether the edit was really left, which its text alone would not
        // tell.
        Filtro->OnExit = [this](rtl::TObject*) { ++saidas; };
        Grade = new rtl::TDBGrid(janela);
        Grade->SetParent(janela);
        fonte.SetDataSet(&query);
        Grade->SetDataSource(&fonte);
        Grade->OnTitleClick = [this](rtl::TColumn* c) { janela->CliqueTitulo(c); };
        janela->Show();
    }
    void TearDown() override {
        // The window goes first, taking the grid and the edit it owns, while the query and data
        // source they refer to are still alive as members of the fixture.
        rtl::Free(janela);
        RelatorioFixture::TearDown();
    }

    // Each string becomes its own line of the SQL. The clause markers stand on lines of their own,
    // and Linhas compares the result line by line.
    void Abre(const std::vector<std::string>& linhas) {
        query.Close();
        query.SQL.Clear();
        for (const std::string& l : linhas)
            query.SQL.Add(l);
        query.Open();
    }
    std::vector<std::string> Linhas() const {
        std::vector<std::string> r;
        for (int i = 0; i < query.SQL.Count(); ++i)
            r.push_back(query.SQL[i]);
        return r;
    }
    // The values come from the first column, so a query used with this must select CODIGO first.
    // The walk leaves the query at its end.
    std::vector<int> Codigos() {
        std::vector<int> r;
        for (query.First(); !query.Eof(); query.Next())
            r.push_back(query.Fields[0]->AsInteger());
        return r;
    }
    // The column is looked up by field name at the moment of the click, so no index is kept across
    // a re-sort that reopens the query.
    void ClicaTitulo(const std::string& campo) {
        for (int i = 0; i < Grade->Columns().Count(); ++i) {
            if (Grade->Columns()[i].FieldName == campo) {
                ASSERT_TRUE(Grade->ClickTitle(i));
                return;
            }
        }
        FAIL() << "no column " << campo;
    }

    TF_Consult_Form5* janela = nullptr;
    rtl::TEdit* Filtro = nullptr;
    rtl::TDBGrid* Grade = nullptr;
    rtl::TQuery query;
    rtl::TDataSource fonte;
    int saidas = 0;
};

// The chart button is part of the bar but hidden, so its caption and hint are checked as well as
// its visibility.
TEST_F(ConsultForm5Test, ToolBarAsDesigned) {
    struct Caso {
        rtl::TSpeedButton* botao;
        const char* titulo;
        const char* dica;
        bool visivel;
    };
    for (const Caso& c : std::vector<Caso>{
             {janela->B_Localiza, "&Localizar", "Localiza um registro", true},
             {janela->b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
             {janela->b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
             {janela->b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false},
         }) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(c.botao->Caption(), c.titulo);
        EXPECT_EQ(c.botao->Hint(), c.dica);
        EXPECT_EQ(c.botao->Visible(), c.visivel);
    }
    EXPECT_EQ(janela->B_Sair->Caption(), "&Sair");
}

// A speed button takes no focus when clicked, so the edit would normally stay active with its text
// pending. The single exit and the empty ActiveControl show that the click itself ended the edit.
TEST_F(ConsultForm5Test, LocalizarFinishesThePendingEdit) {
    testsupport::Type(*Filtro, "Picanha");
    testsupport::Click(*janela->B_Localiza);
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(janela->ActiveControl(), nullptr);
}

const char* const kSelect = "SELECT CODIGO, DESCRICAO, PESO FROM MORVA_VEN.ITEM_RELATORIO";

// Each case opens a query, clicks the titles in turn and compares both the SQL lines and the codes
// in row order, so a right text with a wrong sort would still fail.
TEST_F(ConsultForm5Test, TitleClickReSortsTheQuery) {
    struct Caso {
        const char* nome;
        std::vector<std::string> antes;
        std::vector<std::string> cliques;
        std::vector<std::string> depois;
        std::vector<int> codigos;
    };
    // By PESO the three rows come as 3, 1, 2 and by DESCRICAO as 2, 1, 3. A query without markers
    // gets both of them before the new order. A later click replaces what follows the order
    // marker, so two clicks leave just the last field. A filter is kept: CODIGO > 1 by DESCRICAO
    // leaves 2, 3.
    const std::vector<Caso> casos = {
        {"sem marcadores",
         {kSelect},
         {"PESO"},
         {kSelect, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"PESO\""},
         {3, 1, 2}},
        {"ordem anterior substituída",
         {kSelect, "/* Clausula WHERE */", "WHERE CODIGO > 1", "/* Clausula ORDER BY */",
          "ORDER BY CODIGO DESC"},
         {"DESCRICAO"},
         {kSelect, "/* Clausula WHERE */", "WHERE CODIGO > 1", "/* Clausula ORDER BY */",
          "ORDER BY \"DESCRICAO\""},
         {2, 3}},
        {"dois cliques",
         {kSelect},
         {"PESO", "DESCRICAO"},
         {kSelect, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""},
         {2, 1, 3}},
        // The record windows' rule: without an order marker the filter marker is added again.
        {"filtro sem ordem",
         {kSelect, "/* Clausula WHERE */", "WHERE CODIGO < 3"},
         {"CODIGO"},
         {kSelect, "/* Clausula WHERE */", "WHERE CODIGO < 3", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""},
         {1, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Abre(c.antes);
        for (const std::string& campo : c.cliques)
            ClicaTitulo(campo);
        EXPECT_EQ(Linhas(), c.depois);
        EXPECT_TRUE(query.Active());
        EXPECT_EQ(Codigos(), c.codigos);
        // The cursor must be back to the default after a successful re-sort too, not just after a
        // failed one.
        EXPECT_EQ(rtl::Screen()->Cursor(), rtl::crDefault);
    }
    EXPECT_TRUE(erros.empty());
}

// The name goes quoted, as written: case, blanks and accents kept.
TEST_F(ConsultForm5Test, TheFieldNameIsQuotedAsWritten) {
    // The alias has a blank and an accent, so the ORDER BY would not parse without the quotes. It
    // renames PESO, hence the same row order 3, 1, 2 as sorting by PESO.
    Abre({"SELECT CODIGO, PESO \"Peso líquido\" FROM MORVA_VEN.ITEM_RELATORIO"});
    ClicaTitulo("Peso líquido");
    EXPECT_EQ(Linhas().back(), "ORDER BY \"Peso líquido\"");
    EXPECT_EQ(Codigos(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(erros.empty());
}

TEST_F(ConsultForm5Test, AFailedReopenPutsTheCursorBack) {
    Abre({kSelect});
    janela->CliqueTitulo(nullptr); // nothing to sort by: nothing happens
    EXPECT_EQ(Linhas(), std::vector<std::string>{kSelect});
    // The column is fetched while the query is still good, because the drop below is meant to
    // break the reopen and nothing before it.
    rtl::TColumn* coluna = Grade->Columns().Find("PESO");
    ASSERT_NE(coluna, nullptr);
    db->runScript("DROP TABLE MORVA_VEN.ITEM_RELATORIO");
    // CliqueTitulo is called directly so the exception reaches the test. The error has to get
    // through to the caller, and the cursor must be restored on that path as well.
    EXPECT_ANY_THROW(janela->CliqueTitulo(coluna));
    EXPECT_EQ(rtl::Screen()->Cursor(), rtl::crDefault);
}

} // namespace
} // namespace kortavo::testing
