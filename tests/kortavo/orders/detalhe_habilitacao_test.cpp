// The header window's registry enabling: the right before any login, a second user and a reason,
// "F" saved with the reason's occurrence in one transaction, and a failing save leaving neither;
// the registry switch of a category, the credit request without customer, and the box layout.
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/orders/U_Login_Confirmacao.h"
#include "kortavo/orders/U_MotivoSintegra.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <algorithm>

namespace kortavo::testing {
namespace {

using namespace testsupport;

// The same order number is written out as a literal in the SQL of SetUp, Situacao and the second
// test, so a change here has to be made there too.
constexpr int kPedido = 1003;
// Distinctive enough that finding it as a substring of a statement, bind, message or parameter can
// only mean that the typed password leaked. The search is case sensitive.
constexpr const char* kSenhaConfirma = "Conf-Senha9x";
constexpr const char* kMotivo = "Cliente regularizado na Sefaz";

// Starts each test with order 1003 in situation "N", the right granted to GERENTE and a second
// database user able to confirm. Login and Motivo only queue what to do when their window opens,
// so they are called before the click that opens it, the login first and then the reason.
class DetalheHabilitacaoTest : public DetalheFixture {
protected:
    void SetUp() override {
        DetalheFixture::SetUp();
        // Kept before the next line overwrites it, so that TearDown can put back the connection
        // parameters the base fixture set up.
        parametros = base->Params.Text();
        base->Params.SetText("SERVER NAME=" + db->path() + "\r\nUSER NAME=GERENTE\r\n");
        db->createUser("CONFIRMA", kSenhaConfirma);
        db->grantRole("MORVA_USER", "CONFIRMA");
        // The situation is written before Lista() runs; a test that changes the row afterwards
        // calls Busca() before opening the order.
        Exec("UPDATE MORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 1003");
        Direito(1);
        Lista();
    }
    void TearDown() override {
        // Restored while the base fixture is still up, since its own TearDown comes after.
        base->Params.SetText(parametros);
        DetalheFixture::TearDown();
    }
    void Exec(const std::string& sql) { sessao->execute(sql); }
    void Direito(int valor) {
        Exec("UPDATE MORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = " + std::to_string(valor) +
             " WHERE USERNAME = 'GERENTE'");
    }
    std::string Situacao() {
        return Valor("SELECT SITUACAO_SINTEGRA FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText();
    }
    // Counts the whole table, with no filter by customer or order, so the expected 0 and 1 rely on
    // the fixture starting without occurrences.
    int Ocorrencias() {
        return static_cast<int>(Valor("SELECT COUNT(*) FROM MORVA_FIN.OCORRENCIA_CLIENTE").asInteger());
    }
    // The second user's login, confirmed or cancelled.
    void Login(bool confirma) {
        // The handler runs after Login has returned, so confirma is captured by value. The name is
        // typed in lower case although the user was created as CONFIRMA.
        modals.Expect("F_Login_Confirmacao", [confirma](rtl::TCustomForm& f) {
            auto& l = dynamic_cast<TF_Login_Confirmacao&>(f);
            if (!confirma) {
                Click(*l.B_Cancela);
                return;
            }
            Retype(*l.Usuario, "confirma");
            Type(*l.Senha, kSenhaConfirma);
            Click(*l.B_OK);
        });
    }
    // The reason, confirmed or cancelled; antes runs just before the confirmation.
    void Motivo(bool confirma, std::function<void()> antes = {}) {
        modals.Expect("F_MotivoSintegra", [confirma, antes](rtl::TCustomForm& f) {
            auto& m = dynamic_cast<TF_MotivoSintegra&>(f);
            // Typed even when the window is then cancelled, so the cancelled case shows that a
            // reason already written is still not recorded.
            Type(*m.Memo1, kMotivo);
            if (antes) antes();
            Click(confirma ? *m.B_Sair : *m.SpeedButton1);
        });
    }
    // Compares the stored row, the occurrences, the open dataset and the controls with what SetUp
    // left, so a rollback in the database alone is not enough to pass. It holds only while no
    // enabling has succeeded; caso tells which attempt failed.
    void EstadoInicial(DetalheEspiao& d, const std::string& caso) {
        EXPECT_EQ(Situacao(), "N") << caso;
        EXPECT_EQ(Ocorrencias(), 0) << caso;
        EXPECT_EQ(janela->MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString(), "N") << caso;
        EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption(), "Não foi possível consultar...") << caso;
        EXPECT_TRUE(d.btnHabilitaPedido->Enabled()) << caso;
    }

