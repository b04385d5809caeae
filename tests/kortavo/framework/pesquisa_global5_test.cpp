// The lookup windows: what the caller gets back, what the user is offered, the statements a
// search sends and how the case options and single hits behave.
#include "kortavo/framework/C_PesquisaGlobal.h"
#include "kortavo/framework/C_PesquisaGlobal2.h"
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::PressEnter;
using testsupport::Retype;
using testsupport::Type;

// The column order matters, because the tests address columns by position. Counted from 1 in the
// arguments of Open, NOME is 2; counted from 0 in Query->Fields, it is 1.
constexpr const char* kClientes = "SELECT CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE";

class PesquisaGlobal5Test : public BasesFixture {
protected:
    // The base fixture goes first because the window is created with its app.
    void SetUp() override {
        BasesFixture::SetUp();
        janela = rtl::New<TF_PesquisaGlobal5>(&app.App());
    }
    // Types the text, picks column and operator, and runs the search with Enter.
    static void Pesquisa(TF_PesquisaGlobal5& f, const std::string& texto, const std::string& coluna = "",
                         int operador = -1) {
        // An empty column name or a negative operator leaves standing what Open preselected. Both
        // choices must be made before Enter, which runs the search with whatever is selected then.
        if (!coluna.empty()) f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf(coluna));
        if (operador >= 0) f.ComboBox2->SetItemIndex(operador);
        Retype(*f.Word_Search, texto);
        PressEnter(f);
    }
    // Made anew for each test; the test of the reopened lookup calls Open twice on this one
    // instance.
    TF_PesquisaGlobal5* janela = nullptr;
};

// Open is modal, so the script that acts on the window has to be registered before the call. Every
// test here follows that order and checks the returned value afterwards.
TEST_F(PesquisaGlobal5Test, CancelledSingleStyleGivesNullAndClosesTheQuery) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // pgSingle is a plain pick list: with the search panel, button and menu entry out of
        // reach, the focus has to start in the grid.
        EXPECT_FALSE(p.Panel1->Visible());
        EXPECT_FALSE(p.B_Localiza->Visible());
        EXPECT_FALSE(p.Pesquisar1->Enabled);
        EXPECT_EQ(p.ActiveControl(), p.DBGrid1);
        EXPECT_EQ(p.Query->RecordCount(), 4);
        testsupport::PressEsc(f);
    });
    const rtl::Variant v = janela->Open(kClientes, 2, 1, 1, pgSingle);
    EXPECT_TRUE(v.IsNull());
    // Cancelling must also release the query, which was still open with its four rows while the
    // window showed.
    EXPECT_FALSE(janela->Query->Active());
}

TEST_F(PesquisaGlobal5Test, ConfirmedRowGivesTheResultColumn) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // The order by CODIGO makes this pick predictable: the third row is code 3. Result column
        // 2 then returns its NOME instead of the code.
        testsupport::PickRow(*p.DBGrid1, 3);
        testsupport::DblClick(*p.DBGrid1);
    });
    EXPECT_EQ(janela->Open(kClientes, 2, 1, 1, pgSingle, "CODIGO").AsString(), "Casa de Carnes Sul");
}

TEST_F(PesquisaGlobal5Test, StatementWrapsTheCallersSelectBetweenTheMarkers) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // The caller's select stays untouched inside a derived table. The two marker lines keep
        // the places where later searches and title clicks put their own lines, so their text and
        // order are part of the contract.
        const std::vector<std::string> esperadas = {
            "SELECT * FROM (",         kClientes,          ")", "/* Clausula WHERE */",
            "/* Clausula ORDER BY */", "ORDER BY \"NOME\""};
        EXPECT_EQ(p.Query->SQL.Strings().Lines(), esperadas);
        // Row 1 is named "abc" in small letters, yet this name comes first: the database sorts
        // capitals before small letters.
        EXPECT_EQ(p.Query->Fields[1]->AsString(), "Açougue D'Ávila");
        testsupport::PressEsc(f);
    });
    // The blanks around NOME are deliberate. They must be trimmed before the name is quoted, or
    // the quoted name would match no column.
    janela->Open(kClientes, 1, 1, 1, pgSingle, " NOME ");
}

