// The WS_PamCard unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/WS_PamCard.h"

#include "platform/core/Settings.h"

namespace kortavo::WS_PamCard {

Espacos EspacosConfigurados() {
    // Setting ws_pamcard.namespace: the service's namespace, without a trailing "/".
    Espacos ns;
    ns.Alvo = rtl::Settings::Instance().Get("ws_pamcard.namespace", "http://pamcard.invalid/webservice");
    if (ns.Alvo.empty()) throw rtl::ERegistrationError("A configuração ws_pamcard.namespace está vazia.");
    return ns;
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WS_PamCard", &Registra};
}

} // namespace kortavo::WS_PamCard
