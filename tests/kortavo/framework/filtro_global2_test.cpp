// The filter builder: each operator's condition with bound values, connectors, the statement it
// leaves between the markers, dates, rejected tests, and the list query's own parameters.
#include "kortavo/framework/C_FiltroGlobal2.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::Type;

// One row of the filter dialog, held as the text a user would enter. Confirma writes these rows
// into the dialog's criteria table and presses a button, Filtro rewrites the list query between
// its two marker comments, and the tests then compare the rows, the statement text and the
// dialog's OK flag. Dates and numbers stay text here, and valor2 matters only to ENTRE.
struct Criterio {
    std::string conector, campo, operador, valor1, valor2;
};

// Each marker must stand on its own line, because the filter's condition goes between them. The
// ORDER BY after the second marker has to survive filtering, and it gives the row order that the
// expected code lists rely on.
constexpr const char* kLista =
    "SELECT CODIGO, NOME, CIDADE, LIMITE, DESDE FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\nORDER BY CODIGO";

// Keeps an open list query and one dialog for the whole test. Since the dialog is reused, criteria
// from one Confirma remain in Q_Criterio; a test that filters twice closes and reopens that query
// to start from an empty table.
class FiltroGlobal2Test : public BasesFixture {
protected:
    void SetUp() override {
        BasesFixture::SetUp();
        lista = std::make_unique<rtl::TQuery>("MainTable");
        lista->SQL.SetText(kLista);
        lista->Open();
        // The dialog is created with the application as its owner, so the fixture holds a plain
        // pointer and does not delete it, unlike the list query.
        filtro = rtl::New<TF_FiltroGlobal2>(&app.App());
    }
    // Types the criteria as rows of the dialog's table, then confirms.
    void Confirma(const std::vector<Criterio>& criterios, rtl::TModalResult resultado = rtl::mrOk) {
        // The callback runs inside the Filtro call below, so it must be registered first.
        modals.Expect("F_FiltroGlobal2", [this, criterios, resultado](rtl::TCustomForm& f) {
            rtl::TDataSet& q = *filtro->Q_Criterio;
            for (const Criterio& c : criterios) {
                q.Append();
                q.FieldByName("CONECTOR")->SetAsString(c.conector);
                q.FieldByName("CAMPO")->SetAsString(c.campo);
                q.FieldByName("OPERADOR")->SetAsString(c.operador);
                q.FieldByName("VALOR1")->SetAsString(c.valor1);
                q.FieldByName("VALOR2")->SetAsString(c.valor2);
                q.Post();
            }
            Click(resultado == rtl::mrOk ? *filtro->B_OK : *filtro->B_Cancela);
            // Pressing OK gives mrOk even for criteria that are refused afterwards. Tests
            // therefore read filtro->OK, not the modal result, to learn whether the filter was
            // applied.
            EXPECT_EQ(f.ModalResult(), resultado);
        });
        filtro->Filtro(*lista);
    }
    // Returns the codes in the list's current order and leaves the cursor at the end, so a check
    // of the current record must come before this call.
    std::vector<double> Codigos() {
        std::vector<double> v;
        for (lista->First(); !lista->Eof(); lista->Next())
            v.push_back(lista->FieldByName("CODIGO")->AsFloat());
        return v;
    }
    std::unique_ptr<rtl::TQuery> lista;
    TF_FiltroGlobal2* filtro = nullptr;
};

// codigos is compared element by element, so the codes must be written in ascending order, as the
// list sorts them.
struct CasoFiltro {
    const char* name;
    Criterio criterio;
    std::vector<double> codigos;
};

class FiltroOperadorTest : public FiltroGlobal2Test, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltroOperadorTest, SelectsTheRowsOfTheOperator) {
    const CasoFiltro& c = GetParam();
    // Forgets the statements sent while the fixture was being set up, so the search below sees
    // only those of the filter.
    spy.Reset();
    Confirma({c.criterio});
    EXPECT_TRUE(filtro->OK);
    EXPECT_EQ(Codigos(), c.codigos);
    // Typed values travel as parameters, never inside the statement.
    if (c.criterio.valor1.size() > 2) {
        EXPECT_FALSE(Enviado(c.criterio.valor1)) << c.criterio.valor1;
    }
}

