// The second-user dialog proves a name and password with a connection of their own, refuses the
// connected user confirming for himself, and keeps no password; the reason dialog stands only with
// a reason typed.
#include "kortavo/orders/U_Login_Confirmacao.h"
#include "kortavo/orders/U_MotivoSintegra.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kortavo::testing {
namespace {

using namespace testsupport;

// The capitals matter: the wrong-password test types the same letters in lower case and expects a
// refusal.
constexpr const char* kSenhaGerente = "Mista-Senha7";

// Each test gets a fresh in-memory database with VENDAS connected through the Data_Base component
// and GERENTE as the possible second user. The dialog is built last, once those connection
// settings are in place.
class LoginConfirmacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->installSchema();
        db->createUser("VENDAS", "senha-vendas");
        db->grantRole("MORVA_USER", "VENDAS");
        db->createUser("GERENTE", kSenhaGerente);
        db->grantRole("MORVA_USER", "GERENTE");
        // Only GERENTE gets a staff row, with the permission set to 1, so
        // permiteClienteDevRomaneio answers true for him and false for a name without a row.
        db->runScript("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                      "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (1, 'Gerente', 'GERENTE', 1);");
        sessao = server::Session::connect(db, "VENDAS", "senha-vendas");
        sessao->setAutoCommit(true);
        base = rtl::Session().FindDatabase("Data_Base");
        // A Data_Base already registered in the session is reused. Otherwise the fixture creates
        // one and owns it through proprio; base itself never owns.
        if (base == nullptr) {
            proprio = std::make_unique<rtl::TDatabase>("Data_Base");
            base = proprio.get();
        }
        base->Params.SetText("SERVER NAME=" + db->path() + "\r\nUSER NAME=VENDAS\r\nSQLPASSTHRU MODE=SHARED AUTOCOMMIT\r\n");
        // The handle is only lent: sessao keeps the connection, and TearDown takes the handle back
        // while sessao is still alive.
        base->SetHandle(sessao->handle());
        janela = rtl::New<TF_Login_Confirmacao>(&app.App());
        F_Login_Confirmacao = janela;
    }
    // The window goes first, while its database component still exists. The handle and parameters
    // are then cleared because a reused Data_Base outlives the test and would carry them into the
    // next one.
    void TearDown() override {
        if (janela != nullptr) rtl::Free(janela);
        base->SetHandle(nullptr);
        base->Params.Clear();
        proprio.reset();
    }

    // Shows the dialog modally and runs script in it.
    void Mostra(const ModalScript& script) {
        // The script must be queued before ShowModal, which returns only once the dialog closes.
        // So every script has to end in a confirmation or a cancel, and Pending at zero shows that
        // it was taken up.
        modais.Expect("F_Login_Confirmacao", script);
        janela->ShowModal();
        EXPECT_EQ(modais.Pending(), 0);
    }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> proprio;
    TestApplication app;
    ScriptedDialogs dialogos;
    ScriptedModals modais;
    TF_Login_Confirmacao* janela = nullptr;
};

TEST_F(LoginConfirmacaoTest, ASecondUserWithHisMixedCasePasswordConfirms) {
    Mostra([&](rtl::TCustomForm&) {
        EXPECT_EQ(janela->Usuario->Text(), "VENDAS") << "opens with the connected user";
        // The user edit turns typed letters into capitals, unlike the password edit, which is
        // checked below.
        Retype(*janela->Usuario, "gerente");
        EXPECT_EQ(janela->Usuario->Text(), "GERENTE");
        Type(*janela->Senha, kSenhaGerente);
        EXPECT_EQ(janela->Senha->Text(), kSenhaGerente) << "typed letters keep their case";
        // Enter after the password confirms without a click on B_OK; from the user edit the same
        // key leaves the dialog open.
        PressKey(*janela, rtl::VK_RETURN);
    });
    EXPECT_TRUE(janela->conectou);
    EXPECT_EQ(janela->current_user, "GERENTE");
    EXPECT_TRUE(janela->permiteClienteDevRomaneio());
    EXPECT_FALSE(janela->Database_Login->Connected()) << "closed with the dialog";
    // An index of -1 means the entry is gone altogether, not merely left with an empty value.
    EXPECT_EQ(janela->Database_Login->Params.IndexOfName("PASSWORD"), -1);
    EXPECT_EQ(janela->Database_Login->Params.Values("SERVER NAME"), db->path());
    EXPECT_TRUE(dialogos.Calls().empty());
}

TEST_F(LoginConfirmacaoTest, AWrongPasswordKeepsTheDialogOpenAndTheNextAttemptStartsAfresh) {
    dialogos.Expect("Senha e usuário não combinam !");
    Mostra([&](rtl::TCustomForm&) {
        Retype(*janela->Usuario, "GERENTE");
        Type(*janela->Senha, "mista-senha7");
        Click(*janela->B_OK);
        EXPECT_EQ(janela->ModalResult(), rtl::mrNone) << "stays open";
        EXPECT_FALSE(janela->conectou);
        EXPECT_EQ(janela->ActiveControl(), janela->Senha);
        EXPECT_EQ(janela->Database_Login->Params.IndexOfName("PASSWORD"), -1) << "no password kept";
        // someone changed the shared parameters meanwhile: the next attempt reads them again
        base->Params.SetValue("SQLPASSTHRU MODE", "SHARED NOAUTOCOMMIT");
        // The user name is not retyped: GERENTE survives the refusal, and only the password has to
        // be entered again.
        Retype(*janela->Senha, kSenhaGerente);
        Click(*janela->B_OK);
    });
    EXPECT_TRUE(janela->conectou);
    // Parameters copied just once, at the first attempt, would still read SHARED AUTOCOMMIT here.
    EXPECT_EQ(janela->Database_Login->Params.Values("SQLPASSTHRU MODE"), "SHARED NOAUTOCOMMIT");
    EXPECT_EQ(dialogos.Pending(), 0);
}

