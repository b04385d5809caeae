// The returns page and the freight tab of the detail window: exit checks that refuse and clear,
// codes locked once stored, the company-local descriptions, the credit-only expenses, the logistics
// auto text and the guarded carrier lookup.
#include "tests/melvanta/detalhe_fixture.h"

namespace melvanta::testing {
namespace {

// Drives the returns and freight fields of the detail window through their own exit, click and key
// handlers, against rows seeded here, and reads the outcome from the window's MainTable, its
// controls and the recorded dialogs. Each test opens the window through Altera, works on it inside
// the lambda and ends with Sai. A box the handler will show has to be queued on dialogos before
// the handler is called. Rows changed by a script after SetUp need the list's MainTable closed and
// reopened before Altera, or the window would start from the old values. The parameterised suites
// derive from this fixture, so they share its seed and helpers.
class AbaDevolucaoFreteTest : public DetalheTest {
protected:
    // The base SetUp has to come first, because db and Lista() are used straight after it.
    void SetUp() override {
        DetalheTest::SetUp();
        // The rows differ in just the point a test turns on. Instructions 5 and 6 differ in
        // GERA_ESTORNO_COMISSAO, accounts 31 and 33 belong to company 1 and 32 to company 2,
        // expense 41 is a debit and 42 a credit, and auto texts 7 and 5 belong to different
        // processes. Changing one of these values can make a test pass or fail for another reason
        // than the one it names.
        db->runScript(
            "INSERT INTO MORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
            "CAMPO_MODIFICACAO, "
            "TIPO_MODIFICACAO, GERA_ESTORNO_COMISSAO) VALUES (5, 'Cancela abatimento', 'A', 'S', 0);"
            "INSERT INTO MORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
            "CAMPO_MODIFICACAO, "
            "TIPO_MODIFICACAO, GERA_ESTORNO_COMISSAO) VALUES (6, 'Cancela com estorno', 'A', 'S', 1);"
            "INSERT INTO MORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, "
            "CODIGO_EMPRESA, "
            "ATIVA) VALUES (31, '1234', 'Conta Serra Azul', 1, 'S');"
            "INSERT INTO MORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, "
            "CODIGO_EMPRESA, "
            "ATIVA) VALUES (32, '5678', 'Conta do Vale', 2, 'S');"
            "INSERT INTO MORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, "
            "CODIGO_EMPRESA, "
            "ATIVA) VALUES (33, '9999', 'Conta inativa', 1, 'N');"
            "INSERT INTO MORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, "
            "TIPO_DESPESA) "
            "VALUES (41, 'D1', 'Despesa de débito', 'D');"
            "INSERT INTO MORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, "
            "TIPO_DESPESA) "
            "VALUES (42, 'C1', 'Despesa de crédito', 'C');"
            "INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (7, 'Safe', "
            "7);"
            "INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (5, "
            "'Logística', 5);"
            "INSERT INTO MORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3, 'Fretes');"
            "UPDATE MORVA_VEN.PARAMETROS SET TAXA_ENTREGA_SETOR = 1 WHERE CODIGO_EMPRESA = 1;");
        // The UPDATE above changes a row the list may already hold, so the list is read again for
        // TAXA_ENTREGA_SETOR = 1 to reach the window.
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    // Brings a page to the front and, when asked, a tab of an inner page control. The tests that
    // check Focused() call it first, since a control on a hidden page cannot take the focus. Pass
    // paginas and aba together: aba is used as a name as soon as paginas is given.
    static void Mostra(TF_ParametrosVendaDetalhe& d, const char* pagina, const char* paginas = nullptr,
                       const char* aba = nullptr) {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // goes on running.
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>(pagina)));
        if (paginas != nullptr)
            d.Controle<rtl::TPageControl>(paginas)->SetActivePage(d.Controle<rtl::TTabSheet>(aba));
    }
    // Writes the column directly in the dataset, as if the value had been typed, and leaves the
    // exit check to the test, which calls OnExit itself.
    static void Poe(TF_ParametrosVendaDetalhe& d, const char* coluna, const rtl::Variant& v) {
        // A test may write several times before leaving, so Edit is called only when the row is
        // not yet being edited.
        if (d.MainTable->State() != rtl::dsEdit) d.MainTable->Edit();
        d.MainTable->FieldByName(coluna)->SetValue(v);
    }
    // Builds the Variant from a std::string so that it carries text and not a pointer. It must not
    // be given nullptr, which std::string cannot be built from; an emptied field is written as a
    // plain rtl::Variant().
    static rtl::Variant Texto(const char* t) { return rtl::Variant(std::string(t)); }
};

// Instructions 6 and 5 are both of kind 'A' and 'S' and differ only in the reversal flag, so the
// refusal of 6 and the passing of 5 can come from nothing else.
TEST_F(AbaDevolucaoFreteTest, AnInstructionThatReversesTheCommissionIsRefusedAndCleared) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Mostra(d, "TabSheet24");
        auto* edit = d.Controle<rtl::TWinControl>("DBEdit95");
        Poe(d, "INSTRUCAO_COB_CANCELAMENTO", rtl::Variant(6.0));
        dialogos.Expect("Essa instrução esta configurada para gerar estorno na comissão do agente. Favor "
                        "Verifique!");
        // The refusal shows its box and then leaves by EAbort. Pending() back at 0 is what proves
        // the box appeared, as the exception alone would not tell which check raised it.
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtWarning);
        // Both the code and its description are emptied, so the refused 6 cannot be saved with the
        // row, and the focus stays in the edit for another try.
        EXPECT_TRUE(d.MainTable->FieldByName("INSTRUCAO_COB_CANCELAMENTO")->IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("DESC_CANC_COBRANCA_TITULO")->IsNull());
        EXPECT_TRUE(edit->Focused());
        // The right kind without the reversal passes with its description.
        Poe(d, "INSTRUCAO_COB_CANCELAMENTO", rtl::Variant(5.0));
        // No box is queued for this second exit: code 5 has to pass silently, on the same edit
        // that has just refused 6.
        edit->OnExit(edit);
        EXPECT_EQ(d.MainTable->FieldByName("DESC_CANC_COBRANCA_TITULO")->AsString(), "Cancela abatimento");
        Sai(d);
    });
}

