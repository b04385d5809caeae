// The product reception tab: the layout validators, the default warehouse rule, the returns
// block with its default observation and reason kind, the tare's letters and the shelf-life
// permission list.
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheRecepcao.h"
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

using paginas::TPaginaRecepcao;

// Text the page writes when the returns block is ticked over an empty observation. It is stored
// data as well as an expectation, so it has to match letter for letter.
constexpr const char* kObservacaoPadrao = "Bloqueado automaticamente na Devolução para análise da Qualidade";

// Base of the reception tests, with short ways to reach the page object and the state of a
// control. The page is used directly where a test calls a handler or reads a member that has no
// control name to go by.
class RecepcaoTest : public PaginaTest {
protected:
    static TPaginaRecepcao& Pagina(TF_ParametrosVendaDetalhe& d) { return *d.Pagina<TPaginaRecepcao>(); }
    // Reads the state of the control alone, so it also answers for a control on a tab that has not
    // been opened yet.
    static bool Ligado(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return d.Controle<rtl::TControl>(nome)->Enabled();
    }
};

TEST_F(RecepcaoTest, AnInactiveLayoutIsRefusedAndKeepsTheFocus) {
    // Layout 41 is inactive, 42 is active and 43 has no row, which gives one key for each outcome
    // of the check.
    Prepara("INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (41, 'Lote antigo', 0);"
            "INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (42, 'Lote novo', 1);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet15", "PageControl7", "tabRecepcaoGeral");
        // The expected text ends in a space, which an editor that trims string contents would
        // lose.
        dialogos.Expect("O Layout (41) encontra-se inativo! Por favor, verifique! ");
        EXPECT_FALSE(DigitaESai(d, "edtEtiquetaLote", "41", "dbLayoutTesteira"));
        EXPECT_EQ(d.ActiveControl(), d.Controle<rtl::TWinControl>("edtEtiquetaLote"));
        EXPECT_TRUE(d.MainTable->FieldByName("DESC_LAYOUT_ETQ_LOTE_RECEP")->IsNull());
        dialogos.Expect("Layout (43) inexistente! Por favor, verifique!");
        EXPECT_FALSE(DigitaESai(d, "edtEtiquetaLote", "43", "dbLayoutTesteira"));
        // The valid layout comes last, so the focus is free to leave before the window is closed.
        EXPECT_TRUE(DigitaESai(d, "edtEtiquetaLote", "42", "dbLayoutTesteira"));
        EXPECT_EQ(d.Texto("DESC_LAYOUT_ETQ_LOTE_RECEP"), "Lote novo");
        Sai(d);
    });
}

TEST_F(RecepcaoTest, UntickingTheDefaultWarehouseClearsItAndItsName) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = 1, ALMOXARIFADO_PADRAO_RECEPCAO = 5 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Checked before the tab is shown: the state follows from the stored flag when the window
        // opens, not from a visit to the tab.
        EXPECT_TRUE(Ligado(d, "edtAlmoxarifadoPadrao"));
        MostraAba(d, "TabSheet15", "PageControl7", "tabRecepcaoGeral");
        Click(*d.Controle<rtl::TControl>("ckbUtilizaAlmoxarifadoPadrao"));
        // The flag is stored as 0, while the warehouse and its name become null.
        EXPECT_EQ(d.Numero("UTILIZA_ALMOX_PADRAO_RECEPCAO"), 0);
        EXPECT_TRUE(d.MainTable->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO")->IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("DESCRICAO_ALMOX_DEFAULT")->IsNull());
        for (const char* c : {"lblAlmoxarifadoPadrao", "edtAlmoxarifadoPadrao", "btnAlmoxarifadoPadrao"})
            EXPECT_FALSE(Ligado(d, c)) << c;
        Click(*d.Controle<rtl::TControl>("ckbUtilizaAlmoxarifadoPadrao"));
        EXPECT_TRUE(Ligado(d, "edtAlmoxarifadoPadrao"));
        // Ticking again enables the edit but does not bring warehouse 5 back; the user has to
        // choose one anew.
        EXPECT_TRUE(d.MainTable->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO")->IsNull());
        Sai(d);
    });
}

