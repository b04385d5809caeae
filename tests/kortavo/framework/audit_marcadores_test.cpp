// The marker lines under repeated use: filters and title clicks interleaved on a list window,
// searches and title clicks interleaved in the lookup, and where each base puts a missing marker.
#include "kortavo/framework/C_DetailGrid5.h"
#include "kortavo/framework/C_EntryGrid5.h"
#include "kortavo/framework/C_FiltroGlobal2.h"
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/ClausulaSQL.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::Click;

// Both markers are SQL comments, so the server ignores them. The windows use them to find where
// their WHERE and ORDER BY lines belong.
constexpr const char* kMarcaW = "/* Clausula WHERE */";
constexpr const char* kMarcaO = "/* Clausula ORDER BY */";

class AuditMarcadoresTest : public BasesFixture {
protected:
    // The statement keeps one marker of each, at most one WHERE line and one ORDER BY line, the
    // ORDER BY line last.
    void EsperaUmDeCada(const rtl::TSQLLines& sql, const std::string& ordem, int linhasWhere,
                        const std::string& onde) {
        // The whole statement is printed on a failure, because the round's label alone would not
        // show which line was doubled or lost.
        EXPECT_EQ(LinhasCom(sql, kMarcaW), 1) << onde << "\n" << sql.Text();
        EXPECT_EQ(LinhasCom(sql, kMarcaO), 1) << onde << "\n" << sql.Text();
        // Counts lines that begin with the keyword and a space. The marker line also contains
        // WHERE but begins with a comment sign, so it is not counted.
        EXPECT_EQ(LinhasIniciadas(sql, "WHERE "), linhasWhere) << onde << "\n" << sql.Text();
        EXPECT_EQ(LinhasIniciadas(sql, "ORDER BY "), 1) << onde << "\n" << sql.Text();
        // Guards the index Count() - 1 on the next line. A failed assertion here leaves this
        // helper but not the test that called it.
        ASSERT_GT(sql.Count(), 0);
        EXPECT_EQ(sql[sql.Count() - 1], ordem) << onde;
        EXPECT_LT(UltimaLinhaCom(sql, kMarcaW), UltimaLinhaCom(sql, kMarcaO)) << onde;
    }
    // Walks the dataset from the first row and leaves it at the end, so callers must not expect
    // the cursor to stay on its old row. The codes come in the query's order.
    static std::vector<double> Codigos(rtl::TDataSet& q) {
        std::vector<double> v;
        for (q.First(); !q.Eof(); q.Next())
            v.push_back(q.FieldByName("CODIGO")->AsFloat());
        return v;
    }
};

// ---- list window: filters and title clicks, in turns

struct Rodada {
    const char* campo;    // criterion column; "" for no criterion
    const char* operador; // criterion operator
    const char* valor;
    int coluna;        // grid column whose title is clicked afterwards
    const char* ordem; // the ORDER BY line it leaves
    // Written in ascending order, because the test sorts the codes it finds before comparing them.
    std::vector<double> codigos;
};