// The lock comes from the value found when the window opens, not from anything typed, so the code
// is stored by script and the list reopened before Altera.
TEST_F(AbaDevolucaoFreteTest, ACancellationCodeOnceStoredShowsDisabledOnReopening) {
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET INSTRUCAO_COB_CANCELAMENTO = 5 WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_FALSE(d.Controle<rtl::TControl>("DBEdit95")->Enabled());
        EXPECT_FALSE(d.Controle<rtl::TControl>("SpeedButton44")->Enabled());
        EXPECT_EQ(d.Controle<rtl::TControl>("DBEdit95")->Color(), rtl::clBtnFace);
        // The lock goes code by code: the neighbouring edit and button stay enabled while the
        // stored code and its own button are disabled.
        EXPECT_TRUE(d.Controle<rtl::TControl>("DBEdit96")->Enabled());
        EXPECT_TRUE(d.Controle<rtl::TControl>("b_EspeciedebitoComissao")->Enabled());
        Sai(d);
    });
}

// One account number typed into the edit and what must come of it. The field nome becomes part of
// the test's name, so it has to be unique and made of letters, digits and nothing else. The field
// descricao is read only for accepted cases and may be nullptr in a refused one.
struct CasoConta {
    const char* nome;
    const char* numero;
    double sequencial; // 0: refused
    const char* descricao;
};

class ContaCompensacao : public AbaDevolucaoFreteTest, public ::testing::WithParamInterface<CasoConta> {};

