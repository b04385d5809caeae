// The general page: the carriers' active-entity check, the warehouse that must exist, the stock
// price table of the row's own company and the two permission lists.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheGerais.h"
#include "tests/melvanta/pagina_fixture.h"

#include <algorithm>

namespace melvanta::testing {
namespace {

// Checks the general page's lookups by typing codes into its edits, and its permission lists by
// clicking their buttons, with this script as the common ground for every test. The script makes
// the entity behind carrier 7 inactive and adds one active warehouse and two employees; it updates
// the carrier instead of creating it, so that row must already be there. Tests add their own rows
// with a second Prepara, and then work in the open window through Altera. The codes 7 and 11 and
// the users ANA and BIA used further down come from here.
const char* const kReferencias =
    "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (70, 'Rota Sul', 0);"
    "UPDATE MORVA_VEN.TRANSPORTADORA SET ID_ENTIDADE = 70 WHERE SEQUENCIAL_TRANSPORTADORA = 7;"
    "INSERT INTO MORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, ATIVO) "
    "VALUES (11, 1, 'Expedição', 1);"
    "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'Ana', 'ANA');"
    "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (2, 'Bia', 'BIA');";

class GeraisTest : public PaginaTest {
protected:
    // The script can run only after the base setup, because it changes a row that already exists
    // and Prepara reopens the list.
    void SetUp() override {
        PaginaTest::SetUp();
        Prepara(kReferencias);
    }
};

TEST_F(GeraisTest, ACarrierOfAnInactiveEntityShowsItsNameThenTheMessageAndKeepsTheFocus) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        dialogos.Expect(
            "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. "
            "Verificar o Cadastro de Entidades! ");
        EXPECT_FALSE(DigitaESai(d, "DBEdit5", "7"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(d.Texto("RAZAO_SOCIAL_TRANSPORTADORA"), "Transportes Rota Sul");
        // The carrier stays in the field even though it was refused, unlike an unknown warehouse,
        // which is cleared. Only the focus holds the user back.
        EXPECT_EQ(d.Numero("SEQUENCIAL_TRANSPORTADORA"), 7);
        EXPECT_EQ(d.ActiveControl(), d.Controle<rtl::TWinControl>("DBEdit5"));
        Sai(d);
    });
}

struct CasoAlmoxarifado {
    const char* nome;
    // An empty text makes DigitaESai empty the edit instead of retyping it, so this case means a
    // deleted code and not an untouched field.
    const char* texto;
    // Stands for the whole refusal: the message, the focus kept in the edit and the column set to
    // NULL.
    bool mensagem;
    const char* descricao;
};

class Almoxarifado : public GeraisTest, public ::testing::WithParamInterface<CasoAlmoxarifado> {};

TEST_P(Almoxarifado, TheWarehouseMustExistAndAnEmptyOneClearsItsDescriptionSilently) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ALMOXARIFADO_PADRAO = 11 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->Edit();
        // Plants an old description, so a page that forgot to refresh it would be noticed. The
        // dataset has to be in edit state for this, hence the Edit call before it.
        d.MainTable->FieldByName("DESCRICAO_ALMOXARIFADO")->SetValue(rtl::Variant(std::string("Antiga")));
        if (GetParam().mensagem)
            dialogos.Expect("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
        // DigitaESai returns true when the edit could be left, which is the opposite of expecting
        // a message.
        EXPECT_EQ(DigitaESai(d, "DBEdit9", GetParam().texto), !GetParam().mensagem);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(dialogos.Calls().size(), GetParam().mensagem ? 1u : 0u);
        EXPECT_EQ(d.Texto("DESCRICAO_ALMOXARIFADO"), GetParam().descricao);
        if (GetParam().mensagem) {
            EXPECT_TRUE(d.MainTable->FieldByName("ALMOXARIFADO_PADRAO")->IsNull());
            // From here on any further dialog on the way out is answered with No, so leaving the
            // refused edit cannot stop the test.
            dialogos.AnswerAll(rtl::mrNo);
        }
        Sai(d);
    });
}

