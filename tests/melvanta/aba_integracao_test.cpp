// The integration tab of the detail window: the routing layouts against their panels, the
// monitoring pages, folder choice and the PGR filter, Safe Trace participants written at once,
// the pre-registration defaults, Multi CT-e cost objects under the unified chart and the services'
// passwords.
#include "tests/melvanta/detalhe_fixture.h"

#include <set>

namespace melvanta::testing {
namespace {

// Helpers shared by the suites below. A test seeds rows with runScript, calls Relê if the
// parameters row changed, then works inside the Altera callback. There it queues the expected
// dialog or lookup first, fires the handler second and checks the row last.
class AbaIntegracaoTest : public DetalheTest {
protected:
    // Closes and reopens the list's MainTable, because an open dataset keeps the rows it has
    // already fetched. A test that updates PARAMETROS by script calls this before Altera;
    // otherwise the window could start from the old row.
    void Relê() {
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    // Edit is called only when the row is in neither edit nor insert, so several calls in a row
    // gather in one pending change. The value goes straight to the field and no exit handler of an
    // edit is called here: tests that need the check fire OnExit themselves afterwards.
    static void Poe(TF_ParametrosVendaDetalhe& d, const char* coluna, const rtl::Variant& v) {
        if (d.MainTable->State() != rtl::dsEdit && d.MainTable->State() != rtl::dsInsert) d.MainTable->Edit();
        d.MainTable->FieldByName(coluna)->SetValue(v);
    }
    // The explicit std::string settles that the Variant is built from text, whatever conversions a
    // bare const char* might allow.
    static rtl::Variant Texto(const char* t) { return rtl::Variant(std::string(t)); }
    // Calls the handler itself, so the button's enabled state and the page it sits on play no
    // part. An exception from the handler reaches the caller, and the button must have a handler
    // assigned.
    static void Aperta(TF_ParametrosVendaDetalhe& d, const char* botao) {
        auto* b = d.Controle<rtl::TControl>(botao);
        b->OnClick(b);
    }
    static bool Visivel(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return d.Controle<rtl::TControl>(nome)->Visible();
    }
    // The rows the next lookup offers, by its first column; the lookup is cancelled.
    void ColheOferta(std::set<std::string>& oferta) {
        // Only queues the answer. The set is captured by reference and filled later, while the
        // button's handler shows the lookup, so it must outlive the press: call this first, press
        // the button, then compare.
        modais.Expect("F_PesquisaGlobalXE", [&oferta](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            // Starts from First so that rows before the current one are counted too. Values are
            // taken as text, so an id compares as "12", and the set makes the order of the rows
            // irrelevant.
            for (p.cdsMain->First(); !p.cdsMain->Eof(); p.cdsMain->Next())
                oferta.insert(p.cdsMain->Fields[0]->AsString());
            testsupport::PressEsc(f);
        });
    }
};

// One routing layout with the panels it should show. There is no flag for pnlRotaPedido because
// the test expects it with every layout.
struct CasoLayout {
    const char* nome;
    int layout; // 0: Null
    bool apiRavex, exportacao, coordenadas, webservice, pedagio;
};

class LayoutRoteirizacao : public AbaIntegracaoTest, public ::testing::WithParamInterface<CasoLayout> {};

TEST_P(LayoutRoteirizacao, EachLayoutShowsItsPanels) {
    const CasoLayout& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* combo = d.Controle<rtl::TDBLookupComboBox>("cbxLayoutIntegracao");
        // Case 0 picks an empty Variant, not the number 0, so it exercises a column without a
        // value. The other ids are passed as doubles, like the numeric ids elsewhere in these
        // tests.
        combo->Pick(c.layout == 0 ? rtl::Variant() : rtl::Variant(static_cast<double>(c.layout)));
        EXPECT_TRUE(Visivel(d, "pnlRotaPedido"));
        EXPECT_EQ(Visivel(d, "pnlApiRavex"), c.apiRavex);
        EXPECT_EQ(Visivel(d, "pnlExportacao"), c.exportacao);
        EXPECT_EQ(Visivel(d, "pnlAtualizaCoordenadasCliente"), c.coordenadas);
        EXPECT_EQ(Visivel(d, "pnlWebservice"), c.webservice);
        EXPECT_EQ(Visivel(d, "pnlDespesaPedagio"), c.pedagio);
        Sai(d);
    });
}

// The flags follow the order of the struct: API, export, coordinates, web service, toll. Layout 3,
// for instance, shows export, coordinates and toll. Layout 4 is the only case where the export
// panel gives way to the API panel, and a null layout looks the same as layouts 1 and 5.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRoteirizacao,
                         ::testing::Values(CasoLayout{"Roteirizador", 1, false, true, false, false, false},
                                           CasoLayout{"Visilog", 2, false, true, false, true, false},
                                           CasoLayout{"Pathfind", 3, false, true, true, false, true},
                                           CasoLayout{"Ravex2", 4, true, false, false, false, false},
                                           CasoLayout{"Roadnet", 5, false, true, false, false, false},
                                           CasoLayout{"Nulo", 0, false, true, false, false, false}),
                         [](const ::testing::TestParamInfo<CasoLayout>& info) { return info.param.nome; });

// The layout here is a letter kept in LAYOUT_INTEGRACAO. It is a separate setting from the numeric
// routing layout, which the test holds at 2.
struct CasoMonitoramento {
    const char* layout;
    const char* pagina;
    bool importacaoVisivel; // with routing layout 2
};

class LayoutMonitoramento : public AbaIntegracaoTest,
                            public ::testing::WithParamInterface<CasoMonitoramento> {};

