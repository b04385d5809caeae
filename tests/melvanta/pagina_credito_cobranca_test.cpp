// The credit and collection tab: the hour edits and their refusal, the default routine, the
// comment-user list, the two reprocess dialogs, the companies dialog written at once, and the
// credit-analysis users with the global approval ranges and the copy to the branches.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCreditoCobranca.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheReprocessar.h"
#include "platform/core/DateUtils.h"
#include "tests/melvanta/pagina_fixture.h"

#include <cmath>
#include <set>

namespace melvanta::testing {
namespace {

using paginas::TPaginaCreditoCobranca;

// 2025-12-07, a Sunday, as the server and this computer count days.
constexpr double kDomingo = 45998;

// Each test follows one path: Prepara puts rows in the database, Altera opens the parameter window
// and runs the lambda on it, and Sai or a click on B_Sair leaves it. Message boxes and modal
// dialogs are queued in dialogos and modais before the action that raises them, because the answer
// is consumed inside that action. Registro records the SQL statements and can make one fail. What
// was stored is read back with Linhas, Consulta or Guardado, mostly after the window has closed,
// so a value held only in a dataset does not pass for a saved one.
class CreditoCobrancaTest : public PaginaTest {
protected:
    static TPaginaCreditoCobranca& Pagina(TF_ParametrosVendaDetalhe& d) {
        return *d.Pagina<TPaginaCreditoCobranca>();
    }
    // A field takes a value only while its row is being edited, so the row is put in edit first. A
    // row already in edit or insert is left in that state and keeps its earlier changes.
    static void Poe(TF_ParametrosVendaDetalhe& d, const char* coluna, const rtl::Variant& v) {
        if (d.MainTable->State() != rtl::dsEdit && d.MainTable->State() != rtl::dsInsert) d.MainTable->Edit();
        d.MainTable->FieldByName(coluna)->SetValue(v);
    }
    static bool Ligado(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return d.Controle<rtl::TControl>(nome)->Enabled();
    }
    // Moves the server's clock and the local one together, so both agree on which day is today.
    // The half day added sets them to noon, well away from the change of date on either side.
    void Relogio(double dia) {
        Conexao().ServerSession()->setClock(dia + 0.5);
        rtl::SetLocalClock(rtl::TDateTime(dia + 0.5));
    }
    // Users of the database with an employee record.
    void Funcionarios() {
        // Only ANALISTA and GERENTE get a database account. The third employee, NINGUEM, has a
        // record and no account, which is the case the range users' check has to refuse.
        db->createUser("ANALISTA", "analista-1");
        db->createUser("GERENTE", "gerente-1");
        Prepara("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'Ana', 'ANALISTA');"
                "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (2, 'Gil', 'GERENTE');"
                "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (3, 'Sem conta', "
                "'NINGUEM');");
    }
    // A range posted through the page; false when its checks refused it.
    bool Faixa(TPaginaCreditoCobranca& p, double inicial, double final_) {
        // Goes through the page's own AdicionaFaixa and the dataset's Post, so the checks that run
        // are the ones a user meets. The caller must queue the refusal's message beforehand when
        // it expects one.
        rtl::TFDQuery& f = *p.Qr_Alcada_Limite_Credito;
        p.AdicionaFaixa();
        f.FieldByName("VALOR_INICIAL")->SetValue(rtl::Variant(inicial));
        f.FieldByName("VALOR_FINAL")->SetValue(rtl::Variant(final_));
        try {
            f.Post();
        } catch (const rtl::EAbort&) {
            // A refused Post leaves the new row pending in the dataset. Cancelling it keeps the
            // window from trying to save it again on leaving. Exceptions other than EAbort are not
            // caught and fail the test.
            f.Cancel();
            return false;
        }
        return true;
    }
    void MostraAnalise(TF_ParametrosVendaDetalhe& d) { MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabAnaliseCredito"); }
};

// Hours: each edit writes its own column; blanks become zeros before the range check.
struct CasoHora {
    // The name is returned by the lambda of the instantiation and becomes the suffix of the test's
    // name, so it must be unique and hold only letters, digits or underscores.
    const char* nome;
    const char* texto;
    // The hour as a fraction of a day, with 0 for midnight, which is why a refusal needs a
    // negative number and cannot be marked by zero.
    double esperado; // < 0: refused
};

class HoraCredito : public CreditoCobrancaTest, public ::testing::WithParamInterface<CasoHora> {};

// Runs the edit's exit handler on the typed text and follows the three hour columns. Only
// HORA_BLOQUEIO_INATIVIDADE may change, and when the text is refused not even that one.
TEST_P(HoraCredito, TheInactivityHourStoresItsFractionOnly) {
    const CasoHora& c = GetParam();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The two neighbouring hours and the old value are kept before the edit is touched, to be
        // compared as text afterwards. Text also lets a null column be compared with itself.
        const rtl::Variant pontualidade = d.MainTable->FieldByName("HR_EXECUCAO_JOB_PONTUALIDADE")->Value();
        const rtl::Variant inadimplencia = d.MainTable->FieldByName("HORA_BLOQUEIO_INADIMPLENCIA")->Value();
        const rtl::Variant antes = d.MainTable->FieldByName("HORA_BLOQUEIO_INATIVIDADE")->Value();
        auto* hora = d.Controle<rtl::TMaskEdit>("edtHoraInatividade");
        hora->SetText(c.texto);
        if (c.esperado < 0) {
            dialogos.Expect(kHoraInvalida);
            // The handler is called directly, so the abort raised after the message reaches the
            // test. The column must still hold its former value, which shows that the check comes
            // before the write.
            EXPECT_THROW(hora->OnExit(hora), rtl::EAbort);
            EXPECT_EQ(d.MainTable->FieldByName("HORA_BLOQUEIO_INATIVIDADE")->Value().AsString(), antes.AsString());
        } else {
            hora->OnExit(hora);
            // The tolerance of 1e-9 of a day is far below one second, so it absorbs rounding of
            // the fraction without hiding a wrong minute.
            EXPECT_NEAR(d.MainTable->FieldByName("HORA_BLOQUEIO_INATIVIDADE")->AsFloat(), c.esperado, 1e-9);
        }
        EXPECT_EQ(d.MainTable->FieldByName("HR_EXECUCAO_JOB_PONTUALIDADE")->Value().AsString(),
                  pontualidade.AsString());
        EXPECT_EQ(d.MainTable->FieldByName("HORA_BLOQUEIO_INADIMPLENCIA")->Value().AsString(),
                  inadimplencia.AsString());
        Sai(d);
    });
}

// 07:30 is 7.5 / 24 = 0.3125. In "0_:__" the blanks count as zeros, giving 00:00 and the value 0.
// In "8_:3_" the same filling gives 80:30, whose hour is out of range, and "10:60" fails on the
// minutes alone.
INSTANTIATE_TEST_SUITE_P(Horas, HoraCredito,
                         ::testing::Values(CasoHora{"SeteEMeia", "07:30", 0.3125}, CasoHora{"Brancos", "0_:__", 0},
                                           CasoHora{"OitentaETrinta", "8_:3_", -1},
                                           CasoHora{"MinutosDemais", "10:60", -1}),
                         [](const ::testing::TestParamInfo<CasoHora>& info) { return info.param.nome; });

// Covers both starting points of the routine's edit: company 1 has no routine and gets the default
// when the edit receives the focus, while company 2 has its own and must keep it.
TEST_F(CreditoCobrancaTest, TheEmptyRoutineTakesTheDefaultOnEnteringAndATypedOneStays) {
    // Automatic blocking is switched on for both companies because the routine's edit is disabled
    // without it, and a disabled control cannot take the focus.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_BLOQUEIO_AUTOMATICO = 1, ROTINA_BLOQUEIO_INADIMPLENCIA = NULL "
            "WHERE CODIGO_EMPRESA = 1;"
            "UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_BLOQUEIO_AUTOMATICO = 1, ROTINA_BLOQUEIO_INADIMPLENCIA = "
            "'MORVA_FIN.MINHA.ROTINA' WHERE CODIGO_EMPRESA = 2;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Showing the row wrote nothing.
        EXPECT_TRUE(d.MainTable->FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA")->IsNull());
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabBloqueioDesbloqueio");
        // Entering the edit is what fills the column. The check above has shown it null with the
        // row already on display, so the default can only come from this step.
        testsupport::Focus(*d.Controle<rtl::TWinControl>("edtRotinaInadimplencia"));
        EXPECT_EQ(d.Texto("ROTINA_BLOQUEIO_INADIMPLENCIA"), paginas::kRotinaInadimplenciaPadrao);
        // The focus moves to another enabled control before leaving, so the routine's edit goes
        // through its exit as well and its text is settled in the row.
        rtl::Input::Focus(*d.Controle<rtl::TWinControl>("DBEdit101"));
        Sai(d);
    });
    Application->ProcessMessages();
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabBloqueioDesbloqueio");
            testsupport::Focus(*d.Controle<rtl::TWinControl>("edtRotinaInadimplencia"));
            EXPECT_EQ(d.Texto("ROTINA_BLOQUEIO_INADIMPLENCIA"), "MORVA_FIN.MINHA.ROTINA");
            rtl::Input::Focus(*d.Controle<rtl::TWinControl>("DBEdit101"));
            Sai(d);
        },
        2);
}

