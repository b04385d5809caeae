// The record-window base: the saving protocol and its commit hook, deleting, the close question,
// read-only mode and its undo, consulting, and the edit that must reach its field before a save.
#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/vcl/DBCtrls.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::PressEsc;
using testsupport::Retype;
using testsupport::Type;

// These tests drive the record window over a cached-update query on a small customer table, mostly
// by scripting the modal window and then calling the method that opens it. A save or a deletion is
// first made in the query's cache, then sent to the database, then offered to the commit hook, and
// only then committed. A second session, leitor, sees nothing but committed rows, so it tells a
// real commit from a change that only the saving session can see. The hook, the spy and the
// scripted dialogs supply the refusals, faults and answers that interrupt this path.
class DetailGrid5Test : public BasesFixture {
protected:
    void SetUp() override {
        BasesFixture::SetUp();
        Run("CREATE TABLE MORVA.LOG_TESTE (TEXTO VARCHAR2(40))");
        upd.InsertSQL.SetText(
            "INSERT INTO MORVA.CLIENTE_TESTE (CODIGO, NOME, CIDADE) VALUES (:CODIGO, :NOME, :CIDADE)");
        // OLD_CODIGO carries the key as it was read, so the row is still found if the user has
        // changed its code.
        upd.ModifySQL.SetText(
            "UPDATE MORVA.CLIENTE_TESTE SET NOME = :NOME, CIDADE = :CIDADE WHERE CODIGO = :OLD_CODIGO");
        upd.DeleteSQL.SetText("DELETE FROM MORVA.CLIENTE_TESTE WHERE CODIGO = :OLD_CODIGO");
        q = std::make_unique<rtl::TQuery>("MainTable");
        q->DatabaseName = "Data_Base";
        q->UpdateObject = &upd;
        // With cached updates a Post changes only the local copy. UpdatesPending then tells
        // whether a save or a cancel has really settled the record.
        q->SetCachedUpdates(true);
        // The two marker comments stand on lines of their own because re-sorting looks for them
        // line by line.
        q->SQL.SetText("SELECT CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE\n/* Clausula WHERE */\n"
                       "/* Clausula ORDER BY */\nORDER BY CODIGO");
        q->Open();
        ds.SetDataSet(q.get());
        janela = rtl::New<TF_DetailGrid5>(&app.App());
        codigo = Edita("E_Codigo", "CODIGO");
        nome = Edita("E_Nome", "NOME");
        outro = rtl::New<rtl::TDBEdit>(janela);
        outro->SetParent(janela);
        leitor = server::Session::connect(db, "MORVA", "morva-test");
    }
    void TearDown() override {
        // The window's edits are bound to this source, so it lets go of the query before the base
        // fixture takes things down.
        ds.SetDataSet(nullptr);
        BasesFixture::TearDown();
    }
    // Makes a data-bound edit on the window. The parameter nome is the component's name and hides
    // the fixture's edit of the same name inside this method.
    rtl::TDBEdit* Edita(const char* nome, const char* campo) {
        auto* e = rtl::New<rtl::TDBEdit>(janela);
        e->SetName(nome);
        e->SetParent(janela);
        e->SetDataSource(&ds);
        e->SetDataField(campo);
        return e;
    }
    // What another session sees: only committed rows.
    int Comitados(const std::string& where) {
        auto r = leitor->execute("SELECT COUNT(*) FROM MORVA.CLIENTE_TESTE WHERE " + where);
        return static_cast<int>(r.result.rows[0][0].asInteger());
    }
    // Counted through the second session, so a row written by a transaction that was rolled back
    // gives 0.
    int Logs() {
        auto r = leitor->execute("SELECT COUNT(*) FROM MORVA.LOG_TESTE");
        return static_cast<int>(r.result.rows[0][0].asInteger());
    }
    // A commit hook that writes in the saving transaction and then refuses.
    void HookQueFalha() {
        janela->OnCommit = [this](bool) {
            rtl::TQuery w;
            w.SQL.SetText("INSERT INTO MORVA.LOG_TESTE (TEXTO) VALUES ('hook')");
            w.ExecSQL();
            // Counted before the throw, so a test can tell that the hook ran even though its
            // insert leaves no trace.
            ++hooks;
            throw rtl::Exception("Observação não gravada");
        };
    }

