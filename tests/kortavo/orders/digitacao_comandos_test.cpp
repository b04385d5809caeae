// The order list's commands: altering with the rights an order needs, the header window released
// on every path, "Gerar Romaneio" with the shown orders under key 2, the view-only switch, the
// refresh and the order deletion blocks.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::PickRow;

// The same text is expected for the shipped order 1004, for 1005 still in shipping and for the
// open order 1003 once its items are bulk. Dialogs are scripted by their text, so a change of
// wording in the command has to be made here too.
constexpr const char* kExpedido =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!";
constexpr const char* kAprovado =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!";

class ComandosFixture : public DigitacaoFixture {
protected:
    void TearDown() override {
        // The switch is turned off while the window still exists, because the base TearDown frees
        // it. A test that stops halfway through its view-only part never reaches its own reset.
        if (janela != nullptr) janela->visualizaPedido(false);
        DigitacaoFixture::TearDown();
    }

    // The list of this month's orders of company 1 with its real alter command.
    void Lista() {
        Abre(1);
        // Without this flag ListaContada only counts the click on the alter button, no header
        // window opens and the expected modal is never shown.
        janela->alteraDeFato = true;
        Busca();
    }

    // Writes both rights to the row of GERENTE, the user the fixture connects as; under another
    // session user these calls would change nothing the test sees. The cases call it before Lista,
    // so the window is built with the rights in place.
    void Direitos(int alterar, int alterarAprovado) {
        sessao->execute("UPDATE MORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = :A, ALTERA_PEDIDO_APROVADO = :B "
                        "WHERE USERNAME = 'GERENTE'",
                        {{"A", alterar}, {"B", alterarAprovado}});
    }

    // The row the grid shows the order on.
    int Linha(int numero) {
        // Walks the rows as displayed and reads each number through the row's RecordIndex, since a
        // filtered or sorted grid position is not a record position. An order that is not shown
        // adds a failure and yields row 0, so the caller still runs on.
        rtl::TcxGridDBBandedTableView& v = *janela->view_Pedido;
        for (int i = 0; i < v.RecordCountShown(); ++i)
            if (v.DataController().FieldValue(v.Records(i).RecordIndex, "NUMERO_PEDIDO").AsInteger() ==
                numero)
                return i;
        ADD_FAILURE() << "order " << numero << " not shown";
        return 0;
    }

    // Focuses through the grid, then checks that the dataset moved along, because the commands
    // work on the dataset's current record. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void Foca(int numero) {
        PickRow(*janela->view_Pedido, Linha(numero));
        ASSERT_EQ(janela->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), numero);
    }

    // The header window is expected, and left by its border with nothing typed.
    void EsperaCabecalho(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script = nullptr) {
        // Has to be called before the command, as the window is modal and the script runs inside
        // the click. The result is set to mrCancel only when the script left none, so a script
        // that closes the window by a button keeps that button's result. A script that throws
        // skips this step.
        modals.Expect("F_DigitacaoPedidoDetalhe", [script](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoDetalhe&>(f);
            if (script) script(d);
            if (f.ModalResult() == rtl::mrNone) f.SetModalResult(rtl::mrCancel);
        });
    }

    // Sorted by NUMERO so that a comparison does not depend on the order of insertion; a number
    // handed over twice would appear twice and fail it.
    std::vector<double> Chave2() {
        std::vector<double> out;
        for (const auto& linha :
             sessao->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO")
                 .result.rows)
            out.push_back(linha[0].asReal());
        return out;
    }
};

// ---- alter rights --------------------------------------------------------------------------------

struct CasoDireito {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold letters
    // and digits only.
    const char* nome;
    int pedido;
    const char* preparo; // run before the list opens; empty for none
    int alterar, alterarAprovado;
    const char* aviso; // empty: the header window opens
};

class DireitosAlteracao : public ComandosFixture, public ::testing::WithParamInterface<CasoDireito> {};