// Several cases depend on edges in the test rows. Row 1 has a limit of exactly 100, so MAIOR 100
// must leave it out. Row 4 has no city, so NULO finds it while DIFERENTE Pelotas returns only row
// 2, because a comparison with null is not true in SQL. The padded city must match after trimming,
// the code list accepts uneven spaces, and the names with an apostrophe must work without breaking
// the statement.
INSTANTIATE_TEST_SUITE_P(
    Operadores, FiltroOperadorTest,
    ::testing::Values(
        CasoFiltro{"Contendo", {"E", "NOME", "CONTENDO", "Carnes", ""}, {3}},
        CasoFiltro{"Iniciado", {"E", "NOME", "INICIADO", "Casa", ""}, {3}},
        CasoFiltro{"Finalizado", {"E", "NOME", "FINALIZADO", "Norte", ""}, {4}},
        CasoFiltro{"EntreDatasInclusive", {"E", "DESDE", "ENTRE", "01/02/2024", "29/02/2024"}, {1, 2, 3}},
        CasoFiltro{"Dentro", {"E", "CODIGO", "DENTRO", "1, 3,4", ""}, {1, 3, 4}},
        CasoFiltro{"Nulo", {"E", "CIDADE", "NULO", "", ""}, {4}},
        CasoFiltro{"Igual", {"E", "CIDADE", "IGUAL", " Pelotas ", ""}, {1, 3}},
        CasoFiltro{"Maior", {"E", "LIMITE", "MAIOR", "100", ""}, {2, 4}},
        CasoFiltro{"MaiorIgual", {"E", "LIMITE", "MAIOR IGUAL", "250", ""}, {2, 4}},
        CasoFiltro{"Menor", {"E", "CODIGO", "MENOR", "2", ""}, {1}},
        CasoFiltro{"MenorIgual", {"E", "CODIGO", "MENOR IGUAL", "2", ""}, {1, 2}},
        CasoFiltro{"Diferente", {"E", "CIDADE", "DIFERENTE", "Pelotas", ""}, {2}},
        CasoFiltro{"AspasNoValor", {"E", "NOME", "IGUAL", "Açougue D'Ávila", ""}, {2}},
        CasoFiltro{"AspasContendo", {"E", "NOME", "CONTENDO", "D'Á", ""}, {2}}),
    [](const ::testing::TestParamInfo<CasoFiltro>& i) { return std::string(i.param.name); });

