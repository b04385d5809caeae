// The health-certificate layouts, one per customer plant, that the print exports hand the host's
// certificate window to.
// Each is weakly declared: the library links whether or not a layout is in yet, and the export
// sees a missing one as a null address.
#pragma once

#include "host/U_CertificadoInspecao.h"

namespace kortavo {

[[gnu::weak]] void ImprimeCertificadoSanitarioTalovrin(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioTalovrinNorte(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioQuenlivaro(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioPelvoro(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioKelmora(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioKelmoraOsmerado(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioKelmoraKuvelina(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioDunvek(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioDunvekPara(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioVarnisco(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioSelvir(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioDorvanil(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioBrimosa(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioOlvenco(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioWqnBeef(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeCertificadoSanitarioQztAlimentos(host::TF_CertificadoInspecao*& janela);

} // namespace kortavo