TEST_F(PesquisaGlobal5Test, RowidColumnIsNeitherListedNorShown) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        const std::vector<std::string> colunas = {"CODIGO", "NOME", "CIDADE"};
        EXPECT_EQ(p.ComboBox1->Items().Lines(), colunas);
        // Positions given to Open count from 1 and include ROWID, so search column 2 is CODIGO
        // although it is the first item listed. Operator 3 is likewise the item at index 2,
        // "Contendo".
        EXPECT_EQ(p.ComboBox1->Text(), "CODIGO");
        EXPECT_EQ(p.ComboBox2->Text(), "Contendo");
        // ROWID stays in the grid as a hidden column, so the indexes of the columns after it do
        // not shift.
        ASSERT_EQ(p.DBGrid1->Columns().Count(), 4);
        EXPECT_EQ(p.DBGrid1->Columns()[0].FieldName, "ROWID");
        EXPECT_FALSE(p.DBGrid1->Columns()[0].Visible);
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(p.DBGrid1->Columns()[i].Visible);
        EXPECT_EQ(p.ActiveControl(), p.Word_Search);
        EXPECT_TRUE(p.Panel1->Visible());
        // Nothing has been typed yet; the button becomes available once there is text to search
        // for.
        EXPECT_FALSE(p.B_Localiza->Enabled());
        testsupport::PressEsc(f);
    });
    janela->Open("SELECT ROWID, CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE", 1, 2, 3, pgWordSearch);
}

TEST_F(PesquisaGlobal5Test, OneHitConfirmsAtOnceAndReturnsTheResultColumn) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        Type(*p.Word_Search, "frigor");
        EXPECT_TRUE(p.B_Localiza->Enabled());
        PressEnter(f);
        // No button was clicked: the single hit sets the result while Enter is being handled, so
        // this script needs no closing step.
        EXPECT_EQ(p.ModalResult(), rtl::mrOk);
    });
    const rtl::Variant v = janela->Open(kClientes, 1, 2, 3, pgWordSearch);
    EXPECT_DOUBLE_EQ(v.AsFloat(), 4);
}

TEST_F(PesquisaGlobal5Test, EqualOnANumericColumnReadsTheTypedTextAsANumber) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        p.RadioIdentico->SetChecked(true);
        // This overrides the NOME and "Contendo" preselected by Open. The comma is the decimal
        // mark, so the value compared is 250.5, and item 3 is the test for equality.
        Pesquisa(p, "250,5", "LIMITE", 3);
        EXPECT_EQ(p.ModalResult(), rtl::mrOk);
    });
    const rtl::Variant v =
        janela->Open("SELECT CODIGO, NOME, LIMITE FROM MORVA.CLIENTE_TESTE", 1, 2, 3, pgWordSearch);
    // The 2 is the CODIGO of the row found, taken from result column 1, not a number of hits.
    EXPECT_DOUBLE_EQ(v.AsFloat(), 2);
}

TEST_F(PesquisaGlobal5Test, SearchTextWithAQuoteIsFoundAsTypedAndBound) {
    modals.Expect("F_PesquisaGlobal5", [this](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // Clears what opening the window recorded, so the checks below look at the search
        // statement alone.
        spy.Reset();
        // The text must go out as typed. Under a case option it could be sent as "D'ÁVILA", and
        // the checks for "Ávila" would pass without proving anything.
        p.RadioIdentico->SetChecked(true);
        Pesquisa(p, "D'Ávila", "NOME", 2);
        EXPECT_FALSE(Enviado("D'Ávila"));
        // The part after the quote is looked for too, because a literal with a doubled quote would
        // contain "D''Ávila" and slip past the check above.
        EXPECT_FALSE(Enviado("Ávila"));
    });
    EXPECT_DOUBLE_EQ(janela->Open(kClientes, 1, 2, 3, pgWordSearch).AsFloat(), 2);
}

TEST_F(PesquisaGlobal5Test, TwoSearchesLeaveOneWhereLineAndManyHitsStayOpen) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        Pesquisa(p, "pelotas", "CIDADE", 2);
        // Two hits, codes 1 and 3, leave the choice to the user: the window stays open with the
        // first row current and the focus in the grid.
        EXPECT_EQ(p.ModalResult(), rtl::mrNone);
        EXPECT_EQ(p.Query->RecordCount(), 2);
        EXPECT_EQ(p.Query->RecNo(), 1);
        EXPECT_EQ(p.ActiveControl(), p.DBGrid1);
        Pesquisa(p, "a", "NOME", 2);
        // Three rows are more than the two of the first search, so the second one ran over the
        // whole table and did not narrow the earlier hits.
        EXPECT_EQ(p.Query->RecordCount(), 3);
        EXPECT_EQ(LinhasIniciadas(p.Query->SQL, "WHERE "), 1);
        // Both markers must survive each search, since the next one needs them to find its place
        // in the statement.
        EXPECT_EQ(LinhasCom(p.Query->SQL, "/* Clausula WHERE */"), 1);
        EXPECT_EQ(LinhasCom(p.Query->SQL, "/* Clausula ORDER BY */"), 1);
        testsupport::PressEsc(f);
    });
    EXPECT_TRUE(janela->Open(kClientes, 1, 2, 3, pgWordSearch, "CODIGO").IsNull());
}

