// The order page's campaign validators, the users' own order-entry hours through their dialog and
// the shipping-form users.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoesHorario.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePedidoHorarios.h"
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

using paginas::TPaginaHorarios;

// Expected texts for the two refused hour pairs in the ExcecaoHorario cases: a start equal to the
// end, such as 8 and 8, draws kIguais, and a start after the end, such as 9 and 8, draws
// kInvertidas. They are compared with what the page shows, so a change of wording there has to be
// made here too.
const char* const kIguais = "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!";
const char* const kInvertidas = "Hora inicial não pode ser maior que hora final. Por favor verifique!";

// Shared base of the tests below. Each test stores its rows with Prepara, works on the record
// window inside the function given to Altera, and checks the tables once Altera has returned.
class HorariosTest : public PaginaTest {
protected:
    void SetUp() override {
        PaginaTest::SetUp();
        // ANA is the user picked for the hour exceptions and the shipping form, and gateway 3 is
        // the one service key that can be found. Keys such as 44 are left without a row on
        // purpose, so a test that adds one must choose another number.
        Prepara("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CODIGO_EMPRESA) "
                "VALUES (1, "
                "'Ana', 'ANA', 1);"
                "INSERT INTO MORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (3, 'Gateway SMS');");
    }
};

// DigitaESai types a value, tries to move the focus to the last control named, and returns whether
// the focus really left. Key 44 has no row, so the exit is refused while the typed id stays for
// correction.
TEST_F(HorariosTest, AnUnknownSmsGatewayKeepsItsIdLosesItsNameAndKeepsTheFocus) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabCampanhaVenda");
        dialogos.Expect("API SMS não localizada. Por favor verifique.");
        EXPECT_FALSE(DigitaESai(d, "edtAPIIntegracaoSMS", "44", "edtAutoTextoSMS"));
        EXPECT_EQ(dialogos.Pending(), 0);
        // Guards the index on the next line. An ASSERT returns from the enclosing function only,
        // here the lambda, so a failure skips Sai but not the code after Altera.
        ASSERT_EQ(dialogos.Calls().size(), 1u);
        EXPECT_EQ(dialogos.Calls()[0].Request.Icon, rtl::mtWarning);
        EXPECT_EQ(d.Numero("ID_API_INTEGRACAO_SMS"), 44);
        EXPECT_EQ(d.Texto("NOME_API_INTEGRACAO_SMS"), "");
        EXPECT_EQ(d.ActiveControl(), d.Controle<rtl::TWinControl>("edtAPIIntegracaoSMS"));
        // A key that exists releases the focus and brings its name back, so the window is closed
        // from a valid state.
        EXPECT_TRUE(DigitaESai(d, "edtAPIIntegracaoSMS", "3", "edtAutoTextoSMS"));
        EXPECT_EQ(d.Texto("NOME_API_INTEGRACAO_SMS"), "Gateway SMS");
        Sai(d);
    });
}

// The other key edits of the campaign and closing sub-pages: a key not found keeps its value and
// the focus and loses its name; an auto text of another process counts as not found.
struct CasoValidador {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters and digits.
    const char* nome;
    // Sub-page of pgPedidos that must be open before the focus can enter the edit.
    const char* aba;
    const char* edit;
    // Key typed to be refused. It is also the text expected in coluna afterwards, as the refusal
    // does not undo the input.
    const char* errado;
    const char* mensagem;
    const char* certo;
    // Field of the row that receives the typed key, while descricao is the field that receives the
    // name found for it.
    const char* coluna;
    const char* descricao;
    const char* esperado;
    const char* outro; // a control of the same sub-page the focus is moved to
};

class ValidadorCampanha : public HorariosTest, public ::testing::WithParamInterface<CasoValidador> {};