// Starts with blocking on and the three dependent switches off, then clicks them one by one. The
// order matters: DBEdit3 has to be enabled by its own switch before blocking is unticked, or its
// staying enabled at the end would show nothing.
TEST_F(CreditoCobrancaTest, TheBlockingSwitchesEnableTheirGroups) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_BLOQUEIO_AUTOMATICO = 1, ALTERAR_SITUACAO_BLOQUEIO_AUT = 0, "
            "DESBLOQUEIO_REDE = 0, BLOQUEIO_REDE = 0 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Checked before any click: the controls must already follow the stored values when the
        // row is first shown, and not only react to a change.
        EXPECT_TRUE(Ligado(d, "DBEdit101"));
        EXPECT_TRUE(Ligado(d, "edtRotinaInadimplencia"));
        EXPECT_FALSE(Ligado(d, "DBEdit3"));
        EXPECT_FALSE(d.Controle<rtl::TControl>("DBChkValidarExistenciaTitulosVencidos")->Visible());
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabBloqueioDesbloqueio");
        // The chain block's box shows the check only while the chain unblock is ticked.
        Click(*d.Controle<rtl::TControl>("dbChkBloqueioEmRede"));
        EXPECT_FALSE(d.Controle<rtl::TControl>("DBChkValidarExistenciaTitulosVencidos")->Visible());
        // Ticks the change of situation, which is what DBEdit3 depends on.
        Click(*d.Controle<rtl::TControl>("chkAlterarSituacaoInadimplencia"));
        EXPECT_TRUE(Ligado(d, "DBEdit3"));
        // Unticking the block disables its seven controls and leaves the situation as it was.
        Click(*d.Controle<rtl::TControl>("chkAtivarBloqueioPorInadimplencia"));
        for (const char* c : {"dbChkBloqueioEmRede", "DBEdit103", "DBEdit101", "edtHoraInadimplencia",
                              "chkAlterarSituacaoInadimplencia", "chkExecutaBloqueioDiasUteis",
                              "edtRotinaInadimplencia"})
            EXPECT_FALSE(Ligado(d, c)) << c;
        // DBEdit3 follows its own switch and not the blocking one. That switch is now disabled but
        // still ticked, so the edit remains enabled.
        EXPECT_TRUE(Ligado(d, "DBEdit3"));
        Sai(d);
    });
}