TEST_P(LayoutMonitoramento, OnlyRavexHidesTheImportFolderOfAnotherRoutingLayout) {
    const CasoMonitoramento& c = GetParam();
    // The letter is written to the table and not through a control, so it is already in the row
    // when the window opens. The Relê that follows is what makes the list see it.
    db->runScript(std::string("UPDATE MORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = '") + c.layout +
                  "' WHERE CODIGO_EMPRESA = 1;");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The routing layout is the same in each case, so any difference in the import folder's
        // visibility comes from the monitoring letter alone.
        d.Controle<rtl::TDBLookupComboBox>("cbxLayoutIntegracao")->Pick(rtl::Variant(2.0));
        // Label, edit and button are checked together, since a rule that hid only one of them
        // would leave a stray control on the page.
        for (const char* nome :
             {"lblCaminhoArqivoImportacao", "edtCaminhoArquivoImportacao", "btnCaminhoArquivoImportacao"})
            EXPECT_EQ(Visivel(d, nome), c.importacaoVisivel) << nome;
        // All four tabs are compared, not just the expected one: for "P", tbsPathFind must be
        // visible and the other three hidden. The std::string makes this a comparison of text and
        // not of pointer addresses.
        for (const char* aba : {"tbsRavex", "tbsPathFind", "tbsTrafegus", "tbsRavex2"})
            EXPECT_EQ(d.Controle<rtl::TTabSheet>(aba)->TabVisible(), std::string(aba) == c.pagina) << aba;
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Monitoramentos, LayoutMonitoramento,
    ::testing::Values(CasoMonitoramento{"R", "tbsRavex", false}, CasoMonitoramento{"P", "tbsPathFind", true},
                      CasoMonitoramento{"T", "tbsTrafegus", true}, CasoMonitoramento{"X", "tbsRavex2", true}),
    [](const ::testing::TestParamInfo<CasoMonitoramento>& info) { return info.param.layout; });

TEST_F(AbaIntegracaoTest, TheFolderButtonsDoNothingOutsideEditAndStoreTheChosenFolderInEdit) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* botao = d.Controle<rtl::TControl>("btnCaminhoArquivoExportacao");
        // Brings the row back to browsing if the window opened it in edit, so that the first press
        // really happens outside edit.
        if (d.MainTable->State() == rtl::dsEdit) d.MainTable->Cancel();
        botao->OnClick(botao);
        // No answer has been queued at this point, so a count of zero shows that the handler
        // returned before asking for a folder.
        EXPECT_EQ(dialogos.Calls().size(), 0u);
        d.MainTable->Edit();
        // The answer must be queued before the press, because it is used up while the handler
        // runs. Pending returning to 0 then proves that the dialog was opened.
        dialogos.ExpectKind(rtl::TDialogKind::SelectFolder, rtl::mrOk, "/srv/rotas");
        botao->OnClick(botao);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(d.MainTable->FieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP")->AsString(), "/srv/rotas");
        // Any key in the read-only XML folder edit opens the dialog.
        auto* xml = d.Controle<rtl::TWinControl>("edtCaminhoExportacao");
        EXPECT_TRUE(d.Controle<rtl::TCustomEdit>("edtCaminhoExportacao")->ReadOnly());
        dialogos.ExpectKind(rtl::TDialogKind::SelectFolder, rtl::mrOk, "/srv/xml");
        // The key is a letter with no meaning as a command, which shows that the handler reacts to
        // any key and not to a chosen shortcut.
        rtl::Word tecla = 'A';
        xml->KeyDown(tecla, {});
        EXPECT_EQ(d.MainTable->FieldByName("CAMINHO_EXPORTACAO_XML")->AsString(), "/srv/xml");
        Sai(d);
    });
}

// The key press handler gets the character by reference and swallows it by setting it to 0. The
// test therefore looks at what is left in the variable, not at the text of the edit.
TEST_F(AbaIntegracaoTest, ThePgrCodeKeepsDigitsAndTheEditingKeysOnly) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TWinControl>("dbCodigoPGR_Padrao");
        // 8 is backspace, and 3, 22 and 24 are the characters that Ctrl+C, Ctrl+V and Ctrl+X
        // produce; they must pass or the user could not correct or paste a code. Ctrl+A (1) and
        // Enter (13) are control characters too, but are swallowed like letters.
        const std::pair<char, bool> casos[] = {{'0', true},  {'7', true},  {'9', true}, {3, true},
                                               {8, true},    {22, true},   {24, true},  {'a', false},
                                               {'-', false}, {' ', false}, {1, false},  {13, false}};
        for (const auto& [tecla, fica] : casos) {
            // A copy is needed because the handler may overwrite it: 'a' goes in as 97 and comes
            // back as 0, while '7' stays 55. The untouched original is then used in the failure
            // message, as a number since control characters do not print.
            char k = tecla;
            edit->KeyPress(k);
            EXPECT_EQ(k != 0, fica) << static_cast<int>(tecla);
        }
        Sai(d);
    });
}

// The API lookups of the routing panel and the monitoring pages: each writes the column its edit
// shows, and both Ravex places show their name where the Trafegus API's name is shown.
struct CasoApi {
    const char* nome;
    const char* botao;
    const char* coluna;
    const char* descricao;
};

class ApiMonitoramento : public AbaIntegracaoTest, public ::testing::WithParamInterface<CasoApi> {};

TEST_P(ApiMonitoramento, AChosenApiIsStoredInItsEditsColumnWithItsName) {
    const CasoApi& c = GetParam();
    // Two records are needed to see the shared name column change. It starts as 'Trafegus API'
    // through id 3, and choosing id 4 must turn it into 'Ravex API' even when the id was written
    // to another column.
    db->runScript("INSERT INTO MORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (3, 'Trafegus API');"
                  "INSERT INTO MORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (4, 'Ravex API');"
                  "UPDATE MORVA_VEN.PARAMETROS SET ID_API_CARGA_TRAFEGUS = 3 WHERE CODIGO_EMPRESA = 1;");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName("DSC_API_CARGA_TRAFEGUS")->AsString(), "Trafegus API");
        // Prepares the lookup to return the row whose "Código" is 4. It has to stand before the
        // press, since the lookup opens and closes inside the handler.
        EscolheNaPesquisa("Código", rtl::Variant(4.0));
        Aperta(d, c.botao);
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(c.coluna)->AsFloat(), 4);
        EXPECT_EQ(d.MainTable->FieldByName(c.descricao)->AsString(), "Ravex API");
        // The Trafegus API itself is left alone unless it was chosen.
        if (std::string(c.coluna) != "ID_API_CARGA_TRAFEGUS") {
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("ID_API_CARGA_TRAFEGUS")->AsFloat(), 3);
        }
        // An id with no record leaves an empty name and no box.
        Poe(d, c.coluna, rtl::Variant(99.0));
        // The case knows its column but not its edit, so the exit handler is fired on whichever of
        // these edits is bound to that column. If two are bound to it, both run, and the result
        // must be the same.
        for (const char* nome : {"dbIdApiRav2", "dbAPI_IntegracaoPathFind", "dbAPI_IntegracaoTrafegus",
                                 "dbApiIntegracaoRavex2"}) {
            auto* e = d.Controle<rtl::TDBEdit>(nome);
            if (e->DataField() == c.coluna) e->OnExit(e);
        }
        EXPECT_TRUE(d.MainTable->FieldByName(c.descricao)->IsNull());
        EXPECT_TRUE(dialogos.Calls().empty());
        Sai(d);
    });
}

