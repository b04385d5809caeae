// Credit-limit requests: the permission at show, the period and customer filters, an approved
// request, the document captions, the chain column and the request from the order header window.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <cmath>
#include <functional>

namespace kortavo::testing {
namespace {

// The whole part of a date-time is the day and the fraction is the time, so floor gives midnight
// of the day the test clock is set to. Requests are dated relative to it.
const double kHoje = std::floor(kPrimeiroMarco);

// Tests insert requests by SQL, create the list with Lista, and show it themselves once the
// expected dialogs are queued. The detail window works on the list's MainTable, so Detalhe scripts
// must be registered before the button that opens it is clicked.
class SolicitacaoCreditoTest : public DigitacaoFixture {
protected:
    void SetUp() override {
        DigitacaoFixture::SetUp();
        // The clock is fixed because the list's default period depends on the current day.
        rtl::SetLocalClock(rtl::TDateTime(kPrimeiroMarco));
        pesquisa = rtl::New<TF_PesquisaGlobal5>(&app.App());
        F_PesquisaGlobal5 = pesquisa;
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:E); END;", {{"E", 1}});
        // Both permissions are on by default; a test about a refusal calls Permite again before
        // showing the list.
        Permite(true, true);
    }
    void TearDown() override {
        // The list is freed only if the global still points to one. Tests that free it themselves,
        // or whose request already released it, leave the global null.
        if (F_Solicita_Alteracao_Limite_Credito != nullptr) rtl::Free(F_Solicita_Alteracao_Limite_Credito);
        // The global is cleared before the search window it points to is freed, so it never refers
        // to a destroyed form.
        F_PesquisaGlobal5 = nullptr;
        rtl::Free(pesquisa);
        rtl::SetLocalClock(std::nullopt);
        DigitacaoFixture::TearDown();
    }
    // The first flag is the company's switch, the second the user's own right. The permission row
    // is deleted and inserted again, so repeated calls leave exactly one.
    void Permite(bool chave, bool direito) {
        sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = :C WHERE CODIGO_EMPRESA = 1",
                        {{"C", chave ? 1 : 0}});
        sessao->execute("DELETE FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO");
        sessao->execute("INSERT INTO MORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
                        "VALUES (1, 'GERENTE', :D)",
                        {{"D", direito ? 1 : 0}});
    }
    // The date is a double so that a test can add a time of day as a fraction. The requesting user
    // is 'VENDAS', not the 'GERENTE' whose permission is set.
    void Solicitacao(int id, double data, const std::string& situacao = "P", int cliente = 101) {
        sessao->execute("INSERT INTO MORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
                        "VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM) VALUES (:I, :C, :D, 'VENDAS', 1000, 'Motivo', :S, 'MA')",
                        {{"I", id}, {"C", cliente}, {"D", server::Value(server::Date{data})}, {"S", situacao}});
    }
    // Creates the list without showing it, because the permission check runs at show and its
    // dialog must be queued before that.
    TF_Solicita_Alteracao_Limite_Credito& Lista() {
        auto* l = rtl::New<TF_Solicita_Alteracao_Limite_Credito>(&app.App());
        return *l;
    }
    // Reads through the global list, so one must exist. The walk moves MainTable's cursor to the
    // end.
    std::vector<int> Ids() {
        std::vector<int> out;
        rtl::TDataSet& m = *F_Solicita_Alteracao_Limite_Credito->MainTable;
        for (m.First(); !m.Eof(); m.Next())
            out.push_back(m.FieldByName("ID_LIMITE_SOLICITACAO")->AsInteger());
        return out;
    }
    void Detalhe(const std::function<void(TF_Solicita_Alteracao_Limite_Credito_Detalhe&)>& script) {
        // The script is copied into the handler: the window opens only after Detalhe has returned,
        // when a lambda passed as a temporary would already be gone.
        modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe", [script](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
            script(d);
            if (d.Visible() && d.ModalResult() == rtl::mrNone) {
                rtl::TQuery& m = *F_Solicita_Alteracao_Limite_Credito->MainTable;
                // A script that leaves the window open may also leave the shared MainTable
                // inserting or editing. That change is dropped before closing, so the list gets
                // its table back in browse state.
                if (m.State() == rtl::dsInsert || m.State() == rtl::dsEdit) m.Cancel();
                d.SetModalResult(rtl::mrCancel);
            }
        });
    }
    TF_PesquisaGlobal5* pesquisa = nullptr;
};