// The list of comment users is written straight to its table, so the first session adds the user
// and a second one, opened afresh, finds and deletes it.
TEST_F(CreditoCobrancaTest, CommentUsersAreOfferedOnceAndDeletingFromAnEmptyListAsksNothing) {
    db->createUser("COBRADOR", "cobrador-1");
    // With this column at 1 the button that adds users is enabled, as the first check in the
    // window confirms.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET BO_PERMITE_OUTROS_EXCLUIR = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        TPaginaCreditoCobranca& p = Pagina(d);
        EXPECT_TRUE(Ligado(d, "btn_Add_Usuario"));
        // Nothing is queued in dialogos here: with an empty list the handler has to return before
        // it asks for confirmation.
        p.btn_Del_UsuarioClick();
        EXPECT_TRUE(dialogos.Calls().empty());
        // Queues the choice for the search that the next click opens.
        EscolheNaPesquisa("Usuário", rtl::Variant(std::string("COBRADOR")));
        p.btn_Add_UsuarioClick();
        std::vector<std::string> oferta;
        // The second search is only read: it collects the users on offer into oferta. COBRADOR
        // must be gone because he is already on the list, while VENDAS shows that the offer was
        // not simply empty.
        LeOferta(oferta);
        p.btn_Add_UsuarioClick();
        EXPECT_EQ(std::count(oferta.begin(), oferta.end(), "COBRADOR"), 0);
        EXPECT_NE(std::count(oferta.begin(), oferta.end(), "VENDAS"), 0);
        Sai(d);
    });
    // Written at once, whatever became of the row.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_USUARIO_COBRANCA", "CODIGO_EMPRESA = 1 AND USUARIO = 'COBRADOR'"), 1);
    Application->ProcessMessages();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // One confirmed deletion empties the list, which also shows that the second search above
        // added nobody.
        dialogos.Expect("Você tem certeza que deseja excluir o registro?", rtl::mrYes);
        Pagina(d).btn_Del_UsuarioClick();
        EXPECT_TRUE(Pagina(d).QParametroUsuarioCobranca->IsEmpty());
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_USUARIO_COBRANCA"), 0);
}

// The accumulation dialog's proposal for each weekday of the server's date.
struct CasoDia {
    const char* nome;
    // Added to the Sunday in kDomingo, so 0 to 6 runs through a whole week from Sunday to
    // Saturday.
    int deslocamento; // days after kDomingo
    const char* proposto;
};

class DiaProposto : public CreditoCobrancaTest, public ::testing::WithParamInterface<CasoDia> {};