// Runs each edit through an accepted key and then a refused one, which proves that the second exit
// clears the name the first one filled in.
TEST_P(ValidadorCampanha, AKeyNotFoundKeepsItsValueAndTheFocusAndLosesItsName) {
    const CasoValidador& c = GetParam();
    // Text 9 belongs to process 7 and is accepted. Text 5 exists but belongs to process 5, so the
    // cases that type 5 test the process condition, and those that type 44 test a key with no row
    // at all.
    Prepara("INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (9, "
            "'Campanha', 7);"
            "INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (5, "
            "'Logística', 5);"
            // A stored text ticks the price-release notice, so its edit takes input.
            "UPDATE MORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_LIBERACAO_PRECO = 9 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", c.aba);
        // The good key must come first: with the name already empty, the later check for an empty
        // name would pass even if the refusal cleared nothing.
        EXPECT_TRUE(DigitaESai(d, c.edit, c.certo, c.outro));
        EXPECT_EQ(d.Texto(c.descricao), c.esperado);
        dialogos.Expect(c.mensagem);
        EXPECT_FALSE(DigitaESai(d, c.edit, c.errado, c.outro));
        EXPECT_EQ(dialogos.Pending(), 0);
        ASSERT_EQ(dialogos.Calls().size(), 1u);
        EXPECT_EQ(dialogos.Calls()[0].Request.Icon, rtl::mtWarning);
        // Compared as text, so one check serves all the key columns: after typing 5 the field
        // reads "5" although the lookup failed.
        EXPECT_EQ(d.Texto(c.coluna), c.errado);
        EXPECT_EQ(d.Texto(c.descricao), "");
        EXPECT_EQ(d.ActiveControl(), d.Controle<rtl::TWinControl>(c.edit));
        Sai(d);
    });
}

// Each row pairs an edit with a neighbour on the same sub-page, because the exit check runs only
// when the focus has somewhere else to go. The closing function turns nome into the test name.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidadorCampanha,
    ::testing::Values(
        CasoValidador{"AutoTextoSms", "tabCampanhaVenda", "edtAutoTextoSMS", "5",
                      "Auto Texto não localizado. Por favor verifique.", "9", "ID_AUTO_TEXTO_SMS",
                      "NOME_AUTO_TEXTO_SMS", "Campanha", "edtAPIIntegracaoSMS"},
        CasoValidador{"EncurtadorLink", "tabCampanhaVenda", "edtAPIIntegracaoLinkCurto", "44",
                      "API Encurtador de Link não localizada. Por favor verifique.", "3",
                      "ID_API_INTEGRACAO_LINK_CURTO", "NOME_API_INTEGRACAO_LINK_CURTO", "Gateway SMS", "edtAutoTextoSMS"},
        CasoValidador{"AutoTextoEmail", "tabCampanhaVenda", "edtAutoTextoEmailCampanhaVenda", "44",
                      "Auto Texto não localizado. Por favor verifique.", "9", "ID_AUTO_TEXTO_EMAIL_CAMPANHA",
                      "NOME_AUTO_TEXTO_EMAIL_CAMPANHA", "Campanha", "edtAutoTextoSMS"},
        CasoValidador{"AutoTextoLiberacaoPreco", "tabFechamentoPedido", "edtAutoTextoLiberacaoPreco", "5",
                      "Auto Texto não localizado. Por favor verifique.", "9", "ID_AUTO_TEXTO_LIBERACAO_PRECO",
                      "DESC_AUTO_TEXTO_LIB_PRECO", "Campanha", "ckbContaCorrenteFlexUtiliza"}),
    [](const ::testing::TestParamInfo<CasoValidador>& info) { return info.param.nome; });

