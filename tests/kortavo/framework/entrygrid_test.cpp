// The list-window base: buttons by rights and rows, title-click re-sorting between the markers,
// the filter round trip with the window's saved criteria, and the column listing.
#include "kortavo/framework/C_EntryGrid5.h"
#include "kortavo/framework/U_Listagem5.h"
#include "kortavo/framework/U_Preview.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::Click;

// The tests run a list window over this query, whose two marker lines divide the part the filter
// rewrites from the part the title clicks rewrite. Each change edits the lines after its own
// marker and reopens the query, so filter and order survive each other. The window also keeps the
// confirmed filter criteria between dialogs, until it is closed. The last group builds the printed
// listing from the columns of the same grid.
constexpr const char* kLista =
    "SELECT CODIGO, NOME, CIDADE, LIMITE FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\nORDER BY CODIGO";

// The query gets its text here but the window is not shown, so a test can first change rights,
// rows or SQL and then call Show.
class EntryGrid5Test : public BasesFixture {
protected:
    void SetUp() override {
        BasesFixture::SetUp();
        janela = rtl::New<TF_EntryGrid5>(&app.App());
        janela->SetCaption("Clientes");
        janela->MainTable->SQL.SetText(kLista);
        grade = rtl::New<rtl::TDBGrid>(janela);
        grade->SetName("DBGrid1");
        grade->SetParent(janela);
        grade->SetDataSource(janela->DS_MainTable.get());
        for (const char* campo : {"CODIGO", "NOME", "CIDADE", "LIMITE"}) {
            rtl::TColumn& c = grade->Columns().Add();
            c.FieldName = campo;
            c.Title.Caption = std::string("Col ") + campo;
            c.Width = 100;
        }
        grade->OnTitleClick = [this](rtl::TColumn* c) { janela->CliqueTitulo(c); };
        // Printing takes its columns from this field; one test clears it.
        janela->Grid = grade;
    }
    void TearDown() override {
        // The window is freed before the base fixture takes down what it depends on.
        rtl::Free(janela);
        BasesFixture::TearDown();
    }
    // Runs the filter dialog: optional checks of the criteria it received, new criteria, answer.
    void Filtra(const std::vector<std::pair<std::string, std::string>>& igualdades,
                rtl::TModalResult resposta, std::vector<std::string>* recebidos = nullptr) {
        // The script is registered first and runs inside the click at the end. It copies its
        // arguments, but recebidos is a pointer, so the caller's vector is filled once the click
        // returns.
        modals.Expect("F_FiltroGlobal2", [=](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_FiltroGlobal2&>(f);
            rtl::TDataSet& q = *d.Q_Criterio;
            if (recebidos != nullptr)
                for (q.First(); !q.Eof(); q.Next())
                    recebidos->push_back(q.FieldByName("CAMPO")->AsString() + "=" +
                                         q.FieldByName("VALOR1")->AsString());
            // New criteria are appended after those the dialog already received, so an empty list
            // with OK confirms the saved ones unchanged.
            for (const auto& [campo, valor] : igualdades) {
                q.Append();
                q.FieldByName("CONECTOR")->SetAsString("E");
                q.FieldByName("CAMPO")->SetAsString(campo);
                q.FieldByName("OPERADOR")->SetAsString("IGUAL");
                q.FieldByName("VALOR1")->SetAsString(valor);
                q.Post();
            }
            Click(resposta == rtl::mrOk ? *d.B_OK : *d.B_Cancela);
        });
        Click(*janela->B_Filtro);
    }
    TF_EntryGrid5* janela = nullptr;
    rtl::TDBGrid* grade = nullptr;
};

// In the three rights, 1 means refused. The last four fields are the expected button states, and
// each menu item must agree with its button.
struct CasoBotoes {
    const char* name;
    int noInsert, noUpdate, noDelete;
    bool vazia;
    bool novo, altera, exclui, imprime;
};

class EntryGrid5BotoesTest : public EntryGrid5Test, public ::testing::WithParamInterface<CasoBotoes> {};