TEST_F(SolicitacaoCreditoTest, WithoutTheSwitchOrTheRightTheWindowSaysSoAndCloses) {
    // Each case turns off one permission and leaves the other on, so each message is tied to its
    // own cause.
    const std::vector<std::pair<std::pair<bool, bool>, const char*>> casos = {
        {{false, true},
         "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
         "Crédito\" estiver marcado. Por favor, verifique!"},
        {{true, false},
         "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros "
         "de Vendas, abas Crédito e Cobrança, Análise de Crédito."},
    };
    for (const auto& [permissao, texto] : casos) {
        SCOPED_TRACE(texto);
        Permite(permissao.first, permissao.second);
        auto& l = Lista();
        dialogs.Expect(texto);
        l.Show();
        EXPECT_EQ(dialogs.Pending(), 0);
        // The message appears during Show, but the closing waits in the message queue: the window
        // is still visible here and disappears once ProcessMessages runs.
        EXPECT_TRUE(l.Visible());
        app.App().ProcessMessages();
        EXPECT_FALSE(l.Visible());
        rtl::Free(F_Solicita_Alteracao_Limite_Credito);
    }
}

TEST_F(SolicitacaoCreditoTest, TheEndDateCountsUntilMidnightOfTheNextDay) {
    // With the clock on kHoje the default period is that single day. Request 1, at exactly the
    // next midnight, still counts; request 2, one second later (1/86400 of a day), does not;
    // request 3, from the day before, falls outside the start.
    Solicitacao(1, kHoje + 1);
    Solicitacao(2, kHoje + 1 + 1.0 / 86400);
    Solicitacao(3, kHoje - 1);
    auto& l = Lista();
    l.Show();
    EXPECT_EQ(Ids(), std::vector<int>{1});
    EXPECT_EQ(l.lblCliente->Caption(), "< Todos >");
}

TEST_F(SolicitacaoCreditoTest, CustomerFilterShowsTheNameOrRefusesAnUnknownCode) {
    Solicitacao(1, kHoje, "P", 101);
    Solicitacao(2, kHoje, "P", 102);
    auto& l = Lista();
    l.Show();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    l.edtCliente->SetText("102");
    l.B_Localiza->Click();
    EXPECT_EQ(Ids(), std::vector<int>{2});
    EXPECT_EQ(l.lblCliente->Caption(), "Mercado Bom Preço S.A.");
    l.edtCliente->SetText("555");
    dialogs.Expect("Cliente não Cadastrado no Sistema!");
    // The exit handler is called directly. After the message it raises EAbort, which stops the
    // exit silently, and the unknown code is cleared from the field.
    EXPECT_THROW(l.edtClienteExit(l.edtCliente), rtl::EAbort);
    EXPECT_EQ(l.edtCliente->Text(), "");
}

TEST_F(SolicitacaoCreditoTest, AnApprovedRequestOpensReadOnly) {
    Solicitacao(1, kHoje, "A");
    auto& l = Lista();
    l.Show();
    Detalhe([](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
        EXPECT_FALSE(d.DBE_LimiteSolicitado->Enabled());
        EXPECT_FALSE(d.DBM_Motivo->Enabled());
        EXPECT_FALSE(d.B_Grava->Enabled());
        EXPECT_FALSE(d.DBE_Codigo->Enabled());
        // The situation is navy for an approved request and red for one with situation "P", as the
        // person-kind test checks.
        EXPECT_EQ(d.DBT_Situacao->Font().Color, rtl::clNavy);
    });
    l.B_Altera->Click();
}

TEST_F(SolicitacaoCreditoTest, KindOfPersonSetsTheCaptionsAndTheDocumentMask) {
    struct Caso {
        const char* tipo;
        const char* documento;
        const char* nome;
        const char* mascara;
    };
    // In an edit mask the second part, 0, keeps the punctuation out of the stored value, and the
    // third is the character shown for blanks. The first mask takes 11 digits, the second 14.
    for (const Caso& c : {Caso{"F", "CPF ", "Nome ", "999.999.999-99;0;_"},
                          Caso{"J", "CNPJ ", "Razão Social ", "99.999.999/9999-99;0;_"}}) {
        SCOPED_TRACE(c.tipo);
        sessao->execute("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = :T WHERE CODIGO_CLIENTE = 101", {{"T", c.tipo}});
        // Each pass inserts request 1 again, so the one from the previous pass has to go first.
        sessao->execute("DELETE FROM MORVA_FIN.LIMITE_SOLICITACAO");
        Solicitacao(1, kHoje);
        auto& l = Lista();
        l.Show();
        Detalhe([&c](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
            EXPECT_EQ(d.LBL_CNPJ->Caption(), c.documento);
            EXPECT_EQ(d.LBL_RazaoSocial->Caption(), c.nome);
            EXPECT_EQ(d.DBT_CNPJ->Field()->EditMask, c.mascara);
            EXPECT_EQ(d.DBT_Situacao->Font().Color, rtl::clRed);
        });
        l.B_Altera->Click();
        // The list is freed so that the next pass opens a new one that reads the changed customer.
        rtl::Free(F_Solicita_Alteracao_Limite_Credito);
    }
}