TEST_F(PesquisaGlobal5Test, ReopenedLookupOffersTheLastTextSelectedOverTheWholeResult) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        Pesquisa(p, "pelotas", "CIDADE", 2);
        testsupport::PressEsc(f);
    });
    // This first opening ends with Esc, which shows that the text is remembered even when the
    // lookup is cancelled.
    janela->Open(kClientes, 1, 2, 3, pgWordSearch);
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // The remembered text is offered but not applied: all four rows are there and no WHERE
        // line exists until the user searches.
        EXPECT_EQ(p.Query->RecordCount(), 4);
        EXPECT_EQ(LinhasIniciadas(p.Query->SQL, "WHERE "), 0);
        EXPECT_EQ(p.Word_Search->Text(), "pelotas");
        // All 7 letters of "pelotas" are selected, so typing replaces them. Without the selection
        // the box would end up with both texts joined.
        EXPECT_EQ(p.Word_Search->SelLength(), 7);
        EXPECT_TRUE(p.B_Localiza->Enabled());
        Type(*p.Word_Search, "Bag");
        EXPECT_EQ(p.Word_Search->Text(), "Bag");
        PressEnter(f);
    });
    // Search column 3 is CIDADE and operator 1 is "begins with", so "Bag" finds the one customer
    // in Bagé, code 2, and confirms at once.
    EXPECT_DOUBLE_EQ(janela->Open(kClientes, 1, 3, 1, pgWordSearch).AsFloat(), 2);
}

TEST_F(PesquisaGlobal5Test, NoHitLeavesTheGridEmpty) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        Pesquisa(p, "zzz");
        EXPECT_TRUE(p.Query->IsEmpty());
        // OK on an empty result has no row to read from, so the caller gets null, the same as
        // after a cancel.
        Click(*p.B_OK);
    });
    EXPECT_TRUE(janela->Open(kClientes, 1, 2, 3, pgWordSearch).IsNull());
}

// One row of the operator table. The boundary values are chosen to tell neighbours apart: "less
// than 3" and "at most 2" both give codes 1 and 2, and would differ if the two operators were
// swapped.
struct CasoOperador {
    const char* name;
    int operador; // item of ComboBox2
    const char* coluna;
    const char* texto;
    // Expected codes in ascending order. The comparison is sensitive to order, which works because
    // the test opens the lookup ordered by CODIGO.
    std::vector<double> codigos;
};

class PesquisaOperadorTest : public PesquisaGlobal5Test,
                             public ::testing::WithParamInterface<CasoOperador> {};

TEST_P(PesquisaOperadorTest, FindsTheRowsOfTheOperator) {
    const CasoOperador& c = GetParam();
    // Capturing by reference is fine here: the script runs inside Open, while the locals of the
    // test are still alive.
    modals.Expect("F_PesquisaGlobal5", [&](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        p.RadioIdentico->SetChecked(true);
        p.ComboBox1->SetItemIndex(p.ComboBox1->Items().IndexOf(c.coluna));
        p.ComboBox2->SetItemIndex(c.operador);
        Retype(*p.Word_Search, c.texto);
        Click(*p.B_Localiza);
        std::vector<double> achados;
        // A search that leaves the query closed gives an empty list, so the case fails on the
        // comparison and not on reading a closed dataset.
        if (p.Query->Active())
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                achados.push_back(p.Query->Fields[0]->AsFloat());
        EXPECT_EQ(achados, c.codigos);
        // Several hits, or none, leave the window open, so the script has to close it.
        p.SetModalResult(rtl::mrCancel);
    });
    janela->Open(kClientes, 1, 1, 1, pgWordSearch, "CODIGO");
}

