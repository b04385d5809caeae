// The host's certificate windows as the print exports receive them: the shipment's certificate
// window and the standalone one, each with its two text-mode printers and the working fields the
// print code shares with the host. Header only, so the library needs nothing of the host to link.
#pragma once

#include "platform/print/RDprint.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace host {

class TF_CertificadoInspecao : public rtl::TForm {
public:
    explicit TF_CertificadoInspecao(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_CertificadoInspecao");
        SetCaption("Certificado de Inspeção");
    }
    std::string ClassName() const override { return "TF_CertificadoInspecao"; }

    rtl::TRDprint RDprint1;
    rtl::TRDprint RDprint2;

    int ColunaBase = 0;
    bool Diversos = false;
    bool DiversosVerificado = false;
    std::string ConsignatarioInicial;
    std::string ConsignatarioAtual;
    std::string DestinoInicial;
    std::string DestinoAtual;
    double TotalQuantidade = 0;
    double TotalPeso = 0;
    std::string ConsignatarioImpresso;
    std::string DestinoImpresso;
    double QuantidadeAcumulada = 0;
    double PesoAcumulado = 0;
    int NumeroDocumento = 0;
    int QuantidadeRegistros = 0;
    bool LayoutAlternativo = false;
};

class TF_CertificadoInspecaoAvulsa : public rtl::TForm {
public:
    explicit TF_CertificadoInspecaoAvulsa(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_CertificadoInspecaoAvulsa");
        SetCaption("Certificado de Inspeção Avulso");
    }
    std::string ClassName() const override { return "TF_CertificadoInspecaoAvulsa"; }

    rtl::TRDprint RDprint1;
    rtl::TRDprint RDprint2;

    int NumeroDocumento = 0;
};

} // namespace host
