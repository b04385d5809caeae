// TF_Solicita_Alteracao_Limite_Credito_Detalhe: a request's customer, value and reason, the
// customer's credit situation, and the request the order header window opens for its customer.
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/SysUtils.h"

#include <initializer_list>

namespace kortavo {

// Edits one credit-limit request in place in the list window's MainTable, so both windows share
// the same current record and the list must exist before this window is used. FormShow decides
// from the dataset's state what may be typed, then opens a separate query for the customer's
// credit figures. Leaving the code field or picking from the lookup refills the name and document
// columns, and saving posts a record still in insert. DadosCliente runs the same path for a fixed
// customer, and FormClose undoes the locks set on the way.
TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace {

using montagem::Cria;

// A missing list gives a null source, so the controls can still be built without it. The
// constructor asks once, so a list created later isn't picked up by controls already bound.
rtl::TDataSource* FonteDaLista() {
    return F_Solicita_Alteracao_Limite_Credito != nullptr ? F_Solicita_Alteracao_Limite_Credito->DS_MainTable.get()
                                                          : nullptr;
}

// In any other state a field can't be written until Edit() is called, which is why the writers
// below test this first.
bool Editando(const rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

// Gives one row per customer; the outer SELECT is needed because the balance uses aliases of the
// inner one. Nulls count as 0 in it. With a limit of 10000, a category tolerance of 5, a debt of
// 3000 and pending orders of 2000, the tolerance is 500 and the balance 10000 + 500 - 3000 - 2000
// = 5500. A null category matches no row, so the tolerance is 0 and the balance 5000. The chain's
// order limit is the highest among customers whose CGC equals this one's CGC_MATRIZ.
constexpr const char* kSituacao = R"(SELECT /*PRG# 9086*/ X.*,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT SC.DESCRICAO DESCRICAO_SITUACAO, C.TIPO_PESSOA, C.UF, C.CGC_MATRIZ,
               C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,
               REPLACE(REPLACE(REPLACE(UPPER(TRIM(C.INSCRICAO_ESTADUAL)), '.', ''), '-', ''), '/', '') INSCRICAO_ESTADUAL,
               MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,
               MORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,
               MORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,
               NVL(MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)
                 * NVL((SELECT CP.TOLERANCIA FROM MORVA_VEN.CATEGORIA_PEDIDO CP
                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) / 100
                 VALOR_TOLERANCIA_CTG,
               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM MORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0)
                 VALOR_LIMITE_PEDIDO_REDE
          FROM MORVA_FIN.CLIENTE C
          LEFT JOIN MORVA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X)";

} // namespace

// Builds the controls in code and binds them to two sources: the request fields to the list's, the
// credit figures to this window's own query, which stays closed until FormShow.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(rtl::TComponent* owner)
    : TF_DetailGrid5(owner) {
    SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
    SetCaption("Detalhes Solicitação de Limite de Crédito");
    F_Solicita_Alteracao_Limite_Credito_Detalhe = this;
    rtl::TDataSource* fonte = FonteDaLista();
    DBE_Codigo = CriaLigado<rtl::TDBEdit>(this, this, "DBE_Codigo", fonte, "CODIGO_CLIENTE");
    B_ProcuraCliente = Cria<rtl::TSpeedButton>(this, "B_ProcuraCliente", this);
    LBL_CNPJ = CriaComLegenda<rtl::TLabel>(this, this, "LBL_CNPJ", "CNPJ ");
    DBT_CNPJ = CriaLigado<rtl::TDBText>(this, this, "DBT_CNPJ", fonte, "CGC");
    LBL_RazaoSocial = CriaComLegenda<rtl::TLabel>(this, this, "LBL_RazaoSocial", "Razão Social ");
    DBT_RazaoSocial = CriaLigado<rtl::TDBText>(this, this, "DBT_RazaoSocial", fonte, "RAZAO_SOCIAL");
    DBT_NomeFantasia = CriaLigado<rtl::TDBText>(this, this, "DBT_NomeFantasia", fonte, "NOME_FANTAZIA");
    CriaComLegenda<rtl::TLabel>(this, this, "LBL_LimiteSolicitado", "Limite Solicitado");
    DBE_LimiteSolicitado = CriaLigado<rtl::TDBEdit>(this, this, "DBE_LimiteSolicitado", fonte, "VALOR_SOLICITADO");
    CriaComLegenda<rtl::TLabel>(this, this, "LBL_Motivo", "Motivo");
    DBM_Motivo = CriaLigado<rtl::TDBMemo>(this, this, "DBM_Motivo", fonte, "MOTIVO");
    DBM_Motivo->SetMaxLength(128);
    GBX_EstaSolicitacao = CriaComLegenda<rtl::TGroupBox>(this, this, "GBX_EstaSolicitacao", "Esta Solicitação");
    CriaComLegenda<rtl::TLabel>(this, GBX_EstaSolicitacao, "LBL_Situacao", "Situação");
    DBT_Situacao = CriaLigado<rtl::TDBText>(this, GBX_EstaSolicitacao, "DBT_Situacao", fonte, "INFO_SITUACAO");
    CriaComLegenda<rtl::TLabel>(this, GBX_EstaSolicitacao, "LBL_SolicitadoPor", "Solicitado Por");
    DBT_User = CriaLigado<rtl::TDBText>(this, GBX_EstaSolicitacao, "DBT_User", fonte, "USUARIO");
    DBT_DataUser = CriaLigado<rtl::TDBText>(this, GBX_EstaSolicitacao, "DBT_DataUser", fonte, "DATA_SITUACAO");
    CriaComLegenda<rtl::TLabel>(this, GBX_EstaSolicitacao, "LBL_AprovadoPor", "Aprovado Por");
    DBT_AprovadoPor =
        CriaLigado<rtl::TDBText>(this, GBX_EstaSolicitacao, "DBT_AprovadoPor", fonte, "USUARIO_APROVACAO");
    CriaComLegenda<rtl::TLabel>(this, GBX_EstaSolicitacao, "LBL_Origem", "Origem");
    DBT_Origem = CriaLigado<rtl::TDBText>(this, GBX_EstaSolicitacao, "DBT_Origem", fonte, "ORIGEM_SOLICITACAO");

    Q_Situacao_Cliente = std::make_unique<rtl::TQuery>("Q_Situacao_Cliente");
    Q_Situacao_Cliente->DatabaseName = "Data_Base";
    Q_Situacao_Cliente->SQL.SetText(kSituacao);
    Q_Situacao_Cliente->AfterOpen = [this](rtl::TDataSet* d) { Q_Situacao_ClienteAfterOpen(d); };
    DS_Situacao_Cliente = std::make_unique<rtl::TDataSource>("DS_Situacao_Cliente");
    DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente.get());
    GBX_SituacaoCliente = CriaComLegenda<rtl::TGroupBox>(this, this, "GBX_SituacaoCliente", "Situação do Cliente");
    rtl::TDataSource* s = DS_Situacao_Cliente.get();
    DBT_DescricaoSituacao = CriaLigado<rtl::TDBText>(this, GBX_SituacaoCliente, "DBT_DescricaoSituacao", s,
                                                    "DESCRICAO_SITUACAO");
    CriaComLegenda<rtl::TLabel>(this, GBX_SituacaoCliente, "LBL_Cliente", "Cliente");
    LBL_Rede = CriaComLegenda<rtl::TLabel>(this, GBX_SituacaoCliente, "LBL_Rede", "Rede");
    // Makes one row of the situation box. substr(4) drops the "DBT_" prefix, so "DBT_Saldo" yields
    // the caption LBL_Saldo and the texts DBT_SaldoC and DBT_SaldoR, for the customer's and the
    // chain's column.
    auto par = [&](rtl::TDBText* (&t)[2], const std::string& nome, const std::string& cliente, const std::string& rede,
                   const std::string& legenda) {
        CriaComLegenda<rtl::TLabel>(this, GBX_SituacaoCliente, "LBL_" + nome.substr(4), legenda);
        t[0] = CriaLigado<rtl::TDBText>(this, GBX_SituacaoCliente, nome + "C", s, cliente);
        t[1] = CriaLigado<rtl::TDBText>(this, GBX_SituacaoCliente, nome + "R", s, rede);
    };
    par(DBT_LimiteCredito, "DBT_LimiteCredito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL",
        "Limite Crédito");
    par(DBT_Tolerancia, "DBT_Tolerancia", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG",
        "Tolerância Categ.");
    par(DBT_Debito, "DBT_Debito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO",
        "Débito");
    par(DBT_PedidosPendentes, "DBT_PedidosPendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO",
        "Pedidos Pendentes");
    par(DBT_Saldo, "DBT_Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO",
        "Saldo");
    // This row pairs two different fields: the customer's own order limit and the one found
    // through CGC_MATRIZ.
    par(DBT_LimitePedido, "DBT_LimitePedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE",
        "Limite p/ Pedido");

