// The price-release list: defaults and the copy of the latest release, the columns an update
// writes, the delete and double-click commands, the company box and the releasing user.
#include "tests/kortavo/items/liberacao_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// Cut to whole days, since release dates are stored and read back as day numbers; offsets such as
// kHoje - 3 then compare exactly.
const double kHoje = std::floor(kPrimeiroMarco);

class LiberacaoListaTest : public LiberacaoFixture {};

// Release 102 is the later by both date and id, but its table is cancelled below, so the copy must
// come from 101 on table 1. Nothing is saved: Detalhe cancels the insert.
TEST_F(LiberacaoListaTest, NewReleaseCopiesTheLatestReleaseOnATableThatIsNotCancelled) {
    Liberacao(101, kHoje - 2, 59.9, 50, 1);
    Liberacao(102, kHoje - 1, 57.5, 55, 2);
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET CANCELADO = 1 WHERE SEQUENCIAL_TABELA_PRECO = 2");
    Lista();
    ASSERT_EQ(lista->MainTable->RecordCount(), 2);
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe&) {
        EXPECT_EQ(S("SEQUENCIAL_TABELA_PRECO"), "1");
        EXPECT_EQ(S("Número Tabela"), "100");
        EXPECT_EQ(S("CODIGO_ENTIDADE_CLIENTE"), "101");
        EXPECT_EQ(S("Cliente"), "Açougue Central");
        EXPECT_EQ(S("CODIGO_ENTIDADE_REPRESENTANTE"), "201");
        EXPECT_EQ(S("Representante"), "Pampa Representações");
        EXPECT_EQ(S("Tabela Preço"), "Tabela Geral");
        // Product, prices and date are the new release's own.
        EXPECT_TRUE(F("SEQUENCIAL_PRODUTO").IsNull());
        EXPECT_TRUE(F("Preço Liberado").IsNull());
        EXPECT_EQ(D("Data"), kHoje);
    });
}

TEST_F(LiberacaoListaTest, WithoutReleasesANewOneHasOnlyTheDefaults) {
    Lista();
    EXPECT_TRUE(lista->MainTable->IsEmpty());
    EXPECT_FALSE(lista->B_Altera->Enabled());
    EXPECT_FALSE(lista->B_Exclui->Enabled());
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe&) {
        // The demo's release took the sequence's first value.
        EXPECT_EQ(D("ID_LIBERACAO_PRECO"), 2);
        EXPECT_EQ(D("CODIGO_EMPRESA"), 1);
        EXPECT_EQ(D("Data"), kHoje);
        for (const char* c : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
            EXPECT_EQ(S(c), "0") << c;
        EXPECT_EQ(S("Usuário Liberação"), "GERENTE");
        EXPECT_TRUE(F("CODIGO_CLIENTE").IsNull());
        EXPECT_TRUE(F("SEQUENCIAL_TABELA_PRECO").IsNull());
    });
}

// The script changes columns an update writes, then two it must leave alone. The row was stored by
// VENDAS while the session is GERENTE's, so an overwritten user would show too.
TEST_F(LiberacaoListaTest, SavingAnExistingReleaseWritesOnlyTheOverrideColumns) {
    Liberacao(105, kHoje - 3, 59.9, 50);
    Lista();
    Detalhe(false, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("Preço Liberado").SetAsFloat(52);
        F("COMISSAO").SetAsFloat(3);
        F("ALTERA_COMISSAO").SetAsFloat(1);
        F("REDE").SetAsFloat(1);
        // What an update never writes, even if the row holds something else now.
        F("Data").SetValue(rtl::Variant(rtl::TDateTime(kHoje + 5)));
        F("Preço Anterior").SetAsFloat(70);
        d.B_Grava->Click();
    });
    // Read from the table and not from MainTable, whose fields the script set to 70 and kHoje + 5
    // and which could not prove what was stored.
    const auto r = sessao->execute("SELECT PRECO_LIBERADO, COMISSAO, ALTERA_COMISSAO, REDE, DATA_VENCIMENTO, "
                                   "PRECO_ANTERIOR, CODIGO_CLIENTE, USUARIO, LIBERADO_PRECO_FORA_ALCADA "
                                   "FROM MORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 105");
    ASSERT_EQ(r.result.rows.size(), 1u);
    const auto& l = r.result.rows[0];
    EXPECT_EQ(l[0].asReal(), 52);
    EXPECT_EQ(l[1].asReal(), 3);
    EXPECT_EQ(l[2].asReal(), 1);
    EXPECT_EQ(l[3].asReal(), 1);
    EXPECT_EQ(l[4].asDate().days, kHoje - 3);
    EXPECT_EQ(l[5].asReal(), 59.9);
    EXPECT_EQ(l[6].asReal(), 101);
    EXPECT_EQ(l[7].asText(), "VENDAS");
    // 70 above 52 with no band and the right: outside the bands.
    EXPECT_EQ(l[8].asReal(), 1);
}

