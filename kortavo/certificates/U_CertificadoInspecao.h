// Routines of the certificate window's unit that every certificate and guide layout shares: the
// DIVERSOS decision after each row, line breaks out of observation slices, the billing-method test,
// and the four fixed blocks of a transit-guide page.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"

#include <string>

namespace kortavo {

using host::TF_CertificadoInspecao;

namespace impressao {
// A column of the window's report statement as text.
inline std::string Coluna(const TF_CertificadoInspecao& j, const char* nome) {
    return j.Q_Relatorio->FieldByName(nome)->AsString();
}
// A text on RDprint1 in one of its fonts, without colour.
inline void Imprime(TF_CertificadoInspecao& j, int linha, int coluna, const std::string& texto,
                    rtl::TTipoFonte fonte = rtl::comp17) {
    j.RDprint1.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
}
} // namespace impressao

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