    std::string parametros;
};

TEST_F(DetalheHabilitacaoTest, ThePermissionMessageComesBeforeAnyLogin) {
    Direito(0);
    dialogs.Expect("Usuário sem permissão para Habilitar o Pedido");
    Altera(kPedido, [&](DetalheEspiao& d) {
        d.gbConsultaSefaz->SetVisible(true);
        Click(*d.btnHabilitaPedido);
        EstadoInicial(d, "no right");
    });
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(F_Login_Confirmacao, nullptr);
}

TEST_F(DetalheHabilitacaoTest, AnOrderNotAwaitingEnablingNamesItsSituation) {
    Exec("UPDATE MORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'B' WHERE SEQUENCIAL_PEDIDO = 1003");
    // Runs after the update so that the window opens on situation "B" and not on the "N" loaded in
    // SetUp.
    Busca();
    Altera(kPedido, [&](DetalheEspiao& d) {
        EXPECT_FALSE(d.btnHabilitaPedido->Enabled());
        // Queued inside the window because the expected text takes the caption shown there. The
        // button is disabled, so the handler is called directly to reach its own check.
        dialogs.Expect("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
                       d.txtSituacaoConsultaSefaz->Caption());
        d.btnHabilitaPedidoClick(d.btnHabilitaPedido);
    });
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Ocorrencias(), 0);
}

TEST_F(DetalheHabilitacaoTest, ACancelledLoginOrReasonRecordsNothing) {
    Altera(kPedido, [&](DetalheEspiao& d) {
        d.gbConsultaSefaz->SetVisible(true);
        // No reason is queued for this round: a cancelled login has to end the enabling before the
        // reason window. The second round uses the same open window, which shows that the first
        // left it usable.
        Login(false);
        Click(*d.btnHabilitaPedido);
        EstadoInicial(d, "login cancelled");
        Login(true);
        Motivo(false);
        Click(*d.btnHabilitaPedido);
        EstadoInicial(d, "reason cancelled");
        EXPECT_EQ(F_Login_Confirmacao, nullptr);
        EXPECT_EQ(F_MotivoSintegra, nullptr);
    });
    EXPECT_EQ(modals.Pending(), 0);
    EXPECT_TRUE(app.Errors().empty());
}

TEST_F(DetalheHabilitacaoTest, EnablingSavesFWithTheReasonAsAnOccurrenceAndKeepsNoPassword) {
    Altera(kPedido, [&](DetalheEspiao& d) {
        d.gbConsultaSefaz->SetVisible(true);
        // Clears what opening the window recorded, so the password searches below cover the login,
        // the reason and the save.
        spy.Reset();
        Login(true);
        Motivo(true);
        Click(*d.btnHabilitaPedido);
        EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption(), "HABILITADO PELO USUÁRIO");
        EXPECT_FALSE(d.btnHabilitaPedido->Enabled());
        EXPECT_EQ(janela->MainTable->State(), rtl::dsEdit) << "back in edit after the save";
        EXPECT_EQ(F_Login_Confirmacao, nullptr);
        EXPECT_EQ(F_MotivoSintegra, nullptr);
    });
    EXPECT_EQ(Situacao(), "F");
    auto r = sessao->execute("SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, "
                             "TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI'), TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') "
                             "FROM MORVA_FIN.OCORRENCIA_CLIENTE");
    // An assertion that stops the test, since reading the first row of an empty result would be
    // out of range.
    ASSERT_EQ(r.result.rows.size(), 1u);
    const auto& o = r.result.rows[0];
    EXPECT_EQ(o[0].asInteger(), 101);
    EXPECT_EQ(o[1].asText(), "O");
    EXPECT_EQ(o[2].asInteger(), 0);
    EXPECT_EQ(o[3].asText(), kMotivo);
    EXPECT_EQ(o[4].asText(), "GERENTE") << "the connected user, not the confirming one";
    EXPECT_EQ(o[5].asText(), "01/03/2024 10:00") << "the server's clock";
    EXPECT_EQ(o[6].asText(), "01/03/2024 10:00");
    // The typed password reached no statement, bind, message or stored row.
    for (const auto& s : spy.Statements())
        EXPECT_EQ(s.find(kSenhaConfirma), std::string::npos) << s;
    // The kind is tested first so that asText() is read only from text binds; binds of other kinds
    // pass.
    for (const auto& binds : spy.StatementBinds())
        for (const auto& b : binds)
            EXPECT_TRUE(b.value.kind() != server::Value::Kind::Text || b.value.asText().find(kSenhaConfirma) == std::string::npos);
    for (const auto& c : dialogs.Calls())
        EXPECT_EQ(c.Request.Text.find(kSenhaConfirma), std::string::npos) << c.Request.Text;
    EXPECT_EQ(base->Params.Text().find(kSenhaConfirma), std::string::npos);
    EXPECT_TRUE(app.Errors().empty());
}

