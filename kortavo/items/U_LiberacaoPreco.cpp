// TF_LiberacaoPreco: the list of a company's price releases, the defaults of a new release and
// the checks that decide whether a release may be saved.
#include "kortavo/items/U_LiberacaoPreco.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_LiberacaoPrecoConsultas.h"
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"
#include "kortavo/items/U_LiberacaoPrecoProduto.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <vector>

namespace kortavo {

// Keeps the price releases of one company: it builds the list query, fills a new release with
// defaults and judges what is posted. The row Q_Empresa stands on is the shared state, as
// EmpresaSelecionada reads it for the list, the parameters and new rows, so a company must be
// selected before B_LocalizaClick runs. The button handlers hand MainTable to the detail window,
// and inserts and posts on it come back through MainTableAfterInsert and MainTableBeforePost. The
// post handler settles the table price first, then the user's discount bands, then table,
// condition and quantity.
TF_LiberacaoPreco* F_LiberacaoPreco = nullptr;

namespace {

using pedido::N;

// The quoted aliases are the dataset's field names, so the field lookups and binds such as :"Preço
// Liberado" depend on their exact spelling. The text stops inside the WHERE clause, which lets
// CopiaUltimaLiberacao append an AND before its own ORDER BY. The payment condition is an outer
// join because a release on a unit-priced table has none; an inner join would drop those rows from
// the list.
constexpr const char* kCamposLista = R"(SELECT /*PRG#295*/ L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE,
       C.CGC CGC_CLIENTE, EC.NOME_FANTASIA "Cliente", C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, NVL(P.DESCRICAO, P.NOME) "Produto",
       L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,
       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, ER.NOME_FANTASIA "Representante",
       L.DATA_VENCIMENTO "Data", L.PRECO_ANTERIOR "Preço Anterior", L.PRECO_LIBERADO "Preço Liberado",
       L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO, L.ALTERA_COMISSAO,
       T.NUMERO_TABELA "Número Tabela", T.DESCRICAO "Tabela Preço", L.SEQUENCIAL_CONDICAO_PAGAMENTO,
       L.COMISSAO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO "Condição Pagamento",
       L.USUARIO "Usuário Liberação", L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO,
       NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA, L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO
  FROM MORVA_VEN.LIBERACAO_PRECO L
  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
  JOIN MORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
  JOIN MORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE
  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO
  JOIN MORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The id breaks ties between releases of the same day, since a new release gets its date without a
// time.
constexpr const char* kOrdemLista = "\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                                    " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC";

// The binds are filled from MainTable's fields by name. Names and descriptions the list joins in,
// such as "Cliente", are left out because they belong to other tables.
constexpr const char* kInsere = R"(INSERT /*PRG#295*/ INTO MORVA_VEN.LIBERACAO_PRECO
  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, COMISSAO,
   ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO, VENDA_LIBERADA,
   LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)
VALUES
  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,
   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :"Preço Anterior", :"Preço Liberado", :"Data", :COMISSAO,
   :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO, :VENDA_LIBERADA,
   :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO))";

// Customer, representative, table, condition, product, table price and date never change.
constexpr const char* kAltera = R"(UPDATE /*PRG#295*/ MORVA_VEN.LIBERACAO_PRECO
   SET PRECO_LIBERADO = :"Preço Liberado", PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,
       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO, ALTERA_COMISSAO = :ALTERA_COMISSAO, COMISSAO = :COMISSAO,
       VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,
       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, REDE = :REDE
 WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO)";

// OLD_ takes the id as it was read, so the row is found by its key whatever the edit buffer holds.
constexpr const char* kExclui =
    "DELETE /*PRG#295*/ FROM MORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO";

// Column 2 begins with the code padded to two digits, so sorting by it puts company 2, shown as (
// 02), ahead of company 10.
constexpr const char* kEmpresas = R"(SELECT /*PRG#295*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM MORVA_FIS.EMPRESA E
 WHERE MORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)";

rtl::TField& F(rtl::TDataSet& d, const std::string& campo) {
    return *d.FieldByName(campo);
}

} // namespace

