// The delivery-date sub-page: the switch that creates the general set or drops every set, the hours
// grid's before-post rule, the exception sets copied from the general one and their tabs.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePedidoDatas.h"
#include "tests/melvanta/pagina_fixture.h"

#include <cmath>

namespace melvanta::testing {
namespace {

using paginas::TPaginaDatasEntrega;

// Works through the switch, the hours grid and the exception sets of the delivery-date sub-page on
// company 1. Ticking the switch fills the hours table with a general set of seven rows, and an
// exception adds seven more for a region or a product line. The tabs, the grid and the enabled
// state of the buttons follow the sets that exist. The tests act on the controls and the grid's
// dataset and then count or read the table, so messages and searches must be queued before the
// click that raises them.
class DatasEntregaTest : public PaginaTest {
protected:
    void SetUp() override {
        // The base set-up runs first, since Prepara needs the database it provides. Regions 5 and
        // 6 are the ones that can be chosen as exceptions, and the kind R selects regions.
        PaginaTest::SetUp();
        Prepara(
            "INSERT INTO MORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, CODIGO_EMPRESA) VALUES (5, "
            "'Norte', 1);"
            "INSERT INTO MORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, CODIGO_EMPRESA) VALUES (6, "
            "'Sul', 1);"
            "UPDATE MORVA_VEN.PARAMETROS SET TIPO_VALIDACAO_DATA_ENTREGA = 'R' WHERE CODIGO_EMPRESA = 1;");
    }
    static TPaginaDatasEntrega& Pagina(TF_ParametrosVendaDetalhe& d) {
        return *d.Pagina<TPaginaDatasEntrega>();
    }
    static void MostraDatas(TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabDataEntrega");
    }
    static rtl::TControl& Controle(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return *d.Controle<rtl::TControl>(nome);
    }
    int Gerais() {
        // A general row has neither a region nor a product line. An exception row fills one of the
        // two columns and is not counted here.
        return Linhas("MORVA_VEN.PARAMETROS_DT_ENTREGA_PED",
                      "CODIGO_EMPRESA = 1 AND SEQUENCIAL_REGIAO_VENDA IS NULL AND SEQUENCIAL_LINHA IS NULL");
    }
};

// Ticks the switch in two sessions. The first creates the set, and the second must find it and add
// nothing.
TEST_F(DatasEntregaTest, TickingTheSwitchCreatesTheSevenDefaultRowsOnceAndShowsGeral) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        auto& p = Pagina(d);
        ASSERT_EQ(p.tabControlDataEntrega->Tabs().Count(), 1);
        EXPECT_EQ(p.tabControlDataEntrega->Tabs()[0], "Geral");
        EXPECT_EQ(p.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
        // The only tab is the general set, which cannot be deleted. The kind of exception can
        // still be chosen because no exception exists.
        EXPECT_FALSE(Controle(d, "btnExcluirExcecaoRegiaoVenda").Enabled());
        EXPECT_TRUE(Controle(d, "rdgTipoValidacaoData").Enabled());
        Sai(d);
    });
    EXPECT_EQ(Gerais(), 7);
    auto r = Consulta("SELECT DIA_SEMANA, ROUND(ATE_HORARIO, 6), ATE_NUMERO_DIAS, ROUND(APOS_HORARIO, 6), "
                      "APOS_NUMERO_DIAS FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED ORDER BY DIA_SEMANA");
    for (int dia = 1; dia <= 7; ++dia) {
        const auto& l = r.rows.at(static_cast<std::size_t>(dia - 1));
        // The hours are fractions of a day rounded to six places: 17:00 is 17 / 24 = 0.708333 and
        // 11:00 is 11 / 24 = 0.458333. Day 7 has the earlier hour and waits one day longer, 2 and
        // 3 days instead of 1 and 2.
        const double hora = dia == 7 ? 0.458333 : 0.708333;
        EXPECT_DOUBLE_EQ(l.at(1).asReal(), hora) << dia;
        EXPECT_EQ(l.at(2).asInteger(), dia == 7 ? 2 : 1) << dia;
        EXPECT_DOUBLE_EQ(l.at(3).asReal(), hora) << dia;
        EXPECT_EQ(l.at(4).asInteger(), dia == 7 ? 3 : 2) << dia;
    }
    // Ticked again in a later session: nothing more.
    Application->ProcessMessages();
    // Turns the switch off directly in the database, so the seven rows stay and the next click
    // ticks it again. Unticking it in the window would ask to delete them.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET VALIDAR_DATA_ENTREGA_PEDIDO = 0 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        Sai(d);
    });
    EXPECT_EQ(Gerais(), 7);
}