// The occurrence and "F" are one save: failing any statement after the reason, or the commit,
// leaves neither, and the situation, its text and the button come back.
TEST_F(DetalheHabilitacaoTest, AFailingSaveLeavesNeitherAtEveryStatement) {
    Altera(kPedido, [&](DetalheEspiao& d) {
        d.gbConsultaSefaz->SetVisible(true);
        Login(true);
        // Armed just before the reason is confirmed, so the login's own statements are neither
        // counted nor made to fail. With only the commit failing, the save's statements all run
        // and get recorded, which gives the list searched below.
        Motivo(true, [&] {
            spy.Reset();
            spy.FailCommit(true);
        });
        Click(*d.btnHabilitaPedido);
        // Disarmed before the checks, which query the database themselves.
        spy.FailCommit(false);
        EstadoInicial(d, "commit");
        EXPECT_EQ(app.TakeErrors().size(), 1u) << "commit";
        // The header window's reactivation runs first; the enabling starts with the occurrence.
        int inicio = 0;
        // Finds the zero-based index of the first statement naming the occurrence table.
        // FailStatement counts from 1, with 0 switching it off, so an index of 3 makes the loop
        // start at n = 4, that same statement.
        while (inicio < spy.Count() && spy.Statements()[inicio].find("OCORRENCIA_CLIENTE") == std::string::npos)
            ++inicio;
        ASSERT_LT(inicio, spy.Count());
        bool habilitou = false;
        // Each pass fails one statement further on, until n lies beyond the last one and the save
        // goes through. The limit of 80 ends the loop if enabling never succeeds, and the check
        // after it then fails.
        for (int n = inicio + 1; n <= inicio + 80 && !habilitou; ++n) {
            const std::string caso = "statement " + std::to_string(n);
            Login(true);
            Motivo(true, [&, n] { spy.FailStatement(n); });
            Click(*d.btnHabilitaPedido);
            // On the pass that succeeds the failure has not been used up, and it could otherwise
            // hit the query in Situacao().
            spy.FailStatement(0);
            habilitou = Situacao() == "F";
            if (habilitou) break;
            EstadoInicial(d, caso);
            EXPECT_EQ(app.TakeErrors().size(), 1u) << caso << ": the failure is shown";
        }
        EXPECT_TRUE(habilitou) << "a run past the last statement enables";
    });
    // Exactly one: the failed attempts left none behind and the last one wrote its own.
    EXPECT_EQ(Ocorrencias(), 1);
    EXPECT_EQ(modals.Pending(), 0);
}

