// The billing page: its parameters grid (one table of rows), the dependent rows, the three lookup
// rows with their typed-value checks, the departure-hour rule, the sub-tab changes, the generic
// import groups and the DANFE data with its substitution variables.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Parents must come before their children, so each sheet of PageControl4 precedes its own controls
// and pnlEtqOV precedes its three buttons. The names are keys as well: DBCheckBox63Click,
// PageControl4Change and MontaFaturamento find or compare controls by these strings, so a rename
// here must be repeated there. The rows inside DBVerticalGrid_Faturamento are not listed here but
// in LinhasFaturamento.
std::vector<TCampoPagina> CamposFaturamento() {
    return {
        {T::Grade, "DBVerticalGrid_Faturamento", nullptr, nullptr, "TabSheet5", nullptr},
        {T::Paginas, "PageControl4", nullptr, nullptr, "TabSheet5", nullptr},
        {T::Aba, "TabSheet18", nullptr, "Espécie / Série Notas Fiscais", "PageControl4", nullptr},
        {T::Aba, "tabCancelamentoNota", nullptr, "Cancelamento Nota", "PageControl4", nullptr},
        {T::Aba, "tabArquivoExpedicao", nullptr, "Arquivo Expedição", "PageControl4", nullptr},
        {T::Aba, "tabNotaFiscalEletronica", nullptr, "Nota Fiscal Eletrônica", "PageControl4", nullptr},
        {T::Aba, "tbsFundeinfra", nullptr, " Fundeinfra ", "PageControl4", nullptr},
        {T::Aba, "tabImportacaoNota", nullptr, "Importação Nota Saída (Genérica)", "PageControl4", nullptr},
        {T::Check, "DBCheckBox63", "GERA_ESTOQUE_IMPORTACAO_NOTA", "Gerar Saída do Estoque",
         "tabImportacaoNota", nullptr},
        {T::Rotulo, "LabelAlmoxarifadoNota", nullptr, "Almoxarifado", "tabImportacaoNota", nullptr},
        {T::Edit, "DBEdit93", "ALMOXARIFADO_ESTOQUE_NOTA", nullptr, "tabImportacaoNota", nullptr},
        {T::Botao, "SpeedButton42", nullptr, nullptr, "tabImportacaoNota", nullptr},
        {T::Texto, "DBText53", "NOME_ALMOXARIFADO_ESTOQUE_NOTA", nullptr, "tabImportacaoNota", nullptr},
        {T::Rotulo, "LabelTipoMovimentacao", nullptr, "Tipo Movimentação", "tabImportacaoNota", nullptr},
        {T::Edit, "DBEdit94", "TIPO_MOVIMENTACAO_IMPORTACAO", nullptr, "tabImportacaoNota", nullptr},
        {T::Botao, "SpeedButton43", nullptr, nullptr, "tabImportacaoNota", nullptr},
        {T::Texto, "DBText54", "DESCRICAO_TIPO_MOV_IMPORTACAO", nullptr, "tabImportacaoNota", nullptr},
        {T::Painel, "pnlEtqOV", nullptr, nullptr, "tabImportacaoNota", nullptr},
        {T::Botao, "b_SelecionarTodosEtqOV", nullptr, nullptr, "pnlEtqOV", nullptr},
        {T::Botao, "b_DesmarcarTodosEtqOv", nullptr, nullptr, "pnlEtqOV", nullptr},
        {T::Botao, "b_InverterSelecaoEtqOV", nullptr, nullptr, "pnlEtqOV", nullptr},
        {T::Painel, "cxGrid1", nullptr, nullptr, "tabImportacaoNota", nullptr},
        {T::Aba, "TabSheet21", nullptr, "Dados Adicionais Danfe", "PageControl4", nullptr},
        {T::Check, "DBCheckBox76", "INCLUIR_LINHA_DIGITAVEL_DANFE",
         "Incluir Linha Digitável do Boleto (Disponível para Boletos Bruvolka)", "TabSheet21", nullptr},
        {T::Check, "DBCheckBox71", "NAO_IMPRIMIR_INF_COMP_IMPOSTOS",
         "Não incluir resumo de impostos nas informações complementares (ICMS,PIS/COFINS)", "TabSheet21",
         nullptr},
        {T::Grupo, "GroupBoxDadosAdicionais", nullptr, "Dados Adicionais Danfe", "TabSheet21", nullptr},
        {T::Memo, "mmDados", "DADOS_ADICIONAIS_DANFE", nullptr, "GroupBoxDadosAdicionais", nullptr},
        {T::Botao, "bAdicionaVariavelDados", nullptr, nullptr, "GroupBoxDadosAdicionais", nullptr},
        {T::Botao, "b_modificaDanfe", nullptr, nullptr, "GroupBoxDadosAdicionais", nullptr},
        {T::Aba, "tabVolumeProduto", nullptr, "Volume por Produto", "PageControl4", nullptr},
        {T::Rotulo, "LabelVolumeProduto", nullptr,
         "Inclua aqui os produtos que devem assumir a quantidade de volume da Nota Fiscal",
         "tabVolumeProduto", nullptr},
        {T::Botao, "btnAdicionaVolume", nullptr, "Ad&iciona", "tabVolumeProduto", nullptr},
        {T::Botao, "btnExcluirVolume", nullptr, "Excl&ui", "tabVolumeProduto", nullptr},
        {T::Aba, "tabObservacoesNota", nullptr, "Observações Nota", "PageControl4", nullptr},
        {T::Edit, "DBEdit47", "OBSERVACAO_NOTA_PAUTA", "Observação para Notas na Pauta", "tabObservacoesNota",
         nullptr},
        {T::Memo, "DBMemo1", "OBSERVACAO_CORPO_NOTA", "Observação Corpo Nota", "tabObservacoesNota", nullptr},
        {T::Edit, "DBEdit55", "OBSERVACAO_LOCAL_ENTREGA", "Observação Local de Entrega", "tabObservacoesNota",
         nullptr},
        {T::Aba, "tabFrete", nullptr, "Frete", "PageControl4", nullptr},
    };
}

