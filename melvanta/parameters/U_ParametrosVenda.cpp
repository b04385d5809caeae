// The sales-parameters list: reading the rows, the record window for a new row, a change or a
// deletion, the new row's defaults, the flags on open and the DANFE text stored after a post.
#include "melvanta/parameters/U_ParametrosVenda.h"

#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVendaLinha.h"
#include "melvanta/parameters/U_ParametrosVendaPadrao.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/DateUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Shows the sales parameters, one row per company, and sends each new, changed or deleted row
// through a separate record window. Showing the list presses btnLocaliza, which opens MainTable,
// and MainTableAfterOpen then sets the field flags and formats. The buttons create the record
// window in a global pointer and pass MainTable to it; while that pointer is set, the post handler
// takes the DANFE text from the window's memo. The window is then released and, after an insert or
// a change, the list is read again.
TF_ParametrosVenda* F_ParametrosVenda = nullptr;

namespace {

using morva::montagem::Cria;

// The record window goes once the current message has been handled, whatever the operation did.
void LiberaDetalhe() {
    // Release waits for pending messages, so the window may still be finishing an event here.
    // Clearing the pointer at once stops TextoDadosAdicionais from reading a memo that is about to
    // go.
    if (F_ParametrosVendaDetalhe != nullptr) F_ParametrosVendaDetalhe->Release();
    F_ParametrosVendaDetalhe = nullptr;
}

} // namespace