// The exit check of the link base looks at the service id of the row, not at the link typed, so an
// unknown service stops the user here as well.
TEST_F(HorariosTest, LeavingTheLinkBaseChecksTheShorteningServiceAgain) {
    // The unknown id is stored by SQL because the service's own edit would refuse it and hold the
    // focus there.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ID_API_INTEGRACAO_LINK_CURTO = 44 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabCampanhaVenda");
        dialogos.Expect("API Encurtador de Link não localizada. Por favor verifique.");
        EXPECT_FALSE(DigitaESai(d, "edtLinkBaseCampanhaVenda", "https://campanha.exemplo", "edtAutoTextoSMS"));
        EXPECT_EQ(dialogos.Pending(), 0);
        // The focus stays on the edit being left and does not jump to the service edit that holds
        // the unknown id.
        EXPECT_EQ(d.ActiveControl(), d.Controle<rtl::TWinControl>("edtLinkBaseCampanhaVenda"));
        EXPECT_EQ(d.Numero("ID_API_INTEGRACAO_LINK_CURTO"), 44);
        // With a known service the link base is left freely, and F3 there opens the service's lookup.
        d.MainTable->FieldByName("ID_API_INTEGRACAO_LINK_CURTO")->SetValue(rtl::Variant(std::int64_t(3)));
        EXPECT_TRUE(DigitaESai(d, "edtLinkBaseCampanhaVenda", "https://campanha.exemplo", "edtAutoTextoSMS"));
        testsupport::Focus(*d.Controle<rtl::TWinControl>("edtLinkBaseCampanhaVenda"));
        // The answer to the lookup is set up before the key is sent, since the lookup opens and
        // closes within KeyDown. The empty queue afterwards proves that it did open.
        CancelaPesquisa();
        rtl::Word f3 = 114;
        d.Controle<rtl::TWinControl>("edtLinkBaseCampanhaVenda")->KeyDown(f3, {});
        EXPECT_EQ(modais.Pending(), 0);
        // Cancelling the lookup leaves the name of service 3 as it was.
        EXPECT_EQ(d.Texto("NOME_API_INTEGRACAO_LINK_CURTO"), "Gateway SMS");
        // Closing runs the focused edit's check on the row as stored (44): leave the service edit first.
        testsupport::Focus(*d.Controle<rtl::TWinControl>("edtAutoTextoSMS"));
        Sai(d);
    });
}

struct CasoExcecao {
    const char* nome;
    // Written to ATIVA_HORARIO_PEDIDOS before the window opens, and it also decides whether the
    // add button can be clicked.
    bool regraAtiva;
    // Whole hours from 0 to 23, as they go straight into EncodeDateTime with zero minutes and
    // seconds.
    int inicial;
    int final_;
    const char* mensagem; // nullptr: posted
};

class ExcecaoHorario : public HorariosTest, public ::testing::WithParamInterface<CasoExcecao> {};

// Adds one exception for ANA through the dialog. With the rule on, a bad pair keeps the dialog
// open and stores nothing; with it off, the same pair is stored.
TEST_P(ExcecaoHorario, TheHoursAreCheckedOnlyWhileTheRuleIsActive) {
    Prepara(std::string("UPDATE MORVA_VEN.PARAMETROS SET ATIVA_HORARIO_PEDIDOS = ") +
            (GetParam().regraAtiva ? "1" : "0") + " WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabHorarioDigitacao");
        auto& p = *d.Pagina<TPaginaHorarios>();
        // Registered before the add button is used, because the dialog is modal: this function
        // runs while it is open, and the click returns only after it has closed.
        modais.Expect("F_ParametrosVendaDetalheExcecoesHorario", [&](rtl::TCustomForm& f) {
            auto& x = dynamic_cast<TF_ParametrosVendaDetalheExcecoesHorario&>(f);
            EXPECT_EQ(x.Caption(), "Detalhe Exceções");
            // The dialog works on the page's own query, already in insert state, so values set
            // here are the ones B_Grava checks and posts.
            rtl::TFDQuery& q = *p.Q_ExcecoesUsuarioPedidos;
            q.FieldByName("USUARIO")->SetValue(rtl::Variant(std::string("ANA")));
            // Both values carry the same date, so the comparison depends on the hour alone.
            q.FieldByName("HORARIO_INICIAL")
                ->SetAsDateTime(rtl::EncodeDateTime(2026, 1, 1, GetParam().inicial, 0, 0, 0));
            q.FieldByName("HORARIO_FINAL")
                ->SetAsDateTime(rtl::EncodeDateTime(2026, 1, 1, GetParam().final_, 0, 0, 0));
            if (GetParam().mensagem != nullptr) {
                dialogos.Expect(GetParam().mensagem);
                Click(*x.B_Grava);
                EXPECT_TRUE(x.Visible());
                EXPECT_EQ(q.State(), rtl::dsInsert);
                // The refused row is still pending in the query. It is cancelled before the dialog
                // closes, so the count at the end sees only what B_Grava stored.
                q.Cancel();
                Click(*x.B_Sair);
            } else {
                Click(*x.B_Grava);
            }
        });
        // With the rule off the add button is disabled; its handler still stores the row unchecked.
        if (GetParam().regraAtiva)
            Click(*d.Controle<rtl::TControl>("btnAdicionarHorarioPedido"));
        else
            p.btnAdicionarHorarioPedidoClick();
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_EQ(dialogos.Pending(), 0);
        Sai(d);
    });
    // Counts in the table and not in the query, so a row that was merely pending would not pass
    // for a stored one.
    EXPECT_EQ(Linhas("MORVA_VEN.USUARIO_EXCECAO_HORARIO"), GetParam().mensagem == nullptr ? 1 : 0);
}

