// The report statements of the medium certificates and guides and what they share around them:
// the shipment's order list rebuilt from the window's order grid, the statement put in place of the
// report query's own, and the sender of the QUIRAMONTE rule.
#include "kortavo/guides/U_RelatorioMedio.h"

#include "kortavo/framework/U_MORVA.h"
#include "platform/data/DBTables.h"

namespace kortavo::guia {

// Both report statements here pick their orders from key 0 of MORVA.CLAUSULA_IN, so
// RefazPedidosSelecionados has to run before SubstituiSql opens either of them; with nothing under
// that key they return no rows. This one groups by order and issue date as well as product, so a
// product sold in two orders comes back as two rows. NOTAS is worked out over the whole result and
// is the same on every row: "10 a 12" for invoices 10 to 12, plain "10" when there is one.
const std::string& SqlRelatorioTalovrin() {
    // A product with composition rows gives one row for each distinct one, with that row's
    // description. Its PERCENTUAL scales the weight: a summed weight of 200 at 25 gives 50, while
    // 0 or null keeps 200. Its QUANTIDADE multiplies the summed quantity, and again 0 or null
    // leaves it as it is. The outer join keeps products without a composition. QUANTIDADE_TOTAL
    // counts the rows returned and adds up no quantities, whereas PESO_TOTAL does add up the
    // scaled weights.
    static const std::string texto =
        "SELECT TMP.*      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO   FROM (           SELECT                DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO                , PROD.ESPECIE_VOLUME NATUREZA_VOLUME                , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE                , EMPRESA.CIDADE                , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM                , EMPRESA.RAZAO_SOCIAL REMETENTE                , MAX(NVL(NOTA.MARCA, ' ')) MARCA                , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI                , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM                , EMPRESA.ESTABELECIMENTO_ORIGEM                , EMPRESA.RAZAO_SOCIAL EMBARCADOR                , SUBSTR(MORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE                , ROMANEIO.PLACA_VEICULO                , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI                , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM                , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI                , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM                , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE                , ROMANEIO.NUMERO_LACRE                , MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI                , MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM                , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE                , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO                , COUNT(*) OVER() QUANTIDADE_TOTAL                , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL                , NOTA.DATA_EMISSAO                , EMPRESA.SIF                , PROD.SEQUENCIAL_PRODUTO                , PED.SEQUENCIAL_PEDIDO                , PROD.CODIGO_PRODUTO             FROM MORVA_MAT.NOTA_SAIDA NOTA                , MORVA_FIN.CLIENTE                , MORVA_FIS.EMPRESA                , MORVA_VEN.ROMANEIO                , MORVA_VEN.ITEM_SAIDA_PRODUTO ITEM                , MORVA_VEN.PRODUTO PROD                , MORVA_VEN.PEDIDO PED                , MORVA_VEN.COMPOSICAO_CERTIFICADO C            WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE              AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA              AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO              AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA              AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO              AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO              AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO              AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)              AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE=0)              AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')            GROUP BY PROD.DESCRICAO_CERTIFICADO                  , PROD.DESCRICAO_FATURAMENTO                   , PROD.ESPECIE_VOLUME                   , PROD.SEQUENCIAL_PRODUTO                   , PROD.CODIGO_PRODUTO                   , EMPRESA.CIDADE||' - '||EMPRESA.UF                   , EMPRESA.CIDADE                   , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO                   , EMPRESA.RAZAO_SOCIAL                   , EMPRESA.ESTABELECIMENTO_ORIGEM                   , EMPRESA.RAZAO_SOCIAL                   , ROMANEIO.NUMERO_LACRE                   , ROMANEIO.DATA_SAIDA                   , ROMANEIO.CODIGO_VEICULO                   , ROMANEIO.PLACA_VEICULO                   , NOTA.DATA_EMISSAO                   , PED.SEQUENCIAL_PEDIDO                   , EMPRESA.SIF                   , C.QUANTIDADE                   , C.PERCENTUAL                   , C.DESCRICAO           ) TMP ORDER BY CODIGO_PRODUTO";
    return texto;
}

// Differs from the statement above in more than its line layout: the invoice number is part of the
// grouping, so NOTAS is a single number and not a range, SIF comes from the product and not from
// the company, and SEQUENCIAL_PRODUTO is not among the columns. The consignee and destination
// still turn into 'DIVERSOS' when their lowest and highest values within a group differ.
const std::vector<std::string>& LinhasRelatorioPorNota() {
    // The position of each line matters, because LinhasRelatorioPorNotaComObservacao inserts and
    // replaces by index. Adding, removing or joining a line here means adjusting its 69, 58, 34
    // and 4 as well.
    static const std::vector<std::string> linhas = {
        " SELECT TMP.*",
        "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
        "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
        "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
        " FROM (",
        "       SELECT",
        "              DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO",
        "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
        "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
        "            , EMPRESA.CIDADE",
        "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
        "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
        "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
        "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
        "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
        "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
        "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
        "            , SUBSTR(MORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
        "            , ROMANEIO.PLACA_VEICULO",
        "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
        "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
        "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
        "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
        "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
        "            , ROMANEIO.NUMERO_LACRE",
        "            , NOTA.NOTA_SAIDA NOTAS",
        "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
        "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
        "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
        "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
        "            , NOTA.DATA_EMISSAO",
        "            , PROD.SIF",
        "            , PROD.CODIGO_PRODUTO",
        "            , PED.SEQUENCIAL_PEDIDO",
        "         FROM MORVA_MAT.NOTA_SAIDA NOTA",
        "            , MORVA_FIN.CLIENTE",
        "            , MORVA_FIS.EMPRESA",
        "            , MORVA_VEN.ROMANEIO",
        "            , MORVA_VEN.ITEM_SAIDA_PRODUTO ITEM",
        "            , MORVA_VEN.PRODUTO PROD",
        "            , MORVA_VEN.PEDIDO PED",
        "            , MORVA_VEN.COMPOSICAO_CERTIFICADO C",
        "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
        "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
        "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
        "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
        "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
        "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
        "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
        "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
        "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE=0)",
        "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
        "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
        "               , PROD.DESCRICAO_FATURAMENTO",
        "               , PROD.ESPECIE_VOLUME",
        "               , PROD.CODIGO_PRODUTO",
        "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
        "               , EMPRESA.CIDADE",
        "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
        "               , EMPRESA.RAZAO_SOCIAL",
        "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
        "               , EMPRESA.RAZAO_SOCIAL",
        "               , ROMANEIO.NUMERO_LACRE",
        "               , ROMANEIO.DATA_SAIDA",
        "               , ROMANEIO.CODIGO_VEICULO",
        "               , ROMANEIO.PLACA_VEICULO",
        "               , NOTA.DATA_EMISSAO",
        "               , NOTA.NOTA_SAIDA",
        "               , PED.SEQUENCIAL_PEDIDO",
        "               , PROD.SIF",
        "               , C.QUANTIDADE",
        "               , C.PERCENTUAL",
        "               , C.DESCRICAO",
        "       ) TMP",
        " ORDER BY NOTAS, CODIGO_PRODUTO"};
    return linhas;
}

// Derives the variant by patching a copy of the 75 lines, which become 78. Any other change to the
// base statement carries over by itself.
std::vector<std::string> LinhasRelatorioPorNotaComObservacao() {
    // A copy, since the list returned by reference is the one static instance that every caller
    // shares.
    std::vector<std::string> l = LinhasRelatorioPorNota();
    // From the bottom up, so the earlier positions still hold: after line 69, line 59, after 34, after 4.
    l.insert(l.begin() + 69, "               , PED.OBSERVACAO_CERTIFICADO ");
    l[58] = "               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO";
    l.insert(l.begin() + 34, "            , PED.OBSERVACAO_CERTIFICADO ");
    // Goes into the outer SELECT, where NOTAS exists as a column of TMP. The count therefore runs
    // over rows already grouped: an invoice with three product rows shows 3 on each of them.
    l.insert(l.begin() + 4, "      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
    return l;
}

// Whatever the query held before is lost: its old text is not kept, and it ends up open on the new
// result, so values read from it earlier have to be read again.
void SubstituiSql(rtl::TQuery& consulta, const std::vector<std::string>& linhas) {
    consulta.Close();
    // Holds back the list's change notifications until EndUpdate, so that the query reacts once to
    // the full text and not to each partial statement.
    consulta.SQL.BeginUpdate();
    consulta.SQL.Clear();
    for (const std::string& l : linhas)
        consulta.SQL.Add(l);
    consulta.SQL.EndUpdate();
    consulta.Open();
}

// Passes the whole statement as a single line, so it has no line positions that could be patched
// the way the per-invoice list is.
void SubstituiSqlRelatorioTalovrin(rtl::TQuery& consulta) { SubstituiSql(consulta, {SqlRelatorioTalovrin()}); }

// Rebuilds the list from nothing on each call. With no order selected key 0 stays empty, and the
// report statements then find no rows.
void RefazPedidosSelecionados(TF_CertificadoInspecao& janela) {
    // Clearing comes first so that orders from an earlier selection do not slip into this report.
    LimpaClausulaIn(0);
    rtl::TQuery& pedidos = *janela.Q_Pedidos;
    rtl::TBookmarkList& selecionados = janela.DBGrid2->SelectedRows();
    for (int i = 0; i < selecionados.Count(); ++i) {
        // Moves the order query's own cursor, because the id is read from the current row. The
        // position is not restored: afterwards the query stands on the last bookmark visited, and
        // callers that need the former row must save it themselves.
        pedidos.GotoBookmark(selecionados[i]);
        InsereClausulaIn(0, rtl::Variant(pedidos.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
    }
}

// Runs its own short-lived query on each call, so neither the report query nor the order query is
// disturbed.
std::string RemetenteEmpresaTres() {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.BeginUpdate();
    for (const char* l : {"Select Razao_Social", "  from morva_fis.empresa", " where codigo_empresa = 3"})
        q.SQL.Add(l);
    q.SQL.EndUpdate();
    q.Open();
    // The emptiness test comes before the field is read, so a missing company gives an empty
    // string. The name is returned by value and outlives the local query.
    return q.IsEmpty() ? std::string() : q.FieldByName("Razao_Social")->AsString();
}

} // namespace kortavo::guia
