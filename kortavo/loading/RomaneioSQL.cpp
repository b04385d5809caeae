// The load lists' statements. An order's value is the sum of its items rounded to cents; "any"
// team, region or user lists the orders whose column is null too.
#include "kortavo/loading/RomaneioSQL.h"

namespace kortavo::romaneio_sql {

namespace {

// The value of an order's items, as the pending list counts it.
const char* kValorItens =
    "(SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, "
    "PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO\n"
    "                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, "
    "I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO) * I.VALOR_UNITARIO\n"
    "                      ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2))\n"
    "     FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO PR\n"
    "    WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = "
    "PEDIDO.SEQUENCIAL_PEDIDO)";

// The load-list grid's: an order without items is 0, and a "U" item not weighed in "KG" counts its
// shipped quantity (nothing while that is null).
const char* kValorItensRomaneio =
    "NVL((SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, "
    "PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO\n"
    "                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN DECODE(I.QUANTIDADE_EXPEDIDO, 0, "
    "I.QUANTIDADE, "
    "I.QUANTIDADE_EXPEDIDO) * I.VALOR_UNITARIO\n"
    "                      ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2))\n"
    "     FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO PR\n"
    "    WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = "
    "PEDIDO.SEQUENCIAL_PEDIDO), 0)";

// The loading-order window's: the weight unit is the product's own unit, and a "U" item counts its
// shipped quantity unless that is 0 (nothing while it is null).
const char* kValorItensCarregamento =
    "(SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_MEDIDA = 'KG' "
    "THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO\n"
    "                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN DECODE(I.QUANTIDADE_EXPEDIDO, 0, "
    "I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO) * I.VALOR_UNITARIO\n"
    "                      ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2))\n"
    "     FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO PR\n"
    "    WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = "
    "PEDIDO.SEQUENCIAL_PEDIDO)";

// Both builders put these columns in an inline view (X or Y), so the aliases given here, such as
// FANTASIA and LOCAL_ENTREGA, are the names the outer SELECT and its ORDER BY must use. The
// prefixes C, E, LE, CI, R, TC, SC, TP, CP, EC and CAT come from Origem. The delivery place goes
// before the customer's own address, and the text ends in a comma, so another column has to
// follow.
const char* kColunas =
    "       PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.CODIGO_EMPRESA, PEDIDO.DATA_EMISSAO, "
    "PEDIDO.DATA_ENTREGA,\n"
    "       PEDIDO.CODIGO_CLIENTE, PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.CODIGO_MODALIDADE_FRETE, "
    "PEDIDO.SEQUENCIAL_REGIAO_VENDA,\n"
    "       PEDIDO.ID_EQUIPE_VENDA, PEDIDO.SITUACAO, PEDIDO.FECHADO, PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, "
    "PEDIDO.SEQUENCIAL_ROMANEIO,\n"
    "       PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.USUARIO_DIGITACAO,\n"
    "       C.CGC CGC_CLIENTE, NVL(E.NOME, C.RAZAO_SOCIAL) RAZAO_SOCIAL_CLIENTE, C.NOME_FANTAZIA FANTASIA,\n"
    "       C.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, TP.NUMERO_TABELA,\n"
    "       TP.DESCRICAO DESCRICAO_TABELA_PRECO, CP.CODIGO_CONDICAO_PAGAMENTO,\n"
    "       CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,\n"
    "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, CAT.DESCRICAO DESCRICAO_CATEGORIA,\n"
    "       NVL(LE.CEP, C.CEP) CEP, CI.NOME CIDADE, CI.UF, LE.BAIRRO,\n"
    "       TC.COMPOSICAO,\n"
    "       NVL(LE.ENDERECO, C.ENDERECO) || ' - ' || '' || ' ,' || CI.NOME LOCAL_ENTREGA,\n";

// DECODE has no default here, so a representative without a commission type, or with another code,
// gets a null description. The loading-order texts leave this column out and keep only the raw
// COMPOSICAO.
const char* kComposicao =
    "       DECODE(TC.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem') "
    "DESCRICAO_COMPOSICAO,\n";

// The order with its customer and descriptions; the loading-order window lists only orders whose
// customer has a situation.
std::string Origem(bool comSituacao) {
    // The customer join is an inner one, so an order without a matching customer drops out; the
    // left joins after it only leave descriptions null. LE and C must come before CI, whose
    // condition reads both. EQ gives no column to the list, but the team filter in Pendentes reads
    // it.
    std::string s =
        "  FROM MORVA_VEN.PEDIDO PEDIDO\n"
        "  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
        "  LEFT JOIN MORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  LEFT JOIN MORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = "
        "PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n"
        "  LEFT JOIN MORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = NVL(LE.CODIGO_CIDADE, C.CODIGO_CIDADE)\n"
        "  LEFT JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
        "  LEFT JOIN MORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
        "  LEFT JOIN MORVA_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n";
    // Only the join keyword varies. PedidosRomaneio passes false in both of its variants, so an
    // order already on a load list stays visible there even when its customer has no situation.
    s += comSituacao ? "  JOIN" : "  LEFT JOIN";
    s += " MORVA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
         "  LEFT JOIN MORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = "
         "PEDIDO.SEQUENCIAL_TABELA_PRECO\n"
         "  LEFT JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = "
         "PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
         "  LEFT JOIN MORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
         "  LEFT JOIN MORVA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = "
         "PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n";
    return s;
}

} // namespace

// The per-order figures are computed in the inline view X because the outer WHERE compares them by
// alias, which the same SELECT could not do. The tag is pasted right after SELECT, so it must be
// text that SQL accepts there. The flags also decide the bind names: CODIGO_EMPRESA, DATA and
// DATA_FINAL are in each variant, while the region, team, user, delivery-date and FILTRAR_DATA
// binds come and go with their conditions.
std::string Pendentes(const std::string& tag, bool regiao, bool filtroData, bool carregamento) {
    // Orders of the same day, with a representative of the customer's own entity paid by pass-on.
    std::string marchant =
        "       (SELECT COUNT(1) FROM MORVA_VEN.PEDIDO P2, MORVA_FIN.REPRESENTANTE R2, "
        "MORVA_FIN.TIPO_COMISSAO T2\n"
        "         WHERE P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA AND P2.DATA_EMISSAO = PEDIDO.DATA_EMISSAO\n"
        "           AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL\n"
        "           AND R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE AND T2.ID_TIPO_COMISSAO = "
        "R2.ID_TIPO_COMISSAO\n"
        "           AND T2.COMPOSICAO = 'R' AND R2.ID_ENTIDADE = C.ID_ENTIDADE\n";
    // The count below is narrowed to the same delivery date for the region texts and the
    // delivery-date texts. The plain team text and the loading-order texts count by issue date
    // alone.
    const bool porEntrega = !carregamento && (regiao || filtroData);
    // An order without a region (or team) counts 0, since SQL equality with null is not true. The
    // subquery does not exclude the row's own order, so an order that meets the conditions counts
    // itself too.
    marchant += regiao ? "           AND P2.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA"
                       : "           AND P2.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA";
    // This condition belongs inside the subquery, so it has to be appended before the next line
    // closes the parenthesis.
    if (porEntrega) marchant += " AND P2.DATA_ENTREGA = PEDIDO.DATA_ENTREGA";
    marchant += ") QTDE_MARCHANT,\n";

    // POSICAO is a constant 1 here; PedidosRomaneio fills the column of the same name with a real
    // row number.
    std::string s = "SELECT " + tag +
                    " X.*,\n       MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(X.SEQUENCIAL_PEDIDO) "
                    "PESO_TOTAL_PEDIDO,\n       1 POSICAO\n  FROM (\nSELECT\n";
    // The order of the pieces matters for the commas: each one up to ESPECIES_CLIENTE ends in a
    // comma, and VALOR_TOTAL closes the select list without one.
    s += kColunas;
    if (!carregamento) s += kComposicao;
    s += marchant;
    s += "       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n";
    // No row for the representative and charge kind means a minimum of 0. The subquery may find at
    // most one row for that pair, or Oracle fails the whole statement. ESPECIES_CLIENTE is only
    // compared with 1, in the outer WHERE.
    s += "       NVL((SELECT ECR.VALOR_PEDIDO_MINIMO FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
         "             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE AND "
         "ECR.ID_ESPECIE_COBRANCA = "
         "PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,\n"
         "       (SELECT COUNT(1) FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = "
         "PEDIDO.CODIGO_CLIENTE) ESPECIES_CLIENTE,\n";
    s += "       ";
    // An item of unit "U" with quantity 5, unit value 10 and a null shipped quantity, not weighed
    // in "KG", adds 50 in kValorItens and nothing in kValorItensCarregamento. One weighed in "KG"
    // with quantity 2 and gross weight 1.5 adds 2 * 1.5 * 10 = 30 in both. A sum with no countable
    // item stays null here, which the outer WHERE relies on.
    s += carregamento ? kValorItensCarregamento : kValorItens;
    s += " VALOR_TOTAL\n";
    s += Origem(carregamento);
    // A null load-list number is what makes an order pending; PedidosRomaneio reads the orders
    // where it is filled.
    s += " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
         "   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL\n";
    // Both forms also drop an order whose SITUACAO is null, because comparing null is not true.
    if (carregamento)
        s += "   AND PEDIDO.SITUACAO <> 'C'\n";
    else
        s += "   AND PEDIDO.SITUACAO NOT IN ('C', 'R', 'E')\n"
             "   AND PEDIDO.FECHADO = 1\n";
    // Without the NVL, an order with a null SITUACAO_SINTEGRA would fail NOT IN and vanish; 'X'
    // merely stands for a value outside the list.
    s += "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
         "   AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = "
         "PEDIDO.SEQUENCIAL_PEDIDO)\n"
         "   AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')\n";
    // USER is the Oracle login of the session, so the restriction works only when each user
    // connects under the same name that USUARIO_DIGITACAO holds.
    if (!carregamento) s += "   AND (:VISUALIZA_PEDIDOS_USUARIO = 0 OR PEDIDO.USUARIO_DIGITACAO = USER)\n";
    // The region bind is compared with the number 0 and the team bind with the text '0', so each
    // must be bound in its own type. The team is matched by its code, not by ID_EQUIPE_VENDA.
    if (regiao)
        s += "   AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR PEDIDO.SEQUENCIAL_REGIAO_VENDA = "
             ":SEQUENCIAL_REGIAO_VENDA)\n";
    else
        s +=
            "   AND (:CODIGO_EQUIPE_VENDA = '0' OR TO_CHAR(EQ.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA)\n";
    // The delivery-date form is tested first, so it also wins when carregamento is true. BETWEEN
    // includes both ends and rejects nulls, so an order without a delivery date is not listed by
    // this form.
    if (filtroData) {
        s += "   AND PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL\n"
             "   AND PEDIDO.DATA_ENTREGA BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO\n";
    } else if (carregamento) {
        s += "   AND PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL\n";
    } else {
        // FILTRAR_DATA = 0 switches the period off, yet DATA and DATA_FINAL must still be bound.
        // Left as it is, the marker is a plain SQL comment. Text put in its place sits inside the
        // view's WHERE, so it must start with AND and can name PEDIDO columns.
        s += "   AND (:FILTRAR_DATA = 0 OR PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL)\n"
             "/*FILTRO_PEDIDOS*/\n";
    }
    // With a minimum of 100, an order of 80 is hidden when ESPECIES_CLIENTE is 2 and listed when
    // it is 1. A null value is replaced by the minimum itself and therefore passes. With no
    // minimum the limit is 0.
    s += "       ) X\n"
         " WHERE (NVL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO OR X.ESPECIES_CLIENTE = 1)\n"
         "/* Clausula WHERE */\n"
         "/* Clausula ORDER BY */\n"
         "ORDER BY X.SEQUENCIAL_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, X.FANTASIA, "
         "X.LOCAL_ENTREGA";
    return s;
}

// Lists one load list of one company and binds only CODIGO_EMPRESA and ROMANEIO. Unlike Pendentes
// it applies no minimum value, closing or cancellation test, so an order stays listed whatever its
// situation is.
std::string PedidosRomaneio(const std::string& tag, bool carregamento) {
    // The loading order itself, or with position 0 (none) taken as last.
    const std::string ordem = carregamento ? "Y.ORDEM_CARREGAMENTO, Y.NUMERO_PEDIDO, Y.DATA_EMISSAO, "
                                             "Y.VALOR_TOTAL, Y.CODIGO_CLIENTE, Y.FANTASIA, Y.LOCAL_ENTREGA"
                                           : "DECODE(Y.ORDEM_CARREGAMENTO, 0, 9999, NULL, 9999, "
                                             "Y.ORDEM_CARREGAMENTO), Y.NUMERO_PEDIDO, Y.DATA_EMISSAO, "
                                             "Y.VALOR_TOTAL, Y.CODIGO_CLIENTE, Y.LOCAL_ENTREGA";
    // The same ordem text drives ROW_NUMBER and the final ORDER BY, so POSICAO follows the rows as
    // shown. With loading positions 2, 0, 1 and null, the plain grid numbers position 1 as 1,
    // position 2 as 2, and the other two as 3 and 4 by order number. In the loading-order window 0
    // sorts first and null, by Oracle's default, last.
    std::string s = "SELECT " + tag +
                    " Y.*,\n"
                    "       MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(Y.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO,\n"
                    "       ROW_NUMBER() OVER (ORDER BY " +
                    ordem + ") POSICAO,\n";
    // With two orders having 3 and 0 batches, the loading-order window shows 3 and 0, while the
    // plain grid shows the list's total of 3 on both rows.
    s += carregamento ? "       SUM(Y.ITEM_EXPEDIDO) OVER (PARTITION BY Y.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO\n"
                      : "       SUM(Y.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO\n";
    s += "  FROM (\nSELECT\n";
    s += kColunas;
    if (!carregamento) s += kComposicao;
    // QUANTIDADE_REGISTROS and MARCHANT are counted over the whole load list, so each row repeats
    // the same figures. MARCHANT compares the representative's entity with the customer of each
    // counted order (C2), not with this row's customer as Pendentes does.
    s += "       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n"
         "       (SELECT COUNT(1) FROM MORVA_VEN.ITEM_PEDIDO IP, MORVA_VEN.ITEM_PEDIDO_LOTE L\n"
         "         WHERE IP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND L.SEQUENCIAL_ITEM_PEDIDO = "
         "IP.SEQUENCIAL_ITEM_PEDIDO) ITEM_EXPEDIDO,\n"
         "       (SELECT COUNT(1) FROM MORVA_VEN.PEDIDO P3 WHERE P3.SEQUENCIAL_ROMANEIO = "
         "PEDIDO.SEQUENCIAL_ROMANEIO) "
         "QUANTIDADE_REGISTROS,\n"
         "       (SELECT COUNT(1) FROM MORVA_VEN.PEDIDO P2, MORVA_FIN.REPRESENTANTE R2, "
         "MORVA_FIN.TIPO_COMISSAO T2, "
         "MORVA_FIN.CLIENTE C2\n"
         "         WHERE P2.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO AND R2.CODIGO_REPRESENTANTE = "
         "P2.CODIGO_REPRESENTANTE\n"
         "           AND T2.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO AND T2.COMPOSICAO = 'R'\n"
         "           AND C2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE AND C2.ID_ENTIDADE = R2.ID_ENTIDADE) "
         "MARCHANT,\n"
         "       ";
    // kValorItensRomaneio already carries its own NVL; the loading-order expression does not, so
    // it is wrapped here to show 0 instead of null.
    if (carregamento) {
        s += "NVL(";
        s += kValorItensCarregamento;
        s += ", 0)";
    } else {
        s += kValorItensRomaneio;
    }
    s += " VALOR_TOTAL\n";
    s += Origem(false);
    // The test for > 0 means that binding ROMANEIO as 0 lists nothing.
    s += " WHERE PEDIDO.SEQUENCIAL_ROMANEIO > 0\n"
         "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
         "   AND PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
         "       ) Y\n";
    if (carregamento) s += "/* Clausula WHERE */\n/* Clausula ORDER BY */\n";
    // The ORDER BY inside ROW_NUMBER only assigns numbers; the rows come back in that order only
    // because it is repeated here.
    s += "ORDER BY " + ordem;
    return s;
}

} // namespace kortavo::romaneio_sql