    rtl::TUpdateSQL upd;
    std::unique_ptr<rtl::TQuery> q;
    rtl::TDataSource ds;
    TF_DetailGrid5* janela = nullptr;
    rtl::TDBEdit* codigo = nullptr;
    rtl::TDBEdit* nome = nullptr;
    rtl::TDBEdit* outro = nullptr;
    std::unique_ptr<server::Session> leitor;
    int hooks = 0;
};

TEST_F(DetailGrid5Test, NewRecordIsSavedCommittedAndTheHookSeesASave) {
    std::vector<bool> chamadas;
    janela->OnCommit = [&](bool exclusao) { chamadas.push_back(exclusao); };
    // The script has to be registered before NovoRegistro, which shows the window modally and
    // returns only after the script has closed it.
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm&) {
        Type(*codigo, "7");
        Type(*nome, "Mercado Central");
        Click(*janela->B_Grava);
    });
    janela->NovoRegistro(*q);
    EXPECT_EQ(Comitados("CODIGO = 7 AND NOME = 'Mercado Central'"), 1);
    // Exactly one call, with false: the argument is true only for a deletion.
    EXPECT_EQ(chamadas, std::vector<bool>{false});
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->State(), rtl::dsBrowse);
    EXPECT_FALSE(base->InTransaction());
}

TEST_F(DetailGrid5Test, HookThatRaisesLeavesTheDatabaseAsItWasAndTheInputInEdit) {
    HookQueFalha();
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Type(*codigo, "8");
        Type(*nome, "Casa Nova");
        Click(*janela->B_Grava);
        // Through the button, the exception ends up in the application's error list and does not
        // leave Click. Taking the errors also clears them.
        EXPECT_EQ(app.TakeErrors(), std::vector<std::string>{"Observação não gravada"});
        EXPECT_TRUE(f.Visible());
        // The record began as an insert but comes back in dsEdit, because the refused save had
        // already posted it to the cache. The typed values must still be there.
        EXPECT_EQ(q->State(), rtl::dsEdit);
        EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Casa Nova");
        EXPECT_EQ(Comitados("CODIGO = 8"), 0);
        // The hook's own insert is undone together with the customer row, since both belong to one
        // transaction.
        EXPECT_EQ(Logs(), 0);
        EXPECT_FALSE(base->InTransaction());
        // The user gives up: the close question, answered No, discards the input.
        dialogs.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        PressEsc(f);
    });
    janela->NovoRegistro(*q);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(Comitados("CODIGO = 8"), 0);
    EXPECT_FALSE(q->UpdatesPending());
    // Discarding removes the new row from the query as well, not only its pending update.
    EXPECT_FALSE(q->Locate("CODIGO", 8.0));
}

// The window joins a transaction that is already open instead of starting another. Its commit
// therefore also makes the caller's earlier log row permanent, and the caller has nothing left to
// commit.
TEST_F(DetailGrid5Test, CallersTransactionIsUsedAndCommitted) {
    base->StartTransaction();
    rtl::TQuery antes;
    antes.SQL.SetText("INSERT INTO MORVA.LOG_TESTE (TEXTO) VALUES ('chamador')");
    antes.ExecSQL();
    ASSERT_TRUE(q->Locate("CODIGO", 1.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm&) {
        Retype(*nome, "abc ltda");
        Click(*janela->B_Grava);
    });
    janela->AlteraRegistro(*q);
    EXPECT_FALSE(base->InTransaction());
    EXPECT_EQ(Logs(), 1);
    EXPECT_EQ(Comitados("CODIGO = 1 AND NOME = 'abc ltda'"), 1);
}

TEST_F(DetailGrid5Test, FailedPostOfTheCallersTransactionRollsItBack) {
    base->StartTransaction();
    rtl::TQuery antes;
    antes.SQL.SetText("INSERT INTO MORVA.LOG_TESTE (TEXTO) VALUES ('chamador')");
    antes.ExecSQL();
    ASSERT_TRUE(q->Locate("CODIGO", 2.0));
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Outro nome");
    // Grava is called without opening the window, so the table that the opening methods would
    // supply is set by hand.
    janela->MainTable = q.get();
    spy.Reset();
    // Counting from the reset, the fault hits the first statement Grava sends. Called directly,
    // Grava lets the exception through to its caller, after rolling back the caller's log row too.
    spy.FailStatement(1);
    EXPECT_THROW(janela->Grava(), rtl::Exception);
    EXPECT_FALSE(base->InTransaction());
    EXPECT_EQ(Logs(), 0);
    EXPECT_EQ(q->State(), rtl::dsEdit);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Outro nome");
    // The same record saves once the fault is gone.
    janela->Grava();
    // The caller's transaction is gone by now, so the repeated save had to open and commit one of
    // its own.
    EXPECT_EQ(Comitados("CODIGO = 2 AND NOME = 'Outro nome'"), 1);
}

