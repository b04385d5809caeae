// The shipping page: the grid over the company's parameter row, written once as the table of its
// rows; the rows that open or close others; the display texts of the exceptions and workstation
// rows, joined here because the server has no LISTAGG; the dialogs those rows open.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExpedicao.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <map>

namespace melvanta {

// Builds and runs the shipping parameters grid from one table, LinhasExpedicao: the constructor
// turns each entry into a grid row, and a change is handled by finding the entry again by row
// name. Editing a row whose rule is not Nenhuma calls MudouValor, which reads the new value
// through the window and adjusts other rows or columns. Loading goes through Passo, whose named
// steps reopen the drop-down lists, set which rows can be edited and refresh the button switches.
// The text of the exceptions row is kept in the global below; the workstation texts are queried
// whenever the grid asks for them.
std::string TextoExcecoesTendal;

namespace paginas {

using morva::montagem::Cria;

namespace {

// The constructor acts on Radio, Chave, Lista and Botao. Inteiro, Numero and Texto bring no
// settings of their own; the look of a number comes from the entry's formato.
enum class TTipoLinha { Radio, Chave, Inteiro, Numero, Lista, Texto, Botao };

// What a row's value change does beyond posting it.
enum class TRegra {
    // Gives the row neither a change handler nor an immediate post.
    Nenhuma,
    // The immediate post is the whole effect; MudouValor is called and does nothing more.
    Posta,
    // Type L hides the traceability label row and sets its column to 0.
    TipoExpedicao,
    // Shows the sex validation row while the traceability label is in use, and sets that column to
    // 0 otherwise.
    EtiquetaRast,
    // Derives automatic label printing from the scale type.
    ImpressaoAutomatica,
    // Opens or closes the rows whose segue names this row's column.
    SubNivel,
    // Tendal and Estacoes change no other column; each refreshes the flag that tells whether its
    // buttons work.
    Tendal,
    Estacoes
};

// One entry of the grid's table. The values are given by position, so a field added in the middle
// shifts the entries below unless each of them is changed too.
struct TLinhaExpedicao {
    const char* categoria; // category path, " > " between levels
    // The component name and also the key that LinhaDe and Linha search by, so it must be unique
    // in the table.
    const char* nome;
    const char* coluna; // none for the button rows
    const char* titulo;
    TTipoLinha tipo;
    const char* formato;
    const char* itens; // radio items "value=caption|..." or the list of a drop-down
    // When set, it replaces the category as the grid parent. It decides placement alone:
    // VG_EXCECOES sits under its switch without being opened or closed by it, because its segue is
    // null.
    const char* pai;   // the row it sits under
    TRegra regra;
    const char* segue; // the column that opens this row
    // When false, a closed row keeps its value: LIMITE_DIAS_ENTREGA survives its switch being
    // turned off.
    bool limpa;        // closing the row clears its column
};

using L = TTipoLinha;
using R = TRegra;

// These texts are shared because the constructor groups rows by the exact category text; one
// differing letter would make a second category row.
constexpr const char* kOutros = "Outros";
constexpr const char* kEtiquetaCliente =
    "Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida";
constexpr const char* kOrdem = "Separação > Ordem Separação";
constexpr const char* kBalancao = "Controle Balanção > Balanção X Carregamento";
// The part after the semicolon is for negative numbers. Both parts group thousands and show three
// decimals, so 1234.5 is shown with the decimals 500.
constexpr const char* kPesoBalancao = ",0.000;-,0.000";
constexpr const char* kEstacoes = "Permissão por Estação de Trabalho";

// Built on the first call and kept for the life of the program, so the pointers LinhaDe returns
// stay valid. The order of entries is the order in which rows are added to the grid, and a row
// named as pai must come before its children.
const std::vector<TLinhaExpedicao>& LinhasExpedicao() {
    static const std::vector<TLinhaExpedicao> linhas{
        {"Tipo Expedição", "cxDBVerticalGrid1TIPO_EXPEDICAO", "TIPO_EXPEDICAO", "Tipo Expedição", L::Radio,
         nullptr, "L=Leitor|B=Balança", nullptr, R::TipoExpedicao, nullptr, false},
        {"Tipo Expedição", "cxDBVerticalGrid1UTILIZA_ETIQUETA_RAST", "UTILIZA_ETIQUETA_RAST",
         "Utiliza Etiqueta Rastreabilidade", L::Chave, nullptr, nullptr, nullptr, R::EtiquetaRast, nullptr,
         false},
        {"Tipo Balança", "cxDBVerticalGrid1TIPO_BALANCA_EXPEDICAO", "TIPO_BALANCA_EXPEDICAO", "Tipo Balança",
         L::Radio, nullptr, "L=Líder|T=Toledo", nullptr, R::ImpressaoAutomatica, nullptr, false},
        {"Execução Fechamento", "cxDBVerticalGrid1FECHAMENTO_EXPEDICAO", "FECHAMENTO_EXPEDICAO",
         "Execução Fechamento", L::Radio, nullptr, "E=Expedição|F=Faturamento", nullptr,
         R::ImpressaoAutomatica, nullptr, false},
        {"Execução Fechamento", "cxDBVerticalGrid1UTILIZA_CONTROLE_CSN", "UTILIZA_CONTROLE_CSN",
         "Utiliza Controle de Certificado", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1IMPRESSAO_ETIQUETA_AUTOMATICO", "IMPRESSAO_ETIQUETA_AUTOMATICO",
         "Imprime Etiqueta Automático", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1EXIBE_OPCAO_NAO_ACEITA_ENCERRA", "EXIBE_OPCAO_NAO_ACEITA_ENCERRA",
         "Exibe Opção \"Não Aceita o Produto e Encerra\", nas Mensagens de Peso fora do limite", L::Chave,
         nullptr, nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1IMPRIME_PESO_BRUTO_ROMANEIO", "IMPRIME_PESO_BRUTO_ROMANEIO",
         "Imprime o Peso Bruto no Romaneio de Expedição", L::Chave, nullptr, nullptr, nullptr, R::Posta,
         nullptr, false},
        {kOutros, "cxDBVerticalGrid1SOLICITA_PLACA_EXPEDICAO", "SOLICITA_PLACA_EXPEDICAO",
         "Solicita Placa do Caminhão na Expedição", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr,
         false},
        {kOutros, "cxDBVerticalGrid1TRAVA_DATA_VALIDADE_EXPEDICAO", "TRAVA_DATA_VALIDADE_EXPEDICAO",
         "Bloqueia Expedição de Produtos com Data Validade inferior ao prazo de entrega", L::Chave, nullptr,
         nullptr, nullptr, R::SubNivel, nullptr, false},
        {kOutros, "cxDBVerticalGrid1LIMITE_DIAS_ENTREGA", "LIMITE_DIAS_ENTREGA",
         "A partir de quantos dias:  ", L::Inteiro, nullptr, nullptr,
         "cxDBVerticalGrid1TRAVA_DATA_VALIDADE_EXPEDICAO", R::Posta, "TRAVA_DATA_VALIDADE_EXPEDICAO", false},
        {kOutros, "cxDBVerticalGrid1EXPEDE_PRODUTO_TERCEIRO", "EXPEDE_PRODUTO_TERCEIRO",
         "Expede Produto de Terceiro", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1UTILIZA_DATA_PRODUCAO_RECEPCAO", "UTILIZA_DATA_PRODUCAO_RECEPCAO",
         "Validar Data Produção", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1DESAB_ESTABILIZACAO_PESAGEM", "DESAB_ESTABILIZACAO_PESAGEM",
         "Desabilitar Estabilização Balança na Pesagem  Manual", L::Chave, nullptr, nullptr, nullptr,
         R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1IMPRIMIR_DATA_ABATE_ETIQUETA", "IMPRIMIR_DATA_ABATE_ETIQUETA",
         "Imprimir Data de Abate na Expedição", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr,
         false},
        {kOutros, "cxDBVerticalGrid1VALIDAR_SEXO_PRODUTO_EXPEDICAO", "VALIDAR_SEXO_PRODUTO_EXPEDICAO",
         "Validar Sexo do Produto com Etiqueta da Rastreabilidade", L::Chave, nullptr, nullptr, nullptr,
         R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1SOLICITA_DATA_ABATE", "SOLICITA_DATA_ABATE",
         "Informar Data Abate na Expedição por Balança", L::Chave, nullptr, nullptr, nullptr, R::Posta,
         nullptr, false},
        {kOutros, "cxDBVerticalGrid1MANTER_MARCADO_F4_EXPEDICAO", "MANTER_MARCADO_F4_EXPEDICAO",
         "Manter Marcado \"F4 - Leitura Etiqueta\" na Expedição após cada Pesagem", L::Chave, nullptr,
         nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1EXIBE_PROD_EXPEDICAO", "EXIBE_PROD_EXPEDICAO",
         "Imprimir os Itens da Composição no Relatório de Conferência Expedição", L::Chave, nullptr, nullptr,
         nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1EXIBE_PROD_PAI_COMPOSICAO", "EXIBE_PROD_PAI_COMPOSICAO",
         "Imprimir itens \"Pai\" da composição no Mapa Entrega/Comprovante Entrega", L::Chave, nullptr,
         nullptr, nullptr, R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1REVALIDAR_VALOR_PEDIDO_MIN_EXP", "REVALIDAR_VALOR_PEDIDO_MIN_EXP",
         "Revalidar Valor Pedido Mínimo no Encerramento da Expedição", L::Chave, nullptr, nullptr, nullptr,
         R::Posta, nullptr, false},
        {kOutros, "cxDBVerticalGrid1EXPEDICAO_MANUAL_SIMPLIFICADA", "EXPEDICAO_MANUAL_SIMPLIFICADA",
         "Ativar o processo simplificado de expedição manual no faturamento", L::Chave, nullptr, nullptr,
         nullptr, R::Posta, nullptr, false},
        {"Peso", "cxDBVerticalGrid1PESO_MINIMO_EXPEDICAO", "PESO_MINIMO_EXPEDICAO", "Mínimo (%)", L::Numero,
         ",0.00", nullptr, nullptr, R::Posta, nullptr, false},
        {"Peso", "cxDBVerticalGrid1PESO_MAXIMO_EXPEDICAO", "PESO_MAXIMO_EXPEDICAO", "Máximo (%)", L::Numero,
         ",0.00", nullptr, nullptr, R::Posta, nullptr, false},
        {"Peso", "cxDBVerticalGrid1PESO_LIMITE_EXPEDICAO", "PESO_LIMITE_EXPEDICAO", "Limite (%)", L::Numero,
         ",0.00", nullptr, nullptr, R::Posta, nullptr, false},
        {kEtiquetaCliente, "cxDBVerticalGrid1IMPRIME_ETQ_CLIENTE_EXPEDICAO", "IMPRIME_ETQ_CLIENTE_EXPEDICAO",
         "Forma de Impressão", L::Radio, nullptr,
         "N=Não Imprime|P=Conforme Cadastro do Produto|U=Conforme Opção do Usuário (Manual)", nullptr,
         R::Posta, nullptr, false},
        {kEtiquetaCliente, "cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO", "LAYOUT_ETQ_CLIENTE_EXPEDICAO",
         "Layout Etiqueta", L::Lista, nullptr, "DS_LayoutEtiqueta", nullptr, R::Posta, nullptr, false},
        {kEtiquetaCliente, "VG_UTILIZA_ETQ_CLIENTE_CARNE_OSSO", "UTILIZA_LAYOUT_CARNE_OSSO_EXP",
         "Utiliza Layout Específico para Carne com Osso", L::Chave, nullptr, nullptr, nullptr, R::Nenhuma,
         nullptr, false},
        {kEtiquetaCliente, "VG_LAYOUT_ETIQUETA_CLIENTE", "LAYOUT_CLIENTE_CARNE_OSSO", "Layout Etiqueta",
         L::Lista, nullptr, "DS_LayoutEtiquetaClienteOsso", "VG_UTILIZA_ETQ_CLIENTE_CARNE_OSSO", R::Nenhuma,
         nullptr, false},
        {"Controle Logística > E-mail > Divergência de Tara", "VG_ID_AUTO_TEXTO_TARA_LOGISTICA",
         "ID_AUTO_TEXTO_TARA_LOGISTICA", "Auto Texto", L::Lista, nullptr, "DS_AutoTexto", nullptr, R::Nenhuma,
         nullptr, false},
        {"Controle Logística > E-mail > Divergência de Tara", "VG_EMAIL_DEST_TARA_LOGISTICA",
         "EMAIL_DEST_TARA_LOGISTICA", "Destinatário", L::Texto, nullptr, nullptr, nullptr, R::Nenhuma,
         nullptr, false},
        {"Controle Logística > E-mail > Capacidade Excedida", "VG_ID_AUTO_TEXTO_EXPED_LOGISTICA",
         "ID_AUTO_TEXTO_EXPED_LOGISTICA", "Auto Texto", L::Lista, nullptr, "DS_AutoTexto", nullptr,
         R::Nenhuma, nullptr, false},
        {"Controle Logística > E-mail > Capacidade Excedida", "VG_EMAIL_DEST_EXPED_LOGISTICA",
         "EMAIL_DEST_EXPED_LOGISTICA", "Destinatário", L::Texto, nullptr, nullptr, nullptr, R::Nenhuma,
         nullptr, false},
        {"Controle Logística > Controle FIFO/ FEFO", "VG_DIAS_ALERTA_PEPS", "DIAS_ALERTA_PEPS",
         "Quantidade dias Alerta", L::Numero, "0", nullptr, nullptr, R::Nenhuma, nullptr, false},
        {"Controle Logística > Controle FIFO/ FEFO", "VG_DIAS_BLOQUEIO_PEPS", "DIAS_BLOQUEIO_PEPS",
         "Quantidade dias Bloqueio", L::Numero, "0", nullptr, nullptr, R::Nenhuma, nullptr, false},
        {"Controle Logística > Controle FIFO/ FEFO", "VG_INCLUIR_DEVOLUCAO_PEPS", "INCLUIR_DEVOLUCAO_PEPS",
         "Considerar caixas de devoluções no controle", L::Chave, nullptr, nullptr, nullptr, R::Nenhuma,
         nullptr, false},
        {"Armazenagem Terceiros", "VG_TIPO_MOV_ARMAZENAGEM", "TIPO_MOV_ARMAZENAGEM",
         "Mov. Entrada Estoque Armazem", L::Lista, nullptr, "DS_TipoMovimentacao", nullptr, R::Nenhuma,
         nullptr, false},
        {"Armazenagem Terceiros", "VG_UTILIZA_REMESSA_ARMAZENAGEM", "UTILIZA_REMESSA_ARMAZENAGEM",
         "Remessa Armazenagem Central Logística", L::Chave, nullptr, nullptr, nullptr, R::SubNivel, nullptr,
         false},
        {"Armazenagem Terceiros", "VG_DIRETORIO_ARQUIVO_ARMAZENAGEM", "DIRETORIO_ARQUIVO_ARMAZENAGEM",
         "Diretório Padrão Troca Arquivos", L::Texto, nullptr, nullptr, "VG_UTILIZA_REMESSA_ARMAZENAGEM",
         R::Nenhuma, "UTILIZA_REMESSA_ARMAZENAGEM", true},
        {"Armazenagem Terceiros", "VG_TIPO_MOV_DEV_ARMAZEM", "TIPO_MOV_DEV_ARMAZEM",
         "Mov. Devolução Estoque Armazenagem", L::Lista, nullptr, "DS_TipoMovimentacao",
         "VG_UTILIZA_REMESSA_ARMAZENAGEM", R::Nenhuma, "UTILIZA_REMESSA_ARMAZENAGEM", false},
        {kBalancao, "VG_PESO_MINIMO_BALANCAO", "PESO_MINIMO_BALANCAO", "Limite Peso Menor (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kBalancao, "VG_PESO_MAXIMO_BALANCAO", "PESO_MAXIMO_BALANCAO", "Limite Peso Maior (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kBalancao, "VG_TARA_MAXIMA_BALANCAO", "TARA_MAXIMA_BALANCAO", "Limite Tara Maior (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kBalancao, "VG_TARA_MINIMA_BALANCAO", "TARA_MINIMA_BALANCAO", "Limite Tara Menor (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kBalancao, "VG_PESO_MEDIO_PALLET", "PESO_MEDIO_PALLET", "Peso Médio Pallet (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kBalancao, "VG_PESO_MEDIO_GANCHO", "PESO_MEDIO_GANCHO", "Peso Médio Gancho (Kg)", L::Numero,
         kPesoBalancao, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {"Controle Balanção > Diversos", "VG_PERCENTUAL_TOLERANCIA_TARA", "PERCENTUAL_TOLERANCIA_TARA",
         "Tolerância Tara (%)", L::Numero, ",0.00", nullptr, nullptr, R::Nenhuma, nullptr, false},
        {"Controle Balanção > Diversos", "VG_PERCENTUAL_TOLERANCIA_CARGA", "PERCENTUAL_TOLERANCIA_CARGA",
         "Tolerância Carga sobre Capacidade (%)", L::Numero, ",0.00", nullptr, nullptr, R::Nenhuma, nullptr,
         false},
        {"Controle Balanção > Diversos", "VG_PERMITE_PESAGEM_MULT_ROMANEIO", "PERMITE_PESAGEM_MULT_ROMANEIO",
         "Permite Selecionar a Pesagem em mais de um Romaneio", L::Chave, nullptr, nullptr, nullptr,
         R::Nenhuma, nullptr, false},
        {"Expedição Tendal", "cxDBVerticalGrid1DBEditorRow8", "CONFIRMA_PESO_EXPEDICAO_TENDAL",
         "Utilizar Confirmação de Peso na Expedição de Tendal", L::Chave, nullptr, nullptr, nullptr,
         R::Tendal, nullptr, false},
        {"Expedição Tendal", "VG_EXCECOES", nullptr, "Exceções", L::Botao, nullptr, nullptr,
         "cxDBVerticalGrid1DBEditorRow8", R::Nenhuma, nullptr, false},
        {kOrdem, "VG_UTILIZA_AREA_SEPARACAO", "UTILIZA_AREA_SEPARACAO", "Utiliza Área de Separação", L::Chave,
         nullptr, nullptr, nullptr, R::SubNivel, nullptr, false},
        {kOrdem, "VG_ID_CAMARA_SEPARACAO", "ID_CAMARA_SEPARACAO", "Câmara", L::Lista, nullptr, "DS_Camaras",
         "VG_UTILIZA_AREA_SEPARACAO", R::Nenhuma, "UTILIZA_AREA_SEPARACAO", true},
        {kOrdem, "VG_DIVIDIR_PROCESSO_SEPARACAO", "DIVIDIR_PROCESSO_SEPARACAO",
         "Dividir Processo de Separação (Peso Fixo e Variável)", L::Chave, nullptr, nullptr, nullptr,
         R::Posta, nullptr, false},
        {kOrdem, "VG_DIVIDIR_SEPARACAO_POR_GRUPO", "DIVIDIR_SEPARACAO_POR_GRUPO",
         "Dividir processo por Grupo de Separação", L::Chave, nullptr, nullptr, nullptr, R::Posta, nullptr,
         false},
        {kOrdem, "VG_ID_LAYOUT_ETQ_CARRINHO", "ID_LAYOUT_ETQ_CARRINHO", "Layout Etiqueta Carrinho", L::Lista,
         nullptr, "DS_Layout", nullptr, R::Nenhuma, nullptr, false},
        {kOrdem, "VG_ID_LAYOUT_ETQ_CLIENTE", "ID_LAYOUT_ETQ_CLIENTE", "Layout Etiqueta Cliente", L::Lista,
         nullptr, "DS_Layout", nullptr, R::Nenhuma, nullptr, false},
        {kOrdem, "VG_TIPO_TAMANHO_ETIQUETA_LOTE", "TIPO_TAMANHO_ETIQUETA_LOTE",
         "Tamanho Carrinho (Peso Fixo)", L::Radio, nullptr, "0=Único|1=A Cada", nullptr, R::SubNivel, nullptr,
         false},
        {kOrdem, "VG_QUANTIDADE_ITENS_ETQ_LOTE", "QUANTIDADE_ITENS_ETQ_LOTE", "Quantidade (Ítens)",
         L::Inteiro, nullptr, nullptr, "VG_TIPO_TAMANHO_ETIQUETA_LOTE", R::Nenhuma,
         "TIPO_TAMANHO_ETIQUETA_LOTE", true},
        {kOrdem, "VG_SEPARACAO_PRODUTOS_POR_LOTE", "SEPARACAO_PRODUTOS_POR_LOTE",
         "Separação de Produtos por Lote", L::Radio, nullptr,
         "0=Somente codbar EAN|1=Codbar EAN ou Manual|2=Somente Manual", nullptr, R::Nenhuma, nullptr, false},
        {kOrdem, "VG_TIPO_TAMANHO_CARRINHO", "TIPO_TAMANHO_CARRINHO", "Tamanho Carrinho (Peso Variável)",
         L::Radio, nullptr, "0=Único|1=A Cada", nullptr, R::SubNivel, nullptr, false},
        {kOrdem, "VG_QUANTIDADE_ITENS_CARRINHO", "QUANTIDADE_ITENS_CARRINHO", "Quantidade (Ítens)",
         L::Inteiro, nullptr, nullptr, "VG_TIPO_TAMANHO_CARRINHO", R::Nenhuma, "TIPO_TAMANHO_CARRINHO", true},
        {"Separação > Embarque", "VG_UTILIZA_ETIQUETA_VEICULO", "UTILIZA_ETIQUETA_VEICULO",
         "Utiliza etiqueta de Identificação do Veículo", L::Chave, nullptr, nullptr, nullptr, R::SubNivel,
         nullptr, false},
        {"Separação > Embarque", "VG_ID_LAYOUT_ETQ_CAMINHAO", "ID_LAYOUT_ETQ_CAMINHAO", "Layout Etiqueta",
         L::Lista, nullptr, "DS_Layout", "VG_UTILIZA_ETIQUETA_VEICULO", R::Nenhuma,
         "UTILIZA_ETIQUETA_VEICULO", true},
        {"Separação > Embarque", "VG_FORMA_CONFERENCIA_EMBARQUE", "FORMA_CONFERENCIA_EMBARQUE",
         "Forma Conferência", L::Radio, nullptr, "0=Contagem|1=Leitura de Etiquetas", nullptr, R::Nenhuma,
         nullptr, false},
        {kEstacoes, "VG_ATIVA_PERMISSAO_ESTACAO_TRABALHO", "PERMISSAO_ESTACAO_EXPEDICAO",
         "Utiliza Permissão por Estação de Trabalho", L::Chave, nullptr, nullptr, nullptr, R::Estacoes,
         nullptr, false},
        {kEstacoes, "VG_ESTACOES_TRABALHO_CAIXARIA", nullptr, "Estações de Trabalho Caixaria", L::Botao,
         nullptr, nullptr, nullptr, R::Nenhuma, nullptr, false},
        {kEstacoes, "VG_ESTACOES_TRABALHO_CARNE_OSSO", nullptr, "Estações de Trabalho Carne com Osso",
         L::Botao, nullptr, nullptr, nullptr, R::Nenhuma, nullptr, false},
    };
    return linhas;
}

// The lists of the drop-down rows: the dataset, its key, its description and the SELECT.
struct TListaExpedicao {
    // Also the key in listas_. A drop-down entry names DS_ plus the same ending.
    const char* consulta;
    // Written in upper case, as is descricao, because TitulaLista compares both with upper-cased
    // field names.
    const char* chave;
    const char* descricao;
    const char* sql;
};

// The static vector outlives the pages, which the AfterOpen handlers need because they keep
// references to its entries. Q_LayoutEtiqueta and Q_LayoutEtiquetaClienteOsso run the same SELECT
// but are separate datasets, one for each layout row.
const std::vector<TListaExpedicao>& ListasExpedicao() {
    static const std::vector<TListaExpedicao> listas{
        {"Q_LayoutEtiqueta", "ID_LAYOUT_EXP", "DESCRICAO",
         "SELECT /*PRG#4512*/ ID_LAYOUT_EXP, DESCRICAO\n  FROM MORVA_VEN.LAYOUT_EXP\n WHERE ativo = 1"},
        {"Q_LayoutEtiquetaClienteOsso", "ID_LAYOUT_EXP", "DESCRICAO",
         "SELECT /*PRG#4512*/ ID_LAYOUT_EXP, DESCRICAO\n  FROM MORVA_VEN.LAYOUT_EXP\n WHERE ativo = 1"},
        {"Q_Layout", "ID_LAYOUT_EXP", "DESCRICAO",
         "SELECT descricao, id_layout_exp\n  FROM MORVA_VEN.LAYOUT_EXP\n WHERE ativo = 1\n   AND novo_layout "
         "= 1"},
        {"Q_AutoTexto", "ID_AUTO_TEXTO", "NOME",
         "SELECT /*PRG #4087*/ ATXT.ID_AUTO_TEXTO, ATXT.NOME, ATXT.ASSUNTO\n  FROM MORVA.AUTO_TEXTO ATXT\n"
         " WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 5\n ORDER BY ATXT.ID_AUTO_TEXTO"},
        {"Q_TipoMovimentacao", "CODIGO_TIPO_MOVIMENTACAO", "DESCRICAO",
         "SELECT t.codigo_tipo_movimentacao, t.descricao, t.operacao\n  FROM MORVA_MAT.TIPO_MOVIMENTACAO t\n"
         " WHERE t.operacao = 'E'\n ORDER BY t.descricao"},
        {"Q_Camaras", "ID_CAMARA", "DESCRICAO",
         "SELECT descricao, id_camara\n  FROM MORVA_MAT.CAMARA\n WHERE ativo = 1"},
    };
    return listas;
}

// Gives null when no entry has the name.
const TListaExpedicao* ListaDe(const std::string& consulta) {
    for (const TListaExpedicao& l : ListasExpedicao())
        if (consulta == l.consulta) return &l;
    return nullptr;
}

// The list's columns carry the titles its drop-down shows.
void TitulaLista(rtl::TDataSet& d, const TListaExpedicao& l) {
    // Runs after opening, when the fields exist. A field that matches none of the tests keeps its
    // own label.
    for (int i = 0; i < d.FieldCount(); ++i) {
        rtl::TField* f = d.Fields[i];
        // Some of the SELECTs name their columns in lower case, so the name is brought to upper
        // case before it is compared.
        const std::string nome = rtl::UpperCase(f->FieldName);
        if (nome == l.chave)
            f->DisplayLabel = "Código";
        else if (nome == l.descricao)
            f->DisplayLabel = "Descrição";
        else if (nome == "ASSUNTO")
            f->DisplayLabel = "Assunto";
        else if (nome == "OPERACAO")
            f->DisplayLabel = "Operação";
    }
}

// Gives null for a name outside the table, which MudouValor takes as nothing to do.
const TLinhaExpedicao* LinhaDe(const std::string& nome) {
    for (const TLinhaExpedicao& l : LinhasExpedicao())
        if (nome == l.nome) return &l;
    return nullptr;
}

// Category rows that start collapsed; the page's entry expands everything again.
bool ComecaFechada(const std::string& caminho) {
    // The whole path is compared, so the Capacidade Excedida category starts closed while
    // Divergência de Tara, under the same parent, does not.
    return caminho == "Controle Logística" ||
           caminho == "Controle Logística > E-mail > Capacidade Excedida" ||
           caminho == "Armazenagem Terceiros" || caminho == "Controle Balanção";
}

// Splits at each bar and keeps the order. For "L=Leitor|B=Balança" the bar is at position 8: the
// loop cuts off L=Leitor, moves inicio to 9 and finds no further bar, and the push after the loop
// takes B=Balança. A text without a bar gives one item, and an empty text gives one empty item.
std::vector<std::string> Itens(const std::string& texto) {
    std::vector<std::string> itens;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = texto.find('|', inicio)) != std::string::npos; inicio = fim + 1)
        itens.push_back(texto.substr(inicio, fim - inicio));
    itens.push_back(texto.substr(inicio));
    return itens;
}

// The first column of every row of sql, joined by ";".
std::string Junta(const std::string& sql, double empresa) {
    // The SQL passed in must have a codigo_empresa parameter, set below. Rows A, B and C give
    // A;B;C, while no rows or no connection gives an empty text.
    rtl::TFDQuery q;
    q.Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    if (q.Connection == nullptr) return "";
    q.SQL.SetText(sql);
    q.ParamByName("codigo_empresa").SetAsFloat(empresa);
    q.Open();
    std::string texto;
    for (q.First(); !q.Eof(); q.Next()) {
        if (!texto.empty()) texto += ";";
        texto += q.Fields[0]->AsString();
    }
    return texto;
}

} // namespace

// The order of the steps matters: the lists come first because drop-down rows take their source
// from listas_, then the rows, then the hints, texts and button handlers that look rows up by
// name. Without the grid nothing is built, which is why Passo and the expand and collapse methods
// test for it again.
TPaginaExpedicao::TPaginaExpedicao(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    cxDBVerticalGrid1 = C<rtl::TcxDBVerticalGrid>("cxDBVerticalGrid1");
    if (cxDBVerticalGrid1 == nullptr) return;
    rtl::TcxDBVerticalGrid& grade = *cxDBVerticalGrid1;
    // Without the parameters window the grid is still built, but no data source is set on it.
    if (F_ParametrosVenda != nullptr) grade.SetDataSource(F_ParametrosVenda->dsMainTable.get());
    grade.OptionsView.RowHeaderWidth = 460;
    grade.OptionsView.RowHeaderMinWidth = 460;
    grade.OptionsView.ValueMinWidth = 60;
    grade.OptionsBehavior.GoToNextCellOnEnter = true;
    grade.OptionsBehavior.GoToNextCellOnTab = true;

    MontaListas();
    // Holds one row for each full path, so entries with the same category share it.
    std::map<std::string, rtl::TcxCategoryRow*> categorias;
    // Gives the row of a path, making missing parents first. "Separação > Ordem Separação" is cut
    // at its last separator: the inner call finds or makes "Separação", and the new row goes under
    // it with the caption "Ordem Separação", the text after the three-character separator. The
    // type is std::function because the lambda calls itself by name.
    std::function<rtl::TcxCategoryRow*(const std::string&)> categoria = [&](const std::string& caminho) {
        auto achada = categorias.find(caminho);
        if (achada != categorias.end()) return achada->second;
        const std::size_t corte = caminho.rfind(" > ");
        rtl::TcxCategoryRow* pai = corte == std::string::npos ? nullptr : categoria(caminho.substr(0, corte));
        // The parent has already been stored in the map when size() is read here, so the numbers
        // follow the order of creation and do not repeat.
        auto* c = grade.AddRow<rtl::TcxCategoryRow>(pai, "cxDBVerticalGrid1CategoryRow" +
                                                             std::to_string(categorias.size() + 1));
        c->Properties.Caption = corte == std::string::npos ? caminho : caminho.substr(corte + 3);
        categorias[caminho] = c;
        return c;
    };
    for (const TLinhaExpedicao& l : LinhasExpedicao()) {
        // A parent row is searched by name among the components that exist at this point, which is
        // why it must stand above its children in the table.
        rtl::TcxCustomRow* pai = l.pai != nullptr ? C<rtl::TcxCustomRow>(l.pai) : categoria(l.categoria);
        // Button rows store nothing, so they get an unbound row; their text is supplied by the
        // OnGetDisplayText handlers set further down.
        rtl::TcxEditorRow* linha = l.coluna != nullptr ? grade.AddRow<rtl::TcxDBEditorRow>(pai, l.nome)
                                                       : grade.AddRow<rtl::TcxEditorRow>(pai, l.nome);
        linha->Properties.Caption = l.titulo;
        if (l.coluna != nullptr) linha->Properties.DataBinding.FieldName = l.coluna;
        rtl::TcxEditProperties& p = linha->Properties.EditProperties;
        // The columns must hold the numbers 1 and 0, since the rules compare them as numbers; Sim
        // and Não are only what the cell shows.
        if (l.tipo == L::Chave) {
            p.ValueChecked = rtl::Variant(std::int64_t(1));
            p.ValueUnchecked = rtl::Variant(std::int64_t(0));
            p.DisplayChecked = "Sim";
            p.DisplayUnchecked = "Não";
        }
        if (l.formato != nullptr) p.DisplayFormat = l.formato;
        if (l.tipo == L::Radio && l.itens != nullptr) p.Items = Itens(l.itens);
        // The source name is turned into the query name by replacing its first three characters:
        // DS_Layout becomes Q_Layout. An entry whose query is not in ListasExpedicao makes at()
        // throw while the page is being built.
        if (l.tipo == L::Lista) {
            // The row stores the chosen row's key and shows its description.
            const std::string consulta = "Q_" + std::string(l.itens).substr(3);
            const TListaExpedicao* lista = ListaDe(consulta);
            p.ListSource = listas_.at(consulta).ds.get();
            p.KeyFieldNames = lista->chave;
            p.ListFieldNames = std::string(lista->descricao) + ";" + lista->chave;
        }
        // The rules read the columns and not the editor, so the new value has to reach the dataset
        // as soon as it changes.
        p.ImmediatePost = l.regra != R::Nenhuma;
        // Copied so that the handler, which runs long after this loop, owns its text.
        const std::string nome = l.nome;
        if (l.regra != R::Nenhuma) p.OnEditValueChanged = [this, nome](rtl::TObject*) { MudouValor(nome); };
        if (l.tipo == L::Botao) {
            // Display-only cells whose button is always shown.
            linha->Properties.Options.Editing = false;
            linha->Properties.Options.ShowEditButtons = true;
        }
    }
    // This is a switch row and not a category, so ComecaFechada does not cover it.
    if (auto* r = C<rtl::TcxCustomRow>("VG_UTILIZA_AREA_SEPARACAO")) r->SetExpanded(false);
    for (const auto& [caminho, c] : categorias)
        if (ComecaFechada(caminho)) c->SetExpanded(false);

    // Linha's result is used without a null test from here on, so renaming one of the three button
    // rows in the table must be matched here.
    Linha("VG_EXCECOES")->Properties.Hint = "Incluir exeções";
    Linha("VG_EXCECOES")->Properties.EditProperties.OnButtonClick = [this](rtl::TObject*, int) {
        cxDBVerticalGrid1DBEditorRow9EditPropertiesButtonClick();
    };
    // Shows the stored text without a query, so it is as recent as the last call of
    // CarregaExcecoesTendal.
    Linha("VG_EXCECOES")->Properties.OnGetDisplayText = [](rtl::TObject*, int, std::string& texto) {
        texto = TextoExcecoesTendal;
    };
    Linha("VG_ESTACOES_TRABALHO_CAIXARIA")->Properties.Hint = "Incluir Estações de Trabalho";
    Linha("VG_ESTACOES_TRABALHO_CAIXARIA")->Properties.EditProperties.OnButtonClick =
        [this](rtl::TObject*, int) { EstacoesTrabalhoButtonClick(1); };
    // Queries the server each time the grid asks for the text, so it needs no refresh after the
    // dialog closes.
    Linha("VG_ESTACOES_TRABALHO_CAIXARIA")->Properties.OnGetDisplayText = [this](rtl::TObject*, int,
                                                                                 std::string& texto) {
        texto = EstacoesTrabalhoCaixaria(janela.Numero("CODIGO_EMPRESA"));
    };
    // 0 makes the same dialog work on bone-in meat; the row above passes 1 for boxed goods.
    Linha("VG_ESTACOES_TRABALHO_CARNE_OSSO")->Properties.EditProperties.OnButtonClick =
        [this](rtl::TObject*, int) { EstacoesTrabalhoButtonClick(0); };
    Linha("VG_ESTACOES_TRABALHO_CARNE_OSSO")->Properties.OnGetDisplayText = [this](rtl::TObject*, int,
                                                                                   std::string& texto) {
        texto = EstacoesTrabalhoCarneOsso(janela.Numero("CODIGO_EMPRESA"));
    };

    auto* aba = C<rtl::TWinControl>("TabSheetExp");
    auto* painel = Cria<rtl::TPanel>(&janela, "pnlBottom", aba);
    auto* expandir = Cria<rtl::TSpeedButton>(&janela, "b_Expandir", painel);
    expandir->SetHint("Expandir Ítens");
    expandir->OnClick = [this](rtl::TObject*) { b_ExpandirClick(); };
    auto* retrair = Cria<rtl::TSpeedButton>(&janela, "b_Retrair", painel);
    retrair->SetHint("Retrair Ítens");
    retrair->OnClick = [this](rtl::TObject*) { b_RetrairClick(); };
    // Each showing of the tab expands the whole grid, so neither the starting state above nor what
    // the user collapsed lasts beyond it.
    if (auto* folha = C<rtl::TTabSheet>("TabSheetExp"))
        folha->OnShow = [this](rtl::TObject*) { b_ExpandirClick(); };
}

void TPaginaExpedicao::MontaListas() {
    for (const TListaExpedicao& l : ListasExpedicao()) {
        // The entry is created here on first use and filled by Consulta, which must therefore run
        // before the handler is set on lista.q.
        TLista& lista = listas_[l.consulta];
        Consulta(lista.q, lista.ds, l.consulta, l.sql);
        // Titles are set again at each opening. The captured reference holds because
        // ListasExpedicao returns a static vector; entries of a local one would be gone by the
        // time the handler runs.
        lista.q->AfterOpen = [&l](rtl::TDataSet* d) { TitulaLista(*d, l); };
    }
}

// A name that is not in listas_, or a list whose query has no connection, is passed over, and the
// others are still read again.
void TPaginaExpedicao::ReabreListas(std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes) {
        auto achada = listas_.find(nome);
        if (achada == listas_.end() || achada->second.q->Connection == nullptr) continue;
        Reabre(*achada->second.q);
    }
}

// Gives null for an unknown name; the page keeps ownership of the query.
rtl::TFDQuery* TPaginaExpedicao::Lista(const std::string& nome) const {
    auto achada = listas_.find(nome);
    return achada == listas_.end() ? nullptr : achada->second.q.get();
}

// Gives null when there is no such row. Abre tests for that, while callers that use the result
// directly count on the name being in the table.
rtl::TcxEditorRow* TPaginaExpedicao::Linha(const std::string& nome) const {
    return C<rtl::TcxEditorRow>(nome);
}

// Any value except 0 counts as on, which also serves the radio rows: TIPO_TAMANHO_CARRINHO = 1 (A
// Cada) opens the quantity row, and 0 (Único) closes it.
bool TPaginaExpedicao::Ligado(const char* coluna) const {
    return janela.Numero(coluna) != 0;
}

// A closed row stays visible with its value; it only stops taking input. A name without a row is
// ignored.
void TPaginaExpedicao::Abre(const char* nome, bool aberta) {
    rtl::TcxEditorRow* r = Linha(nome);
    if (r == nullptr) return;
    r->Properties.Options.Editing = aberta;
    r->Properties.EditProperties.ReadOnly = !aberta;
}

// Applies the rule of the row just changed. The new value is read from the columns, so it must be
// in the dataset before this runs.
void TPaginaExpedicao::MudouValor(const std::string& nome) {
    const TLinhaExpedicao* l = LinhaDe(nome);
    if (l == nullptr || janela.MainTable == nullptr) return;
    const auto zero = rtl::Variant(std::int64_t(0));
    switch (l->regra) {
    case R::TipoExpedicao: {
        const bool leitor = janela.Texto("TIPO_EXPEDICAO") == "L";
        Linha("cxDBVerticalGrid1UTILIZA_ETIQUETA_RAST")->Visible = !leitor;
        // Without this, the hidden row would keep a 1 that the user could no longer see or change.
        if (leitor) Poe("UTILIZA_ETIQUETA_RAST", zero);
        break;
    }
    case R::EtiquetaRast: {
        const bool usa = janela.Numero("UTILIZA_ETIQUETA_RAST") == 1;
        Linha("cxDBVerticalGrid1VALIDAR_SEXO_PRODUTO_EXPEDICAO")->Visible = usa;
        if (!usa) Poe("VALIDAR_SEXO_PRODUTO_EXPEDICAO", zero);
        break;
    }
    // Shared by the scale type and closing rows, but the value depends on the scale type alone: L
    // gives 0, anything else gives 1. Changing FECHAMENTO_EXPEDICAO therefore writes the column
    // again too, over a value set by hand.
    case R::ImpressaoAutomatica:
        Poe("IMPRESSAO_ETIQUETA_AUTOMATICO",
            rtl::Variant(std::int64_t(janela.Texto("TIPO_BALANCA_EXPEDICAO") == "L" ? 0 : 1)));
        break;
    case R::SubNivel: {
        // Turning UTILIZA_AREA_SEPARACAO off closes the chamber row and clears
        // ID_CAMARA_SEPARACAO. Turning TRAVA_DATA_VALIDADE_EXPEDICAO off closes the days row and
        // keeps its number, because limpa is false there.
        const bool ligado = Ligado(l->coluna);
        for (const TLinhaExpedicao& d : LinhasExpedicao()) {
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            if (d.segue == nullptr || std::string(d.segue) != l->coluna) continue;
            Abre(d.nome, ligado);
            if (!ligado && d.limpa) Limpa({d.coluna});
        }
        break;
    }
    case R::Tendal:
        botaoExcecoes_ = janela.Numero("CONFIRMA_PESO_EXPEDICAO_TENDAL") == 1;
        break;
    case R::Estacoes:
        botaoEstacoes_ = janela.Numero("PERMISSAO_ESTACAO_EXPEDICAO") == 1;
        break;
    // Posta has had its effect by now, and Nenhuma rows have no handler; both are listed so that
    // the switch names every rule.
    case R::Posta:
    case R::Nenhuma:
        break;
    }
}

// Brings the dependent rows in line with the stored switches after loading. Unlike the SubNivel
// rule it clears nothing, so showing a record does not change its data.
void TPaginaExpedicao::HabilitaDesabilitaSubNiveisExpedicao() {
    if (cxDBVerticalGrid1 == nullptr) return;
    for (const TLinhaExpedicao& d : LinhasExpedicao())
        if (d.segue != nullptr) Abre(d.nome, Ligado(d.segue));
    // A button row's button works only while its switch is on.
    botaoExcecoes_ = janela.Numero("CONFIRMA_PESO_EXPEDICAO_TENDAL") == 1;
    botaoEstacoes_ = janela.Numero("PERMISSAO_ESTACAO_EXPEDICAO") == 1;
}

// Every name except VG_EXCECOES gets the workstation switch, so a new button row with its own
// switch needs its own test here.
bool TPaginaExpedicao::BotaoHabilitado(const std::string& linha) const {
    if (linha == "VG_EXCECOES") return botaoExcecoes_;
    return botaoEstacoes_;
}

// Must run again whenever the company or its exceptions change, since the grid shows the stored
// text. Product 10 described as Picanha appears as 10-Picanha, followed by a semicolon if another
// product comes after it.
void TPaginaExpedicao::CarregaExcecoesTendal() {
    TextoExcecoesTendal = Junta("SELECT P.CODIGO_PRODUTO || '-' || P.DESCRICAO\n"
                                "  FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL E, MORVA_VEN.PRODUTO P\n"
                                " WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO\n"
                                "   AND E.CODIGO_EMPRESA = :codigo_empresa\n"
                                " ORDER BY P.CODIGO_PRODUTO",
                                janela.Numero("CODIGO_EMPRESA"));
}

// flag must be a column name from the code, as the two callers below pass, because it is joined
// into the SQL text; the company goes in as a parameter.
std::string TPaginaExpedicao::Estacoes(double empresa, const char* flag) const {
    return Junta(
        std::string("SELECT PB.NOME_ALIAS\n"
                    "  FROM MORVA_VEN.PARAMETROS_ESTACAO_EXPEDICAO PE, MORVA_PCP.PARAMETRO_BALANCA PB\n"
                    " WHERE PB.ID_PARAMETRO_BALANCA = PE.ID_PARAMETRO_BALANCA\n"
                    "   AND PB.CODIGO_EMPRESA = :codigo_empresa\n   AND PE.") +
            flag + " = 1\n ORDER BY PB.NOME_ALIAS",
        empresa);
}

std::string TPaginaExpedicao::EstacoesTrabalhoCaixaria(double empresa) const {
    return Estacoes(empresa, "PERMITE_CAIXARIA");
}

std::string TPaginaExpedicao::EstacoesTrabalhoCarneOsso(double empresa) const {
    return Estacoes(empresa, "PERMITE_CARNE_COM_OSSO");
}

void TPaginaExpedicao::cxDBVerticalGrid1DBEditorRow9EditPropertiesButtonClick() {
    // The column decides here and not the cached flag, so the dialog stays shut unless the current
    // value is 1.
    if (janela.Numero("CONFIRMA_PESO_EXPEDICAO_TENDAL") != 1) return;
    {
        // The inner block destroys the dialog, and with it its list, before the text is read
        // again.
        std::unique_ptr<TF_ParametrosVendaDetalheExcecoes> dialogo(
            new TF_ParametrosVendaDetalheExcecoes(&janela, SomenteLeituraAtivo()));
        // The dialog has no other source for its company: its add button reads this parameter, so
        // it must be set and the query opened before ShowModal.
        dialogo->Q_ParametrosProdutoExpedicao->Close();
        dialogo->Q_ParametrosProdutoExpedicao->ParamByName("CODIGO_EMPRESA")
            .SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
        dialogo->Q_ParametrosProdutoExpedicao->Open();
        dialogo->ShowModal();
    }
    // The dialog writes each change at once, so the text is read again however the dialog was
    // closed.
    CarregaExcecoesTendal();
}

void TPaginaExpedicao::EstacoesTrabalhoButtonClick(int caixaria) {
    if (janela.Numero("PERMISSAO_ESTACAO_EXPEDICAO") != 1) return;
    // The dialog lists what the server holds for the company: the row is stored first.
    if (!GravaEmEdicao()) return;
    std::unique_ptr<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao> dialogo(
        new TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(&janela, SomenteLeituraAtivo()));
    // FormShow reads v_caixaria to choose the caption and the filter, so it must be set before
    // ShowModal. This dialog opens its own list there, unlike the exceptions dialog.
    dialogo->v_caixaria = caixaria;
    dialogo->ShowModal();
}

void TPaginaExpedicao::b_ExpandirClick() {
    if (cxDBVerticalGrid1 != nullptr) cxDBVerticalGrid1->FullExpand();
}

void TPaginaExpedicao::b_RetrairClick() {
    if (cxDBVerticalGrid1 != nullptr) cxDBVerticalGrid1->FullCollapse();
}

// Runs one named step of the window's loading sequence. A name not tested here does nothing.
void TPaginaExpedicao::Passo(const std::string& passo) {
    if (cxDBVerticalGrid1 == nullptr) return;
    if (passo == "SubNiveisExpedicao") {
        HabilitaDesabilitaSubNiveisExpedicao();
    } else if (passo == "FilhosDaEmpresa") {
        // Only the two client label lists are read again with the company's child data; the other
        // four wait for ListasExpedicao.
        ReabreListas({"Q_LayoutEtiqueta", "Q_LayoutEtiquetaClienteOsso"});
    } else if (passo == "ListasExpedicao") {
        ReabreListas({"Q_AutoTexto", "Q_TipoMovimentacao", "Q_Camaras", "Q_Layout"});
        // Depends on the company number in the current row, so the row must be loaded before this
        // step.
        CarregaExcecoesTendal();
    } else if (passo == "BotoesExpedicao") {
        botaoEstacoes_ = janela.Numero("PERMISSAO_ESTACAO_EXPEDICAO") == 1;
        // On loading, the row is shown only for type B, so an empty type hides it as well. Nothing
        // is written to its column here.
        Linha("cxDBVerticalGrid1UTILIZA_ETIQUETA_RAST")->Visible = janela.Texto("TIPO_EXPEDICAO") == "B";
    }
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaExpedicao(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaExpedicao>(janela);
}

} // namespace paginas
} // namespace melvanta