// Each round filters through the criteria window and then sorts by a title, on the statement that
// the round before left behind. Leftovers from earlier rounds would therefore show up as extra
// lines.
TEST_F(AuditMarcadoresTest, ListFiltersAndTitleClicksInTurnsKeepOneMarkerOfEach) {
    auto* janela = rtl::New<TF_EntryGrid5>(&app.App());
    // Starts with both markers in place and an ORDER BY line under the second, which the first
    // title click has to replace and not add to.
    janela->MainTable->SQL.SetText(
        "SELECT CODIGO, NOME, CIDADE, LIMITE FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */\nORDER BY CODIGO");
    auto* grade = rtl::New<rtl::TDBGrid>(janela);
    grade->SetParent(janela);
    grade->SetDataSource(janela->DS_MainTable.get());
    for (const char* campo : {"CODIGO", "NOME", "CIDADE", "LIMITE"})
        grade->Columns().Add().FieldName = campo;
    // The grid is created by the test, so its title click is connected to the window by hand.
    grade->OnTitleClick = [janela](rtl::TColumn* c) { janela->CliqueTitulo(c); };
    janela->Grid = grade;
    janela->Show();

    // The third round has no criterion: the WHERE line of the round before must go, and all four
    // codes return. The last one passes a list, "4, 1", and expects the rows 1 and 4.
    const std::vector<Rodada> rodadas = {
        {"CIDADE", "IGUAL", "Pelotas", 1, "ORDER BY \"NOME\"", {1, 3}},
        {"LIMITE", "MAIOR", "200", 3, "ORDER BY \"LIMITE\"", {2, 4}},
        {"", "", "", 0, "ORDER BY \"CODIGO\"", {1, 2, 3, 4}},
        {"NOME", "CONTENDO", "r", 2, "ORDER BY \"CIDADE\"", {3, 4}},
        {"CODIGO", "DENTRO", "4, 1", 1, "ORDER BY \"NOME\"", {1, 4}},
    };
    for (std::size_t i = 0; i < rodadas.size(); ++i) {
        const Rodada& r = rodadas[i];
        const std::string onde = "round " + std::to_string(i + 1);
        // Registered before B_Filtro is clicked, since the criteria window opens and closes within
        // that click. Capturing r by reference works because the click comes in the same round.
        modals.Expect("F_FiltroGlobal2", [&](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_FiltroGlobal2&>(f);
            rtl::TDataSet& q = *d.Q_Criterio;
            // Each round replaces the criteria the window hands back.
            q.First();
            // There is no Next in the loop: Delete already moves to the row that follows, so
            // stepping as well would skip every other row.
            while (!q.Eof())
                q.Delete();
            // Tests the first character, so an empty column name means that the criteria are left
            // empty and OK confirms a filter without conditions.
            if (*r.campo != 0) {
                q.Append();
                q.FieldByName("CONECTOR")->SetAsString("E");
                q.FieldByName("CAMPO")->SetAsString(r.campo);
                q.FieldByName("OPERADOR")->SetAsString(r.operador);
                q.FieldByName("VALOR1")->SetAsString(r.valor);
                q.Post();
            }
            Click(*d.B_OK);
        });
        Click(*janela->B_Filtro);
        grade->ClickTitle(r.coluna);
        // A second click on the same title changes nothing more.
        grade->ClickTitle(r.coluna);
        // One WHERE line is expected with a criterion and none without. The WHERE marker must
        // survive in both cases, or the next filter would have no place to go.
        EsperaUmDeCada(janela->MainTable->SQL, r.ordem, *r.campo != 0 ? 1 : 0, onde);
        ASSERT_TRUE(janela->MainTable->Active()) << onde;
        std::vector<double> achados = Codigos(*janela->MainTable);
        // The rows come in the order of the clicked title, which the ORDER BY line has already
        // been checked for. Sorting leaves just the question of which rows passed the filter.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, r.codigos) << onde;
    }
    EXPECT_TRUE(app.TakeErrors().empty());
    rtl::Free(janela);
}

// ---- lookup: searches and title clicks, in turns