TEST_P(DireitosAlteracao, WarnsAndKeepsTheHeaderClosedOrOpensIt) {
    const CasoDireito& c = GetParam();
    // The preparation and the rights go in before Lista, so the search already reads the changed
    // items or category.
    if (*c.preparo != '\0') sessao->execute(c.preparo);
    Direitos(c.alterar, c.alterarAprovado);
    Lista();
    Foca(c.pedido);
    ASSERT_TRUE(janela->B_Altera->Enabled());
    const bool recusa = *c.aviso != '\0';
    // A refusal scripts just the warning and an accepted case just the header window. The script
    // may capture locals by reference because it runs before Click returns.
    if (recusa)
        dialogs.Expect(c.aviso);
    else
        EsperaCabecalho([&](TF_DigitacaoPedidoDetalhe&) {
            EXPECT_EQ(janela->MainTable->State(), rtl::dsEdit);
            EXPECT_EQ(janela->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), c.pedido);
        });
    Click(*janela->B_Altera);
    EXPECT_TRUE(app.Errors().empty()) << app.Errors().front();
    EXPECT_EQ(modals.Shown().size(), recusa ? 0u : 1u);
    EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr) << "the header window is released";
    EXPECT_EQ(janela->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), c.pedido) << "back on the order";
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
    // A refusal leaves the button and the pop-up item disabled and altera false; an accepted
    // change leaves all three on.
    EXPECT_EQ(janela->B_Altera->Enabled(), !recusa);
    EXPECT_EQ(janela->Altera1->Enabled, !recusa) << "the pop-up item follows the button";
    EXPECT_EQ(janela->altera, !recusa);
    if (!recusa) return;
    // Neither the pop-up item nor a double click opens it now; moving to another order gives it back.
    janela->Altera1->Click();
    janela->view_PedidoDblClick(janela->view_Pedido);
    EXPECT_TRUE(modals.Shown().empty());
    // The other order is 1003, or 1002 when the case itself is about 1003. Going back to the
    // refused order finds the button enabled too: the refusal is not remembered per order, and the
    // rights are tested again on the next click.
    Foca(c.pedido == 1003 ? 1002 : 1003);
    EXPECT_TRUE(janela->B_Altera->Enabled());
    Foca(c.pedido);
    EXPECT_TRUE(janela->B_Altera->Enabled());
}

// Order 1003 opens without any right as long as its items are not bulk (AbertoSemDireitos). With
// this mode it needs ALTERAR_PEDIDOS, just as a shipped order does.
constexpr const char* kBulk =
    "UPDATE MORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B' WHERE SEQUENCIAL_PEDIDO = 1003";
// Makes category 1 require approval. Only then does the approved order 1001 need
// ALTERA_PEDIDO_APROVADO: with both rights at 0 it is refused after this statement, yet opens
// without it.
constexpr const char* kAprovacao =
    "UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1";

// Each refusal holds the right that does not matter and lacks the one that does, and its
// counterpart swaps them. ExpedidoSemDireito has 0 and 1 and is refused, ExpedidoComDireito has 1
// and 0 and opens, which shows that the command consults the proper column. The cases with 0 and 0
// show where no right is needed.
INSTANTIATE_TEST_SUITE_P(
    Lista, DireitosAlteracao,
    ::testing::Values(CasoDireito{"ExpedidoSemDireito", 1004, "", 0, 1, kExpedido},
                      CasoDireito{"ExpedidoComDireito", 1004, "", 1, 0, ""},
                      CasoDireito{"EmExpedicaoSemDireito", 1005, "", 0, 1, kExpedido},
                      CasoDireito{"GranelSemDireito", 1003, kBulk, 0, 1, kExpedido},
                      CasoDireito{"GranelComDireito", 1003, kBulk, 1, 0, ""},
                      CasoDireito{"AprovadoComAprovacaoSemDireito", 1001, kAprovacao, 1, 0, kAprovado},
                      CasoDireito{"AprovadoComAprovacaoComDireito", 1001, kAprovacao, 0, 1, ""},
                      CasoDireito{"AprovadoSemAprovacaoSemDireitos", 1001, "", 0, 0, ""},
                      CasoDireito{"PendenteComAprovacaoSemDireitos", 1002, kAprovacao, 0, 0, ""},
                      CasoDireito{"AbertoSemDireitos", 1003, "", 0, 0, ""}),
    [](const ::testing::TestParamInfo<CasoDireito>& i) { return std::string(i.param.nome); });