// Both criteria carry OU, yet only the second produces OR; the first condition starts with blanks
// instead. The whole statement is compared line by line, which also fixes the parameter numbering
// from 1.
TEST_F(FiltroGlobal2Test, StatementKeepsOneMarkerOfEachAndTheFirstConnectorIsIgnored) {
    Confirma({{"OU", "CIDADE", "IGUAL", "Bagé", ""}, {"OU", "CODIGO", "IGUAL", "4", ""}});
    EXPECT_EQ(Codigos(), (std::vector<double>{2, 4}));
    const std::vector<std::string> esperadas = {
        "SELECT CODIGO, NOME, CIDADE, LIMITE, DESDE FROM MORVA.CLIENTE_TESTE",
        "/* Clausula WHERE */",
        "WHERE ",
        "  \"CIDADE\" = :FILTRO_1",
        "OR  \"CODIGO\" = :FILTRO_2",
        "/* Clausula ORDER BY */",
        "ORDER BY CODIGO"};
    EXPECT_EQ(lista->SQL.Strings().Lines(), esperadas);
    // A second filter replaces the first.
    filtro->Q_Criterio->Close();
    filtro->Q_Criterio->Open();
    Confirma({{"E", "CIDADE", "IGUAL", "Pelotas", ""}, {"E", "LIMITE", "IGUAL", "100", ""}});
    // Pelotas matches rows 1 and 3, and the limit of 100 leaves only row 1.
    EXPECT_EQ(Codigos(), std::vector<double>{1});
    EXPECT_EQ(LinhasCom(lista->SQL, "/* Clausula WHERE */"), 1);
    EXPECT_EQ(LinhasCom(lista->SQL, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(LinhasIniciadas(lista->SQL, "WHERE "), 1);
    // Lines count from 0: the SELECT, the marker, WHERE, the first condition, then this one.
    // Numbering starts again for each filter, so it is FILTRO_2 and not FILTRO_4.
    EXPECT_EQ(lista->SQL[4], "AND  \"LIMITE\" = :FILTRO_2");
}

TEST_F(FiltroGlobal2Test, NoCriteriaShowsAllRows) {
    Confirma({{"E", "CIDADE", "IGUAL", "Pelotas", ""}});
    // Confirms that the first filter really narrowed the list; otherwise four rows at the end
    // would prove nothing.
    ASSERT_EQ(Codigos().size(), 2u);
    filtro->Q_Criterio->Close();
    filtro->Q_Criterio->Open();
    // Confirming an empty table counts as success and removes the earlier WHERE line, not just its
    // conditions.
    Confirma({});
    EXPECT_TRUE(filtro->OK);
    EXPECT_EQ(Codigos(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(LinhasIniciadas(lista->SQL, "WHERE "), 0);
    EXPECT_EQ(lista->SQL[lista->SQL.Count() - 1], "ORDER BY CODIGO");
}

// The criterion is typed in full before Cancel is pressed, so the unchanged statement shows that
// only confirming applies it.
TEST_F(FiltroGlobal2Test, CancelChangesNothing) {
    const std::string antes = lista->SQL.Text();
    Confirma({{"E", "CIDADE", "IGUAL", "Pelotas", ""}}, rtl::mrCancel);
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(lista->SQL.Text(), antes);
    EXPECT_EQ(Codigos().size(), 4u);
}

// 31/02/2024 has the right shape but names no real day, so the refusal depends on the calendar and
// not only on the format. The message is matched exactly, including its line feed before carriage
// return.
TEST_F(FiltroGlobal2Test, InvalidDateIsRefusedWithItsMessageAndTheListStays) {
    const std::string antes = lista->SQL.Text();
    dialogs.Expect("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    Confirma({{"E", "DESDE", "IGUAL", "31/02/2024", ""}});
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(lista->SQL.Text(), antes);
    EXPECT_TRUE(lista->Active());
    EXPECT_EQ(Codigos().size(), 4u);
}

TEST_F(FiltroGlobal2Test, RejectedTestShowsItsMessageAndLeavesTheListAsItWas) {
    const std::string antes = lista->SQL.Text();
    // Puts the cursor on a row other than the first, so that a list reopened or moved by the
    // rejected filter would show in the last check.
    lista->Locate("CODIGO", 3.0);
    dialogs.Expect("Erro no Critério de Seleção!");
    // The server refuses the letters where it expects a number.
    spy.Reset();
    // The refusal is injected on the first statement after the reset, so the test does not depend
    // on how the server would treat abc.
    spy.FailStatement(1, 1722, "ORA-01722: invalid number");
    Confirma({{"E", "LIMITE", "MAIOR", "abc", ""}});
    ASSERT_EQ(spy.Count(), 1);
    // The trial statement carries a condition that is false for every row, so it tests whether the
    // server accepts the criteria without fetching data. A count of 1 shows that the list itself
    // was not run again.
    EXPECT_NE(spy.Statements()[0].find("AND 1 = 0"), std::string::npos);
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(lista->SQL.Text(), antes);
    EXPECT_TRUE(lista->Active());
    EXPECT_EQ(lista->FieldByName("CODIGO")->AsFloat(), 3);
}

// An unknown column leaves Filtro as an exception instead of a message box, and it does so before
// the list's statement is touched.
TEST_F(FiltroGlobal2Test, ColumnThatIsNoFieldRaisesAndAppliesNothing) {
    const std::string antes = lista->SQL.Text();
    EXPECT_THROW(Confirma({{"E", "NAO_EXISTE", "IGUAL", "1", ""}}), rtl::Exception);
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(lista->SQL.Text(), antes);
}

// The list's own condition sits in an inner SELECT, so the WHERE added at the marker belongs to
// the outer one and the two cannot collide. NVL counts a missing limit as 0, and the minimum of
// 100 drops row 3. After filtering, that parameter must still hold 100 beside the filter's own.
TEST_F(FiltroGlobal2Test, ListParametersKeepTheirValues) {
    lista->Close();
    lista->SQL.SetText(
        "SELECT * FROM (SELECT CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE "
        "WHERE NVL(LIMITE, 0) >= :LIMITE_MINIMO)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
        "ORDER BY CODIGO");
    lista->ParamByName("LIMITE_MINIMO").SetAsFloat(100);
    lista->Open();
    ASSERT_EQ(Codigos(), (std::vector<double>{1, 2, 4}));
    Confirma({{"E", "NOME", "CONTENDO", "o", ""}});
    EXPECT_TRUE(filtro->OK);
    EXPECT_EQ(Codigos(), (std::vector<double>{2, 4}));
    EXPECT_DOUBLE_EQ(lista->ParamByName("LIMITE_MINIMO").AsFloat(), 100);
}

// Follows a single criterion through its changes. A new row starts with E, the first field and
// IGUAL; the second value can be edited only under ENTRE, and the first is locked under NULO.
TEST_F(FiltroGlobal2Test, CriteriaEditingThroughTheControls) {
    modals.Expect("F_FiltroGlobal2", [this](rtl::TCustomForm&) {
        // The field choices must follow the column order of the list's SELECT, which is also why a
        // new row starts on CODIGO.
        const std::vector<std::string> campos = {"CODIGO", "NOME", "CIDADE", "LIMITE", "DESDE"};
        EXPECT_EQ(filtro->DBComboBox1->Items().Lines(), campos);
        Click(*filtro->nbInsert);
        rtl::TDataSet& q = *filtro->Q_Criterio;
        EXPECT_EQ(q.FieldByName("CONECTOR")->AsString(), "E");
        EXPECT_EQ(q.FieldByName("OPERADOR")->AsString(), "IGUAL");
        EXPECT_EQ(q.FieldByName("CAMPO")->AsString(), "CODIGO");
        filtro->DBComboBox1->Pick(filtro->DBComboBox1->Items().IndexOf("CIDADE"));
        EXPECT_EQ(q.FieldByName("CAMPO")->AsString(), "CIDADE");
        // The read-only state is checked after a click on the edit each time, so the click belongs
        // to the step being tested.
        Click(*filtro->DBEdit2);
        EXPECT_TRUE(filtro->DBEdit2->ReadOnly());
        filtro->DBComboBox2->Pick(filtro->DBComboBox2->Items().IndexOf("ENTRE"));
        Click(*filtro->DBEdit2);
        EXPECT_FALSE(filtro->DBEdit2->ReadOnly());
        Type(*filtro->DBEdit1, "A");
        Type(*filtro->DBEdit2, "C");
        // Leaving ENTRE must clear the second value but keep the first, so A stays and C goes.
        filtro->DBComboBox2->Pick(filtro->DBComboBox2->Items().IndexOf("IGUAL"));
        EXPECT_TRUE(q.FieldByName("VALOR2")->IsNull());
        EXPECT_EQ(filtro->DBEdit1->Text(), "A");
        // NULO takes no value, so the first one must be cleared too; otherwise the A typed earlier
        // would linger in the criterion.
        filtro->DBComboBox2->Pick(filtro->DBComboBox2->Items().IndexOf("NULO"));
        EXPECT_TRUE(q.FieldByName("VALOR1")->IsNull());
        Click(*filtro->DBEdit1);
        EXPECT_TRUE(filtro->DBEdit1->ReadOnly());
        Click(*filtro->B_OK);
    });
    filtro->Filtro(*lista);
    EXPECT_TRUE(filtro->OK);
    EXPECT_EQ(Codigos(), std::vector<double>{4});
    // IS NULL stands alone, with no parameter in the condition.
    EXPECT_EQ(lista->SQL[3], "  \"CIDADE\" IS NULL");
}

// Nothing posts the row or leaves the edit between typing and pressing OK, so the dialog itself
// must move the pending text into VALOR1 before it builds the condition. If that text were lost,
// row 2 would not be the result.
TEST_F(FiltroGlobal2Test, TypedValueReachesTheCriterionWhenOkIsPressed) {
    modals.Expect("F_FiltroGlobal2", [this](rtl::TCustomForm&) {
        Click(*filtro->nbInsert);
        filtro->DBComboBox1->Pick(filtro->DBComboBox1->Items().IndexOf("CIDADE"));
        Type(*filtro->DBEdit1, "Bagé");
        Click(*filtro->B_OK);
    });
    filtro->Filtro(*lista);
    EXPECT_EQ(Codigos(), std::vector<double>{2});
}

} // namespace
} // namespace kortavo::testing