// The last two rows repeat the pairs 8 to 8 and 9 to 8 with the rule off, which shows that the
// flag and not the hours makes the difference.
INSTANTIATE_TEST_SUITE_P(Casos, ExcecaoHorario,
                         ::testing::Values(CasoExcecao{"Iguais", true, 8, 8, kIguais},
                                           CasoExcecao{"Invertidas", true, 9, 8, kInvertidas},
                                           CasoExcecao{"Validas", true, 8, 18, nullptr},
                                           CasoExcecao{"IguaisSemRegra", false, 8, 8, nullptr},
                                           CasoExcecao{"InvertidasSemRegra", false, 9, 8, nullptr}),
                         [](const ::testing::TestParamInfo<CasoExcecao>& info) { return info.param.nome; });

TEST_F(HorariosTest, AFailingShippingFormUserIsRolledBackAndTheUserIsTold) {
    // Dropping the sequence makes the insert of the user fail on the server, after the lookup has
    // already returned a valid choice.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET BLOQUEIA_FORMA_EXPEDICAO = 1 WHERE CODIGO_EMPRESA = 1;"
            "DROP SEQUENCE MORVA_VEN.SQ_USUARIO_FORMA_EXPEDICAO;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabFormaExpedicao");
        EscolheNaPesquisa("Usuário", rtl::Variant(std::string("ANA")));
        // Only the kind of dialog is fixed here, as the wording comes with the database error. The
        // sequence name is then looked for inside the text.
        dialogos.ExpectKind(rtl::TDialogKind::MessageDlg);
        Click(*d.Controle<rtl::TControl>("btn_adicionarUsuarioExpedicao"));
        EXPECT_EQ(dialogos.Pending(), 0);
        ASSERT_EQ(dialogos.Calls().size(), 1u);
        EXPECT_EQ(dialogos.Calls()[0].Request.Icon, rtl::mtError);
        EXPECT_NE(dialogos.Calls()[0].Request.Text.find("MORVA_VEN.SQ_USUARIO_FORMA_EXPEDICAO"),
                  std::string::npos);
        // A failed insert must not leave its transaction open, nor a half-added row in the page's
        // query.
        EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
        EXPECT_EQ(d.Pagina<TPaginaHorarios>()->Q_UsuarioFormaExpedicao->RecordCount(), 0);
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.USUARIO_FORMA_EXPEDICAO"), 0);
}

struct CasoExcluiUsuario {
    const char* nome;
    bool bloqueia;
    int resposta; // 0: no question
    // Rows of company 1 expected afterwards, out of the single one stored at the start.
    int restam;
};

class ExcluiUsuarioExpedicao : public HorariosTest, public ::testing::WithParamInterface<CasoExcluiUsuario> {};

