// TLiberacaoTelaPedido: what the order header window hands to the price-release detail window when
// it opens a release for an order item (element 0 of vLiberacaoTelaPedido).
#pragma once

#include "platform/core/DateUtils.h"

#include <string>
#include <vector>

namespace kortavo {

struct TLiberacaoTelaPedido {
    double CODIGO_CLIENTE = 0;       // the order's customer entity code
    double CODIGO_EMPRESA = 0;
    double CODIGO_REPRESENTANTE = 0; // the order's representative entity code
    double SEQUENCIAL_TABELA_PRECO = 0;
    double NUMERO_TABELA = 0;
    double CODIGO_PRODUTO = 0;
    double PRECO_ANTERIOR = 0;
    double PRECO_LIBERADO = 0;
    rtl::TDateTime DATA;
    double COMISSAO = 0;
    double ALTERA_COMISSAO = 0;
    double PRECO_CUSTO_ANTERIOR = 0;
    double PRECO_CUSTO_LIBERADO = 0;
    double ALTERA_PRECO_CUSTO = 0;
    double VENDA_LIBERADA = 0;
    double LIBERADO_PRECO_FORA_ALCADA = 0;
    double PESO_MINIMO_LIBERACAO = 0;
    double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    std::string CODIGO_CONDICAO_PAGAMENTO;
    double SEQUENCIAL_ITEM_PEDIDO = 0;
};

using TLiberacaoTelaPedidoArray = std::vector<TLiberacaoTelaPedido>;

} // namespace kortavo
