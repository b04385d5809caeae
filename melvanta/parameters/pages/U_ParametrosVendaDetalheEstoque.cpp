// The stock page: how the commercial stock quota is divided and checked, and reserved stock. Every
// control is bound to the row; the quantity edits run no check.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"

namespace melvanta::paginas {

using T = TTipoCampo;

// Returns the stock page as a flat table, one entry for each control: kind, name, bound column,
// caption, parent and radio items. The parent is given by name, so the group box is listed before
// the controls placed in it, and the last check sits beside the group on the tab itself. Labels
// and the group have a null column because they store nothing, while the two edits have a null
// caption and rely on the labels listed before them. Radio items are written caption=value, so
// Produto=P shows Produto for a stored P.
std::vector<TCampoPagina> CamposEstoque() {
    return {
        {T::Grupo, "grpCotaEstoque", nullptr, "Cota de Estoque Comercial", "tabEstoqueCentralizado", nullptr},
        {T::Radio, "rgSegmentarCota", "COTA_ESTOQUE_SEGMENTAR", "Segmentar Cota", "grpCotaEstoque",
         "Produto=P|Setor Venda=S|Região de Venda=R"},
        {T::Radio, "rgValidarCota", "TIPO_VALIDACAO_COTA", "Validar Cota", "grpCotaEstoque",
         "Última Cota Informada=U|Cota do Dia=D"},
        {T::Check, "ckbDeduzirPedidosEmCarteiraCotaDia", "DEDUZIR_PED_CARTEIRA_COTA_DIA",
         "Deduzir Pedidos em Carteia da cota do Dia", "grpCotaEstoque", nullptr},
        {T::Rotulo, "LabelQtdeSobConsulta", nullptr, "Quantidade Sob Consulta", "grpCotaEstoque", nullptr},
        {T::Edit, "edtQtdeConsultaInicial", "QTDE_INICIAL_SOB_CONSULTA", nullptr, "grpCotaEstoque", nullptr},
        {T::Rotulo, "LabelQtdeSobConsultaA", nullptr, "a", "grpCotaEstoque", nullptr},
        {T::Edit, "edtQtdeSobConsultaFinal", "QTDE_FINAL_SOB_CONSULTA", nullptr, "grpCotaEstoque", nullptr},
        {T::Check, "ckbDescontarCotaQtdReservada", "FIFO_DESCONTAR_QTD_RESERVADA",
         "Descontar da Cota quantidades reservadas em Campanhas", "grpCotaEstoque", nullptr},
        {T::Check, "ckbUtilizaEstoqueReservado", "UTILIZA_ESTOQUE_RESERVADO", "Utiliza Estoque Reservado",
         "tabEstoqueCentralizado", nullptr},
    };
}

} // namespace melvanta::paginas