// The company decides, not the active flag. Number 9999 is inactive but belongs to company 1, so
// it is taken with key 33. Number 5678 exists as account 32 of company 2, yet it is refused with
// the same message as 4321, which has no row at all.
TEST_P(ContaCompensacao, TheAccountNumberMustBelongToTheRowsCompany) {
    const CasoConta& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Mostra(d, "TabSheet24");
        auto* edit = d.Controle<rtl::TWinControl>("DBEDT_Conta");
        Poe(d, "CONTA_BANCARIA", Texto(c.numero));
        if (c.sequencial == 0) {
            dialogos.Expect("Conta Corrente não localizada ou não cadastrada!");
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
            // The refusal empties the typed number as well as the key and the name, so the three
            // columns can never disagree about the account.
            for (const char* coluna : {"CONTA_COMPENSACAO_DEV", "CONTA_BANCARIA", "DESCRICAO_CONTA"})
                EXPECT_TRUE(d.MainTable->FieldByName(coluna)->IsNull()) << coluna;
            EXPECT_TRUE(edit->Focused());
        } else {
            edit->OnExit(edit);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("CONTA_COMPENSACAO_DEV")->AsFloat(), c.sequencial);
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CONTA")->AsString(), c.descricao);
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(Contas, ContaCompensacao,
                         ::testing::Values(CasoConta{"DaEmpresa", "1234", 31, "Conta Serra Azul"},
                                           CasoConta{"InativaDaEmpresa", "9999", 33, "Conta inativa"},
                                           CasoConta{"DeOutraEmpresa", "5678", 0, nullptr},
                                           CasoConta{"Inexistente", "4321", 0, nullptr}),
                         [](const ::testing::TestParamInfo<CasoConta>& info) { return info.param.nome; });

// The row stores only key 31; the number 1234 is looked up from it on opening. Emptying the number
// therefore has to empty the key too, or the blank edit would hide an account that is still stored
// and would come back on the next opening.
TEST_F(AbaDevolucaoFreteTest, EmptyingTheAccountClearsTheStoredAccountNumberAndName) {
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET CONTA_COMPENSACAO_DEV = 31 WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName("CONTA_BANCARIA")->AsString(), "1234");
        auto* edit = d.Controle<rtl::TWinControl>("DBEDT_Conta");
        Poe(d, "CONTA_BANCARIA", rtl::Variant());
        edit->OnExit(edit);
        for (const char* coluna : {"CONTA_COMPENSACAO_DEV", "CONTA_BANCARIA", "DESCRICAO_CONTA"})
            EXPECT_TRUE(d.MainTable->FieldByName(coluna)->IsNull()) << coluna;
        Sai(d);
    });
}

// Two behaviours of an emptied code side by side. The local companies replace the old name with a
// sentence of their own, while the freight commitment keeps the text of the code that was removed.
TEST_F(AbaDevolucaoFreteTest, EmptyingALocalCompanyShowsTheTitlesCompanyAndOtherCodesKeepTheirText) {
    db->runScript(
        "UPDATE MORVA_VEN.PARAMETROS SET CODIGO_EMPRESA_LOCAL = 2, CODIGO_EMPRESA_LOCAL_RECEBER = 2, "
        "EMPENHO_FRETE = 3 WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const auto& [edit, descricao] :
             {std::pair{"DBEdit35", "EMPRESA_LOCAL"}, std::pair{"DBEdit71", "EMPRESA_LOCAL_RECEBER"}}) {
            SCOPED_TRACE(edit);
            EXPECT_EQ(d.MainTable->FieldByName(descricao)->AsString(), "Carnes do Vale S.A.");
            auto* e = d.Controle<rtl::TDBEdit>(edit);
            // The column is taken from the edit's DataField, so the pair above needs only the edit
            // and its description column.
            Poe(d, e->DataField().c_str(), rtl::Variant());
            e->OnExit(e);
            EXPECT_EQ(d.MainTable->FieldByName(descricao)->AsString(),
                      "A Empresa Local será a mesma do título");
        }
        EXPECT_EQ(d.MainTable->FieldByName("DESC_EMPENHO_FRETE")->AsString(), "Fretes");
        auto* empenho = d.Controle<rtl::TWinControl>("DBEdit31");
        Poe(d, "EMPENHO_FRETE", rtl::Variant());
        empenho->OnExit(empenho);
        // The description still reads "Fretes" although the code is gone. This pins the present
        // behaviour: a change that clears descriptions everywhere would fail here.
        EXPECT_EQ(d.MainTable->FieldByName("DESC_EMPENHO_FRETE")->AsString(), "Fretes");
        EXPECT_EQ(dialogos.Calls().size(), 0u);
        Sai(d);
    });
}