TEST_F(DetalheHabilitacaoTest, TheRegistrySwitchOfACategory) {
    Exec("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         "CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (901, 'Sem consulta', 0)");
    Exec("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         "CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (902, 'Com consulta', 1)");
    Exec("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (903, 'Sem valor')");
    struct Caso {
        const char* nome;
        double categoria;
        bool ativa;
    };
    // The window class itself, created directly instead of the DetalheEspiao the other tests work
    // with; it is never shown and is freed by hand.
    TF_DigitacaoPedidoDetalhe* real = rtl::New<TF_DigitacaoPedidoDetalhe>(janela);
    // A category row without a value counts as switched on, like no category at all, while a
    // number with no row counts as switched off.
    for (const Caso& c : {Caso{"no category", 0, true}, Caso{"switched off", 901, false},
                          Caso{"switched on", 902, true}, Caso{"no value", 903, true},
                          Caso{"no such category", 999, false}})
        EXPECT_EQ(real->ativaConsultaSEFAZ(c.categoria), c.ativa) << c.nome;
    rtl::Free(real);
}

TEST_F(DetalheHabilitacaoTest, TheCreditRequestWithoutACustomerAsksForOneAndOpensNothing) {
    Novo([&](DetalheEspiao& d) {
        dialogs.Expect("É Necessário Selecionar um Cliente Para Solicitar Crédito");
        // Called directly so that the EAbort ending the request reaches the test.
        EXPECT_THROW(d.B_SolicitaCreditoClick(d.B_SolicitaCredito), rtl::EAbort);
        EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr);
        // Drops the new order still being entered, so the window can close without saving it.
        janela->MainTable->Cancel();
    });
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(modals.Pending(), 0);
}

TEST_F(DetalheHabilitacaoTest, TheSituationBoxAndHeaderFollowWhatIsShown) {
    Altera(kPedido, [&](DetalheEspiao& d) {
        struct Caso {
            const char* nome;
            bool credito, pagamento, sefaz;
        };
        // The cases share one window, so each also checks that sizes set by the previous one are
        // recalculated, shrinking when a part is hidden.
        for (const Caso& c : {Caso{"all shown", true, true, true}, Caso{"no credit button", false, true, true},
                              Caso{"no payment panel", true, false, false},
                              Caso{"neither", false, false, false}}) {
            d.B_SolicitaCredito->SetVisible(c.credito);
            d.B_SolicitaCredito->SetHeight(20);
            d.pnlSituacaoPagamento->SetVisible(c.pagamento);
            d.pnlSituacaoPagamento->SetHeight(30);
            d.gbSituacaoCliente->SetTop(40);
            d.AjustaPainelSituacaoCliente();
            // The button's 20 plus 15, or 15 alone when it is hidden. With all shown the box is
            // 168 + 30 + 35 = 233 high and the registry box starts at 40 + 233 = 273; with neither
            // they are 183 and 223.
            const int vencimentos = c.credito ? 35 : 15;
            EXPECT_EQ(d.pnlVencimentos->Height(), vencimentos) << c.nome;
            EXPECT_EQ(d.pnlSituacao->Height(), 116) << c.nome;
            EXPECT_EQ(d.gbSituacaoCliente->Height(), 168 + (c.pagamento ? 30 : 0) + vencimentos) << c.nome;
            EXPECT_EQ(d.gbConsultaSefaz->Top(), 40 + d.gbSituacaoCliente->Height()) << c.nome;

            d.gbConsultaSefaz->SetVisible(c.sefaz);
            for (rtl::TControl* p : std::initializer_list<rtl::TControl*>{d.Panel4, d.pnlNotaDevolucao, d.pnlDataEntrega})
                p->SetHeight(40);
            d.pnlNotaDevolucao->SetVisible(c.pagamento);
            d.AjustaAlturaCabecalho();
            // Hidden panels add nothing. The delivery date panel is not set by the case, so its
            // visibility is read from the window. The sum reaches 120 at most, so whenever the
            // registry box is shown its minimum of 170 decides the height.
            const int categoria = 40 + (c.pagamento ? 40 : 0) + (d.pnlDataEntrega->Visible() ? 40 : 0);
            EXPECT_EQ(d.Panel_Categoria_Tabela_Condi_Esp->Height(), c.sefaz ? std::max(170, categoria) : categoria)
                << c.nome;
            // Summed after the adjustment, because the category panel's new height is part of the
            // total.
            int abaixo = 0;
            for (rtl::TControl* p : std::initializer_list<rtl::TControl*>{
                     d.Panel7, d.Panel_Agente_Cliente, d.Panel_EquipeVenda, d.Panel_AgenteCliente, d.Panel_Secao,
                     d.Panel_Categoria_Tabela_Condi_Esp})
                abaixo += p->Visible() ? p->Height() : 0;
            EXPECT_EQ(d.Panel_Abaixo_DbEdits->Height(), abaixo) << c.nome;
        }
    });
}

} // namespace
} // namespace kortavo::testing