// The first two cases differ only in the button: both write ID_API_RAVEX and show the name in the
// Trafegus name column. The other two each have a name column that matches their own id column.
INSTANTIATE_TEST_SUITE_P(
    Apis, ApiMonitoramento,
    ::testing::Values(CasoApi{"RoteirizacaoRavex", "btnIdApiRav2", "ID_API_RAVEX", "DSC_API_CARGA_TRAFEGUS"},
                      CasoApi{"Ravex2", "btAPI_IntegracaoRavex2", "ID_API_RAVEX", "DSC_API_CARGA_TRAFEGUS"},
                      CasoApi{"PathFind", "btAPI_IntegracaoPathFind", "ID_API_CARGA_PATHFIND",
                              "DSC_API_CARGA_PATHFIND"},
                      CasoApi{"Trafegus", "btAPI_IntegracaoTrafegus", "ID_API_CARGA_TRAFEGUS",
                              "DSC_API_CARGA_TRAFEGUS"}),
    [](const ::testing::TestParamInfo<CasoApi>& info) { return info.param.nome; });

TEST_F(AbaIntegracaoTest, ASafeTraceCustomerAddedOrRemovedIsCommittedAtOnceForEveryCompany) {
    // The update has no WHERE on purpose: the test also opens the window of company 2, where the
    // integration must be on as well. Customer 11 starts as a participant and customer 12 does
    // not.
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1;"
                  "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
                  "VALUES (11, 'Zeta Carnes', '1', 1);"
                  "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
                  "VALUES (12, 'Alfa Carnes', '2', 0);");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(d.Q_ClientesSafeTrace->Active());
        std::set<std::string> oferta;
        ColheOferta(oferta);
        Aperta(d, "btnIncluirClienteSafeTrace");
        // Customer 11 already takes part, so only 12 may be offered. This first press is cancelled
        // by ColheOferta; the second one makes the choice.
        EXPECT_EQ(oferta, (std::set<std::string>{"12"}));
        EscolheNaPesquisa("Código", rtl::Variant(12.0));
        Aperta(d, "btnIncluirClienteSafeTrace");
        // The grid started with customer 11 alone, so 2 shows that it was refreshed after the
        // addition without reopening the window.
        EXPECT_EQ(d.Q_ClientesSafeTrace->RecordCount(), 2);
        Sai(d);
    });
    // Read back with a query on CLIENTE and not from the window's dataset, to prove that the flag
    // reached the table. TO_CHAR gives the number as text, which makes the comparison a plain
    // string one.
    EXPECT_EQ(Consulta("SELECT TO_CHAR(ATIVO_SAFE_TRACE) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 12")
                  .rows.at(0)
                  .at(0)
                  .asText(),
              "1");
    // Another company's window lists it; removing it there is committed too.
    Application->ProcessMessages();
    // The trailing argument 2 selects the other company. The participation flag sits on the
    // customer row, which carries no company in the rows inserted above, so this window must list
    // the same two customers.
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            EXPECT_EQ(d.Q_ClientesSafeTrace->RecordCount(), 2);
            // Removal acts on the current row, so customer 12 has to be found first or the wrong
            // one would be removed. ASSERT_TRUE leaves only this callback when it fails; the
            // checks after Altera still run.
            ASSERT_TRUE(d.Q_ClientesSafeTrace->Locate("CODIGO_CLIENTE", rtl::Variant(12.0)));
            dialogos.Expect("Deseja excluir o Cliente selecionado?", rtl::mrYes);
            Aperta(d, "btnExcluirClienteSafeTrace");
            EXPECT_EQ(d.Q_ClientesSafeTrace->RecordCount(), 1);
            // Unticking disables the controls and empties the grid.
            d.HabilitaIntegracaoSafeTrace(false);
            EXPECT_FALSE(d.Q_ClientesSafeTrace->Active());
            EXPECT_FALSE(d.Controle<rtl::TControl>("btnIncluirClienteSafeTrace")->Enabled());
            // The host edit is expected to be read-only, whereas the button is expected to be
            // disabled: the switch does not treat all controls alike.
            EXPECT_TRUE(d.Controle<rtl::TCustomEdit>("edtHostSafeTrace")->ReadOnly());
            Sai(d);
        },
        2);
    EXPECT_EQ(Consulta("SELECT TO_CHAR(ATIVO_SAFE_TRACE) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 12")
                  .rows.at(0)
                  .at(0)
                  .asText(),
              "0");
}

// Adds one complete chain of reference data: a customer type, its channel for one service type,
// and the size, staff and level classes of that service type. Derived suites insert their own
// agents, regions or registration types on top.
class PreCadastroTest : public AbaIntegracaoTest {
protected:
    void SetUp() override {
        AbaIntegracaoTest::SetUp();
        // Customer type code '10' has key 21 and its own channel 3, but together with service type
        // 1 it has channel 4; the two differ so that a test can tell which was used. Service type
        // 1 has one item (6, 7, 8, with BANDEJADO 1), while service type 2 exists without any.
        // PARAMETROS is not touched, so no Relê is needed here.
        db->runScript(
            "INSERT INTO MORVA_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (3, 'Varejo');"
            "INSERT INTO MORVA_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (4, 'Atacado');"
            "INSERT INTO MORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, "
            "DETALHES, "
            "ID_CANAL_VENDAS) VALUES (21, '10', 'Supermercado', 'Rede', 3);"
            "INSERT INTO MORVA_FIN.TIPO_CLIENTE_CANAL (SEQUENCIAL_TIPO_CLIENTE, ID_TIPO_ATENDIMENTO, "
            "ID_CANAL_VENDAS) "
            "VALUES (21, 1, 4);"
            "INSERT INTO MORVA_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (1, 'Loja');"
            "INSERT INTO MORVA_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (2, 'Sem itens');"
            "INSERT INTO MORVA_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (6, 'Até 300 "
            "m2');"
            "INSERT INTO MORVA_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (7, 'Até "
            "20');"
            "INSERT INTO MORVA_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (8, 'Um nível');"
            "INSERT INTO MORVA_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO_ITEM, ID_TIPO_ATENDIMENTO, "
            "ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (1, 1, 6, 7, "
            "8, 1);");
    }
    // Fires the edit's exit handler by hand, which is where a typed code is checked and its name
    // filled in. Poe must come first, and an EAbort from a refusal passes through to the caller.
    void SaiDe(TF_ParametrosVendaDetalhe& d, const char* edit) {
        auto* e = d.Controle<rtl::TWinControl>(edit);
        e->OnExit(e);
    }
};

