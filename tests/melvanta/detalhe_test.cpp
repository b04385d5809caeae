// The sales-parameters detail window: the show step for a new and an existing row, the handler
// families driven by their tables, the save's checks, the billing grid and the order page's checks.
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "tests/melvanta/detalhe_fixture.h"

#include <algorithm>

namespace melvanta::testing {
namespace {

using testsupport::Click;

// Builds the window directly instead of through the list, so these checks cover what exists before
// the show step runs. PassosExibicao is static and belongs to the class, so it needs no window.
// Pages and steps are checked by position: "Fundeinfra" at index 48 is the second to last of the
// 50 steps, and inserting a step before it moves it to 49 and breaks this check even if the total
// is updated.
TEST_F(DetalheTest, TheWindowHasItsTwelvePagesAndFiftyShowSteps) {
    TF_ParametrosVendaDetalhe d(Application);
    EXPECT_EQ(d.Caption(), "Detalhes Parâmetros Módulo de Vendas");
    ASSERT_EQ(d.PageControl1->PageCount(), 12);
    EXPECT_EQ(d.PageControl1->Pages(3)->Caption(), "Faturamento");
    EXPECT_EQ(d.PageControl1->Pages(11)->Name(), "tabRoteirizacao");
    EXPECT_EQ(TF_ParametrosVendaDetalhe::PassosExibicao().size(), 50u);
    EXPECT_STREQ(TF_ParametrosVendaDetalhe::PassosExibicao()[48].nome, "Fundeinfra");
}

TEST_F(DetalheTest, ANewRowStartsOnTheConnectionsCompanyWithItsDefaults) {
    // With company 1's row gone, the list must be closed and reopened, or its open dataset would
    // still carry the deleted row when btnNovo is clicked.
    db->runScript("DELETE FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    // The script is queued before the click because the detail window is modal: the checks run
    // inside the click on btnNovo and end when B_Sair closes the window.
    modais.Expect("F_ParametrosVendaDetalhe", [this](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        EXPECT_TRUE(d.DBLookupComboBox1->Enabled());
        EXPECT_EQ(d.DBLookupComboBox1->KeyValue().AsInteger(), 1);
        EXPECT_EQ(d.FirstTabField, d.DBLookupComboBox1);
        EXPECT_TRUE(d.Controle<rtl::TDBCheckBox>("chkTabelaPrecoDescentralizada")->Checked());
        // The box is already ticked by default, yet the query that looks for repeated table
        // numbers has not run: setting a default must not count as the user ticking it.
        EXPECT_EQ(Contam("qtd_tabelas"), 0);
        EXPECT_EQ(d.Texto("PREFIXO_DOCUMENTO_FUNDEINFRA"), "FUNDEINFRA / ");
        EXPECT_EQ(d.Numero("DIAS_VENCIMENTO_FUNDEINFRA"), 20);
        EXPECT_EQ(d.Numero("VENCIMENTO_PROX_MES_FUNDEINFRA"), 1);
        EXPECT_EQ(d.Texto("RECOLHIMENTO_FUNDEINFRA"), "A");
        // Dropping the pending insert first lets B_Sair leave with no new row waiting to be
        // stored.
        d.MainTable->Cancel();
        Click(*d.B_Sair);
    });
    Click(*Lista().btnNovo);
}

// The counterpart of the new row: the company is locked because it identifies the stored row, so
// the focus moves on to DBEdit4, which must be both the remembered first field and the control
// that really has the focus.
TEST_F(DetalheTest, AnExistingRowKeepsItsCompanyAndStartsOnLimiteTroca) {
    Altera([this](TF_ParametrosVendaDetalhe& d) {
        EXPECT_FALSE(d.DBLookupComboBox1->Enabled());
        EXPECT_EQ(d.FirstTabField, d.DBEdit4);
        EXPECT_EQ(d.ActiveControl(), d.DBEdit4);
        EXPECT_EQ(d.PageControl1->ActivePage()->Name(), "TabSheet2");
        Click(*d.B_Sair);
    });
}

// Families: one case per member kind, each run the same way.
struct CasoMembro {
    // Becomes the suffix of the generated test name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* nome;
    const char* edit;
    const char* colunaResultado; // the lookup's key column
    // Because 0 stands for cancelling, a row of this table cannot pick a record whose key is 0.
    double escolha;              // 0: the user cancels
    bool botaoDesligado;
    const char* mensagem;       // the validator's message, if any
    // Read only when a lookup opened and something was chosen; otherwise the key is compared with
    // its value before the key press and this field is ignored.
    double chaveFinal;          // 0: Null
    const char* descricaoFinal; // nullptr: Null
    bool abre;                  // whether the lookup opens at all
};

class Familias : public DetalheTest, public ::testing::WithParamInterface<CasoMembro> {};

// Presses F3 on one edit and compares the key and description columns with the row of the table.
// The member's button and columns come from MembroPorEdit, so a case names just the edit, and a
// new member kind needs a new row rather than a new test.
TEST_P(Familias, TheMemberBehavesAsItsRowSays) {
    // Seeds the records the cases pick, index 5 and cost object 4, before the window opens. The
    // final UPDATE has no WHERE and so changes the parameters of all companies.
    db->runScript(
        "INSERT INTO MORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (5, 'CDI');"
        "INSERT INTO MORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) "
        "VALUES (8, 1, 'Central');"
        "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (4, 'Frota', 1);"
        "UPDATE MORVA_VEN.PARAMETROS SET GERA_ESTOQUE_IMPORTACAO_NOTA = 1, CODIGO_INDICE_TAXA_CUSTO = 9;");
    const CasoMembro& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        const TMembroFamilia* m = MembroPorEdit(c.edit);
        ASSERT_NE(m, nullptr);
        auto* botao = d.Controle<rtl::TControl>(m->botao);
        // Set in both directions, so the case does not depend on the state in which the show step
        // left the button.
        botao->SetEnabled(!c.botaoDesligado);
        // Taken before the key press, as the reference for cases in which nothing may change.
        const rtl::Variant antes = d.MainTable->FieldByName(m->coluna)->Value();
        // An answer is queued only for a lookup that should open. One queued for a lookup that
        // stays shut would never be used and would fail the Pending check below.
        if (c.abre) {
            if (c.escolha == 0)
                CancelaPesquisa();
            else
                EscolheNaPesquisa(c.colunaResultado, rtl::Variant(c.escolha));
        }
        if (c.mensagem != nullptr) dialogos.Expect(c.mensagem);
        auto* edit = d.Controle<rtl::TWinControl>(c.edit);
        // 114 is the virtual key code of F3, the key that opens the lookup from the edit.
        rtl::Word f3 = 114;
        edit->KeyDown(f3, {});
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_EQ(dialogos.Pending(), 0);
        rtl::TField* chave = d.MainTable->FieldByName(m->coluna);
        // The order of these branches matters. "BotaoDesligadoComGuarda" has choice 4 and final
        // key 0, but its lookup never opens: it must be compared with the earlier value here, not
        // fall through to the next branch, which would demand Null.
        if (c.escolha == 0 || !c.abre) {
            EXPECT_EQ(chave->Value().AsString(), antes.AsString());
        } else if (c.chaveFinal == 0) {
            EXPECT_TRUE(chave->IsNull());
        } else {
            EXPECT_DOUBLE_EQ(chave->AsFloat(), c.chaveFinal);
        }
        // The description is written along with a chosen key, so it has nothing to prove after a
        // cancelled or blocked lookup.
        if (c.abre && c.escolha != 0) {
            rtl::TField* descricao = d.MainTable->FieldByName(m->colunaDescricao);
            if (c.descricaoFinal == nullptr)
                EXPECT_TRUE(descricao->IsNull());
            else
                EXPECT_EQ(descricao->AsString(), c.descricaoFinal);
        }
        // Cancel throws away the picked values and Edit puts the row back in the state the window
        // works in, so B_Sair finds an edited row without changes.
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// The last three cases work as a set. With its button disabled, DBEdit20 still opens the lookup
// and takes index 5, while DBEdit15 does not open it; the last case enables the button of DBEdit15
// and gets "Frota", which shows that the button was what blocked it.
INSTANTIATE_TEST_SUITE_P(
    Membros, Familias,
    ::testing::Values(
        CasoMembro{"Cancelada", "DBEdit20", "Código", 0, false, nullptr, 0, nullptr, true},
        CasoMembro{"DescricaoApenas", "DBEdit20", "Código", 5, false, nullptr, 5, "CDI", true},
        CasoMembro{"BotaoDesligadoSemGuarda", "DBEdit20", "Código", 5, true, nullptr, 5, "CDI", true},
        CasoMembro{"BotaoDesligadoComGuarda", "DBEdit15", "Código", 4, true, nullptr, 0, nullptr, false},
        CasoMembro{"ComGuardaLigado", "DBEdit15", "Código", 4, false, nullptr, 4, "Frota", true}),
    [](const ::testing::TestParamInfo<CasoMembro>& info) { return info.param.nome; });

// Warehouse 77 is not inserted here, so leaving the edit has to fail. The old description "velho"
// is planted next to it to show that both columns are cleared and no stale name stays beside an
// empty code.
TEST_F(DetalheTest, AMustExistMemberRefusesAWarehouseNotFound) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TDBEdit>("DBEdit93");
        d.MainTable->FieldByName("ALMOXARIFADO_ESTOQUE_NOTA")->SetValue(rtl::Variant(77.0));
        d.MainTable->FieldByName("NOME_ALMOXARIFADO_ESTOQUE_NOTA")
            ->SetValue(rtl::Variant(std::string("velho")));
        dialogos.Expect("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
        // The handler is called directly, as if the focus were leaving. EAbort is the silent
        // exception: the user has already seen the message, and the exception just stops the exit.
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        EXPECT_TRUE(d.MainTable->FieldByName("ALMOXARIFADO_ESTOQUE_NOTA")->IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("NOME_ALMOXARIFADO_ESTOQUE_NOTA")->IsNull());
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// The right is stored before the window opens because the window takes NO_Update from it while
// opening. Controls whose change is written immediately must be locked, since for them there is no
// later save that could be refused.
TEST_F(DetalheTest, ReadOnlyModeOpensNoLookupAndLocksWhatWritesAtOnce) {
    db->runScript("INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) "
                  "VALUES ('VENDAS', NULL, 0, 1, 0);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(d.NO_Update);
        rtl::Word f3 = 114;
        d.Controle<rtl::TWinControl>("DBEdit20")->KeyDown(f3, {});
        // The one form shown is the detail window itself; a lookup opened by F3 would make it two.
        EXPECT_TRUE(modais.Shown().size() == 1u);
        EXPECT_FALSE(d.Controle<rtl::TDBCheckBox>("chkCancelarAutPedidos")->Enabled());
        EXPECT_TRUE(d.DBVerticalGrid_Faturamento->ReadOnly);
        Click(*d.B_Sair);
    });
}

// Shows the order of the two steps on leaving the hour: the blanks are filled first, then the
// result is checked.
TEST_F(DetalheTest, AnHourWithBlanksIsCheckedAfterTheyBecomeZeros) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* hora = d.Controle<rtl::TMaskEdit>("edtHorarioCancelamentoPedido");
        const rtl::Variant antes = d.MainTable->FieldByName("HR_EXECUCAO_JOB_CANCEL_PEDIDO")->Value();
        // With its blanks turned into zeros this reads 80:30, and 80 is no hour of the day. The
        // column must keep its earlier value, so the check comes before the write.
        hora->SetText("8_:3_");
        dialogos.Expect(kHoraInvalida);
        EXPECT_THROW(hora->OnExit(hora), rtl::EAbort);
        EXPECT_EQ(d.MainTable->FieldByName("HR_EXECUCAO_JOB_CANCEL_PEDIDO")->Value().AsString(),
                  antes.AsString());
        hora->SetText("06:00");
        hora->OnExit(hora);
        // Hours are stored as a fraction of a day: 06:00 is 6 / 24 = 0.25.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("HR_EXECUCAO_JOB_CANCEL_PEDIDO")->AsFloat(), 0.25);
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// A refused save must not post, cancel or reset anything: the user stays in the window with the
// typed values and can correct them.
TEST_F(DetalheTest, AFailedPreCheckLeavesRowAndWindowAsTheyWere) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // An unrelated, valid change. It serves as a marker: it must survive in the row after the
        // refusal and must not reach the database.
        d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(7.0));
        d.MainTable->FieldByName("UTILIZA_AREA_SEPARACAO")->SetValue(rtl::Variant(std::int64_t(1)));
        d.MainTable->FieldByName("ID_CAMARA_SEPARACAO")->Clear();
        const char* msg =
            "Ao marcar o parâmetro \"Utiliza Área de Separação\" é obrigatório informar o campo \"Câmara\".";
        dialogos.Expect(msg);
        Click(*d.B_Grava);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->AsFloat(), 7.0);
        // The refusal also brings forward the page on which the user has to fix the problem.
        EXPECT_EQ(d.PageControl1->ActivePage()->Name(), "TabSheetExp");
        // "&Novo" stores nothing the save would refuse.
        dialogos.Expect(msg);
        // This button stores the current row before starting another, so it meets the same check.
        // The state stays dsEdit rather than dsInsert, which shows that no new row was begun.
        Click(*d.B_Novo);
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
    // Read after the window has closed: the database still has 2.25 and not the 7.0 typed above,
    // so neither button wrote the row.
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 2.25);
}

