// The transit-guide layouts, one per customer plant, and the standalone certificate and guide,
// that the print exports hand the host's certificate windows to.
// Each is weakly declared: the library links whether or not a layout is in yet, and the export
// sees a missing one as a null address.
#pragma once

#include "host/U_CertificadoInspecao.h"

namespace kortavo {

[[gnu::weak]] void ImprimeCertificadoSanitarioAvulsoQuenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoAvulsoQuenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoTalovrin(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoTalovrinNorte(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoFenlusca(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoQuenlivaroBeef(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoPelvoro(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoLorvantis(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoKelmora(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoKelmoraOsmerado(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoTrelmavok(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoDunvek(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoDunvekPara(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoZimbet(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoZimbetPentrovilan(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoDurbo(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoDorvanil(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoOlvenco(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoWqnBeef(host::TF_CertificadoInspecao*& janela);
[[gnu::weak]] void ImprimeGuiaTransitoQztAlimentos(host::TF_CertificadoInspecao*& janela);

} // namespace kortavo