// One expense code typed into one edit. The field codigo is the text typed, and chave is the
// column that receives the expense's key, which is not the column the edit is bound to.
struct CasoDespesa {
    const char* nome;
    const char* edit;
    const char* codigo;
    const char* chave;
    const char* mensagem; // nullptr: accepted
};

class DespesaFechamento : public AbaDevolucaoFreteTest, public ::testing::WithParamInterface<CasoDespesa> {};

// The same debit expense D1 goes into three edits: the monitoring one stores its key, the other
// two refuse it because they take credits only. X9 matches no seeded expense and is refused with a
// different message, whose wording also differs between the unloading and the delivery fee edits.
TEST_P(DespesaFechamento, OnlyTheMonitoringExpenseTakesADebitType) {
    const CasoDespesa& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Mostra(d, "TabSheet6", "PageControl10", "tabFechamentoFreteVenda");
        auto* edit = d.Controle<rtl::TDBEdit>(c.edit);
        Poe(d, edit->DataField().c_str(), Texto(c.codigo));
        if (c.mensagem == nullptr) {
            edit->OnExit(edit);
            // The key 41 is that of D1, so a new accepted case has to use D1 or this line needs a
            // value from the case.
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(c.chave)->AsFloat(), 41);
        } else {
            dialogos.Expect(c.mensagem);
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
            EXPECT_TRUE(d.MainTable->FieldByName(c.chave)->IsNull());
            EXPECT_TRUE(edit->Focused());
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Despesas, DespesaFechamento,
    ::testing::Values(
        CasoDespesa{"Monitoramento", "DBEdit75", "D1", "SEQUENCIAL_TIPO_DESPESA", nullptr},
        CasoDespesa{"Descarga", "edtDespesaDescarga", "D1", "SEQUENCIAL_TIPO_DESPESA_DESCAR",
                    "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito."},
        CasoDespesa{"TaxaEntrega", "edtDespesaTaxaEntrega", "D1", "DESPESA_TAXA_ENTREGA",
                    "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito."},
        CasoDespesa{"DescargaInexistente", "edtDespesaDescarga", "X9", "SEQUENCIAL_TIPO_DESPESA_DESCAR",
                    "Tipo Despesa inválido ou não cadastrado."},
        CasoDespesa{"TaxaEntregaInexistente", "edtDespesaTaxaEntrega", "X9", "DESPESA_TAXA_ENTREGA",
                    "Tipo Despesa Taxa Entrega inválido ou não cadastrado."}),
    [](const ::testing::TestParamInfo<CasoDespesa>& info) { return info.param.nome; });

// The counterpart of the refusals: C1 is a credit, so its key 42 and its description are filled in
// from the code. The page is not shown first because the focus is not checked here.
TEST_F(AbaDevolucaoFreteTest, ACreditExpenseIsTakenWithItsKeyAndDescription) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TWinControl>("edtDespesaDescarga");
        Poe(d, "CODIGO_DESPESA_DESCARGA", Texto("C1"));
        edit->OnExit(edit);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("SEQUENCIAL_TIPO_DESPESA_DESCAR")->AsFloat(), 42);
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_DESPESA_DESCARGA")->AsString(), "Despesa de crédito");
        Sai(d);
    });
}