TEST_F(DetailGrid5Test, DeleteWithoutQuestionAndAnswerNoDoesNothing) {
    ASSERT_TRUE(q->Locate("CODIGO", 3.0));
    spy.Reset();
    // When no question is asked, the third argument is taken as the answer. With No, nothing is
    // sent and the local row stays too.
    janela->ExcluiRegistro(*q, false, rtl::mrNo);
    EXPECT_EQ(spy.Count(), 0);
    EXPECT_EQ(Comitados("CODIGO = 3"), 1);
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// The asked cases pass a retorno opposite to the answer, which proves it is ignored then:
// "AskedYes" passes mrNo and still deletes, "AskedNo" passes mrYes and keeps the row.
struct CasoExclusao {
    const char* name;
    bool pergunta;
    int retorno;  // given when not asked
    int resposta; // answer to the question when asked
    bool exclui;
};

class DetailGrid5ExclusaoTest : public DetailGrid5Test, public ::testing::WithParamInterface<CasoExclusao> {};

TEST_P(DetailGrid5ExclusaoTest, DeletesOnlyOnYes) {
    const CasoExclusao& c = GetParam();
    std::vector<bool> chamadas;
    janela->OnCommit = [&](bool exclusao) { chamadas.push_back(exclusao); };
    ASSERT_TRUE(q->Locate("CODIGO", 3.0));
    if (c.pergunta) dialogs.Expect("Deseja excluir registro?", c.resposta);
    janela->ExcluiRegistro(*q, c.pergunta, c.retorno);
    EXPECT_EQ(Comitados("CODIGO = 3"), c.exclui ? 0 : 1);
    // The hook runs once with true for a deletion, and not at all when the row is kept.
    EXPECT_EQ(chamadas, c.exclui ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(q->RecordCount(), c.exclui ? 3 : 4);
    EXPECT_FALSE(q->UpdatesPending());
}

INSTANTIATE_TEST_SUITE_P(Exclusao, DetailGrid5ExclusaoTest,
                         ::testing::Values(CasoExclusao{"GivenYes", false, rtl::mrYes, 0, true},
                                           CasoExclusao{"GivenNo", false, rtl::mrNo, 0, false},
                                           CasoExclusao{"AskedYes", true, rtl::mrNo, rtl::mrYes, true},
                                           CasoExclusao{"AskedNo", true, rtl::mrYes, rtl::mrNo, false}),
                         [](const ::testing::TestParamInfo<CasoExclusao>& i) {
                             return std::string(i.param.name);
                         });

// The question text is looked up when it is asked, so changing the language between two calls on
// the same window is enough. Both answers are No, which leaves the four rows in place.
TEST_F(DetailGrid5Test, QuestionsFollowTheWindowsLanguage) {
    janela->siLang_F_DetailGrid5->SetActiveLanguage(rtl::langSpanish);
    dialogs.Expect("Desea borrar el registro?", rtl::mrNo);
    janela->ExcluiRegistro(*q, true, rtl::mrYes);
    EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtConfirmation);
    janela->siLang_F_DetailGrid5->SetActiveLanguage(rtl::langEnglish);
    dialogs.Expect("Do you delete record?", rtl::mrNo);
    janela->ExcluiRegistro(*q, true, rtl::mrYes);
    EXPECT_EQ(Comitados("1 = 1"), 4);
}

TEST_F(DetailGrid5Test, EnterMovesToTheNextEdit) {
    ASSERT_TRUE(q->Locate("CODIGO", 1.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        testsupport::Focus(*codigo);
        testsupport::PressEnter(f);
        // Enter moves on from E_Codigo to E_Nome without saving or closing.
        EXPECT_EQ(f.ActiveControl(), nome);
        Click(*janela->B_Sair);
    });
    janela->AlteraRegistro(*q);
}

// The row has already left the local query when the hook refuses, so the deletion must be undone
// in the cache as well as in the database. Locate at the end finds the row again.
TEST_F(DetailGrid5Test, DeleteWhoseHookRaisesKeepsTheRow) {
    HookQueFalha();
    ASSERT_TRUE(q->Locate("CODIGO", 3.0));
    EXPECT_THROW(janela->ExcluiRegistro(*q, false, rtl::mrYes), rtl::Exception);
    EXPECT_EQ(Comitados("CODIGO = 3"), 1);
    EXPECT_EQ(Logs(), 0);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_TRUE(q->Locate("CODIGO", 3.0));
}

// Only Cancel keeps the window open and only Yes writes. No closes it and drops the input.
struct CasoFechamento {
    const char* name;
    int resposta;
    bool fica;  // the window stays open after the answer
    bool grava; // the row reaches the database
};

class DetailGrid5FechamentoTest : public DetailGrid5Test,
                                  public ::testing::WithParamInterface<CasoFechamento> {};

TEST_P(DetailGrid5FechamentoTest, CloseQuestionAnswers) {
    const CasoFechamento& c = GetParam();
    ASSERT_TRUE(q->Locate("CODIGO", 4.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Retype(*nome, "Nome trocado");
        dialogs.Expect("Dados alterados. Deseja gravar o registro?", c.resposta);
        Click(*janela->B_Sair);
        // Both conditions are needed: a modal window that has been told to close carries a modal
        // result, although it may still be visible while the script runs.
        EXPECT_EQ(f.Visible() && f.ModalResult() == rtl::mrNone, c.fica);
        // After Cancel the script must still end the modal run, so it closes again and answers No.
        // That is why this case expects nothing in the database.
        if (c.fica) {
            EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Nome trocado");
            dialogs.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
            PressEsc(f);
        }
    });
    janela->AlteraRegistro(*q);
    EXPECT_EQ(Comitados("CODIGO = 4 AND NOME = 'Nome trocado'"), c.grava ? 1 : 0);
    EXPECT_FALSE(q->UpdatesPending());
    ASSERT_TRUE(q->Locate("CODIGO", 4.0));
    // The local copy is checked too: after No the field shows the old name again, not the
    // discarded text.
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), c.grava ? "Nome trocado" : "Frigorífico Norte");
}