struct CasoDesliga {
    const char* nome;
    int resposta;
    // The rows left in the whole table: none after Yes, and 14 after No, the seven general ones
    // and the seven of region 5.
    int linhas;
};

class Desliga : public DatasEntregaTest, public ::testing::WithParamInterface<CasoDesliga> {};

// Builds a general set and one exception, adds an unrelated change to the row and unticks the
// switch with the answer under test.
TEST_P(Desliga, UntickingWithRowsAsksYesDropsEverySetAndNoKeepsTheRowsOtherChanges) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        EscolheNaPesquisa("Código", rtl::Variant(std::int64_t(5)));
        Click(Controle(d, "btnAdicionarExcecaoRegiaoVenda"));
        // The row is already in edit from ticking the switch. This value shows whether answering
        // No undoes only the switch or the whole row.
        d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(7.5));
        dialogos.Expect(
            "Atenção! Está operação irá excluir toda a parametrização de Data Entrega. Deseja continuar?",
            GetParam().resposta);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        EXPECT_EQ(dialogos.Pending(), 0);
        if (GetParam().resposta == rtl::mrNo) {
            // After No, the column and the check box must both be ticked again, with the row still
            // in edit and its 7.5 intact. Cancelling the row would restore the switch but lose
            // that value.
            EXPECT_EQ(d.Numero("VALIDAR_DATA_ENTREGA_PEDIDO"), 1);
            EXPECT_TRUE(d.Controle<rtl::TDBCheckBox>("ckbValidarDataEntregaPedido")->Checked());
            EXPECT_DOUBLE_EQ(d.Numero("PERCENTUAL_LIMITE_TROCA"), 7.5);
            EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        } else {
            EXPECT_EQ(Pagina(d).tabControlDataEntrega->Tabs().Count(), 0);
        }
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_DT_ENTREGA_PED"), GetParam().linhas);
}

INSTANTIATE_TEST_SUITE_P(Casos, Desliga,
                         ::testing::Values(CasoDesliga{"Sim", rtl::mrYes, 0},
                                           CasoDesliga{"Nao", rtl::mrNo, 14}),
                         [](const ::testing::TestParamInfo<CasoDesliga>& info) { return info.param.nome; });

// Edits only the hour and the number of days before it, and expects the posting to fill the other
// two columns from them.
TEST_F(DatasEntregaTest, AnHourOfEighteenThirtyIsStoredInBothColumnsAndTheDaysAfterFollow) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        rtl::TFDQuery& q = *Pagina(d).Q_TabelaHorariosDataEntrega;
        q.First();
        q.Edit();
        q.FieldByName("DESC_ATE_HORARIO")->SetValue(rtl::Variant(std::string("18:30")));
        q.FieldByName("ATE_NUMERO_DIAS")->SetValue(rtl::Variant(std::int64_t(2)));
        q.Post();
        // Posting copies the typed hour to the column for after it, which the test never sets.
        EXPECT_EQ(q.FieldByName("DESC_APOS_HORARIO")->AsString(), "18:30");
        Sai(d);
    });
    auto r = Consulta("SELECT ATE_HORARIO, APOS_HORARIO, ATE_NUMERO_DIAS, APOS_NUMERO_DIAS FROM "
                      "MORVA_VEN.PARAMETROS_DT_ENTREGA_PED WHERE DIA_SEMANA = 1");
    // 18:30 is 18.5 / 24, about 0.770833, and is the same in both columns. The days after are one
    // more than the days before, so 2 gives 3.
    EXPECT_NEAR(r.rows.at(0).at(0).asReal(), 18.5 / 24, 1e-9);
    EXPECT_NEAR(r.rows.at(0).at(1).asReal(), 18.5 / 24, 1e-9);
    EXPECT_EQ(r.rows.at(0).at(2).asInteger(), 2);
    EXPECT_EQ(r.rows.at(0).at(3).asInteger(), 3);
}