// Auto text 7 exists but belongs to process 7, so it is the process that refuses it and not a
// missing row. Text 5, of process 5, then passes in the same edit and brings its name.
TEST_F(AbaDevolucaoFreteTest, AnAutoTextOfAnotherProcessIsRefusedForTheLogisticsEmail) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Mostra(d, "TabSheet6", "PageControl10", "tabFechamentoFreteVenda");
        auto* edit = d.Controle<rtl::TWinControl>("edtAutoTextoEmail");
        Poe(d, "ID_AUTO_TEXTO_LOGISTICA", rtl::Variant(7.0));
        dialogos.Expect(
            "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo "
            "Logística.");
        EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        EXPECT_TRUE(d.MainTable->FieldByName("DESC_AUTO_TEXTO_EMAIL")->IsNull());
        EXPECT_TRUE(edit->Focused());
        Poe(d, "ID_AUTO_TEXTO_LOGISTICA", rtl::Variant(5.0));
        edit->OnExit(edit);
        EXPECT_EQ(d.MainTable->FieldByName("DESC_AUTO_TEXTO_EMAIL")->AsString(), "Logística");
        Sai(d);
    });
}

// The stored expense 42 and the TAXA_ENTREGA_SETOR = 1 of SetUp give the enabled starting state;
// without them the fields would be empty from the start and the clearing would prove nothing.
TEST_F(AbaDevolucaoFreteTest, UntickingTheDeliveryFeePerSectorEmptiesItsExpense) {
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET DESPESA_TAXA_ENTREGA = 42 WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(d.Controle<rtl::TControl>("btnDespesaTaxaEntrega")->Enabled());
        EXPECT_EQ(d.MainTable->FieldByName("CODIGO_DESPESA_TAXA_ENTREGA")->AsString(), "C1");
        // HabilitaTaxaEntregaSetor is called directly and empties columns, which needs the row in
        // edit state beforehand.
        d.MainTable->Edit();
        d.HabilitaTaxaEntregaSetor(false);
        EXPECT_FALSE(d.Controle<rtl::TControl>("btnDespesaTaxaEntrega")->Enabled());
        // The button is disabled, but the edit is checked for being read-only.
        EXPECT_TRUE(d.Controle<rtl::TCustomEdit>("edtDespesaTaxaEntrega")->ReadOnly());
        for (const char* coluna :
             {"DESCRICAO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA", "CODIGO_DESPESA_TAXA_ENTREGA"})
            EXPECT_TRUE(d.MainTable->FieldByName(coluna)->IsNull()) << coluna;
        Sai(d);
    });
}

// The active-entity check of the freight suppliers, the freight agent and the issuing carrier:
// the name is written first, then an inactive entity is refused with the column's own box.
struct CasoEntidade {
    const char* nome;
    const char* edit;
    // The text typed, which must still be in the column after the exit, refused or not.
    const char* codigo;
    const char* descricao;
    const char* esperado; // the name written ("" for none)
    const char* mensagem; // nullptr: no box
    // Compared only when there is a message; in the cases without a box the value is a filler.
    rtl::TMsgDlgType icone;
    // Kept apart from mensagem because a box does not always abort: the carrier that issues no
    // CT-e gets a warning and the exit still goes through.
    bool aborta;
};

constexpr const char* kFornecedorFrete =
    "Atenção! Esse Fornecedor do Frete encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
constexpr const char* kAgenteFrete =
    "Atenção! Esse Agente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";

class EntidadeInativa : public AbaDevolucaoFreteTest, public ::testing::WithParamInterface<CasoEntidade> {};

