// One print of the main job: a fresh certificate window filled from the demo shipment (load list 900),
// the job opened on the layout's printer under the document's name, closed after the export,
// cancelled when it raised.
#include "host/BancoDemo.h"
#include "host/Demonstracao.h"
#include "host/TransacaoDaChamada.h"
#include "kortavo/certificates/JanelaCertificado.h"
#include "platform/vcl/Application.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// Every column any layout reads: one row per order and product of the orders of key 0.
constexpr const char* kRelatorio =
    "SELECT PROD.NOME DESCRICAO, NVL(IP.QUANTIDADE_PESO, 0) PESO, NVL(IP.QUANTIDADE, 0) QUANTIDADE,\n"
    "       NVL(PROD.NATUREZA_VOLUME, 'CAIXA') NATUREZA_VOLUME, NVL(IP.QUANTIDADE, 0) NUMERO_VOLUMES,\n"
    "       'PAPELAO' EMBALAGEM, (SELECT TO_CHAR(MIN(N.NUMERO_NOTA)) FROM MORVA_MAT.NOTA_SAIDA N\n"
    "                              WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTAS,\n"
    "       CLI.RAZAO_SOCIAL CONSIGNATARIO,\n"
    "       CLI.CIDADE || ' - ' || CLI.UF DESTINO, E.RAZAO_SOCIAL REMETENTE, E.RAZAO_SOCIAL EMBARCADOR,\n"
    "       E.CIDADE || ' - ' || E.UF PONTO_EMBARQUE, E.CIDADE CIDADE, P.CODIGO_EMPRESA CODIGO_EMPRESA,\n"
    "       'MARCA' MARCA, CAST(NULL AS VARCHAR2(60)) ESTABELECIMENTO_ORIGEM, TO_CHAR(E.SIF) SIF,\n"
    "       TO_CHAR(E.SIF) SIF_EMPRESA, E.FANTASIA NOME_FANTASIA, 'RODOVIARIO ' || R.PLACA_VEICULO MEIO_TRANSPORTE,\n"
    "       R.PLACA_VEICULO PLACA_VEICULO, R.PLACA_VEICULO || '/' || R.PLACA_CARRETA PLACAS,\n"
    "       TO_CHAR(R.HORA_SAIDA, 'HH24:MI') HORA_LACRE, R.NUMERO_LACRE NUMERO_LACRE,\n"
    "       P.OBSERVACAO_CERTIFICADO OBSERVACAO_CERTIFICADO, P.DATA_EMISSAO DATA_EMISSAO,\n"
    "       P.SEQUENCIAL_PEDIDO SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO,\n"
    "       CAST(NULL AS VARCHAR2(100)) producao_validade_produto\n"
    "  FROM MORVA_VEN.PEDIDO P, MORVA_VEN.ITEM_PEDIDO IP, MORVA_VEN.PRODUTO PROD, MORVA_FIS.EMPRESA E,\n"
    "       MORVA_FIN.CLIENTE CLI, MORVA_VEN.ROMANEIO R\n"
    " WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "   AND PROD.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "   AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    "   AND CLI.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    "   AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0)\n"
    " ORDER BY PROD.NOME";

// The shipment joins a demo database once, also one made before it existed.
void GaranteRemessa(Demonstracao& d) {
    auto r = d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900");
    if (r.result.rows.at(0).at(0).asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_certificado.sql", std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    d.banco->runScript(texto.str());
    d.sessao->commit();
    d.t.Linha("remessa de demonstração dos certificados: romaneio 900");
}

void Preenche(Demonstracao& d, TF_CertificadoInspecao& j) {
    GaranteRemessaCertificados(d);
    d.sessao->execute("DELETE FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0");
    d.sessao->execute("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) "
                      "SELECT 0, SEQUENCIAL_PEDIDO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 900");
    j.Q_Empresa->SQL.SetText("SELECT CIDADE || ' - ' || UF CIDADE, RAZAO_SOCIAL NOME_EMPRESA "
                             "FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    j.Q_Empresa->Open();
    j.Q_Pedidos->SQL.SetText("SELECT SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO FROM MORVA_VEN.V_PEDIDO "
                             "WHERE SEQUENCIAL_ROMANEIO = 900 ORDER BY SEQUENCIAL_PEDIDO");
    j.Q_Pedidos->Open();
    j.DBGrid2->SelectedRows().SelectAll();
    j.Q_Pedidos->First();
    j.Q_Verifica_Imprime_Dados->SQL.SetText(
        "SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA, SOMA_FRETE_NOTA FROM MORVA_VEN.PARAMETROS "
        "WHERE CODIGO_EMPRESA = 1");
    j.Q_Verifica_Imprime_Dados->Open();
    j.Q_SIF->SQL.SetText("SELECT DISTINCT TO_CHAR(E.SIF) SIF FROM MORVA_FIS.EMPRESA E, MORVA_VEN.PEDIDO P "
                         "WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                         "AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0)");
    j.Q_SIF->Open();
    j.Q_Relatorio->SQL.SetText(kRelatorio);
    j.Q_Relatorio->Open();
    j.ColunaBase = 0;
    if (!j.Q_Relatorio->IsEmpty()) {
        j.ConsignatarioInicial = j.Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
        j.DestinoInicial = j.Q_Relatorio->FieldByName("DESTINO")->AsString();
    }
    j.QuantidadeRegistros = j.Q_Relatorio->RecordCount();
    j.NumeroDocumento = 1;
    j.LayoutAlternativo = false;
    j.DiversosVerificado = false;
}

} // namespace

// The scripts run on the owner's session: the host's session ends its transaction around them, or
// its snapshot would not see the rows and the next print would run them again.
void GaranteRemessaCertificados(Demonstracao& d) {
    d.sessao->execute("COMMIT");
    GaranteRemessa(d);
    d.sessao->execute("COMMIT");
    GaranteRemessaMedia(d);
    d.sessao->execute("COMMIT");
    GaranteFaturamentoDemo(d);
    d.sessao->execute("COMMIT");
    GaranteLotesDaEmpresa(d);
    d.sessao->execute("COMMIT");
}

void ImprimeComJanelaNova(Demonstracao& d, rtl::TApplication& aplicacao, const std::string& documento,
                          bool segundaImpressora, const std::function<void(TF_CertificadoInspecao*&)>& exporta) {
    rtl::FreeAndNil(d.certificado);
    aplicacao.CreateForm(d.certificado);
    TF_CertificadoInspecao& j = *d.certificado;
    // A document that did not come out keeps none of the stamps its export left on the batches.
    TransacaoDaChamada transacao(*d.sessao, d.t, "os carimbos de " + documento + " nos lotes não ficam");
    Preenche(d, j);
    rtl::TRDprint& impressora = segundaImpressora ? j.RDprint2 : j.RDprint1;
    impressora.Titulo = documento;
    impressora.Abrir();
    try {
        exporta(d.certificado);
    } catch (...) {
        impressora.Cancelar();
        throw;
    }
    impressora.Fechar();
    transacao.Conclui();
}

} // namespace host
