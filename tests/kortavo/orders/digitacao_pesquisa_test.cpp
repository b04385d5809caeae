// The order list's search: the period by the server's date, the direct searches by number, the
// situation boxes, each operator on a text and a number field, the one-hit Enter; the button
// states by the current order, the footer and the print marks.
#include "platform/core/SysUtils.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

// Drives the order list window through a session per test: the data is prepared, Abre opens the
// window, Busca runs a search, and the test then reads what is left behind. That is the parameters
// and SQL text of MainTable, the rows in the order Numeros returns them, or the state of the
// controls. The period arithmetic and the operators are tabled in two parameterised suites; the
// other tests each script a short sequence on one window, so their steps depend on the ones
// before. Expected order numbers are literals from the demo data, 1001 to 1009, and change with
// it.
double Dia(int d, int m, int a) {
    return rtl::EncodeDate(a, m, d);
}

struct CasoPeriodo {
    const char* name;
    double relogio;
    // Index in ComboPeriodo: 0 today, 1 yesterday, 2 this week, 3 last week, 4 this month, 5 last
    // month. Index 6, the custom range, has its own test.
    int periodo;
    // Expected first and last day as whole days. The last day is itself part of the period, so
    // "today" has the same value in both.
    double de, ate;
};

class Periodo : public DigitacaoFixture, public ::testing::WithParamInterface<CasoPeriodo> {
protected:
    // Replaces the base fixture's set-up, because each case needs its own clock and calls Prepara
    // with it in the test body.
    void SetUp() override {}
};

TEST_P(Periodo, RangeByTheServerDateWithWeeksFromMonday) {
    const CasoPeriodo& c = GetParam();
    // The added 0.4 sets the clock to 09:36 of the day. The bounds must still come out as whole
    // days, so a time part left in either of them fails the comparison.
    Prepara("GERENTE", c.relogio + 0.4);
    Abre(1);
    Busca(0, "=", "", c.periodo);
    // On Sunday 10/03/2024 "this week" goes back six days to Monday 04/03, and "last week" ends
    // the day before that Monday, giving 26/02 to 03/03. A week starting on Sunday would give
    // other bounds for both.
    EXPECT_DOUBLE_EQ(janela->MainTable->ParamByName("DATA").AsDateTime(), c.de);
    EXPECT_DOUBLE_EQ(janela->MainTable->ParamByName("DATA_FINAL").AsDateTime(), c.ate);
}