// All cases start from warehouse 11. Empty gives no message and no description, 99 gives the
// message and a NULL code, and 11 replaces the planted text with Expedição.
INSTANTIATE_TEST_SUITE_P(Casos, Almoxarifado,
                         ::testing::Values(CasoAlmoxarifado{"Vazio", "", false, ""},
                                           CasoAlmoxarifado{"Desconhecido", "99", true, ""},
                                           CasoAlmoxarifado{"Existente", "11", false, "Expedição"}),
                         [](const ::testing::TestParamInfo<CasoAlmoxarifado>& info) {
                             return info.param.nome;
                         });

// With per-company numbering every company has a table 1: the row's company picks it.
TEST_F(GeraisTest, TheStockPriceTableIsTheOneOfTheRowsCompany) {
    // Both tables carry number 1 and differ in company and key. The user types the number 1, but
    // the parameter stores the key, 502, so choosing the wrong company would show up as 501.
    Prepara("INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) "
            "VALUES (501, 2, 1, 'Tabela da outra');"
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) "
            "VALUES (502, 1, 1, 'Tabela própria');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(DigitaESai(d, "DBEdit46", "1"));
        EXPECT_EQ(d.Texto("DESC_TABELA_PRECO"), "Tabela própria");
        EXPECT_EQ(d.Numero("TABELA_PRECO_ESTOQUE"), 502);
        Sai(d);
    });
}

TEST_F(GeraisTest, AUserInOnePermissionListIsOfferedForTheOtherOnly) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet2", "PGC_Bottom", "TBS_Permissoes");
        auto& p = *d.Pagina<paginas::TPaginaGerais>();
        // The answer for the lookup is registered first and used by the next click, which adds ANA
        // to the cancelling list.
        EscolheNaPesquisa("Usuário", rtl::Variant(std::string("ANA")));
        Click(*d.Controle<rtl::TControl>("B_AddUserCancelRomaneio"));
        EXPECT_EQ(p.Q_CancelamentoRomaneio->RecordCount(), 1);
        std::vector<std::string> cancelamento, remocao;
        LeOferta(cancelamento);
        Click(*d.Controle<rtl::TControl>("B_AddUserCancelRomaneio"));
        LeOferta(remocao);
        Click(*d.Controle<rtl::TControl>("B_AddUserRemovePedido"));
        EXPECT_EQ(cancelamento, std::vector<std::string>{"BIA"});
        // Only ANA's presence is checked here, since her entry in the cancelling list must not
        // affect the other list's offer.
        EXPECT_NE(std::find(remocao.begin(), remocao.end(), "ANA"), remocao.end());
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_CANCELAR_ROMANEIO", "CODIGO_EMPRESA = 1 AND USUARIO = 'ANA'"), 1);
}

TEST_F(GeraisTest, DeletingAPermissionUserAsksAndStoresAtOnce) {
    Prepara(
        "INSERT INTO MORVA_VEN.PERMISSAO_REMOVER_PEDIDO_ROM (ID_PERMISSAO_REMOV_PEDIDO_ROM, CODIGO_EMPRESA, "
        "USUARIO) VALUES (1, 1, 'BIA');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet2", "PGC_Bottom", "TBS_Permissoes");
        dialogos.Expect("Deseja excluir registro?", rtl::mrYes);
        Click(*d.Controle<rtl::TControl>("B_ExcluiUserRemovePedido"));
        EXPECT_EQ(d.Pagina<paginas::TPaginaGerais>()->Q_RemocaoPedido->RecordCount(), 0);
        Sai(d);
    });
    // The row is gone although the parameters themselves were never saved by the test.
    EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_REMOVER_PEDIDO_ROM"), 0);
}

TEST_F(GeraisTest, TheLoadListLimitEnablesItsDaysAndKeepsThemWhenUnticked) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET LIMITA_DATA_ROMANEIO = 1, DIAS_DATA_ROMANEIO = 4 WHERE "
            "CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* dias = d.Controle<rtl::TControl>("DBEDT_DiasLimiteRomaneio");
        EXPECT_TRUE(dias->Enabled());
        Click(*d.Controle<rtl::TControl>("DBCHK_LimitarDias"));
        EXPECT_FALSE(dias->Enabled());
        // Unticking only disables the edit; the 4 days stay in the record, ready for when the
        // limit is ticked again.
        EXPECT_EQ(d.Numero("DIAS_DATA_ROMANEIO"), 4);
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
