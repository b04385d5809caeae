// The ICMS page: the ICMS guide's payable title and the ICMS-ST advance groups.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

std::vector<TCampoPagina> CamposIcms() {
    return {
        {T::Grupo, "GroupBox4", nullptr, "Parâmetros para Pagamento da Guia de ICMS", "TabSheet8", nullptr},
        {T::Rotulo, "Label18", nullptr, "Empenho", "GroupBox4", nullptr},
        {T::Edit, "DBEdit14", "EMPENHO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton4", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText7", "DESCRICAO_EMPENHO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Rotulo, "LabelObjetoCustoIcms", nullptr, "Objeto de Custo", "GroupBox4", nullptr},
        {T::Edit, "DBEdit15", "OBJETO_CUSTO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton6", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText8", "DESCRICAO_OBJETO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Rotulo, "LabelEspecieIcms", nullptr, "Espécie Titulo", "GroupBox4", nullptr},
        {T::Edit, "DBEdit17", "CODIGO_ESPECIE", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton7", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText9", "DESCRICAO_ESPECIE_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Grupo, "GroupBox20", nullptr, "Parâmetros para ICMS-ST Antecipado", "TabSheet8", nullptr},
        {T::Check, "DBCheckBox67", "EXIBIR_ICMS_ANTECIPADO_DANFE",
         "Exibir Base Cálculo e Valor ICMS Antecipado nos Dados Adicionais do Danfe", "GroupBox20", nullptr},
        {T::Grupo, "GroupBox22", nullptr, "Dados do Título a Receber", "GroupBox20", nullptr},
        {T::Check, "DBcheckIncluiICMSAntecipado", "INCLUI_ICMS_ANTECIPADO_RECEBER",
         "Incluir Valor ICMS Antecipado para Título a Receber", "GroupBox22", nullptr},
        {T::Check, "DBCheckBox68", "GERAR_TITULO_RECEBER_SEPARADO",
         "Gerar TÍtulo Receber Separado (Não Vinculado à Primeira Parcela)", "GroupBox22", nullptr},
        {T::Rotulo, "Label106", nullptr, "Dias para o Vencimento", "GroupBox22", nullptr},
        {T::Edit, "DBEdit98", "DIA_VENCIMENTO_TITULO", nullptr, "GroupBox22", nullptr},
    };
}

std::vector<TMembroFamilia> MembrosIcms() {
    return {
        {"DBEdit14", "SpeedButton4", "EMPENHO_ICMS", "DESCRICAO_EMPENHO_ICMS",
         "SELECT /*PRG#4512*/ codigo_empenho \"Código\", descricao \"Descrição\" FROM MORVA_GER.EMPENHO\n"
         " WHERE ativo = 1 and tipo_empenho_financeiro = 1",
         1, 2, 2, F::Descricao, "MORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", nullptr, false, true,
         true},
        {"DBEdit15", "SpeedButton6", "OBJETO_CUSTO_ICMS", "DESCRICAO_OBJETO_ICMS",
         "SELECT /*PRG#4512*/ o.codigo_objeto_custo \"Código\", o.descricao \"Objeto de Custo\"\n"
         "  FROM MORVA_GER.OBJETO_CUSTO o\n WHERE o.ativo = 1",
         1, 2, 2, F::Descricao, "MORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", nullptr,
         true, true, true},
        {"DBEdit17", "SpeedButton7", "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_ICMS",
         "SELECT /*PRG#4512*/ codigo_especie \"Espécie Titulo\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_TITULO",
         1, 1, 2, F::Descricao, "MORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", nullptr, false,
         true, true},
    };
}

} // namespace melvanta::paginas