// The rule guards three ways out of the window, so the same message is queued once for each
// attempt and the window must still be visible after each.
TEST_F(DetalheTest, TheLabelLayoutRuleRefusesSaveExitAndCloseBoxAlike) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // "P" asks for a label to be printed, which needs a layout; clearing the layout creates
        // the forbidden pair.
        d.MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue(rtl::Variant(std::string("P")));
        d.MainTable->FieldByName("LAYOUT_ETQ_CLIENTE_EXPEDICAO")->Clear();
        const std::string msg =
            "O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada "
            "caixa Expedida\" \rfoi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o "
            "layout da etiqueta. Por favor verifique!";
        dialogos.Expect(msg);
        Click(*d.B_Grava);
        EXPECT_TRUE(d.Visible());
        dialogos.Expect(msg);
        Click(*d.B_Sair);
        EXPECT_TRUE(d.Visible());
        // The close box: the window is asked to close and refuses.
        dialogos.Expect(msg);
        // Close only makes the request. ModalCheck then decides on it, and false means that the
        // window stays open.
        d.Close();
        EXPECT_FALSE(d.ModalCheck());
        EXPECT_TRUE(d.Visible());
        // With the print set back to "N" the window closes.
        d.MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue(rtl::Variant(std::string("N")));
        // The row still has unsaved edits at this point, as there was no Cancel, so any question
        // asked on the way out is answered with No.
        dialogos.AnswerAll(rtl::mrNo);
        Click(*d.B_Sair);
    });
}