// B_NovoClick is called directly with the button as sender, because the handler itself must
// refuse: first over an empty list, then for user CONSULTA with a release stored, where emptiness
// is not the reason. No question may be asked and the row stays.
TEST_F(LiberacaoListaTest, DeleteWhileTheButtonIsDisabledDoesNothing) {
    Lista();
    ASSERT_FALSE(lista->B_Exclui->Enabled());
    lista->B_NovoClick(lista->B_Exclui);
    EXPECT_TRUE(dialogs.Calls().empty());
    Liberacao(109, kHoje, 59.9, 50);
    Conecta("CONSULTA");
    // The window is built anew after the connection changes, so that its buttons are set for the
    // new user. The pointer must be replaced, as TearDown frees whatever lista holds.
    rtl::Free(lista);
    lista = rtl::New<TF_LiberacaoPreco>(&app.App());
    lista->Show();
    ASSERT_FALSE(lista->B_Exclui->Enabled());
    lista->B_NovoClick(lista->B_Exclui);
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(Contagem(), 1);
}

TEST_F(LiberacaoListaTest, DeleteAsksAndRemovesTheRelease) {
    Liberacao(109, kHoje, 59.9, 50);
    lista->Show();
    ASSERT_TRUE(lista->B_Exclui->Enabled());
    // Queued before the click, because the question is asked and answered inside it.
    dialogs.ExpectKind(rtl::TDialogKind::MessageDlg, rtl::mrYes);
    lista->B_Exclui->Click();
    EXPECT_EQ(Contagem(), 0);
}

TEST_F(LiberacaoListaTest, DoubleClickOpensTheRowForChange) {
    Liberacao(107, kHoje, 59.9, 50);
    lista->Show();
    bool aberta = false;
    // Registered here and not through Detalhe, which presses a button itself; the double-click
    // must be what opens the window. The edit is cancelled before closing so the table is not left
    // in dsEdit.
    modals.Expect("F_LiberacaoPrecoDetalhe", [&aberta](rtl::TCustomForm& f) {
        aberta = F_LiberacaoPreco->MainTable->State() == rtl::dsEdit &&
                 F_LiberacaoPreco->MainTable->FieldByName("ID_LIBERACAO_PRECO")->AsInteger() == 107;
        F_LiberacaoPreco->MainTable->Cancel();
        f.SetModalResult(rtl::mrCancel);
    });
    testsupport::DblClick(*lista->DBGrid1);
    EXPECT_TRUE(aberta);
}

TEST_F(LiberacaoListaTest, ShowingListsTheCurrentCompanyWithItsCodeInTheBox) {
    Liberacao(103, kHoje, 59.9, 50);
    lista->Show();
    EXPECT_EQ(lista->EmpresaSelecionada().AsInteger(), 1);
    EXPECT_EQ(lista->DBLookupComboBox1->Text().substr(0, 5), "( 01)");
    EXPECT_EQ(lista->MainTable->RecordCount(), 1);
    EXPECT_EQ(lista->MainTable->FieldByName("Preço Liberado")->DisplayFormat, "##,###,##0.0000");
}

// After the box changes, the table checks follow the new company's switch.
TEST_F(LiberacaoListaTest, TheCompanyBoxDecidesWhoseTablesTheChecksAccept) {
    // SetUp switches decentralised tables on for company 1, so number 200 is refused there with a
    // message and a silent abort. In company 2 the switch is off and number 100 is accepted,
    // giving sequence 1.
    Lista(1);
    EXPECT_TRUE(lista->TabelaDescentralizada());
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("Número Tabela").SetAsFloat(200);
        dialogs.Expect("Tabela de preço não cadastrada!");
        EXPECT_TRUE(Recusa([&d] { d.DBEdit5Exit(d.DBEdit5); }));
    });
    Lista(2);
    EXPECT_FALSE(lista->TabelaDescentralizada());
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("Número Tabela").SetAsFloat(100);
        EXPECT_FALSE(Recusa([&d] { d.DBEdit5Exit(d.DBEdit5); }));
        EXPECT_EQ(S("SEQUENCIAL_TABELA_PRECO"), "1");
    });
}

TEST_F(LiberacaoListaTest, ASavedReleaseCarriesTheDatabaseUser) {
    Exec("UPDATE MORVA.CONFIG_MORVA SET CALCULO_FATURAMENTO = 'METODO_M'");
    Lista();
    // Each value is followed by its exit handler, as leaving the field would do. The product comes
    // last, so its previous price is looked up with the table already known.
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        d.DBEdit3Exit(d.DBEdit3);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
        d.DBEdit1Exit(d.DBEdit1);
        F("Número Tabela").SetAsFloat(100);
        d.DBEdit5Exit(d.DBEdit5);
        F("CODIGO_PRODUTO").SetAsString("1001");
        d.DBEdit2Exit(d.DBEdit2);
        EXPECT_EQ(D("Preço Anterior"), 59.9);
        // Releasing at the previous price is no reduction, so the row is stored with 0 although
        // the manager has no band; 70 down to 52 in the update test gives 1.
        F("Preço Liberado").SetAsFloat(59.9);
        d.B_Grava->Click();
    });
    EXPECT_EQ(Valor("SELECT USUARIO FROM MORVA_VEN.LIBERACAO_PRECO").asText(), "GERENTE");
    EXPECT_EQ(Valor("SELECT LIBERADO_PRECO_FORA_ALCADA FROM MORVA_VEN.LIBERACAO_PRECO").asReal(), 0);
    EXPECT_EQ(lista->MainTable->FieldByName("Usuário Liberação")->AsString(), "GERENTE");
}

} // namespace
} // namespace kortavo::testing
