// TSelecaoReserva: layout of the selection windows, the search that appends a bound filter to the
// designed statement, and marking or clearing every row the grid shows, in its display order.
#include "kortavo/items/C_SelecaoReserva.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/core/SysUtils.h"

#include <vector>

namespace kortavo {

namespace {

using montagem::Cria;

} // namespace

// The list is joined by commas and holds no join conditions, so it must be followed by
// CondicoesCaixaDisponivel, which ties the six aliases together. Used alone it would multiply
// every table by the others.
std::string TabelasCaixaDisponivel() {
    return "  FROM MORVA_PCP.LOTE_ENTRADA LE, MORVA_VEN.PRODUTO PR, MORVA_PCP.PALLET PA,\n"
           "       MORVA_MAT.ENDERECO_ALMOXARIFADO EA, MORVA_MAT.CAMARA CA, MORVA_MAT.ALMOXARIFADO AL\n";
}

// The result is null when all three dates are null. The comparison with SYSDATE in
// CondicoesCaixaDisponivel is then not true, so such a box is left out.
std::string DataCaixa() {
    return "NVL(LE.DATA_IMPRESSAO, NVL(LE.DATA_ETIQUETA, LE.DATA_PRODUCAO))";
}

// The text already opens the WHERE, so anything appended must start with AND. TEMPO_INCUBACAO is
// divided by 24 because date arithmetic counts days: 36 makes the box eligible 1.5 days after
// DataCaixa. The pallet's own address wins over the box's, and a box with no pallet or no address
// matches nothing.
std::string CondicoesCaixaDisponivel() {
    return " WHERE LE.SEQUENCIAL_PRODUTO = :sequencial_produto\n"
           "   AND PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
           "   AND NVL(LE.EXPEDIDO, 0) = 0 AND NVL(LE.CANCELADO, 0) = 0\n"
           "   AND " +
           DataCaixa() +
           " <= SYSDATE - NVL(PR.TEMPO_INCUBACAO, 0) / 24\n"
           "   AND PR.PRINCIPAL = 1\n"
           "   AND PA.ID_PALLET = LE.ID_PALLET AND PA.SITUACAO IN ('C', 'I')\n"
           "   AND EA.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, "
           "LE.ID_ENDERECO_ALMOXARIFADO)\n"
           "   AND CA.ID_CAMARA = EA.ID_CAMARA AND NVL(CA.NAO_DISPONIVEL_VENDA, 0) = 0\n"
           "   AND AL.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETROS PV WHERE PV.CODIGO_EMPRESA = "
           "AL.CODIGO_EMPRESA\n"
           "                      AND PV.ID_CAMARA_SEPARACAO = CA.ID_CAMARA)\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.LOTE_SEPARACAO_OCORRENCIA O\n"
           "                    WHERE O.ID_PALLET = PA.ID_PALLET AND O.DATA_ESTORNO IS NULL)\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = "
           "PA.ID_PALLET)\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_RESERVA_CAIXA RC\n"
           "                    WHERE RC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)\n";
}

TSelecaoReserva::TSelecaoReserva(rtl::TComponent* owner, TItemPedidoExpedicao& item, const std::string& nome,
                                 const std::string& legenda, const std::string& legendaPesquisa,
                                 std::string chave, std::string corpo, std::string filtro, std::string ordem)
    : TF_DetailGrid5(owner), item_(item), chave_(std::move(chave)), corpo_(std::move(corpo)),
      filtro_(std::move(filtro)), ordem_(std::move(ordem)) {
    SetName(nome);
    SetCaption(legenda);
    B_Grava->SetCaption("&Reservar");
    B_Novo->SetVisible(false);
    Q_Selecao = std::make_unique<rtl::TQuery>("Q_Selecao");
    Q_Selecao->DatabaseName = "Data_Base";
    // The member is used here because the parameter corpo has already been moved from.
    Q_Selecao->SQL.SetText(corpo_ + ordem_);
    Upd_Selecao = std::make_unique<rtl::TUpdateSQL>("Upd_Selecao");
    // Cached updates keep a posted flag local to the dataset. Nothing in this class applies them
    // to the database.
    Q_Selecao->SetCachedUpdates(true);
    Q_Selecao->UpdateObject = Upd_Selecao.get();
    DS_Selecao = std::make_unique<rtl::TDataSource>("DS_Selecao");
    DS_Selecao->SetDataSet(Q_Selecao.get());

    auto* painel = Cria<rtl::TPanel>(this, "Panel1", this);
    Word_Search = Cria<rtl::TEdit>(this, "Word_Search", painel);
    B_Pesquisa = CriaComLegenda<rtl::TSpeedButton>(this, painel, "B_Pesquisa", legendaPesquisa);
    b_SelecionarTodos =
        CriaComLegenda<rtl::TSpeedButton>(this, painel, "b_SelecionarTodos", "Selecionar Todos");
    b_DesmarcarTodos = CriaComLegenda<rtl::TSpeedButton>(this, painel, "b_DesmarcarTodos", "Desmarcar Todos");
    cxGridSelecao = Cria<rtl::TcxGrid>(this, "cxGridSelecao", this);
    cxGridSelecaoDBTV = Cria<rtl::TcxGridDBTableView>(this, "cxGridSelecaoDBTV", nullptr);
    // The view must exist before this call, since Coluna creates its columns in it. Coluna also
    // turns editing off, so the flag column has to turn it back on.
    rtl::TcxGridColumn* marca = Coluna("SELECIONADO", "");
    marca->Options.Editing = true;
    // These two values must stay the 1 and 0 that MarcaTodos writes, because ParaCadaMarcada
    // visits only rows whose flag equals 1.
    marca->Properties.ValueChecked = rtl::Variant(1.0);
    marca->Properties.ValueUnchecked = rtl::Variant(0.0);
    // A click on the check box reaches the dataset at once. Otherwise the last one clicked could
    // still be pending in the editor when the marked rows are read.
    marca->Properties.ImmediatePost = true;
    cxGridSelecao->Levels().Add()->SetGridView(cxGridSelecaoDBTV);

    B_Pesquisa->OnClick = [this](rtl::TObject* s) { B_PesquisaClick(s); };
    Word_Search->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        Word_SearchKeyDown(s, k, sh);
    };
    b_SelecionarTodos->OnClick = [this](rtl::TObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](rtl::TObject* s) { b_DesmarcarTodosClick(s); };
}