INSTANTIATE_TEST_SUITE_P(Fechamento, DetailGrid5FechamentoTest,
                         ::testing::Values(CasoFechamento{"Cancel", rtl::mrCancel, true, false},
                                           CasoFechamento{"No", rtl::mrNo, false, false},
                                           CasoFechamento{"Yes", rtl::mrYes, false, true}),
                         [](const ::testing::TestParamInfo<CasoFechamento>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(DetailGrid5Test, UnchangedRecordClosesWithoutAQuestion) {
    ASSERT_TRUE(q->Locate("CODIGO", 4.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Click(*janela->B_Sair);
        // A result other than mrNone means the close was accepted at once.
        EXPECT_NE(f.ModalResult(), rtl::mrNone);
    });
    janela->AlteraRegistro(*q);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// An edit normally passes its text to the field when it loses the focus. The save has to bring
// this about itself, or the last edit typed would be missing from the record.
TEST_F(DetailGrid5Test, TypedTextReachesItsFieldAndTheExitHandlerRunsOnceBeforeTheSave) {
    int saidas = 0;
    std::string visto;
    nome->OnExit = [&](rtl::TObject* s) {
        ++saidas;
        EXPECT_EQ(s, nome);
        // Read inside the handler, so it shows that the field already held the typed text when the
        // handler ran.
        visto = q->FieldByName("NOME")->AsString();
    };
    ASSERT_TRUE(q->Locate("CODIGO", 1.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Retype(*nome, "abc comércio");
        Click(*janela->B_Grava);
        EXPECT_NE(f.ModalResult(), rtl::mrNone);
    });
    janela->AlteraRegistro(*q);
    // One run in total: closing the window after the save must not fire the handler a second time.
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(visto, "abc comércio");
    // The handler must still be assigned after the save, so that it works the next time.
    EXPECT_TRUE(static_cast<bool>(nome->OnExit));
    EXPECT_EQ(Comitados("CODIGO = 1 AND NOME = 'abc comércio'"), 1);
}

TEST_F(DetailGrid5Test, NewButtonSavesAndStartsAnotherRecordButStaysWhenTheSaveFails) {
    int mostras = 0;
    // The window's own handler is kept and called from the counting one, so its work on showing is
    // still done. This local name hides the fixture's database.
    rtl::TNotifyEvent base = janela->OnShow;
    janela->OnShow = [&, base](rtl::TObject* s) {
        ++mostras;
        rtl::Fire(base, s);
    };
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Type(*codigo, "9");
        Type(*nome, "Primeiro");
        Click(*janela->B_Novo);
        EXPECT_EQ(Comitados("CODIGO = 9"), 1);
        EXPECT_EQ(q->State(), rtl::dsInsert);
        // Starting another record fires OnShow again within the same modal run: once for opening
        // and once for the new record.
        EXPECT_EQ(mostras, 2);
        // Installed only now, so the first save passes and the second is refused.
        HookQueFalha();
        Type(*codigo, "10");
        Type(*nome, "Segundo");
        Click(*janela->B_Novo);
        EXPECT_EQ(app.TakeErrors().size(), 1u);
        EXPECT_EQ(q->State(), rtl::dsEdit);
        EXPECT_EQ(q->FieldByName("CODIGO")->AsFloat(), 10);
        // The failed save must not go on to a new record, so the count stays at 2 and code 10
        // remains in the field.
        EXPECT_EQ(mostras, 2);
        dialogs.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        PressEsc(f);
    });
    janela->NovoRegistro(*q);
    EXPECT_EQ(Comitados("CODIGO = 10"), 0);
}

// ---- read-only mode

class DetailGrid5LeituraTest : public DetailGrid5Test {
protected:
    void SetUp() override {
        DetailGrid5Test::SetUp();
        grade = rtl::New<rtl::TDBGrid>(janela);
        grade->SetName("DBGrid_Itens");
        grade->SetParent(janela);
        extra = rtl::New<rtl::TSpeedButton>(janela);
        extra->SetName("B_Extra");
        extra->SetParent(janela);
        desligado = rtl::New<rtl::TSpeedButton>(janela);
        desligado->SetName("B_Desligado");
        desligado->SetParent(janela);
        // Already off before read-only mode starts, so giving the states back must not switch it
        // on.
        desligado->SetEnabled(false);
    }
    // Checks one mode across the window. The grid is made read-only instead of disabled, and the
    // exit button and menu item stay enabled in both modes so that the user can leave.
    void EsperaTudo(bool habilitado) {
        EXPECT_EQ(janela->B_Novo->Enabled(), habilitado);
        EXPECT_EQ(janela->B_Grava->Enabled(), habilitado);
        EXPECT_EQ(extra->Enabled(), habilitado);
        EXPECT_EQ(janela->Novo1->Enabled, habilitado);
        EXPECT_EQ(janela->Grava1->Enabled, habilitado);
        EXPECT_EQ(janela->Adiciona1->Enabled, habilitado);
        EXPECT_EQ(janela->Exclui1->Enabled, habilitado);
        EXPECT_EQ(grade->ReadOnly, !habilitado);
        EXPECT_FALSE(desligado->Enabled());
        EXPECT_TRUE(janela->B_Sair->Enabled());
        EXPECT_TRUE(janela->Sair1->Enabled);
    }
    rtl::TDBGrid* grade = nullptr;
    rtl::TSpeedButton* extra = nullptr;
    rtl::TSpeedButton* desligado = nullptr;
};

// The second argument of Direitos is the refusal to update. Without that right the window still
// opens, but locked.
TEST_F(DetailGrid5LeituraTest, NoUpdateRightShowsTheRecordReadOnlyAndNewRecordUndoesIt) {
    Direitos(0, 1, 0);
    ASSERT_TRUE(q->Locate("CODIGO", 2.0));
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        EXPECT_TRUE(janela->NO_Update);
        EsperaTudo(false);
        // The show handler is taken off while the window is read-only and must be back on the next
        // normal opening.
        EXPECT_FALSE(static_cast<bool>(f.OnShow));
        // Edits still take typing, but nothing is saved and closing asks nothing.
        Retype(*nome, "Não salva");
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    EXPECT_EQ(Comitados("CODIGO = 2 AND NOME = 'Açougue D''Ávila'"), 1);

    // Rights are read at each opening, so deleting the row is enough for the next call on the same
    // window to unlock it.
    Run("DELETE FROM MORVA.DIREITO_USUARIO");
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        EXPECT_FALSE(janela->NO_Update);
        EsperaTudo(true);
        EXPECT_TRUE(static_cast<bool>(f.OnShow));
        Click(*janela->B_Sair);
    });
    janela->NovoRegistro(*q);
}

