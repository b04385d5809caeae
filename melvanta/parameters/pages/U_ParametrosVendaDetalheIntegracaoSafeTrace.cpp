// The sub-tabs "Safe Trace - Garantia Procedência" and "JCOM" of the tab "Integração": the
// traceability service's access and failure notification, the customers taking part (a flag of
// the customer, shared by every company and written at once), and three JCOM switches.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Each row gives a control's kind, its name, the column it is bound to (null for labels, groups
// and buttons), its caption and its parent. A radio's last entry lists its choices as label=value,
// so "Integrar direto na Entidade" stores E and "Gerar Pré-Cadastro de Cliente" stores P. A
// group's row stands before the rows that name it as parent. The participants' group gets only its
// buttons here; LigaIntegracaoSafeTrace adds the grid.
std::vector<TCampoPagina> CamposIntegracaoSafeTrace() {
    constexpr const char* p = "tabSafeTrace";
    constexpr const char* w = "GroupBoxWebServiceSafeTrace";
    constexpr const char* n = "GroupBoxNotificacaoSafeTrace";
    constexpr const char* c = "GroupBoxClientesSafeTrace";
    return {
        {T::Check, "ckbRealizaIntegracaoSafeTrace", "INTEGRA_SAFE_TRACE", "Realiza Integração Safe Trace", p,
         nullptr},
        {T::Grupo, w, nullptr, "Web Service", p, nullptr},
        {T::Rotulo, "LabelUsuarioSafeTrace", nullptr, "Usuário", w, nullptr},
        {T::Edit, "edtUsuarioSafeTrace", "USUARIO_SAFE_TRACE", nullptr, w, nullptr},
        {T::Rotulo, "LabelSenhaSafeTrace", nullptr, "Senha", w, nullptr},
        {T::Edit, "edtSenhaSafeTrace", "SENHA_SAFE_TRACE", nullptr, w, nullptr},
        {T::Rotulo, "LabelHostSafeTrace", nullptr, "Host", w, nullptr},
        {T::Edit, "edtHostSafeTrace", "HOST_SAFE_TRACE", nullptr, w, nullptr},
        {T::Rotulo, "LabelUrlSafeTrace", nullptr, "URL", w, nullptr},
        {T::Edit, "edtUrlSafeTrace", "URL_SAFE_TRACE", nullptr, w, nullptr},
        {T::Grupo, n, nullptr, "Notificação em caso de falha de envio/estrutura", p, nullptr},
        {T::Rotulo, "LabelDestinatarioSafeTrace", nullptr, "Destinatário", n, nullptr},
        {T::Edit, "edtDestinatarioSafeTrace", "DESTINATARIO_SAFE_TRACE", nullptr, n, nullptr},
        {T::Rotulo, "LabelAutoTextoSafeTrace", nullptr, "Auto Texto", n, nullptr},
        {T::Edit, "edtAutoTextoSafeTrace", "ID_AUTO_TEXTO_SAFE_TRACE", nullptr, n, nullptr},
        {T::Botao, "btnAutoTextoSafeTrace", nullptr, nullptr, n, nullptr},
        {T::Texto, "txtAutoTextoSafeTrace", "DESC_AUTO_TEXTO_SAFE_TRACE", nullptr, n, nullptr},
        {T::Grupo, c, nullptr, "Clientes Ativos na Integração", p, nullptr},
        {T::Botao, "btnIncluirClienteSafeTrace", nullptr, nullptr, c, nullptr},
        {T::Botao, "btnExcluirClienteSafeTrace", nullptr, nullptr, c, nullptr},
        // JCOM
        {T::Check, "cbxAtualizaStatus", "ATUALIZA_STATUS_PEDIDO_JCOM",
         "Atualiza Status no Faturamento, Cancelamento e Aprovação dos Pedidos", "tabJCOM", nullptr},
        {T::Check, "cbxAgrupaPedido", "AGRUPA_PEDIDOS", "Agrupa Pedido de Mesmo Cliente e Data de Entrega",
         "tabJCOM", nullptr},
        {T::Radio, "rgIntegracaoClienteJCOM", "INTEGRACAO_CLIENTE_JCOM", "Integração Cliente", "tabJCOM",
         "Integrar direto na Entidade=E|Gerar Pré-Cadastro de Cliente=P"},
    };
}

// Ties the edit to its lookup button, key column and description column. The lookup's result is
// its first column, "Código". The edit's check is its own, in edtAutoTextoSafeTraceExit, and that
// check repeats the condition ID_PROCESSO_NOTIFICACAO = 7; change both together, or the lookup
// would offer texts that the exit then refuses.
std::vector<TMembroFamilia> MembrosIntegracaoSafeTrace() {
    return {
        {"edtAutoTextoSafeTrace", "btnAutoTextoSafeTrace", "ID_AUTO_TEXTO_SAFE_TRACE",
         "DESC_AUTO_TEXTO_SAFE_TRACE",
         "SELECT ATXT.ID_AUTO_TEXTO \"Código\", ATXT.NOME \"Descrição\", ATXT.ASSUNTO \"Assunto\"\n"
         "  FROM MORVA.AUTO_TEXTO ATXT\n WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 7\n ORDER BY "
         "ATXT.ID_AUTO_TEXTO",
         1, 2, 2, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, true},
    };
}

} // namespace paginas