TF_LiberacaoPreco::TF_LiberacaoPreco(rtl::TComponent* owner) : TCF_LiberacaoPreco(owner) {
    SetName("F_LiberacaoPreco");
    F_LiberacaoPreco = this;
    MainTable->SQL.SetText(std::string(kCamposLista) + kOrdemLista);
    UPD_MainTable->InsertSQL.SetText(kInsere);
    UPD_MainTable->ModifySQL.SetText(kAltera);
    UPD_MainTable->DeleteSQL.SetText(kExclui);
    MainTable->AfterInsert = [this](rtl::TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->BeforePost = [this](rtl::TDataSet* d) { MainTableBeforePost(d); };
    Q_Empresa->SQL.SetText(kEmpresas);
    Q_Parametros->SQL.SetText("SELECT /*PRG#295*/ CODIGO_EMPRESA, TABELA_PRECO_DESCENTRALIZADA\n"
                              "  FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_PermissaoUsuario->SQL.SetText("SELECT /*PRG#295*/ PERMITE_PREC_FORA_FX_LIBERACAO\n"
                                    "  FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
    DBLookupComboBox1->OnCloseUp = [this](rtl::TObject* s) { DBLookupComboBox1CloseUp(s); };
    // A click only moves the company cursor; the list is read again when the box closes up,
    // through B_LocalizaClick.
    DBLookupComboBox1->OnClick = [this](rtl::TObject*) { SelecionaEmpresa(DBLookupComboBox1->KeyValue()); };
    // DBGrid1 goes in as the sender, which B_NovoClick treats as an edit of the current row.
    DBGrid1->OnDblClick = [this](rtl::TObject*) { B_NovoClick(DBGrid1); };
    DBGrid1->OnTitleClick = [this](rtl::TColumn* c) { DBGrid1TitleClick(c); };
    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() {
    // Both handlers capture this, so they are cleared before the base part and its dataset are
    // torn down.
    MainTable->AfterInsert = nullptr;
    MainTable->BeforePost = nullptr;
    // Another instance may have taken the global pointer since; only this window's own entry is
    // cleared.
    if (F_LiberacaoPreco == this) F_LiberacaoPreco = nullptr;
}

// Answers from the cursor of Q_Empresa, not from the box, so moving that cursor changes the
// company for the list, the parameters and new releases. It is null when the query is closed or
// lists no company; a null bound to CODIGO_EMPRESA matches no row, so the list then comes out
// empty.
rtl::Variant TF_LiberacaoPreco::EmpresaSelecionada() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return rtl::Variant::Null();
    return Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
}

void TF_LiberacaoPreco::SelecionaEmpresa(const rtl::Variant& empresa) {
    if (!Q_Empresa->Active()) Q_Empresa->Open();
    // A null company keeps the current row, and so does a code Locate cannot find. The box is then
    // set from the cursor, so it shows the company in use rather than the one asked for.
    if (!empresa.IsNullOrEmpty()) Q_Empresa->Locate("CODIGO_EMPRESA", empresa);
    DBLookupComboBox1->SetKeyValue(EmpresaSelecionada());
}

// The result belongs to the company bound at opening, so it has to be closed and read again for
// another one. B_LocalizaClick does this with every search.
void TF_LiberacaoPreco::LeParametros() {
    Q_Parametros->Close();
    pedido::Liga(*Q_Parametros, {{"CODIGO_EMPRESA", EmpresaSelecionada()}});
    Q_Parametros->Open();
}

// A company without a parameter row counts as not decentralised, and MainTableBeforePost then
// looks the table number up without a company filter.
bool TF_LiberacaoPreco::TabelaDescentralizada() {
    if (!Q_Parametros->Active()) LeParametros();
    return !Q_Parametros->IsEmpty() && N(Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA")->Value()) == 1;
}

void TF_LiberacaoPreco::FormCreate(rtl::TObject* Sender) {
    TCF_LiberacaoPreco::FormCreate(Sender);
    F_LiberacaoPrecoDetalhe = rtl::New<TF_LiberacaoPrecoDetalhe>(this);
    // The companies must be open before the box and the parameters are set: with Q_Empresa closed,
    // EmpresaSelecionada gives null.
    Q_Empresa->Open();
    DBLookupComboBox1->SetKeyValue(EmpresaSelecionada());
    LeParametros();
}

void TF_LiberacaoPreco::FormDestroy(rtl::TObject* Sender) {
    TCF_LiberacaoPreco::FormDestroy(Sender);
    // Resetting the pointer matters as well as freeing, since DoDetalhe tests it for null.
    rtl::FreeAndNil(F_LiberacaoPrecoDetalhe);
}

void TF_LiberacaoPreco::FormShow(rtl::TObject* Sender) {
    TCF_LiberacaoPreco::FormShow(Sender);
    // Selecting comes before the search, because B_LocalizaClick binds the company the cursor
    // stands on at that moment.
    SelecionaEmpresa(EmpresaAtual());
    B_Localiza->Click();
}

void TF_LiberacaoPreco::B_LocalizaClick(rtl::TObject* Sender) {
    TCF_LiberacaoPreco::B_LocalizaClick(Sender);
    // The list is closed to take a new company, while the prepared statement is kept and reused
    // with another bind.
    MainTable->Close();
    if (!MainTable->Prepared()) MainTable->Prepare();
    pedido::Liga(*MainTable, {{"CODIGO_EMPRESA", EmpresaSelecionada()}});
    MainTable->Open();
    LeParametros();
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(rtl::TObject* Sender) {
    B_LocalizaClick(Sender);
}

// The sender decides the action: B_Novo inserts, B_Altera or a double click on the grid edits,
// B_Exclui deletes, and another sender does nothing.
void TF_LiberacaoPreco::B_NovoClick(rtl::TObject* Sender) {
    if (Sender == B_Novo) {
        F_LiberacaoPrecoDetalhe->NovoRegistro(*MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        if (MainTable->Active() && !MainTable->IsEmpty()) F_LiberacaoPrecoDetalhe->AlteraRegistro(*MainTable);
    } else if (Sender == B_Exclui && B_Exclui->Enabled()) {
        // The Enabled test also covers code that calls B_ExcluiClick directly, where a disabled
        // button would not stop it.
        F_LiberacaoPrecoDetalhe->ExcluiRegistro(*MainTable, true, 0);
    }
}

// One handler serves the three buttons, as the window binds them.
void TF_LiberacaoPreco::B_AlteraClick(rtl::TObject* Sender) {
    B_NovoClick(Sender);
}
void TF_LiberacaoPreco::B_ExcluiClick(rtl::TObject* Sender) {
    B_NovoClick(Sender);
}

void TF_LiberacaoPreco::MainTableAfterInsert(rtl::TDataSet* DataSet) {
    rtl::TDataSet& d = *DataSet;
    // The key is taken before the post, so the id is known while the release is still unsaved.
    F(d, "ID_LIBERACAO_PRECO").SetAsFloat(ProximoSequencial("MORVA_VEN.SQ_LIBERACAO_PRECO"));
    F(d, "CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    // The server's date without its time, so the workstation's clock plays no part and releases of
    // one day share one value.
    F(d, "Data").SetValue(rtl::Variant(rtl::DateOf(DataServidor())));
    for (const char* c : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        F(d, c).SetAsFloat(0);
    F(d, "Usuário Liberação").SetAsString(UsuarioBanco());
    // UpperCase makes the setting match in any letter case. Without this setting the new release
    // starts with its parties unfilled.
    if (rtl::UpperCase(rtl::VarToStr(LeConfiguracao("calculo_faturamento"))) == "METODO_C") CopiaUltimaLiberacao();
}

// The company's most recent release on a table that is not cancelled gives the new one its parties.
void TF_LiberacaoPreco::CopiaUltimaLiberacao() {
    rtl::TQuery q("Q_UltimaLiberacao");
    q.DatabaseName = "Data_Base";
    // The filter goes between the open WHERE of kCamposLista and the sort. Newest first means the
    // row the query opens on is the one to copy, and NVL keeps tables whose cancelled mark is
    // null.
    q.SQL.SetText(std::string(kCamposLista) + "\n   AND NVL(T.CANCELADO, 0) <> 1" +
                  "\n ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC");
    pedido::Liga(q, {{"CODIGO_EMPRESA", EmpresaSelecionada()}});
    q.Open();
    // A company with no earlier release has nothing to copy.
    if (q.IsEmpty()) return;
    // Codes and their joined texts are copied together, because the joins run only when the list
    // is read; the codes alone would leave the names blank. Product and prices are not taken over.
    for (const char* c : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                          "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE", "Representante",
                          "CODIGO_ENTIDADE_CLIENTE", "Cliente", "Número Tabela", "Tabela Preço", "Condição Pagamento",
                          "CODIGO_CONDICAO_PAGAMENTO"})
        F(*MainTable, c).SetValue(q.FieldByName(c)->Value());
}

void TF_LiberacaoPreco::MainTableAfterOpen(rtl::TDataSet* DataSet) {
    TCF_LiberacaoPreco::MainTableAfterOpen(DataSet);
    for (const char* c : {"Preço Anterior", "Preço Liberado", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
        F(*DataSet, c).DisplayFormat = "##,###,##0.0000";
    F(*DataSet, "COMISSAO").DisplayFormat = "##,###,##0.00";
}

void TF_LiberacaoPreco::DBGrid1TitleClick(rtl::TColumn* Column) {
    CliqueTitulo(Column);
}

void TF_LiberacaoPreco::B_PrintClick(rtl::TObject* Sender) {
    Grid = DBGrid1;
    TCF_LiberacaoPreco::B_PrintClick(Sender);
}

void TF_LiberacaoPreco::SpeedButton1Click(rtl::TObject*) {
    F_LiberacaoPrecoProduto = rtl::New<TF_LiberacaoPrecoProduto>(this);
    // The window is freed on both paths, so an exception in the dialog leaves no stale global
    // pointer.
    try {
        F_LiberacaoPrecoProduto->ShowModal();
    } catch (...) {
        rtl::FreeAndNil(F_LiberacaoPrecoProduto);
        throw;
    }
    rtl::FreeAndNil(F_LiberacaoPrecoProduto);
    // Reopening picks up rows that changed while the dialog was up; the company bound by the last
    // search is still in place.
    MainTable->Close();
    MainTable->Open();
}

// ---- checks on post ------------------------------------------------------------------------------

namespace {

// A null or zero code passes, as there is no entity to look up. Otherwise the code is turned into
// its id, and a missing id or an inactive entity stops the post, each with its own text.
void EntidadeInativa(const rtl::Variant& codigo, const std::string& texto, const std::string& naoCadastrado) {
    if (codigo.IsNullOrEmpty() || codigo.AsFloat() == 0) return;
    const rtl::Variant id = pedido::Valor(
        "SELECT /*PRG#295*/ ID_ENTIDADE FROM MORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
        {{"CODIGO_ENTIDADE", codigo}});
    // A code that names no entity is refused as the detail window's exits refuse it.
    if (id.IsNullOrEmpty()) pedido::Recusa(rtl::mtWarning, naoCadastrado);
    if (EntidadeAtiva(id.AsFloat()) == 0) pedido::Recusa(rtl::mtError, texto);
}

// Null when no detail window exists, so the checks can also run for a post made without it.
rtl::TWinControl* DoDetalhe(rtl::TDBEdit* TF_LiberacaoPrecoDetalhe::*membro) {
    return F_LiberacaoPrecoDetalhe != nullptr ? F_LiberacaoPrecoDetalhe->*membro : nullptr;
}

} // namespace

// The order matters: product and released price must be present before a discount can be worked
// out, and the table price must be current before the bands compare with it. Recusa aborts the
// post, so code below a refusal may rely on its check.
void TF_LiberacaoPreco::MainTableBeforePost(rtl::TDataSet* DataSet) {
    rtl::TDataSet& d = *DataSet;
    EntidadeInativa(F(d, "CODIGO_ENTIDADE_CLIENTE").Value(),
                    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                    "Cliente não cadastrado!");
    EntidadeInativa(F(d, "CODIGO_ENTIDADE_REPRESENTANTE").Value(),
                    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                    "Representante não cadastrado!");
    if (F(d, "SEQUENCIAL_PRODUTO").IsNull())
        pedido::Recusa(rtl::mtError, "Não foi informado o produto. Por favor, verifique!",
                       DoDetalhe(&TF_LiberacaoPrecoDetalhe::DBEdit2));
    if (F(d, "Preço Liberado").IsNull())
        pedido::Recusa(rtl::mtError, "Não foi informado o Preço Liberado. Por favor, verifique!",
                       DoDetalhe(&TF_LiberacaoPrecoDetalhe::DBEdit4));
    // 8, taken first: the bands judge the table price the release will store.
    const bool variacao = N(F(d, "VARIACAO_UNIDADE_VENDIDA").Value()) == 1;
    // An edit reloads the table price only when product or table differs from the stored value, so
    // changing just the released price keeps the "Preço Anterior" already on the release.
    const bool mudou = d.State() == rtl::dsInsert ||
                       (d.State() == rtl::dsEdit &&
                        (N(F(d, "SEQUENCIAL_PRODUTO").OldValue()) != N(F(d, "SEQUENCIAL_PRODUTO").Value()) ||
                         N(F(d, "SEQUENCIAL_TABELA_PRECO").OldValue()) != N(F(d, "SEQUENCIAL_TABELA_PRECO").Value())));
    if (mudou) {
        // Without variation the quantity is passed as 0, because only the quantity bands use it.
        // When the table has no item for the product, both price fields keep what they hold.
        const auto preco = liberacao::PrecoTabela(F(d, "SEQUENCIAL_TABELA_PRECO").Value(),
                                                  F(d, "SEQUENCIAL_PRODUTO").Value(),
                                                  F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").Value(),
                                                  variacao ? N(F(d, "PESO_MINIMO_LIBERACAO").Value()) : 0);
        if (preco) {
            F(d, "Preço Anterior").SetAsFloat(preco->PRECO);
            F(d, "PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PRECO_CUSTO);
        }
    }
    // Cleared first and set again only by FaixasNoPost, so a release corrected to a price inside
    // the bands loses an earlier mark.
    F(d, "LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(0);
    // Only a price below the table price is a discount. With 10.00 in the table, 10.00 or 11.00
    // skips the bands and 9.00 goes through them. True means a band admitted it, and the handler
    // ends without the checks below.
    if (N(F(d, "Preço Anterior").Value()) > N(F(d, "Preço Liberado").Value())) {
        if (FaixasNoPost()) return;
    }
    // 7: the table, within the listed company when tables belong to one.
    std::string sql = "SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO FROM MORVA_VEN.TABELA_PRECO\n"
                      " WHERE TO_CHAR(NUMERO_TABELA) = :NUMERO_TABELA";
    // The number is compared as text, so a table number with letters finds no row instead of
    // raising a conversion error.
    pedido::Binds binds{{"NUMERO_TABELA", rtl::Variant(F(d, "Número Tabela").AsString())}};
    // When tables belong to one company, the same number under another company must not satisfy
    // the check.
    if (TabelaDescentralizada()) {
        sql += " AND CODIGO_EMPRESA = :CODIGO_EMPRESA";
        binds.emplace_back("CODIGO_EMPRESA", F(d, "CODIGO_EMPRESA").Value());
    }
    if (pedido::Valor(sql, binds).IsNullOrEmpty())
        pedido::Recusa(rtl::mtError, "Tabela de Preço não existente ou não permitida para a empresa selecionada! ");
    // 9 and 10: a unit-priced table takes no condition; any other must admit the release's.
    const bool unitaria =
        pedido::Valor("SELECT /*PRG#295*/ 1 FROM MORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA"
                      " AND TIPO_PRECO = 'UN'",
                      {{"TABELA", F(d, "SEQUENCIAL_TABELA_PRECO").Value()}})
            .IsNullOrEmpty() == false;
    // A condition left over from another table is dropped rather than refused, and an insert then
    // stores null.
    if (unitaria) {
        F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
    } else if (!liberacao::CondicaoAdmitida(F(d, "CODIGO_CLIENTE").Value(), F(d, "SEQUENCIAL_TABELA_PRECO").Value(),
                                            F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").Value())) {
        pedido::Recusa(rtl::mtWarning,
                       "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    }
    // 11: a table with unit variation needs the expected quantity.
    if (variacao && N(F(d, "PESO_MINIMO_LIBERACAO").Value()) <= 0)
        pedido::Recusa(rtl::mtError, "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. "
                                     "Por favor verifique.");
}

// The releasing user's bands: true when one admits the discount and the post is accepted at once;
// false when the release goes on outside the bands; a refusal aborts.
bool TF_LiberacaoPreco::FaixasNoPost() {
    rtl::TDataSet& d = *MainTable;
    const double liberado = N(F(d, "Preço Liberado").Value());
    const liberacao::TDesconto desconto = liberacao::Desconto(N(F(d, "Preço Anterior").Value()), liberado);
    const std::vector<liberacao::TFaixa> faixas = liberacao::FaixasUsuario();
    auto foraDasFaixas = [&]() {
        // The release takes the name of the user posting now, even if somebody else created it.
        F(d, "Usuário Liberação").SetAsString(UsuarioBanco());
        F(d, "LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(1);
        return false;
    };
    // A user with no bands depends on the separate permission alone, and a release let through
    // this way is marked as outside the bands.
    if (faixas.empty()) {
        if (!liberacao::PermiteForaFaixa(*Q_PermissaoUsuario)) pedido::Recusa(rtl::mtWarning, liberacao::kSemPermissao);
        return foraDasFaixas();
    }
    for (std::size_t i = 0; i < faixas.size(); ++i) {
        const liberacao::TFaixa& faixa = faixas[i];
        // Each band is tried with the figure of its own kind. With 10.00 in the table and 9.00
        // released, a value band judges 1 and a percentage band judges 10.
        if (faixa.Admite(faixa.Valor() ? desconto.V : desconto.P)) {
            F(d, "Usuário Liberação").SetAsString(UsuarioBanco());
            return true;
        }
        // A band that does not admit the discount settles nothing until the last one has been
        // tried. The refusal text is built from that last band, which has the highest minimum
        // because FaixasUsuario sorts by it.
        if (i + 1 < faixas.size()) continue;
        if (!liberacao::PermiteForaFaixa(*Q_PermissaoUsuario))
            pedido::Recusa(rtl::mtWarning, liberacao::MensagemForaFaixa(faixa, desconto, liberado));
        return foraDasFaixas();
    }
    return false;
}

} // namespace kortavo
