// TF_DigitacaoPedidoDetalheReservaPallet: the pallets that can be reserved, one row each with its
// quantity of the product, searched by pallet number; the ticked pallets are reserved in order
// until the item's quantity is covered, the last one only for what remains.
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaPallet.h"

#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

// Lists the available pallets with their product quantity and shares the item's unreserved
// quantity out among the ticked ones. The query parts go to the shared selection window, which
// also supplies the loop over the ticked rows. After confirmation B_GravaClick works out what is
// still to be reserved and lowers it with each pallet until nothing is left. From then on a local
// guard object refreshes the item window and closes this one on every way out.
TF_DigitacaoPedidoDetalheReservaPallet* F_DigitacaoPedidoDetalheReservaPallet = nullptr;

namespace {

// Groups the boxes of a pallet into one row with their earliest dates. The quantity depends on
// FORMA_MOVIMENTACAO: three boxes holding 5, 6 and 4 give 15 when it is 'L', and otherwise count
// as 3.
std::string Corpo() {
    return "/*PRG#270*/ SELECT PA.ID_PALLET, 0 SELECIONADO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, "
           "PR.NOME,\n"
           "       CA.CODIGO_CAMARA, CA.ID_CAMARA, CA.DESCRICAO DESCRICAO_CAMARA, EA.DESCRICAO "
           "DESCRICAO_ENDERECO,\n"
           "       EA.ID_ENDERECO_ALMOXARIFADO, MIN(" +
           DataCaixa() +
           ") DATA_PRODUCAO, MIN(LE.DATA_VALIDADE) DATA_VALIDADE,\n"
           "       SUM(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN NVL(LE.QUANTIDADE, 0) ELSE 1 END) "
           "QUANTIDADE\n" +
           TabelasCaixaDisponivel() + CondicoesCaixaDisponivel();
}

} // namespace

// The GROUP BY has to name each selected column that is not aggregated, so a column added to Corpo
// must be added here too. The filter goes before it, as it is part of the WHERE clause.
TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(rtl::TComponent* owner,
                                                                               TItemPedidoExpedicao& item)
    : TSelecaoReserva(
          owner, item, "F_DigitacaoPedidoDetalheReservaPallet", "Detalhe - Seleção de Pallet",
          "&Pesquisar Pallet", "ID_PALLET", Corpo(),
          "   AND TO_CHAR(PA.ID_PALLET) LIKE '%' || :TEXTO || '%'\n",
          " GROUP BY PA.ID_PALLET, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.NOME, CA.CODIGO_CAMARA,\n"
          "          CA.ID_CAMARA, CA.DESCRICAO, EA.DESCRICAO, EA.ID_ENDERECO_ALMOXARIFADO\n"
          " ORDER BY DATA_PRODUCAO, DESCRICAO_ENDERECO") {
    Coluna("ID_PALLET", "Pallet");
    Coluna("DESCRICAO_CAMARA", "Câmara");
    Coluna("DESCRICAO_ENDERECO", "Endereço");
    Coluna("DATA_PRODUCAO", "Menor Data Produção");
    Coluna("DATA_VALIDADE", "Menor Data Validade");
    Coluna("QUANTIDADE", "Disponível");
    F_DigitacaoPedidoDetalheReservaPallet = this;
}

TF_DigitacaoPedidoDetalheReservaPallet::~TF_DigitacaoPedidoDetalheReservaPallet() {
    if (F_DigitacaoPedidoDetalheReservaPallet == this) F_DigitacaoPedidoDetalheReservaPallet = nullptr;
}

void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(rtl::TObject*) {
    if (rtl::MessageDlg("Deseja incluir os Pallet's selecionados na reserva?", rtl::mtConfirmation,
                        {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    rtl::TQuery& i = item_.Item().ItemPedido();
    const double item = i.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
    // Both figures are rounded to whole units before subtracting: 10 ordered and 4 already
    // reserved leave 6. Under the default rounding mode a half goes to the even number, so 2.5
    // becomes 2.
    double restante =
        std::nearbyint(i.FieldByName("QUANTIDADE")->AsFloat()) - std::nearbyint(item_.TotalReserva());
    // The item window's figures are refreshed and the window closed also when an insert fails.
    struct Encerra {
        TF_DigitacaoPedidoDetalheReservaPallet& j;
        // Also runs while an insert's exception is unwinding, when a second exception leaving the
        // destructor would end the program. That is why the refresh is wrapped in a try.
        ~Encerra() {
            try {
                j.item_.AtualizaDadosReserva();
            } catch (...) {
                // The insert's own failure is the one reported.
            }
            j.Close();
        }
    } encerra{*this};
    // The item is already covered: nothing is inserted, but the guard still refreshes and closes.
    if (restante <= 0) return;
    // With 6 remaining and ticked pallets of 4, 5 and 3, the first is reserved for 4 and leaves 2.
    // The second is reserved for those 2 and brings the remainder to -3, so the callback returns
    // false and the third is not reserved.
    ParaCadaMarcada([&](rtl::TQuery& q) {
        const double quantidade = q.FieldByName("QUANTIDADE")->AsFloat();
        // Each insert commits by itself, so pallets reserved before a failure stay reserved.
        Insere(
            "/*PRG#270*/ BEGIN\n"
            " INSERT INTO MORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, DATA_RESERVA,\n"
            "   USUARIO_RESERVA, QUANTIDADE_RESERVADA)\n"
            " VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_PALLET, SYSDATE, USER, :QUANTIDADE_RESERVADA);\n"
            " COMMIT;\nEND;",
            "ID_PALLET", q.FieldByName("ID_PALLET")->Value(), item,
            rtl::Variant(quantidade <= restante ? quantidade : restante));
        restante -= std::nearbyint(quantidade);
        return restante > 0;
    });
}

} // namespace kortavo