TEST_F(PreCadastroTest, AServiceTypeWithItemsCopiesThemAndSetsTheChannel) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The customer type has to be settled before the service type: without it the service type
        // is refused, and the channel depends on the pair of both.
        Poe(d, "CODIGO_TIPO_CLIENTE", Texto("10"));
        SaiDe(d, "edtTipoCliente");
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_TIPO_CLIENTE")->AsString(), "Supermercado");
        // The typed code and the stored key differ: '10' is what the user enters, 21 is the key
        // that the exit handler looks up and writes beside it.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("SEQUENCIAL_TIPO_CLIENTE")->AsFloat(), 21);
        Poe(d, "ID_TIPO_ATENDIMENTO", rtl::Variant(1.0));
        SaiDe(d, "edtTipoAtendimento");
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("ID_CLIENTE_METRAGEM")->AsFloat(), 6);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("ID_CLIENTE_FUNCIONARIOS")->AsFloat(), 7);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("ID_CLIENTE_NIVEIS")->AsFloat(), 8);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("BANDEJADO")->AsFloat(), 1);
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CLIENTE_METRAGEM")->AsString(), "Até 300 m2");
        // Channel 4 belongs to the pair of customer type 21 and service type 1. A 3 here would
        // mean that the customer type's own channel was taken instead.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("ID_CANAL_VENDAS")->AsFloat(), 4);
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CANAL_VENDAS")->AsString(), "Atacado");
        // Emptying the service type clears the classes and the channel but keeps "Bandejado".
        Poe(d, "ID_TIPO_ATENDIMENTO", rtl::Variant());
        SaiDe(d, "edtTipoAtendimento");
        for (const char* coluna : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS",
                                   "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"})
            EXPECT_TRUE(d.MainTable->FieldByName(coluna)->IsNull()) << coluna;
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("BANDEJADO")->AsFloat(), 1);
        EXPECT_EQ(dialogos.Calls().size(), 0u);
        Sai(d);
    });
}

// The missing customer type is tested with service type 1, which does have items, so that refusal
// can only come from the customer type. Service type 2 is then tried with a valid customer type,
// which isolates the missing items.
TEST_F(PreCadastroTest, AServiceTypeIsRefusedWithoutItemsOrBeforeACustomerType) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Poe(d, "ID_TIPO_ATENDIMENTO", rtl::Variant(1.0));
        dialogos.Expect("É Necessário informar o Tipo de Cliente!");
        auto* edit = d.Controle<rtl::TWinControl>("edtTipoAtendimento");
        // EAbort is the silent exception of the VCL: it stops the exit and so keeps the user in
        // the edit, without a second message after the one already shown.
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        Poe(d, "CODIGO_TIPO_CLIENTE", Texto("10"));
        SaiDe(d, "edtTipoCliente");
        Poe(d, "ID_TIPO_ATENDIMENTO", rtl::Variant(2.0));
        dialogos.Expect("Itens do Tipo de Atendimento não Cadastrado!");
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        // Not remembered: leaving again checks again.
        dialogos.Expect("Itens do Tipo de Atendimento não Cadastrado!");
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

TEST_F(PreCadastroTest, ARefusedCustomerTypeIsRefusedAgainOnTheNextExit) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TWinControl>("edtTipoCliente");
        Poe(d, "CODIGO_TIPO_CLIENTE", Texto("99"));
        // Two rounds with the same value show that a refused code is not remembered as already
        // checked. If the second exit skipped the check, it would not throw and its queued dialog
        // would stay pending.
        for (int vez = 0; vez < 2; ++vez) {
            dialogos.Expect("Tipo Cliente não Cadastrado!");
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort) << vez;
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

// The last field tells whether the error box is expected. An emptied agent and an unknown one both
// end with an empty name, but only the unknown one is reported.
struct CasoAgente {
    const char* nome;
    double codigo; // 0: emptied
    const char* esperado;
    bool caixa;
};

class AgentePreCadastro : public PreCadastroTest, public ::testing::WithParamInterface<CasoAgente> {};

// In contrast to the customer type, an unknown agent shows its message and lets the exit go on, so
// no exception may leave the handler.
TEST_P(AgentePreCadastro, AnAgentNotFoundIsReportedWithoutHoldingTheFocus) {
    const CasoAgente& c = GetParam();
    db->runScript("INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, RAZAO_SOCIAL) "
                  "VALUES (31, 'Agente Sul', 'Agente Sul Ltda');"
                  "UPDATE MORVA_VEN.PARAMETROS SET CODIGO_REPRESENTANTE = 31 WHERE CODIGO_EMPRESA = 1;");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The stored agent's name is checked before anything is typed. Without this, an empty name
        // at the end would not prove that the old one had been cleared.
        EXPECT_EQ(d.MainTable->FieldByName("NOME_FANTASIA_AGENTE")->AsString(), "Agente Sul");
        Poe(d, "CODIGO_REPRESENTANTE", c.codigo == 0 ? rtl::Variant() : rtl::Variant(c.codigo));
        // The box is queued only for the case that should show it. For the others a call list that
        // stays empty is the proof that nothing was shown.
        if (c.caixa) dialogos.Expect("ATENÇÃO! Agente não localizado. Por favor verifique.");
        EXPECT_NO_THROW(SaiDe(d, "DBEditagente"));
        EXPECT_EQ(dialogos.Pending(), 0);
        if (c.caixa) {
            // back() needs at least one recorded call, so the icon is read only where a box was
            // expected.
            EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtError);
        } else {
            EXPECT_TRUE(dialogos.Calls().empty());
        }
        EXPECT_EQ(d.MainTable->FieldByName("NOME_FANTASIA_AGENTE")->AsString(), c.esperado);
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(Casos, AgentePreCadastro,
                         ::testing::Values(CasoAgente{"Existente", 31, "Agente Sul", false},
                                           CasoAgente{"Inexistente", 99, "", true},
                                           CasoAgente{"Vazio", 0, "", false}),
                         [](const ::testing::TestParamInfo<CasoAgente>& info) { return info.param.nome; });