// If the second run recorded the already disabled states as the originals, the later opening would
// give back a locked window.
TEST_F(DetailGrid5LeituraTest, SecondReadOnlyRunStillGivesEverythingBack) {
    Direitos(0, 1, 0);
    for (int i = 0; i < 2; ++i) {
        modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
            EsperaTudo(false);
            PressEsc(f);
        });
        janela->AlteraRegistro(*q);
    }
    Run("DELETE FROM MORVA.DIREITO_USUARIO");
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        EsperaTudo(true);
        Click(*janela->B_Sair);
        (void)f;
    });
    janela->NovoRegistro(*q);
}

TEST_F(DetailGrid5Test, ReadOnlyModeGivesBackEveryComponentHoweverMany) {
    std::vector<rtl::TSpeedButton*> botoes;
    for (int i = 0; i < 600; ++i) {
        auto* b = rtl::New<rtl::TSpeedButton>(janela);
        b->SetParent(janela);
        botoes.push_back(b);
    }
    Direitos(0, 1, 0);
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        // The script looks at all 600 while the window is open, so the check after the second
        // opening compares against a state that was really changed.
        for (auto* b : botoes)
            EXPECT_FALSE(b->Enabled());
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    Run("DELETE FROM MORVA.DIREITO_USUARIO");
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        Click(*janela->B_Sair);
        (void)f;
    });
    janela->NovoRegistro(*q);
    // Far more than 512 changed components: every one of them comes back.
    for (std::size_t i = 0; i < botoes.size(); ++i)
        EXPECT_TRUE(botoes[i]->Enabled()) << "button " << i;
    EXPECT_TRUE(janela->B_Novo->Enabled());
}

