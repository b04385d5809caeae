// The companies dialog of credit and collection: its list is never applied; each "Incluir" click
// updates the company's flag with its own statement.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Points to the dialog made last: the constructor sets it as its final step, and the destructor
// clears it.
TF_ParametrosVendaDetalheParticipaCreditoCobranca* F_ParametrosVendaDetalheParticipaCreditoCobranca = nullptr;

using morva::montagem::Cria;

// Builds the query, its source and the grid in that order, as each is handed to the next. The
// query is set up but not opened here.
TF_ParametrosVendaDetalheParticipaCreditoCobranca::TF_ParametrosVendaDetalheParticipaCreditoCobranca(
    rtl::TComponent* owner, bool somenteLeitura)
    : TCF_Single_FormXE(owner), somenteLeitura_(somenteLeitura) {
    SetName("F_ParametrosVendaDetalheParticipaCreditoCobranca");
    SetCaption("Participa Crédito e Cobrança");
    Position = rtl::poMainFormCenter;
    Q_EmpresaFilial = std::make_unique<rtl::TFDQuery>("Q_EmpresaFilial");
    // Used without a null test, so the library must exist before the dialog is made.
    Q_EmpresaFilial->Connection = Global_Library->DBXConnection;
    // The quoted aliases become the field names exactly as written, accents and case included. The
    // grid columns and the click handler look the fields up by them, so a changed alias must be
    // changed there too.
    Q_EmpresaFilial->SQL.SetText(
        "SELECT E.CODIGO_EMPRESA \"Codigo\", E.RAZAO_SOCIAL \"Razão_Social\", E.FANTASIA \"Nome Fantasia\",\n"
        "       E.CGC \"CGC\", E.PARTICIPA_CREDITO_COBRANCA\n"
        "  FROM MORVA_FIS.EMPRESA E\n"
        " WHERE NOT EXISTS (SELECT 1 FROM MORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)\n"
        " ORDER BY E.CODIGO_EMPRESA");
    // Keeps the handler's Post in memory. Without it that Post would try to write the row a second
    // time, after the handler's own UPDATE.
    Q_EmpresaFilial->SetCachedUpdates(true);
    DS_EmpresaFilial = std::make_unique<rtl::TDataSource>("DS_EmpresaFilial");
    DS_EmpresaFilial->SetDataSet(Q_EmpresaFilial.get());

    gridEmpresaFilial = Cria<rtl::TcxGrid>(this, "gridEmpresaFilial", this);
    gridEmpresaFilialDBTableView1 = new rtl::TcxGridDBTableView(this);
    gridEmpresaFilialDBTableView1->SetName("gridEmpresaFilialDBTableView1");
    gridEmpresaFilialDBTableView1->DataController().SetDataSource(DS_EmpresaFilial.get());
    gridEmpresaFilialDBTableView1->OptionsView.GroupByBox = false;
    // Returns the new column so that the caller can go on setting it: the first three are closed
    // to editing, while "Incluir" is kept in a member and gets its check values.
    auto coluna = [this](const char* nome, const char* campo, const char* titulo) {
        rtl::TcxGridColumn* c = gridEmpresaFilialDBTableView1->CreateColumn();
        c->SetName(nome);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        return c;
    };
    coluna("columnFilial", "Codigo", "Filial")->Options.Editing = false;
    coluna("columnRazaoSocial", "Razão_Social", "Razão_Social")->Options.Editing = false;
    coluna("columnCGC", "CGC", "CGC")->Options.Editing = false;
    columnIncluir = coluna("columnIncluir", "PARTICIPA_CREDITO_COBRANCA", "Incluir");
    // The same 1 and 0 that the click handler writes, so the box shows the stored flag.
    columnIncluir->Properties.ValueChecked = rtl::Variant(std::int64_t(1));
    columnIncluir->Properties.ValueUnchecked = rtl::Variant(std::int64_t(0));
    columnIncluir->Properties.OnEditValueChanged = [this](rtl::TObject* s) {
        columnIncluirPropertiesEditValueChanged(s);
    };
    rtl::TcxGridLevel* nivel = gridEmpresaFilial->Levels().Add();
    nivel->SetName("gridEmpresaFilialLevel1");
    nivel->SetGridView(gridEmpresaFilialDBTableView1);
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    F_ParametrosVendaDetalheParticipaCreditoCobranca = this;
}

TF_ParametrosVendaDetalheParticipaCreditoCobranca::~TF_ParametrosVendaDetalheParticipaCreditoCobranca() {
    // If a later dialog has taken over the global pointer, it is left alone.
    if (F_ParametrosVendaDetalheParticipaCreditoCobranca == this) F_ParametrosVendaDetalheParticipaCreditoCobranca = nullptr;
    // The source goes first because it points to the query.
    DS_EmpresaFilial.reset();
    Q_EmpresaFilial.reset();
}

// The style sheet's look is the headless layer's own; nothing to apply.
void TF_ParametrosVendaDetalheParticipaCreditoCobranca::FormShow(rtl::TObject*) {}

void TF_ParametrosVendaDetalheParticipaCreditoCobranca::columnIncluirPropertiesEditValueChanged(rtl::TObject*) {
    rtl::TFDQuery& q = *Q_EmpresaFilial;
    // With a closed or empty list there is no current row whose flag could change.
    if (!q.Active() || q.IsEmpty()) return;
    // The company's flag is shared by every window: a user who may not update changes nothing.
    if (somenteLeitura_) return;
    rtl::TField* flag = q.FieldByName("PARTICIPA_CREDITO_COBRANCA");
    // The new value is the opposite of what the row holds, not what the editor shows: null or 0
    // becomes 1, and 1 or another non-zero value becomes 0.
    const int novo = !flag->IsNull() && flag->AsFloat() != 0 ? 0 : 1;
    // A separate query does the write, so the list keeps its position and need not be reopened.
    rtl::TFDQuery u;
    u.Connection = Global_Library->DBXConnection;
    u.SQL.SetText("UPDATE MORVA_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA = :PARTICIPA_CREDITO_COBRANCA\n"
                  " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    u.ParamByName("PARTICIPA_CREDITO_COBRANCA").SetAsInteger(novo);
    u.ParamByName("CODIGO_EMPRESA").SetAsFloat(q.FieldByName("Codigo")->AsFloat());
    // Runs before the grid's row is touched: if the statement raises an error, the row still shows
    // the old flag.
    u.ExecSQL();
    // The grid shows the new state; its cache is never applied.
    if (q.State() != rtl::dsEdit) q.Edit();
    flag->SetValue(rtl::Variant(std::int64_t(novo)));
    // Ends the edit so that the next click starts from the new value.
    q.Post();
}

void TF_ParametrosVendaDetalheParticipaCreditoCobranca::B_SairClick(rtl::TObject* Sender) {
    TCF_Single_FormXE::B_SairClick(Sender);
}

} // namespace melvanta