// Sets the day, opens the accumulation dialog and reads its two dates. Both must hold the same
// day, so the proposal is a period of exactly one day.
TEST_P(DiaProposto, TheAccumulationDialogProposesOneDayByTheWeekday) {
    const CasoDia& c = GetParam();
    // The clock is set before the window opens, because the dialog works out its dates from the
    // current day.
    Relogio(kDomingo + c.deslocamento);
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_MAIOR_ACUMULO = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(Ligado(d, "btn_Reprocessar"));
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabMaiorAcumulo");
        // The handler runs while the click further down is still inside the modal dialog. It must
        // close the dialog itself, here with B_Sair, before that click can return.
        modais.Expect("F_ParametrosVendaDetalheReprocessarMaiorAcumulo", [&](rtl::TCustomForm& f) {
            auto& r = dynamic_cast<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo&>(f);
            EXPECT_EQ(r.edtDataInicial->Text(), c.proposto);
            EXPECT_EQ(r.edtDataFinal->Text(), c.proposto);
            EXPECT_EQ(r.lblClienteMac->Caption(), "<Todos>");
            // The progress panel stays hidden until a run is started.
            EXPECT_FALSE(r.pnlReprocesso->Visible());
            Click(*r.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_Reprocessar"));
        Sai(d);
    });
}

// From Wednesday to Saturday the proposal is two days back: Wednesday 10/12 gives 08/12. Sunday
// goes back three days and Monday and Tuesday four, so 07/12 and 08/12 both give Thursday 04/12
// and 09/12 gives Friday 05/12. No proposal falls on a weekend.
INSTANTIATE_TEST_SUITE_P(Semana, DiaProposto,
                         ::testing::Values(CasoDia{"Domingo", 0, "04/12/2025"}, CasoDia{"Segunda", 1, "04/12/2025"},
                                           CasoDia{"Terca", 2, "05/12/2025"}, CasoDia{"Quarta", 3, "08/12/2025"},
                                           CasoDia{"Quinta", 4, "09/12/2025"}, CasoDia{"Sexta", 5, "10/12/2025"},
                                           CasoDia{"Sabado", 6, "11/12/2025"}),
                         [](const ::testing::TestParamInfo<CasoDia>& info) { return info.param.nome; });

// Both dialogs are opened on the same day, Wednesday 10/12/2025, to show their different limits:
// the accumulation needs a period that ended before today, and the exposure starts from today as
// its base date.
TEST_F(CreditoCobrancaTest, TodayIsRefusedForTheAccumulationAndAcceptedForTheExposure) {
    Relogio(kDomingo + 3);
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_MAIOR_ACUMULO = 1, PROCESSA_MAIOR_EXPOSICAO = 1 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabMaiorAcumulo");
        modais.Expect("F_ParametrosVendaDetalheReprocessarMaiorAcumulo", [&](rtl::TCustomForm& f) {
            auto& r = dynamic_cast<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo&>(f);
            // Only the final date is moved, to today itself. The initial one keeps its proposal of
            // 08/12, so the refusal is due to the upper bound, for which today is already too
            // late.
            r.edtDataFinal->SetText("10/12/2025");
            // Clears the recorded statements so that the count after the click covers this click
            // only. Zero calls show that the dates are checked before the server is reached.
            registro.Reset();
            dialogos.Expect("Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, "
                            "informe outro período e repita a operação!");
            Click(*r.B_OK);
            EXPECT_EQ(Contam("CALCULA_ACUMULO_CLIENTE"), 0);
            Click(*r.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_Reprocessar"));
        // The exposure takes today; the block goes once with the customer 0 and the base date. Its
        // failure hides the panel and shows no success.
        modais.Expect("F_ParametrosVendaDetalheReprocessarMaiorExposicao", [&](rtl::TCustomForm& f) {
            auto& r = dynamic_cast<TF_ParametrosVendaDetalheReprocessarMaiorExposicao&>(f);
            EXPECT_EQ(r.edtDataBase->Text(), "10/12/2025");
            EXPECT_EQ(r.lblClienteMac->Caption(), "<Todos>");
            registro.Reset();
            // Makes the first statement after the reset fail. The count, the binds and the text
            // are still available afterwards, since a failed statement is recorded too.
            registro.FailStatement(1, 6550, "ORA-06550: falha simulada");
            // The error has to leave the handler as an exception, and the panel must be hidden on
            // that path as well as on the successful one.
            EXPECT_THROW(r.B_OKClick(&r), std::exception);
            EXPECT_FALSE(r.pnlReprocesso->Visible());
            ASSERT_EQ(Contam("CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE)"), 1);
            const server::Binds& binds = registro.StatementBinds().at(0);
            for (const auto& b : binds) {
                if (b.name == "CLIENTE") {
                    EXPECT_DOUBLE_EQ(b.value.asReal(), 0);
                }
            }
            // The commit belongs to the same block as the call, so the routine's work is committed
            // on the server without a second statement.
            EXPECT_NE(registro.Statements().at(0).find("COMMIT; end;"), std::string::npos);
            Click(*r.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_ReprocessarMEC"));
        Sai(d);
    });
}

// The customer 0 covers every customer; each dialog's run calls its routine once with the bound
// dates and ends with the success box.
TEST_F(CreditoCobrancaTest, ARunOfEitherDialogCallsItsRoutineOnceForEveryCustomerAndReportsSuccess) {
    // Today becomes 10/12/2025, which makes 05/12 a valid end for the accumulation and is also the
    // base date that the exposure dialog proposes.
    Relogio(kDomingo + 3);
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_MAIOR_ACUMULO = 1, PROCESSA_MAIOR_EXPOSICAO = 1 "
            "WHERE CODIGO_EMPRESA = 1;"
            "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
            "VALUES (901, 'Primeiro', '1', 0);"
            "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
            "VALUES (902, 'Segundo', '2', 0);");
    // The dialog binds DATE values and the routines take them as dates (01/12, 05/12 and 10/12/2025).
    const auto clientes = Consulta("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE").rows.at(0).at(0).asInteger();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabMaiorAcumulo");
        modais.Expect("F_ParametrosVendaDetalheReprocessarMaiorAcumulo", [&](rtl::TCustomForm& f) {
            auto& r = dynamic_cast<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo&>(f);
            r.edtDataInicial->SetText("01/12/2025");
            r.edtDataFinal->SetText("05/12/2025");
            dialogos.Expect("Reprocessamento concluído com sucesso!");
            Click(*r.B_OK);
            // Checked while the dialog is still open: the success box must have appeared during
            // the click on B_OK and not later.
            EXPECT_EQ(dialogos.Pending(), 0);
            EXPECT_FALSE(r.pnlReprocesso->Visible());
            // The handler works whether or not the dialog closes itself after a successful run,
            // and clicks B_Sair only if it is still open.
            if (r.Visible()) Click(*r.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_Reprocessar"));
        modais.Expect("F_ParametrosVendaDetalheReprocessarMaiorExposicao", [&](rtl::TCustomForm& f) {
            auto& r = dynamic_cast<TF_ParametrosVendaDetalheReprocessarMaiorExposicao&>(f);
            // The base date is left as proposed, and so the arguments looked up below end in
            // 10/12/2025.
            dialogos.Expect("Reprocessamento concluído com sucesso!");
            Click(*r.B_OK);
            EXPECT_EQ(dialogos.Pending(), 0);
            if (r.Visible()) Click(*r.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_ReprocessarMEC"));
        Sai(d);
    });
    // Each call leaves a row in this table with its arguments as text. Filtering by the exact text
    // checks the customer and the dates together, and the count shows that there was one call and
    // not one for each customer.
    const auto acumulo = Consulta(
        "SELECT COUNT(*), MAX(CLIENTES_CALCULADOS) FROM MORVA.ROTINA_AGENDADA_CHAMADA WHERE ROTINA = "
        "'MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE' AND ARGUMENTOS = '0, 01/12/2025, 05/12/2025'");
    EXPECT_EQ(acumulo.rows.at(0).at(0).asInteger(), 1) << "once, with the customer 0 and the two dates";
    EXPECT_EQ(acumulo.rows.at(0).at(1).asInteger(), clientes);
    const auto exposicao = Consulta(
        "SELECT COUNT(*), MAX(CLIENTES_CALCULADOS) FROM MORVA.ROTINA_AGENDADA_CHAMADA WHERE ROTINA = "
        "'MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO' AND ARGUMENTOS = '0, 10/12/2025'");
    EXPECT_EQ(exposicao.rows.at(0).at(0).asInteger(), 1) << "once, with the customer 0 and the base date";
    EXPECT_EQ(exposicao.rows.at(0).at(1).asInteger(), clientes);
    // With at least two customers, a run that covered a single one could not give the expected
    // number by chance.
    EXPECT_GE(clientes, 2);
}

// Another customer number covers that customer alone; an unknown one covers none.
TEST_F(CreditoCobrancaTest, ACustomerNumberOtherThanZeroCoversThatCustomerAlone) {
    Prepara("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
            "VALUES (901, 'Primeiro', '1', 0);"
            "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
            "VALUES (902, 'Segundo', '2', 0);");
    auto s = server::Session::connect(db, "VENDAS", "vendas-1");
    s->execute("BEGIN MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(901, SYSDATE); END;");
    // No customer 999999 was inserted. The call must still succeed and leave its row, with zero
    // customers calculated.
    s->execute(
        "BEGIN MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(999999, SYSDATE - 2, SYSDATE - 1); END;");
    // Ends this session's transaction, so that what it wrote can be seen from other sessions.
    s->execute("COMMIT");
    const auto r =
        Consulta("SELECT ROTINA, CLIENTES_CALCULADOS FROM MORVA.ROTINA_AGENDADA_CHAMADA ORDER BY ID_CHAMADA");
    // The rows come in the order of the calls: first the exposure of customer 901, which counts
    // one customer, then the accumulation of the unknown number, which counts none.
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].at(1).asInteger(), 1);
    EXPECT_EQ(r.rows[1].at(1).asInteger(), 0);
}

// Both groups start enabled, so the single click on the accumulation's switch is the only cause of
// what changes. The exposure's controls have the same roles and must not follow it.
TEST_F(CreditoCobrancaTest, UntickingTheAccumulationDisablesItsGroupOnly) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_MAIOR_ACUMULO = 1, PROCESSA_MAIOR_EXPOSICAO = 1 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabMaiorAcumulo");
        Click(*d.Controle<rtl::TControl>("chkAtivarAcumulo"));
        for (const char* c : {"btn_Empresas", "btn_Reprocessar", "edtHrExec"})
            EXPECT_FALSE(Ligado(d, c)) << c;
        for (const char* c : {"btn_EmpresasMEC", "btn_ReprocessarMEC", "edtHrExecMEC"})
            EXPECT_TRUE(Ligado(d, c)) << c;
        Sai(d);
    });
}

TEST_F(CreditoCobrancaTest, IncluirWritesTheCompanysFlagAtOnceAndNotInReadOnlyMode) {
    // The flag starts null to show that the first change treats null as not taking part and writes
    // 1.
    Prepara("UPDATE MORVA_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA = NULL WHERE CODIGO_EMPRESA = 2;"
            "UPDATE MORVA_VEN.PARAMETROS SET PROCESSA_MAIOR_ACUMULO = 1 WHERE CODIGO_EMPRESA = 1;");
    // Reads the flag from the database each time, not from the dialog's dataset. Called inside the
    // dialog, it shows that the value is stored before anything is closed or saved.
    auto participa = [this] {
        return Consulta("SELECT PARTICIPA_CREDITO_COBRANCA FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")
            .rows.at(0)
            .at(0);
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet9", "pgCreditoCobranca", "tabMaiorAcumulo");
        modais.Expect("F_ParametrosVendaDetalheParticipaCreditoCobranca", [&](rtl::TCustomForm& f) {
            auto& e = dynamic_cast<TF_ParametrosVendaDetalheParticipaCreditoCobranca&>(f);
            ASSERT_TRUE(e.Q_EmpresaFilial->Locate("Codigo", rtl::Variant(std::int64_t(2))));
            // Reset after the row has been located, so the two updates counted below are those of
            // the two changes.
            registro.Reset();
            // Each call turns the flag over: null becomes 1, and the next one brings it to 0. Zero
            // is then the known start for the read-only part.
            e.columnIncluirPropertiesEditValueChanged(&e);
            EXPECT_EQ(participa().asInteger(), 1);
            e.columnIncluirPropertiesEditValueChanged(&e);
            EXPECT_EQ(participa().asInteger(), 0);
            EXPECT_EQ(Contam("UPDATE MORVA_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA"), 2);
            Click(*e.B_Sair);
        });
        Click(*d.Controle<rtl::TControl>("btn_Empresas"));
        Sai(d);
    });
    SomenteLeitura(*db);
    Application->ProcessMessages();
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        modais.Expect("F_ParametrosVendaDetalheParticipaCreditoCobranca", [&](rtl::TCustomForm& f) {
            auto& e = dynamic_cast<TF_ParametrosVendaDetalheParticipaCreditoCobranca&>(f);
            ASSERT_TRUE(e.Q_EmpresaFilial->Locate("Codigo", rtl::Variant(std::int64_t(2))));
            e.columnIncluirPropertiesEditValueChanged(&e);
            Click(*e.B_Sair);
        });
        // In read-only mode the dialog still opens and the row can be found, but changing the flag
        // must write nothing.
        Pagina(d).btn_EmpresasClick();
        Click(*d.B_Sair);
    });
    // A write would have turned the 0 into 1, as the first change did above.
    EXPECT_EQ(participa().asInteger(), 0);
}