TSelecaoReserva::~TSelecaoReserva() = default;

// The column's component name is built from the field name, so a field should be given one column
// only.
rtl::TcxGridColumn* TSelecaoReserva::Coluna(const std::string& campo, const std::string& titulo) {
    rtl::TcxGridColumn* c = cxGridSelecaoDBTV->CreateColumn();
    c->SetName("cxGridSelecaoDBTV" + campo);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Options.Editing = false;
    return c;
}

void TSelecaoReserva::FormCreate(rtl::TObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    // This snapshot is what a search with no text restores. A filtered search is rebuilt from
    // corpo_ instead, so a change made to the SQL elsewhere would not reach it.
    SQL_Original = Q_Selecao->SQL.Text();
}

// The base handler is deliberately not called, so its key handling does not run in these windows.
void TSelecaoReserva::FormKeyPress(rtl::TObject*, char&) {}

void TSelecaoReserva::AbreSelecao(double sequencialProduto) {
    // Kept because B_PesquisaClick replaces the statement and has to bind the same product again.
    produto_ = sequencialProduto;
    rtl::TQuery& q = *Q_Selecao;
    q.Close();
    q.ParamByName("sequencial_produto").DataType = rtl::ftFloat;
    q.ParamByName("sequencial_produto").SetAsFloat(produto_);
    q.Open();
    // The view is connected on the first opening only; later calls find the source already set and
    // just refresh the rows.
    if (cxGridSelecaoDBTV->DataController().DataSource() == nullptr)
        cxGridSelecaoDBTV->DataController().SetDataSource(DS_Selecao.get());
}

void TSelecaoReserva::B_PesquisaClick(rtl::TObject*) {
    rtl::TQuery& q = *Q_Selecao;
    // Closing discards the marks, which exist only in memory, so the reopened rows carry the flag
    // values the statement selects.
    q.Close();
    q.SQL.SetText(SQL_Original);
    const std::string texto = rtl::Trim(Word_Search->Text());
    if (!texto.empty()) {
        // The filter goes between the two parts because conditions must precede the grouping and
        // order. The typed text is bound as a parameter and does not become part of the SQL.
        q.SQL.SetText(corpo_ + filtro_ + ordem_);
        q.ParamByName("TEXTO").DataType = rtl::ftString;
        q.ParamByName("TEXTO").SetAsString(texto);
    }
    // Parameters belong to the statement, so the product is bound again after either text has been
    // set.
    q.ParamByName("sequencial_produto").DataType = rtl::ftFloat;
    q.ParamByName("sequencial_produto").SetAsFloat(produto_);
    q.Open();
}

void TSelecaoReserva::Word_SearchKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_RETURN) B_Pesquisa->Click();
}

void TSelecaoReserva::b_SelecionarTodosClick(rtl::TObject*) {
    MarcaTodos(1);
}

void TSelecaoReserva::b_DesmarcarTodosClick(rtl::TObject*) {
    MarcaTodos(0);
}

// Works in two passes, first collecting keys and then editing, because posting a flag may reorder
// or refilter the grid while it is being walked. chave_ must identify one row, since Locate stops
// at the first match.
void TSelecaoReserva::MarcaTodos(int valor) {
    rtl::TQuery& q = *Q_Selecao;
    if (!q.Active()) return;
    q.First();
    // The keys of the rows the grid shows, in its order and after its filter, before any row moves.
    std::vector<rtl::Variant> chaves;
    rtl::TcxDataController& dados = cxGridSelecaoDBTV->DataController();
    for (int r : dados.DisplayOrder())
        chaves.push_back(dados.FieldValue(r, chave_));
    for (const rtl::Variant& chave : chaves) {
        // A key that can no longer be found is skipped and the remaining rows are still marked.
        // The cursor ends on the last row located.
        if (!q.Locate(chave_, chave)) continue;
        q.Edit();
        q.FieldByName("SELECIONADO")->SetAsFloat(valor);
        q.Post();
    }
}

// The statement must contain :SEQUENCIAL_ITEM_PEDIDO and the parameter named by campo, which lets
// one routine serve different reservation tables.
void TSelecaoReserva::Insere(const std::string& bloco, const std::string& campo, const rtl::Variant& valor,
                             double item, const rtl::Variant& quantidade) {
    rtl::TQuery q("Q_InsereReserva");
    q.SQL.SetText(bloco);
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    q.ParamByName(campo).DataType = rtl::ftFloat;
    q.ParamByName(campo).SetValue(valor);
    // The quantity parameter is looked up only when a value is given, so a statement without
    // :QUANTIDADE_RESERVADA works with the default argument.
    if (!quantidade.IsNull()) {
        q.ParamByName("QUANTIDADE_RESERVADA").DataType = rtl::ftFloat;
        q.ParamByName("QUANTIDADE_RESERVADA").SetValue(quantidade);
    }
    q.ExecSQL();
}

} // namespace kortavo