TEST_F(SolicitacaoCreditoTest, WithoutHeadOfficeTheChainValuesAreHidden) {
    // Only customer 102 loses its head office; request 1, of customer 101, is the counterpart
    // whose chain values stay visible.
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET CGC_MATRIZ = NULL WHERE CODIGO_CLIENTE = 102");
    Solicitacao(1, kHoje, "P", 101);
    Solicitacao(2, kHoje, "P", 102);
    auto& l = Lista();
    l.Show();
    for (int id : {1, 2}) {
        // The detail shows the list's current row, so the request is located before the button is
        // clicked.
        ASSERT_TRUE(l.MainTable->Locate("ID_LIMITE_SOLICITACAO", id));
        Detalhe([id](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
            EXPECT_EQ(d.DBT_Saldo[1]->Visible(), id == 1);
            EXPECT_EQ(d.DBT_LimitePedido[1]->Visible(), id == 1);
            EXPECT_EQ(d.LBL_Rede->Visible(), id == 1); // the column's header goes with it
            // Index 0 stays visible for both requests; only the chain column at index 1 depends on
            // the head office.
            EXPECT_TRUE(d.DBT_Saldo[0]->Visible());
        });
        l.B_Altera->Click();
    }
}

TEST_F(SolicitacaoCreditoTest, TheOrderHeadersRequestHasOriginPdAndALockedCustomer) {
    // Registered directly rather than through Detalhe, as the script itself ends the window by
    // saving.
    modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe", [](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
        // The field gives the readable text, while the table stores the code "PD", checked further
        // down.
        EXPECT_EQ(d.DBT_Origem->Field()->AsString(), "Pedido Desktop");
        EXPECT_FALSE(d.DBE_Codigo->Enabled());
        EXPECT_FALSE(d.B_ProcuraCliente->Enabled());
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_EQ(d.DBT_RazaoSocial->Field()->AsString(), "Açougue Central Ltda");
        d.DBE_LimiteSolicitado->Field()->SetAsFloat(50000);
        d.DBM_Motivo->Field()->SetAsString("Pedido grande");
        d.B_Grava->Click();
    });
    SolicitaLimiteCreditoPedido(&app.App(), 101);
    // The list behind the request is released before the function returns, so the caller has
    // nothing to free.
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr);
    const auto r = sessao->execute("SELECT ORIGEM, SITUACAO, USUARIO, VALOR_SOLICITADO, MOTIVO, CODIGO_CLIENTE "
                                   "FROM MORVA_FIN.LIMITE_SOLICITACAO");
    // The query has no filter: the request must be the table's only row. ASSERT stops the test
    // before a missing row is indexed.
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asText(), "PD");
    EXPECT_EQ(r.result.rows[0][1].asText(), "P");
    EXPECT_EQ(r.result.rows[0][2].asText(), "GERENTE");
    EXPECT_EQ(r.result.rows[0][3].asReal(), 50000);
    EXPECT_EQ(r.result.rows[0][4].asText(), "Pedido grande");
    EXPECT_EQ(r.result.rows[0][5].asReal(), 101);
}

TEST_F(SolicitacaoCreditoTest, TheListIsReleasedAlsoWhenTheRequestFails) {
    // Without the sequence the request throws. No modal is queued, because the detail window is
    // not expected to open.
    db->runScript("DROP SEQUENCE MORVA_FIN.SQ_LIMITE_SOLICITACAO;");
    EXPECT_THROW(SolicitaLimiteCreditoPedido(&app.App(), 101), std::exception);
    // Both globals must be null after the exception too, or TearDown and a later request would
    // find a form left over.
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr);
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr);
}

} // namespace
} // namespace kortavo::testing