TEST_P(ExcluiUsuarioExpedicao, AUserIsDeletedAtOnceOnYesAndOnlyWhileTheLockIsOn) {
    const CasoExcluiUsuario& c = GetParam();
    // ANA is stored for two companies, so a delete that matched the user without the company would
    // also take row 62, and the last check would fail.
    Prepara(std::string("UPDATE MORVA_VEN.PARAMETROS SET BLOQUEIA_FORMA_EXPEDICAO = ") + (c.bloqueia ? "1" : "0") +
            " WHERE CODIGO_EMPRESA = 1;"
            "INSERT INTO MORVA_VEN.USUARIO_FORMA_EXPEDICAO (ID_USUARIO_FORMA_EXPEDICAO, CODIGO_EMPRESA, USUARIO) "
            "VALUES (61, 1, 'ANA');"
            "INSERT INTO MORVA_VEN.USUARIO_FORMA_EXPEDICAO (ID_USUARIO_FORMA_EXPEDICAO, CODIGO_EMPRESA, USUARIO) "
            "VALUES (62, 2, 'ANA');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabFormaExpedicao");
        rtl::TFDQuery& q = *d.Pagina<TPaginaHorarios>()->Q_UsuarioFormaExpedicao;
        // One row out of the two stored: the query is limited to the company of the window.
        ASSERT_EQ(q.RecordCount(), 1);
        auto* botao = d.Controle<rtl::TControl>("btn_ExcluirUsuarioExpedicao");
        EXPECT_EQ(botao->Enabled(), c.bloqueia);
        // No answer is queued when no question is due. The check for an empty call list at the end
        // then proves that none was asked.
        if (c.resposta != 0) dialogos.Expect("Deseja excluir o registro?", c.resposta);
        botao->Click(); // reached even while disabled
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(q.RecordCount(), c.restam);
        // Read before the window is closed and with no save in between, so a count of 0 means the
        // delete was written by the button itself.
        EXPECT_EQ(Linhas("MORVA_VEN.USUARIO_FORMA_EXPEDICAO", "CODIGO_EMPRESA = 1"), c.restam);
        // With the last row gone there is nothing left to delete, so the button goes off even
        // though the lock is still on.
        if (c.restam == 0) {
            EXPECT_FALSE(botao->Enabled());
        }
        Sai(d);
    });
    if (GetParam().resposta == 0) {
        EXPECT_TRUE(dialogos.Calls().empty());
    }
    EXPECT_EQ(Linhas("MORVA_VEN.USUARIO_FORMA_EXPEDICAO", "CODIGO_EMPRESA = 2"), 1);
}

// mrYes and mrNo are both nonzero, which leaves 0 free to stand for no question.
INSTANTIATE_TEST_SUITE_P(Casos, ExcluiUsuarioExpedicao,
                         ::testing::Values(CasoExcluiUsuario{"Sim", true, rtl::mrYes, 0},
                                           CasoExcluiUsuario{"Nao", true, rtl::mrNo, 1},
                                           CasoExcluiUsuario{"SemBloqueio", false, 0, 1}),
                         [](const ::testing::TestParamInfo<CasoExcluiUsuario>& info) { return info.param.nome; });

TEST_F(HorariosTest, UntickingThePriceReleaseNoticeClearsItsText) {
    // The stored text 9 is what makes the box start ticked, so the single click below unticks it.
    Prepara("INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (9, "
            "'Liberado', 7);"
            "UPDATE MORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_LIBERACAO_PRECO = 9 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet7", "pgPedidos", "tabFechamentoPedido");
        EXPECT_TRUE(d.Controle<rtl::TControl>("btnAutoTextoLiberacaoPreco")->Enabled());
        Click(*d.Controle<rtl::TControl>("ckbUtilizaNotificacaoLiberacaoPreco"));
        // The id becomes null and not 0, so the row no longer points at a text.
        EXPECT_TRUE(d.MainTable->FieldByName("ID_AUTO_TEXTO_LIBERACAO_PRECO")->IsNull());
        EXPECT_FALSE(d.Controle<rtl::TControl>("btnAutoTextoLiberacaoPreco")->Enabled());
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
