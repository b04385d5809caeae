// The health-certificate layouts, one per customer plant, that the print exports hand the host's
// certificate window to.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"

namespace kortavo {

// Gives each plant's certificate layout the same signature, so a caller can pick one and call it
// without knowing how it prints. A layout takes its data, printers and options from the window and
// returns nothing, leaving its result on the printer. The pointer must already refer to a live
// window: the Pelvoro, Dorvanil, WqnBeef and QztAlimentos layouts dereference it at once and do
// not replace it.
void ImprimeCertificadoSanitarioTalovrin(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioTalovrinNorte(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioQuenlivaro(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioPelvoro(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioKelmora(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioKelmoraOsmerado(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioKelmoraKuvelina(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioDunvek(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioDunvekPara(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioVarnisco(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioSelvir(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioDorvanil(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioBrimosa(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioOlvenco(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioWqnBeef(host::TF_CertificadoInspecao*& janela);
void ImprimeCertificadoSanitarioQztAlimentos(host::TF_CertificadoInspecao*& janela);

} // namespace kortavo
