// The save rule book in its order: the steps that are one condition and one box are rows here,
// the others name their function; a refusal row's box, focus and pages are read as they stand.
#include "melvanta/parameters/U_ParametrosVendaRegras.h"

namespace melvanta {

namespace {

using L = const TLivroRegras&;
// Condition rows pick one of these two box kinds: Aviso is used by steps 51, 75 and 79, and Erro
// by the other condition rows.
constexpr TCaixaRegra Erro = TCaixaRegra::Erro;
constexpr TCaixaRegra Aviso = TCaixaRegra::Aviso;

// A step of its own in the list.
constexpr TPassoRegra Funcao(const char* passo, TFuncaoRegra f) {
    // A function row is the mirror of a condition row: the condition, text, focus and page slots
    // stay null and only the last slot is set. Erro merely fills its position, since the row
    // carries no text of its own. A row sets either the condition or the function, so a new one
    // must keep to one of the two shapes.
    return {passo, nullptr, Erro, nullptr, nullptr, nullptr, f};
}

// True means the series is refused. Steps 4 and 5 share this test for the incoming and outgoing
// rural producer series, so a change to the limits here must also reach the two message texts,
// which spell out 920 and 969.
bool SerieForaDoIntervalo(L l, const char* coluna) {
    // An empty series is accepted, because the field is optional. This has to come before the
    // range test, where a missing value read as a number could fall below 920.
    if (l.TextoVazio(coluna)) return false;
    const double n = l.Numero(coluna);
    // Both ends belong to the range: 920 and 969 give false and pass, 919 and 970 give true and
    // are refused.
    return n < 920 || n > 969;
}

// Steps 21 and 22 show this same text, so rewording it changes both boxes.
const char* const kIcmsStTodos =
    "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado "
    "estiver preenchido, os demais também deverão conter valores! ";

} // namespace

// Hands out one shared list by constant reference. The conditions capture nothing, so their
// outcome rests wholly on the rule object passed in, and the same list can serve one save after
// another.
const std::vector<TPassoRegra>& LivroRegras() {
    // Built once, on the first call. The position in the list is the order of the rules; the label
    // is only text, and one such as "27-35" or "54-61" covers several steps handled by a single
    // function. Some rows lean on earlier ones, as 80.2 does on 80.1, so insert new rows with that
    // in mind.
    static const std::vector<TPassoRegra> livro{
        // Opening rules.
        {"1",
         [](L l) {
             // With the limit on, an empty number of days, 0 or a negative number is refused and 1
             // is the smallest accepted. With the limit off the days are not looked at.
             return l.Ligado("LIMITA_DATA_ROMANEIO") &&
                    (l.Vazio("DIAS_DATA_ROMANEIO") || l.Numero("DIAS_DATA_ROMANEIO") <= 0);
         },
         Erro, "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0",
         nullptr, nullptr, nullptr},
        Funcao("2", regras::Passo02HorasVazias),
        Funcao("3", regras::Passo03RotinaInadimplencia),
        {"4", [](L l) { return SerieForaDoIntervalo(l, "SERIE_NFE_ENT_PRODUTOR_RURAL"); }, Erro,
         "Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, "
         "verifique!",
         nullptr, nullptr, nullptr},
        {"5", [](L l) { return SerieForaDoIntervalo(l, "SERIE_NFE_SAI_PRODUTOR_RURAL"); }, Erro,
         "Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!",
         nullptr, nullptr, nullptr},
        {"6",
         [](L l) {
             // Steps 6 and 7 hang on the same switch but stay separate rows, so that each empty
             // field is named by its own message. If both are empty, this one comes first.
             return l.Ligado("PROCESSA_BLOQUEIO_INATIVIDADE") && l.Vazio("QUANTIDADE_DIAS_DESBLOQUEADO");
         },
         Erro,
         "Por Favor preencha o campo \" Desbloqueado a mais de \" na aba Bloqueio / Desbloqueio Cliente",
         nullptr, nullptr, nullptr},
        {"7",
         [](L l) { return l.Ligado("PROCESSA_BLOQUEIO_INATIVIDADE") && l.Vazio("ULTIMA_COMPRA_REALIZADA"); },
         Erro,
         "Por Favor preencha o campo \" Ultima Compra Realizada a mais de \" na aba Bloqueio / Desbloqueio "
         "Cliente",
         nullptr, nullptr, nullptr},
        {"8", [](L l) { return l.Vazio("CODIGO_BAIXA_CANCELAMENTO_NOTA"); }, Erro,
         "É necessário informar o \"Tipo Baixa\", aba Faturamento / Cancelamento Nota. Verifique!", nullptr,
         nullptr, nullptr},
        {"9", [](L l) { return l.Vazio("CODIGO_INSTRUCAO_CANCELAMENTO"); }, Erro,
         "É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!", nullptr,
         nullptr, nullptr},
        Funcao("10", regras::Passo10LinhaProdutoWeb),
        Funcao("11", regras::Passo11TrechoConsumidorFinal),
        Funcao("12", regras::Passo12ObrigaLote),
        Funcao("13", regras::Passo13ObrigaValidade),
        Funcao("14", regras::Passo14CategoriaFreteSaida),
        Funcao("15", regras::Passo15CategoriaTransferencia),
        Funcao("16", regras::Passo16RazaoSocial),
        Funcao("17", regras::Passo17Situacoes),
        Funcao("18", regras::Passo18TipoAgente),
        Funcao("19", regras::Passo19EspeciesContas),

        // Accounting, categories, price tables, stock and commission species.
        {"20",
         [](L l) { return l.Ligado("ABATIMENTO_TITULO_DEVOLUCAO") && l.Vazio("CODIGO_BAIXA_DEVOLUCAO"); },
         Erro, "Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!",
         "DBEdit23", nullptr, nullptr},
        {"21",
         [](L l) {
             // The group counts as started once one of its three fields holds something: a company
             // above 0, an account above 0 or a species text. A group left wholly blank is
             // therefore accepted.
             const bool iniciado = l.Numero("EMPRESA_LOCAL_ICMSST_ANT") > 0 || l.Numero("CONTA") > 0 ||
                                   !l.TextoVazio("CODIGO_ESPECIE_ANT");
             // A started group must be complete. For example, account 5 with no company and no
             // species sets iniciado and then fails on the empty company, so the save is refused;
             // with the three fields blank, iniciado is false and the row passes.
             return iniciado && (l.Vazio("EMPRESA_LOCAL_ICMSST_ANT") || l.Vazio("CONTA") ||
                                 l.TextoVazio("CODIGO_ESPECIE_ANT"));
         },
         Erro, kIcmsStTodos, nullptr, nullptr, nullptr},
        {"22",
         [](L l) {
             // Applies only while the chart of accounts is not unified (value 0). The cost object
             // is not among the three fields of step 21, so an account without one gets past that
             // row and is caught here.
             return l.PlanoContasUnificado() == 0 && !l.Vazio("CONTA") && l.Vazio("OBJETO_CUSTO_ICMSST_ANT");
         },
         Erro, kIcmsStTodos, nullptr, nullptr, nullptr},
        Funcao("23", regras::Passo23CentroCustoSt),
        Funcao("24", regras::Passo24ObjetoCustoSt),
        Funcao("25", regras::Passo25CategoriaViagem),
        Funcao("26", regras::Passo26CategoriaTransferenciaR),
        Funcao("27-35", regras::Passo27a35PlanoUnificado),
        Funcao("36", regras::Passo36NumeroTabela),
        {"37", [](L l) { return l.Ligado("UTILIZA_REMESSA_ARMAZENAGEM") && l.Vazio("TIPO_MOV_ARMAZENAGEM"); },
         Erro,
         "A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque "
         "corretamente ! ",
         nullptr, nullptr, nullptr},
        {"38",
         [](L l) { return l.Ligado("GERA_ESTOQUE_IMPORTACAO_NOTA") && l.Vazio("ALMOXARIFADO_ESTOQUE_NOTA"); },
         Erro, "É necessário informar o Almoxarifado corretamente na \"Aba Importação Nota Saída\" ! ",
         nullptr, nullptr, nullptr},
        {"39",
         [](L l) {
             // Goes with step 38: the same switch demands both a warehouse and a movement type,
             // each with its own message.
             return l.Ligado("GERA_ESTOQUE_IMPORTACAO_NOTA") && l.Vazio("TIPO_MOVIMENTACAO_IMPORTACAO");
         },
         Erro,
         "É necessário informar o Tipo de Movimentação corretamente na \"Aba Importação Nota Saída\" ! ",
         nullptr, nullptr, nullptr},
        Funcao("40", regras::Passo40LimiteQuebraPeso),
        Funcao("41", regras::Passo41EspecieComissao),
        {"42",
         [](L l) {
             // No switch guards this rule. Filling in the occurrence is what makes the commission
             // species compulsory, and leaving the occurrence empty accepts either state of the
             // species.
             return !l.Vazio("OCORRENCIA_PAGAR_CANCELAMENTO") && l.Vazio("ESPECIE_COMISSAO_CANCELAMENTO");
         },
         Erro,
         "Não foi configurado a espécie de estorno do conta corrente agente para os casos de devolução com "
         "titulo a "
         "pagar! ",
         nullptr, nullptr, nullptr},

        // Carriers, layouts, expenses and entities.
        Funcao("43", regras::Passo43Emitente),
        Funcao("44-46", regras::Passo44a46Layouts),
        Funcao("47", regras::Passo47EstornoEstoque),
        {"48",
         [](L l) {
             // Zero days is a valid setting here and only a negative number is refused, unlike
             // step 1, where zero is refused too.
             return l.Ligado("IMPRIME_CANHOTO_PENDENTE_FAT") && l.Numero("CANHOTO_PENDENTE_DIAS") < 0;
         },
         Erro,
         "ATENÇÃO! A Quantidade de dias Pendentes deverá ser maior ou igual a zero. Por favor verifique.",
         nullptr, nullptr, nullptr},
        Funcao("49", regras::Passo49DespesaDescarga),
        Funcao("50", regras::Passo50TaxaEntrega),
        {"51",
         [](L l) {
             // The warehouse is compared as a number, so a stored 0 is refused as not informed,
             // whatever the emptiness test would say of it.
             return l.Ligado("UTILIZA_ALMOX_PADRAO_RECEPCAO") &&
                    l.Numero("ALMOXARIFADO_PADRAO_RECEPCAO") == 0;
         },
         Aviso,
         "É Necessário Informar o Almoxarifado Padrão para a Recepção, verifique a aba Recepção Produtos!",
         nullptr, nullptr, nullptr},
        Funcao("52", regras::Passo52AlmoxarifadoRecepcao),
        Funcao("53", regras::Passo53CondicaoDesconto),
        Funcao("54-61", regras::Passo54a61EntidadesAtivas),

        // Jobs, with the Safe Trace integration between the order cancellation and punctuality.
        Funcao("62", regras::Passo62Notificacao),
        Funcao("63", regras::Passo63CancelamentoPedidos),
        Funcao("64", regras::Passo64SafeTrace),
        Funcao("65", regras::Passo65Pontualidade),
        Funcao("66", regras::Passo66Inatividade),
        Funcao("67", regras::Passo67Inadimplencia),
        Funcao("68", regras::Passo68MaiorAcumulo),
        Funcao("69", regras::Passo69MaiorExposicao),

        // Closing rules.
        Funcao("70", regras::Passo70EspecieCobranca),
        Funcao("71", regras::Passo71Pedagio),
        Funcao("72", regras::Passo72CotaFaturamento),
        Funcao("73", regras::Passo73HoraSaida),
        {"74",
         [](L l) {
             // While the switch is off, none of the columns below is looked at, so half-filled
             // data does not hold up the save.
             if (!l.Ligado("OBRIG_INF_ADIC_PRE_CADASTRO")) return false;
             // The first empty column ends the search, and the message is the same whichever it
             // was. A further compulsory field only needs its column name added here.
             for (const char* c :
                  {"CODIGO_TIPO_CLIENTE", "ID_CLIENTE_TAMANHO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_NIVEIS",
                   "ID_CLIENTE_FUNCIONARIOS", "ID_PUBLICO_VENDAS", "ID_TIPO_ATENDIMENTO"})
                 if (l.Vazio(c)) return true;
             // Reached only when the seven columns are filled, so the row does not refuse.
             return false;
         },
         Erro,
         "Se Informações Comerciais Obrigatórias no Pré Cadastro de Cliente estiver marcado, todos os campos "
         "da aba "
         "integração pré cadastro devem ser preenchidos!! ",
         nullptr, nullptr, nullptr},
        {"75",
         [](L l) {
             // Only the value 1 turns the rule on. The cast drops decimals before the comparison,
             // which makes it a whole number test.
             if (static_cast<long long>(l.Numero("GERAR_CONTRIBUICAO_FUNDEINFRA")) != 1) return false;
             // The cost object is not in this list. It is compulsory only for accounts that have a
             // cost centre, and the record window's PreparaGravacao checks that.
             for (const char* c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA",
                                   "CONTA_CONTABIL_FUNDEINFRA"})
                 if (l.Vazio(c)) return true;
             // With the four columns filled the title can be generated, so nothing is refused.
             return false;
         },
         Aviso,
         "Ao marcar \"Gerar Título Pagar Recolhimento Fundeinfra\", todos os campos para geração do Título a "
         "Pagar "
         "devem ser preenchidos!! ",
         nullptr, nullptr, nullptr},
        Funcao("76", regras::Passo76TipoCadastro),
        {"77.1", [](L l) { return l.Ligado("ATIVA_HORARIO_PEDIDOS") && l.Vazio("HORA_INICIAL"); }, Erro,
         "Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, "
         "por favor "
         "verifique!",
         nullptr, nullptr, nullptr},
        {"77.2", [](L l) { return l.Ligado("ATIVA_HORARIO_PEDIDOS") && l.Vazio("HORA_FINAL"); }, Erro,
         "Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi configurado, "
         "por favor "
         "verifique!",
         nullptr, nullptr, nullptr},
        {"77.3",
         [](L l) {
             // Steps 77.1 and 77.2 come first, so missing hours have had their own messages before
             // the two values are compared. A start later than the end is refused, which also
             // rules out a period running past midnight.
             return l.Ligado("ATIVA_HORARIO_PEDIDOS") && l.Numero("HORA_INICIAL") > l.Numero("HORA_FINAL");
         },
         Erro, "Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique.", nullptr,
         nullptr, nullptr},
        {"77.4",
         [](L l) {
             // Equal hours slip through the strict comparison of 77.3, so they need this row.
             // Together the two rows leave only a start earlier than the end.
             return l.Ligado("ATIVA_HORARIO_PEDIDOS") && l.Numero("HORA_INICIAL") == l.Numero("HORA_FINAL");
         },
         Erro, "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!", nullptr, nullptr,
         nullptr},
        Funcao("78", regras::Passo78LiberacaoPreco),
        {"79", [](L l) { return l.Ligado("REALIZA_RECEPCAO_AUTO") && l.Vazio("CODIGO_DESTINO"); }, Aviso,
         "O parâmetro \"Realiza retorno automático do estoque\" na aba Faturamento - Cancelamento Nota, está "
         "marcado. "
         "Informe o destino recepção!",
         nullptr, nullptr, nullptr},
        {"80.1",
         [](L l) {
             // Either kind of emptiness is enough to refuse: the column is tested both as a value
             // and as text.
             return l.Ligado("ATIVAR_CONTROLE_DT_FATURAMENTO") &&
                    (l.Vazio("DATA_INICIO_CONTROLE_FAT") || l.TextoVazio("DATA_INICIO_CONTROLE_FAT"));
         },
         Erro,
         "Precisa ser informado data \"Validar Notas A Partir de\" no botão Ativar Controle Data "
         "Faturamento, Verifique!",
         nullptr, nullptr, nullptr},
        {"80.2",
         [](L l) {
             // Stands after 80.1, which deals with the missing date, so this row only has to judge
             // whether a given date lies in the future.
             return l.Ligado("ATIVAR_CONTROLE_DT_FATURAMENTO") &&
                    l.DataMaiorQueHoje("DATA_INICIO_CONTROLE_FAT");
         },
         Erro,
         "A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data "
         "atual!",
         nullptr, nullptr, nullptr},
        Funcao("81", regras::Passo81TextoLogistica),
        Funcao("82", regras::Passo82BloqueioDevolucao),
        Funcao("83", regras::Passo83ContaFlex),
        Funcao("84", regras::Passo84MultiCte),
    };
    // The list is static, so the reference stays valid after the call and callers may keep
    // pointers to its rows.
    return livro;
}

} // namespace melvanta
