// The library's boundary with its host: the application object, the start-up block run at load,
// the hand-over of the host's session and every function the host calls by name.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

#include <string>

#define KORTAVO_EXPORT __attribute__((visibility("default")))

namespace kortavo {

// The library's own application object: it owns the single instances and every window.
extern rtl::TApplication* Application;

// Creates the single instances; run once the library's static initialisation is done.
void IniciaBiblioteca();
// The connection parameter text from the host's hand-over rows, which it deletes.
std::string LeSessaoBDE();
// Shows the order list. Modal: only when the server and local clocks are within 0.125 day, and
// the window is freed afterwards either way. Not modal: shown, and left to the host's loop.
void MostraDigitacaoPedido(rtl::TCustomForm* janela, bool Modal);

} // namespace kortavo

extern "C" {

KORTAVO_EXPORT void DBSync(void* Aplicacao, void* Handle, void* Reservado);
KORTAVO_EXPORT void Ex_F_DigitacaoPedido(void* Aplicacao, unsigned char Modal);
KORTAVO_EXPORT void LibExit();

KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_avulso_quenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_talovrin(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_talovrinnorte(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_quenlivaro(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_pelvoro(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_kelmora(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_kelmora_osmerado(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_kelmora_kuvelina(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_ImpressaoCertificadoSanitarioKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dunvek(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dunvek_para(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_varnisco(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_selvir(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dorvanil(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_brimosa(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_olvenco(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_wqnbeef(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_qzt_alimentos(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_avulso_quenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_talovrin(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_talovrinnorte(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_fenlusca(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_quenlivarobeef(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoPelvoro(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_lorvantis(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_kelmora(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_kelmora_osmerado(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoKelmoraDurbo(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_trelmavok(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_dunvek(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_dunvek_para(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoZimbet(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_zimbet_pentrovilan(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_durbo(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_dorvanil(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_olvenco(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_wqnbeef(host::TF_CertificadoInspecao*& janela);
KORTAVO_EXPORT void ex_impressao_guia_transito_qzt_alimentos(host::TF_CertificadoInspecao*& janela);

} // extern "C"