// Changes the general set before adding the exception, so that a copy of its present rows can be
// told from a fresh set of defaults.
TEST_F(DatasEntregaTest, AnExceptionSetStartsAsACopyOfGeralAndLocksTheExceptionKind) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET VALIDAR_DATA_ENTREGA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        // The switch is stored as ticked but there are no rows yet. The first click unticks it,
        // with no question because there is nothing to delete, and the second ticks it and creates
        // the general set.
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        auto& p = Pagina(d);
        rtl::TFDQuery& q = *p.Q_TabelaHorariosDataEntrega;
        q.First();
        q.Edit();
        q.FieldByName("DESC_ATE_HORARIO")->SetValue(rtl::Variant(std::string("09:00")));
        q.Post();
        std::vector<std::string> oferta;
        // The first search only reads which regions are offered. The second one chooses region 5.
        LeOferta(oferta);
        Click(Controle(d, "btnAdicionarExcecaoRegiaoVenda"));
        EXPECT_EQ(oferta, (std::vector<std::string>{"5", "6"}));
        EscolheNaPesquisa("Código", rtl::Variant(std::int64_t(5)));
        Click(Controle(d, "btnAdicionarExcecaoRegiaoVenda"));
        ASSERT_EQ(p.tabControlDataEntrega->Tabs().Count(), 2);
        EXPECT_EQ(p.tabControlDataEntrega->Tabs()[1], "Norte");
        // The new set becomes the current tab, so the dataset below now shows the rows of Norte.
        EXPECT_EQ(p.tabControlDataEntrega->TabIndex(), 1);
        EXPECT_EQ(q.RecordCount(), 7);
        q.First();
        // 09:00 is the edited hour of the general set. Default rows would show 17:00 here.
        EXPECT_EQ(q.FieldByName("DESC_ATE_HORARIO")->AsString(), "09:00");
        EXPECT_FALSE(Controle(d, "rdgTipoValidacaoData").Enabled());
        EXPECT_TRUE(Controle(d, "btnExcluirExcecaoRegiaoVenda").Enabled());
        // Deleting the last set frees the kind again; "Geral" cannot be deleted.
        dialogos.Expect("Deseja excluir a Exceção por Região Venda (Norte)?", rtl::mrYes);
        Click(Controle(d, "btnExcluirExcecaoRegiaoVenda"));
        EXPECT_EQ(p.tabControlDataEntrega->Tabs().Count(), 1);
        EXPECT_TRUE(Controle(d, "rdgTipoValidacaoData").Enabled());
        EXPECT_FALSE(Controle(d, "btnExcluirExcecaoRegiaoVenda").Enabled());
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_DT_ENTREGA_PED", "SEQUENCIAL_REGIAO_VENDA = 5"), 0);
    EXPECT_EQ(Gerais(), 7);
}

// The kind is chosen while "Geral" stands alone; each kind offers its own sets, copies "Geral" into
// the chosen one and locks the kind until that set is deleted again.
struct CasoTipoExcecao {
    const char* nome;
    int item; // of "Forma de Exceção"
    std::vector<std::string> oferta;
    // The code chosen in the search, a number for regions and a text for product lines. It can
    // differ from sequencial, the key kept in the hours table: SUI is stored as 32.
    rtl::Variant escolhido;
    const char* aba;
    const char* coluna; // the set's column in the hours table
    int sequencial;
};

class TipoExcecao : public DatasEntregaTest, public ::testing::WithParamInterface<CasoTipoExcecao> {};