TF_ParametrosVenda::TF_ParametrosVenda(rtl::TComponent* owner) : TCF_EntryGridXE(owner) {
    SetName("F_ParametrosVenda");
    SetCaption("Parâmetros Módulo de Vendas");
    btnFiltro->SetVisible(false);
    btnImprime->SetVisible(false);

    MainTable->SQL.SetText(SelectParametros());
    // Posted rows wait in the dataset's change log until ApplyUpdates sends them;
    // MainTableAfterPost does that for each post.
    MainTable->SetCachedUpdates(true);
    MainTable->UpdateOptions.UpdateTableName = "morva_ven.parametros";
    // The generated statements locate a row by company alone; SetFlagKey in MainTableAfterOpen
    // must name the same key.
    MainTable->UpdateOptions.KeyFields = "CODIGO_EMPRESA";
    MainTable->UpdateOptions.UpdateNonBaseFields = true;
    // Empty required columns are not refused by the dataset, which leaves that check to the
    // database.
    MainTable->UpdateOptions.CheckRequired = false;
    MainTable->FetchOptions.AutoClose = true;
    MainTable->AfterInsert = [this](rtl::TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->BeforePost = [this](rtl::TDataSet* d) { MainTableBeforePost(d); };

    Q_ObservacaoBloqueioDevolucao = std::make_unique<rtl::TFDQuery>("Q_ObservacaoBloqueioDevolucao");
    Q_ObservacaoBloqueioDevolucao->SQL.SetText("SELECT P.CODIGO_EMPRESA\n"
                                               ",   P.ID_SETOR_INDUSTRIA\n"
                                               ",   P.ID_MOTIVO_BLOQUEIO\n"
                                               ",   P.OBSERVACAO\n"
                                               "FROM MORVA_VEN.PARAMETROS P\n"
                                               "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Copied once, at construction; giving MainTable another connection later would not move this
    // query.
    Q_ObservacaoBloqueioDevolucao->Connection = MainTable->Connection;
    Q_ObservacaoBloqueioDevolucao->BeforeOpen = [this](rtl::TDataSet* d) {
        Q_ObservacaoBloqueioDevolucaoBeforeOpen(d);
    };
    DS_ObservacaoBloqueioDevolucao = std::make_unique<rtl::TDataSource>("DS_ObservacaoBloqueioDevolucao");
    DS_ObservacaoBloqueioDevolucao->SetDataSet(Q_ObservacaoBloqueioDevolucao.get());
    MontaConsultasJobs();

    cxGridParametros = Cria<rtl::TcxGrid>(this, "cxGridParametros", this);
    cxGridParametros->SetAlign(rtl::alClient);
    cxGridParametrosDBTV = new rtl::TcxGridDBTableView(this);
    cxGridParametrosDBTV->SetName("cxGridParametrosDBTV");
    cxGridParametrosDBTV->DataController().SetDataSource(dsMainTable.get());
    // The grid is for reading; changes go through the record window, so its defaults and checks
    // are not passed over by typing in a cell.
    cxGridParametrosDBTV->OptionsData.Editing = false;
    cxGridParametrosDBTV->OptionsData.Inserting = false;
    cxGridParametrosDBTV->OptionsData.Deleting = false;
    cxGridParametrosDBTV->OptionsView.ColumnAutoWidth = true;
    cxGridParametrosDBTV->OptionsView.GroupByBox = false;
    cxGridParametrosDBTV->OnDblClick = [this](rtl::TObject* s) { cxGridParametrosDBTVDblClick(s); };
    auto coluna = [this](const char* campo, const char* titulo) {
        rtl::TcxGridColumn* c = cxGridParametrosDBTV->CreateColumn();
        // The component name is the view's name plus the field: RAZAO_SOCIAL gives
        // cxGridParametrosDBTVRAZAO_SOCIAL.
        c->SetName(std::string("cxGridParametrosDBTV") + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->HeaderAlignmentHorz = rtl::taCenter;
        return c;
    };
    cxGridParametrosDBTVCODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa");
    cxGridParametrosDBTVRAZAO_SOCIAL = coluna("RAZAO_SOCIAL", "Razão Social");
    cxGridParametrosLevel1 = cxGridParametros->Levels().Add();
    cxGridParametrosLevel1->SetName("cxGridParametrosLevel1");
    cxGridParametrosLevel1->SetGridView(cxGridParametrosDBTV);

    // Must be attached before the window shows, since FormShow loads the list by pressing this
    // button.
    btnLocaliza->OnClick = [this](rtl::TObject* s) { btnLocalizaClick(s); };
    btnNovo->OnClick = [this](rtl::TObject* s) { btnNovoClick(s); };
    btnAltera->OnClick = [this](rtl::TObject* s) { btnAlteraClick(s); };
    btnExclui->OnClick = [this](rtl::TObject* s) { btnExcluiClick(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
}

// The grid and the second dataset go before the row dataset they read.
TF_ParametrosVenda::~TF_ParametrosVenda() {
    DS_ObservacaoBloqueioDevolucao.reset();
    Q_ObservacaoBloqueioDevolucao.reset();
    // Clears the global just when it points to this window, so closing one instance does not lose
    // track of another.
    if (F_ParametrosVenda == this) F_ParametrosVenda = nullptr;
}

// A non-modal call shows the window without comparing the clocks and leaves it alive. A modal call
// frees the window on every way out after the guard is set, so it must have been created with new
// and the caller must not use it afterwards.
void TF_ParametrosVenda::ExibeParametrosVenda(bool Modal) {
    const double servidor = DataServidor();
    const double local = rtl::Now();
    if (!Modal) {
        Show();
        return;
    }
    struct Libera {
        TF_ParametrosVenda* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{this};
    // 0.125 of a day is three hours. With the server at 12:00 and this computer at 08:30, 09:00 is
    // later than 08:30, so the warning appears and the list does not open; a gap of exactly three
    // hours passes.
    if (servidor - 0.125 > local || servidor + 0.125 < local) {
        rtl::MessageDlg("Data/hora do servidor é muito diferente do computador local.", rtl::mtWarning,
                        {rtl::mbOK});
        return;
    }
    ShowModal();
}

bool TF_ParametrosVenda::Fn_CalculoFaturamentoMetodoM() {
    // The filter is in the SQL, so the mere presence of a row is the answer; an empty table or
    // another method gives false.
    rtl::TFDQuery q;
    q.Connection = MainTable->Connection;
    q.SQL.SetText("select calculo_faturamento               \n"
                  "  from morva.config_morva t              \n"
                  "  where calculo_faturamento = 'METODO_M' ");
    q.Open();
    return !q.IsEmpty();
}

void TF_ParametrosVenda::FormCreate(rtl::TObject* Sender) {
    TCF_EntryGridXE::FormCreate(Sender);
}

void TF_ParametrosVenda::FormShow(rtl::TObject*) {
    btnLocaliza->Click();
}

void TF_ParametrosVenda::btnLocalizaClick(rtl::TObject*) {
    // Open does nothing on a dataset that is already open, so closing first is what makes the
    // query run again.
    MainTable->Close();
    MainTable->Open();
}

void TF_ParametrosVenda::btnNovoClick(rtl::TObject*) {
    F_ParametrosVendaDetalhe = new TF_ParametrosVendaDetalhe(this);
    try {
        // MainTable itself is passed, so a post made by the record window fires this window's
        // handlers. The global pointer has to stay set until the call returns, because
        // MainTableAfterPost reads the memo through it.
        F_ParametrosVendaDetalhe->NovoRegistro(*MainTable);
    } catch (...) {
        // A failure gets the same clean-up and reload as a success, and then the exception goes on
        // to the caller.
        LiberaDetalhe();
        btnLocaliza->Click();
        throw;
    }
    LiberaDetalhe();
    btnLocaliza->Click();
}

void TF_ParametrosVenda::btnAlteraClick(rtl::TObject*) {
    F_ParametrosVendaDetalhe = new TF_ParametrosVendaDetalhe(Application);
    try {
        // Works on the row the list is on. The reload comes after LiberaDetalhe, when the record
        // window no longer needs that position.
        F_ParametrosVendaDetalhe->AlteraRegistro(*MainTable);
    } catch (...) {
        LiberaDetalhe();
        btnLocaliza->Click();
        throw;
    }
    LiberaDetalhe();
    btnLocaliza->Click();
}

void TF_ParametrosVenda::btnExcluiClick(rtl::TObject*) {
    F_ParametrosVendaDetalhe = new TF_ParametrosVendaDetalhe(this);
    try {
        F_ParametrosVendaDetalhe->ExcluiRegistro(*MainTable, true, rtl::mrNone);
    } catch (...) {
        LiberaDetalhe();
        throw;
    }
    // No reload follows a deletion here, unlike after an insert or a change.
    LiberaDetalhe();
}

void TF_ParametrosVenda::cxGridParametrosDBTVDblClick(rtl::TObject* Sender) {
    btnAlteraClick(Sender);
}

void TF_ParametrosVenda::MainTableAfterInsert(rtl::TDataSet* DataSet) {
    // Nearly three hundred values: the controls are not told of each one; the record window
    // reads the row when it shows.
    dsMainTable->Enabled = false;
    // The destructor switches the data source back on even when a default value raises; otherwise
    // the grid would stay cut off from the table.
    struct Religa {
        rtl::TDataSource& fonte;
        ~Religa() { fonte.Enabled = true; }
    } religa{*dsMainTable};
    AplicaValoresPadrao(*DataSet);
}

std::string TF_ParametrosVenda::TextoDadosAdicionais() const {
    // The memo's own text: the lines with breaks between them, none added after the last.
    if (F_ParametrosVendaDetalhe != nullptr) return F_ParametrosVendaDetalhe->mmDados->Text();
    const rtl::TField* f = MainTable->FindField("DADOS_ADICIONAIS_DANFE");
    // A column absent from the query and a null value both give empty text.
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

void TF_ParametrosVenda::MainTableAfterPost(rtl::TDataSet* DataSet) {
    {
        rtl::TFDQuery bloco;
        bloco.Connection = MainTable->Connection;
        bloco.SQL.SetText("begin   \n"
                          "  UPDATE MORVA_VEN.PARAMETROS                          \n"
                          "  SET DADOS_ADICIONAIS_DANFE = :DADOS_ADICIONAIS_DANFE \n"
                          "  WHERE  CODIGO_EMPRESA = :CODIGO_EMPRESA        ;     \n"
                          "commit;                                                \n"
                          "end ;                                                  ");
        // The text travels as a bound parameter, so quotes and line breaks in it need no escaping.
        bloco.ParamByName("DADOS_ADICIONAIS_DANFE").SetAsString(TextoDadosAdicionais());
        bloco.ParamByName("CODIGO_EMPRESA").SetAsFloat(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
        bloco.ExecSQL();
    }
    TCF_EntryGridXE::MainTableAfterPost(DataSet);
    // A post alone has just filled the change log; this sends it to the server. The -1 sets no
    // limit on the number of row errors before the run stops.
    MainTable->ApplyUpdates(-1);
    // Applied inside the save's transaction the change would stay in the log and the record
    // window's own apply would send it again (an insert twice is a key violation).
    MainTable->CommitUpdates();
}

void TF_ParametrosVenda::MainTableAfterOpen(rtl::TDataSet* DataSet) {
    TCF_EntryGridXE::MainTableAfterOpen(DataSet);
    // Company becomes the sole field in the where clause, so an update finds its row even if
    // another column has changed on the server since it was read.
    SetFlagKey(*MainTable, {"CODIGO_EMPRESA"});
    // A flag set of 0 keeps these columns out of the generated updates. It runs after SetFlagKey
    // and replaces the whole set, so the key must not be in this list.
    SetFlagField(*MainTable, ColunasNaoGravadas(*MainTable), 0);
    AplicaFormatosParametros(*MainTable);
}

void TF_ParametrosVenda::Q_ObservacaoBloqueioDevolucaoBeforeOpen(rtl::TDataSet*) {
    // The company is bound at each opening from MainTable's current row. After a move to another
    // row the query must be closed and opened again to follow it.
    Q_ObservacaoBloqueioDevolucao->ParamByName("CODIGO_EMPRESA")
        .SetAsFloat(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
}

} // namespace melvanta