TEST_F(ComandosFixture, ADoubleClickOpensTheOrderForChange) {
    Lista();
    Foca(1003);
    EsperaCabecalho();
    janela->view_PedidoDblClick(janela->view_Pedido);
    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_DigitacaoPedidoDetalhe"});
    EXPECT_TRUE(janela->altera);
    EXPECT_FALSE(janela->novo);
}

// ---- the header window on every path -------------------------------------------------------------

TEST_F(ComandosFixture, AnErrorInTheHeaderWindowReleasesItAndLeavesTheOrderUnchanged) {
    Lista();
    Foca(1003);
    // Read before the command, so that the last comparison proves the typed XYZ was undone and not
    // merely left unposted.
    const std::string antes = janela->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString();
    EsperaCabecalho([](TF_DigitacaoPedidoDetalhe& d) {
        d.MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("XYZ");
        throw rtl::Exception("falha no cabeçalho");
    });
    Click(*janela->B_Altera);
    // TakeErrors also empties the collected list, which the check for no errors at the end of the
    // test relies on. The count of two windows includes the one that failed.
    EXPECT_EQ(app.TakeErrors(), std::vector<std::string>{"falha no cabeçalho"});
    EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
    EXPECT_EQ(janela->MainTable->State(), rtl::dsBrowse) << "nothing half-typed stays in the list";
    EXPECT_EQ(janela->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), antes);
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
    // The next command makes a new window.
    EsperaCabecalho();
    Click(*janela->B_Altera);
    EXPECT_EQ(modals.Shown().size(), 2u);
    EXPECT_TRUE(app.Errors().empty());
}

TEST_F(ComandosFixture, NewOpensTheHeaderOnAnInsertAndReleasesIt) {
    Lista();
    Foca(1002);
    EsperaCabecalho([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(janela->MainTable->State(), rtl::dsInsert);
        EXPECT_EQ(d.realiza_consulta, 1);
        EXPECT_FALSE(d.btnHabilitaPedido->Enabled());
        // The insert is cancelled from within the window, after its state has been checked;
        // EsperaCabecalho then closes the window with mrCancel. No record is left to post, and the
        // list must be back in browse state.
        janela->MainTable->Cancel();
    });
    janela->B_NovoClick(janela->B_Novo);
    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_DigitacaoPedidoDetalhe"});
    EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
    EXPECT_TRUE(janela->novo);
    EXPECT_FALSE(janela->altera);
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
    EXPECT_EQ(janela->MainTable->State(), rtl::dsBrowse);
}

TEST_F(ComandosFixture, TheSearchAfterTheHeaderRunsWithChamadaTelaDetalhe) {
    Lista();
    Foca(1003);
    bool durante = false;
    // The list's own handler is kept and called from the replacement, so the search still does its
    // usual work. It must be put back before the test ends: the replacement refers to locals, and
    // the window outlives them until TearDown.
    auto original = janela->MainTable->AfterOpen;
    janela->MainTable->AfterOpen = [&](rtl::TDataSet* d) {
        durante = janela->ChamadaTelaDetalhe;
        original(d);
    };
    EsperaCabecalho();
    Click(*janela->B_Altera);
    janela->MainTable->AfterOpen = original;
    EXPECT_TRUE(durante);
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
}

