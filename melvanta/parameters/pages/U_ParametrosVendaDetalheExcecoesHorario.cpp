// The hour-exception dialog: the user chosen among the company's employees without an exception
// anywhere, and the two hours; its save stores the exception at once.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoesHorario.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Edits one user's exception hours on the current row of MainTable, through edits bound to the
// data source passed in. The user name reaches the row by two paths that meet: the button's lookup
// writes the chosen name and then calls the same check that runs on leaving the edit, and that
// check stores the name as the employee table returns it. The pointer below refers to the window
// built last and goes back to null when that window is destroyed.
TF_ParametrosVendaDetalheExcecoesHorario* F_ParametrosVendaDetalheExcecoesHorario = nullptr;

using morva::montagem::Cria;

TF_ParametrosVendaDetalheExcecoesHorario::TF_ParametrosVendaDetalheExcecoesHorario(rtl::TComponent* owner,
                                                                                   rtl::TDataSource* fonte)
    : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalheExcecoesHorario");
    SetCaption("Detalhe Exceções");
    SetBounds(Left(), Top(), 438, 164);
    // Makes a label and a bound edit as a pair. The label is named after the edit, as in
    // LabeledtUsuario, which keeps the two component names distinct.
    auto edit = [&](const char* nome, const char* coluna, const char* rotulo) {
        Cria<rtl::TLabel>(this, std::string("Label") + nome, this)->SetCaption(rotulo);
        auto* e = Cria<rtl::TDBEdit>(this, nome, this);
        e->SetDataSource(fonte);
        e->SetDataField(coluna);
        return e;
    };
    edtUsuario = edit("edtUsuario", "USUARIO", "Usuário");
    btnUsuario = Cria<rtl::TSpeedButton>(this, "btnUsuario", this);
    cxdbHoraInicial = edit("cxdbHoraInicial", "HORARIO_INICIAL", "Hora Inicial");
    cxdbHoraFinal = edit("cxdbHoraFinal", "HORARIO_FINAL", "Hora Final");
    btnUsuario->OnClick = [this](rtl::TObject* s) { btnUsuarioClick(s); };
    edtUsuario->OnExit = [this](rtl::TObject* s) { edtUsuarioExit(s); };
    F_ParametrosVendaDetalheExcecoesHorario = this;
}

TF_ParametrosVendaDetalheExcecoesHorario::~TF_ParametrosVendaDetalheExcecoesHorario() {
    // Cleared only while it still points here, so destroying an older window leaves the pointer to
    // a newer one in place.
    if (F_ParametrosVendaDetalheExcecoesHorario == this) F_ParametrosVendaDetalheExcecoesHorario = nullptr;
}

void TF_ParametrosVendaDetalheExcecoesHorario::btnUsuarioClick(rtl::TObject*) {
    if (MainTable == nullptr || NO_Update) return;
    const rtl::TField* empresa = MainTable->FieldByName("CODIGO_EMPRESA");
    // A null company becomes 0, and the integer step keeps decimals out of the SQL text.
    const std::string codigo =
        std::to_string(static_cast<long long>(empresa->IsNull() ? 0.0 : empresa->AsFloat()));
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT F.USERNAME \"Usuário\" FROM MORVA_RH.FUNCIONARIO F WHERE F.USERNAME IS NOT NULL AND "
        "F.CODIGO_EMPRESA = " +
            codigo +
            "  AND NOT EXISTS(SELECT 1 FROM MORVA_VEN.USUARIO_EXCECAO_HORARIO UE WHERE UE.USUARIO = "
            "F.USERNAME)",
        1, 1, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    // A field can be written only in edit or insert state; a row already in one of them keeps its
    // state, so a new row stays an insert.
    if (MainTable->State() != rtl::dsEdit && MainTable->State() != rtl::dsInsert) MainTable->Edit();
    MainTable->FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    // Called by hand because a name set from code does not pass through the edit's exit event.
    edtUsuarioExit(btnUsuario);
}

void TF_ParametrosVendaDetalheExcecoesHorario::edtUsuarioExit(rtl::TObject*) {
    if (MainTable == nullptr) return;
    const std::string nome = rtl::Trim(edtUsuario->Text());
    // An empty name passes without a message, so the user can leave the edit and choose later with
    // the button.
    if (nome.empty()) return;
    const rtl::Variant achado =
        BuscaValor("MORVA_RH.FUNCIONARIO", "USERNAME", "USERNAME", "", rtl::Variant(nome));
    if (achado.IsNull()) {
        rtl::MessageDlg("Usuário náo encontrado, por favor verifique", rtl::mtError, {rtl::mbOK});
        // Abort raises a silent exception: the message above is the only one shown, and the
        // assignment below is not reached.
        rtl::Abort();
    }
    if (MainTable->State() != rtl::dsEdit && MainTable->State() != rtl::dsInsert) MainTable->Edit();
    // Stores the name found and not the typed text, so blanks typed around it are dropped.
    MainTable->FieldByName("USUARIO")->SetValue(achado);
}

} // namespace melvanta