// The agent's regions: every one for a user allowed to see all regions, else only those granted
// to the user; a user without an employee row is restricted.
struct CasoRegiao {
    const char* nome;
    const char* funcionario; // inserted before the window opens; nullptr: none
    std::set<std::string> oferta;
    double regiao;
    const char* esperado; // nullptr: refused
};

class RegiaoPreCadastro : public PreCadastroTest, public ::testing::WithParamInterface<CasoRegiao> {};

TEST_P(RegiaoPreCadastro, OnlyTheAgentsRegionsTheUserMaySeePass) {
    const CasoRegiao& c = GetParam();
    // Agent 31 has regions 5 and 6, agent 32 has region 7, and the user is granted 5 and 7. An
    // unrestricted user should thus see 5 and 6, a restricted one only 5, the overlap of both
    // lists. Region 7 is granted to the user but must still fail, because it belongs to the other
    // agent.
    db->runScript(
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (31, 'Agente Sul');"
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (32, 'Agente Norte');"
        "INSERT INTO MORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, CODIGO_EMPRESA) VALUES (5, 'Serra', 1);"
        "INSERT INTO MORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, CODIGO_EMPRESA) VALUES (6, 'Litoral', "
        "1);"
        "INSERT INTO MORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, CODIGO_EMPRESA) VALUES (7, 'Norte', 1);"
        "INSERT INTO MORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (5, 31);"
        "INSERT INTO MORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (6, 31);"
        "INSERT INTO MORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (7, 32);"
        "INSERT INTO MORVA_FIN.REGIAO_USUARIO (USERNAME, SEQUENCIAL_REGIAO_VENDA) VALUES ('VENDAS', 5);"
        "INSERT INTO MORVA_FIN.REGIAO_USUARIO (USERNAME, SEQUENCIAL_REGIAO_VENDA) VALUES ('VENDAS', 7);"
        "UPDATE MORVA_VEN.PARAMETROS SET CODIGO_REPRESENTANTE = 31 WHERE CODIGO_EMPRESA = 1;");
    // A null pointer means that no employee row is inserted at all, which is different from a row
    // with '0'. The text is placed in the statement without quotes, so it must be a number.
    if (c.funcionario != nullptr)
        db->runScript(std::string("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                                  "VISUALIZAR_REGIOES) VALUES (1, 'Vendas', 'VENDAS', ") +
                      c.funcionario + ");");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        std::set<std::string> oferta;
        ColheOferta(oferta);
        Aperta(d, "btnregiaovenda");
        EXPECT_EQ(oferta, c.oferta);
        Poe(d, "SEQUENCIAL_REGIAO_VENDA", rtl::Variant(c.regiao));
        if (c.esperado == nullptr) dialogos.Expect("ATENÇÃO! Região de Venda não localizado. Por favor verifique.");
        EXPECT_NO_THROW(SaiDe(d, "dbregiaovendaprecad"));
        EXPECT_EQ(dialogos.Pending(), 0);
        // A refused region is marked by a null pointer in the case, which stands for an empty
        // description here.
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_REGIAO_VENDA")->AsString(),
                  c.esperado == nullptr ? "" : c.esperado);
        // The number typed stays in the column even when it is refused; only its description is
        // emptied.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsFloat(), c.regiao);
        Sai(d);
    });
}

// Region 6 shows the difference made by the employee flag: with "1" it passes although it was
// never granted, with "0" or without an employee row it is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, RegiaoPreCadastro,
    ::testing::Values(CasoRegiao{"TodasConcedida", "1", {"5", "6"}, 5, "Serra"},
                      CasoRegiao{"TodasNaoConcedida", "1", {"5", "6"}, 6, "Litoral"},
                      CasoRegiao{"TodasOutroAgente", "1", {"5", "6"}, 7, nullptr},
                      CasoRegiao{"RestritoConcedida", "0", {"5"}, 5, "Serra"},
                      CasoRegiao{"RestritoNaoConcedida", "0", {"5"}, 6, nullptr},
                      CasoRegiao{"SemFuncionario", nullptr, {"5"}, 6, nullptr}),
    [](const ::testing::TestParamInfo<CasoRegiao>& info) { return info.param.nome; });

struct CasoTipoCadastro {
    const char* nome;
    const char* codigo; // nullptr: emptied
    const char* esperado;
};

class TipoCadastroPreCadastro : public PreCadastroTest, public ::testing::WithParamInterface<CasoTipoCadastro> {};