TEST_F(ComandosFixture, ViewOnlyOpensTheOrderWithoutSavingOrNew) {
    Lista();
    Foca(1003);
    // One list window serves three openings: fields untouched, a value typed and left by B_Sair,
    // and the switch turned off again. The last one shows that saving comes back without
    // rebuilding the list.
    janela->visualizaPedido(true);
    EsperaCabecalho([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.B_Grava->Enabled());
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_FALSE(d.Grava1->Enabled);
        EXPECT_FALSE(d.Novo1->Enabled);
    });
    Click(*janela->B_Altera);
    // What is typed in it is dropped on leaving, without the question that would save it.
    EsperaCabecalho([](TF_DigitacaoPedidoDetalhe& d) {
        d.MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("XYZ");
        Click(*d.B_Sair);
    });
    Click(*janela->B_Altera);
    EXPECT_TRUE(app.Errors().empty());
    // Asks the database and not the list's dataset, so a value saved by the header window would
    // show up here.
    EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText(),
              "S/N");
    janela->visualizaPedido(false);
    EsperaCabecalho([](TF_DigitacaoPedidoDetalhe& d) { EXPECT_TRUE(d.B_Grava->Enabled()); });
    Click(*janela->B_Altera);
    EXPECT_EQ(modals.Shown().size(), 3u);
}

// ---- load list -----------------------------------------------------------------------------------

class GerarRomaneio : public ComandosFixture {
protected:
    // Two settings govern the command, one for the installation and one for the user. Both are
    // written before a test calls Lista; WithoutTheRightNothingIsHandedOver then takes back only
    // the user's.
    void SetUp() override {
        ComandosFixture::SetUp();
        sessao->execute("UPDATE MORVA.CONFIG_MORVA SET GERAR_ROMANEIO_PEDIDO = 1");
        Permite(1);
    }
    void Permite(int permite) {
        sessao->execute("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = :P WHERE USERNAME = "
                        "'GERENTE'",
                        {{"P", permite}});
    }
    // Hides the cancelled order by the grid's own filter and marks one of the others.
    void FiltraEMarca() {
        rtl::TcxDataController& dc = janela->view_Pedido->DataController();
        dc.Filter.Items.push_back({janela->view_Pedido->GetColumnByFieldName("SITUACAO_PED"), rtl::foNotEqual,
                                   rtl::Variant(std::string("Cancelado"))});
        dc.Filter.Active = true;
        janela->view_Pedido->DataController().Refresh();
        // The mark goes on 1002 and the focus on 1003, so that wrong selections can be told apart:
        // {1002} would mean only marked orders were taken, {1003} only the focused one, and a list
        // with 1006 that the grid's filter was ignored.
        Foca(1002);
        janela->MainTable->Edit();
        janela->MainTable->FieldByName("SELECIONA")->SetAsInteger(1);
        janela->MainTable->Post();
        Foca(1003);
    }
    const std::vector<double> kMostrados = {1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009};
};

TEST_F(GerarRomaneio, HandsOverEveryShownOrderMarkedOrNot) {
    Lista();
    FiltraEMarca();
    janela->setFiltroDigitacaoPedido("E");
    std::vector<double> chave;
    std::string sqlRegiao, sqlEquipe, filtro;
    // Everything is copied while the window is open, because the command releases it before Click
    // returns and the form can't be read afterwards.
    modals.Expect("F_AdicionaPedidoRomaneio", [&](rtl::TCustomForm& f) {
        auto& j = dynamic_cast<TF_AdicionaPedidoRomaneio&>(f);
        chave = Chave2();
        sqlRegiao = j.Q_PedidosRegiao->SQL.Text();
        sqlEquipe = j.Q_PedidosEquipe->SQL.Text();
        filtro = j.vFiltro_digitacao_pedido;
        f.SetModalResult(rtl::mrCancel);
    });
    Click(*janela->B_Carregamento);
    EXPECT_TRUE(app.Errors().empty()) << app.Errors().front();
    EXPECT_EQ(chave, kMostrados) << "the cancelled order is filtered out of the grid";
    const std::string condicao = " AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                 "PEDIDO.SEQUENCIAL_PEDIDO) ";
    // Both queries must have had their marker replaced by the condition. It is compared as exact
    // text, spaces included, and ties the numbers under key 2 to SEQUENCIAL_PEDIDO.
    for (const std::string* sql : {&sqlRegiao, &sqlEquipe}) {
        EXPECT_NE(sql->find(condicao), std::string::npos) << *sql;
        EXPECT_EQ(sql->find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    }
    EXPECT_EQ(filtro, "E") << "the list's filter, not the parameter";
    EXPECT_EQ(F_AdicionaPedidoRomaneio, nullptr);
    EXPECT_FALSE(janela->ChamadaTelaDetalhe);
}