// Here a refusal keeps the code, unlike the account and the expenses, which are emptied. For
// supplier 3 the entity is 81, which is inactive: the name "Fornecedor Parado" is written, the box
// is shown, the exit aborts, and both the name and the 3 remain in the row.
TEST_P(EntidadeInativa, AnInactiveEntityShowsItsNameThenItsBoxAndKeepsTheCode) {
    const CasoEntidade& c = GetParam();
    // Entities 81 and 83 are inactive, 82, 84 and 85 active. Suppliers and agents are typed by
    // their own codes, carriers by the CODIGO_ENTIDADE of their entity, so 830 finds carrier 83.
    // Agent 0 hangs on the inactive 81 on purpose: it would be refused if its entity were looked
    // at. Carrier 85 is active but has GERAR_CONHECIMENTO_TRANSPORTE at 0.
    db->runScript(
        "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE) VALUES (81, 'Parada', 0, 810);"
        "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE) VALUES (82, 'Ativa', 1, 820);"
        "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE) VALUES (83, 'Rota Parada', 0, "
        "830);"
        "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE) VALUES (84, 'Rota Norte', 1, "
        "840);"
        "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE) VALUES (85, 'Sem CT-e', 1, "
        "850);"
        "INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (3, 'Fornecedor "
        "Parado', 81);"
        "INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (4, 'Fornecedor "
        "Ativo', 82);"
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (21, "
        "'Agente Parado', 81);"
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (22, "
        "'Agente Ativo', 82);"
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (0, "
        "'Sem agente', 81);"
        "INSERT INTO MORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
        "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (83, 'Rota Parada', 83, 1);"
        "INSERT INTO MORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
        "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (84, 'Rota Norte', 84, 1);"
        "INSERT INTO MORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
        "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (85, 'Sem CT-e', 85, 0);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TDBEdit>(c.edit);
        Poe(d, edit->DataField().c_str(), Texto(c.codigo));
        if (c.mensagem != nullptr) dialogos.Expect(c.mensagem);
        if (c.aborta) {
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
        } else {
            edit->OnExit(edit);
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        if (c.mensagem == nullptr) {
            // Pending() would be 0 here in any case, as nothing was queued; the empty call list is
            // what shows that no box appeared.
            EXPECT_TRUE(dialogos.Calls().empty());
        } else {
            ASSERT_EQ(dialogos.Calls().size(), 1u);
            EXPECT_EQ(dialogos.Calls()[0].Request.Icon, c.icone);
        }
        // Read after the abort as well, which is how the test shows that the name was written
        // before the refusal and is not taken back.
        EXPECT_EQ(d.MainTable->FieldByName(c.descricao)->AsString(), c.esperado);
        EXPECT_EQ(d.MainTable->FieldByName(edit->DataField())->AsString(), c.codigo);
        Sai(d);
    });
}

// An unknown supplier or agent, code 99, passes quietly with an empty name, whereas the issuing
// carrier 850, which exists without CT-e, is reported as not found.
INSTANTIATE_TEST_SUITE_P(
    Casos, EntidadeInativa,
    ::testing::Values(
        CasoEntidade{"FornecedorFrete", "DBEdit32", "3", "DESC_FORNECEDOR_FRETE", "Fornecedor Parado",
                     kFornecedorFrete, rtl::mtError, true},
        CasoEntidade{"FornecedorTitulo", "DBEdit33", "3", "DESC_FORNECEDOR_TITULO_FRETE", "Fornecedor Parado",
                     "Atenção! Esse Fornecedor Nota/Título encontra-se inativado no Sistema. Verificar o Cadastro "
                     "de Entidades! ",
                     rtl::mtError, true},
        CasoEntidade{"FornecedorImportacao", "DBEdit53", "3", "DESC_FORNECEDOR_IMPORT_FRETE", "Fornecedor Parado",
                     "Atenção! Esse Fornecedor para Importação encontra-se inativado no Sistema. Verificar o "
                     "Cadastro de Entidades! ",
                     rtl::mtError, true},
        CasoEntidade{"FornecedorAtivo", "DBEdit32", "4", "DESC_FORNECEDOR_FRETE", "Fornecedor Ativo", nullptr,
                     rtl::mtError, false},
        CasoEntidade{"FornecedorInexistente", "DBEdit53", "99", "DESC_FORNECEDOR_IMPORT_FRETE", "", nullptr,
                     rtl::mtError, false},
        CasoEntidade{"Agente", "DBEdit64", "21", "NOME_AGENTE_RECEBER_FRETE", "Agente Parado", kAgenteFrete,
                     rtl::mtError, true},
        CasoEntidade{"AgenteAtivo", "DBEdit64", "22", "NOME_AGENTE_RECEBER_FRETE", "Agente Ativo", nullptr,
                     rtl::mtError, false},
        CasoEntidade{"AgenteInexistente", "DBEdit64", "99", "NOME_AGENTE_RECEBER_FRETE", "", nullptr, rtl::mtError,
                     false},
        // Code 0 is no agent: its entity is never asked.
        CasoEntidade{"AgenteZero", "DBEdit64", "0", "NOME_AGENTE_RECEBER_FRETE", "Sem agente", nullptr,
                     rtl::mtError, false},
        CasoEntidade{"Emitente", "edtEmitente", "830", "RAZAO_EMITENTE", "Rota Parada",
                     "Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro "
                     "de Entidades! ",
                     rtl::mtError, true},
        CasoEntidade{"EmitenteAtivo", "edtEmitente", "840", "RAZAO_EMITENTE", "Rota Norte", nullptr, rtl::mtError,
                     false},
        CasoEntidade{"EmitenteSemCte", "edtEmitente", "850", "RAZAO_EMITENTE", "",
                     "ATENÇÃO! Emitente não localizado, por favor verifique!", rtl::mtWarning, false}),
    [](const ::testing::TestParamInfo<CasoEntidade>& info) { return info.param.nome; });

// The collection instruction of the CT-e: only an instruction that changes the due date ("D")
// passes; any other is reported, its name cleared, and the focus is given back without an abort.
struct CasoInstrucao {
    // Becomes the last part of the test's name, so it must be unique within the suite.
    const char* nome;
    const char* codigo; // nullptr: emptied
    const char* esperado;
    // When true, the box is expected and the focus must come back to the edit; no abort is
    // expected in either case.
    bool recusa;
};

class InstrucaoCte : public AbaDevolucaoFreteTest, public ::testing::WithParamInterface<CasoInstrucao> {};

// The window opens with instruction 8 and its name already shown, so every case starts from a
// filled description. Code 5 comes from the SetUp script and changes field 'A', so it is refused
// although it exists; 77 has no row. In both the name goes from "Prorroga vencimento" to empty.
TEST_P(InstrucaoCte, OnlyAnInstructionOnTheDueDatePasses) {
    const CasoInstrucao& c = GetParam();
    db->runScript("INSERT INTO MORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                  "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (8, 'Prorroga vencimento', 'D', "
                  "'S', 0);"
                  "UPDATE MORVA_VEN.PARAMETROS SET CODIGO_INSTRUCAO_COBRANCA = 8 WHERE CODIGO_EMPRESA = 1;");
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Mostra(d, "TabSheet6", "PageControl2", "TabSheetCte");
        auto* edit = d.Controle<rtl::TWinControl>("edtInstCobranca");
        EXPECT_EQ(d.MainTable->FieldByName("DESC_INSTRUCAO_COBRANCA")->AsString(), "Prorroga vencimento");
        // The focus is first moved to another edit, so that finding it in edtInstCobranca
        // afterwards can only be the handler's doing.
        testsupport::Focus(*d.Controle<rtl::TWinControl>("edtEmitente"));
        // The nullptr case must not reach Texto, which would build a std::string from it.
        Poe(d, "CODIGO_INSTRUCAO_COBRANCA", c.codigo == nullptr ? rtl::Variant() : Texto(c.codigo));
        if (c.recusa) dialogos.Expect("Instrução de Cobrança inválida ou não cadastrada.");
        edit->OnExit(edit);
        EXPECT_EQ(dialogos.Pending(), 0);
        if (c.recusa) {
            EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtWarning);
            EXPECT_TRUE(edit->Focused());
        } else {
            EXPECT_TRUE(dialogos.Calls().empty());
        }
        EXPECT_EQ(d.MainTable->FieldByName("DESC_INSTRUCAO_COBRANCA")->AsString(), c.esperado);
        Sai(d);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, InstrucaoCte,
    ::testing::Values(CasoInstrucao{"Vencimento", "8", "Prorroga vencimento", false},
                      CasoInstrucao{"OutroCampo", "5", "", true}, CasoInstrucao{"Inexistente", "77", "", true},
                      // Emptied: the old name stays on screen.
                      CasoInstrucao{"Vazia", nullptr, "Prorroga vencimento", false}),
    [](const ::testing::TestParamInfo<CasoInstrucao>& info) { return info.param.nome; });

// The disabled button guards both ways in: the key pressed in the edit and the button's own
// handler, which is called directly here and so is not stopped by the control being disabled.
TEST_F(AbaDevolucaoFreteTest, WithItsButtonDisabledTheCarrierLookupOpensNeitherByButtonNorByF3) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* botao = d.Controle<rtl::TControl>("btnEmitente");
        auto* edit = d.Controle<rtl::TWinControl>("edtEmitente");
        botao->SetEnabled(false);
        // 114 is the virtual key code of F3.
        rtl::Word f3 = 114;
        edit->KeyDown(f3, {});
        if (botao->OnClick) botao->OnClick(botao);
        EXPECT_EQ(modais.Pending(), 0);
        // Enabled, F3 opens it.
        botao->SetEnabled(true);
        // The answer to the lookup is queued before the key is pressed, because the lookup is
        // modal and would otherwise wait with nobody to close it. Pending() at 0 afterwards shows
        // that the lookup really opened and used it.
        CancelaPesquisa();
        // Set again so that the second press does not depend on what the first one did to the
        // variable.
        f3 = 114;
        edit->KeyDown(f3, {});
        EXPECT_EQ(modais.Pending(), 0);
        Sai(d);
    });
}