namespace {

// HabilitaIntegracaoSafeTrace goes through these two lists by name, so a control added to the page
// follows the check box only once it is listed here.
const char* const kEditsSafeTrace[] = {"edtHostSafeTrace",         "edtUrlSafeTrace",
                                       "edtUsuarioSafeTrace",      "edtSenhaSafeTrace",
                                       "edtDestinatarioSafeTrace", "edtAutoTextoSafeTrace"};
const char* const kBotoesSafeTrace[] = {"btnAutoTextoSafeTrace", "btnIncluirClienteSafeTrace",
                                        "btnExcluirClienteSafeTrace"};

} // namespace

void TF_ParametrosVendaDetalhe::LigaIntegracaoSafeTrace() {
    if (auto* e = Controle<rtl::TCustomEdit>("edtSenhaSafeTrace")) e->PasswordChar = '*';
    if (auto* c = Controle<rtl::TDBCheckBox>("ckbRealizaIntegracaoSafeTrace"))
        c->OnClick = [this, c](rtl::TObject*) {
            // Clicks are ignored until the global window pointer is set; the state for the loaded
            // row comes from Passo35SafeTrace instead.
            if (F_ParametrosVendaDetalhe != nullptr) HabilitaIntegracaoSafeTrace(c->Checked());
        };
    if (auto* e = Controle<rtl::TWinControl>("edtAutoTextoSafeTrace"))
        e->OnExit = [this](rtl::TObject* s) { edtAutoTextoSafeTraceExit(s); };
    if (auto* b = Controle<rtl::TControl>("btnIncluirClienteSafeTrace")) {
        b->SetHint("Incluir Clientes Integração Safe Trace");
        b->OnClick = [this](rtl::TObject* s) { btnIncluirClienteSafeTraceClick(s); };
    }
    if (auto* b = Controle<rtl::TControl>("btnExcluirClienteSafeTrace")) {
        b->SetHint("Excluir Cliente Integração Safe Trace");
        b->OnClick = [this](rtl::TObject* s) { btnExcluirClienteSafeTraceClick(s); };
    }
    // The participants' grid: read-only, no group-by box.
    auto* grupo = Controle<rtl::TWinControl>("GroupBoxClientesSafeTrace");
    cxGridClientesSafeTrace = new rtl::TcxGrid(this);
    cxGridClientesSafeTrace->SetName("cxGridClientesSafeTrace");
    if (grupo != nullptr) cxGridClientesSafeTrace->SetParent(grupo);
    auto* vista = new rtl::TcxGridDBTableView(this);
    vista->SetName("cxGridClientesSafeTraceDBTableView1");
    vista->DataController().SetDataSource(DS_ClientesSafeTrace.get());
    vista->OptionsData.Editing = false;
    vista->OptionsData.Inserting = false;
    vista->OptionsData.Deleting = false;
    vista->OptionsView.GroupByBox = false;
    const std::pair<const char*, const char*> colunas[] = {
        {"CODIGO_CLIENTE", "Código"}, {"CGC", "CNPJ"}, {"RAZAO_SOCIAL", "Razão Social"}};
    for (const auto& [campo, titulo] : colunas) {
        rtl::TcxGridColumn* c = vista->CreateColumn();
        // The column's name is the view's name with the field appended, for example
        // cxGridClientesSafeTraceDBTableView1CGC, which keeps the names distinct among the
        // window's components.
        c->SetName(std::string("cxGridClientesSafeTraceDBTableView1") + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->HeaderAlignmentHorz = rtl::taCenter;
    }
    // A cxGrid shows a view only through a level, so without this link the grid would stay blank.
    rtl::TcxGridLevel* nivel = cxGridClientesSafeTrace->Levels().Add();
    nivel->SetName("cxGridClientesSafeTraceLevel1");
    nivel->SetGridView(vista);
}

// Runs from the check box's click and from the show step. The edits turn read-only and grey rather
// than disabled, so their text can still be selected, while the buttons are disabled outright.
void TF_ParametrosVendaDetalhe::HabilitaIntegracaoSafeTrace(bool ligado) {
    for (const char* nome : kEditsSafeTrace)
        if (auto* e = Controle<rtl::TCustomEdit>(nome)) {
            e->SetReadOnly(!ligado);
            e->SetColor(ligado ? rtl::clWindow : rtl::clBtnFace);
        }
    for (const char* nome : kBotoesSafeTrace)
        if (auto* b = Controle<rtl::TControl>(nome)) b->SetEnabled(ligado);
    // Closed in both cases: switching off empties the grid, and switching on reads the
    // participants afresh, since opening a query that is already open would not read it again.
    Q_ClientesSafeTrace->Close();
    if (!ligado) return;
    Q_ClientesSafeTrace->Connection = Global_Library->DBXConnection;
    Q_ClientesSafeTrace->Open();
}

// Takes the switches from the row's columns, not from the check boxes, and treats only the value 1
// as on. The delivery fee by sector is set in the same step.
void TF_ParametrosVendaDetalhe::Passo35SafeTrace() {
    HabilitaIntegracaoSafeTrace(Numero("INTEGRA_SAFE_TRACE") == 1);
    HabilitaTaxaEntregaSetor(Numero("TAXA_ENTREGA_SETOR") == 1);
}

// An id of 0 just empties the description. Any other id must be found, or the description is
// emptied, the user is warned and the focus goes back to the edit.
void TF_ParametrosVendaDetalhe::edtAutoTextoSafeTraceExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const double id = Numero("ID_AUTO_TEXTO_SAFE_TRACE");
    // The row has to be in edit mode before a field is assigned, and both the empty and the found
    // case write the description.
    PoeEmEdicao();
    rtl::TField* descricao = MainTable->FieldByName("DESC_AUTO_TEXTO_SAFE_TRACE");
    if (id == 0) {
        descricao->SetValue(rtl::Variant(std::string()));
        return;
    }
    // With the process condition in the search, an id that exists under another process is refused
    // just like an unknown one.
    const rtl::Variant nome = BuscaValor("MORVA.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO",
                                         "ID_PROCESSO_NOTIFICACAO = 7", rtl::Variant(id));
    if (nome.IsNull()) {
        descricao->SetValue(rtl::Variant(std::string()));
        rtl::MessageDlg("ATENÇÃO! Auto Texto não localizado. Por favor verifique.", rtl::mtWarning,
                        {rtl::mbOK});
        FocaControle("edtAutoTextoSafeTrace");
        // Abort raises the silent exception, so the caller's remaining steps do not run. The id
        // typed stays in its column for correction.
        rtl::Abort();
    }
    descricao->SetValue(nome);
}

