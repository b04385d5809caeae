// The card-transaction history window: the query is opened for the stored order when the window
// shows; letters, statuses and answer codes come as texts from the statement itself.
#include "kortavo/loading/U_HistoricoTransacaoPagamento.h"

#include "kortavo/framework/Montagem.h"

namespace kortavo {

// Lists the card-transaction events of one order in a grid that cannot be edited. The constructor
// ties the query, the data source and the grid together but opens nothing. SetSequencialPedido
// stores the order, and FormShow binds it and opens the query, whose AfterOpen event then formats
// the amount. The statement turns codes into texts itself, so the grid shows its columns as they
// arrive.
TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento = nullptr;

// An operation letter outside the list gives null, but a status outside 1 to 7, null included,
// gives "Chargeback": 2 reads "Pago" and 8 reads "Chargeback". The outer join keeps an event whose
// answer code has no row in the reasons table; its reason is then blank.
std::string TextoHistoricoTransacaoPagamento() {
    return "SELECT DECODE(H.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento',\n"
           "              'P', 'Consulta Pré-Autorização', 'F', 'Consulta Faturamento',\n"
           "              'V', 'Captura de Valor', NULL) OPERACAO,\n"
           "       H.DATA, H.DATA_EVENTO, H.VIGENCIA_AUTORIZACAO, H.VALOR,\n"
           "       DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',\n"
           "              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') STATUS,\n"
           "       M.SIGNIFICADO MOTIVO\n"
           "  FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H, MORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M\n"
           " WHERE M.CODIGO_RESPOSTA(+) = H.MOTIVO\n"
           "   AND H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
           " ORDER BY H.DATA, H.DATA_EVENTO";
}

namespace {

// Names the column after the view plus the field, so DATA in cxGridTransacaoDBTV becomes
// cxGridTransacaoDBTVDATA, the same as the member that holds it. The field name must match a
// column alias of the statement.
rtl::TcxGridColumn* Coluna(rtl::TcxGridDBTableView* v, const std::string& campo, const std::string& titulo) {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(v->Name() + campo);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->HeaderAlignmentHorz = rtl::taCenter;
    c->Options.Editing = false;
    return c;
}

} // namespace

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_HistoricoTransacaoPagamento");
    SetCaption("Histórico Transação Pagamento");
    SetBounds(0, 0, 886, 314);
    Q_HistoricoTransacaoPagamento = std::make_unique<rtl::TQuery>("Q_HistoricoTransacaoPagamento");
    Q_HistoricoTransacaoPagamento->DatabaseName = "Data_Base";
    Q_HistoricoTransacaoPagamento->SQL.SetText(TextoHistoricoTransacaoPagamento());
    Q_HistoricoTransacaoPagamento->AfterOpen = [this](rtl::TDataSet* d) { Q_HistoricoTransacaoPagamentoAfterOpen(d); };
    DS_HistoricoTransacaoPagamento = std::make_unique<rtl::TDataSource>("DS_HistoricoTransacaoPagamento");
    // The data source keeps a plain pointer to the query. The query is declared first in the
    // class, so it is destroyed after the data source that points to it.
    DS_HistoricoTransacaoPagamento->SetDataSet(Q_HistoricoTransacaoPagamento.get());

    cxGridTransacao = montagem::Cria<rtl::TcxGrid>(this, "cxGridTransacao", this);
    cxGridTransacao->SetAlign(rtl::alClient);
    cxGridTransacaoDBTV = montagem::Cria<rtl::TcxGridDBTableView>(this, "cxGridTransacaoDBTV", nullptr);
    cxGridTransacaoDBTV->OptionsView.ColumnAutoWidth = true;
    cxGridTransacaoDBTV->OptionsView.GroupByBox = false;
    cxGridTransacaoDBTV->OptionsData.Editing = false;
    cxGridTransacaoDBTVOPERACAO = Coluna(cxGridTransacaoDBTV, "OPERACAO", "Operação");
    cxGridTransacaoDBTVDATA = Coluna(cxGridTransacaoDBTV, "DATA", "Data");
    cxGridTransacaoDBTVDATA_EVENTO = Coluna(cxGridTransacaoDBTV, "DATA_EVENTO", "Data Evento");
    cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO = Coluna(cxGridTransacaoDBTV, "VIGENCIA_AUTORIZACAO", "Vigência");
    cxGridTransacaoDBTVVALOR = Coluna(cxGridTransacaoDBTV, "VALOR", "Valor");
    cxGridTransacaoDBTVSTATUS = Coluna(cxGridTransacaoDBTV, "STATUS", "Status");
    cxGridTransacaoDBTVMOTIVO = Coluna(cxGridTransacaoDBTV, "MOTIVO", "Motivo");
    // The acquirer's reason can run over several lines.
    cxGridTransacaoDBTVMOTIVO->Properties.PropertiesClassName = "TcxMemoProperties";
    cxGridTransacaoDBTVMOTIVO->Properties.ReadOnly = true;
    cxGridTransacaoDBTV->DataController().SetDataSource(DS_HistoricoTransacaoPagamento.get());
    cxGridTransacao->Levels().Add()->SetGridView(cxGridTransacaoDBTV);
    F_HistoricoTransacaoPagamento = this;
}

TF_HistoricoTransacaoPagamento::~TF_HistoricoTransacaoPagamento() {
    if (F_HistoricoTransacaoPagamento == this) F_HistoricoTransacaoPagamento = nullptr;
}

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido) {
    VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamento::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Closing first lets the window be shown again for another order: the new key is bound to a
    // closed query, and opening it runs the statement afresh.
    Q_HistoricoTransacaoPagamento->Close();
    Q_HistoricoTransacaoPagamento->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(VSequencialPedido);
    Q_HistoricoTransacaoPagamento->Open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(rtl::TDataSet* DataSet) {
    // Done after each opening, when the fields exist. The format groups thousands and keeps two
    // decimals, so 1234.5 shows as 1234.50 with a thousands separator; a result without the field
    // is left alone.
    if (rtl::TField* valor = DataSet->FindField("VALOR")) valor->DisplayFormat = ",0.00";
}

} // namespace kortavo