// One hit confirms at once, so every case finds two rows or none.
INSTANTIATE_TEST_SUITE_P(Operadores, PesquisaOperadorTest,
                         ::testing::Values(CasoOperador{"Iniciado", 0, "CIDADE", "Pel", {1, 3}},
                                           CasoOperador{"Finalizado", 1, "CIDADE", "tas", {1, 3}},
                                           CasoOperador{"Contendo", 2, "NOME", "r", {3, 4}},
                                           CasoOperador{"Igual", 3, "CIDADE", "Pelotas", {1, 3}},
                                           CasoOperador{"Menor", 4, "CODIGO", "3", {1, 2}},
                                           CasoOperador{"MenorIgual", 5, "CODIGO", "2", {1, 2}},
                                           CasoOperador{"Maior", 6, "CODIGO", "2", {3, 4}},
                                           CasoOperador{"MaiorIgual", 7, "CODIGO", "3", {3, 4}},
                                           CasoOperador{"Diferente", 8, "CIDADE", "Bagé", {1, 3}}),
                         [](const ::testing::TestParamInfo<CasoOperador>& i) {
                             // The name becomes part of the test name, where googletest accepts
                             // letters, digits and underscores and requires each to be unique.
                             return std::string(i.param.name);
                         });

struct CasoCaixa {
    const char* name;
    int opcao; // 0 upper, 1 lower, 2 as typed
    const char* texto;
    bool acha;
};

class PesquisaCaixaTest : public PesquisaGlobal5Test, public ::testing::WithParamInterface<CasoCaixa> {};

// The stored name is "abc". Since "ABC" as typed misses it, the comparison itself is sensitive to
// case; "ABC" under the upper-case option can match only if the column is converted along with the
// typed text.
TEST_P(PesquisaCaixaTest, CaseOptionDecidesWhatMatches) {
    const CasoCaixa& c = GetParam();
    modals.Expect("F_PesquisaGlobal5", [&](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        // The order must follow the numbering of opcao, which is used as the index.
        rtl::TRadioButton* opcoes[] = {p.RadioMaiuscula, p.RadioMinuscula, p.RadioIdentico};
        opcoes[c.opcao]->SetChecked(true);
        Pesquisa(p, c.texto, "NOME", 3);
        // A hit has already confirmed the window by itself. After a miss it is still open and must
        // be closed here.
        if (!c.acha) {
            EXPECT_TRUE(p.Query->IsEmpty());
            p.SetModalResult(rtl::mrCancel);
        }
    });
    const rtl::Variant v = janela->Open(kClientes, 1, 2, 1, pgWordSearch);
    if (c.acha)
        EXPECT_DOUBLE_EQ(v.AsFloat(), 1);
    else
        EXPECT_TRUE(v.IsNull());
}

INSTANTIATE_TEST_SUITE_P(Caixa, PesquisaCaixaTest,
                         ::testing::Values(CasoCaixa{"MaiusculasTypedUpper", 0, "ABC", true},
                                           CasoCaixa{"MaiusculasTypedLower", 0, "abc", true},
                                           CasoCaixa{"MinusculasTypedUpper", 1, "ABC", true},
                                           CasoCaixa{"IdenticoSameCase", 2, "abc", true},
                                           CasoCaixa{"IdenticoOtherCase", 2, "ABC", false}),
                         [](const ::testing::TestParamInfo<CasoCaixa>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(PesquisaGlobal5Test, TitleClickReplacesTheOrderAndKeepsTheSearch) {
    modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        Pesquisa(p, "pelotas", "CIDADE", 2);
        ASSERT_EQ(p.Query->RecordCount(), 2);
        p.DBGrid1->ClickTitle(1);
        // The second click on the same title shows that the order line is replaced and not added
        // again, and that the order ends up ascending, unlike the alternating order of
        // TF_PesquisaGlobal.
        p.DBGrid1->ClickTitle(1);
        EXPECT_EQ(LinhasIniciadas(p.Query->SQL, "ORDER BY "), 1);
        // The order line has to be the last one, since SQL takes ORDER BY after the WHERE line of
        // the search.
        EXPECT_EQ(p.Query->SQL[p.Query->SQL.Count() - 1], "ORDER BY \"NOME\"");
        EXPECT_EQ(p.Query->RecordCount(), 2);
        // Codes 1 and 3 remain, and "Casa de Carnes Sul" sorts before "abc" because capitals come
        // first.
        EXPECT_EQ(p.Query->Fields[1]->AsString(), "Casa de Carnes Sul");
        p.SetModalResult(rtl::mrCancel);
    });
    janela->Open(kClientes, 1, 2, 3, pgWordSearch, "CODIGO");
}

TEST_F(PesquisaGlobal5Test, FailingStatementRaisesBeforeTheWindowShows) {
    // No window script is registered: the statement has to fail while Open is still preparing, and
    // the exception must reach the caller.
    EXPECT_THROW(janela->Open("SELECT NADA FROM MORVA.TABELA_QUE_NAO_EXISTE", 1, 1, 1, pgSingle),
                 rtl::Exception);
    EXPECT_TRUE(modals.Shown().empty());
}

