// What the show step leaves on the credit and collection and the reception tabs, for a stored row
// with a mix of switches and for a new row with its defaults: each control follows its switch, and
// each page control starts on its first page.
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

// Selects which property of a control is compared with its switch: Enabled, Visible or Checked.
enum class Estado { Ligado, Visivel, Marcado };

// One expectation: a control, the column that drives it and the property that must follow. The
// value itself is not stored here, so the same list serves for any row.
struct LinhaEstado {
    const char* controle;
    const char* coluna; // the switch; the state is "the switch is 1"
    Estado estado;
};

// A column may appear several times: PROCESSA_BLOQUEIO_AUTOMATICO enables three edits and also
// ticks a box. A row added here is checked for the stored and for the new record alike.
const LinhaEstado kEstados[] = {
    {"edtHoraPontualidade", "ATIVA_POLITICA_PONTUALIDADE", Estado::Ligado},
    {"DBEdit101", "PROCESSA_BLOQUEIO_AUTOMATICO", Estado::Ligado},
    {"edtRotinaInadimplencia", "PROCESSA_BLOQUEIO_AUTOMATICO", Estado::Ligado},
    {"edtHoraInadimplencia", "PROCESSA_BLOQUEIO_AUTOMATICO", Estado::Ligado},
    {"chkAtivarBloqueioPorInadimplencia", "PROCESSA_BLOQUEIO_AUTOMATICO", Estado::Marcado},
    {"DBEdit3", "ALTERAR_SITUACAO_BLOQUEIO_AUT", Estado::Ligado},
    {"edtUltimaCompraRealizada", "PROCESSA_BLOQUEIO_INATIVIDADE", Estado::Ligado},
    {"edtHoraInatividade", "PROCESSA_BLOQUEIO_INATIVIDADE", Estado::Ligado},
    {"DBEdit56", "ALTERAR_SITUACAO_BLOQUEIO_INA", Estado::Ligado},
    {"DBEdit7", "PROCESSA_AUTO_DESBLOQUEIO", Estado::Ligado},
    {"DBEdit8", "ALTERAR_SITUACAO_DESBLOQUEIO", Estado::Ligado},
    {"DBChkValidarExistenciaTitulosVencidos", "DESBLOQUEIO_REDE", Estado::Visivel},
    {"DBCheckBox4", "BLOQUEIO_CLIENTE_ALTERA", Estado::Marcado},
    {"btn_Add_Usuario", "BO_PERMITE_OUTROS_EXCLUIR", Estado::Ligado},
    {"btn_Del_Usuario", "BO_PERMITE_OUTROS_EXCLUIR", Estado::Ligado},
    {"edtHoraLembreteTitulo", "NOTIFICAR_TITULO_VENCENDO", Estado::Ligado},
    {"edtAutoTextoLembrete", "NOTIFICAR_TITULO_VENCENDO", Estado::Ligado},
    {"btn_Reprocessar", "PROCESSA_MAIOR_ACUMULO", Estado::Ligado},
    {"edtHrExec", "PROCESSA_MAIOR_ACUMULO", Estado::Ligado},
    {"btn_ReprocessarMEC", "PROCESSA_MAIOR_EXPOSICAO", Estado::Ligado},
    {"edtHrExecMEC", "PROCESSA_MAIOR_EXPOSICAO", Estado::Ligado},
    {"dbPalletRecepcaoPrd", "PALLETIZA_AUTOMATICO_RECEPCAO", Estado::Ligado},
    {"edtAlmoxarifadoPadrao", "UTILIZA_ALMOX_PADRAO_RECEPCAO", Estado::Ligado},
    {"Edit_CodigoSetor", "ATIVA_BLOQUEIO_DEVOLUCAO", Estado::Ligado},
    {"rdgFormaDevolucao", "FORMA_DEVOLUCAO_PALLET", Estado::Ligado},
};

