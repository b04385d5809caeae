// The detail window's captions and hints as the pages' control tables give them: each caption on
// its control (check boxes, radio groups, groups) or on a label beside it, in the same container.
#include "tests/melvanta/detalhe_fixture.h"

#include <vector>

namespace melvanta::testing {
namespace {

// Holds a fixed table of control names and Portuguese texts against what the open detail window
// shows. The test opens the window through Altera, finds each entry's control by name and has
// LegendasDe gather the texts on it or near it; the entry passes when its text is among them.
// After the loop come checks that this gathering cannot make: that a label really focuses its
// edit, and what a hint and an editor row say. Names are looked up at run time, so renaming a
// component fails the test and not the build.
struct Legenda {
    // Component name handed to Controle. A name may stand in two entries: edtDiasCancelamento must
    // show both "Após" and "Dias da Data de Entrega/Emissão".
    const char* controle;
    // Compared as a whole string, so accents, punctuation and inner quotes count.
    const char* texto;
};

// The captions a user reads on or beside the control.
std::vector<std::string> LegendasDe(const TF_ParametrosVendaDetalhe& d, const rtl::TControl& c) {
    // The control's own caption comes first, then the labels in component order. The caller only
    // searches the list, so a text from a neighbouring label in the same container also satisfies
    // an entry.
    std::vector<std::string> textos;
    if (!c.Caption().empty()) textos.push_back(c.Caption());
    // Walks the components the window owns, not the children of one container; the cast gives null
    // for whatever is not a label.
    for (int i = 0; i < d.ComponentCount(); ++i) {
        const auto* rotulo = dynamic_cast<const rtl::TLabel*>(d.Components(i));
        if (rotulo == nullptr) continue;
        // Without the null test, a label and a control that both lack a parent would compare as
        // equal and count as neighbours.
        if (rotulo->FocusControl == &c || (rotulo->Parent() != nullptr && rotulo->Parent() == c.Parent()))
            textos.push_back(rotulo->Caption());
    }
    return textos;
}

TEST_F(DetalheTest, EveryCaptionOfTheOrderAndInvoicePagesShowsByItsControl) {
    // Lives outside the callback, which captures it by reference, so Altera has to run the
    // callback before this test body ends.
    const std::vector<Legenda> legendas = {
        // general parameters
        {"DBEdit4", "Limite Troca"},
        // order page: top panel
        {"rgOrigem", "Validação Estoque Comercial"},
        {"cxRgFiltroPedido", "Filtrar Digitação de Pedidos por"},
        {"cxRgFiltroCategoriaPed", "Filtrar Categoria de Venda por"},
        {"cxDBRadioGroup3", "Nome do cliente por"},
        {"rdModeloImpressao", "Modelo Impressão (Desktop)"},
        {"chkEspecieCobranca", "Buscar Espécie de Cobrança da Última Venda Faturada"},
        {"edt_EspecieCobranca", "Espécie Cobrança Padrão"},
        {"DBCheckBox14", "Informar Percentual Frete no Pedido"},
        {"DBCheckBox27", "Habilitar Critérios de Faturamento na Digitação do Pedido"},
        {"DBCheckBox36", "Validar Grupo de ICMS no pedido"},
        {"DBCheckBox50",
         "Utilizar Limite de Crédito do Cliente Centralizado na Matriz (Utiliza Replicação de Dados)"},
        {"DBTipoFrete", "Validar Tipo Frete ao Gerar Romaneio"},
        {"DBCheckBox66", "Validar Cliente Inadimplente na Montagem de Romaneio"},
        {"ckUtilizaCorteAutomaticoPedido", "Utiliza Corte Automático de Pedidos"},
        {"chkAlertaPedidosPendentes", "Emitir Alerta de Pedidos \"Pendentes\" digitados nos dias Anteriores"},
        {"chkAlertaPedidosDataFutura", "Emitir Alerta de Pedidos Digitados com Data de Entrega Futura"},
        {"ckbExibirObsCorpo", "Exibir o Campo \"Observação do Corpo da Nota\""},
        {"DBCheckBox8", "Exibir o Campo \"Observação Faturamento\""},
        // order page: price tables, product cost, automatic cancellation
        {"chkTabelaPrecoDescentralizada", "Filtrar Tabelas de Preço por Empresa"},
        {"DBEdit20", "Índice Taxa Financeira"},
        {"chkCancelarAutPedidos", "Cancelar Automaticamente Pedidos não Adicionados em Romaneio"},
        {"edtDiasCancelamento", "Após"},
        {"edtDiasCancelamento", "Dias da Data de Entrega/Emissão"},
        {"edtHorarioCancelamentoPedido", "Horário da Execução"},
        {"grbExcecaoAgentes", "Exceção por Agente de Venda"},
        // health certificate
        {"DBEdit65", "Série Certificado"},
        {"DBEdit66", "Graus"},
        {"DBEdit67", "Nº de Vias"},
        // electronic invoice
        {"DBCheckBox47", "Nota Fiscal Eletrônica"},
        {"DBEdit69", "Destino"},
        {"DBEdit68", "Versão XML"},
        {"DBEdit70", "Versão proc."},
        {"DBEdit72", "IP"},
        {"DBEdit73", "Porta"},
        {"cxDBRadioGroup1", "Identificação Ambiente"},
        {"cxDBRadioGroup2", "Formato DANFE"},
        {"cxDBRadioGroup4", "Emissor"},
        {"DBCheckBox54", "Imprime DANFE Conferência"},
        {"CB_Imprime_NSServicoFormulario", "Imprimir Nota Saída Serviço em Formulário"},
        {"CB_IMPRIMIR_TARJA_NFE_CANCELADA", "Imprimir Tarja de NFe Cancelada"},
        {"CB_IMPRIMIR_DODUMENTO_PDF", "Imprimir NFe - Formato PDF"},
        {"DBCheckBox12", "Não enviar grupo Transporte nas operações Intermunicipais"},
        {"DBCheckBox2", "Permite utilizar contingência FSDA"},
        // Fundeinfra
        {"dbePrefixoDocumento", "Prefixo Documento"},
        {"dbsDiaVencimento", "Dia Vencimento"},
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const Legenda& l : legendas) {
            const auto* c = d.Controle<rtl::TControl>(l.controle);
            // Leaves the callback at once, since a null control cannot be read. A wrong name
            // therefore also skips the remaining entries and the call to Sai below.
            ASSERT_NE(c, nullptr) << l.controle;
            const auto textos = LegendasDe(d, *c);
            // Goes on after a mismatch, so one run reports each missing caption along with its
            // control.
            EXPECT_NE(std::find(textos.begin(), textos.end(), l.texto), textos.end())
                << l.controle << " lacks \"" << l.texto << "\"";
        }
        // The caption of a plain edit is its own label, focusing it.
        const auto* apos = d.Controle<rtl::TControl>("edtDiasCancelamento");
        // Stricter than the table, which would accept "Após" from a label merely sharing the
        // container. The result is or-ed over the labels because a later label must not undo a
        // match already found.
        bool foca = false;
        for (int i = 0; i < d.ComponentCount(); ++i)
            if (const auto* r = dynamic_cast<const rtl::TLabel*>(d.Components(i)))
                foca = foca || (r->FocusControl == apos && r->Caption() == "Após");
        EXPECT_TRUE(foca);

        // Needs no null check: the loop above has already asserted that this control exists.
        EXPECT_EQ(d.Controle<rtl::TControl>("CB_IMPRIMIR_DODUMENTO_PDF")->Hint(),
                  "Será gerado um arquivo PDF e impresso na impressora padrão");
        // The row is found by its field name, and its texts sit in Properties instead of the
        // Caption and Hint calls used for controls.
        rtl::TcxEditorRow* lote = d.LinhaFaturamento("INF_NUMERO_LOTE_PRODUTO");
        ASSERT_NE(lote, nullptr);
        EXPECT_EQ(lote->Properties.Caption, "Informar Número do Lote de Produto");
        EXPECT_EQ(lote->Properties.Hint,
                  "Habilita na tela de Fechamento do Romaneio o campo para informar o número "
                  "do lote do produto para que seja impresso na Nota Fiscal");
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
