// The order list's other datasets and states: the observation texts of an order, the print mark
// edited in its cell, a company change and the situation boxes kept per user.
#include "kortavo/framework/U_MORVA.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

TEST_F(DigitacaoFixture, ObservationsOfAnOrderOrBlanksForANewOne) {
    sessao->execute(
        "UPDATE MORVA_VEN.PEDIDO SET OBSERVACAO = 'Entregar cedo' WHERE SEQUENCIAL_PEDIDO = 1001");
    Abre(1);
    rtl::TQuery& q = *janela->Q_Observacoes;
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(1001);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("OBSERVACAO")->AsString(), "Entregar cedo");
    q.Edit();
    q.FieldByName("OBSERVACAO_NOTA")->SetAsString("Nota com lote");
    // Post keeps the edit in the dataset's cache, ApplyUpdates writes it to the database and
    // CommitUpdates clears the cache. The value is then read back through the session, not through
    // the query.
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Valor("SELECT OBSERVACAO_NOTA FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").asText(),
              "Nota com lote");
    q.Close();
    // No order has this number, yet the query must return one row carrying the number asked for,
    // with a single space as text, not an empty string. The query is closed first so that Open
    // runs with the new parameter.
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(9999);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 9999);
    EXPECT_EQ(q.FieldByName("OBSERVACAO_PEDIDO")->AsString(), " ");
}

TEST_F(DigitacaoFixture, AMarkEditedInItsCellLeavesNothingToWrite) {
    Abre(1);
    Busca();
    rtl::TcxGridColumn* imprime = janela->view_Pedido->GetColumnByFieldName("SELECIONA");
    janela->view_Pedido->SetFocusedRowIndex(2);
    // The mark goes through the grid's cell editor, unlike a direct edit of the dataset. It must
    // reach SELECIONA without leaving a pending update, so ApplyUpdates sends no UPDATE of the
    // order table.
    janela->view_Pedido->EditCell(imprime, 1);
    janela->view_Pedido->PostEdit();
    EXPECT_EQ(janela->MainTable->FieldByName("SELECIONA")->AsInteger(), 1);
    EXPECT_FALSE(janela->MainTable->UpdatesPending());
    spy.Reset();
    janela->MainTable->ApplyUpdates();
    for (const std::string& s : spy.Statements())
        EXPECT_EQ(s.find("UPDATE MORVA_VEN.PEDIDO"), std::string::npos) << s;
}

TEST_F(DigitacaoFixture, ACompanyChangeSearchesAndReadsItsParameters) {
    Abre(1);
    Busca();
    janela->ComboEmpresa->Pick(2);
    // The close-up handler is called by hand after the choice, and it alone must search again and
    // reread the parameters; no Busca follows here.
    janela->ComboEmpresaCloseUp(janela->ComboEmpresa);
    EXPECT_EQ(Numeros(), (std::vector<int>{2003, 2002, 2001}));
    EXPECT_EQ(janela->Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString(), "E");
    EXPECT_TRUE(janela->ProcessoSimplificadoExpedicaoManual);
    Vai(2003);
    EXPECT_EQ(janela->MainTable->FieldByName("SITUACAO_PED")->AsString(), "Incompleto")
        << "an order whose registry could not be checked";
    EXPECT_EQ(janela->MainTable->FieldByName("NOME_CLIENTE")->AsString(), "Supermercado Vale Verde Ltda")
        << "company 2 shows legal names";
}

TEST_F(DigitacaoFixture, SituationBoxesComeBackFromTheUsersPreferences) {
    Abre(1);
    janela->cbCancelados->SetChecked(false);
    GravaPreferenciaUsuario(janela->Name(), janela->gbSituacao);
    // The window is destroyed so that the second one can take the state only from the stored
    // preferences. cbAprovados, never touched, shows that the other boxes are not cleared with it.
    rtl::Free(janela);
    janela = nullptr;
    Abre(1);
    EXPECT_FALSE(janela->cbCancelados->Checked());
    EXPECT_TRUE(janela->cbAprovados->Checked());
}

TEST_F(DigitacaoFixture, OnlyAwaitingReleaseShowsOrdersWithItemsUnderTheMinimum) {
    // A unit price of 50 puts the item of 1002 under its minimum, so this is the one order left.
    sessao->execute("UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 50 WHERE SEQUENCIAL_PEDIDO = 1002");
    Abre(1);
    Busca();
    janela->cb_somente_aguardando_liberacao->SetChecked(true); // its click runs the search
    EXPECT_EQ(Numeros(), std::vector<int>{1002});
    EXPECT_GT(janela->MainTable->FieldByName("QTDE_AGUARDANDO_LIBERACAO")->AsInteger(), 0);
}

} // namespace
} // namespace kortavo::testing
