// The release login: one attempt on a connection of its own, closed again at once; the typed
// password is only handed to the connection, never kept.
#include "kortavo/loading/U_ExpedicaoLogin.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cstdint>
#include <string>

namespace kortavo {

// Asks a second user for a name and password, tries them on a database connection of its own and
// leaves the verdict in Conectou. Showing the window fills in the user name and resets the
// verdict. OK takes the server name from the session's connection, connects with the typed
// credentials and then reads the release right as that user. Conectou becomes true only when both
// steps succeed, so the caller reads it after the modal window returns.
TF_ExpedicaoLogin* F_ExpedicaoLogin = nullptr;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(rtl::TComponent* owner) : TFilter(owner) {
    SetName("F_ExpedicaoLogin");
    SetCaption("Login");
    SetBounds(0, 0, 300, 170);
    Label1 = CriaComLegenda<rtl::TLabel>(this, this, "Label1", "Digite o nome do usuário e a senha");
    Label1->SetBounds(12, 48, 260, 13);
    Usuario = montagem::Cria<rtl::TEdit>(this, "Usuario", this);
    Usuario->SetBounds(12, 68, 260, 21);
    Usuario->SetCharCase(rtl::ecUpperCase);
    Senha = montagem::Cria<rtl::TEdit>(this, "Senha", this);
    Senha->SetBounds(12, 96, 260, 21);
    Senha->SetCharCase(rtl::ecLowerCase);
    Senha->PasswordChar = '*';
    // A name of its own in the session's list, for the one query that reads the right.
    Database_Login = std::make_unique<rtl::TDatabase>("Login_Expedicao_" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    Database_Login->LoginPrompt = false;
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    Usuario->OnExit = [this](rtl::TObject* s) { UsuarioExit(s); };
    Senha->OnExit = [this](rtl::TObject* s) { SenhaExit(s); };
}

TF_ExpedicaoLogin::~TF_ExpedicaoLogin() {
    // The global is cleared only when it still points at this window, so destroying an older
    // instance leaves a newer one reachable.
    if (F_ExpedicaoLogin == this) F_ExpedicaoLogin = nullptr;
}

void TF_ExpedicaoLogin::FormShow(rtl::TObject*) {
    Usuario->SetText(UsuarioBanco());
    Conectou = false;
    FocusControl(Senha);
}

void TF_ExpedicaoLogin::UsuarioExit(rtl::TObject*) {
    Usuario->SetText(rtl::UpperCase(Usuario->Text()));
}

void TF_ExpedicaoLogin::SenhaExit(rtl::TObject*) {
    // Leaving a filled password field presses OK; an empty one does nothing, so the focus can move
    // on without an attempt.
    if (!Senha->Text().empty()) B_OK->Click();
}

void TF_ExpedicaoLogin::B_CancelaClick(rtl::TObject* Sender) {
    Conectou = false;
    TFilter::B_CancelaClick(Sender);
}

void TF_ExpedicaoLogin::B_OKClick(rtl::TObject* Sender) {
    // A connection left from an earlier attempt is closed and its parameters dropped before new
    // ones are set, so no attempt reuses another's credentials.
    Database_Login->Close();
    Database_Login->Params.Clear();
    if (DataModule_Library != nullptr && DataModule_Library->Database1 != nullptr)
        Database_Login->Params.SetValue("SERVER NAME",
                                        DataModule_Library->Database1->Params.Values("SERVER NAME"));
    Database_Login->Params.SetValue("USER NAME", rtl::Trim(Usuario->Text()));
    Database_Login->Params.SetValue("PASSWORD", Senha->Text());
    bool conectado = false;
    try {
        Database_Login->Open();
        conectado = Database_Login->Connected();
    } catch (const std::exception&) {
        conectado = false;
    }
    // The password goes no further than the connection attempt.
    Database_Login->Params.SetValue("PASSWORD", "");
    Senha->SetText("");
    Conectou = false;
    if (conectado) {
        // Only a user allowed to release lists without consultation releases this one.
        try {
            // The query runs on the login connection, so "user" in the statement is the user just
            // typed and not the session's. It is destroyed at the end of the try block, before the
            // connection closes.
            rtl::TQuery q;
            q.DatabaseName = Database_Login->DatabaseName();
            q.SQL.SetText("SELECT f.libera_pedido_sem_sintegra FROM morva_rh.funcionario f "
                          "WHERE f.username = trim(user)");
            q.Open();
            Conectou = !q.IsEmpty() && q.FieldByName("LIBERA_PEDIDO_SEM_SINTEGRA")->AsInteger() == 1;
        } catch (const std::exception&) {
            Conectou = false;
        }
        Database_Login->Close();
        if (!Conectou)
            rtl::MessageDlg("Usuário sem permissão para Liberar Romaneio", rtl::mtWarning, {rtl::mbOK});
    } else {
        rtl::MessageDlg("Senha e usuário não combinam !", rtl::mtError, {rtl::mbOK});
    }
    // The base handler runs after every outcome, refusals included, so its having run says nothing
    // about the login.
    TFilter::B_OKClick(Sender);
}

} // namespace kortavo