// The two keys are checked differently. The warehouse uses Existe, so an unknown code is refused
// with the message given. The movement type uses Descricao, which only fills the description or
// sets it to Null, and so has no message. The closing flags mean that neither handler waits for
// its button to be enabled, neither skips a Null key, and both buttons focus their edit first.
std::vector<TMembroFamilia> MembrosFaturamento() {
    return {
        {"DBEdit93", "SpeedButton42", "ALMOXARIFADO_ESTOQUE_NOTA", "NOME_ALMOXARIFADO_ESTOQUE_NOTA",
         "SELECT /*PRG#4512*/ a.codigo_almoxarifado \"Código\", a.nome \"Almoxarifado\"\n"
         "  FROM MORVA_MAT.V_ALMOXARIFADO a\n WHERE a.codigo_empresa = %EMPRESA%",
         1, 2, 1, F::Existe, "MORVA_MAT.V_ALMOXARIFADO", "Nome", "Codigo_Almoxarifado", "",
         "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", false, false, true},
        {"DBEdit94", "SpeedButton43", "TIPO_MOVIMENTACAO_IMPORTACAO", "DESCRICAO_TIPO_MOV_IMPORTACAO",
         "SELECT /*PRG#4512*/ m.codigo_tipo_movimentacao \"Código\", m.descricao \"Descrição\", m.operacao "
         "\"Operação\"\n  FROM MORVA_MAT.TIPO_MOVIMENTACAO M\n WHERE M.OPERACAO = 'S'",
         1, 2, 1, F::Descricao, "MORVA_MAT.TIPO_MOVIMENTACAO", "descricao", "codigo_tipo_movimentacao", "",
         nullptr, false, false, true},
    };
}

} // namespace paginas