TEST_F(DetailGrid5Test, ConsultShowsWithoutSaveAndNewAndGivesBackTheirStates) {
    // One button is off beforehand. It must stay off after consulting while the others come back
    // on, so each state is remembered separately.
    janela->B_Grava->SetEnabled(false);
    modals.Expect("F_DetailGrid5", [&](rtl::TCustomForm& f) {
        EXPECT_FALSE(janela->B_Grava->Enabled());
        EXPECT_FALSE(janela->B_Novo->Enabled());
        EXPECT_FALSE(janela->Grava1->Enabled);
        EXPECT_FALSE(janela->Novo1->Enabled);
        Click(*janela->B_Sair);
        (void)f;
    });
    janela->ConsultaRegistro(*q);
    EXPECT_FALSE(janela->B_Grava->Enabled());
    EXPECT_TRUE(janela->B_Novo->Enabled());
    EXPECT_TRUE(janela->Grava1->Enabled);
    EXPECT_TRUE(janela->Novo1->Enabled);
}

// The rights are queried before anything is shown. A failure leaves by the exception, and the user
// does not get a window whose rights are unknown.
TEST_F(DetailGrid5Test, RightsQueryFailureRaisesBeforeTheWindowShows) {
    spy.Reset();
    spy.FailStatement(1);
    EXPECT_THROW(janela->AlteraRegistro(*q), rtl::Exception);
    EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(DetailGrid5Test, TitleClickOnARecordWindowGridSortsBetweenTheMarkers) {
    auto* grade = rtl::New<rtl::TDBGrid>(janela);
    grade->SetParent(janela);
    grade->SetDataSource(&ds);
    rtl::TColumn& col = grade->Columns().Add();
    col.FieldName = "NOME";
    grade->OnTitleClick = [this](rtl::TColumn* c) { janela->CliqueTitulo(c); };
    // Repeated clicks would show a marker or order line being added each time instead of replaced.
    for (int i = 0; i < 3; ++i)
        grade->ClickTitle(0);
    EXPECT_EQ(LinhasCom(q->SQL, "/* Clausula WHERE */"), 1);
    EXPECT_EQ(LinhasCom(q->SQL, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(LinhasIniciadas(q->SQL, "ORDER BY "), 1);
    // The original order by CODIGO is gone, and the new line stands last, after its marker.
    EXPECT_EQ(q->SQL[q->SQL.Count() - 1], "ORDER BY \"NOME\"");
    EXPECT_TRUE(q->Active());
    q->First();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Açougue D'Ávila");
}

} // namespace
} // namespace kortavo::testing