TEST_F(LoginConfirmacaoTest, TheConnectedUserCannotConfirmForHimself) {
    dialogos.Expect("O usuário de confirmação deve ser diferente do usuário conectado!");
    Mostra([&](rtl::TCustomForm&) {
        // Lower case and surrounding blanks must not hide the match: " vendas " still counts as
        // the connected VENDAS.
        Retype(*janela->Usuario, " vendas ");
        // The password is the right one, so the refusal can only come from comparing the names.
        Type(*janela->Senha, "senha-vendas");
        Click(*janela->B_OK);
        EXPECT_FALSE(janela->conectou);
        EXPECT_EQ(janela->ActiveControl(), janela->Usuario);
        // The check comes before the connection is prepared, so not even the server name has been
        // copied.
        EXPECT_EQ(janela->Database_Login->Params.Count(), 0) << "no connection was tried";
        Click(*janela->B_Cancela);
    });
    EXPECT_FALSE(janela->conectou);
    EXPECT_EQ(dialogos.Pending(), 0);
}

TEST_F(LoginConfirmacaoTest, KeysOfTheTwoEdits) {
    struct Caso {
        const char* nome;
        bool naSenha;
        rtl::Word tecla;
        bool fecha;
    };
    // The same window is shown three times, so conectou must stay false throughout. Enter in the
    // user edit leaves the dialog open and the script cancels it; Esc closes it from either edit.
    for (const Caso& c : {Caso{"Enter in the user", false, rtl::VK_RETURN, false},
                          Caso{"Esc in the user", false, rtl::VK_ESCAPE, true},
                          Caso{"Esc in the password", true, rtl::VK_ESCAPE, true}}) {
        bool fechou = false;
        Mostra([&](rtl::TCustomForm&) {
            // The cast gives both arms of the conditional one type, a TWinControl reference.
            Focus(c.naSenha ? static_cast<rtl::TWinControl&>(*janela->Senha) : *janela->Usuario);
            PressKey(*janela, c.tecla);
            fechou = janela->ModalResult() != rtl::mrNone;
            if (!fechou) {
                EXPECT_EQ(janela->ActiveControl(), janela->Usuario) << c.nome << ": Enter moves no focus";
                Click(*janela->B_Cancela);
            }
        });
        EXPECT_EQ(fechou, c.fecha) << c.nome;
        EXPECT_FALSE(janela->conectou) << c.nome;
    }
    EXPECT_TRUE(dialogos.Calls().empty());
}

TEST_F(LoginConfirmacaoTest, AUserWithoutAStaffRowMayNotPutOverdueCustomersOnLists) {
    Mostra([&](rtl::TCustomForm&) {
        // OUTRO has no row in FUNCIONARIO, and the answer must be a plain false, asked here before
        // any login.
        Retype(*janela->Usuario, "OUTRO");
        EXPECT_FALSE(janela->permiteClienteDevRomaneio());
        Click(*janela->B_Cancela);
    });
}

// The reason dialog needs no database, so this fixture holds just the window and the scripted
// dialogs.
class MotivoSintegraTest : public ::testing::Test {
protected:
    void SetUp() override { janela = rtl::New<TF_MotivoSintegra>(&app.App()); }
    void TearDown() override { rtl::Free(janela); }
    TestApplication app;
    ScriptedDialogs dialogos;
    ScriptedModals modais;
    TF_MotivoSintegra* janela = nullptr;
};

TEST_F(MotivoSintegraTest, OkStandsOnlyWithAReason) {
    struct Caso {
        const char* nome;
        const char* motivo;
        bool cancela;
        bool ok;
    };
    // Three blanks count as a reason and give ok as true; only an empty memo is refused, as the
    // next test shows. The cancelled case comes last, so ok must fall back to false after two
    // confirmations on the same window.
    for (const Caso& c : {Caso{"a reason", "Cliente regularizado na SEFAZ", false, true},
                          Caso{"blanks only", "   ", false, true},
                          Caso{"cancelled", "Cliente regularizado", true, false}}) {
        modais.Expect("F_MotivoSintegra", [&](rtl::TCustomForm&) {
            Type(*janela->Memo1, c.motivo);
            // B_Sair is the button that confirms; SpeedButton1 cancels.
            Click(c.cancela ? *janela->SpeedButton1 : *janela->B_Sair);
        });
        janela->ShowModal();
        EXPECT_EQ(janela->ok, c.ok) << c.nome;
        // The window is reused, so the memo is emptied to keep one case's text out of the next.
        janela->Memo1->SetText("");
    }
    EXPECT_TRUE(dialogos.Calls().empty());
}

// One ShowModal covers both clicks: the first, with nothing typed, brings the message, and the
// second succeeds in the dialog still open.
TEST_F(MotivoSintegraTest, AnEmptyReasonIsRefusedAndTheDialogStaysOpen) {
    dialogos.Expect("Informe um Motivo!");
    modais.Expect("F_MotivoSintegra", [&](rtl::TCustomForm&) {
        Click(*janela->B_Sair);
        EXPECT_EQ(janela->ModalResult(), rtl::mrNone) << "stays open";
        EXPECT_FALSE(janela->ok);
        Type(*janela->Memo1, "Liberado pela diretoria");
        Click(*janela->B_Sair);
    });
    janela->ShowModal();
    EXPECT_TRUE(janela->ok);
    // The text can still be read from the memo after the dialog has closed.
    EXPECT_EQ(janela->Memo1->Text(), "Liberado pela diretoria");
}

} // namespace
} // namespace kortavo::testing