    DBE_Codigo->OnExit = [this](rtl::TObject* o) { DBE_CodigoExit(o); };
    B_ProcuraCliente->OnClick = [this](rtl::TObject* o) { B_ProcuraClienteClick(o); };
}

// The query's handler captures this window, so it is dropped before the members are destroyed. The
// global is cleared only if it still points here, since a later instance would have replaced it.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe() {
    Q_Situacao_Cliente->AfterOpen = nullptr;
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe == this) F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
}

// Reads the global list pointer on each call without testing it, so the list window must be alive
// whenever a method of this window touches the request.
rtl::TQuery& TF_Solicita_Alteracao_Limite_Credito_Detalhe::Solicitacao() {
    return *F_Solicita_Alteracao_Limite_Credito->MainTable;
}

// The list's filters as they stand: every customer and the dates the list was created with,
// unless the list was shown and changed them.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const std::string& AOrigem) {
    // Borrowed, not taken over: the list keeps ownership of the dataset.
    MainTable = F_Solicita_Alteracao_Limite_Credito->MainTable.get();
    // Insert needs an open dataset, so the list's query is opened first.
    F_Solicita_Alteracao_Limite_Credito->AbreSolicitacoes();
    MainTable->Insert();
    MainTable->FieldByName("CODIGO_CLIENTE")->SetAsFloat(ACodigoCliente);
    MainTable->FieldByName("ORIGEM")->SetAsString(AOrigem);
    // ORIGEM keeps the code while ORIGEM_SOLICITACAO carries the text on screen: "PD" shows as
    // "Pedido Desktop", and another origin shows unchanged.
    MainTable->FieldByName("ORIGEM_SOLICITACAO")->SetAsString(AOrigem == "PD" ? "Pedido Desktop" : AOrigem);
    // Setting the field from code fires no exit event, so the lookup is called by hand. It has to
    // follow the CODIGO_CLIENTE assignment, which it reads.
    DBE_CodigoExit(DBE_Codigo);
    // FormShow locks the customer only for a record in edit, so an insert for a given customer is
    // locked here. FormClose releases it.
    B_Novo->SetEnabled(false);
    DBE_Codigo->SetEnabled(false);
    B_ProcuraCliente->SetEnabled(false);
    Novo1->Enabled = false;
    ShowModal();
    // ShowModal returns once the window is closed. A record still being edited then was not saved,
    // and cancelling keeps the half-typed request out of the list.
    if (Editando(*MainTable)) MainTable->Cancel();
}

