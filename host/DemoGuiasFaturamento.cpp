// What the guides dated by the billing date read of the demo database: the company's billing date,
// added also to a database made before it was part of the demo.
#include "host/BancoDemo.h"
#include "host/Demonstracao.h"

#include <fstream>
#include <sstream>

namespace host {

void GaranteFaturamentoDemo(Demonstracao& d) {
    auto r =
        d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA WHERE CODIGO_EMPRESA = 1");
    if (r.result.rows.at(0).at(0).asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_guias_faturamento.sql", std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    d.banco->runScript(texto.str());
    d.t.Linha("data de faturamento de demonstração da empresa 1");
}

} // namespace host
