// The transit-guide layouts, one per customer plant, and the standalone certificate and guide,
// that the print exports hand the host's certificate windows to.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"

namespace kortavo {

// Declares the print entry points, one call per guide or certificate. The first two take the
// standalone window and the others the regular certificate window, so the compiler rejects a
// window of the wrong kind. Each parameter is a reference to the host's pointer, so the caller
// needs a pointer variable of exactly that type and cannot pass the address of a window directly.
// Nothing is returned, so a caller learns no outcome from the result.
void ImprimeCertificadoSanitarioAvulsoQuenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
void ImprimeGuiaTransitoAvulsoQuenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
void ImprimeGuiaTransitoTalovrin(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoTalovrinNorte(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoFenlusca(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoQuenlivaroBeef(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoPelvoro(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoLorvantis(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoKelmora(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoKelmoraOsmerado(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoTrelmavok(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoDunvek(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoDunvekPara(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoZimbet(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoZimbetPentrovilan(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoDurbo(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoDorvanil(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoOlvenco(host::TF_CertificadoInspecao*& janela);
// Serves two page layouts: the window's LayoutAlternativo flag picks the long one, so it must be
// set before the call.
void ImprimeGuiaTransitoWqnBeef(host::TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoQztAlimentos(host::TF_CertificadoInspecao*& janela);

} // namespace kortavo
