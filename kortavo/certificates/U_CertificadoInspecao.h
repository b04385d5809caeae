// Routines of the certificate window's unit that every certificate and guide layout shares: the
// DIVERSOS decision after each row, line breaks out of observation slices, the billing-method test,
// and the four fixed blocks of a transit-guide page.
#pragma once

#include "host/U_CertificadoInspecao.h"

#include <string>

namespace kortavo {

using host::TF_CertificadoInspecao;

// Billing method C: the configuration's calculo_faturamento reads "METODO_C"; read anew each call.
bool MetodoFaturamentoC();

// Decides once per print whether consignee and destination print as "DIVERSOS".
void VerificaDiversos(TF_CertificadoInspecao& janela);
// Every carriage return and line feed as one blank; the length is kept.
std::string RetiraQuebraLinha(TF_CertificadoInspecao& janela, const std::string& texto);

void ImprimeQuadroGuiaZimbet(TF_CertificadoInspecao& janela);
void ImprimeQuadroGuiaOlvenco(TF_CertificadoInspecao& janela);
void ImprimeQuadroGuiaDurbo(TF_CertificadoInspecao& janela);
void ImprimeRodapeGuia(TF_CertificadoInspecao& janela);
// The Olvenco certificate's page frame, columns from ColunaBase.
void ImprimeCorpoCertificadoOlvenco(TF_CertificadoInspecao& janela);

} // namespace kortavo