// Runs the same steps for both kinds: choose the kind, read the offer, add a set, check the lock
// and delete the set.
TEST_P(TipoExcecao, TheKindChangesOnlyWhileGeralStandsAloneAndDecidesWhatASetIs) {
    const CasoTipoExcecao& c = GetParam();
    Prepara("INSERT INTO MORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (31, 'BOV', "
            "'Bovinos');"
            "INSERT INTO MORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (32, 'SUI', "
            "'Suínos');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        auto* tipo = d.Controle<rtl::TDBRadioGroup>("rdgTipoValidacaoData");
        ASSERT_TRUE(tipo->Enabled());
        tipo->SetItemIndex(c.item);
        // Item 0 writes R, which is already the stored kind, and item 1 writes L.
        EXPECT_EQ(d.Texto("TIPO_VALIDACAO_DATA_ENTREGA"), c.item == 0 ? "R" : "L");
        std::vector<std::string> oferta;
        LeOferta(oferta);
        Click(Controle(d, "btnAdicionarExcecaoRegiaoVenda"));
        EXPECT_EQ(oferta, c.oferta);
        EscolheNaPesquisa("Código", c.escolhido);
        Click(Controle(d, "btnAdicionarExcecaoRegiaoVenda"));
        // Both searches must have been opened, the one that was read and the one with the choice.
        EXPECT_EQ(modais.Pending(), 0);
        auto& p = Pagina(d);
        ASSERT_EQ(p.tabControlDataEntrega->Tabs().Count(), 2);
        EXPECT_EQ(p.tabControlDataEntrega->Tabs()[1], c.aba);
        EXPECT_EQ(p.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
        EXPECT_FALSE(tipo->Enabled());
        // Counted while the window is still open, so the rows of the new set are in the table
        // before the parameters are left.
        EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_DT_ENTREGA_PED",
                         std::string(c.coluna) + " = " + std::to_string(c.sequencial)),
                  7);
        // The question has the same wording for both kinds, and only the name of the tab changes.
        dialogos.Expect(std::string("Deseja excluir a Exceção por Região Venda (") + c.aba + ")?", rtl::mrYes);
        Click(Controle(d, "btnExcluirExcecaoRegiaoVenda"));
        EXPECT_EQ(p.tabControlDataEntrega->Tabs().Count(), 1);
        EXPECT_TRUE(tipo->Enabled());
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_DT_ENTREGA_PED", std::string(c.coluna) + " IS NOT NULL"), 0);
    EXPECT_EQ(Gerais(), 7);
}

// Each case offers only its own kind: the regions 5 and 6, or the lines BOV and SUI. The second
// entry is chosen each time, so a page that simply took the first would fail on the tab's name.
INSTANTIATE_TEST_SUITE_P(
    Casos, TipoExcecao,
    ::testing::Values(CasoTipoExcecao{"RegiaoVenda", 0, {"5", "6"}, rtl::Variant(std::int64_t(6)), "Sul",
                                      "SEQUENCIAL_REGIAO_VENDA", 6},
                      CasoTipoExcecao{"LinhaProduto", 1, {"BOV", "SUI"}, rtl::Variant(std::string("SUI")),
                                      "Suínos", "SEQUENCIAL_LINHA", 32}),
    [](const ::testing::TestParamInfo<CasoTipoExcecao>& info) { return info.param.nome; });

// The hour is checked when the row is posted, after the grid has accepted the text.
TEST_F(DatasEntregaTest, AnHourOutOfTheDayIsRefusedInTheGrid) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraDatas(d);
        Click(Controle(d, "ckbValidarDataEntregaPedido"));
        rtl::TFDQuery& q = *Pagina(d).Q_TabelaHorariosDataEntrega;
        q.First();
        q.Edit();
        q.FieldByName("DESC_ATE_HORARIO")->SetValue(rtl::Variant(std::string("24:10")));
        dialogos.Expect(kHoraInvalida);
        // 24:10 is past the last hour of the day. Post shows the message and aborts, and the row
        // stays in edit until it is cancelled.
        EXPECT_THROW(q.Post(), rtl::EAbort);
        q.Cancel();
        Sai(d);
    });
    auto r = Consulta(
        "SELECT ROUND(ATE_HORARIO, 6) FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED WHERE DIA_SEMANA = 1");
    // The first day still has its default of 17:00, 0.708333 of a day, so nothing of the refused
    // row was written.
    EXPECT_DOUBLE_EQ(r.rows.at(0).at(0).asReal(), 0.708333);
}

} // namespace
} // namespace melvanta::testing