// Formats only the editor's text, leaving the field's value alone. A null value shows blank
// instead of 0.00, while 1500 gets a thousands separator and two decimals.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
    rtl::TField* f = Solicitacao().FieldByName("VALOR_SOLICITADO");
    DBE_LimiteSolicitado->SetText(f->IsNull() ? "" : rtl::FormatFloat("###,###,##0.00", f->AsFloat()));
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(rtl::TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    rtl::TQuery& d = Solicitacao();
    // The query may still hold the customer of an earlier showing; it is closed here and reopened
    // below with the new parameters.
    Q_Situacao_Cliente->Close();
    ConfiguraTipoPessoa(d.FieldByName("TIPO_PESSOA")->AsString());
    // An existing request keeps its customer, so the code, the lookup and the new-record commands
    // are locked. With SITUACAO "A" the value, the reason and the save button are locked too,
    // leaving it readable only.
    if (d.State() == rtl::dsEdit) {
        pedido::Foca(GBX_SituacaoCliente);
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo})
            c->SetEnabled(false);
        Novo1->Enabled = false;
        if (d.FieldByName("SITUACAO")->AsString() == "A")
            for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
                c->SetEnabled(false);
    }
    // No order category applies here, and the null makes the tolerance row come out as 0.
    pedido::Liga(*Q_Situacao_Cliente, {{"CODIGO_CLIENTE", d.FieldByName("CODIGO_CLIENTE")->Value()},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", rtl::Variant::Null()}});
    Q_Situacao_Cliente->Open();
    // Compares the displayed text, so a change of the wording "Pendente" in the list's query would
    // turn the red off.
    DBT_Situacao->Font().Color =
        d.FieldByName("Info_Situacao")->AsString() == "Pendente" ? rtl::clRed : rtl::clNavy;
    // Must follow the Open above, as it reads CGC_MATRIZ from the result.
    ExibeColunasRede();
    if (DBE_Codigo->Enabled()) pedido::Foca(DBE_Codigo);
    // A request in browse state gets its customer columns looked up again, which also puts the
    // dataset in edit. One already in insert or edit is left as it is.
    if (!Editando(d)) DBE_CodigoExit(DBE_Codigo);
    ConfiguraMascaraValorSolicitado();
}

// Formatting waits for the open because the fields exist only then. Each name must match a column
// of kSituacao, since FieldByName raises on one it can't find.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(rtl::TDataSet* DataSet) {
    for (const char* c : {"VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO",
                          "VALOR_TOLERANCIA_CTG", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE",
                          "VALOR_DISPONIVEL_EXIBICAO"})
        DataSet->FieldByName(c)->DisplayFormat = "#,###,###,##0.00";
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeColunasRede() {
    // The order of the tests matters: CGC_MATRIZ is read only from an open query with a row. A
    // closed or empty query therefore hides the chain's column, as does a customer without a
    // CGC_MATRIZ.
    const bool rede = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty() &&
                      !Q_Situacao_Cliente->FieldByName("CGC_MATRIZ")->IsNull();
    for (rtl::TDBText* t : {DBT_LimiteCredito[1], DBT_Tolerancia[1], DBT_Debito[1], DBT_PedidosPendentes[1],
                            DBT_Saldo[1], DBT_LimitePedido[1]})
        t->SetVisible(rede);
    LBL_Rede->SetVisible(rede);
}

// Looks up the code held in the dataset, not the editor's text, and ignores its sender, so other
// methods can call it after setting the field themselves.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(rtl::TObject*) {
    rtl::TQuery& d = Solicitacao();
    rtl::TQuery q("Q_Cliente");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT /*PRG# 9086*/ CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA\n"
                  "  FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    pedido::Liga(q, {{"CODIGO_CLIENTE", d.FieldByName("CODIGO_CLIENTE")->Value()}});
    q.Open();
    if (!Editando(d)) d.Edit();
    // An unknown code sets all three columns to null, so the previous customer's name and document
    // can't stay beside the new code.
    for (const char* c : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
        d.FieldByName(c)->SetValue(q.IsEmpty() ? rtl::Variant::Null() : q.FieldByName(c)->Value());
    ConfiguraTipoPessoa(q.IsEmpty() ? "" : q.FieldByName("TIPO_PESSOA")->AsString());
}

// Only "F" and "J" change anything. An empty or other type, as after a lookup that finds no
// customer, keeps the current labels and mask.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const std::string& TipoPessoa) {
    // The 0 after the mask means its punctuation isn't stored: 12345678901 is shown as
    // 123.456.789-01 and stays eleven digits in the field.
    if (TipoPessoa == "F") AjustaRotulosDocumento("CPF ", "Nome ", "999.999.999-99;0;_");
    else if (TipoPessoa == "J") AjustaRotulosDocumento("CNPJ ", "Razão Social ", "99.999.999/9999-99;0;_");
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::AjustaRotulosDocumento(const std::string& Documento,
                                                                          const std::string& Nome,
                                                                          const std::string& Mascara) {
    LBL_CNPJ->SetCaption(Documento);
    // The mask is set on the list dataset's field, not on this window's control, so it outlasts
    // the window until another call replaces it.
    Solicitacao().FieldByName("CGC")->EditMask = Mascara;
    LBL_RazaoSocial->SetCaption(Nome);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(rtl::TObject*) {
    if (DBE_Codigo->Enabled()) pedido::Foca(DBE_Codigo);
    const rtl::Variant v = TF_Solicita_Alteracao_Limite_Credito::PesquisaCliente();
    // Leaving the lookup without a choice returns before Edit(), so the request's state and
    // customer stay as they were.
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& d = Solicitacao();
    if (!Editando(d)) d.Edit();
    d.FieldByName("CODIGO_CLIENTE")->SetValue(v);
    DBE_CodigoExit(DBE_Codigo);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_GravaClick(rtl::TObject* Sender) {
    TF_DetailGrid5::B_GravaClick(Sender);
    rtl::TQuery& d = Solicitacao();
    // The base handler runs first, and only a record it leaves in insert is posted here.
    // ApplyUpdates then sends the cached change to the database; Post alone would keep it in the
    // dataset.
    if (d.State() != rtl::dsInsert) return;
    d.Post();
    d.ApplyUpdates();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    TF_DetailGrid5::FormClose(Sender, Action);
    // Releases all the controls whichever of them were locked, because FormShow and DadosCliente
    // only ever disable. Without this, a window shown again would keep the locks of the previous
    // request.
    for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo,
                                                                  DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
        c->SetEnabled(true);
    B_ProcuraCliente->SetVisible(true);
    Novo1->Enabled = true;
}

} // namespace kortavo
