// The second user's proof: one connection attempt built afresh from the shared connection's
// parameters. The typed password goes only to that attempt and is removed from the parameters
// right after; the connected user cannot confirm for himself.
#include "kortavo/orders/U_Login_Confirmacao.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Proves a second user by opening Database_Login, a connection kept apart from the shared
// "Data_Base" one. The name and password edits feed B_OKClick, which overlays them on a copy of
// the shared parameters and lets the open decide. The verdict stays in conectou, with the
// confirmed name in current_user, and both outlive the closing of the window.
// permiteClienteDevRomaneio works on the name edit instead, so it concerns whatever name stands
// there.
TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(rtl::TComponent* owner) : TFilter(owner) {
    SetName("F_Login_Confirmacao");
    SetCaption("Login");
    SetBounds(0, 0, 320, 180);
    Image1 = montagem::Cria<rtl::TImage>(this, "Image1", this);
    Image1->SetBounds(12, 48, 32, 32);
    Label1 = CriaComLegenda<rtl::TLabel>(this, this, "Label1", "Digite o nome do usuário e a senha");
    Label1->SetBounds(56, 48, 250, 13);
    Label2 = CriaComLegenda<rtl::TLabel>(this, this, "Label2", "Usuário");
    Label2->SetBounds(56, 72, 60, 13);
    Usuario = montagem::Cria<rtl::TEdit>(this, "Usuario", this);
    Usuario->SetBounds(120, 68, 180, 21);
    Usuario->SetCharCase(rtl::ecUpperCase);
    Label3 = CriaComLegenda<rtl::TLabel>(this, this, "Label3", "Senha");
    Label3->SetBounds(56, 100, 60, 13);
    Senha = montagem::Cria<rtl::TEdit>(this, "Senha", this);
    Senha->SetBounds(120, 96, 180, 21);
    // Taken as typed: a password forced to lower case would not be the user's password.
    Senha->PasswordChar = '*';

    Query1 = std::make_unique<rtl::TQuery>("Query1");
    Query1->DatabaseName = "Data_Base";
    Query1->SQL.SetText("SELECT /*PRG #4760*/ * FROM DUAL");
    Database_Login = std::make_unique<rtl::TDatabase>("Database_Senha");
    // The credentials come from Params, so the library's own login dialog must stay off.
    Database_Login->LoginPrompt = false;

    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    Usuario->OnExit = [this](rtl::TObject* s) { UsuarioExit(s); };
    Usuario->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { UsuarioKeyDown(s, k, sh); };
    Senha->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { SenhaKeyDown(s, k, sh); };
}

// The global is cleared only when it points to this instance, so destroying one window cannot drop
// the pointer to another.
TF_Login_Confirmacao::~TF_Login_Confirmacao() {
    if (F_Login_Confirmacao == this) F_Login_Confirmacao = nullptr;
}

void TF_Login_Confirmacao::FormShow(rtl::TObject*) {
    Query1->Open();
}

// The connected user's name is only a starting value: B_OKClick refuses it unchanged, so another
// must be typed over it.
void TF_Login_Confirmacao::FormActivate(rtl::TObject*) {
    Usuario->SetText(UsuarioBanco());
}

// Every close, confirmed or cancelled, ends the second connection; conectou and current_user are
// plain fields and keep their values.
void TF_Login_Confirmacao::FormClose(rtl::TObject*, rtl::TCloseAction&) {
    Database_Login->Close();
}

void TF_Login_Confirmacao::UsuarioExit(rtl::TObject*) {
    Usuario->SetText(rtl::UpperCase(Usuario->Text()));
}

void TF_Login_Confirmacao::UsuarioKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_ESCAPE) B_Cancela->Click();
}

// Both keys press the buttons, so they run the same handlers as the mouse.
void TF_Login_Confirmacao::SenhaKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_RETURN)
        B_OK->Click();
    else if (Key == rtl::VK_ESCAPE)
        B_Cancela->Click();
}

// Enter moves no focus here: in the password it confirms, elsewhere it does nothing.
void TF_Login_Confirmacao::FormKeyPress(rtl::TObject*, char&) {}

void TF_Login_Confirmacao::B_OKClick(rtl::TObject*) {
    const std::string usuario = rtl::UpperCase(rtl::Trim(Usuario->Text()));
    // Both names are trimmed and upper-cased first, so " ana " still counts as the connected user
    // ANA.
    if (usuario == rtl::UpperCase(rtl::Trim(UsuarioBanco()))) {
        conectou = false;
        rtl::MessageDlg("O usuário de confirmação deve ser diferente do usuário conectado!", rtl::mtError,
                        {rtl::mbOK});
        FocusControl(Usuario);
        return;
    }
    try {
        Query1->Open();
        // An earlier attempt must be closed first, or the Connected test below could report that
        // one as this one's success.
        Database_Login->Close();
        rtl::TDatabase* base = rtl::Session().FindDatabase("Data_Base");
        Database_Login->Params.Clear();
        if (base != nullptr) {
            Database_Login->Params.Assign(base->Params);
            Database_Login->Params.SetValue("SERVER NAME", base->Params.Values("SERVER NAME"));
        }
        // The credentials go in after Assign, which replaces the whole list and would bring back
        // the connected user's name.
        Database_Login->Params.SetValue("USER NAME", Usuario->Text());
        Database_Login->Params.SetValue("PASSWORD", Senha->Text());
        Database_Login->Open();
    } catch (const std::exception&) {
        // every failure is the one answer below
    }
    // Reached after a success and after a caught failure alike, and placed before the branch that
    // returns.
    Database_Login->Params.SetValue("PASSWORD", "");
    if (Database_Login->Connected()) {
        current_user = Usuario->Text();
        conectou = true;
        Close();
        return;
    }
    // The window stays open for another try, with the focus back on the password.
    conectou = false;
    rtl::MessageDlg("Senha e usuário não combinam !", rtl::mtError, {rtl::mbOK});
    FocusControl(Senha);
}

// Only conectou is reset. current_user may still hold a name from an earlier success, so read it
// only when conectou is true.
void TF_Login_Confirmacao::B_CancelaClick(rtl::TObject* Sender) {
    TFilter::B_CancelaClick(Sender);
    conectou = false;
}

// The question runs over the shared connection, with the typed name as a bound value. No employee
// row, or a flag other than 1, answers false.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    rtl::TQuery q("Q_PermiteClienteDev");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT F.PERMITE_CLIENTE_DEV_ROMANEIO FROM MORVA_RH.FUNCIONARIO F WHERE F.USERNAME = :USUARIO");
    q.ParamByName("USUARIO").SetAsString(Usuario->Text());
    q.Open();
    return !q.IsEmpty() && q.FieldByName("PERMITE_CLIENTE_DEV_ROMANEIO")->AsInteger() == 1;
}

} // namespace kortavo