// 04/03/2024 is a Monday, 10/03/2024 a Sunday, 01/03/2024 follows a leap February.
INSTANTIATE_TEST_SUITE_P(
    Casos, Periodo,
    ::testing::Values(
        CasoPeriodo{"SegundaHoje", Dia(4, 3, 2024), 0, Dia(4, 3, 2024), Dia(4, 3, 2024)},
        CasoPeriodo{"SegundaOntem", Dia(4, 3, 2024), 1, Dia(3, 3, 2024), Dia(3, 3, 2024)},
        CasoPeriodo{"SegundaEstaSemana", Dia(4, 3, 2024), 2, Dia(4, 3, 2024), Dia(4, 3, 2024)},
        CasoPeriodo{"SegundaSemanaPassada", Dia(4, 3, 2024), 3, Dia(26, 2, 2024), Dia(3, 3, 2024)},
        CasoPeriodo{"DomingoEstaSemana", Dia(10, 3, 2024), 2, Dia(4, 3, 2024), Dia(10, 3, 2024)},
        CasoPeriodo{"DomingoSemanaPassada", Dia(10, 3, 2024), 3, Dia(26, 2, 2024), Dia(3, 3, 2024)},
        CasoPeriodo{"DomingoEsteMes", Dia(10, 3, 2024), 4, Dia(1, 3, 2024), Dia(10, 3, 2024)},
        CasoPeriodo{"PrimeiroMesPassado", Dia(1, 3, 2024), 5, Dia(1, 2, 2024), Dia(29, 2, 2024)},
        CasoPeriodo{"PrimeiroEsteMes", Dia(1, 3, 2024), 4, Dia(1, 3, 2024), Dia(1, 3, 2024)}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DigitacaoFixture, ACustomPeriodUsesTheDateEdits) {
    Abre(1);
    // The range starts one day after the demo orders, so an empty list shows that the two edits
    // set the bounds.
    janela->Data->SetDate(rtl::TDateTime(Dia(2, 3, 2024)));
    janela->DataFinal->SetDate(rtl::TDateTime(Dia(5, 3, 2024)));
    Busca(0, "=", "", 6);
    EXPECT_TRUE(janela->MainTable->IsEmpty()) << "the demo orders are of 01/03/2024";
    janela->ComboPeriodo->SetItemIndex(6);
    // The handler is called directly, as if the user had closed the list; the panel with the date
    // edits must be visible after it.
    janela->ComboPeriodoCloseUp(janela->ComboPeriodo);
    EXPECT_TRUE(janela->pnData->Visible());
}

TEST_F(DigitacaoFixture, ANumberTypedDisablesAndIgnoresPeriodAndSituations) {
    Abre(1);
    janela->ComboCampo->SetItemIndex(0);
    janela->ComboCampoCloseUp(janela->ComboCampo);
    // No handler is called after this, so the controls below have to be disabled by the text
    // change itself. Clearing the text further down must enable them again in the same way.
    janela->Word_Search->SetText("1001");
    for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{
             janela->ComboPeriodo, janela->ComboTipoData, janela->Data, janela->gbSituacao,
             janela->cbAprovados, janela->cbTodasSituacoes, janela->cb_somente_aguardando_liberacao})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    // Order 1001 is approved and dated on the server's day, so either the cleared box or the
    // period "yesterday" would hide it if the search still applied them.
    janela->cbAprovados->SetChecked(false);
    Busca(0, "=", "1001", 1); // "Ontem" and without "Aprovados": still found
    EXPECT_EQ(Numeros(), std::vector<int>{1001});
    // The date condition has to be gone from the statement, not merely widened.
    EXPECT_EQ(rtl::Trim(janela->MainTable->SQL.Text()).find("TIPO_DATA"), std::string::npos);
    janela->Word_Search->SetText("");
    EXPECT_TRUE(janela->ComboPeriodo->Enabled());
    EXPECT_TRUE(janela->cbAprovados->Enabled());
    Busca(2, "=", "1"); // by load list: direct as well
    EXPECT_EQ(Numeros(), std::vector<int>{1004});
}

TEST_F(DigitacaoFixture, NoneOrAllSituationBoxesAddNoCondition) {
    Abre(1);
    Busca();
    // The list before any box is changed is the reference for the search with no box checked.
    const std::vector<int> todos = Numeros();
    EXPECT_EQ(janela->MainTable->SQL.Text().find("SITUACAO_PED IN"), std::string::npos);
    for (rtl::TCheckBox* c : janela->CaixasSituacao())
        c->SetChecked(false);
    EXPECT_FALSE(janela->cbTodasSituacoes->Checked());
    // No box checked means no restriction, so the full list comes back rather than an empty one.
    // An IN with nothing between its brackets would not even be valid SQL.
    Busca();
    EXPECT_EQ(Numeros(), todos);
    EXPECT_EQ(janela->MainTable->SQL.Text().find("SITUACAO_PED IN"), std::string::npos);
    janela->cbCancelados->SetChecked(true);
    janela->cbFaturados->SetChecked(true);
    Busca();
    // The comparison includes the order of the rows: the highest number comes first, whichever box
    // was checked first.
    EXPECT_EQ(Numeros(), (std::vector<int>{1007, 1006}));
    janela->cbTodasSituacoes->SetChecked(true);
    for (rtl::TCheckBox* c : janela->CaixasSituacao())
        EXPECT_TRUE(c->Checked());
    // The link works both ways. Checking cbTodasSituacoes has just set each situation box; now one
    // click clears a single box, which must clear cbTodasSituacoes, and the second click completes
    // the set and checks it again.
    janela->cbPendentes->UserClick();
    EXPECT_FALSE(janela->cbTodasSituacoes->Checked());
    janela->cbPendentes->UserClick();
    EXPECT_TRUE(janela->cbTodasSituacoes->Checked());
}

struct CasoOperador {
    const char* name;
    // Index in ComboCampo. The cases use 0 for the order number, 1 for the category, 3 for the
    // customer, 4 for the CNPJ and 6 for the region.
    int campo;
    const char* operador;
    const char* texto;
    // Expected numbers in list order, highest first, since the vectors are compared element by
    // element.
    std::vector<int> numeros;
};

