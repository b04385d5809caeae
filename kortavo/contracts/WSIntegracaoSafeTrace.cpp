// The WSIntegracaoSafeTrace unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/WSIntegracaoSafeTrace.h"

#include "platform/core/Settings.h"

namespace kortavo::WSIntegracaoSafeTrace {

Espacos EspacosConfigurados() {
    // Setting wsintegracaosafetrace.namespace: the service's namespace, ending in "/".
    Espacos ns;
    ns.Alvo = rtl::Settings::Instance().Get("wsintegracaosafetrace.namespace", "http://safetrace.invalid/");
    if (ns.Alvo.empty())
        throw rtl::ERegistrationError("A configuração wsintegracaosafetrace.namespace está vazia.");
    return ns;
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WSIntegracaoSafeTrace", &Registra};
}

} // namespace kortavo::WSIntegracaoSafeTrace
