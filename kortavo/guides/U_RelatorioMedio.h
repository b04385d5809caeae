// The report statements the medium certificates and guides put in place of the report query's own,
// the order list rebuilt from the order grid's selection, and the QUIRAMONTE rule's sender look-up.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"

#include <string>
#include <vector>

namespace kortavo::guia {

using host::TF_CertificadoInspecao;

// One row per product over the whole shipment, with the invoice range in NOTAS.
const std::string& SqlRelatorioTalovrin();
// One row per invoice, order and product, ordered by invoice and product code.
const std::vector<std::string>& LinhasRelatorioPorNota();
// The same with the rows of each invoice (QTDE_ITEM_NOTA) and the order's certificate observation.
std::vector<std::string> LinhasRelatorioPorNotaComObservacao();

// Closes the query, puts the lines in place of its text and opens it.
void SubstituiSql(rtl::TQuery& consulta, const std::vector<std::string>& linhas);
void SubstituiSqlRelatorioTalovrin(rtl::TQuery& consulta);

// Key 0 of the id list: the orders selected in DBGrid2, in the order of the grid's selection list.
void RefazPedidosSelecionados(TF_CertificadoInspecao& janela);

// The legal name of company 3; empty when there is none.
std::string RemetenteEmpresaTres();

} // namespace kortavo::guia