TEST_F(RecepcaoTest, TickingTheReturnsBlockFillsAnEmptyObservationOnly) {
    // Company 1 has no observation and must receive the default. Company 2 has its own text, which
    // the tick must leave alone.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 0, OBSERVACAO = NULL WHERE CODIGO_EMPRESA = 1;"
            "UPDATE MORVA_VEN.PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 0, OBSERVACAO = 'Ver com a qualidade' "
            "WHERE CODIGO_EMPRESA = 2;");
    for (int empresa : {1, 2}) {
        // Lets messages still queued by the previous window run before the next one is opened.
        Application->ProcessMessages();
        Altera(
            [&](TF_ParametrosVendaDetalhe& d) {
                EXPECT_FALSE(Ligado(d, "Edit_CodigoSetor"));
                // The memo is made read-only instead of disabled, so its state is checked
                // differently from that of the sector edit.
                EXPECT_TRUE(Pagina(d).Memo_ObservacaoBloqueioEtiquetas->ReadOnly());
                MostraAba(d, "TabSheet15", "PageControl7", "tabRecepcaoDevolucao");
                Click(*d.Controle<rtl::TControl>("CkB_AtivaBloqueioAutomaticoEtiquetas"));
                EXPECT_TRUE(Ligado(d, "Edit_CodigoSetor"));
                EXPECT_FALSE(Pagina(d).Memo_ObservacaoBloqueioEtiquetas->ReadOnly());
                // The observation lives in a query of the list window and not in the record's
                // MainTable, so F_ParametrosVenda has to exist while this runs.
                EXPECT_EQ(F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->FieldByName("OBSERVACAO")->AsString(),
                          empresa == 1 ? kObservacaoPadrao : "Ver com a qualidade");
                Sai(d);
            },
            empresa);
    }
}

struct CasoMotivo {
    const char* nome;
    // The code the user types, which differs from the row's id: code 10 belongs to id 1, and the
    // id is what the record keeps.
    const char* codigo;
    const char* mensagem; // nullptr: accepted
};

class MotivoBloqueio : public RecepcaoTest, public ::testing::WithParamInterface<CasoMotivo> {};

TEST_P(MotivoBloqueio, OnlyAnActiveReasonOfTheBlockKindIsTaken) {
    const CasoMotivo& c = GetParam();
    // Reason 10 is active and of kind B. Reason 20 fails on its kind and 30 on being inactive,
    // each with the other condition met, so every message has a single cause.
    Prepara("INSERT INTO MORVA_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, ATIVO, TIPO) "
            "VALUES (1, '10', 'Qualidade', 1, 'B');"
            "INSERT INTO MORVA_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, ATIVO, TIPO) "
            "VALUES (2, '20', 'Liberação', 1, 'L');"
            "INSERT INTO MORVA_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, ATIVO, TIPO) "
            "VALUES (3, '30', 'Antigo', 0, 'B');"
            "UPDATE MORVA_VEN.PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet15", "PageControl7", "tabRecepcaoDevolucao");
        if (c.mensagem != nullptr) dialogos.Expect(c.mensagem);
        // One line serves both outcomes: the focus may leave exactly when the case expects no
        // message.
        EXPECT_EQ(DigitaESai(d, "Edt_CodigoMotivoBloqueio", c.codigo, "DBEdit49"), c.mensagem == nullptr);
        if (c.mensagem == nullptr) {
            EXPECT_EQ(d.Numero("ID_MOTIVO_BLOQUEIO"), 1);
            EXPECT_EQ(d.Texto("DESCRICAO_MOTIVO"), "Qualidade");
        } else {
            EXPECT_TRUE(d.MainTable->FieldByName("ID_MOTIVO_BLOQUEIO")->IsNull());
            EXPECT_TRUE(d.MainTable->FieldByName("DESCRICAO_MOTIVO")->IsNull());
            // The refused code is still in the focused edit and would be checked again on the way
            // out, so it is emptied before the focus moves on.
            d.Controle<rtl::TWinControl>("Edt_CodigoMotivoBloqueio")->SetText("");
            rtl::Input::Focus(*d.Controle<rtl::TWinControl>("DBEdit49"));
        }
        Sai(d);
    });
}