// Ranges: bounds included, so sharing one bound overlaps.
struct CasoFaixa {
    const char* nome;
    // An existenteF of 0 means that no range is stored beforehand. The new range is novaI to
    // novaF.
    double existenteI, existenteF, novaI, novaF;
    bool aceita;
};

class FaixaAlcada : public CreditoCobrancaTest, public ::testing::WithParamInterface<CasoFaixa> {};

// Stores at most one range, posts another through the page and compares both the answer and the
// number of rows left in the table.
TEST_P(FaixaAlcada, AnOverlappingRangeIsRefused) {
    const CasoFaixa& c = GetParam();
    // The row is inserted in the database before the window opens, so the overlap is found against
    // a stored range and not one typed in the same session.
    if (c.existenteF > 0)
        Prepara("INSERT INTO MORVA_VEN.ALCADA_LIMITE_CREDITO (ID_ALCADA_LIMITE_CREDITO, VALOR_INICIAL, VALOR_FINAL) "
                "VALUES (900, " +
                std::to_string(c.existenteI) + ", " + std::to_string(c.existenteF) + ");");
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 1 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAnalise(d);
        // Approval by ranges is on, so the ranges' panel is shown and column 2 of the users' grid
        // is hidden.
        EXPECT_TRUE(d.Controle<rtl::TControl>("Pn_AlcadaParaAprovacao")->Visible());
        EXPECT_FALSE(Pagina(d).gridAnaliseCreditoDBTableView1->Columns(2)->Visible);
        if (!c.aceita) dialogos.Expect("Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!");
        EXPECT_EQ(Faixa(Pagina(d), c.novaI, c.novaF), c.aceita);
        Sai(d);
    });
    // One row for the stored range, if there was one, plus one for an accepted range: Separada
    // ends with 2, Dentro with 1 and Unitaria with 1.
    EXPECT_EQ(Linhas("MORVA_VEN.ALCADA_LIMITE_CREDITO"), (c.existenteF > 0 ? 1 : 0) + (c.aceita ? 1 : 0));
}