// The two lists are opened when their page is entered and closed when it is left, so they hold no
// open query while the user is elsewhere. ASSERT is used on SelectPage because a refused page
// change would make the checks after it meaningless.
TEST_F(DetalheTest, TheBillingPageOpensItsListsAndAnyOtherClosesThem) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet5")));
        EXPECT_TRUE(d.Qr_TipoCarga->Active());
        EXPECT_TRUE(d.Qr_ProdutoPredominante->Active());
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet8")));
        EXPECT_FALSE(d.Qr_TipoCarga->Active());
        EXPECT_FALSE(d.Qr_ProdutoPredominante->Active());
        Click(*d.B_Sair);
    });
}

TEST_F(DetalheTest, ATitleKindTypedInLowerCaseTakesTheStoredCodeAndAnUnknownOneWarnsOnce) {
    db->runScript(
        "INSERT INTO MORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, DESCRICAO, CODIGO_ESPECIE) "
        "VALUES (3, 'Duplicata', 'DUP');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        rtl::TcxEditorRow* linha = d.LinhaFaturamento("CODIGO_ESPECIE_MEIA_NOTA");
        ASSERT_NE(linha, nullptr);
        // EditRow enters a value the way the user does, so the row's validation runs. The typed
        // "dup" is matched without regard to case and replaced by the stored "DUP", and the
        // description comes from the same record.
        d.DBVerticalGrid_Faturamento->EditRow(*linha, rtl::Variant(std::string("dup")));
        EXPECT_EQ(d.Texto("CODIGO_ESPECIE_MEIA_NOTA"), "DUP");
        EXPECT_EQ(d.Texto("DESCRICAO_ESPECIE_MEIA_NOTA"), "Duplicata");
        dialogos.Expect("Espécie Titulo não cadastrado !");
        // "xyz" matches no title kind: after the message the edit is aborted and the code cleared,
        // so the unknown text does not stay in the row.
        EXPECT_THROW(d.DBVerticalGrid_Faturamento->EditRow(*linha, rtl::Variant(std::string("xyz"))),
                     rtl::EAbort);
        EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_ESPECIE_MEIA_NOTA")->IsNull());
        // The flag stays at "S" after a refusal. The next call passes the same bad text while it
        // is set, and must neither show the message again nor abort.
        EXPECT_EQ(d.ValidacaoFaturamento, "S");
        // Leaving again without typing: no second message.
        d.ValidaLinhaPesquisa("CODIGO_ESPECIE_MEIA_NOTA",
                              *std::make_unique<rtl::Variant>(std::string("xyz")));
        // The total covers the whole window: none for "dup", one for "xyz" and none for the
        // repeated call.
        EXPECT_EQ(dialogos.Calls().size(), 1u);
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// The test sets no billing method itself and relies on the stored row having one other than "M".
// After the warning the typed 1 is taken back to 0, so the refused choice does not linger in the
// row.
TEST_F(DetalheTest, ManualDepartureHourWithoutMethodMWarnsAndGoesBack) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        rtl::TcxEditorRow* linha = d.LinhaFaturamento("HORA_SAIDA_FATURAMENTO");
        dialogos.Expect("Informar manualmente o horário de saída é permitido somente quando o método de "
                        "faturamente for \"M\"");
        EXPECT_THROW(d.DBVerticalGrid_Faturamento->EditRow(*linha, rtl::Variant(std::int64_t(1))),
                     rtl::EAbort);
        EXPECT_EQ(d.Numero("HORA_SAIDA_FATURAMENTO"), 0);
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// Three switches with three different effects on the row that depends on them: one fills in a
// default, one resets the value, and one keeps the value but locks it.
TEST_F(DetalheTest, DependentRowsFollowTheirSwitch) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto& grade = *d.DBVerticalGrid_Faturamento;
        // Emptied first, because the default start date is to be seen filling an empty field.
        // Dates count in whole days, so Value() - 10 is ten days before today.
        d.MainTable->FieldByName("DATA_INICIO_CONTROLE_FAT")->Clear();
        grade.EditRow(*d.LinhaFaturamento("ATIVAR_CONTROLE_DT_FATURAMENTO"), rtl::Variant(std::int64_t(1)));
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("DATA_INICIO_CONTROLE_FAT")->AsFloat(),
                         rtl::Date().Value() - 10);
        EXPECT_TRUE(d.LinhaFaturamento("DATA_INICIO_CONTROLE_FAT")->Properties.Options.Editing);
        // Turning the quota billing off must also take this option back to 0, so it is set to 1
        // beforehand to make the reset visible.
        d.MainTable->FieldByName("NAO_UTILIZA_CONTA_ESPECPADRAO")->SetValue(rtl::Variant(std::int64_t(1)));
        grade.EditRow(*d.LinhaFaturamento("UTILIZA_FATURAMENTO_COTA"), rtl::Variant(std::int64_t(0)));
        EXPECT_EQ(d.Numero("NAO_UTILIZA_CONTA_ESPECPADRAO"), 0);
        // Here the switch is turned off and the 4 days survive; the row just can no longer be
        // edited, so the number is still there if the switch is turned on again.
        d.MainTable->FieldByName("CANHOTO_PENDENTE_DIAS")->SetValue(rtl::Variant(std::int64_t(4)));
        grade.EditRow(*d.LinhaFaturamento("IMPRIME_CANHOTO_PENDENTE_FAT"), rtl::Variant(std::int64_t(0)));
        EXPECT_EQ(d.Numero("CANHOTO_PENDENTE_DIAS"), 4);
        EXPECT_FALSE(d.LinhaFaturamento("CANHOTO_PENDENTE_DIAS")->Properties.Options.Editing);
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

TEST_F(DetalheTest, InvertTwiceRestoresEveryGroupFlagOneUpdatePerGroup) {
    // The last value of a group is its stock flag, so the starting flags are 1, 0, 0 in group
    // order. The group inserts name no columns and depend on the table's column order.
    db->runScript(
        "INSERT INTO MORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) "
        "VALUES (8, 1, 'Central');"
        "INSERT INTO MORVA_MAT.FAMILIA (CODIGO_FAMILIA, NOME, CODIGO_ALMOXARIFADO) VALUES (1, 'Bovinos', 8);"
        "INSERT INTO MORVA_MAT.GRUPO VALUES (1, 1, 'Dianteiro', 1);"
        "INSERT INTO MORVA_MAT.GRUPO VALUES (1, 2, 'Traseiro', 0);"
        "INSERT INTO MORVA_MAT.GRUPO VALUES (1, 3, 'Miúdos', 0);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Empties the statement log so that the count below covers this one action and not what
        // opening the window executed.
        registro.Reset();
        d.MarcaGrupos(TF_ParametrosVendaDetalhe::TMarcacaoGrupos::Inverte);
        EXPECT_EQ(Contam("UPDATE MORVA_MAT.GRUPO"), 3);
        // Reads the flags from the database on every call, so the comparison is with what was
        // written and not with what a grid shows.
        auto flags = [this] {
            std::vector<std::int64_t> v;
            for (auto& r :
                 Consulta("SELECT BAIXA_ESTOQUE_IMPORTACAO_NOTA FROM MORVA_MAT.GRUPO ORDER BY CODIGO_GRUPO")
                     .rows)
                v.push_back(r.at(0).asInteger());
            return v;
        };
        // Inverting 1, 0, 0 gives 0, 1, 1, and a second inversion leads back to the start.
        EXPECT_EQ(flags(), (std::vector<std::int64_t>{0, 1, 1}));
        d.MarcaGrupos(TF_ParametrosVendaDetalhe::TMarcacaoGrupos::Inverte);
        EXPECT_EQ(flags(), (std::vector<std::int64_t>{1, 0, 0}));
        registro.Reset();
        d.MarcaGrupos(TF_ParametrosVendaDetalhe::TMarcacaoGrupos::Todos);
        // From 1, 0, 0 just two groups need a change: the first one is already marked and gets no
        // update.
        EXPECT_EQ(Contam("UPDATE MORVA_MAT.GRUPO"), 2);
        Click(*d.B_Sair);
    });
}