TEST_P(TipoCadastroPreCadastro, TheRegistrationTypeShowsItsNameAndNeverABox) {
    const CasoTipoCadastro& c = GetParam();
    // The row stores the type by its id, 2, while the user types a code. The test starts at
    // 'Varejo' so that both the change to 'Atacado' through code 'A' and the clearing of the name
    // are visible.
    db->runScript("INSERT INTO MORVA_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (1, 'A', "
                  "'Atacado');"
                  "INSERT INTO MORVA_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (2, 'V', "
                  "'Varejo');"
                  "UPDATE MORVA_VEN.PARAMETROS SET ID_TIPO_CADASTRO = 2 WHERE CODIGO_EMPRESA = 1;");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_TIPO_CADASTRO")->AsString(), "Varejo");
        Poe(d, "CODIGO_TIPO_CADASTRO", c.codigo == nullptr ? rtl::Variant() : Texto(c.codigo));
        SaiDe(d, "DBEdittipocadastro");
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_TIPO_CADASTRO")->AsString(), c.esperado);
        // An unknown code such as "ZZ" is treated more mildly than an unknown agent: the name is
        // emptied, with no message and no exception.
        EXPECT_TRUE(dialogos.Calls().empty());
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(Casos, TipoCadastroPreCadastro,
                         ::testing::Values(CasoTipoCadastro{"Conhecido", "A", "Atacado"},
                                           CasoTipoCadastro{"Desconhecido", "ZZ", ""},
                                           CasoTipoCadastro{"Vazio", nullptr, ""}),
                         [](const ::testing::TestParamInfo<CasoTipoCadastro>& info) { return info.param.nome; });

TEST_F(PreCadastroTest, TheFloorAreaLookupOffersTheServiceTypesClassesAndTheLevelLookupEveryLevel) {
    // Each class table gets a second record that service type 1 has no item for: 9, 11 and 10. A
    // lookup that filters by the service type must leave it out, and one that does not must offer
    // it.
    db->runScript(
        "INSERT INTO MORVA_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (9, 'Acima de 300 m2');"
        "INSERT INTO MORVA_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (11, 'Acima de "
        "20');"
        "INSERT INTO MORVA_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (10, 'Dois níveis');");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // A control on a hidden page cannot take the focus, so the outer page and then the inner
        // one are selected before Focused is checked below.
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("tabRoteirizacao")));
        ASSERT_TRUE(d.Controle<rtl::TPageControl>("pgIntegracao")
                        ->SelectPage(d.Controle<rtl::TTabSheet>("tabPreCadastroCliente")));
        // No service type yet: each class button refuses and sends the user to the service type.
        for (const char* botao : {"btnMetragem", "btnFuncionarios", "btnNivel"}) {
            dialogos.Expect("É Necessário Informar o Tipo de Atendimento!");
            auto* b = d.Controle<rtl::TControl>(botao);
            EXPECT_THROW(b->OnClick(b), rtl::EAbort) << botao;
            EXPECT_TRUE(d.Controle<rtl::TWinControl>("edtTipoAtendimento")->Focused()) << botao;
        }
        EXPECT_EQ(modais.Pending(), 0);
        Poe(d, "CODIGO_TIPO_CLIENTE", Texto("10"));
        SaiDe(d, "edtTipoCliente");
        Poe(d, "ID_TIPO_ATENDIMENTO", rtl::Variant(1.0));
        SaiDe(d, "edtTipoAtendimento");
        // Floor area and staff are limited to the item of service type 1, giving 6 and 7. The
        // level lookup is not filtered, so it offers 8 and also 10.
        for (const auto& [botao, esperado] :
             {std::pair{"btnMetragem", std::set<std::string>{"6"}},
              std::pair{"btnFuncionarios", std::set<std::string>{"7"}},
              std::pair{"btnNivel", std::set<std::string>{"8", "10"}}}) {
            // Declared inside the loop so that the ids collected for one button do not carry over
            // to the next.
            std::set<std::string> oferta;
            ColheOferta(oferta);
            Aperta(d, botao);
            EXPECT_EQ(oferta, esperado) << botao;
        }
        // A class typed by hand is held against the service type as well.
        Poe(d, "ID_CLIENTE_METRAGEM", rtl::Variant(9.0));
        dialogos.Expect("Metragem Cliente não Cadastrada para este Tipo de Atendimento!");
        auto* metragem = d.Controle<rtl::TWinControl>("edtMetragem");
        EXPECT_THROW(metragem->OnExit(metragem), rtl::EAbort);
        // Level 10 is no item of the service type either, yet it is accepted and named, in line
        // with the unfiltered level lookup.
        Poe(d, "ID_CLIENTE_NIVEIS", rtl::Variant(10.0));
        SaiDe(d, "edtNivel");
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_NIVEIS")->AsString(), "Dois níveis");
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

// Turns on the unified chart and the integration for company 1 and reopens the list, so that each
// test below begins with the Multi CT-e controls ready.
class MultiCteTest : public AbaIntegracaoTest {
protected:
    void SetUp() override {
        AbaIntegracaoTest::SetUp();
        // Account 3101 (key 501) is linked to cost object 61 only, and account 3102 (key 502) has
        // no links. Objects 61 and 62 are active and 63 is not. The tests work with the account
        // number, while the link table uses the key.
        db->runScript(
            "INSERT INTO MORVA.CONFIG_MORVA (PLANO_CONTAS_UNIFICADO) VALUES (1);"
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "ATIVA, "
            "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (501, 'Fretes com links', 3101, 1, 1, 1, 1);"
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "ATIVA, "
            "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (502, 'Fretes sem links', 3102, 1, 1, 1, 1);"
            "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (61, 'Frota', "
            "1);"
            "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (62, "
            "'Vendas', 1);"
            "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (63, "
            "'Parado', 0);"
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            "VALUES (501, 61);"
            "UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1 WHERE CODIGO_EMPRESA = 1;");
        Relê();
    }
    // Stands in for typing: the text goes to the column the edit is bound to, and resetting the
    // data link makes the edit reload it, so that field and edit agree. The exit handler is not
    // fired here.
    static void Digita(TF_ParametrosVendaDetalhe& d, const char* edit, const std::string& texto) {
        auto* e = d.Controle<rtl::TDBEdit>(edit);
        Poe(d, e->DataField().c_str(), rtl::Variant(texto));
        e->DataLink().Reset();
    }
};

struct CasoObjeto {
    const char* nome;
    const char* conta;
    const char* objeto;
    bool aceito;
};

class ObjetoCustoMultiCte : public MultiCteTest, public ::testing::WithParamInterface<CasoObjeto> {};

