// TF_Solicita_Alteracao_Limite_Credito: the request list, its filters, permission and colours.
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Lists credit limit requests by customer and period and passes creating, changing and deleting
// them to a detail window that works on this window's MainTable. The constructor builds the grid,
// the SQL and the handlers; FormCreate then creates the detail window and sets the period, and
// FormShow loads the list and checks permission. Filters reach the query only through
// AbreSolicitacoes. Both windows are reached through global pointers, so the detail pointer is
// valid only between FormCreate and FormDestroy. An order can also use the detail window without
// showing this list.
TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito = nullptr;

namespace {

using montagem::Cria;

constexpr rtl::TColor kFundoSelecionado = static_cast<rtl::TColor>(6956042);
constexpr rtl::TColor kBranco = static_cast<rtl::TColor>(0xFFFFFF);

// Customer 0 turns the customer filter off. DATA_FINAL + 1 takes in requests made during the last
// day: with both dates on the 10th, the range runs from the 10th at 00:00 to the 11th at 00:00.
// INFO_SITUACAO is computed here and is not a column of the table; the cell colouring compares its
// text, so a changed label must be changed there too.
constexpr const char* kSolicitacoes = R"(SELECT /*PRG# 9086*/ LS.ID_LIMITE_SOLICITACAO, LS.CODIGO_CLIENTE, LS.DATA, LS.USUARIO,
       LS.VALOR_SOLICITADO, LS.SITUACAO,
       DECODE(LS.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') INFO_SITUACAO,
       LS.DATA_SITUACAO, LS.VALOR_ANTERIOR, LS.MOTIVO, LS.VALOR_APROVADO, LS.VALOR_RECOMENDADO, LS.OBSERVACAO,
       LS.SEQUENCIAL_SITUACAO_CLIENTE, LS.SITUACAO_APROVADA, LS.DATA_APROVACAO, LS.USUARIO_APROVACAO,
       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, LS.ORIGEM,
       DECODE(LS.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo', 'ES', 'Entidade Solicitação',
              'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO
  FROM MORVA_FIN.LIMITE_SOLICITACAO LS
  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LS.CODIGO_CLIENTE
 WHERE (LS.CODIGO_CLIENTE = :codigo_cliente OR :codigo_cliente = 0)
   AND LS.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1
 ORDER BY LS.DATA)";

constexpr const char* kClientes = "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", "
                                  "C.CGC \"CNPJ\"\n  FROM MORVA_FIN.CLIENTE C\n ORDER BY 2";

} // namespace

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(rtl::TComponent* owner)
    : TF_EntryGrid5(owner) {
    SetName("F_Solicita_Alteracao_Limite_Credito");
    SetCaption("Solicitação de Limite de Crédito");
    F_Solicita_Alteracao_Limite_Credito = this;
    pnFiltro = Cria<rtl::TPanel>(this, "pnFiltro", this);
    Label1 = CriaComLegenda<rtl::TLabel>(this, pnFiltro, "Label1", "Cliente");
    edtCliente = Cria<rtl::TEdit>(this, "edtCliente", pnFiltro);
    B_ClienteSolicitaLimite = Cria<rtl::TSpeedButton>(this, "B_ClienteSolicitaLimite", pnFiltro);
    lblCliente = CriaComLegenda<rtl::TLabel>(this, pnFiltro, "lblCliente", "< Todos >");
    edtDataInicial = Cria<rtl::TDateTimePicker>(this, "edtDataInicial", pnFiltro);
    edtDataFinal = Cria<rtl::TDateTimePicker>(this, "edtDataFinal", pnFiltro);
    Localiza1 = rtl::NewItem(this, PopupMenu1->Items(), "&Localiza", rtl::TextToShortCut("F9"), nullptr, "Localiza1");
    // Goes through the button, so F9 and a mouse click take the same path.
    Localiza1->OnClick = [this](rtl::TObject*) { B_Localiza->Click(); };

    gridManutencaoCredito = Cria<rtl::TcxGrid>(this, "gridManutencaoCredito", this);
    // Created without a parent; it becomes part of the grid only when it is set on a level further
    // down.
    auto* v = Cria<rtl::TcxGridDBBandedTableView>(this, "gridManutencaoCreditoDBBandedTableView1", nullptr);
    gridManutencaoCreditoDBBandedTableView1 = v;
    // Bands are addressed by position below: 0 is the request, 1 the approval. Adding a band ahead
    // of these would shift the columns into the wrong one.
    v->AddBand("Solicitação");
    v->AddBand("Aprovação");
    ColunaDeBanda(v, 0, "ID_LIMITE_SOLICITACAO", "ID");
    ColunaDeBanda(v, 0, "ORIGEM_SOLICITACAO", "Origem");
    ColunaDeBanda(v, 0, "CODIGO_CLIENTE", "Código Cliente");
    ColunaDeBanda(v, 0, "RAZAO_SOCIAL", "Razão Social");
    ColunaDeBanda(v, 0, "DATA", "Data");
    ColunaDeBanda(v, 0, "USUARIO", "Usuário");
    ColunaDeBanda(v, 0, "MOTIVO", "Motivo");
    ColunaDeBanda(v, 0, "VALOR_SOLICITADO", "Valor");
    ColunaDeBanda(v, 1, "VALOR_APROVADO", "Valor");
    ColunaDeBanda(v, 1, "DATA_APROVACAO", "Data");
    ColunaDeBanda(v, 1, "USUARIO_APROVACAO", "Usuário");
    ColunaDeBanda(v, 1, "INFO_SITUACAO", "Situação");
    v->DataController().KeyFieldNames = "ID_LIMITE_SOLICITACAO";
    v->DataController().SetDataSource(DS_MainTable.get());
    gridManutencaoCredito->Levels().Add()->SetGridView(v);
    // The last bool parameter is left untouched, so the handler only adjusts the colours and the
    // grid still draws the cell itself.
    v->OnCustomDrawCell = [this](rtl::TcxCustomGridTableView*, rtl::TcxCanvas* c, rtl::TcxGridTableDataCellViewInfo* i,
                                 bool&) { gridManutencaoCreditoCustomDrawCell(c, i); };
    v->OnDblClick = [this](rtl::TObject*) { B_Altera->Click(); };
    cxGridBandTV = v;

    MainTable->SQL.SetText(kSolicitacoes);
    // Only the columns of the request itself are written. The approval columns are left out, so a
    // new row takes the table's defaults for them.
    UPD_MainTable->InsertSQL.SetText(
        "INSERT /*PRG# 9086*/ INTO MORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO,\n"
        "  MOTIVO, VALOR_SOLICITADO, SITUACAO, ORIGEM)\n"
        "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM)");
    // Only the reason and the requested amount are saved; a change to another field of the row
    // would not reach the table. The OLD_ prefix binds the key as it was before the edit.
    UPD_MainTable->ModifySQL.SetText("UPDATE /*PRG# 9086*/ MORVA_FIN.LIMITE_SOLICITACAO SET MOTIVO = :MOTIVO,\n"
                                     "  VALOR_SOLICITADO = :VALOR_SOLICITADO\n"
                                     " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    UPD_MainTable->DeleteSQL.SetText("DELETE /*PRG# 9086*/ FROM MORVA_FIN.LIMITE_SOLICITACAO\n"
                                     " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    MainTable->AfterInsert = [this](rtl::TDataSet* d) { MainTableAfterInsert(d); };

    Q_ValidaUsuario = std::make_unique<rtl::TQuery>("Q_ValidaUsuario");
    Q_ValidaUsuario->DatabaseName = "Data_Base";
    // Selecting from DUAL gives one row even when the company has no parameters or the user no
    // permission record. NVL turns either gap into 0, which ValidaPermissaoSolicitacao treats as a
    // refusal.
    Q_ValidaUsuario->SQL.SetText(
        "SELECT /*PRG# 9086*/ NVL((SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO FROM MORVA_VEN.PARAMETROS P\n"
        "                          WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA), 0) ATIVAR_CONTROLE_ANALI_CREDITO,\n"
        "       NVL((SELECT A.SOLICITAR_CREDITO FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO A\n"
        "             WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.USUARIO = :USUARIO), 0) SOLICITAR_CREDITO\n"
        "  FROM DUAL");

    edtCliente->OnExit = [this](rtl::TObject* s) { edtClienteExit(s); };
    edtCliente->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { edtClienteKeyDown(s, k, sh); };
    B_ClienteSolicitaLimite->OnClick = [this](rtl::TObject* s) { B_ClienteSolicitaLimiteClick(s); };
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() {
    // The handler captures this, while MainTable is not destroyed until after this body. Dropping
    // it prevents a late insert from calling into a half-destroyed window.
    MainTable->AfterInsert = nullptr;
    if (F_Solicita_Alteracao_Limite_Credito == this) F_Solicita_Alteracao_Limite_Credito = nullptr;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(rtl::TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    // Created with the same owner as this window when there is one, but freed explicitly in
    // FormDestroy, so it does not outlive the list.
    F_Solicita_Alteracao_Limite_Credito_Detalhe =
        rtl::New<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(Owner() != nullptr ? Owner() : this);
    // Both ends start at today, so the first list holds only today's requests. They must be set
    // before FormShow, which reads them.
    edtDataInicial->SetDate(rtl::Date());
    edtDataFinal->SetDate(rtl::Date());
}

void TF_Solicita_Alteracao_Limite_Credito::FormDestroy(rtl::TObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    // Also sets the pointer to null, so no stale address remains once the window is gone.
    rtl::FreeAndNil(F_Solicita_Alteracao_Limite_Credito_Detalhe);
}

void TF_Solicita_Alteracao_Limite_Credito::AbreSolicitacoes() {
    MainTable->Close();
    double cliente = 0;
    // Blank or non-numeric text becomes 0, which the query reads as all customers.
    if (!rtl::TryStrToFloat(rtl::Trim(edtCliente->Text()), cliente)) cliente = 0;
    MainTable->ParamByName("codigo_cliente").SetAsFloat(cliente);
    // DateOf drops the time of day, which the query's + 1 on the final date relies on: a leftover
    // 15:00 would move both limits to mid-afternoon.
    MainTable->ParamByName("DATA_INICIO").SetValue(rtl::Variant(rtl::DateOf(edtDataInicial->Date())));
    MainTable->ParamByName("DATA_FINAL").SetValue(rtl::Variant(rtl::DateOf(edtDataFinal->Date())));
    MainTable->Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(rtl::TObject* Sender) {
    AbreSolicitacoes();
    TF_EntryGrid5::FormShow(Sender);
    Q_ValidaUsuario->Close();
    // CODIGO_EMPRESA occurs twice in the SQL but is supplied once, by name.
    pedido::Liga(*Q_ValidaUsuario, {{"CODIGO_EMPRESA", EmpresaAtual()}, {"USUARIO", rtl::Variant(UsuarioBanco())}});
    Q_ValidaUsuario->Open();
    // Comes last, since it reads the query just opened and may close the window.
    ValidaPermissaoSolicitacao();
}

// The window closes after the message, once the messages pending then have been processed.
void TF_Solicita_Alteracao_Limite_Credito::ValidaPermissaoSolicitacao() {
    std::string texto;
    // The company's parameter is tested before the user's permission, so with the control turned
    // off the user sees only that message, whatever the permission is.
    if (pedido::N(Q_ValidaUsuario->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->Value()) == 0)
        texto = "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise "
                "de Crédito\" estiver marcado. Por favor, verifique!";
    else if (pedido::N(Q_ValidaUsuario->FieldByName("SOLICITAR_CREDITO")->Value()) == 0)
        texto = "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em "
                "Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.";
    // No text means both checks passed.
    if (texto.empty()) return;
    rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
    // FormShow is still running at this point, so the close is queued instead of done inside it.
    // If no application object is found, there is no queue and the window closes directly.
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->Post([this] { Close(); });
    else Close();
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    TF_EntryGrid5::FormClose(Sender, Action);
    MainTable->Close();
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(rtl::TObject* Sender) {
    TF_EntryGrid5::B_LocalizaClick(Sender);
    AbreSolicitacoes();
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(rtl::TObject*) {
    F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(*MainTable);
    // Reloads under the current filters, so a new request dated outside the chosen period does not
    // appear in the list.
    B_Localiza->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(rtl::TObject*) {
    // With the list closed or empty there is no row to edit, and the call is ignored. The double
    // click on the grid arrives here through the button.
    if (MainTable->Active() && !MainTable->IsEmpty()) F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(*MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(rtl::TObject*) {
    // Testing the button covers calls that do not come from a click on it, so a disabled delete
    // stays disabled for them as well.
    if (B_Exclui->Enabled()) F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(*MainTable, true, 0);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(rtl::TObject* Sender) {
    // Set again before the base class runs, so that it finds this view even if the member was
    // changed after the constructor.
    cxGridBandTV = gridManutencaoCreditoDBBandedTableView1;
    TF_EntryGrid5::B_PrintClick(Sender);
}

// Fills the defaults of a new request: its number, date, user, pending status and manual origin.
// The customer, reason and amount are not set here, though the INSERT sends them as well.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(rtl::TDataSet* DataSet) {
    rtl::TDataSet& d = *DataSet;
    d.FieldByName("ID_LIMITE_SOLICITACAO")->SetAsFloat(ProximoSequencial("MORVA_FIN.SQ_LIMITE_SOLICITACAO"));
    d.FieldByName("DATA")->SetValue(rtl::Variant(DataServidor()));
    d.FieldByName("USUARIO")->SetAsString(UsuarioBanco());
    d.FieldByName("SITUACAO")->SetAsString("P");
    // The SELECT's DECODE does not run for a row inserted locally, so the label is filled by hand.
    // Left blank, the row would not be drawn in red as pending until the next reload.
    d.FieldByName("Info_Situacao")->SetAsString("Pendente");
    d.FieldByName("ORIGEM")->SetAsString("MA");
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(rtl::TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // Set after opening, when the fields exist. The zeros force two decimals and a leading digit,
    // so 0.5 shows 0.50 and 1234.5 shows 1,234.50, with the separators of the locale.
    DataSet->FieldByName("VALOR_SOLICITADO")->DisplayFormat = "###,###,##0.00";
    DataSet->FieldByName("VALOR_APROVADO")->DisplayFormat = "###,###,##0.00";
}

rtl::Variant TF_Solicita_Alteracao_Limite_Credito::PesquisaCliente() {
    return F_PesquisaGlobal5->Open(kClientes, 1, 2, 3, pgWordSearch);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(rtl::TObject*) {
    const rtl::Variant v = PesquisaCliente();
    // A cancelled search leaves the current filter as it was.
    if (v.IsNullOrEmpty()) return;
    edtCliente->SetText(rtl::VarToStr(v));
    // Setting the text from code does not move the focus, so the exit handler is called directly
    // to update the name. The list itself is not reloaded here.
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    // F3 acts as the search button and respects its disabled state.
    if (Key == rtl::VK_F3 && B_ClienteSolicitaLimite->Enabled()) B_ClienteSolicitaLimite->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(rtl::TObject*) {
    double codigo = 0;
    // Blank, non-numeric and 0 all mean no customer filter, the same reading as in
    // AbreSolicitacoes. The text itself stays in the edit.
    if (!rtl::TryStrToFloat(rtl::Trim(edtCliente->Text()), codigo) || codigo == 0) {
        lblCliente->SetCaption("< Todos >");
        return;
    }
    const rtl::Variant nome = pedido::Valor(
        "SELECT /*PRG# 9086*/ RAZAO_SOCIAL FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
        {{"CODIGO_CLIENTE", rtl::Variant(codigo)}});
    if (!nome.IsNullOrEmpty()) {
        lblCliente->SetCaption(rtl::VarToStr(nome));
        return;
    }
    lblCliente->SetCaption("");
    // Emptied before the warning, so the next exit from the edit takes the blank branch above
    // instead of refusing the same code again.
    edtCliente->SetText("");
    pedido::Recusa(rtl::mtWarning, "Cliente não Cadastrado no Sistema!", edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoCustomDrawCell(
    rtl::TcxCanvas* ACanvas, rtl::TcxGridTableDataCellViewInfo* AViewInfo) {
    rtl::TcxGridColumn* situacao = gridManutencaoCreditoDBBandedTableView1->GetColumnByFieldName("INFO_SITUACAO");
    // Record values are indexed by column, so the column is looked up by field name and its
    // absence only skips the red. The comparison uses the displayed label, not the stored 'P'.
    if (situacao != nullptr && AViewInfo->GridRecord != nullptr &&
        rtl::VarToStr(AViewInfo->GridRecord->Values(situacao->Index())) == "Pendente")
        ACanvas->Font.Color = rtl::clRed;
    // Tested after the status so that selection wins: a selected pending cell is white on the
    // selection colour, not red.
    if (AViewInfo->Selected) {
        ACanvas->Font.Color = kBranco;
        ACanvas->Brush.Color = kFundoSelecionado;
    }
}

// Builds the list window without showing it, because the detail window is created in its
// FormCreate and works with its table. The new object is not kept in a variable; the constructor
// has already stored it in the global pointer. "PD" is the origin the list displays as "Pedido
// Desktop".
void SolicitaLimiteCreditoPedido(rtl::TComponent* Aplicacao, double CodigoCliente) {
    rtl::New<TF_Solicita_Alteracao_Limite_Credito>(Aplicacao);
    // Frees the list window when the function ends, also when DadosCliente throws. FormDestroy
    // then releases the detail window, so neither remains after the order's request.
    struct Libera {
        ~Libera() { rtl::FreeAndNil(F_Solicita_Alteracao_Limite_Credito); }
    } libera;
    F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(CodigoCliente, "PD");
}

} // namespace kortavo