struct CasoTabelas {
    const char* nome;
    // Passed to the check as its first argument. True looks for repeated numbers inside one
    // company, false across companies.
    bool descentralizada;
    const char* linhas;
    // The complete expected message, with a bare \r as the line break and one "-> number -
    // description" line per table found.
    const char* texto;
};

class TabelasIdenticas : public DetalheTest, public ::testing::WithParamInterface<CasoTabelas> {};

// When it finds repeated numbers the method does not return true: it shows the list and aborts
// with EAbort, so a caller is stopped without testing a result.
TEST_P(TabelasIdenticas, TheBoxListsTheTablesWithItsCrBreaks) {
    db->runScript(GetParam().linhas);
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        dialogos.Expect(GetParam().texto);
        EXPECT_THROW(d.ExisteInconsistenciaNumeroTabela(GetParam().descentralizada, 1), rtl::EAbort);
        // Must be an ASSERT, since the next lines read element 0 of the list.
        ASSERT_EQ(dialogos.Calls().size(), 1u);
        EXPECT_EQ(dialogos.Calls()[0].Request.Caption, ".:: Advertência ::.");
        EXPECT_EQ(dialogos.Calls()[0].Request.Icon, rtl::mtWarning);
        Click(*d.B_Sair);
    });
}

// In "Marcada" company 1 has number 10 twice and both tables are listed, while number 11 of
// company 2 is unique and left out. In "Desmarcada" number 10 occurs once in company 1 and once in
// company 2, which is a conflict only when tables are not filtered by company. The expected lists
// put Atacado and Filial before Varejo, although they are inserted after it.
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelasIdenticas,
    ::testing::Values(
        CasoTabelas{
            "Marcada", true,
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) VALUES (1, 1, 10, 'Varejo');"
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) VALUES (2, 1, 10, 'Atacado');"
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) VALUES (3, 2, 11, 'Outra');",
            "As Tabelas à seguir estão com número idênticos:\r-> 10 - Atacado\r-> 10 - Varejo\r\r"
            "Você não pode ter \"Tabelas de Preço\" com mesmo número na mesma Empresa marcando a opção "
            "\"Filtrar Tabela de Preço por Empresa\"."},
        CasoTabelas{
            "Desmarcada", false,
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) VALUES (1, 1, 10, 'Varejo');"
            "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
            "DESCRICAO) VALUES (2, 2, 10, 'Filial');",
            "As Tabelas à seguir estão com número idênticos:\r-> 10 - Filial\r-> 10 - Varejo\r\r"
            "Você não pode ter \"Tabelas de Preço\" com mesmo número desmarcando a opção \"Filtrar "
            "Tabela de Preço por Empresa\"."}),
    [](const ::testing::TestParamInfo<CasoTabelas>& info) { return info.param.nome; });

