// The order header window's item statements: the item query with its derived columns and the
// insert, modify (standard and commission-capable) and delete statements of the item record.
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"

namespace kortavo {

namespace {

// For a company selling in a foreign currency every quantity of the item value is rounded to 3
// decimals first; :V_INDICE_DOLAR stays null (no rounding) for every other company.
const std::string kMoeda =
    "(NVL(CM.CODIGO_PAIS_EMPRESA, 0) = 5860 AND :V_INDICE_DOLAR = CM.MOEDA_ESTRANGEIRA1)";

// The text of x lands in the SQL twice, so pass a column or a short expression. A null bind makes
// the comparison unknown and ELSE returns x untouched; on a match 1.23456 becomes 1.235. The outer
// parentheses let callers multiply the result directly.
std::string Q3(const std::string& x) {
    return "(CASE WHEN " + kMoeda + " THEN ROUND(" + x + ", 3) ELSE " + x + " END)";
}

// The unit stored on the item wins over the product's. The branches below test for 'U' and treat
// any other value, null included, as sold by weight.
const std::string kUnidade = "NVL(IT.TIPO_UNIDADE_MEDIDA, PR.TIPO_UNIDADE_MEDIDA)";
const std::string kKg = "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
// May still be null or zero, so a division by it needs NULLIF or an earlier test that rules zero
// out.
const std::string kPesoMedio = "NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)";
const std::string kCancelado = "NVL(IT.ROTULO, ' ') = 'CANCELADO'";

// The first branch that fits gives the value. Expedited items are priced on the expedited figure,
// falling back to the ordered quantity while that is null or zero. Those branches have to come
// first, because the last two do not test EXPEDIDO and would take such rows as well.
std::string ValorTotal() {
    // A 'U' item of a KG product is priced by weight: expedited, 10 pieces of net weight 2.5 at
    // 4.00 give 100.00 while QUANTIDADE_PESO is empty, and 104.00 once it is 26. The outer NVL
    // yields 0 when a price or quantity is missing.
    return "NVL(ROUND(CASE"
           " WHEN IT.EXPEDIDO = 1 AND " +
           kUnidade + " = 'U' AND " + kKg + " THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, " +
           Q3("IT.QUANTIDADE") + " * PR.PESO_LIQUIDO, " + Q3("IT.QUANTIDADE_PESO") +
           ") * IT.VALOR_UNITARIO"
           " WHEN IT.EXPEDIDO = 1 AND " +
           kUnidade + " = 'U' THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, " + Q3("IT.QUANTIDADE") + ", " +
           Q3("IT.QUANTIDADE_EXPEDIDO") +
           ") * IT.VALOR_UNITARIO"
           " WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, " +
           Q3("IT.QUANTIDADE") + ", " + Q3("IT.QUANTIDADE_PESO") +
           ") * IT.VALOR_UNITARIO"
           " WHEN " +
           kUnidade + " = 'U' AND " + kKg + " THEN " + Q3("IT.QUANTIDADE") + " * " + kPesoMedio +
           " * IT.VALOR_UNITARIO"
           " ELSE " +
           Q3("IT.QUANTIDADE") + " * IT.VALOR_UNITARIO END, 2), 0)";
}

// Takes the expedited weight when it is above zero, otherwise an estimate from the order: four
// pieces averaging 12.5 weigh 50, while an item sold by weight already holds its weight in
// QUANTIDADE.
std::string PesoItem() {
    return "CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO"
           " WHEN " +
           kUnidade +
           " = 'U' THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"
           " ELSE NVL(IT.QUANTIDADE, 0) END";
}

// An item sold by weight is divided by its average weight and counts as at least one piece: 50 at
// 12.5 gives 4, but 5 at 12.5 gives 0.4 and becomes 1. With a zero or missing average the test is
// unknown and ELSE returns 1, so the division in THEN is not reached.
std::string QuantidadeItem() {
    return "CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_EXPEDIDO)"
           " WHEN " +
           kUnidade +
           " = 'U' THEN NVL(IT.QUANTIDADE, 1)"
           " WHEN NVL(IT.QUANTIDADE, 0) / NULLIF(" +
           kPesoMedio + ", 0) >= 1 THEN IT.QUANTIDADE / " + kPesoMedio + " ELSE 1 END";
}

// Passes the piece count to CALCULA_FATOR without the minimum of one that QuantidadeItem applies,
// so 5 at 12.5 goes in as 0.4. The count is null when the average weight is zero or missing. The
// item's own price table goes before the order's.
std::string QuantidadeFator() {
    return "MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(NVL(IT.SEQUENCIAL_TABELA_PRECO, "
           "P.SEQUENCIAL_TABELA_PRECO), IT.SEQUENCIAL_PRODUTO,"
           " CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_EXPEDIDO)"
           " WHEN " +
           kUnidade + " = 'U' THEN NVL(IT.QUANTIDADE, 0) ELSE NVL(IT.QUANTIDADE, 0) / NULLIF(" + kPesoMedio +
           ", 0) END)";
}

// Columns both write statements set, with the bound value of each.
const char* const kComuns[][2] = {
    {"SEQUENCIAL_PRODUTO", ":SEQUENCIAL_PRODUTO"},
    {"QUANTIDADE", ":QUANTIDADE"},
    {"VALOR_UNITARIO", ":VALOR_UNITARIO"},
    {"VALOR_UNITARIO_TABELA", ":VALOR_UNITARIO_TABELA"},
    {"VALOR_UNITARIO_MINIMO", ":VALOR_UNITARIO_MINIMO"},
    {"PESO_MINIMO_NEGOCIADO", ":PESO_MINIMO_NEGOCIADO"},
    {"ACRESCIMO_FINANCEIRO", "NVL(:ACRESCIMO_FINANCEIRO, 0)"},
    {"DESCONTO", ":DESCONTO"},
    {"TIPO_UNIDADE_MEDIDA", "DECODE(:TIPO_UNIDADE_MEDIDA, 'UN', 'U', 'KG', 'P', :TIPO_UNIDADE_MEDIDA)"},
    {"MODO_EMBARQUE", ":MODO_EMBARQUE"},
    {"PRECO_CUSTO", ":PRECO_CUSTO"},
    {"EXPEDIDO", ":EXPEDIDO_ITEM"},
    {"PESO_MINIMO_EXPEDICAO", ":PESO_MINIMO_EXPEDICAO"},
    {"PERMITE_CARREGAR_PRODUCAO_DIA", ":PERMITE_CARREGAR_PRODUCAO_DIA"},
    {"PESO_BRUTO", ":PESO_BRUTO"},
    {"SEQUENCIAL_PRODUTO_FATURAMENTO", ":SEQUENCIAL_PRODUTO_FATURAMENTO"},
    {"UNIDADE_MEDIDA_FATURAMENTO", ":UNIDADE_MEDIDA_FATURAMENTO"},
    {"QUANTIDADE_FATURAMENTO", ":QUANTIDADE_FATURAMENTO"},
    {"VALOR_UNITARIO_FATURAMENTO", ":VALOR_UNITARIO_FATURAMENTO"},
    {"DESATIVAR_CONTRATO", "NVL(:DESATIVAR_CONTRATO, 0)"},
    {"ID_ORDEM_VENDA", ":ID_ORDEM_VENDA"},
    {"LIMITE_CREDITO_CLIENTE", ":LIMITE_CREDITO_CLIENTE"},
    {"ID_DESTINO_ABATE", ":ID_DESTINO_ABATE"},
    {"CODIGO_ITEM_PEDIDO_CLIENTE", ":CODIGO_ITEM_PEDIDO_CLIENTE"},
    {"CODIGO_PRODUTO_CLIENTE", ":CODIGO_PRODUTO_CLIENTE"},
    {"QUANTIDADE_AUXILIAR", ":QUANTIDADE_AUXILIAR"},
    {"OBSERVACAO", ":OBSERVACAO"},
    {"PESO_MEDIO_ESTOQUE", ":PESO_MEDIO_ESTOQUE"},
    {"NUMERO_DRAWNBACK", ":NUMERO_DRAWNBACK"},
    // The dataset shows the order's table for an item without its own; that one is stored as null.
    {"SEQUENCIAL_TABELA_PRECO",
     "CASE WHEN :SEQUENCIAL_TABELA_PRECO = (SELECT PT.SEQUENCIAL_TABELA_PRECO FROM MORVA_VEN.PEDIDO PT"
     " WHERE PT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) THEN NULL ELSE :SEQUENCIAL_TABELA_PRECO END"},
};

// DATA_VALIDADE sits here too, so when this list is skipped Sets adds that column by itself; keep
// both places in step.
const char* const kExpedidos[][2] = {
    {"DATA_VALIDADE", ":DATA_VALIDADE"},
    {"QUANTIDADE_PESO_BRUTO", ":QUANTIDADE_PESO_BRUTO"},
    {"QUANTIDADE_EXPEDIDO", ":QUANTIDADE_EXPEDIDO"},
    {"QUANTIDADE_PESO", ":QUANTIDADE_PESO"},
};

// Each column must reach the text only once, since Oracle rejects an UPDATE that names the same
// column twice.
std::string Sets(bool expedidos, bool comissao) {
    std::string s;
    // The still empty string marks the first pair, which gets no comma; each later pair is
    // preceded by one, so none is left dangling before WHERE.
    auto poe = [&s](const char* c, const char* v) {
        s += std::string(s.empty() ? " " : ",\n ") + c + " = " + v;
    };
    for (const auto& c : kComuns)
        poe(c[0], c[1]);
    if (expedidos)
        for (const auto& c : kExpedidos)
            poe(c[0], c[1]);
    else
        poe("DATA_VALIDADE", ":DATA_VALIDADE");
    if (comissao) {
        poe("COMISSAO", ":COMISSAO");
        // Shares the bind of QUANTIDADE, so a change from 10 to 8 stores 8 in both columns.
        poe("QUANTIDADE_ORIGINAL", ":QUANTIDADE");
    }
    return s;
}

} // namespace

// The invoicing product, campaign, sales order, destination and price table are outer joined, so
// an item lacking them still appears. CONFIG_MORVA has no join condition: each item comes out once
// only while that table holds a single row. Both :SEQUENCIAL_PEDIDO and :V_INDICE_DOLAR have to be
// bound.
std::string TextoItemPedido() {
    // The OVER () totals repeat on every row and count a cancelled item as zero without hiding it:
    // values 100 and 50, the second cancelled, show 100 on both rows. EXPEDIDO is the number of
    // lot rows, whereas the item's own flag comes back as EXPEDIDO_ITEM. NUM_LINHA starts at 0.
    return "/*PRG#270*/ SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_PRODUTO,\n"
           " ROUND(IT.QUANTIDADE, 3) QUANTIDADE, ROUND(IT.QUANTIDADE_ORIGINAL, 3) QUANTIDADE_ORIGINAL,\n"
           " IT.VALOR_UNITARIO, IT.VALOR_UNITARIO_TABELA, IT.VALOR_UNITARIO_MINIMO, "
           "IT.PESO_MINIMO_NEGOCIADO,\n"
           " IT.ACRESCIMO_FINANCEIRO, IT.DESCONTO,\n"
           " DECODE(" +
           kUnidade + ", 'U', 'UN', 'P', 'KG', " + kUnidade + ") TIPO_UNIDADE_MEDIDA,\n DECODE(" + kUnidade +
           ", 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,\n"
           " IT.DATA_VALIDADE, IT.MODO_EMBARQUE, IT.PRECO_CUSTO, IT.EXPEDIDO EXPEDIDO_ITEM, "
           "IT.PESO_MINIMO_EXPEDICAO,\n"
           " IT.COMISSAO, IT.PERMITE_CARREGAR_PRODUCAO_DIA,\n"
           " DECODE(IT.PERMITE_CARREGAR_PRODUCAO_DIA, 1, 'Sim', 'Não') SITUACAO_PERMITE_CARREGAR,\n"
           " CASE WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO\n"
           "  ELSE PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END PESO_BRUTO,\n"
           " IT.SEQUENCIAL_PRODUTO_FATURAMENTO, IT.UNIDADE_MEDIDA_FATURAMENTO, IT.QUANTIDADE_FATURAMENTO,\n"
           " IT.VALOR_UNITARIO_FATURAMENTO,\n"
           " ROUND(NVL(IT.QUANTIDADE_FATURAMENTO, 0) * NVL(IT.VALOR_UNITARIO_FATURAMENTO, 0), 2) "
           "VALOR_TOTAL_FATURAMENTO,\n"
           " IT.DESATIVAR_CONTRATO, IT.ID_ORDEM_VENDA, IT.ID_DESTINO_ABATE, IT.LIMITE_CREDITO_CLIENTE,\n"
           " IT.QUANTIDADE_PESO_BRUTO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE_PESO, "
           "IT.CODIGO_ITEM_PEDIDO_CLIENTE,\n"
           " IT.CODIGO_PRODUTO_CLIENTE, IT.QUANTIDADE_AUXILIAR, IT.OBSERVACAO, IT.PESO_MEDIO_ESTOQUE, "
           "IT.NUMERO_DRAWNBACK,\n"
           " IT.ID_CAMPANHA_FIFO, NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO) "
           "SEQUENCIAL_TABELA_PRECO,\n"
           " IT.ROTULO, IT.ID_CONTRATO, IT.ID_TABELA_PCP, NVL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,\n"
           " NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) TRAVA_QTDE_ITEM_REFATURADO,\n"
           " PR.CODIGO_PRODUTO, PR.NOME, PR.SEQUENCIAL_LINHA, PR.QUANTIDADE_EMBALAGEM, "
           "PR.TIPO_CLASSIFICACAO,\n"
           " NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,\n"
           " NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO,\n"
           " CF.DESCRICAO DESCRICAO_CAMPANHA, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO,\n"
           " OV.DESCRICAO DESC_ORDEM_VENDA, DA.DESCRICAO DESCRICAO_DESTINO_ABATE,\n"
           " IT.UNIDADE_MEDIDA_FATURAMENTO DESC_UNIDADE_MEDIDA_FAT, PR.CODIGO_UNIDADE_MEDIDA "
           "DESC_UNIDADE_PRODUTO,\n"
           " TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA,\n"
           " " +
           ValorTotal() +
           " VALOR_TOTAL,\n"
           " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO_LOTE IL WHERE IL.SEQUENCIAL_ITEM_PEDIDO = "
           "IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,\n"
           " " +
           PesoItem() + " PESO_ITEM,\n " + QuantidadeItem() + " QUANTIDADE_ITEM,\n " + QuantidadeFator() +
           " QUANTIDADE_ITEM_FATOR,\n"
           " SUM(CASE WHEN " +
           kCancelado + " THEN 0 ELSE " + ValorTotal() +
           " END) OVER () VALOR_TOTAL_GERAL_PEDIDO,\n"
           " SUM(CASE WHEN " +
           kCancelado + " THEN 0 ELSE NVL(" + QuantidadeFator() +
           ", 0) END) OVER () TOTAL_QUANTIDADE_ITEM,\n"
           " '0.0000' PRECO_MINIMO,\n"
           " ROW_NUMBER() OVER (ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO) - 1 NUM_LINHA\n"
           "FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR, MORVA_VEN.PRODUTO PF, "
           "MORVA_VEN.CAMPANHA_FIFO CF,\n"
           " MORVA_VEN.PEDIDO P, MORVA_VEN.TABELA_PRECO TP, MORVA.CONFIG_MORVA CM, MORVA_VEN.ORDEM_VENDA OV,\n"
           " MORVA_PEC.DESTINO_ABATE DA\n"
           "WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND IT.SEQUENCIAL_ITEM_PEDIDO > 0\n"
           " AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           " AND PF.SEQUENCIAL_PRODUTO(+) = IT.SEQUENCIAL_PRODUTO_FATURAMENTO\n"
           " AND CF.ID_CAMPANHA_FIFO(+) = IT.ID_CAMPANHA_FIFO\n"
           " AND OV.ID_ORDEM_VENDA(+) = IT.ID_ORDEM_VENDA AND DA.ID_DESTINO_ABATE(+) = IT.ID_DESTINO_ABATE\n"
           " AND P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
           " AND TP.SEQUENCIAL_TABELA_PRECO(+) = NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO)\n"
           "ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO";
}

// Columns and values are built side by side and SQL pairs them by position, so whatever is added
// to one list must be added to the other at the same place.
std::string TextoInsercaoItem() {
    std::string colunas = "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO";
    std::string valores = ":SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO";
    for (const auto& c : kComuns) {
        colunas += std::string(", ") + c[0];
        valores += std::string(", ") + c[1];
    }
    // The original quantity starts equal to the ordered one. ID_CAMPANHA_FIFO is written here
    // alone; neither modify statement touches it.
    colunas += ", QUANTIDADE_ORIGINAL, COMISSAO, ID_CAMPANHA_FIFO";
    valores += ", :QUANTIDADE, :COMISSAO, :ID_CAMPANHA_FIFO";
    return "/*PRG#270*/ INSERT INTO MORVA_VEN.ITEM_PEDIDO (" + colunas + ")\nVALUES (" + valores + ")";
}

// The order number is not among the SET columns, yet :SEQUENCIAL_PEDIDO still has to be bound,
// because the price table expression looks up the order's table with it.
std::string TextoAlteracaoItem() {
    return "/*PRG#270*/ UPDATE MORVA_VEN.ITEM_PEDIDO SET\n" + Sets(true, false) +
           "\nWHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";
}

// Writes the commission and the original quantity as well; the expedited quantities belong to
// the expedition and are left as they are.
std::string TextoAlteracaoItemComissao() {
    return "/*PRG#270*/ UPDATE MORVA_VEN.ITEM_PEDIDO SET\n" + Sets(false, true) +
           "\nWHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";
}

std::string TextoExclusaoItem() {
    // Deletes by the item key alone; the lot rows that the item query counts are not part of this
    // statement.
    return "/*PRG#270*/ DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = "
           ":OLD_SEQUENCIAL_ITEM_PEDIDO";
}

} // namespace kortavo
