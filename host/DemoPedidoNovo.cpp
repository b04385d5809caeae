// The main job's new order, typed from the demonstration script: the list opened through
// Ex_F_DigitacaoPedido, the header and two items typed, saved and closed, the list searched by the
// new number. The script's lines drive the windows; this step opens the list and reads back what the
// database kept.
#include "host/BancoDemo.h"
#include "host/DemoImpressaoPedido.h"
#include "host/Demonstracao.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// The customers' state the save's registry check sends, also in a demo database made before it.
void GaranteDadosPedidoNovo(Demonstracao& d) {
    const auto r =
        d.sessao->execute("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE WHERE UF IS NULL AND CODIGO_CIDADE "
                          "IS NOT NULL AND CODIGO_CLIENTE BETWEEN 101 AND 104");
    if (r.result.rows.empty() || r.result.rows[0][0].asInteger() == 0) return;
    std::ifstream in(PastaDemo() / "demo_pedido_novo.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler os dados de demonstração do pedido novo.");
    std::stringstream s;
    s << in.rdbuf();
    d.banco->runScript(s.str());
    d.sessao->execute("COMMIT");
    d.t.Linha(
        "dados de demonstração: a UF dos clientes, pela cidade, para a consulta de cadastro da gravação");
}

} // namespace

void DemoPedidoNovo(Demonstracao& d) {
    d.t.Linha(
        "pedido novo pelo roteiro: cabeçalho e itens digitados, gravado, fechado e localizado na lista");
    GaranteDadosPedidoNovo(d);
    // A delivery a week ahead: a date of this run, never one gone by.
    const std::string entrega = rtl::FormatDateTime("dd/mm/yyyy", rtl::TDateTime(rtl::Date() + 7));
    if (d.variaveis != nullptr) (*d.variaveis)["ENTREGA"] = entrega;
    d.t.Linha("$ENTREGA = " + entrega);
    // The library's connection writes the order: this session holds nothing open meanwhile.
    d.sessao->execute("COMMIT");
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    const std::size_t documentosAntes = d.t.Documentos().size();
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
    d.t.Impressos();

    const auto numero =
        d.variaveis != nullptr ? d.variaveis->find("PEDIDO") : VariaveisRoteiro::const_iterator{};
    if (d.variaveis == nullptr || numero == d.variaveis->end()) {
        d.t.FalhaSalvoSoLeitura("o roteiro não guardou o número do pedido novo ($PEDIDO)");
        return;
    }
    const auto r = d.sessao->execute(
        "SELECT P.SEQUENCIAL_PEDIDO, P.SITUACAO, NVL(P.FECHADO, 0), TO_CHAR(P.DATA_ENTREGA, 'DD/MM/YYYY'),"
        " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
        " FROM MORVA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = 1 AND P.NUMERO_PEDIDO = :NUMERO",
        {{"NUMERO", server::Value(std::string(numero->second))}});
    if (r.result.rows.empty()) {
        d.t.FalhaSalvoSoLeitura("o pedido novo " + numero->second + " não está no banco");
        return;
    }
    const auto& l = r.result.rows[0];
    const std::int64_t itens = l[4].asInteger();
    d.t.Linha("no banco: pedido " + numero->second + ", situação " + TextoDoBanco(l[1]) + ", fechado " +
              TextoDoBanco(l[2]) + ", entrega " + TextoDoBanco(l[3]) + ", itens " + std::to_string(itens));
    if (l[2].asInteger() != 1) d.t.FalhaSalvoSoLeitura("o pedido novo " + numero->second + " não ficou fechado");
    if (itens < 2) d.t.FalhaSalvoSoLeitura("o pedido novo " + numero->second + " tem menos de dois itens");
    // The script printed the order found in both layouts: a sales report and a matrix text page.
    std::size_t pdfs = 0;
    for (std::size_t i = documentosAntes; i < d.t.Documentos().size(); ++i)
        if (d.t.Documentos()[i].extension() == ".pdf") ++pdfs;
    if (pdfs < 2) d.t.FalhaSalvoSoLeitura("o pedido novo " + numero->second + " não foi impresso nos dois layouts");
    if (ConferePaginasTexto(documentosAntes, numero->second, d.t) == 0)
        d.t.FalhaSalvoSoLeitura("o pedido novo " + numero->second + " não tem página de texto impressa");
}

} // namespace host