// The window is built without being shown and borrows the list's table, which is being browsed and
// not edited. The method must then return false before it reaches the database, even with the
// arguments that find duplicates in the "Marcada" case.
TEST_F(DetalheTest, TheDuplicateCheckRunsNoQueryWhileTheRowIsNotEdited) {
    TF_ParametrosVendaDetalhe d(Application);
    // The list keeps ownership of the table; the window gets a plain pointer for this test.
    d.MainTable = Lista().MainTable.get();
    registro.Reset();
    EXPECT_FALSE(d.ExisteInconsistenciaNumeroTabela(true, 1));
    EXPECT_EQ(Contam("qtd_tabelas"), 0);
}

// No click on B_Sair here: a successful save closes the window by itself. The value is read back
// after that, so it comes from the stored row and not from the dataset.
TEST_F(DetalheTest, SavingTheRowStoresItAndClosesTheWindow) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(6.5));
        Click(*d.B_Grava);
    });
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 6.5);
}

TEST_F(DetalheTest, TheConsumerSectionVariableInsertsBothMarkersWithTheCaretBeforeTheFirstEndMarker) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The memo sits on a page inside the billing page, so the outer page has to be selected
        // before the inner one.
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet5")));
        ASSERT_TRUE(d.PageControl4->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet21")));
        testsupport::Retype(*d.mmDados, "Início ");
        // An ordinary variable is inserted exactly as it is named in the lookup, following the
        // text already typed.
        EscolheNaPesquisa("Campo", rtl::Variant(std::string("<numero_pedido>")));
        Click(*d.Controle<rtl::TControl>("bAdicionaVariavelDados"));
        EXPECT_EQ(d.mmDados->Text(), "Início <numero_pedido>");
        // This entry is different: its own name never reaches the text. It is replaced by a start
        // marker, a blank and an end marker, and the caret is left between them so that the user
        // can type the section's content.
        EscolheNaPesquisa("Campo", rtl::Variant(std::string("<trecho_observacoes_consumidor_final>")));
        rtl::Word f3 = 114;
        d.mmDados->KeyDown(f3, {});
        const std::string esperado =
            "Início <numero_pedido><inicio_trecho_consumidor_final> <final_trecho_consumidor_final>";
        EXPECT_EQ(d.mmDados->Text(), esperado);
        const std::string antes = "Início <numero_pedido><inicio_trecho_consumidor_final> ";
        // The caret counts characters while size() counts bytes. The text before the end marker
        // has 7 + 15 + 32 + 1 = 55 characters, but the "í" of "Início" takes two bytes in UTF-8,
        // hence 56.
        EXPECT_EQ(d.mmDados->SelStart(), 55);
        EXPECT_EQ(antes.size(), 56u);
        dialogos.AnswerAll(rtl::mrNo);
        Click(*d.B_Sair);
    });
}

} // namespace
} // namespace melvanta::testing