class EstadoCreditoRecepcaoTest : public PaginaTest {
protected:
    // Takes the expected state from the row on display instead of from fixed values, which is why
    // both tests can call it. A missing control ends this function, but not the test that called
    // it.
    static void Confere(TF_ParametrosVendaDetalhe& d) {
        for (const LinhaEstado& l : kEstados) {
            auto* c = d.Controle<rtl::TControl>(l.controle);
            ASSERT_NE(c, nullptr) << l.controle;
            // Just 1 counts as on; any other number is expected to leave the control off.
            const bool esperado = d.Numero(l.coluna) == 1;
            switch (l.estado) {
            case Estado::Ligado:
                EXPECT_EQ(c->Enabled(), esperado) << l.controle << " / " << l.coluna;
                break;
            case Estado::Visivel:
                EXPECT_EQ(c->Visible(), esperado) << l.controle << " / " << l.coluna;
                break;
            case Estado::Marcado:
                // A row marked Marcado must name a control derived from TCheckBox, because the
                // result of the cast is used directly.
                EXPECT_EQ(dynamic_cast<rtl::TCheckBox*>(c)->Checked(), esperado) << l.controle;
                break;
            }
        }
        // The nested page controls are checked along with the outer one, since the show step may
        // pass through their pages and has to end on the first.
        EXPECT_EQ(d.PageControl1->ActivePage()->Name(), "TabSheet2");
        EXPECT_EQ(d.Controle<rtl::TPageControl>("pgCreditoCobranca")->ActivePage()->Name(), "tabBloqueioDesbloqueio");
        EXPECT_EQ(d.Controle<rtl::TPageControl>("PageControl7")->ActivePage()->Name(), "tabRecepcaoGeral");
    }
};

TEST_F(EstadoCreditoRecepcaoTest, AStoredRowShowsEachControlAsItsSwitch) {
    // Mixes ones and zeros so that a step which treats all controls alike cannot pass. Related
    // switches differ on purpose: PROCESSA_AUTO_DESBLOQUEIO = 1 enables DBEdit7 while
    // ALTERAR_SITUACAO_DESBLOQUEIO = 0 keeps DBEdit8 disabled. It must run before the window
    // opens, as the show step reads the stored row.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ATIVA_POLITICA_PONTUALIDADE = 0, PROCESSA_BLOQUEIO_AUTOMATICO = 1, "
            "ALTERAR_SITUACAO_BLOQUEIO_AUT = 1, PROCESSA_BLOQUEIO_INATIVIDADE = 0, ALTERAR_SITUACAO_BLOQUEIO_INA = 0, "
            "PROCESSA_AUTO_DESBLOQUEIO = 1, ALTERAR_SITUACAO_DESBLOQUEIO = 0, DESBLOQUEIO_REDE = 1, "
            "BLOQUEIO_CLIENTE_ALTERA = 1, BO_PERMITE_OUTROS_EXCLUIR = 0, NOTIFICAR_TITULO_VENCENDO = 1, "
            "PROCESSA_MAIOR_ACUMULO = 0, PROCESSA_MAIOR_EXPOSICAO = 1, PALLETIZA_AUTOMATICO_RECEPCAO = 1, "
            "UTILIZA_ALMOX_PADRAO_RECEPCAO = 0, ATIVA_BLOQUEIO_DEVOLUCAO = 1, FORMA_DEVOLUCAO_PALLET = 0 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Confere(d);
        // Showing the row changed none of it.
        EXPECT_TRUE(d.MainTable->FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA")->IsNull());
        Sai(d);
    });
}

TEST_F(EstadoCreditoRecepcaoTest, ANewRowShowsEachControlAsItsDefault) {
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        // Confirms that Confere is about to read the defaults of a row being inserted and not a
        // stored one.
        EXPECT_EQ(d.MainTable->State(), rtl::dsInsert);
        Confere(d);
        // The insert is dropped before leaving, so the test stores no row.
        d.MainTable->Cancel();
        Click(*d.B_Sair);
    });
    Click(*Lista().btnNovo);
    // Without this check the test would also pass if the window never opened, because the checks
    // above run only inside it.
    EXPECT_EQ(modais.Pending(), 0);
}

} // namespace
} // namespace melvanta::testing
