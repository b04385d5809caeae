// TF_DigitacaoPedidoDetalheReservaCaixa: the boxes that can be reserved, one row each, searched by
// box number; every ticked box is reserved, whatever the item's quantity.
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaCaixa.h"

#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Lists the available boxes through the shared selection window and writes one reservation for
// each ticked box. The constructor hands the base class the query in parts (body, search filter
// and ordering) and then adds the visible columns. B_GravaClick asks for confirmation, inserts the
// ticked boxes one by one, has the item window refresh its reservation figures and closes. The
// global pointer holds the window created last.
TF_DigitacaoPedidoDetalheReservaCaixa* F_DigitacaoPedidoDetalheReservaCaixa = nullptr;

namespace {

// The constant 0 as SELECIONADO makes each box start unticked. The body stops after the
// conditions, so that the filter, which begins with AND, and the ORDER BY can follow it.
std::string Corpo() {
    return "/*PRG#270*/ SELECT 0 SELECIONADO, LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, PR.SEQUENCIAL_PRODUTO,\n"
           "       PR.CODIGO_PRODUTO, PR.NOME, " +
           DataCaixa() +
           " DATA_PRODUCAO, LE.DATA_VALIDADE,\n"
           "       CA.CODIGO_CAMARA, CA.ID_CAMARA, CA.DESCRICAO DESCRICAO_CAMARA, EA.DESCRICAO "
           "DESCRICAO_ENDERECO,\n"
           "       LE.ID_PALLET, EA.ID_ENDERECO_ALMOXARIFADO\n" +
           TabelasCaixaDisponivel() + CondicoesCaixaDisponivel();
}

} // namespace

// The filter finds the typed text anywhere in the box number, so 12 finds 0123. Corpo is a free
// function, so it can be called before the base class is built.
TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(rtl::TComponent* owner,
                                                                             TItemPedidoExpedicao& item)
    : TSelecaoReserva(owner, item, "F_DigitacaoPedidoDetalheReservaCaixa", "Detalhe - Seleção de Caixas",
                      "&Pesquisar Caixa", "ID_LOTE_ENTRADA", Corpo(),
                      "   AND LE.NUMERO_CAIXA LIKE '%' || :TEXTO || '%'\n",
                      " ORDER BY DATA_PRODUCAO, DESCRICAO_ENDERECO") {
    Coluna("NUMERO_CAIXA", "Caixa");
    Coluna("ID_PALLET", "Pallet");
    Coluna("DESCRICAO_CAMARA", "Câmara");
    Coluna("DESCRICAO_ENDERECO", "Endereço");
    Coluna("DATA_PRODUCAO", "Data Produção");
    Coluna("DATA_VALIDADE", " Data Validade");
    F_DigitacaoPedidoDetalheReservaCaixa = this;
}

TF_DigitacaoPedidoDetalheReservaCaixa::~TF_DigitacaoPedidoDetalheReservaCaixa() {
    if (F_DigitacaoPedidoDetalheReservaCaixa == this) F_DigitacaoPedidoDetalheReservaCaixa = nullptr;
}

void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(rtl::TObject*) {
    // Any answer other than Yes leaves the window open with its ticks.
    if (rtl::MessageDlg("Deseja incluir as Caixas selecionados na reserva?", rtl::mtConfirmation,
                        {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    const double item = item_.Item().ItemPedido().FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
    ParaCadaMarcada([&](rtl::TQuery& q) {
        // Each box has its own block with its own COMMIT, so boxes already reserved stay reserved
        // if a later insert fails. The database supplies the date and the user.
        Insere("/*PRG#270*/ BEGIN\n"
               " INSERT INTO MORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, "
               "DATA_RESERVA,\n"
               "   USUARIO_RESERVA)\n"
               " VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE_ENTRADA, SYSDATE, USER);\n"
               " COMMIT;\nEND;",
               "ID_LOTE_ENTRADA", q.FieldByName("ID_LOTE_ENTRADA")->Value(), item);
        // True asks for the next ticked box; no quantity limit ends the loop, unlike in the pallet
        // window.
        return true;
    });
    // Runs after the inserts have been committed, so the refreshed figures include the new boxes.
    item_.AtualizaDadosReserva();
    Close();
}

} // namespace kortavo
