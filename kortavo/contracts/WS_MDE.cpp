// The WS_MDE unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/WS_MDE.h"

namespace kortavo::WS_MDE {

Espacos EspacosConfigurados() {
    // Everything goes under fixed URNs: no setting.
    return {};
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WS_MDE", &Registra};
}

} // namespace kortavo::WS_MDE
