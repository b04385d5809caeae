// The WSIntegracaoRavex unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/WSIntegracaoRavex.h"

#include "platform/core/Settings.h"

namespace kortavo::WSIntegracaoRavex {

Espacos EspacosConfigurados() {
    // Setting wsintegracaoravex.namespace: the service's page address, without a trailing "/".
    Espacos ns;
    ns.Alvo = rtl::Settings::Instance().Get("wsintegracaoravex.namespace",
                                            "http://ravex.invalid/SiviraFullWebService.asmx");
    if (ns.Alvo.empty())
        throw rtl::ERegistrationError("A configuração wsintegracaoravex.namespace está vazia.");
    return ns;
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WSIntegracaoRavex", &Registra};
}

} // namespace kortavo::WSIntegracaoRavex
