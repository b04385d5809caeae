// The demo data the Varnisco certificate of the main job reads beyond the shipment: the company's
// billing date, added also to a demo database made before it.
#include "host/BancoDemo.h"
#include "host/Demonstracao.h"

#include <fstream>
#include <sstream>

namespace host {

void GaranteFaturamentoVarnisco(Demonstracao& d) {
    auto r =
        d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA WHERE CODIGO_EMPRESA = 1");
    if (r.result.rows.at(0).at(0).asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_certificado_varnisco.sql", std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    d.banco->runScript(texto.str());
    d.t.Linha("data de faturamento da empresa 1 para o certificado Varnisco");
}

} // namespace host