TEST_P(EntryGrid5BotoesTest, ButtonsFollowRightsAndRows) {
    const CasoBotoes& c = GetParam();
    Direitos(c.noInsert, c.noUpdate, c.noDelete);
    if (c.vazia) Run("DELETE FROM MORVA.CLIENTE_TESTE");
    janela->Show();
    auto confere = [&] {
        EXPECT_EQ(janela->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(janela->B_Altera->Enabled(), c.altera);
        EXPECT_EQ(janela->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(janela->B_Print->Enabled(), c.imprime);
        EXPECT_EQ(janela->Novo1->Enabled, c.novo);
        EXPECT_EQ(janela->Altera1->Enabled, c.altera);
        EXPECT_EQ(janela->Exclui1->Enabled, c.exclui);
        EXPECT_EQ(janela->Imprime1->Enabled, c.imprime);
    };
    confere();
    // Whatever the current row, and after a post.
    if (!c.vazia) {
        // Moving to another row and posting a change both make the window look at its buttons
        // again. The second check shows that neither brings back a button the rights have turned
        // off.
        janela->MainTable->Last();
        janela->MainTable->Edit();
        janela->MainTable->FieldByName("NOME")->SetAsString("x");
        janela->MainTable->Post();
        confere();
    }
}

// A missing update right leaves the change button on, because the record window then opens
// read-only. An empty list turns off changing, deleting and printing whatever the rights are, but
// a new record can still be started.
INSTANTIATE_TEST_SUITE_P(
    Botoes, EntryGrid5BotoesTest,
    ::testing::Values(CasoBotoes{"AllRights", 0, 0, 0, false, true, true, true, true},
                      CasoBotoes{"NoDelete", 0, 0, 1, false, true, true, false, true},
                      CasoBotoes{"NoInsert", 1, 0, 0, false, false, true, true, true},
                      CasoBotoes{"NoUpdateDisablesNothing", 0, 1, 0, false, true, true, true, true},
                      CasoBotoes{"EmptyList", 0, 0, 0, true, true, false, false, false},
                      CasoBotoes{"EmptyListNoDelete", 0, 0, 1, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<CasoBotoes>& i) { return std::string(i.param.name); });

// An invisible button is left out of the update: it stays enabled on an empty list, while the
// visible change button goes off.
TEST_F(EntryGrid5Test, HiddenButtonKeepsItsState) {
    janela->B_Exclui->SetVisible(false);
    janela->B_Exclui->SetEnabled(true);
    Run("DELETE FROM MORVA.CLIENTE_TESTE");
    janela->Show();
    EXPECT_TRUE(janela->B_Exclui->Enabled());
    EXPECT_FALSE(janela->B_Altera->Enabled());
}

TEST_F(EntryGrid5Test, TitleClicksKeepOneMarkerOfEachAndOneOrderLine) {
    janela->Show();
    for (int i = 0; i < 2; ++i)
        grade->ClickTitle(1);
    rtl::TSQLLines& sql = janela->MainTable->SQL;
    EXPECT_EQ(LinhasCom(sql, "/* Clausula WHERE */"), 1);
    EXPECT_EQ(LinhasCom(sql, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(LinhasIniciadas(sql, "ORDER BY "), 1);
    // Column 1 is NOME, and its line has replaced the original order by CODIGO.
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\"");
    EXPECT_TRUE(janela->MainTable->Active());
    EXPECT_EQ(janela->MainTable->FieldByName("NOME")->AsString(), "Açougue D'Ávila");
}

// Missing markers are added on the first title click, the WHERE marker before the ORDER BY one, so
// that a later filter finds its place ahead of the order.
TEST_F(EntryGrid5Test, QueryWithoutMarkersGetsBothAndTheOrderAtItsEnd) {
    janela->MainTable->SQL.SetText("SELECT CODIGO, NOME, CIDADE, LIMITE FROM MORVA.CLIENTE_TESTE");
    janela->Show();
    grade->ClickTitle(0);
    const std::vector<std::string> esperadas = {
        "SELECT CODIGO, NOME, CIDADE, LIMITE FROM MORVA.CLIENTE_TESTE", "/* Clausula WHERE */",
        "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""};
    EXPECT_EQ(janela->MainTable->SQL.Strings().Lines(), esperadas);
    EXPECT_EQ(janela->MainTable->RecordCount(), 4);
}

// The name is wrapped in quotes and each inner quote is doubled, so it cannot end the identifier
// early. A name that starts with a quote therefore yields three at the start: the opening one and
// the doubled one.
TEST(NomeEntreAspas, DoublesAQuoteInsideTheName) {
    EXPECT_EQ(NomeEntreAspas("NOME"), "\"NOME\"");
    EXPECT_EQ(NomeEntreAspas("NO\"ME"), "\"NO\"\"ME\"");
    EXPECT_EQ(NomeEntreAspas("\"; DROP TABLE X; --"), "\"\"\"; DROP TABLE X; --\"");
}

TEST_F(EntryGrid5Test, FieldNameWithADoubleQuoteIsQuotedSafely) {
    janela->Show();
    grade->Columns()[1].FieldName = "NO\"ME";
    // Only the statement text is asserted: whether the server then finds such a column is its own
    // affair.
    try {
        grade->ClickTitle(1);
    } catch (const rtl::Exception&) {
    }
    rtl::TSQLLines& sql = janela->MainTable->SQL;
    // The text is changed before the query is reopened, so it can be checked even if the opening
    // failed.
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NO\"\"ME\"");
    EXPECT_EQ(LinhasIniciadas(sql, "ORDER BY "), 1);
}

// Sorting reopens the query with the filter still in its text, so the two Pelotas rows remain. The
// second dialog then confirms the same criterion, which must replace the WHERE line and not add
// another, and must leave the order by NOME alone.
TEST_F(EntryGrid5Test, FilterThenTitleClickKeepsTheFilter) {
    janela->Show();
    Filtra({{"CIDADE", "Pelotas"}}, rtl::mrOk);
    grade->ClickTitle(1);
    EXPECT_EQ(janela->MainTable->RecordCount(), 2);
    Filtra({}, rtl::mrOk);
    rtl::TSQLLines& sql = janela->MainTable->SQL;
    EXPECT_EQ(LinhasCom(sql, "/* Clausula WHERE */"), 1);
    EXPECT_EQ(LinhasCom(sql, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(LinhasIniciadas(sql, "WHERE "), 1);
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\"");
}

TEST_F(EntryGrid5Test, ConfirmedCriteriaComeBackAndClosingTheWindowForgetsThem) {
    janela->Show();
    Filtra({{"CIDADE", "Pelotas"}}, rtl::mrOk);
    EXPECT_EQ(janela->MainTable->RecordCount(), 2);
    std::vector<std::string> recebidos;
    Filtra({}, rtl::mrCancel, &recebidos);
    EXPECT_EQ(recebidos, std::vector<std::string>{"CIDADE=Pelotas"});
    // A cancelled dialog gives nothing back: the saved criteria stay as they were.
    recebidos.clear();
    Filtra({}, rtl::mrCancel, &recebidos);
    EXPECT_EQ(recebidos, std::vector<std::string>{"CIDADE=Pelotas"});
    Click(*janela->B_Sair);
    EXPECT_FALSE(janela->Visible());
    // Closing only hides the window. The same object is shown again, so the empty list comes from
    // criteria that were cleared, not from a new window.
    janela->Show();
    recebidos.clear();
    Filtra({}, rtl::mrCancel, &recebidos);
    EXPECT_TRUE(recebidos.empty());
}

TEST_F(EntryGrid5Test, RejectedFilterKeepsTheListAndTheSavedCriteria) {
    janela->Show();
    Filtra({{"CIDADE", "Pelotas"}}, rtl::mrOk);
    spy.Reset();
    // The first statement after the reset is the one that applies the new filter.
    spy.FailStatement(1);
    dialogs.Expect("Erro no Critério de Seleção!");
    Filtra({{"CODIGO", "3"}}, rtl::mrOk);
    // The list goes back to the filter that worked, and the next dialog must offer CIDADE=Pelotas,
    // not the rejected CODIGO.
    EXPECT_EQ(janela->MainTable->RecordCount(), 2);
    std::vector<std::string> recebidos;
    Filtra({}, rtl::mrCancel, &recebidos);
    EXPECT_EQ(recebidos, std::vector<std::string>{"CIDADE=Pelotas"});
}

// The direction comes from the column's sort order at the time of the click: none gives ASC,
// ascending gives DESC.
TEST_F(EntryGrid5Test, DevExpressTitleClickAlternatesTheDirection) {
    janela->Show();
    auto* view = rtl::New<rtl::TcxGridDBTableView>(janela);
    view->DataController().SetDataSource(janela->DS_MainTable.get());
    rtl::TcxGridColumn* nome = view->CreateColumn();
    nome->DataBinding.FieldName = "NOME";
    view->SetFocusedColumn(nome);
    nome->SetSortOrder(rtl::soNone);
    janela->CliqueTituloCxGrid(view, nome);
    rtl::TSQLLines& sql = janela->MainTable->SQL;
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\" ASC");
    // Set by hand, so the second click starts from ascending whatever the first one left behind.
    nome->SetSortOrder(rtl::soAscending);
    janela->CliqueTituloCxGrid(view, nome);
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\" DESC");
    EXPECT_EQ(LinhasCom(sql, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(LinhasCom(sql, "/* Clausula WHERE */"), 1);
    // Lower case sorts after upper case here, so "abc" comes first in descending order, just as
    // "Açougue D'Ávila" does in ascending order.
    EXPECT_EQ(janela->MainTable->FieldByName("NOME")->AsString(), "abc");
}

TEST_F(EntryGrid5Test, PrintShowsTheListingOfTheGridColumnsWithItsTitle) {
    janela->Show();
    modals.Expect("F_Preview", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_Preview&>(f);
        rtl::TReport* r = p.ppViewer1->Report();
        ASSERT_NE(r, nullptr);
        // The pages are laid out in memory, so that the printed texts can be read without a
        // printer.
        r->PrintToPages();
        ASSERT_GE(r->PageCount(), 1);
        const std::vector<std::string> textos = r->Pages()[0].Texts();
        auto tem = [&](const std::string& t) {
            return std::find(textos.begin(), textos.end(), t) != textos.end();
        };
        // The title is a fixed word followed by the window's caption, which the fixture set to
        // "Clientes".
        EXPECT_TRUE(tem("Listagem Clientes"));
        EXPECT_TRUE(tem("Col NOME"));
        EXPECT_TRUE(tem("Frigorífico Norte"));
        EXPECT_TRUE(tem(" MORVA - Sistemas Corporativos"));
        Click(*p.B_Sair);
    });
    Click(*janela->B_Print);
    // The window must not keep a pointer to the listing once the preview has closed.
    EXPECT_EQ(janela->Report, nullptr);
    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_Preview"});
}

TEST_F(EntryGrid5Test, PrintWithoutAnyGridDoesNothing) {
    // With no grid there is nothing to list, so the click returns without opening the preview.
    janela->Grid = nullptr;
    janela->Show();
    Click(*janela->B_Print);
    EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(EntryGrid5Test, EnterMovesOnFromAMemoButMovesColumnsInAGrid) {
    auto* memo = rtl::New<rtl::TMemo>(janela);
    memo->SetParent(janela);
    auto* edit = rtl::New<rtl::TEdit>(janela);
    edit->SetParent(janela);
    janela->Show();
    testsupport::Focus(*memo);
    testsupport::PressEnter(*janela);
    EXPECT_EQ(janela->ActiveControl(), edit);
    // The memo stays empty: the key is used up by moving the focus and does not also insert a line
    // break.
    EXPECT_EQ(memo->Text(), "");
    testsupport::Focus(*grade);
    // Index 3 is the last of four columns, so Enter wraps round to index 0 while the focus stays
    // on the grid.
    grade->SetSelectedIndex(3);
    testsupport::PressEnter(*janela);
    EXPECT_EQ(janela->ActiveControl(), grade);
    EXPECT_EQ(grade->SelectedIndex(), 0);
}

// ---- the column listing's fitting rule

class Listagem5Test : public EntryGrid5Test {
protected:
    void SetUp() override {
        EntryGrid5Test::SetUp();
        // Shown first, so the list's query is ready before a listing is built on it.
        janela->Show();
        listagem = rtl::New<TF_Listagem5>(&app.App());
    }
    std::vector<std::string> Titulos() const {
        std::vector<std::string> v;
        // The cast is to a reference, so a header item that is not a label throws and fails the
        // test.
        for (const auto& c : listagem->ColumnHeaderBand1->Items())
            v.push_back(dynamic_cast<rtl::TReportLabel&>(*c).Caption);
        return v;
    }
    TF_Listagem5* listagem = nullptr;
};

TEST_F(Listagem5Test, NarrowColumnsStayPortraitNumbersRightAligned) {
    listagem->CriaRelatorio(grade);
    EXPECT_EQ(listagem->QuickRep1.Orientation, rtl::TReportOrientation::poPortrait);
    ASSERT_EQ(Titulos(), (std::vector<std::string>{"Col CODIGO", "Col NOME", "Col CIDADE", "Col LIMITE"}));
    const auto& itens = listagem->DetailBand1->Items();
    auto& codigo = dynamic_cast<rtl::TReportDBText&>(*itens[0]);
    auto& nome = dynamic_cast<rtl::TReportDBText&>(*itens[1]);
    EXPECT_EQ(codigo.DataField, "CODIGO");
    EXPECT_EQ(codigo.Alignment, rtl::TTextAlignment::taRightJustify);
    EXPECT_EQ(nome.Alignment, rtl::TTextAlignment::taLeftJustify);
    // Positions add up the widths before them, converted from pixels to millimetres. The column
    // ahead is 100 pixels wide, so NOME starts at 100 times the factor.
    EXPECT_NEAR(nome.Left, 100 * TF_Listagem5::kMmPorPixel, 1e-9);
    EXPECT_NEAR(nome.Width, 100 * TF_Listagem5::kMmPorPixel, 1e-9);
    auto& titulo = dynamic_cast<rtl::TReportLabel&>(*listagem->ColumnHeaderBand1->Items()[1]);
    EXPECT_TRUE(titulo.Font.Bold);
    EXPECT_EQ(titulo.Left, nome.Left);
}

TEST_F(Listagem5Test, WideGridTurnsLandscapeMovesTheFooterAndDropsWhatStillDoesNotFit) {
    for (int i = 0; i < grade->Columns().Count(); ++i)
        grade->Columns()[i].Width = 300; // 79 mm each
    // Both positions are read before the listing is built, because building it moves these footer
    // items.
    const double antes = listagem->QRLabel5->Left;
    const double pagina = listagem->QRSysData2->Left;
    listagem->CriaRelatorio(grade);
    EXPECT_EQ(listagem->QuickRep1.Orientation, rtl::TReportOrientation::poLandscape);
    // The columns end at about 79, 158, 237 and 316 mm. The third still fits on the turned page
    // and the fourth does not, so LIMITE is left out whole.
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"Col CODIGO", "Col NOME", "Col CIDADE"}));
    // The title and the data field of a dropped column must go together, or the two bands would no
    // longer line up.
    EXPECT_EQ(listagem->DetailBand1->Items().size(), 3u);
    EXPECT_NEAR(listagem->QRLabel5->Left - antes, 328 * TF_Listagem5::kMmPorPixel, 1e-9);
    EXPECT_NEAR(listagem->QRSysData2->Left - pagina, 328 * TF_Listagem5::kMmPorPixel, 1e-9);
    listagem->QuickRep1.PrintToPages();
    ASSERT_GE(listagem->QuickRep1.PageCount(), 1);
    // The laid-out page is measured as well, since the orientation must also reach the pages
    // themselves.
    EXPECT_GT(listagem->QuickRep1.Pages()[0].width, listagem->QuickRep1.Pages()[0].height);
}

TEST_F(Listagem5Test, BandedViewListsOnlyVisibleColumnsWithTextRightAligned) {
    auto* view = rtl::New<rtl::TcxGridDBBandedTableView>(janela);
    view->AddBand("Clientes");
    view->DataController().SetDataSource(janela->DS_MainTable.get());
    for (const char* campo : {"CODIGO", "NOME", "CIDADE"}) {
        rtl::TcxGridColumn* c = view->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = campo;
        c->Width = 80;
    }
    // The hidden column is the last of the three, so two titles remain.
    view->Columns(2)->Visible = false;
    listagem->CriaRelatorio(view);
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"CODIGO", "NOME"}));
    auto& nome = dynamic_cast<rtl::TReportDBText&>(*listagem->DetailBand1->Items()[1]);
    // NOME is text, yet it is right-aligned here; the listing made from the plain grid aligns the
    // same field left.
    EXPECT_EQ(nome.Alignment, rtl::TTextAlignment::taRightJustify);
}

} // namespace
} // namespace kortavo::testing