class Operador : public DigitacaoFixture, public ::testing::WithParamInterface<CasoOperador> {};

TEST_P(Operador, EachOperatorOnATextAndANumberField) {
    const CasoOperador& c = GetParam();
    Abre(1);
    Busca(c.campo, c.operador, c.texto);
    EXPECT_EQ(Numeros(), c.numeros);
    EXPECT_NE(janela->MainTable->SQL.Text().find(":VALOR_PESQUISA"), std::string::npos)
        << "the value is bound";
    // The typed text may reach the database only through the parameter, never as a quoted literal
    // in the statement.
    EXPECT_EQ(janela->MainTable->SQL.Text().find(std::string("'") + c.texto), std::string::npos);
}

// The text operators also work on the digits of a number: "Finalizado" with 7 finds 1007, and
// "Iniciado" with 1000 finds nothing because the numbers start at 1001. The customer cases rest on
// customer 101 having four orders, 102 three and 103 two, so "Contendo" 2 gives the orders of 102
// and ">" 102 those of 103.
INSTANTIATE_TEST_SUITE_P(
    Casos, Operador,
    ::testing::Values(
        CasoOperador{
            "NumeroContendo", 0, "Contendo", "00", {1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001}},
        CasoOperador{"NumeroIniciado", 0, "Iniciado", "1000", {}},
        CasoOperador{"NumeroFinalizado", 0, "Finalizado", "7", {1007}},
        CasoOperador{"NumeroIgual", 0, "=", "1004", {1004}},
        CasoOperador{"NumeroMenor", 0, "<", "1003", {1002, 1001}},
        CasoOperador{"NumeroMenorIgual", 0, "<=", "1002", {1002, 1001}},
        CasoOperador{"NumeroMaior", 0, ">", "1008", {1009}},
        CasoOperador{"NumeroMaiorIgual", 0, ">=", "1008", {1009, 1008}},
        CasoOperador{"NumeroDiferente", 0, "<>", "1001", {1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002}},
        CasoOperador{"ClienteIgual", 3, "=", "101", {1009, 1005, 1003, 1001}},
        CasoOperador{"ClienteFinalizado", 3, "Finalizado", "3", {1008, 1006}},
        CasoOperador{
            "ClienteIniciado", 3, "Iniciado", "10", {1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001}},
        CasoOperador{"ClienteContendo", 3, "Contendo", "2", {1007, 1004, 1002}},
        CasoOperador{"ClienteMaior", 3, ">", "102", {1008, 1006}},
        CasoOperador{"CnpjIniciado", 4, "Iniciado", "22.333", {1007, 1004, 1002}},
        CasoOperador{"RegiaoDiferente", 6, "<>", "1", {1008, 1007, 1006, 1004, 1002}},
        CasoOperador{"CategoriaIgual", 1, "=", "2", {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DigitacaoFixture, ATextForANumberFieldIsReportedAndNothingSearched) {
    Abre(1);
    // A good search first leaves the table open, so finding it closed later is the effect of the
    // rejected one.
    Busca();
    // Forgets the statements of the good search; the loop below then sees only what the rejected
    // search sent, which must not include the order query.
    spy.Reset();
    EXPECT_THROW(Busca(3, "=", "ABC"), rtl::Exception);
    EXPECT_FALSE(janela->MainTable->Active());
    for (const std::string& s : spy.Statements())
        EXPECT_EQ(s.find("MORVA_VEN.PEDIDO PEDIDO"), std::string::npos) << s;
}

TEST_F(DigitacaoFixture, EnterOnANumberWithOneHitAltersWithTwoOnlyLists) {
    Abre(1);
    janela->ComboCampo->SetItemIndex(0);
    janela->ComboOperador->SetItemIndex(3);
    janela->Word_Search->SetText("1004");
    rtl::Word enter = 13;
    janela->Word_SearchKeyDown(janela->Word_Search, enter, {});
    EXPECT_EQ(Numeros(), std::vector<int>{1004});
    // The counter goes up each time an order is opened for alteration, here because the search had
    // exactly one hit.
    EXPECT_EQ(janela->alteracoes, 1);
    // Gives a second order the number 1004, so the same search now has two hits and there is no
    // single order to open.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 1004 WHERE SEQUENCIAL_PEDIDO = 1005");
    janela->Word_SearchKeyDown(janela->Word_Search, enter, {});
    EXPECT_EQ(Numeros().size(), 2u);
    EXPECT_EQ(janela->alteracoes, 1);
    // With this flag set the search still runs and lists 1001, but its single hit is not opened.
    // Tab starts the search just as Enter does.
    janela->ChamadaTelaDetalhe = true;
    janela->Word_Search->SetText("1001");
    rtl::Word tab = 9;
    janela->Word_SearchKeyDown(janela->Word_Search, tab, {});
    EXPECT_EQ(Numeros(), std::vector<int>{1001});
    EXPECT_EQ(janela->alteracoes, 1) << "not while the list refreshes after a child window";
}

TEST_F(DigitacaoFixture, ButtonStatesFollowTheCurrentOrder) {
    // Done before the search, so the contract is already in the row that is loaded.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET ID_CONTRATO = 5 WHERE SEQUENCIAL_PEDIDO = 1002");
    Abre(1);
    Busca();
    Vai(1004);
    // The button states are worked out in this handler, so it is called after each Vai, before the
    // buttons are read.
    janela->view_PedidoFocusedRecordChanged();
    EXPECT_FALSE(janela->B_Carregamento->Enabled()) << "on an expedited load list";
    EXPECT_TRUE(janela->B_Cancela->Enabled());
    EXPECT_TRUE(janela->B_Altera->Enabled());
    Vai(1006);
    janela->view_PedidoFocusedRecordChanged();
    EXPECT_FALSE(janela->B_Cancela->Enabled());
    EXPECT_FALSE(janela->B_Carregamento->Enabled());
    Vai(1002);
    janela->view_PedidoFocusedRecordChanged();
    EXPECT_FALSE(janela->B_Altera->Enabled()) << "an order with a contract";
    EXPECT_TRUE(janela->B_Carregamento->Enabled());
    janela->view_PedidoDblClick(nullptr);
    EXPECT_EQ(janela->alteracoes, 0) << "a double click does nothing on it";
    Vai(1001);
    janela->view_PedidoFocusedRecordChanged();
    janela->view_PedidoDblClick(nullptr);
    // The same double click opens an order without a contract, which shows that the zero above
    // came from the contract and not from a handler that does nothing.
    EXPECT_EQ(janela->alteracoes, 1);
}

TEST_F(DigitacaoFixture, CancelIsOnlyForUsersWhoMayCancel) {
    // The user changes before the window opens, so its controls are set up under that user's
    // rights.
    Conecta("VENDAS");
    Abre(1);
    Busca();
    EXPECT_FALSE(janela->B_Cancela->Enabled());
    EXPECT_FALSE(janela->B_Carregamento->Visible()) << "load lists are not made from the list here";
}

TEST_F(DigitacaoFixture, FooterCountsTheOrders) {
    Abre(1);
    Busca(0, "Iniciado", "100");
    // Fetched once and used across the later searches, so the grid's columns have to survive a new
    // search.
    rtl::TcxGridColumn* numero = janela->view_Pedido->GetColumnByFieldName("NUMERO_PEDIDO");
    Busca(0, "<=", "1003");
    EXPECT_EQ(janela->view_Pedido->DataController().FooterText(numero), "3 Pedidos");
    Busca(0, "=", "1");
    // An empty result leaves the footer blank instead of counting "0 Pedidos".
    EXPECT_EQ(janela->view_Pedido->DataController().FooterText(numero), "");
    Busca(0, "=", "1001");
    rtl::TcxGridColumn* valor = janela->view_Pedido->GetColumnByFieldName("VALOR_TOTAL_GRID");
    EXPECT_EQ(janela->view_Pedido->DataController().FooterText(valor), "5.880,00");
    ASSERT_TRUE(janela->Q_ItemPedido->Active());
    EXPECT_EQ(janela->Q_ItemPedido->RecordCount(), 2);
    // The first two searches also included order 1001. A single row therefore shows that entries
    // under this key do not pile up from one search to the next.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = 1001").asInteger(),
              1);
}

TEST_F(DigitacaoFixture, SelectAllMarksOnlyTheShownRowsAndWritesNothing) {
    Abre(1);
    Busca();
    // The filter works on the grid only. MainTable keeps the hidden rows, which is why the marks
    // are counted by walking the dataset.
    janela->view_Pedido->DataController().OnFilterRecord = [this](rtl::TcxDataController*, int r,
                                                                  bool& aceita) {
        aceita =
            rtl::VarToStr(janela->view_Pedido->DataController().FieldValue(r, "SITUACAO_PED")) == "Aprovado";
    };
    janela->view_Pedido->DataController().Refresh();
    ASSERT_EQ(janela->view_Pedido->RecordCountShown(), 1);
    janela->B_SelecionarTodos->Click();
    std::vector<int> marcados;
    rtl::TDataSet& m = *janela->MainTable;
    for (m.First(); !m.Eof(); m.Next())
        if (m.FieldByName("SELECIONA")->AsInteger() == 1)
            marcados.push_back(m.FieldByName("NUMERO_PEDIDO")->AsInteger());
    EXPECT_EQ(marcados, std::vector<int>{1001});
    // The mark lives in the dataset but must not count as a change, or saving the list would write
    // the orders back.
    EXPECT_FALSE(m.UpdatesPending());
    spy.Reset();
    m.ApplyUpdates();
    // Inverting takes 1001 from 1 to 0, and the second click brings it back to 1.
    janela->B_InverterSelecao->Click();
    Vai(1001);
    EXPECT_EQ(m.FieldByName("SELECIONA")->AsInteger(), 0);
    janela->B_InverterSelecao->Click();
    m.ApplyUpdates();
    for (const std::string& s : spy.Statements())
        EXPECT_EQ(s.find("UPDATE MORVA_VEN.PEDIDO"), std::string::npos) << s;
    janela->view_Pedido->DataController().OnFilterRecord = nullptr;
    // Order 1001 is marked again at this point, so the zeros below can only come from the new
    // search.
    janela->B_LocalizaClick(nullptr);
    for (m.First(); !m.Eof(); m.Next())
        EXPECT_EQ(m.FieldByName("SELECIONA")->AsInteger(), 0) << "marks start again with the next search";
}

TEST_F(DigitacaoFixture, CreationAndShowingSetTheFieldsInOrder) {
    Abre(1);
    EXPECT_EQ(F_DigitacaoPedido, janela);
    EXPECT_EQ(janela->origem, "CA");
    EXPECT_TRUE(janela->validarGravacaoPedido);
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
    EXPECT_EQ(janela->Caption(), "Digitação Pedido Venda");
    EXPECT_DOUBLE_EQ(janela->Data->Date(), Dia(1, 3, 2024));
    EXPECT_TRUE(janela->pnAguardandoLiberacao->Visible()) << "the manager may release prices";
    EXPECT_EQ(janela->view_Pedido->GetColumnByFieldName("NOME_CLIENTE")->Caption, "Nome Fantasia");
    EXPECT_NE(janela->MainTableOriginal.find("/*FILTRO_DATA*/"), std::string::npos);
    EXPECT_EQ(janela->EqpVenda(), "0");
    janela->ComboCampo->SetItemIndex(5);
    janela->Word_Search->SetText(" 10 ");
    // The value is trimmed and returned only while its own field is selected. With field 5 chosen,
    // EqpVenda gives "10" and RegVenda stays at "0".
    EXPECT_EQ(janela->EqpVenda(), "10");
    EXPECT_EQ(janela->RegVenda(), "0");
    janela->Word_SearchExit(janela->Word_Search);
    EXPECT_EQ(janela->lbNomeEquipe->Caption(), "Equipe Litoral");
    janela->ComboCampo->SetItemIndex(3);
    janela->Word_Search->SetText("101");
    janela->Word_SearchExit(janela->Word_Search);
    EXPECT_EQ(janela->lbNomeCliente->Caption(), "Açougue Central");
    // No connection secret of the company reaches the list's datasets.
    EXPECT_EQ(janela->Q_Empresa->FindField("SENHA_SINTEGRA"), nullptr);
    EXPECT_EQ(janela->Q_Empresa->FindField("USUARIO_SINTEGRA"), nullptr);
    rtl::Free(janela);
    // The window is already freed, so the fixture must not keep a pointer to it. The global
    // variable is cleared by the window itself.
    janela = nullptr;
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
}

} // namespace
} // namespace kortavo::testing