TEST_F(AuditMarcadoresTest, LookupSearchesAndTitleClicksInTurnsKeepOneWhereLine) {
    // Runs all the searches inside one opening of the lookup, so each works on the statement left
    // by the previous search and title click.
    auto* janela = rtl::New<TF_PesquisaGlobal5>(&app.App());
    struct Passo {
        const char* coluna;
        const char* texto;
        int titulo;
        const char* ordem;
        std::vector<double> codigos;
    };
    // The first three steps find two or three rows and keep the lookup open. The last finds one
    // row, which is the case in which the lookup may confirm by itself.
    const std::vector<Passo> passos = {
        {"CIDADE", "pelotas", 1, "ORDER BY \"NOME\"", {1, 3}},
        {"NOME", "a", 2, "ORDER BY \"CIDADE\"", {1, 2, 3}},
        {"NOME", "r", 0, "ORDER BY \"CODIGO\"", {3, 4}},
        {"CIDADE", "b", 1, "ORDER BY \"NOME\"", {2}},
    };
    modals.Expect("F_PesquisaGlobal5", [&](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // Chosen once and kept for all the steps: matching inside the text is what lets "r" find
        // two names.
        p.ComboBox2->SetItemIndex(2); // Contendo
        for (std::size_t i = 0; i < passos.size(); ++i) {
            const Passo& s = passos[i];
            const std::string onde = "step " + std::to_string(i + 1);
            // The column is looked up by its name in the list, so the step does not depend on its
            // position there.
            p.ComboBox1->SetItemIndex(p.ComboBox1->Items().IndexOf(s.coluna));
            testsupport::Retype(*p.Word_Search, s.texto);
            // The search button, not Enter: a single hit would otherwise end the lookup.
            Click(*p.B_Localiza);
            // Once the lookup has confirmed, its title must not be clicked any more. Leaving here
            // is right for a single hit, and a step with more hits would fail the check.
            if (p.ModalResult() != rtl::mrNone) {
                EXPECT_EQ(s.codigos.size(), 1u) << onde << ": only a single hit confirms";
                return;
            }
            p.DBGrid1->ClickTitle(s.titulo);
            EsperaUmDeCada(p.Query->SQL, s.ordem, 1, onde);
            std::vector<double> achados = Codigos(*p.Query);
            std::sort(achados.begin(), achados.end());
            EXPECT_EQ(achados, s.codigos) << onde;
        }
        // Ends the modal window when no step has confirmed it; without a result the lookup would
        // stay open.
        p.SetModalResult(rtl::mrCancel);
    });
    // The statement is passed without any marker, yet the first step already expects one of each,
    // so the lookup has to add them itself.
    janela->Open("SELECT CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE", 1, 2, 3, pgWordSearch, "CODIGO");
    EXPECT_TRUE(modals.Shown().size() == 1u);
    EXPECT_TRUE(app.TakeErrors().empty());
}

// ---- the DevExpress re-sort: the focused column decides, by its own sort order

TEST_F(AuditMarcadoresTest, DevExpressTitleClickSortsByTheFocusedColumnAndItsOrder) {
    auto* janela = rtl::New<TF_EntryGrid5>(&app.App());
    janela->MainTable->SQL.SetText("SELECT CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE");
    janela->Show();
    auto* view = rtl::New<rtl::TcxGridDBTableView>(janela);
    view->DataController().SetDataSource(janela->DS_MainTable.get());
    rtl::TcxGridColumn* nome = view->CreateColumn();
    nome->DataBinding.FieldName = "NOME";
    rtl::TcxGridColumn* cidade = view->CreateColumn();
    cidade->DataBinding.FieldName = "CIDADE";
    // NOME keeps the focus through all the cases while CIDADE is the column passed to the click,
    // so every expected line names NOME.
    view->SetFocusedColumn(nome);
    struct Caso {
        rtl::TcxDataSortOrder focada;  // sort order of the focused column
        rtl::TcxDataSortOrder clicada; // of the column passed in
        const char* ordem;
    };
    // The clicked column's order differs from the focused one's so that the two can be told apart.
    // In the first case the focused column has none and gives ASC, while the clicked one,
    // ascending, would have led to DESC.
    for (const Caso& c : {Caso{rtl::soNone, rtl::soAscending, "ORDER BY \"NOME\" ASC"},
                          Caso{rtl::soAscending, rtl::soNone, "ORDER BY \"NOME\" DESC"},
                          Caso{rtl::soDescending, rtl::soAscending, "ORDER BY \"NOME\" ASC"}}) {
        nome->SetSortOrder(c.focada);
        cidade->SetSortOrder(c.clicada);
        janela->CliqueTituloCxGrid(view, cidade);
        // The window is reused, so from the second case on the click meets its own earlier ORDER
        // BY line and must replace it. No filter was applied, hence no WHERE line.
        EsperaUmDeCada(janela->MainTable->SQL, c.ordem, 0, c.ordem);
        EXPECT_TRUE(janela->MainTable->Active());
    }
    rtl::Free(janela);
}

// ---- where each base adds a marker that is missing

struct CasoMarca {
    const char* name;
    const char* sql;
    // True builds the record window, TF_DetailGrid5; false builds the list window, TF_EntryGrid5.
    bool baseRegistro;
    std::vector<std::string> linhas; // the statement after one title click on NOME
};

// Takes its fixture from the marker tests and adds the case as a parameter.
class AuditMarcaTest : public AuditMarcadoresTest, public ::testing::WithParamInterface<CasoMarca> {};

// Also the first line of every expected result, since the longer statements begin with this same
// text before their first line break.
constexpr const char* kSelect = "SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE";