namespace {

// The kind decides what MontaFaturamento adds to the row: Chave gets the 1/0 values with Sim/Não,
// Moeda a display format, and Pesquisa the button and the typed-text check. The choices of Radio
// and Combo rows come from itens, whatever the kind.
enum class TTipoLinha { Chave, Inteiro, Data, Pesquisa, Moeda, Radio, Hora, Combo, ComboLista };

struct TLinhaFaturamento {
    // Serves three purposes: the bound field, the tail of the row's component name, and the key
    // that MudouValorFaturamento and LinhaPesquisa compare. A changed column name must be changed
    // in those places too.
    const char* coluna;
    TTipoLinha tipo;
    const char* titulo;
    // Used as categorias[categoria - 1] on an array of three, so a value outside the range would
    // read past its ends.
    int categoria; // 1 to 3
    // Choices separated by "|", or null when the row has none. Radio entries have the form
    // value=caption, while the Combo row lists bare values.
    const char* itens;
    // Goes straight into the editor's ImmediatePost. It is set on the choice rows with fixed items
    // and on the start hour; the check rows leave it off.
    bool imediato;
    const char* pai; // the switch row it follows
};

using L = TTipoLinha;

// Built on the first call and shared afterwards, so references into it stay valid for the rest of
// the run. Rows are added to the grid in this order within their category, so moving an entry
// moves it on screen.
const std::vector<TLinhaFaturamento>& LinhasFaturamento() {
    static const std::vector<TLinhaFaturamento> linhas{
        {"DISTRIBUICAO_MARCHANT", L::Radio, "Distribuição de Marchant", 1,
         "A=Antes da Expedição|D=Depois da Expedição|M=Manual", true, nullptr},
        {"DEVOLUCAO_MERCADORIA", L::Radio, "Devolução Mercadoria", 1, "P=Pedido|N=Nota Saída", true, nullptr},
        {"IMPRIME_TIPO_NOTA", L::Radio, "ImprimeTipo Nota", 1, "0=Branco|1=Saída|2=Entrada|3=Ambas", true,
         nullptr},
        {"VENCIMENTO_TITULO_DATA_ENTREGA", L::Chave,
         "Calcular Vencimento Titulo pela Data Entrega do Pedido Venda", 1, nullptr, false, nullptr},
        {"IMPORTA_PESOS_PEDIDO", L::Chave, "Importa Pesos do Pedido no Fechamento de Romaneios sem Leitor", 1,
         nullptr, false, nullptr},
        {"UTILIZA_PAUTA_TRANSFERENCIA", L::Chave,
         "Faturar Pedido de Categ.  dos Tipos Transf. e  Outras Operações pela Pauta Fiscal", 1, nullptr,
         false, nullptr},
        {"ATUALIZA_CUSTO_PEDIDO_FATURADO", L::Chave, "Atualizar Custo do Pedido à partir do Custo Médio", 1,
         nullptr, false, nullptr},
        {"ATUALIZA_TOTAIS_NOTA_FISCAL", L::Chave, "Atualiza os Totais na Nota Fiscal de Saída", 1, nullptr,
         false, nullptr},
        {"TRAVAR_FAT_VALOR_DIVERGENTE", L::Chave, "Travar Faturamento com Valores Divergentes", 1, nullptr,
         false, nullptr},
        {"IMP_RASTREAB_COMPROV_ENTREGA", L::Chave, "Imprimir Inf. Rastreabilidade no Comprovante de Entrega",
         1, nullptr, false, nullptr},
        {"IMPRIME_CANHOTO_PENDENTE_FAT", L::Chave, "Imprimir Relação de Canhotos Pendentes por Cliente", 1,
         nullptr, false, nullptr},
        {"CANHOTO_PENDENTE_DIAS", L::Inteiro, "Com quantos dias ", 1, nullptr, false,
         "IMPRIME_CANHOTO_PENDENTE_FAT"},
        {"ATIVAR_CONTROLE_DT_FATURAMENTO", L::Chave, "Ativar Controle Data Faturamento e validar Notas", 1,
         nullptr, false, nullptr},
        {"DATA_INICIO_CONTROLE_FAT", L::Data, "A partir da data", 1, nullptr, false,
         "ATIVAR_CONTROLE_DT_FATURAMENTO"},
        {"EXIBIR_PEDIDO_NOTA_AVULSA", L::Chave, "Informar Pedido na Nota Avulsa", 1, nullptr, false, nullptr},
        {"IMPRIME_IPI_NOTA", L::Chave, "Imprime IPI Nota", 1, nullptr, false, nullptr},
        {"UTILIZA_FATURAMENTO_COTA", L::Chave, "Utiliza Faturamento por Cota", 1, nullptr, false, nullptr},
        {"NAO_UTILIZA_CONTA_ESPECPADRAO", L::Chave,
         "NÃO utilizar cota para Espécie Cobrança preferencial do cliente", 1, nullptr, false,
         "UTILIZA_FATURAMENTO_COTA"},
        {"COTA_FATURAMENTO_ATE", L::Chave, "Limitar Cota de Faturamento até", 1, nullptr, false, nullptr},
        {"COTA_QUANTIDADE_DIAS", L::Inteiro, "A partir de quantos dias:  ", 1, nullptr, false,
         "COTA_FATURAMENTO_ATE"},
        {"UTILIZA_PESO_BRUTO", L::Chave, "Imprime Peso Bruto", 1, nullptr, false, nullptr},
        {"INF_NUMERO_LOTE_PRODUTO", L::Chave, "Informar Número do Lote de Produto", 1, nullptr, false,
         nullptr},
        {"IMPRIME_RECIBO_PGTO_ENTREGA", L::Chave, "Imprime Recibo de Pgto no Comprovante de Entrega", 1,
         nullptr, false, nullptr},
        {"UTILIZA_SELO_FISCAL", L::Chave, "Utiliza Selo Fiscal", 1, nullptr, false, nullptr},
        {"PESQUISA_AUTOMATICA_ROMANEIO", L::Chave, "Pesquisa automática de Romaneio no Faturamento", 1,
         nullptr, false, nullptr},
        {"DESCRICAO_TERMO_COMPROMISSO", L::Pesquisa, "Termo Compromisso", 1, nullptr, false, nullptr},
        {"CODIGO_ESPECIE_MEIA_NOTA", L::Pesquisa, "Espécie Titulo", 1, nullptr, false, nullptr},
        {"DESCRICAO_ESPECIE_COBRANCA", L::Pesquisa, "Espécie Cobrança", 1, nullptr, false, nullptr},
        {"VALOR_PAUTA_FIS", L::Moeda, "Valor Pauta FIS", 1, nullptr, false, nullptr},
        {"DATA_EMISSAO_IMPOSTOS", L::Radio, "Data Emissão dos Títulos a Pagar de Impostos por data de", 1,
         "F=Faturamento do Romaneio|N=Emissão da Nota", true, nullptr},
        {"HORA_INICIO_FATURAMENTO", L::Hora, "Hora Início Faturamento", 1, nullptr, true, nullptr},
        {"CASA_DECIMAL_PESO_NFE", L::Combo, "Casas Decimais Peso na Nota", 1, "0|1|2|3", true, nullptr},
        {"HORA_SAIDA_FATURAMENTO", L::Radio, "Hora de Saída Romaneio", 1,
         "0=Gerar automaticamente|1=SEMPRE Informar manualmente", true, nullptr},
        {"TIPO_CARGA", L::ComboLista, "Tipo da Carga", 2, nullptr, false, nullptr},
        {"SEQ_PRODUTO_PREDOMINANTE", L::ComboLista, "Produto Predominante", 2, nullptr, false, nullptr},
        {"PREENCHER_CEP_AUTOMATICAMENTE", L::Chave, "Preencher CEP Inicial e Final automaticamente", 2,
         nullptr, false, nullptr},
        {"CONSISTE_EXPED_PESO_LIQUIDO", L::Chave,
         "Ativar Consistência Peso Líquido x Quantidade e Peso Expedido", 3, nullptr, false, nullptr},
    };
    return linhas;
}

// The three lookup rows: what the button offers and what a typed text is checked against.
struct TLinhaPesquisa {
    // Equal to either chave or descricao. ValidaLinhaPesquisa uses that to decide whether the row
    // gets back the key or the description after a check.
    const char* coluna;    // the row shown
    // Written together with descricao on a successful pick or check, so that the code and the text
    // shown describe the same record.
    const char* chave;     // the identifying column written
    const char* descricao; // the description column written
    const char* sql;       // the lookup
    int resultado, pesquisa, operador;
    // Arguments for BuscaValor, used only after a pick in the lookup, to read the description that
    // belongs to the chosen key.
    const char *tabela, *campoDescricao, *campoChave, *condicao;
    // Must select the key first and the description second, because ValidaLinhaPesquisa reads the
    // result by position.
    const char* verificacao; // the typed-text check, :TEXTO bound
    const char* mensagem;
};

// Both sides of each typed-text check go through UPPER, so case does not matter. The title species
// is matched on its code, because that is the column its row shows; the other two rows show a
// description and are matched on that.
const std::vector<TLinhaPesquisa>& LinhasPesquisa() {
    static const std::vector<TLinhaPesquisa> linhas{
        {"DESCRICAO_TERMO_COMPROMISSO", "ID_DOCUMENTO_TERMO_COMPROMISSO", "DESCRICAO_TERMO_COMPROMISSO",
         "SELECT MD.ID_MODELO_DOCUMENTO \"Código\", MD.DESCRICAO \"Descrição\"\n  FROM "
         "MORVA.MODELO_DOCUMENTO MD\n"
         " WHERE EXISTS (SELECT 1 FROM MORVA.MODELO_DOCUMENTO_PARAMETRO MDP\n"
         "                WHERE MDP.ID_MODELO_DOCUMENTO = MD.ID_MODELO_DOCUMENTO\n"
         "                  AND MDP.NOME = 'SEQUENCIAL_ROMANEIO')\n ORDER BY MD.ID_MODELO_DOCUMENTO",
         1, 1, 2, "MORVA.MODELO_DOCUMENTO MD", "MD.DESCRICAO", "MD.ID_MODELO_DOCUMENTO",
         "EXISTS (SELECT 1 FROM MORVA.MODELO_DOCUMENTO_PARAMETRO MDP WHERE MDP.ID_MODELO_DOCUMENTO = "
         "MD.ID_MODELO_DOCUMENTO AND MDP.NOME = 'SEQUENCIAL_ROMANEIO')",
         "SELECT md.id_modelo_documento, md.descricao FROM MORVA.MODELO_DOCUMENTO md\n"
         " WHERE UPPER(md.descricao) = UPPER(:TEXTO)",
         "Termo Compromisso não cadastrado !"},
        {"CODIGO_ESPECIE_MEIA_NOTA", "CODIGO_ESPECIE_MEIA_NOTA", "DESCRICAO_ESPECIE_MEIA_NOTA",
         "SELECT /*PRG#4512*/ codigo_especie \"Espécie Titulo\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_TITULO",
         1, 1, 2, "MORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "",
         "SELECT codigo_especie, descricao FROM MORVA_FIN.ESPECIE_TITULO\n"
         " WHERE UPPER(codigo_especie) = UPPER(:TEXTO)",
         "Espécie Titulo não cadastrado !"},
        {"DESCRICAO_ESPECIE_COBRANCA", "ESPECIE_COBRANCA_MEIA_NOTA", "DESCRICAO_ESPECIE_COBRANCA",
         "SELECT /*PRG#4512*/ id_especie_cobranca \"Código\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_COBRANCA",
         1, 2, 1, "MORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "",
         "SELECT id_especie_cobranca, descricao FROM MORVA_FIN.ESPECIE_COBRANCA\n"
         " WHERE UPPER(descricao) = UPPER(:TEXTO)",
         "Espécie Cobrança não cadastrado !"},
    };
    return linhas;
}

// Returns a pointer into the static table, so it can be kept without owning it. A column that is
// not a lookup row gives null, on which both the click and the validation handler leave without
// doing anything.
const TLinhaPesquisa* LinhaPesquisa(const std::string& coluna) {
    for (const TLinhaPesquisa& l : LinhasPesquisa())
        if (coluna == l.coluna) return &l;
    return nullptr;
}

// This choice from the variable list is not inserted as it stands. bAdicionaVariavelDadosClick
// puts the opening and closing marks in its place, since the variable encloses a stretch of text.
const char* const kVariavelConsumidor = "<trecho_observacoes_consumidor_final>";
// Contains kFimConsumidor letter for letter. The caret is placed by searching for that closing
// mark, so the two constants have to change together.
const char* const kMarcasConsumidor = "<inicio_trecho_consumidor_final> <final_trecho_consumidor_final>";
const char* const kFimConsumidor = "<final_trecho_consumidor_final>";

// Counts the characters in the first bytes of a UTF-8 text by skipping continuation bytes, those
// whose top two bits are 10. "ção" takes 5 bytes and counts as 3. The loop also stops at the end
// of the text, so a failed find, passed on as npos, counts the whole text.
int Caracteres(const std::string& texto, std::size_t bytes) {
    int n = 0;
    for (std::size_t i = 0; i < bytes && i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// A billing grid row is named after its column, but for the departure-hour row, which keeps the
// name the save's rules focus.
std::string NomeLinhaFaturamento(const std::string& coluna) {
    if (coluna == "HORA_SAIDA_FATURAMENTO") return "DBVerticalGrid_FaturamentoDBEditorHORA_SAIDA_FATURAMENTO";
    // TIPO_CARGA, for example, becomes DBVerticalGrid_FaturamentoTIPO_CARGA. Rows are both created
    // and looked up through this function, which keeps the two spellings together.
    return "DBVerticalGrid_Faturamento" + coluna;
}

} // namespace

// Gives null when the row has not been built yet or when the component found is not an editor row,
// so callers must test the result; AbreLinha does so itself.
rtl::TcxEditorRow* TF_ParametrosVendaDetalhe::LinhaFaturamento(const std::string& coluna) const {
    return dynamic_cast<rtl::TcxEditorRow*>(FindComponent(NomeLinhaFaturamento(coluna)));
}

// Builds the grid from LinhasFaturamento and attaches the handlers. It has to run before anything
// that opens or closes a row, because LinhaFaturamento finds nothing until the rows exist.
void TF_ParametrosVendaDetalhe::MontaFaturamento() {
    DBVerticalGrid_Faturamento = Controle<rtl::TcxDBVerticalGrid>("DBVerticalGrid_Faturamento");
    // Without the grid control there is nothing to fill, and the row lookups that follow later
    // simply return null.
    if (DBVerticalGrid_Faturamento == nullptr) return;
    rtl::TcxDBVerticalGrid& grade = *DBVerticalGrid_Faturamento;
    if (F_ParametrosVenda != nullptr) grade.SetDataSource(F_ParametrosVenda->dsMainTable.get());
    grade.OptionsView.RowHeaderWidth = 450;
    rtl::TcxCategoryRow* categorias[3];
    const char* titulos[3] = {"Parâmetros Faturamento", "Produto Predominante",
                              "Fechamento Pedidos Expedição Manual"};
    // The categories are created first because each editor row needs its parent at the moment it
    // is added.
    for (int i = 0; i < 3; ++i) {
        categorias[i] = grade.AddRow<rtl::TcxCategoryRow>(nullptr, "DBVerticalGrid_FaturamentoCategoryRow" +
                                                                       std::to_string(i + 1));
        categorias[i]->Properties.Caption = titulos[i];
    }
    for (const TLinhaFaturamento& l : LinhasFaturamento()) {
        auto* linha =
            grade.AddRow<rtl::TcxDBEditorRow>(categorias[l.categoria - 1], NomeLinhaFaturamento(l.coluna));
        linha->Properties.Caption = l.titulo;
        if (l.coluna == std::string("INF_NUMERO_LOTE_PRODUTO"))
            linha->Properties.Hint =
                "Habilita na tela de Fechamento do Romaneio o campo para informar o número do "
                "lote do produto para que seja impresso na Nota Fiscal";
        linha->Properties.DataBinding.FieldName = l.coluna;
        rtl::TcxEditProperties& p = linha->Properties.EditProperties;
        p.ImmediatePost = l.imediato;
        if (l.tipo == L::Chave) {
            // The column holds the numbers 1 and 0; Sim and Não are only what the user sees.
            p.ValueChecked = rtl::Variant(std::int64_t(1));
            p.ValueUnchecked = rtl::Variant(std::int64_t(0));
            p.DisplayChecked = "Sim";
            p.DisplayUnchecked = "Não";
        }
        if (l.tipo == L::Moeda) p.DisplayFormat = "0.00; ,0.00";
        if (l.itens != nullptr) {
            std::string itens = l.itens;
            std::size_t inicio = 0;
            // Each pass stores the piece before a "|" and moves past it, and the last piece is
            // added after the loop because no separator follows it. "0|1|2|3" yields 0, 1 and 2
            // inside the loop and 3 after it; a text without a separator yields one item.
            for (std::size_t fim; (fim = itens.find('|', inicio)) != std::string::npos; inicio = fim + 1)
                p.Items.push_back(itens.substr(inicio, fim - inicio));
            p.Items.push_back(itens.substr(inicio));
        }
        // Captured by value in the handlers below, which run long after this loop has ended.
        const std::string coluna = l.coluna;
        if (l.tipo == L::Pesquisa) {
            linha->Properties.Options.ShowEditButtons = true;
            p.OnButtonClick = [this, coluna](rtl::TObject*, int) { ClicaLinhaPesquisa(coluna); };
            p.OnValidate = [this, coluna](rtl::TObject*, rtl::Variant& valor, std::string&, bool&) {
                ValidaLinhaPesquisa(coluna, valor);
            };
            // Any typing arms the check again. ValidaLinhaPesquisa works only while the flag is
            // "N" and sets it to "S" after a refusal.
            p.OnChange = [this](rtl::TObject*) { ValidacaoFaturamento = "N"; };
        }
        // Attached to every row, including those without a rule; MudouValorFaturamento falls
        // through for columns it does not name. A new dependency between rows therefore needs a
        // branch there.
        p.OnEditValueChanged = [this, coluna](rtl::TObject*) { MudouValorFaturamento(coluna); };
    }
    // As laid out: the two day rows and the start date closed, the quota exception only greyed.
    for (const char* c : {"CANHOTO_PENDENTE_DIAS", "COTA_QUANTIDADE_DIAS", "DATA_INICIO_CONTROLE_FAT"})
        if (auto* r = LinhaFaturamento(c)) r->Properties.Options.Editing = false;
}

namespace {

// Sets Editing and ReadOnly together so they cannot contradict each other. A missing row is
// ignored, so callers can pass a lookup result unchecked.
void AbreLinha(rtl::TcxEditorRow* r, bool aberta) {
    if (r == nullptr) return;
    r->Properties.Options.Editing = aberta;
    r->Properties.EditProperties.ReadOnly = !aberta;
}

} // namespace

// Closing the row also clears the day count, so no number stays behind for a switch that is off.
// Opening it leaves the value as it is.
void TF_ParametrosVendaDetalhe::habilitaQuantidadeDiasPendentes(bool status) {
    AbreLinha(LinhaFaturamento("CANHOTO_PENDENTE_DIAS"), status);
    if (!status) Limpa({"CANHOTO_PENDENTE_DIAS"});
}

void TF_ParametrosVendaDetalhe::HabilitaCotaFaturamentoDias(bool P_status) {
    AbreLinha(LinhaFaturamento("COTA_QUANTIDADE_DIAS"), P_status);
    if (!P_status) Limpa({"COTA_QUANTIDADE_DIAS"});
}

// Sets the row's state from the current switch and writes no column, unlike the change handler,
// which also resets the exception to 0 when the quota is turned off.
void TF_ParametrosVendaDetalhe::HabilitaContaEspeciePadrao() {
    AbreLinha(LinhaFaturamento("NAO_UTILIZA_CONTA_ESPECPADRAO"), Numero("UTILIZA_FATURAMENTO_COTA") != 0);
}

// Only the row's state follows the switch here. Filling in or clearing the start date is left to
// MudouValorFaturamento, so calling this does not alter the record.
void TF_ParametrosVendaDetalhe::HabilitaDataInicioControleFaturamento() {
    AbreLinha(LinhaFaturamento("DATA_INICIO_CONTROLE_FAT"), Numero("ATIVAR_CONTROLE_DT_FATURAMENTO") != 0);
}

// Applies the consequences of one changed row, chosen by column name: opening or closing its
// dependent row, adjusting that row's value, or refusing the change.
void TF_ParametrosVendaDetalhe::MudouValorFaturamento(const std::string& coluna) {
    if (MainTable == nullptr) return;
    const int valor = static_cast<int>(Numero(coluna));
    if (coluna == "IMPRIME_CANHOTO_PENDENTE_FAT") {
        AbreLinha(LinhaFaturamento("CANHOTO_PENDENTE_DIAS"), valor == 1);
        if (valor == 1) Limpa({"CANHOTO_PENDENTE_DIAS"});
    } else if (coluna == "ATIVAR_CONTROLE_DT_FATURAMENTO") {
        AbreLinha(LinhaFaturamento("DATA_INICIO_CONTROLE_FAT"), valor == 1);
        // A start date is proposed only when there is none, ten days before today: switching on
        // the control on the 25th proposes the 15th. A date already entered is kept, and switching
        // the control off clears it.
        if (valor == 1 && Texto("DATA_INICIO_CONTROLE_FAT").empty()) {
            PoeEmEdicao();
            MainTable->FieldByName("DATA_INICIO_CONTROLE_FAT")
                ->SetValue(rtl::Variant(rtl::TDateTime(rtl::Date().Value() - 10)));
        } else if (valor != 1) {
            Limpa({"DATA_INICIO_CONTROLE_FAT"});
        }
    } else if (coluna == "UTILIZA_FATURAMENTO_COTA") {
        AbreLinha(LinhaFaturamento("NAO_UTILIZA_CONTA_ESPECPADRAO"), valor == 1);
        // The dataset accepts a value only in edit or insert state, hence the guard. The exception
        // goes to 0 rather than Null because it is a check row whose unchecked value is 0.
        if (valor != 1 && Editando())
            MainTable->FieldByName("NAO_UTILIZA_CONTA_ESPECPADRAO")->SetValue(rtl::Variant(std::int64_t(0)));
    } else if (coluna == "COTA_FATURAMENTO_ATE") {
        AbreLinha(LinhaFaturamento("COTA_QUANTIDADE_DIAS"), valor == 1);
        if (valor != 1) Limpa({"COTA_QUANTIDADE_DIAS"});
    } else if (coluna == "HORA_SAIDA_FATURAMENTO") {
        // Entering the departure hour by hand requires Fn_CalculoFaturamentoMetodoM to be true.
        // With no F_ParametrosVenda to ask, the choice is refused as well.
        if (valor == 1 &&
            (F_ParametrosVenda == nullptr || !F_ParametrosVenda->Fn_CalculoFaturamentoMetodoM())) {
            rtl::MessageDlg("Informar manualmente o horário de saída é permitido somente quando o método de "
                            "faturamente for \"M\"",
                            rtl::mtWarning, {rtl::mbOK});
            // The value goes back to automatic before Abort, because Abort raises an exception and
            // nothing after it runs. Should this assignment trigger the handler again, the value
            // is then 0 and the rule does not apply.
            MainTable->FieldByName("HORA_SAIDA_FATURAMENTO")->SetValue(rtl::Variant(std::int64_t(0)));
            rtl::Abort();
        }
    }
}

// Runs the lookup behind a row's button and writes both the key and its description. It does
// nothing for a column without a lookup entry, in a read-only window or without a table.
void TF_ParametrosVendaDetalhe::ClicaLinhaPesquisa(const std::string& coluna) {
    const TLinhaPesquisa* l = LinhaPesquisa(coluna);
    if (l == nullptr || NO_Update || MainTable == nullptr) return;
    const rtl::Variant escolhido =
        F_PesquisaGlobalXE->Open(l->sql, l->resultado, l->pesquisa, l->operador, morva::pgWordSearch, "");
    // A Null result leaves the record untouched. Edit mode is entered only after this test, so
    // opening the lookup and choosing nothing does not start an edit.
    if (escolhido.IsNull()) return;
    PoeEmEdicao();
    MainTable->FieldByName(l->chave)->SetValue(escolhido);
    // The lookup hands back only one value, so the description is read again from the table by
    // that key.
    MainTable->FieldByName(l->descricao)
        ->SetValue(BuscaValor(l->tabela, l->campoDescricao, l->campoChave, l->condicao, escolhido));
}

// Checks text typed into a lookup row and replaces it with the stored record. Typing "boleto" in
// the charge species row, where the table holds "BOLETO", writes that record's id to
// ESPECIE_COBRANCA_MEIA_NOTA and shows "BOLETO".
void TF_ParametrosVendaDetalhe::ValidaLinhaPesquisa(const std::string& coluna, rtl::Variant& valor) {
    const TLinhaPesquisa* l = LinhaPesquisa(coluna);
    // The flag keeps one wrong text from being reported repeatedly: typing sets "N", a refusal
    // sets "S", and further validations return here until the text changes again.
    if (l == nullptr || ValidacaoFaturamento != "N" || !Editando()) return;
    const std::string texto = valor.IsNull() || valor.IsEmpty() ? "" : valor.AsString();
    // Emptying the row is a valid entry meaning no record, so key and description are cleared
    // together and no query runs.
    if (texto.empty()) {
        MainTable->FieldByName(l->chave)->Clear();
        MainTable->FieldByName(l->descricao)->Clear();
        return;
    }
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(l->verificacao);
    // The typed text is bound as a parameter, so quotes in it cannot break the statement.
    q.ParamByName("TEXTO").SetAsString(texto);
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg(l->mensagem, rtl::mtWarning, {rtl::mbOK});
        // Must come before Abort, which leaves the method by exception; otherwise the same text
        // would bring up the warning again at the next validation.
        ValidacaoFaturamento = "S";
        MainTable->FieldByName(l->chave)->Clear();
        rtl::Abort();
    }
    // Field 0 is the key and field 1 the description, as each verificacao selects them. The row
    // then receives field 0 if it shows the key, as CODIGO_ESPECIE_MEIA_NOTA does, and field 1
    // otherwise.
    MainTable->FieldByName(l->chave)->SetValue(q.Fields[0]->Value());
    MainTable->FieldByName(l->descricao)->SetValue(q.Fields[1]->Value());
    // The row shows what the table holds, not what was typed.
    valor = std::string(l->chave) == l->coluna ? q.Fields[0]->Value() : q.Fields[1]->Value();
}

// Refreshes what the newly shown inner sheet needs, then passes the sheet's name to every built
// page so each can react to its own. The sheets are recognised by component name, not by position,
// so they can be reordered freely.
void TF_ParametrosVendaDetalhe::PageControl4Change(rtl::TObject*) {
    rtl::TTabSheet* aba = PageControl4->ActivePage();
    if (aba == nullptr) return;
    if (aba->Name() == "tabImportacaoNota") AtualizaGruposSaidaEstoque();
    if (aba->Name() == "tabVolumeProduto") AtualizaProdutosVolume();
    // Only a record being inserted gets this preset; an existing one keeps its stored choice. The
    // index counts from zero, so 1 is the second option.
    if (aba->Name() == "tbsFundeinfra" && MainTable != nullptr && MainTable->State() == rtl::dsInsert)
        if (auto* r = Controle<rtl::TDBRadioGroup>("cxDBRadioGroup6")) r->SetItemIndex(1);
    for (const auto& pagina : paginas_) pagina->MudouSubAba(aba->Name());
}

// The warehouse, movement type and group selection matter only when the import issues stock, so
// they follow the check box. If the box is not found, they are disabled.
void TF_ParametrosVendaDetalhe::DBCheckBox63Click(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("DBCheckBox63");
    Habilita({"DBEdit93", "DBEdit94", "SpeedButton42", "SpeedButton43", "pnlEtqOV", "cxGrid1"},
             caixa != nullptr && caixa->Checked(), static_cast<rtl::TColor>(0xFF000004));
}

void TF_ParametrosVendaDetalhe::AtualizaGruposSaidaEstoque() {
    // Opening a query that is already active does not run it again, so it is closed first to fetch
    // the current groups.
    Q_GeraSaidaEstoque->Close();
    Q_GeraSaidaEstoque->Open();
}

void TF_ParametrosVendaDetalhe::MarcaGrupos(TMarcacaoGrupos como) {
    // The flags are shared by every company: a read-only window leaves them alone.
    if (NO_Update) return;
    rtl::TFDQuery& q = *Q_GeraSaidaEstoque;
    if (!q.Active()) q.Open();
    // The keys are collected before anything is changed, so the walk does not depend on where the
    // cursor stands after a Post. Family and group together identify a row.
    std::vector<std::vector<rtl::Variant>> grupos;
    for (q.First(); !q.Eof(); q.Next())
        grupos.push_back({q.FieldByName("CODIGO_FAMILIA")->Value(), q.FieldByName("CODIGO_GRUPO")->Value()});
    for (const auto& g : grupos) {
        // A group that can no longer be found is passed over and the rest are still processed.
        if (!q.Locate("CODIGO_FAMILIA;CODIGO_GRUPO", g)) continue;
        const bool marcado = q.FieldByName("BAIXA_ESTOQUE_IMPORTACAO_NOTA")->AsInteger() == 1;
        bool novo = marcado;
        if (como == TMarcacaoGrupos::Todos) novo = true;
        if (como == TMarcacaoGrupos::Nenhum) novo = false;
        if (como == TMarcacaoGrupos::Inverte) novo = !marcado;
        // Rows that already hold the wanted flag are not edited, which avoids needless writes.
        // Inverting changes every row, so it is exempt.
        if (como != TMarcacaoGrupos::Inverte && novo == marcado) continue;
        q.Edit();
        q.FieldByName("BAIXA_ESTOQUE_IMPORTACAO_NOTA")->SetValue(rtl::Variant(std::int64_t(novo ? 1 : 0)));
        q.Post();
    }
}

// Inserts a substitution variable into the DANFE text at the caret, replacing any selected text. A
// read-only window or a missing memo stops it before the lookup opens.
void TF_ParametrosVendaDetalhe::bAdicionaVariavelDadosClick(rtl::TObject*) {
    if (mmDados == nullptr || NO_Update) return;
    if (mmDados->CanFocus()) mmDados->SetFocus();
    const rtl::Variant escolhido =
        F_PesquisaGlobalXE->Open("SELECT T.CAMPO \"Campo\", T.SIGNIFICADO \"Significado\"\n"
                                 "  FROM TABLE(MORVA_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL()) T",
                                 1, 2, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    const std::string variavel = escolhido.AsString();
    // Ordinary variables go in exactly as listed, and the caret needs no further placing.
    if (variavel != kVariavelConsumidor) {
        mmDados->SetSelText(variavel);
        return;
    }
    mmDados->SetSelText(kMarcasConsumidor);
    const std::string texto = mmDados->Text();
    // find returns a byte offset while the caret position counts characters, so accented text
    // before the mark has to be converted. With "Ação " in front, the closing mark starts at byte
    // 40 but at character 38. The caret lands just before it, where the enclosed text is to be
    // typed.
    mmDados->SetSelStart(Caracteres(texto, texto.find(kFimConsumidor)));
    // With nothing selected, the next keystroke inserts between the marks instead of overwriting
    // one of them.
    mmDados->SetSelLength(0);
}

} // namespace melvanta