// The messages for the wrong kind and for an inactive reason quote the description found, while
// code 99 has no row to take one from.
INSTANTIATE_TEST_SUITE_P(
    Motivos, MotivoBloqueio,
    ::testing::Values(CasoMotivo{"Bloqueio", "10", nullptr},
                      CasoMotivo{"OutroTipo", "20", "Motivo Bloqueio Liberação não é do tipo de Bloqueio."},
                      CasoMotivo{"Inativo", "30", "Motivo Bloqueio Antigo inativo no sistema."},
                      CasoMotivo{"Inexistente", "99", "Motivo Bloqueio inválido ou não cadastrado."}),
    [](const ::testing::TestParamInfo<CasoMotivo>& info) { return info.param.nome; });

// The box stands for two letters, B unticked and P ticked. From B the three clicks give P, B and
// P, so the value saved differs from the one at the start.
TEST_F(RecepcaoTest, TheTareStoresItsLetters) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET TARA_RECEPCAO = 'B' WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet15", "PageControl7", "tabRecepcaoGeral");
        auto* tara = d.Controle<rtl::TDBCheckBox>("DBCheckBox25");
        EXPECT_FALSE(tara->Checked());
        Click(*tara);
        EXPECT_EQ(d.Texto("TARA_RECEPCAO"), "P");
        Click(*tara);
        EXPECT_EQ(d.Texto("TARA_RECEPCAO"), "B");
        Click(*tara);
        Click(*d.B_Grava);
    });
    EXPECT_EQ(Guardado("TARA_RECEPCAO", 1).asText(), "P");
}

// Visits company 1, then company 2, then company 1 again, because the permission list belongs to a
// company and its changes must outlive the window.
TEST_F(RecepcaoTest, AnAllowedUserIsNotOfferedAgainAndRemovalIsWrittenAtOnce) {
    Prepara("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'Ana', 'ANALISTA');"
            "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (2, 'Gil', 'GERENTE');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        TPaginaRecepcao& p = Pagina(d);
        EscolheNaPesquisa("Usuário", rtl::Variant(std::string("ANALISTA")));
        // Called on the page directly, so the tab does not have to be opened; the lookup's answer
        // must already be queued.
        p.btnUsuarioPermissaoPedidoClick();
        EXPECT_EQ(p.Q_PermissoesControleVida->RecordCount(), 1);
        std::vector<std::string> oferta;
        // Fills the list while the next lookup is open, so it has to be set up before the call and
        // read after it.
        LeOferta(oferta);
        p.btnUsuarioPermissaoPedidoClick();
        EXPECT_EQ(oferta, std::vector<std::string>{"GERENTE"});
        Sai(d);
    });
    // No save was clicked in the window, so finding the row here shows that adding a user stores
    // it at once.
    EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_CONTROLE_VIDA_RECEP", "CODIGO_EMPRESA = 1 AND USUARIO = 'ANALISTA'"), 1);
    Application->ProcessMessages();
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            // Company 2 has no one yet: the same employee is offered there.
            std::vector<std::string> oferta;
            LeOferta(oferta);
            Pagina(d).btnUsuarioPermissaoPedidoClick();
            // Both employees are offered, since the permission given to ANALISTA counts for
            // company 1 only.
            EXPECT_EQ(oferta.size(), 2u);
            Sai(d);
        },
        2);
    Application->ProcessMessages();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        dialogos.Expect("Deseja excluir registro?", rtl::mrYes);
        Pagina(d).btnExcluiUsuarioRecepClick();
        Sai(d);
    });
    // Counted over all companies, so it also shows that the look at company 2 left no row behind.
    EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_CONTROLE_VIDA_RECEP"), 0);
}

} // namespace
} // namespace melvanta::testing