// Clicks the NOME title on a window of the chosen base and compares the full statement line by
// line, so a missing, extra or misplaced marker fails.
TEST_P(AuditMarcaTest, TitleClickAddsTheMarkersItsBaseAdds) {
    const CasoMarca& c = GetParam();
    rtl::TQuery q;
    q.SQL.SetText(c.sql);
    q.Open();
    rtl::TDataSource ds;
    ds.SetDataSet(&q);
    // Both branches are cast to TForm because the two window types differ and the conditional
    // needs one common type.
    rtl::TForm* janela = c.baseRegistro ? static_cast<rtl::TForm*>(rtl::New<TF_DetailGrid5>(&app.App()))
                                        : static_cast<rtl::TForm*>(rtl::New<TF_EntryGrid5>(&app.App()));
    auto* grade = rtl::New<rtl::TDBGrid>(janela);
    grade->SetParent(janela);
    grade->SetDataSource(&ds);
    grade->Columns().Add().FieldName = "NOME";
    if (c.baseRegistro)
        grade->OnTitleClick = [janela](rtl::TColumn* col) {
            // The cast back is valid because the same flag chose the type that was created. The
            // window's pointer is copied into the handler, which runs after this block has ended.
            static_cast<TF_DetailGrid5*>(janela)->CliqueTitulo(col);
        };
    else
        grade->OnTitleClick = [janela](rtl::TColumn* col) {
            static_cast<TF_EntryGrid5*>(janela)->CliqueTitulo(col);
        };
    grade->ClickTitle(0);
    EXPECT_EQ(q.SQL.Strings().Lines(), c.linhas);
    EXPECT_TRUE(q.Active());
    q.First();
    // Opening the statement again is not enough: the first row by name shows that the new order
    // was really applied.
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Açougue D'Ávila");
    // Clicked again, the statement stays as the first click left it.
    grade->ClickTitle(0);
    EXPECT_EQ(q.SQL.Strings().Lines(), c.linhas);
    // The grid holds the address of ds, so the window is freed while ds and the query, both local,
    // still exist.
    ds.SetDataSet(nullptr);
    rtl::Free(janela);
}

// Three statements go through both bases. They differ for the one that has just the ORDER BY
// marker: the list base ends with four lines and the record base with three, without a WHERE
// marker. With both markers present, the line WHERE CODIGO > 0 stays, because the cut starts at
// the ORDER BY marker below it.
INSTANTIATE_TEST_SUITE_P(
    Bases, AuditMarcaTest,
    ::testing::Values(
        CasoMarca{"ListaSemMarcas", kSelect, false, {kSelect, kMarcaW, kMarcaO, "ORDER BY \"NOME\""}},
        CasoMarca{"RegistroSemMarcas", kSelect, true, {kSelect, kMarcaW, kMarcaO, "ORDER BY \"NOME\""}},
        // The list base looks for the WHERE marker anywhere; the record base adds one only when
        // there was no ORDER BY marker to cut.
        CasoMarca{"ListaSoComOrderBy",
                  "SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE\n/* Clausula ORDER BY */\nORDER BY CODIGO",
                  false,
                  {kSelect, kMarcaW, kMarcaO, "ORDER BY \"NOME\""}},
        CasoMarca{"RegistroSoComOrderBy",
                  "SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE\n/* Clausula ORDER BY */\nORDER BY CODIGO",
                  true,
                  {kSelect, kMarcaO, "ORDER BY \"NOME\""}},
        CasoMarca{"ListaComAsDuas",
                  "SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\nWHERE CODIGO > 0\n"
                  "/* Clausula ORDER BY */\nORDER BY CODIGO",
                  false,
                  {kSelect, kMarcaW, "WHERE CODIGO > 0", kMarcaO, "ORDER BY \"NOME\""}},
        CasoMarca{"RegistroComAsDuas",
                  "SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\nWHERE CODIGO > 0\n"
                  "/* Clausula ORDER BY */\nORDER BY CODIGO",
                  true,
                  {kSelect, kMarcaW, "WHERE CODIGO > 0", kMarcaO, "ORDER BY \"NOME\""}}),
    [](const ::testing::TestParamInfo<CasoMarca>& i) { return std::string(i.param.name); });

} // namespace
} // namespace kortavo::testing