// Dentro shares 1000 to 2000 with the stored range, and Contida lies wholly inside it, so neither
// of its bounds reaches a stored one. LimiteComum has only the value 1000 in common. Unitaria has
// equal bounds and is valid, and Separada begins one cent above 5000, which is enough to be
// accepted.
INSTANTIATE_TEST_SUITE_P(Faixas, FaixaAlcada,
                         ::testing::Values(CasoFaixa{"Dentro", 1000, 5000, 500, 2000, false},
                                           CasoFaixa{"Contida", 1000, 9500, 6000, 9000, false},
                                           CasoFaixa{"LimiteComum", 0, 1000, 1000, 5000, false},
                                           CasoFaixa{"Unitaria", 0, 0, 1000, 1000, true},
                                           CasoFaixa{"Separada", 1000, 5000, 5000.01, 9000, true}),
                         [](const ::testing::TestParamInfo<CasoFaixa>& info) { return info.param.nome; });

// Works on one range, 900, and tries three users in turn: a good one in lower case, the same one
// in upper case and one without an account. At the end it tries to delete the range.
TEST_F(CreditoCobrancaTest, RangeUsersAreCheckedIgnoringCaseOncePerRangeAndKeepTheirRange) {
    Funcionarios();
    Prepara("INSERT INTO MORVA_VEN.ALCADA_LIMITE_CREDITO (ID_ALCADA_LIMITE_CREDITO, VALOR_INICIAL, VALOR_FINAL) "
            "VALUES (900, 1000, 5000);"
            "UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 1 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAnalise(d);
        TPaginaCreditoCobranca& p = Pagina(d);
        rtl::TFDQuery& u = *p.Qr_Alcada_Limite_Credito_Usuario;
        u.Append();
        // A new row arrives with its operation already filled in, so the test sets only the user.
        EXPECT_EQ(u.FieldByName("OPERACAO")->AsString(), "A");
        // Typed in lower case although the account is ANALISTA. The last query finds the row by
        // the upper-case name, so that is how it is stored.
        u.FieldByName("USUARIO")->SetValue(rtl::Variant(std::string("analista")));
        u.Post();
        u.Append();
        u.FieldByName("USUARIO")->SetValue(rtl::Variant(std::string("ANALISTA")));
        // The message names the user and both bounds of the range, so the duplicate is judged
        // within that range.
        dialogos.Expect("Usuário ANALISTA já cadastrado para a faixa 1000 a 5000!");
        EXPECT_THROW(u.Post(), rtl::EAbort);
        EXPECT_EQ(p.FalhaUsuarioAlcada, "S");
        // The refused row is still being inserted, so the next name is tried in the same row
        // without another Append.
        u.FieldByName("USUARIO")->SetValue(rtl::Variant(std::string("NINGUEM")));
        dialogos.Expect("Usuário não cadastrado!");
        EXPECT_THROW(u.Post(), rtl::EAbort);
        // Drops the row that was refused twice, leaving ANALISTA as the only user of the range.
        u.Cancel();
        // A range with users is not deleted.
        dialogos.Expect("Existe Usuários Autorizados Cadastrado para essa faixa.");
        // The deletion stops at the message, with no question asked, and the range is still
        // counted below.
        p.ExcluiFaixa();
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.ALCADA_LIMITE_CREDITO"), 1);
    EXPECT_EQ(Linhas("MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO",
                     "ID_ALCADA_LIMITE_CREDITO = 900 AND USUARIO = 'ANALISTA' AND OPERACAO = 'A'"),
              1);
}

// Takes the copy through its three outcomes in order: nothing to copy, a server error and success.
// Each attempt after the first asks for confirmation again.
TEST_F(CreditoCobrancaTest, CopyRulesNeedsSomethingToCopyAndReportsTheServersError) {
    Funcionarios();
    // Company 1 gets two approval values to be copied, and company 3 is registered as its branch
    // and is the target of the copy.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 0, "
            "APROVAR_DESBLOQUEIO_INATIVOS = 2, APROVAR_DESBLOQ_INADIMPLENTE = 1 WHERE CODIGO_EMPRESA = 1;"
            "INSERT INTO MORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAnalise(d);
        TPaginaCreditoCobranca& p = Pagina(d);
        // The approval values are already set at this point, so it is the empty list of users that
        // makes the page answer that there is nothing to copy.
        dialogos.Expect("Não existe parametrização para ser copiada.");
        Click(*d.Controle<rtl::TControl>("SpB_CopiarRegrasAnaliseCredito"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EscolheNaPesquisa("Usuário", rtl::Variant(std::string("GERENTE")));
        Click(*d.Controle<rtl::TControl>("btnAdicionaAnaliseCredito"));
        ASSERT_EQ(p.Q_AnaliseCredito->RecordCount(), 1);
        // Nothing of the row to save first: the copy is the first statement.
        d.MainTable->Cancel();
        // The copy's failure: the message and the server's text.
        registro.Reset();
        // Only the first statement fails, so the second attempt below runs normally without any
        // change to the setup.
        registro.FailStatement(1, 20001, "ORA-20001: Filial bloqueada");
        dialogos.Expect("Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?", rtl::mrYes);
        dialogos.Expect("Erro ao realizar a copia.\rORA-20001: Filial bloqueada");
        p.SpB_CopiarRegrasAnaliseCreditoClick();
        dialogos.Expect("Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?", rtl::mrYes);
        dialogos.Expect("Copia realizada com sucesso");
        p.SpB_CopiarRegrasAnaliseCreditoClick();
        Sai(d);
    });
    // The copy must carry both the users and the approval values of the parameters' row: GERENTE
    // appears under company 3, with 2 and 1 in its two columns.
    EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_ANALISE_CREDITO", "CODIGO_EMPRESA = 3 AND USUARIO = 'GERENTE'"), 1);
    EXPECT_EQ(Guardado("APROVAR_DESBLOQUEIO_INATIVOS", 3).asInteger(), 2);
    EXPECT_EQ(Guardado("APROVAR_DESBLOQ_INADIMPLENTE", 3).asInteger(), 1);
}

// Closing the window writes a credit user still being edited and closes the list, whatever the
// answer to the close question (Cancel keeps the window open); read-only mode writes nothing.
TEST_F(CreditoCobrancaTest, ClosingTheWindowPostsTheCreditUserBeingEdited) {
    struct Caso {
        const char* nome;
        bool somenteLeitura;
        bool cancela; // the row has a change and the question is answered Cancel
        // The value of SOLICITAR_CREDITO expected in the table at the end: 1 when the edited row
        // was posted, 0 when it kept its first value.
        int guardado;
    };
    // The read-only case has to stay last, because nothing in the loop turns that mode off again.
    const Caso casos[] = {
        {"sem pergunta", false, false, 1},
        {"Cancel", false, true, 1},
        {"somente leitura", true, false, 0},
    };
    for (const Caso& c : casos) {
        // Each round starts from a single user with SOLICITAR_CREDITO at 0, so the result of the
        // round before cannot pass for its own.
        Prepara("DELETE FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO;"
                "UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 1;"
                "INSERT INTO MORVA_VEN.PERMISSAO_ANALISE_CREDITO (ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, "
                "SOLICITAR_CREDITO, APROVAR_CREDITO) VALUES (70, 1, 'GERENTE', 0, 0);");
        if (c.somenteLeitura) SomenteLeitura(*db);
        Application->ProcessMessages();
        Altera([&](TF_ParametrosVendaDetalhe& d) {
            MostraAnalise(d);
            rtl::TFDQuery& q = *Pagina(d).Q_AnaliseCredito;
            ASSERT_EQ(q.RecordCount(), 1) << c.nome;
            // The row is edited and deliberately not posted. Only closing the window can write it.
            q.Edit();
            q.FieldByName("SOLICITAR_CREDITO")->SetValue(rtl::Variant(std::int64_t(1)));
            if (c.cancela) {
                // A change in the main row is what brings up the question. Without it, as in the
                // other two cases, the window closes with no question.
                Poe(d, "PESO_MINIMO_EXPEDICAO", rtl::Variant(7.0));
                dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrCancel);
                Click(*d.B_Sair);
                EXPECT_EQ(dialogos.Pending(), 0) << c.nome;
                // The window stays open after Cancel, but the list of users has been posted and
                // closed by then.
                EXPECT_TRUE(d.Visible()) << c.nome;
                EXPECT_FALSE(q.Active()) << c.nome;
                Sai(d);
            } else {
                Click(*d.B_Sair);
            }
            EXPECT_FALSE(q.Active()) << c.nome;
        });
        // Exactly one row must match, so the check fails if the value is wrong and also if the
        // user's row was lost.
        EXPECT_EQ(Linhas("MORVA_VEN.PERMISSAO_ANALISE_CREDITO",
                         "USUARIO = 'GERENTE' AND SOLICITAR_CREDITO = " + std::to_string(c.guardado)),
                  1)
            << c.nome;
    }
}