// The account is entered before the object, because the object is judged against the account
// already in the row.
TEST_P(ObjetoCustoMultiCte, ATypedCostObjectIsHeldAgainstTheAccountsLinks) {
    const CasoObjeto& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The links matter under the unified chart. If the setting had not reached the window, the
        // cases below would test another path, so the callback stops here.
        ASSERT_EQ(d.plano_contas_unificado, 1);
        Digita(d, "dbeContaContabilMultiCteDistribuicaoFinanceira", c.conta);
        Digita(d, "dbeObjetoCustoMultiCteDistribuicaoFinanceira", c.objeto);
        auto* edit = d.Controle<rtl::TWinControl>("dbeObjetoCustoMultiCteDistribuicaoFinanceira");
        if (c.aceito) {
            edit->OnExit(edit);
            // An accepted object stays in the column, whereas a refused one is cleared before the
            // exception leaves the handler. This differs from the agent's region, whose refused
            // number is kept.
            EXPECT_FALSE(d.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->IsNull());
        } else {
            dialogos.Expect(
                "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.");
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
            EXPECT_TRUE(d.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->IsNull());
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

// Links restrict only an account that has some: 3101 takes 61 and refuses 62, while 3102 has none
// and takes 62. Being inactive counts in either case, so 3102 still refuses 63.
INSTANTIATE_TEST_SUITE_P(Objetos, ObjetoCustoMultiCte,
                         ::testing::Values(CasoObjeto{"Ligado", "3101", "61", true},
                                           CasoObjeto{"NaoLigado", "3101", "62", false},
                                           CasoObjeto{"ContaSemLinks", "3102", "62", true},
                                           CasoObjeto{"Inativo", "3102", "63", false}),
                         [](const ::testing::TestParamInfo<CasoObjeto>& info) { return info.param.nome; });

TEST_F(MultiCteTest, TheCostObjectLookupOffersOnlyLinkedObjectsAndNeedsAnAccount) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* botao = d.Controle<rtl::TControl>("sbObjetoCustoMultiCteDistribuicaoFinanceira");
        // Without an account there is nothing to filter by, so the button must ask for it and stop
        // before it opens the lookup.
        Poe(d, "MULTICTE_CONTA_CONTABIL", rtl::Variant());
        dialogos.Expect("Informe o campo \"Conta Contábil\".");
        EXPECT_THROW(botao->OnClick(botao), rtl::EAbort);
        EXPECT_EQ(modais.Pending(), 0);
        // The first column of this lookup is the description, so names are compared here and not
        // ids. Account 3102 has no links and is offered both active objects; the inactive 'Parado'
        // is missing from both lists.
        for (const auto& [conta, esperado] : {std::pair{3101.0, std::set<std::string>{"Frota"}},
                                              std::pair{3102.0, std::set<std::string>{"Frota", "Vendas"}}}) {
            Poe(d, "MULTICTE_CONTA_CONTABIL", rtl::Variant(conta));
            std::set<std::string> oferta;
            ColheOferta(oferta);
            botao->OnClick(botao);
            EXPECT_EQ(oferta, esperado) << conta;
        }
        Sai(d);
    });
}

TEST_F(MultiCteTest, UntickingInEditClearsTheElevenColumns) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Poe also puts the row in edit, which the clearing needs. These two columns get a value
        // first so that finding them null afterwards shows a real change.
        Poe(d, "MULTICTE_CATEGORIA", rtl::Variant(4.0));
        Poe(d, "CODIGO_FILIAL_INTEG_MULTI_CTE", rtl::Variant(9.0));
        d.HabilitaIntegracaoMultiCTe(false);
        EXPECT_FALSE(d.Controle<rtl::TControl>("dbeCategoriaCTe")->Enabled());
        for (const char* coluna : {"MULTICTE_CATEGORIA", "CODIGO_FILIAL_INTEG_MULTI_CTE",
                                   "MULTICTE_CONTA_CONTABIL", "DESCR_OBJETO_CUSTO_MC"})
            EXPECT_TRUE(d.MainTable->FieldByName(coluna)->IsNull()) << coluna;
        Sai(d);
    });
}

// An error while the switch's rule runs leaves every control enabled, and nobody is told.
TEST_F(MultiCteTest, AFailingRuleLeavesTheElevenControlsEnabledWithoutABox) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The Multi CT-e page is brought to the front first, because the check box is clicked
        // below as a user would and not through its handler.
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("tabRoteirizacao")));
        ASSERT_TRUE(
            d.Controle<rtl::TPageControl>("pgIntegracao")->SelectPage(d.Controle<rtl::TTabSheet>("tabMultiCTe")));
        Poe(d, "MULTICTE_CONTA_CONTABIL", rtl::Variant(3101.0));
        rtl::TField* conta = d.MainTable->FieldByName("MULTICTE_CONTA_CONTABIL");
        // Set only after the account has been written, since Poe would fail on a read-only field
        // as well. The account must hold a value so that the rule has something to clear.
        conta->ReadOnly = true; // clearing it fails
        auto* caixa = d.Controle<rtl::TDBCheckBox>("ckbAtivarIntegracaoMultiCTe");
        // The box starts ticked because SetUp stored 1, so the next click is the one that unticks
        // it and runs the clearing rule.
        ASSERT_TRUE(caixa->Checked());
        EXPECT_NO_THROW(Click(*caixa));
        // Lifted before the later clicks, which have to be able to clear the same field.
        conta->ReadOnly = false;
        // The tick is gone although the rule failed halfway: the error does not undo the user's
        // click.
        EXPECT_FALSE(caixa->Checked());
        for (const char* nome :
             {"edtAPIIntegracaoMultiCTe", "btnAPIIntegracaoMultiCTe", "edtCodigoFilialIntegracaoMultiCTe",
              "dbeCategoriaCTe", "btnCategoriaCTe", "dbeCategoriaCTeComplementar", "btnCategoriaCTeComplementar",
              "dbeContaContabilMultiCteDistribuicaoFinanceira", "dbeObjetoCustoMultiCteDistribuicaoFinanceira",
              "sbContaContabilMultiCteDistribuicaoFinanceira", "sbObjetoCustoMultiCteDistribuicaoFinanceira"})
            EXPECT_TRUE(d.Controle<rtl::TControl>(nome)->Enabled()) << nome;
        EXPECT_TRUE(dialogos.Calls().empty());
        // Without the fault the same click disables them.
        Click(*caixa);
        Click(*caixa);
        EXPECT_FALSE(d.Controle<rtl::TControl>("dbeCategoriaCTe")->Enabled());
        EXPECT_TRUE(conta->IsNull());
        Sai(d);
    });
}

