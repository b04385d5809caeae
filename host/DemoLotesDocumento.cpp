// The batches of the demo shipment after the prints: the guides stamp each batch of the company's
// plant with the document kind letter and number, and the print step reads the stamps back.
#include "host/Demonstracao.h"

#include <string>

namespace host {

namespace {

std::string Texto(const server::Value& v) {
    return v.isNull() ? std::string("(nulo)") : v.asText();
}

} // namespace

// Every batch of the shipment is of the company's plant, the only batches a print stamps; a demo
// database made before had one batch of another plant, which no print would ever stamp.
void GaranteLotesDaEmpresa(Demonstracao& d) {
    auto r = Preparo(d).execute("UPDATE MORVA_PCP.LOTE_ENTRADA SET CODIGO_SIF = '4521' "
                               "WHERE ID_LOTE_ENTRADA = 9002 AND CODIGO_SIF = '3310'");
    Preparo(d).commit();
    if (r.rowsAffected > 0) d.t.Linha("lote 9002 da remessa de demonstração: planta da empresa (SIF 4521)");
}

void DemoLotesDocumento(Demonstracao& d) {
    // Lines of the print step: no step of its own, so the steps keep their numbers.
    auto r = d.sessao->execute(
        "SELECT TO_CHAR(LE.ID_LOTE_ENTRADA), LE.CODIGO_SIF, LE.TIPO_DOCUMENTO, TO_CHAR(LE.NUMERO_DOCUMENTO) "
        "  FROM MORVA_PCP.LOTE_ENTRADA LE, MORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
        "       MORVA_VEN.ITEM_PEDIDO IP, MORVA_VEN.PEDIDO P "
        " WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE "
        "   AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
        "   AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
        "   AND P.SEQUENCIAL_ROMANEIO = 900 "
        " ORDER BY LE.ID_LOTE_ENTRADA");
    int carimbados = 0;
    for (const auto& l : r.result.rows) {
        if (!l.at(2).isNull() && !l.at(3).isNull()) ++carimbados;
        d.t.Linha("lote " + Texto(l.at(0)) + " (SIF " + Texto(l.at(1)) + "): TIPO_DOCUMENTO " +
                  Texto(l.at(2)) + ", NUMERO_DOCUMENTO " + Texto(l.at(3)));
    }
    d.t.Linha(std::to_string(carimbados) + " de " + std::to_string(r.result.rows.size()) +
              " lotes do romaneio 900 com tipo e número de documento");
}

} // namespace host