// The value is compared with the one read before the key, not with a fixed text, so the test holds
// whatever CODIGO_ESPECIE the row starts with.
TEST_F(AbaDevolucaoFreteTest, F3InTheCteSeriesDoesNothing) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        const std::string antes = d.MainTable->FieldByName("CODIGO_ESPECIE")->AsString();
        auto* serie = d.Controle<rtl::TWinControl>("DBEdit84");
        rtl::Word f3 = 114;
        serie->KeyDown(f3, {});
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_EQ(d.MainTable->FieldByName("CODIGO_ESPECIE")->AsString(), antes);
        Sai(d);
    });
}

// The flag only enables or disables the group. Unlike the delivery fee per sector, switching it
// off empties nothing: the layout version 4.00, written before the first click, is still there
// after the last.
TEST_F(AbaDevolucaoFreteTest, TheCteFlagEnablesItsGroupAndKeepsTheValues) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* caixa = d.Controle<rtl::TDBCheckBox>("DBCheckBox57");
        auto* grupo = d.Controle<rtl::TControl>("GroupBox25");
        EXPECT_FALSE(grupo->Enabled());
        Poe(d, "VERSAO_LAYOUT_CTE", Texto("4.00"));
        Poe(d, "UTILIZA_CTE", rtl::Variant(1.0));
        // Poe changes the column without clicking the box, so the click handler, which sets the
        // group's state, is called by hand after each change.
        caixa->OnClick(caixa);
        EXPECT_TRUE(grupo->Enabled());
        Poe(d, "UTILIZA_CTE", rtl::Variant(0.0));
        caixa->OnClick(caixa);
        EXPECT_FALSE(grupo->Enabled());
        EXPECT_EQ(d.MainTable->FieldByName("VERSAO_LAYOUT_CTE")->AsString(), "4.00");
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