// Tries to change a range, to delete it and to copy the rules in read-only mode. Each must stop
// without writing and without a message.
TEST_F(CreditoCobrancaTest, ReadOnlyModeWritesNoRangeAndCopiesNothing) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 1 "
            "WHERE CODIGO_EMPRESA = 1;"
            "INSERT INTO MORVA_VEN.ALCADA_LIMITE_CREDITO (ID_ALCADA_LIMITE_CREDITO, VALOR_INICIAL, VALOR_FINAL) "
            "VALUES (900, 1000, 5000);");
    SomenteLeitura(*db);
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAnalise(d);
        TPaginaCreditoCobranca& p = Pagina(d);
        rtl::TFDQuery& f = *p.Qr_Alcada_Limite_Credito;
        f.Edit();
        f.FieldByName("VALOR_FINAL")->SetValue(rtl::Variant(9000.0));
        // Post aborts silently here, unlike the refusals for overlap, which show a message first.
        EXPECT_THROW(f.Post(), rtl::EAbort);
        f.Cancel();
        p.ExcluiFaixa();
        p.SpB_CopiarRegrasAnaliseCreditoClick();
        EXPECT_TRUE(dialogos.Calls().empty());
        Click(*d.B_Sair);
    });
    // The old final value shows both that the edit was not saved and that the range was not
    // deleted.
    EXPECT_EQ(Consulta("SELECT VALOR_FINAL FROM MORVA_VEN.ALCADA_LIMITE_CREDITO").rows.at(0).at(0).asReal(), 5000);
}

} // namespace
} // namespace melvanta::testing
