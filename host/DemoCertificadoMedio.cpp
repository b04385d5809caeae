// The main job's prints of the medium layouts: which printer of the certificate window each print
// export's layout writes to, the demo shipment's columns those layouts read, and the standalone
// window's print from demo items typed into its work table.
#include "host/BancoDemo.h"
#include "host/Demonstracao.h"
#include "host/TransacaoDaChamada.h"
#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"
#include "platform/vcl/Application.h"

#include <fstream>
#include <set>
#include <sstream>

namespace host {

bool UsaSegundaImpressora(const std::string& exportacao) {
    // The layouts printed on the graphic printer; every other one writes to the matrix printer.
    static const std::set<std::string> graficas = {
        "ex_impressao_certificado_sanitario_talovrin",  "ex_impressao_certificado_sanitario_talovrinnorte",
        "ex_impressao_certificado_sanitario_quenlivaro", "ex_impressao_certificado_sanitario_dunvek_para",
        "ex_impressao_guia_transito_talovrin",          "ex_impressao_guia_transito_talovrinnorte",
        "ex_impressao_guia_transito_quenlivarobeef",    "ex_impressao_guia_transito_lorvantis",
        "ex_impressao_guia_transito_trelmavok",         "ex_impressao_guia_transito_dunvek",
        "ex_impressao_guia_transito_dunvek_para"};
    return graficas.count(exportacao) > 0;
}

void GaranteRemessaMedia(Demonstracao& d) {
    auto r = d.sessao->execute("SELECT COUNT(*) FROM MORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 9001 "
                               "AND NOTA_SAIDA IS NULL");
    if (r.result.rows.at(0).at(0).asInteger() == 0) return;
    std::ifstream in(PastaDemo() / "demo_certificado_medio.sql", std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    d.banco->runScript(texto.str());
    d.t.Linha("remessa de demonstração: notas, cidades e textos dos certificados médios");
}

void ImprimeAvulsoComJanelaNova(Demonstracao& d, rtl::TApplication& aplicacao, const std::string& documento,
                                const std::function<void(TF_CertificadoInspecaoAvulsa*&)>& exporta) {
    rtl::FreeAndNil(d.avulsa);
    aplicacao.CreateForm(d.avulsa);
    TF_CertificadoInspecaoAvulsa& j = *d.avulsa;
    GaranteRemessaCertificados(d);
    TransacaoDaChamada transacao(*d.sessao, d.t, "os itens e carimbos de " + documento + " não ficam");
    d.sessao->execute("DELETE FROM MORVA_VEN.TEMP_CERTIFICADO_AVULSA");
    j.Q_Certificado_Avulsa->Open();
    j.IncluiItem(9001, 820.5, 40, "CAIXA");
    j.IncluiItem(9002, 1450, 12, "FARDO");
    j.Q_Empresa->ParamByName("codigo_empresa").SetAsInteger(1);
    j.Q_Empresa->ParamByName("chave").SetAsInteger(1);
    j.Q_Empresa->Open();
    j.Edit8->SetText("79001");
    j.Edit2->SetText("MERCADO BOA MESA LTDA");
    j.Edit4->SetText("CURITIBA - PR");
    j.Edit3->SetText("PLACA: MRV1A23");
    j.Edit6->SetText("LAC-0900");
    j.Memo1->SetText("Produzido e mantido sob refrigeração.");
    j.RDprint1.Titulo = documento;
    j.RDprint1.Abrir();
    try {
        exporta(d.avulsa);
    } catch (...) {
        j.RDprint1.Cancelar();
        throw;
    }
    j.RDprint1.Fechar();
    transacao.Conclui();
}

} // namespace host