// A user without the update right: the new pages' handlers neither write nor open anything.
TEST_F(AbaIntegracaoTest, AReadOnlyUserWritesNothingThroughTheNewHandlers) {
    // NO_UPDATE is 1 while the integration is on and both kinds of customer exist: 11 could be
    // removed and 12 could be added. The handlers would therefore have real work to do if the
    // right were ignored.
    db->runScript(
        "INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) "
        "VALUES ('VENDAS', NULL, 0, 1, 0);"
        "UPDATE MORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, INSTRUCAO_COB_CANCELAMENTO = 6 "
        "WHERE CODIGO_EMPRESA = 1;"
        "INSERT INTO MORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, "
        "TIPO_MODIFICACAO, GERA_ESTORNO_COMISSAO) VALUES (6, 'Cancela com estorno', 'A', 'S', 1);"
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
        "VALUES (11, 'Zeta Carnes', '1', 1);"
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
        "VALUES (12, 'Alfa Carnes', '2', 0);");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Checks that the missing right reached the window. Otherwise the quiet handlers below
        // would prove nothing about it.
        EXPECT_TRUE(d.NO_Update);
        for (const char* botao :
             {"btnIncluirClienteSafeTrace", "btnExcluirClienteSafeTrace", "btnCaminhoArquivoExportacao",
              "btnCaminhoArquivoImportacao", "SpeedButton5", "btnagente", "btnregiaovenda", "btnIdApiRav2",
              "btAPI_IntegracaoRavex2", "btnEmitente", "btnInstCobranca", "SpeedButton18",
              "sbContaContabilMultiCteDistribuicaoFinanceira", "sbObjetoCustoMultiCteDistribuicaoFinanceira"}) {
            auto* b = d.Controle<rtl::TControl>(botao);
            // Stops the callback on a name that finds no control, before the pointer is used.
            ASSERT_NE(b, nullptr) << botao;
            b->Click(); // reached even while disabled: still nothing
        }
        // The exit handlers are run on unchanged values; they must neither throw nor show a
        // message to a user who cannot correct anything.
        for (const char* edit : {"DBEdit95", "edtTipoCliente", "DBEDT_Conta", "edtEmitente", "DBEdit32"}) {
            auto* e = d.Controle<rtl::TWinControl>(edit);
            ASSERT_NE(e, nullptr) << edit;
            EXPECT_NO_THROW(e->OnExit(e)) << edit;
        }
        rtl::Word tecla = 'A';
        d.Controle<rtl::TWinControl>("edtCaminhoExportacao")->KeyDown(tecla, {});
        EXPECT_EQ(d.MainTable->FieldByName("INSTRUCAO_COB_CANCELAMENTO")->AsString(), "6");
        Click(*d.B_Sair);
    });
    // The detail window itself is the one modal form counted, so none of the buttons opened a
    // lookup.
    EXPECT_EQ(modais.Shown().size(), 1u);
    EXPECT_TRUE(dialogos.Calls().empty());
    // Both customers are read back: 11 still at 1 rules out a removal, and 12 still at 0 rules out
    // an addition.
    EXPECT_EQ(Consulta("SELECT TO_CHAR(ATIVO_SAFE_TRACE) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 11")
                  .rows.at(0)
                  .at(0)
                  .asText(),
              "1");
    EXPECT_EQ(Consulta("SELECT TO_CHAR(ATIVO_SAFE_TRACE) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 12")
                  .rows.at(0)
                  .at(0)
                  .asText(),
              "0");
}

TEST_F(AbaIntegracaoTest, NoPasswordCharacterOfTheThreeServicesIsShown) {
    // Each password contains the same marker word, so a single search finds any of them in a text,
    // whichever service it came from.
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET SENHA_WS_VISILOG = 'visi-SEGREDO', WEB_SERVICE_SENHA = "
                  "'ravex-SEGREDO', SENHA_SAFE_TRACE = 'safe-SEGREDO' WHERE CODIGO_EMPRESA = 1;");
    Relê();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const char* nome : {"DBEdit34", "edtSenha", "edtSenhaSafeTrace"}) {
            auto* e = d.Controle<rtl::TCustomEdit>(nome);
            EXPECT_EQ(e->PasswordChar, '*') << nome;
            EXPECT_EQ(e->DisplayText().find("SEGREDO"), std::string::npos) << nome;
            // The shown text must be as long as the real one and consist of asterisks only:
            // 'visi-SEGREDO' gives 12 of them. This also shows that the edit did load the password
            // and was not just empty.
            EXPECT_EQ(e->DisplayText(), std::string(e->Text().size(), '*')) << nome;
        }
        Sai(d);
    });
    // Messages shown while the window was open are searched as well, since a password could also
    // appear in one of them.
    for (const std::string& t : dialogos.Texts())
        EXPECT_EQ(t.find("SEGREDO"), std::string::npos) << t;
}

// A changed password is stored in its column, bound to the statement: no statement text the
// server receives carries it.
TEST_F(AbaIntegracaoTest, AChangedPasswordIsStoredAsABoundValueOnly) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Poe(d, "SENHA_WS_VISILOG", Texto("visi-SEGREDO"));
        Poe(d, "WEB_SERVICE_SENHA", Texto("ravex-SEGREDO"));
        Poe(d, "SENHA_SAFE_TRACE", Texto("safe-SEGREDO"));
        // Clears the record right before saving, so that the statements checked below start with
        // those the save sends and not with those that opened the window.
        registro.Reset();
        Click(*d.B_Grava);
        EXPECT_NE(d.MainTable->State(), rtl::dsEdit) << "the row is saved";
    });
    // Guards the loop that follows: with nothing recorded it would pass without having looked at a
    // single statement.
    EXPECT_GT(registro.Count(), 0);
    for (const std::string& sql : registro.Statements())
        EXPECT_EQ(sql.find("SEGREDO"), std::string::npos) << sql;
    for (const std::string& t : dialogos.Texts())
        EXPECT_EQ(t.find("SEGREDO"), std::string::npos) << t;
    // The first two passwords must arrive unchanged, which shows that keeping them out of the
    // statement text did not keep them out of the table. This query runs after the statements have
    // been checked.
    auto r = Consulta("SELECT SENHA_WS_VISILOG, WEB_SERVICE_SENHA, SENHA_SAFE_TRACE FROM MORVA_VEN.PARAMETROS "
                      "WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(r.rows.at(0).at(0).asText(), "visi-SEGREDO");
    EXPECT_EQ(r.rows.at(0).at(1).asText(), "ravex-SEGREDO");
    // The integration is off: the book empties the Safe Trace credentials.
    EXPECT_TRUE(r.rows.at(0).at(2).isNull());
}

} // namespace
} // namespace melvanta::testing
