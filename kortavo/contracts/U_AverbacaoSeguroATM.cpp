// The U_AverbacaoSeguroATM unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/U_AverbacaoSeguroATM.h"

namespace kortavo::U_AverbacaoSeguroATM {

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
    return {"U_AverbacaoSeguroATM", &Registra};
}

} // namespace kortavo::U_AverbacaoSeguroATM