// ---- TF_PesquisaGlobal2: no ROWID handling, no confirmation on one hit.

TEST_F(PesquisaGlobal5Test, PesquisaGlobal2KeepsOneHitOpenAndConfirmsWithEnterInTheGrid) {
    auto* j2 = rtl::New<TF_PesquisaGlobal2>(&app.App());
    modals.Expect("F_PesquisaGlobal2", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal2&>(f);
        // The operator list differs from that of TF_PesquisaGlobal5, where item 0 is "begins
        // with", so operator numbers cannot be carried over from one window to the other.
        EXPECT_EQ(p.ComboBox2->Items()[0], "Contendo");
        EXPECT_EQ(p.ComboBox1->Items()[0], "ROWID");
        EXPECT_EQ(p.B_Pesquisa->Name(), "B_Pesquisa");
        p.ComboBox1->SetItemIndex(p.ComboBox1->Items().IndexOf("NOME"));
        Retype(*p.Word_Search, "frigor");
        PressEnter(f);
        EXPECT_EQ(p.ModalResult(), rtl::mrNone);
        EXPECT_EQ(p.Query->RecordCount(), 1);
        EXPECT_EQ(p.ActiveControl(), p.DBGrid1);
        // The first Enter searched and moved the focus to the grid; the second one, pressed there,
        // confirms the row.
        PressEnter(f);
    });
    EXPECT_DOUBLE_EQ(
        j2->Open("SELECT ROWID, CODIGO, NOME FROM MORVA.CLIENTE_TESTE", 2, 3, 1, pgWordSearch).AsFloat(), 4);
}

// ---- TF_PesquisaGlobal: the caller's query and its WordSearch parameter.

TEST_F(PesquisaGlobal5Test, PesquisaGlobalSearchesThroughTheParameterAndKeepsTheRow) {
    auto* j = rtl::New<TF_PesquisaGlobal>(&app.App());
    // Only the column is converted to upper case here, so "casa" can be found only if the window
    // puts it into the parameter in upper case.
    j->Query->SQL.SetText("SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE WHERE UPPER(NOME) LIKE :WordSearch");
    j->ResultField = 2;
    j->WordSearch = true;
    modals.Expect("F_PesquisaGlobal", [](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
        // All four rows show before anything is typed, so the parameter must start with a value
        // that matches every name.
        EXPECT_EQ(p.Query->RecordCount(), 4);
        EXPECT_EQ(p.ActiveControl(), p.Word_Search);
        p.RadioButton2->SetChecked(true);
        Type(*p.Word_Search, "casa");
        PressEnter(f);
        ASSERT_EQ(p.Query->RecordCount(), 1);
        Click(*p.B_OK);
    });
    EXPECT_EQ(j->Open().AsString(), "Casa de Carnes Sul");
    // The other columns of the confirmed row can still be read after Open returns. Positions count
    // from 1, and one past the two selected columns gives null.
    EXPECT_DOUBLE_EQ(j->GetResults(1).AsFloat(), 3);
    EXPECT_TRUE(j->GetResults(3).IsNull());
}

TEST_F(PesquisaGlobal5Test, PesquisaGlobalTitleClicksAlternateAndAFailureRestoresTheText) {
    auto* j = rtl::New<TF_PesquisaGlobal>(&app.App());
    j->Query->SQL.SetText("SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE");
    modals.Expect("F_PesquisaGlobal", [this](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
        p.DBGrid1->ClickTitle(1);
        EXPECT_NE(p.Query->SQL.Text().find("order by \"NOME\" ASC /* ORDER ASC */"), std::string::npos);
        EXPECT_EQ(p.Query->Fields[1]->AsString(), "Açougue D'Ávila");
        p.DBGrid1->ClickTitle(1);
        EXPECT_NE(p.Query->SQL.Text().find("order by \"NOME\" DESC /* ORDER DESC */"), std::string::npos);
        const std::string antes = p.Query->SQL.Text();
        spy.FailStatement(1);
        // The message appears during the click below, so it has to be expected beforehand.
        dialogs.Expect("Erro no filtro!");
        p.DBGrid1->ClickTitle(0);
        // The failed click must bring back the previous statement, with its descending order, and
        // leave the query open so the user can go on.
        EXPECT_EQ(p.Query->SQL.Text(), antes);
        EXPECT_TRUE(p.Query->Active());
        Click(*p.B_Cancela);
    });
    EXPECT_TRUE(j->Open().IsNull());
}

} // namespace
} // namespace kortavo::testing