TEST_F(GerarRomaneio, TheLoadingOrderParameterChoosesTheWindow) {
    // Set for company 1 before the list opens. Only the loading variant is scripted, and the exact
    // list of shown windows rules out the plain one.
    sessao->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Lista();
    Foca(1003);
    modals.ExpectResult("F_AdicionaPedidoRomaneioCarregamento", rtl::mrCancel);
    Click(*janela->B_Carregamento);
    EXPECT_TRUE(app.Errors().empty()) << app.Errors().front();
    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_AdicionaPedidoRomaneioCarregamento"});
}

TEST_F(GerarRomaneio, AnUnregisteredWindowIsNamedAfterTheOrdersWereHandedOver) {
    // The registration is shared by the whole process, so the destructor restores it however the
    // test body is left; otherwise later tests would not find the class. The factory also sets the
    // global pointer, which the other tests expect to be null after release.
    struct Devolve {
        ~Devolve() {
            RegistraClasseJanela("TF_AdicionaPedidoRomaneio",
                                 [](rtl::TComponent* owner) -> rtl::TCustomForm* {
                                     F_AdicionaPedidoRomaneio = rtl::New<TF_AdicionaPedidoRomaneio>(owner);
                                     return F_AdicionaPedidoRomaneio;
                                 });
        }
    } devolve;
    RegistraClasseJanela("TF_AdicionaPedidoRomaneio", nullptr);
    EXPECT_FALSE(ClasseJanelaRegistrada("TF_AdicionaPedidoRomaneio"));
    Lista();
    FiltraEMarca();
    Click(*janela->B_Carregamento);
    EXPECT_EQ(app.TakeErrors(),
              std::vector<std::string>{"Classe de janela não registrada: TF_AdicionaPedidoRomaneio"});
    // The orders are written before the window class is looked up, so key 2 is filled although no
    // window could be made.
    EXPECT_EQ(Chave2(), kMostrados);
    EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(GerarRomaneio, WithoutTheRightNothingIsHandedOver) {
    Permite(0);
    Lista();
    Foca(1003);
    // Key 2 is emptied and given the single number 42 as a sentinel. A refused command that
    // cleared or refilled the key would no longer leave exactly {42}.
    LimpaClausulaIn(2);
    InsereClausulaIn(2, 42);
    dialogs.Expect("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
    Click(*janela->B_Carregamento);
    EXPECT_TRUE(app.Errors().empty());
    EXPECT_TRUE(modals.Shown().empty());
    EXPECT_EQ(Chave2(), std::vector<double>{42});
}

// ---- public operations ---------------------------------------------------------------------------

TEST_F(ComandosFixture, TheRefreshKeepsTheOrderAndReadsItAgain) {
    Lista();
    Foca(1005);
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-NOVO' WHERE SEQUENCIAL_PEDIDO = 1005");
    // An order that comes before it in the list would move a bare row number.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 1010 WHERE SEQUENCIAL_PEDIDO = 1001");
    // The list runs in descending order, so 1005 stood fifth, after 1009 to 1006. With 1001
    // renumbered 1010 it stands sixth, and restoring the fifth row would land on 1006.
    janela->AtualizaListaPedidos();
    EXPECT_EQ(janela->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1005);
    EXPECT_EQ(janela->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), "OC-NOVO");
}

class ExclusaoPedido : public ComandosFixture {
protected:
    // Gives 1002 and 1003 an integration row each, so that all three tables hold something to
    // delete for them. Order 1001 gets none here.
    void SetUp() override {
        ComandosFixture::SetUp();
        for (int p : {1002, 1003})
            sessao->execute(
                "INSERT INTO MORVA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) "
                "VALUES (:P, 'E')",
                {{"P", p}});
        Lista();
    }
    long long Conta(const std::string& tabela, int pedido) {
        return Valor("SELECT COUNT(*) FROM " + tabela + " WHERE SEQUENCIAL_PEDIDO = :P", {{"P", pedido}})
            .asInteger();
    }
    // Counts in the order in which the blocks delete: items, integration rows, the order itself.
    // An untouched 1003 gives {1, 1, 1}.
    std::vector<long long> Restam(int pedido) {
        return {Conta("MORVA_VEN.ITEM_PEDIDO", pedido), Conta("MORVA_VEN.PEDIDO_INTEGRACAO", pedido),
                Conta("MORVA_VEN.PEDIDO", pedido)};
    }
};

TEST_F(ExclusaoPedido, ThreeBlocksEachCommittingItsOwnPart) {
    // Drops the statements of the opening and the search, so that the count covers the deletion
    // alone. The ASSERT on three then protects the indexing below.
    spy.Reset();
    janela->excluiPedido(1, 1002);
    ASSERT_EQ(spy.Count(), 3);
    // The trailing space in the last name keeps it from matching PEDIDO_INTEGRACAO, which starts
    // with the same letters.
    const char* tabelas[] = {"MORVA_VEN.ITEM_PEDIDO", "MORVA_VEN.PEDIDO_INTEGRACAO", "MORVA_VEN.PEDIDO "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(spy.Statements()[i].find(std::string("DELETE FROM ") + tabelas[i]), std::string::npos)
            << spy.Statements()[i];
        EXPECT_NE(spy.Statements()[i].find("COMMIT;"), std::string::npos);
    }
    EXPECT_EQ(Restam(1002), (std::vector<long long>{0, 0, 0}));
    EXPECT_EQ(Restam(1003), (std::vector<long long>{1, 1, 1})) << "another order is untouched";
}

TEST_F(ExclusaoPedido, AFailingBlockKeepsWhatTheEarlierOnesCommitted) {
    struct Caso {
        int falha, pedido;
        std::vector<long long> restam;
    };
    sessao->execute("INSERT INTO MORVA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO) VALUES (1001)");
    // Every case takes a fresh order, since the one before is partly deleted. A failure in block 1
    // leaves all of 1001 with its two items, {2, 1, 1}; in block 2 the items of 1002 are gone, {0,
    // 1, 1}; in block 3 only the row of 1003 itself remains, {0, 0, 1}.
    for (const Caso& c : {Caso{1, 1001, {2, 1, 1}}, Caso{2, 1002, {0, 1, 1}}, Caso{3, 1003, {0, 0, 1}}}) {
        SCOPED_TRACE(c.falha);
        spy.Reset();
        spy.FailStatement(c.falha);
        EXPECT_THROW(janela->excluiPedido(1, c.pedido), std::exception);
        // Zero disarms the fault, so it can't hit a statement outside the deletion under test.
        spy.FailStatement(0);
        EXPECT_EQ(Restam(c.pedido), c.restam);
    }
}

TEST_F(ExclusaoPedido, TheOrderOfAnotherCompanyIsNotDeleted) {
    // The company decides only about the order's own row: called with 2 for an order of company 1,
    // the item and integration blocks still delete and the third finds no match, hence {0, 0, 1}.
    janela->excluiPedido(2, 1002);
    EXPECT_EQ(Restam(1002), (std::vector<long long>{0, 0, 1}));
}

TEST_F(ExclusaoPedido, IntegrationRowsGoWhateverTheCompany) {
    janela->excluiIntegracao(7, 1003);
    EXPECT_EQ(Restam(1003), (std::vector<long long>{1, 0, 1}));
    EXPECT_EQ(Restam(1002), (std::vector<long long>{1, 1, 1}));
}

} // namespace
} // namespace kortavo::testing