// The flag belongs to the customer: set and committed at once, whatever becomes of the row.
void TF_ParametrosVendaDetalhe::AtualizaClienteSafeTrace(bool ativo, double codigoCliente) {
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    // The COMMIT inside the block ends the transaction of the whole session, so other pending work
    // on this connection is committed along with the flag.
    q.SQL.SetText("BEGIN\n"
                  "UPDATE MORVA_FIN.CLIENTE SET ATIVO_SAFE_TRACE = :ATIVO_SAFE_TRACE WHERE CODIGO_CLIENTE = "
                  ":CODIGO_CLIENTE;\n"
                  "COMMIT;\n"
                  "END;");
    q.ParamByName("ATIVO_SAFE_TRACE").SetAsInteger(ativo ? 1 : 0);
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q.ExecSQL();
}

void TF_ParametrosVendaDetalhe::btnIncluirClienteSafeTraceClick(rtl::TObject*) {
    auto* b = Controle<rtl::TControl>("btnIncluirClienteSafeTrace");
    if (NO_Update || b == nullptr || !b->Enabled()) return;
    // Offers only customers whose flag is 0, so those already taking part do not appear, nor does
    // one whose flag is null. The choice comes back as the customer's code, and as null when
    // nothing was chosen.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT cl.codigo_cliente \"Código\", cl.cgc \"CNPJ\", cl.razao_social \"Razão "
        "Social\"\n  FROM MORVA_FIN.CLIENTE cl\n WHERE cl.ativo_safe_trace = 0\n"
        " ORDER BY cl.razao_social",
        1, 3, 2, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    AtualizaClienteSafeTrace(true, ConverteTextoNumero(escolhido.AsString(), 0));
    // Read again so that the customer just added shows in the grid.
    Q_ClientesSafeTrace->Close();
    Q_ClientesSafeTrace->Open();
}

// Only the customer's flag is cleared after the confirmation; the customer's record stays and can
// be included again later.
void TF_ParametrosVendaDetalhe::btnExcluirClienteSafeTraceClick(rtl::TObject*) {
    if (NO_Update) return;
    if (rtl::MessageDlg("Deseja excluir o Cliente selecionado?", rtl::mtConfirmation,
                        {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    rtl::TFDQuery& q = *Q_ClientesSafeTrace;
    // The code must be read before the query is closed below, as the current row is gone after
    // that.
    const double codigo = q.Active() && !q.IsEmpty() ? q.FieldByName("CODIGO_CLIENTE")->AsFloat() : 0;
    AtualizaClienteSafeTrace(false, codigo);
    q.Close();
    q.Open();
}

} // namespace melvanta
